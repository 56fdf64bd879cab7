/*
 * Edits the shop's taxes on two stacked pages: one with the tax list and an editor for the
 * selected tax, the other for adding an empty tax or presets. Load copies the site's taxes into
 * FTaxes, the handlers change that copy, and Save writes it back, so the site keeps its old taxes
 * until then. Row i of lbxTaxes stands for FTaxes[i], and code that inserts or removes in one must
 * do the same in the other before a tax is shown. ShowTax fills the editor from a tax, and field
 * edits return through EditedTax. FUpdating is set while code fills the controls, so that their
 * signals are not taken for the user's edits.
 */
#include "steps/shop/fqxDialogTaxes.h"

#include "SharedUni/sNKUtilsText.h"
#include "app/fqxDialogSME.h"
#include "app/uqxMainServicesUI.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSite.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The zone column holds country codes and the value column a plain number; what the user reads in
// the cells comes from ZoneCellText.
const int kZoneColumn = 0;
const int kValueColumn = 1;

// The zone grid draws names where it holds codes, and edits a value as a number only.
class TZoneCellDelegate : public QStyledItemDelegate
{
public:
    // The page is the delegate's parent and so deletes it, which keeps FPage valid for the
    // delegate's lifetime. The table does not take ownership of a delegate.
    explicit TZoneCellDelegate(TQxDialogTaxes *page)
        : QStyledItemDelegate(page)
        , FPage(page)
    {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        // The base class chooses the editor, so the number rules are added only when it really is
        // a line edit.
        if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
            // Digits and one decimal point; the user's own decimal separator becomes "." at once.
            const QChar own = QLocale().decimalPoint().at(0);
            // With a comma as the user's separator the character class becomes [\.\,]. The pattern
            // then accepts an empty text, "12", "12," and ".5", but refuses a second separator as
            // in "1.2.3". When the separator is already a point, the class holds just that.
            const QString points = own == u'.' ? u"\\."_s : u"\\.\\"_s + own;
            edit->setValidator(new QRegularExpressionValidator(
                QRegularExpression(u"[0-9]*(["_s + points + u"][0-9]*)?"_s), edit));
            // textEdited fires for the user's typing and not for setText, so the replacement below
            // does not call itself again.
            if (own != u'.')
                QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, own] {
                    // setText moves the cursor to the end, so its place is kept and restored. One
                    // character replaces one character, which means the old position still fits:
                    // "12,5" becomes "12.5".
                    const int at = edit->cursorPosition();
                    edit->setText(edit->text().replace(own, u'.'));
                    edit->setCursorPosition(at);
                });
        }
        return editor;
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Only the drawn text is changed. The item keeps its code or bare number, which is what
        // GridZones reads and what gets saved.
        option->text = FPage->ZoneCellText(index.row(), index.column());
    }

private:
    TQxDialogTaxes *FPage;
};

void SetBold(QWidget *widget, bool bold)
{
    QFont font = widget->font();
    font.setBold(bold);
    widget->setFont(font);
}

} // namespace

// Both pages must exist before FinishConstruction and ShowTax, which work on their controls. The
// closing ShowTax puts the editor in a defined state: the first tax, or empty and disabled when
// there is none.
TQxDialogTaxes::TQxDialogTaxes(QWidget *owner, bool bCreateAsFrame)
    : TQxShopPage(owner, bCreateAsFrame, "SetTaxesModified")
{
    setObjectName(u"DialogTaxes"_s);
    setWindowTitle(_("Taxes"));
    auto *layout = new QVBoxLayout(Body());
    layout->setContentsMargins(0, 0, 0, 0);
    pgcTaxes = Named(new QStackedWidget(Body()), u"pgcTaxes"_s);
    layout->addWidget(pgcTaxes);
    BuildEditPage();
    BuildNewTaxPage();
    pgcTaxes->setCurrentWidget(tabEditTaxes);
    FinishConstruction();
    ShowTax(FTaxes.isEmpty() ? -1 : 0);
}

// Controls are created and given their first values before the signals that would report such
// changes are connected, so building the page runs none of the field handlers.
void TQxDialogTaxes::BuildEditPage()
{
    tabEditTaxes = Named(new QWidget(pgcTaxes), u"tabEditTaxes"_s);
    pgcTaxes->addWidget(tabEditTaxes);
    auto *page = new QVBoxLayout(tabEditTaxes);

    auto *modeTitle = new QLabel(_("Tax mode"), tabEditTaxes);
    SetBold(modeTitle, true);
    page->addWidget(modeTitle);
    rbtTaxIncl = Named(new QRadioButton(_("Product prices are entered and displayed tax included "
                                          "(recommended for B2C)"),
                                        tabEditTaxes),
                       u"rbtTaxIncl"_s);
    rbtTaxExcl = Named(new QRadioButton(_("Product prices are entered and displayed tax excluded "
                                          "(recommended for B2B)"),
                                        tabEditTaxes),
                       u"rbtTaxExcl"_s);
    rbtTaxIncl->setChecked(true);
    page->addWidget(rbtTaxIncl);
    page->addWidget(rbtTaxExcl);
    // Both buttons share one handler, which reads the state of the two. It listens to clicked, so
    // Load, which uses setChecked, has to call the handler itself.
    connect(rbtTaxIncl, &QRadioButton::clicked, this, &TQxDialogTaxes::rbtTaxInclClick);
    connect(rbtTaxExcl, &QRadioButton::clicked, this, &TQxDialogTaxes::rbtTaxInclClick);

    auto *row = new QHBoxLayout;
    page->addLayout(row, 1);

    auto *listColumn = new QVBoxLayout;
    row->addLayout(listColumn, 1);
    auto *listButtons = new QHBoxLayout;
    sbtAddTax =
        MakeSpeedButton(tabEditTaxes, u"sbtAddTax"_s, u"plus-circle-outline"_s, _("Add a new tax"));
    sbtCopyTax = MakeSpeedButton(tabEditTaxes, u"sbtCopyTax"_s, u"content-copy"_s,
                                 _("Duplicate selected tax"));
    sbtMoveUp = MakeSpeedButton(tabEditTaxes, u"sbtMoveUp"_s, u"arrow-up-bold"_s,
                                _("Move tax up (CTRL+UP)"));
    sbtMoveDown = MakeSpeedButton(tabEditTaxes, u"sbtMoveDown"_s, u"arrow-down-bold"_s,
                                  _("Move tax down (CTRL+DOWN)"));
    sbtDeleteTax = MakeSpeedButton(tabEditTaxes, u"sbtDeleteTax"_s, u"trash-can-outline"_s,
                                   _("Delete selected tax"));
    for (QToolButton *button : {sbtAddTax, sbtCopyTax, sbtMoveUp, sbtMoveDown, sbtDeleteTax})
        listButtons->addWidget(button);
    listButtons->addStretch();
    listColumn->addLayout(listButtons);
    lbxTaxes = Named(new QListWidget(tabEditTaxes), u"lbxTaxes"_s);
    lbxTaxes->setSelectionMode(QAbstractItemView::SingleSelection);
    // Lets eventFilter catch Ctrl+Up and Ctrl+Down before the list uses them to move its current
    // row.
    lbxTaxes->installEventFilter(this);
    listColumn->addWidget(lbxTaxes, 1);
    connect(sbtAddTax, &QToolButton::clicked, this, &TQxDialogTaxes::sbtAddTaxClick);
    connect(sbtCopyTax, &QToolButton::clicked, this, &TQxDialogTaxes::sbtCopyTaxClick);
    connect(sbtMoveUp, &QToolButton::clicked, this, &TQxDialogTaxes::sbtMoveUpClick);
    connect(sbtMoveDown, &QToolButton::clicked, this, &TQxDialogTaxes::sbtMoveDownClick);
    connect(sbtDeleteTax, &QToolButton::clicked, this, &TQxDialogTaxes::sbtDeleteTaxClick);
    connect(lbxTaxes, &QListWidget::currentRowChanged, this, &TQxDialogTaxes::lbxTaxesClick);

    pnlTaxEditor = Named(new QWidget(tabEditTaxes), u"pnlTaxEditor"_s);
    row->addWidget(pnlTaxEditor, 2);
    auto *editor = new QGridLayout(pnlTaxEditor);
    edtTaxName = Named(new QLineEdit(pnlTaxEditor), u"edtTaxName"_s);
    // The line edit also cuts a longer text set by code. The tax itself keeps its full name until
    // the user edits the field, because ShowTax fills it while FUpdating is set.
    edtTaxName->setMaxLength(32);
    imgNameHint = MakeHelpImage(pnlTaxEditor, u"imgNameHint"_s, u"information-outline"_s);
    cbxTaxType = Named(new QComboBox(pnlTaxEditor), u"cbxTaxType"_s);
    // The order is relied on elsewhere: index 0 is a rate and index 1 a fixed amount in ShowTax,
    // cbxTaxTypeChange and ZoneCellText.
    cbxTaxType->addItems({
        // xgettext:no-c-format
        _("Rate (% of the price)"),
        _("Fixed"),
    });
    edtTaxLabel = Named(new QLineEdit(pnlTaxEditor), u"edtTaxLabel"_s);
    edtTaxLabel->setMaxLength(48);
    imgLabelHint = MakeHelpImage(pnlTaxEditor, u"imgLabelHint"_s, u"information-outline"_s);
    editor->addWidget(new QLabel(_("Internal name :"), pnlTaxEditor), 0, 0);
    editor->addWidget(edtTaxName, 0, 1);
    editor->addWidget(imgNameHint, 0, 2);
    editor->addWidget(new QLabel(_("Tax type :"), pnlTaxEditor), 1, 0);
    editor->addWidget(cbxTaxType, 1, 1);
    editor->addWidget(new QLabel(_("Order form label :"), pnlTaxEditor), 2, 0);
    editor->addWidget(edtTaxLabel, 2, 1);
    editor->addWidget(imgLabelHint, 2, 2);

    vleZones = Named(new QTableWidget(0, 2, pnlTaxEditor), u"vleZones"_s);
    vleZones->setHorizontalHeaderLabels({_("Delivery zone"), _("Tax value")});
    vleZones->verticalHeader()->hide();
    vleZones->horizontalHeader()->setSectionResizeMode(kZoneColumn, QHeaderView::Stretch);
    vleZones->setSelectionBehavior(QAbstractItemView::SelectRows);
    vleZones->setSelectionMode(QAbstractItemView::SingleSelection);
    vleZones->setTextElideMode(Qt::ElideRight);
    vleZones->setWordWrap(false);
    vleZones->setItemDelegate(new TZoneCellDelegate(this));
    // Keys typed on the grid pass through eventFilter first, which sends them to the value column
    // or asks for a zone.
    vleZones->installEventFilter(this);
    auto *zoneButtons = new QHBoxLayout;
    sbtAddZone = MakeSpeedButton(pnlTaxEditor, u"sbtAddZone"_s, u"plus-circle-outline"_s,
                                 _("Add a new zone"));
    sbtEditZone = MakeSpeedButton(pnlTaxEditor, u"sbtEditZone"_s, u"pencil-outline"_s,
                                  _("Edit selected zone"));
    sbtDeleteZone = MakeSpeedButton(pnlTaxEditor, u"sbtDeleteZone"_s, u"trash-can-outline"_s,
                                    _("Delete selected zone"));
    for (QToolButton *button : {sbtAddZone, sbtEditZone, sbtDeleteZone})
        zoneButtons->addWidget(button);
    zoneButtons->addStretch();
    editor->addLayout(zoneButtons, 3, 0, 1, 3);
    editor->addWidget(vleZones, 4, 0, 1, 3);
    editor->setRowStretch(4, 1);
    chkAutoApply =
        Named(new QCheckBox(_("Apply this tax to all your products by default"), pnlTaxEditor),
              u"chkAutoApply"_s);
    chkShowByLine = Named(
        new QCheckBox(_("Display this tax on each product line of the order form"), pnlTaxEditor),
        u"chkShowByLine"_s);
    editor->addWidget(chkAutoApply, 5, 0, 1, 3);
    editor->addWidget(chkShowByLine, 6, 0, 1, 3);

    // The connections from here to the grid's itemChanged also fire when code changes the
    // controls. The handlers tell the two cases apart through EditedTax, which returns null while
    // FUpdating is set.
    connect(edtTaxName, &QLineEdit::textChanged, this, &TQxDialogTaxes::edtTaxNameChange);
    connect(edtTaxLabel, &QLineEdit::textChanged, this, &TQxDialogTaxes::edtTaxLabelChange);
    connect(cbxTaxType, &QComboBox::currentIndexChanged, this, &TQxDialogTaxes::cbxTaxTypeChange);
    connect(chkAutoApply, &QCheckBox::toggled, this, &TQxDialogTaxes::chkAutoApplyClick);
    connect(chkShowByLine, &QCheckBox::toggled, this, &TQxDialogTaxes::chkShowByLineClick);
    connect(vleZones, &QTableWidget::itemChanged, this, &TQxDialogTaxes::vleZonesStringsChange);
    // Zone cells are not editable, so a double click there opens the country selector instead. In
    // the value column the grid's own editor opens.
    connect(vleZones, &QTableWidget::cellDoubleClicked, this, [this](int, int column) {
        if (column == kZoneColumn)
            sbtEditZoneClick();
    });
    connect(sbtAddZone, &QToolButton::clicked, this, &TQxDialogTaxes::sbtAddZoneClick);
    connect(sbtEditZone, &QToolButton::clicked, this, &TQxDialogTaxes::sbtEditZoneClick);
    connect(sbtDeleteZone, &QToolButton::clicked, this, &TQxDialogTaxes::sbtDeleteZoneClick);
    connect(imgNameHint, &QToolButton::clicked, this, &TQxDialogTaxes::imgNameHintClick);
    connect(imgLabelHint, &QToolButton::clicked, this, &TQxDialogTaxes::imgLabelHintClick);
}

void TQxDialogTaxes::BuildNewTaxPage()
{
    tabNewTax = Named(new QWidget(pgcTaxes), u"tabNewTax"_s);
    pgcTaxes->addWidget(tabNewTax);
    auto *page = new QVBoxLayout(tabNewTax);
    rbtAddEmpty =
        Named(new QRadioButton(_("Add a new empty tax to your shop"), tabNewTax), u"rbtAddEmpty"_s);
    rbtAddPreset = Named(new QRadioButton(_("Add a predefined set of tax to your shop"), tabNewTax),
                         u"rbtAddPreset"_s);
    rbtAddPreset->setChecked(true);
    lblPresetHint = Named(new QLabel(_("Zanvo has selected the recommended taxes for your shop "
                                       "country in the list. You may select several lines with "
                                       "CTRL and SHIFT keys."),
                                     tabNewTax),
                          u"lblPresetHint"_s);
    lblPresetHint->setWordWrap(true);
    lbxTaxPreset = Named(new QListWidget(tabNewTax), u"lbxTaxPreset"_s);
    lbxTaxPreset->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The list shows a caption and keeps the raw preset text under UserRole. The country search
    // and the creation of the tax both read that raw text, so the caption can change freely.
    for (const QString &text : TaxPresetTexts()) {
        auto *item = new QListWidgetItem(TaxPresetCaption(text), lbxTaxPreset);
        item->setData(Qt::UserRole, text);
    }
    page->addWidget(rbtAddEmpty);
    page->addWidget(rbtAddPreset);
    page->addWidget(lblPresetHint);
    page->addWidget(lbxTaxPreset, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnCancelAddNewTax = Named(new QPushButton(_("< Back"), tabNewTax), u"btnCancelAddNewTax"_s);
    btnAddNewTax = Named(new QPushButton(_("Add"), tabNewTax), u"btnAddNewTax"_s);
    btnAddNewTax->setDefault(true);
    buttons->addWidget(btnCancelAddNewTax);
    buttons->addWidget(btnAddNewTax);
    page->addLayout(buttons);
    connect(rbtAddEmpty, &QRadioButton::clicked, this, &TQxDialogTaxes::rbtAddPresetClick);
    connect(rbtAddPreset, &QRadioButton::clicked, this, &TQxDialogTaxes::rbtAddPresetClick);
    connect(btnCancelAddNewTax, &QPushButton::clicked, this,
            &TQxDialogTaxes::btnCancelAddNewTaxClick);
    connect(btnAddNewTax, &QPushButton::clicked, this, &TQxDialogTaxes::btnAddNewTaxClick);
    // setChecked above emits no clicked, so the handler is called once to set the bold caption and
    // the enabled state.
    rbtAddPresetClick();
}

// Loading and saving

void TQxDialogTaxes::Load(TQxSite &site)
{
    // Read before the list is cleared, so that a reload can return to the same row.
    const int remembered = SelectedTax();
    {
        // Clearing the list changes its current row. Without the blocker, lbxTaxesClick would run
        // while FTaxes still holds the old taxes.
        const QSignalBlocker blocker(lbxTaxes);
        lbxTaxes->clear();
    }
    FTaxes.clear();
    if (site.VATIncluded())
        rbtTaxIncl->setChecked(true);
    else
        rbtTaxExcl->setChecked(true);
    // Setting the buttons by code emits no clicked, so the bold captions are brought up to date
    // here.
    rbtTaxInclClick();
    AppendTaxes(LoadTaxes(site));
    // The remembered row is fitted to the new list: row 4 with three taxes becomes 2, and -1, no
    // selection, becomes 0. An empty list shows no tax.
    ShowTax(FTaxes.isEmpty() ? -1 : std::clamp(remembered, 0, int(FTaxes.size()) - 1));
}

bool TQxDialogTaxes::Save(TQxSite &site)
{
    // As a frame the page saves without the completeness check. As a dialog a failed check refuses
    // the save before anything is written to the site.
    if (!FCreateAsFrame && !CheckTaxesOfDialog())
        return false;
    SaveTaxes(site, FTaxes);
    site.SetVATIncluded(rbtTaxIncl->isChecked());
    return true;
}

// Returns true when the taxes may be saved. It first brings the selected tax's zone values into
// numeric form, both in the grid and in FTaxes; the other taxes are checked as they stand.
bool TQxDialogTaxes::CheckTaxesOfDialog()
{
    const int selected = SelectedTax();
    if (selected >= 0) {
        const QList<TQxTaxZone> fixed = NumericTaxZones(GridZones());
        FillZones(TaxZonesText(fixed));
        // FillZones works with FUpdating set, so vleZonesStringsChange does not pass the new
        // values on, and they are stored here directly.
        FTaxes[selected].TZones = TaxZonesText(fixed);
    }
    // Done before the check so that incomplete taxes are already red when the message refers to
    // them.
    RepaintTaxes();
    // A negative result means that no tax needs correcting.
    if (CheckTaxes(FTaxes) < 0)
        return true;
    qxMessageDlg(FormatText(_("A minimum of one \"%s\" and one \"%s\" need to be entered for each "
                              "tax. Please correct the concerned taxes displayed in red."),
                            QStringList{_("Delivery zone"), _("Tax value")}),
                 mtWarning, TQxMsgDlgButtons::OK);
    return false;
}

// The list

int TQxDialogTaxes::SelectedTax() const
{
    // A list can have a current row that is not selected, so both are required. The test against
    // FTaxes.size() keeps callers from indexing past the end, and -1 stands for no usable
    // selection.
    const int row = lbxTaxes->currentRow();
    return row >= 0 && row < FTaxes.size() && lbxTaxes->item(row)->isSelected() ? row : -1;
}

// Adds to FTaxes and to the list in the same order, so the row numbers keep matching. Signals are
// off while the two grow; callers then use ShowTax to choose what is selected.
void TQxDialogTaxes::AppendTaxes(const TQxTaxes &taxes)
{
    const QSignalBlocker blocker(lbxTaxes);
    for (const TQxTax &tax : taxes) {
        FTaxes.append(tax);
        lbxTaxes->addItem(tax.TName);
    }
    RepaintTaxes();
}

// Rewrites the rows in place from FTaxes: the name, bold for a tax applied by default, red for an
// incomplete one. The selection is left alone, so this can run at every keystroke in the name
// field.
void TQxDialogTaxes::RepaintTaxes()
{
    for (int i = 0; i < FTaxes.size() && i < lbxTaxes->count(); ++i) {
        QListWidgetItem *item = lbxTaxes->item(i);
        const TQxTax &tax = FTaxes.at(i);
        item->setText(tax.TName);
        QFont font = lbxTaxes->font();
        font.setBold(tax.TAutoApply);
        item->setFont(font);
        if (TaxIsComplete(tax))
            item->setData(Qt::ForegroundRole, QVariant());
        else
            item->setForeground(QColor(Qt::red));
    }
}

// Selects a tax and fills the editor from it; -1, or an index past the end, empties and disables
// the editor. Handlers that add, delete or move a tax update FTaxes and the list first and then
// call this.
void TQxDialogTaxes::ShowTax(int index)
{
    // The rollback restores the previous value instead of plain false. FillZones, called below,
    // sets the same flag, and when it returns the flag therefore stays set until ShowTax itself
    // ends.
    const QScopedValueRollback updating(FUpdating, true);
    if (index >= FTaxes.size())
        index = -1;
    {
        const QSignalBlocker blocker(lbxTaxes);
        if (index < 0) {
            lbxTaxes->clearSelection();
            lbxTaxes->setCurrentRow(-1);
        } else {
            // The row has to be selected as well as current, because SelectedTax asks for both.
            lbxTaxes->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
        }
    }
    pnlTaxEditor->setEnabled(index >= 0);
    if (index < 0) {
        edtTaxName->clear();
        edtTaxLabel->clear();
        cbxTaxType->setCurrentIndex(0);
        chkAutoApply->setChecked(false);
        chkShowByLine->setChecked(false);
        FillZones(QString());
    } else {
        const TQxTax &tax = FTaxes.at(index);
        edtTaxName->setText(tax.TName);
        edtTaxLabel->setText(tax.TLabel);
        cbxTaxType->setCurrentIndex(tax.TType == TQxTaxType::ttFixed ? 1 : 0);
        chkAutoApply->setChecked(tax.TAutoApply);
        chkShowByLine->setChecked(tax.TShowByLine);
        FillZones(tax.TZones);
    }
    // Adding stays possible without a tax. The move buttons are also enabled on the first and last
    // rows, where their handlers test the limits.
    for (QToolButton *button : {sbtCopyTax, sbtMoveUp, sbtMoveDown, sbtDeleteTax})
        button->setEnabled(index >= 0);
}

// Runs when the user changes the current row; the selection that ShowTax makes itself does not
// come through here.
void TQxDialogTaxes::lbxTaxesClick()
{
    if (FUpdating)
        return;
    ShowTax(lbxTaxes->currentRow());
}

// Handles keys for the tax list and the zone grid. Returning true consumes the key, while false
// lets the watched widget process it as usual.
bool TQxDialogTaxes::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return TQxShopPage::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // The modifiers must equal Ctrl exactly, so Ctrl+Shift+Up is left to the list.
    if (watched == lbxTaxes && key->modifiers() == Qt::ControlModifier) {
        if (key->key() == Qt::Key_Up) {
            sbtMoveUpClick();
            return true;
        }
        if (key->key() == Qt::Key_Down) {
            sbtMoveDownClick();
            return true;
        }
    }
    // Keys without text, such as the arrows, and combinations with Ctrl or Alt skip this block and
    // go to the base class.
    if (watched == vleZones && !key->text().isEmpty() &&
        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        const QChar typed = key->text().at(0);
        const int row = vleZones->currentRow();
        const bool holdsZone = row >= 0 && vleZones->item(row, kZoneColumn) &&
                               !vleZones->item(row, kZoneColumn)->text().isEmpty();
        if (!holdsZone) {
            // Typing where no zone is asks for the zone first.
            if (typed.isPrint()) {
                sbtAddZoneClick();
                return true;
            }
            // Keys that print nothing, such as Tab, still reach the grid.
            return false;
        }
        // Typing a value works from either column: with a zone cell current, "5" first moves to
        // the value cell of the same row, then false lets the grid receive the key there.
        if (typed.isDigit() || typed == u'.' || typed == u'\b') {
            if (vleZones->currentColumn() != kValueColumn)
                vleZones->setCurrentCell(row, kValueColumn);
            return false;
        }
        // Other printable characters, such as letters, are consumed because a value is a number;
        // control keys such as Enter go through.
        return typed.isPrint();
    }
    return TQxShopPage::eventFilter(watched, event);
}

// Adding, copying, deleting and moving taxes

void TQxDialogTaxes::sbtAddTaxClick()
{
    pgcTaxes->setCurrentWidget(tabNewTax);
    const TQxSite *site = Site();
    // The preset texts are collected in list order, so the rows that come back can be used
    // directly as rows of lbxTaxPreset. Without a site the country passed is empty.
    const QList<int> rows = TaxPresetRowsOfCountry(
        [this] {
            QStringList texts;
            for (int i = 0; i < lbxTaxPreset->count(); ++i)
                texts.append(lbxTaxPreset->item(i)->data(Qt::UserRole).toString());
            return texts;
        }(),
        site ? site->SC_StoreCnt() : QString());
    // Drops what was selected on an earlier visit, so that just the rows for the shop's country
    // are proposed.
    lbxTaxPreset->clearSelection();
    for (int row : rows)
        lbxTaxPreset->item(row)->setSelected(true);
    if (!rows.isEmpty())
        lbxTaxPreset->scrollToItem(lbxTaxPreset->item(rows.constFirst()));
    rbtAddPresetClick();
}

// Shared by both buttons: the chosen caption turns bold, and the hint and preset list are usable
// only while presets are chosen.
void TQxDialogTaxes::rbtAddPresetClick()
{
    SetBold(rbtAddEmpty, rbtAddEmpty->isChecked());
    SetBold(rbtAddPreset, rbtAddPreset->isChecked());
    lblPresetHint->setEnabled(rbtAddPreset->isChecked());
    lbxTaxPreset->setEnabled(rbtAddPreset->isChecked());
}

// Returns to the editor page without touching FTaxes, so the tax shown before is still there.
void TQxDialogTaxes::btnCancelAddNewTaxClick()
{
    pgcTaxes->setCurrentWidget(tabEditTaxes);
}

// Collects the new taxes in a separate list first. FTaxes and the list box change only once there
// is something to add.
void TQxDialogTaxes::btnAddNewTaxClick()
{
    const TQxSite *site = Site();
    const QString labelKey = site ? TaxLabelKey(*site) : u"label"_s;
    TQxTaxes added;
    if (rbtAddPreset->isChecked()) {
        // Starts with the identifiers in use and grows with each preset taken, so that several
        // presets added at once are also told of one another's.
        QSet<QString> uids = TaxUids(FTaxes);
        for (int i = 0; i < lbxTaxPreset->count(); ++i) {
            const QListWidgetItem *item = lbxTaxPreset->item(i);
            if (!item->isSelected())
                continue;
            added.append(TaxFromPreset(item->data(Qt::UserRole).toString(), labelKey, uids));
            uids.insert(added.constLast().UID);
        }
        // With nothing selected the message appears and the page stays open for another try.
        if (added.isEmpty()) {
            qxMessageDlg(_("Please select one or several preset tax in the list"), mtError,
                         TQxMsgDlgButtons::OK);
            return;
        }
    } else {
        added.append(NewEmptyTax(FTaxes, site ? site->SC_StoreCnt() : QString(),
                                 site ? site->SC_StoreSta() : QString(), labelKey));
    }
    AppendTaxes(added);
    SetTaxesModified();
    // Shows the last tax added: three presets added to two existing taxes leave index 4 selected.
    ShowTax(int(FTaxes.size()) - 1);
    pgcTaxes->setCurrentWidget(tabEditTaxes);
}

void TQxDialogTaxes::sbtCopyTaxClick()
{
    const int selected = SelectedTax();
    if (FUpdating || selected < 0)
        return;
    // The copy goes directly below its source, in FTaxes here and at the same row of the list just
    // after.
    FTaxes.insert(selected + 1, CopyOfTax(FTaxes.at(selected), FTaxes));
    {
        // Inserting a row must not run lbxTaxesClick, since ShowTax makes the selection at the
        // end.
        const QSignalBlocker blocker(lbxTaxes);
        lbxTaxes->insertItem(selected + 1, FTaxes.at(selected + 1).TName);
    }
    RepaintTaxes();
    SetTaxesModified();
    ShowTax(selected + 1);
}

void TQxDialogTaxes::sbtDeleteTaxClick()
{
    const int selected = SelectedTax();
    if (FUpdating || selected < 0)
        return;
    // Any answer other than Yes, closing the question included, leaves the tax in place.
    if (qxMessageDlg(FormatText(_("Delete tax \"%s\" ?"), FTaxes.at(selected).TName), mtWarning,
                     TQxMsgDlgButtons::YesNoCancel) != mrYes)
        return;
    FTaxes.removeAt(selected);
    {
        const QSignalBlocker blocker(lbxTaxes);
        // takeItem removes the row and hands its item to the caller, which therefore has to delete
        // it. The blocker keeps the resulting change of current row from reloading the editor too
        // early.
        delete lbxTaxes->takeItem(selected);
    }
    // The tax that moved up into the freed row is shown. Deleting row 2 of three taxes shows row
    // 1, the new last one, and deleting the only tax empties the editor.
    ShowTax(FTaxes.isEmpty() ? -1 : std::min(selected, int(FTaxes.size()) - 1));
    SetTaxesModified();
}

void TQxDialogTaxes::sbtMoveUpClick()
{
    // The test covers both no selection, -1, and the first row, which cannot go higher.
    const int selected = SelectedTax();
    if (FUpdating || selected <= 0)
        return;
    FTaxes.swapItemsAt(selected, selected - 1);
    // The list items stay where they are; their texts and styles are rewritten from the swapped
    // taxes. ShowTax then moves the selection along with the tax.
    RepaintTaxes();
    ShowTax(selected - 1);
    SetTaxesModified();
}

void TQxDialogTaxes::sbtMoveDownClick()
{
    const int selected = SelectedTax();
    // No selection and the last row both end here, so the swap below stays within the list.
    if (FUpdating || selected < 0 || selected + 1 >= FTaxes.size())
        return;
    FTaxes.swapItemsAt(selected, selected + 1);
    RepaintTaxes();
    ShowTax(selected + 1);
    SetTaxesModified();
}

// Editing the selected tax

void TQxDialogTaxes::rbtTaxInclClick()
{
    SetBold(rbtTaxIncl, rbtTaxIncl->isChecked());
    SetBold(rbtTaxExcl, rbtTaxExcl->isChecked());
    SetTaxesModified();
}

// Gives the field handlers the tax to write to, or null when nothing is selected or code is
// filling the controls. It also marks the tax as changed, so it should be called only when a write
// follows. The pointer leads into FTaxes and must not be kept after taxes are added or removed.
TQxTax *TQxDialogTaxes::EditedTax()
{
    const int selected = SelectedTax();
    if (FUpdating || selected < 0)
        return nullptr;
    TQxTax &tax = FTaxes[selected];
    tax.TState = TQxTaxState::fsChanged;
    return &tax;
}

void TQxDialogTaxes::edtTaxNameChange()
{
    TQxTax *tax = EditedTax();
    if (!tax)
        return;
    tax->TName = edtTaxName->text();
    // The list shows the name, so it follows the typing.
    RepaintTaxes();
    SetTaxesModified();
}

void TQxDialogTaxes::edtTaxLabelChange()
{
    TQxTax *tax = EditedTax();
    if (!tax)
        return;
    const TQxSite *site = Site();
    // The label is stored under the key the site gives, or under "label" when there is no site.
    tax->SetLabel(site ? TaxLabelKey(*site) : u"label"_s, edtTaxLabel->text());
    SetTaxesModified();
}

void TQxDialogTaxes::cbxTaxTypeChange()
{
    TQxTax *tax = EditedTax();
    if (!tax)
        return;
    tax->TType = cbxTaxType->currentIndex() == 1 ? TQxTaxType::ttFixed : TQxTaxType::ttRate;
    // The stored values stay as they are, but the percent sign in the cells depends on the type,
    // so the grid has to be redrawn.
    vleZones->viewport()->update();
    SetTaxesModified();
}

void TQxDialogTaxes::chkAutoApplyClick()
{
    TQxTax *tax = EditedTax();
    if (!tax)
        return;
    tax->TAutoApply = chkAutoApply->isChecked();
    // Applying by default is what makes a name bold in the list.
    RepaintTaxes();
    SetTaxesModified();
}

void TQxDialogTaxes::chkShowByLineClick()
{
    TQxTax *tax = EditedTax();
    if (!tax)
        return;
    // The list does not show this setting, so no repaint is needed.
    tax->TShowByLine = chkShowByLine->isChecked();
    SetTaxesModified();
}

// The zone grid

void TQxDialogTaxes::FillZones(const QString &zones)
{
    // Writing the cells emits itemChanged, and the flag keeps those signals from storing a
    // half-filled grid into the tax. A caller that wants the new content stored has to do so
    // afterwards.
    const QScopedValueRollback updating(FUpdating, true);
    const QList<TQxTaxZone> lines = TaxZoneLines(zones);
    // Going through zero rows discards the old items and the current cell. That is why the add and
    // edit handlers set the current cell again after filling.
    vleZones->setRowCount(0);
    vleZones->setRowCount(int(lines.size()));
    for (int row = 0; row < lines.size(); ++row) {
        auto *zone = new QTableWidgetItem(lines.at(row).Zone);
        // A zone is changed through the country selector, not by typing codes.
        zone->setFlags(zone->flags() & ~Qt::ItemIsEditable);
        // The tooltip gives the stored codes, while the cell shows country names that may be cut
        // short.
        zone->setToolTip(lines.at(row).Zone);
        vleZones->setItem(row, kZoneColumn, zone);
        vleZones->setItem(row, kValueColumn, new QTableWidgetItem(lines.at(row).Value));
    }
}

// Reads the stored texts, not the drawn ones, so the result holds codes and bare numbers. A cell
// without an item counts as empty.
QList<TQxTaxZone> TQxDialogTaxes::GridZones() const
{
    QList<TQxTaxZone> lines;
    for (int row = 0; row < vleZones->rowCount(); ++row) {
        const QTableWidgetItem *zone = vleZones->item(row, kZoneColumn);
        const QTableWidgetItem *value = vleZones->item(row, kValueColumn);
        lines.append({zone ? zone->text() : QString(), value ? value->text() : QString()});
    }
    return lines;
}

// Called by the delegate for drawing. With the rate type a value "20" shows as "20 %", with a
// fixed tax as "20", and an empty value stays empty.
QString TQxDialogTaxes::ZoneCellText(int row, int column) const
{
    const QTableWidgetItem *item = vleZones->item(row, column);
    const QString text = item ? item->text() : QString();
    if (column == kValueColumn)
        return cbxTaxType->currentIndex() == 0 && !text.isEmpty() ? text + u" %"_s : text;
    const TQxSite *site = Site();
    const QString names = site && !text.isEmpty()
                              ? site->GetSC_CountriesAsList(GetUILanguageID(), text, false)
                              : QString();
    // Falls back to the stored codes when there is no site or no names were found, so a filled
    // zone does not look empty.
    return names.isEmpty() ? text : names;
}

// The way from the grid back to the tax. A finished cell edit comes here through itemChanged,
// while the zone buttons call it after FillZones, when FUpdating has its old value again. The
// repaint updates the red marking of incomplete taxes.
void TQxDialogTaxes::vleZonesStringsChange()
{
    TQxTax *tax = EditedTax();
    if (!tax)
        return;
    tax->TZones = TaxZonesText(GridZones());
    RepaintTaxes();
    SetTaxesModified();
}

// Returns true only when a non-empty choice was confirmed for the same site. In the other cases
// zone keeps the caller's value, since the selector works on a copy.
bool TQxDialogTaxes::ChooseZone(const QString &caption, QString &zone)
{
    TQxSite *site = Site();
    if (!site)
        return false;
    TQxShopDialogs *dialogs = ShopDialogsOrTell();
    if (!dialogs)
        return false;
    // The selector receives local copies of the store's country and state, and nothing but the
    // chosen zone is used afterwards.
    QString storeCountry = site->SC_StoreCnt();
    QString storeState = site->SC_StoreSta();
    QString chosen = zone;
    // The country list is enclosed in semicolons, so its first and last entries have a separator
    // on both sides like the ones between.
    if (!dialogs->SelectCountries(this, u';' + site->SC_CountryList() + u';', caption, storeCountry,
                                  storeState, chosen, false) ||
        chosen.isEmpty())
        return false;
    // The choice belongs to the site and the tax the selector was opened for.
    if (Site() != site)
        return false;
    zone = chosen;
    return true;
}

void TQxDialogTaxes::sbtAddZoneClick()
{
    const int selected = SelectedTax();
    if (FUpdating || selected < 0)
        return;
    QString zone;
    // The selection is compared again after the selector closes, so the zone is not added to a
    // different tax.
    if (!ChooseZone(_("Select the countries of your delivery zone"), zone) ||
        SelectedTax() != selected)
        return;
    QList<TQxTaxZone> lines = GridZones();
    // A new zone starts with the value 0, ready to be overwritten.
    lines.append({zone, u"0"_s});
    FillZones(TaxZonesText(lines));
    // The value cell of the new row becomes current so that the rate can be typed at once; after
    // two existing zones this is row 2.
    vleZones->setCurrentCell(int(lines.size()) - 1, kValueColumn);
    // FillZones stores nothing by itself, so the new line reaches the tax through this call.
    vleZonesStringsChange();
}

void TQxDialogTaxes::sbtEditZoneClick()
{
    const int selected = SelectedTax();
    const int row = vleZones->currentRow();
    QList<TQxTaxZone> lines = GridZones();
    // The row is checked against the size before it is used as an index. A row without a zone
    // cannot be edited here.
    if (FUpdating || selected < 0 || row < 0 || row >= lines.size() || lines.at(row).Zone.isEmpty())
        return;
    // The selector starts from the zone's present codes.
    QString zone = lines.at(row).Zone;
    if (!ChooseZone(_("Select the countries of your VAT zone"), zone) || SelectedTax() != selected)
        return;
    // Only the zone is replaced; the value entered for that row is kept.
    lines[row].Zone = zone;
    FillZones(TaxZonesText(lines));
    vleZones->setCurrentCell(row, kZoneColumn);
    vleZonesStringsChange();
}

void TQxDialogTaxes::sbtDeleteZoneClick()
{
    const int selected = SelectedTax();
    const int row = vleZones->currentRow();
    QList<TQxTaxZone> lines = GridZones();
    // The same conditions as for editing: a selected tax and a current row that holds a zone.
    if (FUpdating || selected < 0 || row < 0 || row >= lines.size() || lines.at(row).Zone.isEmpty())
        return;
    if (qxMessageDlg(FormatText(_("Delete zone \"%s\" ?"), lines.at(row).Zone), mtWarning,
                     TQxMsgDlgButtons::YesNoCancel) != mrYes)
        return;
    // The line is removed from the copied list, the grid is rebuilt from it, and the final call
    // stores the result in the tax.
    lines.removeAt(row);
    FillZones(TaxZonesText(lines));
    vleZonesStringsChange();
}

// Help

void TQxDialogTaxes::imgNameHintClick()
{
    ShowMessageEx(mtInformation,
                  _("This internal name will only be displayed in Zanvo when selecting the taxes "
                    "for a product/shipping mode.<br><br>Visitors of your website will never see "
                    "it."));
}

void TQxDialogTaxes::imgLabelHintClick()
{
    // The text is passed without FormatText, so {RATE} and the percent signs are not treated as
    // places to fill in.
    ShowMessageEx(mtInformation,
                  _("Type {RATE} in your label at the place you want to display the tax value. For "
                    "instance the label \"VAT @ {RATE} %\" will display \"VAT @ 25%\" in the order "
                    "form if the rate is 25 for the country to deliver.<br><br>Note also that "
                    "taxes with the same label will be consolidated in the footer of the order "
                    "form."));
}
