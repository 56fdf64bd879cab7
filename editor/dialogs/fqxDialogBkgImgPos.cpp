/*
 * Builds the placement dialog for a paragraph's background picture and moves its state to and from
 * a plain TQxBkgImgPosControls record. The installed hook creates the dialog, loads the caller's
 * record with SetControls, runs it modally and, after OK, reads a new record with Controls. Which
 * options are usable is not decided by the widgets: rbtInsideParagClick passes a snapshot of the
 * controls to BkgImgPosEnablers and applies the answer. It therefore has to run after every change
 * of the layout choice or blend mode, and at the end of each fill.
 */
#include "editor/dialogs/fqxDialogBkgImgPos.h"

#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/widgets/sNKControls.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/sNKColorBox.h"
#include "editor/dialogs/uqxBkgImgPos.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The web help link of the background picture's placement.
constexpr int kLinkBkgParagImgHelp = 85;

// Creates a named list of fixed texts. Qt makes the first entry of a filled list current, so a
// list nobody sets still reports its first text.
QComboBox *MakeList(QWidget *parent, const QString &name, const QStringList &items)
{
    auto *list = Named(new QComboBox(parent), name);
    list->addItems(items);
    return list;
}

// Selects the entry of that text; none when there is no such entry.
void SelectText(QComboBox *list, const QString &text)
{
    // findText compares the whole text with letter case and gives -1 when nothing matches. Index
    // -1 empties the selection, and Controls then returns an empty text for that list.
    list->setCurrentIndex(list->findText(text));
}

} // namespace

// Creates all widgets, then the layouts, and connects the signals last, so no handler runs while a
// control it reads is still missing. The values the user sees come later from SetControls.
TQxDialogBkgImgPos::TQxDialogBkgImgPos(QWidget *AOwner)
    : TQxCustomDialog(AOwner)
{
    setObjectName(u"qxDialogBkgImgPos"_s);
    setWindowTitle(_("Background image position"));

    // Position: a 3 x 3 grid of buttons.
    gbxAlignment = Named(new QGroupBox(_("Position"), this), u"gbxAlignment"_s);
    auto *grid = new QGridLayout(gbxAlignment);
    // Pointers to the member variables let one loop create all nine buttons. This table, the names
    // below and the grid share one order, row by row: index 5 is rbtRight and goes to row 5 / 3 =
    // 1, column 5 % 3 = 2. A change of order in one table must be made in the other.
    QRadioButton **buttons[] = {&rbtLeftTop,    &rbtCenterTop,    &rbtRightTop,
                                &rbtLeft,       &rbtCenter,       &rbtRight,
                                &rbtLeftBottom, &rbtCenterBottom, &rbtRightBottom};
    const char *names[] = {"rbtLeftTop",    "rbtCenterTop",    "rbtRightTop",
                           "rbtLeft",       "rbtCenter",       "rbtRight",
                           "rbtLeftBottom", "rbtCenterBottom", "rbtRightBottom"};
    for (int i = 0; i < 9; ++i) {
        *buttons[i] = Named(new QRadioButton(gbxAlignment), QString::fromLatin1(names[i]));
        grid->addWidget(*buttons[i], i / 3, i % 3, Qt::AlignCenter);
    }

    // Picture: size and repetition.
    GroupBox1 = Named(new QGroupBox(_("Picture"), this), u"GroupBox1"_s);
    lblSize = Named(new QLabel(_("Size"), GroupBox1), u"lblSize"_s);
    cbxSize = MakeList(GroupBox1, u"cbxSize"_s, BkgImgSizeEntries());
    lblRepeat = Named(new QLabel(_("Repeat"), GroupBox1), u"lblRepeat"_s);
    cbxRepeat = MakeList(GroupBox1, u"cbxRepeat"_s, BkgImgRepeatEntries());
    auto *picture = new QFormLayout(GroupBox1);
    picture->addRow(lblSize, cbxSize);
    picture->addRow(lblRepeat, cbxRepeat);

    // Content: the paragraph over the picture or beside it.
    gbxPosition = Named(new QGroupBox(_("Content"), this), u"gbxPosition"_s);
    btnBkgParagImgHelp = MakeHelpImage(gbxPosition, u"btnBkgParagImgHelp"_s);
    // Both layout buttons are children of gbxPosition and the nine anchor buttons of gbxAlignment.
    // Qt makes radio buttons exclusive among siblings, so the two choices do not disturb each
    // other.
    rbtInsideParag =
        Named(new QRadioButton(_("Centered paragraph"), gbxPosition), u"rbtInsideParag"_s);
    rbtOutsideParag =
        Named(new QRadioButton(_("Paragraph aside the background image"), gbxPosition),
              u"rbtOutsideParag"_s);
    AutoSizeRadioButton(rbtInsideParag);
    AutoSizeRadioButton(rbtOutsideParag);

    pnlParagCenter = Named(new QWidget(gbxPosition), u"pnlParagCenter"_s);
    Label10 = Named(new QLabel(_("Use blend mode"), pnlParagCenter), u"Label10"_s);
    cbxBlendMode =
        MakeList(pnlParagCenter, u"cbxBlendMode"_s,
                 {_("No"), _("Inside a black background"), _("Inside a white background")});
    chkBlendOpacity = Named(new QCheckBox(_("Opacity"), pnlParagCenter), u"chkBlendOpacity"_s);
    lblBlendWidth = Named(new QLabel(_("Width"), pnlParagCenter), u"lblBlendWidth"_s);
    // Entries have the form caption=value and are split at the first equals sign; an entry a=b=c
    // would show a and keep b=c as item data.
    cbxBlendWidth = Named(new QComboBox(pnlParagCenter), u"cbxBlendWidth"_s);
    // Caption shown, value kept.
    for (const QString &entry : BkgImgBlendWidthEntries())
        cbxBlendWidth->addItem(entry.section(u'=', 0, 0), entry.section(u'=', 1));
    auto *center = new QGridLayout(pnlParagCenter);
    center->setContentsMargins(20, 0, 0, 0);
    center->addWidget(Label10, 0, 0);
    center->addWidget(cbxBlendMode, 0, 1);
    center->addWidget(chkBlendOpacity, 1, 1);
    auto *blendWidth = new QHBoxLayout;
    blendWidth->setSpacing(4);
    blendWidth->addWidget(lblBlendWidth);
    blendWidth->addWidget(cbxBlendWidth);
    blendWidth->addStretch();
    center->addLayout(blendWidth, 2, 1);

    pnlAsideOptions = Named(new QWidget(gbxPosition), u"pnlAsideOptions"_s);
    cbxAsidePos = MakeList(pnlAsideOptions, u"cbxAsidePos"_s, {_("Left"), _("Right")});
    cbxAsideWidth = MakeList(pnlAsideOptions, u"cbxAsideWidth"_s, BkgImgAsideWidths());
    edtMargin = Named(new QLineEdit(pnlAsideOptions), u"edtMargin"_s);
    edtPadding = Named(new QLineEdit(pnlAsideOptions), u"edtPadding"_s);
    cbxSpacingUnit = MakeList(pnlAsideOptions, u"cbxSpacingUnit"_s, BkgImgSpacingUnits());
    clrParagBkg = Named(new TNKColorBox(pnlAsideOptions), u"clrParagBkg"_s);
    // The texts run from 0 to 10, so the index of an entry equals its number. SetControls and
    // Controls exchange the index alone, which works as long as the list starts at 0 without gaps.
    QStringList tenths;
    for (int i = 0; i <= 10; ++i)
        tenths << QString::number(i);
    cbxBkgOpacity = MakeList(pnlAsideOptions, u"cbxBkgOpacity"_s, tenths);
    cbxParaDisplay = MakeList(pnlAsideOptions, u"cbxParaDisplay"_s, BkgImgEffects());
    cbxParaDisplay->setMaxVisibleItems(30);
    auto *aside = new QFormLayout(pnlAsideOptions);
    aside->setContentsMargins(20, 0, 0, 0);
    aside->addRow(_("Alignment"), cbxAsidePos);
    aside->addRow(_("Width"), cbxAsideWidth);
    aside->addRow(_("Margin"), edtMargin);
    aside->addRow(_("Padding"), edtPadding);
    aside->addRow(_("Unit"), cbxSpacingUnit);
    aside->addRow(_("Background"), clrParagBkg);
    aside->addRow(_("Opacity"), cbxBkgOpacity);
    aside->addRow(_("Effects"), cbxParaDisplay);

    auto *content = new QVBoxLayout(gbxPosition);
    auto *inside = new QHBoxLayout;
    inside->addWidget(rbtInsideParag);
    inside->addStretch();
    inside->addWidget(btnBkgParagImgHelp);
    content->addLayout(inside);
    content->addWidget(pnlParagCenter);
    content->addWidget(rbtOutsideParag);
    content->addWidget(pnlAsideOptions);
    content->addStretch();

    Button3 = Named(new QPushButton(_("Default value"), this), u"Button3"_s);
    // Push buttons of a dialog take the Enter key by default; without this line Enter could reset
    // all settings when the focus is on this button.
    Button3->setAutoDefault(false);
    // Button1 and Button2 get their widgets in this call, so naming and connecting them has to
    // come after it. The reset button then goes to the front of the same row.
    QHBoxLayout *closing = MakeOKCancelRow(this, Button1, Button2, _("OK"));
    Button1->setObjectName(u"Button1"_s);
    Button2->setObjectName(u"Button2"_s);
    closing->insertWidget(0, Button3);

    auto *left = new QVBoxLayout;
    left->addWidget(gbxAlignment);
    left->addWidget(GroupBox1);
    left->addStretch();
    auto *columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addWidget(gbxPosition, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addSpacing(8);
    layout->addLayout(closing);

    // Switching the layout toggles both buttons, so the handler runs twice. That costs nothing but
    // time, since each run derives the whole state afresh.
    for (QRadioButton *radio : {rbtInsideParag, rbtOutsideParag})
        connect(radio, &QRadioButton::toggled, this, [this] { rbtInsideParagClick(); });
    // The blend mode is connected to the same handler because the opacity and width of the band
    // depend on it.
    connect(cbxBlendMode, &QComboBox::currentIndexChanged, this, [this] { rbtInsideParagClick(); });
    connect(btnBkgParagImgHelp, &QToolButton::clicked, this, [this] { btnBkgParagImgHelpClick(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { done(mrOK); });
    connect(Button2, &QPushButton::clicked, this, [this] { done(mrCancel); });
    AfterConstruction();
    adjustSize();
}

// Loads a record into the widgets. It can be called repeatedly, as the reset does, and leaves
// exactly one anchor button and one layout button checked whatever flags the record holds.
void TQxDialogBkgImgPos::SetControls(const TQxBkgImgPosControls &c)
{
    // Qt ignores setChecked(false) on the checked button of an exclusive group, so a false flag
    // cannot clear an older choice. The old button goes off only when another one is set to true.
    rbtLeftTop->setChecked(c.rbtLeftTop);
    rbtCenterTop->setChecked(c.rbtCenterTop);
    rbtRightTop->setChecked(c.rbtRightTop);
    rbtLeft->setChecked(c.rbtLeft);
    rbtRight->setChecked(c.rbtRight);
    rbtLeftBottom->setChecked(c.rbtLeftBottom);
    rbtCenterBottom->setChecked(c.rbtCenterBottom);
    rbtRightBottom->setChecked(c.rbtRightBottom);
    // One button is always checked; the centre when none is.
    const bool any = c.rbtLeftTop || c.rbtCenterTop || c.rbtRightTop || c.rbtLeft || c.rbtRight ||
                     c.rbtLeftBottom || c.rbtCenterBottom || c.rbtRightBottom;
    // Being set last, the centre also wins over another anchor flag that is true in the same
    // record. Without the fallback, a record with no flag would keep the previous choice, or none
    // on the first fill.
    rbtCenter->setChecked(c.rbtCenter || !any);
    SelectText(cbxSize, c.cbxSize);
    SelectText(cbxRepeat, c.cbxRepeat);
    // Only the outside flag of the record decides; its inside flag is not read, so two
    // contradicting flags cannot leave both buttons off.
    rbtOutsideParag->setChecked(c.rbtOutsideParag);
    rbtInsideParag->setChecked(!c.rbtOutsideParag);
    cbxAsidePos->setCurrentIndex(c.cbxAsidePos);
    // Blanks around the width would make the exact text search fail. Controls trims the same value
    // on the way back.
    SelectText(cbxAsideWidth, c.cbxAsideWidth.trimmed());
    edtMargin->setText(c.edtMargin);
    edtPadding->setText(c.edtPadding);
    SelectText(cbxSpacingUnit, c.cbxSpacingUnit);
    cbxBkgOpacity->setCurrentIndex(c.cbxBkgOpacity);
    clrParagBkg->SetSelected(c.clrParagBkg);
    cbxBlendMode->setCurrentIndex(c.cbxBlendMode);
    chkBlendOpacity->setChecked(c.chkBlendOpacity);
    cbxBlendWidth->setCurrentIndex(c.cbxBlendWidth);
    SelectText(cbxParaDisplay, c.cbxParaDisplay);
    // The signals above fired while the controls were half filled, and a value that did not change
    // sends none. This call settles the enabled states from the complete record.
    rbtInsideParagClick();
}

// Takes a snapshot of all controls, disabled ones included, so options of the layout not chosen
// are returned too.
TQxBkgImgPosControls TQxDialogBkgImgPos::Controls() const
{
    TQxBkgImgPosControls c;
    c.rbtLeftTop = rbtLeftTop->isChecked();
    c.rbtCenterTop = rbtCenterTop->isChecked();
    c.rbtRightTop = rbtRightTop->isChecked();
    c.rbtLeft = rbtLeft->isChecked();
    c.rbtCenter = rbtCenter->isChecked();
    c.rbtRight = rbtRight->isChecked();
    c.rbtLeftBottom = rbtLeftBottom->isChecked();
    c.rbtCenterBottom = rbtCenterBottom->isChecked();
    c.rbtRightBottom = rbtRightBottom->isChecked();
    c.cbxSize = cbxSize->currentText();
    c.cbxRepeat = cbxRepeat->currentText();
    c.rbtInsideParag = rbtInsideParag->isChecked();
    c.rbtOutsideParag = rbtOutsideParag->isChecked();
    // The alignment, opacity, blend mode and blend width travel as list indexes, the other lists
    // as texts. Reordering the entries of an index list changes the meaning of records already
    // filled.
    c.cbxAsidePos = cbxAsidePos->currentIndex();
    c.cbxAsideWidth = cbxAsideWidth->currentText().trimmed();
    c.edtMargin = edtMargin->text();
    c.edtPadding = edtPadding->text();
    c.cbxSpacingUnit = cbxSpacingUnit->currentText();
    c.cbxBkgOpacity = cbxBkgOpacity->currentIndex();
    c.clrParagBkg = clrParagBkg->Selected();
    c.cbxBlendMode = cbxBlendMode->currentIndex();
    c.chkBlendOpacity = chkBlendOpacity->isChecked();
    c.cbxBlendWidth = cbxBlendWidth->currentIndex();
    c.cbxParaDisplay = cbxParaDisplay->currentText();
    return c;
}

// Computes the enabled states from a fresh snapshot rather than from the sender, so it can be
// called at any time and repeated freely.
void TQxDialogBkgImgPos::rbtInsideParagClick()
{
    const TQxBkgImgPosEnablers e = BkgImgPosEnablers(Controls());
    // The panel and every control in it, so that each one shows its own state.
    pnlAsideOptions->setEnabled(e.Aside);
    pnlParagCenter->setEnabled(e.Center);
    // These three need a state of their own, because the panel can be enabled while they are not.
    // The blend mode list itself follows only the panel, so it stays reachable to switch the band
    // on.
    for (QWidget *control :
         {static_cast<QWidget *>(chkBlendOpacity), static_cast<QWidget *>(lblBlendWidth),
          static_cast<QWidget *>(cbxBlendWidth)})
        control->setEnabled(e.BlendOptions);
}

void TQxDialogBkgImgPos::Button3Click()
{
    rbtInsideParagClick();
    // The reset works on a copy of the current values, so a field that ResetBkgImgPos leaves alone
    // keeps what the user entered. Nothing reaches the caller before OK, and Cancel still drops
    // the reset.
    TQxBkgImgPosControls c = Controls();
    ResetBkgImgPos(c);
    SetControls(c);
    rbtInsideParagClick();
}

void TQxDialogBkgImgPos::btnBkgParagImgHelpClick()
{
    const QString address = GetWebLinkURL(kLinkBkgParagImgHelp);
    // An empty std::function throws when it is called, hence the test before the call.
    if (FOpenUrl)
        FOpenUrl(address);
    else
        ShellOpenURL(address);
}

// Sets the hook that opens the dialog. Each call works on a new dialog on the stack, so nothing
// carries over from one opening to the next except through the caller's record.
void InstallBkgImgPosDialog()
{
    EditorHooks().DialogBkgImgPos = [](const TQxDialogBkgImgPosArgs &args) {
        TQxDialogBkgImgPosResult result;
        TQxDialogBkgImgPos dialog(args.AOwner);
        // The order has to match the row and column arithmetic below: index 7 asks for the hint of
        // row 2, column 1 and gives it to rbtCenterBottom.
        QRadioButton *grid[] = {
            dialog.rbtLeftTop,    dialog.rbtCenterTop,    dialog.rbtRightTop,
            dialog.rbtLeft,       dialog.rbtCenter,       dialog.rbtRight,
            dialog.rbtLeftBottom, dialog.rbtCenterBottom, dialog.rbtRightBottom};
        for (int i = 0; i < 9; ++i)
            grid[i]->setToolTip(BkgImgPosHint(i / 3, i % 3));
        dialog.SetControls(args.Controls);
        result.ModalResult = ExecModal(dialog);
        // The cast assigns only the controls part of the result and keeps ModalResult. After
        // Cancel that part stays as constructed, so a caller has to look at ModalResult before
        // using the values.
        if (result.ModalResult == mrOK)
            static_cast<TQxBkgImgPosControls &>(result) = dialog.Controls();
        return result;
    };
}
