#pragma once

#include "steps/shop/fqxShopPage.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QToolButton;
class TDzHTMLText;
class TQxPayment;
class TXMLTag;

// The "Payment modes" page of the shop step: the ordered list of the modes the cart offers, each
// a working copy of its payment document, and the editor of the selected one. Every change is
// written at once, by rewriting the site's whole payment list from the page's list.
class TQxDialogPayments : public TQxShopPage
{
    Q_OBJECT

public:
    explicit TQxDialogPayments(QWidget *owner = nullptr, bool bCreateAsFrame = true);
    ~TQxDialogPayments() override;

    // Opens the choice of a preset for the add button: the full path of the chosen preset, empty
    // when cancelled. callbacksAlreadyUsed holds the callbacks of the online modes of the list,
    // each between blanks.
    // The add dialog by default; tests put their own choice.
    std::function<QString(QWidget *owner, const QString &callbacksAlreadyUsed)> FChoosePreset;

    // Fills the list from the site and selects its last row (or its first).
    void FillPaymentList(bool bSelectLast);
    // The mode shown in the editor, null when none is selected.
    TQxPayment *CurrentPayment() const { return FCurrentPayment; }
    // The modes of the list, in its order.
    QList<TQxPayment *> Payments() const;
    // The file names of the icon list, the empty entry first.
    QStringList IconNames() const;

    // Handlers, by the controls' names.
    void lbxPaymentsClick();
    void sbtAddPaymentClick();
    void sbtDeletePaymentClick();
    void sbtMovePaymentUpClick();
    void sbtMovePaymentDownClick();
    void chkShopcartPayModeEnabledClick();
    void btnHelpClick();
    void btnBrowsePaymentIconClick();
    void btnBrowseButtonImageClick();
    void sbtAddZoneClick();
    void sbtEditZoneClick();
    void sbtDeleteZoneClick();
    void btnUploadCIHelpClick();
    // Adds the picture as a user icon and gives it to the current mode; false (after the
    // warning) when it is no picture.
    bool AddPaymentIcon(const QString &fileName);
    // Makes the picture the current mode's own button.
    void SetButtonImage(const QString &fileName);
    void ShowFieldDesc(const QString &fieldName);
    void ShowScriptDesc(const QString &entryName);

    QListWidget *lbxPayments = nullptr;
    QToolButton *sbtAddPayment = nullptr;
    QToolButton *sbtDeletePayment = nullptr;
    QToolButton *sbtMovePaymentUp = nullptr;
    QToolButton *sbtMovePaymentDown = nullptr;
    QCheckBox *chkShopcartPayModeEnabled = nullptr;
    QPushButton *btnHelp = nullptr;
    QTabWidget *PageControlPaymentInfo = nullptr;

    // Presentation
    QWidget *tabPresentation = nullptr;
    QLabel *lblIServicesWarning = nullptr;
    QLineEdit *edtPaymentTitle = nullptr;
    QPlainTextEdit *memPaymentDesc = nullptr;
    QPlainTextEdit *memPaymentInstr = nullptr;
    QCheckBox *chkPaymentEnabled = nullptr;
    QComboBox *cbxPaymentIcon = nullptr;
    QPushButton *btnBrowsePaymentIcon = nullptr;
    TDzHTMLText *lblPresentation = nullptr;

    // Charges
    QWidget *tabCharges = nullptr;
    QTableWidget *vleZones = nullptr;
    QToolButton *sbtAddZone = nullptr;
    QToolButton *sbtEditZone = nullptr;
    QToolButton *sbtDeleteZone = nullptr;
    QLineEdit *edtOtherZones = nullptr;

    // Merchant account
    QWidget *tabMerchant = nullptr;
    QLabel *lblMerchantId[5] = {};
    QLineEdit *edtMerchantId[5] = {};
    QToolButton *imgMerchantIdTip1[5] = {}; // mandatory
    QToolButton *imgMerchantIdTip2[5] = {}; // optional
    QWidget *pnlCGI2 = nullptr;
    QLabel *lblCGI2Heading = nullptr;
    QLabel *lblCGI2Text = nullptr;
    QLineEdit *edtCGI2Filename = nullptr;
    QLineEdit *edtCGI2Url = nullptr;
    QToolButton *imgCGI2Tip = nullptr;

    // Button
    QWidget *tabButton = nullptr;
    QLabel *lblButtonText = nullptr;
    QLineEdit *edtButtonText = nullptr;
    QWidget *pnlButtonImage = nullptr;
    QRadioButton *rbtStandardButton = nullptr;
    QRadioButton *rbtOwnButton = nullptr;
    QPushButton *btnBrowseButtonImage = nullptr;
    QLabel *imgButtonImage = nullptr;
    QWidget *pnlPayPalButton = nullptr;
    QCheckBox *chkPayPalPill = nullptr;
    QComboBox *cbxPayPalBtnColor = nullptr;

    // Mode
    QWidget *tabMode = nullptr;
    QWidget *pnlCurrency = nullptr;
    QLabel *lblCurrency = nullptr;
    QComboBox *cbxCurrency = nullptr;
    QWidget *pnlPaymentMode = nullptr;
    QLabel *lblPaymentMode = nullptr;
    QListWidget *lbxPaymentMode = nullptr;
    QWidget *pnlTestMode = nullptr;
    QLabel *lblTestMode = nullptr;
    QRadioButton *rbtTestMode1 = nullptr;
    QRadioButton *rbtTestMode2 = nullptr;
    QWidget *pnlSignature = nullptr;
    QLabel *lblSignatureHeading = nullptr;
    QLabel *lblSignature = nullptr;
    QComboBox *cbxSignature = nullptr;
    QWidget *pnlDateTime = nullptr;
    QRadioButton *rbtServerTime = nullptr;
    QRadioButton *rbtUTC = nullptr;
    QComboBox *cbxHour = nullptr;

    // Details
    QWidget *tabDetails = nullptr;
    QLabel *lblDetailsHeading = nullptr;
    QCheckBox *chkUploadSC = nullptr;
    QLabel *lblUploadSCNotice = nullptr;
    QCheckBox *chkUploadCI = nullptr;
    QToolButton *btnUploadCIHelp = nullptr;
    QCheckBox *chkUploadVersion = nullptr;
    QWidget *pnlPayPalCheckout = nullptr;
    QCheckBox *chkUseShipping = nullptr;

    // Payment return
    QWidget *tabReturn = nullptr;
    QLabel *lblReturnHeading = nullptr;
    QLabel *lblUrl[5] = {};
    QComboBox *cbxUrl[5] = {};
    QLabel *lblUrlText[5] = {};
    QLineEdit *edtUrlText[5] = {};

    // Payment Script
    QWidget *tabScript = nullptr;
    QPlainTextEdit *memUserScript = nullptr;
    QPlainTextEdit *FSynEdit = nullptr;

protected:
    void Load(TQxSite &site) override;
    bool Save(TQxSite &site) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SetPaymentsModified() { SetModified(); }
    bool SavePayments(TQxSite &site);
    void ClearPaymentList();
    void BuildListColumn(QWidget *parent);
    void BuildPresentationTab();
    void BuildChargesTab();
    void BuildMerchantTab();
    void BuildButtonTab();
    void BuildModeTab();
    void BuildDetailsTab();
    void BuildReturnTab();
    void BuildScriptTab();
    void FillIconList();
    void SelectRow(int row);
    // The mode the handlers write into: null while filling or without a selection.
    TQxPayment *Edited() const;
    QString FieldValue(const QString &name) const;
    void WriteFieldValue(const QString &name, const QString &value);
    void FillZones(const QString &zones);
    void SaveZones();
    bool ChooseZone(QString &zone);
    void UpdateCGI2Url();
    void UpdateButtonImageControls();
    void UpdatePayPalPanels();
    void LoadButtonPreview(const QString &path);
    void RepaintColors();

    QList<TQxPayment *> FPayments; // the rows' objects, in list order
    TQxPayment *FCurrentPayment = nullptr;
    TXMLTag *FCurrentField = nullptr;
};
