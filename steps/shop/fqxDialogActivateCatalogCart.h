#pragma once

#include "app/fqxCustomForm.h"

class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;
class TQxSite;

// The choice of the catalogues that sell with the shopping cart: one row per topic that shows
// prices, every row ticked at first. OK switches the cart on in the ticked ones and leaves the
// others as they are, so the dialog never takes a cart away.
class TQxDialogActivateCatalogCart : public TQxCustomDialog
{
    Q_OBJECT

public:
    TQxDialogActivateCatalogCart(QWidget *AOwner, TQxSite &site);

    QLabel *lblCatalogs = nullptr;
    QListWidget *lvwCatalogs = nullptr;
    QToolButton *sbtSelectAll = nullptr;
    QToolButton *sbtUnselectAll = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    // Fills the list from the site's topics.
    void FormCreate();
    // Ticks every row for sbtSelectAll, unticks every row for any other sender.
    void sbtSelectAllClick(QObject *Sender);
    // Switches the cart on in the ticked catalogues and closes with OK.
    void btnOKClick();

private:
    TQxSite &FSite;
};
