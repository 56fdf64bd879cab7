#pragma once

// The order e-mails the site's cart sends, read back to lower the stock of the products they
// name: the details part, the product lines in French or English, the product a reference names
// and its stock, and the new quantities.

#include <QList>
#include <QString>

class TQxSite;
class TQxTopic;
class TXMLTag;

// The text without blanks, carriage returns and line feeds at either end.
QString TrimOrderText(const QString &text);
// The text after the first "[DETAILS]" up to the first following "[LIVRAISON]", else up to the
// first following "[SHIPPING INFORMATION]"; empty without "[DETAILS]" or without either end
// after it.
QString OrderDetailsPart(const QString &text);
// True when the details part is longer than 10 characters.
bool IsOrderText(const QString &text);
// The value of key ("Code = ", "Nom = " ...) of product n in the details part: the text after
// "n_" + key up to the end of its line (or of the part), trimmed. The key counts only where no
// digit comes before it, so that product 1 is never read from the lines of product 11 or 21.
// Empty when the part has no such key.
QString OrderKeyValue(const QString &details, int n, const QString &key);
// True when the details part has the key of product n.
bool HasOrderKey(const QString &details, int n, const QString &key);

// One ordered product as the e-mail describes it.
struct TQxOrderLine
{
    QString Code;
    QString Name;     // "Nom = ", else "Name = "
    QString Quantity; // "Quantité = ", else "Quantity = "
    QString Reference; // "QXRef = "
};
// The products of the e-mail, read for n = 1, 2 ... while its details part has "n_Code = ".
QList<TQxOrderLine> ReadOrderLines(const QString &text);

// A reference split: its first 6 characters name the product, the rest the chosen sub-product
// (two characters per category of the product, in the order of its categories).
struct TQxOrderReference
{
    QString ProductCode;
    QString Choices;
};
TQxOrderReference SplitOrderReference(const QString &reference);

// What GetStockQuantity found for a reference.
struct TQxStockLookup
{
    // The stock text: "-1" for a product that keeps no stock, "0" for a value that is no
    // number, else the value; the error text when no catalogue has the product.
    QString StockText;
    TQxTopic *Topic = nullptr;
    TXMLTag *Item = nullptr;
    // The element that carries the quantity: the product's "shopinfo", or the sub-product's
    // element when that has a quantity of its own; null when the product was not found.
    TXMLTag *Element = nullptr;
};
// Looks the reference up in the catalogues of the site's topic list, in list order. Only reads:
// no sub-product element or uid is added for the look-up, and a sub-product without a quantity
// of its own gives the product's.
TQxStockLookup GetStockQuantity(TQxSite &site, const QString &reference, const QString &errorText);

// The new quantity shown for a row: stock − ordered in decimal when the stock is kept ("-1" is
// not) and both are whole numbers; else empty. It may be negative: then it is invalid.
QString NewStockQuantity(const QString &stockText, const QString &ordered);
// True for a whole number of at least 0 (digits only).
bool IsValidNewQuantity(const QString &text);

// One row of the update: the order line, what the look-up found and the new quantity the user
// may correct.
struct TQxOrderRow
{
    TQxOrderLine Line;
    TQxStockLookup Stock;
    QString NewQuantity;
    bool Found() const { return Stock.Item != nullptr; }
    // The stock column: empty for a product that keeps no stock.
    QString StockColumn() const;
};
// The rows of the e-mail, looked up in the site.
QList<TQxOrderRow> ReadOrderRows(TQxSite &site, const QString &text, const QString &errorText);
// The first row whose new quantity is not empty and not valid; -1 when there is none.
int FirstInvalidOrderRow(const QList<TQxOrderRow> &rows);
// The rows left out by the update: those whose new quantity is empty (products not found,
// products that keep no stock, quantities that are no whole numbers, values erased by the user).
int SkippedOrderRowCount(const QList<TQxOrderRow> &rows);
// Writes each row's new quantity into its stock element, skipping the rows without one or
// without a new quantity (an empty value would switch the product's stock off). Marks the site
// modified when anything was written; the number of quantities written.
int ApplyOrderRows(TQxSite &site, const QList<TQxOrderRow> &rows);
