// The site's message catalogues, and the topic's forwards to them.
#include "model/uqxSite.h"

#include "SharedUni/sNKUtilsTextFile.h"
#include "locale/uqxLocale.h"
#include "model/uqxTopic.h"

#include <stdexcept>

// An unreadable catalogue counts as a missing one: its messages fall back to the other texts
// instead of stopping the opening or the generation of the site.
static QString ReadCatalogue(const QString &fileName)
{
    try {
        return ReadTextFile(fileName);
    } catch (const std::runtime_error &) {
        return {};
    }
}

void TQxSite::FML_LoadLCFiles()
{
    const quint32 siteLCID = quint32(SiteLCID());
    FML_LC_CurrentUsr = ReadCatalogue(GetLCSiteMessagesFile(FML_LCID, false));
    FML_LC_CurrentDef = ReadCatalogue(GetLCSiteMessagesDefaultFile(FML_LCID, false));
    FML_LC_SiteUsr = ReadCatalogue(GetLCSiteMessagesFile(siteLCID, false));
    FML_LC_SiteDef = ReadCatalogue(GetLCSiteMessagesDefaultFile(siteLCID, true));
}

QString TQxSite::_LC(const QString &szMsgId) const
{
    if (FML_IsSubLang)
        return GetValueFromTexts(FML_LC_CurrentUsr, FML_LC_CurrentDef, FML_LC_SiteUsr,
                                 FML_LC_SiteDef, szMsgId);
    return GetValueFromTexts(FML_LC_SiteUsr, FML_LC_SiteDef, FML_LC_SiteUsr, FML_LC_SiteDef,
                             szMsgId);
}

QString TQxTopic::_LC(const QString &szMsgId) const
{
    return FParentSite->_LC(szMsgId);
}

QString TQxTopic::FormatTopicDateTime(const QString &Format, TDateTime dt) const
{
    return FormatDateTimeLCID(quint32(FParentSite->SiteLCID()), Format, dt);
}
