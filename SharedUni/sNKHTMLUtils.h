#pragma once

// Helpers for the HTML and CSS texts of generated pages and style sheets.

#include "SharedUni/sNKWinCompat.h"

#include <QString>
#include <QStringList>

#include <functional>

// Colours

// Colour texts: "#" with six or three hex digits, or "transparent". Colours are written with
// upper-case digits; any input reads, an invalid text as transparent (clNone).

// "transparent" for clNone, otherwise the six hex digits of red, green and blue (a system colour
// resolved first), "#" in front with `withHash`; `shorten` then applies ShortenHexColor to a
// text with "#".
QString ColorToHTML(TColor color, bool withHash = true, bool shorten = false);
// The colour of "#RGB", "#RRGGBB" (the "#" optional); clNone for "transparent", the empty text
// and anything else.
TColor HTMLToColor(const QString &text);
// "#AABBCC" as "#ABC" (without `hasHash`: "AABBCC" as "ABC") when each pair holds two equal
// characters; with `hasHash` the first character is taken for the "#" whatever it is, and the
// result always begins with "#". A text of another length comes back unchanged.
QString ShortenHexColor(const QString &text, bool hasHash);
// The colour darkened by `percent` (0 to 100), or lightened by -percent (-100 to 0), as
// "#RRGGBB"; transparent and invalid texts count as white.
QString ShadeHTMLColor(const QString &text, int percent);
// True when red + green + blue is above half of the maximum; transparent counts as white.
bool IsLightColor(const QString &text);
// A readable text colour on the colour: "#000000" on a light one, "#ffffff" on a dark one.
QString ContrastColor(const QString &text);
// "#ffffff" for a light colour, "#000000" for a dark one.
QString ContrastColorInverse(const QString &text);
// A light colour darkened by `percent`, a dark one lightened by it.
QString ShadeByContrast(const QString &text, int percent);

// The colour texts of the colour boxes: "transparent" for clNone, otherwise "#rrggbb" (without
// `withHash` "rrggbb") in lower-case hex, a system colour resolved first.
QString ColorToHTMLText(TColor color, bool withHash);
// "rgb(r,g,b)", or "rgba(r,g,b,a)" when `alpha` is below 255, with alpha / 255 to two significant
// digits and "." as separator whatever the user's locale; "transparent" for clNone.
QString ColorToRGBText(TColor color, int alpha = 255);
// "hsl(h,s%,l%)" or "hsla(h,s%,l%,a)": hue 0 to 359, saturation and lightness 0 to 100, each
// rounded; alpha as in ColorToRGBText; "transparent" for clNone.
QString ColorToHSLText(TColor color, int alpha = 255);
// Hue, saturation and lightness of the colour, each 0 to 1 (hue 0 and saturation 0 for a grey).
void ColorToHSL(TColor color, double &hue, double &saturation, double &lightness);
// The colour of a hue, saturation and lightness, each 0 to 1.
TColor HSLToColor(double hue, double saturation, double lightness);
// The colour of a hue in degrees (any value, reduced below 360), saturation and value 0 to 1.
TColor HSVToColor(double hue, double saturation, double value);
// Hue in degrees 0 to 360, saturation and value 0 to 1 (saturation 0 for black, hue 0 for grey).
void ColorToHSV(TColor color, double &hue, double &saturation, double &value);

// HTML and URL helpers

// The named reference of one of the five markup characters (quote, ampersand, apostrophe, less
// than, greater than), or the empty text for any other character.
constexpr QLatin1StringView MarkupCharReference(char16_t c)
{
    switch (c) {
    case u'"':
        return QLatin1StringView("&quot;");
    case u'&':
        return QLatin1StringView("&amp;");
    case u'\'':
        return QLatin1StringView("&apos;");
    case u'<':
        return QLatin1StringView("&lt;");
    case u'>':
        return QLatin1StringView("&gt;");
    default:
        return {};
    }
}

// The one encoder for stored text written into an attribute value of generated markup: double
// quote, "&", "'", "<" and ">" as "&quot;", "&amp;", "&apos;", "&lt;" and "&gt;". A text that
// needs nothing comes back as the same shared string.
QString HTMLEscapeAttr(const QString &text);
// Text for element content: "&", "<" and ">" as entities, then every CR LF pair replaced by
// `lineBreak` ("<br>", CR LF, or the empty text to drop the line breaks).
QString HTMLEscapeText(const QString &text, const QString &lineBreak);
// One pass over the text. With `named`: ">", "<", double quote, "&", "€" as "&gt;", "&lt;",
// "&quot;", "&amp;", "&euro;" and every blank as "&nbsp;" ("'" stays). Without it: "&#62;",
// "&#60;", "&#34;", "&#38;", "&#8364;" and "'" as "&#39;" (blanks stay). A text that needs
// nothing comes back as the same shared string.
QString HTMLEncodeChars(const QString &text, bool named);
// "&#8364;", "&#34;", "&#38;", "&#39;", "&#60;" and "&#62;" replaced by their characters, one
// entity after the other in this order, each everywhere in the text.
QString DecodeNumericHTMLEntities(const QString &text);
// The numeric entities as DecodeNumericHTMLEntities, then "&euro;", "&quot;", "&amp;", "&lt;",
// "&gt;" and "&nbsp;" (as a plain blank), exact names only ("&apos;" is not among them). Each
// step works on the result of the ones before, so "&amp;lt;" becomes "<".
QString DecodeHTMLEntities(const QString &text);
// The position of the ">" that ends the tag opened by the "<" at `open`, a ">" inside a quoted
// attribute value not counting; -1 when the tag is not closed.
qsizetype HTMLTagEnd(QStringView html, qsizetype open);
// The text of an HTML text: "<br>" in any letter case becomes CR LF, tags are dropped (an
// unclosed "<" drops the rest), with `keepLineBreaks` every CR LF then becomes "<br>", and last
// the entities are decoded.
QString StripHTMLTags(const QString &html, bool keepLineBreaks);
// Letters, digits, the ASCII signs "!" to "@", a few Latin-1 signs, U+00C0 to U+00FF and "€"
// written as decimal entities, a blank as "&#160;", so the page source shows no readable word;
// every other character is copied.
QString HTMLEntityEncode(const QString &text);
// Fills `blocks` with the text between each start marker and the next end marker after it
// (through HTMLEncodeChars without names with `escape`). With a non-empty `tag`, each found
// block, markers included, is replaced in `text` by "¤¤" + tag + its 0-based index + "¤¤".
void ExtractMarkedBlocks(QString &text, QStringList &blocks, const QString &startMarker,
                         const QString &endMarker, const QString &tag, bool escape);
// A script that writes the link "<a " + attributes + " href=mailto:...>" + link text + "</a>",
// built so that the address never appears as plain text in the page source. The address is the
// link text when `linkText` is empty or equal to it; `attributes` and `linkText` are markup.
// Address, subject and link text reach the written link unchanged whatever they hold:
// characters above U+00FF included, and nothing in them can end the href attribute.
// It is followed by "<noscript>(" + the no-script text + ")</noscript>".
QString MakeMailtoLink(const QString &address, const QString &linkText, const QString &subject,
                       const QString &attributes);
// The text a visitor whose browser runs no scripts reads where a script writes content (an
// e-mail link), in the interface language of the moment: the translation layer sets where it
// comes from; until then it is the English text.
QString NoScriptText();
void SetNoScriptTextSource(std::function<QString()> source);

// Addresses

// "http://" (any letter case) becomes "https://" with `forceHttps`; an address that is neither
// "mailto:" nor holds "://" gets "https://" or "http://" in front; others stay as they are.
QString AddURLScheme(const QString &address, bool forceHttps);
// Backslashes as "/", with a final "/" (the empty text becomes "/").
QString PathToURL(const QString &path);
// Control characters, characters from U+00FF (from U+20AC with `wide`), the blank and the signs
// * < > [ ] { } | ^ ` and double quote as "%" and their upper-case hex code of at least two
// digits ("€" as "%20AC"); everything else is copied.
QString URLEncode(const QString &text, bool wide = false);
// A form value: blank as "+"; characters from U+0020 to U+20AB copied except double quote and
// the signs ' # % & ? @ ( ) [ ] { } / \ | < > = ^ ~ : ; , . + which, like everything else, are
// written as "%" and their upper-case hex code of at least two digits.
QString URLEncodeForm(const QString &text);
// Percent-encoding over the UTF-8 bytes: ASCII letters, digits and "!$'()*-.@_" copied, blank
// as "+", every other byte as "%" and two upper-case hex digits.
QString URLEncodeUTF8(const QString &text);
// The reverse of URLEncodeUTF8: "+" as a blank, "%%" as "%", "%" and two hex digits as a byte;
// the bytes are read as UTF-8. Throws std::runtime_error for a "%" without two hex digits.
QString URLDecodeUTF8(const QString &text);
