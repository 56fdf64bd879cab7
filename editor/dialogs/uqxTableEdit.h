#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class TQxSite;
class TXMLTag;

// The content of a table paragraph as the table editor changes it: a private working copy of the
// whole paragraph element on which every edit is made, and which only Apply() puts back into the
// paragraph. The cells are per-language HTML fragments stored under "table.cells.c<row>r<col>",
// both counted from 0; cells beyond the counts stay stored.
//
// Moves and deletions exchange cells in every language of the site, so the translations of a
// cell travel with it. A count that grows again clears the cells it brings back into range: a
// new row or column is empty in the page as it is in the grid.
class TQxTableEdit
{
public:
    // The paragraph element, owned by the document of the site, which knows its languages.
    TQxTableEdit(TQxSite &ASite, TXMLTag *ABrickval);
    ~TQxTableEdit();
    TQxTableEdit(const TQxTableEdit &) = delete;
    TQxTableEdit &operator=(const TQxTableEdit &) = delete;

    TXMLTag *Brickval() const { return FBrickval; }
    // The working copy of the paragraph element.
    TXMLTag *EditedBrickval() const { return FEditedBrickval.get(); }

    // The opening values of the current language.
    QString Caption() const;
    QString Legend() const;
    // "table.rows" and "table.cols"; 4 when absent or no positive number.
    int RowCount() const;
    int ColCount() const;

    // The cell's stored value in the current language (falling back to the bare value).
    QString Cell(int row, int col) const;
    // What the grid shows for the cell.
    QString CellText(int row, int col) const;
    // The cell holds nothing but text and line breaks, so the editor can take it.
    bool CanEditCell(int row, int col) const;
    // The cell's text with one line per stored line, for the text editor.
    QString CellEditorText(int row, int col) const;
    // Stores the editor's lines as the cell's value in the current language.
    void StoreCell(int row, int col, const QString &lines);

    // The counts grow by one; the cells of the new row or column are cleared in every language.
    // The answer is the new row's or column's index.
    int AddRow();
    int AddCol();
    // Swap every cell of two rows (columns) in every language; false for an index out of range.
    bool ExchangeRows(int row1, int row2);
    bool ExchangeCols(int col1, int col2);
    // Carry the row (column) to the end and drop it from the count. A table of 2 rows (columns)
    // keeps them: the user is told and the answer is false.
    bool DeleteRow(int row);
    bool DeleteCol(int col);

    // Writes the caption and the legend of the current language into the copy and replaces the
    // paragraph's "table" element whole by the copy's; false when nothing was replaced.
    bool Apply(const QString &caption, const QString &legend);

private:
    // The key suffixes of the cell values: the bare key, then one per language of the site.
    QStringList Suffixes() const;
    void SwapCells(const QString &path1, const QString &path2);
    void ClearCell(int row, int col);

    TQxSite &FSite;
    TXMLTag *FBrickval;
    std::unique_ptr<TXMLTag> FEditedBrickval;
};

// The path of a cell below the paragraph element: "table.cells.c" + row + "r" + col.
QString TableCellPath(int row, int col);
// The grid's text of a stored cell: one blank between its lines, " " when it shows nothing.
QString TableCellText(const QString &html);
// The grid's text of the editor's lines: one blank for each line break, " " when empty.
QString TableEditorLinesText(const QString &lines);
// The stored value holds no markup but "<div>", "</div>" and "<br>", and no character entity.
bool IsPlainTableCell(const QString &html);
// The lines of a plain stored value, joined by line feeds.
QString TableCellEditorText(const QString &html);
// The stored value of the editor's lines: the first non-empty line bare, every further one as
// "<div>" + line + "</div>", an empty line as "<div><br></div>"; nothing for no lines.
QString TableCellFromLines(const QString &lines);
// The refusal of the minimum size, in the user's language.
QString TableMinSizeText();
