#pragma once

#include "model/uqxRelatedProducts.h"
#include "steps/shop/fqxShopPage.h"

#include <QSet>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class TQxCaptionValueList;

// The shop step's page where the user chooses, for each product, the products suggested at the
// end of its page, and how that block looks (its title's heading level, small or large
// pictures). The left list chooses the product, the check list on the right its suggestions;
// with the mirror box on, a link is made or undone both ways.
class TQxDialogRelatedProducts : public TQxShopPage
{
    Q_OBJECT

public:
    TQxDialogRelatedProducts(QWidget *owner, bool bCreateAsFrame);

    // The page's change operation: docked and not loading, writes the page into the site.
    void SetRelatedProductsModified() { SetModified(); }
    // Writes the page into the open site (OK of the dialog use does it too).
    void SaveRelatedProducts();

    // The relations while the page is shown, as loaded and changed since.
    const TQxProductRelations &Relations() const { return FRels; }

    QLabel *lblInfo = nullptr;
    QLabel *lblProducts = nullptr;
    QLineEdit *edtFilter = nullptr;
    QListWidget *lbxProducts = nullptr;
    QLabel *lblRelProducts = nullptr;
    QLineEdit *edtFilterRel = nullptr;
    QListWidget *lbxRelProducts = nullptr;
    QCheckBox *chkMirror = nullptr;
    QLabel *lblImageSize = nullptr;
    QComboBox *cbxImageSize = nullptr;
    QLabel *lblNewImageSize = nullptr;
    QLabel *lblTitleStyle = nullptr;
    TQxCaptionValueList *cbxRelProdTitleStyle = nullptr;
    QLabel *lblTitleSample = nullptr;

    // The left list's product became the chosen one: its suggestions are checked on the right.
    void lbxProductsClick();
    // An entry on the right was checked or unchecked.
    void lbxRelProductsClickCheck(QListWidgetItem *item);
    // Typing into a search box chooses the first entry of its list that holds the text.
    void edtFilterRelChange(QLineEdit *edit);
    // The mirror box and the picture size.
    void chkMirrorClick();
    void cbxRelProdTitleStyleChange();

protected:
    void Load(TQxSite &site) override;
    bool Save(TQxSite &site) override;

private:
    // The uid of the product chosen on the left; empty when none is.
    QString SelectedProduct() const;
    // Shows on the right what is stored for the chosen product.
    void ShowChecks();

    TQxProductRelations FRels;
    // The uids of the listed products.
    QSet<QString> FListed;
    // Set while the page itself changes check marks: they are not the user's.
    bool FChecking = false;
};
