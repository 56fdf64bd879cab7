/*
 * Holds an editable copy of a chart paragraph's labels and datasets, and converts dataset colours
 * between CSS text and TColor. The constructor reads the paragraph into tabs and rows, the editing
 * methods change that copy by tab and row id, and Write() puts it back. FRows, FLabels and FColors
 * run in parallel by row index, while a tab keeps its values in a hash by row id, so adding or
 * deleting a row has to touch them all. Tab and row ids come from one counter starting at 1, which
 * leaves 0 free to mean none.
 */
#include "editor/dialogs/uqxChartData.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsCSS.h"
#include "SharedUni/sNKUtilsText.h"
#include "generator/paragraphs/uqxParaChart.h"
#include "locale/uqxTranslate.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxTopic.h"

#include <QColor>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// The lines of a text; a last line break ends the last line rather than starting an empty one.
QStringList LinesOf(const QString &text)
{
    // "\r\n" stands before "\r" in the pattern so that a Windows line end counts as one break; the
    // other way round it would split twice and leave an empty line between.
    static const QRegularExpression breaks(u"\r\n|\n|\r"_s);
    QStringList lines = text.split(breaks);
    // An empty text splits into one empty string, which is dropped as well, so it gives no lines.
    // "Jan\n\n" still gives two: "Jan" and an empty one.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

// The whole number of a value; 0 for anything else.
int IntegerOf(const QString &text)
{
    bool ok = false;
    // The conversion fails as a whole: "3.5", "12a" and a number beyond the range of int all give
    // 0, while " 12 " gives 12.
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// TColor keeps red in the lowest byte and blue in the third: 151, 187, 205 (hex 97, BB, CD)
// becomes 0xCDBB97.
TColor RGBColor(int red, int green, int blue)
{
    return TColor(red | (green << 8) | (blue << 16));
}

} // namespace

const QStringList &ChartDefaultColors()
{
    // Built once and kept for the life of the program, so the returned reference stays valid.
    // AddRow() picks from it by row index, so a changed order changes the colours new rows get.
    static const QStringList colors = {
        u"#dcdcdc"_s, u"#97bbcd"_s, u"#00904B"_s, u"#64BD4F"_s, u"#E13987"_s, u"#F191BA"_s,
        u"#FEEA65"_s, u"#E04836"_s, u"#F39D41"_s, u"#8D5924"_s, u"#5696BC"_s, u"#2F5168"_s,
        u"#257E78"_s, u"#40B8AF"_s, u"#6C2D58"_s, u"#B2577A"_s, u"#F6B17F"_s, u"#72CBDB"_s,
        u"#55134E"_s, u"#A0596B"_s, u"#FEC343"_s, u"#EF7351"_s, u"#404040"_s, u"#847C6A"_s,
        u"#A68D5D"_s, u"#818286"_s, u"#BCBDC1"_s};
    return colors;
}

TColor ChartColorOf(const QString &text)
{
    const QString value = text.trimmed().toLower();
    TAlphaColor parsed = 0;
    // The parsed value has red in bits 16 to 23 and blue in the lowest byte, the reverse of
    // TColor, hence the repacking. Its top byte is dropped, as a TColor made here carries no
    // opacity.
    if (ParseCSSColor(value, parsed))
        return RGBColor(int((parsed >> 16) & 0xFF), int((parsed >> 8) & 0xFF), int(parsed & 0xFF));
    if (value.startsWith(u'#')) {
        const TColor color = HTMLToColor(value);
        return color == clNone ? clWhite : color;
    }
    // A colour name; only letters, so that no other syntax of the colour parser slips in.
    static const QRegularExpression name(u"^[a-z]+$"_s);
    // The value is in lower case by now, so a to z is enough for the pattern.
    if (name.match(value).hasMatch()) {
        const QColor color = QColor::fromString(value);
        if (color.isValid())
            return RGBColor(color.red(), color.green(), color.blue());
    }
    return clWhite;
}

QString ChartColorText(TColor color)
{
    // Resolves a system colour to plain RGB first, as its raw value does not hold the three
    // components. 0xCDBB97 then gives "rgb(151,187,205)".
    const TColor rgb = ColorToRGB(color);
    return u"rgb(%1,%2,%3)"_s.arg(rgb & 0xFF).arg((rgb >> 8) & 0xFF).arg((rgb >> 16) & 0xFF);
}

TQxChartData::TQxChartData(TQxTopic &ATopic, TXMLTag *ABrickVal)
    : FTopic(ATopic)
    , FBrickVal(ABrickVal)
{
    FType = QxSettings::Get(ABrickVal, QxElementRows::kRowChart_Type);
    FData1 = FType == u"bar"_s || FType == u"radar"_s || FType == u"line"_s;
    // One dataset per line of values, which hold no line break; a label may hold one and is
    // read by its index so that it stays one row.
    const QStringList data = LinesOf(BrickVal_GetChartDataset(FTopic, FBrickVal, u"data"_s));
    // The lists are filled before any row exists, so that AddRow() finds a label and a colour at
    // each index and adds no defaults of its own.
    for (int j = 0; j < data.size(); ++j) {
        FLabels.append(BrickVal_GetChartData(FTopic, FBrickVal, j, u"label"_s));
        FColors.append(BrickVal_GetChartData(FTopic, FBrickVal, j, u"color"_s));
    }

    QStringList captions = LinesOf(BrickVal_GetChartLabels(FTopic, FBrickVal));
    // Rows live on tabs: a chart whose labels are all gone still gets one tab to hold them.
    if (captions.isEmpty())
        captions.append(QString());
    // The sample's labels come with the blank after each comma of its script text.
    for (const QString &caption : captions)
        AddTab(caption.trimmed());
    // The tabs already exist here, so AddRow() can put a "0" for the new row into each. With two
    // labels and three datasets the tabs get ids 1 and 2 and the rows 3, 4 and 5.
    const int datasets = int(FLabels.size());
    for (int j = 0; j < datasets; ++j)
        AddRow();
    // Values pair with tabs by position. With three tabs, "10,20" gives "10", "20" and "0";
    // numbers beyond the last tab are left out and so are not written back by Write().
    for (int j = 0; j < RowCount(); ++j) {
        const QStringList values = data.value(j).split(u',');
        for (int i = 0; i < TabCount(); ++i) {
            const QString value = values.value(i).trimmed();
            FTabs[i].Values[FRows[j]] = value.isEmpty() ? u"0"_s : value;
        }
    }
}

int TQxChartData::TabId(int index) const
{
    return index >= 0 && index < FTabs.size() ? FTabs[index].Id : 0;
}

int TQxChartData::TabIndex(int tabId) const
{
    for (int i = 0; i < FTabs.size(); ++i)
        if (FTabs[i].Id == tabId)
            return i;
    return -1;
}

QString TQxChartData::TabCaption(int tabId) const
{
    const int i = TabIndex(tabId);
    return i < 0 ? QString() : FTabs[i].Caption;
}

// An unknown id is ignored. "\r\n" turns into one blank, not two.
void TQxChartData::SetTabCaption(int tabId, const QString &caption)
{
    static const QRegularExpression breaks(u"\r\n|\n|\r"_s);
    const int i = TabIndex(tabId);
    if (i >= 0)
        FTabs[i].Caption = QString(caption).replace(breaks, u" "_s);
}

int TQxChartData::RowId(int index) const
{
    return index >= 0 && index < FRows.size() ? FRows[index] : 0;
}

int TQxChartData::RowIndex(int rowId) const
{
    return int(FRows.indexOf(rowId));
}

// An unknown id has index -1, for which value() returns an empty string rather than failing.
QString TQxChartData::Label(int rowId) const
{
    return FLabels.value(RowIndex(rowId));
}

void TQxChartData::SetLabel(int rowId, const QString &label)
{
    const int j = RowIndex(rowId);
    if (j >= 0 && j < FLabels.size())
        FLabels[j] = label;
}

TColor TQxChartData::Color(int rowId) const
{
    return ChartColorOf(FColors.value(RowIndex(rowId)));
}

// Stored as HTML text, not in the paragraph's rgb() form; Write() reads either form through
// ChartColorOf().
void TQxChartData::SetColor(int rowId, TColor color)
{
    const int j = RowIndex(rowId);
    if (j >= 0 && j < FColors.size())
        FColors[j] = ColorToHTML(color);
}

QString TQxChartData::Value(int tabId, int rowId) const
{
    const int i = TabIndex(tabId);
    return i < 0 ? u"0"_s : FTabs[i].Values.value(rowId, u"0"_s);
}

// Keeps the text as typed, even when it is no number, since the conversion waits for Write(). The
// row check keeps entries for deleted or unknown rows out of the hash.
void TQxChartData::SetValue(int tabId, int rowId, const QString &value)
{
    const int i = TabIndex(tabId);
    if (i >= 0 && FRows.contains(rowId))
        FTabs[i].Values[rowId] = value;
}

// The tab must be in FTabs before SetTabCaption() runs, because that looks it up by id. The
// caption goes through it so that line breaks are replaced here too.
int TQxChartData::AddTab(const QString &caption)
{
    TTab tab;
    tab.Id = FNextId++;
    for (int rowId : std::as_const(FRows))
        tab.Values.insert(rowId, u"0"_s);
    FTabs.append(tab);
    SetTabCaption(tab.Id, caption);
    return tab.Id;
}

QString TQxChartData::NewTabCaption() const
{
    return _("Data tab") + u' ' + QString::number(TabCount() + 1);
}

int TQxChartData::AddNewTab()
{
    return AddTab(NewTabCaption());
}

// Rows are untouched, as they belong to all tabs. With three tabs, deleting index 2 returns 1, the
// new last tab, and deleting index 0 returns 0, the tab that moved up.
int TQxChartData::DeleteTab(int tabId)
{
    const int i = TabIndex(tabId);
    if (i < 0 || !CanDeleteTab())
        return -1;
    FTabs.removeAt(i);
    return qMin(i, TabCount() - 1);
}

// The caption brings its own quotes and a closing blank, so the question ends in: tab "Jan" ?. An
// empty caption leaves out the quotes and gives: tab ?.
QString TQxChartData::DeleteTabQuestion(int tabId) const
{
    const QString caption = TabCaption(tabId);
    return FormatText(_("Please confirm you want to delete the current tab %s?"),
                      caption.isEmpty() ? QString() : u'"' + caption + u"\" "_s);
}

// The number is the index itself, counted from 0, unlike the number in NewTabCaption(): the fourth
// row gets "Dataset 3" or "Label 3".
QString TQxChartData::DefaultLabel(int index) const
{
    return (FData1 ? _("Dataset") : _("Label")) + u' ' + QString::number(index);
}

// At most one entry is added to each list, which is enough as long as neither is shorter than the
// rows were before the call. The default colours start again after the last: with 27 of them, row
// index 27 takes the first.
int TQxChartData::AddRow()
{
    const int n = RowCount();
    const int id = FNextId++;
    FRows.append(id);
    if (FLabels.size() <= n)
        FLabels.append(DefaultLabel(n));
    if (FColors.size() <= n)
        FColors.append(ChartDefaultColors().at(n % ChartDefaultColors().size()));
    for (TTab &tab : FTabs)
        tab.Values.insert(id, u"0"_s);
    return id;
}

// The index is taken before anything is removed, as it has to address the same row in FRows,
// FLabels and FColors. Removing from one list alone would shift the labels or colours of all later
// rows.
bool TQxChartData::DeleteRow(int rowId)
{
    const int j = RowIndex(rowId);
    if (j < 0 || !CanDeleteRow())
        return false;
    FRows.removeAt(j);
    if (j < FLabels.size())
        FLabels.removeAt(j);
    if (j < FColors.size())
        FColors.removeAt(j);
    for (TTab &tab : FTabs)
        tab.Values.remove(rowId);
    return true;
}

QString TQxChartData::DeleteRowQuestion(int rowId) const
{
    // A single-dataset chart shows one tab: its row is one value, not a series across tabs.
    if (!FData1)
        return _("Please confirm you want to delete this value ?");
    return FormatText(
        _("Please confirm you want to delete ALL values of \"%s\" from \"%s\" to \"%s\" "),
        QStringList{Label(rowId), FTabs.isEmpty() ? QString() : FTabs.constFirst().Caption,
                    FTabs.isEmpty() ? QString() : FTabs.constLast().Caption});
}

// Overwrites entries but never adds or removes any, so the lists stay in step with the rows;
// surplus labels or colours are ignored.
void TQxChartData::RefreshLists(const QStringList &labels, const QList<TColor> &colors)
{
    for (int j = 0; j < labels.size() && j < FLabels.size(); ++j)
        FLabels[j] = labels[j];
    for (int j = 0; j < colors.size() && j < FColors.size(); ++j)
        FColors[j] = ColorToHTML(colors[j]);
}

// The old data is reset before the new datasets are added one by one. The object itself is not
// changed, so editing can go on and Write() can be called again.
void TQxChartData::Write()
{
    BrickVal_ResetChartData(FBrickVal);
    QString labels;
    // Each caption ends with a line break, the last one too. LinesOf() drops just one final empty
    // line, so an empty last caption still counts as a label.
    for (const TTab &tab : std::as_const(FTabs))
        labels += tab.Caption + u"\r\n"_s;
    BrickVal_SetChartLabels(FTopic, FBrickVal, labels);
    for (int j = 0; j < RowCount(); ++j) {
        // One number per tab, in tab order, which is what ties a number to its label. A row
        // holding "12", "abc" and "3.5" is written as "12,0,0".
        QStringList values;
        for (const TTab &tab : std::as_const(FTabs))
            values.append(QString::number(IntegerOf(tab.Values.value(FRows[j]))));
        BrickVal_AddChartData(FTopic, FBrickVal, FLabels.value(j),
                              ChartColorText(ChartColorOf(FColors.value(j))), values.join(u','));
    }
}
