#pragma once

#include <QList>
#include <QString>

// The glyphs of the icon font that the icon picker offers, in the order it lists them. The
// names are ours (editor/dialogs/icon-glyphs.txt); their code points come at build from the
// icon font's style sheet that the pages use, so that the list draws what the pages show.

struct TIcon
{
    QString Name; // as listed: a few names end in " (alias)"
    char32_t ch;  // the code point in the icon font
};

// The glyph table, "adjust" first.
const QList<TIcon> &IconGlyphs();

// The class name of a glyph: its name without " (alias)".
QString IconGlyphClass(const QString &name);

// The place (from 0) of a glyph in IconGlyphs(), its " (alias)" suffix ignored on both sides;
// -1 for a name that is not listed.
int IconGlyphIndex(const QString &name);

// The table as the build makes it from the style sheet (uqxIconGlyphCodes.cpp of the build).
struct TIconGlyphCode
{
    const char16_t *Name;
    char32_t ch;
};
extern const TIconGlyphCode kIconGlyphCodes[];
extern const int kIconGlyphCodeCount;
