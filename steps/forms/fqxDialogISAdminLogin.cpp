/*
 * Lets the user change the admin login and password that a site keeps for its i-services.
 * EditISAdminLogin opens the dialog for the current site, the constructor fills the fields from
 * it, and btnOKClick checks them and writes them back. The click handler closes the dialog only
 * when btnOKClick returns true, so a refusal leaves the entries in place for correction. The
 * dialog writes straight to the site, and the caller learns only whether OK was accepted.
 */
#include "steps/forms/fqxDialogISAdminLogin.h"

#include "SharedUni/sNKUtilsNames.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"
#include "model/uqxMainServices.h"
#include "model/uqxSite.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The password typed must be at least this long; a shorter one is guessed too soon.
constexpr int kMinPasswordLength = 6;

QString CharactersRefusal()
{
    return _("The admin login and password can only contain these characters : _ a-z A-Z 0-9");
}

// The message is shown first and the focus set after it, so that the cursor is in the refused
// field when the user returns to the dialog.
void Refuse(QLineEdit *focus, const QString &text)
{
    QApplication::beep();
    qxMessageDlg(text, mtWarning, TQxMsgDlgButtons::OK);
    focus->setFocus();
}

} // namespace

TQxDialogISAdminLogin::TQxDialogISAdminLogin(QWidget *AOwner, TQxSite *ASite, int ISHelp)
    : TQxCustomDialog(AOwner)
    , FSite(ASite)
    , FISHelp(ISHelp)
{
    setObjectName(u"QxDialogISAdminLogin"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(_("i-Services Admin Login & Password"));

    lblInfo = Named(new TDzHTMLText(this), u"lblInfo"_s);
    // The "help" target in the text is only a marker and not an address, so the label must not
    // open it itself; the LinkClicked handler looks up the real address from FISHelp.
    lblInfo->AutoOpenLink = false;
    lblInfo->SetText(_("The i-services admin & password allow you to access and manage data "
                       "saved on your hosting by some services.") +
                     u" <a:help>"_s + _("More...") + u"</a>"_s);
    lblInfo->setWordWrap(true);
    lblLogin = Named(new QLabel(_("Admin login"), this), u"lblLogin"_s);
    edtLogin = Named(new QLineEdit(this), u"edtLogin"_s);
    lblLogin->setBuddy(edtLogin);
    lblPassword = Named(new QLabel(_("Password"), this), u"lblPassword"_s);
    edtPassword = Named(new QLineEdit(this), u"edtPassword"_s);
    // Masked: the dialog is often opened with someone looking at the screen.
    edtPassword->setEchoMode(QLineEdit::Password);
    lblPassword->setBuddy(edtPassword);
    chkShowPassword = Named(new QCheckBox(_("Show"), this), u"chkShowPassword"_s);

    QHBoxLayout *buttons = MakeOKCancelRow(this, btnOK, btnCancel, _("OK"));
    auto *grid = new QGridLayout;
    grid->addWidget(lblLogin, 0, 0);
    grid->addWidget(edtLogin, 0, 1, 1, 2);
    grid->addWidget(lblPassword, 1, 0);
    grid->addWidget(edtPassword, 1, 1);
    grid->addWidget(chkShowPassword, 1, 2);
    grid->setColumnStretch(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblInfo);
    layout->addSpacing(6);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addSpacing(8);
    layout->addLayout(buttons);

    // Without a site both fields start empty, and btnOKClick still checks the entries but stores
    // nothing.
    if (FSite) {
        edtLogin->setText(FSite->ISAdminLogin());
        // A site without a password gets one here, and is marked modified by its accessor.
        edtPassword->setText(FSite->ISAdminPassword());
    }

    connect(lblInfo, &TDzHTMLText::LinkClicked, this, [this] {
        const QString address = GetWebLinkURL(FISHelp);
        // FOpenUrl takes precedence when it is set; otherwise the address goes to ShellOpenURL.
        if (FOpenUrl)
            FOpenUrl(address);
        else
            ShellOpenURL(address);
    });
    connect(chkShowPassword, &QCheckBox::toggled, this, [this](bool shown) {
        edtPassword->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    });
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (btnOKClick())
            done(mrOK);
        else
            setResult(mrNone);
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    AfterConstruction();
    setMinimumWidth(440);
    adjustSize();
}

// Runs the checks in turn and stops at the first failure, with the focus on the field at fault.
// Nothing is written until both values have passed, so a good login is not stored alongside a
// refused password.
bool TQxDialogISAdminLogin::btnOKClick()
{
    const QString login = edtLogin->text();
    const QString password = edtPassword->text();
    // Trimming serves only to detect a blank login; the character check and the site get the text
    // exactly as typed.
    if (login.trimmed().isEmpty()) {
        Refuse(edtLogin, _("The admin login is empty, please enter a valid admin login."));
        return false;
    }
    if (!IsIdentifierText(login)) {
        Refuse(edtLogin, CharactersRefusal());
        return false;
    }
    // Spaces at the ends don't count towards the length: "abc12" followed by a space is six
    // characters typed but five counted, and is refused, while "abc123" passes. As this check
    // precedes the one on characters, a password that fails both gets the message about length.
    if (password.trimmed().size() < kMinPasswordLength) {
        Refuse(edtPassword, _("For security purpose, the password must be at least 6 characters "
                              "long, please enter a longer password."));
        return false;
    }
    if (!IsIdentifierText(password)) {
        Refuse(edtPassword, CharactersRefusal());
        return false;
    }
    if (FSite) {
        FSite->SetISAdminLogin(login);
        // A password typed again as it was keeps its protected form and its server hash.
        if (password != FSite->ISAdminPassword())
            FSite->SetISAdminPassword(password);
    }
    return true;
}

// Returns true after an accepted OK, even if nothing was changed, and false when the user cancels
// or no site is open.
bool EditISAdminLogin(QWidget *owner, int ISHelp)
{
    TQxSite *site = QxMainServices().FCurrentSite;
    if (!site)
        return false;
    // The dialog can live on the stack because its values are already in the site when ExecModal
    // returns, so nothing has to be read from it afterwards.
    TQxDialogISAdminLogin dialog(owner, site, ISHelp);
    return ExecModal(dialog) == mrOK;
}
