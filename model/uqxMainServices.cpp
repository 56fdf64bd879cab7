#include "model/uqxMainServices.h"

#include "SharedUni/sNKIniFiles.h"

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
