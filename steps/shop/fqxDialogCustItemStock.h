#pragma once

#include "app/fqxCustomForm.h"

#include "SharedUni/sNKXML.h"

#include <QString>
#include <QStyledItemDelegate>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class QWidget;
class TNKColorBox;

// Draws the value of a list row or combo box entry: the swatch of its colour (kValueColorRole,
// "#rrggbb"), then its text.
class TQxValueDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};
// The value element of an entry, and its colour.
inline constexpr int kValueElementRole = Qt::UserRole;
inline constexpr int kValueColorRole = Qt::UserRole + 1;

// One category of a product's sub-products (its sizes, its colours ...): its name and its values,
// each with a name, a colour, price and weight offsets and the product pictures that show it.
// Every change goes at once into the category element; the sub-products dialog keeps the copy
// that its Cancel puts back.
class TQxDialogCustItemStock : public TQxCustomDialog
{
    Q_OBJECT

public:
    TQxDialogCustItemStock(QWidget *AOwner, TXMLTag *subitem_def);

    // The value element of a list row; null outside the list.
    TXMLTag *RowValue(int row) const;
    // The colour of a row's swatch ("#rrggbb"), empty for none.
    QString RowColor(int row) const;

    QLabel *lblCatName;
    QComboBox *cbxCatName;
    QLabel *lblItems;
    QListWidget *lbxItems;
    QToolButton *imgValAdd, *imgValDelete, *imgMoveUp, *imgMoveDown;
    QLabel *lblValName;
    QLineEdit *edtValName;
    TNKColorBox *cbxValColor;
    QLabel *lblValPOffset, *lblValWOffset, *lblCustImages;
    QLineEdit *edtValPOffset, *edtValWOffset, *edtCustImages;
    QToolButton *btnImgHelp;
    QLabel *lblGoogleIntro;
    QPushButton *btnOK;

    void cbxCatNameChange();
    void lbxItemsClick();
    void btnUpdateClick();
    void imgValAddClick();
    void imgValDeleteClick();
    void MoveValue(int step);
    void btnOKClick();

private:
    void ShowRow(int row);
    void RefreshRow(int row);
    TXMLTag *Item() const;

    TXMLTag *FSubitem_def;
    bool FUpdating = false;
};
