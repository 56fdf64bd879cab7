/*
 * Presents the products of a catalogue topic as rows and cells, writes typed cells back into the
 * topic's XML, and adds or deletes products. The grid keeps a list of pointers to the topic's
 * enabled items, taken by Refill, and the rows it hands out carry such pointers, so rows must be
 * fetched again after a deletion. An edit goes from CanEdit through the text checks to the
 * element, and marks the topic modified once something was written. A sub-item mostly inherits:
 * where it has no reference, price, weight or quantity of its own, CellText shows the product's.
 * The free functions around the grid give captions, questions, validity checks and picture
 * thumbnails.
 */
#include "model/uqxProductGrid.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsNames.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKXML.h"
#include "locale/uqxTranslate.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>

using namespace Qt::StringLiterals;
using namespace QxElementRows;

// The bound is written out, so a further status does not compile until the 5 is raised here and
// wherever the array is declared.
const TStockStatusIcon kStockStatusIcons[5] = {
    {"7days", "stock.out1.png"},        {"7to15days", "stock.out2.png"},
    {"15daysmore", "stock.out3.png"},   {"unknowndelay", "stock.out4.png"},
    {"outofstock", "stock.outdef.png"},
};

// The comparison is exact, case included. A status that is not in the table, the empty one too,
// gives an empty file name.
QString StockStatusIconFile(const QString &status)
{
    for (const TStockStatusIcon &entry : kStockStatusIcons) {
        if (status == QLatin1StringView(entry.Name))
            return QString::fromLatin1(entry.Icon);
    }
    return {};
}

// Keeps the order of the site's topic list and leaves out catalogues that do not use prices.
QList<TQxTopic *> ProductCatalogues(const TQxSite &site)
{
    QList<TQxTopic *> catalogues;
    if (!site.FTopicList)
        return catalogues;
    for (TQxTopic *topic : site.FTopicList->Topics()) {
        if (topic && topic->GetType() == u"catalogue"_s && topic->UsePrice())
            catalogues.append(topic);
    }
    return catalogues;
}

// The title is added only when it says more than the name: "Shop" titled "SHOP" stays "Shop",
// while "Shop" titled "Spring sale" becomes "Shop (Spring sale)".
QString ProductCatalogueCaption(TQxTopic &topic)
{
    QString caption = topic.TopicName();
    const QString title = topic.TopicTextTitle();
    if (!title.isEmpty() && title.toLower() != caption.toLower())
        caption += u" ("_s + title + u')';
    return caption;
}

// Blank text is accepted and gives an empty result, which SetCellText takes as clearing the value.
// A refusal leaves the result empty too, so only the return value tells the two apart.
bool NormalizeNumberText(const QString &typed, bool bInteger, QChar decimalPoint,
                         QString &normalized)
{
    QString text = typed;
    // Only the first separator becomes a point: with a comma, "1,5" gives "1.5", but "1,5,0" gives
    // "1.5,0" and is refused. A typed "1.5" passes as well, since points are left alone.
    const qsizetype at = text.indexOf(decimalPoint);
    if (at >= 0)
        text.replace(at, 1, u'.');
    text = text.trimmed();
    normalized.clear();
    if (text.isEmpty())
        return true;
    // Neither pattern allows a sign, so "-1" cannot be typed as a quantity. The decimal one needs
    // a leading digit: "5." passes, ".5" does not.
    static const QRegularExpression integer(u"^[0-9]+$"_s);
    static const QRegularExpression decimal(u"^[0-9]+(\\.[0-9]*)?$"_s);
    if (!(bInteger ? integer : decimal).match(text).hasMatch())
        return false;
    normalized = text;
    return true;
}

// Empty text passes, which is how SetCellText lets the user clear a reference.
bool IsValidReference(const QString &text)
{
    static const QRegularExpression reference(u"^[-A-Za-z0-9_]*$"_s);
    return reference.match(text).hasMatch();
}

// With 5 products, 4 ticked asks and 5 ticked is refused. The test for nothing ticked comes first,
// so that 0 of 0 gives Nothing and not RefusedAll.
TProductDeletion CheckProductDeletion(int visibleTicked, int productCount)
{
    if (visibleTicked <= 0)
        return TProductDeletion::Nothing;
    if (visibleTicked >= productCount)
        return TProductDeletion::RefusedAll;
    return TProductDeletion::Ask;
}

QString DeleteAllProductsRefusal()
{
    return _("You can not delete all the products of this catalog. If you want to do that you "
             "need to delete your catalog instead.");
}

// The reference appears only when one product is deleted; for more, the count and the noun stand
// in bold markup, so the result has to be shown as rich text.
QString DeleteProductsQuestion(int count, const QString &ref, const QString &uiLanguage)
{
    // The confirmation sentence is shared with the site build's question: its last line.
    const QString confirm = _("You are about to generate all your website files into the "
                              "following folder :\r\n%s\r\nDo you confirm this action ?");
    // Takes what follows the last line break. A translation without any break gives -1 + 1 = 0,
    // hence the whole sentence.
    const QString closing = confirm.mid(confirm.lastIndexOf(u'\n') + 1);
    if (count == 1)
        return _("Delete this product") + u" ("_s + _("Ref.") + u' ' + ref + u")."_s + u"\r\n"_s +
               closing;
    QString products = _("Products");
    // German nouns keep their capital inside a sentence.
    if (uiLanguage != u"de"_s)
        products = LowerFirstChar(products);
    return _("Delete the selected products") + u" (<b>"_s + QString::number(count) + u' ' +
           products + u"</b>)."_s + u"\r\n"_s + closing;
}

// Writes a value, or removes its element when the text is empty.
template <QxSettings::TKind K>
static void WriteOrRemove(TXMLTag *element, const QxSettings::TRow<K> &row, const QString &value)
{
    // Removing the element, for a variant, is what makes CellText fall back to the product's value
    // again.
    if (value.isEmpty())
        element->DeleteTag(row.StoredKey());
    else
        QxSettings::Write(element, row, value);
}

static const QString kSubStrikedPrice = u"strikedprice"_s;
static const QString kSubStockStatus = u"stockstatus"_s;

// The value names of a sub-item: one per attribute, each the name of the value its attribute
// names in the kind of the same id.
static QString SubItemValueNames(const TXMLTag *product, const TXMLTag *subitem)
{
    // An attribute a="2" is looked up as the subitem_def with id "a", then as its value with id
    // "2", whose name is shown. The definitions belong to the product, not to the sub-item.
    const TXMLTag *defs = product->FindTag(u"shopinfo.subitems_defs"_s);
    QStringList names;
    for (const THash::THashElement &attr : subitem->Attributes().Arr) {
        QString name;
        const TXMLTag *def =
            defs ? defs->FindAttrTag(u"subitem_def"_s, u"id"_s, attr.Key) : nullptr;
        if (const TXMLTag *values = def ? def->FindTag(u"values"_s) : nullptr) {
            if (const TXMLTag *value = values->FindAttrTag(u"value"_s, u"id"_s, attr.Value))
                name = value->GetAttr(u"name"_s);
        }
        // A name that was not found is added empty, so the other names keep their places: ", Red"
        // for a first attribute without a match.
        names.append(name);
    }
    return names.join(u", "_s);
}

// The topic may be null: the list is then empty, and the methods that need a topic return empty or
// false.
TQxProductGrid::TQxProductGrid(TQxTopic *topic)
    : FTopic(topic)
{
    Refill();
}

// The list is a snapshot: items added to, removed from or disabled in the topic afterwards show
// only after another call.
void TQxProductGrid::Refill()
{
    FProducts = FTopic ? FTopic->Item_GetEnabledItems() : TXMLTags();
}

// An index outside the list gives a row with a null Element, which the other methods test for
// instead of the index.
TProductRowData TQxProductGrid::ProductRow(int index) const
{
    TProductRowData row;
    if (index < 0 || index >= FProducts.size())
        return row;
    row.Element = FProducts.at(index);
    const TXMLTag *subitems = row.Element->FindTag(u"shopinfo.subitems"_s);
    row.ChildCount = subitems ? std::int32_t(subitems->FindTags(u"subitem"_s).size()) : 0;
    return row;
}

// Rows have two levels only, so a sub-item row has no children and gives an empty row here.
TProductRowData TQxProductGrid::SubItemRow(const TProductRowData &product, int index) const
{
    TProductRowData row;
    if (!product.Element || product.IsSubItem)
        return row;
    const TXMLTag *subitems = product.Element->FindTag(u"shopinfo.subitems"_s);
    const TXMLTags list = subitems ? subitems->FindTags(u"subitem"_s) : TXMLTags();
    if (index < 0 || index >= list.size())
        return row;
    row.Element = list.at(index);
    row.Parent = product.Element;
    row.IsSubItem = true;
    return row;
}

bool TQxProductGrid::IsService(const TProductRowData &row) const
{
    // The type is stored on the product, so a variant is a service exactly when its product is.
    return row.Product() && QxSettings::Get(row.Product(), kRowItem_ProductType) == u"service"_s;
}

QString TQxProductGrid::ProductTitle(const TXMLTag *item) const
{
    // The title is that of the first paragraph, turned from markup into plain text. An item
    // without paragraphs shows "-", which MatchesFilter has to allow for.
    const TXMLTags paragraphs = TQxTopic::Item_ReadBrickVals(item);
    if (paragraphs.isEmpty())
        return u"-"_s;
    return HTMLToText(paragraphs.first()->ReadString(u"title"_s, _("<no title>"))).trimmed();
}

// A variant without a status of its own gets the default status and not its product's, unlike its
// price or weight in CellText.
QString TQxProductGrid::StockStatus(const TProductRowData &row) const
{
    if (!row.Element)
        return {};
    const QString status = row.IsSubItem ? row.Element->ReadString(kSubStockStatus)
                                         : QxSettings::Get(row.Element, kRowProduct_StockStatus);
    return status.isEmpty() ? QString::fromUtf16(kDefaultStockStatus) : status;
}

QString TQxProductGrid::CellText(const TProductRowData &row, int column) const
{
    if (!FTopic || !row.Element)
        return {};
    TXMLTag *product = row.Product();
    const bool service = IsService(row);
    const auto productStock = [&] {
        // A stored quantity of "-1" shows as an empty cell.
        const QString stock = FTopic->ShopItem_GetStockQty(product);
        return stock == u"-1"_s ? QString() : stock;
    };
    if (!row.IsSubItem) {
        switch (column) {
        case pgcReference:
            return FTopic->ShopItem_GetRef(product, -1);
        // These cells have no text of their own: PictureFile and StockStatus give what belongs
        // there.
        case pgcPicture:
        case pgcStatus:
            return u"-"_s;
        case pgcArticle:
            return ProductTitle(product);
        case pgcPrice:
            return FTopic->ShopItem_GetPrice(product, u"price"_s);
        // A service shows "-" for weight and stock, the same cells that CanEdit refuses for it.
        case pgcWeight:
            return service ? u"-"_s
                           : QxSettings::GetOr(product, kRowProduct_ShippingWeight, u"0"_s);
        case pgcStock:
            return service ? u"-"_s : productStock();
        case pgcStrikedPrice:
            return QxSettings::Get(product, kRowProduct_StrikedPrice);
        default:
            return {};
        }
    }
    const TXMLTag *subitem = row.Element;
    const auto own = [subitem](const QString &key) { return subitem->ReadString(key); };
    // With a product at 20, a variant without its own price shows 20 and one with 25 shows 25.
    switch (column) {
    case pgcReference: {
        const QString ref = QxSettings::Get(subitem, kRowProduct_VariantReference);
        return ref.isEmpty() ? FTopic->ShopItem_GetRef(product, -1) : ref;
    }
    case pgcArticle:
        return SubItemValueNames(product, subitem);
    case pgcPrice: {
        const QString price = QxSettings::Get(subitem, kRowProduct_VariantPrice);
        return price.isEmpty() ? FTopic->ShopItem_GetPrice(product, u"price"_s) : price;
    }
    case pgcWeight: {
        if (service)
            return u"-"_s;
        // ShopItem_GetPrice is asked for the key "shippingweight" here, so the result is the
        // product's weight and not a price.
        const QString weight = QxSettings::Get(subitem, kRowProduct_VariantWeight);
        return weight.isEmpty() ? FTopic->ShopItem_GetPrice(product, u"shippingweight"_s) : weight;
    }
    case pgcStock: {
        if (service)
            return u"-"_s;
        const QString stock = QxSettings::Get(subitem, kRowProduct_VariantQuantity);
        // Empty and "-1" differ here: an empty quantity falls back to the product's, while the
        // variant's own "-1" shows as blank without falling back.
        if (stock.isEmpty())
            return productStock();
        return stock == u"-1"_s ? QString() : stock;
    }
    // No fallback: a variant without a struck price shows nothing even when its product has one.
    case pgcStrikedPrice:
        return own(kSubStrikedPrice);
    default:
        return {};
    }
}

// SetCellText starts with this test and relies on it: its number branch for sub-items has no case
// for the struck price, because that column is refused here.
bool TQxProductGrid::CanEdit(const TProductRowData &row, int column) const
{
    if (!FTopic || !row.Element || column < 0 || column >= pgcColumnCount)
        return false;
    if (column == pgcPicture)
        return false;
    if (row.IsSubItem && (column == pgcArticle || column == pgcStatus || column == pgcStrikedPrice))
        return false;
    if ((column == pgcWeight || column == pgcStock || column == pgcStatus) && IsService(row))
        return false;
    return true;
}

// The pattern's "%s" replaced by the text the user typed.
static QString Refusal(const QString &pattern, const QString &typed)
{
    QString text = pattern;
    const qsizetype at = text.indexOf(u"%s"_s);
    // One replacement by position, so a "%s" within the typed text stays as typed.
    return at < 0 ? text : text.replace(at, 2, typed);
}

// An empty result means either that the value was stored or that the cell takes no edit. Any other
// result is the translated refusal to show, and then nothing was written.
QString TQxProductGrid::SetCellText(const TProductRowData &row, int column, const QString &typed,
                                    QChar decimalPoint)
{
    if (!CanEdit(row, column))
        return {};
    TXMLTag *element = row.Element;
    QString number;
    // Besides checking, this fills number, and the writes below store that normalized text and not
    // what was typed. The pattern arrives untranslated, marked by N_, and is translated here.
    const auto checkNumber = [&](bool bInteger, const char *pattern) -> QString {
        if (NormalizeNumberText(typed, bInteger, decimalPoint, number))
            return {};
        return Refusal(_(pattern), typed);
    };
    switch (column) {
    case pgcReference:
        if (!IsValidReference(typed))
            return Refusal(_("%s is not a valid reference"), typed);
        if (row.IsSubItem)
            WriteOrRemove(element, kRowProduct_VariantReference, typed);
        else
            WriteOrRemove(element, kRowItem_Reference, typed);
        break;
    case pgcArticle: {
        // Without a paragraph there is no place for a title, so the edit ends before the topic is
        // marked modified.
        const TXMLTags paragraphs = TQxTopic::Item_ReadBrickVals(element);
        if (paragraphs.isEmpty())
            return {};
        // The title is stored as markup: the plain text goes in escaped, so that what the
        // user typed shows as typed and never becomes a tag of the page.
        QxSettings::Write(paragraphs.first(), kRowPara_MainTitle,
                          HTMLEscapeText(HTMLToText(typed).trimmed(), {}));
        break;
    }
    case pgcPrice:
    case pgcStrikedPrice:
    case pgcWeight:
    case pgcStock: {
        // Only the stock must be whole: "2.5" is a valid price or weight but is refused as a
        // quantity.
        const bool bInteger = column == pgcStock;
        const char *pattern = column == pgcStock    ? N_("%s is not a valid quantity")
                              : column == pgcWeight ? N_("%s is not a valid shipping price/weight")
                                                    : N_("%s is not a valid price");
        if (QString refused = checkNumber(bInteger, pattern); !refused.isEmpty())
            return refused;
        if (row.IsSubItem) {
            if (column == pgcPrice)
                WriteOrRemove(element, kRowProduct_VariantPrice, number);
            else if (column == pgcWeight)
                WriteOrRemove(element, kRowProduct_VariantWeight, number);
            else
                WriteOrRemove(element, kRowProduct_VariantQuantity, number);
        } else if (column == pgcPrice) {
            // A product has no row above it to inherit from, so a cleared number goes to Write as
            // empty text and not through WriteOrRemove.
            QxSettings::Write(element, kRowProduct_Price, number);
        } else if (column == pgcWeight) {
            QxSettings::Write(element, kRowProduct_ShippingWeight, number);
        } else if (column == pgcStock) {
            QxSettings::Write(element, kRowProduct_Quantity, number);
        } else {
            QxSettings::Write(element, kRowProduct_StrikedPrice, number);
        }
        break;
    }
    case pgcStatus:
        // The text is stored unchecked. StockStatusIconFile finds an icon only for the names
        // listed in kStockStatusIcons, so pass such a name and not its caption.
        QxSettings::Write(element, kRowProduct_StockStatus, typed);
        break;
    default:
        return {};
    }
    // Reached only after a write; every refusal has returned before.
    FTopic->SetModified(true);
    return {};
}

// Looks for the filter in the reference, then in the title, ignoring case. An empty filter matches
// every product of the list.
bool TQxProductGrid::MatchesFilter(int index, const QString &filter) const
{
    if (!FTopic || index < 0 || index >= FProducts.size())
        return false;
    TXMLTag *item = FProducts.at(index);
    if (FTopic->ShopItem_GetRef(item, -1).contains(filter, Qt::CaseInsensitive))
        return true;
    // Without this test the "-" that ProductTitle gives for an item without paragraphs would match
    // a typed "-".
    if (TQxTopic::Item_ReadBrickVals(item).isEmpty())
        return false;
    return ProductTitle(item).contains(filter, Qt::CaseInsensitive);
}

// Indexes outside the list are skipped, but each index must come only once, or the same element
// would go to Item_Delete twice. The rule against deleting all products is not applied here: the
// caller asks CheckProductDeletion first.
void TQxProductGrid::DeleteProducts(const QList<int> &indexes)
{
    if (!FTopic)
        return;
    QList<TXMLTag *> items;
    for (int index : indexes) {
        if (index >= 0 && index < FProducts.size())
            items.append(FProducts.at(index));
    }
    for (TXMLTag *item : items)
        FTopic->Item_Delete(item);
    FTopic->SetModified(true);
    // Drops the pointers to the deleted items; rows handed out earlier for them must not be used
    // any more.
    Refill();
}

QString TQxProductGrid::PictureFile(const TProductRowData &row) const
{
    if (!FTopic || !row.Element || row.IsSubItem)
        return {};
    // The first paragraph that has a picture decides, which need not be the first paragraph.
    for (const TXMLTag *paragraph : TQxTopic::Item_ReadBrickVals(row.Element)) {
        if (FTopic->BrickVal_HasPic(paragraph))
            return FTopic->BrickVal_GetPic(paragraph, 0, 160, false);
    }
    return {};
}

// The image keeps its proportions, fits the box and is never enlarged. The cache holds one entry
// per file, so asking for another box size replaces the earlier image.
QImage TQxThumbnailCache::Thumbnail(const QString &file, const QSize &box)
{
    if (file.isEmpty() || box.isEmpty())
        return {};
    const QFileInfo info(file);
    if (!info.isFile())
        return {};
    // Modification time and size are folded into one number, so a file that was rewritten normally
    // misses the cache and is decoded again.
    const qint64 stamp = info.lastModified().toMSecsSinceEpoch() ^ (info.size() << 20);
    auto found = FCache.find(file);
    if (found != FCache.end() && found->Stamp == stamp && found->Box == box)
        return found->Image;
    QImageReader reader(file);
    reader.setAutoTransform(true);
    // Large photos are decoded at the size they are shown at, which is most of the time spent.
    const QSize full = reader.size();
    // A 4000 x 3000 photo in a 160 x 160 box is decoded at 160 x 120.
    if (full.isValid() && (full.width() > box.width() || full.height() > box.height()))
        reader.setScaledSize(full.scaled(box, Qt::KeepAspectRatio));
    QImage image = reader.read();
    // The reader scales before it applies the photo's rotation. In a 200 x 100 box a 4000 x 3000
    // photo is read at 133 x 100 and, once turned, is 100 x 133: too high, so it is scaled again
    // to 75 x 100. This also covers formats that do not tell their size beforehand.
    if (!image.isNull() && (image.width() > box.width() || image.height() > box.height()))
        image = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // A failed read is stored as a null image, so a broken file is not decoded again until it
    // changes.
    FCache.insert(file, TEntry{stamp, box, image});
    return image;
}

QString ProductSummary(const QString &plainText)
{
    const QString phrase = u". Cras dignissim fringilla consequat."_s;
    const qsizetype at = plainText.indexOf(phrase);
    // The phrase begins with the full stop of the sentence before it, which at + 1 keeps: "Lorem
    // ipsum. Cras dignissim fringilla consequat." gives "Lorem ipsum.". A text that begins with
    // the phrase is returned whole, as the cut would leave only the stop.
    if (at > 0)
        return plainText.left(at + 1);
    return plainText;
}

// Returns null when the topic adds no item. A grid already filled from the topic shows the new
// product only after Refill.
TXMLTag *AddProductItem(TQxTopic &topic, const TQxNewProduct &product,
                        const QString &defaultPicture)
{
    const QString text = StripHTMLTags(product.Text, false);
    const QString name = StripHTMLTags(product.Name, false).trimmed();
    // Title and text are stored as markup: the plain texts go in escaped, so that a "<" the
    // user meant as a sign never opens a tag on the page.
    const QString paragraph = HTMLEscapeText(text, u"<br>"_s);
    const QString price = FormatFloatDot(product.Price, 2);
    TXMLTag *item = topic.Item_Add(false, HTMLEscapeText(name, {}), paragraph, price);
    if (!item)
        return nullptr;
    if (TXMLTag *first = topic.Item_GetFirstBrickVal(item)) {
        QxSettings::Write(first, kRowPicture_OnClick, u"zoom"_s);
        QxSettings::Write(first, kRowPicture_Width, 320);
        // A chosen picture whose file no longer exists is replaced by the default one, as if none
        // had been chosen.
        const QString picture = !product.Picture.isEmpty() && QFileInfo(product.Picture).isFile()
                                    ? product.Picture
                                    : defaultPicture;
        topic.BrickVal_SetPic(first, 0, picture);
    }
    QxSettings::Write(item, kRowItem_MainSummary, ProductSummary(text));

    // A target of -1 leaves the product where Item_Add put it; any position other than "top" and
    // "insert" does the same.
    int target = -1;
    if (product.Position == u"top"_s)
        target = 0;
    else if (product.Position == u"insert"_s)
        target = product.AllowInsertAfter;
    TXMLTag *items = item->Parent();
    if (items && target >= 0) {
        // This counts on Item_Add having appended the item as the last child. With 5 children and
        // target 2, the new item moves from index 4 to 2 and the former 2 and 3 become 3 and 4.
        // The target counts all children of the parent, whereas the grid's indexes count enabled
        // items only.
        const int last = int(items->Children.size()) - 1;
        if (target < last)
            items->Children.move(last, target);
    }
    return item;
}
