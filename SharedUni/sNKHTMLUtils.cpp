/*
 * Converts colours between TColor values, HTML hex text, CSS rgb() and hsl() text, HSL and HSV,
 * and encodes or decodes text for HTML and URLs. The colour functions take a TColor apart into
 * channels of 0 to 255 and put results back together with rgb(); clNone and the text "transparent"
 * stand for each other. The HTML escapers share one two-pass template, the URL encoders share one
 * hex writer, and the mail link builder draws on both groups. Apart from the replaceable sentence
 * for browsers without scripts, nothing is kept between calls.
 */
#include "SharedUni/sNKHTMLUtils.h"

#include "SharedUni/sNKUtilsText.h"

#include <QByteArray>
#include <QStringView>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <stdexcept>

// A TColor holds red in its lowest byte and blue in the third, the reverse of HTML's digit order:
// 0xFF0000 is blue, not red.
static constexpr int red(TColor color)
{
    return color & 0xFF;
}

static constexpr int green(TColor color)
{
    return (color >> 8) & 0xFF;
}

static constexpr int blue(TColor color)
{
    return (color >> 16) & 0xFF;
}

// The channels are not masked, so each must already lie in 0 to 255; 256 for red would set the
// lowest bit of green.
static constexpr TColor rgb(int r, int g, int b)
{
    return TColor(r | (g << 8) | (b << 16));
}

QString ColorToHTML(TColor color, bool withHash, bool shorten)
{
    if (color == clNone)
        return QStringLiteral("transparent");
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const TColor value = ColorToRGB(color);
    QString text;
    text.reserve(7);
    if (withHash)
        text += u'#';
    for (const int channel : {red(value), green(value), blue(value)}) {
        text += QLatin1Char(kDigits[channel >> 4]);
        text += QLatin1Char(kDigits[channel & 0xF]);
    }
    return shorten ? ShortenHexColor(text, true) : text;
}

// The "#" is optional and the digits may be in either case. Empty text, a wrong length and a
// character that is no hex digit all give clNone, so a caller cannot tell bad text from
// "transparent".
TColor HTMLToColor(const QString &text)
{
    if (text.isEmpty() || text == u"transparent")
        return clNone;
    const QStringView digits =
        text.startsWith(u'#') ? QStringView(text).sliced(1) : QStringView(text);
    if (digits.size() != 3 && digits.size() != 6)
        return clNone;
    // Only the first three or six entries get filled, so the code below may read no more than
    // digits.size() of them.
    int values[6];
    for (qsizetype i = 0; i < digits.size(); ++i) {
        values[i] = HexDigitValue(digits[i]);
        if (values[i] < 0)
            return clNone;
    }
    // One digit stands for itself doubled, and d * 16 + d is d * 17: "f80" gives 255, 136, 0, the
    // same as "ff8800".
    if (digits.size() == 3)
        return rgb(values[0] * 17, values[1] * 17, values[2] * 17);
    return rgb(values[0] * 16 + values[1], values[2] * 16 + values[3], values[4] * 16 + values[5]);
}

// Shortens only when both digits of each pair are equal: "#FF8800" becomes "#F80", while "#FF8801"
// comes back unchanged. The comparison is by character, so a pair like "fF" counts as different.
// Text of another length is returned as it is.
QString ShortenHexColor(const QString &text, bool hasHash)
{
    const qsizetype offset = hasHash ? 1 : 0;
    if (text.size() != 6 + offset)
        return text;
    const QStringView digits = QStringView(text).sliced(offset);
    QString result;
    if (digits[0] == digits[1] && digits[2] == digits[3] && digits[4] == digits[5])
        result = QString(digits[0]) + digits[2] + digits[4];
    else
        result = text;
    // The short form is built from the digits alone and has lost its "#"; the unshortened text
    // still has one and must not get a second.
    if (hasHash && !result.startsWith(u'#'))
        result.prepend(u'#');
    return result;
}

// A positive percent darkens and a negative one lightens. Each channel moves by that share of its
// distance to 0 or to 255: at 50 a channel of 200 drops to 100, at -50 a channel of 55 rises by
// half of 200 to 155. So 100 always ends in black and -100 in white.
QString ShadeHTMLColor(const QString &text, int percent)
{
    // Outside -100 to 100 the channels would leave 0 to 255 and spill into each other.
    percent = qBound(-100, percent, 100);
    const TColor color = HTMLToColor(text);
    int channels[3] = {red(color), green(color), blue(color)};
    for (int &c : channels) {
        if (percent < 0)
            c += MulDiv(255 - c, -percent, 100);
        else
            c -= MulDiv(c, percent, 100);
    }
    return ColorToHTML(rgb(channels[0], channels[1], channels[2]), true, false);
}

// Compares the plain sum of the channels with half of its maximum of 765. The channels are not
// weighted by how bright they look: pure green (255) counts as dark, yellow (510) as light.
bool IsLightColor(const QString &text)
{
    const TColor color = HTMLToColor(text);
    return red(color) + green(color) + blue(color) > MulDiv(255, 3, 2);
}

QString ContrastColor(const QString &text)
{
    return IsLightColor(text) ? QStringLiteral("#000000") : QStringLiteral("#ffffff");
}

QString ContrastColorInverse(const QString &text)
{
    return IsLightColor(text) ? QStringLiteral("#ffffff") : QStringLiteral("#000000");
}

// A positive percent moves the colour towards the opposite end of the scale, so light colours get
// darker and dark ones lighter; a negative percent pushes it further the way it already leans.
QString ShadeByContrast(const QString &text, int percent)
{
    // Clamped before the sign is turned below, since negating the smallest int would overflow.
    percent = qBound(-100, percent, 100);
    return ShadeHTMLColor(text, IsLightColor(text) ? percent : -percent);
}

QString ColorToHTMLText(TColor color, bool withHash)
{
    return color == clNone ? ColorToHTML(color) : ColorToHTML(color, withHash).toLower();
}

// Alpha of a colour text: two significant digits, always with "." (CSS knows no other).
static QString alphaText(int alpha)
{
    // The "g" format drops trailing zeros, so 128 gives "0.5" and 200 gives "0.78". The smallest
    // alpha above zero, 1, gives "0.0039", so no exponent form turns up.
    return QString::number(double(alpha) / 255.0, 'g', 2);
}

QString ColorToRGBText(TColor color, int alpha)
{
    if (color == clNone)
        return QStringLiteral("transparent");
    const TColor value = ColorToRGB(color);
    const QString channels =
        QStringLiteral("%1,%2,%3").arg(red(value)).arg(green(value)).arg(blue(value));
    if (alpha == 255)
        return QStringLiteral("rgb(") + channels + u')';
    return QStringLiteral("rgba(") + channels + u',' + alphaText(alpha) + u')';
}

// All three results are fractions from 0 to 1, the hue too, which is a part of the full circle;
// ColorToHSV returns its hue in degrees instead.
void ColorToHSL(TColor color, double &hue, double &saturation, double &lightness)
{
    const TColor value = ColorToRGB(color);
    const double r = red(value) / 255.0, g = green(value) / 255.0, b = blue(value) / 255.0;
    const double maxC = std::max({r, g, b}), minC = std::min({r, g, b});
    lightness = (maxC + minC) / 2;
    hue = 0;
    saturation = 0;
    const double delta = maxC - minC;
    // Greys have no hue. Leaving here with hue and saturation at 0 also keeps delta, and for black
    // the sum of both extremes, from being a divisor of zero.
    if (delta <= 0)
        return;
    saturation = lightness <= 0.5 ? delta / (maxC + minC) : delta / (2 - maxC - minC);
    // The strongest channel picks a third of the circle, counted in sixths: 0 for red, 2 for
    // green, 4 for blue, and the other two shift the hue by up to one sixth either way. Below red
    // the shift is negative, so 6 is added: red 1, green 0, blue 0.5 gives -0.5 + 6 = 5.5, and 5.5
    // / 6 is about 0.917.
    if (maxC == r)
        hue = (g - b) / delta + (g < b ? 6 : 0);
    else if (maxC == g)
        hue = (b - r) / delta + 2;
    else
        hue = (r - g) / delta + 4;
    hue /= 6;
}

// One channel as a function of its place h on the hue circle: it rises from m1 to m2 in the first
// sixth, stays at m2 up to one half, falls back until two thirds and rests at m1 for the
// remainder. h is wrapped only once, which is enough for a hue of 0 to 1 shifted by a third.
static double hueChannel(double m1, double m2, double h)
{
    if (h < 0)
        h += 1;
    if (h > 1)
        h -= 1;
    if (6 * h < 1)
        return m1 + (m2 - m1) * h * 6;
    if (2 * h < 1)
        return m2;
    if (3 * h < 2)
        return m1 + (m2 - m1) * (2.0 / 3.0 - h) * 6;
    return m1;
}

// Rounds to the nearest step, so 0.5 becomes 128. The clamp catches values that arithmetic pushes
// slightly outside 0 to 1, which rgb() would let spill into the next channel.
static int channelOf(double value)
{
    return std::clamp(int(std::lround(value * 255)), 0, 255);
}

TColor HSLToColor(double hue, double saturation, double lightness)
{
    const double m2 = lightness <= 0.5 ? lightness * (1 + saturation)
                                       : lightness + saturation - lightness * saturation;
    const double m1 = 2 * lightness - m2;
    return rgb(channelOf(hueChannel(m1, m2, hue + 1.0 / 3)), channelOf(hueChannel(m1, m2, hue)),
               channelOf(hueChannel(m1, m2, hue - 1.0 / 3)));
}

QString ColorToHSLText(TColor color, int alpha)
{
    if (color == clNone)
        return QStringLiteral("transparent");
    double h = 0, s = 0, l = 0;
    ColorToHSL(color, h, s, l);
    // The hue is scaled by 359, so a hue just under the full circle cannot round up to 360. Pure
    // green, at 1/3, gives 119.67 and is written as 120.
    const QString values = QStringLiteral("%1,%2%,%3%")
                               .arg(std::lround(h * 359))
                               .arg(std::lround(s * 100))
                               .arg(std::lround(l * 100));
    if (alpha == 255)
        return QStringLiteral("hsl(") + values + u')';
    return QStringLiteral("hsla(") + values + u',' + alphaText(alpha) + u')';
}

// Takes the hue in degrees, of any size or sign, and saturation and value as fractions from 0 to
// 1, the units that ColorToHSV returns.
TColor HSVToColor(double hue, double saturation, double value)
{
    if (saturation <= 0)
        return rgb(channelOf(value), channelOf(value), channelOf(value));
    while (hue >= 360)
        hue -= 360;
    while (hue < 0)
        hue += 360;
    const double sector = hue / 60;
    // A tiny negative hue plus 360 can round to exactly 360 and give sector 6. Held at 5, it
    // leaves f at 1, so q equals p and the result is the red of hue 0, as it should be.
    const int i = std::min(int(sector), 5);
    const double f = sector - i;
    // p is the weakest channel, q falls and t rises across the sector. Hue 90 with saturation and
    // value 1 gives sector 1 and f = 0.5, so q is 0.5 and p is 0: the colour is 128, 255, 0.
    const double p = value * (1 - saturation), q = value * (1 - saturation * f),
                 t = value * (1 - saturation * (1 - f));
    // These starting values are the colour of sector 0, which is why the switch has no case for
    // it.
    double r = value, g = t, b = p;
    switch (i) {
    case 1:
        r = q, g = value, b = p;
        break;
    case 2:
        r = p, g = value, b = t;
        break;
    case 3:
        r = p, g = q, b = value;
        break;
    case 4:
        r = t, g = p, b = value;
        break;
    case 5:
        r = value, g = p, b = q;
        break;
    default:
        break;
    }
    return rgb(channelOf(r), channelOf(g), channelOf(b));
}

void ColorToHSV(TColor color, double &hue, double &saturation, double &value)
{
    const TColor c = ColorToRGB(color);
    const double r = red(c) / 255.0, g = green(c) / 255.0, b = blue(c) / 255.0;
    const double maxC = std::max({r, g, b}), minC = std::min({r, g, b});
    const double delta = maxC - minC;
    value = maxC;
    // Black has a maximum of 0, which must not become the divisor; it gets saturation 0 and leaves
    // below with hue 0.
    saturation = maxC > 0 ? delta / maxC : 0;
    hue = 0;
    if (saturation <= 0)
        return;
    if (maxC == r)
        hue = (g - b) / delta;
    else if (maxC == g)
        hue = 2 + (b - r) / delta;
    else
        hue = 4 + (r - g) / delta;
    hue *= 60;
    // Only the red branch can go below zero, down to -60, which stands for 300 degrees.
    if (hue < 0)
        hue += 360;
}

// HTML and URL helpers

static void appendHex(QString &out, uint value, int minDigits)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // Eight digits hold any 32-bit value; minDigits must not exceed 8 or the padding would run
    // past the array.
    char digits[8];
    int count = 0;
    // Digits come out lowest first and are appended in reverse below. minDigits pads with zeros
    // but never cuts: with 2, the value 9 gives "09" and 0x20AC gives "20AC".
    do {
        digits[count++] = kDigits[value & 0xF];
        value >>= 4;
    } while (value != 0 || count < minDigits);
    while (count > 0)
        out += QLatin1Char(digits[--count]);
}

// The set ends at its zero byte, so a NUL character never matches. The cast to uchar keeps set
// characters above 0x7F from turning negative and widening to a wrong code.
static bool isOneOf(char16_t c, const char *set)
{
    for (; *set; ++set) {
        if (c == char16_t(uchar(*set)))
            return true;
    }
    return false;
}

// The escapers that run for every attribute value and text of a page: the first pass counts
// what the result needs, so an unchanged text costs no allocation and a changed one just one.
template <typename Entity>
static QString escapeChars(const QString &text, Entity entityOf)
{
    qsizetype length = 0;
    bool changed = false;
    for (const QChar ch : text) {
        const QLatin1StringView entity = entityOf(ch.unicode());
        // A null view means "keep the character". An empty view that is not null would delete it,
        // so entityOf must return a default-constructed view for characters it leaves alone.
        if (entity.isNull()) {
            ++length;
        } else {
            length += entity.size();
            changed = true;
        }
    }
    if (!changed)
        return text;
    // The buffer starts unfilled and has exactly the counted length. entityOf must therefore
    // answer the same in both passes, or the second would leave gaps or write past the end.
    QString out(length, Qt::Uninitialized);
    QChar *o = out.data();
    for (const QChar ch : text) {
        const QLatin1StringView entity = entityOf(ch.unicode());
        if (entity.isNull()) {
            *o++ = ch;
        } else {
            for (const char c : entity)
                *o++ = QLatin1Char(c);
        }
    }
    return out;
}

QString HTMLEscapeAttr(const QString &text)
{
    return escapeChars(text, MarkupCharReference);
}

QString HTMLEscapeText(const QString &text, const QString &lineBreak)
{
    // Quotes stand as they are in element content.
    QString out = escapeChars(text, [](char16_t c) {
        return c == u'&' || c == u'<' || c == u'>' ? MarkupCharReference(c) : QLatin1StringView();
    });
    // Done after the escaping, so that markup passed as lineBreak, such as "<br>", stays markup.
    if (lineBreak != u"\r\n")
        out.replace(QStringLiteral("\r\n"), lineBreak);
    return out;
}

// The two forms do not cover the same characters: the numeric one replaces the apostrophe as well,
// the named one leaves it alone.
QString HTMLEncodeChars(const QString &text, bool named)
{
    if (named) {
        return escapeChars(text, [](char16_t c) {
            switch (c) {
            case u'>':
                return QLatin1StringView("&gt;");
            case u'\u20AC':
                return QLatin1StringView("&euro;");
            case u'<':
                return QLatin1StringView("&lt;");
            case u' ':
                return QLatin1StringView("&nbsp;");
            case u'"':
                return QLatin1StringView("&quot;");
            case u'&':
                return QLatin1StringView("&amp;");
            default:
                return QLatin1StringView();
            }
        });
    }
    return escapeChars(text, [](char16_t c) {
        switch (c) {
        case u'>':
            return QLatin1StringView("&#62;");
        case u'\u20AC':
            return QLatin1StringView("&#8364;");
        case u'<':
            return QLatin1StringView("&#60;");
        case u'"':
            return QLatin1StringView("&#34;");
        case u'&':
            return QLatin1StringView("&#38;");
        case u'\'':
            return QLatin1StringView("&#39;");
        default:
            return QLatin1StringView();
        }
    });
}

struct EntityRow
{
    const char *entity;
    char16_t ch;
};

// The replacement order matters: each entity is decoded on the result of the ones before it.
static constexpr EntityRow kNumericEntities[] = {
    {"&#8364;", u'\u20AC'}, {"&#34;", u'"'}, {"&#38;", u'&'},
    {"&#39;", u'\''},       {"&#60;", u'<'}, {"&#62;", u'>'},
};
// "&amp;" comes before "&lt;" and "&gt;" but after "&quot;". So "&amp;lt;" ends as "<" in one run,
// while "&amp;quot;" stops at "&quot;".
static constexpr EntityRow kNamedEntities[] = {
    {"&euro;", u'\u20AC'}, {"&quot;", u'"'}, {"&amp;", u'&'},
    {"&lt;", u'<'},        {"&gt;", u'>'},   {"&nbsp;", u' '},
};

template <size_t N>
static void decodeEntities(QString &text, const EntityRow (&rows)[N])
{
    for (const EntityRow &row : rows)
        text.replace(QLatin1StringView(row.entity), QString(QChar(row.ch)));
}

QString DecodeNumericHTMLEntities(const QString &text)
{
    if (!text.contains(u'&'))
        return text;
    QString out = text;
    decodeEntities(out, kNumericEntities);
    return out;
}

QString DecodeHTMLEntities(const QString &text)
{
    if (text.lastIndexOf(u'&') < 0)
        return text;
    QString out = text;
    // The numeric table runs first, so an ampersand it produces can still complete a named entity:
    // "&#38;lt;" becomes "&lt;" and then "<".
    decodeEntities(out, kNumericEntities);
    decodeEntities(out, kNamedEntities);
    return out;
}

// Finds the ">" that closes the tag whose "<" is at open, passing over any inside quoted attribute
// values: for <a title="x>y"> with open 0 it returns 14, not 11. A quote is ended only by its own
// kind. Returns -1 when the tag or a quote in it is never closed.
qsizetype HTMLTagEnd(QStringView html, qsizetype open)
{
    QChar quote;
    for (qsizetype i = open + 1; i < html.size(); ++i) {
        const QChar c = html.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'>') {
            return i;
        }
    }
    return -1;
}

QString StripHTMLTags(const QString &html, bool keepLineBreaks)
{
    // Line breaks must become CR LF before the loop, which would drop "<br>" like any other tag.
    // Only this exact spelling, in any case, is kept; "<br />" goes the way of the other tags.
    const QString text =
        QString(html).replace(QStringLiteral("<br>"), QStringLiteral("\r\n"), Qt::CaseInsensitive);
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] == u'<') {
            const qsizetype close = text.indexOf(u'>', i + 1);
            // A "<" without a ">" after it drops the rest of the text.
            if (close < 0)
                break;
            i = close + 1;
        } else {
            out += text[i++];
        }
    }
    // This also turns CR LF pairs that were already in the source into "<br>".
    if (keepLineBreaks)
        out.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    // Entities are decoded last, so that "&lt;b&gt;" ends as the visible text "<b>" instead of
    // being removed as a tag.
    return DecodeHTMLEntities(out);
}

static bool isEntityEncoded(char16_t c)
{
    // This range holds the digits and most ASCII punctuation, including the quotes, "&", "<" and
    // ">".
    if (c >= u'!' && c <= u'@')
        return true;
    if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
        return true;
    if (c >= 0xC0 && c <= 0xFF)
        return true;
    switch (c) {
    case 0xA3: // £
    case 0xA7: // §
    case 0xA9: // ©
    case 0xAA: // ª
    case 0xAB: // «
    case 0xB0: // °
    case 0xB1: // ±
    case 0xBB: // »
    case 0xBF: // ¿
    case 0x20AC:
        return true;
    default:
        return false;
    }
}

// Writes even plain letters and digits as decimal references: "A1" becomes "&#65;&#49;". An entity
// already in the text has its "&" encoded too and so shows literally. Characters outside the set,
// such as "[" or line ends, pass through.
QString HTMLEntityEncode(const QString &text)
{
    QString out;
    out.reserve(text.size() * 6);
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == u' ') {
            out += QLatin1StringView("&#160;");
        } else if (isEntityEncoded(c)) {
            out += QLatin1StringView("&#");
            out += QString::number(c);
            out += u';';
        } else {
            out += ch;
        }
    }
    return out;
}

// Collects the text between each pair of markers, without the markers. With a tag, each block is
// also replaced in text by a mark carrying its index in blocks: "a[[x]]b" with the tag T leaves
// "a¤¤T0¤¤b" and the block "x". With an empty tag, text stays as it is and the search resumes
// right after the start marker, so a start marker inside a block opens a further block.
void ExtractMarkedBlocks(QString &text, QStringList &blocks, const QString &startMarker,
                         const QString &endMarker, const QString &tag, bool escape)
{
    blocks.clear();
    // An empty start marker would be found at the same place for ever.
    if (startMarker.isEmpty())
        return;
    qsizetype p = text.indexOf(startMarker);
    while (p >= 0) {
        const qsizetype q = p + startMarker.size();
        qsizetype from = q;
        const qsizetype e = text.indexOf(endMarker, q);
        // A start marker with no end marker after it yields no block; the search just moves past
        // it.
        if (e >= 0) {
            const QString block = text.mid(q, e - q);
            blocks.append(escape ? HTMLEncodeChars(block, false) : block);
            if (!tag.isEmpty()) {
                // The block has already been appended, so its index is the size less one.
                const QString mark = QStringLiteral("¤¤") + tag +
                                     QString::number(blocks.size() - 1) + QStringLiteral("¤¤");
                text.replace(p, e + endMarker.size() - p, mark);
                // The search goes on after the inserted mark: a start marker inside the mark
                // would otherwise be found again and again.
                from = qMax(q, p + mark.size());
            }
        }
        p = text.indexOf(startMarker, from);
    }
}

// The length of the character at `i`: 2 for a surrogate pair, else 1.
static qsizetype charLength(QStringView text, qsizetype i)
{
    return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
}

// UTF-8 bytes with a lone surrogate as U+FFFD (the plain conversion would write a "?").
static QByteArray toUtf8(QStringView text)
{
    QString clean;
    for (qsizetype i = 0; i < text.size(); i += charLength(text, i)) {
        if (text[i].isSurrogate() && charLength(text, i) == 1) {
            // The copy is made only at the first lone surrogate. Each replacement is one unit for
            // one unit, so positions in text and clean stay the same and the loop can go on
            // reading text.
            if (clean.isNull())
                clean = text.toString();
            clean[i] = QChar::ReplacementCharacter;
        }
    }
    return clean.isNull() ? text.toUtf8() : clean.toUtf8();
}

static void appendUtf8Escapes(QString &out, QStringView chars, QLatin1StringView percent)
{
    // With "%25" as percent, "€" is written as "%25E2%2582%25AC", which unescape() turns into the
    // "%E2%82%AC" that belongs in the link.
    for (const char byte : toUtf8(chars)) {
        out += percent;
        appendHex(out, uchar(byte), 2);
    }
}

QString MakeMailtoLink(const QString &address, const QString &linkText, const QString &subject,
                       const QString &attributes)
{
    // The script hands every piece to unescape(), which turns each "%XX" into its character.
    // Characters that would end the href attribute or change the address or the subject are
    // therefore written with their "%" escaped as "%25", so that they reach the mail program
    // still percent-encoded; a "%" of the markup parts is escaped for the same reason.
    const QLatin1StringView escapedPercent("%25");
    QString link = QStringLiteral("<a ") + QString(attributes).replace(u'%', escapedPercent) +
                   QLatin1StringView(" href=\"&#109;&#97;&#105;&#108;&#116;&#111;:");
    for (const QChar ch : address) {
        const char16_t c = ch.unicode();
        if (c > 0xFF) {
            // unescape() reads "%uXXXX" as one UTF-16 code unit.
            link += QLatin1StringView("%u");
            appendHex(link, c, 4);
        } else {
            // An ordinary "a" becomes "%61" and is plain again after unescape(); "&" becomes
            // "%2526" and arrives as "%26".
            link += (c < 0x20 || isOneOf(c, "\"#%&?")) ? escapedPercent : QLatin1StringView("%");
            appendHex(link, c, 2);
        }
    }
    if (!subject.isEmpty()) {
        link += QLatin1StringView("?subject=");
        const QStringView view(subject);
        for (qsizetype i = 0; i < view.size();) {
            const qsizetype n = charLength(view, i);
            const char16_t c = view[i].unicode();
            // The URLEncode form would write these so that unescape() loses or exposes them
            // ("€" as "%20AC" reads back as a blank and "AC").
            if (c < 0x20 || c >= 0x20AC || isOneOf(c, "\"#%&")) {
                appendUtf8Escapes(link, view.sliced(i, n), escapedPercent);
            } else if (isOneOf(c, " *<>[]{}|^`")) {
                link += u'%';
                appendHex(link, c, 2);
            } else {
                link += view[i];
            }
            // n is 2 only for a surrogate pair. Its code lies above 0x20AC and so takes the first
            // branch, which means the branches that write a single unit never split a pair.
            i += n;
        }
    }
    link += QLatin1StringView("\">");
    if (!linkText.isEmpty() && linkText != address)
        link += QString(linkText).replace(u'%', escapedPercent);
    else
        link += HTMLEscapeText(address, QStringLiteral("\r\n")).replace(u'%', escapedPercent);
    // The address in the href has its "@" as "%40" by now, so this finds the first plain one
    // elsewhere in the link, such as in the link text.
    const qsizetype at = link.indexOf(u'@');
    if (at >= 0)
        link.replace(at, 1, QLatin1StringView("&#64;"));
    link += QLatin1StringView("</a>");

    // Cut after the encoded "@" of the address and after the one of the link text, so that
    // neither half of the address stands next to the other in one script string.
    const qsizetype cut1 = link.indexOf(QLatin1StringView("%40"));
    // 3 and, below, 5 are the lengths of "%40" and "&#64;", so each cut falls right behind the
    // sign. If one is not found, its piece reaches to the end of the link and the pieces after it
    // are empty.
    const qsizetype end1 = cut1 < 0 ? link.size() : cut1 + 3;
    const qsizetype cut2 = link.indexOf(QLatin1StringView("&#64;"), end1);
    const qsizetype end2 = cut2 < 0 ? link.size() : cut2 + 5;
    // The pieces are views into link, which must not change until the loop below has written them.
    const QStringView pieces[] = {QStringView(link).first(end1),
                                  QStringView(link).sliced(end1, end2 - end1),
                                  QStringView(link).sliced(end2)};

    QString script = QStringLiteral("<script type=\"text/javascript\">document.open();");
    bool first = true;
    for (const QStringView piece : pieces) {
        if (!first && piece.isEmpty())
            continue;
        first = false;
        script += QLatin1StringView("document.write(unescape(\"");
        // Every character is written as an escape, so no quote, line end or "</script>" from the
        // link can end the string or the script element.
        for (const QChar ch : piece) {
            if (ch.unicode() > 0xFF) {
                script += QLatin1StringView("\\u");
                appendHex(script, ch.unicode(), 4);
            } else {
                script += QLatin1StringView("\\x");
                appendHex(script, ch.unicode(), 2);
            }
        }
        script += QLatin1StringView("\"));");
    }
    // The fallback for browsers without scripts tells why nothing shows: the address there
    // would show it to the programs the script hides it from.
    script += QLatin1StringView("document.close();</script><noscript>(");
    script += HTMLEscapeText(NoScriptText(), QStringLiteral("<br>"));
    script += QLatin1StringView(")</noscript>");
    return script;
}

static std::function<QString()> &noScriptTextSource()
{
    static std::function<QString()> source;
    return source;
}

// The source is asked on every call and its answer is not kept, so a text that changes, for
// instance with the language, shows up in the next link.
QString NoScriptText()
{
    const std::function<QString()> &source = noScriptTextSource();
    return source ? source()
                  : QStringLiteral("Sorry, a Javascript-enabled browser is required to see this "
                                   "content");
}

// An empty function brings back the built-in sentence.
void SetNoScriptTextSource(std::function<QString()> source)
{
    noScriptTextSource() = std::move(source);
}

// Scheme names compare their ASCII letters in any case, and nothing else.
static bool startsWithAscii(QStringView text, QLatin1StringView lowerPrefix)
{
    // Only the letters of text are folded, so the prefix must be given in lower case.
    if (text.size() < lowerPrefix.size())
        return false;
    for (qsizetype i = 0; i < lowerPrefix.size(); ++i) {
        char16_t c = text[i].unicode();
        if (c >= u'A' && c <= u'Z')
            c += u'a' - u'A';
        if (c != char16_t(uchar(lowerPrefix[i].toLatin1())))
            return false;
    }
    return true;
}

QString AddURLScheme(const QString &address, bool forceHttps)
{
    const QLatin1StringView http("http://");
    if (startsWithAscii(address, http))
        return forceHttps ? QStringLiteral("https://") + address.sliced(http.size()) : address;
    if (!startsWithAscii(address, QLatin1StringView("mailto:")) &&
        !address.contains(QLatin1StringView("://")))
        return (forceHttps ? QLatin1StringView("https://") : http) + address;
    return address;
}

// The result always ends in "/", so a file name can be appended directly; an empty path gives "/".
QString PathToURL(const QString &path)
{
    QString url = QString(path).replace(u'\\', u'/');
    if (!url.endsWith(u'/'))
        url += u'/';
    return url;
}

// Escapes UTF-16 units, not UTF-8 bytes; wide lets the characters from 0xFF up to 0x20AB through
// unescaped. "%" is not in the set, so escapes already in the text are not encoded twice.
QString URLEncode(const QString &text, bool wide)
{
    const char16_t limit = wide ? 0x20AC : 0xFF;
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c < 0x20 || c >= limit || isOneOf(c, " *<>[]{}\"|^`")) {
            out += u'%';
            appendHex(out, c, 2);
        } else {
            out += ch;
        }
    }
    return out;
}

QString URLEncodeForm(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == u' ') {
            // "+" stands for a blank here, which is why a real "+" is among the escaped characters
            // below: "a b+c" becomes "a+b%2Bc".
            out += u'+';
        } else if (c >= 0x20 && c <= 0x20AB && !isOneOf(c, "\"'#%&?@()[]{}/\\|<>=^~:;,.+")) {
            out += ch;
        } else {
            out += u'%';
            appendHex(out, c, 2);
        }
    }
    return out;
}

// Escapes byte by byte, so "é" becomes "%C3%A9". A "+" is written as "%2B" and a "%" as "%25",
// which lets URLDecodeUTF8 tell them from an encoded blank and from an escape.
QString URLEncodeUTF8(const QString &text)
{
    const QByteArray bytes = toUtf8(text);
    QString out;
    out.reserve(bytes.size());
    for (const char byte : bytes) {
        const uchar b = uchar(byte);
        if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ||
            isOneOf(b, "!$'()*-.@_")) {
            out += QLatin1Char(char(b));
        } else if (b == ' ') {
            out += u'+';
        } else {
            out += u'%';
            appendHex(out, b, 2);
        }
    }
    return out;
}

QString URLDecodeUTF8(const QString &text)
{
    // Bytes are collected first and decoded as a whole at the end, because one character may be
    // spread over several escapes: "%C3" and "%A9" make an "é" only together.
    QByteArray bytes;
    bytes.reserve(text.size());
    const QStringView view(text);
    qsizetype i = 0;
    while (i < view.size()) {
        const QChar ch = view[i];
        if (ch == u'+') {
            bytes += ' ';
            ++i;
        } else if (ch == u'%') {
            // A doubled "%" is read as one literal "%", although URLEncodeUTF8 itself writes
            // "%25".
            if (i + 1 < view.size() && view[i + 1] == u'%') {
                bytes += '%';
                i += 2;
                continue;
            }
            // A digit beyond the end counts as invalid, so a cut-off escape throws as well: "ab%4"
            // reports "%4" at position 3, counted from 1.
            const int high = i + 1 < view.size() ? HexDigitValue(view[i + 1]) : -1;
            const int low = i + 2 < view.size() ? HexDigitValue(view[i + 2]) : -1;
            if (high < 0 || low < 0) {
                throw std::runtime_error(
                    QStringLiteral("Invalid escape \"%1\" at position %2 of an encoded text")
                        .arg(view.sliced(i, qMin<qsizetype>(3, view.size() - i)).toString(),
                             QString::number(i + 1))
                        .toStdString());
            }
            bytes += char(high * 16 + low);
            i += 3;
        } else {
            // Plain characters are converted as a whole run, so that both halves of a surrogate
            // pair reach toUtf8 together and are not replaced as lone ones.
            qsizetype end = i + 1;
            while (end < view.size() && view[end] != u'+' && view[end] != u'%')
                ++end;
            bytes += toUtf8(view.sliced(i, end - i));
            i = end;
        }
    }
    return QString::fromUtf8(bytes);
}
