/*
 * A three-page wizard that turns the text of an order email into stock changes. ProcessText reads
 * the text box into FRows, ShowRows lists them in the tree, and ProcessRows checks them, hands
 * them to ApplyOrderRows and opens the result page, from which the user may go round again. FRows
 * holds the data and the tree mirrors it: tree item n stands for FRows[n], so both must keep the
 * same order. Typing in edtNewQty changes both at once, after eventFilter has screened the keys.
 */
#include "steps/shop/fqxDialogImportOrderEmail.h"

#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "app/fqxDialogSME.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"
#include "model/uqxSite.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QFont>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

// The links file's entry "EmailOrderHelp".
constexpr int kLinkEmailOrderHelp = 31;

// These values index the tree's columns and must follow the order of the header labels. colCount
// stays last, since its value, 5 here, sets the column count and ends the resizing loop in
// ShowRows.
enum TOrderColumn { colCode, colName, colOrdered, colStock, colNewQty, colCount };

// Gives an empty string when there is no clipboard or it holds no plain text, so callers need no
// null check.
QString ClipboardText()
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text() : QString();
}

} // namespace

TQxDialogImportOrderEmail::TQxDialogImportOrderEmail(QWidget *AOwner, TQxSite *ASite)
    : TQxCustomDialog(AOwner)
    , FSite(ASite)
{
    setObjectName(u"QxDialogImportOrderEmail"_s);
    // With CustomizeWindowHint the window gets just the hints named here, a title and a close
    // button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(_("Product Stock Update"));
    // Set before the end of the constructor, because the clipboard may be read there and
    // ReadOrderRows takes this text.
    sError = _("Error");

    PageControlWizard = Named(new QStackedWidget(this), u"PageControlWizard"_s);

    // The text page.
    tabTextImport = Named(new QWidget, u"tabTextImport"_s);
    lblInstruction = Named(new TDzHTMLText(tabTextImport), u"lblInstruction"_s);
    // The control must not open the link itself: the LinkClicked handler below looks up the
    // address and opens it.
    lblInstruction->AutoOpenLink = false;
    lblInstruction->setWordWrap(true);
    lblInstruction->SetText(_("Copy in the clipboard the entire text content of the order you "
                              "received by email then click on the Paste button.") +
                            u" <a:help>"_s + _("More...") + u"</a>"_s);
    btnPaste = Named(new QPushButton(_("Paste"), tabTextImport), u"btnPaste"_s);
    mmoOrderEmail = Named(new QPlainTextEdit(tabTextImport), u"mmoOrderEmail"_s);
    auto *textRow = new QHBoxLayout;
    textRow->addWidget(lblInstruction, 1);
    textRow->addWidget(btnPaste, 0, Qt::AlignTop);
    auto *textLayout = new QVBoxLayout(tabTextImport);
    textLayout->addLayout(textRow);
    textLayout->addWidget(mmoOrderEmail, 1);

    // The rows page.
    tabItemsList = Named(new QWidget, u"tabItemsList"_s);
    lblVerify = Named(new QLabel(_("Verify and update product quantities"), tabItemsList),
                      u"lblVerify"_s);
    lvwItems = Named(new QTreeWidget(tabItemsList), u"lvwItems"_s);
    lvwItems->setColumnCount(colCount);
    lvwItems->setHeaderLabels({_("Code"), _("Name"), _("Order quantity"),
                               _("Current quantity in stock"), _("New quantity")});
    lvwItems->setRootIsDecorated(false);
    lvwItems->setItemsExpandable(false);
    lvwItems->setAllColumnsShowFocus(true);
    lvwItems->setSelectionMode(QAbstractItemView::SingleSelection);
    lvwItems->setSelectionBehavior(QAbstractItemView::SelectRows);
    // No editing inside the tree: a quantity is changed through edtNewQty, whose handler keeps
    // FRows and the tree in step.
    lvwItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A tree view has no grid of its own, so the cell borders are drawn by the style sheet.
    lvwItems->setStyleSheet(u"QTreeWidget::item { border-right: 1px solid palette(midlight); "
                            "border-bottom: 1px solid palette(midlight); }"_s);
    // The spare width goes to the name column instead of the last one. The column count must be
    // set before this, as the header has no section colName until then.
    lvwItems->header()->setStretchLastSection(false);
    lvwItems->header()->setSectionResizeMode(colName, QHeaderView::Stretch);
    lblNewQty = Named(new QLabel(_("If you want to change the new quantity in stock of the "
                                   "selected item then type its new value :"),
                                 tabItemsList),
                      u"lblNewQty"_s);
    lblNewQty->setWordWrap(true);
    edtNewQty = Named(new QLineEdit(tabItemsList), u"edtNewQty"_s);
    edtNewQty->setMaximumWidth(120);
    // Only typed digits reach the box: no menu to paste other text in.
    edtNewQty->setContextMenuPolicy(Qt::NoContextMenu);
    // Sends the box's key presses through eventFilter before the box handles them.
    edtNewQty->installEventFilter(this);
    lblNewQty->setBuddy(edtNewQty);
    auto *qtyRow = new QHBoxLayout;
    qtyRow->addWidget(lblNewQty, 1);
    qtyRow->addWidget(edtNewQty);
    auto *rowsLayout = new QVBoxLayout(tabItemsList);
    rowsLayout->addWidget(lblVerify);
    rowsLayout->addWidget(lvwItems, 1);
    rowsLayout->addLayout(qtyRow);

    // The result page.
    tabResult = Named(new QWidget, u"tabResult"_s);
    lblDone = Named(
        new QLabel(_("The update of your item quantities has been successfully performed !"),
                   tabResult),
        u"lblDone"_s);
    QFont bold = lblDone->font();
    bold.setBold(true);
    lblDone->setFont(bold);
    lblWhatNow = Named(new QLabel(_("What would you like to do now ?"), tabResult),
                       u"lblWhatNow"_s);
    rbtContinue = Named(new QRadioButton(_("Continue with another order"), tabResult),
                        u"rbtContinue"_s);
    rbtFinish = Named(new QRadioButton(_("Finish"), tabResult), u"rbtFinish"_s);
    rbtContinue->setChecked(true);
    lblHint = Named(new QLabel(_("if you have another order you may copy it again into the "
                                 "Windows clipboard before to press 'Next'"),
                               tabResult),
                    u"lblHint"_s);
    lblHint->setWordWrap(true);
    auto *resultLayout = new QVBoxLayout(tabResult);
    resultLayout->addWidget(lblDone);
    resultLayout->addSpacing(12);
    resultLayout->addWidget(lblWhatNow);
    resultLayout->addWidget(rbtContinue);
    resultLayout->addWidget(rbtFinish);
    resultLayout->addSpacing(12);
    resultLayout->addWidget(lblHint);
    resultLayout->addStretch();

    PageControlWizard->addWidget(tabTextImport);
    PageControlWizard->addWidget(tabItemsList);
    PageControlWizard->addWidget(tabResult);
    PageControlWizard->setCurrentWidget(tabTextImport);

    // The bottom bar.
    lblErrorInfo = Named(new QLabel(_("Error = a line containing this message indicates that the "
                                      "item no longer exists in your catalogs with this "
                                      "reference code or type/color/size info"),
                                    this),
                         u"lblErrorInfo"_s);
    lblErrorInfo->setWordWrap(true);
    MakeRed(lblErrorInfo);
    lblErrorInfo->hide();
    btnPrevious = Named(new QPushButton(_("< Previous"), this), u"btnPrevious"_s);
    btnPrevious->hide();
    btnProcess = Named(new QPushButton(_("Next >"), this), u"btnProcess"_s);
    btnProcess->setDefault(true);
    btnCancel2 = Named(new QPushButton(_("Cancel"), this), u"btnCancel2"_s);
    auto *bar = new QHBoxLayout;
    bar->addWidget(lblErrorInfo, 1);
    bar->addWidget(btnPrevious);
    bar->addWidget(btnProcess);
    bar->addWidget(btnCancel2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControlWizard, 1);
    layout->addLayout(bar);

    // FOpenUrl, when set, takes the address in place of the system's own way of opening it.
    connect(lblInstruction, &TDzHTMLText::LinkClicked, this, [this] {
        const QString address = GetWebLinkURL(kLinkEmailOrderHelp);
        if (FOpenUrl)
            FOpenUrl(address);
        else
            ShellOpenURL(address);
    });
    connect(btnPaste, &QPushButton::clicked, this, [this] { btnPasteClick(); });
    connect(btnProcess, &QPushButton::clicked, this, [this] { btnProcessClick(); });
    connect(btnPrevious, &QPushButton::clicked, this, [this] { btnPreviousClick(); });
    connect(btnCancel2, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(lvwItems, &QTreeWidget::itemSelectionChanged, this, [this] {
        SelectRow(SelectedRow());
    });
    // Only the user's typing changes the row: filling the box on a selection writes nothing.
    connect(edtNewQty, &QLineEdit::textEdited, this, [this](const QString &text) {
        const int row = SelectedRow();
        if (row < 0)
            return;
        // The text is stored as typed, without a check; FirstInvalidOrderRow judges it when Next
        // is pressed. Typing 12 stores "1", then "12".
        FRows[row].NewQuantity = text;
        lvwItems->topLevelItem(row)->setText(colNewQty, text);
    });
    // The two radio buttons exclude each other, so the signal of one covers a change of either.
    connect(rbtFinish, &QRadioButton::toggled, this, [this] { UpdateProcessCaption(); });

    AfterConstruction();
    resize(760, 470);
    // Comes last because it may go straight on to the rows page, which needs the widgets made
    // above. If the clipboard holds an order, the wizard therefore opens with its rows already
    // listed.
    PasteOrderFromClipboard();
}

// True means that the clipboard text was taken as an order, not that rows were read from it:
// ProcessText may still show its warning and stay on the text page. On false the text box is left
// as it was.
bool TQxDialogImportOrderEmail::PasteOrderFromClipboard()
{
    const QString text = TrimOrderText(ClipboardText());
    if (text.isEmpty() || !IsOrderText(text))
        return false;
    mmoOrderEmail->setPlainText(text);
    ProcessText();
    return true;
}

// Unlike PasteOrderFromClipboard, this takes any text without testing it and does not read it yet;
// that happens on Next.
void TQxDialogImportOrderEmail::btnPasteClick()
{
    mmoOrderEmail->clear();
    mmoOrderEmail->insertPlainText(ClipboardText());
}

// One button serves the three pages, so the current page decides what it does. On the result page,
// continuing returns to the text page first, and the clipboard is then tried for another order.
void TQxDialogImportOrderEmail::btnProcessClick()
{
    QWidget *page = PageControlWizard->currentWidget();
    if (page == tabTextImport) {
        ProcessText();
    } else if (page == tabItemsList) {
        ProcessRows();
    } else if (rbtFinish->isChecked()) {
        done(mrOK);
    } else {
        PageControlWizard->setCurrentWidget(tabTextImport);
        PasteOrderFromClipboard();
    }
}

// The pasted text stays in its box, but the next ProcessText builds FRows anew from it, so
// quantities typed on the rows page are lost.
void TQxDialogImportOrderEmail::btnPreviousClick()
{
    PageControlWizard->setCurrentWidget(tabTextImport);
    lblErrorInfo->hide();
    btnPrevious->hide();
    btnProcess->setText(_("Next >"));
}

void TQxDialogImportOrderEmail::ProcessText()
{
    {
        // The inner block ends the life of the wait cursor object before the message below can
        // open.
        TNKWaitCursor wait;
        // Without a site the list is empty, which leads to the same warning as a text with no
        // rows.
        FRows = FSite ? ReadOrderRows(*FSite, mmoOrderEmail->toPlainText(), sError)
                      : QList<TQxOrderRow>();
        lvwItems->clear();
    }
    if (FRows.isEmpty()) {
        qxMessageDlg(_("The format of the order is incorrect. Verify that you have copied the "
                       "full order received by email from your website."),
                     mtWarning, TQxMsgDlgButtons::OK);
        return;
    }
    ShowRows();
}

// Expects an empty tree, which ProcessText has just cleared. Items are appended in the order of
// FRows, and that is what lets an item's index serve as a row index elsewhere.
void TQxDialogImportOrderEmail::ShowRows()
{
    bool allFound = true;
    for (const TQxOrderRow &row : FRows) {
        auto *item = new QTreeWidgetItem(lvwItems);
        item->setText(colCode, row.Line.Code);
        item->setText(colName, row.Line.Name);
        item->setText(colOrdered, row.Line.Quantity);
        item->setText(colStock, row.StockColumn());
        item->setText(colNewQty, row.NewQuantity);
        allFound = allFound && row.Found();
    }
    // The name column is left out because it stretches over the remaining width.
    for (int c = 0; c < colCount; ++c)
        if (c != colName)
            lvwItems->resizeColumnToContents(c);
    PageControlWizard->setCurrentWidget(tabItemsList);
    lblErrorInfo->setVisible(!allFound);
    btnPrevious->show();
    edtNewQty->clear();
}

// Nothing reaches the stock until both tests have passed: first that no quantity is invalid, then
// that the user accepts the skipped rows. Stopping at either leaves the rows page open with its
// quantities kept.
void TQxDialogImportOrderEmail::ProcessRows()
{
    const int invalid = FirstInvalidOrderRow(FRows);
    if (invalid >= 0) {
        // Selecting the item fills the box through SelectRow, so the box is cleared after it.
        // Clearing by code does not fire textEdited, so the row keeps its text until the user
        // types.
        lvwItems->setCurrentItem(lvwItems->topLevelItem(invalid));
        edtNewQty->clear();
        qxMessageDlg(_("The new quantity of the selected item is invalid."), mtWarning,
                     TQxMsgDlgButtons::OK);
        return;
    }
    const int skipped = SkippedOrderRowCount(FRows);
    if (skipped > 0) {
        const QString question =
            FormatNumbers(_("%d item(s) of your order do not exist in your catalog and will be "
                            "skipped.") +
                              u"\r\n"_s + _("Do you want to continue ?"),
                          {skipped});
        // Any answer but Yes, closing the question included, counts as a refusal.
        if (qxMessageDlg(question, mtWarning, TQxMsgDlgButtons::YesNoCancel) != mrYes)
            return;
    }
    if (FSite)
        ApplyOrderRows(*FSite, FRows);
    btnPrevious->hide();
    lblErrorInfo->hide();
    // The order just handled leaves the clipboard, so that "Continue" does not take it again.
    mmoOrderEmail->setPlainText(u" "_s);
    // copy() takes just the selected text and does nothing without a selection. That is why the
    // box holds one space, not nothing, and why it is selected first.
    mmoOrderEmail->selectAll();
    mmoOrderEmail->copy();
    mmoOrderEmail->clear();
    // Set as soon as the rows are applied, so it still tells of the change if the user then leaves
    // with Cancel.
    FQtyUpdated = true;
    PageControlWizard->setCurrentWidget(tabResult);
    // Must follow the page change, since the caption is touched only while the result page is
    // current.
    UpdateProcessCaption();
}

// Gives an index valid for both the tree and FRows, or -1. The test against the size of FRows
// matters because ProcessText replaces FRows before it clears the tree, so the two can differ for
// a moment.
int TQxDialogImportOrderEmail::SelectedRow() const
{
    const QList<QTreeWidgetItem *> selected = lvwItems->selectedItems();
    if (selected.isEmpty())
        return -1;
    const int index = lvwItems->indexOfTopLevelItem(selected.first());
    return index >= 0 && index < FRows.size() ? index : -1;
}

// Shows the row's quantity in the box, or empties it for -1. With a new quantity of "-3" the box
// is empty, while the row and the tree still hold "-3" until something is typed.
void TQxDialogImportOrderEmail::SelectRow(int index)
{
    if (index < 0 || index >= FRows.size()) {
        edtNewQty->clear();
        return;
    }
    const TQxOrderRow &row = FRows.at(index);
    // A negative result is never offered for editing: the user types the quantity anew.
    if (row.NewQuantity.contains(u'-') || !row.Stock.Element)
        edtNewQty->clear();
    else
        edtNewQty->setText(row.NewQuantity);
}

void TQxDialogImportOrderEmail::UpdateProcessCaption()
{
    if (PageControlWizard->currentWidget() == tabResult)
        btnProcess->setText(rbtFinish->isChecked() ? _("Finish") : _("Next"));
}

// Returning true swallows the key and false lets the box have it. Events of other objects and
// other kinds go to the base class.
bool TQxDialogImportOrderEmail::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != edtNewQty || event->type() != QEvent::KeyPress)
        return TQxCustomDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // What would put other text in the box than typed digits.
    if (key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Cut) ||
        key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo))
        return true;
    // Tested apart from typed characters, because the text of these keys is not printable.
    const bool erases = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete;
    const QString text = key->text();
    // A shortcut such as Ctrl+A yields no printable text, so it counts as neither typing nor
    // erasing and passes through.
    const bool types = !text.isEmpty() && text.at(0).isPrint();
    if (!erases && !types)
        return false; // moving the cursor, Tab, Enter ...
    const int row = SelectedRow();
    // A row without a new quantity (not found, no stock kept) takes none.
    if (row >= 0 && FRows.at(row).NewQuantity.isEmpty())
        return true;
    if (erases)
        return false;
    // Reached just for printable keys, so the text has at least one character.
    const QChar ch = text.at(0);
    // "7" and "." pass, while "-", "," and letters are swallowed. Each key is judged alone, not
    // the text it would produce: a second point passes here too, and the whole quantity is
    // examined on Next.
    return !(text.size() == 1 && ((ch >= u'0' && ch <= u'9') || ch == u'.'));
}
