/*
 * Builds a two-box dialog and adapts it to its mode. The constructor makes all widgets, then
 * either relabels the boxes as login and password with a masking toggle, or hides that toggle and
 * puts a lower-casing validator on the address box. Each later change of either box runs UpdateOK,
 * which copies the verdict of ValuesAccepted to the OK button. Nothing is stored here: the dialog
 * ends with mrOK or mrCancel and the values stay in the boxes.
 */
#include "steps/forms/fqxDialogContact.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "locale/uqxTranslate.h"
#include "model/uqxMainServices.h"
#include "model/uqxSite.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

using namespace Qt::StringLiterals;

namespace {

// Addresses are kept as the mail servers compare them: letters turn lower case as they are
// typed or pasted.
class TLowerCaseValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        input = input.toLower();
        return Acceptable;
    }
};

} // namespace

TQxDialogContact::TQxDialogContact(QWidget *AOwner, int ADlgMode, const TQxSite *ASite)
    : TQxCustomDialog(AOwner)
    , DlgMode(ADlgMode)
{
    setObjectName(u"QxDialogContact"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    lblContactName = Named(new QLabel(_("Name"), this), u"lblContactName"_s);
    edtContactName = Named(new QLineEdit(this), u"edtContactName"_s);
    lblContactEmail = Named(new QLabel(_("Email"), this), u"lblContactEmail"_s);
    edtContactEmail = Named(new QLineEdit(this), u"edtContactEmail"_s);
    lblContactName->setBuddy(edtContactName);
    lblContactEmail->setBuddy(edtContactEmail);
    chkHidePassword = Named(new QCheckBox(_("Hide password"), this), u"chkHidePassword"_s);
    QHBoxLayout *buttons = MakeOKCancelRow(this, btnOK, btnCancel, _("OK"));
    btnOK->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblContactName);
    layout->addWidget(edtContactName);
    layout->addWidget(lblContactEmail);
    layout->addWidget(edtContactEmail);
    layout->addWidget(chkHidePassword);
    layout->addStretch();
    layout->addLayout(buttons);

    const bool users = DlgMode == 2 || DlgMode == 3;
    if (users) {
        setWindowTitle(DlgMode == 2 ? _("Add a new user") : _("Modify a user password"));
        lblContactName->setText(_("Login name"));
        lblContactEmail->setText(_("Password"));
        // Mode 3 changes the password of an existing login, so the name is shown but cannot be
        // edited.
        edtContactName->setEnabled(DlgMode == 2);
        chkHidePassword->setChecked(
            ASite ? ASite->HostHidePasswords()
                  : QxMainServices().Settings().ReadBool(u"WebHost"_s, u"HidePassword"_s, true));
        // Set by hand because the toggle is connected only below, so ticking the box above has not
        // changed the echo mode.
        edtContactEmail->setEchoMode(chkHidePassword->isChecked() ? QLineEdit::Password
                                                                  : QLineEdit::Normal);
        connect(chkHidePassword, &QCheckBox::toggled, this, [this](bool hide) {
            edtContactEmail->setEchoMode(hide ? QLineEdit::Password : QLineEdit::Normal);
        });
    } else {
        setWindowTitle(DlgMode == 1 ? _("Edit contact") : _("Add a new contact"));
        chkHidePassword->hide();
        edtContactEmail->setValidator(new TLowerCaseValidator(edtContactEmail));
    }

    connect(edtContactName, &QLineEdit::textChanged, this, [this] { UpdateOK(); });
    connect(edtContactEmail, &QLineEdit::textChanged, this, [this] { UpdateOK(); });
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (btnOK->isEnabled())
            done(mrOK);
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    AfterConstruction();
    setMinimumWidth(360);
    adjustSize();
}

// The name is trimmed for the test in all modes, so blanks alone never enable OK. A password of
// blanks alone is refused too, but " ab " passes and keeps its blanks in the box.
bool TQxDialogContact::ValuesAccepted() const
{
    if (DlgMode == 0 || DlgMode == 1)
        // The address as it stands: a trailing blank is no address.
        return !edtContactName->text().trimmed().isEmpty() &&
               MatchesEmailPattern(edtContactEmail->text());
    return !edtContactName->text().trimmed().isEmpty() &&
           !edtContactEmail->text().trimmed().isEmpty();
}

void TQxDialogContact::UpdateOK()
{
    btnOK->setEnabled(ValuesAccepted());
}
