/*
 * Tests the wizard that makes a new site from a gallery template or from the blank theme. An HTTP
 * server inside the test plays the gallery: the wizard shows its page in a web view, a scripted
 * click chooses a template, and the start button downloads the archive and restores it below
 * sitesDir. The order is serve, openWindow, startWizard, because openWindow passes the server's
 * address to the window and the web views are made when the wizard starts. Pages load
 * asynchronously, so tests wait for a condition after a click in the gallery, while answers to
 * message boxes are queued beforehand.
 */
#include "steps/sites/fqxSiteGallery.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKSysInfo.h"
#include "SharedUni/sNKUtilsHttp.h"
#include "SharedUni/sNKZipUnzip.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxMainForm.h"
#include "app/sNKLabel.h"
#include "app/uqxGalleryPages.h"
#include "locale/sNKLocale.h"
#include "model/uqxSite.h"
#include "steps/sites/fqxMainFrameSiteProps.h"

#include "support/FileBytes.h"
#include "support/GalleryServer.h"
#include "support/HttpServer.h"
#include "support/SiteFixture.h"
#include "support/SiteHomeFixture.h"
#include "support/UrlRecorder.h"
#include "support/ZanvoTest.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>

namespace fqxSiteGallery_test {

using namespace Qt::StringLiterals;

namespace {

// A template site: one page, the maker's repository and the template's own settings.
QByteArray TemplateArchive(const QString &scratch)
{
    const QString source = scratch + u"/template/"_s;
    // The document carries the running program's own version, so the template keeps matching the
    // program as its version moves on.
    WriteBytes(source + u"site13.xml"_s,
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><site><qxversion>" +
                   ProgramFileVersion().toUtf8() +
                   "</qxversion><general><lcid>1033</lcid><title>Shop template</title></general>"
                   "<topics><topic uid=\"home\"><title>Home</title></topic></topics></site>");
    WriteBytes(source + u"Data/shop.txt"_s, "shop");
    // This file and the two after it are bait: the new site must contain Data/shop.txt but none of
    // these three.
    WriteBytes(source + u"template.ini"_s, "[Template]\r\nname=shop\r\n");
    WriteBytes(source + u".gitignore"_s, "*.tmp\n");
    WriteBytes(source + u".git/HEAD"_s, "ref: refs/heads/main\n");
    const QString archive = scratch + u"/shop.wga"_s;
    // EXPECT is used because the function returns a value; an ASSERT compiles just in functions
    // returning void.
    EXPECT_EQ(TQxSite::BackupSite(archive, u"shop"_s, source, QString(), {}, {}, QString()), "");
    return ReadBytes(archive);
}

// How the template's archive behaves. NotFound and ServerGone both leave it unserved in serve();
// for ServerGone the test also destroys the server after the gallery has shown.
enum class Download { Served, NotFound, ServerGone, Damaged };

// The main window with the site home, a site of one topic open, and the gallery base pointing
// at a server of the test.
class GalleryTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        // The probe address is global to the program, so the old values are kept here and put back
        // in TearDown.
        m_probeHost = InternetProbeHost();
        m_probePort = InternetProbePort();
        // Points the probe at a port on this machine, so the tests do not depend on a network
        // connection.
        SetInternetProbeHost(u"127.0.0.1"_s, closed.port());
        openTopics(u"<topic uid=\"a\"><title>Home</title></topic>"_s);
        emptySiteDir = filePath(u"empty"_s);
        // The site without topics is written where the one-topic site was. It is copied aside to
        // emptySiteDir, and the third openTopics call then puts the one-topic site back as the one
        // that tests open.
        openTopics(QString());
        QDir().mkpath(emptySiteDir);
        QFile::copy(siteFile(), emptySiteDir + u"/site13.xml"_s);
        openTopics(u"<topic uid=\"a\"><title>Home</title></topic>"_s);
        archive = TemplateArchive(filePath(u"build"_s));
        sitesDir = filePath(u"sites/"_s);
        // New sites are made in this scratch folder, apart from the site that is open during the
        // test.
        QDir().mkpath(sitesDir);
    }
    void TearDown() override
    {
        ClearModalAnswers();
        // A test that loops has already destroyed its last window, so form may be null here.
        if (form) {
            form->CloseSite(true);
            form.reset();
        }
        RegisterStepFrame(20, {});
        SetInternetProbeHost(m_probeHost, m_probePort);
        SiteTest::TearDown();
    }

    // Call this before openWindow. It replaces an earlier server, and a test that skips it has no
    // gallery configured at all.
    void serve(TestHttpMode mode = TestHttpMode::Answer, Download download = Download::Served)
    {
        server = std::make_unique<TestGalleryServer>(false, TestHttpOptions{.mode = mode});
        ASSERT_TRUE(server->isListening());
        // The maker's gallery page, with one link that leaves the maker's site.
        QByteArray page = TestGalleryServer::GalleryPage();
        page.replace("</body>", "<a id=\"away\" href=\"https://elsewhere.example/\">Away</a></body>");
        server->serve(u"/gallery/index-v13.html"_s, page, "text/html; charset=utf-8");
        if (download == Download::Served)
            server->serve(u"/gallery/shop/shop.wga"_s, archive);
        // Half of the bytes arrive as a complete download, so the transfer succeeds and the
        // failure shows up in the restore. A zip file has its directory at the end, and that part
        // is cut off.
        if (download == Download::Damaged)
            server->serve(u"/gallery/shop/shop.wga"_s, archive.left(archive.size() / 2));
        // The address includes the gallery folder: tests append "shop/html/index.html" straight to
        // it.
        base = server->base();
    }
    // The window, with the gallery at `base` (none when empty) and the site `siteDocument` open.
    void openWindow(const QString &siteDocument, bool newDefaultSite = false)
    {
        form = MakeSiteHomeWindow(frame);
        ASSERT_NE(frame, nullptr);
        // The gallery's address has to be in the data folder before the wizard loads it. Without a
        // server nothing is written, and the wizard shows its offline card.
        if (server)
            server->writeMakerSettings(form->WritableDataDir());
        // Counts beeps instead of sounding them, so a test can check that a refusal gives exactly
        // one.
        frame->FBeep = [this] { ++beeps; };
        gallery = frame->SiteGallery;
        ASSERT_NE(gallery, nullptr);
        // An empty account address keeps the machine's own account out of the result; the order
        // address of a new site then has to come from the setting that the test writes.
        gallery->FAccountEmail = [] { return QString(); };
        form->FNewSiteRootPath = sitesDir;
        form->FNewDefaultSite = newDefaultSite;
        form->resize(1280, 860);
        form->show();
        ASSERT_TRUE(form->OpenSite(siteDocument, false, false, false));
        form->GotoFrame(20, 0);
        QCoreApplication::processEvents();
    }
    // An empty default site has opened the wizard already, so the click is made just when another
    // page shows. A failed ASSERT ends this helper and not the test that called it.
    void startWizard()
    {
        if (frame->FramePageControl->currentWidget() != frame->tabChooseTemplate)
            frame->nklNewSite->click();
        ASSERT_EQ(frame->FramePageControl->currentWidget(), frame->tabChooseTemplate);
        ASSERT_NE(gallery->crwSitesTpl, nullptr);
    }
    // Keeps the event loop running, which the web views and the server need, and returns as soon
    // as the condition holds. The limit is a ceiling and costs time just when a test fails.
    bool waitFor(const std::function<bool()> &condition, int ms = 20000)
    {
        return QTest::qWaitFor(condition, ms);
    }
    // The script runs asynchronously, so the call returns before the click has any effect and the
    // caller must wait for the result. An id missing from the page raises no error here; it shows
    // up as a wait that times out. The id goes into the script unescaped and must be a plain word.
    void clickInGallery(const QString &id)
    {
        gallery->crwSitesTpl->page()->runJavaScript(u"document.getElementById('"_s + id +
                                                    u"').click()"_s);
    }
    void chooseShop()
    {
        // The element can be clicked just after the page has loaded. The start button becomes
        // enabled once the choice has reached the wizard, so that is the sign to go on.
        ASSERT_TRUE(waitFor([this] { return gallery->crwSitesTpl->isVisible(); }))
            << "the gallery shows once loaded";
        clickInGallery(u"tpl-shop"_s);
        ASSERT_TRUE(waitFor([this] { return gallery->nklStartMyWebSite->isEnabled(); }));
    }
    // Answers the next plain message box with OK and keeps its text.
    void answerMessage()
    {
        // Serves one box; a test that expects another has to queue again. A dialog of a different
        // kind makes the cast throw.
        QueueModalAnswer([this](QDialog &dialog) {
            auto &box = dynamic_cast<QMessageBox &>(dialog);
            messages.append(box.text());
            box.button(QMessageBox::Ok)->click();
        });
    }
    TQxSite *site() const { return QxMainServices().FCurrentSite; }
    // Gives -1 when no frame is active. In these tests 20 is the site home with the wizard, and 40
    // is where a newly made site opens.
    int activeFrame() const
    {
        return form->GetActiveFrame() ? form->GetActiveFrame()->FFrameID : -1;
    }
    // Matches by the start of the path, so a folder such as "/gallery/future/" counts whatever was
    // requested below it. It needs a running server.
    int requestsFor(const QByteArray &path) const
    {
        int count = 0;
        for (const QByteArray &requested : server->requestedPaths())
            count += requested.startsWith(path) ? 1 : 0;
        return count;
    }

    // Kept for the whole test, because the probe points at its port until TearDown.
    TestClosedPort closed;
    std::unique_ptr<TestGalleryServer> server;
    QString base;
    QByteArray archive;
    QString sitesDir;
    QString emptySiteDir;
    std::unique_ptr<TQxMainForm> form;
    TQxMainFrameSiteProps *frame = nullptr;
    TQxSiteGallery *gallery = nullptr;
    QStringList messages;
    int beeps = 0;

private:
    QString m_probeHost;
    quint16 m_probePort = 0;
};
} // namespace

TEST_F(GalleryTest, AChosenTemplateBecomesANewSiteInTheChosenLanguageAndCountry)
{
    serve();
    openWindow(siteFile());
    const QString openBefore = site()->FDirRoot;
    startWizard();
    EXPECT_FALSE(gallery->nklStartMyWebSite->isEnabled());
    EXPECT_TRUE(gallery->nklCancel->isVisible());
    chooseShop();

    // The choice fills the name and its folder; the page's navigation went into the preview.
    EXPECT_EQ(gallery->edtNewSiteDirname->text(), u"shop"_s);
    EXPECT_EQ(gallery->edtNewSiteRootPath->text(), sitesDir + u"shop/"_s);
    EXPECT_EQ(gallery->lblStartWebsiteTitle->text(), u"Preview of the SHOP template"_s);
    EXPECT_EQ(gallery->CardPanelHint->currentWidget(), gallery->cpnlTplInfo);
    ASSERT_TRUE(waitFor([this] {
        return gallery->crwTplPreview->isVisible() &&
               gallery->crwTplPreview->url().path() == u"/gallery/shop/html/index.html"_s;
    }));
    EXPECT_FALSE(gallery->crwSitesTpl->isVisible());
    EXPECT_TRUE(gallery->pnlViewport->isVisible());
    EXPECT_FALSE(gallery->nklStartBlankTheme->isVisible());

    // The full preview opens in the desktop's browser, in English here.
    {
        // The recorder lives in this block, so it takes the opened address of this one click and
        // nothing later.
        UrlRecorder desktop;
        QTest::mouseClick(gallery->NKLabel18, Qt::LeftButton);
        EXPECT_EQ(desktop.opened, QStringList{base + u"shop/html/index.html"_s});
    }

    // The device buttons narrow the preview to the device, centred; the computer fills it.
    gallery->sbtSmartphoneView->click();
    const QRect panel = gallery->pnlCrm->rect();
    // The smartphone preview must be 414 to 499 pixels wide. Its centre may differ from the
    // panel's by 2 pixels, which absorbs the halving of odd widths to whole numbers.
    EXPECT_LT(gallery->crwTplPreview->width(), 500);
    EXPECT_GE(gallery->crwTplPreview->width(), 414);
    EXPECT_NEAR(gallery->crwTplPreview->geometry().center().x(), panel.center().x(), 2);
    gallery->sbtComputerView->click();
    EXPECT_EQ(gallery->crwTplPreview->geometry(), panel);

    // Back to the list forgets the choice, then the template is chosen again.
    gallery->nklBackToSitesTplList->click();
    EXPECT_TRUE(gallery->crwSitesTpl->isVisible());
    EXPECT_FALSE(gallery->nklStartMyWebSite->isEnabled());
    EXPECT_EQ(gallery->edtNewSiteDirname->text(), QString());
    EXPECT_EQ(gallery->edtNewSiteRootPath->text(), QString());
    chooseShop();

    // French, Germany, and a stored order e-mail.
    QComboBox *locales = frame->NewSiteOptions->cbxNewSiteLocales;
    // The language is looked up by its stored identifier rather than its text. A failed lookup
    // gives -1, which the ASSERT catches before it could clear the selection.
    const int french = locales->findData(LanguageCodeToLCID(u"fr"_s));
    ASSERT_GE(french, 0);
    locales->setCurrentIndex(french);
    QComboBox *countries = frame->NewSiteOptions->cbxNewSiteCountry;
    // Entries of the country list end in "=" and the country code, so the ending finds Germany
    // whatever text comes before it.
    const int germany = countries->findText(u"=DE"_s, Qt::MatchEndsWith);
    ASSERT_GE(germany, 0);
    countries->setCurrentIndex(germany);
    // Has to be stored before the start click, since the new site picks the address up while it is
    // made.
    form->Settings().WriteString(u"DlgIServCap"_s, u"EMail"_s, u"orders@example.org"_s);

    // No wait follows, because the click returns after the download, the restore and the move to
    // frame 40 are done.
    gallery->nklStartMyWebSite->click();
    EXPECT_EQ(messages, QStringList());
    ASSERT_NE(site(), nullptr);
    const QString made = sitesDir + u"shop/"_s;
    // cleanPath drops a trailing slash, so two spellings of the same folder compare as equal.
    EXPECT_EQ(QDir::cleanPath(site()->FDirRoot), QDir::cleanPath(made));
    EXPECT_EQ(activeFrame(), 40);
    EXPECT_TRUE(QFileInfo(made + u"Data/shop.txt"_s).isFile());
    // The template's settings file and the maker's repository stay out of the user's site.
    EXPECT_FALSE(QFileInfo::exists(made + u"template.ini"_s));
    EXPECT_FALSE(QFileInfo::exists(made + u".git"_s));
    EXPECT_FALSE(QFileInfo::exists(made + u".gitignore"_s));
    EXPECT_EQ(site()->SiteISO639Code(), u"fr"_s);
    EXPECT_EQ(site()->SC_StoreCnt(), u"DE"_s);
    EXPECT_EQ(site()->OrganizationName(), u"shop"_s);
    EXPECT_EQ(site()->OrderFormEmail(), u"orders@example.org"_s);
    EXPECT_TRUE(site()->UseSEButton());
    EXPECT_FALSE(site()->Modified()) << "the new site is saved";
    // The downloaded archive went with the wizard; the site that was open is still there.
    EXPECT_TRUE(QFileInfo(openBefore + u"site13.xml"_s).isFile());
    // One request shows that the archive was fetched once, although the template was chosen twice.
    EXPECT_EQ(requestsFor("/gallery/shop/shop.wga"), 1);
}

TEST_F(GalleryTest, NavigationOutsideTheMakersSiteAndTooNewTemplatesAreRefused)
{
    serve();
    openWindow(siteFile());
    startWizard();
    ASSERT_TRUE(waitFor([this] { return gallery->crwSitesTpl->isVisible(); }));
    // Taken before the refusals, so that a folder made by mistake for the refused template would
    // show as a difference.
    const QStringList treeBefore = FileTree(sitesDir);

    answerMessage();
    clickInGallery(u"away"_s);
    // The scripted click gives no result to wait on; an empty answer queue is the sign that the
    // box has opened and been answered.
    ASSERT_TRUE(waitFor([] { return PendingModalAnswers() == 0; }));
    EXPECT_EQ(messages, QStringList{u"Action not available in theme template preview"_s});
    EXPECT_TRUE(gallery->crwSitesTpl->isVisible()) << "the gallery stays";

    messages.clear();
    clickInGallery(u"tpl-new"_s);
    // A template that is too new can still be chosen; the refusal comes with the start button.
    ASSERT_TRUE(waitFor([this] { return gallery->nklStartMyWebSite->isEnabled(); }));
    answerMessage();
    const TQxSite *before = site();
    gallery->nklStartMyWebSite->click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.at(0).contains(u"does not support this template"_s))
        << messages.at(0).toStdString();
    // The same pointer means that the open site was not closed and opened again.
    EXPECT_EQ(site(), before);
    EXPECT_EQ(activeFrame(), 20);
    // The version is checked before the download, so nothing below the template's folder was
    // requested.
    EXPECT_EQ(requestsFor("/gallery/future/"), 0);
    EXPECT_EQ(FileTree(sitesDir), treeBefore);
}

TEST_F(GalleryTest, NameAndFolderRefusalsBeepAndWarn)
{
    // No gallery is served, because the name checks are tested through the blank theme, which
    // needs none.
    openWindow(siteFile());
    startWizard();
    QDir().mkpath(sitesDir + u"taken"_s);
    const struct
    {
        QString typed;
        QString message;
    } cases[] = {
        {u"***"_s, u"Please enter a name for your web site"_s},
        {u"DefaultV2"_s,
         u"Names starting with \"defaultv\" are reserved, please choose a different name"_s},
        {u"Taken"_s,
         u"A directory already exists with this name. Please enter another website name."_s},
    };
    // Three stars count as no name at all. "DefaultV2" and "Taken" are refused although they
    // differ in case from the reserved start "defaultv" and the folder "taken", so both
    // comparisons ignore case.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        gallery->edtNewSiteDirname->clear();
        QTest::keyClicks(gallery->edtNewSiteDirname, c.typed);
        messages.clear();
        // The counter runs on through the rows, so each row compares with its own starting value.
        const int beepsBefore = beeps;
        answerMessage();
        gallery->nklStartBlankTheme->click();
        EXPECT_EQ(messages, QStringList{c.message});
        EXPECT_EQ(beeps, beepsBefore + 1);
        EXPECT_EQ(activeFrame(), 20);
    }
    // The display proposes the free folder, though the name stays refused.
    EXPECT_EQ(gallery->edtNewSiteRootPath->text(), sitesDir + u"taken-2/"_s);
}

TEST_F(GalleryTest, AnUnreachableGalleryShowsTheOfflineCardAndTheBlankThemeStillWorks)
{
    for (const TestHttpMode mode : {TestHttpMode::NeverAnswer, TestHttpMode::CloseImmediately}) {
        SCOPED_TRACE(mode == TestHttpMode::NeverAnswer ? "never answers" : "closes");
        serve(mode);
        openWindow(siteFile());
        // Shortens the wait to 2 seconds. It must be set after openWindow, which provides the
        // gallery object, and before startWizard, which begins to load.
        gallery->FGalleryTimeoutMs = 2000;
        startWizard();
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(waitFor([this] { return gallery->FOfflineCard->isVisible(); }, 8000));
        // Allows 4 seconds beyond the 2-second timeout for slow machines, yet fails if the
        // shortened timeout is not used.
        EXPECT_LT(clock.elapsed(), 6000);
        EXPECT_FALSE(gallery->crwSitesTpl->isVisible());
        EXPECT_FALSE(gallery->crwTplPreview->isVisible());
        EXPECT_TRUE(gallery->nklStartBlankTheme->isVisible());
        EXPECT_TRUE(gallery->nklCancel->isVisible());
        // Done in one round because both share sitesDir: a second "Blank site" would meet the
        // folder of the first and be refused.
        if (mode == TestHttpMode::CloseImmediately) {
            QTest::keyClicks(gallery->edtNewSiteDirname, u"Blank site"_s);
            gallery->nklStartBlankTheme->click();
            EXPECT_EQ(messages, QStringList());
            ASSERT_NE(site(), nullptr);
            // The folder name is derived from the typed name, "Blank site" becoming "blank-site",
            // while the site keeps the name as typed.
            EXPECT_EQ(QDir::cleanPath(site()->FDirRoot), QDir::cleanPath(sitesDir + u"blank-site"_s));
            EXPECT_EQ(site()->Name(), u"Blank site"_s);
            EXPECT_EQ(activeFrame(), 40);
        }
        // The next round needs a fresh window and server, so this repeats the part of TearDown
        // that removes them. The window goes before the server it talks to.
        form->CloseSite(true);
        form.reset();
        server.reset();
        RegisterStepFrame(20, {});
    }
}

// A download that fails, and an archive that does not restore, make nothing: the open site stays
// open and unchanged.
TEST_F(GalleryTest, AFailedDownloadOrRestoreLeavesTheOpenSiteAsItWas)
{
    const struct
    {
        Download download;
        const char *name;
        // Just the start is compared, as the text may go on with details of the error.
        QString message; // the start of the message shown
    } cases[] = {
        {Download::NotFound, "not found", u"Unable to download the template SHOP."_s},
        {Download::ServerGone, "server gone", u"Unable to download the template SHOP."_s},
        {Download::Damaged, "damaged archive", u"An Error occurred. Restore operation aborted."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        serve(TestHttpMode::Answer, c.download);
        openWindow(siteFile());
        const QString openDocument = site()->FSiteFileName;
        startWizard();
        // The choice needs the live gallery, so the server may go away just after this call.
        chooseShop();
        // The connection is refused once the gallery has shown.
        if (c.download == Download::ServerGone)
            server.reset();
        // Taken right before the start click, so a difference afterwards comes from the failed
        // attempt and not from opening the wizard.
        const QStringList siteBefore = FileTree(siteDir());
        answerMessage();
        gallery->nklStartMyWebSite->click();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages.at(0).startsWith(c.message)) << messages.at(0).toStdString();
        EXPECT_EQ(FileTree(siteDir()), siteBefore);
        ASSERT_NE(site(), nullptr);
        EXPECT_EQ(site()->FSiteFileName, openDocument);
        // No half-made folder may remain. This also keeps the name "shop" free for the next row,
        // which uses the same sitesDir.
        EXPECT_FALSE(QFileInfo::exists(sitesDir + u"shop"_s));
        EXPECT_EQ(activeFrame(), 20);
        // The chosen template's state comes back with its buttons.
        EXPECT_TRUE(gallery->nklStartMyWebSite->isEnabled());
        EXPECT_TRUE(gallery->nklStartMyWebSite->isVisible());
        EXPECT_TRUE(gallery->nklBackToSitesTplList->isVisible());
        EXPECT_FALSE(gallery->pgbDownloadTemplate->isVisible());
        messages.clear();
        form->CloseSite(true);
        form.reset();
        server.reset();
        RegisterStepFrame(20, {});
    }
}

TEST_F(GalleryTest, CtrlNStartsTheWizardAndCancelGoesBackToTheSiteHome)
{
    openWindow(siteFile());
    ASSERT_TRUE(frame->IsSiteInfosActivated());
    // Calls the shortcut handler directly, so the test does not depend on which window has the
    // keyboard focus.
    form->ApplicationEventsShortCut(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(frame->FramePageControl->currentWidget(), frame->tabChooseTemplate);
    EXPECT_NE(gallery->crwSitesTpl, nullptr) << "the browsers are made as the wizard starts";
    EXPECT_EQ(gallery->edtNewSiteDirname->text(), QString());

    // Cancel has to bring back the side panel along with the site home.
    gallery->nklCancel->click();
    EXPECT_TRUE(frame->IsSiteInfosActivated());
    EXPECT_TRUE(frame->IsSidePanelVisible());
    EXPECT_EQ(activeFrame(), 20);

    // A later activation with Tag 4 loads the gallery again (here: no gallery, the card at once).
    gallery->FOfflineCard->hide();
    form->GotoFrame(40, 0);
    // The second argument is the Tag: 0 opens the site home elsewhere in these tests, while 4 asks
    // for the wizard.
    form->GotoFrame(20, 4);
    EXPECT_EQ(frame->FramePageControl->currentWidget(), frame->tabChooseTemplate);
    EXPECT_TRUE(gallery->FOfflineCard->isVisible());
}

TEST_F(GalleryTest, TheFirstSiteReplacesTheDefaultSiteInPlace)
{
    // No gallery configured: the offline card shows at once, the blank theme makes the site.
    const QString defaultDir = sitesDir + u"defaultV13/"_s;
    QDir().mkpath(defaultDir);
    QFile::copy(emptySiteDir + u"/site13.xml"_s, defaultDir + u"site13.xml"_s);
    // Passing true marks the open site as the untouched default site, whose folder the first real
    // site takes over.
    openWindow(defaultDir + u"site13.xml"_s, true);
    // The empty default site lands on the wizard by itself.
    ASSERT_EQ(frame->FramePageControl->currentWidget(), frame->tabChooseTemplate);
    EXPECT_TRUE(gallery->FOfflineCard->isVisible());
    EXPECT_TRUE(gallery->nklCancel->isHidden());
    // The folder is fixed to that of the default site, so there is nothing to browse for, and
    // typing "First" leaves the shown folder as it is.
    EXPECT_FALSE(gallery->btnBrowseSiteFolder->isEnabled());
    QTest::keyClicks(gallery->edtNewSiteDirname, u"First"_s);
    EXPECT_EQ(gallery->edtNewSiteRootPath->text(), defaultDir);

    // No box is expected. The queued answer is a precaution: an unexpected box would be closed and
    // its text would fail the next check, instead of holding the test up. TearDown clears the
    // unused answer.
    answerMessage();
    gallery->nklStartBlankTheme->click();
    EXPECT_EQ(messages, QStringList());
    ASSERT_NE(site(), nullptr);
    EXPECT_EQ(QDir::cleanPath(site()->FDirRoot), QDir::cleanPath(defaultDir));
    // The typed name does not make a folder of its own; the site stays in defaultV13.
    EXPECT_FALSE(QFileInfo::exists(sitesDir + u"first"_s));
    EXPECT_FALSE(QxMainServices().IsSiteEmpty()) << "the blank theme brings its pages";
    // The mark is taken off once the default site has been turned into a real one.
    EXPECT_FALSE(form->FNewDefaultSite);
    EXPECT_EQ(activeFrame(), 40);
}

} // namespace fqxSiteGallery_test
