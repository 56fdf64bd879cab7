// The value lists on their panels: the buttons, the rows, the link list's selection, and what a
// change does to the design page.
#include "editor/paragraph/fqxFrameBrick.h"

#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "editor/topics/fqxMainFrameTopics.h"
#include "editor/uqxEditorHooks.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/FrameBrickFixture.h"
#include "support/MessageAnswers.h"
#include "support/ObjectPageFixture.h"
#include "support/TopicsStepFixture.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace fqxFrameBrickValues_test {

// Texts come back in the order shown, so comparing the result with a list checks the order of the
// rows as well as their content.
QStringList Column(const QTreeWidget *list, int column = 0)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(column);
    return texts;
}

// A click on the row, then a double click, as the user gives them: the list is shown first.
void DoubleClickRow(QTreeWidget *list, int row)
{
    // Failures in here are fatal for this helper alone. Callers wrap it in ASSERT_NO_FATAL_FAILURE
    // so that a test does not go on after a click that never happened.
    QWidget *window = list->window();
    if (!window->isVisible()) {
        // A tall window leaves room for the whole panel, so the list is less likely to be cut off
        // below the edge.
        window->resize(900, 2000);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    ASSERT_TRUE(list->isVisible());
    // Scrolling comes before the rectangle is read, because visualItemRect gives viewport
    // coordinates that change with each scroll.
    list->scrollToItem(list->topLevelItem(row));
    const QRect rect = list->visualItemRect(list->topLevelItem(row));
    ASSERT_TRUE(list->viewport()->rect().contains(rect.center()));
    // The first click makes the row current, as it does for a user. The double click then acts on
    // a row that is already selected.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

class FrameBrickValuesTest : public FrameBrickFixture<>
{
protected:
    // Answers a test queued but did not use are dropped before the base class takes its parts
    // down, so none of them can reach a message box of a later test.
    void TearDown() override
    {
        ClearModalAnswers();
        FrameBrickFixture::TearDown();
    }
    // Appends a paragraph built from the given markup and shows it in the frame. A second call
    // maps a new paragraph in place of the first, which stays in the document.
    TXMLTag *add(const QString &inner)
    {
        TXMLTag *brick = item->FindTag(u"brickvals"_s, true)->AddChild(u"brickval"_s);
        // EXPECT and not ASSERT, because an ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(brick->ParseXML(u"<brickval uid=\"v1\">"_s + inner + u"</brickval>"_s));
        frame->MapToBrickVal(home, nullptr, brick, u"1"_s);
        return brick;
    }
};

// The table ties each list to its columns and its buttons in their order on the panel. The
// position matters: the first name has to be the Add button and the third the Remove button.
TEST_F(FrameBrickValuesTest, EachPanelHasItsNamedButtonsAndColumns)
{
    const struct
    {
        QTreeWidget *list;
        QStringList columns;
        QStringList buttons;
    } panels[] = {
        {frame->lvwPercentVals,
         {u"Label"_s, u"%"_s},
         {u"bntPercentAddVal"_s, u"btnPercentEditVal"_s, u"btnPercentDelVal"_s,
          u"btnPercentMoveUp"_s, u"btnPercentMoveDown"_s}},
        {frame->lvwPlanPriceVals,
         {u"Name"_s, u"Price"_s},
         {u"btnPlanPriceAdd"_s, u"btnPlanPriceEdit"_s, u"btnPlanPriceDel"_s, u"btnPlanPriceDup"_s,
          u"btnPlanPriceMoveUp"_s, u"btnPlanPriceMoveDown"_s}},
        {frame->lvwRatingsVals,
         {u"Text"_s, u"Value"_s, u"Author"_s},
         {u"btnRatingsAddVal"_s, u"btnRatingsEditVal"_s, u"btnRatingsDelVal"_s,
          u"btnRatingsMoveUp"_s, u"btnRatingsMoveDown"_s}},
        {frame->lvwTimelineVals,
         {u"Date"_s, u"..."_s, u"Display"_s},
         {u"btnTimelineAdd"_s, u"btnTimelineEdit"_s, u"btnTimelineDel"_s, u"btnTimelineDup"_s,
          u"btnTimelineMoveUp"_s, u"btnTimelineMoveDown"_s}},
    };
    for (const auto &panel : panels) {
        SCOPED_TRACE(panel.list->objectName().toStdString());
        QStringList headers;
        for (int i = 0; i < panel.list->columnCount(); ++i)
            headers << panel.list->headerItem()->text(i);
        EXPECT_EQ(headers, panel.columns);
        EXPECT_FALSE(panel.list->header()->sectionsClickable());
        // Searching below the list's own parent means that a button of the right name on another
        // panel does not count.
        QWidget *box = panel.list->parentWidget();
        QStringList hints;
        for (const QString &name : panel.buttons) {
            auto *button = box->findChild<QToolButton *>(name);
            ASSERT_TRUE(button) << name.toStdString();
            hints << button->toolTip();
            EXPECT_FALSE(button->icon().isNull()) << name.toStdString();
        }
        EXPECT_EQ(hints.first(), u"Add"_s);
        EXPECT_EQ(hints.at(2), u"Remove field"_s);
        // The plans and the timeline have six buttons, one of them to duplicate; the percentages
        // and the ratings have five and must not offer it.
        EXPECT_EQ(hints.contains(u"Duplicate"_s), panel.buttons.size() == 6);
    }
}

// Walks one list through adding, editing, moving and removing. Each part starts from the rows the
// part before it left, so the steps cannot be reordered.
TEST_F(FrameBrickValuesTest, TheButtonsAddAfterTheSelectionRemoveAndEditByDoubleClick)
{
    TXMLTag *brick = add(u"<percentbars used=\"yes\"><percentages>"
                         "<percentage><label>A</label></percentage>"
                         "<percentage><label>B</label></percentage>"
                         "<percentage><label>C</label></percentage>"
                         "</percentages></percentbars>"_s);
    QTreeWidget *list = frame->lvwPercentVals;
    ASSERT_EQ(Column(list), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
    // The markup gives no values, and a percentage without one is shown as 100.
    EXPECT_EQ(Column(list, 1), (QStringList{u"100"_s, u"100"_s, u"100"_s}));
    QStringList opened;
    QString typed = u"N"_s;
    // Answers the input dialog at once with OK. It notes the label the dialog was opened with,
    // which tells which row was being edited, and reads "typed" by reference so that later steps
    // can change the answer.
    EditorHooks().DialogInput = [&](const TQxDialogInputArgs &args) {
        opened << args.edtPercentName;
        TQxDialogInputResult r;
        r.ModalResult = mrOK;
        r.edtPercentName = typed;
        r.edtPercentVal = u"55"_s;
        return r;
    };
    list->setCurrentItem(list->topLevelItem(0));
    QTest::mouseClick(frame->bntPercentAddVal, Qt::LeftButton);
    // With row 0 selected the new value goes to index 1, directly after A and not to the end of
    // the list.
    EXPECT_EQ(Column(list), (QStringList{u"A"_s, u"N"_s, u"B"_s, u"C"_s}));
    EXPECT_EQ(list->currentItem()->text(0), u"N"_s);
    EXPECT_TRUE(ownSite->Modified());

    // A double click edits its row, as the Edit button does.
    typed = u"B2"_s;
    // Row 2 is B now that N has been put in before it.
    ASSERT_NO_FATAL_FAILURE(DoubleClickRow(list, 2));
    EXPECT_EQ(opened.constLast(), u"B"_s);
    EXPECT_EQ(Column(list).at(2), u"B2"_s);
    QTest::mouseClick(frame->btnPercentEditVal, Qt::LeftButton);
    // The row is still current after the double click, so the Edit button opens it again and is
    // given the label stored a moment ago.
    EXPECT_EQ(opened.constLast(), u"B2"_s);

    // Moving the last row down does nothing; up it goes, selected.
    list->setCurrentItem(list->topLevelItem(3));
    // Cleared so that the check after the useless move can show that it did not mark the site.
    ownSite->SetModified(false);
    QTest::mouseClick(frame->btnPercentMoveDown, Qt::LeftButton);
    EXPECT_FALSE(ownSite->Modified());
    QTest::mouseClick(frame->btnPercentMoveUp, Qt::LeftButton);
    // C went from index 3 to 2 and changed places with B2. The selection went along with it, so a
    // further press would move the same value.
    EXPECT_EQ(Column(list), (QStringList{u"A"_s, u"N"_s, u"C"_s, u"B2"_s}));
    EXPECT_EQ(list->currentItem()->text(0), u"C"_s);

    // Removing keeps the selection at its index; the last value takes the object.
    while (list->topLevelItemCount() > 1) {
        // The last row is removed each time, so its index is gone afterwards and the selection
        // falls back by one. With four rows, row 3 is removed and row 2 becomes current.
        const int at = list->topLevelItemCount() - 1;
        list->setCurrentItem(list->topLevelItem(at));
        // The answer has to be waiting before the click, because the click does not return until
        // the message box has been closed.
        AnswerMessageBox(QMessageBox::Yes);
        QTest::mouseClick(frame->btnPercentDelVal, Qt::LeftButton);
        EXPECT_EQ(list->indexOfTopLevelItem(list->currentItem()), at - 1);
    }
    AnswerMessageBox(QMessageBox::Yes);
    QTest::mouseClick(frame->btnPercentDelVal, Qt::LeftButton);
    // No answer is left over, so each removal did ask before it deleted.
    EXPECT_EQ(PendingModalAnswers(), 0);
    EXPECT_EQ(frame->cbxParaObj->currentIndex(), 0);
    // The object is switched off in the list of objects, but its emptied container tag stays in
    // the document.
    EXPECT_TRUE(brick->FindTag(u"percentbars.percentages"_s)->Children.isEmpty());
}

// Two paragraphs are mapped one after the other, the plans and then the links, so the link checks
// also run on a frame that showed something else before.
TEST_F(FrameBrickValuesTest, PlansInBoldLinkIconsAndTheLinkButtonsFollowTheSelection)
{
    add(u"<planprice used=\"yes\"><planprices><planprice><label>Basic</label></planprice>"
        "<planprice><label>Pro</label><selected>1</selected></planprice></planprices>"
        "</planprice>"_s);
    EXPECT_FALSE(frame->lvwPlanPriceVals->topLevelItem(0)->font(0).bold());
    EXPECT_TRUE(frame->lvwPlanPriceVals->topLevelItem(1)->font(0).bold());

    add(u"<multilinks used=\"yes\"><links><link><name>About</name><url>TOPIC_UID_home</url>"
        "</link><link><name>Web</name><url>https://example.org/</url></link></links>"
        "</multilinks>"_s);
    QTreeWidget *links = frame->lvwLinkListVals;
    // A link stored by topic uid is shown with the topic's file name, which is what the address
    // will be on the site.
    EXPECT_EQ(links->topLevelItem(0)->text(1), home->TopicHTMLFilename());
    EXPECT_FALSE(links->topLevelItem(0)->icon(0).isNull());
    EXPECT_FALSE(links->topLevelItem(1)->icon(0).isNull());
    EXPECT_EQ(frame->ILFieldTypes.value(13), u"paperclip"_s);
    EXPECT_EQ(frame->ILFieldTypes.value(9), u"web"_s);
    int edits = 0;
    // Counts the openings and hands back a default result, so the dialog changes nothing in the
    // list.
    EditorHooks().DialogEditLinkList = [&](const TQxDialogEditLinkListArgs &) {
        ++edits;
        return TQxDialogEditLinkListResult{};
    };
    EXPECT_TRUE(frame->sbtParaLinkListEdit->isEnabled());
    // With no current row there is nothing to edit or delete, so both buttons go grey. Selecting a
    // row by mouse brings them back.
    links->setCurrentItem(nullptr);
    EXPECT_FALSE(frame->sbtParaLinkListEdit->isEnabled());
    EXPECT_FALSE(frame->sbtParaLinkListDelete->isEnabled());
    ASSERT_NO_FATAL_FAILURE(DoubleClickRow(links, 1));
    EXPECT_TRUE(frame->sbtParaLinkListDelete->isEnabled());
    // The single click that comes first opens nothing; the double click accounts for the one edit.
    EXPECT_EQ(edits, 1);
}

// No paragraph is mapped in this test. The hook would answer OK, so a call that got past the check
// for a paragraph would be seen in the counter.
TEST_F(FrameBrickValuesTest, TheTableButtonDoesNothingWithoutAParagraph)
{
    int opened = 0;
    EditorHooks().DialogEditTable = [&](const TQxDialogEditTableArgs &) {
        ++opened;
        TQxDialogEditTableResult ok;
        ok.ModalResult = mrOK;
        return ok;
    };
    // The button's handler and EditTable itself are both tried, since each can be reached without
    // the other.
    frame->btnEditTableClick();
    frame->EditTable();
    EXPECT_EQ(opened, 0);
}

// The design page: a changed list replaces the object, never reloads the page.
class FrameBrickValuesPageTest : public ObjectPageTest
{
protected:
    // Leaves the page showing the object with the load counter starting from there. An object name
    // missing from the list would give index -1.
    void open(const QString &object)
    {
        ASSERT_NO_FATAL_FAILURE(selectFirstParagraph());
        brick->SetParagObject(FrameBrickObjectElements().indexOf(object));
        QCoreApplication::processEvents();
        // The object is in the page once its reload is done.
        QSignalSpy again(frame, &TQxMainFrameTopics::DesignPageCompleted);
        // The spy already exists when the page is asked, so a completion that arrives during the
        // question is caught too. If the object is there already, no load is waited for.
        if (run(objectJs() + u".length"_s).toInt() != 1) {
            ASSERT_TRUE(completed(again));
        }
        // Watching starts last, so that a load needed to bring in the object is not counted
        // against the test.
        watchLoads();
    }
    // Stands in for a click in the page. The message is encoded as a string literal, since a
    // handle in it could hold characters that would break the script.
    void send(const QString &message)
    {
        run(u"appmsg("_s + EncodeJSONString(message) + u");"_s);
        QCoreApplication::processEvents();
    }
};

TEST_F(FrameBrickValuesPageTest,
       AnAddedKeyFigureReplacesTheObjectAndThePageOpensAValueAsADoubleClick)
{
    ASSERT_NO_FATAL_FAILURE(open(u"keyfigurebars"_s));
    QTreeWidget *list = brick->lvwKeyFigureVals;
    // The steps below use row 2, which needs at least three samples.
    ASSERT_GE(list->topLevelItemCount(), 3);
    QStringList opened;
    EditorHooks().DialogInput = [&](const TQxDialogInputArgs &args) {
        opened << args.edtPercentName;
        TQxDialogInputResult r;
        r.ModalResult = mrOK;
        // An edit keeps the label it showed.
        r.edtPercentName = args.Caption == u"Add"_s ? u"Visitors"_s : args.edtPercentName;
        r.edtPercentVal = u"4321"_s;
        r.cbxUnit = u"km"_s;
        return r;
    };
    ASSERT_NO_FATAL_FAILURE(mark());
    // Adding has to work with nothing selected too, and the new row becomes the current one.
    list->setCurrentItem(nullptr);
    QTest::mouseClick(brick->btnKeyFigureAddVal, Qt::LeftButton);
    // The value 4321 and the unit km are stored from separate fields of the dialog and joined in
    // the second column.
    EXPECT_EQ(list->currentItem()->text(1), u"4321km"_s);
    EXPECT_TRUE(replaced());
    EXPECT_GE(run(objectJs() + u".text()"_s).toString().indexOf(u"Visitors"_s), 0);

    // Value 2 from the page: row 2 selected, the double click's dialog.
    const QString label = list->topLevelItem(2)->text(0);
    // The message holds the paragraph's handle, a comma and the value's index. The index counts
    // from zero, so 2 is the third row.
    send(u"edit_kfg:"_s + site().ElementHandle(para) + u",2"_s);
    EXPECT_EQ(list->indexOfTopLevelItem(list->currentItem()), 2);
    ASSERT_NO_FATAL_FAILURE(DoubleClickRow(list, 2));
    // One opening each for the Add button, the message from the page and the double click. The
    // hook hands an edited label back unchanged, so the second and the third must show the same
    // text.
    ASSERT_EQ(opened.size(), 3);
    EXPECT_EQ(opened.at(1), label);
    EXPECT_EQ(opened.at(2), opened.at(1));
    EXPECT_EQ(reloads(), 0);
}

TEST_F(FrameBrickValuesPageTest, ANewEventLandsAtItsDateInASortedTimeline)
{
    ASSERT_NO_FATAL_FAILURE(open(u"timeline"_s));
    brick->cbxTimelineSort->setCurrentIndex(1);
    QTreeWidget *list = brick->lvwTimelineVals;
    ASSERT_GE(list->topLevelItemCount(), 3);
    // Now lies between the samples, which stand around it.
    const QDateTime now = QDateTime::currentDateTime();
    // The clock is fixed to one moment, so the date given to the new event cannot drift while the
    // test runs.
    brick->FNow = [now] { return now; };
    // Copies the dialog's starting values into the result and changes the title alone, so the
    // event keeps the date it was offered.
    EditorHooks().DialogEditTimeline = [](const TQxDialogEditTimelineArgs &args) {
        TQxDialogEditTimelineResult r;
        static_cast<TQxTimelineControls &>(r) = args.Controls;
        r.ModalResult = mrOK;
        r.edtTitle = u"Opening"_s;
        return r;
    };
    ASSERT_NO_FATAL_FAILURE(mark());
    // Row 0 is selected on purpose: without sorting, the new event would follow the selection, and
    // here its date has to decide instead.
    list->setCurrentItem(list->topLevelItem(0));
    QTest::mouseClick(brick->btnTimelineAdd, Qt::LeftButton);
    EXPECT_EQ(list->currentItem()->text(1), u"Opening"_s);
    // The document follows the list, which is in date order.
    const TXMLTags events = para->FindTag(u"timeline.timelines"_s)->FindTags(u"timeline"_s);
    TDateTime previous = 0;
    for (int i = 0; i < events.size(); ++i) {
        const TDateTime date = events.at(i)->ReadDateTime(u"date"_s, 0);
        EXPECT_GE(date, previous) << i;
        previous = date;
        // Each row carries the address of its tag. Comparing the addresses in turn shows that list
        // and document have the same order, even where two events share a date or a title.
        EXPECT_EQ(list->topLevelItem(i)->data(0, Qt::UserRole).value<quintptr>(),
                  quintptr(events.at(i)));
    }
    const auto *added = reinterpret_cast<const TXMLTag *>(
        list->currentItem()->data(0, Qt::UserRole).value<quintptr>());
    // The address is looked for among the real tags before anything is read through it, so a stale
    // one fails here and is not followed.
    ASSERT_TRUE(events.contains(const_cast<TXMLTag *>(added)));
    EXPECT_EQ(site().ReadLocString(added, u"title"_s, {}), u"Opening"_s);
    EXPECT_TRUE(replaced());
    EXPECT_EQ(reloads(), 0);
}

} // namespace fqxFrameBrickValues_test
