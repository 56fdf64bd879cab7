#pragma once

#include "model/uqxShopTaxes.h"
#include "steps/shop/fqxShopPage.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableWidget;
class QToolButton;

// The "Taxes" page of the shop step: whether prices are entered tax included, and the shop's
// taxes, each with its name, order-form label, type, delivery zones with their values and two
// switches. A second page adds an empty tax or national presets.
class TQxDialogTaxes : public TQxShopPage
{
    Q_OBJECT

public:
    explicit TQxDialogTaxes(QWidget *owner = nullptr, bool bCreateAsFrame = true);

    // The change operation: every handler that changes the list or a tax ends here.
    void SetTaxesModified() { SetModified(); }

    // Selects the tax at that index of the list and fills the editor from it; -1 clears and
    // disables the editor.
    void ShowTax(int index);

    // The taxes in list order, as the page holds them.
    const TQxTaxes &Taxes() const { return FTaxes; }
    // The index of the tax selected, -1 for none.
    int SelectedTax() const;

    // What a cell of the zone grid shows: the zone's country names, the value with " %" for a
    // rate.
    QString ZoneCellText(int row, int column) const;

    // Handlers, by the controls' names.
    void sbtAddTaxClick();
    void btnAddNewTaxClick();
    void btnCancelAddNewTaxClick();
    void sbtCopyTaxClick();
    void sbtDeleteTaxClick();
    void sbtMoveUpClick();
    void sbtMoveDownClick();
    void lbxTaxesClick();
    void rbtTaxInclClick();
    void rbtAddPresetClick();
    void edtTaxNameChange();
    void edtTaxLabelChange();
    void cbxTaxTypeChange();
    void chkAutoApplyClick();
    void chkShowByLineClick();
    void vleZonesStringsChange();
    void sbtAddZoneClick();
    void sbtEditZoneClick();
    void sbtDeleteZoneClick();
    void imgNameHintClick();
    void imgLabelHintClick();

    QStackedWidget *pgcTaxes = nullptr;
    QWidget *tabEditTaxes = nullptr;
    QWidget *tabNewTax = nullptr;

    QRadioButton *rbtTaxIncl = nullptr;
    QRadioButton *rbtTaxExcl = nullptr;
    QListWidget *lbxTaxes = nullptr;
    QToolButton *sbtAddTax = nullptr;
    QToolButton *sbtCopyTax = nullptr;
    QToolButton *sbtMoveUp = nullptr;
    QToolButton *sbtMoveDown = nullptr;
    QToolButton *sbtDeleteTax = nullptr;

    QWidget *pnlTaxEditor = nullptr;
    QLineEdit *edtTaxName = nullptr;
    QComboBox *cbxTaxType = nullptr;
    QLineEdit *edtTaxLabel = nullptr;
    QToolButton *imgNameHint = nullptr;
    QToolButton *imgLabelHint = nullptr;
    QTableWidget *vleZones = nullptr;
    QToolButton *sbtAddZone = nullptr;
    QToolButton *sbtEditZone = nullptr;
    QToolButton *sbtDeleteZone = nullptr;
    QCheckBox *chkAutoApply = nullptr;
    QCheckBox *chkShowByLine = nullptr;

    QRadioButton *rbtAddEmpty = nullptr;
    QRadioButton *rbtAddPreset = nullptr;
    QLabel *lblPresetHint = nullptr;
    QListWidget *lbxTaxPreset = nullptr;
    QPushButton *btnCancelAddNewTax = nullptr;
    QPushButton *btnAddNewTax = nullptr;

protected:
    void Load(TQxSite &site) override;
    bool Save(TQxSite &site) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildEditPage();
    void BuildNewTaxPage();
    // The tax list's entries drawn again: red for an incomplete tax, bold for one applied to
    // every product.
    void RepaintTaxes();
    void FillZones(const QString &zones);
    QList<TQxTaxZone> GridZones() const;
    // The selected tax, marked changed; null when none is selected or the page is loading.
    TQxTax *EditedTax();
    void AppendTaxes(const TQxTaxes &taxes);
    // The zone the user picks in the country selector; false when cancelled or unavailable.
    bool ChooseZone(const QString &caption, QString &zone);
    // The check of the dialog use, with its message; false keeps the dialog open.
    bool CheckTaxesOfDialog();

    TQxTaxes FTaxes;
};
