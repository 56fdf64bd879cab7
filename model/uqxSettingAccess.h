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

// The value of key below element (the attribute "used" of element for a Flag row).
template <TKind K>
TValue<K> ReadAt(const TQxSite &site, const TXMLTag *element, const QString &key,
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
        return site.ReadLocString(element, key, def);
    } else if constexpr (K == TKind::OwnLocString) {
        return element->ReadString(key + site.FML_LangISO639Ext, def);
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

} // namespace Detail

// Reads a row's value below base, with def for a missing value; def when there is no base.
template <TKind K>
TValue<K> Read(const TQxSite &site, TXMLTag *base, const TRow<K> &row, const TValue<K> &def)
{
    if (!base)
        return def;
    // A whole-path value is read from the base; else the element is found (and made) first.
    const TXMLTag *element = row.Split ? base->FindTag(row.Element, true) : base;
    return Detail::ReadAt<K>(site, element, row.Split ? row.Key : row.Element, def);
}

// The same without adding anything to the document: def when the row's element is missing.
template <TKind K>
TValue<K> ReadExisting(const TQxSite &site, const TXMLTag *base, const TRow<K> &row,
                       const TValue<K> &def)
{
    const TXMLTag *element = base && row.Split ? base->FindTag(row.Element) : base;
    if (!element)
        return def;
    return Detail::ReadAt<K>(site, element, row.Split ? row.Key : row.Element, def);
}

// A per-language row's value in the main language, from a document that belongs to no open site
// (the file of another site): there is no site to name a language, and the main language's value
// is stored under the bare key. Adds nothing; def when the value is missing.
inline QString ReadMainLanguage(const TXMLTag *base, const TRow<TKind::LocString> &row,
                                const QString &def)
{
    const TXMLTag *element = base && row.Split ? base->FindTag(row.Element) : base;
    return element ? element->ReadString(row.Split ? row.Key : row.Element, def) : def;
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
    } else if constexpr (K == TKind::LocString || K == TKind::OwnLocString) {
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

// True when the row's value is stored below base (a present empty value counts); adds nothing.
template <TKind K>
bool IsStored(const TQxSite &site, const TXMLTag *base, const TRow<K> &row)
{
    const TXMLTag *element = base && row.Split ? base->FindTag(row.Element) : base;
    if (!element)
        return false;
    if constexpr (K == TKind::Flag)
        return !element->GetAttr(Detail::UsedAttribute()).isEmpty();
    const QString &key = row.Split ? row.Key : row.Element;
    if constexpr (K == TKind::LocString || K == TKind::LocFlag)
        return site.ReadLocString(element, key, QStringLiteral("\x01")) != QLatin1String("\x01");
    if constexpr (K == TKind::OwnLocString)
        return element->FindTag(key + site.FML_LangISO639Ext) != nullptr;
    return element->FindTag(key) != nullptr;
}

// Removes the row's stored value below base (the value of the language being edited for a
// per-language row), so that it reads its default again; the row's element stays. Marks
// nothing.
template <TKind K>
void Clear(TQxSite &site, TXMLTag *base, const TRow<K> &row)
{
    TXMLTag *element = base && row.Split ? base->FindTag(row.Element) : base;
    if (!element)
        return;
    const QString &key = row.Split ? row.Key : row.Element;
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

} // namespace QxSettings
