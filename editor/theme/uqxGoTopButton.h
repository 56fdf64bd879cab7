#pragma once

// The look of the pages' floating "back to top" and "scroll down" buttons as the site stores it,
// and the tables the scroll-buttons dialog shows it with. No widgets here: the dialog maps its
// controls through these rules.

#include <QString>
#include <QStringList>

#include <array>

class TQxSite;

// One icon of the pages' icon font: the up and down arrows of a pair; only the up name is stored.
struct TQxGoTopIcon
{
    const char16_t *Up;
    char32_t UpGlyph;
    const char16_t *Down;
    char32_t DownGlyph;
};
inline constexpr int kGoTopIconCount = 10;
const std::array<TQxGoTopIcon, kGoTopIconCount> &GoTopIcons();
// The row of the stored up name; -1 when the table has none (the dialog then shows row 0).
int GoTopIconRow(const QString &upName);
// The row as the icon list shows it in the icon font: 8 blanks, the up glyph, 6 blanks, the
// down glyph; empty outside the table.
QString GoTopIconEntry(int row);

// The size classes: "" (the font's own size) and "fa-2x" to "fa-5x".
inline constexpr int kGoTopSizeCount = 5;
// The size list's entries, caption (translated) "=" class: "Small=", "Medium=fa-2x", "Large=fa-3x",
// "Large+=fa-4x", "Large++=fa-5x".
QStringList GoTopSizeEntries();
// The entry of a stored size: 0 for the empty one, -1 for a size the table does not hold.
int GoTopSizeRow(const QString &size);

// The corner shape, and the radius each stores: square "", round corners "14%", circle "50%".
enum class TQxGoTopShape { Square, Rounded, Disc };
// An empty radius is square, "50%" a circle, any other radius round corners.
TQxGoTopShape GoTopShapeOf(const QString &radius);
QString GoTopRadiusOf(TQxGoTopShape shape);

// The scroll-down button's animation list: "No=", "Bounce=bounce-up-down",
// "Zoom(+ / -)=zoom-in-out" (captions translated).
QStringList GoDownAnimEntries();
// Its loop list: "Infinite=", then "2 times=2" ... "8 times=8" (captions translated).
QStringList GoDownAnimCountEntries();
// The loop entry of a stored count: 0 for a negative one, else the entry of the number; -1 when
// the list has none.
int GoDownAnimCountRow(int count);
// The count an entry stores: -1 for entry 0 and for no entry, else its number.
int GoDownAnimCountOf(int row);

// The scroll distance typed in the dialog: digits only, 1 to 9999; anything else (an emptied
// field, 0, a sign, letters, more digits) is the default 220.
inline constexpr int kGoTopStartPosDefault = 220;
inline constexpr int kGoTopStartPosMax = 9999;
int GoTopStartPosOf(const QString &text);

// Every stored value of the buttons, with the site's defaults.
struct TQxGoTopButtonLook
{
    bool Show = true;
    int StartPos = kGoTopStartPosDefault;
    // An empty icon is left as stored.
    QString Icon = QStringLiteral("arrow-circle-up");
    QString Size = QStringLiteral("fa-2x");
    QString Radius;
    QString Color = QStringLiteral("#000000");
    QString BkgColor = QStringLiteral("#a5a5a5");
    QString DownAnim;
    int DownAnimCount = -1;
    bool operator==(const TQxGoTopButtonLook &) const = default;
};
TQxGoTopButtonLook ReadGoTopButtonLook(const TQxSite &site);
// Stores start, show, icon, size, radius, colours, animation and loop, in that order, through
// the site's setters (each marks the site modified).
void StoreGoTopButtonLook(TQxSite &site, const TQxGoTopButtonLook &look);
