#pragma once

#include "model/uqxRebates.h"
#include "steps/shop/fqxShopPage.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;

// The "Rebates" page of the shop step: the master switch, the rebate options, the rebates sorted
// by coupon code and the detail panel of the selected one. Every change of a detail field
// rebuilds the selected rebate and, docked, writes the whole list at once.
class TQxDialogRebates : public TQxShopPage
{
    Q_OBJECT

public:
    explicit TQxDialogRebates(QWidget *owner = nullptr, bool bCreateAsFrame = true);

    // The change operation.
    void SetRebatesModified() { SetModified(); }

    // The rebates in list order, as the page holds them.
    const TRebates &Rebates() const { return FRebates; }
    // The row selected, -1 for none.
    int SelectedRebate() const;

    // Rebuilds the selected rebate from the detail fields, or with bNew a new one at the end.
    void ApplyRebate(bool bNew);
    // Fills the detail panel from the rebate at that row, or clears and disables it for -1.
    void ShowRebate(int row);
    // The kind list ("Quantity" only with products) and the value and minimum labels.
    void UpdateRebateTypeList();

    // What a cell of the list shows.
    QString RebateCellText(int row, int column) const;

    // Handlers, by the controls' names.
    void chkShopcartRebateEnabledClick();
    void chkRebateGlobalEnabledClick();
    void rebModified();
    void lylModifyRebateClick(QWidget *changed);
    void chkRebateStartDateClick();
    void chkRebateEndDateClick();
    void btnAddRebateClick();
    void lylDeleteRebateClick();
    void btnHelpClick();
    void vstRebatesChange();

    QCheckBox *chkShopcartRebateEnabled = nullptr;
    QLabel *lblRebateOptions = nullptr;
    QCheckBox *chkRebateGlobalEnabled = nullptr;
    QCheckBox *chkRebateCouponEnabled = nullptr;
    QCheckBox *chkRebateSensitive = nullptr;
    QCheckBox *chkDisplayOrderRebate = nullptr;
    QTreeWidget *vstRebates = nullptr;
    QToolButton *btnAddRebate = nullptr;
    QToolButton *lylDeleteRebate = nullptr;
    QPushButton *btnHelp = nullptr;

    QWidget *pnlRebate = nullptr;
    QLineEdit *edtRebateCode = nullptr;
    QLineEdit *edtRebateLabel = nullptr;
    QLineEdit *edtRebateScope = nullptr;
    QLabel *lblRebateValue = nullptr;
    QLineEdit *edtRebateValue = nullptr;
    QComboBox *cbxRebateType = nullptr;
    QLabel *lblRebateMinAmount = nullptr;
    QLineEdit *edtRebateMinAmount = nullptr;
    QCheckBox *chkRebateShipping = nullptr;
    QCheckBox *chkRebateStartDate = nullptr;
    QDateTimeEdit *dtpRebateStartDate = nullptr;
    QCheckBox *chkRebateEndDate = nullptr;
    QDateTimeEdit *dtpRebateEndDate = nullptr;

protected:
    void Load(TQxSite &site) override;
    bool Save(TQxSite &site) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildControls();
    // The list's rows made again from the records, the row keeps its selection; colours follow
    // the switches.
    void FillList(int selected);
    void SelectRow(int row);
    void DateClick(QCheckBox *box, QDateTimeEdit *picker, bool start);
    QString CurrencyText() const;
    int CurrencyDecimals() const;

    TRebates FRebates;
    QString FCurrency;
    int FDecimals = 2;
    bool FInTypeList = false;
    bool FFillingList = false;
};
