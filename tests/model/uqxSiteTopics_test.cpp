/*
 * Checks the work on a site's topics, the entries of its menu: finding free names and folders,
 * adding, copying, grouping and removing them, and finally deleting the site folder. Where topics
 * matter, a test builds a document from small element helpers, opens it as a site and looks at the
 * two sides that must stay in step, the topic list in menu order and the document's elements. The
 * index stored with a topic ties them together, since it gives the order when the document is read
 * back. Questions are answered in advance through main.answer and counted afterwards.
 */
#include "model/uqxSite.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKXML.h"
#include "model/uqxSiteLock.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include "support/FileBytes.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace uqxSiteTopics_test {

namespace {

// A topic element of the current layout: uid, type, further "general" values, one item.
QString Topic(const QString &uid, const QString &type, const QString &general = QString())
{
    // Item and paragraph uids are derived from the topic's, so a copy that kept its source's uids
    // can be told at once. The uid goes into the markup as it is, so the caller must escape it;
    // general is markup itself, put together from the helpers below.
    return QStringLiteral("<topic uid=\"%1\" type=\"%2\"><general>%3</general><data><items>"
                          "<item uid=\"item-%1\"><brickvals><brickval uid=\"b-%1\"/></brickvals>"
                          "</item></items></data></topic>")
        .arg(uid, type, general);
}

QString Name(const QString &name)
{
    return QStringLiteral("<name>%1</name>").arg(name);
}

QString Parent(const QString &uid)
{
    return QStringLiteral("<parenttopicuid>%1</parenttopicuid>").arg(uid);
}

// A group name is plain text kept in the topic, apart from the parent uid above. A topic can have
// either without the other, as the album tests show.
QString GroupName(const QString &name)
{
    return QStringLiteral("<groupname>%1</groupname>").arg(name);
}

// Makes a topic one that sells through the cart. The two flags are separate: DisableShopcart takes
// back the cart but leaves the prices.
const QString CartOn = QStringLiteral("<useprice>1</useprice><usecart>1</usecart>");

} // namespace

// The helpers look from two sides: uids and expectIndexesArePlaces go through the topic list,
// which is in menu order, while topicElementCount and general read the document. An operation that
// changes one side and forgets the other can thus be noticed.
class SiteTopicsTest : public SiteTest
{
protected:
    static QStringList uids(const TQxSite &site)
    {
        QStringList result;
        for (const TQxTopic *topic : site.FTopicList->Topics())
            result << topic->GetTopicUID();
        return result;
    }
    // Demands index 0 for the first topic, 1 for the next and so on. This does not hold for any
    // list: indexes read as 0, 0, 2 may stand as they are, so tests call it where no such list was
    // opened.
    static void expectIndexesArePlaces(const TQxSite &site)
    {
        const QList<TQxTopic *> &topics = site.FTopicList->Topics();
        for (int i = 0; i < topics.size(); ++i)
            EXPECT_EQ(topics.at(i)->TopicIndex(), i) << topics.at(i)->GetTopicUID().toStdString();
    }
    static int topicElementCount(const TQxSite &site)
    {
        return site.FXMLData->FindTag(QStringLiteral("site.topics"))->Count();
    }
    // A missing value reads as an empty string, so a comparison with "" covers both absent and
    // empty. Where absence itself matters, a test looks for the tag.
    static QString general(const TQxTopic *topic, const QString &path)
    {
        return topic->FXMLData->ReadString(QStringLiteral("general.") + path);
    }
    QString designDir() const { return siteDir() + QStringLiteral("/Design/"); }
    void touch(const QString &path) { WriteBytes(path, "x"); }
};

// Unique names and folders

TEST_F(SiteTopicsTest, GetUniqueTopicName_NumbersOnPastTakenNames)
{
    auto site = openTopics(Topic("a", "page", Name("home")) + Topic("b", "page", Name("Home 2")) +
                           Topic("c", "page", Name(QStringLiteral("ÉTÉ"))));

    // "Home" meets "home" without regard to case and "Home 2" is taken as well, so 3 is the first
    // free number.
    EXPECT_EQ(site->GetUniqueTopicName("Home"), "Home 3");
    // The second argument is the number to begin with, so 1 is tried and found free.
    EXPECT_EQ(site->GetUniqueTopicName("Home", 1), "Home 1");
    // The match ignores case, but the result keeps the caller's spelling.
    EXPECT_EQ(site->GetUniqueTopicName("HOME"), "HOME 3");
    EXPECT_EQ(site->GetUniqueTopicName("News"), "News");
    // Only A to Z are folded: "été" is free beside "ÉTÉ".
    EXPECT_EQ(site->GetUniqueTopicName(QStringLiteral("été")), QStringLiteral("été"));
}

TEST_F(SiteTopicsTest, GetUniqueTopicNameFromList_FirstFreeElseLastNumbered)
{
    auto site = openTopics(Topic("a", "page", Name("Photos")) + Topic("b", "page", Name("Albums")) +
                           Topic("c", "page", Name("Portfolios")) +
                           Topic("d", "page", Name("Portfolios 2")));

    EXPECT_EQ(site->GetUniqueTopicNameFromList("Photos;Albums;Gallery"), "Gallery");
    EXPECT_EQ(site->GetUniqueTopicNameFromList("Gallery;Photos"), "Gallery");
    // No name in the list is free, so the last one is numbered: "Portfolios" and "Portfolios 2"
    // exist, which leaves 3. "Photos 2" would be free too but is not considered.
    EXPECT_EQ(site->GetUniqueTopicNameFromList("Photos;Albums;Portfolios"), "Portfolios 3");
}

TEST_F(SiteTopicsTest, GetUniqueTopicDir_FoldsAccentsDropsOthersAndNumbersTakenFolders)
{
    auto site = openTopics(Topic("a", "page"));
    struct Case
    {
        QString name;
        QString expected;
    };
    // É is dropped while é is folded, so the first name leaves t, e and 2024. The hyphen stays
    // here, unlike in a site's folder name. A single letter is too short and "!!" leaves nothing,
    // so both become "topic". The alphabet is cut to sixteen characters, a to p.
    const Case cases[] = {
        {QStringLiteral(" Été 2024!! "), "te2024"},
        // Capitals other than A to Z are neither folded nor in the table.
        {QStringLiteral("çà-ñ_9 Über"), "ca-n_9ber"},
        {"A", "topic"},
        {"!!", "topic"},
        {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnop"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(site->GetUniqueTopicDir(c.name), c.expected);
    }

    // The disk decides what is taken: these folders belong to no topic. Numbers begin at 1 and
    // follow the name directly. te20242 is a file and not a folder but blocks the name all the
    // same, which leads to te20243.
    QDir().mkpath(site->FDirData + "te2024");
    EXPECT_EQ(site->GetUniqueTopicDir(QStringLiteral(" Été 2024!! ")), "te20241");
    QDir().mkpath(site->FDirData + "te20241");
    touch(site->FDirData + "te20242");
    EXPECT_EQ(site->GetUniqueTopicDir(QStringLiteral(" Été 2024!! ")), "te20243");

    // A full-length name gives up its last character for the number.
    QDir().mkpath(site->FDirData + "abcdefghijklmnop");
    EXPECT_EQ(site->GetUniqueTopicDir("abcdefghijklmnopqrstuvwxyz"), "abcdefghijklmno1");
}

// Adding and copying

TEST_F(SiteTopicsTest, AddTopic_AppendsLastWithNewUidAndGeneralValues)
{
    auto site = openTopics(Topic("a", "page") + Topic("b", "page"));

    TQxTopic *topic = site->AddTopic("page", "News", "Latest news", false, true);

    ASSERT_NE(topic, nullptr);
    EXPECT_EQ(site->FTopicList->Topics().last(), topic);
    EXPECT_EQ(topicElementCount(*site), 3);
    EXPECT_EQ(topic->GetType(), "page");
    // A topic's uid has eight characters, like that of a paragraph; an item's has 32, as the
    // copying test shows.
    EXPECT_EQ(topic->GetTopicUID().size(), 8);
    EXPECT_EQ(general(topic, "name"), "News");
    EXPECT_EQ(general(topic, "title"), "Latest news");
    // A page gets no layout defaults; albums and catalogues do.
    EXPECT_EQ(general(topic, "compactlayout"), "");
    expectIndexesArePlaces(*site);
    EXPECT_TRUE(main.questions.isEmpty());
}

TEST_F(SiteTopicsTest, AddTopic_AlbumTakesFirstGroupedAlbumAsModelWithoutQuestion)
{
    // a1 is the only album with a group name; a2 comes later but has none. The new album takes
    // group name and parent from a1, and since a group already exists there is nothing to ask.
    auto site =
        openTopics(Topic("g", "group") + Topic("p", "page") +
                   Topic("a1", "album", GroupName("Trips") + Parent("g")) + Topic("a2", "album"));

    TQxTopic *topic = site->AddTopic("album", "Alps", "Alps", false, true);

    ASSERT_NE(topic, nullptr);
    EXPECT_TRUE(main.questions.isEmpty());
    EXPECT_EQ(general(topic, "groupname"), "Trips");
    EXPECT_EQ(topic->ParentTopicUID(), "g");
    // Neither existing album stores these three values, so they are defaults for the type and
    // cannot come from the model.
    EXPECT_EQ(general(topic, "compactlayout"), "1");
    EXPECT_EQ(general(topic, "columns"), "2");
    EXPECT_EQ(general(topic, "cellperpage"), "6");
    // Joining a group does not move the topic: it still goes to the end of the menu and not next
    // to a1.
    EXPECT_EQ(uids(*site).last(), topic->GetTopicUID());
    expectIndexesArePlaces(*site);
}

TEST_F(SiteTopicsTest, AddTopic_CancelAddsNothing)
{
    auto site = openTopics(Topic("p", "page") + Topic("a1", "album"));
    // Keeps the whole document as text, so that even a group name written to a1 ahead of the
    // answer would show.
    const QString before = site->FXMLData->Generate();
    // The answer must be set before the call, since the question is asked in the middle of it.
    main.answer = 2;

    EXPECT_EQ(site->AddTopic("album", "Alps", "Alps", false, true), nullptr);

    ASSERT_EQ(main.questions.size(), 1);
    // "Photos" is offered because no topic bears that name yet.
    EXPECT_EQ(main.questions.first(),
              "Do you want to group your albums under a \"Photos\" submenu ?");
    EXPECT_EQ(site->FXMLData->Generate(), before);
    EXPECT_EQ(site->FTopicList->Count(), 2);
}

TEST_F(SiteTopicsTest, AddTopic_YesGroupsEveryAlbumUnderFreeName)
{
    // A page already has the name "Photos", so the question and the group names must move on to
    // "Albums".
    auto site = openTopics(Topic("p", "page", Name("Photos")) + Topic("a1", "album") +
                           Topic("a2", "album"));
    // A parent that names no topic is repaired by the opening; this one is made after it.
    site->GetTopicFromUID("a2")->FXMLData->WriteString(QStringLiteral("general.parenttopicuid"),
                                                       QStringLiteral("x"));
    main.answer = 6;

    // No album has a group name at this point, so there is no grouped one to serve as model and
    // the choice falls on the last, a2. Its parent "x" is carried over to the new topic.
    TQxTopic *topic = site->AddTopic("album", "Alps", "Alps", false, true);

    ASSERT_NE(topic, nullptr);
    ASSERT_EQ(main.questions.size(), 1);
    EXPECT_TRUE(main.questions.first().contains("\"Albums\""));
    EXPECT_EQ(general(site->GetTopicFromUID("a1"), "groupname"), "Albums");
    EXPECT_EQ(general(site->GetTopicFromUID("a2"), "groupname"), "Albums");
    EXPECT_EQ(general(topic, "groupname"), "Albums");
    // The last album is the model.
    EXPECT_EQ(topic->ParentTopicUID(), "x");
    EXPECT_TRUE(site->Modified());
}

TEST_F(SiteTopicsTest, AddTopic_NoLeavesAlbumsUngrouped)
{
    auto site = openTopics(Topic("p", "page") + Topic("a1", "album"));
    // With this answer the question is still asked once and the album still added; just the group
    // names stay empty, on the old album and the new one.
    main.answer = 7;

    TQxTopic *topic = site->AddTopic("album", "Alps", "Alps", false, true);

    ASSERT_NE(topic, nullptr);
    EXPECT_EQ(main.questions.size(), 1);
    EXPECT_EQ(general(site->GetTopicFromUID("a1"), "groupname"), "");
    EXPECT_EQ(general(topic, "groupname"), "");
}

TEST_F(SiteTopicsTest, AddTopic_CatalogueAsksOnlyAboutCartCatalogues)
{
    auto site = openTopics(Topic("p", "page") + Topic("c1", "catalogue") +
                           Topic("c2", "catalogue", CartOn));

    main.answer = 6;
    // The fourth argument says whether the new catalogue has a cart. Without one, no question is
    // raised, although c2 sells through the cart and an answer is waiting.
    TQxTopic *withoutCart = site->AddTopic("catalogue", "Books", "Books", false, true);
    ASSERT_NE(withoutCart, nullptr);
    EXPECT_TRUE(main.questions.isEmpty());
    EXPECT_EQ(general(withoutCart, "compactlayout"), "2");
    EXPECT_EQ(general(withoutCart, "columns"), "1");
    EXPECT_EQ(general(withoutCart, "cellperpage"), "4");

    // Now the new catalogue sells as well and c2 has no group name, so the question comes.
    TQxTopic *withCart = site->AddTopic("catalogue", "Music", "Music", true, true);
    ASSERT_NE(withCart, nullptr);
    ASSERT_EQ(main.questions.size(), 1);
    EXPECT_EQ(main.questions.first(),
              "Do you want to group your catalogs under a \"Shop\" submenu ?");
    // Only the catalogue with a cart is grouped; c1 stays out although it has the same type.
    EXPECT_EQ(general(site->GetTopicFromUID("c2"), "groupname"), "Shop");
    EXPECT_EQ(general(site->GetTopicFromUID("c1"), "groupname"), "");
    EXPECT_EQ(general(withCart, "groupname"), "Shop");
}

TEST_F(SiteTopicsTest, DuplicateTopic_OfArticleBelongsToNoGroupAndStandsLast)
{
    // The source has group name and file name both in a plain form and with a language suffix, so
    // that a copy which drops just the plain ones is caught. A file name left in the copy would be
    // the same as the source's.
    auto site =
        openTopics(Topic("g", "group") +
                   Topic("src", "page",
                         Parent("g") + GroupName("News") + "<groupname-de>Neues</groupname-de>" +
                             "<htmlfilename>src.html</htmlfilename>" +
                             "<htmlfilename-de>quelle.html</htmlfilename-de><title>Old</title>") +
                   Topic("p", "page"));
    TQxTopic *src = site->GetTopicFromUID("src");

    TQxTopic *copy = site->DuplicateTopic(src, "Copy", "Copy title");

    ASSERT_NE(copy, nullptr);
    // The source stands right behind its group, but the copy goes to the end, out of the group's
    // reach.
    EXPECT_EQ(uids(*site).last(), copy->GetTopicUID());
    EXPECT_NE(copy->GetTopicUID(), "src");
    EXPECT_EQ(copy->GetTopicUID().size(), 8);
    EXPECT_EQ(general(copy, "name"), "Copy");
    EXPECT_EQ(general(copy, "title"), "Copy title");
    const TXMLTag *copyGeneral = copy->FXMLData->FindTag("general");
    for (const char *gone :
         {"parenttopicuid", "groupname", "groupname-de", "htmlfilename", "htmlfilename-de"})
        EXPECT_EQ(copyGeneral->FindTag(QLatin1String(gone)), nullptr) << gone;
    // The source keeps everything, and its item and paragraph uids stay its own.
    EXPECT_EQ(src->ParentTopicUID(), "g");
    // Fresh uids must reach down to the item and its paragraph; a plain copy would still say
    // "item-src" and "b-src" here.
    const TXMLTag *item = copy->FXMLData->FindTag("data.items.item");
    ASSERT_NE(item, nullptr);
    EXPECT_NE(item->GetAttr("uid"), "item-src");
    EXPECT_EQ(item->GetAttr("uid").size(), 32);
    const TXMLTag *brickval = item->FindTag("brickvals.brickval");
    ASSERT_NE(brickval, nullptr);
    EXPECT_NE(brickval->GetAttr("uid"), "b-src");
    EXPECT_EQ(brickval->GetAttr("uid").size(), 8);
    expectIndexesArePlaces(*site);
}

// An added or copied topic stands last with the index of its place, and the document read back
// (indexes sorted as six-digit texts, ties in the document's order) gives the list's order. The
// others keep their indexes, unless the last one is not its place: the list is then renumbered.
TEST_F(SiteTopicsTest, AddAndDuplicate_IndexTheNewTopicByItsPlaceAndKeepTheOrderReadBack)
{
    struct Case
    {
        const char *name;
        QStringList indexes; // of "a", "b", "c" in the document's order
        bool duplicate;
        QStringList order;   // the menu before the addition
        QList<int> expected; // the indexes of the menu after it
    };
    // With 5, 1, 3 the menu reads b, c, a. The last topic, a, has index 5 at place 2, so the list
    // is renumbered and the new topic gets 3. With 0, 0, 2 the last one is at its place, so the
    // repeated 0 stays and the new topic gets 3 as well.
    const Case cases[] = {
        {"added after indexes at their places",
         {"0", "1", "2"},
         false,
         {"a", "b", "c"},
         {0, 1, 2, 3}},
        {"copied after indexes at their places",
         {"0", "1", "2"},
         true,
         {"a", "b", "c"},
         {0, 1, 2, 3}},
        {"added after indexes read with gaps",
         {"5", "1", "3"},
         false,
         {"b", "c", "a"},
         {0, 1, 2, 3}},
        {"copied after indexes read with gaps",
         {"5", "1", "3"},
         true,
         {"b", "c", "a"},
         {0, 1, 2, 3}},
        {"added after a repeated index, the last at its place",
         {"0", "0", "2"},
         false,
         {"a", "b", "c"},
         {0, 0, 2, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto site = openTopics(Topic("a", "page", "<index>" + c.indexes[0] + "</index>") +
                               Topic("b", "page", "<index>" + c.indexes[1] + "</index>") +
                               Topic("c", "page", "<index>" + c.indexes[2] + "</index>"));
        // The starting order is checked first, because the expected indexes mean nothing if the
        // site was read in another order.
        ASSERT_EQ(uids(*site), c.order);

        TQxTopic *topic = c.duplicate
                              ? site->DuplicateTopic(site->GetTopicFromUID("b"), "Copy", "Copy")
                              : site->AddTopic("page", "New", "New", false, false);

        ASSERT_NE(topic, nullptr);
        EXPECT_EQ(uids(*site), c.order + QStringList{topic->GetTopicUID()});
        QList<int> indexes;
        for (const TQxTopic *t : site->FTopicList->Topics())
            indexes << t->TopicIndex();
        EXPECT_EQ(indexes, c.expected);
        QList<std::pair<QString, QString>> read;
        // Six digits make the order of the texts that of the numbers: 10 becomes "000010" and
        // follows "000009", while a bare "10" would come before "9". The values come from the
        // document's elements and not from the list, as on a fresh reading.
        for (const TXMLTag *element : site->FXMLData->FindTag("site.topics")->Children)
            read.append({QString::asprintf("%.6d", element->ReadString("general.index").toInt()),
                         element->GetAttr("uid")});
        // The sort has to be stable: in the case with two zeros a and b have equal keys, and only
        // the document's order puts a first.
        std::stable_sort(read.begin(), read.end(),
                         [](const auto &x, const auto &y) { return x.first < y.first; });
        QStringList readOrder;
        for (const auto &entry : read)
            readOrder << entry.second;
        EXPECT_EQ(readOrder, uids(*site));
    }
}

// Adding a topic writes its own index only: renumbering every topic for each one added made a
// site built topic by topic quadratic. A stored value the list does not expect on the first topic
// shows whether its element is written again.
TEST_F(SiteTopicsTest, AddAndDuplicate_WriteNoIndexOfTheEarlierTopics)
{
    for (const bool duplicate : {false, true}) {
        SCOPED_TRACE(duplicate ? "copied" : "added");
        auto site = openTopics(Topic("a", "page", "<index>0</index>") +
                               Topic("b", "page", "<index>1</index>") +
                               Topic("c", "page", "<index>2</index>"));
        site->GetTopicFromUID("a")->FXMLData->WriteString("general.index", "7");

        TQxTopic *topic = duplicate
                              ? site->DuplicateTopic(site->GetTopicFromUID("b"), "Copy", "Copy")
                              : site->AddTopic("page", "New", "New", false, false);

        ASSERT_NE(topic, nullptr);
        // The list still has c at its place 2, so the new topic gets 3 and nothing before it needs
        // renumbering. A renumbering would write 0 over the 7 on a.
        EXPECT_EQ(topic->TopicIndex(), 3);
        EXPECT_EQ(general(site->GetTopicFromUID("a"), "index"), "7");
        EXPECT_EQ(general(site->GetTopicFromUID("b"), "index"), "1");
    }
}

// The site keeps a topic in its menu when the topic added is under construction like all the
// others; a topic added in the menu changes no flag.
TEST_F(SiteTopicsTest, AddAndDuplicate_KeepATopicInTheMenu)
{
    const QString flagged = QStringLiteral("<underconstruction>1</underconstruction>");
    for (const bool duplicate : {false, true}) {
        SCOPED_TRACE(duplicate ? "a copy under construction" : "a new topic in the menu");
        auto site = openTopics(Topic("a", "page", "<index>0</index>" + flagged) +
                               Topic("b", "page", "<index>1</index>" + flagged));

        TQxTopic *topic = duplicate
                              ? site->DuplicateTopic(site->GetTopicFromUID("b"), "Copy", "Copy")
                              : site->AddTopic("page", "New", "New", false, false);

        ASSERT_NE(topic, nullptr);
        // Copying b brings its flag along, so all three topics would be under construction; a, the
        // first, then gives up its flag. A new topic has no flag and is in the menu itself, so a
        // and b keep theirs.
        EXPECT_EQ(topic->UnderConstruction(), duplicate);
        EXPECT_EQ(site->GetTopicFromUID("a")->UnderConstruction(), !duplicate);
        EXPECT_TRUE(site->GetTopicFromUID("b")->UnderConstruction());
    }
}

TEST_F(SiteTopicsTest, InitNewTopic_RenewsOnlyUidsThatExist)
{
    auto site = openTopics(Topic("a", "page"));
    // A bare element outside the site's document is enough: the uids are renewed in the element
    // passed in.
    TXMLTag topic;
    ASSERT_TRUE(
        topic.ParseXML("<topic><data><items><item uid=\"i1\"><brickvals><brickval uid=\"b1\"/>"
                       "<brickval/></brickvals></item><item/></items></data></topic>"));

    site->InitNewTopic(&topic);

    const TXMLTags items = topic.FindTag("data.items")->FindTags("item");
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.at(0)->GetAttr("uid").size(), 32);
    const TXMLTags brickvals = items.at(0)->FindTag("brickvals")->Children;
    EXPECT_EQ(brickvals.at(0)->GetAttr("uid").size(), 8);
    EXPECT_NE(brickvals.at(0)->GetAttr("uid"), "b1");
    // An element without a uid must not be given one; the missing attribute reads as an empty
    // text.
    EXPECT_EQ(brickvals.at(1)->GetAttr("uid"), "");
    EXPECT_EQ(items.at(1)->GetAttr("uid"), "");
}

// Groups and removal

TEST_F(SiteTopicsTest, GetTopicGroupCount_CountsTheArticlesRightAfterTheGroup)
{
    // An external topic shares the uid g and stands before the group, so the search must go by
    // type as well. After the group, a1 and a2 count, p ends the run, and a3 behind it is left out
    // although it names g: 2. For h the run ends at once, as an external topic does not count as
    // an article, so a4 is never reached: 0.
    auto site =
        openTopics(Topic("g", "external") + Topic("g", "group") + Topic("a1", "page", Parent("g")) +
                   Topic("a2", "album", Parent("g")) + Topic("p", "page") +
                   Topic("a3", "page", Parent("g")) + Topic("h", "group") +
                   Topic("e", "external", Parent("h")) + Topic("a4", "page", Parent("h")));

    EXPECT_EQ(site->GetTopicGroupCount("g"), 2);
    EXPECT_EQ(site->GetTopicGroupCount("h"), 0);
    EXPECT_EQ(site->GetTopicGroupCount("missing"), 0);
}

TEST_F(SiteTopicsTest, RemoveTopic_DeletesOnlyTheTopicsDesignPages)
{
    auto site = openTopics(Topic("abc", "page") + Topic("abcd", "page") + Topic("ABC", "page"));
    const QStringList doomed = {"_design=en=abc=noitem=.html", "_design=en=abc=1=.html",
                                "_design=en=abc=item-abc=.html"};
    // Near misses of the names above: a longer uid, another case, another language, a name broken
    // off after the uid, and an ordinary page. The files for abc and ABC are two only where file
    // names are case-sensitive.
    const QStringList kept = {"_design=en=abcd=noitem=.html", "_design=en=ABC=noitem=.html",
                              "_design=fr=abc=noitem=.html", "_design=en=abc", "index.html"};
    for (const QString &name : doomed + kept)
        touch(designDir() + name);
    // A folder whose name fits the pattern goes too, with its nested folder and file.
    QDir().mkpath(designDir() + "_design=en=abc=folder=.html/inner");
    touch(designDir() + "_design=en=abc=folder=.html/inner/x.png");

    site->RemoveTopic(site->GetTopicFromUID("abc"));

    EXPECT_EQ(uids(*site), (QStringList{"abcd", "ABC"}));
    expectIndexesArePlaces(*site);
    for (const QString &name : doomed)
        EXPECT_FALSE(QFileInfo::exists(designDir() + name)) << name.toStdString();
    EXPECT_FALSE(QFileInfo::exists(designDir() + "_design=en=abc=folder=.html"));
    for (const QString &name : kept)
        EXPECT_TRUE(QFileInfo::exists(designDir() + name)) << name.toStdString();
}

TEST_F(SiteTopicsTest, RemoveTopic_OutsideDesignModeDeletesNoFile)
{
    auto site = openTopics(Topic("abc", "page") + Topic("p", "page"));
    touch(designDir() + "_design=en=abc=noitem=.html");
    // The same removal in another mode: the topic goes, but its page in the design folder stays.
    site->SetMode("preview");

    site->RemoveTopic(site->GetTopicFromUID("abc"));

    EXPECT_EQ(uids(*site), (QStringList{"p"}));
    EXPECT_TRUE(QFileInfo::exists(designDir() + "_design=en=abc=noitem=.html"));
}

TEST_F(SiteTopicsTest, RemoveTopic_UidThatIsNoSafeNameDeletesNoFile)
{
    // Uids come from the document: wildcards, separators and "=" must neither reach other
    // topics' pages nor leave the design folder.
    const QString uids[] = {"*", "a=", "..", "../x", "x\\y", "[a]"};
    for (const QString &uid : uids) {
        SCOPED_TRACE(uid.toStdString());
        // The document doubles a backslash in an attribute.
        const QString stored = uid.toHtmlEscaped().replace(u'\\', QStringLiteral("\\\\"));
        auto site = openTopics(Topic(stored, "page") + Topic("a", "page"));
        touch(designDir() + "_design=en=a=noitem=.html");
        // A slash cannot stand in a file name, so the page for "../x" is named with ".._x". Even
        // this page, which bears the topic's own uid, is expected to stay: for such uids no file
        // is deleted.
        const QString ownPage = "_design=en=" + QString(uid).replace('/', '_') + "=noitem=.html";
        touch(designDir() + ownPage);
        // Lies one level above the design folder, to show that nothing outside that folder goes.
        touch(siteDir() + "/_design=en=..=noitem=.html");

        // The lookup uses the plain uid; the escaping above is undone when the document is read.
        site->RemoveTopic(site->GetTopicFromUID(uid));

        // The files are spared, but the topic itself still leaves the list.
        EXPECT_EQ(site->FTopicList->Count(), 1);
        EXPECT_TRUE(QFileInfo::exists(designDir() + "_design=en=a=noitem=.html"));
        EXPECT_TRUE(QFileInfo::exists(siteDir() + "/_design=en=..=noitem=.html"));
        EXPECT_TRUE(QFileInfo::exists(designDir() + ownPage));
    }
}

TEST_F(SiteTopicsTest, RemoveTopic_GroupFreesArticlesAndIntroPageIsCleared)
{
    auto site = openTopics(Topic("g", "group") + Topic("a1", "page", Parent("g")) +
                               Topic("intro", "page") + Topic("p", "page"),
                           "<siteintropage>intro</siteintropage>");

    // The article stays but must lose its parent, since the uid g no longer names a topic.
    site->RemoveTopic(site->GetTopicFromUID("g"));
    EXPECT_EQ(site->GetTopicFromUID("a1")->ParentTopicUID(), "");

    // The site's general data names its intro page by uid; left there, the value would point at a
    // topic that is gone.
    site->RemoveTopic(site->GetTopicFromUID("intro"));
    EXPECT_EQ(site->FXMLData->ReadString("site.general.siteintropage"), "");
    EXPECT_EQ(uids(*site), (QStringList{"a1", "p"}));

    // A topic that is not in the list changes nothing.
    TQxTopic stranger(site.get(), new TXMLTag());
    site->RemoveTopic(&stranger);
    site->RemoveTopic(nullptr);
    EXPECT_EQ(uids(*site), (QStringList{"a1", "p"}));
}

TEST_F(SiteTopicsTest, DeleteGroup_Variants)
{
    // One call of DeleteGroup for each case: the topics to open, the topic it is aimed at, its two
    // flags, and what must be left afterwards.
    struct Case
    {
        const char *what;
        QString topics;
        QString target;
        bool removeGroup;
        bool deleteAll;
        // The uids removed, each closed by a line break, in the order expected from the call;
        // empty when nothing was removed.
        QString result;
        QStringList remaining;
        QStringList stillInGroup; // remaining topics whose parent is still "g"
    };
    const QString group = Topic("g", "group");
    const QString a1 = Topic("a1", "page", Parent("g"));
    const QString a2 = Topic("a2", "page", Parent("g"));
    const QString a3 = Topic("a3", "page", Parent("g"));
    const QString p = Topic("p", "page");
    // With both flags false the target leaves its group. Of two articles that leaves one, so the
    // group goes as well and a2 is freed; of three, the group stays with two. With removeGroup
    // true a single article may remain in the group, and aimed at g the group goes and its
    // articles are freed. With deleteAll too, the group is found through a1, and a2 goes although
    // p lies between: membership follows the parent uid here, not the neighbourhood as in
    // GetTopicGroupCount.
    const Case cases[] = {
        {"dissolve the group",
         group + a1 + a2 + p,
         "g",
         true,
         false,
         "g\r\n",
         {"a1", "a2", "p"},
         {}},
        {"remove an article alone",
         group + a1 + a2 + p,
         "a1",
         true,
         false,
         "a1\r\n",
         {"g", "a2", "p"},
         {"a2"}},
        {"remove one of two articles",
         group + a1 + a2 + p,
         "a1",
         false,
         false,
         "a1\r\ng\r\n",
         {"a2", "p"},
         {}},
        {"remove one of three articles",
         group + a1 + a2 + a3 + p,
         "a2",
         false,
         false,
         "a2\r\n",
         {"g", "a1", "a3", "p"},
         {"a1", "a3"}},
        {"remove the group as an article",
         group + a1 + a2 + a3 + p,
         "g",
         false,
         false,
         "g\r\n",
         {"a1", "a2", "a3", "p"},
         {}},
        {"delete the group with its pages",
         group + a1 + p + a2,
         "a1",
         true,
         true,
         "g\r\na1\r\na2\r\n",
         {"p"},
         {}},
        {"a topic of no group", group + a1 + p, "p", false, false, "", {"g", "a1", "p"}, {"a1"}},
        {"an article whose group is no group",
         Topic("g", "page") + a1,
         "a1",
         false,
         true,
         "",
         {"g", "a1"},
         {"a1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto site = openTopics(c.topics);

        // In the last case the parent uid names a page and not a group, so even deleteAll removes
        // nothing.
        EXPECT_EQ(site->DeleteGroup(site->GetTopicFromUID(c.target), c.removeGroup, c.deleteAll),
                  c.result);

        EXPECT_EQ(uids(*site), c.remaining);
        // The topics built here store no index, so indexes equal to the places are demanded only
        // after a removal; otherwise the list is left as it was read.
        if (!c.result.isEmpty())
            expectIndexesArePlaces(*site);
        QStringList inGroup;
        for (const TQxTopic *topic : site->FTopicList->Topics()) {
            if (topic->ParentTopicUID() == "g")
                inGroup << topic->GetTopicUID();
        }
        EXPECT_EQ(inGroup, c.stillInGroup);
    }
}

TEST_F(SiteTopicsTest, DeleteGroup_IgnoresNoTopicAndTopicsOutsideTheList)
{
    auto site = openTopics(Topic("g", "group") + Topic("a1", "page", Parent("g")));
    // Made for this site but never put into its list, so it must be turned away like no topic at
    // all.
    TQxTopic stranger(site.get(), new TXMLTag());

    EXPECT_EQ(site->DeleteGroup(nullptr, true, true), "");
    EXPECT_EQ(site->DeleteGroup(&stranger, true, false), "");
    EXPECT_EQ(uids(*site), (QStringList{"g", "a1"}));
}

TEST_F(SiteTopicsTest, DeleteGroup_RemovingCartCatalogueResetsShopFiles)
{
    auto site = openTopics(Topic("g", "group") + Topic("c", "catalogue", Parent("g") + CartOn) +
                           Topic("a", "page", Parent("g")) + Topic("c2", "catalogue", Parent("g")));
    // Stands for the shop's files in the output folder, which are expected to go along with a
    // catalogue that sells.
    const QString shopFile = site->FDirOutput + "_qxsc/cart.php";
    QDir().mkpath(site->FDirOutput + "_qxsc");
    touch(shopFile);

    // c2 has no cart, so the shop's files stay. Two articles remain, c and a, so the group stays
    // too and c can still be taken out of it.
    site->DeleteGroup(site->GetTopicFromUID("c2"), false, false);
    EXPECT_TRUE(QFileInfo::exists(shopFile));

    // c has the cart, and this is the difference that clears the shop's files. The group goes
    // along with it, as a would be its only article.
    site->DeleteGroup(site->GetTopicFromUID("c"), false, false);
    EXPECT_FALSE(QFileInfo::exists(shopFile));
}

TEST_F(SiteTopicsTest, DisableShopcart_SwitchesTheCartOffEverywhere)
{
    // c2 has prices without a cart, which shows that prices survive. p carries both flags but is a
    // page, so a loop over topics of any type would be caught.
    auto site =
        openTopics(Topic("c1", "catalogue", CartOn) +
                   Topic("c2", "catalogue", "<useprice>1</useprice>") + Topic("p", "page", CartOn));

    site->DisableShopcart();

    EXPECT_FALSE(site->GetTopicFromUID("c1")->UseCart());
    EXPECT_FALSE(site->GetTopicFromUID("c2")->UseCart());
    EXPECT_TRUE(site->GetTopicFromUID("c2")->UsePrice());
    // Only catalogues sell.
    EXPECT_TRUE(site->GetTopicFromUID("p")->UseCart());
}

// The site folder

TEST_F(SiteTopicsTest, IsLocked_WhileAnInstanceHoldsTheSite)
{
    auto site = openTopics(Topic("a", "page"));
    // That this test itself has the site open does not count as a lock; it takes a TQxSiteLock on
    // the document.
    EXPECT_FALSE(site->IsLocked());
    {
        // The lock ends with this block, so that IsLocked can be asked again after it.
        TQxSiteLock lock;
        ASSERT_TRUE(lock.LockSite(site->FSiteFileName));
        EXPECT_TRUE(site->IsLocked());
        // The refusal must come before anything is touched: the document is still there, and the
        // object goes on working with its topics.
        EXPECT_FALSE(site->DeleteSite());
        EXPECT_TRUE(QFileInfo::exists(siteFile()));
        // The object stays usable.
        EXPECT_NE(site->AddTopic("page", "More", "More", false, false), nullptr);
    }
    EXPECT_FALSE(site->IsLocked());
}

TEST_F(SiteTopicsTest, DeleteSite_RefusesFoldersThatAreNoSiteFolder)
{
    {
        SCOPED_TRACE("no site document");
        auto site = openTopics(Topic("a", "page"));
        // Without a site document the folder does not count as a site's, so even its Data folder
        // must stay.
        QFile::remove(siteFile());
        EXPECT_FALSE(site->DeleteSite());
        EXPECT_TRUE(QFileInfo(siteDir() + "/Data").isDir());
    }
    {
        SCOPED_TRACE("the sites folder");
        auto site = openTopics(Topic("a", "page"));
        // The site's folder is now the sites folder itself; deleting it would take along any other
        // site kept there.
        main.Settings().WriteString("General", "SitesDir", siteDir() + "/");
        EXPECT_FALSE(site->DeleteSite());
        EXPECT_TRUE(QFileInfo::exists(siteFile()));
    }
    {
        SCOPED_TRACE("a folder holding the sites folder");
        auto site = openTopics(Topic("a", "page"));
        // Now the sites folder lies inside the site's folder, where deleting would reach it from
        // above.
        QDir().mkpath(siteDir() + "/Sites");
        main.Settings().WriteString("General", "SitesDir", siteDir() + "/Sites/");
        EXPECT_FALSE(site->DeleteSite());
        EXPECT_TRUE(QFileInfo::exists(siteFile()));
    }
    // The setting still points into the site's folder from the block above and is moved away, so
    // that the next case does not run with it.
    main.Settings().WriteString("General", "SitesDir", dir() + "/Sites/");
    {
        SCOPED_TRACE("the home folder");
        // The document has a valid name, so a missing document cannot be the reason for this
        // refusal.
        const QString homeSite = QDir::homePath() + "/site13.xml";
        WriteBytes(homeSite, "<site/>");
        TQxSite site(homeSite, false);
        EXPECT_FALSE(site.DeleteSite());
        EXPECT_TRUE(QFileInfo::exists(homeSite));
        EXPECT_TRUE(QFileInfo::exists(siteFile()));
    }
}

// The former-sites list offers folders of every older version for deletion, so any version's
// document makes a site folder; the folders no deletion may touch stay refused whatever they hold.
TEST_F(SiteTopicsTest, DeleteSite_TakesFoldersOfEveryVersionsDocument)
{
    const QString sites = dir() + "/Sites";
    main.Settings().WriteString("General", "SitesDir", sites + "/");
    // The document's name makes a site folder: site.xml and the numbers 7, 12 and 13 are accepted,
    // while site14.xml, ahead of the current 13, and notes.xml are not. Lying outside the sites
    // folder is no obstacle, as the two cases under Elsewhere show. "Sites" is the sites folder
    // itself and the empty name the test folder that holds it, so both are refused although they
    // contain site7.xml.
    const struct
    {
        const char *folder; // under the test folder
        const char *document;
        bool locked;
        bool deleted;
    } cases[] = {
        {"Sites/current", "site13.xml", false, true},
        {"Sites/seven", "site7.xml", false, true},
        {"Elsewhere/first", "site.xml", false, true},
        {"Elsewhere/twelve", "site12.xml", false, true},
        {"Sites/nodocument", "notes.xml", false, false},
        {"Sites/ahead", "site14.xml", false, false},
        {"Sites", "site7.xml", false, false},
        {"", "site7.xml", false, false},
        {"Sites/locked", "site7.xml", true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.folder << "/" << c.document);
        const QString folder = filePath(QString::fromUtf8(c.folder));
        const QString document = folder + "/" + QString::fromUtf8(c.document);
        QDir().mkpath(sites);
        WriteBytes(document, "<site/>");
        // Declared inside the loop, so a lock taken in one pass is gone before the next. It is
        // taken before the site is opened.
        TQxSiteLock lock;
        if (c.locked) {
            ASSERT_TRUE(lock.LockSite(document));
        }
        TQxSite site(document, false);

        EXPECT_EQ(site.DeleteSite(), c.deleted);
        EXPECT_EQ(QFileInfo::exists(folder), !c.deleted);
        EXPECT_EQ(QFileInfo::exists(document), !c.deleted);
        // Must hold after each case, whether the deletion went through beside the sites folder,
        // inside it, or was refused.
        EXPECT_TRUE(QFileInfo(sites).isDir());
        // Clears away the document a refused deletion has left, so that it does not lie in the
        // sites or test folder during later cases. After a successful deletion there is nothing to
        // remove and the call has no effect.
        QFile::remove(document);
    }
}

TEST_F(SiteTopicsTest, DeleteSite_RemovesTheFolderButNotWhatLinksPointAt)
{
    main.Settings().WriteString("General", "SitesDir", dir() + "/");
    auto site = openTopics(Topic("a", "page"));
    QDir().mkpath(filePath("outside"));
    touch(filePath("outside/keep.txt"));
    // One link leads to a folder from inside Data, the other to a file from the top of the site.
    // Deleting must remove the links themselves; following the first would empty the folder
    // outside.
    ASSERT_TRUE(QFile::link(filePath("outside"), siteDir() + "/Data/linked"));
    ASSERT_TRUE(QFile::link(filePath("outside/keep.txt"), siteDir() + "/file-link"));

    EXPECT_TRUE(site->DeleteSite());
    // The site object is destroyed before the check, so a folder written again on closing would be
    // noticed too.
    site.reset();

    EXPECT_FALSE(QFileInfo::exists(siteDir()));
    EXPECT_TRUE(QFileInfo::exists(filePath("outside/keep.txt")));
}

} // namespace uqxSiteTopics_test
