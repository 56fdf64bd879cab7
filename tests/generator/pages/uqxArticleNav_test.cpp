/*
 * Checks the navigation bar that GetTopicMultipageNavigationBar builds for a page inside an
 * article group: drop-down list, previous and next buttons, or a table of contents. Small helpers
 * write topic markup as strings, the fixture's open() turns them into a site and a generator, and
 * bar() returns the bar's HTML for comparison. The generator is built on the site, so it is
 * dropped before the site is replaced. The last test feeds stored texts with hostile values and
 * checks the resulting markup in one batch.
 */
#include "generator/pages/uqxArticleNav.h"

#include "SharedUni/sNKIniFiles.h"
#include "generator/uqxDesignKey.h"
#include "generator/uqxGenerator.h"
#include "model/uqxPageRef.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <functional>
#include <memory>
#include <optional>

namespace uqxArticleNav_test {

// The uid is escaped here, but general goes in as ready markup, so callers escape their own texts
// through Name or Label. The topic gets a single item with no brick values, since the bar depends
// on settings and names and not on page content.
static QString T(const QString &uid, const char *type, const QString &general)
{
    return "<topic uid=\"" + XmlText(uid) + "\" type=\"" + type + "\"><general>" + general +
           "</general><data><items><item uid=\"i-" + XmlText(uid) +
           "\"><brickvals/></item></items></data></topic>";
}

// Gives an element for the general part of T. Escaping happens here, so a name may hold markup
// characters and still load as plain text.
static QString Name(const QString &name)
{
    return "<name>" + XmlText(name) + "</name>";
}

// A home page, then the group "g" of the type and settings given, then its pages "p1" ... named
// "Page 1" ...; pageGeneral(n) adds settings to page n.
static QString Article(int pages, const QString &groupGeneral,
                       const QString &type = QStringLiteral("article"),
                       const std::function<QString(int)> &pageGeneral = {})
{
    // The home topic has no parent, which one test relies on as the page outside any group. The
    // type is inserted unescaped, so it has to be a plain word. An empty groupGeneral leaves the
    // navigation settings unstored, and the site's defaults then apply.
    QString topics =
        T("home", "page", Name("Home")) +
        T("g", "group", Name("G") + "<grouptype>" + type + "</grouptype>" + groupGeneral);
    // Numbering starts at 1, so Article(3, ...) gives p1 to p3 named "Page 1" to "Page 3". A
    // default-constructed pageGeneral tests as false and is not called, as calling an empty
    // std::function would throw.
    for (int n = 1; n <= pages; ++n)
        topics += T(QStringLiteral("p%1").arg(n), "page",
                    Name(QStringLiteral("Page %1").arg(n)) + "<parenttopicuid>g</parenttopicuid>" +
                        (pageGeneral ? pageGeneral(n) : QString()));
    return topics;
}

// Both settings are stored even when only the top one is passed: Nav("combo") also writes a bottom
// form of "none". That differs from leaving Nav out, where neither element exists and the defaults
// decide.
static QString Nav(const char *top, const char *bottom = "none")
{
    return QStringLiteral("<navtypetop>%1</navtypetop><navtypebottom>%2</navtypebottom>")
        .arg(QLatin1String(top), QLatin1String(bottom));
}

// Label("") stores an empty element, which is not the same as storing none. An empty label
// suppresses the heading, while an absent one lets the site message "Summary" stand in.
static QString Label(const QString &label)
{
    return "<navlabel>" + XmlText(label) + "</navlabel>";
}

// One "name=text" entry per line, each ended by CRLF. Tests that need another wording replace the
// whole catalogue through setMessages, so names left out there are gone for the rest of that test.
static const QString kMessages = "Article: page index label=Page {n} of {max}\r\n"
                                 "Album: previous picture icon title=Prev\r\n"
                                 "Album: next picture icon title=Next\r\n"
                                 "Article: summary title=Summary\r\n";

// Holds one site and one generator at a time. A test calls open() first, as bar(), fn() and
// topic() dereference both pointers unchecked. setMode() can then swap the generator while the
// site and its edits stay.
class ArticleNavTest : public SiteTest
{
protected:
    void TearDown() override
    {
        // The generator refers to the site and must go before the base class takes down what the
        // site was opened with.
        gen.reset();
        SiteTest::TearDown();
    }
    void open(const QString &topics, const QString &mode = QStringLiteral("publish"),
              const QString &lcid = QStringLiteral("1033"))
    {
        // The old generator was constructed from the old site, so it has to go before the
        // assignment below destroys that site.
        gen.reset();
        site =
            openSite("<general><lcid>" + lcid + "</lcid></general><topics>" + topics + "</topics>");
        // The messages live on the site object, so each newly opened site needs them again. A test
        // with its own messages therefore calls setMessages after open(), not before.
        setMessages(kMessages);
        setMode(mode);
    }
    void setMode(const QString &mode)
    {
        // Assigning alone would construct the new generator while the old one still exists. The
        // reset keeps the two from overlapping.
        gen.reset();
        gen = std::make_unique<TQxGenerator>(*site, mode);
    }
    void setMessages(const QString &messages)
    {
        // The same text goes into both catalogues, so a result doesn't depend on which of them a
        // lookup consults first.
        site->FML_LC_SiteUsr = messages;
        site->FML_LC_SiteDef = messages;
    }
    TQxTopic *topic(const QString &uid) const { return site->GetTopicFromUID(uid); }
    QString bar(const QString &uid, bool top = true)
    {
        // The topic is dereferenced at once, so the uid must exist in the open site. top selects
        // between the top and the bottom setting of the group.
        return GetTopicMultipageNavigationBar(*gen, *topic(uid), top);
    }
    // Expected addresses come from the generator itself, so the tests pin where an address appears
    // in the bar and not how page files are named. The result depends on the current mode, so it
    // has to be read after open() or setMode().
    QString fn(const QString &uid) { return gen->PageFN(TQxPageRef(topic(uid))); }

    std::unique_ptr<TQxSite> site;
    std::unique_ptr<TQxGenerator> gen;
};

// Each case opens its own site and checks only whether a bar comes out. One page is enough for a
// table of contents or a drop-down, but previous and next buttons need a second page. With nothing
// stored, the top bar is a drop-down and the bottom bar is absent.
TEST_F(ArticleNavTest, PagesOutsideAnArticleGetNoBar)
{
    // The what text labels the case in failures and also selects the extra check at the end of the
    // loop, so rewording the last case means changing both places.
    struct Case
    {
        const char *what;
        QString topics;
        const char *page;
        bool top;
        bool bar;
    } cases[] = {
        {"article page, top bar (default drop-down)", Article(2, {}), "p1", true, true},
        {"portal group", Article(2, Nav("combo", "summary"), "portal"), "p1", true, false},
        {"portal group, bottom bar", Article(2, Nav("combo", "summary"), "portal"), "p1", false,
         false},
        {"topic without parent", Article(2, Nav("combo", "combo")), "home", true, false},
        {"group page itself", Article(2, Nav("combo", "combo")), "g", true, false},
        {"parent is no group",
         T("a", "page", Name("A")) +
             T("b", "page", Name("B") + "<parenttopicuid>a</parenttopicuid>"),
         "b", true, false},
        {"bottom bar left at its default", Article(2, {}), "p1", false, false},
        {"top bar set to none", Article(2, Nav("none", "summary")), "p1", true, false},
        {"bottom bar set", Article(2, Nav("none", "summary")), "p1", false, true},
        {"prevnext with one page", Article(1, Nav("prevnext", "prevnext")), "p1", true, false},
        {"summary with one page", Article(1, Nav("summary")), "p1", true, true},
        {"unknown form is a drop-down", Article(1, Nav("list")), "p1", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        open(c.topics);
        const QString html = bar(c.page, c.top);
        // An empty string is how the function reports that there is no bar, so emptiness is
        // compared with the expectation. The HTML is printed on failure to show an unexpected bar.
        EXPECT_EQ(!html.isEmpty(), c.bar) << html.toStdString();
        // Only this case looks inside the bar: a stored form of "list" matches none of the known
        // words, and the select element proves that it fell back to the drop-down.
        if (QLatin1String(c.what) == QLatin1String("unknown form is a drop-down")) {
            EXPECT_TRUE(html.contains("<select name=\"mpnav-combo\"")) << html.toStdString();
        }
    }
}

TEST_F(ArticleNavTest, PrevNext_PositionLabelAndDisabledEnds)
{
    open(Article(5, Nav("prevnext", "prevnext")));
    // Compares the complete markup once, for a middle page with both neighbours, so the looser
    // checks below only need to look at the parts that differ at the ends.
    EXPECT_EQ(bar("p3"), "<!--NOPDF--><div id=\"mpnav-top\"><table style=\"width:100%\"><tr><td "
                         "class=\"ta-left\"><a href=\"" +
                             fn("p2") +
                             "\" class=\"btn\" rel=\"prev\">Prev</a></td><td style=\"width:100%\" "
                             "class=\"ta-center hidden-phone\">Page 3 of 5</td><td "
                             "class=\"ta-right\"><a href=\"" +
                             fn("p4") +
                             "\" class=\"btn\" rel=\"next\">Next</a></td></tr></table></div>"
                             "<!--/NOPDF-->");

    // The ends of a five-page article: p1 has nothing before it and p5 nothing after it, so that
    // button keeps its text but links to "#" with the class "disabled". The table calls fn(), so
    // it must be built after open(). The second case also covers the bottom bar's id.
    struct Case
    {
        const char *page;
        bool top;
        QStringList parts;
    } cases[] = {
        {"p1",
         true,
         {"<div id=\"mpnav-top\">", "<a href=\"#\" class=\"btn disabled\">Prev</a>",
          "<a href=\"" + fn("p2") + "\" class=\"btn\" rel=\"next\">Next</a>", ">Page 1 of 5<"}},
        {"p5",
         false,
         {"<div id=\"mpnav-bottom\">",
          "<a href=\"" + fn("p4") + "\" class=\"btn\" rel=\"prev\">Prev</a>",
          "<a href=\"#\" class=\"btn disabled\">Next</a>", ">Page 5 of 5<"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.page);
        const QString html = bar(c.page, c.top);
        for (const QString &part : c.parts)
            EXPECT_TRUE(html.contains(part)) << part.toStdString() << "\n" << html.toStdString();
    }

    // The placeholders match in any case, each its first occurrence only, and the message's
    // own markup characters stay text.
    setMessages("Article: page index label=<{N}> & {Max} {n}\r\n");
    // Page 3 of 5 turns "<{N}> & {Max} {n}" into "<3> & 5 {n}", which is then escaped. The later
    // {n} survives because {N} was already the first match. The new catalogue has no button
    // titles, so only the label's cell is compared.
    EXPECT_TRUE(bar("p3").contains(">&lt;3&gt; &amp; 5 {n}</td>")) << bar("p3").toStdString();
}

TEST_F(ArticleNavTest, Summary_CurrentPageAndItsNeighbours)
{
    // The top bar is a drop-down here, so each check asks for the bottom bar by passing false.
    open(Article(3, Nav("combo", "summary") + Label("Contents")));
    // The expected pieces are assembled per page below. The entry of the current page is written
    // out there as a plain "<li>Page n</li>" without a link, so entry1 to entry3 serve only for
    // the other pages.
    const QString toc = "<h5>Contents</h5><ol class=\"toc-article\">";
    const QString entry1 = "<li><a href=\"" + fn("p1") + "\">Page 1</a></li>";
    const QString entry2 = "<li><a href=\"" + fn("p2") + "\">Page 2</a></li>";
    const QString entry3 = "<li><a href=\"" + fn("p3") + "\">Page 3</a></li>";
    const QString head = "<!--NOPDF--><div id=\"mpnav-bottom\" class=\"qx-para\">"
                         "<ul class=\"mpnav-prevnext-btns\">";
    const QString tail = "</ol></div><!--/NOPDF-->";
    // The first page shows only the next link, on the right.
    EXPECT_EQ(bar("p1", false), head + "<li class=\"ta-right\"><a rel=\"next\" href=\"" + fn("p2") +
                                    "\">Page 2 \u2192</a></li></ul>" + toc + "<li>Page 1</li>" +
                                    entry2 + entry3 + tail);
    // A middle page floats both apart and clears them.
    EXPECT_EQ(bar("p2", false),
              head + "<li class=\"float-l\"><a rel=\"prev\" href=\"" + fn("p1") +
                  "\">\u2190 Page 1</a></li><li class=\"float-r\"><a rel=\"next\" href=\"" +
                  fn("p3") + "\">Page 3 \u2192</a></li></ul><br style=\"clear:both;\">" + toc +
                  entry1 + "<li>Page 2</li>" + entry3 + tail);
    // The last page shows only the previous link, on the left.
    EXPECT_EQ(bar("p3", false), head + "<li class=\"ta-left\"><a rel=\"prev\" href=\"" + fn("p2") +
                                    "\">\u2190 Page 2</a></li></ul>" + toc + entry1 + entry2 +
                                    "<li>Page 3</li>" + tail);

    // Without a label there is no heading; the site message stands in while none is stored.
    open(Article(2, Nav("summary") + Label("")));
    // The empty label is stored, so the heading disappears. The site opened next stores no label
    // at all and gets its heading from the "Article: summary title" message.
    EXPECT_FALSE(bar("p1").contains("<h5>")) << bar("p1").toStdString();
    open(Article(2, Nav("summary")));
    EXPECT_TRUE(bar("p1").contains("<h5>Summary</h5>")) << bar("p1").toStdString();
}

TEST_F(ArticleNavTest, Summary_RightToLeftArrows)
{
    // Hebrew is written right to left.
    open(Article(3, Nav("summary")), "publish", "1037");
    // The arrow checks mean something only if the language id really switched the generator to
    // right-to-left, so the test stops here otherwise.
    ASSERT_TRUE(gen->IsRTL());
    // Only the arrow characters trade places. The previous link still has its arrow before the
    // name in the markup and the next link after it.
    const QString html = bar("p2");
    EXPECT_TRUE(html.contains("\">\u2192 Page 1</a>")) << html.toStdString();
    EXPECT_TRUE(html.contains("\">Page 3 \u2190</a>")) << html.toStdString();
}

// The list gets two columns once the page count reaches the setting: with 3, three pages have
// columns and two do not. Unset, 8 pages have them and 7 do not, and 0 turns columns off even for
// 9 pages. The list is ordered unless the setting says otherwise.
TEST_F(ArticleNavTest, Summary_ColumnsAndListKind)
{
    struct Case
    {
        int pages;
        std::optional<int> columnPages;
        std::optional<bool> ordered;
        const char *list;
    } cases[] = {
        {8, {}, {}, "<ol class=\"toc-article colcount2\">"},
        {7, {}, {}, "<ol class=\"toc-article\">"},
        {9, 0, {}, "<ol class=\"toc-article\">"},
        {3, 3, {}, "<ol class=\"toc-article colcount2\">"},
        {2, 3, false, "<ul class=\"toc-article\">"},
        {1, 1, false, "<ul class=\"toc-article colcount2\">"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.pages << " pages");
        // The settings object outlives each case, so an unset option has to be deleted. Otherwise
        // the value written by the case before would be used instead of the default.
        if (c.columnPages)
            main.Settings().WriteInteger("General", "ArticleColumnPages", *c.columnPages);
        else
            main.Settings().DeleteKey("General", "ArticleColumnPages");
        if (c.ordered)
            main.Settings().WriteBool("General", "ArticleOrderedToc", *c.ordered);
        else
            main.Settings().DeleteKey("General", "ArticleOrderedToc");
        open(Article(c.pages, Nav("summary")));
        const QString html = bar("p1");
        // The expected text includes the closing quote of the class attribute, so "toc-article"
        // alone does not match a list that also carries "colcount2".
        EXPECT_TRUE(html.contains(QLatin1String(c.list))) << html.toStdString();
        // The closing tag has to follow the same setting as the opening one, hence the second look
        // at the end of the bar.
        EXPECT_TRUE(html.endsWith(c.ordered.value_or(true) ? "</ol></div><!--/NOPDF-->"
                                                           : "</ul></div><!--/NOPDF-->"))
            << html.toStdString();
    }
}

TEST_F(ArticleNavTest, DropDown_EntriesByModeAndLabel)
{
    // Page 3 is under construction.
    const auto p3Hidden = [](int n) {
        return n == 3 ? QStringLiteral("<underconstruction>1</underconstruction>") : QString();
    };
    // No navigation form is stored, so this exercises the default drop-down. The label is stored
    // and adds the control group around the list.
    open(Article(3, Label("Choose"), QStringLiteral("article"), p3Hidden));
    // Without this the absence of page 3 below could have another cause than its construction
    // flag.
    ASSERT_TRUE(topic("p3")->UnderConstruction());
    EXPECT_EQ(bar("p2"),
              "<!--NOPDF--><div id=\"mpnav-top\"><form class=\"form-horizontal\"><div "
              "class=\"control-group\"><label class=\"control-label\" for=\"mpnav-combo\">Choose"
              "</label><div class=\"controls\"><select name=\"mpnav-combo\" id=\"mpnav-combo\" "
              "class=\"input-block-level\" onchange=\"document.location=this.value\"><option "
              "id=\"mpnav-p1-title\" value=\"" +
                  fn("p1") + "\">Page 1</option><option id=\"mpnav-p2-title\" value=\"" + fn("p2") +
                  "\" selected>Page 2</option></select></div></div></form></div><!--/NOPDF-->");
    // Only the generator changes. The site with its label and hidden page stays, and the preview
    // has to leave page 3 out just as publishing does.
    setMode("preview");
    EXPECT_FALSE(bar("p2").contains("mpnav-p3-title")) << bar("p2").toStdString();

    // The design view lists every page by uid, and a choice asks the editor to follow it.
    open(Article(3, Label(""), QStringLiteral("article"), p3Hidden), "design");
    // The label is empty here, so there is no label group to hold the editing toolbar, and the
    // form itself becomes the editable element.
    const QString html = bar("p1");
    EXPECT_TRUE(
        html.startsWith("<!--NOPDF--><div id=\"mpnav-top\"><form "
                        "class=\"form-horizontal lve-editable\"><div class=\"lve-toolbar\">"))
        << html.toStdString();
    EXPECT_FALSE(html.contains("control-group")) << html.toStdString();
    // In design the handler sits in a data attribute and starts with a mark made from the
    // generator's page key, so the expected text has to be composed from the same generator.
    // Option values are plain uids, to which the script prepends TOPIC_UID_.
    EXPECT_TRUE(html.contains(
        "data-znv-onchange=\"" + PageKeyMark(gen->PageKey()) +
        "appmsg('ckeditorcmd:followlink=TOPIC_UID_'+this.value)\"><option "
        "id=\"mpnav-p1-title\" value=\"p1\" selected>Page 1</option><option "
        "id=\"mpnav-p2-title\" value=\"p2\">Page 2</option><option id=\"mpnav-p3-title\" "
        "value=\"p3\">Page 3</option></select></form></div><!--/NOPDF-->"))
        << html.toStdString();

    // With a label the design view edits the label and the list.
    open(Article(2, Label("Choose")), "design");
    // Two toolbars are expected now, one in the label and one in the element around the list,
    // while the form no longer is the editable element.
    EXPECT_TRUE(bar("p1").contains("<form class=\"form-horizontal\"><div class=\"control-group\">"
                                   "<label class=\"control-label lve-editable\" "
                                   "for=\"mpnav-combo\"><div class=\"lve-toolbar\">"))
        << bar("p1").toStdString();
    EXPECT_TRUE(bar("p1").contains("</label><div class=\"controls lve-editable\"><div "
                                   "class=\"lve-toolbar\">"))
        << bar("p1").toStdString();
}

TEST_F(ArticleNavTest, DesignAddressesAreUidReferences)
{
    // The table of contents and the buttons keep a page under construction.
    const auto p2Hidden = [](int n) {
        return n == 2 ? QStringLiteral("<underconstruction>1</underconstruction>") : QString();
    };
    open(Article(3, Nav("prevnext", "summary"), QStringLiteral("article"), p2Hidden), "design");
    // The bar is asked for on the hidden page itself: its neighbours are p1 and p3, and the
    // position counts it, giving "Page 2 of 3".
    const QString buttons = bar("p2");
    EXPECT_TRUE(buttons.contains("<a href=\"TOPIC_UID_p1\" class=\"btn\" rel=\"prev\">"))
        << buttons.toStdString();
    EXPECT_TRUE(buttons.contains("<a href=\"TOPIC_UID_p3\" class=\"btn\" rel=\"next\">"))
        << buttons.toStdString();
    EXPECT_TRUE(buttons.contains("<div class=\"lve-editable\"><div class=\"lve-toolbar\">"))
        << buttons.toStdString();
    EXPECT_TRUE(buttons.contains("Page 2 of 3</div></td>")) << buttons.toStdString();

    const QString toc = bar("p1", false);
    EXPECT_TRUE(toc.startsWith("<!--NOPDF--><div id=\"mpnav-bottom\" class=\"qx-para "
                               "lve-editable\"><div class=\"lve-toolbar\">"))
        << toc.toStdString();
    EXPECT_TRUE(toc.contains("<a rel=\"next\" href=\"TOPIC_UID_p2\">")) << toc.toStdString();
    EXPECT_TRUE(toc.contains("<li><a href=\"TOPIC_UID_p2\">Page 2</a></li><li><a "
                             "href=\"TOPIC_UID_p3\">Page 3</a></li>"))
        << toc.toStdString();

    // Published pages link the page names.
    setMode("publish");
    // The same site is used again under another generator, so the kind of address depends on the
    // mode alone. The contents still link page 2 although it is under construction, unlike the
    // drop-down, which leaves such a page out when published.
    EXPECT_FALSE(bar("p2").contains("TOPIC_UID_")) << bar("p2").toStdString();
    EXPECT_TRUE(bar("p1", false).contains("<li><a href=\"" + fn("p2") + "\">Page 2</a></li>"));
}

TEST_F(ArticleNavTest, ExternalPagesLinkTheirAddressOnly)
{
    // An external page's name closes the address to open a new tab; the bar writes the address
    // into its own attributes, and the drop-down list navigates to it from a script.
    const QString group = Article(1, Nav("combo", "summary"));
    // A template for the two external pages. The single arg() call does not scan the inserted text
    // again, so the "%0A" in the second address arrives unchanged.
    const QString external = "<parenttopicuid>g</parenttopicuid><title>%1</title>";
    open(group + T("x", "external", Name("X") + external.arg("https://example.org/a")) +
         T("y", "external", Name("Y") + external.arg("javascript://%0Aalert(1)")));
    // Makes sure that the awkward case exists: the page name ends its own attribute with a quote
    // and opens a target attribute. Copied as it is into an option value, it would break the
    // markup.
    ASSERT_TRUE(fn("x").endsWith("\" target=\"_blank")) << fn("x").toStdString();
    const QString list = bar("p1");
    EXPECT_TRUE(list.contains("<option id=\"mpnav-x-title\" value=\"https://example.org/a\">X<"))
        << list.toStdString();
    // A script address is replaced by "#", while the entry and its text stay in the list. The
    // contents below treat it the same way.
    EXPECT_TRUE(list.contains("<option id=\"mpnav-y-title\" value=\"#\">Y<")) << list.toStdString();
    const QString toc = bar("p1", false);
    EXPECT_TRUE(toc.contains("<li><a href=\"https://example.org/a\">X</a></li><li><a "
                             "href=\"#\">Y</a></li>"))
        << toc.toStdString();
}

TEST_F(ArticleNavTest, TopicForwardsToTheGenerationUnderWay)
{
    open(Article(2, Nav("prevnext")), "design");
    // The topic's method takes no generator, so it has to find the one under way by itself. Two
    // empty strings would be equal as well, and the check below rules that out by requiring a
    // design address.
    EXPECT_EQ(topic("p1")->GetTopicMultipageNavigationBar(true), bar("p1"));
    EXPECT_TRUE(bar("p1").contains("TOPIC_UID_p2"));
}

TEST_F(ArticleNavTest, HostileStoredTextsStayText)
{
    // The two lists run in parallel, one description per bar, and are handed over together at the
    // end so that the markup check runs once for all combinations.
    QStringList bars;
    QStringList whats;
    for (const HostileValue &h : HostileValues()) {
        for (const char *form : {"combo", "prevnext", "summary"}) {
            for (const char *mode : {"design", "publish"}) {
                // The hostile text names the pages, the group's label, the site messages and
                // one page's uid; an external page of the group links the hostile address.
                QString topics = T("home", "page", Name("Home")) +
                                 T("g", "group",
                                   Name(h.value) + "<grouptype>article</grouptype>" +
                                       Nav(form, form) + Label(h.value + " {n}"));
                for (const char *uid : {"p1", "p2", "p3"})
                    topics += T(uid, "page", Name(h.value) + "<parenttopicuid>g</parenttopicuid>");
                topics += T("x", "external",
                            Name(h.value) + "<parenttopicuid>g</parenttopicuid><title>" +
                                XmlText(h.value) + "</title>");
                // Opening comes before the direct edits, since it replaces the site and also sets
                // the standard messages that are overwritten further down.
                open(topics, mode);
                // Set through the model, since the document reader takes backslashes away.
                for (const char *uid : {"g", "p1", "p2", "p3", "x"})
                    topic(uid)->SetTopicName(h.value);
                topic("g")->SetArticleNavLabel(h.value + " {n}");
                topic("x")->SetTopicTitle(h.value);
                // Comes after the loop over the uids, because from here on the page is found only
                // under the hostile value and no longer under "p2".
                topic("p2")->FXMLData->SetAttr("uid", h.value);
                setMessages("Article: page index label=" + h.value + " {N} {MAX}\r\n" +
                            "Album: previous picture icon title=" + h.value + "\r\n" +
                            "Album: next picture icon title=" + h.value + "\r\n");
                // The renamed page is checked with the bottom bar and p3 with the top bar. The
                // same form is stored for both positions, so both kinds of bar are covered for
                // each form.
                for (const QString &page : {h.value, QStringLiteral("p3")}) {
                    ASSERT_TRUE(topic(page));
                    const QString html = bar(page, page == "p3");
                    // An empty bar would pass the markup check without testing anything.
                    ASSERT_FALSE(html.isEmpty()) << form << " " << mode;
                    bars << "<!DOCTYPE html><html><body>" + html + "</body></html>";
                    whats << QString::fromLatin1(h.what) + " / " + form + " / " + mode;
                }
            }
        }
    }
    // The drop-down brings the onchange handler and the selected attribute itself, so these have
    // to be named here as expected parts of the markup.
    ExpectCleanMarkups(bars, whats, {"onchange", "onclick"}, {"svg", "path"},
                       {"viewbox", "fill", "d", "xmlns", "fill-rule", "clip-rule", "selected"});
}

} // namespace uqxArticleNav_test
