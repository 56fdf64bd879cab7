/*
 * Lets the user link products to the ones suggested with them, and writes those links, the block's
 * title level and its picture size into the site. Load fills both lists from the same entries, so
 * each listed product stands on the left and on the right. A row chosen on the left makes
 * ShowChecks set the marks on the right from FRels; a mark the user changes goes to
 * FRels.SetRelation and comes back through ShowChecks. FRels is the working copy between Load and
 * Save. FChecking keeps the marks set by the page itself from being taken for the user's.
 */
#include "steps/shop/fqxDialogRelatedProducts.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "app/uqxDataModule.h"
#include "editor/theme/fqxCaptionValueList.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QVBoxLayout>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The heading levels of the block's title, as the combo box lists them.
struct TTitleStyle
{
    // Only marked for translation in the table; Load translates it when it fills the combo box.
    const char *Caption;
    // The text stored in the site, never translated.
    const char *Value;
};

constexpr TTitleStyle kTitleStyles[] = {
    {N_("Paragraph title"), "h2"}, {N_("++ Sub-title"), "h3"},    {N_("+++ Sub-title"), "h4"},
    {N_("++++ Sub-title"), "h5"},  {N_("+++++ Sub-title"), "h6"},
};

// The mirror box is kept in the program's settings and not in the site, so its state carries over
// from one site to the next.
const QString kSettingsSection = u"DlgRelProducts"_s;
const QString kMirrorKey = u"Mirror"_s;

// Draws a product entry by its title; the entries for which `bold` answers true in bold.
class TProductEntryDelegate : public TQxCaptionValueDelegate
{
public:
    // An empty function is allowed for `bold`: paint then leaves the font as it is.
    TProductEntryDelegate(QObject *parent, std::function<bool(const QString &)> bold)
        : TQxCaptionValueDelegate(parent)
        , FBold(std::move(bold))
    {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // The option comes in const, so the changes go to a copy. Bold is set after
        // initStyleOption, which can replace the font with one from the item's data.
        QStyleOptionViewItem item(option);
        initStyleOption(&item, index);
        const QString text = index.data(Qt::DisplayRole).toString();
        // Asked anew at each paint, so nothing about boldness is stored in the items: after a
        // change of the relations a repaint of the list is enough.
        if (FBold && FBold(text))
            item.font.setBold(true);
        cbxFontSHPresetDrawItem(painter, item, index.isValid() ? index.row() : -1, text, 2);
    }

private:
    std::function<bool(const QString &)> FBold;
};

// "Image size :" shows as "Image size": the first ":" goes with the blanks around it.
QString WithoutColon(const QString &caption)
{
    // For "Image size :" the colon is at 11, the part before trims to "Image size" and the part
    // after is empty. A caption without ":" comes back unchanged, and a second ":" would stay.
    const qsizetype at = caption.indexOf(u':');
    if (at < 0)
        return caption;
    const QString before = caption.left(at).trimmed();
    const QString after = caption.mid(at + 1).trimmed();
    // A blank joins the parts only when both have text: "A : b" becomes "A b".
    return before.isEmpty() || after.isEmpty() ? before + after : before + u' ' + after;
}

QLabel *MakeLabel(QWidget *parent, const char *text, const QString &name)
{
    auto *label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(name);
    return label;
}

QLineEdit *MakeSearchBox(QWidget *parent, const QString &name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setPlaceholderText(QString::fromUtf8(N_("Search")));
    edit->setMaxLength(127);
    edit->setClearButtonEnabled(true);
    return edit;
}

} // namespace

TQxDialogRelatedProducts::TQxDialogRelatedProducts(QWidget *owner, bool bCreateAsFrame)
    : TQxShopPage(owner, bCreateAsFrame, "SetRelatedProductsModified")
{
    setObjectName(u"TQxDialogRelatedProducts"_s);
    setWindowTitle(QString::fromUtf8(N_("Related products")));
    QWidget *body = Body();
    auto *layout = new QVBoxLayout(body);

    lblInfo = MakeLabel(body,
                        N_("Related products will be suggested to the visitor at the end of the "
                           "product page. Up to 3 products will be randomly suggested."),
                        u"lblInfo"_s);
    lblInfo->setWordWrap(true);
    layout->addWidget(lblInfo);

    // Two equal halves that share the page's width whatever its size.
    auto *halves = new QHBoxLayout;
    layout->addLayout(halves, 1);
    // The widgets are passed as references to the member pointers, so one call both creates a half
    // and fills the members. Both columns get stretch 1, which keeps them equal.
    const auto half = [&](QLabel *&caption, const char *text, const QString &captionName,
                          QLineEdit *&search, const QString &searchName, QListWidget *&list,
                          const QString &listName) {
        auto *column = new QVBoxLayout;
        caption = MakeLabel(body, text, captionName);
        search = MakeSearchBox(body, searchName);
        list = new QListWidget(body);
        list->setObjectName(listName);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        column->addWidget(caption);
        column->addWidget(search);
        column->addWidget(list, 1);
        halves->addLayout(column, 1);
    };
    half(lblProducts, N_("When this product is viewed"), u"lblProducts"_s, edtFilter,
         u"edtFilter"_s, lbxProducts, u"lbxProducts"_s);
    half(lblRelProducts, N_("Suggest those products"), u"lblRelProducts"_s, edtFilterRel,
         u"edtFilterRel"_s, lbxRelProducts, u"lbxRelProducts"_s);
    // The products that already have suggestions stand out in bold.
    lbxProducts->setItemDelegate(new TProductEntryDelegate(
        lbxProducts, [this](const QString &e) { return FRels.HasRelated(ProductEntryUid(e)); }));
    // Without a test function no entry on the right is made bold by the delegate.
    lbxRelProducts->setItemDelegate(new TProductEntryDelegate(lbxRelProducts, {}));

    chkMirror = new QCheckBox(
        QString::fromUtf8(N_("Mirror changes: when A is related to B, link B to A")), body);
    chkMirror->setObjectName(u"chkMirror"_s);
    // Keeps the box as wide as its caption instead of letting the layout stretch it over the page.
    chkMirror->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout->addWidget(chkMirror);

    auto *pnlImageSize = new QWidget(body);
    pnlImageSize->setObjectName(u"pnlImageSize"_s);
    auto *imageRow = new QHBoxLayout(pnlImageSize);
    imageRow->setContentsMargins(0, 0, 16, 0);
    imageRow->setSpacing(0);
    lblImageSize = MakeLabel(pnlImageSize, N_("Image size :"), u"lblImageSize"_s);
    cbxImageSize = new QComboBox(pnlImageSize);
    cbxImageSize->setObjectName(u"cbxImageSize"_s);
    cbxImageSize->addItem(QString::fromUtf8(N_("Small")));
    cbxImageSize->addItem(QString::fromUtf8(N_("Large")));
    lblNewImageSize = MakeLabel(pnlImageSize, N_("New !"), u"lblNewImageSize"_s);
    imageRow->addWidget(lblImageSize);
    imageRow->addSpacing(8);
    imageRow->addWidget(cbxImageSize);
    imageRow->addSpacing(16);
    imageRow->addWidget(lblNewImageSize);
    auto *imageLine = new QHBoxLayout;
    imageLine->addWidget(pnlImageSize);
    imageLine->addStretch();
    layout->addLayout(imageLine);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(0);
    lblTitleStyle = MakeLabel(body, N_("Title style of related products:"), u"lblTitleStyle"_s);
    cbxRelProdTitleStyle = new TQxCaptionValueList(body);
    cbxRelProdTitleStyle->setObjectName(u"cbxRelProdTitleStyle"_s);
    cbxRelProdTitleStyle->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The site's own words for the block's title, in the site language: the site sets them.
    lblTitleSample = new QLabel(body);
    lblTitleSample->setTextFormat(Qt::PlainText);
    lblTitleSample->setObjectName(u"lblTitleSample"_s);
    titleRow->addWidget(lblTitleStyle);
    titleRow->addSpacing(8);
    titleRow->addWidget(cbxRelProdTitleStyle);
    titleRow->addSpacing(8);
    titleRow->addWidget(lblTitleSample);
    titleRow->addStretch();
    layout->addLayout(titleRow);

    // The row change and not a click drives the page, so the keyboard and the search box update
    // the right list as well.
    connect(lbxProducts, &QListWidget::currentRowChanged, this, [this] { lbxProductsClick(); });
    // itemChanged also comes when code sets a check mark, hence the FChecking test in the handler.
    connect(lbxRelProducts, &QListWidget::itemChanged, this,
            &TQxDialogRelatedProducts::lbxRelProductsClickCheck);
    connect(edtFilter, &QLineEdit::textEdited, this, [this] { edtFilterRelChange(edtFilter); });
    connect(edtFilterRel, &QLineEdit::textEdited, this,
            [this] { edtFilterRelChange(edtFilterRel); });
    // Load sets these controls too, so their signals also arrive while the page is being filled;
    // SetModified writes only when the page is docked and not loading.
    connect(chkMirror, &QCheckBox::toggled, this, &TQxDialogRelatedProducts::chkMirrorClick);
    connect(cbxImageSize, &QComboBox::currentIndexChanged, this,
            &TQxDialogRelatedProducts::chkMirrorClick);
    connect(cbxRelProdTitleStyle, &QComboBox::currentIndexChanged, this,
            &TQxDialogRelatedProducts::cbxRelProdTitleStyleChange);

    FinishConstruction();
    // After the translation: the translated caption loses its colon too.
    lblImageSize->setText(WithoutColon(lblImageSize->text()));
    MarkNewFeatureLabel(lblNewImageSize, 0, 0);
}

void TQxDialogRelatedProducts::Load(TQxSite &site)
{
    // Load can run more than once on the same page, so the old styles go first.
    cbxRelProdTitleStyle->clear();
    // Each entry has the form caption=value, such as "Paragraph title=h2"; Save takes the part to
    // store back out of that text.
    for (const TTitleStyle &style : kTitleStyles)
        cbxRelProdTitleStyle->addItem(_(style.Caption) + u'=' + QLatin1StringView(style.Value));
    // A stored style the list does not hold leaves it without a choice (and is kept on save).
    cbxRelProdTitleStyle->setCurrentIndex(cbxRelProdTitleStyle->IndexOfValue(
        QxSettings::Get(site, TQxSite::kRowRelatedProductsTitleStyle)));

    lblTitleSample->setText(u"( "_s + site._LC(u"Related products paragraph title"_s) + u" )"_s);
    chkMirror->setChecked(
        ProgramServices().Settings().ReadBool(kSettingsSection, kMirrorKey, true));
    // Row 0 is "Small" and row 1 "Large"; Save turns the row back into the setting the same way.
    cbxImageSize->setCurrentIndex(
        QxSettings::Get(site, TQxSite::kRowRelatedProductsSmallImage) ? 0 : 1);

    // Must come before lbxProductsClick below, which reads the relations to set the marks.
    FRels = TQxProductRelations::FromSite(site);

    const QStringList entries = RelatedProductEntries(site);
    // Also needed before lbxProductsClick: ForgetVanished goes by this set to tell which products
    // still exist.
    FListed.clear();
    for (const QString &entry : entries)
        FListed.insert(ProductEntryUid(entry));
    // Holds the lists' own signals until Load returns, so filling them does not run the handlers
    // row by row. The views still follow, as the models' signals are not blocked.
    const QSignalBlocker blockLeft(lbxProducts);
    const QSignalBlocker blockRight(lbxRelProducts);
    lbxProducts->clear();
    lbxRelProducts->clear();
    for (const QString &entry : entries) {
        lbxProducts->addItem(entry);
        // The constructor appends the item to the list by itself. Both lists therefore hold the
        // same products in the same order.
        auto *item = new QListWidgetItem(entry, lbxRelProducts);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // An item shows a check box only once it has a check state, so even the unchecked ones get
        // one.
        item->setCheckState(Qt::Unchecked);
    }
    if (!entries.isEmpty())
        lbxProducts->setCurrentRow(0);
    // Called by hand because the signal of setCurrentRow is blocked here.
    lbxProductsClick();
}

QString TQxDialogRelatedProducts::SelectedProduct() const
{
    const QListWidgetItem *item = lbxProducts->currentItem();
    // The current entry: while a click moves it, the selection follows only afterwards.
    return item ? ProductEntryUid(item->text()) : QString();
}

void TQxDialogRelatedProducts::ShowChecks()
{
    // With no product chosen the list of relations is empty and every mark goes off.
    const QString product = SelectedProduct();
    const QStringList related = product.isEmpty() ? QStringList() : FRels.Related(product);
    // setCheckState raises itemChanged at once. Without the flag each mark set here would be
    // handled as a user's change and lead back into this method.
    FChecking = true;
    for (int i = 0; i < lbxRelProducts->count(); ++i) {
        QListWidgetItem *item = lbxRelProducts->item(i);
        // The products are compared by uid, not by the text of their entries.
        const bool checked = related.contains(ProductEntryUid(item->text()));
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
    FChecking = false;
}

void TQxDialogRelatedProducts::lbxProductsClick()
{
    ShowChecks();
    // Suggestions that all point to deleted products are forgotten: the next save writes it.
    const QString product = SelectedProduct();
    // The entry may lose its bold, so the left list is repainted. The page is not reported as
    // modified: merely looking at a product writes nothing by itself.
    if (!product.isEmpty() && FRels.ForgetVanished(product, FListed))
        lbxProducts->viewport()->update();
}

void TQxDialogRelatedProducts::lbxRelProductsClickCheck(QListWidgetItem *item)
{
    if (FUpdating || FChecking || !item)
        return;
    const QString product = SelectedProduct();
    const bool add = item->checkState() == Qt::Checked;
    // A false answer from SetRelation means there is nothing to write; the ShowChecks below then
    // puts the mark back.
    if (!product.isEmpty() &&
        FRels.SetRelation(product, ProductEntryUid(item->text()), add, chkMirror->isChecked())) {
        SetRelatedProductsModified();
        // The whole list is repainted, because with the mirror box on the other product's boldness
        // can change too.
        lbxProducts->viewport()->update();
    }
    // The box shows what is stored: checking the product for itself, or with no product chosen,
    // does not stay.
    ShowChecks();
}

void TQxDialogRelatedProducts::edtFilterRelChange(QLineEdit *edit)
{
    // The search hides no entries, it only moves the current row. In the right list this leaves
    // the check marks alone.
    QListWidget *list = edit == edtFilter ? lbxProducts : lbxRelProducts;
    const QString typed = edit->text();
    int found = -1;
    for (int i = 0; i < list->count() && found < 0; ++i)
        if (list->item(i)->text().contains(typed, Qt::CaseInsensitive))
            found = i;
    if (found >= 0) {
        list->setCurrentRow(found);
        list->scrollToItem(list->item(found));
    } else {
        // No match leaves the list without a current entry; on the left this means no chosen
        // product, so the marks on the right go off.
        list->setCurrentItem(nullptr);
        list->clearSelection();
    }
    // If the found row was already current no signal comes; if it moved, this second run sets the
    // same marks again.
    if (list == lbxProducts)
        lbxProductsClick();
}

void TQxDialogRelatedProducts::chkMirrorClick()
{
    // Serves the mirror box and the picture size. Switching the mirror box leaves the existing
    // links as they are: it is only read at the next SetRelation.
    SetRelatedProductsModified();
}

void TQxDialogRelatedProducts::cbxRelProdTitleStyleChange()
{
    SetRelatedProductsModified();
}

void TQxDialogRelatedProducts::SaveRelatedProducts()
{
    if (TQxSite *site = Site())
        Save(*site);
}

bool TQxDialogRelatedProducts::Save(TQxSite &site)
{
    // The one value that goes to the program's settings; the rest goes into the site.
    ProgramServices().Settings().WriteBool(kSettingsSection, kMirrorKey, chkMirror->isChecked());
    // Writes the relations as they now stand, including what ForgetVanished dropped while the user
    // moved through the products.
    FRels.Store(site);
    // Without a choice the stored style stays: it may be one the list does not offer.
    if (cbxRelProdTitleStyle->currentIndex() >= 0) {
        // "Paragraph title=h2" gives "h2"; it is written only when it differs from the stored
        // style.
        const QString style = TQxCaptionValueList::Value(cbxRelProdTitleStyle->currentText());
        if (style != QxSettings::Get(site, TQxSite::kRowRelatedProductsTitleStyle))
            QxSettings::Set(site, TQxSite::kRowRelatedProductsTitleStyle, style);
    }
    QxSettings::Set(site, TQxSite::kRowRelatedProductsSmallImage,
                    cbxImageSize->currentIndex() == 0);
    site.SetModified(true);
    // Nothing on the page can be invalid input, so saving is never refused.
    return true;
}
