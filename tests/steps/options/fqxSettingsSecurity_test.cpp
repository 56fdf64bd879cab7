// The security and HTML page of the options step through its controls.
#include "steps/options/fqxMainFrameSettings.h"

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxMainForm.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "steps/forms/fqxDialogCaptcha.h"
#include "steps/forms/fqxDialogHtmlHead.h"

#include "support/FileBytes.h"
#include "support/HttpServer.h"
#include "support/SiteFixture.h"
#include "support/TempHome.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace fqxSettingsSecurity_test {

using namespace Qt::StringLiterals;

namespace {

const QString kPlainSite =
    u"<topic uid=\"home\"><general><name>Home</name><title>Home</title></general></topic>"_s;

// The text of each message box that opens, closed with OK.
QStringList *gMessages = nullptr;
// Queues the answer for one box, so it is called once per expected box and before the click that
// opens it. The text lands in gMessages when the box opens.
void ExpectMessage()
{
    QueueModalAnswer([](QDialog &dialog) {
        QString text;
        // Plain labels and TDzHTMLText widgets are both read, as a message may use either. The
        // second kind is found by its class name; comparing with a QByteArray compares the
        // characters, where two plain char pointers would compare addresses.
        for (QLabel *label : dialog.findChildren<QLabel *>())
            text += label->text();
        for (QWidget *widget : dialog.findChildren<QWidget *>())
            if (widget->metaObject()->className() == QByteArray("TDzHTMLText"))
                text += widget->property("text").toString();
        // The pointer is null outside a started test, and the text is then dropped while the box
        // is still closed.
        if (gMessages)
            gMessages->append(text);
        dialog.accept();
    });
}

// Runs the security page in a real main form with the certificate probe replaced by a stub that
// counts its calls. Tests set probeAnswer before the click that asks for a date.
class SecurityPageTest : public SiteTest
{
protected:
    void TearDown() override
    {
        ClearModalAnswers();
        SetModalAnswersRequired(false);
        // The stub refers to this fixture, and the probe is static and outlives it, so the saved
        // one goes back before the fixture is destroyed. The same holds for gMessages, which
        // points at a member.
        TQxMainFrameSettings::FSSLDateProbe = saved;
        gMessages = nullptr;
        if (form) {
            form->CloseSite(true);
            form.reset();
        }
        RegisterStepFrame(45, {});
        SiteTest::TearDown();
    }
    // With published set, the site carries a publication date before the page is shown, which is
    // what makes the SSL box available.
    void start(bool published = false)
    {
        openTopics(kPlainSite);
        RegisterStepFrame(45, [](QWidget *owner) -> TQxCustomMainForm * {
            return new TQxMainFrameSettings(owner);
        });
        form = std::make_unique<TQxMainForm>();
        WriteBytes(form->WritableDataDir() + u"quorel13.ini"_s, "[General]\r\n");
        form->CreateSteps();
        frame = qobject_cast<TQxMainFrameSettings *>(form->FramePtrFromFrameID(45));
        ASSERT_NE(frame, nullptr);
        form->resize(1280, 800);
        form->show();
        ASSERT_TRUE(form->OpenSite(siteFile(), false, false, false));
        if (published)
            QxSettings::Set(site(), TQxSite::kRowLastPublicationDate, Now());
        // The answer is read at the time of the call, so a test can change probeAnswer between two
        // clicks. The value 0 stands for no date found.
        TQxMainFrameSettings::FSSLDateProbe = [this](const TQxSite &) {
            ++probes;
            return probeAnswer;
        };
        gMessages = &messages;
        // Boxes are free to open until the page is shown; after the last line of this method an
        // unanswered one throws.
        form->GotoFrame(45, 9);
        QCoreApplication::processEvents();
        SetModalAnswersRequired(true);
    }
    TQxSite &site() const { return *QxMainServices().FCurrentSite; }

    std::unique_ptr<TQxMainForm> form;
    TQxMainFrameSettings *frame = nullptr;
    // The real probe, copied before start() installs the stub. One test puts it back early to talk
    // to a local server.
    std::function<TDateTime(const TQxSite &)> saved = TQxMainFrameSettings::FSSLDateProbe;
    int probes = 0;
    TDateTime probeAnswer = 0;
    QStringList messages;
};

} // namespace

// Forbidding indexing disables the sitemap box, and allowing it again brings the box back, so the
// state follows the setting in both directions.
TEST_F(SecurityPageTest, SwitchesWriteTheirSettingAndIndexingRulesTheSitemap)
{
    start();
    EXPECT_TRUE(frame->chkUseSitemap->isEnabled());
    frame->chkDisableRobots->click();
    EXPECT_TRUE(site().DisableRobots());
    EXPECT_FALSE(frame->chkUseSitemap->isEnabled());
    frame->chkDisableRobots->click();
    EXPECT_TRUE(frame->chkUseSitemap->isEnabled());

    frame->chkDisableRightClick->click();
    frame->chkUsePhpSessionStart->click();
    EXPECT_TRUE(site().DisableRightClick());
    EXPECT_TRUE(site().UsePhpSessionStart());
}

TEST_F(SecurityPageTest, ClearingEmailEncryptionWarnsAndSettingItDoesNot)
{
    start();
    ASSERT_TRUE(frame->chkEncryptEmailInForms->isChecked()) << "on by default";
    // The warning only informs: after OK the setting is off all the same. Switching it on again
    // must open nothing.
    ExpectMessage();
    frame->chkEncryptEmailInForms->click();
    EXPECT_FALSE(site().EncryptEmails());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(u"WARNING"_s)) << messages[0].toStdString();
    // Any box now would throw: no answer is queued.
    frame->chkEncryptEmailInForms->click();
    EXPECT_TRUE(site().EncryptEmails());
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(SecurityPageTest, CancellingTheCaptchaDialogOfTheBoxUnchecksIt)
{
    start();
    // The existence of this folder decides whether the box needs the dialog, so the test first
    // makes sure that it is absent.
    ASSERT_FALSE(QDir(site().OutputDir() + u"_scripts/captcha"_s).exists());
    QueueModalAnswer([](QDialog &dialog) {
        ASSERT_NE(qobject_cast<TQxDialogCaptcha *>(&dialog), nullptr);
        dialog.reject();
    });
    // Checking the box opens the dialog; rejecting it has to undo both the check mark and the
    // setting, and the configuration link stays hidden.
    frame->chkEnableCaptcha->click();
    EXPECT_EQ(PendingModalAnswers(), 0);
    EXPECT_FALSE(frame->chkEnableCaptcha->isChecked());
    EXPECT_FALSE(site().EnableCaptcha());
    EXPECT_FALSE(frame->lylCaptchaConfig->isVisibleTo(frame));

    // With the captcha already generated the box needs no dialog.
    ASSERT_TRUE(QDir().mkpath(site().OutputDir() + u"_scripts/captcha"_s));
    // The folder made above is empty, so its existence alone is enough. No answer is queued, which
    // proves that no dialog opens.
    frame->chkEnableCaptcha->click();
    EXPECT_TRUE(site().EnableCaptcha());
    EXPECT_TRUE(frame->lylCaptchaConfig->isVisibleTo(frame));
    // The link's Cancel leaves the box as it is.
    QueueModalAnswer(QDialog::Rejected);
    // The same dialog opened from the link belongs to a captcha already in use, so cancelling it
    // must not switch the captcha off.
    frame->lylCaptchaConfig->click();
    EXPECT_TRUE(frame->chkEnableCaptcha->isChecked());
    EXPECT_TRUE(site().EnableCaptcha());
}

TEST_F(SecurityPageTest, TheSslBoxWaitsForAFirstPublication)
{
    // Without a publication date the SSL controls are disabled, the check button is hidden and the
    // help picture takes its place.
    start(false);
    EXPECT_FALSE(frame->chkUseSSL->isEnabled());
    EXPECT_FALSE(frame->dtpSSLExpDate->isEnabled());
    EXPECT_FALSE(frame->sbtCheckSSLExpDate->isVisibleTo(frame));
    EXPECT_TRUE(frame->imgSSLHelp->isVisibleTo(frame));
}

TEST_F(SecurityPageTest, CheckingSslAsksTheHostOnceAndCtrlClickForgetsTheDate)
{
    start(true);
    ASSERT_TRUE(frame->chkUseSSL->isEnabled());
    // Writes the date straight into the member that the stub returns.
    ASSERT_TRUE(TryEncodeDate(2031, 5, 6, probeAnswer));
    frame->chkUseSSL->click();
    // Checking the box asks the host once, stores the date and shows it, and the check button
    // replaces the help picture.
    EXPECT_EQ(probes, 1);
    EXPECT_TRUE(site().UseSSL());
    EXPECT_EQ(site().SSLExpDate(), probeAnswer);
    EXPECT_EQ(frame->dtpSSLExpDate->date(), QDate(2031, 5, 6));
    EXPECT_TRUE(frame->dtpSSLExpDate->isEnabled());
    EXPECT_TRUE(frame->sbtCheckSSLExpDate->isVisibleTo(frame));
    EXPECT_FALSE(frame->imgSSLHelp->isVisibleTo(frame));

    // Off and on again leaves the count at 1, so switching SSL off does not discard the stored
    // date.
    frame->chkUseSSL->click();
    EXPECT_FALSE(site().UseSSL());
    frame->chkUseSSL->click();
    EXPECT_EQ(probes, 1) << "a stored date is kept";

    // The box is cleared first so that the Ctrl click below checks it again.
    frame->chkUseSSL->click();
    probeAnswer = 0;
    ExpectMessage();
    // click() carries no modifier keys, so a real mouse event is sent. The count going to 2 shows
    // that Ctrl made the page drop the stored date and ask again.
    QTest::mouseClick(frame->chkUseSSL, Qt::LeftButton, Qt::ControlModifier,
                      frame->chkUseSSL->rect().center());
    EXPECT_EQ(probes, 2);
    // Tests whether the row exists at all, which tells a removed date from one stored as zero.
    EXPECT_FALSE(QxSettings::IsStored(site(), QxSettings::SiteBase(site()),
                                      TQxSite::kRowSSLExpDate))
        << "no date found leaves none";
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(u"Only use the SSL option"_s));
    // Finding no date brings a message but does not refuse the option.
    EXPECT_TRUE(site().UseSSL());
}

// The real probe against a local server over TLS, then against a closed port.
TEST_F(SecurityPageTest, TheCheckButtonReportsTheHostsCertificate)
{
    // Keeps a proxy named in the environment from taking the requests to 127.0.0.1. Both spellings
    // are set because programs differ in which one they read.
    ScopedEnvironmentVariable noProxy{"no_proxy", u"*"_s};
    ScopedEnvironmentVariable noProxyUpper{"NO_PROXY", u"*"_s};
    start(true);
    // start() has just installed the stub, so the real probe has to go back after it.
    TQxMainFrameSettings::FSSLDateProbe = saved;
    // Held by pointer so that the test can shut the server down halfway and leave its port closed.
    auto server = std::make_unique<TestHttpServer>(TestHttpHandler{},
                                                   TestHttpOptions{.tls = TestTls::On});
    ASSERT_TRUE(server->isListening()) << server->errorString().toStdString();
    const quint16 port = server->port();
    site().FXMLData->WriteString(u"site.host.remote_site"_s,
                                 u"https://127.0.0.1:%1/"_s.arg(port));
    // This click already asks the server. No answer is queued for it, so a successful check from
    // the box has to stay silent, while the button below reports its result.
    frame->chkUseSSL->click();
    ASSERT_TRUE(frame->sbtCheckSSLExpDate->isVisibleTo(frame));
    // Reduced to a day, as that is what the page's date field is compared by.
    const QDate expiry = TestHttpServer::certificateExpiry(TestTls::On).toUTC().date();

    ExpectMessage();
    frame->sbtCheckSSLExpDate->click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(u"SSL/HTTPS test passed"_s)) << messages[0].toStdString();
    EXPECT_EQ(DateTimeToQDateTime(site().SSLExpDate()).date(), expiry);
    EXPECT_EQ(frame->dtpSSLExpDate->date(), expiry);

    // The address stays the same but nothing listens there any more. The failure is reported and
    // the date stored earlier is not overwritten.
    server.reset();
    ExpectMessage();
    frame->sbtCheckSSLExpDate->click();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[1].contains(u"SSL/HTTPS test failed"_s)) << messages[1].toStdString();
    EXPECT_EQ(DateTimeToQDateTime(site().SSLExpDate()).date(), expiry) << "the date stays";
}

TEST_F(SecurityPageTest, TheHeadEditorWritesTheDesignOptionAndTheHead)
{
    start();
    // Set before the dialog opens, to show that the editor starts with the stored head.
    site().SetCustomHEAD(u"<meta name=\"a\">"_s);
    QueueModalAnswer([](QDialog &dialog) {
        auto &head = dynamic_cast<TqxDialogHtmlHead &>(dialog);
        EXPECT_TRUE(head.chkUseCustomHeadInDesign->isVisibleTo(&head));
        EXPECT_FALSE(head.chkUseCustomHeadInDesign->isChecked());
        EXPECT_TRUE(head.Editor()->toPlainText().contains(u"name=\"a\""_s));
        // The option and the text are changed together and both are expected in the site after OK.
        head.chkUseCustomHeadInDesign->click();
        head.Editor()->setPlainText(u"<meta name=\"b\">"_s);
        head.btnOK->click();
    });
    frame->btnHtmlHead->click();
    EXPECT_TRUE(site().UseCustomHeadInDesign());
    EXPECT_TRUE(site().CustomHEAD().contains(u"name=\"b\""_s));

    // The second opening is rejected, and the head saved the first time has to survive it.
    QueueModalAnswer(QDialog::Rejected);
    frame->btnHtmlHead->click();
    EXPECT_TRUE(site().CustomHEAD().contains(u"name=\"b\""_s)) << "Cancel changes nothing";
}

} // namespace fqxSettingsSecurity_test
