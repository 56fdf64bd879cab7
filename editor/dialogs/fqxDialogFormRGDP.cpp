/*
 * Asks how a form stands on personal-data consent, through a modal window with three exclusive
 * choices. The installed handler builds the dialog for one call, presets the status text and the
 * choice, runs it, and copies the radio buttons back before the dialog goes out of scope. While it
 * is open, a change of choice goes through SelectAction, which redraws the captions, and the link
 * and the pictures lead to btnImgHelpClick. Nothing is saved here: what the answer leads to is up
 * to the caller of the hook.
 */
#include "editor/dialogs/fqxDialogFormRGDP.h"

#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/widgets/sNKControls.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/uqxDataModule.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The web help link of the personal-data consent of forms.
constexpr int kLinkGDPRHelp = 75;

// Fixes the icon size here so that the help picture and the three status pictures match.
QToolButton *MakeImage(QWidget *parent, const QString &name, const QString &icon)
{
    // Every picture of the dialog opens the consent's help.
    QToolButton *button = MakeHelpImage(parent, name, icon);
    button->setIconSize(QSize(20, 20));
    return button;
}

} // namespace

TQxDialogFormGDPR::TQxDialogFormGDPR(QWidget *AOwner)
    : TQxCustomDialog(AOwner)
{
    setObjectName(u"QxDialogFormGDPR"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(_("Users personal data consent"));

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(u"lblStatus"_s);
    // Plain text shows the caller's status literally, so a "<" or "&" in it is not taken for
    // markup.
    lblStatus->setTextFormat(Qt::PlainText);
    lblStatus->setWordWrap(true);
    NKLabel35 = new QLabel(this);
    NKLabel35->setObjectName(u"NKLabel35"_s);
    // Rich text is needed for the anchor below to become a clickable link. Its target "help" is
    // only a marker: the click handler ignores it and looks up the real address itself.
    NKLabel35->setTextFormat(Qt::RichText);
    // The regulation goes by its own name, the same in every language.
    NKLabel35->setText(u"<a href=\"help\">"_s +
                       AbbreviateWithInitials(u"General Data Protection Regulation"_s) + u"</a>"_s);
    btnImgHelp = MakeImage(this, u"btnImgHelp"_s, u"help-circle-outline"_s);
    btnImgHelp->setToolTip(_("Help"));
    // The three radio buttons share the dialog as parent, which is what makes Qt treat them as one
    // exclusive group. Moving one into another container would let two be checked together.
    rbtOK = new QRadioButton(_("This form complies to the GDPR"), this);
    rbtOK->setObjectName(u"rbtOK"_s);
    rbtKO = new QRadioButton(_("This form is not yet GDPR compliant"), this);
    rbtKO->setObjectName(u"rbtKO"_s);
    rbtUPD = new QRadioButton(_("Let Zanvo add a confirmation field to comply to the GDPR"), this);
    rbtUPD->setObjectName(u"rbtUPD"_s);
    imgOK = MakeImage(this, u"imgOK"_s, u"check-circle-green"_s);
    imgKO = MakeImage(this, u"imgKO"_s, u"alert-circle-orange"_s);
    imgUPD = MakeImage(this, u"imgUPD"_s, u"auto-fix"_s);

    QHBoxLayout *buttons = MakeOKCancelRow(this, btnOK, btnCancel, _("OK"));

    auto *link = new QHBoxLayout;
    link->setSpacing(4);
    link->addWidget(NKLabel35);
    link->addWidget(btnImgHelp);
    link->addStretch();
    auto *choices = new QGridLayout;
    choices->addWidget(imgOK, 0, 0);
    choices->addWidget(rbtOK, 0, 1);
    choices->addWidget(imgKO, 1, 0);
    choices->addWidget(rbtKO, 1, 1);
    choices->addWidget(imgUPD, 2, 0);
    choices->addWidget(rbtUPD, 2, 1);
    choices->setColumnStretch(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblStatus);
    layout->addLayout(link);
    layout->addSpacing(6);
    layout->addLayout(choices);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    connect(NKLabel35, &QLabel::linkActivated, this, [this] { btnImgHelpClick(); });
    for (QToolButton *image : {btnImgHelp, imgOK, imgKO, imgUPD})
        connect(image, &QToolButton::clicked, this, [this] { btnImgHelpClick(); });
    // Also a choice made with the arrow keys, or by the caller.
    for (QRadioButton *radio : {rbtOK, rbtKO, rbtUPD})
        connect(radio, &QRadioButton::toggled, this, [this] { SelectAction(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOK); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    AfterConstruction();
    // Nothing has been toggled yet, so this first call sets the starting fonts; later calls come
    // from the toggled signals.
    SelectAction();
    setMinimumWidth(420);
    adjustSize();
}

void TQxDialogFormGDPR::SelectAction()
{
    // A change of choice toggles two buttons and so runs this twice. The fonts are worked out
    // afresh from the checked states, so neither the order nor the repetition matters.
    for (QRadioButton *radio : {rbtOK, rbtKO, rbtUPD}) {
        QFont font = radio->font();
        font.setBold(radio->isChecked());
        radio->setFont(font);
    }
}

void TQxDialogFormGDPR::btnImgHelpClick()
{
    const QString address = GetWebLinkURL(kLinkGDPRHelp);
    if (FOpenUrl)
        FOpenUrl(address);
    else
        ShellOpenURL(address);
}

void InstallFormGDPRDialog()
{
    EditorHooks().DialogFormGDPR = [](const TQxDialogFormGDPRArgs &args) {
        TQxDialogFormGDPRResult result;
        TQxDialogFormGDPR dialog(args.AOwner);
        dialog.lblStatus->setText(args.lblStatus);
        dialog.rbtOK->setChecked(args.rbtOK);
        // The first flag wins when the caller sets both: rbtOK and rbtKO both true leave only
        // rbtOK checked. With neither set, the dialog opens without a choice.
        dialog.rbtKO->setChecked(args.rbtKO && !args.rbtOK);
        result.ModalResult = ExecModal(dialog);
        // Copied after Cancel as well, so the caller has to look at ModalResult before using the
        // choice.
        result.rbtOK = dialog.rbtOK->isChecked();
        result.rbtKO = dialog.rbtKO->isChecked();
        result.rbtUPD = dialog.rbtUPD->isChecked();
        return result;
    };
}
