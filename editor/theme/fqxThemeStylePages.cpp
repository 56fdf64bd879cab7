// The theme editor's property pages: the page control, the editors of every page and their fixed
// entries. The fill from the selected element is in fqxThemeStylePagesFill.cpp.

#include "editor/theme/fqxThemeStylePages.h"

#include "editor/topics/uqxTopicsStepParts.h"

#include "SharedUni/sNKProgramServices.h"
#include "app/sNKColorBox.h"
#include "app/sNKColorDialog.h"
#include "app/sNKLabel.h"
#include "app/uqxDataModule.h"
#include "locale/uqxTranslate.h"
#include "locale/widgets/uqxTranslateForms.h"
#include "theme/uqxThemeCssCodec.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Ties a page's member to its object name and tab caption, so that one table serves both the
// constructor, which makes the pages, and Page(), which finds them.
struct TPageDef
{
    // A pointer to the member, not to a widget: the table is constant and shared, while each
    // object fills in its own pages through it.
    QWidget *TQxThemeStylePages::*Member;
    const char *Name;
    const char *Caption;
};

// In the order of TQxThemePage.
const TPageDef kPages[kThemePageCount] = {
    {&TQxThemeStylePages::tabPos, "tabPos", N_("Box")},
    {&TQxThemeStylePages::tabFont, "tabFont", N_("Font")},
    {&TQxThemeStylePages::tabBkgnd, "tabBkgnd", N_("Background")},
    {&TQxThemeStylePages::tabAdvanced, "tabAdvanced", N_("Advanced")},
    {&TQxThemeStylePages::tabPictureFrame, "tabPictureFrame", N_("Picture")},
    {&TQxThemeStylePages::tabTimeStamp, "tabTimeStamp", N_("Date")},
    {&TQxThemeStylePages::tabFoldUnfold, "tabFoldUnfold", N_("Folding")},
    {&TQxThemeStylePages::tabSlider, "tabSlider", N_("Slider")},
    {&TQxThemeStylePages::tabLogo, "tabLogo", N_("Logo/Brand")},
    {&TQxThemeStylePages::tabSearchbox, "tabSearchbox", N_("Search box")},
    {&TQxThemeStylePages::tabSidebar, "tabSidebar", N_("Sidebar")},
    {&TQxThemeStylePages::tabMenu, "tabMenu", N_("Menu")},
    {&TQxThemeStylePages::tabButtons, "tabButtons", N_("Buttons")},
    {&TQxThemeStylePages::tabFooterSmall, "tabFooterSmall", N_("Footer (small)")},
    {&TQxThemeStylePages::tabFooterFAt, "tabFooterFAt", N_("Footer (fat)")},
    {&TQxThemeStylePages::tabShopcart, "tabShopcart", N_("Shopcart buttons")},
    {&TQxThemeStylePages::tabLogin, "tabLogin", N_("Login")},
    {&TQxThemeStylePages::tabSharebox, "tabSharebox", N_("Social Buttons")},
    {&TQxThemeStylePages::tabPhotoAlbums, "tabPhotoAlbums", N_("Thumbnails")},
    {&TQxThemeStylePages::TabBtnOnOff, "TabBtnOnOff", N_("On/Off button")},
};

// The property a control edits, which its change handler reads.
constexpr char kHelpKeyword[] = "HelpKeyword";

// The pages name their controls by the tables' literals.
template <class T>
T *Make(QWidget *parent, const char *name, const char *caption = nullptr)
{
    // The name goes through Latin-1, so control names must stay plain characters. The caption may
    // be left null.
    return QxTopicsStep::Make<T>(parent, QString::fromLatin1(name), caption);
}

// Gives the label no object name; callers that need one set it afterwards.
QLabel *Label(QWidget *parent, const char *caption)
{
    return new QLabel(QString::fromUtf8(caption), parent);
}

// A list of fixed entries. CSS words and numbers stay out of the form's translation.
template <class T = QComboBox>
T *List(QWidget *parent, const char *name, const QStringList &entries, bool translated = false)
{
    // The type can be a plain combo box or a caption and value list, whose entries are written
    // "caption=value". Entries are fixed words unless the caller asks for translation.
    auto *list = Make<T>(parent, name);
    QxTopicsStep::SetUpList(list, entries, translated);
    return list;
}

// "|normal|bold" gives an empty entry, "normal" and "bold", while "36|42" starts with "36". Only
// Latin-1 characters can be used in the text.
QStringList Words(const char *text)
{
    // A leading "|" gives the empty first entry.
    return QString::fromLatin1(text).split(u'|');
}

// The property is the CSS name that the shared change handler reads back from the control. Fields
// made without one carry no such name and can't be told apart that way.
QLineEdit *Edit(QWidget *parent, const char *name, const char *property = nullptr)
{
    auto *edit = Make<QLineEdit>(parent, name);
    if (property)
        edit->setProperty(kHelpKeyword, QString::fromLatin1(property));
    return edit;
}

// A colour box; `automatic` offers the "Auto" entry (no stored colour), `alpha` the alpha.
TNKColorBox *Color(QWidget *parent, const char *name, bool automatic, bool alpha)
{
    auto *box = Make<TNKColorBox>(parent, name);
    box->SetShowAutomatic(automatic);
    box->SetShowAlpha(alpha);
    // The starting colour depends on what the box offers: "Auto" where that entry exists, else
    // white.
    box->SetSelected(automatic ? clAutomatic : clWhite);
    return box;
}

QSlider *Bar(QWidget *parent, const char *name, int min, int max, int pageStep, int value)
{
    auto *bar = Make<QSlider>(parent, name);
    bar->setOrientation(Qt::Horizontal);
    // The range must come before the value. A new slider runs from 0 to 99, so a starting value of
    // -1 would be raised to 0 if it were set first.
    bar->setRange(min, max);
    bar->setPageStep(pageStep);
    bar->setValue(value);
    return bar;
}

// Both texts may be null: a button can show an icon or a sign instead of a caption, and its hint
// can be given later.
QToolButton *Button(QWidget *parent, const char *name, const char *caption, const char *hint)
{
    auto *button = Make<QToolButton>(parent, name, caption);
    if (hint)
        button->setToolTip(QString::fromUtf8(hint));
    return button;
}

// The scrolling content of a page, laid out top down.
QVBoxLayout *PageColumn(QWidget *page, QWidget *&content)
{
    // Returns the column for the caller's rows and hands out the content widget through the
    // reference. Controls must take that widget as their parent, not the page, or they would lie
    // outside the scrolled area.
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(page);
    // Lets the content follow the width of the page; otherwise it would keep its own size and
    // leave the fields unstretched.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    content = new QWidget(scroll);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(6, 6, 6, 6);
    // The content has its layout by now, as a scroll area requires before it takes a widget.
    scroll->setWidget(content);
    outer->addWidget(scroll);
    return column;
}

// The group comes without a layout; the caller makes one on it.
QGroupBox *Group(QWidget *parent, QVBoxLayout *column, const char *caption)
{
    auto *group = new QGroupBox(QString::fromUtf8(caption), parent);
    column->addWidget(group);
    return group;
}

// Four side fields in a row, under a caption, with an optional bar after them.
QHBoxLayout *SideRow(QFormLayout *form, QWidget *parent, QLabel *caption,
                     std::initializer_list<QWidget *> fields)
{
    auto *row = new QHBoxLayout;
    for (QWidget *field : fields) {
        // The limit keeps four short numbers side by side in the narrow column and leaves room for
        // a bar.
        field->setMaximumWidth(64);
        row->addWidget(field);
    }
    // The caption and the fields are one form row. The row is returned so that the caller can
    // append a bar with a stretch, which then takes the width the fields leave.
    form->addRow(caption, row);
    Q_UNUSED(parent);
    return row;
}

} // namespace

// Parts

void TQxThemePaintBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Without a handler nothing is drawn and the box shows just its background.
    if (FOnPaint)
        FOnPaint(painter);
}

// Construction

TQxThemeStylePages::TQxThemeStylePages(bool &updating, QWidget *parent)
    : QWidget(parent)
    , FUpdating(updating)
{
    // The flag belongs to the owner and is kept by reference, so the owner must outlive the pages.
    setObjectName(u"pnlThemeStylePages"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pgcStyle = new QTabWidget(this);
    pgcStyle->setObjectName(u"pgcStyle"_s);
    // With twenty pages the tabs are wider than the column; the arrows scroll them, and the window
    // need not grow.
    pgcStyle->setUsesScrollButtons(true);
    layout->addWidget(pgcStyle);
    // Tabs are added in the table's order, so a tab's index equals the value of its TQxThemePage.
    // Moving a row of the table without moving the enum's value would break that match.
    for (const TPageDef &def : kPages) {
        auto *page = new QWidget(pgcStyle);
        page->setObjectName(QString::fromLatin1(def.Name));
        // The build methods below put their controls into these members, so all pages must exist
        // before the first of them runs.
        this->*def.Member = page;
        pgcStyle->addTab(page, QString::fromUtf8(def.Caption));
    }
    BuildBoxPage();
    BuildFontPage();
    BuildBackgroundPage();
    BuildAdvancedPage();
    BuildOptionPages();
    BuildWidgetPages();
    BuildSharePage();
    // Comes last because it adds entries to the gradient presets of the background page and to the
    // button styles of the widget pages.
    FillProgramLists();
    // Nothing is selected until the tree gives an element.
    pgcStyle->setVisible(false);
}

// The controls are children of this widget and are deleted by Qt along with it.
TQxThemeStylePages::~TQxThemeStylePages() = default;

QWidget *TQxThemeStylePages::Page(TQxThemePage page) const
{
    const int index = static_cast<int>(page);
    // A value outside the table gives null, so callers with a computed page have to test the
    // answer.
    return index >= 0 && index < kThemePageCount ? this->*kPages[index].Member : nullptr;
}

void TQxThemeStylePages::FillProgramLists()
{
    const QString templates = ProgramServices().TemplatesDir();
    // The gradient presets: "caption=stops" lines after the caption entry.
    cbxGradientPreset->addItem(_("<gradient presets>"));
    QFile presets(templates + u"gradients.txt"_s);
    // When the file can't be opened, the list keeps its caption entry and nothing else.
    if (presets.open(QIODevice::ReadOnly))
        cbxGradientPreset->addItems(GradientPresetEntries(QString::fromUtf8(presets.readAll())));
    // The button styles: the basic one, then each style folder of the widgets that has its
    // style file.
    const QString widgets = templates + u"widgets/"_s;
    // The entry reads "Basic=" and a path. This one names a picture, while the styles below name
    // an ini file, so code that applies a style has to tell the two apart.
    lbxBtnStyles->addItem(_("Basic") + u'=' + widgets + u"btn/btn.png"_s);
    // Only folders whose name starts with "btn-" are taken, in name order, so the basic "btn"
    // folder is not listed twice.
    const QStringList styles =
        QDir(widgets).entryList({u"btn-*"_s}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &style : styles) {
        const QString file = widgets + style + u"/btn.ini"_s;
        // A folder without its style file is passed over. mid(4) drops the "btn-" prefix: a folder
        // "btn-round" would appear as "round=" followed by the path of its btn.ini.
        if (QFileInfo::exists(file))
            lbxBtnStyles->addItem(style.mid(4) + u'=' + file);
    }
}

void TQxThemeStylePages::BuildBoxPage()
{
    QWidget *c = nullptr;
    QVBoxLayout *column = PageColumn(tabPos, c);

    QGroupBox *box = Group(c, column, N_("Margins and paddings"));
    auto *form = new QFormLayout(box);
    lblMargin = Label(box, N_("Margin"));
    // The four sides go in the CSS order top, right, bottom, left, and each field carries its own
    // CSS property for the change handler.
    edtMarginT = Edit(box, "edtMarginT", "margin-top");
    edtMarginR = Edit(box, "edtMarginR", "margin-right");
    edtMarginB = Edit(box, "edtMarginB", "margin-bottom");
    edtMarginL = Edit(box, "edtMarginL", "margin-left");
    // The bar begins one step below 0, so that its lowest position is different from a width of 0.
    tbMarginW = Bar(box, "tbMarginW", -1, 32, 1, -1);
    // The stretch of 1 gives the bar the width that the four narrow fields leave.
    SideRow(form, box, lblMargin, {edtMarginT, edtMarginR, edtMarginB, edtMarginL})
        ->addWidget(tbMarginW, 1);
    lblPadding = Label(box, N_("Padding"));
    edtPaddingT = Edit(box, "edtPaddingT", "padding-top");
    edtPaddingR = Edit(box, "edtPaddingR", "padding-right");
    edtPaddingB = Edit(box, "edtPaddingB", "padding-bottom");
    edtPaddingL = Edit(box, "edtPaddingL", "padding-left");
    tbPaddingW = Bar(box, "tbPaddingW", -1, 32, 1, -1);
    SideRow(form, box, lblPadding, {edtPaddingT, edtPaddingR, edtPaddingB, edtPaddingL})
        ->addWidget(tbPaddingW, 1);

    QGroupBox *border = Group(c, column, N_("Border"));
    // The variable is used again for each group; the earlier layout belongs to its own group box
    // and stays there.
    form = new QFormLayout(border);
    cbxBorderPreset = List<TQxCaptionValueList>(border, "cbxBorderPreset", BoxBorderPresets());
    form->addRow(cbxBorderPreset);
    lblBorder = Label(border, N_("Width"));
    // These width fields get no CSS property name, unlike the margins and paddings, so a handler
    // can't read one from them.
    edtBorderT = Edit(border, "edtBorderT");
    edtBorderR = Edit(border, "edtBorderR");
    edtBorderB = Edit(border, "edtBorderB");
    edtBorderL = Edit(border, "edtBorderL");
    // Borders are thin, so the bar ends at 16, half the range of the margin and padding bars.
    tbBorderW = Bar(border, "tbBorderW", -1, 16, 1, -1);
    SideRow(form, border, lblBorder, {edtBorderT, edtBorderR, edtBorderB, edtBorderL})
        ->addWidget(tbBorderW, 1);
    // The "outset" entry carries its trailing blank as the style sheets of old themes did.
    cbxBorderS = List(border, "cbxBorderS",
                      {QString(), u"solid"_s, u"dotted"_s, u"dashed"_s, u"double"_s, u"groove"_s,
                       u"ridge"_s, u"inset"_s, u"outset "_s, u"none"_s});
    form->addRow(Label(border, N_("Style")), cbxBorderS);
    // A border colour may be left unset ("Auto") and may be partly transparent.
    nkcBorderC = Color(border, "nkcBorderC", true, true);
    form->addRow(Label(border, N_("Color")), nkcBorderC);
    lblRadius = Label(border, N_("Corners"));
    // The corners run clockwise from the top left, the order in which CSS border-radius takes its
    // four values.
    edtRadiusTL = Edit(border, "edtRadiusTL");
    edtRadiusTR = Edit(border, "edtRadiusTR");
    edtRadiusBR = Edit(border, "edtRadiusBR");
    edtRadiusBL = Edit(border, "edtRadiusBL");
    // Radii reach 100, so a page step moves by 5 here, not by 1 as on the width bars.
    tbRadius = Bar(border, "tbRadius", -1, 100, 5, -1);
    SideRow(form, border, lblRadius, {edtRadiusTL, edtRadiusTR, edtRadiusBR, edtRadiusBL})
        ->addWidget(tbRadius, 1);
    cbxRadiusPreset = List<TQxCaptionValueList>(border, "cbxRadiusPreset", BoxRadiusPresets());
    // The list is filled and placed like the others but starts out hidden.
    cbxRadiusPreset->setVisible(false);
    form->addRow(cbxRadiusPreset);

    QGroupBox *shadow = Group(c, column, N_("Shadow"));
    form = new QFormLayout(shadow);
    cbxBSPreset = List<TQxCaptionValueList>(shadow, "cbxBSPreset", BoxShadowPresets());
    form->addRow(cbxBSPreset);
    lblBoxShadow = Label(shadow, N_("Offsets, blur, spread"));
    edtBSdx = Edit(shadow, "edtBSdx");
    edtBSdy = Edit(shadow, "edtBSdy");
    edtBSblur = Edit(shadow, "edtBSblur");
    edtBSspread = Edit(shadow, "edtBSspread");
    // Four lengths as CSS box-shadow takes them: across, down, blur and spread. No bar follows, so
    // the returned row is not needed.
    SideRow(form, shadow, lblBoxShadow, {edtBSdx, edtBSdy, edtBSblur, edtBSspread});
    // The first entry here is the word "default" and not an empty one, as it is in many other
    // lists of the pages.
    cbxBSStyle = List(shadow, "cbxBSStyle", {u"default"_s, u"inset"_s, u"none"_s});
    form->addRow(Label(shadow, N_("Style")), cbxBSStyle);
    nkcBScol = Color(shadow, "nkcBScol", true, true);
    form->addRow(Label(shadow, N_("Color")), nkcBScol);
    // The stretch at the end takes the spare height, so the groups stay together at the top of a
    // tall page.
    column->addStretch(1);
}

void TQxThemeStylePages::BuildFontPage()
{
    QWidget *c = nullptr;
    QVBoxLayout *column = PageColumn(tabFont, c);
    auto *form = new QFormLayout;
    column->addLayout(form);

    lblFontF = Label(c, N_("Font"));
    // Made without entries; code that reads its index must expect none until the fonts have been
    // added.
    cbxFontF = List(c, "cbxFontF", {});
    sbtAddFont = Button(c, "sbtAddFont", nullptr, N_("Add a web font"));
    sbtAddFont->setIcon(ProgramIcon(u"plus-circle-outline"_s));
    sbtAddFont->setAutoRaise(true);
    auto *family = new QHBoxLayout;
    family->addWidget(cbxFontF, 1);
    family->addWidget(sbtAddFont);
    form->addRow(lblFontF, family);
    edtFontSZ = Edit(c, "edtFontSZ");
    edtFontMobileSZ = Edit(c, "edtFontMobileSZ");
    // The phone size shares the row with the normal size and stays hidden at the start, so the row
    // shows one field and the button.
    edtFontMobileSZ->setVisible(false);
    sbtFontMobileSZ = Button(c, "sbtFontMobileSZ", nullptr, N_("Smartphone"));
    sbtFontMobileSZ->setProperty("Tag", 15);
    sbtFontMobileSZ->setText(u"\u2610"_s);
    // The button's text is an empty box sign, which is the same in every language.
    ExcludeFromTranslation(sbtFontMobileSZ);
    sbtFontMobileSZ->setToolTip(QString::fromUtf8(N_("Smartphone")));
    auto *size = new QHBoxLayout;
    size->addWidget(edtFontSZ);
    size->addWidget(edtFontMobileSZ);
    size->addWidget(sbtFontMobileSZ);
    form->addRow(Label(c, N_("Size")), size);

    // Does the four steps each simple list needs: it sets the member through the reference, adds
    // the entries, notes the CSS property and adds the captioned row.
    const auto plain = [&](QComboBox *&list, const char *name, const char *property,
                           const char *caption, const QStringList &entries) {
        list = List(c, name, entries);
        list->setProperty(kHelpKeyword, QString::fromLatin1(property));
        form->addRow(Label(c, caption), list);
    };
    // The empty first entry leaves the weight unset, which is not the same as "normal": that word
    // is a value of its own and overrides an inherited weight.
    plain(cbxFontW, "cbxFontW", "font-weight", N_("Weight"),
          Words("|normal|bold|lighter|bolder|100|200|300|400|500|600|700|800|900|inherit"));
    plain(cbxFontS, "cbxFontS", "font-style", N_("Style"), Words("|normal|italic|inherit"));
    plain(cbxFontV, "cbxFontV", "font-variant", N_("Variant"), Words("|normal|small-caps|inherit"));
    plain(cbxFontD, "cbxFontD", "text-decoration", N_("Decoration"),
          Words("|none|underline|overline|line-through|inherit"));
    plain(cbxFontT, "cbxFontT", "text-transform", N_("Transform"),
          Words("|none|capitalize|uppercase|lowercase|inherit"));
    plain(cbxFontA, "cbxFontA", "text-align", N_("Alignment"),
          Words("|left|center|right|justify|inherit"));
    QStringList heights{QString(), u"normal"_s};
    // Counting in whole tenths avoids the rounding errors of adding 0.1 again and again: 5 gives
    // "0.5" and 30 gives "3.0".
    for (int tenth = 5; tenth <= 30; ++tenth)
        heights << QString::number(tenth / 10.0, 'f', 1);
    // From here the steps are 0.2, continuing after 3.0 without repeating it: 16 gives "3.2" and
    // 25 gives "5.0".
    for (int fifth = 16; fifth <= 25; ++fifth)
        heights << QString::number(fifth / 5.0, 'f', 1);
    plain(cbxFontLH, "cbxFontLH", "line-height", N_("Line height"), heights);
    plain(cbxListStyleType, "cbxListStyleType", "list-style-type", N_("List style"),
          Words("|armenian|circle|cjk-ideographic|decimal|decimal-leading-zero|disc|georgian|"
                "hebrew|hiragana|hiragana-iroha|inherit|katakana|katakana-iroha|lower-alpha|"
                "lower-greek|lower-latin|lower-roman|none|square|upper-alpha|upper-latin|"
                "upper-roman"));
    plain(cbxVertAlign, "cbxVertAlign", "vertical-align", N_("Vertical alignment"),
          Words("|baseline|sub|super|top|text-top|middle|bottom|text-bottom|inherit"));
    nkcFontC = Color(c, "nkcFontC", true, true);
    form->addRow(Label(c, N_("Color")), nkcFontC);
    // The letter spacing is typed freely and carries no CSS property name on the control.
    edtLetterSpacing = Edit(c, "edtLetterSpacing");
    form->addRow(Label(c, N_("Letter spacing")), edtLetterSpacing);
    lblContent = Label(c, N_("Content"));
    edtContent = Edit(c, "edtContent");
    form->addRow(lblContent, edtContent);

    QGroupBox *shadow = Group(c, column, N_("Text shadow"));
    auto *shadowForm = new QFormLayout(shadow);
    cbxFontSHPreset =
        List<TQxCaptionValueList>(shadow, "cbxFontSHPreset", TextShadowPresets());
    shadowForm->addRow(cbxFontSHPreset);
    edtFontSHdx = Edit(shadow, "edtFontSHdx");
    edtFontSHdy = Edit(shadow, "edtFontSHdy");
    edtFontSHblur = Edit(shadow, "edtFontSHblur");
    // One field fewer than the box shadow has, since CSS text-shadow knows no spread.
    SideRow(shadowForm, shadow, Label(shadow, N_("Offsets, blur")),
            {edtFontSHdx, edtFontSHdy, edtFontSHblur});
    nkcFontSHC = Color(shadow, "nkcFontSHC", true, true);
    shadowForm->addRow(Label(shadow, N_("Color")), nkcFontSHC);
    column->addStretch(1);
}

void TQxThemeStylePages::BuildBackgroundPage()
{
    QWidget *c = nullptr;
    QVBoxLayout *column = PageColumn(tabBkgnd, c);
    // The three radio buttons share one parent and so exclude each other, although the frames
    // stand between them in the column. Moving one into a frame would take it out of the group.
    rbtBkDefault = Make<QRadioButton>(c, "rbtBkDefault", N_("Default"));
    rbtBkGradient = Make<QRadioButton>(c, "rbtBkGradient", N_("Color / gradient"));
    rbtBkImg = Make<QRadioButton>(c, "rbtBkImg", N_("Image"));
    rbtBkDefault->setChecked(true);

    column->addWidget(rbtBkDefault);
    column->addWidget(rbtBkGradient);
    pnlBkGrad = Make<QFrame>(c, "pnlBkGrad");
    auto *grid = new QGridLayout(pnlBkGrad);
    // Addresses of the members, so that the loop can create four matching pairs and still set the
    // separate member variables.
    TNKColorBox **colors[] = {&nkcBkGradC0, &nkcBkGradC1, &nkcBkGradC2, &nkcBkGradC3};
    QLineEdit **stops[] = {&edtBkGradP0, &edtBkGradP1, &edtBkGradP2, &edtBkGradP3};
    for (int i = 0; i < 4; ++i) {
        // The built names must live until the controls are made below; they do, as they last to
        // the end of the loop's pass. The first pass gives "nkcBkGradC0" and "edtBkGradP0" beside
        // the label "#1".
        const QByteArray colorName = "nkcBkGradC" + QByteArray::number(i);
        const QByteArray stopName = "edtBkGradP" + QByteArray::number(i);
        auto *number = new QLabel(u"#"_s + QString::number(i + 1), pnlBkGrad);
        ExcludeFromTranslation(number);
        *colors[i] = Color(pnlBkGrad, colorName.constData(), false, true);
        *stops[i] = Edit(pnlBkGrad, stopName.constData());
        (*stops[i])->setMaximumWidth(64);
        // The colours fill grid rows 0 to 3. The direction, the presets and the three bars follow
        // in rows 4 to 8 with fixed numbers, so another colour would mean moving them all.
        grid->addWidget(number, i, 0);
        grid->addWidget(*colors[i], i, 1);
        grid->addWidget(*stops[i], i, 2);
    }
    // The directions are drawn with the arrows of a symbol font where the system has it, else
    // with the arrows of the text font.
    const bool symbolFont = QFontDatabase::hasFamily(u"Wingdings"_s);
    // Both sets have five entries, in the text font right, down, down right, up right and a
    // circle. Keep their number and order alike, so that an index stands for the same direction
    // with either font.
    cbxGradDir = List(
        pnlBkGrad, "cbxGradDir",
        symbolFont ? QStringList{u"\u00E0"_s, u"\u00E2"_s, u"\u00E6"_s, u"\u00E4"_s, u"\u00A1"_s}
                   : QStringList{u"\u2192"_s, u"\u2193"_s, u"\u2198"_s, u"\u2197"_s, u"\u25CB"_s});
    // The symbol entries are ordinary accented letters in any other font and turn into arrows only
    // in this one, so font and entries have to be chosen by the same test.
    if (symbolFont) {
        QFont font = cbxGradDir->font();
        font.setFamily(u"Wingdings"_s);
        cbxGradDir->setFont(font);
    }
    grid->addWidget(Label(pnlBkGrad, N_("Direction")), 4, 0);
    grid->addWidget(cbxGradDir, 4, 1, 1, 2);
    // Left empty here; FillProgramLists adds the caption entry and the presets of the templates
    // folder.
    cbxGradientPreset = List<TQxCaptionValueList>(pnlBkGrad, "cbxGradientPreset", {});
    grid->addWidget(cbxGradientPreset, 5, 0, 1, 3);
    // The three bars start at 0 in the middle of their ranges and can be moved either way from
    // there.
    tbBkH = Bar(pnlBkGrad, "tbBkH", -128, 128, 4, 0);
    tbBkS = Bar(pnlBkGrad, "tbBkS", -100, 100, 4, 0);
    tbBkL = Bar(pnlBkGrad, "tbBkL", -100, 100, 4, 0);
    grid->addWidget(Label(pnlBkGrad, N_("Hue")), 6, 0);
    grid->addWidget(tbBkH, 6, 1, 1, 2);
    grid->addWidget(Label(pnlBkGrad, N_("Sat.")), 7, 0);
    grid->addWidget(tbBkS, 7, 1, 1, 2);
    grid->addWidget(Label(pnlBkGrad, N_("Light.")), 8, 0);
    grid->addWidget(tbBkL, 8, 1, 1, 2);
    column->addWidget(pnlBkGrad);

    column->addWidget(rbtBkImg);
    pnlBkImg = Make<QFrame>(c, "pnlBkImg");
    auto *form = new QFormLayout(pnlBkImg);
    edtBkFile = Edit(pnlBkImg, "edtBkFile");
    btnBkBrowsePic = Button(pnlBkImg, "btnBkBrowsePic", " ... ", nullptr);
    // The dots are a sign and not a word, so the form's translation passes them by.
    ExcludeFromTranslation(btnBkBrowsePic);
    auto *file = new QHBoxLayout;
    file->addWidget(edtBkFile);
    file->addWidget(btnBkBrowsePic);
    form->addRow(Label(pnlBkImg, N_("File")), file);
    // The preview draws nothing itself; it calls the paint handler set from outside, and its fixed
    // size gives that handler an area of 120 by 90.
    pbxElmBkg = new TQxThemePaintBox(pnlBkImg);
    pbxElmBkg->setObjectName(u"pbxElmBkg"_s);
    pbxElmBkg->setFixedSize(120, 90);
    form->addRow(pbxElmBkg);
    nkcBkImgColor = Color(pnlBkImg, "nkcBkImgColor", true, true);
    form->addRow(Label(pnlBkImg, N_("Color")), nkcBkImgColor);
    cbxBkRepeat = List(pnlBkImg, "cbxBkRepeat", Words("|repeat|no-repeat|repeat-x|repeat-y"));
    form->addRow(Label(pnlBkImg, N_("Repeat")), cbxBkRepeat);
    cbxBkAttach = List(pnlBkImg, "cbxBkAttach", Words("|scroll|fixed"));
    form->addRow(Label(pnlBkImg, N_("Attachment")), cbxBkAttach);
    // Without an empty entry, unlike the repeat and attachment lists. It is editable because CSS
    // also takes lengths and percentages as a position.
    cbxBkHPos = List(pnlBkImg, "cbxBkHPos", Words("left|center|right"));
    cbxBkHPos->setEditable(true);
    cbxBkVPos = List(pnlBkImg, "cbxBkVPos", Words("top|center|bottom"));
    cbxBkVPos->setEditable(true);
    auto *position = new QHBoxLayout;
    position->addWidget(cbxBkHPos);
    position->addWidget(cbxBkVPos);
    form->addRow(Label(pnlBkImg, N_("Position")), position);
    // "100%" sets the width and lets the height follow the picture's shape, while "100% 100%"
    // stretches both. "cover" fills the element and may cut the picture; "contain" shows it whole.
    cbxBkSize = List(pnlBkImg, "cbxBkSize",
                     {QString(), u"25%"_s, u"50%"_s, u"75%"_s, u"100%"_s, u"100% 100%"_s,
                      u"cover"_s, u"contain"_s});
    cbxBkSize->setEditable(true);
    // Starts on the empty entry, no size given.
    cbxBkSize->setCurrentIndex(0);
    form->addRow(Label(pnlBkImg, N_("Size")), cbxBkSize);
    btnBkAutoSize = Button(pnlBkImg, "btnBkAutoSize", N_("Auto size"), nullptr);
    btnBkAutoSize->setVisible(false);
    form->addRow(btnBkAutoSize);
    column->addWidget(pnlBkImg);
    // A site setting beside the picture, not one of the picture's styles.
    chkBkImgHomepageOnly =
        Make<QCheckBox>(c, "chkBkImgHomepageOnly", N_("Apply only to home page"));
    chkBkImgHomepageOnly->setProperty("Tag", 0);
    chkBkImgHomepageOnly->setVisible(false);
    column->addWidget(chkBkImgHomepageOnly);
    column->addStretch(1);
    // Both frames start disabled to agree with the "Default" button checked above. Their controls
    // are children of the frames and are disabled with them.
    pnlBkGrad->setEnabled(false);
    pnlBkImg->setEnabled(false);
}

void TQxThemeStylePages::BuildAdvancedPage()
{
    QWidget *c = nullptr;
    QVBoxLayout *column = PageColumn(tabAdvanced, c);
    lblAdvancedWarning =
        Label(c, N_("WARNING : these advanced CSS settings can affect the operation and/or the "
                    "responsive behavior of your website if they are misused."));
    // Label gives no object name, so it is set here for the labels that are looked up or told
    // apart by name.
    lblAdvancedWarning->setObjectName(u"lblAdvancedWarning"_s);
    // Without wrapping, the long sentence would force the page to its full width on one line.
    lblAdvancedWarning->setWordWrap(true);
    column->addWidget(lblAdvancedWarning);

    QGroupBox *sizes = Group(c, column, N_("Size and position"));
    auto *form = new QFormLayout(sizes);
    edtSizeW = Edit(sizes, "edtSizeW");
    form->addRow(Label(sizes, N_("Width")), edtSizeW);
    edtSizeMinH = Edit(sizes, "edtSizeMinH");
    form->addRow(Label(sizes, N_("Min-height")), edtSizeMinH);
    edtMaxW = Edit(sizes, "edtMaxW");
    form->addRow(Label(sizes, N_("Max-width")), edtMaxW);
    cbxDisplay = List(sizes, "cbxDisplay",
                      Words("|none|block|inline|inline-block|flex|inline-flex|grid|table|"
                            "table-cell|list-item|inherit"));
    form->addRow(Label(sizes, N_("Display")), cbxDisplay);
    cbxFloat = List(sizes, "cbxFloat", Words("|none|left|right"));
    form->addRow(Label(sizes, N_("Float")), cbxFloat);
    cbxPosition = List(sizes, "cbxPosition", Words("|static|relative|fixed|absolute|inherit"));
    form->addRow(Label(sizes, N_("Position")), cbxPosition);
    edtPosZIndex = Edit(sizes, "edtPosZIndex");
    // The caption is a CSS term and is left without the translation mark that the others carry.
    form->addRow(Label(sizes, "z-index"), edtPosZIndex);
    // The offsets carry the bare CSS side names as their property, unlike the margins, whose names
    // are "margin-top" and so on.
    edtPosT = Edit(sizes, "edtPosT", "top");
    edtPosR = Edit(sizes, "edtPosR", "right");
    edtPosB = Edit(sizes, "edtPosB", "bottom");
    edtPosL = Edit(sizes, "edtPosL", "left");
    SideRow(form, sizes, Label(sizes, N_("Offsets")), {edtPosT, edtPosR, edtPosB, edtPosL});
    // The offsets have no effect on an element with CSS's default static position. They and the
    // z-index start disabled, while the position list is still on its empty entry.
    for (QWidget *offset : {static_cast<QWidget *>(edtPosZIndex), static_cast<QWidget *>(edtPosT),
                            static_cast<QWidget *>(edtPosR), static_cast<QWidget *>(edtPosB),
                            static_cast<QWidget *>(edtPosL)})
        offset->setEnabled(false);

    QGroupBox *effects = Group(c, column, N_("Effects"));
    form = new QFormLayout(effects);
    QStringList transforms{QString()};
    // Ten turns clockwise, from "rotate(1deg)" to "rotate(10deg)", then the same ten the other way
    // and two scales. With the empty entry that makes 23.
    for (int degree = 1; degree <= 10; ++degree)
        transforms << u"rotate(%1deg)"_s.arg(degree);
    for (int degree = 1; degree <= 10; ++degree)
        transforms << u"rotate(-%1deg)"_s.arg(degree);
    transforms << u"scale(1.1)"_s << u"scale(0.9)"_s;
    edtTransform = List(effects, "edtTransform", transforms);
    // The entries are suggestions; any other CSS transform can be typed, so a handler must read
    // the text and not the index.
    edtTransform->setEditable(true);
    form->addRow(Label(effects, N_("Transform")), edtTransform);
    QStringList opacities{QString(), u"0"_s};
    // Built from the digit and not from a fraction, which gives exactly "0.1" to "0.9". The ends
    // are the plain "0" and "1" added before and after.
    for (int tenth = 1; tenth <= 9; ++tenth)
        opacities << u"0."_s + QString::number(tenth);
    opacities << u"1"_s;
    cbxOpacity = List(effects, "cbxOpacity", opacities);
    cbxOpacity->setEditable(true);
    form->addRow(Label(effects, N_("Opacity")), cbxOpacity);
    // The empty entry stores no filter, while "None" has the CSS word "none" as its value and so
    // can switch off a filter set elsewhere. The captions are translated here, the values stay
    // fixed.
    cbxGrayscale = List<TQxCaptionValueList>(
        effects, "cbxGrayscale",
        {QString(), _("None") + u"=none"_s, _("Black && white") + u"=grayscale(100%)"_s});
    form->addRow(Label(effects, N_("Filtering")), cbxGrayscale);
    chkNoOutline = Make<QCheckBox>(effects, "chkNoOutline", "outline : none");
    // The caption is CSS text and must read the same in every language.
    ExcludeFromTranslation(chkNoOutline);
    chkNoOutline->setVisible(false);
    form->addRow(chkNoOutline);

    QGroupBox *transition = Group(c, column, N_("Transition"));
    form = new QFormLayout(transition);
    lblTrans = Label(transition, N_("Transition"));
    lblTrans->setObjectName(u"lblTrans"_s);
    form->addRow(lblTrans);
    lblTransProp = Label(transition, N_("Property"));
    lblTransProp->setObjectName(u"lblTransProp"_s);
    // These are CSS property names, used as they stand, so they must not be translated. The first
    // entry is empty and "all" stands for every property.
    cbxTransProp = List(
        transition, "cbxTransProp",
        Words("|all|background-color|background-image|background-position|border-bottom-color|"
              "border-bottom-width|border-color|border-left-color|border-left-width|"
              "border-right-color|border-right-width|border-spacing|border-top-color|"
              "border-top-width|border-width|bottom|color|crop|font-size|font-weight|height|left|"
              "letter-spacing|line-height|margin-bottom|margin-left|margin-right|margin-top|"
              "max-height|max-width|min-height|min-width|opacity|outline-color|outline-offset|"
              "outline-width|padding-bottom|padding-left|padding-right|padding-top|right|"
              "text-indent|text-shadow|top|vertical-align|visibility|width|word-spacing|z-index|"
              "zoom"));
    form->addRow(lblTransProp, cbxTransProp);
    lblTransDur = Label(transition, N_("Dur."));
    lblTransDur->setObjectName(u"lblTransDur"_s);
    // Duration and delay are free text, so the unit is part of what is typed.
    edtTransDur = Edit(transition, "edtTransDur");
    form->addRow(lblTransDur, edtTransDur);
    lblTransFunc = Label(transition, N_("Timing"));
    lblTransFunc->setObjectName(u"lblTransFunc"_s);
    cbxTransFunc =
        List(transition, "cbxTransFunc", Words("|ease|linear|ease-in|ease-out|ease-in-out"));
    form->addRow(lblTransFunc, cbxTransFunc);
    lblTransDelay = Label(transition, N_("Delay"));
    lblTransDelay->setObjectName(u"lblTransDelay"_s);
    edtTransDelay = Edit(transition, "edtTransDelay");
    form->addRow(lblTransDelay, edtTransDelay);

    QGroupBox *animation = Group(c, column, N_("Animation"));
    form = new QFormLayout(animation);
    // The effect names are fixed words in exactly this spelling, which is why they are not offered
    // for translation.
    cbxAnimEffect =
        List(animation, "cbxAnimEffect", {QString(), u"fadeIn"_s, u"blink"_s, u"clockwise"_s});
    form->addRow(Label(animation, N_("Animation")), cbxAnimEffect);
    edtAnimDur = Edit(animation, "edtAnimDur");
    form->addRow(Label(animation, N_("Duration")), edtAnimDur);
    cbxAnimFunc = List(animation, "cbxAnimFunc",
                       Words("|linear|ease|ease-in|ease-out|ease-in-out|step-start|step-end"));
    form->addRow(Label(animation, N_("Timing")), cbxAnimFunc);
    edtAnimDelay = Edit(animation, "edtAnimDelay");
    form->addRow(Label(animation, N_("Delay")), edtAnimDelay);
    // The empty entry differs from "none": the first gives no fill mode, the second names CSS's
    // default one.
    cbxAnimFillMode = List(animation, "cbxAnimFillMode", Words("|none|forwards|backwards|both"));
    form->addRow(Label(animation, N_("Fill mode")), cbxAnimFillMode);

    // The style export and import serve the program's own tests of themes: hidden.
    auto *styles = new QHBoxLayout;
    sbtExportStyle = Button(c, "sbtExportStyle", nullptr, N_("Export"));
    sbtImportStyle = Button(c, "sbtImportStyle", nullptr, N_("Import"));
    styles->addWidget(sbtExportStyle);
    styles->addWidget(sbtImportStyle);
    styles->addStretch(1);
    column->addLayout(styles);
    column->addStretch(1);
}

void TQxThemeStylePages::BuildOptionPages()
{
    QWidget *c = nullptr;
    // Each call of PageColumn points "c" at the content of the page in hand. Controls must be made
    // after the call for their page, or they would land on the page before.
    QVBoxLayout *column = PageColumn(tabPictureFrame, c);
    chkImgNoZoomBorder = Make<QCheckBox>(c, "chkImgNoZoomBorder",
                                         N_("Add a white border to images when zoomed in overlay"));
    column->addWidget(chkImgNoZoomBorder);
    column->addStretch(1);

    column = PageColumn(tabTimeStamp, c);
    auto *form = new QFormLayout;
    column->addLayout(form);
    // These entries are phrases and not CSS words, so the list is marked as translated. Code must
    // go by the index, since the text changes with the language.
    cbxHDateType =
        List(c, "cbxHDateType",
             {N_("Full date (date and time)"), N_("Short date (no time)"), N_("Bubble (day month)"),
              N_("Calendar (day month)"), N_("Milestone (month day)")},
             true);
    form->addRow(Label(c, N_("Type")), cbxHDateType);
    // Plain numbers without a unit and without an empty entry.
    cbxHDateSize = List(c, "cbxHDateSize", Words("36|42|48|56|64|72"));
    form->addRow(Label(c, N_("Size")), cbxHDateSize);
    chkHDateFlat = Make<QCheckBox>(c, "chkHDateFlat", N_("Flat"));
    form->addRow(chkHDateFlat);
    // The three date colours can be automatic but have no transparency, unlike the border and font
    // colours.
    nkcHDateBd = Color(c, "nkcHDateBd", true, false);
    form->addRow(Label(c, N_("Border")), nkcHDateBd);
    nkcHDateBg = Color(c, "nkcHDateBg", true, false);
    form->addRow(Label(c, N_("Background")), nkcHDateBg);
    nkcHDateFg = Color(c, "nkcHDateFg", true, false);
    form->addRow(Label(c, N_("Text")), nkcHDateFg);
    column->addStretch(1);

    column = PageColumn(tabFoldUnfold, c);
    form = new QFormLayout;
    column->addLayout(form);
    // Holds a single empty entry at first; the symbols themselves are not added here.
    cbxFoldUnfoldSymbol = List(c, "cbxFoldUnfoldSymbol", {QString()});
    form->addRow(Label(c, N_("Symbols")), cbxFoldUnfoldSymbol);
    cbxFoldUnfoldSize =
        List(c, "cbxFoldUnfoldSize", Words("50%|60%|80%|90%|100%|110%|120%|130%|140%|150%"));
    form->addRow(Label(c, N_("Size")), cbxFoldUnfoldSize);
    nkcFoldUnfoldColor = Color(c, "nkcFoldUnfoldColor", true, false);
    form->addRow(Label(c, N_("Color")), nkcFoldUnfoldColor);
    chkFoldUnfoldInverted = Make<QCheckBox>(c, "chkFoldUnfoldInverted", N_("Inverted"));
    // Made and placed in the form, but not shown at the start.
    chkFoldUnfoldInverted->setVisible(false);
    form->addRow(chkFoldUnfoldInverted);
    column->addStretch(1);

    column = PageColumn(TabBtnOnOff, c);
    form = new QFormLayout;
    column->addLayout(form);
    // The on and off colours are separate boxes, and each can be left on "Auto" without the other.
    nkcBtnOnOffActivated = Color(c, "nkcBtnOnOffActivated", true, false);
    form->addRow(Label(c, N_("On")), nkcBtnOnOffActivated);
    nkcBtnOnOffDeactivated = Color(c, "nkcBtnOnOffDeactivated", true, false);
    form->addRow(Label(c, N_("Off")), nkcBtnOnOffDeactivated);
    column->addStretch(1);
}

void TQxThemeStylePages::BuildWidgetPages()
{
    // Slider
    QWidget *c = nullptr;
    QVBoxLayout *column = PageColumn(tabSlider, c);
    lbxSlides = Make<QListWidget>(c, "lbxSlides");
    // A starting height only: TQxThemeSliderPanel later sets 138, room for two of its rows of 66
    // pixels.
    lbxSlides->setMinimumHeight(120);
    column->addWidget(lbxSlides);
    auto *buttons = new QHBoxLayout;
    // The commands show signs to keep the row short, so their meaning is carried by the hints.
    // TQxThemeSliderPanel connects them.
    btnAddSlide = Button(c, "btnAddSlide", "+", N_("New Slide"));
    btnDelSlide = Button(c, "btnDelSlide", "-", N_("Remove Slide"));
    imgSlideUp = Button(c, "imgSlideUp", "\u25B2", N_("Move Slide Before"));
    imgSlideDown = Button(c, "imgSlideDown", "\u25BC", N_("Move Slide After"));
    btnChangeSlidePic = Button(c, "btnChangeSlidePic", "\u2026", N_("Change Slide"));
    btnLinkSlideImg = Button(c, "btnLinkSlideImg", "\u26AD", N_("Picture Link"));
    // No hint is given here, because UpdateSlideEnablers of the slider panel makes it from the
    // hint of the link button.
    btnUnlinkSlideImg = Button(c, "btnUnlinkSlideImg", "\u2715", nullptr);
    for (QToolButton *button : {btnAddSlide, btnDelSlide, imgSlideUp, imgSlideDown,
                                btnChangeSlidePic, btnLinkSlideImg, btnUnlinkSlideImg})
        buttons->addWidget(button);
    buttons->addStretch(1);
    column->addLayout(buttons);
    Label20 = Make<QLabel>(c, "Label20", N_("Slide title && text"));
    column->addWidget(Label20);
    edtSlideTitle = Edit(c, "edtSlideTitle");
    // A label shows its caption's "&&" as one "&" only when it names the field it is for.
    Label20->setBuddy(edtSlideTitle);
    column->addWidget(edtSlideTitle);
    mmoSlideText = Make<QPlainTextEdit>(c, "mmoSlideText");
    mmoSlideText->setMaximumHeight(80);
    column->addWidget(mmoSlideText);
    // Starts empty. The slider panel treats entry 0 as the fallback for a slide without a known
    // topic and looks for topics from entry 1 on.
    cbxSliderTopics = List(c, "cbxSliderTopics", {});
    column->addWidget(Label(c, N_("Topic")));
    column->addWidget(cbxSliderTopics);
    QGroupBox *pages = Group(c, column, N_("Pages"));
    auto *pageRows = new QVBoxLayout(pages);
    // The group box is the parent of the three buttons, so they exclude one another and no radio
    // button outside the box.
    rbtSliderHomePageOnly =
        Make<QRadioButton>(pages, "rbtSliderHomePageOnly", N_("Home page only"));
    rbtSliderTopic = Make<QRadioButton>(pages, "rbtSliderTopic", N_("Topic"));
    rbtSliderAllTopics =
        Make<QRadioButton>(pages, "rbtSliderAllTopics", N_("All pages of the website"));
    for (QRadioButton *choice : {rbtSliderHomePageOnly, rbtSliderTopic, rbtSliderAllTopics})
        pageRows->addWidget(choice);
    // The home page choice is the starting one; it is also what the slider panel passes on when
    // neither of the other two is checked.
    rbtSliderHomePageOnly->setChecked(true);
    QGroupBox *options = Group(c, column, N_("Options"));
    auto *optionRows = new QVBoxLayout(options);
    chkSliderShowCaptions =
        Make<QCheckBox>(options, "chkSliderShowCaptions", N_("Show titles && texts"));
    chkSliderCenterCaptions = Make<QCheckBox>(options, "chkSliderCenterCaptions", N_("Center"));
    // Two boxes of this group have the same caption. This one concerns the captions and is placed
    // below that option; the next one hides the slider as a whole.
    chkSliderHideCaptionsOnPhones =
        Make<QCheckBox>(options, "chkSliderHideCaptionsOnPhones", N_("Hide on phones"));
    chkSliderHideOnPhones = Make<QCheckBox>(options, "chkSliderHideOnPhones", N_("Hide on phones"));
    chkSliderShowNewButtons =
        Make<QCheckBox>(options, "chkSliderShowNewButtons", N_("Show navigation buttons"));
    chkSliderShowIndicators =
        Make<QCheckBox>(options, "chkSliderShowIndicators", N_("Show slide indicators"));
    // The two choices that depend on the captions go below them, indented: side by side the
    // three are wider than the editor's column.
    optionRows->addWidget(chkSliderShowCaptions);
    auto *captions = new QHBoxLayout;
    // Twenty pixels on the left show that the two boxes belong to the captions option above them.
    captions->setContentsMargins(20, 0, 0, 0);
    captions->addWidget(chkSliderCenterCaptions);
    captions->addWidget(chkSliderHideCaptionsOnPhones);
    captions->addStretch(1);
    optionRows->addLayout(captions);
    for (QCheckBox *box : {chkSliderHideOnPhones, chkSliderShowNewButtons, chkSliderShowIndicators})
        optionRows->addWidget(box);
    auto *more = new QHBoxLayout;
    // The slider panel enables this button only when there are at least two slides.
    btnSliderAnimation = Button(c, "btnSliderAnimation", N_("Animation"), nullptr);
    btnSliderHelp = Button(c, "btnSliderHelp", "?", N_("Help"));
    more->addWidget(btnSliderAnimation);
    more->addWidget(btnSliderHelp);
    more->addStretch(1);
    column->addLayout(more);
    column->addStretch(1);

    // Logo/Brand
    column = PageColumn(tabLogo, c);
    auto *form = new QFormLayout;
    column->addLayout(form);
    edtLogoLT = Edit(c, "edtLogoLT");
    form->addRow(Label(c, N_("Left text")), edtLogoLT);
    edtLogoRT = Edit(c, "edtLogoRT");
    form->addRow(Label(c, N_("Right text")), edtLogoRT);
    // The logo and the slogan each have a box with this caption, so each stands directly below the
    // field it is about.
    chkHideLogoOnPhones = Make<QCheckBox>(c, "chkHideLogoOnPhones", N_("Hide on phones"));
    form->addRow(chkHideLogoOnPhones);
    edtLogoSlogan = Edit(c, "edtLogoSlogan");
    form->addRow(Label(c, N_("Slogan")), edtLogoSlogan);
    chkHideSloganOnPhones = Make<QCheckBox>(c, "chkHideSloganOnPhones", N_("Hide on phones"));
    form->addRow(chkHideSloganOnPhones);
    column->addStretch(1);

    // Search box
    column = PageColumn(tabSearchbox, c);
    form = new QFormLayout;
    column->addLayout(form);
    // Made without entries here, so it has no current index until styles are added.
    cbxSearchStyle = List(c, "cbxSearchStyle", {});
    form->addRow(Label(c, N_("Search field style")), cbxSearchStyle);
    edtSearchPH = Edit(c, "edtSearchPH");
    form->addRow(Label(c, N_("Placeholder text")), edtSearchPH);
    // This box sits in the page's column and not in the group below it, so disabling the group
    // would leave the box usable.
    chkUseSearchBtn = Make<QCheckBox>(c, "chkUseSearchBtn", N_("Search button"));
    column->addWidget(chkUseSearchBtn);
    pnlSearchBtn = Make<QGroupBox>(c, "pnlSearchBtn", N_("Search button"));
    column->addWidget(pnlSearchBtn);
    auto *buttonForm = new QFormLayout(pnlSearchBtn);
    QStringList sizes;
    // From 100% to 300% in steps of ten, 21 entries in all; the percent sign is part of each text.
    for (int percent = 100; percent <= 300; percent += 10)
        sizes << QString::number(percent) + u'%';
    cbxSearchBtnSize = List(pnlSearchBtn, "cbxSearchBtnSize", sizes);
    buttonForm->addRow(Label(pnlSearchBtn, N_("Size")), cbxSearchBtnSize);
    // No "Auto" entry here, so the box starts on white and holds a definite colour throughout.
    nkcSearchBtnClr = Color(pnlSearchBtn, "nkcSearchBtnClr", false, false);
    buttonForm->addRow(Label(pnlSearchBtn, N_("Color")), nkcSearchBtnClr);
    chkSearchBtnShadow = Make<QCheckBox>(pnlSearchBtn, "chkSearchBtnShadow", N_("Shadow"));
    buttonForm->addRow(chkSearchBtnShadow);
    chkUseSEBox =
        Make<QCheckBox>(pnlSearchBtn, "chkUseSEBox", N_("Display the search field after clicking"));
    buttonForm->addRow(chkUseSEBox);
    column->addStretch(1);

    // Sidebar
    column = PageColumn(tabSidebar, c);
    form = new QFormLayout;
    column->addLayout(form);
    cbxSbWidth = List<TQxCaptionValueList>(c, "cbxSbWidth", {});
    // The entries carry their number of columns as their data too.
    const std::pair<const char *, int> widths[] = {
        {N_("Small (17%)"), 2}, {N_("Normal (25%)"), 3}, {N_("Large (33%)"), 4}};
    // The numbers are columns out of twelve: 2 of 12 is about 17%, 3 is 25% and 4 is about 33%. An
    // entry reads "Normal (25%)=3" with the caption translated, so a width should be looked up by
    // its number.
    for (const auto &[caption, columns] : widths)
        cbxSbWidth->addItem(_(caption) + u'=' + QString::number(columns), columns);
    form->addRow(Label(c, N_("Width")), cbxSbWidth);
    chxSbFullH = Make<QCheckBox>(c, "chxSbFullH", N_("Full height sidebar"));
    form->addRow(chxSbFullH);
    // Entry 0 is left and entry 1 is right; the texts are translated, so the index is what
    // identifies the side.
    cbxSbPos = List(c, "cbxSbPos", {N_("Left"), N_("Right")}, true);
    form->addRow(Label(c, N_("Position")), cbxSbPos);
    column->addStretch(1);

    // Menu
    column = PageColumn(tabMenu, c);
    form = new QFormLayout;
    column->addLayout(form);
    // Compare by value and not by caption: "980px" carries 0 and not 980, while "Never" and
    // "Always" carry 1 and 9999, numbers below and above the widths on offer.
    cbxMenuCollapseWidth = List<TQxCaptionValueList>(
        c, "cbxMenuCollapseWidth",
        {_("Never") + u"=1"_s, u"400px=400"_s, u"480px=480"_s, u"560px=560"_s, u"640px=640"_s,
         u"768px=768"_s, u"800px=800"_s, u"980px=0"_s, u"1024px=1024"_s, _("Always") + u"=9999"_s});
    form->addRow(Label(c, N_("Collapse width")), cbxMenuCollapseWidth);
    lblDropMenuStyle = Make<QLabel>(c, "lblDropMenuStyle", N_("Dropdown menu"));
    rbtDropMenuAsText = Make<QRadioButton>(c, "rbtDropMenuAsText", N_("Text"));
    rbtDropMenuAsIcon = Make<QRadioButton>(c, "rbtDropMenuAsIcon", N_("Icon"));
    // The two buttons share the page's content as parent and exclude each other, with the icon as
    // the starting choice.
    rbtDropMenuAsIcon->setChecked(true);
    auto *dropStyle = new QHBoxLayout;
    dropStyle->addWidget(rbtDropMenuAsIcon);
    dropStyle->addWidget(rbtDropMenuAsText);
    dropStyle->addStretch(1);
    form->addRow(lblDropMenuStyle, dropStyle);
    chkAutoOpenSubmenu =
        Make<QCheckBox>(c, "chkAutoOpenSubmenu", N_("Open submenus on mouse hover"));
    // Sub-menus always open on hover: the choice is kept but never offered.
    chkAutoOpenSubmenu->setVisible(false);
    form->addRow(chkAutoOpenSubmenu);
    column->addStretch(1);

    // Buttons
    column = PageColumn(tabButtons, c);
    chkFlatButtons = Make<QCheckBox>(c, "chkFlatButtons", N_("Flat buttons"));
    column->addWidget(chkFlatButtons);
    column->addWidget(Label(c, N_("Predefined button styles")));
    // FillProgramLists adds the entries later, each a name and the path of its file.
    lbxBtnStyles = Make<QListWidget>(c, "lbxBtnStyles");
    lbxBtnStyles->setMinimumHeight(160);
    // The list takes the spare height of the page itself, so no stretch is added at the end of
    // this column.
    column->addWidget(lbxBtnStyles, 1);
    btnApplyBtnStyles = Button(c, "btnApplyBtnStyles", N_("Apply"), nullptr);
    column->addWidget(btnApplyBtnStyles);

    // Footer (small)
    column = PageColumn(tabFooterSmall, c);
    // The choices stand for 0 to 3 sections and exclude each other through their common parent.
    rbtSF0Sec = Make<QRadioButton>(c, "rbtSF0Sec", N_("None"));
    rbtSF1Sec = Make<QRadioButton>(c, "rbtSF1Sec", N_("1 section"));
    rbtSF2Sec = Make<QRadioButton>(c, "rbtSF2Sec", N_("2 sections (left && right)"));
    rbtSF3Sec = Make<QRadioButton>(c, "rbtSF3Sec", N_("3 sections (left, center && right)"));
    for (QRadioButton *choice : {rbtSF0Sec, rbtSF1Sec, rbtSF2Sec, rbtSF3Sec})
        column->addWidget(choice);
    column->addStretch(1);

    // Footer (fat)
    column = PageColumn(tabFooterFAt, c);
    form = new QFormLayout;
    column->addLayout(form);
    // The index of an entry equals its number of sections. The highest, 6, has to agree with the
    // six sliders made below.
    cbxFFNSec = List(c, "cbxFFNSec", Words("0|1|2|3|4|5|6"));
    form->addRow(Label(c, N_("Sections")), cbxFFNSec);
    // The arrays count from 0 and the names from 1: element 0 is called "lblFFSec1W" and
    // "tbFFSec1W" and is captioned as section 1.
    for (int n = 0; n < 6; ++n) {
        const QString number = QString::number(n + 1);
        lblFFSecW[n] = new QLabel(c);
        lblFFSecW[n]->setObjectName(u"lblFFSec"_s + number + u"W"_s);
        lblFFSecW[n]->setText(_("Section %1").arg(number));
        // The caption is already translated and has its number filled in, so the form's
        // translation could not match it with its source text again.
        ExcludeFromTranslation(lblFFSecW[n]);
        tbFFSecW[n] = new QSlider(Qt::Horizontal, c);
        tbFFSecW[n]->setObjectName(u"tbFFSec"_s + number + u"W"_s);
        // A width is a number of columns from 1 to 12 and starts at 4, so three untouched sections
        // add up to 12.
        tbFFSecW[n]->setRange(1, 12);
        tbFFSecW[n]->setValue(4);
        tbFFSecW[n]->setPageStep(1);
        form->addRow(lblFFSecW[n], tbFFSecW[n]);
    }
    column->addStretch(1);

    // Shopcart buttons
    column = PageColumn(tabShopcart, c);
    form = new QFormLayout;
    column->addLayout(form);
    // The style and icon lists of this page are created empty, and so is the icon list of the
    // login page.
    cbxCartCOStyle = List(c, "cbxCartCOStyle", {});
    form->addRow(Label(c, N_("Checkout button style")), cbxCartCOStyle);
    cbxCartCOIcon = List(c, "cbxCartCOIcon", {});
    form->addRow(Label(c, N_("Checkout icon")), cbxCartCOIcon);
    column->addStretch(1);

    // Login
    column = PageColumn(tabLogin, c);
    cbxLoginIcon = List(c, "cbxLoginIcon", {});
    column->addWidget(cbxLoginIcon);
    column->addStretch(1);

    // Thumbnails
    column = PageColumn(tabPhotoAlbums, c);
    form = new QFormLayout;
    column->addLayout(form);
    cbxGalleryIdxFrm = List(c, "cbxGalleryIdxFrm", {});
    form->addRow(Label(c, N_("Thumbnails style")), cbxGalleryIdxFrm);
    // The sizes go from small to large with index 0 to 2; the social buttons' size list runs the
    // other way round.
    cbxGalleryIdxSize =
        List(c, "cbxGalleryIdxSize", {N_("Small"), N_("Medium"), N_("Large")}, true);
    form->addRow(Label(c, N_("Size")), cbxGalleryIdxSize);
    QStringList heights{QString()};
    // Gives "300px" to "900px" in steps of 100, seven entries after the empty one, which sets no
    // limit.
    for (int h = 300; h <= 900; h += 100)
        heights << QString::number(h) + u"px"_s;
    cbxMaxPhotoH = List(c, "cbxMaxPhotoH", heights);
    form->addRow(Label(c, N_("Maximum image height")), cbxMaxPhotoH);
    column->addStretch(1);
}

void TQxThemeStylePages::BuildSharePage()
{
    QWidget *c = nullptr;
    QVBoxLayout *column = PageColumn(tabSharebox, c);
    auto *form = new QFormLayout;
    column->addLayout(form);
    cbxSLSet = List(c, "cbxSLSet", {});
    cbxSLSet->setToolTip(QString::fromUtf8(N_("Select a button set")));
    // The combo box shows this text while no entry is current, so it stands in for a caption until
    // a set is chosen.
    cbxSLSet->setPlaceholderText(QString::fromUtf8(N_("Select a button set")));
    form->addRow(cbxSLSet);
    // Runs from large to small, so index 0 is the largest size.
    cbxSLSetSize = List(c, "cbxSLSetSize", {N_("Large"), N_("Medium"), N_("Small")}, true);
    form->addRow(Label(c, N_("Size")), cbxSLSetSize);
    // The words are fixed names and are not translated; the empty entry stands for no animation.
    cbxSLAnim = List(c, "cbxSLAnim", Words("|zoom|tilt-l|tilt-r|bump-up|bump-down|360|fade-in"));
    form->addRow(Label(c, N_("Animation effect")), cbxSLAnim);

    pgcSLCustom = Make<QTabWidget>(c, "pgcSLCustom");
    // The tabs get the spare height, which goes to the list on the "Customized" tab and to the
    // empty row of the "Preset" tab.
    column->addWidget(pgcSLCustom, 1);
    auto *preset = new QWidget(pgcSLCustom);
    preset->setObjectName(u"tabSLPreset"_s);
    pgcSLCustom->addTab(preset, QString::fromUtf8(N_("Preset")));
    auto *grid = new QGridLayout(preset);
    struct TNetwork
    {
        // The addresses of the members let the loop create each pair of controls and store it
        // where the rest of the class finds it.
        QCheckBox **Check;
        QLineEdit **Account;
        const char *CheckName;
        const char *AccountName;
        const char *Caption;
        const char *Hint;
    };
    // The order here is the order of the rows. Brand names are given as they are and only the
    // e-mail caption is marked for translation; one network has no hint.
    const TNetwork networks[] = {
        {&chkSLFacebook, &edtSLFacebook, "chkSLFacebook", "edtSLFacebook", "Facebook",
         N_("Enter your facebook ID/email")},
        {&chkSLTwitter, &edtSLTwitter, "chkSLTwitter", "edtSLTwitter", "Twitter",
         N_("Enter your twitter @username")},
        {&chkSLLinkedIn, &edtSLLinkedIn, "chkSLLinkedIn", "edtSLLinkedIn", "LinkedIn",
         N_("Enter the url of your LinkedIn page")},
        {&chkSLPinterest, &edtSLPinterest, "chkSLPinterest", "edtSLPinterest", "Pinterest",
         N_("Enter the url of your Pinterest page")},
        {&chkSLYoutube, &edtSLYoutube, "chkSLYoutube", "edtSLYoutube", "YouTube",
         N_("Enter the url of your YouTube page")},
        {&chkSLInstagram, &edtSLInstagram, "chkSLInstagram", "edtSLInstagram", "Instagram",
         nullptr},
        {&chkSLEmail, &edtSLEmail, "chkSLEmail", "edtSLEmail", N_("EMail"),
         N_("Enter your email address")},
    };
    int row = 0;
    for (const TNetwork &network : networks) {
        *network.Check = Make<QCheckBox>(preset, network.CheckName, network.Caption);
        *network.Account = Edit(preset, network.AccountName);
        // A null hint must not reach the translation call, so that field keeps an empty
        // placeholder.
        if (network.Hint)
            (*network.Account)->setPlaceholderText(_(network.Hint));
        grid->addWidget(*network.Check, row, 0);
        grid->addWidget(*network.Account, row, 1);
        ++row;
    }
    chkSLRSS = Make<QCheckBox>(preset, "chkSLRSS", N_("Enable RSS feed"));
    nklRSSMore = new TNKLabel(QString::fromUtf8(N_("More...")), preset);
    nklRSSMore->setObjectName(u"nklRSSMore"_s);
    nklRSSMore->SetHyperLink(true);
    // After the seven networks the counter is 7, so the RSS row follows directly below them, and
    // another network in the table moves it down by itself.
    grid->addWidget(chkSLRSS, row, 0);
    grid->addWidget(nklRSSMore, row, 1);
    // The empty row below takes all the extra height and keeps the networks close together.
    grid->setRowStretch(row + 1, 1);

    auto *custom = new QWidget(pgcSLCustom);
    custom->setObjectName(u"tabSLCustom"_s);
    pgcSLCustom->addTab(custom, QString::fromUtf8(N_("Customized")));
    auto *customColumn = new QVBoxLayout(custom);
    auto *listRow = new QHBoxLayout;
    lbxSLCustList = Make<QListWidget>(custom, "lbxSLCustList");
    // The list takes the width and the buttons stay as narrow as their signs.
    listRow->addWidget(lbxSLCustList, 1);
    auto *listButtons = new QVBoxLayout;
    imgSLCustAdd = Button(custom, "imgSLCustAdd", "+", N_("Add"));
    imgSLCustDel = Button(custom, "imgSLCustDel", "-", N_("Delete"));
    imgSLCustMoveUp = Button(custom, "imgSLCustMoveUp", "\u25B2", N_("Move up"));
    imgSLCustMoveDown = Button(custom, "imgSLCustMoveDown", "\u25BC", N_("Move down"));
    imgSLCustomHelp = Button(custom, "imgSLCustomHelp", "?", N_("Help"));
    // The order of this list is the order of the buttons from top to bottom; the stretch after the
    // loop keeps them at the top beside the list.
    for (QToolButton *button :
         {imgSLCustAdd, imgSLCustDel, imgSLCustMoveUp, imgSLCustMoveDown, imgSLCustomHelp})
        listButtons->addWidget(button);
    listButtons->addStretch(1);
    listRow->addLayout(listButtons);
    customColumn->addLayout(listRow, 1);
    chkSLCustFirst = Make<QCheckBox>(custom, "chkSLCustFirst", N_("Custom social buttons first"));
    customColumn->addWidget(chkSLCustFirst);
    // The group has no caption of its own. It holds the fields of a single link, so they can be
    // enabled or disabled together through it.
    gbxSLCustProps = Make<QGroupBox>(custom, "gbxSLCustProps");
    auto *props = new QFormLayout(gbxSLCustProps);
    edtSLCustName = Edit(gbxSLCustProps, "edtSLCustName");
    props->addRow(Label(gbxSLCustProps, N_("Name")), edtSLCustName);
    edtSLCustURL = Edit(gbxSLCustProps, "edtSLCustURL");
    props->addRow(Label(gbxSLCustProps, N_("URL")), edtSLCustURL);
    imgSLCustomPic = Button(gbxSLCustProps, "imgSLCustomPic", nullptr, N_("Browse Picture"));
    // The button shows the link's picture as its icon: 32 pixels within a button of 40 leave 4 on
    // each side.
    imgSLCustomPic->setIconSize(QSize(32, 32));
    imgSLCustomPic->setFixedSize(40, 40);
    props->addRow(imgSLCustomPic);
    customColumn->addWidget(gbxSLCustProps);
}
