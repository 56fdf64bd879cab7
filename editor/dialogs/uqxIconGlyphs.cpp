/*
 * Turns the build's glyph code table into a list and a name lookup, each built on first use and
 * then kept. The lookup is filled from the list, so every index it gives apart from -1 is a place
 * in that list.
 */
#include "editor/dialogs/uqxIconGlyphs.h"

#include <QHash>

using namespace Qt::StringLiterals;

static const QString kAliasSuffix = u" (alias)"_s;

const QList<TIcon> &IconGlyphs()
{
    static const QList<TIcon> glyphs = [] {
        QList<TIcon> list;
        list.reserve(kIconGlyphCodeCount);
        for (int i = 0; i < kIconGlyphCodeCount; ++i)
            list.append({QString::fromUtf16(kIconGlyphCodes[i].Name), kIconGlyphCodes[i].ch});
        return list;
    }();
    return glyphs;
}

QString IconGlyphClass(const QString &name)
{
    return name.endsWith(kAliasSuffix) ? name.left(name.size() - kAliasSuffix.size()) : name;
}

int IconGlyphIndex(const QString &name)
{
    static const QHash<QString, int> places = [] {
        QHash<QString, int> hash;
        const QList<TIcon> &glyphs = IconGlyphs();
        // A class name listed twice keeps its last place, as insert replaces the value.
        for (int i = 0; i < glyphs.size(); ++i)
            hash.insert(IconGlyphClass(glyphs[i].Name), i);
        return hash;
    }();
    return places.value(IconGlyphClass(name.trimmed()), -1);
}
