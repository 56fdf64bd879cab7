#include "steps/shop/uqxShopDialogs.h"

#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "locale/uqxTranslate.h"
#include "steps/shop/fqxDialogSelectCountries.h"

#include <QLabel>

bool TQxProgramShopDialogs::SelectCountries(QWidget *owner, const QString &countryFilter,
                                            const QString &caption, QString &storeCountry,
                                            QString &storeState, QString &countryList,
                                            bool allowNoSelection)
{
    TQxDialogSelectCountries dialog(owner, countryFilter, allowNoSelection);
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
    storeCountry = dialog.FStoreCnt;
    storeState = dialog.FStoreSta;
    countryList = dialog.GetCountries(false);
    return true;
}

bool TQxProgramShopDialogs::UpdateStockManually(QWidget *owner)
{
    Q_UNUSED(owner);
    qxMessageDlg(_("The stock update dialog is not available yet."), mtInformation,
                 TQxMsgDlgButtons::OK);
    return false;
}

void InstallShopDialogs()
{
    static TQxProgramShopDialogs dialogs;
    RegisterShopDialogs(&dialogs);
}
