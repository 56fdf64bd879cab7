#pragma once

#include "steps/shop/fqxShopPage.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TDzHTMLText;

// The store page of the shop step: the one switch that turns the shop on or off for the whole
// site (the shop is on while some topic shows prices with the cart; nothing else is stored for
// it), where orders are mailed, the owner's name, address and contact, the countries the shop
// sells to and the topic that is the main page of the e-shop.
class TQxDialogOrganizationInfo : public TQxShopPage
{
    Q_OBJECT

public:
    TQxDialogOrganizationInfo(QWidget *AOwner, bool bCreateAsFrame);

    // The page's change operation.
    void SetOrganizationInfoModified() { SetModified(); }
    // Writes the name, address, contact and main page into the site.
    void SaveOrganizationInfo(TQxSite &site);

    // The change of the name, address, contact or main page.
    void oiModified();
    // The user ticked or unticked the shop switch.
    void chkEnableShopcartClick();
    // The link of the activation text: the order form page, where the order e-mail is set.
    void lblShopcartActivationInfoLinkClick();
    // A click anywhere on the country summary: the countries are chosen.
    void lylCountryClick();
    // The country summary from the site's store and countries.
    void UpdateCountryInfo(TQxSite &site);
    // The topics offered as the main page of the e-shop, the current one selected.
    void FillMainPageList(TQxSite &site);

    QCheckBox *chkEnableShopcart = nullptr;
    TDzHTMLText *lblShopcartActivationInfo = nullptr;
    QLabel *lblOrganizationName = nullptr;
    QLineEdit *edtOrganizationName = nullptr;
    QLabel *lblOrganizationAddress = nullptr;
    QPlainTextEdit *mmoOrganizationAddress = nullptr;
    QLabel *lblOrganizationContact = nullptr;
    QPlainTextEdit *mmoOrganizationContact = nullptr;
    QLabel *lblCountry = nullptr;
    TDzHTMLText *lylCountry = nullptr;
    QLabel *lblEShopMainPage = nullptr;
    QComboBox *cbxEShopMainPage = nullptr;

protected:
    void Load(TQxSite &site) override;
    bool Save(TQxSite &site) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Shows the shop step's strip while the shop is off; nothing without the main window.
    void ShowCartDisabledStrip(bool bShow);
    // The activation text, the switch and the step's strip.
    void LoadShopSwitch(TQxSite &site);
    // The page after the switch changed the site: all of it when docked.
    void ReloadAfterSwitch(TQxSite &site);
    // Puts the switch back as the site stands, without running its handler.
    void ResetSwitch(TQxSite &site);
};
