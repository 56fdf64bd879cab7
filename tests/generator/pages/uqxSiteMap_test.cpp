/*
 * Checks the HTML of the site map, a nested list of links to the topics, their groups and labels,
 * with the special pages at its end. Small helpers write topics as XML for the stored site and
 * build the expected entries with the same ids and names, so an expected map reads like the tree
 * it describes. open() makes the site and then a generator for it, and map() runs the generation
 * with one switch for the menu topics and one for the others. Most tests compare the whole string,
 * so order, empty lists and closing tags all count.
 */
#include "generator/pages/uqxSiteMap.h"

#include "SharedUni/sNKXML.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/SiteBuildFixture.h"
#include "support/SiteFixture.h"
#include "support/TextTranslator.h"
#include "support/ZanvoTest.h"

#include <QScopeGuard>

#include <memory>
#include <optional>

namespace uqxSiteMap_test {

// A topic named name; more adds settings of its "general".
static QString T(const QString &uid, const QString &name, const QString &more = {},
                 const char *type = "page")
{
    // uid and name are escaped here, while `more` goes in raw because it carries elements, such as
    // those of In() and Label().
    return "<topic uid=\"" + XmlText(uid) + "\" type=\"" + type + "\"><general><name>" +
           XmlText(name) + "</name>" + more + "</general><data><items/></data></topic>";
}

static QString G(const QString &uid, const QString &name, const QString &more = {})
{
    // The group type comes ahead of the caller's settings, so a group can itself carry a label or
    // be hidden.
    return T(uid, name, "<grouptype>article</grouptype>" + more, "group");
}

static QString In(const QString &group)
{
    // Ties a page to its group by the uid, not by the name; two groups of the same name therefore
    // keep separate pages.
    return "<parenttopicuid>" + XmlText(group) + "</parenttopicuid>";
}

static QString Label(const QString &label)
{
    // A line break in the label separates levels: "About\r\nTeam" puts the topic under Team, which
    // is itself under About.
    return "<groupname>" + XmlText(label) + "</groupname>";
}

// Takes a topic out of the menu list and makes it one of the other topics.
static const QString kHidden = QStringLiteral("<hidemenubutton>1</hidemenubutton>");

// The entry of a topic as the map writes it, with its sub-list when given.
static QString E(const QString &uid, const QString &name, const QString &subList = {})
{
    // Nothing is escaped here, so names with special characters must be passed as they appear in
    // markup. Without a sub-list no empty list element is written, which is what the map does for
    // a group without pages.
    return "<li><a href=\"TOPIC_UID_" + uid + "\">" + name + "</a>" +
           (subList.isEmpty() ? QString() : "<ul>" + subList + "</ul>") + "</li>";
}

// Both heads include the opening tag of their list, so an expected map adds the closing one. A
// test for an empty list spells out the paragraph alone, since the list element is then gone.
static const QString kMenuHead = QStringLiteral("<p>Topics in your menu</p><ul>");
static const QString kOtherHead = QStringLiteral("<p>Other topics</p><ul>");

class SiteMapTest : public SiteBuildTest
{
protected:
    void TearDown() override
    {
        // The generator was built on the site, so it goes before the base class cleans up.
        gen.reset();
        SiteBuildTest::TearDown();
    }
    // A site of these topics without special pages: no cart, no search and no terms title.
    void open(const QString &topics)
    {
        // The previous generator has to go before the assignment below destroys the site it was
        // built on.
        gen.reset();
        site = openTopics(topics);
        // The empty title is what suppresses the terms link. With the tag missing, the link would
        // appear under its default title.
        site->FXMLData->WriteString("site.tos.title", "");
        // Supplies the text of the search link, which SpecialPages expects as "Find".
        site->FML_LC_SiteUsr = "Search engine button text=Find\r\n";
        site->FML_LC_SiteDef = site->FML_LC_SiteUsr;
        gen = std::make_unique<TQxGenerator>(*site, "design");
    }
    QString map(bool menu, bool hidden) { return GenerateSiteMapObject(*gen, menu, hidden); }

    std::unique_ptr<TQxSite> site;
    // Declared after the site, so it is also destroyed first when the fixture goes away.
    std::unique_ptr<TQxGenerator> gen;
};

// A page goes into the sub-list of its group when the group came earlier in the topic order, even
// with other topics in between: n2 follows A in the document and is still listed under News.
TEST_F(SiteMapTest, GroupsListTheirPagesInTopicOrder)
{
    struct Case
    {
        const char *what;
        QString topics;
        QString map;
    } cases[] = {
        {"group first",
         G("news", "News") + T("n1", "First", In("news")) + T("a", "A") +
             T("n2", "Second", In("news")),
         E("news", "News", E("n1", "First") + E("n2", "Second")) + E("a", "A")},
        {"group after other topics",
         T("home", "Home") + T("about", "About us") + G("news", "News") +
             T("n1", "First", In("news")) + T("n2", "Second", In("news")),
         E("home", "Home") + E("about", "About us") +
             E("news", "News", E("n1", "First") + E("n2", "Second"))},
        // Its empty sub-list goes.
        {"group without pages", T("a", "A") + G("g", "Empty") + T("b", "B"),
         E("a", "A") + E("g", "Empty") + E("b", "B")},
        // A page before its group is listed where it stands.
        {"page before its group", T("n1", "First", In("news")) + G("news", "News"),
         E("n1", "First") + E("news", "News")},
        // One sub-list per group, whatever the names.
        {"two groups of one name",
         G("g1", "News") + G("g2", "News") + T("n1", "First", In("g1")) +
             T("n2", "Second", In("g2")),
         E("g1", "News", E("n1", "First")) + E("g2", "News", E("n2", "Second"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        open(c.topics);
        // The menu list alone, compared in full, so a page listed both in its group and at the top
        // level would fail.
        EXPECT_EQ(map(true, false), kMenuHead + c.map + "</ul>");
    }
}

// A label appears where its first topic stands, and later topics with that label join it there: C
// moves up to A, ahead of B.
TEST_F(SiteMapTest, DropDownLabelsGatherTheirTopics)
{
    open(T("a", "A", Label("About")) + T("b", "B") + T("c", "C", Label("About")) +
         T("d", "D", Label("About\r\nTeam")) + T("e", "E", Label(" Contact \r\nTeam")) +
         T("f", "F", Label("About\r\nTeam")) + G("g", "About") + T("h", "H", In("g")) +
         T("i", "I", Label("About\r\n")));
    EXPECT_EQ(map(true, false),
              kMenuHead + "<li>About<ul>" + E("a", "A") + E("c", "C") + "<li>Team<ul>" +
                  E("d", "D") + E("f", "F") + "</ul></li>" + E("i", "I") + "</ul></li>" +
                  E("b", "B") + "<li>Contact<ul><li>Team<ul>" + E("e", "E") +
                  "</ul></li></ul></li>" + E("g", "About", E("h", "H")) + "</ul>");

    // A group under a label keeps its pages.
    open(G("g", "News", Label("More")) + T("n1", "First", In("g")));
    // The two kinds of nesting combine: the group is inside the label, and its page is inside the
    // group.
    EXPECT_EQ(map(true, false),
              kMenuHead + "<li>More<ul>" + E("g", "News", E("n1", "First")) + "</ul></li></ul>");
}

// The labels contain the characters that open and close a comment, and a group shares its name
// with a label, to show that sub-lists are not mixed up by their texts.
TEST_F(SiteMapTest, LabelsAndNamesThatLookLikeMarkersStayApart)
{
    // Labels and group names are kept apart by what they are, not by how they read, and no name
    // closes the comment that stands for its sub-list.
    open(T("a", "A", Label("x-->y")) + T("b", "B", Label("x")) + T("c", "C", Label("x-->y")) +
         G("g", "x") + T("d", "D", In("g")) + T("e", "E", Label("<!--x-->")) +
         T("f", "F", Label("x\r\n<!--x-->")));
    const QString html = map(true, false);
    // The first label is "x-->y" and the second "x"; each keeps its own topics. <!--x--> occurs
    // once below x and once at the top level, and F and E must not end up in the same list.
    EXPECT_EQ(html, kMenuHead + "<li>x--&gt;y<ul>" + E("a", "A") + E("c", "C") + "</ul></li>" +
                        "<li>x<ul>" + E("b", "B") + "<li>&lt;!--x--&gt;<ul>" + E("f", "F") +
                        "</ul></li></ul></li>" + E("g", "x", E("d", "D")) +
                        "<li>&lt;!--x--&gt;<ul>" + E("e", "E") + "</ul></li></ul>");
    // The stored texts come out escaped and the placeholders are gone, so no comment may be left
    // at all.
    EXPECT_FALSE(html.contains("<!--"));
}

TEST_F(SiteMapTest, MenuAndOtherTopics)
{
    // The hidden topic stands between two menu topics. That order shows the switch: the menu list
    // alone has A and B, but with both lists B follows Hidden among the other topics.
    const QString topics = T("a", "A") + T("h", "Hidden", kHidden) + T("b", "B");
    struct Case
    {
        const char *what;
        QString topics;
        bool menu;
        bool hidden;
        QString map;
    } cases[] = {
        {"neither list", topics, false, false, {}},
        {"menu only", topics, true, false, kMenuHead + E("a", "A") + E("b", "B") + "</ul>"},
        // Once the other topics begin, the topics of the menu after them join them.
        {"both lists", topics, true, true,
         kMenuHead + E("a", "A") + "</ul>" + kOtherHead + E("h", "Hidden") + E("b", "B") + "</ul>"},
        {"other topics only", topics, false, true,
         kOtherHead + E("h", "Hidden") + E("b", "B") + "</ul>"},
        {"only hidden topics, both lists", T("h", "Hidden", kHidden) + T("i", "I", kHidden), true,
         true,
         "<p>Topics in your menu</p>" + kOtherHead + E("h", "Hidden") + E("i", "I") + "</ul>"},
        // The empty lists go, and no list is closed that was not opened.
        {"other topics only, none there", T("a", "A"), false, true, "<p>Other topics</p>"},
        {"menu only, none there", T("h", "Hidden", kHidden), true, false,
         "<p>Topics in your menu</p>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        open(c.topics);
        EXPECT_EQ(map(c.menu, c.hidden), c.map);
    }
}

// Each exclusion is tried on a top-level topic, one inside a group and a hidden one, and the first
// of them also under a label.
TEST_F(SiteMapTest, PagesUnderConstructionOrOutOfSearchNeverAppear)
{
    const QString uc = QStringLiteral("<underconstruction>1</underconstruction>");
    const QString noSearch = QStringLiteral("<searcheng><disabled>1</disabled></searcheng>");
    // G stays but gets no sub-list, as both its pages are excluded. The label L has u4 as its only
    // topic, so the label must not show either.
    open(T("a", "A") + T("u1", "U1", uc) + T("s1", "S1", noSearch) + G("g", "G") +
         T("u2", "U2", In("g") + uc) + T("s2", "S2", In("g") + noSearch) +
         T("u3", "U3", kHidden + uc) + T("s3", "S3", kHidden + noSearch) +
         T("u4", "U4", Label("L") + uc) + T("h", "H", kHidden));
    // Makes sure that the two settings were really read from the XML, so that the comparison below
    // tests the map and not a misspelt element.
    ASSERT_TRUE(site->GetTopicFromUID("u1")->UnderConstruction());
    ASSERT_TRUE(site->GetTopicFromUID("s1")->DisableLocalSearchEng());
    EXPECT_EQ(map(true, true),
              kMenuHead + E("a", "A") + E("g", "G") + "</ul>" + kOtherHead + E("h", "H") + "</ul>");
}

TEST_F(SiteMapTest, SpecialPages)
{
    // The hidden cart topic makes prices and the cart available, and shows up itself as the first
    // of the other topics.
    const QString cart =
        T("shop", "Shop", "<useprice>1</useprice><usecart>1</usecart>" + kHidden, "catalogue");
    // Stops before the title, which differs from row to row.
    const QString tos = "<li><a href=\"TOPIC_UID_PFN_TOPIC_TOS\" rel=\"nofollow\">";
    struct Case
    {
        const char *what;
        QString topics;
        const char *search;
        // Three states: no value removes the stored title and yields the default one, an empty
        // string suppresses the link, and any other text is stored. Markup in it is dropped, so
        // "<p> </p>" counts as empty and "<b>Our</b> terms" loses its tags.
        std::optional<QString> tosTitle;
        QString specials;
    } cases[] = {
        {"none", T("h", "H", kHidden), "none", QString(), {}},
        {"cart, catalogue search and terms", cart + T("h", "H", kHidden), "catalog",
         "<b>Our</b> terms &amp; rules",
         "<li><a href=\"_checkout.html\">Shopping cart</a></li>"
         "<li><a href=\"_search2.html\">Find</a></li>" +
             tos + "Our terms &amp; rules</a></li>"},
        // A catalogue search without prices is the plain search.
        {"basic search", T("h", "H", kHidden), "catalog", QString(),
         "<li><a href=\"_search.html\">Find</a></li>"},
        {"terms title by default", T("h", "H", kHidden), "none", std::nullopt,
         tos + "Terms of Service</a></li>"},
        {"terms title of blanks", T("h", "H", kHidden), "none", "<p> </p>", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        open(c.topics);
        // Set after open(), which has just replaced the site and would discard an earlier choice.
        site->SetSE_Type(QLatin1String(c.search));
        if (c.tosTitle)
            site->FXMLData->WriteString("site.tos.title", *c.tosTitle);
        else
            site->FXMLData->DeleteTag("site.tos.title");
        // The menu list is off, so the special pages are expected right after the other topics,
        // inside the same list.
        const QString html = map(false, true);
        const QString start = c.topics.contains("shop")
                                  ? kOtherHead + E("shop", "Shop") + E("h", "H")
                                  : kOtherHead + E("h", "H");
        EXPECT_EQ(html, start + c.specials + "</ul>");
    }
}

TEST_F(SiteMapTest, SecondLanguageLinksTheMainLanguagesFiles)
{
    // The build site has a shop with its cart, an article group, a portal group and a page
    // under construction; its Arabic names differ from the English ones.
    site = openBuildSite();
    // Switches on the plain search, so the map has a search link whose file name can be checked.
    site->SetSE_Type("basic");
    gen = std::make_unique<TQxGenerator>(*site, "design");
    gen->SetLanguage(SiteBuild::kSecondLanguage);
    // If the language had not changed, the checks of the file names below would pass without
    // testing anything.
    ASSERT_EQ(gen->Lang(), SiteBuild::kSecondLanguage);
    const QString html = map(true, true);
    EXPECT_TRUE(html.contains("<li><a href=\"_checkout.html\">")) << html.toStdString();
    EXPECT_TRUE(html.contains("<li><a href=\"_search.html\">")) << html.toStdString();
    // No link in the whole map may carry the suffix of the second language, not just the two
    // checked above.
    EXPECT_FALSE(html.contains("-ar.html")) << html.toStdString();
    EXPECT_FALSE(html.contains("TOPIC_UID_soon")) << html.toStdString();
    // Read from the model after the language change, so the expected text need not be spelled out
    // here.
    const QString news1 = site->GetTopicFromUID("news1")->TopicName();
    EXPECT_TRUE(html.contains(E("news1", news1))) << html.toStdString();
    // An empty name would let the check above pass on a link without text.
    EXPECT_FALSE(news1.isEmpty());

    // The site forwards to the generation under way.
    EXPECT_EQ(site->GenerateSiteMapObject(true, true), html);
}

// Places each hostile value wherever the map takes stored text: names, labels on one and two
// levels, a uid, the search text, the terms title and the translated headings.
TEST_F(SiteMapTest, HostileStoredTextsStayText)
{
    QStringList maps;
    QStringList whats;
    for (const HostileValue &h : HostileValues()) {
        // The user-interface headings and the search page's site message are hostile too.
        SetUITranslator(TranslatorOf([&](const QString &) { return h.value; }));
        // The translator outlives the pass and its function refers to the loop's value, so it is
        // removed at the end of each pass, even if the pass is left early.
        const auto untranslated = qScopeGuard([] { SetUITranslator({}); });
        open(T("a", "A") + T("b", "B") + T("c", "C") + G("g", "G") + T("d", "D", In("g")) +
             G("g2", "G2") + T("h", "H", kHidden) +
             T("shop", "S", "<useprice>1</useprice><usecart>1</usecart>", "catalogue"));
        // Set through the model, since the document reader takes backslashes away.
        for (const char *uid : {"a", "b", "c", "g", "d", "g2", "h", "shop"})
            site->GetTopicFromUID(uid)->SetTopicName(h.value);
        for (const char *uid : {"a", "b", "g2"})
            site->GetTopicFromUID(uid)->SetTopicGroupName(h.value);
        // Uses the value on both levels, so a label and the one inside it read the same.
        site->GetTopicFromUID("c")->SetTopicGroupName(h.value + "\r\n" + h.value);
        // Done after the loops above, because from here on "b" no longer finds this topic.
        site->GetTopicFromUID("b")->FXMLData->SetAttr("uid", h.value);
        site->FML_LC_SiteUsr = "Search engine button text=" + h.value + "\r\n";
        site->FML_LC_SiteDef = site->FML_LC_SiteUsr;
        site->SetSE_Type("basic");
        // Replaces the empty title that open() stored, so that the terms link appears and carries
        // the value.
        site->FXMLData->WriteString("site.tos.title", h.value);
        const QString html = map(true, true);
        // Covers placeholders left behind as well as values that contain the start of a comment
        // themselves.
        EXPECT_FALSE(html.contains("<!--")) << h.what;
        // Wrapped as a complete document, because the map is just a fragment of a page.
        maps << "<!DOCTYPE html><html><body>" + html + "</body></html>";
        whats << h.what;
    }
    // Nothing extra is allowed: a map of paragraphs, lists and links needs no handlers or special
    // elements.
    ExpectCleanMarkups(maps, whats, {}, {}, {});
}

} // namespace uqxSiteMap_test
