#pragma once

#include "steps/shop/fqxShopPage.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QWidget;
class TDzHTMLText;

// The stock page of the shop step: the real-time stock of the published shop (the order service
// lowers the stock of each ordered product, and the stock is updated online from the back
// office), what visitors see of the stock, and the two ways to update it by hand: the back office
// of the published site, or an order e-mail pasted into the program while real-time stock is off.
class TQxDialogStockSettings : public TQxShopPage
{
    Q_OBJECT

public:
    TQxDialogStockSettings(QWidget *AOwner, bool bCreateAsFrame);

    // The page's change operation.
    void SetStockConfigModified() { SetModified(); }
    // Writes every control into the site.
    void SaveStockConfig(TQxSite &site);

    // The real-time switch: which of the panel's controls the user can reach, then a save.
    void chkRealTimeStockClick();
    // The change of the quantities box, the sub-products box or the threshold.
    void scModified();
    // Opens the stock view of the published site's back office.
    void lylOpenBackofficeClick();
    // The stock update from an order e-mail.
    void btnManualStockUpdateClick();
    void btnHelpClick();
    void lylEmailOrderHelpClick();

    QCheckBox *chkRealTimeStock = nullptr;
    QWidget *pnlOnlineStock = nullptr;
    TDzHTMLText *lylOpenBackoffice = nullptr;
    TDzHTMLText *lblStockRTInfo = nullptr;
    QCheckBox *chkShowProductQty = nullptr;
    QCheckBox *chkRTNoSubProduct = nullptr;
    QLabel *lblLimitedStockStatusMaxValue = nullptr;
    QComboBox *cbxLimitedStockStatusMaxValue = nullptr;
    QLabel *lblLimitedStockStatusMaxValue2 = nullptr;
    QPushButton *btnManualStockUpdate = nullptr;
    TDzHTMLText *lylEmailOrderHelp = nullptr;
    QPushButton *btnHelp = nullptr;

protected:
    void Load(TQxSite &site) override;
    bool Save(TQxSite &site) override;
    void changeEvent(QEvent *event) override;

private:
    // The link's caption, from its translated form text.
    void SetLinkCaption();
    // The back office shows the stock only once a publication has put real-time stock online.
    static bool BackOfficeStockOnline(const TQxSite &site);
};
