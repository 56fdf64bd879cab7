// The row lists of model/rows/ as entries of their table (model/uqxSettingTables.h): included
// inside the initialiser of a table's array, after the list's definitions. Included without a
// guard; model/uqxRowsEnd.h undoes it.

#include "model/uqxElementRows.h"
#include "model/uqxRowsEnd.h"
#include "model/uqxSettingTables.h"
#include "settings/uqxSettings.h"

#ifndef QX_ROWS_INFO_THUNKS
#define QX_ROWS_INFO_THUNKS

namespace QxSettings::Info {

template <class C, TKind K>
using TGetterOf = TValue<K> (C::*)() const;
template <class C, TKind K>
using TSetterOf = void (C::*)(TArg<K>);
template <TKind K>
using TElementGetter = TValue<K> (TQxTopic::*)(const TXMLTag *) const;
template <TKind K>
using TElementSetter = void (TQxTopic::*)(TXMLTag *, TArg<K>);

template <TKind K>
TValue<K> FromVariant(const QVariant &value)
{
    return value.value<TValue<K>>();
}

template <TKind K, const TRow<K> &R>
QVariant DefaultOf()
{
    return QVariant::fromValue(R.Default);
}

template <TKind K, const TRow<K> &R>
QVariant SiteStored(const TTarget &t)
{
    return QVariant::fromValue(Get(*t.Site, R));
}

template <TKind K, const TRow<K> &R>
void SiteStore(const TTarget &t, const QVariant &value)
{
    Set(*t.Site, R, FromVariant<K>(value));
}

template <TKind K, const TRow<K> &R>
QVariant TopicStored(const TTarget &t)
{
    return QVariant::fromValue(Get(*t.Topic, R));
}

template <TKind K, const TRow<K> &R>
void TopicStore(const TTarget &t, const QVariant &value)
{
    Set(*t.Topic, R, FromVariant<K>(value));
}

template <TKind K, const TRow<K> &R>
QVariant ElementStored(const TTarget &t)
{
    return QVariant::fromValue(Get(*t.Topic, t.Element, R));
}

template <TKind K, const TRow<K> &R>
void ElementStore(const TTarget &t, const QVariant &value)
{
    Set(*t.Topic, t.Element, R, FromVariant<K>(value));
}

// A row without accessors set through its table: as a generated setter would, it compares first
// when its notes say so.
template <TKind K, const TRow<K> &R>
void SiteSetRow(const TTarget &t, const QVariant &value)
{
    const TValue<K> v = FromVariant<K>(value);
    if ((R.Notes & ComparesFirst) && Get(*t.Site, R) == v)
        return;
    Set(*t.Site, R, v);
}

template <TKind K, const TRow<K> &R>
void TopicSetRow(const TTarget &t, const QVariant &value)
{
    const TValue<K> v = FromVariant<K>(value);
    if ((R.Notes & ComparesFirst) && Get(*t.Topic, R) == v)
        return;
    Set(*t.Topic, R, v);
}

template <TKind K, const TRow<K> &R>
void ElementSetRow(const TTarget &t, const QVariant &value)
{
    const TValue<K> v = FromVariant<K>(value);
    if ((R.Notes & ComparesFirst) && Get(*t.Topic, t.Element, R) == v)
        return;
    Set(*t.Topic, t.Element, R, v);
}

template <TKind K, TGetterOf<TQxSite, K> G>
QVariant SiteGet(const TTarget &t)
{
    return QVariant::fromValue((t.Site->*G)());
}

template <TKind K, TSetterOf<TQxSite, K> S>
void SiteSet(const TTarget &t, const QVariant &value)
{
    (t.Site->*S)(FromVariant<K>(value));
}

template <TKind K, TGetterOf<TQxTopic, K> G>
QVariant TopicGet(const TTarget &t)
{
    return QVariant::fromValue((t.Topic->*G)());
}

template <TKind K, TSetterOf<TQxTopic, K> S>
void TopicSet(const TTarget &t, const QVariant &value)
{
    (t.Topic->*S)(FromVariant<K>(value));
}

template <TKind K, TElementGetter<K> G>
QVariant ElementGet(const TTarget &t)
{
    return QVariant::fromValue((t.Topic->*G)(t.Element));
}

template <TKind K, TElementSetter<K> S>
void ElementSet(const TTarget &t, const QVariant &value)
{
    (t.Topic->*S)(t.Element, FromVariant<K>(value));
}

template <TKind K, const TRow<K> &R>
constexpr TRowInfo SiteRow(std::u16string_view name, std::u16string_view path, unsigned notes)
{
    return {name, path, K, notes, &SiteStored<K, R>, &SiteSetRow<K, R>, &SiteStored<K, R>,
            &SiteStore<K, R>, &DefaultOf<K, R>};
}

template <TKind K, const TRow<K> &R, TGetterOf<TQxSite, K> G, TSetterOf<TQxSite, K> S>
constexpr TRowInfo SitePair(std::u16string_view name, std::u16string_view path, unsigned notes)
{
    return {name, path, K, notes, &SiteGet<K, G>, &SiteSet<K, S>, &SiteStored<K, R>,
            &SiteStore<K, R>, &DefaultOf<K, R>};
}

template <TKind K, const TRow<K> &R>
constexpr TRowInfo TopicRow(std::u16string_view name, std::u16string_view path, unsigned notes)
{
    return {name, path, K, notes, &TopicStored<K, R>, &TopicSetRow<K, R>, &TopicStored<K, R>,
            &TopicStore<K, R>, &DefaultOf<K, R>};
}

template <TKind K, const TRow<K> &R, TGetterOf<TQxTopic, K> G, TSetterOf<TQxTopic, K> S>
constexpr TRowInfo TopicPair(std::u16string_view name, std::u16string_view path, unsigned notes)
{
    return {name, path, K, notes, &TopicGet<K, G>, &TopicSet<K, S>, &TopicStored<K, R>,
            &TopicStore<K, R>, &DefaultOf<K, R>};
}

template <TKind K, const TRow<K> &R>
constexpr TRowInfo ElementRow(std::u16string_view name, std::u16string_view path, unsigned notes)
{
    return {name, path, K, notes, &ElementStored<K, R>, &ElementSetRow<K, R>,
            &ElementStored<K, R>, &ElementStore<K, R>, &DefaultOf<K, R>};
}

template <TKind K, const TRow<K> &R, TElementGetter<K> G, TElementSetter<K> S>
constexpr TRowInfo ElementPair(std::u16string_view name, std::u16string_view path,
                               unsigned notes)
{
    return {name, path, K, notes, &ElementGet<K, G>, &ElementSet<K, S>, &ElementStored<K, R>,
            &ElementStore<K, R>, &DefaultOf<K, R>};
}

} // namespace QxSettings::Info

#define QX_INFO_NOTES(Notes)                                                                       \
    [] {                                                                                           \
        using namespace QxSettings;                                                                \
        return unsigned(Notes);                                                                    \
    }()
#define QX_INFO_ROW(Maker, Class, Name, Kind, Path, Notes)                                         \
    QxSettings::Info::Maker<QxSettings::TKind::Kind, Class::kRow##Name>(u"" #Name, Path,           \
                                                                        QX_INFO_NOTES(Notes)),
#define QX_INFO_PAIR(Maker, Class, Name, Kind, Path, Notes)                                        \
    QxSettings::Info::Maker<                                                                       \
        QxSettings::TKind::Kind, Class::kRow##Name,                                                \
        static_cast<QxSettings::Info::TGetterOf<Class, QxSettings::TKind::Kind>>(&Class::Name),    \
        static_cast<QxSettings::Info::TSetterOf<Class, QxSettings::TKind::Kind>>(                  \
            &Class::Set##Name)>(u"" #Name, Path, QX_INFO_NOTES(Notes)),

#endif

#define QX_SITE_SETTING(Name, Kind, Path, Default, Notes)                                          \
    QX_INFO_PAIR(SitePair, TQxSite, Name, Kind, Path, Notes)
#define QX_SITE_GETTER(Name, Kind, Path, Default, Notes)                                           \
    QX_INFO_PAIR(SitePair, TQxSite, Name, Kind, Path, Notes)
#define QX_SITE_SETTER(Name, Kind, Path, Default, Notes)                                           \
    QX_INFO_PAIR(SitePair, TQxSite, Name, Kind, Path, Notes)
#define QX_SITE_ROW(Name, Kind, Path, Default, Notes)                                              \
    QX_INFO_ROW(SiteRow, TQxSite, Name, Kind, Path, Notes)
#define QX_TOPIC_SETTING(Name, Kind, Path, Default, Notes)                                         \
    QX_INFO_PAIR(TopicPair, TQxTopic, Name, Kind, Path, Notes)
#define QX_TOPIC_GETTER(Name, Kind, Path, Default, Notes)                                          \
    QX_INFO_PAIR(TopicPair, TQxTopic, Name, Kind, Path, Notes)
#define QX_TOPIC_SETTER(Name, Kind, Path, Default, Notes)                                          \
    QX_INFO_PAIR(TopicPair, TQxTopic, Name, Kind, Path, Notes)
#define QX_TOPIC_ROW(Name, Kind, Path, Default, Notes)                                             \
    QX_INFO_ROW(TopicRow, TQxTopic, Name, Kind, Path, Notes)
#define QX_ELEMENT_SETTING(Getter, Setter, Kind, Path, Default, Notes)                             \
    QxSettings::Info::ElementPair<                                                                 \
        QxSettings::TKind::Kind, TQxTopic::kRow##Getter,                                           \
        static_cast<QxSettings::Info::TElementGetter<QxSettings::TKind::Kind>>(&TQxTopic::Getter), \
        static_cast<QxSettings::Info::TElementSetter<QxSettings::TKind::Kind>>(                    \
            &TQxTopic::Setter)>(u"" #Getter, Path, QX_INFO_NOTES(Notes)),
#define QX_ELEMENT_GETTER(Getter, Setter, Kind, Path, Default, Notes)                              \
    QX_ELEMENT_SETTING(Getter, Setter, Kind, Path, Default, Notes)
#define QX_ELEMENT_SETTER(Getter, Setter, Kind, Path, Default, Notes)                              \
    QX_ELEMENT_SETTING(Getter, Setter, Kind, Path, Default, Notes)
#define QX_ELEMENT_ROW(Name, Kind, Path, Default, Notes)                                           \
    QX_INFO_ROW(ElementRow, QxElementRows, Name, Kind, Path, Notes)
