#pragma once

// Checks of the values that the program writes into style sheets. A stored value (of a theme
// file or of the site document) reaches a sheet as text: a quote, a brace or a semicolon in it
// would end the declaration or the rule and let the value add rules of its own, and "</style>"
// would end the style element of a page that carries the rules inline. Each check answers
// whether a text is a sound value of its kind; none of them changes the text, so a sound value is
// written exactly as stored.

#include <QString>

enum class TCSSValueKind {
    // "#rgb", "#rgba", "#rrggbb", "#rrggbbaa", rgb()/rgba()/hsl()/hsla() of numbers, a named
    // colour, "transparent", "currentColor" or a keyword every property takes ("inherit" ...).
    Color,
    // A number with a CSS unit, a percentage, 0, or calc()/min()/max()/clamp() of such.
    Length,
    // A length or "auto".
    LengthOrAuto,
    // A number without sign or unit ("1024", "0.5").
    Number,
    // Digits only ("480").
    Integer,
    // A list of font families separated by commas: each a quoted CSS string, a name made of
    // identifiers separated by blanks, or a generic family keyword.
    FontFamily,
    // Any value that stays one declaration value (IsSafeCSSValue).
    Declaration,
    // One keyword: a letter, then letters, digits and "-" ("center", "flex-start").
    Keyword,
};

bool IsCSSColor(const QString &value);
bool IsCSSLength(const QString &value, bool allowAuto);
bool IsCSSNumber(const QString &value);
bool IsCSSInteger(const QString &value);
bool IsCSSFontFamily(const QString &value);
bool IsCSSKeyword(const QString &value);
// A value that cannot leave its declaration: quotes and brackets balanced, no ";", "{", "}",
// "<", "@", backslash or comment outside strings, no "</" or "<!" inside them, no line break, at
// most a final "!important", and no script (a "javascript:" or "vbscript:" address, an old
// "expression(").
bool IsSafeCSSValue(const QString &value);
// A selector that stays one selector: the same rules as a value, without "!".
bool IsSafeCSSSelector(const QString &selector);
// A property name: letters, digits and "-" ("--" first for a custom property), and none of the
// old properties that ran script.
bool IsCSSPropertyName(const QString &name);
bool IsCSSValueOfKind(const QString &value, TCSSValueKind kind);
// Whether one declaration may be written: a property name, and a value of the kind the property
// takes (colour, font family or length for the properties that take only those, any safe value
// otherwise; a final "!important" and the theme's "-qxmobile-" prefix allowed).
bool IsSoundCSSDeclaration(const QString &prop, const QString &value);

// The value when it is of its kind; otherwise defaultValue, and the refusal goes to the program
// log naming `what`.
QString CheckedCSSValue(const QString &value, TCSSValueKind kind, const QString &defaultValue,
                        const QString &what);
// Logs that a value of a style sheet was refused: what it was for and the value (line breaks
// and other control characters shown as blanks, at most 120 characters).
void LogRefusedCSSValue(const QString &what, const QString &value);

// A text as a CSS string between `quote` characters: the quote and backslash escaped, line
// breaks, other control characters and "<" written as hex escapes.
QString CSSString(const QString &text, QChar quote = QLatin1Char('"'));
