/*
 * Runs the modal dialog that picks products from a site's catalogues and turns them into a Letrix
 * campaign. Choosing a catalogue rebuilds the grid, whose rows hold raw pointers to the item
 * elements; adding converts the selected rows into text records in FProducts, the ordered list
 * that the delete and move buttons edit. The lower list widget merely displays FProducts and is
 * rebuilt after each change, so row n there is record n. OK writes the records to the site's
 * products file, builds the campaign sections from them and then closes, while Cancel skips both.
 * The function at the end checks the site before it opens the dialog.
 */
#include "steps/contacts/fqxDialogLetrix2Products.h"

#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/uqxDataModule.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"
#include "settings/uqxSiteLetrix.h"
#include "steps/contacts/uqxLetrixProducts.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Column numbers of the grid, in the order of its header labels. kColRef also carries the item
// pointer in its user role and the row's height hint.
enum { kColRef, kColPic, kColArticle, kColPrice };

// A picture shrunk (never enlarged) into the box; a null pixmap when the file is missing.
QPixmap Fitted(const QString &file, const QSize &box)
{
    // An empty path is refused first; a null pixmap tells both callers to leave the picture out.
    if (file.isEmpty() || !QFileInfo::exists(file))
        return {};
    QPixmap picture(file);
    // A file that exists but cannot be decoded ends like a missing one, so callers need a single
    // test.
    if (picture.isNull())
        return {};
    // In a box of 148 x 46, a picture of 300 x 100 is scaled by 0.46 to 138 x 46, the height being
    // the tighter limit; one of 40 x 30 passes unchanged.
    if (picture.width() > box.width() || picture.height() > box.height())
        picture = picture.scaled(box, Qt::KeepAspectRatio, Qt::FastTransformation);
    return picture;
}

// The grid's pictures stand centred in their cell, over the row's own background.
class TQxCentredPicture : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Paints in two passes: the style draws the cell with icon and text taken out, which keeps the
    // selection colours, then the picture goes over it in the middle.
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        // initStyleOption has just filled these from the model; left in place, the style would
        // draw the picture a second time at its own position.
        background.icon = QIcon();
        background.text.clear();
        // An option without a widget falls back to the application's style.
        const QWidget *view = option.widget;
        QStyle *style = view ? view->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &background, painter, view);
        const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
        if (icon.isNull())
            return;
        const QRect cell = option.rect.adjusted(1, 1, -1, -1);
        // The icon was made from one pixmap, so its first available size is that pixmap's own; the
        // cell size serves an icon that lists none.
        const QPixmap picture = icon.pixmap(icon.availableSizes().value(0, cell.size()));
        // A picture 46 high still fits the row of 48, since one pixel was taken off at the top and
        // one at the bottom.
        const QSize size = picture.size().boundedTo(cell.size());
        painter->drawPixmap(
            QRect(cell.center() - QPoint(size.width() / 2, size.height() / 2), size), picture);
    }
};

// A flat button without a caption, so the hint is the only wording the user gets. The parent owns
// it.
QToolButton *IconButton(QWidget *parent, const QString &name, const QString &icon,
                        const QString &hint)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(ProgramIcon(icon));
    button->setIconSize(QSize(24, 24));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    return button;
}

} // namespace

// Builds and connects the widgets, then fills them in order: catalogues, grid, remembered
// products. The site is held by reference and must outlive the dialog.
TQxDialogProducts2Letrix::TQxDialogProducts2Letrix(QWidget *AOwner, TQxSite &site)
    : TQxCustomDialog(AOwner)
    , FSite(site)
{
    setObjectName(u"QxDialogProducts2Letrix"_s);
    setWindowTitle(_("Promote your products"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);
    setMinimumSize(952, 715);

    cbxCatalogs = new QComboBox(this);
    cbxCatalogs->setObjectName(u"cbxCatalogs"_s);
    cbxCatalogs->setMaxVisibleItems(30);

    vstItems = new QTreeWidget(this);
    vstItems->setObjectName(u"vstItems"_s);
    vstItems->setRootIsDecorated(false);
    vstItems->setUniformRowHeights(true);
    // Several rows can be selected, and one click on Add takes them all.
    vstItems->setSelectionMode(QAbstractItemView::ExtendedSelection);
    vstItems->setSelectionBehavior(QAbstractItemView::SelectRows);
    vstItems->setIconSize(QSize(148, 46));
    vstItems->setHeaderLabels({_("Ref."), _("Pic."), _("Article"), _("Price")});
    vstItems->header()->setMinimumSectionSize(45);
    vstItems->setColumnWidth(kColRef, 151);
    vstItems->setColumnWidth(kColPic, 150);
    vstItems->setColumnWidth(kColArticle, 495);
    vstItems->setColumnWidth(kColPrice, 90);
    vstItems->headerItem()->setTextAlignment(kColPic, Qt::AlignCenter);
    // A view does not take ownership of its delegate, so the tree is passed as parent to have it
    // deleted with the tree.
    vstItems->setItemDelegateForColumn(kColPic, new TQxCentredPicture(vstItems));
    vstItems->headerItem()->setTextAlignment(kColPrice, Qt::AlignRight | Qt::AlignVCenter);

    lylAddProducts = IconButton(this, u"lylAddProducts"_s, u"plus"_s, _("Add"));
    lbxSelectedProducts = new QListWidget(this);
    lbxSelectedProducts->setObjectName(u"lbxSelectedProducts"_s);
    lbxSelectedProducts->setIconSize(QSize(54, 54));
    lbxSelectedProducts->setSpacing(0);
    imgPollChoiceMoveUp =
        IconButton(this, u"imgPollChoiceMoveUp"_s, u"arrow-up-bold"_s, _("Move topic up"));
    imgPollChoiceMoveDown =
        IconButton(this, u"imgPollChoiceMoveDown"_s, u"arrow-down-bold"_s, _("Move topic down"));
    imgDeletePoll =
        IconButton(this, u"imgDeletePoll"_s, u"trash-can-outline"_s, _("Delete selected topic"));
    btnOK = new QPushButton(_("OK"), this);
    btnOK->setObjectName(u"btnOK"_s);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(_("Cancel"), this);
    btnCancel->setObjectName(u"btnCancel"_s);

    auto *layout = new QVBoxLayout(this);
    auto *catalogRow = new QHBoxLayout;
    catalogRow->addWidget(new QLabel(_("Catalog"), this));
    catalogRow->addWidget(cbxCatalogs, 1);
    layout->addLayout(catalogRow);
    layout->addWidget(vstItems, 3);
    auto *addRow = new QHBoxLayout;
    addRow->addWidget(lylAddProducts);
    addRow->addWidget(new QLabel(_("List of selected products"), this));
    addRow->addStretch();
    layout->addLayout(addRow);
    auto *listRow = new QHBoxLayout;
    listRow->addWidget(lbxSelectedProducts, 1);
    auto *moves = new QVBoxLayout;
    moves->addWidget(imgPollChoiceMoveUp);
    moves->addWidget(imgPollChoiceMoveDown);
    moves->addWidget(imgDeletePoll);
    moves->addStretch();
    listRow->addLayout(moves);
    layout->addLayout(listRow, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    // The new index is dropped, because the handler reads the current entry itself.
    connect(cbxCatalogs, &QComboBox::currentIndexChanged, this, [this] { cbxCatalogsChange(); });
    connect(lylAddProducts, &QToolButton::clicked, this, [this] { lylAddProductsClick(); });
    // The handler works from the selection and not from the clicked row; the double click has
    // selected that row by then.
    connect(vstItems, &QTreeWidget::itemDoubleClicked, this, [this] { lylAddProductsClick(); });
    connect(imgPollChoiceMoveUp, &QToolButton::clicked, this, [this] { lylMoveUpProdClick(); });
    connect(imgPollChoiceMoveDown, &QToolButton::clicked, this, [this] { lylMoveDownProdClick(); });
    connect(imgDeletePoll, &QToolButton::clicked, this, [this] { lylDeleteProdClick(); });
    // accept is virtual, so this reaches the override below, which saves before closing.
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The catalogue list is filled once, when the dialog opens.
    {
        // Adding the first entry to an empty combo box makes it current and would emit the change
        // signal; blocked here, the grid is filled once, by the explicit call below.
        const QSignalBlocker quiet(cbxCatalogs);
        FillCatalogList();
        cbxCatalogs->setCurrentIndex(cbxCatalogs->count() > 0 ? 0 : -1);
    }
    if (cbxCatalogs->count() > 0)
        cbxCatalogsChange();
    // A current row is also a selected one, so Add has something to work on from the start.
    if (vstItems->topLevelItemCount() > 0)
        vstItems->setCurrentItem(vstItems->topLevelItem(0));
    LoadProducts();
}

// Lists the topics whose type is catalogue. Each entry keeps its topic as an untyped pointer that
// cbxCatalogsChange casts back, so the topics must stay alive while the dialog is open.
void TQxDialogProducts2Letrix::FillCatalogList()
{
    // Cleared ahead of the check, so a site without a topic list leaves the box empty.
    cbxCatalogs->clear();
    if (!FSite.FTopicList)
        return;
    for (TQxTopic *topic : FSite.FTopicList->Topics()) {
        if (topic->GetType() != u"catalogue"_s)
            continue;
        QString caption = topic->TopicName();
        const QString title = topic->TopicTextTitle();
        // The title is added when it says more than the name: a topic Shop titled "shop" stays
        // "Shop", one titled "Spring sale" becomes "Shop (Spring sale)".
        if (!title.isEmpty() &&
            topic->TopicTitle().compare(topic->TopicName(), Qt::CaseInsensitive) != 0)
            caption += u" ("_s + title + u')';
        cbxCatalogs->addItem(caption, QVariant::fromValue(static_cast<void *>(topic)));
    }
}

// Rebuilds the grid for the chosen catalogue. FProducts is not touched, so the list can mix
// products of several catalogues.
void TQxDialogProducts2Letrix::cbxCatalogsChange()
{
    // Without a current entry the data is an invalid variant, which converts to a null pointer and
    // leaves the grid empty.
    FCurrentTopic = static_cast<TQxTopic *>(cbxCatalogs->currentData().value<void *>());
    vstItems->clear();
    if (!FCurrentTopic)
        return;
    // The box for pictures: a column of 150 gives 148, the two pixels being the margin that the
    // delegate cuts off. A column the user has resized counts with its new width from the next
    // fill on.
    const QSize cell(vstItems->columnWidth(kColPic) - 2, 46);
    for (TXMLTag *item : FCurrentTopic->Item_GetEnabledItems()) {
        auto *row = new QTreeWidgetItem(vstItems);
        // The row refers to the element without owning it; RowItem reads the pointer back from the
        // same column and role.
        row->setData(kColRef, Qt::UserRole, QVariant::fromValue(static_cast<void *>(item)));
        row->setText(kColRef, FCurrentTopic->ShopItem_GetRef(item, -1));
        row->setText(kColArticle, LetrixItemTitle(FSite, *FCurrentTopic, item));
        row->setText(kColPrice, FCurrentTopic->ShopItem_GetPrice(item, u"price"_s));
        row->setTextAlignment(kColPrice, Qt::AlignRight | Qt::AlignVCenter);
        // The 48 is the picture's 46 plus a pixel above and below. The width of 0 asks for
        // nothing, as the columns have their own widths.
        row->setSizeHint(kColRef, QSize(0, 48));
        if (TXMLTag *paragraph = LetrixItemPictureParagraph(*FCurrentTopic, item)) {
            const QPixmap picture =
                Fitted(FCurrentTopic->BrickVal_GetPic(paragraph, 0, 160, false), cell);
            if (!picture.isNull())
                row->setIcon(kColPic, QIcon(picture));
        }
    }
    // Set on each change and in both directions, so the column comes back when the user returns to
    // a catalogue with prices.
    vstItems->setColumnHidden(kColPrice, !FCurrentTopic->UsePrice());
}

// The reverse of the setData call in cbxCatalogsChange; a null row gives a null item.
TXMLTag *TQxDialogProducts2Letrix::RowItem(const QTreeWidgetItem *row) const
{
    return row ? static_cast<TXMLTag *>(row->data(kColRef, Qt::UserRole).value<void *>()) : nullptr;
}

// Turns each selected row into its record and appends those not yet listed. The limit is tested
// once, before the loop: with five records and three new rows selected the list grows to eight,
// and the next click does nothing.
void TQxDialogProducts2Letrix::lylAddProductsClick()
{
    if (!FCurrentTopic || FProducts.size() >= kMaxProducts)
        return;
    // Rows in the order the user selected them.
    for (const QModelIndex &index : vstItems->selectionModel()->selectedRows()) {
        // The grid is flat, so the row number of the index is also the number of the top-level
        // item.
        TXMLTag *item = RowItem(vstItems->topLevelItem(index.row()));
        if (!item)
            continue;
        const QString record = LetrixProductRecord(FSite, *FCurrentTopic, item);
        // Records are compared as whole strings, so two count as the same product only when every
        // part of their text matches.
        if (!FProducts.contains(record))
            FProducts << record;
    }
    // Selects the last record. With an empty list this passes -1, which selects nothing.
    RefreshList(int(FProducts.size()) - 1);
}

void TQxDialogProducts2Letrix::lylDeleteProdClick()
{
    const int row = lbxSelectedProducts->currentRow();
    if (row < 0 || row >= FProducts.size())
        return;
    FProducts.removeAt(row);
    // The selection stays on the same row so that clicks can follow one another: deleting row 2 of
    // three selects row 1, and deleting the only record passes -1.
    RefreshList(qMin(row, int(FProducts.size()) - 1));
}

void TQxDialogProducts2Letrix::lylMoveUpProdClick()
{
    const int row = lbxSelectedProducts->currentRow();
    // Refuses both the first row, which has nothing above it, and -1 for no selection.
    if (row <= 0 || row >= FProducts.size())
        return;
    FProducts.swapItemsAt(row, row - 1);
    // The selection follows the moved record, so repeated clicks carry it further up.
    RefreshList(row - 1);
}

void TQxDialogProducts2Letrix::lylMoveDownProdClick()
{
    const int row = lbxSelectedProducts->currentRow();
    // The last row cannot go down: of three records, rows 0 and 1 may move.
    if (row < 0 || row >= FProducts.size() - 1)
        return;
    FProducts.swapItemsAt(row, row + 1);
    RefreshList(row + 1);
}

// Rebuilds the lower list from FProducts and selects the given row; a number out of range leaves
// no selection. Call it after every change of FProducts, since the buttons use the widget's row as
// an index into the records.
void TQxDialogProducts2Letrix::RefreshList(int current)
{
    lbxSelectedProducts->clear();
    for (const QString &record : FProducts) {
        const TLetrixProduct p = TLetrixProduct::Parse(record);
        QString line = p.Title;
        if (!p.Ref.isEmpty())
            line += u" ("_s + p.Ref + u')';
        // Given the list as parent, the entry appends itself and belongs to it.
        auto *entry = new QListWidgetItem(line, lbxSelectedProducts);
        entry->setSizeHint(QSize(0, 54));
        // Every line starts at the same place, a picture or not.
        QPixmap square(54, 54);
        // A new pixmap has undefined contents until it is filled.
        square.fill(Qt::transparent);
        const QPixmap picture = Fitted(p.PicFile, QSize(54, 54));
        if (!picture.isNull()) {
            // The painter must end before the square is copied into an icon, which the closing
            // brace sees to.
            QPainter painter(&square);
            // A picture of 54 x 30 lands at 0, 12, centred in the square.
            painter.drawPixmap((54 - picture.width()) / 2, (54 - picture.height()) / 2, picture);
        }
        entry->setIcon(QIcon(square));
    }
    if (current >= 0 && current < lbxSelectedProducts->count())
        lbxSelectedProducts->setCurrentRow(current);
}

// Without a products file the list stays empty; otherwise the first record is selected, if there
// is one.
void TQxDialogProducts2Letrix::LoadProducts()
{
    if (!QFileInfo::exists(LetrixProductsFile(FSite)))
        return;
    FProducts = LoadLetrixProducts(FSite);
    RefreshList(FProducts.isEmpty() ? -1 : 0);
}

void TQxDialogProducts2Letrix::SaveProducts()
{
    if (FProducts.isEmpty())
        return;
    // The campaign below is built from the records in memory, so a failed write is reported and
    // the export still runs.
    if (!SaveLetrixProducts(FSite, FProducts))
        ProgramServices().ShowMessage(
            FormatText(_("The file %s could not be written."), LetrixProductsFile(FSite)));
    ExportProductsToLetrix();
}

void TQxDialogProducts2Letrix::ExportProductsToLetrix()
{
    // Override cursors are stacked, so each one set needs its restore. The wait cursor covers the
    // building of the sections and is gone before the campaign is created.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString sections = LetrixProductSections(FSite, FProducts);
    QApplication::restoreOverrideCursor();
    CreateLetrixCampaign(FSite, sections);
}

void TQxDialogProducts2Letrix::accept()
{
    // Runs before the base class closes the dialog. Cancel goes through reject and skips it.
    SaveProducts();
    TQxCustomDialog::accept();
}

void btnMailPromoteProductsClick(QWidget *owner, TQxSite &site)
{
    if (site.GetCatalogsCount(false, true) == 0) {
        ProgramServices().ShowMessage(_("You must have at least one product catalog on your "
                                        "website before using this function"));
        return;
    }
    // What counts is that a publication date is stored for the site, not which date it is.
    if (!QxSettings::IsStored(site, QxSettings::SiteBase(site), TQxSite::kRowLastPublicationDate)) {
        ProgramServices().ShowMessage(_("You must publish your website before using this feature"));
        return;
    }
    TQxDialogProducts2Letrix dialog(owner, site);
    ExecModal(dialog);
}
