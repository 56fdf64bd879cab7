/*
 * Builds the chart data window from an in-memory copy of the chart and keeps the two in step while
 * the user edits. Values belong to a tab and a row, labels and colours to a row alone, so the same
 * label and colour editors appear on several tabs. Edits go into FData as they happen; on a page
 * change RefreshLists reads the tab being left and FillActiveTab then loads the tab being shown.
 * FUpdating mutes the change handlers while code moves pages or fills editors. The paragraph is
 * written when OK calls FData.Write.
 */
#include "editor/dialogs/fqxDialogChart.h"

#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/sNKColorBox.h"
#include "app/uqxDataModule.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"
#include "model/uqxTopic.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRowHeight = 52;

// A tab caption as the tab bar shows it: an "&" is a character, not a mnemonic.
QString TabText(const QString &caption)
{
    // The copy is needed because replace changes the string it is called on. "R&D" becomes "R&&D",
    // which Qt draws as "R&D".
    return QString(caption).replace(u'&', u"&&"_s);
}

} // namespace

// FData is read in the initializer list, so the body can already ask it for tabs, rows and FData1.
// Signals of the page control and buttons are connected near the end, after the pages exist and
// the first is filled.
TQxDialogChart::TQxDialogChart(QWidget *AOwner, TQxTopic *ATopic, TXMLTag *ABrickval)
    : TQxCustomDialog(AOwner)
    , FTopic(ATopic)
    , FBrickval(ABrickval)
    , FData(*ATopic, ABrickval)
{
    const TNKWaitCursor wait;
    setObjectName(u"QxDialogChart"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    setWindowTitle(_("Chart data"));

    nklNewTab = new QToolButton(this);
    nklNewTab->setObjectName(u"nklNewTab"_s);
    nklNewTab->setText(_("Add new data tab"));
    nklDeleteTab = new QToolButton(this);
    nklDeleteTab->setObjectName(u"nklDeleteTab"_s);
    nklDeleteTab->setText(_("Delete current data tab"));
    nklNewTab->setIcon(ProgramIcon(u"plus-circle"_s));
    nklDeleteTab->setIcon(ProgramIcon(u"trash-can-outline"_s));
    for (QToolButton *button : {nklNewTab, nklDeleteTab}) {
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(u"PageControl1"_s);
    QHBoxLayout *buttons = MakeOKCancelRow(this, btnOK, btnCancel, _("OK"));

    auto *tabButtons = new QHBoxLayout;
    tabButtons->addWidget(nklNewTab);
    tabButtons->addSpacing(24);
    tabButtons->addWidget(nklDeleteTab);
    tabButtons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tabButtons);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);

    FUpdating = true;
    for (int i = 0; i < FData.TabCount(); ++i)
        AddTabControls(FData.TabId(i));
    FUpdating = false;
    PageControl1->setCurrentIndex(0);
    // Set by hand because the page change handler is not connected yet. RefreshLists depends on
    // this id to find the tab whose editors it reads.
    FActiveTabId = FData.TabId(0);
    FillActiveTab();

    setMinimumSize(939, 652);
    resize(939, 652);
    // Without FData1 the extra pages are hidden, not left out: they stay in FTabs and keep
    // receiving rows, so positions in FTabs and in the page control still match.
    if (!FData.FData1) {
        // One dataset: the first tab holds the chart's entries, and there is nothing to tab to.
        for (int i = 1; i < PageControl1->count(); ++i)
            PageControl1->setTabVisible(i, false);
        PageControl1->tabBar()->hide();
        nklNewTab->hide();
        nklDeleteTab->hide();
        if (!FTabs.isEmpty()) {
            FTabs[0].lblName->hide();
            FTabs[0].edtName->hide();
        }
        // The minimum has to drop first, since Qt would hold a resize to 531 at the earlier
        // minimum width of 939.
        setMinimumSize(531, 652);
        resize(531, 652);
    }

    // The paragraph editor gives no owner: the dialog stands over the program's main window.
    QWidget *over = AOwner ? AOwner->window() : nullptr;
    // The search matters only while no window is found: the first visible main window is taken and
    // later ones are passed over.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (!over && qobject_cast<QMainWindow *>(top) && top->isVisible())
            over = top;
    // Subtracting half the dialog's own size centres it. For a 939 by 652 dialog over a frame
    // centred at (960, 540), rect().center() is (469, 325) and the top left corner lands at (491,
    // 215).
    if (over)
        move(over->frameGeometry().center() - rect().center());

    connect(PageControl1, &QTabWidget::currentChanged, this,
            [this](int index) { PageControl1Change(index); });
    connect(nklNewTab, &QToolButton::clicked, this, [this] { nklNewTabClick(); });
    connect(nklDeleteTab, &QToolButton::clicked, this, [this] { nklDeleteTabClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    AfterConstruction();
}

// Handlers hold tab ids because positions shift when a tab is deleted. Gives -1 for an id that has
// no controls.
int TQxDialogChart::TabIndexOf(int tabId) const
{
    for (int i = 0; i < FTabs.size(); ++i)
        if (FTabs[i].TabId == tabId)
            return i;
    return -1;
}

// FData gets the tab first, as the controls read their caption and rows from it by id. The new
// page is last, so count() - 1 selects it.
void TQxDialogChart::AddTab(const QString &tabTitle)
{
    const int tabId = FData.AddTab(tabTitle);
    AddTabControls(tabId);
    PageControl1->setCurrentIndex(PageControl1->count() - 1);
}

// The tab must already exist in FData. Rows are created in FData's order, which is the order
// RefreshLists later hands labels and colours back in.
void TQxDialogChart::AddTabControls(int tabId)
{
    TTabControls tab;
    tab.TabId = tabId;
    tab.Page = new QWidget(PageControl1);
    tab.lblName = new QLabel(_("Data tab name"), tab.Page);
    tab.lblName->setObjectName(u"lblName"_s);
    tab.edtName = new QLineEdit(FData.TabCaption(tabId), tab.Page);
    tab.edtName->setObjectName(u"edtName"_s);
    tab.btnAddRow = new QPushButton(
        FData.FData1 ? _("Add new dataset values") : _("Add a new value"), tab.Page);
    tab.btnAddRow->setObjectName(u"btnAddRow"_s);
    tab.btnAddRow->setIcon(ProgramIcon(u"plus-circle"_s));
    // Push buttons in a dialog are auto-default, so without this Enter in a line edit could add a
    // row.
    tab.btnAddRow->setAutoDefault(false);
    tab.Scroll = new QScrollArea(tab.Page);
    tab.Scroll->setObjectName(u"Scroll"_s);
    tab.Scroll->setWidgetResizable(true);
    tab.Scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Created without a parent because setWidget below hands it to the scroll area, which then
    // owns it.
    tab.RowsPanel = new QWidget;
    tab.RowsLayout = new QVBoxLayout(tab.RowsPanel);
    tab.RowsLayout->setContentsMargins(0, 0, 0, 0);
    tab.RowsLayout->setSpacing(0);
    // Takes up the free height under the rows. AddRowControls counts on it being the last layout
    // item.
    tab.RowsLayout->addStretch();
    tab.Scroll->setWidget(tab.RowsPanel);

    auto *top = new QHBoxLayout;
    top->addWidget(tab.lblName);
    top->addWidget(tab.edtName, 1);
    top->addSpacing(16);
    top->addWidget(tab.btnAddRow);
    top->addStretch(1);
    auto *page = new QVBoxLayout(tab.Page);
    page->addLayout(top);
    page->addWidget(tab.Scroll, 1);

    // The caption is read back from FData after the edit, so the tab shows what FData holds. The
    // position is looked up at each edit because tabs before this one may have gone.
    QLineEdit *name = tab.edtName;
    connect(name, &QLineEdit::textChanged, this, [this, tabId](const QString &text) {
        if (FUpdating)
            return;
        FData.SetTabCaption(tabId, text);
        const int index = TabIndexOf(tabId);
        if (index >= 0)
            PageControl1->setTabText(index, TabText(FData.TabCaption(tabId)));
    });
    connect(tab.btnAddRow, &QPushButton::clicked, this, [this] { AddRowClick(); });

    // append stores a copy, so from here on rows must go into FTabs.last(); adding them to the
    // local tab would lose them.
    FTabs.append(tab);
    PageControl1->addTab(tab.Page, TabText(FData.TabCaption(tabId)));
    for (int j = 0; j < FData.RowCount(); ++j)
        AddRowControls(FTabs.last(), FData.RowId(j));
}

// Pass an element of FTabs, since the new row is recorded in its Rows. Label, value and colour are
// read from FData while the editors are built, before their signals are connected, so nothing is
// written back.
void TQxDialogChart::AddRowControls(TTabControls &tab, int rowId)
{
    TRowControls row;
    row.RowId = rowId;
    row.Panel = new QWidget(tab.RowsPanel);
    row.Panel->setObjectName(u"Row"_s);
    row.Panel->setFixedHeight(kRowHeight);
    row.lblLabel = new QLabel(FData.FData1 ? _("Dataset label") : _("Label"), row.Panel);
    row.edtLabel = new QLineEdit(FData.Label(rowId), row.Panel);
    row.edtLabel->setObjectName(u"edtLabel"_s);
    row.edtLabel->setFixedWidth(200);
    auto *lblValue = new QLabel(_("Value"), row.Panel);
    // The validator set below restrains typing, not text set by code, so a stored value shows as
    // it is. Typing allows up to 999999999, which fits a 32-bit integer where ten digits might
    // not; an empty field is allowed too and reaches SetValue as empty text.
    row.edtValue = new QLineEdit(FData.Value(tab.TabId, rowId), row.Panel);
    row.edtValue->setObjectName(u"edtValue"_s);
    row.edtValue->setFixedWidth(60);
    // Digits only, and few enough that the value stays a whole number of the chart.
    row.edtValue->setValidator(
        new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,9}"_s), row.edtValue));
    auto *lblColor = new QLabel(_("Color"), row.Panel);
    row.clrColor = new TNKColorBox(row.Panel);
    row.clrColor->setObjectName(u"clrColor"_s);
    row.clrColor->SetSelected(FData.Color(rowId));
    row.btnDelete = new QToolButton(row.Panel);
    row.btnDelete->setObjectName(u"btnDelete"_s);
    row.btnDelete->setAutoRaise(true);
    row.btnDelete->setIcon(ProgramIcon(u"trash-can-outline"_s));
    row.btnDelete->setToolTip(_("Delete"));

    auto *layout = new QHBoxLayout(row.Panel);
    layout->setContentsMargins(8, 0, 4, 0);
    layout->addWidget(row.lblLabel);
    layout->addWidget(row.edtLabel);
    layout->addSpacing(8);
    layout->addWidget(lblValue);
    layout->addWidget(row.edtValue);
    layout->addSpacing(8);
    layout->addWidget(lblColor);
    layout->addWidget(row.clrColor);
    layout->addSpacing(8);
    layout->addWidget(row.btnDelete);
    layout->addStretch();
    // Before the closing stretch: rows stack from the top.
    tab.RowsLayout->insertWidget(tab.RowsLayout->count() - 1, row.Panel);

    // The handlers capture ids by value: tab refers to a list element that can move when FTabs
    // changes.
    const int tabId = tab.TabId;
    connect(row.edtLabel, &QLineEdit::textChanged, this, [this, rowId](const QString &text) {
        if (!FUpdating)
            FData.SetLabel(rowId, text);
    });
    // Values go to FData here alone; RefreshLists gathers just labels and colours.
    connect(row.edtValue, &QLineEdit::textChanged, this, [this, tabId, rowId](const QString &text) {
        if (!FUpdating)
            FData.SetValue(tabId, rowId, text);
    });
    TNKColorBox *box = row.clrColor;
    connect(box, &TNKColorBox::OnChange, this, [this, rowId, box] {
        if (!FUpdating)
            FData.SetColor(rowId, box->Selected());
    });
    connect(row.btnDelete, &QToolButton::clicked, this, [this, rowId] { DeleteRowClick(rowId); });
    tab.Rows.append(row);
}

// Uses FActiveTabId, not the current page, because during a page change the page control already
// points at the new tab. The lists carry no ids: entry i stands for row i, so Rows must keep the
// same order on every tab. Does nothing when the id names no tab.
void TQxDialogChart::RefreshLists()
{
    const int index = TabIndexOf(FActiveTabId);
    if (index < 0)
        return;
    QStringList labels;
    QList<TColor> colors;
    for (const TRowControls &row : std::as_const(FTabs[index].Rows)) {
        labels.append(row.edtLabel->text());
        colors.append(row.clrColor->Selected());
    }
    FData.RefreshLists(labels, colors);
}

// Brings over label and colour edits made on another tab. Values need no reload, since a value has
// its editor on one tab only. It also makes the current page the one RefreshLists will read next.
void TQxDialogChart::FillActiveTab()
{
    const int index = PageControl1->currentIndex();
    if (index < 0 || index >= FTabs.size())
        return;
    const TNKWaitCursor wait;
    FActiveTabId = FTabs[index].TabId;
    FUpdating = true;
    for (const TRowControls &row : std::as_const(FTabs[index].Rows)) {
        row.edtLabel->setText(FData.Label(row.RowId));
        row.clrColor->SetSelected(FData.Color(row.RowId));
    }
    FUpdating = false;
}

void TQxDialogChart::PageControl1Change(int index)
{
    Q_UNUSED(index);
    if (FUpdating)
        return;
    // The tab left behind holds the truth until now.
    RefreshLists();
    FillActiveTab();
}

// The row is added to every tab, hidden ones included, so that all Rows lists stay equal in length
// and order. Painting is off meanwhile, to avoid a redraw for each tab.
void TQxDialogChart::AddRowClick()
{
    const int active = PageControl1->currentIndex();
    FUpdating = true;
    setUpdatesEnabled(false);
    const int rowId = FData.AddRow();
    for (TTabControls &tab : FTabs)
        AddRowControls(tab, rowId);
    setUpdatesEnabled(true);
    FUpdating = false;
    if (active < 0 || active >= FTabs.size())
        return;
    const TRowControls &row = FTabs[active].Rows.constLast();
    FTabs[active].Scroll->ensureWidgetVisible(row.Panel);
    row.edtValue->setFocus();
}

void TQxDialogChart::DeleteRowClick(int rowId)
{
    if (!FData.CanDeleteRow())
        return;
    // The question and the deletion both work from FData, so it first takes what the editors show.
    RefreshLists();
    if (qxMessageDlg(FData.DeleteRowQuestion(rowId), mtConfirmation, TQxMsgDlgButtons::YesCancel) !=
        mrYes)
        return;
    setUpdatesEnabled(false);
    // Painting resumes when the function is left, by whatever path.
    const auto unfreeze = qScopeGuard([this] { setUpdatesEnabled(true); });
    // Takes the focus out of the row before it is hidden; otherwise Qt would pass it on to a
    // neighbouring widget.
    btnOK->setFocus();
    FData.DeleteRow(rowId);
    // Ids find the row on each tab. With rows 1, 2, 3, deleting 2 leaves 1, 3 everywhere. The loop
    // stops right after removeAt, so the shifted positions are not used.
    for (TTabControls &tab : FTabs)
        for (int j = 0; j < tab.Rows.size(); ++j)
            if (tab.Rows[j].RowId == rowId) {
                // The click came from a button of this row: the row goes once the click is over.
                QWidget *panel = tab.Rows[j].Panel;
                tab.RowsLayout->removeWidget(panel);
                panel->hide();
                panel->deleteLater();
                tab.Rows.removeAt(j);
                break;
            }
}

void TQxDialogChart::nklNewTabClick()
{
    // Must come before AddTab, because the new page builds its rows from FData's labels and
    // colours.
    RefreshLists();
    FUpdating = true;
    setUpdatesEnabled(false);
    AddTab(FData.NewTabCaption());
    setUpdatesEnabled(true);
    FUpdating = false;
    // The page change was muted by FUpdating, so the new tab is made the active one here.
    FillActiveTab();
}

void TQxDialogChart::nklDeleteTabClick()
{
    const int index = PageControl1->currentIndex();
    if (index < 0 || index >= FTabs.size() || !FData.CanDeleteTab())
        return;
    const int tabId = FTabs[index].TabId;
    if (qxMessageDlg(FData.DeleteTabQuestion(tabId), mtConfirmation, TQxMsgDlgButtons::YesCancel) !=
        mrYes)
        return;
    // The labels and colours of the tab about to go are saved first, since they belong to rows
    // that live on in the other tabs.
    RefreshLists();
    const int next = FData.DeleteTab(tabId);
    // removeTab can switch pages while FTabs still holds the removed entry; a handler running then
    // would pair pages with the wrong controls.
    FUpdating = true;
    QWidget *page = FTabs[index].Page;
    PageControl1->removeTab(index);
    // removeTab takes the page out without deleting it.
    page->deleteLater();
    FTabs.removeAt(index);
    // Applied after the removal, so next counts among the remaining tabs. FillActiveTab then
    // replaces FActiveTabId, which still names the deleted tab.
    PageControl1->setCurrentIndex(next);
    FUpdating = false;
    FillActiveTab();
}

// The editors are read before Write, and the dialog closes after it, so the caller sees mrOK once
// the paragraph is updated.
void TQxDialogChart::btnOKClick()
{
    const TNKWaitCursor wait;
    setUpdatesEnabled(false);
    RefreshLists();
    FData.Write();
    setUpdatesEnabled(true);
    done(mrOK);
}

// Without a topic or a paragraph the handler returns a default result and shows no dialog.
// Otherwise the result carries just the modal code, because the dialog has changed the paragraph
// itself.
void InstallChartDialog()
{
    EditorHooks().DialogChart = [](const TQxDialogChartArgs &args) {
        TQxDialogChartResult result;
        if (!args.ATopic || !args.ABrickVal)
            return result;
        TQxDialogChart dialog(args.AOwner, args.ATopic, args.ABrickVal);
        result.ModalResult = ExecModal(dialog);
        return result;
    };
}
