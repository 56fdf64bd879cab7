#pragma once

#include <QStyledItemDelegate>
#include <QTreeView>
#include <QWidget>

#include <functional>

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QFrame;
class QSplitter;
class QStandardItem;
class QStandardItemModel;
class QToolButton;
class TQxTheme;

// The theme of the open site; null while no site is open. Every theme editor control reaches the
// theme through it.
TQxTheme *GetCurrentTheme();

class TQxThemeTree;

// The element tree's view: its drags move layout elements, decided by the theme's layout rules
// rather than by the model, so a refused drop can never leave a half-moved node behind.
class TQxElementTreeView : public QTreeView
{
    Q_OBJECT

public:
    explicit TQxElementTreeView(TQxThemeTree &owner, QWidget *parent = nullptr);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    TQxThemeTree &FOwner;
};

// Draws a node bold when the theme styles its element, so the user sees at a glance what the
// theme changes.
class TQxElementDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit TQxElementDelegate(TQxThemeTree &owner);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    TQxThemeTree &FOwner;
};

// The spine of the theme editor: the tree of theme elements `tvElements` with its toolbar
// `pnlThemeExpertTB` (the switch to the quick panels), and the quick panels' toolbar
// `pnlThemeSmartTB` (the switch back). The tree holds no theme data: the theme fills it, and
// each node's data is the row of the theme's element table that it edits.
class TQxThemeTree : public QWidget
{
    Q_OBJECT

public:
    explicit TQxThemeTree(QWidget *parent = nullptr);
    ~TQxThemeTree() override;

    // Rebuilds the tree from the theme's layout; the nodes of the layout sections start open.
    void Fill(TQxTheme *theme);
    // The element row of the selected node; 0 without one.
    int SelectedElement() const;
    QStandardItem *SelectedNode() const;
    // Selects the node (null: none), showing it.
    void SelectNode(QStandardItem *node);
    // Selects the first node of element idx, in tree order, collapsed branches included; false
    // (and the selection kept) when the tree holds none.
    bool SelectElement(int idx);
    QStandardItem *FirstNode() const;

    // The drag of a layout element over the tree and its drop: accepted only where the theme's
    // layout rules let the dragged element go; a drop moves the node and rewrites the layout.
    void tvElementsDragOver(QDragMoveEvent *event);
    void tvElementsDragDrop(QDropEvent *event);
    // A drag that carries the tree's own nodes.
    bool IsOwnDrag(const QDropEvent *event) const;
    // The look of a node: bold when the theme styles its element; the highlight colours only
    // while selected in the focused tree.
    void tvElementsAdvancedCustomDrawItem(QStyleOptionViewItem &option,
                                          const QModelIndex &index) const;

    // The theme the tree edits; the open site's unless replaced.
    std::function<TQxTheme *()> FTheme;
    // Runs after a drop moved a node (the selection stays on it).
    std::function<void()> FAfterMove;

    QSplitter *FSplitter = nullptr;
    QFrame *pnlThemeExpertTB = nullptr;
    QToolButton *btnThemeEditMode = nullptr;
    QFrame *pnlThemeSmartTB = nullptr;
    QToolButton *btnThemeSmartMode = nullptr;
    TQxElementTreeView *tvElements = nullptr;
    QStandardItemModel *FModel = nullptr;

private:
    // The node under the point that the dragged selected node may go to, with how it attaches;
    // null when the drop is refused there.
    QStandardItem *DropTarget(const QPoint &pos, quint8 &attach) const;
    TQxTheme *Theme() const;
};
