#pragma once

#include "SharedUni/sNKWinCompat.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class TQxTopic;
class TXMLTag;

// The colours that new rows of a chart take in turn, by their row index.
const QStringList &ChartDefaultColors();
// The colour of a stored dataset colour in any CSS form: "#rgb" or "#rrggbb", rgb(), rgba(),
// hsl(), hsla() in any letter case, or a colour name. White when the text is none of these.
TColor ChartColorOf(const QString &text);
// The stored form of a dataset colour: "rgb(r,g,b)" in decimal.
QString ChartColorText(TColor color);

// The data of a chart paragraph as the chart data dialog edits it: one tab per chart label
// and, on every tab, one row per dataset (each row's label and colour are the same on every tab,
// its value differs per tab). A single-dataset chart ("pie", "doughnut", "polar") shows its
// first tab only and each row is one entry of the chart. Tabs and rows are known by ids that
// stay with them whatever is added or deleted around them. Nothing is written into the paragraph
// before Write().
class TQxChartData
{
public:
    TQxChartData(TQxTopic &ATopic, TXMLTag *ABrickVal);

    // The chart type read at opening; FData1 for the types with several datasets over labels.
    QString FType;
    bool FData1 = true;
    // The dataset labels and colour texts, one per row in row order. The colours start as stored
    // and become "#RRGGBB" once refreshed from the controls of a tab.
    QStringList FLabels;
    QStringList FColors;

    // Tabs, in order.
    int TabCount() const { return int(FTabs.size()); }
    int TabId(int index) const;
    // The index of the tab with that id; -1 when there is none.
    int TabIndex(int tabId) const;
    QString TabCaption(int tabId) const;
    // Line breaks become blanks: a caption is one line of the stored labels.
    void SetTabCaption(int tabId, const QString &caption);

    // Rows, in order.
    int RowCount() const { return int(FRows.size()); }
    int RowId(int index) const;
    int RowIndex(int rowId) const;
    QString Label(int rowId) const;
    void SetLabel(int rowId, const QString &label);
    TColor Color(int rowId) const;
    void SetColor(int rowId, TColor color);
    // The value of a row on a tab as typed; "0" when there is none.
    QString Value(int tabId, int rowId) const;
    void SetValue(int tabId, int rowId, const QString &value);

    // Appends a tab whose rows hold "0"; its id.
    int AddTab(const QString &caption);
    // The caption of a new tab: "Data tab" and the number it would have.
    QString NewTabCaption() const;
    // Appends a tab with NewTabCaption(); its id.
    int AddNewTab();
    // The only tab cannot go.
    bool CanDeleteTab() const { return FTabs.size() > 1; }
    // Deletes the tab; the index of the tab to show then (the same index, or the last tab), or
    // -1 when nothing was deleted.
    int DeleteTab(int tabId);
    // The question asked before the tab goes.
    QString DeleteTabQuestion(int tabId) const;

    // Appends a row to every tab, its label and colour taken from FLabels and FColors when they
    // reach that far, else the defaults of its index (added to the lists); its id.
    int AddRow();
    // The label a row at that index takes when the lists hold none.
    QString DefaultLabel(int index) const;
    // The last row cannot go.
    bool CanDeleteRow() const { return FRows.size() > 1; }
    // Deletes the row on every tab with its label and colour; false when nothing was deleted.
    bool DeleteRow(int rowId);
    // The question asked before the row goes.
    QString DeleteRowQuestion(int rowId) const;

    // Takes the rows' labels and colours as the controls of the shown tab hold them, in row
    // order (a list shorter than the rows leaves the rest as they were).
    void RefreshLists(const QStringList &labels, const QList<TColor> &colors);

    // Replaces the chart's labels and datasets of the paragraph with the data: the tab captions
    // as the labels, one dataset per row with its label, "rgb(r,g,b)" colour and one integer
    // per tab (0 for a value that is no integer).
    void Write();

private:
    struct TTab
    {
        int Id = 0;
        QString Caption;
        QHash<int, QString> Values;
    };

    TQxTopic &FTopic;
    TXMLTag *FBrickVal;
    QList<TTab> FTabs;
    QList<int> FRows;
    int FNextId = 1;
};
