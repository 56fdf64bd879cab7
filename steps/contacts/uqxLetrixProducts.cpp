/*
 * Turns catalogue items into text records, keeps the list of them per site and later builds a
 * campaign's product rows from it. LetrixProductRecord takes a snapshot of an item: the title and
 * price sent later come from that snapshot, while topic and item are looked up again through
 * TopicUID and Ref. LoadLetrixProducts uses the same lookup to drop stale records. Parse and
 * Record must agree on the field order, since a field is known by its position alone.
 */
#include "steps/contacts/uqxLetrixProducts.h"

#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "settings/uqxSiteLetrix.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

const QChar kSeparator = u'|';
const QChar kBrokenBar = QChar(0x00A6);

QString Field(const QString &value)
{
    return QString(value).replace(kSeparator, kBrokenBar);
}

TXMLTag *FirstParagraph(TQxTopic &topic, TXMLTag *item)
{
    const TXMLTags paragraphs = topic.Item_GetBrickVals(item);
    return paragraphs.isEmpty() ? nullptr : paragraphs.first();
}

} // namespace

TLetrixProduct TLetrixProduct::Parse(const QString &record)
{
    // A record without a picture splits into five parts, so at() gives empty strings for positions
    // 5 and 6, and for whatever a shorter line lacks; parts beyond the seventh are ignored.
    const QStringList f = record.split(kSeparator);
    const auto at = [&f](int i) { return i < f.size() ? f.at(i) : QString(); };
    return {at(0), at(1), at(2), at(3), at(4), at(5), at(6)};
}

QString TLetrixProduct::Record() const
{
    QStringList fields{Field(TopicUID), Field(Ref), Field(Title), Field(Description),
                       Field(Prices)};
    // The two picture fields are written together or not at all: a lone PicFile would land in
    // position 5 and be read back by Parse as PicUID.
    if (!PicUID.isEmpty() && !PicFile.isEmpty())
        fields << Field(PicUID) << Field(PicFile);
    return fields.join(kSeparator);
}

QString LetrixItemTitle(const TQxSite &site, TQxTopic &topic, TXMLTag *item)
{
    TXMLTag *paragraph = FirstParagraph(topic, item);
    if (!paragraph)
        return u"-"_s;
    const QString title = HTMLToText(site.ReadLocString(paragraph, u"title"_s, u"-"_s)).trimmed();
    // A title of only blanks is empty after trimming, so the "-" has to be supplied here as well.
    return title.isEmpty() ? u"-"_s : title;
}

TXMLTag *LetrixItemPictureParagraph(TQxTopic &topic, TXMLTag *item)
{
    for (TXMLTag *paragraph : topic.Item_GetBrickVals(item))
        if (topic.BrickVal_HasPic(paragraph))
            return paragraph;
    return nullptr;
}

QString LetrixProductRecord(const TQxSite &site, TQxTopic &topic, TXMLTag *item)
{
    TLetrixProduct p;
    p.TopicUID = topic.GetTopicUID();
    p.Ref = topic.ShopItem_GetRef(item, -1);
    p.Title = LetrixItemTitle(site, topic, item);
    QString description;
    // The item's own "general" summary (the rows of a topic's "general" read it under the item),
    // else the product's, else the first paragraph's text.
    if (QxSettings::IsStored(site, item, TQxTopic::kRowTopicSummary))
        description = QxSettings::Get(site, item, TQxTopic::kRowTopicSummary);
    else if (QxSettings::IsStored(site, item, QxElementRows::kRowItem_Summary))
        description = QxSettings::Get(site, item, QxElementRows::kRowItem_Summary);
    else if (TXMLTag *paragraph = FirstParagraph(topic, item))
        description = site.ReadLocString(paragraph, u"text"_s, QString());
    description = HTMLToText(description).trimmed();
    if (!description.isEmpty())
        description = TQxTopic::TruncateDescription(description, true, true);
    p.Description = description.trimmed();
    const TXMLTag *shopinfo = item->FindTag(u"shopinfo"_s);
    // The parentheses are written even without a struck price, as in "12.50()", because
    // LetrixPriceHeading takes everything before the first "(" as the price.
    p.Prices = topic.ShopItem_GetPrice(item, u"price"_s) + u'(' +
               (shopinfo ? shopinfo->ReadString(u"strikedprice"_s, QString()) : QString()) + u')';
    if (TXMLTag *paragraph = LetrixItemPictureParagraph(topic, item)) {
        const QString file = topic.BrickVal_GetPic(paragraph, 0, 160, false);
        if (!file.isEmpty() && QFileInfo::exists(file)) {
            p.PicUID = topic.BrickVal_GetPicUID(paragraph, 0);
            p.PicFile = file;
        }
    }
    return p.Record();
}

TLetrixLayout LetrixProductLayout(int count)
{
    if (count <= 0)
        return {};
    // Up to three records sit in one row, so the column count is the record count. No layout has
    // more places than records: four and five both give four places, six and more give six.
    if (count <= 3)
        return {1, count};
    if (count <= 5)
        return {2, 2};
    return {3, 2};
}

QString LetrixPriceHeading(const TQxSite &site, const TQxTopic &topic, const QString &prices)
{
    if (!topic.UsePrice())
        return QString();
    const QString price = prices.section(u'(', 0, 0).trimmed();
    if (price.isEmpty())
        return QString();
    // Prices are stored with a "." but may have been typed with the decimal comma.
    bool ok = false;
    double amount = price.toDouble(&ok);
    if (!ok)
        amount = QString(price).replace(u',', u'.').toDouble(&ok);
    if (!ok || !(amount > 0))
        return QString();
    return u"<h2>"_s + site.FormatSiteCurrency(amount, true) + u"</h2>"_s;
}

QString GetProductRowJSON(TQxSite &site, const QStringList &records, int index)
{
    if (index < 0 || index >= records.size())
        return QString();
    const QString address = site.GetAbsoluteURL();
    if (address.isEmpty())
        return QString();
    const TLetrixProduct p = TLetrixProduct::Parse(records.at(index));
    TQxTopic *topic = site.GetTopicFromUID(p.TopicUID);
    if (!topic)
        return QString();
    const QString siteAddress = address + u'/';
    // Without a picture uid the address stays empty instead of pointing at the bare site. PicFile
    // plays no part here.
    const QString imgSrc =
        p.PicUID.isEmpty() ? QString() : siteAddress + site.ThemeMediaRelPath(p.PicUID, 1600);
    TXMLTag *item = topic->Item_FindByShopRef(p.Ref);
    const QString imgHref =
        siteAddress + site.GetPageFN(u"publish"_s, site.FML_LangISO639, topic, item);
    const QString title = QString(p.Title).replace(u'"', QChar(0x201C));
    return LetrixProductColumnJSON(u"<h3>"_s + title + u"</h3>"_s +
                                       LetrixPriceHeading(site, *topic, p.Prices),
                                   imgSrc, imgHref);
}

QString LetrixProductSections(TQxSite &site, const QStringList &records)
{
    const TLetrixLayout layout = LetrixProductLayout(int(records.size()));
    QStringList rows;
    int next = 0;
    for (int row = 1; row <= layout.Rows; ++row) {
        QStringList columns;
        // next moves on for a skipped record too, so later ones keep their places: with four
        // records and the second one failing, row 1 gets the first alone and row 2 the third and
        // fourth.
        for (int column = 0; column < layout.Columns; ++column) {
            // A record that gives no column is left out: an empty entry is no JSON.
            const QString json = GetProductRowJSON(site, records, next++);
            if (!json.isEmpty())
                columns << json;
        }
        rows << LetrixProductRowJSON(row, columns);
    }
    return rows.join(u',');
}

QString LetrixProductsFile(const TQxSite &site)
{
    return site.ThemeSiteDataDir() + u"lxprods.ini"_s;
}

QStringList LoadLetrixProducts(const TQxSite &site)
{
    const QString file = LetrixProductsFile(site);
    if (!QFileInfo::exists(file))
        return {};
    QStringList records;
    try {
        records = ReadTextFileEnc(file, TEncoding::UTF8).split(u"\r\n"_s, Qt::SkipEmptyParts);
    } catch (const std::exception &) {
        return {};
    }
    // Going from the end keeps the indexes still to be visited valid when a record is removed. The
    // file itself is left alone; the shorter list reaches it only through SaveLetrixProducts.
    for (qsizetype i = records.size() - 1; i >= 0; --i) {
        const TLetrixProduct p = TLetrixProduct::Parse(records.at(i));
        TQxTopic *topic = site.GetTopicFromUID(p.TopicUID);
        if (!topic || !topic->Item_FindByShopRef(p.Ref))
            records.removeAt(i);
    }
    return records;
}

bool SaveLetrixProducts(const TQxSite &site, const QStringList &records)
{
    return WriteUTF8TextFile(LetrixProductsFile(site), records.join(u"\r\n"_s), true);
}
