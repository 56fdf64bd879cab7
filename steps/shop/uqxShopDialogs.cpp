/*
 * Opens the shop's dialogs modally for callers that know only the TQxShopDialogs interface, and
 * hands back what the user chose.
 */
#include "steps/shop/uqxShopDialogs.h"

#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "locale/uqxTranslate.h"
#include "model/uqxMainServices.h"
#include "steps/shop/fqxDialogImportOrderEmail.h"
#include "steps/shop/fqxDialogSelectCountries.h"

#include <QLabel>

bool TQxProgramShopDialogs::SelectCountries(QWidget *owner, const QString &countryFilter,
                                            const QString &caption, QString &storeCountry,
                                            QString &storeState, QString &countryList,
                                            bool allowNoSelection)
{
    TQxDialogSelectCountries dialog(owner, countryFilter, allowNoSelection);
    // The dialog tells by FLoaded whether its list could be read; if not, the caller gets the same
    // false as after a Cancel, following the message.
    if (!dialog.FLoaded) {
        qxMessageDlg(_("The list of countries could not be read."), mtError, TQxMsgDlgButtons::OK);
        return false;
    }
    dialog.lblCntList->setText(caption);
    dialog.FStoreCnt = storeCountry;
    dialog.FStoreSta = storeState;
    // Every caller hands the list to tick, the site's countries or a zone among them.
    dialog.SetCountries(countryList, true);
    if (ExecModal(dialog) != mrOK)
        return false;
    // The caller's three strings are written only after OK, so a Cancel leaves them as they came
    // in.
    storeCountry = dialog.FStoreCnt;
    storeState = dialog.FStoreSta;
    countryList = dialog.GetCountries(false);
    return true;
}

bool TQxProgramShopDialogs::UpdateStockManually(QWidget *owner)
{
    TQxSite *site = QxMainServices().FCurrentSite;
    if (!site)
        return false;
    TQxDialogImportOrderEmail dialog(owner, site);
    const int result = ExecModal(dialog);
    // Quantities written before a Cancel stay written: the caller shows them too.
    return result == mrOK || dialog.FQtyUpdated;
}

void InstallShopDialogs()
{
    // Only the address is registered, so the object must outlive this call; calling again
    // registers the same object.
    static TQxProgramShopDialogs dialogs;
    RegisterShopDialogs(&dialogs);
}
