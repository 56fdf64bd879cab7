/*
 * Drives the update reminder, both as a bare dialog and through RunUpdateCheck against a local
 * HTTP server that answers with the published version. A test publishes that server first and,
 * where it expects the reminder, queues the answer before the check, because the modal window has
 * to be closed from inside the call. The outcome is read from the return value, the stored
 * reminder date, the version kept and the addresses opened. Probe host, published version and
 * queued answers live outside the fixture, so it puts them back after each test.
 */
#include "app/fqxDialogUpdateZanvo.h"

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKSysInfo.h"
#include "SharedUni/sNKUtilsHttp.h"
#include "SharedUni/widgets/sNKModal.h"
#include "model/uqxDirectories.h"
#include "model/uqxUpdateCheck.h"

#include "support/HttpServer.h"
#include "support/SiteFixture.h"
#include "support/UrlRecorder.h"
#include "support/ZanvoTest.h"

#include <QDesktopServices>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace fqxDialogUpdateZanvo_test {

namespace {
class UpdateDialogTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, because the data directory is built from its dir().
        TempHomeTest::SetUp();
        main.dataDir = dir() + u'/';
        // The probe address is shared by the whole program, so it is saved before publish()
        // redirects it.
        m_probeHost = InternetProbeHost();
        m_probePort = InternetProbePort();
    }
    void TearDown() override
    {
        // This runs even after a failed ASSERT in the test body, so a redirected probe, a kept
        // version or an unused answer does not reach the next test.
        SetInternetProbeHost(m_probeHost, m_probePort);
        SetPublishedVersion(QString());
        ClearModalAnswers();
    }
    // Sends both the maker's address and the connection probe to the test server. Call it once the
    // server listens, because its port goes into both.
    void publish(const TestHttpServer &server)
    {
        main.Settings().WriteString(QStringLiteral("General"), QStringLiteral("MakerWebSite"),
                                    server.url(QString()));
        SetInternetProbeHost(QStringLiteral("127.0.0.1"), server.port());
    }
    double lastRemind()
    {
        // The default of 0 is what the tests read as "no reminder stored".
        return main.Settings().ReadFloat(QStringLiteral("Updates"),
                                         QStringLiteral("LastRemindDate"), 0);
    }

    FakeMainServices main;
    UrlRecorder urls;

private:
    QString m_probeHost;
    quint16 m_probePort = 0;
};

QPushButton *ButtonOf(QDialog &dialog, const char *name)
{
    auto *button = dialog.findChild<QPushButton *>(QString::fromLatin1(name));
    // ASSERT_NE needs a function returning void, so a wrong object name is reported with EXPECT_NE
    // here.
    EXPECT_NE(button, nullptr) << name;
    return button;
}
} // namespace

TEST_F(UpdateDialogTest, ShowsBothVersionsAndOpensTheNews)
{
    TQxDialogUpdateZanvo dialog(nullptr, QStringLiteral("13.1.0.988"),
                                QStringLiteral("13.2.0.1001"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Zanvo Update"));
    EXPECT_EQ(dialog.lblRSSHelpTitle->text(), QStringLiteral("An update of Zanvo is available"));
    EXPECT_TRUE(dialog.lblUpdateText->text().startsWith(QStringLiteral(
        "Zanvo version 13.2.0.1001 is released (you are using version 13.1.0.988).")));
    EXPECT_EQ(dialog.lylWhatsNew->text(), QStringLiteral("What's new in Zanvo 13.2.0.1001 ?"));
    EXPECT_EQ(dialog.lylDownload->text(), QStringLiteral("How to upgrade to Zanvo 13.2.0.1001 ?"));
    EXPECT_EQ(dialog.btnRemindLater->text(), QStringLiteral("Remind me later"));

    dialog.lylWhatsNew->click();
    EXPECT_EQ(urls.opened, QStringList{GetWebLinkURL(12)});
}

TEST_F(UpdateDialogTest, RemindMeLater_StoresNowAndKeepsTheRunGoing)
{
    TestHttpServer server(
        [](const TestHttpRequest &) { return TestHttpResponse::text("99.0.0.1"); });
    ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
    publish(server);
    QueueModalAnswer([](QDialog &dialog) { ButtonOf(dialog, "btnRemindLater")->click(); });
    // The time before the check and the time after it bracket the stored date; 1e-6 leaves room
    // for rounding when the number passes through the settings.
    const TDateTime before = Now();
    EXPECT_FALSE(RunUpdateCheck());
    EXPECT_EQ(PendingModalAnswers(), 0);
    EXPECT_GE(lastRemind(), before - 1e-6);
    EXPECT_LE(lastRemind(), Now() + 1e-6);
    EXPECT_EQ(PublishedVersion(), QStringLiteral("99.0.0.1"));
    EXPECT_TRUE(urls.opened.isEmpty());

    // Within three days of the reminder nothing shows (an unexpected box would throw).
    EXPECT_FALSE(RunUpdateCheck());
}

TEST_F(UpdateDialogTest, ClosingTheWindow_StoresNothing)
{
    TestHttpServer server(
        [](const TestHttpRequest &) { return TestHttpResponse::text("99.0.0.1"); });
    ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
    publish(server);
    QueueModalAnswer([](QDialog &dialog) { dialog.reject(); });
    EXPECT_FALSE(RunUpdateCheck());
    EXPECT_EQ(lastRemind(), 0.0);
}

TEST_F(UpdateDialogTest, DownloadConfirmed_OpensTheDownloadPageAndEndsTheRun)
{
    TestHttpServer server(
        [](const TestHttpRequest &) { return TestHttpResponse::text("99.0.0.1"); });
    ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
    publish(server);
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "OK" : "Cancel");
        urls.opened.clear();
        QueueModalAnswer([confirm](QDialog &dialog) {
            // The answer to the instructions box is queued from within the answer to the reminder,
            // just before the click that opens the box. With Cancel the click returns to a visible
            // reminder, which reject() then closes; with OK the check returns true and page 8 has
            // been opened.
            QueueModalAnswer([confirm](QDialog &box) {
                auto &message = static_cast<QMessageBox &>(box);
                EXPECT_TRUE(message.text().startsWith(QStringLiteral("UPGRADE INSTRUCTIONS")));
                message.button(confirm ? QMessageBox::Ok : QMessageBox::Cancel)->click();
            });
            ButtonOf(dialog, "lylDownload")->click();
            // Cancel in the instructions leaves the reminder open; the user then closes it.
            if (!confirm) {
                EXPECT_TRUE(dialog.isVisible());
                dialog.reject();
            }
        });
        EXPECT_EQ(RunUpdateCheck(), confirm);
        EXPECT_EQ(PendingModalAnswers(), 0);
        EXPECT_EQ(urls.opened, confirm ? QStringList{GetWebLinkURL(8)} : QStringList());
        // Neither way stores a reminder date, which also lets the second pass show the reminder
        // again.
        EXPECT_EQ(lastRemind(), 0.0);
    }
}

TEST_F(UpdateDialogTest, SameVersionPublished_NoBoxAndNoVersionKept)
{
    // Answering with the program's own version keeps the two equal whatever version the build
    // carries.
    const QByteArray running = ProgramFileVersion().toLatin1();
    TestHttpServer server(
        [running](const TestHttpRequest &) { return TestHttpResponse::text(running); });
    ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
    publish(server);
    EXPECT_FALSE(RunUpdateCheck());
    EXPECT_EQ(PublishedVersion(), QString());
}

} // namespace fqxDialogUpdateZanvo_test
