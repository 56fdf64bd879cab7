/*
 * Converts between the scroll buttons' stored settings and the rows, captions and shapes a dialog
 * offers for them. The size and loop lists are built as "caption=value" entries, and a matching
 * row function finds a stored value again by its position, so the order of the tables and entries
 * is part of the contract. The radius and the typed distance are normalised instead of looked up.
 * Only ReadGoTopButtonLook and StoreGoTopButtonLook touch the site, each copying the whole look at
 * once.
 */
#include "editor/theme/uqxGoTopButton.h"

#include "editor/theme/fqxCaptionValueList.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSite.h"

using namespace Qt::StringLiterals;

namespace {

// The size classes in the order of the size list.
constexpr const char16_t *kGoTopSizes[kGoTopSizeCount] = {u"", u"fa-2x", u"fa-3x", u"fa-4x",
                                                          u"fa-5x"};
// The loop list has one entry before these counts, so a count sits at row count - 1: 2 at row 1, 8
// at row 7.
constexpr int kGoDownAnimCountFirst = 2;
constexpr int kGoDownAnimCountLast = 8;

} // namespace

const std::array<TQxGoTopIcon, kGoTopIconCount> &GoTopIcons()
{
    // Built on the first call and shared by reference afterwards. The initializer must keep
    // kGoTopIconCount rows: with fewer, the rest would hold null names, which the row search
    // reads.
    static const std::array<TQxGoTopIcon, kGoTopIconCount> icons = {{
        {u"arrow-up", 0xF062, u"arrow-down", 0xF063},
        {u"arrow-circle-o-up", 0xF01B, u"arrow-circle-o-down", 0xF01A},
        {u"arrow-circle-up", 0xF0AA, u"arrow-circle-down", 0xF0AB},
        {u"angle-up", 0xF106, u"angle-down", 0xF107},
        {u"angle-double-up", 0xF102, u"angle-double-down", 0xF103},
        {u"chevron-up", 0xF077, u"chevron-down", 0xF078},
        {u"chevron-circle-up", 0xF139, u"chevron-circle-down", 0xF13A},
        {u"caret-up", 0xF0D8, u"caret-down", 0xF0D7},
        {u"caret-square-o-up", 0xF151, u"caret-square-o-down", 0xF150},
        {u"hand-o-up", 0xF0A6, u"hand-o-down", 0xF0A7},
    }};
    return icons;
}

int GoTopIconRow(const QString &upName)
{
    const auto &icons = GoTopIcons();
    for (int row = 0; row < kGoTopIconCount; ++row)
        if (upName == QStringView(icons[row].Up))
            return row;
    return -1;
}

QString GoTopIconEntry(int row)
{
    if (row < 0 || row >= kGoTopIconCount)
        return {};
    const TQxGoTopIcon &icon = GoTopIcons()[row];
    // The length of 1 is needed because each glyph is a single code point without a terminator.
    return QString(8, u' ') + QString::fromUcs4(&icon.UpGlyph, 1) + QString(6, u' ') +
           QString::fromUcs4(&icon.DownGlyph, 1);
}

QStringList GoTopSizeEntries()
{
    const QString large = _("Large");
    const QString captions[kGoTopSizeCount] = {_("Small"), _("Medium"), large, large + u'+',
                                               large + u"++"_s};
    QStringList entries;
    // Captions and classes are paired by index alone, so both arrays must change together: i = 3
    // joins "Large+" and "fa-4x" into "Large+=fa-4x".
    for (int i = 0; i < kGoTopSizeCount; ++i)
        entries << captions[i] + u'=' + QString::fromUtf16(kGoTopSizes[i]);
    return entries;
}

int GoTopSizeRow(const QString &size)
{
    for (int i = 0; i < kGoTopSizeCount; ++i)
        if (size == QStringView(kGoTopSizes[i]))
            return i;
    return -1;
}

TQxGoTopShape GoTopShapeOf(const QString &radius)
{
    if (radius.isEmpty())
        return TQxGoTopShape::Square;
    // The mapping does not round-trip for every radius: "20%" reads as Rounded, and GoTopRadiusOf
    // gives "14%" for that shape.
    return radius == "50%"_L1 ? TQxGoTopShape::Disc : TQxGoTopShape::Rounded;
}

QString GoTopRadiusOf(TQxGoTopShape shape)
{
    switch (shape) {
    case TQxGoTopShape::Square:
        return {};
    case TQxGoTopShape::Rounded:
        return u"14%"_s;
    case TQxGoTopShape::Disc:
        return u"50%"_s;
    }
    // Reached only by a value outside the enumerators; it reads as square.
    return {};
}

QStringList GoDownAnimEntries()
{
    return {_("No") + u'=', _("Bounce") + u"=bounce-up-down"_s,
            _("Zoom") + u"(+ / -)=zoom-in-out"_s};
}

QStringList GoDownAnimCountEntries()
{
    QStringList entries{_("Infinite") + u'='};
    const QString times = _("times");
    for (int n = kGoDownAnimCountFirst; n <= kGoDownAnimCountLast; ++n)
        entries << QString::number(n) + u' ' + times + u'=' + QString::number(n);
    return entries;
}

int GoDownAnimCountRow(int count)
{
    // Every negative count means endless, not just -1, the value GoDownAnimCountOf gives for row
    // 0.
    if (count < 0)
        return 0;
    // Entry 0 ends with "=" alone: a count never names it.
    const int row =
        TQxCaptionValueList::IndexOfValue(GoDownAnimCountEntries(), QString::number(count));
    // A count of 5 is found at row 4, while 0, 1 and 9 have no entry and give -1.
    return row > 0 ? row : -1;
}

int GoDownAnimCountOf(int row)
{
    const QStringList entries = GoDownAnimCountEntries();
    // Row 0, a missing selection and a row past the end all give the endless count, so callers
    // need not check the row first.
    if (row <= 0 || row >= entries.size())
        return -1;
    return TQxCaptionValueList::Value(entries.at(row)).toInt();
}

int GoTopStartPosOf(const QString &text)
{
    // Digits only: toInt alone would take a sign and blanks.
    if (text.isEmpty() || text.size() > 4)
        return kGoTopStartPosDefault;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return kGoTopStartPosDefault;
    // At most four digits get here, so the conversion cannot overflow. Leading zeros are accepted:
    // "0220" gives 220, while "0000" gives 0 and falls back to the default.
    const int value = text.toInt();
    return value >= 1 && value <= kGoTopStartPosMax ? value : kGoTopStartPosDefault;
}

TQxGoTopButtonLook ReadGoTopButtonLook(const TQxSite &site)
{
    TQxGoTopButtonLook look;
    look.Show = site.UseGoTopButton();
    look.StartPos = site.GoTopButtonStartPos();
    look.Icon = site.GoTopButtonIcon();
    look.Size = site.GoTopButtonSize();
    look.Radius = site.GoTopButtonRadius();
    look.Color = site.GoTopButtonColor();
    look.BkgColor = site.GoTopButtonBkgColor();
    look.DownAnim = site.GoDownButtonAnim();
    look.DownAnimCount = site.GoDownButtonAnimCount();
    return look;
}

void StoreGoTopButtonLook(TQxSite &site, const TQxGoTopButtonLook &look)
{
    site.SetGoTopButtonStartPos(look.StartPos);
    site.SetUseGoTopButton(look.Show);
    if (!look.Icon.isEmpty())
        site.SetGoTopButtonIcon(look.Icon);
    site.SetGoTopButtonSize(look.Size);
    site.SetGoTopButtonRadius(look.Radius);
    site.SetGoTopButtonColor(look.Color);
    site.SetGoTopButtonBkgColor(look.BkgColor);
    site.SetGoDownButtonAnim(look.DownAnim);
    site.SetGoDownButtonAnimCount(look.DownAnimCount);
}
