/*
 * Keeps every table edit on a copy of the paragraph's XML until Apply() sends the copy's table
 * element back. The free functions at the top convert strings only: stored cell HTML to grid or
 * editor text, and editor lines back to HTML. The class methods join them to reads and writes at a
 * path built from row and column. Structural edits are made of cell swaps and clears plus a change
 * of the stored count, and deletions need their swaps done before the count shrinks.
 */
#include "editor/dialogs/uqxTableEdit.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKXML.h"
#include "locale/uqxTranslate.h"
#include "model/uqxElementRows.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;
using namespace QxElementRows;

namespace {

constexpr int kDefaultCount = 4;
constexpr int kMinCount = 2;

// A count as stored; the default when it is missing or no positive number.
int ReadCount(const TXMLTag *brickval, const QxSettings::TRow<QxSettings::TKind::Int> &row)
{
    const int count = QxSettings::Get(brickval, row);
    return count > 0 ? count : kDefaultCount;
}

// The editor's text as lines, the way a memo counts them: a line break at the very end opens no
// further line, and an empty text has none.
QStringList LinesOf(const QString &text)
{
    static const QRegularExpression breaks(u"\r\n|\r|\n"_s);
    // "a\n\n" splits into "a", "" and "" and loses only the last, so the blank line in the middle
    // stays. An empty text splits into one empty string and ends as an empty list.
    QStringList lines = text.split(breaks);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString TrimmedRight(const QString &line)
{
    qsizetype end = line.size();
    // Blanks at the start of the line are kept, since they may be indentation the user typed.
    while (end > 0 && line.at(end - 1).isSpace())
        --end;
    return line.left(end);
}

} // namespace

QString TableCellPath(int row, int col)
{
    // The number after "c" is the row and the one after "r" the column: row 2, column 0 is
    // "table.cells.c2r0". Turning them round would read other cells of documents already stored.
    return u"table.cells.c%1r%2"_s.arg(row).arg(col);
}

QString TableCellText(const QString &html)
{
    // The break put in after each "<div>" marks the line boundary before the tags go. Without it
    // "one<div>two</div>" would show as "onetwo" instead of "one two".
    QString text = StripHTMLTags(QString(html).replace(u"<div>"_s, u"<div>\r\n"_s), false);
    text.replace(u"\r\n"_s, u" "_s);
    return text.isEmpty() ? u" "_s : text;
}

QString TableEditorLinesText(const QString &lines)
{
    // "\r\n" stands first in the pattern, so a pair counts as one break and gives one blank, not
    // two.
    static const QRegularExpression breaks(u"\r\n|\r|\n"_s);
    const QString text = QString(lines).replace(breaks, u" "_s);
    return text.isEmpty() ? u" "_s : text;
}

bool IsPlainTableCell(const QString &html)
{
    // One copy loses just the three known tags, the other loses all markup, and they match only if
    // there was nothing else to lose. "a<b>c</b>" stays as it is on this side but becomes "ac" on
    // the other, so it is not plain. The comparison is exact: a "<div>" with attributes is not
    // plain either.
    QString bare = html;
    bare.remove(u"<div>"_s).remove(u"</div>"_s).remove(u"<br>"_s);
    const QString text = StripHTMLTags(html, false).remove(u"\r\n"_s);
    return bare == text;
}

QString TableCellEditorText(const QString &html)
{
    // Each "<div>" opens a line, so the "<br>" that fills an empty one must not add a second
    // break: "a<div><br></div><div>b</div>" becomes "a\n\nb", which TableCellFromLines() turns
    // back into the same value.
    return QString(html).replace(u"<div>"_s, u"\n"_s).remove(u"</div>"_s).remove(u"<br>"_s);
}

QString TableCellFromLines(const QString &lines)
{
    QString html;
    // Cleared by the first line with text, not by blank ones: the lines "" and "a" give
    // "<div><br></div>a".
    bool first = true;
    for (const QString &line : LinesOf(lines)) {
        // A line of nothing but blanks counts as empty, and its blanks are not stored.
        if (line.trimmed().isEmpty()) {
            html += u"<div><br></div>"_s;
        } else if (first) {
            html += line;
            first = false;
        } else {
            html += u"<div>"_s + TrimmedRight(line) + u"</div>"_s;
        }
    }
    return html;
}

QString TableMinSizeText()
{
    return _("A table needs to have at least 2 columns and 2 rows");
}

// ABrickval must not be null. The pointer is kept for Apply(), so the element has to outlive this
// object.
TQxTableEdit::TQxTableEdit(TQxSite &ASite, TXMLTag *ABrickval)
    : FSite(ASite)
    , FBrickval(ABrickval)
    , FEditedBrickval(std::make_unique<TXMLTag>())
{
    Q_ASSERT(ABrickval);
    // The document's own writer made the text, so it reads back whole.
    (void)FEditedBrickval->ParseXML(FBrickval->GenerateXML());
}

TQxTableEdit::~TQxTableEdit() = default;

QString TQxTableEdit::Caption() const
{
    return QxSettings::Get(FSite, EditedBrickval(), kRowTable_Caption);
}

QString TQxTableEdit::Legend() const
{
    return QxSettings::Get(FSite, EditedBrickval(), kRowTable_Legend);
}

int TQxTableEdit::RowCount() const
{
    return ReadCount(EditedBrickval(), kRowTable_Rows);
}

int TQxTableEdit::ColCount() const
{
    return ReadCount(EditedBrickval(), kRowTable_Columns);
}

QString TQxTableEdit::Cell(int row, int col) const
{
    // A cell without a stored value reads as an empty string, which the grid shows as " ".
    return FSite.ReadLocString(EditedBrickval(), TableCellPath(row, col), QString());
}

QString TQxTableEdit::CellText(int row, int col) const
{
    return TableCellText(Cell(row, col));
}

bool TQxTableEdit::CanEditCell(int row, int col) const
{
    return IsPlainTableCell(Cell(row, col));
}

QString TQxTableEdit::CellEditorText(int row, int col) const
{
    return TableCellEditorText(Cell(row, col));
}

void TQxTableEdit::StoreCell(int row, int col, const QString &lines)
{
    // The value is replaced whole, so any formatting it held is lost; CanEditCell() tells
    // beforehand whether there is some.
    FSite.WriteLocString(EditedBrickval(), TableCellPath(row, col), TableCellFromLines(lines));
}

QStringList TQxTableEdit::Suffixes() const
{
    QStringList suffixes{QString()};
    QStringList languages;
    FSite.FillLanguageList(languages);
    for (const QString &code : std::as_const(languages))
        suffixes << u'-' + code;
    return suffixes;
}

// A value that is absent stays absent in its new place, so that exchanges leave no empty
// elements behind in the document.
void TQxTableEdit::SwapCells(const QString &path1, const QString &path2)
{
    TXMLTag *copy = EditedBrickval();
    for (const QString &suffix : Suffixes()) {
        const TXMLTag *tag1 = std::as_const(*copy).FindTag(path1 + suffix);
        const TXMLTag *tag2 = std::as_const(*copy).FindTag(path2 + suffix);
        if (!tag1 && !tag2)
            continue;
        // Both values and both presence flags are taken before the first write, because tag1 and
        // tag2 point into the copy that the lines below change.
        const QString value1 = tag1 ? tag1->AsString() : QString();
        const QString value2 = tag2 ? tag2->AsString() : QString();
        const bool had1 = tag1, had2 = tag2;
        if (had2)
            copy->WriteString(path1 + suffix, value2);
        else
            copy->DeleteTag(path1 + suffix);
        if (had1)
            copy->WriteString(path2 + suffix, value1);
        else
            copy->DeleteTag(path2 + suffix);
    }
}

void TQxTableEdit::ClearCell(int row, int col)
{
    // The bare value goes together with the translations; if it stayed, Cell() would fall back to
    // it and the cell would not be empty.
    const QString path = TableCellPath(row, col);
    for (const QString &suffix : Suffixes())
        EditedBrickval()->DeleteTag(path + suffix);
}

int TQxTableEdit::AddRow()
{
    // The old count is the index of the new row: with 4 rows, 5 is stored and row 4 is cleared.
    // The clearing matters because DeleteRow() leaves the cells of the dropped row in the copy.
    const int row = RowCount();
    QxSettings::Write(EditedBrickval(), kRowTable_Rows, row + 1);
    for (int col = 0; col < ColCount(); ++col)
        ClearCell(row, col);
    return row;
}

int TQxTableEdit::AddCol()
{
    // Read before the count is raised, as ColCount() would give one too many afterwards.
    const int col = ColCount();
    QxSettings::Write(EditedBrickval(), kRowTable_Columns, col + 1);
    for (int row = 0; row < RowCount(); ++row)
        ClearCell(row, col);
    return col;
}

bool TQxTableEdit::ExchangeRows(int row1, int row2)
{
    const int rows = RowCount();
    if (row1 < 0 || row2 < 0 || row1 >= rows || row2 >= rows)
        return false;
    if (row1 == row2)
        return true;
    for (int col = 0; col < ColCount(); ++col)
        SwapCells(TableCellPath(row1, col), TableCellPath(row2, col));
    return true;
}

bool TQxTableEdit::ExchangeCols(int col1, int col2)
{
    const int cols = ColCount();
    if (col1 < 0 || col2 < 0 || col1 >= cols || col2 >= cols)
        return false;
    if (col1 == col2)
        return true;
    for (int row = 0; row < RowCount(); ++row)
        SwapCells(TableCellPath(row, col1), TableCellPath(row, col2));
    return true;
}

bool TQxTableEdit::DeleteRow(int row)
{
    const int rows = RowCount();
    // Checked before the index, so a table of the minimum size brings up the message whatever row
    // is asked for.
    if (rows <= kMinCount) {
        QxMainServices().ShowMessage(TableMinSizeText());
        return false;
    }
    if (row < 0 || row >= rows)
        return false;
    // With 4 rows and row 1 to delete, the swaps 1-2 and 2-3 move it to index 3 while the others
    // keep their order. The count is written last, because ExchangeRows() refuses an index outside
    // the current count.
    for (int r = row; r < rows - 1; ++r)
        ExchangeRows(r, r + 1);
    QxSettings::Write(EditedBrickval(), kRowTable_Rows, rows - 1);
    return true;
}

bool TQxTableEdit::DeleteCol(int col)
{
    const int cols = ColCount();
    if (cols <= kMinCount) {
        QxMainServices().ShowMessage(TableMinSizeText());
        return false;
    }
    if (col < 0 || col >= cols)
        return false;
    // Works as in DeleteRow(): neighbouring swaps first, then the smaller count.
    for (int c = col; c < cols - 1; ++c)
        ExchangeCols(c, c + 1);
    QxSettings::Write(EditedBrickval(), kRowTable_Columns, cols - 1);
    return true;
}

bool TQxTableEdit::Apply(const QString &caption, const QString &legend)
{
    TXMLTag *copy = EditedBrickval();
    QxSettings::Write(FSite, copy, kRowTable_Caption, caption);
    QxSettings::Write(FSite, copy, kRowTable_Legend, legend);
    // Only the "table" element travels back; whatever else differs in the copy stays there.
    const QString xml = copy->FindTag(u"table"_s, true)->GenerateXML();
    // Read on the side first: a text that did not read back whole leaves the paragraph as it was.
    TXMLTag check;
    if (!check.ParseXML(xml))
        return false;
    return bool(FBrickval->FindTag(u"table"_s, true)->ParseXML(xml));
}
