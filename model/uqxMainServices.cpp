#include "model/uqxMainServices.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsText.h"
#include "locale/uqxLocale.h"
#include "model/uqxSite.h"

#include <QDir>
#include <QFileInfo>

TQxMainServices::TQxMainServices() = default;
TQxMainServices::~TQxMainServices() = default;

QString TQxMainServices::GetMRU()
{
    static const QString crlf = QStringLiteral("\r\n");
    TCustomIniFile &settings = Settings();
    QStringList list;
    const QStringList stored =
        settings.ReadString(QStringLiteral("General"), QStringLiteral("MRU_V13"), QString())
            .split(u'|', Qt::SkipEmptyParts);
    for (const QString &path : stored)
        if (QFileInfo(path).isFile())
            list.append(path);

    // Sites copied into the search folder are listed without having been opened.
    const QString searchFolder = IncludeTrailingBackslash(settings.ReadString(
        QStringLiteral("Sites Manager"), QStringLiteral("SearchPaths"), SitesDir()));
    const QString siteFileName = SiteFileNameForVersion(ZANVO_VERSION_MAJOR);
    QDir folder(searchFolder);
    for (const QString &entry :
         folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                          QDir::Unsorted)) {
        const QString candidate = searchFolder + entry + u'/' + siteFileName;
        if (QFileInfo(candidate).isFile() && !list.contains(candidate))
            list.append(candidate);
    }
    settings.WriteString(QStringLiteral("General"), QStringLiteral("MRU_V13"), list.join(u'|'));
    return list.join(crlf);
}

static TQxMainServices *RegisteredServices = nullptr;

namespace {
// Without a main window the model and the layers below it ask two stand-ins; a setting written
// through one must be read back through the other.
class THeadlessMainServices : public TQxMainServices
{
public:
    TCustomIniFile &Settings() override { return HeadlessProgramServices().Settings(); }
};
} // namespace

TQxMainServices &QxMainServices()
{
    if (RegisteredServices)
        return *RegisteredServices;
    static THeadlessMainServices headless;
    return headless;
}

void SetQxMainServices(TQxMainServices *services)
{
    RegisteredServices = services;
    SetProgramServices(services);
}

QString ReadSiteLocString(const TXMLTag *tag, const QString &path, const QString &defValue,
                          bool bIsAttr)
{
    const TQxSite *site = QxMainServices().FCurrentSite;
    return site ? site->ReadLocString(tag, path, defValue, bIsAttr) : defValue;
}

void WriteSiteLocString(TXMLTag *tag, const QString &path, const QString &value, bool bIsAttr)
{
    if (TQxSite *site = QxMainServices().FCurrentSite)
        site->WriteLocString(tag, path, value, bIsAttr);
}

QString GetLCSiteMessagesFile(quint32 LCID, bool bFallbackEn)
{
    const TQxSite *site = QxMainServices().FCurrentSite;
    return GetLCSiteMessagesFile(site ? site->FDirData : QString(), LCID, bFallbackEn);
}
