#pragma once

// The products of one catalogue as the products page of the shop step shows and edits them: one
// row per listed product, one child row per sub-product, the text of every cell, what may be
// edited, the writes of an accepted edit, the filter and the deletion of ticked products. The
// add-product dialog's creation of a new item lives here too. Nothing is cached: every text is
// read from the site document when asked, so the page always shows what is stored.

#include <QChar>
#include <QHash>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <cstdint>

class TQxSite;
class TQxTopic;
class TXMLTag;

enum TProductColumn : int {
    pgcReference = 0,
    pgcPicture = 1,
    pgcArticle = 2,
    pgcPrice = 3,
    pgcWeight = 4,
    pgcStock = 5,
    pgcStatus = 6,
    pgcStrikedPrice = 7,
    pgcColumnCount = 8,
};

// The data of one row of the grid.
struct TProductRowData
{
    // The product's item, or the sub-product's "subitem".
    TXMLTag *Element = nullptr;
    // The product's item of a sub-product row; null on a product row.
    TXMLTag *Parent = nullptr;
    bool IsSubItem = false;
    // The sub-products of a product row; 0 for a sub-product row.
    std::int32_t ChildCount = 0;

    // The product's item, on either kind of row.
    TXMLTag *Product() const { return IsSubItem ? Parent : Element; }
};

// The stock statuses that have an icon, in the order the status editor lists them.
struct TStockStatusIcon
{
    const char *Name;
    const char *Icon;
};
extern const TStockStatusIcon kStockStatusIcons[5];
// The file name of a status's icon ("stock.out1.png"); empty for a status drawn with its label
// only ("instock", "limited").
QString StockStatusIconFile(const QString &status);
// The status a product row has while nothing is in stock when none is stored.
inline constexpr const char16_t *kDefaultStockStatus = u"unknowndelay";

// The catalogues the page offers: the site's catalogues with prices, in list order.
QList<TQxTopic *> ProductCatalogues(const TQxSite &site);
// A catalogue's entry in the list: its name, and its title in brackets when that says more.
QString ProductCatalogueCaption(TQxTopic &topic);

// The typed number with the first decimal separator made "." and trimmed; false (value left
// empty) when it is not a number: digits only with bInteger, else digits with an optional "."
// and decimals. An empty text is a valid empty number.
bool NormalizeNumberText(const QString &typed, bool bInteger, QChar decimalPoint,
                         QString &normalized);
// References hold ASCII letters, digits, "_" and "-" only (empty allowed): the cart and the
// server's catalogue match them as plain text.
bool IsValidReference(const QString &text);

// What deleting the ticked products would do.
enum class TProductDeletion {
    // Nothing ticked and visible: nothing happens and nothing is asked.
    Nothing,
    // Every product of the catalogue would go: refused.
    RefusedAll,
    // Ask the question, then delete.
    Ask,
};
TProductDeletion CheckProductDeletion(int visibleTicked, int productCount);
// The message that refuses deleting every product.
QString DeleteAllProductsRefusal();
// The question before deleting `count` products; ref is the one product's reference when count
// is 1. uiLanguage decides whether "Products" keeps its capital.
QString DeleteProductsQuestion(int count, const QString &ref, const QString &uiLanguage);

class TQxProductGrid
{
public:
    explicit TQxProductGrid(TQxTopic *topic = nullptr);

    TQxTopic *Topic() const { return FTopic; }
    // Takes the catalogue's listed products again (after a deletion or an import).
    void Refill();

    int ProductCount() const { return int(FProducts.size()); }
    TProductRowData ProductRow(int index) const;
    TProductRowData SubItemRow(const TProductRowData &product, int index) const;

    // The product is a service: it has no weight, stock or status.
    bool IsService(const TProductRowData &row) const;
    QString CellText(const TProductRowData &row, int column) const;
    // The row's stored status, default "unknowndelay".
    QString StockStatus(const TProductRowData &row) const;
    // The plain title of the product's first paragraph; "-" without paragraph.
    QString ProductTitle(const TXMLTag *item) const;

    bool CanEdit(const TProductRowData &row, int column) const;
    // Writes an edit and marks the catalogue modified; an empty result is success, otherwise
    // the message that refuses the typed text (nothing written).
    QString SetCellText(const TProductRowData &row, int column, const QString &typed,
                        QChar decimalPoint);

    // The product row stays visible under that filter text (as typed, blanks included).
    bool MatchesFilter(int index, const QString &filter) const;

    // Deletes the products of these rows and marks the catalogue modified; the rows are taken
    // again.
    void DeleteProducts(const QList<int> &indexes);

    // The full path of the first picture of the product's paragraphs at a display size of at
    // least 160 pixels; empty when it has none.
    QString PictureFile(const TProductRowData &row) const;

private:
    TQxTopic *FTopic;
    QList<TXMLTag *> FProducts;
};

// Thumbnails of picture files, made once per file and modification date: a grid paints its
// picture cells often, and decoding a photo at each paint makes scrolling crawl. A file that
// does not decode gives a null image (nothing drawn).
class TQxThumbnailCache
{
public:
    QImage Thumbnail(const QString &file, const QSize &box);
    void Clear() { FCache.clear(); }

private:
    struct TEntry
    {
        qint64 Stamp = 0;
        QSize Box;
        QImage Image;
    };
    QHash<QString, TEntry> FCache;
};

// A new product or item of the add-product dialog.
struct TQxNewProduct
{
    QString Name;
    // The description as typed (CR LF between lines).
    QString Text;
    QString Price;
    QString Picture;
    // "top", "insert" or "bottom".
    QString Position;
    // The index just after the current item; -1 without a current item.
    int AllowInsertAfter = -1;
};
// The summary of a description: the plain text up to the period of ". Cras dignissim fringilla
// consequat." when it holds that phrase after its first character, else the whole text.
QString ProductSummary(const QString &plainText);
// Adds the product to the catalogue with its paragraph, picture, summary and position; null when
// the topic made no item. defaultPicture stands in for a picture file that is missing.
TXMLTag *AddProductItem(TQxTopic &topic, const TQxNewProduct &product,
                        const QString &defaultPicture);
