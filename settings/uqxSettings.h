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
#include "model/uqxGenerationState.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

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
    std::conditional_t<K == TKind::Int, int,
                       std::conditional_t<K == TKind::String || K == TKind::LocString, QString,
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

    QString Element;
    QString Key;
    bool Split;
    bool Attribute;
    TValue<K> Default{};
    unsigned Notes;
};

namespace Detail {

inline const QString &UsedAttribute()
{
    static const QString name = QStringLiteral("used");
    return name;
}

} // namespace Detail

// Reads a row's value below base, with def for a missing value; def when there is no base.
template <TKind K>
TValue<K> Read(const TQxSite &site, TXMLTag *base, const TRow<K> &row, const TValue<K> &def)
{
    if (!base)
        return def;
    // A whole-path value is read from the base; else the element is found (and made) first.
    TXMLTag *element = row.Split ? base->FindTag(row.Element, true) : base;
    const QString &key = row.Split ? row.Key : row.Element;
    if constexpr (K == TKind::Flag) {
        const QString used = element->GetAttr(Detail::UsedAttribute());
        return used.isEmpty() ? def : used == QLatin1String("yes");
    } else if constexpr (K == TKind::Bool) {
        return element->ReadBool(key, def);
    } else if constexpr (K == TKind::Int) {
        return element->ReadInteger(key, def);
    } else if constexpr (K == TKind::String) {
        return element->ReadString(key, def);
    } else if constexpr (K == TKind::LocString) {
        return site.ReadLocString(element, key, def);
    } else if constexpr (K == TKind::LocFlag) {
        return site.ReadLocString(element, key, def ? QStringLiteral("1") : QStringLiteral("0")) ==
               QLatin1String("1");
    } else if constexpr (K == TKind::DateTime) {
        return element->ReadDateTime(key, def);
    } else if constexpr (K == TKind::Color) {
        return element->ReadColor(key, def);
    } else {
        static_assert(K == TKind::Float);
        return element->ReadFloat(key, def);
    }
}

// Writes a row's value below base, creating what is missing; nothing without a base. Marks
// nothing.
template <TKind K>
void Write(TQxSite &site, TXMLTag *base, const TRow<K> &row, TArg<K> value)
{
    if (!base)
        return;
    TXMLTag *element = row.Split ? base->FindTag(row.Element, true) : base;
    const QString &key = row.Split ? row.Key : row.Element;
    if constexpr (K == TKind::Flag) {
        element->SetAttr(Detail::UsedAttribute(),
                         value ? QStringLiteral("yes") : QStringLiteral("no"));
    } else if constexpr (K == TKind::Bool) {
        element->WriteBool(key, value);
    } else if constexpr (K == TKind::Int) {
        element->WriteInteger(key, value);
    } else if constexpr (K == TKind::String) {
        element->WriteString(key, value);
    } else if constexpr (K == TKind::LocString) {
        site.WriteLocString(element, key, value);
    } else if constexpr (K == TKind::LocFlag) {
        site.WriteLocString(element, key, value ? QStringLiteral("1") : QStringLiteral("0"));
    } else if constexpr (K == TKind::DateTime) {
        element->WriteDateTime(key, value);
    } else if constexpr (K == TKind::Color) {
        element->WriteColor(key, value);
    } else {
        static_assert(K == TKind::Float);
        element->WriteFloat(key, value);
    }
}

// The program's design switches, which the topics step sets. A generation copies them when it
// starts (DesignSwitches) and its generators read its copy, never these.

// The program-wide print mode: on only while the topics step prints a topic to PDF, when pages
// leave out what a printed copy cannot use (lazy loading, WebP, folding, the cookie consent).
// Read from any thread.
bool PrintMode();
void SetPrintMode(bool Value);

// The program-wide design-editing switch: on unless the topics step shows its full-screen
// preview or edits the theme. Design pages carry their editing markup (ids and toolbars) only
// while it is on. Read from any thread.
bool DesignEditing();
void SetDesignEditing(bool Value);

// The program-wide theme-editing switch: on while the design view serves the theme editor; every
// step frame turns it off when it is activated or left.
bool ThemeEditing();
void SetThemeEditing(bool Value);

// The program-wide inline-editing switch of the design view: on at start, when editable fields
// are edited through the design page's rich-text editor instead of the browser's own editing.
bool CKEditMode();
void SetCKEditMode(bool Value);

// On while the paragraph editor regenerates one paragraph to replace it in the live design page:
// entry effects are then left out, so that the paragraph does not play them again.
bool InPlaceRefresh();
void SetInPlaceRefresh(bool Value);

// The five switches above as they stand now: what a generation starts with.
TQxDesignSwitches DesignSwitches();

// What every setter does after its write: the notes' marks on the site, or on the topic (which
// marks its groups, the site and, for a shop topic, the cart files).
void MarkSite(TQxSite &site, unsigned notes);
void MarkTopic(TQxTopic &topic, unsigned notes);

// The base elements.
inline TXMLTag *SiteBase(const TQxSite &site)
{
    return site.FXMLData.get();
}

inline TXMLTag *TopicBase(const TQxTopic &topic)
{
    return topic.FXMLData;
}

inline TQxSite &TopicSite(const TQxTopic &topic)
{
    return *topic.FParentSite;
}

// The accessors of the rows: of the site, of a topic, and of an item or paragraph element of a
// topic (which the topic's setters mark).
template <TKind K>
TValue<K> Get(const TQxSite &site, const TRow<K> &row)
{
    return Read<K>(site, SiteBase(site), row, row.Default);
}

// The row's value with a default that the getter computes.
template <TKind K>
TValue<K> GetOr(const TQxSite &site, const TRow<K> &row, const TValue<K> &def)
{
    return Read<K>(site, SiteBase(site), row, def);
}

template <TKind K>
void Set(TQxSite &site, const TRow<K> &row, TArg<K> value)
{
    Write(site, SiteBase(site), row, value);
    MarkSite(site, row.Notes);
}

template <TKind K>
TValue<K> Get(const TQxTopic &topic, const TRow<K> &row)
{
    return Read<K>(TopicSite(topic), TopicBase(topic), row, row.Default);
}

template <TKind K>
TValue<K> GetOr(const TQxTopic &topic, const TRow<K> &row, const TValue<K> &def)
{
    return Read<K>(TopicSite(topic), TopicBase(topic), row, def);
}

template <TKind K>
void Set(TQxTopic &topic, const TRow<K> &row, TArg<K> value)
{
    Write(TopicSite(topic), TopicBase(topic), row, value);
    MarkTopic(topic, row.Notes);
}

template <TKind K>
TValue<K> Get(const TQxTopic &topic, TXMLTag *element, const TRow<K> &row)
{
    return Read<K>(TopicSite(topic), element, row, row.Default);
}

template <TKind K>
void Set(TQxTopic &topic, TXMLTag *element, const TRow<K> &row, TArg<K> value)
{
    Write(TopicSite(topic), element, row, value);
    MarkTopic(topic, row.Notes);
}

} // namespace QxSettings

// Rows of the settings tables. Each macro is one row: the property's name, its kind (TKind),
// its path, its default ("{}" for none: false, 0 or the empty text) and its notes (TNote,
// joined by "|"). SETTING defines the getter and the setter, GETTER only the getter (the setter
// has a rule of its own), SETTER only the setter (the getter computes; a setter that compares
// first compares with it), ROW only the row, for hand-written accessors.
#define QX_ROW(Name, Kind, Path, Default, Notes)                                                   \
    static const QxSettings::TRow<QxSettings::TKind::Kind> kRow##Name{                             \
        QxSettings::ParsePath(Path), Default, [] {                                                 \
            using namespace QxSettings;                                                            \
            return unsigned(Notes);                                                                \
        }()};

#define QX_COMPARE_FIRST(Name, Getter, Value)                                                      \
    if ((kRow##Name.Notes & QxSettings::ComparesFirst) && Getter == (Value))                       \
        return;

// The accessors of a row named Name of Class (TQxSite or TQxTopic).
#define QX_GETTER_OF(Class, Name, Kind)                                                            \
    QxSettings::TValue<QxSettings::TKind::Kind> Class::Name() const                                \
    {                                                                                              \
        return QxSettings::Get(*this, kRow##Name);                                                 \
    }
#define QX_SETTER_OF(Class, Name, Kind)                                                            \
    void Class::Set##Name(QxSettings::TArg<QxSettings::TKind::Kind> Value)                         \
    {                                                                                              \
        QX_COMPARE_FIRST(Name, Name(), Value)                                                      \
        QxSettings::Set(*this, kRow##Name, Value);                                                 \
    }

#define QX_SITE_GETTER(Name, Kind, Path, Default, Notes)                                           \
    QX_ROW(Name, Kind, Path, Default, Notes) QX_GETTER_OF(TQxSite, Name, Kind)
#define QX_SITE_SETTER(Name, Kind, Path, Default, Notes)                                           \
    QX_ROW(Name, Kind, Path, Default, Notes) QX_SETTER_OF(TQxSite, Name, Kind)
#define QX_SITE_SETTING(Name, Kind, Path, Default, Notes)                                          \
    QX_ROW(Name, Kind, Path, Default, Notes)                                                       \
    QX_GETTER_OF(TQxSite, Name, Kind) QX_SETTER_OF(TQxSite, Name, Kind)

#define QX_TOPIC_GETTER(Name, Kind, Path, Default, Notes)                                          \
    QX_ROW(Name, Kind, Path, Default, Notes) QX_GETTER_OF(TQxTopic, Name, Kind)
#define QX_TOPIC_SETTER(Name, Kind, Path, Default, Notes)                                          \
    QX_ROW(Name, Kind, Path, Default, Notes) QX_SETTER_OF(TQxTopic, Name, Kind)
#define QX_TOPIC_SETTING(Name, Kind, Path, Default, Notes)                                         \
    QX_ROW(Name, Kind, Path, Default, Notes)                                                       \
    QX_GETTER_OF(TQxTopic, Name, Kind) QX_SETTER_OF(TQxTopic, Name, Kind)

// An item or paragraph value: methods of TQxTopic whose first argument is the item or paragraph
// element, with a getter and a setter name of their own.
#define QX_ELEMENT_SETTING(Getter, Setter, Kind, Path, Default, Notes)                             \
    QX_ROW(Getter, Kind, Path, Default, Notes)                                                     \
    QxSettings::TValue<QxSettings::TKind::Kind> TQxTopic::Getter(TXMLTag *AElement) const          \
    {                                                                                              \
        return QxSettings::Get(*this, AElement, kRow##Getter);                                     \
    }                                                                                              \
    void TQxTopic::Setter(TXMLTag *AElement, QxSettings::TArg<QxSettings::TKind::Kind> Value)      \
    {                                                                                              \
        QX_COMPARE_FIRST(Getter, Getter(AElement), Value)                                          \
        QxSettings::Set(*this, AElement, kRow##Getter, Value);                                     \
    }
