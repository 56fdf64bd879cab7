#include "app/uqxSitePreview.h"

#include "SharedUni/sNKProgress.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogBuildProgress.h"
#include "app/uqxPreviewServer.h"
#include "generator/site/uqxSiteBuild.h"
#include "model/uqxSite.h"

#include "support/FileBytes.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QUrl>
#include <QWindow>

#include <stdexcept>

namespace uqxSitePreview_test {

namespace {
// Takes the web addresses the desktop would open.
class TUrlRecorder : public QObject
{
    Q_OBJECT

public:
    TUrlRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "Open"); }
    ~TUrlRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); }

    QStringList Opened;

public slots:
    void Open(const QUrl &url) { Opened.append(url.toString()); }
};

QString Topic(const char *uid, const char *type, const QString &general = QString())
{
    return QStringLiteral("<topic uid=\"%1\" type=\"%2\"><general>%3</general></topic>")
        .arg(QLatin1String(uid), QLatin1String(type), general);
}

const QString PricesAndCart = QStringLiteral("<useprice>1</useprice><usecart>1</usecart>");

// What the site build saw of the preview while it ran.
struct TBuildCall
{
    QString Mode;
    QString TargetDir;
    bool WindowEnabled = true;
    bool ShowsProgressDialog = false;
    bool ShowsExportPicture = false;
};

const QString Head = QStringLiteral("<!doctype html><html><head><title>preview</title>"
                                    "<script src=\"_scripts/jquery/jquery.min.js\"></script>");
const QString ShopScripts =
    QStringLiteral("<script src=\"_qxsc/qxsc.common.js\" charset=\"utf-8\"></script>"
                   "<script src=\"_qxsc/qxsc.checkout.js\" charset=\"utf-8\"></script>"
                   "<script src=\"_qxsc/qxsc.data.js\" charset=\"utf-8\"></script>"
                   "<script src=\"_iserv/qxsc/data/realtime.stock.js\" charset=\"utf-8\"></script>"
                   "<script src=\"_qxsc/qxsc.shopcart.js\" charset=\"utf-8\"></script>"
                   "<script src=\"_qxsc/shop.js\" charset=\"utf-8\"></script>");
const QString Body =
    QStringLiteral("<script src=\"_scripts/cookie/jquery.ckie.min.js\"></script></head><body>"
                   "<script type=\"text/javascript\">");
const QString End = QStringLiteral("</script></body></html>");
} // namespace

class SitePreviewTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        window.show();
        SetSiteGenerator([this](TQxSite &generated, const QString &mode, TNKProgress &progress,
                                const QString &targetDir) {
            TBuildCall call;
            call.Mode = mode;
            call.TargetDir = targetDir;
            call.WindowEnabled = window.isEnabled();
            if (auto *dialog = dynamic_cast<TQxDialogBuildProgress *>(&progress)) {
                call.ShowsProgressDialog = dialog->isVisible();
                call.ShowsExportPicture = dialog->imgStepExport->isVisible();
            }
            calls.append(call);
            if (buildThrows)
                throw std::runtime_error("build failed");
            QDir().mkpath(generated.FDirOutputPreview);
            WriteBytes(generated.FDirOutputPreview + "index.html", "home");
            return buildResult;
        });
    }
    void TearDown() override
    {
        SetSiteGenerator({});
        SetPreviewServerOriginSource({});
        SetPreviewPageHook({});
        ClearModalAnswers();
        site.reset();
    }

    // Opens the site as the main window's open site.
    void open(const QString &topics)
    {
        site = openTopics(topics);
        main.FCurrentSite = site.get();
    }
    QString preview(const QString &page) const
    {
        return QStringLiteral("http://127.0.0.1:") + QString::number(PreviewServer().Port()) +
               u'/' + page;
    }
    QString redirectFile() const { return site->FDirOutputPreview + "_preview.html"; }
    QList<TQxDialogBuildProgress *> dialogs() const
    {
        return window.findChildren<TQxDialogBuildProgress *>();
    }

    QWidget window;
    TUrlRecorder urls;
    QList<TBuildCall> calls;
    bool buildResult = true;
    bool buildThrows = false;
    std::unique_ptr<TQxSite> site;
};

TEST(SitePreview, RedirectPageWithAndWithoutCart)
{
    EXPECT_EQ(PreviewRedirectPage(false, QStringLiteral("index.html")),
              Head + Body + "document.location.href=\"index.html\";" + End);
    EXPECT_EQ(PreviewRedirectPage(true, QStringLiteral("about-us.html")),
              Head + ShopScripts + Body + "dosc(\"ec\");document.location.href=\"about-us.html\";" +
                  End);
}

TEST(SitePreview, AHostilePageNameStaysInsideItsString)
{
    for (const char *name : {"x\";alert(1);//.html", "</script><script>alert(1)</script>.html",
                             "a\\\";b\n.html", "#top?.html"}) {
        SCOPED_TRACE(name);
        const QString page = PreviewRedirectPage(false, QString::fromUtf8(name));
        const QString start = Head + Body + "document.location.href=\"";
        ASSERT_TRUE(page.startsWith(start));
        ASSERT_TRUE(page.endsWith("\";" + End));
        const QString address = page.mid(start.size(), page.size() - start.size() - End.size() - 2);
        EXPECT_FALSE(address.contains(u'"'));
        EXPECT_FALSE(address.contains(u'<'));
        EXPECT_FALSE(address.contains(u'\\'));
        // The address names the file itself, not a fragment or a query of another.
        EXPECT_EQ(QUrl::fromPercentEncoding(address.toUtf8()), QString::fromUtf8(name));
    }
}

TEST_F(SitePreviewTest, EmptySite_TellsTheUserAndBuildsNothing)
{
    open(QString());
    QString shown;
    QueueModalAnswer([&shown](QDialog &dialog) {
        auto &box = dynamic_cast<QMessageBox &>(dialog);
        shown = box.text();
        box.button(QMessageBox::Ok)->click();
    });
    EXPECT_FALSE(PreviewSite(*site, &window, true));
    EXPECT_EQ(shown, QStringLiteral("Your site is empty. You need to add some topics."));
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(urls.Opened.isEmpty());
}

TEST_F(SitePreviewTest, ExternalHomePage_TellsTheUserAndBuildsNothing)
{
    open(Topic("ext", "external"));
    EXPECT_FALSE(PreviewSite(*site, &window, true));
    ASSERT_EQ(main.messages.size(), 1);
    EXPECT_TRUE(main.messages[0].startsWith("Your home page"));
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(urls.Opened.isEmpty());
}

TEST_F(SitePreviewTest, CartSite_OpensTheRedirectPageThroughTheServer)
{
    open(Topic("shop", "catalogue", PricesAndCart));
    EXPECT_TRUE(PreviewSite(*site, &window, true));

    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].Mode, "preview");
    EXPECT_EQ(calls[0].TargetDir, QString());
    EXPECT_FALSE(calls[0].WindowEnabled);
    EXPECT_TRUE(calls[0].ShowsProgressDialog);
    EXPECT_FALSE(calls[0].ShowsExportPicture);
    EXPECT_TRUE(window.isEnabled());
    EXPECT_TRUE(dialogs().isEmpty());

    EXPECT_EQ(urls.Opened, QStringList{preview("_preview.html")});
    EXPECT_EQ(ReadBytes(redirectFile()), PreviewRedirectPage(true, "index.html").toLatin1());
    EXPECT_EQ(PreviewServer().RootDir(), site->FDirOutputPreview);
}

TEST_F(SitePreviewTest, PlainSite_OpensTheHomePageDirectly)
{
    // A home page published as a server script has its ".html" twin in the preview.
    for (const QString &stored :
         {QString(), QStringLiteral("<htmlfilename>start.php</htmlfilename>")}) {
        SCOPED_TRACE(stored.toStdString());
        open(Topic("home", "page", stored) + Topic("about", "page"));
        urls.Opened.clear();
        EXPECT_TRUE(PreviewSite(*site, &window, true));
        EXPECT_EQ(urls.Opened, QStringList{preview("index.html")});
        EXPECT_FALSE(QFile::exists(redirectFile()));
    }
}

TEST_F(SitePreviewTest, RedirectPageNotWritten_TellsTheUserAndOpensNothing)
{
    open(Topic("shop", "catalogue", PricesAndCart));
    QDir().mkpath(redirectFile() + "/taken");
    QString shown;
    QueueModalAnswer([&shown](QDialog &dialog) {
        auto &box = dynamic_cast<QMessageBox &>(dialog);
        shown = box.text();
        box.button(QMessageBox::Ok)->click();
    });
    EXPECT_TRUE(PreviewSite(*site, &window, true));
    EXPECT_TRUE(shown.startsWith("The preview cannot be opened in your browser: "));
    EXPECT_TRUE(shown.endsWith("_preview.html"));
    EXPECT_TRUE(urls.Opened.isEmpty());
}

TEST_F(SitePreviewTest, PageOfTheTopicsStep_NoHtmlPageGoesThroughTheRedirectPage)
{
    open(Topic("home", "page") + Topic("about", "page"));
    SetPreviewPageHook([] { return QStringLiteral("about.php"); });
    EXPECT_TRUE(PreviewSite(*site, &window, true));
    EXPECT_EQ(urls.Opened, QStringList{preview("_preview.html")});
    EXPECT_EQ(ReadBytes(redirectFile()), PreviewRedirectPage(false, "about.php").toLatin1());
}

TEST_F(SitePreviewTest, ShiftHeld_OpensThePageItselfEvenWithTheCart)
{
    open(Topic("shop", "catalogue", PricesAndCart));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::keyPress(window.windowHandle(), Qt::Key_Shift, Qt::ShiftModifier);
    const auto release = qScopeGuard(
        [this] { QTest::keyRelease(window.windowHandle(), Qt::Key_Shift, Qt::ShiftModifier); });
    EXPECT_TRUE(PreviewSite(*site, &window, true));
    EXPECT_EQ(urls.Opened, QStringList{preview("index.html")});
    EXPECT_FALSE(QFile::exists(redirectFile()));
}

TEST_F(SitePreviewTest, BuildForExport_ShowsTheExportPictureAndOpensNothing)
{
    open(Topic("home", "page"));
    EXPECT_TRUE(PreviewSite(*site, &window, false));
    ASSERT_EQ(calls.size(), 1);
    EXPECT_TRUE(calls[0].ShowsExportPicture);
    EXPECT_TRUE(urls.Opened.isEmpty());

    QueueModalAnswer(QMessageBox::Ok);
    buildResult = false;
    EXPECT_FALSE(PreviewSite(*site, &window, true));
    EXPECT_TRUE(urls.Opened.isEmpty());

    // Without a site build nothing can be previewed.
    QueueModalAnswer(QMessageBox::Ok);
    SetSiteGenerator({});
    EXPECT_FALSE(PreviewSite(*site, &window, true));
    EXPECT_TRUE(urls.Opened.isEmpty());
    EXPECT_TRUE(window.isEnabled());
}

TEST_F(SitePreviewTest, EveryFailureButCancelIsShownWithItsReason)
{
    open(Topic("home", "page"));
    const struct
    {
        const char *name;
        TQxSiteGenerator generator;
        QString shown;
    } cases[] = {
        {"failed with a reason",
         [](TQxSite &, const QString &, TNKProgress &, const QString &) {
             return TQxBuildResult(false, QStringLiteral("the disk is full"));
         },
         QStringLiteral("The preview of your site could not be built: the disk is full")},
        {"failed", [](TQxSite &, const QString &, TNKProgress &, const QString &) { return false; },
         QStringLiteral("The preview of your site could not be built.")},
        {"no site build",
         {},
         QStringLiteral("The preview of your site could not be built: this version of Zanvo has "
                        "no site builder.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SetSiteGenerator(c.generator);
        QString shown;
        bool progressShown = true;
        QueueModalAnswer([this, &shown, &progressShown](QDialog &dialog) {
            auto &box = dynamic_cast<QMessageBox &>(dialog);
            shown = box.text();
            progressShown = !dialogs().isEmpty();
            box.button(QMessageBox::Ok)->click();
        });
        EXPECT_FALSE(PreviewSite(*site, &window, true));
        EXPECT_EQ(shown, c.shown);
        EXPECT_FALSE(progressShown) << "the progress is gone before the message";
        EXPECT_TRUE(window.isEnabled());
        EXPECT_TRUE(urls.Opened.isEmpty());
    }
}

TEST(SitePreview, BuildResultNamesTheFirstMissingPagesOfASuccess)
{
    TQxSiteBuildReport report;
    report.FailedTopics = QStringList{QStringLiteral("Home: no paragraphs"),
                                      QStringLiteral("<b>Shop</b>: bad price")};
    report.UnwrittenPages = QStringList{QStringLiteral("about.html: disk full")};
    TQxSiteBuildReport many = report;
    many.UnwrittenPages << QStringLiteral("news.html: disk full")
                        << QStringLiteral("blog.html: disk full");
    const struct
    {
        const char *name;
        bool ok;
        TQxSiteBuildReport report;
        QString reason;
    } cases[] = {
        {"whole", true, TQxSiteBuildReport(), QString()},
        {"cancelled", false, report, QString()},
        {"three missing", true, report,
         QStringLiteral("Home: no paragraphs\n<b>Shop</b>: bad price\nabout.html: disk full")},
        {"five missing", true, many,
         QStringLiteral("Home: no paragraphs\n<b>Shop</b>: bad price\nabout.html: disk full\n"
                        "... and 2 more, listed in the log.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TQxBuildResult result = BuildResultOf(c.ok, c.report);
        EXPECT_EQ(result.Ok, c.ok);
        EXPECT_EQ(result.Reason, c.reason);
    }
}

TEST_F(SitePreviewTest, PagesMissingFromASuccessfulBuildAreNamedBeforeThePreviewOpens)
{
    open(Topic("home", "page"));
    SetSiteGenerator([](TQxSite &generated, const QString &, TNKProgress &, const QString &) {
        QDir().mkpath(generated.FDirOutputPreview);
        WriteBytes(generated.FDirOutputPreview + "index.html", "home");
        return TQxBuildResult(true, QStringLiteral("Shop: <b>bad</b> price"));
    });
    QString shown;
    QStringList openedBefore{QStringLiteral("not asked")};
    QueueModalAnswer([this, &shown, &openedBefore](QDialog &dialog) {
        auto &box = dynamic_cast<QMessageBox &>(dialog);
        shown = box.text();
        openedBefore = urls.Opened;
        EXPECT_EQ(box.textFormat(), Qt::PlainText);
        box.button(QMessageBox::Ok)->click();
    });
    EXPECT_TRUE(PreviewSite(*site, &window, true));
    EXPECT_EQ(shown, QStringLiteral("Some pages are missing from the preview of your site:\n"
                                    "Shop: <b>bad</b> price"));
    EXPECT_TRUE(openedBefore.isEmpty());
    EXPECT_EQ(urls.Opened, QStringList{preview(QStringLiteral("index.html"))});
}

TEST_F(SitePreviewTest, PreviewPagesAreSparedOnTheProgramsServerOrTheOneInPlace)
{
    open(Topic("home", "page"));
    RegisterSiteBuild();
    const auto spares = [this](const QString &origin) {
        return site->GetPreviewScript(QStringLiteral("x"))
            .contains(QStringLiteral("s.indexOf(\"") + origin + QStringLiteral("/\")!=0"));
    };
    // Asking for the script starts the server: its port is known from then on.
    site->GetPreviewScript(QStringLiteral("x"));
    ASSERT_TRUE(PreviewServer().IsListening());
    const QString programs = preview(QString()).chopped(1);
    EXPECT_TRUE(spares(programs));
    {
        const TQxPreviewOriginScope snapshot(QStringLiteral("http://127.0.0.1:1"));
        EXPECT_TRUE(spares(QStringLiteral("http://127.0.0.1:1")));
        EXPECT_FALSE(spares(programs));
    }
    EXPECT_TRUE(spares(programs));
}

TEST_F(SitePreviewTest, ABuildThatThrows_LeavesTheWindowEnabled)
{
    open(Topic("home", "page"));
    buildThrows = true;
    QString shown;
    QueueModalAnswer([&shown](QDialog &dialog) {
        auto &box = dynamic_cast<QMessageBox &>(dialog);
        shown = box.text();
        box.button(QMessageBox::Ok)->click();
    });
    EXPECT_THROW(PreviewSite(*site, &window, true), std::runtime_error);
    EXPECT_EQ(shown, QStringLiteral("The preview of your site could not be built: build failed"));
    EXPECT_TRUE(window.isEnabled());
    EXPECT_TRUE(dialogs().isEmpty());
    EXPECT_TRUE(urls.Opened.isEmpty());

    // The next preview runs as usual.
    buildThrows = false;
    EXPECT_TRUE(PreviewSite(*site, &window, true));
}

TEST_F(SitePreviewTest, CancelReachesTheRunningBuild)
{
    open(Topic("home", "page"));
    bool cancelled = false;
    SetSiteGenerator(
        [&cancelled](TQxSite &, const QString &, TNKProgress &progress, const QString &) {
            auto &dialog = dynamic_cast<TQxDialogBuildProgress &>(progress);
            // The window is disabled, its progress dialog is not.
            QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
            cancelled = progress.HasCancelled() && dialog.isVisible();
            return false;
        });
    EXPECT_FALSE(PreviewSite(*site, &window, true));
    EXPECT_TRUE(cancelled);
}

} // namespace uqxSitePreview_test

#include "uqxSitePreview_test.moc"
