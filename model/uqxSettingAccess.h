#pragma once

// Reading and writing the rows of model/uqxSettingKinds.h over the site document, for the
// generated accessors (settings/) and for the model's own units that read a row directly.

#include "SharedUni/sNKXML.h"
#include "model/uqxSettingKinds.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

namespace QxSettings {

namespace Detail {

inline const QString &UsedAttribute()
{
    static const QString name = QStringLiteral("used");
    return name;
}

// The element that holds the row's value below base, found but never made (base itself for a
// whole-path row); null when it is missing.
template <TKind K>
const TXMLTag *ExistingElement(const TXMLTag *base, const TRow<K> &row)
{
    return base && row.Split ? base->FindTag(row.Element) : base;
}

template <TKind K>
TXMLTag *ExistingElement(TXMLTag *base, const TRow<K> &row)
{
    return base && row.Split ? base->FindTag(row.Element) : base;
}

template <TKind K>
void WriteAt(TQxSite *site, TXMLTag *element, const QString &key, TArg<K> value)
{
    if constexpr (K == TKind::Flag) {
        element->SetAttr(UsedAttribute(), value ? QStringLiteral("yes") : QStringLiteral("no"));
    } else if constexpr (K == TKind::Bool) {
        element->WriteBool(key, value);
    } else if constexpr (K == TKind::Int) {
        element->WriteInteger(key, value);
    } else if constexpr (K == TKind::String) {
        element->WriteString(key, value);
    } else if constexpr (K == TKind::LocString || K == TKind::OwnLocString) {
        site->WriteLocString(element, key, value);
    } else if constexpr (K == TKind::LocFlag) {
        site->WriteLocString(element, key, value ? QStringLiteral("1") : QStringLiteral("0"));
    } else if constexpr (K == TKind::DateTime) {
        element->WriteDateTime(key, value);
    } else if constexpr (K == TKind::Color) {
        element->WriteColor(key, value);
    } else {
        static_assert(K == TKind::Float);
        element->WriteFloat(key, value);
    }
}

// The value of key below element (the attribute "used" of element for a Flag row).
// site is dereferenced only for a per-language kind.
template <TKind K>
TValue<K> ReadAt(const TQxSite *site, const TXMLTag *element, const QString &key,
                 const TValue<K> &def)
{
    if constexpr (K == TKind::Flag) {
        const QString used = element->GetAttr(UsedAttribute());
        return used.isEmpty() ? def : used == QLatin1String("yes");
    } else if constexpr (K == TKind::Bool) {
        return element->ReadBool(key, def);
    } else if constexpr (K == TKind::Int) {
        return element->ReadInteger(key, def);
    } else if constexpr (K == TKind::String) {
        return element->ReadString(key, def);
    } else if constexpr (K == TKind::LocString) {
        return site->ReadLocString(element, key, def);
    } else if constexpr (K == TKind::OwnLocString) {
        return element->ReadString(key + site->FML_LangISO639Ext, def);
    } else if constexpr (K == TKind::LocFlag) {
        return site->ReadLocString(element, key,
                                   def ? QStringLiteral("1") : QStringLiteral("0")) ==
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

} // namespace Detail

// Reads a row's value below base, with def for a missing value; def when there is no base.
template <TKind K>
TValue<K> Read(const TQxSite &site, TXMLTag *base, const TRow<K> &row, const TValue<K> &def)
{
    if (!base)
        return def;
    // A whole-path value is read from the base; else the element is found (and made) first.
    const TXMLTag *element = row.Split ? base->FindTag(row.Element, true) : base;
    return Detail::ReadAt<K>(&site, element, row.StoredKey(), def);
}

// The same without adding anything to the document: def when the row's element is missing.
template <TKind K>
TValue<K> ReadExisting(const TQxSite &site, const TXMLTag *base, const TRow<K> &row,
                       const TValue<K> &def)
{
    const TXMLTag *element = Detail::ExistingElement(base, row);
    return element ? Detail::ReadAt<K>(&site, element, row.StoredKey(), def) : def;
}

// A per-language row's value in the language of iso639Ext ("-" + code, empty for the main
// language), as a generation of that language reads it, whatever language the site edits; an
// OwnLocString row reads that language's own value only. Adds nothing; def when the value is
// missing.
template <TKind K>
QString GetInLanguage(const TQxSite &site, const TXMLTag *base, const TRow<K> &row,
                      const QString &iso639Ext, const QString &def)
{
    static_assert(K == TKind::LocString || K == TKind::OwnLocString, "a per-language row");
    const TXMLTag *element = Detail::ExistingElement(base, row);
    if (!element)
        return def;
    if constexpr (K == TKind::OwnLocString)
        return element->ReadString(row.StoredKey() + iso639Ext, def);
    else
        return site.ReadLocStringISO639Ext(iso639Ext, element, row.StoredKey(), def);
}

// A per-language row's value in the main language, from a document that belongs to no open site
// (the file of another site): there is no site to name a language, and the main language's value
// is stored under the bare key. Adds nothing; def when the value is missing.
inline QString ReadMainLanguage(const TXMLTag *base, const TRow<TKind::LocString> &row,
                                const QString &def)
{
    const TXMLTag *element = Detail::ExistingElement(base, row);
    return element ? element->ReadString(row.StoredKey(), def) : def;
}

// Writes a row's value below base, creating what is missing; nothing without a base. Marks
// nothing.
template <TKind K>
void Write(TQxSite &site, TXMLTag *base, const TRow<K> &row, TArg<K> value)
{
    if (base)
        Detail::WriteAt<K>(&site, row.Split ? base->FindTag(row.Element, true) : base,
                           row.StoredKey(), value);
}

namespace Detail {

template <TKind K>
bool IsStoredAt(const TQxSite *site, const TXMLTag *base, const TRow<K> &row)
{
    const TXMLTag *element = ExistingElement(base, row);
    if (!element)
        return false;
    if constexpr (K == TKind::Flag)
        return !element->GetAttr(UsedAttribute()).isEmpty();
    const QString &key = row.StoredKey();
    if constexpr (K == TKind::LocString || K == TKind::LocFlag)
        return site->ReadLocString(element, key, QStringLiteral("\x01")) !=
               QLatin1String("\x01");
    if constexpr (K == TKind::OwnLocString)
        return element->FindTag(key + site->FML_LangISO639Ext) != nullptr;
    return element->FindTag(key) != nullptr;
}

} // namespace Detail

// True when the row's value is stored below base (a present empty value counts); adds nothing.
// For a per-language row: whether the language being edited reads a stored value, which may be
// the main language's, as its getter would.
template <TKind K>
bool IsStored(const TQxSite &site, const TXMLTag *base, const TRow<K> &row)
{
    return Detail::IsStoredAt<K>(&site, base, row);
}

// Removes the row's stored value below base (the value of the language being edited for a
// per-language row), so that it reads its default again; the row's element stays. Marks
// nothing.
template <TKind K>
void Clear(TQxSite &site, TXMLTag *base, const TRow<K> &row)
{
    TXMLTag *element = Detail::ExistingElement(base, row);
    if (!element)
        return;
    const QString &key = row.StoredKey();
    if constexpr (K == TKind::Flag)
        element->SetAttr(Detail::UsedAttribute(), QString());
    else if constexpr (K == TKind::LocString || K == TKind::LocFlag || K == TKind::OwnLocString)
        site.DeleteLocTag(element, key);
    else
        element->DeleteTag(key);
}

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

// A paragraph's or item's value: nothing is added to the document by a read.
template <TKind K>
TValue<K> Get(const TQxSite &site, const TXMLTag *element, const TRow<K> &row)
{
    return ReadExisting<K>(site, element, row, row.Default);
}

template <TKind K>
TValue<K> GetOr(const TQxSite &site, const TXMLTag *element, const TRow<K> &row,
                const TValue<K> &def)
{
    return ReadExisting<K>(site, element, row, def);
}

template <TKind K>
TValue<K> Get(const TQxTopic &topic, const TXMLTag *element, const TRow<K> &row)
{
    return ReadExisting<K>(TopicSite(topic), element, row, row.Default);
}

template <TKind K>
TValue<K> GetOr(const TQxTopic &topic, const TXMLTag *element, const TRow<K> &row,
                const TValue<K> &def)
{
    return ReadExisting<K>(TopicSite(topic), element, row, def);
}

template <TKind K>
void Set(TQxTopic &topic, TXMLTag *element, const TRow<K> &row, TArg<K> value)
{
    Write(TopicSite(topic), element, row, value);
    MarkTopic(topic, row.Notes);
}

// Rows whose value needs no language, on an element without a site at hand (a list entry, the
// editor's own element): the same rules as above, a read adds nothing.
template <TKind K>
inline constexpr bool NeedsLanguage =
    K == TKind::LocString || K == TKind::OwnLocString || K == TKind::LocFlag;

template <TKind K>
TValue<K> GetOr(const TXMLTag *element, const TRow<K> &row, const TValue<K> &def)
{
    static_assert(!NeedsLanguage<K>, "a per-language row is read through its site");
    element = Detail::ExistingElement(element, row);
    return element ? Detail::ReadAt<K>(nullptr, element, row.StoredKey(), def) : def;
}

template <TKind K>
TValue<K> Get(const TXMLTag *element, const TRow<K> &row)
{
    return GetOr<K>(element, row, row.Default);
}

template <TKind K>
void Write(TXMLTag *element, const TRow<K> &row, TArg<K> value)
{
    static_assert(!NeedsLanguage<K>, "a per-language row is written through its site");
    if (element)
        Detail::WriteAt<K>(nullptr, row.Split ? element->FindTag(row.Element, true) : element,
                           row.StoredKey(), value);
}

template <TKind K>
bool IsStored(const TXMLTag *element, const TRow<K> &row)
{
    static_assert(!NeedsLanguage<K>, "a per-language row is looked up through its site");
    return Detail::IsStoredAt<K>(nullptr, element, row);
}

// The row's value as the text it is stored as, whatever its kind (a number kept as written);
// adds nothing.
template <TKind K>
QString GetText(const TXMLTag *element, const TRow<K> &row, const QString &def = {})
{
    static_assert(!NeedsLanguage<K> && K != TKind::Flag, "the text of a stored key");
    element = Detail::ExistingElement(element, row);
    return element ? element->ReadString(row.StoredKey(), def) : def;
}

// The dotted path of the row's value below its base, for walks that take a path (the language
// copies of a text, the media a value names).
template <TKind K>
QString StoredPath(const TRow<K> &row)
{
    static_assert(K != TKind::Flag, "a flag is an attribute, not a path");
    return row.Split ? row.Element + u'.' + row.Key : row.Element;
}

} // namespace QxSettings
