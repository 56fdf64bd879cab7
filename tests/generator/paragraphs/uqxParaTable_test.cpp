/*
 * Tests of the HTML that BrickVal_GenerateTable writes for a table paragraph. A test builds the
 * paragraph's XML, opens it in a one-page topic with open(), and compares the markup generated
 * from the gen, topic and switches that the fixture holds. Several tests then write new values
 * into the open paragraph and generate again, so they also show that the generator reads the
 * current tree on each call. Covered are the plain layout, the responsive layout, empty tables,
 * design pages and values full of markup characters.
 */
#include "generator/paragraphs/uqxParaTable.h"

#include "SharedUni/sNKHTMLUtils.h"

#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/ParagraphFixture.h"
#include "support/ZanvoTest.h"

#include <QRegularExpression>

namespace uqxParaTable_test {

// A 2 x 3 table whose cells name their row and column.
static QString Table(const QString &settings)
{
    // The number after c is the row and the one after r is the column: c0r1 holds "R0C1", the
    // second cell of the first row. Paths such as table.cells.c0r1 in the tests below follow this
    // order.
    QString cells;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            cells += QStringLiteral("<c%1r%2>R%1C%2</c%1r%2>").arg(r).arg(c);
    // The settings follow the fixed rows and cols, so callers pass just extra elements such as
    // topheader; a test that needs another size must build its own table.
    return "<table used=\"yes\"><rows>2</rows><cols>3</cols><cells>" + cells + "</cells>" +
           settings + "</table>";
}

TEST_F(ParagraphTest, Table_PlainLayoutByHeaderFlags)
{
    // An empty settings string shows the defaults: top and left headers, border and zebra stripes
    // are on until a 0 turns them off. With the top header off, R0C0 stays a th because it also
    // belongs to the left header. The legend becomes a last row whose colspan is the column count,
    // here 3.
    const struct
    {
        const char *settings;
        const char *expected;
    } cases[] = {
        {"", "<table class=\"table table-bordered table-striped\">"
             "<tr><th>R0C0</th><th>R0C1</th><th>R0C2</th></tr>"
             "<tr><th>R1C0</th><td>R1C1</td><td>R1C2</td></tr></table>"},
        {"<topheader>0</topheader><showzebra>0</showzebra>",
         "<table class=\"table table-bordered\">"
         "<tr><th>R0C0</th><td>R0C1</td><td>R0C2</td></tr>"
         "<tr><th>R1C0</th><td>R1C1</td><td>R1C2</td></tr></table>"},
        {"<leftheader>0</leftheader><showborder>0</showborder><caption>Cap</caption>"
         "<legend>Leg</legend>",
         "<table class=\"table table-striped\"><caption>Cap</caption>"
         "<tr><th>R0C0</th><th>R0C1</th><th>R0C2</th></tr>"
         "<tr><td>R1C0</td><td>R1C1</td><td>R1C2</td></tr>"
         "<tr><td colspan=\"3\"><small>Leg</small></td></tr></table>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.settings);
        open(Topic("page", {}, Item(Para("p1", Table(c.settings)))), "publish");
        EXPECT_EQ(BrickVal_GenerateTable(*gen, *topic, para("p1")), c.expected);
    }
}

TEST_F(ParagraphTest, Table_ResponsiveLayoutCarriesColumnTitles)
{
    // The title of a column is the plain text of its first cell, written for its attribute.
    const QString settings = "<responsive>1</responsive><caption>Cap</caption><legend>Leg</legend>";
    // One open() serves the whole test; the later WriteString calls change the same tree, so each
    // stage builds on the settings left by the one before.
    open(Topic("page", {}, Item(Para("p1", Table(settings)))), "publish");
    TXMLTag *p1 = para("p1");
    p1->WriteString("table.cells.c0r1", "<b>Say \"hi\"</b> &amp; go");
    // The data-title drops the b tags and turns the quotes into &quot;, while the header cell
    // keeps its markup. The caption appears twice, in a div above the table and in the caption
    // element, and the legend moves from a table row to a div below. R1C0 is a td although the
    // left header is on by default.
    EXPECT_EQ(BrickVal_GenerateTable(*gen, *topic, p1),
              "<div class=\"tbl-caption\">Cap</div>"
              "<table class=\"table rtable table-bordered table-striped\"><caption>Cap</caption>"
              "<thead><tr><th data-title=\"R0C0\">R0C0</th>"
              "<th data-title=\"Say &quot;hi&quot; &amp; go\"><b>Say \"hi\"</b> &amp; go</th>"
              "<th data-title=\"R0C2\">R0C2</th></tr></thead>"
              "<tbody><tr><td data-title=\"R0C0\">R1C0</td>"
              "<td data-title=\"Say &quot;hi&quot; &amp; go\">R1C1</td>"
              "<td data-title=\"R0C2\">R1C2</td></tr></tbody></table>"
              "<div style=\"width:100%\">Leg</div>");

    // Without a header row the first row goes to the body; the left column is never a header.
    p1->WriteString("table.topheader", "0");
    // The thead stays in the markup even when it is empty, and the body cells still take their
    // titles from the first row, so R0C0 is labelled with its own text.
    const QString body = BrickVal_GenerateTable(*gen, *topic, p1);
    EXPECT_TRUE(body.contains("<table class=\"table rtable tbl-noheadertop table-bordered "
                              "table-striped\"><caption>Cap</caption><thead></thead><tbody><tr>"
                              "<td data-title=\"R0C0\">R0C0</td>"))
        << body.toStdString();
    // The blank after th matters: without it the search would also match the thead tag.
    EXPECT_FALSE(body.contains("<th "));

    // Switching the layout back keeps every cell.
    p1->WriteString("table.responsive", "0");
    // The top header is still off from the step before, so the cell in row 0, column 1 comes back
    // as a td with its markup intact.
    EXPECT_TRUE(
        BrickVal_GenerateTable(*gen, *topic, p1).contains("<td><b>Say \"hi\"</b> &amp; go</td>"));
}

TEST_F(ParagraphTest, Table_NoRowsOrColumns)
{
    // Zero rows give no tr at all, while two rows of zero columns give two empty ones. The
    // responsive layout keeps its empty thead and tbody.
    const struct
    {
        const char *settings;
        const char *expected;
    } cases[] = {
        {"<rows>0</rows>", "<table class=\"table table-bordered table-striped\"></table>"},
        {"<cols>0</cols><rows>2</rows>",
         "<table class=\"table table-bordered table-striped\"><tr></tr><tr></tr></table>"},
        {"<rows>0</rows><responsive>1</responsive>",
         "<table class=\"table rtable table-bordered table-striped\"><thead></thead><tbody>"
         "</tbody></table>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.settings);
        // Table() is not used here, since it would put its own 2 rows and 3 cols before the ones
        // under test.
        open(Topic("page", {},
                   Item(Para("p1", "<table used=\"yes\">" + QString(c.settings) + "</table>"))),
             "publish");
        EXPECT_EQ(BrickVal_GenerateTable(*gen, *topic, para("p1")), c.expected);
    }
}

TEST_F(ParagraphTest, Table_ResponsiveByDefaultWhenTheTopicHasAResponsiveTable)
{
    // The first paragraph has no responsive setting of its own, so its layout depends on the
    // second one, which needs no rows or columns to count.
    open(Topic("page", {},
               Item(Para("p1", "<table used=\"yes\"><rows>1</rows><cols>1</cols></table>") +
                    Para("p2", "<table used=\"yes\"><responsive>1</responsive></table>"))),
         "publish");
    EXPECT_TRUE(BrickVal_GenerateTable(*gen, *topic, para("p1")).contains("rtable"));
    // No reopening takes place: the default is worked out again from the topic at the next call.
    para("p2")->WriteString("table.responsive", "0");
    EXPECT_FALSE(BrickVal_GenerateTable(*gen, *topic, para("p1")).contains("rtable"));
}

TEST_F(ParagraphTest, Table_DesignPagesEditEveryBlock)
{
    const struct
    {
        bool editing;
        bool responsive;
        // A bar separates fragments that must follow each other with anything in between. {RID} is
        // a ten-character random id, {CE} the start of the edit attributes and {TB} a toolbar.
        // Cell ids such as p1r1c2 name the row after r and the column after c, the reverse of the
        // keys in the XML.
        const char *expected; // parts of the table, in order
    } cases[] = {
        {true, false,
         "<table class=\"table table-bordered table-striped\"><caption class=\"lve-editable\">"
         "<div id=\"{RID}\" {CE}\"caption\"><!----></div>{TB}</caption>|"
         "<th class=\"lve-editable\" id=\"p1r0c0\"><div id=\"{RID}\" {CE}\"cells.c0r0\">R0C0"
         "</div>{TB}</th>|"
         "<tr><td colspan=\"3\"><small><div class=\"lve-editable\"><div id=\"{RID}\" "
         "{CE}\"legend\"><!----></div>{TB}</div></small></td></tr></table>"},
        {false, false,
         "<table class=\"table table-bordered table-striped\"><tr><th id=\"p1r0c0\">R0C0</th>|"
         "<td id=\"p1r1c2\">R1C2</td></tr></table>"},
        {true, true,
         "<div class=\"tbl-caption visible-phone\"><!----></div><table class=\"table rtable "
         "tbl-design table-bordered table-striped\"><caption class=\"lve-editable hidden-phone\">"
         "<div id=\"{RID}\" {CE}\"caption\"><!----></div>{TB}</caption>|"
         "<th style=\"font-weight:bold\" data-title=\"R0C0\"><div style=\"\" id=\"{RID}\" "
         "{CE}\"cells.c0r0\">R0C0</div>{TB}</th>|"
         "</tbody></table><div class=\"lve-editable\"><div id=\"{RID}\" "
         "{CE}\"legend\"><!----></div>"
         "{TB}</div>"},
        {false, true,
         "<table class=\"table rtable tbl-design table-bordered table-striped\"><thead><tr>"
         "<th data-title=\"R0C0\">R0C0</th>|</tbody></table>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.editing ? "editing" : "not editing") +
                     (c.responsive ? " responsive" : ""));
        // The switch keeps its value from one round to the next, so each case sets it, and does so
        // before the page is opened.
        switches.DesignEditing = c.editing;
        open(Topic("page", {},
                   Item(Para("p1", Table(c.responsive ? "<responsive>1</responsive>" : "")))),
             "design");
        const QString html = BrickVal_GenerateTable(*gen, *topic, para("p1"));
        const QString handle = site->ElementHandle(para("p1")->FindTag("table"));
        QStringList parts;
        for (const QString &part : QString(c.expected).split('|'))
            parts.append(QRegularExpression::escape(part));
        // The fragments are escaped before the placeholders are filled, so a placeholder must be
        // searched for in its escaped form. {RID} and {TB} then bring in live patterns, while {CE}
        // is escaped again to match literally.
        const QString pattern =
            parts.join(".*")
                .replace(QRegularExpression::escape("{RID}"), "[A-Za-z0-9]{10}")
                .replace(QRegularExpression::escape("{CE}"),
                         QRegularExpression::escape("contenteditable=\"false\" data-xmltagref=\"" +
                                                    handle + "\" data-xmltagname="))
                .replace(QRegularExpression::escape("{TB}"), "<div class=\"lve-toolbar\".*?");
        EXPECT_TRUE(
            QRegularExpression("^" + pattern + "$", QRegularExpression::DotMatchesEverythingOption)
                .match(html)
                .hasMatch())
            << html.toStdString();
        // The empty comment fills a caption or legend without text, and is written just while
        // editing so that the block can still be clicked.
        EXPECT_EQ(html.contains("<!---->"), c.editing);
    }
}

TEST_F(ParagraphTest, Table_HostileValuesStayInTheirPlaces)
{
    for (const HostileValue &hostile : HostileValues()) {
        SCOPED_TRACE(hostile.what);
        // What the user typed reaches the stored rich text escaped, as the editor stores it.
        const QString typed = HTMLEscapeText(hostile.value, "<br>");
        for (const char *mode : {"design", "publish"})
            for (const bool responsive : {false, true}) {
                open(Topic("page", {}, Item(Para("p1", Table({})))), mode);
                TXMLTag *p1 = para("p1");
                // The four places differ in use: c0r0 is a header cell and, in the responsive
                // layout, also feeds the data-title attributes, while c1r1 is a body cell.
                for (const char *path :
                     {"table.caption", "table.legend", "table.cells.c0r0", "table.cells.c1r1"})
                    p1->WriteString(path, typed);
                p1->WriteString("table.responsive", responsive ? "1" : "0");
                const QString html = BrickVal_GenerateTable(*gen, *topic, p1);
                const MarkupReport report =
                    CheckMarkup(html, {"onclick"}, {"svg", "path", "g"},
                                {"viewbox", "d", "xmlns", "fill", "contenteditable"});
                // A check that did not run proves nothing by its list of problems, so the test
                // stops here.
                ASSERT_TRUE(report.ran) << report.error.toStdString();
                EXPECT_EQ(report.problems, QStringList()) << mode << html.toStdString();
                // The table writes no img of its own; one in the result would have come out of a
                // typed value.
                for (const MarkupReport::Element &e : report.elements)
                    EXPECT_NE(e.tag, "img") << html.toStdString();
            }
    }
}

} // namespace uqxParaTable_test
