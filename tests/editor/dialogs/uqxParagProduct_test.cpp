// Tests of what the add-paragraph dialog's product page reads of catalogues and of the paragraph
// it makes of a product.

#include "editor/dialogs/uqxParagProduct.h"

#include "SharedUni/sNKXML.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/CatalogProducts.h"
#include "support/FileBytes.h"
#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/SiteFixture.h"
#include "support/TestPictures.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace uqxParagProduct_test {

using namespace Qt::StringLiterals;

// Holds one open site and its catalogue. The site is owned here, while the catalogue pointer leads
// into it and lasts as long as that site; calling openCatalogue again replaces both, so items
// fetched earlier must not be used afterwards.
class ParagProductTest : public SiteTest
{
protected:
    // A site whose only catalogue holds the products, with prices shown or not.
    void openCatalogue(const QList<CatalogProduct> &products, bool usePrice = true)
    {
        site = openTopics(TopicXml(u"home"_s, u"page"_s, u"Home"_s, {}) +
                          CatalogueXml(u"shop"_s, u"Shop"_s, products, usePrice));
        // A failed assertion leaves only this helper, so the test body would still run on.
        ASSERT_TRUE(site);
        shop = site->GetTopicFromUID(u"shop"_s);
        ASSERT_TRUE(shop);
    }
    // Counts all items, disabled ones included, and gives null for an index past the end.
    TXMLTag *item(int index) const { return shop->Item_GetAllItems().value(index); }

    std::unique_ptr<TQxSite> site;
    TQxTopic *shop = nullptr;
};

TEST_F(ParagProductTest, CataloguesAreListedInTheSitesOrderByTheirPlainTitles)
{
    // The catalogues stand around a page and before an album, so the result shows both the filter
    // by type and the order of the topic list. The first title carries a tag and an entity, to
    // prove that the listed title is plain text.
    site = openTopics(TopicXml(u"a"_s, u"catalogue"_s, u"<b>Shoes</b> &amp; socks"_s, {}) +
                      TopicXml(u"home"_s, u"page"_s, u"Home"_s, {}) +
                      TopicXml(u"b"_s, u"catalogue"_s, u"Hats"_s, {}) +
                      TopicXml(u"pics"_s, u"album"_s, u"Pictures"_s, {}));
    const QList<TQxProductCatalog> catalogs = ProductCatalogs(*site);
    ASSERT_EQ(catalogs.size(), 2);
    EXPECT_EQ(catalogs[0].Topic, site->GetTopicFromUID(u"a"_s));
    EXPECT_EQ(catalogs[0].Title, u"Shoes & socks"_s);
    EXPECT_EQ(catalogs[1].Title, u"Hats"_s);

    // A site without catalogues gives an empty list.
    site = openTopics(TopicXml(u"home"_s, u"page"_s, u"Home"_s, {}));
    EXPECT_TRUE(ProductCatalogs(*site).isEmpty());
}

TEST_F(ParagProductTest, EnabledItemsAreListedUnderTheirTitleOrTheirPlace)
{
    // Two items lack a title, one is disabled and one has neither title nor picture, so each part
    // of a line is seen missing once.
    openCatalogue({
        {u"i1"_s, {}, {}, {}, {}, u"p1.png"_s, {}},
        {u"off"_s, u"Hidden"_s, {}, {}, {}, {}, {}, false},
        {u"i2"_s, u"<i>Boots</i>"_s, {}, {}, {}, u"p2.png"_s, {}},
        {u"i3"_s, {}, {}, {}, {}, {}, {}},
    });
    const QList<TQxProductLine> lines = ProductLines(*shop);
    QStringList texts;
    for (const TQxProductLine &line : lines)
        texts << line.Text();
    // A line is the title, a "²" and the picture. An item without a title shows its place among
    // the enabled ones, counted from 0: the last item has index 3 in the catalogue but reads "2",
    // because the disabled one is not counted.
    EXPECT_EQ(texts, (QStringList{u"0²p1.png"_s, u"Boots²p2.png"_s, u"2²"_s}));
    ASSERT_EQ(lines.size(), 3);
    // The line keeps the item itself, and here the index does count the disabled item: the second
    // line belongs to item 2.
    EXPECT_EQ(lines[1].Item, item(2));
    EXPECT_EQ(ProductLineTitle(texts[1]), u"Boots"_s);
    // What comes back is the part after the separator, which for these lines is the picture's
    // name.
    EXPECT_EQ(ProductLineUID(texts[1]), u"p2.png"_s);

    openCatalogue({{u"off1"_s, u"A"_s, {}, {}, {}, {}, {}, false},
                   {u"off2"_s, u"B"_s, {}, {}, {}, {}, {}, false}});
    EXPECT_TRUE(ProductLines(*shop).isEmpty());
}

TEST_F(ParagProductTest, TheShownTextBreaksLinesAtTheEndOfEachBlock)
{
    const struct
    {
        QString stored, shown;
    } cases[] = {
        {u"<p>A</p><p>B</p>"_s, u"A{CRLF}B{CRLF}"_s},
        {u"<p>A</p>\r\n  <p>B</p>"_s, u"A{CRLF}B{CRLF}"_s},
        {u"A<br>B<BR/>C"_s, u"A{CRLF}B{CRLF}C"_s},
        {u"<ul><li>x</li><li>y</li></ul>"_s, u"x{CRLF}y{CRLF}"_s},
        {u"<p>Tom &amp; <b>Jerry</b></p>"_s, u"Tom & Jerry{CRLF}"_s},
    };
    // Each closed block and each line break becomes the literal marker {CRLF}, and white space
    // between two blocks adds nothing. The last block also leaves a marker at the end, whereas
    // "A<br>B<BR/>C" ends without one.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        openCatalogue({{u"i1"_s, u"<b>Red</b> &lt;shoes&gt;"_s, c.stored, {}, {}, {}, {}}});
        const TQxShownProduct shown = ShowProduct(*shop, item(0));
        // Tags have to go before entities are decoded. In the other order the decoded "<shoes>"
        // would look like a tag and vanish from the title.
        EXPECT_EQ(shown.Title, u"Red <shoes>"_s);
        EXPECT_EQ(shown.Text, c.shown);
    }
}

TEST_F(ParagProductTest, ThePriceShowsOnlyInACatalogueWithPricesAndWithAPrice)
{
    const struct
    {
        bool usePrice;
        QString price, striked;
        bool shown, strikedShown;
    } cases[] = {
        {true, u"10"_s, u"12"_s, true, true},     {true, u"10"_s, {}, true, false},
        {true, {}, u"12"_s, false, false},        {false, u"10"_s, u"12"_s, false, false},
        {true, u"on request"_s, {}, true, false},
    };
    // A price needs both the catalogue's switch and a value. A struck price is an addition to it:
    // with "12" struck and no price, nothing is shown. "on request" is no number but still counts
    // as a price.
    for (const auto &c : cases) {
        SCOPED_TRACE((c.price + u'/' + c.striked).toStdString());
        openCatalogue({{u"i1"_s, u"T"_s, {}, c.price, c.striked, {}, {}}}, c.usePrice);
        // Stays empty for the cases that show nothing. Otherwise it holds the price, a fixed space
        // and the struck price if there is one, then a line break that separates them from the
        // product text.
        QString expected;
        if (c.shown)
            expected = site->FormatPriceToHTML(c.price, false) +
                       (c.strikedShown ? u"&nbsp;"_s + site->FormatPriceToHTML(c.striked, true)
                                       : QString()) +
                       u"<br>"_s;
        EXPECT_EQ(GetProductPrice(*shop, item(0)), expected);
    }
    // A price that is no amount stays text.
    openCatalogue({{u"i1"_s, u"T"_s, {}, u"<b>soon</b>"_s, {}, {}, {}}});
    // Text that is no amount is escaped, so its tags are shown as characters and do not become
    // markup.
    EXPECT_EQ(GetProductPrice(*shop, item(0)),
              u"<span class=\"qx-price\">&lt;b&gt;soon&lt;/b&gt;</span><br>"_s);
}

TEST_F(ParagProductTest, TheParagraphHoldsTitlePriceTextAndAButtonToTheProductPage)
{
    openCatalogue({{u"it1"_s, u"Red &amp; blue"_s, u"<p>A</p><p>B</p>"_s, u"10"_s, u"12"_s,
                    u"p1.png"_s, u"new.png"_s}});
    QString title, text;
    ASSERT_TRUE(MakeProductParagraph(shop, item(0), u"btn btn-primary"_s, title, text));
    // The title keeps its entity because it is handed on as markup, unlike the decoded title that
    // ShowProduct gives.
    EXPECT_EQ(title, u"Red &amp; blue"_s);
    // Price and text share one paragraph: the two stored blocks become "A<br>B<br>" after the
    // price line, and the button follows in a paragraph of its own. Its address joins the
    // catalogue's uid and the item's uid with "#".
    EXPECT_EQ(text, u"<p>"_s + site->FormatPriceToHTML(u"10"_s, false) + u"&nbsp;"_s +
                        site->FormatPriceToHTML(u"12"_s, true) +
                        u"<br>A<br>B<br></p><p><a class=\"btn btn-primary\" "
                        "href=\"TOPIC_UID_shop#it1\">More...</a></p>"_s);
    EXPECT_EQ(GetProductPicMUID(*shop, item(0)), u"p1.png"_s);
    EXPECT_EQ(GetProductPicBadge(*shop, item(0)), u"new.png"_s);
}

TEST_F(ParagProductTest, WithoutTextOrPriceOnlyTheButtonIsMadeAndAnItemGetsItsUid)
{
    // The item has no uid and the catalogue shows no prices, so neither a price nor a text
    // paragraph is expected before the button.
    openCatalogue({{{}, u"Plain"_s, {}, {}, {}, {}, {}}}, false);
    QString title, text;
    ASSERT_TRUE(MakeProductParagraph(shop, item(0), u"btn"_s, title, text));
    // Read after the paragraph is made, since that call gives the item its uid of 8 characters.
    // The uid is stored in the item, so a later call for the address gives the same link.
    const QString uid = item(0)->GetAttr(u"uid"_s);
    EXPECT_EQ(uid.size(), 8);
    EXPECT_EQ(text,
              u"<p><a class=\"btn\" href=\"TOPIC_UID_shop#"_s + uid + u"\">More...</a></p>"_s);
    EXPECT_EQ(GetProductURL(*shop, item(0)), u"TOPIC_UID_shop#"_s + uid);
}

TEST_F(ParagProductTest, WithoutAProductNothingIsMade)
{
    openCatalogue({{u"i1"_s, u"T"_s, u"x"_s, {}, {}, {}, {}}});
    // Filled beforehand to show that a refused call leaves both results as they were.
    QString title = u"kept"_s, text = u"kept"_s;
    EXPECT_FALSE(MakeProductParagraph(shop, nullptr, u"btn"_s, title, text));
    EXPECT_FALSE(MakeProductParagraph(nullptr, item(0), u"btn"_s, title, text));
    EXPECT_EQ(title, u"kept"_s);
    EXPECT_EQ(text, u"kept"_s);
}

TEST_F(ParagProductTest, HostileProductValuesKeepTheParagraphWellFormed)
{
    QList<CatalogProduct> products;
    // The same value serves as uid, title, text, price and struck price, and below as the button's
    // class, so each place where a value enters the markup is tried.
    for (const HostileValue &hostile : HostileValues())
        products.append(
            {hostile.value, hostile.value, hostile.value, hostile.value, hostile.value, {}, {}});
    openCatalogue(products);
    QStringList markups, labels;
    const QList<HostileValue> values = HostileValues();
    // Item i is matched with value i, which relies on HostileValues giving the same list in the
    // same order at each call.
    for (int i = 0; i < values.size(); ++i) {
        QString title, text;
        ASSERT_TRUE(MakeProductParagraph(shop, item(i), values[i].value, title, text));
        // Wrapped in a heading and a block, so a tag left open in the title or the text would
        // upset the markup around it.
        markups << u"<h2>"_s + title + u"</h2><div class=\"ptext\">"_s + text + u"</div>"_s;
        labels << QString::fromLatin1(values[i].what);
    }
    ExpectCleanMarkups(markups, labels, {}, {}, {});
}

TEST_F(ParagProductTest, AChangedPictureGetsANewThumbnail)
{
    const QString picture = filePath(u"product.png"_s);
    QDir().mkpath(dir());
    WriteBytes(picture, PngBytes(200, 100, Qt::red));
    // Dating the first picture a minute back makes sure that the second one has a different time,
    // even where file times are coarse or the test runs within one tick.
    QFile(picture).setFileTime(QDateTime::currentDateTime().addSecs(-60),
                               QFileDevice::FileModificationTime);
    const QImage first = ProductThumbnail(picture, 64, Qt::white);
    ASSERT_FALSE(first.isNull());
    // The longer side is fitted to 64 and the proportions are kept: 200 by 100 becomes 64 by 32.
    // The pixel read below is the centre of that size.
    EXPECT_EQ(first.size(), QSize(64, 32));
    EXPECT_TRUE(QFileInfo::exists(ProductThumbnailFile(picture, 64)));
    const QColor before(first.pixel(32, 16));
    // Limits instead of exact values leave room for small colour changes from scaling and storing.
    EXPECT_GT(before.red(), 200);
    EXPECT_LT(before.blue(), 40);

    // The same path, another picture: the thumbnail follows it.
    WriteBytes(picture, PngBytes(200, 100, Qt::blue));
    QFile(picture).setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
    const QImage second = ProductThumbnail(picture, 64, Qt::white);
    ASSERT_FALSE(second.isNull());
    const QColor centre(second.pixel(32, 16));
    EXPECT_LT(centre.red(), 40);
    EXPECT_GT(centre.blue(), 200);
}

} // namespace uqxParagProduct_test
