// The box values of the theme editor: margins, paddings, borders, corners, box shadows and their
// preset lists.

#include "theme/uqxThemeCssCodec.h"

#include "SharedUni/sNKUtilsCSS.h"
#include "locale/uqxTranslate.h"

using namespace Qt::StringLiterals;

namespace {

// What a border or corner field without a number stands for until the value is joined: the
// shorthand drops the property when every field holds it and writes "0" for it otherwise.
const QString kUnset = u"*"_s;

bool IsDigit(QChar ch)
{
    return ch >= u'0' && ch <= u'9';
}

// The typed text with its number cut to one that style sheets take: digits with at most one "."
// and a digit after it. A lone "." or a second one would make a length such as ".px" or
// "1.5.3px", which the style road refuses with a message at every key the user types and the
// browser drops; such a number counts as none, and the digits after a second "." are dropped.
QString SoundNumberText(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && text[start] == u' ')
        ++start;
    if (start < text.size() && text[start] == u'-')
        ++start;
    qsizetype end = start;
    while (end < text.size() && (IsDigit(text[end]) || text[end] == u'.'))
        ++end;
    qsizetype cut = start;
    while (cut < end && IsDigit(text[cut]))
        ++cut;
    if (cut < end && text[cut] == u'.') {
        qsizetype fraction = cut + 1;
        while (fraction < end && IsDigit(text[fraction]))
            ++fraction;
        if (fraction > cut + 1)
            cut = fraction;
    }
    if (cut == start)
        return QString();
    return text.left(cut) + text.mid(end);
}

QString BoxLength(const QString &text, const QString &defaultValue)
{
    return NormalizeCSSLength(SoundNumberText(text.trimmed()), defaultValue, false);
}

QString SideLength(const QString &text)
{
    return BoxLength(text, kUnset);
}

} // namespace

QString BoxMarginValue(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Only the lower-case word centres a box; "Auto" has no number and deletes the property.
    if (trimmed == u"auto"_s)
        return trimmed;
    return BoxLength(trimmed, QString());
}

QString BoxPaddingValue(const QString &text)
{
    return BoxLength(text, QString());
}

QString BoxBorderWidthValue(const QString &top, const QString &right, const QString &bottom,
                            const QString &left)
{
    return MakeCSSShorthand(SideLength(top), SideLength(right), SideLength(bottom),
                            SideLength(left), true, kUnset);
}

QString BoxRadiusValue(const QString &topLeft, const QString &topRight, const QString &bottomRight,
                       const QString &bottomLeft)
{
    // The corners are written in full: the editors read them back one per field.
    return MakeCSSShorthand(SideLength(topLeft), SideLength(topRight), SideLength(bottomRight),
                            SideLength(bottomLeft), false, kUnset);
}

QString BoxShadowValue(const QString &dx, const QString &dy, const QString &blur,
                       const QString &spread, const QString &style, const QString &color)
{
    if (style == u"none"_s || spread.trimmed().isEmpty())
        return u"none"_s;
    const auto length = [](const QString &text) { return BoxLength(text, u"0"_s); };
    QString value = length(dx) + u' ' + length(dy) + u' ' + length(blur) + u' ' + length(spread) +
                    u' ' + (color.isEmpty() ? u"hsl(0,0%,0%)"_s : color);
    if (style == u"inset"_s)
        value += u" inset"_s;
    return value;
}

QStringList BoxBorderPresets()
{
    return {_("<border preset>"),
            u"simple white=1 1 1 1 solid rgba(255,255,255,1)"_s,
            u"simple grey 1=1 1 1 1 solid rgba(0,0,0,0.25)"_s,
            u"simple grey 2=1 1 1 1 solid rgba(0,0,0,0.5)"_s,
            u"simple grey 3=1 1 1 1 solid rgba(0,0,0,0.75)"_s,
            u"simple black=1 1 1 1 solid rgba(0,0,0,1)"_s,
            u"medium white=3 3 3 3 solid rgba(255,255,255,1)"_s,
            u"medium grey 1=3 3 3 3 solid rgba(0,0,0,0.25)"_s,
            u"medium grey 2=3 3 3 3 solid rgba(0,0,0,0.50)"_s,
            u"medium grey 3=3 3 3 3 solid rgba(0,0,0,0.75)"_s,
            u"medium black=3 3 3 3 solid rgba(0,0,0,1)"_s};
}

QStringList BoxRadiusPresets()
{
    // The blank after some "=" is harmless: the value is split at blanks.
    return {_("<corner preset>"),    u"5=5 5 5 5"_s,
            u"10=10 10 10 10"_s,     u"25=25 25 25 25"_s,
            u"50=50 50 50 50"_s,     u"asym 1=10 0 10 0"_s,
            u"asym 2= 0 10 0 10"_s,  u"asym 3= 25 0 25 0"_s,
            u"asym 4= 0 25 0 25"_s,  u"top 1=10 10 0 0"_s,
            u"top 2=25 25 0 0"_s,    u"bottom 1=0 0 10 10"_s,
            u"bottom 2=0 0 25 25"_s, u"round=50% 50% 50% 50%"_s};
}

QStringList BoxShadowPresets()
{
    return {_("<box shadow preset>"),
            u"basic=2 2 10 0 default rgba(0,0,0,0.75)"_s,
            u"light 1=0 0 10 0 default rgba(0,0,0,0.5)"_s,
            u"light 2=2 2 20 0 default rgba(0,0,0,0.5)"_s,
            u"hard=5 5 1 0 default rgba(0,0,0,0.5)"_s,
            u"bottom=0 8 10 -6 default rgba(0,0,0,1)"_s,
            u"top=0 -8 10 -6 default rgba(0,0,0,1)"_s,
            u"left=-8 0 10 -6 default rgba(0,0,0,1)"_s,
            u"right=8 0 10 -6 default rgba(0,0,0,1)"_s,
            u"inset=0 0 10 0 inset rgba(0,0,0,1)"_s,
            u"inset top=0 8 12 -8 inset rgba(0,0,0,1)"_s,
            u"inset bottom=0 -8 12 -8 inset rgba(0,0,0,1)"_s,
            u"inset left=-8 0 12 -8 inset rgba(0,0,0,1)"_s,
            u"inset right=8 0 12 -8 inset rgba(0,0,0,1)"_s};
}

QStringList SplitPresetValue(const QString &entry)
{
    return entry.mid(entry.lastIndexOf(u'=') + 1).split(u' ', Qt::SkipEmptyParts);
}

bool PresetPieceColor(const QString &piece, quint32 &color)
{
    if (!piece.startsWith(u"rgb("_s) && !piece.startsWith(u"rgba("_s))
        return false;
    TAlphaColor parsed = 0;
    if (!ParseCSSRGB(piece, parsed))
        return false;
    color = parsed;
    return true;
}
