/*
 * Shows one product catalogue of the site as an editable two-level grid, products on top and their
 * sub-products beneath, and writes an accepted edit straight into the topic. The chosen
 * catalogue's topic goes to the item model, which rebuilds its grid adapter; the view and the
 * delegates read cells through the model, and edits come back through setData. The filter hides
 * rows in the view only, so a row number stays the product's number for ticks and deletion.
 * Indexes and ticks rest on those numbers, so a change to the list of products must be followed by
 * SetTopic, which resets the model.
 */
#include "steps/shop/fqxDialogProducts.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/widgets/sNKControls.h"
#include "app/fqxDialogSME.h"
#include "app/fqxMainForm.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/topics/fqxMainFrameTopics.h"
#include "editor/topics/uqxDesignAddresses.h"
#include "editor/topics/uqxTopicsStepParts.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "model/uqxMainServices.h"
#include "model/uqxPageRef.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace {

// Given to product and sub-product rows alike: the tree is set to uniform row heights, so one
// value has to serve both.
constexpr int kRowHeight = 64;

struct TColumnSpec
{
    // Kept untranslated here; headerData translates it each time the view asks.
    const char *Caption;
    Qt::Alignment Align;
    // Starting width in pixels, used as long as the settings hold none for the column.
    int Width;
    // Settings key of the width the user last gave the column.
    const char *WidthKey;
};
// Indexed directly by the pgc column number, here and in the model, so the entries must stay in
// the order of those constants.
const TColumnSpec kColumns[pgcColumnCount] = {
    {N_("Ref."), Qt::AlignLeft, 150, "CatGrid_ColRefWidth"},
    {N_("Pic."), Qt::AlignHCenter, 72, "CatGrid_ColPicWidth"},
    {N_("Article"), Qt::AlignLeft, 390, "CatGrid_ColTitleWidth"},
    {N_("Price"), Qt::AlignRight, 90, "CatGrid_ColPriceWidth"},
    {N_("Weight"), Qt::AlignRight, 90, "CatGrid_ColShippingWidth"},
    {N_("Stock"), Qt::AlignHCenter, 83, "CatGrid_ColStockWidth"},
    {N_("Status when stock=0"), Qt::AlignHCenter, 210, "CatGrid_ColStatusWidth"},
    {N_("Strike out price"), Qt::AlignLeft, 161, "CatGrid_ColStrikedPriceWidth"},
};

// The keys below it name no catalogue, so a width set while one catalogue is shown applies to the
// others too.
const QString kWidthSection = u"FrmTopic"_s;

// Null when the program's services object is not the main form, so callers must test the result.
TQxMainForm *MainForm()
{
    return dynamic_cast<TQxMainForm *>(&QxMainServices());
}

// The status icons, read once: the grid paints them on every row.
const QImage &StatusIcon(const QString &file)
{
    static QHash<QString, QImage> icons;
    // The folder is part of the key, so a change of templates folder loads the icons afresh
    // instead of reusing the old ones.
    const QString path = ProgramServices().TemplatesDir() + u"shopcart/"_s + file;
    auto found = icons.find(path);
    // A file that cannot be read is stored as a null image too: it is not tried again at each
    // paint, and callers must test isNull().
    if (found == icons.end())
        found =
            icons.insert(path, QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    // The reference points into the hash; use it before the next call, which may insert an entry
    // and move the others.
    return *found;
}

// The thumbnails of the picture column, shared by every page of the program's life.
TQxThumbnailCache &Thumbnails()
{
    static TQxThumbnailCache cache;
    return cache;
}

// Paints the product's picture over the cell, and the status over the status cell.
class TQxProductCellDelegate : public QStyledItemDelegate
{
public:
    TQxProductCellDelegate(TQxProductItemModel *model, QObject *parent)
        : QStyledItemDelegate(parent)
        , FModel(model)
    {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(kRowHeight);
        return size;
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        // Limits typing in the Ref. cell to 30 characters. A value that reaches setData by another
        // way does not pass through this editor.
        if (auto *line = qobject_cast<QLineEdit *>(editor); line && index.column() == pgcReference)
            line->setMaxLength(30);
        return editor;
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // The cell comes first because its fills would otherwise cover the lines.
        PaintCell(painter, option, index);
        // The grid lines, right and below every cell.
        painter->save();
        painter->setPen(option.palette.color(QPalette::Mid));
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }

private:
    void PaintCell(QPainter *painter, const QStyleOptionViewItem &option,
                   const QModelIndex &index) const
    {
        // An index of a model that is no longer alive gives an empty row, whose null Element sends
        // the cell to the default painting.
        const TProductRowData row = FModel->RowData(index);
        if (index.column() == pgcPicture && row.Element && !row.IsSubItem) {
            const QString file = FModel->Grid().PictureFile(row);
            // One pixel is left free on each side, so a row 64 pixels high leaves 62 for the
            // picture.
            const QRect box = option.rect.adjusted(1, 1, -1, -1);
            const QImage thumb = Thumbnails().Thumbnail(file, box.size());
            // Without a thumbnail the cell falls through to the default painting below.
            if (!thumb.isNull()) {
                QStyleOptionViewItem plain = option;
                initStyleOption(&plain, index);
                // The style is asked for the cell's background alone; its text would otherwise lie
                // around and under the picture.
                plain.text.clear();
                QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &plain, painter,
                                                   plain.widget);
                // Covers the row's shade or selection colour inside the box, so a thumbnail
                // smaller than the box sits on the plain base colour.
                painter->fillRect(box, option.palette.color(QPalette::Base));
                QRect target(QPoint(0, 0), thumb.size());
                target.moveCenter(box.center());
                painter->drawImage(target, thumb);
                return;
            }
        }
        // For a status cell this lays down the normal background and text, which the block below
        // then replaces inside the border.
        QStyledItemDelegate::paint(painter, option, index);
        if (index.column() == pgcStatus && !row.IsSubItem && row.Element &&
            !FModel->Grid().IsService(row)) {
            QStyleOptionViewItem item = option;
            initStyleOption(&item, index);
            // Unshaded rows carry no background brush, and the colour of such a brush is black, so
            // the palette's base colour stands in for it.
            const QColor brush = item.backgroundBrush.style() != Qt::NoBrush
                                     ? item.backgroundBrush.color()
                                     : option.palette.color(QPalette::Base);
            painter->fillRect(option.rect.adjusted(1, 1, -1, -1), brush);
            // The fill is already done, hence false; the colour is still passed because the icon
            // is blended onto it.
            DrawStockStatusCell(FModel->Grid().Topic(), painter, FModel->Grid().StockStatus(row),
                                option.rect, false, brush);
        }
    }

    // Not owned. It gives access to the row's element and the grid adapter, which the index's
    // roles do not offer.
    TQxProductItemModel *FModel;
};

// One entry of the status editor's list, drawn as a status cell.
class TQxStatusListDelegate : public QStyledItemDelegate
{
public:
    // The combo box is the parent, so the delegate is destroyed with the editor it draws for.
    TQxStatusListDelegate(TExComboEditLink *link, QComboBox *combo)
        : QStyledItemDelegate(combo)
        , FLink(link)
        , FCombo(combo)
    {}
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // The list entries are lower than the grid's rows, as they hold just one icon and one line
        // of text.
        size.setHeight(18);
        return size;
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const QColor brush = option.palette.color(selected ? QPalette::Highlight : QPalette::Base);
        painter->save();
        // DrawStockStatusCell draws its label with whatever pen the painter has, so the pen is
        // chosen here and put back by restore().
        if (!FCombo->isEnabled())
            painter->setPen(option.palette.color(QPalette::Disabled, QPalette::Text));
        else
            painter->setPen(
                option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        // The internal status name is in the user role; the display role has the translated label,
        // which would find no icon.
        if (index.row() >= 0 && FCombo->isEnabled())
            DrawStockStatusCell(FLink->FTopic, painter, index.data(Qt::UserRole).toString(),
                                option.rect, true, brush);
        else
            painter->fillRect(option.rect, brush);
        painter->restore();
    }

private:
    // Read at each paint for its topic, which supplies the labels.
    TExComboEditLink *FLink;
    QComboBox *FCombo;
};

} // namespace

// Shared by the grid's status cells and the editor's list. Icon and label are independent: a
// status without an icon file still gets its label, and a narrow cell or a topic without a site
// gets the icon alone. The label uses the painter's current pen.
void DrawStockStatusCell(TQxTopic *topic, QPainter *painter, const QString &status,
                         const QRect &rect, bool bFill, const QColor &brush)
{
    if (!painter)
        return;
    if (bFill)
        painter->fillRect(rect, brush);
    const QString file = StockStatusIconFile(status);
    if (!file.isEmpty()) {
        const QImage &icon = StatusIcon(file);
        if (!icon.isNull()) {
            // Blended onto the cell's colour: the icon's transparent edge takes the row's shade.
            QImage blended(icon.size(), QImage::Format_ARGB32_Premultiplied);
            blended.fill(brush);
            QPainter onto(&blended);
            onto.drawImage(0, 0, icon);
            onto.end();
            // Centred vertically: an icon 16 pixels high in a row of 64 starts 24 pixels below the
            // top.
            painter->drawImage(rect.left() + 2, rect.top() + (rect.height() - icon.height()) / 2,
                               blended);
        }
    }
    // The label starts 22 pixels in, whether or not an icon was drawn, so labels line up. A cell
    // 210 pixels wide leaves 188 for it; at 48 or less it is dropped.
    if (rect.width() > 48 && topic && topic->FParentSite) {
        const QString label = topic->FParentSite->GetStockStatusLabelFromInternalName(status);
        const QRect text(rect.left() + 22, rect.top(), rect.width() - 22, rect.height());
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label);
    }
}

// The model

TQxProductItemModel::TQxProductItemModel(QObject *parent)
    : QAbstractItemModel(parent)
    , DecimalPoint(QLocale().decimalPoint().isEmpty() ? u'.' : QLocale().decimalPoint().at(0))
{}

// Call it with the same topic as well once products were added or removed: the adapter is rebuilt
// and the ticks, held by row number, start again at false with the new count. A null topic empties
// the model. checksChanged comes after the reset so that listeners count the new ticks.
void TQxProductItemModel::SetTopic(TQxTopic *topic)
{
    beginResetModel();
    FGrid = TQxProductGrid(topic);
    FSite = topic ? topic->FParentSite : nullptr;
    FChecked = QList<bool>(FGrid.ProductCount(), false);
    endResetModel();
    emit checksChanged();
}

// Compares the pointers without looking into FSite, so it can be asked after the site was closed
// or replaced. The methods that reach into the topic ask it first; a model without a site is not
// alive either.
bool TQxProductItemModel::Alive() const
{
    return FSite && QxMainServices().FCurrentSite == FSite;
}

// Product rows carry 0 as their id, sub-product rows their product's row + 1.
TProductRowData TQxProductItemModel::RowData(const QModelIndex &index) const
{
    if (!index.isValid() || !Alive())
        return {};
    // For the third sub-product of product row 5 the id is 6 and the row 2: the else path takes
    // product 6 - 1 = 5 and then its child 2.
    if (index.internalId() == 0)
        return FGrid.ProductRow(index.row());
    return FGrid.SubItemRow(FGrid.ProductRow(int(index.internalId()) - 1), index.row());
}

bool TQxProductItemModel::IsChecked(int product) const
{
    // A number outside the list counts as not ticked.
    return product >= 0 && product < FChecked.size() && FChecked.at(product);
}

void TQxProductItemModel::SetChecked(int product, bool checked)
{
    // An unchanged tick sends no signal, so ticking many rows at once reports only those that
    // really change.
    if (product < 0 || product >= FChecked.size() || FChecked.at(product) == checked)
        return;
    FChecked[product] = checked;
    const QModelIndex cell = index(product, pgcReference);
    emit dataChanged(cell, cell, {Qt::CheckStateRole});
    emit checksChanged();
}

int TQxProductItemModel::CheckedCount() const
{
    // Includes ticked products the filter hides, which the deletion leaves out.
    return int(FChecked.count(true));
}

QModelIndex TQxProductItemModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column < 0 || column >= pgcColumnCount || !Alive())
        return {};
    if (!parent.isValid())
        return row < FGrid.ProductCount() ? createIndex(row, column, quintptr(0)) : QModelIndex();
    // The tree has two levels: a sub-product cannot be a parent.
    if (parent.internalId() != 0)
        return {};
    if (row >= FGrid.ProductRow(parent.row()).ChildCount)
        return {};
    // The added 1 keeps the children of product 0 apart from product rows, whose id is 0: they get
    // id 1.
    return createIndex(row, column, quintptr(parent.row()) + 1);
}

QModelIndex TQxProductItemModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == 0)
        return {};
    // Undoes the + 1 of index(): id 3 leads to product row 2. The parent is given in column 0, the
    // one column for which rowCount reports children.
    return createIndex(int(child.internalId()) - 1, 0, quintptr(0));
}

int TQxProductItemModel::rowCount(const QModelIndex &parent) const
{
    // With the site gone the view finds no rows, and so asks for no cell of a topic that may no
    // longer exist.
    if (!Alive())
        return 0;
    if (!parent.isValid())
        return FGrid.ProductCount();
    if (parent.internalId() != 0 || parent.column() != 0)
        return 0;
    return FGrid.ProductRow(parent.row()).ChildCount;
}

int TQxProductItemModel::columnCount(const QModelIndex &) const
{
    return pgcColumnCount;
}

bool TQxProductItemModel::hasChildren(const QModelIndex &parent) const
{
    // Follows the real number of sub-products, so a product without any gets no expand arrow.
    return rowCount(parent) > 0;
}

QVariant TQxProductItemModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !FGrid.Topic() || !Alive())
        return {};
    const TProductRowData row = RowData(index);
    switch (role) {
    case Qt::DisplayRole:
        return FGrid.CellText(row, index.column());
    case Qt::EditRole:
        // The status editor looks its entry up by the internal name, while the display role gives
        // the text for the cell.
        return index.column() == pgcStatus ? FGrid.StockStatus(row)
                                           : FGrid.CellText(row, index.column());
    case Qt::CheckStateRole:
        if (index.column() == pgcReference && !row.IsSubItem)
            return IsChecked(index.row()) ? Qt::Checked : Qt::Unchecked;
        // An empty answer, unlike Unchecked, makes the view draw no box at all.
        return {};
    case Qt::FontRole:
        if (row.IsSubItem && index.column() == pgcArticle) {
            QFont font;
            font.setItalic(true);
            return font;
        }
        return {};
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(kColumns[index.column()].Align | Qt::AlignVCenter);
    case Qt::BackgroundRole: {
        // Every other product is shaded, its sub-products with it.
        const int product = index.internalId() == 0 ? index.row() : int(index.internalId()) - 1;
        if (product % 2 == 1)
            return QApplication::palette().color(QPalette::AlternateBase);
        return {};
    }
    default:
        return {};
    }
}

bool TQxProductItemModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !Alive())
        return false;
    const TProductRowData row = RowData(index);
    // A tick lives only in the model and leaves the site untouched.
    if (role == Qt::CheckStateRole && index.column() == pgcReference && !row.IsSubItem) {
        SetChecked(index.row(), value.toInt() == Qt::Checked);
        return true;
    }
    // Asked again although flags() already said it, because setData can be called without going
    // through the view's editor.
    if (role != Qt::EditRole || !FGrid.CanEdit(row, index.column()))
        return false;
    // Returns an empty string when the value was taken, otherwise the message for the user. The
    // decimal sign is that of the user's locale, as numbers are typed with it.
    const QString refused = FGrid.SetCellText(row, index.column(), value.toString(), DecimalPoint);
    if (!refused.isEmpty()) {
        if (OnRefused)
            OnRefused(refused);
        return false;
    }
    // A product's value shows on its sub-products too.
    const QModelIndex first = this->index(index.row(), 0, index.parent());
    // The whole row is announced, not just the edited cell.
    const QModelIndex last = this->index(index.row(), pgcColumnCount - 1, index.parent());
    emit dataChanged(first, last);
    // The count is tested first because without children the last row would be -1. With three
    // sub-products the range is rows 0 to 2 beneath the product.
    if (!row.IsSubItem && row.ChildCount > 0)
        emit dataChanged(this->index(0, 0, first),
                         this->index(row.ChildCount - 1, pgcColumnCount - 1, first));
    return true;
}

Qt::ItemFlags TQxProductItemModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const TProductRowData row = RowData(index);
    // Sub-products have no tick of their own; they go with their product.
    if (index.column() == pgcReference && !row.IsSubItem)
        flags |= Qt::ItemIsUserCheckable;
    if (FGrid.CanEdit(row, index.column()))
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant TQxProductItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= pgcColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return _(kColumns[section].Caption);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(kColumns[section].Align | Qt::AlignVCenter);
    return {};
}

// The header's check box

TQxCheckHeader::TQxCheckHeader(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
}

// Sends no checkClicked, so the page can clear the box after a refill without changing any
// product's tick.
void TQxCheckHeader::SetChecked(bool checked)
{
    if (FChecked == checked)
        return;
    FChecked = checked;
    viewport()->update();
}

void TQxCheckHeader::SetCheckVisible(bool visible)
{
    // The flag also decides whether a press counts: a hidden box takes no clicks.
    FCheckVisible = visible;
    viewport()->update();
}

// Used by both the painting and the mouse test, so the box drawn is the box that reacts. It
// follows horizontal scrolling through the section's viewport position. In a header 26 pixels high
// a 14-pixel box starts at 6.
QRect TQxCheckHeader::CheckRect() const
{
    QStyleOptionButton option;
    const QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    const int x = sectionViewportPosition(0) + 4;
    return QRect(x, (height() - indicator.height()) / 2, indicator.width(), indicator.height());
}

void TQxCheckHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (logicalIndex != 0 || !FCheckVisible) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    // The caption moves right of the box.
    painter->save();
    // With a 14-pixel box the section is painted from 20 pixels in, which leaves a small gap after
    // the box, itself 4 pixels from the edge.
    QHeaderView::paintSection(painter, rect.adjusted(CheckRect().width() + 6, 0, 0, 0),
                              logicalIndex);
    painter->restore();
    QStyleOptionButton option;
    option.rect = CheckRect();
    option.state = QStyle::State_Enabled | (FChecked ? QStyle::State_On : QStyle::State_Off);
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, painter, this);
}

void TQxCheckHeader::mousePressEvent(QMouseEvent *event)
{
    if (FCheckVisible && isEnabled() && CheckRect().contains(event->position().toPoint())) {
        // Flipped before the signal, which therefore carries the new state.
        SetChecked(!FChecked);
        emit checkClicked(FChecked);
        // The press is not passed on, so a click on the box does not also act as a click on the
        // column's header.
        return;
    }
    QHeaderView::mousePressEvent(event);
}

// The status editor

TExComboEditLink::TExComboEditLink(QObject *parent)
    : QStyledItemDelegate(parent)
{}

QWidget *TExComboEditLink::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                        const QModelIndex &) const
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(u"cbxStockStatusEditor"_s);
    for (const TStockStatusIcon &entry : kStockStatusIcons) {
        const QString name = QString::fromLatin1(entry.Name);
        const QString label = FTopic && FTopic->FParentSite
                                  ? FTopic->FParentSite->GetStockStatusLabelFromInternalName(name)
                                  : name;
        // The label is what the user sees; the internal name travels as the item's data and is
        // what setModelData writes.
        combo->addItem(label, name);
    }
    // The cast is needed because this method is const; the list delegate only reads FTopic through
    // the pointer. The combo does not take ownership of a delegate, hence its role as parent.
    combo->setItemDelegate(new TQxStatusListDelegate(const_cast<TExComboEditLink *>(this), combo));
    return combo;
}

void TExComboEditLink::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *combo = qobject_cast<QComboBox *>(editor);
    if (!combo)
        return;
    const int found = combo->findData(index.data(Qt::EditRole).toString());
    // A status missing from the list opens on the default one instead of an empty box.
    combo->setCurrentIndex(found >= 0 ? found
                                      : combo->findData(QString::fromUtf16(kDefaultStockStatus)));
}

void TExComboEditLink::setModelData(QWidget *editor, QAbstractItemModel *model,
                                    const QModelIndex &index) const
{
    // Goes through the model's setData like typed text, so the same checks and the same refusal
    // message apply.
    if (auto *combo = qobject_cast<QComboBox *>(editor); combo && combo->currentIndex() >= 0)
        model->setData(index, combo->currentData(), Qt::EditRole);
}

void TExComboEditLink::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    // The cells of the column look like every other cell; this delegate only edits them.
    if (FCells)
        FCells->paint(painter, option, index);
    else
        QStyledItemDelegate::paint(painter, option, index);
}

QSize TExComboEditLink::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Must match the other cells' height, since the tree measures with uniform rows.
    return FCells ? FCells->sizeHint(option, index) : QStyledItemDelegate::sizeHint(option, index);
}

// The page

TQxDialogProducts::TQxDialogProducts(QWidget *owner, bool bCreateAsFrame)
    : TQxShopPage(owner, bCreateAsFrame, "")
{
    setObjectName(u"DialogProducts"_s);
    setWindowTitle(_("Products"));
    BuildControls();
    FinishConstruction();
}

// Creates the controls, then connects them, and fills the grid last. The order matters:
// FillProductGrid uses the model, the header, the status editor and the buttons, and the default
// widths set here must not reach SaveColumnWidths.
void TQxDialogProducts::BuildControls()
{
    auto *page = new QVBoxLayout(Body());
    page->setContentsMargins(0, 0, 0, 0);

    auto *top = new QHBoxLayout;
    cbxTopicList = Named(new QComboBox(Body()), u"cbxTopicList"_s);
    cbxTopicList->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cbxTopicList->setMinimumWidth(240);
    top->addWidget(cbxTopicList);
    top->addStretch();
    edtFilter = Named(new QLineEdit(Body()), u"edtFilter"_s);
    edtFilter->setMaxLength(127);
    edtFilter->setPlaceholderText(_("Search"));
    edtFilter->setMinimumWidth(220);
    top->addWidget(edtFilter);
    sbtClearFilter = MakeSpeedButton(Body(), u"sbtClearFilter"_s, u"close-circle"_s, QString());
    sbtClearFilter->setVisible(false);
    top->addWidget(sbtClearFilter);
    page->addLayout(top);

    FModel = new TQxProductItemModel(this);
    vstItems = Named(new QTreeView(Body()), u"vstItems"_s);
    vstItemsHeader = Named(new TQxCheckHeader(vstItems), u"vstItemsHeader"_s);
    vstItems->setHeader(vstItemsHeader);
    vstItems->setModel(FModel);
    vstItems->setUniformRowHeights(true);
    vstItems->setSelectionBehavior(QAbstractItemView::SelectItems);
    vstItems->setSelectionMode(QAbstractItemView::SingleSelection);
    // Double click is left out on purpose: vstItemsDblClick decides between editing the cell and
    // opening the product's page.
    vstItems->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    vstItems->setDragEnabled(false);
    vstItems->setAllColumnsShowFocus(false);
    vstItems->setContextMenuPolicy(Qt::PreventContextMenu);
    auto *cells = new TQxProductCellDelegate(FModel, vstItems);
    vstItems->setItemDelegate(cells);
    FStatusEditor = new TExComboEditLink(vstItems);
    // The status column needs its own delegate for the editor but borrows the painting of the
    // common one.
    FStatusEditor->FCells = cells;
    vstItems->setItemDelegateForColumn(pgcStatus, FStatusEditor);
    // A stretched last section would take its width from the window, not from the saved settings.
    vstItemsHeader->setStretchLastSection(false);
    vstItemsHeader->setSectionResizeMode(QHeaderView::Interactive);
    for (int c = 0; c < pgcColumnCount; ++c)
        vstItems->setColumnWidth(c, kColumns[c].Width);
    page->addWidget(vstItems, 1);

    pnlActions = Named(new QWidget(Body()), u"pnlActions"_s);
    auto *actions = new QHBoxLayout(pnlActions);
    actions->setContentsMargins(0, 0, 0, 0);
    lblEditHint =
        Named(new QLabel(_("(press F2 to edit the selected cell)"), pnlActions), u"lblEditHint"_s);
    actions->addWidget(lblEditHint);
    actions->addStretch();
    btnDeleteProducts = Named(new QPushButton(_("Delete the selected products"), pnlActions),
                              u"btnDeleteProducts"_s);
    btnImportCatalog = Named(new QPushButton(_("Import"), pnlActions), u"btnImportCatalog"_s);
    btnExportCatalog = Named(new QPushButton(_("Export"), pnlActions), u"btnExportCatalog"_s);
    actions->addWidget(btnDeleteProducts);
    actions->addWidget(btnImportCatalog);
    actions->addWidget(btnExportCatalog);
    page->addWidget(pnlActions);

    // The model knows no dialogs and reports a refusal here. It runs inside setData, before the
    // editor learns that the value was not taken.
    FModel->OnRefused = [this](const QString &message) {
        QApplication::beep();
        qxMessageDlg(message, mtWarning, TQxMsgDlgButtons::OK);
    };

    // FillCatalogueList blocks this signal while it refills the box and then calls the handler
    // itself, once.
    connect(cbxTopicList, &QComboBox::currentIndexChanged, this, [this] {
        if (!FUpdating)
            cbxTopicListChange();
    });
    connect(edtFilter, &QLineEdit::textChanged, this, &TQxDialogProducts::edtFilterChange);
    connect(sbtClearFilter, &QToolButton::clicked, this, &TQxDialogProducts::sbtClearFilterClick);
    connect(btnDeleteProducts, &QPushButton::clicked, this,
            &TQxDialogProducts::btnDeleteProductsClick);
    connect(btnImportCatalog, &QPushButton::clicked, this,
            &TQxDialogProducts::btnImportCatalogClick);
    connect(btnExportCatalog, &QPushButton::clicked, this,
            &TQxDialogProducts::btnExportCatalogClick);
    connect(vstItems, &QTreeView::doubleClicked, this, &TQxDialogProducts::vstItemsDblClick);
    connect(vstItemsHeader, &TQxCheckHeader::checkClicked, this,
            &TQxDialogProducts::vstItemsHeaderCheck);
    // Fires for widths set by code as well as by the mouse; FApplyingWidths tells the two apart.
    connect(vstItemsHeader, &QHeaderView::sectionResized, this,
            &TQxDialogProducts::SaveColumnWidths);
    connect(FModel, &TQxProductItemModel::checksChanged, this,
            &TQxDialogProducts::UpdateDeleteButton);
    FillProductGrid();
}

void TQxDialogProducts::LoadContent()
{
    if (!Site()) {
        // Without a site the base class is bypassed and the page reloads to an empty list.
        // FUpdating keeps the filter and column width handlers quiet meanwhile.
        const QScopedValueRollback updating(FUpdating, true);
        FCurrentTopic = nullptr;
        Reload();
        return;
    }
    TQxShopPage::LoadContent();
}

void TQxDialogProducts::Load(TQxSite &)
{
    Reload();
}

void TQxDialogProducts::Reload()
{
    {
        // The grid still shows the previous topic at this point, so the cleared text must not run
        // the filter over it.
        const QSignalBlocker blocker(edtFilter);
        edtFilter->clear();
    }
    sbtClearFilter->setVisible(false);
    FillCatalogueList();
}

bool TQxDialogProducts::Save(TQxSite &)
{
    // Every edit is already in the site.
    return true;
}

// Keeps the current catalogue selected if the site still has it, otherwise takes the first; with
// no catalogue the index is -1 and the page is emptied.
void TQxDialogProducts::FillCatalogueList()
{
    TQxSite *site = Site();
    const QList<TQxTopic *> catalogues = site ? ProductCatalogues(*site) : QList<TQxTopic *>();
    {
        const QSignalBlocker blocker(cbxTopicList);
        cbxTopicList->clear();
        int selected = catalogues.isEmpty() ? -1 : 0;
        for (int i = 0; i < catalogues.size(); ++i) {
            cbxTopicList->addItem(ProductCatalogueCaption(*catalogues.at(i)),
                                  QVariant::fromValue(static_cast<void *>(catalogues.at(i))));
            // The old topic is only compared by address, so it does no harm if it has been deleted
            // since.
            if (catalogues.at(i) == FCurrentTopic)
                selected = i;
        }
        cbxTopicList->setCurrentIndex(selected);
    }
    // Called directly because the signals were blocked, and needed even when the same entry is
    // selected again, as the products may have changed.
    cbxTopicListChange();
}

void TQxDialogProducts::cbxTopicListChange()
{
    const int index = cbxTopicList->currentIndex();
    FCurrentTopic = index >= 0
                        ? static_cast<TQxTopic *>(cbxTopicList->itemData(index).value<void *>())
                        : nullptr;
    FillProductGrid();
}

// When true the Stock column is hidden, and its saved width is neither read nor written.
bool TQxDialogProducts::StockOnHost() const
{
    return FCurrentTopic && FCurrentTopic->FParentSite &&
           FCurrentTopic->FParentSite->UseISForm2mailRealtimeStock();
}

void TQxDialogProducts::FillProductGrid()
{
    // The status editor takes its labels from this topic, so it has to change together with the
    // model.
    FStatusEditor->FTopic = FCurrentTopic;
    FModel->SetTopic(FCurrentTopic);
    // The reset has dropped every product's tick, so the header's box must not stay ticked.
    vstItemsHeader->SetChecked(false);
    if (!FCurrentTopic) {
        EnableControls(pnlActions, {}, false, true);
        vstItemsHeader->SetCheckVisible(false);
        return;
    }
    EnableControls(pnlActions, {}, true, true);
    {
        // Each setColumnWidth fires sectionResized. Without the guard, setting the first column
        // would save the old widths of the others over the stored ones before they are read.
        const QScopedValueRollback applying(FApplyingWidths, true);
        TCustomIniFile &ini = ProgramServices().Settings();
        const bool stockOnHost = StockOnHost();
        vstItems->setColumnHidden(pgcStock, stockOnHost);
        vstItems->setColumnHidden(pgcWeight, !FCurrentTopic->FParentSite->UseShipments());
        for (int c = 0; c < pgcColumnCount; ++c) {
            if (c == pgcStock && stockOnHost)
                continue;
            // A hidden column reports a width of 0, so the table's width is the fallback: an
            // unsaved hidden Weight column gets 90, ready for when it is shown.
            const int width = ini.ReadInteger(
                kWidthSection, QString::fromLatin1(kColumns[c].WidthKey),
                vstItems->columnWidth(c) > 0 ? vstItems->columnWidth(c) : kColumns[c].Width);
            vstItems->setColumnWidth(c, width);
        }
    }
    const bool any = FModel->rowCount() > 0;
    btnDeleteProducts->setEnabled(any);
    btnExportCatalog->setEnabled(any);
    vstItemsHeader->SetCheckVisible(true);
}

// Runs at each change of a tick and after each reset of the model, as both emit checksChanged.
void TQxDialogProducts::UpdateDeleteButton()
{
    if (!FCurrentTopic)
        return;
    btnDeleteProducts->setEnabled(FModel->CheckedCount() > 0);
}

void TQxDialogProducts::SaveColumnWidths()
{
    if (FUpdating || FApplyingWidths || !FCurrentTopic || !FModel->Alive())
        return;
    TCustomIniFile &ini = ProgramServices().Settings();
    const bool stockOnHost = StockOnHost();
    for (int c = 0; c < pgcColumnCount; ++c) {
        if (c == pgcStock && stockOnHost)
            continue;
        // A hidden column reports 0, which would replace the width the user chose.
        if (vstItems->isColumnHidden(c))
            continue;
        ini.WriteInteger(kWidthSection, QString::fromLatin1(kColumns[c].WidthKey),
                         vstItems->columnWidth(c));
    }
}

void TQxDialogProducts::edtFilterChange()
{
    if (FUpdating || !FCurrentTopic || !FModel->Alive() || FModel->rowCount() == 0)
        return;
    const QString filter = edtFilter->text();
    // A filter of blanks alone counts as none and shows all the rows.
    const bool filtering = !filter.trimmed().isEmpty();
    sbtClearFilter->setVisible(filtering);
    // Only product rows are hidden; their sub-products disappear with them.
    for (int row = 0; row < FModel->rowCount(); ++row)
        vstItems->setRowHidden(row, QModelIndex(),
                               filtering && !FModel->Grid().MatchesFilter(row, filter));
}

void TQxDialogProducts::sbtClearFilterClick()
{
    edtFilter->clear();
    // clear() reports a change only if there was text, so the direct call brings rows and button
    // in line in either case.
    edtFilterChange();
}

// Counts products only, whatever the number of their sub-products.
int TQxDialogProducts::VisibleProductCount() const
{
    int count = 0;
    for (int row = 0; row < FModel->rowCount(); ++row)
        count += vstItems->isRowHidden(row, QModelIndex()) ? 0 : 1;
    return count;
}

void TQxDialogProducts::vstItemsHeaderCheck(bool checked)
{
    for (int row = 0; row < FModel->rowCount(); ++row) {
        // Products hidden by the filter keep their ticks: with 3 of 10 shown, the header's box
        // changes those 3.
        if (!vstItems->isRowHidden(row, QModelIndex()))
            FModel->SetChecked(row, checked);
    }
    UpdateDeleteButton();
}

void TQxDialogProducts::btnDeleteProductsClick()
{
    if (!FCurrentTopic || !FModel->Alive() || FModel->CheckedCount() == 0)
        return;
    QList<int> rows;
    for (int row = 0; row < FModel->rowCount(); ++row) {
        // A ticked product the user cannot see at the moment is left out, so the question covers
        // only what is on the screen.
        if (FModel->IsChecked(row) && !vstItems->isRowHidden(row, QModelIndex()))
            rows.append(row);
    }
    // The number to delete is weighed against all the products, hidden ones included: two ticked
    // of five, one of them hidden, is judged as 1 of 5.
    switch (CheckProductDeletion(int(rows.size()), FModel->rowCount())) {
    case TProductDeletion::Nothing:
        // Every ticked product is hidden by the filter: nothing to ask about.
        return;
    case TProductDeletion::RefusedAll:
        ShowMessageEx(mtError, DeleteAllProductsRefusal());
        return;
    case TProductDeletion::Ask:
        break;
    }
    // The reference is looked up only for a single product; for several the question gets just
    // their number.
    const QString ref =
        rows.size() == 1
            ? FModel->Grid().CellText(FModel->Grid().ProductRow(rows.first()), pgcReference)
            : QString();
    const QString question = DeleteProductsQuestion(int(rows.size()), ref, GetUILanguage());
    if (ShowInfoOrQuestion(question, smeOKCancel) != mrOK)
        return;
    {
        TNKWaitCursor wait;
        // Until FillProductGrid resets the model, its indexes and ticks still belong to the old
        // rows, so the view is not painted in between.
        vstItems->setUpdatesEnabled(false);
        FModel->Grid().DeleteProducts(rows);
        vstItemsHeader->SetChecked(false);
        FillProductGrid();
        // A reset makes the tree forget its hidden rows, so the filter still in the box is applied
        // again.
        edtFilterChange();
        vstItems->setUpdatesEnabled(true);
    }
    vstItems->viewport()->update();
}

void TQxDialogProducts::btnImportCatalogClick()
{
    if (!FCurrentTopic || !FModel->Alive())
        return;
    TQxDialogImportCatalogsArgs args;
    args.AOwner = this;
    args.ACatalog = FCurrentTopic;
    args.AAutoClose = false;
    const TQxDialogImportCatalogsResult result = OpenDialogImportCatalogs(args);
    // An empty file name: the choice of the file was cancelled and the wizard never showed.
    if (result.edtImportFilename.isEmpty() || !result.IsOK())
        return;
    // Reached only after an accepted import; a cancelled one leaves the topic unmarked and the
    // grid as it was.
    FCurrentTopic->SetModified(true);
    FillProductGrid();
    edtFilterChange();
}

void TQxDialogProducts::btnExportCatalogClick()
{
    if (!FCurrentTopic || !FModel->Alive())
        return;
    TQxDialogExportCatalogsArgs args;
    args.AOwner = this;
    // Unlike after an import, the topic is not marked and the grid is not refilled.
    args.ACatalog = FCurrentTopic;
    OpenDialogExportCatalogs(args);
}

void TQxDialogProducts::vstItemsDblClick(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    if (!FModel->Alive())
        return;
    if (index.column() != pgcPicture || !FCurrentTopic) {
        // edit() still follows the model's flags, so a cell that may not be edited stays closed.
        vstItems->edit(index);
        return;
    }
    TQxSite *site = FCurrentTopic->FParentSite;
    const TProductRowData row = FModel->RowData(index);
    if (!site || !row.Element)
        return;
    // The design page of the product, which the topics step makes when its browser asks for
    // it: the output folder may hold no page of it yet.
    TQxMainForm *main = MainForm();
    // The language code stays empty unless the main form's language box is enabled and has an
    // entry selected.
    const QString lang =
        main && main->cbxLangs && main->cbxLangs->isEnabled() && main->cbxLangs->currentIndex() >= 0
            ? QxTopicsStep::CodeOfEntry(main->cbxLangs->currentText())
            : QString();
    const QString name =
        site->GetPageFN(u"design"_s, lang, TQxPageRef(FCurrentTopic), row.Product());
    if (name.isEmpty() || !main)
        return;
    main->GotoFrame(40, 0);
    // The frame is looked up after the switch, and the cast gives null if frame 40 is not the
    // topics page, in which case nothing is loaded.
    if (auto *topics = qobject_cast<TQxMainFrameTopics *>(main->FramePtrFromFrameID(40))) {
        if (QWebEngineView *preview = topics->PreviewView())
            preview->load(DesignAddress(name));
    }
}
