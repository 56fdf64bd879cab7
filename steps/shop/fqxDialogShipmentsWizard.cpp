// The adding side of the shipments page: the presets, the two steps of a new shipment, a new
// zone of a shipment, and the shipment icons.

#include "steps/shop/fqxDialogShipments.h"

#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "app/fqxDialogSME.h"
#include "app/uqxMainServicesUI.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"
#include "model/uqxMainServices.h"
#include "model/uqxSite.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The icon of a file fitted into the box (never enlarged), centred over the background.
QPixmap FittedIcon(const QString &file, const QSize &box, const QColor &background)
{
    QImage image(file);
    // A picture that cannot be decoded, or a box without width or height, gives a null pixmap; the
    // callers test isNull() and show the item without a picture.
    if (image.isNull() || box.isEmpty())
        return {};
    // One side being too large is enough to scale, and the proportions are kept. In a 48 x 32 box
    // a 96 x 32 picture becomes 48 x 16 and is drawn at (0, 8), while a 16 x 16 one keeps its size
    // and is drawn at (16, 8).
    if (image.width() > box.width() || image.height() > box.height())
        image = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The result has the size of the box, not of the picture, so callers can place it without
    // knowing the picture. It must be filled first, because a new QPixmap has undefined content
    // and the margins would show it.
    QPixmap pixmap(box);
    pixmap.fill(background);
    QPainter painter(&pixmap);
    painter.drawImage((box.width() - image.width()) / 2, (box.height() - image.height()) / 2,
                      image);
    return pixmap;
}

// The icon combos' items: the icon itself, or "< no icon >".
class TIconDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The item's text is the icon's file name, which is turned into a path and decoded again at
    // each paint. Nothing is cached, so a replaced icon file shows up at the next repaint.
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const QColor background =
            option.palette.color(selected ? QPalette::Highlight : QPalette::Base);
        painter->fillRect(option.rect, background);
        const QString file = ShipmentIconPath(index.data().toString());
        // The box is the row less one pixel on each side, and the row's own background is passed
        // on so that the margins of the icon blend into a selected row.
        const QPixmap icon = file.isEmpty()
                                 ? QPixmap()
                                 : FittedIcon(file, option.rect.size() - QSize(2, 2), background);
        if (!icon.isNull()) {
            painter->drawPixmap(option.rect.center() - icon.rect().center(), icon);
            return;
        }
        // Reached for the blank first item, and also for a name whose file is missing or cannot be
        // decoded.
        painter->setPen(
            option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(option.rect, Qt::AlignCenter, _("< no icon >"));
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Sets a minimum only: a row that the style wants larger than 60 x 36 stays larger.
        return QStyledItemDelegate::sizeHint(option, index).expandedTo(QSize(60, 36));
    }
};

// The preset list's items "file|icon|names": the icon in an 80-pixel column, the names beside.
class TPresetDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Splits the item text by '|'. For "post.xml|box.png|Letter + Parcel" the icon is section 1
    // and the names are everything from section 2 on, so a '|' inside a shipment name is still
    // shown. Section 0, the file name, is not drawn; btnNextToNewShipmentClick reads it.
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const QString text = index.data().toString();
        const bool selected = option.state & QStyle::State_Selected;
        const QColor background =
            option.palette.color(selected ? QPalette::Highlight : QPalette::Base);
        painter->fillRect(option.rect, background);
        const QString file = ShipmentIconPath(text.section(u'|', 1, 1));
        if (!file.isEmpty()) {
            // Leaves 2 pixels above and below: a 40-pixel row gives a box of 80 x 36, drawn 2
            // pixels below the top of the row.
            const QPixmap icon = FittedIcon(file, QSize(80, option.rect.height() - 4), background);
            if (!icon.isNull())
                painter->drawPixmap(option.rect.left() + (80 - icon.width()) / 2,
                                    option.rect.top() + (option.rect.height() - icon.height()) / 2,
                                    icon);
        }
        const bool enabled = option.state & QStyle::State_Enabled;
        // Disabled is tested before selected, so the current row is greyed as well when
        // rbtNewShipmentClick disables the list.
        painter->setPen(!enabled   ? option.palette.color(QPalette::Disabled, QPalette::Text)
                        : selected ? option.palette.color(QPalette::HighlightedText)
                                   : option.palette.color(QPalette::Text));
        // The names start at 88: the 80-pixel icon column and a gap of 8. They start there without
        // an icon too, so the rows stay aligned.
        painter->drawText(option.rect.adjusted(88, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                          text.section(u'|', 2));
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return QStyledItemDelegate::sizeHint(option, index).expandedTo(QSize(200, 40));
    }
};

QLabel *Heading(const QString &caption, QWidget *parent)
{
    auto *label = new QLabel(caption, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

// Builds both wizard pages and connects their signals. PageControlShipments, lbxTaxes and
// cbxShipmentIcon must exist before this call, as it adds pages to the first, takes the item
// delegate of the second and sets up the third together with the wizard's own icon combo.
void TQxDialogShipments::BuildWizardPages()
{
    // Step one.
    TabPredefinedShipments = Named(new QWidget(PageControlShipments), u"TabPredefinedShipments"_s);
    PageControlShipments->addWidget(TabPredefinedShipments);
    QWidget *first = TabPredefinedShipments;
    htmPresentation = Named(new TDzHTMLText(first), u"htmPresentation"_s);
    rbtPredefinedShipment =
        Named(new QRadioButton(_("Add a predefined shipment"), first), u"rbtPredefinedShipment"_s);
    pnlPredefinedShipments = Named(new QWidget(first), u"pnlPredefinedShipments"_s);
    lbxPredefinedShipments =
        Named(new QListWidget(pnlPredefinedShipments), u"lbxPredefinedShipments"_s);
    // A view does not take ownership of its delegate, so the list is also made its parent and
    // deletes it.
    lbxPredefinedShipments->setItemDelegate(new TPresetDelegate(lbxPredefinedShipments));
    auto *presetLayout = new QVBoxLayout(pnlPredefinedShipments);
    presetLayout->addWidget(lbxPredefinedShipments);
    // Both radio buttons are children of the page itself, which is what makes them exclude each
    // other. Moved into their panels they would have different parents and could both be checked.
    rbtNewShipment = Named(new QRadioButton(_("Start a new shipment"), first), u"rbtNewShipment"_s);
    pnlNewShipment = Named(new QWidget(first), u"pnlNewShipment"_s);
    edtNewShipmentName = Named(new QLineEdit(pnlNewShipment), u"edtNewShipmentName"_s);
    cbxNewShipmentIcon = Named(new QComboBox(pnlNewShipment), u"cbxNewShipmentIcon"_s);
    btnBrowseNewShipmentIcon =
        Named(new QPushButton(_("Add"), pnlNewShipment), u"btnBrowseNewShipmentIcon"_s);
    auto *newGrid = new QGridLayout(pnlNewShipment);
    newGrid->addWidget(new QLabel(_("Shipment name"), pnlNewShipment), 0, 0);
    newGrid->addWidget(edtNewShipmentName, 0, 1, 1, 2);
    newGrid->addWidget(new QLabel(_("Shipment icon"), pnlNewShipment), 1, 0);
    newGrid->addWidget(cbxNewShipmentIcon, 1, 1);
    newGrid->addWidget(btnBrowseNewShipmentIcon, 1, 2);
    newGrid->setColumnStretch(1, 1);
    btnNextToNewShipment = Named(new QPushButton(_("Next >"), first), u"btnNextToNewShipment"_s);
    btnCancelNewShipmentCreation =
        Named(new QPushButton(_("Cancel"), first), u"btnCancelNewShipmentCreation"_s);
    auto *firstButtons = new QHBoxLayout;
    firstButtons->addStretch();
    firstButtons->addWidget(btnNextToNewShipment);
    firstButtons->addWidget(btnCancelNewShipmentCreation);
    auto *firstLayout = new QVBoxLayout(first);
    firstLayout->addWidget(htmPresentation);
    firstLayout->addWidget(rbtPredefinedShipment);
    firstLayout->addWidget(pnlPredefinedShipments, 1);
    firstLayout->addWidget(rbtNewShipment);
    firstLayout->addWidget(pnlNewShipment);
    firstLayout->addLayout(firstButtons);

    // Step two, and a new zone.
    TabNewShippingZone = Named(new QWidget(PageControlShipments), u"TabNewShippingZone"_s);
    PageControlShipments->addWidget(TabNewShippingZone);
    QWidget *zone = TabNewShippingZone;
    edtNewDeliveryZoneName = Named(new QLineEdit(zone), u"edtNewDeliveryZoneName"_s);
    auto *zoneNote =
        new QLabel(_("This name is only shown in Zanvo, never on your website."), zone);
    zoneNote->setWordWrap(true);
    nklAddNewDeliveryZones =
        Named(new QPushButton(_("Click here to choose your delivery zone"), zone),
              u"nklAddNewDeliveryZones"_s);
    mmoNewDeliveryZones = Named(new QPlainTextEdit(zone), u"mmoNewDeliveryZones"_s);
    // The text only displays the chosen countries in readable form; the selection itself is kept
    // in lblNewZones.
    mmoNewDeliveryZones->setReadOnly(true);
    lblNewZones = Named(new QLabel(zone), u"lblNewZones"_s);
    // This label is never meant to be seen: its text is the store for the zone string, written by
    // nklAddNewDeliveryZonesClick and read by btnAddNewShippingZoneClick. Changing its text
    // changes the data that is saved.
    lblNewZones->hide();
    lbxNewTaxes = Named(new QListWidget(zone), u"lbxNewTaxes"_s);
    lbxNewTaxes->setItemDelegate(lbxTaxes->itemDelegate());
    mmoNewDeliveryZoneDescription =
        Named(new QPlainTextEdit(zone), u"mmoNewDeliveryZoneDescription"_s);
    // Tab moves on to the next control instead of putting a tab character into the description.
    mmoNewDeliveryZoneDescription->setTabChangesFocus(true);
    btnBackToNewShipment = Named(new QPushButton(_("< Back"), zone), u"btnBackToNewShipment"_s);
    btnAddNewShipment = Named(new QPushButton(_("Add new shipment"), zone), u"btnAddNewShipment"_s);
    btnAddNewShippingZone =
        Named(new QPushButton(_("Add New Shipping Zone"), zone), u"btnAddNewShippingZone"_s);
    BtnBackToShipments = Named(new QPushButton(_("Cancel"), zone), u"BtnBackToShipments"_s);
    auto *zoneLayout = new QVBoxLayout(zone);
    zoneLayout->addWidget(Heading(_("Name of the delivery zone"), zone));
    zoneLayout->addWidget(edtNewDeliveryZoneName);
    zoneLayout->addWidget(zoneNote);
    zoneLayout->addWidget(nklAddNewDeliveryZones, 0, Qt::AlignLeft);
    zoneLayout->addWidget(Heading(_("Countries and States of this delivery zone"), zone));
    zoneLayout->addWidget(mmoNewDeliveryZones, 1);
    zoneLayout->addWidget(Heading(_("Applicable taxes to this delivery zone"), zone));
    zoneLayout->addWidget(lbxNewTaxes, 1);
    zoneLayout->addWidget(Heading(_("Description of the delivery zone"), zone));
    zoneLayout->addWidget(mmoNewDeliveryZoneDescription, 1);
    auto *zoneButtons = new QHBoxLayout;
    zoneButtons->addStretch();
    // All four buttons share the row; nklAddDeliveryZonesClick shows those that fit the way the
    // page was opened.
    for (QPushButton *button :
         {btnBackToNewShipment, btnAddNewShipment, btnAddNewShippingZone, BtnBackToShipments})
        zoneButtons->addWidget(button);
    zoneLayout->addLayout(zoneButtons);

    // The icon size has to be set before FillIconList runs, because that method fits its pixmaps
    // into iconSize().
    for (QComboBox *combo : {cbxShipmentIcon, cbxNewShipmentIcon}) {
        combo->setIconSize(QSize(48, 32));
        combo->setItemDelegate(new TIconDelegate(combo));
        combo->setMinimumHeight(36);
    }

    // toggled is emitted by the button that goes off as well as by the one that goes on, so only
    // the latter is handled. Otherwise both handlers would run at each change and the last one
    // would win.
    connect(rbtNewShipment, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            rbtNewShipmentClick();
    });
    connect(rbtPredefinedShipment, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            rbtPredefinedShipmentClick();
    });
    connect(htmPresentation, &TDzHTMLText::LinkClicked, this, [] {});
    connect(btnNextToNewShipment, &QPushButton::clicked, this,
            [this] { btnNextToNewShipmentClick(); });
    // Cancel on step one and Cancel on the zone page do the same: back to the list of shipments,
    // or out of the dialog when there are none.
    connect(btnCancelNewShipmentCreation, &QPushButton::clicked, this,
            [this] { BtnBackToShipmentsClick(); });
    connect(btnBackToNewShipment, &QPushButton::clicked, this,
            [this] { btnBackToNewShipmentClick(); });
    connect(BtnBackToShipments, &QPushButton::clicked, this, [this] { BtnBackToShipmentsClick(); });
    connect(nklAddNewDeliveryZones, &QPushButton::clicked, this,
            [this] { nklAddNewDeliveryZonesClick(); });
    // Both add buttons lead to one method, which finds out from the visibility of
    // btnAddNewShipment whether a new shipment has to be created first.
    connect(btnAddNewShipment, &QPushButton::clicked, this,
            [this] { btnAddNewShippingZoneClick(); });
    connect(btnAddNewShippingZone, &QPushButton::clicked, this,
            [this] { btnAddNewShippingZoneClick(); });
    connect(btnBrowseNewShipmentIcon, &QPushButton::clicked, this,
            [this] { btnBrowseShipmentIconClick(cbxNewShipmentIcon); });
}

void TQxDialogShipments::FillIconList(QComboBox *combo)
{
    // Clearing and refilling moves the current index; without the blocker the combo's handlers
    // would take that for a choice by the user.
    const QSignalBlocker block(combo);
    combo->clear();
    // Index 0 is the blank "no icon" item. imgAddShipmentClick, btnAddNewShippingZoneClick and
    // AddShipmentIcon rely on it being first.
    combo->addItem(QString());
    for (const QString &name : ShipmentIconFiles()) {
        // The closed combo shows the chosen icon too, beside its name.
        const QPixmap icon = FittedIcon(ShipmentIconPath(name), combo->iconSize(),
                                        combo->palette().color(QPalette::Base));
        // The name is added even when its picture cannot be decoded. It must remain the item text,
        // since TIconDelegate, findText and the saved icon name all work with it.
        combo->addItem(icon.isNull() ? QIcon() : QIcon(icon), name);
    }
}

// Reads each preset file for the current interface language just to get its icon and names. The
// shipments read here are dropped; LoadPresetShipment reads the chosen file again.
void TQxDialogShipments::FillPresetList()
{
    lbxPredefinedShipments->clear();
    TQxSite *site = Site();
    const QString folder = ShipmentPresetsFolder();
    for (const QString &file : ShipmentPresetFiles(folder, GetUILanguage())) {
        TXMLParser document;
        QFile input(folder + file);
        // A file that cannot be opened or parsed is skipped silently, so that one bad preset does
        // not hide the others.
        if (!input.open(QIODevice::ReadOnly) ||
            !document.ParseBytes(input.readAll(), TEncoding::UTF8))
            continue;
        const TXMLTag *shipments = document.FindTag(u"shipments"_s);
        if (!shipments || !site)
            continue;
        const QList<TQxShipmentNode> nodes = ReadShipments(*site, shipments);
        // Also guards the call of first() below, which requires a list that is not empty.
        if (nodes.isEmpty())
            continue;
        QStringList names;
        for (const TQxShipmentNode &node : nodes)
            names.append(node.data.sdName);
        // One row stands for the whole file, with the icon of its first shipment: two shipments
        // give "post.xml|box.png|Letter + Parcel". The order of the fields is shared with
        // TPresetDelegate and btnNextToNewShipmentClick, and the first two must not contain '|'.
        lbxPredefinedShipments->addItem(file + u'|' + nodes.first().data.sdIconFilename + u'|' +
                                        names.join(u" + "_s));
    }
    // Preselects a row so that the Next button has a current item to work with.
    if (lbxPredefinedShipments->count() > 0)
        lbxPredefinedShipments->setCurrentRow(0);
}

// Starts the wizard with empty fields. The preset list and the icon combo must have been filled
// before, as the list's count decides which of the two ways is offered first. bByUser tells
// whether the user may cancel.
void TQxDialogShipments::imgAddShipmentClick(bool bByUser)
{
    edtNewShipmentName->clear();
    cbxNewShipmentIcon->setCurrentIndex(0);
    mmoNewDeliveryZoneDescription->clear();
    mmoNewDeliveryZones->clear();
    lblNewZones->clear();
    for (int i = 0; i < lbxNewTaxes->count(); ++i)
        lbxNewTaxes->item(i)->setCheckState(Qt::Unchecked);
    // Without presets the first radio button is disabled and the wizard starts on the new
    // shipment.
    const bool presets = lbxPredefinedShipments->count() > 0;
    rbtPredefinedShipment->setEnabled(presets);
    if (presets) {
        rbtPredefinedShipment->setChecked(true);
        // setChecked emits no signal when the button is already checked, so the handler is called
        // directly too. Running it twice does no harm, as it only sets fixed states.
        rbtPredefinedShipmentClick();
        lbxPredefinedShipments->setCurrentRow(0);
    } else {
        rbtNewShipment->setChecked(true);
        rbtNewShipmentClick();
    }
    setWindowTitle(_("Add a New Shipment"));
    PageControlShipments->setCurrentWidget(TabPredefinedShipments);
    // Kept for step two, where nklAddDeliveryZonesClick uses it to decide whether Cancel is shown
    // there.
    FCancelShown = bByUser;
    btnCancelNewShipmentCreation->setVisible(bByUser);
}

// A new shipment needs the second step, so the button reads "Next >" and the preset side is
// disabled.
void TQxDialogShipments::rbtNewShipmentClick()
{
    btnNextToNewShipment->setText(_("Next >"));
    btnNextToNewShipment->setFixedWidth(btnBackToNewShipment->sizeHint().width());
    pnlNewShipment->setEnabled(true);
    pnlPredefinedShipments->setEnabled(false);
    // The list is disabled in its own right besides its panel. A widget disabled this way stays so
    // when its parent is enabled, which is why rbtPredefinedShipmentClick has to enable both.
    lbxPredefinedShipments->setEnabled(false);
}

void TQxDialogShipments::rbtPredefinedShipmentClick()
{
    // A preset needs no second step: the same button then adds the shipment at once, and takes its
    // caption and width from the button that does so on step two.
    btnNextToNewShipment->setText(btnAddNewShipment->text());
    btnNextToNewShipment->setFixedWidth(btnAddNewShipment->sizeHint().width());
    pnlNewShipment->setEnabled(false);
    pnlPredefinedShipments->setEnabled(true);
    lbxPredefinedShipments->setEnabled(true);
}

// Either loads the chosen preset and ends the wizard, or checks the name and goes on to the zone
// page. Nothing is added to the model for a new shipment yet; that happens in
// btnAddNewShippingZoneClick, so leaving step two leaves no half-made shipment.
void TQxDialogShipments::btnNextToNewShipmentClick()
{
    if (rbtPredefinedShipment->isChecked()) {
        QListWidgetItem *item = lbxPredefinedShipments->currentItem();
        if (!item)
            return;
        setWindowTitle(_("Shipments"));
        PageControlShipments->setCurrentWidget(TabEditShipments);
        LoadPresetShipment(item->text().section(u'|', 0, 0));
        return;
    }
    // The name is trimmed for the test, so a name of spaces alone is refused; it is trimmed again
    // when it is stored.
    if (edtNewShipmentName->text().trimmed().isEmpty()) {
        QxMainServices().ShowMessage(_("Please enter a name for your shipment"));
        edtNewShipmentName->setFocus();
        return;
    }
    // This empties the zone fields each time. Going back and pressing Next again therefore keeps
    // the shipment's name and icon but loses what was entered for the zone.
    nklAddDeliveryZonesClick(true);
    // Needed here because nklAddDeliveryZonesClick sets the focus only when it is not called from
    // the wizard.
    edtNewDeliveryZoneName->setFocus();
}

void TQxDialogShipments::LoadPresetShipment(const QString &fileName)
{
    // A preset names a file of the presets folder, nothing else.
    if (!IsSinglePathComponent(fileName))
        return;
    QFile input(ShipmentPresetsFolder() + fileName);
    if (!input.open(QIODevice::ReadOnly))
        return;
    TNKWaitCursor wait;
    TXMLParser document;
    if (!document.ParseBytes(input.readAll(), TEncoding::UTF8))
        return;
    const TXMLTag *shipments = document.FindTag(u"shipments"_s);
    // The file is well-formed XML but has no shipments tag. This is the one failure that is
    // reported; the others return without a word.
    if (!shipments) {
        qxMessageDlg(_("Predefined shipment format is invalid. Please reinstall Zanvo."), mtError,
                     TQxMsgDlgButtons::OK);
        return;
    }
    // The old row count is also the index of the first row that gets appended: with 3 shipments
    // present and 2 in the preset, the new ones are rows 3 and 4, and row 3 is selected below.
    const int before = FModel->rowCount();
    LoadShipments(shipments);
    // Nothing was added, so the selection stays and the shipments are not marked as modified.
    if (FModel->rowCount() == before)
        return;
    PageControlShipment->show();
    SelectNode(static_cast<TQxShipmentItem *>(FModel->item(before)));
    CheckMasterSwitch();
    SetShipmentsModified();
}

// Opens the zone page for both uses: step two of the wizard, or a further zone of an existing
// shipment. The buttons shown here are more than looks, as btnAddNewShippingZoneClick later reads
// the mode from them.
void TQxDialogShipments::nklAddDeliveryZonesClick(bool bFromWizard)
{
    edtNewDeliveryZoneName->clear();
    mmoNewDeliveryZoneDescription->clear();
    mmoNewDeliveryZones->clear();
    lblNewZones->clear();
    for (int i = 0; i < lbxNewTaxes->count(); ++i)
        lbxNewTaxes->item(i)->setCheckState(Qt::Unchecked);
    btnBackToNewShipment->setVisible(bFromWizard);
    btnAddNewShipment->setVisible(bFromWizard);
    btnAddNewShippingZone->setVisible(!bFromWizard);
    // A further zone can always be cancelled; in the wizard Cancel appears only if step one
    // offered it.
    BtnBackToShipments->setVisible(!bFromWizard || FCancelShown);
    setWindowTitle(bFromWizard ? _("Add a New Shipment") : _("Add a New Shipping Zone"));
    PageControlShipments->setCurrentWidget(TabNewShippingZone);
    if (!bFromWizard)
        edtNewDeliveryZoneName->setFocus();
}

// Lets the user pick countries and stores the result twice: as the raw string in lblNewZones, and
// as a readable list in the memo. When the dialog is cancelled both keep their former content.
void TQxDialogShipments::nklAddNewDeliveryZonesClick()
{
    TQxSite *site = Site();
    TQxShopDialogs *dialogs = site ? ShopDialogsOrTell() : nullptr;
    if (!dialogs)
        return;
    QString storeCnt = site->SC_StoreCnt(), storeSta = site->SC_StoreSta();
    // Starts from the present selection, so opening the dialog a second time continues the first
    // choice.
    QString zones = lblNewZones->text();
    // The country list gets a semicolon at both ends: "A;B" is passed as ";A;B;", which leaves the
    // first and last entries delimited like the rest.
    if (!dialogs->SelectCountries(this, u';' + site->SC_CountryList() + u';',
                                  _("Select the delivery zones"), storeCnt, storeSta, zones, false))
        return;
    TNKWaitCursor wait;
    lblNewZones->setText(zones);
    mmoNewDeliveryZones->setPlainText(site->GetSC_CountriesAsList(GetUILanguageID(), zones, true));
}

// Clears nothing, so the name, the icon and the chosen way are still there on step one.
void TQxDialogShipments::btnBackToNewShipmentClick()
{
    setWindowTitle(_("Add a New Shipment"));
    PageControlShipments->setCurrentWidget(TabPredefinedShipments);
}

void TQxDialogShipments::BtnBackToShipmentsClick()
{
    // The edit page is only of use with at least one shipment. With none, the dialog closes,
    // unless it was created as a frame, in which case the wizard page stays.
    if (FModel->rowCount() > 0) {
        setWindowTitle(_("Shipments"));
        PageControlShipments->setCurrentWidget(TabEditShipments);
        vstShipments->setFocus();
        return;
    }
    if (!FCreateAsFrame)
        reject();
}

// Checks the input, finds or creates the shipment, then hangs the new zone under it. All checks
// come before the first change to the model, so a refused entry leaves the model as it was.
void TQxDialogShipments::btnAddNewShippingZoneClick()
{
    if (edtNewDeliveryZoneName->text().trimmed().isEmpty()) {
        QxMainServices().ShowMessage(_("Please enter a name for your delivery zone"));
        edtNewDeliveryZoneName->setFocus();
        return;
    }
    if (mmoNewDeliveryZoneDescription->toPlainText().trimmed().isEmpty()) {
        QxMainServices().ShowMessage(_("Please enter a description for your delivery zone"));
        mmoNewDeliveryZoneDescription->setFocus();
        return;
    }
    if (lblNewZones->text().isEmpty()) {
        QxMainServices().ShowMessage(
            _("Please select the delivery countries applicable to your shipment"));
        // Opens the country dialog straight away. If the user picks something, the zone is added
        // without a second click; if not, the page stays open.
        nklAddNewDeliveryZonesClick();
        if (lblNewZones->text().isEmpty())
            return;
    }
    // isVisibleTo asks whether the button would show if the page did, so the answer depends on
    // what nklAddDeliveryZonesClick set and not on the window being on screen.
    const bool wizard = btnAddNewShipment->isVisibleTo(TabNewShippingZone);
    // The code belongs to the focused pick-up point shipment; a shipment of the wizard has no
    // widget, so the panel left from another node does not stop it.
    if (!wizard && pnlMondialRelay->isVisibleTo(tabShipmentInfo) &&
        edtMRCode->text().trimmed().isEmpty()) {
        // The pick-up point service is French only: its message is not translated.
        QxMainServices().ShowMessage(u"Veuillez saisir votre code client Mondial Relay"_s);
        edtMRCode->setFocus();
        return;
    }
    TQxShipmentItem *target = nullptr;
    if (wizard) {
        TShipmentData shipment;
        shipment.sdUID = NewShipmentUID();
        shipment.sdMode = u"order"_s;
        shipment.sdName = edtNewShipmentName->text().trimmed();
        // Index 0 is the blank item and -1 an empty combo; both mean no icon.
        shipment.sdIconFilename =
            cbxNewShipmentIcon->currentIndex() <= 0 ? QString() : cbxNewShipmentIcon->currentText();
        shipment.sdNoReb = chkNoReb->isChecked();
        target = new TQxShipmentItem(shipment);
        target->setCheckState(Qt::Checked);
        // The flag is put back to its former value rather than to false, so that a caller that had
        // already set it keeps its state.
        const bool wasUpdating = FUpdating;
        FUpdating = true;
        FModel->appendRow(target);
        FUpdating = wasUpdating;
    } else {
        target = FocusedNode();
        // With a zone focused, the new zone becomes its sibling: the parent shipment is the
        // target. A focused shipment is used as it is.
        if (target && target->FData.IsZone())
            target = static_cast<TQxShipmentItem *>(target->parent());
    }
    setWindowTitle(_("Shipments"));
    PageControlShipments->setCurrentWidget(TabEditShipments);
    // Without a focused shipment there is nothing to attach the zone to; the edit page is shown
    // and the model is left alone.
    if (!target || !target->FData.IsShipment())
        return;
    TShipmentData zone;
    zone.sdName = edtNewDeliveryZoneName->text().trimmed();
    zone.sdDesc = mmoNewDeliveryZoneDescription->toPlainText();
    // The raw zone string is stored, not the readable list of the memo.
    zone.sdZones = lblNewZones->text();
    zone.sdTaxes = CheckedTaxes(lbxNewTaxes);
    auto *zoneItem = new TQxShipmentItem(zone);
    {
        const bool wasUpdating = FUpdating;
        FUpdating = true;
        FEditing = true;
        // The shipment item owns the zone from here on, so zoneItem must not be deleted by hand.
        target->appendRow(zoneItem);
        FEditing = false;
        FUpdating = wasUpdating;
    }
    vstShipments->expand(target->index());
    target->Repaint();
    PageControlShipment->show();
    // Must follow appendRow, since the item has a place in the model only then.
    SelectNode(zoneItem);
    // Nothing above gives the new zone any prices, so the page for them is opened next.
    PageControlShipment->setCurrentWidget(tabShippingPrices);
    CheckMasterSwitch();
    SetShipmentsModified();
}

// The combo passed in is the one that gets the new icon selected, which lets both icon combos
// share this method.
void TQxDialogShipments::btnBrowseShipmentIconClick(QComboBox *combo)
{
    const QString file = QFileDialog::getOpenFileName(
        this, _("Browse for a file"), QString(),
        _("Image files") + u" (*.jpg *.jpeg *.webp *.gif *.png *.ico *.svg)"_s);
    // The name is empty when the user cancels; a path that is no existing file is ignored as well.
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    AddShipmentIcon(file, combo);
}

// Converts a picture into a user icon, copies it into the site and selects it in the combo.
// Returns true once the icon is saved in the templates folder, and false after telling the user
// that the picture was refused.
bool TQxDialogShipments::AddShipmentIcon(const QString &pictureFile, QComboBox *combo)
{
    const QString name = UserShipmentIconName(pictureFile);
    const auto refuse = [] {
        QApplication::beep();
        qxMessageDlg(_("Your picture file is not recognized"), mtWarning, TQxMsgDlgButtons::OK);
        return false;
    };
    // The picture is decoded first: nothing is written for a file that is none. Whatever it is
    // (a PNG too), it is written anew as PNG, so that the icon folder only holds pictures.
    QImageReader reader(pictureFile);
    const QImage image = reader.read();
    if (image.isNull())
        return refuse();
    const QString folder = UserTemplatesFolder(u"shopcart"_s);
    // mkpath also succeeds when the folder already exists. The format is named explicitly so that
    // the suffix of the name does not decide it, and an icon of the same name is overwritten.
    if (!QDir().mkpath(folder) || !image.save(folder + name, "PNG"))
        return refuse();
    if (TQxSite *site = Site()) {
        const QString cart = site->FDirData + u"_imgcart/"_s;
        QDir().mkpath(cart);
        // QFile::copy does not overwrite, so an older icon of that name has to go first or it
        // would stay in the site.
        QFile::remove(cart + name);
        QFile::copy(folder + name, cart + name);
    }
    FillIconList(combo);
    // findText gives -1 for a name that is not listed; the blank item is then selected instead of
    // none.
    combo->setCurrentIndex(std::max(0, combo->findText(name)));
    // The icon combo of the wizard needs no such call, because its value is read when the shipment
    // is added.
    if (combo == cbxShipmentIcon)
        cbxShipmentIconChange();
    return true;
}
