#include "model/uqxMainServices.h"

#include "SharedUni/sNKIniFiles.h"
#include "model/uqxSite.h"

#include <QCoreApplication>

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
