// The built-in theme elements: every part of a page whose styles the theme editor edits, the
// layout tree of "html.ini" shown as the editor's element tree, and the moves of layout elements
// that the user makes by dragging.

#include "theme/uqxTheme.h"

#include "SharedUni/sNKIniFiles.h"
#include "locale/uqxTranslate.h"
#include "theme/uqxDesignPreview.h"

#include <QStandardItem>
#include <QStandardItemModel>

#include <vector>

// One row of the table as written in the source. A row's place in the whole table is its index,
// counted from 1, so inserting a row shifts the index of those after it.
struct RThemeElement
{
    // A leading '>' marks a sub-element row, which belongs to the nearest row above it without
    // one. The other rows are layout elements, and their ids are what the "Layout" section names.
    // Text after the '>' lets GetElementIdx find a sub-element row by name as well.
    const char *Id;
    // Empty for rows that only group others, such as "Picture frames"; AddLiveSelOf passes over
    // those. For the rest it is also the key under which ElementHasStyles looks up stored styles.
    const char *Selector;
    const char *Name;
    // Nesting level within a block of sub-element rows. AddElementNode compares it with the rows
    // nearby to build the tree, so a wrong depth hangs a row in another place or ends its block
    // early.
    int Depth;
    const char *Options;
    int Image;
    // Says where the element may be dragged, as CanMoveElement reads it: SECELM goes into SECTION
    // and WIDGET into WIDBAR, while an element of another kind, or with none, cannot be dragged.
    const char *Kind;
};

// The rows before and after the paragraph-style blocks; those eleven blocks of nine rows
// follow one rule and are made by ElementTable().
static const RThemeElement kHeadRows[] = {
    {"site", "#site", "Site", 0, "alFontFamily,noPosition", 0, ""},
    {">", "", "General", 1, "noEdit", 13, ""},
    {">", "", "Buttons", 2, "noEdit", 13, ""},
    {">BUTTONS", ".btn", "Default button", 3, "alTransition,alFontFamily", 13, ""},
    {">", ".btn:hover", "hovered", 4, "", 13, ""},
    {">", ".btn-primary", "Action button", 3, "alTransition", 13, ""},
    {">", ".btn-primary:hover", "hovered", 4, "", 13, ""},
    {">", ".btn-info", "Info button", 3, "alTransition", 13, ""},
    {">", ".btn-info:hover", "hovered", 4, "", 13, ""},
    {">", ".btn-success", "Success button", 3, "alTransition", 13, ""},
    {">", ".btn-success:hover", "hovered", 4, "", 13, ""},
    {">", ".btn-warning", "Warning button", 3, "alTransition", 13, ""},
    {">", ".btn-warning:hover", "hovered", 4, "", 13, ""},
    {">", ".btn-danger", "Danger button", 3, "alTransition", 13, ""},
    {">", ".btn-danger:hover", "hovered", 4, "", 13, ""},
    {">", ".btn-inverse", "Inverse button", 3, "alTransition", 13, ""},
    {">", ".btn-inverse:hover", "hovered", 4, "", 13, ""},
    {">", ".btn.disabled", "Disabled button", 3, "alTransition", 13, ""},
    {">", ".btn.disabled:hover", "hovered", 4, "", 13, ""},
    {">", ".btn-onoff", "On/Off button", 3, "", 13, ""},
    {">", "", "Picture frames", 2, "noEdit alPictureFrame", 13, ""},
    {">", ".frm-simple1", "Simple 1", 3, "", 13, ""},
    {">", ".frm-simple2", "Simple 2", 3, "", 13, ""},
    {">", ".frm-drop-shadow", "Drop shadow", 3, "", 13, ""},
    {">", ".frm-thin-border", "Thin border", 3, "", 13, ""},
    {">", ".frm-wide-border", "Wide border", 3, "", 13, ""},
    {">", ".frm-polaroid", "Polaroid", 3, "", 13, ""},
    {">", ".frm-rounded", "Rounded", 3, "", 13, ""},
    {">", "", "Multiple Picture Viewer", 2, "noEdit", 13, ""},
    {">", ".pobj>ul.mpv_thb", "Thumbnail list", 3, "", 13, ""},
    {">", ".pobj>ul.mpv_thb>li>img.mpv_thbimg", "Thumbnail picture", 3, "", 13, ""},
    {">PA-", "", "Photo albums", 2, "noEdit", 13, ""},
    {">PA-THBIMG", ".gallery-idx a img", "Thumbnail", 3, "alTransition", 13, ""},
    {">PA-", ".gallery-idx a img:hover", "hovered", 4, "", 13, ""},
    {">PA-", ".gallery-pic .qx-para", "Picture", 3, "", 13, ""},
    {">PA-", ".gallery-pic .qx-para img", "image", 4, "", 13, ""},
    {">PA-", ".gallery-pic .qx-para h2", "caption", 4, "", 13, ""},
    {">PA-", ".gallery-pic .qx-para .ptext", "text", 4, "", 13, ""},
    {">", ".thumbnail", "Catalog item thumbnail", 2, "", 13, ""},
    {">", ".thumbnail a > img, .thumbnail a > picture > img", "Image", 3, "alTransition", 13, ""},
    {">", ".thumbnail a > img:hover, .thumbnail a > picture > img:hover", "hovered", 4, "", 13, ""},
    {">", ".thumbnail > .caption", "Caption", 3, "", 13, ""},
    {">", ".thumbnail > .caption > h3,.thumbnail > .caption > h3 > a", "Title", 4, "", 13, ""},
    {">", ".thumbnail > .caption > p", "Text", 4, "", 13, ""},
    {">", ".pagination ul>li>a", "Pagination", 3, "", 13, ""},
    {">", ".pagination ul>li>a:hover,.pagination ul>li>a:active", "hovered", 4, "", 13, ""},
    {">", ".pagination ul>.active>a,.pagination ul>.active>a:hover,.pagination ul>.active>a:active",
     "active", 4, "", 13, ""},
    {">",
     ".pagination ul>.disabled>a,.pagination ul>.disabled>a:hover,.pagination "
     "ul>.disabled>a:active",
     "Disabled", 4, "", 13, ""},
    {">", ".pagination ul>li:first-child>a", "first", 4, "", 13, ""},
    {">", ".pagination ul>li:last-child>a", "last", 4, "", 13, ""},
    {">", ".qx-price", "Price", 2, "", 13, ""},
    {">", ".qx-price.striked", "Striked", 3, "", 13, ""},
    {">", ".sc-order-hinfo", "Order info & customer panel", 2, "", 13, ""},
    {">", ".qx-blogbar", "User comments toolbar", 2, "", 13, ""},
    {">", ".qx-blogbar a", "Link", 3, "", 13, ""},
    {">", ".qx-blogbar a:hover", "hovered", 4, "", 13, ""},
    {">", "table.shopcart", "Shopcart table", 2, "", 13, ""},
    {">", "table.shopcart th, table.shopcart td.total", "Header & total column", 3, "", 13, ""},
    {">", "table.shopcart td", "Cells", 3, "", 13, ""},
    {">", "table.shopcart a", "Link", 3, "", 13, ""},
    {">", "table.shopcart a:hover", "hovered", 4, "", 13, ""},
    {"page", "#page", "Page", 0, "", 1, ""},
    {"pagehead", "header", "Page head", 0, "", 2, "SECTION"},
    {"pagecontent", "#content", "Page content", 0, "", 2, "SECTION"},
    {"pagefoot", "footer", "Page end", 0, "", 2, "SECTION"},
    {"toolbar1", "#toolbar1 .navbar-inner", "Tool bar 1", 0, "", 3, "SECELM"},
    {"toolbar1_l", "#toolbar1_l", "Left", 1, "", 17, "WIDBAR"},
    {"toolbar1_r", "#toolbar1_r", "Right", 1, "", 18, "WIDBAR"},
    {"toolbar2", "#toolbar2 .navbar-inner", "Tool bar 2", 0, "", 3, "SECELM"},
    {"toolbar2_l", "#toolbar2_l", "Left", 1, "", 17, "WIDBAR"},
    {"toolbar2_r", "#toolbar2_r", "Right", 1, "", 18, "WIDBAR"},
    {"slider", "#main-carousel", "Slider", 0, "", 5, "SECELM"},
    {">slider",
     "#main-carousel .carousel-inner, #main-carousel .carousel-inner > .item > a > img, "
     "#main-carousel .carousel-inner > .item > a > picture > img, #main-carousel .carousel-inner "
     "> .item > img, #main-carousel .carousel-inner > .item > picture > img",
     "Slide pictures", 1, "", 13, ""},
    {">slider", "#main-carousel .carousel-caption", "Slide legend", 1, "", 13, ""},
    {">slider", "#main-carousel .carousel-caption h4", "Slide title", 2, "", 13, ""},
    {">slider", "#main-carousel .carousel-caption p", "Slide text", 2, "", 13, ""},
    {"toolbar3", "#toolbar3 .navbar-inner", "Tool bar 3", 0, "", 3, "SECELM"},
    {"toolbar3_l", "#toolbar3_l", "Left", 1, "", 17, "WIDBAR"},
    {"toolbar3_r", "#toolbar3_r", "Right", 1, "", 18, "WIDBAR"},
    {"topic", "#topic", "Topic", 0, "noMargin,noPadding", 16, "SECELM"},
    {">", "#top-content", "Content", 1, "noMargin", 7, ""},
    {">", "h1, .h1-spacer", "Topic title", 2, "alFontFamily", 13, ""},
    {">", "h1 .btn", "Buttons", 3, "", 13, ""},
    {">", ".qxpara-row", "Paragraph row", 2, "", 13, ""},
    {">", "", "Paragraph styles", 2, "noEdit", 13, ""},
    {">QXPS", ".qx-para", "Default", 3, "noLRMargin,alFontFamily", 13, ""},
    {">", ".qx-para h2", "Title", 4, "alFontFamily", 13, ""},
    {">", ".qx-para h3", "++ Sub-title", 5, "", 13, ""},
    {">", ".qx-para h4", "+++ Sub-title", 5, "", 13, ""},
    {">", ".qx-para h5", "++++ Sub-title", 5, "", 13, ""},
    {">", ".qx-para h6", "+++++ Sub-title", 5, "", 13, ""},
    {">", ".qx-para .ptext", "Text", 4, "alFontFamily", 13, ""},
    {">", ".qx-para .ptext > abbr", "Abbreviation", 5, "", 13, ""},
    {">", ".qx-para blockquote", "Citation", 4, "", 13, ""},
    {">", ".qx-para blockquote p", "Text", 5, "", 13, ""},
    {">", ".qx-para blockquote p small", "Source", 5, "", 13, ""},
    {">", ".qx-para a:not(.btn)", "Link", 4, "alTransition", 13, ""},
    {">", ".qx-para a:hover", "hovered", 5, "", 13, ""},
    {">", ".qx-para a:visited", "visited", 5, "", 13, ""},
    {">", ".qx-para a:active", "active", 5, "", 13, ""},
    {">", ".qx-para li", "Bullet list", 4, "alListStyle", 13, ""},
    {">", ".qx-para dl", "Definition list", 4, "", 13, ""},
    {">", ".qx-para dt", "Term", 5, "", 13, ""},
    {">", ".qx-para dd", "Definition", 5, "", 13, ""},
    {">", ".qx-para hr", "Horizontal separator", 4, "", 13, ""},
    {">", ".qx-para .pobj", "Object", 4, "", 13, ""},
    {">", ".qx-para .pobj.obj-before", "Object (before text)", 5, "", 13, ""},
    {">", ".qx-para .pobj.float-l", "Object (top left)", 5, "", 13, ""},
    {">", ".qx-para .pobj.float-r", "Object (top right)", 5, "", 13, ""},
    {">", ".qx-para .pobj.obj-after", "Object (after text)", 5, "", 13, ""},
    {">", ".qx-para form", "Form", 4, "", 13, ""},
    {">", ".qx-para form legend", "Legend", 5, "", 13, ""},
    {">", ".qx-para form label", "Label", 5, "", 13, ""},
    {">", ".qx-para form label.required", "Required", 6, "", 13, ""},
    {">", ".qx-para form label.required:after", "Suffix", 7, "alContent", 13, ""},
    {">", ".qx-para form input", "Input field", 5, "", 13, ""},
    {">", ".qx-para form select", "List field", 5, "", 13, ""},
    {">", ".qx-para form textarea", "Memo field", 5, "", 13, ""},
    {">", ".qx-para form .btn", "Buttons", 5, "", 13, ""},
    {">", ".qx-para table", "Table", 4, "", 13, ""},
    {">", ".qx-para table caption", "Caption", 5, "", 13, ""},
    {">", ".qx-para table th, td.total", "Header", 5, "", 13, ""},
    {">", ".qx-para table tr", "Row", 5, "", 13, ""},
    {">", ".qx-para table tr td", "Cell", 6, "", 13, ""},
    {">", ".qx-para table tr:nth-child(odd)", "Striped Row", 5, "", 13, ""},
    {">", ".qx-para table tr:nth-child(odd) td", "Cell", 6, "", 13, ""},
};

// Starts in the middle of the topic element: Sidebar and Container at depth 1 are siblings of the
// "Content" row in kHeadRows. They must stay first, since a layout row placed ahead of them would
// take them over as its own sub-elements.
static const RThemeElement kTailRows[] = {
    {">SIDEBAR", "#top-sb", "Sidebar", 1, "noMargin", 8, ""},
    {">", "#topic-inner", "Container", 1, "", 13, ""},
    {"sharebox", "#sharebox", "Social buttons", 0, "", 12, "WIDGET"},
    {">sharebox", "#sharebox img", "image", 0, "alTransition", 13, ""},
    {">sharebox", "#sharebox img:hover", "hovered", 1, "", 13, ""},
    {"button-cart", "#button-cart", "Shopcart button", 0, "alTransition", 14, "WIDGET"},
    {">button-cart", "#button-cart:hover", "hovered", 1, "", 13, ""},
    {">button-cart", "#button-cart > span", "item count", 1, "", 13, ""},
    {"button-login", "#button-login", "Customer account button", 0, "alTransition", 19, "WIDGET"},
    {">button-login", "#button-login:hover", "hovered", 2, "", 13, ""},
    {"searchbox", "#searchbox", "Search box", 0, "", 11, "WIDGET"},
    {">searchbox", "#searchbox > input", "Input field", 1, "alTransition", 13, ""},
    {">searchbox", "#searchbox > input:focus", "Input field (focused)", 2, "", 13, ""},
    {">searchbox", "#searchbox > input::-webkit-input-placeholder", "Input field (placeholder)", 2,
     "", 13, ""},
    {"logo", "#logo", "Logo/Brand", 0, "alFontFamily", 6, "WIDGET"},
    {">logo", "#logo #logo-lt", "Left text", 1, "", 13, ""},
    {">logo", "#logo #logo-rt", "Right text", 1, "", 13, ""},
    {">logo", "#logo #logo-sl", "Slogan", 1, "alFontFamily", 13, ""},
    {"menu", "#mainmenu", "Menu", 0, "alFontFamily", 4, "WIDGET"},
    {">menu", "#mainmenu > li, #mainmenu .dropdown-toggle", "Menu buttons", 1,
     "alListStyle,alTransition", 13, ""},
    {">menu", "#mainmenu > li > a, #mainmenu .dropdown-toggle", "Menu link", 2, "", 13, ""},
    {">menu",
     "#mainmenu > li > a:hover, #mainmenu .dropdown-toggle:hover, #mainmenu "
     "li.dropdown.open>.dropdown-toggle",
     "Menu link (hover)", 3, "alTransition", 13, ""},
    {">menu", "#mainmenu .active > a", "Menu link (active)", 3, "alTransition", 13, ""},
    {">menu", "#mainmenu .dropdown-menu > li > a", "Submenu link", 2, "", 13, ""},
    {">menu",
     "#mainmenu .dropdown-menu > li > a:hover, #mainmenu .dropdown-submenu  > a:hover, #mainmenu "
     ".dropdown-submenu > a:focus, #mainmenu .dropdown-submenu:hover > a, #mainmenu "
     ".dropdown-submenu:focus> a",
     "Submenu link (hover)", 3, "alTransition", 13, ""},
    {">menu", "#mainmenu > li:first-child", "First button", 1, "", 13, ""},
    {">menu", "#mainmenu > li:last-child", "Last button", 1, "", 13, ""},
    {">menu", "button.btn[data-toggle='collapse']", "Open button", 1, "", 13, ""},
    {">menu", "button.btn[data-toggle='collapse']:hover", "Open button (hover)", 2, "", 13, ""},
    {"langselect", "#langselect", "Language selector", 0, "", 15, "WIDGET"},
    {">", "#langselect > a", "Current lang", 1, "", 13, ""},
    {">", "#langselect > a:hover", "Menu link (hover)", 1, "", 13, ""},
    {">", "#langselect > .dropdown-menu > li > a", "Submenu link", 2, "", 13, ""},
    {">", "#langselect > .dropdown-menu> li > a:hover", "Submenu link (hover)", 3, "alTransition",
     13, ""},
    {"footerfat", "#footerfat", "Fat Footer", 0, "", 9, "SECELM"},
    {">footerfat", "#footerfat .qx-para", "Fat footer section", 0, "noLRMargin,alFontFamily", 13,
     ""},
    {">footerfat", "#footerfat .qx-para h2", "Title", 1, "alFontFamily", 13, ""},
    {">footerfat", "#footerfat .qx-para p", "Text", 1, "", 13, ""},
    {">footerfat", "#footerfat .qx-para p > abbr", "Abbreviation", 2, "", 13, ""},
    {">footerfat", "#footerfat .qx-para a", "Link", 1, "alTransition", 13, ""},
    {">footerfat", "#footerfat .qx-para a:hover", "hovered", 2, "", 13, ""},
    {">footerfat", "#footerfat .qx-para a:visited", "visited", 2, "", 13, ""},
    {">footerfat", "#footerfat .qx-para a:active", "active", 2, "", 13, ""},
    {">footerfat", "#footerfat .qx-para li", "Bullet list", 1, "alListStyle", 13, ""},
    {">footerfat", "#footerfat .qx-para dl", "Definition list", 1, "", 13, ""},
    {">footerfat", "#footerfat .qx-para dt", "Term", 2, "", 13, ""},
    {">footerfat", "#footerfat .qx-para dd", "Definition", 2, "", 13, ""},
    {">footerfat", "#footerfat_s1", "Fat footer section 1", 0, "noLRMargin,alFontFamily", 13, ""},
    {">footerfat", "#footerfat_s2", "Fat footer section 2", 0, "noLRMargin,alFontFamily", 13, ""},
    {">footerfat", "#footerfat_s3", "Fat footer section 3", 0, "noLRMargin,alFontFamily", 13, ""},
    {">footerfat", "#footerfat_s4", "Fat footer section 4", 0, "noLRMargin,alFontFamily", 13, ""},
    {">footerfat", "#footerfat_s5", "Fat footer section 5", 0, "noLRMargin,alFontFamily", 13, ""},
    {">footerfat", "#footerfat_s6", "Fat footer section 6", 0, "noLRMargin,alFontFamily", 13, ""},
    {"footersmall", "#footersmall", "Small Footer", 0, "", 10, "SECELM"},
    {">footersmall", "#footersmall #foot-sec1", "Section 1", 1, "", 13, ""},
    {">footersmall", "#footersmall #foot-sec2", "Section 2", 1, "", 13, ""},
    {">footersmall", "#footersmall #foot-sec3", "Section 3", 1, "", 13, ""},
    {">footersmall", "#footersmall a", "Link", 1, "alTransition", 13, ""},
    {">footersmall", "#footersmall a:hover", "hovered", 2, "", 13, ""},
    {">footersmall", "#footersmall a:visited", "visited", 2, "", 13, ""},
    {">footersmall", "#footersmall a:active", "active", 2, "", 13, ""},
};

// The same row with Qt strings, so that lookups compare and return them without converting the
// literals each time.
struct RElementRow
{
    QString Id;
    QString Selector;
    QString Name; // with the leading blanks of its depth
    int Depth;
    QString Options;
    int Image;
    QString Kind;
};

static RElementRow MakeRow(const QString &id, const QString &selector, const QString &name,
                           int depth, const QString &options, int image = 13,
                           const QString &kind = QString())
{
    // Depth 3 puts three blanks before "Panel". Code that compares the name or shows it as a label
    // has to trim it first, as IsTitleElement and AddElementNode do.
    return {id, selector, QString(depth, QLatin1Char(' ')) + name, depth, options, image, kind};
}

static RElementRow MakeRow(const RThemeElement &e)
{
    return MakeRow(QLatin1String(e.Id), QLatin1String(e.Selector), QString::fromUtf8(e.Name),
                   e.Depth, QLatin1String(e.Options), e.Image, QLatin1String(e.Kind));
}

// The paragraph styles share one shape: a block of nine rows per style class.
static void AddParagraphStyleBlocks(std::vector<RElementRow> &rows)
{
    // The order of the classes fixes the row indexes, and a further class adds nine rows that
    // ElementCount has to include.
    static const char *const classes[] = {"panel", "highlight", "cst1", "cst2", "cst3", "cst4",
                                          "cst5",  "cst6",      "cst7", "cst8", "cst9"};
    const QString gt = QStringLiteral(">");
    for (const char *c : classes) {
        const QString cls = QLatin1String(c);
        const QString s = QStringLiteral(".qx-para.qxps-") + cls;
        QString name;
        // For cst4, mid(3) leaves "4" and the name becomes "Custom 4". AddElementNode recognizes
        // the word "Custom " when it asks for the user's own name, so the two places belong
        // together.
        if (cls == QLatin1String("panel"))
            name = QStringLiteral("Panel");
        else if (cls == QLatin1String("highlight"))
            name = QStringLiteral("Highlight");
        else
            name = QStringLiteral("Custom ") + cls.mid(3);
        // The id is in upper case, such as ">QXPS-CST4", and GetElementIdx compares case, so a
        // lookup has to ask for "QXPS-CST4".
        rows.push_back(MakeRow(QStringLiteral(">QXPS-") + cls.toUpper(), s, name, 3,
                               QStringLiteral("noLRMargin,alFontFamily")));
        rows.push_back(MakeRow(gt, s + QStringLiteral(" h2"), QStringLiteral("Title"), 4,
                               QStringLiteral("alFontFamily")));
        rows.push_back(
            MakeRow(gt, s + QStringLiteral(" h3"), QStringLiteral("+ Sub-title"), 5, {}));
        rows.push_back(
            MakeRow(gt, s + QStringLiteral(" h4"), QStringLiteral("++ Sub-title"), 5, {}));
        rows.push_back(MakeRow(gt, s + QStringLiteral(" .ptext"), QStringLiteral("Text"), 4, {}));
        // Only the panel's selector leaves out buttons. Since the selector is the key of the
        // stored styles, making the other classes alike would cut them off from styles saved under
        // " a".
        rows.push_back(MakeRow(gt,
                               s + (cls == QLatin1String("panel") ? QStringLiteral(" a:not(.btn)")
                                                                  : QStringLiteral(" a")),
                               QStringLiteral("Link"), 4, QStringLiteral("alTransition")));
        rows.push_back(
            MakeRow(gt, s + QStringLiteral(" a:hover"), QStringLiteral("hovered"), 5, {}));
        rows.push_back(
            MakeRow(gt, s + QStringLiteral(" a:visited"), QStringLiteral("visited"), 5, {}));
        rows.push_back(
            MakeRow(gt, s + QStringLiteral(" a:active"), QStringLiteral("active"), 5, {}));
    }
}

static const std::vector<RElementRow> &ElementTable()
{
    // Built once, on the first call, and constant from then on, so the row pointers from
    // ElementRow stay valid for the rest of the run.
    static const std::vector<RElementRow> table = [] {
        std::vector<RElementRow> rows;
        // ElementCount has to equal the number of rows made here. ElementRow checks an index
        // against it and not against the vector, so a larger count would let it read past the end,
        // and a smaller one would hide the last rows.
        rows.reserve(TQxTheme::ElementCount);
        for (const RThemeElement &e : kHeadRows)
            rows.push_back(MakeRow(e));
        // The blocks start at depth 3, as siblings of the "Default" paragraph style whose rows end
        // kHeadRows, so they have to follow those rows directly.
        AddParagraphStyleBlocks(rows);
        for (const RThemeElement &e : kTailRows)
            rows.push_back(MakeRow(e));
        return rows;
    }();
    return table;
}

// The row of a 1-based index; null outside the table.
static const RElementRow *ElementRow(int elmidx)
{
    // GetElementIdx answers 0 for an unknown id, and that answer ends up here as null, so its
    // result can be passed on to the getters unchecked.
    if (elmidx < 1 || elmidx > TQxTheme::ElementCount)
        return nullptr;
    return &ElementTable()[static_cast<size_t>(elmidx - 1)];
}

// Section of "html.ini" that holds the tree as lines of the form parent=child|child.
// AddLayoutElement reads it and MoveElement writes it anew.
static const QString kLayout = QStringLiteral("Layout");

// Searches from the top and takes the first row whose id matches with or without the '>'. "slider"
// therefore finds the layout row and not the ">slider" rows after it, which holds only while a
// layout row stands before its own sub-elements. The answer counts from 1, and 0 means not found.
int TQxTheme::GetElementIdx(const QString &elmUID)
{
    const QString prefixed = QLatin1Char('>') + elmUID;
    const auto &table = ElementTable();
    for (size_t i = 0; i < table.size(); ++i) {
        if (table[i].Id == elmUID || table[i].Id == prefixed)
            return static_cast<int>(i) + 1;
    }
    return 0;
}

// An index outside the table gives an empty string, as it does in the getters for name, id,
// options and kind below.
QString TQxTheme::GetElementSelector(int elmidx)
{
    const RElementRow *row = ElementRow(elmidx);
    return row ? row->Selector : QString();
}

QString TQxTheme::GetElementName(int elmidx)
{
    const RElementRow *row = ElementRow(elmidx);
    return row ? row->Name : QString();
}

QString TQxTheme::GetElementID(int elmidx)
{
    const RElementRow *row = ElementRow(elmidx);
    if (!row)
        return {};
    // The way back through GetElementIdx may reach another row: "Slide pictures" has the id
    // ">slider", which gives "slider" here and then the index of the slider itself. A bare ">"
    // gives an empty id.
    return row->Id.startsWith(QLatin1Char('>')) ? row->Id.mid(1) : row->Id;
}

QString TQxTheme::GetElementOptions(int elmidx)
{
    const RElementRow *row = ElementRow(elmidx);
    return row ? row->Options : QString();
}

QString TQxTheme::GetElementLayoutKind(int elmidx)
{
    const RElementRow *row = ElementRow(elmidx);
    return row ? row->Kind : QString();
}

bool TQxTheme::IsTitleElement(int elmidx)
{
    // Compares the untranslated table name as a whole, so "Topic title" and "Slide title" do not
    // count.
    return GetElementName(elmidx).trimmed() == QLatin1String("Title");
}

// Despite its name, elmUID is a row index. An element has styles when the section named by its
// encoded selector holds at least one entry; without a loaded FCssIni the answer is false.
bool TQxTheme::ElementHasStyles(int elmUID)
{
    const RElementRow *row = ElementRow(elmUID);
    if (!row || !FCssIni)
        return false;
    return !FCssIni->ReadSection(EncodeStyleSelector(row->Selector)).isEmpty();
}

void TQxTheme::GetFrameList(QStringList &sl, bool bAddEmptyFirst)
{
    sl.clear();
    if (bAddEmptyFirst)
        sl.append(QString());
    for (const RElementRow &row : ElementTable()) {
        // The five characters of ".frm-" are cut off, so ".frm-polaroid" is listed as "polaroid".
        // The names keep the table's order, after the optional empty entry.
        if (row.Selector.startsWith(QLatin1String(".frm-")))
            sl.append(row.Selector.mid(5));
    }
}

// R must be a valid row, because the row pointer is used without a test. The item belongs to the
// caller until it is appended to a parent.
static QStandardItem *NewElementItem(int R, const QString &label, int &handle)
{
    auto *node = new QStandardItem(label);
    node->setData(R, TQxTheme::ElementIndexRole);
    node->setData(ElementRow(R)->Image, TQxTheme::ElementImageRole);
    // Counted up before use, so a counter that starts at 0 gives 1 as the first handle, and 0
    // stays free for items that carry none. The same number goes into the page through
    // AddLiveSelOf and comes back through FindElementNode.
    node->setData(++handle, TQxTheme::ElementHandleRole);
    node->setEditable(false);
    return node;
}

// Adds the node of row R under parent with the sub-element rows that follow R as its
// descendants; answers the first row after that block.
static int AddElementNode(int R, QStandardItem *parent, int &handle)
{
    const auto depth = [](int r) { return ElementRow(r)->Depth; };
    // The range test has to come first: past the last row ElementRow gives null. A row without '>'
    // starts the next layout element and ends the block.
    const auto isSubRow = [](int r) {
        return r <= TQxTheme::ElementCount && ElementRow(r)->Id.startsWith(QLatin1Char('>'));
    };
    QString label = _(ElementRow(R)->Name.trimmed());
    // Tests the label after translation, so a translation that no longer contains "Custom " is
    // shown as it is and the second lookup does not happen.
    if (label.contains(QLatin1String("Custom "))) {
        // The custom paragraph styles show the names the user gave them in the translation.
        const QString named =
            _(label + QStringLiteral("=qxps-cst") + label.mid(label.indexOf(QLatin1Char(' ')) + 1));
        // "Custom 4" is looked up as "Custom 4=qxps-cst4", and the part before '=' becomes the
        // label. A translation without '=' leaves the label empty.
        const qsizetype eq = named.indexOf(QLatin1Char('='));
        label = eq < 0 ? QString() : named.left(eq);
    }
    QStandardItem *node = NewElementItem(R, label, handle);
    // From here on parent owns the node, and the sub-rows can be added to it.
    parent->appendRow(node);

    int N = R + 1;
    if (N > TQxTheme::ElementCount)
        return N;
    // The level of the children is that of the first row after R, not R's depth plus one:
    // "sharebox" and its "image" both have depth 0, and yet the second goes under the first. The
    // value means something only if that row is a sub-element, which the loop tests.
    const int D = depth(N);
    while (isSubRow(N)) {
        // A row followed by a deeper one gets a node with descendants of its own, and the call
        // answers where to go on. For "slider" D is 1: "Slide pictures" is a leaf, "Slide legend"
        // takes "Slide title" and "Slide text" at depth 2, and the row of toolbar3 ends the loop.
        // The first test keeps N + 1 inside the table.
        if (N < TQxTheme::ElementCount && depth(N + 1) > D) {
            N = AddElementNode(N, node, handle);
        } else if (depth(N) == D) {
            node->appendRow(NewElementItem(N, _(ElementRow(N)->Name.trimmed()), handle));
            ++N;
        } else {
            // A row at another level, as when depth falls from 3 to 2, belongs to a caller further
            // up, which continues with the N returned below.
            break;
        }
    }
    return N;
}

// Adds layout element E under parent with its layout children, following "Layout".
// path holds the elements from "site" down to the parent; budget the elements still allowed.
static void AddLayoutElement(TQxTheme &theme, TMemIniFile &html, const QString &E,
                             QStandardItem *parent, int &handle, QStringList &path, int &budget)
{
    const int R = theme.GetElementIdx(E);
    // An id without a row, or one that AdmitLayoutElement turns down, is left out together with
    // everything the section lists below it.
    if (R == 0 || !TQxTheme::AdmitLayoutElement(E, path, budget))
        return;
    AddElementNode(R, parent, handle);
    // AddElementNode answers a row number and not the node, so the node is fetched as the last
    // child just appended. Its sub-elements are already there, and the layout children come after
    // them.
    QStandardItem *node = parent->child(parent->rowCount() - 1);
    const QString children = html.ReadString(kLayout, E, QString());
    bool any = false;
    // E is on the path only while its children are added. Without removeLast below, the siblings
    // that follow would be judged as if they stood under E.
    path.append(E);
    // Empty pieces must be dropped, because an empty id would match the first row whose id is a
    // bare ">".
    for (const QString &child : children.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        // Comparing the row count shows whether the child was really added, since a refused child
        // leaves no other sign.
        const int before = node->rowCount();
        AddLayoutElement(theme, html, child, node, handle, path, budget);
        any = any || node->rowCount() > before;
    }
    path.removeLast();
    // Only layout children mark a node as expanded. One with nothing but sub-elements, such as a
    // lone "logo", gets false.
    node->setData(any, TQxTheme::ElementExpandedRole);
}

void TQxTheme::FillElementList(QStandardItemModel *tv)
{
    if (!tv)
        return;
    // The old tree goes even when no layout is loaded, so the view does not keep showing elements
    // of an earlier theme. Item pointers taken from the model before this call are no longer
    // valid.
    tv->removeRows(0, tv->rowCount());
    if (!FHtmlIni)
        return;
    // The tree is built apart and handed to the view in one insertion.
    QStandardItem holder;
    QStringList path;
    int budget = MaxLayoutElements;
    // FLastNodeHandle goes in by reference and is not reset here, so a refill continues the
    // numbering. A handle from the tree before it is then not given to a different node by this
    // fill.
    AddLayoutElement(*this, *FHtmlIni, QStringLiteral("site"), &holder, FLastNodeHandle, path,
                     budget);
    // takeRow hands the finished tree over from holder to the model. Left in place, it would be
    // deleted with holder at the end of the function.
    if (holder.rowCount() > 0)
        tv->appendRow(holder.takeRow(0));
}

static void AddLiveSelOf(TQxDesignPreview &preview, QStandardItem *node)
{
    const QString S = TQxTheme::GetElementSelector(node->data(TQxTheme::ElementIndexRole).toInt());
    // The test covers the whole selector text: the "active" row of the pagination lists plain and
    // hovered links together and is skipped because "hover" occurs in it. A selector is put
    // between double quotes in the script, so table rows may use single quotes, as in
    // [data-toggle='collapse'], but neither a double quote nor a backslash.
    if (!S.isEmpty() && !S.contains(QLatin1String("hover")) &&
        !S.contains(QLatin1String("carousel-caption")) &&
        !S.contains(QLatin1String("::-webkit-input-placeholder"))) {
        // The selectors are the table's own, never stored text.
        preview.RunJS(QStringLiteral("$(\"") + S +
                      QStringLiteral("\").addClass( \"lve-thm-editable\" ).data(\"thm-node\",\"") +
                      QString::number(node->data(TQxTheme::ElementHandleRole).toInt()) +
                      QStringLiteral("\");"));
    }
    // Children are visited even when their parent was skipped, so a group row without a selector
    // does not hide the elements below it.
    for (int i = 0; i < node->rowCount(); ++i)
        AddLiveSelOf(preview, node->child(i));
}

void TQxTheme::AddLiveSel(QStandardItemModel *tv)
{
    if (!tv || !FWP || tv->rowCount() == 0)
        return;
    // FillElementList puts a single root, the site, into the model, so the first item covers the
    // whole tree.
    AddLiveSelOf(*FWP, tv->item(0));
}

// Looks at the node itself first and then goes down each child in turn; the first match ends the
// search.
static QStandardItem *FindNodeOf(QStandardItem *node, int handle)
{
    if (node->data(TQxTheme::ElementHandleRole).toInt() == handle)
        return node;
    for (int i = 0; i < node->rowCount(); ++i) {
        if (QStandardItem *found = FindNodeOf(node->child(i), handle))
            return found;
    }
    return nullptr;
}

QStandardItem *TQxTheme::FindElementNode(QStandardItemModel *tv, const QString &handle)
{
    bool ok = false;
    const int number = handle.toInt(&ok);
    // An item without handle data reads as 0, so searching for 0 could find an unrelated node.
    // Text that is no number is refused as well.
    if (!tv || !ok || number <= 0)
        return nullptr;
    for (int i = 0; i < tv->rowCount(); ++i) {
        if (QStandardItem *found = FindNodeOf(tv->item(i), number))
            return found;
    }
    return nullptr;
}

// Decides by the kinds of the two elements and changes nothing in the tree. nam is set only when
// the answer is true, so the caller must not read it after a refusal.
bool TQxTheme::CanMoveElement(int srcUID, int dstUID, quint8 &nam)
{
    if (!ElementRow(srcUID) || !ElementRow(dstUID))
        return false;
    const QString source = GetElementLayoutKind(srcUID);
    const QString target = GetElementLayoutKind(dstUID);
    QString sibling, container;
    if (source == QLatin1String("SECELM")) {
        sibling = QStringLiteral("SECELM");
        container = QStringLiteral("SECTION");
    } else if (source == QLatin1String("WIDGET")) {
        sibling = QStringLiteral("WIDGET");
        container = QStringLiteral("WIDBAR");
    } else {
        return false;
    }
    // Dropping on an element of the same kind puts the source before it: "logo" on "menu" is
    // inserted ahead of the menu. Dropping on the matching container makes it a child, as with
    // "logo" on "toolbar1_l", while "logo" on "pagehead" is refused because a section takes no
    // widgets.
    if (target == sibling) {
        nam = AttachInsertBefore;
        return true;
    }
    if (target == container) {
        nam = AttachAddChild;
        return true;
    }
    return false;
}

static void LayoutLines(QStandardItem *node, QStringList &lines)
{
    const int R = node->data(TQxTheme::ElementIndexRole).toInt();
    QStringList ids;
    for (int i = 0; i < node->rowCount(); ++i) {
        const int child = node->child(i)->data(TQxTheme::ElementIndexRole).toInt();
        // Sub-element nodes come from the table and are made again at the next fill, so they must
        // not be written into the layout.
        if (!ElementRow(child) || ElementRow(child)->Id.startsWith(QLatin1Char('>')))
            continue;
        ids.append(ElementRow(child)->Id);
    }
    // Layout nodes hang directly under layout nodes, so one without layout children has none
    // further down and the descent can stop here. It also gets no line of its own.
    if (ids.isEmpty())
        return;
    // Gives a line such as "toolbar1_l=logo|menu", the form AddLayoutElement reads, with the
    // children in their order on screen.
    lines.append(TQxTheme::GetElementID(R) + QLatin1Char('=') + ids.join(QLatin1Char('|')));
    for (int i = 0; i < node->rowCount(); ++i)
        LayoutLines(node->child(i), lines);
}

// The move itself has to be done in the model before this call; here the tree as it now stands
// becomes the stored layout.
void TQxTheme::MoveElement(QStandardItemModel *tv)
{
    if (!tv || !FHtmlIni || tv->rowCount() == 0)
        return;
    QStringList lines;
    LayoutLines(tv->item(0), lines);
    // The section is erased first because an element that lost its last child has no line in
    // lines. Its old entry would stay and bring the moved child back at the next fill. Entries for
    // elements that are not in the tree go as well.
    FHtmlIni->EraseSection(kLayout);
    for (const QString &line : std::as_const(lines)) {
        // The ids in the table contain neither '=' nor '|', so the first '=' is the separator.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        FHtmlIni->WriteString(kLayout, line.left(eq), line.mid(eq + 1));
    }
    SetModified(true);
    // Comes last, so that the preview is reloaded only after the new layout has been written to
    // FHtmlIni.
    if (FWP)
        FWP->Reload();
}
