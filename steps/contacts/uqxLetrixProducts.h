#pragma once

// The products a Letrix campaign promotes: one record per chosen product, the list kept per site
// in "lxprods.ini", and the rows of product columns the campaign receives.

#include <QString>
#include <QStringList>

class TQxSite;
class TQxTopic;
class TXMLTag;

// One record: topic uid | reference | title | description | prices ("price(struck price)")
// [| picture uid | picture file]. The last two are there only when the picture file exists.
struct TLetrixProduct
{
    QString TopicUID, Ref, Title, Description, Prices, PicUID, PicFile;

    static TLetrixProduct Parse(const QString &record);
    // The fields joined by "|"; a "|" inside one becomes "¦", so that a title cannot shift the
    // fields after it.
    QString Record() const;
};

// The item's title as the grid and the record show it: the first paragraph's plain title, "-"
// when it has none.
QString LetrixItemTitle(const TQxSite &site, TQxTopic &topic, TXMLTag *item);
// The first paragraph of the item holding a picture, null when none.
TXMLTag *LetrixItemPictureParagraph(TQxTopic &topic, TXMLTag *item);
// The record of a catalogue item as it stands now.
QString LetrixProductRecord(const TQxSite &site, TQxTopic &topic, TXMLTag *item);

// Rows by columns for that many records: 1 by 1, 1 by 2, 1 by 3, then 2 by 2 for four and five,
// 3 by 2 from six on. Records beyond rows * columns are not sent.
struct TLetrixLayout
{
    int Rows = 0, Columns = 0;
};
TLetrixLayout LetrixProductLayout(int count);

// The price heading of a record: "<h2>" + the amount in the site's currency + "</h2>" for a
// catalogue with prices and a price above 0, else empty. The struck price never goes out.
QString LetrixPriceHeading(const TQxSite &site, const TQxTopic &topic, const QString &prices);
// The product column of record `index`; empty when there is no such record, when the site has
// no public address or when the record's topic is gone.
QString GetProductRowJSON(TQxSite &site, const QStringList &records, int index);
// The product rows of the records for the campaign, comma-separated.
QString LetrixProductSections(TQxSite &site, const QStringList &records);

// "lxprods.ini" of the site's data folder.
QString LetrixProductsFile(const TQxSite &site);
// The stored records, less those whose topic or product is gone.
QStringList LoadLetrixProducts(const TQxSite &site);
// Replaces the file, in UTF-8 with a byte-order mark, atomically; false when it failed.
bool SaveLetrixProducts(const TQxSite &site, const QStringList &records);
