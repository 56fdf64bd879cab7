/*
 * Tests a browser without a window that turns pages into pictures and PDF files. A local HTTP
 * server supplies pages of known colours and heights, so a few pixels show which part of a page
 * was captured and with which styles. Snapshot blocks and returns the picture, while PrintToPDF
 * returns at once and announces its end by a signal, so spies are created before the job starts.
 * Closing the browser ends or abandons running work and refuses new work, and the picture files
 * are written by a separate static step that needs no page.
 */
#include "app/uqxOffscreenBrowser.h"

#include "support/HttpServer.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPdfDocument>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace uqxOffscreenBrowser_test {

namespace {
// A page of a known colour and height: its upper 100 pixels red, the rest of its body blue.
// Seen less than 1000 pixels wide, its body is narrowHeight high.
QByteArray ColouredPage(int bodyHeight, int narrowHeight = 0)
{
    // Zero means that the page has the same height at every width.
    if (narrowHeight == 0)
        narrowHeight = bodyHeight;
    // The red block takes 100 pixels of the height, so the rest gets the remainder: 700 gives 600,
    // and 1400 for narrow views gives 1300.
    return QStringLiteral("<!DOCTYPE html><html><head><style>"
                          "html, body { margin: 0; padding: 0; background: rgb(20, 40, 200); }"
                          "#top { height: 100px; background: rgb(220, 10, 10); }"
                          "#rest { height: %1px; }"
                          "@media (max-width: 999px) { #rest { height: %2px; } }"
                          "</style></head><body><div id=\"top\"></div><div id=\"rest\"></div>"
                          "</body></html>")
        .arg(bodyHeight - 100)
        .arg(narrowHeight - 100)
        .toUtf8();
}

// Three sheets of text, each ending with a page break.
const QByteArray kThreePages = "<!DOCTYPE html><html><body>"
                               "<p style=\"page-break-after: always\">one</p>"
                               "<p style=\"page-break-after: always\">two</p>"
                               "<p>three</p></body></html>";

// A page whose screen colours differ from its print colours, by each way a page can say so: a
// print rule that blanks every background (as style libraries have), rules for screens only, a
// print-only style sheet, and a linked sheet with its own print rule. On a screen: red on top,
// then yellow, the rest of its body green.
const QByteArray kScreenPage =
    "<!DOCTYPE html><html><head><style>"
    "html, body { margin: 0; padding: 0; background: rgb(20, 160, 40); }"
    "#top, #mid { height: 100px; }"
    "@media print { * { background: 0 0 !important; color: #000 !important; } }"
    "@media screen { #top { background: rgb(220, 10, 10); } }"
    "@media only screen and (min-width: 100px), print and (min-width: 1px) {"
    " #mid { background: rgb(250, 200, 0); } }"
    "</style><link rel=\"stylesheet\" media=\"print\" href=\"/white.css\">"
    "<link rel=\"stylesheet\" href=\"/sheet.css\"></head>"
    "<body><div id=\"top\"></div><div id=\"mid\"></div></body></html>";

// Matches by prefix, because the browser adds a query to the address: "/short?dummy=..." still has
// to find the short page. Other paths get a 404.
TestHttpResponse Serve(const TestHttpRequest &request)
{
    if (request.path.startsWith("/screen"))
        return TestHttpResponse::text(kScreenPage, "text/html");
    if (request.path.startsWith("/white.css"))
        return TestHttpResponse::text("body { background: white !important; }", "text/css");
    if (request.path.startsWith("/sheet.css"))
        return TestHttpResponse::text("@media print { html, body { background: white; } }",
                                      "text/css");
    if (request.path.startsWith("/short"))
        return TestHttpResponse::text(ColouredPage(700), "text/html");
    if (request.path.startsWith("/tall"))
        return TestHttpResponse::text(ColouredPage(1500), "text/html");
    if (request.path.startsWith("/narrow"))
        return TestHttpResponse::text(ColouredPage(700, 1400), "text/html");
    if (request.path.startsWith("/pages"))
        return TestHttpResponse::text(kThreePages, "text/html");
    return TestHttpResponse::text("missing", "text/plain", 404);
}

// Allows each channel to be off by up to 11, since rendering can shift a colour slightly: for an
// expected red of 220, 209 passes and 208 does not.
bool IsNear(QColor actual, QColor expected)
{
    return std::abs(actual.red() - expected.red()) < 12 &&
           std::abs(actual.green() - expected.green()) < 12 &&
           std::abs(actual.blue() - expected.blue()) < 12;
}

class OffscreenBrowserTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // The tests write their files straight into this folder, so it has to exist before any of
        // them runs.
        ASSERT_TRUE(QDir().mkpath(dir()));
        ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
    }
    QUrl url(const char *path) const { return QUrl(server.url(QString::fromLatin1(path))); }
    // The last page that the server was asked for (the browser's icon requests aside).
    QByteArray lastPath() const
    {
        // Holds the list in a local so that the iterators stay valid, and walks it from the newest
        // request back. If there were only icon requests, the result is empty.
        const auto requests = server.requests();
        for (auto it = requests.crbegin(); it != requests.crend(); ++it)
            if (it->path != "/favicon.ico")
                return it->path;
        return {};
    }

    // Declared before the browser and therefore destroyed after it, so the server outlives any
    // request the browser still has open.
    TestHttpServer server{Serve};
    TQxOffscreenBrowser browser;
};
} // namespace

TEST_F(OffscreenBrowserTest, Snapshot_ShowsThePageAtTheViewWidthCroppedToFourByThree)
{
    // A view width of 0 stands for the default of 1280. The picture's height is three quarters of
    // its width: 1280 gives 960, 800 gives 600 and 1600 gives 1200. The view's height follows the
    // page but is at least 960, so the 700 pixel page is viewed at 960 and the 1500 pixel one at
    // 1500 or more. The narrow page is 1400 high only below 1000 pixels of width, so it gives 960
    // at 1280 and at least 1400 at 800.
    const struct
    {
        const char *path;
        int viewWidth;
        QSize size;
        int viewHeight; // at least
        const char *query;
    } cases[] = {
        // A short page keeps the view's 960 pixels.
        {"/short", 0, QSize(1280, 960), 960, "^/short\\?dummy=[0-9A-Za-z]{6}$"},
        {"/short", 800, QSize(800, 600), 960, "^/short\\?dummy=[0-9A-Za-z]{6}$"},
        // A wide view of a short page still gives a whole picture.
        {"/short", 1600, QSize(1600, 1200), 960, "^/short\\?dummy=[0-9A-Za-z]{6}$"},
        // The page's height is taken at the view's width.
        {"/narrow", 1280, QSize(1280, 960), 960, "^/narrow\\?dummy=[0-9A-Za-z]{6}$"},
        {"/narrow", 800, QSize(800, 600), 1400, "^/narrow\\?dummy=[0-9A-Za-z]{6}$"},
        {"/tall?a=1", 800, QSize(800, 600), 1500, "^/tall\\?a=1&dummy=[0-9A-Za-z]{6}$"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.path << ' ' << c.viewWidth);
        // Each address has to be requested with a "dummy" parameter of six letters or digits,
        // joined by "?" or, when the address already has a query, by "&".
        const QImage picture = browser.Snapshot(url(c.path), c.viewWidth);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), c.size);
        EXPECT_EQ(browser.SnapshotViewWidth(), c.size.width());
        EXPECT_GE(browser.SnapshotViewHeight(), c.viewHeight);
        // 960 is the lower bound of the view, and for pages shorter than that the height must be
        // exactly this; taller pages only have to reach their own height.
        if (c.viewHeight == 960) {
            EXPECT_EQ(browser.SnapshotViewHeight(), 960);
        }
        EXPECT_THAT(lastPath().toStdString(), testing::MatchesRegex(c.query));
        // Halfway down the red block, so the picture must start at the top of the page.
        EXPECT_TRUE(IsNear(picture.pixelColor(10, 50), QColor(220, 10, 10)))
            << picture.pixelColor(10, 50).name().toStdString();
        // The opposite corner has to show the page's background, which proves that no blank strip
        // is left at the right or the bottom, even where the 1200 pixel picture is higher than the
        // 960 pixel view.
        EXPECT_TRUE(IsNear(picture.pixelColor(c.size.width() - 10, c.size.height() - 10),
                           QColor(20, 40, 200)))
            << picture.pixelColor(c.size.width() - 10, c.size.height() - 10).name().toStdString();
        EXPECT_FALSE(browser.SnapshotRunning());
    }
}

TEST_F(OffscreenBrowserTest, Snapshot_ShowsThePageWithItsScreenStylesNotItsPrintOnes)
{
    const QImage picture = browser.Snapshot(url("/screen"), 800);
    ASSERT_FALSE(picture.isNull());
    // One probe in each band: red covers 0 to 99, yellow 100 to 199 and green the rest of the 600
    // pixel picture. A print rule taking effect would turn at least one of them white, and a lost
    // screen rule would leave green in the red or yellow band.
    const struct
    {
        int y;
        QColor colour;
    } rows[] = {{50, QColor(220, 10, 10)}, {150, QColor(250, 200, 0)}, {550, QColor(20, 160, 40)}};
    for (const auto &row : rows)
        EXPECT_TRUE(IsNear(picture.pixelColor(10, row.y), row.colour))
            << row.y << ": " << picture.pixelColor(10, row.y).name().toStdString();
}

TEST_F(OffscreenBrowserTest, Snapshot_OfAPageThatFailsOrNeverAnswersIsNull)
{
    TestHttpServer silent({}, {.mode = TestHttpMode::NeverAnswer});
    ASSERT_TRUE(silent.isListening());
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(browser.Snapshot(QUrl(silent.url(QStringLiteral("/page"))), 0).isNull());
    // The wait has to end by the load timeout; the 3 extra seconds leave room for a slow machine.
    EXPECT_LT(timer.elapsed(), TQxOffscreenBrowser::kSnapshotLoadTimeoutMs + 3000);
    EXPECT_FALSE(browser.SnapshotRunning());

    // Nothing listens on this port, so the load fails outright, a different path from the silent
    // server, which runs into the timeout.
    TestClosedPort closed;
    EXPECT_TRUE(browser.Snapshot(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(closed.port())), 0)
                    .isNull());
    // The browser is free again for the next picture.
    EXPECT_FALSE(browser.Snapshot(url("/short"), 400).isNull());
}

TEST_F(OffscreenBrowserTest, PrintToPDF_WritesEverySheetOnA4InTheChosenOrientation)
{
    // Both orientations run on the same browser, which also shows that a finished job leaves it
    // ready for the next one.
    for (const bool landscape : {false, true}) {
        SCOPED_TRACE(landscape);
        const QString pdfFile =
            filePath(landscape ? QStringLiteral("wide.pdf") : QStringLiteral("tall.pdf"));
        // A new spy in each pass, so entry 0 always belongs to the job of that pass.
        QSignalSpy finished(&browser, &TQxOffscreenBrowser::PdfPrintFinished);
        browser.PrintToPDF(pdfFile, url("/pages"), landscape);
        // Only the start has happened when the call returns; the page loads and prints while the
        // spy waits.
        EXPECT_TRUE(browser.PdfPrintRunning());
        ASSERT_TRUE(finished.wait(TQxOffscreenBrowser::kPdfTimeoutMs));
        EXPECT_TRUE(finished.at(0).at(0).toBool());
        EXPECT_FALSE(browser.PdfPrintRunning());

        QFile file(pdfFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.read(4) == "%PDF");
        file.close();
        QPdfDocument document;
        document.load(pdfFile);
        ASSERT_EQ(document.status(), QPdfDocument::Status::Ready);
        EXPECT_EQ(document.pageCount(), 3);
        // A4 is 210 by 297 mm, which at 72 points to the inch is about 595 by 842; landscape swaps
        // the two. The tolerance of 2 points absorbs rounding.
        const QSizeF a4 = landscape ? QSizeF(842, 595) : QSizeF(595, 842);
        EXPECT_NEAR(document.pagePointSize(0).width(), a4.width(), 2);
        EXPECT_NEAR(document.pagePointSize(0).height(), a4.height(), 2);
    }
}

TEST_F(OffscreenBrowserTest, PrintToPDF_ReportsAFailureAndWritesNothing)
{
    // The two failures come from opposite ends: first a good page with a target folder that does
    // not exist, then a good target with a local page that cannot be loaded. Both have to be
    // reported by the same signal with false, so a caller waiting for the end is not left hanging.
    const struct
    {
        const char *name;
        QString pdfFile;
        QUrl url;
    } cases[] = {
        {"missing folder", filePath(QStringLiteral("none/out.pdf")), url("/pages")},
        {"missing page", filePath(QStringLiteral("out.pdf")),
         QUrl::fromLocalFile(filePath(QStringLiteral("none.html")))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QSignalSpy finished(&browser, &TQxOffscreenBrowser::PdfPrintFinished);
        browser.PrintToPDF(c.pdfFile, c.url, false);
        ASSERT_TRUE(finished.wait(TQxOffscreenBrowser::kPdfTimeoutMs));
        EXPECT_FALSE(finished.at(0).at(0).toBool());
        EXPECT_FALSE(QFileInfo::exists(c.pdfFile));
        // A failed job must release the browser as well, or the next case could not start.
        EXPECT_FALSE(browser.PdfPrintRunning());
    }
}

TEST_F(OffscreenBrowserTest, PrintToPDF_ASecondJobIsRefusedWithoutTouchingTheFirst)
{
    const QString first = filePath(QStringLiteral("a.pdf"));
    const QString second = filePath(QStringLiteral("b.pdf"));
    QSignalSpy finished(&browser, &TQxOffscreenBrowser::PdfPrintFinished);
    ASSERT_TRUE(browser.PrintToPDF(first, url("/pages"), false));
    // The refusal is the immediate return value and not a signal; a signal here could be mistaken
    // for the end of the first job.
    EXPECT_FALSE(browser.PrintToPDF(second, url("/pages"), false));
    ASSERT_TRUE(finished.wait(TQxOffscreenBrowser::kPdfTimeoutMs));
    // One end, the first job's, and a success.
    QTest::qWait(200);
    ASSERT_EQ(finished.size(), 1);
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_TRUE(QFileInfo::exists(first));
    EXPECT_FALSE(QFileInfo::exists(second));
}

TEST_F(OffscreenBrowserTest, CloseBrowser_WaitsForThePrintThenStartsNothing)
{
    const QString pdfFile = filePath(QStringLiteral("closing.pdf"));
    QSignalSpy finished(&browser, &TQxOffscreenBrowser::PdfPrintFinished);
    ASSERT_TRUE(browser.PrintToPDF(pdfFile, url("/pages"), false));
    // True means that the running print ended within the time allowed. The call has to let that
    // print proceed while it waits, and it returns only when the file is complete.
    EXPECT_TRUE(browser.CloseBrowser(TQxOffscreenBrowser::kPdfTimeoutMs));
    EXPECT_FALSE(browser.PdfPrintRunning());
    QFile file(pdfFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A PDF ends with the marker %%EOF, five characters that a line break may follow; reading six
    // and trimming accepts both forms, and a file cut short fails.
    EXPECT_EQ(file.readAll().right(6).trimmed(), QByteArray("%%EOF")) << "the whole file";
    // The program is closing: no end is announced, and no job starts.
    QTest::qWait(200);
    EXPECT_TRUE(finished.isEmpty());
    // Closing is final for both kinds of work: a print is refused with false and a snapshot gives
    // a null picture.
    EXPECT_FALSE(browser.PrintToPDF(filePath(QStringLiteral("later.pdf")), url("/pages"), false));
    EXPECT_TRUE(browser.Snapshot(url("/short"), 400).isNull());
}

TEST_F(OffscreenBrowserTest, CloseBrowser_AbandonsWhatDoesNotEndInTime)
{
    // A print whose page has not loaded when the time is up writes nothing later.
    const QString pdfFile = filePath(QStringLiteral("abandoned.pdf"));
    QSignalSpy finished(&browser, &TQxOffscreenBrowser::PdfPrintFinished);
    ASSERT_TRUE(browser.PrintToPDF(pdfFile, url("/pages"), false));
    // With no time allowed the print cannot finish, so the result is false and the job is dropped
    // at once.
    EXPECT_FALSE(browser.CloseBrowser(0));
    EXPECT_FALSE(browser.PdfPrintRunning());
    // Long enough for a job that was not really dropped to load its page and write the file.
    QTest::qWait(3000);
    EXPECT_FALSE(QFileInfo::exists(pdfFile));
    EXPECT_TRUE(finished.isEmpty());
}

TEST_F(OffscreenBrowserTest, CloseBrowser_EndsTheWaitOfASnapshotAtOnce)
{
    TestHttpServer silent({}, {.mode = TestHttpMode::NeverAnswer});
    ASSERT_TRUE(silent.isListening());
    // Starts as true so that the false checked at the end can only come from CloseBrowser having
    // run.
    bool clean = true;
    // Snapshot blocks this function, so the closing call has to come from a timer that fires
    // inside the event loop in which Snapshot waits. 300 ms in, the page is still loading from a
    // server that never answers.
    QTimer::singleShot(300, &browser, [this, &clean] { clean = browser.CloseBrowser(); });
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(browser.Snapshot(QUrl(silent.url(QStringLiteral("/page"))), 0).isNull());
    // A full second below the load timeout, so a snapshot that merely ran into its timeout fails
    // here.
    EXPECT_LT(timer.elapsed(), TQxOffscreenBrowser::kSnapshotLoadTimeoutMs - 1000);
    EXPECT_FALSE(clean);
    EXPECT_FALSE(browser.SnapshotRunning());
}

TEST_F(OffscreenBrowserTest, SaveSnapshotFiles_SizesTheFilesAndTheirRetinaCopies)
{
    // The files are 512 and 256 wide, and their retina copies twice that, 1024 and 512, with the
    // height following the picture's shape. A picture narrower than a target keeps its own width:
    // at 400 by 300, only the 256 wide file is scaled down. With a view width of 1600 both files
    // keep the full 1600 by 1200, and no retina copies are written although they were asked for.
    const struct
    {
        QSize picture;
        bool retina;
        int vpW;
        QSize large, small, largeRetina, smallRetina; // an invalid size: no such file
    } cases[] = {
        {{1280, 960}, false, 0, {512, 384}, {256, 192}, {}, {}},
        {{1280, 960}, true, 0, {512, 384}, {256, 192}, {1024, 768}, {512, 384}},
        {{1600, 1200}, true, 1600, {1600, 1200}, {1600, 1200}, {}, {}},
        // A picture smaller than a file's width is not enlarged.
        {{400, 300}, true, 0, {400, 300}, {256, 192}, {400, 300}, {400, 300}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.width() << ' ' << c.retina << ' ' << c.vpW);
        // A folder for each case, so a retina copy written by an earlier case cannot satisfy or
        // upset the existence checks of a later one.
        const QString folder =
            dir() + QStringLiteral("/%1-%2-%3/").arg(c.picture.width()).arg(c.retina).arg(c.vpW);
        ASSERT_TRUE(QDir().mkpath(folder));
        QImage picture(c.picture, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        const QString large = folder + QStringLiteral("thumb.large.jpg");
        const QString small = folder + QStringLiteral("thumb.jpg");
        EXPECT_TRUE(TQxOffscreenBrowser::SaveSnapshotFiles(picture, large, small, c.retina, c.vpW));
        // Reads the format and size back from the file itself. A file that is missing or
        // unreadable gives an invalid size and so fails the comparison.
        const auto sizeOf = [](const QString &file) {
            QImageReader reader(file);
            EXPECT_EQ(reader.format(), QByteArray("jpeg")) << file.toStdString();
            return reader.size();
        };
        EXPECT_EQ(sizeOf(large), c.large);
        EXPECT_EQ(sizeOf(small), c.small);
        // A default QSize is invalid, so the same table entry says both whether the copy must
        // exist and how large it is.
        EXPECT_EQ(QFileInfo::exists(folder + QStringLiteral("thumb.large@2x.jpg")),
                  c.largeRetina.isValid());
        EXPECT_EQ(QFileInfo::exists(folder + QStringLiteral("thumb@2x.jpg")),
                  c.smallRetina.isValid());
        if (c.largeRetina.isValid()) {
            EXPECT_EQ(sizeOf(folder + QStringLiteral("thumb.large@2x.jpg")), c.largeRetina);
        }
        if (c.smallRetina.isValid()) {
            EXPECT_EQ(sizeOf(folder + QStringLiteral("thumb@2x.jpg")), c.smallRetina);
        }
    }
}

TEST_F(OffscreenBrowserTest, SaveSnapshotFiles_SkipsAnEmptyNameAndReportsAFailedWrite)
{
    QImage picture(1280, 960, QImage::Format_RGB32);
    picture.fill(Qt::white);
    const QString large = filePath(QStringLiteral("large.jpg"));
    EXPECT_TRUE(TQxOffscreenBrowser::SaveSnapshotFiles(picture, large, QString(), false, 0));
    EXPECT_EQ(QImageReader(large).size(), QSize(512, 384));
    // The folder has to hold this one file and nothing else, so the skipped name leaves no stray
    // file behind.
    EXPECT_EQ(QDir(dir()).entryList(QDir::Files), QStringList({"large.jpg"}));

    EXPECT_FALSE(TQxOffscreenBrowser::SaveSnapshotFiles(
        picture, filePath(QStringLiteral("none/large.jpg")), QString(), false, 0));
    // The name was writable a moment ago, so this failure can only come from the null picture.
    EXPECT_FALSE(TQxOffscreenBrowser::SaveSnapshotFiles(QImage(), large, QString(), false, 0));
}

TEST(OffscreenBrowser, RetinaFileName_PutsTheMarkBeforeTheLastExtension)
{
    // The last dot counts, so "thumb.large.jpg" is marked before ".jpg" and not before ".large". A
    // dot in a folder name does not: "/s.d/thumb" has no extension, and the mark goes at the end.
    const struct
    {
        const char *file, *retina;
    } cases[] = {
        {"/s/thumb.large.jpg", "/s/thumb.large@2x.jpg"},
        {"/s/thumb.jpg", "/s/thumb@2x.jpg"},
        {"/s.d/thumb", "/s.d/thumb@2x"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TQxOffscreenBrowser::RetinaFileName(QString::fromLatin1(c.file)),
                  QString::fromLatin1(c.retina));
}

} // namespace uqxOffscreenBrowser_test
