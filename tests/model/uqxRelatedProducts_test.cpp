/*
 * Checks the text that records which products are related, and the list of products offered for
 * relating. The relation tests parse lines such as "A=/B/C/" into a TQxProductRelations, change it
 * through SetRelation or ForgetVanished and compare the text written back. The entries test builds
 * a site from the Products and Product helpers and expects RelatedProductEntries to give sorted
 * "title=uid" lines, which ProductEntryTitle and ProductEntryUid take apart again.
 */
#include "model/uqxRelatedProducts.h"

#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/SiteFixture.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace uqxRelatedProducts_test {

namespace {

// The uid doubles as the topic name, while general and items go in as raw XML. One arg call with
// three values replaces the places in a single pass, so a percent sign inside items is not taken
// for a place.
QString Products(const QString &uid, const QString &general, const QString &items)
{
    return QStringLiteral("<topic uid=\"%1\" type=\"catalogue\"><general><name>%1</name>%2"
                          "</general><data><items>%3</items></data></topic>")
        .arg(uid, general, items);
}

// An item whose first paragraph has that title (stored as markup); attrs go into the item.
QString Product(const QString &uid, const QString &title, const QString &attrs = QString())
{
    return QStringLiteral("<item uid=\"%1\"%3><brickvals><brickval uid=\"p%1\"><title>%2</title>"
                          "</brickval></brickvals></item>")
        .arg(uid, XmlText(title), attrs);
}

// Both settings are needed for a product to be listed: the entries test has a catalogue with
// useprice alone, and its product must be absent.
const QString kWithCart = QStringLiteral("<useprice>1</useprice><usecart>1</usecart>");

} // namespace

// SetRelation links b into the line of a, or takes it out when add is false, and mirror repeats
// this on the line of b. The line of a decides: if it needs no change, the call returns false and
// the line of b stays as it is, even when the two sides disagree.
TEST(RelatedProductsRelations, SetRelationFollowsTheMirrorAndNeverLinksAProductToItself)
{
    struct Case
    {
        const char *stored;
        const char *a;
        const char *b;
        bool add;
        bool mirror;
        const char *expected;
        bool changed;
    };
    const Case cases[] = {
        {"", "A", "B", true, true, "A=/B/\r\nB=/A/\r\n", true},
        {"", "A", "B", true, false, "A=/B/\r\n", true},
        // Appended to an existing list, the reverse link to the other's own line in its place.
        {"B=/X/\r\nA=/C/\r\n", "A", "B", true, true, "B=/X/A/\r\nA=/C/B/\r\n", true},
        // Unchecking removes both links, and the lines left empty.
        {"A=/B/\r\nB=/A/\r\n", "A", "B", false, true, "", true},
        {"A=/B/C/\r\nB=/A/\r\n", "A", "B", false, true, "A=/C/\r\n", true},
        {"A=/B/\r\nB=/A/\r\n", "A", "B", false, false, "B=/A/\r\n", true},
        // Every copy of the uid goes.
        {"A=/B/C/B/\r\n", "A", "B", false, false, "A=/C/\r\n", true},
        // Nothing to do leaves the reverse side alone too.
        {"", "A", "A", true, true, "", false},
        {"A=/B/\r\n", "A", "B", true, true, "A=/B/\r\n", false},
        {"B=/A/\r\n", "A", "B", false, true, "B=/A/\r\n", false},
        // A value stored without its slashes does not glue the new uid to the old one.
        {"A=B\r\n", "A", "C", true, false, "A=/B/C/\r\n", true},
        // Uids compare with case.
        {"A=/b/\r\n", "A", "B", true, false, "A=/b/B/\r\n", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " " + c.a + (c.add ? "+" : "-") + c.b +
                     (c.mirror ? " mirrored" : ""));
        // Parsed anew for each case because SetRelation changes the object in place.
        TQxProductRelations relations = TQxProductRelations::Parse(QString::fromLatin1(c.stored));
        EXPECT_EQ(relations.SetRelation(QString::fromLatin1(c.a), QString::fromLatin1(c.b), c.add,
                                        c.mirror),
                  c.changed);
        EXPECT_EQ(relations.Text(), QString::fromLatin1(c.expected));
    }
}

TEST(RelatedProductsRelations, ParsedFromAnyLineBreakAndWrittenBackWithCrLf)
{
    // The breaks here are LF, CR CR LF and a doubled CR LF. The empty lines they produce are
    // dropped, so three relations remain and each is written with one CR LF.
    const TQxProductRelations relations =
        TQxProductRelations::Parse(QStringLiteral("A=/B/\nB=/A/C/\r\r\nC=/B/\r\n\r\n"));
    EXPECT_EQ(relations.Lines(), QStringList({"A=/B/", "B=/A/C/", "C=/B/"}));
    EXPECT_EQ(relations.Text(), QStringLiteral("A=/B/\r\nB=/A/C/\r\nC=/B/\r\n"));
    EXPECT_EQ(relations.Related(QStringLiteral("B")), QStringList({"A", "C"}));
    EXPECT_TRUE(relations.Related(QStringLiteral("Z")).isEmpty());
}

// ForgetVanished looks only at the line of the uid it is given, and removes it when none of the
// uids in it is in the listed set. A line without uids, "A=/", meets that too, whereas a uid that
// has no line returns false.
TEST(RelatedProductsRelations, ALineWhoseProductsAreAllGoneIsForgotten)
{
    const QSet<QString> listed = {QStringLiteral("A"), QStringLiteral("B")};
    struct Case
    {
        const char *stored;
        bool forgotten;
        const char *left;
    };
    const Case cases[] = {
        {"A=/GONE1/GONE2/\r\nB=/A/\r\n", true, "B=/A/\r\n"},
        // One listed product keeps the whole line, the vanished uid with it.
        {"A=/GONE/B/\r\n", false, "A=/GONE/B/\r\n"},
        {"A=/\r\n", true, ""},
        {"B=/A/\r\n", false, "B=/A/\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        TQxProductRelations relations = TQxProductRelations::Parse(QString::fromLatin1(c.stored));
        EXPECT_EQ(relations.ForgetVanished(QStringLiteral("A"), listed), c.forgotten);
        EXPECT_EQ(relations.Text(), QString::fromLatin1(c.left));
    }
}

class RelatedProductEntriesTest : public SiteTest
{};

TEST_F(RelatedProductEntriesTest, TwoCataloguesMixInOneOrdinalListOfEnabledProductsWithCart)
{
    // Hidden is disabled and the product of c2 has no cart, so neither may appear. The item k2 has
    // no title at all.
    auto site = openTopics(
        QStringLiteral("<topic uid=\"home\"><general><name>Home</name></general></topic>") +
        Products(QStringLiteral("c1"), kWithCart,
                 Product(QStringLiteral("i1"), QStringLiteral("Zebra")) +
                     Product(QStringLiteral("i2"), QStringLiteral("apple")) +
                     Product(QStringLiteral("i3"), QStringLiteral("Hidden"),
                             QStringLiteral(" enabled=\"no\"")) +
                     Product(QStringLiteral("i4"), QStringLiteral("Size=XL"))) +
        Products(QStringLiteral("c2"), QStringLiteral("<useprice>1</useprice>"),
                 Product(QStringLiteral("j1"), QStringLiteral("Without cart"))) +
        Products(QStringLiteral("c3"), kWithCart,
                 Product(QStringLiteral("k1"), QStringLiteral("<b>Mango</b> &amp; co")) +
                     QStringLiteral("<item uid=\"k2\"></item>")));
    // Positions count the disabled items too: Hidden takes place 2 in c1, which puts the Size
    // product at 3.
    const auto code = [&](const char *topic, int n) {
        TQxTopic *t = site->GetTopicFromUID(QString::fromLatin1(topic));
        return t->ShopItem_GetPUID(t->Item_GetAllItems().at(n));
    };
    // Ordinal order puts capitals before small letters: M, S, Z, then a and i. The first "=" has
    // to separate title from uid, so one inside a title becomes "~". Markup is stripped from the
    // Mango title, and the item without a title is listed as "item".
    const QStringList expected = {
        QStringLiteral("Mango & co=") + code("c3", 0), QStringLiteral("Size~XL=") + code("c1", 3),
        QStringLiteral("Zebra=") + code("c1", 0),      QStringLiteral("apple=") + code("c1", 1),
        QStringLiteral("item=") + code("c3", 1),
    };
    const QStringList entries = RelatedProductEntries(*site);
    EXPECT_EQ(entries, expected);
    // Stops the test on a short list, before entry 1 is read below.
    ASSERT_EQ(entries.size(), expected.size());
    EXPECT_EQ(ProductEntryTitle(entries.at(1)), QStringLiteral("Size~XL"));
    EXPECT_EQ(ProductEntryUid(entries.at(1)), code("c1", 3));
    // The uid in an entry is the six-character one from ShopItem_GetPUID, not the item's own "i4".
    EXPECT_EQ(code("c1", 3).size(), 6);
}

} // namespace uqxRelatedProducts_test
