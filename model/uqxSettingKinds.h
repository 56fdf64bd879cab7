#pragma once

// The vocabulary of the settings rows: how a value is stored (TKind), what a write does besides
// storing (TNote), where the value lies (TPath) and the row itself. The model's classes declare
// their accessors from the row lists with these types; settings/ holds the rows' bodies.
//
// A row's path is written as the settings tables read:
//   "general.nocache"            the whole path, read without creating anything;
//   "general / pdf.title"        the element before " / " is found and created when missing (an
//                                element so added stays in the document), the key below it is
//                                read without creating it;
//   "general.grouplink [used]"   the attribute "used" ("yes" or "no") of the element, which is
//                                found and created as above.
// A paragraph or item row never creates its element on a read: what a read adds would be saved
// and would change what the garbage collector keeps.

#include "SharedUni/sNKWinCompat.h"

#include <QString>

#include <string_view>
#include <type_traits>

namespace QxSettings {

// How a value is stored and read.
enum class TKind {
    Bool,      // "1" or "0"; only "1" reads true
    Int,       // decimal text; a present text that is no whole number reads 0
    String,    // line breaks stored as "{CRLF}"; a present empty element reads empty
    LocString, // a string per language: the key carries the language's suffix
    LocFlag,   // a per-language string "1" or "0"; only "1" reads true
    DateTime,  // child elements year, month, day, hour, minute, second
    Color,     // colour text; an empty one reads the default too
    Float,     // decimal text with "."
    Flag,      // the attribute "used": "yes" or "no"
    // A string of the language being edited only: no other language's value, the main one
    // included, is read in its place (a missing value reads the default).
    OwnLocString,
};

// What a setter does besides storing.
enum TNote : unsigned {
    None = 0,
    // Nothing is written or marked when the property already reads the value.
    ComparesFirst = 1u << 0,
    // A shop value: the generated cart files become outdated, just before the site is marked.
    Cart = 1u << 1,
    // The same, just after the site is marked.
    CartAfter = 1u << 2,
    // Nothing is marked modified; callers mark the site through other setters.
    NoMark = 1u << 3,
};

// The type a getter gives, and the type of a row's default (a text is the table's literal).
template <TKind K>
using TValue = std::conditional_t<
    K == TKind::Bool || K == TKind::LocFlag || K == TKind::Flag, bool,
    std::conditional_t<
        K == TKind::Int, int,
        std::conditional_t<K == TKind::String || K == TKind::LocString || K == TKind::OwnLocString,
                           QString,
                           std::conditional_t<K == TKind::Color, TColor,
                                              double>>>>; // date-time, float
template <TKind K>
using TDefault =
    std::conditional_t<std::is_same_v<TValue<K>, QString>, std::u16string_view, TValue<K>>;
// Setters take texts by reference, everything else by value.
template <TKind K>
using TArg = std::conditional_t<std::is_same_v<TValue<K>, QString>, const QString &, TValue<K>>;

// Where a value lies below its base element.
struct TPath
{
    // The element found (and created) first; the whole path when there is no key.
    std::u16string_view Element;
    // The key read below the element; empty for a whole-path value and for an attribute.
    std::u16string_view Key;
    // The element is found with creation before its key or attribute is read.
    bool Split = false;
    // The value is the attribute "used" of the element.
    bool Attribute = false;
};

// A path in the notation of the settings tables (see the top of this file).
constexpr TPath ParsePath(std::u16string_view text)
{
    TPath path;
    constexpr std::u16string_view attribute = u" [used]";
    if (text.size() > attribute.size() &&
        text.substr(text.size() - attribute.size()) == attribute) {
        path.Element = text.substr(0, text.size() - attribute.size());
        path.Split = true;
        path.Attribute = true;
        return path;
    }
    constexpr std::u16string_view slash = u" / ";
    const std::size_t at = text.find(slash);
    if (at == std::u16string_view::npos) {
        path.Element = text;
        return path;
    }
    path.Element = text.substr(0, at);
    path.Key = text.substr(at + slash.size());
    path.Split = true;
    return path;
}

// A table's literal as a QString without copying it (the row's text lives as long as the
// program).
inline QString Text(std::u16string_view text)
{
    return QString::fromRawData(reinterpret_cast<const QChar *>(text.data()),
                                qsizetype(text.size()));
}

// One row of a settings table. Rows are made once, when the program starts: their texts are the
// table's literals, so a getter hands the document its path without building a string.
template <TKind K>
struct TRow
{
    TRow(const TPath &path, TDefault<K> def, unsigned notes)
        : Element(Text(path.Element))
        , Key(Text(path.Key))
        , Split(path.Split)
        , Attribute(path.Attribute)
        , Notes(notes)
    {
        if constexpr (std::is_same_v<TValue<K>, QString>)
            Default = Text(def);
        else
            Default = def;
    }

    // The key the value is stored under in its element.
    const QString &StoredKey() const { return Split ? Key : Element; }

    QString Element;
    QString Key;
    bool Split;
    bool Attribute;
    TValue<K> Default{};
    unsigned Notes;
};

} // namespace QxSettings
