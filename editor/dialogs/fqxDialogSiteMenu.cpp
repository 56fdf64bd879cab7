/*
 * Lets the user arrange a site's menu in two trees, the menu itself and the topics kept out of it,
 * and edit the selected menu node beside them. The nodes live in the TQxSiteMenu model; tree items
 * carry just a node number. A handler typically stores the folds, changes the model by node number
 * and refills both trees from it, which also loads the edit panel when the current menu node has
 * changed. FFilling and FUpdatingBookmarks keep signals raised by the code's own widget updates
 * from being taken for user edits. OK hands the result to ApplyOK; any other way out undoes the
 * new topics once.
 */
#include "editor/dialogs/fqxDialogSiteMenu.h"

#include "SharedUni/widgets/sNKControls.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/uqxDataModule.h"
#include "app/uqxInputQuery.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"
#include "model/uqxMainServices.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

constexpr int kIconSize = 20;
constexpr int kEditPanelWidth = 400;
// Width of the first column of the paragraph links; FormResize gives the second column what
// remains.
constexpr int kLinkCaptionWidth = 170;

// The hint does double duty: it is the tooltip in any case, and also the visible caption when
// withCaption is set. The arrow buttons pass false and show their icon alone.
QToolButton *MakeToolButton(QWidget *parent, const QString &name, const QString &icon,
                            const QString &hint, bool withCaption)
{
    auto *button = Named(new QToolButton(parent), name);
    button->setIcon(ProgramIcon(icon));
    button->setIconSize(QSize(kIconSize, kIconSize));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    if (withCaption) {
        button->setText(hint);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    return button;
}

// The catalogue's text says "can not"; only its first one is mended.
QString EmptyNameText()
{
    // In "Name can not be empty" the phrase starts at index 5, and its 7 characters give way to
    // "cannot". A translation without that phrase gives -1 and is returned unchanged.
    QString text = _("Name can not be empty");
    const qsizetype at = text.indexOf(u"can not"_s);
    if (at >= 0)
        text.replace(at, 7, u"cannot"_s);
    return text;
}

QString TakenNameText()
{
    return _("This name already exists in your menu, please enter another one");
}

QString NameCaption(int kind)
{
    switch (kind) {
    case mnkSubmenu:
        return _("Change submenu name :");
    case mnkPortalGroup:
        return _("Change group name :");
    case mnkArticleGroup:
        return _("Change article name :");
    case mnkExternal:
        return _("Change website menu name :");
    // Pages end up here, as does any kind without a case of its own.
    default:
        return _("Change topic menu name :");
    }
}

// The kinds that can offer paragraph links; ShowBookmarks adds further conditions on where the
// node stands.
bool IsPageKind(int kind)
{
    return kind == mnkPage || kind == mnkIntroPage;
}

// The kinds whose context menu offers the delete action. A page is not among them: in the menu
// tree it gets no context menu, in the hidden tree just the rename action.
bool HasPopup(int kind)
{
    return IsContainerNode(kind) || kind == mnkExternal;
}

} // namespace

TQxSiteMenuTreeView::TQxSiteMenuTreeView(TQxDialogSiteMenu *dialog, TQxSiteMenu::TTree tree,
                                         QWidget *parent)
    : QTreeWidget(parent)
    , FDialog(dialog)
    , FTree(tree)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Names are changed in the edit panel or, for hidden topics, in a prompt, where the model can
    // refuse them; editing in place would bypass that check.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(QSize(kIconSize, kIconSize));
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // A copy never makes the source view remove its dragged items: the model moves the node.
    setDefaultDropAction(Qt::CopyAction);
    // A drop lands on a node or on empty space, as DragNodes reads just the item under the
    // pointer, so a line between two nodes would promise a position that is not passed on.
    setDropIndicatorShown(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
}

// Gives the model's node number that FillTree stored in the item, or -1 for no item. Callers pass
// the -1 on to the model, whose Node() answer they test for null.
int TQxSiteMenuTreeView::NodeOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, Qt::UserRole).toInt() : -1;
}

// Finds both ends of a drag. It returns false, leaving target as it was, when the drag starts
// outside the two trees of this same dialog: node numbers of another dialog would mean other nodes
// here. On empty space it returns true with target -1, and the model decides whether that is a
// valid place.
bool TQxSiteMenuTreeView::DragNodes(const QDropEvent *event, TQxSiteMenuTreeView *&source,
                                    int &target) const
{
    source = qobject_cast<TQxSiteMenuTreeView *>(event->source());
    if (!source || (source != FDialog->tvMenu && source != FDialog->tvHidden))
        return false;
    target = NodeOf(itemAt(event->position().toPoint()));
    return true;
}

bool TQxSiteMenuTreeView::AcceptsDrag(const QDropEvent *event) const
{
    TQxSiteMenuTreeView *source = nullptr;
    int target = -1;
    // CanDropOn takes plain pointers because the same signature serves the drop itself; it just
    // reads the tree kind and the current node, so casting the const away changes nothing here.
    return DragNodes(event, source, target) &&
           FDialog->CanDropOn(source, const_cast<TQxSiteMenuTreeView *>(this), target);
}

void TQxSiteMenuTreeView::dragEnterEvent(QDragEnterEvent *event)
{
    TQxSiteMenuTreeView *source = nullptr;
    int target = -1;
    if (!DragNodes(event, source, target)) {
        event->ignore();
        return;
    }
    // A drag from a tree of the dialog is followed over the whole tree, so that the answer can
    // change from node to node; whether this place takes it is told as for a move.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    if (!FDialog->CanDropOn(source, this, target))
        event->setDropAction(Qt::IgnoreAction);
}

void TQxSiteMenuTreeView::dragMoveEvent(QDragMoveEvent *event)
{
    if (AcceptsDrag(event)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TQxSiteMenuTreeView::dropEvent(QDropEvent *event)
{
    TQxSiteMenuTreeView *source = nullptr;
    int target = -1;
    // The whole check is made again at the drop rather than relying on the answer given to the
    // last move.
    if (!DragNodes(event, source, target) || !FDialog->CanDropOn(source, this, target)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // The trees are filled again once the drag has ended: the source view is still inside its
    // drag when the drop arrives.
    const TQxSiteMenu::TTree from = source->Tree();
    // The dragged node is the current one of the source view. It is read now, as a number, because
    // the current item may be another one, or deleted by a refill, when the queued call runs.
    const int s = source->CurrentNode();
    const TQxSiteMenu::TTree to = FTree;
    // With FDialog as the context object, Qt discards the queued call if the dialog is destroyed
    // first. The lambda holds node numbers and tree kinds but no items, and DropOn checks them
    // again.
    QMetaObject::invokeMethod(
        FDialog, [dialog = FDialog, from, s, to, target] { dialog->DropOn(from, s, to, target); },
        Qt::QueuedConnection);
}

// Builds in a fixed order: the model, the widgets, the connections, then the content. The handlers
// use the model, so it has to exist before a signal can reach them, and the first RefillTrees
// needs the complete edit panel because it may call tvMenuChange.
TQxDialogSiteMenu::TQxDialogSiteMenu(QWidget *AOwner, TQxTopic *ASelTopic)
    : TQxCustomDialog(AOwner)
{
    // The topic's own site goes before the current one, so the dialog can serve a topic whose site
    // is not the current site.
    TQxSite *site = ASelTopic && ASelTopic->FParentSite ? ASelTopic->FParentSite
                                                        : QxMainServices().FCurrentSite;
    // InstallSiteMenuDialog tests the same condition beforehand and returns an empty result, so
    // this throw concerns code that creates the dialog directly.
    if (!site)
        throw std::runtime_error("The site menu needs an open site");
    FMenu = std::make_unique<TQxSiteMenu>(*site);

    setObjectName(u"QxDialogSiteMenu"_s);
    setWindowTitle(_("Website Menu Configuration"));
    setSizeGripEnabled(true);
    setMinimumSize(1024, 800);

    // The two trees, their buttons between them.
    lblMenu = Named(new QLabel(_("Site menu"), this), u"lblMenu"_s);
    tvMenu = Named(new TQxSiteMenuTreeView(this, TQxSiteMenu::mtMenu, this), u"tvMenu"_s);
    lblHidden = Named(new QLabel(_("Hidden topics"), this), u"lblHidden"_s);
    tvHidden = Named(new TQxSiteMenuTreeView(this, TQxSiteMenu::mtHidden, this), u"tvHidden"_s);
    lblMenu->setBuddy(tvMenu);
    lblHidden->setBuddy(tvHidden);

    Image3 = MakeToolButton(this, u"Image3"_s, u"text-box-plus-outline"_s, _("Add submenu"), true);
    imgAddArticle =
        MakeToolButton(this, u"imgAddArticle"_s, u"archive-plus-outline"_s, _("Add article"), true);
    Image4 = MakeToolButton(this, u"Image4"_s, u"folder-plus-outline"_s, _("Add group"), true);
    Image6 = MakeToolButton(this, u"Image6"_s, u"web-plus"_s, _("Add website URL"), true);
    PngBitBtn2 =
        MakeToolButton(this, u"PngBitBtn2"_s, u"arrow-right-bold"_s, _("Hidden topics"), false);
    PngBitBtn1 = MakeToolButton(this, u"PngBitBtn1"_s, u"arrow-left-bold"_s, _("Site menu"), false);
    imgMoveUp = MakeToolButton(this, u"imgMoveUp"_s, u"arrow-up-bold"_s, _("Move up"), false);
    imgMoveDown =
        MakeToolButton(this, u"imgMoveDown"_s, u"arrow-down-bold"_s, _("Move down"), false);
    imgExpandCollapse =
        MakeToolButton(this, u"imgExpandCollapse"_s, u"file-tree-outline"_s, _("Folding"), false);
    sbtSortSL = MakeToolButton(this, u"sbtSortSL"_s, u"sort-ascending"_s, _("Sort"), false);

    // The edit panel of the selected menu node.
    pnlEdit = Named(new QWidget(this), u"pnlEdit"_s);
    lblName = Named(new QLabel(pnlEdit), u"lblName"_s);
    lblError = Named(new QLabel(pnlEdit), u"lblError"_s);
    lblError->setWordWrap(true);
    lblError->setTextFormat(Qt::PlainText);
    MakeRed(lblError);
    lblError->hide();
    edtName = Named(new QLineEdit(pnlEdit), u"edtName"_s);
    lblURL = Named(new QLabel(_("URL"), pnlEdit), u"lblURL"_s);
    edtURL = Named(new QLineEdit(pnlEdit), u"edtURL"_s);
    lblSubmenuIndicators =
        Named(new QLabel(_("Submenu indicators"), pnlEdit), u"lblSubmenuIndicators"_s);
    cbxSubmenuIndicators = Named(new QComboBox(pnlEdit), u"cbxSubmenuIndicators"_s);
    // The position in this list is the value itself: it is set from SubmenuIndicatorDisplay() and
    // handed to ApplyOK as an index from 0 to 3. Moving or inserting an entry would change the
    // meaning of stored settings.
    cbxSubmenuIndicators->addItems(
        {_("Yes"), _("No"), _("Only in the main menu"), _("Only in submenus")});

    pnlArticle = Named(new QWidget(pnlEdit), u"pnlArticle"_s);
    lblNavTop = Named(new QLabel(_("Navigation for top of pages"), pnlArticle), u"lblNavTop"_s);
    cbxArticleNavTypeTop = Named(new QComboBox(pnlArticle), u"cbxArticleNavTypeTop"_s);
    lblNavBottom =
        Named(new QLabel(_("Navigation for bottom of pages"), pnlArticle), u"lblNavBottom"_s);
    cbxArticleNavTypeBottom = Named(new QComboBox(pnlArticle), u"cbxArticleNavTypeBottom"_s);
    // Both boxes need the same entries in this order, since ArticleNavIndex and ArticleNavValue
    // translate between the position and the stored text for either of them.
    for (QComboBox *nav : {cbxArticleNavTypeTop, cbxArticleNavTypeBottom})
        nav->addItems({_("None"), _("Dropdown list of topics"), _("Summary (list of links)"),
                       _("Previous and Next buttons")});
    lblLabelNavArticle = Named(new QLabel(_("Label"), pnlArticle), u"lblLabelNavArticle"_s);
    edtArticleLabel = Named(new QLineEdit(pnlArticle), u"edtArticleLabel"_s);
    auto *article = new QGridLayout(pnlArticle);
    article->setContentsMargins(0, 0, 0, 0);
    article->addWidget(lblNavTop, 0, 0);
    article->addWidget(cbxArticleNavTypeTop, 0, 1);
    article->addWidget(lblNavBottom, 1, 0);
    article->addWidget(cbxArticleNavTypeBottom, 1, 1);
    article->addWidget(lblLabelNavArticle, 2, 0);
    article->addWidget(edtArticleLabel, 2, 1);
    article->setColumnStretch(1, 1);

    auto *edit = new QVBoxLayout(pnlEdit);
    edit->setContentsMargins(0, 0, 0, 0);
    // The caption and the error text share one place above the field; ShowName and ShowError show
    // one and hide the other.
    edit->addWidget(lblName);
    edit->addWidget(lblError);
    edit->addWidget(edtName);
    edit->addWidget(lblURL);
    edit->addWidget(edtURL);
    edit->addSpacing(6);
    edit->addWidget(pnlArticle);
    edit->addSpacing(6);
    auto *indicators = new QHBoxLayout;
    indicators->addWidget(lblSubmenuIndicators);
    indicators->addWidget(cbxSubmenuIndicators, 1);
    edit->addLayout(indicators);

    // The paragraph links of a top-level page.
    pnlBookmarks = Named(new QWidget(this), u"pnlBookmarks"_s);
    chkAddBookmarks =
        Named(new QCheckBox(_("Additional links in the menu pointing to this topic"), pnlBookmarks),
              u"chkAddBookmarks"_s);
    lblBookmarksNote = Named(
        new QLabel(
            _("Enable this option if you want to add direct links to all the paragraphs of this "
              "topic"),
            pnlBookmarks),
        u"lblBookmarksNote"_s);
    lblBookmarksNote->setWordWrap(true);
    lvwBookmarks = Named(new QTableWidget(0, 2, pnlBookmarks), u"lvwBookmarks"_s);
    lvwBookmarks->horizontalHeader()->hide();
    lvwBookmarks->verticalHeader()->hide();
    lvwBookmarks->setShowGrid(true);
    lvwBookmarks->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvwBookmarks->setSelectionMode(QAbstractItemView::SingleSelection);
    // Only a double click on a caption opens its edit.
    lvwBookmarks->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvwBookmarks->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lvwBookmarks->setColumnWidth(0, kLinkCaptionWidth);
    lvwBookmarks->verticalHeader()->setDefaultSectionSize(lvwBookmarks->fontMetrics().height() + 8);
    // Needed for eventFilter, which fits the second column whenever the list itself is resized.
    lvwBookmarks->installEventFilter(this);
    auto *links = new QVBoxLayout(pnlBookmarks);
    links->setContentsMargins(0, 0, 0, 0);
    links->addWidget(chkAddBookmarks);
    links->addWidget(lblBookmarksNote);
    links->addWidget(lvwBookmarks, 1);
    // With the list hidden, the note stays under its box.
    links->addStretch(0);
    AutoSizeCheckBox(chkAddBookmarks);

    popMenuItem = Named(new QMenu(this), u"popMenuItem"_s);
    tvItemRename = popMenuItem->addAction(_("Modify"));
    tvItemRename->setObjectName(u"tvItemRename"_s);
    tvItemRemove = popMenuItem->addAction(_("Delete"));
    tvItemRemove->setObjectName(u"tvItemRemove"_s);

    chkOpenExternalLinksInNewTab =
        Named(new QCheckBox(_("Open external website URLs in another tab of Web browsers"), this),
              u"chkOpenExternalLinksInNewTab"_s);
    QHBoxLayout *closing = MakeOKCancelRow(this, btnOK, btnCancel, _("OK"));
    closing->insertWidget(0, chkOpenExternalLinksInNewTab);

    // Layout: menu tree | arrows | hidden tree | edit column.
    auto *adds = new QGridLayout;
    adds->setContentsMargins(0, 0, 0, 0);
    adds->addWidget(Image3, 0, 0);
    adds->addWidget(imgAddArticle, 0, 1);
    adds->addWidget(Image4, 1, 0);
    adds->addWidget(Image6, 1, 1);
    auto *arrows = new QVBoxLayout;
    arrows->addStretch(1);
    arrows->addWidget(PngBitBtn2);
    arrows->addWidget(PngBitBtn1);
    arrows->addSpacing(16);
    arrows->addWidget(imgMoveUp);
    arrows->addWidget(imgMoveDown);
    arrows->addSpacing(16);
    arrows->addWidget(imgExpandCollapse);
    arrows->addStretch(1);

    auto *hiddenHead = new QHBoxLayout;
    hiddenHead->addWidget(lblHidden, 1);
    hiddenHead->addWidget(sbtSortSL);
    // One grid, so that both trees start and end on the same lines.
    auto *trees = new QGridLayout;
    trees->addWidget(lblMenu, 0, 0);
    trees->addLayout(hiddenHead, 0, 2);
    trees->addWidget(tvMenu, 1, 0);
    trees->addLayout(arrows, 1, 1);
    trees->addWidget(tvHidden, 1, 2);
    trees->addLayout(adds, 2, 0);
    trees->setRowStretch(1, 1);
    trees->setColumnStretch(0, 1);
    trees->setColumnStretch(2, 1);

    auto *editColumn = new QVBoxLayout;
    editColumn->addWidget(pnlEdit);
    editColumn->addSpacing(12);
    editColumn->addWidget(pnlBookmarks, 1);
    editColumn->addStretch(0);
    auto *editHolder = new QWidget(this);
    editHolder->setObjectName(u"pnlEditColumn"_s);
    // The column keeps its width while the two trees share whatever the dialog gains when it is
    // enlarged.
    editHolder->setFixedWidth(kEditPanelWidth);
    editHolder->setLayout(editColumn);
    editColumn->setContentsMargins(8, 0, 0, 0);
    for (QWidget *panel : {pnlEdit, pnlBookmarks})
        panel->setParent(editHolder);

    auto *columns = new QHBoxLayout;
    columns->addLayout(trees, 1);
    columns->addWidget(editHolder);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addSpacing(8);
    layout->addLayout(closing);

    // Serves selections made by the user. During a refill the panel must wait until both trees are
    // complete, so RefillTrees calls tvMenuChange itself afterwards.
    connect(tvMenu, &QTreeWidget::currentItemChanged, this, [this] {
        if (!FFilling)
            tvMenuChange();
    });
    for (TQxSiteMenuTreeView *view : {tvMenu, tvHidden}) {
        // Writes a fold made by the user into the node at once, so that the next refill, which
        // builds new items, can restore it. Folds set while filling come from the nodes already.
        auto keepExpanded = [this](QTreeWidgetItem *item, bool expanded) {
            if (FFilling)
                return;
            if (TQxSiteMenu::TNode *node = FMenu->Node(TQxSiteMenuTreeView::NodeOf(item)))
                node->Expanded = expanded;
        };
        connect(view, &QTreeWidget::itemExpanded, this,
                [keepExpanded](QTreeWidgetItem *item) { keepExpanded(item, true); });
        connect(view, &QTreeWidget::itemCollapsed, this,
                [keepExpanded](QTreeWidgetItem *item) { keepExpanded(item, false); });
    }
    connect(tvMenu, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // The handler prepares the shared menu for the clicked node and returns false if there is
        // nothing to offer. The position is relative to the viewport, hence the mapping from
        // there.
        if (tvMenuContextPopup(pos))
            popMenuItem->popup(tvMenu->viewport()->mapToGlobal(pos));
    });
    connect(tvHidden, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (tvHiddenContextPopup(pos))
            popMenuItem->popup(tvHidden->viewport()->mapToGlobal(pos));
    });
    connect(tvItemRemove, &QAction::triggered, this, [this] { tvItemRemoveClick(); });
    connect(tvItemRename, &QAction::triggered, this, [this] { tvItemRenameClick(); });
    // textEdited comes from typing but not from setText, so loading a node into the fields does
    // not write it back to the model. The URL and label fields rely on the same difference.
    connect(edtName, &QLineEdit::textEdited, this, [this] { edtNameChange(); });
    connect(edtURL, &QLineEdit::textEdited, this, [this] { edtURLChange(); });
    for (QComboBox *nav : {cbxArticleNavTypeTop, cbxArticleNavTypeBottom})
        connect(nav, &QComboBox::currentIndexChanged, this, [this] {
            if (!FFilling)
                cbxArticleNavTypeTopChange();
        });
    connect(edtArticleLabel, &QLineEdit::textEdited, this, [this] { edtArticleLabelChange(); });
    connect(Image4, &QToolButton::clicked, this, [this] { nklAddGroupClick(false); });
    connect(imgAddArticle, &QToolButton::clicked, this, [this] { nklAddGroupClick(true); });
    connect(Image3, &QToolButton::clicked, this, [this] { nklAddSubmenuClick(); });
    connect(Image6, &QToolButton::clicked, this, [this] { imgAddURLClick(); });
    connect(PngBitBtn2, &QToolButton::clicked, this, [this] { imgHideMenuClick(); });
    connect(PngBitBtn1, &QToolButton::clicked, this, [this] { imgShowMenuClick(); });
    connect(imgMoveUp, &QToolButton::clicked, this, [this] { imgMoveUpClick(); });
    connect(imgMoveDown, &QToolButton::clicked, this, [this] { imgMoveDownClick(); });
    connect(imgExpandCollapse, &QToolButton::clicked, this, [this] { imgExpandCollapseClick(); });
    connect(sbtSortSL, &QToolButton::clicked, this, [this] { sbtSortSLClick(); });
    // clicked is not sent by setChecked, so ShowBookmarks can set the box without switching the
    // links of the node.
    connect(chkAddBookmarks, &QCheckBox::clicked, this, [this] { chkAddBookmarksClick(); });
    // Sent for a changed tick, a changed caption and changes made by the code alike;
    // lvwBookmarksItemChecked sorts them out.
    connect(lvwBookmarks, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem *item) { lvwBookmarksItemChecked(item); });
    connect(lvwBookmarks, &QTableWidget::itemDoubleClicked, this,
            [this](QTableWidgetItem *item) { lvwBookmarksDblClick(item); });
    // The delegate has written the edited text into the item when it closes its editor.
    connect(lvwBookmarks->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this] { lvwBookmarksEdited(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    AfterConstruction();

    // The content.
    chkOpenExternalLinksInNewTab->setChecked(site->OpenExternalLinksInNewTab());
    {
        const QScopedValueRollback<bool> updating(FUpdatingBookmarks, true);
        FMenu->Load(ASelTopic);
    }
    // imgAddURLClick shows the box later if the user adds an external link.
    chkOpenExternalLinksInNewTab->setVisible(FMenu->ExternalLinksBoxVisible());
    // Keeps an odd stored value inside the list: -1 selects the first entry, 7 the last.
    cbxSubmenuIndicators->setCurrentIndex(qBound(0, site->SubmenuIndicatorDisplay(), 3));
    pnlBookmarks->hide();
    const int selected = FMenu->SelectedAtLoad();
    // A negative number selects nothing in either tree. Otherwise the topic becomes current in the
    // tree that holds it.
    RefillTrees(selected);
    if (selected < 0 || FMenu->TreeOf(selected) != TQxSiteMenu::mtMenu) {
        // A topic hidden from the menu has no node to edit.
        pnlEdit->hide();
        pnlBookmarks->hide();
    }
    if (selected >= 0)
        (FMenu->TreeOf(selected) == TQxSiteMenu::mtMenu ? tvMenu : tvHidden)->setFocus();
    resize(minimumSize());
}

// The model is still alive here, as members are destroyed after the destructor body. When done()
// has already undone the topics, or OK was pressed, the call has no effect.
TQxDialogSiteMenu::~TQxDialogSiteMenu()
{
    // A dialog dropped without being closed was not confirmed either.
    UndoOnce();
}

TQxSiteMenuTreeView *TQxDialogSiteMenu::TreeView(TQxSiteMenu::TTree tree) const
{
    return tree == TQxSiteMenu::mtMenu ? tvMenu : tvHidden;
}

// Copies the folds of both trees into the nodes. It has to run before the model is changed:
// FillTree throws the items away and takes the folds of the new ones from the nodes. Items whose
// node no longer exists are skipped.
void TQxDialogSiteMenu::StoreExpandedStates()
{
    for (TQxSiteMenuTreeView *view : {tvMenu, tvHidden})
        for (QTreeWidgetItemIterator it(view); *it; ++it)
            if (TQxSiteMenu::TNode *node = FMenu->Node(TQxSiteMenuTreeView::NodeOf(*it)))
                node->Expanded = (*it)->isExpanded();
}

// Rebuilds one tree from the model. With select at -1 it keeps the node that was current; if that
// one is gone, it takes the node now at the same row. Signals of the view are blocked throughout,
// so the caller has to update whatever depends on the current node.
void TQxDialogSiteMenu::FillTree(TQxSiteMenuTreeView *view, int select)
{
    const TQxSiteMenu::TTree tree = view->Tree();
    const int before = view->CurrentNode();
    // Row of the current item, counted through the whole tree with parents before their children
    // and folded items included. It has to be found before clear() deletes the items.
    int beforeRow = -1;
    if (QTreeWidgetItem *current = view->currentItem()) {
        int row = 0;
        for (QTreeWidgetItemIterator it(view); *it; ++it, ++row)
            if (*it == current)
                beforeRow = row;
    }
    // Clearing the view loses the scroll position, so it is kept and put back after the rebuild.
    const int scroll = view->verticalScrollBar()->value();

    const QSignalBlocker blocker(view);
    view->setUpdatesEnabled(false);
    view->clear();
    QHash<int, QTreeWidgetItem *> items;
    QList<QTreeWidgetItem *> order;
    // The order has to name a parent before its children: the parent item is looked up among those
    // already made, and a child that came first would be placed at the top level.
    for (int id : FMenu->DisplayOrder(tree)) {
        const TQxSiteMenu::TNode *node = FMenu->Node(id);
        if (!node || !node->Alive)
            continue;
        QTreeWidgetItem *parent = items.value(node->Parent);
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(view);
        item->setText(0, node->Text);
        item->setData(0, Qt::UserRole, id);
        const QString icon = MenuNodeIconName(node->Kind);
        if (!icon.isEmpty())
            item->setIcon(0, ProgramIcon(icon));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled |
                       Qt::ItemIsDropEnabled);
        items.insert(id, item);
        order.append(item);
    }
    // Folds are set in a second pass, when the items have their children.
    for (QTreeWidgetItem *item : order)
        if (const TQxSiteMenu::TNode *node = FMenu->Node(TQxSiteMenuTreeView::NodeOf(item)))
            item->setExpanded(node->Expanded);

    // The requested node comes first, then the previous one. With 12 requested but absent from
    // this tree and 7 current before, 7 stays current.
    QTreeWidgetItem *current = items.value(select >= 0 ? select : before);
    if (!current && items.contains(before))
        current = items.value(before);
    if (!current && beforeRow >= 0 && !order.isEmpty()) {
        // The node that was current is gone: the one now at its place, as a list does.
        int row = 0;
        // For rows A, B, C, D with B current at row 1, removing B makes C the item at row 1, and C
        // is taken.
        for (QTreeWidgetItemIterator it(view); *it && !current; ++it, ++row)
            if (row >= beforeRow)
                current = *it;
        // Fewer rows are left than the old position, as after removing the last one: the loop runs
        // to the end and leaves the last item as current.
        if (!current) {
            for (QTreeWidgetItemIterator it(view); *it; ++it)
                current = *it;
        }
    }
    if (current) {
        // A folded ancestor would hide the current item. RefillTrees stores these openings in the
        // nodes afterwards.
        for (QTreeWidgetItem *up = current->parent(); up; up = up->parent())
            up->setExpanded(true);
        view->setCurrentItem(current);
    }
    view->verticalScrollBar()->setValue(scroll);
    view->setUpdatesEnabled(true);
    // Scrolls just for a node that was asked for; a plain refill stays at the restored position.
    if (current && current->data(0, Qt::UserRole).toInt() == select)
        view->scrollToItem(current);
}

// Rebuilds both trees and brings the edit panel in line. The requested node is passed to the tree
// that holds it; the other tree gets -1 and keeps its own current node.
void TQxDialogSiteMenu::RefillTrees(int select)
{
    {
        const QScopedValueRollback<bool> filling(FFilling, true);
        const int inMenu =
            select >= 0 && FMenu->TreeOf(select) == TQxSiteMenu::mtMenu ? select : -1;
        const int inHidden =
            select >= 0 && FMenu->TreeOf(select) == TQxSiteMenu::mtHidden ? select : -1;
        FillTree(tvMenu, inMenu);
        FillTree(tvHidden, inHidden);
    }
    // Expanding the ancestors of the selected node changed the items only.
    StoreExpandedStates();
    // Reloads the panel just when another node has become current. While the user types a name,
    // the trees are refilled with the same node at each keystroke, and a reload would overwrite
    // the field and move its cursor. A caller that changes the current node's data in another way
    // has to update the panel itself. The call stands outside the block above, where FFilling is
    // back to its former value.
    if (tvMenu->CurrentNode() != FEditNode)
        tvMenuChange();
}

// For actions of buttons, which end with the focus in the tree of the node. The edit fields call
// RefillTrees directly, because taking the focus away would interrupt the typing.
void TQxDialogSiteMenu::SelectNode(int id)
{
    RefillTrees(id);
    if (id >= 0 && FMenu->Node(id))
        TreeView(FMenu->TreeOf(id))->setFocus();
}

void TQxDialogSiteMenu::ShowName(const QString &text)
{
    lblName->setText(text);
    lblName->show();
    lblError->hide();
}

void TQxDialogSiteMenu::ShowError(const QString &text)
{
    lblError->setText(text);
    lblError->show();
    lblName->hide();
}

// Loads the current menu node into the edit panel and shows the parts that suit its kind: the URL
// for an external link, the navigation for an article group, the paragraph links for a top-level
// page.
void TQxDialogSiteMenu::tvMenuChange()
{
    const int id = tvMenu->CurrentNode();
    // Recorded even when it is -1, so that RefillTrees can tell whether the panel already matches
    // the tree.
    FEditNode = id;
    pnlEdit->show();
    const TQxSiteMenu::TNode *node = FMenu->Node(id);
    if (!node) {
        pnlBookmarks->hide();
        return;
    }
    // Setting the first navigation box raises its change signal while the second still shows the
    // previous node's value. Without this guard the handler would write that mixed pair into the
    // new node.
    const QScopedValueRollback<bool> filling(FFilling, true);
    const bool external = node->Kind == mnkExternal;
    lblURL->setVisible(external);
    edtURL->setVisible(external);
    if (external) {
        // The text of an external node holds both the name and the URL, so it is split for the two
        // fields.
        QString name, url;
        SplitNameAndURL(node->Text, name, url);
        // The name as it was at selection is kept for EditName, which receives it with each change
        // of the field.
        FOldName = name;
        edtURL->setText(url);
    } else {
        FOldName = node->Text;
        edtURL->clear();
    }
    edtName->setText(FOldName);
    ShowName(NameCaption(node->Kind));

    ShowBookmarks(id);

    const bool articleGroup = node->Kind == mnkArticleGroup;
    pnlArticle->setVisible(articleGroup);
    if (articleGroup) {
        const QString top = FMenu->NavTop(id);
        const QString bottom = FMenu->NavBottom(id);
        cbxArticleNavTypeTop->setCurrentIndex(ArticleNavIndex(top));
        cbxArticleNavTypeBottom->setCurrentIndex(ArticleNavIndex(bottom));
        // The label belongs to the "combo" navigation, so its field appears if the top or the
        // bottom uses that.
        const bool combo = top == u"combo"_s || bottom == u"combo"_s;
        lblLabelNavArticle->setVisible(combo);
        edtArticleLabel->setVisible(combo);
        if (combo)
            edtArticleLabel->setText(FMenu->NavLabel(id));
    }
}

// Shows the paragraph links for a page at the top level of the menu tree and hides them for other
// nodes, including none at all. LoadBookmarks has to come before FillLinkRows, which copies the
// rows it prepared.
void TQxDialogSiteMenu::ShowBookmarks(int id)
{
    const TQxSiteMenu::TNode *node = FMenu->Node(id);
    const bool page = node && IsPageKind(node->Kind) && FMenu->IsTopLevel(id) &&
                      FMenu->TreeOf(id) == TQxSiteMenu::mtMenu;
    pnlBookmarks->setVisible(page);
    if (!page)
        return;
    {
        const QScopedValueRollback<bool> updating(FUpdatingBookmarks, true);
        chkAddBookmarks->setChecked(FMenu->HasBookmarkLine(node->TopicUID));
        FMenu->LoadBookmarks(id);
        FillLinkRows();
    }
    // The list is visible just while the box is ticked. Its second column is fitted afterwards, as
    // the list may not have had its width before.
    lvwBookmarks->setVisible(chkAddBookmarks->isChecked());
    FormResize();
}

// Copies the model's link rows into the table. Row i of the table has to stay row i of LinkRows(),
// because the tick and edit handlers use the table row as the model's index; sorting the table
// would break that.
void TQxDialogSiteMenu::FillLinkRows()
{
    // Filling the items raises itemChanged, which must not count as ticking. Under ShowBookmarks
    // the flag is already true, and the rollback restores that value instead of clearing it too
    // early.
    const QScopedValueRollback<bool> updating(FUpdatingBookmarks, true);
    const QList<TQxSiteMenu::TLinkRow> &rows = FMenu->LinkRows();
    // Dropping to zero rows first deletes the old items, so none survives from the previous topic.
    lvwBookmarks->setRowCount(0);
    lvwBookmarks->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        auto *caption = new QTableWidgetItem(rows[i].Caption);
        // The caption needs the editable flag even though the table has no edit triggers:
        // editItem() refuses an item without it. The description below does not get the flag.
        caption->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable |
                          Qt::ItemIsUserCheckable);
        caption->setCheckState(rows[i].Checked ? Qt::Checked : Qt::Unchecked);
        auto *description = new QTableWidgetItem(rows[i].Description);
        description->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        lvwBookmarks->setItem(i, 0, caption);
        lvwBookmarks->setItem(i, 1, description);
    }
}

// Passes the typed name to the model and shows its verdict. The dependent fields are hidden first
// and come back just for an accepted name, so with an empty or taken name the user sees the error
// and the name field alone. cbxArticleNavTypeTopChange calls it too, to bring the label field up
// to date.
void TQxDialogSiteMenu::edtNameChange()
{
    const int id = tvMenu->CurrentNode();
    const TQxSiteMenu::TNode *node = FMenu->Node(id);
    if (!node)
        return;
    for (QWidget *widget :
         {static_cast<QWidget *>(edtArticleLabel), static_cast<QWidget *>(lblLabelNavArticle),
          static_cast<QWidget *>(lblURL), static_cast<QWidget *>(edtURL),
          static_cast<QWidget *>(lblError), static_cast<QWidget *>(pnlBookmarks)})
        widget->hide();
    lblName->show();
    {
        // The link panel comes back with the next selection.
        const QScopedValueRollback<bool> updating(FUpdatingBookmarks, true);
        lvwBookmarks->setRowCount(0);
    }

    const TQxSiteMenu::TNameCheck check =
        FMenu->EditName(id, edtName->text(), FOldName, edtURL->text());
    if (check != TQxSiteMenu::ncOK) {
        ShowError(check == TQxSiteMenu::ncEmpty ? EmptyNameText() : TakenNameText());
        // Refilled after a refusal as well, so the tree shows whatever the model now holds. The
        // node stays the same, so the panel is not reloaded and the refused text stays in the
        // field.
        RefillTrees(id);
        return;
    }
    // The pointer taken before EditName is read again here, so EditName must neither free nor move
    // the node.
    const bool external = node->Kind == mnkExternal;
    lblURL->setVisible(external);
    edtURL->setVisible(external);
    const bool combo = node->Kind == mnkArticleGroup &&
                       (FMenu->NavTop(id) == u"combo"_s || FMenu->NavBottom(id) == u"combo"_s);
    lblLabelNavArticle->setVisible(combo);
    edtArticleLabel->setVisible(combo);
    // Compared first because setText moves the cursor to the end and drops the undo history of the
    // field.
    if (combo && edtArticleLabel->text() != FMenu->NavLabel(id)) {
        const QScopedValueRollback<bool> filling(FFilling, true);
        edtArticleLabel->setText(FMenu->NavLabel(id));
    }
    RefillTrees(id);
}

void TQxDialogSiteMenu::edtURLChange()
{
    const int id = tvMenu->CurrentNode();
    if (!FMenu->Node(id))
        return;
    // Name and URL go together, since the node keeps both in one text.
    FMenu->EditURL(id, edtName->text(), edtURL->text());
    RefillTrees(id);
}

void TQxDialogSiteMenu::cbxArticleNavTypeTopChange()
{
    const int id = tvMenu->CurrentNode();
    const TQxSiteMenu::TNode *node = FMenu->Node(id);
    // The navigation is a setting of an article group with a topic; without a topic UID the change
    // is dropped.
    if (!node || node->Kind != mnkArticleGroup || node->TopicUID.isEmpty())
        return;
    const int top = cbxArticleNavTypeTop->currentIndex();
    const int bottom = cbxArticleNavTypeBottom->currentIndex();
    // A combo box reports -1 when nothing is selected, which has no navigation value.
    if (top < 0 || bottom < 0)
        return;
    // Both values are written whichever box has changed, so both boxes must already show this
    // node.
    FMenu->SetNav(id, ArticleNavValue(top), ArticleNavValue(bottom));
    // Choosing or leaving "combo" changes whether the label field is needed; the name handler
    // works that out and refills the trees.
    edtNameChange();
}

void TQxDialogSiteMenu::edtArticleLabelChange()
{
    const int id = tvMenu->CurrentNode();
    const TQxSiteMenu::TNode *node = FMenu->Node(id);
    if (!node || node->Kind != mnkArticleGroup || node->TopicUID.isEmpty())
        return;
    if (edtArticleLabel->text() != FMenu->NavLabel(id))
        FMenu->SetNavLabel(id, edtArticleLabel->text());
}

void TQxDialogSiteMenu::nklAddGroupClick(bool article)
{
    StoreExpandedStates();
    // Image4 asks for a plain group, imgAddArticle for an article. A negative number means no node
    // was added, and the selection stays.
    const int id = FMenu->AddGroup(article);
    if (id >= 0)
        SelectNode(id);
}

void TQxDialogSiteMenu::nklAddSubmenuClick()
{
    StoreExpandedStates();
    SelectNode(FMenu->AddSubmenu());
}

void TQxDialogSiteMenu::imgAddURLClick()
{
    StoreExpandedStates();
    const int id = FMenu->AddExternalLink();
    if (id < 0)
        return;
    // The box was hidden at opening if the model saw no need for it; now there is an external link
    // it applies to.
    chkOpenExternalLinksInNewTab->show();
    SelectNode(id);
}

void TQxDialogSiteMenu::imgHideMenuClick()
{
    const int id = tvMenu->CurrentNode();
    if (!FMenu->Node(id))
        return;
    StoreExpandedStates();
    SelectNode(FMenu->Hide(id));
    // tvMenuChange shows the edit panel even without a current node, so for an emptied menu it has
    // to be hidden after SelectNode has run.
    if (FMenu->Roots(TQxSiteMenu::mtMenu).isEmpty()) {
        pnlEdit->hide();
        pnlBookmarks->hide();
    }
}

void TQxDialogSiteMenu::imgShowMenuClick()
{
    const int id = tvHidden->CurrentNode();
    if (!FMenu->Node(id))
        return;
    StoreExpandedStates();
    SelectNode(FMenu->Show(id));
    const QList<int> &roots = FMenu->Roots(TQxSiteMenu::mtMenu);
    // Counterpart of imgHideMenuClick: with a single childless node in the menu, the panels hidden
    // for an empty menu are shown again.
    if (roots.size() == 1 && FMenu->Node(roots.first())->Children.isEmpty()) {
        pnlEdit->show();
        if (IsPageKind(FMenu->Node(roots.first())->Kind))
            ShowBookmarks(roots.first());
    }
}

void TQxDialogSiteMenu::imgMoveUpClick()
{
    const int id = tvMenu->CurrentNode();
    StoreExpandedStates();
    // At a place where the model refuses the move, nothing is refilled and the focus stays where
    // it is.
    if (FMenu->Node(id) && FMenu->MoveUp(id))
        SelectNode(id);
}

void TQxDialogSiteMenu::imgMoveDownClick()
{
    const int id = tvMenu->CurrentNode();
    StoreExpandedStates();
    if (FMenu->Node(id) && FMenu->MoveDown(id))
        SelectNode(id);
}

void TQxDialogSiteMenu::imgExpandCollapseClick()
{
    // The new folds go into the nodes and RefillTrees shows them. StoreExpandedStates must not run
    // in between: it would write the old folds of the tree back over them.
    FMenu->SetExpandedAll(TQxSiteMenu::mtMenu, TQxSiteMenu::ToggleExpandMenuSetting());
    RefillTrees();
}

void TQxDialogSiteMenu::sbtSortSLClick()
{
    StoreExpandedStates();
    FMenu->SortHidden();
    RefillTrees();
}

// Prepares the shared context menu for a click in the menu tree. The clicked node is made current
// first, since the remove action works on the current node and not on the click position.
bool TQxDialogSiteMenu::tvMenuContextPopup(const QPoint &pos)
{
    QTreeWidgetItem *item = tvMenu->itemAt(pos);
    if (!item)
        return false;
    tvMenu->setCurrentItem(item);
    tvMenu->setFocus();
    FPopupTree = tvMenu;
    const int id = TQxSiteMenuTreeView::NodeOf(item);
    const TQxSiteMenu::TNode *node = FMenu->Node(id);
    if (!node || !HasPopup(node->Kind))
        return false;
    // A menu node is renamed in the edit panel, so this action is left to the hidden tree, which
    // has no such panel.
    tvItemRename->setVisible(false);
    tvItemRemove->setVisible(true);
    tvItemRemove->setText(FMenu->RemoveCaption(id));
    return true;
}

bool TQxDialogSiteMenu::tvHiddenContextPopup(const QPoint &pos)
{
    QTreeWidgetItem *item = tvHidden->itemAt(pos);
    if (!item)
        return false;
    tvHidden->setCurrentItem(item);
    tvHidden->setFocus();
    FPopupTree = tvHidden;
    const int id = TQxSiteMenuTreeView::NodeOf(item);
    const TQxSiteMenu::TNode *node = FMenu->Node(id);
    if (!node)
        return false;
    // Set again at each opening, as the menu tree's popup uses the same actions and hides this
    // one.
    tvItemRename->setVisible(true);
    tvItemRemove->setVisible(HasPopup(node->Kind));
    tvItemRemove->setText(FMenu->RemoveCaption(id));
    return true;
}

// Tells which tree the remove action is meant for. The result is null if neither has the focus and
// no context menu has been asked for yet.
TQxSiteMenuTreeView *TQxDialogSiteMenu::FocusedTree() const
{
    if (tvMenu->hasFocus())
        return tvMenu;
    if (tvHidden->hasFocus())
        return tvHidden;
    // The context menu holds the focus while it is open and gives it back to its tree.
    return FPopupTree;
}

void TQxDialogSiteMenu::tvItemRemoveClick()
{
    TQxSiteMenuTreeView *view = FocusedTree();
    if (!view)
        return;
    const int id = view->CurrentNode();
    if (!FMenu->Node(id) || !FMenu->CanRemove(id))
        return;
    StoreExpandedStates();
    // No node is requested, so FillTree makes the one at the removed node's row current.
    if (FMenu->Remove(id))
        RefillTrees();
}

// Works on the hidden tree without asking for the focus, because its popup is the one that shows
// this action.
void TQxDialogSiteMenu::tvItemRenameClick()
{
    const int id = tvHidden->CurrentNode();
    const TQxSiteMenu::TNode *node = FMenu->Node(id);
    if (!node)
        return;
    QString name = node->Text, url;
    // The prompt offers the name part of an external link alone; the URL is not edited here.
    if (node->Kind == mnkExternal)
        SplitNameAndURL(node->Text, name, url);
    if (!qxInputQuery(ApplicationTitle(), _("Change topic menu name :"), name))
        return;
    // A refused name leads to a message and the end of the action; the prompt is not opened again.
    const TQxSiteMenu::TNameCheck check = FMenu->RenameHidden(id, name);
    if (check == TQxSiteMenu::ncEmpty)
        QxMainServices().ShowMessage(EmptyNameText());
    else if (check == TQxSiteMenu::ncTaken)
        QxMainServices().ShowMessage(TakenNameText());
    else
        RefillTrees(id);
}

void TQxDialogSiteMenu::chkAddBookmarksClick()
{
    if (FUpdatingBookmarks)
        return;
    const int id = tvMenu->CurrentNode();
    if (!FMenu->Node(id))
        return;
    const bool on = chkAddBookmarks->isChecked();
    // The rows are copied after the switch, so that the table shows the ticks and captions the
    // model now has.
    FMenu->SwitchBookmarks(id, on);
    FillLinkRows();
    lvwBookmarks->setVisible(on);
    FormResize();
}

void TQxDialogSiteMenu::lvwBookmarksItemChecked(QTableWidgetItem *item)
{
    // Ticks exist in the first column alone, and changes made while the table is being filled are
    // not the user's.
    if (FUpdatingBookmarks || !item || item->column() != 0)
        return;
    const int row = item->row();
    const QList<TQxSiteMenu::TLinkRow> &rows = FMenu->LinkRows();
    const bool checked = item->checkState() == Qt::Checked;
    // A caption edit also changes the item: only a change of its tick is a check.
    if (row < 0 || row >= rows.size() || rows[row].Checked == checked)
        return;
    FMenu->SetLinkRowChecked(row, checked);
}

// A double click in either column edits the caption of that row, hence the step from the clicked
// item to column 0.
void TQxDialogSiteMenu::lvwBookmarksDblClick(QTableWidgetItem *item)
{
    if (!item)
        return;
    QTableWidgetItem *caption = lvwBookmarks->item(item->row(), 0);
    if (!caption)
        return;
    // The topic is remembered with the row: if another one is selected before the editor closes,
    // the same row number would belong to a different link.
    FTopicEdited = tvMenu->CurrentNode();
    FEditedRow = caption->row();
    lvwBookmarks->editItem(caption);
}

void TQxDialogSiteMenu::lvwBookmarksEdited()
{
    const int row = FEditedRow;
    // Cleared before anything else, so a further closeEditor without a new double click finds -1
    // and does nothing.
    FEditedRow = -1;
    if (row < 0 || FTopicEdited != FMenu->LinkRowsTopicNode())
        return;
    QTableWidgetItem *caption = lvwBookmarks->item(row, 0);
    if (!caption)
        return;
    // The model returns the caption to show, which then replaces the typed text. A cancelled edit
    // also arrives here; the item still has its old caption then, and that is passed on.
    const QString set = FMenu->EditLinkRow(row, caption->text());
    const QScopedValueRollback<bool> updating(FUpdatingBookmarks, true);
    caption->setText(set);
}

void TQxDialogSiteMenu::btnOKClick()
{
    // This is what tells UndoOnce, called again from the destructor, that the new topics are to
    // stay.
    FCancel = false;
    FMenu->ApplyOK(chkOpenExternalLinksInNewTab->isChecked(), cbxSubmenuIndicators->currentIndex());
    done(mrOK);
}

// Takes back the topics created in this session of the dialog, unless OK was pressed. Both done()
// and the destructor call it, and FUndone limits it to one run.
void TQxDialogSiteMenu::UndoOnce()
{
    if (!FCancel || FUndone)
        return;
    FUndone = true;
    FMenu->UndoNewTopics();
}

void TQxDialogSiteMenu::done(int r)
{
    // Undone before the base class closes the dialog, so a caller waiting for the result finds the
    // topics already gone.
    if (r != mrOK)
        UndoOnce();
    TQxCustomDialog::done(r);
}

bool TQxDialogSiteMenu::CanDropOn(TQxSiteMenuTreeView *source, TQxSiteMenuTreeView *target,
                                  int t) const
{
    if (!source || !target)
        return false;
    // The dragged node is taken as the current one of the source tree; t is -1 over empty space.
    // The decision is the model's alone.
    return FMenu->CanDrop(source->Tree(), source->CurrentNode(), target->Tree(), t);
}

void TQxDialogSiteMenu::DropOn(TQxSiteMenu::TTree from, int s, TQxSiteMenu::TTree to, int t)
{
    StoreExpandedStates();
    // The call was queued, so the model is asked again: a node may have moved or gone since the
    // drop was accepted.
    if (!FMenu->CanDrop(from, s, to, t))
        return;
    const int moved = FMenu->Drop(from, s, to, t);
    // A negative result selects nothing, and each tree then keeps its own current node.
    RefillTrees(moved);
    if (moved >= 0)
        TreeView(FMenu->TreeOf(moved))->setFocus();
}

// Gives the description column what the caption column leaves. In a list 392 wide with captions of
// 170 and a scroll bar of 16, it gets 392 - 170 - 16 - 4 = 202. The scroll bar is deducted whether
// shown or not, so the column does not jump when it appears. A list narrower than these parts
// gives 0 instead of a negative width.
void TQxDialogSiteMenu::FormResize()
{
    const int extent =
        lvwBookmarks->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, lvwBookmarks);
    lvwBookmarks->setColumnWidth(
        1, qMax(0, lvwBookmarks->width() - lvwBookmarks->columnWidth(0) - extent - 4));
}

void TQxDialogSiteMenu::resizeEvent(QResizeEvent *event)
{
    TQxCustomDialog::resizeEvent(event);
    FormResize();
}

bool TQxDialogSiteMenu::eventFilter(QObject *watched, QEvent *event)
{
    // The list gets its width from the layout after the dialog's own resize.
    if (watched == lvwBookmarks && event->type() == QEvent::Resize)
        FormResize();
    // The event is passed on, so the list still handles its own resize. FormResize changes a
    // column and not the list, so it does not set off another resize of it.
    return TQxCustomDialog::eventFilter(watched, event);
}

void InstallSiteMenuDialog()
{
    EditorHooks().DialogSiteMenu = [](const TQxDialogSiteMenuArgs &args) {
        TQxDialogSiteMenuResult result;
        // Mirrors the constructor's choice of site: with neither a topic's site nor a current one,
        // the caller gets a default result instead of an exception.
        if (!(args.ATopic && args.ATopic->FParentSite) && !QxMainServices().FCurrentSite)
            return result;
        // The dialog lives until the hook returns, so its destructor runs after the modal result
        // has been taken.
        TQxDialogSiteMenu dialog(args.AOwner, args.ATopic);
        result.ModalResult = ExecModal(dialog);
        return result;
    };
}
