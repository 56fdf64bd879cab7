/*
 * Lets the user edit a shop's shipments and the delivery zones under them as a two-level tree of
 * checkable rows, with tabs beside it for the focused row. The tree items hold the records
 * themselves: loading builds items from the site's XML, the tab controls write straight into the
 * focused item's record, and saving takes a copy of all items and writes it back to the site.
 * FUpdating is the flag shared by nearly all of this: code that fills controls or changes rows
 * raises it so that the signals it sets off are not taken for edits by the user. An empty tree
 * after loading leads to the page for adding a shipment.
 */
#include "steps/shop/fqxDialogShipments.h"

#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/uqxDataModule.h"
#include "app/uqxMainServicesUI.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"
#include "model/uqxMainServices.h"
#include "model/uqxSite.h"
#include "steps/shop/fqxDialogMondialRelayOptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Nodes.

TQxShipmentItem::TQxShipmentItem(const TShipmentData &data)
    : FData(data)
{
    // The item belongs to no model yet, so these calls take the plain path of setData: CanCheck is
    // not asked and NodeChecked is not emitted.
    setCheckable(true);
    setEditable(true);
    setCheckState(Qt::Unchecked);
}

// Text, font and colour are worked out from FData on each call, so nothing has to be kept in step
// inside the item; a change of the record only needs a repaint. Other roles, the check state among
// them, stay with QStandardItem.
QVariant TQxShipmentItem::data(int role) const
{
    // Null until the item is put into a model, hence the test of owner below.
    const auto *owner = static_cast<const TQxShipmentsModel *>(model());
    switch (role) {
    case Qt::DisplayRole:
        // A zone without a name shows its country codes instead: zones "FR;DE" read as "FR,DE".
        // While the in-place editor is open the name is shown as it is, empty.
        if (FData.sdName.isEmpty() && FData.IsZone() && !(owner && owner->FEditing))
            return QString(FData.sdZones).replace(u';', u',');
        return FData.sdName;
    // The editor starts from the real name, so the codes shown for an unnamed zone can't be stored
    // as its name by accident.
    case Qt::EditRole:
        return FData.sdName;
    case Qt::FontRole: {
        QFont font = QApplication::font();
        font.setBold(FData.IsShipment());
        return font;
    }
    case Qt::ForegroundRole: {
        if (!IsChecked())
            return QApplication::palette().brush(QPalette::Disabled, QPalette::Text);
        if (FData.IsShipment()) {
            // A ticked shipment with no ticked zone, or with no zone at all, turns red. With two
            // zones, one tick is enough to give the normal colour back.
            bool anyZone = false;
            for (int i = 0; i < rowCount(); ++i)
                anyZone = anyZone || static_cast<TQxShipmentItem *>(child(i))->IsChecked();
            if (!anyZone)
                return QBrush(Qt::red);
        }
        return QVariant();
    }
    default:
        return QStandardItem::data(role);
    }
}

// Handles names and ticks itself and leaves the rest to QStandardItem. Code that sets a tick on an
// item already in the model passes through here too, with the question to CanCheck and the signal,
// so the receivers test FUpdating to tell it from a click.
void TQxShipmentItem::setData(const QVariant &value, int role)
{
    auto *owner = static_cast<TQxShipmentsModel *>(model());
    if (role == Qt::EditRole || role == Qt::DisplayRole) {
        const QString text = value.toString();
        // An emptied name is no name: the edit is dropped.
        if (text.isEmpty() || text == FData.sdName)
            return;
        FData.sdName = text;
        // The name lives in FData, outside the storage of QStandardItem, so the view learns of the
        // change only through this call.
        emitDataChanged();
        if (owner)
            emit owner->NameEdited(this);
        return;
    }
    if (role == Qt::CheckStateRole && owner) {
        const bool checked = Qt::CheckState(value.toInt()) == Qt::Checked;
        // Setting the state an item already has must not reach the signal below, or the shipments
        // would be marked as modified for nothing.
        if (checked == IsChecked())
            return;
        // Asked before anything is stored, so a refusal leaves the old tick in place.
        if (owner->CanCheck && !owner->CanCheck(this, checked))
            return;
        QStandardItem::setData(value, role);
        // The shipment's colour depends on the ticks of its zones, so it is redrawn along with the
        // zone.
        if (QStandardItem *shipment = parent())
            static_cast<TQxShipmentItem *>(shipment)->Repaint();
        emit owner->NodeChecked(this);
        return;
    }
    QStandardItem::setData(value, role);
}

// Copies the record and the tick but not the zones below. The copy has no model, so setting its
// tick asks nobody and signals nothing.
QStandardItem *TQxShipmentItem::clone() const
{
    auto *copy = new TQxShipmentItem(FData);
    copy->setCheckState(checkState());
    return copy;
}

// Gives null for an invalid index, which is how callers learn that no row is focused. The cast is
// unchecked, so rows added to the model must be TQxShipmentItem and not plain QStandardItem.
TQxShipmentItem *TQxShipmentsModel::Item(const QModelIndex &index) const
{
    return static_cast<TQxShipmentItem *>(itemFromIndex(index));
}

namespace {

// Tax lines "uid=auto/rate#name": drawn by their name, bold when the tax applies.
class TTaxDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // A line "7=auto/20#VAT" is drawn as "VAT"; a line without "#" is drawn whole. Only the
    // painted text is cut: the item keeps the full line, because CheckedTaxes and
    // ShowNodeProperties read the uid in front of "=" from it.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QString line = index.data(Qt::DisplayRole).toString();
        const qsizetype hash = line.indexOf(u'#');
        option->text = hash < 0 ? line : line.mid(hash + 1);
        option->font.setBold(index.data(Qt::CheckStateRole).toInt() == Qt::Checked);
    }
};

// The tree's in-place editor: while it is open a zone without a name shows its empty name.
class TNameDelegate : public QStyledItemDelegate
{
public:
    TNameDelegate(TQxDialogShipments *page, QObject *parent)
        : QStyledItemDelegate(parent)
        , FPage(page)
    {}

    // Raises the flag on the page and on the model; the model's is the one TQxShipmentItem::data
    // reads. Both are lowered when the editor closes or a new name is stored.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        FPage->FEditing = true;
        FPage->FModel->FEditing = true;
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

private:
    TQxDialogShipments *FPage;
};

QLabel *BoldLabel(const QString &name, const QString &caption, QWidget *parent)
{
    auto *label = Named(new QLabel(caption, parent), name);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

TQxDialogShipments::TQxDialogShipments(QWidget *AOwner, bool bCreateAsFrame)
    : TQxShopPage(AOwner, bCreateAsFrame, "SetShipmentsModified")
{
    setObjectName(u"QxDialogShipments"_s);
    setWindowTitle(_("Shipments"));
    auto *layout = new QVBoxLayout(Body());
    layout->setContentsMargins(0, 0, 0, 0);
    PageControlShipments = Named(new QStackedWidget(Body()), u"PageControlShipments"_s);
    layout->addWidget(PageControlShipments);
    BuildEditPage();
    BuildWizardPages();
    // LoadShipments comes back to this page whenever the tree has rows.
    PageControlShipments->setCurrentWidget(TabEditShipments);
    FinishConstruction();
}

TQxDialogShipments::~TQxDialogShipments() = default;

// The order matters in two places: the view needs its model before its selection model can be
// connected, and the property tabs must exist before they are put into the layout.
void TQxDialogShipments::BuildEditPage()
{
    TabEditShipments = Named(new QWidget(PageControlShipments), u"TabEditShipments"_s);
    PageControlShipments->addWidget(TabEditShipments);
    QWidget *page = TabEditShipments;

    chkShopcartDelModeEnabled = Named(new QCheckBox(_("Shipments and delivery zones"), page),
                                      u"chkShopcartDelModeEnabled"_s);
    QFont bold = chkShopcartDelModeEnabled->font();
    bold.setBold(true);
    chkShopcartDelModeEnabled->setFont(bold);

    FModel = new TQxShipmentsModel(this);
    // Gives the page a veto over ticks: the model knows nothing of prices or message boxes, it
    // only asks before it stores a tick.
    FModel->CanCheck = [this](TQxShipmentItem *node, bool checked) {
        return vstShipmentsCanCheck(node, checked);
    };
    vstShipments = Named(new QTreeView(page), u"vstShipments"_s);
    vstShipments->setModel(FModel);
    vstShipments->setItemDelegate(new TNameDelegate(this, vstShipments));
    vstShipments->setHeaderHidden(true);
    vstShipments->setEditTriggers(QAbstractItemView::DoubleClicked |
                                  QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::SelectedClicked);
    vstShipments->setMinimumWidth(240);

    imgAddShipment = MakeSpeedButton(page, u"imgAddShipment"_s, u"plus-circle-outline"_s,
                                     _("Add a new shipment"));
    imgDuplicateShipment =
        MakeSpeedButton(page, u"imgDuplicateShipment"_s, u"content-copy"_s, _("Duplicate"));
    imgShipmentMoveUp =
        MakeSpeedButton(page, u"imgShipmentMoveUp"_s, u"arrow-up-bold"_s, _("Move up"));
    imgShipmentMoveDown =
        MakeSpeedButton(page, u"imgShipmentMoveDown"_s, u"arrow-down-bold"_s, _("Move down"));
    nklDeleteShipment =
        MakeSpeedButton(page, u"nklDeleteShipment"_s, u"trash-can-outline"_s, _("Delete"));
    btnHelp = MakeHelpImage(page, u"btnHelp"_s);

    auto *treeButtons = new QHBoxLayout;
    for (QToolButton *button : {imgAddShipment, imgDuplicateShipment, imgShipmentMoveUp,
                                imgShipmentMoveDown, nklDeleteShipment})
        treeButtons->addWidget(button);
    treeButtons->addStretch();
    treeButtons->addWidget(btnHelp);

    // Creates PageControlShipment, which the row layout below takes in.
    BuildPropertyPages();

    auto *left = new QVBoxLayout;
    left->addWidget(vstShipments, 1);
    left->addLayout(treeButtons);
    auto *row = new QHBoxLayout;
    row->addLayout(left, 1);
    row->addWidget(PageControlShipment, 2);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(chkShopcartDelModeEnabled);
    layout->addLayout(row, 1);

    // The pick-up point texts are kept here until the next save.
    edtMRLabelPR = Named(new QLineEdit(page), u"edtMRLabelPR"_s);
    edtMRNoPR = Named(new QLineEdit(page), u"edtMRNoPR"_s);
    // These two fields are in no layout and serve as storage only: Load fills them,
    // btnMRTextsClick changes them and SaveShipments compares them with the site.
    edtMRLabelPR->hide();
    edtMRNoPR->hide();

    connect(chkShopcartDelModeEnabled, &QCheckBox::toggled, this,
            [this] { chkShopcartDelModeEnabledClick(); });
    // setModel gives the view a new selection model, so this connection must come after it and
    // would have to be made again if the model were replaced. Emptying the model with clear keeps
    // it.
    connect(vstShipments->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { vstShipmentsChange(); });
    connect(FModel, &TQxShipmentsModel::NodeChecked, this,
            [this](TQxShipmentItem *node) { vstShipmentsChecked(node); });
    connect(FModel, &TQxShipmentsModel::NameEdited, this,
            [this](TQxShipmentItem *node) { vstShipmentsNewText(node); });
    // Also comes when the user cancels an edit or leaves the name as it was, where NameEdited is
    // not emitted; without it the flags would stay up and unnamed zones would stay blank.
    connect(vstShipments->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] {
        FEditing = false;
        FModel->FEditing = false;
    });
    connect(imgAddShipment, &QToolButton::clicked, this, [this] { imgAddShipmentClick(true); });
    connect(imgDuplicateShipment, &QToolButton::clicked, this,
            [this] { imgDuplicateShipmentClick(); });
    connect(imgShipmentMoveUp, &QToolButton::clicked, this, [this] { imgShipmentMoveUpClick(); });
    connect(imgShipmentMoveDown, &QToolButton::clicked, this,
            [this] { imgShipmentMoveDownClick(); });
    connect(nklDeleteShipment, &QToolButton::clicked, this, [this] { nklDeleteShipmentClick(); });
    connect(btnHelp, &QToolButton::clicked, this, [] { ShellOpenURL(GetWebLinkURL(30)); });
}

// The tab pages are made without a parent and belong to PageControlShipment once addTab has taken
// them. The signals are connected last, after the controls have their first contents.
void TQxDialogShipments::BuildPropertyPages()
{
    PageControlShipment = Named(new QTabWidget(TabEditShipments), u"PageControlShipment"_s);

    // Shipment properties.
    tabShipmentInfo = Named(new QWidget, u"tabShipmentInfo"_s);
    QWidget *info = tabShipmentInfo;
    cbxShipmentIcon = Named(new QComboBox(info), u"cbxShipmentIcon"_s);
    cbxShipmentIcon->setIconSize(QSize(48, 32));
    btnBrowseShipmentIcon = Named(new QPushButton(_("Add"), info), u"btnBrowseShipmentIcon"_s);
    edtShipmentName = Named(new QLineEdit(info), u"edtShipmentName"_s);
    rbtModeOrder = Named(new QRadioButton(_("Standard delivery mode for any product"), info),
                         u"rbtModeOrder"_s);
    rbtModeProd = Named(new QRadioButton(_("Separate delivery for specific products"), info),
                        u"rbtModeProd"_s);
    chkNoReb = Named(new QCheckBox(_("No discount coupon applicable to this shipment"), info),
                     u"chkNoReb"_s);
    nklAddDeliveryZones =
        Named(new QPushButton(_("Add a new delivery zone and prices to this shipment"), info),
              u"nklAddDeliveryZones"_s);
    pnlMondialRelay = Named(new QWidget(info), u"pnlMondialRelay"_s);
    // The pick-up point service is French only: its texts are not translated.
    auto *mrLabel = new QLabel(u"Code client Mondial Relay"_s, pnlMondialRelay);
    edtMRCode = Named(new QLineEdit(pnlMondialRelay), u"edtMRCode"_s);
    btnMRTexts = Named(new QPushButton(u"Textes par défaut"_s, pnlMondialRelay), u"btnMRTexts"_s);
    auto *mrLayout = new QHBoxLayout(pnlMondialRelay);
    mrLayout->setContentsMargins(0, 0, 0, 0);
    mrLayout->addWidget(mrLabel);
    mrLayout->addWidget(edtMRCode, 1);
    mrLayout->addWidget(btnMRTexts);
    // ShowNodeProperties shows it again for shipments whose sdWidget contains kMondialRelayWidget.
    pnlMondialRelay->hide();

    auto *infoGrid = new QGridLayout(info);
    infoGrid->addWidget(BoldLabel(u"lblShipmentIcon"_s, _("Shipment icon"), info), 0, 0);
    auto *iconRow = new QHBoxLayout;
    iconRow->addWidget(cbxShipmentIcon, 1);
    iconRow->addWidget(btnBrowseShipmentIcon);
    infoGrid->addLayout(iconRow, 0, 1);
    infoGrid->addWidget(BoldLabel(u"lblShipmentName"_s, _("Shipment name"), info), 1, 0);
    infoGrid->addWidget(edtShipmentName, 1, 1);
    infoGrid->addWidget(rbtModeOrder, 2, 0, 1, 2);
    infoGrid->addWidget(rbtModeProd, 3, 0, 1, 2);
    infoGrid->addWidget(chkNoReb, 4, 0, 1, 2);
    infoGrid->addWidget(pnlMondialRelay, 5, 0, 1, 2);
    infoGrid->addWidget(nklAddDeliveryZones, 6, 0, 1, 2);
    // Row 7 is empty and takes the spare height, which keeps the rows above it together at the
    // top.
    infoGrid->setRowStretch(7, 1);
    infoGrid->setColumnStretch(1, 1);

    // Delivery zone.
    TabZone = Named(new QWidget, u"TabZone"_s);
    edtZoneName = Named(new QLineEdit(TabZone), u"edtZoneName"_s);
    nklEditDeliveryZone =
        Named(new QPushButton(_("Modify this delivery zone"), TabZone), u"nklEditDeliveryZone"_s);
    mmoDeliveryZones = Named(new QPlainTextEdit(TabZone), u"mmoDeliveryZones"_s);
    // Shows country names, not the codes of the record, so it can't be edited as text; the zone
    // changes through nklEditDeliveryZoneClick.
    mmoDeliveryZones->setReadOnly(true);
    mmoZoneDescription = Named(new QPlainTextEdit(TabZone), u"mmoZoneDescription"_s);
    mmoZoneDescription->setTabChangesFocus(true);
    auto *zoneLayout = new QVBoxLayout(TabZone);
    zoneLayout->addWidget(BoldLabel(u"lblZoneName"_s, _("Name of the delivery zone"), TabZone));
    zoneLayout->addWidget(edtZoneName);
    zoneLayout->addWidget(nklEditDeliveryZone, 0, Qt::AlignLeft);
    zoneLayout->addWidget(mmoDeliveryZones, 1);
    zoneLayout->addWidget(
        BoldLabel(u"lblZoneDescription"_s, _("Description of the delivery zone"), TabZone));
    zoneLayout->addWidget(mmoZoneDescription, 1);

    // Shipping prices.
    tabShippingPrices = Named(new QWidget, u"tabShippingPrices"_s);
    BuildRatePage();

    // Taxes.
    tabTaxes = Named(new QWidget, u"tabTaxes"_s);
    lbxTaxes = Named(new QListWidget(tabTaxes), u"lbxTaxes"_s);
    lbxTaxes->setItemDelegate(new TTaxDelegate(lbxTaxes));
    auto *taxLayout = new QVBoxLayout(tabTaxes);
    taxLayout->addWidget(
        BoldLabel(u"lblTaxes"_s, _("Applicable taxes for this delivery zone"), tabTaxes));
    taxLayout->addWidget(lbxTaxes, 1);

    PageControlShipment->addTab(tabShipmentInfo, _("Shipment properties"));
    PageControlShipment->addTab(TabZone, _("Delivery zone"));
    PageControlShipment->addTab(tabShippingPrices, _("Shipping prices"));
    PageControlShipment->addTab(tabTaxes, _("Taxes"));

    // Wraps a change of one record field into a slot. The slot does nothing while controls are
    // being filled or when no row is focused; otherwise it changes the focused record, redraws the
    // row and marks the shipments as modified. A new field that maps directly to the record should
    // be connected through it, so that the FUpdating test is not forgotten.
    const auto edited = [this](auto apply) {
        return [this, apply] {
            TQxShipmentItem *node = FocusedNode();
            if (FUpdating || !node)
                return;
            apply(node->FData);
            node->Repaint();
            NodeEdited();
        };
    };
    connect(edtShipmentName, &QLineEdit::textChanged, this,
            edited([this](TShipmentData &d) { d.sdName = edtShipmentName->text(); }));
    connect(edtZoneName, &QLineEdit::textChanged, this,
            edited([this](TShipmentData &d) { d.sdName = edtZoneName->text(); }));
    connect(mmoZoneDescription, &QPlainTextEdit::textChanged, this,
            edited([this](TShipmentData &d) { d.sdDesc = mmoZoneDescription->toPlainText(); }));
    connect(edtMRCode, &QLineEdit::textChanged, this,
            edited([this](TShipmentData &d) { d.sdMRCode = edtMRCode->text(); }));
    // One connection covers both buttons: they exclude each other, so choosing rbtModeProd unticks
    // rbtModeOrder and toggled comes either way.
    connect(rbtModeOrder, &QRadioButton::toggled, this, edited([this](TShipmentData &d) {
                d.sdMode = rbtModeOrder->isChecked() ? u"order"_s : u"prod"_s;
            }));
    connect(chkNoReb, &QCheckBox::toggled, this,
            edited([this](TShipmentData &d) { d.sdNoReb = chkNoReb->isChecked(); }));
    connect(cbxShipmentIcon, &QComboBox::currentIndexChanged, this,
            [this] { cbxShipmentIconChange(); });
    // Comes once for each line whose tick changes, also when ShowNodeProperties sets the ticks;
    // the slot drops those because FUpdating is up.
    connect(lbxTaxes, &QListWidget::itemChanged, this, [this] { lbxTaxesClickCheck(); });
    connect(nklEditDeliveryZone, &QPushButton::clicked, this,
            [this] { nklEditDeliveryZoneClick(); });
    connect(nklAddDeliveryZones, &QPushButton::clicked, this,
            [this] { nklAddDeliveryZonesClick(); });
    connect(btnMRTexts, &QPushButton::clicked, this, [this] { btnMRTextsClick(); });
    connect(btnBrowseShipmentIcon, &QPushButton::clicked, this,
            [this] { btnBrowseShipmentIconClick(cbxShipmentIcon); });
}

// Loading and saving.

void TQxDialogShipments::Load(TQxSite &site)
{
    edtMRLabelPR->setText(site.MondialRelayLabelPR());
    edtMRNoPR->setText(site.MondialRelayNoPR());
    chkShopcartDelModeEnabled->setChecked(site.UseShipments());
    // toggled is not emitted when the box already had the right state, so the controls are enabled
    // or disabled here in any case.
    ApplyMasterSwitch();

    // LoadShipments only appends rows, so those of an earlier load have to go first.
    FModel->clear();
    FEditing = false;
    FModel->FEditing = false;
    lblNewZones->clear();
    FLblOrderAmount = _("Order amount");
    FLblOrderWeight = _("Order weight");
    FLblOrderQuantity = _("Order quantity");

    // The icon and tax lists must be full before LoadShipments at the end, which shows the first
    // shipment and looks its values up in them.
    FillIconList(cbxShipmentIcon);
    FillIconList(cbxNewShipmentIcon);
    FillPresetList();
    FillTaxList(lbxTaxes, site);
    FillTaxList(lbxNewTaxes, site);

    // The address is put into the link tag after translation, so a translated text must keep the
    // bare tag for the link to work.
    htmPresentation->SetText(
        QString(_("A shipment can contain one or several delivery zones. Each delivery zones is "
                  "a set of countries with its own shipping prices. If you select a predefined "
                  "shipment and press the OK button all delivery zones and their prices will be "
                  "added for you. And if you start a new shipment by pressing the Next button "
                  "you will be asked to define one necessary delivery zone.<br/>For more "
                  "information, advice and examples see our <a>shipments and delivery zones "
                  "help page</a>."))
            .replace(u"<a>"_s, u"<a:"_s + GetWebLinkURL(30) + u'>'));

    // Must be down before LoadShipments, since ShowNodeProperties shows nothing while the flag is
    // up.
    FUpdating = false;
    LoadShipments(nullptr);
}

// Rebuilds the list with every tax unticked; the ticks of a zone are set later by
// ShowNodeProperties. Signals are blocked because setting a check state would otherwise emit
// itemChanged, which counts as a click.
void TQxDialogShipments::FillTaxList(QListWidget *list, TQxSite &site)
{
    const QSignalBlocker block(list);
    list->clear();
    const QStringList lines = site.GetSC_TaxesList(u"\r\n"_s).split(u"\r\n"_s, Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        auto *item = new QListWidgetItem(line, list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
    }
}

// Returns the uids of the ticked lines in list order: with "3=..." and "12=..." ticked the result
// is "3,12". This is the form kept in sdTaxes; no tick gives an empty string.
QString TQxDialogShipments::CheckedTaxes(const QListWidget *list)
{
    QStringList uids;
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem *item = list->item(i);
        if (item->checkState() == Qt::Checked)
            uids.append(item->text().section(u'=', 0, 0));
    }
    return uids.join(u',');
}

void TQxDialogShipments::LoadShipments(const TXMLTag *source)
{
    TQxSite *site = Site();
    if (!site)
        return;
    // A null source means the site's own shipments; otherwise source is a predefined set whose
    // shipments are added behind those already in the tree.
    const TXMLTag *shipments = source;
    if (!source) {
        shipments = SiteShipmentsElement(*site);
    } else if (!shipments->FindTag(u"shipment"_s)) {
        qxMessageDlg(_("Predefined shipment format is invalid. Please reinstall Zanvo."), mtError,
                     TQxMsgDlgButtons::OK);
        return;
    }
    {
        const bool wasUpdating = FUpdating;
        FUpdating = true;
        // Puts back the value found on entry, not simply false, so a caller that had raised the
        // flag keeps it. The block ends before SelectNode, which needs the flag down to show the
        // first shipment.
        const auto restore = qScopeGuard([this, wasUpdating] { FUpdating = wasUpdating; });
        for (const TQxShipmentNode &node : ReadShipments(*site, shipments)) {
            auto *item = new TQxShipmentItem(node.data);
            // A preset may be added twice: each copy is a delivery mode of its own, which
            // orders name by its uid.
            if (source)
                item->FData.sdUID = NewShipmentUID();
            // Ticks are set before the rows join the model, so a zone saved as used is not
            // questioned for its prices and no NodeChecked is emitted.
            item->setCheckState(node.used ? Qt::Checked : Qt::Unchecked);
            for (const TQxShipmentNode &zone : node.zones) {
                auto *child = new TQxShipmentItem(zone.data);
                child->setCheckState(zone.used ? Qt::Checked : Qt::Unchecked);
                item->appendRow(child);
            }
            FModel->appendRow(item);
            // Only possible after appendRow: before that the item has no valid index.
            vstShipments->expand(item->index());
        }
    }
    if (FModel->rowCount() > 0) {
        setWindowTitle(_("Shipments"));
        PageControlShipments->setCurrentWidget(TabEditShipments);
        // The first shipment is selected even when a predefined one has just been added at the
        // end.
        SelectNode(static_cast<TQxShipmentItem *>(FModel->item(0)));
    } else {
        PageControlShipment->hide();
        {
            // Unticking the box here follows from the empty tree and is no edit by the user, so
            // the flag keeps it from marking the shipments as modified.
            const bool wasUpdating = FUpdating;
            FUpdating = true;
            chkShopcartDelModeEnabled->setChecked(false);
            FUpdating = wasUpdating;
        }
        ApplyMasterSwitch();
        imgAddShipmentClick(false);
    }
}

// Takes a copy of the tree in row order, zones inside their shipment, with the tick as the used
// flag. Later edits don't reach the copy, and SaveShipments relies on entry i being row i.
QList<TQxShipmentNode> TQxDialogShipments::Nodes() const
{
    QList<TQxShipmentNode> nodes;
    for (int i = 0; i < FModel->rowCount(); ++i) {
        auto *item = static_cast<TQxShipmentItem *>(FModel->item(i));
        TQxShipmentNode node{item->FData, item->IsChecked(), {}};
        for (int j = 0; j < item->rowCount(); ++j) {
            auto *zone = static_cast<TQxShipmentItem *>(item->child(j));
            node.zones.append({zone->FData, zone->IsChecked(), {}});
        }
        nodes.append(node);
    }
    return nodes;
}

bool TQxDialogShipments::Save(TQxSite &site)
{
    return SaveShipments(site);
}

// Returns false, with the site untouched, when a shipment has no name; the page then shows that
// shipment so the user can enter one.
bool TQxDialogShipments::SaveShipments(TQxSite &site)
{
    // Only a separate dialog removes the whole element when the tree is empty. As a frame, the
    // page goes on to the normal write, where the count of usable shipments is 0 and the switch is
    // stored as off.
    if (!FCreateAsFrame && FModel->rowCount() == 0) {
        if (TXMLTag *shopcart = SiteShopcartElement(site, false))
            shopcart->DeleteTag(u"shipments"_s);
        site.SetUseShipments(false);
        return true;
    }
    // All names are checked before the first write, so a refusal never leaves the site half saved.
    // A name of spaces counts as empty; zones may go without one.
    for (int i = 0; i < FModel->rowCount(); ++i) {
        auto *item = static_cast<TQxShipmentItem *>(FModel->item(i));
        if (!item->FData.sdName.trimmed().isEmpty())
            continue;
        qxMessageDlg(_("Please enter a name for your shipment"), mtError, TQxMsgDlgButtons::OK);
        vstShipments->expand(item->index());
        // Shows the shipment as well, so the name field that gets the focus below belongs to it.
        SelectNode(item);
        edtShipmentName->setFocus();
        return false;
    }
    QList<TQxShipmentNode> nodes = Nodes();
    // A ticked box is not enough: without a usable shipment the setting is stored as off.
    site.SetUseShipments(UsableShipmentCount(nodes) > 0 && chkShopcartDelModeEnabled->isChecked());
    // nodes is the copy, not the tree, so uids filled in during the write must be carried back to
    // the items or they would differ from what was stored.
    WriteShipments(site, SiteShopcartElement(site, true), nodes);
    // Uids made by the write go back into the records.
    for (int i = 0; i < nodes.size(); ++i)
        static_cast<TQxShipmentItem *>(FModel->item(i))->FData.sdUID = nodes[i].data.sdUID;
    if (edtMRLabelPR->text() != site.MondialRelayLabelPR())
        site.SetMondialRelayLabelPR(edtMRLabelPR->text());
    if (edtMRNoPR->text() != site.MondialRelayNoPR())
        site.SetMondialRelayNoPR(edtMRNoPR->text());
    site.SetModified(true);
    site.CartFilesDirty();
    return true;
}

void TQxDialogShipments::NodeEdited()
{
    SetShipmentsModified();
}

// The master switch.

void TQxDialogShipments::ApplyMasterSwitch()
{
    const bool on = chkShopcartDelModeEnabled->isChecked();
    // Direct children are enough, because a disabled widget disables what is inside it: the
    // property tabs follow PageControlShipment.
    for (QWidget *child : TabEditShipments->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // The box itself is left out, or it could not be ticked again once it was off.
        if (child != chkShopcartDelModeEnabled)
            child->setEnabled(on);
    }
}

void TQxDialogShipments::CheckMasterSwitch()
{
    // FUpdating is not raised here, so a real change of the box also marks the shipments as
    // modified unless the caller has raised it.
    chkShopcartDelModeEnabled->setChecked(true);
    ApplyMasterSwitch();
}

void TQxDialogShipments::chkShopcartDelModeEnabledClick()
{
    ApplyMasterSwitch();
    // LoadShipments unticks the box itself under FUpdating when there is nothing to show.
    if (!FUpdating)
        SetShipmentsModified();
}

// The tree.

TQxShipmentItem *TQxDialogShipments::FocusedNode() const
{
    return FModel->Item(vstShipments->currentIndex());
}

void TQxDialogShipments::SelectNode(TQxShipmentItem *node)
{
    if (!node)
        return;
    vstShipments->setCurrentIndex(node->index());
    vstShipments->selectionModel()->select(node->index(), QItemSelectionModel::ClearAndSelect);
    // Selecting the node already focused shows it again all the same.
    ShowNodeProperties(node);
}

void TQxDialogShipments::vstShipmentsChange()
{
    FEditing = false;
    // The current row also changes while rows are added or removed, and may be none at all; with
    // FUpdating up, ShowNodeProperties ignores these passing states.
    if (TQxShipmentItem *node = FocusedNode())
        ShowNodeProperties(node);
}

QString TQxDialogShipments::WordsOfZones(const QString &zones) const
{
    TQxSite *site = Site();
    // Without a site there is nothing to look the names up in, so the raw codes are shown.
    return site ? site->GetSC_CountriesAsList(GetUILanguageID(), zones, true) : zones;
}

// Fills the tabs from the record of a row. A shipment has one tab, a zone the other three, and the
// controls of the kind not shown may keep the values of an earlier row.
void TQxDialogShipments::ShowNodeProperties(TQxShipmentItem *node)
{
    if (FUpdating)
        return;
    PageControlShipment->setVisible(node != nullptr);
    if (!node)
        return;
    TNKWaitCursor wait;
    FUpdating = true;
    // Lowering the flag outright is right here, as the method is left at the top when it is up. It
    // must stay up while the fields are filled: the slots write into the same record that d refers
    // to.
    const auto done = qScopeGuard([this] { FUpdating = false; });
    const TShipmentData &d = node->FData;
    const bool shipment = d.IsShipment();
    PageControlShipment->setTabVisible(PageControlShipment->indexOf(tabShipmentInfo), shipment);
    for (QWidget *tab : {TabZone, tabShippingPrices, tabTaxes})
        PageControlShipment->setTabVisible(PageControlShipment->indexOf(tab), !shipment);
    pnlMondialRelay->setVisible(d.sdWidget.contains(kMondialRelayWidget));
    // isVisibleTo asks whether the panel is shown within its tab; plain isVisible would be false
    // whenever the tab itself is hidden or the window is not open yet.
    edtMRCode->setText(pnlMondialRelay->isVisibleTo(tabShipmentInfo) ? d.sdMRCode : QString());
    chkNoReb->setChecked(d.sdNoReb);
    if (shipment) {
        PageControlShipment->setCurrentWidget(tabShipmentInfo);
        edtShipmentName->setText(d.sdName);
        // Entry 0 stands for no icon. A file name not in the list gives -1, which also ends at 0,
        // but the record keeps its name until the user picks another entry.
        const int icon =
            d.sdIconFilename.isEmpty() ? 0 : cbxShipmentIcon->findText(d.sdIconFilename);
        cbxShipmentIcon->setCurrentIndex(std::max(icon, 0));
        // Any other mode, an empty one included, shows as delivery for specific products.
        if (d.sdMode == u"order"_s)
            rbtModeOrder->setChecked(true);
        else
            rbtModeProd->setChecked(true);
    } else {
        // Going from one zone to another keeps the open tab, so prices or taxes can be compared.
        // Coming from a shipment, the zone tab is opened.
        if (!PageControlShipment->isTabVisible(PageControlShipment->currentIndex()) ||
            PageControlShipment->currentWidget() == tabShipmentInfo)
            PageControlShipment->setCurrentWidget(TabZone);
        edtZoneName->setText(d.sdName);
        mmoZoneDescription->setPlainText(d.sdDesc);
        mmoDeliveryZones->setPlainText(WordsOfZones(d.sdZones));
        // Split into whole uids before comparing: in "3,12" the uid 2 is not found, as it would be
        // in a plain text search.
        const QStringList taxes = d.sdTaxes.split(u',', Qt::SkipEmptyParts);
        for (int i = 0; i < lbxTaxes->count(); ++i) {
            QListWidgetItem *item = lbxTaxes->item(i);
            item->setCheckState(taxes.contains(item->text().section(u'=', 0, 0)) ? Qt::Checked
                                                                                 : Qt::Unchecked);
        }
        // The first table with values decides, in the order weight, amount, quantity; weight is
        // used when all are empty. With both amount and quantity filled, amount is shown. The
        // result is also the index in cbxShippingMethod, so that list must keep the order of the
        // rm constants.
        int method = rmWeight;
        if (!d.sdRates[rmWeight].values.isEmpty())
            method = rmWeight;
        else if (!d.sdRates[rmAmount].values.isEmpty())
            method = rmAmount;
        else if (!d.sdRates[rmQuantity].values.isEmpty())
            method = rmQuantity;
        cbxShippingMethod->setCurrentIndex(method);
        ShowRateTable(method, -1);
        // Raised again so that the rest of the method stays guarded whatever ShowRateTable leaves
        // in the flag.
        FUpdating = true;
    }
    btnSaveShippingMaxValues->hide();
}

// Only one case is refused: the user ticking a zone that has no rates. Unticking, shipments and
// ticks set by code under FUpdating pass.
bool TQxDialogShipments::vstShipmentsCanCheck(TQxShipmentItem *node, bool checked)
{
    if (FUpdating || !checked || !node->FData.IsZone() || node->FData.HasRates())
        return true;
    // Selected before the message, so the price tab opened afterwards is that of this zone and not
    // of the row focused before.
    SelectNode(node);
    qxMessageDlg(_("This shipping zone can not be activated because no shipping prices are "
                   "defined yet. In order to use it you need to enter at least a starting "
                   "price."),
                 mtError, TQxMsgDlgButtons::OK);
    if (PageControlShipment->isTabVisible(PageControlShipment->indexOf(tabShippingPrices)))
        PageControlShipment->setCurrentWidget(tabShippingPrices);
    return false;
}

void TQxDialogShipments::vstShipmentsChecked(TQxShipmentItem *node)
{
    node->Repaint();
    if (!FUpdating)
        SetShipmentsModified();
}

void TQxDialogShipments::vstShipmentsNewText(TQxShipmentItem *node)
{
    FEditing = false;
    FModel->FEditing = false;
    // The name fields show the focused row, so only then are they updated. FUpdating is raised
    // because textChanged would otherwise write the name back into the record as a second edit.
    if (node == FocusedNode()) {
        const bool wasUpdating = FUpdating;
        FUpdating = true;
        (node->FData.IsShipment() ? edtShipmentName : edtZoneName)->setText(node->FData.sdName);
        FUpdating = wasUpdating;
    }
    if (!FUpdating)
        SetShipmentsModified();
}

// Copies a shipment with its zones, or a single zone. The copy is put together outside the model,
// so its ticks are taken over without questions or signals, and it goes to the end of its list,
// not next to the original.
void TQxDialogShipments::imgDuplicateShipmentClick()
{
    TQxShipmentItem *node = FocusedNode();
    if (!node)
        return;
    auto *copy = new TQxShipmentItem;
    CopyShipmentData(node->FData, copy->FData, true);
    copy->setCheckState(node->checkState());
    for (int i = 0; i < node->rowCount(); ++i) {
        auto *zone = static_cast<TQxShipmentItem *>(node->child(i));
        auto *zoneCopy = new TQxShipmentItem;
        CopyShipmentData(zone->FData, zoneCopy->FData, false);
        zoneCopy->setCheckState(zone->checkState());
        copy->appendRow(zoneCopy);
    }
    {
        const bool wasUpdating = FUpdating;
        FUpdating = true;
        if (QStandardItem *parent = node->parent())
            parent->appendRow(copy);
        else
            FModel->appendRow(copy);
        FUpdating = wasUpdating;
    }
    vstShipments->expand(copy->index());
    SelectNode(copy);
    FEditing = false;
    SetShipmentsModified();
}

namespace {

// Swaps the node with its sibling at offset; false at the ends.
bool MoveNode(TQxShipmentsModel *model, TQxShipmentItem *node, int offset)
{
    // parent() is null for a shipment, whose siblings hang on the invisible root. Zones therefore
    // move within their own shipment and never into the next one.
    QStandardItem *parent = node->parent() ? node->parent() : model->invisibleRootItem();
    const int row = node->row();
    const int target = row + offset;
    if (target < 0 || target >= parent->rowCount())
        return false;
    // takeRow hands the row over without deleting it, zones included, and insertRow gives it back
    // to the model. The target needs no correction: moving row 0 down takes it out, row 1 becomes
    // 0, and inserting at 1 puts it behind.
    const QList<QStandardItem *> taken = parent->takeRow(row);
    parent->insertRow(target, taken);
    return true;
}

} // namespace

void TQxDialogShipments::imgShipmentMoveUpClick()
{
    TQxShipmentItem *node = FocusedNode();
    if (!node || !MoveNode(FModel, node, -1))
        return;
    // The view forgets that a row was open when it is taken out, and the focus may have moved to a
    // neighbour, so both are restored here.
    vstShipments->expand(node->index());
    SelectNode(node);
    SetShipmentsModified();
}

void TQxDialogShipments::imgShipmentMoveDownClick()
{
    TQxShipmentItem *node = FocusedNode();
    if (!node || !MoveNode(FModel, node, 1))
        return;
    // As when moving up, the row is opened and focused again after it was taken out.
    vstShipments->expand(node->index());
    SelectNode(node);
    SetShipmentsModified();
}

void TQxDialogShipments::nklDeleteShipmentClick()
{
    TQxShipmentItem *node = FocusedNode();
    if (!node)
        return;
    const QString name =
        node->FData.sdName.isEmpty() ? QString() : u'"' + node->FData.sdName + u'"';
    const QString question =
        node->rowCount() > 0
            ? FormatEach(_("Delete the current shipment %s with all its zones and prices ?"),
                         {name})
            : FormatEach(_("Delete the current shipping zone %s ?"), {name});
    if (qxMessageDlg(question, mtWarning, TQxMsgDlgButtons::YesCancel) != mrYes)
        return;
    QStandardItem *parent = node->parent() ? node->parent() : FModel->invisibleRootItem();
    const int row = node->row();
    // Picks the row to focus next: the one below, else the one above, else the shipment of a
    // deleted only zone. Of rows 0 to 2, deleting 2 picks 1. It must be found before removeRow,
    // which deletes node and its zones.
    QStandardItem *next = nullptr;
    if (row + 1 < parent->rowCount())
        next = parent->child(row + 1);
    else if (row > 0)
        next = parent->child(row - 1);
    else if (node->parent())
        next = node->parent();
    {
        // Removing the row moves the view's focus; the flag holds back showing a row until the
        // right one is selected below.
        const bool wasUpdating = FUpdating;
        FUpdating = true;
        parent->removeRow(row);
        FUpdating = wasUpdating;
    }
    // A shipment that has lost its last ticked zone has to turn red.
    if (parent != FModel->invisibleRootItem())
        static_cast<TQxShipmentItem *>(parent)->Repaint();
    if (next && FModel->rowCount() > 0) {
        SelectNode(static_cast<TQxShipmentItem *>(next));
    } else {
        // Reached when the last shipment has gone: there is nothing to show, and shipments are
        // switched off with it.
        PageControlShipment->hide();
        chkShopcartDelModeEnabled->setChecked(false);
        ApplyMasterSwitch();
    }
    SetShipmentsModified();
}

void TQxDialogShipments::nklEditDeliveryZoneClick()
{
    TQxShipmentItem *node = FocusedNode();
    TQxSite *site = Site();
    if (!node || !site || !node->FData.IsZone())
        return;
    TQxShopDialogs *dialogs = ShopDialogsOrTell();
    if (!dialogs)
        return;
    // Local copies: whatever the dialog does with the store's place, it is not written back to the
    // site here.
    QString storeCnt = site->SC_StoreCnt(), storeSta = site->SC_StoreSta();
    QString zones = node->FData.sdZones;
    // The list gets a semicolon at each end, "FR;DE" becoming ";FR;DE;", the form the country
    // dialog takes for a choice among the site's own countries.
    if (!dialogs->SelectCountries(this, u';' + site->SC_CountryList() + u';',
                                  _("Select the delivery zones"), storeCnt, storeSta, zones, false))
        return;
    // A zone is a zone by its countries: an empty choice would turn it into nothing.
    if (zones.isEmpty())
        return;
    node->FData.sdZones = zones;
    // A zone without a name is shown in the tree by its codes, which have just changed.
    node->Repaint();
    {
        const bool wasUpdating = FUpdating;
        FUpdating = true;
        mmoDeliveryZones->setPlainText(WordsOfZones(zones));
        FUpdating = wasUpdating;
    }
    SetShipmentsModified();
}

void TQxDialogShipments::lbxTaxesClickCheck()
{
    TQxShipmentItem *node = FocusedNode();
    if (FUpdating || !node)
        return;
    // The list is rebuilt from all ticks, not patched, so a uid in the record that matches no line
    // of the site's tax list is dropped at the first click.
    node->FData.sdTaxes = CheckedTaxes(lbxTaxes);
    lbxTaxes->viewport()->update();
    SetShipmentsModified();
}

void TQxDialogShipments::cbxShipmentIconChange()
{
    TQxShipmentItem *node = FocusedNode();
    if (FUpdating || !node)
        return;
    // Entry 0 and an empty selection (-1) both store no icon, the counterpart of the lookup in
    // ShowNodeProperties.
    node->FData.sdIconFilename =
        cbxShipmentIcon->currentIndex() <= 0 ? QString() : cbxShipmentIcon->currentText();
    SetShipmentsModified();
}

void TQxDialogShipments::btnMRTextsClick()
{
    TQxDialogMondialRelayOptions dialog(this);
    dialog.edtLabelPR->setText(edtMRLabelPR->text());
    dialog.edtNoPR->setText(edtMRNoPR->text());
    // After a cancel the kept texts stay as they were; accepted ones reach the site only in
    // SaveShipments.
    if (ExecModal(dialog) != QDialog::Accepted)
        return;
    edtMRLabelPR->setText(dialog.edtLabelPR->text());
    edtMRNoPR->setText(dialog.edtNoPR->text());
}

// Every watched QLineEdit is treated as a number field, so the filter must not be installed on
// fields for free text. A true result from NumberKey stops the key before the field sees it; other
// events go to the base class.
bool TQxDialogShipments::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        if (auto *edit = qobject_cast<QLineEdit *>(watched))
            return NumberKey(edit, static_cast<QKeyEvent *>(event));
    }
    return TQxShopPage::eventFilter(watched, event);
}
