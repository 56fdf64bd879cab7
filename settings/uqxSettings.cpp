#include "settings/uqxSettings.h"

#include "model/uqxSite.h"
#include "model/uqxTopic.h"

namespace QxSettings {

namespace {

// The element a row's key is read from or written to, and the key: the base and the whole path
// for a whole-path value, else the element found (and made) first and the key below it.
struct TPlace
{
    TXMLTag *Element;
    QString Key;
};

TPlace Locate(TXMLTag *base, const TPath &path)
{
    if (!path.Split)
        return {base, Text(path.Element)};
    return {base->FindTag(Text(path.Element), true), Text(path.Key)};
}

const QString &UsedAttribute()
{
    static const QString name = QStringLiteral("used");
    return name;
}

} // namespace

template <TKind K>
TValue<K> Read(const TQxSite &site, TXMLTag *base, const TPath &path, const TValue<K> &def)
{
    if (!base)
        return def;
    const TPlace at = Locate(base, path);
    if constexpr (K == TKind::Flag) {
        const QString used = at.Element->GetAttr(UsedAttribute());
        return used.isEmpty() ? def : used == QLatin1String("yes");
    } else if constexpr (K == TKind::Bool) {
        return at.Element->ReadBool(at.Key, def);
    } else if constexpr (K == TKind::Int) {
        return at.Element->ReadInteger(at.Key, def);
    } else if constexpr (K == TKind::String) {
        return at.Element->ReadString(at.Key, def);
    } else if constexpr (K == TKind::LocString) {
        return site.ReadLocString(at.Element, at.Key, def);
    } else if constexpr (K == TKind::LocFlag) {
        return site.ReadLocString(at.Element, at.Key,
                                  def ? QStringLiteral("1") : QStringLiteral("0")) ==
               QLatin1String("1");
    } else if constexpr (K == TKind::DateTime) {
        return at.Element->ReadDateTime(at.Key, def);
    } else if constexpr (K == TKind::Color) {
        return at.Element->ReadColor(at.Key, def);
    } else {
        static_assert(K == TKind::Float);
        return at.Element->ReadFloat(at.Key, def);
    }
}

template <TKind K>
void Write(TQxSite &site, TXMLTag *base, const TRow<K> &row, TArg<K> value)
{
    if (!base)
        return;
    const TPlace at = Locate(base, row.Path);
    if constexpr (K == TKind::Flag) {
        at.Element->SetAttr(UsedAttribute(), value ? QStringLiteral("yes") : QStringLiteral("no"));
    } else if constexpr (K == TKind::Bool) {
        at.Element->WriteBool(at.Key, value);
    } else if constexpr (K == TKind::Int) {
        at.Element->WriteInteger(at.Key, value);
    } else if constexpr (K == TKind::String) {
        at.Element->WriteString(at.Key, value);
    } else if constexpr (K == TKind::LocString) {
        site.WriteLocString(at.Element, at.Key, value);
    } else if constexpr (K == TKind::LocFlag) {
        site.WriteLocString(at.Element, at.Key, value ? QStringLiteral("1") : QStringLiteral("0"));
    } else if constexpr (K == TKind::DateTime) {
        at.Element->WriteDateTime(at.Key, value);
    } else if constexpr (K == TKind::Color) {
        at.Element->WriteColor(at.Key, value);
    } else {
        static_assert(K == TKind::Float);
        at.Element->WriteFloat(at.Key, value);
    }
}

#define QX_INSTANTIATE(Kind)                                                                       \
    template TValue<TKind::Kind> Read<TKind::Kind>(const TQxSite &, TXMLTag *, const TPath &,      \
                                                   const TValue<TKind::Kind> &);                   \
    template void Write(TQxSite &, TXMLTag *, const TRow<TKind::Kind> &, TArg<TKind::Kind>);
QX_INSTANTIATE(Bool)
QX_INSTANTIATE(Int)
QX_INSTANTIATE(String)
QX_INSTANTIATE(LocString)
QX_INSTANTIATE(LocFlag)
QX_INSTANTIATE(DateTime)
QX_INSTANTIATE(Color)
QX_INSTANTIATE(Float)
QX_INSTANTIATE(Flag)
#undef QX_INSTANTIATE

void MarkSite(TQxSite &site, unsigned notes)
{
    if (notes & NoMark)
        return;
    if (notes & Cart)
        site.CartFilesDirty();
    site.SetModified(true);
    if (notes & CartAfter)
        site.CartFilesDirty();
}

void MarkTopic(TQxTopic &topic, unsigned notes)
{
    if (!(notes & NoMark))
        topic.SetModified(true);
}

TXMLTag *SiteBase(const TQxSite &site)
{
    return site.FXMLData.get();
}

TXMLTag *TopicBase(const TQxTopic &topic)
{
    return topic.FXMLData;
}

TQxSite &TopicSite(const TQxTopic &topic)
{
    return *topic.FParentSite;
}

} // namespace QxSettings
