#pragma once

#include "model/uqxShipments.h"
#include "steps/shop/fqxShopPage.h"

#include <QStandardItem>
#include <QStandardItemModel>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class QTreeView;
class TDzHTMLText;
class TXMLTag;

// A node of the shipments tree: a shipment or one of its zones, with its record. It names and
// paints itself: shipments bold, unused nodes grey, a used shipment without a used zone red, and
// a zone without a name by its countries.
class TQxShipmentItem : public QStandardItem
{
public:
    explicit TQxShipmentItem(const TShipmentData &data = {});

    TShipmentData FData;

    QVariant data(int role = Qt::UserRole + 1) const override;
    void setData(const QVariant &value, int role = Qt::UserRole + 1) override;
    QStandardItem *clone() const override;

    bool IsChecked() const { return checkState() == Qt::Checked; }
    // Redraws the node (after its record or its zones changed).
    void Repaint() { emitDataChanged(); }
};

// The model of the shipments tree. The page decides whether a check is allowed and hears of
// accepted checks and of names edited in place.
class TQxShipmentsModel : public QStandardItemModel
{
    Q_OBJECT

public:
    using QStandardItemModel::QStandardItemModel;

    TQxShipmentItem *Item(const QModelIndex &index) const;

    std::function<bool(TQxShipmentItem *, bool)> CanCheck;
    // Set while an in-place edit runs: a zone without name then shows its empty name.
    bool FEditing = false;

signals:
    void NodeChecked(TQxShipmentItem *item);
    void NameEdited(TQxShipmentItem *item);

    friend class TQxShipmentItem;
};

// The shipments page of the shop step: the shop's delivery modes with their zones of countries,
// taxes and rate tables, and the adding of new ones from the program's presets or step by step.
class TQxDialogShipments : public TQxShopPage
{
    Q_OBJECT

public:
    TQxDialogShipments(QWidget *AOwner, bool bCreateAsFrame);
    ~TQxDialogShipments() override;

    // The page's change operation.
    void SetShipmentsModified() { SetModified(); }
    // Checks the shipments and writes them all into the site; false (nothing written) while a
    // shipment has no name.
    bool SaveShipments(TQxSite &site);
    // Appends the shipments of the site (no source) or of a preset's document.
    void LoadShipments(const TXMLTag *source);
    void ShowNodeProperties(TQxShipmentItem *node);
    void LoadPresetShipment(const QString &fileName);

    // The records of the tree as the core unit writes them.
    QList<TQxShipmentNode> Nodes() const;
    TQxShipmentItem *FocusedNode() const;
    void SelectNode(TQxShipmentItem *node);

    // Handlers.
    void chkShopcartDelModeEnabledClick();
    void vstShipmentsChange();
    bool vstShipmentsCanCheck(TQxShipmentItem *node, bool checked);
    void vstShipmentsChecked(TQxShipmentItem *node);
    void vstShipmentsNewText(TQxShipmentItem *node);
    void imgDuplicateShipmentClick();
    void imgShipmentMoveUpClick();
    void imgShipmentMoveDownClick();
    void nklDeleteShipmentClick();
    void nklEditDeliveryZoneClick();
    void lbxTaxesClickCheck();
    void btnMRTextsClick();
    void cbxShipmentIconChange();

    // Rate tables.
    void ShowRateTable(int method, int row);
    void StoreRateRows();
    bool AddOrModifyRateRow(bool bAdd);
    void cbxShippingMethodChange();
    void btnAddFirstLimitClick();
    void nklDeleteNewShippingLimitClick();
    void lbxShippingRatesClick();
    void btnSaveShippingMaxValuesClick();
    void imgShippingPricesHintClick();
    void imgAdditionalPriceHintClick();
    int CurrentMethod() const;
    // The rows of the list, increasing.
    QStringList RateRows() const;

    // Wizard and icons.
    void imgAddShipmentClick(bool bByUser);
    void rbtNewShipmentClick();
    void rbtPredefinedShipmentClick();
    void btnNextToNewShipmentClick();
    void btnBackToNewShipmentClick();
    void BtnBackToShipmentsClick();
    void nklAddDeliveryZonesClick(bool bFromWizard = false);
    void nklAddNewDeliveryZonesClick();
    void btnAddNewShippingZoneClick();
    void btnBrowseShipmentIconClick(QComboBox *combo);
    // Stores a picture of the user as a shipment icon and selects it in the combo; false (and
    // nothing written) when it is no picture.
    bool AddShipmentIcon(const QString &pictureFile, QComboBox *combo);
    void FillIconList(QComboBox *combo);
    void FillPresetList();

    bool FEditing = false;
    QString FLblOrderAmount;
    QString FLblOrderWeight;
    QString FLblOrderQuantity;

    TQxShipmentsModel *FModel = nullptr;

    QStackedWidget *PageControlShipments = nullptr;
    QWidget *TabEditShipments = nullptr;
    QWidget *TabPredefinedShipments = nullptr;
    QWidget *TabNewShippingZone = nullptr;

    // The tree and its buttons.
    QTreeView *vstShipments = nullptr;
    QToolButton *imgAddShipment = nullptr;
    QToolButton *imgDuplicateShipment = nullptr;
    QToolButton *imgShipmentMoveUp = nullptr;
    QToolButton *imgShipmentMoveDown = nullptr;
    QToolButton *nklDeleteShipment = nullptr;
    QToolButton *btnHelp = nullptr;
    QCheckBox *chkShopcartDelModeEnabled = nullptr;

    // The properties pages.
    QTabWidget *PageControlShipment = nullptr;
    QWidget *tabShipmentInfo = nullptr;
    QWidget *TabZone = nullptr;
    QWidget *tabShippingPrices = nullptr;
    QWidget *tabTaxes = nullptr;

    QComboBox *cbxShipmentIcon = nullptr;
    QPushButton *btnBrowseShipmentIcon = nullptr;
    QLineEdit *edtShipmentName = nullptr;
    QRadioButton *rbtModeOrder = nullptr;
    QRadioButton *rbtModeProd = nullptr;
    QCheckBox *chkNoReb = nullptr;
    QPushButton *nklAddDeliveryZones = nullptr;
    QWidget *pnlMondialRelay = nullptr;
    QLineEdit *edtMRCode = nullptr;
    QPushButton *btnMRTexts = nullptr;
    QLineEdit *edtMRLabelPR = nullptr;
    QLineEdit *edtMRNoPR = nullptr;

    QLineEdit *edtZoneName = nullptr;
    QPushButton *nklEditDeliveryZone = nullptr;
    QPlainTextEdit *mmoDeliveryZones = nullptr;
    QPlainTextEdit *mmoZoneDescription = nullptr;
    QListWidget *lbxTaxes = nullptr;

    // The rate page.
    QComboBox *cbxShippingMethod = nullptr;
    QToolButton *imgShippingPricesHint = nullptr;
    QWidget *pnlAddFirstLimit = nullptr;
    QLabel *lblNoShippingPricesDefined = nullptr;
    QLineEdit *edtInitShippingValue = nullptr;
    QPushButton *btnAddFirstLimit = nullptr;
    QWidget *pnlLimitsAndPrices = nullptr;
    QListWidget *lbxShippingRates = nullptr;
    QLabel *lblShippingLimitMin = nullptr;
    QLineEdit *edtShippingLimitMin = nullptr;
    QLabel *lblShippingLimitMax = nullptr;
    QLineEdit *edtShippingLimitMax = nullptr;
    QLabel *lblUnitValueBeyongMax = nullptr;
    QLineEdit *edtUnitValueBeyongMax = nullptr;
    QToolButton *imgAdditionalPriceHint = nullptr;
    QPushButton *btnSaveShippingMaxValues = nullptr;
    QLabel *lblShippingLimit = nullptr;
    QLineEdit *edtShippingLimit = nullptr;
    QLineEdit *edtShippingValue = nullptr;
    QPushButton *btnAddShipping = nullptr;
    QPushButton *nklDeleteNewShippingLimit = nullptr;
    QPushButton *nklModifyNewShippingLimit = nullptr;

    // The wizard.
    TDzHTMLText *htmPresentation = nullptr;
    QRadioButton *rbtPredefinedShipment = nullptr;
    QWidget *pnlPredefinedShipments = nullptr;
    QListWidget *lbxPredefinedShipments = nullptr;
    QRadioButton *rbtNewShipment = nullptr;
    QWidget *pnlNewShipment = nullptr;
    QLineEdit *edtNewShipmentName = nullptr;
    QComboBox *cbxNewShipmentIcon = nullptr;
    QPushButton *btnBrowseNewShipmentIcon = nullptr;
    QPushButton *btnNextToNewShipment = nullptr;
    QPushButton *btnCancelNewShipmentCreation = nullptr;

    QLineEdit *edtNewDeliveryZoneName = nullptr;
    QPushButton *nklAddNewDeliveryZones = nullptr;
    QPlainTextEdit *mmoNewDeliveryZones = nullptr;
    QLabel *lblNewZones = nullptr;
    QListWidget *lbxNewTaxes = nullptr;
    QPlainTextEdit *mmoNewDeliveryZoneDescription = nullptr;
    QPushButton *btnBackToNewShipment = nullptr;
    QPushButton *btnAddNewShipment = nullptr;
    QPushButton *btnAddNewShippingZone = nullptr;
    QPushButton *BtnBackToShipments = nullptr;

protected:
    void Load(TQxSite &site) override;
    bool Save(TQxSite &site) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildEditPage();
    void BuildPropertyPages();
    void BuildRatePage();
    void BuildWizardPages();
    // The master switch's effect: every control of the edit page but itself follows it.
    void ApplyMasterSwitch();
    void CheckMasterSwitch();
    // The record of the focused node changed: save, and repaint its shipment.
    void NodeEdited();
    void FillTaxList(QListWidget *list, TQxSite &site);
    static QString CheckedTaxes(const QListWidget *list);
    void ShowRateMessage(const QString &text, QWidget *focus);
    void ShowRateRefusal(TQxRateRefusal refusal, const QString &measure);
    // The measure label of the method, in lower case for the messages.
    QString MeasureLabel(int method) const;
    // The table of the method of the focused zone; null without a zone.
    TQxRateTable *FocusedTable(int method);
    // The six number edits of the page.
    bool NumberKey(QLineEdit *edit, QKeyEvent *event);
    void UpdateSaveLimitsVisibility();
    void NumberEditChanged(QLineEdit *edit, bool bZeroWhenEmpty);
    QString WordsOfZones(const QString &zones) const;
    bool FCancelShown = false;
};
