#pragma once

#include "app/fqxCustomForm.h"

#include "SharedUni/sNKXML.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;
class QTreeWidget;
class QWidget;
class TQxTopic;

// Which information of a product goes to which other products of its catalogue. It changes
// nothing: the opener copies after OK, from the boxes, the option and the rows' ticks.
class TQxDialogDuplicateProductInfo : public TQxCustomDialog
{
    Q_OBJECT

public:
    // AItem is the product being edited: every other item of the catalogue is listed.
    TQxDialogDuplicateProductInfo(QWidget *AOwner, TQxTopic *ATopic, TXMLTag *AItem);

    // The item of each row, in the list's order.
    TXMLTags FRowItems;

    QLabel *lblWhat, *lblTo;
    QCheckBox *chkCopyCTT, *chkCopyPrices, *chkCopyShippingValues;
    QRadioButton *rbtAllProducts, *rbtSelectedProducts;
    QTreeWidget *lvwProducts;
    QToolButton *sbtSelectAll, *sbtUnselectAll;
    QPushButton *btnOK, *btnCancel;

    bool RowChecked(int row) const;
    // The OK state: a box ticked, and every product or a ticked row.
    void chkCopyCTTClick();
    void EnableProductList();
    void lylSelectAllClick();
    void lylUnselectAllClick();

private:
    bool AnyBoxTicked() const;
    TQxTopic *FTopic;
};

void InstallDuplicateProductInfoDialog();
