#include "model/uqxMainServices.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsText.h"
#include "locale/uqxLocale.h"
#include "model/uqxDirectories.h"
#include "model/uqxSite.h"
#include "model/uqxTopicList.h"

#include <QDir>
#include <QFileInfo>

TQxMainServices::TQxMainServices() = default;
TQxMainServices::~TQxMainServices() = default;

void TQxMainServices::SetProgramFolders(const TQxProgramFolders &folders)
{
    FFolders = std::make_unique<TQxProgramFolders>(folders);
    FSettingsFile = std::make_unique<TIniFile>(folders.SettingsFile);
}

bool TQxMainServices::Portable() const
{
    return FFolders && FFolders->Portable;
}

TCustomIniFile &TQxMainServices::Settings()
{
    return FSettingsFile ? *FSettingsFile : TProgramServices::Settings();
}

QString TQxMainServices::ProgramDir()
{
    return FFolders ? FFolders->ProgramDir : TProgramServices::ProgramDir();
}

QString TQxMainServices::DataDir()
{
    return FFolders ? FFolders->DataDir : TProgramServices::DataDir();
}

QString TQxMainServices::WritableDataDir()
{
    return FFolders ? FFolders->WritableDir : TProgramServices::WritableDataDir();
}

QString TQxMainServices::SitesDir()
{
    // A changed [General] "SitesDir" takes effect at the next start.
    return FFolders ? FFolders->SitesDir : TProgramServices::SitesDir();
}

static const QString MRUSection = QStringLiteral("General");
static const QString MRUKey = QStringLiteral("MRU_V13");
static const QString CRLF = QStringLiteral("\r\n");

// The list is stored as one value, the paths joined by "|". A "|" is a legal character of a file
// name, so one inside a path is doubled: a list without such a path reads and writes as it
// always did, and an older program reading the new value only loses the paths holding one.
// Paths are absolute, so none starts with "|" and "|||" is a doubled "|" ending one path
// before the separator.
static QString JoinMRU(const QStringList &paths)
{
    QStringList escaped;
    escaped.reserve(paths.size());
    for (const QString &path : paths)
        escaped.append(QString(path).replace(u'|', QStringLiteral("||")));
    return escaped.join(u'|');
}

static QStringList SplitMRU(const QString &stored)
{
    QStringList paths;
    QString path;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        if (stored.at(i) != u'|') {
            path.append(stored.at(i));
        } else if (i + 1 < stored.size() && stored.at(i + 1) == u'|') {
            path.append(u'|');
            ++i;
        } else {
            if (!path.isEmpty())
                paths.append(path);
            path.clear();
        }
    }
    if (!path.isEmpty())
        paths.append(path);
    return paths;
}

QString TQxMainServices::GetMRU()
{
    TCustomIniFile &settings = Settings();
    QStringList list;
    const QStringList stored = SplitMRU(settings.ReadString(MRUSection, MRUKey, QString()));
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
    settings.WriteString(MRUSection, MRUKey, JoinMRU(list));
    return list.join(CRLF);
}

QString TQxMainServices::GetLastOpenSite()
{
    return GetMRU().section(CRLF, 0, 0);
}

// Entries are whole paths compared exactly: paths differing in case name different sites here,
// and one path must never be taken out of the middle of a longer one.
void TQxMainServices::AddToMRU(const QString &path)
{
    if (path.isEmpty())
        return;
    QStringList list = GetMRU().split(CRLF, Qt::SkipEmptyParts);
    list.removeOne(path);
    list.prepend(path);
    Settings().WriteString(MRUSection, MRUKey, JoinMRU(list));
}

void TQxMainServices::RemoveFromMRU(const QString &path)
{
    QStringList list = GetMRU().split(CRLF, Qt::SkipEmptyParts);
    if (list.removeOne(path))
        Settings().WriteString(MRUSection, MRUKey, JoinMRU(list));
}

bool TQxMainServices::IsSiteEmpty(const QString &SiteFileName)
{
    if (FNewDefaultSite)
        return true;
    if (SiteFileName.isEmpty())
        return FCurrentSite && FCurrentSite->FTopicList && FCurrentSite->FTopicList->Count() == 0;
    // Opening a site makes its data folder: a site file without one was never worked on.
    const QFileInfo file(SiteFileName);
    return file.isFile() && !QFileInfo(file.absolutePath() + QStringLiteral("/Data")).isDir();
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
