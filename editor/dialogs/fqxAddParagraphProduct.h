#pragma once

#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class TQxSite;
class TQxTopic;
class TXMLTag;

// The product page of the add-paragraph dialog: the user picks a catalogue of the site and one
// of its products, listed with their pictures, to start the new paragraph from. The page writes
// nothing; the dialog asks it for the paragraph and the caller for the picture and badge.
class TQxAddParagraphProduct : public QWidget
{
    Q_OBJECT

public:
    TQxAddParagraphProduct(QWidget *parent, TQxSite *ASite);

    // The site has a catalogue to copy a product from.
    bool HasCatalogues() const;
    // The title and the text of the new paragraph made of the chosen product, in the HTML that
    // paragraphs store, the button linking to the product's page with linkClass. False, leaving
    // both alone, when no product is chosen.
    bool ComputeResult(const QString &linkClass, QString &title, QString &text);

    // Values of the chosen product; empty unless a catalogue and a product are chosen.
    QString GetProductPicMUID() const;
    QString GetProductPicBadge() const;
    QString GetProductPrice() const;
    QString GetProductURL() const;

    // The chosen catalogue and product; null when none is chosen.
    TQxTopic *SelectedCatalog() const;
    TXMLTag *SelectedItem() const;
    // The height of the product list's lines: 72 with pictures, 20 without.
    int LineHeight() const { return FLineHeight; }

    TQxSite *FSite;
    QLabel *NKLabel5;
    QLabel *Label1;
    QComboBox *cbxCatalogs;
    QLabel *Label2;
    QListWidget *lbxProducts;
    QLabel *lblProdSort;
    QCheckBox *chkShowProdImg;
    QCheckBox *chkProdSort;
    QLabel *lblProdTitle;
    QPlainTextEdit *mmoProdText;

    void cbxCatalogsChange();
    void lbxProductsClick();
    void chkShowProdImgClick();
    void chkProdSortClick();

private:
    int FLineHeight = 72;
};
