/*
 * Checks the markup that a paragraph's title and text turn into when a site is published,
 * previewed or edited. The fixture tests open a one-topic site built from small XML strings, then
 * change site settings or design switches and compare what BrickTitle2Html and BrickText2Html
 * return with expected HTML. The call to open comes before any use of site, topic or para, and
 * settings are written after it. One test sends hostile values through both functions and lets
 * CheckMarkup judge the parsed result; the last one looks at the copy-link script alone and needs
 * no site.
 */
#include "generator/paragraphs/uqxParagraphText.h"

#include "generator/paragraphs/uqxParaShareButtons.h"
#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/ParagraphFixture.h"
#include "support/ZanvoTest.h"

namespace uqxParagraphText_test {

// Names that the link button's icon brings into the markup. The hostile-value test hands both
// lists to CheckMarkup, so the icon itself is not reported as a problem.
static const QStringList SvgElements = {"svg", "path"};
static const QStringList SvgAttributes = {"viewbox", "version", "fill-rule", "d"};

TEST_F(ParagraphTest, TitleAndText_EmptyFieldsArePlaceholdersInDesignOnly)
{
    // The title is present but empty while the text element is missing altogether; both must give
    // an empty string outside the design.
    open(Topic("page", {}, Item(Para("p1", "<title></title>"))), "publish");
    TXMLTag *p1 = para("p1");
    EXPECT_EQ(BrickTitle2Html(*gen, *topic, p1), "");
    EXPECT_EQ(BrickText2Html(*gen, *topic, p1), "");
    // The same p1 pointer is used before and after the switch of mode, so changing the mode must
    // leave the topic's tags in place.
    setMode("design");
    const QString N = site->ElementHandle(p1);
    EXPECT_EQ(BrickTitle2Html(*gen, *topic, p1),
              "<h2 id=\"p1-title\" contenteditable=\"false\" data-xmltagref=\"" + N +
                  "\" data-xmltagname=\"title\"><!----></h2>");
    EXPECT_EQ(BrickText2Html(*gen, *topic, p1), "<div class=\"ptext\" contenteditable=\"false\" "
                                                "data-xmltagref=\"" +
                                                    N +
                                                    "\" data-xmltagname=\"text\"><!----></div>");
    // The full-screen preview of the design view carries no editing markup.
    setSwitch(&TQxDesignSwitches::DesignEditing, false);
    // The id stays when the editing attributes go, because it belongs to the heading and not to
    // the editor.
    EXPECT_EQ(BrickTitle2Html(*gen, *topic, p1), "<h2 id=\"p1-title\"><!----></h2>");
}

TEST_F(ParagraphTest, Title_ProductHeadingOfCatalogues)
{
    // Two paragraphs are needed because the first one's title plays the heading of the catalogue:
    // an h1 with a cart and nothing without one. The second is an ordinary h2 in both runs.
    const QString paras = Para("p1", "<title>Shoe</title>") + Para("p2", "<title>More</title>");
    for (const bool cart : {false, true}) {
        SCOPED_TRACE(cart);
        open(Topic("catalogue", cart ? "<useprice>1</useprice><usecart>1</usecart>" : QString(),
                   Item(paras)),
             "publish");
        ASSERT_EQ(topic->UseCart(), cart);
        EXPECT_EQ(BrickTitle2Html(*gen, *topic, para("p1")),
                  cart ? "<h1 style=\"text-align:left; margin-bottom:0; padding-top:0\">Shoe</h1>"
                       : "");
        EXPECT_EQ(BrickTitle2Html(*gen, *topic, para("p2")), "<h2>More</h2>");
    }
}

TEST_F(ParagraphTest, Title_DateBadgeDefaultsAndCopiedAnchorButtons)
{
    // The first paragraph asks for a badge but gives no date, so the expected values are the
    // defaults. The second holds a heading button pasted along with its title; the whole link
    // goes, icon included, and the text on its two sides joins to "AB".
    open(Topic("page", {},
               Item(Para("p1", "<title>Day</title><showhdate>1</showhdate>") +
                    Para("p2", "<title>A<a aria-hidden=\"true\" class=\"anchor\" "
                               "href=\"#x\"><svg></svg></a>B</title>"))),
         "publish");
    const QString badge = BrickTitle2Html(*gen, *topic, para("p1"));
    EXPECT_TRUE(badge.startsWith("<h2 class=\"hdate\" data-hday=\"1\" data-hmonth=\""))
        << badge.toStdString();
    // The month's value lies between this check and the one above and is deliberately matched by
    // neither.
    EXPECT_TRUE(badge.contains("data-hndate=\"01/01/2001\" data-hsdate=\"01/01/01\" "
                               "data-htime=\"00:00\">Day</h2>"))
        << badge.toStdString();
    EXPECT_EQ(BrickTitle2Html(*gen, *topic, para("p2")), "<h2>AB</h2>");
}

TEST_F(ParagraphTest, Title_LinkButtonOpensOrCopiesThePublishedAddress)
{
    const QString paras =
        Para("p1", "<title>Hi</title>") +
        Para("p2", "<title>Side</title><design><position>panel</position></design>") +
        Para("p3", "<title>No</title><showparaglinkbtn>0</showparaglinkbtn>");
    const struct
    {
        const char *action;
        const char *mode;
        // Null stands for the action that merely follows the link: the anchor then has its href
        // but no onclick and no tooltip. The copying rows expect the full public address, except
        // in the design, where the fragment alone is copied.
        const char *link;
    } cases[] = {
        {"open", "publish", nullptr},
        {"copy", "publish", "https://example.com/index.html#p1"},
        {"copy", "preview", "https://example.com/index.html#p1"},
        {"copy", "design", "#p1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.action) + " " + c.mode);
        open(Topic("page", {}, Item(paras)), c.mode);
        site->SetShowParagLinkBtn(true);
        site->SetParagLinkButtonAction(c.action);
        site->FXMLData->WriteString("site.host.remote_site", "https://example.com");
        setSwitch(&TQxDesignSwitches::DesignEditing, false);
        const QString title = BrickTitle2Html(*gen, *topic, para("p1"));
        EXPECT_TRUE(title.contains("<a aria-hidden=\"true\" class=\"anchor\" href=\"#p1\""))
            << title.toStdString();
        if (c.link) {
            // The script's quotes appear as &quot; because the call sits inside a double-quoted
            // attribute; plain quotes would end the attribute early.
            EXPECT_TRUE(title.contains(" onclick=\"return copyLnk2Clpbrd(&quot;" + QString(c.link) +
                                       "&quot;);\">"))
                << title.toStdString();
            EXPECT_TRUE(
                title.contains("<title>" + topic->_LC("Copy link to clipboard") + "</title>"));
        } else {
            EXPECT_FALSE(title.contains("onclick"));
            EXPECT_FALSE(title.contains("<title>"));
        }
        // Side panels and paragraphs that turn it off get no button.
        EXPECT_FALSE(BrickTitle2Html(*gen, *topic, para("p2")).contains("anchor"));
        EXPECT_FALSE(BrickTitle2Html(*gen, *topic, para("p3")).contains("anchor"));
    }
}

TEST_F(ParagraphTest, TitleAndText_HostileAnchorsAndValuesStayInTheirAttributes)
{
    // The values are written into the tag after opening the topic. Placed in the XML strings, they
    // would have to get through the XML parser first and might never reach the generator.
    for (const HostileValue &hostile : HostileValues()) {
        SCOPED_TRACE(hostile.what);
        open(Topic("page", {}, Item(Para("p1", "<title>T</title><text>X</text>"))), "publish");
        site->SetShowParagLinkBtn(true);
        site->SetParagLinkButtonAction("copy");
        TXMLTag *p1 = para("p1");
        p1->WriteString("anchor", hostile.value);
        p1->WriteString("titlealign", hostile.value);
        p1->WriteString("showhdate", "1");
        p1->WriteString("date.day", hostile.value);
        const QString html = BrickTitle2Html(*gen, *topic, p1) + BrickText2Html(*gen, *topic, p1);
        const MarkupReport report = CheckMarkup(html, {"onclick"}, SvgElements, SvgAttributes);
        // If the checker could not run, its empty list of problems would look like a pass, so this
        // has to stop the test.
        ASSERT_TRUE(report.ran) << report.error.toStdString();
        EXPECT_EQ(report.problems, QStringList()) << html.toStdString();
        QStringList tags;
        for (const MarkupReport::Element &element : report.elements)
            tags.append(element.tag);
        // An HTML parser adds these three around a fragment. What is left must be exactly the
        // expected elements in order, so a value that opened an element of its own shows up here
        // even if the checker accepts its name.
        tags.removeAll("html");
        tags.removeAll("head");
        tags.removeAll("body");
        EXPECT_EQ(tags, QStringList({"h2", "a", "svg", "title", "path", "div"}))
            << html.toStdString();
    }
}

TEST_F(ParagraphTest, Text_ShareMarkerPlacesTheParagraphsShareButtons)
{
    const struct
    {
        const char *mode;
        const char *share; // the topic's share mode
        bool placed;
    } cases[] = {
        {"publish", "custom", true},    {"preview", "custom", true},    {"design", "custom", true},
        {"publish", "allparas", false}, {"publish", "allitems", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.share);
        open(Topic("page",
                   QString("<share><enabled>1</enabled><mode>%1</mode></share>").arg(c.share),
                   Item(Para("p1", "<text>A %QX-SHARE% B %QX-SHARE%</text>"))),
             c.mode);
        // A chosen network and a host address are set so that there are buttons to place. The
        // assertion on them below keeps the rows that expect no buttons from passing merely
        // because none could be made.
        site->FXMLData->WriteBool("site.generalsharebuttons.twitter", true);
        site->FXMLData->WriteString("site.host.remote_site", "www.example.com");
        const QString html = BrickText2Html(*gen, *topic, para("p1"));
        const QString buttons = BrickVal_GenerateShareButtons(*gen, *topic, para("p1"));
        ASSERT_TRUE(buttons.contains("qxsharebtn")) << buttons.toStdString();
        if (!c.placed) {
            EXPECT_FALSE(html.contains("qxsharebtn")) << html.toStdString();
            continue;
        }
        // Only the first marker places the buttons.
        EXPECT_TRUE(html.contains(">A <html>" + buttons + "</html> B %QX-SHARE%</div>"))
            << html.toStdString();
        const MarkupReport report = CheckMarkup(
            html, {}, {}, {"async", "defer", "crossorigin", "contenteditable", "spellcheck"});
        ASSERT_TRUE(report.ran) << report.error.toStdString();
        EXPECT_EQ(report.problems, QStringList()) << html.toStdString();
    }
    // Share buttons that are off leave the marker to the text.
    open(Topic("page", "<share><enabled>0</enabled><mode>custom</mode></share>",
               Item(Para("p1", "<text>A %QX-SHARE%</text>"))),
         "publish");
    EXPECT_EQ(BrickText2Html(*gen, *topic, para("p1")), "<div class=\"ptext\">A %QX-SHARE%</div>");
}

TEST(ParagraphText, CopyLinkScriptParses)
{
    const QString script = GetCopyLinkScript();
    EXPECT_TRUE(script.startsWith("let slnka;function copyLnk2Clpbrd(text){"));
    EXPECT_TRUE(script.contains("},2600);"));
    // The script is wrapped in its element so that CheckMarkup meets it as part of a page.
    const MarkupReport report = CheckMarkup("<script>" + script + "</script>");
    ASSERT_TRUE(report.ran) << report.error.toStdString();
    EXPECT_EQ(report.problems, QStringList());
}

} // namespace uqxParagraphText_test
