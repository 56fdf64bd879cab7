// The site's message catalogues, and the topic's forwards to them.
#include "model/uqxSite.h"

#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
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

QString TQxSite::Name() const
{
    return FXMLData ? ReadLocString(FXMLData->FindTag(QStringLiteral("site.general")),
                                    QStringLiteral("title"), QString())
                    : QString();
}

void TQxSite::SetName(const QString &Value)
{
    WriteLocString(FXMLData->FindTag(QStringLiteral("site.general"), true), QStringLiteral("title"),
                   Value);
    SetModified(true);
}

void TQxSite::SetSiteLCID(int Value)
{
    FXMLData->WriteInteger(QStringLiteral("site.general.lcid"), Value);
    SetModified(true);
}

bool TQxSite::SiteIsMultilingual() const
{
    return FXMLData && FXMLData->ReadBool(QStringLiteral("site.multilingual.enabled"), false);
}

// The theme's language flags follow this switch once the theme keeps them.
void TQxSite::SetSiteIsMultilingual(bool Value)
{
    FXMLData->WriteBool(QStringLiteral("site.multilingual.enabled"), Value);
    SetModified(true);
}

void TQxSite::FML_LoadLCFiles()
{
    const quint32 siteLCID = quint32(SiteLCID());
    FML_LC_CurrentUsr = ReadCatalogue(GetLCSiteMessagesFile(FDirData, FML_LCID, false));
    FML_LC_CurrentDef = ReadCatalogue(GetLCSiteMessagesDefaultFile(FML_LCID, false));
    FML_LC_SiteUsr = ReadCatalogue(GetLCSiteMessagesFile(FDirData, siteLCID, false));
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
