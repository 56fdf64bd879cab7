/*
 * Provides a general input window with two pages, a multi-line text or a named value with number,
 * unit, colour and icon, and the small arrow control that steps the number. The installed handler
 * makes a dialog per call, copies the arguments into the controls, runs it, and after OK copies
 * the controls into the result. The number lives in two places, the field's text and the arrows'
 * own position, and the order of the calls decides which of them shows. The icon is kept as a
 * string in FIconUID, which the icon picker reads and replaces.
 */
#include "editor/dialogs/fqxDialogInput.h"

#include "SharedUni/sNKLog.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/sNKColorBox.h"
#include "app/uqxDataModule.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/dialogs/uqxLinkMarkup.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"
#include "model/uqxMainServices.h"
#include "model/uqxSite.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QToolButton>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

constexpr TColor kAutomaticColor = 0x10000;

// The button starts hidden; the installed handler or ShowIconButton decides later which of the two
// appears.
QToolButton *MakeIconButton(QWidget *parent, const QString &name, const QString &icon)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setIcon(ProgramIcon(icon));
    button->setText(_("Icon..."));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->hide();
    return button;
}

// A picture file chosen in the icon picker, imported into the open site's media library; its uid,
// or empty when there is no site or the file could not be taken.
QString ImportIconPicture(const QString &fileName)
{
    // Without an open site or its media library there is nowhere to put the file. The empty uid
    // makes btnIconOnClick keep the present icon.
    TQxSite *site = QxMainServices().FCurrentSite;
    if (!site || !site->FMediaLib)
        return QString();
    try {
        return site->FMediaLib->AddMedia(fileName, QString(), QString(), QString(), QString(), 0);
    } catch (const std::runtime_error &error) {
        // A failed import is logged and turned into the empty uid, so the exception does not
        // travel up through the click handler.
        LogEvent(QString::fromUtf8(error.what()));
        return QString();
    }
}

} // namespace

TQxUpDown::TQxUpDown(QWidget *parent)
    : QWidget(parent)
{
    btnUp = new QToolButton(this);
    btnUp->setObjectName(u"btnUp"_s);
    btnUp->setArrowType(Qt::UpArrow);
    // Holding the arrow down repeats its click, so the number keeps stepping until the button is
    // released.
    btnUp->setAutoRepeat(true);
    btnDown = new QToolButton(this);
    btnDown->setObjectName(u"btnDown"_s);
    btnDown->setArrowType(Qt::DownArrow);
    btnDown->setAutoRepeat(true);
    for (QToolButton *button : {btnUp, btnDown})
        button->setFixedSize(18, 12);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(btnUp);
    layout->addWidget(btnDown);
    // No limit is tested here because SetPosition clamps: at 100 in a range of 0 to 100, a further
    // step up gives 101 and is brought back to 100.
    connect(btnUp, &QToolButton::clicked, this, [this] { SetPosition(FPosition + 1); });
    connect(btnDown, &QToolButton::clicked, this, [this] { SetPosition(FPosition - 1); });
}

void TQxUpDown::SetRange(int min, int max)
{
    FMin = min;
    FMax = max;
    // Setting the same position again pulls it into the new range and refreshes the bound field:
    // position 0 with a range of 5 to 10 becomes 5. The minimum must not be above the maximum,
    // since qBound relies on that.
    SetPosition(FPosition);
}

void TQxUpDown::SetPosition(int position)
{
    // Writing the text from code does not emit textEdited, so the handler connected in
    // SetAssociate is not called back from here.
    FPosition = qBound(FMin, position, FMax);
    if (FAssociate)
        FAssociate->setText(QString::number(FPosition));
}

void TQxUpDown::SetAssociate(QLineEdit *edit)
{
    // The old field is let go first; otherwise typing in it would go on moving the position.
    // Binding writes nothing into the new field, whose text changes only with the next
    // SetPosition.
    if (FAssociate)
        disconnect(FAssociate, nullptr, this, nullptr);
    FAssociate = edit;
    if (!edit)
        return;
    // A typed number moves the arrows' position; the text stays as typed, even out of range.
    connect(edit, &QLineEdit::textEdited, this, [this](const QString &text) {
        bool ok = false;
        // With a range of 0 to 100, typing 250 leaves "250" in the field and stores 100, so the
        // next step down shows 99. An empty text or one that is no whole number leaves the
        // position as it was.
        const int value = text.toInt(&ok);
        if (ok)
            FPosition = qBound(FMin, value, FMax);
    });
}

TQxDialogInput::TQxDialogInput(QWidget *AOwner, int ATab)
    : TQxCustomDialog(AOwner)
{
    setObjectName(u"QxDialogInput"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(u"..."_s);

    lblTitle = new QLabel(u"..."_s, this);
    lblTitle->setObjectName(u"lblTitle"_s);
    pgcInput = new QStackedWidget(this);
    pgcInput->setObjectName(u"pgcInput"_s);

    tabMemo = new QWidget(pgcInput);
    tabMemo->setObjectName(u"tabMemo"_s);
    mmoInput = new QPlainTextEdit(tabMemo);
    mmoInput->setObjectName(u"mmoInput"_s);
    mmoInput->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *memo = new QVBoxLayout(tabMemo);
    memo->setContentsMargins(0, 0, 0, 0);
    memo->addWidget(mmoInput);

    tabTextPercent = new QWidget(pgcInput);
    tabTextPercent->setObjectName(u"tabTextPercent"_s);
    edtPercentName = new QLineEdit(tabTextPercent);
    edtPercentName->setObjectName(u"edtPercentName"_s);
    lblPercentVal = new QLabel(_("Percentage"), tabTextPercent);
    lblPercentVal->setObjectName(u"lblPercentVal"_s);
    edtPercentVal = new QLineEdit(u"100"_s, tabTextPercent);
    edtPercentVal->setObjectName(u"edtPercentVal"_s);
    // Limits typing to digits, so no sign or decimal point can be entered. An empty field passes,
    // and so does a number above 100, because the range belongs to the arrows and not to this
    // check.
    edtPercentVal->setValidator(
        new QRegularExpressionValidator(QRegularExpression(u"\\d*"_s), edtPercentVal));
    edtPercentVal->setFixedWidth(64);
    lblPercentVal->setBuddy(edtPercentVal);
    updPercentVal = new TQxUpDown(tabTextPercent);
    updPercentVal->setObjectName(u"updPercentVal"_s);
    updPercentVal->SetRange(0, 100);
    updPercentVal->SetAssociate(edtPercentVal);
    // Brings position and text together once the field is bound. Without this call the position
    // would still be 0 beside a field showing 100, and the first step up would write 1.
    updPercentVal->SetPosition(100);
    LblUnit = new QLabel(_("Unit"), tabTextPercent);
    LblUnit->setObjectName(u"LblUnit"_s);
    cbxUnit = new QComboBox(tabTextPercent);
    cbxUnit->setObjectName(u"cbxUnit"_s);
    cbxUnit->setEditable(true);
    cbxUnit->addItems(
        {u"%"_s, u"°C"_s, u"°K"_s, u"°F"_s, u"km"_s, u"kg"_s, u"ft"_s, u"lm"_s, u"mph"_s});
    // Adding items to an empty combo box selects the first one. Clearing the index and the text
    // makes the unit start blank instead of as "%"; being editable, the box also takes units
    // outside the list.
    cbxUnit->setCurrentIndex(-1);
    cbxUnit->setEditText(QString());
    LblUnit->setBuddy(cbxUnit);
    LblUnit->hide();
    cbxUnit->hide();
    Label1 = new QLabel(_("Color"), tabTextPercent);
    Label1->setObjectName(u"Label1"_s);
    nkcPercentClr = new TNKColorBox(tabTextPercent);
    nkcPercentClr->setObjectName(u"nkcPercentClr"_s);
    nkcPercentClr->SetShowAutomatic(true);
    nkcPercentClr->SetSelected(kAutomaticColor);
    btnIconOn = MakeIconButton(tabTextPercent, u"btnIconOn"_s, u"emoticon-outline"_s);
    btnIconOff = MakeIconButton(tabTextPercent, u"btnIconOff"_s, u"emoticon-outline-off"_s);

    auto *value = new QHBoxLayout;
    value->addWidget(lblPercentVal);
    value->addWidget(edtPercentVal);
    value->addWidget(updPercentVal);
    value->addSpacing(12);
    value->addWidget(LblUnit);
    value->addWidget(cbxUnit);
    value->addSpacing(12);
    value->addWidget(Label1);
    value->addWidget(nkcPercentClr);
    value->addSpacing(12);
    // The two icon buttons take turns at one place.
    value->addWidget(btnIconOn);
    value->addWidget(btnIconOff);
    value->addStretch();
    auto *percent = new QVBoxLayout(tabTextPercent);
    percent->setContentsMargins(0, 0, 0, 0);
    percent->addWidget(edtPercentName);
    percent->addSpacing(12);
    percent->addLayout(value);
    percent->addStretch();

    pgcInput->addWidget(tabMemo);
    pgcInput->addWidget(tabTextPercent);
    // A page number other than 1 falls back to the text page.
    pgcInput->setCurrentIndex(ATab == 1 ? 1 : 0);

    QHBoxLayout *buttons = MakeOKCancelRow(this, btnOK, btnCancel, _("OK"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->addWidget(lblTitle);
    layout->addWidget(pgcInput, 1);
    layout->addLayout(buttons);

    for (QToolButton *button : {btnIconOn, btnIconOff})
        connect(button, &QToolButton::clicked, this, [this] { btnIconOnClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOK); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    AfterConstruction();
    // The size is 571 by 256, or more where the layout needs it, for instance with longer
    // translated captions. It is fixed, so the user cannot resize the window.
    setFixedSize(QSize(571, 256).expandedTo(sizeHint()));
}

void TQxDialogInput::showEvent(QShowEvent *event)
{
    TQxCustomDialog::showEvent(event);
    // A window can get more than one show event. Only the first sets focus and selection, so a
    // later one does not disturb what the user is typing.
    if (FShown)
        return;
    FShown = true;
    // Once the window is up, the first field of the page has the focus and its text selected,
    // so that typing replaces what the caller proposed.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (pgcInput->currentWidget() == tabMemo) {
                mmoInput->setFocus(Qt::TabFocusReason);
                mmoInput->selectAll();
            } else {
                edtPercentName->setFocus(Qt::TabFocusReason);
                edtPercentName->selectAll();
            }
        },
        Qt::QueuedConnection);
}

void TQxDialogInput::ShowIconButton()
{
    // Exactly one of the two buttons is visible after this call: the first with an icon, the
    // second without.
    btnIconOn->setVisible(!FIconUID.isEmpty());
    btnIconOff->setVisible(FIconUID.isEmpty());
}

void TQxDialogInput::btnIconOnClick()
{
    TQxDialogBrowseIconArgs args;
    args.AOwner = this;
    // Every form of the value reaches the picker as what it is, so that a symbol or a picture
    // confirmed there unchanged comes back unchanged.
    args.AIcon = IconValueToSegments(FIconUID);
    args.AInsideLink = true;
    args.AHideAlignment = true;
    args.AHidePosition = true;
    const TQxDialogBrowseIconResult result = OpenDialogBrowseIcon(args);
    // Cancelling the picker leaves both the icon and the buttons as they were.
    if (!result.IsOK())
        return;
    const QString &icon = result.FSelIcon;
    // Traced for the library case below: with FIconUID "A1", the picker's "MEDIA_UID_A1" means the
    // same picture and "A1" stays. A value already stored as "MEDIA_UID_A1" also stays in that
    // form. If the picker returns "MEDIA_UID_B2", the value becomes the bare "B2".
    const QString mediaPrefix = u"MEDIA_UID_"_s;
    // The kinds are tried in a fixed order. A symbol has its own result field and goes first; the
    // font-icon and library prefixes are tested before the file system, so that such a string is
    // not looked up as a path.
    if (!result.FSelSymbol.isEmpty()) {
        FIconUID = result.FSelSymbol;
    } else if (icon.startsWith(u"fa fa-"_s) || icon.startsWith(u"icon-"_s)) {
        FIconUID = icon;
    } else if (icon.startsWith(mediaPrefix)) {
        // A picture of the library, given back as the picker got it when it stayed unchanged:
        // the value keeps its own form. Pages find a key figure's picture by its bare uid.
        if (FIconUID != icon && mediaPrefix + FIconUID != icon)
            FIconUID = icon.mid(mediaPrefix.size());
    } else if (!icon.isEmpty() && QFileInfo(icon).isFile()) {
        // FIconUID holds a uid and not a path, so a file from disk has to enter the media library
        // before it can be used.
        const QString uid = ImportIconPicture(icon);
        // A file that could not be taken leaves the icon as it was; the library said why.
        if (uid.isEmpty())
            return;
        FIconUID = uid;
    } else {
        // Reached when the picker was confirmed with an empty choice, or with a string that is
        // neither a known form nor an existing file. The value then has no icon.
        FIconUID.clear();
    }
    ShowIconButton();
}

void InstallInputDialog()
{
    EditorHooks().DialogInput = [](const TQxDialogInputArgs &args) {
        TQxDialogInput dialog(args.AOwner, args.ATab);
        // An empty caption, title or value label in the arguments means that the dialog keeps its
        // own default.
        if (!args.Caption.isEmpty())
            dialog.setWindowTitle(args.Caption);
        if (!args.lblTitle.isEmpty())
            dialog.lblTitle->setText(args.lblTitle);
        dialog.mmoInput->setPlainText(args.mmoInput);
        dialog.edtPercentName->setText(args.edtPercentName);
        if (args.HideUpDown) {
            // Detached as well as hidden: the field then holds free text, and the unused control
            // no longer writes numbers into it.
            dialog.updPercentVal->SetAssociate(nullptr);
            dialog.updPercentVal->hide();
            // The fixed width set in the constructor is also the maximum width, so the field grows
            // from 64 to 72 and takes some of the room the arrows leave.
            dialog.edtPercentVal->setFixedWidth(dialog.edtPercentVal->maximumWidth() + 8);
        } else {
            // Only a whole number moves the arrows. For other text they keep the 100 from the
            // constructor.
            bool number = false;
            const int position = args.edtPercentVal.toInt(&number);
            if (number)
                dialog.updPercentVal->SetPosition(position);
        }
        // This must come after SetPosition, which writes its clamped number into the field. For
        // "150" the position becomes 100 and the field briefly reads "100"; this line then puts
        // back the caller's "150".
        dialog.edtPercentVal->setText(args.edtPercentVal);
        if (!args.lblPercentVal.isEmpty())
            dialog.lblPercentVal->setText(args.lblPercentVal);
        dialog.LblUnit->setVisible(args.ShowUnit);
        dialog.cbxUnit->setVisible(args.ShowUnit);
        dialog.cbxUnit->setEditText(args.cbxUnit);
        dialog.nkcPercentClr->SetSelected(args.nkcPercentClr);
        // The caller decides whether an icon can be chosen at all: with both flags off, neither
        // button shows. If both are on, btnIconOn wins. ShowIconButton takes over after the first
        // choice made in the picker.
        dialog.btnIconOn->setVisible(args.btnIconOn);
        dialog.btnIconOff->setVisible(args.btnIconOff && !args.btnIconOn);
        dialog.FIconUID = args.FIconUID;

        TQxDialogInputResult result;
        result.ModalResult = ExecModal(dialog);
        // After Cancel just ModalResult is filled in, and the other fields keep their defaults.
        if (!result.IsOK())
            return result;
        result.mmoInput = dialog.mmoInput->toPlainText();
        result.edtPercentName = dialog.edtPercentName->text();
        result.edtPercentVal = dialog.edtPercentVal->text();
        result.cbxUnit = dialog.cbxUnit->currentText();
        result.nkcPercentClr = dialog.nkcPercentClr->Selected();
        result.nkcPercentClrHTML = dialog.nkcPercentClr->SelectedHTML();
        result.FIconUID = dialog.FIconUID;
        return result;
    };
}
