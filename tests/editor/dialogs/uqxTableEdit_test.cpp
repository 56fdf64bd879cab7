// Tests of the table editor's working copy: what it opens with, the cell texts, the moves,
// additions and deletions of rows and columns in every language, and what OK and Cancel leave in
// the site document.

#include "editor/dialogs/uqxTableEdit.h"

#include "SharedUni/sNKXML.h"
#include "model/uqxSite.h"

#include "support/SiteFixture.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

namespace uqxTableEdit_test {

using namespace Qt::StringLiterals;

// A site in English with German as its second language, holding one table paragraph.
class TableEditTest : public SiteTest
{
protected:
    // Opens the site with the paragraph's table made of these elements ("rows", "cols",
    // "cells.c0r1-de" ...), in the main language.
    void open(const QMap<QString, QString> &values)
    {
        // Keys starting with "cells." lose that prefix and go inside the cells element; the others
        // become direct children of the table. So "cells.c0r1-de" ends as an element c0r1-de
        // within cells, and "rows" stands beside cells.
        QString cells, others;
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            QString name = it.key();
            QString &into = name.startsWith(u"cells."_s) ? cells : others;
            if (name.startsWith(u"cells."_s))
                name.remove(0, 6);
            // The two-argument arg fills both places in one pass, so a per cent sign and digit in
            // a value are not taken for a place marker.
            into += u"<%1>%2</%1>"_s.arg(name, XmlText(it.value()));
        }
        site = openSite(u"<general><lcid>1033</lcid></general>"
                        "<multilingual><enabled>1</enabled><languages><de><disabled>0</disabled>"
                        "</de></languages></multilingual><topics>"
                        "<topic uid=\"t\" type=\"page\"><general><index>0</index><name>T</name>"
                        "</general><data><items><item uid=\"i\" enabled=\"yes\"><brickvals>"
                        "<brickval uid=\"p\"><table used=\"yes\"><topheader>0</topheader>"_s +
                        others + u"<cells>"_s + cells +
                        u"</cells></table></brickval></brickvals></item></items></data></topic>"
                        "</topics>"_s);
        // The ASSERT macros return without a value on failure, which is why open() has to be a
        // void function and hands its results over in members.
        ASSERT_TRUE(site);
        brick = site->FXMLData->FindTag(u"site.topics.topic.data.items.item.brickvals.brickval"_s);
        ASSERT_TRUE(brick);
        edit = std::make_unique<TQxTableEdit>(*site, brick);
    }
    // Works on an edit that is already open as well: the tests switch after open() and then read
    // or store through the same object.
    void german() { site->SetFMLVars(u"de"_s, false); }
    // A stored cell value of the copy, by its key without the paragraph's path.
    QString copied(const QString &key) const
    {
        // The second argument comes back when the element is missing. The marker keeps a missing
        // value apart from one stored empty, a difference several tests rest on.
        return edit->EditedBrickval()->ReadString(u"table."_s + key, u"<absent>"_s);
    }

    // Declared before edit, because members are destroyed in reverse order and edit was built on
    // this site and on a tag inside its document.
    std::unique_ptr<TQxSite> site;
    TXMLTag *brick = nullptr;
    std::unique_ptr<TQxTableEdit> edit;
};

// Every cell of rows x cols in both languages: "r<row>c<col>" and "de-r<row>c<col>".
QMap<QString, QString> Filled(int rows, int cols)
{
    QMap<QString, QString> values{{u"rows"_s, QString::number(rows)},
                                  {u"cols"_s, QString::number(cols)}};
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            // In a key the number after "c" is the row and the number after "r" the column, the
            // reverse of the text. Row 1, column 4 has the key c1r4 and holds "r1c4".
            const QString key = u"cells.c%1r%2"_s.arg(r).arg(c);
            values[key] = u"r%1c%2"_s.arg(r).arg(c);
            values[key + u"-de"_s] = u"de-r%1c%2"_s.arg(r).arg(c);
        }
    }
    return values;
}

TEST_F(TableEditTest, WithoutCountsItOpensFourByFourAndAnAddedRowMakesFive)
{
    open({{u"caption"_s, u"Hours"_s}, {u"caption-de"_s, u"Zeiten"_s}});
    EXPECT_EQ(edit->RowCount(), 4);
    EXPECT_EQ(edit->ColCount(), 4);
    EXPECT_EQ(edit->Caption(), u"Hours"_s);
    // The result is the new row's index counted from zero, so 4 is the fifth row.
    EXPECT_EQ(edit->AddRow(), 4);
    EXPECT_EQ(copied(u"rows"_s), u"5"_s);
    EXPECT_EQ(edit->RowCount(), 5);
    EXPECT_EQ(edit->ColCount(), 4);
    // Only the copy changed.
    EXPECT_EQ(brick->ReadString(u"table.rows"_s, u"<absent>"_s), u"<absent>"_s);

    german();
    EXPECT_EQ(edit->Caption(), u"Zeiten"_s);
}

TEST_F(TableEditTest, ATwoByTwoTableRefusesBothDeletionsWithTheMessage)
{
    open(Filled(2, 2));
    // Taken before the refused deletions, so that the comparison at the end covers counts and
    // cells of both languages at once.
    const QString before = edit->EditedBrickval()->GenerateXML();
    EXPECT_FALSE(edit->DeleteRow(0));
    EXPECT_FALSE(edit->DeleteCol(1));
    EXPECT_EQ(main.messages,
              QStringList(2, u"A table needs to have at least 2 columns and 2 rows"_s));
    EXPECT_EQ(edit->EditedBrickval()->GenerateXML(), before);
}

TEST_F(TableEditTest, MovingARowOfAWideTableMovesEveryCellInBothLanguages)
{
    // Five columns are one more than a table has without counts, so a move that handled only four
    // would leave column 4 behind and fail here.
    QMap<QString, QString> values = Filled(2, 5);
    // A cell translated without a value of the main language keeps that shape where it goes.
    values.remove(u"cells.c0r4"_s);
    open(values);
    ASSERT_TRUE(edit->ExchangeRows(0, 1));
    for (int c = 0; c < 5; ++c) {
        SCOPED_TRACE(c);
        const QString row0 = u"cells.c0r%1"_s.arg(c), row1 = u"cells.c1r%1"_s.arg(c);
        EXPECT_EQ(copied(row0), u"r1c%1"_s.arg(c));
        EXPECT_EQ(copied(row0 + u"-de"_s), u"de-r1c%1"_s.arg(c));
        // Row 0 had no main text in column 4, so row 1 has none there after the exchange, while
        // its German text must still arrive.
        EXPECT_EQ(copied(row1), c == 4 ? u"<absent>"_s : u"r0c%1"_s.arg(c));
        EXPECT_EQ(copied(row1 + u"-de"_s), u"de-r0c%1"_s.arg(c));
    }
    // Moving back gives every cell its value again, the missing one missing.
    ASSERT_TRUE(edit->ExchangeRows(1, 0));
    EXPECT_EQ(copied(u"cells.c0r4"_s), u"<absent>"_s);
    EXPECT_EQ(copied(u"cells.c1r4"_s), u"r1c4"_s);
    EXPECT_EQ(copied(u"cells.c0r3-de"_s), u"de-r0c3"_s);
    // Two rows have the indexes 0 and 1, so 2 is out of range and the move is refused.
    EXPECT_FALSE(edit->ExchangeRows(0, 2));
}

TEST_F(TableEditTest, MovingAColumnOfATallTableMovesEveryCellInBothLanguages)
{
    open(Filled(5, 2));
    ASSERT_TRUE(edit->ExchangeCols(1, 0));
    for (int r = 0; r < 5; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(copied(u"cells.c%1r0"_s.arg(r)), u"r%1c1"_s.arg(r));
        EXPECT_EQ(copied(u"cells.c%1r1-de"_s.arg(r)), u"de-r%1c0"_s.arg(r));
    }
}

TEST_F(TableEditTest, DeletingColumnOneOfFourCarriesItToTheEndAndAColumnAddedThenIsEmpty)
{
    open(Filled(2, 4));
    ASSERT_TRUE(edit->DeleteCol(1));
    EXPECT_EQ(copied(u"cols"_s), u"3"_s);
    // The original column now found at each place. Deleting column 1 moves columns 2 and 3 one to
    // the left and puts 1 at index 3, which is beyond the new count of 3 but still stored.
    const int former[] = {0, 2, 3, 1};
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 4; ++c) {
            SCOPED_TRACE(u"row %1 column %2"_s.arg(r).arg(c).toStdString());
            const QString key = u"cells.c%1r%2"_s.arg(r).arg(c);
            EXPECT_EQ(copied(key), u"r%1c%2"_s.arg(r).arg(former[c]));
            EXPECT_EQ(copied(key + u"-de"_s), u"de-r%1c%2"_s.arg(r).arg(former[c]));
        }
    }
    // The deleted texts come back into range with the column: they are cleared in both
    // languages, so the page shows the new column as empty as the grid does.
    EXPECT_EQ(edit->AddCol(), 3);
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(edit->CellText(r, 3), u" "_s);
        EXPECT_EQ(copied(u"cells.c%1r3-de"_s.arg(r)), u"<absent>"_s);
    }
    german();
    // Cell gives an empty string for the new column, where CellText gives a single blank to show.
    EXPECT_EQ(edit->Cell(0, 3), QString());
    EXPECT_EQ(edit->Cell(0, 2), u"de-r0c3"_s);
}

TEST_F(TableEditTest, ARowAddedAfterADeletionIsEmptyInEveryLanguage)
{
    open(Filled(3, 2));
    ASSERT_TRUE(edit->DeleteRow(0));
    EXPECT_EQ(copied(u"rows"_s), u"2"_s);
    // Row 1 has moved up to 0, and the deleted row 0 now lies at index 2, outside the count, until
    // AddRow takes that index back into range.
    EXPECT_EQ(copied(u"cells.c0r0"_s), u"r1c0"_s);
    EXPECT_EQ(copied(u"cells.c2r1-de"_s), u"de-r0c1"_s);
    EXPECT_EQ(edit->AddRow(), 2);
    for (const QString &key : {u"cells.c2r0"_s, u"cells.c2r0-de"_s, u"cells.c2r1-de"_s})
        EXPECT_EQ(copied(key), u"<absent>"_s) << key.toStdString();
}

TEST(TableCellText, ThePlainTextTestAcceptsOnlyLineMarkup)
{
    const struct
    {
        QString html;
        bool plain;
    } cases[] = {
        {u"Price"_s, true},
        {u"Price<div><br></div><div>per month</div>"_s, true},
        {u""_s, true},
        {u"<b>Price</b>"_s, false},
        {u"Salt &amp; pepper"_s, false},
        {u"<div class=\"x\">Price</div>"_s, false},
        {u"<a href=\"#\">x</a>"_s, false},
    };
    // Bare div and br tags pass, as does empty text. Another tag, an attribute on a div or an
    // entity such as &amp; is enough to make a cell not plain.
    for (const auto &c : cases)
        EXPECT_EQ(IsPlainTableCell(c.html), c.plain) << c.html.toStdString();
}

TEST(TableCellText, TheEditorsLinesAreStoredAsDivLinesAndShownWithBlanks)
{
    // The first line stands bare, each later line has a div of its own, and an empty line is a div
    // holding a br.
    const QString stored = u"Price<div><br></div><div>per month</div>"_s;
    EXPECT_EQ(TableCellFromLines(u"Price\n\nper month"_s), stored);
    // Windows line ends, a middle line of blanks only, blanks at a line's end and a final line
    // break all lead to the same stored text.
    EXPECT_EQ(TableCellFromLines(u"Price\r\n  \r\nper month  \r\n"_s), stored);
    EXPECT_EQ(TableCellFromLines(QString()), QString());
    EXPECT_EQ(TableCellEditorText(stored), u"Price\n\nper month"_s);
    // Each line break of the editor's text becomes one blank, here two. The stored form of the
    // same lines gives three in TableCellText, so the two results are not interchangeable.
    EXPECT_EQ(TableEditorLinesText(u"Price\n\nper month"_s), u"Price  per month"_s);
    EXPECT_EQ(TableCellText(stored), u"Price   per month"_s);
    EXPECT_EQ(TableCellText(u"<b></b>"_s), u" "_s);
    EXPECT_EQ(TableCellText(u"Salt &amp; <i>pepper</i>"_s), u"Salt & pepper"_s);
}

TEST_F(TableEditTest, ACellIsEditedInTheCurrentLanguageAndAnEmptiedCellStaysEditable)
{
    open(Filled(2, 2));
    german();
    edit->StoreCell(1, 0, u"Preis\n\npro Monat"_s);
    // Only the element with the language suffix changes; row 1, column 0 of the main language
    // keeps its text.
    EXPECT_EQ(copied(u"cells.c1r0-de"_s), u"Preis<div><br></div><div>pro Monat</div>"_s);
    EXPECT_EQ(copied(u"cells.c1r0"_s), u"r1c0"_s);

    edit->StoreCell(0, 1, QString());
    // The element remains with an empty value: had it been removed, copied() would return its
    // marker instead.
    EXPECT_EQ(copied(u"cells.c0r1-de"_s), QString());
    // An empty value of a language stands for the main language's.
    EXPECT_EQ(edit->CellText(0, 1), u"r0c1"_s);
    EXPECT_TRUE(edit->CanEditCell(0, 1));

    site->SetFMLVars(QString(), true);
    edit->StoreCell(0, 0, QString());
    EXPECT_EQ(copied(u"cells.c0r0"_s), QString());
    // In the main language there is no other text to fall back on, so the emptied cell shows as a
    // blank, unlike the German one above.
    EXPECT_EQ(edit->CellText(0, 0), u" "_s);
    EXPECT_TRUE(edit->CanEditCell(0, 0));
}

TEST_F(TableEditTest, CancelLeavesTheDocumentAsItWasAndOKReplacesTheTableWhole)
{
    open(Filled(3, 3));
    const QString document = site->FXMLData->GenerateXML();
    {
        // A second edit on the same paragraph, which ends with its block without Apply; that is
        // what Cancel amounts to here.
        TQxTableEdit cancelled(*site, brick);
        cancelled.AddRow();
        cancelled.AddCol();
        cancelled.ExchangeRows(0, 2);
        cancelled.DeleteCol(0);
        cancelled.StoreCell(1, 1, u"new"_s);
    }
    EXPECT_EQ(site->FXMLData->GenerateXML(), document);
    EXPECT_FALSE(site->Modified());

    // The language has to be switched before Apply, which stores the caption and legend it is
    // given under the current language, here caption-de and legend-de.
    german();
    edit->ExchangeRows(0, 1);
    ASSERT_TRUE(edit->Apply(u"Zeiten"_s, u"Legende"_s));
    EXPECT_EQ(brick->ReadString(u"table.cells.c0r0-de"_s), u"de-r1c0"_s);
    EXPECT_EQ(brick->ReadString(u"table.caption-de"_s), u"Zeiten"_s);
    EXPECT_EQ(brick->ReadString(u"table.legend-de"_s), u"Legende"_s);
    // The options of the paragraph editor come along unchanged.
    EXPECT_EQ(brick->ReadString(u"table.topheader"_s), u"0"_s);
    EXPECT_EQ(brick->FindTag(u"table"_s)->GetAttr(u"used"_s), u"yes"_s);
    // Comparing the generated XML of both tables covers every element, including those not checked
    // one by one above.
    EXPECT_EQ(brick->FindTag(u"table"_s)->GenerateXML(),
              edit->EditedBrickval()->FindTag(u"table"_s)->GenerateXML());
}

} // namespace uqxTableEdit_test
