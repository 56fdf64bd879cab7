// The "Shipping prices" page of the shipments page: the rate tables of the focused zone.

#include "steps/shop/fqxDialogShipments.h"

#include "app/fqxDialogSME.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "locale/uqxTranslate.h"
#include "model/uqxMainServices.h"
#include "model/uqxSite.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Lets the user view and edit the rate tables of the focused zone, one table for each measure:
// order amount, weight or number of items. The list widget holds the rows as raw limit and price
// text, and a delegate only draws them as sentences, so the rows can be read back from the list.
// An edit reads the rows from the list, lets the rate functions check and change them, writes the
// text into the focused node's record and then refills the page with ShowRateTable. A refused edit
// gives a message and leaves the record as it was. FUpdating is raised while code fills the
// controls, so that handlers can tell this from the user's typing. BuildRatePage has to run before
// the other methods, as they use its controls unchecked.
QString Fmt(const QString &format, const QString &value)
{
    return FormatEach(format, {value});
}

// The rows drawn as sentences in the site's number and currency forms.
class TRateDelegate : public QStyledItemDelegate
{
public:
    // The page is kept as a plain pointer and asked again at each drawing for its method and
    // labels, so it has to outlive the delegate.
    TRateDelegate(TQxDialogShipments *page, QObject *parent)
        : QStyledItemDelegate(parent)
        , FPage(page)
    {}

protected:
    // Replaces only the text that is drawn. The item keeps its raw row, which RateRows reads back
    // and stores, so the sentence must not be written into the item itself.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        TQxSite *site = QxMainServices().FCurrentSite;
        // Without a current site there are no number or currency forms to apply, so the raw row
        // text is drawn.
        if (!site)
            return;
        TQxRateFormat format;
        format.decimalSeparator = site->SiteDecimalSeparator();
        format.currency = site->SiteCurrencyString();
        format.currencyBefore = site->SiteCurrencyFormat() == u"before"_s;
        format.weightUnit = site->WeightUnitString();
        // The measure comes from the combo at the moment of drawing, not from the row, so the rows
        // in the list have to belong to the method selected there.
        const int method = FPage->CurrentMethod();
        const QString measure = method == rmAmount   ? FPage->FLblOrderAmount
                                : method == rmWeight ? FPage->FLblOrderWeight
                                                     : FPage->FLblOrderQuantity;
        option->text = RateRowCaption(index.data().toString(), method, measure.toLower(), format);
    }

private:
    TQxDialogShipments *FPage;
};

} // namespace

// Creates the controls first, then the layouts, then the connections. tabShippingPrices has to
// exist already, since it becomes the parent of the controls and carries the page layout.
void TQxDialogShipments::BuildRatePage()
{
    QWidget *page = tabShippingPrices;
    cbxShippingMethod = Named(new QComboBox(page), u"cbxShippingMethod"_s);
    // The index in this combo is used directly as the method number and as the index into sdRates,
    // so the order of the entries has to stay that of the rate method constants.
    cbxShippingMethod->addItems(
        {_("amount of the order"), _("weight of the order"), _("number of items purchased")});
    imgShippingPricesHint =
        MakeHelpImage(page, u"imgShippingPricesHint"_s, u"information-outline"_s);
    imgShippingPricesHint->setToolTip(_("Click for information about shipping prices"));

    pnlAddFirstLimit = Named(new QWidget(page), u"pnlAddFirstLimit"_s);
    lblNoShippingPricesDefined =
        Named(new QLabel(pnlAddFirstLimit), u"lblNoShippingPricesDefined"_s);
    lblNoShippingPricesDefined->setWordWrap(true);
    edtInitShippingValue = Named(new QLineEdit(pnlAddFirstLimit), u"edtInitShippingValue"_s);
    btnAddFirstLimit = Named(new QPushButton(_("Add"), pnlAddFirstLimit), u"btnAddFirstLimit"_s);
    auto *firstLayout = new QVBoxLayout(pnlAddFirstLimit);
    firstLayout->addWidget(new QLabel(_("Shipping price"), pnlAddFirstLimit));
    auto *firstHint = new QLabel(_("Enter below the minimum shipping price and then click on the "
                                   "\"Add\" button to complete your list of values and limits."),
                                 pnlAddFirstLimit);
    firstHint->setWordWrap(true);
    firstLayout->addWidget(firstHint);
    firstLayout->addWidget(lblNoShippingPricesDefined);
    auto *firstRow = new QHBoxLayout;
    firstRow->addWidget(edtInitShippingValue);
    firstRow->addWidget(btnAddFirstLimit);
    firstRow->addStretch();
    firstLayout->addLayout(firstRow);
    firstLayout->addStretch();

    pnlLimitsAndPrices = Named(new QWidget(page), u"pnlLimitsAndPrices"_s);
    QWidget *table = pnlLimitsAndPrices;
    lbxShippingRates = Named(new QListWidget(table), u"lbxShippingRates"_s);
    // A view does not take ownership of its delegate, so the list is given as parent and deletes
    // it with itself.
    lbxShippingRates->setItemDelegate(new TRateDelegate(this, lbxShippingRates));
    lblShippingLimitMin = Named(new QLabel(table), u"lblShippingLimitMin"_s);
    edtShippingLimitMin = Named(new QLineEdit(table), u"edtShippingLimitMin"_s);
    lblShippingLimitMax = Named(new QLabel(table), u"lblShippingLimitMax"_s);
    edtShippingLimitMax = Named(new QLineEdit(table), u"edtShippingLimitMax"_s);
    lblUnitValueBeyongMax =
        Named(new QLabel(_("Additional linear price"), table), u"lblUnitValueBeyongMax"_s);
    edtUnitValueBeyongMax = Named(new QLineEdit(table), u"edtUnitValueBeyongMax"_s);
    imgAdditionalPriceHint =
        MakeHelpImage(table, u"imgAdditionalPriceHint"_s, u"information-outline"_s);
    btnSaveShippingMaxValues =
        Named(new QPushButton(_("Save"), table), u"btnSaveShippingMaxValues"_s);
    lblShippingLimit = Named(new QLabel(table), u"lblShippingLimit"_s);
    edtShippingLimit = Named(new QLineEdit(table), u"edtShippingLimit"_s);
    edtShippingValue = Named(new QLineEdit(table), u"edtShippingValue"_s);
    btnAddShipping = Named(new QPushButton(_("Add"), table), u"btnAddShipping"_s);
    nklDeleteNewShippingLimit =
        Named(new QPushButton(_("Delete"), table), u"nklDeleteNewShippingLimit"_s);
    nklModifyNewShippingLimit =
        Named(new QPushButton(_("Modify"), table), u"nklModifyNewShippingLimit"_s);

    auto *limits = new QGridLayout;
    limits->addWidget(lblShippingLimitMin, 0, 0);
    limits->addWidget(edtShippingLimitMin, 0, 1);
    limits->addWidget(lblShippingLimitMax, 1, 0);
    limits->addWidget(edtShippingLimitMax, 1, 1);
    // The information icon sits on its label's line, just right of it.
    auto *beyondLabel = new QHBoxLayout;
    beyondLabel->setSpacing(1);
    beyondLabel->addWidget(lblUnitValueBeyongMax);
    beyondLabel->addWidget(imgAdditionalPriceHint);
    beyondLabel->addStretch();
    limits->addLayout(beyondLabel, 2, 0);
    limits->addWidget(edtUnitValueBeyongMax, 2, 1);
    limits->addWidget(btnSaveShippingMaxValues, 3, 1, Qt::AlignRight);
    auto *rowEdit = new QGridLayout;
    rowEdit->addWidget(lblShippingLimit, 0, 0);
    rowEdit->addWidget(edtShippingLimit, 0, 1);
    rowEdit->addWidget(new QLabel(_("Shipping price"), table), 1, 0);
    rowEdit->addWidget(edtShippingValue, 1, 1);
    auto *rowButtons = new QHBoxLayout;
    rowButtons->addWidget(btnAddShipping);
    rowButtons->addWidget(nklModifyNewShippingLimit);
    rowButtons->addWidget(nklDeleteNewShippingLimit);
    rowButtons->addStretch();
    auto *tableLayout = new QVBoxLayout(table);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    tableLayout->addWidget(lbxShippingRates, 1);
    tableLayout->addLayout(rowEdit);
    tableLayout->addLayout(rowButtons);
    tableLayout->addLayout(limits);

    auto *methodRow = new QHBoxLayout;
    methodRow->addWidget(cbxShippingMethod, 1);
    methodRow->addWidget(imgShippingPricesHint);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(methodRow);
    // ShowRateTable shows just one of these two panels at a time, so with the same stretch either
    // one fills the page below the method row.
    layout->addWidget(pnlAddFirstLimit, 1);
    layout->addWidget(pnlLimitsAndPrices, 1);
    // Hidden at the start because no table has been loaded. ShowRateTable swaps the two panels
    // according to whether the table has rows.
    pnlLimitsAndPrices->hide();

    // These six edits pass their events through the page's eventFilter before handling them
    // themselves. NumberKey holds the key rules for them.
    for (QLineEdit *edit : {edtInitShippingValue, edtShippingLimit, edtShippingValue,
                            edtShippingLimitMin, edtShippingLimitMax, edtUnitValueBeyongMax})
        edit->installEventFilter(this);

    // The activated signal comes only from a choice of the user. Selecting an entry from code
    // therefore does not run the handler, which would mark the shipments as modified.
    connect(cbxShippingMethod, &QComboBox::activated, this, [this] { cbxShippingMethodChange(); });
    connect(btnAddFirstLimit, &QPushButton::clicked, this, [this] { btnAddFirstLimitClick(); });
    connect(btnAddShipping, &QPushButton::clicked, this, [this] { AddOrModifyRateRow(true); });
    connect(nklModifyNewShippingLimit, &QPushButton::clicked, this,
            [this] { AddOrModifyRateRow(false); });
    connect(nklDeleteNewShippingLimit, &QPushButton::clicked, this,
            [this] { nklDeleteNewShippingLimitClick(); });
    // itemClicked comes from the mouse only. Code that moves the current row has to fill the two
    // row edits itself, as NumberKey does by calling the same handler.
    connect(lbxShippingRates, &QListWidget::itemClicked, this, [this] { lbxShippingRatesClick(); });
    connect(btnSaveShippingMaxValues, &QPushButton::clicked, this,
            [this] { btnSaveShippingMaxValuesClick(); });
    connect(imgShippingPricesHint, &QToolButton::clicked, this,
            [this] { imgShippingPricesHintClick(); });
    connect(imgAdditionalPriceHint, &QToolButton::clicked, this,
            [this] { imgAdditionalPriceHintClick(); });
    // textEdited is not sent for setText, so filling these edits in ShowRateTable does not bring
    // up the Save button.
    for (QLineEdit *edit : {edtShippingLimitMin, edtShippingLimitMax, edtUnitValueBeyongMax})
        connect(edit, &QLineEdit::textEdited, this,
                [this, edit] { NumberEditChanged(edit, false); });
    // Prices are checked when the edit is left or Return is pressed, not at each key, so the user
    // can empty the edit and type a new number without a 0 appearing in between.
    for (QLineEdit *edit : {edtInitShippingValue, edtShippingValue})
        connect(edit, &QLineEdit::editingFinished, this,
                [this, edit] { NumberEditChanged(edit, true); });
}

// Gives -1 while the combo has no selection. FocusedTable answers that with null and ShowRateTable
// limits it to the first table.
int TQxDialogShipments::CurrentMethod() const
{
    return cbxShippingMethod->currentIndex();
}

// A method other than amount and weight gets the quantity label. The label is returned in its
// stored case, and callers lower it for use inside a sentence.
QString TQxDialogShipments::MeasureLabel(int method) const
{
    return method == rmAmount   ? FLblOrderAmount
           : method == rmWeight ? FLblOrderWeight
                                : FLblOrderQuantity;
}

// The pointer leads into the focused node's own record, so writing through it changes the zone at
// once. It is null for no node, for a shipment node and for a method out of range, so callers have
// to test it.
TQxRateTable *TQxDialogShipments::FocusedTable(int method)
{
    TQxShipmentItem *node = FocusedNode();
    if (!node || !node->FData.IsZone() || method < 0 || method >= kRateMethodCount)
        return nullptr;
    return &node->FData.sdRates[method];
}

// Reads the raw text of the items, not the sentences drawn by the delegate, so the result can go
// straight to RateRowsText.
QStringList TQxDialogShipments::RateRows() const
{
    QStringList rows;
    for (int i = 0; i < lbxShippingRates->count(); ++i)
        rows.append(lbxShippingRates->item(i)->text());
    return rows;
}

// A negative method means the one selected in the combo, and a row outside the list means no
// selection. The content comes from the node's record, so changes have to be stored there before
// this is called.
void TQxDialogShipments::ShowRateTable(int method, int row)
{
    TQxShipmentItem *node = FocusedNode();
    if (!node)
        return;
    FUpdating = true;
    // The guard clears the flag on every way out, including the return for an empty table. It ends
    // with false whatever the value was on entry, so a caller that needs the flag raised has to
    // raise it after this call.
    const auto done = qScopeGuard([this] { FUpdating = false; });
    // Cleared before the return for an empty table. Otherwise rows of the former table would stay
    // in the hidden list, and btnAddFirstLimitClick would take them over through RateRows.
    lbxShippingRates->clear();
    if (method < 0)
        method = CurrentMethod();
    TQxSite *site = Site();
    lblNoShippingPricesDefined->setText(
        Fmt(_("No shipping prices are defined yet for this shipment depending on %s."),
            cbxShippingMethod->itemText(method)));
    QPalette palette = lblNoShippingPricesDefined->palette();
    // The colour is decided on the whole record and not on the table shown: red when HasRates is
    // false, the usual text colour otherwise.
    palette.setColor(QPalette::WindowText, node->FData.HasRates()
                                               ? QApplication::palette().color(QPalette::WindowText)
                                               : QColor(Qt::red));
    lblNoShippingPricesDefined->setPalette(palette);
    // The method can still be -1 here when the combo has no selection, so it is limited to a valid
    // index before the array is read.
    const TQxRateTable &table = node->FData.sdRates[std::clamp(method, 0, kRateMethodCount - 1)];
    const bool hasRows = !table.values.isEmpty();
    pnlAddFirstLimit->setVisible(!hasRows);
    pnlLimitsAndPrices->setVisible(hasRows);
    if (!hasRows)
        return;
    QString maxLabel, unit, minLabel;
    switch (method) {
    case rmAmount:
        maxLabel = _("Maximum amount");
        unit = site ? site->SiteCurrencyString().trimmed() : QString();
        if (unit.isEmpty())
            unit = _("amount unit");
        // Builds the label from texts that are already translated. In English, "price" in "Minimum
        // price" is replaced by "Amount (%s)" without its " (%s)", which gives "Minimum Amount".
        // The search ignores case because the word is looked up as "Price".
        minLabel = QString(_("Minimum price"))
                       .replace(QString(_("Price")), QString(_("Amount (%s)")).remove(u" (%s)"_s),
                                Qt::CaseInsensitive);
        // A translation may leave a small first letter. The test is needed because an empty string
        // has no first character to change.
        if (!minLabel.isEmpty())
            minLabel[0] = minLabel[0].toUpper();
        break;
    case rmWeight: {
        maxLabel = _("Maximum weight");
        unit = site ? site->WeightUnitString().trimmed() : QString();
        if (unit.isEmpty())
            unit = _("weight unit");
        const QString text = _("Minimum weight per order");
        // Cuts the text before the word starting with p. In "Minimum weight per order" the " p" is
        // found at 14, and 15 characters are kept, so the label is "Minimum weight " with its
        // trailing space. A translation without " p" gives an empty label.
        const qsizetype at = text.indexOf(u" p"_s);
        minLabel = at < 0 ? QString() : text.left(at + 1);
        break;
    }
    default:
        maxLabel = _("Maximum quantity");
        unit = _("unit");
        minLabel = QString(_("Quantity")) + u" min."_s;
        break;
    }
    lblShippingLimit->setText(MeasureLabel(method));
    lblShippingLimitMax->setText(maxLabel);
    lblShippingLimitMin->setText(minLabel);
    edtShippingLimitMax->setText(table.max);
    edtUnitValueBeyongMax->setText(table.unitvalue_beyong_max);
    edtShippingLimitMin->setText(table.min);
    // For quantities this reads "Additional price for each unit beyond the maximum quantity".
    // imgAdditionalPriceHintClick takes its first paragraph from this tooltip, so a change here
    // shows in that message too.
    imgAdditionalPriceHint->setToolTip(
        FormatEach(_("Additional price for each %s beyond the %s"), {unit, maxLabel.toLower()}));
    lbxShippingRates->addItems(RateRowsFromText(table.values));
    // The edits are filled from the selected row, or emptied without one, so they never keep
    // values of a row that is no longer selected.
    if (row >= 0 && row < lbxShippingRates->count()) {
        lbxShippingRates->setCurrentRow(row);
        const TQxRateRow values = GetRateRow(RateRows(), row);
        edtShippingLimit->setText(values.limit);
        edtShippingValue->setText(values.price);
    } else {
        lbxShippingRates->setCurrentRow(-1);
        edtShippingLimit->clear();
        edtShippingValue->clear();
    }
}

// Writes the rows of the list back as the text of the current table. Without a focused zone
// nothing is stored.
void TQxDialogShipments::StoreRateRows()
{
    if (TQxRateTable *table = FocusedTable(CurrentMethod()))
        table->values = RateRowsText(RateRows());
}

// The focus is set after the message call, so that the user can go on in the control concerned.
// Null leaves the focus alone.
void TQxDialogShipments::ShowRateMessage(const QString &text, QWidget *focus)
{
    QxMainServices().ShowMessage(text);
    if (focus)
        focus->setFocus();
}

// Turns the answer of the rate functions into a message and puts the focus on the control where
// the user can correct the entry. The measure fills the gap in the texts, so it is expected in
// lower case.
void TQxDialogShipments::ShowRateRefusal(TQxRateRefusal refusal, const QString &measure)
{
    const QString notNumber = _("Please enter an integer or decimal value ");
    switch (refusal) {
    case TQxRateRefusal::None:
        return;
    case TQxRateRefusal::NoSelection:
        ShowRateMessage(_("Modification can't be applied no values are selected in the list. If "
                          "you want to add these values to the list use the \"Add\" button "
                          "instead. And if you want to update existing value select them first "
                          "in the list before to apply your changes."),
                        nullptr);
        return;
    case TQxRateRefusal::LimitNotNumber:
        return ShowRateMessage(notNumber, edtShippingLimit);
    case TQxRateRefusal::PriceNotNumber:
        return ShowRateMessage(notNumber, edtShippingValue);
    case TQxRateRefusal::MaxNotNumber:
        return ShowRateMessage(notNumber, edtShippingLimitMax);
    case TQxRateRefusal::MinNotNumber:
        return ShowRateMessage(notNumber, edtShippingLimitMin);
    case TQxRateRefusal::BeyondNotNumber:
        return ShowRateMessage(notNumber, edtUnitValueBeyongMax);
    // The focus goes to the list and not to the limit edit, because the message asks the user to
    // select the existing row there.
    case TQxRateRefusal::Duplicate:
        return ShowRateMessage(Fmt(_("This %s already exists. To update its value select it in "
                                     "the list and click on the \"Modify\" button."),
                                   measure),
                               lbxShippingRates);
    // Both cases share one text and differ only in the edit that gets the focus.
    case TQxRateRefusal::LimitNotBelowMax:
    case TQxRateRefusal::MinNotBelowMax:
        return ShowRateMessage(
            Fmt(_("The %s you entered must be less than the maximum. Please modify the limit "
                  "you entered or change the maximum value."),
                measure),
            refusal == TQxRateRefusal::LimitNotBelowMax ? edtShippingLimit : edtShippingLimitMin);
    case TQxRateRefusal::MaxNotAboveOthers:
        return ShowRateMessage(
            Fmt(_("The maximum value must be greater than all others %s you entered."), measure),
            edtShippingLimitMax);
    case TQxRateRefusal::BeyondWithoutMax:
        return ShowRateMessage(_("You need to enter a maximum value before the additional price."),
                               edtShippingLimitMax);
    }
}

// Starts an empty table with a single row whose limit is 0, so the entered price applies from the
// lowest value on. The zone is then checked and the usual table panel replaces this one.
void TQxDialogShipments::btnAddFirstLimitClick()
{
    TQxShipmentItem *node = FocusedNode();
    TQxSite *site = Site();
    if (!node || !site || !FocusedTable(CurrentMethod()))
        return;
    double value = 0;
    if (!ReadRateNumber(edtInitShippingValue->text(), value)) {
        ShowRateMessage(_("Please enter an integer or decimal value "), edtInitShippingValue);
        return;
    }
    const QString price =
        RateNumberText(edtInitShippingValue->text(), site->SiteCurrencyDecimals());
    QStringList rows = RateRows();
    // The limit stands before the colon and the price after it: a price text of 4.50 gives the row
    // "0:4.50".
    rows.prepend(u"0:"_s + price);
    FocusedTable(CurrentMethod())->values = RateRowsText(rows);
    edtInitShippingValue->clear();
    ShowRateTable(CurrentMethod(), 0);
    {
        // The zone has a price now: it is used at once.
        const bool wasUpdating = FUpdating;
        // The check is set by code and not by the user, so the flag is raised around it. This has
        // to come after ShowRateTable, which leaves the flag false.
        FUpdating = true;
        node->setCheckState(Qt::Checked);
        FUpdating = wasUpdating;
    }
    node->Repaint();
    // The shipment's colour depends on whether it has a used zone, so it is redrawn with the zone.
    // A top-level node has no parent.
    if (node->parent())
        static_cast<TQxShipmentItem *>(node->parent())->Repaint();
    edtShippingLimit->setFocus();
    SetShipmentsModified();
}

// Adds a row from the two edits or changes the selected one. It returns true only when the table
// was stored, and NumberKey relies on this to decide whether to move on to the next row.
bool TQxDialogShipments::AddOrModifyRateRow(bool bAdd)
{
    TQxSite *site = Site();
    const int method = CurrentMethod();
    TQxRateTable *table = FocusedTable(method);
    if (!site || !table)
        return false;
    QStringList rows = RateRows();
    int selected = lbxShippingRates->currentRow();
    // The limit takes its decimals from the measure, while the price always uses those of the
    // currency.
    const int limitDecimals =
        RateLimitDecimals(method, site->SiteCurrencyDecimals(), site->WeightDecimals());
    // The leading :: calls the free function. Without it the name would mean this method. The rows
    // and the selection are used afterwards as the function leaves them.
    const TQxRateRefusal refusal = ::AddOrModifyRateRow(
        rows, selected, bAdd, edtShippingLimit->text(), edtShippingValue->text(), *table,
        limitDecimals, site->SiteCurrencyDecimals());
    if (refusal != TQxRateRefusal::None) {
        ShowRateRefusal(refusal, MeasureLabel(method).toLower());
        return false;
    }
    table->values = RateRowsText(rows);
    ShowRateTable(method, selected);
    SetShipmentsModified();
    return true;
}

// Deletes the selected row. When it was the last one left, the page returns to the panel for a
// first price and the zone is unchecked, the reverse of btnAddFirstLimitClick.
void TQxDialogShipments::nklDeleteNewShippingLimitClick()
{
    TQxShipmentItem *node = FocusedNode();
    const int row = lbxShippingRates->currentRow();
    TQxRateTable *table = FocusedTable(CurrentMethod());
    if (!node || !table || row < 0)
        return;
    QStringList rows = RateRows();
    rows.removeAt(row);
    table->values = RateRowsText(rows);
    if (!rows.isEmpty()) {
        // Selects the row that moved into the gap, or the new last one. With three rows, deleting
        // row 0 selects row 0, and deleting row 2 leaves two rows and selects min(2, 1) = 1.
        ShowRateTable(CurrentMethod(), std::min(row, int(rows.size()) - 1));
    } else {
        ShowRateTable(CurrentMethod(), -1);
        const bool wasUpdating = FUpdating;
        FUpdating = true;
        node->setCheckState(Qt::Unchecked);
        FUpdating = wasUpdating;
        node->Repaint();
        if (node->parent())
            static_cast<TQxShipmentItem *>(node->parent())->Repaint();
    }
    SetShipmentsModified();
}

// Fills the edits from the raw row, so they show the stored limit and price and not parts of the
// drawn sentence.
void TQxDialogShipments::lbxShippingRatesClick()
{
    const TQxRateRow row = GetRateRow(RateRows(), lbxShippingRates->currentRow());
    edtShippingLimit->setText(row.limit);
    edtShippingValue->setText(row.price);
}

void TQxDialogShipments::cbxShippingMethodChange()
{
    // No row is selected, since a row number of the former table has no meaning in the new one.
    ShowRateTable(CurrentMethod(), -1);
    SetShipmentsModified();
}

// Works in two ways. For prices, text that is no number becomes 0. For the limits and the
// additional price, such text is emptied, because a blank is a valid entry there, and the Save
// button appears.
void TQxDialogShipments::NumberEditChanged(QLineEdit *edit, bool bZeroWhenEmpty)
{
    if (FUpdating)
        return;
    double value = 0;
    const bool number = ReadRateNumber(edit->text(), value);
    if (bZeroWhenEmpty) {
        if (!number)
            edit->setText(u"0"_s);
        return;
    }
    if (!number && !edit->text().isEmpty())
        edit->clear();
    btnSaveShippingMaxValues->show();
}

void TQxDialogShipments::btnSaveShippingMaxValuesClick()
{
    const int method = CurrentMethod();
    TQxRateTable *table = FocusedTable(method);
    if (!table)
        return;
    // SaveRateLimits works on a copy, so a refusal cannot leave the record with only some of the
    // limits changed.
    TQxRateTable edited = *table;
    const TQxRateRefusal refusal =
        SaveRateLimits(edited, RateRows(), edtShippingLimitMax->text(), edtShippingLimitMin->text(),
                       edtUnitValueBeyongMax->text());
    if (refusal != TQxRateRefusal::None) {
        ShowRateRefusal(refusal, MeasureLabel(method).toLower());
        return;
    }
    *table = edited;
    SetShipmentsModified();
    // The button stays hidden until NumberEditChanged shows it again at the next edit of one of
    // these values.
    btnSaveShippingMaxValues->hide();
}

// Returns true when the key is used up here and must not reach the edit, and false when the edit
// should handle it as usual.
bool TQxDialogShipments::NumberKey(QLineEdit *edit, QKeyEvent *event)
{
    const QString text = event->text();
    // Keys without text, such as Shift or the function keys, and those for moving, deleting and
    // confirming go to the edit. So do combinations with Ctrl, which keeps shortcuts such as copy
    // and paste working.
    if (text.isEmpty() || event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete ||
        event->key() == Qt::Key_Left || event->key() == Qt::Key_Right ||
        event->key() == Qt::Key_Tab || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter || event->key() == Qt::Key_Home ||
        event->key() == Qt::Key_End || event->key() == Qt::Key_Escape ||
        (event->modifiers() & Qt::ControlModifier))
        return false;
    const QChar key = text.at(0);
    const bool rowEdit = edit == edtShippingLimit || edit == edtShippingValue;
    // In the two row edits, + adds the typed values as a new row and = writes them to the selected
    // one, so a table can be filled from the keyboard.
    if (rowEdit && (key == u'=' || key == u'+')) {
        if (AddOrModifyRateRow(key == u'+')) {
            const int next = lbxShippingRates->currentRow() + 1;
            // With three rows, a change in row 1 moves on to row 2, while after row 2 the next
            // would be 3, so the selection stays.
            if (next < lbxShippingRates->count()) {
                lbxShippingRates->setCurrentRow(next);
                lbxShippingRatesClick();
            }
            edtShippingLimit->selectAll();
        }
        // The sign is used up even when the entry was refused, so it never lands in the number.
        return true;
    }
    if (rowEdit && key == u'*') {
        edit->clear();
        return true;
    }
    if (key.isDigit())
        return false;
    const QString separator = QLocale().decimalPoint();
    // Where the decimal sign is a comma, both keys insert a point: "12" and a comma give "12.". In
    // "12.5" a second separator is dropped, unless the selected part contains the point, as the
    // insert then replaces it.
    if (key == u'.' || text == separator) {
        // One separator at most, and always "." in the stored text.
        if (!edit->text().contains(u'.') || edit->selectedText().contains(u'.'))
            edit->insert(u"."_s);
        return true;
    }
    // Whatever is left is dropped, so letters and a minus sign cannot be typed.
    return true;
}

void TQxDialogShipments::imgShippingPricesHintClick()
{
    QxMainServices().ShowMessage(
        QString(_("You can define different shipping price tables depending on the total weight "
                  "of your order, on the total amount or the quantity.")) +
        u' ' +
        _("If you choose to define different shipping price tables (like for instance one "
          "depending on the weight but also another one depending on the total amount) then the "
          "cheapest one will be the one applicable to your customers") +
        u"\r\n"_s +
        _("For more information and examples please see our online help page related to "
          "shipments."));
}

// The tooltip is empty until ShowRateTable has shown a table with rows. The icon lies on the panel
// that stays hidden until then, so the text is set before the user can click.
void TQxDialogShipments::imgAdditionalPriceHintClick()
{
    QxMainServices().ShowMessage(imgAdditionalPriceHint->toolTip() + u"\r\n\r\n"_s +
                                 _("Leave this field blank if you have entered a maximum and want "
                                   "this shipment not to be used beyond this maximum."));
}
