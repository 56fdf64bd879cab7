#include "app/uqxGalleryPages.h"

#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKProgramServices.h"
#include "model/uqxTemplateGallery.h"

#include "support/FileBytes.h"
#include "support/GalleryServer.h"
#include "support/HttpServer.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace uqxGalleryPages_test {

namespace {
constexpr int kWaitMs = 20000;

// Loads the address and waits for the end of the load; true when it ended well.
bool LoadAndWait(QWebEnginePage &page, const QString &address)
{
    QSignalSpy loaded(&page, &QWebEnginePage::loadFinished);
    page.load(QUrl(address));
    if (!loaded.wait(kWaitMs))
        return false;
    return loaded.takeFirst().at(0).toBool();
}

// What a page's script answers, the event loop running meanwhile.
QVariant RunScript(QWebEnginePage &page, const QString &script)
{
    QVariant answer;
    bool done = false;
    page.runJavaScript(script, [&](const QVariant &value) {
        answer = value;
        done = true;
    });
    if (!QTest::qWaitFor([&done] { return done; }, kWaitMs))
        ADD_FAILURE() << "the script did not answer: " << script.toStdString();
    return answer;
}

bool Requested(const QList<TestHttpRequest> &requests, const QByteArray &path)
{
    for (const TestHttpRequest &request : requests)
        if (request.path == path)
            return true;
    return false;
}

QStringList Texts(const QSignalSpy &spy)
{
    QStringList texts;
    for (const QList<QVariant> &arguments : spy)
        texts.append(arguments.at(0).toString());
    return texts;
}

// A second web site: anything of it is outside the maker's site.
TestHttpResponse OtherSite(const TestHttpRequest &)
{
    return TestHttpResponse::text("<!DOCTYPE html><p>other</p><script>alert('tpl(other)')</script>",
                                  "text/html; charset=utf-8");
}
} // namespace

// The gallery's own page: a click is a choice, the template's page goes to the preview, and
// nothing leads the gallery away from the maker's site.
TEST(GalleryPages, GalleryPageChoosesAndMovesPreviewsOut)
{
    TestGalleryServer gallery;
    TestHttpServer other(OtherSite);
    ASSERT_TRUE(gallery.isListening() && other.isListening());

    TQxGalleryPage page(gallery.base(), QStringLiteral("Create Site"));
    EXPECT_EQ(page.profile(), GalleryProfile());
    EXPECT_TRUE(GalleryProfile()->isOffTheRecord());
    QSignalSpy chosen(&page, &TQxGalleryPage::TemplateChosen);
    QSignalSpy preview(&page, &TQxGalleryPage::PreviewRequested);
    QSignalSpy refused(&page, &TQxGalleryPage::NavigationRefused);
    const QString address = gallery.base() + QStringLiteral("index-v13.html?lang=en&alertonclick");
    ASSERT_TRUE(LoadAndWait(page, address));

    RunScript(page, QStringLiteral("document.getElementById('tpl-shop').click()"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !preview.isEmpty(); }, kWaitMs));
    EXPECT_EQ(Texts(chosen), QStringList{QStringLiteral("tpl(shop)langs(fr,de)minver(13.0)")});
    EXPECT_EQ(preview.at(0).at(0).toUrl(), QUrl(gallery.base() + "shop/html/index.html"));
    EXPECT_EQ(page.url(), QUrl(address));
    EXPECT_FALSE(Requested(gallery.requests(), "/gallery/shop/html/index.html"));

    // Another page of the gallery itself stays in the page.
    RunScript(page, QStringLiteral("location.href = 'index-v13.html?sort_by=id'"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return page.url().toString().endsWith(QLatin1String("?sort_by=id")); }, kWaitMs));

    // A link, a form and a window out of the maker's site go nowhere.
    const QString outside = other.url(QStringLiteral("/page.html"));
    RunScript(page, QStringLiteral("var a = document.createElement('a'); a.href = '%1';"
                                   "document.body.appendChild(a); a.click();")
                        .arg(outside));
    ASSERT_TRUE(QTest::qWaitFor([&] { return refused.size() == 1; }, kWaitMs));
    RunScript(page, QStringLiteral("window.open('%1')").arg(outside));
    ASSERT_TRUE(QTest::qWaitFor([&] { return refused.size() == 2; }, kWaitMs));
    QTest::qWait(300);
    EXPECT_TRUE(other.requests().isEmpty());
    EXPECT_EQ(preview.size(), 1);
    EXPECT_EQ(chosen.size(), 1);
}

// Only the gallery's own site is heard: a frame of another site does not even load, and a frame
// of an opaque origin (sandboxed) is not heard. A demo request swallows the next dialog, and the
// template info is checked before it goes out.
TEST(GalleryPages, GalleryDialogsOfTheGalleryOriginOnly)
{
    TestGalleryServer gallery;
    TestHttpServer other(OtherSite);
    ASSERT_TRUE(gallery.isListening() && other.isListening());
    gallery.serve("/gallery/sandboxed.html",
                  "<!DOCTYPE html><script>alert('tpl(sandboxed)')</script>",
                  "text/html; charset=utf-8");
    gallery.serve("/gallery/index-v13.html",
                  "<!DOCTYPE html><html><body>"
                  "<iframe src='" + other.url(QStringLiteral("/frame.html")).toUtf8() +
                      "'></iframe>"
                      "<iframe sandbox='allow-scripts allow-modals' src='sandboxed.html'></iframe>"
                      "<script>"
                      "function run() {"
                      "  alert('tpl(../evil)');"
                      "  alert('bkvideo:tpl(vid)bkvideo(1)');"
                      "  var answer = confirm('Open the demo?');"
                      "  alert('tpl(shop)langs(fr,de)minver(13.0)');"
                      "  document.title = 'answered ' + answer;"
                      "  console.log('shown https://user:secret@example.com/x?key=1');"
                      "}"
                      "</script></body></html>",
                  "text/html; charset=utf-8");
    const QString logFile = QDir::tempPath() + QStringLiteral("/uqxGalleryPages_test-") +
                            QString::number(QCoreApplication::applicationPid()) +
                            QStringLiteral(".log");
    const QString oldLog = LogFileName();
    const int oldLevel = LogLevel();
    SetLogFile(logFile, 0);

    TQxGalleryPage page(gallery.base(), QStringLiteral("Change Theme"));
    QSignalSpy chosen(&page, &TQxGalleryPage::TemplateChosen);
    QSignalSpy demo(&page, &TQxGalleryPage::DemoPageRequested);
    ASSERT_TRUE(LoadAndWait(page, gallery.base() + QStringLiteral("index-v13.html")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Requested(gallery.requests(), "/gallery/sandboxed.html"); }, kWaitMs));
    QTest::qWait(500);
    RunScript(page, QStringLiteral("run()"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chosen.isEmpty(); }, kWaitMs));
    QTest::qWait(300);
    SetLogFile(oldLog, oldLevel);

    EXPECT_EQ(Texts(chosen), QStringList{QStringLiteral("tpl(shop)langs(fr,de)minver(13.0)")});
    EXPECT_EQ(Texts(demo), QStringList{QStringLiteral("bkvideo:tpl(vid)bkvideo(1)")});
    EXPECT_EQ(page.title(), QStringLiteral("answered false"));
    EXPECT_TRUE(other.requests().isEmpty()) << "a frame of another site was loaded";
    const QString log = QString::fromUtf8(ReadBytes(logFile));
    QFile::remove(logFile);
    EXPECT_TRUE(log.contains(
        QStringLiteral("CEF Console msg (Change Theme) : shown https://example.com/x")))
        << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("secret")));
}

// The preview page: its own addresses, the video player and local files load; a window asks for
// the help page where help is allowed; font style sheets go to the maker's proxy.
TEST(GalleryPages, PreviewPageRules)
{
    ScopedTempHome home;
    FakeMainServices main;
    TestGalleryServer gallery;
    TestHttpServer other(OtherSite);
    ASSERT_TRUE(gallery.isListening() && other.isListening());
    gallery.serve("/gallery/fonts/html/index.html",
                  "<!DOCTYPE html><html><head>"
                  "<link rel='stylesheet' href='http://fonts.googleapis.com/css?family=X'>"
                  "</head><body><p>fonts</p></body></html>",
                  "text/html; charset=utf-8");

    TQxPreviewPage page(gallery.base(), true, true);
    QSignalSpy chosen(&page, &TQxPreviewPage::TemplateChosen);
    QSignalSpy help(&page, &TQxPreviewPage::HelpRequested);
    QSignalSpy refused(&page, &TQxPreviewPage::NavigationRefused);

    // The local wait page, in the interface language it is given.
    const QString wait =
        GalleryWaitPageAddress(ProgramServices().TemplatesDir(), QStringLiteral("FR"));
    ASSERT_TRUE(LoadAndWait(page, wait)) << wait.toStdString();
    EXPECT_EQ(page.title(), QStringLiteral("Chargement..."));

    ASSERT_TRUE(LoadAndWait(page, gallery.base() + QStringLiteral("fonts/html/index.html")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Requested(gallery.requests(), "/download/ggfontv9.php?family=X"); },
        kWaitMs));

    RunScript(page, QStringLiteral("alert('tpl(shop)langs(fr)'); alert('tpl(a/b)');"
                                   "window.open('about:help');"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !help.isEmpty(); }, kWaitMs));
    EXPECT_EQ(Texts(chosen), QStringList{QStringLiteral("tpl(shop)langs(fr)")});

    RunScript(page, QStringLiteral("window.open('%1')").arg(gallery.base() + "x.html"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return refused.size() == 1; }, kWaitMs));
    RunScript(page, QStringLiteral("location.href = '%1'").arg(other.url(QStringLiteral("/p"))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return refused.size() == 2; }, kWaitMs));
    QTest::qWait(300);
    EXPECT_TRUE(other.requests().isEmpty());
    EXPECT_EQ(help.size(), 1);

    // The theme dialog's preview: no help page, and its alerts are no choice.
    TQxPreviewPage themePreview(gallery.base(), false, false);
    QSignalSpy themeHelp(&themePreview, &TQxPreviewPage::HelpRequested);
    QSignalSpy themeRefused(&themePreview, &TQxPreviewPage::NavigationRefused);
    ASSERT_TRUE(LoadAndWait(themePreview, gallery.base() + QStringLiteral("shop/html/index.html")));
    RunScript(themePreview, QStringLiteral("window.open('about:help')"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return themeRefused.size() == 1; }, kWaitMs));
    EXPECT_TRUE(themeHelp.isEmpty());
}

// A load that fails, hangs, meets an HTTP error or is refused ends as Failed, in time; a good one
// as Loaded.
TEST(GalleryPages, LoadWatchOutcomes)
{
    TestGalleryServer gallery;
    TestHttpServer silent({}, {.mode = TestHttpMode::NeverAnswer});
    TestHttpServer closing({}, {.mode = TestHttpMode::CloseImmediately});
    // Answers with the status its query asks for, and a page of its own.
    TestHttpServer failing([](const TestHttpRequest &request) {
        const int status = request.path.mid(request.path.indexOf("status=") + 7).toInt();
        return TestHttpResponse::text("<!DOCTYPE html><p>error page</p>",
                                      "text/html; charset=utf-8", status);
    });
    ASSERT_TRUE(gallery.isListening() && silent.isListening() && closing.isListening() &&
                failing.isListening());
    struct Case
    {
        QString base;
        QString page;
        bool loaded;
        int timeoutMs; // what answers is given the program's time, so it ends by its answer
    };
    const QString failingBase = failing.url(QStringLiteral("/gallery/"));
    const int full = kGalleryLoadTimeoutMs;
    for (const Case &c : {
             Case{gallery.base(), gallery.base() + "index-v13.html?lang=en", true, full},
             // The theme gallery's form, its query behind the anchor; an address the engine
             // writes otherwise is the same load.
             Case{gallery.base(), gallery.base() + "./index-v13.html#shop?lang=fr&cat=All", true,
                  full},
             Case{failingBase, failingBase + "index-v13.html?status=404", false, full},
             Case{failingBase, failingBase + "index-v13.html?status=500", false, full},
             Case{silent.url(QStringLiteral("/gallery/")),
                  silent.url(QStringLiteral("/gallery/index-v13.html")), false, 1500},
             Case{closing.url(QStringLiteral("/gallery/")),
                  closing.url(QStringLiteral("/gallery/index-v13.html")), false, full},
             // An address the gallery page refuses never loads.
             Case{gallery.base(), failingBase + "index-v13.html?status=200", false, full},
         }) {
        SCOPED_TRACE(c.page.toStdString());
        TQxGalleryPage page(c.base, QStringLiteral("Create Site"));
        TQxGalleryLoadWatch watch(&page, c.timeoutMs);
        QSignalSpy loaded(&watch, &TQxGalleryLoadWatch::Loaded);
        QSignalSpy failed(&watch, &TQxGalleryLoadWatch::Failed);
        QElapsedTimer clock;
        clock.start();
        watch.Start(QUrl(c.page));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !loaded.isEmpty() || !failed.isEmpty(); },
                                    c.timeoutMs + 5000));
        if (c.timeoutMs == full) {
            EXPECT_LT(clock.elapsed(), full - 1000) << "ended by the time-out";
        } else {
            EXPECT_GE(clock.elapsed(), c.timeoutMs - 100);
        }
        QTest::qWait(c.timeoutMs == full ? 300 : c.timeoutMs);
        EXPECT_EQ(loaded.size(), c.loaded ? 1 : 0);
        EXPECT_EQ(failed.size(), c.loaded ? 0 : 1);
    }
    EXPECT_FALSE(Requested(failing.requests(), "/gallery/index-v13.html?status=200"));

    // A load started again forgets the one before: only the last one's outcome comes.
    TQxGalleryPage page(gallery.base(), QStringLiteral("Create Site"));
    TQxGalleryLoadWatch watch(&page, full);
    QSignalSpy loaded(&watch, &TQxGalleryLoadWatch::Loaded);
    QSignalSpy failed(&watch, &TQxGalleryLoadWatch::Failed);
    watch.Start(QUrl(silent.url(QStringLiteral("/gallery/index-v13.html"))));
    watch.Start(QUrl(gallery.base() + "index-v13.html?first"));
    watch.Start(QUrl(gallery.base() + "index-v13.html?second"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !loaded.isEmpty(); }, kWaitMs));
    QTest::qWait(500);
    EXPECT_EQ(loaded.size(), 1);
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_TRUE(page.url().toString().endsWith(QLatin1String("?second")));
}

namespace {
class KeyRecorder : public QObject
{
    Q_OBJECT

public:
    QList<int> keys;
    Q_INVOKABLE void WMBrowserKey(int key) { keys.append(key); }
};
} // namespace

// The view shows no menu and hands each key pressed to the main window once; the card's button
// asks for another try.
TEST(GalleryPages, ViewKeysAndOfflineCard)
{
    TestGalleryServer gallery;
    ASSERT_TRUE(gallery.isListening());
    KeyRecorder main;
    QWebEngineView view;
    auto *page = new TQxGalleryPage(gallery.base(), QStringLiteral("Create Site"), &view);
    view.setPage(page);
    SetUpGalleryView(&view, &main);
    view.resize(400, 300);
    view.show();
    QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
    view.load(QUrl(gallery.base() + QStringLiteral("index-v13.html")));
    ASSERT_TRUE(loaded.wait(kWaitMs));
    EXPECT_EQ(view.contextMenuPolicy(), Qt::NoContextMenu);
    QWidget *proxy = view.focusProxy();
    ASSERT_NE(proxy, nullptr);
    EXPECT_TRUE(proxy->property("qxForwardsKeys").toBool());
    QTest::keyClick(proxy, Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(proxy, Qt::Key_F5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return main.keys.size() >= 3; }, kWaitMs));
    QTest::qWait(100);
    // Each press once, the modifier's own included; no release.
    EXPECT_EQ(main.keys, (QList<int>{Qt::Key_Control, Qt::Key_N, Qt::Key_F5}));

    TQxGalleryOfflineCard card;
    QSignalSpy retry(&card, &TQxGalleryOfflineCard::Retry);
    ASSERT_NE(card.findChild<QPushButton *>(QStringLiteral("btnGalleryRetry")), nullptr);
    EXPECT_EQ(card.lblGalleryOffline->text(),
              QStringLiteral("The template gallery can't be reached. Check your Internet "
                             "connection, then try again."));
    EXPECT_TRUE(card.lblGalleryOffline->wordWrap());
    EXPECT_EQ(card.btnGalleryRetry->text(), QStringLiteral("Try again"));
    card.btnGalleryRetry->click();
    EXPECT_EQ(retry.size(), 1);
}

} // namespace uqxGalleryPages_test

#include "uqxGalleryPages_test.moc"
