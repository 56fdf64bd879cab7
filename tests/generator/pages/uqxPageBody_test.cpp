/*
 * Tests the markup of a page's body: rows of twelve columns, the table of contents, the side
 * panel, the design footer toolbar and the block of related products. Each test writes a topic as
 * XML, opens it with the default layout and compares the generated HTML with exact strings or
 * positions. body() starts a page on the fixture's generator and fills a page run from the open
 * topic, so a topic must be open first. It reads the theme afresh, which lets a test change the
 * side panel between two calls. The last test stores hostile values and checks the markup of the
 * collected pages.
 */
#include "generator/pages/uqxPageBody.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKXML.h"
#include "generator/pages/uqxPageRun.h"
#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "theme/uqxTheme.h"

#include "support/GenerationSource.h"
#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/ParagraphFixture.h"
#include "support/ThemeFixture.h"
#include "support/ZanvoTest.h"

#include <QRegularExpression>

namespace uqxPageBody_test {

// A text paragraph of that width and offset, in the side panel with panel; "" leaves a value
// out.
static QString P(const char *uid, const char *title, int width = 0, int offset = -1,
                 bool panel = false, const QString &extra = QString(),
                 const QString &designExtra = QString())
{
    QString design = designExtra;
    // With no width stored the generator's own default applies, which the "12, 12" case below
    // shows to be twelve columns.
    if (width > 0)
        design += QStringLiteral("<width>%1</width>").arg(width);
    // Zero counts as a real offset and is written; -1 is the value that leaves the tag out.
    if (offset >= 0)
        design += QStringLiteral("<offset>%1</offset>").arg(offset);
    if (panel)
        design += QStringLiteral("<position>panel</position>");
    // The four texts go in with a single arg() call, so a percent sign inside a title or extra is
    // not taken for a place marker. Nothing is escaped here: callers must pass text that is valid
    // XML.
    return QStringLiteral("<brickval uid=\"%1\"><title>%2</title><text>Text of %1</text>"
                          "<design>%3</design>%4</brickval>")
        .arg(QLatin1String(uid), QLatin1String(title), design, extra);
}

// The class list of every element that has an id, in order ("p1:span6 qx-para ...").
static QStringList Columns(const QString &html)
{
    // Matches when id is the first attribute, class the second and the span class leads the list.
    // The content column "top-content" has this shape too, so callers cut it off before they count
    // paragraphs.
    static const QRegularExpression tag(
        QStringLiteral("<div id=\"([^\"]+)\" class=\"(span[0-9]+(?: offset[0-9]+)?)"));
    QStringList columns;
    for (const QRegularExpressionMatch &m : tag.globalMatch(html))
        columns << m.captured(1) + u':' + m.captured(2);
    return columns;
}

class PageBodyTest : public ParagraphTest
{
protected:
    void openPage(const QString &paragraphs, const char *mode = "publish",
                  const QString &general = QString())
    {
        open(Topic("page", general, Item(paragraphs)), mode);
        UseDefaultLayout(*site->FNewTheme);
    }
    // Returns the body for the given item, or for the first enabled one. With no enabled items,
    // value(0) yields a null item.
    QString body(TXMLTag *item = nullptr)
    {
        // Begins a new page on the same generator, so that a test can call body() several times on
        // one topic.
        gen->BeginPage();
        TQxPageRun run(*gen);
        run.topic = topic;
        // The list is filled before the count, the item and its index, since these three are taken
        // from it. An item that is not enabled would get the index -1.
        run.EnabledItems = topic->Item_GetEnabledItems();
        run.nItemCount = int(run.EnabledItems.size());
        run.item = item ? item : run.EnabledItems.value(0);
        run.nItemIndex = int(run.EnabledItems.indexOf(run.item));
        GeneratePageContent(run, run.item);
        return run.sBody;
    }
};

TEST_F(PageBodyTest, ParagraphsFillRowsOfTwelveColumns)
{
    struct Case
    {
        const char *what;
        QString paragraphs;
        QString rows;
    };
    const QString row = "<div class=\"qxpara-row row-fluid\">";
    // The sum of widths and offsets decides the breaks. 6 + 6 fills a row and a third 6 would make
    // 18, so c opens the next one; 4 + 2 + 6 is exactly 12 and stays together. In the last case
    // the unshown a uses 6, b brings the row to 12 and c moves on.
    const Case cases[] = {
        {"6, 6, 6", P("a", "A", 6) + P("b", "B", 6) + P("c", "C", 6), "a:span6 b:span6 | c:span6"},
        {"4 after 2, 6", P("a", "A", 4, 2) + P("b", "B", 6), "a:span4 offset2 b:span6"},
        {"12, 12", P("a", "A") + P("b", "B"), "a:span12 | b:span12"},
        // A paragraph the language does not show still takes its width.
        {"empty 6, 6, 6",
         P("a", "A", 6, -1, false, "<generatedmode>notgenerated</generatedmode>") + P("b", "B", 6) +
             P("c", "C", 6),
         "b:span6 | c:span6"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        openPage(c.paragraphs);
        const QString html = body();
        // Starts at the first row, because the content column in front of it would otherwise be
        // listed as a paragraph.
        const qsizetype start = html.indexOf(row);
        ASSERT_GE(start, 0);
        QString rows;
        // The separator is the end of one row followed by the start of the next, so each part
        // holds the paragraphs of one row.
        for (const QString &part : html.mid(start).split(QStringLiteral("</div>") + row)) {
            const QStringList columns = Columns(part);
            if (!rows.isEmpty())
                rows += QStringLiteral(" | ");
            rows += columns.join(u' ');
        }
        EXPECT_EQ(rows, c.rows) << html.toStdString();
        // Without a side panel the content column has the full width.
        EXPECT_TRUE(html.startsWith("<div id=\"top-content\" class=\"span12\">"));
    }
}

// Calls the row function directly and follows its running width, which the tests of whole bodies
// cannot see.
TEST_F(PageBodyTest, PlaceBrickInRow_BreaksOnlyPastTwelve)
{
    openPage(P("a", "A", 5, 1) + P("b", "B", 6) + P("c", "C", 1));
    gen->BeginPage();
    TQxPageRun run(*gen);
    run.topic = topic;
    const TXMLTags paragraphs = topic->Item_GetBrickVals(topic->Item_GetEnabledItems().first());
    // The column classes go in front of the existing ones in the first class attribute. The title
    // also contains the text class=, and must come out unchanged.
    EXPECT_EQ(PlaceBrickInRow(run, paragraphs[0], "<div class=\"x\" title=\"class=\\\"\"></div>"),
              "<div class=\"span5 offset1 x\" title=\"class=\\\"\"></div>");
    // The offset counts as used space: 5 + 1 = 6.
    EXPECT_EQ(run.nRowWidth, 6);
    EXPECT_EQ(PlaceBrickInRow(run, paragraphs[1], "<p class=\"y\">"), "<p class=\"span6 y\">");
    EXPECT_EQ(run.nRowWidth, 12);
    // 12 + 1 would be 13, so the row is closed and a new one opened. The break is returned even
    // though the paragraph has no markup, and the count restarts with its width of 1.
    EXPECT_EQ(PlaceBrickInRow(run, paragraphs[2], ""),
              "</div><div class=\"qxpara-row row-fluid\">");
    EXPECT_EQ(run.nRowWidth, 1);
}

TEST_F(PageBodyTest, TableOfContents)
{
    const QString toc = "<div class=\"qx-para\" style=\"margin-top:4px\"><ul>";
    // A table with a single entry is not shown, although the topic asks for one.
    openPage(P("a", "Alpha"), "publish", "<toc>1</toc>");
    EXPECT_FALSE(body().contains(toc));

    // Of six paragraphs two are listed: b has no title, c is in the panel, d is a tab and e is
    // hidden. The entry for a links its uid, while f links its stored anchor.
    openPage(P("a", "Alpha") + P("b", "") + P("c", "In panel", 3, -1, true) +
                 P("d", "A tab", 12, -1, false, QString(), "<tab><istab>1</istab></tab>") +
                 P("e", "Hidden", 12, -1, false, "<generatedmode>hidden</generatedmode>") +
                 P("f", "Fox", 12, -1, false, "<anchor>the-fox</anchor>"),
             "publish", "<toc>1</toc>");
    const QString html = body();
    EXPECT_TRUE(html.contains(toc + "<li><a href=\"#a\">Alpha</a></li><li><a href=\"#the-fox\">"
                                    "Fox</a></li></ul></div>"))
        << html.toStdString();

    // A catalogue item never has one.
    open(Topic("catalogue", "<toc>1</toc>", Item(P("a", "Alpha") + P("b", "Beta"))), "publish");
    // openPage() is bound to page topics, so this test calls open() itself and has to set the
    // layout as well.
    UseDefaultLayout(*site->FNewTheme);
    EXPECT_FALSE(body().contains(toc));
}

TEST_F(PageBodyTest, SidePanel_OnEitherSide)
{
    openPage(P("a", "A") + P("s", "S", 12, -1, true));
    // On the left the panel precedes the content in the markup, and the content gets the rest of
    // the columns: 12 - 4 = 8.
    site->FNewTheme->SetSidebarRight(false);
    site->FNewTheme->SetSidebarWidth(4);
    QString html = body();
    EXPECT_TRUE(html.startsWith("<div id=\"top-sb\" class=\"span4\">")) << html.toStdString();
    EXPECT_TRUE(html.contains("</div><div id=\"top-content\" class=\"span8\">"));

    // The topic stays open; the new side and width take effect with the next body(). The content
    // is now 12 - 3 = 9 wide and comes first.
    site->FNewTheme->SetSidebarRight(true);
    site->FNewTheme->SetSidebarWidth(3);
    html = body();
    EXPECT_TRUE(html.startsWith("<div id=\"top-content\" class=\"span9\">"));
    EXPECT_LT(html.indexOf("id=\"top-content\""),
              html.indexOf("<div id=\"top-sb\" class=\"span3\">"));
}

TEST_F(PageBodyTest, AllInThePanel_EmptyRowsCollapseOutsideDesign)
{
    // Two empty rows meet when the only row is empty and the ad slot adds nothing.
    const QString emptyRows =
        "<div class=\"qxpara-row row-fluid\"></div><div class=\"qxpara-row row-fluid\"></div>";
    for (const char *mode : {"publish", "design"}) {
        SCOPED_TRACE(mode);
        openPage(P("s", "S", 12, -1, true) + P("t", "T", 12, -1, true), mode);
        // The run is set up by hand instead of through body(), because the ad text has to be in it
        // before the content is generated.
        gen->BeginPage();
        TQxPageRun run(*gen);
        run.topic = topic;
        // This text closes the current row and opens another. With both paragraphs in the panel
        // neither row has content, which puts two empty rows side by side.
        run.sAdBottom = "</div><div class=\"qxpara-row row-fluid\">";
        GeneratePageContent(run, topic->Item_GetEnabledItems().first());
        // Design pages keep both rows. Published pages must not contain the pair, yet the check
        // below still wants one empty row in either mode.
        EXPECT_EQ(run.sBody.contains(emptyRows), QLatin1String(mode) == "design")
            << run.sBody.toStdString();
        EXPECT_TRUE(run.sBody.contains("<div class=\"qxpara-row row-fluid\"></div>"));
    }
}

TEST_F(PageBodyTest, DesignFooterToolbar_PanelButtonOnThePanelSide)
{
    openPage(P("a", "A"), "design");
    // Describes the buttons by the positions of their messages in a newly generated body. The
    // print button may be missing, which adds nothing to the answer; the other two are required.
    const auto order = [this] {
        const QString html = body();
        const qsizetype para = html.indexOf("appmsg('new_para');");
        const qsizetype panel = html.indexOf("appmsg('new_panel');");
        const qsizetype print = html.indexOf("appmsg('print_pdf');");
        EXPECT_GE(para, 0);
        EXPECT_GE(panel, 0);
        return QString(para < panel ? "para panel" : "panel para") +
               (print < 0
                    ? ""
                    : (print > qMin(para, panel) && print < qMax(para, panel) ? " print between"
                                                                              : " print outside"));
    };
    // The default layout has its panel on the right, so the panel button is the right one until
    // the side is changed.
    EXPECT_EQ(order(), "para panel");
    site->FNewTheme->SetSidebarRight(false);
    EXPECT_EQ(order(), "panel para");

    open(Topic("catalogue", "", Item(P("a", "A"))), "design");
    UseDefaultLayout(*site->FNewTheme);
    EXPECT_EQ(order(), "para panel print between");
    EXPECT_TRUE(body().contains("<div class=\"span12 container-fluid\" "
                                "style=\"margin-left:0\"><div class=\"lve-footer-toolbar\">"));
    setMode("publish");
    EXPECT_FALSE(body().contains("lve-footer-toolbar"));
}

// A catalogue with cart of six products p1 to p6, one paragraph each; relations are stored by
// the products' six-letter codes.
class RelatedProductsTest : public PageBodyTest
{
protected:
    // Opens the shop and stores the products related to p1, written as "p2/p3"; with panel, the
    // first product also gets a side panel paragraph.
    void openShop(const QString &relatedTo1, bool panel = false)
    {
        QString items;
        // The pointers from qPrintable() last until the end of this statement, which is enough
        // because P() and Item() build their strings within it.
        for (int n = 1; n <= 6; ++n)
            items += Item(P(qPrintable(QStringLiteral("b%1").arg(n)),
                            qPrintable(QStringLiteral("Product %1").arg(n))) +
                              (panel && n == 1 ? P("side", "Side", 12, -1, true) : QString()),
                          qPrintable(QStringLiteral("p%1").arg(n)));
        open(Topic("catalogue", "<useprice>1</useprice><usecart>1</usecart>", items), "publish");
        UseDefaultLayout(*site->FNewTheme);
        QString value = relatedTo1;
        // The codes exist once the topic is open, so the replacing comes after open(). Codes
        // consist of letters, hence an inserted code cannot contain a later "p3"; text such as
        // ZZZZZZ passes through as an unknown code.
        for (int n = 1; n <= 6; ++n)
            value.replace(QStringLiteral("p%1").arg(n), code(n));
        // The value has one line per product. Another product's line comes first, so p1's
        // relations have to be found by their key.
        site->FXMLData->WriteString("site.shopcart.relproducts.relations",
                                    QStringLiteral("OTHER1=X\r\n") + code(1) + u'=' + value);
    }
    QString code(int n) const
    {
        // Products are numbered from 1 and the list from 0; n must lie between 1 and 6.
        return topic->ShopItem_GetPUID(topic->Item_GetAllItems().at(n - 1));
    }
    // The products shown, in order, with their column class and whether they are hidden.
    QStringList shown(const QString &html) const
    {
        // The lazy part runs from the block's start to the nearest product title. The dot does not
        // match a line break, so both must stand on one line of the markup.
        static const QRegularExpression product(QStringLiteral(
            "<div class=\"suggProd (span[0-9]+)\"( style=\"display:none\")?>.*?Product ([0-9])"));
        QStringList list;
        for (const QRegularExpressionMatch &m : product.globalMatch(html))
            list << m.captured(3) + u' ' + m.captured(1) + (m.capturedLength(2) ? " hidden" : "");
        return list;
    }
};

TEST_F(RelatedProductsTest, FoundProductsInReverseOrder_ShuffledBeyondThree)
{
    // The unknown code is dropped, and the two products left share the row: 12 / 2 = 6 columns
    // each, the last stored one first.
    openShop("p2/ZZZZZZ/p3");
    QString html = body();
    EXPECT_EQ(shown(html), QStringList({"3 span6", "2 span6"})) << html.toStdString();
    EXPECT_FALSE(gen->FGP_DocReadyJs.contains("shuffleSP();"));

    openShop("p4");
    EXPECT_EQ(shown(body()), QStringList({"4 span12"}));

    ScopedGenerationSource source(3, QDateTime(QDate(2026, 1, 2), QTime(3, 4)));
    openShop("p2/p3/p4/p5/p6");
    html = body();
    const QStringList products = shown(html);
    ASSERT_EQ(products.size(), 5);
    QStringList numbers;
    for (int k = 0; k < 5; ++k) {
        // With five products the row still shows three, each 12 / 3 = 4 columns wide; the fourth
        // and fifth are in the markup but hidden.
        EXPECT_EQ(products[k].endsWith(" hidden"), k >= 3) << products[k].toStdString();
        EXPECT_TRUE(products[k].contains("span4"));
        numbers << products[k].left(1);
    }
    // Sorting removes the effect of the shuffle, so the comparison shows that each product appears
    // exactly once.
    numbers.sort();
    EXPECT_EQ(numbers, QStringList({"2", "3", "4", "5", "6"}));
    EXPECT_TRUE(gen->FGP_DocCodeJs.contains("function shuffleSP(){"));
    EXPECT_TRUE(gen->FGP_DocReadyJs.contains("shuffleSP();"));
    // The shuffle comes from the generation's source: equal seeds, equal pages.
    ScopedGenerationSource again(3, QDateTime(QDate(2026, 1, 2), QTime(3, 4)));
    setMode("publish");
    // Order, column classes and hidden marks must all be the same as on the first page.
    EXPECT_EQ(shown(body()), products);

    openShop("");
    EXPECT_EQ(shown(body()), QStringList());
    EXPECT_FALSE(body().contains("suggProd"));
}

TEST_F(RelatedProductsTest, BlockStandsInsideTheColumnUnlessThereIsAPanel)
{
    openShop("p2");
    QString html = body();
    const qsizetype block = html.indexOf("<div class=\"suggProd");
    ASSERT_GE(block, 0);
    // Inside the content column: the column's end comes after the block.
    EXPECT_TRUE(html.startsWith("<div id=\"top-content\" class=\"spanTopWidth\">"))
        << html.toStdString();
    // The last such ending belongs to the content column, so its position after the block shows
    // that the column was still open there.
    EXPECT_GT(html.lastIndexOf("</div><br>"), block);

    // With a panel the block gets a full row of its own below both columns, so it must follow the
    // panel's markup.
    openShop("p2", true);
    html = body();
    EXPECT_GT(
        html.indexOf("<div class=\"qxpara-row row-fluid\"><div class=\"span12 qx-para\"><h2>"),
        html.indexOf("<div id=\"top-sb\""))
        << html.toStdString();
}

TEST_F(PageBodyTest, HostileStoredTexts_StayInTheirPlaces)
{
    // Both lists grow together, so the label at an index belongs to the page at that index.
    QStringList pages;
    QStringList what;
    for (const HostileValue &hostile : HostileValues()) {
        for (const char *mode : {"design", "publish"}) {
            // The title is escaped twice, once as the HTML that a title stores and once for the
            // XML around it. Name, anchor and uid are stored as plain values and need the XML
            // escaping alone.
            open(Topic("page", "<toc>1</toc><name>" + XmlText(hostile.value) + "</name>",
                       Item("<brickval uid=\"a\"><title>" +
                            XmlText(HTMLEscapeText(hostile.value, "<br>")) + "</title><anchor>" +
                            XmlText(hostile.value) + "</anchor><text>x</text></brickval>" +
                            P("b", "B", 6, 2) +
                            // Without an anchor the table of contents links the uid.
                            "<brickval uid=\"" + XmlText(hostile.value) +
                            "\"><title>C</title><text>y</text></brickval>")),
                 mode);
            UseDefaultLayout(*site->FNewTheme);
            // The body is a fragment; the wrapper gives each one a single root element for the
            // check.
            pages << "<main>" + body() + "</main>";
            what << QString::fromLatin1(hostile.what) + u' ' + QLatin1String(mode);
        }
    }
    // The design toolbars' own "javascript:;" links.
    ExpectCleanMarkups(pages, what, {"onclick", "ondblclick"}, {"svg", "path", "g"},
                       {"viewbox", "d", "xmlns", "fill", "contenteditable", "+"},
                       [](const QString &problem) {
                           // The message is compared by its start, so the exception holds
                           // whichever attribute and element the rest of it names.
                           return problem.startsWith(QLatin1String("script address in "));
                       });
}

} // namespace uqxPageBody_test
