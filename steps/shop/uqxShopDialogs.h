#pragma once

#include "app/uqxMainServicesUI.h"

// The shop's dialogs as the main window and the editor open them.
class TQxProgramShopDialogs : public TQxShopDialogs
{
public:
    bool SelectCountries(QWidget *owner, const QString &countryFilter, const QString &caption,
                         QString &storeCountry, QString &storeState, QString &countryList,
                         bool allowNoSelection) override;
    bool UpdateStockManually(QWidget *owner) override;
};

// Registers the shop's dialogs for the program's lifetime.
void InstallShopDialogs();
