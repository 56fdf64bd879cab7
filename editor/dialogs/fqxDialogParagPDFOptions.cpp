/*
 * Asks whether a paragraph is to appear in the PDF file, as a choice between two radio buttons.
 * The dialog stores nothing itself: the installed hook sets the buttons from its arguments, runs
 * the dialog and reads them back for the caller.
 */
#include "editor/dialogs/fqxDialogParagPDFOptions.h"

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
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The web help link of the PDF copies of pages.
constexpr int kLinkSavePdfHelp = 92;

} // namespace

TqxDialogParagPDFOptions::TqxDialogParagPDFOptions(QWidget *AOwner)
    : TQxCustomDialog(AOwner)
{
    setObjectName(u"qxDialogParagPDFOptions"_s);
    // Replaces the window flags as a whole, leaving a tool window with just a title and a close
    // button. Changing flags hides a visible window, so this belongs before showing.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    Label1 = new QLabel(_("Display this paragraph in a PDF file"), this);
    Label1->setObjectName(u"Label1"_s);
    btnPdfHelp = MakeHelpImage(this, u"btnPdfHelp"_s);
    rbtVisible = new QRadioButton(_("Yes"), this);
    rbtVisible->setObjectName(u"rbtVisible"_s);
    rbtNotVisible = new QRadioButton(_("No"), this);
    rbtNotVisible->setObjectName(u"rbtNotVisible"_s);

    QHBoxLayout *buttons = MakeOKCancelRow(this, btnOK, btnCancel, _("OK"));

    for (QRadioButton *radio : {rbtVisible, rbtNotVisible})
        AutoSizeRadioButton(radio);
    // The help image stands 4 pixels right of the question.
    auto *question = new QHBoxLayout;
    question->setSpacing(4);
    question->addWidget(Label1);
    question->addWidget(btnPdfHelp);
    question->addStretch();
    auto *choice = new QHBoxLayout;
    choice->setSpacing(12);
    choice->addWidget(rbtVisible);
    choice->addWidget(rbtNotVisible);
    choice->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(question);
    layout->addLayout(choice);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    connect(btnPdfHelp, &QToolButton::clicked, this, [this] { btnPdfHelpClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOK); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    AfterConstruction();
    // Comes last, once the layout holds all controls, so the dialog takes the size its translated
    // texts need.
    adjustSize();
}

void TqxDialogParagPDFOptions::btnPdfHelpClick()
{
    const QString address = GetWebLinkURL(kLinkSavePdfHelp);
    if (FOpenUrl)
        FOpenUrl(address);
    else
        ShellOpenURL(address);
}

void InstallParagPDFOptionsDialog()
{
    EditorHooks().DialogParagPDFOptions = [](const TQxDialogParagPDFOptionsArgs &args) {
        TQxDialogParagPDFOptionsResult result;
        TqxDialogParagPDFOptions dialog(args.AOwner);
        // An empty caption leaves the dialog's title as it is.
        if (!args.Caption.isEmpty())
            dialog.setWindowTitle(args.Caption);
        // Radio buttons with the same parent exclude each other. If both arguments are true, the
        // second call wins and "No" is checked; if both are false, neither is.
        dialog.rbtVisible->setChecked(args.rbtVisible);
        dialog.rbtNotVisible->setChecked(args.rbtNotVisible);
        // Under the caller's button; else centred on the window of its owner.
        if (args.ScreenPos)
            dialog.move(*args.ScreenPos);
        result.ModalResult = ExecModal(dialog);
        // Read back after Cancel too, so the caller has to look at ModalResult before using the
        // two values.
        result.rbtVisible = dialog.rbtVisible->isChecked();
        result.rbtNotVisible = dialog.rbtNotVisible->isChecked();
        return result;
    };
}
