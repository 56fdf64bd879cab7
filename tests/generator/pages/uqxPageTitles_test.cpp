/*
 * Checks the heading at the top of a page: titles by topic type and mode, the local menu bar that
 * takes the title into itself, and the headings of special pages and of the terms page. Tests open
 * a small site from XML and compare the markup that GenerateH1, GetSearchH1 or GetTosH1 makes for
 * the current generator. Changes to theme, site data or mode come after open() and before the
 * heading is asked for. The last test gathers headings full of hostile text and has them checked
 * together.
 */
#include "generator/pages/uqxPageTitles.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKXML.h"
#include "generator/uqxGenerator.h"
#include "model/uqxPageRef.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"
#include "theme/uqxTheme.h"

#include "support/GenerationSource.h"
#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/ParagraphFixture.h"
#include "support/ThemeFixture.h"
#include "support/ZanvoTest.h"

namespace uqxPageTitles_test {

// A page without frame and navigation that opens with a full-height paragraph; its second and
// third paragraphs are in the local menu (the third under its menu name).
static QString LocalMenuPage(const QString &localMenu, const QString &title = "Hello")
{
    // The title is escaped here, but localMenu goes in as raw XML and must be whole elements or
    // empty. The paragraphs differ on purpose: b1 opens the page at full height, b2 has an anchor
    // and no menu name, b3 a menu name and no anchor, and b4 is kept out of the menu. Tests vary
    // the page by replacing parts of this text, so its exact spelling matters to them.
    return QStringLiteral("<topic uid=\"t1\" type=\"page\"><general><name>t1</name><title>%1"
                          "</title><noframe>1</noframe><nonav>1</nonav>%2</general><data><items>"
                          "<item uid=\"i1\"><brickvals><brickval uid=\"b1\"><design><fullheight>1"
                          "</fullheight></design></brickval><brickval uid=\"b2\"><anchor>intro"
                          "</anchor></brickval><brickval uid=\"b3\"><sitemenu><name>Our team"
                          "</name></sitemenu></brickval><brickval uid=\"b4\"><inlocalmenu>0"
                          "</inlocalmenu></brickval></brickvals></item></items></data></topic>")
        .arg(XmlText(title), localMenu);
}

class PageTitlesTest : public ParagraphTest
{
protected:
    // Uses the generator and topic of the moment, so it follows a later setMode() or a newly
    // assigned topic.
    QString h1() { return GenerateH1(*gen, TQxPageRef(topic)); }
};

TEST_F(PageTitlesTest, TopicTitle_ByTypeAndMode)
{
    struct Case
    {
        const char *type;
        const char *general;
        const char *mode;
        const char *title;
    };
    // A missing title yields nothing on a page but an h1 with an empty comment on a catalogue.
    // Pages take the stored alignment, while albums and calendars are centred: the album case
    // stores "left" and still gets "center".
    const Case cases[] = {
        {"page", "", "preview", ""},
        {"page", "", "publish", ""},
        {"page", "<title>News</title>", "publish", "<h1>News</h1>"},
        {"page", "<title>News</title><titlealign>right</titlealign>", "publish",
         "<h1 style=\"text-align:right\">News</h1>"},
        // A stored alignment that would leave its declaration is dropped.
        {"page", "<title>News</title><titlealign>left;color:red</titlealign>", "publish",
         "<h1>News</h1>"},
        {"catalogue", "", "publish", "<h1><!----></h1>"},
        {"catalogue", "", "preview", "<h1><!----></h1>"},
        {"album", "<title>Sea</title><titlealign>left</titlealign>", "preview",
         "<h1 style=\"text-align:center\">Sea</h1>"},
        {"calendar", "<title>Days</title>", "publish", "<h1 style=\"text-align:center\">Days</h1>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.general + " " + c.mode);
        open(Topic(c.type, c.general, Item(QString())), c.mode);
        EXPECT_EQ(h1(), QLatin1String(c.title));
    }
}

TEST_F(PageTitlesTest, DesignTitle_IsEditableEvenWhenEmpty)
{
    // A page without a title has no heading in the other modes, but in design mode there must be
    // one to type into. Its id is the topic's uid with "-title" added.
    for (const char *type : {"page", "catalogue"}) {
        open(Topic(type, "", Item(QString())), "design");
        const QString html = h1();
        EXPECT_TRUE(html.startsWith("<div class=\"lve-editable\"><h1 id=\"t1-title\" "
                                    "contenteditable="))
            << html.toStdString();
        EXPECT_TRUE(html.contains("data-xmltagname=\"title\"><!----></h1>")) << html.toStdString();
        EXPECT_TRUE(html.contains("class=\"lve-toolbar\"")) << html.toStdString();
    }
}

// The XML holds the link escaped, so the parsed title contains a real anchor whose address is
// TOPIC_UID_t1. Publishing replaces that address and leaves the rest as markup.
TEST_F(PageTitlesTest, PublishedTitle_IsPageHtml)
{
    // Outside design mode references of the stored title are resolved.
    open(Topic("page", "<title>See &lt;a href=\"TOPIC_UID_t1\"&gt;us&lt;/a&gt;</title>",
               Item(QString())),
         "publish");
    // t1 is the home page, whose address is the site's folder.
    EXPECT_EQ(h1(), "<h1>See <a href=\"./\">us</a></h1>");
}

TEST_F(PageTitlesTest, FullHeightFirstParagraph_WithoutLocalMenu_HasNoTitle)
{
    // Two settings work together here: full height on b1 and a local menu that is switched off.
    // Changing fullheight to 0 is enough to bring the title back.
    open(LocalMenuPage("<localmenu><used>0</used></localmenu>"), "publish");
    EXPECT_EQ(h1(), "");
    // Without the full-height opening the title stays.
    open(LocalMenuPage("<localmenu><used>0</used></localmenu>")
             .replace("<fullheight>1", "<fullheight>0"),
         "publish");
    EXPECT_EQ(h1(), "<h1>Hello</h1>");
}

TEST_F(PageTitlesTest, LocalMenuBar)
{
    // An entry shows its menu name, or else the topic's name and the paragraph's position, so b2,
    // the second paragraph, reads "t1.2". Its target is the anchor if there is one and otherwise
    // the paragraph's uid. The full-height b1 gets no entry.
    open(LocalMenuPage(""), "publish");
    EXPECT_EQ(h1(), "<div class=\"local-topbar\" style=\"background:hsla(0,0%,0%,0.5);\">"
                    "<h1>Hello</h1><input type=\"checkbox\" id=\"menu-toggle\"><label "
                    "for=\"menu-toggle\" class=\"label-burger\"><span></span><span></span><span>"
                    "</span></label><ul id=\"menu\"><li><a href=\"javascript:gotoPId('intro')\">"
                    "t1.2</a></li><li><a href=\"javascript:gotoPId('b3')\">Our team</a></li></ul>"
                    "</div>");

    struct Case
    {
        const char *localMenu;
        bool rtl;
        const char *classes;
        const char *style;
    };
    // An empty style means that the style is not compared. A right-to-left site mirrors the side:
    // left becomes lt-right and right becomes lt-left. An empty background element differs from a
    // missing one: empty gives "none", missing gives the half-transparent default, and so does a
    // value that would close the declaration.
    const Case cases[] = {
        {"<localmenu><align>left</align></localmenu>", false, " lt-left", ""},
        {"<localmenu><align>left</align></localmenu>", true, " lt-right", ""},
        {"<localmenu><align>right</align></localmenu>", true, " lt-left", ""},
        {"<localmenu><blacktext>1</blacktext><shadow><used>1</used></shadow></localmenu>", false,
         " lt-black lt-shadow", ""},
        {"<localmenu><fixed>1</fixed><bkgcolor></bkgcolor></localmenu>", false, "",
         "position:fixed;background:none;"},
        {"<localmenu><bkgcolor>#123456</bkgcolor></localmenu>", false, "", "background:#123456;"},
        {"<localmenu><bkgcolor>red;}body{display:none}</bkgcolor></localmenu>", false, "",
         "background:hsla(0,0%,0%,0.5);"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.localMenu) + (c.rtl ? " rtl" : ""));
        open(LocalMenuPage(c.localMenu), "publish");
        if (c.rtl) {
            // The language changes after the site is open, so its variables and the mode are set
            // again before the direction is asked. The ASSERT below ends the test if the switch
            // did not take.
            site->FXMLData->WriteString("site.general.lcid", "1037");
            site->SetFMLVars("clear", true);
            setMode("publish");
        }
        ASSERT_EQ(gen->IsRTL(), c.rtl);
        const QString html = h1();
        // The closing quote is part of the comparison and shows that no further class follows the
        // expected ones.
        EXPECT_TRUE(html.startsWith(QStringLiteral("<div class=\"local-topbar") +
                                    QLatin1String(c.classes) + u'"'))
            << html.toStdString();
        if (*c.style) {
            EXPECT_TRUE(html.contains(QStringLiteral("style=\"") + QLatin1String(c.style) + u'"'))
                << html.toStdString();
        }
    }

    // Without a full-height opening the bar is a small one, placed in the flow.
    open(LocalMenuPage("").replace("<fullheight>1", "<fullheight>0"), "publish");
    EXPECT_TRUE(h1().startsWith("<div class=\"local-topbar lt-smallmenu\" "
                                "style=\"position:relative;background:hsla(0,0%,0%,0.5);\">"))
        << h1().toStdString();
    // Without entries: no menu, and the bar says so.
    open(LocalMenuPage("")
             .replace("<anchor>intro</anchor>", "<inlocalmenu>0</inlocalmenu>")
             .replace("<sitemenu>", "<inlocalmenu>0</inlocalmenu><sitemenu>"),
         "publish");
    // With b2 and b3 out of the menu as well, no entry is left: the checkbox, its label and the
    // list all go, while the title stays in the bar.
    EXPECT_EQ(h1(), "<div class=\"local-topbar no-label-burger\" "
                    "style=\"background:hsla(0,0%,0%,0.5);\"><h1>Hello</h1></div>");
    // The design bar carries its id and the local menu's toolbar, an item of the menu's list.
    open(LocalMenuPage(""), "design");
    EXPECT_TRUE(h1().startsWith("<div id=\"local-topbar\" class=\"local-topbar\""))
        << h1().toStdString();
    EXPECT_TRUE(h1().contains("<ul id=\"menu\" style=\"position:relative\"><li "
                              "class=\"lve-toolbar\"><a class=\"lve-toolbar-btn\""))
        << h1().toStdString();
    EXPECT_TRUE(h1().contains("</svg></a></li><li><a href=")) << h1().toStdString();
}

TEST_F(PageTitlesTest, SpecialPages_OnlyWithFullWidthTitles)
{
    open(Topic("page", "", Item(QString())), "publish");
    UseDefaultLayout(*site->FNewTheme);
    for (int special = 1; special <= 6; ++special)
        EXPECT_EQ(GenerateH1(*gen, TQxPageRef::Special(special)), "") << special;

    // With the switch on, the page number decides: 2 and 3 share the search heading, 1 has a
    // centred one, 5 shows the terms title, and 4 and 6 still have none.
    site->FNewTheme->SetTopicTitleFullPage(true);
    const QString search = GetSearchH1(*gen);
    EXPECT_TRUE(search.startsWith("<h1>")) << search.toStdString();
    EXPECT_EQ(GenerateH1(*gen, TQxPageRef::Special(2)), search);
    EXPECT_EQ(GenerateH1(*gen, TQxPageRef::Special(3)), search);
    EXPECT_TRUE(
        GenerateH1(*gen, TQxPageRef::Special(1)).startsWith("<h1 style=\"text-align:center\">"));
    EXPECT_EQ(GenerateH1(*gen, TQxPageRef::Special(5)), "<h1>Terms of Service</h1>");
    EXPECT_EQ(GenerateH1(*gen, TQxPageRef::Special(4)), "");
    EXPECT_EQ(GenerateH1(*gen, TQxPageRef::Special(6)), "");
}

TEST_F(PageTitlesTest, TermsTitle_ByMode)
{
    ScopedGenerationSource source(7, QDateTime(QDate(2026, 1, 2), QTime(3, 4)));
    open(Topic("page", "", Item(QString())), "publish", QString());
    site->FXMLData->WriteString("site.tos.title", "");
    EXPECT_EQ(GetTosH1(*gen), "");
    setMode("design");
    const QString first = GetTosH1(*gen);
    EXPECT_TRUE(first.contains("><!----></h1>")) << first.toStdString();
    // A new id each time the design page is made.
    const auto idOf = [](const QString &html) {
        // The text searched for is 8 characters long, so adding 8 puts "at" on the first character
        // of the id; the cut ends before the next quote.
        const qsizetype at = html.indexOf("<h1 id=\"") + 8;
        return html.mid(at, html.indexOf('"', at) - at);
    };
    const QString second = GetTosH1(*gen);
    EXPECT_EQ(idOf(first).size(), 10);
    EXPECT_NE(idOf(first), idOf(second));
    EXPECT_TRUE(first.contains("<div class=\"lve-toolbar\"")) << first.toStdString();

    // The stored title is already HTML text, so its ampersand must come out as it went in and not
    // be escaped a second time.
    site->FXMLData->WriteString("site.tos.title", "Terms &amp; rules");
    setMode("publish");
    EXPECT_EQ(GetTosH1(*gen), "<h1>Terms &amp; rules</h1>");
}

TEST_F(PageTitlesTest, HostileTitlesNamesAndAnchors_StayInTheirPlaces)
{
    QStringList pages;
    QStringList what;
    QList<HostileValue> hostiles = HostileValues();
    // A script address is decoded before it runs.
    hostiles.append({"percent escape", QStringLiteral("%27);alert(1);//")});
    // Each value goes into six places at once: title, anchor, menu name, topic name, alignment and
    // uid. In the extra value %27 decodes to an apostrophe, which would close the quoted argument
    // of the menu's gotoPId call.
    for (const HostileValue &hostile : hostiles) {
        for (const char *mode : {"design", "publish"}) {
            // The title is the editor's rich text, which holds what was typed escaped.
            open(
                LocalMenuPage("", HTMLEscapeText(hostile.value, "<br>"))
                    .replace("<anchor>intro</anchor>",
                             "<anchor>" + XmlText(hostile.value) + "</anchor>")
                    .replace("<name>Our team</name>", "<name>" + XmlText(hostile.value) + "</name>")
                    .replace("<name>t1</name>", "<name>" + XmlText(hostile.value) + "</name>")
                    .replace("<general>",
                             "<general><titlealign>" + XmlText(hostile.value) + "</titlealign>")
                    .replace("uid=\"t1\"", "uid=\"" + XmlText(hostile.value) + "\""),
                mode);
            // The uid names the design heading's id and its toolbar's target.
            topic = site->FTopicList->Topics().first();
            // pages and what grow in step, so that a report can be named by its value and mode.
            pages << "<main>" + h1() + "</main>";
            what << QString::fromLatin1(hostile.what) + u' ' + QLatin1String(mode);
        }
    }
    // The local menu's entries are script addresses by design; their text stays a string.
    ExpectCleanMarkups(pages, what, {"onclick", "ondblclick"},
                       {"svg", "path", "g", "input", "label"},
                       {"viewbox", "d", "xmlns", "fill", "contenteditable", "+", "for", "type"},
                       [](const QString &problem) {
                           return problem.startsWith(QLatin1String("script address in "));
                       });
}

} // namespace uqxPageTitles_test
