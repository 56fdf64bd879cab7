#include "steps/publish/fqxDialogHost.h"

#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsHttp.h"
#include "SharedUni/sNKUtilsProcess.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "model/uqxDirectories.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "steps/publish/fqxMainFrameEnd.h"

#include "support/FileBytes.h"
#include "support/HttpServer.h"
#include "support/SiteFixture.h"
#include "support/TransferHosts.h"
#include "support/ZanvoTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include <gmock/gmock.h>

namespace fqxDialogHost_test {

using namespace Qt::StringLiterals;
using testing::HasSubstr;

namespace {

class HostWizardTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        main.dataDir = filePath(u"data/"_s);
        QDir().mkpath(main.dataDir);
        site = openTopics({});
        main.FCurrentSite = site.get();
        SetModalAnswersRequired(true);
    }
    void TearDown() override
    {
        SetModalAnswersRequired(false);
        EXPECT_EQ(PendingModalAnswers(), 0) << "every expected box came";
        ClearModalAnswers();
        wizard.reset();
        TQxMainFrameEnd::SupportDialogOpener = {};
        main.FCurrentSite = nullptr;
        EXPECT_EQ(FindProcessID(u"lftp"_s), 0);
        SiteTest::TearDown();
    }
    void hosts(const QByteArray &ini) { WriteBytes(main.dataDir + u"hosts13.ini"_s, ini); }
    void open()
    {
        TQxDialogHost::TSeams seams;
        seams.keys = [this] { return keys; };
        seams.openUrl = [this](const QString &url) { opened << url; };
        wizard = std::make_unique<TQxDialogHost>(nullptr, *site, seams);
        wizard->show();
    }
    QWidget *page() const { return wizard->PageControl->currentWidget(); }
    void next() { wizard->btnNext->click(); }
    static void type(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // A message box of the program (HTML box or platform box) answered with the result, its text
    // recorded.
    void answer(int result)
    {
        QueueModalAnswer([this, result](QDialog &dialog) {
            if (auto *box = qobject_cast<QMessageBox *>(&dialog))
                texts << box->text();
            else if (auto *sme = dynamic_cast<TQxDialogSME *>(&dialog))
                texts << sme->htmlLabel->Text();
            dialog.done(result);
        });
    }
    // Page 1 to page 2 for a server typed by hand, page 2 filled.
    void custom(const TransferHostBase &host, QRadioButton *protocol, const QString &password)
    {
        wizard->rbtHostManual->click();
        type(wizard->edtFTPServer, u"ftp://127.0.0.1:"_s + QString::number(host.port()));
        protocol->click();
        next();
        ASSERT_EQ(page(), wizard->tabLogin);
        type(wizard->edtID, host.login());
        type(wizard->edtPassword, password);
    }

    std::unique_ptr<TQxSite> site;
    std::unique_ptr<TQxDialogHost> wizard;
    Qt::KeyboardModifiers keys;
    QStringList opened, texts;
};

} // namespace

TEST_F(HostWizardTest, NewSiteStartsOnTheDefaultPresetAndNeedsALogin)
{
    hosts("[Acme]\r\nFTP=ftp.acme.example\r\nSSL=yes\r\nENCODEPWD=0\r\n"
          "[Beta]\r\nFTP=ftp.beta.example\r\n[# old]\r\nFTP=x\r\n");
    open();
    EXPECT_EQ(page(), wizard->tabHost);
    EXPECT_TRUE(wizard->rbtHostPreset->isChecked());
    EXPECT_EQ(wizard->cbxWebHost->count(), 2) << "no '#' section";
    EXPECT_EQ(wizard->cbxWebHost->currentData().toString(), u"Acme"_s);
    EXPECT_FALSE(wizard->FHostAlreadydefined);
    EXPECT_TRUE(wizard->FPassiveFTP);
    EXPECT_EQ(wizard->cbxSSL->currentText(), u"https://"_s);
    // A preset decides the password encoding; the box follows it, disabled.
    EXPECT_FALSE(wizard->chkEncodePassword->isChecked());
    EXPECT_FALSE(wizard->chkEncodePassword->isEnabled());
    EXPECT_FALSE(wizard->btnPrev->isVisible());

    next();
    ASSERT_EQ(page(), wizard->tabLogin);
    EXPECT_FALSE(wizard->btnNext->isEnabled());
    type(wizard->edtID, u"http://jim"_s);
    type(wizard->edtPassword, u"pw"_s);
    EXPECT_FALSE(wizard->btnNext->isEnabled()) << "an address is no ID";
    type(wizard->edtID, u"jim"_s);
    EXPECT_TRUE(wizard->btnNext->isEnabled());
    EXPECT_EQ(wizard->FExpandedServer, u"ftp.acme.example"_s);

    // The custom configuration lets the user choose.
    wizard->btnPrev->click();
    wizard->rbtHostManual->click();
    EXPECT_TRUE(wizard->chkEncodePassword->isEnabled());
    EXPECT_TRUE(wizard->edtFTPServer->isEnabled());
    EXPECT_FALSE(wizard->cbxWebHost->isEnabled());
}

TEST_F(HostWizardTest, PresetOnFtpHostDetectsPublicHtmlAndFinishes)
{
    FtpHost host(filePath(u"host"_s), FtpHost::Tls::Allowed);
    if (!host.ok())
        GTEST_SKIP() << host.skipReason().toStdString();
    host.makeFolder(u"public_html"_s);
    host.makeFolder(u"logs"_s);
    hosts("[Acme]\r\nFTP=127.0.0.1:" + QByteArray::number(host.port()) +
          "\r\nSITE=[ID].acme.example\r\nLOGIN=[ID]\r\nACTIVATE=www.acme.example/activate\r\n"
          "ISERVCAP=php+ phpmail+\r\nWEB=www.acme.example\r\n");
    open();
    next();
    ASSERT_EQ(page(), wizard->tabLogin);
    EXPECT_TRUE(wizard->pnlSupport->isVisibleTo(wizard->tabLogin));
    wizard->btnHostAccount->click();
    wizard->btnHelp->click();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_THAT(opened.at(0).toStdString(), HasSubstr("://www.acme.example/activate"));
    EXPECT_EQ(opened.at(1), GetWebLinkURL(7)) << "the publication help";
    type(wizard->edtID, host.login());
    type(wizard->edtPassword, host.password());
    EXPECT_EQ(wizard->FExpandedLogin, host.login());
    next();
    ASSERT_EQ(page(), wizard->tabRemoteDir) << wizard->mmoFTPReport->toPlainText().toStdString();
    EXPECT_EQ(wizard->FFTPRemoteHint, u"public_html"_s);
    EXPECT_EQ(wizard->cbxRemoteDir->currentText(), u"public_html"_s);
    EXPECT_TRUE(wizard->rbtRemoteDefault->isChecked());
    EXPECT_THAT(wizard->lblFTPRemoteHint->Text().toStdString(), HasSubstr("<b>public_html</b>"));
    EXPECT_EQ(wizard->FFTPRemotePwd, u"/"_s);

    next();
    ASSERT_EQ(page(), wizard->tabWebURL) << wizard->mmoFTPReport->toPlainText().toStdString();
    EXPECT_EQ(wizard->edtRemoteSite->text(), host.login() + u".acme.example"_s);
    // A new host whose list entry vouches for PHP and its mail function needs no test.
    EXPECT_TRUE(wizard->pgcIservCap->isHidden());
    next();
    ASSERT_EQ(page(), wizard->tabFullFTP);
    EXPECT_EQ(wizard->btnNext->text(), u"Finish"_s);
    EXPECT_THAT(wizard->lylResume->Text().toStdString(), HasSubstr("127.0.0.1:"));
    next();
    EXPECT_EQ(wizard->result(), mrOK);
    EXPECT_EQ(QxSettings::Get(*site, TQxSite::kRowHostName), u"Acme"_s);
    EXPECT_EQ(site->HostFTPServer(),
              u"127.0.0.1:"_s + QString::number(host.port()) + u"/public_html"_s);
    EXPECT_EQ(site->HostPassword(), host.password());
    EXPECT_EQ(site->GetIServCap(u"phpmail"_s), icvYes);
    EXPECT_TRUE(site->HostConfigured());

    // The publication's PHP test request: from page 1 through both checks to page 4.
    open();
    wizard->GoToPHPTestStep();
    EXPECT_EQ(page(), wizard->tabWebURL) << wizard->mmoFTPReport->toPlainText().toStdString();
    EXPECT_TRUE(wizard->FHostAlreadydefined);
    EXPECT_FALSE(wizard->pgcIservCap->isHidden()) << "a configured host may be tested again";
}

TEST_F(HostWizardTest, RootWarningOnlyForFolders)
{
    FtpHost host(filePath(u"host"_s), FtpHost::Tls::Allowed);
    if (!host.ok())
        GTEST_SKIP() << host.skipReason().toStdString();
    WriteBytes(host.root() + u"/readme.txt"_s, "files only");
    open();
    custom(host, wizard->chkFTP, host.password());
    EXPECT_EQ(wizard->FExpandedServer, u"127.0.0.1:"_s + QString::number(host.port()))
        << "ftp:// is dropped";
    next();
    ASSERT_EQ(page(), wizard->tabRemoteDir) << wizard->mmoFTPReport->toPlainText().toStdString();
    EXPECT_TRUE(wizard->FFTPRemoteWarning.isEmpty());
    EXPECT_THAT(wizard->lblFTPRemoteHint->Text().toStdString(), HasSubstr("hasn't detected"));
    next(); // no box: files alone are no reason to warn
    ASSERT_EQ(page(), wizard->tabWebURL);

    // A folder in the root: the warning, and Cancel stays on page 3.
    host.makeFolder(u"old"_s);
    wizard->btnPrev->click();
    wizard->btnPrev->click();
    next();
    ASSERT_EQ(page(), wizard->tabRemoteDir);
    EXPECT_THAT(wizard->FFTPRemoteWarning.toStdString(), HasSubstr("old"));
    answer(mrCancel);
    next();
    EXPECT_EQ(page(), wizard->tabRemoteDir);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_THAT(texts.first().toStdString(), HasSubstr("may be erased"));
}

TEST_F(HostWizardTest, FailedChecksShowTheErrorPageAndBackReturns)
{
    FtpHost host(filePath(u"host"_s), FtpHost::Tls::Allowed);
    if (!host.ok())
        GTEST_SKIP() << host.skipReason().toStdString();
    open();
    custom(host, wizard->chkFTP, u"wrong"_s);
    next();
    ASSERT_EQ(page(), wizard->tabError);
    EXPECT_EQ(wizard->pgcError->currentWidget(), wizard->tabErrReport);
    EXPECT_FALSE(wizard->btnNext->isVisible());
    EXPECT_THAT(wizard->lblFTPErrorTitle->text().toStdString(), HasSubstr("\"publisher\""));
    const std::string report = wizard->mmoFTPReport->toPlainText().toStdString();
    EXPECT_THAT(report, HasSubstr("rejected, the FTP server returned this error"));
    EXPECT_THAT(report, HasSubstr("530")) << "the server's own message";
    EXPECT_TRUE(wizard->lylHostAccount->isHidden()) << "no account page for a custom server";
    emit wizard->lylViewServerResponse->linkActivated(u"#"_s);
    EXPECT_EQ(wizard->pgcError->currentWidget(), wizard->tabServerResponse);
    emit wizard->lylCausesAndSolutions->linkActivated(u"#"_s);
    wizard->btnErrBack->click();
    EXPECT_EQ(wizard->pgcError->currentWidget(), wizard->tabErrReport);

    // The support request gets the report with single line breaks after the separator.
    QStringList issues;
    TQxMainFrameEnd::SupportDialogOpener = [&issues](const QString &issue) { issues << issue; };
    emit wizard->lylSupport->linkActivated(u"#"_s);
    ASSERT_EQ(issues.size(), 1);
    EXPECT_TRUE(issues.first().startsWith(u"\r\n----\r\nFTP User \"publisher\" rejected"_s));
    EXPECT_FALSE(issues.first().contains(u"\r\n\r\n"_s));

    wizard->btnPrev->click();
    ASSERT_EQ(page(), wizard->tabLogin);
    type(wizard->edtPassword, host.password());
    next();
    ASSERT_EQ(page(), wizard->tabRemoteDir);

    // A missing directory.
    wizard->rbtRemoteManual->click();
    wizard->cbxRemoteDir->setEditText(u"\\missing"_s);
    next();
    ASSERT_EQ(page(), wizard->tabError);
    EXPECT_THAT(wizard->lblFTPErrorTitle->text().toStdString(),
                HasSubstr("Remote directory \"\\missing\" not found"));
    EXPECT_THAT(wizard->mmoFTPReport->toPlainText().toStdString(), HasSubstr("550"));
    wizard->btnPrev->click();
    EXPECT_EQ(page(), wizard->tabRemoteDir);
}

TEST_F(HostWizardTest, FirstContactOverFtpsAndSftpAsksOnceAndFinishStoresTheTrust)
{
    for (const char *scheme : {"ftps", "sftp"}) {
        SCOPED_TRACE(scheme);
        std::unique_ptr<TransferHostBase> host;
        if (QLatin1String(scheme) == "sftp")
            host = std::make_unique<SftpHost>(filePath(u"host-sftp"_s));
        else
            host = std::make_unique<FtpHost>(filePath(u"host-ftps"_s), FtpHost::Tls::Required);
        if (!host->ok())
            GTEST_SKIP() << host->skipReason().toStdString();
        host->makeFolder(u"www"_s);
        const QStringList shown =
            ProbeHostIdentity(host->address(QLatin1String(scheme))).fingerprints;
        ASSERT_FALSE(shown.isEmpty());
        texts.clear();
        open();
        EXPECT_TRUE(wizard->rbtHostManual->isChecked()) << "no list: the custom configuration";
        custom(*host, QLatin1String(scheme) == "sftp" ? wizard->chkSSH : wizard->chkTLS,
               host->password());
        answer(mrYes);
        next();
        ASSERT_EQ(page(), wizard->tabRemoteDir)
            << wizard->mmoFTPReport->toPlainText().toStdString();
        ASSERT_EQ(texts.size(), 1);
        EXPECT_THAT(texts.first().toStdString(), HasSubstr("SHA-256"));
        EXPECT_THAT(texts.first().toStdString(), HasSubstr(shown.first().toStdString()));
        wizard->rbtRemoteManual->click();
        wizard->cbxRemoteDir->setEditText(u"www"_s);
        next(); // no second question
        ASSERT_EQ(page(), wizard->tabWebURL) << wizard->mmoFTPReport->toPlainText().toStdString();
        keys = Qt::ControlModifier; // past the i-Services check
        next();
        keys = {};
        ASSERT_EQ(page(), wizard->tabFullFTP);
        // The second host replaces the first, untested: its services may be lost.
        if (QLatin1String(scheme) == "sftp")
            answer(mrOK);
        next();
        EXPECT_EQ(wizard->result(), mrOK);
        EXPECT_EQ(site->HostTrustedIdentities(), shown.join(u' '));
        EXPECT_EQ(site->HostFTPServerMode(), QLatin1String(scheme) == "sftp" ? 2 : 1);
    }
}

TEST_F(HostWizardTest, ChangedIdentityShowsBothAndCancelForgetsIt)
{
    SftpHost host(filePath(u"host"_s));
    if (!host.ok())
        GTEST_SKIP() << host.skipReason().toStdString();
    const QString address = host.address(u"sftp"_s);
    const QStringList old = ProbeHostIdentity(address).fingerprints;
    ASSERT_FALSE(old.isEmpty());
    QxSettings::Set(*site, TQxSite::kRowHostName, QStringLiteral("<Customize>"));
    QxSettings::Set(*site, TQxSite::kRowHostFTPServer,
                    u"127.0.0.1:"_s + QString::number(host.port()));
    QxSettings::Set(*site, TQxSite::kRowHostFTPServerMode, 2);
    QxSettings::Set(*site, TQxSite::kRowHostID, host.login());
    site->SetHostPassword(host.password());
    site->SetHostTrustedIdentities(old.join(u' '));
    ASSERT_TRUE(host.changeHostKey());
    const QStringList now = ProbeHostIdentity(address).fingerprints;
    ASSERT_NE(now, old);

    open();
    EXPECT_TRUE(wizard->rbtHostManual->isChecked());
    EXPECT_TRUE(wizard->chkSSH->isChecked());
    next();
    answer(mrYes);
    next();
    ASSERT_EQ(page(), wizard->tabRemoteDir) << wizard->mmoFTPReport->toPlainText().toStdString();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_THAT(texts.first().toStdString(), HasSubstr(old.first().toStdString()));
    EXPECT_THAT(texts.first().toStdString(), HasSubstr(now.first().toStdString()));
    EXPECT_EQ(wizard->FTrusted, now);
    wizard->btnCancel->click();
    EXPECT_EQ(wizard->result(), mrCancel);
    EXPECT_EQ(site->HostTrustedIdentities(), old.join(u' ')) << "Cancel forgets the new trust";

    // Refused, the check fails on the error page with the identity's message.
    open();
    next();
    answer(mrNo);
    next();
    ASSERT_EQ(page(), wizard->tabError);
    EXPECT_THAT(wizard->mmoFTPReport->toPlainText().toStdString(), HasSubstr("has changed"));
}

TEST_F(HostWizardTest, CancelWritesOnlyTheHiddenPasswordAndTheReset)
{
    hosts("[Acme]\r\nFTP=ftp.acme.example\r\n");
    QxSettings::Set(*site, TQxSite::kRowHostName, u"Acme"_s);
    QxSettings::Set(*site, TQxSite::kRowHostID, u"jim"_s);
    site->SetModified(false);
    open();
    EXPECT_EQ(wizard->edtID->text(), u"jim"_s);
    next();
    type(wizard->edtID, u"bob"_s);
    wizard->chkHidePassword->click();
    const bool hidden = wizard->chkHidePassword->isChecked();
    wizard->btnCancel->click();
    EXPECT_EQ(QxSettings::Get(*site, TQxSite::kRowHostID), u"jim"_s);
    EXPECT_EQ(QxSettings::Get(*site, TQxSite::kRowHostHidePassword), hidden);
    EXPECT_FALSE(site->Modified()) << "the masking choice marks nothing";

    // Ctrl+Shift at the opening: the host element goes and the site is modified, even cancelled.
    keys = Qt::ControlModifier | Qt::ShiftModifier;
    open();
    keys = {};
    wizard->btnCancel->click();
    EXPECT_FALSE(QxSettings::IsStored(*site, QxSettings::SiteBase(*site), TQxSite::kRowHostID));
    EXPECT_TRUE(QxSettings::Get(*site, TQxSite::kRowHostName).isEmpty());
    EXPECT_TRUE(site->Modified());
}

TEST_F(HostWizardTest, PageFourRefusesAtAndPageNamesAndAsksForATest)
{
    hosts("[Acme]\r\nFTP=ftp.acme.example\r\n");
    open();
    // Straight to page 4 of a host without known capabilities.
    wizard->PageControl->setCurrentWidget(wizard->tabWebURL);
    wizard->RefreshPHPTestPage();
    const struct
    {
        const char *address;
        const char *message;
    } refusals[] = {{"jim@acme.example", "@ character"}, {"www.acme.example/INDEX.HTM", ".html"}};
    for (const auto &r : refusals) {
        type(wizard->edtRemoteSite, QString::fromUtf8(r.address));
        answer(mrOK);
        next();
        EXPECT_EQ(page(), wizard->tabWebURL);
        ASSERT_FALSE(texts.isEmpty());
        EXPECT_THAT(texts.last().toStdString(), HasSubstr(r.message));
    }
    type(wizard->edtRemoteSite, u"  www.acme.example  "_s);
    answer(mrOK);
    next();
    EXPECT_EQ(wizard->edtRemoteSite->text(), u"www.acme.example"_s);
    EXPECT_EQ(page(), wizard->tabWebURL) << "no test run yet";
    EXPECT_THAT(texts.last().toStdString(), HasSubstr("Please run a test"));
    answer(mrOK);
    wizard->btnSSLHelp->click();
    EXPECT_THAT(texts.last().toStdString(), HasSubstr("Only use the HTTPS option"));
    keys = Qt::ShiftModifier;
    next();
    EXPECT_EQ(page(), wizard->tabFullFTP);
}

TEST_F(HostWizardTest, UpdateTheListReloadsIt)
{
    hosts("[Acme]\r\nFTP=ftp.acme.example\r\n");
    const QByteArray newer =
        "[Acme]\r\nFTP=ftp.acme.example\r\n[Newcomer]\r\nFTP=ftp.new.example\r\n";
    TestHttpServer server(
        [newer](const TestHttpRequest &) { return TestHttpResponse::text(newer); });
    ASSERT_TRUE(server.isListening());
    main.Settings().WriteString(u"General"_s, u"MakerWebSite"_s, server.url(QString()));
    const QString probeHost = InternetProbeHost();
    const quint16 probePort = InternetProbePort();
    SetInternetProbeHost(u"127.0.0.1"_s, server.port());
    open();
    EXPECT_EQ(wizard->cbxWebHost->count(), 1);
    answer(mrYes);
    answer(mrOK);
    emit wizard->lylUpdateHosts->linkActivated(u"#"_s);
    SetInternetProbeHost(probeHost, probePort);
    EXPECT_EQ(wizard->cbxWebHost->count(), 2);
    ASSERT_EQ(texts.size(), 2);
    EXPECT_THAT(texts.last().toStdString(), HasSubstr("successfully updated"));
}

TEST_F(HostWizardTest, ThePublishStepOpensIt)
{
    InstallHostWizard();
    ASSERT_TRUE(TQxMainFrameEnd::HostWizardOpener);
    QStringList shown;
    QueueModalAnswer([&shown](QDialog &dialog) {
        auto *host = dynamic_cast<TQxDialogHost *>(&dialog);
        ASSERT_NE(host, nullptr);
        shown << host->PageControl->currentWidget()->objectName();
        host->btnCancel->click();
    });
    QLabel link;
    EXPECT_FALSE(TQxMainFrameEnd::HostWizardOpener(&link)) << "cancelled";
    EXPECT_EQ(shown, QStringList{u"tabHost"_s});
    TQxMainFrameEnd::HostWizardOpener = {};
}

TEST_F(HostWizardTest, ChecksUseThePassiveModeOfThePresetAndNoSideFileIsKept)
{
    // A side file of earlier versions (passwords under a built-in seed) goes at the opening.
    WriteBytes(main.WritableDataDir() + u"hostscustom.ini"_s, "[Acme]\r\nLastChkSum=x\r\n");
    hosts("[Acme]\r\nFTP=ftp.acme.example/www\r\nPASSIVEFTP=0\r\nLOGIN=[ID]-ftp\r\n"
          "FTPMODE=ftps\r\nENCODEPWD=yes\r\n");
    QList<TTransferHostOptions> used;
    QStringList addresses, folders;
    TQxDialogHost::TSeams seams;
    seams.keys = [this] { return keys; };
    seams.testConnection = [&](const QString &address, const QString &folder,
                               const TTransferHostOptions &options) {
        addresses << address;
        folders << folder;
        used << options;
        TWinSCPStatus status;
        status.success = true;
        status.pwd = u"/home/jim"_s;
        status.empty = true;
        return status;
    };
    wizard = std::make_unique<TQxDialogHost>(nullptr, *site, seams);
    EXPECT_FALSE(QFile::exists(main.WritableDataDir() + u"hostscustom.ini"_s));
    wizard->cbxWebHost->setCurrentIndex(wizard->cbxWebHost->findData(u"Acme"_s));
    next();
    type(wizard->edtID, u"jim"_s);
    type(wizard->edtPassword, u"p@ss"_s);
    EXPECT_EQ(wizard->lblExpandedID->text(), u"(Zanvo will expand it as jim-ftp)"_s);
    next();
    ASSERT_EQ(page(), wizard->tabRemoteDir);
    EXPECT_EQ(wizard->cbxRemoteDir->currentText(), u"www"_s) << "the preset's directory";
    next();
    ASSERT_EQ(page(), wizard->tabWebURL);
    ASSERT_EQ(used.size(), 2);
    for (const TTransferHostOptions &options : used)
        EXPECT_FALSE(options.passive) << "as the site will publish";
    EXPECT_EQ(addresses.first(), u"ftps://jim-ftp:p%40ss@ftp.acme.example"_s);
    EXPECT_EQ(folders, (QStringList{QString(), u"www"_s}));
    keys = Qt::ControlModifier;
    next();
    next();
    EXPECT_EQ(wizard->result(), mrOK);
    EXPECT_FALSE(site->HostFTPPassive());
    EXPECT_EQ(QxSettings::Get(*site, TQxSite::kRowHostRemotePwd), u"/home/jim"_s);
    EXPECT_EQ(site->HostFTPServer(), u"ftp.acme.example/www"_s);
    EXPECT_EQ(site->HostLogin(), u"jim-ftp"_s);
}

TEST_F(HostWizardTest, WebspaceNameFollowsTheIdAndAnEditedAddressUnsettlesTheStatus)
{
    hosts("[Pages]\r\nFTP=ftp.pages.example\r\nSITE=[ID].pages.example\r\nSUBDOMAIN=1\r\n"
          "ISERVCAP=php+ phpmail+\r\n");
    QxSettings::Set(*site, TQxSite::kRowHostName, u"Pages"_s);
    QxSettings::Set(*site, TQxSite::kRowHostSubdomain, u"web@mail.example"_s);
    QxSettings::Set(*site, TQxSite::kRowHostID, u"jim"_s);
    TQxDialogHost::TSeams seams;
    seams.keys = [this] { return keys; };
    seams.testConnection = [](const QString &, const QString &, const TTransferHostOptions &) {
        TWinSCPStatus status;
        status.success = true;
        status.empty = true;
        return status;
    };
    wizard = std::make_unique<TQxDialogHost>(nullptr, *site, seams);
    wizard->show();
    EXPECT_EQ(wizard->FIServStatus, issActivated) << "the list vouches for PHP and its mail";
    next();
    ASSERT_EQ(page(), wizard->tabLogin);
    EXPECT_TRUE(wizard->edtWebspaceName->isVisible());
    EXPECT_EQ(wizard->edtWebspaceName->text(), u"web"_s) << "only the part before the @";
    type(wizard->edtPassword, u"pw"_s);
    type(wizard->edtID, u"ann"_s);
    EXPECT_EQ(wizard->edtWebspaceName->text(), u"web"_s) << "another name stays";

    wizard->edtWebspaceName->clear();
    answer(mrOK);
    next();
    EXPECT_EQ(page(), wizard->tabLogin);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_THAT(texts.first().toStdString(), HasSubstr("webspace name"));

    // Equal to the ID, the name follows what is typed in the ID box.
    type(wizard->edtWebspaceName, u"ann"_s);
    type(wizard->edtID, u"bob"_s);
    EXPECT_EQ(wizard->edtWebspaceName->text(), u"bob"_s);
    next();
    ASSERT_EQ(page(), wizard->tabRemoteDir);
    next();
    ASSERT_EQ(page(), wizard->tabWebURL);
    EXPECT_EQ(wizard->edtRemoteSite->text(), u"bob.pages.example"_s);
    EXPECT_EQ(wizard->FIServStatus, issUndefined) << "the webspace name changed";
    keys = Qt::ControlModifier;
    next();
    next();
    EXPECT_EQ(wizard->result(), mrOK);
    EXPECT_EQ(QxSettings::Get(*site, TQxSite::kRowHostSubdomain), u"bob"_s);
    EXPECT_EQ(site->GetIServCap(u"phpmail"_s), icvYes);
}

} // namespace fqxDialogHost_test
