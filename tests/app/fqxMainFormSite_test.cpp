/*
 * Follows a site through the main window: opening, changing, saving, closing and converting older
 * documents, then page snapshots, PDF files and the choice of a first theme. The tests call the
 * window's own methods and compare the result with its caption, its buttons, the site lock and the
 * files on disk. Dialogs are answered from a queue filled before the call that raises them, in the
 * order they will appear. Several tests make a step fail on purpose, by a full disk, a lock held
 * elsewhere or a missing download, to check what state is left behind.
 */
#include "app/fqxMainForm.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsHttp.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/sNKZipUnzip.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/uqxOffscreenBrowser.h"
#include "app/uqxThemeChooser.h"
#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"
#include "model/uqxSiteLock.h"
#include "theme/uqxTheme.h"

#include "support/FileBytes.h"
#include "support/FileFaults.h"
#include "support/HttpServer.h"
#include "support/MessageAnswers.h"
#include "support/SiteFixture.h"
#include "support/TestPaths.h"
#include "support/ZanvoTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace fqxMainFormSite_test {

// The main window with a site of the test's folder.
class MainFormSiteTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        openTopics(QStringLiteral("<topic uid=\"a\"><title>Home</title></topic>"));
        // The fixture's own site is closed: the window opens the document itself.
    }
    void TearDown() override
    {
        // Answers that a failed test left in the queue must not reach the next test's dialogs.
        ClearModalAnswers();
        SiteTest::TearDown();
    }
    // Changes the open site the way an editor does.
    static void modify(TQxMainForm &form)
    {
        // Setting the name is enough to mark the site as modified; the tests look for "Changed" in
        // the caption and in the question at closing.
        form.FCurrentSite->SetName(QStringLiteral("Changed"));
        // Runs pending events, so the window has caught up with the change before a test looks at
        // its caption and buttons.
        QCoreApplication::processEvents();
    }
};

TEST_F(MainFormSiteTest, CaptionShowsTheSiteAndItsModifiedMarkOnceEachWay)
{
    TQxMainForm form;
    ASSERT_TRUE(form.OpenSite(siteFile(), false, false, false));
    const QString title = form.windowTitle();
    // The caption has the form "name [ path ] - program"; the path is absolute, hence the slash
    // checked after the bracket below.
    EXPECT_TRUE(title.endsWith(QStringLiteral(" ]") + QStringLiteral(" - Quorel Zanvo")))
        << title.toStdString();
    EXPECT_TRUE(title.contains(QStringLiteral("[ /")));
    EXPECT_FALSE(title.startsWith(u'*'));
    // isVisibleTo asks whether the button would show if the toolbar did, so the window itself need
    // not be on screen.
    EXPECT_FALSE(form.btnSave->isVisibleTo(form.pnlToolbar));
    EXPECT_TRUE(form.btnGit->isVisibleTo(form.pnlToolbar));

    modify(form);
    EXPECT_TRUE(form.windowTitle().startsWith(QStringLiteral("*")));
    EXPECT_FALSE(form.windowTitle().startsWith(QStringLiteral("**")));
    // A second change to a site already marked must not put another star before the first.
    modify(form);
    EXPECT_FALSE(form.windowTitle().startsWith(QStringLiteral("**")));
    EXPECT_TRUE(form.btnSave->isVisibleTo(form.pnlToolbar));
    EXPECT_TRUE(form.btnUndo->isVisibleTo(form.pnlToolbar));

    ASSERT_TRUE(form.SaveSite(false));
    EXPECT_FALSE(form.windowTitle().startsWith(u'*'));
    // The caption is composed anew here, and the site's new name is looked for after this call.
    form.UpdateCaption();
    EXPECT_TRUE(form.windowTitle().startsWith(QStringLiteral("Changed [ ")));
    EXPECT_FALSE(form.btnSave->isVisibleTo(form.pnlToolbar));

    // No question is queued, because the site has just been saved.
    ASSERT_TRUE(form.CloseSite(false));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Quorel Zanvo"));
    EXPECT_FALSE(form.btnGit->isVisibleTo(form.pnlToolbar));
}

TEST_F(MainFormSiteTest, ASaveStartedDuringASaveDoesNothing)
{
    TQxMainForm form;
    ASSERT_TRUE(form.OpenSite(siteFile(), false, false, false));
    modify(form);
    QList<bool> nested;
    int saves = 0;
    QObject::connect(&form, &TQxMainForm::SiteSaved, [&saves] { ++saves; });
    // The site reports its new state while it saves: a save asked for then must not run.
    QObject::connect(&form, &TQxMainForm::SiteModifiedChanged, [&form, &nested](bool modified) {
        // The signal also comes when the site becomes modified; only the change to unmodified,
        // which the save causes, asks for the nested save.
        if (!modified)
            nested << form.SaveSite(false);
    });
    EXPECT_TRUE(form.SaveSite(false));
    // Exactly one nested attempt was made and it was refused, while the outer save reported
    // success and sent SiteSaved once.
    EXPECT_EQ(nested, QList<bool>{false});
    EXPECT_EQ(saves, 1);
    // The refused inner call must not leave the window disabled after the outer save.
    EXPECT_TRUE(form.pnlToolbar->isEnabled());
    EXPECT_TRUE(form.PageControlMain->isEnabled());
}

TEST_F(MainFormSiteTest, CloseAsksAboutChangesAndCancelKeepsTheSite)
{
    TQxMainForm form;
    ASSERT_TRUE(form.OpenSite(siteFile(), false, false, false));
    modify(form);
    QStringList asked;
    AnswerMessageBox(QMessageBox::Cancel, &asked);
    // Opening closes the current site first, even if it is the same file, so the question about
    // unsaved changes comes up here. Cancel stops the whole opening.
    EXPECT_FALSE(form.OpenSite(siteFile(), false, false, false));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], QStringLiteral("Do you want to save changes made to Changed ?"));
    // Cancel has to keep both the site and its unsaved state, or the changes would be lost without
    // the user's consent.
    EXPECT_NE(form.FCurrentSite, nullptr);
    EXPECT_TRUE(form.FCurrentSite->Modified());

    // Undo gives the changes up without a question.
    EXPECT_TRUE(form.OpenSite(siteFile(), false, false, true));
    EXPECT_FALSE(form.FCurrentSite->Modified());
    // The document was read from disk again, so the unsaved name is gone.
    EXPECT_NE(form.FCurrentSite->Name(), QStringLiteral("Changed"));

    modify(form);
    // No lets the site close and gives up its changes.
    AnswerMessageBox(QMessageBox::No);
    EXPECT_TRUE(form.CloseSite(false));
    EXPECT_EQ(form.FCurrentSite, nullptr);
}

TEST_F(MainFormSiteTest, AFailedSaveAtCloseKeepsTheSiteOpenAndModified)
{
    TQxMainForm form;
    ASSERT_TRUE(form.OpenSite(siteFile(), false, false, false));
    modify(form);
    // A document too big for the disk.
    form.FCurrentSite->FXMLData->WriteString(QStringLiteral("site.general.payload"),
                                             QString(100000, u'x'));
    // The payload of 100000 characters cannot fit into files limited to 4096 bytes, so the save
    // has to fail. The limit ends with its scope, before the window is destroyed.
    ScopedFileSizeLimit full(4096);
    // Two dialogs follow each other: Yes to saving the changes, then OK on the error that the
    // failed save brings.
    AnswerMessageBox(QMessageBox::Yes);
    QString shown;
    QueueModalAnswer([&shown](QDialog &dialog) {
        auto &box = dynamic_cast<TQxDialogSME &>(dialog);
        shown = box.windowTitle();
        box.btnOK->click();
    });
    // Yes was answered but nothing could be written, so closing is called off instead of dropping
    // the user's work.
    EXPECT_FALSE(form.CloseSite(false));
    EXPECT_EQ(shown, QStringLiteral("Error"));
    ASSERT_NE(form.FCurrentSite, nullptr);
    EXPECT_TRUE(form.FCurrentSite->Modified());
    EXPECT_TRUE(form.windowTitle().startsWith(u'*'));
}

TEST_F(MainFormSiteTest, AMissingFileLeavesTheOpenSiteAlone)
{
    TQxMainForm form;
    ASSERT_TRUE(form.OpenSite(siteFile(), false, false, false));
    // Kept to check that the very same object stays open, not a second one read from the same
    // file.
    TQxSite *open = form.FCurrentSite;
    EXPECT_FALSE(form.OpenSite(filePath(QStringLiteral("none/site13.xml")), false, false, false));
    EXPECT_EQ(form.FCurrentSite, open);
    // The site to open at the next start must not be replaced by a path that could not be opened.
    EXPECT_EQ(form.Settings().ReadString(QStringLiteral("General"),
                                         QStringLiteral("LastSiteOpened"), QString()),
              siteFile());
    // The failed attempt must not give up the lock of the site that is still open; closing the
    // site does release it, as the last check shows.
    EXPECT_TRUE(TQxSiteLock::HoldsSiteLock(siteFile()));
    ASSERT_TRUE(form.CloseSite(false));
    EXPECT_FALSE(TQxSiteLock::IsSiteLocked(siteFile()));
}

TEST_F(MainFormSiteTest, ASiteOpenInAnotherInstanceIsRefused)
{
    QProcess other;
    other.start(TestSiteChild(), {QStringLiteral("lock"), siteFile()});
    // The child prints a line when it holds the lock. Opening the site earlier could succeed and
    // miss the case under test.
    while (!other.canReadLine())
        ASSERT_TRUE(other.waitForReadyRead(10000)) << "the other instance did not take the lock";
    TQxMainForm form;
    QString shown;
    QueueModalAnswer([&shown](QDialog &dialog) {
        auto &box = dynamic_cast<TQxDialogSME &>(dialog);
        shown = box.htmlLabel->Text();
        box.btnOK->click();
    });
    EXPECT_FALSE(form.OpenSite(siteFile(), false, false, false));
    EXPECT_TRUE(shown.contains(QStringLiteral("already opened in another Zanvo window")));
    EXPECT_EQ(form.FCurrentSite, nullptr);
    other.kill();
    // After the child has ended the same call succeeds, so neither its lock nor the earlier
    // refusal blocks the site for good.
    other.waitForFinished(10000);
    EXPECT_TRUE(form.OpenSite(siteFile(), false, false, false));
}

TEST_F(MainFormSiteTest, PublicationStatus)
{
    TQxMainForm form;
    // The first argument selects the state: 1 is running, 2 success, 3 error and 0 hides the
    // panel. The text is the tool tip of the error state, which falls back to a standard sentence
    // when it is empty.
    form.ShowPubStatus(1, QString());
    EXPECT_TRUE(form.pnlPubstatus->isVisibleTo(form.pnlToolbar));
    EXPECT_EQ(form.imgPubstatusRunning->toolTip(),
              QStringLiteral("Publication in progress but you can continue to use Zanvo"));
    form.ShowPubStatus(2, QString());
    // Each state has its own picture, so the one of the state before must go.
    EXPECT_FALSE(form.imgPubstatusRunning->isVisibleTo(form.pnlPubstatus));
    EXPECT_TRUE(form.imgPubstatusSuccess->isVisibleTo(form.pnlPubstatus));
    EXPECT_EQ(form.imgPubstatusSuccess->toolTip(),
              QStringLiteral("Congratulations! Your site has been successfully published"));
    form.ShowPubStatus(0, QString());
    EXPECT_FALSE(form.pnlPubstatus->isVisibleTo(form.pnlToolbar));
    // Hiding the panel also resets its pictures, so an old success does not come back with the
    // next state.
    EXPECT_FALSE(form.imgPubstatusSuccess->isVisibleTo(form.pnlPubstatus));
    form.ShowPubStatus(3, QStringLiteral("Host refused the login"));
    EXPECT_EQ(form.imgPubstatusError->toolTip(), QStringLiteral("Host refused the login"));
    form.ShowPubStatus(3, QString());
    EXPECT_EQ(form.imgPubstatusError->toolTip(), QStringLiteral("Publishing aborted on errors"));
}

// Old sites are opened from a sites folder of the test's own.
class MainFormOldSiteTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        sitesDir = filePath(QStringLiteral("sites"));
        QDir().mkpath(sitesDir);
        // Created once the base has set up the test's home, since the window's settings are
        // written right after.
        form = std::make_unique<TQxMainForm>();
        // New and converted sites are placed below this folder, which lets the tests name their
        // exact paths.
        form->Settings().WriteString(QStringLiteral("General"), QStringLiteral("SitesDir"),
                                     sitesDir);
    }
    void TearDown() override
    {
        form.reset();
        ClearModalAnswers();
    }
    // An older site's folder with its document (bytes as given) and some data.
    QString oldSite(const QString &folder, const QString &fileName, const QByteArray &document)
    {
        const QString dir = filePath(folder);
        // mkpath creates the parent folders as well, so the site's own folder exists before its
        // document is written.
        QDir().mkpath(dir + QStringLiteral("/Data/topic1"));
        QDir().mkpath(dir + QStringLiteral("/Design/_media"));
        WriteBytes(dir + u'/' + fileName, document);
        WriteBytes(dir + QStringLiteral("/Design/_media/photo.jpg"), "jpeg");
        QDir().mkpath(dir + QStringLiteral("/Design/_iserv/blog/data"));
        // A file outside the document, by which a test can see that a site's data was brought over
        // too.
        WriteBytes(dir + QStringLiteral("/Design/_iserv/blog/data/posts.txt"), "posts");
        return dir + u'/' + fileName;
    }

    // Starts empty, so whatever appears in it was put there by the window.
    QString sitesDir;
    // Held by pointer because it can be built only after the home and the sites folder exist.
    std::unique_ptr<TQxMainForm> form;
};

TEST_F(MainFormOldSiteTest, AVersion12SiteTakesTheFolderOfTheNewDefaultSite)
{
    // There is no recent site in the test's home, so the start creates a default site. As long as
    // it counts as new, an imported site may take its folder.
    form->OpenStartSite();
    ASSERT_TRUE(form->FNewDefaultSite);
    const QString defaultSite = sitesDir + QStringLiteral("/defaultV13/site13.xml");
    ASSERT_NE(form->FCurrentSite, nullptr);
    EXPECT_EQ(form->FCurrentSite->FSiteFileName, defaultSite);

    const QString old = oldSite(
        QStringLiteral("old12"), QStringLiteral("site12.xml"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><site><general><qxversion>12.0.4.1</qxversion>"
        "<title>Old one</title>"
        "<lastpublicationdate><year>2020</year></lastpublicationdate></general></site>");
    // Takes precedence over the document's own title "Old one", and is emptied after use so that
    // it does not name the next site as well.
    form->FNewSiteName = QStringLiteral("Imported");
    ASSERT_TRUE(form->OpenSite(old, false, false, false));
    ASSERT_NE(form->FCurrentSite, nullptr);
    // The path is still that of the default site, but the content is now the imported one.
    EXPECT_EQ(form->FCurrentSite->FSiteFileName, defaultSite);
    EXPECT_EQ(form->FCurrentSite->Name(), QStringLiteral("Imported"));
    EXPECT_TRUE(form->FNewSiteName.isEmpty());
    // The old site's date of 2020 must not carry over, as the site in its new folder has not been
    // published from there.
    EXPECT_EQ(
        form->FCurrentSite->FXMLData->FindTag(QStringLiteral("site.general.lastpublicationdate")),
        nullptr);
    EXPECT_EQ(ReadBytes(sitesDir + QStringLiteral("/defaultV13/Design/_iserv/blog/data/posts.txt")),
              "posts");
    // The old document was converted to site13.xml; a copy of it under its old name would leave
    // two documents in one folder.
    EXPECT_FALSE(QFileInfo::exists(sitesDir + QStringLiteral("/defaultV13/site12.xml")));
    // The old site stays as it was.
    EXPECT_TRUE(QFileInfo::exists(old));
}

TEST_F(MainFormOldSiteTest, AVersion3SiteIsCopiedIntoAFolderTheUserNamesAndConvertedToUnicode)
{
    // A Russian site of version 3: its texts in code page 1251.
    QByteArray document = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><site><general>"
                          "<lcid>1049</lcid><author>";
    // The header declares ISO-8859-1, in which the first byte, cf, would be an accented Latin
    // letter. In code page 1251 it is the first letter of the Russian word, so the conversion has
    // to follow the site's language and not the header.
    document += QByteArray::fromHex("cff0e8e2e5f2"); // "Привет" in cp1251
    document += "</author></general></site>";
    const QString old = oldSite(QStringLiteral("old3"), QStringLiteral("site.xml"), document);
    QueueModalAnswer([](QDialog &dialog) {
        // The question for the folder name is found by its input field, and Return confirms it.
        auto *edit = dialog.findChild<QLineEdit *>();
        ASSERT_NE(edit, nullptr);
        edit->setText(QStringLiteral("russian"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    ASSERT_TRUE(form->OpenSite(old, false, false, false));
    // The name typed by the user becomes both the folder below the sites folder and the name of
    // the site.
    const QString converted = sitesDir + QStringLiteral("/russian/site13.xml");
    ASSERT_NE(form->FCurrentSite, nullptr);
    EXPECT_EQ(form->FCurrentSite->FSiteFileName, converted);
    EXPECT_EQ(form->FCurrentSite->Name(), QStringLiteral("russian"));
    const QByteArray bytes = ReadBytes(converted);
    // The text is now UTF-8, so the old encoding must also be gone from the header, or the next
    // reader would decode it wrongly.
    EXPECT_TRUE(bytes.contains(QStringLiteral("Привет").toUtf8())) << bytes.constData();
    EXPECT_FALSE(bytes.contains("ISO-8859-1"));
}

TEST_F(MainFormOldSiteTest, CancellingTheFolderQuestionOpensNothing)
{
    const QString old = oldSite(QStringLiteral("old8"), QStringLiteral("site8.xml"),
                                "<?xml version=\"1.0\"?><site><general/></site>");
    QueueModalAnswer(2);
    EXPECT_FALSE(form->OpenSite(old, false, false, false));
    EXPECT_EQ(form->FCurrentSite, nullptr);
    // The answer has to come before anything is copied: not even an empty folder may be left
    // behind.
    EXPECT_EQ(QDir(sitesDir).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

TEST_F(MainFormSiteTest, SnapshotOfAPageWritesItsThumbnails)
{
    TQxMainForm form;
    // Taking a snapshot needs an open site, even for a page that does not belong to one.
    EXPECT_FALSE(
        form.GetUrlSnapshot(QStringLiteral("about:blank"), filePath("a.jpg"), QString(), false, 0))
        << "no site open";
    ASSERT_TRUE(form.OpenSite(siteFile(), false, false, false));
    const QString page = filePath(QStringLiteral("page.html"));
    // A page filled with pure green makes it easy to tell a real picture from a blank one.
    WriteBytes(page, "<html><body style=\"margin:0;background:#00ff00\">x</body></html>");
    const QString large = filePath(QStringLiteral("thumb.large.jpg"));
    const QString small = filePath(QStringLiteral("thumb.jpg"));
    ASSERT_TRUE(form.GetUrlSnapshot(page, large, small, false, 0));
    const QImage largePicture(large);
    const QImage smallPicture(small);
    // Both pictures have the proportions 4 to 3, and the small one is half the large one in each
    // direction.
    EXPECT_EQ(largePicture.size(), QSize(512, 384));
    EXPECT_EQ(smallPicture.size(), QSize(256, 192));
    // The point lies away from the letter in the top left corner. JPEG changes colours slightly,
    // so the green is compared with a limit instead of the full 255.
    EXPECT_GT(qGreen(largePicture.pixel(100, 300)), 200);
}

// An empty address asks for the site's home page, which has to be generated first. Both failures
// below must undo that generation completely.
TEST_F(MainFormSiteTest, HomePageSnapshotThatFails_LeavesNoPageAndTheSiteInDesignMode)
{
    TQxMainForm form;
    ASSERT_TRUE(form.OpenSite(siteFile(), false, false, false));
    TQxSite &site = *form.FCurrentSite;
    // Reads the folder anew at each call, so the lists before and after can be compared.
    const auto designPages = [&site] {
        return QDir(site.FDirOutputDesign).entryList({QStringLiteral("*.htm*")}, QDir::Files);
    };
    const QStringList before = designPages();
    // The generated page is gone, the site is back in design mode with its design folder as
    // output, and no generator is still attached to it. Anything left over would affect the next
    // generation.
    const auto expectCleanedUp = [&] {
        EXPECT_EQ(designPages(), before);
        EXPECT_EQ(site.FGP_mode, QStringLiteral("design"));
        EXPECT_EQ(TQxGenerator::Current(site), nullptr);
        EXPECT_EQ(site.FDirOutput, site.FDirOutputDesign);
    };
    // The picture is taken, but no file of that kind can be written.
    EXPECT_FALSE(form.GetUrlSnapshot(QString(), filePath(QStringLiteral("thumb.unknown")),
                                     QString(), false, 0));
    expectCleanedUp();
    // No picture is taken.
    form.chrmosr()->CloseBrowser();
    // The extension is a valid one this time, so the failure can come only from the closed
    // browser.
    const QString large = filePath(QStringLiteral("thumb.large.jpg"));
    EXPECT_FALSE(form.GetUrlSnapshot(QString(), large, QString(), false, 0));
    EXPECT_FALSE(QFileInfo::exists(large));
    expectCleanedUp();
}

TEST_F(MainFormSiteTest, AFinishedPdfOffersToOpenIt)
{
    TQxMainForm form;
    const QString page = filePath(QStringLiteral("page.html"));
    WriteBytes(page, "<html><body>A topic</body></html>");
    // The angle brackets in the name must be escaped in the HTML message, or the label would take
    // them for a tag.
    const QString pdf = filePath(QStringLiteral("topic <1>.pdf"));
    QString text;
    QueueModalAnswer([&text](QDialog &dialog) {
        auto &box = dynamic_cast<TQxDialogSME &>(dialog);
        text = box.htmlLabel->Text();
        // The second button is the one that offers to open the file; Cancel is clicked, so the
        // test starts no viewer.
        EXPECT_TRUE(box.btnOK2->isVisibleTo(&box));
        box.btnCancel->click();
    });
    form.PrintToPDF(pdf, page);
    // Printing goes on after the call returns. The queue becomes empty when the final message has
    // been answered, and the file is complete by then.
    ASSERT_TRUE(QTest::qWaitFor([] { return PendingModalAnswers() == 0; }, 60000));
    EXPECT_TRUE(ReadBytes(pdf).startsWith("%PDF"));
    EXPECT_TRUE(text.contains(QStringLiteral("<b>topic &lt;1&gt;.pdf</b>"))) << text.toStdString();
    EXPECT_TRUE(
        text.contains(QStringLiteral("Click \"OK\" to open the file, otherwise \"Cancel\"")));
    // A failed print shows nothing.
    form.WMPdfPrintFinished(false);
    EXPECT_EQ(PendingModalAnswers(), 0);
}

// A new site's first theme: the gallery's choice, downloaded over TLS, or else the default theme.
TEST_F(MainFormSiteTest, FirstThemeComesFromTheChooserOrElseTheDefaultArchive)
{
    // The test server has its own certificate, so the download code must be told which authority
    // to accept.
    const QString caFile = TestHttpServer::caFile();
    ASSERT_FALSE(caFile.isEmpty()) << TestHttpServer::certificateError().toStdString();
    SetHTTPCAFile(caFile);
    // Both settings apply to the whole process, so they are reset on each way out, including a
    // failed ASSERT. Declared before the server and the window, the guard runs after both are
    // destroyed.
    const auto untrust = qScopeGuard([] {
        SetHTTPCAFile(QString());
        SetThemeChooser(nullptr);
    });
    const QString source = filePath(QStringLiteral("shop-theme/"));
    // The colour navy marks this theme: finding it in the site later proves that the downloaded
    // archive was used.
    WriteBytes(source + QStringLiteral("css.ini"), "[body]\r\ncolor=navy\r\n");
    WriteBytes(source + QStringLiteral("html.ini"), "[Layout]\r\nsite=page\r\n");
    const QString archive = filePath(QStringLiteral("shop.thm"));
    // ZipFolder returns an error text, so an empty string means success.
    ASSERT_EQ(ZipFolder(archive, source, QStringLiteral("*.*"), QString(), {}, {}, QString(),
                        QString()),
              QString());
    const QByteArray shop = ReadBytes(archive);
    TestHttpServer server(
        [shop](const TestHttpRequest &request) {
            // One path is served and any other gets a 404, which is how the theme named gone fails
            // to download.
            if (request.path == "/gallery/shop/shop.thm")
                return TestHttpResponse::text(shop, "application/octet-stream");
            return TestHttpResponse::text("", "text/plain", 404);
        },
        {.tls = TestTls::On});
    ASSERT_TRUE(server.isListening());

    TQxMainForm form;
    // The gallery's folder as the maker's settings name it; themes come over https only.
    WriteBytes(ProgramServices().WritableDataDir() + QStringLiteral("quorel13.ini"),
               "[General]\r\nSitesTemplates=" + server.url(QStringLiteral("/gallery/")).toUtf8() +
                   "\r\n");
    ASSERT_TRUE(form.OpenSite(siteFile(), false, false, false));
    TQxTheme &theme = *form.FCurrentSite->FNewTheme;
    const QString saved = theme.FThemeDirData;
    // Compares the working copy with the saved theme byte by byte. Since each case first
    // overwrites the working copy with a red body, they are equal only if the theme was really
    // taken over.
    const auto isDefaultTheme = [&] {
        return QFileInfo::exists(saved + QStringLiteral("css.ini")) &&
               ReadBytes(theme.FThemeWkDir + QStringLiteral("css.ini")) ==
                   ReadBytes(saved + QStringLiteral("css.ini"));
    };

    {
        // No chooser installed: nobody is asked.
        ASSERT_TRUE(form.GetDefaultSiteTheme(true));
        EXPECT_TRUE(isDefaultTheme());
    }
    // One answer of the chooser and what should come of it.
    struct Case
    {
        const char *what;
        TQxThemeChoice answer;
        // Tells whether the gallery's theme ends up in the site; otherwise the default theme is
        // expected.
        bool shopTheme;
        // Counts requests, not successes: the theme that cannot be downloaded also makes one.
        int downloads;
        bool versionMessage = false;
    };
    // The name in tpl() gives the path, so shop leads to /gallery/shop/shop.thm. A minver of 99.0
    // and a name that contains a path are both turned down before any request is sent, the first
    // with a message to the user. Whatever goes wrong, the site still gets the default theme.
    const QList<Case> cases = {
        {"the blank theme", {true, true, QString()}, false, 0},
        {"a theme of the gallery", {true, false, QStringLiteral("tpl(shop)minver(13.0)")}, true, 1},
        {"a theme that cannot be downloaded",
         {true, false, QStringLiteral("tpl(gone)minver(13.0)")},
         false,
         1},
        {"a theme for a later version", {true, false, QStringLiteral("tpl(shop)minver(99.0)")},
         false,
         0,
         true},
        {"a name that is no theme's", {true, false, QStringLiteral("tpl(../shop)minver(13.0)")},
         false,
         0},
        {"no choice", {}, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from another theme in the working copy.
        WriteBytes(theme.FThemeWkDir + QStringLiteral("css.ini"), "[body]\r\ncolor=red\r\n");
        QList<bool> required;
        // The answer is copied into the function, while the calls are noted in this round's list;
        // the next round installs a new chooser.
        SetThemeChooser([&required, answer = c.answer](QWidget *owner, bool choiceRequired) {
            EXPECT_NE(owner, nullptr);
            required << choiceRequired;
            return answer;
        });
        QStringList messages;
        // Queued just for the case that shows a message, so the check for an empty queue below
        // also proves that the message came.
        if (c.versionMessage)
            AnswerMessageBox(QMessageBox::Ok, &messages);
        // The server keeps the requests of all cases, so each case counts from here.
        const qsizetype before = server.requests().size();
        ASSERT_TRUE(form.GetDefaultSiteTheme(true));
        // The chooser was opened exactly once and was told that a choice is required, as passed in
        // the call above.
        EXPECT_EQ(required, QList<bool>{true});
        EXPECT_EQ(PendingModalAnswers(), 0);
        if (c.versionMessage) {
            ASSERT_EQ(messages.size(), 1);
            EXPECT_TRUE(messages[0].contains(QStringLiteral("does not support this template")));
        }
        EXPECT_EQ(server.requests().size() - before, c.downloads);
        if (c.shopTheme) {
            // Navy comes from the archive; red would mean that the working copy was left as it
            // was.
            EXPECT_EQ(theme.GetStyle(QStringLiteral("body"), QStringLiteral("color"), QString()),
                      QStringLiteral("navy"));
            EXPECT_EQ(server.requests().constLast().path, "/gallery/shop/shop.thm");
        } else {
            // The default archive's theme, unzipped into the site and taken into the working copy.
            EXPECT_TRUE(isDefaultTheme());
            EXPECT_TRUE(QFileInfo::exists(saved + QStringLiteral("html.ini")));
        }
    }
    // Not asked: the chooser stays shut.
    bool asked = false;
    // Would answer with the blank theme, but its real purpose is to note that it was called.
    SetThemeChooser([&asked](QWidget *, bool) {
        asked = true;
        return TQxThemeChoice{true, true, QString()};
    });
    // Even without asking, the call has to succeed in giving the site a theme.
    EXPECT_TRUE(form.GetDefaultSiteTheme(false));
    EXPECT_FALSE(asked);
}

} // namespace fqxMainFormSite_test
