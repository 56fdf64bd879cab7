/*
 * Edits the rebates of a shop site: general switches at the top, a sorted list at the left and a
 * detail panel for the selected rebate at the right. Load copies the site's rebates into FRebates;
 * an edit in the panel rebuilds the selected record, sorts FRebates again and refills the list;
 * Save writes the result back unless a code is used twice. A row number of the list is also the
 * index into FRebates, so the two have to change together. FUpdating, FFillingList and FInTypeList
 * keep changes made by the code from being taken for edits by the user.
 */
#include "steps/shop/fqxDialogRebates.h"

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/widgets/sNKControls.h"
#include "app/fqxDialogSME.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"
#include "model/uqxSite.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

constexpr int kLinkRebatesHelp = 42;

// The order matches the header labels set in BuildControls, and FillList passes the numbers 0 to 3
// to RebateCellText.
enum TRebateColumn { kCodeColumn = 0, kValueColumn = 1, kUnitColumn = 2, kLabelColumn = 3 };

void SetBold(QWidget *widget)
{
    QFont font = widget->font();
    font.setBold(true);
    widget->setFont(font);
}

// Word wrap lets a long hint break over several lines instead of widening the detail panel. The
// parent owns the label.
QLabel *Note(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setItalic(true);
    label->setFont(font);
    return label;
}

} // namespace

TQxDialogRebates::TQxDialogRebates(QWidget *owner, bool bCreateAsFrame)
    : TQxShopPage(owner, bCreateAsFrame, "SetRebatesModified")
{
    setObjectName(u"DialogRebates"_s);
    setWindowTitle(_("Rebates"));
    BuildControls();
    FinishConstruction();
}

// Creates the controls first and connects them at the end, so the values given while building
// reach no handler. The texts of lblRebateValue and lblRebateMinAmount are left out here because
// they depend on the rebate shown.
void TQxDialogRebates::BuildControls()
{
    auto *page = new QVBoxLayout(Body());
    page->setContentsMargins(0, 0, 0, 0);

    chkShopcartRebateEnabled =
        Named(new QCheckBox(_("Enable Rebates"), Body()), u"chkShopcartRebateEnabled"_s);
    SetBold(chkShopcartRebateEnabled);
    page->addWidget(chkShopcartRebateEnabled);
    lblRebateOptions = Named(new QLabel(_("Rebate options"), Body()), u"lblRebateOptions"_s);
    SetBold(lblRebateOptions);
    page->addWidget(lblRebateOptions);
    chkRebateGlobalEnabled = Named(
        new QCheckBox(_("Enable automatic rebates (rebates with an empty coupon code)"), Body()),
        u"chkRebateGlobalEnabled"_s);
    chkRebateCouponEnabled =
        Named(new QCheckBox(_("Enable coupon rebates (rebates having a coupon code)"), Body()),
              u"chkRebateCouponEnabled"_s);
    chkRebateSensitive =
        Named(new QCheckBox(_("Case sensitive coupon codes (5PERCENT <> 5percent)"), Body()),
              u"chkRebateSensitive"_s);
    chkDisplayOrderRebate =
        Named(new QCheckBox(_("Display the coupon code in the order summary"), Body()),
              u"chkDisplayOrderRebate"_s);
    for (QCheckBox *box : {chkRebateGlobalEnabled, chkRebateCouponEnabled, chkRebateSensitive,
                           chkDisplayOrderRebate})
        page->addWidget(box);

    auto *row = new QHBoxLayout;
    page->addLayout(row, 1);

    auto *listColumn = new QVBoxLayout;
    row->addLayout(listColumn, 3);
    auto *listButtons = new QHBoxLayout;
    btnAddRebate =
        MakeSpeedButton(Body(), u"btnAddRebate"_s, u"plus-circle-outline"_s, _("New rebate"));
    lylDeleteRebate =
        MakeSpeedButton(Body(), u"lylDeleteRebate"_s, u"trash-can-outline"_s, _("Delete rebate"));
    listButtons->addWidget(btnAddRebate);
    listButtons->addWidget(lylDeleteRebate);
    listButtons->addStretch();
    listColumn->addLayout(listButtons);

    vstRebates = Named(new QTreeWidget(Body()), u"vstRebates"_s);
    vstRebates->setColumnCount(4);
    vstRebates->setHeaderLabels({_("Coupon code"), _("Value"), _("Unit"), _("Label")});
    vstRebates->setRootIsDecorated(false);
    vstRebates->setSelectionMode(QAbstractItemView::SingleSelection);
    vstRebates->setSelectionBehavior(QAbstractItemView::SelectRows);
    vstRebates->header()->setStretchLastSection(true);
    vstRebates->header()->setSectionsClickable(false);
    vstRebates->setColumnWidth(kCodeColumn, 150);
    vstRebates->setColumnWidth(kValueColumn, 90);
    vstRebates->setColumnWidth(kUnitColumn, 90);
    vstRebates->setColumnWidth(kLabelColumn, 218);
    vstRebates->headerItem()->setTextAlignment(kValueColumn, Qt::AlignRight | Qt::AlignVCenter);
    listColumn->addWidget(vstRebates, 1);

    pnlRebate = Named(new QWidget(Body()), u"pnlRebate"_s);
    row->addWidget(pnlRebate, 2);
    auto *detail = new QGridLayout(pnlRebate);
    // The next free grid row. Two widgets share a row when the first is placed with line and the
    // second with line++, as the value and its unit are.
    int line = 0;
    detail->addWidget(new QLabel(_("Coupon code (leave empty for an automatic rebate)"), pnlRebate),
                      line++, 0, 1, 2);
    edtRebateCode = Named(new QLineEdit(pnlRebate), u"edtRebateCode"_s);
    edtRebateCode->setMaxLength(20);
    // The code, value and minimum fields send their key presses through eventFilter, which decides
    // which characters may be typed.
    edtRebateCode->installEventFilter(this);
    detail->addWidget(edtRebateCode, line++, 0, 1, 2);
    detail->addWidget(Note(_("Use a comprehensible code for public coupons (for instance 5PERCENT) "
                             "and a complex code for a private coupon (like W5FT3D1)"),
                           pnlRebate),
                      line++, 0, 1, 2);
    detail->addWidget(new QLabel(_("Rebate label"), pnlRebate), line++, 0, 1, 2);
    edtRebateLabel = Named(new QLineEdit(pnlRebate), u"edtRebateLabel"_s);
    detail->addWidget(edtRebateLabel, line++, 0, 1, 2);
    detail->addWidget(
        new QLabel(_("Applicable products (leave empty for a global order rebate)"), pnlRebate),
        line++, 0, 1, 2);
    edtRebateScope = Named(new QLineEdit(pnlRebate), u"edtRebateScope"_s);
    detail->addWidget(edtRebateScope, line++, 0, 1, 2);
    detail->addWidget(Note(_("Enter product references separated by commas. You may use the * "
                             "wildcard. Example : PEN1,PEN2,PEN3*,PEN4"),
                           pnlRebate),
                      line++, 0, 1, 2);

    // Has no text yet: UpdateRebateTypeList names it after the chosen unit.
    lblRebateValue = Named(new QLabel(pnlRebate), u"lblRebateValue"_s);
    detail->addWidget(lblRebateValue, line, 0);
    detail->addWidget(new QLabel(_("Rebate unit"), pnlRebate), line++, 1);
    edtRebateValue = Named(new QLineEdit(pnlRebate), u"edtRebateValue"_s);
    edtRebateValue->installEventFilter(this);
    cbxRebateType = Named(new QComboBox(pnlRebate), u"cbxRebateType"_s);
    detail->addWidget(edtRebateValue, line, 0);
    detail->addWidget(cbxRebateType, line++, 1);
    lblRebateMinAmount = Named(new QLabel(pnlRebate), u"lblRebateMinAmount"_s);
    detail->addWidget(lblRebateMinAmount, line++, 0, 1, 2);
    edtRebateMinAmount = Named(new QLineEdit(pnlRebate), u"edtRebateMinAmount"_s);
    edtRebateMinAmount->installEventFilter(this);
    detail->addWidget(edtRebateMinAmount, line++, 0);
    chkRebateShipping =
        Named(new QCheckBox(_("Apply the discount only to shipping costs"), pnlRebate),
              u"chkRebateShipping"_s);
    detail->addWidget(chkRebateShipping, line++, 0, 1, 2);

    // A picker starts disabled, since its box is unticked; DateClick and ShowRebate enable it
    // together with the box.
    const auto picker = [this](const QString &name) {
        auto *edit = Named(new QDateTimeEdit(QDateTime::currentDateTime(), pnlRebate), name);
        edit->setCalendarPopup(true);
        edit->setEnabled(false);
        return edit;
    };
    chkRebateStartDate =
        Named(new QCheckBox(_("Starting date"), pnlRebate), u"chkRebateStartDate"_s);
    dtpRebateStartDate = picker(u"dtpRebateStartDate"_s);
    chkRebateEndDate = Named(new QCheckBox(_("Ending date"), pnlRebate), u"chkRebateEndDate"_s);
    dtpRebateEndDate = picker(u"dtpRebateEndDate"_s);
    detail->addWidget(chkRebateStartDate, line, 0);
    detail->addWidget(dtpRebateStartDate, line++, 1);
    detail->addWidget(chkRebateEndDate, line, 0);
    detail->addWidget(dtpRebateEndDate, line++, 1);
    // line is now the first row without a widget. It takes the spare height, so the fields stay
    // together at the top of the panel.
    detail->setRowStretch(line, 1);

    btnHelp = Named(new QPushButton(_("Help"), this), u"btnHelp"_s);
    ButtonBar()->insertWidget(0, btnHelp);

    connect(chkShopcartRebateEnabled, &QCheckBox::clicked, this,
            &TQxDialogRebates::chkShopcartRebateEnabledClick);
    connect(chkRebateGlobalEnabled, &QCheckBox::clicked, this,
            &TQxDialogRebates::chkRebateGlobalEnabledClick);
    connect(chkRebateCouponEnabled, &QCheckBox::clicked, this,
            &TQxDialogRebates::chkRebateGlobalEnabledClick);
    connect(chkRebateSensitive, &QCheckBox::clicked, this, &TQxDialogRebates::rebModified);
    connect(chkDisplayOrderRebate, &QCheckBox::clicked, this, &TQxDialogRebates::rebModified);
    // textEdited is not emitted by setText, so filling the fields from ShowRebate does not come
    // back as an edit.
    for (QLineEdit *edit :
         {edtRebateCode, edtRebateLabel, edtRebateScope, edtRebateValue, edtRebateMinAmount})
        connect(edit, &QLineEdit::textEdited, this, [this, edit] { lylModifyRebateClick(edit); });
    // Unlike clicked on the check boxes, this signal also comes when the code changes the index,
    // so the handler has to test FUpdating. The same holds for dateTimeChanged of the two pickers.
    connect(cbxRebateType, &QComboBox::currentIndexChanged, this,
            [this] { lylModifyRebateClick(cbxRebateType); });
    connect(chkRebateShipping, &QCheckBox::clicked, this,
            [this] { lylModifyRebateClick(chkRebateShipping); });
    connect(chkRebateStartDate, &QCheckBox::clicked, this,
            &TQxDialogRebates::chkRebateStartDateClick);
    connect(dtpRebateStartDate, &QDateTimeEdit::dateTimeChanged, this,
            &TQxDialogRebates::chkRebateStartDateClick);
    connect(chkRebateEndDate, &QCheckBox::clicked, this, &TQxDialogRebates::chkRebateEndDateClick);
    connect(dtpRebateEndDate, &QDateTimeEdit::dateTimeChanged, this,
            &TQxDialogRebates::chkRebateEndDateClick);
    connect(btnAddRebate, &QToolButton::clicked, this, &TQxDialogRebates::btnAddRebateClick);
    connect(lylDeleteRebate, &QToolButton::clicked, this, &TQxDialogRebates::lylDeleteRebateClick);
    connect(btnHelp, &QPushButton::clicked, this, &TQxDialogRebates::btnHelpClick);
    connect(vstRebates, &QTreeWidget::currentItemChanged, this, [this] { vstRebatesChange(); });
}

// Loading

void TQxDialogRebates::Load(TQxSite &site)
{
    FCurrency = site.SiteCurrencyString();
    // Bounds the precision that RebateCellText gives to QLocale: -1 becomes 0 and 25 becomes 18.
    FDecimals = std::clamp(site.SiteCurrencyDecimals(), 0, 18);
    FRebates.clear();

    chkShopcartRebateEnabled->setChecked(site.SC_RebatesEnabled());
    chkShopcartRebateEnabledClick();

    dtpRebateStartDate->setDateTime(QDateTime::currentDateTime());
    dtpRebateEndDate->setDateTime(QDateTime::currentDateTime());
    edtRebateCode->setMaxLength(20);

    cbxRebateType->clear();
    // The position of an entry is the kind of the rebate: ShowRebate selects by the rk constants
    // and ApplyRebate stores the index as Kind. The entries must therefore keep this order, with
    // the quantity added third when there are products.
    cbxRebateType->addItems({FCurrency, u"%"_s});
    cbxRebateType->setCurrentIndex(0);
    UpdateRebateTypeList();

    FRebates = LoadRebates(site);
    // Sorted before the list is filled, because row n of the list stands for FRebates[n].
    SortRebates(FRebates);

    // The automatic and coupon boxes must be set before FillList, which reads them to grey out the
    // rows of a kind that is switched off.
    chkRebateGlobalEnabled->setChecked(site.RebateGlobalEnabled());
    chkRebateCouponEnabled->setChecked(site.RebateCouponEnabled());
    chkRebateSensitive->setChecked(site.RebateSensitive());
    chkDisplayOrderRebate->setChecked(site.DisplayOrderRebate());

    // FillList silences the list's selection signal, so the panel has to be filled by a call of
    // its own. Without rebates, -1 leaves no row selected and empties the panel.
    FillList(FRebates.isEmpty() ? -1 : 0);
    ShowRebate(FRebates.isEmpty() ? -1 : 0);
}

// The currency for use inside the brackets of a label, without outer spaces. The unit column of
// the list uses FCurrency as the site gives it.
QString TQxDialogRebates::CurrencyText() const
{
    return FCurrency.trimmed();
}

// The list

int TQxDialogRebates::SelectedRebate() const
{
    // The result is used directly as an index into FRebates; -1 means that no row is current, and
    // callers test for it before indexing.
    QTreeWidgetItem *item = vstRebates->currentItem();
    return item ? vstRebates->indexOfTopLevelItem(item) : -1;
}

// Gives the text of one cell from the stored record. The unit column has no case of its own and
// falls through to the code after the switch, where it is worked out from rdType and, for shipping
// rebates, rdShippingType. A row outside FRebates gives an empty text.
QString TQxDialogRebates::RebateCellText(int row, int column) const
{
    if (row < 0 || row >= FRebates.size())
        return QString();
    const TRebateData &rebate = FRebates.at(row);
    switch (column) {
    case kCodeColumn:
        return rebate.rdRebateCode;
    case kLabelColumn:
        return rebate.rdDesc;
    case kValueColumn: {
        double value = 0;
        // Only a fixed amount is formatted: "12.5" with two decimals shows as 12.50, with the
        // separator of the user's locale. Percentages, quantities and texts that cannot be read as
        // a number show as stored.
        if (rebate.rdType == u"fixed"_s && ReadRebateNumber(rebate.rdValue, value))
            return QLocale().toString(value, 'f', FDecimals);
        return rebate.rdValue;
    }
    default:
        break;
    }
    const QString quantity = _("qty.");
    if (rebate.rdType == u"percent"_s)
        return u"%"_s;
    if (rebate.rdType == u"qte"_s)
        return quantity;
    if (rebate.rdType == u"shipping"_s) {
        // The package sign tells a rebate on shipping costs from one on the order, as both may
        // carry the same unit.
        const QString package = QString::fromUtf8("\U0001F4E6");
        if (rebate.rdShippingType == u"percent"_s)
            return u"% "_s + package;
        if (rebate.rdShippingType == u"qte"_s)
            return quantity + u' ' + package;
        return FCurrency + u' ' + package;
    }
    // Reached by "fixed" and by a type not named above, so an unknown type shows as an amount.
    return FCurrency;
}

// Builds the rows anew from FRebates and makes the given row current. The panel is not touched, so
// a caller that changes which rebate is selected must also call ShowRebate.
void TQxDialogRebates::FillList(int selected)
{
    // Clearing the tree and setting the current item both emit currentItemChanged; with the flag
    // set, vstRebatesChange ignores them and the panel is not filled from a half-built list.
    QScopedValueRollback filling(FFillingList, true);
    vstRebates->clear();
    const bool global = chkRebateGlobalEnabled->isChecked();
    const bool coupons = chkRebateCouponEnabled->isChecked();
    for (int row = 0; row < FRebates.size(); ++row) {
        auto *item = new QTreeWidgetItem(vstRebates);
        for (int column = 0; column < 4; ++column)
            item->setText(column, RebateCellText(row, column));
        item->setTextAlignment(kValueColumn, Qt::AlignRight | Qt::AlignVCenter);
        // A rebate of a kind that is switched off is shown as out of use.
        const bool automatic = FRebates.at(row).rdRebateCode.trimmed().isEmpty();
        // With automatic rebates off, a rebate with an empty code turns grey; with coupon rebates
        // off, 5PERCENT does. A code made of spaces counts as empty.
        if ((automatic && !global) || (!automatic && !coupons)) {
            for (int column = 0; column < 4; ++column) {
                item->setForeground(column, QColor(0xC0, 0xC0, 0xC0));
                QFont font = item->font(column);
                font.setItalic(true);
                item->setFont(column, font);
            }
        } else if (!FCreateAsFrame && FRebates.at(row).rdModified) {
            // Marks the records flagged rdModified when the page is not embedded as a frame. The
            // grey of a switched-off kind takes precedence over the red.
            for (int column = 0; column < 4; ++column)
                item->setForeground(column, QColor(Qt::red));
        }
    }
    // An index out of range, -1 included, selects nothing.
    if (selected >= 0 && selected < vstRebates->topLevelItemCount())
        vstRebates->setCurrentItem(vstRebates->topLevelItem(selected));
}

void TQxDialogRebates::SelectRow(int row)
{
    // The panel is filled from the row that the list really made current, so the two agree even
    // when the row asked for does not exist.
    FillList(row);
    ShowRebate(SelectedRebate());
}

void TQxDialogRebates::vstRebatesChange()
{
    if (FFillingList)
        return;
    ShowRebate(SelectedRebate());
}

// The detail panel

void TQxDialogRebates::UpdateRebateTypeList()
{
    // Changing the entries or the index below emits currentIndexChanged, which leads through
    // lylModifyRebateClick back to this method. The flag ends that loop at its first return.
    if (FInTypeList)
        return;
    QScopedValueRollback guard(FInTypeList, true);
    // A quantity offer needs products to count, so its entry exists only while the product field
    // has text. The minimum changes its meaning with it: a number of pieces with products, an
    // order amount without.
    if (!edtRebateScope->text().trimmed().isEmpty()) {
        if (cbxRebateType->count() < 3)
            cbxRebateType->addItem(_("Quantity"));
        lblRebateMinAmount->setText(_("Qty. required"));
    } else {
        if (cbxRebateType->count() == 3) {
            // Keeps the index change below from being stored halfway. When the user has just
            // emptied the products, lylModifyRebateClick goes on to ApplyRebate after this method
            // returns and stores the new unit then.
            QScopedValueRollback updating(FUpdating, true);
            // Must be read before the removal, because the combo box picks another entry by itself
            // when its current one goes. A former quantity offer is to become an amount, not
            // whatever entry was picked.
            const bool wasQuantity = cbxRebateType->currentIndex() == rkQuantity;
            cbxRebateType->removeItem(rkQuantity);
            if (wasQuantity || cbxRebateType->currentIndex() < 0)
                cbxRebateType->setCurrentIndex(0);
        }
        lblRebateMinAmount->setText(FormatText(_("Min. order amount (%s)"), CurrencyText()));
    }
    // Done after the entries are settled, so the label names the unit finally chosen. The default
    // covers the percentage and also an index of -1.
    switch (cbxRebateType->currentIndex()) {
    case rkQuantity:
        lblRebateValue->setText(_("Qty. offered"));
        break;
    case rkAmount:
        lblRebateValue->setText(FormatText(_("Amount (%s)"), CurrencyText()));
        break;
    default:
        lblRebateValue->setText(_("Rebate percent"));
        break;
    }
}

// Fills the panel from one record, or empties and disables it when the row is out of range and the
// list has no current item.
void TQxDialogRebates::ShowRebate(int row)
{
    // Setting the unit and the dates emits signals that would otherwise make ApplyRebate store a
    // half-filled panel. It would also replace FRebates, into which the reference taken below
    // points.
    QScopedValueRollback updating(FUpdating, true);
    if (row >= 0 && row < FRebates.size()) {
        const TRebateData &rebate = FRebates.at(row);
        // With rebates off the panel stays off with the rest of the page.
        EnableControls(pnlRebate, {}, chkShopcartRebateEnabled->isChecked(), false);
        edtRebateCode->setText(rebate.rdRebateCode);
        // The products come before the unit: they decide whether the quantity entry exists when
        // the index is set further down.
        edtRebateScope->setText(rebate.rdScope);
        UpdateRebateTypeList();
        chkRebateShipping->setChecked(false);
        // A shipping rebate keeps its unit in rdShippingType. For example, "shipping" with
        // "percent" ticks the shipping box and selects the percentage entry.
        QString kind = rebate.rdType;
        if (kind == u"shipping"_s) {
            chkRebateShipping->setChecked(true);
            kind = rebate.rdShippingType;
        }
        int entry = kind == u"percent"_s ? rkPercent : kind == u"qte"_s ? rkQuantity : rkAmount;
        // A quantity offer without products has no entry of its own.
        if (entry >= cbxRebateType->count())
            entry = rkAmount;
        cbxRebateType->setCurrentIndex(entry);
        UpdateRebateTypeList();
        edtRebateValue->setText(rebate.rdValue);
        const auto showDate = [this](QCheckBox *box, QDateTimeEdit *picker, TDateTime date) {
            // A date of 0 means that there is no limit; the picker then keeps the date it had and
            // is disabled.
            const bool has = date != 0;
            if (has)
                picker->setDateTime(DateTimeToQDateTime(date));
            box->setChecked(has);
            // Has to come last: setDateTime runs DateClick, which sets the picker's state from the
            // box before the box has its new value.
            picker->setEnabled(has && box->isEnabled());
        };
        showDate(chkRebateStartDate, dtpRebateStartDate, rebate.rdStartDate);
        showDate(chkRebateEndDate, dtpRebateEndDate, rebate.rdEndDate);
        edtRebateMinAmount->setText(rebate.rdMinAmount);
        edtRebateLabel->setText(rebate.rdDesc);
        edtRebateScope->setText(rebate.rdScope);
        lylDeleteRebate->setEnabled(chkShopcartRebateEnabled->isChecked());
        return;
    }
    // An invalid row empties the panel only when nothing is selected in the list; otherwise the
    // panel keeps showing the selected rebate.
    if (vstRebates->currentItem())
        return;
    EnableControls(pnlRebate, {}, false, false);
    for (QLineEdit *edit :
         {edtRebateCode, edtRebateValue, edtRebateMinAmount, edtRebateLabel, edtRebateScope})
        edit->clear();
    // The combo box is still empty when Load first applies the main switch, before adding the
    // units; -1 is the index that fits then.
    cbxRebateType->setCurrentIndex(cbxRebateType->count() > 0 ? 0 : -1);
    UpdateRebateTypeList();
    for (QCheckBox *box : {chkRebateStartDate, chkRebateEndDate})
        box->setChecked(false);
    dtpRebateStartDate->setEnabled(false);
    dtpRebateEndDate->setEnabled(false);
    lylDeleteRebate->setEnabled(false);
    chkRebateShipping->setChecked(false);
    chkRebateShipping->setEnabled(false);
}

// Turns the panel's fields into a record, stores it, and sorts and refills the list. With bNew the
// record is appended instead of replacing the selected one; it starts from what the panel shows
// and gets its own code and label.
void TQxDialogRebates::ApplyRebate(bool bNew)
{
    if (FUpdating && !bNew)
        return;
    int row = SelectedRebate();
    if (!bNew && row < 0)
        return;
    {
        QScopedValueRollback updating(FUpdating, true);
        TRebateFields fields;
        fields.Code = edtRebateCode->text();
        fields.Label = edtRebateLabel->text();
        fields.Products = edtRebateScope->text();
        fields.Value = edtRebateValue->text();
        fields.Minimum = edtRebateMinAmount->text();
        fields.Kind = cbxRebateType->currentIndex();
        fields.ShippingOnly = chkRebateShipping->isChecked();
        if (chkRebateStartDate->isChecked())
            fields.StartDate = QDateTimeToDateTime(dtpRebateStartDate->dateTime());
        if (chkRebateEndDate->isChecked())
            fields.EndDate = QDateTimeToDateTime(dtpRebateEndDate->dateTime());
        TRebateData rebate = BuildRebate(fields);

        // The fields show what is stored; a number typed another way ("1.50", "2.") is left as
        // the user is typing it.
        const auto showNumber = [](QLineEdit *edit, const QString &stored) {
            double typed = 0;
            double kept = 0;
            // The numbers are compared, not the texts. Replacing the text would also move the
            // cursor to the end, so it is done only when a text cannot be read or stands for
            // another number than the stored one.
            if (!ReadRebateNumber(edit->text(), typed) || !ReadRebateNumber(stored, kept) ||
                typed != kept)
                edit->setText(stored);
        };
        showNumber(edtRebateValue, rebate.rdValue);
        showNumber(edtRebateMinAmount, rebate.rdMinAmount);

        if (bNew) {
            // Counted before the record is added: with three rebates in the list, the new code
            // ends in 4. It is set after BuildRebate, so the code in the panel is not taken over.
            rebate.rdRebateCode = _("COUPON") + QString::number(FRebates.size() + 1);
            rebate.rdDesc = _("Rebate description");
            FRebates.append(rebate);
            row = int(FRebates.size()) - 1;
        } else {
            FRebates[row] = rebate;
        }

        // Sorted again, following the rebate to its new place.
        QList<int> order(FRebates.size());
        // order lists old indexes in their new sequence. If the codes A, C, E become D, C, E by an
        // edit of row 0, order ends as 1, 0, 2 and place is 1, where the edited rebate now stands.
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
            // Compares by character code, so an empty code comes first and "B" stands before "a".
            // The sort is stable: rebates with equal codes, such as several automatic ones, keep
            // their order while one of them is edited.
            return QStringView(FRebates.at(a).rdRebateCode)
                       .compare(FRebates.at(b).rdRebateCode, Qt::CaseSensitive) < 0;
        });
        TRebates sorted;
        int place = -1;
        for (int i = 0; i < order.size(); ++i) {
            sorted.append(FRebates.at(order.at(i)));
            if (order.at(i) == row)
                place = i;
        }
        // Assigned only now, because the comparison and the loop above read FRebates by its old
        // indexes.
        FRebates = sorted;
        FillList(place);
        // After an ordinary edit the panel is left alone, so the text and cursor of the field
        // being typed in are kept. A new rebate must be shown, as its code and label were made
        // here.
        if (bNew)
            ShowRebate(place);
    }
    SetRebatesModified();
}

// Handlers

void TQxDialogRebates::chkShopcartRebateEnabledClick()
{
    // Load calls this as well as the user's click, so the page takes the right state as soon as it
    // is loaded.
    const bool on = chkShopcartRebateEnabled->isChecked();
    // The page itself and its switch stay enabled: the user turns the rebates on again here.
    EnableControls(Body(), {Body(), chkShopcartRebateEnabled}, on, false);
    btnHelp->setEnabled(on);
    if (on) {
        // The panel's own rules: off without a rebate, a picker only with its box.
        QScopedValueRollback updating(FUpdating, true);
        // EnableControls has just treated the page's controls alike, so the exceptions follow it.
        // Without a selected rebate the panel is emptied and disabled again; with one its fields
        // stay as they are.
        if (SelectedRebate() < 0) {
            ShowRebate(-1);
        } else {
            dtpRebateStartDate->setEnabled(chkRebateStartDate->isChecked());
            dtpRebateEndDate->setEnabled(chkRebateEndDate->isChecked());
        }
    }
    SetRebatesModified();
}

// Serves both the automatic and the coupon box. The rows are rebuilt only for their colours; the
// same row stays selected, so the panel needs no refill.
void TQxDialogRebates::chkRebateGlobalEnabledClick()
{
    FillList(SelectedRebate());
    SetRebatesModified();
}

// For the options that change no row of the list; Save reads their boxes directly.
void TQxDialogRebates::rebModified()
{
    SetRebatesModified();
}

// The common way in for edits of the panel. The parameter tells which control changed, since only
// the two number fields need their text checked before it is stored.
void TQxDialogRebates::lylModifyRebateClick(QWidget *changed)
{
    // Runs ahead of the test of FUpdating, so the labels follow changes made by the code too, and
    // ahead of ApplyRebate, which reads the unit from the list adjusted here.
    UpdateRebateTypeList();
    if (FUpdating)
        return;
    if (changed == edtRebateValue || changed == edtRebateMinAmount) {
        auto *edit = static_cast<QLineEdit *>(changed);
        double value = 0;
        if (!ReadRebateNumber(edit->text(), value))
            ValidateFloatEdit(edit, u"0"_s);
        // A text the locale reads as no number ("-" alone) is no number here either.
        if (!ReadRebateNumber(edit->text(), value))
            edit->setText(u"0"_s);
    }
    ApplyRebate(false);
}

void TQxDialogRebates::DateClick(QCheckBox *box, QDateTimeEdit *picker, bool start)
{
    // Comes before the test of FUpdating, so the picker follows its box also while ShowRebate
    // fills the panel.
    picker->setEnabled(box->isChecked() && box->isEnabled());
    if (FUpdating)
        return;
    if (!FCreateAsFrame) {
        lylModifyRebateClick(box);
        return;
    }
    const int row = SelectedRebate();
    if (row >= 0) {
        // An unticked box stores 0, which ShowRebate reads as no limit. The date is put straight
        // into the record here; ApplyRebate then rebuilds the record from the panel.
        const TDateTime date =
            box->isChecked() ? QDateTimeToDateTime(picker->dateTime()) : TDateTime(0);
        if (start)
            FRebates[row].rdStartDate = date;
        else
            FRebates[row].rdEndDate = date;
    }
    SetRebatesModified();
    ApplyRebate(false);
}

void TQxDialogRebates::chkRebateStartDateClick()
{
    DateClick(chkRebateStartDate, dtpRebateStartDate, true);
}

void TQxDialogRebates::chkRebateEndDateClick()
{
    DateClick(chkRebateEndDate, dtpRebateEndDate, false);
}

void TQxDialogRebates::btnAddRebateClick()
{
    ApplyRebate(true);
}

void TQxDialogRebates::lylDeleteRebateClick()
{
    const int row = SelectedRebate();
    if (row < 0)
        return;
    // Worked out before the removal. Of three rebates, deleting row 1 selects row 1 again, the one
    // that followed; deleting row 2 selects row 1; deleting the only one gives -1.
    const int remembered = row + 1 < FRebates.size() ? row : row - 1;
    FRebates.removeAt(row);
    if (remembered >= 0 && !FRebates.isEmpty()) {
        SelectRow(remembered);
    } else {
        // The list must be cleared of its current item first, because ShowRebate(-1) leaves the
        // panel as it is while one is selected.
        FillList(-1);
        ShowRebate(-1);
    }
    SetRebatesModified();
}

void TQxDialogRebates::btnHelpClick()
{
    const QString address = GetWebLinkURL(kLinkRebatesHelp);
    if (!address.isEmpty())
        ShellOpenURL(address);
}

// Typed keys

bool TQxDialogRebates::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true swallows a key before the field sees it; returning false lets it be typed.
    if (event->type() != QEvent::KeyPress)
        return TQxShopPage::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const QString text = key->text();
    // Keys without a character (arrows, Delete, Tab) move and edit as usual.
    if (text.size() != 1 || key->key() == Qt::Key_Backspace || text.at(0) < u' ')
        return TQxShopPage::eventFilter(watched, event);
    const QChar c = text.at(0);
    // Codes take the characters from "(" (40) to "z" (122). Letters, digits and "-" pass, while a
    // space, "%", "&" and accented letters are swallowed.
    if (watched == edtRebateCode)
        return c.unicode() < 40 || c.unicode() > 122;
    if (watched != edtRebateValue && watched != edtRebateMinAmount)
        return TQxShopPage::eventFilter(watched, event);
    auto *edit = static_cast<QLineEdit *>(watched);
    // isDigit also accepts the digits of other scripts; the limit of 128 leaves 0 to 9.
    if (c.isDigit() && c.unicode() < 128)
        return false;
    const QString own = QLocale().decimalPoint();
    // A point is taken whatever the locale, but only one in a number.
    if (c == u'.')
        return edit->text().contains(u'.');
    // With a decimal comma, typing "2,5" gives "2.5". The key itself is swallowed, as its point is
    // already in the field, and a second comma adds nothing.
    if (own.size() == 1 && c == own.at(0)) {
        // The user's separator is stored as ".": typed as one.
        if (!edit->text().contains(u'.'))
            edit->insert(u"."_s);
        if (!edit->text().isEmpty())
            lylModifyRebateClick(edit);
        return true;
    }
    // A minus is accepted once and only at the very start of the text.
    if (c == u'-')
        return edit->text().contains(u'-') || edit->cursorPosition() != 0;
    // Other characters are swallowed, including "e", so an exponent cannot be typed.
    return true;
}

// Saving

bool TQxDialogRebates::Save(TQxSite &site)
{
    // Checked before anything is written, so a refused save leaves the site as it was. The page's
    // own case box is used, because the site still holds the setting from before this save.
    const QString duplicate = DuplicateRebateCode(FRebates, chkRebateSensitive->isChecked());
    if (!duplicate.isEmpty()) {
        // The message is markup and a code comes from the site: it is shown as text.
        ShowMessageEx(mtWarning,
                      FormatText(_("The coupon code %s is used more than once in your rebate "
                                   "list."),
                                 duplicate.toHtmlEscaped()));
        return false;
    }
    site.SetSC_RebatesEnabled(chkShopcartRebateEnabled->isChecked());
    // The list is passed on whatever the main switch says, so switching rebates off does not by
    // itself empty it.
    SaveRebates(site, FRebates);
    site.SetRebateGlobalEnabled(chkRebateGlobalEnabled->isChecked());
    site.SetRebateCouponEnabled(chkRebateCouponEnabled->isChecked());
    site.SetRebateSensitive(chkRebateSensitive->isChecked());
    site.SetDisplayOrderRebate(chkDisplayOrderRebate->isChecked());
    return true;
}
