#pragma once

#include "app/fqxCustomForm.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class TQxTopic;

// Adds a product (or, in a catalogue without prices, an item) to a catalogue: its name, picture,
// price, description and where it goes among the others. The chosen position is remembered by
// the topic for the next product.
class TQxDialogAddProduct : public TQxCustomDialog
{
    Q_OBJECT

public:
    // AAllowInsertAfter: the index just after the current item, -1 without a current item.
    TQxDialogAddProduct(QWidget *AOwner, TQxTopic *ATopic, int AAllowInsertAfter);

    TQxTopic *FTopic;
    int FAllowInsertAfter;
    QString FProducImage;

    // The default description of a new product.
    static QString DefaultDescription();
    // The picture a product takes when the user gives none.
    static QString DefaultPicture();

    void btnOKClick();
    void pbxPictureClick();
    // The item added by the last successful OK.
    class TXMLTag *FAddedItem = nullptr;

    QLabel *lblName = nullptr;
    QLineEdit *edtName = nullptr;
    QLabel *lblPicture = nullptr;
    QToolButton *pbxPicture = nullptr;
    QLabel *lblPrice = nullptr;
    QLineEdit *edtPrice = nullptr;
    QLabel *lblDescription = nullptr;
    QPlainTextEdit *memDescription = nullptr;
    QLabel *lblPosition = nullptr;
    QRadioButton *rbtPosTop = nullptr;
    QRadioButton *rbtPosInsert = nullptr;
    QRadioButton *rbtPosBottom = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    void UpdatePicture();
};

// Installs the dialog as the topics step's add-item command.
void InstallAddProductDialog();
