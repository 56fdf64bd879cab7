/*
 * Tests how a topic lists, moves, deletes, copies and fills the paragraphs of its items. Para,
 * Item and Topic build XML strings, BrickTest::open turns them into an open site, and each test
 * then calls the topic and reads the result back from the same XML tree. Paragraphs are found by
 * uid, so a uid must occur once in a test's site. Many tests loop over a case table and open a new
 * site for each case, so nothing carries over from one case to the next. Pointers into a site must
 * not be used after the next open.
 */
#include "model/uqxTopic.h"

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKXML.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSite.h"
#include "model/uqxTopicList.h"

#include "support/SiteFixture.h"
#include "support/TextTranslator.h"
#include "support/ZanvoTest.h"

#include <QRegularExpression>

#include <functional>

namespace uqxTopicBricks_test {

// The sample texts are compared whole with what a new paragraph receives. A main paragraph gets
// LongText followed by LinkButton, a panel paragraph ShortText, and the first paragraph of a
// catalogue item LongText alone.
static const QString LongText = QStringLiteral(
    "<p>Lorem ipsum dolor sit amet, consectetur adipisicing elit, sed do eiusmod tempor "
    "incididunt ut labore et dolore magna aliqua. Ut enim ad minim veniam, quis nostrud "
    "exercitation ullamco laboris nisi ut aliquip ex ea commodo consequat.</p>");
static const QString LinkButton = QStringLiteral(
    "<p style=\"text-align:right;\"><a href=\"#\" class=\"btn btn-danger\">Link</a></p>");
static const QString ShortText = QStringLiteral(
    "<p>Lorem ipsum dolor sit amet, consectetur adipisicing elit, sed do eiusmod tempor "
    "incididunt ut labore et dolore magna aliqua.</p>");
// Second of the two colours that open() writes to the ribbon list. A new paragraph carrying it
// shows that the end of the list was used, not its first entry #AAAAAA.
static const QString RibbonColor = QStringLiteral("#112233");

// A paragraph titled with its uid; `panel` puts it into the item's side panel.
static QString Para(const QString &uid, const QString &inner = QString(), bool panel = false)
{
    // The strings go in with one arg() call, so a percent sign followed by a digit inside `inner`
    // is not taken for a placeholder. The children come out as design, title, then `inner`.
    return QStringLiteral("<brickval uid=\"%1\">%2<title>%1</title>%3</brickval>")
        .arg(uid, panel ? QStringLiteral("<design><position>panel</position></design>") : QString(),
             inner);
}

static QString PanelPara(const QString &uid)
{
    return Para(uid, QString(), true);
}

static QString Item(const QString &paragraphs, const QString &inner = QString())
{
    // `inner` stands beside the brickvals element, not in it, which is where item data such as
    // shopinfo belongs.
    return QStringLiteral("<item>%1<brickvals>%2</brickvals></item>").arg(inner, paragraphs);
}

static QString Topic(const QString &type, const QString &uid, int index, const QString &items,
                     const QString &general = QString())
{
    // The uid serves as the name too. `general` ends up inside the general element, so useprice or
    // rss settings passed here are topic settings, not paragraph data.
    return QStringLiteral("<topic type=\"%1\" uid=\"%2\"><general><name>%2</name><index>%3</index>"
                          "%4</general><data><items>%5</items></data></topic>")
        .arg(type, uid, QString::number(index), general, items);
}

// Names come in document order and repeats are kept, so comparing the list also checks the order
// of the children.
static QStringList ChildNames(const TXMLTag *tag)
{
    QStringList names;
    for (const TXMLTag *child : tag->Children)
        names << child->Name();
    return names;
}

// Searches depth first, the tag itself included, and returns the first match, or nullptr if there
// is none. Most tests use the result unchecked, so a uid missing from the test's XML crashes
// instead of failing neatly.
static TXMLTag *FindByUid(TXMLTag *tag, const QString &uid)
{
    if (tag->GetAttr(QStringLiteral("uid")) == uid)
        return tag;
    for (TXMLTag *child : tag->Children) {
        if (TXMLTag *found = FindByUid(child, uid))
            return found;
    }
    return nullptr;
}

static bool IsNow(TDateTime value)
{
    // Date values count in days, so 60.0 / 86400.0 is one minute. The margin covers the time
    // between the tested call and this check.
    return qAbs(value - Now()) < 60.0 / 86400.0;
}

// Matches exactly eight letters or digits. The one-letter uids of the test data can't match, so a
// match also proves that a copy did not keep its source's uid.
static const QRegularExpression NewUid(QStringLiteral("^[0-9A-Za-z]{8}$"));

// Puts a user-interface translation in place while it lives.
class ScopedTranslator
{
public:
    explicit ScopedTranslator(std::function<QString(const QString &)> translator)
    {
        // The translator applies to the whole program, not to one site, so it must be in place
        // before the call whose texts are checked.
        SetUITranslator(TranslatorOf(std::move(translator)));
    }
    // Sets an empty translator, not the one that was there before. Two of these objects must
    // therefore not overlap: the end of the inner one would also end the outer one's translation.
    ~ScopedTranslator() { SetUITranslator({}); }
    // A copy would clear the translator in its own destructor while the first object still counts
    // on it.
    ScopedTranslator(const ScopedTranslator &) = delete;
    ScopedTranslator &operator=(const ScopedTranslator &) = delete;
};

// Owns the open site and gives short ways to reach its topics, items and paragraphs. The pointers
// handed out lead into that site, so they must be fetched again after each open().
class BrickTest : public SiteTest
{
protected:
    // Opens a site of these topics, with a ribbon colour list; returns the first topic.
    TQxTopic *open(const QString &topics, const QString &siteGeneral = QString())
    {
        // Closes the old site before the new one opens. Assignment alone would destroy the old
        // site only after openSite had returned, so two sites would exist at once.
        site.reset();
        site = openSite(
            QStringLiteral("<general>%1</general><topics>%2</topics>").arg(siteGeneral, topics));
        // The opening's collection rebuilds the list from the pictures; the tests set their own.
        site->FXMLData->WriteString(QStringLiteral("site.general.ribbon.colors"),
                                    QStringLiteral("#AAAAAA;") + RibbonColor);
        // Tests with several topics ignore this result and fetch each topic from FTopicList by its
        // index.
        return site->FTopicList->Topic(0);
    }
    // Searches the whole site, not one topic, so it also finds paragraphs of a second topic, and
    // gives nullptr for an unknown uid.
    TXMLTag *para(const QString &uid) { return FindByUid(site->FXMLData.get(), uid); }
    static TXMLTag *item(TQxTopic *topic, int index)
    {
        // The index counts from 0 in document order. The topic must already have data.items and
        // enough items, since neither is checked here.
        return topic->FXMLData->FindTag(QStringLiteral("data.items"))
            ->FindTags(QStringLiteral("item"))
            .at(index);
    }
    static bool markedModified(const TQxTopic *topic)
    {
        // The value -1 is the mark of a changed topic. A missing element reads as 0 and so counts
        // as unmarked.
        return topic->FXMLData->ReadInteger(QStringLiteral("general.modified_tag"), 0) == -1;
    }

    std::unique_ptr<TQxSite> site;
};

// Listing and neighbours

TEST_F(BrickTest, ListingAndNeighbours_KeepToTheParagraphsPosition)
{
    // Main and panel paragraphs are mixed on purpose, so that a plain step to the next sibling
    // would give wrong neighbours.
    TQxTopic *topic =
        open(Topic(QStringLiteral("page"), QStringLiteral("T1"), 0,
                   Item(Para("A") + PanelPara("P1") + Para("B") + Para("C") + PanelPara("P2"))));
    TXMLTag *it = item(topic, 0);

    // Without a position the list holds both kinds; 0 picks the main paragraphs and 2 the panel
    // ones, each in document order.
    EXPECT_EQ(UidsOf(topic->Item_GetBrickVals(it)), QStringList({"A", "P1", "B", "C", "P2"}));
    EXPECT_EQ(UidsOf(topic->Item_GetBrickVals(it, 0)), QStringList({"A", "B", "C"}));
    EXPECT_EQ(UidsOf(topic->Item_GetBrickVals(it, 2)), QStringList({"P1", "P2"}));
    // Filtering only chooses what is returned; the five paragraphs are still in the XML.
    EXPECT_EQ(it->FindTag(QStringLiteral("brickvals"))->Count(), 5);

    EXPECT_EQ(topic->Item_GetFirstBrickVal(it), para("A"));
    EXPECT_EQ(topic->Item_GetLastBrickVal(it), para("C"));
    EXPECT_EQ(TQxTopic::Item_FromBrickVal(para("B")), it);

    EXPECT_EQ(topic->BrickVal_GetNext(para("A")), para("B"));
    EXPECT_EQ(topic->BrickVal_GetPrevious(para("B")), para("A"));
    EXPECT_EQ(topic->BrickVal_GetPrevious(para("A")), nullptr);
    EXPECT_EQ(topic->BrickVal_GetNext(para("C")), nullptr) << "panel paragraphs follow C";
    // Stepping from P1 passes over B and C, because a neighbour must have the same position as the
    // paragraph it is asked for.
    EXPECT_EQ(topic->BrickVal_GetNext(para("P1")), para("P2"));
    EXPECT_EQ(topic->BrickVal_GetPrevious(para("P2")), para("P1"));
    EXPECT_EQ(topic->BrickVal_GetNext(nullptr), nullptr);
    EXPECT_EQ(topic->BrickVal_GetPrevious(nullptr), nullptr);
}

TEST_F(BrickTest, ItemWithoutMainParagraph_HasNoLastParagraph)
{
    TQxTopic *topic = open(Topic(QStringLiteral("page"), QStringLiteral("T1"), 0,
                                 Item(PanelPara("P1")) + QStringLiteral("<item/>")));

    // First and last follow different rules. The first paragraph may be a panel one, while the
    // last must be a main one, so an item with only P1 has a first paragraph but no last. Callers
    // can't assume that one implies the other.
    EXPECT_EQ(topic->Item_GetFirstBrickVal(item(topic, 0)), para("P1"));
    EXPECT_EQ(topic->Item_GetLastBrickVal(item(topic, 0)), nullptr);

    TXMLTag *bare = item(topic, 1);
    EXPECT_TRUE(topic->Item_GetBrickVals(bare).isEmpty());
    // The item was written as a bare tag, yet it has a brickvals element once its paragraphs have
    // been listed. The element is there even though the list is empty.
    EXPECT_NE(bare->FindTag(QStringLiteral("brickvals")), nullptr);
    EXPECT_EQ(topic->Item_GetFirstBrickVal(bare), nullptr);
    EXPECT_EQ(topic->Item_GetLastBrickVal(bare), nullptr);
    EXPECT_TRUE(topic->Item_GetBrickVals(nullptr).isEmpty());
}

TEST_F(BrickTest, SetPos_WritesPanelOrRemovesThePositionAndMarksTheTopic)
{
    TQxTopic *topic = open(Topic(QStringLiteral("page"), QStringLiteral("T1"), 0, Item(Para("A"))));
    // Clears the flag first, so that a set flag below can only come from BrickVal_SetPos.
    site->SetModified(false);

    topic->BrickVal_SetPos(para("A"), 2);
    EXPECT_EQ(para("A")->ReadString(QStringLiteral("design.position")), QStringLiteral("panel"));
    EXPECT_EQ(TQxTopic::BrickVal_GetPos(para("A")), 2);
    EXPECT_TRUE(site->Modified());
    EXPECT_TRUE(markedModified(topic));

    // Position 1 is stored like the main position: the element goes away and the paragraph reads
    // back as 0. Only 2 survives a write and a read.
    topic->BrickVal_SetPos(para("A"), 1);
    EXPECT_EQ(para("A")->FindTag(QStringLiteral("design.position")), nullptr);
    EXPECT_EQ(TQxTopic::BrickVal_GetPos(para("A")), 0);
}

// Deleting and moving

struct CanDeleteCase
{
    // One row of the deletion rules. `paragraphs` fills the only item, `uid` names the paragraph
    // to delete, and an empty `message` means that deletion is allowed.
    const char *type;
    QString paragraphs;
    const char *uid;
    bool controlShift;
    QString message;
};

// The rule on the last paragraph comes first and counts main paragraphs only: M can't go although
// two panel paragraphs remain, while P1 can. Control+shift lifts the catalogue rule but not this
// one, so a lone M is still refused.
TEST_F(BrickTest, CanDelete_FollowsTheRulesInOrder)
{
    const QString last = QStringLiteral("The last paragraph can't be deleted");
    const QString catalogue =
        QStringLiteral("The first paragraph of a catalog cannot be moved or deleted.");
    const QString oneMainTwoPanels = Para("M") + PanelPara("P1") + PanelPara("P2");
    const QString threeMain = Para("M1") + Para("M2") + Para("M3");
    // M1 stands second in the item but is its first main paragraph. The catalogue rule therefore
    // still protects it, and the panel paragraph before it doesn't count.
    const QString panelFirst = PanelPara("P1") + Para("M1") + Para("M2");
    const CanDeleteCase cases[] = {
        {"page", oneMainTwoPanels, "M", false, last},
        {"page", oneMainTwoPanels, "P1", false, QString()},
        {"page", oneMainTwoPanels, "P2", false, QString()},
        {"catalogue", threeMain, "M1", false, catalogue},
        {"catalogue", threeMain, "M2", false, QString()},
        {"catalogue", threeMain, "M3", false, QString()},
        {"catalogue", threeMain, "M1", true, QString()},
        {"catalogue", Para("M"), "M", true, last},
        {"catalogue", panelFirst, "M1", false, catalogue},
        {"page", threeMain, "M1", false, QString()},
        {"album", panelFirst, "M1", false, QString()},
    };
    for (const CanDeleteCase &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.uid + (c.controlShift ? " control+shift" : ""));
        TQxTopic *topic =
            open(Topic(QLatin1String(c.type), QStringLiteral("T1"), 0, Item(c.paragraphs)));
        EXPECT_EQ(topic->BrickVal_CanDelete(para(c.uid), c.controlShift), c.message);
    }
}

// The message is looked up under its English text with "can not", and only then is the first "can
// not" of the result joined to "cannot". Joining before the lookup would miss the translation, and
// joining each occurrence would change the second half of this sentence.
TEST_F(BrickTest, CanDelete_CatalogueMessageIsTranslatedBeforeItsFirstCanNotIsMended)
{
    ScopedTranslator translator([](const QString &text) {
        return text == QLatin1String(
                           "The first paragraph of a catalog can not be moved or deleted.")
                   ? QStringLiteral("You can not move it, you can not delete it.")
                   : QString();
    });
    TQxTopic *topic = open(
        Topic(QStringLiteral("catalogue"), QStringLiteral("T1"), 0, Item(Para("M1") + Para("M2"))));

    // The call leaves out the control+shift argument and still gets the catalogue message, so the
    // default keeps that rule in force.
    EXPECT_EQ(topic->BrickVal_CanDelete(para("M1")),
              QStringLiteral("You cannot move it, you can not delete it."));
}

// Unlike BrickVal_SetPos and BrickVal_Duplicate, deleting leaves the site's modified flag alone. A
// caller that needs the change to count as a modification has to set the flag itself.
TEST_F(BrickTest, Delete_RemovesTheParagraphWithoutMarkingTheSite)
{
    TQxTopic *topic =
        open(Topic(QStringLiteral("page"), QStringLiteral("T1"), 0, Item(Para("A") + Para("B"))));
    site->SetModified(false);

    EXPECT_FALSE(topic->BrickVal_Delete(nullptr));
    EXPECT_TRUE(topic->BrickVal_Delete(para("A")));

    EXPECT_EQ(UidsOf(topic->Item_GetBrickVals(item(topic, 0))), QStringList({"B"}));
    EXPECT_FALSE(site->Modified());
}

// A and C trade places around B, which gives C, B, A. Paragraphs of different items, or a null
// partner, are refused, and both items keep the order they had.
TEST_F(BrickTest, Exchange_SwapsParagraphsOfOneItemOnly)
{
    TQxTopic *topic = open(Topic(QStringLiteral("page"), QStringLiteral("T1"), 0,
                                 Item(Para("A") + Para("B") + Para("C")) + Item(Para("D"))));

    EXPECT_TRUE(topic->BrickVal_Exchange(para("A"), para("C")));
    EXPECT_EQ(UidsOf(topic->Item_GetBrickVals(item(topic, 0))), QStringList({"C", "B", "A"}));

    EXPECT_FALSE(topic->BrickVal_Exchange(para("A"), para("D")));
    EXPECT_FALSE(topic->BrickVal_Exchange(para("A"), nullptr));
    EXPECT_EQ(UidsOf(topic->Item_GetBrickVals(item(topic, 0))), QStringList({"C", "B", "A"}));
    EXPECT_EQ(UidsOf(topic->Item_GetBrickVals(item(topic, 1))), QStringList({"D"}));
}

// Duplicating

TEST_F(BrickTest, Duplicate_GivesAFreshCopyWithoutItsPoll)
{
    // The source has a poll in use and an old date, the two things a copy must not take over
    // unchanged.
    TQxTopic *topic = open(Topic(
        QStringLiteral("page"), QStringLiteral("T1"), 0,
        Item(Para("A",
                  QStringLiteral("<text>&lt;p&gt;Hi&lt;/p&gt;</text><poll used=\"yes\"><q>Why?</q>"
                                 "</poll><date>40000</date>")) +
             Para("B"))));
    site->SetModified(false);

    TXMLTag *copy = topic->BrickVal_Duplicate(para("A"), QStringLiteral("bottom"));

    ASSERT_NE(copy, nullptr);
    // The copy's uid is random, so only the first two uids are compared by name. The copy itself
    // is checked as the last pointer in the list.
    EXPECT_EQ(UidsOf(topic->Item_GetBrickVals(item(topic, 0))).mid(0, 2), QStringList({"A", "B"}));
    EXPECT_EQ(topic->Item_GetBrickVals(item(topic, 0)).last(), copy);
    EXPECT_EQ(copy->Name(), QStringLiteral("brickval"));
    EXPECT_TRUE(NewUid.match(copy->GetAttr(QStringLiteral("uid"))).hasMatch());
    EXPECT_EQ(copy->ReadString(QStringLiteral("title")), QStringLiteral("A"));
    EXPECT_EQ(copy->ReadString(QStringLiteral("text")), QStringLiteral("<p>Hi</p>"));
    EXPECT_EQ(copy->ReadString(QStringLiteral("poll.q")), QStringLiteral("Why?"));
    // The default passed is true, and a missing poll element would return it. The result false
    // therefore shows that the copy still has its poll, only switched off, which fits the question
    // read just before.
    EXPECT_FALSE(topic->BrickVal_GetFieldUsed(copy, QStringLiteral("poll"), true));
    EXPECT_TRUE(topic->BrickVal_GetFieldUsed(para("A"), QStringLiteral("poll"), false));
    EXPECT_TRUE(IsNow(copy->ReadDateTime(QStringLiteral("date"))));
    // Only the copy is dated anew; the source keeps its own value.
    EXPECT_EQ(para("A")->ReadString(QStringLiteral("date")), QStringLiteral("40000"));
    EXPECT_TRUE(site->Modified());
    EXPECT_TRUE(markedModified(topic));
}

// "top" ignores where the source stands, "insert" goes right after it, and both "bottom" and an
// empty position append. Inserting after C, the last paragraph, gives the same order as appending.
TEST_F(BrickTest, Duplicate_PlacesTheCopyAtTopAfterTheSourceOrAtTheEnd)
{
    struct Case
    {
        const char *pos;
        const char *source;
        QStringList order;
    };
    const Case cases[] = {
        {"top", "C", {"copy", "A", "B", "C"}},    {"insert", "A", {"A", "copy", "B", "C"}},
        {"insert", "C", {"A", "B", "C", "copy"}}, {"bottom", "A", {"A", "B", "C", "copy"}},
        {"", "B", {"A", "B", "C", "copy"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.pos) + " " + c.source);
        TQxTopic *topic = open(Topic(QStringLiteral("album"), QStringLiteral("T1"), 0,
                                     Item(Para("A") + Para("B") + Para("C"))));

        TXMLTag *copy = topic->BrickVal_Duplicate(para(c.source), QLatin1String(c.pos));

        ASSERT_NE(copy, nullptr);
        // Replaces the random uid with a fixed one, so that the expected orders can name the copy.
        copy->SetAttr(QStringLiteral("uid"), QStringLiteral("copy"));
        EXPECT_EQ(UidsOf(topic->Item_GetBrickVals(item(topic, 0))), c.order);
    }
}

// A copy for another topic always goes into that topic's first item. C is third in its own item,
// so "insert" asks for a place that the single D doesn't offer, and the copy goes to the end,
// after D, and not into the item of E.
TEST_F(BrickTest, DuplicateToAnotherTopic_LandsInItsFirstItemAndMarksOnlyThatTopic)
{
    open(Topic(QStringLiteral("page"), QStringLiteral("SRC"), 0,
               Item(Para("A") + Para("B") + Para("C"))) +
         Topic(QStringLiteral("album"), QStringLiteral("DST"), 1,
               Item(Para("D")) + Item(Para("E"))));
    TQxTopic *source = site->FTopicList->Topic(0);
    TQxTopic *destination = site->FTopicList->Topic(1);

    // "insert" after the third paragraph lies beyond the one paragraph of the first item there.
    TXMLTag *copy = source->BrickVal_Duplicate(para("C"), QStringLiteral("insert"), destination);

    ASSERT_NE(copy, nullptr);
    copy->SetAttr(QStringLiteral("uid"), QStringLiteral("copy"));
    EXPECT_EQ(UidsOf(destination->Item_GetBrickVals(item(destination, 0))),
              QStringList({"D", "copy"}));
    EXPECT_EQ(UidsOf(destination->Item_GetBrickVals(item(destination, 1))), QStringList({"E"}));
    EXPECT_EQ(UidsOf(source->Item_GetBrickVals(item(source, 0))), QStringList({"A", "B", "C"}));
    // The modified mark belongs to the topic that gained a paragraph; the source topic was only
    // read.
    EXPECT_TRUE(markedModified(destination));
    EXPECT_FALSE(markedModified(source));

    // Placed before both D and the earlier copy, so it becomes the first paragraph of the item.
    TXMLTag *top = source->BrickVal_Duplicate(para("A"), QStringLiteral("top"), destination);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(destination->Item_GetFirstBrickVal(item(destination, 0)), top);
}

// The calendar topic has no data element at all. Duplicating returns nullptr for either position,
// doesn't create an item to hold the copy, and leaves the site unmodified.
TEST_F(BrickTest, DuplicateToTopicWithoutItems_IsRefused)
{
    open(Topic(QStringLiteral("page"), QStringLiteral("SRC"), 0, Item(Para("A"))) +
         QStringLiteral("<topic type=\"calendar\" uid=\"CAL\"><general><index>1</index></general>"
                        "</topic>"));
    TQxTopic *source = site->FTopicList->Topic(0);
    TQxTopic *calendar = site->FTopicList->Topic(1);
    site->SetModified(false);

    EXPECT_EQ(source->BrickVal_Duplicate(para("A"), QStringLiteral("bottom"), calendar), nullptr);
    EXPECT_EQ(source->BrickVal_Duplicate(para("A"), QStringLiteral("top"), calendar), nullptr);

    EXPECT_EQ(calendar->FXMLData->FindTag(QStringLiteral("data.items.item")), nullptr);
    EXPECT_EQ(UidsOf(source->Item_GetBrickVals(item(source, 0))), QStringList({"A"}));
    EXPECT_FALSE(site->Modified());
}

// An anchor is stored once per language, with the language suffix added to its name. The copy
// loses only the one for the suffix in force: with "-fr" it drops anchor-fr and keeps anchor and
// anchor-de.
TEST_F(BrickTest, Duplicate_DropsOnlyTheAnchorOfTheCurrentLanguage)
{
    struct Case
    {
        const char *suffix;
        QStringList kept;
    };
    const Case cases[] = {
        {"", {"anchor-fr", "anchor-de"}},
        {"-fr", {"anchor", "anchor-de"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.suffix);
        TQxTopic *topic = open(
            Topic(QStringLiteral("page"), QStringLiteral("T1"), 0,
                  Item(Para("A", QStringLiteral("<anchor>main</anchor><anchor-fr>fr</anchor-fr>"
                                                "<anchor-de>de</anchor-de>")))));
        // Set after opening, since open() makes a new site for each case and the suffix belongs to
        // the site.
        site->FML_LangISO639Ext = QLatin1String(c.suffix);

        TXMLTag *copy = topic->BrickVal_Duplicate(para("A"), QStringLiteral("bottom"));

        ASSERT_NE(copy, nullptr);
        QStringList anchors = ChildNames(copy).filter(QStringLiteral("anchor"));
        EXPECT_EQ(anchors, c.kept);
        // The source must keep its three anchors; the removal is for the copy alone.
        EXPECT_EQ(ChildNames(para("A")).filter(QStringLiteral("anchor")).size(), 3);
    }
}

// If the destination topic already names a paragraph for its mailing list, the copy's form is
// switched off; otherwise it stays in use. The source's own form stays in use in both cases.
TEST_F(BrickTest, Duplicate_KeepsOneMailingListFormPerTopic)
{
    struct Case
    {
        // XML put into the destination topic beside its data element; empty when that topic has no
        // mailing list paragraph yet.
        QString destinationSetting;
        bool copyUsed;
    };
    const Case cases[] = {
        {QString(), true},
        {QStringLiteral("<iserv><mailinglist><brickuid>A</brickuid></mailinglist></iserv>"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.copyUsed);
        // The replace() binds to the second Topic() alone, so the setting reaches DST and not SRC.
        // It names A, which is not a paragraph of DST, so the setting itself decides, not a search
        // for a form there.
        open(Topic(QStringLiteral("page"), QStringLiteral("SRC"), 0,
                   Item(Para("A", QStringLiteral("<mailinglist used=\"yes\"/>")))) +
             Topic(QStringLiteral("page"), QStringLiteral("DST"), 1, Item(Para("D")))
                 .replace(QStringLiteral("<data>"), c.destinationSetting + "<data>"));
        TQxTopic *source = site->FTopicList->Topic(0);
        TQxTopic *destination = site->FTopicList->Topic(1);

        TXMLTag *copy =
            source->BrickVal_Duplicate(para("A"), QStringLiteral("bottom"), destination);

        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(source->BrickVal_GetFieldUsed(copy, QStringLiteral("mailinglist"), false),
                  c.copyUsed);
        EXPECT_TRUE(source->BrickVal_GetFieldUsed(para("A"), QStringLiteral("mailinglist"), false));
    }
}

// Objects of a paragraph

TEST_F(BrickTest, GetFieldUsed_IsTrueOnlyForYes)
{
    // Only the exact value "yes" counts. "YES", "1" and a missing attribute give false even when
    // the default is true, because the default applies only when the element itself is missing.
    TQxTopic *topic =
        open(Topic(QStringLiteral("page"), QStringLiteral("T1"), 0,
                   Item(Para("A", QStringLiteral("<picture used=\"yes\"/><table used=\"YES\"/>"
                                                 "<poll used=\"1\"/><form/>")))));
    TXMLTag *a = para("A");

    EXPECT_TRUE(topic->BrickVal_GetFieldUsed(a, QStringLiteral("picture"), false));
    EXPECT_FALSE(topic->BrickVal_GetFieldUsed(a, QStringLiteral("table"), true));
    EXPECT_FALSE(topic->BrickVal_GetFieldUsed(a, QStringLiteral("poll"), true));
    EXPECT_FALSE(topic->BrickVal_GetFieldUsed(a, QStringLiteral("form"), true));
    EXPECT_TRUE(topic->BrickVal_GetFieldUsed(a, QStringLiteral("video"), true));
    EXPECT_FALSE(topic->BrickVal_GetFieldUsed(a, QStringLiteral("video"), false));
    // Asking about a missing object must not create its element.
    EXPECT_EQ(a->FindTag(QStringLiteral("video")), nullptr);
    // A null paragraph is treated like a missing element and gives back the default.
    EXPECT_TRUE(topic->BrickVal_GetFieldUsed(nullptr, QStringLiteral("video"), true));
}

TEST_F(BrickTest, SetFieldUsed_SpreadsToTheSamePlaceOfOtherItemsExceptOnPages)
{
    struct Case
    {
        const char *type;
        bool applyToAll;
        // Uids that must carry the mark after the call; the other uids in `all` must not.
        QStringList marked;
    };
    const Case cases[] = {
        {"catalogue", true, {"B", "D"}},
        {"album", true, {"B", "D"}},
        {"album", false, {"B"}},
        {"page", true, {"B"}},
    };
    const QStringList all = {"A", "B", "C", "Q", "D", "F", "P"};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.applyToAll ? " to all items" : ""));
        // The place counts every paragraph of the item, panel paragraphs included; items with
        // a single paragraph have none at the second place.
        TQxTopic *topic =
            open(Topic(QLatin1String(c.type), QStringLiteral("T1"), 0,
                       Item(Para("A") + Para("B") + Para("C")) + Item(PanelPara("Q") + Para("D")) +
                           Item(Para("F")) + Item(PanelPara("P"))));

        // B is second in its item. Applied to all items, the mark also reaches D, which is second
        // after the panel paragraph Q. A and C in B's own item stay as they are, and on a page B
        // alone changes.
        topic->BrickVal_SetFieldUsed(para("B"), QStringLiteral("picture"), true, c.applyToAll);

        for (const QString &uid : all) {
            // Paragraphs outside the spread may have no picture element at all, which counts as
            // unmarked here.
            const TXMLTag *picture = para(uid)->FindTag(QStringLiteral("picture"));
            EXPECT_EQ(picture && picture->GetAttr(QStringLiteral("used")) == QLatin1String("yes"),
                      c.marked.contains(uid))
                << uid.toStdString();
        }

        // Switching off writes "no" and keeps the element, so a picture's other data would not be
        // lost with the mark.
        topic->BrickVal_SetFieldUsed(para("B"), QStringLiteral("picture"), false, c.applyToAll);
        for (const QString &uid : c.marked)
            EXPECT_EQ(
                para(uid)->FindTag(QStringLiteral("picture"))->GetAttr(QStringLiteral("used")),
                QStringLiteral("no"))
                << uid.toStdString();
    }
}

TEST_F(BrickTest, LayoutType_DependsOnPictureAndTextOfPageParagraphs)
{
    struct Case
    {
        const char *type;
        QString inner;
        int layout;
    };
    // Only pages look at the content: 0 without a picture in use, 2 with picture and text, 4 with
    // a picture but no text, where an empty text counts like a missing one. Other topic types give
    // 3 whatever the paragraph holds.
    const Case cases[] = {
        {"page", QStringLiteral("<text>&lt;p&gt;x&lt;/p&gt;</text>"), 0},
        {"page", QStringLiteral("<picture used=\"no\"/><text>x</text>"), 0},
        {"page", QStringLiteral("<picture used=\"yes\"/><text>x</text>"), 2},
        {"page", QStringLiteral("<picture used=\"yes\"/><text></text>"), 4},
        {"page", QStringLiteral("<picture used=\"yes\"/>"), 4},
        {"album", QStringLiteral("<picture used=\"yes\"/><text>x</text>"), 3},
        {"catalogue", QString(), 3},
        {"group", QString(), 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.type), c.inner).toStdString());
        TQxTopic *topic =
            open(Topic(QLatin1String(c.type), QStringLiteral("T1"), 0, Item(Para("A", c.inner))));
        EXPECT_EQ(topic->BrickVal_GetLayoutType(para("A")), c.layout);
    }
}

TEST_F(BrickTest, BookmarkName_IsTheTitleElseNamedAfterTheTopicType)
{
    struct Case
    {
        const char *type;
        QString title;
        QString itemInner;
        QString name;
    };
    // The title wins and keeps its tags. Without one, pages and albums add the number passed in,
    // while a catalogue ignores it and uses the item's reference or a number of its own: topic
    // index 1 and item index 1, each plus one, give 2-002. Group and calendar topics give an empty
    // name.
    const Case cases[] = {
        {"page", QStringLiteral("&lt;b&gt;Hi&lt;/b&gt;"), QString(), QStringLiteral("<b>Hi</b>")},
        {"page", QString(), QString(), QStringLiteral("Paragraph 7")},
        {"album", QString(), QString(), QStringLiteral("Photo 7")},
        // Second item of the topic at index 1.
        {"catalogue", QString(), QString(), QStringLiteral("Product 2-002")},
        {"catalogue", QString(), QStringLiteral("<shopinfo><reference>REF9</reference></shopinfo>"),
         QStringLiteral("Product REF9")},
        {"group", QString(), QString(), QString()},
        {"calendar", QString(), QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.type), c.itemInner).toStdString());
        // The extra topic T0 and the item with Z push the tested paragraph to index 1 in both
        // counts. Its title is written out here because Para would use the uid as title.
        open(Topic(QStringLiteral("page"), QStringLiteral("T0"), 0, Item(Para("X"))) +
             Topic(QLatin1String(c.type), QStringLiteral("T1"), 1,
                   Item(Para("Z")) +
                       Item(QStringLiteral("<brickval uid=\"A\"><title>%1</title></brickval>")
                                .arg(c.title),
                            c.itemInner)));
        TQxTopic *topic = site->FTopicList->Topic(1);
        EXPECT_EQ(topic->BrickVal_GetBookmarkName(para("A"), QStringLiteral("7")), c.name);
    }
}

TEST_F(BrickTest, BookmarkName_IsTranslated)
{
    // Only the word is looked up, without its number, so one translation serves each paragraph:
    // "Paragraph" becomes "Absatz" and the 3 is added afterwards.
    ScopedTranslator translator([](const QString &text) {
        return text == QLatin1String("Paragraph") ? QStringLiteral("Absatz") : QString();
    });
    TQxTopic *topic = open(Topic(QStringLiteral("page"), QStringLiteral("T1"), 0,
                                 Item(QStringLiteral("<brickval uid=\"A\"/>"))));

    EXPECT_EQ(topic->BrickVal_GetBookmarkName(para("A"), QStringLiteral("3")),
              QStringLiteral("Absatz 3"));
}

// New items and paragraphs

TEST_F(BrickTest, NewParagraph_GetsTheDefaultsOfItsTopicTypeAndPosition)
{
    // One row per topic type and position. `elements` gives the children in their exact order,
    // `panelText` chooses the panel's title and text, `ribbon` expects a ribbon colour, and
    // `picture` expects the picture to be in use.
    struct Case
    {
        const char *type;
        int pos;
        QStringList elements;
        bool panelText;
        bool ribbon;
        bool picture;
    };
    // The design element comes first in a panel paragraph because the position is written before
    // the default content. Page, album and catalogue paragraphs end with a picture element as
    // well; group and calendar ones have none.
    const QStringList main = {"title", "text", "date"};
    const QStringList panel = {"design", "title", "text", "date"};
    const Case cases[] = {
        {"page", 0, main + QStringList("picture"), false, true, false},
        {"page", 2, panel + QStringList("picture"), true, true, false},
        {"album", 0, main + QStringList("picture"), false, true, true},
        {"album", 2, panel + QStringList("picture"), true, true, true},
        {"catalogue", 0, main + QStringList("picture"), false, true, false},
        {"catalogue", 2, panel + QStringList("picture"), true, true, false},
        {"group", 0, main, false, false, false},
        {"calendar", 0, main, false, false, false},
        {"calendar", 2, panel, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.pos));
        // The item starts without a brickvals element, so adding the paragraph must work from a
        // bare item.
        TQxTopic *topic =
            open(Topic(QLatin1String(c.type), QStringLiteral("T1"), 0, QStringLiteral("<item/>")));
        site->SetModified(false);

        TXMLTag *brickval = topic->BrickVal_Add(item(topic, 0), c.pos);

        ASSERT_NE(brickval, nullptr);
        EXPECT_EQ(topic->Item_GetBrickVals(item(topic, 0)).last(), brickval);
        EXPECT_EQ(ChildNames(brickval), c.elements);
        EXPECT_TRUE(NewUid.match(brickval->GetAttr(QStringLiteral("uid"))).hasMatch());
        EXPECT_EQ(TQxTopic::BrickVal_GetPos(brickval), c.pos);
        EXPECT_EQ(brickval->ReadString(QStringLiteral("title")),
                  c.panelText ? QStringLiteral("Panel title") : QStringLiteral("Paragraph title"));
        EXPECT_EQ(brickval->ReadString(QStringLiteral("text")),
                  c.panelText ? ShortText : LongText + LinkButton);
        EXPECT_TRUE(IsNow(brickval->ReadDateTime(QStringLiteral("date"))));
        // A missing element reads as an empty string, so this also covers the types that get no
        // picture element.
        EXPECT_EQ(brickval->ReadString(QStringLiteral("picture.ribbon_color")),
                  c.ribbon ? RibbonColor : QString());
        // Among these types only an album paragraph starts with its picture in use; the others
        // merely have the ribbon colour ready.
        EXPECT_EQ(topic->BrickVal_GetFieldUsed(brickval, QStringLiteral("picture"), false),
                  c.picture);
        EXPECT_TRUE(site->Modified());
    }
}

TEST_F(BrickTest, NewParagraph_TakesTranslatedTexts)
{
    ScopedTranslator translator([](const QString &text) {
        if (text == QLatin1String("Paragraph title"))
            return QStringLiteral("Titre du paragraphe");
        if (text == QLatin1String("Panel title"))
            return QStringLiteral("Titre du panneau");
        if (text == QLatin1String("Link"))
            return QStringLiteral("Lien");
        return QString();
    });
    TQxTopic *topic =
        open(Topic(QStringLiteral("page"), QStringLiteral("T1"), 0, QStringLiteral("<item/>")));

    TXMLTag *mainPara = topic->BrickVal_Add(item(topic, 0), 0);
    TXMLTag *panelPara = topic->BrickVal_Add(item(topic, 0), 2);

    EXPECT_EQ(mainPara->ReadString(QStringLiteral("title")), QStringLiteral("Titre du paragraphe"));
    // The link's caption is translated by itself and put inside the markup, so the tags around it
    // must stay the same in each language.
    EXPECT_TRUE(
        mainPara->ReadString(QStringLiteral("text")).endsWith(QStringLiteral(">Lien</a></p>")));
    EXPECT_EQ(panelPara->ReadString(QStringLiteral("title")), QStringLiteral("Titre du panneau"));
}

// Initialising is not harmless to a filled paragraph: the uid stays, but the title "A" gives way
// to the default title.
TEST_F(BrickTest, InitParagraph_KeepsAnExistingUid)
{
    TQxTopic *topic = open(Topic(QStringLiteral("page"), QStringLiteral("T1"), 0, Item(Para("A"))));

    topic->BrickVal_Init(para("A"));

    EXPECT_EQ(para("A")->GetAttr(QStringLiteral("uid")), QStringLiteral("A"));
    EXPECT_EQ(para("A")->ReadString(QStringLiteral("title")), QStringLiteral("Paragraph title"));
}

// The first paragraph of a catalogue item gets a title of its own, chosen by the topic's useprice
// setting, and the sample text without the link button. The title of A is not taken over even
// though A is passed as source.
TEST_F(BrickTest, FirstCatalogueParagraph_IsNamedAfterPriceUse)
{
    struct Case
    {
        QString general;
        QString title;
    };
    const Case cases[] = {
        {QStringLiteral("<useprice>1</useprice>"), QStringLiteral("Product Title")},
        {QString(), QStringLiteral("Item Title")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        TQxTopic *topic = open(Topic(QStringLiteral("catalogue"), QStringLiteral("T1"), 0,
                                     Item(Para("A")), c.general));
        TXMLTag *brickval = topic->Item_AddBrickVal(item(topic, 0));

        topic->BrickVal_Init(brickval, para("A"), true);

        EXPECT_EQ(brickval->ReadString(QStringLiteral("title")), c.title);
        EXPECT_EQ(brickval->ReadString(QStringLiteral("text")), LongText);
        EXPECT_EQ(brickval->ReadString(QStringLiteral("picture.ribbon_color")), RibbonColor);
    }
}

TEST_F(BrickTest, InitFromParagraph_CopiesTheTitleOnlyForLaterCatalogueParagraphs)
{
    for (const char *type : {"catalogue", "album"}) {
        SCOPED_TRACE(type);
        // Changes only the title: the uid stands between quotes, not angle brackets, so para("A")
        // still finds the paragraph.
        TQxTopic *topic = open(Topic(QLatin1String(type), QStringLiteral("T1"), 0,
                                     Item(Para("A", QString()).replace(">A<", ">Chair<"))));
        TXMLTag *brickval = topic->Item_AddBrickVal(item(topic, 0));

        // With `first` false, a catalogue paragraph takes over the source's title, here Chair. An
        // album ignores the source and gets the default title.
        topic->BrickVal_Init(brickval, para("A"), false);

        EXPECT_EQ(brickval->ReadString(QStringLiteral("title")),
                  type == QLatin1String("catalogue") ? QStringLiteral("Chair")
                                                     : QStringLiteral("Paragraph title"));
    }
}

TEST_F(BrickTest, NewParagraph_IsPublishedToRssOnlyWhenTheTopicAddsNewItemsByHand)
{
    // `siteRss` switches RSS on for the site, `rss` is the topic's own setting, and `first` is
    // passed on to BrickVal_Init as its third argument.
    struct Case
    {
        bool siteRss;
        QString rss;
        const char *type;
        bool first;
        bool published;
    };
    const QString manualAuto =
        QStringLiteral("<rss><publishmode>manual</publishmode><autoaddnewitems>1</autoaddnewitems>"
                       "</rss>");
    // Publishing needs several things together: RSS enabled for the site, publish mode "manual"
    // and autoaddnewitems at 1. Pages and albums then publish, a catalogue only for the first
    // paragraph of an item, and group and calendar topics not at all. A missing mode or a missing
    // autoaddnewitems counts as not set.
    const Case cases[] = {
        {true, manualAuto, "page", false, true},
        {true, manualAuto, "album", false, true},
        {true, manualAuto, "catalogue", false, false},
        {true, manualAuto, "catalogue", true, true},
        {true, manualAuto, "group", false, false},
        {true, manualAuto, "calendar", false, false},
        {false, manualAuto, "page", false, false},
        {true, QString(manualAuto).replace("manual", "auto"), "page", false, false},
        {true, QStringLiteral("<rss><autoaddnewitems>1</autoaddnewitems></rss>"), "page", false,
         false},
        {true, QString(manualAuto).replace("<autoaddnewitems>1", "<autoaddnewitems>0"), "page",
         false, false},
        {true, QStringLiteral("<rss><publishmode>manual</publishmode></rss>"), "page", false,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.first ? " first " : " ") + (c.siteRss ? "rss " : "") +
                     c.rss.toStdString());
        TQxTopic *topic = open(
            Topic(QLatin1String(c.type), QStringLiteral("T1"), 0, QStringLiteral("<item/>"), c.rss),
            c.siteRss ? QStringLiteral("<rss><enabled>1</enabled></rss>") : QString());
        TXMLTag *brickval = topic->Item_AddBrickVal(item(topic, 0));

        topic->BrickVal_Init(brickval, nullptr, c.first);

        // The default false makes a missing mark count as unpublished, so the test doesn't demand
        // an explicit "no".
        EXPECT_EQ(brickval->ReadBool(QStringLiteral("rss.publish"), false), c.published);
    }
}

TEST_F(BrickTest, ItemAdd_FillsItsFirstParagraphAndPrice)
{
    struct Case
    {
        bool usePrice;
        QString name;
        QString desc;
        QString title;
        QString text;
    };
    // A given name and description become title and text, the latter wrapped in a p element. The
    // word "default" keeps the ordinary sample content, while an empty string clears it and adds
    // no empty p element. Note that "default" gives "Paragraph title" here, not the catalogue's
    // own title for first paragraphs.
    const Case cases[] = {
        {true, QStringLiteral("Chair"), QStringLiteral("Oak"), QStringLiteral("Chair"),
         QStringLiteral("<p>Oak</p>")},
        {false, QStringLiteral("Chair"), QStringLiteral("Oak"), QStringLiteral("Chair"),
         QStringLiteral("<p>Oak</p>")},
        {true, QStringLiteral("default"), QStringLiteral("default"),
         QStringLiteral("Paragraph title"), LongText + LinkButton},
        {true, QString(), QString(), QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.usePrice ? "price " : "") + c.name.toStdString());
        TQxTopic *topic =
            open(Topic(QStringLiteral("catalogue"), QStringLiteral("T1"), 0, Item(Para("A")),
                       c.usePrice ? QStringLiteral("<useprice>1</useprice>") : QString()));

        TXMLTag *added = topic->Item_Add(false, c.name, c.desc, QStringLiteral("12.50"));

        ASSERT_NE(added, nullptr);
        EXPECT_EQ(item(topic, 1), added);
        EXPECT_EQ(added->ReadString(QStringLiteral("shopinfo.price")),
                  c.usePrice ? QStringLiteral("12.50") : QString());
        // The price is passed in each case, but without useprice not even an empty shopinfo
        // element is made.
        EXPECT_EQ(added->FindTag(QStringLiteral("shopinfo")) != nullptr, c.usePrice);
        // A new item carries no uid, date or enabled element; code that reads items has to cope
        // without them.
        EXPECT_TRUE(added->GetAttr(QStringLiteral("uid")).isEmpty());
        EXPECT_EQ(added->FindTag(QStringLiteral("date")), nullptr);
        EXPECT_EQ(added->FindTag(QStringLiteral("enabled")), nullptr);
        const TXMLTags paragraphs = topic->Item_GetBrickVals(added);
        ASSERT_EQ(paragraphs.size(), 1);
        // With an empty name the title element must still exist. Reading an empty string alone
        // would not tell an empty title from a missing one.
        EXPECT_NE(paragraphs.first()->FindTag(QStringLiteral("title")), nullptr);
        EXPECT_EQ(paragraphs.first()->ReadString(QStringLiteral("title")), c.title);
        EXPECT_EQ(paragraphs.first()->ReadString(QStringLiteral("text")), c.text);
        EXPECT_EQ(paragraphs.first()->ReadString(QStringLiteral("picture.ribbon_color")),
                  RibbonColor);
    }
}

TEST_F(BrickTest, ItemAddCreateOnly_GivesAnItemWithoutParagraphs)
{
    // This topic has no data element. Unlike BrickVal_Duplicate, which refuses such a topic,
    // Item_Add creates data.items itself.
    TQxTopic *group = open(QStringLiteral("<topic type=\"group\" uid=\"G\"><general><useprice>1"
                                          "</useprice></general></topic>"));

    TXMLTag *added = group->Item_Add(true, QStringLiteral("Chair"), QString(), QStringLiteral("3"));

    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Parent(), group->FXMLData->FindTag(QStringLiteral("data.items")));
    // With the first argument true the name "Chair" has no effect: no paragraph is made, and the
    // price is the item's only content.
    EXPECT_EQ(ChildNames(added), QStringList({"shopinfo"}));
    EXPECT_EQ(added->ReadString(QStringLiteral("shopinfo.price")), QStringLiteral("3"));
}

// A topic object may exist without an XML element. Adding and duplicating then return nullptr,
// while calls that work on a given paragraph must still run without reading topic data.
TEST_F(BrickTest, TopicWithoutElement_MakesNothing)
{
    TQxTopic *page = open(Topic(QStringLiteral("page"), QStringLiteral("T1"), 0, Item(Para("A"))),
                          QStringLiteral("<rss><enabled>1</enabled></rss>"));
    TQxTopic bare(site.get(), nullptr);
    // `holder` keeps the loose paragraph alive outside the site, so it has to outlive the calls
    // that use it.
    TXMLTag holder;
    TXMLTag *loose = holder.AddChild(QStringLiteral("brickval"));

    EXPECT_EQ(bare.Item_Add(false, QStringLiteral("default"), QStringLiteral("default"),
                            QStringLiteral("1")),
              nullptr);
    EXPECT_EQ(bare.BrickVal_Add(item(page, 0), 0), nullptr);
    EXPECT_EQ(bare.BrickVal_Duplicate(para("A"), QStringLiteral("top")), nullptr);
    bare.BrickVal_Init(loose);
    // RSS is enabled for the site, yet without a topic element there are no topic settings to
    // allow publishing, so no rss element appears.
    EXPECT_EQ(loose->FindTag(QStringLiteral("rss")), nullptr);
    // Asks for other items as well, though the topic has none to offer; the given paragraph must
    // be marked all the same.
    bare.BrickVal_SetFieldUsed(para("A"), QStringLiteral("picture"), true, true);
    EXPECT_TRUE(page->BrickVal_GetFieldUsed(para("A"), QStringLiteral("picture"), false));
    // The refused calls must leave nothing behind in the page's item, neither an empty paragraph
    // nor a copy.
    EXPECT_EQ(UidsOf(page->Item_GetBrickVals(item(page, 0))), QStringList({"A"}));
}

} // namespace uqxTopicBricks_test
