// Page file names of topics, items and special pages.
#include "model/uqxSite.h"

#include "model/uqxTopic.h"

QString TQxSite::GetPageFN(const TQxPageRef &topic, TXMLTag *item)
{
    return GetPageFN(FGP_mode, FML_LangISO639, topic, item);
}
QString TQxSite::GetPageFN(const QString &, const QString &, const TQxPageRef &, TXMLTag *, int)
{
    return {};
}
TQxTopic *TQxSite::GetMainTopic()
{
    return nullptr;
}
QString TQxSite::SiteISO639Code() const
{
    return {};
}
