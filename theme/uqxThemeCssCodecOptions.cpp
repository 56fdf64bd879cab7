/*
 * Converts theme options between the editor's choices and the text they are written as. The header
 * effect goes both ways through a pair of mirrored functions, the colour options take either a
 * fixed automatic colour or the given one, and the page width is normalized and then checked. Each
 * function works from its arguments alone.
 */
#include "theme/uqxThemeCssCodec.h"

#include "SharedUni/sNKUtilsCSS.h"

using namespace Qt::StringLiterals;

QString FixedHeaderEffectValue(TQxFixedHeaderEffect effect)
{
    switch (effect) {
    case TQxFixedHeaderEffect::ShowHide:
        return u"hide"_s;
    case TQxFixedHeaderEffect::ZoomOut:
        return u"zoomout"_s;
    case TQxFixedHeaderEffect::None:
        break;
    }
    return {};
}

TQxFixedHeaderEffect FixedHeaderEffectOf(const QString &value)
{
    const QString effect = value.trimmed();
    if (effect == "hide"_L1)
        return TQxFixedHeaderEffect::ShowHide;
    if (effect == "zoomout"_L1)
        return TQxFixedHeaderEffect::ZoomOut;
    // Unknown text reads as None, which FixedHeaderEffectValue turns into an empty string, so such
    // text does not survive a round trip.
    return TQxFixedHeaderEffect::None;
}

QStringList FixedHeaderZoomOutEntries()
{
    QStringList entries;
    for (int percent = 100; percent >= 50; percent -= 5)
        entries << QString::number(percent) + u'%';
    return entries;
}

QString ThemeOptionAutomaticColor(TQxThemeOptionColor option)
{
    switch (option) {
    case TQxThemeOptionColor::FoldUnfold:
        return u"#000001"_s;
    case TQxThemeOptionColor::HDate:
        return u"transparent"_s;
    case TQxThemeOptionColor::BtnOnOffActivated:
        return u"#99CCFF"_s;
    case TQxThemeOptionColor::BtnOnOffDeactivated:
        return u"#E3E3E3"_s;
    }
    return {};
}

QString ThemeOptionColorValue(TQxThemeOptionColor option, bool automatic, const QString &html)
{
    return automatic ? ThemeOptionAutomaticColor(option) : html;
}

QStringList PageMaxWidthEntries()
{
    return {u"768"_s,  u"800"_s,  u"864"_s,  u"900"_s,  u"1024"_s, u"1080"_s, u"1152"_s,
            u"1200"_s, u"1280"_s, u"1350"_s, u"1440"_s, u"1600"_s, u"1800"_s, u"1920"_s,
            u"2048"_s, u"2160"_s, u"2276"_s, u"2400"_s, u"2560"_s, u"2880"_s};
}

// Empty input is accepted and gives an empty value. Refused input also leaves value empty, so only
// the result tells the two apart.
bool PageMaxWidthValue(const QString &text, QString &value)
{
    value = NormalizeCSSLength(text.trimmed(), QString(), false);
    if (value.isEmpty())
        return true;
    // A zero or negative width would fold the whole page away.
    const QString number = NormalizeCSSLength(value, QString(), true);
    if (value.startsWith(u'-') || number.toDouble() <= 0) {
        value.clear();
        return false;
    }
    return true;
}
