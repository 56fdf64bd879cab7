/*
 * Generates catalogue, group and calendar pages from small sites built in memory and compares the
 * markup and script they leave behind. A test opens a site with openSite, adjusts the topic, takes
 * a fresh page run from newRun and hands it to a generator function, which fills the run's body
 * and, for calendars, the script code held by the generator object. Helpers above the fixture boil
 * the output down to short strings or JSON, so that tables of cases stay readable. The site, the
 * generator object, the topic pointer and the run belong together, so opening another site
 * replaces them as a set.
 */
#include "generator/pages/uqxIndexPages.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKXML.h"
#include "generator/pages/uqxPageRun.h"
#include "generator/paragraphs/uqxDesignMarkup.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/ParagraphFixture.h"
#include "support/ZanvoTest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <memory>

namespace uqxIndexPages_test {

// count enabled items whose first paragraph has the uid "card<n>" and the title, by default
// "Card<n>".
static QString Items(int count, const QString &title = QString())
{
    // The title goes into the XML as it is, so a caller with special characters must escape it
    // first. The number is filled in before the title: a percent sign followed by a digit inside a
    // title is then no longer taken for a placeholder.
    QString items;
    for (int n = 1; n <= count; ++n)
        items += QStringLiteral("<item uid=\"i%1\"><brickvals><brickval uid=\"card%1\"><title>%2"
                                "</title><text>x</text></brickval></brickvals></item>")
                     .arg(n)
                     .arg(title.isEmpty() ? QStringLiteral("Card%1").arg(n) : title);
    return items;
}

// A page topic with one paragraph.
static QString PageTopic(const char *uid)
{
    // The uids derive from the one given: "c1" holds the item "c1i" with the paragraph "c1p". The
    // group test finds its cards by that last form.
    return QStringLiteral("<topic uid=\"%1\" type=\"page\"><general><name>%1</name></general><data>"
                          "<items><item uid=\"%1i\"><brickvals><brickval uid=\"%1p\"><title>%1"
                          "</title><text>x</text></brickval></brickvals></item></items></data>"
                          "</topic>")
        .arg(QLatin1String(uid));
}

// The cards of a listing in short: the item numbers of each row, rows apart by " | " ("1 2 | 3").
static QString Rows(const QString &html, const QString &cellClass)
{
    // Rows are cut at their opening markup, so a row opened without cards still counts and gives
    // an empty part: " | 25" is an empty row followed by one holding card 25. "?" means that no
    // row was opened at all, which an empty string would hide.
    const QString rowOpen = QStringLiteral("<div class=\"row-fluid\"><ul class=\"thumbnails\">");
    const qsizetype start = html.indexOf(rowOpen);
    if (start < 0)
        return QStringLiteral("?");
    // The search starts at the last row opening, so the text examined ends with the last row and
    // leaves out what follows the cards.
    const qsizetype end = html.indexOf(QStringLiteral("</ul></div>"), html.lastIndexOf(rowOpen));
    // The dot does not match a line break, so a card is found only if its list tag and its title
    // stand on the same line of markup.
    static const QRegularExpression card(QStringLiteral("<li class=\"([^\"]*)\">.*?>Card(\\d+)<"));
    QStringList rows;
    // Splitting leaves an empty piece before the first row opening, which mid(1) drops.
    for (const QString &row : html.mid(start, end - start).split(rowOpen).mid(1)) {
        QStringList cards;
        for (const QRegularExpressionMatch &m : card.globalMatch(row)) {
            // A wrong cell class is reported here and the loop goes on; the returned text holds
            // numbers only.
            EXPECT_EQ(m.captured(1), cellClass);
            cards << m.captured(2);
        }
        rows << cards.join(u' ');
    }
    return rows.join(QStringLiteral(" | "));
}

// The page numbers of a pagination, the active one in brackets ("1 2 [3]").
static QString Pager(const QString &html)
{
    // Only entries whose link text is a plain number match, so other entries in the list are
    // passed over. A page with two pagers gives both in one string, such as "1 2 [3] 1 2 [3]".
    static const QRegularExpression number(
        QStringLiteral("<li( class=\"active\")?><a href=\"[^\"]*\">(\\d+)</a></li>"));
    QStringList numbers;
    for (const QRegularExpressionMatch &m : number.globalMatch(html))
        numbers << (m.captured(1).isEmpty() ? m.captured(2) : u'[' + m.captured(2) + u']');
    return numbers.join(u' ');
}

// The value of the events array written by the calendar's script code.
static QJsonArray Events(const QString &code)
{
    // The code is run by Node.js, which must be on the search path, instead of being picked apart
    // as text. This also proves that it is valid JavaScript, and the values come back with their
    // string escapes undone, as a script in the browser would see them.
    QProcess node;
    node.start(QStringLiteral("node"), {QStringLiteral("-")});
    // The added statement prints the variable events, so the code passed in has to declare it
    // under that name.
    node.write((code + QStringLiteral("process.stdout.write(JSON.stringify(events));")).toUtf8());
    // Node runs a program from standard input only once the input has ended; without this the wait
    // would last its full 30 seconds.
    node.closeWriteChannel();
    EXPECT_TRUE(node.waitForFinished(30000));
    EXPECT_EQ(node.exitCode(), 0) << node.readAllStandardError().toStdString();
    // Output that is not a JSON array gives an empty array, so callers check the size before they
    // use an index.
    return QJsonDocument::fromJson(node.readAllStandardOutput()).array();
}

// The number of open div elements a body leaves.
static qsizetype OpenDivs(const QString &html)
{
    // This compares counts and not nesting: 0 means as many closing tags as opening ones, and a
    // negative number means too many closing ones.
    return html.count(QStringLiteral("<div")) - html.count(QStringLiteral("</div>"));
}

// Keeps a page run beside the site and generator object of the base fixture. The order is
// openSite, then changes to the topic or the mode, then newRun, because a run takes its items and
// its generator object at the moment it is made.
class IndexPagesTest : public ParagraphTest
{
protected:
    // The site of topic "t1" (and a page topic "t2" after it) in mode.
    void openSite(const QString &t1, const char *mode, const QString &more = QString())
    {
        // The run was built on *gen, so it goes first, and both go before the site they worked on
        // is replaced.
        run.reset();
        gen.reset();
        site = openTopics(t1 + PageTopic("t2") + more);
        topic = site->GetTopicFromUID(QStringLiteral("t1"));
        // A failed ASSERT leaves only this helper, not the test that called it. It also needs a
        // function returning void, which is why the site is kept in members and not returned.
        ASSERT_NE(topic, nullptr);
        // The page titles of the catalogue test are made from this label: page 3 of 3 gives "Page
        // 3 of 3". User and default texts are set alike, so either one gives the same result. A
        // test that needs other labels must set them after openSite, which overwrites both.
        site->FML_LC_SiteUsr = QStringLiteral("Article: page index label=Page {N} of {MAX}\r\n");
        site->FML_LC_SiteDef = site->FML_LC_SiteUsr;
        setMode(QLatin1String(mode));
    }
    // The returned reference is valid until the next newRun or openSite, which destroys the run
    // behind it. The default of -1 serves pages that are not divided into numbered parts.
    TQxPageRun &newRun(int pageNum = -1)
    {
        gen->BeginPage();
        run = std::make_unique<TQxPageRun>(*gen);
        run->topic = topic;
        run->sTopicType = topic->GetType();
        // The enabled items are collected here and the count is taken from that list, so items
        // changed later would need a new run.
        run->EnabledItems = topic->Item_GetEnabledItems();
        run->nItemCount = int(run->EnabledItems.size());
        run->nPageNum = pageNum;
        return *run;
    }
    void setDescription(const QString &html)
    {
        topic->FXMLData->WriteString(QStringLiteral("general.description"), html);
    }
    // An event of the calendar "t1".
    TXMLTag *addEvent(const QString &summary, const QString &description = QString())
    {
        TXMLTag *event = topic->FXMLData->FindTag(QStringLiteral("data.events"), true)
                             ->AddChild(QStringLiteral("event"));
        // Times are stored as day numbers with a fraction. The calendar test reads 45300 back as
        // 2024-01-09 and 45302.5, two and a half days later, as 2024-01-11: the written date drops
        // the half day.
        event->WriteDateTime(QStringLiteral("start"), 45300);
        event->WriteDateTime(QStringLiteral("end"), 45302.5);
        event->WriteString(QStringLiteral("summary"), summary);
        event->WriteString(QStringLiteral("description"), description);
        event->WriteString(QStringLiteral("color"), QStringLiteral("#ff0000"));
        return event;
    }
    // Sets the used flag in any case, so a test for an unused link has to switch it off
    // afterwards.
    void linkEvent(TXMLTag *event, const QString &text, const QString &uid)
    {
        event->WriteBool(QStringLiteral("link.used"), true);
        event->WriteString(QStringLiteral("link.text"), text);
        event->WriteString(QStringLiteral("link.topic_uid"), uid);
    }

    std::unique_ptr<TQxPageRun> run;
};

// The cell class is 12 divided by the columns in effect: 4 columns give span3, 3 give span4, and 5
// are lowered to 4. With 0 columns one is used (span12), and 40 end up as span1. For 10 items by 4
// in 3 columns, page 2 holds items 5 to 8. Rows begin at items 1, 4 and 7 of the whole catalogue,
// so the page shows "5 6 | 7 8".
TEST_F(IndexPagesTest, CatalogueIndex_PagesRowsAndPager)
{
    const struct
    {
        const char *what;
        int items, perPage, columns, page;
        // Empty rows still require the row markup to be there, since Rows would return "?" without
        // it. Empty pager and title stand for a listing that is not divided into pages.
        const char *rows, *cell, *pager, *title;
    } cases[] = {
        // The row count runs over the whole catalogue: page 3 starts with a row break.
        {"25 by 12, page 3", 25, 12, 4, 3, " | 25", "span3", "1 2 [3]", "Shop - Page 3 of 3"},
        {"25 by 12, page 1", 25, 12, 4, 1, "1 2 3 4 | 5 6 7 8 | 9 10 11 12", "span3", "[1] 2 3",
         "Shop - Page 1 of 3"},
        {"10 by 4, page 2", 10, 4, 3, 2, "5 6 | 7 8", "span4", "1 [2] 3", "Shop - Page 2 of 3"},
        {"no cells per page", 5, 0, 2, 1, "1 2 | 3 4 | 5", "span6", "", ""},
        {"5 columns read as 4", 6, 0, 5, 1, "1 2 3 4 | 5 6", "span3", "", ""},
        {"no columns", 2, 0, 0, 1, "1 | 2", "span12", "", ""},
        {"too many columns", 2, 0, 40, 1, "1 2", "span1", "", ""},
        // No valid item numbers: no cards.
        {"page past the last", 25, 12, 4, 4, "", "", "1 2 3", "Shop - Page 4 of 3"},
        {"no items, page -1", 0, 2, 2, -1, "", "", "", ""},
        {"far page of one", 3, 0, 2, 100000, "", "", "", ""},
        {"far page of many", 3, 1, 2, 100000, "", "", "1 2 3", "Shop - Page 100000 of 3"},
    };
    QStringList bodies;
    QStringList labels;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        openSite(Topic("catalogue",
                       QStringLiteral("<cellperpage>%1</cellperpage><columns>%2</columns>")
                           .arg(c.perPage)
                           .arg(c.columns),
                       Items(c.items)),
                 "publish");
        // The topic's title becomes the first part of the returned page title; a listing without
        // pages returns an empty string even though the title is set.
        topic->SetMETATitle(QStringLiteral("Shop"));
        TQxPageRun &r = newRun(c.page);
        const QString title = GenerateCatalogueIndexPage(r);
        EXPECT_EQ(Rows(r.sBody, QLatin1String(c.cell)), QLatin1String(c.rows))
            << r.sBody.toStdString();
        EXPECT_EQ(title, QLatin1String(c.title));
        EXPECT_TRUE(r.sBody.startsWith(QLatin1String("<div id=\"top-content\" class=\"span12\">")));
        EXPECT_EQ(OpenDivs(r.sBody), 0);
        // The pager stands above and below the cards.
        const QString pager = Pager(r.sBody);
        // Pager reads the whole body, so the expected numbers appear twice, joined by a space. An
        // empty entry in the table means no pager at all.
        EXPECT_EQ(pager,
                  *c.pager ? QLatin1String(c.pager) + u' ' + QLatin1String(c.pager) : QString());
        EXPECT_EQ(r.sBody.contains(QLatin1String("</div><br><div class=\"row-fluid\"><div "
                                                 "class=\"span4\"><div class=\"pagination")),
                  *c.pager != 0);
        bodies << r.sBody;
        labels << QLatin1String(c.what);
    }
    // Bodies and labels are collected in step, so that one call can check them together and name
    // the case a problem belongs to.
    ExpectCleanMarkups(bodies, labels, {"onclick"}, {}, {});
}

// Three commands belong to both kinds of catalogue, while the grid view, import and export appear
// only when prices are used.
TEST_F(IndexPagesTest, CatalogueIndex_DesignToolbar)
{
    for (const bool shop : {false, true}) {
        SCOPED_TRACE(shop ? "prices" : "no prices");
        openSite(Topic("catalogue", shop ? "<useprice>1</useprice>" : "", Items(2)), "design");
        GenerateCatalogueIndexPage(newRun(1));
        const QString handle = site->ElementHandle(topic->FXMLData);
        const QString body = run->sBody;
        const qsizetype bar = body.indexOf(QLatin1String("<div class=\"lve-footer-toolbar\">"));
        // A missing toolbar gives -1, which is never greater than the position of the last card,
        // so this checks presence and order at once.
        ASSERT_GT(bar, body.indexOf(QLatin1String(">Card2<")));
        for (const QString &message :
             {"items_add:" + handle, QStringLiteral("print_pdf:-1"), "items_sort_start:" + handle})
            EXPECT_TRUE(body.contains("appmsg('" + message + "');")) << message.toStdString();
        for (const QString &message :
             {"items_gridview:" + handle, "items_import:" + handle, "items_export:" + handle})
            EXPECT_EQ(body.contains("appmsg('" + message + "');"), shop) << message.toStdString();
        EXPECT_TRUE(body.contains(shop ? _("Add a New Product") : _("Add a New Item")));
        EXPECT_EQ(OpenDivs(body), 0);
    }
    // The site of the last pass, the one with prices, is generated again. The "lve-" classes
    // belong to design mode and must not reach a built page.
    setMode(QStringLiteral("publish"));
    GenerateCatalogueIndexPage(newRun(1));
    EXPECT_FALSE(run->sBody.contains(QLatin1String("lve-")));
}

// A built page without a description gets no block at all, while a design page gets one with an
// empty comment as its content, so that there is something to click and edit.
TEST_F(IndexPagesTest, DescriptionBlock_VariantsByPageAndMode)
{
    // The leading space belongs to the attribute, so it can be added to a tag or left out without
    // further changes. The text goes through the same translation and escaping as on the page.
    const QString hint = QStringLiteral(" title=\"") +
                         HTMLEscapeAttr(_("Description") + " (" + _("double click to edit") + ")") +
                         u'"';
    const struct
    {
        TQxDescriptionKind kind;
        const char *what, *extraClass;
        bool outerHint, innerHint;
    } cases[] = {
        {TQxDescriptionKind::AlbumIndex, "album index", "", false, false},
        {TQxDescriptionKind::CatalogueIndex, "catalogue index", "", false, true},
        {TQxDescriptionKind::Group, "group", "", true, false},
        {TQxDescriptionKind::Calendar, "calendar", " ta-center", false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A catalogue topic serves for all four kinds: the variant follows the kind passed in and
        // not the type of the topic.
        openSite(Topic("catalogue", "", Items(1)), "publish");
        TXMLTag *general = topic->FXMLData->FindTag(QStringLiteral("general"));
        EXPECT_EQ(PageDescriptionBlock(newRun(), c.kind), QString());
        setDescription(QStringLiteral("<p>About <b>us</b></p>"));
        EXPECT_EQ(PageDescriptionBlock(newRun(), c.kind),
                  QStringLiteral("<div class=\"row-fluid\"><div class=\"span12") +
                      QLatin1String(c.extraClass) +
                      QStringLiteral(" qx-para\"><p>About <b>us</b></p></div></div>"));
        // The block also leaves the general tag as the run's current tag.
        EXPECT_EQ(run->ACurTag, general);

        for (const QString &text : {QString(), QStringLiteral("<p>About</p>")}) {
            setMode(QStringLiteral("design"));
            setDescription(text);
            TQxPageRun &r = newRun();
            const QString block = PageDescriptionBlock(r, c.kind);
            // The id is set while the block is generated, so the expected markup can only be put
            // together after the call. The editing attribute and the toolbar come from the same
            // functions as on the page; the comparison therefore checks their place and arguments,
            // not their inner text.
            EXPECT_EQ(r.sDescID.size(), 10);
            EXPECT_EQ(block, QStringLiteral("<div class=\"row-fluid lve-editable\"") +
                                 (c.outerHint ? hint : QString()) + "><div id=\"" + r.sDescID +
                                 "\" class=\"span12" + QLatin1String(c.extraClass) + " qx-para\"" +
                                 MakeCEAttr(*gen, general, "description") +
                                 (c.innerHint ? hint : QString()) + u'>' +
                                 (text.isEmpty() ? QStringLiteral("<!---->") : text) + "</div>" +
                                 GetDesignToolbar(*gen, "general", r.sDescID) + "</div>");
        }
    }
}

// The alternating layout counts the cards shown, not the children: c1, c3 and c4 give "-+-". Had
// the unfinished c2 been counted, the result would be "--+". Five columns are held at tgcol4.
TEST_F(IndexPagesTest, GroupPage_CardsLayoutsAndColumn)
{
    // Children c1 ... c4 of the group "t1"; c2 is unfinished and c5 belongs to no group.
    QString children;
    for (const char *uid : {"c1", "c2", "c3", "c4", "c5"})
        children += PageTopic(uid);
    const struct
    {
        const char *what, *groupType;
        int layout, columns;
        const char *flipped, *cell;
    } cases[] = {
        // "+" marks a card in a layout whose picture stands right (7) or on top (4).
        {"alternating", "portal", 6, 2, "-+-", "tgcol2"},
        {"layout 3 shown as 4", "blog", 3, 3, "+++", "tgcol3"},
        {"layout 5", "article", 5, 5, "---", "tgcol4"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        openSite(Topic("group", QStringLiteral("<columns>%1</columns>").arg(c.columns), ""),
                 "design", children);
        topic->SetTopicGroupType(QLatin1String(c.groupType));
        topic->SetCompactLayout(c.layout);
        // The children become members of the group only here. c5 is left out, so it must not turn
        // up among the cards.
        for (const char *uid : {"c1", "c2", "c3", "c4"})
            site->GetTopicFromUID(QLatin1String(uid))->SetParentTopicUID(QStringLiteral("t1"));
        site->GetTopicFromUID(QStringLiteral("c2"))->SetUnderConstruction(true);

        TQxPageRun &r = newRun();
        GenerateGroupPage(r);
        // Each piece after the first begins with the class value of a card, which lets the next
        // check compare the class at the very start.
        const QStringList cards = r.sBody.split("<li class=\"").mid(1);
        QString flipped;
        QStringList uids;
        for (const QString &card : cards) {
            EXPECT_TRUE(card.startsWith(QLatin1String(c.cell) + "\">")) << card.toStdString();
            flipped += card.contains(QLatin1String("style=\"top:0;left:0;\"")) ? u'+' : u'-';
            // Takes the topic from the paragraph uid that PageTopic built: "c3p" gives "c3".
            static const QRegularExpression id(QStringLiteral("\"(c\\d)p\""));
            uids << id.match(card).captured(1);
        }
        EXPECT_EQ(flipped, QLatin1String(c.flipped));
        EXPECT_EQ(uids, QStringList({"c1", "c3", "c4"}));
        EXPECT_EQ(r.nCardNum, 4);
        EXPECT_TRUE(r.sBody.contains(QLatin1String("appmsg('print_pdf');")));
        EXPECT_EQ(OpenDivs(r.sBody), 0);

        // Built pages of a portal leave the content column to the merge.
        setMode(QStringLiteral("publish"));
        // This replaces the run that r refers to, so r must not be used from here on.
        TQxPageRun &built = newRun();
        GenerateGroupPage(built);
        EXPECT_EQ(OpenDivs(built.sBody), QLatin1String(c.groupType) == u"portal" ? 1 : 0);
        EXPECT_FALSE(built.sBody.contains(QLatin1String("lve-")));
    }
}

TEST_F(IndexPagesTest, GroupPage_KeywordFilter)
{
    openSite(Topic("group", "", ""), "publish");
    // Set after openSite, which would otherwise overwrite it. The ampersand in the label shows
    // that the text is escaped on its way into the option.
    site->FML_LC_SiteUsr = QStringLiteral("No keyword filter=All & any\r\n");
    site->FML_LC_SiteDef = site->FML_LC_SiteUsr;
    GenerateGroupPage(newRun());
    EXPECT_FALSE(run->sBody.contains(QLatin1String("name=\"tagf\"")));
    topic->SetUseKeywordFilter(true);
    GenerateGroupPage(newRun());
    EXPECT_TRUE(run->sBody.contains(QLatin1String("<select class=\"input-xlarge\" name=\"tagf\" "
                                                  "id=\"tagf\" onchange=\"tagsFilter()\"><option "
                                                  "value=\"-\" selected>All &amp; any</option>"
                                                  "</select><script>function tagsFilter(){")));
    ExpectCleanMarkups({run->sBody}, {"filter"}, {"onchange", "onclick"}, {}, {"selected"});
}

TEST_F(IndexPagesTest, Calendar_EventsForTheScript)
{
    // "home" is placed before the calendar and so is the first topic of the site. Its link is
    // expected as index.html although start.html is stored, while t2 keeps its own second.php.
    openSite(PageTopic("home") + Topic("calendar", "", ""), "publish");
    site->GetTopicFromUID(QStringLiteral("home"))
        ->SetTopicHTMLFilename(QStringLiteral("start.html"));
    site->GetTopicFromUID(QStringLiteral("t2"))->SetTopicHTMLFilename(QStringLiteral("second.php"));

    // Without events the array is empty.
    GenerateCalendarPage(newRun());
    EXPECT_TRUE(gen->FGP_DocCodeJs.startsWith(QLatin1String("var isRtl=false;var dayNames=[")));
    EXPECT_TRUE(gen->FGP_DocCodeJs.endsWith(QLatin1String("var events=[];")));
    EXPECT_EQ(gen->FGP_DocReadyJs, QStringLiteral("showCal();"));
    EXPECT_TRUE(run->sBody.contains(QLatin1String("<div id=\"calendar\"></div>")));
    EXPECT_EQ(OpenDivs(run->sBody), 0);

    // The summary is escaped and its line break turns into a br tag. The description holds markup
    // that must arrive as visible text, with tags and quotes escaped.
    TXMLTag *first = addEvent(QStringLiteral("A & B\r\nsecond"), QStringLiteral("<i>\"x\"</i>"));
    linkEvent(first, QStringLiteral("Home & away"), QStringLiteral("home"));
    TXMLTag *second = addEvent(QStringLiteral("two"));
    linkEvent(second, QStringLiteral("Next"), QStringLiteral("t2"));
    second->WriteString(QStringLiteral("days"), QStringLiteral("0111110"));
    // Has neither link nor days: the link fields must then be missing from the object.
    addEvent(QStringLiteral("three"));
    GenerateCalendarPage(newRun());
    const QJsonArray events = Events(gen->FGP_DocCodeJs);
    // Stops the test here if events are lost, since the lines below read the array by index.
    ASSERT_EQ(events.size(), 3);
    const QJsonObject e1 = events[0].toObject();
    EXPECT_EQ(e1["start"].toString(), QStringLiteral("2024-01-09"));
    EXPECT_EQ(e1["end"].toString(), QStringLiteral("2024-01-11"));
    // No days were stored for this event, so all seven are on; the second event shows that a
    // stored pattern is passed on unchanged.
    EXPECT_EQ(e1["days"].toString(), QStringLiteral("1111111"));
    EXPECT_EQ(e1["summary"].toString(), QStringLiteral("A &amp; B<br>second"));
    EXPECT_EQ(e1["description"].toString(), QStringLiteral("&lt;i&gt;&quot;x&quot;&lt;/i&gt;"));
    EXPECT_EQ(e1["textlink"].toString(), QStringLiteral("Home &amp; away"));
    EXPECT_EQ(e1["linkurl"].toString(), QStringLiteral("index.html"));
    EXPECT_EQ(e1["color"].toString(), QStringLiteral("#ff0000"));
    EXPECT_EQ(events[1].toObject()["linkurl"].toString(), QStringLiteral("second.php"));
    EXPECT_EQ(events[1].toObject()["days"].toString(), QStringLiteral("0111110"));
    EXPECT_FALSE(events[2].toObject().contains(QLatin1String("linkurl")));

    // Design pages link the topic reference, which the design view resolves.
    setMode(QStringLiteral("design"));
    GenerateCalendarPage(newRun());
    EXPECT_EQ(Events(gen->FGP_DocCodeJs)[1].toObject()["linkurl"].toString(),
              QStringLiteral("TOPIC_UID_t2"));
    EXPECT_TRUE(run->sBody.contains(
        "appmsg('edit_calevents:" + site->ElementHandle(topic->FXMLData) + "');"));
    EXPECT_EQ(OpenDivs(run->sBody), 0);
}

TEST_F(IndexPagesTest, EventLink_OnlyForAUsedLinkToATopic)
{
    openSite(Topic("calendar", "", ""), "publish");
    // Each case breaks one condition and meets the others, so an empty result can be traced to
    // that condition alone.
    const struct
    {
        const char *what;
        bool used;
        const char *text, *uid;
    } cases[] = {
        {"not used", false, "Go", "t2"},
        {"no text", true, "", "t2"},
        {"no topic", true, "Go", ""},
        {"unknown topic", true, "Go", "nope"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TXMLTag *event = addEvent(QStringLiteral("s"));
        linkEvent(event, QLatin1String(c.text), QLatin1String(c.uid));
        // Must follow linkEvent, which has just set the flag to true.
        event->WriteBool(QStringLiteral("link.used"), c.used);
        EXPECT_EQ(GenerateEventLink(newRun(), event), QString());
    }
    TXMLTag *event = addEvent(QStringLiteral("s"));
    linkEvent(event, QStringLiteral("Go"), QStringLiteral("t2"));
    // The result is a fragment of an object and ends in a comma, so that more fields can follow it
    // directly.
    EXPECT_EQ(GenerateEventLink(newRun(), event),
              QStringLiteral("\"textlink\":\"Go\",\"linkurl\":\"") +
                  site->GetTopicFromUID(QStringLiteral("t2"))->TopicHTMLFilename() + "\",");
}

// Puts difficult texts into titles, descriptions, labels and event fields, in design and in
// publish mode, and checks the collected pages in one go at the end.
TEST_F(IndexPagesTest, HostileStoredTexts_StayInTheirPlaces)
{
    QStringList pages;
    QStringList what;
    // Reads the current run and script code when called, so it has to come after its page is
    // generated and before the next site is opened. Body and script are wrapped as they would
    // stand in a page, which lets a text that breaks out of either one show up.
    const auto add = [&](const QString &label) {
        pages << "<main>" + run->sBody + "</main><script>" + gen->FGP_DocCodeJs + "</script>";
        what << label;
    };
    for (const HostileValue &hostile : HostileValues()) {
        // Escaped twice, for two readers: the inner step makes HTML that displays the value, the
        // outer one lets that HTML pass through the site's XML. Values stored through setters,
        // such as the title and the event fields, are given raw.
        const QString rich = XmlText(HTMLEscapeText(hostile.value, "<br>"));
        const QString label = QString::fromLatin1(hostile.what);
        for (const char *mode : {"design", "publish"}) {
            const QString where = label + u' ' + QLatin1String(mode);
            // Three items by two make two pages, so page 2 holds one card and a pager, and the
            // title is written with its page number.
            openSite(Topic("catalogue",
                           "<description>" + rich + "</description><cellperpage>2</cellperpage>",
                           Items(3, rich)),
                     mode);
            topic->SetMETATitle(hostile.value);
            GenerateCatalogueIndexPage(newRun(2));
            add(where + " catalogue");

            openSite(Topic("group", "<description>" + rich + "</description>", ""), mode,
                     PageTopic("c1"));
            site->GetTopicFromUID(QStringLiteral("c1"))->SetParentTopicUID(QStringLiteral("t1"));
            topic->SetUseKeywordFilter(true);
            site->FML_LC_SiteUsr = "No keyword filter=" + hostile.value + "\r\n";
            site->FML_LC_SiteDef = site->FML_LC_SiteUsr;
            GenerateGroupPage(newRun());
            // A built group page leaves its content column open, as the portal case above expects.
            // The missing tag is added so that the markup check sees a complete page.
            if (QLatin1String(mode) == u"publish")
                run->sBody += QStringLiteral("</div>");
            add(where + " group");

            openSite(Topic("calendar", "<description>" + rich + "</description>", ""), mode);
            TXMLTag *event = addEvent(hostile.value, hostile.value);
            linkEvent(event, hostile.value, QStringLiteral("t2"));
            // Neither value is a valid day pattern or colour, so this covers fields that normally
            // hold no free text.
            event->WriteString(QStringLiteral("days"), hostile.value);
            event->WriteString(QStringLiteral("color"), hostile.value);
            GenerateCalendarPage(newRun());
            add(where + " calendar");
        }
    }
    ExpectCleanMarkups(pages, what, {"onclick", "ondblclick", "onchange"}, {"svg", "path", "g"},
                       {"viewbox", "d", "xmlns", "fill", "contenteditable", "selected", "+"},
                       [](const QString &problem) {
                           return problem.startsWith(QLatin1String("script address in "));
                       });
}

} // namespace uqxIndexPages_test
