/*
 * Checks how a topic of a site document is created, repaired, upgraded, queried, marked as
 * modified and shortened to a description. Most tests write topics as XML text, open a site from
 * it and then compare the resulting element tree, reached through FXMLData, with what the getters
 * of the topic return. Opening does the repairs, so a state that opening would mend has to be
 * written into the tree afterwards. Each test builds its own site, and the table-driven ones give
 * their topics rising indexes so that position i in the topic list is case i. The truncation cases
 * at the end need no site and call a static function on plain strings.
 */
#include "model/uqxTopic.h"

#include "SharedUni/sNKXML.h"
#include "model/uqxSite.h"
#include "model/uqxTopicList.h"

#include "support/FileBytes.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace uqxTopic_test {

namespace {

// Returns an AssertionResult instead of a bool so that a failing EXPECT_TRUE prints both the text
// and the pattern. The match is a search, not a full match, so a pattern has to bring its own ^
// and $ to cover the whole text.
testing::AssertionResult Matches(const QString &pattern, const QString &text)
{
    if (QRegularExpression(pattern).match(text).hasMatch())
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << '"' << text.toStdString() << "\" is no " << pattern.toStdString();
}

// 8 random letters and digits: a new topic or paragraph uid.
testing::AssertionResult IsRandomUid(const QString &uid)
{
    return Matches(QStringLiteral("^[0-9A-Za-z]{8}$"), uid);
}

// 32 lower-case hexadecimal digits: a new item uid.
testing::AssertionResult IsUniqueID(const QString &uid)
{
    return Matches(QStringLiteral("^[0-9a-f]{32}$"), uid);
}

// A topic of the current layout: one item with one paragraph.
QString CurrentTopic(const QString &uid, int index, const QString &general = QString(),
                     const QString &type = QStringLiteral("page"))
{
    // The uid is used three times: for "p" the topic is p, its item is item-p and its paragraph is
    // para-p, which lets tests predict these uids. The four values go into one arg() call, which
    // replaces the markers in a single pass, so a percent sign inside the inserted general XML is
    // not taken for another marker.
    return QStringLiteral("<topic uid=\"%1\" type=\"%2\"><general><index>%3</index>%4</general>"
                          "<data><items><item uid=\"item-%1\"><brickvals><brickval "
                          "uid=\"para-%1\"><title>T</title></brickval></brickvals></item>"
                          "</items></data></topic>")
        .arg(uid, type, QString::number(index), general);
}

// Lists the item uids in document order. An item without a uid still adds an empty string, so
// positions in the list match positions in the document; a topic without data.items gives an empty
// list.
QStringList ItemUids(const TQxTopic *topic)
{
    QStringList uids;
    const TXMLTag *items = topic->FXMLData->FindTag(QStringLiteral("data.items"));
    if (items) {
        for (const TXMLTag *item : items->FindTags(QStringLiteral("item")))
            uids << item->GetAttr(QStringLiteral("uid"));
    }
    return uids;
}

} // namespace

// Adds short ways to open a site that consists of topics only and to find a topic by uid. Tests
// that need other site settings call openSite themselves and write the topics element by hand.
class TopicTest : public SiteTest
{
protected:
    std::unique_ptr<TQxSite> openTopics(const QString &topics)
    {
        return openSite(QStringLiteral("<topics>") + topics + QStringLiteral("</topics>"));
    }
    // Passes on the result of the lookup unchecked, so a uid that opening has replaced must not be
    // used here; tests with such uids go by list position instead.
    static TQxTopic *byUid(const TQxSite &site, const QString &uid)
    {
        return site.GetTopicFromUID(uid);
    }
};

// Creation and repair

TEST_F(TopicTest, TypeRepairAndDefaultItem_PerType)
{
    struct Case
    {
        // A null pointer and an empty string are separate cases: the first writes no type
        // attribute at all, the second writes type="". Both have to end up as "page".
        const char *typeAttr; // nullptr: no attribute
        const char *type;
        int items;
    };
    // Absent, empty, unknown and wrongly cased types all fall back to "page", so the comparison is
    // case-sensitive. Page, album and catalogue topics get one default item, while group, external
    // and calendar topics stay without items.
    const Case cases[] = {
        {nullptr, "page", 1},          {"", "page", 1},       {"bogus", "page", 1},
        {"Page", "page", 1},           {"page", "page", 1},   {"album", "album", 1},
        {"catalogue", "catalogue", 1}, {"group", "group", 0}, {"external", "external", 0},
        {"calendar", "calendar", 0},
    };
    QString topics;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const QString type =
            cases[i].typeAttr ? QStringLiteral(" type=\"%1\"").arg(cases[i].typeAttr) : QString();
        // The first arg() fills both %1 markers with the number and the second fills %2. Case 5
        // becomes a topic with uid "t5", type="album" and index 5; case 0 has no type attribute
        // because its text for %2 is empty.
        topics += QStringLiteral("<topic uid=\"t%1\"%2><general><index>%1</index></general>"
                                 "</topic>")
                      .arg(i)
                      .arg(type);
    }
    auto site = openTopics(topics);

    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.typeAttr ? c.typeAttr : "(none)");
        const TQxTopic *topic = site->FTopicList->Topic(i);
        EXPECT_EQ(topic->GetType(), QLatin1String(c.type));
        const TXMLTag *items = topic->FXMLData->FindTag(QStringLiteral("data.items"));
        // A missing data.items counts as an empty list, so types without a default item pass
        // whether or not the container element exists.
        const TXMLTags itemList = items ? items->FindTags(QStringLiteral("item")) : TXMLTags();
        // This has to be an ASSERT, because the lines below read itemList.at(0), which must not be
        // called on an empty list.
        ASSERT_EQ(itemList.size(), c.items);
        if (c.items == 0)
            continue;
        // The default item has one paragraph with the defaults of its kind, not "default" texts.
        const TXMLTags paragraphs = itemList.at(0)
                                        ->FindTag(QStringLiteral("brickvals"))
                                        ->FindTags(QStringLiteral("brickval"));
        ASSERT_EQ(paragraphs.size(), 1);
        EXPECT_TRUE(IsRandomUid(paragraphs.at(0)->GetAttr(QStringLiteral("uid"))));
        EXPECT_NE(paragraphs.at(0)->ReadString(QStringLiteral("title")), QString());
        EXPECT_NE(paragraphs.at(0)->ReadString(QStringLiteral("title")), QStringLiteral("default"));
        EXPECT_NE(paragraphs.at(0)->ReadString(QStringLiteral("text")), QStringLiteral("default"));
        // None of these topics sets useprice, so the default item must come without a shopinfo
        // element. The priced counterpart is tested next.
        EXPECT_EQ(itemList.at(0)->FindTag(QStringLiteral("shopinfo")), nullptr);
    }
    // Repairs on opening are not changes of the user.
    EXPECT_FALSE(site->Modified());
    // Filling in types and items must neither reset the main object nor leave a
    // general.modified_tag in a topic; a user change does both, as the SetModified tests show.
    EXPECT_EQ(main.resets, 0);
    for (const TQxTopic *topic : site->FTopicList->Topics())
        EXPECT_EQ(topic->FXMLData->FindTag(QStringLiteral("general.modified_tag")), nullptr);
}

// With useprice set to 1, the default item made on opening also carries shopinfo.price, with the
// text "100.00". The dotted path data.items.item leads to the first item.
TEST_F(TopicTest, DefaultItemOfAPricedTopic_HasTheDefaultPrice)
{
    auto site = openTopics(QStringLiteral(
        "<topic uid=\"c\" type=\"catalogue\"><general><useprice>1</useprice></general></topic>"));
    const TXMLTag *item =
        byUid(*site, QStringLiteral("c"))->FXMLData->FindTag(QStringLiteral("data.items.item"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->ReadString(QStringLiteral("shopinfo.price")), QStringLiteral("100.00"));
}

TEST_F(TopicTest, TopicWithItems_GetsNoDefaultItem)
{
    // The expected list holds exactly item-p, so this catches both an extra default item and a
    // renewed uid.
    auto site = openTopics(CurrentTopic(QStringLiteral("p"), 0));
    EXPECT_EQ(ItemUids(byUid(*site, QStringLiteral("p"))), QStringList{"item-p"});
}

// An old "dir" attribute takes precedence over the stored uid after one trailing slash or
// backslash is removed. If nothing is left, the stored uid stays; if a reserved name is left, a
// random uid is made.
TEST_F(TopicTest, OldFolderName_BecomesTheUid)
{
    struct Case
    {
        const char *dir;
        const char *uid; // nullptr: 8 random characters
    };
    // Only one delimiter is removed, so a name ending in two backslashes keeps one of them. A lone
    // backslash becomes empty and falls back to "keep". "search" is refused with or without a
    // delimiter, while "Search" passes because reserved names are compared with case.
    const Case cases[] = {
        {"old\\", "old"},  {"old/", "old"},      {"old", "old"},      {"old\\\\", "old\\"},
        {"\\", "keep"},    {"", "keep"},         {"search", nullptr}, {"search\\", nullptr},
        {"tos/", nullptr}, {"Search", "Search"},
    };
    QString topics;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        // Documents write a backslash of an attribute value doubled.
        const QString dir =
            QString::fromLatin1(cases[i].dir).replace(u'\\', QStringLiteral("\\\\"));
        // The topics all share the uid "keep", so that a result of "keep" proves the fallback.
        // Since several topics can end up with the same uid, the checks below address them by list
        // position.
        topics += QStringLiteral("<topic uid=\"keep\" dir=\"%1\" type=\"group\"><general><index>%2"
                                 "</index></general></topic>")
                      .arg(dir)
                      .arg(i);
    }
    auto site = openTopics(topics);
    // A second opening of the same text gives the comparison value for the random uids: a reserved
    // name must lead to a different uid each time.
    auto again = openTopics(topics);

    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.dir);
        const QString uid = site->FTopicList->Topic(i)->GetTopicUID();
        if (c.uid) {
            EXPECT_EQ(uid, QLatin1String(c.uid));
        } else {
            // A reserved name gets a new random uid at every opening while "dir" stays.
            EXPECT_TRUE(IsRandomUid(uid));
            EXPECT_NE(again->FTopicList->Topic(i)->GetTopicUID(), uid);
        }
        // "dir" is read, never written.
        EXPECT_EQ(site->FTopicList->Topic(i)->FXMLData->GetAttr(QStringLiteral("dir")),
                  QLatin1String(c.dir));
    }
}

// A usable wish is returned unchanged, while no argument, an empty string or a reserved name gives
// a random uid. "Checkout" with a capital is not reserved and is returned as it is.
TEST_F(TopicTest, CreateNewTopicUID)
{
    EXPECT_EQ(TQxTopic::CreateNewTopicUID(QStringLiteral("news")), QStringLiteral("news"));
    EXPECT_EQ(TQxTopic::CreateNewTopicUID(QStringLiteral("Checkout")), QStringLiteral("Checkout"));

    const QString a = TQxTopic::CreateNewTopicUID();
    const QString b = TQxTopic::CreateNewTopicUID(QString());
    EXPECT_TRUE(IsRandomUid(a));
    EXPECT_TRUE(IsRandomUid(b));
    EXPECT_NE(a, b);

    for (const char *reserved : {"checkout", "search", "search2", "message", "tos"}) {
        SCOPED_TRACE(reserved);
        EXPECT_TRUE(TQxTopic::IsReservedTopicUID(QLatin1String(reserved)));
        EXPECT_TRUE(IsRandomUid(TQxTopic::CreateNewTopicUID(QLatin1String(reserved))));
    }
    // The reserved check is case-sensitive, and the empty string is not reserved;
    // CreateNewTopicUID nevertheless replaces an empty wish by a random uid.
    EXPECT_FALSE(TQxTopic::IsReservedTopicUID(QStringLiteral("TOS")));
    EXPECT_FALSE(TQxTopic::IsReservedTopicUID(QString()));
}

// Covers both ways of constructing a topic. With the third argument true it gives the bare element
// a uid and the type "external"; without it, the uid and type already present are kept.
TEST_F(TopicTest, Create_GivesAUidAndTheExternalType_FreeingRemovesTheElement)
{
    auto site = openTopics(QString());
    // Opening with no topics must still leave an empty site.topics element, since the test adds
    // its own children to it.
    TXMLTag *topics = site->FXMLData->FindTag(QStringLiteral("site.topics"));
    ASSERT_NE(topics, nullptr);
    {
        // The inner block sets the lifetime of the topic: its destructor runs at the closing brace
        // and removes the element from the tree, so the count goes from 1 back to 0. The element
        // pointer must not be used after that.
        TQxTopic topic(site.get(), topics->AddChild(QStringLiteral("topic")), true);
        EXPECT_TRUE(IsRandomUid(topic.GetTopicUID()));
        EXPECT_EQ(topic.GetType(), QStringLiteral("external"));
        EXPECT_EQ(topics->Count(), 1);
    }
    EXPECT_EQ(topics->Count(), 0);

    // The uid and type are set before the wrapper is built, so that the test can see the
    // constructor leave them alone.
    TXMLTag *kept = topics->AddChild(QStringLiteral("topic"));
    kept->SetAttr(QStringLiteral("uid"), QStringLiteral("mine"));
    kept->SetAttr(QStringLiteral("type"), QStringLiteral("group"));
    {
        TQxTopic topic(site.get(), kept);
        EXPECT_EQ(topic.GetTopicUID(), QStringLiteral("mine"));
        EXPECT_EQ(topic.GetType(), QStringLiteral("group"));
        // A caller that only drops the wrapper takes the element away first.
        topic.FXMLData = nullptr;
    }
    EXPECT_EQ(topics->Count(), 1);
}

TEST_F(TopicTest, ItemUidsSeenInAnEarlierTopic_AreRenewed)
{
    // Document order decides which topic keeps the uids, not the menu order.
    auto site = openTopics(QStringLiteral(
        "<topic uid=\"a\" type=\"page\"><general><index>1</index></general><data><items>"
        "<item uid=\"u1\"/><item uid=\"u2\"/><item/></items></data></topic>"
        "<topic uid=\"b\" type=\"page\"><general><index>0</index></general><data><items>"
        "<item uid=\"u1\"/><item uid=\"u3\"/><item uid=\"u3\"/><item uid=\"\"/></items></data>"
        "</topic>"));

    // Topic a stands first in the document and keeps u1 and u2 although its index is the higher
    // one. Its third item has no uid and stays that way: opening renews repeated item uids but
    // does not fill in missing ones.
    EXPECT_EQ(ItemUids(byUid(*site, QStringLiteral("a"))), (QStringList{"u1", "u2", ""}));
    const QStringList b = ItemUids(byUid(*site, QStringLiteral("b")));
    ASSERT_EQ(b.size(), 4);
    // In topic b, u1 was already taken by topic a and is replaced. The first u3 is new and stays,
    // the second repeats it within the same topic and is replaced, and the empty uid stays empty
    // rather than counting as a duplicate.
    EXPECT_TRUE(IsUniqueID(b.at(0)));
    EXPECT_EQ(b.at(1), QStringLiteral("u3"));
    EXPECT_TRUE(IsUniqueID(b.at(2)));
    EXPECT_NE(b.at(0), b.at(2));
    EXPECT_EQ(b.at(3), QString());
}

// The record of item uids already seen must not carry over from one opened site to the next, or
// the second opening would renew item-b. Within one site, though, a topic added later must still
// be checked against the existing ones.
TEST_F(TopicTest, BuildingTheListAgain_KeepsItemUids_ACopyMadeLaterGetsNewOnes)
{
    const QString topics =
        CurrentTopic(QStringLiteral("a"), 0) + CurrentTopic(QStringLiteral("b"), 1);
    auto first = openTopics(topics);
    auto second = openTopics(topics);

    EXPECT_EQ(ItemUids(byUid(*first, QStringLiteral("b"))), QStringList{"item-b"});
    TQxTopic *original = byUid(*second, QStringLiteral("b"));
    EXPECT_EQ(ItemUids(original), QStringList{"item-b"});

    TXMLTag *element =
        second->FXMLData->FindTag(QStringLiteral("site.topics"))->AddChild(QStringLiteral("t"));
    // The copy is made by writing the original as XML and parsing it into the new element, so at
    // this point it carries the same topic uid and the same item uid as the original.
    ASSERT_TRUE(element->ParseXML(original->FXMLData->GenerateXML()));
    // Clearing the uid before construction makes the constructor create a random one; otherwise
    // the copy would share the uid "b" with its original.
    element->SetAttr(QStringLiteral("uid"), QString());
    auto *copy = new TQxTopic(second.get(), element);
    second->FTopicList->Add(copy);

    const QStringList copied = ItemUids(copy);
    ASSERT_EQ(copied.size(), 1);
    EXPECT_TRUE(IsUniqueID(copied.at(0)));
    // The renewal must change the copy only, since other places may refer to the original by its
    // uid.
    EXPECT_EQ(ItemUids(original), QStringList{"item-b"});
    EXPECT_TRUE(IsRandomUid(copy->GetTopicUID()));
}

// Unlike item uids, missing and empty paragraph uids are filled in on opening. Uniqueness covers
// all items of a topic and ignores case, so Ab, aB and AB count as the same uid.
TEST_F(TopicTest, ParagraphUids_AreMadeUniqueWithinTheTopicWhateverTheirCase)
{
    auto site = openTopics(QStringLiteral(
        "<topic uid=\"p\" type=\"page\"><general><index>0</index></general><data><items>"
        "<item><brickvals><brickval/><brickval uid=\"Ab\"/><brickval uid=\"aB\"/>"
        "<brickval uid=\"\"/></brickvals></item>"
        "<item><brickvals><brickval uid=\"AB\"/><brickval uid=\"cd\"/></brickvals></item>"
        "</items></data></topic>"
        "<topic uid=\"q\" type=\"page\"><general><index>1</index></general><data><items>"
        "<item><brickvals><brickval uid=\"Ab\"/><brickval uid=\"cd\"/></brickvals></item>"
        "</items></data></topic>"));

    // Gathers the uids of both items in document order: the first item gives entries 0 to 3 and
    // the second gives 4 and 5. Only Ab at 1 and cd at 5 can stay; 0 and 3 were missing or empty,
    // and 2 and 4 repeat Ab in other case.
    QStringList uids;
    const TXMLTag *items =
        byUid(*site, QStringLiteral("p"))->FXMLData->FindTag(QStringLiteral("data.items"));
    for (const TXMLTag *item : items->Children)
        for (const TXMLTag *brickval : item->FindTag(QStringLiteral("brickvals"))->Children)
            uids << brickval->GetAttr(QStringLiteral("uid"));
    ASSERT_EQ(uids.size(), 6);
    EXPECT_EQ(uids.at(1), QStringLiteral("Ab"));
    EXPECT_EQ(uids.at(5), QStringLiteral("cd"));
    for (int i : {0, 2, 3, 4}) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(IsRandomUid(uids.at(i)));
    }
    // Folding to lower case before counting proves that the new random uids do not clash with the
    // kept ones by case either; six distinct entries must remain.
    QSet<QString> folded;
    for (const QString &uid : std::as_const(uids))
        folded.insert(uid.toLower());
    EXPECT_EQ(folded.size(), 6);

    // Paragraph uids need only be unique within their topic.
    const TXMLTag *other = byUid(*site, QStringLiteral("q"))
                               ->FXMLData->FindTag(QStringLiteral("data.items.item.brickvals"));
    EXPECT_EQ(other->Children.at(0)->GetAttr(QStringLiteral("uid")), QStringLiteral("Ab"));
    EXPECT_EQ(other->Children.at(1)->GetAttr(QStringLiteral("uid")), QStringLiteral("cd"));
}

// Checks three rewrites at once: the text of share moves into its child "enabled", parenttopicdir
// becomes parenttopicuid without its trailing backslash, and htmlindexfilename is removed. The
// index must come through unchanged.
TEST_F(TopicTest, Upgrade_RewritesNamesLeftByOlderVersions)
{
    // The first arg() sets the index and the second the share value, so general.arg(1).arg(0)
    // means index 1 and share 0. The finished text then fills the single %1 of each topic.
    const QString general = QStringLiteral(
        "<general><index>%1</index><share>%2</share><parenttopicdir>grp\\</parenttopicdir>"
        "<htmlindexfilename>old.html</htmlindexfilename></general>");
    // The same old values on a topic of the current layout, one without paragraphs (old
    // layout) and a group.
    const QString topics =
        QStringLiteral("<topic uid=\"cur\" type=\"page\">%1<data><items><item uid=\"i\">"
                       "<brickvals><brickval uid=\"b\"/></brickvals></item></items></data>"
                       "</topic>")
            .arg(general.arg(0).arg(1)) +
        QStringLiteral("<topic uid=\"old\" type=\"page\">%1<data><items><item uid=\"j\">"
                       "<title>x</title></item></items></data></topic>")
            .arg(general.arg(1).arg(0)) +
        QStringLiteral("<topic uid=\"grp\" type=\"group\">%1</topic>").arg(general.arg(2).arg(1));
    auto site = openTopics(topics);

    struct Case
    {
        const char *uid;
        const char *share;
        int index;
    };
    // The group "grp" names itself as its parent, and this is kept, because the upgrade only
    // translates the name and the parent does exist.
    for (const Case &c : {Case{"cur", "1", 0}, Case{"old", "0", 1}, Case{"grp", "1", 2}}) {
        SCOPED_TRACE(c.uid);
        const TQxTopic *topic = byUid(*site, QLatin1String(c.uid));
        ASSERT_NE(topic, nullptr);
        const TXMLTag *share = topic->FXMLData->FindTag(QStringLiteral("general.share"));
        ASSERT_NE(share, nullptr);
        // The old value must have moved, not been copied: share itself has no text left, and the 1
        // or 0 is found in share.enabled.
        EXPECT_EQ(share->AsString(), QString());
        EXPECT_EQ(share->ReadString(QStringLiteral("enabled")), QLatin1String(c.share));
        EXPECT_EQ(topic->ParentTopicUID(), QStringLiteral("grp"));
        EXPECT_EQ(topic->FXMLData->FindTag(QStringLiteral("general.parenttopicdir")), nullptr);
        EXPECT_EQ(topic->FXMLData->FindTag(QStringLiteral("general.htmlindexfilename")), nullptr);
        EXPECT_EQ(topic->TopicIndex(), c.index);
    }
}

// The old name is also replaced inside texts, attribute values and attribute names, not just as an
// element name. The search is case-sensitive and needs the complete word.
TEST_F(TopicTest, Upgrade_FindsTheOldParentNameInAnyTextOfACurrentTopic)
{
    struct Case
    {
        const char *general;
        const char *attr; // empty: the text of general.note
        const char *read;
    };
    // The second row has extra p characters in front, so a search that has partly matched must
    // still find the name that begins a few characters later. In that row only the first
    // occurrence changes and the second keeps the old name. The fourth row renames the attribute
    // and keeps its value "v".
    const Case cases[] = {
        {"<note>see parenttopicdir</note>", "", "see parenttopicuid"},
        {"<note>pppparenttopicdir and parenttopicdir</note>", "",
         "pppparenttopicuid and parenttopicdir"},
        {"<note k=\"xparenttopicdir\">n</note>", "k", "xparenttopicuid"},
        {"<note parenttopicdir=\"v\">n</note>", "parenttopicuid", "v"},
        // Near misses stay.
        {"<note>parenttopicdi p</note>", "", "parenttopicdi p"},
        {"<note>Parenttopicdir</note>", "", "Parenttopicdir"},
    };
    QString topics;
    for (int i = 0; i < int(std::size(cases)); ++i)
        topics += CurrentTopic(QStringLiteral("t%1").arg(i), i, QLatin1String(cases[i].general));
    auto site = openTopics(topics);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].general);
        const TXMLTag *note =
            site->FTopicList->Topic(i)->FXMLData->FindTag(QStringLiteral("general.note"));
        ASSERT_NE(note, nullptr);
        const QString attr = QLatin1String(cases[i].attr);
        // An empty attr reads the text of the note; otherwise the attribute of that name is read,
        // for the renamed attribute under its new name.
        EXPECT_EQ(attr.isEmpty() ? note->AsString() : note->GetAttr(attr),
                  QLatin1String(cases[i].read));
    }
}

// A single trailing slash or backslash is cut from a stored parenttopicuid, so "grp/" and "grp\"
// both lead to the topic grp. A plain or an empty value stays as it is.
TEST_F(TopicTest, ParentUidWithTrailingDelimiter_LosesIt)
{
    struct Case
    {
        const char *stored;
        const char *read;
    };
    const Case cases[] = {{"grp\\", "grp"}, {"grp/", "grp"}, {"grp", "grp"}, {"", ""}};
    QString topics;
    for (int i = 0; i < int(std::size(cases)); ++i)
        topics += CurrentTopic(QStringLiteral("t%1").arg(i), i,
                               QStringLiteral("<parenttopicuid>%1</parenttopicuid>")
                                   .arg(QLatin1String(cases[i].stored)));
    // The parent exists, so the opening keeps the uid.
    topics += QStringLiteral("<topic uid=\"grp\" type=\"group\"><general><index>9</index>"
                             "</general></topic>");
    auto site = openTopics(topics);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].stored);
        EXPECT_EQ(site->FTopicList->Topic(i)->ParentTopicUID(), QLatin1String(cases[i].read));
    }
}

// Opening must not touch a topic that needs no repair. The sample includes escaped characters, an
// unknown attribute, an empty iserv element and a paragraph with no content, so a rewrite or an
// added default would show up as a difference.
TEST_F(TopicTest, TopicOfTheCurrentLayout_IsLeftAsItIs)
{
    const QString xml = QStringLiteral(
        "<topic uid=\"p1\" type=\"page\" extra=\"x &amp; y\"><general><index>0</index>"
        "<name>Home &lt;b&gt;</name><share><enabled>1</enabled></share><parenttopicuid>grp"
        "</parenttopicuid></general><iserv/><data><items><item uid=\"i1\"><shopinfo><price>"
        "5.00</price></shopinfo><brickvals><brickval uid=\"b1\"><title>T</title><text>&lt;p&gt;"
        "x&lt;/p&gt;</text></brickval><brickval uid=\"b2\"/></brickvals></item></items></data>"
        "</topic>");
    // The same text is parsed without a site, and both trees are written out by GenerateXML.
    // Differences in formatting between the literal and the generated text therefore cannot cause
    // a failure.
    TXMLTag reference;
    ASSERT_TRUE(reference.ParseXML(xml));

    // The parent grp is opened along with the topic, because a parenttopicuid that leads nowhere
    // would be repaired and the comparison would fail.
    auto site = openTopics(xml + QStringLiteral("<topic uid=\"grp\" type=\"group\"><general>"
                                                "<index>1</index></general></topic>"));
    EXPECT_EQ(byUid(*site, QStringLiteral("p1"))->FXMLData->GenerateXML(), reference.GenerateXML());
}

// Settings

TEST_F(TopicTest, TopicIndex_ReadsZeroForAbsentOrOddTexts)
{
    auto site = openTopics(CurrentTopic(QStringLiteral("p"), 0));
    TQxTopic *topic = byUid(*site, QStringLiteral("p"));
    struct Case
    {
        const char *text;
        int index;
    };
    // The text must be a number as a whole: "12abc" gives 0, not 12. Negative numbers are
    // accepted.
    for (const Case &c :
         {Case{"7", 7}, Case{"-3", -3}, Case{"abc", 0}, Case{"", 0}, Case{"12abc", 0}}) {
        SCOPED_TRACE(c.text);
        topic->FXMLData->WriteString(QStringLiteral("general.index"), QLatin1String(c.text));
        EXPECT_EQ(topic->TopicIndex(), c.index);
    }
    topic->FXMLData->DeleteTag(QStringLiteral("general.index"));
    EXPECT_EQ(topic->TopicIndex(), 0);

    topic->SetTopicIndex(4);
    EXPECT_EQ(topic->FXMLData->ReadString(QStringLiteral("general.index")), QStringLiteral("4"));
    // Setting the index writes general.index but leaves the site unmodified, so a caller that
    // wants the change recorded has to mark it separately.
    EXPECT_FALSE(site->Modified());
}

TEST_F(TopicTest, MenuAndShopFlags)
{
    struct Case
    {
        const char *general;
        bool noMenuButton, usePrice, useCart;
    };
    // A topic has a menu button unless visible is 0, so an absent element counts as visible. The
    // cart depends on the price: usecart alone has no effect, and UseCart is true only when
    // useprice is set too.
    const Case cases[] = {
        {"", false, false, false},
        {"<visible>1</visible>", false, false, false},
        {"<visible>0</visible>", true, false, false},
        {"<usecart>1</usecart>", false, false, false},
        {"<useprice>1</useprice>", false, true, false},
        {"<useprice>1</useprice><usecart>1</usecart>", false, true, true},
    };
    QString topics;
    for (int i = 0; i < int(std::size(cases)); ++i)
        topics += CurrentTopic(QStringLiteral("t%1").arg(i), i, QLatin1String(cases[i].general));
    auto site = openTopics(topics);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.general);
        const TQxTopic *topic = site->FTopicList->Topic(i);
        EXPECT_EQ(topic->NoMenuButton(), c.noMenuButton);
        EXPECT_EQ(topic->UsePrice(), c.usePrice);
        EXPECT_EQ(topic->UseCart(), c.useCart);
    }
}

TEST_F(TopicTest, TopicName_InTheLanguageBeingGenerated)
{
    // Topic a has a default and a German name, b only a default name and c none, which covers each
    // step of the fallback.
    auto site =
        openTopics(CurrentTopic(QStringLiteral("a"), 0,
                                QStringLiteral("<name>Home</name><name-de>Heim</name-de>")) +
                   CurrentTopic(QStringLiteral("b"), 1, QStringLiteral("<name>News</name>")) +
                   CurrentTopic(QStringLiteral("c"), 2));
    EXPECT_EQ(byUid(*site, QStringLiteral("a"))->TopicName(), QStringLiteral("Home"));
    EXPECT_EQ(byUid(*site, QStringLiteral("c"))->TopicName(), QStringLiteral("topic"));

    // The extension is appended to the element name, so "-de" reads name-de. If that is missing
    // the plain name is used, and without either the result is "topic". Setting it on the open
    // site takes effect at the next call.
    site->FML_LangISO639Ext = QStringLiteral("-de");
    EXPECT_EQ(byUid(*site, QStringLiteral("a"))->TopicName(), QStringLiteral("Heim"));
    EXPECT_EQ(byUid(*site, QStringLiteral("b"))->TopicName(), QStringLiteral("News"));
    EXPECT_EQ(byUid(*site, QStringLiteral("c"))->TopicName(), QStringLiteral("topic"));
}

TEST_F(TopicTest, UnderConstruction_NeverForTheIntroPageOrALoneTopic)
{
    const QString building = QStringLiteral("<underconstruction>1</underconstruction>");
    // The flag is set on this topic, yet the result is false because it is the only topic of its
    // site.
    auto lone = openTopics(CurrentTopic(QStringLiteral("a"), 0, building));
    EXPECT_FALSE(byUid(*lone, QStringLiteral("a"))->UnderConstruction());

    // Three topics rule out the lone-topic exception. Topics a and c both carry the flag, but c is
    // named as siteintropage, so only a is reported as under construction.
    auto site = openSite(
        QStringLiteral("<general><siteintropage>c</siteintropage></general>"
                       "<topics>") +
        CurrentTopic(QStringLiteral("a"), 0, building) + CurrentTopic(QStringLiteral("b"), 1) +
        CurrentTopic(QStringLiteral("c"), 2, building) + QStringLiteral("</topics>"));
    EXPECT_TRUE(byUid(*site, QStringLiteral("a"))->UnderConstruction());
    EXPECT_FALSE(byUid(*site, QStringLiteral("b"))->UnderConstruction());
    EXPECT_FALSE(byUid(*site, QStringLiteral("c"))->UnderConstruction());

    TQxTopic *b = byUid(*site, QStringLiteral("b"));
    // Unlike SetTopicIndex, this setter also marks the site as modified.
    b->SetUnderConstruction(true);
    EXPECT_TRUE(b->UnderConstruction());
    EXPECT_EQ(b->FXMLData->ReadString(QStringLiteral("general.underconstruction")),
              QStringLiteral("1"));
    EXPECT_TRUE(site->Modified());
}

TEST_F(TopicTest, GroupTypeAndParent)
{
    // The set covers a group without a grouptype (g1), one with it (g2), a group in a group (g3),
    // a page in a group (p1), a page below a page (p2), a page with no parent (p3) and parent
    // loops (x1 with x2, x3 with itself).
    auto site = openTopics(
        CurrentTopic(QStringLiteral("g1"), 0, QString(), QStringLiteral("group")) +
        CurrentTopic(QStringLiteral("g2"), 1, QStringLiteral("<grouptype>article</grouptype>"),
                     QStringLiteral("group")) +
        CurrentTopic(QStringLiteral("g3"), 2, QStringLiteral("<parenttopicuid>g2</parenttopicuid>"),
                     QStringLiteral("group")) +
        CurrentTopic(QStringLiteral("p1"), 3,
                     QStringLiteral("<parenttopicuid>g2</parenttopicuid>")) +
        CurrentTopic(QStringLiteral("p2"), 4,
                     QStringLiteral("<parenttopicuid>p1</parenttopicuid>")) +
        CurrentTopic(QStringLiteral("p3"), 5) +
        CurrentTopic(QStringLiteral("p4"), 6,
                     QStringLiteral("<parenttopicuid>nosuch</parenttopicuid>")) +
        CurrentTopic(QStringLiteral("p5"), 7,
                     QStringLiteral("<parenttopicuid>G2</parenttopicuid>")) +
        CurrentTopic(QStringLiteral("x1"), 8,
                     QStringLiteral("<parenttopicuid>x2</parenttopicuid>")) +
        CurrentTopic(QStringLiteral("x2"), 9,
                     QStringLiteral("<parenttopicuid>x1</parenttopicuid>")) +
        CurrentTopic(QStringLiteral("x3"), 10,
                     QStringLiteral("<parenttopicuid>x3</parenttopicuid>")));
    // Dangling parents are repaired by the opening; these are made after it.
    byUid(*site, QStringLiteral("p4"))
        ->FXMLData->WriteString(QStringLiteral("general.parenttopicuid"), QStringLiteral("nosuch"));
    // Only a lower-case g2 exists, so this parent must not be found: the lookup of uids is
    // case-sensitive.
    byUid(*site, QStringLiteral("p5"))
        ->FXMLData->WriteString(QStringLiteral("general.parenttopicuid"), QStringLiteral("G2"));

    struct Case
    {
        const char *uid;
        const char *groupType;
        const char *parent; // nullptr: none
        bool article;
    };
    // A group answers with its own grouptype, or "portal" if it has none, so g3 does not take
    // "article" from g2. Other topics walk up to the nearest group: p2 goes through p1 to g2 and
    // gets "article". A loop without a group ends with an empty string. IsGroupArticle holds for
    // the group g2 itself, not for its members.
    const Case cases[] = {
        {"g1", "portal", nullptr, false}, {"g2", "article", nullptr, true},
        {"g3", "portal", "g2", false},    {"p1", "article", "g2", false},
        {"p2", "article", "p1", false},   {"p3", "", nullptr, false},
        {"p4", "", nullptr, false},       {"p5", "", nullptr, false},
        {"x1", "", "x2", false},          {"x3", "", "x3", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.uid);
        const TQxTopic *topic = byUid(*site, QLatin1String(c.uid));
        EXPECT_EQ(topic->TopicGroupType(), QLatin1String(c.groupType));
        EXPECT_EQ(topic->IsGroupArticle(), c.article);
        // The parent is reported even in a loop: x1 gives x2, and x3 gives itself. Code that walks
        // upwards must therefore guard against going round for ever.
        const TQxTopic *parent = topic->GetParentTopic();
        if (c.parent) {
            ASSERT_NE(parent, nullptr);
            EXPECT_EQ(parent->GetTopicUID(), QLatin1String(c.parent));
        } else {
            EXPECT_EQ(parent, nullptr);
        }
    }
}

// Modified state

class TopicModifiedTest : public TopicTest
{
protected:
    // An absent general.modified_tag reads as 0, so 0 stands for untouched and -1 is the value
    // written by SetModified.
    int modifiedTag(const TQxSite &site, const char *uid)
    {
        return byUid(site, QLatin1String(uid))
            ->FXMLData->ReadInteger(QStringLiteral("general.modified_tag"), 0);
    }
};

TEST_F(TopicModifiedTest, SetModified_MarksTheSiteTheTopicAndItsGroups)
{
    auto site =
        openTopics(CurrentTopic(QStringLiteral("grp"), 0, QString(), QStringLiteral("group")) +
                   CurrentTopic(QStringLiteral("sub"), 1,
                                QStringLiteral("<parenttopicuid>grp</parenttopicuid>"),
                                QStringLiteral("group")) +
                   CurrentTopic(QStringLiteral("leaf"), 2,
                                QStringLiteral("<parenttopicuid>sub</parenttopicuid>")) +
                   CurrentTopic(QStringLiteral("other"), 3));
    ASSERT_FALSE(site->Modified());

    // Passing false on an unmodified topic must do nothing, neither mark the site nor write a tag.
    byUid(*site, QStringLiteral("leaf"))->SetModified(false);
    EXPECT_FALSE(site->Modified());
    EXPECT_EQ(modifiedTag(*site, "leaf"), 0);

    // The mark climbs the whole chain of parents, from leaf to sub to grp, and does not reach
    // topics outside it, so "other" keeps 0.
    byUid(*site, QStringLiteral("leaf"))->SetModified(true);
    EXPECT_TRUE(site->Modified());
    EXPECT_GT(main.resets, 0);
    EXPECT_EQ(modifiedTag(*site, "leaf"), -1);
    EXPECT_EQ(modifiedTag(*site, "sub"), -1);
    EXPECT_EQ(modifiedTag(*site, "grp"), -1);
    EXPECT_EQ(modifiedTag(*site, "other"), 0);
}

TEST_F(TopicModifiedTest, SetModified_EndsOnParentLoops)
{
    // Holds the two shapes of loop: a topic that is its own parent, and two that name each other.
    // A walk that only stopped at a missing parent would never return here.
    auto site = openTopics(CurrentTopic(QStringLiteral("self"), 0,
                                        QStringLiteral("<parenttopicuid>self</parenttopicuid>")) +
                           CurrentTopic(QStringLiteral("x1"), 1,
                                        QStringLiteral("<parenttopicuid>x2</parenttopicuid>")) +
                           CurrentTopic(QStringLiteral("x2"), 2,
                                        QStringLiteral("<parenttopicuid>x1</parenttopicuid>")));

    byUid(*site, QStringLiteral("self"))->SetModified(true);
    EXPECT_EQ(modifiedTag(*site, "self"), -1);
    EXPECT_EQ(modifiedTag(*site, "x1"), 0);

    // Starting at x1, the walk marks x2 and ends when it comes back to x1, so both carry the tag.
    byUid(*site, QStringLiteral("x1"))->SetModified(true);
    EXPECT_EQ(modifiedTag(*site, "x1"), -1);
    EXPECT_EQ(modifiedTag(*site, "x2"), -1);
    EXPECT_TRUE(site->Modified());
}

TEST_F(TopicModifiedTest, SetModified_OfAPricedTopicOrGroup_MakesTheShopFilesDirty)
{
    // The page "item" has no useprice of its own and is priced only through its parent group,
    // while "plain" has neither. This separates the effect of the parent from that of the topic.
    auto site =
        openTopics(CurrentTopic(QStringLiteral("shop"), 0, QStringLiteral("<useprice>1</useprice>"),
                                QStringLiteral("group")) +
                   CurrentTopic(QStringLiteral("item"), 1,
                                QStringLiteral("<parenttopicuid>shop</parenttopicuid>")) +
                   CurrentTopic(QStringLiteral("plain"), 2));
    // The folder name is appended directly, so FDirOutput has to end in a separator.
    const QString shopFile = site->FDirOutput + QStringLiteral("_qxsc/cart.js");
    // The existence of this file is the probe: it is gone once the shop files count as dirty. The
    // helper runs twice because the first priced change deletes the file; mkpath also succeeds
    // when the folder already exists.
    const auto writeShopFile = [&] {
        QDir().mkpath(QFileInfo(shopFile).path());
        WriteBytes(shopFile, "cart");
    };

    writeShopFile();
    byUid(*site, QStringLiteral("plain"))->SetModified(true);
    EXPECT_TRUE(QFileInfo::exists(shopFile));

    byUid(*site, QStringLiteral("item"))->SetModified(true);
    EXPECT_FALSE(QFileInfo::exists(shopFile));

    writeShopFile();
    byUid(*site, QStringLiteral("shop"))->SetModified(true);
    EXPECT_FALSE(QFileInfo::exists(shopFile));
}

// Uids and references of items and paragraphs

TEST_F(TopicTest, ItemAndParagraphUids_AreMadeOnFirstUse)
{
    // A null element gives an empty uid instead of failing, for items as well as for paragraphs.
    auto site = openTopics(CurrentTopic(QStringLiteral("p"), 2));
    TQxTopic *topic = byUid(*site, QStringLiteral("p"));
    EXPECT_EQ(topic->Item_GetUId(nullptr), QString());
    EXPECT_EQ(topic->BrickVal_GetUId(nullptr), QString());

    TXMLTag *items = topic->FXMLData->FindTag(QStringLiteral("data.items"));
    EXPECT_EQ(topic->Item_GetUId(items->Children.at(0)), QStringLiteral("item-p"));
    // An item added after opening has no uid yet. The first Item_GetUId makes one and stores it in
    // the element, so a repeated call returns the same value.
    TXMLTag *item = items->AddChild(QStringLiteral("item"));
    const QString itemUid = topic->Item_GetUId(item);
    EXPECT_TRUE(IsUniqueID(itemUid));
    EXPECT_EQ(item->GetAttr(QStringLiteral("uid")), itemUid);
    EXPECT_EQ(topic->Item_GetUId(item), itemUid);

    // With true as second argument, FindTag creates the missing brickvals and brickval elements on
    // the way, which gives a paragraph without a uid.
    TXMLTag *brickval = item->FindTag(QStringLiteral("brickvals.brickval"), true);
    const QString paraUid = topic->BrickVal_GetUId(brickval);
    EXPECT_TRUE(IsRandomUid(paraUid));
    EXPECT_EQ(topic->BrickVal_GetUId(brickval), paraUid);

    EXPECT_TRUE(IsRandomUid(TQxTopic::BrickVal_BuildUid()));
    // Asking for a uid may write it into the tree, but this does not count as a change of the
    // site.
    EXPECT_FALSE(site->Modified());
}

TEST_F(TopicTest, ShopItemReferences)
{
    auto site = openTopics(CurrentTopic(QStringLiteral("p"), 2));
    TQxTopic *topic = byUid(*site, QStringLiteral("p"));
    struct Case
    {
        int itemIndex;
        const char *ref;
    };
    // The reference is the topic index plus one, a hyphen and the item index plus one, padded to
    // at least three digits. Topic index 2 and item index 6 give "3-007"; item index 1233 gives
    // "3-1234", as longer numbers are not cut.
    for (const Case &c : {Case{0, "3-001"}, Case{6, "3-007"}, Case{8, "3-009"}, Case{9, "3-010"},
                          Case{98, "3-099"}, Case{99, "3-100"}, Case{1233, "3-1234"}}) {
        SCOPED_TRACE(c.itemIndex);
        EXPECT_EQ(topic->ShopItem_GetDefaultRef(c.itemIndex), QLatin1String(c.ref));
    }

    TXMLTag *items = topic->FXMLData->FindTag(QStringLiteral("data.items"));
    items->AddChild(QStringLiteral("item"));
    TXMLTag *third = items->AddChild(QStringLiteral("item"));
    // An index of -1 makes the function look up the position of the element: the third item stands
    // at index 2, hence "3-003". An index of 0 or more is used as given, so 4 gives "3-005"
    // although the element is elsewhere.
    EXPECT_EQ(topic->ShopItem_GetRef(third, -1), QStringLiteral("3-003"));
    EXPECT_EQ(topic->ShopItem_GetRef(third, 4), QStringLiteral("3-005"));
    // A reference stored in shopinfo.reference takes precedence over the computed one.
    third->WriteString(QStringLiteral("shopinfo.reference"), QStringLiteral("REF-9"));
    EXPECT_EQ(topic->ShopItem_GetRef(third, -1), QStringLiteral("REF-9"));
    EXPECT_EQ(topic->ShopItem_GetRef(nullptr, -1), QString());
}

// Short descriptions

TEST(TopicTruncateDescriptionTest, Cases)
{
    // A blank stands at every index that leaves 4 when divided by 5. With the limit of 400 the cut
    // falls at the blank at index 399, leaving 399 characters before the ellipsis; with the small
    // limit of 200 it falls at index 199.
    const QString words = QStringLiteral("abcd ").repeated(200); // 1,000 characters
    // The five full stops fill indexes 395 to 399, just before the limit of 400. All of them are
    // dropped, so the result is 395 times x and the ellipsis, not a longer row of dots.
    const QString dots = QStringLiteral("x").repeated(395) + QStringLiteral(".....") +
                         QStringLiteral("y").repeated(100);
    struct Case
    {
        const char *name;
        QString txt;
        // small lowers the limit from 400 to 200 characters, wiki has markup, entities and line
        // breaks converted to plain text, and se2 leaves out the closing "...".
        bool small, wiki, se2;
        QString expected;
    };
    // Without a usable cut character in the last 100 characters, 299 remain, or 99 with the small
    // limit. A first line break after 10 or more characters ends the text early; after 9 it is
    // ignored. Following lines are added while they end in a break within the limit, until an
    // empty line or a list line. "First line here" and its break take 17 characters, so with 182
    // more the next break is at index 199 and counts; with 183 it is at 200 and does not.
    const Case cases[] = {
        {"empty", QString(), false, true, false, QString()},
        {"short text whole", QStringLiteral("a").repeated(150), false, true, false,
         QStringLiteral("a").repeated(150)},
        {"short text converted", QStringLiteral("<p>a &amp; b</p>"), false, true, false,
         QStringLiteral("a & b ")},
        {"short text unconverted", QStringLiteral("<p>a &amp; b</p>"), false, false, false,
         QStringLiteral("<p>a &amp; b</p>")},
        {"long text cut before a blank", words, false, true, false,
         words.left(399) + QStringLiteral("...")},
        {"small limit", words, true, true, false, words.left(199) + QStringLiteral("...")},
        {"no cut character within 100", QStringLiteral("a").repeated(1000), false, true, false,
         QStringLiteral("a").repeated(299) + QStringLiteral("...")},
        {"run of cut characters dropped", dots, false, false, false,
         QStringLiteral("x").repeated(395) + QStringLiteral("...")},
        {"first break too early", QStringLiteral("abcd\r\n") + QStringLiteral("e").repeated(150),
         false, false, false, QStringLiteral("abcd\r\n") + QStringLiteral("e").repeated(150)},
        {"first break at 10", QStringLiteral("123456789\r\nrest"), false, false, false,
         QStringLiteral("123456789\r\nrest")},
        {"first break at 11", QStringLiteral("1234567890\r\nrest"), false, false, false,
         QStringLiteral("1234567890...")},
        {"first line ends in a full stop", QStringLiteral("Sentence one.\r\n- item"), false, false,
         false, QStringLiteral("Sentence one...")},
        {"following lines joined until a list",
         QStringLiteral("First line here\r\nsecond line\r\nthird\r\n- item\r\nmore"), false, false,
         false, QStringLiteral("First line here\r\nsecond line\r\nthird...")},
        {"joined lines converted",
         QStringLiteral("First line here\r\nsecond line\r\nthird\r\n- item\r\nmore"), false, true,
         false, QStringLiteral("First line here second line third...")},
        {"empty line stops", QStringLiteral("First line here\r\n\r\nmore\r\n"), false, false, false,
         QStringLiteral("First line here...")},
        {"last line has no break", QStringLiteral("First line here\r\nsecond line"), false, false,
         false, QStringLiteral("First line here...")},
        {"next break beyond the limit",
         QStringLiteral("First line here\r\n") + QStringLiteral("b").repeated(190) +
             QStringLiteral("\r\nend"),
         true, false, false, QStringLiteral("First line here...")},
        {"next break at the limit",
         QStringLiteral("First line here\r\n") + QStringLiteral("b").repeated(182) +
             QStringLiteral("\r\nend"),
         true, false, false,
         QStringLiteral("First line here\r\n") + QStringLiteral("b").repeated(182) +
             QStringLiteral("...")},
        {"next break just past the limit",
         QStringLiteral("First line here\r\n") + QStringLiteral("b").repeated(183) +
             QStringLiteral("\r\nend"),
         true, false, false, QStringLiteral("First line here...")},
        {"text of the limit whole", QStringLiteral("a").repeated(400), false, true, false,
         QStringLiteral("a").repeated(400)},
        {"first break beyond the limit", QStringLiteral("c").repeated(250) + "\r\nend", true, false,
         false, QStringLiteral("c").repeated(99) + QStringLiteral("...")},
        {"without ellipsis", QStringLiteral("1234567890\r\nrest"), false, false, true,
         QStringLiteral("1234567890")},
        {"markup longer than the limit, text shorter", QStringLiteral("<b>x</b>").repeated(60),
         false, true, false, QStringLiteral("x ").repeated(60)},
    };
    // In the last row the source has 60 times 8, or 480 characters, but only 120 after conversion.
    // It stays whole, so with wiki set the converted length is what is held against the limit of
    // 400.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TQxTopic::TruncateDescription(c.txt, c.small, c.wiki, c.se2), c.expected);
    }
}

} // namespace uqxTopic_test
