// Tests of the chart data dialog, opened through its hook and from the paragraph editor.

#include "editor/dialogs/fqxDialogChart.h"

#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/sNKColorBox.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/paragraph/fqxFrameBrick.h"
#include "editor/uqxEditorHooks.h"
#include "generator/paragraphs/uqxParaChart.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/FrameBrickFixture.h"
#include "support/MessageAnswers.h"
#include "support/ZanvoTest.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace fqxDialogChart_test {

using namespace Qt::StringLiterals;

// A chart paragraph of the home page with the labels "A", "B", "C" and the datasets "Apples"
// (1, 2, 3) and "Pears" (4, 5, 6).
class DialogChartTest : public FrameBrickFixture<>
{
protected:
    // The fixture works in a fixed order: hooks first, then the chart with its labels, then its
    // datasets, and last the clean modified flag, which every write above it could have raised.
    void SetUp() override
    {
        FrameBrickFixture::SetUp();
        InstallEditorDialogs();
        // While this is on, a dialog or message box that no test has answered counts as an error,
        // so tests must queue an answer for each box they cause. TearDown switches it off again.
        SetModalAnswersRequired(true);
        chart = home->BrickVal_Add(item, 1);
        home->BrickVal_SetFieldUsed(chart, u"chart"_s, true, false);
        setType(u"bar"_s);
        // The labels are the tabs of the dialog, one per line, and each dataset below carries one
        // value for each of them.
        BrickVal_SetChartLabels(*home, chart, u"A\r\nB\r\nC\r\n"_s);
        BrickVal_ResetChartData(chart);
        BrickVal_AddChartData(*home, chart, u"Apples"_s, u"rgb(255,0,0)"_s, u"1,2,3"_s);
        // Given in hsl, this colour is written back in rgb form once the dialog is accepted: the
        // tests below expect rgb(0,0,0) for Pears.
        BrickVal_AddChartData(*home, chart, u"Pears"_s, u"hsl(0,0%,0%)"_s, u"4,5,6"_s);
        // Gives a clean baseline, so a later Modified() reflects only what the test itself did.
        ownSite->SetModified(false);
    }
    // Undoes the settings of SetUp before the base fixture goes, and drops answers a failed test
    // left queued so that they cannot reach the next test.
    void TearDown() override
    {
        SetModalAnswersRequired(false);
        ClearModalAnswers();
        FrameBrickFixture::TearDown();
    }
    void setType(const QString &type) { chart->WriteString(u"chart.type"_s, type); }
    // Opens the dialog through its hook; `use` works it and closes it.
    TQxDialogChartResult open(std::function<void(TQxDialogChart &)> use)
    {
        // The answer has to be queued before the hook is called, because the call returns only
        // when the dialog is closed. The reference cast throws if some other dialog shows up.
        QueueModalAnswer([use](QDialog &dialog) { use(dynamic_cast<TQxDialogChart &>(dialog)); });
        TQxDialogChartArgs args;
        args.ATopic = home;
        args.ABrickVal = chart;
        const TQxDialogChartResult result = OpenDialogChart(args);
        // Nothing left in the queue proves that the dialog really opened and that `use` ran.
        EXPECT_EQ(PendingModalAnswers(), 0);
        return result;
    }
    // Enters text through key events, so the field's own input rules apply as they do for a user:
    // typing "4x2" into a value leaves "42", where setText would put in the text as it is. Being
    // static, it can be called from lambdas that capture nothing.
    static void type(QLineEdit *edit, const QString &text)
    {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    static void clickTab(TQxDialogChart &dialog, int index)
    {
        // The click lands on the tab itself instead of setting the index, so the page changes the
        // way a user changes it.
        QTabBar *bar = dialog.PageControl1->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        // A failed assertion here leaves only this helper; the calling test goes on.
        ASSERT_EQ(dialog.PageControl1->currentIndex(), index);
    }
    // Joins the four stored lists with "|": tab labels, dataset labels, colours, values. Each list
    // ends every entry with a line break, and a line of values holds one dataset across all tabs,
    // so Pears gives "4,5,6".
    QString stored() const
    {
        return BrickVal_GetChartLabels(*home, chart) + u'|' +
               BrickVal_GetChartDataset(*home, chart, u"label"_s) + u'|' +
               BrickVal_GetChartDataset(*home, chart, u"color"_s) + u'|' +
               BrickVal_GetChartDataset(*home, chart, u"data"_s);
    }

    TXMLTag *chart = nullptr;
};

// Rows stand for datasets and tabs for labels: a dataset's name and colour are shared by all tabs,
// while each value belongs to one tab only. The test edits on the first tab, looks at the third,
// then compares what OK has stored.
TEST_F(DialogChartTest, ALabelTypedOnOneTabShowsOnTheOthersAndOKWritesEverything)
{
    const TQxDialogChartResult result = open([](TQxDialogChart &d) {
        EXPECT_EQ(d.windowTitle(), u"Chart data"_s);
        EXPECT_EQ(d.minimumSize(), QSize(939, 652));
        ASSERT_EQ(d.PageControl1->count(), 3);
        ASSERT_EQ(d.FTabs[0].Rows.size(), 2);
        // Row 1 is Pears and tab 1 is "B", so this is the middle value of 4, 5, 6.
        EXPECT_EQ(d.FTabs[1].Rows[1].edtValue->text(), u"5"_s);
        EXPECT_EQ(d.FTabs[0].Rows[0].Panel->height(), 52);

        type(d.FTabs[0].Rows[0].edtLabel, u"Red apples"_s);
        type(d.FTabs[0].Rows[1].edtValue, u"4x2"_s);
        EXPECT_EQ(d.FTabs[0].Rows[1].edtValue->text(), u"42"_s) << "digits only";
        d.FTabs[0].Rows[1].clrColor->SetSelected(TColor(0x00FF00));
        // The signal is emitted by hand to stand in for a user's pick in the colour box; the
        // dialog carries the colour to the other tabs from it.
        emit d.FTabs[0].Rows[1].clrColor->OnChange();
        clickTab(d, 2);
        EXPECT_EQ(d.FTabs[2].Rows[0].edtLabel->text(), u"Red apples"_s);
        EXPECT_EQ(d.FTabs[2].Rows[1].clrColor->Selected(), TColor(0x00FF00));
        EXPECT_EQ(d.FTabs[2].Rows[1].edtValue->text(), u"6"_s) << "values are the tab's own";

        // Typing a name renames the tab at once; "&" is no mnemonic.
        type(d.FTabs[2].edtName, u"R&D"_s);
        // A tab bar takes a single "&" as a shortcut mark, so the shown text doubles it. The
        // stored label below keeps the single one.
        EXPECT_EQ(d.PageControl1->tabText(2), u"R&&D"_s);
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
    });
    EXPECT_TRUE(result.IsOK());
    // Only the value typed on the first tab differs: Pears goes from 4,5,6 to 42,5,6, and Apples
    // keeps 1,2,3.
    EXPECT_EQ(stored(), u"A\r\nB\r\nR&D\r\n|Red apples\r\nPears\r\n|"
                        "rgb(255,0,0)\r\nrgb(0,255,0)\r\n|1,2,3\r\n42,5,6\r\n"_s);
    EXPECT_FALSE(ownSite->Modified()) << "the caller marks the topic";
}

// Adds a tab, adds a row, then deletes a row and a tab, following the same datasets through each
// step by their labels and values.
TEST_F(DialogChartTest, NewTabAndDeletionsAskAndKeepTheOtherRows)
{
    const TQxDialogChartResult result = open([](TQxDialogChart &d) {
        QTest::mouseClick(d.nklNewTab, Qt::LeftButton);
        ASSERT_EQ(d.PageControl1->count(), 4);
        EXPECT_EQ(d.PageControl1->currentIndex(), 3);
        // The number is the new count of tabs: three were there, so the fourth is named 4.
        EXPECT_EQ(d.PageControl1->tabText(3), u"Data tab 4"_s);
        ASSERT_EQ(d.FTabs[3].Rows.size(), 2);
        EXPECT_EQ(d.FTabs[3].Rows[1].edtLabel->text(), u"Pears"_s);
        // A new tab takes over the existing datasets but starts each of them at zero.
        EXPECT_EQ(d.FTabs[3].Rows[1].edtValue->text(), u"0"_s);

        // A new row shows on every tab, with the next default colour; its value has the focus.
        QTest::mouseClick(d.FTabs[3].btnAddRow, Qt::LeftButton);
        ASSERT_EQ(d.FTabs[0].Rows.size(), 3);
        // The number is the row's index counted from zero, so the third row is called "Dataset 2".
        EXPECT_EQ(d.FTabs[3].Rows[2].edtLabel->text(), u"Dataset 2"_s);
        // TColor keeps blue in the high byte and red in the low one: 0x4B9000 is blue 75, green
        // 144, red 0, stored below as rgb(0,144,75).
        EXPECT_EQ(d.FTabs[0].Rows[2].clrColor->Selected(), TColor(0x4B9000));
        EXPECT_TRUE(d.FTabs[3].Rows[2].edtValue->hasFocus());
        type(d.FTabs[3].Rows[2].edtValue, u"7"_s);

        // Cancelled, then confirmed: the first dataset goes from every tab.
        QStringList questions;
        // The answer is queued before the click, since the question comes up inside it. The list
        // gathers the texts of all the questions.
        AnswerMessageBox(QMessageBox::Cancel, &questions);
        QTest::mouseClick(d.FTabs[3].Rows[0].btnDelete, Qt::LeftButton);
        EXPECT_EQ(d.FTabs[1].Rows.size(), 3);
        AnswerMessageBox(QMessageBox::Yes, &questions);
        QTest::mouseClick(d.FTabs[3].Rows[0].btnDelete, Qt::LeftButton);
        // The two equal entries are the cancelled question and the confirmed one. The range in the
        // text runs from the first tab to the last, as the row goes from all of them.
        EXPECT_EQ(questions, QStringList(2, u"Please confirm you want to delete ALL values of "
                                            "\"Apples\" from \"A\" to \"Data tab 4\" "_s));
        ASSERT_EQ(d.FTabs[1].Rows.size(), 2);
        EXPECT_EQ(d.FTabs[1].Rows[0].edtLabel->text(), u"Pears"_s);
        // Pears has moved up to row 0 and still has its own value for tab "B".
        EXPECT_EQ(d.FTabs[1].Rows[0].edtValue->text(), u"5"_s);

        // The middle tab goes; the one after it shows.
        clickTab(d, 1);
        AnswerMessageBox(QMessageBox::Yes, &questions);
        QTest::mouseClick(d.nklDeleteTab, Qt::LeftButton);
        EXPECT_EQ(questions.last(), u"Please confirm you want to delete the current tab \"B\" ?"_s);
        ASSERT_EQ(d.PageControl1->count(), 3);
        // The index stays at 1, where "C" has moved into the place of "B".
        EXPECT_EQ(d.PageControl1->currentIndex(), 1);
        EXPECT_EQ(d.PageControl1->tabText(1), u"C"_s);
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
    });
    EXPECT_TRUE(result.IsOK());
    // Pears was 4,5,6,0 over four tabs and the new dataset 0,0,0,7; without "B" they become 4,6,0
    // and 0,0,7.
    EXPECT_EQ(stored(), u"A\r\nC\r\nData tab 4\r\n|Pears\r\nDataset 2\r\n|"
                        "rgb(0,0,0)\r\nrgb(0,144,75)\r\n|4,6,0\r\n0,0,7\r\n"_s);
}

TEST_F(DialogChartTest, TheLastRowAndTheOnlyTabStay)
{
    // Leaves one tab while both datasets still hold three values. After OK only the first value is
    // stored, so Pears ends as "4".
    BrickVal_SetChartLabels(*home, chart, u"A\r\n"_s);
    open([](TQxDialogChart &d) {
        // One answer for one question: it is used up by the first deletion, which is allowed
        // because a second row remains.
        AnswerMessageBox(QMessageBox::Yes);
        QTest::mouseClick(d.FTabs[0].Rows[0].btnDelete, Qt::LeftButton);
        ASSERT_EQ(d.FTabs[0].Rows.size(), 1);
        // No question for the last row or the only tab (an unexpected box would throw).
        QTest::mouseClick(d.FTabs[0].Rows[0].btnDelete, Qt::LeftButton);
        QTest::mouseClick(d.nklDeleteTab, Qt::LeftButton);
        EXPECT_EQ(d.FTabs[0].Rows.size(), 1);
        EXPECT_EQ(d.PageControl1->count(), 1);
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
    });
    EXPECT_EQ(stored(), u"A\r\n|Pears\r\n|rgb(0,0,0)\r\n|4\r\n"_s);
}

// Edits both existing fields and the structure, a tab and a row more, to show that the dialog
// writes nothing to the paragraph before OK.
TEST_F(DialogChartTest, CancelLeavesTheParagraphAsItWas)
{
    // The whole XML is compared, which also covers settings that stored() does not read.
    const QString before = chart->GenerateXML();
    const TQxDialogChartResult result = open([](TQxDialogChart &d) {
        type(d.FTabs[0].Rows[0].edtLabel, u"Changed"_s);
        type(d.FTabs[0].Rows[0].edtValue, u"9"_s);
        QTest::mouseClick(d.nklNewTab, Qt::LeftButton);
        QTest::mouseClick(d.FTabs[0].btnAddRow, Qt::LeftButton);
        QTest::mouseClick(d.btnCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(result.IsOK());
    EXPECT_EQ(chart->GenerateXML(), before);
}

TEST_F(DialogChartTest, ASingleDatasetChartShowsOneTabOfValues)
{
    // The type is set before the dialog opens, as it decides the layout: a pie shows a single set
    // of values, so tabs and their buttons make no sense.
    setType(u"pie"_s);
    open([](TQxDialogChart &d) {
        EXPECT_FALSE(d.PageControl1->tabBar()->isVisibleTo(&d));
        // The other tabs still exist behind the hidden bar, which is why their values can be
        // written back on OK.
        EXPECT_FALSE(d.PageControl1->isTabVisible(1));
        EXPECT_FALSE(d.nklNewTab->isVisibleTo(&d));
        EXPECT_FALSE(d.nklDeleteTab->isVisibleTo(&d));
        EXPECT_FALSE(d.FTabs[0].edtName->isVisibleTo(&d));
        EXPECT_EQ(d.width(), 531);
        EXPECT_EQ(d.FTabs[0].btnAddRow->text(), u"Add a new value"_s);
        EXPECT_EQ(d.FTabs[0].Rows[0].lblLabel->text(), u"Label"_s);
        QTest::mouseClick(d.FTabs[0].btnAddRow, Qt::LeftButton);
        // Here a row is a value with its label, so the default name says "Label" where a bar chart
        // says "Dataset"; the number is again the index from zero.
        EXPECT_EQ(d.FTabs[0].Rows[2].edtLabel->text(), u"Label 2"_s);
        QStringList questions;
        AnswerMessageBox(QMessageBox::Cancel, &questions);
        QTest::mouseClick(d.FTabs[0].Rows[2].btnDelete, Qt::LeftButton);
        // With a single tab shown, the question names no range of tabs.
        EXPECT_EQ(questions, QStringList{u"Please confirm you want to delete this value ?"_s});
        EXPECT_EQ(d.FTabs[0].Rows.size(), 3);
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
    });
    // The hidden tabs keep their labels and values.
    EXPECT_EQ(stored(),
              u"A\r\nB\r\nC\r\n|Apples\r\nPears\r\nLabel 2\r\n|"
              "rgb(255,0,0)\r\nrgb(0,0,0)\r\nrgb(0,144,75)\r\n|1,2,3\r\n4,5,6\r\n0,0,0\r\n"_s);
}

TEST_F(DialogChartTest, TheDataButtonOfTheParagraphEditorOpensIt)
{
    frame->MapToBrickVal(home, item, chart, ownSite->ElementHandle(chart));
    // Loading the paragraph into the editor is not part of the test, so the flag is cleared again
    // after it.
    ownSite->SetModified(false);
    EXPECT_EQ(frame->btnChartData->text(), u"Data..."_s);
    EXPECT_TRUE(frame->btnChartData->isEnabled());

    QueueModalAnswer([](QDialog &dialog) {
        QTest::mouseClick(dynamic_cast<TQxDialogChart &>(dialog).btnCancel, Qt::LeftButton);
    });
    // The click returns only after the dialog is closed, so the flag can be checked on the next
    // line.
    QTest::mouseClick(frame->btnChartData, Qt::LeftButton);
    EXPECT_FALSE(ownSite->Modified()) << "Cancel changes nothing";

    QueueModalAnswer([](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogChart &>(dialog);
        type(d.FTabs[1].edtName, u"Second"_s);
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
    });
    QTest::mouseClick(frame->btnChartData, Qt::LeftButton);
    EXPECT_EQ(PendingModalAnswers(), 0);
    // Unlike the bare hook, which leaves the flag alone, the paragraph editor marks the site once
    // its dialog was accepted.
    EXPECT_TRUE(ownSite->Modified());
    EXPECT_EQ(BrickVal_GetChartLabels(*home, chart), u"A\r\nSecond\r\nC\r\n"_s);
}

} // namespace fqxDialogChart_test
