// Page 4 of the web-host wizard: the PHP and mail test of the host and the mail accounts that
// may send its mail.

#include "steps/publish/fqxDialogHost.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsHttp.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsScript.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/uqxDataModule.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "locale/uqxTranslate.h"
#include "model/uqxEmailAccount.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "steps/publish/fqxDialogEmailAccount.h"
#include "steps/publish/uqxPHPTest.h"
#include "steps/publish/uqxWinSCP.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QToolButton>
#include <QUrl>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

const QString kTestCRLF = u"\r\n"_s;
// The bound is 4 * 1024 * 1024 = 4194304 bytes. It is passed with both downloads of the PHP test
// and with the OAuth2 probe.
constexpr qint64 kAnswerMaxBytes = 4 * 1024 * 1024;
const QString kOAuthScript = u"_iserv/sendmail/PHPMailer/get_oauth_token.php"_s;

// The text with every given secret masked: transfer messages, the script's answer and its
// mail error reach files and the program log.
QString WithoutSecrets(QString text, const QStringList &secrets)
{
    for (const QString &secret : secrets) {
        // An unset secret must be skipped: replacing an empty string would put the mask between
        // all characters of the text, and a blank one would mask the ordinary spaces.
        if (secret.trimmed().isEmpty())
            continue;
        text.replace(secret, u"********"_s);
        const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(secret));
        if (encoded != secret)
            text.replace(encoded, u"********"_s);
    }
    return text;
}

// The answer of a GET within the bound (a silent host must not hold the wizard up): the page
// whatever its status, else the reason.
QString GetAnswer(const QString &url, int timeoutMs)
{
    const THTTPAnswer answer = HTTPGetAnswer(url, timeoutMs, {}, kAnswerMaxBytes);
    // A status other than 0 means the server replied, so an error page with a body is returned
    // like a normal page. Without a reply or a body the caller gets the error text, or an empty
    // string when there is none, so it must look at the content to tell success from failure.
    if (answer.status != 0 && !answer.body.isEmpty())
        return answer.body;
    return answer.error.isEmpty() ? answer.body : answer.error;
}

// The test's texts use the colour tags of the wizard's status label; the plain labels of the
// test pages take them as styled spans.
QString LabelMarkup(QString text)
{
    static const QRegularExpression colour(u"<fc:(#[0-9A-Fa-f]{6})>"_s);
    text.replace(colour, u"<span style=\"color:\\1\">"_s);
    return text.replace(u"</fc>"_s, u"</span>"_s);
}

// The test blocks the interface thread during its transfers, so a new text would not appear before
// the end without the forced repaint. User input is left out of the event processing, which keeps
// a click from starting a second test inside the running one.
void Paint(QLabel *label, const QString &text)
{
    label->setText(text);
    label->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

bool TQxDialogHost::IsPHPVersionSupported(const QString &version)
{
    return ::IsPHPVersionSupported(version);
}

// Builds the start panel, the progress label and the retry button inside pages that must already
// exist, as must the two mail radio buttons connected at the end. The account list is not filled
// here; FillEmailAccounts does that.
void TQxDialogHost::CreatePHPTestControls()
{
    // The label takes the place of pnlStartTest while a test runs; ShowTestControls shows one and
    // hides the other.
    lblRun = Named(new QLabel(tabStartTest), u"lblRun"_s);
    lblRun->hide();
    pnlStartTest = Named(new QWidget(tabStartTest), u"pnlStartTest"_s);
    auto *accountsCaption =
        new QLabel(_("Email account to use to send the test email"), pnlStartTest);
    cbxEmailAccount = Named(new QComboBox(pnlStartTest), u"cbxEmailAccount"_s);
    const auto iconButton = [this](const QString &name, const QString &icon) {
        auto *button = Named(new QToolButton(pnlStartTest), name);
        button->setIcon(ProgramIcon(icon));
        button->setAutoRaise(true);
        return button;
    };
    // The captions show when an icon is missing, and name the buttons for screen readers.
    btnAddEmailAccount = iconButton(u"btnAddEmailAccount"_s, u"plus-circle"_s);
    btnAddEmailAccount->setText(_("Add"));
    btnAddEmailAccount->setToolTip(_("Add"));
    btnEditEmailAccount = iconButton(u"btnEditEmailAccount"_s, u"pencil-outline"_s);
    btnEditEmailAccount->setText(_("Edit"));
    btnEditEmailAccount->setToolTip(_("Edit"));
    btnDeleteEmailAccount = iconButton(u"btnDeleteEmailAccount"_s, u"trash-can-outline"_s);
    btnDeleteEmailAccount->setText(_("Delete"));
    btnDeleteEmailAccount->setToolTip(_("Delete"));
    lylTestEmail = Named(new QLabel(pnlStartTest), u"lylTestEmail"_s);
    edtEMail = Named(new QLineEdit(pnlStartTest), u"edtEMail"_s);
    btnPHPTest = Named(new QPushButton(_("Start PHP test"), pnlStartTest), u"btnPHPTest"_s);
    // In a dialog, push buttons are auto-default, so Enter in a field could press this one and
    // start an upload; the retry button is set the same way.
    btnPHPTest->setAutoDefault(false);
    {
        auto *grid = new QVBoxLayout(pnlStartTest);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->addWidget(accountsCaption);
        auto *accounts = new QHBoxLayout;
        accounts->addWidget(cbxEmailAccount, 1);
        accounts->addWidget(btnAddEmailAccount);
        accounts->addWidget(btnEditEmailAccount);
        accounts->addWidget(btnDeleteEmailAccount);
        grid->addLayout(accounts);
        grid->addWidget(lylTestEmail);
        auto *test = new QHBoxLayout;
        test->addWidget(edtEMail, 1);
        test->addWidget(btnPHPTest);
        grid->addLayout(test);
    }
    // The controls join the page's own column. With another kind of layout they would stay
    // children of the page without being placed by it.
    if (auto *column = qobject_cast<QVBoxLayout *>(tabStartTest->layout())) {
        column->addWidget(lblRun);
        column->addWidget(pnlStartTest);
    }
    btnTestErrRetry = Named(new QPushButton(_("Try again PHP test"), tabKO), u"btnTestErrRetry"_s);
    btnTestErrRetry->setAutoDefault(false);
    if (auto *column = qobject_cast<QVBoxLayout *>(tabKO->layout())) {
        auto *row = new QHBoxLayout;
        row->addStretch();
        row->addWidget(btnTestErrRetry);
        column->addLayout(row);
    }

    // The address of the last test is offered again, and the site's default user address when none
    // has been stored. btnPHPTestClick writes it once it has passed the pattern check.
    edtEMail->setText(ProgramServices().Settings().ReadString(u"DlgIServCap"_s, u"EMail"_s,
                                                              FSite.GetDefaultUserEmail()));
    connect(btnPHPTest, &QPushButton::clicked, this, [this] { btnPHPTestClick(); });
    connect(btnTestErrRetry, &QPushButton::clicked, this, [this] { btnTestErrRetryClick(); });
    // The clicked signal comes from the user's click and not from setChecked, so clearing the
    // buttons in code does not ask the mail question.
    for (QRadioButton *radio : {rbtMailReceived, rbtNoMailReceived})
        connect(radio, &QRadioButton::clicked, this,
                [this, radio] { rbtNoMailReceivedClick(radio); });
    // This signal also comes when code changes the index, which is why FillEmailAccounts and
    // cbxEmailAccountChange block the list's signals while they set it.
    connect(cbxEmailAccount, &QComboBox::currentIndexChanged, this,
            [this] { cbxEmailAccountChange(); });
    connect(btnAddEmailAccount, &QToolButton::clicked, this,
            [this] { btnEditEmailAccountClick(btnAddEmailAccount); });
    connect(btnEditEmailAccount, &QToolButton::clicked, this,
            [this] { btnEditEmailAccountClick(btnEditEmailAccount); });
    connect(btnDeleteEmailAccount, &QToolButton::clicked, this,
            [this] { btnDeleteEmailAccountClick(); });
}

// False switches to the running state: the panel gives way to an empty progress label and both
// mail answers are cleared, so that the result page starts without the answer of an earlier test.
// True only brings the panel back.
void TQxDialogHost::ShowTestControls(bool visible)
{
    pnlStartTest->setVisible(visible);
    lblRun->setVisible(!visible);
    if (!visible) {
        lblRun->clear();
        QScopedValueRollback updating(FUpdating, true);
        for (QRadioButton *radio : {rbtMailReceived, rbtNoMailReceived}) {
            // Qt does not let the checked button of an exclusive group be unchecked by
            // setChecked(false), so exclusivity is lifted for the moment of the change and then
            // restored.
            radio->setAutoExclusive(false);
            radio->setChecked(false);
            radio->setAutoExclusive(true);
        }
    }
}

// Runs the given transfer commands in the chosen remote directory and returns the text of the
// failure. Callers take an empty result as success.
QString TQxDialogHost::RunOnHost(const QString &commands)
{
    TTransferHostOptions options;
    options.passive = FPassiveFTP;
    // Identities confirmed by the user count only for the server they were confirmed for. If the
    // server has been changed since, the list passed is empty.
    options.trusted = FExpandedServer.trimmed() == FTrustServer ? FTrusted : QStringList();
    // Over the host's own protocol and with the login it expects, as the publication connects.
    return ExecFTPScriptOnHost(ConnectionAddress(), FSite.FDirData + u"_temp/"_s,
                               CheckedRemoteDir(cbxRemoteDir->currentText()), commands, options);
}

// Runs the whole test in one blocking call: check the address, choose the sender, upload the
// library and a filled-in script, request the script over the web, remove it, then show the page
// that fits the answer. Failures of the transfer steps are thrown and collected in error, so that
// the clean-up and the return of the controls happen on those paths too.
void TQxDialogHost::btnPHPTestClick()
{
    FIServStatus = issNeverActivated;
    const QString address = edtEMail->text().toLower().trimmed();

    // The address field also accepts commands. A recognised one sets a capability of the site to
    // yes or no and ends here, before the address check, without running a test or storing the
    // text as an address.
    if (const std::optional<TIServCapCommand> command = ParseIServCapCommand(address)) {
        FSite.SetIServCap(command->capability, command->yes ? icvYes : icvNo);
        FSite.SetModified(true);
        ShowMessageEx(mtInformation, _("Parameter successfully registered."), 0);
        return;
    }
    if (!MatchesEmailPattern(address)) {
        QApplication::beep();
        ShowMessageEx(mtInformation, _("Please enter a valid email address"), 0);
        return;
    }
    ++nbPHPTests;
    ProgramServices().Settings().WriteString(u"DlgIServCap"_s, u"EMail"_s, address);
    // Each test gets its own code. It is written into the script and used again in the question of
    // rbtNoMailReceivedClick, so a message from an earlier test can be told apart.
    FMailCheckCode = NewMailCheckCode();

    const QString site = TidyTestSiteAddress(edtRemoteSite->text());
    const bool freeProvider = !FreeProviderMailDomain(site).isEmpty();
    // Entry 0 of the list is the host's mail() function, so only an index above 0 names an
    // account. On an address that FreeProviderMailDomain recognises, the chosen account is ignored
    // and mail() is used.
    const bool smtp = !freeProvider && cbxEmailAccount->currentIndex() > 0;
    QString accountArray;
    QString accountName;
    bool oauth2 = false;
    // The log-in password is masked in every test. With an SMTP account its password, client
    // secret and refresh token are added, since the script is filled with the account's data and
    // its answer may repeat them.
    QStringList secrets{edtPassword->text()};
    if (smtp) {
        accountName = cbxEmailAccount->currentText();
        const TQxEmailAccount account(accountName);
        accountArray = account.ExportAsArray(false);
        oauth2 = account.FAuthType == u"XOAUTH2"_s;
        secrets << account.FPassword << account.FClientSecret << account.FRefreshToken;
    }
    // When mail() is used, or the account exports nothing, the script still needs a sender entry,
    // which is then built from the test address.
    if (accountArray.isEmpty() || accountArray == u"[]"_s)
        accountArray = PHPMailAccountArray(address);
    if (!smtp) {
        const TPHPMailSender sender = PHPMailSender(site, address, edtID->text());
        // No and Cancel both stop here, before anything has been uploaded and before the controls
        // change.
        if (!sender.question.isEmpty() &&
            qxMessageDlg(sender.question, mtConfirmation, TQxMsgDlgButtons::YesNoCancel) != mrYes)
            return;
    }

    QStringList output;
    TNKWaitCursor wait;
    ShowTestControls(false);
    const QString testURL = PHPTestURL(site, cbxSSL->currentIndex() == 1);
    // The copy from an earlier test goes first, so that a test that fails does not leave old PHP
    // information beside the site. It is written again only after a passed test that delivered the
    // information.
    QFile::remove(FSite.FDirData + u"phpinfo.log"_s);
    Paint(lblRun, _("Connecting..."));
    Paint(lblRun, _("Uploading the PHP test script, please wait..."));

    // One generated name serves the temporary file, the upload, the requested address and the
    // removal, so these four must keep using the same variable.
    const QString scriptName = NewCheckScriptName();
    const QString localScript = ProgramServices().TempDir() + scriptName;
    QString answer;
    QString phpInfo;
    QString error;
    bool uploaded = false;
    try {
        const QString library = QxMainServices().DataDir() + u"templates/iserv/sendmail/"_s;
        const QString libraryFile = library + u"sendmail.lib"_s;
        if (!QFile::exists(libraryFile))
            throw std::runtime_error(
                FormatText(_("The file %s is missing."), libraryFile).toStdString());
        const QString templ =
            ReadCipheredFile(library + u"php-check.php"_s, TemplatePassPhrase(), true, true);
        if (templ.isEmpty())
            throw std::runtime_error(
                FormatText(_("The file %s is missing."), library + u"php-check.php"_s)
                    .toStdString());
        const QString sent = RunOnHost(u"put "_s + *TransferArgument(libraryFile));
        if (!sent.isEmpty()) {
            output << sent;
            throw std::runtime_error(sent.trimmed().toStdString());
        }
        TPHPCheckScript values;
        values.accountArray = accountArray;
        values.mailTo = address;
        values.verifCode = FMailCheckCode;
        QDir().mkpath(ProgramServices().TempDir());
        if (!WriteUTF8TextFile(localScript, FillPHPCheckScript(templ, values), false))
            throw std::runtime_error(
                FormatText(_("The file %s cannot be written."), localScript).toStdString());
        // Set before the transfer and not after it: an upload that breaks off may leave part of
        // the script on the host, and the removal below must then still run.
        uploaded = true;
        const QString put = RunOnHost(u"put "_s + *TransferArgument(localScript));
        // The filled script contains the account data, so the local copy goes as soon as the
        // transfer ends. The second removal after the catch covers the paths that throw earlier,
        // and does nothing when the file is already gone.
        QFile::remove(localScript);
        if (!put.isEmpty()) {
            output << put;
            throw std::runtime_error(put.trimmed().toStdString());
        }
        Paint(lblRun, _("Running script..."));
        answer = GetAnswer(testURL + scriptName, FRequestTimeoutMs);
        // The script leaves the host's PHP information behind; it is read before the clean-up
        // removes it.
        const THTTPAnswer info = HTTPGetAnswer(testURL + u"_iserv/phpinfo.log"_s, FRequestTimeoutMs,
                                               {}, kAnswerMaxBytes);
        // Missing PHP information is not a failure of the test: phpInfo stays empty, and the
        // result page then hides its text box.
        if (info.succeeded())
            phpInfo = info.body;
        Paint(lblRun, _("Cleaning..."));
    } catch (const std::exception &failure) {
        error = QString::fromUtf8(failure.what());
    }
    QFile::remove(localScript);
    // The script holds the account's password and the log the host's configuration: neither
    // stays in the public web root, whatever the answer.
    if (uploaded) {
        // Both removals travel in one connection, as two lines of one script. If they fail, the
        // message goes to the transfer log, but the result of the test does not change.
        const QString removed = RunOnHost(u"rm "_s + *TransferArgument(scriptName) + kTestCRLF +
                                          u"rm \"_iserv/phpinfo.log\""_s);
        if (!removed.isEmpty())
            output << removed;
    }

    TPHPTestAnswerInput in;
    in.answer = answer;
    in.testURL = testURL;
    in.oauth2 = oauth2;
    in.smtpAccount = smtp;
    in.accountName = accountName;
    // The evaluation is made even after a failed step, but its version and the raw answer are
    // stored only when error is empty, so a broken connection does not overwrite the site's known
    // PHP version.
    TPHPTestEvaluation result = EvaluatePHPTestAnswer(in, FMsg);
    if (error.isEmpty()) {
        QxSettings::Set(FSite, TQxSite::kRowPHPVersion, result.version);
        WriteTextFile(ProgramServices().WritableDataDir() + u"iservcap.log"_s,
                      WithoutSecrets(answer, secrets));
    }
    if (!result.logText.isEmpty())
        LogEvent(WithoutSecrets(result.logText, secrets));

    // A failed step takes precedence over the evaluated answer, and its message is the one shown.
    // The function does not return yet, because the controls must come back and the log be written
    // first.
    if (!error.isEmpty() || result.outcome == TPHPTestOutcome::Error) {
        const QString message = error.isEmpty() ? result.logText : error;
        output << u"ERROR: "_s + message;
        QApplication::beep();
        lylIServStatus->SetText(PHPTestErrorStatus());
        lylError->setText(LabelMarkup(PHPTestErrorText(WithoutSecrets(message, secrets))));
        pgcIservCap->setCurrentWidget(tabKO);
        FIServStatus = issNeverActivated;
    }
    ShowTestControls(true);
    // Masking is done on the joined text, so it covers the transfer messages and the error line
    // together.
    const QString log = WithoutSecrets(output.join(kTestCRLF), secrets);
    if (!log.trimmed().isEmpty())
        WriteTextFile(ProgramServices().WritableDataDir() + u"ftplogis.txt"_s, log);
    if (!error.isEmpty() || result.outcome == TPHPTestOutcome::Error)
        return;

    switch (result.outcome) {
    // This outcome has already returned above; the case completes the switch.
    case TPHPTestOutcome::Error:
        return;
    case TPHPTestOutcome::NoPHP:
        lylIServStatus->SetText(result.statusText);
        QApplication::beep();
        lylError->setText(LabelMarkup(result.errorText));
        pgcIservCap->setCurrentWidget(tabKO);
        return;
    case TPHPTestOutcome::MailFailed:
        // PHP ran but the mail was not sent, so the status comes from the evaluation and not from
        // the fixed value used for errors.
        FIServStatus = result.status;
        lylIServStatus->SetText(result.statusText);
        QApplication::beep();
        lylError->setText(LabelMarkup(result.errorText));
        pgcIservCap->setCurrentWidget(tabKO);
        if (!result.mailError.isEmpty())
            ShowMessageEx(mtWarning, WithoutSecrets(result.mailError, secrets), 0);
        return;
    case TPHPTestOutcome::Passed:
        break;
    }
    // This is provisional: the script reported success, but only the user can say whether the mail
    // arrived. The answer given in rbtNoMailReceivedClick replaces this status.
    FIServStatus = issActivated;
    lylIServStatus->SetText(result.statusText);
    mmoPhpInfo->setVisible(!phpInfo.isEmpty());
    if (!phpInfo.isEmpty()) {
        WriteTextFile(FSite.FDirData + u"phpinfo.log"_s, phpInfo);
        mmoPhpInfo->setPlainText(phpInfo);
    }
    // The first "()" is taken out of the translated text, so "mail()" reads "mail". This comes
    // before the address is filled in, so the address itself is left alone; it is escaped because
    // the label shows markup.
    lylCheckMail->setText(FormatText(
        ReplaceFirst(_("In order to verify if the PHP <i>mail()</i> function is correctly working "
                       "on your host server, a test message has been sent to <b>%s</b>. Please "
                       "<b>check your mailbox now</b> and select the corresponding result below."),
                     u"()"_s, QString()),
        address.toHtmlEscaped()));
    pgcIservCap->setCurrentWidget(tabCheckMail);
}

void TQxDialogHost::btnTestErrRetryClick()
{
    // The start page must be in front first, because the progress label lies on it and would stay
    // invisible behind the error page.
    pgcIservCap->setCurrentWidget(tabStartTest);
    btnPHPTestClick();
}

// Serves both radio buttons. The one clicked only shapes the question; Yes counts as received and
// any other answer as not received, whichever button was clicked.
void TQxDialogHost::rbtNoMailReceivedClick(QRadioButton *Sender)
{
    if (FUpdating)
        return;
    const bool received =
        qxMessageDlg(MailConfirmationQuestion(FMailCheckCode, Sender == rbtNoMailReceived),
                     mtWarning, TQxMsgDlgButtons::YesNo) == mrYes;
    // The second argument is true when no SMTP account is selected, that is for index 0 or -1, so
    // the result depends on the way the mail was sent.
    const TMailConfirmation result =
        MailConfirmation(received, cbxEmailAccount->currentIndex() < 1, FMsg);
    FIServStatus = result.status;
    if (result.okPage) {
        lylOK->setText(LabelMarkup(result.pageText));
        pgcIservCap->setCurrentWidget(tabOK);
        RefreshPHPTestPage();
    } else {
        lylIServStatus->SetText(result.statusText);
        lylError->setText(LabelMarkup(result.pageText));
        pgcIservCap->setCurrentWidget(tabKO);
    }
}

// ---------------------------------------------------------------------------------------------
// The mail accounts

void TQxDialogHost::FillEmailAccounts()
{
    FUpdatingEmailAccount = true;
    {
        QSignalBlocker block(cbxEmailAccount);
        cbxEmailAccount->clear();
        cbxEmailAccount->addItem(_("PHP mail() function of your host"));
        const QStringList names = TQxEmailAccount::UserNames();
        cbxEmailAccount->addItems(names);
        const qsizetype at = names.indexOf(TQxEmailAccount::GetDefaultUserName());
        // The names start at entry 1, behind mail(): a default found at position 2 of the names is
        // entry 3 of the list, and one not found (-1) gives entry 0.
        cbxEmailAccount->setCurrentIndex(at < 0 ? 0 : int(at) + 1);
    }
    cbxEmailAccountChange();
}

// Brings the buttons into line with the selection and, outside a refill, stores the selection as
// the default account. It also depends on the site address, so it has to run again after that
// address changes.
void TQxDialogHost::cbxEmailAccountChange()
{
    if (cbxEmailAccount->currentIndex() < 0) {
        QSignalBlocker block(cbxEmailAccount);
        cbxEmailAccount->setCurrentIndex(0);
    }
    if (TQxEmailAccount::IsSMTPSupported(edtRemoteSite->text())) {
        cbxEmailAccount->setEnabled(true);
        btnEditEmailAccount->setEnabled(cbxEmailAccount->currentIndex() > 0);
    } else {
        // A site address without SMTP support forces the list back to mail(), so btnPHPTestClick
        // cannot pick up an account that is still selected but cannot be used.
        cbxEmailAccount->setEnabled(false);
        QSignalBlocker block(cbxEmailAccount);
        cbxEmailAccount->setCurrentIndex(0);
        btnEditEmailAccount->setEnabled(false);
    }
    btnDeleteEmailAccount->setEnabled(btnEditEmailAccount->isEnabled());
    // Entry 0 is stored as an empty name, not as its caption, which is translated and is not an
    // account.
    if (!FUpdatingEmailAccount)
        TQxEmailAccount::SetDefaultUserName(
            cbxEmailAccount->currentIndex() > 0 ? cbxEmailAccount->currentText() : QString());
}

// True for a host chosen from the list, and also for a typed server that the host file contains.
// The typed name is lowered first, so "FTP.Example.org" is looked up as "FTP=ftp.example.org". An
// empty name or an unreadable file gives false.
bool TQxDialogHost::IsPresetServer() const
{
    if (rbtHostPreset->isChecked() && cbxWebHost->currentIndex() >= 0)
        return true;
    const QString server = edtFTPServer->text().trimmed().toLower();
    if (server.isEmpty())
        return false;
    QFile file(ProgramServices().MakerFileName(u"hosts13.ini"_s));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString text = QString::fromUtf8(file.readAll());
    return !text.isEmpty() && text.contains(u"FTP="_s + server);
}

QString TQxDialogHost::SiteAddressForScripts() const
{
    QString url = edtRemoteSite->text().trimmed();
    if (url.isEmpty())
        return url;
    // The slash is needed because the caller appends a relative script path directly. An empty
    // address stays empty, which tells callers to leave out the probe and the dialog's site
    // address.
    if (!url.endsWith(u'/'))
        url += u'/';
    return AddURLScheme(url, cbxSSL->currentIndex() == 1);
}

// Handles both Add and Edit, told apart by the sender. The account is filled from the dialog and
// saved only after OK, so cancelling leaves the stored account as it was.
void TQxDialogHost::btnEditEmailAccountClick(QObject *Sender)
{
    const bool edit = Sender == btnEditEmailAccount;
    if (edit && cbxEmailAccount->currentIndex() < 1)
        return;
    if (IsPresetServer()) {
        QString text = _("<b>Sorry, %s is not compatible with your host server</b><br><br>It "
                         "seems that your host provider doesn't support the PHP <i>mail</i> "
                         "function required by %s.<br><br>To verify your host provider "
                         "capabilities, please go to the <b>Settings > i-Services</b> step and "
                         "run the PHP support test.<br><br>Without the mail support, %s may not "
                         "work properly or not work at all.");
        // Only the first sentence of the longer translated text is wanted. The cut at the first
        // slash, in "</b>", leaves "<b>Sorry, %s is not compatible with your host server<"; then
        // the opening tag and the leftover "<" are removed, and SMTP is filled in.
        text = text.left(text.indexOf(u'/'));
        text = ReplaceFirst(text, u"<b>"_s, QString());
        if (const qsizetype tag = text.indexOf(u'<'); tag >= 0)
            text.remove(tag, 1);
        ShowMessageEx(mtWarning, FormatText(text, u"SMTP"_s), 0);
        return;
    }
    FUpdating = false;
    TQxDialogEmailAccount::TSeams seams;
    seams.keys = FSeams.keys;
    seams.openUrl = FSeams.openUrl;
    TQxDialogEmailAccount dialog(this, seams);
    {
        TNKWaitCursor wait;
        const QString site = SiteAddressForScripts();
        // When the host does not answer, the probe holds the error text, which lacks the marker,
        // so that case gets the same hint as a missing script. The hint is only a tooltip; the box
        // is not disabled here.
        const QString probe =
            site.isEmpty() ? QString() : GetAnswer(site + kOAuthScript, FRequestTimeoutMs);
        if (!probe.contains(u"value=\"Google\" id=\"providerGoogle\""_s))
            dialog.chkOAuth2->setToolTip(
                _("The OAuth2 script (get_oauth_token.php) does not seem to be present on your "
                  "web space.") +
                kTestCRLF +
                _("You must install it by publishing your website first in order to use OAuth2."));
    }
    TQxEmailAccount account(edit ? cbxEmailAccount->currentText() : QString());
    dialog.edtEmail->setText(account.FUserName);
    dialog.edtServer->setText(account.FSMTPServer);
    dialog.edtPort->setText(account.FSMTPPort);
    dialog.edtPassword->setText(account.FPassword);
    const int encryption = dialog.cbxEncrypt->findText(account.FEncryption);
    // An encryption the list does not know selects entry 0, and entry 0 is saved further down as
    // an empty value.
    dialog.cbxEncrypt->setCurrentIndex(encryption < 0 ? 0 : encryption);
    if (account.FAuthType == u"XOAUTH2"_s) {
        dialog.chkOAuth2->setChecked(true);
        dialog.edtClientID->setText(account.FClientID);
        dialog.edtClientSecret->setText(account.FClientSecret);
        dialog.edtRefreshToken->setText(account.FRefreshToken);
        dialog.pnlAuth->show();
    }
    // Accounts are opened and deleted by their user name, so the address can be typed only for a
    // new one.
    dialog.edtEmail->setEnabled(!edit);
    if (const QString site = SiteAddressForScripts(); !site.isEmpty())
        dialog.SetSiteURL(site);
    dialog.FHostDir = GetServerAndDir(FExpandedServer, cbxRemoteDir->currentText());
    if (ExecModal(dialog) != mrOK)
        return;
    account.FUserName = dialog.edtEmail->text();
    account.FSMTPServer = dialog.edtServer->text();
    account.FSMTPPort = dialog.edtPort->text();
    account.FPassword = dialog.edtPassword->text();
    account.FEncryption =
        dialog.cbxEncrypt->currentIndex() > 0 ? dialog.cbxEncrypt->currentText() : QString();
    if (dialog.chkOAuth2->isChecked()) {
        account.FAuthType = u"XOAUTH2"_s;
        account.FClientID = dialog.edtClientID->text();
        account.FClientSecret = dialog.edtClientSecret->text();
        account.FRefreshToken = dialog.edtRefreshToken->text();
    } else {
        // Switching OAuth2 off also clears its identifiers and tokens, so that no old ones remain
        // in the saved account.
        account.FAuthType.clear();
        account.FClientID.clear();
        account.FClientSecret.clear();
        account.FRefreshToken.clear();
    }
    account.Save(true);
    // Only a new account changes the names in the list, so an edit keeps the list and its
    // selection.
    if (!edit)
        FillEmailAccounts();
    FUpdatingEmailAccount = false;
    cbxEmailAccountChange();
}

void TQxDialogHost::btnDeleteEmailAccountClick()
{
    // Entry 0 is the mail() function and not an account, so it cannot be deleted.
    if (cbxEmailAccount->currentIndex() < 1)
        return;
    const QString name = cbxEmailAccount->currentText();
    if (qxMessageDlg(FormatText(_("Remove \"%s\" ?"), name.toHtmlEscaped()), mtConfirmation,
                     TQxMsgDlgButtons::YesNo) != mrYes)
        return;
    TQxEmailAccount::Delete(name);
    // The refill selects the default account, or mail() if it is no longer among the names. Once
    // the flag is cleared, the last call stores that selection, so the default does not keep
    // pointing to a deleted account.
    FillEmailAccounts();
    FUpdatingEmailAccount = false;
    cbxEmailAccountChange();
}
