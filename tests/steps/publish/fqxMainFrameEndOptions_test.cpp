/*
 * Drives the publish step inside a real main window and checks its options: the scheduled hour,
 * the after-publication choices, the backup, the export to a local folder, the sitemap submission
 * and the folder pickers. A test calls start(), which opens a one-topic site, registers the step
 * as frame 50 and shows it; the test then clicks widgets and reads back settings, files and
 * messages. Dialogs are modal, so their answers are queued before the click that opens them. The
 * wizard hook, the publishing flag and the step registration outlive a test, which is why
 * TearDown() resets them.
 */
#include "steps/publish/fqxMainFrameEnd.h"

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/fqxMainForm.h"
#include "locale/uqxTranslate.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"

#include "support/BrowserFlow.h"
#include "support/FakeTransferRunner.h"
#include "support/FileBytes.h"
#include "support/HttpServer.h"
#include "support/MessageAnswers.h"
#include "support/SiteFixture.h"
#include "support/TransferHosts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <memory>
#include <mutex>

namespace fqxMainFrameEndOptions_test {

using namespace Qt::StringLiterals;

namespace {

// A site of one topic. The preview test relies on its title: the exported index.html must open in
// the browser as "Home".
const QString kPlainSite =
    u"<topic uid=\"home\"><general><name>Home</name><title>Home</title></general></topic>"_s;

// Owns the main form. The frame pointer is borrowed from that form, is filled by start() and must
// not be used once the form is reset.
class PublishOptionsTest : public SiteTest
{
protected:
    // Queued answers are dropped first, so that closing the site cannot use one up, and the
    // publishing flag is cleared before CloseSite(), since a run cut short may have left it set.
    // The form goes before the base class takes down the rest.
    void TearDown() override
    {
        ClearModalAnswers();
        TQxMainFrameEnd::HostWizardOpener = {};
        QxMainServices().FPublishing = false;
        // A test can end before start() has built a form, as APublicationWhoseBackupFailsSaysSo
        // does when it skips for want of a server.
        if (form) {
            form->CloseSite(true);
            form.reset();
        }
        // The empty factory replaces the one registered by start().
        RegisterStepFrame(50, {});
        SiteTest::TearDown();
    }
    // The argument is the whole content of quorel13.ini. It is written after the form exists,
    // because the form tells the folder, and before the steps are created and the site is opened.
    // A failed ASSERT in here returns from start() only, not from the test that called it.
    void start(const QByteArray &maker = "[General]\r\n")
    {
        openTopics(kPlainSite);
        // The factory has to be known before CreateSteps(), so that frame 50 is a TQxMainFrameEnd
        // when it is looked up below.
        RegisterStepFrame(
            50, [](QWidget *owner) -> TQxCustomMainForm * { return new TQxMainFrameEnd(owner); });
        form = std::make_unique<TQxMainForm>();
        WriteBytes(form->WritableDataDir() + u"quorel13.ini"_s, maker);
        form->CreateSteps();
        // The cast gives null when there is no frame 50 as well as when it is of another class, so
        // one check covers both.
        frame = qobject_cast<TQxMainFrameEnd *>(form->FramePtrFromFrameID(50));
        ASSERT_NE(frame, nullptr);
        form->resize(1280, 800);
        form->show();
        ASSERT_TRUE(form->OpenSite(siteFile(), false, false, false));
        // These values go to the site that OpenSite() made current, and they are set before go(2)
        // so that the step finds them when it is shown.
        QxSettings::Set(site(), TQxSite::kRowRemoteSite, u"www.example.org"_s);
        QxSettings::Set(site(), TQxSite::kRowLastPublicationDate, Now());
        go(2);
    }
    // Shows the step on the page with this tag. Clearing FSkipOnActivate lets the activation
    // reload the controls from the site, which the tests use to see stored values come back;
    // pending events are handled before the caller reads a widget.
    void go(int tag)
    {
        frame->FSkipOnActivate = false;
        form->GotoFrame(50, tag);
        QCoreApplication::processEvents();
    }
    // Looked up on each call, as OpenSite() decides which site is current. The pointer is
    // dereferenced unchecked, so a site must be open.
    TQxSite &site() const { return *QxMainServices().FCurrentSite; }
    // One minute of the main window's timer, when it runs.
    void tick()
    {
        // A stopped timer does nothing here, just like the real one, so a tick after a run also
        // shows whether the schedule was disarmed.
        if (form->btnPublishTimer->isActive())
            form->btnPublishTimerTimer();
    }
    // Answers the next message of the program's own box and keeps its text.
    std::shared_ptr<QString> answerSME(bool yes = false)
    {
        // The caller gets the pointer now and the lambda fills it later, when the box opens. If no
        // box comes the text stays empty, and a check for words in it fails.
        auto text = std::make_shared<QString>();
        QueueModalAnswer([text, yes](QDialog &dialog) {
            // A reference cast throws std::bad_cast for any other dialog, so the answer cannot be
            // spent on the wrong box.
            auto &box = dynamic_cast<TQxDialogSME &>(dialog);
            *text = box.htmlLabel->Text();
            (yes ? box.btnYes : box.btnOK)->click();
        });
        return text;
    }

    std::unique_ptr<TQxMainForm> form;
    TQxMainFrameEnd *frame = nullptr;
};

} // namespace

// Time is moved by hand: the form's clock returns the local variable now, and tick() stands for
// the timer, so two evenings pass at once.
TEST_F(PublishOptionsTest, ScheduledPublicationStartsOnceAtTheFirstTickOfItsHour)
{
    start();
    frame->cbxPublishHour->setCurrentIndex(5);
    // The index in the list is the hour itself. The default given to each read differs from the
    // expected value, 23 where 5 is expected and 0 where 23 is expected, so a setting that was not
    // written cannot pass.
    EXPECT_EQ(ProgramServices().Settings().ReadInteger(u"General"_s, u"BackupHour"_s, 23), 5);
    frame->cbxPublishHour->setCurrentIndex(23);
    EXPECT_EQ(ProgramServices().Settings().ReadInteger(u"General"_s, u"BackupHour"_s, 0), 23);

    // Without a server address the run stops at its check and offers the host settings: the
    // wizard opening tells that a publication started.
    QList<QObject *> asked;
    TQxMainFrameEnd::HostWizardOpener = [&asked](QObject *sender) {
        // The sender is kept because it tells a scheduled run from a clicked one: the run below
        // names the host settings link, not a publish button.
        asked.append(sender);
        return false;
    };
    QDateTime now(QDate(2026, 12, 13), QTime(22, 59));
    // The lambda holds now by reference, so each later assignment to it moves the form's clock.
    form->FClock = [&now] { return now; };

    EXPECT_FALSE(frame->cbxPublishHour->isEnabled());
    // Ticking the box starts the timer, opens the hour list and locks the three buttons that would
    // start a run by hand.
    frame->chkAutoPublish->click();
    EXPECT_TRUE(form->btnPublishTimer->isActive());
    EXPECT_TRUE(frame->cbxPublishHour->isEnabled());
    for (QPushButton *b : {frame->btnDirectPublish, frame->sbtPublishAll, frame->sbtEraseWebsite})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();

    int due = 0;
    // Counted apart from the wizard calls: the signal tells that the hour was recognised, the
    // wizard that the run got as far as its host check.
    QObject::connect(form.get(), &TQxMainForm::ScheduledPublicationDue, [&due] { ++due; });
    tick();
    EXPECT_TRUE(asked.isEmpty()) << "22:59 is not the hour";
    // Leaves the publish page, so that finding tabPublish in front afterwards proves that the run
    // itself brought it back.
    frame->OnSubMenuClick(frame->lylLocalCopy);
    // Twenty seconds late on purpose: ticks come a minute apart and need not fall on the full
    // hour.
    now = QDateTime(QDate(2026, 12, 13), QTime(23, 0, 20));
    tick();
    // The run went through the checks of a publication without sender, after showing the
    // publish page and unticking the box.
    EXPECT_EQ(due, 1);
    EXPECT_EQ(asked, QList<QObject *>{frame->lylHostConfiguration});
    EXPECT_EQ(frame->tabPublishMain->currentWidget(), frame->tabPublish);
    EXPECT_FALSE(frame->chkAutoPublish->isChecked());
    EXPECT_FALSE(form->btnPublishTimer->isActive());
    for (QPushButton *b : {frame->btnDirectPublish, frame->sbtPublishAll, frame->sbtEraseWebsite})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    // It is now 23:01:20, still the chosen hour. Only the timer stopped by the first run keeps a
    // second one from starting.
    now = now.addSecs(60);
    tick();
    EXPECT_EQ(asked.size(), 1) << "one publication per arming";

    // Armed within the hour: the next tick, at most a minute later, publishes.
    now = QDateTime(QDate(2026, 12, 14), QTime(23, 30));
    // Armed at 23:30 and ticked at 23:31, the list of wizard calls grows from one to two: a late
    // arming is not put off until the next day.
    frame->chkAutoPublish->click();
    now = now.addSecs(60);
    tick();
    EXPECT_EQ(asked.size(), 2);
}

// The controls write to the site at once, so each setting is read straight after its click,
// without saving or leaving the step.
TEST_F(PublishOptionsTest, OptionControlsStoreTheirValues)
{
    start();
    site().SetModified(false);
    frame->chkBackupAfterPublish->click();
    EXPECT_TRUE(QxSettings::Get(site(), TQxSite::kRowHostBackupAfterPublish));
    EXPECT_TRUE(frame->cbxBackupFilename->isEnabled());
    // Cleared again, so that the Modified() seen below comes from the second click alone and not
    // from the first.
    site().SetModified(false);
    frame->chkBackupAfterPublish->click();
    EXPECT_FALSE(QxSettings::Get(site(), TQxSite::kRowHostBackupAfterPublish));
    EXPECT_TRUE(site().Modified());
    // The archive name, the two ways of writing it and the folder link have no use without a
    // backup, so they follow its box.
    for (QWidget *w :
         std::initializer_list<QWidget *>{frame->cbxBackupFilename, frame->rbtBackupOverwrited,
                                          frame->rbtBackupAdded, frame->lylChangeBackupPath})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();

    // The stored maximum 3 selects "3"; choosing "5" stores 5, while the box enables the list.
    EXPECT_EQ(frame->cbxMaxOptimAccepted->currentText(), u"3"_s);
    EXPECT_FALSE(frame->cbxMaxOptimAccepted->isEnabled());
    frame->chkStopPublishOnWarnings->click();
    EXPECT_TRUE(site().OptimStopPublishOnErrors());
    EXPECT_TRUE(frame->cbxMaxOptimAccepted->isEnabled());
    // The row is found by its text, not by a fixed position. A missing text gives -1, which
    // selects nothing, and the stored value would then not be 5.
    frame->cbxMaxOptimAccepted->setCurrentIndex(frame->cbxMaxOptimAccepted->findText(u"5"_s));
    EXPECT_EQ(site().OptimMaxAccepted(), 5);
    frame->FSkipOnActivate = false;
    // Showing the step again reloads its controls from the site; both choices have to survive
    // that.
    go(2);
    EXPECT_EQ(frame->cbxMaxOptimAccepted->currentText(), u"5"_s);
    EXPECT_TRUE(frame->chkStopPublishOnWarnings->isChecked());

    frame->chkPlaySoundAfterPublish->click();
    EXPECT_TRUE(site().PlaySoundAfterPublish());

    // The two shutdown boxes are one choice.
    frame->chkShutdownAfterPublish->click();
    EXPECT_TRUE(frame->chkShutdownAfterPublish2->isChecked());
    EXPECT_TRUE(frame->chkShutdownAfterPublish->font().bold());
    // The second box is already ticked through the first, so this click unticks the pair.
    frame->chkShutdownAfterPublish2->click();
    EXPECT_FALSE(frame->chkShutdownAfterPublish->isChecked());
}

// Calls DoBackupAfterPublish() directly. The first argument is the button that would have started
// the run, the second tells whether the i-Services data were just restored. An empty result means
// success or nothing to do, any other text is the error.
TEST_F(PublishOptionsTest, BackupAfterPublication)
{
    start();
    // Takes the place of the transfer console. A backup that fetches data from the host leaves a
    // trace in host.runs, one that does not leaves the list as it was.
    FakeTransferRunner host(filePath(u"host"_s));
    QDir().mkpath(filePath(u"host"_s));
    QxSettings::Set(site(), TQxSite::kRowHostName, u"<Customize>"_s);
    QxSettings::Set(site(), TQxSite::kRowHostFTPServer, u"ftp.example.org/www"_s);
    const QString folder = filePath(u"backups"_s);
    QDir().mkpath(folder);
    frame->chkBackupAfterPublish->click();
    frame->lblBackupPath->setText(folder); // no final "/"
    // The blanks around the name have to go: both the archive and the list of recent names are
    // expected with plain "site".
    frame->cbxBackupFilename->setCurrentText(u"  site "_s);
    // With "add", a taken name gets a number. As site.wga, site(1).wga and site(2).wga exist
    // below, the new archive becomes site(3).wga.
    frame->rbtBackupAdded->click();
    for (const char *name : {"site.wga", "site(1).wga", "site(2).wga"})
        WriteBytes(folder + u'/' + QString::fromUtf8(name), "old");

    // An erase backs up but fetches no i-Services data first.
    EXPECT_EQ(frame->DoBackupAfterPublish(frame->sbtEraseWebsite, false), QString());
    EXPECT_TRUE(host.runs.isEmpty());
    // The size tells a real archive from an empty file and from the three-byte "old" ones.
    EXPECT_TRUE(QFileInfo(folder + u"/site(3).wga"_s).size() > 100);
    QStringList names;
    site().FillWithBackupFilenameMRU(names);
    EXPECT_EQ(names.value(0), u"site"_s);
    EXPECT_FALSE(QxSettings::Get(site(), TQxSite::kRowBackupPublishOverwrite));
    EXPECT_GT(QxSettings::Get(site(), TQxSite::kRowLastBackupDate), 0.0);
    EXPECT_TRUE(frame->lblPublishTotal->text().startsWith(u"Backing up your site..."_s))
        << frame->lblPublishTotal->text().toStdString();
    // The backup comes at the end of a publication, so the total bar already stands beyond 90.
    EXPECT_GT(frame->pgbPublishTotal->value(), 90);

    // "Replace it" writes over the archive of that name; a publication fetches the data first.
    frame->rbtBackupOverwrited->click();
    EXPECT_EQ(frame->DoBackupAfterPublish(frame->btnDirectPublish, false), QString());
    EXPECT_FALSE(host.runs.isEmpty());
    EXPECT_NE(ReadBytes(folder + u"/site.wga"_s), "old");
    // The next number after site(3).wga would be 4; its absence shows that the archive was
    // replaced and not added.
    EXPECT_FALSE(QFileInfo::exists(folder + u"/site(4).wga"_s));
    EXPECT_TRUE(QxSettings::Get(site(), TQxSite::kRowBackupPublishOverwrite));

    // Just restored data are not fetched again.
    const qsizetype runs = host.runs.size();
    EXPECT_EQ(frame->DoBackupAfterPublish(frame->btnDirectPublish, true), QString());
    EXPECT_EQ(host.runs.size(), runs);

    // An archive that cannot be written keeps the date of the last real backup.
    const double stamped = 45000.5;
    // A planted date that no backup made now would produce. 45000.5 has an exact binary form, so
    // comparing it with == below is sound.
    QxSettings::Set(site(), TQxSite::kRowLastBackupDate, stamped);
    // A plain file in the place of the folder makes the write fail whatever rights the user has,
    // which a read-only folder would not do for root.
    WriteBytes(filePath(u"not-a-folder"_s), "x");
    frame->lblBackupPath->setText(filePath(u"not-a-folder"_s));
    EXPECT_FALSE(frame->DoBackupAfterPublish(frame->btnDirectPublish, true).isEmpty());
    EXPECT_EQ(QxSettings::Get(site(), TQxSite::kRowLastBackupDate), stamped);

    // Unticked: nothing at all.
    frame->chkBackupAfterPublish->click();
    // The path still names the unusable folder, so an empty result can only mean that no backup
    // was tried.
    EXPECT_EQ(frame->DoBackupAfterPublish(frame->btnDirectPublish, true), QString());
}

// The limit counts the files of the subfolders too. 60 + 40 = 100 bytes bring only the usual
// confirmation, 60 + 41 = 101 bring the deletion warning before it.
TEST_F(PublishOptionsTest, ExportAsksBeforeEmptyingAFolderOfMoreThan100Bytes)
{
    start();
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    frame->OnSubMenuClick(frame->lylLocalCopy);
    // The caption of the button is the export folder, so setting the text does the work of the
    // folder picker.
    frame->btnBrowseExportPath->setText(out.path());
    QDir().mkpath(out.path() + u"/sub"_s);
    WriteBytes(out.path() + u"/a.txt"_s, QByteArray(60, 'a'));
    WriteBytes(out.path() + u"/sub/b.txt"_s, QByteArray(40, 'b'));

    QStringList texts;
    // Declining the confirmation ends the export and leaves both files in place for the next
    // round.
    AnswerMessageBox(QMessageBox::No, &texts);
    frame->btnDoExport->click();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].startsWith(u"You are about to generate"_s));

    WriteBytes(out.path() + u"/sub/b.txt"_s, QByteArray(41, 'b'));
    texts.clear();
    // Answers are used in the order they were queued: yes to the deletion, no to the generation.
    // Nothing may be deleted until both are accepted, so a late no still keeps the files.
    AnswerMessageBox(QMessageBox::Yes, &texts);
    AnswerMessageBox(QMessageBox::No, &texts);
    frame->btnDoExport->click();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].contains(u"DELETE ALL FILES"_s));
    EXPECT_TRUE(texts[1].startsWith(u"You are about to generate"_s));
    EXPECT_EQ(ReadBytes(out.path() + u"/sub/b.txt"_s).size(), 41) << "declined: nothing deleted";
    // An empty queue proves that every expected dialog really appeared.
    EXPECT_EQ(PendingModalAnswers(), 0);

    // Accepted: the folder is emptied, never what a link in it points to, and the site is
    // written there.
    QTemporaryDir outside;
    // Stands outside the export folder and can be reached from it only through the link made next,
    // so it would be lost if the deletion went through that link.
    WriteBytes(outside.path() + u"/keep.txt"_s, "precious");
    ASSERT_TRUE(QFile::link(outside.path(), out.path() + u"/sub/elsewhere"_s));
    site().SetModified(false);
    // Four dialogs follow in this order: the deletion warning, the confirmation, the public
    // address and the closing message. The queue has to match it, or an answer meets the wrong
    // dialog.
    AnswerMessageBox(QMessageBox::Yes);
    AnswerMessageBox(QMessageBox::Yes);
    QueueModalAnswer([](QDialog &dialog) {
        // Takes the first line edit of the dialog and uses it unchecked, so this answer fits only
        // a dialog that has one.
        dialog.findChild<QLineEdit *>()->setText(u"www.example.org"_s);
        dialog.accept();
    });
    const auto done = answerSME();
    frame->btnDoExport->click();
    EXPECT_TRUE(done->contains(u"successfully exported"_s)) << done->toStdString();
    EXPECT_FALSE(QFileInfo::exists(out.path() + u"/a.txt"_s));
    EXPECT_FALSE(QFileInfo::exists(out.path() + u"/sub"_s));
    EXPECT_EQ(ReadBytes(outside.path() + u"/keep.txt"_s), "precious");
    EXPECT_TRUE(QFileInfo::exists(out.path() + u"/index.html"_s));
    EXPECT_EQ(PendingModalAnswers(), 0);
}

// For each folder only the refusal gets an answer and no confirmation does: the export has to stop
// before it asks anything.
TEST_F(PublishOptionsTest, ExportRefusesFoldersItWouldDestroy)
{
    start();
    for (const QString &folder :
         {site().FDirRoot, QDir::homePath(), u"/"_s, QFileInfo(site().FDirRoot).absolutePath()}) {
        frame->btnBrowseExportPath->setText(folder);
        const auto said = answerSME();
        frame->btnDoExport->click();
        EXPECT_TRUE(said->contains(u"Please choose an empty folder of its own"_s))
            << folder.toStdString() << " " << said->toStdString();
    }
    frame->btnBrowseExportPath->setText(filePath(u"missing"_s));
    const auto said = answerSME();
    frame->btnDoExport->click();
    EXPECT_TRUE(said->contains(u"does not exist"_s));
    // Four refused folders and the missing one make five messages; none may be left unanswered.
    EXPECT_EQ(PendingModalAnswers(), 0);
}

// Exports the preview version, then reads the page in a real browser. The browser part comes last,
// so a machine without one skips it after the export itself has been checked.
TEST_F(PublishOptionsTest, ExportedPreviewOpensFromTheDisk)
{
    start();
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    frame->OnSubMenuClick(frame->lylLocalCopy);
    frame->btnBrowseExportPath->setText(out.path());
    site().SetModified(false);
    frame->rbtExportPreviewVersion->click();
    EXPECT_EQ(QxSettings::Get(site(), TQxSite::kRowExportType), u"preview"_s);
    EXPECT_FALSE(site().Modified()) << "the version is no change of the site";
    EXPECT_TRUE(frame->rbtExportPreviewVersion->font().bold());

    // The folder is new and empty, so the deletion warning does not come and three answers do.
    AnswerMessageBox(QMessageBox::Yes);    // the confirmation
    QueueModalAnswer([](QDialog &dialog) { // the public address
        dialog.findChild<QLineEdit *>()->setText(u"www.example.org"_s);
        dialog.accept();
    });
    const auto done = answerSME();
    frame->btnDoExport->click();
    EXPECT_TRUE(done->contains(u"successfully exported"_s)) << done->toStdString();
    EXPECT_EQ(PendingModalAnswers(), 0);
    ASSERT_TRUE(QFileInfo::exists(out.path() + u"/index.html"_s));
    EXPECT_TRUE(form->isEnabled());

    if (!BrowserFlowAvailable())
        GTEST_SKIP() << BrowserFlowMissingMessage();
    // The flow starts from the export folder as a file address. It returns the title first and the
    // visible text second, read below as entries 0 and 1.
    const BrowserFlow f = RunBrowserFlow(uR"JS(
        await h.goto("index.html");
        return [await page.title(), await page.evaluate(() => document.body.innerText)];
    )JS"_s,
                                         QUrl::fromLocalFile(out.path()).toString());
    ASSERT_TRUE(f.ok()) << f.error.toStdString();
    const QStringList seen = JsonStrings(f.result);
    EXPECT_EQ(seen.value(0), u"Home"_s);
    // A preview opened from a web server blanks itself; from the disk it stays.
    EXPECT_FALSE(seen.value(1).contains(u"not available online"_s)) << seen.value(1).toStdString();
}

// A loopback server plays the search engine. The step takes the engine's address from the
// [Sitemap] section of quorel13.ini and appends the encoded address of the sitemap, so the
// configured path chooses the reply.
TEST_F(PublishOptionsTest, SitemapSubmissionShowsTheEngineAnswer)
{
    struct Reply
    {
        int status;
        QByteArray body;
    };
    // Keeps lookups in the replies apart should the server handle requests on several threads.
    std::mutex guard;
    QMap<QByteArray, Reply> replies = {
        {"/linked",
         {200, "<html><body><p>Received, see http://engine.test/s for more</p>"
               "</body></html>"}},
        {"/plain", {200, "<p>Thanks</p>"}},
        {"/gone", {404, "<html><body>No such page</body></html>"}},
    };
    TestHttpServer server([&](const TestHttpRequest &request) {
        std::lock_guard lock(guard);
        // Cuts the query off, so that "/linked?sitemap=http..." is looked up as "/linked".
        const QByteArray path = request.path.left(request.path.indexOf('?'));
        // A path that is not in the list gets status 500, so a wrongly built address shows up as a
        // failed submission.
        const Reply r = replies.value(path, {500, "?"});
        TestHttpResponse response = TestHttpResponse::text(r.body, "text/html; charset=utf-8");
        response.status = r.status;
        return response;
    });
    ASSERT_TRUE(server.isListening());
    // The first argument is a path on the loopback server, the second a complete address, so that
    // Bing can be pointed elsewhere or left empty.
    const auto maker = [&](const char *google, const QString &bing) {
        return ("[Sitemap]\r\nGoogle=" + server.url(QString::fromLatin1(google)).toUtf8() +
                "\r\nBing=" + bing.toUtf8() + "\r\n");
    };
    // Nothing normally listens on port 1 of this computer, so the request to Bing finds no server.
    start(maker("/linked?sitemap=", u"http://127.0.0.1:1/none?siteMap="_s));
    frame->btnSubmitToBing->setText(u"Submit sitemap to Yahoo / Bing"_s);

    auto said = answerSME();
    frame->btnSubmitToGoogle->click();
    EXPECT_TRUE(said->startsWith(u"<b>Sitemap file successfully submitted !</b><br>Below is the "
                                 u"answer of the GOOGLE server:"_s))
        << said->toStdString();
    // The tags of the reply are gone, and the bare address in it has become a link in the box's
    // own notation, <a:address>text</a>.
    EXPECT_TRUE(said->contains(u"<a:http://engine.test/s>http://engine.test/s</a> for more"_s))
        << said->toStdString();
    ASSERT_EQ(server.requests().size(), 1);
    // The sitemap address is sent as a query value, so its last slash has to arrive as %2F.
    EXPECT_TRUE(server.requests().at(0).path.endsWith("%2Fsitemap.xml"))
        << server.requests().at(0).path.toStdString();
    EXPECT_TRUE(server.requests().at(0).path.startsWith("/linked?sitemap=http"));
    // No language is asked for here; only the German interface at the end of the test adds the
    // header.
    EXPECT_FALSE(server.requests().at(0).hasHeader("Accept-Language"));

    // No server at all: a failure, never a success.
    said = answerSME();
    frame->btnSubmitToBing->click();
    EXPECT_FALSE(said->contains(u"successfully"_s)) << said->toStdString();
    EXPECT_TRUE(said->contains(u"could not be submitted"_s));

    // The status decides the verdict, not the text: 200 with "Thanks" is a success, 404 with "No
    // such page" a failure, and either way the engine's words end the message.
    struct Case
    {
        const char *path;
        bool success;
        const char *shown;
    };
    const Case cases[] = {
        {"/plain?sitemap=", true, "<i>Thanks</i>"},
        {"/gone?sitemap=", false, "<i>No such page</i>"},
    };
    for (const Case &c : cases) {
        // The file changes while the form is open, so the address has to be read from it at each
        // click. Bing stays empty, as only the other button is used.
        WriteBytes(form->WritableDataDir() + u"quorel13.ini"_s, maker(c.path, QString()));
        said = answerSME();
        frame->btnSubmitToGoogle->click();
        EXPECT_EQ(said->contains(u"successfully submitted"_s), c.success) << said->toStdString();
        EXPECT_TRUE(said->endsWith(QString::fromUtf8(c.shown))) << said->toStdString();
    }

    // In German the engine is asked for German first.
    UseUILanguage(u"de"_s);
    said = answerSME();
    frame->btnSubmitToGoogle->click();
    // The interface language is set back before the test ends, so that the next one starts in
    // English.
    UseUILanguage(u"en"_s);
    EXPECT_EQ(server.requests().last().header("Accept-Language"), "de;q=0.9, en;q=0.8");
}

// Publishes to a real FTP server on this computer while the backup that follows cannot be written.
// The publication still counts as a success: the title adds the failure, and the date of the last
// backup stays.
TEST_F(PublishOptionsTest, APublicationWhoseBackupFailsSaysSo)
{
    // Made before start(), so that a machine that cannot run the server skips without building a
    // main window.
    FtpHost server(filePath(u"host"_s), FtpHost::Tls::Allowed);
    if (!server.ok())
        GTEST_SKIP() << server.skipReason().toStdString();
    start();
    // The scripts called after a success stay on this computer.
    QxSettings::Set(site(), TQxSite::kRowRemoteSite, u"127.0.0.1:1/site"_s);
    form->Settings().WriteBool(u"General"_s, u"CheckIServData"_s, false);
    server.makeFolder(u"www"_s);
    QxSettings::Set(site(), TQxSite::kRowHostName, u"<Customize>"_s);
    QxSettings::Set(site(), TQxSite::kRowHostFTPServer, u"127.0.0.1:%1/www"_s.arg(server.port()));
    QxSettings::Set(site(), TQxSite::kRowHostLogin, server.login());
    site().SetHostPassword(server.password());
    site().SetISAutoBackup(false);
    site().SetISAdminPassword(u"Admin-Secret-1"_s);
    // The folder exists, but a folder stands where the archive would go.
    const QString folder = filePath(u"backups"_s);
    ASSERT_TRUE(QDir().mkpath(folder + u"/site.wga"_s));
    const double stamped = 45000.5;
    QxSettings::Set(site(), TQxSite::kRowLastBackupDate, stamped);
    go(2);
    // click() toggles, so the box is clicked only when it is unticked.
    if (!frame->chkBackupAfterPublish->isChecked())
        frame->chkBackupAfterPublish->click();
    frame->lblBackupPath->setText(folder);
    frame->cbxBackupFilename->setCurrentText(u"site"_s);
    // Replacing aims at site.wga itself, where the folder stands. With "add" a numbered name would
    // be chosen instead, and the backup could succeed.
    frame->rbtBackupOverwrited->click();
    QStringList asked;
    // Answers by kind of question and not by order: yes to saving the changes, no to the rest. The
    // texts are kept to explain a run that does not reach its end card.
    frame->FAsk = [&asked](const QString &text, TQxPublication::TCheckId id) {
        asked.append(text);
        return int(id == TQxPublication::TCheckId::SaveChanges ? mrYes : mrNo);
    };

    frame->btnPublishClick(frame->btnDirectPublish);
    ASSERT_EQ(frame->CardPanelPublish->currentWidget(), frame->cpnlPublishEnd)
        << asked.join(u" | "_s).toStdString();
    const QString title = frame->lblPublishEndTitle->text();
    EXPECT_TRUE(title.startsWith(u"Congratulations\r\nYour site has been successfully published"
                                 u" but backup has failed ("_s))
        << title.toStdString() << "\n"
        << frame->mmoFTPLog->toPlainText().toStdString();
    EXPECT_EQ(QxSettings::Get(site(), TQxSite::kRowLastBackupDate), stamped);
    // The backup comes after the upload, so its failure takes nothing away from the pages on the
    // server.
    EXPECT_TRUE(QFileInfo::exists(server.root() + u"/www/index.html"_s));
    EXPECT_TRUE(frame->pnlSubmitSitemap->isVisibleTo(frame));
    EXPECT_EQ(frame->btnSubmitToBing->text(), u"Submit sitemap to Yahoo / Bing"_s);
}

// The two folders are stored differently: the export folder exactly as chosen, the backup folder
// with a final "/".
TEST_F(PublishOptionsTest, ChosenFoldersAreKept)
{
    start();
    QTemporaryDir out;
    const auto choose = [](const QString &folder, QString *caption) {
        QueueModalAnswer([folder, caption](QDialog &dialog) {
            auto &files = dynamic_cast<QFileDialog &>(dialog);
            *caption = files.windowTitle();
            files.setDirectory(folder);
            // QFileDialog makes accept() protected while QDialog has it public, hence the call
            // through the base. It is virtual, so the version of QFileDialog still runs.
            static_cast<QDialog &>(files).accept();
        });
    };
    QString caption;
    site().SetModified(false);
    choose(out.path(), &caption);
    frame->btnBrowseExportPath->click();
    EXPECT_EQ(caption, u"Select a folder where to export your website"_s);
    EXPECT_EQ(frame->btnBrowseExportPath->text(), out.path());
    EXPECT_EQ(QxSettings::Get(site(), TQxSite::kRowExportFolder), out.path());
    EXPECT_TRUE(site().Modified());
    // The caption is emptied first, so that the text seen after go(2) must have come from the site
    // and not from the widget.
    frame->btnBrowseExportPath->setText(QString());
    go(2);
    EXPECT_EQ(frame->btnBrowseExportPath->text(), out.path()) << "reloaded with the step";

    site().SetModified(false);
    choose(out.path(), &caption);
    // The folder link is disabled while the backup box is unticked, so the box comes first.
    frame->chkBackupAfterPublish->click();
    frame->lylChangeBackupPath->linkActivated(u"#"_s);
    EXPECT_EQ(caption, u"Choose a backup folder"_s);
    EXPECT_EQ(frame->lblBackupPath->text(), out.path() + u'/');
    EXPECT_EQ(site().WgaBackupFolder(), out.path() + u'/');
    EXPECT_TRUE(site().Modified());
}

} // namespace fqxMainFrameEndOptions_test
