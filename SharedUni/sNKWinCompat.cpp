/*
 * Scales integers with rounding and, independently of that, resolves system colour numbers to
 * plain colour values, from the current application palette where a role is matched and from a
 * fixed table otherwise, so a colour's result can change between calls.
 */
#include "SharedUni/sNKWinCompat.h"

#include <QGuiApplication>
#include <QPalette>

#include <limits>

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    qint64 product = qint64(a) * b;
    qint64 divisor = c;
    // With the divisor made positive, the product alone carries the sign for the rounding below;
    // in 64 bits even the lowest int can be negated.
    if (divisor < 0) {
        divisor = -divisor;
        product = -product;
    }
    const qint64 half = divisor / 2;
    // Division truncates toward zero, so half is first added away from zero: 5 × 1 / 2 gives (5 +
    // 1) / 2 = 3, and -5 × 1 / 2 gives (-5 - 1) / 2 = -3.
    const qint64 result = product >= 0 ? (product + half) / divisor : (product - half) / divisor;
    // The lowest int is refused too. As -1 can also be a true quotient, the value alone does not
    // prove failure.
    if (result > std::numeric_limits<int>::max() || result < -std::numeric_limits<int>::max())
        return -1;
    return int(result);
}

static TColor fromQColor(const QColor &color)
{
    // Alpha is dropped; red 0x00, green 0x78 and blue 0xD7 pack to 0xD77800.
    return TColor(color.red() | (color.green() << 8) | (color.blue() << 16));
}

TColor ColorToRGB(TColor color)
{
    if (color >= 0)
        return color;
    const int index = color & 0xFF;

    // The classic light scheme, used until an application palette exists.
    static constexpr TColor kClassic[31] = {
        0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
        0x000000, 0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xD77800, 0xFFFFFF, 0xF0F0F0,
        0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
        0xE1FFFF, 0x000000, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xFF9933, 0xF0F0F0};
    // A plain QCoreApplication fails this cast too and gets the table.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return index < 31 ? kClassic[index] : clBlack;

    const QPalette palette = QGuiApplication::palette();
    switch (index) {
    case 5: // window background
        return fromQColor(palette.color(QPalette::Base));
    case 7: // menu text
    case 8: // window text
    case 9: // caption text
        return fromQColor(palette.color(QPalette::WindowText));
    case 13: // highlight
    case 29: // menu highlight
        return fromQColor(palette.color(QPalette::Highlight));
    case 14: // highlighted text
        return fromQColor(palette.color(QPalette::HighlightedText));
    case 4:  // menu
    case 15: // button face
    case 30: // menu bar
        return fromQColor(palette.color(QPalette::Button));
    case 16: // button shadow
        return fromQColor(palette.color(QPalette::Mid));
    case 17: // grey text
        return fromQColor(palette.color(QPalette::Disabled, QPalette::Text));
    case 18: // button text
        return fromQColor(palette.color(QPalette::ButtonText));
    case 20: // button highlight
        return fromQColor(palette.color(QPalette::Light));
    case 21: // dark shadow
        return fromQColor(palette.color(QPalette::Shadow));
    case 22: // light
        return fromQColor(palette.color(QPalette::Midlight));
    case 23: // tooltip text
        return fromQColor(palette.color(QPalette::ToolTipText));
    case 24: // tooltip background
        return fromQColor(palette.color(QPalette::ToolTipBase));
    case 26: // hot-tracked link
        return fromQColor(palette.color(QPalette::Link));
    default:
        // Numbers without a role above keep their classic colour whatever the palette; from 31 on,
        // past the table, the result is black.
        return index < 31 ? kClassic[index] : clBlack;
    }
}
