#pragma once

#include "app/fqxCustomForm.h"
#include "editor/dialogs/uqxChartData.h"

#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QToolButton;
class QVBoxLayout;
class TNKColorBox;
class TQxTopic;
class TXMLTag;

// Edits the data of a chart paragraph: one tab per chart label and, on every tab, one row per
// dataset with its label, its value on that tab and its colour. A single-dataset chart shows its
// first tab only, whose rows are the entries of the chart. OK rewrites the chart's labels and
// datasets in the paragraph; Cancel writes nothing.
class TQxDialogChart : public TQxCustomDialog
{
    Q_OBJECT

public:
    TQxDialogChart(QWidget *AOwner, TQxTopic *ATopic, TXMLTag *ABrickval);

    // The controls of one dataset row on one tab.
    struct TRowControls
    {
        int RowId = 0;
        QWidget *Panel = nullptr;
        QLabel *lblLabel = nullptr;
        QLineEdit *edtLabel = nullptr;
        QLineEdit *edtValue = nullptr;
        TNKColorBox *clrColor = nullptr;
        QToolButton *btnDelete = nullptr;
    };
    // The controls of one tab.
    struct TTabControls
    {
        int TabId = 0;
        QWidget *Page = nullptr;
        QLabel *lblName = nullptr;
        QLineEdit *edtName = nullptr;
        QPushButton *btnAddRow = nullptr;
        QScrollArea *Scroll = nullptr;
        QWidget *RowsPanel = nullptr;
        QVBoxLayout *RowsLayout = nullptr;
        QList<TRowControls> Rows;
    };

    // Appends a tab with that caption, its controls and its rows, and makes it the active tab.
    void AddTab(const QString &tabTitle);

    // The add button of a tab: a row on every tab, the focus in its value on the active tab.
    void AddRowClick();
    // The delete button of a row: asks, then deletes the row on every tab.
    void DeleteRowClick(int rowId);
    void nklNewTabClick();
    void nklDeleteTabClick();
    void btnOKClick();

    TQxTopic *FTopic;
    TXMLTag *FBrickval;
    TQxChartData FData;
    // Set while the dialog fills controls, so that their change handlers write nothing back.
    bool FUpdating = false;
    // Tab i of the page control, in its order.
    QList<TTabControls> FTabs;

    QToolButton *nklNewTab, *nklDeleteTab;
    QTabWidget *PageControl1;
    QPushButton *btnOK, *btnCancel;

private:
    // The controls of the active tab into FData's labels and colours.
    void RefreshLists();
    // The rows of the active tab from FData's labels and colours.
    void FillActiveTab();
    void PageControl1Change(int index);
    // The page of a tab of FData, with a row for each of its rows.
    void AddTabControls(int tabId);
    void AddRowControls(TTabControls &tab, int rowId);
    int TabIndexOf(int tabId) const;

    // The tab whose controls were last shown, so that they are read before another shows.
    int FActiveTabId = 0;
};

// Installs the dialog as the editor's DialogChart.
void InstallChartDialog();
