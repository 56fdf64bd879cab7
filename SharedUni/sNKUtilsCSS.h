#pragma once

// CSS property values as the theme editor and the theme read and write them: url() values,
// box shorthands, lengths, times and the rgb()/hsl() colours and gradients of the colour boxes.
// Pure text functions; none of them fails or raises on any input: a text that cannot be read
// gives the default or false.

#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

// A colour of the picture layer: alpha in the highest byte, then red, green and blue in the
// lowest (alpha 255 is opaque). Unlike TColor it has no transparent or system-colour values.
using TAlphaColor = quint32;

// "url(" + path + ")"; a path holding a blank, a quote, a parenthesis, a backslash or a control
// character is written as a quoted CSS string in which backslash and double quote get a
// backslash and control characters are hex escapes, so no file name can end the string.
QString CSSUrl(const QString &path);
// The shortest box shorthand of the four sides: empty when all four are the unset marker; with
// `compact` one, two or three values where the sides allow it, otherwise all four, joined by
// single blanks. Every unset marker left in the result is written as "0".
QString MakeCSSShorthand(const QString &top, const QString &right, const QString &bottom,
                         const QString &left, bool compact, const QString &unset);
// A length typed by the user in one normal form: an optional "-", the number (digits and "."),
// and "%", "vh", "vw" or else "px" ("1.2em" gives "1.2px"); "0" is written alone. With
// `numberOnly` the number with its sign and without unit. No number gives `defaultValue`.
QString NormalizeCSSLength(const QString &text, const QString &defaultValue, bool numberOnly);
// The same for a time: the number with "ms" when an "m" follows it, else with "s". A missing
// number and the number "0" give `defaultValue`.
QString NormalizeCSSTime(const QString &text, const QString &defaultValue, bool numberOnly);

// The colour of the first "rgb(" or "rgba(" in the text (blanks ignored): three whole numbers
// (above 255 wrapping to the low 8 bits) and an optional alpha from 0 to 1. False, with `color`
// unchanged, when the text holds no such function or its components are not whole numbers
// (percentages, signs, empty components) or the parenthesis is not closed.
bool ParseCSSRGB(const QString &text, TAlphaColor &color);
// The same for "hsl(" and "hsla(": hue in degrees, saturation and lightness in percent.
bool ParseCSSHSL(const QString &text, TAlphaColor &color);
// ParseCSSRGB for a text beginning with "rgb", ParseCSSHSL for one beginning with "hsl" (exact
// case); false for anything else.
bool ParseCSSColor(const QString &text, TAlphaColor &color);
// A "linear-gradient(...)" or "radial-gradient(...)" value as the theme writes it: the
// direction or shape ("to bottom", "45deg", "circle"), then up to four colour stops, each an
// rgb()/hsl() colour without blanks inside its parentheses, a blank and the stop ("0%"). Every
// output is reset first; a stop whose colour cannot be read keeps no colour. A single colour
// stop is not read. False when the text is no such gradient.
bool ParseCSSGradient(const QString &text, QString &direction,
                      std::array<std::optional<TAlphaColor>, 4> &colors,
                      std::array<QString, 4> &stops);

// The text as the name part of a CSS identifier that follows a prefix of letters ("marquee-" +
// uid): every character other than an ASCII letter, digit, "-" or "_" and other than a
// non-ASCII character is written as a hex escape ("\" + hex digits + " "), so that no value can
// end a selector, a rule or the style element.
QString CSSIdentifierPart(const QString &text);
