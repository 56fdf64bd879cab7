/*
 * Runs whole publications from the publish step and checks what each ending leaves behind: the
 * card with its title and advice, the log, the stored success flag, the questions asked and the
 * files on the host. start() shows the step in a real main window and swaps the frame's outward
 * calls, such as questions, held keys, sounds and the transfer, for lambdas that record into the
 * fixture. A click on a publish button returns when the run is over, so a test prepares answers,
 * keys, duringSync or host->failure first and reads the records afterwards. Those records pile up
 * over several runs in one test unless the test clears them.
 */
#include "steps/publish/fqxMainFrameEnd.h"

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKUtilsHttp.h"
#include "SharedUni/sNKUtilsProcess.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/fqxMainForm.h"
#include "generator/site/uqxHostTransfer.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"
#include "steps/forms/fqxDialogISAdminLogin.h"

#include "support/FakeTransferRunner.h"
#include "support/FileBytes.h"
#include "support/HttpServer.h"
#include "support/SiteFixture.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <map>
#include <stdexcept>

namespace fqxMainFrameEndRun_test {

using namespace Qt::StringLiterals;
using Id = TQxPublication::TCheckId;

namespace {

// Only the topic; start() wraps it in the topics element and can append further parts of the site
// after it.
const QString kSite =
    u"<topic uid=\"home\"><general><name>Home</name><title>Home</title></general></topic>"_s;

// A publish step on a site whose host is a folder of the test: the transfer applies the
// publish folder to it through the fake runner, and a loopback server stands for the site's
// address (the server scripts) and for the Internet.
class PublishRunTest : public SiteTest
{
protected:
    // Keeps the Internet probe address and the power-off request before replacing them, since both
    // belong to the whole process and TearDown() has to give them back.
    void SetUp() override
    {
        SiteTest::SetUp();
        probeHost = InternetProbeHost();
        probePort = InternetProbePort();
        savedPowerOff = TQxMainFrameEnd::PowerOffRequest;
        // Only counts. It is in place before a test body runs, so that no run with the shutdown
        // box ticked can switch off the computer.
        TQxMainFrameEnd::PowerOffRequest = [this] { ++powerOffs; };
        TQxMainFrameEnd::HostWizardOpener = [this](QObject *sender) {
            wizard.append(sender);
            return false;
        };
        web = std::make_unique<TestHttpServer>([this](const TestHttpRequest &request) {
            TestHttpResponse response = TestHttpResponse::text("OK");
            // Read at each request, so a test can slow the server down after start(); 0 leaves the
            // reply undelayed.
            response.dripMs = dripMs;
            Q_UNUSED(request);
            return response;
        });
        ASSERT_TRUE(web->isListening());
        // The Internet test asks the loopback server as well, so its result does not depend on the
        // network of the machine.
        SetInternetProbeHost(u"127.0.0.1"_s, quint16(web->port()));
        host = std::make_unique<FakeTransferRunner>(filePath(u"host"_s));
    }
    // The form goes before the fake runner and the probe address that its step uses. The loopback
    // server is not stopped here: it lives until the fixture is destroyed and can answer as long
    // as the form exists.
    void TearDown() override
    {
        ClearModalAnswers();
        TQxMainFrameEnd::PowerOffRequest = savedPowerOff;
        TQxMainFrameEnd::HostWizardOpener = {};
        QxMainServices().FPublishing = false;
        if (form) {
            form->CloseSite(true);
            form.reset();
        }
        RegisterStepFrame(50, {});
        host.reset();
        SetInternetProbeHost(probeHost, probePort);
        SiteTest::TearDown();
    }

    // Opens the site through the main window with a host, an address, a back-office password
    // and the sound on, saved, and shows the publish step's host card.
    void start(const QString &more = QString())
    {
        // The appended part follows the topics, so it has to be a complete element or empty.
        openSite(u"<general><lcid>1033</lcid></general><topics>"_s + kSite + u"</topics>"_s + more);
        RegisterStepFrame(
            50, [](QWidget *owner) -> TQxCustomMainForm * { return new TQxMainFrameEnd(owner); });
        form = std::make_unique<TQxMainForm>();
        WriteBytes(form->WritableDataDir() + u"quorel13.ini"_s, "[General]\r\n");
        form->CreateSteps();
        frame = qobject_cast<TQxMainFrameEnd *>(form->FramePtrFromFrameID(50));
        ASSERT_NE(frame, nullptr);
        form->resize(1280, 800);
        form->show();
        ASSERT_TRUE(form->OpenSite(siteFile(), false, false, false));
        QxSettings::Set(site(), TQxSite::kRowHostName, u"Host One"_s);
        QxSettings::Set(site(), TQxSite::kRowHostFTPServer, u"srv/www"_s);
        QxSettings::Set(site(), TQxSite::kRowHostLogin, u"user"_s);
        QxSettings::Set(site(), TQxSite::kRowRemoteSite, u"127.0.0.1:%1"_s.arg(web->port()));
        QxSettings::Set(site(), TQxSite::kRowLastPublicationDate, Now());
        site().SetISAdminPassword(u"Backoffice_9"_s);
        site().SetPlaySoundAfterPublish(true);
        site().SetIServCap(u"php"_s, icvYes);
        site().SetIServCap(u"phpmail"_s, icvYes);
        // Saved, so that a run has nothing to ask: the success test expects no question at all.
        // Tests that change the site later save it again for the same reason.
        ASSERT_TRUE(site().Save());

        // Takes the place of the message boxes. The id and the text are recorded, and the reply
        // comes from the answers map; a question without an entry there gets a no.
        frame->FAsk = [this](const QString &text, Id id) {
            asked.append(id);
            texts.append(text);
            if (const auto it = answers.find(id); it != answers.end())
                return it->second;
            return int(mrNo);
        };
        // Each reading of the keyboard uses up one entry, so the order of the list is the order of
        // the readings. An empty list means that no key is held.
        frame->FKeys = [this] {
            const Qt::KeyboardModifiers held = keys.isEmpty() ? Qt::NoModifier : keys.takeFirst();
            return held;
        };
        // Beeps and pauses share one list, so that their order can be checked and no time is spent
        // waiting.
        frame->FBeep = [this] { sounds.append(u"beep"_s); };
        frame->FPause = [this](int ms) { sounds.append(QString::number(ms)); };
        // Takes the place of the real synchronisation: notes the criterion, lets the test act
        // through duringSync, then hands a one-line script to the fake runner, which applies it to
        // the host folder.
        frame->FTransfer.Sync = [this](qint64 *process, const QString &address,
                                       const QString &local, const QString &remote,
                                       const QString &logDir, const QString &criterion,
                                       QStringList *output, int, const TTransferHostOptions &) {
            criteria.append(criterion);
            // Called before anything is sent, so a test can click, change the step, start a
            // process or throw in the middle of a run.
            if (duringSync)
                duringSync(process);
            output->append(u"synchronize "_s + remote);
            TWinSCPSyncStatus status;
            // For "empty", the criterion of an erase, no script text is passed at all.
            status.log = HostTransferRunner().ExecFTPScriptOnHost(
                address, logDir, QString(),
                criterion == u"empty"_s
                    ? QString()
                    : u"synchronize remote \""_s + local + u"\" \""_s + remote + u"\""_s);
            // An empty log is a success; any text, such as the one set in host->failure, is a
            // failure and its message.
            status.success = status.log.isEmpty();
            return status;
        };
        go(2);
    }
    // Clears FSkipOnActivate first, so that coming back to the step counts as a real activation,
    // even when it is already the active one.
    void go(int tag)
    {
        frame->FSkipOnActivate = false;
        form->GotoFrame(50, tag);
        QCoreApplication::processEvents();
    }
    TQxSite &site() const { return *QxMainServices().FCurrentSite; }
    QWidget *card() const { return frame->CardPanelPublish->currentWidget(); }
    bool succeeded() const { return QxSettings::Get(site(), TQxSite::kRowHostPublishSucceeded); }
    QString log() const { return frame->mmoFTPLog->toPlainText(); }

    std::unique_ptr<TQxMainForm> form;
    TQxMainFrameEnd *frame = nullptr;
    std::unique_ptr<TestHttpServer> web;
    std::unique_ptr<FakeTransferRunner> host;
    // A failed run leaves the generation's changes unsaved: the next run saves them first.
    std::map<Id, int> answers{
        {Id::SaveChanges, mrYes}, {Id::NoInternet, mrYes}, {Id::WebpUnfinished, mrYes}};
    QList<Id> asked;
    QStringList texts;
    QList<Qt::KeyboardModifiers> keys;
    QStringList criteria, sounds;
    QList<QObject *> wizard;
    // The argument is the place for the id of the running console process, through which Stop can
    // end it. An empty function leaves the transfer alone.
    std::function<void(qint64 *process)> duringSync;
    int powerOffs = 0;
    int dripMs = 0;
    QString probeHost;
    quint16 probePort = 0;
    std::function<void()> savedPowerOff;
};

} // namespace

// One run with the sound, the shutdown and the server scripts all asked for, followed from the
// click to the way back to the host card.
TEST_F(PublishRunTest, SuccessSendsThePublishFolderAndShowsTheTitleWithItsTime)
{
    start(u"<shopcart><payments><payment><name>STRIPE</name></payment></payments></shopcart>"_s);
    // Together with the Stripe payment in the site, this sets up the call of update_certs.php that
    // is looked for below.
    ProgramServices().Settings().WriteInteger(u"Updates"_s, u"UpdateCerts"_s, 1);
    frame->chkShutdownAfterPublish->setChecked(true);
    duringSync = [this](qint64 *) {
        // The page stays while the transfer runs.
        frame->lylNotify->click();
        EXPECT_EQ(frame->tabPublishMain->currentWidget(), frame->tabPublish);
        EXPECT_TRUE(QxMainServices().FPublishing);
    };
    frame->btnDirectPublish->click();

    EXPECT_EQ(card(), frame->cpnlPublishEnd);
    const QString title = frame->lblPublishEndTitle->text();
    EXPECT_TRUE(
        title.startsWith(u"Congratulations\r\nYour site has been successfully published ("_s))
        << title.toStdString();
    // The time differs from run to run, so only its form is checked: "(1 second)" and "(12
    // seconds)" both fit, and nothing may follow.
    EXPECT_TRUE(QRegularExpression(u"\\(\\d+ seconds?\\)$"_s).match(title).hasMatch())
        << title.toStdString();
    EXPECT_TRUE(frame->lylBrowse->isVisibleTo(frame));
    EXPECT_FALSE(frame->gbxErrorAdvices->isVisibleTo(frame));
    // A site without a catalogue has no products to promote.
    EXPECT_TRUE(frame->pnlSubmitSitemap->isVisibleTo(frame));
    EXPECT_FALSE(frame->pnlLetrixPromoteProductsAfterPublish->isVisibleTo(frame));
    EXPECT_TRUE(succeeded());
    EXPECT_FALSE(QxMainServices().FPublishing);
    // A plain "Publish changes" compares by size; the failure test below shows "time" for
    // publishing everything.
    EXPECT_EQ(criteria, QStringList{u"size"_s});
    // Every file of the publish folder stands on the host.
    const QString published = site().FDirOutputPublish;
    // Checked first, because two files that both fail to read could compare as equal.
    ASSERT_TRUE(QFileInfo::exists(published + u"index.html"_s)) << published.toStdString();
    EXPECT_EQ(ReadBytes(filePath(u"host/www/index.html"_s)),
              ReadBytes(published + u"index.html"_s));
    // The server scripts were called and only logged.
    EXPECT_TRUE(log().contains(u"Check iserv dirs (OK)"_s)) << log().toStdString();
    EXPECT_TRUE(log().contains(u"Update Stripe Certificate (OK)"_s)) << log().toStdString();
    QStringList paths;
    // Searched by content and not by position, since the same server also stands for the Internet
    // probe.
    for (const TestHttpRequest &r : web->requests())
        paths.append(QString::fromUtf8(r.path));
    EXPECT_TRUE(paths.contains(u"/_iserv/common/chkdirs.php"_s)) << paths.join(u' ').toStdString();
    EXPECT_TRUE(paths.contains(u"/_iserv/stripe-php/update_certs.php"_s));
    // Three beeps half a second apart, then the power-off request.
    EXPECT_EQ(sounds, (QStringList{u"beep"_s, u"500"_s, u"beep"_s, u"500"_s, u"beep"_s}));
    EXPECT_EQ(powerOffs, 1);
    EXPECT_TRUE(log().contains(u"Shutting down the computer after a successful publication"_s));
    // The log has to end with the same duration as the title: from "... published (3 seconds)" the
    // part starting at the last " (" is cut out and appended to the expected sentence.
    EXPECT_TRUE(log().trimmed().endsWith(u"Your site has been successfully published"_s +
                                         title.mid(title.lastIndexOf(u" ("_s))));
    EXPECT_TRUE(asked.isEmpty()) << "a clean site publishes without a question";

    // This button leaves the end card. Tests that publish several times click it between the runs.
    frame->btnPublishEnd->click();
    EXPECT_EQ(card(), frame->cpnlPublishHost);
}

// The keyboard is read twice in a run, at the click and after the generation, and the second
// reading decides. Ctrl+Shift held then gives "time", the same keys held only at the click give
// "size", and Ctrl alone is not enough.
TEST_F(PublishRunTest, KeysHeldAfterTheGenerationChooseTheCriterion)
{
    start();
    struct Case
    {
        Qt::KeyboardModifiers atClick, afterGeneration;
        const char *criterion;
        bool fast;
    };
    const Qt::KeyboardModifiers both = Qt::ControlModifier | Qt::ShiftModifier;
    for (const Case &c :
         {Case{Qt::NoModifier, both, "time", true}, Case{both, Qt::NoModifier, "size", false},
          Case{Qt::ControlModifier, Qt::ControlModifier, "size", false}}) {
        criteria.clear();
        // The first entry answers the reading at the click, the second the one after the
        // generation.
        keys = {c.atClick, c.afterGeneration};
        frame->btnDirectPublish->click();
        frame->btnPublishEnd->click();
        EXPECT_EQ(criteria, QStringList{QString::fromUtf8(c.criterion)}) << c.criterion;
        // The flag has to be cleared as well as set: the first case leaves it true, and the second
        // must turn it back to false.
        EXPECT_EQ(bool(QxSettings::Get(site(), TQxSite::kRowHostFastPublish)), c.fast)
            << c.criterion;
    }
}

TEST_F(PublishRunTest, FailureShowsTheConsoleErrorAndTheHostAdvice)
{
    start();
    // The section bears the host name stored by start(). ACTIVATE supplies the link of the first
    // advice, SUPPORT that of the second.
    WriteBytes(form->WritableDataDir() + u"hosts13.ini"_s,
               "[Host One]\r\nACTIVATE=act.example/on\r\nSUPPORT=help.example\r\n");
    frame->chkShutdownAfterPublish->setChecked(true);
    // This text becomes the log of the transfer, which the replaced Sync turns into a failed
    // status.
    host->failure = u"530 Login incorrect."_s;
    frame->sbtPublishAll->click();

    EXPECT_EQ(card(), frame->cpnlPublishEnd);
    EXPECT_EQ(frame->lblPublishEndTitle->text(), u"Publishing aborted on errors"_s);
    EXPECT_TRUE(frame->lblPublishEndDetails->text().contains(u"530 Login incorrect."_s));
    EXPECT_TRUE(log().contains(u"Publish aborted on errrors : 530 Login incorrect. "_s))
        << log().toStdString();
    EXPECT_TRUE(frame->gbxErrorAdvices->isVisibleTo(frame));
    EXPECT_TRUE(frame->lblAdvice1->text().contains(u"already been activated"_s));
    // The configured address has no scheme, so either of the two that can be put in front is
    // accepted.
    EXPECT_TRUE(frame->lylUrl1->text().contains(u"https://act.example/on"_s) ||
                frame->lylUrl1->text().contains(u"http://act.example/on"_s))
        << frame->lylUrl1->text().toStdString();
    EXPECT_TRUE(frame->lylUrl2->text().contains(u"help.example"_s));
    for (QLabel *shown : {frame->lylSupport, frame->lylPublishOnlineGuide, frame->lylViewFTPLog})
        EXPECT_TRUE(shown->isVisibleTo(frame)) << shown->objectName().toStdString();
    EXPECT_FALSE(frame->lylBrowse->isVisibleTo(frame));
    EXPECT_FALSE(succeeded());
    EXPECT_EQ(criteria, QStringList{u"time"_s});
    // Neither the power-off nor the sound follow a failure.
    EXPECT_EQ(powerOffs, 0);
    EXPECT_TRUE(sounds.isEmpty());

    // The next "Publish changes" offers the host settings first.
    frame->btnPublishEnd->click();
    // Without this entry the question would get a no, and the run would go on without offering the
    // settings. With yes, the wizard receives the clicked button as its sender.
    answers[Id::LastPublishFailed] = mrYes;
    frame->btnDirectPublish->click();
    EXPECT_EQ(asked.last(), Id::LastPublishFailed);
    EXPECT_EQ(wizard, QList<QObject *>{frame->btnDirectPublish});
}

// The shortcut goes straight to the form's handler while the failure card is showing. The text for
// the support has to hold both the error and the log of the run.
TEST_F(PublishRunTest, CtrlF11OnTheFailureCardSendsItToTheSupport)
{
    start();
    QStringList issues;
    TQxMainFrameEnd::SupportDialogOpener = [&issues](const QString &text) { issues.append(text); };
    host->failure = u"530 Login incorrect."_s;
    frame->btnDirectPublish->click();
    ASSERT_EQ(card(), frame->cpnlPublishEnd);
    form->ApplicationEventsShortCut(Qt::Key_F11, Qt::ControlModifier);
    // The hook is static and refers to the local list, so it is emptied before the test ends.
    TQxMainFrameEnd::SupportDialogOpener = {};
    ASSERT_EQ(issues.size(), 1);
    EXPECT_TRUE(issues[0].contains(u"530 Login incorrect."_s));
    EXPECT_TRUE(issues[0].contains(u"\r\n--\r\n"_s));
    // Of the stored "srv/www" only the server part appears in this line of the log.
    EXPECT_TRUE(issues[0].contains(u"Publish starts on srv\r\n"_s)) << issues[0].toStdString();
}

// The transfer is a real process that sleeps for 20 seconds, so Stop has something to kill. The
// replaced Sync then carries on and reports success, and the stop still has to win.
TEST_F(PublishRunTest, StopWhileTheConsoleRunsWinsOverItsSuccess)
{
    start();
    frame->chkShutdownAfterPublish->setChecked(true);
    // This question comes with the same id as the one about saving, so a single entry in the map
    // answers both.
    answers[Id::SaveChanges] = mrYes; // the stop question
    duringSync = [this](qint64 *process) {
        // A console that is stopped midway, then reports success all the same.
        QTimer::singleShot(200, frame, [this] { frame->btnStopPublish->click(); });
        // The timer can click Stop only if events are handled during this wait, and Stop finds the
        // process through the id stored here.
        RunProcessCaptured(u"sleep"_s, {u"20"_s}, nullptr, QString(), process);
    };
    QElapsedTimer clock;
    clock.start();
    frame->btnDirectPublish->click();
    // Well below the 20 seconds of the sleep, so a run that merely waited for the process to
    // finish would fail here.
    EXPECT_LT(clock.elapsed(), 15000) << "Stop ended the console";

    EXPECT_TRUE(frame->FAborted);
    EXPECT_EQ(frame->lblPublishEndTitle->text(), u"Publishing operation canceled by user"_s);
    EXPECT_TRUE(log().contains(u"Process killed"_s));
    EXPECT_FALSE(succeeded());
    EXPECT_FALSE(frame->gbxErrorAdvices->isVisibleTo(frame));
    EXPECT_FALSE(frame->lylBrowse->isVisibleTo(frame));
    EXPECT_EQ(powerOffs, 0);
    EXPECT_TRUE(sounds.isEmpty());
}

// Throws out of the middle of a transfer, where the flag, the clock and the locked controls are
// all in their running state.
TEST_F(PublishRunTest, ARunThatRaisesStillEnds)
{
    start();
    duringSync = [](qint64 *) { throw std::runtime_error("disk gone"); };
    // The slot is called directly and not through click(): Qt does not support exceptions that
    // leave a slot called by a signal.
    EXPECT_THROW(frame->btnDirectPublishClick(frame->btnDirectPublish), std::runtime_error);
    // The run sets these states for its duration, so they have to be put back on the way out
    // through an exception too.
    EXPECT_FALSE(QxMainServices().FPublishing) << "the window could never close again";
    EXPECT_FALSE(frame->timElapsed->isActive());
    EXPECT_TRUE(frame->lylHost->isEnabled());
    EXPECT_TRUE(form->isEnabled());
}

TEST_F(PublishRunTest, DeclinedEraseDeletesThePublishFolderAndReturnsToTheHostCard)
{
    start();
    const QString published = site().FDirOutputPublish;
    // Gives the publish folder a content, so that its disappearance below is caused by the click.
    WriteBytes(published + u"index.html"_s, "old");
    answers[Id::SaveChanges] = mrNo; // "Remove your website from your web hosting ?"
    frame->sbtEraseWebsite->click();
    EXPECT_TRUE(texts.last().contains(u"Remove your website"_s));
    EXPECT_EQ(card(), frame->cpnlPublishHost);
    EXPECT_TRUE(criteria.isEmpty()) << "nothing transferred";
    EXPECT_FALSE(QFileInfo::exists(published)) << "the local publish folder goes all the same";
    EXPECT_FALSE(QxMainServices().FPublishing);

    // Accepted, the erase generates nothing and says the site was removed.
    answers[Id::SaveChanges] = mrYes;
    frame->sbtEraseWebsite->click();
    // The declined attempt transferred nothing, so the single entry belongs to the accepted erase.
    EXPECT_EQ(criteria, QStringList{u"empty"_s});
    EXPECT_TRUE(frame->lblPublishEndTitle->text().startsWith(
        u"Success\r\nYour site has been successfully removed from your host space"_s));
    EXPECT_FALSE(QFileInfo::exists(published));
}

// The run ends while another step is in front. The main window then shows a status icon and keeps
// the result until the publish step is visited again.
TEST_F(PublishRunTest, ARunEndingOnAnotherStepLeavesItsStatusForTheNextVisit)
{
    start();
    struct Case
    {
        bool fail;
        // A pointer to member, so that each case can name its icon and the loop reads it from the
        // form with ->*.
        QLabel *TQxMainForm::*icon;
    };
    for (const Case &c : {Case{false, &TQxMainForm::imgPubstatusSuccess},
                          Case{true, &TQxMainForm::imgPubstatusError}}) {
        host->failure = c.fail ? u"refused"_s : QString();
        go(2);
        // On the second pass the end card of the first is still up; this click returns to the host
        // card before the next run.
        frame->btnPublishEnd->click();
        // Changes the step in the middle of the transfer, so the publish step is no longer active
        // when the run ends.
        duringSync = [this](qint64 *) { form->GotoFrame(20, 0); };
        frame->btnDirectPublish->click();
        EXPECT_NE(form->GetActiveFrame(), frame);
        EXPECT_TRUE(form->FShowPublishResults) << c.fail;
        EXPECT_TRUE((form.get()->*c.icon)->isVisibleTo(form.get())) << c.fail;

        duringSync = {};
        // The status icon leads back to the step, which shows the result kept for it.
        QTest::mouseClick(form.get()->*c.icon, Qt::LeftButton);
        EXPECT_EQ(card(), frame->cpnlPublishEnd) << c.fail;
        // The visit uses the kept result up: the flag is cleared and the icon disappears.
        EXPECT_FALSE(form->FShowPublishResults);
        EXPECT_FALSE((form.get()->*c.icon)->isVisibleTo(form.get())) << "status 0 on the step";
    }
}

// The topic uses a mailing list while the site has that service switched off. The wording follows
// the number of services: with form2mail on, one is listed and the text reads "service is used";
// with it off, two are listed and it reads "services are used".
TEST_F(PublishRunTest, SwitchedOffServicesThatPagesUseAreOfferedBack)
{
    start();
    TQxTopic *home = site().FTopicList->Topic(0);
    QxSettings::Set(*home, TQxTopic::kRowISMailingListUsed, u"b1"_s);
    struct Case
    {
        bool form2mail;
        const char *question;
        int answer;
    };
    for (const Case &c : {Case{true, "The following i-service is used", mrNo},
                          Case{false, "The following i-services are used", mrYes}}) {
        site().SetUseISMailingList(false);
        site().SetUseISForm2mail(c.form2mail);
        // Saved, so that the question about saving cannot come before the one expected first.
        ASSERT_TRUE(site().Save());
        asked.clear();
        texts.clear();
        answers[Id::DeactivatedServices] = c.answer;
        frame->btnDirectPublish->click();
        frame->btnPublishEnd->click();
        ASSERT_FALSE(asked.isEmpty());
        EXPECT_EQ(asked.first(), Id::DeactivatedServices);
        EXPECT_TRUE(texts.first().startsWith(QString::fromUtf8(c.question)))
            << texts.first().toStdString();
        EXPECT_TRUE(texts.first().contains(u"- Mailing List\r\n"_s));
        EXPECT_EQ(texts.first().contains(u"- Forms (including order form)"_s), !c.form2mail);
        // Yes switches every listed service on; either answer goes on with the run.
        EXPECT_EQ(site().UseISMailingList(), c.answer == mrYes);
        // After a yes form2mail has to be on; after a no nothing is required of it here.
        EXPECT_TRUE(site().UseISForm2mail() || c.answer != mrYes);
        // The list is not cleared between the passes, so it holds one transfer after the no and
        // two after the yes: neither answer stops the run.
        EXPECT_EQ(criteria.size(), c.answer == mrYes ? 2 : 1);
    }
}

// Both questions come before the transfer, so a refusal of either one has to leave the list of
// criteria empty.
TEST_F(PublishRunTest, NoInternetAndUnfinishedWebPAskBeforeTheRun)
{
    start();
    {
        // The server exists only inside this block. Its port is free again after the closing
        // brace, so the probe sent there finds nobody listening.
        TestHttpServer closed([](const TestHttpRequest &) { return TestHttpResponse{}; });
        SetInternetProbeHost(u"127.0.0.1"_s, quint16(closed.port()));
    }
    answers[Id::NoInternet] = mrCancel;
    frame->btnDirectPublish->click();
    EXPECT_EQ(asked, QList<Id>{Id::NoInternet});
    EXPECT_TRUE(criteria.isEmpty());

    answers[Id::NoInternet] = mrYes; // OK goes on without testing again
    form->ShowWebPProgressAnimation(true);
    // The "12/40" of the question below is taken from this progress text.
    form->WebPProgress(u"WebP copies (12/40)"_s);
    answers[Id::WebpUnfinished] = mrNo;
    frame->btnDirectPublish->click();
    EXPECT_EQ(asked.last(), Id::WebpUnfinished);
    EXPECT_TRUE(texts.last().contains(u"(only 12/40 done)"_s)) << texts.last().toStdString();
    EXPECT_TRUE(criteria.isEmpty());

    answers[Id::WebpUnfinished] = mrYes;
    frame->btnDirectPublish->click();
    EXPECT_EQ(criteria.size(), 1);
    form->ShowWebPProgressAnimation(false);
}

// Without the password the run opens the login, and closing that login has to end the run before
// anything is sent.
TEST_F(PublishRunTest, NoBackOfficePasswordOpensTheIServicesLogin)
{
    start();
    QxSettings::Set(site(), TQxSite::kRowISAdminPassword, QString());
    ASSERT_TRUE(site().Save());
    ASSERT_TRUE(site().UseIServices());
    QString opened;
    // Rejecting the dialog leaves the password empty, which counts as a refusal.
    QueueModalAnswer([&opened](QDialog &dialog) {
        // The class name is taken from the meta object, so the dialog needs no cast and a wrong
        // one shows up by its name.
        opened = QString::fromUtf8(dialog.metaObject()->className());
        dialog.reject();
    });
    frame->btnDirectPublish->click();
    EXPECT_EQ(opened, u"TQxDialogISAdminLogin"_s);
    EXPECT_EQ(PendingModalAnswers(), 0);
    EXPECT_TRUE(criteria.isEmpty()) << "refused";
    EXPECT_EQ(frame->tabPublishMain->currentWidget(), frame->tabPublish);
}

// The first pass declines and the second accepts. A no must keep the offer open, because the
// second pass needs the question to come again.
TEST_F(PublishRunTest, DataOfTheFormerHostAreRestoredOnYes)
{
    start();
    site().SetISAskForDataRestore(true);
    site().SetISLastDataBackup(Now());
    ASSERT_TRUE(site().Save());
    for (const int answer : {int(mrNo), int(mrYes)}) {
        answers[Id::RestoreISData] = answer;
        // The runner keeps its records over both passes, so each pass counts from here.
        const qsizetype before = host->runs.size();
        // Queued in both passes, though only a restore ends with a message. What the declined pass
        // leaves over is removed at the end of the loop, before it can answer another dialog.
        QueueModalAnswer(mrOK); // the restore's closing message
        frame->btnDirectPublish->click();
        frame->btnPublishEnd->click();
        EXPECT_EQ(asked.last(), Id::RestoreISData);
        // The publication is one run; the restore is one more.
        EXPECT_EQ(host->runs.size() - before, answer == mrYes ? 2 : 1) << answer;
        EXPECT_EQ(frame->FISDataRestored, answer == mrYes && host->runs.size() - before == 2);
        ClearModalAnswers();
    }
}

// Three rounds with the same host: unknown and declined, unknown and accepted, then changed. Only
// an unknown host may lead to a question; a changed one fails outright.
TEST_F(PublishRunTest, HostIdentityUnknownIsAskedChangedFails)
{
    start();
    const QString seen = u"SHA256:seenNow"_s;
    int checks = 0;
    frame->FTransfer.CheckIdentity = [&](const QString &, const TTransferHostOptions &options) {
        ++checks;
        THostTrust trust;
        // A listed fingerprint passes without an error. An empty list means a host not confirmed
        // so far, and a list with other fingerprints only means a host that has changed.
        if (!options.trusted.contains(seen))
            trust.error = options.trusted.isEmpty() ? u"not confirmed yet"_s : u"has changed"_s;
        return trust;
    };
    frame->FTransfer.ProbeIdentity = [&](const QString &) {
        THostIdentity identity;
        identity.reached = true;
        identity.fingerprints = {seen};
        return identity;
    };

    // Unknown, declined: nothing sent, nothing kept.
    frame->btnDirectPublish->click();
    EXPECT_EQ(asked.last(), Id::TrustIdentity);
    EXPECT_TRUE(texts.last().contains(seen)) << "shown with its fingerprint";
    EXPECT_TRUE(criteria.isEmpty());
    EXPECT_TRUE(site().HostTrustedIdentities().isEmpty());
    EXPECT_EQ(frame->lblPublishEndTitle->text(), u"Publishing aborted on errors"_s);
    frame->btnPublishEnd->click();

    // Unknown, accepted: kept, checked once more, and the run goes through.
    answers[Id::TrustIdentity] = mrYes;
    // The declined round was stored as a failed publication, so this run asks about that first; no
    // goes on to publish instead of opening the settings.
    answers[Id::LastPublishFailed] = mrNo;
    checks = 0;
    frame->btnDirectPublish->click();
    EXPECT_EQ(site().HostTrustedIdentities(), seen);
    // The first check fails on the empty list, the second comes after the fingerprint was stored
    // and passes.
    EXPECT_EQ(checks, 2);
    EXPECT_EQ(criteria.size(), 1);
    EXPECT_TRUE(succeeded());
    frame->btnPublishEnd->click();

    // Changed: never asked, nothing sent, the advice leads to the host settings.
    site().SetHostTrustedIdentities(u"SHA256:before"_s);
    asked.clear();
    frame->btnDirectPublish->click();
    EXPECT_FALSE(asked.contains(Id::TrustIdentity));
    // Still the one transfer of the accepted round.
    EXPECT_EQ(criteria.size(), 1);
    EXPECT_TRUE(frame->lblPublishEndDetails->text().contains(u"has changed"_s));
    EXPECT_TRUE(frame->lblAdvice1->text().contains(u"hosting configuration"_s));
    EXPECT_FALSE(frame->lblAdvice2->isVisibleTo(frame));
    EXPECT_EQ(site().HostTrustedIdentities(), u"SHA256:before"_s);
    wizard.clear();
    // Emitted with the address of the link, as a click in the label would do. The wizard is then
    // opened on behalf of the host settings link, not of the advice.
    emit frame->lylUrl1->linkActivated(u"#host"_s);
    EXPECT_EQ(wizard, QList<QObject *>{frame->lylHostConfiguration});
}

// The reply arrives so slowly that waiting for it would hold the end card back for a long time.
TEST_F(PublishRunTest, ServerScriptsCannotHoldTheEndCard)
{
    start();
    dripMs = 200; // "OK" and its headers a byte at a time: many seconds in all
    // The limit has to cover the whole reply: a byte comes every 200 ms, so a limit of 300 ms on
    // silence alone would not be reached.
    frame->FServerScriptTimeoutMs = 300;
    QElapsedTimer clock;
    clock.start();
    frame->btnDirectPublish->click();
    EXPECT_LT(clock.elapsed(), 8000);
    EXPECT_EQ(card(), frame->cpnlPublishEnd);
    // The brackets are empty where a script that answers in time leaves "(OK)".
    EXPECT_TRUE(log().contains(u"Check iserv dirs ()"_s)) << log().toStdString();
}

// Ties the link on the failure card to the file that the real runner writes, so that the two names
// cannot drift apart.
TEST_F(PublishRunTest, FullServerLogIsTheOneTheConsoleRunnerWrites)
{
    start();
    // The real runner, given a folder that no transfer script may name: it fails before it
    // connects and leaves its logs.
    frame->FTransfer = TQxMainFrameEnd::TTransfer();
    QxSettings::Set(site(), TQxSite::kRowHostFTPServer, u"127.0.0.1/www\u2028x"_s);
    ASSERT_TRUE(site().Save());
    QStringList opened;
    // Records the path instead of opening the file in a viewer.
    frame->FOpenFile = [&opened](const QString &file) { opened.append(file); };
    frame->btnDirectPublish->click();
    ASSERT_EQ(frame->lblPublishEndTitle->text(), u"Publishing aborted on errors"_s);
    const QString ftplog = site().FDirData + u"_temp/SyncRemote.ftplog.txt"_s;
    ASSERT_TRUE(QFileInfo::exists(ftplog));
    emit frame->lylViewFTPLog->linkActivated(u"#"_s);
    EXPECT_EQ(opened, QStringList{ftplog});
}

} // namespace fqxMainFrameEndRun_test
