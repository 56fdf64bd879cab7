/*
 * Runs the chart dialog's data model against real chart paragraphs: a test opens a topic with one
 * paragraph, builds TQxChartData from its tag, edits the model and then reads either the model or
 * the tag. In the model a tab is a chart label and a row is a dataset, so a value is named by a
 * tab id and a row id. Ids keep naming the same tab or row while positions shift, and TabId and
 * RowId turn a position into an id. FLabels and FColors are indexed by position instead. The tag
 * changes when Write() is called, so checks of stored data come after that call.
 */
#include "editor/dialogs/uqxChartData.h"

#include "SharedUni/sNKXML.h"
#include "generator/paragraphs/uqxParaChart.h"
#include "locale/uqxTranslate.h"

#include "support/ParagraphFixture.h"
#include "support/ZanvoTest.h"

#include <QScopeGuard>

namespace uqxChartData_test {

using namespace Qt::StringLiterals;

// A topic of one chart paragraph "c1" whose chart element holds `inner`.
class ChartDataTest : public ParagraphTest
{
protected:
    // The language must be fixed before a test body builds its chart, because default row names,
    // tab names and delete questions are compared as English text as well.
    void SetUp() override
    {
        ParagraphTest::SetUp();
        // The sample chart speaks the interface language: English here, whatever the machine's.
        UseUILanguage(u"en"_s);
    }
    // Goes back in the reverse order of SetUp: the language is reset while the base fixture is
    // still up.
    void TearDown() override
    {
        UseUILanguage(QString());
        ParagraphTest::TearDown();
    }
    // The inner text goes in as raw XML, so callers pass whole child elements such as type, labels
    // and dataset. A later call opens a new topic, which is why loops fetch the tag and build the
    // chart again in each pass.
    TXMLTag *openChart(const QString &inner)
    {
        open(Topic(u"page"_s, {},
                   Item(Para("c1", u"<chart used=\"yes\">"_s + inner + u"</chart>"_s))),
             u"design"_s);
        return para("c1");
    }
    // One entry of the dataset list; the entry and its list of values are both called data.
    // Handing all three strings to a single arg() call replaces them in one pass, so a percent
    // sign in a colour such as hsl(0, 100%, 50%) is not searched for placeholders.
    static QString dataset(const QString &label, const QString &color, const QString &values)
    {
        return u"<data><label>%1</label><color>%2</color><data>%3</data></data>"_s.arg(label, color,
                                                                                       values);
    }
    // The stored datasets as "label|color|values" lines.
    QStringList stored(TXMLTag *brick) const
    {
        QStringList r;
        // The getter returns one field of all datasets, with a CRLF after each value. A label that
        // itself holds a CRLF would count as two here, so this helper suits single-line labels.
        const QStringList labels =
            BrickVal_GetChartDataset(*topic, brick, u"label"_s).split(u"\r\n"_s);
        const QStringList colors =
            BrickVal_GetChartDataset(*topic, brick, u"color"_s).split(u"\r\n"_s);
        const QStringList data =
            BrickVal_GetChartDataset(*topic, brick, u"data"_s).split(u"\r\n"_s);
        // The final CRLF leaves an empty last piece after the split, and the bound skips it: two
        // datasets give three pieces and two lines. value(i) returns an empty string past the end,
        // so a shorter colour or data list shows up as a failed comparison.
        for (int i = 0; i + 1 < labels.size(); ++i)
            r << labels[i] + u'|' + colors.value(i) + u'|' + data.value(i);
        return r;
    }
    static QStringList captions(const TQxChartData &chart)
    {
        QStringList r;
        for (int i = 0; i < chart.TabCount(); ++i)
            r << chart.TabCaption(chart.TabId(i));
        return r;
    }
    // Reads down one tab, so the result has one value per dataset. With the data 10,20,30 and
    // 7,8,9, tab 1 gives 20 and 8.
    static QStringList values(const TQxChartData &chart, int tabIndex)
    {
        QStringList r;
        for (int j = 0; j < chart.RowCount(); ++j)
            r << chart.Value(chart.TabId(tabIndex), chart.RowId(j));
        return r;
    }
};

TEST_F(ChartDataTest, AnEmptyChartOpensWithTheSampleAndOKStoresItAsData)
{
    TXMLTag *brick = openChart({});
    TQxChartData chart(*topic, brick);
    EXPECT_EQ(chart.FType, u"bar"_s);
    // True for the types that take several datasets; pie, doughnut and polar expect false below.
    EXPECT_TRUE(chart.FData1);
    EXPECT_EQ(captions(chart), (QStringList{u"January"_s, u"February"_s, u"March"_s, u"April"_s,
                                            u"May"_s, u"June"_s}));
    EXPECT_EQ(chart.FLabels, (QStringList{u"Tomatoes"_s, u"Bananas"_s}));
    // Tab 0 takes the first number of both sample datasets, tab 5 the sixth.
    EXPECT_EQ(values(chart, 0), (QStringList{u"65"_s, u"28"_s}));
    EXPECT_EQ(values(chart, 5), (QStringList{u"55"_s, u"27"_s}));
    EXPECT_EQ(brick->FindTag(u"chart.dataset"_s), nullptr) << "nothing is written before OK";

    chart.Write();
    EXPECT_EQ(brick->ReadString(u"chart.labels"_s),
              u"January\r\nFebruary\r\nMarch\r\nApril\r\nMay\r\nJune\r\n"_s);
    // Six labels take six values: the sample's seventh is left behind.
    EXPECT_EQ(stored(brick), (QStringList{u"Tomatoes|rgb(220,220,220)|65,59,80,81,56,55"_s,
                                          u"Bananas|rgb(151,187,205)|28,48,40,19,86,27"_s}));
}

TEST_F(ChartDataTest, ThreeLabelsAndTwoDatasetsWriteOneIntegerPerTab)
{
    // The {CRLF} in the stored text reads as a line break. The one after Q3 ends the third label
    // and opens no fourth.
    TXMLTag *brick =
        openChart(u"<type>line</type><labels>Q1{CRLF}Q2{CRLF}Q3{CRLF}</labels><dataset>"_s +
                  dataset(u"North"_s, u"rgb(1,2,3)"_s, u"10, 20,30"_s) +
                  dataset(u"South{CRLF}pole"_s, u"rgb(4,5,6)"_s, u"7,x"_s) + u"</dataset>"_s);
    TQxChartData chart(*topic, brick);
    EXPECT_TRUE(chart.FData1);
    // ASSERT, because the calls below use tab 2 and row 1 and need them to exist.
    ASSERT_EQ(captions(chart), (QStringList{u"Q1"_s, u"Q2"_s, u"Q3"_s}));
    // A label of two lines is still one dataset.
    ASSERT_EQ(chart.RowCount(), 2);
    EXPECT_EQ(chart.FColors[1], u"rgb(4,5,6)"_s);
    // A missing value shows "0"; one that is no integer shows as stored and is written as 0.
    EXPECT_EQ(values(chart, 1), (QStringList{u"20"_s, u"x"_s}));
    EXPECT_EQ(values(chart, 2), (QStringList{u"30"_s, u"0"_s}));

    // Fills the third number that South lacked. Its second, the "x", is left alone, so 7,x is
    // written as 7,0,99.
    chart.SetValue(chart.TabId(2), chart.RowId(1), u"99"_s);
    // Chart labels are stored one per line, so a break inside a caption would make two labels of
    // it; writing puts a space there.
    chart.SetTabCaption(chart.TabId(0), u"First\r\nquarter"_s);
    chart.Write();
    EXPECT_EQ(brick->ReadString(u"chart.labels"_s), u"First quarter\r\nQ2\r\nQ3\r\n"_s);
    EXPECT_EQ(BrickVal_GetChartDataset(*topic, brick, u"data"_s), u"10,20,30\r\n7,0,99\r\n"_s);
    EXPECT_EQ(BrickVal_GetChartDataset(*topic, brick, u"color"_s),
              u"rgb(1,2,3)\r\nrgb(4,5,6)\r\n"_s);
    // Asks for one dataset by its zero-based index. A dataset label keeps its line break, which
    // the joined label list could not tell from a separator.
    EXPECT_EQ(BrickVal_GetChartData(*topic, brick, 1, u"label"_s), u"South\r\npole"_s);
}

TEST_F(ChartDataTest, SingleDatasetChartsNameTheirRowsAsValues)
{
    for (const QString &type : {u"pie"_s, u"doughnut"_s, u"polar"_s}) {
        SCOPED_TRACE(type.toStdString());
        TXMLTag *brick = openChart(u"<type>"_s + type + u"</type>"_s);
        TQxChartData chart(*topic, brick);
        EXPECT_FALSE(chart.FData1);
        const int row = chart.AddRow();
        // The number is the row's zero-based index, so "Label 2" is the third row.
        EXPECT_EQ(chart.Label(row), u"Label 2"_s);
        EXPECT_EQ(chart.DeleteRowQuestion(row),
                  u"Please confirm you want to delete this value ?"_s);
    }
}

TEST_F(ChartDataTest, NewRowsTakeTheDefaultsOfTheirIndex)
{
    TQxChartData chart(*topic, openChart({}));
    // rows[n] is the id of the row at index n, which holds as long as no row is deleted.
    QList<int> rows = {chart.RowId(0), chart.RowId(1)};
    // 29 rows reach two past the 27 default colours: index 27 takes colour 0 and index 28 colour
    // 1, the same greys and blues as the two sample datasets, rgb(220,220,220) and
    // rgb(151,187,205).
    while (chart.RowCount() < 29)
        rows << chart.AddRow();
    EXPECT_EQ(chart.Label(rows[2]), u"Dataset 2"_s);
    EXPECT_EQ(chart.FColors[2], u"#00904B"_s);
    EXPECT_EQ(chart.FColors[26], u"#BCBDC1"_s);
    EXPECT_EQ(chart.FColors[27], u"#dcdcdc"_s) << "the colours start again after 27";
    EXPECT_EQ(chart.FColors[28], u"#97bbcd"_s);
    EXPECT_EQ(chart.Value(chart.TabId(3), rows[28]), u"0"_s);
}

TEST_F(ChartDataTest, TabsAndRowsKeepTheirValuesAcrossDeletions)
{
    TXMLTag *brick = openChart(u"<labels>A{CRLF}B{CRLF}C</labels><dataset>"_s +
                               dataset(u"r0"_s, u"rgb(0,0,0)"_s, u"1,2,3"_s) +
                               dataset(u"r1"_s, u"rgb(0,0,0)"_s, u"4,5,6"_s) +
                               dataset(u"r2"_s, u"rgb(0,0,0)"_s, u"7,8,9"_s) + u"</dataset>"_s);
    TQxChartData chart(*topic, brick);
    // Taken before any deletion: C moves from index 2 to 1, yet tabC still names it.
    const int tabB = chart.TabId(1), tabC = chart.TabId(2);
    EXPECT_EQ(chart.DeleteTabQuestion(tabB),
              u"Please confirm you want to delete the current tab \"B\" ?"_s);
    // Returns the index of the tab to show next, or -1 when nothing was deleted. C has moved into
    // B's place at index 1.
    EXPECT_EQ(chart.DeleteTab(tabB), 1) << "the tab after it shows";
    EXPECT_EQ(chart.DeleteTab(tabB), -1) << "gone already";
    EXPECT_EQ(chart.TabIndex(tabC), 1);
    EXPECT_EQ(values(chart, 1), (QStringList{u"3"_s, u"6"_s, u"9"_s}));

    // Named by the count, not by the highest number: "Data tab 3" while "C" is still there.
    const int added = chart.AddNewTab();
    EXPECT_EQ(chart.TabCaption(added), u"Data tab 3"_s);
    EXPECT_EQ(values(chart, 2), (QStringList{u"0"_s, u"0"_s, u"0"_s}));
    EXPECT_EQ(chart.DeleteTab(added), 1) << "the last tab deleted shows the one before";
    // Without a caption the question drops the quoted name altogether, whereas the row question
    // below keeps an empty pair of quotes.
    chart.SetTabCaption(tabC, QString());
    EXPECT_EQ(chart.DeleteTabQuestion(tabC),
              u"Please confirm you want to delete the current tab ?"_s);

    const int middle = chart.RowId(1);
    EXPECT_EQ(chart.DeleteRowQuestion(middle),
              u"Please confirm you want to delete ALL values of \"r1\" from \"A\" to \"\" "_s);
    EXPECT_TRUE(chart.DeleteRow(middle));
    EXPECT_EQ(chart.FLabels, (QStringList{u"r0"_s, u"r2"_s}));
    EXPECT_EQ(values(chart, 1), (QStringList{u"3"_s, u"9"_s}));
    // Two rows are left, so the new one gets index 2 and the name "Dataset 2". It has a 0 on the
    // tabs that were there before it.
    chart.AddRow();
    EXPECT_EQ(chart.Label(chart.RowId(2)), u"Dataset 2"_s);
    EXPECT_EQ(values(chart, 0), (QStringList{u"1"_s, u"7"_s, u"0"_s}));

    // The last row and the only tab stay.
    while (chart.RowCount() > 1)
        ASSERT_TRUE(chart.DeleteRow(chart.RowId(0)));
    EXPECT_FALSE(chart.DeleteRow(chart.RowId(0)));
    // Tabs A and C remain: one deletion succeeds, the next is refused.
    ASSERT_NE(chart.DeleteTab(chart.TabId(0)), -1);
    EXPECT_EQ(chart.DeleteTab(chart.TabId(0)), -1);
    EXPECT_EQ(chart.TabCount(), 1);
}

TEST_F(ChartDataTest, ListsRefreshedFromOneTabShowOnEveryTab)
{
    TQxChartData chart(*topic, openChart({}));
    // The controls of the first tab as the user left them.
    chart.RefreshLists({u"Apples"_s, u"Pears"_s}, {TColor(0x0000FF), TColor(0x00FF00)});
    EXPECT_EQ(chart.Label(chart.RowId(0)), u"Apples"_s);
    EXPECT_EQ(chart.Color(chart.RowId(1)), TColor(0x00FF00));
    // TColor holds red in its lowest byte, so 0x0000FF is red and becomes #FF0000; Write() then
    // stores it as rgb(255,0,0).
    EXPECT_EQ(chart.FColors, (QStringList{u"#FF0000"_s, u"#00FF00"_s}));
    chart.SetLabel(chart.RowId(1), u"Plums"_s);
    chart.Write();
    EXPECT_EQ(BrickVal_GetChartDataset(*topic, para("c1"), u"label"_s), u"Apples\r\nPlums\r\n"_s);
    EXPECT_EQ(BrickVal_GetChartDataset(*topic, para("c1"), u"color"_s),
              u"rgb(255,0,0)\r\nrgb(0,255,0)\r\n"_s);
}

TEST_F(ChartDataTest, StoredColoursAreReadInEveryCSSForm)
{
    const struct
    {
        // Whatever form is stored, rgb() is written. Alpha is dropped, #abc doubles its digits to
        // aa, bb, cc (170, 187, 204), and text that is no complete colour becomes white.
        QString stored, written;
    } cases[] = {
        {u"rgb(10,20,30)"_s, u"rgb(10,20,30)"_s},
        {u"RGB( 10, 20, 30 )"_s, u"rgb(10,20,30)"_s},
        {u"rgba(10,20,30,0.5)"_s, u"rgb(10,20,30)"_s},
        {u"HSL(0, 100%, 50%)"_s, u"rgb(255,0,0)"_s},
        {u"hsla(0,100%,50%,0.3)"_s, u"rgb(255,0,0)"_s},
        {u"hsl(0,0%,0%)"_s, u"rgb(0,0,0)"_s},
        {u"#00904B"_s, u"rgb(0,144,75)"_s},
        {u"#abc"_s, u"rgb(170,187,204)"_s},
        {u"navy"_s, u"rgb(0,0,128)"_s},
        {u"no colour"_s, u"rgb(255,255,255)"_s},
        {u"#12345"_s, u"rgb(255,255,255)"_s},
        {u"rgb(1,2"_s, u"rgb(255,255,255)"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        TXMLTag *brick = openChart(u"<labels>A</labels><dataset>"_s +
                                   dataset(u"d"_s, c.stored, u"1"_s) + u"</dataset>"_s);
        TQxChartData chart(*topic, brick);
        // No edit comes first: writing alone brings the colour into the rgb() form.
        chart.Write();
        EXPECT_EQ(stored(brick), QStringList{u"d|"_s + c.written + u"|1"_s});
    }
}

TEST_F(ChartDataTest, NothingIsWrittenWithoutOK)
{
    // The hsl() colour would be rewritten as rgb() by any Write(), so even a write without edits
    // would show in the comparison.
    TXMLTag *brick = openChart(u"<labels>A{CRLF}B{CRLF}</labels><dataset>"_s +
                               dataset(u"d"_s, u"hsl(1,2%,3%)"_s, u"1,2"_s) + u"</dataset>"_s);
    const QString before = brick->GenerateXML();
    {
        // The block ends the model's life before the comparison, so its destructor is covered too.
        TQxChartData chart(*topic, brick);
        chart.SetValue(chart.TabId(0), chart.RowId(0), u"5"_s);
        chart.SetLabel(chart.RowId(0), u"e"_s);
        chart.AddRow();
        chart.AddNewTab();
        chart.DeleteTab(chart.TabId(0));
    }
    EXPECT_EQ(brick->GenerateXML(), before);
}

} // namespace uqxChartData_test
