#pragma once

#include "steps/shop/fqxShopPage.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QWidget;
class TDzHTMLText;

// The customer accounts page of the shop step: whether visitors of the published shop have
// accounts, and their rules (coupons of their own, new accounts, the notification of orders they
// confirm as received, the shortest password). The accounts themselves are kept online, in the
// back office of the published site, which the page opens.
class TQxDialogCustomerAccountsConfig : public TQxShopPage
{
    Q_OBJECT

public:
    TQxDialogCustomerAccountsConfig(QWidget *AOwner, bool bCreateAsFrame);

    // The page's change operation.
    void SetCustomerAccountsConfigModified() { SetModified(); }
    // Writes every control into the site; the coupons only while their box can be used.
    void SaveCustomerAccountsConfig(TQxSite &site);

    // The accounts switch: the whole panel follows it, then a save.
    void chkUseAccountsClick();
    // The change of a box or of the password length.
    void caModified();
    // Opens the accounts view of the published site's back office.
    void HTMLabel6Click();
    void btnHelpClick();

    QCheckBox *chkUseAccounts = nullptr;
    QWidget *pnlAccounts = nullptr;
    TDzHTMLText *lblUseAccountCoupons = nullptr;
    QCheckBox *chkUseAccountCoupons = nullptr;
    QCheckBox *chkNewAccountDisabled = nullptr;
    QCheckBox *chkUseAccountOrdersNotification = nullptr;
    QLabel *lblUseAccountOrdersNotification = nullptr;
    QLabel *lblAccountMinPwdLength = nullptr;
    QComboBox *cbxAccountMinPwdLength = nullptr;
    TDzHTMLText *HTMLabel6 = nullptr;
    QPushButton *btnHelp = nullptr;

protected:
    void Load(TQxSite &site) override;
    bool Save(TQxSite &site) override;
    void changeEvent(QEvent *event) override;

private:
    // The coupons' explanation, led by the requirement while the box is not ticked.
    void UpdateCouponsText();
    void SetLinkCaption();

    // The shop's rebates are on: coupons of a customer are rebates of the shop, so the box is of
    // use only then.
    bool FRebatesEnabled = false;
};
