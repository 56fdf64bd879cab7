/*
 * Runs a small modal form for one line of text or a password, and asks whether to customize a
 * predefined text. The public input functions all end in RunInputQuery, which fills the form,
 * sizes it, runs it and writes the caller's value only after OK. The customizing question needs an
 * opener registered beforehand through SetLocaleSettingsDialogOpener, which keeps this code free
 * of the editor's own dialog.
 */
#include "app/uqxInputQuery.h"

#include "app/fqxDialogSME.h"

#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxCustomForm.h"
#include "locale/uqxTranslate.h"
#include "locale/widgets/uqxTranslateForms.h"
#include "model/uqxMainServices.h"
#include "model/uqxSite.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <utility>

// The dialog's measures are those of a 144 pixels-per-inch design.
static int DesignPixels(int pixels)
{
    // Scales from 144 to 96 pixels per inch; the added 72, half the divisor, rounds to nearest.
    // 640 gives 61512 / 144 = 427, and 32 gives 3144 / 144 = 21.
    return (pixels * 96 + 72) / 144;
}

namespace {
class TQxInputQueryForm : public TQxCustomDialog
{
public:
    explicit TQxInputQueryForm(QWidget *parent)
        : TQxCustomDialog(parent)
    {
        setObjectName(QStringLiteral("QxInputQuery"));

        lblPrompt = new TDzHTMLText(this);
        lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
        // The prompt is the caller's text, already in the user's language.
        ExcludeFromTranslation(lblPrompt);
        edtValue = new QLineEdit(this);
        edtValue->setObjectName(QStringLiteral("edtValue"));
        pnlButtons = new QWidget(this);
        pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
        pnlButtons->setAutoFillBackground(true);
        btnCancel = new QPushButton(N_("Cancel"), pnlButtons);
        btnCancel->setObjectName(QStringLiteral("btnCancel"));
        btnOK = new QPushButton(N_("OK"), pnlButtons);
        btnOK->setObjectName(QStringLiteral("btnOK"));
        // Enter in the edit presses the default button, and a disabled one is not pressed, so the
        // check also holds Enter back.
        btnOK->setDefault(true);

        auto *buttons = new QHBoxLayout(pnlButtons);
        buttons->setContentsMargins(0, 0, 0, 0);
        buttons->addStretch();
        buttons->addWidget(btnOK);
        buttons->addWidget(btnCancel);

        auto *layout = new QVBoxLayout(this);
        layout->addWidget(lblPrompt);
        layout->addSpacing(DesignPixels(32));
        layout->addWidget(edtValue);
        layout->addWidget(pnlButtons);

        // RunInputQuery compares the dialog's result with this 1; reject ends with 0.
        connect(btnOK, &QPushButton::clicked, this, [this] { done(1); });
        connect(btnCancel, &QPushButton::clicked, this, &TQxInputQueryForm::reject);

        AfterConstruction();
    }

    TDzHTMLText *lblPrompt;
    QLineEdit *edtValue;
    QWidget *pnlButtons;
    QPushButton *btnCancel;
    QPushButton *btnOK;
};
} // namespace

static bool RunInputQuery(const QString &caption, const QString &prompt, QString &value,
                          const TQxInputCheck &check, bool password)
{
    TQxInputQueryForm form(QApplication::activeWindow());
    if (password)
        form.edtValue->setEchoMode(QLineEdit::Password);
    // Set after the construction's walk, which would translate the caption again and put the
    // prompt through the HTML conversion: the prompt is label markup already.
    form.setWindowTitle(caption);
    form.lblPrompt->SetText(prompt);
    // A longer value than the edit's limit is kept whole: cutting it would change the caller's
    // text even when the user confirms it untouched.
    form.edtValue->setMaxLength(std::max<int>(255, value.size()));
    // Must follow setMaxLength, since QLineEdit cuts a text to the limit in force. A value of 300
    // characters raises the limit to 300; one of 10 leaves it at 255.
    form.edtValue->setText(value);
    form.edtValue->selectAll();
    form.edtValue->setFocus();

    if (check) {
        QPushButton *ok = form.btnOK;
        const auto update = [ok, check](const QString &text) { ok->setEnabled(check(text)); };
        QObject::connect(form.edtValue, &QLineEdit::textChanged, ok, update);
        // The text was set before the connection existed, so the starting value is checked by
        // hand; an unacceptable one opens the dialog with OK disabled.
        update(form.edtValue->text());
    }

    const int width = DesignPixels(640);
    // A wrapped prompt needs more height the narrower it is, so the height is asked for at the
    // final width, after the prompt is set.
    form.setFixedSize(width, form.hasHeightForWidth() ? form.heightForWidth(width)
                                                      : form.sizeHint().height());

    if (ExecModal(form) != 1)
        return false;
    value = form.edtValue->text();
    return true;
}

bool qxInputQuery(const QString &caption, const QString &prompt, QString &value,
                  const TQxInputCheck &check)
{
    return RunInputQuery(caption, prompt, value, check, false);
}

bool qxInputPassword(const QString &caption, const QString &prompt, QString &value)
{
    // The empty check leaves OK enabled throughout, so an empty password can be confirmed.
    return RunInputQuery(caption, prompt, value, {}, true);
}

QString qxInputBox(const QString &caption, const QString &prompt, const QString &defaultValue)
{
    QString value = defaultValue;
    return qxInputQuery(caption, prompt, value) ? value : defaultValue;
}

// Customized-text question

static TQxLocaleSettingsDialogOpener &LocaleSettingsDialogOpener()
{
    // Built on the first call, so an opener can be registered even during static initialization.
    static TQxLocaleSettingsDialogOpener opener;
    return opener;
}

void SetLocaleSettingsDialogOpener(TQxLocaleSettingsDialogOpener opener)
{
    LocaleSettingsDialogOpener() = std::move(opener);
}

bool AskForCustomizedText(QWidget *AOwner, const QString &textname, int tabIndex)
{
    // Offering an editor that cannot open would leave a Yes without effect.
    const TQxSite *site = QxMainServices().FCurrentSite;
    // A copy: the opener tested here is the one called below, even if another is registered while
    // the question is open.
    const TQxLocaleSettingsDialogOpener opener = LocaleSettingsDialogOpener();
    if (!site || !opener)
        return false;
    // Read before the question, so the site pointer is not used again after the modal dialog has
    // run.
    const auto lcid = static_cast<quint32>(site->SiteLCID());
    const QString text =
        textname +
        _(" is one of the predefined texts that can be customized from the \"Options > "
          "Language\" step.") +
        QStringLiteral("\n\r") +
        _("Do you want to open the local message editor to customize this predefined text now ?");
    if (qxMessageDlg(text, mtConfirmation, TQxMsgDlgButtons::YesNo) != mrYes)
        return false;
    return opener(AOwner, lcid, -1, tabIndex);
}
