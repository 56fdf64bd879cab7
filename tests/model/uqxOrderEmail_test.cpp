// Reading an order e-mail of the cart back: its details part, the product lines in French and
// English, the product a reference names with its stock (read without writing), the new
// quantities and what the update writes.

#include "model/uqxOrderEmail.h"

#include "SharedUni/sNKXML.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/OrderEmailFixture.h"
#include "support/SiteFixture.h"

namespace uqxOrderEmail_test {

using namespace Qt::StringLiterals;
using namespace OrderEmailFixture;

namespace {

class OrderEmailTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        site = openSite(ShopTopics());
        ASSERT_TRUE(site);
        ASSERT_TRUE(Product(*site, u"shirt"_s));
    }
    void TearDown() override
    {
        site.reset();
        SiteTest::TearDown();
    }
    QString quantityOf(const QString &uid) const
    {
        return Product(*site, uid)->ReadString(u"shopinfo.quantity"_s);
    }
    TXMLTag *subitem(int index) const
    {
        return Product(*site, u"shirt"_s)->FindTag(u"shopinfo.subitems"_s)->FindTags(u"subitem"_s).at(index);
    }

    std::unique_ptr<TQxSite> site;
};

} // namespace

TEST(OrderEmailTextTest, DetailsPartAndOrderTest)
{
    struct Case
    {
        const char *text, *details;
    } cases[] = {
        {"a [DETAILS]1_Code = X\n[LIVRAISON] b", "1_Code = X\n"},
        {"[DETAILS]1_Code = X\n[SHIPPING INFORMATION]", "1_Code = X\n"},
        // "[LIVRAISON]" ends the part even after "[SHIPPING INFORMATION]".
        {"[DETAILS]ab[SHIPPING INFORMATION]cd[LIVRAISON]", "ab[SHIPPING INFORMATION]cd"},
        // Only an end after the start counts.
        {"[LIVRAISON][DETAILS]1_Code = X", ""},
        {"1_Code = X[LIVRAISON]", ""},
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(OrderDetailsPart(QString::fromUtf8(c.text)), QString::fromUtf8(c.details));
    }
    // An order needs a details part of more than 10 characters.
    EXPECT_FALSE(IsOrderText(u"[DETAILS]0123456789[LIVRAISON]"_s));
    EXPECT_TRUE(IsOrderText(u"[DETAILS]01234567890[LIVRAISON]"_s));
    EXPECT_EQ(TrimOrderText(u"\r\n  [DETAILS] x \t\r\n \n"_s), u"[DETAILS] x \t"_s);
}

TEST(OrderEmailTextTest, FrenchAndEnglishGiveTheSameLines)
{
    const QList<Line> lines{{u"1-001"_s, u"Mug"_s, u"2"_s, u"ABCDEF"_s},
                            {u"1-004"_s, u"T-shirt rouge"_s, u"1"_s, u"GHIJKL0100"_s}};
    for (bool french : {true, false}) {
        SCOPED_TRACE(french ? "fr" : "en");
        const QList<TQxOrderLine> read = ReadOrderLines(OrderEmail(lines, french));
        ASSERT_EQ(read.size(), 2);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(read[i].Code, lines[i].code);
            EXPECT_EQ(read[i].Name, lines[i].name);
            EXPECT_EQ(read[i].Quantity, lines[i].quantity);
            EXPECT_EQ(read[i].Reference, lines[i].reference);
        }
    }
    // The reference: six characters of product, the rest the sub-product's choices.
    const TQxOrderReference ref = SplitOrderReference(u"GHIJKL0100"_s);
    EXPECT_EQ(ref.ProductCode, u"GHIJKL"_s);
    EXPECT_EQ(ref.Choices, u"0100"_s);
}

TEST(OrderEmailTextTest, KeysOfOtherProductNumbersAreNotRead)
{
    // Product 11 comes first; product 1 is read from its own lines, and the list stops at the
    // first number without a code.
    const QString details =
        u"11_Code = ELEVEN\n11_Nom = Onze\n1_Code = ONE\n1_Name = One\n1_Quantity = 3"_s;
    EXPECT_EQ(OrderKeyValue(details, 1, u"Code = "_s), u"ONE"_s);
    EXPECT_EQ(OrderKeyValue(details, 1, u"Nom = "_s), QString());
    // The last value runs to the end of the part.
    EXPECT_EQ(OrderKeyValue(details, 1, u"Quantity = "_s), u"3"_s);
    const QList<TQxOrderLine> lines = ReadOrderLines(u"[DETAILS]"_s + details + u"\n[LIVRAISON]"_s);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].Name, u"One"_s);
    EXPECT_TRUE(ReadOrderLines(u"[DETAILS]2_Code = X and more text[LIVRAISON]"_s).isEmpty());
}

TEST(OrderEmailTextTest, NewQuantityRules)
{
    struct Case
    {
        const char *stock, *ordered, *newQty;
        bool valid;
    } cases[] = {
        {"5", "2", "3", true},   {"3", "4", "-1", false}, {"2", "2", "0", true},
        {"-1", "2", "", false},  {"5", "2.5", "", false}, {"5.5", "1", "", false},
        {"5", "", "", false},    {"0", "1", "-1", false}, {"12", " 2 ", "10", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.stock) + " - " + c.ordered);
        const QString result = NewStockQuantity(QString::fromUtf8(c.stock), QString::fromUtf8(c.ordered));
        EXPECT_EQ(result, QString::fromUtf8(c.newQty));
        EXPECT_EQ(IsValidNewQuantity(result), c.valid);
    }
    for (const char *typed : {"3.", ".5", "+3", " 3", "x"})
        EXPECT_FALSE(IsValidNewQuantity(QString::fromUtf8(typed))) << typed;
}

TEST_F(OrderEmailTest, LookUpFindsTheStockElementAndNeverWrites)
{
    site->SetModified(false);
    const QString before = site->FXMLData->GenerateXML();
    TXMLTag *shirt = Product(*site, u"shirt"_s);
    TXMLTag *shirtShop = shirt->FindTag(u"shopinfo"_s);
    struct Case
    {
        QString reference, stock;
        TXMLTag *item, *element;
    } cases[] = {
        {Reference(*site, u"mug"_s), u"5"_s, Product(*site, u"mug"_s),
         Product(*site, u"mug"_s)->FindTag(u"shopinfo"_s)},
        {Reference(*site, u"poster"_s), u"-1"_s, Product(*site, u"poster"_s),
         Product(*site, u"poster"_s)->FindTag(u"shopinfo"_s)},
        // The red small shirt keeps its own stock.
        {Reference(*site, u"shirt"_s, u"0100"_s), u"7"_s, shirt, subitem(0)},
        // The blue small one has none of its own, and a choice no sub-product has adds none:
        // both use the product's.
        {Reference(*site, u"shirt"_s, u"0200"_s), u"10"_s, shirt, shirtShop},
        {Reference(*site, u"shirt"_s, u"0900"_s), u"10"_s, shirt, shirtShop},
        {Reference(*site, u"shirt"_s), u"10"_s, shirt, shirtShop},
        {u"ZZZZZZ"_s, u"Error"_s, nullptr, nullptr},
        // An item of a page is no product.
        {site->FTopicList->Topic(0)->ShopItem_GetPUID(
             site->FTopicList->Topic(0)->Item_GetAllItems().first()),
         u"Error"_s, nullptr, nullptr},
        {u"abc"_s, u"Error"_s, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reference.toStdString());
        const TQxStockLookup found = GetStockQuantity(*site, c.reference, u"Error"_s);
        EXPECT_EQ(found.StockText, c.stock);
        EXPECT_EQ(found.Item, c.item);
        EXPECT_EQ(found.Element, c.element);
    }
    EXPECT_EQ(site->FXMLData->GenerateXML(), before);
    EXPECT_FALSE(site->Modified());
}

TEST_F(OrderEmailTest, ApplyWritesValidQuantitiesAndSkipsEmptyOnes)
{
    const QString text = OrderEmail({{u"1-001"_s, u"Mug"_s, u"2"_s, Reference(*site, u"mug"_s)},
                                     {u"1-002"_s, u"Poster"_s, u"1"_s, Reference(*site, u"poster"_s)},
                                     {u"1-004"_s, u"Shirt"_s, u"3"_s, Reference(*site, u"shirt"_s, u"0100"_s)},
                                     {u"1-004"_s, u"Shirt"_s, u"4"_s, Reference(*site, u"shirt"_s, u"0200"_s)},
                                     {u"9-999"_s, u"Gone"_s, u"1"_s, u"ZZZZZZ"_s}},
                                    true);
    QList<TQxOrderRow> rows = ReadOrderRows(*site, text, u"Error"_s);
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0].StockColumn(), u"5"_s);
    EXPECT_EQ(rows[0].NewQuantity, u"3"_s);
    EXPECT_EQ(rows[1].StockColumn(), QString());
    EXPECT_EQ(rows[1].NewQuantity, QString());
    EXPECT_EQ(rows[2].NewQuantity, u"4"_s);
    EXPECT_EQ(rows[3].NewQuantity, u"6"_s);
    EXPECT_FALSE(rows[4].Found());
    EXPECT_EQ(rows[4].StockColumn(), u"Error"_s);
    EXPECT_EQ(FirstInvalidOrderRow(rows), -1);
    // The poster, the unknown product, and the mug the user emptied.
    rows[0].NewQuantity.clear();
    EXPECT_EQ(SkippedOrderRowCount(rows), 3);

    site->SetModified(false);
    EXPECT_EQ(ApplyOrderRows(*site, rows), 2);
    EXPECT_TRUE(site->Modified());
    // An emptied row leaves the stock as it was, still counted; no stock is switched on.
    EXPECT_EQ(quantityOf(u"mug"_s), u"5"_s);
    EXPECT_FALSE(Product(*site, u"poster"_s)->FindTag(u"shopinfo.quantity"_s));
    EXPECT_EQ(subitem(0)->ReadString(u"quantity"_s), u"4"_s);
    // The blue shirt without its own quantity lowers the product's.
    EXPECT_EQ(quantityOf(u"shirt"_s), u"6"_s);
    EXPECT_FALSE(subitem(1)->FindTag(u"quantity"_s));
}

TEST_F(OrderEmailTest, InvalidRowsAreNeverWritten)
{
    const QString text = OrderEmail(
        {{u"1-003"_s, u"Cap"_s, u"4"_s, Reference(*site, u"cap"_s)}}, false);
    QList<TQxOrderRow> rows = ReadOrderRows(*site, text, u"Error"_s);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].NewQuantity, u"-1"_s);
    EXPECT_EQ(FirstInvalidOrderRow(rows), 0);
    site->SetModified(false);
    EXPECT_EQ(ApplyOrderRows(*site, rows), 0);
    EXPECT_EQ(quantityOf(u"cap"_s), u"3"_s);
    EXPECT_FALSE(site->Modified());
    rows[0].NewQuantity = u"0"_s;
    EXPECT_EQ(FirstInvalidOrderRow(rows), -1);
    EXPECT_EQ(ApplyOrderRows(*site, rows), 1);
    EXPECT_EQ(quantityOf(u"cap"_s), u"0"_s);
}

} // namespace uqxOrderEmail_test
