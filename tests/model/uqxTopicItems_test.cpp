/*
 * Checks how a topic handles its items: listing, moving, copying, looking up by reference or
 * product uid, reading prices and stock, handling sub-items and generating the price block. The
 * tests build a small site document from XML strings, open it through the fixture, call methods of
 * the topic and compare the results with literal values or with the resulting XML tree. The site's
 * modified flag is shared state, so a test that checks it clears it after opening and before the
 * calls under test. Topic and tag pointers belong to the site that is currently open, so they have
 * to be fetched again after another open.
 */
#include "model/uqxTopic.h"

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsNames.h"
#include "SharedUni/sNKXML.h"
#include "model/uqxSite.h"
#include "model/uqxTopicList.h"

#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QRegularExpression>

namespace uqxTopicItems_test {

// Goes into the "general" part of a topic. Searches by reference or product uid treat a catalogue
// without "usecart" differently, so tests leave this out to get a catalogue that such searches
// skip.
static const QString CartGeneral = QStringLiteral("<useprice>1</useprice><usecart>1</usecart>");

// An item with the uid `uid`; `inner` is its content, `attrs` further attributes.
static QString Item(const QString &uid, const QString &inner = QString(),
                    const QString &attrs = QString())
{
    // The paragraph's uid and title derive from the item's uid, so item "A" gets the paragraph
    // "p-A" titled "A". The arguments go in through a single arg() call, so a percent sign inside
    // the content is not taken for a placeholder. Further attributes need the leading space to
    // stand apart from the uid.
    return QStringLiteral("<item uid=\"%1\"%2>%3<brickvals><brickval uid=\"p-%1\"><title>%1"
                          "</title></brickval></brickvals></item>")
        .arg(uid, attrs.isEmpty() ? QString() : u' ' + attrs, inner);
}

// The index is stored counting from 0, while default references show it counting from 1: index 4
// appears as "5-" in "5-002". `general` is raw XML placed after the index.
static QString Topic(const QString &type, const QString &uid, int index, const QString &items,
                     const QString &general = QString())
{
    return QStringLiteral("<topic type=\"%1\" uid=\"%2\"><general><index>%3</index>%4</general>"
                          "<data><items>%5</items></data></topic>")
        .arg(type, uid, QString::number(index), general, items);
}

// Product values are read from this element of an item. Tests that need an item without product
// data leave the wrapper out altogether.
static QString Shop(const QString &inner)
{
    return QStringLiteral("<shopinfo>") + inner + QStringLiteral("</shopinfo>");
}

// Keeps one open site per test and gives short access to its topics and items. Expected values can
// then be written as uids and positions.
class ItemTest : public SiteTest
{
protected:
    // Opens a site of these topics; returns the first topic of the list.
    TQxTopic *open(const QString &topics, const QString &siteBody = QString())
    {
        // The old site is destroyed before the next one is opened, so two never exist side by
        // side. Tests that open a site in a loop must not keep topic or tag pointers from the pass
        // before.
        site.reset();
        site =
            openSite(siteBody + QStringLiteral("<topics>") + topics + QStringLiteral("</topics>"));
        return site->FTopicList->Topic(0);
    }
    TQxTopic *topic(int index) const { return site->FTopicList->Topic(index); }
    // The index counts all items, those that are not enabled included. It must be in range, since
    // at() does not accept a position outside the list.
    static TXMLTag *item(const TQxTopic *topic, int index)
    {
        return topic->Item_GetAllItems().at(index);
    }
    // A marked topic carries -1 in this tag. The default of 0 makes a topic without the tag count
    // as unmarked.
    static bool markedModified(const TQxTopic *topic)
    {
        return topic->FXMLData->ReadInteger(QStringLiteral("general.modified_tag"), 0) == -1;
    }
    // Writes out the whole document, so comparing two results shows a change anywhere in the tree,
    // not just in the topic at hand.
    QString documentText() const { return site->FXMLData->GenerateXML(); }

    // Owns the site, and static lookups that need a site receive it through get().
    std::unique_ptr<TQxSite> site;
};

// Adds nothing to the fixture; it puts the product tests in a suite of their own, which can be
// selected by name.
class ShopItemTest : public ItemTest
{};

// Listing

TEST_F(ItemTest, DefaultReferences_NumberItemsWithAtLeastThreeDigits)
{
    // A hundred items are needed to reach a number that fills three digits without padding.
    QString items;
    for (int i = 0; i < 100; ++i)
        items += Item(QStringLiteral("i%1").arg(i));
    TQxTopic *page = open(Topic(QStringLiteral("catalogue"), QStringLiteral("T1"), 0, items));
    struct Case
    {
        int position;
        const char *ref;
    };
    // The items store no reference, so one is built from the topic's index plus 1 and the item's
    // position plus 1, padded to three digits. Index 0 and position 9 give "1-010"; position 99
    // gives "1-100".
    for (const Case &c : {Case{0, "1-001"}, Case{9, "1-010"}, Case{99, "1-100"}}) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(page->ShopItem_GetRef(item(page, c.position), -1), QLatin1String(c.ref));
    }
}

TEST_F(ItemTest, EnabledItems_LeaveOutItemsNotMarkedYes)
{
    // A missing or empty attribute counts as enabled, as items A and E show. The comparison
    // respects case, so "Yes" on D leaves the item out just as "no" does on B.
    TQxTopic *page =
        open(Topic(QStringLiteral("album"), QStringLiteral("T1"), 0,
                   Item("A") + Item("B", {}, "enabled=\"no\"") + Item("C", {}, "enabled=\"yes\"") +
                       Item("D", {}, "enabled=\"Yes\"") + Item("E", {}, "enabled=\"\"")));

    EXPECT_EQ(UidsOf(page->Item_GetAllItems()), QStringList({"A", "B", "C", "D", "E"}));
    EXPECT_EQ(UidsOf(page->Item_GetEnabledItems()), QStringList({"A", "C", "E"}));
}

TEST_F(ItemTest, Reads_OnItemsWithoutProductData_CreateNothing)
{
    open(Topic(QStringLiteral("group"), QStringLiteral("G"), 0, QString()) +
         Topic(QStringLiteral("catalogue"), QStringLiteral("C"), 1, Item("A"), CartGeneral));
    site->SetModified(false);
    TQxTopic *group = topic(0);
    TQxTopic *catalogue = topic(1);
    // Leaves the group without any place for items. This comes before the snapshot below, so the
    // removal itself is part of the text compared at the end.
    group->FXMLData->DeleteTag(QStringLiteral("data"));
    const QString withoutData = documentText();
    TXMLTag *a = item(catalogue, 0);

    EXPECT_TRUE(group->Item_GetAllItems().isEmpty());
    EXPECT_TRUE(group->Item_GetEnabledItems().isEmpty());
    EXPECT_EQ(group->Item_FindByShopRef(QStringLiteral("X")), nullptr);
    EXPECT_TRUE(catalogue->ShopItem_GetSubItems(a).isEmpty());
    EXPECT_FALSE(catalogue->ShopItem_HasSubItem(a));
    EXPECT_FALSE(catalogue->Item_UseCTT(a));
    EXPECT_EQ(catalogue->ShopItem_GetReferences(a), QString());
    EXPECT_EQ(catalogue->ShopItem_GetPrice(a, QStringLiteral("price"), QStringLiteral("co01")),
              QStringLiteral("0"));
    // Starts out non-null on purpose: the null expected afterwards then proves that the call
    // writes the output pointer even when it finds no quantity.
    TXMLTag *readFrom = a;
    EXPECT_EQ(catalogue->ShopItem_GetStockQty(a, QStringLiteral("co01"), &readFrom),
              QStringLiteral("-1"));
    EXPECT_EQ(readFrom, nullptr);
    EXPECT_EQ(catalogue->ShopItem_FindSubItem(a, QStringLiteral("co01"), false), nullptr);

    // An unchanged text shows that none of the reads above added an empty "data", "shopinfo" or
    // "subitems" element on the way to its default value.
    EXPECT_EQ(documentText(), withoutData);
    EXPECT_FALSE(site->Modified());
}

TEST_F(ItemTest, ItemExistsAndParentTopic_FindTheTopicHoldingTheItem)
{
    open(Topic(QStringLiteral("page"), QStringLiteral("T1"), 0, Item("A")) +
         Topic(QStringLiteral("page"), QStringLiteral("T2"), 1, Item("B") + Item("C")));
    TXMLTag *c = item(topic(1), 1);
    // A tag that hangs in no site, so the search for its topic has to end with null instead of
    // some topic.
    TXMLTag loose;

    EXPECT_TRUE(topic(1)->ItemExists(c));
    EXPECT_FALSE(topic(0)->ItemExists(c));
    EXPECT_FALSE(topic(0)->ItemExists(nullptr));
    EXPECT_EQ(TQxTopic::Item_GetParentTopic(site.get(), c), topic(1));
    EXPECT_EQ(TQxTopic::Item_GetParentTopic(site.get(), item(topic(0), 0)), topic(0));
    EXPECT_EQ(TQxTopic::Item_GetParentTopic(site.get(), &loose), nullptr);
    EXPECT_EQ(TQxTopic::Item_GetParentTopic(nullptr, c), nullptr);
}

TEST_F(ItemTest, DownloadFiles_AreCountedInCataloguesOnly)
{
    // Items A and D are files, B is another product type and C has no product data, which makes
    // two downloads. The same kind of item on the plain page below counts as none.
    const QString items = Item("A", Shop("<ptype>file</ptype>")) +
                          Item("B", Shop("<ptype>product</ptype>")) + Item("C") +
                          Item("D", Shop("<ptype>file</ptype>"));
    open(Topic(QStringLiteral("catalogue"), QStringLiteral("T1"), 0, items, CartGeneral) +
         Topic(QStringLiteral("page"), QStringLiteral("T2"), 1,
               Item("E", Shop("<ptype>file</ptype>"))));

    EXPECT_TRUE(TQxTopic::Item_IsDownloadProductFile(item(topic(0), 0)));
    EXPECT_FALSE(TQxTopic::Item_IsDownloadProductFile(item(topic(0), 1)));
    EXPECT_FALSE(TQxTopic::Item_IsDownloadProductFile(item(topic(0), 2)));
    EXPECT_FALSE(TQxTopic::Item_IsDownloadProductFile(nullptr));
    EXPECT_EQ(topic(0)->GetProductDownloadFilesCount(), 2);
    EXPECT_EQ(topic(1)->GetProductDownloadFilesCount(), 0);
}

TEST_F(ItemTest, UseCTT_NeedsAnOptionList)
{
    // The element that holds the options is not enough: A has one definition in it and qualifies,
    // while B has the empty element and does not.
    TQxTopic *catalogue = open(Topic(
        QStringLiteral("catalogue"), QStringLiteral("T1"), 0,
        Item("A", Shop("<subitems_defs><subitem_def id=\"co\" name=\"Color\"/></subitems_defs>")) +
            Item("B", Shop("<subitems_defs/>"))));

    EXPECT_TRUE(catalogue->Item_UseCTT(item(catalogue, 0)));
    EXPECT_FALSE(catalogue->Item_UseCTT(item(catalogue, 1)));
    EXPECT_FALSE(catalogue->Item_UseCTT(nullptr));
}

// Moving, deleting, copying

TEST_F(ItemTest, Exchange_SwapsTwoDifferentItemsOfThisTopic)
{
    open(
        Topic(QStringLiteral("album"), QStringLiteral("T1"), 0, Item("A") + Item("B") + Item("C")) +
        Topic(QStringLiteral("album"), QStringLiteral("T2"), 1, Item("D")));
    TQxTopic *album = topic(0);
    TXMLTag *a = item(album, 0);
    TXMLTag *c = item(album, 2);
    site->SetModified(false);

    // The two items trade places and B between them stays where it is. The three calls further
    // down are refused and must leave this new order alone: an item with itself, a null partner,
    // and an item of another topic.
    EXPECT_TRUE(album->Item_Exchange(a, c));
    EXPECT_EQ(UidsOf(album->Item_GetAllItems()), QStringList({"C", "B", "A"}));
    EXPECT_FALSE(album->Item_Exchange(a, a));
    EXPECT_FALSE(album->Item_Exchange(a, nullptr));
    EXPECT_FALSE(album->Item_Exchange(a, item(topic(1), 0)));
    EXPECT_EQ(UidsOf(album->Item_GetAllItems()), QStringList({"C", "B", "A"}));
    // Even the successful swap leaves the site's flag clear, unlike Item_Duplicate, which sets it.
    EXPECT_FALSE(site->Modified());
}

TEST_F(ItemTest, Delete_RemovesTheItemWithItsParagraphs)
{
    TQxTopic *album =
        open(Topic(QStringLiteral("album"), QStringLiteral("T1"), 0, Item("A") + Item("B")));
    site->SetModified(false);

    EXPECT_FALSE(album->Item_Delete(nullptr));
    EXPECT_TRUE(album->Item_Delete(item(album, 0)));

    EXPECT_EQ(UidsOf(album->Item_GetAllItems()), QStringList({"B"}));
    // The whole document is searched for the paragraph's uid, so a paragraph left behind anywhere
    // would be noticed, not just one still under the item.
    EXPECT_FALSE(documentText().contains(QLatin1String("p-A")));
    // Deleting does not set the site's modified flag either, so code that relies on the flag
    // cannot learn of the deletion from it.
    EXPECT_FALSE(site->Modified());
}

TEST_F(ItemTest, Duplicate_IsAFullCopyWithNewUidsAndDates)
{
    // The item is written out by hand because Item() always adds one undated paragraph of its own,
    // and this test needs two, one of them with an old date.
    TQxTopic *catalogue = open(Topic(
        QStringLiteral("catalogue"), QStringLiteral("T1"), 0,
        QStringLiteral("<item uid=\"A\" enabled=\"no\">") +
            Shop("<price>9.90</price><subitems><subitem co=\"01\"><price>5</price>"
                 "</subitem></subitems>") +
            QStringLiteral("<brickvals><brickval uid=\"p-A1\"><title>First</title>"
                           "</brickval><brickval uid=\"p-A2\"><title>Second</title>"
                           "<date>2001-01-01T00:00:00</date></brickval></brickvals></item>")));
    TXMLTag *source = item(catalogue, 0);
    site->SetModified(false);

    TXMLTag *copy = catalogue->Item_Duplicate(source, QStringLiteral("bottom"));

    ASSERT_NE(copy, nullptr);
    // With "bottom" the copy lands behind the source, and the pointer returned is the very tag in
    // the list.
    EXPECT_EQ(catalogue->Item_GetAllItems(), TXMLTags({source, copy}));
    // Item uids are 32 lowercase hexadecimal digits, whereas the paragraph uids checked below are
    // 8 letters or digits.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$"))
                    .match(copy->GetAttr(QStringLiteral("uid")))
                    .hasMatch());
    EXPECT_EQ(copy->GetAttr(QStringLiteral("enabled")), QStringLiteral("no"));
    // The sub-item's price of 5 proves that nested product data was copied too. Had the sub-items
    // been lost, the item's own 9.90 would come back here.
    EXPECT_EQ(catalogue->ShopItem_GetPrice(copy, QStringLiteral("price"), QStringLiteral("co01")),
              QStringLiteral("5"));
    const TXMLTags sourceParas = catalogue->Item_GetBrickVals(source);
    const TXMLTags copyParas = catalogue->Item_GetBrickVals(copy);
    // Has to stop the test on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(copyParas.size(), sourceParas.size());
    for (qsizetype i = 0; i < copyParas.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(copyParas.at(i)->ReadString(QStringLiteral("title")),
                  sourceParas.at(i)->ReadString(QStringLiteral("title")));
        EXPECT_NE(copyParas.at(i)->GetAttr(QStringLiteral("uid")),
                  sourceParas.at(i)->GetAttr(QStringLiteral("uid")));
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-Za-z]{8}$"))
                        .match(copyParas.at(i)->GetAttr(QStringLiteral("uid")))
                        .hasMatch());
        // Date values count in days, so 60/86400 is one minute. The source date from 2001 would be
        // off by thousands of days if it had been carried over.
        EXPECT_LT(qAbs(copyParas.at(i)->ReadDateTime(QStringLiteral("date")) - Now()),
                  60.0 / 86400.0);
    }
    EXPECT_TRUE(markedModified(catalogue));
    EXPECT_TRUE(site->Modified());
}

TEST_F(ItemTest, Duplicate_PlacesTheCopyByPosition)
{
    struct Case
    {
        const char *pos;
        bool toOtherTopic;
        QStringList order; // of the destination's items; "copy" marks the copy
    };
    // "insert" places the copy right behind its source, so copying B gives A, B, copy, C. In
    // another topic there is no source to follow, and the copy goes to the end, as with "bottom".
    const Case cases[] = {
        {"top", false, {"copy", "A", "B", "C"}},    {"insert", false, {"A", "B", "copy", "C"}},
        {"bottom", false, {"A", "B", "C", "copy"}}, {"top", true, {"copy", "D", "E"}},
        {"insert", true, {"D", "E", "copy"}},       {"bottom", true, {"D", "E", "copy"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.pos) + (c.toOtherTopic ? " to other topic" : ""));
        // Each pass needs a fresh site, since the copy made by the pass before would shift the
        // expected order.
        open(Topic(QStringLiteral("album"), QStringLiteral("T1"), 0,
                   Item("A") + Item("B") + Item("C")) +
             Topic(QStringLiteral("album"), QStringLiteral("T2"), 1, Item("D") + Item("E")));
        site->SetModified(false);
        TQxTopic *destination = c.toOtherTopic ? topic(1) : topic(0);

        // The source is always B of the first topic. A null destination means the topic the call
        // is made on.
        TXMLTag *copy = topic(0)->Item_Duplicate(item(topic(0), 1), QString::fromLatin1(c.pos),
                                                 c.toOtherTopic ? topic(1) : nullptr);

        ASSERT_NE(copy, nullptr);
        QStringList order = UidsOf(destination->Item_GetAllItems());
        // The copy's uid is new on every run, so it is replaced by a fixed word before the lists
        // are compared.
        order.replace(order.indexOf(copy->GetAttr(QStringLiteral("uid"))), QStringLiteral("copy"));
        EXPECT_EQ(order, c.order);
        EXPECT_TRUE(markedModified(destination));
        // The mark goes to the topic that receives the copy. The source's topic stays unmarked
        // unless it is also the destination.
        EXPECT_EQ(markedModified(topic(0)), !c.toOtherTopic);
    }
}

TEST_F(ItemTest, Duplicate_OfNothingGivesNothing)
{
    TQxTopic *album = open(Topic(QStringLiteral("album"), QStringLiteral("T1"), 0, Item("A")));
    site->SetModified(false);
    EXPECT_EQ(album->Item_Duplicate(nullptr, QStringLiteral("top")), nullptr);
    EXPECT_EQ(album->Item_GetAllItems().size(), 1);
    EXPECT_FALSE(site->Modified());
}

TEST_F(ItemTest, FindByShopRef_SearchesThisTopicThenCataloguesWithCart)
{
    // "P1" is stored on both A and D, so the topic the search starts from decides which one is
    // found. "N1" exists just in the catalogue without cart, which separates a topic's own items
    // from those reached through other topics.
    open(Topic(QStringLiteral("page"), QStringLiteral("T1"), 0,
               Item("A", Shop("<reference>P1</reference>")) + Item("B")) +
         Topic(QStringLiteral("catalogue"), QStringLiteral("T2"), 1,
               Item("C", Shop("<reference>C1</reference>")) +
                   Item("D", Shop("<reference>P1</reference>")),
               CartGeneral) +
         Topic(QStringLiteral("catalogue"), QStringLiteral("T3"), 2,
               Item("E", Shop("<reference>N1</reference>")),
               QStringLiteral("<useprice>1</useprice>")));
    struct Case
    {
        int from;
        const char *ref;
        const char *found; // item uid; empty for none
    };
    const Case cases[] = {
        {0, "P1", "A"},   // this topic first, whatever its type
        {0, "C1", "C"},   // then catalogues using the cart
        {0, "N1", ""},    // not a catalogue without cart
        {0, "c1", ""},    // with case
        {0, "1-002", ""}, // a default reference is never found
        {0, "", "B"},     // the first item without a stored reference
        {2, "N1", "E"},   // its own items, cart or not
        {2, "P1", "D"},   // other topics: catalogues with cart only
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.ref) + " from topic " + std::to_string(c.from));
        const TXMLTag *found = topic(c.from)->Item_FindByShopRef(QString::fromLatin1(c.ref));
        // A null result becomes an empty string, which equals the empty uid that stands for "none"
        // in the table.
        EXPECT_EQ(found ? found->GetAttr(QStringLiteral("uid")) : QString(),
                  QString::fromLatin1(c.found));
    }
}

// Product values

TEST_F(ShopItemTest, GetPrice_TakesTheSubItemsValueWhenItHasOne)
{
    TQxTopic *catalogue = open(
        Topic(QStringLiteral("catalogue"), QStringLiteral("T1"), 0,
              Item("A", Shop("<price>10.00</price><subitems><subitem co=\"01\"><price>12.50</price>"
                             "</subitem><subitem co=\"02\"><price></price></subitem></subitems>")),
              CartGeneral));
    TXMLTag *a = item(catalogue, 0);
    site->SetModified(false);
    struct Case
    {
        const char *info;
        const char *attrs;
        const char *value;
    };
    // The value is sought on the matching sub-item first, then on the item, and ends as "0". For
    // "co02" the sub-item exists but its price is empty, so the item's 10.00 is used; no level has
    // a "shippingweight", so that gives "0".
    const Case cases[] = {
        {"price", "", "10.00"},
        {"price", "co01", "12.50"},
        {"price", "co02", "10.00"}, // empty on the sub-item
        {"price", "co03", "10.00"}, // no such sub-item
        {"shippingweight", "", "0"},
        {"shippingweight", "co01", "0"},
        {"", "", "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.info) + "/" + c.attrs);
        EXPECT_EQ(catalogue->ShopItem_GetPrice(a, QString::fromLatin1(c.info),
                                               QString::fromLatin1(c.attrs)),
                  QLatin1String(c.value));
    }
    // Asking for the price of "co03" must not create that sub-item; the two from the document are
    // still the whole list.
    EXPECT_EQ(catalogue->ShopItem_GetSubItems(a).size(), 2);
    EXPECT_FALSE(site->Modified());
    EXPECT_EQ(catalogue->ShopItem_GetPrice(nullptr, QStringLiteral("price")), QStringLiteral("0"));
}

TEST_F(ShopItemTest, GetStockQty_ReadsNumbersAndDefaults)
{
    struct Case
    {
        const char *shop; // content of "shopinfo"; null for none
        const char *qty;
    };
    // A missing or empty quantity gives "-1", while text that is no number gives "0". A stored -1
    // therefore reads the same as no quantity at all. Spaces around a number are ignored.
    const Case cases[] = {
        {"<quantity>12</quantity>", "12"},   {"<quantity>abc</quantity>", "0"},
        {"<quantity>1,5</quantity>", "0"}, // only "." separates decimals
        {"<quantity>2.5</quantity>", "2.5"}, {"<quantity>-1</quantity>", "-1"},
        {"<quantity> 7 </quantity>", "7"},   {"<quantity></quantity>", "-1"},
        {"<price>1</price>", "-1"},          {nullptr, "-1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shop ? c.shop : "no shopinfo");
        // The site is opened anew for each case, so the item has to be fetched again inside the
        // loop.
        TQxTopic *catalogue =
            open(Topic(QStringLiteral("catalogue"), QStringLiteral("T1"), 0,
                       Item("A", c.shop ? Shop(QString::fromLatin1(c.shop)) : QString())));
        TXMLTag *a = item(catalogue, 0);
        EXPECT_EQ(catalogue->ShopItem_GetStockQty(a), QLatin1String(c.qty));
    }
}

TEST_F(ShopItemTest, GetStockQty_OfASubItemReportsWhereItWasRead)
{
    TQxTopic *catalogue =
        open(Topic(QStringLiteral("catalogue"), QStringLiteral("T1"), 0,
                   Item("A", Shop("<quantity>12</quantity><subitems><subitem co=\"01\"><quantity>5"
                                  "</quantity></subitem><subitem co=\"02\"/></subitems>")),
                   CartGeneral));
    TXMLTag *a = item(catalogue, 0);
    // These pointers are taken before the calls, so the cases can check that the reported tag is
    // the same object and not merely an equal one.
    const TXMLTags subitems = catalogue->ShopItem_GetSubItems(a);
    TXMLTag *shopinfo = a->FindTag(QStringLiteral("shopinfo"));
    site->SetModified(false);
    struct Case
    {
        const char *attrs;
        const char *qty;
        TXMLTag *readFrom;
    };
    // The reported tag tells whose quantity was used. "co02" exists without a quantity and "co09"
    // does not exist; both read the item's 12 and report "shopinfo", so code that writes stock
    // back through this pointer would change the item's own quantity.
    const Case cases[] = {
        {"", "12", shopinfo},
        {"co01", "5", subitems.at(0)},
        {"co02", "12", shopinfo},
        {"co09", "12", shopinfo},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.attrs);
        TXMLTag *readFrom = nullptr;
        EXPECT_EQ(catalogue->ShopItem_GetStockQty(a, QString::fromLatin1(c.attrs), &readFrom),
                  QLatin1String(c.qty));
        EXPECT_EQ(readFrom, c.readFrom);
    }
    // The lookup of the unknown "co09" must leave the list of sub-items as it was.
    EXPECT_EQ(catalogue->ShopItem_GetSubItems(a), subitems);
    EXPECT_FALSE(site->Modified());
}

TEST_F(ShopItemTest, GetRef_OfASubItemFallsBackToTheItemThenToTheDefault)
{
    const QString subitems =
        QStringLiteral("<subitems><subitem co=\"01\"><reference>R-RED</reference></subitem>"
                       "<subitem co=\"02\"><reference></reference></subitem></subitems>");
    // Item A has a reference of its own and B has none, so the same empty sub-item "co02" ends
    // differently. For A it yields "R"; for B it yields the default, built from topic index 4 and
    // position 1 as "5-002".
    TQxTopic *catalogue =
        open(Topic(QStringLiteral("catalogue"), QStringLiteral("T1"), 4,
                   Item("A", Shop(QStringLiteral("<reference>R</reference>") + subitems)) +
                       Item("B", Shop(subitems))));
    struct Case
    {
        int item;
        const char *attrs;
        const char *ref;
    };
    const Case cases[] = {
        {0, "", "R"},         {0, "co01", "R-RED"}, {0, "co02", "R"}, {0, "co05", "R"},
        {1, "co01", "R-RED"}, {1, "co02", "5-002"}, {1, "", "5-002"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.item) + "/" + c.attrs);
        EXPECT_EQ(
            catalogue->ShopItem_GetRef(item(catalogue, c.item), -1, QString::fromLatin1(c.attrs)),
            QLatin1String(c.ref));
    }
    EXPECT_EQ(catalogue->ShopItem_GetSubItems(item(catalogue, 1)).size(), 2);
}

// Sub-items

TEST_F(ShopItemTest, FindSubItem_MatchesTheNamedOptionsOnly)
{
    // Option strings are read in groups of four characters, a two-character name and a
    // two-character value: "co02sz01" asks for co="02" and sz="01". The three sub-items share
    // values so that some strings fit more than one, and the first in document order is returned.
    TQxTopic *catalogue =
        open(Topic(QStringLiteral("catalogue"), QStringLiteral("T1"), 0,
                   Item("A", Shop("<subitems><subitem uid=\"S1\" co=\"01\" sz=\"00\"/>"
                                  "<subitem uid=\"S2\" co=\"02\" sz=\"00\"/>"
                                  "<subitem uid=\"S3\" co=\"02\" sz=\"01\"/></subitems>"))));
    TXMLTag *a = item(catalogue, 0);
    site->SetModified(false);
    struct Case
    {
        const char *attrs;
        const char *found;
    };
    // The order of the options does not matter, as "sz00co02" shows. An option the sub-items lack,
    // such as "ty", rules them out. In "co02sz0" the last three characters do not fill a group and
    // are ignored, which leaves "co02" and so S2.
    const Case cases[] = {
        {"", "S1"},     // the empty option string matches the first
        {"co02", "S2"}, // "sz" is not named, so it does not count
        {"sz01", "S3"},   {"co02sz01", "S3"}, {"sz00co02", "S2"}, {"co03", ""},
        {"co01sz01", ""}, {"ty00", ""},       {"co02sz0", "S2"}, // a shorter tail names no option
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.attrs);
        const TXMLTag *found =
            catalogue->ShopItem_FindSubItem(a, QString::fromLatin1(c.attrs), false);
        EXPECT_EQ(found ? found->GetAttr(QStringLiteral("uid")) : QString(),
                  QString::fromLatin1(c.found));
    }
    EXPECT_EQ(catalogue->ShopItem_GetSubItems(a).size(), 3);
    EXPECT_TRUE(catalogue->ShopItem_HasSubItem(a));
    EXPECT_FALSE(site->Modified());
}

TEST_F(ShopItemTest, FindSubItemWithAutoCreate_AddsTheMissingCombinationAndMarksTheTopic)
{
    TQxTopic *catalogue = open(Topic(
        QStringLiteral("catalogue"), QStringLiteral("T1"), 0,
        Item("A", Shop("<subitems><subitem co=\"01\"/></subitems>")) + Item("B"), CartGeneral));
    TXMLTag *a = item(catalogue, 0);
    TXMLTag *existing = catalogue->ShopItem_GetSubItems(a).at(0);
    site->SetModified(false);

    // With auto-create on, an existing match is still returned as it is, and the site stays
    // unmodified.
    EXPECT_EQ(catalogue->ShopItem_FindSubItem(a, QStringLiteral("co01"), true), existing);
    EXPECT_FALSE(site->Modified());

    TXMLTag *made = catalogue->ShopItem_FindSubItem(a, QStringLiteral("co02sz01"), true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(catalogue->ShopItem_GetSubItems(a), TXMLTags({existing, made}));
    // The attributes follow the order of the option string, which is split into names and values
    // here: "co02sz01" becomes co="02" and sz="01".
    EXPECT_EQ(made->AttrNames(), QStringList({"co", "sz"}));
    EXPECT_EQ(made->GetAttr(QStringLiteral("co")), QStringLiteral("02"));
    EXPECT_EQ(made->GetAttr(QStringLiteral("sz")), QStringLiteral("01"));
    // The new sub-item holds no values yet, so reading its price or quantity falls back to the
    // item.
    EXPECT_TRUE(made->Children.isEmpty());
    EXPECT_TRUE(markedModified(catalogue));
    EXPECT_TRUE(site->Modified());
}

TEST_F(ShopItemTest, AddSubItem_CreatesTheSubItemListAndMarksTheTopic)
{
    // The item starts without any product data, so both "shopinfo" and "subitems" have to be
    // created on the first call.
    TQxTopic *catalogue =
        open(Topic(QStringLiteral("catalogue"), QStringLiteral("T1"), 0, Item("A")));
    TXMLTag *a = item(catalogue, 0);
    site->SetModified(false);

    TXMLTag *first = catalogue->ShopItem_AddSubItem(a, QStringLiteral("ty0a"));
    // The same options are added twice on purpose. This method does not look for an existing match
    // and makes a second sub-item; ShopItem_FindSubItem with auto-create is the call that searches
    // first.
    TXMLTag *second = catalogue->ShopItem_AddSubItem(a, QStringLiteral("ty0a"));

    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Parent(), a->FindTag(QStringLiteral("shopinfo.subitems")));
    EXPECT_EQ(catalogue->ShopItem_GetSubItems(a), TXMLTags({first, second}));
    EXPECT_EQ(first->GetAttr(QStringLiteral("ty")), QStringLiteral("0a"));
    EXPECT_TRUE(markedModified(catalogue));
    EXPECT_TRUE(site->Modified());
    EXPECT_EQ(catalogue->ShopItem_AddSubItem(nullptr, QStringLiteral("ty0a")), nullptr);
}

TEST_F(ShopItemTest, GetReferences_JoinsTheTrimmedNonEmptyOnes)
{
    // The item's own "R" is not part of the result, which covers the sub-items alone. Of the four,
    // one reference is empty and one is missing, and "  B2 " loses its spaces, which leaves "A1
    // B2".
    TQxTopic *catalogue =
        open(Topic(QStringLiteral("catalogue"), QStringLiteral("T1"), 0,
                   Item("A", Shop("<reference>R</reference><subitems>"
                                  "<subitem co=\"00\"><reference>A1</reference></subitem>"
                                  "<subitem co=\"01\"><reference></reference></subitem>"
                                  "<subitem co=\"02\"><reference>  B2 </reference></subitem>"
                                  "<subitem co=\"03\"/></subitems>")) +
                       Item("B", Shop("<subitems/>"))));

    EXPECT_EQ(catalogue->ShopItem_GetReferences(item(catalogue, 0)), QStringLiteral("A1 B2"));
    EXPECT_EQ(catalogue->ShopItem_GetReferences(item(catalogue, 1)), QString());
    EXPECT_EQ(catalogue->ShopItem_GetReferences(nullptr), QString());
}

// Product uids

TEST_F(ShopItemTest, PUID_IsTheAlphaCodeOfTheItemUid)
{
    TQxTopic *catalogue = open(Topic(QStringLiteral("catalogue"), QStringLiteral("T1"), 0,
                                     Item("0123456789abcdef0123456789abcdef")));
    TXMLTag *a = item(catalogue, 0);
    EXPECT_EQ(catalogue->ShopItem_GetPUID(a),
              MakeAlphaCode(6, QStringLiteral("0123456789abcdef0123456789abcdef")));
    EXPECT_EQ(catalogue->ShopItem_GetPUID(nullptr), QString());

    // An item without uid gets one, and its product uid stays.
    TXMLTag *b = catalogue->FXMLData->FindTag(QStringLiteral("data.items"))->AddChild("item");
    const QString puid = catalogue->ShopItem_GetPUID(b);
    EXPECT_FALSE(b->GetAttr(QStringLiteral("uid")).isEmpty());
    EXPECT_EQ(puid, MakeAlphaCode(6, b->GetAttr(QStringLiteral("uid"))));
    EXPECT_EQ(puid.size(), 6);
    // Repeating the call shows that the uid was stored: a new uid on each call would give another
    // code.
    EXPECT_EQ(catalogue->ShopItem_GetPUID(b), puid);
}

TEST_F(ShopItemTest, FindByPUID_SearchesCataloguesThatUseTheCart)
{
    open(Topic(QStringLiteral("page"), QStringLiteral("T1"), 0, Item("A")) +
         Topic(QStringLiteral("catalogue"), QStringLiteral("T2"), 1, Item("B"), CartGeneral) +
         Topic(QStringLiteral("catalogue"), QStringLiteral("T3"), 2, Item("C") + Item("D"),
               CartGeneral) +
         Topic(QStringLiteral("catalogue"), QStringLiteral("T4"), 3, Item("E"),
               QStringLiteral("<useprice>1</useprice>")));
    // Codes are computed from the item uids just as ShopItem_GetPUID is expected to do, so the
    // search is given real product uids without calling the topic for them.
    const auto puid = [](const char *uid) { return MakeAlphaCode(6, QString::fromLatin1(uid)); };
    struct Case
    {
        int from;
        const char *item;
        const char *found;
    };
    // The starting topic makes no difference here. That is unlike Item_FindByShopRef, which
    // searches its own topic whatever its type: item E is not found even when the search starts in
    // the catalogue that holds it.
    const Case cases[] = {
        {0, "D", "D"}, {0, "B", "B"}, {3, "C", "C"},
        {1, "B", "B"}, {0, "A", ""}, // a page is no catalogue
        {0, "E", ""},                // a catalogue without cart
        {3, "E", ""},                // not even from itself
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.item) + " from topic " + std::to_string(c.from));
        const TXMLTag *found = topic(c.from)->ShopItem_FindByPUID(puid(c.item));
        EXPECT_EQ(found ? found->GetAttr(QStringLiteral("uid")) : QString(),
                  QString::fromLatin1(c.found));
    }
}

// Price block

TEST_F(ShopItemTest, GeneratePriceTable_LaysOutPriceAndReference)
{
    struct Case
    {
        const char *name;
        const char *strikedPrice;
        const char *ref;
        bool priceOnly;
        bool design;
        bool displayRef;
        bool refRow;
    };
    // The reference row appears when the full table is asked for, the reference is not empty and
    // the site displays references. Design mode alone does not bring it back, as the last two
    // cases show.
    const Case cases[] = {
        {"price only", "", "R1", true, false, true, false},
        {"price only with striked price", "15.00", "R1", true, false, true, false},
        {"table with reference", "", "R1", false, false, true, true},
        {"table with striked price", "15.00", "R1", false, false, true, true},
        {"design mode", "", "R1", false, true, true, true},
        {"empty reference", "", "", false, true, true, false},
        {"reference not displayed", "", "R1", false, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without a "shopcart" setting the reference is displayed, so just the case that hides it
        // adds one to the document.
        TQxTopic *catalogue = open(
            Topic(QStringLiteral("catalogue"), QStringLiteral("T1"), 0, Item("A"), CartGeneral),
            c.displayRef ? QString()
                         : QStringLiteral("<shopcart><displaycatalogreference>0"
                                          "</displaycatalogreference></shopcart>"));
        // The flag belongs to the site object, so it has to be set after each open and before the
        // block is generated.
        site->FGP_Design = c.design;
        const QString striked = QString::fromLatin1(c.strikedPrice);
        const QString ref = QString::fromLatin1(c.ref);

        // The price text comes from the site's own formatter, so this test fixes the layout around
        // the price and not the price format. A striked price follows the current one after two
        // non-breaking spaces.
        QString price = site->FormatPriceToHTML(QStringLiteral("12.50"), false);
        if (!striked.isEmpty())
            price += QStringLiteral("&nbsp;&nbsp;") + site->FormatPriceToHTML(striked, true);
        QString expected;
        if (c.priceOnly) {
            expected = QStringLiteral("<div style=\"text-align:center\">") + price +
                       QStringLiteral("</div>");
        } else {
            expected = QStringLiteral("<table style=\"border-collapse: collapse;\" border=\"0\" "
                                      "cellspacing=\"0\" cellpadding=\"0\"><tr><td "
                                      "align=\"right\">") +
                       HTMLEscapeAttr(site->_LC(QStringLiteral("Product price label"))) +
                       QStringLiteral(":&nbsp;</td><td align=\"left\">") + price +
                       QStringLiteral("</td></tr>");
            // In design mode the reference is wrapped in an element whose id is "pref" plus the
            // product uid passed in, here "prefAbC123". Outside design mode the plain reference
            // stands in the cell.
            if (c.refRow)
                expected += QStringLiteral("<tr><td align=\"right\">") +
                            HTMLEscapeAttr(site->_LC(QStringLiteral("Product reference label"))) +
                            QStringLiteral(":&nbsp;</td><td align=\"left\">") +
                            (c.design ? QStringLiteral("<div id=\"prefAbC123\">R1</div>") : ref) +
                            QStringLiteral("</td></tr>");
            expected += QStringLiteral("</table>");
        }

        EXPECT_EQ(catalogue->GeneratePriceTable(QStringLiteral("12.50"), striked, ref,
                                                QStringLiteral("AbC123"), c.priceOnly),
                  expected);
    }
}

TEST_F(ShopItemTest, GeneratePriceTable_EscapesTheReference)
{
    TQxTopic *catalogue =
        open(Topic(QStringLiteral("catalogue"), QStringLiteral("T1"), 0, Item("A"), CartGeneral));
    // The reference contains an ampersand and a tag, so it must arrive as "R&amp;D &lt;b&gt;". The
    // second check covers the whole block, so it would also fail if the raw reference were output
    // a second time.
    const QString html = catalogue->GeneratePriceTable(
        QStringLiteral("1"), QString(), QStringLiteral("R&D <b>"), QStringLiteral("AbC123"), false);
    EXPECT_TRUE(html.contains(QLatin1String("R&amp;D &lt;b&gt;"))) << html.toStdString();
    EXPECT_FALSE(html.contains(QLatin1String("<b>"))) << html.toStdString();
}

} // namespace uqxTopicItems_test
