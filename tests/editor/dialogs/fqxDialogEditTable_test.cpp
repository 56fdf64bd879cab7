// Tests of the table editor as the user reaches it: through the table panel's button, a double
// click on a cell, the row buttons and the menu of the column headers.

#include "editor/dialogs/fqxDialogEditTable.h"

#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "editor/dialogs/fqxDialogInput.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/dialogs/uqxTableEdit.h"
#include "editor/paragraph/fqxFrameBrick.h"
#include "editor/uqxEditorHooks.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/FrameBrickFixture.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace fqxDialogEditTable_test {

using namespace Qt::StringLiterals;

// Drives the table editor from the paragraph frame and on its own, checking that the visible grid
// and the dialog's working copy of the table stay alike. Edits go into that copy; the site's
// document changes when OK is pressed and stays as it was on Cancel. The fixture picks the table
// paragraph out of the prepared item, and the helpers click on cells and read rows of the grid.
// Modal dialogs are answered by queued lambdas, which must be in place before the click that opens
// the dialog.
class DialogEditTableTest : public FrameBrickFixture<>
{
protected:
    void SetUp() override
    {
        // The base fixture has to run first, since the item read below comes from it.
        FrameBrickFixture::SetUp();
        InstallEditorDialogs();
        table = TQxTopic::Item_ReadBrickVals(item).value(2);
        ASSERT_TRUE(table);
        // Guards the fixed position 2: if the prepared paragraphs change their order, the tests
        // stop here instead of working on another one.
        ASSERT_EQ(table->GetAttr(u"uid"_s), u"p-table"_s);
    }
    void TearDown() override
    {
        ClearModalAnswers();
        FrameBrickFixture::TearDown();
    }
    // Double-clicks the cell of the grid as the user does.
    static void doubleClick(TQxDialogEditTable &dialog, int row, int col)
    {
        QTreeWidget *grid = dialog.lvwTable;
        const QRect cell = grid->visualRect(grid->model()->index(row, col));
        // An empty rectangle means that the grid has no visible cell there. The assertion leaves
        // this helper but not the calling test.
        ASSERT_TRUE(cell.isValid());
        // Sent to the viewport because visualRect() answers in viewport coordinates.
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
    static QStringList gridRow(const TQxDialogEditTable &dialog, int row)
    {
        QStringList texts;
        // Null for a row that does not exist; the loop then ends at once and the result is an
        // empty list.
        const QTreeWidgetItem *item = dialog.lvwTable->topLevelItem(row);
        for (int col = 0; item && col < dialog.lvwTable->columnCount(); ++col)
            texts << item->text(col);
        return texts;
    }

    TXMLTag *table = nullptr;
};

TEST_F(DialogEditTableTest, TheTableButtonEditsACellAndOKReplacesTheTable)
{
    // Binds the frame to the table paragraph, so that the button below works on it.
    frame->MapToBrickVal(home, item, table, ownSite->ElementHandle(table));
    ASSERT_TRUE(frame->btnEditTable->isEnabled());
    // The whole document as text, to be compared after the cancelled edit.
    const QString document = ownSite->FXMLData->GenerateXML();

    // Cancelled after an edit: the document stays as it was and nothing is marked.
    QueueModalAnswer([](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogEditTable &>(dialog);
        // Changes the dialog's copy without going through the grid, so a leak into the document
        // would show.
        d.Table().StoreCell(0, 0, u"gone"_s);
        d.edtCaption->setText(u"gone"_s);
        d.btnCancel->click();
    });
    QTest::mouseClick(frame->btnEditTable, Qt::LeftButton);
    EXPECT_EQ(PendingModalAnswers(), 0);
    EXPECT_EQ(ownSite->FXMLData->GenerateXML(), document);
    EXPECT_FALSE(ownSite->Modified());

    QString inputText;
    QueueModalAnswer([&](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogEditTable &>(dialog);
        EXPECT_EQ(d.windowTitle(), u"Table"_s);
        EXPECT_EQ(d.FMaxCols, 20);
        EXPECT_EQ(d.lblCaption->text(), u"Legend (top)"_s);
        EXPECT_EQ(d.lblLegend->text(), u"Legend (bottom)"_s);
        EXPECT_EQ(d.lvwTable->columnCount(), 2);
        EXPECT_EQ(d.lvwTable->topLevelItemCount(), 2);
        // The columns share the grid's width.
        EXPECT_GT(d.lvwTable->columnWidth(0), 400);
        EXPECT_EQ(d.lvwTable->columnWidth(1), d.lvwTable->columnWidth(0));
        // Kept to prove that the input dialog opens with the text that the cell showed.
        const QString before = d.lvwTable->topLevelItem(1)->text(1);
        // Queued from inside the outer answer, as the input dialog opens while the table dialog is
        // still running. It must be queued before the double click, which returns after the input
        // has closed.
        QueueModalAnswer([&](QDialog &input) {
            auto &i = dynamic_cast<TQxDialogInput &>(input);
            EXPECT_EQ(i.windowTitle(), u"Edit"_s);
            EXPECT_EQ(i.lblTitle->text(), u"Modify"_s);
            inputText = i.mmoInput->toPlainText();
            // Two line breaks in a row. The grid shows each as a blank, hence the two blanks in
            // "Price  per month". The stored markup keeps the first line bare and wraps each later
            // one in a div, the empty one with a br inside.
            i.mmoInput->setPlainText(u"Price\n\nper month"_s);
            i.btnOK->click();
        });
        doubleClick(d, 1, 1);
        EXPECT_EQ(inputText, before);
        EXPECT_EQ(d.lvwTable->topLevelItem(1)->text(1), u"Price  per month"_s);
        d.edtCaption->setText(u"Hours"_s);
        d.btnOK->click();
    });
    QTest::mouseClick(frame->btnEditTable, Qt::LeftButton);
    EXPECT_EQ(PendingModalAnswers(), 0);
    // Reads through the pointer taken in SetUp: after OK the same tag must hold the new content.
    EXPECT_EQ(table->ReadString(u"table.cells.c1r1"_s),
              u"Price<div><br></div><div>per month</div>"_s);
    EXPECT_EQ(table->ReadString(u"table.caption"_s), u"Hours"_s);
    EXPECT_EQ(table->ReadString(u"table.rows"_s), u"2"_s);
    EXPECT_TRUE(ownSite->Modified());
}

TEST_F(DialogEditTableTest, TheRowButtonsKeepTheGridAndTheCopyAlike)
{
    // Shown without a modal loop, so the test can click its buttons one after another. OK is not
    // pressed here.
    TQxDialogEditTable dialog(nullptr, *ownSite, table);
    dialog.show();
    TQxTableEdit &copy = dialog.Table();
    QTest::mouseClick(dialog.imgAddRow, Qt::LeftButton);
    // The new row comes last, at index 2, with "2" in its first cell and a single blank in the
    // other.
    EXPECT_EQ(gridRow(dialog, 2), (QStringList{u"2"_s, u" "_s}));
    EXPECT_EQ(copy.RowCount(), 3);

    const QStringList first = gridRow(dialog, 0);
    // The row buttons act on the current row, so one has to be chosen first.
    dialog.lvwTable->setCurrentItem(dialog.lvwTable->topLevelItem(0));
    QTest::mouseClick(dialog.imgMoveDown, Qt::LeftButton);
    EXPECT_EQ(gridRow(dialog, 1), first);
    // The selection moves along with the row. The delete below therefore hits the row just moved,
    // at index 1.
    EXPECT_EQ(dialog.lvwTable->currentItem(), dialog.lvwTable->topLevelItem(1));
    for (int col = 0; col < 2; ++col)
        EXPECT_EQ(copy.CellText(1, col), first.at(col));

    // Deleted, the row goes; the row above it is selected; at two rows the table says no.
    QTest::mouseClick(dialog.imgDeleteRow, Qt::LeftButton);
    EXPECT_EQ(dialog.lvwTable->topLevelItemCount(), 2);
    EXPECT_EQ(copy.RowCount(), 2);
    EXPECT_EQ(dialog.lvwTable->currentItem(), dialog.lvwTable->topLevelItem(0));
    // No message so far, so the one expected next can come from the second delete alone.
    EXPECT_TRUE(main.messages.isEmpty());
    QTest::mouseClick(dialog.imgDeleteRow, Qt::LeftButton);
    EXPECT_EQ(main.messages, QStringList{u"A table needs to have at least 2 columns and 2 rows"_s});
    EXPECT_EQ(dialog.lvwTable->topLevelItemCount(), 2);

    // A cell holding other markup is edited in the page, not here: no input dialog opens.
    copy.EditedBrickval()->WriteString(TableCellPath(0, 1), u"<b>Bold</b>"_s);
    // Switched on around this double click alone; no answer is queued for it.
    SetModalAnswersRequired(true);
    doubleClick(dialog, 0, 1);
    SetModalAnswersRequired(false);
}

TEST_F(DialogEditTableTest, AClickOnAColumnHeaderOpensItsMenuUnderTheHeader)
{
    TQxDialogEditTable dialog(nullptr, *ownSite, table);
    // Lowered from the 20 seen in the first test so that a few additions reach the limit. It is
    // set before the menu is used.
    dialog.FMaxCols = 4;
    dialog.show();
    // Header positions and the menu's place on screen are to be relied on once the window is
    // really there.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QHeaderView *header = dialog.lvwTable->header();
    // Worked out afresh at each call, so it still fits after columns have moved or gone. It aims
    // at the middle of a section, away from the edges where a press would start resizing.
    const auto sectionPoint = [header](int col) {
        return QPoint(header->sectionViewportPosition(col) + header->sectionSize(col) / 2,
                      header->height() / 2);
    };

    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, sectionPoint(1));
    ASSERT_TRUE(dialog.popTableColumn->isVisible());
    EXPECT_EQ(dialog.MenuColumn(), 1);
    // The menu is a window of its own, so its position is in screen coordinates and the section's
    // left edge must be mapped before comparing.
    EXPECT_EQ(dialog.popTableColumn->pos().x(),
              header->viewport()->mapToGlobal(QPoint(header->sectionViewportPosition(1), 0)).x());
    EXPECT_GT(dialog.popTableColumn->pos().y(), dialog.lvwTable->mapToGlobal(QPoint()).y());
    // Column 1 is the last of two, so it can move left but not right; for column 0 below it is the
    // other way round.
    EXPECT_TRUE(dialog.mnuColumnMoveLeft->isEnabled());
    EXPECT_FALSE(dialog.mnuColumnMoveRight->isEnabled());
    // Closed first, or the visibility check after the right click would pass without a new menu.
    dialog.popTableColumn->hide();

    // The right button opens it as well, here for the first column.
    QContextMenuEvent right(QContextMenuEvent::Mouse, sectionPoint(0),
                            header->viewport()->mapToGlobal(sectionPoint(0)));
    QApplication::sendEvent(header->viewport(), &right);
    ASSERT_TRUE(dialog.popTableColumn->isVisible());
    EXPECT_EQ(dialog.MenuColumn(), 0);
    EXPECT_FALSE(dialog.mnuColumnMoveLeft->isEnabled());
    EXPECT_TRUE(dialog.mnuColumnMoveRight->isEnabled());
    const QString first = dialog.lvwTable->topLevelItem(0)->text(0);
    // Works on the column for which the menu was opened, here 0. Its text must turn up in column 1
    // of both grid and copy.
    dialog.mnuColumnMoveRight->trigger();
    EXPECT_EQ(dialog.lvwTable->topLevelItem(0)->text(1), first);
    EXPECT_EQ(dialog.Table().CellText(0, 1), first);

    // Columns are added up to the limit, then silently not.
    for (int i = 0; i < 3; ++i)
        dialog.mnuColumnAdd->trigger();
    // Two columns grow to three and four; the third call changes nothing.
    EXPECT_EQ(dialog.lvwTable->columnCount(), 4);
    EXPECT_EQ(dialog.Table().ColCount(), 4);
    EXPECT_TRUE(main.messages.isEmpty());

    // Deleting the first column carries it to the end of the copy.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, sectionPoint(0));
    dialog.mnuColumnDelete->trigger();
    EXPECT_EQ(dialog.lvwTable->columnCount(), 3);
    EXPECT_EQ(dialog.Table().ColCount(), 3);
    // The text moved to column 1 earlier is back in column 0, so the added columns stand behind
    // it.
    EXPECT_EQ(dialog.lvwTable->topLevelItem(0)->text(0), first);
    EXPECT_EQ(dialog.Table().CellText(0, 0), first);
}

} // namespace fqxDialogEditTable_test
