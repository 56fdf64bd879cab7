// The panels of the objects made of a list of entries (note, percentage bars, key figures,
// ratings, timeline, price plans, cards, list of links): their option controls, how they show a
// paragraph, the order of the milestones, and the option handlers of the link list, the price
// plans, the note and the percentage bars.
#include "editor/paragraph/fqxFrameBrick.h"
#include "editor/paragraph/uqxDrawnItemDelegate.h"

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKGR32Bitmap.h"
#include "SharedUni/sNKGR32Drawing.h"
#include "SharedUni/sNKGR32Files.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsCSS.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "app/fqxDialogSME.h"
#include "app/sNKColorBox.h"
#include "editor/uqxEditorHooks.h"
#include "generator/paragraphs/uqxParaPlanPrice.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "theme/uqxTheme.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Stands for "no colour chosen" in the colour boxes of these panels. ShowColor selects it, and the
// change handlers compare the box's selection with it to decide whether the stored colour is
// written or deleted.
constexpr TColor kNoColor = 65536;

// Converts only: a caption marked with N_ comes out as written, with no lookup of its translation
// here.
QString E(const char *text)
{
    return QString::fromUtf8(text);
}

// Both ends belong to the list when the step reaches them: Steps(80, 300, 10, "px") gives 23
// entries, from "80px" to "300px". The step must be positive, or the loop does not end. The
// entries are stored and looked up as text, so the suffix is part of the value.
QStringList Steps(int from, int to, int step, const QString &suffix)
{
    QStringList list;
    for (int n = from; n <= to; n += step)
        list << QString::number(n) + suffix;
    return list;
}

// The lines of the lists carry the address of their XML element as a number under Qt::UserRole.
// The line does not own the element and is not told when it goes, so a list has to be reloaded
// after one of its elements is removed. A missing line, or a line without an address, gives null.
TXMLTag *ElementOf(const QTreeWidgetItem *line)
{
    return line ? reinterpret_cast<TXMLTag *>(line->data(0, Qt::UserRole).value<quintptr>())
                : nullptr;
}

// A null element gives the default, so a paragraph that has no element for its object yet shows
// the panel's default values.
QString Read(const TXMLTag *element, const QString &path, const QString &def)
{
    return element ? element->ReadString(path, def) : def;
}

bool ReadFlag(const TXMLTag *element, const QString &path, bool def)
{
    return element ? element->ReadBool(path, def) : def;
}

// The default travels through Read as text and is parsed like a stored value. Text that is not a
// whole number, such as "3px", gives the default instead of 0.
int ReadNumber(const TXMLTag *element, const QString &path, int def)
{
    bool ok = false;
    const int value = Read(element, path, QString::number(def)).trimmed().toInt(&ok);
    return ok ? value : def;
}

// A text that is not in the list gives -1 and leaves the combo without a selection. The index
// handlers ignore -1, so a stored value the list does not know is not overwritten just by being
// shown.
void SelectEntry(QComboBox *combo, const QString &text)
{
    combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly));
}

// A stored colour in its box; nothing stored (or nothing readable) shows no colour.
void ShowColor(TNKColorBox *box, const QString &text)
{
    TColor color = text.trimmed().isEmpty() ? kNoColor : HTMLToColor(text.trimmed());
    if (color == clNone)
        color = kNoColor;
    box->SetSelected(color);
}

// A colour that may be a CSS colour function: shown with its transparency.
void ShowCssColor(TNKColorBox *box, const QString &text)
{
    const QString trimmed = text.trimmed();
    TAlphaColor color = 0;
    // Only text that begins with rgb or hsl goes to the CSS parser. Plain values such as
    // "#ffffff", and functions the parser rejects, go on to ShowColor with the blanks already cut
    // off.
    if ((trimmed.startsWith(u"rgb"_s, Qt::CaseInsensitive) ||
         trimmed.startsWith(u"hsl"_s, Qt::CaseInsensitive)) &&
        ParseCSSColor(trimmed, color))
        box->SetSelectedA(color);
    else
        ShowColor(box, trimmed);
}

// A row of a panel: a caption, then the controls.
void AddRow(QVBoxLayout *body, QWidget *parent, const char *caption,
            std::initializer_list<QWidget *> controls)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(4);
    if (caption) {
        auto *label = new QLabel(E(caption), parent);
        label->setFixedWidth(96);
        label->setWordWrap(true);
        row->addWidget(label);
    }
    for (QWidget *control : controls)
        row->addWidget(control, 1);
    // Without a caption the stretch takes a share of the width too, so check boxes and buttons do
    // not spread over the whole row.
    if (!caption)
        row->addStretch(1);
    // The row was made without a parent; adding it here hands it over to the body's layout.
    body->addLayout(row);
}

template <class T>
T *Make(QWidget *parent, const QString &name)
{
    // The parent owns the control and deletes it, so the pointers the frame keeps are not to be
    // deleted by hand.
    auto *control = new T(parent);
    control->setObjectName(name);
    return control;
}

QComboBox *Combo(QWidget *parent, const QString &name, const QStringList &items,
                 bool editable = false)
{
    auto *combo = Make<QComboBox>(parent, name);
    combo->setEditable(editable);
    combo->addItems(items);
    return combo;
}

// A list of name=value entries that shows the names.
QComboBox *NamedCombo(QWidget *parent, const QString &name, const QStringList &items)
{
    // The whole name=value text stays in the entry, for example "2s=2000"; only the drawing leaves
    // out the value. Code that needs the stored value must therefore take it from the entry's
    // text, not from what the user sees.
    auto *combo = Make<TQxDrawnComboBox>(parent, name);
    combo->addItems(items);
    combo->SetDrawItem(
        [combo](QPainter *painter, int index, const QRect &rect, bool selected) {
            DrawEntryName(combo, painter, index, rect, selected);
        },
        20);
    return combo;
}

QCheckBox *Check(QWidget *parent, const QString &name, const char *caption)
{
    auto *check = Make<QCheckBox>(parent, name);
    check->setText(E(caption));
    return check;
}

QToolButton *Button(QWidget *parent, const QString &name, const char *hint)
{
    auto *button = Make<QToolButton>(parent, name);
    button->setAutoRaise(true);
    button->setToolTip(E(hint));
    button->setText(E(hint));
    return button;
}

QVBoxLayout *BodyOfPanel(QFrame *panel)
{
    // The panel must already hold a child frame named like itself plus "Body", with a vertical
    // layout in it. Neither is checked here, so the panels have to exist before
    // BuildListPanelControls runs.
    auto *body = panel->findChild<QFrame *>(panel->objectName() + u"Body"_s);
    return static_cast<QVBoxLayout *>(body->layout());
}

// The question before a link goes; an empty name leaves out its quotes and the blank after
// them, so that the user is not asked about "".
QString RemoveQuestion(const QString &name)
{
    // The translated question is the template, so its quotes may be those of another language.
    const QString text = _("Remove the field \"%s\" ?");
    if (!name.isEmpty())
        return FormatText(text, name);
    // Takes out the placeholder with one quote on either side and one blank after it: Remove the
    // field "%s" ? becomes Remove the field ? with a single blank before the question mark. The
    // pattern is built once and kept for later calls.
    static const QRegularExpression quoted(uR"(["'“”«»]?%s["'“”«»]?\s?)"_s);
    return QString(text).remove(quoted);
}

} // namespace

// Controls

void TQxFrameBrick::BuildListPanelControls()
{
    // Percentage bars.
    QFrame *p = cpParaPercentBar;
    // Each panel is built the same way: first its controls, then AddRow calls whose order is the
    // order on screen. The signals are connected at the very end, so that filling the lists, which
    // already selects their first entry, does not run a handler.
    QVBoxLayout *body = BodyOfPanel(p);
    // The position of an entry decides the stored size: None, Small, Normal and Large match the
    // four texts in cbxPercentFontSizeChange and the choice made in LoadListPanelOptions. A change
    // of this order has to be made in all three places.
    cbxPercentFontSize = Combo(p, u"cbxPercentFontSize"_s,
                               {E(N_("None")), E(N_("Small")), E(N_("Normal")), E(N_("Large"))});
    // Editable, so a width outside the list can be typed. That is why loading sets the edit text
    // instead of looking for an entry, and why the text signal is connected rather than the index
    // signal.
    cbxPercentWidth =
        Combo(p, u"cbxPercentWidth"_s,
              {u"320px"_s, u"340px"_s, u"360px"_s, u"400px"_s, u"420px"_s, u"460px"_s, u"512px"_s,
               u"540px"_s, u"580px"_s, u"620px"_s, u"640px"_s, u"700px"_s, u"780px"_s, u"840px"_s,
               u"940px"_s, u"100%"_s, u"75%"_s, u"50%"_s, u"25%"_s},
              true);
    cbxPercentAlign =
        Combo(p, u"cbxPercentAlign"_s, {E(N_("Left")), E(N_("Center")), E(N_("Right"))});
    chkPercentRounded = Check(p, u"chkPercentRounded"_s, N_("Rounded"));
    chkPercentDarkText = Check(p, u"chkPercentDarkText"_s, N_("Text in black"));
    nkcPercentColor = Make<TNKColorBox>(p, u"nkcPercentColor"_s);
    AddRow(body, p, N_("Text size"), {cbxPercentFontSize});
    AddRow(body, p, N_("Width"), {cbxPercentWidth, cbxPercentAlign});
    AddRow(body, p, N_("Color"), {nkcPercentColor});
    AddRow(body, p, nullptr, {chkPercentRounded, chkPercentDarkText});

    // Key figures.
    p = cpParaKeyFigure;
    body = BodyOfPanel(p);
    cbxKeyFigureFontSize = Combo(p, u"cbxKeyFigureFontSize"_s, Steps(50, 140, 10, u"%"_s));
    // The position counts: loading selects entry 1 for "icon" and entry 0 for anything else.
    cbxKeyfigureDesign = Combo(p, u"cbxKeyfigureDesign"_s, {E(N_("Horseshoe")), E(N_("Icon"))});
    cbxKeyFigureWidth = Combo(p, u"cbxKeyFigureWidth"_s, Steps(80, 320, 10, u"px"_s));
    nkcKeyFigureColor = Make<TNKColorBox>(p, u"nkcKeyFigureColor"_s);
    cbkKeyFigureDuration = NamedCombo(
        p, u"cbkKeyFigureDuration"_s,
        {u"0=0"_s, u"1s=1000"_s, u"2s=2000"_s, u"3s=3000"_s, u"4s=4000"_s, u"5s=5000"_s});
    chkKeyFigureUppercase = Check(p, u"chkKeyFigureUppercase"_s, N_("Uppercase"));
    AddRow(body, p, N_("Design"), {cbxKeyfigureDesign});
    AddRow(body, p, N_("Text size"), {cbxKeyFigureFontSize, cbxKeyFigureWidth});
    AddRow(body, p, N_("Color"), {nkcKeyFigureColor});
    AddRow(body, p, N_("Counter"), {cbkKeyFigureDuration});
    AddRow(body, p, nullptr, {chkKeyFigureUppercase});

    // The note.
    p = cpParaPostIt;
    body = BodyOfPanel(p);
    edtPostItTitle = Make<QLineEdit>(p, u"edtPostItTitle"_s);
    mmoPostItMsg = Make<QPlainTextEdit>(p, u"mmoPostItMsg"_s);
    mmoPostItMsg->setFixedHeight(70);
    edtPostItAuthor = Make<QLineEdit>(p, u"edtPostItAuthor"_s);
    cbxPostItFontSize = Combo(p, u"cbxPostItFontSize"_s, Steps(80, 170, 10, u"%"_s));
    // The plus sign is part of the entry and is stored with it, because cbxPostItRotateChange
    // writes the text as shown and loading looks for exactly that text.
    cbxPostItRotate =
        Combo(p, u"cbxPostItRotate"_s,
              {u"-4"_s, u"-3"_s, u"-2"_s, u"-1"_s, u"0"_s, u"+1"_s, u"+2"_s, u"+3"_s, u"+4"_s});
    // Three ranges joined into 38 entries: 80 to 300 by 10, 320 to 500 by 20, then five larger
    // widths.
    cbxPostItWidth =
        Combo(p, u"cbxPostItWidth"_s,
              Steps(80, 300, 10, u"px"_s) + Steps(320, 500, 20, u"px"_s) +
                  QStringList{u"640px"_s, u"720px"_s, u"800px"_s, u"940px"_s, u"1024px"_s});
    chkPostItDarkText = Check(p, u"chkPostItDarkText"_s, N_("Text in black"));
    nkcPostItColor = Make<TNKColorBox>(p, u"nkcPostItColor"_s);
    chkPostItPin = Check(p, u"chkPostItPin"_s, N_("Pin"));
    AddRow(body, p, N_("Title"), {edtPostItTitle});
    AddRow(body, p, N_("Text"), {mmoPostItMsg});
    AddRow(body, p, N_("Author"), {edtPostItAuthor});
    AddRow(body, p, N_("Text size"), {cbxPostItFontSize, cbxPostItRotate});
    AddRow(body, p, N_("Width"), {cbxPostItWidth});
    AddRow(body, p, N_("Color"), {nkcPostItColor});
    AddRow(body, p, nullptr, {chkPostItPin, chkPostItDarkText});

    // Price plans.
    p = cpParaPlanPrice;
    body = BodyOfPanel(p);
    cbxPlanPriceFontSize = Combo(p, u"cbxPlanPriceFontSize"_s, Steps(70, 140, 10, u"%"_s));
    cbxPlanPriceWidth =
        Combo(p, u"cbxPlanPriceWidth"_s,
              Steps(160, 300, 10, u"px"_s) + QStringList{u"320px"_s, u"340px"_s, u"360px"_s});
    cbxPlanPriceAlign =
        Combo(p, u"cbxPlanPriceAlign"_s, {E(N_("Left")), E(N_("Center")), E(N_("Right"))});
    chkPlanPriceDarkText = Check(p, u"chkPlanPriceDarkText"_s, N_("Text in black"));
    nkcPlanPriceColor = Make<TNKColorBox>(p, u"nkcPlanPriceColor"_s);
    AddRow(body, p, N_("Text size"), {cbxPlanPriceFontSize});
    AddRow(body, p, N_("Width"), {cbxPlanPriceWidth, cbxPlanPriceAlign});
    AddRow(body, p, N_("Color"), {nkcPlanPriceColor});
    AddRow(body, p, nullptr, {chkPlanPriceDarkText});

    // Cards: the background of each card (the other card options are made with their panel).
    p = cpParaVCard;
    body = BodyOfPanel(p);
    nkcVCardBkgColor = Make<TNKColorBox>(p, u"nkcVCardBkgColor"_s);
    // The card background may be a CSS colour function with transparency, which ShowCssColor
    // passes on to this box.
    nkcVCardBkgColor->SetShowAlpha(true);
    AddRow(body, p, N_("Background"), {nkcVCardBkgColor});

    // Timeline.
    p = cpParaTimeline;
    body = BodyOfPanel(p);
    // Entry 0 is the manual order, 1 ascending and 2 descending. Loading and cbxTimelineSortChange
    // rely on these numbers, and the move buttons are enabled for entry 0 only.
    cbxTimelineSort = Combo(p, u"cbxTimelineSort"_s,
                            {E(N_("Manually")), E(N_("Ascending")), E(N_("Descending"))});
    btnTimelineMoveUp = Button(p, u"btnTimelineMoveUp"_s, N_("Move up"));
    btnTimelineMoveDown = Button(p, u"btnTimelineMoveDown"_s, N_("Move down"));
    chkTimelineCenter = Check(p, u"chkTimelineCenter"_s, N_("Centered"));
    chkTimelineDateFirst = Check(p, u"chkTimelineDateFirst"_s, N_("Date first"));
    AddRow(body, p, N_("Sort"), {cbxTimelineSort});
    AddRow(body, p, nullptr, {btnTimelineMoveUp, btnTimelineMoveDown});
    AddRow(body, p, nullptr, {chkTimelineCenter, chkTimelineDateFirst});

    // Ratings: the centred slider and the two colours (the other rating options are made with
    // their panel).
    p = cpParaRatings;
    body = BodyOfPanel(p);
    chkRatingCentered = Check(p, u"chkRatingCentered"_s, N_("Centered"));
    nkcRatingsColor1 = Make<TNKColorBox>(p, u"nkcRatingsColor1"_s);
    nkcRatingsColor2 = Make<TNKColorBox>(p, u"nkcRatingsColor2"_s);
    AddRow(body, p, nullptr, {chkRatingCentered});
    AddRow(body, p, N_("Color"), {nkcRatingsColor1, nkcRatingsColor2});

    // List of links.
    p = cpParaMultiLinks;
    body = BodyOfPanel(p);
    sbtParaLinkListAdd = Button(p, u"sbtParaLinkListAdd"_s, N_("Add"));
    sbtParaLinkListEdit = Button(p, u"sbtParaLinkListEdit"_s, N_("Edit"));
    sbtParaLinkListDelete = Button(p, u"sbtParaLinkListDelete"_s, N_("Delete"));
    sbtParaLinkListMoveUp = Button(p, u"sbtParaLinkListMoveUp"_s, N_("Move up"));
    sbtParaLinkListMoveDown = Button(p, u"sbtParaLinkListMoveDown"_s, N_("Move down"));
    AddRow(body, p, nullptr, {sbtParaLinkListAdd, sbtParaLinkListEdit, sbtParaLinkListDelete});
    AddRow(body, p, nullptr, {sbtParaLinkListMoveUp, sbtParaLinkListMoveDown});
    // Kept in a local of its own type until its drawing is set. It is made with the panel as
    // parent, and the row added further down moves it into the group box.
    auto *buttonType = Make<TQxDrawnComboBox>(p, u"cbxParaLinkListButtonType"_s);
    // The part after the equals sign is the list of CSS classes that goes into the document. The
    // order matters as well: the drawing picks its picture by the entry's position and writes
    // "Disabled" over the last one.
    buttonType->addItems(
        {E(N_("Standard Button")) + u"=btn"_s, E(N_("Primary Button")) + u"=btn btn-primary"_s,
         E(N_("Info Button")) + u"=btn btn-info"_s, E(N_("Success Button")) + u"=btn btn-success"_s,
         E(N_("Warning Button")) + u"=btn btn-warning"_s,
         E(N_("Danger Button")) + u"=btn btn-danger"_s,
         E(N_("Inverse Button")) + u"=btn btn-inverse"_s,
         E(N_("Disabled Button")) + u"=btn disabled"_s});
    buttonType->SetDrawItem(
        [this](QPainter *painter, int index, const QRect &rect, bool selected) {
            cbxParaLinkListButtonTypeDrawItem(painter, index, rect, selected);
        },
        32);
    cbxParaLinkListButtonType = buttonType;
    // The button's text and look apply to the drop-down design only: they form its group.
    gbxParaLinkListButton = Make<QGroupBox>(p, u"gbxParaLinkListButton"_s);
    gbxParaLinkListButton->setTitle(E(N_("Button")));
    auto *buttonBody = new QVBoxLayout(gbxParaLinkListButton);
    buttonBody->setContentsMargins(4, 4, 4, 4);
    edtParaLinkListButtonText =
        Make<QLineEdit>(gbxParaLinkListButton, u"edtParaLinkListButtonText"_s);
    AddRow(buttonBody, gbxParaLinkListButton, N_("Text"), {edtParaLinkListButtonText});
    AddRow(buttonBody, gbxParaLinkListButton, N_("Style"), {cbxParaLinkListButtonType});
    body->addWidget(gbxParaLinkListButton);

    // The lists drawn by the frame.
    if (auto *pins = dynamic_cast<TQxDrawnComboBox *>(cbxPostItPinColor))
        pins->SetDrawItem(
            [this](QPainter *painter, int index, const QRect &rect, bool selected) {
                cbxPostItPinColorDrawItem(painter, index, rect, selected);
            },
            18);
    // These two combos are made elsewhere. The cast gives null for a combo of another type, which
    // then keeps its normal drawing.
    if (auto *templates = dynamic_cast<TQxDrawnComboBox *>(cbxPlanPriceTemplate))
        templates->SetDrawItem(
            [this](QPainter *painter, int index, const QRect &rect, bool selected) {
                cbxPlanPriceTemplateDrawItem(painter, index, rect, selected);
            },
            18);

    // Handlers.
    const auto onIndex = [this](QComboBox *combo, void (TQxFrameBrick::*handler)()) {
        // The signal's index is dropped, as the handlers read the combo themselves. QComboBox
        // sends this signal for changes made by code too, which is why LoadListPanelOptions sets
        // FUpdating while it fills the panels. With the frame as context, the connections end when
        // the frame is destroyed.
        connect(combo, &QComboBox::currentIndexChanged, this,
                [this, handler] { (this->*handler)(); });
    };
    onIndex(cbxTimelineSort, &TQxFrameBrick::cbxTimelineSortChange);
    onIndex(cbxParaLinkListButtonType, &TQxFrameBrick::cbxParaLinkListButtonTypeChange);
    onIndex(cbxPlanPriceAlign, &TQxFrameBrick::cbxPlanPriceAlignChange);
    onIndex(cbxPlanPriceFontSize, &TQxFrameBrick::cbxPlanPriceFontSizeChange);
    onIndex(cbxPlanPriceWidth, &TQxFrameBrick::cbxPlanPriceWidthChange);
    onIndex(cbxPlanPriceTemplate, &TQxFrameBrick::cbxPlanPriceTemplateChange);
    onIndex(cbxPostItFontSize, &TQxFrameBrick::cbxPostItFontSizeChange);
    onIndex(cbxPostItPinColor, &TQxFrameBrick::cbxPostItPinColorChange);
    onIndex(cbxPostItRotate, &TQxFrameBrick::cbxPostItRotateChange);
    onIndex(cbxPostItWidth, &TQxFrameBrick::cbxPostItWidthChange);
    onIndex(cbxPercentAlign, &TQxFrameBrick::cbxPercentAlignChange);
    onIndex(cbxPercentFontSize, &TQxFrameBrick::cbxPercentFontSizeChange);
    // Sent for each change of the text, so a width is written while it is being typed and not only
    // when an entry is picked.
    connect(cbxPercentWidth, &QComboBox::currentTextChanged, this,
            [this] { cbxPercentWidthSelect(); });
    connect(mmoPostItMsg, &QPlainTextEdit::textChanged, this, [this] { mmoPostItMsgChange(); });
    // clicked comes from the user only; setChecked does not send it. Loading and
    // cbxPlanPriceTemplateChange can thus set this box without running its handler.
    connect(chkPlanPriceDarkText, &QCheckBox::clicked, this,
            [this] { chkPlanPriceDarkTextClick(); });
    connect(nkcPlanPriceColor, &TNKColorBox::OnChange, this, [this] { nkcPlanPriceColorChange(); });
    connect(sbtParaLinkListAdd, &QToolButton::clicked, this, [this] { sbtParaLinkListAddClick(); });
    connect(sbtParaLinkListEdit, &QToolButton::clicked, this,
            [this] { sbtParaLinkListEditClick(); });
    connect(lvwLinkListVals, &QTreeWidget::itemDoubleClicked, this,
            [this] { lvsLinklistDblClick(); });
    connect(sbtParaLinkListDelete, &QToolButton::clicked, this,
            [this] { sbtParaLinkListDeleteClick(); });
    connect(sbtParaLinkListMoveUp, &QToolButton::clicked, this,
            [this] { sbtParaLinkListMoveUpClick(); });
    connect(sbtParaLinkListMoveDown, &QToolButton::clicked, this,
            [this] { sbtParaLinkListMoveDownClick(); });
}

// Loading

void TQxFrameBrick::LoadListPanelOptions()
{
    if (!FBrickVal || !FTopic)
        return;
    // Marks all changes below as loading. The former value comes back on every way out, so a load
    // inside another update does not clear the flag too early.
    const QScopedValueRollback<bool> updating(FUpdating, true);

    // isHidden looks at the panel's own state. isVisible would also be false while a window around
    // the panel is not shown, and the options would then stay unloaded.
    if (!cpParaPostIt->isHidden()) {
        const TXMLTag *note = ObjectElement(u"postit"_s);
        edtPostItTitle->setText(ReadLoc(note, u"title"_s, QString()));
        mmoPostItMsg->setPlainText(ReadLoc(note, u"text"_s, QString()));
        edtPostItAuthor->setText(ReadLoc(note, u"author"_s, QString()));
        using namespace QxElementRows;
        // The note's options go through the rows of QxElementRows, so no path or default is
        // spelled out here, unlike in the panels below, which pass theirs to Read.
        SelectEntry(cbxPostItFontSize, QxSettings::Get(note, kRowPostIt_FontSize));
        SelectEntry(cbxPostItRotate, QxSettings::Get(note, kRowPostIt_Rotate));
        SelectEntry(cbxPostItWidth, QxSettings::Get(note, kRowPostIt_Width));
        chkPostItDarkText->setChecked(QxSettings::Get(note, kRowPostIt_DarkText));
        ShowColor(nkcPostItColor, QxSettings::Get(note, kRowPostIt_BkgColor));
        chkPostItPin->setChecked(QxSettings::Get(note, kRowPostIt_Pin));
        SelectEntry(cbxPostItPinColor, QxSettings::Get(note, kRowPostIt_PinColor));
    }

    if (!cpParaPercentBar->isHidden()) {
        const TXMLTag *bars = ObjectElement(u"percentbars"_s);
        const QString size = Read(bars, u"fontsize"_s, u"80%"_s);
        // The reverse of the table in cbxPercentFontSizeChange: empty text is None, "80%" Small,
        // "120%" Large, and everything else Normal. A stored "95%" is therefore shown as Normal
        // but stays as it is until the user picks an entry.
        cbxPercentFontSize->setCurrentIndex(size.isEmpty()      ? 0
                                            : size == u"80%"_s  ? 1
                                            : size == u"120%"_s ? 3
                                                                : 2);
        cbxPercentWidth->setEditText(Read(bars, u"width"_s, u"460px"_s));
        const QString align = Read(bars, u"align"_s, u"left"_s);
        // Any text other than "right" and "center" shows as left. Left is also the default, which
        // is why cbxPercentAlignChange deletes the value for it.
        cbxPercentAlign->setCurrentIndex(align == u"right"_s ? 2 : align == u"center"_s ? 1 : 0);
        chkPercentRounded->setChecked(ReadFlag(bars, u"rounded"_s, true));
        chkPercentDarkText->setChecked(ReadFlag(bars, u"darktext"_s, false));
        ShowColor(nkcPercentColor, Read(bars, u"color"_s, u"#336699"_s));
    }

    if (!cpParaKeyFigure->isHidden()) {
        const TXMLTag *figures = ObjectElement(u"keyfigurebars"_s);
        SelectEntry(cbxKeyFigureFontSize, Read(figures, u"fontsize"_s, u"80%"_s));
        cbxKeyfigureDesign->setCurrentIndex(
            Read(figures, u"design"_s, u"horseshoe"_s) == u"icon"_s ? 1 : 0);
        SelectEntry(cbxKeyFigureWidth, Read(figures, u"width"_s, u"130px"_s));
        ShowColor(nkcKeyFigureColor, Read(figures, u"color"_s, u"#99ccff"_s));
        // The entries are name=value texts, so the stored number is matched against the part after
        // the equals sign, "2000" against "2s=2000".
        SelectComboByValue(cbkKeyFigureDuration, Read(figures, u"duration"_s, u"0"_s));
        ShowCssColor(nklKeyFigureBkColor, Read(figures, u"bkgcolor"_s, QString()));
        chkKeyFigureUppercase->setChecked(ReadFlag(figures, u"uppercase"_s, true));
    }

    if (!cpParaRatings->isHidden()) {
        const TXMLTag *ratings = ObjectElement(u"ratings"_s);
        cbxRatingDisplay->setCurrentIndex(Read(ratings, u"display"_s, u"list"_s) == u"list"_s ? 0
                                                                                              : 1);
        // The list skips 13: the stored value is always the entry number + 2.
        cbxRatingSliderSpeed->setCurrentIndex(
            std::max(0, ReadNumber(ratings, u"slider.speed"_s, 3) - 2));
        chkRatingSliderIndicators->setChecked(ReadFlag(ratings, u"slider.indicators"_s, true));
        chkRatingCentered->setChecked(ReadFlag(ratings, u"slider.centered"_s, false));
        // Called directly so that it runs even when the display entry did not change, in which
        // case the combo sends no signal. FUpdating is set during this call.
        cbxRatingDisplayChange();
        SelectEntry(cbxRatingsFontSize, Read(ratings, u"fontsize"_s, u"100%"_s));
        SelectEntry(cbxRatingsImgFrame, Read(ratings, u"img.frame"_s, QString()));
        cbxRatingsWidth->setEditText(Read(ratings, u"width"_s, u"100%"_s));
        SelectComboByValue(cbxRatingsSize, Read(ratings, u"size"_s, u"fa-lg"_s));
        SelectComboByValue(cbxRatingsMax, Read(ratings, u"maxrate"_s, u"5"_s));
        // Quote and style are stored as the position of their entry, so the entries of these two
        // lists cannot be reordered without changing the meaning of existing documents.
        cbxRatingsQuote->setCurrentIndex(ReadNumber(ratings, u"quote"_s, 1));
        cbxRatingsStyle->setCurrentIndex(ReadNumber(ratings, u"style"_s, 0));
        const QString align = Read(ratings, u"align"_s, u"left"_s);
        // A missing value counts as left, but a stored text that is neither "left" nor "right"
        // shows as centred.
        cbxRatingsAlign->setCurrentIndex(align == u"left"_s ? 0 : align == u"right"_s ? 2 : 1);
        ShowColor(nkcRatingsColor1, Read(ratings, u"color1"_s, u"#ff9800"_s));
        ShowColor(nkcRatingsColor2, Read(ratings, u"color2"_s, QString()));
    }

    if (!cpParaTimeline->isHidden()) {
        const TXMLTag *timeline = ObjectElement(u"timeline"_s);
        const QString sort = Read(timeline, u"sortdate"_s, u"manually"_s);
        // A text that is neither "ascending" nor "descending" counts as the manual order, and the
        // list is then left in the document's order.
        const int entry = sort == u"ascending"_s ? 1 : sort == u"descending"_s ? 2 : 0;
        cbxTimelineSort->setCurrentIndex(entry);
        btnTimelineMoveUp->setEnabled(entry == 0);
        btnTimelineMoveDown->setEnabled(entry == 0);
        if (entry != 0) {
            // A list sorted by date shows the dates' order, whatever order the document has.
            TXMLTag *current = ElementOf(lvwTimelineVals->currentItem());
            // The lines belong to nobody between being taken out and being added again, so every
            // line taken has to go back into the list. The current element is remembered
            // beforehand, because the list loses its selection when it is emptied.
            QList<QTreeWidgetItem *> lines;
            while (lvwTimelineVals->topLevelItemCount() > 0)
                lines << lvwTimelineVals->takeTopLevelItem(0);
            // Stable, so milestones with the same date keep the order they had. The comparison
            // reads the direction from the document itself, not from the combo.
            std::stable_sort(lines.begin(), lines.end(),
                             [this](QTreeWidgetItem *a, QTreeWidgetItem *b) {
                                 return lvwTimelineValsCompare(a, b) < 0;
                             });
            lvwTimelineVals->addTopLevelItems(lines);
            // The selection is found again by the element and not by the row, since the sort may
            // have moved its line.
            for (QTreeWidgetItem *line : std::as_const(lines))
                if (ElementOf(line) == current)
                    lvwTimelineVals->setCurrentItem(line);
        }
        chkTimelineCenter->setChecked(ReadFlag(timeline, u"centered"_s, true));
        chkTimelineDateFirst->setChecked(ReadFlag(timeline, u"datefirst"_s, false));
        const std::pair<QComboBox *, QString> sheets[] = {{cbxTimeLineLines, u"line"_s},
                                                          {cbxTimeLinePanels, u"panel"_s},
                                                          {cbxTimeLineInverted, u"inverted"_s}};
        for (const auto &[combo, key] : sheets) {
            const QString file = Read(timeline, key, QString());
            // An empty, unlisted or first-entry name all end at entry 0, so these combos are not
            // left without a selection.
            const int found = file.isEmpty() ? -1 : combo->findText(file, Qt::MatchExactly);
            combo->setCurrentIndex(found > 0 ? found : 0);
        }
    }

    if (!cpParaPlanPrice->isHidden()) {
        const TXMLTag *plans = ObjectElement(u"planprice"_s);
        SelectEntry(cbxPlanPriceFontSize, Read(plans, u"fontsize"_s, u"100%"_s));
        SelectEntry(cbxPlanPriceWidth, Read(plans, u"width"_s, u"220px"_s));
        const QString align = Read(plans, u"align"_s, u"center"_s);
        cbxPlanPriceAlign->setCurrentIndex(align == u"left"_s ? 0 : align == u"right"_s ? 2 : 1);
        QString variant;
        // Gives the sheet's file name for the list and puts into variant the text that the next
        // lines split into darkness and colour.
        const QString file = FindPlanPriceTemplate(Read(plans, u"template"_s, u"Basic"_s), variant);
        SelectEntry(cbxPlanPriceTemplate, file);
        // A bracket in the variant marks the sheet for light text. The colour is what stands
        // before the bracket or, in a dark text sheet, before the dot: "336699.css" gives dark
        // text and "336699". Without that mark the whole variant is taken as the colour.
        const bool dark = !variant.contains(u'(');
        chkPlanPriceDarkText->setChecked(dark);
        const qsizetype end = variant.indexOf(dark ? u'.' : u'(');
        ShowColor(nkcPlanPriceColor, end < 0 ? variant : variant.left(end));
    }

    if (!cpParaVCard->isHidden()) {
        const TXMLTag *cards = ObjectElement(u"vcard"_s);
        SelectEntry(cbxVCardFontSize, Read(cards, u"fontsize"_s, u"140%"_s));
        SelectEntry(cbxVCardWidth, Read(cards, u"width"_s, u"220px"_s));
        const QString align = Read(cards, u"align"_s, u"center"_s);
        cbxVCardAlign->setCurrentIndex(align == u"left"_s ? 0 : align == u"right"_s ? 2 : 1);
        SelectComboByValue(cbxVCardStyle, Read(cards, u"style"_s, u"square"_s));
        chkVCardDarkText->setChecked(ReadFlag(cards, u"darktext"_s, true));
        chkVCardShadow->setChecked(ReadFlag(cards, u"useshadow"_s, true));
        chkVCardHoverTxt->setChecked(ReadFlag(cards, u"hovertxt"_s, false));
        SelectComboByValue(cbxVCardHoverTxtFx, Read(cards, u"hoverfx"_s, QString()));
        // The effect can be chosen only while the hover text is on, but the stored one is still
        // shown when it is off.
        cbxVCardHoverTxtFx->setEnabled(chkVCardHoverTxt->isChecked());
        lblVCardHoverTxtFx->setEnabled(chkVCardHoverTxt->isChecked());
        ShowCssColor(nkcVCardBkgColor, Read(cards, u"bkgcolor"_s, u"#ffffff"_s));
        chkVCardScrollUsed->setChecked(ReadFlag(cards, u"marquee.used"_s, false));
        // A marquee cannot run over the paragraph's own background.
        chkVCardScrollUsed->setEnabled(FTopic->BrickVal_GetCssBkgStyles(FBrickVal).isEmpty());
        // The tick alone is not enough: a stored marquee stays ticked when the paragraph has a
        // background, yet its options are locked because the box itself is disabled.
        gbxVCardScroll->setEnabled(chkVCardScrollUsed->isChecked() &&
                                   chkVCardScrollUsed->isEnabled());
        // The document counts cards from 1 and the list from 0, so the default of 3 selects entry
        // 2.
        cbxVCardMarqueeDisplayed->setCurrentIndex(
            ReadNumber(cards, u"marquee.displayed_cards"_s, 3) - 1);
        VCardMarqueeWidth->setEditText(Read(cards, u"marquee.width"_s, u"100%"_s));
        VCardMarqueeHeight->setEditText(Read(cards, u"marquee.height"_s, u"300px"_s));
        const int duration = ReadNumber(cards, u"marquee.duration"_s, 3);
        // The list runs from slow to fast: 6 is entry 0 and 1 is entry 2. Every other number, the
        // default 3 included, shows as the middle entry.
        cbxVCardMarqueeDuration->setCurrentIndex(duration == 1 ? 2 : duration == 6 ? 0 : 1);
        ShowCssColor(nkcVCardMarqueeBkgColor, Read(cards, u"marquee.bkgcolor"_s, QString()));
    }

    if (!cpParaMultiLinks->isHidden()) {
        const TXMLTag *links = ObjectElement(u"multilinks"_s);
        // Read with ReadLoc because cbxParaLinkListButtonTypeChange stores it with WriteLocString;
        // the two have to stay a pair.
        SelectComboByValue(cbxParaLinkListButtonType,
                           ReadLoc(links, u"button-type"_s, u"btn btn-primary"_s));
    }
}

// Timeline order

int TQxFrameBrick::lvwTimelineValsCompare(QTreeWidgetItem *Item1, QTreeWidgetItem *Item2) const
{
    // Returns a negative number, zero or a positive number, as a sort needs it. The direction
    // comes from the document, so a caller that changes the direction has to write it there before
    // sorting.
    const TXMLTag *timeline = ObjectElement(u"timeline"_s);
    const QString sort = Read(timeline, u"sortdate"_s, u"ascending"_s);
    // All lines count as equal in manual order, and a stable sort then moves nothing.
    if (sort == u"manually"_s)
        return 0;
    // One moment is taken for both sides, so two milestones without a date compare as equal
    // instead of differing by the time between two readings.
    const TDateTime now = QDateTimeToDateTime(FNow());
    const auto dateOf = [now](const QTreeWidgetItem *line) {
        const TXMLTag *milestone = ElementOf(line);
        // A milestone without a date counts as happening now: in ascending order it comes after
        // the past ones and before the future ones.
        return milestone ? milestone->ReadDateTime(u"date"_s, now) : now;
    };
    const TDateTime first = dateOf(Item1), second = dateOf(Item2);
    const int compare = first > second ? 1 : first == second ? 0 : -1;
    // Only the sign is turned round. Equal dates stay at 0, so they keep their order in both
    // directions.
    return sort == u"descending"_s ? -compare : compare;
}

void TQxFrameBrick::cbxTimelineSortChange()
{
    const int entry = cbxTimelineSort->currentIndex();
    if (entry < 0)
        return;
    // The first function changes the document and the second renews the shown paragraph. Both use
    // this handler's locals by reference, so they may run only while the handler does.
    EditValue(
        [&] {
            TXMLTag *timeline = FBrickVal->FindTag(u"timeline"_s, true);
            btnTimelineMoveUp->setEnabled(entry == 0);
            btnTimelineMoveDown->setEnabled(entry == 0);
            if (entry == 0) {
                // Going back to manual writes the mode and nothing else: the milestones keep the
                // order the last sort by date gave them in the document, and the user moves them
                // from there.
                timeline->WriteString(u"sortdate"_s, u"manually"_s);
                return;
            }
            // This has to come before the sort, because lvwTimelineValsCompare reads the direction
            // from here. Sorting first would use the previous one.
            timeline->WriteString(u"sortdate"_s, entry == 1 ? u"ascending"_s : u"descending"_s);
            TXMLTag *current = ElementOf(lvwTimelineVals->currentItem());
            QList<QTreeWidgetItem *> lines;
            // The lines are sorted first and then serve as the pattern for the order of the
            // elements in the document.
            while (lvwTimelineVals->topLevelItemCount() > 0)
                lines << lvwTimelineVals->takeTopLevelItem(0);
            std::stable_sort(lines.begin(), lines.end(),
                             [this](QTreeWidgetItem *a, QTreeWidgetItem *b) {
                                 return lvwTimelineValsCompare(a, b) < 0;
                             });
            lvwTimelineVals->addTopLevelItems(lines);
            // The milestones change places in the document, each kept whole: every value of every
            // milestone stays, whatever its caption holds.
            if (TXMLTag *milestones = timeline->FindTag(u"timelines"_s)) {
                // Takes only elements that are still direct children of the milestones' parent, in
                // their new order. A line without an element, or with one that is not found there,
                // is left out.
                QList<TXMLTag *> sorted;
                for (QTreeWidgetItem *line : std::as_const(lines))
                    if (TXMLTag *milestone = ElementOf(line);
                        milestone && milestones->GetTagIndex(milestone) >= 0)
                        sorted << milestone;
                // Collects the positions the milestones hold now, in ascending order. Other
                // children are not counted, so they keep their places.
                QList<int> places;
                for (int i = 0; i < milestones->Children.size(); ++i)
                    if (sorted.contains(milestones->Children.at(i)))
                        places << i;
                // Fills those positions in the sorted order. With children A, x, B, C and the
                // sorted order C, A, B the places are 0, 2 and 3, and the result is C, x, A, B.
                // Only pointers change places, so no element is copied or freed and the addresses
                // held by the lines and by current stay valid.
                for (int i = 0; i < places.size(); ++i)
                    milestones->Children[places.at(i)] = sorted.at(i);
            }
            // The list is loaded again from the reordered document. current is an element and not
            // a line, so it can still be used afterwards.
            LoadTimelineVals(current);
            if (current) {
                // The list keeps the milestone the user had selected.
                for (int i = 0; i < lvwTimelineVals->topLevelItemCount(); ++i)
                    if (ElementOf(lvwTimelineVals->topLevelItem(i)) == current)
                        lvwTimelineVals->setCurrentItem(lvwTimelineVals->topLevelItem(i));
            }
        },
        [&] {
            // Choosing the manual order moves no milestone, so the shown paragraph is not renewed
            // for it.
            if (entry != 0)
                RefreshParagObject();
        });
}

// List of links

namespace {

TXMLTag *LinkOf(const QTreeWidget *list)
{
    return ElementOf(list->currentItem());
}

} // namespace

void TQxFrameBrick::sbtParaLinkListAddClick()
{
    if (!FTopic || !FBrickVal || !FTopic->FParentSite)
        return;
    TQxDialogAddLinkListArgs args;
    args.AOwner = this;
    const TQxDialogAddLinkListResult result = OpenDialogAddLinkList(args);
    if (!result.IsOK() || result.Links.isEmpty())
        return;
    TQxSite &site = *FTopic->FParentSite;
    TXMLTag *selected = LinkOf(lvwLinkListVals);
    // Creates the list of links for a paragraph that has none. This comes after the dialog, so
    // cancelling leaves the document untouched.
    TXMLTag *links = FBrickVal->FindTag(u"multilinks.links"_s, true);
    TXMLTag *last = nullptr;
    // Each pair from the dialog becomes a link at the end of the list; last ends up as the final
    // one of them.
    for (const auto &[name, url] : result.Links) {
        last = links->AddChild(u"link"_s);
        site.WriteLocString(last, u"name"_s, name);
        site.WriteLocString(last, u"url"_s, url);
    }
    FTopic->SetModified(true);
    // Without a selected line, or when its element is not among these links, the result is -1 and
    // the new link stays at the end.
    const int at = selected ? links->GetTagIndex(selected) : -1;
    if (at >= 0 && last) {
        // Puts the new link right after the selected one. With links A, B and A selected, adding X
        // first gives A, B, X; X is then taken out and inserted at 1, giving A, X, B. The new link
        // stands behind the selected one, so taking it out does not shift at. removeOne drops only
        // the pointer, not the element.
        links->Children.removeOne(last);
        links->Children.insert(at + 1, last);
    }
    LoadLinkListVals(last);
    RefreshParagObject();
}

void TQxFrameBrick::sbtParaLinkListEditClick()
{
    if (FUpdating || !FTopic || !FBrickVal || !FTopic->FParentSite)
        return;
    TXMLTag *link = LinkOf(lvwLinkListVals);
    if (!link) {
        // FBeep, when set, takes the place of the system beep.
        FBeep ? FBeep() : QApplication::beep();
        qxMessageDlg(_("Please select a field in the list before editing it"), mtInformation,
                     TQxMsgDlgButtons::OK);
        return;
    }
    TQxSite &site = *FTopic->FParentSite;
    // A link without an address opens the dialog with the maker's home address filled in.
    const QString url = ReadLoc(link, u"url"_s, MakerHomeAddress());
    // The prefix is 10 characters long, so "TOPIC_UID_AB12" asks for the topic "AB12". The target
    // is null both for an ordinary address and for a topic the site no longer finds, and both are
    // then edited as an address.
    TQxTopic *target =
        url.startsWith(u"TOPIC_UID_"_s) ? site.GetTopicFromUID(url.mid(10)) : nullptr;
    TQxDialogEditLinkListArgs args;
    args.AOwner = this;
    args.ATopic = target;
    args.edtLinkName = ReadLoc(link, u"name"_s, QString());
    args.edtLinkURL = url;
    const TQxDialogEditLinkListResult result = OpenDialogEditLinkList(args);
    if (!result.IsOK())
        return;
    site.WriteLocString(link, u"name"_s, result.edtLinkName);
    // A link whose topic is gone was edited as an address: the address typed replaces it.
    if (target) {
        // Without a chosen topic in the result the link keeps its old target, though the new name
        // has already been written.
        if (result.cbxTopics)
            site.WriteLocString(link, u"url"_s, u"TOPIC_UID_"_s + result.cbxTopics->GetTopicUID());
    } else {
        site.WriteLocString(link, u"url"_s, result.edtLinkURL.trimmed());
    }
    FTopic->SetModified(true);
    LoadLinkListVals(link);
    RefreshParagObject();
}

void TQxFrameBrick::sbtParaLinkListDeleteClick()
{
    if (FUpdating || !FTopic || !FBrickVal)
        return;
    TXMLTag *link = LinkOf(lvwLinkListVals);
    if (!link) {
        FBeep ? FBeep() : QApplication::beep();
        qxMessageDlg(_("Please select a field in the list before removing it"), mtInformation,
                     TQxMsgDlgButtons::OK);
        return;
    }
    FBeep ? FBeep() : QApplication::beep();
    const QString name = ReadLoc(link, u"name"_s, _("<no label>"));
    // Every answer except Yes leaves the link alone, so No, Cancel and closing the question act
    // alike.
    if (qxMessageDlg(RemoveQuestion(name), mtWarning, TQxMsgDlgButtons::YesNoCancel) != mrYes)
        return;
    // The line in the list still holds the address of the removed element, so the list has to be
    // reloaded before anything asks for the current link again.
    TXMLTag::Remove(link);
    FTopic->SetModified(true);
    LoadLinkListVals();
    RefreshParagObject();
}

void TQxFrameBrick::sbtParaLinkListMoveUpClick()
{
    if (FUpdating || !FTopic || !FBrickVal)
        return;
    TXMLTag *link = LinkOf(lvwLinkListVals);
    TXMLTag *links = FBrickVal->FindTag(u"multilinks.links"_s);
    if (!link || !links)
        return;
    // Only the link elements are counted, so the neighbour is the next link even when another
    // element stands between the two.
    const TXMLTags all = links->FindTags(u"link"_s);
    const qsizetype at = all.indexOf(link);
    // Covers both the first link, at 0, and a link that is not found, at -1.
    if (at <= 0)
        return;
    // The two links swap places. The element remains the same, so it can be handed on to the
    // reload below.
    links->ExchangeTags(link, all.at(at - 1));
    FTopic->SetModified(true);
    LoadLinkListVals(link);
    RefreshParagObject();
}

void TQxFrameBrick::sbtParaLinkListMoveDownClick()
{
    if (FUpdating || !FTopic || !FBrickVal)
        return;
    TXMLTag *link = LinkOf(lvwLinkListVals);
    TXMLTag *links = FBrickVal->FindTag(u"multilinks.links"_s);
    if (!link || !links)
        return;
    const TXMLTags all = links->FindTags(u"link"_s);
    const qsizetype at = all.indexOf(link);
    // Stops at the last link: with 3 links, a link at 2 has no neighbour below it.
    if (at < 0 || at + 1 >= all.size())
        return;
    links->ExchangeTags(link, all.at(at + 1));
    FTopic->SetModified(true);
    LoadLinkListVals(link);
    RefreshParagObject();
}

void TQxFrameBrick::cbxParaLinkListButtonTypeChange()
{
    const int index = cbxParaLinkListButtonType->currentIndex();
    if (index < 0)
        return;
    // Only the classes are stored, for example "btn btn-info", not the translated or shown name of
    // the button.
    const QString value = EntryValue(cbxParaLinkListButtonType->itemText(index));
    EditValue(
        [&] {
            FTopic->FParentSite->WriteLocString(FBrickVal->FindTag(u"multilinks"_s, true),
                                                u"button-type"_s, value);
        },
        [this] { RefreshParagObject(); });
}

void TQxFrameBrick::cbxParaLinkListButtonTypeDrawItem(QPainter *painter, int Index,
                                                      const QRect &Rect, bool bSelected)
{
    // The selected entry looks like the others: the button pictures are meant to be seen on white,
    // so no highlight is painted.
    Q_UNUSED(bSelected);
    if (Index < 0)
        return;
    // Painted before anything can fail, so an entry without a theme or a picture file is plain
    // white and shows no leftovers of an earlier drawing.
    painter->fillRect(Rect, Qt::white);
    painter->setPen(Qt::black);
    TQxSite *site = FTopic ? FTopic->FParentSite : nullptr;
    if (!site || !site->FNewTheme)
        return;
    // The pictures are numbered from 1: entry 0 uses btn-1.png, or btn-1f.png when the theme uses
    // the flat look. A new button type therefore needs both pictures under the matching number.
    const QString file = ProgramServices().DataDir() + u"ui/layout/btn-"_s +
                         QString::number(Index + 1) +
                         (site->FNewTheme->GetUseFlatBootstrap() ? u"f.png"_s : u".png"_s);
    if (!QFileInfo(file).isFile())
        return;
    TBitmap32 bitmap;
    LoadPictureFile(bitmap, file);
    if (bitmap.Empty())
        return;
    // The picture's transparent parts are mixed with the same white the entry was filled with, so
    // no edge shows around the button.
    BlendBitmapOnColor(bitmap, clWhite);
    const QImage picture = bitmap.ToImage();
    // Centred across the entry and 2 pixels below its top: a picture 120 wide in an entry 200 wide
    // begins 40 pixels from the left.
    const QPoint at(Rect.left() + (Rect.width() - picture.width()) / 2, Rect.top() + 2);
    painter->drawImage(at, picture);
    // The word is drawn over the picture at run time, so that it can be translated. This depends
    // on the disabled button being the last entry.
    if (Index == cbxParaLinkListButtonType->count() - 1)
        painter->drawText(QRect(at, picture.size()), Qt::AlignCenter, _("Disabled"));
}

// Options of the objects

void TQxFrameBrick::WriteObjectOption(const QString &object, const QString &path,
                                      const QString &value, bool bRemove)
{
    // The common way for an option to reach the document: path is relative to the object's
    // element, which is created when missing. With bRemove the value is ignored and the stored one
    // deleted, so that loading falls back to its default.
    EditValue(
        [&] {
            TXMLTag *element = FBrickVal->FindTag(object, true);
            if (bRemove)
                element->DeleteTag(path);
            else
                element->WriteString(path, value);
        },
        [this] { RefreshParagObject(); });
}

void TQxFrameBrick::cbxPlanPriceAlignChange()
{
    const int index = cbxPlanPriceAlign->currentIndex();
    // Entry 1, centred, is the default that loading assumes, so it is stored by deleting the
    // value. The text passed along in that case is not used.
    if (index >= 0)
        WriteObjectOption(u"planprice"_s, u"align"_s, index == 0 ? u"left"_s : u"right"_s,
                          index == 1);
}

void TQxFrameBrick::cbxPlanPriceFontSizeChange()
{
    // The entry's text is itself the stored value. Nothing is written for -1, the state after
    // loading a size the list does not hold.
    if (cbxPlanPriceFontSize->currentIndex() >= 0)
        WriteObjectOption(u"planprice"_s, u"fontsize"_s, cbxPlanPriceFontSize->currentText());
}

void TQxFrameBrick::cbxPlanPriceWidthChange()
{
    if (cbxPlanPriceWidth->currentIndex() >= 0)
        WriteObjectOption(u"planprice"_s, u"width"_s, cbxPlanPriceWidth->currentText());
}

void TQxFrameBrick::cbxPlanPriceTemplateChange()
{
    // Checked at the start because this handler sets other controls before it comes to EditValue;
    // during a load that would disturb the values being shown.
    const int index = cbxPlanPriceTemplate->currentIndex();
    if (index < 0 || FUpdating || !FTopic || !FBrickVal)
        return;
    const QString file = cbxPlanPriceTemplate->itemText(index);
    // Only a sheet of the program's own list is read.
    if (cbxPlanPriceTemplate->findText(file, Qt::MatchExactly) < 0 || file.contains(u'/') ||
        file.contains(u'\\'))
        return;
    // The file name holds three things: "pbx-Basic_336699.css" gives the name "Basic", the colour
    // text "336699" and dark text, because it has no bracket. In a name with a bracket the colour
    // ends there instead of at the dot.
    const bool dark = !file.contains(u'(');
    const qsizetype underscore = file.indexOf(u'_');
    QString color = underscore < 0 ? QString() : file.mid(underscore + 1);
    const qsizetype end = color.indexOf(dark ? u'.' : u'(');
    // A missing end mark (-1) and an empty colour (0) both give no colour, which later deletes the
    // stored one.
    color = end <= 0 ? QString() : color.left(end);
    QString name = file;
    if (name.startsWith(u"pbx-"_s))
        name = name.mid(4);
    const qsizetype cut = name.indexOf(u'_');
    // A file name without an underscore gives an empty template name.
    name = cut < 0 ? QString() : name.left(cut);
    {
        // The flag covers only these two settings, which are the frame's own and not the user's.
        // The block ends before EditValue, so the real change runs with the former flag.
        const QScopedValueRollback<bool> updating(FUpdating, true);
        chkPlanPriceDarkText->setChecked(dark);
        ShowColor(nkcPlanPriceColor, color);
    }
    EditValue(
        [&] {
            // The document gets the template's name, not the file name; text darkness and colour
            // are stored beside it.
            TXMLTag *plans = FBrickVal->FindTag(u"planprice"_s, true);
            plans->WriteString(u"template"_s, name);
            plans->WriteBool(u"darktext"_s, dark);
            // The colour is read back from the box, which ShowColor has just set, so that what is
            // stored is the colour shown. ColorToHTML then writes it in one uniform form.
            const TColor chosen = nkcPlanPriceColor->Selected();
            if (chosen == kNoColor || color.isEmpty())
                plans->DeleteTag(u"color"_s);
            else
                plans->WriteString(u"color"_s, ColorToHTML(chosen));
        },
        [&] {
            // The page is given the rules of the new template before the paragraph is renewed,
            // since the paragraph's new markup relies on them.
            RunPageScript(FrameBrickStyleScript(u"planprice"_s, GetPlanPriceTemplateCss(file, {})));
            RefreshParagObject();
        });
}

void TQxFrameBrick::chkPlanPriceDarkTextClick()
{
    // WriteObjectOption takes text only, so the tick is written as "1" or "0".
    WriteObjectOption(u"planprice"_s, u"darktext"_s,
                      chkPlanPriceDarkText->isChecked() ? u"1"_s : u"0"_s);
}

void TQxFrameBrick::nkcPlanPriceColorChange()
{
    // Both forms are taken before the edit: the number to tell whether there is a colour, the text
    // to be stored and to build the rules.
    const TColor color = nkcPlanPriceColor->Selected();
    const QString hex = nkcPlanPriceColor->SelectedHTML();
    EditValue(
        [&] {
            // Here the row's path starts at the paragraph and not at the plans' element, so the
            // same base has to be used for deleting and for writing.
            if (color == kNoColor)
                FBrickVal->DeleteTag(QxSettings::StoredPath(QxElementRows::kRowPlanPrices_Color));
            else
                QxSettings::Write(FBrickVal, QxElementRows::kRowPlanPrices_Color, hex);
        },
        [&] {
            // The plans of the new colour need the template's rules for that colour, which the
            // page loaded only for the template's own; a sheet of their own keeps those.
            const int index = cbxPlanPriceTemplate->currentIndex();
            // Without a chosen template there is no sheet to take rules from, and without a colour
            // the template's own rules apply, so no extra sheet is sent in either case.
            if (index >= 0 && color != kNoColor)
                RunPageScript(FrameBrickStyleScript(
                    u"planprice-color"_s,
                    GetPlanPriceTemplateCss(cbxPlanPriceTemplate->itemText(index), hex)));
            RefreshParagObject();
        });
}

void TQxFrameBrick::cbxPlanPriceTemplateDrawItem(QPainter *painter, int Index, const QRect &Rect,
                                                 bool bSelected)
{
    if (Index < 0)
        return;
    const QPalette palette = cbxPlanPriceTemplate->palette();
    painter->fillRect(Rect, bSelected ? palette.highlight() : palette.base());
    painter->setPen(palette.color(bSelected ? QPalette::HighlightedText : QPalette::Text));
    // Shows only the template's name: "pbx-Basic_336699.css" is drawn as "Basic". Sheets that
    // differ only after the underscore look the same in the list, while the entry's text still
    // tells them apart.
    QString name = cbxPlanPriceTemplate->itemText(Index);
    name.remove(u"pbx-"_s);
    const qsizetype cut = name.indexOf(u'_');
    name = cut < 0 ? QString() : name.left(cut);
    painter->drawText(Rect.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, name);
}

void TQxFrameBrick::cbxPostItFontSizeChange()
{
    if (cbxPostItFontSize->currentIndex() >= 0)
        WriteObjectOption(u"postit"_s, u"fontsize"_s, cbxPostItFontSize->currentText());
}

void TQxFrameBrick::cbxPostItPinColorChange()
{
    // The path comes from the same row that loading reads the pin colour with, so reading and
    // writing cannot drift apart.
    if (cbxPostItPinColor->currentIndex() >= 0)
        WriteObjectOption(u"postit"_s, QxSettings::StoredPath(QxElementRows::kRowPostIt_PinColor),
                          cbxPostItPinColor->currentText());
}

void TQxFrameBrick::cbxPostItRotateChange()
{
    if (cbxPostItRotate->currentIndex() >= 0)
        WriteObjectOption(u"postit"_s, u"rotate"_s, cbxPostItRotate->currentText());
}

void TQxFrameBrick::cbxPostItWidthChange()
{
    if (cbxPostItWidth->currentIndex() >= 0)
        WriteObjectOption(u"postit"_s, u"width"_s, cbxPostItWidth->currentText());
}

void TQxFrameBrick::mmoPostItMsgChange()
{
    // Runs for every change of the text, so the note follows the typing. The text is stored with
    // WriteLocString, as loading reads it with ReadLoc.
    EditValue(
        [&] {
            FTopic->FParentSite->WriteLocString(FBrickVal->FindTag(u"postit"_s, true), u"text"_s,
                                                mmoPostItMsg->toPlainText());
        },
        [this] { RefreshParagObject(); });
}

void TQxFrameBrick::cbxPostItPinColorDrawItem(QPainter *painter, int Index, const QRect &Rect,
                                              bool bSelected)
{
    if (Index < 0 || Index >= cbxPostItPinColor->count())
        return;
    const QPalette palette = cbxPostItPinColor->palette();
    painter->fillRect(Rect, bSelected ? palette.highlight() : palette.base());
    // The entry's text is the colour itself, as a name or a hex value that QColor understands. For
    // a text it cannot read, only the background is painted.
    const QColor color(cbxPostItPinColor->itemText(Index));
    if (color.isValid())
        painter->fillRect(Rect.adjusted(1, 1, -1, -1), color);
}

void TQxFrameBrick::cbxPercentAlignChange()
{
    const int index = cbxPercentAlign->currentIndex();
    // Entry 0, left, is the default and is stored by deleting the value; loading reads a missing
    // alignment as left.
    if (index >= 0)
        WriteObjectOption(u"percentbars"_s, u"align"_s, index == 1 ? u"center"_s : u"right"_s,
                          index == 0);
}

void TQxFrameBrick::cbxPercentFontSizeChange()
{
    // The position in this table is the entry's position in the combo. None is written as empty
    // text instead of being deleted, because a missing size is read as "80%" and would show as
    // Small.
    static const QString sizes[] = {QString(), u"80%"_s, u"100%"_s, u"120%"_s};
    const int index = cbxPercentFontSize->currentIndex();
    if (index >= 0 && index < 4)
        WriteObjectOption(u"percentbars"_s, u"fontsize"_s, sizes[index]);
}

void TQxFrameBrick::cbxPercentWidthSelect()
{
    // The index is not tested as in the other handlers: a typed width such as "500px" belongs to
    // no entry, and its text is what counts.
    WriteObjectOption(u"percentbars"_s, u"width"_s, cbxPercentWidth->currentText());
}
