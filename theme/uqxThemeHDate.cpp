// Date badges: the options of the [HDATE] section of "html.ini" and the style rules that draw a
// paragraph's date beside its title from the "data-h*" attributes of the title.

#include "theme/uqxTheme.h"

#include "SharedUni/sNKCSSValues.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKIniFiles.h"

#include <QStringList>

#include <algorithm>

// Reads and writes the date badge options of a theme and turns them into CSS text. The getters
// fall back on built-in defaults, and the type, size and flat setters do nothing without the
// theme's ini object. GenerateHDateStyles reads all the options afresh on each call, brings the
// three colours into "rgb(r,g,b)" form and joins the blocks that Rule builds. The title's class is
// moved aside to free a strip, and its :before and :after boxes, filled from the title's
// attributes, are placed in that strip. Every later colour step relies on that one "rgb" form.
static const QString kHDate = QStringLiteral("HDATE");
static const QString CRLF = QStringLiteral("\r\n");

// Type 2 is the answer both without an ini object and when the key is missing, so the two defaults
// must stay equal. The number is not checked here; GenerateHDateStyles handles values outside 0 to
// 4 in its default branch.
int TQxTheme::GetHDateType()
{
    return FHtmlIni ? FHtmlIni->ReadInteger(kHDate, QStringLiteral("type"), 2) : 2;
}

void TQxTheme::SetHDateType(int hdType)
{
    // With nothing to write to, the value is dropped and the theme is not marked as modified.
    if (!FHtmlIni)
        return;
    FHtmlIni->WriteInteger(kHDate, QStringLiteral("type"), hdType);
    SetModified(true);
}

// The size is the base of the badge geometry: GenerateHDateStyles derives widths, heights, font
// sizes and offsets from it by integer division, so fractions are cut off. The worked numbers
// below use the default of 48.
int TQxTheme::GetHDateSize()
{
    return FHtmlIni ? FHtmlIni->ReadInteger(kHDate, QStringLiteral("size"), 48) : 48;
}

void TQxTheme::SetHDateSize(int size)
{
    if (!FHtmlIni)
        return;
    FHtmlIni->WriteInteger(kHDate, QStringLiteral("size"), size);
    SetModified(true);
}

bool TQxTheme::GetHDateFlat()
{
    return FHtmlIni && FHtmlIni->ReadBool(kHDate, QStringLiteral("flat"), false);
}

void TQxTheme::SetHDateFlat(bool hdFlat)
{
    if (!FHtmlIni)
        return;
    FHtmlIni->WriteBool(kHDate, QStringLiteral("flat"), hdFlat);
    SetModified(true);
}

// The text comes back unchecked; BadgeColor judges it when the styles are generated. The default
// is repeated in the BadgeColor call there, so change both together. The same holds for the
// background and text colours.
QString TQxTheme::GetHDateColorBorder()
{
    return GetHtmlPropValue(kHDate, QStringLiteral("bdcolor"), QStringLiteral("#B2B2B2"));
}

void TQxTheme::SetHDateColorBorder(const QString &htmlcolor)
{
    SetHtmlPropValue(kHDate, QStringLiteral("bdcolor"), htmlcolor);
}

QString TQxTheme::GetHDateColorBackground()
{
    return GetHtmlPropValue(kHDate, QStringLiteral("bgcolor"), QStringLiteral("#EAEAEA"));
}

void TQxTheme::SetHDateColorBackground(const QString &htmlcolor)
{
    SetHtmlPropValue(kHDate, QStringLiteral("bgcolor"), htmlcolor);
}

QString TQxTheme::GetHDateColorForeground()
{
    return GetHtmlPropValue(kHDate, QStringLiteral("fgcolor"), QStringLiteral("#4D4D4D"));
}

void TQxTheme::SetHDateColorForeground(const QString &htmlcolor)
{
    SetHtmlPropValue(kHDate, QStringLiteral("fgcolor"), htmlcolor);
}

// "rgb(r,g,b)" of a colour text; an empty, transparent or unreadable colour counts as white.
static QString ColorToRGBText(const QString &text)
{
    TColor color = HTMLToColor(text);
    if (color == clNone)
        color = clWhite;
    // Red sits in the lowest byte, green in the next and blue in the third, the reverse of the
    // order in HTML notation: the value 0x302010 gives "rgb(16,32,48)".
    return QStringLiteral("rgb(%1,%2,%3)")
        .arg(color & 0xFF)
        .arg((color >> 8) & 0xFF)
        .arg((color >> 16) & 0xFF);
}

// A badge colour option as stored when the badge can read it (a hexadecimal colour, with or
// without "#", "transparent" or empty); anything else is refused for the default, and logged.
static QString BadgeColor(const QString &stored, const char *defaultColor, const char *part)
{
    // Empty and "transparent" pass before the conversion test because they are valid choices
    // without a colour value. "transparent" has to survive as text, since GenerateHDateStyles
    // compares the border colour with it later.
    if (stored.isEmpty() || stored == QLatin1String("transparent") || HTMLToColor(stored) != clNone)
        return stored;
    LogRefusedCSSValue(QStringLiteral("the date badge ") + QLatin1String(part) +
                           QStringLiteral(" colour"),
                       stored);
    return QLatin1String(defaultColor);
}

// Multiplies each channel by a percentage, so values below 100 darken the colour. The input must
// contain "rgb(...)", because the positions found are used without a test; callers pass text made
// by ColorToRGBText. The result has the same form and can be scaled again. Nothing limits a
// channel to 255, which matters if a percentage above 100 is ever passed.
static QString ScaleRGB(const QString &rgb, int percent)
{
    QString text = rgb.toLower().remove(QLatin1Char(' '));
    const qsizetype open = text.indexOf(QLatin1String("rgb("));
    const qsizetype close = text.indexOf(QLatin1Char(')'), open + 4);
    const QStringList parts = text.mid(open + 4, close - open - 4).split(QLatin1Char(','));
    QStringList scaled;
    for (const QString &part : parts) {
        // The product is in hundredths, and adding 50 before the integer division rounds it to the
        // nearest whole number: 234 at 75 percent is 17550, plus 50 is 17600, which gives 176.
        const int value = part.toInt() * percent;
        // Halves away from zero.
        scaled.append(QString::number(value >= 0 ? (value + 50) / 100 : (value - 50) / 100));
    }
    return QStringLiteral("rgb(") + scaled.join(QLatin1Char(',')) + QLatin1Char(')');
}

// Blends between a colour and its scaled shade. With downward set the full colour is at the top
// and the shade at the bottom; otherwise the shade comes first. The "background" shorthand
// replaces any background declared earlier in the same rule, so this must follow the plain colour,
// which then remains in force for browsers that ignore the gradient.
static QString Gradient(const QString &color, int percent, bool downward)
{
    const QString scaled = ScaleRGB(color, percent);
    return QStringLiteral("background:linear-gradient(to bottom,") + (downward ? color : scaled) +
           QLatin1Char(',') + (downward ? scaled : color) + QStringLiteral(");") + CRLF;
}

// The rule of a selector, every declaration and brace on a line of its own.
static QString Rule(const QString &selector, const QStringList &declarations)
{
    QString rule = selector + QStringLiteral(" {") + CRLF;
    for (const QString &declaration : declarations) {
        // Lets callers write an optional declaration in place as a condition that yields an empty
        // string, without leaving a blank line in the rule.
        if (declaration.isEmpty())
            continue;
        // Gradient already ends its text with a line break, so a second one is not added.
        rule += declaration.endsWith(CRLF) ? declaration : declaration + CRLF;
    }
    return rule + QLatin1Char('}') + CRLF;
}

static QString Px(const QString &property, int value)
{
    return property + QLatin1Char(':') + QString::number(value) + QStringLiteral("px;");
}

// Builds the whole style text for the chosen badge type. The title is shifted away from its
// starting side and narrowed by the same amount, so its far edge stays where it was, and the
// absolutely positioned boxes go back into the gap at a negative offset. For right-to-left pages
// only the side changes; the measures stay the same.
QString TQxTheme::GenerateHDateStyles(bool bRTL)
{
    const QString side = bRTL ? QStringLiteral("right") : QStringLiteral("left");
    const int n = GetHDateSize();
    const int type = GetHDateType();
    const bool flat = GetHDateFlat();
    // The stored form is kept beside the "rgb" form because the conversion turns "transparent"
    // into white, after which the two could no longer be told apart.
    const QString borderColor = BadgeColor(GetHDateColorBorder(), "#B2B2B2", "border");
    QString bd = ColorToRGBText(borderColor);
    const QString bg =
        ColorToRGBText(BadgeColor(GetHDateColorBackground(), "#EAEAEA", "background"));
    const QString fg = ColorToRGBText(BadgeColor(GetHDateColorForeground(), "#4D4D4D", "text"));
    // A transparent border is drawn in the background colour, so it disappears into the badge but
    // still takes its 1px and the box keeps its size. Types 0 and 1 use this declaration; the
    // others work with bd directly.
    const QString border = QStringLiteral("border:1px solid ") +
                           (borderColor == QLatin1String("transparent") ? bg : bd) +
                           QLatin1Char(';');
    const auto calcWidth = [](int offset) {
        return QStringLiteral("width:calc(100% - ") + QString::number(offset) +
               QStringLiteral("px);");
    };
    // The minus sign is part of the text, so the offset must not be negative. An offset of 48
    // gives "left:-48px;", measured from the title because .hdate is positioned relative.
    const auto sideAt = [&](int offset) {
        return side + QStringLiteral(":-") + QString::number(offset) + QStringLiteral("px;");
    };
    // Shared by types 2 to 4 and by unknown types; types 0 and 1 write their own rule because
    // their badges are wider than n. Size 48 gives a shift of 48px, a width of 100% less 48px and
    // a minimum height of 44px. The minimum height is needed because absolutely positioned boxes
    // add nothing to the height of a short title.
    const QString general =
        Rule(QStringLiteral(".hdate"), {QStringLiteral("position:relative;"), Px(side, n),
                                        QStringLiteral("text-rendering:auto;"), calcWidth(n),
                                        Px(QStringLiteral("min-height"), n - 4)});
    const QString before = QStringLiteral(".hdate:before");
    const QString after = QStringLiteral(".hdate:after");
    const QString none;

    switch (type) {
    case 0: {
        // The lower limit of 1 takes effect for sizes below 12, where the division gives 0.
        const int p = std::max(n / 12, 1);
        const int w = p + 2;
        const int width = 2 * w + 2 * n;
        // At size 48, p is 4, w is 6, the width is 2 * 6 + 2 * 48 = 108 and the offset is 108 + 12
        // = 120. The additional 2 * w keeps the title clear of the badge.
        const int offset = width + 2 * w;
        const QString wpx = QString::number(w) + QStringLiteral("px");
        // Two stacked boxes, the date above and the time below. At size 48 the upper box is 29px
        // high (1px border, 6px padding, 16px line, 6px padding), while the lower one starts at 12
        // + 6 + 3 = 21px and, being painted later, covers its bottom edge. Each box leaves out the
        // border on the side where they meet, so both read as one frame.
        return Rule(QStringLiteral(".hdate"),
                    {QStringLiteral("position:relative;"), Px(side, offset),
                     Px(QStringLiteral("min-height"), n - 4), calcWidth(offset)}) +
               Rule(before,
                    {QStringLiteral("font-family:monospace;"),
                     Px(QStringLiteral("font-size"), n / 3),
                     Px(QStringLiteral("line-height"), n / 3), QStringLiteral("font-weight:bold;"),
                     QStringLiteral("content:attr(data-hndate);"),
                     QStringLiteral("position:absolute;"), border,
                     QStringLiteral("border-bottom:none;"),
                     QStringLiteral("background-color:") + bg + QLatin1Char(';'),
                     flat ? none : Px(QStringLiteral("border-top-left-radius"), w),
                     flat ? none : Px(QStringLiteral("border-top-right-radius"), w), sideAt(offset),
                     Px(QStringLiteral("width"), width), QStringLiteral("text-align:center;"),
                     QStringLiteral("color:") + (flat ? fg : ScaleRGB(fg, 75)) + QLatin1Char(';'),
                     QStringLiteral("padding:") + wpx + QStringLiteral(" 0 ") + wpx +
                         QStringLiteral(" 0;")}) +
               Rule(after,
                    {QStringLiteral("font-family:monospace;"),
                     Px(QStringLiteral("font-size"), n / 3 - 4),
                     Px(QStringLiteral("line-height"), n / 3 - 4),
                     QStringLiteral("content:attr(data-htime);"),
                     QStringLiteral("background-color:") + bg + QLatin1Char(';'),
                     QStringLiteral("position:absolute;"), sideAt(offset),
                     Px(QStringLiteral("top"), n / 4 + w + 3), border,
                     QStringLiteral("border-top:none;"),
                     flat ? none : Px(QStringLiteral("border-bottom-left-radius"), w),
                     flat ? none : Px(QStringLiteral("border-bottom-right-radius"), w),
                     flat ? none : Gradient(bg, 85, true),
                     QStringLiteral("color:") + fg + QLatin1Char(';'),
                     QStringLiteral("text-align:center;"), Px(QStringLiteral("width"), width),
                     QStringLiteral("padding:0 0 ") + wpx + QStringLiteral(" 0;")});
    }
    case 1: {
        const int p = std::max(n / 12, 3);
        // Adding 3, half the divisor, does the rounding: size 49 gives 493 / 6 = 82, where plain
        // division of 490 would give 81. Size 48 gives 80, and with p at 4 the offset becomes 88.
        const int width = (n * 10 + 3) / 6; // n × 10 / 6 to the nearest whole number
        const int offset = 2 * p + width;
        // A single box, so there is no :after rule. The flat form gets rounded corners of radius
        // p; the other form gets a gradient that is darker at the top, plus a text shadow in the
        // background colour at 80 percent.
        return Rule(QStringLiteral(".hdate"),
                    {QStringLiteral("position:relative;"), Px(side, offset), calcWidth(offset),
                     QStringLiteral("max-width:calc(100% - ") + QString::number(offset) +
                         QStringLiteral("px);")}) +
               Rule(before,
                    {QStringLiteral("font-family:monospace;"),
                     Px(QStringLiteral("font-size"), n / 4), QStringLiteral("font-weight:bold;"),
                     QStringLiteral("content:attr(data-hsdate);"),
                     QStringLiteral("position:absolute;"),
                     QStringLiteral("background-color:") + bg + QLatin1Char(';'), border,
                     flat ? Px(QStringLiteral("border-radius"), p) : Gradient(bg, 85, false),
                     flat ? none
                          : QStringLiteral("text-shadow:1px 1px ") + ScaleRGB(bg, 80) +
                                QLatin1Char(';'),
                     sideAt(offset), Px(QStringLiteral("width"), width),
                     QStringLiteral("text-align:center;"),
                     QStringLiteral("color:") + fg + QLatin1Char(';')});
    }
    case 2: {
        // This type draws no border, so the border colour serves as the colour of the shadow,
        // which both boxes share.
        const QString shadow =
            flat ? none : QStringLiteral("box-shadow:2px 2px 2px ") + bd + QLatin1Char(';');
        // The day stands above the month. At size 48 the day box is 40px wide and 24px high, and
        // the month box starts at 20px, overlapping it by 4px so that no gap shows between them.
        // The width of n - 8 leaves 8px before the title.
        return general +
               Rule(before,
                    {QStringLiteral("content:attr(data-hday);"),
                     QStringLiteral("position:absolute;"), sideAt(n),
                     QStringLiteral("background:") + bg + QLatin1Char(';'),
                     QStringLiteral("color:") + fg + QLatin1Char(';'),
                     QStringLiteral("text-align:center;"),
                     Px(QStringLiteral("font-size"), (n - 8) / 2),
                     Px(QStringLiteral("width"), n - 8), Px(QStringLiteral("height"), n / 2),
                     Px(QStringLiteral("line-height"), n / 2),
                     QStringLiteral("vertical-align:bottom;"), QStringLiteral("padding:0;"),
                     Px(QStringLiteral("border-top-left-radius"), n / 8),
                     Px(QStringLiteral("border-top-right-radius"), n / 8), shadow}) +
               Rule(after,
                    {QStringLiteral("content:attr(data-hmonth);"),
                     QStringLiteral("position:absolute;"), sideAt(n),
                     Px(QStringLiteral("top"), (n - 8) / 2),
                     QStringLiteral("background:") + bg + QLatin1Char(';'),
                     flat ? none : Gradient(bg, 75, true),
                     QStringLiteral("color:") + fg + QLatin1Char(';'),
                     QStringLiteral("text-align:center;"),
                     Px(QStringLiteral("font-size"), n / 3 - 5), Px(QStringLiteral("width"), n - 8),
                     Px(QStringLiteral("height"), n / 3), Px(QStringLiteral("line-height"), n / 3),
                     QStringLiteral("padding:0 0 1px;"),
                     Px(QStringLiteral("border-bottom-left-radius"), n / 8),
                     Px(QStringLiteral("border-bottom-right-radius"), n / 8), shadow});
    }
    case 3:
        // The day is always black on white here; the background and text colours apply to the
        // month alone. An outline takes no layout space, so the day box sits 3px further in to
        // line up with the month's 3px border. At size 48, with content-box sizing, both come to
        // 40px: 26 + 8 padding + 6 outline, and 34 + 6 border. The zero borders must follow the
        // "border" shorthand, which would otherwise set them again.
        return general +
               Rule(before,
                    {QStringLiteral("content:attr(data-hday);"),
                     QStringLiteral("position:absolute;"), sideAt(n - 3),
                     QStringLiteral("background:white;"), QStringLiteral("color:black;"),
                     QStringLiteral("outline-width:3px;"), QStringLiteral("outline-style:solid;"),
                     QStringLiteral("outline-color:") + bd + QLatin1Char(';'),
                     QStringLiteral("border:2px dotted ") + bd + QLatin1Char(';'),
                     QStringLiteral("border-left:0;"), QStringLiteral("border-right:0;"),
                     QStringLiteral("border-bottom:0;"), QStringLiteral("text-align:center;"),
                     Px(QStringLiteral("font-size"), (n - 8) / 2 - 4),
                     Px(QStringLiteral("width"), n - 22), Px(QStringLiteral("height"), (n - 8) / 2),
                     Px(QStringLiteral("line-height"), (n - 8) / 2),
                     QStringLiteral("vertical-align:bottom;"), QStringLiteral("padding:0 4px;")}) +
               Rule(after,
                    {QStringLiteral("content:attr(data-hmonth);"),
                     QStringLiteral("position:absolute;"), sideAt(n),
                     Px(QStringLiteral("top"), (n - 8) / 2),
                     QStringLiteral("background:") + bg + QLatin1Char(';'),
                     QStringLiteral("color:") + fg + QLatin1Char(';'),
                     QStringLiteral("text-align:center;"),
                     Px(QStringLiteral("font-size"), n / 3 - 5),
                     Px(QStringLiteral("width"), n - 14), Px(QStringLiteral("height"), n / 3 - 1),
                     Px(QStringLiteral("line-height"), n / 3 - 1),
                     QStringLiteral("border:3px solid ") + bd + QLatin1Char(';'),
                     QStringLiteral("border-top:0;"), flat ? none : Gradient(bg, 75, true)});
    case 4: {
        // The darker shade reaches the borders of both boxes below; the default 178 becomes 134.
        // The border text built earlier keeps the old colour, but this type does not use it.
        if (!flat)
            bd = ScaleRGB(bd, 75);
        // Here the month is on top, in :before, and the day below, in :after, with text and
        // background colours exchanged. At size 48 the month box is 16px plus two 1px borders,
        // 18px in all, and the day box starts at 20 - 3 = 17px, so the two borders fall on the
        // same line.
        return general +
               Rule(before, {QStringLiteral("content:attr(data-hmonth);"),
                             QStringLiteral("position:absolute;"), sideAt(n),
                             QStringLiteral("background-color:") + bg + QLatin1Char(';'),
                             QStringLiteral("color:") + fg + QLatin1Char(';'),
                             QStringLiteral("border:1px solid ") + bd + QLatin1Char(';'),
                             QStringLiteral("border-top-left-radius:4px;"),
                             QStringLiteral("border-top-right-radius:4px;"),
                             QStringLiteral("text-align:center;"),
                             Px(QStringLiteral("font-size"), (n - 8) / 2 - 6),
                             Px(QStringLiteral("width"), n - 8),
                             Px(QStringLiteral("height"), (n - 8) / 2 - 4),
                             Px(QStringLiteral("line-height"), (n - 8) / 2 - 4),
                             QStringLiteral("vertical-align:bottom;"), QStringLiteral("padding:0;"),
                             flat ? none : Gradient(bg, 75, true)}) +
               Rule(after,
                    {QStringLiteral("content:attr(data-hday);"),
                     QStringLiteral("position:absolute;"), sideAt(n),
                     Px(QStringLiteral("top"), (n - 8) / 2 - 3),
                     QStringLiteral("background-color:") + fg + QLatin1Char(';'),
                     QStringLiteral("color:") + (flat ? bg : ScaleRGB(bg, 75)) + QLatin1Char(';'),
                     QStringLiteral("text-align:center;"), QStringLiteral("font-weight:bold;"),
                     Px(QStringLiteral("font-size"), (n - 8) / 2),
                     Px(QStringLiteral("width"), n - 8),
                     Px(QStringLiteral("height"), (n - 8) / 2 + 2),
                     Px(QStringLiteral("line-height"), (n - 8) / 2 + 2),
                     QStringLiteral("border:1px solid ") + bd + QLatin1Char(';'),
                     QStringLiteral("border-bottom-left-radius:4px;"),
                     QStringLiteral("border-bottom-right-radius:4px;")});
    }
    default:
        // An unknown type still indents the title and reserves the height, but draws no badge.
        return general;
    }
}
