#pragma once

// Small stand-ins for the few Windows and class-library routines whose exact results the
// shared library relies on and that have no Linux counterpart.

#include <QtGlobal>

// A colour value: red in the lowest byte, then green, then blue. Negative values name a
// system colour (0x80000000 | index); clNone means transparent.
using TColor = qint32;

inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;

// a × b / c with a 64-bit intermediate, rounded to the nearest integer, halves away from zero;
// -1 when c is 0 or the result does not fit in 32 bits.
int MulDiv(int a, int b, int c);

// The red, green and blue of a colour value: a system colour is resolved through the
// application's palette (a fixed light palette before the application exists); any other value
// is returned unchanged.
TColor ColorToRGB(TColor color);
