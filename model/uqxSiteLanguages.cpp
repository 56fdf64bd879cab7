// The site's message catalogues, and the topic's forwards to them.
#include "model/uqxSite.h"

#include "locale/uqxLocale.h"
#include "model/uqxTopic.h"

void TQxSite::FML_LoadLCFiles() {}
QString TQxSite::_LC(const QString &szMsgId) const
{
    return szMsgId;
}
QString TQxTopic::_LC(const QString &szMsgId) const
{
    return FParentSite->_LC(szMsgId);
}
QString TQxTopic::FormatTopicDateTime(const QString &Format, TDateTime dt) const
{
    return FormatDateTimeLCID(quint32(FParentSite->SiteLCID()), Format, dt);
}
