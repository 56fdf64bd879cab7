#include "SharedUni/sNKUtilsCSS.h"

#include <QLocale>
#include <QStringView>

#include <algorithm>
#include <cmath>

// url() values

static bool isControl(char16_t c)
{
    return c < 0x20 || c == 0x7F;
}

QString CSSUrl(const QString &path)
{
    bool quote = false;
    for (const QChar ch : path) {
        const char16_t c = ch.unicode();
        if (c == u' ' || c == u'"' || c == u'\'' || c == u'(' || c == u')' || c == u'\\' ||
            isControl(c)) {
            quote = true;
            break;
        }
    }
    if (!quote)
        return QStringLiteral("url(") + path + u')';

    // Inside a CSS string a backslash starts an escape and a line break ends the declaration,
    // so both are escaped along with the double quote.
    QString out = QStringLiteral("url(\"");
    for (const QChar ch : path) {
        const char16_t c = ch.unicode();
        if (c == u'"' || c == u'\\') {
            out += u'\\';
            out += ch;
        } else if (isControl(c)) {
            out += u'\\';
            out += QString::number(c, 16);
            out += u' ';
        } else {
            out += ch;
        }
    }
    out += QStringLiteral("\")");
    return out;
}

// Box shorthand

QString MakeCSSShorthand(const QString &top, const QString &right, const QString &bottom,
                         const QString &left, bool compact, const QString &unset)
{
    if (top == unset && right == unset && bottom == unset && left == unset)
        return QString();

    const QChar blank(u' ');
    QString result;
    if (compact && top == bottom && right == left)
        result = top == right ? top : top + blank + right;
    else if (compact && right == left)
        result = top + blank + right + blank + bottom;
    else
        result = top + blank + right + blank + bottom + blank + left;
    // An empty marker would otherwise put a "0" between every two characters.
    if (!unset.isEmpty())
        result.replace(unset, QStringLiteral("0"));
    return result;
}

// Lengths and times

struct TCSSNumber
{
    bool negative = false;
    QStringView number;
    QStringView rest; // the text after the number and the blanks that follow it
};

static bool isNumberChar(QChar ch)
{
    return (ch >= u'0' && ch <= u'9') || ch == u'.';
}

static qsizetype skipBlanks(QStringView text, qsizetype i)
{
    while (i < text.size() && text[i] == u' ')
        ++i;
    return i;
}

// False when the text holds no number where one is expected.
static bool readCSSNumber(QStringView text, TCSSNumber &out)
{
    qsizetype i = skipBlanks(text, 0);
    if (i < text.size() && text[i] == u'-') {
        out.negative = true;
        ++i;
    }
    const qsizetype start = i;
    while (i < text.size() && isNumberChar(text[i]))
        ++i;
    if (i == start)
        return false;
    out.number = text.mid(start, i - start);
    out.rest = text.mid(skipBlanks(text, i));
    return true;
}

static QString signedWithUnit(const TCSSNumber &number, QLatin1StringView unit)
{
    QString out;
    if (number.negative)
        out += u'-';
    out += number.number;
    out += unit;
    return out;
}

QString NormalizeCSSLength(const QString &text, const QString &defaultValue, bool numberOnly)
{
    TCSSNumber number;
    if (!readCSSNumber(text, number))
        return defaultValue;
    if (number.number == u"0")
        return QStringLiteral("0");
    // The stacking order reads its number this way, and a negative one is a choice of its own.
    if (numberOnly)
        return signedWithUnit(number, QLatin1StringView());

    QLatin1StringView unit("px");
    if (number.rest.startsWith(u'%'))
        unit = QLatin1StringView("%");
    else if (number.rest.startsWith(u"vh"))
        unit = QLatin1StringView("vh");
    else if (number.rest.startsWith(u"vw"))
        unit = QLatin1StringView("vw");
    return signedWithUnit(number, unit);
}

QString NormalizeCSSTime(const QString &text, const QString &defaultValue, bool numberOnly)
{
    TCSSNumber number;
    if (!readCSSNumber(text, number) || number.number == u"0")
        return defaultValue;
    if (numberOnly)
        return number.number.toString();
    const bool milliseconds = number.rest.startsWith(u'm');
    return signedWithUnit(number, QLatin1StringView(milliseconds ? "ms" : "s"));
}

// Colours

static double roundHalfEven(double value)
{
    const double floor = std::floor(value);
    const double fraction = value - floor;
    if (fraction > 0.5)
        return floor + 1;
    if (fraction < 0.5)
        return floor;
    return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

// Reads the components of a colour function from its inner text, one position at a time; every
// read is bounded, so a short or malformed text only makes a read fail.
class TCSSColorReader
{
public:
    explicit TCSSColorReader(QStringView text)
        : FText(text)
    {}

    void skip(qsizetype count) { FPos = std::min(FPos + count, FText.size()); }
    bool atEnd() const { return FPos >= FText.size(); }

    // A run of digits as a whole number; false when the run is empty or out of range.
    bool readWhole(qint64 &value)
    {
        const qsizetype start = FPos;
        while (FPos < FText.size() && FText[FPos] >= u'0' && FText[FPos] <= u'9')
            ++FPos;
        bool ok = false;
        value = FText.mid(start, FPos - start).toInt(&ok);
        return ok;
    }

    // A run of digits and "." as a fraction of 1 scaled to 0 to 255 (a half to the even
    // neighbour); false when the run is no number or the value is too large to keep.
    bool readAlpha(qint64 &value)
    {
        const qsizetype start = FPos;
        while (FPos < FText.size() && isNumberChar(FText[FPos]))
            ++FPos;
        bool ok = false;
        const double fraction = QLocale::c().toDouble(FText.mid(start, FPos - start), &ok);
        if (!ok)
            return false;
        const double scaled = roundHalfEven(fraction * 255);
        if (!(scaled < 9.0e18))
            return false;
        value = qint64(scaled);
        return true;
    }

private:
    QStringView FText;
    qsizetype FPos = 0;
};

// The trimmed text between the first "<name>(" (or "<name>a(") and the next ")". False when the
// text holds neither opening; `malformed` tells when it holds one but no closing parenthesis.
static bool colorFunctionInner(const QString &text, QLatin1StringView name, QString &inner,
                               bool &malformed)
{
    malformed = false;
    QString compact = text;
    compact.remove(u' ');
    const QString plain = name + u'(';
    const QString withAlpha = name + QStringLiteral("a(");
    qsizetype open = compact.indexOf(plain);
    qsizetype start = open + plain.size();
    if (open < 0) {
        open = compact.indexOf(withAlpha);
        start = open + withAlpha.size();
    }
    if (open < 0)
        return false;
    const qsizetype close = compact.indexOf(u')', start);
    if (close < 0) {
        malformed = true;
        return true;
    }
    inner = QStringView(compact).mid(start, close - start).trimmed().toString();
    return true;
}

static TAlphaColor makeColor(qint64 alpha, qint64 red, qint64 green, qint64 blue)
{
    return TAlphaColor((alpha & 0xFF) << 24 | (red & 0xFF) << 16 | (green & 0xFF) << 8 |
                       (blue & 0xFF));
}

bool ParseCSSRGB(const QString &text, TAlphaColor &color)
{
    QString inner;
    bool malformed = false;
    if (!colorFunctionInner(text, QLatin1StringView("rgb"), inner, malformed) || malformed)
        return false;

    TCSSColorReader reader(inner);
    qint64 red = 0, green = 0, blue = 0, alpha = 255;
    if (!reader.readWhole(red))
        return false;
    reader.skip(1);
    if (!reader.readWhole(green))
        return false;
    reader.skip(1);
    if (!reader.readWhole(blue))
        return false;
    reader.skip(1);
    if (!reader.atEnd() && !reader.readAlpha(alpha))
        return false;
    color = makeColor(alpha, red, green, blue);
    return true;
}

// One channel of the CSS Color conversion, in single precision as the colour boxes show it.
static float hueToChannel(float m1, float m2, float h)
{
    if (h < 0)
        h += 1;
    if (h > 1)
        h -= 1;
    if (h * 6 < 1)
        return m1 + (m2 - m1) * h * 6;
    if (h * 2 < 1)
        return m2;
    if (h * 3 < 2)
        return m1 + (m2 - m1) * (2.0f / 3.0f - h) * 6;
    return m1;
}

static qint64 channelByte(float value)
{
    const float scaled = value * 255.0f;
    return qint64(std::clamp(roundHalfEven(double(scaled)), 0.0, 255.0));
}

bool ParseCSSHSL(const QString &text, TAlphaColor &color)
{
    QString inner;
    bool malformed = false;
    if (!colorFunctionInner(text, QLatin1StringView("hsl"), inner, malformed) || malformed)
        return false;

    TCSSColorReader reader(inner);
    qint64 hue = 0, saturation = 0, lightness = 0, alpha = 255;
    if (!reader.readWhole(hue))
        return false;
    reader.skip(1);
    if (!reader.readWhole(saturation))
        return false;
    reader.skip(2);
    if (!reader.readWhole(lightness))
        return false;
    reader.skip(2);
    if (!reader.atEnd() && !reader.readAlpha(alpha))
        return false;

    // The hue is divided by 359, not 360: stored colours were made that way, and a change would
    // shift the channels of every hsl() colour already in a theme by one.
    const float h = float(hue) / 359.0f;
    const float s = float(saturation) / 100.0f;
    const float l = float(lightness) / 100.0f;
    qint64 red, green, blue;
    if (s == 0) {
        red = green = blue = channelByte(l);
    } else {
        const float m2 = l <= 0.5f ? l * (1 + s) : l + s - l * s;
        const float m1 = 2 * l - m2;
        red = channelByte(hueToChannel(m1, m2, h + 1.0f / 3.0f));
        green = channelByte(hueToChannel(m1, m2, h));
        blue = channelByte(hueToChannel(m1, m2, h - 1.0f / 3.0f));
    }
    color = makeColor(std::min<qint64>(alpha, 255), red, green, blue);
    return true;
}

bool ParseCSSColor(const QString &text, TAlphaColor &color)
{
    if (text.startsWith(u"rgb"))
        return ParseCSSRGB(text, color);
    if (text.startsWith(u"hsl"))
        return ParseCSSHSL(text, color);
    return false;
}

// Gradients

// Index of the "," that starts the next colour stop at or after `from`, or -1. A stop begins
// with an rgb() or hsl() colour, whichever comes first.
static qsizetype nextColorBoundary(const QString &body, qsizetype from)
{
    const qsizetype rgb = body.indexOf(QLatin1StringView(",rgb"), from);
    const qsizetype hsl = body.indexOf(QLatin1StringView(",hsl"), from);
    if (rgb < 0)
        return hsl;
    if (hsl < 0)
        return rgb;
    return std::min(rgb, hsl);
}

bool ParseCSSGradient(const QString &text, QString &direction,
                      std::array<std::optional<TAlphaColor>, 4> &colors,
                      std::array<QString, 4> &stops)
{
    direction.clear();
    colors.fill(std::nullopt);
    stops.fill(QString());

    static const QString kLinear = QStringLiteral("linear-gradient(");
    static const QString kRadial = QStringLiteral("radial-gradient(");
    qsizetype open = text.indexOf(kLinear);
    qsizetype nameSize = kLinear.size();
    if (open < 0) {
        open = text.indexOf(kRadial);
        nameSize = kRadial.size();
    }
    if (open < 0)
        return false;

    QString body = text;
    body.remove(open, nameSize);
    body.chop(1); // the closing parenthesis
    body = body.trimmed();

    const qsizetype first = nextColorBoundary(body, 0);
    if (first < 0)
        return true;
    direction = body.left(first);

    // Each part runs from after its boundary's "," to the next boundary; the second and later
    // parts run to the end of the body when no boundary follows.
    std::array<QString, 4> parts;
    qsizetype start = first + 1;
    qsizetype end = nextColorBoundary(body, start);
    if (end < 0)
        return true;
    parts[0] = body.mid(start, end - start);
    for (size_t i = 1; i < parts.size() && end >= 0; ++i) {
        start = end + 1;
        end = nextColorBoundary(body, start);
        parts[i] = end < 0 ? body.mid(start) : body.mid(start, end - start);
    }

    for (size_t i = 0; i < parts.size(); ++i) {
        const qsizetype blank = parts[i].indexOf(u' ');
        if (blank < 0)
            continue;
        TAlphaColor color = 0;
        if (ParseCSSColor(parts[i].left(blank), color))
            colors[i] = color;
        stops[i] = parts[i].mid(blank + 1);
    }
    return true;
}

QString CSSIdentifierPart(const QString &text)
{
    QString r;
    r.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
            c == u'-' || c == u'_' || c >= 0x80)
            r += ch;
        else
            r += u'\\' + QString::number(c, 16) + u' ';
    }
    return r;
}
