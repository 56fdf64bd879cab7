#pragma once

// "Promote your products": up to six products of the site's catalogues, picked from a grid of
// one catalogue at a time, kept in an ordered list remembered per site, and sent on OK to the
// Letrix service as the product rows of a new campaign.

#include "app/fqxCustomForm.h"

#include <QStringList>

class QComboBox;
class QListWidget;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TQxSite;
class TQxTopic;
class TXMLTag;

class TQxDialogProducts2Letrix : public TQxCustomDialog
{
    Q_OBJECT

public:
    TQxDialogProducts2Letrix(QWidget *AOwner, TQxSite &site);

    // The most records one click may start from; a click with several rows may pass it.
    static constexpr int kMaxProducts = 6;

    QComboBox *cbxCatalogs;
    QTreeWidget *vstItems;
    QToolButton *lylAddProducts;
    QListWidget *lbxSelectedProducts;
    QToolButton *imgPollChoiceMoveUp, *imgPollChoiceMoveDown, *imgDeletePoll;
    QPushButton *btnOK, *btnCancel;
    TQxTopic *FCurrentTopic = nullptr;
    // The chosen records, in list order.
    QStringList FProducts;

    void FillCatalogList();
    void cbxCatalogsChange();
    void lylAddProductsClick();
    void lylDeleteProdClick();
    void lylMoveUpProdClick();
    void lylMoveDownProdClick();
    void LoadProducts();
    // OK: a list with records is written and sent; an empty one changes nothing.
    void SaveProducts();
    void ExportProductsToLetrix();
    // The item element of a grid row.
    TXMLTag *RowItem(const QTreeWidgetItem *row) const;

    void accept() override;

private:
    void RefreshList(int current);

    TQxSite &FSite;
};

// The "Promote your products" buttons: a site without a catalogue, or never published, is told
// why; otherwise the dialog opens.
void btnMailPromoteProductsClick(QWidget *owner, TQxSite &site);
