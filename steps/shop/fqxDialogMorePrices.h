#pragma once

#include "app/fqxCustomForm.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class QWidget;

// The keys a number field of the product dialogs takes. Only keys that type a character are
// filtered: moving, deleting and the shortcuts (paste among them) pass. The user's decimal
// separator key types "." under the rule of ".".
class TQxNumberKeys : public QObject
{
    Q_OBJECT

public:
    enum TMode {
        // Digits and one "." (the sub-product price, weight and stock).
        Decimal,
        // Digits, one "." and one "-" typed at the start (the struck-through price).
        SignedAtStart,
        // Digits, one "." and one "-" anywhere (the offsets of a value).
        Signed,
        // Digits and "," (picture numbers).
        PictureList,
    };
    TQxNumberKeys(QLineEdit *edit, TMode mode);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // True when the key is dropped; a decimal separator is typed as "." here.
    bool Filter(QLineEdit *edit, const QKeyEvent *key) const;
    TMode FMode;
};

// The struck-through price and the prices by quantity of a product. It writes nothing into the
// site: the opener reads edtStrikedPrice and FPricesOnQty after OK.
class TQxDialogMorePrices : public TQxCustomDialog
{
    Q_OBJECT

public:
    explicit TQxDialogMorePrices(QWidget *AOwner);

    // The rules "quantity:price"; line 0 is the product's own price "1:price".
    void SetLines(const QStringList &lines);
    QStringList Lines() const;

    // The prices by quantity built by OK, in their stored form.
    QString FPricesOnQty;

    QLabel *lblStrikedPrice;
    QLineEdit *edtStrikedPrice;
    QLabel *lblPricesOnQty;
    QListWidget *lbxPricesOnQty;
    QLabel *lblQty, *lblQtyPrice;
    QLineEdit *edtQty, *edtQtyPrice;
    QPushButton *btnAddQtyRule;
    QToolButton *imgModifyQtyRule, *imgDeleteQtyRule;
    QPushButton *btnOK, *btnCancel;

    void lbxPricesOnQtyClick();
    // Adds a rule, or with modify changes the chosen one.
    void btnAddQtyRuleClick(bool modify);
    void lylDeleteQtyRuleClick();
    void btnOKClick();

private:
    void AddLine(int index, const QString &line);
    int ChosenLine() const;
};

void InstallMorePricesDialog();
