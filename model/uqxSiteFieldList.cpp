#include "model/uqxSiteFieldList.h"

#include "model/uqxSite.h"

TQxSiteFieldList::TQxSiteFieldList(TQxSite *ASite)
    : FCurrentSite(ASite)
{}
QString TQxSiteFieldList::CommaText() const
{
    return {};
}
void TQxSiteFieldList::SetCommaText(const QString &) {}
void TQxSiteFieldList::Reset(const QString &) {}
QString TQxSiteFieldList::Name(int) const
{
    return {};
}
QString TQxSiteFieldList::ValueFromIndex(int) const
{
    return {};
}
void TQxSiteFieldList::AddSiteFieldValue(const QString &, const QString &) {}
void TQxSiteFieldList::SetSiteFieldValue(const QString &, const QString &) {}
QString TQxSiteFieldList::GetSiteFieldValue(const QString &) const
{
    return {};
}
bool TQxSiteFieldList::IsField(const QString &) const
{
    return false;
}
void TQxSiteFieldList::GarbageCollect() {}
QString TQxSiteFieldList::EscapeValue(const QString &AValue, bool)
{
    return AValue;
}
QString TQxSiteFieldList::UnescapeValue(const QString &AValue)
{
    return AValue;
}

// The site's field values
bool TQxSite::LoadSiteFields()
{
    return true;
}
bool TQxSite::SaveSiteFields()
{
    return true;
}
