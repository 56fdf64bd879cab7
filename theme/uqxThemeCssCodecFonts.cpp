// The font values of the theme editor: what an entry of the font list writes and records, how
// the list draws it, and the text shadow with its presets.

#include "theme/uqxThemeCssCodec.h"

#include "SharedUni/sNKCSSValues.h"
#include "SharedUni/sNKUtilsCSS.h"
#include "locale/uqxTranslate.h"

using namespace Qt::StringLiterals;

QString ListEntryValue(const QString &entry)
{
    // Without '=' lastIndexOf gives -1, so the whole entry is the value. The last '=' counts,
    // which lets a caption contain one.
    return entry.mid(entry.lastIndexOf(u'=') + 1);
}

QString FontFamilyOfEntry(const QString &entry)
{
    QString value = ListEntryValue(entry);
    const qsizetype star = value.indexOf(u'*');
    if (star >= 0)
        value.remove(star, 1);
    return value;
}

bool IsWebFontEntry(const QString &value)
{
    return value.startsWith(u'*');
}

bool IsFontArchiveEntry(const QString &value)
{
    return !IsWebFontEntry(value) && value.endsWith(".zip"_L1);
}

QString WebFontFamilyOfEntry(const QString &value)
{
    // "*'" before the family, "'," after it.
    const qsizetype comma = value.indexOf(u',');
    // In "*'Lato',serif" the comma is at 7, so mid(2, 4) gives Lato. The test for less than 3 also
    // catches the -1 of a missing comma; a negative length would make mid take everything to the
    // end.
    return comma < 3 ? QString() : value.mid(2, comma - 3);
}

QString WebFontSpecification(const QString &family, const QString &weight, const QString &style)
{
    QString fontFamilies = family;
    bool integer = false;
    // A weight that is no whole number, such as bold, is left out. Roboto with 700 and italic
    // gives "Roboto:700italic", without a weight "Roboto:italic".
    const int number = weight.trimmed().toInt(&integer);
    if (integer)
        fontFamilies = family + u':' + QString::number(number);
    if (style == "italic"_L1)
        fontFamilies += fontFamilies.contains(u':') ? u"italic"_s : u":italic"_s;
    return fontFamilies;
}

QString FontFamilyForStyleSheet(const QString &value)
{
    const qsizetype zip = value.indexOf(".zip"_L1);
    if (zip < 0)
        return value;
    // For "Foo.zip,serif" only Foo goes through CSSString; ",serif" is appended as it stands.
    return CSSString(value.left(zip), u'\'') + value.mid(zip + 4);
}

TQxFontEntryLook FontEntryLook(const QString &entry, int index)
{
    TQxFontEntryLook look;
    const qsizetype open = entry.indexOf(u'\'');
    const qsizetype close = open < 0 ? -1 : entry.indexOf("',"_L1, open + 1);
    if (close > open)
        look.Text = entry.mid(open + 1, close - open - 1);
    // Entry 0 may stay without text and skips this branch. Other entries without a quoted family
    // show themselves, bold and with the first ".zip" cut out.
    if (look.Text.isEmpty() && index != 0) {
        look.Text = entry;
        const qsizetype zip = look.Text.indexOf(".zip"_L1);
        if (zip >= 0)
            look.Text.remove(zip, 4);
        look.Bold = true;
        return look;
    }
    look.Italic = !entry.startsWith(u'*');
    return look;
}

QString TextShadowValue(const QString &dx, const QString &dy, const QString &blur,
                        const QString &color)
{
    // Three blank lengths mean no shadow, whatever the colour; once one is filled in, 0 is handed
    // over as the default for the others.
    if (dx.trimmed().isEmpty() && dy.trimmed().isEmpty() && blur.trimmed().isEmpty())
        return u"none"_s;
    const QString zero = u"0"_s;
    return NormalizeCSSLength(dx, zero, false) + u' ' + NormalizeCSSLength(dy, zero, false) + u' ' +
           NormalizeCSSLength(blur, zero, false) + u' ' +
           (color.isEmpty() ? u"hsl(0,0%,0%)"_s : color);
}

QStringList TextShadowPresets()
{
    // "down distant " ends with a blank in its caption and its value: the value is read in
    // pieces, so the blanks change nothing.
    return {_("<shadow presets>"),
            u"basic=2px 4px 3px rgba(0,0,0,0.3)"_s,
            u"hard=6px 6px 0px rgba(0,0,0,0.2)"_s,
            u"down distant =0px 14px 5px rgba(0,0,0,0.15) "_s,
            u"soft glow=2px 2px 3px rgba(255,255,255,0.1)"_s,
            u"glow=0px 0px 6px rgba(255,255,255,0.7)"_s};
}

bool ParseTextShadowPreset(const QString &value, TQxTextShadowPreset &preset)
{
    // Reset first, so a refused value leaves the defaults and nothing of an earlier preset.
    preset = TQxTextShadowPreset();
    const QStringList pieces = value.split(u' ', Qt::SkipEmptyParts);
    if (pieces.size() < 4)
        return false;
    preset.Dx = pieces.at(0);
    preset.Dy = pieces.at(1);
    preset.Blur = pieces.at(2);
    // The split at blanks means the colour must have none inside: "rgba(0, 0" would be cut to
    // "rgba(0,". A colour that cannot be read leaves HasColor as reset, and the lengths still
    // count.
    const QString &color = pieces.at(3);
    TAlphaColor parsed = 0;
    if ((color.startsWith("rgb("_L1) || color.startsWith("rgba("_L1)) &&
        ParseCSSRGB(color, parsed)) {
        preset.HasColor = true;
        preset.Color = parsed;
    }
    return true;
}
