/*
 * Edits a table through two parallel copies: FTable holds the table's data and the tree widget
 * shows its texts. The constructor fills the grid once from FTable; afterwards each editing
 * command changes both, so a row or column number must mean the same in both. The column commands
 * act on FMenuCol, which lvwTableColumnClick sets when it opens the menu. OK passes the caption
 * and legend to FTable->Apply, while Cancel closes without that call.
 */
#include "editor/dialogs/fqxDialogEditTable.h"

#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/uqxDataModule.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/dialogs/uqxTableEdit.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"
#include "model/uqxTopic.h"

#include <QAction>
#include <QBoxLayout>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

constexpr int kMinColumnWidth = 10;
constexpr int kDefaultColumnWidth = 100;

// The part of a translated entry from its "(" to the next ")", both kept: "(top)".
QString Bracketed(const QString &entry)
{
    return CopyBetween(entry, u"("_s, u")"_s, true);
}

} // namespace

TQxDialogEditTable::TQxDialogEditTable(QWidget *AOwner, TQxSite &ASite, TXMLTag *ABrickval)
    : TQxCustomDialog(AOwner)
    , FTable(std::make_unique<TQxTableEdit>(ASite, ABrickval))
{
    setObjectName(u"QxDialogEditTable"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(_("Table"));
    setMinimumSize(1080, 600);

    lblCaption = new QLabel(_("Legend") + u' ' + Bracketed(_("zoom (top)=evzh_13")), this);
    lblCaption->setObjectName(u"lblCaption"_s);
    edtCaption = new QLineEdit(this);
    edtCaption->setObjectName(u"edtCaption"_s);
    lblCaption->setBuddy(edtCaption);

    lvwTable = new QTreeWidget(this);
    lvwTable->setObjectName(u"lvwTable"_s);
    lvwTable->setRootIsDecorated(false);
    lvwTable->setItemsExpandable(false);
    lvwTable->setUniformRowHeights(true);
    // One whole row at a time: SelectedRow, and with it the row commands, looks at the first
    // selected item only.
    lvwTable->setSelectionMode(QAbstractItemView::SingleSelection);
    lvwTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Qt's in-place editor is off, as text typed there would reach the grid but not FTable. Cells
    // are edited through lvwTableDblClick.
    lvwTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvwTable->setAllColumnsShowFocus(true);
    lvwTable->setSortingEnabled(false);
    // The report grid's lines between the cells.
    lvwTable->setStyleSheet(u"QTreeView::item { border-right: 1px solid palette(mid); "
                            "border-bottom: 1px solid palette(mid); }"_s);
    QHeaderView *header = lvwTable->header();
    // Widths stay as they are set, so there can be empty space right of the last column, for which
    // ColumnAtX returns -1.
    header->setStretchLastSection(false);
    // Dragging a section would make the visible order differ from the column numbers that FTable
    // and ColumnAtX use.
    header->setSectionsMovable(false);
    header->setSectionsClickable(true);
    header->setMinimumSectionSize(kMinColumnWidth);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    // Mouse events of a scroll area go to its viewport, so a filter on the tree itself would not
    // see the double click.
    lvwTable->viewport()->installEventFilter(this);

    imgMoveUp = MakeSpeedButton(this, u"imgMoveUp"_s, u"arrow-up-bold"_s, _("Move up"));
    imgMoveDown = MakeSpeedButton(this, u"imgMoveDown"_s, u"arrow-down-bold"_s, _("Move down"));
    imgAddRow = MakeSpeedButton(this, u"imgAddRow"_s, u"plus-circle"_s, _("Add"));
    imgDeleteRow = MakeSpeedButton(this, u"imgDeleteRow"_s, u"trash-can-outline"_s, _("Delete"));

    lblLegend = new QLabel(_("Legend") + u' ' + Bracketed(_("zoom (bottom)=evzh_7")), this);
    lblLegend->setObjectName(u"lblLegend"_s);
    edtLegend = new QLineEdit(this);
    edtLegend->setObjectName(u"edtLegend"_s);
    lblLegend->setBuddy(edtLegend);

    popTableColumn = new QMenu(this);
    popTableColumn->setObjectName(u"popTableColumn"_s);
    mnuColumnMoveLeft = popTableColumn->addAction(ProgramIcon(u"arrow-up-bold"_s), _("Move up"));
    mnuColumnMoveLeft->setObjectName(u"mnuColumnMoveLeft"_s);
    mnuColumnMoveRight =
        popTableColumn->addAction(ProgramIcon(u"arrow-down-bold"_s), _("Move down"));
    mnuColumnMoveRight->setObjectName(u"mnuColumnMoveRight"_s);
    popTableColumn->addSeparator();
    mnuColumnAdd = popTableColumn->addAction(ProgramIcon(u"plus-circle"_s), _("Add"));
    mnuColumnAdd->setObjectName(u"mnuColumnAdd"_s);
    popTableColumn->addSeparator();
    mnuColumnDelete = popTableColumn->addAction(ProgramIcon(u"trash-can-outline"_s), _("Delete"));
    mnuColumnDelete->setObjectName(u"mnuColumnDelete"_s);

    QHBoxLayout *buttons = MakeOKCancelRow(this, btnOK, btnCancel, _("OK"));

    auto *rowCommands = new QVBoxLayout;
    for (QToolButton *button : {imgMoveUp, imgMoveDown, imgAddRow, imgDeleteRow})
        rowCommands->addWidget(button);
    rowCommands->addStretch();
    auto *grid = new QHBoxLayout;
    grid->addWidget(lvwTable, 1);
    grid->addLayout(rowCommands);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblCaption);
    layout->addWidget(edtCaption);
    layout->addLayout(grid, 1);
    layout->addWidget(lblLegend);
    layout->addWidget(edtLegend);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    edtCaption->setText(FTable->Caption());
    edtLegend->setText(FTable->Legend());
    // The size and the layout have to be in force before FillGrid, which divides the tree's real
    // width among the columns.
    resize(minimumSize());
    layout->activate();
    FillGrid();

    connect(header, &QHeaderView::sectionClicked, this,
            [this](int col) { lvwTableColumnClick(col); });
    // The right button opens the same menu as the left. logicalIndexAt gives -1 beside the last
    // column, where no menu is shown.
    connect(header, &QWidget::customContextMenuRequested, this, [this, header](const QPoint &pos) {
        const int col = header->logicalIndexAt(pos);
        if (col >= 0)
            lvwTableColumnClick(col);
    });
    connect(imgMoveUp, &QToolButton::clicked, this, [this] { imgMoveUpClick(); });
    connect(imgMoveDown, &QToolButton::clicked, this, [this] { imgMoveDownClick(); });
    connect(imgAddRow, &QToolButton::clicked, this, [this] { imgAddRowClick(); });
    connect(imgDeleteRow, &QToolButton::clicked, this, [this] { sbtDeleteRowClick(); });
    connect(mnuColumnMoveLeft, &QAction::triggered, this, [this] { mnuColumnMoveLeftClick(); });
    connect(mnuColumnMoveRight, &QAction::triggered, this, [this] { mnuColumnMoveRightClick(); });
    connect(mnuColumnAdd, &QAction::triggered, this, [this] { mnuColumnAddClick(); });
    connect(mnuColumnDelete, &QAction::triggered, this, [this] { mnuColumnDeleteClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    AfterConstruction();
}

TQxDialogEditTable::~TQxDialogEditTable() = default;

void TQxDialogEditTable::FillGrid()
{
    const int cols = FTable->ColCount();
    const int rows = FTable->RowCount();
    lvwTable->clear();
    lvwTable->setColumnCount(cols);
    lvwTable->setHeaderLabels(QStringList(cols, u" "_s));
    // A tree 1000 pixels wide with 7 columns gives (1000 - 20) / 7 = 140 each; with 200 columns
    // the quotient is 4 and the minimum of 10 applies. The table must have at least one column, as
    // the count is the divisor.
    const int width = qMax(kMinColumnWidth, (lvwTable->width() - 20) / cols);
    for (int col = 0; col < cols; ++col)
        lvwTable->setColumnWidth(col, width);
    QList<QTreeWidgetItem *> items;
    items.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        auto *item = new QTreeWidgetItem;
        for (int col = 0; col < cols; ++col)
            item->setText(col, FTable->CellText(row, col));
        items << item;
    }
    lvwTable->addTopLevelItems(items);
}

int TQxDialogEditTable::SelectedRow() const
{
    const QList<QTreeWidgetItem *> selected = lvwTable->selectedItems();
    return selected.isEmpty() ? -1 : lvwTable->indexOfTopLevelItem(selected.first());
}

void TQxDialogEditTable::SelectRow(int row)
{
    // topLevelItem gives null for a row out of range, so an empty grid or a wrong number changes
    // nothing.
    QTreeWidgetItem *item = lvwTable->topLevelItem(row);
    if (!item)
        return;
    lvwTable->setCurrentItem(item);
    lvwTable->scrollToItem(item);
}

int TQxDialogEditTable::ColumnAtX(int x) const
{
    // The viewport's position counted from the grid's left edge, scrolled or not.
    const int at = x + lvwTable->header()->offset();
    // With two columns of 100, a scroll offset of 50 and x = 60, the position is 110: the first
    // right edge, 100, is short of it, the second, 200, is not, so column 1 is returned. A
    // position on an edge counts to the column left of it; beyond the last one the result is -1.
    int right = 0;
    for (int col = 0; col < lvwTable->columnCount(); ++col) {
        right += lvwTable->columnWidth(col);
        if (right >= at)
            return col;
    }
    return -1;
}

bool TQxDialogEditTable::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lvwTable->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // The row under the pointer is selected first, as a click would.
        if (QTreeWidgetItem *item = lvwTable->itemAt(mouse->position().toPoint()))
            lvwTable->setCurrentItem(item);
        lvwTableDblClick(mouse->position().toPoint());
        // The event ends here, so the tree does not handle the double click as well.
        return true;
    }
    return TQxCustomDialog::eventFilter(watched, event);
}

void TQxDialogEditTable::lvwTableDblClick(const QPoint &pos)
{
    const int row = SelectedRow();
    const int col = ColumnAtX(pos.x());
    if (row < 0 || col < 0)
        return;
    QTreeWidgetItem *item = lvwTable->topLevelItem(row);
    // An empty text closes a cell to editing, so new rows and columns are filled with a space to
    // pass this test. FTable may still refuse a cell that has text.
    if (item->text(col).isEmpty() || !FTable->CanEditCell(row, col))
        return;
    TQxDialogInputArgs args;
    args.AOwner = this;
    args.ATab = 0;
    args.Caption = _("Edit");
    args.lblTitle = _("Modify");
    args.mmoInput = FTable->CellEditorText(row, col);
    const TQxDialogInputResult result = OpenDialogInput(args);
    if (!result.IsOK())
        return;
    // The grid gets the input in its display form, FTable the input as the dialog returned it.
    item->setText(col, TableEditorLinesText(result.mmoInput));
    FTable->StoreCell(row, col, result.mmoInput);
}

void TQxDialogEditTable::imgAddRowClick()
{
    // AddRow's return value is shown as the text of column 0, so the blank filling starts at
    // column 1.
    const int row = FTable->AddRow();
    auto *item = new QTreeWidgetItem;
    item->setText(0, QString::number(row));
    for (int col = 1; col < lvwTable->columnCount(); ++col)
        item->setText(col, u" "_s);
    lvwTable->addTopLevelItem(item);
}

void TQxDialogEditTable::ExchangeGridRows(int row1, int row2)
{
    QTreeWidgetItem *item1 = lvwTable->topLevelItem(row1);
    QTreeWidgetItem *item2 = lvwTable->topLevelItem(row2);
    if (!item1 || !item2 || item1 == item2)
        return;
    // The texts are exchanged, not the items, so the selection stays at its old row until the
    // caller moves it with SelectRow.
    for (int col = 0; col < lvwTable->columnCount(); ++col) {
        const QString text = item1->text(col);
        item1->setText(col, item2->text(col));
        item2->setText(col, text);
    }
}

void TQxDialogEditTable::imgMoveUpClick()
{
    const int row = SelectedRow();
    // Covers both no selection (-1) and the first row (0).
    if (row <= 0)
        return;
    FTable->ExchangeRows(row, row - 1);
    ExchangeGridRows(row, row - 1);
    SelectRow(row - 1);
}

void TQxDialogEditTable::imgMoveDownClick()
{
    const int row = SelectedRow();
    if (row < 0 || row >= lvwTable->topLevelItemCount() - 1)
        return;
    FTable->ExchangeRows(row, row + 1);
    ExchangeGridRows(row, row + 1);
    SelectRow(row + 1);
}

void TQxDialogEditTable::sbtDeleteRowClick()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    // Two rows are the least: the table says so and keeps them.
    if (!FTable->DeleteRow(row))
        return;
    // takeTopLevelItem hands the item over to the caller, so it has to be deleted here. Deleting
    // row 3 selects row 2 next; deleting row 0 selects the new row 0.
    delete lvwTable->takeTopLevelItem(row);
    SelectRow(qMax(0, row - 1));
}

void TQxDialogEditTable::lvwTableColumnClick(int col)
{
    if (col < 0 || col >= lvwTable->columnCount())
        return;
    // popup returns at once, before a command is chosen, so the column has to be kept for the
    // menu's handlers. The two move commands are disabled at the edges.
    FMenuCol = col;
    mnuColumnMoveLeft->setEnabled(col > 0);
    mnuColumnMoveRight->setEnabled(col < lvwTable->columnCount() - 1);
    QHeaderView *header = lvwTable->header();
    const int x = header->mapTo(lvwTable, QPoint(header->sectionViewportPosition(col), 0)).x();
    const int y = QFontMetrics(lvwTable->font()).height() + 11;
    popTableColumn->popup(lvwTable->mapToGlobal(QPoint(x, y)));
}

void TQxDialogEditTable::ExchangeGridCols(int col1, int col2)
{
    const int cols = lvwTable->columnCount();
    if (col1 == col2 || col1 < 0 || col2 < 0 || col1 >= cols || col2 >= cols)
        return;
    for (int row = 0; row < lvwTable->topLevelItemCount(); ++row) {
        QTreeWidgetItem *item = lvwTable->topLevelItem(row);
        const QString text = item->text(col1);
        item->setText(col1, item->text(col2));
        item->setText(col2, text);
    }
    // The header text and the width move with the cells, so the whole column appears to change
    // place.
    QTreeWidgetItem *headerItem = lvwTable->headerItem();
    const QString caption = headerItem->text(col1);
    headerItem->setText(col1, headerItem->text(col2));
    headerItem->setText(col2, caption);
    const int width = lvwTable->columnWidth(col1);
    lvwTable->setColumnWidth(col1, lvwTable->columnWidth(col2));
    lvwTable->setColumnWidth(col2, width);
}

void TQxDialogEditTable::mnuColumnMoveLeftClick()
{
    if (FMenuCol <= 0 || FMenuCol >= lvwTable->columnCount())
        return;
    FTable->ExchangeCols(FMenuCol, FMenuCol - 1);
    ExchangeGridCols(FMenuCol, FMenuCol - 1);
}

void TQxDialogEditTable::mnuColumnMoveRightClick()
{
    if (FMenuCol < 0 || FMenuCol >= lvwTable->columnCount() - 1)
        return;
    FTable->ExchangeCols(FMenuCol, FMenuCol + 1);
    ExchangeGridCols(FMenuCol, FMenuCol + 1);
}

void TQxDialogEditTable::AppendGridColumn(int width)
{
    const int col = lvwTable->columnCount();
    lvwTable->setColumnCount(col + 1);
    lvwTable->headerItem()->setText(col, u" "_s);
    lvwTable->setColumnWidth(col, width);
    for (int row = 0; row < lvwTable->topLevelItemCount(); ++row)
        lvwTable->topLevelItem(row)->setText(col, u" "_s);
}

void TQxDialogEditTable::mnuColumnAddClick()
{
    // At the limit the command is silent.
    if (lvwTable->columnCount() >= FMaxCols)
        return;
    FTable->AddCol();
    AppendGridColumn(kDefaultColumnWidth);
}

void TQxDialogEditTable::mnuColumnDeleteClick()
{
    const int cols = lvwTable->columnCount();
    if (FMenuCol < 0 || FMenuCol >= cols)
        return;
    // FTable is asked first and may refuse; the grid is changed only once the column is gone from
    // it.
    if (!FTable->DeleteCol(FMenuCol))
        return;
    // The deleted column is passed to the right end by neighbour swaps and cut off there. With
    // columns A B C D and FMenuCol 1, swapping 1-2 and 2-3 gives A C D B, and lowering the count
    // to 3 drops B. Only the grid is touched, as FTable has already lost the column.
    for (int col = FMenuCol; col < cols - 1; ++col)
        ExchangeGridCols(col, col + 1);
    lvwTable->setColumnCount(cols - 1);
}

void TQxDialogEditTable::btnOKClick()
{
    // When Apply returns false the dialog closes as if cancelled, so mrOK tells the caller that it
    // returned true.
    done(FTable->Apply(edtCaption->text(), edtLegend->text()) ? mrOK : mrCancel);
}

void InstallEditTableDialog()
{
    EditorHooks().DialogEditTable = [](const TQxDialogEditTableArgs &args) {
        TQxDialogEditTableResult result;
        TQxSite *site = args.ATopic ? args.ATopic->FParentSite : nullptr;
        // Without a site or a brick no dialog opens and the result is returned as constructed.
        if (!site || !args.ABrickVal)
            return result;
        TQxDialogEditTable dialog(args.AOwner, *site, args.ABrickVal);
        dialog.FMaxCols = args.FMaxCols;
        result.ModalResult = ExecModal(dialog);
        return result;
    };
}
