/*
 * Turns the text of an order e-mail into rows of new stock quantities and writes the accepted ones
 * back into the site. ReadOrderRows cuts the text into product lines, finds each reference's item
 * in the catalogues and subtracts the ordered quantity from its stock. The caller can then change
 * NewQuantity, ask FirstInvalidOrderRow for a value to correct and pass the rows to
 * ApplyOrderRows, the one step that changes stock. Rows carry bare pointers to the site's topics
 * and XML elements, so they must not outlive them.
 */
#include "model/uqxOrderEmail.h"

#include "SharedUni/sNKXML.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Order values are whole numbers written by the cart; a sign is allowed for a stock the user
// typed below zero.
bool IsWholeNumber(const QString &text)
{
    // At most 15 digits, so toLongLong and the subtraction in NewStockQuantity stay far inside 64
    // bits.
    static const QRegularExpression whole(u"^[+-]?\\d{1,15}$"_s);
    return whole.match(text).hasMatch();
}

bool IsOrderBlank(QChar ch)
{
    // Tabs are not in this set, so TrimOrderText leaves them in place, unlike QString::trimmed.
    return ch == u' ' || ch == u'\r' || ch == u'\n';
}

// Where "n_" + key starts in the details part with no digit before it; -1 when nowhere.
qsizetype FindOrderKey(const QString &details, int n, const QString &key)
{
    const QString needle = QString::number(n) + u'_' + key;
    for (qsizetype at = details.indexOf(needle); at >= 0; at = details.indexOf(needle, at + 1)) {
        // For n = 1 the needle "1_Code = " also matches inside "11_Code = "; the digit before it
        // rejects that match and the search goes on one character further.
        if (at == 0 || !details.at(at - 1).isDigit())
            return at + needle.size();
    }
    return -1;
}

// The product code of an item, read without giving an item without uid one.
QString ProductCodeOf(TQxTopic *topic, TXMLTag *item)
{
    if (item->GetAttr(u"uid"_s).isEmpty())
        return QString();
    return topic->ShopItem_GetPUID(item);
}

// The sub-product key the reference's choices make with the item's categories: each
// category's id followed by its two characters of the choices.
QString SubProductKey(const TXMLTag *item, const QString &choices)
{
    const TXMLTag *defs = item->FindTag(u"shopinfo.subitems_defs"_s);
    if (!defs || choices.isEmpty())
        return QString();
    QString key;
    qsizetype i = 0;
    for (const TXMLTag *def : defs->FindTags(u"subitem_def"_s)) {
        // With category ids "a" and "b" and choices "0102" the key becomes "a01b02". When the
        // choices run out, mid gives an empty string and only the id is added.
        key += def->GetAttr(u"id"_s) + choices.mid(2 * i, 2);
        ++i;
    }
    return key;
}

} // namespace

QString TrimOrderText(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsOrderBlank(text.at(begin)))
        ++begin;
    while (end > begin && IsOrderBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

QString OrderDetailsPart(const QString &text)
{
    static const QString start = u"[DETAILS]"_s;
    const qsizetype at = text.indexOf(start);
    if (at < 0)
        return QString();
    const qsizetype from = at + start.size();
    // The French end mark is tried over the whole rest first, so it wins even where the English
    // one stands earlier.
    qsizetype end = text.indexOf(u"[LIVRAISON]"_s, from);
    if (end < 0)
        end = text.indexOf(u"[SHIPPING INFORMATION]"_s, from);
    if (end < 0)
        return QString();
    return text.mid(from, end - from);
}

bool IsOrderText(const QString &text)
{
    return OrderDetailsPart(text).size() > 10;
}

bool HasOrderKey(const QString &details, int n, const QString &key)
{
    return FindOrderKey(details, n, key) >= 0;
}

QString OrderKeyValue(const QString &details, int n, const QString &key)
{
    const qsizetype from = FindOrderKey(details, n, key);
    // A missing key and a blank value both come back empty; HasOrderKey tells them apart.
    if (from < 0)
        return QString();
    qsizetype end = from;
    while (end < details.size() && details.at(end) != u'\r' && details.at(end) != u'\n')
        ++end;
    return details.mid(from, end - from).trimmed();
}

QList<TQxOrderLine> ReadOrderLines(const QString &text)
{
    const QString details = OrderDetailsPart(text);
    QList<TQxOrderLine> lines;
    // The numbering must have no gap: with products 1, 2 and 4 the loop stops at 3 and product 4
    // is not read. A blank code still counts as a product.
    for (int n = 1; HasOrderKey(details, n, u"Code = "_s); ++n) {
        TQxOrderLine line;
        line.Code = OrderKeyValue(details, n, u"Code = "_s);
        line.Name = OrderKeyValue(details, n, u"Nom = "_s);
        if (line.Name.isEmpty())
            line.Name = OrderKeyValue(details, n, u"Name = "_s);
        line.Quantity = OrderKeyValue(details, n, u"Quantité = "_s);
        if (line.Quantity.isEmpty())
            line.Quantity = OrderKeyValue(details, n, u"Quantity = "_s);
        line.Reference = OrderKeyValue(details, n, u"QXRef = "_s);
        lines.append(line);
    }
    return lines;
}

TQxOrderReference SplitOrderReference(const QString &reference)
{
    // "ABC1230102" splits into "ABC123" and "0102". A shorter reference gives a short code, which
    // GetStockQuantity turns away, and no choices.
    return {reference.left(6), reference.mid(6)};
}

TQxStockLookup GetStockQuantity(TQxSite &site, const QString &reference, const QString &errorText)
{
    TQxStockLookup result;
    // Set beforehand, so each return without a match carries the error text and a null Item.
    result.StockText = errorText;
    const TQxOrderReference ref = SplitOrderReference(reference);
    if (ref.ProductCode.size() < 6 || !site.FTopicList)
        return result;
    for (TQxTopic *topic : site.FTopicList->Topics()) {
        if (topic->GetType() != QLatin1String("catalogue"))
            continue;
        for (TXMLTag *item : topic->Item_GetAllItems()) {
            // An item without uid yields an empty code, which cannot equal the six characters
            // required above.
            if (ProductCodeOf(topic, item) != ref.ProductCode)
                continue;
            result.Topic = topic;
            result.Item = item;
            result.StockText = topic->ShopItem_GetStockQty(item, SubProductKey(item, ref.Choices),
                                                           &result.Element);
            return result;
        }
    }
    return result;
}

QString NewStockQuantity(const QString &stockText, const QString &ordered)
{
    const QString stock = stockText.trimmed();
    const QString quantity = ordered.trimmed();
    // "-1" is tested before the number check because it would pass as a whole number, and
    // subtracting from it would start a stock count for a product that keeps none.
    if (stock == u"-1"_s || !IsWholeNumber(stock) || !IsWholeNumber(quantity))
        return QString();
    // A stock of "3" with "5" ordered gives "-2", which IsValidNewQuantity refuses, so the row is
    // reported until it is corrected.
    return QString::number(stock.toLongLong() - quantity.toLongLong());
}

bool IsValidNewQuantity(const QString &text)
{
    static const QRegularExpression digits(u"^\\d{1,15}$"_s);
    // Stricter than IsWholeNumber: even "+5" is refused here.
    return digits.match(text).hasMatch();
}

QString TQxOrderRow::StockColumn() const
{
    // The error text passes through, so a product that was not found shows it in this column.
    return Stock.StockText == u"-1"_s ? QString() : Stock.StockText;
}

QList<TQxOrderRow> ReadOrderRows(TQxSite &site, const QString &text, const QString &errorText)
{
    QList<TQxOrderRow> rows;
    for (const TQxOrderLine &line : ReadOrderLines(text)) {
        TQxOrderRow row;
        row.Line = line;
        row.Stock = GetStockQuantity(site, line.Reference, errorText);
        // Without this test an error text that happens to be a number would be taken for a stock.
        if (row.Found())
            row.NewQuantity = NewStockQuantity(row.Stock.StockText, line.Quantity);
        rows.append(row);
    }
    return rows;
}

int FirstInvalidOrderRow(const QList<TQxOrderRow> &rows)
{
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QString &quantity = rows.at(i).NewQuantity;
        if (!quantity.isEmpty() && !IsValidNewQuantity(quantity))
            return int(i);
    }
    return -1;
}

int SkippedOrderRowCount(const QList<TQxOrderRow> &rows)
{
    int count = 0;
    for (const TQxOrderRow &row : rows)
        if (row.NewQuantity.isEmpty())
            ++count;
    return count;
}

int ApplyOrderRows(TQxSite &site, const QList<TQxOrderRow> &rows)
{
    using namespace QxElementRows;
    int written = 0;
    for (const TQxOrderRow &row : rows) {
        TXMLTag *element = row.Stock.Element;
        // Validity is checked again here, so a negative or mistyped quantity is not written even
        // if the caller never asked FirstInvalidOrderRow.
        if (!element || !row.Found() || !IsValidNewQuantity(row.NewQuantity))
            continue;
        // The product's own quantity lies in its "shopinfo", a sub-product's in its element.
        if (element == row.Stock.Item->FindTag(u"shopinfo"_s))
            QxSettings::Write(row.Stock.Item, kRowProduct_Quantity, row.NewQuantity);
        else
            QxSettings::Write(element, kRowProduct_VariantQuantity, row.NewQuantity);
        ++written;
    }
    if (written > 0)
        site.SetModified(true);
    return written;
}
