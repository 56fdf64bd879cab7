/*
 * Checks the HTML that GeneratePortalBrick makes for one member topic of a group, and the list
 * wording of IndexCardMetaTooltip. Apart from the tooltip test, a test calls openGroup, which
 * builds a small site from XML strings, puts pictures on disk and starts a generator; card then
 * makes the card and the test looks for pieces of markup in it. The site, its two topics, the
 * switches and the generator are shared through the fixture, so openGroup has to come before card.
 * A change of switches or language is followed by restart, while edits to a topic's XML or to the
 * slider are read by the next card.
 */
#include "generator/paragraphs/uqxIndexCards.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKXML.h"
#include "generator/uqxDesignKey.h"
#include "generator/uqxGenerator.h"
#include "media/uqxMediaLib.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "theme/uqxTheme.h"

#include "support/MarkerValues.h"
#include "support/MarkupCheck.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QDate>
#include <QDir>
#include <QImage>

namespace uqxIndexCards_test {

// A group g1 with one member topic m1 whose first paragraph p1 holds a picture.
class IndexCardTest : public SiteTest
{
protected:
    // Both general arguments are pasted into the XML as they are, so a caller has to escape its
    // values first. Only a null items string selects the default paragraph p1; an empty one is
    // kept and gives a topic without items, which the calendar case relies on.
    void openGroup(const QString &groupGeneral, const QString &memberGeneral,
                   const char *mode = "publish", const char *memberType = "page",
                   const QString &items = QString())
    {
        // The generator is built on a reference to the site, so it has to go before the assignment
        // below destroys the old site.
        gen.reset();
        const QString para =
            "<brickval uid=\"p1\"><text>First words of the article.</text><picture used=\"yes\">"
            "<piclist><pic><muid>a.png</muid></pic></piclist></picture></brickval>";
        site = openTopics(
            "<topic uid=\"g1\" type=\"group\"><general><name>Group</name>" + groupGeneral +
            "</general></topic><topic uid=\"m1\" type=\"" + QLatin1String(memberType) +
            "\"><general><name>Member</name><parenttopicuid>g1</parenttopicuid>" + memberGeneral +
            "</general><data><items>" +
            (items.isNull() ? "<item uid=\"i1\"><brickvals>" + para + "</brickvals></item>"
                            : items) +
            "</items></data></topic>");
        group = site->GetTopicFromUID("g1");
        member = site->GetTopicFromUID("m1");
        QString catalogue;
        // Both pictures exist in each of the three size folders, so the folder found in a card's
        // address shows which size the card chose and not merely which file was there.
        for (const char *uid : {"a.png", "b.png"}) {
            for (const char *folder : {"thumb", "medium", "xlarge"}) {
                const QString dir = siteDir() + "/Design/_media/img/" + folder + "/";
                QDir().mkpath(dir);
                QImage picture(900, 90, QImage::Format_RGB32);
                picture.fill(Qt::white);
                ASSERT_TRUE(picture.save(dir + uid, "PNG"));
            }
            catalogue += QStringLiteral("<media uid=\"%1\"><dstfn>%1</dstfn></media>")
                             .arg(QLatin1String(uid));
        }
        // The catalogue makes the two uids known to the media library. Uid and file name are the
        // same here, so a.png in the XML leads to a.png on disk.
        ASSERT_TRUE(site->FMediaLib->FXMLData->Parse("<medialib>" + catalogue + "</medialib>"));
        // The generator starts last, when topics, files and library are in place.
        gen = std::make_unique<TQxGenerator>(*site, QLatin1String(mode), switches);
    }
    // Starts a new generation in the same mode with the switches.
    void restart()
    {
        // The mode is copied out first because the reset destroys the generator that is asked for
        // it.
        const QString mode = gen->Mode();
        // Without the reset, make_unique would build the new generator while the old one is still
        // alive, and two would exist over one site until the assignment ends.
        gen.reset();
        gen = std::make_unique<TQxGenerator>(*site, mode, switches);
    }
    // Each call generates the card afresh from the present state of the topic. In design editing
    // two calls give different text, so a test that compares several parts of one card has to keep
    // the returned string.
    QString card(int layout, int nCols = 2)
    {
        return GeneratePortalBrick(*gen, *member, layout, nCols, group);
    }

    std::unique_ptr<TQxSite> site;
    // Both topics are looked up again by each openGroup, because the pointers lead into a site
    // that the next call replaces.
    TQxTopic *group = nullptr;
    TQxTopic *member = nullptr;
    // Not reset by openGroup: a test that changes a switch keeps it for the rest of its run.
    TQxDesignSwitches switches;
    // Declared after the site, so it is destroyed before the site it refers to.
    std::unique_ptr<TQxGenerator> gen;
};

// Reduces each card to a short string of letters, one for each piece found, and compares that with
// the order expected for the layout. The checks after the loop look at the exact markup of single
// pieces.
TEST_F(IndexCardTest, Assembly_PiecesInTheOrderOfTheLayout)
{
    // The marker for L contains ta-right, so it is found only because the group aligns its link to
    // the right. The author gives the meta line a text that can be recognised later.
    openGroup("<grouplink><align>right</align></grouplink>",
              "<title>Hello</title><meta><author><name>Ann</name></author></meta>");
    // Where each piece starts, by a text only that piece holds.
    const struct
    {
        char key;
        const char *marker;
    } pieces[] = {{'T', "class=\"gtitle"},
                  {'M', "<p class=\"inline-blocks"},
                  {'P', "<div class=\"gpic"},
                  {'X', "<div class=\"gtext"},
                  {'L', "<p style=\"margin-top:6px;\" class=\"ta-right\">"}};
    // Layouts 0 and 1 leave pieces out, 2 to 4 begin with the picture, and 5 to 7 put title and
    // meta line above it. Layout 8 has no link, and -1, which lies outside the numbered layouts,
    // gives the same order as 8.
    const struct
    {
        int layout;
        const char *order;
    } cases[] = {{0, "PM"},    {1, "PTM"},   {2, "PTMXL"}, {3, "PTMXL"}, {4, "PTMXL"},
                 {5, "TMPXL"}, {6, "TMPXL"}, {7, "TMPXL"}, {8, "TMPX"},  {-1, "TMPX"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.layout);
        const QString html = card(c.layout);
        // The map sorts by position, so walking through its values gives the letters in page
        // order. A picture at 40, a title at 200 and a meta line at 260 read as PTM, whatever the
        // order of the pieces table. A piece that is not found adds no letter.
        QMap<qsizetype, char> found;
        for (const auto &p : pieces) {
            const qsizetype at = html.indexOf(QLatin1String(p.marker));
            if (at >= 0)
                found.insert(at, p.key);
        }
        QString order;
        for (char key : found)
            order += QLatin1Char(key);
        EXPECT_EQ(order, c.order) << html.toStdString();
        // The card takes its id from the paragraph p1, while the text block inside carries the
        // topic's uid m1, so the two ids do not collide.
        EXPECT_TRUE(html.startsWith("<article class=\"qx-para\" id=\"p1\">")) << html.toStdString();
        EXPECT_TRUE(html.endsWith("</article>"));
    }
    EXPECT_TRUE(card(0).contains("<div style=\"text-align:center\"><p class=\"inline-blocks "
                                 "txt-center\" style=\"font-size:85%;margin-bottom:8px\"><span>Ann"
                                 "</span></p></div>"))
        << card(0).toStdString();
    const QString page = site->GetPageFN(member);
    EXPECT_TRUE(card(2).contains("<a href=\"" + page +
                                 "\"><h2 class=\"gtitle nomargintop "
                                 "txt-center\">Hello</h2></a>"))
        << card(2).toStdString();
    EXPECT_TRUE(card(2).contains("<div class=\"gtext\" id=\"m1\">First words of the article."
                                 "</div>"))
        << card(2).toStdString();
    EXPECT_TRUE(card(2).contains("<a class=\"btn btn-primary\" href=\"" + page + "\">" +
                                 group->GroupLinkText() + "</a>"));
}

// A card needs a paragraph in the first enabled item. In the second case the first item has none,
// and p2 in the next item does not stand in for it, so the result is empty. A calendar needs no
// items at all: it gets a div with the topic's own uid in place of an article with a paragraph's
// uid.
TEST_F(IndexCardTest, Cards_OnlyForMembersWithSomethingToShow)
{
    const struct
    {
        const char *what;
        const char *type;
        const char *items;
        const char *start; // null: no card
    } cases[] = {
        {"no enabled item", "page",
         "<item uid=\"i1\" enabled=\"no\"><brickvals><brickval uid=\"p1\"/></brickvals></item>",
         nullptr},
        {"first item without paragraph", "page",
         "<item uid=\"i1\"><brickvals/></item><item uid=\"i2\"><brickvals><brickval "
         "uid=\"p2\"/></brickvals></item>",
         nullptr},
        {"calendar", "calendar", "", "<div class=\"qx-para\" id=\"m1\">"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The items text of the calendar case is empty but not null, so openGroup does not put the
        // default paragraph in its place.
        openGroup({}, {}, "publish", c.type, QLatin1String(c.items));
        const QString html = card(2);
        if (c.start) {
            EXPECT_TRUE(html.startsWith(QLatin1String(c.start))) << html.toStdString();
            EXPECT_TRUE(html.endsWith("</div>"));
        } else {
            EXPECT_EQ(html, "");
        }
    }
}

// Two columns still give h2 and three give h3; layout 1 gives h3 even in a single column, and
// there without the class nomargintop.
TEST_F(IndexCardTest, Heading_H3FromThreeColumnsOrLayoutOne)
{
    openGroup({}, "<title>Hello</title>");
    // The row for layout 0 stays last because its step in the loop removes the picture from the
    // topic that the rows share; a row added after it would run without a picture.
    const struct
    {
        int layout;
        int nCols;
        const char *heading;
    } cases[] = {{2, 2, "<h2 class=\"gtitle nomargintop txt-center\">"},
                 {2, 3, "<h3 class=\"gtitle nomargintop txt-center\">"},
                 {5, 12, "<h3 class=\"gtitle nomargintop txt-center\">"},
                 {1, 1, "<h3 class=\"gtitle txt-center\">"},
                 {0, 1, "<h2"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.layout) + " in " + std::to_string(c.nCols));
        // Layout 0 shows the title only without a picture.
        if (c.layout == 0)
            TXMLTag::Remove(
                member->FXMLData->FindTag("data.items.item.brickvals.brickval.picture"));
        EXPECT_TRUE(card(c.layout, c.nCols).contains(QLatin1String(c.heading)))
            << card(c.layout, c.nCols).toStdString();
    }
}

// With the filter switched on in the group, the member's keywords appear twice: joined by commas
// in the attribute of the article, and as one label each in the meta line. The stored text
// separates them by {CRLF}, so a keyword may contain blanks, as in sun & sand. A member without
// keywords still gets the empty attribute and one empty label.
TEST_F(IndexCardTest, Keywords_LabelsAndFilterAttribute)
{
    const struct
    {
        const char *memberTags;
        const char *attribute;
        const char *labels;
    } cases[] = {
        {"", " data-keywords=\"\">", "{L}</span>"},
        {"<tags used=\"yes\"><keywords>sea{CRLF}sun &amp; sand</keywords></tags>",
         " data-keywords=\"sea,sun &amp; sand\">", "{L}sea</span>{L}sun &amp; sand</span>"},
    };
    // The table writes {L} for this opening tag, so {L}sea</span> stands for one complete label.
    const QString label = "<span class=\"label label-info\" style=\"cursor:pointer;"
                          "margin-right:2px\" onclick=\"changeTagF($(this).text())\">";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.memberTags);
        // Date and author are switched off so that the meta line holds nothing but labels and can
        // be compared from its opening tag to its end.
        openGroup("<meta><tags><filter>1</filter></tags><datetime used=\"no\"/><author "
                  "used=\"no\"/></meta><keyword><style>label-info</style></keyword>",
                  "<meta>" + QLatin1String(c.memberTags) + "</meta>");
        const QString html = card(2);
        EXPECT_TRUE(
            html.startsWith("<article class=\"qx-para\" id=\"p1\"" + QLatin1String(c.attribute)))
            << html.toStdString();
        EXPECT_TRUE(html.contains(
            "<p class=\"inline-blocks txt-center\" style=\"font-size:85%;margin-bottom:8px\">"
            "<span class=\"label lbl-alltags label-info\" style=\"cursor:pointer;margin-right:4px\""
            " onclick=\"changeTagF('-')\"><b>&lt;</b></span>" +
            QString::fromLatin1(c.labels).replace("{L}", label) + "</p>"))
            << html.toStdString();
    }
}

// The summary comes first, then the meta description, then the article's own words. A text that
// begins with Lorem ipsum dolor counts as filler and is passed over, in the summary as well as in
// the description; the third case has both and ends at the article.
TEST_F(IndexCardTest, Description_FirstUsableSource)
{
    // The two sources are written differently. A summary is HTML stored with entities, so
    // &lt;b&gt; comes out as a real b tag. A description is plain text: &lt;3 is read from the XML
    // as <3 and escaped again for the page, which gives &lt;3 once more.
    const struct
    {
        const char *general;
        const char *text;
    } cases[] = {
        {"<summary>My &lt;b&gt;summary&lt;/b&gt;</summary>", "My <b>summary</b>"},
        {"<summary>Lorem ipsum dolor sit</summary><meta><description>Meta &lt;3</description>"
         "</meta>",
         "Meta &lt;3"},
        {"<summary>Lorem ipsum dolor sit</summary><meta><description>Lorem ipsum dolor"
         "</description></meta>",
         "First words of the article."},
        {"<meta><description>From meta</description></meta>", "From meta"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.general);
        openGroup({}, QLatin1String(c.general));
        EXPECT_TRUE(
            card(2).contains("<div class=\"gtext\" id=\"m1\">" + QLatin1String(c.text) + "</div>"))
            << card(2).toStdString();
    }
}

TEST_F(IndexCardTest, Description_PlainTextKeepsItsWordsAndConvertsItsMarkers)
{
    // A reference of the page conversion runs to the closing quote of its attribute: in plain
    // text no quote may close it, and the author's words stay.
    const char *plain = "See TOPIC_UID_m1 and &quot;this&quot; [[K]] %QX-YEAR%";
    const QString year = QString::number(QDate::currentDate().year());
    for (const char *mode : {"preview", "publish"}) {
        SCOPED_TRACE(mode);
        openGroup({}, QString("<meta><description>%1</description></meta>").arg(plain), mode);
        // The key marker and the year macro are converted, while the topic reference stays as
        // words. The quotes are decoded with the XML and escaped again, so they show up as
        // entities in the card too.
        EXPECT_TRUE(card(2).contains("<div class=\"gtext\" id=\"m1\">See TOPIC_UID_m1 and "
                                     "&quot;this&quot; <kbd>K</kbd> " +
                                     year + "</div>"))
            << card(2).toStdString();
    }
}

// A picture named in the og settings wins. The words firstimg and favicon are no file names here:
// both lead to the first picture of the article, just as a missing setting does.
TEST_F(IndexCardTest, Picture_SourcesInOrder)
{
    const struct
    {
        const char *general;
        const char *src; // null: no picture
    } cases[] = {
        {"<meta><og><img>b.png</img></og></meta>", "_media/img/medium/b.png"},
        {"<meta><og><img>firstimg</img></og></meta>", "_media/img/thumb/a.png"},
        {"<meta><og><img>favicon</img></og></meta>", "_media/img/thumb/a.png"},
        {"", "_media/img/thumb/a.png"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.general);
        // The maximum height of the group ends up as a fixed height with object-fit in the
        // picture's style, which the last check of the loop looks for.
        openGroup("<grouplink><imgmaxheight>200px</imgmaxheight></grouplink>",
                  QLatin1String(c.general));
        // Six columns give a small card. The article's own picture then comes from the thumb
        // folder, while the og picture is still taken from medium.
        const QString html = card(2, 6);
        EXPECT_TRUE(html.contains("<div class=\"gpic gpic-small float-l\"><a href=\"" +
                                  site->GetPageFN(member) + "\"><img src=\"" +
                                  QLatin1String(c.src) + "\""))
            << html.toStdString();
        EXPECT_TRUE(html.contains("\" style=\"object-fit:cover;height:200px;max-width:100%;"));
    }
    // A side-panel paragraph gives its picture to nobody: the topic's first picture stands in.
    openGroup({}, {});
    // The position is written into the paragraph's design settings of the open site, so this check
    // needs no new site.
    member->FXMLData->FindTag("data.items.item.brickvals.brickval")
        ->WriteString("design.position", "panel");
    EXPECT_TRUE(card(3).contains("<img src=\"_media/img/medium/a.png\"")) << card(3).toStdString();
}

// A slide of the theme can name the topic it belongs to, and the first slide that names the member
// supplies the card's picture, ahead of the og picture b.png. Slides without a topic or with
// another one, here one.jpg and two.jpg, are passed over, and four.jpg comes too late.
TEST_F(IndexCardTest, Picture_ASlideBoundToTheTopicComesFirst)
{
    openGroup({}, "<meta><og><img>b.png</img></og></meta>");
    ASSERT_TRUE(site->FNewTheme);
    TQxTheme &theme = *site->FNewTheme;
    // The uid of the bound topic follows the three raised twos after the slide's text; slide1 ends
    // before that part and so belongs to no topic.
    const QString bound = QString::fromUtf8("@/@Title@*@Text\u00B2\u00B2\u00B2");
    theme.SetHtmlPropValue("slider", "slide1", "one.jpg@/@One@*@");
    theme.SetHtmlPropValue("slider", "slide2", "two.jpg" + bound + "g1");
    // The uid is found even with a second run of raised twos before it and further text behind the
    // degree signs. Slide slide3-fr below has the short form, so both forms are covered.
    theme.SetHtmlPropValue("slider", "slide3",
                           "three.jpg" + bound + QString::fromUtf8("\u00B2\u00B2\u00B2") + "m1" +
                               QString::fromUtf8("\u00B0\u00B0\u00B0<a href=\"x\">"));
    theme.SetHtmlPropValue("slider", "slide4", "four.jpg" + bound + "m1");
    const QString html = card(2);
    EXPECT_TRUE(html.contains("<a href=\"" + site->GetPageFN(member) +
                              "\"><img src=\"_frame/three.jpg\" alt=\"\"></a>"))
        << html.toStdString();
    // A secondary language shows its own slide picture.
    site->FML_LangISO639Ext = "-fr";
    restart(); // a generation takes its language when it starts
    // Written after the restart and still seen, since the slides are read when a card is made. No
    // other slide has a value for -fr.
    theme.SetHtmlPropValue("slider", "slide3-fr", "trois.jpg" + bound + "m1");
    EXPECT_TRUE(card(2).contains("<img src=\"_frame/trois.jpg\" alt=\"\">"))
        << card(2).toStdString();
    // Back to the main language, so that the last check sees the slides without the -fr ending.
    site->FML_LangISO639Ext.clear();
    restart();
    // A slide after an empty one is no slide of the slider.
    theme.SetHtmlPropValue("slider", "slide1", "");
    // Emptying slide1 cuts off slides 2 to 4 as well, although they still hold their values, and
    // the og picture takes over again.
    EXPECT_TRUE(card(2).contains("<img src=\"_media/img/medium/b.png\"")) << card(2).toStdString();
}

TEST_F(IndexCardTest, Picture_RibbonKeepsToTheCornerOfTheCard)
{
    openGroup({}, {});
    TXMLTag *p1 = member->FXMLData->FindTag("data.items.item.brickvals.brickval");
    p1->WriteString("picture.ribbon_text", "New");
    // The frame is set together with the ribbon because the test wants to see that no calc(
    // expression gets into the card even then.
    p1->WriteString("picture.frame", "wide-border");
    const QString html = card(5);
    EXPECT_TRUE(html.contains("<div class=\"ribbon-wrapper\"><div class=\"ribbon ribbon-AFEE5B\""))
        << html.toStdString();
    EXPECT_FALSE(html.contains("calc("));
}

// Design editing adds a toolbar to the card and gives the text block a new id each time, for the
// script that works on that block. Links keep their TOPIC_UID form in this mode instead of a page
// name.
TEST_F(IndexCardTest, DesignEditing_ToolbarsAndFreshTextIds)
{
    openGroup("<grouplink><fade>1</fade></grouplink>", "<title>Hello</title>", "design");
    // Kept for all the checks on this card and for the comparison with a second one further down.
    const QString html = card(4);
    EXPECT_TRUE(html.startsWith("<article class=\"qx-para lve-editable\" id=\"p1\" "
                                "data-topic-uid=\"m1\"><div class=\"lve-toolbar\"><a "
                                "class=\"lve-toolbar-btn\" data-znv-onclick=\"" +
                                PageKeyMark(gen->PageKey()) +
                                "appmsg('dup_groupitem=m1');"
                                "return false;\" title=\"Duplicate this topic\" href=\"#\"><svg"))
        << html.toStdString();
    for (const char *command : {"meta_groupitem=m1", "rem_groupitem=m1", "del_groupitem=m1"})
        EXPECT_TRUE(html.contains(QLatin1String(command)));
    EXPECT_TRUE(html.contains("title=\"Remove from group\""));
    EXPECT_TRUE(html.contains("<a class=\"btn btn-primary\" href=\"TOPIC_UID_m1\">"))
        << html.toStdString();
    EXPECT_TRUE(html.contains(" class=\"lve-toolbar\" style=\"top:0;left:0;\""));
    EXPECT_TRUE(html.contains(".find('.truncation-fade').remove();")) << html.toStdString();
    // The check stops at the opening quote of the id because its value cannot be known beforehand.
    EXPECT_TRUE(html.contains("<div class=\"gtext limited-height basic-colors\" id=\""));
    EXPECT_TRUE(html.contains("<div class=\"truncation-fade\"></div></div></div>"));
    // Nothing was changed in between, so the difference comes from the fresh id of the text. The
    // next check shows that the article itself keeps the id p1.
    EXPECT_NE(card(4), html);
    EXPECT_TRUE(card(4).startsWith("<article class=\"qx-para lve-editable\" id=\"p1\""));

    // Design mode without editing: no toolbar and the topic uid as the text's id.
    switches.DesignEditing = false;
    // The new generator is built with the changed switch. The mode stays design, which is why
    // data-topic-uid is still there although the toolbar is gone.
    restart();
    const QString plain = card(4);
    EXPECT_TRUE(plain.startsWith("<article class=\"qx-para\" id=\"p1\" data-topic-uid=\"m1\">"
                                 "<div class=\"gpic"))
        << plain.toStdString();
    EXPECT_TRUE(plain.contains("<div class=\"gtext limited-height basic-colors\" id=\"m1\">"));
}

// Needs no site. The joining word follows the language, German also writes its nouns with
// capitals, and an empty language gives the English form.
TEST(IndexCardMetaTooltip, JoinedAsTheInterfaceLanguageJoinsLists)
{
    const struct
    {
        const char *lang;
        const char *tooltip;
    } cases[] = {{"fr", "Keywords, author et date"},  {"es", "Keywords, author y date"},
                 {"it", "Keywords, author e date"},   {"pt", "Keywords, author e date"},
                 {"de", "Keywords, Author und Date"}, {"en", "Keywords, author & date"},
                 {"", "Keywords, author & date"}};
    for (const auto &c : cases)
        EXPECT_EQ(IndexCardMetaTooltip(QLatin1String(c.lang)), c.tooltip) << c.lang;
}

// Puts each awkward value into the fields a card is made from and has the finished markup checked:
// the value may show up as text or inside its own attribute, but must not add elements or
// attributes. The three modes take different paths through links, toolbars and markers, so each is
// run.
TEST_F(IndexCardTest, HostileValues_StayInTheirPlaces)
{
    for (const HostileValue &hostile : HostileValuesWithMarkers()) {
        SCOPED_TRACE(hostile.what);
        // Encoded once for the XML, so that the topic holds exactly the original value after
        // parsing.
        const QString v = TXMLTag::EncodeXMLEntities(hostile.value);
        for (const char *mode : {"design", "preview", "publish"}) {
            openGroup(
                "<meta><tags><filter>1</filter></tags></meta><keyword><style>" + v +
                    "</style></keyword><grouplink><text>" + v + "</text><style>" + v +
                    "</style><align>" + v + "</align><imgsize>" + v + "</imgsize><imgmaxheight>" +
                    v + "</imgmaxheight></grouplink><reading_time><show>1</show></reading_time>",
                "<title>" + v + "</title><meta><description>" + v + "</description><author><name>" +
                    v + "</name></author><tags used=\"yes\"><keywords>" + v +
                    "</keywords></tags></meta><reading><minutes>" + v + "</minutes></reading>",
                mode);
            for (int layout : {0, 2, 7}) {
                const QString html = card(layout);
                // The lists name the handlers, elements and attributes that a card brings along
                // itself, such as the svg icons of the toolbar; without them the checker would
                // report the card's own markup.
                const MarkupReport report =
                    CheckMarkup(html, {"onclick", "ondblclick"}, {"svg", "path", "g"},
                                {"viewbox", "d", "xmlns", "fill", "contenteditable"});
                // Comes before the look at the problems, since an empty list from a check that did
                // not run would prove nothing.
                ASSERT_TRUE(report.ran) << report.error.toStdString();
                EXPECT_EQ(report.problems, QStringList()) << mode << html.toStdString();
            }
            // A summary of the editor's HTML, and a topic uid of any text.
            member->FXMLData->WriteString("general.summary", HTMLEscapeText(hostile.value, "<br>"));
            // The changed uid and summary do not reach the next mode, because openGroup builds a
            // new site at the start of each round.
            member->FXMLData->SetAttr("uid", hostile.value);
            const MarkupReport report =
                CheckMarkup(card(5), {"onclick", "ondblclick"}, {"svg", "path", "g"},
                            {"viewbox", "d", "xmlns", "fill", "contenteditable"});
            ASSERT_TRUE(report.ran) << report.error.toStdString();
            EXPECT_EQ(report.problems, QStringList()) << mode << card(5).toStdString();
        }
    }
}

} // namespace uqxIndexCards_test
