// The catalogue walk behind the shop's data scripts and the order service's catalogue, and the
// script rows made from its records.
//
// Stored numbers are read once here, the same under every locale, and written back with "."; a
// stored text reaches a script only as one complete string literal (CartText), so a title, a
// reference or a variant name can hold any character.
#include "generator/site/uqxProductRecords.h"

#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "generator/site/uqxCartFiles.h"
#include "generator/uqxGenerator.h"
#include "media/uqxMediaLib.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include <QRegularExpression>
#include <QScopedValueRollback>

#include <cmath>

using namespace Qt::StringLiterals;

// Turns the shop's catalogue into the script rows the cart and the search read, in two stages.
// BuildProductRecords walks the site's topics with a TCatalogueWalk, which makes one record for
// each enabled catalogue item that has a paragraph and, where its topic shows prices, a readable
// price. The Format functions then work on the finished list alone and write products, variants
// and search texts as separate lists that share the item's uid. The stages are linked by sentinel
// values such as -1 and by the order of fields within a row, so a change to either must be made on
// both sides.
static const QString CRLF = u"\r\n"_s;
// The size the cart shows an item's picture at.
static const int CartPictureSize = 75;

// The pattern also matches an empty uid, which becomes '' and so still fills its place in a row.
// An id such as A12 becomes 'A12', while A-12 contains a character outside the plain set and goes
// through CartText.
QString CartUID(const QString &uid)
{
    static const QRegularExpression plain(u"^[A-Za-z0-9]*$"_s);
    return plain.match(uid).hasMatch() ? u'\'' + uid + u'\'' : CartText(uid);
}

// A search text on one line: the search shows no line breaks.
static QString oneLine(QString text)
{
    // The pair is replaced first, so that a Windows line end becomes one blank; with the single
    // characters first it would become two.
    text.replace(CRLF, u" "_s);
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

// Walk

namespace {

// A tax as taxesOf needs it: the id that items refer to, and whether it applies without being
// asked for.
struct TTax
{
    QString UID;
    bool Automatic = false;
};

// One walk over one site. The settings that hold for the whole site are read in the constructor,
// so product() and its helpers look up only what differs from item to item.
class TCatalogueWalk
{
public:
    // FLinks is computed from FCatalogSearch, and members are initialised in the order of their
    // declaration, so FCatalogSearch must stay declared before FLinks. The catalogue search
    // switches the links on even if the cart does not use them.
    explicit TCatalogueWalk(TQxGenerator &gen)
        : FGen(gen)
        , FSite(gen.Site())
        , FCatalogSearch(FSite.SE_Type() == QLatin1String("catalog"))
        , FLinks(FSite.UseItemCartLinks() || FCatalogSearch)
        , FRealtimeStock(FSite.UseISForm2mailRealtimeStock())
    {
        if (const TXMLTag *taxes = FSite.FXMLData->FindTag(u"site.shopcart.taxes"_s)) {
            for (const TXMLTag *tax : taxes->FindTags(u"tax"_s))
                FTaxes.append({QxSettings::Get(tax, QxElementRows::kRowShopTax_Uid),
                               QxSettings::Get(tax, QxElementRows::kRowShopTax_AutoApply)});
        }
    }

    // The records come out in topic order and, within a topic, in item order. A site without a
    // topic list gives an empty list, and an item for which product() returns nothing leaves no
    // gap.
    QList<TQxProductRecord> Run()
    {
        QList<TQxProductRecord> records;
        if (!FSite.FTopicList)
            return records;
        for (TQxTopic *topic : FSite.FTopicList->Topics()) {
            if (topic->GetType() != QLatin1String("catalogue") || topic->UnderConstruction())
                continue;
            for (TXMLTag *item : topic->Item_GetEnabledItems()) {
                if (std::optional<TQxProductRecord> record = product(*topic, item))
                    records.append(std::move(*record));
            }
        }
        return records;
    }

private:
    // Fills a record in steps that overrule each other: first the stored values, then the
    // order-disabled state, then real-time stock, and last the rules for downloads. The order of
    // these steps is part of the result, so a new rule has to be placed with care.
    std::optional<TQxProductRecord> product(TQxTopic &topic, TXMLTag *item)
    {
        TXMLTag *paragraph = topic.Item_GetFirstBrickVal(item);
        if (!paragraph)
            return std::nullopt;
        TQxProductRecord r;
        // Without prices in the topic the item is kept: Price stays at its default of -1 and no
        // struck-out price is read.
        const bool usePrice = topic.UsePrice();
        if (usePrice) {
            const std::optional<double> price =
                StoredNumber(QxSettings::Get(item, QxElementRows::kRowProduct_Price));
            // An item without a price cannot be ordered: it is in none of the lists.
            if (!price)
                return std::nullopt;
            r.Price = *price;
            r.StrikedPrice =
                StoredNumber(QxSettings::Get(item, QxElementRows::kRowProduct_StrikedPrice));
        }
        // Topic and Item are plain pointers into the site's own data. The record does not own
        // them, so it must not be used after the topic or the item's tag is gone.
        r.Topic = &topic;
        r.Item = item;
        r.UID = topic.ShopItem_GetPUID(item);
        r.Reference = topic.ShopItem_GetRef(item, -1);
        r.Title = HTMLToText(
            QxSettings::GetOr(FSite, paragraph, QxElementRows::kRowPara_Title, u"item"_s));
        if (FLinks)
            r.Link = FGen.PageFN(TQxPageRef(&topic), item);

        // Two flags come from the type: a file is a download, and whatever is neither a file nor a
        // service counts as physical. An unknown or empty type is therefore handled as physical
        // goods.
        const QString type = QxSettings::Get(item, QxElementRows::kRowItem_ProductType);
        r.Download = type == QLatin1String("file");
        const bool physical = !r.Download && type != QLatin1String("service");
        r.Taxes = taxesOf(item);
        if (physical) {
            r.Weight =
                StoredNumber(QxSettings::Get(item, QxElementRows::kRowProduct_ShippingWeight))
                    .value_or(0);
            r.ShippingCost =
                StoredNumber(QxSettings::Get(item, QxElementRows::kRowProduct_ShippingCost));
            // A stock text that is no number gives -1, not tracked. Services and downloads do not
            // reach this line and keep the same -1 from the record's default.
            r.Stock = StoredNumber(topic.ShopItem_GetStockQty(item)).value_or(-1);
        } else {
            r.NoShipping = true;
        }
        // A service has no shipping but can still be barred from countries, so this test is on the
        // download flag and not on physical. Empty entries are skipped: "FR;;DE" gives two
        // countries.
        if (!r.Download) {
            const QString excluded =
                QxSettings::Get(item, QxElementRows::kRowProduct_ExcludedCountries);
            for (const QString &country : excluded.split(u';', Qt::SkipEmptyParts))
                r.ExcludedCountries.append(country);
        }
        // A stored 0 means no limit and is turned into -1 here, before the order-disabled step
        // below writes a 0 that means the opposite. Were the two steps swapped, an item closed for
        // ordering would end up without a limit.
        r.MaxQuantity = maxQuantity(item);
        if (r.MaxQuantity == 0)
            r.MaxQuantity = -1;
        r.StockState = FSite.GetStockStatusIDFromInternalName(
            QxSettings::GetOr(item, QxElementRows::kRowProduct_StockStatus, u"unknowndelay"_s));
        r.Picture = topic.BrickVal_GetPic(paragraph, 0, CartPictureSize, true);
        r.CustomerMessage = customerMessage(item);
        if (r.Download)
            r.DownloadFile = QxSettings::Get(item, QxElementRows::kRowDlFile_Dst);
        r.QuantityPrices =
            quantityPrices(QxSettings::Get(item, QxElementRows::kRowProduct_QuantityPrices));

        const bool orderDisabled = QxSettings::Get(item, QxElementRows::kRowProduct_OrderDisabled);
        // A closed item keeps its record and its price but gets limit 0, stock 0 and the
        // out-of-stock state. The real-time stock step that follows may set Stock back to -1 for
        // an item with variants; the limit of 0 and the state remain.
        if (orderDisabled) {
            r.MaxQuantity = 0;
            r.Stock = 0;
            r.StockState = FSite.GetStockStatusIDFromInternalName(u"outofstock"_s);
        }
        // With the order service's real-time stock each variant carries its own stock.
        if (FRealtimeStock && topic.Item_UseCTT(item) && topic.UseCart())
            r.Stock = -1;
        // Comes last so that it overrides what was read above. A download that can be ordered gets
        // limit 1 and untracked stock whatever the item stores: a stored limit of 5 becomes 1. A
        // disabled download keeps its limit of 0.
        if (r.Download) {
            r.ExcludedCountries.clear();
            r.Weight = 0;
            r.NoShipping = true;
            r.ShippingCost.reset();
            r.CustomerMessage.clear();
            if (!orderDisabled) {
                r.MaxQuantity = 1;
                r.Stock = -1;
            }
        }

        if (FCatalogSearch)
            r.Search = search(topic, item, paragraph);
        // An item that fails this test keeps empty Kinds and Variants, and FormatVariantRecords
        // then writes no row for it.
        if (topic.Item_UseCTT(item) && !r.Download)
            variants(topic, item, paragraph, r);
        return r;
    }

    // The most one order may take, read as the stored integer it is (a text that is no integer
    // reads 0, and so no limit); -1 when the item stores none.
    static int maxQuantity(const TXMLTag *item)
    {
        const TXMLTag *stored =
            item->FindTag(QxSettings::StoredPath(QxElementRows::kRowProduct_MaxQuantity));
        return stored ? stored->AsInteger() : -1;
    }

    // The site's taxes that apply to the item, in the site's order: an automatic tax unless the
    // item turns it off, another only when the item turns it on.
    QStringList taxesOf(const TXMLTag *item) const
    {
        // Entries have the form uid=0 or uid=1 and are compared whole. With T1 automatic and T2
        // not, "T1=0,T2=1" gives T2 alone, and an empty text gives T1 alone. An entry for a tax
        // the site does not have is ignored, since the loop runs over the site's taxes.
        const QStringList entries =
            QxSettings::Get(item, QxElementRows::kRowProduct_Taxes).split(u',');
        QStringList applying;
        for (const TTax &tax : FTaxes) {
            const bool applies = tax.Automatic ? !entries.contains(tax.UID + u"=0"_s)
                                               : entries.contains(tax.UID + u"=1"_s);
            if (applies)
                applying.append(tax.UID);
        }
        return applying;
    }

    // Gives the label and the default text as one string, joined by "^". The item's own label is
    // preferred, with the site's standard prompt as the fallback; an empty label means no message
    // at all, even if a default text is stored.
    QString customerMessage(const TXMLTag *item) const
    {
        if (!QxSettings::Get(item, QxElementRows::kRowProduct_CustomMessageUsed))
            return QString();
        const QString label =
            QxSettings::GetOr(FSite, item, QxElementRows::kRowProduct_CustomMessageLabel,
                              FSite._LC(u"User comments: post form message prompt"_s));
        if (label.isEmpty())
            return QString();
        return label + u'^' +
               QxSettings::Get(FSite, item, QxElementRows::kRowProduct_CustomMessageDefault);
    }

    // "10:9.5;20:9": from 10 on 9.5 each, from 20 on 9 each. An entry that is not two numbers
    // is dropped: the cart computes with every one it gets.
    static QList<QPair<double, double>> quantityPrices(const QString &stored)
    {
        // The pairs keep their stored order; nothing is sorted or merged. In "10:9.5;20" the
        // second entry has no price part and is dropped, which leaves the single pair 10 and 9.5.
        QList<QPair<double, double>> prices;
        for (const QString &entry : stored.split(u';', Qt::SkipEmptyParts)) {
            const QStringList parts = entry.split(u':');
            if (parts.size() != 2)
                continue;
            const std::optional<double> quantity = StoredNumber(parts.at(0));
            const std::optional<double> price = StoredNumber(parts.at(1));
            if (quantity && price)
                prices.append({*quantity, *price});
        }
        return prices;
    }

    // Picture numbers as stored ("3,4"), and the path of the first one when it is a number.
    void pictures(const TQxTopic &topic, const TXMLTag *paragraph, const QString &stored,
                  QList<int> &images, QString &picture) const
    {
        // Stored numbers count from 1 and BrickVal_GetPic is called with an index from 0, hence
        // the minus one: "3,4" gives images 3 and 4 and the path of index 2. Only the first entry
        // can supply the path, so "x,4" gives image 4 and no path. The path is left as it was when
        // none is found.
        const QStringList entries = stored.split(u',');
        for (qsizetype i = 0; i < entries.size(); ++i) {
            bool ok = false;
            const int number = entries.at(i).trimmed().toInt(&ok);
            if (!ok)
                continue;
            images.append(number);
            if (i == 0 && number >= 1)
                picture = topic.BrickVal_GetPic(paragraph, number - 1, CartPictureSize, true);
        }
    }

    // Reads the kinds first, because the key of each variant is put together from them. Without
    // definitions the method returns before reading the sub-items, so an item never has variants
    // without having kinds.
    void variants(TQxTopic &topic, TXMLTag *item, const TXMLTag *paragraph, TQxProductRecord &r)
    {
        const TXMLTag *defs = item->FindTag(u"shopinfo.subitems_defs"_s);
        if (!defs)
            return;
        for (const TXMLTag *def : defs->FindTags(u"subitem_def"_s)) {
            TQxVariantKind kind;
            kind.Id = def->GetAttr(u"id"_s);
            kind.Name = FSite.ReadLocString(def, u"name"_s, QString(), true);
            if (const TXMLTag *values = def->FindTag(u"values"_s)) {
                for (const TXMLTag *v : values->FindTags(u"value"_s)) {
                    TQxVariantValue value;
                    value.Id = v->GetAttr(u"id"_s);
                    value.Name = FSite.ReadLocString(v, u"name"_s, QString(), true);
                    // An offset that is no number counts as 0, so the value leaves price and
                    // weight unchanged.
                    value.PriceOffset =
                        StoredNumber(
                            QxSettings::Get(v, QxElementRows::kRowProduct_OptionPriceOffset))
                            .value_or(0);
                    value.WeightOffset =
                        StoredNumber(
                            QxSettings::Get(v, QxElementRows::kRowProduct_OptionWeightOffset))
                            .value_or(0);
                    pictures(topic, paragraph,
                             QxSettings::Get(v, QxElementRows::kRowProduct_OptionImages),
                             value.Images, value.Picture);
                    kind.Values.append(value);
                }
            }
            r.Kinds.append(kind);
        }
        for (const TXMLTag *sub : topic.ShopItem_GetSubItems(item)) {
            TQxVariant variant;
            // The id of a kind is the name of an attribute on the sub-item, and that attribute
            // holds the id of the chosen value. With kinds c and s, a sub-item with c="1" and
            // s="4" gets the key "14". Reordering the kinds would change every key made from more
            // than one of them.
            for (const TQxVariantKind &kind : std::as_const(r.Kinds))
                variant.Key += sub->GetAttr(kind.Id);
            using namespace QxElementRows;
            variant.Reference = QxSettings::Get(sub, kRowProduct_VariantReference);
            variant.Label = QxSettings::Get(sub, kRowProduct_VariantLabel);
            variant.Price =
                StoredNumber(QxSettings::Get(sub, kRowProduct_VariantPrice)).value_or(-1);
            variant.Weight =
                StoredNumber(QxSettings::Get(sub, kRowProduct_VariantWeight)).value_or(-1);
            const QString quantity = QxSettings::Get(sub, kRowProduct_VariantQuantity).trimmed();
            // Empty and unreadable are kept apart: an empty quantity is -1, not tracked, while a
            // text that is no number is 0. Using -1 for both would turn a mistyped quantity into
            // untracked stock.
            variant.Quantity = quantity.isEmpty() ? -1 : StoredNumber(quantity).value_or(0);
            pictures(topic, paragraph, QxSettings::Get(sub, kRowProduct_VariantImages),
                     variant.Images, variant.Picture);
            r.Variants.append(variant);
        }
    }

    // Collects the item's texts as plain text on one line. For a topic left out of the search it
    // returns early with the texts empty, as the row written for such an item has no use for them.
    TQxProductSearch search(TQxTopic &topic, TXMLTag *item, TXMLTag *paragraph) const
    {
        TQxProductSearch s;
        s.Excluded = topic.DisableLocalSearchEng();
        s.PriceFlag = !topic.UsePrice() ? -1 : topic.UseCart() ? 1 : 0;
        if (s.Excluded)
            return s;
        QString summary = HTMLToText(QxSettings::Get(FSite, item, QxElementRows::kRowItem_Summary));
        // A summary that is still the sample text is dropped whole, so it cannot produce matches;
        // a real one only loses its script fields.
        if (IsPlaceholderText(summary))
            summary.clear();
        else
            FSite.RemoveScriptFields(summary);
        s.Summary = oneLine(summary);
        s.TopicName = topic.TopicName();
        QString text = HTMLToText(QxSettings::Get(FSite, paragraph, QxElementRows::kRowPara_Text));
        FSite.RemoveScriptFields(text);
        const QString alternatives = pictureAlternatives(topic, paragraph);
        // Picture texts and references are added to the paragraph's text, each after a blank so
        // that words do not run together. This lets a search match an item by the reference of one
        // of its variants too.
        if (!alternatives.isEmpty())
            text += u' ' + alternatives;
        const QString references = topic.ShopItem_GetReferences(item);
        if (!references.isEmpty())
            text += u' ' + references;
        s.Text = oneLine(text);
        return s;
    }

    // The alternative texts of the paragraph's pictures in the language being generated.
    QString pictureAlternatives(const TQxTopic &topic, const TXMLTag *paragraph) const
    {
        TQxMediaLib *media = topic.MediaLib();
        const TXMLTag *pictures = paragraph->FindTag(u"picture.piclist"_s);
        if (!media || !pictures || !topic.BrickVal_GetFieldUsed(paragraph, u"picture"_s, false))
            return QString();
        // GetMediaAlt takes no language argument, so the language is set on the media library for
        // the length of this method. The rollback object restores the former value on every way
        // out, an exception included.
        const QScopedValueRollback<QString> language(media->FLangISO639Ext, FGen.LangExt());
        QString alternatives;
        const qsizetype count = pictures->FindTags(u"pic"_s).size();
        for (qsizetype i = 0; i < count; ++i)
            alternatives += u' ' + media->GetMediaAlt(topic.BrickVal_GetPicUID(paragraph, int(i)));
        // Each text was added with a blank in front; trimming takes off the leading one, and also
        // leaves nothing when no picture has a text.
        alternatives = HTMLToText(alternatives.trimmed());
        FSite.RemoveScriptFields(alternatives);
        alternatives.replace(u'"', u' ');
        return alternatives;
    }

    TQxGenerator &FGen;
    TQxSite &FSite;
    // These three are fixed at construction, so all records of one walk follow the same settings.
    const bool FCatalogSearch;
    const bool FLinks;
    const bool FRealtimeStock;
    QList<TTax> FTaxes;
};

} // namespace

// Each call walks the catalogue again and nothing is cached. A caller that needs several of the
// row lists should build the records once and pass the same list to each Format function.
QList<TQxProductRecord> BuildProductRecords(TQxGenerator &gen)
{
    return TCatalogueWalk(gen).Run();
}

// Rows

static QString numberList(const QList<int> &numbers)
{
    // An empty list gives an empty text, so the brackets the callers put around it still form a
    // valid empty array.
    QStringList texts;
    for (int number : numbers)
        texts.append(QString::number(number));
    return texts.join(u',');
}

// Writes one product as an array whose fields are known by position only: a field added, removed
// or moved here shifts what the reader of the row finds after it. Most numbers are written as
// string literals, whereas the quantity prices are bare numbers in nested arrays, for example
// [10,9.5],[20,9].
static QString productRow(const TQxProductRecord &r)
{
    QString prices;
    for (const auto &[quantity, price] : r.QuantityPrices) {
        if (!prices.isEmpty())
            prices += u',';
        prices += u'[' + CartNumberText(quantity) + u',' + CartNumberText(price) + u']';
    }
    // Three cases share one field: "/" for an item that is never shipped, a number for its own
    // cost, and an empty text for a shipped item without a cost of its own. NoShipping is tested
    // first and wins over a stored cost.
    const QString shippingCost = r.NoShipping     ? u"/"_s
                                 : r.ShippingCost ? CartNumberText(*r.ShippingCost)
                                                  : QString();
    const QStringList fields = {
        CartUID(r.UID),
        CartText(r.Reference),
        CartText(r.Title),
        CartText(r.Link),
        CartText(CartNumberText(r.Price)),
        CartText(r.StrikedPrice ? CartNumberText(*r.StrikedPrice) : QString()),
        CartText(r.Taxes.join(u',')),
        CartText(CartNumberText(r.Weight)),
        CartText(shippingCost),
        CartText(r.ExcludedCountries.join(u',')),
        u"\"1\""_s,
        CartText(QString::number(r.MaxQuantity)),
        u"\"1\""_s,
        CartText(CartNumberText(r.Stock)),
        r.StockState,
        CartText(r.Picture),
        CartText(r.CustomerMessage),
        // The page needs only to know that the product is a file: the name the file is stored
        // under stays with the server's catalogue, since a request for it must bring a purchase.
        CartText(r.DownloadFile.isEmpty() ? QString() : r.UID),
        u'[' + prices + u']',
    };
    // The row ends with a comma so that rows can simply be put one after the other;
    // FormatProductRecords takes off the last one.
    return u'[' + fields.join(u',') + u", []],"_s;
}

QString FormatProductRecords(const QList<TQxProductRecord> &records)
{
    QString list;
    for (const TQxProductRecord &record : records)
        list += productRow(record);
    // Only the comma after the last row goes. With no records the list is empty and nothing is
    // cut.
    list.chop(list.endsWith(u',') ? 1 : 0);
    return list;
}

// Writes the uid, then the kinds, then the variants. A kind is written with its name but without
// its id, so the position of a kind in the row is what ties it to its part of a variant's key.
static QString variantRow(const TQxProductRecord &r)
{
    QStringList kinds;
    for (const TQxVariantKind &kind : r.Kinds) {
        QStringList values;
        for (const TQxVariantValue &v : kind.Values)
            values.append(u'[' + CartUID(v.Id) + u',' + CartText(v.Name) + u',' +
                          CartNumberText(v.PriceOffset) + u',' + CartNumberText(v.WeightOffset) +
                          u",["_s + numberList(v.Images) + u"],"_s + CartText(v.Picture) + u']');
        kinds.append(u'[' + CartText(kind.Name) + u", ["_s + values.join(u',') + u"]]"_s);
    }
    QStringList variants;
    // Price, weight and quantity are written as bare numbers, and -1 goes out unchanged as the
    // sign that the item's own value, or untracked stock, applies.
    for (const TQxVariant &v : r.Variants)
        variants.append(u'[' + CartUID(v.Key) + u',' + CartText(v.Reference) + u',' +
                        CartText(v.Label) + u',' + CartNumberText(v.Price) + u',' +
                        CartNumberText(v.Weight) + u',' + CartNumberText(v.Quantity) + u",["_s +
                        numberList(v.Images) + u"], "_s + CartText(v.Picture) + u']');
    return u'[' + CartUID(r.UID) + u", ["_s + kinds.join(u',') + u"],["_s + variants.join(u',') +
           u"]],"_s;
}

QString FormatVariantRecords(const QList<TQxProductRecord> &records)
{
    QString list;
    for (const TQxProductRecord &record : records) {
        // The test is on the kinds: an item that has kinds but no variants still gets a row, with
        // an empty variant list.
        if (!record.Kinds.isEmpty())
            list += variantRow(record);
    }
    list.chop(list.endsWith(u',') ? 1 : 0);
    return list;
}

QString FormatSearchRecords(const QList<TQxProductRecord> &records)
{
    QStringList rows;
    for (const TQxProductRecord &record : records) {
        // Search is set only under the catalogue search, so with another kind of search no record
        // passes and the result is empty.
        if (!record.Search)
            continue;
        const TQxProductSearch &s = *record.Search;
        // Both forms have five fields, so positions stay the same for the reader. An excluded item
        // writes -1 as its price flag whatever PriceFlag holds.
        if (s.Excluded)
            rows.append(u'[' + CartUID(record.UID) + u",null,null,null,-1],"_s);
        else
            rows.append(u'[' + CartUID(record.UID) + u',' + CartText(s.Summary) + u',' +
                        CartText(s.TopicName) + u',' + CartText(s.Text) + u',' +
                        QString::number(s.PriceFlag) + u"],"_s);
    }
    // Each row already ends in its comma, so the join adds only the line break and the cut below
    // removes the comma of the last row.
    QString list = rows.join(CRLF);
    list.chop(list.endsWith(u',') ? 1 : 0);
    return list;
}
