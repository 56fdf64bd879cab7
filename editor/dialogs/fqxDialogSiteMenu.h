#pragma once

#include "app/fqxCustomForm.h"
#include "editor/dialogs/uqxSiteMenu.h"

#include <QTreeWidget>

#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class QToolButton;
class QWidget;
class TQxDialogSiteMenu;
class TQxSite;
class TQxTopic;

// One of the two trees of the site menu editor. It only shows the menu model: a drag asks the
// model whether the drop is allowed and a drop is carried out by the model, after which the
// dialog fills both trees again. Qt itself never moves or removes an item.
class TQxSiteMenuTreeView : public QTreeWidget
{
    Q_OBJECT

public:
    TQxSiteMenuTreeView(TQxDialogSiteMenu *dialog, TQxSiteMenu::TTree tree, QWidget *parent);

    TQxSiteMenu::TTree Tree() const { return FTree; }
    // The node id of an item; -1 for none.
    static int NodeOf(const QTreeWidgetItem *item);
    int CurrentNode() const { return NodeOf(currentItem()); }

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // The source tree and the target node of a drag over this tree; false for a drag that does
    // not come from one of the dialog's trees.
    bool DragNodes(const QDropEvent *event, TQxSiteMenuTreeView *&source, int &target) const;
    bool AcceptsDrag(const QDropEvent *event) const;

    TQxDialogSiteMenu *FDialog;
    TQxSiteMenu::TTree FTree;
};

// The site menu editor: the menu tree and the hidden tree side by side, the edit panel of the
// selected menu node, the paragraph links of a top-level page. Every edit is made on the menu
// model; only OK writes the trees into the site, and any other close removes the topics the
// dialog made.
class TQxDialogSiteMenu : public TQxCustomDialog
{
    Q_OBJECT

public:
    // ASelTopic: the topic to select first; none for the home page.
    TQxDialogSiteMenu(QWidget *AOwner, TQxTopic *ASelTopic);
    ~TQxDialogSiteMenu() override;

    TQxSiteMenu &Menu() const { return *FMenu; }

    TQxSiteMenuTreeView *tvMenu, *tvHidden;
    QLabel *lblMenu, *lblHidden;
    QToolButton *Image3, *imgAddArticle, *Image4, *Image6;
    QToolButton *PngBitBtn2, *PngBitBtn1, *imgMoveUp, *imgMoveDown, *imgExpandCollapse;
    QToolButton *sbtSortSL;

    QWidget *pnlEdit;
    QLabel *lblName, *lblError;
    QLineEdit *edtName;
    QLabel *lblURL;
    QLineEdit *edtURL;
    QLabel *lblSubmenuIndicators;
    QComboBox *cbxSubmenuIndicators;
    QWidget *pnlArticle;
    QLabel *lblNavTop, *lblNavBottom;
    QComboBox *cbxArticleNavTypeTop, *cbxArticleNavTypeBottom;
    QLabel *lblLabelNavArticle;
    QLineEdit *edtArticleLabel;

    QWidget *pnlBookmarks;
    QCheckBox *chkAddBookmarks;
    QLabel *lblBookmarksNote;
    QTableWidget *lvwBookmarks;

    QMenu *popMenuItem;
    QAction *tvItemRename, *tvItemRemove;

    QCheckBox *chkOpenExternalLinksInNewTab;
    QPushButton *btnOK, *btnCancel;

    // The name of the selected menu node before the current edit.
    QString FOldName;

    void tvMenuChange();
    void edtNameChange();
    void edtURLChange();
    void cbxArticleNavTypeTopChange();
    void edtArticleLabelChange();
    void nklAddGroupClick(bool article);
    void nklAddSubmenuClick();
    void imgAddURLClick();
    void imgHideMenuClick();
    void imgShowMenuClick();
    void imgMoveUpClick();
    void imgMoveDownClick();
    void imgExpandCollapseClick();
    void sbtSortSLClick();
    // pos in the tree's viewport; false when no menu opens there.
    bool tvMenuContextPopup(const QPoint &pos);
    bool tvHiddenContextPopup(const QPoint &pos);
    void tvItemRemoveClick();
    void tvItemRenameClick();
    void chkAddBookmarksClick();
    void lvwBookmarksItemChecked(QTableWidgetItem *item);
    void lvwBookmarksDblClick(QTableWidgetItem *item);
    void lvwBookmarksEdited();
    void btnOKClick();
    void FormResize();

    // The trees' drag and drop, as the model rules it.
    bool CanDropOn(TQxSiteMenuTreeView *source, TQxSiteMenuTreeView *target, int t) const;
    void DropOn(TQxSiteMenu::TTree from, int s, TQxSiteMenu::TTree to, int t);

    // Fills both trees again from the model; select, when it is a node of either tree, becomes
    // that tree's current node; a tree whose current node is gone keeps the same row.
    void RefillTrees(int select = -1);

    void done(int r) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TQxSiteMenuTreeView *TreeView(TQxSiteMenu::TTree tree) const;
    void StoreExpandedStates();
    void FillTree(TQxSiteMenuTreeView *view, int select);
    void SelectNode(int id);
    TQxSiteMenuTreeView *FocusedTree() const;
    void ShowName(const QString &text);
    void ShowError(const QString &text);
    void ShowBookmarks(int id);
    void FillLinkRows();
    void UndoOnce();

    std::unique_ptr<TQxSiteMenu> FMenu;
    // The menu node the edit panel shows; -1 for none.
    int FEditNode = -1;
    // The tree whose context menu opened last.
    TQxSiteMenuTreeView *FPopupTree = nullptr;
    bool FFilling = false;
    bool FUpdatingBookmarks = false;
    // Until OK; a close without OK removes the topics the dialog made, once.
    bool FCancel = true;
    bool FUndone = false;
    // The page whose link caption is being edited in place (its menu node), and the row.
    int FTopicEdited = -1;
    int FEditedRow = -1;
};

// Installs the dialog as the editor's DialogSiteMenu.
void InstallSiteMenuDialog();
