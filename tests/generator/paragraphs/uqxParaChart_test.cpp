/*
 * Checks how a stored chart becomes page output: a canvas element, a script that draws it, and a
 * width handed back for the wrapper. The ChartObject tests call the sample functions directly or
 * run the pages' chart script in node, which must be on the path. The ParagraphTest ones open a
 * topic built from XML, run BrickVal_GenerateChart and read the returned HTML along with the
 * script left in gen->FGP_DocReadyJs. Missing chart values fall back to sample data that follows
 * the interface language, so tests comparing sample texts set that language first.
 */
#include "generator/paragraphs/uqxParaChart.h"

#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKXML.h"
#include "generator/paragraphs/uqxParagraphFrame.h"
#include "generator/uqxDesignKey.h"
#include "locale/uqxTranslate.h"

#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/ParagraphFixture.h"
#include "support/ZanvoTest.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>

namespace uqxParaChart_test {

static QString Chart(const QString &inner)
{
    return "<chart used=\"yes\">" + inner + "</chart>";
}

// The outer data element is one dataset and the inner one holds its numbers. An empty argument
// still writes its element, so the value counts as present but empty, which is not the same as
// absent. The three values go in with a single arg call, so a "%2" inside a label would not be
// replaced in turn.
static QString Dataset(const char *label, const char *color, const char *data)
{
    return QStringLiteral("<data><label>%1</label><color>%2</color><data>%3</data></data>")
        .arg(QLatin1String(label), QLatin1String(color), QLatin1String(data));
}

// If the checker could not run, its error is returned as the one problem, so a comparison with an
// empty list fails instead of passing unchecked.
static QStringList ScriptProblems(const QString &script)
{
    const MarkupReport report = CheckMarkup("<script>" + script + "</script>");
    if (!report.ran)
        return {report.error};
    return report.problems;
}

TEST(ChartObject, SampleByInterfaceLanguage)
{
    // French has seven labels and the others six, while both series hold seven numbers in every
    // language. "nl" stands for a language without a sample of its own and gets the English one.
    const struct
    {
        const char *lang;
        int labels;
        const char *first, *series1, *series2;
    } cases[] = {
        {"en", 6, "January", "Tomatoes", "Bananas"}, {"fr", 7, "Janvier", "Tomates", "Bananes"},
        {"es", 6, "Enero", "Tomates", "Plátanos"},   {"it", 6, "Gennaio", "Pomodori", "Banane"},
        {"de", 6, "Januar", "Tomaten", "Bananen"},   {"pt", 6, "Janeiro", "Tomates", "Bananas"},
        {"nl", 6, "January", "Tomatoes", "Bananas"},
    };
    // The interface language is not held by the test, so it would carry over into later tests. The
    // guard resets it however the test is left.
    const auto english = qScopeGuard([] { UseUILanguage(QString()); });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lang);
        UseUILanguage(c.lang);
        // Empty names and the colour 1 both mean "not given", so the untouched sample comes back.
        const QString sample = GetChartSampleData({}, {}, 1, 1);
        EXPECT_TRUE(sample.startsWith("{labels: [\"" + QString::fromUtf8(c.first) + "\", \""));
        // The text up to the first closing bracket is the label list. Its separators are counted
        // and one is added: five separators make six labels.
        EXPECT_EQ(sample.section("]", 0, 0).count("\", \"") + 1, c.labels);
        EXPECT_TRUE(sample.endsWith("],datasets: [{label: \"" + QString::fromUtf8(c.series1) +
                                    "\",color: \"rgb(220,220,220)\",data: [65, 59, 80, 81, 56, 55, "
                                    "40]},{label: \"" +
                                    QString::fromUtf8(c.series2) +
                                    "\",color: \"rgb(151,187,205)\",data: [28, 48, 40, 19, 86, 27, "
                                    "90]}]}"))
            << sample.toStdString();
    }
}

TEST(ChartObject, SampleReplacementsHappenInTurn)
{
    // The sample chart speaks the interface language: English here, whatever the machine's.
    UseUILanguage(QStringLiteral("en"));
    const auto machine = qScopeGuard([] { UseUILanguage(QString()); });
    // A TColor keeps red in its lowest byte, so 0x0000FF is red and comes out as rgb(255,0,0),
    // while 0xFF0000 is blue.
    const TColor red = 0x0000FF, blue = 0xFF0000;
    // The replacements run in the order first name, second name, first colour, second colour, and
    // stop at the first value not given. With "A" and an empty second name, "A" is used but both
    // colours stay the sample's, although red and blue were passed. With no first name nothing
    // changes at all.
    const struct
    {
        const char *label1, *label2;
        TColor color1, color2;
        const char *series1, *series2, *rgb1, *rgb2;
    } cases[] = {
        {"", "B", red, blue, "Tomatoes", "Bananas", "220,220,220", "151,187,205"},
        {"A", "", red, blue, "A", "Bananas", "220,220,220", "151,187,205"},
        {"A", "B", 1, blue, "A", "B", "220,220,220", "151,187,205"},
        {"A", "B", red, 1, "A", "B", "255,0,0", "151,187,205"},
        {"A", "B", red, blue, "A", "B", "255,0,0", "0,0,255"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.label1) + "|" + c.label2);
        const QString sample = GetChartSampleData(c.label1, c.label2, c.color1, c.color2);
        EXPECT_TRUE(
            sample.contains(QString("{label: \"%1\",color: \"rgb(%2)\"").arg(c.series1, c.rgb1)))
            << sample.toStdString();
        EXPECT_TRUE(
            sample.contains(QString("{label: \"%1\",color: \"rgb(%2)\"").arg(c.series2, c.rgb2)))
            << sample.toStdString();
    }
}

TEST(ChartObject, SampleXmlBecomesTheChartElement)
{
    // The sample chart speaks the interface language: English here, whatever the machine's.
    UseUILanguage(QStringLiteral("en"));
    const auto machine = qScopeGuard([] { UseUILanguage(QString()); });
    // Line breaks between labels are stored as {CRLF} marks, with one behind the last label too.
    // Reading the element back turns them into real breaks, as the last check of this test shows.
    EXPECT_EQ(MakeChartSampleXml("Apples", "Pears", 0x0000FF, 0x00FF00),
              "<chart><labels>January{CRLF}February{CRLF}March{CRLF}April{CRLF}May{CRLF}June{CRLF}"
              "</labels><dataset><data><label>Apples</label><color>rgb(255,0,0)</color>"
              "<data>65,59,80,81,56,55,40</data></data><data><label>Pears</label>"
              "<color>rgb(0,255,0)</color><data>28,48,40,19,86,27,90</data></data></dataset>"
              "</chart>");
    // Names with markup characters stay names of the element that is read back.
    TXMLTag chart;
    ASSERT_TRUE(chart.ParseXML(MakeChartSampleXml("a</label>&<b>", "x", 0, 0)));
    EXPECT_EQ(chart.ReadString("dataset.data.label"), "a</label>&<b>");
    EXPECT_EQ(chart.ReadString("labels"),
              "January\r\nFebruary\r\nMarch\r\nApril\r\nMay\r\nJune\r\n");
}

TEST_F(ParagraphTest, Chart_LabelsAndDataDefaultToTheSample)
{
    // The sample chart speaks the interface language: English here, whatever the machine's.
    UseUILanguage(QStringLiteral("en"));
    const auto machine = qScopeGuard([] { UseUILanguage(QString()); });
    // The first chart is empty and takes everything from the sample. The second covers the gaps:
    // its second dataset has an empty colour, and its third has a colour but no label or numbers.
    open(Topic("page", {},
               Item(Para("p1", Chart({})) +
                    Para("p2", Chart("<labels>a{CRLF}b</labels><dataset>" +
                                     Dataset("One", "rgb(1,2,3)", "1,2") + Dataset("Two", "", "3") +
                                     "<data><color>rgb(4,5,6)</color></data></dataset>")))),
         "publish");
    TXMLTag *p1 = para("p1");
    TXMLTag *p2 = para("p2");
    // The sample's labels keep the blank that followed each comma, hence the space before
    // February. No break follows the last label, whereas the dataset lists below end each entry
    // with one.
    EXPECT_EQ(BrickVal_GetChartLabels(*topic, p1),
              "January\r\n February\r\n March\r\n April\r\n May\r\n June");
    EXPECT_EQ(BrickVal_GetChartLabels(*topic, p2), "a\r\nb");
    EXPECT_EQ(BrickVal_GetChartDataset(*topic, p1, "label"), "Tomatoes\r\nBananas\r\n");
    EXPECT_EQ(BrickVal_GetChartDataset(*topic, p1, "color"),
              "rgb(220,220,220)\r\nrgb(151,187,205)\r\n");
    EXPECT_EQ(BrickVal_GetChartDataset(*topic, p1, "data"),
              "65,59,80,81,56,55,40\r\n28,48,40,19,86,27,90\r\n");
    // A value that is absent is the sample's; beyond the sample's two datasets it is empty.
    EXPECT_EQ(BrickVal_GetChartDataset(*topic, p2, "label"), "One\r\nTwo\r\n\r\n");
    // The second entry is blank because its colour element exists and is empty. Had the element
    // been missing, the sample's rgb(151,187,205) would stand here.
    EXPECT_EQ(BrickVal_GetChartDataset(*topic, p2, "color"), "rgb(1,2,3)\r\n\r\nrgb(4,5,6)\r\n");
    EXPECT_EQ(BrickVal_GetChartData(*topic, p2, 2, "data"), "");
    // Datasets count from 0, so index 5 lies beyond both the stored datasets and the sample's two.
    EXPECT_EQ(BrickVal_GetChartData(*topic, p1, 5, "label"), "");

    // Clearing comes first so that the added dataset becomes number 0. The labels are not part of
    // a dataset and are set by a call of their own.
    BrickVal_ResetChartData(p2);
    BrickVal_AddChartData(*topic, p2, "New", "rgb(7,8,9)", "5,6");
    BrickVal_SetChartLabels(*topic, p2, "x");
    EXPECT_EQ(BrickVal_GetChartDataset(*topic, p2, "label"), "New\r\n");
    EXPECT_EQ(BrickVal_GetChartData(*topic, p2, 0, "data"), "5,6");
    EXPECT_EQ(BrickVal_GetChartLabels(*topic, p2), "x");
}

TEST_F(ParagraphTest, Chart_BarChartOfTheSample)
{
    // The sample chart speaks the interface language: English here, whatever the machine's.
    UseUILanguage(QStringLiteral("en"));
    const auto machine = qScopeGuard([] { UseUILanguage(QString()); });
    open(Topic("page", {}, Item(Para("p1", Chart({})))), "publish");
    QString width;
    // The function delivers in three ways: the canvas is returned, the width goes into the last
    // argument with its unit, and the drawing script lands in gen->FGP_DocReadyJs. An empty chart
    // is a bar chart of 400 by 300.
    EXPECT_EQ(BrickVal_GenerateChart(*gen, *topic, para("p1"), width),
              "<canvas id=\"chart_p1\" width=\"400\" height=\"300\"></canvas>");
    EXPECT_EQ(width, "400px");
    // One stored colour is spread over six properties that differ in their alpha: rgb(220,220,220)
    // gives 1 for points, 0.5 for the fill, 0.8 for the stroke and 0.15 for the point's stroke and
    // highlight fill. The variable name is made of cd and the paragraph's id.
    const QString expected =
        "var cdp1={labels:[\"January\",\" February\",\" March\",\" April\",\" May\",\" June\"],"
        "datasets:[{label:\"Tomatoes\",pointColor:\"rgba(220,220,220,1)\","
        "fillColor:\"rgba(220,220,220,0.5)\",strokeColor:\"rgba(220,220,220,0.8)\","
        "pointStrokeColor:\"rgba(220,220,220,0.15)\",pointHighlightFill:\"rgba(220,220,220,0.15)\","
        "pointHighlightStroke:\"rgba(220,220,220,1)\",data:[65,59,80,81,56,55,40]},"
        "{label:\"Bananas\",pointColor:\"rgba(151,187,205,1)\","
        "fillColor:\"rgba(151,187,205,0.5)\",strokeColor:\"rgba(151,187,205,0.8)\","
        "pointStrokeColor:\"rgba(151,187,205,0.15)\",pointHighlightFill:\"rgba(151,187,205,0.15)\","
        "pointHighlightStroke:\"rgba(151,187,205,1)\",data:[28,48,40,19,86,27,90]}]};\n"
        "cChartAnim(\"p1\",\"bar\",cdp1);";
    EXPECT_EQ(gen->FGP_DocReadyJs, expected);
    EXPECT_EQ(ScriptProblems(gen->FGP_DocReadyJs), QStringList());
}

TEST_F(ParagraphTest, Chart_SegmentsTakeTheFirstNumberOfEachDataset)
{
    // A segment has room for one number, so " 42, 7" gives 42. A first entry that is not a whole
    // number gives 0, as "12.5" and "x" show. The colour rgb(300,5,6) is refused because 300 does
    // not fit into a byte, and a sample colour takes its place.
    open(Topic("page", {},
               Item(Para("p1", Chart("<type>pie</type><opacity>0</opacity><dataset>" +
                                     Dataset("A", "rgb(1,2,3)", " 42, 7") +
                                     Dataset("B", "rgb(4,5,6)", "12.5,3") +
                                     Dataset("C", "rgb(300,5,6)", "x") + "</dataset>")))),
         "publish");
    QString width;
    BrickVal_GenerateChart(*gen, *topic, para("p1"), width);
    EXPECT_EQ(
        gen->FGP_DocReadyJs,
        "var cdp1=[{label:\"A\",color:\"rgba(1,2,3,1)\",highlight:\"rgba(1,2,3,1)\",value:42},\n"
        "{label:\"B\",color:\"rgba(4,5,6,1)\",highlight:\"rgba(4,5,6,1)\",value:0},\n"
        "{label:\"C\",color:\"rgba(220,220,220,1)\",highlight:\"rgba(220,220,220,1)\","
        "value:0}];\ncChartAnim(\"p1\",\"pie\",cdp1);");
    EXPECT_EQ(ScriptProblems(gen->FGP_DocReadyJs), QStringList());

    // With opacity on, the segment is drawn at 0.85 while its highlight stays at 1, so pointing at
    // it makes a difference.
    para("p1")->WriteString("chart.opacity", "1");
    // The script is emptied first so that startsWith looks at the output of the second run and not
    // the first.
    gen->FGP_DocReadyJs.clear();
    BrickVal_GenerateChart(*gen, *topic, para("p1"), width);
    EXPECT_TRUE(gen->FGP_DocReadyJs.startsWith(
        "var cdp1=[{label:\"A\",color:\"rgba(1,2,3,0.85)\",highlight: "
        "\"rgba(1,2,3,1)\",value:42}"));
}

TEST_F(ParagraphTest, Chart_OptionsAsCanvasAttributes)
{
    // The options are on by default, so just those switched off leave an attribute on the canvas,
    // where the pages' chart script reads them.
    const QString allOff = "<show_tooltip>0</show_tooltip><show_legend>0</show_legend>"
                           "<show_animation>0</show_animation><show_grid>0</show_grid>"
                           "<bezier_line>0</bezier_line><fill_color>0</fill_color>"
                           "<scale_zero>0</scale_zero><show_dot>0</show_dot>";
    const struct
    {
        // "ALL" is merely a marker: a text that is not empty selects the allOff block below.
        const char *options;
        bool themeEditing, print;
        // Theme editing hides the tooltips even though the option is on. Print mode swaps
        // cChartAnim for cChart and omits data-noanimate, as the plain call already says it;
        // outside print mode a switched-off animation shows up in both places.
        const char *attributes, *call;
    } cases[] = {
        {"", false, false, "", "cChartAnim("},
        {"", true, false, " data-hidetip=\"1\"", "cChartAnim("},
        {"", false, true, "", "cChart("},
        {"ALL", false, false,
         " data-hidetip=\"1\" data-hidelegend=\"1\" data-noanimate=\"1\" data-hidegrid=\"1\" "
         "data-nobezier=\"1\" data-nofill=\"1\" data-nozero=\"1\" data-nodot=\"1\"",
         "cChart("},
        {"ALL", false, true,
         " data-hidetip=\"1\" data-hidelegend=\"1\" data-hidegrid=\"1\" data-nobezier=\"1\" "
         "data-nofill=\"1\" data-nozero=\"1\" data-nodot=\"1\"",
         "cChart("},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.options) + (c.themeEditing ? " theme" : "") +
                     (c.print ? " print" : ""));
        // Both switches are written in every round, because the fixture keeps them and a value
        // from the round before would otherwise carry over.
        switches.ThemeEditing = c.themeEditing;
        switches.PrintMode = c.print;
        open(Topic("page", {},
                   Item(Para("p1", Chart("<width>640</width><height>480</height>" +
                                         (*c.options ? allOff : QString()))))),
             "publish");
        QString width;
        EXPECT_EQ(BrickVal_GenerateChart(*gen, *topic, para("p1"), width),
                  "<canvas id=\"chart_p1\" width=\"640\" height=\"480\"" + QString(c.attributes) +
                      "></canvas>");
        EXPECT_EQ(width, "640px");
        // The call name is checked together with its opening bracket, so cChart( cannot be
        // mistaken for cChartAnim(.
        EXPECT_TRUE(gen->FGP_DocReadyJs.endsWith(QString(c.call) + "\"p1\",\"bar\",cdp1);"));
    }
}

TEST_F(ParagraphTest, Chart_DesignPageDrawsItsOwnChart)
{
    // The empty width element counts as no width, so the canvas falls back to 400.
    open(Topic("page", {}, Item(Para("p1", Chart("<type>line</type><width/>")))), "design");
    QString width;
    const QString html = BrickVal_GenerateChart(*gen, *topic, para("p1"), width);
    // The library and the inline script carry the page's key.
    EXPECT_TRUE(html.startsWith("<script nonce=\"" + gen->PageKey() +
                                "\" src=\"_scripts/chart/chart-min.js\"></script><canvas "
                                "id=\"chart_p1\" width=\"400\" height=\"300\"></canvas>"
                                "<script nonce=\"" +
                                gen->PageKey() + "\">" + PageKeyMark(gen->PageKey()) +
                                "var cdp1={labels:["))
        << html.toStdString();
    // The inline script draws only if jQuery is there at that moment, a test the ready script does
    // not make.
    EXPECT_TRUE(
        html.endsWith("]};\nif(window.jQuery){cChartAnim(\"p1\",\"line\",cdp1);}</script>"));
    // The page's ready script draws it as well.
    EXPECT_TRUE(gen->FGP_DocReadyJs.endsWith("cChartAnim(\"p1\",\"line\",cdp1);"));
    const MarkupReport report = CheckMarkup(html, {}, {"canvas"});
    ASSERT_TRUE(report.ran) << report.error.toStdString();
    EXPECT_EQ(report.problems, QStringList());
}

TEST_F(ParagraphTest, Chart_StoredValuesOnlyAsDataOfTheChart)
{
    // Numbers stay numbers, colours stay three bytes, texts stay string literals.
    open(Topic("page", {},
               Item(Para("p1", Chart("<labels>a\"b{CRLF}c</labels><dataset>" +
                                     Dataset("x\"y", "rgb(1,2,alert(1))", "1, 2.5, x, -3e2,, 4") +
                                     Dataset("z", "red", "alert(1)") + "</dataset>")))),
         "publish");
    QString width;
    BrickVal_GenerateChart(*gen, *topic, para("p1"), width);
    const QString js = gen->FGP_DocReadyJs;
    EXPECT_TRUE(js.startsWith("var cdp1={labels:[\"a\\\"b\",\"c\"],datasets:[{label:\"x\\\"y\","
                              "pointColor:\"rgba(220,220,220,1)\","))
        << js.toStdString();
    // Entries that are not numbers, and empty ones, are dropped without leaving a gap: "1, 2.5, x,
    // -3e2,, 4" becomes four numbers, and the 4 moves up from sixth to fourth place. Numbers are
    // written out anew, so -3e2 turns into -300.
    EXPECT_TRUE(js.contains("data:[1,2.5,-300,4]}"));
    EXPECT_TRUE(js.contains("{label:\"z\",pointColor:\"rgba(151,187,205,1)\""));
    // A dataset without a single usable number still gets a valid, empty array.
    EXPECT_TRUE(js.contains("data:[]}"));
    EXPECT_EQ(ScriptProblems(js), QStringList());
}

TEST_F(ParagraphTest, Chart_HostileValuesStayInTheirPlaces)
{
    for (const HostileValue &hostile : HostileValues()) {
        SCOPED_TRACE(hostile.what);
        for (const char *type : {"bar", "pie"})
            for (const char *mode : {"design", "publish"}) {
                // The page is opened afresh for each combination, with an empty dataset in place
                // so that the paths below have elements to write to. The tag pointer is fetched
                // after open because it belongs to the newly opened page.
                open(Topic(
                         "page", {},
                         Item(Para("p1", Chart("<dataset>" + Dataset("", "", "") + "</dataset>")))),
                     mode);
                TXMLTag *p1 = para("p1");
                for (const char *path :
                     {"chart.labels", "chart.width", "chart.height", "chart.dataset.data.label",
                      "chart.dataset.data.color", "chart.dataset.data.data"})
                    p1->WriteString(path, hostile.value);
                // The type begins with a valid name and goes on with the hostile text, so a test
                // of the beginning alone would let the rest through.
                p1->WriteString("chart.type", QString(type) + hostile.value);
                QString width;
                const QString html = BrickVal_GenerateChart(*gen, *topic, p1, width);
                // The page is put together the way the parts are used: the width inside a style
                // attribute, the HTML in the wrapper and the ready script in a script element. A
                // value that breaks out of any of these places thus shows up in the check.
                const QString page = "<div style=\"width:" + width + "\">" + html +
                                     "</div><script>" + gen->FGP_DocReadyJs + "</script>";
                const MarkupReport report = CheckMarkup(page, {}, {"canvas"});
                ASSERT_TRUE(report.ran) << report.error.toStdString();
                EXPECT_EQ(report.problems, QStringList()) << mode << page.toStdString();
                // Counting the elements catches markup that is well formed but was brought in by a
                // value. In design mode there are the div, the library script, the canvas, the
                // inline script and the ready script; published pages have the div, the canvas and
                // the ready script.
                EXPECT_EQ(report.elements.size(), *mode == 'd' ? 5 : 3) << page.toStdString();
            }
    }
}

// The pages' chart script, as the build lays it, run in node over a stand-in page and chart
// library: the canvas attributes turn options off, a chart is drawn once, and the legend holds
// the labels as text.
TEST(ChartObject, ScriptOfThePagesDrawsFromTheCanvasAttributes)
{
    const QString file = ProgramServices().TemplatesDir() + "scripts/chart/chart-min.js";
    ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    static const char harness[] = R"JS(
const vm = require('vm'), fs = require('fs');
globalThis.window = globalThis;
window.addEventListener = () => {};
const canvases = {};
function element(tag) {
  return { tag, children: [], style: {}, className: '',
           appendChild(c) { this.children.push(c); } };
}
globalThis.document = { createElement: element, createTextNode: (text) => ({ text }),
                        getElementById: (id) => canvases[id] || null };
vm.runInThisContext(fs.readFileSync(process.argv[1], 'utf8'));
const drawn = [], legends = [];
window.Chart = function () {
  for (const kind of ['Bar', 'Line', 'Radar', 'Pie', 'Doughnut', 'PolarArea'])
    this[kind] = (data, options) => { drawn.push({ kind, options }); return {}; };
};
function canvas(id, attrs) {
  canvases['chart_' + id] = { getContext: () => ({}), getAttribute: (n) => attrs[n] ?? null,
    parentNode: { insertBefore: (list) => legends.push(list.children.map(
      (li) => ({ color: li.children[0].style.backgroundColor, text: li.children[1].text }))) } };
}
canvas('a', { 'data-hidegrid': '1', 'data-nodot': '1' });
canvas('b', { 'data-hidelegend': '1' });
const bar = { labels: ['x'], datasets: [{ label: '<img src=x onerror=alert(1)>',
                                          strokeColor: 'rgba(1,2,3,0.8)' }] };
cChart('a', 'bar', bar);
cChart('a', 'bar', bar);
cChartAnim('b', 'unknown', [{ label: 'p', color: 'red' }]);
cChart('missing', 'bar', bar);
console.log(JSON.stringify({ drawn, legends }));
)JS";
    QProcess node;
    node.start("node", {"-e", harness, file});
    // A node that cannot be started fails here as well, not just one that runs longer than 30
    // seconds.
    ASSERT_TRUE(node.waitForFinished(30000));
    ASSERT_EQ(node.exitCode(), 0) << node.readAllStandardError().toStdString();
    const QJsonObject result = QJsonDocument::fromJson(node.readAllStandardOutput()).object();
    const QJsonArray drawn = result["drawn"].toArray();
    // Four calls give two drawings: the second call for "a" finds its chart already drawn, and
    // "missing" has no canvas.
    ASSERT_EQ(drawn.size(), 2);
    EXPECT_EQ(drawn[0]["kind"].toString(), "Bar");
    const QJsonObject options = drawn[0]["options"].toObject();
    // The two attributes on canvas "a" turn off the grid and the dots, while options without an
    // attribute stay on. The animation is on although plain cChart was called, so this option
    // follows the canvas and not the name of the function.
    EXPECT_FALSE(options["scaleShowGridLines"].toBool());
    EXPECT_FALSE(options["pointDot"].toBool());
    EXPECT_TRUE(options["showTooltips"].toBool());
    EXPECT_TRUE(options["animation"].toBool());
    // A type the script does not know is drawn as a pie.
    EXPECT_EQ(drawn[1]["kind"].toString(), "Pie");
    // Only the first chart has a legend, with its label as a text node.
    const QJsonArray legends = result["legends"].toArray();
    ASSERT_EQ(legends.size(), 1);
    EXPECT_EQ(legends[0][0]["text"].toString(), "<img src=x onerror=alert(1)>");
    // For a bar chart the legend takes its colour from the stroke, the nearly opaque one of the
    // dataset's colours.
    EXPECT_EQ(legends[0][0]["color"].toString(), "rgba(1,2,3,0.8)");
}

// The frame places each of these objects in its wrapper, sized by the width it hands back.
TEST_F(ParagraphTest, Frame_PlacesTablesMapsCountdownsAndCharts)
{
    // Tables and countdowns are centred as text. Maps and charts get a box of their own width,
    // centred by automatic margins: the map's 80% is used as it stands, and the chart's 500
    // becomes 500px.
    const struct
    {
        const char *object, *wrapper;
    } cases[] = {
        {"<table used=\"yes\"/>",
         "<div class=\"pobj obj-before\" style=\"text-align:center;\"><table "},
        {"<gmap used=\"yes\"><width>80%</width></gmap>",
         "<div class=\"pobj obj-before\" style=\"width:80%;margin-left:auto;margin-right:auto;\">"
         "<div class=\"lfmap\""},
        {"<countdown used=\"yes\"/>",
         "<div class=\"pobj obj-before\" style=\"text-align:center;\"><div id=\"p1-cnt\""},
        {"<chart used=\"yes\"><width>500</width></chart>",
         "<div class=\"pobj obj-before\" style=\"width:500px;margin-left:auto;margin-right:auto;\">"
         "<canvas id=\"chart_p1\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.object);
        open(Topic("page", {}, Item(Para("p1", c.object))), "publish");
        const QString html = GenerateBrick(*gen, *topic, para("p1"));
        // The brick holds more than the object, so the wrapper is looked for inside it. Each
        // expected text runs on into the object's first tag, which proves that the object sits
        // directly in its wrapper.
        EXPECT_TRUE(html.contains(c.wrapper)) << html.toStdString();
    }
}

} // namespace uqxParaChart_test
