/*
 * Shows a theme's elements as a tree and lets the user rearrange them by drag and drop. The theme
 * fills a shared item model, and each item carries its element number, icon number and expansion
 * flag in data roles that the rest of the code reads. The view and the delegate hold no rules of
 * their own: they pass drag events and row drawing back to the owning widget. During a drag the
 * selection identifies the moved node, so it has to stay put until the drop. A drop rearranges the
 * model first, then hands it to the theme, restores the selection and runs the callback.
 */
#include "editor/theme/fqxThemeTree.h"

#include "SharedUni/sNKLog.h"
#include "app/uqxDataModule.h"
#include "locale/uqxTranslate.h"
#include "model/uqxMainServices.h"
#include "model/uqxSite.h"
#include "theme/uqxTheme.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMimeData>
#include <QPalette>
#include <QSplitter>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

#include <iterator>

using namespace Qt::StringLiterals;

// The site keeps ownership of the theme. The result is null when no site is current and may also
// be null when the site holds no theme, so callers must test it.
TQxTheme *GetCurrentTheme()
{
    TQxSite *site = QxMainServices().FCurrentSite;
    return site ? site->FNewTheme.get() : nullptr;
}

namespace {

// The pictures of the element table's icon numbers, by what each number stands for.
const char *const kElementIcons[] = {
    "web",                         // 0 the site
    "file-document-outline",       // 1 the page
    "page-layout-header-footer",   // 2 a page section
    "dots-horizontal",             // 3 a toolbar
    "menu",                        // 4 the menu
    "image-multiple-outline",      // 5 the slider
    "crown",                       // 6 the logo
    "text-box-outline",            // 7 the topic content
    "format-list-bulleted-square", // 8 the sidebar
    "page-layout-footer",          // 9 the fat footer
    "page-layout-footer",          // 10 the small footer
    "magnify",                     // 11 the search box
    "share-outline",               // 12 the social buttons
    "palette-outline",             // 13 a styled part of a page
    "cart-outline",                // 14 the cart button
    "translate",                   // 15 the language selector
    "note-outline",                // 16 the topic area
    "arrow-left-bold",             // 17 a toolbar's left half
    "arrow-right-bold",            // 18 a toolbar's right half
    "account-circle-outline",      // 19 the customer account button
};

// The table is indexed directly, so its order is part of the contract with the theme's icon
// numbers. A number outside 0 to 19, such as -1 or 20, falls back to 13, "palette-outline".
QIcon ElementIcon(int number)
{
    if (number < 0 || number >= int(std::size(kElementIcons)))
        number = 13;
    return ProgramIcon(QString::fromLatin1(kElementIcons[number]));
}

void ApplyIcons(QStandardItem *node)
{
    node->setIcon(ElementIcon(node->data(TQxTheme::ElementImageRole).toInt()));
    for (int i = 0; i < node->rowCount(); ++i)
        ApplyIcons(node->child(i));
}

// Walks the whole branch and only opens nodes. A node whose flag is false is left as the view has
// it.
void ApplyExpansion(QTreeView *view, QStandardItemModel *model, QStandardItem *node)
{
    if (node->data(TQxTheme::ElementExpandedRole).toBool())
        view->setExpanded(model->indexFromItem(node), true);
    for (int i = 0; i < node->rowCount(); ++i)
        ApplyExpansion(view, model, node->child(i));
}

// Searches depth first, testing a node before its children, so the first match from the top wins.
// An item without a number reads as 0.
QStandardItem *FindElement(QStandardItem *node, int idx)
{
    if (node->data(TQxTheme::ElementIndexRole).toInt() == idx)
        return node;
    for (int i = 0; i < node->rowCount(); ++i) {
        if (QStandardItem *found = FindElement(node->child(i), idx))
            return found;
    }
    return nullptr;
}

// Climbs from the node to the top level, where parent() is null. A node counts as being within
// itself.
bool IsWithin(const QStandardItem *node, const QStandardItem *ancestor)
{
    for (const QStandardItem *at = node; at; at = at->parent()) {
        if (at == ancestor)
            return true;
    }
    return false;
}

QToolButton *MakeModeButton(QWidget *parent, const QString &name, const char *caption,
                            const char *icon)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(QString::fromUtf8(caption));
    button->setIcon(ProgramIcon(QString::fromLatin1(icon)));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    return button;
}

// Hands the new button back through the reference parameter. The bar owns the button, and the
// trailing stretch keeps it at the left edge.
QFrame *MakeBar(QWidget *parent, const QString &name, QToolButton *&button, const QString &bname,
                const char *caption, const char *icon)
{
    auto *bar = new QFrame(parent);
    bar->setObjectName(name);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(2, 2, 2, 2);
    button = MakeModeButton(bar, bname, caption, icon);
    row->addWidget(button);
    row->addStretch(1);
    return bar;
}

} // namespace

// The view

TQxElementTreeView::TQxElementTreeView(TQxThemeTree &owner, QWidget *parent)
    : QTreeView(parent)
    , FOwner(owner)
{}

void TQxElementTreeView::dragEnterEvent(QDragEnterEvent *event)
{
    // Only the tree's own nodes are ever dropped onto it.
    if (FOwner.IsOwnDrag(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

// The base call comes first because it sets its own accept state, which the owner's verdict then
// overwrites.
void TQxElementTreeView::dragMoveEvent(QDragMoveEvent *event)
{
    // The view scrolls near its edges and marks the place; whether the drop may happen there is
    // the layout rules' decision alone.
    QTreeView::dragMoveEvent(event);
    FOwner.tvElementsDragOver(event);
}

void TQxElementTreeView::dropEvent(QDropEvent *event)
{
    // The base handler is not called, so the auto-scroll and the drag state that it would have
    // ended must be reset here.
    stopAutoScroll();
    setState(NoState);
    FOwner.tvElementsDragDrop(event);
    viewport()->update();
}

TQxElementDelegate::TQxElementDelegate(TQxThemeTree &owner)
    : QStyledItemDelegate(&owner)
    , FOwner(owner)
{}

// The base fills the option from the model first. The owner then adjusts the colours and the
// boldness, which the base would overwrite if the order were reversed.
void TQxElementDelegate::initStyleOption(QStyleOptionViewItem *option,
                                         const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    FOwner.tvElementsAdvancedCustomDrawItem(*option, index);
}

// The tree

TQxThemeTree::TQxThemeTree(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"TQxThemeTree"_s);
    FTheme = [] { return GetCurrentTheme(); };

    pnlThemeExpertTB = MakeBar(this, u"pnlThemeExpertTB"_s, btnThemeEditMode, u"btnThemeEditMode"_s,
                               N_("Smart Edit"), "auto-fix");
    // The mode lives in the button's Tag: 1 the quick panels, 0 the full editor.
    btnThemeEditMode->setProperty("Tag", 1);
    // The quick page places this bar itself.
    pnlThemeSmartTB = MakeBar(nullptr, u"pnlThemeSmartTB"_s, btnThemeSmartMode,
                              u"btnThemeSmartMode"_s, N_("CSS Editor"), "code-tags");
    pnlThemeSmartTB->setParent(this);
    // Stays hidden until a page takes the bar in, as it belongs to no layout here.
    pnlThemeSmartTB->hide();

    FModel = new QStandardItemModel(this);
    // Created without a parent; the splitter adopts it further down.
    tvElements = new TQxElementTreeView(*this);
    tvElements->setObjectName(u"tvElements"_s);
    tvElements->setModel(FModel);
    tvElements->header()->hide();
    tvElements->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvElements->setSelectionMode(QAbstractItemView::SingleSelection);
    tvElements->setRootIsDecorated(false);
    tvElements->setIndentation(24);
    tvElements->setUniformRowHeights(true);
    tvElements->setDragEnabled(true);
    tvElements->setAcceptDrops(true);
    tvElements->setDropIndicatorShown(true);
    tvElements->setDragDropMode(QAbstractItemView::DragDrop);
    tvElements->setDefaultDropAction(Qt::MoveAction);
    // A view does not take ownership of its delegate. This one is freed with the widget, which its
    // constructor makes its parent.
    tvElements->setItemDelegate(new TQxElementDelegate(*this));
    // The selection stays visible while the user works on the pages beside the tree.
    QPalette palette = tvElements->palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    tvElements->setPalette(palette);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnlThemeExpertTB);
    FSplitter = new QSplitter(Qt::Vertical, this);
    FSplitter->setObjectName(u"splThemeEditor"_s);
    FSplitter->setChildrenCollapsible(false);
    FSplitter->addWidget(tvElements);
    layout->addWidget(FSplitter, 1);
}

TQxThemeTree::~TQxThemeTree() = default;

// Asks the provider afresh on each call instead of caching the pointer, so a change of site or
// theme is picked up at once.
TQxTheme *TQxThemeTree::Theme() const
{
    return FTheme ? FTheme() : nullptr;
}

// Without a theme the tree is emptied. Otherwise icons and expansion are applied after the theme
// has filled the model, because both are read from the new items.
void TQxThemeTree::Fill(TQxTheme *theme)
{
    if (!theme) {
        FModel->removeRows(0, FModel->rowCount());
        return;
    }
    theme->FillElementList(FModel);
    for (int i = 0; i < FModel->rowCount(); ++i) {
        ApplyIcons(FModel->item(i));
        ApplyExpansion(tvElements, FModel, FModel->item(i));
    }
}

QStandardItem *TQxThemeTree::SelectedNode() const
{
    // A click makes the node current before it selects it: the selection is what counts.
    const QModelIndexList selected = tvElements->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? nullptr : FModel->itemFromIndex(selected.first());
}

// Returns 0 when nothing is selected, a value that SelectElement refuses.
int TQxThemeTree::SelectedElement() const
{
    const QStandardItem *node = SelectedNode();
    return node ? node->data(TQxTheme::ElementIndexRole).toInt() : 0;
}

QStandardItem *TQxThemeTree::FirstNode() const
{
    return FModel->rowCount() > 0 ? FModel->item(0) : nullptr;
}

// Null clears both the selection and the current index. Otherwise the node becomes the current and
// sole selected one, and scrollTo opens collapsed parents to bring it into view.
void TQxThemeTree::SelectNode(QStandardItem *node)
{
    if (!node) {
        tvElements->selectionModel()->clear();
        return;
    }
    const QModelIndex index = FModel->indexFromItem(node);
    tvElements->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    tvElements->scrollTo(index);
}

bool TQxThemeTree::SelectElement(int idx)
{
    // Items without a number read as 0, so a search for 0 could match one of them by accident.
    if (idx <= 0)
        return false;
    for (int i = 0; i < FModel->rowCount(); ++i) {
        if (QStandardItem *node = FindElement(FModel->item(i), idx)) {
            SelectNode(node);
            return true;
        }
    }
    return false;
}

// Dragging layout elements

bool TQxThemeTree::IsOwnDrag(const QDropEvent *event) const
{
    // What moves is always the selected node, never what the dragged data names: data of any
    // other kind is no drag of the tree.
    const QMimeData *data = event->mimeData();
    const QStringList kinds = FModel->mimeTypes();
    return data && !kinds.isEmpty() && data->hasFormat(kinds.first()) &&
           (event->source() == nullptr || event->source() == tvElements);
}

// Finds the node under the position and returns it if the selected node may be dropped there, else
// null. The attach value is written only on success. Both the hover and the drop go through this
// method, so the feedback during the drag matches what the drop will do.
QStandardItem *TQxThemeTree::DropTarget(const QPoint &pos, quint8 &attach) const
{
    QStandardItem *dragged = SelectedNode();
    if (!dragged)
        return nullptr;
    const QModelIndex at = tvElements->indexAt(pos);
    QStandardItem *target = at.isValid() ? FModel->itemFromIndex(at) : nullptr;
    if (!target)
        return nullptr;
    const int from = dragged->data(TQxTheme::ElementIndexRole).toInt();
    const int to = target->data(TQxTheme::ElementIndexRole).toInt();
    // A node dropped into its own branch would take its target away with it.
    if (from == to || IsWithin(target, dragged))
        return nullptr;
    quint8 mode = 0;
    // The theme decides from the two element numbers alone and reports through mode whether the
    // node becomes a child of the target or its sibling.
    if (!TQxTheme::CanMoveElement(from, to, mode))
        return nullptr;
    attach = mode;
    return target;
}

void TQxThemeTree::tvElementsDragOver(QDragMoveEvent *event)
{
    quint8 attach = 0;
    if (IsOwnDrag(event) && DropTarget(event->position().toPoint(), attach)) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TQxThemeTree::tvElementsDragDrop(QDropEvent *event)
{
    quint8 attach = 0;
    QStandardItem *target =
        IsOwnDrag(event) ? DropTarget(event->position().toPoint(), attach) : nullptr;
    TQxTheme *theme = Theme();
    if (!target || !theme) {
        event->ignore();
        return;
    }
    // The view itself never moves the rows: the move is done here, once.
    event->setDropAction(Qt::IgnoreAction);
    // The drag then ends with IgnoreAction. Had it ended with MoveAction, the view would remove
    // the selected rows after the drop, and the moved node would be lost.
    event->accept();

    QStandardItem *dragged = SelectedNode();
    QStandardItem *from = dragged->parent() ? dragged->parent() : FModel->invisibleRootItem();
    // takeRow detaches the row without deleting it, so the dragged pointer and its children stay
    // valid until the row is inserted again.
    const QList<QStandardItem *> row = from->takeRow(dragged->row());
    if (attach == TQxTheme::AttachAddChild) {
        target->appendRow(row);
        tvElements->setExpanded(FModel->indexFromItem(target), true);
    } else {
        QStandardItem *to = target->parent() ? target->parent() : FModel->invisibleRootItem();
        // The target's row is read after the removal, so it already allows for the gap. With
        // siblings numbered from 0, dragging row 1 onto row 3 shifts the target to row 2;
        // inserting at 2 puts the node directly before it.
        to->insertRow(target->row(), row);
    }
    // The theme reads the new order from the model, so the rows must be in place by now.
    theme->MoveElement(FModel);
    // Taking the row out dropped it from the selection, so it is selected again before the
    // callback runs and can ask for the selected element.
    SelectNode(dragged);
    if (FAfterMove)
        FAfterMove();
}

// Drawing

void TQxThemeTree::tvElementsAdvancedCustomDrawItem(QStyleOptionViewItem &option,
                                                    const QModelIndex &index) const
{
    const QPalette &colours = tvElements->palette();
    const bool highlighted =
        option.state.testFlag(QStyle::State_Selected) && tvElements->hasFocus();
    // Rows take the window colours instead of the usual text and base colours of an item view.
    option.palette.setColor(QPalette::Text, colours.color(QPalette::WindowText));
    option.palette.setColor(QPalette::Base, colours.color(QPalette::Window));
    if (highlighted) {
        option.palette.setColor(QPalette::HighlightedText,
                                colours.color(QPalette::Active, QPalette::HighlightedText));
        option.palette.setColor(QPalette::Highlight,
                                colours.color(QPalette::Active, QPalette::Highlight));
    }
    TQxTheme *theme = Theme();
    // Bold marks the elements for which the theme reports styles. Without a theme no row is bold.
    option.font.setBold(theme &&
                        theme->ElementHasStyles(index.data(TQxTheme::ElementIndexRole).toInt()));
}
