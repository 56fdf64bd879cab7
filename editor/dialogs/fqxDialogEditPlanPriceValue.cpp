/*
 * Shows four multi-line text fields, a two-entry style list and an optional link for one plan, and
 * returns them as plain values. The link travels as anchor text in the hidden, read-only edtLink:
 * btnLinkMoreClick passes it to the link editor and stores the new anchor there, imgUnlinkClick
 * clears it, and the installed hook reads it at the end. The hook fills the fields before
 * ExecModal and copies them back after either button, so ModalResult decides whether they count.
 */
#include "editor/dialogs/fqxDialogEditPlanPriceValue.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/uqxDataModule.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/dialogs/uqxEntryAnchor.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The maker's help page on plans and prices.
constexpr int kLinkPlanPriceHelp = 69;

} // namespace

TQxDialogEditPlanPriceValue::TQxDialogEditPlanPriceValue(QWidget *AOwner, TQxTopic *ACurrentTopic,
                                                         bool ANewVal)
    : TQxCustomDialog(AOwner)
    , FCurrentTopic(ACurrentTopic)
{
    setObjectName(u"QxDialogEditPlanPriceValue"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle((ANewVal ? _("Add") : _("Edit")) + u' ' +
                   (_("Plan") + u" & "_s + _("Price")).toLower());
    setMinimumSize(680, 720);
    TDataModule1 *module = DataModule1();

    // The label and edit parameters are references to pointers, so each call fills in the two
    // members passed to it.
    const auto memo = [this](QLabel *&label, QPlainTextEdit *&edit, const QString &caption,
                             const QString &labelName, const QString &editName) {
        label = new QLabel(caption, this);
        label->setObjectName(labelName);
        edit = new QPlainTextEdit(this);
        edit->setObjectName(editName);
    };
    memo(Label1, mmoLabel, _("Name"), u"Label1"_s, u"mmoLabel"_s);
    memo(Label2, mmoPrice, _("Price"), u"Label2"_s, u"mmoPrice"_s);
    memo(Label3, mmoDetails, _("Description"), u"Label3"_s, u"mmoDetails"_s);
    memo(Label4, mmoMessage, _("Message"), u"Label4"_s, u"mmoMessage"_s);

    lblSelected = new QLabel(_("Style"), this);
    lblSelected->setObjectName(u"lblSelected"_s);
    cbxSelected = new QComboBox(this);
    cbxSelected->setObjectName(u"cbxSelected"_s);
    // The highlighted entry's caption is the part of its keyed text before "=".
    const QString highlight = _("Highlight=qxps-highlight");
    // In the untranslated text the equals sign is at position 9, so left(9) yields Highlight. A
    // translation without one gives an empty caption, but the entry still exists and index 1 keeps
    // its meaning.
    const qsizetype equal = highlight.indexOf(u'=');
    cbxSelected->addItems({_("Default"), equal < 0 ? QString() : highlight.left(equal)});
    cbxSelected->setCurrentIndex(0);

    const QString advice = UpperFirstChar(_("advice"));
    imgHelp = new QToolButton(this);
    imgHelp->setObjectName(u"imgHelp"_s);
    imgHelp->setAutoRaise(true);
    imgHelp->setCursor(Qt::PointingHandCursor);
    imgHelp->setToolTip(advice);
    // The link target is a dummy: the label does not open links itself, it emits linkActivated,
    // which is connected to imgHelpClick.
    lblHelp = new QLabel(u"<a href=\"#\">"_s + advice.toHtmlEscaped() + u"</a>"_s, this);
    lblHelp->setObjectName(u"lblHelp"_s);
    lblHelp->setTextFormat(Qt::RichText);
    lblHelp->setCursor(Qt::PointingHandCursor);

    btnLink = new QToolButton(this);
    btnLink->setObjectName(u"btnLink"_s);
    btnLink->setAutoRaise(true);
    btnLink->setText(_("Link") + u'/' + _("Button") + u"..."_s);
    btnLink->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    imgUnlink = new QToolButton(this);
    imgUnlink->setObjectName(u"imgUnlink"_s);
    imgUnlink->setAutoRaise(true);
    imgUnlink->setToolTip(_("Delete") + u' ' + _("Link").toLower());
    imgUnlink->hide();
    // Without a data module the buttons work but have no icons.
    if (module) {
        imgHelp->setIcon(module->Icon(u"information"_s));
        btnLink->setIcon(module->Icon(u"link-variant"_s));
        imgUnlink->setIcon(module->Icon(u"trash-can-outline"_s));
    }
    edtLink = new QLineEdit(this);
    edtLink->setObjectName(u"edtLink"_s);
    edtLink->setReadOnly(true);
    edtLink->hide();

    QHBoxLayout *buttons = MakeOKCancelRow(this, btnOK, btnCancel, _("OK"));
    buttons->insertWidget(0, imgHelp);
    buttons->insertWidget(1, lblHelp);

    auto *style = new QHBoxLayout;
    // The list stands 8 pixels right of its label.
    style->setSpacing(8);
    style->addWidget(lblSelected);
    style->addWidget(cbxSelected);
    style->addStretch();
    auto *link = new QHBoxLayout;
    link->addWidget(btnLink);
    link->addWidget(imgUnlink);
    link->addStretch();
    auto *grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(mmoLabel, 1, 0);
    grid->addWidget(Label2, 0, 1);
    grid->addWidget(mmoPrice, 1, 1);
    auto *layout = new QVBoxLayout(this);
    // Spare height is shared 1:2:1 between the name and price row, the description and the
    // message; the other rows keep their own height.
    layout->addLayout(grid, 1);
    layout->addWidget(Label3);
    layout->addWidget(mmoDetails, 2);
    layout->addWidget(Label4);
    layout->addWidget(mmoMessage, 1);
    layout->addLayout(style);
    layout->addLayout(link);
    layout->addWidget(edtLink);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    connect(imgHelp, &QToolButton::clicked, this, [this] { imgHelpClick(); });
    connect(lblHelp, &QLabel::linkActivated, this, [this] { imgHelpClick(); });
    connect(btnLink, &QToolButton::clicked, this, [this] { btnLinkMoreClick(); });
    connect(imgUnlink, &QToolButton::clicked, this, [this] { imgUnlinkClick(); });
    // OK checks nothing, so the caller can receive empty fields.
    connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOK); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    AfterConstruction();
}

void TQxDialogEditPlanPriceValue::SetLinkButtonCaption(const QString &s)
{
    // An icon's element is taken out together with its content before the remaining tags are
    // stripped, so that text inside the icon does not count as link text.
    const QString text =
        StripHTMLTags(ReplaceBetween(s, u"<i"_s, u"</i>"_s, QString(), true), false).trimmed();
    if (text.isEmpty())
        return;
    // A link reading Buy turns Link/Button... into Link/Button "Buy"... in English. The dots are
    // put back, so a second call would add another quoted text beside the first; the hook calls
    // this once.
    btnLink->setText(ReplaceFirst(btnLink->text(), u"..."_s, u" \""_s + text + u"\"..."_s));
}

void TQxDialogEditPlanPriceValue::imgHelpClick()
{
    const QString address = GetWebLinkURL(kLinkPlanPriceHelp);
    if (FOpenURL)
        FOpenURL(address);
    else
        ShellOpenURL(address);
}

void TQxDialogEditPlanPriceValue::btnLinkMoreClick()
{
    // No value means the link editor ended without a result: the stored anchor and the delete
    // button stay as they were.
    const std::optional<TQxEntryLink> link = EditEntryLink(
        this, FCurrentTopic, edtLink->text(), TQxEntryAnchorKind::Plan, true, false, _("More..."));
    if (!link)
        return;
    // A button without text is no button.
    imgUnlink->setVisible(!link->Content.isEmpty());
    // Kept in step with the delete button above: after an edit it shows only if an anchor is
    // stored.
    if (link->Content.isEmpty())
        edtLink->clear();
    else
        edtLink->setText(EntryAnchorHtml(*link, TQxEntryAnchorKind::Plan));
}

void TQxDialogEditPlanPriceValue::imgUnlinkClick()
{
    edtLink->clear();
    imgUnlink->hide();
}

void InstallEditPlanPriceValueDialog()
{
    EditorHooks().DialogEditPlanPriceValue = [](const TQxDialogEditPlanPriceValueArgs &args) {
        TQxDialogEditPlanPriceValue dialog(args.AOwner, args.ATopic, args.ANewVal);
        // qBound keeps the index on one of the two entries: -1 becomes 0 and 5 becomes 1.
        dialog.cbxSelected->setCurrentIndex(qBound(0, args.cbxSelected, 1));
        dialog.mmoLabel->setPlainText(args.mmoLabel);
        dialog.mmoPrice->setPlainText(args.mmoPrice);
        dialog.mmoDetails->setPlainText(args.mmoDetails);
        dialog.mmoMessage->setPlainText(args.mmoMessage);
        dialog.edtLink->setText(args.edtLink);
        // The caller decides whether the delete button shows at first; it is not derived from
        // edtLink.
        dialog.imgUnlink->setVisible(args.imgUnlink);
        dialog.SetLinkButtonCaption(args.ALinkButtonCaption);
        TQxDialogEditPlanPriceValueResult result;
        result.ModalResult = ExecModal(dialog);
        result.cbxSelected = dialog.cbxSelected->currentIndex();
        // toPlainText separates lines with a single line feed, whatever line ends the caller
        // passed in.
        result.mmoLabel = dialog.mmoLabel->toPlainText();
        result.mmoPrice = dialog.mmoPrice->toPlainText();
        result.mmoDetails = dialog.mmoDetails->toPlainText();
        result.mmoMessage = dialog.mmoMessage->toPlainText();
        result.edtLink = dialog.edtLink->text();
        return result;
    };
}
