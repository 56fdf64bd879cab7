/*
 * Lets the user choose whether notification mail goes through the default mail program or an SMTP
 * account, and moves the choice between the widgets and a site's settings. Neither the constructor
 * nor accept touches a site: Load fills the fields and Save writes them back, so the code that
 * opens the dialog has to call both. Two handlers keep the enabled state in step, the method
 * governing the whole tab box and chkAuth the login fields inside it. Save encrypts the password
 * and stores a check value beside it, and StoredPassword uses that value to tell an encrypted
 * password from a plain one.
 */
#include "steps/contacts/fqxDialogNotifyParams.h"

#include "SharedUni/sNKCypher.h"
#include "SharedUni/sNKSysInfo.h"
#include "SharedUni/sNKUtilsText.h"
#include "app/fqxDialogSME.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxStoredSecrets.h"

#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The notification's SMTP password shares the seed of the site's other mail accounts.
quint16 NotifySeed()
{
    // Save and StoredPassword both take the seed from here; the two have to agree, or a saved
    // password could not be read back.
    return StoredSecretSeed(u"MailAccountsSeed"_s);
}

// An explanatory text below a radio button; the left margin of 22 sets it in from the button's
// edge.
QLabel *Note(QWidget *parent, const QString &name, const QString &text)
{
    auto *label = Named(new QLabel(text, parent), name);
    label->setWordWrap(true);
    label->setContentsMargins(22, 0, 0, 6);
    return label;
}

} // namespace

// Builds the form, connects it, and then sets a starting state with the mail program chosen, which
// holds until Load brings in the site's values.
TQxDialogNotifyParams::TQxDialogNotifyParams(QWidget *owner)
    : TQxCustomDialog(owner)
{
    setObjectName(u"QxDialogNotifyParams"_s);
    setWindowTitle(_("Contacts Notification Parameters"));
    // The text shown for the mail program in the import captions; the later call with 1 yields a
    // value that is compared with a program file name.
    const QString client = GetDefaultMailClient(0);

    auto *layout = new QVBoxLayout(this);
    QString mapiCaption = _("Send the mailing using your default mail software (%s)");
    // The name is not filled in here, so its placeholder is cut out and the space it leaves is
    // trimmed below.
    mapiCaption.remove(u"(%s)"_s);
    rbtMAPI = Named(new QRadioButton(mapiCaption.trimmed(), this), u"rbtMAPI"_s);
    Label1 = Note(this, u"Label1"_s,
                  _("This method is configuration free, but you may have issues with security "
                    "programs installed on your computer or if there's no default mail account "
                    "configured in your mailing software."));
    rbtSMTP =
        Named(new QRadioButton(_("Send the mailing directly from Zanvo with a mail account"), this),
              u"rbtSMTP"_s);
    lblSMTP = Note(this, u"lblSMTP"_s,
                   _("This option requires the configuration (or importation) of an mail account, "
                     "but is more reliable as your mail will be directly sent by Zanvo."));
    layout->addWidget(rbtMAPI);
    layout->addWidget(Label1);
    layout->addWidget(rbtSMTP);
    layout->addWidget(lblSMTP);

    pgcConf = Named(new QTabWidget(this), u"pgcConf"_s);
    tabConf = Named(new QWidget(pgcConf), u"tabConf"_s);
    auto *grid = new QGridLayout(tabConf);
    QString mailCaption = _("email address :");
    // Without a colon indexOf gives -1, and the length of 0 then removes nothing. "email address
    // :" ends up as "Email address" after the trim and the capital.
    mailCaption.remove(mailCaption.indexOf(u':'), mailCaption.contains(u':') ? 1 : 0);
    mailCaption = mailCaption.trimmed();
    // An empty translation has no first character to change.
    if (!mailCaption.isEmpty())
        mailCaption[0] = mailCaption[0].toUpper();
    QString serverCaption = _("SMTP server :");
    // Here "SMTP server :" loses its colon; the space left over goes when the label is made.
    serverCaption.remove(serverCaption.indexOf(u':'), serverCaption.contains(u':') ? 1 : 0);
    edtMail = Named(new QLineEdit(tabConf), u"edtMail"_s);
    edtSMTPServer = Named(new QLineEdit(tabConf), u"edtSMTPServer"_s);
    edtSMTPPort = Named(new QLineEdit(tabConf), u"edtSMTPPort"_s);
    edtSMTPPort->setMaximumWidth(70);
    auto *mailLabel = new QLabel(mailCaption.trimmed(), tabConf);
    mailLabel->setBuddy(edtMail);
    auto *serverLabel = new QLabel(serverCaption.trimmed(), tabConf);
    serverLabel->setBuddy(edtSMTPServer);
    grid->addWidget(mailLabel, 0, 0);
    grid->addWidget(edtMail, 0, 1, 1, 2);
    grid->addWidget(serverLabel, 1, 0);
    grid->addWidget(edtSMTPServer, 1, 1);
    grid->addWidget(edtSMTPPort, 1, 2);

    gbxAuth = Named(new QGroupBox(tabConf), u"gbxAuth"_s);
    auto *auth = new QGridLayout(gbxAuth);
    chkAuth = Named(new QCheckBox(_("Server needs identification"), gbxAuth), u"chkAuth"_s);
    edtSMTPUserName = Named(new QLineEdit(gbxAuth), u"edtSMTPUserName"_s);
    edtSMTPPassword = Named(new QLineEdit(gbxAuth), u"edtSMTPPassword"_s);
    edtSMTPPassword->setEchoMode(QLineEdit::Password);
    auto *userLabel = new QLabel(_("User name :"), gbxAuth);
    userLabel->setBuddy(edtSMTPUserName);
    auto *passwordLabel = new QLabel(_("Password :"), gbxAuth);
    passwordLabel->setBuddy(edtSMTPPassword);
    auth->addWidget(chkAuth, 0, 0, 1, 2);
    auth->addWidget(userLabel, 1, 0);
    auth->addWidget(edtSMTPUserName, 1, 1);
    auth->addWidget(passwordLabel, 2, 0);
    auth->addWidget(edtSMTPPassword, 2, 1);
    grid->addWidget(gbxAuth, 2, 0, 1, 3);
    // The empty row below the login box takes the spare height and keeps the fields together at
    // the top.
    grid->setRowStretch(3, 1);
    pgcConf->addTab(tabConf, _("Mail account"));

    // The import reads the accounts of the one mail program whose accounts can be read; with
    // any other the page does not exist.
    tabImport = Named(new QWidget(pgcConf), u"tabImport"_s);
    auto *import = new QVBoxLayout(tabImport);
    lbxImport = Named(new QListWidget(tabImport), u"lbxImport"_s);
    btnDoImport = Named(new QPushButton(_("Import selected account"), tabImport), u"btnDoImport"_s);
    lblNoImport = Named(
        new QLabel(FormatText(_("Zanvo has not found or was not able to import any mail account "
                                "from your mailing software %s. \r\n\r\nPlease configure your "
                                "mail account manually."),
                              client),
                   tabImport),
        u"lblNoImport"_s);
    lblNoImport->setAlignment(Qt::AlignCenter);
    lblNoImport->setWordWrap(true);
    lblNoImport->hide();
    import->addWidget(lbxImport);
    import->addWidget(btnDoImport);
    import->addWidget(lblNoImport);
    pgcConf->addTab(tabImport, FormatText(_("Import account from %s"), client));
    // The page is built in either case, so its widget pointers stay valid when the tab is hidden.
    pgcConf->setTabVisible(pgcConf->indexOf(tabImport), GetDefaultMailClient(1) == u"msimn.exe"_s);
    btnImport =
        Named(new QPushButton(FormatText(_("Import from %s..."), client), this), u"btnImport"_s);
    btnImport->hide();
    layout->addWidget(pgcConf, 1);

    layout->addLayout(MakeOKCancelRow(this, btnOK, btnCancel, _("OK")));
    // Being virtual, this arrives at the override below and its checks.
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // A switch toggles both buttons and so runs the handler twice; that does no harm, as it sets
    // everything from the current state.
    connect(rbtMAPI, &QRadioButton::toggled, this, [this] { rbtMAPI_SMTPClick(); });
    connect(rbtSMTP, &QRadioButton::toggled, this, [this] { rbtMAPI_SMTPClick(); });
    connect(chkAuth, &QCheckBox::toggled, this, [this] { chkAuthClick(); });
    // The two buttons share a parent, so Qt keeps them exclusive.
    rbtMAPI->setChecked(true);
    pgcConf->setCurrentWidget(tabConf);
    rbtMAPI_SMTPClick();
    resize(520, 440);
}

// Brings the form in line with the chosen method: the active button in bold, the account tabs
// enabled for SMTP alone. It reads the buttons and can be called at any time.
void TQxDialogNotifyParams::rbtMAPI_SMTPClick()
{
    const bool smtp = rbtSMTP->isChecked();
    for (QRadioButton *button : {rbtMAPI, rbtSMTP}) {
        QFont font = button->font();
        font.setBold(button->isChecked());
        button->setFont(font);
    }
    pgcConf->setEnabled(smtp);
    // The login fields depend on the method and on chkAuth. A child enabled inside a disabled tab
    // box stays grey until the box itself is enabled.
    chkAuthClick();
}

void TQxDialogNotifyParams::chkAuthClick()
{
    // The search is recursive and finds labels as well as fields, so a widget added to the box
    // later follows the tick without further code.
    for (QWidget *child : gbxAuth->findChildren<QWidget *>()) {
        // The tick box must be left out: unticking it would disable it, and it could not be ticked
        // again.
        if (child != chkAuth)
            child->setEnabled(chkAuth->isChecked());
    }
}

// Returns the password as text. It needs both rows that Save writes, the value and its check; an
// empty value comes back unchanged and means no password.
QString TQxDialogNotifyParams::StoredPassword(const TQxSite &site)
{
    const QString stored = QxSettings::Get(site, TQxSite::kRowNotifySmtpPassword);
    const QString check = QxSettings::Get(site, TQxSite::kRowNotifySmtpPasswordCheck);
    // An older site kept the password as typed, without a check value beside it.
    if (check.isEmpty() || stored.isEmpty())
        return stored;
    return RevealStoredValue(stored, NotifySeed(), check);
}

void TQxDialogNotifyParams::Load(const TQxSite &site)
{
    // Whatever is not "mapi" counts as SMTP, an empty value included.
    const bool mapi = QxSettings::Get(site, TQxSite::kRowNotifyMethod) == u"mapi"_s;
    rbtMAPI->setChecked(mapi);
    // Qt ignores the unchecking of the checked button in an exclusive group, so for an SMTP site
    // it is this line, not the one above, that moves the choice.
    rbtSMTP->setChecked(!mapi);
    edtMail->setText(QxSettings::Get(site, TQxSite::kRowNotifySenderEmail));
    edtSMTPServer->setText(QxSettings::Get(site, TQxSite::kRowNotifySmtpServer));
    edtSMTPPort->setText(QxSettings::Get(site, TQxSite::kRowNotifySmtpPort));
    chkAuth->setChecked(QxSettings::Get(site, TQxSite::kRowNotifySmtpAuth));
    edtSMTPUserName->setText(QxSettings::Get(site, TQxSite::kRowNotifySmtpUserName));
    edtSMTPPassword->setText(StoredPassword(site));
    // The toggled signals come only when a button changes, so the explicit call covers a site
    // whose values equal the form's present state.
    rbtMAPI_SMTPClick();
}

// Writes every row whichever method is chosen, so the SMTP details survive a change to the mail
// program. It does no checking of its own; that is done in accept.
void TQxDialogNotifyParams::Save(TQxSite &site) const
{
    QxSettings::Set(site, TQxSite::kRowNotifyMethod, rbtMAPI->isChecked() ? u"mapi"_s : u"smtp"_s);
    // Stored trimmed and in lower case, so Load may show the address differently from how it was
    // typed.
    QxSettings::Set(site, TQxSite::kRowNotifySenderEmail, edtMail->text().trimmed().toLower());
    QxSettings::Set(site, TQxSite::kRowNotifySmtpServer, edtSMTPServer->text());
    QxSettings::Set(site, TQxSite::kRowNotifySmtpPort, edtSMTPPort->text());
    QxSettings::Set(site, TQxSite::kRowNotifySmtpAuth, chkAuth->isChecked());
    QxSettings::Set(site, TQxSite::kRowNotifySmtpUserName, edtSMTPUserName->text());
    const QString password = edtSMTPPassword->text();
    const quint16 seed = NotifySeed();
    // An empty password is stored as an empty string and not encrypted, which lets StoredPassword
    // recognise it.
    QxSettings::Set(site, TQxSite::kRowNotifySmtpPassword,
                    password.isEmpty() ? QString() : EncryptStoredValue(password, seed));
    // Made from the seed used for the encryption. A check that is not empty is what marks the
    // password as encrypted, so the two rows must be written together.
    QxSettings::Set(site, TQxSite::kRowNotifySmtpPasswordCheck, StoredSecretCheck(seed));
    site.SetModified(true);
}

// Tests sender, server and port in the order they stand on the page and returns at the first
// failure. The login fields are not tested.
QString TQxDialogNotifyParams::CheckSMTPFields() const
{
    if (!MatchesEmailPattern(edtMail->text()))
        return _("Please enter a valid email address");
    if (edtSMTPServer->text().trimmed().isEmpty())
        return _("Please enter a valid SMTP Server address");
    bool ok = false;
    // An empty text, letters or a number too large for an int clear ok. "25" and " 25 " pass; "0",
    // "70000" and "25a" do not.
    const int port = edtSMTPPort->text().trimmed().toInt(&ok);
    if (!ok || port <= 0 || port > 65535)
        return _("Please enter a valid Port number (enter 25 if you don't know it)");
    return {};
}

void TQxDialogNotifyParams::accept()
{
    // With the mail program chosen the SMTP fields are not used, so they may hold anything.
    if (rbtSMTP->isChecked()) {
        const QString problem = CheckSMTPFields();
        if (!problem.isEmpty()) {
            QApplication::beep();
            qxMessageDlg(problem, mtInformation, TQxMsgDlgButtons::OK);
            // Leaving without the base call is what keeps the dialog open.
            return;
        }
    }
    TQxCustomDialog::accept();
}
