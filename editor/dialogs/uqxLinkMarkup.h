#pragma once

#include <QString>

// How the editors of links, icons and abbreviations talk with their callers. A caller describes
// the element as tagged segments (a start marker, a value, an end marker, in any order with any
// text between); the editors give back finished markup and separate values.

struct TQxMarkupSegment
{
    QString Start;
    QString End;
};

namespace QxSegments {
extern const TQxMarkupSegment LinkText;     // the link text (HTML); "&quot;" for a double quote
extern const TQxMarkupSegment LinkHref;     // the address
extern const TQxMarkupSegment LinkTitle;    // a link's title or an abbreviation's definition
extern const TQxMarkupSegment LinkRel;      // one rel keyword
extern const TQxMarkupSegment LinkTarget;   // "", "_blank", "_top" or "_parent"
extern const TQxMarkupSegment LinkId;       // the page element holding the link
extern const TQxMarkupSegment LinkBtn;      // the link's classes
extern const TQxMarkupSegment LinkIcoStyle; // the icon's inline style
extern const TQxMarkupSegment Abbr;         // the abbreviated term
extern const TQxMarkupSegment IcoFont;      // font-icon classes ("fa fa-" + name ...)
extern const TQxMarkupSegment IcoFile;      // "MEDIA_UID_" + uid, or a file path
extern const TQxMarkupSegment IcoClass;     // a picture's position class
extern const TQxMarkupSegment Symbol;       // a symbol, optionally with its size digit
extern const TQxMarkupSegment Color;        // the icon colour (the start marker holds "color:")
} // namespace QxSegments

// The value of a segment: the text between the first start marker and the next end marker;
// empty when either is missing.
QString ReadSegment(const QString &description, const TQxMarkupSegment &segment);
// The segment holding the value.
QString WriteSegment(const TQxMarkupSegment &segment, const QString &value);

// The characters offered as symbols, in the order the icon picker lists them.
extern const QString IconSymbols;
// True when the character (a whole code point) is one of IconSymbols.
bool IsIconSymbol(const QString &character);

// The icon segments of an icon value: a one- or two-character symbol (unless `symbols` is off,
// when such a value counts as a media uid), "MEDIA_UID_" + uid, font-icon classes ("fa fa-" or
// "icon-"), any other text as a media uid; empty for no icon.
QString IconValueToSegments(const QString &iconValue, bool symbols = true);

// The abbreviation element of a term and its definition; with a blank definition the bare
// term, which removes the abbreviation. Both are escaped for where they land.
QString AbbreviationHtml(const QString &term, const QString &definition);
