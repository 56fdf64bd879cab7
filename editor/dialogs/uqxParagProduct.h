#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

class TQxSite;
class TQxTopic;
class TXMLTag;

// What the add-paragraph dialog's product page reads of the site's catalogues, and the paragraph
// it makes of a product. Nothing here needs a widget.

// A catalogue topic as the page lists it.
struct TQxProductCatalog
{
    TQxTopic *Topic = nullptr;
    QString Title;
};

// The catalogue topics of the site in the order of its topic list, each with its plain title
// (its name when it has no title).
QList<TQxProductCatalog> ProductCatalogs(const TQxSite &site);

// One line of a catalogue's product list: an enabled item with the title of its first paragraph
// (the item's place among the enabled items, from 0, when untitled) and its picture uid.
struct TQxProductLine
{
    TXMLTag *Item = nullptr;
    QString Title;
    QString PicUID;

    // The list's text of the line: title + "²" + picture uid.
    QString Text() const;
};

QList<TQxProductLine> ProductLines(const TQxTopic &catalog);
// The title and the picture uid of a line text.
QString ProductLineTitle(const QString &lineText);
QString ProductLineUID(const QString &lineText);

// The product as the page shows it: the title without tags, and the text with a "{CRLF}" marker
// at every "<br>", "</p>" and "</li>" of the stored markup, then without tags. Both are plain
// text.
struct TQxShownProduct
{
    QString Title;
    QString Text;
};
TQxShownProduct ShowProduct(const TQxTopic &catalog, const TXMLTag *item);

// The media uid of the product's picture and of its badge; empty without.
QString GetProductPicMUID(const TQxTopic &catalog, const TXMLTag *item);
QString GetProductPicBadge(const TQxTopic &catalog, const TXMLTag *item);
// The price spans of the product followed by "<br>" when the catalogue shows prices and the
// item has a price (the struck-through price after it, joined by "&nbsp;"); else empty.
QString GetProductPrice(const TQxTopic &catalog, const TXMLTag *item);
// The reference to the product's own page: "TOPIC_UID_" + catalogue uid + "#" + item uid. An
// item without a uid gets one.
QString GetProductURL(TQxTopic &catalog, TXMLTag *item);

// The title and the text of a new paragraph made of the product, in the HTML that paragraphs
// store: the title, then the price and the text in one "<p>", then a "More..." button of the
// link class to the product's page. False, with title and text left alone, when no product is
// chosen.
bool MakeProductParagraph(TQxTopic *catalog, TXMLTag *item, const QString &linkClass,
                          QString &title, QString &text);

// The cached thumbnail file of a picture drawn in a box of side pixels: in the program's
// temporary folder, named after the picture's path, its modification time and the side, so
// that a picture changed in place gets a new thumbnail.
QString ProductThumbnailFile(const QString &pictureFile, int side);
// The picture blended onto the background and shrunk to fit side x side: the cached thumbnail
// when there is one, else made and cached. A null image when the picture cannot be read.
QImage ProductThumbnail(const QString &pictureFile, int side, const QColor &background);
