#pragma once

#include "steps/shop/fqxShopPage.h"

#include <QChar>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;
class QWidget;
class TNKColorBox;

// What a key typed into an amount or weight field of the cart page becomes: the key itself, "."
// for the system's decimal separator, or a null character when the key is dropped. text and
// caret describe the field before the key.
QChar ShopcartAmountKey(const QString &text, int caret, QChar key, const QString &systemSeparator);

// The "Shopping cart" page of the shop step: how the cart works and looks on the site, its price
// and weight formats and limits, what the catalogue and checkout pages show, the message of an
// item put into the cart, and the tracking of cart events. Every value is a site setting; each
// save marks the generated cart files outdated.
class TQxDialogShopcartConfig : public TQxShopPage
{
    Q_OBJECT

public:
    TQxDialogShopcartConfig(QWidget *AOwner, bool bCreateAsFrame);
    ~TQxDialogShopcartConfig() override;

    // The page's change operation.
    void SetShopcartConfigModified() { SetModified(); }
    // Writes every control into the site.
    void SaveShopcartConfig(TQxSite &site);

    // The change of most controls.
    void scModified();
    void btnHelpClick();
    void edtMinOrderChange();
    void edtMaxOrderChange();
    void edtMinWeightChange();
    void edtMaxWeightChange();
    // The three notification buttons.
    void rbtAddItemNotifyNeverClick();
    void cbxAddItemDisplayChange();
    // Both mode buttons: the chosen mode's caption in bold.
    void rbtMultiProductCartClick();
    // The currency decimals: the decimal separator only means something with decimals.
    void cbxCurrencyDecimalsChange();

    // Opens the help address; the browser by default, a test's recorder when set.
    std::function<void(const QString &)> FOpenUrl;
    // The system's decimal separator as the amount fields see it; the user's locale by default.
    QString FSystemDecimalPoint;

    QTabWidget *PageControlSC = nullptr;
    QWidget *tabPresentation = nullptr;
    QWidget *tabPriceWeight = nullptr;
    QWidget *tabOptions = nullptr;
    QWidget *tabEventTracking = nullptr;

    // Presentation
    QGroupBox *grpCartMode = nullptr;
    QRadioButton *rbtMultiProductCart = nullptr;
    QRadioButton *rbtMonoProductCart = nullptr;
    QLabel *lblMultiProductCart = nullptr;
    QLabel *lblMonoProductCart = nullptr;
    QGroupBox *grpSCSteps = nullptr;
    QLabel *lblCompletedSCStepColor = nullptr;
    TNKColorBox *lycCompletedSCStepColor = nullptr;
    QLabel *lblInactiveSCStepColor = nullptr;
    TNKColorBox *lycInactiveSCStepColor = nullptr;
    QGroupBox *grpPaymentIntro = nullptr;
    QLabel *lblPaymentIntro = nullptr;
    QPlainTextEdit *mmoPaymentIntro = nullptr;

    // Price & Weight
    QGroupBox *grpPriceFormat = nullptr;
    QLabel *lblCurrencyFormat = nullptr;
    QComboBox *cbxCurrencyFormat = nullptr;
    QLabel *lblCurrencyString = nullptr;
    QLineEdit *edtCurrencyString = nullptr;
    QLabel *lblCurrencyDecimals = nullptr;
    QComboBox *cbxCurrencyDecimals = nullptr;
    QLabel *lblDecimalSeparator = nullptr;
    QComboBox *cbxDecimalSeparator = nullptr;
    QGroupBox *grpPriceLimits = nullptr;
    QLabel *lblMinOrder = nullptr;
    QLineEdit *edtMinOrder = nullptr;
    QLabel *lblMaxOrder = nullptr;
    QLineEdit *edtMaxOrder = nullptr;
    QGroupBox *grpWeightFormat = nullptr;
    QLabel *lblWeightDecimals = nullptr;
    QComboBox *cbxWeightDecimals = nullptr;
    QLabel *lblWeightUnitString = nullptr;
    QLineEdit *edtWeightUnitString = nullptr;
    QCheckBox *chkDisplayShippingWeight = nullptr;
    QGroupBox *grpWeightLimits = nullptr;
    QLabel *lblMinWeight = nullptr;
    QLineEdit *edtMinWeight = nullptr;
    QLabel *lblMaxWeight = nullptr;
    QLineEdit *edtMaxWeight = nullptr;

    // Options
    QGroupBox *grpOrderDisplay = nullptr;
    QCheckBox *chkItemCartLinks = nullptr;
    QCheckBox *chkDisplayStockItem = nullptr;
    QCheckBox *chkDisplayCatalogReference = nullptr;
    QCheckBox *chkDisplayErrors = nullptr;
    QCheckBox *chkDisplayRadioSubProducts = nullptr;
    QCheckBox *chkCenterCatalogIndexProdInfo = nullptr;
    QCheckBox *chkDisplayPriceVolume = nullptr;
    QLabel *lblNewPriceVolume = nullptr;
    QGroupBox *grpPurchasing = nullptr;
    QCheckBox *chkAddQtyField = nullptr;
    QCheckBox *chkCanOrderMoreThanInStock = nullptr;
    QLabel *lblMaxItemPerOrder = nullptr;
    QComboBox *cbMaxItemPerOrder = nullptr;
    QGroupBox *grpCartNotification = nullptr;
    QRadioButton *rbtAddItemNotifyNever = nullptr;
    QRadioButton *rbtAddItemNotifyFirstOnly = nullptr;
    QRadioButton *rbtAddItemNotifyAlways = nullptr;
    QLabel *lblAddItemDisplay = nullptr;
    QComboBox *cbxAddItemDisplay = nullptr;
    QWidget *pnlAddItemDisplay = nullptr;
    QLabel *lblAddItemDuration = nullptr;
    QComboBox *cbxAddItemDuration = nullptr;
    QLabel *lblAddItemSeconds = nullptr;
    QLabel *lblAddItemBkgColor = nullptr;
    TNKColorBox *clrAddItemBkgColor = nullptr;
    QCheckBox *chkAddItemDarkText = nullptr;

    // Event tracking
    QCheckBox *chkSEEventGA = nullptr;
    QCheckBox *chkSEEventFBPixel = nullptr;

    QPushButton *btnHelp = nullptr;

protected:
    void Load(TQxSite &site) override;
    bool Save(TQxSite &site) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void BuildPresentation();
    void BuildPriceWeight();
    void BuildOptions();
    void BuildEventTracking();
    void ConnectControls();
    // The captions the page makes of several translated texts, in the current language.
    void Retranslate();
    void SetEventTrackingCaptions();
    // The enabled and visible state of the notification's display controls.
    void UpdateNotificationControls();
    // The decimal separator shows only while the currency has decimals.
    void UpdateDecimalSeparator();
    // Empties the field unless it holds a number, then saves.
    void AmountChange(QLineEdit *edit);
};
