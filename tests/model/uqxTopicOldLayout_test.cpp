/*
 * Checks how topics in an older XML layout are converted while a site is opened. Each test writes
 * items with loose paragraphs, prices, stock values or option lists, opens them, and reads the
 * converted tree back from the topic's FXMLData. Loose paragraphs must end up under brickvals and
 * product data under shopinfo, with options turned into definitions that sub-items refer to by id.
 * Because the conversion runs during opening and may ask a question about shipping prices, the
 * answer has to be set before the site is opened. The last two tests cover topics that must be
 * left alone and items that are malformed.
 */
#include "model/uqxTopic.h"

#include "SharedUni/sNKSysInfo.h"
#include "SharedUni/sNKXML.h"
#include "model/uqxSite.h"
#include "model/uqxTopicList.h"

#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

namespace uqxTopicOldLayout_test {

namespace {

// A topic as older versions wrote it: paragraphs and product data loose in the items.
QString OldTopic(const QString &items, const QString &type = QStringLiteral("catalogue"))
{
    // The type and the items are filled in by one arg() call, so a percent sign within the items
    // is not taken for a marker. The item text is inserted as it is, which lets tests pass broken
    // XML.
    return QStringLiteral("<topic uid=\"old\" type=\"%1\"><general><index>0</index>"
                          "<useprice>1</useprice></general><data><items>%2</items></data></topic>")
        .arg(type, items);
}

// The site is kept in the fixture so that topic and tag pointers stay usable after open() returns.
class TopicOldLayoutTest : public SiteTest
{
protected:
    // A site of the running version: only the topics themselves are brought up to date.
    void openCurrent(const QString &topics)
    {
        site = openTopics(topics, QStringLiteral("<qxversion>") + ProgramFileVersion() +
                                      QStringLiteral("</qxversion>"));
    }

    // Returns the first topic, owned by the site. A further call replaces the site, so pointers
    // from an earlier call must not be used after it.
    TQxTopic *open(const QString &topics)
    {
        openCurrent(topics);
        // An EXPECT is used because the ASSERT macros of GoogleTest work only in functions that
        // return void.
        EXPECT_GE(site->FTopicList->Count(), 1);
        return site->FTopicList->Topic(0);
    }

    // Gives nullptr for an index past the last item. The topic must have a data.items element,
    // since that lookup is not checked here.
    static TXMLTag *item(TQxTopic *topic, int i)
    {
        const TXMLTags items = topic->FXMLData->FindTag(QStringLiteral("data.items"))
                                   ->FindTags(QStringLiteral("item"));
        return i < items.size() ? items.at(i) : nullptr;
    }

    // Owns the topics and tags that the helpers return.
    std::unique_ptr<TQxSite> site;
};

TEST_F(TopicOldLayoutTest, Paragraphs_AreGatheredInOrderBehindTheItemData)
{
    TQxTopic *topic = open(OldTopic(QStringLiteral(
        "<item uid=\"i1\"><title>Item</title><brickval uid=\"p1\"><title>One</title></brickval>"
        "<meta>m</meta><brickval uid=\"p2\"><title>Two</title></brickval>"
        "<brickval uid=\"p3\"><title>Three</title></brickval></item>"
        "<item uid=\"i2\"><brickval uid=\"p4\"><title>Four</title></brickval></item>")));

    TXMLTag *first = item(topic, 0);
    ASSERT_NE(first, nullptr);
    // FindTags() is asked on the item itself: the paragraphs must no longer be its direct
    // children, although brickvals below it holds all three.
    EXPECT_EQ(first->FindTags(QStringLiteral("brickval")).size(), 0);
    const TXMLTag *brickvals = first->FindTag(QStringLiteral("brickvals"));
    ASSERT_NE(brickvals, nullptr);
    // The meta element stood between p1 and p2 in the source. Gathering has to step over it
    // without losing the order or the element.
    EXPECT_EQ(UidsOf(brickvals->Children), QStringList({"p1", "p2", "p3"}));
    EXPECT_EQ(brickvals->Children.at(1)->ReadString(QStringLiteral("title")),
              QStringLiteral("Two"));
    EXPECT_EQ(first->ReadString(QStringLiteral("title")), QStringLiteral("Item"));
    EXPECT_EQ(first->ReadString(QStringLiteral("meta")), QStringLiteral("m"));
    // Without a price the item gets no product data beyond the stock defaults.
    EXPECT_EQ(first->ReadString(QStringLiteral("shopinfo.quantity")), QStringLiteral("0"));
    // Definitions come with product data; the item with a price in the next test does get this
    // element, even though it has no option lists.
    EXPECT_EQ(first->FindTag(QStringLiteral("shopinfo.subitems_defs")), nullptr);

    // The second item's paragraph must land in its own brickvals, not in that of the first item.
    EXPECT_EQ(UidsOf(item(topic, 1)->FindTag(QStringLiteral("brickvals"))->Children),
              QStringList({"p4"}));
}

TEST_F(TopicOldLayoutTest, ProductData_IsGatheredIntoShopInfo)
{
    TQxTopic *topic = open(OldTopic(QStringLiteral(
        "<item uid=\"i1\"><price>19.90</price><reference>REF-1</reference>"
        "<shippingweight>2</shippingweight><shippingunit>kg</shippingunit>"
        "<stockstatus>instock</stockstatus><quantity>12</quantity><disable_qty>1</disable_qty>"
        "<disable_order>0</disable_order><taxes>vat</taxes><title>T</title>"
        "<brickval uid=\"p1\"><title>One</title></brickval></item>")));

    TXMLTag *it = item(topic, 0);
    ASSERT_NE(it, nullptr);
    const TXMLTag *shop = it->FindTag(QStringLiteral("shopinfo"));
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->ReadString(QStringLiteral("price")), QStringLiteral("19.90"));
    EXPECT_EQ(shop->ReadString(QStringLiteral("reference")), QStringLiteral("REF-1"));
    EXPECT_EQ(shop->ReadString(QStringLiteral("shippingweight")), QStringLiteral("2"));
    // The 1 comes from disable_qty, which is stored under this name now, and not from the quantity
    // of 12. An item in stock without disable_qty gets no pqtemax at all, as the stock test shows.
    EXPECT_EQ(shop->ReadString(QStringLiteral("pqtemax")), QStringLiteral("1"));
    EXPECT_EQ(shop->FindTag(QStringLiteral("disable_qty")), nullptr);
    EXPECT_EQ(shop->ReadString(QStringLiteral("disable_order")), QStringLiteral("0"));
    EXPECT_EQ(shop->ReadString(QStringLiteral("taxes")), QStringLiteral("vat"));
    EXPECT_NE(shop->FindTag(QStringLiteral("subitems_defs")), nullptr);
    // The loose values are gone from the item; the rest of it stays.
    for (const char *name : {"price", "reference", "quantity", "shippingweight", "shippingunit",
                             "stockstatus", "disable_qty", "disable_order", "taxes"}) {
        SCOPED_TRACE(name);
        // Looks for a direct child of the item. The same names may well exist one level down in
        // shopinfo, where the checks above found several of them.
        EXPECT_EQ(it->FindTag(QLatin1String(name)), nullptr);
    }
    EXPECT_EQ(it->ReadString(QStringLiteral("title")), QStringLiteral("T"));
    EXPECT_EQ(UidsOf(it->FindTag(QStringLiteral("brickvals"))->Children), QStringList({"p1"}));
}

TEST_F(TopicOldLayoutTest, ShippingPrices_AskOnceAndFollowTheAnswer)
{
    // Covers a plain sum, a sum that binary fractions would blur, a shipping price of zero and a
    // price that is no number.
    const QString items = QStringLiteral(
        "<item uid=\"a\"><price>10.5</price><shippingprice>2.25</shippingprice></item>"
        "<item uid=\"b\"><price>0.1</price><shippingprice>0.2</shippingprice></item>"
        "<item uid=\"c\"><price>7</price><shippingprice>0</shippingprice></item>"
        "<item uid=\"d\"><price>n/a</price><shippingprice>3</shippingprice></item>");
    struct Case
    {
        int answer;
        QStringList prices;
    };
    // Only the answer 6 adds shipping: 10.5 + 2.25 gives "12.75", and 0.1 + 0.2 must read "0.3"
    // without a tail of rounding digits. "n/a" cannot be added to and stays as it is. The other
    // two answers leave every price alone.
    const Case cases[] = {
        {6, {"12.75", "0.3", "7", "n/a"}},
        {7, {"10.5", "0.1", "7", "n/a"}},
        {2, {"10.5", "0.1", "7", "n/a"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        // Must be set before open(), because the question comes up during the conversion.
        main.answer = c.answer;
        // The recorded questions outlast a pass of the loop, so they are cleared to count those of
        // this site alone.
        main.questions.clear();
        TQxTopic *topic = open(OldTopic(items));

        // Four items carry a shipping price, yet one question is expected. Since each pass opens a
        // new site and expects a question again, the answer of the site before must not be reused.
        ASSERT_EQ(main.questions.size(), 1);
        EXPECT_TRUE(main.questions.at(0).contains(QStringLiteral("Zanvo V13,")));
        EXPECT_EQ(AddShippingToPrice, c.answer == 6);
        EXPECT_TRUE(ShippingQuestionAsked);
        QStringList prices;
        for (int i = 0; i < 4; ++i) {
            prices << item(topic, i)->ReadString(QStringLiteral("shopinfo.price"));
            // The shipping price disappears whatever the answer was, and it is not moved into
            // shopinfo either.
            EXPECT_EQ(item(topic, i)->FindTag(QStringLiteral("shippingprice")), nullptr);
            EXPECT_EQ(item(topic, i)->FindTag(QStringLiteral("shopinfo.shippingprice")), nullptr);
        }
        EXPECT_EQ(prices, c.prices);
    }
}

TEST_F(TopicOldLayoutTest, ShippingPrices_AnswerHoldsForLaterTopicsOfTheSite)
{
    main.answer = 6;
    // This topic has its own shipping price, so it would raise a second question if the first
    // answer were not remembered.
    const QString second =
        QStringLiteral("<topic uid=\"two\" type=\"catalogue\"><general><index>1</index></general>"
                       "<data><items><item><price>1</price><shippingprice>1.5</shippingprice>"
                       "</item></items></data></topic>");
    open(OldTopic(QStringLiteral("<item><price>1</price><shippingprice>1</shippingprice></item>")) +
         second);

    EXPECT_EQ(main.questions.size(), 1);
    // 1 + 1.5 gives 2.5, which shows that the remembered answer is applied and not just the
    // question left out.
    EXPECT_EQ(item(site->FTopicList->Topic(1), 0)->ReadString(QStringLiteral("shopinfo.price")),
              QStringLiteral("2.5"));
}

TEST_F(TopicOldLayoutTest, OptionLists_BecomeDefinitionsAndSubItemsNameValuesById)
{
    // The entries of a list are separated by the literal text {CRLF}. Colours and types are marked
    // as used, sizes are not, and the second sub-item carries a colour that is missing from the
    // list.
    TQxTopic *topic = open(OldTopic(QStringLiteral(
        "<item uid=\"i1\"><price>5</price>"
        "<colors used=\"yes\" style=\"list\">Red{CRLF}Blue</colors>"
        "<sizes used=\"no\">S{CRLF}M</sizes>"
        "<types used=\"yes\">Plain{CRLF}</types>"
        "<subitems><subitem color=\"Blue\" size=\"M\" type=\"Plain\">"
        "<quantity>4</quantity><stockstatus>instock</stockstatus></subitem>"
        "<subitem color=\"Green\" bgcolor=\"Red\"><quantity>1</quantity></subitem></subitems>"
        "</item>")));

    TXMLTag *shop = item(topic, 0)->FindTag(QStringLiteral("shopinfo"));
    ASSERT_NE(shop, nullptr);
    const TXMLTag *defs = shop->FindTag(QStringLiteral("subitems_defs"));
    ASSERT_NE(defs, nullptr);
    // Three lists went in, but the unused sizes give no definition.
    ASSERT_EQ(defs->Children.size(), 2);

    const TXMLTag *colors = defs->Children.at(0);
    EXPECT_EQ(colors->Name(), QStringLiteral("subitem_def"));
    EXPECT_EQ(colors->GetAttr(QStringLiteral("id")), QStringLiteral("co"));
    // The label comes from the site's messages; without them it is empty.
    EXPECT_EQ(colors->GetAttr(QStringLiteral("name")), QString());
    EXPECT_EQ(colors->GetAttr(QStringLiteral("style")), QStringLiteral("list"));
    // Whether a list is used is told by its definition being there, so the attribute itself is not
    // carried over, while style is.
    EXPECT_EQ(colors->GetAttr(QStringLiteral("used")), QString());
    const TXMLTag *values = colors->FindTag(QStringLiteral("values"));
    ASSERT_NE(values, nullptr);
    ASSERT_EQ(values->Children.size(), 2);
    // Ids are two-digit positions counted from 00, so Red is 00 and Blue is 01.
    EXPECT_EQ(values->Children.at(0)->GetAttr(QStringLiteral("id")), QStringLiteral("00"));
    EXPECT_EQ(values->Children.at(0)->GetAttr(QStringLiteral("name")), QStringLiteral("Red"));
    EXPECT_EQ(values->Children.at(1)->GetAttr(QStringLiteral("id")), QStringLiteral("01"));
    EXPECT_EQ(values->Children.at(1)->GetAttr(QStringLiteral("name")), QStringLiteral("Blue"));

    // A line break at the end of a list gives a last value without a name.
    const TXMLTag *types = defs->Children.at(1);
    EXPECT_EQ(types->GetAttr(QStringLiteral("id")), QStringLiteral("ty"));
    const TXMLTag *typeValues = types->FindTag(QStringLiteral("values"));
    ASSERT_NE(typeValues, nullptr);
    // "Plain{CRLF}" splits into "Plain" and an empty text, hence two values.
    ASSERT_EQ(typeValues->Children.size(), 2);
    EXPECT_EQ(typeValues->Children.at(1)->GetAttr(QStringLiteral("name")), QString());

    const TXMLTags subItems =
        shop->FindTag(QStringLiteral("subitems"))->FindTags(QStringLiteral("subitem"));
    ASSERT_EQ(subItems.size(), 2);
    // Blue is the second colour, so color="Blue" becomes co="01". The old attribute has to go, as
    // the next check shows.
    EXPECT_EQ(subItems.at(0)->GetAttr(QStringLiteral("co")), QStringLiteral("01"));
    EXPECT_EQ(subItems.at(0)->GetAttr(QStringLiteral("color")), QString());
    EXPECT_EQ(subItems.at(0)->GetAttr(QStringLiteral("ty")), QStringLiteral("00"));
    // The sizes list is not used: its attribute stays.
    EXPECT_EQ(subItems.at(0)->GetAttr(QStringLiteral("size")), QStringLiteral("M"));
    EXPECT_EQ(subItems.at(0)->FindTag(QStringLiteral("stockstatus")), nullptr);
    // A value no list holds, and another attribute that merely ends in the old name, stay.
    EXPECT_EQ(subItems.at(1)->GetAttr(QStringLiteral("color")), QStringLiteral("Green"));
    // Red is in the colour list, so just the full attribute name keeps bgcolor from being
    // converted. A search for the text color= alone would change it.
    EXPECT_EQ(subItems.at(1)->GetAttr(QStringLiteral("bgcolor")), QStringLiteral("Red"));

    for (const char *name : {"colors", "sizes", "types", "subitems"}) {
        SCOPED_TRACE(name);
        // The sizes list is removed from the item too, although it became no definition.
        EXPECT_EQ(item(topic, 0)->FindTag(QLatin1String(name)), nullptr);
    }
}

TEST_F(TopicOldLayoutTest, StockValues_FollowTheOldStatus)
{
    struct Case
    {
        const char *status;
        const char *quantity;
        const char *newStatus;
        const char *newQuantity;
        const char *pqtemax; // nullptr: none written
    };
    // For "instock" the number stays as the quantity, the status becomes "unknowndelay", and text
    // such as "lots" counts as 0. For the other statuses the number moves to pqtemax and the
    // quantity becomes 0: "7days" with " 3 " gives quantity 0 and pqtemax 3. There an empty
    // quantity reads back as empty, while "x" gives 0.
    const Case cases[] = {
        {"instock", "12", "unknowndelay", "12", nullptr},
        {"instock", "lots", "unknowndelay", "0", nullptr},
        {"7days", "3", "7days", "0", "3"},
        {"7days", " 3 ", "7days", "0", "3"},
        {"nostatus", "", "unknowndelay", "0", ""},
        {"outofstock", "x", "outofstock", "0", "0"},
    };
    // All rows go into one topic, so item i belongs to cases[i] and the two must keep the same
    // order.
    QString items;
    for (const Case &c : cases)
        items += QStringLiteral("<item><price>1</price><stockstatus>%1</stockstatus>"
                                "<quantity>%2</quantity><subitems><subitem><quantity>4</quantity>"
                                "</subitem></subitems></item>")
                     .arg(QLatin1String(c.status), QLatin1String(c.quantity));
    TQxTopic *topic = open(OldTopic(items));

    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(i);
        const TXMLTag *shop = item(topic, i)->FindTag(QStringLiteral("shopinfo"));
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(shop->ReadString(QStringLiteral("stockstatus")), QLatin1String(c.newStatus));
        EXPECT_EQ(shop->ReadString(QStringLiteral("quantity")), QLatin1String(c.newQuantity));
        // A null entry demands that the element is absent, which comparing the text could not
        // show.
        if (c.pqtemax)
            EXPECT_EQ(shop->ReadString(QStringLiteral("pqtemax")), QLatin1String(c.pqtemax));
        else
            EXPECT_EQ(shop->FindTag(QStringLiteral("pqtemax")), nullptr);
        // Sub-items follow the item's status.
        const TXMLTag *subItem = shop->FindTag(QStringLiteral("subitems.subitem"));
        ASSERT_NE(subItem, nullptr);
        // The sub-items have no status of their own. Their quantity of 4 stays where it is when
        // the item was in stock, and moves to pqtemax otherwise.
        const bool inStock = QLatin1String(c.status) == QLatin1String("instock");
        EXPECT_EQ(subItem->ReadString(QStringLiteral("quantity")),
                  inStock ? QStringLiteral("4") : QStringLiteral("0"));
        EXPECT_EQ(subItem->ReadString(QStringLiteral("pqtemax")),
                  inStock ? QString() : QStringLiteral("4"));
    }
}

TEST_F(TopicOldLayoutTest, TopicsWithParagraphsGroupsAndLinks_AreNeverOld)
{
    const QString looseItem = QStringLiteral(
        "<item uid=\"%1\"><price>3</price><shippingprice>1</shippingprice><quantity>5</quantity>"
        "<stockstatus>7days</stockstatus></item>");
    // In the first topic one item already has brickvals, and that is enough to leave the loose
    // values of its neighbour alone. The second topic has no such item and is spared because its
    // type is group.
    const QString topics =
        QStringLiteral("<topic uid=\"cur\" type=\"catalogue\"><general><index>0</index></general>"
                       "<data><items><item uid=\"a\"><brickvals><brickval uid=\"p\"/></brickvals>"
                       "</item>%1</items></data></topic>")
            .arg(looseItem.arg(QStringLiteral("b"))) +
        QStringLiteral("<topic uid=\"grp\" type=\"group\"><general><index>1</index></general>"
                       "<data><items>%1</items></data></topic>")
            .arg(looseItem.arg(QStringLiteral("c")));
    // With this answer a conversion would turn the price into 3 + 1 = 4, so the "3" read below
    // shows that none took place.
    main.answer = 6;
    openCurrent(topics);

    EXPECT_TRUE(main.questions.isEmpty());
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        TQxTopic *topic = site->FTopicList->Topic(i);
        // The loose item comes second in the first topic and first in the group.
        TXMLTag *loose = item(topic, i == 0 ? 1 : 0);
        ASSERT_NE(loose, nullptr);
        EXPECT_EQ(loose->FindTag(QStringLiteral("shopinfo")), nullptr);
        EXPECT_EQ(loose->FindTag(QStringLiteral("brickvals")), nullptr);
        EXPECT_EQ(loose->ReadString(QStringLiteral("price")), QStringLiteral("3"));
        EXPECT_EQ(loose->ReadString(QStringLiteral("quantity")), QStringLiteral("5"));
    }
}

TEST_F(TopicOldLayoutTest, MalformedItems_EndAndKeepWhatCannotBeMoved)
{
    // Self-closing paragraphs and lists, an empty item, an item inside an item, and a paragraph
    // that is never closed.
    TQxTopic *topic = open(OldTopic(QStringLiteral(
        "<item uid=\"a\"><title>A</title><brickval uid=\"lone\"/></item>"
        "<item uid=\"b\"><brickval uid=\"s\"/><brickval uid=\"f\"><title>F</title></brickval>"
        "<price>2</price><colors used=\"yes\"/><subitems/></item>"
        "<item/>"
        "<item uid=\"outer\"><item uid=\"inner\"><price>4</price></item><title>O</title></item>"
        "<item uid=\"cut\"><price>5</price><brickval uid=\"open\"><title>x</item>")));

    // A paragraph without an end tag after it stays where it was.
    TXMLTag *a = item(topic, 0);
    // Getting this far already shows that the conversion comes to an end on the broken items.
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetAttr(QStringLiteral("uid")), QStringLiteral("a"));
    // The self-closing paragraph has no closing tag behind it in its item, so nothing marks where
    // a block to move would end.
    EXPECT_EQ(a->FindTags(QStringLiteral("brickval")).size(), 1);
    EXPECT_EQ(a->ReadString(QStringLiteral("title")), QStringLiteral("A"));

    // A self-closing paragraph moves together with the next whole one.
    TXMLTag *b = item(topic, 1);
    ASSERT_NE(b, nullptr);
    const TXMLTag *brickvals = b->FindTag(QStringLiteral("brickvals"));
    ASSERT_NE(brickvals, nullptr);
    // The block runs from the first paragraph to the next closing tag, so "s" is taken along with
    // "f" and stays ahead of it.
    EXPECT_EQ(UidsOf(brickvals->Children), QStringList({"s", "f"}));
    EXPECT_EQ(b->ReadString(QStringLiteral("shopinfo.price")), QStringLiteral("2"));
    // An empty list gives no definition even when marked as used, but the element for definitions
    // is still made because the item has a price.
    EXPECT_EQ(b->FindTag(QStringLiteral("shopinfo.subitems_defs"))->Children.size(), 0);
    EXPECT_EQ(b->FindTag(QStringLiteral("colors")), nullptr);

    // Every item that survived the reading still has its uid.
    QStringList uids;
    // The empty item adds an empty text here. The checks below name "outer" and "cut" and leave
    // open where "inner" ends up.
    for (const TXMLTag *it :
         topic->FXMLData->FindTag(QStringLiteral("data.items"))->FindTags(QStringLiteral("item")))
        uids << it->GetAttr(QStringLiteral("uid"));
    EXPECT_TRUE(uids.contains(QStringLiteral("outer")));
    EXPECT_TRUE(uids.contains(QStringLiteral("cut")));
}

} // namespace

} // namespace uqxTopicOldLayout_test
