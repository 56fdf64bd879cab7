#include "SharedUni/sNKHTMLUtils.h"

#include "SharedUni/sNKUtilsText.h"

#include <QtGlobal>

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

TColor HTMLToColor(const QString &text)
{
    if (text.isEmpty() || text == u"transparent")
        return clNone;
    const QStringView digits =
        text.startsWith(u'#') ? QStringView(text).sliced(1) : QStringView(text);
    if (digits.size() != 3 && digits.size() != 6)
        return clNone;
    int values[6];
    for (qsizetype i = 0; i < digits.size(); ++i) {
        values[i] = HexDigitValue(digits[i]);
        if (values[i] < 0)
            return clNone;
    }
    if (digits.size() == 3)
        return rgb(values[0] * 17, values[1] * 17, values[2] * 17);
    return rgb(values[0] * 16 + values[1], values[2] * 16 + values[3], values[4] * 16 + values[5]);
}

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
    if (hasHash && !result.startsWith(u'#'))
        result.prepend(u'#');
    return result;
}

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

QString ShadeByContrast(const QString &text, int percent)
{
    percent = qBound(-100, percent, 100);
    return ShadeHTMLColor(text, IsLightColor(text) ? percent : -percent);
}
