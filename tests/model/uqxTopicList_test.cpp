/*
 * Checks how a site's topic list behaves on documents given as XML text: sorting on opening,
 * renumbering, lookups by name and uid, and what becomes of a topic's element when the topic is
 * freed. The tests build topic elements as strings, open them as a site through the fixture, and
 * then compare the list's order, the stored indexes and the XML tree. List and tree are looked at
 * separately because a topic can leave the list while its element stays in the document. Several
 * tests also read Modified(), which tells changes that count as the user's from mere renumbering.
 */
#include "model/uqxTopicList.h"

#include "SharedUni/sNKXML.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

namespace uqxTopicList_test {

namespace {

// A topic of the current layout with the given index text (no index element for nullptr) and
// further "general" values.
QString Topic(const QString &uid, const char *index, const QString &general = QString(),
              const QString &type = QStringLiteral("page"))
{
    // The index text goes in unchecked, so a test can store "-5" or "abc". A null pointer leaves
    // the element out, which is a different input from an index of 0.
    const QString indexXml =
        index ? QStringLiteral("<index>%1</index>").arg(QLatin1String(index)) : QString();
    // The brickvals element inside the item marks the topic as current, so opening does not
    // convert it. All four values go into one arg() call, which fills the markers in a single
    // pass; a percent sign inside the general values would not be taken for another marker.
    return QStringLiteral("<topic uid=\"%1\" type=\"%2\"><general>%3%4</general><data><items>"
                          "<item uid=\"item-%1\"><brickvals><brickval uid=\"b\"/></brickvals>"
                          "</item></items></data></topic>")
        .arg(uid, type, indexXml, general);
}

const QString UnderConstruction = QStringLiteral("<underconstruction>1</underconstruction>");

} // namespace

class TopicListTest : public SiteTest
{
protected:
    // Suits tests that need nothing outside the topics element. Those that also set site values,
    // such as the intro page, pass a whole body to openSite().
    std::unique_ptr<TQxSite> openTopics(const QString &topics)
    {
        return openSite(QStringLiteral("<topics>") + topics + QStringLiteral("</topics>"));
    }
    static QStringList uids(const TQxTopicList &list)
    {
        QStringList result;
        for (const TQxTopic *topic : list.Topics())
            result << topic->GetTopicUID();
        return result;
    }
    // Gives the index each topic holds, in list order, not its position. Right after opening the
    // two can differ, as in 1, 3, 5 for the positions 0, 1, 2.
    static QList<int> indexes(const TQxTopicList &list)
    {
        QList<int> result;
        for (const TQxTopic *topic : list.Topics())
            result << topic->TopicIndex();
        return result;
    }
    static TXMLTag *topicsElement(const TQxSite &site)
    {
        return site.FXMLData->FindTag(QStringLiteral("site.topics"), false);
    }
};

TEST_F(TopicListTest, Opening_SortsByIndexWithoutRenumbering_ExchangeRenumbers)
{
    auto site = openTopics(Topic(QStringLiteral("five"), "5") + Topic(QStringLiteral("one"), "1") +
                           Topic(QStringLiteral("three"), "3"));
    TQxTopicList &list = *site->FTopicList;

    // The document order is five, one, three, so this order can only come from sorting by index.
    // The gaps between the indexes must survive opening.
    EXPECT_EQ(uids(list), (QStringList{"one", "three", "five"}));
    EXPECT_EQ(indexes(list), (QList<int>{1, 3, 5}));

    // Swapping the ends gives five, three, one, and then every topic takes its position as its
    // index: "five" goes from 5 to 0, "three" from 3 to 1 and "one" from 1 to 2.
    list.Exchange(0, 2);
    EXPECT_EQ(uids(list), (QStringList{"five", "three", "one"}));
    EXPECT_EQ(indexes(list), (QList<int>{0, 1, 2}));
    // Renumbering alone is no change of the user's.
    EXPECT_FALSE(site->Modified());
}

TEST_F(TopicListTest, Opening_SortsIndexesAsSixDigitTexts)
{
    // As texts "-000001" < "-000005" < "000000", and an index that is no number reads as 0.
    auto site =
        openTopics(Topic(QStringLiteral("zero"), "0") + Topic(QStringLiteral("m5"), "-5") +
                   Topic(QStringLiteral("m1"), "-1") + Topic(QStringLiteral("none"), nullptr) +
                   Topic(QStringLiteral("text"), "abc") + Topic(QStringLiteral("two"), "2"));
    const QStringList order = uids(*site->FTopicList);
    // Stops the test on a wrong count, since at(5) below needs six entries.
    ASSERT_EQ(order.size(), 6);
    EXPECT_EQ(order.mid(0, 2), (QStringList{"m1", "m5"}));
    // These three share the sort text "000000", so the test leaves their order among themselves
    // open.
    EXPECT_THAT(order.mid(2, 3), testing::UnorderedElementsAre("zero", "none", "text"));
    EXPECT_EQ(order.at(5), QStringLiteral("two"));
}

TEST_F(TopicListTest, EveryChildOfTopicsBecomesATopic_MissingTopicsElementIsCreated)
{
    // The second element is a page element without a type attribute or any data. It still has to
    // become a topic, and the type expected for it equals its tag name.
    auto site = openTopics(Topic(QStringLiteral("a"), "0") +
                           QStringLiteral("<page uid=\"b\"><general><index>1</index></general>"
                                          "</page>"));
    ASSERT_EQ(site->FTopicList->Count(), 2);
    EXPECT_EQ(site->FTopicList->Topic(1)->GetTopicUID(), QStringLiteral("b"));
    EXPECT_EQ(site->FTopicList->Topic(1)->GetType(), QStringLiteral("page"));

    // With an empty body the list must exist and be empty, and the topics element must be in the
    // document once the site is open.
    auto empty = openSite(QString());
    ASSERT_NE(empty->FTopicList, nullptr);
    EXPECT_EQ(empty->FTopicList->Count(), 0);
    EXPECT_NE(topicsElement(*empty), nullptr);
}

TEST_F(TopicListTest, RebuildIndex_AllUnderConstruction_ClearsTheFirstOnly)
{
    // Document order differs from the menu order: the first of the menu is "b".
    auto site = openTopics(Topic(QStringLiteral("a"), "2", UnderConstruction) +
                           Topic(QStringLiteral("b"), "0", UnderConstruction) +
                           Topic(QStringLiteral("c"), "1", UnderConstruction));
    TQxTopicList &list = *site->FTopicList;
    // Makes sure opening leaves the site unmodified; otherwise the last check could not show that
    // RebuildIndex() caused the change.
    ASSERT_FALSE(site->Modified());

    list.RebuildIndex();

    EXPECT_EQ(uids(list), (QStringList{"b", "c", "a"}));
    EXPECT_EQ(indexes(list), (QList<int>{0, 1, 2}));
    EXPECT_FALSE(list.Topic(0)->UnderConstruction());
    EXPECT_TRUE(list.Topic(1)->UnderConstruction());
    EXPECT_TRUE(list.Topic(2)->UnderConstruction());
    // Clearing a flag counts as a change, unlike the renumbering done in the same call.
    EXPECT_TRUE(site->Modified());
}

TEST_F(TopicListTest, RebuildIndex_WithATopicInTheMenu_ChangesNoFlag)
{
    // Each row has at least one topic that counts as shown, so RebuildIndex() has no reason to
    // clear a flag. It may still renumber.
    struct Case
    {
        const char *name;
        QString body;
        QStringList stored; // "general.underconstruction" of each topic afterwards
    };
    const Case cases[] = {
        {"one topic shown",
         QStringLiteral("<topics>") + Topic(QStringLiteral("a"), "0", UnderConstruction) +
             Topic(QStringLiteral("b"), "1") + Topic(QStringLiteral("c"), "2", UnderConstruction) +
             QStringLiteral("</topics>"),
         {"1", "", "1"}},
        // The intro page is never under construction.
        {"intro page",
         QStringLiteral("<general><siteintropage>b</siteintropage></general><topics>") +
             Topic(QStringLiteral("a"), "0", UnderConstruction) +
             Topic(QStringLiteral("b"), "1", UnderConstruction) + QStringLiteral("</topics>"),
         {"1", "1"}},
        // A lone topic is never under construction.
        {"lone topic",
         QStringLiteral("<topics>") + Topic(QStringLiteral("a"), "7", UnderConstruction) +
             QStringLiteral("</topics>"),
         {"1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto site = openSite(c.body);
        TQxTopicList &list = *site->FTopicList;
        list.RebuildIndex();
        QStringList stored;
        QList<int> expectedIndexes;
        for (const TQxTopic *topic : list.Topics()) {
            // Reads the stored text instead of asking UnderConstruction(), because a lone topic or
            // the intro page does not count as under construction even while "1" is stored. The
            // stored "1" has to stay.
            stored << topic->FXMLData->ReadString(QStringLiteral("general.underconstruction"));
            // Grows to 0, 1, 2 with the list. For the lone topic it means that index 7 becomes 0.
            expectedIndexes << int(expectedIndexes.size());
        }
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(indexes(list), expectedIndexes);
        EXPECT_FALSE(site->Modified());
    }
}

TEST_F(TopicListTest, RebuildIndex_OnTheEmptiedList_DoesNothing)
{
    auto site = openTopics(Topic(QStringLiteral("a"), "0", UnderConstruction));
    TQxTopicList &list = *site->FTopicList;
    // Extract() gives the topic to the caller, who must free it. The list is then empty, and
    // RebuildIndex() has no first topic whose flag it could clear.
    delete list.Extract(0);
    list.RebuildIndex();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(site->Modified());
}

TEST_F(TopicListTest, GetTopicByNameAndUID_HideTopicsUnderConstructionExceptInPreview)
{
    auto site = openTopics(
        Topic(QStringLiteral("home"), "0", QStringLiteral("<name>&lt;b&gt;HOME&lt;/b&gt;</name>")) +
        Topic(QStringLiteral("news"), "1",
              QStringLiteral("<name>News &amp;amp; Events</name>") + UnderConstruction) +
        Topic(QStringLiteral("same1"), "2", QStringLiteral("<name>Same</name>")) +
        Topic(QStringLiteral("same2"), "3", QStringLiteral("<name>same</name>")));
    const TQxTopicList &list = *site->FTopicList;
    // The name keeps its markup here, so finding it as "home" below shows that the lookup compares
    // the text without tags.
    ASSERT_EQ(list.Topic(0)->TopicName(), QStringLiteral("<b>HOME</b>"));

    struct Case
    {
        const char *key;
        bool preview;
        const char *byName; // uid found by name; nullptr: none
        const char *byUid;  // uid found by uid; nullptr: none
    };
    // Names match as plain text without regard to case, while uids must match exactly: "Home"
    // finds a name but no uid. The whole name is needed, so "news" does not find "News & Events".
    // Of two equal names the first in the list wins, here "same1".
    const Case cases[] = {
        {"home", false, "home", "home"},
        {"Home", false, "home", nullptr},
        {"news & events", false, nullptr, nullptr},
        {"news & events", true, "news", nullptr},
        {"news", false, nullptr, nullptr},
        {"news", true, nullptr, "news"},
        {"SAME", false, "same1", nullptr},
        {"nosuch", true, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.preview ? " (preview)" : ""));
        // Set on every pass because all rows share one site, and the mode of the row before would
        // otherwise still hold.
        site->SetMode(c.preview ? QStringLiteral("preview") : QStringLiteral("design"));
        const TQxTopic *byName = list.GetTopicByName(QLatin1String(c.key));
        EXPECT_EQ(byName ? byName->GetTopicUID() : QStringLiteral("(none)"),
                  c.byName ? QLatin1String(c.byName) : QLatin1String("(none)"));
        const TQxTopic *byUid = list.GetTopicByUID(QLatin1String(c.key));
        EXPECT_EQ(byUid ? byUid->GetTopicUID() : QStringLiteral("(none)"),
                  c.byUid ? QLatin1String(c.byUid) : QLatin1String("(none)"));
    }
}

TEST_F(TopicListTest, HasTT_ComparesTypesExactly)
{
    auto site = openTopics(Topic(QStringLiteral("a"), "0") +
                           Topic(QStringLiteral("g"), "1", QString(), QStringLiteral("group")));
    const TQxTopicList &list = *site->FTopicList;
    EXPECT_TRUE(list.HasTT(QStringLiteral("page")));
    EXPECT_TRUE(list.HasTT(QStringLiteral("group")));
    EXPECT_FALSE(list.HasTT(QStringLiteral("Group")));
    EXPECT_FALSE(list.HasTT(QStringLiteral("album")));
    EXPECT_FALSE(list.HasTT(QString()));

    auto empty = openSite(QString());
    EXPECT_FALSE(empty->FTopicList->HasTT(QStringLiteral("page")));
}

TEST_F(TopicListTest, GetVisibleTopics_OneEmptyLinePerTopicInTheMenu)
{
    auto site = openTopics(Topic(QStringLiteral("a"), "0") +
                           Topic(QStringLiteral("b"), "1", QStringLiteral("<visible>0</visible>")) +
                           Topic(QStringLiteral("c"), "2", QStringLiteral("<visible>1</visible>")));
    // The old entry shows that the call replaces the contents of the list it is given instead of
    // adding to them.
    QStringList visibles{QStringLiteral("stale")};
    site->FTopicList->GetVisibleTopics(visibles);
    // The two lines stand for "a", which has no visible value and counts as shown, and "c"; "b" is
    // left out.
    EXPECT_EQ(visibles, (QStringList{QString(), QString()}));
}

TEST_F(TopicListTest, FreeingTopics_RemovesTheirElementsFromTheDocument)
{
    auto site = openTopics(Topic(QStringLiteral("a"), "0") + Topic(QStringLiteral("b"), "1") +
                           Topic(QStringLiteral("c"), "2"));
    TQxTopicList &list = *site->FTopicList;
    const TXMLTag *topics = topicsElement(*site);
    TQxTopic *b = list.Topic(1);
    EXPECT_EQ(list.GetTopicIndex(b), 1);

    // Taking a topic out of the list leaves its element.
    std::unique_ptr<TQxTopic> taken(list.Extract(1));
    EXPECT_EQ(list.Count(), 2);
    // The topic is still alive in "taken", so the pointer is valid and merely no longer listed.
    EXPECT_EQ(list.GetTopicIndex(b), -1);
    EXPECT_EQ(list.GetTopicIndex(nullptr), -1);
    // "c" has moved up from position 2 to 1.
    EXPECT_EQ(list.GetTopicIndex(list.Topic(1)), 1);
    EXPECT_EQ(topics->Count(), 3);

    // Destroying the topic is what removes its element, taking the count from 3 to 2.
    taken.reset();
    ASSERT_EQ(topics->Count(), 2);
    EXPECT_EQ(topics->Children.at(0)->GetAttr(QStringLiteral("uid")), QStringLiteral("a"));
    EXPECT_EQ(topics->Children.at(1)->GetAttr(QStringLiteral("uid")), QStringLiteral("c"));

    // Clear() frees the topics it holds, so their elements leave the document as well.
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(topics->Count(), 0);
}

} // namespace uqxTopicList_test
