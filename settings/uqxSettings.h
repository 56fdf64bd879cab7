#pragma once

// Typed settings over the site document. Every setting of the site, a topic, an item or a
// paragraph is one value of the document: a row says where the value lies, how it is encoded,
// what a missing value reads and what a write does besides storing. The accessors of TQxSite and
// TQxTopic are generated from the rows by the macros at the end; a setting with a rule of its
// own is a small hand-written function beside the rows of its table.
//
// A row's path is written as the settings tables read:
//   "general.nocache"            the whole path, read without creating anything;
//   "general / pdf.title"        the element before " / " is found and created when missing (an
//                                element so added stays in the document), the key below it is
//                                read without creating it;
//   "general.grouplink [used]"   the attribute "used" ("yes" or "no") of the element, which is
//                                found and created as above.

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKWinCompat.h"
#include "SharedUni/sNKXML.h"

#include <QString>

#include <string_view>

class TQxSite;
class TQxTopic;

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

template <TKind K>
struct TKindTraits;
template <>
struct TKindTraits<TKind::Bool>
{
    using Value = bool;
    using Default = bool;
};
template <>
struct TKindTraits<TKind::Int>
{
    using Value = int;
    using Default = int;
};
template <>
struct TKindTraits<TKind::String>
{
    using Value = QString;
    using Default = std::u16string_view;
};
template <>
struct TKindTraits<TKind::LocString> : TKindTraits<TKind::String>
{};
template <>
struct TKindTraits<TKind::LocFlag>
{
    using Value = bool;
    using Default = bool;
};
template <>
struct TKindTraits<TKind::DateTime>
{
    using Value = TDateTime;
    using Default = TDateTime;
};
template <>
struct TKindTraits<TKind::Color>
{
    using Value = TColor;
    using Default = TColor;
};
template <>
struct TKindTraits<TKind::Float>
{
    using Value = double;
    using Default = double;
};
template <>
struct TKindTraits<TKind::Flag>
{
    using Value = bool;
    using Default = bool;
};

template <TKind K>
using TValue = typename TKindTraits<K>::Value;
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

template <TKind K>
struct TRow
{
    TPath Path;
    typename TKindTraits<K>::Default Default;
    unsigned Notes = None;
};

// A table's literal as a QString without copying it (the row's text lives as long as the
// program).
inline QString Text(std::u16string_view text)
{
    return QString::fromRawData(reinterpret_cast<const QChar *>(text.data()),
                                qsizetype(text.size()));
}

// A row's default as its getter gives it.
template <TKind K>
TValue<K> DefaultOf(const TRow<K> &row)
{
    if constexpr (std::is_same_v<TValue<K>, QString>)
        return Text(row.Default);
    else
        return row.Default;
}

// Reads the value at path below base, with the default for a missing value; the default when
// there is no base.
template <TKind K>
TValue<K> Read(const TQxSite &site, TXMLTag *base, const TPath &path, const TValue<K> &def);
// Writes a row's value below base, creating what is missing; nothing without a base. Marks
// nothing.
template <TKind K>
void Write(TQxSite &site, TXMLTag *base, const TRow<K> &row, TArg<K> value);

// What every setter does after its write: the notes' marks on the site, or on the topic (which
// marks its groups, the site and, for a shop topic, the cart files).
void MarkSite(TQxSite &site, unsigned notes);
void MarkTopic(TQxTopic &topic, unsigned notes);

// The base elements.
TXMLTag *SiteBase(const TQxSite &site);
TXMLTag *TopicBase(const TQxTopic &topic);
TQxSite &TopicSite(const TQxTopic &topic);

template <TKind K>
TValue<K> SiteGet(const TQxSite &site, const TRow<K> &row)
{
    return Read<K>(site, SiteBase(site), row.Path, DefaultOf(row));
}

// The row's value with a default that the getter computes.
template <TKind K>
TValue<K> SiteGetOr(const TQxSite &site, const TRow<K> &row, const TValue<K> &def)
{
    return Read<K>(site, SiteBase(site), row.Path, def);
}

template <TKind K>
void SiteSet(TQxSite &site, const TRow<K> &row, TArg<K> value)
{
    Write(site, SiteBase(site), row, value);
    MarkSite(site, row.Notes);
}

template <TKind K>
TValue<K> TopicGet(const TQxTopic &topic, const TRow<K> &row)
{
    return Read<K>(TopicSite(topic), TopicBase(topic), row.Path, DefaultOf(row));
}

template <TKind K>
TValue<K> TopicGetOr(const TQxTopic &topic, const TRow<K> &row, const TValue<K> &def)
{
    return Read<K>(TopicSite(topic), TopicBase(topic), row.Path, def);
}

template <TKind K>
void TopicSet(TQxTopic &topic, const TRow<K> &row, TArg<K> value)
{
    Write(TopicSite(topic), TopicBase(topic), row, value);
    MarkTopic(topic, row.Notes);
}

template <TKind K>
TValue<K> ElementGet(const TQxTopic &topic, TXMLTag *element, const TRow<K> &row)
{
    return Read<K>(TopicSite(topic), element, row.Path, DefaultOf(row));
}

template <TKind K>
void ElementSet(TQxTopic &topic, TXMLTag *element, const TRow<K> &row, TArg<K> value)
{
    Write(TopicSite(topic), element, row, value);
    MarkTopic(topic, row.Notes);
}

} // namespace QxSettings

// Rows of the settings tables. Each macro is one row: the property's name, its kind (TKind),
// its path, its default ("{}" for none: false, 0 or the empty text) and its notes (TNote,
// joined by "|"). SETTING defines the getter and
// the setter, GETTER only the getter (the setter has a rule of its own), SETTER only the setter
// (the getter computes; a setter that compares first compares with it).
#define QX_ROW(Name, Kind, Path, Default, Notes)                                                   \
    static constexpr QxSettings::TRow<QxSettings::TKind::Kind> kRow##Name{                         \
        QxSettings::ParsePath(Path), Default, [] {                                                 \
            using namespace QxSettings;                                                            \
            return unsigned(Notes);                                                                \
        }()};

#define QX_COMPARE_FIRST(Name, Getter, Value)                                                      \
    if ((kRow##Name.Notes & QxSettings::ComparesFirst) && Getter == (Value))                       \
        return;

#define QX_SITE_GETTER(Name, Kind, Path, Default, Notes)                                           \
    QX_ROW(Name, Kind, Path, Default, Notes)                                                       \
    QxSettings::TValue<QxSettings::TKind::Kind> TQxSite::Name() const                              \
    {                                                                                              \
        return QxSettings::SiteGet(*this, kRow##Name);                                             \
    }

#define QX_SITE_SETTER(Name, Kind, Path, Default, Notes)                                           \
    QX_ROW(Name, Kind, Path, Default, Notes)                                                       \
    void TQxSite::Set##Name(QxSettings::TArg<QxSettings::TKind::Kind> Value)                       \
    {                                                                                              \
        QX_COMPARE_FIRST(Name, Name(), Value)                                                      \
        QxSettings::SiteSet(*this, kRow##Name, Value);                                             \
    }

#define QX_SITE_SETTING(Name, Kind, Path, Default, Notes)                                          \
    QX_SITE_GETTER(Name, Kind, Path, Default, Notes)                                               \
    void TQxSite::Set##Name(QxSettings::TArg<QxSettings::TKind::Kind> Value)                       \
    {                                                                                              \
        QX_COMPARE_FIRST(Name, Name(), Value)                                                      \
        QxSettings::SiteSet(*this, kRow##Name, Value);                                             \
    }

#define QX_TOPIC_GETTER(Name, Kind, Path, Default, Notes)                                          \
    QX_ROW(Name, Kind, Path, Default, Notes)                                                       \
    QxSettings::TValue<QxSettings::TKind::Kind> TQxTopic::Name() const                             \
    {                                                                                              \
        return QxSettings::TopicGet(*this, kRow##Name);                                            \
    }

#define QX_TOPIC_SETTER(Name, Kind, Path, Default, Notes)                                          \
    QX_ROW(Name, Kind, Path, Default, Notes)                                                       \
    void TQxTopic::Set##Name(QxSettings::TArg<QxSettings::TKind::Kind> Value)                      \
    {                                                                                              \
        QX_COMPARE_FIRST(Name, Name(), Value)                                                      \
        QxSettings::TopicSet(*this, kRow##Name, Value);                                            \
    }

#define QX_TOPIC_SETTING(Name, Kind, Path, Default, Notes)                                         \
    QX_TOPIC_GETTER(Name, Kind, Path, Default, Notes)                                              \
    void TQxTopic::Set##Name(QxSettings::TArg<QxSettings::TKind::Kind> Value)                      \
    {                                                                                              \
        QX_COMPARE_FIRST(Name, Name(), Value)                                                      \
        QxSettings::TopicSet(*this, kRow##Name, Value);                                            \
    }

// An item or paragraph value: methods of TQxTopic whose first argument is the item or paragraph
// element, with a getter and a setter name of their own.
#define QX_ELEMENT_SETTING(Getter, Setter, Kind, Path, Default, Notes)                             \
    QX_ROW(Getter, Kind, Path, Default, Notes)                                                     \
    QxSettings::TValue<QxSettings::TKind::Kind> TQxTopic::Getter(TXMLTag *AElement) const          \
    {                                                                                              \
        return QxSettings::ElementGet(*this, AElement, kRow##Getter);                              \
    }                                                                                              \
    void TQxTopic::Setter(TXMLTag *AElement, QxSettings::TArg<QxSettings::TKind::Kind> Value)      \
    {                                                                                              \
        QX_COMPARE_FIRST(Getter, Getter(AElement), Value)                                          \
        QxSettings::ElementSet(*this, AElement, kRow##Getter, Value);                              \
    }
