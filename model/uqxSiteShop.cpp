// Shop values of the site document and the ready-made texts of the shop: countries and states,
// taxes, coupon hashes, the terms-of-sale and privacy links, prices.
#include "model/uqxSite.h"

#include "model/uqxTopic.h"

QString TQxSite::GetSC_StoreCnt() const
{
    return {};
}
QString TQxSite::GetSC_StoreSta() const
{
    return {};
}
QString TQxSite::GetSC_CountryList() const
{
    return {};
}
bool TQxSite::GetDisplayCatalogReference() const
{
    return true;
}
QString TQxSite::GetAbsoluteURL(bool, const QString &) const
{
    return {};
}
TQxTopic *TQxSite::GetCookieConsentMoreTopic() const
{
    return nullptr;
}
QString TQxSite::FormatPriceToHTML(const QString &, bool) const
{
    return {};
}
QString TQxSite::FormatSiteCurrency(double, bool) const
{
    return {};
}
QString TQxSite::GetSC_Countries(quint32, const QString &) const
{
    return {};
}
QString TQxSite::GetSC_CountriesAsList(quint32, const QString &, bool) const
{
    return {};
}
QString TQxSite::GetSC_TaxesList(const QString &) const
{
    return {};
}
QString TQxSite::GetMD5Of(const QString &, bool, const QString &) const
{
    return {};
}
QString TQxSite::GetTermsOfSaleLink(bool)
{
    return {};
}
QString TQxSite::GetPrivacyPolicyLink(bool)
{
    return {};
}
