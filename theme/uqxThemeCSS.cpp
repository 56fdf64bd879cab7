// The theme's style sheets: "style.css" and, for a site with a right-to-left language,
// "style-rtl.css", made of the rules of "css.ini" and the fixed rules that the page and
// paragraph markup relies on; and the Bootstrap sheets of the output adapted to the theme's
// menu collapse breakpoint.

#include "theme/uqxTheme.h"

#include "SharedUni/sNKCSSValues.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKSysInfo.h"
#include "SharedUni/sNKUtilsCSS.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "theme/uqxDesignPreview.h"
#include "theme/uqxThemeCssCodec.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <optional>
#include <stdexcept>

// Separates blocks while the sheets are built. GenerateCSS later strips every CRLF gathered up to
// that point, so in the finished sheets only blocks added after that step, or put in front after
// it, still end in a line break.
static const QString CRLF = QStringLiteral("\r\n");

// Deletes the first stretch from `from` through the next `to` inclusive; unchanged without one.
static void DeleteStretch(QString &text, const QString &from, const QString &to)
{
    // The search for `to` begins behind `from`, so the closing text cannot be found before or
    // inside the opening one. If the closing text is missing, nothing is deleted, which keeps a
    // half-matched sheet whole.
    const qsizetype start = text.indexOf(from);
    if (start < 0)
        return;
    const qsizetype end = text.indexOf(to, start + from.size());
    if (end >= 0)
        text.remove(start, end + to.size() - start);
}

// A number as its shortest decimal text, "." as the separator.
static QString Decimal(double value)
{
    // QString::number ignores the user's locale, so a comma can't slip into the style sheet.
    // Fifteen significant digits hide the binary rounding noise of sums: 0.418 + 0.5 comes out as
    // "0.918".
    return QString::number(value, 'g', 15);
}

// Names both sides (float:left, margin-right, padding-right), so the right-to-left sheet takes it
// through SwapLeftRight, not through a one-way replacement.
static const char kChartLegends[] =
    ".doughnut-legend li span, .pie-legend li span, .polararea-legend li span "
    "{display:block;width:1.11em;height:1.11em;border-radius:1.11em;float:left;margin-top:0;"
    "margin-right:8px;}.line-legend li span, .bar-legend li span, .radar-legend li span"
    "{line-height: 1em;padding:0;padding-right:1em;margin:0;margin-right:8px;}.doughnut-legend, "
    ".pie-legend, .polararea-legend, .line-legend, .bar-legend, .radar-legend {list-style:none;"
    "font-size:85%;margin:0;padding:0;margin-top:8px;}.doughnut-legend li, .pie-legend li, "
    ".polararea-legend li {margin-bottom:4px;line-height:1em;position:relative;z-index:1;}"
    ".line-legend li, .bar-legend li, .radar-legend li {margin-bottom:4px;line-height:1.4em;"
    "position:relative;z-index:1;}.chart-legend-value {display:inline-block;float:left;"
    "width:3em;text-align:right;margin-right:8px;line-height:1em;}";

// The only sides named here are the paired auto margins, which read the same mirrored. The block
// therefore goes unchanged into both sheets, and the side-dependent form rules are written out
// separately in GenerateCSS.
static const char kFormLayout[] =
    ".max-width{width:100%}.max-field-width{width:calc(100% - 15px)}.max-filebtn-width{width:calc("
    "100% - 38px)}@media (max-width:767px){#FilenameUploadProxyEdit{width:calc(100% - 38px)}"
    ".form-horizontal #FilenameUploadProxyEdit{width:calc(100% - 218px)}}@media (max-width:480px)"
    "{.form-horizontal #FilenameUploadProxyEdit{width:calc(100% - 38px)}}.hint-after{display:"
    "block;font-size:80%;padding-bottom:10px}.hint-before{padding-top:0;display:block;line-height:"
    "20px;font-size:80%}.form-horizontal .hint-before{padding-top:6px}.form-horizontal .hint-after"
    "{padding-bottom:0}.form-vertical .hint-after{position:relative;top:-10px;padding-bottom:0}"
    ".form-horizontal .input-append{width:calc(100%)}.form-auto,.form-mini,.form-small,"
    ".form-normal,.form-large,.form-xlarge,.form-xxlarge,.form-hauto,.form-hmini,.form-hsmall,"
    ".form-hnormal,.form-hlarge,.form-hxlarge,.form-hxxlarge{margin-left:auto;margin-right:auto;}"
    ".form-hmini{width:264px}.form-mini{width:84px}@media (max-width:297px){.form-mini,.form-hmini"
    "{width:auto}}.form-hsmall{width:294px}.form-small{width:114px}@media (max-width:327px)"
    "{.form-small,.form-hsmall{width:auto}}.form-hmedium,.form-hauto{width:340px}.form-medium,"
    ".form-auto{width:160px}@media (max-width:373px){.form-normal,.form-auto,.form-hmedium,"
    ".form-hauto{width:auto}}.form-hnormal{width:410px}.form-normal{width:230px}@media (max-width:"
    "443px){.form-normal,.form-hnormal{width:auto}}.form-hlarge{width:414px}.form-large{width:"
    "234px}@media (max-width:447px){.form-large,.form-hlarge{width:auto}}.form-hxlarge{width:"
    "474px}.form-xlarge{width:294px}@media (max-width:507px){.form-xlarge,.form-hxlarge{width:"
    "auto}}.form-hxxlarge{width:734px}.form-xxlarge{width:558px}@media (max-width:767px)"
    "{.form-xxlarge,.form-hxxlarge{width:auto}}.range-min,.range-max{display:inline-table;"
    "opacity:.4;width:5px;padding-top:5px;margin-bottom:5px;line-height:20px}.range-bar{display:"
    "inline-flex}";

// The list indent is the one side-dependent rule, and the word "right" does not occur. Replacing
// "left" by "right" is thus a full mirror for the right-to-left sheet; adding a rule with "right"
// would need SwapLeftRight instead.
static const char kTocBlock[] =
    ".toc-article{padding-bottom:4px}.cols2{}@media(min-width:764px){.colcount2{-moz-column-count: "
    "2;column-count:2;}}.toc-article li {margin-left:2em}.mpnav-prevnext-btns{list-style-type:"
    "none;margin:0}.mpnav-prevnext-btns li{display:block}";

// Works only together with the :root variables that ResetAndSwitchRules writes in front of it. The
// links are pushed out of the window by width plus padding: with 160px and 20px they sit at
// -180px, so a content-box link 200px wide keeps 20px visible until it is hovered. The calc()
// expressions need lengths with units, which is why plain numbers get "px" from SideMenuSize.
static const char kCookieSideMenu[] =
    "#cookiesidenav-l{text-align:center}#cookiesidenav-l a{position: fixed;left: calc( -1 * "
    "(var(--snwidth) + var(--snpadding) ) );width: var(--snwidth);color: var(--snclr);background: "
    "var(--snbkg);opacity: var(--snopacity);transition: 0.3s;padding: var(--snpadding);"
    "text-decoration: none;border-radius: 0 5px 5px 0;border: solid 1px black;box-shadow: 4px 4px "
    "4px #79777782;z-index:9999}#cookiesidenav-l a:hover{left: 0;opacity: 1;border: solid 1px "
    "var(--snclr);font-weight: bold}#cookiesidenav-r a {position: fixed;right: calc( -1 * "
    "(var(--snwidth) + var(--snpadding) ) );width: var(--snwidth);color: var(--snclr);background: "
    "var(--snbkg);opacity: var(--snopacity);transition: 0.3s;padding: var(--snpadding);"
    "text-decoration: none;border-radius: 5px 0 0 5px;border: solid 1px black;box-shadow: 4px 4px "
    "4px #79777782;z-index:9999}#cookiesidenav-r a:hover{right: 0;opacity: 1;border: solid 1px "
    "var(--snclr);font-weight: bold}#cookiesidenav-btn-mid{top: calc( 50vh - (var(--snpadding) / "
    "2) - 0.5em )}#cookiesidenav-btn-top {top: 4px}#cookiesidenav-btn-btm {bottom: 4px}";

// A colour as "#" and six hex digits, for rules that append an alpha to it; empty when the text
// is no colour.
static QString SixDigitHexColor(const QString &value)
{
    const QString text = value.trimmed();
    // Rejecting non-colours first lets the later branches deal with notation only: hex digits,
    // what ParseCSSColor understands, then colour names.
    if (!IsCSSColor(text))
        return {};
    static const QRegularExpression hex(
        QStringLiteral("^#([0-9a-f]{3,4}|[0-9a-f]{6}|[0-9a-f]{8})$"),
        QRegularExpression::CaseInsensitiveOption);
    if (hex.match(text).hasMatch()) {
        // The expression admits 3, 4, 6 or 8 digits, so a text longer than 5 characters has 6 or 8
        // of them. The first 7 characters are "#" and the colour; an alpha pair behind them is
        // dropped, as the caller's rules append their own.
        if (text.size() > 5)
            return text.left(7);
        // Short notation is widened by doubling the first three digits: "#1af" and "#1af8" both
        // give "#11aaff". A fourth digit is alpha and is left out.
        QString six(QLatin1Char('#'));
        for (int i = 1; i <= 3; ++i)
            six += QString(2, text.at(i));
        return six;
    }
    // The mask keeps the low 24 bits, so whatever the colour carries above them does not reach the
    // text. Padding with zeros to six digits matters for dark colours: 0xFF is written "#0000ff".
    TAlphaColor color = 0;
    if (ParseCSSColor(text.toLower(), color))
        return QStringLiteral("#%1").arg(color & 0xFFFFFF, 6, 16, QLatin1Char('0'));
    // A named colour counts only when it is opaque. "transparent" has alpha 0 and gives the empty
    // text, because six digits cannot express it.
    const QColor named = QColor::fromString(text.toLower());
    return named.isValid() && named.alpha() == 255 ? named.name() : QString();
}

// The site values the sheets write, each checked against its kind: one that is not of its kind
// (a hand-edited or foreign site document) gives way to the value of a new site, and is logged.
static TThemeCssSiteValues CheckedSiteValues(const TThemeCssSiteValues &given)
{
    // A default-constructed set supplies the fallbacks, so they follow the defaults of
    // TThemeCssSiteValues without being repeated here.
    static const TThemeCssSiteValues d;
    // Checks run on a copy. The text fields that GenerateCSS writes into rules are covered below;
    // the others it reads, such as the button icon, animation name or scroll bar width, are just
    // compared with fixed words or tested for being empty. A new text field that gets written into
    // a rule needs a check here too.
    TThemeCssSiteValues v = given;
    const auto check = [](QString &value, TCSSValueKind kind, const QString &def,
                          const char *what) {
        value = CheckedCSSValue(value, kind, def, QLatin1String(what));
    };
    check(v.GoTopButtonColor, TCSSValueKind::Color, d.GoTopButtonColor, "the top button colour");
    // The rules append two alpha digits to the background: it is written as six hex digits.
    const QString background = SixDigitHexColor(v.GoTopButtonBkgColor);
    if (background.isEmpty())
        LogRefusedCSSValue(QStringLiteral("the top button background"), v.GoTopButtonBkgColor);
    v.GoTopButtonBkgColor = background.isEmpty() ? d.GoTopButtonBkgColor : background;
    // An empty radius is a valid choice and skips the check: ScrollButtons then writes no
    // border-radius at all.
    if (!v.GoTopButtonRadius.isEmpty() &&
        !IsSoundCSSDeclaration(QStringLiteral("border-radius"), v.GoTopButtonRadius)) {
        LogRefusedCSSValue(QStringLiteral("the top button radius"), v.GoTopButtonRadius);
        v.GoTopButtonRadius = d.GoTopButtonRadius;
    }
    if (!IsSoundCSSDeclaration(QStringLiteral("font-size"), v.SEButtonSize)) {
        LogRefusedCSSValue(QStringLiteral("the search button size"), v.SEButtonSize);
        v.SEButtonSize = d.SEButtonSize;
    }
    check(v.SEButtonColor, TCSSValueKind::Color, d.SEButtonColor, "the search button colour");
    // Whole numbers only, because GenerateCSS adds 1 to this width to get the start of the
    // neighbouring media range.
    check(v.MinWidthParallax, TCSSValueKind::Integer, d.MinWidthParallax,
          "the parallax minimum width");
    check(v.MinWidthFullVH, TCSSValueKind::Number, d.MinWidthFullVH,
          "the full-height minimum width");
    // An empty width switches the portrait lock off.
    if (!v.LowResMobile.isEmpty())
        check(v.LowResMobile, TCSSValueKind::Number, d.LowResMobile, "the portrait lock width");
    check(v.NoMobileFloatWidth, TCSSValueKind::Number, d.NoMobileFloatWidth,
          "the floating object width");
    check(v.CookieBoxSwitchOnColor, TCSSValueKind::Color, d.CookieBoxSwitchOnColor,
          "the cookie switch colour");
    check(v.CookieBoxSwitchOffColor, TCSSValueKind::Color, d.CookieBoxSwitchOffColor,
          "the cookie switch colour");
    // The side menu sizes are a number, "px" added, or a number with "em", "rem", "%" or "px".
    static const QRegularExpression sideSize(
        QStringLiteral("^(\\d+\\.?\\d*|\\.\\d+)(px|em|rem|%)?$"),
        QRegularExpression::CaseInsensitiveOption);
    // The loop holds pointers into v, so assigning through them changes the returned copy. Empty
    // stays empty here and receives its default later in SideMenuSize; "12", ".5em" and "10%"
    // pass, while "-3" or "2vw" fall back.
    for (auto [value, def] : {std::pair{&v.CookieSidebarWidth, d.CookieSidebarWidth},
                              std::pair{&v.CookieSidebarPadding, d.CookieSidebarPadding}}) {
        if (!value->isEmpty() && !sideSize.match(*value).hasMatch()) {
            LogRefusedCSSValue(QStringLiteral("the cookie side menu size"), *value);
            *value = def;
        }
    }
    check(v.CookieSidebarBkgColor, TCSSValueKind::Color, d.CookieSidebarBkgColor,
          "the cookie side menu background");
    check(v.CookieSidebarTxtColor, TCSSValueKind::Color, d.CookieSidebarTxtColor,
          "the cookie side menu text colour");
    check(v.CookieBannerTxtColor, TCSSValueKind::Color, d.CookieBannerTxtColor,
          "the cookie banner text colour");
    check(v.CookieBannerBkgColor, TCSSValueKind::Color, d.CookieBannerBkgColor,
          "the cookie banner background");
    check(v.CookieBannerLinkColor, TCSSValueKind::Color, d.CookieBannerLinkColor,
          "the cookie banner link colour");
    check(v.ScrollbarsBkgColor, TCSSValueKind::Color, d.ScrollbarsBkgColor,
          "the scroll bar background");
    check(v.ScrollbarsThumbColor, TCSSValueKind::Color, d.ScrollbarsThumbColor,
          "the scroll bar thumb colour");
    return v;
}

// "left" and "right" exchanged.
static QString SwapLeftRight(QString text)
{
    // The control character parks the former "left" words. Without it the second replacement would
    // turn into "left" what the third could no longer tell from the original ones, and both sides
    // would end up the same.
    return text.replace(QLatin1String("left"), QLatin1String("\x01"))
        .replace(QLatin1String("right"), QLatin1String("left"))
        .replace(QLatin1String("\x01"), QLatin1String("right"));
}

// Builds the rules of the buttons to the top and to the bottom. The size digit gives a base
// padding f and height s in em, the icon decides how these become the padding, and the results
// position the lower button and set how far it bounces.
static QString ScrollButtons(const TThemeCssSiteValues &v)
{
    const QString size = v.GoTopButtonSize;
    // The size is read from the fourth character alone. An empty text counts as "1"; a text
    // shorter than four characters gives a null character, which matches no branch below and so
    // keeps f = 1 and s = 5, the values of the largest size.
    const QChar G = size.isEmpty() ? QLatin1Char('1') : size.size() >= 4 ? size.at(3) : QChar();
    double f = 1, s = 5;
    if (G == QLatin1Char('1')) {
        f = 0.418;
        s = 1;
    } else if (G == QLatin1Char('2')) {
        f = 0.43;
        s = 2;
    } else if (G == QLatin1Char('3')) {
        f = 0.537;
        s = 3;
    } else if (G == QLatin1Char('4')) {
        f = 0.71;
        s = 4;
    }
    const QString icon = v.GoTopButtonIcon;
    QString pattern;
    if (icon == QLatin1String("arrow-up") || icon == QLatin1String("arrow-circle-o-up") ||
        icon == QLatin1String("chevron-circle-up") || icon == QLatin1String("caret-square-o-up")) {
        pattern = QStringLiteral("calc(.5 * Xem) Xem");
        // These icons get half of f above and half below, so the button grows by f in all: for
        // size "1" s becomes 1 + 0.418 = 1.418.
        s += f;
    } else if (icon == QLatin1String("arrow-circle-up")) {
        pattern = QStringLiteral("0 calc(.6 * Xem)");
        f *= 0.6;
    } else if (icon == QLatin1String("angle-up") || icon == QLatin1String("angle-double-up") ||
               icon == QLatin1String("caret-up")) {
        pattern = QStringLiteral("0 Xem");
    } else if (icon == QLatin1String("chevron-up")) {
        pattern = QStringLiteral("0 calc(.5 * Xem) Xem");
        f *= 0.5;
    } else {
        f *= 0.5;
        s += f;
        pattern = QStringLiteral("Xem calc(1.5 * Xem)");
        f *= 1.5;
    }
    // Each X in the pattern takes the final f, so this has to come after the icon branches, which
    // still change f. The capital X keeps the placeholder apart from the letters of "calc" and
    // "em".
    const QString padding = pattern.replace(QLatin1Char('X'), Decimal(f));
    // A size digit the editor never writes counts as the largest size.
    const int g = G.isDigit() ? G.digitValue() : 5;
    // Half the button's width in em: side padding plus half of the size number. For "arrow-up" in
    // size "1" that is 0.418 + 0.5 = 0.918, and "left:calc(50% - 0.918em)" centres the lower
    // button.
    const QString H = Decimal(f + g * 0.5);
    const QString radius =
        v.GoTopButtonRadius.isEmpty()
            ? QString()
            : QStringLiteral("border-radius:") + v.GoTopButtonRadius + QLatin1Char(';');
    const QString C = v.GoTopButtonColor;
    const QString BK = v.GoTopButtonBkgColor;
    // The background colour is followed directly by two alpha digits, so it must be exactly "#"
    // and six digits: "#112233" becomes "#11223320" at rest (12.5 % opaque) and "#11223366" under
    // the mouse (40 %). CheckedSiteValues guarantees that form.
    QString block =
        QStringLiteral(".toTop{position:fixed;display:none;right:1em;bottom:1em}.toBottom{position:"
                       "absolute;cursor:pointer;bottom:4px;left:calc(50% - ") +
        H + QStringLiteral("em);}.toBottom i{color:") + C +
        QStringLiteral(";text-shadow:none}.toTop,.toBottom{z-index:5000;text-decoration:none;"
                       "cursor:pointer;color:") +
        C + QStringLiteral(";background-color:") + BK + QStringLiteral("20;padding:") + padding +
        QLatin1Char(';') + radius +
        QStringLiteral("}.toTop:hover,.toBottom:hover{background-color:") + BK +
        QStringLiteral("66;}.toTopLink{color:") + C + QStringLiteral(";}") +
        // The button to the top looks as the link it once was: no frame, the page's font.
        QStringLiteral("button.toTop{border:0;margin:0;font:inherit;-webkit-appearance:none;"
                       "appearance:none}");
    const QString A = v.GoDownButtonAnim;
    const int n = v.GoDownButtonAnimCount;
    if (A == QLatin1String("zoom-in-out")) {
        // With "alternate" each iteration runs in one direction, so growing and shrinking back
        // takes two: a count of 3 is written as 6. A negative count means without end. The
        // animation name is written into the sheet only after it matched a fixed word.
        block += QStringLiteral(".toBottom{animation:") + A + QStringLiteral(" .4s ") +
                 (n < 0 ? QStringLiteral("infinite") : QString::number(2 * n)) +
                 QStringLiteral(" alternate}.toBottom:hover{animation:paused}@keyframes ") + A +
                 QStringLiteral("{to{transform:scale(1.2);}}");
    } else if (A == QLatin1String("bounce-up-down")) {
        // The bounce lifts the button by a third of its height s: 1.418 gives 0.47266194em.
        const QString J = Decimal(s * 0.33333).replace(QLatin1Char(','), QLatin1Char('.'));
        block += QStringLiteral(".toBottom{animation-name:") + A +
                 QStringLiteral(";animation-duration:2s;animation-iteration-count:") +
                 (n < 0 ? QStringLiteral("infinite") : QString::number(n)) +
                 QStringLiteral(";transform-origin:bottom;}@keyframes ") + A +
                 QStringLiteral("{0%{transform:translateY(0);}50%{transform:translateY(-") + J +
                 QStringLiteral("em);}100%{transform:translateY(0);}}");
    }
    return block;
}

// Styles the scroll bars in two alternative forms. Browsers that know the WebKit pseudo-elements
// get the detailed rules, the others the standard scrollbar properties. The two @supports
// conditions exclude each other, so a browser applies just one form.
static QString ScrollBars(const TThemeCssSiteValues &v)
{
    const QString BG = v.ScrollbarsBkgColor;
    const QString TH = v.ScrollbarsThumbColor;
    // Any non-empty width text means thin bars; its content is not looked at.
    const bool thin = !v.ScrollbarsWidth.isEmpty();
    // Arrow buttons exist for the wide bars only. Each arrow is a triangle made of borders: three
    // sides are transparent or zero, and the one left in the thumb colour points the way.
    QString block = QStringLiteral("@supports (selector(::-webkit-scrollbar)){");
    if (!thin)
        block += QStringLiteral("body::-webkit-scrollbar-button:single-button{background-color:") +
                 BG +
                 QStringLiteral(";display:block;border-style:solid;height:8px;width:14px;}"
                                "body::-webkit-scrollbar-button:single-button:horizontal{height:"
                                "14px;width:8px;}body::-webkit-scrollbar-button:single-button:"
                                "vertical:decrement{border-width:0 8px 8px 8px;border-color:"
                                "transparent transparent ") +
                 TH +
                 QStringLiteral(" transparent;}body::-webkit-scrollbar-button:single-button:"
                                "vertical:increment{border-width:8px 8px 0 8px;border-color:") +
                 TH +
                 QStringLiteral(" transparent transparent transparent;}body::-webkit-scrollbar-"
                                "button:single-button:horizontal:decrement{border-width:8px 8px "
                                "8px 0;border-color:transparent ") +
                 TH +
                 QStringLiteral(" transparent transparent;}body::-webkit-scrollbar-button:single-"
                                "button:horizontal:increment{border-width:8px 0 8px 8px;"
                                "border-color:transparent transparent transparent ") +
                 TH + QStringLiteral(";}");
    // The thumb's border has the track's colour, so it reads as empty space around a narrower
    // thumb. A thin bar shows 12 - 2 * 4 = 4px of thumb, and 6px when hovered; a wide one shows 16
    // - 2 * 7 = 2px, and 8px when hovered.
    block +=
        QStringLiteral("body::-webkit-scrollbar{") +
        (thin ? QStringLiteral("height:12px;width:12px;")
              : QStringLiteral("height:16px;width:16px;")) +
        QStringLiteral("background:") + BG +
        QStringLiteral(";}body::-webkit-scrollbar-corner{background:") + BG +
        QStringLiteral(";}body::-webkit-scrollbar-thumb{background:") + TH + QLatin1Char(';') +
        (thin ? QStringLiteral("border:4px solid ") : QStringLiteral("border:7px solid ")) + BG +
        QStringLiteral(";border-radius:1ex;}body::-webkit-scrollbar-thumb:hover{"
                       "background-color:") +
        TH + QLatin1Char(';') +
        (thin ? QStringLiteral("border:3px solid ") : QStringLiteral("border:4px solid ")) + BG +
        QStringLiteral(";}}@supports (not selector(::-webkit-scrollbar)){body,html{") +
        (thin ? QStringLiteral("scrollbar-width:thin;") : QString()) +
        QStringLiteral("scrollbar-color:") + TH + QLatin1Char(' ') + BG + QStringLiteral(";}}");
    return block;
}

// A side-menu size: lower case, "px" unless it ends with "em", "%" or "rem".
static QString SideMenuSize(const QString &value, const char *empty)
{
    const QString lower = value.toLower();
    if (lower.isEmpty())
        return QLatin1String(empty);
    // The test for "em" covers "rem" as well. "10REM" is returned as "10rem", "160" as "160px",
    // and an empty value has already been answered with the caller's default.
    if (lower.endsWith(QLatin1String("em")) || lower.endsWith(QLatin1Char('%')))
        return lower;
    return lower + QStringLiteral("px");
}

// A value of "css.ini" with a custom font (an archive name ending ".zip") written as the family
// name in quotes.
static QString CustomFontValue(const QString &value)
{
    return FontFamilyForStyleSheet(value);
}

QString TQxTheme::SiteStyleValue(const QString &prop)
{
    // The font conversion comes before the check, so that what is checked is the text that will be
    // written. Callers treat an empty answer as "write no declaration", so a refused value costs
    // one declaration and not the rule.
    const QString value = CustomFontValue(GetStyle(QStringLiteral("#site"), prop, QString()));
    if (value.isEmpty() || IsSoundCSSDeclaration(prop, value))
        return value;
    LogRefusedCSSValue(QStringLiteral("\"%1\" in \"#site\"").arg(prop), value);
    return {};
}

// The reset rules with the on/off switch rules, which the on/off buttons copy.
QString TQxTheme::ResetAndSwitchRules(const TThemeCssSiteValues &v)
{
    // The markers below are exact texts in compressed form, without blanks. They match only after
    // CompressCSS has run, and a change to these selectors in the template must be repeated in the
    // markers.
    QString T = CompressCSS(
        ReadTextFile(ProgramServices().TemplatesDir() + QStringLiteral("scripts/css/reset.css")));
    const QString open = QStringLiteral(".onoffswitch-label{");
    const QString close = QStringLiteral("onoffswitch-label:before{right:0px}");
    const qsizetype start = T.indexOf(open);
    // The end is sought from the opening marker on. If either marker is missing, no copy is made
    // and the on/off buttons get no rules from here.
    const qsizetype end = start < 0 ? -1 : T.indexOf(close, start);
    if (start >= 0 && end >= 0) {
        QString B = T.mid(start, end + close.size() - start);
        // Renaming turns ".onoffswitch-label" into ".btn-onoff-label". Since the copy no longer
        // contains either marker, the searches further down keep finding the original switch rules
        // and leave the button colours alone.
        B.replace(QLatin1String(".onoffswitch"), QLatin1String(".btn-onoff"));
        const QString on =
            CheckedCSSValue(GetBtnOnOffColorActivated(), TCSSValueKind::Color,
                            QStringLiteral("#99CCFF"), QStringLiteral("the on button colour"));
        const QString off =
            CheckedCSSValue(GetBtnOnOffColorDeactivated(), TCSSValueKind::Color,
                            QStringLiteral("#E3E3E3"), QStringLiteral("the off button colour"));
        if (on != QLatin1String("#99CCFF"))
            B.replace(QLatin1String("#99CCFF"), on);
        if (off != QLatin1String("#E3E3E3"))
            B.replace(QLatin1String("#E3E3E3"), off);
        // The copy goes in right behind the original stretch. It must be taken before the cookie
        // branch below, which either recolours the original or deletes it.
        T = ReplaceFirst(T, close, close + B + QStringLiteral(".btn-onoff{margin-right:10px}"));
    }
    if (v.ComplyToGDPR && v.ShowCookieConsent && v.UseCustomCookieConsent) {
        // The colour "#000001" stands for "not set", and removing it from the joined pair leaves
        // that side empty. "#00AA00:#000001" becomes "#00AA00:", so just the on colour is
        // replaced; a bare ":" means that neither is set and the stock colours stay.
        QString K = v.CookieBoxSwitchOnColor + QLatin1Char(':') + v.CookieBoxSwitchOffColor;
        K.remove(QLatin1String("#000001"));
        if (K != QLatin1String(":")) {
            const qsizetype from = T.indexOf(open);
            const qsizetype to = from < 0 ? -1 : T.indexOf(close, from + open.size());
            if (from >= 0 && to >= 0) {
                // Replacement is limited to the text between the two markers, so the same stock
                // colours elsewhere in the sheet, the on/off button copy included, are not
                // touched.
                const qsizetype inner = from + open.size();
                QString part = T.mid(inner, to - inner);
                const QString kOn = K.section(QLatin1Char(':'), 0, 0);
                const QString kOff = K.mid(K.indexOf(QLatin1Char(':')) + 1);
                if (!kOn.isEmpty())
                    part.replace(QLatin1String("#99CCFF"), kOn);
                if (!kOff.isEmpty())
                    part.replace(QLatin1String("#E3E3E3"), kOff);
                T.replace(inner, to - inner, part);
            }
        }
        // The side menu belongs to the custom cookie consent and is considered inside this branch
        // alone. The variables carry the site's colours and sizes, so the fixed rules after them
        // need no editing.
        if (v.UseCookieSideBar)
            T += QStringLiteral(":root{--snbkg:") + v.CookieSidebarBkgColor +
                 QStringLiteral(";--snclr:") + v.CookieSidebarTxtColor +
                 QStringLiteral(";--snwidth:") + SideMenuSize(v.CookieSidebarWidth, "160px") +
                 QStringLiteral(";--snpadding:") + SideMenuSize(v.CookieSidebarPadding, "20px") +
                 QStringLiteral(";--snopacity:1}") + QLatin1String(kCookieSideMenu);
    } else {
        // Without a custom cookie consent the switch itself is not needed and its rules go. The
        // on/off buttons keep theirs, having been copied under their own names above.
        DeleteStretch(T, open, close);
    }
    // Both values are given because a browser ignores a declaration it does not understand and
    // uses the one it does.
    if (v.UseTopBanner || !v.FixedHeaderEffect.isEmpty())
        T += QStringLiteral(".fill-available{width:-moz-available;width:-webkit-fill-available}");
    return T;
}

// Runs as numbered steps, and their order matters. The rules of "css.ini" come first, then the
// fixed blocks are appended, later ones are put in front, and finally the texts are tidied and
// written. Some steps search for text that an earlier step wrote and a later one reshapes, so
// moving a step can silently stop a search from matching.
void TQxTheme::GenerateCSS(bool bToOutput)
{
    if (FThemeWkDir.isEmpty() || !FCssIni || !FHtmlIni)
        return;
    if (LogLevel() > 0)
        LogEvent(QStringLiteral("GenerateCSS"));
    // Without a site the values of a new site are used, so a theme can be styled on its own.
    const TThemeCssSiteValues v =
        CheckedSiteValues(FParentSite ? FParentSite->ThemeCssValues() : TThemeCssSiteValues());
    const bool rtl = FParentSite && FParentSite->ThemeIsRTLUsed();
    // S is the left-to-right sheet and R the right-to-left one, filled only when rtl is set. M and
    // MR collect the rules for phones, which are appended inside one media query. `selector`
    // remembers the rule opened last, for phone declarations that must repeat it.
    QString S, R, M, MR, selector;
    // Every block that goes to both sheets unchanged.
    const auto both = [&](const QString &text) {
        S += text;
        if (rtl)
            R += text;
    };
    // Each call lands before everything so far, so the blocks end up in reverse order of the
    // calls: what is put in front last comes first in the sheet and can be overridden by all that
    // follows at equal specificity.
    const auto inFront = [&](const QString &text) {
        S.prepend(text);
        if (rtl)
            R.prepend(text);
    };

    // 1. Buttons and labels take the site's font.
    QString ff = SiteStyleValue(QStringLiteral("font-family"));
    if (!ff.isEmpty())
        ff = QStringLiteral("font-family:") + ff + QLatin1Char(';');
    QString fs = SiteStyleValue(QStringLiteral("font-size"));
    if (!fs.isEmpty())
        fs = QStringLiteral("font-size:") + fs + QLatin1Char(';');
    // The leading "}" imitates a section line from Ini2Css, which closes the previous rule as it
    // opens its own. The rule is left open here; the next section or step 3 closes it.
    if (!ff.isEmpty() || !fs.isEmpty())
        both(QStringLiteral("}button,label{") + ff + fs);
    const QString mf = SiteStyleValue(QStringLiteral("-qxmobile-font-size"));
    if (!mf.isEmpty())
        M += QStringLiteral("button,label{font-size:") + mf + QLatin1Char('}');

    // 2. The rules of "css.ini", unmirrored in both sheets.
    for (const QString &section : FCssIni->ReadSections()) {
        // The web fonts are no rule; and a section that is no sound selector is left out whole,
        // so no name of a theme file can end the rule or the sheet.
        if (section.compare(QLatin1String("WEBFONTS"), Qt::CaseInsensitive) == 0)
            continue;
        // A stored selector writes brackets as "((" and "))", so a raw bracket is refused at once.
        // The check then sees the selector as the sheet will show it: Ini2Css makes "}name{" of
        // the section line, and cutting one character at either end leaves the name.
        if (section.contains(QLatin1Char('[')) || section.contains(QLatin1Char(']')) ||
            !IsSafeCSSSelector(
                Ini2Css(QLatin1Char('[') + section + QLatin1Char(']'), false).mid(1).chopped(1))) {
            LogRefusedCSSValue(QStringLiteral("a selector"), section);
            continue;
        }
        // The section line must stand first: it opens the rule and sets `selector`, on which the
        // phone declarations after it depend.
        QStringList lines{QLatin1Char('[') + section + QLatin1Char(']')};
        for (const QString &line : FCssIni->ReadSectionValues(section)) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            const QString prop = line.left(eq);
            const QString value = CustomFontValue(line.mid(eq + 1));
            // A property without a value is no declaration (dropped below).
            if (!value.isEmpty() && !IsSoundCSSDeclaration(prop, value)) {
                LogRefusedCSSValue(QStringLiteral("\"%1\" in \"%2\"").arg(prop, section), value);
                // Only this declaration is dropped; the rest of the rule is still written.
                continue;
            }
            lines.append(prop + QLatin1Char('=') + value);
        }
        for (const QString &line : std::as_const(lines)) {
            QString C = Ini2Css(line, false);
            if (C.contains(QLatin1String("-qxmobile-"))) {
                // A phone declaration leaves the running rule and becomes a complete rule of its
                // own. Key "-qxmobile-font-size" with 14px in "#site" adds
                // "#site{font-size:14px;}" to M and nothing to S or R.
                M += selector + QLatin1Char('{') +
                     ReplaceFirst(C, QStringLiteral("-qxmobile-"), QString()) + QLatin1Char('}');
                continue;
            }
            const qsizetype brace = C.indexOf(QLatin1Char('}'));
            if (brace >= 0) {
                // Only a section line contains "}", and its selector lies between that brace and
                // the next "{". Declarations have no closing brace and pass through with
                // `selector` unchanged.
                const qsizetype open = C.indexOf(QLatin1Char('{'), brace);
                selector = C.mid(brace + 1, open < 0 ? -1 : open - brace - 1);
                // A button's hover rule also styles its keyboard focus.
                if (selector.startsWith(QLatin1String(".btn")) &&
                    selector.endsWith(QLatin1String(":hover"))) {
                    // ".btn-primary:hover" becomes ".btn-primary:hover,.btn-primary:focus". The
                    // extended text also stays in `selector`, so phone declarations of this
                    // section cover the focus as well.
                    selector += QLatin1Char(',') +
                                selector.left(selector.indexOf(QLatin1Char(':'))) +
                                QStringLiteral(":focus");
                    C = QLatin1Char('}') + selector + QLatin1Char('{');
                }
            }
            // A property without a value is no declaration.
            if (!C.endsWith(QLatin1String(":;")))
                both(C);
        }
    }
    MR = M;

    // 3. Each rule opened with the brace that closes the one before.
    if (S.startsWith(QLatin1Char('}')))
        S = S.mid(1) + QLatin1Char('}');
    // The first rule has nothing to close and the last one is still open, so the brace moves from
    // the front to the end: "}a{x:1;}b{y:2;" becomes "a{x:1;}b{y:2;}". Everything appended from
    // here on must be made of complete rules.
    if (R.startsWith(QLatin1Char('}')))
        R = R.mid(1) + QLatin1Char('}');
    // The media query follows the ordinary rules, because at equal specificity the later rule
    // wins; placed before them, the phone values would have no effect.
    if (!M.isEmpty()) {
        S += QStringLiteral("@media(max-width:767px){") + M + QLatin1Char('}');
        if (rtl)
            R += QStringLiteral("@media(max-width:767px){") + MR + QLatin1Char('}');
    }

    // 4. The search box placeholder in every browser's syntax.
    {
        // The searched text contains " > ", which a later step shortens to ">", so this has to run
        // before it.
        const QString from = QStringLiteral("#searchbox > input::-webkit-input-placeholder{");
        const qsizetype start = S.indexOf(from);
        const qsizetype end = start < 0 ? -1 : S.indexOf(QLatin1Char('}'), start + from.size());
        if (start >= 0 && end >= 0) {
            const QString P = S.mid(start, end + 1 - start);
            const QString pseudo = QStringLiteral(":-webkit-input-placeholder");
            // Each browser's spelling needs a rule of its own, since an unknown pseudo-class in a
            // selector list invalidates the entire rule. The match starts at the second of the two
            // colons, so one always remains: "-moz-placeholder" yields ":-moz-placeholder",
            // ":-moz-placeholder" yields the form with two colons, and "-ms-input-placeholder" the
            // form with one.
            S.replace(start, P.size(),
                      P + CRLF + ReplaceFirst(P, pseudo, QStringLiteral("-moz-placeholder")) +
                          CRLF + ReplaceFirst(P, pseudo, QStringLiteral(":-moz-placeholder")) +
                          CRLF + ReplaceFirst(P, pseudo, QStringLiteral("-ms-input-placeholder")));
        }
    }

    // 5. The generator comment.
    if (!v.DesignMode && v.MetaGenerator == QLatin1String("None"))
        inFront(QStringLiteral("/* ") + ProgramFileVersion() + QStringLiteral(" */") + CRLF);

    // 6. to 8. A group's drop-down is an item of the menu's own list.
    if (GetOpenSubmenuOnHover())
        both(QStringLiteral(
            "#mainmenu li.dropdown:hover > ul.dropdown-menu {margin:0;display: block}"));
    S += CRLF + GenerateHDateStyles(false);
    if (rtl)
        R += CRLF + GenerateHDateStyles(true);
    S += QLatin1String(kChartLegends) + CRLF;
    if (rtl)
        R += SwapLeftRight(QLatin1String(kChartLegends)) + CRLF;

    // 9. The scroll buttons.
    if (v.UseGoTopButton) {
        // A one-way replacement is enough for the mirrored sheet: it moves the top button to the
        // left edge, while the "left" of the bottom button centres it and has to stay.
        const QString block = ScrollButtons(v);
        S += block + CRLF;
        if (rtl)
            R += QString(block).replace(QLatin1String("right"), QLatin1String("left")) + CRLF;
    }

    // 10. The search button.
    if (v.UseSEButton) {
        if (v.UseSEBox)
            both(QStringLiteral("#modal-search{display: flex;justify-content: center;align-items: "
                                "center;padding: 16px;}#modal-search a,#modal-search a:hover"
                                "{text-decoration: none;}") +
                 CRLF);
        // The icon is generated content in the FontAwesome font. The doubled backslash puts the
        // CSS escape \f002 into the sheet. The padding is the one side-dependent declaration, so
        // "left" is simply replaced for the right-to-left sheet.
        const QString rule =
            (v.UseSEBox ? QStringLiteral("#search-btn::after,") : QString()) +
            QStringLiteral("#searchbox::after{font-family:FontAwesome;display:inline-block;"
                           "padding-left:.2em;content:\"\\f002\";vertical-align:middle;cursor:"
                           "pointer;font-size:") +
            v.SEButtonSize + QStringLiteral(";color:") + v.SEButtonColor + QLatin1Char(';') +
            (v.SEButtonShadow ? QStringLiteral("text-shadow:.08em .08em hsla(0,0%,0%,.3);")
                              : QString()) +
            QLatin1Char('}');
        S += rule + CRLF;
        if (rtl)
            R += QString(rule).replace(QLatin1String("left"), QLatin1String("right")) + CRLF;
    }

    // 11. The zoom box frame.
    if (v.PictureZoomFrame)
        both(QStringLiteral("#cboxLoadedContent{background:#fff;padding:15px}") + CRLF);

    // 12. Parallax and full-height sections.
    {
        const QString Z = v.DesignMode ? QStringLiteral(".qx-parallax>*{z-index:1}")
                                       : QStringLiteral(".qx-parallax:not(.bkgvideo)>*{z-index:1}");
        const QString W = v.MinWidthParallax;
        // Only a hand-edited file holds a width that is no whole number: it counts as 0.
        const QString W1 = QString::number(W.toInt() + 1);
        // The two ranges meet without overlap, which is why the second starts one pixel higher: a
        // width of 1024 gives scrolling backgrounds up to 1024px and fixed ones from 1025px.
        const QString PX =
            v.NoMobileParallax
                ? QStringLiteral("@media only screen and (max-device-width:") + W +
                      QStringLiteral("px){.qx-bkgfixed{background-attachment:scroll}}@media only "
                                     "screen and (min-device-width:") +
                      W1 + QStringLiteral("px){.qx-bkgfixed{background-attachment:fixed}}")
                : QString();
        const QString FV = v.NoMobileFullVH ? QStringLiteral("@media only screen and (max-width:") +
                                                  v.MinWidthFullVH +
                                                  QStringLiteral("px){.qx-fullvh{height:auto}}")
                                            : QString();
        both(QStringLiteral(".qx-parallax{background-size:cover;background-repeat:no-repeat;"
                            "background-position:center;}.qx-parallax ol,.qx-parallax ul:not("
                            ".dropdown-menu){display:inline-table}") +
             Z + QStringLiteral(".qx-fullvh>.ptext{text-align:center}") + PX +
             QStringLiteral(".qx-flex{justify-content:center;display:flex;flex-direction:column;}"
                            ".qx-wtxt{color:#fff}.qx-btxt{color:#000}.qx-fullvh{height:100vh;"
                            "text-align:center}") +
             FV + CRLF);
    }

    // 13. Form layout, with the form actions and range ends on the reading side.
    S += QLatin1String(kFormLayout) +
         QStringLiteral(".form-actions{margin-top:10px;padding-left:0;background:transparent}"
                        ".form-horizontal .form-actions{margin-top:0}@media (max-width:480px){"
                        ".form-horizontal .form-actions{padding-left:0}.form-horizontal "
                        ".hint-before{padding-top:0}}.range-value{width:4em;padding-top:5px;"
                        "margin-bottom:5px;line-height:20px}.range-min{margin-right:.5em}"
                        ".range-max{margin-left:.5em}");
    if (rtl)
        R += QLatin1String(kFormLayout) +
             QStringLiteral(".form-actions{margin-top:10px;padding-right:0;background:transparent}"
                            ".form-horizontal .form-actions{margin-top:0}@media (max-width:480px){"
                            ".form-horizontal .form-actions{padding-right:0}.form-horizontal "
                            ".hint-before{padding-top:0}}.range-value{width:4em;padding-top:5px;"
                            "margin-bottom:5px;line-height:20px}.range-min{margin-left:.5em}"
                            ".range-max{margin-right:.5em}");

    // 14. Table of contents and page navigation.
    S += QLatin1String(kTocBlock) + CRLF;
    if (rtl)
        R += QString::fromLatin1(kTocBlock).replace(QLatin1String("left"), QLatin1String("right")) +
             CRLF;
    both(QStringLiteral("#mpnav-bottom{padding-bottom:6px}") + CRLF);

    // 15. and 16.
    S.remove(CRLF);
    // Line breaks go before the shortening below, so that no match is split by one. Blocks added
    // later keep theirs.
    R.remove(CRLF);
    // The semicolon is part of the match, so only a value of exactly four zeros is shortened:
    // "margin:0 0 0 0;" becomes "margin:0;", while a shadow such as "0 0 0 0 #000" is left as it
    // is.
    if (S.contains(QLatin1String(":0 0 0 0;"))) {
        S.replace(QLatin1String(":0 0 0 0;"), QLatin1String(":0;"));
        R.replace(QLatin1String(":0 0 0 0;"), QLatin1String(":0;"));
    }

    // 17. Fold symbols of folding paragraphs.
    {
        // The size is stored with a percent sign; it is removed for the calculation below and
        // written again with the font size.
        const QString N = CheckedCSSValue(
            ReplaceFirst(GetAccordeonIconSize(), QStringLiteral("%"), QString()),
            TCSSValueKind::Integer, QStringLiteral("100"), QStringLiteral("the fold symbol size"));
        // The symbol is positioned outside the text flow, so the padding must make room for it and
        // grow with it: 150 gives "font-size:150%" and a padding of 1.5em. At 100 the padding is
        // 1em and the font size is not written.
        const QString D = Decimal(N.toInt() / 100.0);
        const QString PAD = N == QLatin1String("100") ? QStringLiteral("1") : D;
        // "#000001" means that no colour is chosen. It is also the fallback for a refused value,
        // so in both cases the symbol takes the colour of its text.
        const QString color =
            CheckedCSSValue(GetAccordeonIconColor(), TCSSValueKind::Color,
                            QStringLiteral("#000001"), QStringLiteral("the fold symbol colour"));
        const QString block =
            QStringLiteral(".qxtt{position:relative;") +
            (GetAccordeonIcon().isEmpty()
                 ? QString()
                 : QStringLiteral("padding-left:") + PAD + QStringLiteral("em")) +
            QStringLiteral(
                "}.qxtt:before{content:attr(data-before);position:absolute;top:0;left:0;") +
            (N != QLatin1String("100") ? QStringLiteral("font-size:") + N + QStringLiteral("%;")
                                       : QString()) +
            (color != QLatin1String("#000001") ? QStringLiteral("color:") + color + QLatin1Char(';')
                                               : QString()) +
            QLatin1Char('}');
        S += block + CRLF;
        if (rtl)
            R += QString(block).replace(QLatin1String("left"), QLatin1String("right")) + CRLF;
    }

    // 18. The portrait lock of small screens.
    const QString gif = QStringLiteral("rotate_screen.gif");
    const QString output = GetDirOutput();
    if (v.UseLowResMobileAnim) {
        const QString V = v.LowResMobile;
        // "0" turns the lock off just as an empty width does.
        if (!V.isEmpty() && V != QLatin1String("0")) {
            // The design page drops the orientation test, so there the width alone decides. The
            // offsets of 160px centre a picture 320px wide and high over the hidden page.
            both(
                QStringLiteral("@media only screen ") +
                (v.DesignMode ? QString() : QStringLiteral("and (orientation:portrait)")) +
                QStringLiteral("and (max-width:") + V +
                QStringLiteral("px){#page{display:none}#site{background:#000}#site::before{"
                               "position:absolute;content:url(\"rotate_screen.gif\");top:calc(50% "
                               "- 160px);left:calc(50% - 160px);background:#000;z-index:65000;}}") +
                CRLF);
            const QString source =
                ProgramServices().TemplatesDir() + QStringLiteral("images/") + gif;
            QFile::remove(FThemeWkDir + gif);
            // QFile::copy refuses to overwrite, so an older picture is removed first. The output
            // folder gets its copy once the one for the working folder has succeeded, and whether
            // or not bToOutput is set.
            if (QFile::copy(source, FThemeWkDir + gif) && !output.isEmpty()) {
                QDir().mkpath(output);
                QFile::remove(output + gif);
                QFile::copy(source, output + gif);
            }
        }
    } else {
        QFile::remove(FThemeWkDir + gif);
        if (!output.isEmpty())
            QFile::remove(output + gif);
    }

    // 19. to 21.
    both(QStringLiteral(".btn.disabled:hover,.btn[disabled]:hover{color:#333333;box-shadow:none}"));
    // Passing true also unpacks the font archives into the design fonts folder, so generating the
    // sheets has that effect on disk too.
    QString W = GetCustomWebFontCSS(true);
    if (!W.isEmpty()) {
        if (v.DesignMode) {
            // The design page uses the font files, never a font installed on the computer.
            for (qsizetype at = W.indexOf(QLatin1String("local(")); at >= 0;
                 at = W.indexOf(QLatin1String("local("), at)) {
                // Each pass cuts one "local(...)," and resumes at the same position, where the
                // following text has moved up: `src:local("A"),url(a.woff)` becomes
                // `src:url(a.woff)`. Leaving when no "),", is found prevents an endless loop on a
                // local() that stands last in its list.
                const qsizetype end = W.indexOf(QLatin1String("),"), at);
                if (end < 0)
                    break;
                W.remove(at, end + 2 - at);
            }
        } else if (v.UseDisplaySwap) {
            // With "swap" the browser shows text in a fallback font until the web font has loaded.
            // The design page does not get it.
            W.replace(QLatin1String("@font-face{"), QLatin1String("@font-face{font-display:swap;"));
        }
        both(W);
    }
    if (v.NoMobileFloatObject)
        both(CRLF + QStringLiteral("@media screen and (max-width:") + v.NoMobileFloatWidth +
             QStringLiteral("px){.pobj.float-l,.pobj.float-r{float:none;text-align:center;}}"));
    if (v.DesignMode)
        both(CRLF + QStringLiteral(".lh-off{max-height:none;overflow:unset}"));

    // 22. to 28., each put in front.
    inFront(ResetAndSwitchRules(v) + CRLF);
    // Put in front, so the theme's own ".cookie-consent" rules come later and can override these
    // colours.
    if (v.ComplyToGDPR && v.ShowCookieConsent)
        inFront(QStringLiteral(".cookie-consent{color:") + v.CookieBannerTxtColor +
                QStringLiteral(";background:") + v.CookieBannerBkgColor +
                QStringLiteral("}.cookie-consent a{color:") + v.CookieBannerLinkColor +
                QLatin1Char('}') + CRLF);
    const QString fullHeight = QStringLiteral("html,body{height:100%}");
    for (QString *sheet : {&S, &R}) {
        for (;;) {
            const qsizetype first = sheet->indexOf(fullHeight);
            const qsizetype second =
                first < 0 ? -1 : sheet->indexOf(fullHeight, first + fullHeight.size());
            if (second < 0)
                break;
            sheet->replace(first, second + fullHeight.size() - first, fullHeight);
        }
        // Applied to the whole sheet and therefore after the last search for a selector containing
        // " > ".
        sheet->replace(QLatin1String(" > "), QLatin1String(">"));
    }
    if (v.UseMLIcon) {
        const QString Z = QString::number(v.MLIconSize);
        // Square flags get a width equal to the height; rounding then makes a circle, with
        // object-fit cropping the picture where it would be distorted. Other flags keep their
        // proportions and get corners of 30 %.
        const QString D =
            QStringLiteral("height:") + Z +
            QStringLiteral("px;vertical-align:middle;margin-right:4px;") +
            (v.MLIconSquare ? QStringLiteral("width:") + Z + QStringLiteral("px;") : QString()) +
            (v.MLIconRounded
                 ? (v.MLIconSquare ? QStringLiteral("object-fit:cover;border-radius:50%;")
                                   : QStringLiteral("border-radius:30%;"))
                 : QString()) +
            (v.MLIconBorder ? QStringLiteral("border:solid #787878 1px;") : QString());
        // The language menu is kept 40px wider than the flag: a size of 24 gives at least 64px.
        inFront(QStringLiteral(".langflg{") + D + QStringLiteral("}.langmnu{min-width:") +
                QString::number(v.MLIconSize + 40) + QStringLiteral("px}") + CRLF);
    }
    if (v.UseCustomScrollbars)
        inFront(ScrollBars(v) + CRLF);
    if (v.SubmenuIndicatorDisplay > 0) {
        // 1 hides both the <small> mark in the menu item and the arrow drawn above the drop-down,
        // 2 hides the arrow alone, 3 the mark alone. Other positive values hide nothing.
        const int d = v.SubmenuIndicatorDisplay;
        inFront(((d == 1 || d == 3)
                     ? QStringLiteral("ul.nav>li.dropdown>a.dropdown-toggle>small{display:none}")
                     : QString()) +
                ((d == 1 || d == 2) ? QStringLiteral(".navbar .nav>li>ul.dropdown-menu:before,"
                                                     ".navbar .nav>li>ul.dropdown-menu:after"
                                                     "{display:none}")
                                    : QString()) +
                CRLF);
    }

    // 29. The captions of the photo viewer.
    FCssPSW.clear();
    // Returns the declarations of the first rule in S whose text matches sel, which has to end
    // with "{". No value means that there is no such rule, as opposed to an existing rule without
    // declarations. It reads the finished S, so the captions follow the theme's gallery styles.
    const auto declarations = [&](const QString &sel) {
        const qsizetype at = S.indexOf(sel);
        if (at < 0)
            return std::optional<QString>();
        const qsizetype from = at + sel.size();
        const qsizetype end = S.indexOf(QLatin1Char('}'), from);
        return std::optional<QString>(S.mid(from, end < 0 ? -1 : end - from));
    };
    if (const auto text = declarations(QStringLiteral(".gallery-pic .qx-para .ptext{")))
        FCssPSW = QStringLiteral(".pswp__caption__center{") + *text + QLatin1Char('}');
    // Appended, so text and title styles are independent: either can be missing, and the text
    // cleared above keeps nothing from an earlier run.
    if (const auto title = declarations(QStringLiteral(".gallery-pic .qx-para h2{")))
        FCssPSW += QStringLiteral(".pswp__caption__center>b{") + *title + QLatin1Char('}');

    // 30. and 31.
    for (QString *sheet : {&S, &R}) {
        // The order counts: double blanks are reduced first, so that "a  {" becomes "a {" and then
        // "a{". It is a single pass, in which three blanks become two.
        sheet->replace(QLatin1String("  "), QLatin1String(" "))
            .replace(QLatin1String(" {"), QLatin1String("{"))
            .replace(QLatin1String(", "), QLatin1String(","));
    }
    // Writes one sheet into the working copy and, on request, copies that file to the output. If
    // writing fails it returns before touching the output folder.
    const auto write = [&](const QString &name, const QString &text) {
        if (!WriteTextFileEnc(FThemeWkDir + name, text, TEncoding::ANSI))
            return;
        if (!bToOutput || output.isEmpty())
            return;
        // A sheet that cannot reach the output keeps the previous one there.
        QDir().mkpath(output);
        QFile::remove(output + name);
        QFile::copy(FThemeWkDir + name, output + name);
    };
    write(QStringLiteral("style.css"), S);
    if (rtl)
        write(QStringLiteral("style-rtl.css"), R);
}

// Keeps the output's Bootstrap sheets in step with the breakpoint. For 0 it copies the stock
// sheets; otherwise it derives adapted ones from the stock. "bootstrap.min.css" stands for the
// whole set when deciding whether work is needed.
void TQxTheme::CheckBSFiles()
{
    if (!FParentSite || FParentSite->OutputDir().isEmpty())
        return;
    static const char *const sheets[] = {"bootstrap.min.css", "bootstrap-rtl.min.css",
                                         "bootstrap.flat.min.css", "bootstrap-rtl.flat.min.css"};
    const QString source =
        ProgramServices().TemplatesDir() + QStringLiteral("scripts/bootstrap/css/");
    const QString target = FParentSite->OutputDir() + QStringLiteral("_scripts/bootstrap/css/");
    const QString main = QStringLiteral("bootstrap.min.css");
    const int B = GetMenuCollapseBreakpoint();
    if (B == 0) {
        // Equal modification times mean that the stock sheet is already in place. A sheet written
        // by the adapting branch below carries the time of its writing, so it is recognised as
        // different and replaced.
        const QFileInfo stock(source + main), copy(target + main);
        if (copy.exists() && stock.lastModified() == copy.lastModified())
            return;
        for (const char *sheet : sheets) {
            const QString name = QLatin1String(sheet);
            if (!CopyFiles(source + name, target + name))
                throw std::runtime_error(
                    QStringLiteral("The style sheet \"%1\" could not be copied to \"%2\".")
                        .arg(source + name, target + name)
                        .toStdString());
        }
        return;
    }
    const QString current = ReadTextFile(target + main);
    // Stock Bootstrap changes layout between 979px and 980px. A breakpoint of 1200 moves that pair
    // to "max-width:1199px" and "min-width:1200px", keeping the two ranges adjacent.
    const QString adapted = QStringLiteral("max-width:") + QString::number(B - 1) +
                            QStringLiteral("px){body{padding-top:0");
    // Nothing is done when the output has no main sheet to adapt, or when it already carries this
    // breakpoint. For 980 the stock text itself matches.
    if (current.isEmpty() || current.contains(adapted))
        return;
    const QString collapse =
        QStringLiteral("min-width:") + QString::number(B) + QStringLiteral("px){.nav-collapse");
    for (const char *sheet : sheets) {
        const QString name = QLatin1String(sheet);
        // A sheet the program lacks must not empty the site's copy.
        if (!QFileInfo(source + name).isFile())
            continue;
        // Always starts from the stock sheet: the site's copy may be adapted to another breakpoint
        // already, and then the 979px and 980px texts sought below would no longer be in it.
        QString text = ReadTextFile(source + name);
        text = ReplaceFirst(text, QStringLiteral("max-width:979px){body{padding-top:0"), adapted);
        text = ReplaceFirst(text, QStringLiteral("min-width:980px){.nav-collapse"), collapse);
        if (!WriteTextFileEnc(target + name, text, TEncoding::ANSI))
            throw std::runtime_error(QStringLiteral("The style sheet \"%1\" could not be written.")
                                         .arg(target + name)
                                         .toStdString());
    }
}

void TQxTheme::RefreshPreview()
{
    if (!FWP)
        return;
    // The sheets must be written before the reload, or the page would show the previous styles.
    // False leaves the output folder's style sheets as they are.
    GenerateCSS(false);
    FWP->Reload();
}
