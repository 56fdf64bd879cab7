/*
 * Builds the CSS values of backgrounds and reads the gradient presets. One side turns lists of
 * colours and positions, or the parts of a picture background, into value text. The preset side
 * runs from the raw file text to trimmed entries, and from one entry either to its stops or to its
 * colours shifted in hue, saturation and lightness. No function changes any shared state, so the
 * order of calls is free. Colours leave here as integers with red in the low byte.
 */
#include "theme/uqxThemeCssCodec.h"

#include "SharedUni/sNKGR32Bitmap.h"
#include "SharedUni/sNKGR32Drawing.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsCSS.h"
#include "SharedUni/sNKWinCompat.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString At(const QStringList &list, int index)
{
    return index < list.size() ? list.at(index) : QString();
}

bool IsBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

QString Stop(const QStringList &colors, const QStringList &positions, int index,
             const QString &defaultPosition)
{
    return At(colors, index) + u' ' +
           NormalizeCSSLength(At(positions, index), defaultPosition, false);
}

bool IsHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

} // namespace

QString BackgroundGradientValue(const QStringList &colors, const QStringList &positions,
                                int direction)
{
    QString stops = Stop(colors, positions, 0, u"0%"_s) + u',' +
                    Stop(colors, positions, 1, u"100%"_s);
    // A third stop counts only when its position is filled in, and the fourth only after the
    // third: positions "0%", "50%", "", "100%" write two stops.
    if (!IsBlank(At(positions, 2))) {
        stops += u',' + Stop(colors, positions, 2, QString());
        if (!IsBlank(At(positions, 3)))
            stops += u',' + Stop(colors, positions, 3, QString());
    }
    if (direction == 4)
        return u"radial-gradient("_s + stops + u')';
    static const QString words[] = {u"left"_s, u"top"_s, u"-45deg"_s, u"45deg"_s};
    // A direction outside 0 to 4, such as 7, falls back to words[0], left.
    const QString word = direction >= 0 && direction < 4 ? words[direction] : words[0];
    return u"linear-gradient("_s + word + u',' + stops + u')';
}

QString BackgroundPictureValue(const QString &color, const QString &file, const QString &repeat,
                               const QString &attachment, const QString &hpos,
                               const QString &vpos)
{
    return QStringList{color, CSSUrl(file), repeat, attachment, hpos, vpos}.join(u' ');
}

QStringList GradientPresetEntries(const QString &fileText)
{
    QStringList entries;
    const QStringList lines = fileText.split(QRegularExpression(u"\r\n|\r|\n"_s));
    for (const QString &line : lines)
        if (!line.trimmed().isEmpty())
            entries << line.trimmed();
    return entries;
}

QList<TQxGradientPresetStop> GradientPresetStops(const QString &entry)
{
    QList<TQxGradientPresetStop> stops;
    const QStringList pieces = ListEntryValue(entry).split(u',', Qt::SkipEmptyParts);
    for (const QString &piece : pieces) {
        if (stops.size() == 4)
            break;
        TQxGradientPresetStop stop;
        const qsizetype blank = piece.indexOf(u' ');
        // A piece without a blank still takes its slot with a default stop, so the pieces after it
        // keep their index.
        if (blank >= 0) {
            stop.Color = quint32(HTMLToColor(piece.left(blank)));
            stop.Position = piece.mid(blank + 1);
        }
        stops << stop;
    }
    return stops;
}

QList<quint32> ShiftedGradientPresetColors(const QString &entry, int hue, int saturation,
                                           int lightness)
{
    QList<quint32> colors;
    // Colours that are not six hex digits are skipped and leave no gap, so an index here need not
    // match one from GradientPresetStops. "#FFF 0%" is read as "FFF 0%", which fails the digit
    // test.
    for (qsizetype at = entry.indexOf(u'#'); at >= 0 && colors.size() < 4;
         at = entry.indexOf(u'#', at + 1)) {
        const QString hex = entry.mid(at + 1, 6);
        if (hex.size() != 6 || !std::all_of(hex.begin(), hex.end(), IsHexDigit))
            continue;
        const TColor color = HTMLToColor(hex);
        // The way through hue, saturation and lightness rounds: bars at rest give the preset's
        // own colours.
        if (hue == 0 && saturation == 0 && lightness == 0) {
            colors << quint32(color);
            continue;
        }
        const TColor32 shifted = ShiftColorHSL(
            Color32(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF), hue, saturation,
            lightness);
        // Packs red lowest again, as in the colour taken apart above: red FF, green 80, blue 00
        // gives 0x0080FF.
        colors << quint32(RedComponent(shifted) | (GreenComponent(shifted) << 8) |
                          (BlueComponent(shifted) << 16));
    }
    return colors;
}
