/*
 * Builds the paragraph editor in code, a bar of buttons above a scrolling stack of foldable
 * panels, and fills it from the XML element of the bound paragraph. The constructor makes the
 * controls, has them translated, then completes lists and captions, in that order. MapToBrickVal
 * binds a paragraph and calls Load, which shows the panels that fit the paragraph's object and
 * item and hides the others. Edits go the other way, through handlers that write to the element,
 * mark the topic modified and may run a script in the page. FUpdating, true while controls are
 * filled, tells handlers to ignore those changes.
 */
#include "editor/paragraph/fqxFrameBrick.h"
#include "editor/paragraph/uqxParagBackground.h"
#include "editor/dialogs/uqxLottieFiles.h"
#include "editor/paragraph/uqxDrawnItemDelegate.h"
#include "editor/paragraph/uqxFormFieldList.h"

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsNames.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/widgets/sNKControls.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "app/sNKColorBox.h"
#include "app/sNKColorDialog.h"
#include "app/sNKDrawnComboBox.h"
#include "app/sNKLabel.h"
#include "app/uqxDataModule.h"
#include "editor/topics/uqxChromiumView.h"
#include "editor/uqxEditorHooks.h"
#include "generator/paragraphs/uqxParaCountdown.h"
#include "generator/paragraphs/uqxParaMap.h"
#include "generator/paragraphs/uqxParaPlayers.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "theme/uqxTheme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <tuple>

using namespace Qt::StringLiterals;

// Turns a script template into a runnable script by replacing three tokens: {PARA} becomes a CSS
// selector for the paragraph, "{VALUE}" with its quotes a complete JSON string literal, and a bare
// {VALUE} the text escaped for use inside a literal the script has opened itself.
QString FrameBrickScript(const QString &script, const QString &paraHandle, const QString &value)
{
    // The handle is the program's own number; anything else names no paragraph.
    bool number = false;
    (void)paraHandle.toULongLong(&number);
    // Handle 42 gives .qx-para[data-pbv='42']. Text that does not parse as a number is replaced by
    // nothing, so a quote or bracket in it cannot end the attribute selector early and change what
    // the script matches.
    const QString selector = u".qx-para[data-pbv='"_s + (number ? paraHandle : QString()) + u"']"_s;
    // The backslash is doubled before the quote is escaped. The other way round, the backslash
    // just put before a quote would be doubled too, and the quote would end the script's string.
    // As it is, a"b becomes a\"b.
    QString bare = value;
    bare.replace(u'\\', u"\\\\"_s).replace(u'"', u"\\\""_s);
    // EncodeJSONString supplies the surrounding quotes itself, which is why the token it replaces
    // includes the quotes of the template.
    const QString literal = EncodeJSONString(value);
    // One pass over the script: a value that itself holds a token is never replaced again.
    static const QRegularExpression tokens(uR"re("\{VALUE\}"|\{VALUE\}|\{PARA\})re"_s);
    // The pattern lists the quoted token before the bare one, so that at a quote the whole
    // "{VALUE}" is taken. With the bare form alone, the literal's own quotes would land inside the
    // template's quotes.
    QString result;
    qsizetype from = 0;
    // globalMatch walks the original script and not the result being built, and from marks the end
    // of the last token in that original. Text that came in with a value is therefore outside the
    // search.
    for (const QRegularExpressionMatch &match : tokens.globalMatch(script)) {
        result += QStringView(script).mid(from, match.capturedStart() - from);
        const QStringView token = match.capturedView();
        // The three patterns are told apart by their text: {PARA} exactly, then a leading quote
        // for the quoted value, and what is left is the bare value.
        result += token == u"{PARA}" ? selector : token.startsWith(u'"') ? literal : bare;
        from = match.capturedEnd();
    }
    // The text behind the last token. A script without tokens has from still at 0 here, so it
    // comes back whole and unchanged.
    result += QStringView(script).mid(from);
    return result;
}

// These two triangles are also the record of a title's fold state: CollapseLabel writes one in
// front of the caption, and UpdateParagTitleLabel and NKLabel1Click read the state back with
// startsWith. The closed and open marks must stay different from each other.
QString GetCollapseMarkChar(bool bClosed)
{
    return bClosed ? u"\u25B8"_s : u"\u25BE"_s;
}

namespace {

// One dynamic property name with a different meaning per widget: a panel keeps its full height in
// it, an add-object button the kind it adds, and the preview pbxPicture the index of the picture
// it shows. Readers must know which widget they ask.
constexpr char kTag[] = "Tag";
// Side of the square icons in drawn lists, in pixels. The rows are made kIconSize + 4 = 20 pixels
// high, which leaves 2 pixels above and below the icon.
constexpr int kIconSize = 16;

using TDrawItem = TQxDrawItem;

using TDrawnComboBox = TQxDrawnComboBox;

// Converts only, it looks up no translation. Captions wrapped in N_ are merely marked for the
// translator here; the form's texts are put into the user's language later, when the constructor
// calls AfterConstruction.
QString E(const char *text)
{
    return QString::fromUtf8(text);
}

// Makes any control with its parent and object name in one step. The parent owns the control, so
// nothing here deletes one. The name matters beyond debugging: SetUpCaptions finds the add-object
// buttons again by theirs.
template <class T>
T *Make(QWidget *parent, const QString &name)
{
    auto *control = new T(parent);
    control->setObjectName(name);
    return control;
}

// Each of icon, hint and caption may be null and is then left unset. Null is tested before E is
// called, so the missing part never reaches the conversion.
QToolButton *MakeButton(QWidget *parent, const QString &name, const char *icon, const char *hint,
                        const char *caption = nullptr)
{
    auto *button = Make<QToolButton>(parent, name);
    button->setAutoRaise(true);
    if (icon)
        button->setIcon(ProgramIcon(E(icon)));
    if (hint)
        button->setToolTip(E(hint));
    // A button with a caption shows its text beside the icon, or the text alone when there is no
    // icon. Without a caption the tool button keeps Qt's default style, the icon alone.
    if (caption) {
        button->setText(E(caption));
        button->setToolButtonStyle(icon ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonTextOnly);
    }
    return button;
}

// A help button: the help icon and cursor.
QToolButton *MakeHelpButton(QWidget *parent, const QString &name)
{
    QToolButton *button = MakeButton(parent, name, "help-circle-outline", N_("Help"));
    button->setCursor(Qt::WhatsThisCursor);
    return button;
}

QCheckBox *MakeCheck(QWidget *parent, const QString &name, const char *caption)
{
    auto *check = Make<QCheckBox>(parent, name);
    check->setText(E(caption));
    return check;
}

// The editable flag decides how a stored value is shown later: SetEditText puts any text into an
// editable list, such as 425px where the list jumps from 320px to 480px, while a fixed list can
// only select an entry it holds.
QComboBox *MakeCombo(QWidget *parent, const QString &name, const QStringList &items,
                     bool editable = false)
{
    auto *combo = Make<QComboBox>(parent, name);
    combo->setEditable(editable);
    combo->addItems(items);
    return combo;
}

// Lists made here are TQxDrawnComboBox objects, and other code counts on it: SelectComboByValue
// recognises them by that type and then reads their entries as "name=value", and BuildWidgetPanels
// casts several of them back without a check.
TDrawnComboBox *MakeDrawnCombo(QWidget *parent, const QString &name, const QStringList &items)
{
    auto *combo = Make<TDrawnComboBox>(parent, name);
    combo->addItems(items);
    return combo;
}

QLineEdit *MakeEdit(QWidget *parent, const QString &name)
{
    return Make<QLineEdit>(parent, name);
}

// Both bounds are allowed values. QSpinBox pulls a value outside them to the nearest bound, so a
// stored number beyond the range is shown as the bound and not rejected.
QSpinBox *MakeSpin(QWidget *parent, const QString &name, int minimum, int maximum)
{
    auto *spin = Make<QSpinBox>(parent, name);
    spin->setRange(minimum, maximum);
    return spin;
}

// An entry list of a list-based object: one row per entry, the entry's element in its data.
QTreeWidget *MakeEntryList(QWidget *parent, const QString &name, int columns = 1)
{
    auto *list = Make<QTreeWidget>(parent, name);
    list->setColumnCount(columns);
    list->setHeaderHidden(true);
    // The tree widget serves as a flat list: no expander arrows, no header, one row selectable at
    // a time. LoadEntryList fills such lists with top-level rows and nothing below them.
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setFixedHeight(110);
    return list;
}

QLabel *MakeLabel(QWidget *parent, const char *caption, const QString &name = QString())
{
    auto *label = new QLabel(E(caption), parent);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

// A group of rows that can be shown or hidden as one, such as the alert options. Its margins are
// zero so that its rows line up with the rows around it. Its layout has to be a QVBoxLayout,
// because BodyOf casts it to one.
QFrame *MakeSubPanel(QWidget *parent, const QString &name)
{
    auto *panel = Make<QFrame>(parent, name);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    return panel;
}

// The cast is unchecked: pass only a frame whose layout is a QVBoxLayout, as MakeSubPanel makes
// it.
QVBoxLayout *BodyOf(QFrame *panel)
{
    return static_cast<QVBoxLayout *>(panel->layout());
}

// A row of controls; a null entry stands for the stretch.
QHBoxLayout *Row(QVBoxLayout *body, std::initializer_list<QWidget *> controls)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(4);
    for (QWidget *control : controls) {
        if (control)
            row->addWidget(control);
        else
            row->addStretch(1);
    }
    // addLayout hands the row to body, which owns it from then on. The controls were already given
    // their parent widget when made; the row only places them.
    body->addLayout(row);
    return row;
}

// A caption on the left, the control taking the rest of the row.
void Labeled(QVBoxLayout *body, QLabel *label, std::initializer_list<QWidget *> controls)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(4);
    // Every caption gets the same 96 pixels, so the controls of different rows start at the same
    // place. A longer translated caption wraps onto more lines and does not push the control
    // aside.
    label->setFixedWidth(96);
    label->setWordWrap(true);
    row->addWidget(label);
    // Equal stretch divides the rest of the row among the controls that are showing. Qt gives a
    // hidden widget no room, so two alternatives can sit in one row and take each other's place
    // just by being shown and hidden, as the stock number and the in-stock list do.
    for (QWidget *control : controls)
        row->addWidget(control, 1);
    body->addLayout(row);
}

// Both ends are included: Numbers(1, 3) gives 1, 2, 3. With from greater than to the list is
// empty. Several lists are later searched by this text, so it must stay the plain number when no
// suffix is given.
QStringList Numbers(int from, int to, const QString &suffix = QString())
{
    QStringList list;
    for (int n = from; n <= to; ++n)
        list << QString::number(n) + suffix;
    return list;
}

// The message with its two "%d" filled in.
QString FillNumbers(QString text, int first, int second)
{
    // Each pass replaces the first "%d" still in the text, so the numbers go in from left to
    // right: "between %d and %d" with -90 and 90 reads "between -90 and 90". A translation with
    // fewer placeholders simply leaves the surplus number out.
    for (int number : {first, second}) {
        const qsizetype at = text.indexOf(u"%d"_s);
        if (at >= 0)
            text.replace(at, 2, QString::number(number));
    }
    return text;
}

// The file names of a folder that match the pattern, in name order.
QStringList FileNames(const QString &folder, const QString &pattern)
{
    // Names without the path. A folder that does not exist yields an empty list, so a missing
    // template folder leaves the lists built from it with their fixed entries and raises no error.
    return QDir(folder).entryList({pattern}, QDir::Files, QDir::Name);
}

// A pin colour read from the note style sheet: a hexadecimal colour or a colour word, nothing
// that could leave the class name or the style it ends up in.
bool IsPinColor(const QString &text)
{
    // The anchors make the whole text match or none of it: #a9a9a9 and gold pass, while a text
    // with a blank, a semicolon or a bracket fails. Seven digits pass as well, since any count
    // from 3 to 8 is taken.
    static const QRegularExpression color(uR"(^(#[0-9A-Fa-f]{3,8}|[A-Za-z]{3,30})$)"_s);
    return color.match(text).hasMatch();
}

// The heights of the video players, by ratio.
const QStringList kRatios{u"16:9"_s, u"4:3"_s, u"9:16"_s, u"3:4"_s};

} // namespace

// Construction

TQxFrameBrick::TQxFrameBrick(QWidget *parent)
    : TQxForm<QWidget>(parent)
{
    setObjectName(u"FrameBrick"_s);
    // Filling the controls while they are made must not reach the handlers.
    FUpdating = true;
    // Comes before everything else in the constructor: the steps below use the control pointers
    // directly, without testing them for null.
    BuildControls();
    // The form in the user-interface language first: the captions below build on it.
    AfterConstruction();
    // Stock states, drawn with their icons by the product panel.
    cbxItemStockStatus->addItems(
        {u"7days"_s, u"7to15days"_s, u"15daysmore"_s, u"unknowndelay"_s, u"outofstock"_s});
    // No paragraph is bound yet. The load methods and handlers test these pointers and return
    // while they are null, so the form can exist and be shown before MapToBrickVal is first
    // called.
    FTopic = nullptr;
    FItem = nullptr;
    FBrickVal = nullptr;
    FBrickValIndex = 0;
    // The spin box holds the index of the placement list, so its upper end comes from the list's
    // length: six entries, 0 to 5.
    spinBrickLayout->setRange(0, cbxBrickLayout->count() - 1);
    FPollCreate = false;
    FMailingCreate = false;
    // Runs after the translation because the entries it inserts are already in the user's
    // language, and before SetUpCaptions and the measuring of the panels. It inserts at fixed
    // positions and so relies on the entries that BuildControls put there.
    CompleteOptionLists();
    SetUpCaptions();
    ConnectProductControls();
    // A panel unfolds to the height it has now.
    for (QFrame *panel : std::as_const(FPanels)) {
        // The captions and lists were just changed. Activating the layout makes it compute its
        // sizes now, so that the hint read on the next line is that of the finished panel and not
        // of an earlier state.
        panel->layout()->activate();
        panel->setProperty(kTag, panel->sizeHint().height());
    }
    // The animation, list-of-links and TikTok titles go without a mark.
    for (TNKLabel *title :
         {NKLabel1,      NKLabel2,  NKLabel3,  NKLabel13, NKLabel4,  NKLabel15, NKLabel16,
          NKLabel14,     NKLAbel5,  NKLabel6,  NKLabel7,  NKLabel8,  NKLAbel9,  NKLabel10,
          nklVimeoTitle, NKLabel19, NKLabel18, NKLabel21, NKLabel22, NKLabel20, NKLabel17,
          NKLabel12,     NKLabel11, NKLabel23, NKLabel24, NKLabel25})
        CollapseLabel(title, false);
    lblParagHeight->hide();
    lblParagMinHeight->hide();
    cbxParagMinHeight->hide();
    for (TNKColorBox *box : {clrParagBkg1, clrParagBkg2, nklKeyFigureBkColor})
        box->SetSelected(65536);
    clrParagBkg2->hide();
    nklKeyFigureBkColor->show();
    // From here on a change of a control reaches its handler for real. Until a paragraph is bound
    // the handlers still do nothing, as EditValue and cbxParaObjChange show.
    FUpdating = false;
}

TQxFrameBrick::~TQxFrameBrick() = default;

// A shorthand for the builders. The layout to add rows to comes back through body, and the return
// value is the widget that must be the parent of the controls placed in those rows. Each call
// points body at the new panel, so rows added afterwards go there.
QWidget *TQxFrameBrick::AddPanel(QVBoxLayout *&body, QFrame *&panel, const char *name,
                                 TNKLabel *&title, const char *titleName, const char *caption)
{
    body = static_cast<QVBoxLayout *>(
        AddPanel(panel, E(name), title, E(titleName), caption)->layout());
    return body->parentWidget();
}

// A panel is a frame with exactly two items in its layout: the title at index 0 and a body frame
// at index 1. NKLabel1Click and IsPanelCollapsed fetch the body by that index, so nothing may be
// inserted above it. Panels stack in the order of these calls, from top to bottom.
QFrame *TQxFrameBrick::AddPanel(QFrame *&panel, const QString &name, TNKLabel *&title,
                                const QString &titleName, const char *caption)
{
    // The scroll area must have its content widget and that widget its QVBoxLayout before the
    // first panel is added; BuildControls sets both up first.
    QWidget *content = sbxFrameBrick->widget();
    panel = Make<QFrame>(content, name);
    panel->setFrameShape(QFrame::NoFrame);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->setSpacing(4);
    title = Make<TNKLabel>(panel, titleName);
    title->setText(E(caption));
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    title->setCursor(Qt::PointingHandCursor);
    layout->addWidget(title);
    // The body is a widget of its own so that folding is a matter of hiding one child. Controls
    // hidden for reasons of their own keep that state through a fold and unfold.
    auto *body = Make<QFrame>(panel, name + u"Body"_s);
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(8, 0, 4, 0);
    bodyLayout->setSpacing(4);
    layout->addWidget(body);
    static_cast<QVBoxLayout *>(content->layout())->addWidget(panel);
    TNKLabel *clicked = title;
    // All titles share one handler. It is given the clicked label and finds the panel as that
    // label's parent, so no title needs code of its own.
    connect(title, &TNKLabel::Clicked, this, [this, clicked] { NKLabel1Click(clicked); });
    // The register of all panels: Load hides every entry before it shows the ones that fit, the
    // constructor measures them, and NKLabel1Click refuses a label whose parent is not listed.
    FPanels.append(panel);
    return body;
}

// Builds the bar, the scroll area, the icon lists and then the panels. The order matters: the icon
// lists must be filled before BuildMediaPanels, whose buttons take their icons from them, and the
// call of BuildMediaPanels comes last because it also leads to the wiring of all controls.
void TQxFrameBrick::BuildControls()
{
    auto *frameLayout = new QVBoxLayout(this);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->setSpacing(0);

    // Top bar.
    Panel1 = Make<QFrame>(this, u"Panel1"_s);
    auto *bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(4, 2, 4, 2);
    bar->setSpacing(2);
    btnGeneralizeTitle = MakeButton(Panel1, u"btnGeneralizeTitle"_s, "content-copy",
                                    N_("Copy paragraph title to all items"));
    sbtDupBrick =
        MakeButton(Panel1, u"sbtDupBrick"_s, "content-duplicate", N_("Duplicate this paragraph"));
    sbtAddPanel =
        MakeButton(Panel1, u"sbtAddPanel"_s, "plus-box-outline", N_("Add a sidebar panel"));
    sbtAddBrick =
        MakeButton(Panel1, u"sbtAddBrick"_s, "plus-circle-outline", N_("Add a paragraph"));
    sbtDelBrick =
        MakeButton(Panel1, u"sbtDelBrick"_s, "trash-can-outline", N_("Delete this paragraph"));
    sbtBizSettings =
        MakeButton(Panel1, u"sbtBizSettings"_s, "store-edit-outline", N_("e-Commerce settings"));
    sbtTopicItemsProps = MakeButton(Panel1, u"sbtTopicItemsProps"_s, "storefront-outline",
                                    N_("Catalog"), N_("Catalog"));
    for (QToolButton *button :
         {btnGeneralizeTitle, sbtDupBrick, sbtAddPanel, sbtAddBrick, sbtDelBrick}) {
        bar->addWidget(button);
        button->hide();
    }
    bar->addStretch(1);
    bar->addWidget(sbtBizSettings);
    bar->addWidget(sbtTopicItemsProps);
    frameLayout->addWidget(Panel1);

    // The panels scroll below the bar, never sideways: the side panel is narrow.
    sbxFrameBrick = Make<QScrollArea>(this, u"sbxFrameBrick"_s);
    // The content follows the width of the scroll area. With the horizontal bar switched off,
    // whatever asks for more width is cut, which is why long check boxes, the preview and the
    // add-object buttons below get the size policy Ignored.
    sbxFrameBrick->setWidgetResizable(true);
    sbxFrameBrick->setFrameShape(QFrame::NoFrame);
    sbxFrameBrick->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = Make<QWidget>(sbxFrameBrick, u"sbxFrameBrickContent"_s);
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(4, 4, 4, 4);
    contentLayout->setSpacing(2);
    // The content gets its layout before it is handed to the scroll area, which from then on owns
    // it.
    sbxFrameBrick->setWidget(content);
    frameLayout->addWidget(sbxFrameBrick, 1);

    // The icons of the image lists.
    VirtualImageList1 = {u"arrow-up-bold"_s,  u"arrow-down-bold"_s, u"calendar-range-outline"_s,
                         u"anchor"_s,         u"collapse-all"_s,    u"arrow-expand-all"_s,
                         u"printer-outline"_s};
    // Icon i belongs to entry i of kShopPages in BuildWidgetPanels. Both lists have ten entries
    // and must be kept in step.
    ILBiz = {u"cart-outline"_s,
             u"earth"_s,
             u"percent-circle-outline"_s,
             u"credit-card-multiple-outline"_s,
             u"truck-delivery-outline"_s,
             u"sale-outline"_s,
             u"transit-connection-variant"_s,
             u"form-textbox"_s,
             u"cloud-cog-outline"_s,
             u"package-variant-closed-check"_s};
    // The icon of an object kind stands at kind - 1, because kind 0, "None", has none: the table
    // is kind 2 and its icon index 1. cbxParaObjDrawItem and the add-object buttons both count
    // this way, so a new kind needs its icon at the matching place.
    ilCpg = {u"image-outline"_s,
             u"table"_s,
             u"form-textbox"_s,
             u"map-outline"_s,
             u"youtube"_s,
             u"filmstrip"_s,
             u"music-note-outline"_s,
             u"poll"_s,
             u"email-outline"_s,
             u"twitter"_s,
             u"chart-line"_s,
             u"counter"_s,
             u"vimeo"_s,
             u"percent-circle-outline"_s,
             u"gauge"_s,
             u"note-outline"_s,
             u"tag-outline"_s,
             u"card-account-mail-outline"_s,
             u"timeline-clock-outline"_s,
             u"star-outline"_s,
             u"play-circle-outline"_s,
             u"format-list-bulleted-square"_s,
             u"music"_s,
             u"file-document-outline"_s};
    ILFieldTypes = FormFieldIconNames();

    QVBoxLayout *body = nullptr;
    // The lambda captures body by reference and is evaluated at each call, so it yields the body
    // of the panel added last. Calling it before the next AddPanel would put controls into the
    // wrong panel.
    auto here = [&]() { return body->parentWidget(); };

    AddPanel(body, cpParaSettings, "cpParaSettings", NKLabel1, "NKLabel1", N_("Paragraph Layout"));
    BuildLayoutPanel(body);
    AddPanel(body, cpParaPic, "cpParaPic", NKLabel2, "NKLabel2", N_("Paragraph Picture"));
    BuildPicturePanel(body);
    AddPanel(body, cpParaForm, "cpParaForm", NKLabel8, "NKLabel8", N_("Paragraph Form"));
    NKLabel35 = Make<TNKLabel>(here(), u"NKLabel35"_s);
    NKLabel35->setText(E(N_("Consent of the users")));
    NKLabel35->SetHyperLink(true);
    sbtParaFormWidth =
        MakeButton(here(), u"sbtParaFormWidth"_s, "arrow-expand-horizontal", N_("Width"));
    lvwFormFields = MakeEntryList(here(), u"lvwFormFields"_s, 2);
    BuildFormPanel(body);

    AddPanel(body, cpParaMap, "cpParaMap", NKLabel10, "NKLabel10", N_("Paragraph Map"));
    {
        QWidget *p = here();
        // The order is fixed: LoadMapPanel selects entry 1 for Leaflet and entry 0 for Google
        // Maps, and shows the sub-panel of Google options only for the latter.
        cbxMapType =
            MakeCombo(p, u"cbxMapType"_s, {E(N_("Google Maps")), E(N_("Leaflet OpenStreetMap"))});
        imgGMapHelp = MakeButton(p, u"imgGMapHelp"_s, "help-circle-outline", N_("Help"));
        Labeled(body, MakeLabel(p, N_("Map")), {cbxMapType, imgGMapHelp});
        pnlGMapOptions = MakeSubPanel(p, u"pnlGMapOptions"_s);
        QVBoxLayout *options = BodyOf(pnlGMapOptions);
        cbxGMapW =
            MakeCombo(pnlGMapOptions, u"cbxGMapW"_s,
                      {u"100%"_s, u"75%"_s, u"50%"_s, u"640px"_s, u"480px"_s, u"320px"_s}, true);
        cbxGMapH = MakeCombo(pnlGMapOptions, u"cbxGMapH"_s,
                             {u"200px"_s, u"300px"_s, u"400px"_s, u"500px"_s, u"600px"_s}, true);
        Labeled(options, MakeLabel(pnlGMapOptions, N_("Size")), {cbxGMapW, cbxGMapH});
        updGMapZ = MakeSpin(pnlGMapOptions, u"updGMapZ"_s, 1, 21);
        // The stored map type is this list's index itself, as LoadMapPanel sets it without a
        // lookup. Reordering the entries would change the meaning of maps already saved.
        cbxGMapType = MakeCombo(pnlGMapOptions, u"cbxGMapType"_s,
                                {E(N_("road map view")), E(N_("satellite view")),
                                 E(N_("satellite & road view")), E(N_("terrain view"))});
        Labeled(options, MakeLabel(pnlGMapOptions, N_("Zoom")), {updGMapZ, cbxGMapType});
        edtGMapCenter = MakeEdit(pnlGMapOptions, u"edtGMapCenter"_s);
        Labeled(options, MakeLabel(pnlGMapOptions, N_("Center")), {edtGMapCenter});
        mmoGMapMarkers = Make<QPlainTextEdit>(pnlGMapOptions, u"mmoGMapMarkers"_s);
        mmoGMapMarkers->setFixedHeight(60);
        Labeled(options, MakeLabel(pnlGMapOptions, N_("Markers")), {mmoGMapMarkers});
        body->addWidget(pnlGMapOptions);
        edtMapLatitude = MakeEdit(p, u"edtMapLatitude"_s);
        edtMapLongitude = MakeEdit(p, u"edtMapLongitude"_s);
        Labeled(body, MakeLabel(p, N_("Latitude, longitude")), {edtMapLatitude, edtMapLongitude});
        edtMapTitle = MakeEdit(p, u"edtMapTitle"_s);
        Labeled(body, MakeLabel(p, N_("Title")), {edtMapTitle});
        mmoMapText = Make<QPlainTextEdit>(p, u"mmoMapText"_s);
        mmoMapText->setFixedHeight(60);
        Labeled(body, MakeLabel(p, N_("Text")), {mmoMapText});
    }

    AddPanel(body, cpParaTable, "cpParaTable", NKLabel3, "NKLabel3", N_("Paragraph Table"));
    {
        QWidget *p = here();
        chkTableTopH = MakeCheck(p, u"chkTableTopH"_s, N_("Top header"));
        chkTableLeftH = MakeCheck(p, u"chkTableLeftH"_s, N_("Left header"));
        chkTableShowBorder = MakeCheck(p, u"chkTableShowBorder"_s, N_("Borders"));
        chkTableShowZebra = MakeCheck(p, u"chkTableShowZebra"_s, N_("Zebra"));
        chkTableResponsive = MakeCheck(p, u"chkTableResponsive"_s, N_("Responsive"));
        Row(body, {chkTableTopH, chkTableLeftH, nullptr});
        Row(body, {chkTableShowBorder, chkTableShowZebra, nullptr});
        // A table stored with fewer than 2 or more than 1000 rows would show the nearest bound,
        // since the spin boxes clamp what LoadObjectPanels puts into them.
        updTableCols = MakeSpin(p, u"updTableCols"_s, 2, 20);
        updTableRows = MakeSpin(p, u"updTableRows"_s, 2, 1000);
        Row(body, {MakeLabel(p, N_("Columns")), updTableCols, MakeLabel(p, N_("Rows")),
                   updTableRows, nullptr});
        Row(body, {chkTableResponsive, nullptr});
        btnEditTable = Make<QPushButton>(p, u"btnEditTable"_s);
        btnEditTable->setText(E(N_("Edit")));
        Row(body, {btnEditTable, nullptr});
        connect(btnEditTable, &QPushButton::clicked, this, [this] { btnEditTableClick(); });
    }

    // Must stay the last step: through BuildWidgetPanels it also connects the handlers, which
    // needs the layout, picture, form, map and table controls made above.
    BuildMediaPanels();
}

// Fills the panel of width, placement, style, display and background. Where a small control
// follows a labelled one, the row that Labeled has just appended is fetched as the last item of
// the body and the control is added to it without stretch, so it keeps its natural width.
void TQxFrameBrick::BuildLayoutPanel(QVBoxLayout *body)
{
    QWidget *p = body->parentWidget();
    tbWidth = Make<QSlider>(p, u"tbWidth"_s);
    tbWidth->setOrientation(Qt::Horizontal);
    // Width and offset share twelve columns: the width runs from 1 to 12, the offset from 0 to 11.
    // LoadLayoutPanel lowers the width's maximum to 12 minus the offset, so that both together
    // never pass the twelfth column there.
    tbWidth->setRange(1, 12);
    tbWidth->setValue(12);
    tbWidth->setPageStep(1);
    tbWidth->setTickPosition(QSlider::TicksBelow);
    Labeled(body, MakeLabel(p, N_("Width")), {tbWidth});
    tbOffset = Make<QSlider>(p, u"tbOffset"_s);
    tbOffset->setOrientation(Qt::Horizontal);
    tbOffset->setRange(0, 11);
    tbOffset->setPageStep(1);
    tbOffset->setTickPosition(QSlider::TicksBelow);
    Labeled(body, MakeLabel(p, N_("Offset")), {tbOffset});

    // The index in this list is the object's kind, used as a bare number elsewhere: by
    // LoadObjectPanels when it tests the kinds, by the Tag of the add-object buttons, by the icon
    // list (kind - 1) and by CompleteOptionLists, which renames entry 17. An entry inserted in the
    // middle would shift all of them.
    auto *objects =
        MakeDrawnCombo(p, u"cbxParaObj"_s,
                       {E(N_("None")),           E(N_("Picture")),        E(N_("Table")),
                        E(N_("Form")),           E(N_("Google Map")),     E(N_("YouTube Video")),
                        E(N_("HTML5 Video")),    E(N_("HTML5 Audio")),    E(N_("Poll")),
                        E(N_("Subscribe Form")), E(N_("Twitter Widget")), E(N_("Chart")),
                        E(N_("Time counter")),   E(N_("Vimeo")),          E(N_("Percentage")),
                        E(N_("Key figure")),     E(N_("Note")),           E(N_("Plan")),
                        E(N_("Card")),           E(N_("Timeline")),       E(N_("Rating")),
                        E(N_("Lottie")),         E(N_("List of Links")),  E(N_("TikTok video")),
                        E(N_("PDF Viewer"))});
    cbxParaObj = objects;
    TDrawItem draw = [this](QPainter *painter, int index, const QRect &rect, bool selected) {
        cbxParaObjDrawItem(painter, index, rect, selected);
    };
    objects->SetDrawItem(draw, kIconSize + 4);
    // All 25 entries, "None" and 24 kinds, fit into the opened list without scrolling.
    cbxParaObj->setMaxVisibleItems(25);
    Labeled(body, MakeLabel(p, N_("Object")), {cbxParaObj});

    cbxBrickLayout = MakeDrawnCombo(p, u"cbxBrickLayout"_s, Numbers(0, 5));
    // A second view of the placement list: LoadLayoutPanel and ShowPrice set both to the same
    // index.
    spinBrickLayout = MakeSpin(p, u"spinBrickLayout"_s, 0, 5);
    spinBrickLayout->setFixedWidth(48);
    FBrickLayoutLabel = MakeLabel(p, N_("Placement"));
    Labeled(body, FBrickLayoutLabel, {cbxBrickLayout});
    // Right after Labeled, the last item of the body is the row it made, whose layout is a
    // QHBoxLayout. Any row added in between would make this cast pick the wrong one.
    static_cast<QHBoxLayout *>(body->itemAt(body->count() - 1)->layout())
        ->addWidget(spinBrickLayout);

    // Keyed entries are translated whole by the form's translation; the value after "=" stays.
    QStringList styles{E(N_("Default=")), E(N_("Alert=alert")), E(N_("Panel=qxps-panel")),
                       E(N_("Highlight=qxps-highlight"))};
    // arg replaces both %1 with the same number, so n = 3 gives "Custom 3=qxps-cst3": the name
    // shown before the equals sign, the stored style class behind it.
    for (int n = 1; n <= 9; ++n)
        styles << u"Custom %1=qxps-cst%1"_s.arg(n);
    cbxParaStyle = MakeDrawnCombo(p, u"cbxParaStyle"_s, styles);
    btnEditCSSStyle =
        MakeButton(p, u"btnEditCSSStyle"_s, "palette-outline", N_("Edit custom styles"));
    Labeled(body, MakeLabel(p, N_("Style")), {cbxParaStyle});
    static_cast<QHBoxLayout *>(body->itemAt(body->count() - 1)->layout())
        ->addWidget(btnEditCSSStyle);

    pnlAlert = MakeSubPanel(p, u"pnlAlert"_s);
    // The entries are the stored class names themselves, and LoadLayoutPanel looks them up by
    // exact text. They therefore carry no N_ mark.
    cbxParagAlertColor = MakeDrawnCombo(
        pnlAlert, u"cbxParagAlertColor"_s,
        {u"alert-success"_s, u"alert-info"_s, u"alert-warning"_s, u"alert-danger"_s});
    chkParagAlertShadow = MakeCheck(pnlAlert, u"chkParagAlertShadow"_s, N_("Shadow"));
    chkParagAlertClose = MakeCheck(pnlAlert, u"chkParagAlertClose"_s, N_("Close"));
    Row(BodyOf(pnlAlert), {cbxParagAlertColor, chkParagAlertShadow, chkParagAlertClose, nullptr});
    body->addWidget(pnlAlert);

    // These three entries stand for stored words of their own (LoadLayoutPanel maps "hidden" to 1
    // and "notgenerated" to 2). The animation names that CompleteOptionLists appends from index 3
    // are stored as they read.
    cbxParaDisplay = MakeDrawnCombo(p, u"cbxParaDisplay"_s,
                                    {E(N_("Visible")), E(N_("Hidden")), E(N_("Not published"))});
    Labeled(body, MakeLabel(p, N_("Display")), {cbxParaDisplay});

    sbtMoveBrickUp = MakeButton(p, u"sbtMoveBrickUp"_s, "arrow-up-bold", N_("Move up"));
    sbtMoveBrickDown = MakeButton(p, u"sbtMoveBrickDown"_s, "arrow-down-bold", N_("Move down"));
    sbtParagProps =
        MakeButton(p, u"sbtParagProps"_s, "calendar-range-outline", N_("Paragraph properties"));
    sbtParagBookmark = MakeButton(p, u"sbtParagBookmark"_s, "anchor", N_("Bookmark"));
    sbtToggleParag = MakeButton(p, u"sbtToggleParag"_s, "collapse-all", N_("Fold"));
    sbtToggleParagOff = MakeButton(p, u"sbtToggleParagOff"_s, "arrow-expand-all", N_("Unfold"));
    sbtParagPrint = MakeButton(p, u"sbtParagPrint"_s, "printer-outline", N_("PDF file"));
    chkNoParagBSMargin = MakeCheck(p, u"chkNoParagBSMargin"_s, N_("No margin"));
    Row(body, {sbtMoveBrickUp, sbtMoveBrickDown, sbtParagProps, sbtParagBookmark, sbtToggleParag,
               sbtToggleParagOff, sbtParagPrint, nullptr, chkNoParagBSMargin});
    btnParagDisplayHelp = MakeHelpButton(p, u"btnParagDisplayHelp"_s);
    // The index counts the items of the row just made: after move up, move down and properties,
    // the help button becomes the fourth, in front of the bookmark button.
    static_cast<QHBoxLayout *>(body->itemAt(body->count() - 1)->layout())
        ->insertWidget(3, btnParagDisplayHelp);

    pnlPriceAlign = MakeSubPanel(p, u"pnlPriceAlign"_s);
    // Index 0 is the default, 1 left and 2 right; LoadProductValues translates the stored words
    // "left" and "right" into these positions.
    cbxPriceAlign = MakeCombo(pnlPriceAlign, u"cbxPriceAlign"_s,
                              {E(N_("Default")), E(N_("Left")), E(N_("Right"))});
    Labeled(BodyOf(pnlPriceAlign), MakeLabel(pnlPriceAlign, N_("Price")), {cbxPriceAlign});
    body->addWidget(pnlPriceAlign);

    pnlParallax = MakeSubPanel(p, u"pnlParallax"_s);
    QVBoxLayout *bkg = BodyOf(pnlParallax);
    Label48 = MakeLabel(pnlParallax, N_("Background"), u"Label48"_s);
    // LoadLayoutPanel picks the entry by number: 0 for a colour, 1 for a picture, 2 for a video.
    cbxBkgParag = MakeCombo(pnlParallax, u"cbxBkgParag"_s,
                            {E(N_("Color")), E(N_("Picture")), E(N_("HTML5 Video"))});
    nklBkgParagImg = Make<TNKLabel>(pnlParallax, u"nklBkgParagImg"_s);
    nklBkgParagImg->setText(E(N_("Choose...")));
    nklBkgParagImg->SetHyperLink(true);
    Labeled(bkg, Label48, {cbxBkgParag});
    static_cast<QHBoxLayout *>(bkg->itemAt(bkg->count() - 1)->layout())->addWidget(nklBkgParagImg);
    clrParagBkg1 = Make<TNKColorBox>(pnlParallax, u"clrParagBkg1"_s);
    clrParagBkg2 = Make<TNKColorBox>(pnlParallax, u"clrParagBkg2"_s);
    // "#000001", no colour, reads as the automatic entry rather than as black.
    for (TNKColorBox *box : {clrParagBkg1, clrParagBkg2}) {
        box->SetShowAutomatic(true);
        box->SetShowAlpha(true);
    }
    // The stored opacity runs from 1 to 10 and the list index from 0, so loading subtracts one: a
    // stored 7 selects index 6, which reads "7".
    cbxParagImgOpacity = MakeCombo(pnlParallax, u"cbxParagImgOpacity"_s, Numbers(1, 10));
    cbxParagImgOpacity->setToolTip(E(N_("Opacity")));
    btnParagBkgImgPos =
        MakeButton(pnlParallax, u"btnParagBkgImgPos"_s, "crop", N_("Background image position"));
    Row(bkg, {clrParagBkg1, clrParagBkg2, cbxParagImgOpacity, btnParagBkgImgPos, nullptr});
    chkParagDarkText = MakeCheck(pnlParallax, u"chkParagDarkText"_s, N_("Text in black"));
    chkParagFullHeight = MakeCheck(pnlParallax, u"chkParagFullHeight"_s, N_("Full height"));
    lblParagHeight = MakeLabel(pnlParallax, N_("Height"), u"lblParagHeight"_s);
    Row(bkg, {chkParagDarkText, chkParagFullHeight, lblParagHeight, nullptr});
    chkParagSlideEffect = MakeCheck(pnlParallax, u"chkParagSlideEffect"_s, N_("Parallax effect"));
    chkParagBlurEffect = MakeCheck(pnlParallax, u"chkParagBlurEffect"_s, N_("Blur"));
    Row(bkg, {chkParagSlideEffect, chkParagBlurEffect, nullptr});
    chkParagTopText = MakeCheck(pnlParallax, u"chkParagTopText"_s, N_("Content on top"));
    chkParagTopText->hide();
    lblParagMinHeight = MakeLabel(pnlParallax, N_("Minimum height"), u"lblParagMinHeight"_s);
    cbxParagMinHeight = MakeCombo(pnlParallax, u"cbxParagMinHeight"_s,
                                  {QString(), u"75px"_s, u"150px"_s, u"200px"_s, u"260px"_s,
                                   u"320px"_s, u"480px"_s, u"640px"_s},
                                  true);
    btnParallaxHelp = MakeHelpButton(pnlParallax, u"btnParallaxHelp"_s);
    Row(bkg, {chkParagTopText, lblParagMinHeight, cbxParagMinHeight, nullptr, btnParallaxHelp});
    body->addWidget(pnlParallax);
}

// Builds the preview, its buttons and the picture's settings. The settings that an album does not
// offer go into the sub-panel pnlPicStyle, so that LoadPicture can switch them off with a single
// call.
void TQxFrameBrick::BuildPicturePanel(QVBoxLayout *body)
{
    QWidget *p = body->parentWidget();
    pbxPicture = MakeLabel(p, "", u"pbxPicture"_s);
    pbxPicture->setAlignment(Qt::AlignCenter);
    pbxPicture->setFixedHeight(120);
    // The Ignored policy keeps a wide preview picture from widening the panel; the label takes the
    // width it is given and a fixed height of 120 pixels.
    pbxPicture->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    pbxPicture->setCursor(Qt::PointingHandCursor);
    pbxPicture->setToolTip(E(N_("Preview")));
    body->addWidget(pbxPicture);
    sbtParaBrowsePic = MakeButton(p, u"sbtParaBrowsePic"_s, "folder-open-outline", N_("Browse..."));
    sbtParaAddSubPic =
        MakeButton(p, u"sbtParaAddSubPic"_s, "image-multiple-outline", N_("Add multiple pictures"));
    sbtParaPastePic = MakeButton(p, u"sbtParaPastePic"_s, "content-paste", N_("Paste"));
    sbtParaEditPic = MakeButton(p, u"sbtParaEditPic"_s, "pencil-outline", N_("Edit"));
    sbtParaRestorePic = MakeButton(p, u"sbtParaRestorePic"_s, "undo", N_("Restore original image"));
    sbtParaClearPic = MakeButton(p, u"sbtParaClearPic"_s, "close", N_("Clear picture"));
    Row(body, {sbtParaBrowsePic, sbtParaAddSubPic, sbtParaPastePic, sbtParaEditPic,
               sbtParaRestorePic, sbtParaClearPic, nullptr});
    imgRetina = MakeLabel(p, N_("Ready for Retina display"), u"imgRetina"_s);
    imgRetina->hide();
    body->addWidget(imgRetina);
    // The pictures of a paragraph that has several: their number, and steps through them (with
    // Ctrl held, the picture moves along).
    pnlSubPicNav = MakeSubPanel(p, u"pnlSubPicNav"_s);
    cbxPicNum = MakeCombo(pnlSubPicNav, u"cbxPicNum"_s, {});
    cbxPrevPic = MakeButton(pnlSubPicNav, u"cbxPrevPic"_s, "chevron-left", N_("Previous image"));
    cbxNextPic = MakeButton(pnlSubPicNav, u"cbxNextPic"_s, "chevron-right", N_("Next image"));
    Labeled(BodyOf(pnlSubPicNav), MakeLabel(pnlSubPicNav, N_("Picture")),
            {cbxPicNum, cbxPrevPic, cbxNextPic});
    sbtParagWatermark =
        MakeButton(p, u"sbtParagWatermark"_s, "auto-fix", N_("Watermark your pictures..."));
    Row(body, {pnlSubPicNav, sbtParagWatermark, nullptr});
    edtImgAlt = MakeEdit(p, u"edtImgAlt"_s);
    Labeled(body, MakeLabel(p, N_("Description")), {edtImgAlt});
    edtImgTitle = MakeEdit(p, u"edtImgTitle"_s);
    Labeled(body, MakeLabel(p, N_("Title")), {edtImgTitle});
    const QStringList widths{u"75px"_s,  u"150px"_s, u"200px"_s, u"260px"_s, u"320px"_s,
                             u"480px"_s, u"640px"_s, u"768px"_s, u"1024px"_s};
    // The picture's style: an album's item shows its picture as the album does.
    pnlPicStyle = MakeSubPanel(p, u"pnlPicStyle"_s);
    body->addWidget(pnlPicStyle);
    // From here to the line that restores body and p, both point at the style sub-panel, so the
    // rows in between are made inside it. The presentation list that follows must be outside
    // again, since LoadPicture switches it on its own account.
    QVBoxLayout *const pictureBody = body;
    body = BodyOf(pnlPicStyle);
    p = pnlPicStyle;
    cbxPicW = MakeCombo(p, u"cbxPicW"_s, widths, true);
    // 425px is not among the entries; the list accepts it because it is editable. It is a starting
    // text that LoadPicture replaces with the paragraph's own width.
    cbxPicW->setEditText(u"425px"_s);
    // Shown in the place of the width for a product's picture.
    cbxCartObjWidth = MakeCombo(p, u"cbxCartObjWidth"_s, widths, true);
    cbxCartObjWidth->hide();
    Labeled(body, MakeLabel(p, N_("Width")), {cbxPicW, cbxCartObjWidth});
    // The empty first entry means no effect. In the others the text behind the equals sign is what
    // the paragraph stores, and the name before it is all the list shows, because
    // BuildWidgetPanels gives this list a draw function of its own.
    cbxPicHover = MakeDrawnCombo(p, u"cbxPicHover"_s,
                                 {QString(), E(N_("zoom (inner)=evzh_inner")),
                                  E(N_("zoom (right)=evzh_1")), E(N_("zoom (left)=evzh_11")),
                                  E(N_("zoom (bottom)=evzh_7")), E(N_("zoom (top)=evzh_13")),
                                  E(N_("zoom (lens)=evzh_lens"))});
    Labeled(body, MakeLabel(p, N_("On hover")), {cbxPicHover});
    cbxPicFrame = MakeCombo(p, u"cbxPicFrame"_s, {});
    Labeled(body, MakeLabel(p, N_("Frame")), {cbxPicFrame});
    pnlHoverText = MakeSubPanel(p, u"pnlHoverText"_s);
    edtImgHoverTxt = MakeEdit(pnlHoverText, u"edtImgHoverTxt"_s);
    chkImgHoverTxtBlack = MakeCheck(pnlHoverText, u"chkImgHoverTxtBlack"_s, N_("Text in black"));
    nklImgHoverTxtBkColor = Make<TNKColorBox>(pnlHoverText, u"nklImgHoverTxtBkColor"_s);
    nklImgHoverTxtBkColor->SetShowAutomatic(true);
    nklImgHoverTxtBkColor->SetShowAlpha(true);
    {
        auto *hoverBody = static_cast<QVBoxLayout *>(pnlHoverText->layout());
        Labeled(hoverBody, MakeLabel(pnlHoverText, N_("Text")), {edtImgHoverTxt});
        Row(hoverBody, {nklImgHoverTxtBkColor, chkImgHoverTxtBlack, nullptr});
    }
    body->addWidget(pnlHoverText);
    cbxPicBadge = MakeDrawnCombo(p, u"cbxPicBadge"_s, {});
    sbtBrowseBadge = MakeButton(p, u"sbtBrowseBadge"_s, "folder-open-outline", N_("Browse..."));
    Label9 = MakeLabel(p, N_("Badge"), u"Label9"_s);
    Labeled(body, Label9, {cbxPicBadge, sbtBrowseBadge});
    edtImgRibbonText = MakeEdit(p, u"edtImgRibbonText"_s);
    nklImgRibbonColor = Make<TNKColorBox>(p, u"nklImgRibbonColor"_s);
    // A colour without ribbon text has nothing to colour. LoadPicture enables the box when the
    // paragraph has a ribbon text and disables it otherwise.
    nklImgRibbonColor->setEnabled(false);
    Label39 = MakeLabel(p, N_("Ribbon"), u"Label39"_s);
    Labeled(body, Label39, {edtImgRibbonText, nklImgRibbonColor});
    cbxPicClickAction =
        MakeDrawnCombo(p, u"cbxPicClickAction"_s,
                       {QString(), E(N_("zoom=zoom")), E(N_("link=link")),
                        E(N_("download=download"))});
    sbtPicLink = MakeButton(p, u"sbtPicLink"_s, "link-variant", N_("Link"));
    sbtPicLink->hide();
    Labeled(body, MakeLabel(p, N_("On click")), {cbxPicClickAction, sbtPicLink});
    // Back to the panel's own body. Leaving this out would put the presentation row into the style
    // sub-panel and hide it wherever that is hidden.
    body = pictureBody;
    p = body->parentWidget();
    // Positions matter in this list. CompleteOptionLists inserts a medium slider at index 3,
    // between the faster and the slower one, and LoadPicture puts the grid presentations in at
    // index 1 for catalogues and takes them out again for other topics.
    cbxMPMode = MakeDrawnCombo(p, u"cbxMPMode"_s,
                               {E(N_("Thumbnails=mpv")), E(N_("Slider=slider")),
                                E(N_("Slider (faster)=slider1000")),
                                E(N_("Slider (slower)=slider5000"))});
    spbPropagMPMode = MakeButton(p, u"spbPropagMPMode"_s, "content-duplicate", nullptr);
    lblNewMPMode = MakeLabel(p, N_("New !"), u"lblNewMPMode"_s);
    Labeled(body, MakeLabel(p, N_("Presentation")), {cbxMPMode});
    auto *row = static_cast<QHBoxLayout *>(body->itemAt(body->count() - 1)->layout());
    row->addWidget(spbPropagMPMode);
    row->addWidget(lblNewMPMode);
}

// Adds the media panels and, at two points on the way, calls BuildShopPanels and
// BuildWidgetPanels. Those calls stand where they do because panels appear in the order they are
// added: comments and price come between the YouTube and the audio panel, and all widgets after
// the audio panel.
void TQxFrameBrick::BuildMediaPanels()
{
    QVBoxLayout *body = nullptr;

    QWidget *p = AddPanel(body, cpParaH5Video, "cpParaH5Video", NKLabel4, "NKLabel4",
                          N_("Paragraph HTML5 Video"));
    edtMP4 = MakeEdit(p, u"edtMP4"_s);
    edtWebM = MakeEdit(p, u"edtWebM"_s);
    edtOgv = MakeEdit(p, u"edtOgv"_s);
    Labeled(body, MakeLabel(p, "MP4"), {edtMP4});
    Labeled(body, MakeLabel(p, "WebM"), {edtWebM});
    Labeled(body, MakeLabel(p, "Ogg"), {edtOgv});
    cbxVideoH5playerW =
        MakeCombo(p, u"cbxVideoH5playerW"_s,
                  {u"100%"_s, u"75%"_s, u"50%"_s, u"640px"_s, u"480px"_s, u"320px"_s}, true);
    // The ratio names come first, pixel heights after them. VideoHeightName turns a stored
    // percentage such as 56.25% back into "16:9" so that it matches what is offered here.
    cbxVideoH5playerH =
        MakeCombo(p, u"cbxVideoH5playerH"_s, kRatios + QStringList{u"240px"_s, u"360px"_s}, true);
    Labeled(body, MakeLabel(p, N_("Size")), {cbxVideoH5playerW, cbxVideoH5playerH});
    chkVideoH5Controls = MakeCheck(p, u"chkVideoH5Controls"_s, N_("Controls"));
    chkVideoH5Autoplay = MakeCheck(p, u"chkVideoH5Autoplay"_s, N_("Autoplay"));
    chkVideoH5Loop = MakeCheck(p, u"chkVideoH5Loop"_s, N_("Loop"));
    chkVideoH5Preload = MakeCheck(p, u"chkVideoH5Preload"_s, N_("Preload"));
    Row(body, {chkVideoH5Controls, chkVideoH5Autoplay, nullptr});
    Row(body, {chkVideoH5Loop, chkVideoH5Preload, nullptr});
    htmVideoH5Info = Make<TDzHTMLText>(p, u"htmVideoH5Info"_s);
    htmVideoH5Info->SetText(u"<a:nop>"_s + HTMLEscapeText(_("About video formats..."), {}) +
                            u"</a>"_s);
    body->addWidget(htmVideoH5Info);

    p = AddPanel(body, cpParaPoll, "cpParaPoll", NKLAbel5, "NKLAbel5", N_("Paragraph Poll"));
    // Starts empty because the polls belong to the site: LoadPollList refills it for each
    // paragraph that shows a poll.
    cbxPolls = MakeDrawnCombo(p, u"cbxPolls"_s, {});
    cbxPolls->setMaxVisibleItems(18);
    cbxPolls->setToolTip(E(N_("Poll to display in this paragraph")));
    Labeled(body, MakeLabel(p, N_("Poll")), {cbxPolls});
    btnConfigureISPoll =
        MakeButton(p, u"btnConfigureISPoll"_s, "cog-outline", nullptr, N_("Configure Poll"));
    Row(body, {btnConfigureISPoll, nullptr});
    htmlPollFakeVote = Make<TDzHTMLText>(p, u"htmlPollFakeVote"_s);
    htmlPollFakeVote->setWordWrap(true);
    htmlPollFakeVote->AutoOpenLink = false;
    body->addWidget(htmlPollFakeVote);

    p = AddPanel(body, cpParaML, "cpParaML", NKLabel6, "NKLabel6", N_("Paragraph Subscribe Form"));
    btnLetrix = MakeButton(p, u"btnLetrix"_s, "email-fast-outline", nullptr, "Letrix");
    // A hint alone, as the comments' download: a caption would widen the editor past its panel.
    btnIServMLBackupData = MakeButton(p, u"btnIServMLBackupData"_s, "download-outline",
                                      N_("Download latest contacts"));
    btnConfigureISML =
        MakeButton(p, u"btnConfigureISML"_s, "cog-outline", nullptr, N_("Configure"));
    Row(body, {btnConfigureISML, btnLetrix, btnIServMLBackupData, nullptr});
    Label5 = MakeLabel(p, N_("Add contacts"), u"Label5"_s);
    lbxMLAddContacts = Make<QListWidget>(p, u"lbxMLAddContacts"_s);
    lbxMLAddContacts->setFixedHeight(60);
    Label6 = MakeLabel(p, N_("Remove contacts"), u"Label6"_s);
    lbxMLDelContacts = Make<QListWidget>(p, u"lbxMLDelContacts"_s);
    lbxMLDelContacts->setFixedHeight(60);
    Labeled(body, Label5, {lbxMLAddContacts});
    Labeled(body, Label6, {lbxMLDelContacts});

    p = AddPanel(body, cpParaAddObject, "cpParaAddObject", NKLabel11, "NKLabel11",
                 N_("Paragraph Object"));
    // Caption k - 1 belongs to object kind k, like the icons in ilCpg. There are 23 of them, so
    // the PDF viewer, kind 24, can be chosen in the object list but has no button here.
    static const char *const kAddCaptions[] = {N_("Add a Picture to your paragraph"),
                                               N_("Add a Table to your paragraph"),
                                               N_("Add a Form to your paragraph"),
                                               N_("Add a Map to your paragraph"),
                                               N_("Add a YouTube Video to your paragraph"),
                                               N_("Add an HTML5 Video to your paragraph"),
                                               N_("Add an HTML5 Audio to your paragraph"),
                                               N_("Add a Poll to your paragraph"),
                                               N_("Add a Subscribe Form to your paragraph"),
                                               N_("Add a Twitter Widget to your paragraph"),
                                               N_("Add a Chart to your paragraph"),
                                               N_("Add a Time counter to your paragraph"),
                                               N_("Add a Vimeo video to your paragraph"),
                                               N_("Add a Percentage bar to your paragraph"),
                                               N_("Add a Key Figure to your paragraph"),
                                               N_("Add a Note to your paragraph"),
                                               N_("Add a Plan && Price to your paragraph"),
                                               N_("Add a Card to your paragraph"),
                                               N_("Add a Timeline to your paragraph"),
                                               N_("Add a Rating"),
                                               N_("Add a Lottie animation"),
                                               N_("Add a list of links"),
                                               N_("Add a TikTok video")};
    for (int kind = 1; kind <= 23; ++kind) {
        // The buttons skip the number 20; only the Tag says the kind.
        const int number = kind < 20 ? kind : kind + 1;
        // Kinds 1 to 19 name their buttons with their own number and kinds 20 to 23 with one more,
        // so the rating, kind 20, is PngSpeedButton21. SetUpCaptions meets this gap when it walks
        // through the names.
        QToolButton *button = MakeButton(p, u"PngSpeedButton%1"_s.arg(number), nullptr, nullptr,
                                         kAddCaptions[kind - 1]);
        // The icon is set here and not through MakeButton because ilCpg holds QString names.
        // MakeButton saw a null icon and chose the text-only style, so the style is set again on
        // the next line.
        button->setIcon(ProgramIcon(ilCpg.value(kind - 1)));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // sbtAddParaObject reads the kind from here and uses it as the index in cbxParaObj.
        button->setProperty(kTag, kind);
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        body->addWidget(button);
        connect(button, &QToolButton::clicked, this, [this, button] { sbtAddParaObject(button); });
        FAddObjectButtons.append(button);
    }

    p = AddPanel(body, cpParaYTVideo, "cpParaYTVideo", NKLabel12, "NKLabel12",
                 N_("Paragraph YouTube Video"));
    htmlYTHelp = Make<TDzHTMLText>(p, u"htmlYTHelp"_s);
    htmlYTHelp->setWordWrap(true);
    htmlYTHelp->SetText(
        E(N_("Copy and paste the address of a video from <a href=\"https://www.youtube.com/\">"
             "YouTube</a>.")));
    body->addWidget(htmlYTHelp);
    edtYTadd = MakeEdit(p, u"edtYTadd"_s);
    Labeled(body, MakeLabel(p, N_("Address")), {edtYTadd});
    cbxYTplayerW = MakeCombo(
        p, u"cbxYTplayerW"_s,
        {u"450px"_s, u"560px"_s, u"640px"_s, u"853px"_s, u"100%"_s, u"75%"_s, u"50%"_s}, true);
    cbxYTplayerH =
        MakeCombo(p, u"cbxYTplayerH"_s, kRatios + QStringList{u"315px"_s, u"360px"_s}, true);
    Labeled(body, MakeLabel(p, N_("Size")), {cbxYTplayerW, cbxYTplayerH});
    chkYTallowFullScreen = MakeCheck(p, u"chkYTallowFullScreen"_s, N_("Full screen"));
    chkYTshowRelated = MakeCheck(p, u"chkYTshowRelated"_s, N_("Related videos"));
    Row(body, {chkYTallowFullScreen, chkYTshowRelated, nullptr});

    // Called here for its place in the stack; it works with a body variable of its own, so the one
    // in this method still has to be set by the next AddPanel.
    BuildShopPanels();

    p = AddPanel(body, cpParaH5Audio, "cpParaH5Audio", NKLabel13, "NKLabel13",
                 N_("Paragraph HTML5 Audio"));
    edtMP3 = MakeEdit(p, u"edtMP3"_s);
    edtOgg = MakeEdit(p, u"edtOgg"_s);
    Labeled(body, MakeLabel(p, "MP3"), {edtMP3});
    Labeled(body, MakeLabel(p, "Ogg"), {edtOgg});
    chkAudioH5Autoplay = MakeCheck(p, u"chkAudioH5Autoplay"_s, N_("Autoplay"));
    chkAudioH5Loop = MakeCheck(p, u"chkAudioH5Loop"_s, N_("Loop"));
    chkAudioH5Preload = MakeCheck(p, u"chkAudioH5Preload"_s, N_("Preload"));
    Row(body, {chkAudioH5Autoplay, chkAudioH5Loop, chkAudioH5Preload, nullptr});
    htmAudioH5Info = Make<TDzHTMLText>(p, u"htmAudioH5Info"_s);
    htmAudioH5Info->SetText(u"<a:nop>"_s + HTMLEscapeText(_("About audio formats..."), {}) +
                            u"</a>"_s);
    body->addWidget(htmAudioH5Info);

    // Has to be the final step, because it also adds the stretch below the last panel and connects
    // the controls of all panels.
    BuildWidgetPanels();
}

// Builds the comments panel and the product panel. Several lists stay empty here: product types
// and stock entries come later in the constructor, taxes and shipments from the site each time a
// product is loaded.
void TQxFrameBrick::BuildShopPanels()
{
    QVBoxLayout *body = nullptr;
    QWidget *p =
        AddPanel(body, cpParaBlog, "cpParaBlog", NKLAbel9, "NKLAbel9", N_("Item Comments"));
    chkISNoBlog =
        MakeCheck(p, u"chkISNoBlog"_s, N_("Disable the user comments for this paragraph"));
    chkISBlogClosed =
        MakeCheck(p, u"chkISBlogClosed"_s,
                  N_("Close comment posting on this paragraph (visitors can only read comments)"));
    chkISBlogExpanded =
        MakeCheck(p, u"chkISBlogExpanded"_s, N_("By default, show all comments and the add form"));
    for (QCheckBox *check : {chkISNoBlog, chkISBlogClosed, chkISBlogExpanded}) {
        // Long captions are cut by the narrow panel; the hint keeps them whole.
        check->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        body->addWidget(check);
    }
    btnConfigureISBlog = MakeButton(p, u"btnConfigureISBlog"_s, "cog-outline", nullptr,
                                    N_("Configure comments service"));
    btnIServBlogBackupData = MakeButton(p, u"btnIServBlogBackupData"_s, "download-outline",
                                        N_("Download latest comments"));
    Row(body, {btnConfigureISBlog, btnIServBlogBackupData, nullptr});

    p = AddPanel(body, cpParaPrice, "cpParaPrice", NKLabel7, "NKLabel7",
                 N_("Product Price && Stock"));
    lblPrice = MakeLabel(p, N_("Price"), u"lblPrice"_s);
    edtPrice = MakeEdit(p, u"edtPrice"_s);
    Labeled(body, lblPrice, {edtPrice});
    edtReference = MakeEdit(p, u"edtReference"_s);
    Labeled(body, MakeLabel(p, N_("Reference")), {edtReference});
    cbxPType = MakeCombo(p, u"cbxPType"_s, {});
    Labeled(body, MakeLabel(p, N_("Type")), {cbxPType});
    lblTaxes = MakeLabel(p, N_("Taxes"), u"lblTaxes"_s);
    cbxTaxes = MakeCombo(p, u"cbxTaxes"_s, {});
    Labeled(body, lblTaxes, {cbxTaxes});
    lblQuantity = MakeLabel(p, N_("Stock"), u"lblQuantity"_s);
    edtQuantity = MakeEdit(p, u"edtQuantity"_s);
    // Takes the place of the stock number for items with sub-products.
    cbxDefaultStockNoRTS = MakeCombo(p, u"cbxDefaultStockNoRTS"_s, {});
    cbxDefaultStockNoRTS->hide();
    // -1 stands for a product without a stock number: LoadProductValues shows it when the stored
    // quantity is empty or no number.
    updQuantity = MakeSpin(p, u"updQuantity"_s, -1, 999999);
    updQuantity->setFixedWidth(72);
    Labeled(body, lblQuantity, {edtQuantity, cbxDefaultStockNoRTS});
    static_cast<QHBoxLayout *>(body->itemAt(body->count() - 1)->layout())->addWidget(updQuantity);
    lblItemStockStatus = MakeLabel(p, N_("Replenishment"), u"lblItemStockStatus"_s);
    cbxItemStockStatus = MakeCombo(p, u"cbxItemStockStatus"_s, {});
    Labeled(body, lblItemStockStatus, {cbxItemStockStatus});
    lblQteMax = MakeLabel(p, N_("Maximum per order"), u"lblQteMax"_s);
    // Index 0 means no limit and index 1 is the number 1; LoadProductValues and ShowCart use both
    // positions as constants, the second for file products, so nothing may be inserted before
    // them.
    QStringList maxima{E(N_("<no limit>"))};
    maxima << Numbers(1, 20);
    // Steps that grow with the number: 25 to 100 by 5, 110 to 200 by 10, 250 to 500 by 50, 600 to
    // 1000 by 100 and 1500 to 5000 by 500. A stored maximum between two steps, such as 27, is not
    // in the list and is shown as no limit.
    for (const auto &[from, to, step] :
         {std::tuple{25, 100, 5}, std::tuple{110, 200, 10}, std::tuple{250, 500, 50},
          std::tuple{600, 1000, 100}, std::tuple{1500, 5000, 500}})
        for (int n = from; n <= to; n += step)
            maxima << QString::number(n);
    cbxQteMax = MakeCombo(p, u"cbxQteMax"_s, maxima);
    Labeled(body, lblQteMax, {cbxQteMax});
    chkDisableOrder = MakeCheck(p, u"chkDisableOrder"_s, N_("Not yet for sale"));
    body->addWidget(chkDisableOrder);
    lblShippingWeight = MakeLabel(p, N_("Shipping weight"), u"lblShippingWeight"_s);
    mmoShippingWeight = MakeEdit(p, u"mmoShippingWeight"_s);
    Labeled(body, lblShippingWeight, {mmoShippingWeight});
    lblShipCst = MakeLabel(p, N_("Shipment"), u"lblShipCst"_s);
    cbxShipCst = MakeCombo(p, u"cbxShipCst"_s, {});
    Labeled(body, lblShipCst, {cbxShipCst});
    lblExCnt = MakeLabel(p, N_("Excluded countries"), u"lblExCnt"_s);
    btnExCnt = Make<QPushButton>(p, u"btnExCnt"_s);
    btnExCnt->setText(E(N_("<none>")));
    // The button shows a list of countries that can be longer than the panel is wide. It takes the
    // width it gets, and LoadProductValues puts the full text into the hint.
    btnExCnt->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    Labeled(body, lblExCnt, {btnExCnt});
    btnMorePrices = MakeButton(p, u"btnMorePrices"_s, nullptr, nullptr, N_("More prices"));
    btnRelProds = MakeButton(p, u"btnRelProds"_s, nullptr, nullptr, N_("Related products"));
    Row(body, {btnMorePrices, btnRelProds, nullptr});
    pnlSubProducts = MakeSubPanel(p, u"pnlSubProducts"_s);
    btnAddSubProducts = Make<QPushButton>(pnlSubProducts, u"btnAddSubProducts"_s);
    btnAddSubProducts->setText(E(N_("Sub-products...")));
    Row(BodyOf(pnlSubProducts), {btnAddSubProducts, nullptr});
    body->addWidget(pnlSubProducts);
    pnlFileProduct = MakeSubPanel(p, u"pnlFileProduct"_s);
    edtDownloadFileSrc = MakeEdit(pnlFileProduct, u"edtDownloadFileSrc"_s);
    edtDownloadFileSrc->setReadOnly(true);
    edtDownloadFilename = MakeEdit(pnlFileProduct, u"edtDownloadFilename"_s);
    Labeled(BodyOf(pnlFileProduct), MakeLabel(pnlFileProduct, N_("File")), {edtDownloadFileSrc});
    Labeled(BodyOf(pnlFileProduct), MakeLabel(pnlFileProduct, N_("Download name")),
            {edtDownloadFilename});
    pnlFileProduct->hide();
    body->addWidget(pnlFileProduct);
    chkUseProdMsg = MakeCheck(p, u"chkUseProdMsg"_s, N_("Customer text"));
    body->addWidget(chkUseProdMsg);
    lblProdTextLabel = MakeLabel(p, N_("Label"), u"lblProdTextLabel"_s);
    edtProdTextLabel = MakeEdit(p, u"edtProdTextLabel"_s);
    Labeled(body, lblProdTextLabel, {edtProdTextLabel});
    lblProdTextDefaultValue = MakeLabel(p, N_("Default value"), u"lblProdTextDefaultValue"_s);
    edtProdTextDefaultValue = MakeEdit(p, u"edtProdTextDefaultValue"_s);
    Labeled(body, lblProdTextDefaultValue, {edtProdTextDefaultValue});
}

// Builds the remaining panels and then finishes the form: the stretch at the bottom, the draw
// functions of the lists, the update timer, the two menus and all connections. It has to run after
// every other builder, since that second half touches controls from all of them.
void TQxFrameBrick::BuildWidgetPanels()
{
    QVBoxLayout *body = nullptr;

    QWidget *p = AddPanel(body, cpParaTweets, "cpParaTweets", NKLabel14, "NKLabel14",
                          N_("Paragraph Twitter Widget"));
    edtTweetsURL = MakeEdit(p, u"edtTweetsURL"_s);
    lblTweetURL = MakeLabel(p, N_("Address"), u"lblTweetURL"_s);
    sbtGetTweetsID =
        MakeButton(p, u"sbtGetTweetsID"_s, "twitter", N_("Open this page in your web browser"));
    Labeled(body, lblTweetURL, {edtTweetsURL, sbtGetTweetsID});
    cbxTweetsWidth = MakeCombo(p, u"cbxTweetsWidth"_s,
                               {u"180px"_s, u"250px"_s, u"300px"_s, u"400px"_s, u"520px"_s}, true);
    cbxTweetsHeight =
        MakeCombo(p, u"cbxTweetsHeight"_s, {u"200px"_s, u"300px"_s, u"400px"_s, u"600px"_s}, true);
    Labeled(body, MakeLabel(p, N_("Size")), {cbxTweetsWidth, cbxTweetsHeight});
    // Entry 0 is the default and entry n the number n, so the stored limit can serve as the index
    // directly; LoadWidgetPanels does so.
    cbxTweetsMax = MakeCombo(p, u"cbxTweetsMax"_s, QStringList{E(N_("Default"))} + Numbers(1, 20));
    Labeled(body, MakeLabel(p, N_("Maximum")), {cbxTweetsMax});
    chkTweetsNoHeader = MakeCheck(p, u"chkTweetsNoHeader"_s, N_("No header"));
    chkTweetsNoFooter = MakeCheck(p, u"chkTweetsNoFooter"_s, N_("No footer"));
    chkTweetsTransparent = MakeCheck(p, u"chkTweetsTransparent"_s, N_("Transparent"));
    chkTweetsDarkTheme = MakeCheck(p, u"chkTweetsDarkTheme"_s, N_("Dark theme"));
    Row(body, {chkTweetsNoHeader, chkTweetsNoFooter, nullptr});
    Row(body, {chkTweetsTransparent, chkTweetsDarkTheme, nullptr});

    p = AddPanel(body, cpParaChart, "cpParaChart", NKLabel15, "NKLabel15", N_("Paragraph Chart"));
    // The order must match the stored words in LoadWidgetPanels (line, bar, radar, polar, pie,
    // doughnut), because the type is converted by position.
    cbxChartType = MakeCombo(p, u"cbxChartType"_s,
                             {E(N_("Line")), E(N_("Bar")), E(N_("Radar")), E(N_("Polar Area")),
                              E(N_("Pie")), E(N_("Doughnut"))});
    btnChartData = MakeButton(p, u"btnChartData"_s, nullptr, nullptr, N_("Data..."));
    Labeled(body, MakeLabel(p, N_("Type")), {cbxChartType, btnChartData});
    const QStringList chartSizes{u"200px"_s, u"300px"_s, u"400px"_s, u"600px"_s, u"800px"_s};
    cbxChartWidth = MakeCombo(p, u"cbxChartWidth"_s, chartSizes, true);
    cbxChartHeight = MakeCombo(p, u"cbxChartHeight"_s, chartSizes, true);
    Labeled(body, MakeLabel(p, N_("Size")), {cbxChartWidth, cbxChartHeight});
    chkChartShowTooltip = MakeCheck(p, u"chkChartShowTooltip"_s, N_("Tooltip"));
    chkChartShowLegend = MakeCheck(p, u"chkChartShowLegend"_s, N_("Legend"));
    chkChartShowGrid = MakeCheck(p, u"chkChartShowGrid"_s, N_("Grid"));
    chkChartAnimation = MakeCheck(p, u"chkChartAnimation"_s, N_("Animation"));
    chkChartCurveLine = MakeCheck(p, u"chkChartCurveLine"_s, N_("Curved line"));
    chkChartFillColor = MakeCheck(p, u"chkChartFillColor"_s, N_("Filled color"));
    chkChartScaleZero = MakeCheck(p, u"chkChartScaleZero"_s, N_("Scale at zero"));
    chkChartDot = MakeCheck(p, u"chkChartDot"_s, N_("Dot"));
    chkChartTransparent = MakeCheck(p, u"chkChartTransparent"_s, N_("Transparency"));
    Row(body, {chkChartShowTooltip, chkChartShowLegend, chkChartShowGrid, nullptr});
    Row(body, {chkChartAnimation, chkChartCurveLine, chkChartDot, nullptr});
    Row(body, {chkChartFillColor, chkChartScaleZero, nullptr});
    Row(body, {chkChartTransparent, nullptr});

    p = AddPanel(body, cpParaCountdown, "cpParaCountdown", NKLabel16, "NKLabel16",
                 N_("Paragraph Time counter Widget"));
    dtpCountdownDate = Make<QDateEdit>(p, u"dtpCountdownDate"_s);
    dtpCountdownDate->setCalendarPopup(true);
    dtpCountdownTime = Make<QTimeEdit>(p, u"dtpCountdownTime"_s);
    Labeled(body, MakeLabel(p, N_("Date")), {dtpCountdownDate, dtpCountdownTime});
    // Index 0 shows text only, index 1 circles. The paragraph stores the opposite question,
    // whether there are no circles, so LoadWidgetPanels turns the flag round.
    cbxCountdownStyle = MakeCombo(p, u"cbxCountdownStyle"_s, {E(N_("Text only")), E(N_("Circle"))});
    Labeled(body, MakeLabel(p, N_("Style")), {cbxCountdownStyle});
    clrCountdownCircleBkColor = Make<TNKColorBox>(p, u"clrCountdownCircleBkColor"_s);
    lblCountDownCircleBkColor = MakeLabel(p, N_("Background"), u"lblCountDownCircleBkColor"_s);
    Labeled(body, lblCountDownCircleBkColor, {clrCountdownCircleBkColor});
    cbxCountdownWidth = MakeCombo(
        p, u"cbxCountdownWidth"_s,
        {u"356px"_s, u"480px"_s, u"640px"_s, u"780px"_s, u"960px"_s, u"1024px"_s, u"1280px"_s},
        true);
    cbxCountdownHeight = MakeCombo(p, u"cbxCountdownHeight"_s,
                                   {u"64px"_s, u"100px"_s, u"140px"_s, u"180px"_s, u"240px"_s,
                                    u"300px"_s, u"400px"_s, u"500px"_s},
                                   true);
    Labeled(body, MakeLabel(p, N_("Size")), {cbxCountdownWidth, cbxCountdownHeight});
    edtCountdownStartLabel = MakeEdit(p, u"edtCountdownStartLabel"_s);
    Labeled(body, MakeLabel(p, N_("Label of the coming event")), {edtCountdownStartLabel});
    edtCountdownEndLabel = MakeEdit(p, u"edtCountdownEndLabel"_s);
    // The end text and the redirect address share their place: the end's choice shows one.
    edtCountdownRedirectURL = MakeEdit(p, u"edtCountdownRedirectURL"_s);
    lblCountdownEndLabel =
        MakeLabel(p, N_("Text to display once the event has occurred"), u"lblCountdownEndLabel"_s);
    Labeled(body, lblCountdownEndLabel, {edtCountdownEndLabel, edtCountdownRedirectURL});
    chkCountdownDays = MakeCheck(p, u"chkCountdownDays"_s, N_("Days"));
    chkCountdownHours = MakeCheck(p, u"chkCountdownHours"_s, N_("Hours"));
    chkCountdownMinutes = MakeCheck(p, u"chkCountdownMinutes"_s, N_("Minutes"));
    chkCountdownSeconds = MakeCheck(p, u"chkCountdownSeconds"_s, N_("Seconds"));
    clrCountdownDays = Make<TNKColorBox>(p, u"clrCountdownDays"_s);
    clrCountdownHours = Make<TNKColorBox>(p, u"clrCountdownHours"_s);
    clrCountdownMinutes = Make<TNKColorBox>(p, u"clrCountdownMinutes"_s);
    clrCountdownSeconds = Make<TNKColorBox>(p, u"clrCountdownSeconds"_s);
    Row(body, {chkCountdownDays, clrCountdownDays, chkCountdownHours, clrCountdownHours, nullptr});
    Row(body, {chkCountdownMinutes, clrCountdownMinutes, chkCountdownSeconds, clrCountdownSeconds,
               nullptr});
    // The three radio buttons need no button group: they have the same parent widget, and Qt lets
    // only one of such a set be checked at a time.
    rbtCountdownHideAtZero = Make<QRadioButton>(p, u"rbtCountdownHideAtZero"_s);
    rbtCountdownHideAtZero->setText(E(N_("Stop and hide countdown")));
    rbtCountdownCountPastZero = Make<QRadioButton>(p, u"rbtCountdownCountPastZero"_s);
    rbtCountdownCountPastZero->setText(E(N_("Count the elapsed time since the event")));
    rbtCountdownRedirect = Make<QRadioButton>(p, u"rbtCountdownRedirect"_s);
    rbtCountdownRedirect->setText(E(N_("Redirect to another web page")));
    Row(body, {rbtCountdownHideAtZero, nullptr});
    Row(body, {rbtCountdownCountPastZero, nullptr});
    Row(body, {rbtCountdownRedirect, nullptr});

    p = AddPanel(body, cpParaVimeoVideo, "cpParaVimeoVideo", nklVimeoTitle, "nklVimeoTitle",
                 N_("Vimeo"));
    htmlVimeoHelp = Make<TDzHTMLText>(p, u"htmlVimeoHelp"_s);
    htmlVimeoHelp->setWordWrap(true);
    body->addWidget(htmlVimeoHelp);
    edtVimeoAdd = MakeEdit(p, u"edtVimeoAdd"_s);
    // The box stores as it changes; the button stays for the form's layout only.
    imgVimeoAdd = MakeButton(p, u"imgVimeoAdd"_s, "check-bold", nullptr);
    imgVimeoAdd->hide();
    Labeled(body, MakeLabel(p, N_("Address")), {edtVimeoAdd, imgVimeoAdd});
    cbxVimeoW = MakeCombo(
        p, u"cbxVimeoW"_s,
        {u"425px"_s, u"480px"_s, u"640px"_s, u"960px"_s, u"100%"_s, u"75%"_s, u"50%"_s, u"25%"_s},
        true);
    cbxVimeoH =
        MakeCombo(p, u"cbxVimeoH"_s,
                  kRatios + QStringList{u"349px"_s, u"390px"_s, u"510px"_s, u"750px"_s}, true);
    Labeled(body, MakeLabel(p, N_("Size")), {cbxVimeoW, cbxVimeoH});
    chkVimeoLoop = MakeCheck(p, u"chkVimeoLoop"_s, N_("Loop"));
    chkVimeoAutoStart = MakeCheck(p, u"chkVimeoAutoStart"_s, N_("Autoplay"));
    chkVimeoAllowFullScreen = MakeCheck(p, u"chkVimeoAllowFullScreen"_s, N_("Full screen"));
    Row(body, {chkVimeoLoop, chkVimeoAutoStart, chkVimeoAllowFullScreen, nullptr});

    p = AddPanel(body, cpParaPercentBar, "cpParaPercentBar", NKLabel17, "NKLabel17",
                 N_("Percentage"));
    lvwPercentVals = MakeEntryList(p, u"lvwPercentVals"_s);
    body->addWidget(lvwPercentVals);
    p = AddPanel(body, cpParaKeyFigure, "cpParaKeyFigure", NKLabel18, "NKLabel18",
                 N_("Key figure"));
    lvwKeyFigureVals = MakeEntryList(p, u"lvwKeyFigureVals"_s);
    body->addWidget(lvwKeyFigureVals);
    nklKeyFigureBkColor = Make<TNKColorBox>(p, u"nklKeyFigureBkColor"_s);
    Labeled(body, MakeLabel(p, N_("Background")), {nklKeyFigureBkColor});
    p = AddPanel(body, cpParaPostIt, "cpParaPostIt", NKLabel19, "NKLabel19", N_("Note"));
    cbxPostItPinColor = MakeDrawnCombo(p, u"cbxPostItPinColor"_s, {});
    Labeled(body, MakeLabel(p, N_("Pin")), {cbxPostItPinColor});
    p = AddPanel(body, cpParaPlanPrice, "cpParaPlanPrice", NKLabel20, "NKLabel20", N_("Plan"));
    lvwPlanPriceVals = MakeEntryList(p, u"lvwPlanPriceVals"_s);
    body->addWidget(lvwPlanPriceVals);
    cbxPlanPriceTemplate = MakeDrawnCombo(p, u"cbxPlanPriceTemplate"_s, {});
    Labeled(body, MakeLabel(p, N_("Style")), {cbxPlanPriceTemplate});
    p = AddPanel(body, cpParaVCard, "cpParaVCard", NKLabel21, "NKLabel21", N_("Card"));
    lvwVCardVals = MakeEntryList(p, u"lvwVCardVals"_s);
    body->addWidget(lvwVCardVals);
    cbxVCardStyle = MakeDrawnCombo(p, u"cbxVCardStyle"_s, {});
    Labeled(body, MakeLabel(p, N_("Picture")), {cbxVCardStyle});
    chkVCardHoverTxt = MakeCheck(p, u"chkVCardHoverTxt"_s, N_("text on hover"));
    body->addWidget(chkVCardHoverTxt);
    {
        // The card options: look, text overlay and the horizontal scroll with its group.
        cbxVCardAlign =
            MakeCombo(p, u"cbxVCardAlign"_s, {E(N_("Left")), E(N_("Center")), E(N_("Right"))});
        Labeled(body, MakeLabel(p, N_("Alignment")), {cbxVCardAlign});
        cbxVCardFontSize = MakeCombo(p, u"cbxVCardFontSize"_s,
                                     {u"80%"_s, u"90%"_s, u"100%"_s, u"110%"_s, u"120%"_s,
                                      u"130%"_s, u"140%"_s, u"150%"_s, u"180%"_s, u"200%"_s});
        Labeled(body, MakeLabel(p, N_("Font")), {cbxVCardFontSize});
        // The list cannot be edited, so a width can be shown only when it is one of these texts:
        // 100px to 140px by 20, 160px to 300px by 10, then larger single values.
        QStringList widths{u"100px"_s, u"120px"_s, u"140px"_s};
        for (int n = 160; n <= 300; n += 10)
            widths << QString::number(n) + u"px"_s;
        widths << QStringList{u"320px"_s, u"340px"_s, u"360px"_s, u"400px"_s,  u"430px"_s,
                              u"460px"_s, u"480px"_s, u"512px"_s, u"580px"_s,  u"640px"_s,
                              u"680px"_s, u"800px"_s, u"900px"_s, u"1024px"_s, u"1280px"_s};
        cbxVCardWidth = MakeCombo(p, u"cbxVCardWidth"_s, widths);
        Labeled(body, MakeLabel(p, N_("Width")), {cbxVCardWidth});
        chkVCardDarkText = MakeCheck(p, u"chkVCardDarkText"_s, N_("Text in black"));
        chkVCardShadow = MakeCheck(p, u"chkVCardShadow"_s, N_("Shadow"));
        Row(body, {chkVCardDarkText, chkVCardShadow, nullptr});
        lblVCardHoverTxtFx = MakeLabel(p, N_("Animation"), u"lblVCardHoverTxtFx"_s);
        cbxVCardHoverTxtFx = MakeDrawnCombo(p, u"cbxVCardHoverTxtFx"_s,
                                            {QString(), u"o=sovr-pop"_s, u"\u2192=sovr-left"_s,
                                             u"\u2193=sovr-top"_s, u"+=sovr-spin"_s});
        Labeled(body, lblVCardHoverTxtFx, {cbxVCardHoverTxtFx});
        chkVCardScrollUsed = MakeCheck(p, u"chkVCardScrollUsed"_s, N_("Horizontal Scroll"));
        body->addWidget(chkVCardScrollUsed);
        gbxVCardScroll = Make<QGroupBox>(p, u"gbxVCardScroll"_s);
        auto *scroll = new QVBoxLayout(gbxVCardScroll);
        scroll->setContentsMargins(4, 4, 4, 4);
        VCardMarqueeWidth = MakeCombo(gbxVCardScroll, u"VCardMarqueeWidth"_s,
                                      {u"80%"_s, u"100%"_s, u"500px"_s, u"700px"_s}, true);
        QStringList marqueeHeights;
        for (int n = 100; n <= 400; n += 20)
            marqueeHeights << QString::number(n) + u"px"_s;
        VCardMarqueeHeight =
            MakeCombo(gbxVCardScroll, u"VCardMarqueeHeight"_s, marqueeHeights, true);
        Labeled(scroll, MakeLabel(gbxVCardScroll, N_("Size")),
                {VCardMarqueeWidth, VCardMarqueeHeight});
        nkcVCardMarqueeBkgColor = Make<TNKColorBox>(gbxVCardScroll, u"nkcVCardMarqueeBkgColor"_s);
        Labeled(scroll, MakeLabel(gbxVCardScroll, N_("Background")), {nkcVCardMarqueeBkgColor});
        cbxVCardMarqueeDisplayed =
            MakeCombo(gbxVCardScroll, u"cbxVCardMarqueeDisplayed"_s, Numbers(1, 7));
        Labeled(scroll, MakeLabel(gbxVCardScroll, N_("Max. visible cards")),
                {cbxVCardMarqueeDisplayed});
        cbxVCardMarqueeDuration = MakeCombo(gbxVCardScroll, u"cbxVCardMarqueeDuration"_s,
                                            {E(N_("Slow")), E(N_("Normal")), E(N_("Fast"))});
        Labeled(scroll, MakeLabel(gbxVCardScroll, N_("Speed")), {cbxVCardMarqueeDuration});
        body->addWidget(gbxVCardScroll);
    }
    p = AddPanel(body, cpParaTimeline, "cpParaTimeline", NKLabel22, "NKLabel22", N_("Timeline"));
    lvwTimelineVals = MakeEntryList(p, u"lvwTimelineVals"_s);
    body->addWidget(lvwTimelineVals);
    cbxTimeLineLines = MakeDrawnCombo(p, u"cbxTimeLineLines"_s, {});
    cbxTimeLinePanels = MakeDrawnCombo(p, u"cbxTimeLinePanels"_s, {});
    cbxTimeLineInverted = MakeDrawnCombo(p, u"cbxTimeLineInverted"_s, {});
    Labeled(body, MakeLabel(p, N_("Milestone")), {cbxTimeLineLines});
    Labeled(body, MakeLabel(p, N_("Left")), {cbxTimeLinePanels});
    Labeled(body, MakeLabel(p, N_("Right")), {cbxTimeLineInverted});
    AddPanel(body, cpParaPdfViewer, "cpParaPdfViewer", NKLabel23, "NKLabel23", N_("PDF Viewer"));
    p = AddPanel(body, cpParaRatings, "cpParaRatings", NKLabel24, "NKLabel24", N_("Rating"));
    lblNewRatingSlide = MakeLabel(p, N_("New"), u"lblNewRatingSlide"_s);
    Row(body, {lblNewRatingSlide, nullptr});
    lvwRatingsVals = MakeEntryList(p, u"lvwRatingsVals"_s);
    body->addWidget(lvwRatingsVals);
    {
        // The rating options: stars, quotes, text, display and the reviewers' pictures.
        cbxRatingsMax = MakeDrawnCombo(p, u"cbxRatingsMax"_s, {u" =0"_s, u"3=3"_s, u"5=5"_s});
        cbxRatingsSize =
            MakeDrawnCombo(p, u"cbxRatingsSize"_s,
                           {u"1="_s, u"2=fa-lg"_s, u"3=fa-2x"_s, u"4=fa-3x"_s, u"5=fa-5x"_s});
        Labeled(body, MakeLabel(p, N_("Max.")), {cbxRatingsMax});
        Labeled(body, MakeLabel(p, N_("Size")), {cbxRatingsSize});
        cbxRatingsQuote = MakeCombo(p, u"cbxRatingsQuote"_s,
                                    {QString(), u"\u00AB \u00BB"_s, u"\u201C \u201D"_s, u"\"\""_s});
        cbxRatingsStyle = MakeCombo(p, u"cbxRatingsStyle"_s, {u"\u2191"_s, u"\u2193"_s});
        Labeled(body, MakeLabel(p, N_("Quote")), {cbxRatingsQuote});
        Labeled(body, MakeLabel(p, N_("Style")), {cbxRatingsStyle});
        QStringList fontSizes;
        for (int n = 70; n <= 160; n += 10)
            fontSizes << QString::number(n) + u'%';
        cbxRatingsFontSize = MakeCombo(p, u"cbxRatingsFontSize"_s, fontSizes);
        Labeled(body, MakeLabel(p, N_("Font")), {cbxRatingsFontSize});
        cbxRatingsWidth = MakeCombo(p, u"cbxRatingsWidth"_s,
                                    {u"100%"_s, u"75%"_s, u"200px"_s, u"300px"_s, u"400px"_s,
                                     u"480px"_s, u"640px"_s, u"960px"_s},
                                    true);
        Labeled(body, MakeLabel(p, N_("Width")), {cbxRatingsWidth});
        cbxRatingDisplay = MakeCombo(p, u"cbxRatingDisplay"_s, {E(N_("List")), E(N_("Slider"))});
        Labeled(body, MakeLabel(p, N_("Display")), {cbxRatingDisplay});
        lblRatingSliderSpeed = MakeLabel(p, N_("Freq."), u"lblRatingSliderSpeed"_s);
        // The numbers run from 2 to 12 and go on at 14, so a row's index does not give its seconds
        // by a fixed offset: index 10 is 12 but index 11 is 14. Work with the entry's text.
        cbxRatingSliderSpeed =
            MakeCombo(p, u"cbxRatingSliderSpeed"_s, Numbers(2, 12) + Numbers(14, 19));
        cbxRatingSliderSpeed->setToolTip(E(N_("Interval (s)")));
        chkRatingSliderIndicators = MakeCheck(p, u"chkRatingSliderIndicators"_s, N_("Buttons"));
        Row(body, {lblRatingSliderSpeed, cbxRatingSliderSpeed, chkRatingSliderIndicators, nullptr});
        cbxRatingsImgFrame = MakeCombo(p, u"cbxRatingsImgFrame"_s,
                                       {QString(), u"simple1"_s, u"simple2"_s, u"drop-shadow"_s,
                                        u"thin-border"_s, u"wide-border"_s, u"rounded"_s});
        Labeled(body, MakeLabel(p, N_("Picture frames")), {cbxRatingsImgFrame});
        QStringList pictureWidths{u"75px"_s, u"100px"_s};
        for (int n = 120; n <= 640; n += 20)
            pictureWidths << QString::number(n) + u"px"_s;
        cbxRatingImgWidth = MakeCombo(p, u"cbxRatingImgWidth"_s, pictureWidths);
        cbxRatingsAlign =
            MakeCombo(p, u"cbxRatingsAlign"_s, {E(N_("Left")), E(N_("Center")), E(N_("Right"))});
        Row(body, {MakeLabel(p, N_("Picture")), nullptr});
        Labeled(body, MakeLabel(p, N_("Width")), {cbxRatingImgWidth});
        Labeled(body, MakeLabel(p, N_("Alignment")), {cbxRatingsAlign});
    }
    p = AddPanel(body, cpParaItemSEO, "cpParaItemSEO", NKLabel25, "NKLabel25",
                 N_("Search engine optimization"));
    edtMETATitle = MakeEdit(p, u"edtMETATitle"_s);
    lblMETATitle = MakeLabel(p, N_("Title"), u"lblMETATitle"_s);
    Labeled(body, lblMETATitle, {edtMETATitle});
    mmoMETADescription = Make<QPlainTextEdit>(p, u"mmoMETADescription"_s);
    mmoMETADescription->setFixedHeight(60);
    lblMETADescription = MakeLabel(p, N_("Description"), u"lblMETADescription"_s);
    Labeled(body, lblMETADescription, {mmoMETADescription});
    edtTF = MakeEdit(p, u"edtTF"_s);
    lblTF = MakeLabel(p, N_("File name"), u"lblTF"_s);
    btnTFValidate = MakeButton(p, u"btnTFValidate"_s, nullptr, nullptr, N_("OK"));
    // Nothing has been typed yet, so there is no name to confirm. LoadItemPanels disables the
    // button again each time it shows the stored name.
    btnTFValidate->setEnabled(false);
    Labeled(body, lblTF, {edtTF, btnTFValidate});
    btnCustomHead = MakeButton(p, u"btnCustomHead"_s, nullptr, nullptr,
                               N_("<head> section and other Meta tags ..."));
    HTMLabel3 = Make<TDzHTMLText>(p, u"HTMLabel3"_s);
    HTMLabel3->SetText(u"<a href=\"#\">"_s + HTMLEscapeText(_("SEO help"), {}) + u"</a>"_s);
    Row(body, {btnCustomHead, nullptr, HTMLabel3});
    p = AddPanel(body, cpParaLottie, "cpParaLottie", NKLabel27, "NKLabel27",
                 N_("Lottie animation"));
    htmlLottieInfo = Make<TDzHTMLText>(p, u"htmlLottieInfo"_s);
    htmlLottieInfo->setWordWrap(true);
    body->addWidget(htmlLottieInfo);
    edtLottieJsonURL = MakeEdit(p, u"edtLottieJsonURL"_s);
    sbtPasteLottieURL =
        MakeButton(p, u"sbtPasteLottieURL"_s, "content-paste", N_("Paste the address"));
    sbtBrowseLottieAnimations = MakeButton(p, u"sbtBrowseLottieAnimations"_s, "folder-open-outline",
                                           N_("Add a Lottie animation"));
    Labeled(body, MakeLabel(p, N_("Address")),
            {edtLottieJsonURL, sbtPasteLottieURL, sbtBrowseLottieAnimations});
    cbxLottieWidth = MakeCombo(
        p, u"cbxLottieWidth"_s,
        {u"75px"_s, u"150px"_s, u"300px"_s, u"425px"_s, u"640px"_s, u"768px"_s, u"1024px"_s}, true);
    cbxLottieSpeed = MakeCombo(p, u"cbxLottieSpeed"_s,
                               {u"0.25x"_s, u"0.5x"_s, u"1x"_s, u"1.5x"_s, u"2x"_s, u"3x"_s,
                                u"4x"_s, u"5x"_s, u"7x"_s, u"10x"_s});
    Labeled(body, MakeLabel(p, N_("Width")), {cbxLottieWidth, cbxLottieSpeed});
    p = AddPanel(body, cpParaMultiLinks, "cpParaMultiLinks", NKLabel28, "NKLabel28",
                 N_("List of Links"));
    lvwLinkListVals = MakeEntryList(p, u"lvwLinkListVals"_s, 2);
    body->addWidget(lvwLinkListVals);
    cbxParaLinkListDesign =
        MakeDrawnCombo(p, u"cbxParaLinkListDesign"_s,
                       {E(N_("Basic list=basic")), E(N_("Bullet list=bullet")),
                        E(N_("Ordered list=number")), E(N_("Button with dropdown list=button"))});
    chkParaLinkListCentered = MakeCheck(p, u"chkParaLinkListCentered"_s, N_("Centered"));
    Labeled(body, MakeLabel(p, N_("Style")), {cbxParaLinkListDesign});
    Row(body, {chkParaLinkListCentered, nullptr});
    p = AddPanel(body, cpParaTiktok, "cpParaTiktok", NKLabel26, "NKLabel26", N_("TikTok video"));
    edtTikTokCode = MakeEdit(p, u"edtTikTokCode"_s);
    edtTikTokCode->setReadOnly(true);
    PngSpeedButton25 =
        MakeButton(p, u"PngSpeedButton25"_s, "content-paste", N_("Paste the code of the video"));
    Image1 = MakeButton(p, u"Image1"_s, "help-circle-outline", N_("Help"));
    Labeled(body, MakeLabel(p, N_("Code")), {edtTikTokCode, PngSpeedButton25, Image1});
    BuildListPanelControls();
    BuildValueListControls();
    ConnectWidgetOptions();
    // Takes up the height that is left over, so that the visible panels stay together at the top
    // at their natural height. It must follow the last panel, or later panels would end up below
    // the gap.
    static_cast<QVBoxLayout *>(sbxFrameBrick->widget()->layout())->addStretch(1);

    // Names and values: the lists show the names.
    for (QComboBox *combo :
         {cbxParaStyle, cbxPicHover, cbxMPMode, cbxParaLinkListDesign, cbxPicClickAction}) {
        // The cast holds because all five lists in this loop come from MakeDrawnCombo.
        auto *drawn = static_cast<TDrawnComboBox *>(combo);
        // The click actions read as words of their own: "Zoom", "Link", "Download".
        const bool upper = combo == cbxPicClickAction;
        // combo and upper are captured by value, since the function runs whenever a row is
        // painted, long after this loop has ended.
        TDrawItem draw = [combo, upper](QPainter *painter, int index, const QRect &rect,
                                        bool selected) {
            DrawEntryName(combo, painter, index, rect, selected, upper ? &UpperFirstChar : nullptr);
        };
        drawn->SetDrawItem(draw, kIconSize + 4);
    }
    // The badges show themselves; entry 1 is the badge the paragraph wears.
    {
        auto *badges = static_cast<TDrawnComboBox *>(cbxPicBadge);
        // Draws one badge. Entries from 2 on hold the full path of a badge file and are drawn from
        // it directly; entry 0 is empty, and entry 1 is looked up at each painting, as it depends
        // on the bound paragraph.
        TDrawItem draw = [this](QPainter *painter, int index, const QRect &rect, bool selected) {
            // The list can be painted while no paragraph is bound or while the controls are being
            // filled. The code below uses FTopic and FBrickVal without further tests.
            if (index < 0 || FUpdating || !FTopic || !FBrickVal)
                return;
            QString file = cbxPicBadge->itemText(index);
            if (index == 1) {
                TQxMediaLib *media = FTopic->MediaLib();
                // The paragraph stores the badge as the uid of a picture in the media library, not
                // as a file. Without a uid or a library the path stays empty and no picture file
                // is named.
                const QString uid =
                    QxSettings::Get(FBrickVal, QxElementRows::kRowPicture_BadgeMUID);
                file = media && !uid.isEmpty()
                           ? media->GetMediaFullPath(uid, rect.height(), true, false)
                           : QString();
                // A worn badge kept as SVG is shown through the PNG of the same base name in the
                // templates' badges folder: a source called star.svg is drawn from
                // badges/star.png. Reaching this line with such a path means that media is not
                // null.
                if (file.endsWith(u".svg"_s, Qt::CaseInsensitive))
                    file = ProgramServices().TemplatesDir() + u"badges/"_s +
                           QFileInfo(media->GetMediaSrcPath(uid)).completeBaseName() + u".png"_s;
            }
            DrawPictureCell(file, *painter, rect, selected, nullptr);
        };
        badges->SetDrawItem(draw, kIconSize + 4);
    }
    // The lists give way to the narrow panel.
    for (QComboBox *combo : findChildren<QComboBox *>()) {
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(4);
    }

    // Being single-shot, the timer fires once, half a second after it was last started. Starts
    // that follow each other more quickly keep pushing the moment back, so a burst of them leads
    // to one RefreshParagObject.
    timerObjectUpdate = new QTimer(this);
    timerObjectUpdate->setObjectName(u"timerObjectUpdate"_s);
    timerObjectUpdate->setInterval(500);
    timerObjectUpdate->setSingleShot(true);
    connect(timerObjectUpdate, &QTimer::timeout, this, &TQxFrameBrick::timerObjectUpdateTimer);

    popBIZsettings = new QMenu(this);
    popBIZsettings->setObjectName(u"popBIZsettings"_s);
    static const char *const kShopPages[] = {N_("Shopping cart settings"),
                                             N_("Country management"),
                                             N_("Taxes (VAT, sales tax...)"),
                                             N_("Payment modes"),
                                             N_("Shipments"),
                                             N_("Rebate codes"),
                                             N_("Related products"),
                                             N_("Order form fields"),
                                             N_("Submitted orders configuration"),
                                             N_("Update quantities from orders")};
    // The page number is both the index of the icon in ILBiz and the data of the menu entry,
    // counted from 0 in the order of the captions. That number, not the translated caption, says
    // which page an entry stands for.
    int page = 0;
    for (const char *caption : kShopPages) {
        QAction *action = popBIZsettings->addAction(ProgramIcon(ILBiz.value(page)), E(caption));
        action->setData(page++);
    }
    connect(sbtBizSettings, &QToolButton::clicked, this, [this] { sbtBizSettingsClick(); });
    popParaFormWidth = new QMenu(this);
    popParaFormWidth->setObjectName(u"popParaFormWidth"_s);
    // The captions carry no N_ mark, and each forms the end of its action's object name, as in
    // mnuParaFormWidthLarge. Small and Mini exist as actions but are not shown.
    for (const char *caption : {"XXLarge", "XLarge", "Large", "Normal", "Small", "Mini"}) {
        QAction *action = popParaFormWidth->addAction(E(caption));
        action->setObjectName(u"mnuParaFormWidth"_s + E(caption));
        action->setVisible(QByteArray(caption) != "Small" && QByteArray(caption) != "Mini");
    }

    // Connected after the list was filled. Later changes made by the load methods still arrive
    // here, and cbxParaObjChange drops them while FUpdating is true.
    connect(cbxParaObj, &QComboBox::currentIndexChanged, this, [this] { cbxParaObjChange(); });
    // The connecting methods run together at the end, when every control exists. A connect on a
    // pointer that is not yet set would fail at run time and leave the control without effect.
    ConnectPropertyHandlers();
    ConnectCommandButtons();
    ConnectLayoutBars();
    ConnectPictureHandlers();
    ConnectBackgroundHandlers();
    ConnectDisplayOptions();
    ConnectMediaOptions();
    ConnectPlayerOptions();
    ConnectObjectOptions();
    ConnectPanelButtons();
    BindDialogControls();
}

// Pairs each button with the hook of the dialog it opens, given as a pointer to a member of
// TQxEditorHooks. Two buttons may share a dialog, as properties and bookmark do. A new button that
// opens a dialog belongs in this list, not among the ordinary connections.
void TQxFrameBrick::BindDialogControls()
{
    using H = TQxEditorHooks;
    BindDialogControl(sbtParagProps, &H::DialogParagProps);
    BindDialogControl(sbtParagBookmark, &H::DialogParagProps);
    BindDialogControl(sbtParagPrint, &H::DialogParagPDFOptions);
    BindDialogControl(btnCustomHead, &H::DialogMetaProps);
    BindDialogControl(btnParagBkgImgPos, &H::DialogBkgImgPos);
    BindDialogControl(btnConfigureISPoll, &H::DialogISPollConfig);
    BindDialogControl(btnConfigureISML, &H::DialogIServMLConfig);
    BindDialogControl(btnConfigureISBlog, &H::DialogIServBlogConfig);
    BindDialogControl(sbtBrowseLottieAnimations, &H::DialogLottieFiles);
    BindDialogControl(sbtParaLinkListAdd, &H::DialogAddLinkList);
    BindDialogControl(sbtParaLinkListEdit, &H::DialogEditLinkList);
    BindDialogControl(sbtPicLink, &H::DialogEditLink);
    BindDialogControl(sbtParagWatermark, &H::DialogWatermark);
    BindDialogControl(btnEditTable, &H::DialogEditTable);
    BindDialogControl(btnChartData, &H::DialogChart);
}

// Adds the entries that BuildControls could not give: texts composed from several translations,
// and names read from the theme and from files in the templates folder. It runs once; a second run
// would insert the composed entries twice, since only some of the lists are cleared first.
void TQxFrameBrick::CompleteOptionLists()
{
    // At this point the list holds thumbnails, slider, faster and slower, so index 3 puts the
    // medium speed between the last two.
    cbxMPMode->insertItem(3, _("Slider") + u" ("_s + _("medium") + u")=slider2000"_s);
    // The hint names no presentation: the one chosen is applied.
    static const QRegularExpression placeholder(uR"(\s*["'“”«»]?\s*%s\s*["'“”«»]?)"_s);
    // The pattern takes the placeholder together with the blanks before it and with quotes of
    // several languages around it. The English text becomes "Apply this presentation to all
    // products in the catalog", with a single blank left in the gap.
    spbPropagMPMode->setToolTip(
        _("Apply this presentation \"%s\" to all products in the catalog").remove(placeholder));

    // The wanted words are part of a longer translated text, so the part behind the colon is used:
    // "In stock". In a translation without a colon indexOf gives -1, mid starts at 0 and the whole
    // text is taken.
    const QString inStock = _("Stock status: In stock");
    cbxDefaultStockNoRTS->addItems({u"0"_s, inStock.mid(inStock.indexOf(u':') + 1).trimmed()});

    // These join the list from index 3 on and are stored as written. Every one contains a hyphen,
    // and LoadLayoutPanel uses just that to tell an animation from the words "hidden" and
    // "notgenerated".
    cbxParaDisplay->addItems({u"fade-left"_s, u"fade-right"_s, u"fade-up"_s, u"fade-down"_s,
                              u"zoom-in"_s, u"zoom-out"_s, u"flip-left"_s, u"flip-right"_s,
                              u"flip-up"_s, u"flip-down"_s, u"slide-left"_s, u"slide-right"_s,
                              u"slide-up"_s, u"slide-down"_s});
    // The entries are the stored words and are compared as text in ShowCart and LoadProductValues
    // ("service", "file"), so they must not be translated here.
    cbxPType->addItems({u"product"_s, u"service"_s, u"file"_s});

    const QString overlay = _("Text overlay").toLower();
    // Inserted behind the empty first entry, so that "no effect" stays at index 0 and the zoom
    // entries move down. Selection goes by the value behind the equals sign, so the shift does no
    // harm.
    cbxPicHover->insertItems(1, {overlay + u"=textovr"_s, overlay + u" (o)=textovr-pop"_s,
                                 overlay + u" (→)=textovr-left"_s, overlay + u" (↓)=textovr-top"_s,
                                 overlay + u" (+)=textovr-spin"_s,
                                 _("Color").toLower() + u"=no-color"_s,
                                 _("Opacity").toLower() + u"=no-opct"_s});
    cbxParaStyle->insertItem(1,
                             _("Background") + u" / "_s + _("Parallax effect") + u"=qx-parallax"_s);

    QStringList frames;
    TQxTheme::GetFrameList(frames, true);
    cbxPicFrame->clear();
    cbxPicFrame->addItems(frames);
    const QString templates = ProgramServices().TemplatesDir();
    const QString badges = templates + u"badges/"_s;
    cbxPicBadge->clear();
    // Two entries without a file come first: index 0 for no badge and index 1 for the one the
    // paragraph wears. LoadPicture and the draw function rely on these two positions.
    cbxPicBadge->addItems({QString(), QString()});
    for (const QString &badge : FileNames(badges, u"*.png"_s))
        cbxPicBadge->addItem(badges + badge);

    const QString css = templates + u"scripts/css/"_s;
    cbxPostItPinColor->clear();
    // This colour is added before the style sheet is read, so the list has one entry even when the
    // file is missing or holds no marked colours.
    cbxPostItPinColor->addItem(u"#a9a9a9"_s);
    const QString postit = ReadTextFile(css + u"postit.css"_s);
    for (int n = 1;; ++n) {
        const QString start = u"/*c%1start*/background-color:"_s.arg(n);
        const QString end = u";/*c%1end*/"_s.arg(n);
        const qsizetype from = postit.indexOf(start);
        if (from < 0)
            break;
        const qsizetype to = postit.indexOf(end, from + start.size());
        if (to < 0)
            break;
        const QString color = postit.mid(from + start.size(), to - from - start.size()).trimmed();
        // A text that is no plain colour is left out, but the loop goes on with the next number.
        if (IsPinColor(color))
            cbxPostItPinColor->addItem(color);
    }
    cbxPlanPriceTemplate->clear();
    cbxPlanPriceTemplate->addItems(FileNames(css, u"pbx-*.css"_s));
    // Each list is filled from the style sheets that match its pattern, with "Default" put in
    // front at index 0. The file name itself is the entry.
    const std::pair<QComboBox *, QString> timelines[] = {
        {cbxTimeLineLines, u"tl-line*.css"_s},
        {cbxTimeLinePanels, u"tl-panel*.css"_s},
        {cbxTimeLineInverted, u"tl-inverted*.css"_s}};
    for (const auto &[combo, pattern] : timelines) {
        combo->clear();
        combo->addItems(FileNames(css, pattern));
        combo->insertItem(0, _("Default"));
        combo->setCurrentIndex(0);
    }
    // The translated text carries a size in brackets that does not belong in the list. Everything
    // from the bracket on is cut, so "Square (200x200)" leaves "Square" once it is trimmed below.
    QString square = _("Square (200x200)");
    if (square.contains(u'('))
        square = square.left(square.indexOf(u'('));
    cbxVCardStyle->clear();
    cbxVCardStyle->addItems({square.trimmed() + u"=square"_s, _("Circle") + u"=circle"_s,
                             _("Round corners") + u"=rounded"_s, _("Thumbnail") + u"=letterbox"_s,
                             _("Oval") + u"=oval"_s});
    // A list shows its entries as they are; a label's "&&" is the form designer's escape.
    const QString plan = _("Plan") + u" & "_s + _("Price");
    // 17 is the plan's kind in cbxParaObj. Only the text of the entry changes; the position, on
    // which the other methods rely, stays.
    cbxParaObj->setItemText(17, plan);
    NKLabel20->setText(plan);
    NKLabel7->setText(NKLabel7->text().replace(u"&&"_s, u"&"_s));
}

// Reworks captions once they have been translated. Several steps read a caption and append to it
// or cut it, so the method is meant to run once: a second run would add the dots of the consent
// link and the bracket of the close option again.
void TQxFrameBrick::SetUpCaptions()
{
    edtImgAlt->setToolTip(_("Picture description (alt)"));
    edtImgTitle->setToolTip(_("Title displayed on hover (title)"));
    const QString between = _("The number must be between %d and %d.");
    // Latitude lies between -90 and 90, longitude between -180 and 180. One translated sentence
    // serves both hints, with the numbers filled in by FillNumbers.
    edtMapLatitude->setToolTip(FillNumbers(between, -90, 90));
    edtMapLongitude->setToolTip(FillNumbers(between, -180, 180));
    sbtParagPrint->setToolTip(_("PDF file"));
    // A label shows both ampersands of the text; the help link reads with one.
    nklGMapHelp->setText(_("About map center && marker addresses...").replace(u"&&"_s, u"&"_s));
    QString watermark = _("Watermark your pictures...");
    if (watermark.endsWith(u"..."_s))
        watermark.chop(3);
    sbtParagWatermark->setToolTip(watermark);
    // The Vimeo panel says what the YouTube panel says, of Vimeo.
    htmlVimeoHelp->SetText(htmlYTHelp->Text()
                               .replace(u"https://www.youtube.com/"_s, u"https://vimeo.com/"_s)
                               .replace(u">YouTube<"_s, u">Vimeo<"_s));
    nklVimeoTitle->setText(_("Paragraph YouTube Video").replace(u"YouTube"_s, u"Vimeo"_s));
    chkParagAlertClose->setText(chkParagAlertClose->text() + u" ("_s + _("Button").toLower() +
                                u")"_s);
    chkVCardHoverTxt->setText(UpperFirstChar(chkVCardHoverTxt->text()));
    // Keeps what follows the first comma: "By default, show all comments and the add form" becomes
    // "Show all comments and the add form". A translation without a comma is used whole.
    QString expanded = _("By default, show all comments and the add form");
    if (const qsizetype comma = expanded.indexOf(u','); comma >= 0)
        expanded = expanded.mid(comma + 1);
    chkISBlogExpanded->setText(UpperFirstChar(expanded.trimmed()));
    // The hints repeat the captions because the narrow panel may cut them. The loop stands behind
    // the three changes above so that it copies the final texts.
    for (QCheckBox *check : {chkParagAlertClose, chkVCardHoverTxt, chkISBlogExpanded})
        check->setToolTip(check->text());
    QString lottie = _("Copy and paste a Lottie Animation URL from %s.");
    lottie.replace(u"%s"_s, u"<a:https://lottiefiles.com/featured>LottieFiles</a>"_s);
    htmlLottieInfo->SetText(lottie + u"<br>"_s + _("More information") + u" <a:nop>"_s +
                            LowerFirstChar(_("About Lottie animations...")) + u"</a>."_s);
    for (int i = 0; i < cbxBkgParag->count(); ++i)
        cbxBkgParag->setItemText(i, cbxBkgParag->itemText(i).remove(u"HTML5"_s));
    const QString language = GetUILanguage();
    // The adjustments in this block are for translated texts; the English captions fit as they
    // are.
    if (language != u"en"_s) {
        QString background = _("Background");
        // A word of more than nine characters is cut to eight and a full stop: the German
        // "Hintergrund", with eleven, reads "Hintergr.".
        if (background.size() > 9)
            background = background.left(8) + u'.';
        Label48->setText(background);
        // Takes the English words off captions that contain them. The walk ends at the first
        // number without a button, which is 20. The buttons from 21 on have captions without these
        // words, so the gap costs nothing.
        for (int number = 1;; ++number) {
            auto *button = findChild<QToolButton *>(u"PngSpeedButton%1"_s.arg(number));
            if (!button)
                break;
            button->setText(button->text().remove(u" to your paragraph"_s));
        }
    }
    QString consent = NKLabel35->text();
    // French and Portuguese texts are shortened by the words for "of the users". Other languages
    // keep their text, and all get the three dots.
    if (language == u"fr"_s)
        consent.remove(u" des utilisateurs"_s);
    else if (language == u"pt"_s)
        consent.remove(u" dos usuários"_s);
    NKLabel35->setText(consent + u"..."_s);
    MarkNewFeatureLabel(lblNewMPMode, 0, 0);
    MarkNewFeatureLabel(lblNewRatingSlide, -1, 0);
}

// Binding

void TQxFrameBrick::SetView(TQxChromiumView *view)
{
    // The view may be null: RunJS tests it and then does nothing. The form does not delete it.
    FView = view;
}

// Binds a paragraph of a given topic. The topic is set first because the call below loads the
// controls through it. The handle is set last because that call puts the site's own handle there;
// the one passed in replaces it, and a null paragraph leaves it empty. item is not used, as it is
// derived from the paragraph.
void TQxFrameBrick::MapToBrickVal(TQxTopic *topic, TXMLTag *item, TXMLTag *brickVal,
                                  const QString &paraHandle)
{
    Q_UNUSED(item);
    FTopic = topic;
    MapToBrickVal(brickVal);
    FParaHandle = brickVal ? paraHandle : QString();
}

// Rebinds within the topic set before and reloads everything. A null paragraph clears the item,
// index and handle, and Load then disables the controls, so no handler keeps a stale element.
void TQxFrameBrick::MapToBrickVal(TXMLTag *ABrickVal)
{
    FBrickVal = ABrickVal;
    FParaHandle.clear();
    if (ABrickVal) {
        FItem = TQxTopic::Item_FromBrickVal(ABrickVal);
        TXMLTag *brickVals = FItem ? FItem->FindTag(u"brickvals"_s, true) : nullptr;
        // The paragraph's place among those of its item, counted from 0. If the item has no list,
        // or the paragraph is not in it, indexOf gives -1 and the index becomes 0.
        FBrickValIndex =
            brickVals ? qMax(0, int(brickVals->FindTags(u"brickval"_s).indexOf(ABrickVal))) : 0;
        if (FTopic && FTopic->FParentSite)
            FParaHandle = FTopic->FParentSite->ElementHandle(ABrickVal);
    } else {
        FItem = nullptr;
        FBrickValIndex = 0;
    }
    Load();
}

void TQxFrameBrick::Load()
{
    // Filling the controls must not reach their handlers, and the flag goes down whatever
    // happens on the way.
    const QScopedValueRollback<bool> updating(FUpdating, true);
    // A paragraph without its topic cannot be read: as good as none.
    if (!FBrickVal || !FTopic) {
        EnableAllControls(false);
        return;
    }
    // The scroll area is hidden while panels come and go, so the user does not see the steps in
    // between. The loaders therefore ask isHidden, which tells whether a panel itself was hidden,
    // and not isVisible, which would be false for all of them now.
    sbxFrameBrick->hide();
    for (QFrame *panel : std::as_const(FPanels))
        panel->hide();
    const QString topicType = FTopic->GetType();
    const bool album = topicType == u"album"_s;
    // Everything is enabled first and the loaders then disable what does not apply. In the other
    // order this call would undo their decisions, such as the locked placement of a product.
    EnableAllControls(true);
    // Position 2 is a side panel; LoadItemPanels uses this to leave out the comments there.
    const bool sidePanel = TQxTopic::BrickVal_GetPos(FBrickVal) == 2;
    UpdateParagTitleLabel();
    LoadLayoutPanel(topicType);

    cbxParaObj->setEnabled(!album);
    btnGeneralizeTitle->hide();
    // Starts from "None". LoadPicture and the tests in LoadObjectPanels each move the list when
    // they find their object, so what it shows after them is the paragraph's object.
    cbxParaObj->setCurrentIndex(0);
    // Has to come before LoadObjectPanels, which looks at the picture panel to see whether the
    // paragraph shows a picture and then leaves out most other objects.
    LoadPicture(0, true);
    LoadObjectPanels(album);

    // Kept so that RestoreParagObjectCombo can bring the list back to it.
    FCurrentAdditionalObject = cbxParaObj->currentIndex();
    if (FCurrentAdditionalObject == 0 && !album)
        cpParaAddObject->show();
    ShowBrickLayout(FCurrentAdditionalObject != 0);

    // Runs after the layout and picture loaders on purpose: for a product, ShowPrice overwrites
    // the placement and the picture width that they have just shown.
    LoadItemPanels(sidePanel, topicType);
    cpParaSettings->setVisible(!album);
    // The panels changed their rows while hidden: every layout measures itself again.
    QWidget *content = sbxFrameBrick->widget();
    for (QFrame *box : content->findChildren<QFrame *>())
        box->updateGeometry();
    for (QLayout *layout : content->findChildren<QLayout *>())
        layout->invalidate();
    // The nested layouts were invalidated first and the outermost is activated last, so that one
    // pass computes the new heights before the area appears again.
    content->layout()->invalidate();
    content->layout()->activate();
    sbxFrameBrick->show();
    // The mark on the title is renewed to agree with the body when the layout panel is folded, so
    // a fold made by the user survives the change to another paragraph.
    if (IsPanelCollapsed(cpParaSettings))
        CollapseLabel(NKLabel1, true);
}

// Gives null both when no paragraph is bound and when the paragraph lacks the object; callers such
// as LoadEntryList test for it.
TXMLTag *TQxFrameBrick::ObjectElement(const QString &object) const
{
    return FBrickVal ? FBrickVal->FindTag(object) : nullptr;
}

// Reads a text in the site's current way of handling languages when there is a site, and the plain
// stored value otherwise. A null element gives the default, so callers need not test it first.
QString TQxFrameBrick::ReadLoc(const TXMLTag *element, const QString &path,
                               const QString &def) const
{
    if (!element)
        return def;
    TQxSite *site = FTopic ? FTopic->FParentSite : nullptr;
    return site ? site->ReadLocString(element, path, def) : element->ReadString(path, def);
}

// Selects the entry that stands for a stored value and tells whether there was one. Drawn lists
// are searched for the ending "=value", others for the exact text. An unknown value clears the
// selection, so nothing that is not stored appears chosen.
bool SelectComboByValue(QComboBox *combo, const QString &value)
{
    if (!combo)
        return false;
    int found = -1;
    if (dynamic_cast<TDrawnComboBox *>(combo)) {
        // The equals sign is part of the search, so the value must match from its first character.
        // Looking for evzh_1 finds "zoom (right)=evzh_1" and passes over "zoom (left)=evzh_11". An
        // empty value finds an entry such as "Default=".
        const QString ending = u'=' + value;
        for (int i = 0; i < combo->count() && found < 0; ++i)
            if (combo->itemText(i).endsWith(ending))
                found = i;
    }
    // Also the second chance for drawn lists: their empty first entry has no equals sign and is
    // found here by an empty value.
    if (found < 0)
        found = combo->findText(value, Qt::MatchExactly);
    combo->setCurrentIndex(found);
    return found >= 0;
}

// The stored height is a percentage of the width, and the list shows the ratio it comes from: 9 /
// 16 = 56.25% is 16:9, and 16 / 9 = 177.77% is 9:16. Anything else, such as 360px, is returned
// unchanged.
QString VideoHeightName(const QString &height)
{
    static const std::pair<const char16_t *, const char16_t *> ratios[] = {
        {u"56.25%", u"16:9"}, {u"75%", u"4:3"}, {u"177.77%", u"9:16"}, {u"133.33%", u"3:4"}};
    const QString trimmed = height.trimmed();
    for (const auto &[stored, name] : ratios)
        if (trimmed == QStringView(stored))
            return QString::fromUtf16(name);
    return height;
}

namespace {

using namespace QxElementRows;

// A size the lists show with its unit: "px" after a stored number, nothing for nothing.
QString WithPx(const QString &value)
{
    return value.isEmpty() ? value : value + u"px"_s;
}

// The entry of a plain list equal to the text, none when absent.
void SelectEqual(QComboBox *combo, const QString &text)
{
    combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly));
}

// Shows a stored text in either type of list: an editable one takes any text, a fixed one is moved
// to the equal entry or cleared when it has none.
void SetEditText(QComboBox *combo, const QString &text)
{
    if (combo->isEditable())
        combo->setEditText(text);
    else
        SelectEqual(combo, text);
}

// An integer stored as text; the default when it is no number.
int ToInt(const QString &text, int def)
{
    // The whole trimmed text must be a number: " 12 " gives 12, while "12px" and an empty text
    // give the default.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : def;
}

// The date a countdown carries until one is chosen.
TDateTime NoCountdownDate()
{
    TDateTime date = 0;
    // LoadWidgetPanels compares with this same day, 28 February 1971, to recognise a countdown
    // whose date was not chosen yet; the two must be changed together.
    TryEncodeDate(1971, 2, 28, date);
    return date;
}

} // namespace

void TQxFrameBrick::LoadLayoutPanel(const QString &topicType)
{
    // The steps below follow dependencies: the offset limits the width, and the width decides
    // whether the margin option can be used.
    TXMLTag *brick = FBrickVal;
    const int layout = QxSettings::GetOr(brick, kRowFrame_Layout, int(FTopic->DefaultLayout()));
    // Looked up by text, not used as an index. A layout missing from the list gives -1, which
    // clears the list, while the spin box, whose range starts at 0, shows 0.
    const int layoutEntry = cbxBrickLayout->findText(QString::number(layout), Qt::MatchExactly);
    cbxBrickLayout->setCurrentIndex(layoutEntry);
    spinBrickLayout->setValue(qMax(0, layoutEntry));
    // Limited to 0 to 11 so that 12 - offset leaves the width slider at least one column.
    const int offset = qBound(0, QxSettings::Get(brick, kRowFrame_Offset), 11);
    tbOffset->setValue(offset);
    const int width = QxSettings::Get(brick, kRowFrame_Width);
    // The maximum is set before the value, and the slider cuts what exceeds it: with offset 4 the
    // maximum is 8, and a stored width of 10 is shown as 8. The other way round, an old lower
    // maximum could cut a valid width.
    tbWidth->setMaximum(12 - offset);
    tbWidth->setValue(width);

    const bool album = topicType == u"album"_s;
    cbxParaStyle->setEnabled(!album);
    btnEditCSSStyle->setEnabled(!album);
    if (!album)
        SelectComboByValue(cbxParaStyle, FTopic->BrickVal_GetCSSParaStyle(brick));
    // An unknown or missing alert style falls back to the first entry, alert-success, in the shown
    // list; the stored value is not touched.
    const int alert = cbxParagAlertColor->findText(QxSettings::Get(brick, kRowFrame_AlertStyle),
                                                   Qt::MatchExactly);
    cbxParagAlertColor->setCurrentIndex(qMax(0, alert));
    chkParagAlertShadow->setChecked(QxSettings::Get(brick, kRowFrame_AlertShadow));
    chkParagAlertClose->setChecked(QxSettings::Get(brick, kRowFrame_AlertCloseButton));

    const QString mode = QxSettings::Get(*FTopic, brick, kRowPara_GeneratedMode);
    // Visible unless the stored mode says otherwise. A mode with a hyphen is an animation and is
    // found by name: fade-up stands at index 5, after the three fixed entries, fade-left and
    // fade-right. An animation the list does not know counts as visible.
    int display = 0;
    if (mode == u"hidden"_s)
        display = 1;
    else if (mode == u"notgenerated"_s)
        display = 2;
    else if (mode.contains(u'-'))
        display = qMax(0, cbxParaDisplay->findText(mode, Qt::MatchExactly));
    cbxParaDisplay->setCurrentIndex(display);

    chkNoParagBSMargin->setChecked(QxSettings::Get(brick, kRowFrame_NoMargin));
    chkNoParagBSMargin->show();
    // The margin option applies to paragraphs narrower than the full twelve columns. The slider is
    // asked, not the stored value, so that the limit set by the offset is taken into account.
    chkNoParagBSMargin->setEnabled(tbWidth->value() < 12);
    chkParagDarkText->setChecked(QxSettings::Get(brick, kRowFrame_DarkText));
    chkParagFullHeight->setChecked(QxSettings::Get(brick, kRowFrame_FullHeight));
    chkParagSlideEffect->setChecked(QxSettings::Get(brick, kRowFrame_BkgFixed));
    chkParagTopText->setChecked(QxSettings::Get(brick, kRowFrame_TopText));
    cbxParagImgOpacity->setCurrentIndex(QxSettings::Get(brick, kRowFrame_BkgOpacity) - 1);
    // A video takes precedence over a picture, and a picture over the colour, when a paragraph has
    // more than one of them stored.
    int background = 0;
    if (!QxSettings::Get(brick, kRowFrame_BkgVideo).isEmpty())
        background = 2;
    else if (!QxSettings::Get(brick, kRowFrame_BkgPicture).isEmpty())
        background = 1;
    cbxBkgParag->setCurrentIndex(background);
    clrParagBkg1->SetSelected(HTMLToColor(QxSettings::Get(brick, kRowFrame_BkgColor)));
    clrParagBkg2->SetSelected(HTMLToColor(QxSettings::Get(brick, kRowFrame_BkgColor2)));
    UpdateParallaxEnablers();
    // The blur is stored as a number and the check box shows only whether it is above 0.
    chkParagBlurEffect->setChecked(QxSettings::Get(brick, kRowFrame_BkgBlur) > 0);
    tbWidth->setEnabled(true);
    tbOffset->setEnabled(true);
}

void TQxFrameBrick::LoadObjectPanels(bool bAlbum)
{
    // LoadPicture has decided this just before. Most objects below are tested together with
    // !picture, so a paragraph that shows a picture does not open a second panel for them; video,
    // audio, map and a few others are tested without it.
    const bool picture = !cpParaPic->isHidden();
    const auto used = [this](const char *object) {
        return FTopic->BrickVal_GetFieldUsed(FBrickVal, QString::fromLatin1(object), false);
    };
    // A kind whose test passes shows its panel and takes the object list; the panel of any
    // other is hidden.
    const auto test = [&](bool pass, QFrame *panel, int kind) {
        // An album shows pictures only, so every other object is refused here, in one place for
        // all kinds.
        pass = pass && !bAlbum;
        panel->setVisible(pass);
        // Each kind that passes moves the list. If a paragraph holds several objects, the one
        // tested last is the one shown in the list, while every passing panel stays visible.
        if (pass)
            cbxParaObj->setCurrentIndex(kind);
        return pass;
    };
    if (test(used("table") && !picture, cpParaTable, 2)) {
        TXMLTag *brick = FBrickVal;
        chkTableTopH->setChecked(QxSettings::Get(brick, kRowTable_TopHeader));
        chkTableLeftH->setChecked(QxSettings::Get(brick, kRowTable_LeftHeader));
        chkTableShowBorder->setChecked(QxSettings::Get(brick, kRowTable_ShowBorder));
        chkTableShowZebra->setChecked(QxSettings::Get(brick, kRowTable_ShowZebra));
        updTableCols->setValue(QxSettings::Get(brick, kRowTable_Columns));
        updTableRows->setValue(QxSettings::Get(brick, kRowTable_Rows));
        chkTableResponsive->setChecked(QxSettings::Get(brick, kRowTable_Responsive));
    }
    // Both tests run before the common loader, because LoadMediaPanels looks at which panels are
    // showing and fills just those. The pairs and groups below follow the same pattern.
    const bool video = test(used("video"), cpParaH5Video, 6);
    const bool audio = test(used("audio"), cpParaH5Audio, 7);
    if (video || audio)
        LoadMediaPanels();
    if (test(used("form") && !picture, cpParaForm, 3))
        LoadFormFields();
    if (test(used("gmap"), cpParaMap, 4))
        LoadMapPanel();
    const bool youtube = test(used("youtube") && !picture, cpParaYTVideo, 5);
    const bool vimeo = test(used("vimeo") && !picture, cpParaVimeoVideo, 13);
    if (youtube || vimeo)
        LoadMediaPanels();
    test(used("postit") && !picture, cpParaPostIt, 16);
    if (test(used("percentbars") && !picture, cpParaPercentBar, 14))
        LoadPercentVals();
    if (test(used("keyfigurebars") && !picture, cpParaKeyFigure, 15))
        LoadKeyFigureVals();
    // The display handler runs after the values are in, since it works from the display choice
    // that was just loaded.
    if (test(used("ratings") && !picture, cpParaRatings, 20)) {
        LoadRatingsVals();
        cbxRatingDisplayChange();
    }
    const bool lottie = test(used("lottie"), cpParaLottie, 21);
    const bool tiktok = test(used("tiktok"), cpParaTiktok, 23);
    if (lottie || tiktok)
        LoadMediaPanels();
    if (test(used("multilinks"), cpParaMultiLinks, 22))
        LoadLinkListVals();
    if (test(used("timeline") && !picture, cpParaTimeline, 19))
        LoadTimelineVals();
    if (test(used("planprice") && !picture, cpParaPlanPrice, 17))
        LoadPlanPriceVals();
    if (test(used("vcard") && !picture, cpParaVCard, 18))
        LoadVCardVals();
    TQxSite &site = *FTopic->FParentSite;
    // The site's switches read where they are: showing a paragraph adds nothing to the site.
    const TXMLTag *siteBase = QxSettings::SiteBase(site);
    // The two switches have different defaults: polls count as in use when the site says nothing,
    // Letrix as not in use.
    const bool polls = QxSettings::ReadExisting(site, siteBase, TQxSite::kRowUseISPoll, true);
    if (test(used("poll") && !picture && polls, cpParaPoll, 8))
        LoadPollList();
    const bool letrix = QxSettings::ReadExisting(site, siteBase, TQxSite::kRowIsLetrixUsed, false);
    // Shown or hidden before the mailing list is tested, because LinkMailingList reads the state
    // of this button to choose between the two services.
    btnLetrix->setVisible(letrix);
    if (test(used("mailinglist") && !picture && (site.UseISMailingList() || letrix), cpParaML, 9))
        LinkMailingList();
    const bool tweets = test(used("tweets"), cpParaTweets, 10);
    const bool chart = test(used("chart"), cpParaChart, 11);
    const bool countdown = test(used("countdown"), cpParaCountdown, 12);
    if (tweets || chart || countdown)
        LoadWidgetPanels();
    // The document viewer has nothing to edit: its panel only says which object it is.
    test(used("pdfviewer"), cpParaPdfViewer, 24);
    LoadListPanelOptions();
}

// Fills the player panels that are showing and skips the hidden ones. LoadObjectPanels may call it
// more than once for the same paragraph; a repeated call only puts the same values in again.
void TQxFrameBrick::LoadMediaPanels()
{
    TXMLTag *brick = FBrickVal;
    TQxMediaLib *media = FTopic->MediaLib();
    // A typed address, else the address of the media file chosen from the library.
    const auto source = [&](const auto &address, const auto &mediaUid) {
        const QString typed = QxSettings::Get(brick, address);
        if (!typed.isEmpty() || !media)
            return typed;
        const QString uid = QxSettings::Get(brick, mediaUid);
        return uid.isEmpty() ? QString() : media->GetMediaSrc(uid);
    };
    if (!cpParaH5Video->isHidden()) {
        edtMP4->setText(source(kRowPlayers_VideoMp4Address, kRowPlayers_VideoMp4));
        edtWebM->setText(source(kRowPlayers_VideoWebmAddress, kRowPlayers_VideoWebm));
        edtOgv->setText(source(kRowPlayers_VideoOgvAddress, kRowPlayers_VideoOgv));
        SetEditText(cbxVideoH5playerW, QxSettings::Get(brick, kRowPlayers_VideoWidth));
        // The height goes through VideoHeightName so that a stored percentage is shown as its
        // ratio; the widths are shown as stored.
        SetEditText(cbxVideoH5playerH,
                    VideoHeightName(QxSettings::Get(brick, kRowPlayers_VideoHeight)));
        chkVideoH5Controls->setChecked(QxSettings::Get(brick, kRowPlayers_VideoControls));
        chkVideoH5Autoplay->setChecked(QxSettings::Get(brick, kRowPlayers_VideoAutoplay));
        chkVideoH5Loop->setChecked(QxSettings::Get(brick, kRowPlayers_VideoLoop));
        chkVideoH5Preload->setChecked(QxSettings::Get(brick, kRowPlayers_VideoPreload));
    }
    if (!cpParaH5Audio->isHidden()) {
        edtMP3->setText(source(kRowPlayers_AudioMp3Address, kRowPlayers_AudioMp3));
        edtOgg->setText(source(kRowPlayers_AudioOggAddress, kRowPlayers_AudioOgg));
        chkAudioH5Autoplay->setChecked(QxSettings::Get(brick, kRowPlayers_AudioAutoplay));
        chkAudioH5Loop->setChecked(QxSettings::Get(brick, kRowPlayers_AudioLoop));
        chkAudioH5Preload->setChecked(QxSettings::Get(brick, kRowPlayers_AudioPreload));
    }
    if (!cpParaYTVideo->isHidden()) {
        edtYTadd->clear();
        // A paragraph without an address shows the sample video for the user's language. The
        // sample only appears in the box here and is not written to the paragraph.
        edtYTadd->setText(QxSettings::GetOr(*FTopic, brick, kRowPlayers_YouTubeAddress,
                                            SampleVideoAddress(false, GetUILanguage())));
        chkYTallowFullScreen->setChecked(QxSettings::Get(brick, kRowPlayers_YouTubeFullScreen));
        chkYTshowRelated->setChecked(QxSettings::Get(brick, kRowPlayers_YouTubeShowRelated));
        SetEditText(cbxYTplayerW, QxSettings::Get(brick, kRowPlayers_YouTubeWidth));
        SetEditText(cbxYTplayerH,
                    VideoHeightName(QxSettings::Get(brick, kRowPlayers_YouTubeHeight)));
    }
    if (!cpParaVimeoVideo->isHidden()) {
        edtVimeoAdd->clear();
        edtVimeoAdd->setText(QxSettings::GetOr(*FTopic, brick, kRowPlayers_VimeoAddress,
                                               SampleVideoAddress(true, GetUILanguage())));
        SetEditText(cbxVimeoW, QxSettings::Get(brick, kRowPlayers_VimeoWidth));
        SetEditText(cbxVimeoH, VideoHeightName(QxSettings::Get(brick, kRowPlayers_VimeoHeight)));
        chkVimeoLoop->setChecked(QxSettings::Get(brick, kRowPlayers_VimeoLoop));
        chkVimeoAutoStart->setChecked(QxSettings::Get(brick, kRowPlayers_VimeoAutostart));
        chkVimeoAllowFullScreen->setChecked(QxSettings::Get(brick, kRowPlayers_VimeoFullScreen));
    }
    if (!cpParaPdfViewer->isHidden())
        LoadPdfViewerPanel();
    if (!cpParaLottie->isHidden()) {
        edtLottieJsonURL->setText(
            QxSettings::GetOr(brick, kRowPlayers_LottieAddress, kLottieSampleAddress));
        SetEditText(cbxLottieWidth, QxSettings::GetOr(brick, kRowPlayers_LottieSize, u"300px"_s));
        SelectEqual(cbxLottieSpeed, QxSettings::Get(brick, kRowPlayers_LottieSpeed));
    }
    if (!cpParaTiktok->isHidden()) {
        // The stored code is the service's embedding markup; the box shows the account.
        const QString code = QxSettings::Get(brick, kRowPlayers_TikTokCode);
        // The account is taken from the first "/@" in the markup up to the next double quote: a
        // code containing /@abc" shows @abc. Without "/@" the box stays empty.
        const qsizetype at = code.indexOf(u"/@"_s);
        QString account;
        if (at >= 0) {
            const qsizetype quote = code.indexOf(u'"', at + 2);
            // The 2 skips the slash and the at sign, and the at sign is put back in front. If no
            // quote follows, the length -1 makes mid take the rest of the code.
            account = u'@' + code.mid(at + 2, quote < 0 ? -1 : quote - at - 2);
        }
        edtTikTokCode->setText(account);
    }
}

// Fills both the Google and the Leaflet fields whatever the map type, and then shows or hides the
// Google options. The other type's values are therefore already there when the user switches.
void TQxFrameBrick::LoadMapPanel()
{
    TXMLTag *brick = FBrickVal;
    SetEditText(cbxGMapW, QxSettings::Get(brick, kRowMap_Width));
    SetEditText(cbxGMapH, QxSettings::Get(brick, kRowMap_Height));
    updGMapZ->setValue(QxSettings::Get(brick, kRowMap_Zoom));
    cbxGMapType->setCurrentIndex(QxSettings::Get(brick, kRowMap_MapType));
    // The sample is a text of two lines, of which the second is the marker. A sample without a
    // line break is used whole.
    const QString sample = GetMapSampleLocation(false, false);
    const qsizetype lineBreak = sample.indexOf(u'\n');
    const QString sampleMarker = lineBreak < 0 ? sample : sample.mid(lineBreak + 1);
    mmoGMapMarkers->setPlainText(QxSettings::GetOr(brick, kRowMap_Markers, sampleMarker));
    // A marker has the form "place: text", and the place before the colon is the sample centre.
    // Without a colon indexOf gives -1, and left(-1) returns the full text.
    const QString sampleCenter = sampleMarker.left(sampleMarker.indexOf(u':')).trimmed();
    edtGMapCenter->setText(QxSettings::GetOr(brick, kRowMap_Center, sampleCenter));
    const bool leaflet = Leaflet_IsUsed(*FTopic, brick);
    pnlGMapOptions->setVisible(!leaflet);
    cbxMapType->setCurrentIndex(leaflet ? 1 : 0);
    QString latLong = Leaflet_GetLatLong(brick, false);
    // The old sample place gives way to a landmark of the user's own language.
    if (latLong == u"33.6608333,-95.5652778"_s) {
        // The replaced coordinates are stored in the paragraph as well as shown, so loading
        // changes the element here. The comparison is by exact text: the same place written
        // differently is kept.
        latLong = GetMapSampleLocation(true, true);
        Leaflet_SetLatLong(brick, latLong);
    }
    // Everything before the first comma is the latitude, the rest the longitude: "48.85,2.35"
    // gives 48.85 and 2.35. A text without a comma goes into the latitude box whole and leaves the
    // longitude empty.
    const qsizetype comma = latLong.indexOf(u',');
    edtMapLatitude->setText(comma < 0 ? latLong : latLong.left(comma));
    edtMapLongitude->setText(comma < 0 ? QString() : latLong.mid(comma + 1));
    edtMapTitle->setText(Leaflet_GetTitle(*FTopic, brick));
    mmoMapText->setPlainText(Leaflet_GetText(brick));
}

// Fills the Twitter, chart and countdown panels, each only when LoadObjectPanels has shown it.
// Sizes are stored as bare numbers, so WithPx adds the unit before they are compared with the
// lists or typed into them.
void TQxFrameBrick::LoadWidgetPanels()
{
    TXMLTag *brick = FBrickVal;
    if (!cpParaTweets->isHidden()) {
        SetEditText(cbxTweetsWidth, WithPx(QxSettings::Get(brick, kRowTweets_Width)));
        SetEditText(cbxTweetsHeight, WithPx(QxSettings::Get(brick, kRowTweets_Height)));
        // The number of entries is used as the index, with 0, the default, for an empty or
        // unreadable value.
        cbxTweetsMax->setCurrentIndex(ToInt(QxSettings::Get(brick, kRowTweets_Limit), 0));
        chkTweetsNoHeader->setChecked(QxSettings::Get(brick, kRowTweets_NoHeader));
        chkTweetsNoFooter->setChecked(QxSettings::Get(brick, kRowTweets_NoFooter));
        chkTweetsTransparent->setChecked(QxSettings::Get(brick, kRowTweets_Transparent));
        chkTweetsDarkTheme->setChecked(QxSettings::Get(brick, kRowTweets_DarkTheme));
        edtTweetsURL->setText(QxSettings::Get(brick, kRowTweets_Address));
    }
    if (!cpParaChart->isHidden()) {
        // The stored words in the order of the captions in cbxChartType. A type that is not among
        // them gives -1 and is shown as the first, a line chart.
        static const QStringList types{u"line"_s,  u"bar"_s, u"radar"_s,
                                       u"polar"_s, u"pie"_s, u"doughnut"_s};
        cbxChartType->setCurrentIndex(
            qMax(0, int(types.indexOf(QxSettings::Get(brick, kRowChart_Type)))));
        SetEditText(cbxChartWidth, WithPx(QxSettings::Get(brick, kRowChart_Width)));
        SetEditText(cbxChartHeight, WithPx(QxSettings::Get(brick, kRowChart_Height)));
        // ChartChecks pairs each check box with its setting, so a new chart option needs an entry
        // there and no further line here.
        for (const auto &[check, row] : ChartChecks())
            check->setChecked(QxSettings::Get(brick, *row));
        UpdateChartEnablers();
    }
    if (!cpParaCountdown->isHidden()) {
        const TDateTime none = NoCountdownDate();
        TDateTime date = QxSettings::GetOr(brick, kRowCountdown_Date, none);
        QDateTime shown = DateTimeToQDateTime(date);
        // A date that cannot be converted and the placeholder day both count as not chosen. Only
        // the day is compared, so the time stored with the placeholder does not matter.
        if (!shown.isValid() || shown.date() == QDate(1971, 2, 28)) {
            // A countdown needs a moment ahead to count to.
            shown = FNow().addSecs(120 * 60);
            // The moment, two hours (120 x 60 seconds) from now, is stored at once. If it were
            // only shown, every load would move the countdown to a new time.
            QxSettings::Write(brick, kRowCountdown_Date, QDateTimeToDateTime(shown));
        }
        dtpCountdownDate->setDate(shown.date());
        dtpCountdownTime->setTime(shown.time());
        cbxCountdownStyle->setCurrentIndex(QxSettings::Get(brick, kRowCountdown_NoCircles) ? 0 : 1);
        SetEditText(cbxCountdownWidth, WithPx(QxSettings::Get(brick, kRowCountdown_Width)));
        SetEditText(cbxCountdownHeight, WithPx(QxSettings::Get(brick, kRowCountdown_Height)));
        clrCountdownCircleBkColor->SetSelected(
            HTMLToColor(QxSettings::Get(brick, kRowCountdown_CircleColor)));
        edtCountdownStartLabel->setText(BrickVal_GetCountdownLabel(*FTopic, brick, true));
        edtCountdownEndLabel->setText(BrickVal_GetCountdownLabel(*FTopic, brick, false));
        chkCountdownDays->setChecked(QxSettings::Get(brick, kRowCountdown_ShowDays));
        chkCountdownHours->setChecked(QxSettings::Get(brick, kRowCountdown_ShowHours));
        chkCountdownMinutes->setChecked(QxSettings::Get(brick, kRowCountdown_ShowMinutes));
        chkCountdownSeconds->setChecked(QxSettings::Get(brick, kRowCountdown_ShowSeconds));
        clrCountdownDays->SetSelected(HTMLToColor(QxSettings::Get(brick, kRowCountdown_DaysColor)));
        clrCountdownHours->SetSelected(
            HTMLToColor(QxSettings::Get(brick, kRowCountdown_HoursColor)));
        clrCountdownMinutes->SetSelected(
            HTMLToColor(QxSettings::Get(brick, kRowCountdown_MinutesColor)));
        clrCountdownSeconds->SetSelected(
            HTMLToColor(QxSettings::Get(brick, kRowCountdown_SecondsColor)));
        // The three ways to end exclude each other. A redirect address comes first, then counting
        // on past zero, and hiding is what remains when neither is stored.
        const QString redirect = QxSettings::Get(*FTopic, brick, kRowCountdown_Redirect);
        edtCountdownRedirectURL->setText(redirect);
        if (!redirect.isEmpty()) {
            rbtCountdownRedirect->setChecked(true);
        } else if (QxSettings::Get(brick, kRowCountdown_CountPastZero)) {
            rbtCountdownCountPastZero->setChecked(true);
        } else {
            rbtCountdownHideAtZero->setChecked(true);
        }
        // Called last because the end choice, just set above, decides which of the controls that
        // share a place is to be shown.
        UpdateCountdownEnablers();
    }
}

// Fills the list with the site's polls and settles which one the paragraph uses. Three results are
// possible: the linked poll is selected, a poll object just made is linked to the first poll, or
// the panel is hidden and the link removed.
void TQxFrameBrick::LoadPollList()
{
    cbxPolls->clear();
    const QString pollUid = QxSettings::Get(FBrickVal, kRowPoll_Uid);
    int matched = -1;
    const TXMLTag *polls = FTopic->FParentSite->FXMLData->FindTag(u"site.iserv.polls"_s);
    if (polls) {
        for (const TXMLTag *poll : polls->Children) {
            const QString id = poll->GetAttr(u"id"_s);
            // Id and name are joined so that the id can be read back from the entry: a poll 7
            // named Colours becomes "##7##Colours", and GetHashPrefix is used on such a text when
            // a link is written.
            cbxPolls->addItem(u"##"_s + id + u"##"_s + poll->ReadString(u"name"_s));
            // An empty uid must not match a poll whose id is missing, so it is ruled out before
            // the comparison.
            if (!pollUid.isEmpty() && id == pollUid)
                matched = cbxPolls->count() - 1;
        }
    }
    if (matched >= 0) {
        cbxPolls->setCurrentIndex(matched);
    } else if (FPollCreate && cbxPolls->count() > 0) {
        // The poll object just made takes the site's first poll.
        cbxPolls->setCurrentIndex(0);
        // Writes the link although this is a load method, since a poll object made a moment ago
        // has none yet.
        QxSettings::Write(FBrickVal, kRowPoll_Uid, GetHashPrefix(cbxPolls->itemText(0)));
    } else {
        // A link to no poll is dropped; the list keeps the kind.
        cpParaPoll->hide();
        FBrickVal->DeleteTag(QxSettings::StoredPath(kRowPoll_Uid));
    }
}

void TQxFrameBrick::LinkMailingList()
{
    // The list is linked to the paragraph by its "uid" attribute, or by "id" when it has no uid.
    QString uid = FBrickVal->GetAttr(u"uid"_s);
    if (uid.isEmpty())
        uid = FBrickVal->GetAttr(u"id"_s);
    // Viewing the paragraph again changes nothing: only a new link is written (and marked).
    if (FTopic->ISMailingListUsed() != uid)
        FTopic->SetISMailingListUsed(uid);
    // Relies on LoadObjectPanels having just shown or hidden btnLetrix. With Letrix in use, the
    // download button and the two contact lists below go, as they belong to the other service.
    btnIServMLBackupData->setVisible(btnLetrix->isHidden());
    const bool own = !btnIServMLBackupData->isHidden();
    for (QWidget *control :
         std::initializer_list<QWidget *>{Label5, Label6, lbxMLAddContacts, lbxMLDelContacts})
        control->setVisible(own);
}

// Item panels

void TQxFrameBrick::LoadItemPanels(bool bSidePanel, const QString &topicType)
{
    // Fills what belongs to the item rather than to the paragraph: customer text, price, page data
    // for search engines and comments. ShowPrice must run before the test of cpParaPrice, because
    // it decides whether that panel is showing.
    TQxSite &site = *FTopic->FParentSite;
    TXMLTag *item = FItem;
    chkUseProdMsg->setChecked(QxSettings::Get(item, kRowProduct_CustomMessageUsed));
    // Without a text of its own the item shows the site's standard prompt in the site's language.
    edtProdTextLabel->setText(
        QxSettings::GetOr(site, item, kRowProduct_CustomMessageLabel,
                          site._LC(u"User comments: post form message prompt"_s)));
    edtProdTextDefaultValue->setText(QxSettings::Get(site, item, kRowProduct_CustomMessageDefault));
    const bool customText = chkUseProdMsg->isChecked();
    for (QWidget *control : std::initializer_list<QWidget *>{
             lblProdTextLabel, edtProdTextLabel, lblProdTextDefaultValue, edtProdTextDefaultValue})
        control->setEnabled(customText);

    ShowPrice();

    const bool bound = FTopic && FItem && FBrickVal;
    // The search engine fields belong to an item that has a page of its own: in a catalogue they
    // appear with the first paragraph of the item, in an album with each item, and for other topic
    // types not at all.
    bool seo = false;
    if (topicType == u"catalogue"_s)
        seo = bound && FTopic->BrickVal_IsFirst(FBrickVal);
    else if (topicType == u"album"_s)
        seo = bound;
    cpParaItemSEO->setVisible(seo);
    if (seo) {
        edtMETATitle->setText(FTopic->Item_GetMeta(item, u"title"_s, QString()));
        mmoMETADescription->setPlainText(FTopic->Item_GetMeta(item, u"description"_s, QString()));
        edtTF->setText(FTopic->Item_GetMeta(item, u"filename"_s, QString()));
    }
    // The stored name: nothing to validate, shown in the normal colour.
    btnTFValidate->setEnabled(false);
    edtTF->setPalette(QPalette());
    // Comes after the fields are filled, because the hints are worked out from the texts in the
    // boxes.
    UpdateSEOHints();

    if (!cpParaPrice->isHidden())
        LoadProductValues();

    const bool comments = !bSidePanel && FTopic->EnableISBlog();
    cpParaBlog->setVisible(comments);
    if (comments)
        LoadComments(topicType);
}

// Reads the shop values of the item into the product panel. The type must be selected before
// ShowCart is called, which reads it from the list, and the shipment list must be filled before
// its entry is looked up.
void TQxFrameBrick::LoadProductValues()
{
    TQxSite &site = *FTopic->FParentSite;
    TXMLTag *item = FItem;
    const QString align = QxSettings::Get(item, kRowProduct_CartFormAlign);
    cbxPriceAlign->setCurrentIndex(align == u"left"_s ? 1 : align == u"right"_s ? 2 : 0);
    edtPrice->setText(TrimLeadingZeros(QxSettings::Get(item, kRowProduct_Price)));
    edtReference->setText(FTopic->ShopItem_GetRef(item, -1));
    // A product shown while the box has the focus starts from its own reference.
    FReferenceBeforeChanges = edtReference->text();
    SelectEqual(cbxPType, QxSettings::Get(item, kRowItem_ProductType));
    const QString quantity = QxSettings::Get(item, kRowProduct_Quantity);
    edtQuantity->setText(quantity);
    // The spin box needs a number, so an empty quantity appears as -1, while the text box beside
    // it stays empty.
    updQuantity->setValue(ToInt(quantity, -1));
    // An empty quantity or -1 means that stock is not counted, which the two-entry list shows as
    // in stock, index 1. Every other number, also one above 0, selects the entry "0".
    cbxDefaultStockNoRTS->setCurrentIndex(quantity.isEmpty() || quantity == u"-1"_s ? 1 : 0);
    SelectEqual(cbxItemStockStatus,
                QxSettings::GetOr(item, kRowProduct_StockStatus, u"unknowndelay"_s));

    // One flag per tax of the site: the tax's default unless the item lists it the other way.
    const QStringList taxes = site.GetSC_TaxesList(u"\n"_s).split(u'\n', Qt::SkipEmptyParts);
    // The commas added at both ends let each entry be found as ",code=0," or ",code=1,", also at
    // the start and end of the list, and keep a code from matching the tail of a longer one.
    const QString own = u',' + QxSettings::Get(item, kRowProduct_Taxes) + u',';
    FSelectedTaxes.clear();
    cbxTaxes->clear();
    if (taxes.isEmpty()) {
        lblTaxes->hide();
        cbxTaxes->hide();
        lblPrice->setText(_("Price"));
    } else {
        // The part of a line before the slash holds the tax and its default. For T1=1 the item's
        // list is searched for T1=0: the tax applies unless it is found. For T1=0 it is searched
        // for T1=1, and the tax applies only if it is found.
        for (const QString &tax : taxes) {
            const QString code = tax.left(tax.indexOf(u'/'));
            bool selected;
            if (code.endsWith(u"=1"_s))
                selected = !own.contains(u',' + code.chopped(1) + u"0,"_s);
            else
                selected = own.contains(u',' + code.chopped(1) + u"1,"_s);
            // The flags are kept in the order of the list entries, so index i in both means the
            // same tax. Whatever changes one must change the other.
            FSelectedTaxes.append(selected);
            cbxTaxes->addItem(tax);
        }
        lblTaxes->show();
        cbxTaxes->show();
        cbxTaxes->setCurrentIndex(0);
        lblPrice->setText(site.VATIncluded() ? _("Price (tax incl.)") : _("Price (tax excl.)"));
    }
    UpdateTaxesLabel();
    // The cart object's width: the line of the topic's value, "auto" without one.
    const QString width =
        u'=' + (FTopic->CartObjWidth().isEmpty() ? u"1"_s : FTopic->CartObjWidth());
    cbxCartObjWidth->setCurrentIndex(-1);
    for (int i = 0; i < cbxCartObjWidth->count() && cbxCartObjWidth->currentIndex() < 0; ++i)
        if (cbxCartObjWidth->itemText(i).endsWith(width))
            cbxCartObjWidth->setCurrentIndex(i);
    // ShowCart decides which of these controls are enabled for the product type and the cart, and
    // also sets the maximum; the lines below set it once more from the item.
    ShowCart();
    const int maximum = cbxQteMax->findText(
        QxSettings::GetOr(item, kRowProduct_MaxQuantity, u"0"_s), Qt::MatchExactly);
    cbxQteMax->setCurrentIndex(qMax(0, maximum));
    // A file can be ordered once: index 1 is the entry "1", whatever maximum is stored.
    if (cbxPType->currentText() == u"file"_s)
        cbxQteMax->setCurrentIndex(1);
    chkDisableOrder->setChecked(QxSettings::Get(item, kRowProduct_OrderDisabled));
    mmoShippingWeight->setText(
        TrimLeadingZeros(QxSettings::GetOr(item, kRowProduct_ShippingWeight, u"0"_s)));
    LoadCstShipments();
    const QString shipment = QxSettings::Get(item, kRowProduct_ShippingCost);
    QStringList shipments;
    for (int i = 0; i < cbxShipCst->count(); ++i)
        shipments << cbxShipCst->itemText(i);
    // The item stores the uid alone while the entries read "uid=name", so the entry is found by
    // its beginning.
    cbxShipCst->setCurrentIndex(IndexOfLineStartingWith(shipments, shipment));
    const QString excluded = QxSettings::Get(item, kRowProduct_ExcludedCountries);
    // The button itself carries the stored country codes, in two properties, because its caption
    // shows the countries' names for the user and cannot be turned back into codes.
    btnExCnt->setWhatsThis(excluded);
    btnExCnt->setProperty("HelpKeyword", excluded);
    const QString countries = excluded.isEmpty()
                                  ? QString()
                                  : site.GetSC_CountriesAsList(GetUILanguageID(), excluded, false);
    btnExCnt->setText(countries.isEmpty() ? _("<none>") : countries);
    btnExCnt->setToolTip(btnExCnt->text());
}

// Where comments are attached depends on the topic: to each paragraph or to the whole item of a
// page, to the picture of an album, to the item of a catalogue. The method picks the element to
// read accordingly and words the captions to match.
void TQxFrameBrick::LoadComments(const QString &topicType)
{
    TQxSite &site = *FTopic->FParentSite;
    const bool expandedByDefault = QxSettings::ReadExisting(
        site, QxSettings::SiteBase(site), TQxSite::kRowBlogCommentsExpanded, false);
    // The comment values of the paragraph, or of its item.
    const auto fill = [&](const TXMLTag *element, bool withSwitch) {
        if (withSwitch)
            chkISNoBlog->setChecked(QxSettings::Get(element, kRowPara_BlogDisabled));
        chkISBlogClosed->setChecked(QxSettings::Get(element, kRowFrame_BlogClosed));
        chkISBlogExpanded->setChecked(
            QxSettings::GetOr(element, kRowFrame_BlogExpanded, expandedByDefault));
    };
    if (topicType == u"page"_s) {
        chkISNoBlog->setText(_("Disable the user comments for this paragraph"));
        // Without a stored mode the page counts as "allitems", with one set of comments for the
        // page.
        const QString mode = FTopic->FXMLData->ReadString(
            QxSettings::StoredPath(TQxTopic::kRowBlogMode), u"allitems"_s);
        if (mode == u"allparas"_s) {
            chkISBlogClosed->setText(
                _("Close comment posting on this paragraph (visitors can only read comments)"));
            chkISNoBlog->setEnabled(true);
            fill(FBrickVal, true);
        } else {
            chkISBlogClosed->setText(
                _("Close comment posting on this page (visitors can only read comments)"));
            fill(FItem, false);
            // In this mode the paragraph has no switch of its own, so the box is cleared and
            // locked; otherwise it would keep the state of the paragraph shown before.
            chkISNoBlog->setChecked(false);
            chkISNoBlog->setEnabled(false);
        }
    } else if (topicType == u"album"_s) {
        chkISNoBlog->setText(_("Disable the user comments for this picture"));
        chkISBlogClosed->setText(
            _("Close comment posting on this picture (visitors can only read comments)"));
        fill(FItem, true);
    } else if (topicType == u"catalogue"_s) {
        chkISNoBlog->setText(_("Disable the user comments for this item"));
        chkISNoBlog->setEnabled(true);
        chkISBlogClosed->setText(
            _("Close comment posting on this item (visitors can only read comments)"));
        fill(FItem, true);
    } else {
        chkISNoBlog->setEnabled(false);
    }
    for (QCheckBox *check : {chkISNoBlog, chkISBlogClosed, chkISBlogExpanded})
        check->setToolTip(check->text());
    // Once comments are disabled the other two choices have no meaning. This is derived from the
    // box, so it must stay behind the calls that fill it.
    chkISBlogClosed->setEnabled(!chkISNoBlog->isChecked());
    chkISBlogExpanded->setEnabled(!chkISNoBlog->isChecked());
}

// Shows the product panel for the first paragraph of a catalogue item when the topic uses prices;
// further paragraphs of the same item do not get it. Whether the item's values are then loaded is
// decided in LoadItemPanels by looking at this panel.
void TQxFrameBrick::ShowPrice()
{
    const bool product = FTopic && FItem && FBrickVal && FTopic->GetType() == u"catalogue"_s &&
                         FTopic->UsePrice() && FTopic->BrickVal_IsFirst(FBrickVal);
    cpParaPrice->setVisible(product);
    pnlPriceAlign->setVisible(product && FTopic->UseCart());
    cbxCartObjWidth->setVisible(product);
    if (!product)
        return;
    // The product's picture stands beside the cart form, as its placement 3 lays it out.
    cbxBrickLayout->setEnabled(false);
    spinBrickLayout->setEnabled(false);
    cbxBrickLayout->setCurrentIndex(3);
    spinBrickLayout->setValue(3);
    // LoadPicture respects this lock: it leaves the width alone while the box is disabled, so
    // "auto" stays when another picture of the product is shown.
    cbxPicW->setEnabled(false);
    cbxPicW->setEditText(u"auto"_s);
}

// Sets what can be edited from four facts: whether the topic has a cart, whether the site has
// shipments, the product type, and whether the item has sub-products. It starts with the general
// rules and then applies the stricter ones of a file product, so the order of the blocks matters.
void TQxFrameBrick::ShowCart()
{
    if (!FTopic || !FItem)
        return;
    TQxSite &site = *FTopic->FParentSite;
    const bool cart = FTopic->UseCart();
    const bool shipments = site.UseShipments();
    const bool service = cbxPType->currentText() == u"service"_s;
    pnlSubProducts->setVisible(cart);
    btnAddSubProducts->setVisible(cart);
    lblTaxes->setEnabled(cart);
    cbxTaxes->setEnabled(cart);
    lblQuantity->setEnabled(cart && !service);
    edtQuantity->setEnabled(cart && !service);
    const bool subProducts = FTopic->Item_UseCTT(FItem);
    if (subProducts && !site.UseISForm2mailRealtimeStock()) {
        // Without stock kept in real time, sub-products only say whether they are in stock.
        edtQuantity->hide();
        updQuantity->hide();
        cbxDefaultStockNoRTS->show();
        lblQuantity->show();
    } else {
        cbxDefaultStockNoRTS->hide();
        lblQuantity->show();
        edtQuantity->show();
        updQuantity->show();
        // With stock kept in real time the number belongs to the sub-products, so the field of the
        // item is shown but cannot be edited.
        if (subProducts) {
            lblQuantity->setEnabled(false);
            edtQuantity->setEnabled(false);
        }
    }
    updQuantity->setEnabled(cart);
    lblQteMax->setEnabled(cart);
    cbxQteMax->setEnabled(cart);
    lblItemStockStatus->setEnabled(cart && !service);
    cbxItemStockStatus->setEnabled(cart && !service);
    lblShippingWeight->setEnabled(cart && shipments && !service);
    mmoShippingWeight->setEnabled(cart && shipments && !service);
    // The shipping cost follows the weight's rule by asking its label, so the condition is written
    // once.
    lblShipCst->setEnabled(lblShippingWeight->isEnabled());
    cbxShipCst->setEnabled(lblShippingWeight->isEnabled());
    lblExCnt->setEnabled(cart && shipments);
    btnExCnt->setEnabled(cart && shipments);
    btnAddSubProducts->setEnabled(true);
    const bool file = !service && cbxPType->currentText() == u"file"_s;
    if (!service) {
        pnlFileProduct->setVisible(file);
        if (file) {
            // A downloaded file has no stock, weight or shipment and no sub-products, so the
            // controls enabled above are disabled again. The taxes are kept as for any other
            // product in a cart.
            btnAddSubProducts->setEnabled(false);
            lblTaxes->setEnabled(cart);
            cbxTaxes->setEnabled(cart);
            for (QWidget *control : std::initializer_list<QWidget *>{
                     lblQuantity, edtQuantity, updQuantity, cbxDefaultStockNoRTS, lblQteMax,
                     cbxQteMax, lblItemStockStatus, cbxItemStockStatus, lblShippingWeight,
                     mmoShippingWeight, lblShipCst, cbxShipCst, lblExCnt, btnExCnt})
                control->setEnabled(false);
            cbxQteMax->setCurrentIndex(1);
            // Read where it is: showing the product makes no "dlfile" element.
            const QString source = FItem->ReadString(u"shopinfo.dlfile.src"_s);
            // Backslashes are turned into slashes because QFileInfo splits at slashes on every
            // system: files\guide.zip gives guide.zip also outside Windows.
            const QFileInfo info(QString(source).replace(u'\\', u'/'));
            edtDownloadFileSrc->setText(info.fileName());
            // The file name box has a handler that writes to the item. While FUpdating is true
            // that handler returns at once, so showing the name does not mark the topic modified.
            const QScopedValueRollback<bool> updating(FUpdating, true);
            edtDownloadFilename->setText(QxSettings::Get(FItem, kRowDlFile_FileName));
        }
    }
    for (QWidget *control :
         std::initializer_list<QWidget *>{chkUseProdMsg, lblProdTextLabel, edtProdTextLabel,
                                          lblProdTextDefaultValue, edtProdTextDefaultValue})
        control->setVisible(!file);
    // A file product forces the maximum to one, so on leaving that type the stored maximum is read
    // again. A stored 0, the default, is not in the list and selects "<no limit>" at index 0.
    if (!file) {
        const int maximum = cbxQteMax->findText(
            QxSettings::GetOr(FItem, kRowProduct_MaxQuantity, u"0"_s), Qt::MatchExactly);
        cbxQteMax->setCurrentIndex(qMax(0, maximum));
    }
}

// Rebuilds the list of shipments and keeps the entry that was selected, if it is still there. The
// guard stops the change of the selection from being taken for the user's choice.
void TQxFrameBrick::LoadCstShipments()
{
    const QScopedValueRollback<bool> updating(FUpdating, true);
    const QString current = cbxShipCst->currentText();
    cbxShipCst->clear();
    cbxShipCst->addItem(_("<none>"));
    TQxSite *site = FTopic ? FTopic->FParentSite : nullptr;
    const TXMLTag *list = site ? site->FXMLData->FindTag(u"site.shopcart.shipments"_s) : nullptr;
    // Only the modes whose cost each product states have a place here.
    if (list)
        for (const TXMLTag *shipment : list->FindTags(u"shipment"_s)) {
            if (QxSettings::Get(shipment, kRowShopShipping_Mode) != u"prod"_s)
                continue;
            const QString uid = QxSettings::GetOr(shipment, kRowShopShipping_Uid, u"#ERR_UID#"_s);
            // The uid comes first so that LoadProductValues can find the entry by its beginning;
            // the name is read in the site's language.
            cbxShipCst->addItem(uid + u'=' +
                                QxSettings::Get(*site, shipment, kRowShopShipping_Name));
        }
    cbxShipCst->setCurrentIndex(qMax(0, cbxShipCst->findText(current, Qt::MatchExactly)));
}

// Colours the captions red as hints and blocks nothing: a title outside 10 to 69 characters, a
// description that is too long, and a page without a file name of its own. It reads the boxes, so
// it can be called after each change.
void TQxFrameBrick::UpdateSEOHints()
{
    const auto mark = [](QLabel *label, bool bad) {
        label->setStyleSheet(bad ? u"color: red;"_s : QString());
    };
    const qsizetype title = edtMETATitle->text().size();
    mark(lblMETATitle, title < 10 || title > 69);
    // Counted as the page will carry it: every line with a two-character line break.
    qsizetype description = 0;
    // An empty box counts 2, since split yields one empty line. Two lines of 130 characters give 2
    // x 132 = 264 and pass; 268 is the first length that is marked.
    for (const QString &line : mmoMETADescription->toPlainText().split(u'\n'))
        description += line.size() + 2;
    mark(lblMETADescription, description >= 268);
    // Only the site's home page has its name by nature; any other page needs one stored.
    const bool needsName = FTopic && FItem && FTopic->FParentSite &&
                           !FTopic->FParentSite->IsMainTopic(FTopic, nullptr) &&
                           FTopic->Item_GetMeta(FItem, u"filename"_s, QString()).isEmpty();
    mark(lblTF, needsName);
}

void TQxFrameBrick::edtDownloadFilenameChange()
{
    // The method sets the text of its own box below, which would call it again. The flag breaks
    // that circle and also keeps loading from writing.
    if (FUpdating || !FTopic || !FItem)
        return;
    QString text = edtDownloadFilename->text().toLower();
    const QString source = FItem->ReadString(u"shopinfo.dlfile.src"_s);
    const QString extension = QFileInfo(QString(source).replace(u'\\', u'/')).suffix().toLower();
    // The name is typed without the extension, which always is the source file's.
    const QString typedExtension = QFileInfo(text).suffix();
    // A user who types the extension too does not get it twice: for a source guide.pdf,
    // "Manual.PDF" is lowered, loses .pdf and gets it back below as manual.pdf. A different
    // extension is kept as part of the name.
    if (!typedExtension.isEmpty() && typedExtension == extension)
        text.chop(extension.size() + 1);
    QString name = MakeWebSafeName(text, GetUILanguage(), false, true, false);
    if (!extension.isEmpty())
        name += u'.' + extension;
    // Setting the text moves the caret to the end. The position is noted before and put back
    // after, limited to the new length because the cleaned name can be shorter.
    const int caret = edtDownloadFilename->cursorPosition();
    // The cleaned name is stored and then shown, so the box and the item agree after every
    // keystroke.
    QxSettings::Write(FItem, kRowDlFile_FileName, name);
    FTopic->SetModified(true);
    const QScopedValueRollback<bool> updating(FUpdating, true);
    edtDownloadFilename->setText(name);
    edtDownloadFilename->setCursorPosition(qMin(caret, int(name.size())));
}

// Picture and entry lists

void TQxFrameBrick::LoadPicture(int picNum, bool bRefreshPreview)
{
    if (!FBrickVal || !FTopic)
        return;
    // Set here as well as in Load because this method is also used on its own; the guard restores
    // whatever value it found.
    const QScopedValueRollback<bool> updating(FUpdating, true);
    TXMLTag *brick = FBrickVal;
    const QString topicType = FTopic->GetType();
    const bool album = topicType == u"album"_s;
    const bool catalogue = topicType == u"catalogue"_s;
    spbPropagMPMode->hide();
    lblNewMPMode->hide();
    // An album's item is a picture by nature. Elsewhere the paragraph must use a picture object,
    // and without one the panel is hidden and nothing more is read.
    const bool shown = album || FTopic->BrickVal_GetFieldUsed(brick, u"picture"_s, false);
    // No ribbon, no colour to give it, whether the panel shows or not.
    const QString ribbon = FTopic->BrickVal_GetRibbonText(brick);
    nklImgRibbonColor->setEnabled(!ribbon.isEmpty());
    if (!shown) {
        cpParaPic->hide();
        return;
    }
    cbxParaObj->setCurrentIndex(1);
    // An album's item holds one picture, shown as the album shows it.
    for (QWidget *control : std::initializer_list<QWidget *>{sbtParaAddSubPic, pnlPicStyle,
                                                             pnlSubPicNav, cbxMPMode,
                                                             sbtParaClearPic})
        control->setVisible(!album);
    // Hidden or disabled controls above are the same for each picture of an album; the controls
    // for several pictures are settled further down, from the count.
    sbtParaPastePic->setEnabled(!album);

    // The grid presentations belong to catalogues: put in or taken out once per load.
    const QString grid = _("Grid");
    const QStringList grids = GridPresetEntries(grid);
    // Entry 1 tells whether the grids are in the list already. Without this test, each load of a
    // catalogue paragraph would add them once more.
    const bool hasGrids = cbxMPMode->count() > 1 && cbxMPMode->itemText(1) == grids.constFirst();
    if (catalogue && !hasGrids) {
        for (int i = 0; i < grids.size(); ++i)
            cbxMPMode->insertItem(1 + i, grids.at(i));
    } else if (!catalogue && hasGrids) {
        // Removed from the highest index down, since taking out an entry moves all later ones up
        // by one. Insertion above runs upwards, so the grids keep their order.
        for (int i = int(grids.size()); i >= 1; --i)
            cbxMPMode->removeItem(i);
    }

    if (!album) {
        const int count = FTopic->BrickVal_GetPicCount(brick);
        const bool several = count > 1;
        pnlSubPicNav->setVisible(several);
        cbxMPMode->setVisible(several);
        spbPropagMPMode->setVisible(several && catalogue);
        lblNewMPMode->setVisible(several && catalogue);
        // A number past the end shows the last picture, which happens when pictures were removed.
        // With a count of 0 the inner minimum is -1 and the result 0.
        picNum = qMax(0, qMin(picNum, count - 1));
        cbxPicNum->clear();
        for (int n = 1; n <= count; ++n)
            cbxPicNum->addItem(QString::number(n));
        // The list counts from 1 for the user and the index from 0, so index picNum reads picNum +
        // 1.
        cbxPicNum->setCurrentIndex(count > 0 ? picNum : -1);
        const QString mode = QxSettings::Get(brick, kRowPicture_MultiMode);
        SelectComboByValue(cbxMPMode, mode);
        // A single picture has no viewer in the page to move.
        if (bRefreshPreview && several) {
            const QString uid = FTopic->BrickVal_GetUId(brick);
            if (mode == u"mpv"_s)
                RunPageScript(MpvShowPicScript(uid, picNum));
            else if (mode.startsWith(u"slider"_s))
                RunPageScript(CarouselScript(uid, picNum));
        }
    }
    // Other code that acts on the shown picture finds its index here, so it is set before the
    // preview is painted.
    pbxPicture->setProperty(kTag, picNum);

    const QString uid = FTopic->BrickVal_GetPicUID(brick, picNum);
    TQxMediaLib *media = FTopic->MediaLib();
    edtImgAlt->setText(media && !uid.isEmpty() ? media->GetMediaAlt(uid) : QString());
    edtImgTitle->setText(media && !uid.isEmpty() ? media->GetMediaTitle(uid) : QString());
    chkImgHoverTxtBlack->setChecked(QxSettings::Get(brick, kRowPicture_OverlayDarkText));
    edtImgHoverTxt->setText(FTopic->BrickVal_GetImgHoverText(brick));
    const QString hoverBack = FTopic->BrickVal_GetImgHoverBkgColor(brick);
    // Three stored forms are understood: nothing means automatic, a CSS colour is taken with its
    // transparency, and the rest is read as a hexadecimal colour that may lack its "#", so ff0000
    // is read as #ff0000.
    TAlphaColor cssColor = 0;
    if (hoverBack.isEmpty())
        nklImgHoverTxtBkColor->SetSelected(clAutomatic);
    else if (ParseCSSColor(hoverBack.trimmed(), cssColor))
        nklImgHoverTxtBkColor->SetSelectedA(cssColor);
    else
        nklImgHoverTxtBkColor->SetSelected(
            HTMLToColor(hoverBack.startsWith(u'#') ? hoverBack : u'#' + hoverBack));
    edtImgRibbonText->setText(ribbon);
    nklImgRibbonColor->SetSelected(HTMLToColor(FTopic->BrickVal_GetRibbonColor(brick)));

    // Skipped for albums, whose style panel was hidden above.
    if (!pnlPicStyle->isHidden()) {
        // A product's picture keeps the width "auto" that its panel locks.
        if (cbxPicW->isEnabled())
            cbxPicW->setEditText(QString::number(QxSettings::Get(brick, kRowPicture_Width)) +
                                 u"px"_s);
        SelectEqual(cbxPicFrame, QxSettings::Get(brick, kRowPicture_Frame));
        // Entry 1 is the badge the paragraph wears already.
        cbxPicBadge->setCurrentIndex(QxSettings::Get(brick, kRowPicture_BadgeMUID).isEmpty() ? 0
                                                                                              : 1);
        SelectComboByValue(cbxCartObjWidth,
                           FTopic->CartObjWidth().isEmpty() ? u"1"_s : FTopic->CartObjWidth());
        const QString action = QxSettings::Get(brick, kRowPicture_OnClick);
        SelectComboByValue(cbxPicClickAction, action);
        // The link button makes sense only with the action "link".
        sbtPicLink->setVisible(action == u"link"_s);
        SelectComboByValue(cbxPicHover, QxSettings::Get(brick, kRowPicture_OnHover));
        UpdateImgEnablers();
        UpdateRetinaIndicator();
    }
    cpParaPic->show();
    // The flag is lowered for the painting alone. Guards are undone in reverse order, so this one
    // first returns it to true and the guard at the top then restores the caller's value. During a
    // Load it therefore stays true afterwards.
    const QScopedValueRollback<bool> painting(FUpdating, false);
    pbxPicturePaint();
}

// Refills the list of a list-based object from its XML: the object's element, in it the list
// element, in it one element per row. Missing elements at any level give an empty list. ASelect
// names the row to select; otherwise the row at the old position is taken.
void TQxFrameBrick::LoadEntryList(QTreeWidget *list, const QString &object, const QString &entries,
                                  const QString &entry, const QString &label, TXMLTag *ASelect)
{
    if (!FBrickVal)
        return;
    const QScopedValueRollback<bool> updating(FUpdating, true);
    // Noted before clear, which drops the current item. It is -1 when nothing was selected.
    const int row = list->currentItem() ? list->indexOfTopLevelItem(list->currentItem()) : -1;
    list->clear();
    const TXMLTag *element = ObjectElement(object);
    const TXMLTag *listElement = element ? element->FindTag(entries) : nullptr;
    QTreeWidgetItem *selected = nullptr;
    if (listElement) {
        for (TXMLTag *value : listElement->FindTags(entry)) {
            QString text = ReadLoc(value, label, QString());
            if (text.isEmpty())
                text = _("<no label>");
            auto *line = new QTreeWidgetItem(list, {text});
            // The row keeps the address of its element, not a copy. The list must be refilled
            // after elements are removed or replaced, before a row's data is used again.
            line->setData(0, Qt::UserRole, QVariant::fromValue(quintptr(value)));
            if (value == ASelect)
                selected = line;
        }
    }
    // The old row is limited to the new length: with row 4 selected and three entries left, index
    // 2 is chosen, which keeps the selection near a deleted entry. Without a former selection, -1
    // becomes 0, the first row.
    if (!selected && list->topLevelItemCount() > 0)
        selected = list->topLevelItem(qBound(0, row, list->topLevelItemCount() - 1));
    // selected is still null when the list is empty; the call then clears the current item.
    list->setCurrentItem(selected);
}

void TQxFrameBrick::EnableAllControls(bool bEnable)
{
    // The panels may still be scrolled through while nothing is bound.
    EnableControls(Panel1, {}, bEnable, true);
    EnableControls(sbxFrameBrick->widget(), {}, bEnable, true);
}

// Completes the template with the bound paragraph's handle and runs it in the page. Without a view
// nothing happens, so handlers may call this whether a page is shown or not.
void TQxFrameBrick::RunJS(const QString &script, const QString &value)
{
    if (FView)
        FView->RunJS(FrameBrickScript(script, FParaHandle, value));
}

// The common path of the edits: test, write, mark the topic modified, update the page. The page
// comes last so that its update can read the new value. Returns false, with nothing written, while
// controls are being filled, without a topic, or without a paragraph when one is needed.
bool TQxFrameBrick::EditValue(const std::function<void()> &write,
                              const std::function<void()> &updatePage, bool bNeedParagraph)
{
    if (FUpdating || !FTopic || (bNeedParagraph && !FBrickVal))
        return false;
    write();
    FTopic->SetModified(true);
    if (updatePage)
        updatePage();
    return true;
}

// Panel titles

void TQxFrameBrick::CollapseLabel(TNKLabel *ALabel, bool bCollapse)
{
    if (!ALabel)
        return;
    ALabel->move(0, ALabel->y());
    ALabel->setCursor(Qt::PointingHandCursor);
    QString caption = ALabel->text();
    // Both marks are taken out before one is put in front, so the method can be called any number
    // of times, and with either state, without marks piling up.
    for (const QString &mark : {GetCollapseMarkChar(true), GetCollapseMarkChar(false)}) {
        const qsizetype at = caption.indexOf(mark);
        if (at >= 0)
            caption.remove(at, mark.size());
    }
    ALabel->setText(GetCollapseMarkChar(bCollapse) + u' ' + caption.trimmed());
}

void TQxFrameBrick::UpdateParagTitleLabel()
{
    // The state is read from the old caption before it is replaced, because the new text carries
    // no mark; afterwards it is put back in the same state.
    const bool collapsed = NKLabel1->text().startsWith(GetCollapseMarkChar(true));
    NKLabel1->setText(_("Paragraph Layout"));
    CollapseLabel(NKLabel1, collapsed);
}

// Folds or unfolds the panel of the clicked title. The present state is read from the mark in the
// caption, so a title that has no mark counts as unfolded and the first click folds it.
void TQxFrameBrick::NKLabel1Click(TNKLabel *ALabel)
{
    auto *panel = ALabel ? qobject_cast<QFrame *>(ALabel->parentWidget()) : nullptr;
    // Labels outside the registered panels are ignored; the code below relies on the two-item
    // layout that AddPanel makes.
    if (!panel || !FPanels.contains(panel))
        return;
    const bool collapse = !ALabel->text().startsWith(GetCollapseMarkChar(true));
    CollapseLabel(ALabel, collapse);
    // Folded, only the title shows; unfolded, the panel takes its full height again.
    if (QWidget *body = panel->layout()->itemAt(1)->widget())
        body->setVisible(!collapse);
}

// Judges by the body, not by the mark in the title. isHidden reports the body's own state, so the
// answer is right also while the whole panel or the scroll area is hidden, as during Load.
bool TQxFrameBrick::IsPanelCollapsed(const QFrame *panel) const
{
    const QWidget *body = panel && panel->layout() && panel->layout()->count() > 1
                              ? panel->layout()->itemAt(1)->widget()
                              : nullptr;
    return body && body->isHidden();
}

// The object-kind list

void TQxFrameBrick::cbxParaObjChange()
{
    // Load moves the list itself to show what it found; that must not be taken for a request to
    // change the paragraph's object.
    if (FUpdating || !FBrickVal)
        return;
    ApplyParagObject(FBrickVal);
}

// Paints a row of the object list: background, icon, text. Nothing is drawn while no paragraph is
// bound. Index 0, "None", has no icon, but its text starts at the same place as the others.
void TQxFrameBrick::cbxParaObjDrawItem(QPainter *painter, int Index, const QRect &Rect,
                                       bool bSelected)
{
    if (!FBrickVal || Index < 0)
        return;
    const QPalette palette = cbxParaObj->palette();
    painter->fillRect(Rect, bSelected ? palette.highlight() : palette.base());
    if (Index > 0 && Index - 1 < ilCpg.size()) {
        const QIcon icon = ProgramIcon(ilCpg.at(Index - 1));
        // Centres the icon in the row: in a row of 20 pixels, (20 - 16) / 2 = 2 pixels remain
        // above it.
        icon.paint(painter, QRect(Rect.left() + 2, Rect.top() + (Rect.height() - kIconSize) / 2,
                                  kIconSize, kIconSize));
    }
    painter->setPen(palette.color(bSelected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(Rect.adjusted(kIconSize + 4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                      cbxParaObj->itemText(Index));
}

// The buttons take the same way as a choice in the object list: the kind in the Tag becomes the
// list's index and the list's handler is then called directly.
void TQxFrameBrick::sbtAddParaObject(QToolButton *Sender)
{
    if (!Sender)
        return;
    {
        // The choice goes on below, once, whether the list moved or not.
        const QSignalBlocker blocker(cbxParaObj);
        cbxParaObj->setCurrentIndex(Sender->property(kTag).toInt());
    }
    cbxParaObjChange();
}

// Puts the list back to the object the paragraph had when it was last loaded, without starting a
// change of the object. The placement row is shown or hidden to agree with it.
void TQxFrameBrick::RestoreParagObjectCombo()
{
    if (FUpdating)
        return;
    {
        const QScopedValueRollback<bool> updating(FUpdating, true);
        cbxParaObj->setCurrentIndex(FCurrentAdditionalObject);
    }
    ShowBrickLayout(cbxParaObj->currentIndex() != 0);
}

void TQxFrameBrick::ShowBrickLayout(bool bShow)
{
    // A paragraph without an object has nothing to place: the whole row goes.
    FBrickLayoutLabel->setVisible(bShow);
    cbxBrickLayout->setVisible(bShow);
    spinBrickLayout->setVisible(bShow);
}

void TQxFrameBrick::timerObjectUpdateTimer()
{
    // RefreshParagObject runs after the stop, so a timer started during the refresh is not
    // cancelled here.
    timerObjectUpdate->stop();
    RefreshParagObject();
}

// Small handlers

void TQxFrameBrick::chkTitleClick() {}

void TQxFrameBrick::pnlParallaxClick() {}

void TQxFrameBrick::WMAppSettingsChange() {}

// Inserts text into a rich text box in the format of the text it replaces. The insertion and the
// removal of the selection are one edit of the cursor.
void TQxFrameBrick::PasteRePreservingFont(QTextEdit *rch, const QString &txt)
{
    if (!rch)
        return;
    QTextCursor cursor = rch->textCursor();
    // The format of the selection's first character (a cursor reports the one before it).
    QTextCursor first(rch->document());
    // A separate cursor is used so that the selection in the first one stays as it is. With a
    // selection it is moved one character on, because a cursor reports the format of the character
    // before it; without one it reports what stands before the caret.
    first.setPosition(cursor.selectionStart());
    if (cursor.hasSelection())
        first.movePosition(QTextCursor::NextCharacter);
    const QTextCharFormat format = first.charFormat();
    // insertText replaces the selected text, if there is any.
    cursor.insertText(txt, format);
    // textCursor gave a copy, so the caret in the box moves behind the inserted text only when the
    // cursor is handed back.
    rch->setTextCursor(cursor);
}
