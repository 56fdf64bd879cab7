/*
 * Runs the host wizard against local servers: an FTP or SFTP host receives the uploaded check
 * script in a folder, and a web server hands out that same folder, so upload and web address meet
 * as they do on a real host. A test starts its servers, walks the wizard to the web address page,
 * runs the PHP test and then reads the status, the recorded box texts and the files left behind.
 * Boxes are answered from a queue, filled before the click that raises them and in the order they
 * come. The account tests use the same wizard without a PHP server and edit the stored SMTP
 * accounts.
 */
#include "steps/publish/fqxDialogHost.h"

#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "model/uqxEmailAccount.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "steps/publish/fqxDialogEmailAccount.h"

#include "support/FileBytes.h"
#include "support/HttpServer.h"
#include "support/PhpServer.h"
#include "support/ShopTemplates.h"
#include "support/SiteFixture.h"
#include "support/TransferHosts.h"
#include "support/ZanvoTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <gmock/gmock.h>

namespace fqxDialogHostPHPTest_test {

using namespace Qt::StringLiterals;
using testing::HasSubstr;
using testing::Not;

namespace {

// The value is distinctive so that finding its bytes in a file can only mean that the password was
// written there.
const QString kSmtpPassword = u"Smtp-Pw_7Qz!unique"_s;

class HostPHPTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        // The data folder has to be in place before a test opens the wizard. The site is created
        // next, because main keeps only a plain pointer to it while the fixture owns it.
        main.dataDir = DataFolderWithTemplates(filePath(u"data"_s), u"iserv"_s, {});
        site = openTopics({});
        main.FCurrentSite = site.get();
        SetModalAnswersRequired(true);
    }
    void TearDown() override
    {
        SetModalAnswersRequired(false);
        EXPECT_EQ(PendingModalAnswers(), 0) << "every expected box came";
        ClearModalAnswers();
        // The wizard was built on a reference to the site, so it goes first. The pointer in main
        // is then cleared, since the site itself is destroyed later, together with the fixture.
        wizard.reset();
        main.FCurrentSite = nullptr;
        SiteTest::TearDown();
    }
    void open()
    {
        TQxDialogHost::TSeams seams;
        seams.keys = [this] { return keys; };
        seams.openUrl = [this](const QString &url) { opened << url; };
        // A second call replaces the wizard: the new one is built first, then the old one is
        // destroyed. Anything set on the old wizard, such as a timeout, is lost.
        wizard = std::make_unique<TQxDialogHost>(nullptr, *site, seams);
        wizard->show();
    }
    // Two stacks are watched: page() gives the wizard's current step, and testPage() gives the
    // stage of the PHP test, which moves from start to mail check, OK or KO.
    QWidget *page() const { return wizard->PageControl->currentWidget(); }
    QWidget *testPage() const { return wizard->pgcIservCap->currentWidget(); }
    void next() { wizard->btnNext->click(); }
    // It is static so that the handlers of the account dialog, which do not capture the fixture,
    // can call it too.
    static void type(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    void answer(int result)
    {
        // The result is captured by value because the handler runs later, when the box opens. One
        // call serves one box, so a test queues as many answers as it expects boxes.
        QueueModalAnswer([this, result](QDialog &dialog) {
            if (auto *box = qobject_cast<QMessageBox *>(&dialog))
                texts << box->text();
            else if (auto *sme = dynamic_cast<TQxDialogSME *>(&dialog))
                texts << sme->htmlLabel->Text();
            dialog.done(result);
        });
    }
    // A server typed by hand, through both checks, to page 4 with the site's address.
    void toPageFour(const TransferHostBase &host, const QString &siteAddress)
    {
        // A failed ASSERT in this helper leaves only the helper, and the calling test carries on.
        // The host needs a folder named www beforehand, as that name is entered as the remote
        // folder.
        open();
        QRadioButton *protocol = wizard->chkFTP;
        wizard->rbtHostManual->click();
        type(wizard->edtFTPServer, u"127.0.0.1:"_s + QString::number(host.port()));
        protocol->click();
        // Each Next runs the check of the current step and moves on only if it passes, so the page
        // is asserted every time. The transfer report is printed on failure because it tells what
        // the host replied.
        next();
        ASSERT_EQ(page(), wizard->tabLogin);
        type(wizard->edtID, host.login());
        type(wizard->edtPassword, host.password());
        if (protocol != wizard->chkFTP)
            answer(mrYes); // the host's identity, once
        next();
        ASSERT_EQ(page(), wizard->tabRemoteDir)
            << wizard->mmoFTPReport->toPlainText().toStdString();
        wizard->rbtRemoteManual->click();
        wizard->cbxRemoteDir->setEditText(u"www"_s);
        next();
        ASSERT_EQ(page(), wizard->tabWebURL) << wizard->mmoFTPReport->toPlainText().toStdString();
        wizard->cbxSSL->setCurrentIndex(0);
        type(wizard->edtRemoteSite, siteAddress);
        ASSERT_EQ(testPage(), wizard->tabStartTest);
    }
    // Runs the test through its button; the sender question of the host's mail function is
    // answered Yes (the loopback site has no mail domain).
    void runTest(const QString &address, bool senderQuestion = true, int thenAnswer = 0)
    {
        // The answers are queued in the order of the boxes: first the sender question, then the
        // one given by thenAnswer, where 0 means that no second box is expected. The click returns
        // when the test is over, so callers can check the outcome at once.
        type(wizard->edtEMail, address);
        if (senderQuestion)
            answer(mrYes);
        if (thenAnswer)
            answer(thenAnswer);
        wizard->btnPHPTest->click();
    }
    QString workFolder(const QString &name)
    {
        QDir().mkpath(filePath(name));
        return filePath(name);
    }
    static QStringList checkScripts(const QString &folder)
    {
        // Folders are listed as well as files, because the upload puts both a script and a library
        // folder under this prefix.
        return QDir(folder).entryList({u"php-check*"_s},
                                      QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    }
    void expectHostClean(const QString &www)
    {
        // Comparing with an empty list, and not just its size, makes a failure print the names
        // left over. The local temporary folder is checked as well as the host, and the failing
        // runs have to pass this too.
        EXPECT_EQ(checkScripts(www), QStringList()) << "the script and its library folder go";
        EXPECT_FALSE(QFile::exists(www + u"/_iserv/phpinfo.log"_s));
        EXPECT_TRUE(QFile::exists(www + u"/sendmail.lib"_s)) << "the library stays";
        EXPECT_EQ(checkScripts(ProgramServices().TempDir()), QStringList());
    }

    std::unique_ptr<TQxSite> site;
    std::unique_ptr<TQxDialogHost> wizard;
    Qt::KeyboardModifiers keys;
    QStringList opened, texts;
};

} // namespace

TEST_F(HostPHPTest, PassedTestMailsTheCodeAndTheAnswerDecides)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    FtpHost host(filePath(u"host"_s), FtpHost::Tls::Allowed);
    if (!host.ok())
        GTEST_SKIP() << host.skipReason().toStdString();
    const QString www = host.makeFolder(u"www"_s);
    host.makeFolder(u"www/_iserv"_s);
    // The PHP server uses the FTP host's own folder, so a script is reachable by web address as
    // soon as it is uploaded.
    PhpServer php(www, workFolder(u"php"_s));
    ASSERT_TRUE(php.start()) << php.errorString().toStdString();
    toPageFour(host, u"127.0.0.1:"_s + QString::number(php.port()));

    runTest(u" Me@Mail.Example "_s);
    ASSERT_EQ(testPage(), wizard->tabCheckMail)
        << wizard->lylError->text().toStdString() << php.log().toStdString();
    EXPECT_EQ(wizard->nbPHPTests, 1);
    EXPECT_EQ(wizard->FIServStatus, issActivated);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_THAT(texts.at(0).toStdString(), HasSubstr("<b>xxxxxx@0.1:"));
    EXPECT_THAT(wizard->lylIServStatus->Text().toStdString(), HasSubstr("PHP test passed"));
    EXPECT_THAT(wizard->lylIServStatus->Text().toStdString(), HasSubstr("#22B14C"));
    EXPECT_THAT(wizard->lylCheckMail->text().toStdString(), HasSubstr("<b>me@mail.example</b>"));
    // The PHP installed here is asked for its major version instead of fixing one in the test: if
    // it prints 8, the stored version has to begin with 8.
    const QString version = QxSettings::Get(*site, TQxSite::kRowPHPVersion);
    EXPECT_TRUE(version.startsWith(QString::fromUtf8(PhpOutput(u"echo PHP_MAJOR_VERSION;"_s))))
        << version.toStdString();

    const QString mail = QString::fromUtf8(php.mail());
    EXPECT_THAT(mail.toStdString(), HasSubstr("Zanvo PHP support test"));
    // The mail has to carry the same four-character code that the wizard holds, since the user
    // confirms reception by comparing the two.
    EXPECT_THAT(mail.toStdString(), HasSubstr(wizard->MailCheckCode().toStdString()));
    EXPECT_THAT(mail.toStdString(), HasSubstr("me@mail.example"));
    EXPECT_EQ(wizard->MailCheckCode().size(), 4);

    // The host's PHP information came before the clean-up.
    EXPECT_TRUE(QFile::exists(site->FDirData + u"phpinfo.log"_s));
    EXPECT_FALSE(wizard->mmoPhpInfo->isHidden());
    EXPECT_THAT(wizard->mmoPhpInfo->toPlainText().toStdString(), HasSubstr("PHP Version"));
    // The PHP information now exists only on the local side: the copy in the site's data folder
    // was checked above, and the one on the host has to be gone.
    expectHostClean(www);

    // "NO" clicked, but Yes answered: the answer decides.
    answer(mrYes);
    // Both buttons ask the same kind of question, and the status follows the reply to it. "NO"
    // with Yes ends on tabOK, and below "YES" with No ends on tabKO with a partial pass.
    wizard->rbtNoMailReceived->click();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts.at(1).startsWith(u"Before validating"_s));
    EXPECT_THAT(texts.at(1).toStdString(), HasSubstr(wizard->MailCheckCode().toStdString()));
    EXPECT_EQ(wizard->FIServStatus, issActivated);
    EXPECT_EQ(testPage(), wizard->tabOK);

    // The stage is set back by hand so that the question can be asked again without another
    // upload.
    wizard->pgcIservCap->setCurrentWidget(wizard->tabCheckMail);
    answer(mrNo);
    wizard->rbtMailReceived->click();
    EXPECT_EQ(wizard->FIServStatus, issActivatedWithNoMail);
    EXPECT_EQ(testPage(), wizard->tabKO);
    EXPECT_THAT(wizard->lylIServStatus->Text().toStdString(), HasSubstr("partially passed"));
}

TEST_F(HostPHPTest, MailFailuresAndPhpErrorsArePartialPasses)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    FtpHost host(filePath(u"host"_s), FtpHost::Tls::Allowed);
    if (!host.ok())
        GTEST_SKIP() << host.skipReason().toStdString();
    const QString www = host.makeFolder(u"www"_s);
    host.makeFolder(u"www/_iserv"_s);
    const struct
    {
        const char *ini;
        const char *mailError; // in the warning box
    } cases[] = {
        // The capture fails: the library reports it.
        {"sendmail_path=/bin/false", "Could not instantiate mail function"},
        // No mail function at all: PHP stops with a fatal error.
        {"disable_functions=mail", "Call to undefined function"},
    };
    // The rows share one host, but each gets its own PHP server, since the ini line is set before
    // the start, and its own wizard.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ini);
        // The hash of the ini line gives each row a separate work folder, so one server's files do
        // not mix with the other's.
        PhpServer php(www, workFolder(u"php-"_s + QString::number(qHash(QByteArray(c.ini)))));
        php.addIni(QString::fromUtf8(c.ini));
        ASSERT_TRUE(php.start()) << php.errorString().toStdString();
        // The list is emptied so that index 0 is this row's sender question and index 1 its mail
        // error.
        texts.clear();
        toPageFour(host, u"127.0.0.1:"_s + QString::number(php.port()));
        runTest(u"me@mail.example"_s, true, mrOK); // then the mail error
        EXPECT_EQ(testPage(), wizard->tabKO) << wizard->lylError->text().toStdString();
        // PHP itself ran in both rows, even where it stopped with a fatal error, so the status is
        // the partial one and not issNeverActivated.
        EXPECT_EQ(wizard->FIServStatus, issActivatedWithNoMail);
        EXPECT_THAT(wizard->lylIServStatus->Text().toStdString(),
                    HasSubstr("PHP test partially passed"));
        EXPECT_THAT(wizard->lylError->text().toStdString(), HasSubstr("mail function"));
        ASSERT_EQ(texts.size(), 2);
        EXPECT_THAT(texts.at(1).toStdString(), HasSubstr(c.mailError));
        expectHostClean(www);
    }
}

TEST_F(HostPHPTest, SourceServedOrWrongAddressFails)
{
    FtpHost host(filePath(u"host"_s), FtpHost::Tls::Allowed);
    if (!host.ok())
        GTEST_SKIP() << host.skipReason().toStdString();
    const QString www = host.makeFolder(u"www"_s);
    host.makeFolder(u"www/_iserv"_s);
    // A host that does not run PHP hands out the script as text.
    TestHttpServer plain([&www](const TestHttpRequest &request) {
        // The request path starts with a slash, so it can be appended to the folder as it is. The
        // file's bytes are returned unchanged, which gives a successful reply holding PHP source
        // where the output should be.
        QFile file(www + QString::fromUtf8(request.path));
        if (!file.open(QIODevice::ReadOnly))
            return TestHttpResponse::text("missing", "text/plain", 404);
        return TestHttpResponse::text(file.readAll());
    });
    ASSERT_TRUE(plain.isListening());
    toPageFour(host, u"127.0.0.1:"_s + QString::number(plain.port()));
    // The sender question comes even though this site cannot run PHP, so it needs its answer here
    // as well.
    runTest(u"me@mail.example"_s);
    EXPECT_EQ(testPage(), wizard->tabKO);
    EXPECT_EQ(wizard->FIServStatus, issNeverActivated);
    EXPECT_THAT(wizard->lylIServStatus->Text().toStdString(), HasSubstr("PHP test failed"));
    EXPECT_THAT(wizard->lylError->text().toStdString(), HasSubstr("PHP content does not appear"));
    expectHostClean(www);

    // Nothing answers at the site's address.
    type(wizard->edtRemoteSite, u"127.0.0.1:"_s + QString::number(FreeLoopbackPort()));
    // The stage goes back to the start page and the same wizard runs again with only the site
    // address changed. Nothing listens on the chosen port, so the upload works but the web request
    // fails.
    wizard->pgcIservCap->setCurrentWidget(wizard->tabStartTest);
    runTest(u"me@mail.example"_s);
    EXPECT_EQ(testPage(), wizard->tabKO);
    EXPECT_EQ(wizard->FIServStatus, issNeverActivated);
    // The two failures are told apart: a reply with the wrong content reads "PHP test failed",
    // while no reply at all reads as an error with a doubtful address.
    EXPECT_THAT(wizard->lylIServStatus->Text().toStdString(), HasSubstr("An error has occurred"));
    EXPECT_THAT(wizard->lylError->text().toStdString(), HasSubstr("probably invalid"));
    EXPECT_TRUE(wizard->btnTestErrRetry->isVisible());
    // The start page is not the current one, so isVisible() would be false whatever the panel's
    // own state. isVisibleTo() asks whether the panel would show along with its page.
    EXPECT_TRUE(wizard->pnlStartTest->isVisibleTo(wizard->tabStartTest));
    EXPECT_THAT(ReadBytes(ProgramServices().WritableDataDir() + u"ftplogis.txt"_s).toStdString(),
                HasSubstr("ERROR: "));
    expectHostClean(www);

    // Try again runs the test once more from the start page.
    answer(mrYes);
    wizard->btnTestErrRetry->click();
    // Three runs have been counted: the source served as text, the dead address and this retry.
    // The retry asks the sender question again, hence the answer queued before it.
    EXPECT_EQ(wizard->nbPHPTests, 3);
    EXPECT_EQ(testPage(), wizard->tabKO);
}

TEST_F(HostPHPTest, CommandFormStoresWithoutTransfer)
{
    // No host is needed and the wizard stays on its opening page; click() works on a button whose
    // page is not showing.
    open();
    const struct
    {
        const char *text;
        const char *capability;
        TIServCapValue value;
    } cases[] = {
        {"config:php+", "php", icvYes},
        {"x CONFIG:PHPMAIL- y", "phpmail", icvNo},
    };
    // A text of the form config:name followed by a sign is taken as a command and not as a mail
    // address. Plus stores icvYes and minus icvNo; the second row shows that capitals and
    // surrounding words do not matter.
    for (const auto &c : cases) {
        // The flag is lowered before each row, so that finding it raised afterwards proves that
        // this row changed the site.
        site->SetModified(false);
        answer(mrOK);
        runTest(QString::fromUtf8(c.text), false);
        EXPECT_EQ(site->GetIServCap(QString::fromUtf8(c.capability)), c.value) << c.text;
        EXPECT_TRUE(site->Modified());
        EXPECT_THAT(texts.last().toStdString(), HasSubstr("Parameter successfully registered."));
    }
    // Neither a counted test nor a script transfer log may exist, which shows that the command was
    // handled before any upload began.
    EXPECT_EQ(wizard->nbPHPTests, 0);
    EXPECT_FALSE(QFile::exists(site->FDirData + u"_temp/ExecFTPScriptOnHost.log"_s));
}

TEST_F(HostPHPTest, SftpPresetUploadsOverItsOwnProtocol)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    SftpHost host(filePath(u"host"_s));
    if (!host.ok())
        GTEST_SKIP() << host.skipReason().toStdString();
    const QString www = host.makeFolder(u"www"_s);
    host.makeFolder(u"www/_iserv"_s);
    PhpServer php(www, workFolder(u"php"_s));
    ASSERT_TRUE(php.start()) << php.errorString().toStdString();
    // The preset file has to be written before open(), as the wizard offers its hosts from the
    // start. The entry supplies the server, the protocol and the site address, so the test types
    // only the login, the password and the folder.
    WriteBytes(main.dataDir + u"hosts13.ini"_s,
               "[SftpCo]\r\nFTP=127.0.0.1:" + QByteArray::number(host.port()) +
                   "\r\nFTPMODE=sftp\r\nLOGIN=[ID]\r\nSITE=127.0.0.1:" +
                   QByteArray::number(php.port()) + "\r\n");
    open();
    ASSERT_TRUE(wizard->rbtHostPreset->isChecked());
    next();
    ASSERT_EQ(page(), wizard->tabLogin);
    type(wizard->edtID, host.login());
    type(wizard->edtPassword, host.password());
    // The first SFTP connection asks whether to accept the host's identity, and that box comes
    // while Next checks the login.
    answer(mrYes);
    next();
    ASSERT_EQ(page(), wizard->tabRemoteDir) << wizard->mmoFTPReport->toPlainText().toStdString();
    wizard->rbtRemoteManual->click();
    wizard->cbxRemoteDir->setEditText(u"www"_s);
    next();
    ASSERT_EQ(page(), wizard->tabWebURL)
        << page()->objectName().toStdString() << " "
        << wizard->mmoFTPReport->toPlainText().toStdString() << texts.join(u' ').toStdString();
    wizard->cbxSSL->setCurrentIndex(0);
    wizard->pgcIservCap->show();
    runTest(u"me@mail.example"_s);
    EXPECT_EQ(testPage(), wizard->tabCheckMail) << wizard->lylError->text().toStdString();
    EXPECT_THAT(QString::fromUtf8(php.mail()).toStdString(), HasSubstr("Zanvo PHP support test"));
    expectHostClean(www);
}

TEST_F(HostPHPTest, SmtpPasswordReachesNoFile)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    FtpHost host(filePath(u"host"_s), FtpHost::Tls::Allowed);
    if (!host.ok())
        GTEST_SKIP() << host.skipReason().toStdString();
    const QString www = host.makeFolder(u"www"_s);
    host.makeFolder(u"www/_iserv"_s);
    PhpServer php(www, workFolder(u"php"_s));
    ASSERT_TRUE(php.start()) << php.errorString().toStdString();
    // The log settings are global, so they are saved here and put back by the guard, which also
    // runs when a later ASSERT leaves the test early.
    const QString previousLog = LogFileName();
    const int previousLevel = LogLevel();
    QDir().mkpath(filePath(u"log"_s));
    // The log is sent to a folder of its own, which is among those searched at the end.
    SetLogFile(filePath(u"log/Zanvo.log"_s), 1);
    const auto restoreLog = qScopeGuard([&] { SetLogFile(previousLog, previousLevel); });
    // An SMTP server that is not there: the mail fails after the password went into the script.
    TQxEmailAccount(u"me@mail.example"_s, kSmtpPassword, u"127.0.0.1"_s,
                    QString::number(FreeLoopbackPort()))
        .Save(true);
    toPageFour(host, u"127.0.0.1:"_s + QString::number(php.port()));
    // The account was saved as the default before the wizard opened, so it is already selected and
    // the test will send through it.
    ASSERT_EQ(wizard->cbxEmailAccount->currentText(), u"me@mail.example"_s);
    answer(mrOK); // the mail error
    // With an SMTP account selected there is no sender question, so the only box is the mail error
    // queued just above.
    runTest(u"to@mail.example"_s, false);
    EXPECT_EQ(wizard->FIServStatus, issActivatedWithNoMail)
        << wizard->lylError->text().toStdString();
    // The script held the password while it was on the host, so its removal has to be confirmed
    // before the search for leftovers means anything.
    expectHostClean(www);

    const QByteArray secret = kSmtpPassword.toUtf8();
    const QByteArray ftpSecret = host.password().toUtf8();
    // The list covers both ends: the site's data, temporary and settings folders, the PHP server's
    // work folder, the log, and the host's own web folder.
    QStringList folders{
        site->FDirData,     ProgramServices().TempDir(), ProgramServices().WritableDataDir(),
        filePath(u"php"_s), filePath(u"log"_s),          www};
    for (const QString &folder : folders) {
        // Hidden files and subfolders are searched too. Every file is read as raw bytes, so the
        // type of the file does not matter.
        QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            const QByteArray bytes = ReadBytes(file);
            EXPECT_FALSE(bytes.contains(secret)) << file.toStdString();
            EXPECT_FALSE(bytes.contains(ftpSecret)) << file.toStdString();
        }
    }
}

TEST_F(HostPHPTest, FreeProviderPagesAndPresetHostsHaveNoSmtpAccounts)
{
    // Two presets are listed so that one can be the selected host while the other is later typed
    // by hand.
    WriteBytes(main.dataDir + u"hosts13.ini"_s,
               "[Acme]\r\nFTP=ftp.acme.example\r\n[Beta]\r\nFTP=ftp.beta.example\r\n");
    TQxEmailAccount(u"me@corp.example"_s, u"secret"_s, u"smtp.corp.example"_s).Save(true);
    open();
    ASSERT_TRUE(wizard->rbtHostPreset->isChecked());
    // Entry 0 is the host's own mail function and the stored account follows it, which makes two
    // entries for one account.
    ASSERT_EQ(wizard->cbxEmailAccount->count(), 2);
    EXPECT_EQ(wizard->cbxEmailAccount->currentIndex(), 1) << "the default account";
    EXPECT_TRUE(wizard->btnEditEmailAccount->isEnabled());

    // A preset host answers without opening the account dialog.
    answer(mrOK);
    wizard->btnAddEmailAccount->click();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts.at(0), u"Sorry, SMTP is not compatible with your host server"_s);
    // So does a server typed by hand that the preset list names.
    wizard->rbtHostManual->click();
    // The server is typed with capitals although the preset has it in lower case, so the
    // comparison must ignore case.
    type(wizard->edtFTPServer, u"FTP.beta.example"_s);
    answer(mrOK);
    wizard->btnEditEmailAccount->click();
    EXPECT_EQ(texts.size(), 2);

    // The personal pages of a free provider send with the host's mail function only.
    type(wizard->edtRemoteSite, u"jim.free.fr"_s);
    EXPECT_FALSE(wizard->cbxEmailAccount->isEnabled());
    // Moving to entry 0 normally stores an empty default user name, as the account test below
    // shows. Here the wizard moves the selection itself, so the stored default has to survive.
    EXPECT_EQ(wizard->cbxEmailAccount->currentIndex(), 0);
    EXPECT_FALSE(wizard->btnEditEmailAccount->isEnabled());
    EXPECT_FALSE(wizard->btnDeleteEmailAccount->isEnabled());
    EXPECT_EQ(TQxEmailAccount::GetDefaultUserName(), u"me@corp.example"_s)
        << "a refresh with the flag raised changes no default";
}

TEST_F(HostPHPTest, AddEditAndDeleteAccounts)
{
    int probes = 0;
    bool scriptThere = false;
    // The handler captures the two variables by reference, so the test can make the script appear
    // halfway through and read the number of requests for it.
    TestHttpServer web([&](const TestHttpRequest &request) {
        if (request.path == "/_iserv/sendmail/PHPMailer/get_oauth_token.php")
            ++probes;
        return scriptThere ? TestHttpResponse::text(
                                 "<input type=\"radio\" value=\"Google\" id=\"providerGoogle\">",
                                 "text/html")
                           : TestHttpResponse::text("missing", "text/plain", 404);
    });
    ASSERT_TRUE(web.isListening());
    open();
    wizard->rbtHostManual->click();
    // This name is in no preset, which is what lets the account dialog open. Next is never
    // clicked, so the server is not contacted.
    type(wizard->edtFTPServer, u"ftp.corp.example"_s);
    wizard->cbxSSL->setCurrentIndex(0);
    type(wizard->edtRemoteSite, u"127.0.0.1:"_s + QString::number(web.port()));
    EXPECT_EQ(wizard->cbxEmailAccount->count(), 1);
    EXPECT_FALSE(wizard->btnEditEmailAccount->isEnabled());

    QString hint;
    QueueModalAnswer([&hint](QDialog &dialog) {
        // The cast to a reference throws if a different dialog comes, so the handler cannot go on
        // with the wrong one.
        auto &account = dynamic_cast<TQxDialogEmailAccount &>(dialog);
        hint = account.chkOAuth2->toolTip();
        EXPECT_TRUE(account.edtEmail->isEnabled());
        type(account.edtEmail, u"new@gmail.com"_s);
        type(account.edtPassword, u"app password"_s);
        // Clicking OK inside the handler runs the dialog's own checks and closes it, so the outer
        // click returns with hint already filled in.
        account.btnOK->click();
    });
    wizard->btnAddEmailAccount->click();
    // The web space is asked once, before the dialog opens, and the 404 reply is what puts the
    // text into the tool tip.
    EXPECT_EQ(probes, 1);
    EXPECT_THAT(hint.toStdString(), HasSubstr("does not seem to be present"));
    ASSERT_EQ(wizard->cbxEmailAccount->count(), 2);
    EXPECT_EQ(wizard->cbxEmailAccount->currentText(), u"new@gmail.com"_s);
    EXPECT_EQ(TQxEmailAccount::GetDefaultUserName(), u"new@gmail.com"_s);
    EXPECT_TRUE(wizard->btnEditEmailAccount->isEnabled());
    // An account built from the user name alone loads the stored values. The server was never
    // typed; it came from the preset for the Gmail address.
    EXPECT_EQ(TQxEmailAccount(u"new@gmail.com"_s).FSMTPServer, u"smtp.gmail.com"_s);

    // Editing keeps the user name; the script on the web space lifts the OAuth2 hint.
    scriptThere = true;
    QueueModalAnswer([&hint](QDialog &dialog) {
        auto &account = dynamic_cast<TQxDialogEmailAccount &>(dialog);
        hint = account.chkOAuth2->toolTip();
        // The address is locked while editing because accounts are stored and found by it.
        EXPECT_FALSE(account.edtEmail->isEnabled());
        EXPECT_EQ(account.edtEmail->text(), u"new@gmail.com"_s);
        EXPECT_EQ(account.edtPassword->text(), u"app password"_s);
        EXPECT_THAT(account.edtAuthScriptUrl->text().toStdString(),
                    HasSubstr("/_iserv/sendmail/PHPMailer/get_oauth_token.php"));
        type(account.edtPort, u"587"_s);
        account.btnOK->click();
    });
    wizard->btnEditEmailAccount->click();
    // The page now came back with the Google choice in it, so the tool tip is empty and OAuth2
    // would no longer be refused.
    EXPECT_EQ(hint, QString());
    EXPECT_EQ(TQxEmailAccount(u"new@gmail.com"_s).FSMTPPort, u"587"_s);
    EXPECT_EQ(wizard->cbxEmailAccount->currentText(), u"new@gmail.com"_s);

    // Choosing the host's mail function makes it the default; choosing the account again too.
    wizard->cbxEmailAccount->setCurrentIndex(0);
    // An empty user name stands for the host's mail function, so no account is the default at this
    // point.
    EXPECT_EQ(TQxEmailAccount::GetDefaultUserName(), QString());
    wizard->cbxEmailAccount->setCurrentIndex(1);
    EXPECT_EQ(TQxEmailAccount::GetDefaultUserName(), u"new@gmail.com"_s);

    // Deleting the default account falls back on the host's mail function.
    answer(mrYes);
    wizard->btnDeleteEmailAccount->click();
    EXPECT_THAT(texts.last().toStdString(), HasSubstr("Remove \"new@gmail.com\" ?"));
    // Only the host's mail function is left, the same state as before the first account was added.
    EXPECT_EQ(wizard->cbxEmailAccount->count(), 1);
    EXPECT_EQ(wizard->cbxEmailAccount->currentIndex(), 0);
    EXPECT_EQ(TQxEmailAccount::GetDefaultUserName(), QString());
}

TEST_F(HostPHPTest, SilentHostsAreBounded)
{
    FtpHost host(filePath(u"host"_s), FtpHost::Tls::Allowed);
    if (!host.ok())
        GTEST_SKIP() << host.skipReason().toStdString();
    const QString www = host.makeFolder(u"www"_s);
    host.makeFolder(u"www/_iserv"_s);
    TestHttpServer silent([](const TestHttpRequest &) {
        TestHttpResponse response = TestHttpResponse::text("late");
        // The delay is far longer than the timeout set below, so a wait that ignores the timeout
        // shows up in the elapsed time.
        response.delayMs = 8000;
        return response;
    });
    ASSERT_TRUE(silent.isListening());
    toPageFour(host, u"127.0.0.1:"_s + QString::number(silent.port()));
    // The timeout is set after toPageFour() because that helper builds a new wizard.
    wizard->FRequestTimeoutMs = 1000;
    QElapsedTimer clock;
    clock.start();
    runTest(u"me@mail.example"_s);
    EXPECT_EQ(testPage(), wizard->tabKO);
    EXPECT_EQ(wizard->FIServStatus, issNeverActivated);
    expectHostClean(www);

    // The OAuth2 script probe before the account dialog, too.
    wizard->rbtHostManual->click();
    // Cancel closes the account dialog without saving; the test only needs the web request that
    // comes before it.
    QueueModalAnswer(mrCancel);
    wizard->btnAddEmailAccount->click();
    // The limit covers both web requests, each with its one-second timeout plus the uploads and
    // clean-up. It is below the 8000 ms of a single late reply, so it can be met only if neither
    // request waited for one.
    EXPECT_LT(clock.elapsed(), 6000);
}

} // namespace fqxDialogHostPHPTest_test
