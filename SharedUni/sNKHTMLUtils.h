#pragma once

// Helpers for the HTML and CSS texts of generated pages and style sheets.

#include "SharedUni/sNKWinCompat.h"

#include <QString>

// Colours

// Colour texts: "#" with six or three hex digits, or "transparent". Colours are written with
// upper-case digits; any input reads, an invalid text as transparent (clNone).

// "transparent" for clNone, otherwise the six hex digits of red, green and blue (a system colour
// resolved first), "#" in front with `withHash`; `shorten` then applies ShortenHexColor to a
// text with "#".
QString ColorToHTML(TColor color, bool withHash = true, bool shorten = false);
// The colour of "#RGB", "#RRGGBB" (the "#" optional); clNone for "transparent", the empty text
// and anything else.
TColor HTMLToColor(const QString &text);
// "#AABBCC" as "#ABC" (without `hasHash`: "AABBCC" as "ABC") when each pair holds two equal
// characters; with `hasHash` the first character is taken for the "#" whatever it is, and the
// result always begins with "#". A text of another length comes back unchanged.
QString ShortenHexColor(const QString &text, bool hasHash);
// The colour darkened by `percent` (0 to 100), or lightened by -percent (-100 to 0), as
// "#RRGGBB"; transparent and invalid texts count as white.
QString ShadeHTMLColor(const QString &text, int percent);
// True when red + green + blue is above half of the maximum; transparent counts as white.
bool IsLightColor(const QString &text);
// A readable text colour on the colour: "#000000" on a light one, "#ffffff" on a dark one.
QString ContrastColor(const QString &text);
// "#ffffff" for a light colour, "#000000" for a dark one.
QString ContrastColorInverse(const QString &text);
// A light colour darkened by `percent`, a dark one lightened by it.
QString ShadeByContrast(const QString &text, int percent);
