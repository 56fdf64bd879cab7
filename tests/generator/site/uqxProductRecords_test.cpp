/*
 * Tests how catalogue items become product records and how those records are written out as script
 * rows. Each record test builds a small site document as XML text, opens it through the fixture,
 * generates in preview mode and compares the records, or the product, variant and search rows
 * formatted from them, with literal expectations. The fixture keeps the open site and the last
 * generator, so a site has to be opened before records are asked for, and anything a test changes
 * in the site must be changed between those two steps. The last test calls the two small helpers
 * for identifiers and numbers directly, without a site.
 */
#include "generator/site/uqxProductRecords.h"

#include "SharedUni/sNKXML.h"
#include "generator/site/uqxCartFiles.h"
#include "generator/uqxGenerator.h"
#include "media/uqxMediaLib.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include "support/CartFixture.h"
#include "support/NodeScript.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace uqxProductRecords_test {

namespace {

// An enabled catalogue item with its product data and a first paragraph titled "Title".
QString Item(const QString &uid, const QString &shopinfo, const QString &paragraph = {})
{
    // The arguments go into the XML as they are, so they must already be well-formed and escaped.
    // The paragraph argument lands after the title inside the same brickval, which is where tests
    // add a text or a picture list.
    return u"<item uid=\""_s + uid + u"\" enabled=\"yes\"><shopinfo>"_s + shopinfo +
           u"</shopinfo><brickvals><brickval uid=\""_s + uid + u"-p\"><title>Title</title>"_s +
           paragraph + u"</brickval></brickvals></item>"_s;
}

// Also stands in for an empty general column in the case tables, so a case that leaves that column
// out gets prices and the cart.
const QString WithCart = u"<useprice>1</useprice><usecart>1</usecart>"_s;

// A catalogue topic named after its uid, with these general settings (prices and the cart by
// default).
QString Catalogue(const QString &uid, const QString &items, const QString &general = WithCart)
{
    // A general argument replaces the default instead of adding to it. A test that wants one more
    // setting and still needs the cart passes WithCart plus its own elements; one that passes
    // useprice alone has no usecart element at all.
    return u"<topic uid=\""_s + uid + u"\" type=\"catalogue\"><general><name>"_s + uid +
           u"</name>"_s + general + u"</general><data><items>"_s + items +
           u"</items></data></topic>"_s;
}

} // namespace

// Records point into the open site through Item, which the tests dereference, so read them before
// opening the next site.
class ProductRecordsTest : public CartTest
{
protected:
    // A site with these catalogues and more of the site document; item cart links off unless
    // more turns them on.
    void openCatalogues(const QString &topics, const QString &more = {},
                        const QString &general = u"<itemcartlinks>0</itemcartlinks>"_s)
    {
        // The three pieces have fixed places: general adds to the site's general element, more
        // goes beside it as further top-level elements, and topics is wrapped last. Passing
        // general drops the itemcartlinks default, as the catalogue search tests do.
        site = openSite(u"<general><lcid>1033</lcid>"_s + general + u"</general>"_s + more +
                        u"<topics>"_s + topics + u"</topics>"_s);
        // Has to follow openSite, since it is set on the site just opened, and has to precede
        // generation.
        site->FDirOutput = out();
    }

    QList<TQxProductRecord> records(const QString &mode = u"preview"_s)
    {
        // Kept in the member rather than a local, so the generator is still there when a test asks
        // it for a page name after the records are built. Each call replaces the previous
        // generator.
        gen = generation(mode);
        return BuildProductRecords(*gen);
    }

    // The product row of the only record, its uid written as "%U".
    QString onlyRow()
    {
        // A wrong count comes back as text such as "records: 0", because a fatal gtest assertion
        // cannot be used in a function that returns a value. The caller's comparison then fails
        // and shows the count.
        const QList<TQxProductRecord> list = records();
        if (list.size() != 1)
            return u"records: "_s + QString::number(list.size());
        // Replaces each occurrence of the UID, not just the leading one. That is why a download
        // row shows %U twice: first as its key and again in the field after the custom message.
        return FormatProductRecords(list).replace(list.at(0).UID, u"%U"_s);
    }

    TQxTopic *topic(int index) const { return site->FTopicList->Topics().at(index); }

    std::unique_ptr<TQxGenerator> gen;
};

// Every field of a product row as the walk fills it in and the three adjustments change it.
TEST_F(ProductRecordsTest, ProductRow_FieldsAndAdjustments)
{
    // An empty shopinfo shows the defaults: reference "1-001", price 0, and -1 for both maximum
    // and stock. A missing quantity gives -1, while "many" gives 0, so absent and unreadable stock
    // are different results. A stock state that is not recognised leaves its field empty, which is
    // why two commas stand side by side in that row.
    const struct
    {
        const char *what;
        QString shopinfo;
        // Empty means WithCart; the useprice 0 case uses it to get price -1 and an empty struck
        // price although both are stored.
        QString general;
        // After the title the row holds, among others, price, struck price, weight, shipping cost
        // and countries, then maximum, stock and state. Disabling the order turns maximum 5 and
        // stock 7 into 0 and 0 and the state into STS_OUT_DEF. A download loses weight, countries,
        // stock and custom message, gets "/" as shipping cost and a maximum of 1; with the order
        // disabled as well, that maximum is 0. A service also gets "/" and no stock, but keeps its
        // countries.
        QString row;
    } cases[] = {
        {"every field",
         u"<price>12.50</price><strikedprice>15,00</strikedprice><reference>R-1</reference>"
         u"<shippingweight>0,5</shippingweight><pshipcst>3</pshipcst><pexcnt>FR;DE</pexcnt>"
         u"<pqtemax>5</pqtemax><quantity>7</quantity><stockstatus>instock</stockstatus>"
         u"<prices_qty>10:9.5;20:9</prices_qty><custom_msg_used>1</custom_msg_used>"
         u"<custom_msg_label>Note</custom_msg_label><custom_msg_defval>none</custom_msg_defval>"_s,
         {},
         uR"(['%U',"R-1","Title","","12.5","15","","0.5","3","FR,DE","1","5","1","7",STS_OK,"","Note^none","",[[10,9.5],[20,9]], []])"_s},
        {"defaults",
         {},
         {},
         uR"(['%U',"1-001","Title","","0","","","0","","","1","-1","1","-1",STS_OUT_4,"","","",[], []])"_s},
        {"no prices in the topic", u"<price>12</price><strikedprice>15</strikedprice>"_s,
         u"<useprice>0</useprice>"_s,
         uR"(['%U',"1-001","Title","","-1","","","0","","","1","-1","1","-1",STS_OUT_4,"","","",[], []])"_s},
        {"maximum 0 is no limit, unknown state, stock no number",
         u"<pqtemax>0</pqtemax><stockstatus>soon</stockstatus><quantity>many</quantity>"_s,
         {},
         uR"(['%U',"1-001","Title","","0","","","0","","","1","-1","1","0",,"","","",[], []])"_s},
        {"order disabled",
         u"<disable_order>1</disable_order><pqtemax>5</pqtemax><quantity>7</quantity>"
         u"<stockstatus>instock</stockstatus>"_s,
         {},
         uR"(['%U',"1-001","Title","","0","","","0","","","1","0","1","0",STS_OUT_DEF,"","","",[], []])"_s},
        {"download",
         u"<ptype>file</ptype><shippingweight>2"
         u"</shippingweight><pshipcst>4</pshipcst><pexcnt>FR</pexcnt><quantity>3</quantity>"
         u"<custom_msg_used>1</custom_msg_used>"_s,
         {},
         uR"(['%U',"1-001","Title","","0","","","0","/","","1","1","1","-1",STS_OUT_4,"","","%U",[], []])"_s},
        {"download with order disabled",
         u"<ptype>file</ptype><disable_order>1"
         u"</disable_order>"_s,
         {},
         uR"(['%U',"1-001","Title","","0","","","0","/","","1","0","1","0",STS_OUT_DEF,"","","%U",[], []])"_s},
        {"service",
         u"<ptype>service</ptype><shippingweight>2</shippingweight><pexcnt>FR</pexcnt>"
         u"<quantity>3</quantity>"_s,
         {},
         uR"(['%U',"1-001","Title","","0","","","0","/","FR","1","-1","1","-1",STS_OUT_4,"","","",[], []])"_s},
        {"quantity prices that are no numbers are dropped",
         u"<prices_qty>10:9,5;x:3;20;30:8</prices_qty>"_s,
         {},
         uR"(['%U',"1-001","Title","","0","","","0","","","1","-1","1","-1",STS_OUT_4,"","","",[[10,9.5],[30,8]], []])"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh site per case, so the file name written below for one download cannot reach the
        // next case.
        openCatalogues(Catalogue(u"shop"_s, Item(u"a"_s, c.shopinfo),
                                 c.general.isEmpty() ? WithCart : c.general));
        // The site drops a download file that is not in its folder when it opens.
        if (c.shopinfo.contains(u"<ptype>file</ptype>"_s))
            topic(0)->Item_GetAllItems().at(0)->WriteString(u"shopinfo.dlfile.dst"_s,
                                                            u"book.pdf"_s);
        // Each onlyRow call generates again from the same open site, so the check below looks at a
        // second, separately built row.
        EXPECT_EQ(onlyRow(), c.row);
        // The name the sold file is stored under stays with the server: a page that showed it
        // would give the file away.
        EXPECT_FALSE(onlyRow().contains(u"book.pdf"_s));
    }
}

// Real-time stock leaves the stock to the variants, even of an item whose order is disabled.
TEST_F(ProductRecordsTest, RealtimeStock_VariantsCarryTheStock)
{
    // One kind with one value and no subitems list: the definitions alone are enough for the item
    // to count as having variants here.
    const QString variants =
        u"<subitems_defs><subitem_def id=\"co\" name=\"Colour\"><values>"
        u"<value id=\"00\" name=\"Red\"/></values></subitem_def></subitems_defs>"_s;
    const struct
    {
        const char *what;
        // Placed inside the iserv form2mail element, apart from the topic's own settings.
        QString iserv;
        QString shopinfo;
        QString general;
        // The part of the row from the field before the maximum up to the state. Quantity 7
        // becomes -1 when real-time stock, variants and the cart come together; take away one of
        // them and 7 stays. With the order disabled the maximum is still 0, but the stock is -1
        // rather than the 0 of an ordinary disabled item.
        QString tail;
    } cases[] = {
        {"real-time stock, order disabled",
         u"<realtime_stock>1</realtime_stock>"_s,
         u"<disable_order>1</disable_order><quantity>7</quantity>"_s + variants,
         {},
         uR"("1","0","1","-1",STS_OUT_DEF,)"_s},
        {"real-time stock",
         u"<realtime_stock>1</realtime_stock>"_s,
         u"<quantity>7</quantity>"_s + variants,
         {},
         uR"("1","-1","1","-1",STS_OUT_4,)"_s},
        {"no variants",
         u"<realtime_stock>1</realtime_stock>"_s,
         u"<quantity>7</quantity>"_s,
         {},
         uR"("1","-1","1","7",STS_OUT_4,)"_s},
        {"no cart", u"<realtime_stock>1</realtime_stock>"_s, u"<quantity>7</quantity>"_s + variants,
         u"<useprice>1</useprice><usecart>0</usecart>"_s, uR"("1","-1","1","7",STS_OUT_4,)"_s},
        {"no real-time stock",
         {},
         u"<quantity>7</quantity>"_s + variants,
         {},
         uR"("1","-1","1","7",STS_OUT_4,)"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The topic's own usecart comes last and wins.
        openCatalogues(Catalogue(u"shop"_s, Item(u"a"_s, c.shopinfo),
                                 c.general.isEmpty() ? WithCart : c.general),
                       u"<iserv><form2mail>"_s + c.iserv + u"</form2mail></iserv>"_s);
        // Compares a fragment, so the whole row is printed on failure to show which field moved.
        EXPECT_TRUE(onlyRow().contains(c.tail)) << onlyRow().toStdString();
    }
}

// An automatic tax applies unless the item turns it off; another only when the item turns it on.
TEST_F(ProductRecordsTest, Taxes_AutomaticUnlessTurnedOff)
{
    // Two automatic taxes around one that is not, so both directions of the item's override can be
    // seen in one list.
    const QString taxes = u"<shopcart><taxes>"
                          u"<tax><uid>t1</uid><autoapply>1</autoapply></tax>"
                          u"<tax><uid>t2</uid><autoapply>0</autoapply></tax>"
                          u"<tax><uid>t3</uid><autoapply>1</autoapply></tax>"
                          u"</taxes></shopcart>"_s;
    const struct
    {
        const char *what;
        QString shopinfo;
        // Expected uids in the order of the site's tax list. For "t2=1,t3=0", t1 applies by
        // itself, t2 is switched on and t3 off, which leaves t1 and t2. For "t11=0,t=1" neither
        // entry equals a whole uid, so the automatic t1 and t3 remain.
        QStringList applying;
    } cases[] = {
        {"no taxes element", {}, {u"t1"_s, u"t3"_s}},
        {"one on, one off", u"<taxes>t2=1,t3=0</taxes>"_s, {u"t1"_s, u"t2"_s}},
        {"all off", u"<taxes>t1=0,t2=0,t3=0</taxes>"_s, {}},
        {"a uid that only begins alike", u"<taxes>t11=0,t=1</taxes>"_s, {u"t1"_s, u"t3"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        openCatalogues(Catalogue(u"shop"_s, Item(u"a"_s, c.shopinfo)), taxes);
        const QList<TQxProductRecord> list = records();
        // Fatal, because reading the first element of an empty list below would be out of range.
        // It ends the whole test, including the cases still to come.
        ASSERT_EQ(list.size(), 1);
        EXPECT_EQ(list.at(0).Taxes, c.applying);
    }
}

// Items that cannot be listed: a price that is no number, a disabled item, one without a
// paragraph, a topic under construction; the others keep their order.
TEST_F(ProductRecordsTest, Walk_SkipsWhatCannotBeOrdered)
{
    // Given to item b, whose price is unreadable, so the empty variant output further down shows
    // that a skipped item leaves no variants behind.
    const QString variants =
        u"<subitems_defs><subitem_def id=\"co\" name=\"Colour\"><values>"
        u"<value id=\"00\" name=\"Red\"/></values></subitem_def></subitems_defs>"_s;
    // Of the first catalogue, a and g survive: ",5" reads as 0.5, while "abc", "1.2.3" and an
    // empty price element drop their items. An empty element is not the same as a missing one,
    // which gives price 0 in the defaults case. Item i has the same "abc" as b but stays, because
    // its topic uses no prices.
    openCatalogues(
        Catalogue(u"shop"_s,
                  Item(u"a"_s, u"<price>1</price>"_s) +
                      Item(u"b"_s, u"<price>abc</price>"_s + variants) +
                      Item(u"c"_s, u"<price>1.2.3</price>"_s) + Item(u"d"_s, u"<price></price>"_s) +
                      u"<item uid=\"e\" enabled=\"no\"><shopinfo/><brickvals><brickval uid=\"e-p\">"
                      u"</brickval></brickvals></item><item uid=\"f\" enabled=\"yes\"/>"_s +
                      Item(u"g"_s, u"<price>,5</price>"_s)) +
            Catalogue(u"later"_s, Item(u"h"_s, {}),
                      WithCart + u"<underconstruction>1</underconstruction>"_s) +
            Catalogue(u"free"_s, Item(u"i"_s, u"<price>abc</price>"_s),
                      u"<useprice>0</useprice>"_s),
        {}, u"<searchengine><type>catalog</type></searchengine>"_s);
    const QList<TQxProductRecord> list = records();
    QStringList uids;
    for (const TQxProductRecord &r : list)
        uids << r.Item->GetAttr(u"uid"_s);
    // Not fatal and placed before the size check, so a failure prints the uids that were actually
    // listed.
    EXPECT_EQ(uids, (QStringList{u"a"_s, u"g"_s, u"i"_s}));
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list.at(1).Price, 0.5);
    // The price of a topic without prices, not a reading of the stored "abc".
    EXPECT_EQ(list.at(2).Price, -1);
    // The item without a price is in none of the three lists.
    EXPECT_EQ(FormatVariantRecords(list), QString());
    // Records are joined by a comma and a line break with none after the last, so three records
    // give two breaks.
    EXPECT_EQ(FormatSearchRecords(list).count(u"\r\n"_s), 2);
}

// Kinds, values and variants of an item: offsets and quantities read as numbers, defaults for
// what is missing or no number, and no variants for a download.
TEST_F(ProductRecordsTest, VariantRecord_Golden)
{
    // Mixes readable and unreadable values on purpose: "1,5" reads as 1.5, the offset "dear"
    // becomes 0, and "x,2" keeps just the 2. The escaped quote in the first kind's name has to
    // come out escaped for the script as well.
    const QString shopinfo =
        u"<price>10</price><subitems_defs>"
        u"<subitem_def id=\"co\" name=\"Col&quot;our\"><values>"
        u"<value id=\"00\" name=\"Red\"><poffset>1,5</poffset><images>x,2</images></value>"
        u"<value id=\"01\" name=\"Blue\"><woffset>0.25</woffset><poffset>dear</poffset></value>"
        u"</values></subitem_def>"
        u"<subitem_def id=\"sz\" name=\"Size\"><values><value id=\"00\" name=\"S\"/></values>"
        u"</subitem_def></subitems_defs><subitems>"
        u"<subitem co=\"00\" sz=\"00\"><reference>R-red</reference><customlabel>Red S"
        u"</customlabel><price>11.5</price><shippingweight>2</shippingweight>"
        u"<quantity>4</quantity></subitem>"
        u"<subitem co=\"01\" sz=\"00\"><quantity>few</quantity></subitem>"
        u"<subitem co=\"01\"><quantity></quantity><price>cheap</price></subitem>"
        u"</subitems>"_s;
    // Item b carries the same kinds and variants as a, so the download type is what makes its
    // lists empty.
    openCatalogues(Catalogue(u"shop"_s, Item(u"a"_s, shopinfo) +
                                            Item(u"b"_s, u"<ptype>file</ptype>"_s + shopinfo)));
    const QList<TQxProductRecord> list = records();
    ASSERT_EQ(list.size(), 2);
    EXPECT_TRUE(list.at(1).Kinds.isEmpty());
    // A variant's key joins its value ids in the order of the kinds: co 01 with sz 00 gives
    // '0100', and without sz just '01'. Price and weight fall back to -1 when missing, and "cheap"
    // does so too. Quantity "few" gives 0, but an empty quantity gives -1. Each value lists its
    // price offset before its weight offset.
    const QString golden =
        uR"(['%U', [["Col\"our", [['00',"Red",1.5,0,[2],""],['01',"Blue",0,0.25,[],""]]],["Size", [['00',"S",0,0,[],""]]]],[['0000',"R-red","Red S",11.5,2,4,[], ""],['0100',"","",-1,-1,0,[], ""],['01',"","",-1,-1,-1,[], ""]]])"_s;
    // Replacing a's UID is enough, since the download adds no record to the output.
    EXPECT_EQ(FormatVariantRecords(list).replace(list.at(0).UID, u"%U"_s), golden);
}

// A value's picture is the paragraph picture its first number names, from the media library.
TEST_F(ProductRecordsTest, VariantPicture_FirstNumberOfImages)
{
    const QString pictures =
        u"<picture used=\"yes\"><piclist><pic><muid>p1.png</muid></pic><pic><muid>p2.png</muid>"
        u"</pic><pic><muid>p3.png</muid></pic><pic><muid>p4.png</muid></pic></piclist>"
        u"</picture>"_s;
    // Red names pictures 3 and 4, Blue names 9 although the paragraph has four, and the variant
    // names 2. Each points at a different result, so a mixed-up index shows.
    openCatalogues(Catalogue(
        u"shop"_s, Item(u"a"_s,
                        u"<subitems_defs><subitem_def id=\"co\" name=\"Colour\"><values>"
                        u"<value id=\"00\" name=\"Red\"><images>3,4</images></value>"
                        u"<value id=\"01\" name=\"Blue\"><images>9</images></value>"
                        u"</values></subitem_def></subitems_defs>"
                        u"<subitems><subitem co=\"00\"><images>2</images></subitem></subitems>"_s,
                        pictures)));
    const QString thumbs = siteDir() + u"/Design/_media/img/thumb/"_s;
    // Must come before the images are saved, because saving does not create missing folders.
    QDir().mkpath(thumbs);
    for (const char *name : {"p1.png", "p2.png", "p3.png", "p4.png"}) {
        QImage picture(160, 90, QImage::Format_RGB32);
        picture.fill(Qt::white);
        ASSERT_TRUE(picture.save(thumbs + QLatin1String(name), "PNG"));
    }
    // Links each picture's muid to a file saved above. It is filled after the site is opened and
    // before the records are built, since the records already hold the finished pictures.
    ASSERT_TRUE(site->FMediaLib->FXMLData->Parse(
        u"<medialib><media uid=\"p1.png\"><dstfn>p1.png</dstfn></media><media uid=\"p2.png\">"
        u"<dstfn>p2.png</dstfn></media><media uid=\"p3.png\"><dstfn>p3.png</dstfn></media>"
        u"<media uid=\"p4.png\"><dstfn>p4.png</dstfn></media></medialib>"_s));
    const QList<TQxProductRecord> list = records();
    ASSERT_EQ(list.size(), 1);
    const TQxProductRecord &r = list.at(0);
    const TXMLTag *paragraph = topic(0)->Item_GetFirstBrickVal(r.Item);
    // Stored picture numbers start at 1 and this index at 0, so number 3 is index 2.
    const QString third = topic(0)->BrickVal_GetPic(paragraph, 2, 75, true);
    // Without this check the comparison below could pass with two empty strings.
    EXPECT_TRUE(third.contains(u"p3"_s)) << third.toStdString();
    EXPECT_EQ(r.Picture, topic(0)->BrickVal_GetPic(paragraph, 0, 75, true));
    ASSERT_EQ(r.Kinds.size(), 1);
    // The full list is kept even though the first number alone decides the picture.
    EXPECT_EQ(r.Kinds.at(0).Values.at(0).Images, (QList<int>{3, 4}));
    EXPECT_EQ(r.Kinds.at(0).Values.at(0).Picture, third);
    // A number beyond the paragraph's pictures names none.
    EXPECT_EQ(r.Kinds.at(0).Values.at(1).Picture, QString());
    ASSERT_EQ(r.Variants.size(), 1);
    EXPECT_EQ(r.Variants.at(0).Picture, topic(0)->BrickVal_GetPic(paragraph, 1, 75, true));
}

// The search records: the texts a visitor searches, the short record of a topic left out of
// the search, and the price flag of each kind of catalogue.
TEST_F(ProductRecordsTest, SearchRecords_Golden)
{
    // The summary holds escaped markup and a {CRLF} mark; the expected text "Warm wool socks" has
    // no tags and a space for the break. The second variant has no reference and so adds nothing
    // to the searched text.
    const QString item =
        u"<summary>&lt;b&gt;Warm&lt;/b&gt; wool{CRLF}socks</summary><price>5</price>"
        u"<subitems_defs><subitem_def id=\"sz\" name=\"Size\"><values><value id=\"00\" "
        u"name=\"S\"/></values></subitem_def></subitems_defs><subitems><subitem sz=\"00\">"
        u"<reference>SOCK-S</reference></subitem><subitem sz=\"01\"/></subitems>"_s;
    // The four topics cover the flag: prices with a cart give 1, prices without a cart give 0, no
    // prices give -1. The hidden topic has prices and a cart, yet its short record carries -1 and
    // null texts.
    openCatalogues(
        Catalogue(u"shop"_s, Item(u"a"_s, item, u"<text>Knitted{CRLF}by hand</text>"_s)) +
            Catalogue(u"hidden"_s, Item(u"b"_s, {}),
                      WithCart + u"<searcheng><disabled>1</disabled></searcheng>"_s) +
            Catalogue(u"noprice"_s, Item(u"c"_s, {}, u"<text>Free</text>"_s),
                      u"<useprice>0</useprice>"_s) +
            Catalogue(u"nocart"_s, Item(u"d"_s, {}), u"<useprice>1</useprice>"_s),
        {}, u"<searchengine><type>catalog</type></searchengine>"_s);
    QList<TQxProductRecord> list = records();
    ASSERT_EQ(list.size(), 4);
    QString rows = FormatSearchRecords(list);
    // Puts the item's uid from the document in place of the record's UID, so the expected rows can
    // be read and the order of the items checked.
    for (const TQxProductRecord &r : list)
        rows.replace(r.UID, u"%"_s + r.Item->GetAttr(u"uid"_s));
    EXPECT_EQ(rows, u"['%a',\"Warm wool socks\",\"shop\",\"Knitted by hand SOCK-S\",1],\r\n"
                    u"['%b',null,null,null,-1],\r\n"
                    u"['%c',\"\",\"noprice\",\"Free\",-1],\r\n"
                    u"['%d',\"\",\"nocart\",\"\",0]"_s);
    // The catalogue search links every product to its page.
    EXPECT_EQ(list.at(0).Link, gen->PageFN(TQxPageRef(topic(0)), list.at(0).Item));
    // Rules out that the comparison above matched two empty links.
    EXPECT_FALSE(list.at(0).Link.isEmpty());
}

// Without the catalogue search there are no search records, and links only with item links on.
TEST_F(ProductRecordsTest, OtherSearchTypes_NoSearchRecords)
{
    for (const char *type : {"basic", "none"}) {
        // Both link settings run under each search type, so the link is shown to depend on the
        // setting and not on the type.
        for (const bool links : {false, true}) {
            SCOPED_TRACE(std::string(type) + (links ? " with links" : ""));
            openCatalogues(Catalogue(u"shop"_s, Item(u"a"_s, {})), {},
                           u"<searchengine><type>"_s + QLatin1String(type) +
                               u"</type></searchengine><itemcartlinks>"_s +
                               (links ? u"1"_s : u"0"_s) + u"</itemcartlinks>"_s);
            const QList<TQxProductRecord> list = records();
            ASSERT_EQ(list.size(), 1);
            // The record itself carries no search part, which is why the formatter returns an
            // empty string for a list that is not empty.
            EXPECT_FALSE(list.at(0).Search.has_value());
            EXPECT_EQ(FormatSearchRecords(list), QString());
            EXPECT_EQ(list.at(0).Link.isEmpty(), !links);
        }
    }
}

// The user's locale decides nothing: prices and weights written with "," or "." read alike.
TEST_F(ProductRecordsTest, UserLocale_SameRows)
{
    // Both decimal signs appear within the same item and even within one list of quantity prices,
    // so no single locale could read them all by its own rules.
    const QString items = Item(u"a"_s, u"<price>12,50</price><shippingweight>1.25</shippingweight>"
                                       u"<prices_qty>10:9,5;20:9.25</prices_qty>"_s) +
                          Item(u"b"_s, u"<price>1.5</price><strikedprice>2,5</strikedprice>"_s);
    openCatalogues(Catalogue(u"shop"_s, items));
    const QString english = FormatProductRecords(records());
    // Pins the reference rows to known numbers; otherwise the loop would merely show that the
    // locales agree with each other, even on wrong values.
    EXPECT_TRUE(english.contains(u"\"12.5\""_s));
    EXPECT_TRUE(english.contains(u"[[10,9.5],[20,9.25]]"_s));
    for (const char *locale : {"fr_FR", "de_DE"}) {
        SCOPED_TRACE(locale);
        // Declared before the site is opened and alive until the end of the iteration, so reading
        // the document, building the records and formatting them all run under this locale.
        const ScopedUserLocale user{QLatin1String(locale)};
        openCatalogues(Catalogue(u"shop"_s, items));
        // The rows are compared with their UIDs left in, so this also requires the same UID each
        // time the same document is opened.
        EXPECT_EQ(FormatProductRecords(records()), english);
    }
}

// Stored identifiers reach a script as literals: plain ones single-quoted, others escaped.
TEST_F(ProductRecordsTest, CartUID_PlainOrEscaped)
{
    EXPECT_EQ(CartUID(u"Ab12cD"_s), u"'Ab12cD'"_s);
    EXPECT_EQ(CartUID(QString()), u"''"_s);
    EXPECT_EQ(CartUID(u"a'b"_s), u"\"a'b\""_s);
    EXPECT_EQ(CartUID(u"x\\"_s), u"\"x\\\\\""_s);
    // Surrounding spaces are ignored, a comma counts as the decimal sign, and the digit before it
    // may be missing.
    EXPECT_EQ(StoredNumber(u" 3,5 "_s), 3.5);
    EXPECT_EQ(StoredNumber(u"-.5"_s), -0.5);
    // Rejected as a whole instead of read up to the first bad character: "12 EUR" is not 12 and
    // "1,000.5" is not 1. Empty text is no number either, so callers can tell it from 0.
    for (const char *bad : {"", "1e3", "1.2.3", "1,000.5", "inf", "nan", "0x10", "12 EUR"})
        EXPECT_FALSE(StoredNumber(QLatin1String(bad)).has_value()) << bad;
}

} // namespace uqxProductRecords_test
