#pragma once

#include "app/fqxCustomForm.h"

#include "SharedUni/sNKXML.h"

#include <QList>
#include <QString>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class QWidget;
class TQxTopic;

// The sub-products of a catalogue product: its categories (colour, size ...) with their values,
// and for each combination of one value per category its own price, weight, reference, name,
// stock and pictures. Every change goes into the product's item at once; any close but OK puts
// back the categories and combinations as they were at opening.
class TQxDialogCustomSubProducts : public TQxCustomDialog
{
    Q_OBJECT

public:
    // ABrickVal is the product's paragraph. The tax shown beside a price comes from the
    // paragraph editor's taxes when AOwner is one.
    TQxDialogCustomSubProducts(QWidget *AOwner, TQxTopic *ATopic, TXMLTag *ABrickVal);

    TQxTopic *FTopic;
    TXMLTag *FItem = nullptr;
    TXMLTag *FBrickVal;
    bool FUpdating = false;
    QString FSave_subidefs, FSave_subitems;
    // The product's percentage taxes (their sum) and fixed taxes.
    double FTRate = 0, FTFixed = 0;
    // Whether the tax of a price may show at all (the opener hides it for untaxed products).
    bool FTaxShown = true;

    // One row of a category: its caption, its values and its three icons.
    struct TCategoryRow
    {
        TXMLTag *Category = nullptr;
        QLabel *Label = nullptr;
        QComboBox *Values = nullptr;
        QToolButton *Edit = nullptr, *Delete = nullptr, *Copy = nullptr;
    };
    QList<TCategoryRow> FRows;

    QLabel *lblHeading;
    QWidget *pnlSubiDefs;
    QLabel *lblNoSubi;
    QPushButton *btnAdd;
    QMenu *popSubiAdd;
    QAction *muiCL, *muiSZ, *muiTY, *muiCS, *muiPaste;
    QWidget *pnlCustomizePrice;
    QLabel *lblCustHeading, *lblCustHint;
    QCheckBox *chkCustPriceInfo;
    QLabel *lblCustReference, *lblCustLbl, *lblCustPrice, *lblCustVATmsg, *lblCustVAT;
    QLabel *lblCustShippingWeight, *lblCustImages, *lblCustQuantity;
    QLineEdit *edtCustReference, *edtCustLbl, *mmoCustPrice, *mmoCustShippingWeight;
    QLineEdit *edtCustImages, *edtCustQuantity;
    QToolButton *btnImgHelp;
    QPushButton *btnResetSubi;
    QPushButton *btnOK, *Button1, *Button2;

    void BuildCategoryRows();
    // The rebuild posted by a deletion, once the clicked icon's click has ended.
    Q_INVOKABLE void WMRebuildCategoryRows();
    QString GetCombinationKey() const;
    void EditCategory(TXMLTag *category);
    void UpdateWeightVisibility();
    void UpdateTaxLabel();
    void RestoreSavedCopies();
    void FilterReferenceText();

    void btnAddClick();
    enum TAddKind { akColor, akSize, akType, akOther, akPaste };
    void OnSubiAdd(TAddKind kind);
    void OnSubiEdit(TXMLTag *category);
    void OnSubiDel(TXMLTag *category);
    void OnSubiCopy(TXMLTag *category);
    void cbxSubiValueChange();
    void chkCustPriceInfoClick();
    void mmoCustPriceChange();
    void mmoCustShippingWeightChange();
    void edtCustReferenceChange();
    void edtCustLblChange();
    void edtCustQuantityChange();
    void edtCustImagesChange();
    void btnResetSubiClick();

    // Any result but OK restores the saved copies.
    void done(int result) override;

private:
    void EnableCustomize();
    bool PicturesAllowed() const;
    TXMLTag *CurrentSubItem(bool create);
    void WriteChild(const QString &name, const QString &text);
};

void InstallCustomSubProductsDialog();
