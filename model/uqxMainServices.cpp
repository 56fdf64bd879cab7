#include "model/uqxMainServices.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsText.h"
#include "model/uqxSite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <stdexcept>

TQxMainServices::TQxMainServices() = default;
TQxMainServices::~TQxMainServices() = default;

void TQxMainServices::ResetSkipActivates() {}

void TQxMainServices::ShowCriticalSecurityError(const QString &folder)
{
    throw std::runtime_error(
        QStringLiteral("The folder \"%1\" cannot be created or used.").arg(folder).toStdString());
}

TCustomIniFile &TQxMainServices::Settings()
{
    if (!FSettings)
        FSettings = std::make_unique<TMemIniFile>(QString());
    return *FSettings;
}

QString TQxMainServices::DataDir()
{
    return QCoreApplication::applicationDirPath() + u'/';
}

int TQxMainServices::ShowInfoOrQuestion(const QString &text, int flags)
{
    Q_UNUSED(text);
    Q_UNUSED(flags);
    return 7;
}

void TQxMainServices::ShowGitOutput(const QStringList &lines)
{
    Q_UNUSED(lines);
}

void TQxMainServices::ShowConversionNotice(const QString &html)
{
    Q_UNUSED(html);
}

void TQxMainServices::ConversionProgress(const QString &text)
{
    Q_UNUSED(text);
}

void TQxMainServices::SetMainWindowEnabled(bool enabled)
{
    Q_UNUSED(enabled);
}

void TQxMainServices::ShowMessage(const QString &text)
{
    Q_UNUSED(text);
}

QString TQxMainServices::SitesDir()
{
    QString folder = Trim(
        Settings().ReadString(QStringLiteral("General"), QStringLiteral("SitesDir"), QString()));
    if (folder.isEmpty())
        folder = GetSpecialFolder(5) + QStringLiteral("Zanvo Sites/");
    return IncludeTrailingBackslash(folder);
}

QString TQxMainServices::TemplatesDir()
{
    return DataDir() + QStringLiteral("templates/");
}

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

TQxMainServices &QxMainServices()
{
    if (RegisteredServices)
        return *RegisteredServices;
    static TQxMainServices headless;
    return headless;
}

void SetQxMainServices(TQxMainServices *services)
{
    RegisteredServices = services;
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
