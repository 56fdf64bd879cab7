#pragma once

#include "app/fqxCustomForm.h"

#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPoint;
class QPushButton;
class QToolButton;
class QTreeWidget;
class TQxSite;
class TQxTableEdit;
class TXMLTag;

// Edits the content of a table paragraph as a grid: caption, legend, cell texts, and the number
// and order of rows and columns. Every change goes into a working copy of the paragraph element,
// which the grid mirrors; only OK puts the copy's table into the paragraph (modal result 1).
class TQxDialogEditTable : public TQxCustomDialog
{
    Q_OBJECT

public:
    TQxDialogEditTable(QWidget *AOwner, TQxSite &ASite, TXMLTag *ABrickval);
    ~TQxDialogEditTable() override;

    // The largest column count; the caller sets it before showing the dialog.
    int FMaxCols = 20;

    TQxTableEdit &Table() const { return *FTable; }
    // The column under a horizontal position of the grid's viewport; -1 right of the last one.
    int ColumnAtX(int x) const;
    // The column whose commands the menu offers.
    int MenuColumn() const { return FMenuCol; }

    QLabel *lblCaption;
    QLineEdit *edtCaption;
    QTreeWidget *lvwTable;
    QToolButton *imgMoveUp, *imgMoveDown, *imgAddRow, *imgDeleteRow;
    QLabel *lblLegend;
    QLineEdit *edtLegend;
    QMenu *popTableColumn;
    QAction *mnuColumnMoveLeft, *mnuColumnMoveRight, *mnuColumnAdd, *mnuColumnDelete;
    QPushButton *btnOK, *btnCancel;

    void lvwTableDblClick(const QPoint &pos);
    // Opens the column menu under the header of the column.
    void lvwTableColumnClick(int col);
    void imgMoveUpClick();
    void imgMoveDownClick();
    void imgAddRowClick();
    void sbtDeleteRowClick();
    void mnuColumnMoveLeftClick();
    void mnuColumnMoveRightClick();
    void mnuColumnAddClick();
    void mnuColumnDeleteClick();
    void btnOKClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FillGrid();
    int SelectedRow() const;
    void SelectRow(int row);
    void ExchangeGridRows(int row1, int row2);
    void ExchangeGridCols(int col1, int col2);
    void AppendGridColumn(int width);

    std::unique_ptr<TQxTableEdit> FTable;
    int FMenuCol = -1;
};

// Installs the dialog as the editor's DialogEditTable.
void InstallEditTableDialog();
