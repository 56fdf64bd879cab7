#pragma once

#include "model/uqxProductGrid.h"
#include "steps/shop/fqxShopPage.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QList>
#include <QString>
#include <QStyledItemDelegate>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QToolButton;
class QTreeView;
class TQxSite;
class TQxTopic;

// Paints a stock status: its icon (when the status has one and its picture is there) at the
// left, and its label beside it when the rectangle is wider than 48 pixels. With bFill the
// rectangle is filled with the brush colour first; the icon is blended onto that colour.
void DrawStockStatusCell(TQxTopic *topic, QPainter *painter, const QString &status,
                         const QRect &rect, bool bFill, const QColor &brush);

// The grid's rows over the catalogue's products: product rows are counted, each is read when
// the view asks for it, and sub-product rows exist only under the products the user expands.
class TQxProductItemModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit TQxProductItemModel(QObject *parent = nullptr);

    // The catalogue shown; null empties the grid. Every tick is cleared.
    void SetTopic(TQxTopic *topic);
    TQxProductGrid &Grid() { return FGrid; }
    const TQxProductGrid &Grid() const { return FGrid; }

    // The site of the catalogue shown is still the open one: once it is closed, the rows name
    // elements that are gone, and the model answers nothing until the page is loaded again.
    bool Alive() const;
    TProductRowData RowData(const QModelIndex &index) const;
    bool IsChecked(int product) const;
    void SetChecked(int product, bool checked);
    int CheckedCount() const;

    // Called with the refusal of an edit (the view's page tells the user).
    std::function<void(const QString &)> OnRefused;
    // The decimal separator of the user's numbers.
    QChar DecimalPoint;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    void checksChanged();

private:
    TQxProductGrid FGrid;
    TQxSite *FSite = nullptr;
    QList<bool> FChecked;
};

// The header of the grid, with a check box in its first section.
class TQxCheckHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit TQxCheckHeader(QWidget *parent = nullptr);
    bool IsChecked() const { return FChecked; }
    void SetChecked(bool checked);
    void SetCheckVisible(bool visible);
    // The rectangle of the check box in the viewport's coordinates.
    QRect CheckRect() const;

signals:
    void checkClicked(bool checked);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    bool FChecked = false;
    bool FCheckVisible = false;
};

// The status column's editor: a list of the statuses with icons, each drawn as the cells are.
class TExComboEditLink : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit TExComboEditLink(QObject *parent = nullptr);
    // The catalogue whose site names the statuses.
    TQxTopic *FTopic = nullptr;
    // Paints the column's cells.
    QStyledItemDelegate *FCells = nullptr;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The "Products" page of the shop step: the products and sub-products of one catalogue, edited
// in their cells. Every accepted edit is written at once; the page has nothing of its own to
// save.
class TQxDialogProducts : public TQxShopPage
{
    Q_OBJECT

public:
    explicit TQxDialogProducts(QWidget *owner = nullptr, bool bCreateAsFrame = true);

    TQxTopic *FCurrentTopic = nullptr;

    // Without an open site the grid is emptied: what it showed belonged to the site closed.
    void LoadContent() override;
    void FillCatalogueList();
    void cbxTopicListChange();
    void FillProductGrid();
    void SaveColumnWidths();
    void edtFilterChange();
    void sbtClearFilterClick();
    void btnDeleteProductsClick();
    void btnImportCatalogClick();
    void btnExportCatalogClick();
    void btnOKClick() {}
    void vstItemsDblClick(const QModelIndex &index);
    void vstItemsHeaderCheck(bool checked);
    // The number of product rows the filter leaves visible.
    int VisibleProductCount() const;

    TQxProductItemModel *Model() const { return FModel; }

    QComboBox *cbxTopicList = nullptr;
    QLineEdit *edtFilter = nullptr;
    QToolButton *sbtClearFilter = nullptr;
    QTreeView *vstItems = nullptr;
    TQxCheckHeader *vstItemsHeader = nullptr;
    QWidget *pnlActions = nullptr;
    QLabel *lblEditHint = nullptr;
    QPushButton *btnDeleteProducts = nullptr;
    QPushButton *btnImportCatalog = nullptr;
    QPushButton *btnExportCatalog = nullptr;

protected:
    void Load(TQxSite &site) override;
    bool Save(TQxSite &site) override;

private:
    void BuildControls();
    // Empties the filter and fills the catalogue list again.
    void Reload();
    void UpdateDeleteButton();
    bool StockOnHost() const;

    TQxProductItemModel *FModel = nullptr;
    TExComboEditLink *FStatusEditor = nullptr;
    bool FApplyingWidths = false;
};
