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

// The accessor macros cast to this type, which picks the one overload that returns the row's kind.
// An accessor of another type then fails to compile instead of being converted silently.
template <class C, TKind K>
using TGetterOf = TValue<K> (C::*)() const;
// The argument is TArg, the form a setter takes, while getters return TValue. The two must not be
// swapped, or the casts in the macros stop matching.
template <class C, TKind K>
using TSetterOf = void (C::*)(TArg<K>);
template <TKind K>
using TElementGetter = TValue<K> (TQxTopic::*)(const TXMLTag *) const;
template <TKind K>
using TElementSetter = void (TQxTopic::*)(TXMLTag *, TArg<K>);

// QVariant::value gives a default-constructed value when the variant cannot be converted, so a
// caller that passes an unsuitable variant stores that default and gets no error.
template <TKind K>
TValue<K> FromVariant(const QVariant &value)
{
    return value.value<TValue<K>>();
}

// The row is a template argument, not a parameter, so every row gets a plain function of its own
// whose address fits a field of TRowInfo.
template <TKind K, const TRow<K> &R>
QVariant DefaultOf()
{
    return QVariant::fromValue(R.Default);
}

// The row's value below the target's base, and its write with the row's marks.
template <TBase B, TKind K, const TRow<K> &R>
TValue<K> ValueOf(const TTarget &t)
{
    // Only the branch of B is compiled, and it dereferences its pointer without a test. A site row
    // needs t.Site, a topic row t.Topic, and an element row t.Topic together with the t.Element
    // below it.
    if constexpr (B == TBase::Site)
        return Get(*t.Site, R);
    else if constexpr (B == TBase::Topic)
        return Get(*t.Topic, R);
    else
        return Get(*t.Topic, t.Element, R);
}

// Writes without comparing first. SetRow adds that comparison, while Store comes here directly and
// so writes even an equal value.
template <TBase B, TKind K, const TRow<K> &R>
void StoreValue(const TTarget &t, TArg<K> value)
{
    if constexpr (B == TBase::Site)
        Set(*t.Site, R, value);
    else if constexpr (B == TBase::Topic)
        Set(*t.Topic, R, value);
    else
        Set(*t.Topic, t.Element, R, value);
}

// Reads through the row alone and passes by any accessor with a rule of its own, so its result can
// differ from that of GetVia for the same row.
template <TBase B, TKind K, const TRow<K> &R>
QVariant Stored(const TTarget &t)
{
    return QVariant::fromValue(ValueOf<B, K, R>(t));
}

// The counterpart of Stored: no accessor runs and nothing is compared, but Set still receives the
// row with its notes.
template <TBase B, TKind K, const TRow<K> &R>
void Store(const TTarget &t, const QVariant &value)
{
    StoreValue<B, K, R>(t, FromVariant<K>(value));
}

// A row without accessors set through its table: as a generated setter would, it compares first
// when its notes say so.
template <TBase B, TKind K, const TRow<K> &R>
void SetRow(const TTarget &t, const QVariant &value)
{
    // Converted once, before the comparison, so that two typed values are compared. A number given
    // as text, such as "5", then equals a stored 5.
    const TValue<K> v = FromVariant<K>(value);
    // The value read here includes the row's default, so with ComparesFirst, setting a missing
    // value to its default returns early and leaves the document as it was.
    if ((R.Notes & ComparesFirst) && ValueOf<B, K, R>(t) == v)
        return;
    StoreValue<B, K, R>(t, v);
}

// The accessors of a site or topic row, and of a paragraph or item row.
template <class C>
C &Object(const TTarget &t)
{
    // The class decides which pointer of the target is used; a class other than TQxSite is taken
    // to be the topic.
    if constexpr (std::is_same_v<C, TQxSite>)
        return *t.Site;
    else
        return *t.Topic;
}

// Calls the accessor itself, so a hand-written getter's rule applies to what the table reads. The
// member pointer is a template argument for the same reason as the row in DefaultOf.
template <class C, TKind K, TGetterOf<C, K> G>
QVariant GetVia(const TTarget &t)
{
    return QVariant::fromValue((Object<C>(t).*G)());
}

template <class C, TKind K, TSetterOf<C, K> S>
void SetVia(const TTarget &t, const QVariant &value)
{
    (Object<C>(t).*S)(FromVariant<K>(value));
}

// Paragraph and item accessors are members of the topic that take the element as an argument, so
// both pointers of the target are handed on.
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

// An entry without accessors: reading is the same function in both places, but the two writers
// differ, SetRow comparing when the notes ask for it and Store never doing so.
template <TBase B, TKind K, const TRow<K> &R>
constexpr TRowInfo Row(std::u16string_view name, std::u16string_view path, unsigned notes)
{
    // The initialiser is positional: accessor read, accessor write, direct read, direct write,
    // default. The two reads share one signature, as do the two writes, so swapping them would
    // still compile.
    return {name, path, K, notes, &Stored<B, K, R>, &SetRow<B, K, R>, &Stored<B, K, R>,
            &Store<B, K, R>, &DefaultOf<K, R>};
}

// An entry with accessors: the first two functions go through G and S, the next two straight to
// the row.
template <class C, TKind K, const TRow<K> &R, TGetterOf<C, K> G, TSetterOf<C, K> S>
constexpr TRowInfo Pair(std::u16string_view name, std::u16string_view path, unsigned notes)
{
    // The direct functions need a base, which follows from the class, so the macros need not pass
    // one that could contradict it.
    constexpr TBase base = std::is_same_v<C, TQxSite> ? TBase::Site : TBase::Topic;
    return {name,
            path,
            K,
            notes,
            &GetVia<C, K, G>,
            &SetVia<C, K, S>,
            &Stored<base, K, R>,
            &Store<base, K, R>,
            &DefaultOf<K, R>};
}

// Like Pair, but the class is fixed to TQxTopic and the base to Element, so only the kind, the row
// and the accessors vary.
template <TKind K, const TRow<K> &R, TElementGetter<K> G, TElementSetter<K> S>
constexpr TRowInfo ElementPair(std::u16string_view name, std::u16string_view path,
                               unsigned notes)
{
    return {name,
            path,
            K,
            notes,
            &ElementGet<K, G>,
            &ElementSet<K, S>,
            &Stored<TBase::Element, K, R>,
            &Store<TBase::Element, K, R>,
            &DefaultOf<K, R>};
}

} // namespace QxSettings::Info

// The lambda gives the using directive a scope of its own, so a row list can write ComparesFirst |
// Cart unqualified without opening the namespace to the including unit.
#define QX_INFO_NOTES(Notes)                                                                       \
    [] {                                                                                           \
        using namespace QxSettings;                                                                \
        return unsigned(Notes);                                                                    \
    }()
// The closing comma makes each row one element of the array. u"" #Name joins into one UTF-16
// literal, so a row named Foo is entered as u"Foo".
#define QX_INFO_ROW(Base, Class, Name, Kind, Path, Notes)                                          \
    QxSettings::Info::Row<QxSettings::TBase::Base, QxSettings::TKind::Kind, Class::kRow##Name>(    \
        u"" #Name, Path, QX_INFO_NOTES(Notes)),
// The setter's name is built as Set plus the row's name, so a row Foo needs both Foo and SetFoo in
// the class, whichever of them is hand-written.
#define QX_INFO_PAIR(Class, Name, Kind, Path, Notes)                                               \
    QxSettings::Info::Pair<                                                                        \
        Class, QxSettings::TKind::Kind, Class::kRow##Name,                                         \
        static_cast<QxSettings::Info::TGetterOf<Class, QxSettings::TKind::Kind>>(&Class::Name),    \
        static_cast<QxSettings::Info::TSetterOf<Class, QxSettings::TKind::Kind>>(                  \
            &Class::Set##Name)>(u"" #Name, Path, QX_INFO_NOTES(Notes)),

#endif

// These macros stand outside the guard because uqxRowsEnd.h removes them after each list, while
// the templates above must be defined only once. Default is dropped here, since DefaultOf reads it
// from the defined row.
#define QX_SITE_SETTING(Name, Kind, Path, Default, Notes)                                          \
    QX_INFO_PAIR(TQxSite, Name, Kind, Path, Notes)
// GETTER and SETTER only tell which accessor is generated. Both exist in the class, so the entry
// is the same as for SETTING.
#define QX_SITE_GETTER(Name, Kind, Path, Default, Notes)                                           \
    QX_INFO_PAIR(TQxSite, Name, Kind, Path, Notes)
#define QX_SITE_SETTER(Name, Kind, Path, Default, Notes)                                           \
    QX_INFO_PAIR(TQxSite, Name, Kind, Path, Notes)
// A ROW entry works on the row directly; hand-written accessors that may exist for it are not
// called through the table.
#define QX_SITE_ROW(Name, Kind, Path, Default, Notes)                                              \
    QX_INFO_ROW(Site, TQxSite, Name, Kind, Path, Notes)
#define QX_TOPIC_SETTING(Name, Kind, Path, Default, Notes)                                         \
    QX_INFO_PAIR(TQxTopic, Name, Kind, Path, Notes)
#define QX_TOPIC_GETTER(Name, Kind, Path, Default, Notes)                                          \
    QX_INFO_PAIR(TQxTopic, Name, Kind, Path, Notes)
#define QX_TOPIC_SETTER(Name, Kind, Path, Default, Notes)                                          \
    QX_INFO_PAIR(TQxTopic, Name, Kind, Path, Notes)
#define QX_TOPIC_ROW(Name, Kind, Path, Default, Notes)                                             \
    QX_INFO_ROW(Topic, TQxTopic, Name, Kind, Path, Notes)
// The setter is named separately because it need not be Set plus the getter's name. The entry
// itself is named after the getter.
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
// These rows belong to QxElementRows, not to TQxTopic, so there are no accessors to point to.
#define QX_ELEMENT_ROW(Name, Kind, Path, Default, Notes)                                           \
    QX_INFO_ROW(Element, QxElementRows, Name, Kind, Path, Notes)
