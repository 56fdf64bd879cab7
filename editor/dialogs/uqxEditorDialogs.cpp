/*
 * Connects the editor to its dialogs and supplies the small widgets they share.
 * InstallEditorDialogs() runs one installer per dialog, after which the editor can open them
 * through its hooks. The Make functions build and name controls but connect no signals, so the
 * calling dialog has to do that. ChooseFileToOpen() uses a hook in the same way, with the system's
 * file dialog as its fallback.
 */
#include "editor/dialogs/uqxEditorDialogs.h"

#include "app/uqxDataModule.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"

#include <QBoxLayout>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

#include "editor/dialogs/fqxDialogAddLinkList.h"
#include "editor/dialogs/fqxDialogAddParagraph.h"
#include "editor/dialogs/fqxDialogBkgImgPos.h"
#include "editor/dialogs/fqxDialogBrowseIcon.h"
#include "editor/dialogs/fqxDialogCalEvents.h"
#include "editor/dialogs/fqxDialogChart.h"
#include "editor/dialogs/fqxDialogDeleteTopicGroup.h"
#include "editor/dialogs/fqxDialogDuplicateItem.h"
#include "editor/dialogs/fqxDialogEditAbbr.h"
#include "editor/dialogs/fqxDialogEditCard.h"
#include "editor/dialogs/fqxDialogEditLink.h"
#include "editor/dialogs/fqxDialogEditLinkList.h"
#include "editor/dialogs/fqxDialogEditPlanPriceValue.h"
#include "editor/dialogs/fqxDialogEditTable.h"
#include "editor/dialogs/fqxDialogEditTimeline.h"
#include "editor/dialogs/fqxDialogFormRGDP.h"
#include "editor/dialogs/fqxDialogInput.h"
#include "editor/dialogs/fqxDialogLottieFiles.h"
#include "editor/dialogs/fqxDialogMetaProps.h"
#include "editor/dialogs/fqxDialogOpenBkgVideo.h"
#include "editor/dialogs/fqxDialogOpenMediaPics.h"
#include "editor/dialogs/fqxDialogParagPDFOptions.h"
#include "editor/dialogs/fqxDialogParagProps.h"
#include "editor/dialogs/fqxDialogPrintSaveAsPdf.h"
#include "editor/dialogs/fqxDialogShareButtons.h"
#include "editor/dialogs/fqxDialogSiteMenu.h"
#include "editor/dialogs/fqxDialogToggleParagConfig.h"
#include "editor/dialogs/fqxDialogTopicMenu.h"
#include "editor/dialogs/fqxDialogWatermark.h"
#include "editor/dialogs/fqxFormImagePreview.h"
#include "editor/theme/fqxDialogGoTopButton.h"

// A new dialog needs its header included above and its installer called here, else its hook is not
// set by this start-up step.
void InstallEditorDialogs()
{
    InstallDuplicateItemDialog();
    InstallBrowseIconDialog();
    InstallEditAbbrDialog();
    InstallInputDialog();
    InstallImagePreviewForm();
    InstallEditCardDialog();
    InstallEditPlanPriceValueDialog();
    InstallEditTimelineDialog();
    InstallEditLinkDialog();
    InstallEditTableDialog();
    InstallAddLinkListDialog();
    InstallEditLinkListDialog();
    InstallChartDialog();
    InstallAddParagraphDialog();
    InstallParagPropsDialog();
    InstallParagPDFOptionsDialog();
    InstallToggleParagConfigDialog();
    InstallFormGDPRDialog();
    InstallLottieFilesDialog();
    InstallOpenMediaPicsDialog();
    InstallBkgImgPosDialog();
    InstallOpenBkgVideoDialog();
    InstallSiteMenuDialog();
    InstallCalEventsDialog();
    InstallTopicMenuDialog();
    InstallDeleteTopicGroupDialog();
    InstallPrintSaveAsPdfDialog();
    InstallMetaPropsDialog();
    InstallShareButtonsDialog();
    InstallWatermarkDialog();
    // The look of the pages' scroll buttons, opened from the design page and the options step.
    InstallGoTopButtonDialog();
}

// Both pointers are set on return, ready for the caller to connect. The buttons belong to the
// dialog at once, but the layout has no parent until the caller adds it to another layout or sets
// it on a widget.
QHBoxLayout *MakeOKCancelRow(QWidget *dialog, QPushButton *&btnOK, QPushButton *&btnCancel,
                             const QString &okCaption)
{
    btnOK = new QPushButton(okCaption, dialog);
    btnOK->setObjectName(u"btnOK"_s);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(_("Cancel"), dialog);
    btnCancel->setObjectName(u"btnCancel"_s);
    // Push buttons in a QDialog are auto-default, so Cancel would take over the Enter key while it
    // has the focus. With this off, Enter goes to OK, the default button.
    btnCancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    // The stretch comes first and takes up the spare width, which pushes both buttons to the end
    // of the row.
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    return buttons;
}

QToolButton *MakeSpeedButton(QWidget *parent, const QString &name, const QString &icon,
                             const QString &hint, int iconSize)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setIcon(ProgramIcon(icon));
    // With 0 the button keeps the icon size of the current style; a given size applies to both
    // width and height.
    if (iconSize > 0)
        button->setIconSize(QSize(iconSize, iconSize));
    button->setToolTip(hint);
    return button;
}

// Takes no icon size, so the style decides it. A click does nothing until the caller connects the
// button.
QToolButton *MakeHelpImage(QWidget *parent, const QString &name, const QString &icon)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setToolTip(_("Help"));
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(ProgramIcon(icon));
    return button;
}

void MakeRed(QLabel *label)
{
    // Works on a copy of the label's palette and changes just the text colour, so the label's
    // other colours stay as they were. The label must not be null.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(palette);
}

QString ChooseFileToOpen(const TQxMediaFileChoiceArgs &args)
{
    // The hook's answer is final: an empty result means that nothing was chosen and does not bring
    // up the system's dialog as well.
    if (EditorHooks().ChooseMediaFile)
        return EditorHooks().ChooseMediaFile(args);
    return QFileDialog::getOpenFileName(args.AOwner, args.ACaption, args.AFolder, args.AFilter);
}
