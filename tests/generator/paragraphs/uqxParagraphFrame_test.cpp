/*
 * Checks the markup that GenerateBrick builds around a paragraph, and how GenerateTopic hands out
 * the pages of a topic. A test opens a small topic in a page mode, sets switches or stored values,
 * generates a paragraph and compares the HTML; the script and CSS that go with it collect in the
 * generator's FGP_DocReadyJs and FGP_DocCss. Helpers decode attributes and strip string literals
 * from scripts, so that stored values holding quotes, tags or script can be shown to stay plain
 * data. Opening a topic comes before any change to its paragraphs or switches.
 */
#include "generator/paragraphs/uqxParagraphFrame.h"

#include "generator/paragraphs/uqxDesignMarkup.h"
#include "generator/uqxDesignKey.h"
#include "support/DesignKeys.h"
#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/ParagraphFixture.h"
#include "support/ZanvoTest.h"

#include <QRegularExpression>

#include <functional>

namespace uqxParagraphFrame_test {

static const QString HelloWorld = "<title>Hello</title><text>World</text>";

// An attribute value as the browser reads it: the character references the generators write.
static QString AttributeValue(QString v)
{
    static const QRegularExpression numeric("&#(x[0-9A-Fa-f]+|[0-9]+);");
    QRegularExpressionMatch m;
    // Replaces one reference at a time and searches again from the start until none is left.
    while ((m = numeric.match(v)).hasMatch()) {
        const QString code = m.captured(1);
        // Both notations give the same character: "&#x27;" is captured as "x27" and read in base
        // 16 as 39, and "&#39;" is read directly as 39.
        const uint c = code.startsWith('x') ? code.mid(1).toUInt(nullptr, 16) : code.toUInt();
        v.replace(m.capturedStart(), m.capturedLength(), QString(QChar(char16_t(c))));
    }
    // "&amp;" has to come last. Done first, it would turn "&amp;lt;" into "&lt;" and the next step
    // into "<", decoding the value twice.
    return v.replace("&quot;", "\"")
        .replace("&apos;", "'")
        .replace("&lt;", "<")
        .replace("&gt;", ">")
        .replace("&amp;", "&");
}

// The script with its string literals left out: what is left is what runs.
static QString CodeOutsideStrings(const QString &js)
{
    QString code;
    // Holds the character that opened the current string, and is null outside strings.
    QChar quote;
    for (qsizetype i = 0; i < js.size(); ++i) {
        const QChar c = js[i];
        if (!quote.isNull()) {
            // Skips the character after a backslash, so an escaped quote does not end the string:
            // f('a\'b',1) leaves f(,1).
            if (c == '\\')
                ++i;
            else if (c == quote)
                quote = QChar();
        } else if (c == '\'' || c == '"' || c == '`') {
            // Only the same character closes the string again, so the apostrophe in "it's" does
            // not count.
            quote = c;
        } else {
            code += c;
        }
    }
    return code;
}

// The code of every event handler of the markup, as the browser runs it.
static QStringList HandlerCode(const QString &html)
{
    // The name must follow white space, so data-znv-onclick is not taken for a handler. One group
    // catches double-quoted values and the other single-quoted ones.
    static const QRegularExpression handler("\\son[a-z]+=(?:\"([^\"]*)\"|'([^']*)')");
    QStringList code;
    // One of the two captures is always empty, so joining them gives the value whichever quotes
    // were used.
    for (const QRegularExpressionMatch &m : handler.globalMatch(html))
        code.append(AttributeValue(m.captured(1) + m.captured(2)));
    return code;
}

// The markup parses to the expected elements alone, and no handler and no page script runs
// anything the stored values brought.
static void ExpectInert(const QString &html, const QString &readyJs)
{
    const MarkupReport report =
        CheckMarkup(html, {"onclick", "ondblclick"}, {"svg", "path", "g"},
                    {"viewbox", "d", "xmlns", "fill", "contenteditable", "+"});
    // A check that did not run says nothing about the markup. The assertion leaves only this
    // helper, and the calling test goes on.
    ASSERT_TRUE(report.ran) << report.error.toStdString();
    EXPECT_EQ(report.problems, QStringList()) << html.toStdString();
    for (const MarkupReport::Element &e : report.elements)
        EXPECT_TRUE(e.tag != "script" && e.tag != "style") << html.toStdString();
    // The stored values call alert. Inside a string literal the word is only text; outside one it
    // would run.
    for (const QString &code : HandlerCode(html))
        EXPECT_FALSE(CodeOutsideStrings(code).contains("alert")) << code.toStdString();
    // The script is checked inside a script element because the HTML parser ends that element at
    // the first closing tag, even within a string literal. Exactly one element must come out; more
    // would mean that a value closed the script early.
    const MarkupReport script = CheckMarkup("<script>" + readyJs + "</script>");
    ASSERT_TRUE(script.ran) << script.error.toStdString();
    EXPECT_EQ(script.problems, QStringList()) << readyJs.toStdString();
    EXPECT_EQ(script.elements.size(), 1) << readyJs.toStdString();
    EXPECT_FALSE(CodeOutsideStrings(readyJs).contains("alert")) << readyJs.toStdString();
}

TEST_F(ParagraphTest, Frame_GoldenParagraph)
{
    open(Topic("page", {}, Item(Para("p1", HelloWorld))), "publish");
    EXPECT_EQ(GenerateBrick(*gen, *topic, para("p1")),
              "<div id=\"p1\" class=\"qx-para \"><h2>Hello</h2><div class=\"ptext\">World</div>"
              "</div>");
    // A plain paragraph adds no script and no CSS to the page.
    EXPECT_EQ(gen->FGP_DocReadyJs, "");
    EXPECT_EQ(gen->FGP_DocCss, "");
}

TEST_F(ParagraphTest, Frame_GeneratedModeByPageMode)
{
    // The same stored mode gives different results by page mode and printing. notgenerated leaves
    // the paragraph out everywhere but in design, where it is shown with a marking class. hidden
    // keeps it in the published page with display:none, but drops it from print. An effect such as
    // fade-up loses its attribute in print.
    const struct
    {
        const char *M;
        const char *mode;
        bool print;
        const char *expected; // null: nothing generated; else a part of the paragraph
    } cases[] = {
        {"notgenerated", "publish", false, nullptr},
        {"notgenerated", "preview", false, nullptr},
        {"notgenerated", "design", false, "class=\"qx-para lve-not-generated  lve-selectable"},
        {"hidden", "publish", false, "<div id=\"p1\" class=\"qx-para \" style=\"display:none\">"},
        {"hidden", "design", false, "class=\"qx-para lve-not-generated  lve-selectable"},
        {"fade-up", "publish", false, "<div id=\"p1\" data-aos=\"fade-up\" class=\"qx-para \">"},
        {"fade-up", "publish", true, "<div id=\"p1\" class=\"qx-para \">"},
        {"hidden", "publish", true, nullptr},
        {"noindex", "publish", false, "<!--googleoff: all--><div id=\"p1\""},
        {"visible", "design", false, "class=\"qx-para  lve-selectable lve-editable\" data-pbv=\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.M) + " " + c.mode + (c.print ? " print" : ""));
        open(Topic("page", {},
                   Item(Para("p1", HelloWorld + "<generatedmode>" + c.M + "</generatedmode>"))),
             c.mode);
        setSwitch(&TQxDesignSwitches::PrintMode, c.print);
        const QString html = GenerateBrick(*gen, *topic, para("p1"));
        // Null asks for exactly empty output, which a search for a part could not express.
        if (!c.expected) {
            EXPECT_EQ(html, "");
        } else {
            EXPECT_TRUE(html.contains(c.expected)) << html.toStdString();
        }
        // The closing mark has to follow the paragraph, or the rest of the page would stay
        // switched off for indexing as well.
        if (QLatin1String(c.M) == "noindex") {
            EXPECT_TRUE(html.endsWith("</div><!--googleon: all-->"));
        }
    }
}

TEST_F(ParagraphTest, Frame_LayoutsPlaceTheObject)
{
    // No object is generated yet for the kinds, so design mode shows the hidden placeholder.
    const struct
    {
        // {T} and {X} stand for the markup of title and text, so a row shows just the order.
        // Layout 0 puts the object between title and text, and 5 puts it after both. 1 and 3 set
        // it in a column to the right or left of them, 2 and 4 float it right or left, and 6
        // leaves everything out.
        int layout;
        const char *body;
    } cases[] = {
        {0, "{T}<div class=\"pobj obj-before\" "
            "style=\"display:none;text-align:center;\"><!----></div>{X}"},
        {1, "<div class=\"aside\">{T}{X}</div><div class=\"pobj flexobj\" "
            "style=\"display:none;\"><!----></div>"},
        {2, "{T}<div class=\"pobj float-r\" style=\"display:none;\"><!----></div>{X}"},
        {3, "<div class=\"pobj flexobj\" style=\"display:none;\"><!----></div><div "
            "class=\"aside\">{T}{X}</div>"},
        {4, "{T}<div class=\"pobj float-l\" style=\"display:none;\"><!----></div>{X}"},
        {5, "{T}{X}<div class=\"pobj obj-after\" "
            "style=\"display:none;text-align:center;\"><!----></div>"},
        {6, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.layout);
        open(Topic("page", {},
                   Item(Para("p1", "<title>T</title><text>X</text><design><layout>" +
                                       QString::number(c.layout) + "</layout></design>"))),
             "design");
        // With editing off, title and text come without their editing attributes, so the body can
        // be compared as a whole.
        setSwitch(&TQxDesignSwitches::DesignEditing, false);
        const QString html = GenerateBrick(*gen, *topic, para("p1"));
        const QString body = QString(c.body)
                                 .replace("{T}", "<h2 id=\"p1-title\">T</h2>")
                                 .replace("{X}", "<div class=\"ptext\">X</div>");
        // Only the end of the markup is compared, which leaves the attributes of the opening tag
        // open. For layout 6 the body is empty, and the missing heading in the next check is what
        // shows that nothing was written.
        EXPECT_TRUE(html.endsWith(body + "</div>")) << html.toStdString();
        EXPECT_EQ(html.contains("<h2"), c.layout != 6);
        // The column layouts also need a row class on the paragraph itself, or object and text
        // would not stand side by side. Layout 3 adds an alignment class to it.
        if (c.layout == 1) {
            EXPECT_TRUE(html.contains("class=\"qx-para flexrow  lve-selectable"));
        }
        if (c.layout == 3) {
            EXPECT_TRUE(html.contains("class=\"qx-para flexrow flexrow-align-start  lve-"));
        }
        // Published pages leave an empty object out.
        setMode("publish");
        EXPECT_FALSE(GenerateBrick(*gen, *topic, para("p1")).contains("pobj"));
    }
}

TEST_F(ParagraphTest, Frame_CartLayoutOfCatalogueItems)
{
    // No layout is stored here: the row comes from the topic's price and cart switches together
    // with the last argument of GenerateBrick.
    open(Topic("catalogue",
               "<useprice>1</useprice><usecart>1</usecart><cartobjflex>2</cartobjflex>",
               Item(Para("p1", "<title>Shoe</title><text>X</text>"))),
         "design");
    setSwitch(&TQxDesignSwitches::DesignEditing, false);
    const QString html = GenerateBrick(*gen, *topic, para("p1"), false, false, true);
    EXPECT_TRUE(html.contains("class=\"qx-para flexrow flexrow-align-start "))
        << html.toStdString();
    // cartobjflex 2 becomes the object's flex value against a fixed 1 for the text column, a split
    // of 2 to 1. The title becomes an h1 instead of the usual h2.
    EXPECT_TRUE(html.contains("<div class=\"pobj flexobj\" style=\"flex:2;display:none;\"><!---->"
                              "</div><div class=\"aside\" style=\"flex: 1;display:flex; "
                              "flex-direction:column; padding:16px;\"><h1"))
        << html.toStdString();
}

TEST_F(ParagraphTest, Frame_DesignToolbarKindAndScripts)
{
    open(Topic("catalogue", {}, Item(Para("p1", HelloWorld) + Para("p2", HelloWorld))), "design");
    const QString first = GenerateBrick(*gen, *topic, para("p1"));
    EXPECT_TRUE(first.contains("<div class=\"lve-toolbar\">"));
    // The first paragraph of the catalogue item has a toolbar without a title command, while the
    // second offers one.
    EXPECT_FALSE(first.contains("Edit title"));
    EXPECT_TRUE(GenerateBrick(*gen, *topic, para("p2")).contains("Edit title"));
    // Each generated paragraph appends its own toolbar script, so two calls leave two copies.
    EXPECT_EQ(gen->FGP_DocReadyJs.count("$(\".qx-fullvh .lve-toolbar\")"), 2);
    // The attribute carries the handle by which the site finds the stored paragraph again, and the
    // next check takes that way back from handle to tag.
    EXPECT_TRUE(first.contains("data-pbv=\"" + site->ElementHandle(para("p1")) + "\""));
    EXPECT_EQ(site->ElementFromHandle(site->ElementHandle(para("p2"))), para("p2"));

    // While the theme is edited, paragraphs get no toolbar, and the page script ends with a hint
    // on how to follow links.
    setSwitch(&TQxDesignSwitches::ThemeEditing, true);
    EXPECT_FALSE(GenerateBrick(*gen, *topic, para("p2")).contains("lve-toolbar"));
    EXPECT_TRUE(gen->FGP_DocReadyJs.endsWith("$(\"a\").attr( \"title\", \"Ctrl+Click to Follow "
                                             "the Link\" );"));
}

TEST_F(ParagraphTest, Frame_DesignLinksOpenThroughThePage)
{
    // One link has no id and the other brings its own, because the two are rewritten differently.
    open(Topic("page", {},
               Item(Para("p1", "<text>&lt;a href=\"x.html\"&gt;a&lt;/a&gt; &lt;a id=\"k\" "
                               "href=\"y.html\"&gt;b&lt;/a&gt;</text>"))),
         "design");
    const QString html = GenerateBrick(*gen, *topic, para("p1"));
    // The program's handlers carry the page's key, or the page would not run them.
    const QString mark = PageKeyMark(gen->PageKey());
    // A link without an id gets a new one made of its number in the paragraph and the paragraph's
    // uid, here lnk1-p1, placed first in the tag.
    EXPECT_TRUE(
        html.contains("<a id=\"lnk1-p1\" data-linkurl=\"x.html\" data-znv-onclick=\"" + mark +
                      "javascript:return doOpenLink(this.id);\" data-znv-ondblclick=\"" + mark +
                      "javascript:return doEditLink(this.id);\" href=\"x.html\">a</a>"))
        << html.toStdString();
    // The second link's own id "k" is replaced where it stands, so the new attributes come before
    // it. The keys are taken off before comparing, so the handlers appear under their plain names.
    EXPECT_TRUE(
        Unkeyed(html).contains("<a data-linkurl=\"y.html\" onclick=\"javascript:return doOpenLink("
                               "this.id);\" ondblclick=\"javascript:return doEditLink(this.id);\" "
                               "id=\"lnk2-p1\" href=\"y.html\">b</a>"))
        << html.toStdString();
}

TEST_F(ParagraphTest, Frame_DesignLinkAddressIsEscapedOnce)
{
    // The address is read back from data-linkurl: it must read as the href reads.
    open(Topic("page", {},
               Item(Para("p1", "<text>&lt;a href=\"p.php?a=1&amp;amp;b=2&amp;amp;c='&amp;lt;'\"&gt;"
                               "a&lt;/a&gt;</text>"))),
         "design");
    const QString html = GenerateBrick(*gen, *topic, para("p1"));
    // The stored text goes through two layers: "&amp;amp;" in the XML is "&amp;" in the HTML,
    // which means "&" in the address. data-linkurl must hold "&amp;" once. Escaped again, it would
    // read back as "&amp;" inside the address. Apostrophes are written as references here.
    EXPECT_TRUE(html.contains("<a id=\"lnk1-p1\" data-linkurl=\"p.php?a=1&amp;b=2&amp;c=&apos;"
                              "&lt;&apos;\" data-znv-onclick="))
        << html.toStdString();
    // The href itself stays as it was stored, with plain apostrophes.
    EXPECT_TRUE(html.contains(" href=\"p.php?a=1&amp;b=2&amp;c='&lt;'\">a</a>"))
        << html.toStdString();
}

TEST_F(ParagraphTest, Frame_DesignLinkIdsOfAnyUidAreNamesAndSelectors)
{
    // The design page finds a link by its id: a uid beyond letters, digits, "-" and "_" has
    // those characters written as their codes, so the id can leave no attribute and stays a
    // plain name for selectors.
    const struct
    {
        // A replaced character becomes its hex code between two underscores: the dot in "a.b"
        // gives "_2E_", and a quote followed by a blank gives "_22__20_". Letters, digits, "-" and
        // "_" stay as they are.
        const char *uid;
        const char *id;
    } cases[] = {
        {"p1", "lnk1-p1"},
        {"A-b_9", "lnk1-A-b_9"},
        {"x\" onmouseover=\"alert(7)", "lnk1-x_22__20_onmouseover_3D__22_alert_28_7_29_"},
        {"a.b", "lnk1-a_2E_b"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.uid);
        open(Topic("page", {},
                   Item(Para("p1", "<text>&lt;a href=\"x.html\"&gt;a&lt;/a&gt; "
                                   "&lt;a id=\"k\" href=\"y.html\"&gt;b&lt;/a&gt;"
                                   "</text>"))),
             "design");
        TXMLTag *p1 = para("p1");
        // Set directly on the node after opening, so the uid may hold characters that would break
        // the XML text the topic is built from.
        p1->SetAttr("uid", c.uid);
        const QString html = GenerateBrick(*gen, *topic, p1);
        EXPECT_TRUE(html.contains(QStringLiteral("<a id=\"") + c.id + "\" data-linkurl=\"x.html\""))
            << html.toStdString();
        // The second link must get the same coded uid, with only its number changed.
        EXPECT_TRUE(html.contains(QStringLiteral(" id=\"") + QString(c.id).replace("lnk1", "lnk2") +
                                  "\" href=\"y.html\""))
            << html.toStdString();
        ExpectInert(html, gen->FGP_DocReadyJs);
    }
}

TEST_F(ParagraphTest, Frame_AsideAndCentreBoxes)
{
    // The bkg element is left open on purpose: each paragraph adds its aside or centre values and
    // closes it itself.
    const QString bkg = "<cssparastyle>qx-parallax</cssparastyle><bkg><color>#ff0000</color>";
    open(Topic("page", {},
               Item(Para("p1", HelloWorld + "<design>" + bkg +
                                   "<aside><position>right</position><color>255</color>"
                                   "<opacity>5</opacity></aside></bkg><fullheight>1</fullheight>"
                                   "</design>") +
                    Para("p2", HelloWorld + "<design>" + bkg +
                                   "<aside><position>left</position><width>100%</width></aside>"
                                   "</bkg></design>") +
                    Para("p3", HelloWorld + "<design>" + bkg +
                                   "<center><blendmode>1</blendmode></center></bkg></design>"))),
         "publish");
    const QString aside = GenerateBrick(*gen, *topic, para("p1"));
    // The 6em are margin and padding on both sides: 2 times 2em plus 2 times 1em. They are taken
    // off both the default width of 50% and the full height, so the box still fits. The stored
    // colour 255 gives rgba(255,0,0), so red is the lowest byte, and opacity 5 gives .5.
    EXPECT_EQ(aside, "<div id=\"p1_container\" class=\"\"><div class=\"qx-table-row\"><div "
                     "class=\"qx-bkgimg-p1 qx-btxt\"><div id=\"p1\" class=\"qx-para qx-bkgparag "
                     "qx-parallax qx-flex qx-fullvh\" style=\"display:flex;margin:2em;padding:1em;"
                     "width:calc(50% - 6em);position:relative;height:calc(100vh - 6em);float:right;"
                     "background-color:rgba(255,0,0,.5);\" data-margin=\"6em\" data-width=\"50%\">"
                     "<h2>Hello</h2><div class=\"ptext\">World</div></div></div></div></div>");
    const QString full = GenerateBrick(*gen, *topic, para("p2"));
    // An aside as wide as the page is no separate box, so neither its class nor its data
    // attributes are written.
    EXPECT_FALSE(full.contains("qx-bkgparag"));
    EXPECT_FALSE(full.contains("data-margin"));
    // Blend mode 1 multiplies, with white text on black, and the text box shrinks to its content
    // and is centred by automatic margins.
    EXPECT_TRUE(GenerateBrick(*gen, *topic, para("p3"))
                    .contains("<div class=\"ptext\" "
                              "style=\"background-color:black;color:white;mix-blend-mode:multiply;"
                              "text-align:center;width:fit-content;margin:0 "
                              "auto;padding-left:3vmin;padding-right:3vmin;"
                              "\">World</div>"));
    // Each paragraph's rules enter the page once.
    GenerateBrick(*gen, *topic, para("p1"));
    // p1 has been generated twice by now, and its rule must still appear only once.
    EXPECT_EQ(gen->FGP_DocCss.count(".qx-bkgimg-p1{"), 1);
    EXPECT_EQ(gen->FGP_DocCss.count(".qx-bkgimg-p3{"), 1);
}

class FrameTest : public ParagraphTest
{
protected:
    // Every paragraph of the topic gets its comment bar.
    void EnableComments()
    {
        // Works on the site and topic that are open at the moment, so it has to be called again
        // after each open().
        site->FXMLData->WriteBool("site.iserv.blog.enabled", true);
        topic->FXMLData->WriteBool("iserv.blog.enabled", true);
        topic->FXMLData->WriteString("iserv.blog.mode", "allparas");
    }
};

TEST_F(FrameTest, Frame_CommentBarNamesTheParagraphInAScriptString)
{
    const struct
    {
        const char *uid;
        const char *call;
        const char *id;
    } cases[] = {
        {"p1", "getCommentLink('p1',false);", "p1"},
        {"');alert(5);//", "getCommentLink('\\u0027);alert(5);//',false);", "&apos;);alert(5);//"},
        {"</script><script>alert(5)</script>",
         "getCommentLink('\\u003C/script>\\u003Cscript>alert(5)\\u003C/script>',false);",
         "&lt;/script&gt;&lt;script&gt;alert(5)&lt;/script&gt;"},
        {"a\\\"b\n", "getCommentLink('a\\\\\\\"b\\n',false);", "a\\&quot;b\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.uid);
        open(Topic("page", {}, Item(Para("p1", HelloWorld))), "publish");
        EnableComments();
        TXMLTag *p1 = para("p1");
        p1->SetAttr("uid", c.uid);
        // Without the comment bar there would be no call to compare.
        ASSERT_TRUE(topic->BrickVal_GetUseISBlog(p1));
        const QString html = GenerateBrick(*gen, *topic, p1);
        // The whole script is compared, so nothing but this one call may be in it.
        EXPECT_EQ(gen->FGP_DocReadyJs, c.call);
        EXPECT_TRUE(html.contains(QStringLiteral("<div class=\"qx-blogbar\" id=\"blg_") + c.id +
                                  "\"><img style=\"width:2rem\" src=\"_scripts/img/wait.svg\" "
                                  "alt=\"\"></div>"))
            << html.toStdString();
        ExpectInert(html, gen->FGP_DocReadyJs);
    }
}

TEST_F(ParagraphTest, Frame_CommentBarAndAlert)
{
    // No kind of alert is stored, and alert-info comes out as the default. The close button stands
    // before the title.
    open(Topic("page", {},
               Item(Para("p1", HelloWorld + "<design><cssparastyle>alert</cssparastyle><alert>"
                                            "<closebtn>1</closebtn></alert></design>"))),
         "publish");
    const QString html = GenerateBrick(*gen, *topic, para("p1"));
    // The comparison stops at the opening quote of aria-label, so the wording of the label is left
    // open.
    EXPECT_TRUE(html.startsWith("<div id=\"p1\" class=\"qx-para alert alert-info "
                                "alert-dismissible\"><button type=\"button\" class=\"close\" "
                                "data-dismiss=\"alert\" aria-label=\""))
        << html.toStdString();
}

TEST_F(ParagraphTest, Frame_HostileValuesStayInTheirPlaces)
{
    // Each value is tried in both modes on a newly opened page, and is written to all the listed
    // fields at once.
    for (const HostileValue &hostile : HostileValues()) {
        SCOPED_TRACE(hostile.what);
        for (const char *mode : {"design", "publish"}) {
            open(Topic("page", {}, Item(Para("p1", HelloWorld))), mode);
            TXMLTag *p1 = para("p1");
            for (const char *path :
                 {"anchor", "generatedmode", "design.cssparastyle", "design.width",
                  "design.bkg.aside.width", "design.bkg.aside.space_unit", "design.bkg.effect",
                  "design.bkg.center.width"})
                p1->WriteString(path, hostile.value);
            // The position keeps a valid value, so that the hostile width and unit are tried on an
            // aside that has a place.
            p1->WriteString("design.bkg.aside.position", "left");
            p1->WriteString("design.nomargin", "1");
            const QString html = GenerateBrick(*gen, *topic, p1);
            const MarkupReport report =
                CheckMarkup(html, {"onclick", "ondblclick"}, {"svg", "path", "g"},
                            {"viewbox", "d", "xmlns", "fill", "contenteditable", "+"});
            ASSERT_TRUE(report.ran) << report.error.toStdString();
            EXPECT_EQ(report.problems, QStringList()) << mode << html.toStdString();
        }
    }
}

TEST_F(FrameTest, Frame_HostileUidsIdsAndNamesStayInTheirContexts)
{
    // Each value aims at one kind of context: an attribute in double quotes, a script string in
    // single quotes, a style element and an HTML comment.
    const QString hostiles[] = {
        "x\" onmouseover=\"alert(1)",
        "');alert(1);//",
        "x}</style><script>alert(1)</script>",
        "--><script>alert(1)</script>",
    };
    // The first paragraph has a link, an aside, a full-height background with the go-down
    // button to the second, and its comment bar: every place a uid goes.
    const QString first =
        "<title>Hello</title><text>&lt;a href=\"x.html\"&gt;a&lt;/a&gt;</text><design>"
        "<cssparastyle>qx-parallax</cssparastyle><fullheight>1</fullheight><bkg><color>#ff0000"
        "</color><aside><position>left</position></aside></bkg></design>";
    // Each row puts the value in one place and returns the markup that results. The functions read
    // gen and topic through the fixture when they are called, so they see the page opened for that
    // run.
    const struct
    {
        const char *field;
        std::function<QString(const QString &)> markup;
    } fields[] = {
        {"paragraph uid",
         [this](const QString &v) {
             TXMLTag *p1 = para("p1");
             p1->SetAttr("uid", v);
             return GenerateBrick(*gen, *topic, p1);
         }},
        {"next paragraph uid",
         [this](const QString &v) {
             // The value goes into the second paragraph, but the first one is generated, since its
             // go-down button names the next paragraph.
             para("p2")->SetAttr("uid", v);
             const QString html = GenerateBrick(*gen, *topic, para("p1"));
             // Without the button the second uid would not be in the markup, and the check would
             // prove nothing about it.
             EXPECT_TRUE(html.contains("class=\"toBottom\""));
             return html;
         }},
        {"anchor name",
         [this](const QString &v) {
             para("p1")->WriteString("anchor", v);
             return GenerateBrick(*gen, *topic, para("p1"));
         }},
        {"toolbar element id",
         [this](const QString &v) {
             QString html;
             // Several kinds of toolbar are joined into one text, so that one check covers the id
             // in all of them.
             for (const char *kind :
                  {"para", "para-item-1st", "para-album-pic", "general", "lefttitle", "topic-idx"})
                 html += GetDesignToolbar(*gen, kind, v, para("p1"));
             return html + GetGoDownButtonHtml(*gen, v);
         }},
        {"toolbar kind", [this](const QString &v) { return GetDesignToolbar(*gen, v, "p1"); }},
        {"field name",
         [this](const QString &v) {
             return MakeCEAttr(*gen, para("p1"), v, "Hi", "<span", "</span>");
         }},
    };
    // Six fields, four values and three modes make 72 runs, each on a new page.
    for (const auto &f : fields) {
        for (const QString &hostile : hostiles) {
            for (const char *mode : {"design", "preview", "publish"}) {
                SCOPED_TRACE(
                    QStringLiteral("%1 | %2 | %3").arg(f.field, hostile, mode).toStdString());
                open(Topic("page", "<noframe>1</noframe><nonav>1</nonav>",
                           Item(Para("p1", first) + Para("p2", HelloWorld))),
                     mode);
                EnableComments();
                const QString html = f.markup(hostile);
                // Empty markup would pass the next check without showing anything.
                ASSERT_FALSE(html.isEmpty());
                ExpectInert(html, gen->FGP_DocReadyJs);
            }
        }
    }
}

TEST_F(ParagraphTest, GenerateTopic_WritesEveryPageThroughThePageWriter)
{
    QStringList calls;
    // Stands in for the page writer and records each call as type, item uid and index page. The
    // uid part is empty when the page belongs to no item.
    SetGeneratePageHandler([&](TQxGenerator &g, TQxTopic &t, TXMLTag *item, int indexPage) {
        EXPECT_EQ(&g, gen.get());
        calls.append(t.GetType() + ":" + (item ? item->GetAttr("uid") : QString()) + ":" +
                     QString::number(indexPage));
    });
    int steps = 0;
    // The fourth item is disabled and must not appear in any of the recorded calls.
    const QString items =
        Item({}, "a") + Item({}, "b") + Item({}, "c") + "<item uid=\"off\" enabled=\"no\"/>";
    // Three album items at two per page need two index pages, numbered from 1, and then one page
    // per item with index 0. The steps count the items and not the index pages, so the album
    // reports 3 for its 5 pages. A group writes its page without a step, and an external topic
    // writes nothing.
    const struct
    {
        const char *type;
        const char *general;
        const char *calls;
        int steps;
    } cases[] = {
        {"page", "", "page::0", 1},
        {"group", "", "group::0", 0},
        {"calendar", "", "calendar::0", 1},
        {"external", "", "", 0},
        {"album", "<cellperpage>2</cellperpage>", "album::1|album::2|album:a:0|album:b:0|album:c:0",
         3},
        {"catalogue", "", "catalogue::1|catalogue:a:0|catalogue:b:0|catalogue:c:0", 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        open(Topic(c.type, c.general, items), "publish");
        calls.clear();
        steps = 0;
        GenerateTopic(*gen, *topic, [&] { ++steps; });
        EXPECT_EQ(calls.join('|'), c.calls);
        EXPECT_EQ(steps, c.steps);
    }
    // With no enabled item left, not even an index page is written. The step callback may be left
    // out.
    open(Topic("album", {}, "<item uid=\"off\" enabled=\"no\"/>"), "publish");
    calls.clear();
    GenerateTopic(*gen, *topic);
    EXPECT_EQ(calls, QStringList());
    // The handler refers to variables of this test, so it has to be removed before they go out of
    // scope.
    SetGeneratePageHandler({});
}

TEST(ParagraphFrame, TwentyFourObjectKindsInDispatchOrder)
{
    const QStringList kinds = ParagraphObjectKinds();
    // Ends the test on a wrong count, because the checks below read fixed positions in the list.
    ASSERT_EQ(kinds.size(), 24);
    EXPECT_EQ(kinds.first(), "picture");
    EXPECT_EQ(kinds[18], "form");
    EXPECT_EQ(kinds.last(), "chart");
}

} // namespace uqxParagraphFrame_test
