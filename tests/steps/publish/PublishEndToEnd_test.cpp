// Publications of a whole site through the publish step's own buttons, to web hosts of this
// computer whose folder a web server serves: what a visitor fetches afterwards is what the
// publish folder holds.

#include "steps/publish/fqxMainFrameEnd.h"

#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsHttp.h"
#include "SharedUni/sNKUtilsProcess.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/fqxMainForm.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "steps/publish/uqxWinSCP.h"

#include "support/ApacheServer.h"
#include "support/FileBytes.h"
#include "support/PhpServer.h"
#include "support/SiteBuildFixture.h"
#include "support/ThemeFixture.h"
#include "support/TransferHosts.h"
#include "support/ZanvoTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <functional>

namespace PublishEndToEnd_test {

using namespace Qt::StringLiterals;
using testing::HasSubstr;

namespace {

QByteArray Bytes(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The files below a folder, relative with "/", sorted.
QStringList FilesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    return files;
}

// Whether the site's own ".htaccess" files keep the web server from handing out a published
// file: every ".ht" file, a file named in a denying "<Files>" block, and the files of a folder
// whose guard denies all but those its "<Files>" blocks grant.
bool RefusedBySite(const QString &publishFolder, const QString &relative)
{
    const QString name = relative.section(u'/', -1);
    if (name.startsWith(u".ht"_s))
        return true;
    QString folder;
    bool refused = false;
    const QStringList parts = relative.split(u'/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString guard = publishFolder + folder + u".htaccess"_s;
        if (QFileInfo::exists(guard)) {
            QString block; // the file named by the "<Files>" block being read
            for (QString line : QString::fromLatin1(Bytes(guard)).split(u'\n')) {
                line = line.trimmed();
                // A "<FilesMatch>" pattern stands for ".ht" files, told apart above.
                if (line.startsWith(u"<FilesMatch"_s))
                    block = u"<pattern>"_s;
                else if (line.startsWith(u"<Files \""_s))
                    block = line.section(u'"', 1, 1);
                else if (line.startsWith(u"</Files"_s))
                    block.clear();
                else if (line == u"Require all denied"_s && (block.isEmpty() || block == name))
                    refused = true;
                else if (line == u"Require all granted"_s && block == name)
                    refused = false;
            }
        }
        folder += parts[i] + u'/';
    }
    return refused;
}

// What a visitor's browser asks for a published file: its path, percent-encoded.
QString UrlPath(const QString &relative)
{
    return u'/' + QString::fromLatin1(QUrl::toPercentEncoding(relative, "/"));
}

class PublishEndToEndTest : public SiteBuildTest
{
protected:
    void TearDown() override
    {
        ClearModalAnswers();
        SetHTTPCAFile({});
        QxMainServices().FPublishing = false;
        if (form) {
            form->CloseSite(true);
            form.reset();
        }
        RegisterStepFrame(50, {});
        // No console outlives a run.
        EXPECT_EQ(FindProcessID(u"lftp"_s), 0);
        SiteBuildTest::TearDown();
    }

    // The build site open in the main window, with the publish step, ready to publish: every
    // check a publication makes passes.
    void start()
    {
        SiteBuild::WriteSite(siteDir());
        RegisterStepFrame(50, [](QWidget *owner) -> TQxCustomMainForm * {
            return new TQxMainFrameEnd(owner);
        });
        form = std::make_unique<TQxMainForm>();
        WriteBytes(form->WritableDataDir() + u"quorel13.ini"_s, "[General]\r\n");
        form->CreateSteps();
        frame = qobject_cast<TQxMainFrameEnd *>(form->FramePtrFromFrameID(50));
        ASSERT_NE(frame, nullptr);
        form->resize(1280, 800);
        form->show();
        ASSERT_TRUE(form->OpenSite(siteFile(), false, false, false));
        UseDefaultLayout(*site().FNewTheme);
        site().SetOrderFormEmail(u"orders@example.org"_s);
        site().GetTopicFromUID(u"about"_s)->SetPassword(SiteBuild::kPassword);
        site().SetISAdminPassword(u"back office 7"_s);
        site().SetIServCap(u"php"_s, icvYes);
        site().SetIServCap(u"phpmail"_s, icvYes);
        ASSERT_TRUE(site().Save());
    }

    // The host rows as the host wizard leaves them for a host typed by hand; the password is
    // the host's unless another is given.
    void configureHost(const TransferHostBase &host, int mode, const QString &folder,
                       quint16 webPort, const QString &password = {})
    {
        QxSettings::Set(site(), TQxSite::kRowHostName, u"<Customize>"_s);
        QxSettings::Set(site(), TQxSite::kRowHostFTPServer,
                        u"127.0.0.1:%1"_s.arg(host.port()) + folder);
        QxSettings::Set(site(), TQxSite::kRowHostLogin, host.login());
        QxSettings::Set(site(), TQxSite::kRowHostFTPServerMode, mode);
        QxSettings::Set(site(), TQxSite::kRowRemoteSite, u"127.0.0.1:%1/"_s.arg(webPort));
        site().SetHostPassword(password.isEmpty() ? host.password() : password);
        ASSERT_TRUE(site().Save());
    }

    TQxSite &site() const { return *QxMainServices().FCurrentSite; }
    QWidget *card() const { return frame->CardPanelPublish->currentWidget(); }
    QString publishFolder() const { return site().FDirOutputPublish; }
    QString logFolder() const { return site().FDirData + u"_temp/"_s; }
    QString inventory() const { return logFolder() + u"SyncRemote.pubfiles.txt"_s; }
    // The files the last transfer sent, from its own log.
    QStringList sentFiles() const
    {
        QStringList sent =
            ReadSyncXMLLog(ReadTextFile(logFolder() + u"SyncRemote.ftplog.xml"_s), {})
                .pubfiles.split(u"\r\n"_s, Qt::SkipEmptyParts);
        sent.sort();
        return sent;
    }
    std::string memo() const { return frame->mmoFTPLog->toPlainText().toStdString(); }

    // Clicks a button of the host card as the user does, on the publish page.
    void click(QPushButton *button)
    {
        frame->FSkipOnActivate = false;
        form->GotoFrame(50, 2);
        QCoreApplication::processEvents();
        ASSERT_EQ(card(), frame->cpnlPublishHost);
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->objectName().toStdString();
        button->click();
    }
    bool succeeded() const { return QxSettings::Get(site(), TQxSite::kRowHostPublishSucceeded); }

    // Every published file answers 200 with the bytes of the publish folder; a server that obeys
    // ".htaccess" refuses what the site's guards keep back, and one that runs PHP runs them.
    enum class Server { Apache, Php };
    void expectServed(const std::function<LoopbackReply(const QString &)> &get,
                      Server server = Server::Apache)
    {
        const QStringList files = FilesBelow(publishFolder());
        ASSERT_GT(files.size(), 20) << "the build made the site's pages";
        for (const QString &file : files) {
            if (file.startsWith(u".zanvo-build/"_s))
                continue;
            if (server == Server::Php && file.endsWith(u".php"_s))
                continue;
            const LoopbackReply reply = get(UrlPath(file));
            if (server == Server::Apache && RefusedBySite(publishFolder(), file)) {
                EXPECT_EQ(reply.status, 403) << file.toStdString();
                continue;
            }
            EXPECT_EQ(reply.status, 200) << file.toStdString() << reply.error.toStdString();
            EXPECT_TRUE(reply.body == Bytes(publishFolder() + file)) << file.toStdString();
        }
    }

    // The password is in no file of the site or of the temporary folder, and in no log line.
    void expectPasswordNowhere(const QString &password)
    {
        const QByteArray plain = password.toUtf8();
        const QByteArray encoded = QUrl::toPercentEncoding(password);
        for (const QString &folder : {siteDir(), ProgramServices().TempDir()})
            for (const QString &file : FilesBelow(folder)) {
                const QByteArray bytes = Bytes(folder + u'/' + file);
                EXPECT_FALSE(bytes.contains(plain)) << file.toStdString();
                EXPECT_FALSE(bytes.contains(encoded)) << file.toStdString();
            }
        EXPECT_THAT(memo(), testing::Not(HasSubstr(plain.toStdString())));
        EXPECT_THAT(memo(), testing::Not(HasSubstr(encoded.toStdString())));
    }

    std::unique_ptr<TQxMainForm> form;
    TQxMainFrameEnd *frame = nullptr;
};

// An FTPS host whose folder "www" Apache serves.
struct ServedFtpHost
{
    explicit ServedFtpHost(const QString &folder)
        : ftp(folder + u"/host"_s, FtpHost::Tls::Required)
    {}
    bool start(const QString &work, QString *why)
    {
        if (!ftp.ok()) {
            *why = ftp.skipReason();
            return false;
        }
        if (!ApacheServer::available()) {
            *why = QString::fromLatin1(ApacheServer::missingMessage());
            return false;
        }
        www = ftp.makeFolder(u"www"_s);
        apache = std::make_unique<ApacheServer>(www, work);
        if (!apache->start()) {
            *why = apache->errorString();
            return false;
        }
        return true;
    }
    LoopbackReply get(const QString &path) const { return apache->get(path); }

    FtpHost ftp;
    QString www;
    std::unique_ptr<ApacheServer> apache;
};

} // namespace

TEST_F(PublishEndToEndTest, FtpsPublicationServedByteForByteThenChangesAndARemoval)
{
    ServedFtpHost host(filePath(u"ftps"_s));
    QString why;
    if (!host.start(filePath(u"apache"_s), &why))
        GTEST_SKIP() << why.toStdString();
    start();
    configureHost(host.ftp, 1, u"/www"_s, host.apache->port());

    // The host's certificate is new to the program: the user is shown it and trusts it.
    QueueModalAnswer(mrYes);
    click(frame->sbtPublishAll);
    EXPECT_EQ(PendingModalAnswers(), 0);
    ASSERT_EQ(card(), frame->cpnlPublishEnd) << memo();
    ASSERT_TRUE(succeeded()) << frame->lblPublishEndDetails->text().toStdString() << memo();
    EXPECT_THAT(frame->lblPublishEndTitle->text().toStdString(),
                HasSubstr("successfully published"));
    EXPECT_FALSE(frame->gbxErrorAdvices->isVisibleTo(frame));
    EXPECT_TRUE(frame->lylBrowse->isVisibleTo(frame));
    EXPECT_THAT(frame->lylBrowse->text().toStdString(),
                HasSubstr(u"127.0.0.1:%1"_s.arg(host.apache->port()).toStdString()));
    EXPECT_THAT(memo(), HasSubstr("Publish starts on 127.0.0.1:"));
    EXPECT_THAT(memo(), HasSubstr("Publish ends successfully (site : /www)"));
    EXPECT_FALSE(site().HostTrustedIdentities().isEmpty()) << "the trusted identity is kept";
    EXPECT_FALSE(QxMainServices().FPublishing);
    expectServed([&](const QString &path) { return host.get(path); });
    EXPECT_EQ(host.get(u"/"_s).body, Bytes(publishFolder() + u"index.html"_s));
    const QByteArray listed = Bytes(inventory());

    // One paragraph of one page changes: "Publish changes" sends that page alone.
    frame->btnPublishEndClick();
    TQxTopic *home = site().GetTopicFromUID(u"home"_s);
    ASSERT_TRUE(home);
    const QString homePage = u"index.html"_s; // the first topic is the site's index
    TXMLTag *paragraph =
        home->Item_GetAllItems().constFirst()->FindTag(u"brickvals.brickval"_s);
    ASSERT_TRUE(paragraph);
    paragraph->WriteString(u"text"_s, u"<p>Changed home text.</p>"_s);
    home->SetModified(true);
    site().SetModified(true);
    QueueModalAnswer(mrYes); // save the changes first
    click(frame->btnDirectPublish);
    ASSERT_TRUE(succeeded()) << frame->lblPublishEndDetails->text().toStdString() << memo();
    EXPECT_FALSE(site().Modified());
    EXPECT_EQ(sentFiles(), QStringList{homePage}) << memo();
    EXPECT_THAT(host.get(UrlPath(homePage)).body.toStdString(), HasSubstr("Changed home text."));
    EXPECT_NE(Bytes(inventory()), listed);

    // A topic removed from the site: its page leaves the host.
    frame->btnPublishEndClick();
    TQxTopic *events = site().GetTopicFromUID(u"events"_s);
    ASSERT_TRUE(events);
    const QString eventsPage = events->TopicHTMLFilename();
    ASSERT_EQ(host.get(UrlPath(eventsPage)).status, 200);
    site().RemoveTopic(events);
    click(frame->btnDirectPublish);
    EXPECT_EQ(PendingModalAnswers(), 0);
    ASSERT_TRUE(succeeded()) << memo();
    EXPECT_FALSE(QFileInfo::exists(publishFolder() + eventsPage));
    EXPECT_EQ(host.get(UrlPath(eventsPage)).status, 404);
    expectServed([&](const QString &path) { return host.get(path); });

    expectPasswordNowhere(host.ftp.password());

    // The console has ended: Stop asks and leaves everything as it is.
    ASSERT_NE(frame->FWinSCPProcHandle, 0);
    QueueModalAnswer(mrYes);
    frame->btnStopPublish->click();
    EXPECT_EQ(PendingModalAnswers(), 0);
    EXPECT_FALSE(frame->FAborted);
    EXPECT_THAT(memo(), testing::Not(HasSubstr("Process killed")));
    EXPECT_EQ(card(), frame->cpnlPublishEnd);
}

TEST_F(PublishEndToEndTest, StopMidwayLeavesTheHostAndTheInventoryAsTheyWere)
{
    FtpHost host(filePath(u"ftp"_s), FtpHost::Tls::Allowed);
    if (!host.ok())
        GTEST_SKIP() << host.skipReason().toStdString();
    const QString www = host.makeFolder(u"www"_s);
    start();
    configureHost(host, 0, u"/www"_s, 80);
    click(frame->sbtPublishAll);
    ASSERT_TRUE(succeeded()) << memo();
    const QByteArray listed = Bytes(inventory());
    const QStringList before = FilesBelow(www);

    // A removed topic makes a removal wait for the end of the transfer; the whole site goes up
    // again, and Stop comes once the first file is on its way.
    frame->btnPublishEndClick();
    TQxTopic *events = site().GetTopicFromUID(u"events"_s);
    const QString eventsPage = events->TopicHTMLFilename();
    site().RemoveTopic(events);
    bool stopped = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (stopped || frame->FWinSCPProcHandle == 0 || !frame->btnStopPublish->isVisible())
            return;
        if (!frame->mmoFTPLog->toPlainText().contains(u" B\n"_s))
            return;
        stopped = true;
        QueueModalAnswer(mrYes); // abort publishing
        frame->btnStopPublish->click();
    });
    watch.start(5);
    click(frame->sbtPublishAll);
    watch.stop();
    ASSERT_TRUE(stopped) << "the transfer ended before Stop" << memo();
    EXPECT_EQ(PendingModalAnswers(), 0);
    EXPECT_EQ(card(), frame->cpnlPublishEnd);
    EXPECT_EQ(frame->lblPublishEndTitle->text(), u"Publishing operation canceled by user"_s);
    EXPECT_FALSE(frame->gbxErrorAdvices->isVisibleTo(frame));
    EXPECT_FALSE(frame->lylBrowse->isVisibleTo(frame));
    EXPECT_FALSE(succeeded());
    EXPECT_THAT(memo(), HasSubstr("Process killed"));
    EXPECT_THAT(memo(), HasSubstr("Publish aborted by user"));
    EXPECT_EQ(Bytes(inventory()), listed);
    EXPECT_TRUE(QFileInfo::exists(www + u'/' + eventsPage)) << "nothing removed";
    for (const QString &file : before)
        EXPECT_TRUE(QFileInfo::exists(www + u'/' + file)) << file.toStdString();
    EXPECT_FALSE(QxMainServices().FPublishing);

    // The next "Publish changes" asks whether to check the host first; going on finishes the
    // work, removal included.
    frame->btnPublishEndClick();
    QueueModalAnswer(mrNo);
    click(frame->btnDirectPublish);
    EXPECT_EQ(PendingModalAnswers(), 0);
    ASSERT_TRUE(succeeded()) << memo();
    EXPECT_FALSE(QFileInfo::exists(www + u'/' + eventsPage));
    EXPECT_NE(Bytes(inventory()), listed);
}

TEST_F(PublishEndToEndTest, WrongPasswordShowsTheServersMessageAndTheAdvice)
{
    FtpHost host(filePath(u"ftps"_s), FtpHost::Tls::Required);
    if (!host.ok())
        GTEST_SKIP() << host.skipReason().toStdString();
    const QString www = host.makeFolder(u"www"_s);
    start();
    const QString wrong = u"Wrong-Pw 4%x"_s;
    configureHost(host, 1, u"/www"_s, 80, wrong);
    QueueModalAnswer(mrYes); // trust the certificate
    click(frame->sbtPublishAll);
    EXPECT_EQ(PendingModalAnswers(), 0);
    ASSERT_EQ(card(), frame->cpnlPublishEnd);
    EXPECT_FALSE(succeeded());
    EXPECT_EQ(frame->lblPublishEndTitle->text(), u"Publishing aborted on errors"_s);
    EXPECT_TRUE(frame->lblPublishEndDetails->isVisibleTo(frame));
    EXPECT_THAT(frame->lblPublishEndDetails->text().toStdString(), HasSubstr("530"));
    EXPECT_THAT(memo(), HasSubstr("Publish aborted on errrors : "));
    // A host typed by hand has no presets: the general advice, without links.
    EXPECT_TRUE(frame->gbxErrorAdvices->isVisibleTo(frame));
    EXPECT_THAT(frame->lblAdvice1->text().toStdString(), HasSubstr("please contact your host"));
    EXPECT_FALSE(frame->lylUrl1->isVisibleTo(frame));
    EXPECT_THAT(frame->lblAdvice2->text().toStdString(), HasSubstr("activate manually"));
    for (QWidget *link : {frame->lylSupport, frame->lylViewFTPLog, frame->lylPublishOnlineGuide})
        EXPECT_TRUE(link->isVisibleTo(frame)) << link->objectName().toStdString();
    EXPECT_FALSE(frame->lylBrowse->isVisibleTo(frame));
    // The full log the link opens is there and holds the server's reply; the refused login is
    // not tried again for every folder of the site.
    const QString ftpLog = ReadTextFile(frame->FTPLogFile());
    EXPECT_THAT(ftpLog.toStdString(), HasSubstr("530"));
    EXPECT_LE(ftpLog.count(u"530 "_s), 2) << ftpLog.toStdString();
    EXPECT_EQ(FilesBelow(www), QStringList());
    EXPECT_FALSE(QFileInfo::exists(inventory()));
    expectPasswordNowhere(wrong);
    expectPasswordNowhere(host.password());
}

TEST_F(PublishEndToEndTest, AFolderTheHostLacksReceivesNothingElsewhere)
{
    FtpHost host(filePath(u"ftp"_s), FtpHost::Tls::Allowed);
    if (!host.ok())
        GTEST_SKIP() << host.skipReason().toStdString();
    host.makeFolder(u"www"_s);
    start();
    configureHost(host, 0, u"/nowhere"_s, 80);
    click(frame->sbtPublishAll);
    ASSERT_EQ(card(), frame->cpnlPublishEnd);
    EXPECT_FALSE(succeeded());
    EXPECT_THAT(frame->lblPublishEndDetails->text().toStdString(), HasSubstr("nowhere"));
    // The transfer stops at the folder: nothing goes to the folder the login lands in, and the
    // folder is not looked for again for every folder of the site (minutes on a real host).
    EXPECT_EQ(FilesBelow(host.root()), QStringList()) << memo();
    const QString ftpLog = ReadTextFile(frame->FTPLogFile());
    EXPECT_THAT(ftpLog.toStdString(), HasSubstr("550"));
    EXPECT_LE(ftpLog.count(u"550 "_s), 2) << ftpLog.toStdString();
    EXPECT_FALSE(QFileInfo::exists(inventory()));
}

TEST_F(PublishEndToEndTest, SftpPublicationServedByPhp)
{
    SftpHost host(filePath(u"sftp"_s));
    if (!host.ok())
        GTEST_SKIP() << host.skipReason().toStdString();
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    const QString www = host.makeFolder(u"www"_s);
    QDir().mkpath(filePath(u"php"_s));
    PhpServer php(www, filePath(u"php"_s));
    ASSERT_TRUE(php.start()) << php.errorString().toStdString();
    start();
    // The host is not chrooted: the folder is named from its root.
    configureHost(host, 2, www, php.port());
    QueueModalAnswer(mrYes); // trust the host key
    click(frame->sbtPublishAll);
    EXPECT_EQ(PendingModalAnswers(), 0);
    ASSERT_TRUE(succeeded()) << frame->lblPublishEndDetails->text().toStdString() << memo();
    EXPECT_THAT(frame->lblPublishEndTitle->text().toStdString(),
                HasSubstr("successfully published"));
    expectServed([&](const QString &path) { return php.get(path); }, Server::Php);
    expectPasswordNowhere(host.password());
}

} // namespace PublishEndToEnd_test
