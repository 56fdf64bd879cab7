/*
 * Lets the user choose a product from the site's catalogues and hands out what a new paragraph
 * needs from it. A change of catalogue refills the product list, which then refreshes the title
 * and text of the selected product; the result methods read the selection afresh at each call and
 * keep no copy. The combo box and the list store plain addresses of topics and XML tags, so the
 * site's topics and items must stay in place while the page is in use.
 */
#include "editor/dialogs/fqxAddParagraphProduct.h"

#include "SharedUni/widgets/sNKControls.h"
#include "editor/dialogs/uqxParagProduct.h"
#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Holds the address of the product's XML tag as a quintptr; cbxCatalogsChange writes it and
// SelectedItem casts it back, so both must use the same type.
constexpr int kItemRole = Qt::UserRole + 1;

// A product line, ordered by its text whatever the letter case, as a sorted list shows it.
class TProductLineItem : public QListWidgetItem
{
public:
    using QListWidgetItem::QListWidgetItem;
    // QListWidget calls this to place and sort its lines. The whole line text is compared, not
    // just the title that the delegate draws.
    bool operator<(const QListWidgetItem &other) const override
    {
        return text().compare(other.text(), Qt::CaseInsensitive) < 0;
    }
};

// Draws a line of the product list: with pictures, a square box of the line's height less 8 at 4
// pixels from the line's left and top edges holding the product's picture, and the title beside
// it, vertically centred and cut with an ellipsis.
class TProductLineDelegate : public QStyledItemDelegate
{
public:
    // The page is the parent and so deletes the delegate, which the list itself does not own.
    explicit TProductLineDelegate(TQxAddParagraphProduct *page)
        : QStyledItemDelegate(page)
        , FPage(page)
    {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        const QPalette &palette = option.palette;
        const QRect line = option.rect;
        painter->save();
        painter->fillRect(line, selected ? palette.highlight() : palette.base());
        const QString text = index.data(Qt::DisplayRole).toString();
        int textLeft = line.left() + 4;
        // Tells the two line heights apart: 72 with pictures, 20 without. At 72 the box is 64
        // pixels wide and starts at 4, so the title starts at 72 when the product has no picture
        // file and at 76 when it has one.
        if (line.height() > 40) {
            const int side = line.height() - 8;
            const QRect box(line.left() + 4, line.top() + 4, side, side);
            const QString file = PictureFile(ProductLineUID(text), side);
            textLeft = box.right() + 1 + 4;
            if (!file.isEmpty()) {
                const QImage picture = Thumbnail(file, side, palette.base().color());
                // A file that gives no image leaves the box empty, but the title keeps the place
                // it has beside a picture.
                if (!picture.isNull()) {
                    QRect target(QPoint(0, 0), picture.size());
                    target.moveCenter(box.center());
                    painter->drawImage(target.topLeft(), picture);
                }
                textLeft = box.right() + 1 + 8;
            }
        }
        const QRect textRect(textLeft, line.top(), std::max(line.right() - textLeft - 3, 0),
                             line.height());
        painter->setFont(option.font);
        painter->setPen(selected ? palette.highlightedText().color() : palette.text().color());
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                          option.fontMetrics.elidedText(ProductLineTitle(text), Qt::ElideRight,
                                                        textRect.width()));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Only the height is replaced. It comes from the page, so the picture check box changes
        // the lines without touching the delegate.
        size.setHeight(FPage->LineHeight());
        return size;
    }

private:
    // The thumbnail, read once per picture version and size while the page lives.
    QImage Thumbnail(const QString &file, int side, const QColor &background) const
    {
        const QString key = ProductThumbnailFile(file, side);
        auto found = FThumbnails.constFind(key);
        if (found != FThumbnails.constEnd())
            return *found;
        const QImage picture = ProductThumbnail(file, side, background);
        // A null image is stored as well, so a picture that cannot be made is not tried again at
        // each repaint.
        FThumbnails.insert(key, picture);
        return picture;
    }

    // The stored size of the picture that covers the box; empty when the file is missing.
    QString PictureFile(const QString &uid, int side) const
    {
        // The page may have no site, and a site no media library; either way the line is drawn
        // without a picture.
        const TQxMediaLib *media = FPage->FSite ? FPage->FSite->FMediaLib.get() : nullptr;
        if (uid.isEmpty() || !media)
            return {};
        const QString file = media->GetMediaFullPath(uid, side, false, false);
        return !file.isEmpty() && QFileInfo(file).isFile() ? file : QString();
    }

    TQxAddParagraphProduct *FPage;
    // Mutable because painting is const but fills the cache.
    mutable QHash<QString, QImage> FThumbnails;
};

// The text between the parentheses, its first letter upper-case; the whole text without them.
QString BetweenParentheses(const QString &text)
{
    // Runs from the first opening to the last closing parenthesis, so inner pairs stay in the
    // text. "No sort (displayed in order)" gives "Displayed in order"; "()" gives an empty text,
    // not the whole one.
    const qsizetype open = text.indexOf(u'(');
    const qsizetype close = text.lastIndexOf(u')');
    QString inner =
        open >= 0 && close > open ? text.mid(open + 1, close - open - 1).trimmed() : text;
    if (!inner.isEmpty())
        inner[0] = inner[0].toUpper();
    return inner;
}

} // namespace

// Builds the widgets, fills them, and connects the signals last, so that filling does not set off
// the handlers. For this reason the two handlers that set the first state are called by hand.
TQxAddParagraphProduct::TQxAddParagraphProduct(QWidget *parent, TQxSite *ASite)
    : QWidget(parent)
    , FSite(ASite)
{
    setObjectName(u"QxAddParagraphProduct"_s);

    NKLabel5 = new QLabel(_("Copy from a catalog product"), this);
    NKLabel5->setObjectName(u"NKLabel5"_s);
    QFont heading = NKLabel5->font();
    heading.setBold(true);
    NKLabel5->setFont(heading);
    Label1 = new QLabel(_("Catalog"), this);
    Label1->setObjectName(u"Label1"_s);
    cbxCatalogs = new QComboBox(this);
    cbxCatalogs->setObjectName(u"cbxCatalogs"_s);
    Label2 = new QLabel(_("Product"), this);
    Label2->setObjectName(u"Label2"_s);
    lblProdSort = new QLabel(_("Display") + u" :"_s, this);
    lblProdSort->setObjectName(u"lblProdSort"_s);
    chkShowProdImg = new QCheckBox(_("Picture"), this);
    chkShowProdImg->setObjectName(u"chkShowProdImg"_s);
    chkShowProdImg->setChecked(true);
    chkProdSort = new QCheckBox(
        BetweenParentheses(_("No sort (displayed using the order of the catalogs)")), this);
    chkProdSort->setObjectName(u"chkProdSort"_s);
    AutoSizeCheckBox(chkShowProdImg);
    AutoSizeCheckBox(chkProdSort);
    lbxProducts = new QListWidget(this);
    lbxProducts->setObjectName(u"lbxProducts"_s);
    lbxProducts->setItemDelegate(new TProductLineDelegate(this));
    // Holds because sizeHint gives all lines the same height; the view can then measure one line
    // instead of each.
    lbxProducts->setUniformItemSizes(true);
    lbxProducts->setSortingEnabled(true);
    lbxProducts->setMinimumHeight(200);
    lblProdTitle = new QLabel(u"..."_s, this);
    lblProdTitle->setObjectName(u"lblProdTitle"_s);
    lblProdTitle->setTextFormat(Qt::PlainText);
    lblProdTitle->hide();
    mmoProdText = new QPlainTextEdit(this);
    mmoProdText->setObjectName(u"mmoProdText"_s);
    mmoProdText->hide();

    // The display choices end at the list's right edge, 16 pixels apart.
    auto *listHead = new QHBoxLayout;
    listHead->addWidget(Label2);
    listHead->addStretch();
    listHead->addWidget(lblProdSort);
    listHead->addSpacing(16);
    listHead->addWidget(chkShowProdImg);
    listHead->addSpacing(16);
    listHead->addWidget(chkProdSort);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(NKLabel5);
    layout->addSpacing(8);
    layout->addWidget(Label1);
    layout->addWidget(cbxCatalogs);
    layout->addSpacing(8);
    layout->addLayout(listHead);
    layout->addWidget(lbxProducts, 1);
    layout->addWidget(lblProdTitle);
    layout->addWidget(mmoProdText);

    // Sets the line height and the font to match the box checked above, before any product is
    // listed.
    chkShowProdImgClick();
    if (FSite) {
        for (const TQxProductCatalog &catalog : ProductCatalogs(*FSite))
            cbxCatalogs->addItem(catalog.Title, QVariant::fromValue(quintptr(catalog.Topic)));
    }
    if (cbxCatalogs->count() > 0)
        cbxCatalogs->setCurrentIndex(0);
    cbxCatalogsChange();

    connect(cbxCatalogs, &QComboBox::currentIndexChanged, this, [this] { cbxCatalogsChange(); });
    connect(lbxProducts, &QListWidget::itemSelectionChanged, this, [this] { lbxProductsClick(); });
    // clicked answers the user only; unlike toggled it is not sent when code calls setChecked, so
    // such code has to call the handler itself.
    connect(chkShowProdImg, &QCheckBox::clicked, this, [this] { chkShowProdImgClick(); });
    connect(chkProdSort, &QCheckBox::clicked, this, [this] { chkProdSortClick(); });
}

bool TQxAddParagraphProduct::HasCatalogues() const
{
    return cbxCatalogs->count() > 0;
}

TQxTopic *TQxAddParagraphProduct::SelectedCatalog() const
{
    if (cbxCatalogs->currentIndex() < 0)
        return nullptr;
    return reinterpret_cast<TQxTopic *>(cbxCatalogs->currentData().value<quintptr>());
}

TXMLTag *TQxAddParagraphProduct::SelectedItem() const
{
    const QListWidgetItem *line = lbxProducts->currentItem();
    // The current line can be unselected, for example after a Ctrl+click on it, so being current
    // is not enough to count as chosen.
    if (!SelectedCatalog() || !line || !line->isSelected())
        return nullptr;
    return reinterpret_cast<TXMLTag *>(line->data(kItemRole).value<quintptr>());
}

void TQxAddParagraphProduct::cbxCatalogsChange()
{
    {
        // Clearing the list and setting the row would each report a selection change and refresh
        // the product in between. The blocker ends with the inner block, and the one call after it
        // shows the final selection, or the empty state when there is no product.
        const QSignalBlocker blocker(lbxProducts);
        lbxProducts->clear();
        if (const TQxTopic *catalog = SelectedCatalog()) {
            for (const TQxProductLine &product : ProductLines(*catalog)) {
                auto *line = new TProductLineItem(product.Text());
                // Set before the line joins the list, which then owns it and deletes it on
                // clear().
                line->setData(kItemRole, QVariant::fromValue(quintptr(product.Item)));
                lbxProducts->addItem(line);
            }
        }
        // Done after the last insertion: with sorting on, a later product could still move to the
        // top.
        if (lbxProducts->count() > 0)
            lbxProducts->setCurrentRow(0);
    }
    lbxProductsClick();
}

void TQxAddParagraphProduct::lbxProductsClick()
{
    const TQxTopic *catalog = SelectedCatalog();
    const TXMLTag *item = SelectedItem();
    // Without a product the fields are reset, so they do not keep the values of the one shown
    // before.
    if (!catalog || !item) {
        lblProdTitle->setText(u"..."_s);
        mmoProdText->clear();
        return;
    }
    const TQxShownProduct shown = ShowProduct(*catalog, item);
    lblProdTitle->setText(shown.Title);
    mmoProdText->setPlainText(shown.Text);
}

void TQxAddParagraphProduct::chkShowProdImgClick()
{
    const bool pictures = chkShowProdImg->isChecked();
    // Must be set before the layout below, as the delegate reads it through LineHeight().
    FLineHeight = pictures ? 72 : 20;
    QFont font = lbxProducts->font();
    font.setPixelSize(pictures ? 14 : 12);
    lbxProducts->setFont(font);
    // The rows take their new height: the view asks the delegate again.
    lbxProducts->doItemsLayout();
    lbxProducts->viewport()->update();
}

void TQxAddParagraphProduct::chkProdSortClick()
{
    if (chkProdSort->isChecked()) {
        // The catalogue's own order: the list is filled again as it stands.
        lbxProducts->setSortingEnabled(false);
        // Switching sorting off does not bring the old order back, as the list no longer knows it.
        // Filling it again also moves the selection to the first line.
        cbxCatalogsChange();
    } else {
        lbxProducts->setSortingEnabled(true);
        // Orders the lines already there, without filling the list again, so the chosen product
        // stays chosen.
        lbxProducts->sortItems(Qt::AscendingOrder);
    }
}

bool TQxAddParagraphProduct::ComputeResult(const QString &linkClass, QString &title, QString &text)
{
    // Both pointers may be null here; they are passed on unchecked and MakeProductParagraph has to
    // report the missing choice.
    return MakeProductParagraph(SelectedCatalog(), SelectedItem(), linkClass, title, text);
}

QString TQxAddParagraphProduct::GetProductPicMUID() const
{
    const TQxTopic *catalog = SelectedCatalog();
    const TXMLTag *item = SelectedItem();
    // The leading :: is needed to reach the free function, since inside the class the plain name
    // means this method. The three getters below work the same way.
    return catalog && item ? ::GetProductPicMUID(*catalog, item) : QString();
}

QString TQxAddParagraphProduct::GetProductPicBadge() const
{
    const TQxTopic *catalog = SelectedCatalog();
    const TXMLTag *item = SelectedItem();
    return catalog && item ? ::GetProductPicBadge(*catalog, item) : QString();
}

QString TQxAddParagraphProduct::GetProductPrice() const
{
    const TQxTopic *catalog = SelectedCatalog();
    const TXMLTag *item = SelectedItem();
    return catalog && item ? ::GetProductPrice(*catalog, item) : QString();
}

QString TQxAddParagraphProduct::GetProductURL() const
{
    TQxTopic *catalog = SelectedCatalog();
    TXMLTag *item = SelectedItem();
    return catalog && item ? ::GetProductURL(*catalog, item) : QString();
}
