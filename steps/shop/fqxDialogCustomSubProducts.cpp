/*
 * Runs a modal dialog that edits a product's XML item in place. The constructor takes XML copies
 * of the categories and combinations, then BuildCategoryRows makes one row per category. The
 * values selected in the rows form the combination key. cbxSubiValueChange loads the fields stored
 * under that key, and the field handlers write each edit back through WriteChild. FUpdating is
 * shared by the handlers: while it is true, text changes made by code are not stored.
 * RestoreSavedCopies puts the copies back on any result but OK.
 */
#include "steps/shop/fqxDialogCustomSubProducts.h"

#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsNames.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/widgets/sNKControls.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/uqxDataModule.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/paragraph/fqxFrameBrick.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"
#include "model/uqxElementRows.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxSubProducts.h"
#include "model/uqxTopic.h"
#include "steps/shop/fqxDialogCustItemStock.h"
#include "steps/shop/fqxDialogMorePrices.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaObject>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace QxElementRows;

namespace {

const QString kName = u"name"_s;
const QString kId = u"id"_s;

// Texts put into the message label's markup.
QString Escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// The label's own font is copied and changed, so family and size stay as they were and only the
// weight differs.
QLabel *BoldLabel(const QString &text, QWidget *parent, const QString &name)
{
    auto *label = Named(new QLabel(text, parent), name);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// Shows the wait cursor for the scope.
struct TWaitCursor
{
    // Qt keeps override cursors on a stack, so each set needs exactly one restore. That is why
    // copying is deleted: a copy would restore a second time.
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;
};

// Only ASCII letters and digits, the hyphen and the underscore pass. An accented letter such as é
// fails, which QChar::isLetterOrNumber would let through.
bool IsReferenceCharacter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
           c == u'-' || c == u'_';
}

// The element travels in the item data as an untyped pointer. An index of -1, as in a box without
// entries, gives an invalid variant and so a null pointer, which callers have to test for. The
// element belongs to the product's XML, not to the box.
TXMLTag *EntryValue(const QComboBox *box, int index)
{
    return static_cast<TXMLTag *>(box->itemData(index, kValueElementRole).value<void *>());
}

} // namespace

// The order matters here: widgets first, then connections, then the saved copies, and only then
// the rows, which read the same XML. Without a paragraph FItem stays null, and the dialog shows
// its state for a product without categories.
TQxDialogCustomSubProducts::TQxDialogCustomSubProducts(QWidget *AOwner, TQxTopic *ATopic,
                                                       TXMLTag *ABrickVal)
    : TQxCustomDialog(AOwner)
    , FTopic(ATopic)
    , FBrickVal(ABrickVal)
{
    setObjectName(u"QxDialogCustomSubProducts"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    FItem = ABrickVal ? TQxTopic::Item_FromBrickVal(ABrickVal) : nullptr;
    // With any other owner, or none, both taxes stay at 0 from their initialisers.
    if (const auto *brick = dynamic_cast<const TQxFrameBrick *>(AOwner)) {
        FTRate = brick->FTRate;
        FTFixed = brick->FTFixed;
    }
    // Stays true until the rows are built, so that filling the fields for the first time stores
    // nothing.
    FUpdating = true;
    // The window title is plain text: the paragraph's title shows as the visitor reads it.
    setWindowTitle(FormatText(
        _("Sub-products of \"%s\""),
        HTMLToText(ABrickVal ? ReadSiteLocString(ABrickVal, u"title"_s, QString()) : QString())));

    lblHeading = BoldLabel(_("Sub-product categories"), this, u"lblHeading"_s);
    pnlSubiDefs = Named(new QWidget(this), u"pnlSubiDefs"_s);
    lblNoSubi =
        Named(new QLabel(_("Your product hasn't any category (color, size...) defined yet."),
                         pnlSubiDefs),
              u"lblNoSubi"_s);
    lblNoSubi->setAlignment(Qt::AlignCenter);
    btnAdd =
        Named(new QPushButton(ProgramIcon(u"plus-circle"_s), _("Add a category..."), pnlSubiDefs),
              u"btnAdd"_s);
    popSubiAdd = Named(new QMenu(this), u"popSubiAdd"_s);
    muiCL = popSubiAdd->addAction(_("Color"));
    muiSZ = popSubiAdd->addAction(_("Size"));
    muiTY = popSubiAdd->addAction(_("Type"));
    muiCS = popSubiAdd->addAction(_("Other..."));
    popSubiAdd->addSeparator();
    muiPaste = popSubiAdd->addAction(_("Paste from clipboard"));
    muiCL->setObjectName(u"muiCL"_s);
    muiSZ->setObjectName(u"muiSZ"_s);
    muiTY->setObjectName(u"muiTY"_s);
    muiCS->setObjectName(u"muiCS"_s);
    muiPaste->setObjectName(u"muiPaste"_s);

    pnlCustomizePrice = Named(new QWidget(this), u"pnlCustomizePrice"_s);
    QWidget *p = pnlCustomizePrice;
    lblCustHeading = BoldLabel(_("Sub-product information"), p, u"lblCustHeading"_s);
    chkCustPriceInfo = Named(new QCheckBox(p), u"chkCustPriceInfo"_s);
    lblCustHint = Named(new QLabel(_("(empty fields will use the main product values)"), p),
                        u"lblCustHint"_s);
    lblCustReference = Named(new QLabel(_("Reference"), p), u"lblCustReference"_s);
    edtCustReference = Named(new QLineEdit(p), u"edtCustReference"_s);
    // The limit also cuts text set from code, not just typed text.
    edtCustReference->setMaxLength(30);
    lblCustLbl = Named(new QLabel(_("Sub-product name"), p), u"lblCustLbl"_s);
    edtCustLbl = Named(new QLineEdit(p), u"edtCustLbl"_s);
    lblCustPrice = Named(new QLabel(_("Price"), p), u"lblCustPrice"_s);
    mmoCustPrice = Named(new QLineEdit(p), u"mmoCustPrice"_s);
    mmoCustPrice->setAlignment(Qt::AlignRight);
    new TQxNumberKeys(mmoCustPrice, TQxNumberKeys::Decimal);
    lblCustVATmsg = Named(new QLabel(_("Taxes"), p), u"lblCustVATmsg"_s);
    lblCustVAT = Named(new QLabel(p), u"lblCustVAT"_s);
    lblCustShippingWeight = Named(new QLabel(_("Shipping weight"), p), u"lblCustShippingWeight"_s);
    mmoCustShippingWeight = Named(new QLineEdit(p), u"mmoCustShippingWeight"_s);
    mmoCustShippingWeight->setAlignment(Qt::AlignRight);
    new TQxNumberKeys(mmoCustShippingWeight, TQxNumberKeys::Decimal);
    lblCustImages = Named(new QLabel(_("Sub-product images"), p), u"lblCustImages"_s);
    edtCustImages = Named(new QLineEdit(p), u"edtCustImages"_s);
    new TQxNumberKeys(edtCustImages, TQxNumberKeys::PictureList);
    btnImgHelp = MakeHelpImage(p, u"btnImgHelp"_s, u"information-outline"_s);
    lblCustQuantity = Named(new QLabel(_("Stock"), p), u"lblCustQuantity"_s);
    edtCustQuantity = Named(new QLineEdit(p), u"edtCustQuantity"_s);
    new TQxNumberKeys(edtCustQuantity, TQxNumberKeys::Decimal);
    btnResetSubi = Named(
        new QPushButton(ProgramIcon(u"history"_s), _("Reset all subproducts information..."), p),
        u"btnResetSubi"_s);
    lblCustReference->setBuddy(edtCustReference);
    lblCustLbl->setBuddy(edtCustLbl);
    lblCustPrice->setBuddy(mmoCustPrice);
    lblCustShippingWeight->setBuddy(mmoCustShippingWeight);
    lblCustImages->setBuddy(edtCustImages);
    lblCustQuantity->setBuddy(edtCustQuantity);

    btnOK = Named(new QPushButton(_("OK"), this), u"btnOK"_s);
    btnOK->setDefault(true);
    Button1 = Named(new QPushButton(_("Cancel"), this), u"Button1"_s);
    Button2 = Named(new QPushButton(_("Help"), this), u"Button2"_s);

    auto *defs = new QVBoxLayout(pnlSubiDefs);
    defs->setContentsMargins(4, 4, 4, 8);
    // The label and the button must stay items 0 and 1 of this layout: BuildCategoryRows clears
    // everything from index 2 on and inserts its grid there.
    defs->addWidget(lblNoSubi);
    defs->addWidget(btnAdd, 0, Qt::AlignHCenter);
    auto *grid = new QGridLayout(p);
    grid->addWidget(lblCustHeading, 0, 0, 1, 4);
    grid->addWidget(chkCustPriceInfo, 1, 0, 1, 4);
    grid->addWidget(lblCustHint, 2, 0, 1, 4);
    grid->addWidget(lblCustReference, 3, 0);
    grid->addWidget(edtCustReference, 3, 1);
    grid->addWidget(lblCustLbl, 4, 0);
    grid->addWidget(edtCustLbl, 4, 1, 1, 3);
    grid->addWidget(lblCustPrice, 5, 0);
    grid->addWidget(mmoCustPrice, 5, 1);
    grid->addWidget(lblCustVATmsg, 5, 2);
    grid->addWidget(lblCustVAT, 5, 3);
    grid->addWidget(lblCustShippingWeight, 6, 0);
    grid->addWidget(mmoCustShippingWeight, 6, 1);
    grid->addWidget(lblCustImages, 7, 0);
    grid->addWidget(edtCustImages, 7, 1);
    grid->addWidget(btnImgHelp, 7, 2, Qt::AlignLeft);
    grid->addWidget(lblCustQuantity, 8, 0);
    grid->addWidget(edtCustQuantity, 8, 1);
    grid->addWidget(btnResetSubi, 9, 0, 1, 4, Qt::AlignLeft);
    grid->setColumnStretch(3, 1);
    auto *closing = new QHBoxLayout;
    closing->addWidget(Button2);
    closing->addStretch();
    closing->addWidget(btnOK);
    closing->addWidget(Button1);
    auto *layout = new QVBoxLayout(this);
    // The window keeps to the size hint of its contents, so it grows and shrinks as rows come and
    // go and the price panel is shown or hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(lblHeading);
    layout->addWidget(pnlSubiDefs);
    layout->addWidget(pnlCustomizePrice);
    layout->addSpacing(8);
    layout->addLayout(closing);

    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(muiCL, &QAction::triggered, this, [this] { OnSubiAdd(akColor); });
    connect(muiSZ, &QAction::triggered, this, [this] { OnSubiAdd(akSize); });
    connect(muiTY, &QAction::triggered, this, [this] { OnSubiAdd(akType); });
    connect(muiCS, &QAction::triggered, this, [this] { OnSubiAdd(akOther); });
    connect(muiPaste, &QAction::triggered, this, [this] { OnSubiAdd(akPaste); });
    // The clicked signal comes from the user only. The setChecked call in cbxSubiValueChange
    // doesn't emit it, so loading a combination never runs the handler that deletes one.
    connect(chkCustPriceInfo, &QCheckBox::clicked, this, [this] { chkCustPriceInfoClick(); });
    // Unlike textEdited, textChanged also fires on setText and clear. The handlers of these fields
    // therefore check FUpdating before they write.
    connect(mmoCustPrice, &QLineEdit::textChanged, this, [this] { mmoCustPriceChange(); });
    connect(mmoCustShippingWeight, &QLineEdit::textChanged, this,
            [this] { mmoCustShippingWeightChange(); });
    connect(edtCustReference, &QLineEdit::textChanged, this, [this] { edtCustReferenceChange(); });
    connect(edtCustLbl, &QLineEdit::textChanged, this, [this] { edtCustLblChange(); });
    connect(edtCustQuantity, &QLineEdit::textChanged, this, [this] { edtCustQuantityChange(); });
    connect(edtCustImages, &QLineEdit::textChanged, this, [this] { edtCustImagesChange(); });
    connect(btnResetSubi, &QPushButton::clicked, this, [this] { btnResetSubiClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOK); });
    connect(Button1, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(Button2, &QPushButton::clicked, this, [] { ShellOpenURL(GetWebLinkURL(45)); });
    connect(btnImgHelp, &QToolButton::clicked, this, [] { ShellOpenURL(GetWebLinkURL(94)); });

    {
        const TWaitCursor wait;
        // The copies are taken before anything can be edited, as they are what a cancelled dialog
        // returns to. OnSubiAdd, OnSubiDel and the field handlers all change the live elements.
        FSave_subidefs = FItem ? SubProductDefs(FItem, true)->GenerateXML() : QString();
        FSave_subitems = FItem ? SubProductItems(FItem, true)->GenerateXML() : QString();
    }
    BuildCategoryRows();
    UpdateWeightVisibility();
    FUpdating = false;
    AfterConstruction();
}

// Throws away the rows and makes them anew from the XML. It has to run after categories or values
// change, since rows and boxes hold raw pointers to those elements. The new boxes start at their
// first value, so the user's earlier selection is lost.
void TQxDialogCustomSubProducts::BuildCategoryRows()
{
    // The rows go later: the icon whose click led here may still be in its click.
    for (const TCategoryRow &row : std::as_const(FRows)) {
        for (QWidget *widget : std::initializer_list<QWidget *>{row.Label, row.Values, row.Edit,
                                                                row.Delete, row.Copy}) {
            // Hidden and taken from its parent at once, the widget leaves the panel's layout
            // immediately, while the object lives on until control is back in the event loop.
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
    }
    FRows.clear();
    auto *layout = static_cast<QVBoxLayout *>(pnlSubiDefs->layout());
    // Taking an item moves the later ones down, so the index stays 2 until just the label and the
    // button are left.
    while (layout->count() > 2) {
        QLayoutItem *item = layout->takeAt(2);
        delete item;
    }
    // The comma operator calls SubProductDefs for its effect on the item and drops its result; the
    // list comes from SubProductCategories. Without an item the list is empty.
    const TXMLTags categories =
        FItem ? (SubProductDefs(FItem, true), SubProductCategories(FItem)) : TXMLTags();
    // Without categories there are no combinations to customise, so the price panel goes away and
    // the add button is centred under the notice.
    if (categories.isEmpty()) {
        lblNoSubi->show();
        pnlCustomizePrice->hide();
        layout->setAlignment(btnAdd, Qt::AlignHCenter);
        return;
    }
    lblNoSubi->hide();
    pnlCustomizePrice->show();
    const TQxSite *site = QxMainServices().FCurrentSite;
    auto *rows = new QGridLayout;
    rows->setHorizontalSpacing(8);
    rows->setVerticalSpacing(8);
    for (TXMLTag *category : categories) {
        TCategoryRow row;
        row.Category = category;
        // Names are the site's data: shown as plain text, never as markup.
        row.Label = new QLabel(pnlSubiDefs);
        row.Label->setTextFormat(Qt::PlainText);
        row.Label->setText(ReadSiteLocString(category, kName, QString(), true) + u':');
        row.Label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row.Label->setFixedWidth(200);
        row.Values = new QComboBox(pnlSubiDefs);
        row.Values->setFixedWidth(300);
        row.Values->setItemDelegate(new TQxValueDelegate(row.Values));
        row.Values->setWhatsThis(category->GetAttr(kId));
        for (TXMLTag *value : CategoryValues(category)) {
            // The stored name serves twice: ValueDisplayText turns it into the text of the entry,
            // and SplitValueName takes from it the colour kept under its own role.
            const QString stored = ReadSiteLocString(value, kName, QString(), true);
            row.Values->addItem(ValueDisplayText(value, stored, site));
            const int index = row.Values->count() - 1;
            // This pointer leads from a selected entry back to its XML element, and EntryValue
            // reads it. It is good only as long as the element stays in the tree.
            row.Values->setItemData(index, QVariant::fromValue(static_cast<void *>(value)),
                                    kValueElementRole);
            row.Values->setItemData(index, SplitValueName(stored).Color, kValueColorRole);
            // Sets a row height of 32 pixels; the width of 0 leaves the popup's width to the box.
            row.Values->setItemData(index, QSize(0, 32), Qt::SizeHintRole);
        }
        if (row.Values->count() > 0)
            row.Values->setCurrentIndex(0);
        row.Edit = MakeSpeedButton(pnlSubiDefs, QString(), u"pencil-outline"_s, _("Edit category"));
        row.Delete =
            MakeSpeedButton(pnlSubiDefs, QString(), u"trash-can-outline"_s, _("Delete category"));
        row.Copy = MakeSpeedButton(pnlSubiDefs, QString(), u"content-copy"_s,
                                   _("Copy category to clipboard"));
        for (QToolButton *icon : {row.Edit, row.Delete, row.Copy}) {
            icon->setFixedSize(26, 26);
            icon->setCursor(Qt::PointingHandCursor);
        }
        const int line = int(FRows.size());
        rows->addWidget(row.Label, line, 0);
        rows->addWidget(row.Values, line, 1);
        rows->addWidget(row.Edit, line, 2);
        rows->addWidget(row.Delete, line, 3);
        rows->addWidget(row.Copy, line, 4);
        // Connected only after the box is filled, because adding the first entry already changes
        // the current index. The single call at the end of this method loads the fields once all
        // rows exist.
        connect(row.Values, &QComboBox::currentIndexChanged, this,
                [this] { cbxSubiValueChange(); });
        // The lambdas keep the element's address. They must not run once the category has been
        // removed, which is why a removal is followed by a rebuild.
        connect(row.Edit, &QToolButton::clicked, this, [this, category] { OnSubiEdit(category); });
        connect(row.Delete, &QToolButton::clicked, this, [this, category] { OnSubiDel(category); });
        connect(row.Copy, &QToolButton::clicked, this, [this, category] { OnSubiCopy(category); });
        FRows << row;
    }
    // Column 5 holds nothing and takes the spare width, which keeps the five used columns together
    // on the left.
    rows->setColumnStretch(5, 1);
    layout->insertLayout(2, rows);
    layout->setAlignment(btnAdd, Qt::AlignLeft);
    // Loads the fields for the first value of each row.
    cbxSubiValueChange();
}

void TQxDialogCustomSubProducts::WMRebuildCategoryRows()
{
    BuildCategoryRows();
}

// Collects one pair of category id and value id per row, in row order, and has CombinationKey turn
// the list into the key. Two categories give two pairs; a row with nothing selected adds its
// category id with an empty value id.
QString TQxDialogCustomSubProducts::GetCombinationKey() const
{
    QList<std::pair<QString, QString>> chosen;
    for (const TCategoryRow &row : FRows) {
        const TXMLTag *value = EntryValue(row.Values, row.Values->currentIndex());
        chosen.append({row.Category->GetAttr(kId), value ? value->GetAttr(kId) : QString()});
    }
    return CombinationKey(chosen);
}

// Pictures can be given to a combination only when the paragraph has at least two and its picture
// mode is "mpv". With one picture there is nothing to choose from.
bool TQxDialogCustomSubProducts::PicturesAllowed() const
{
    return FTopic && FBrickVal && FTopic->BrickVal_GetPicCount(FBrickVal) >= 2 &&
           QxSettings::Get(FBrickVal, kRowPicture_MultiMode) == u"mpv"_s;
}

// Brings the enabled state of the panel in line with the tick box. It reads the box, so it must
// run after the box has been set.
void TQxDialogCustomSubProducts::EnableCustomize()
{
    const bool ticked = chkCustPriceInfo->isChecked();
    // The panel itself stays enabled: the box that turns the fields on lies inside it.
    const QList<QWidget *> kept = {btnResetSubi, chkCustPriceInfo, lblCustHeading};
    // Only direct children are visited, and the reset button, the tick box and the heading are
    // left out because they must work or read normally without a tick.
    for (QWidget *child : pnlCustomizePrice->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!kept.contains(child))
            EnableControls(child, {}, ticked, true);
    }
    // The loop has just enabled the picture field with the others, so it is corrected here.
    // Without a tick it is already disabled.
    if (ticked) {
        const bool pictures = PicturesAllowed();
        edtCustImages->setEnabled(pictures);
        lblCustImages->setEnabled(pictures);
    }
    // A row without a value names no combination: there is nothing to customise.
    chkCustPriceInfo->setEnabled(!GetCombinationKey().isEmpty());
}

// Finds the stored entry of the selected combination. The result is null without a topic, an item
// or a key, so callers must test it. Pass true only when about to write: with false, looking at a
// combination adds nothing to the product.
TXMLTag *TQxDialogCustomSubProducts::CurrentSubItem(bool create)
{
    const QString key = GetCombinationKey();
    if (!FTopic || !FItem || key.isEmpty())
        return nullptr;
    return FTopic->ShopItem_FindSubItem(FItem, key, create);
}

// Loads the fields, the tick and the tax of the combination now selected. It also serves as the
// general refresh after the rows are rebuilt or the combinations are reset.
void TQxDialogCustomSubProducts::cbxSubiValueChange()
{
    if (!FItem)
        return;
    // The guard is declared before the rollback, so it runs after it: on the way out FUpdating is
    // restored first and EnableCustomize comes last, when the tick has its new value.
    const auto enable = qScopeGuard([this] { EnableCustomize(); });
    const QScopedValueRollback<bool> updating(FUpdating, true);
    QStringList names;
    for (const TCategoryRow &row : std::as_const(FRows)) {
        if (const TXMLTag *value = EntryValue(row.Values, row.Values->currentIndex()))
            names << ReadSiteLocString(value, kName, QString(), true);
    }
    // With the stored names Red and XL selected, the caption names the item "Red/XL". Rows without
    // a selected value add nothing, and if no row has one, the label is empty and the panel is
    // hidden.
    const QString label = names.join(u'/');
    // Emptied first, so a combination without an entry doesn't show the values of the one before.
    // FUpdating is true here, otherwise each clear would store an empty text under the new key.
    for (QLineEdit *edit : {mmoCustPrice, mmoCustShippingWeight, edtCustReference, edtCustQuantity,
                            edtCustLbl, edtCustImages})
        edit->clear();
    TXMLTag *subitem = CurrentSubItem(false);
    if (!label.isEmpty()) {
        chkCustPriceInfo->setText(
            FormatText(_("Customize the information of the \"%s\" item"), label));
        AutoSizeCheckBox(chkCustPriceInfo);
        pnlCustomizePrice->show();
        if (subitem) {
            mmoCustPrice->setText(TrimLeadingZeros(subitem->ReadString(u"price"_s)));
            mmoCustShippingWeight->setText(
                TrimLeadingZeros(subitem->ReadString(u"shippingweight"_s)));
            edtCustReference->setText(subitem->ReadString(u"reference"_s));
            edtCustLbl->setText(ReadSiteLocString(subitem, u"customlabel"_s, QString()));
            edtCustImages->setText(subitem->ReadString(u"images"_s));
            edtCustQuantity->setText(subitem->ReadString(u"quantity"_s));
        }
    } else {
        pnlCustomizePrice->hide();
    }
    // The tick is not stored but worked out: one non-empty field among these five is enough. The
    // test is on text, not on value, so a quantity of "0" counts as filled in.
    bool own = false;
    if (subitem) {
        for (const QString &child :
             {u"quantity"_s, u"reference"_s, u"price"_s, u"shippingweight"_s, u"images"_s})
            own = own || !subitem->ReadString(child).isEmpty();
    }
    chkCustPriceInfo->setChecked(own);
    // The price handler, which normally refreshes the tax, was muted while the price was set.
    UpdateTaxLabel();
}

// Ticking only enables the fields; an entry comes into being with the first edit. Unticking
// removes the entry of the combination, so it goes back to the main product's values.
void TQxDialogCustomSubProducts::chkCustPriceInfoClick()
{
    if (!FItem || FUpdating)
        return;
    EnableCustomize();
    if (chkCustPriceInfo->isChecked())
        return;
    {
        // Muted, since the price handler would otherwise answer the clear by writing an empty
        // price, creating an entry for a combination that may have none.
        const QScopedValueRollback<bool> updating(FUpdating, true);
        mmoCustPrice->clear();
    }
    UpdateTaxLabel();
    if (TXMLTag *subitem = CurrentSubItem(false)) {
        TXMLTag::Remove(subitem);
        if (FTopic)
            FTopic->SetModified(true);
    }
}

// Stores one field of the selected combination, creating the entry and the child when needed.
// FTopic needs no test of its own: CurrentSubItem returns null without it.
void TQxDialogCustomSubProducts::WriteChild(const QString &name, const QString &text)
{
    if (TXMLTag *subitem = CurrentSubItem(true)) {
        subitem->FindTag(name, true)->SetAsString(text);
        FTopic->SetModified(true);
    }
}

// The text is validated first, so the tax label and the stored price both come from the corrected
// text.
void TQxDialogCustomSubProducts::mmoCustPriceChange()
{
    if (!FItem || FUpdating)
        return;
    {
        // Validation may rewrite the field, which would call this handler again from within
        // itself.
        const QScopedValueRollback<bool> updating(FUpdating, true);
        ValidateFloatEdit(mmoCustPrice, QString());
    }
    UpdateTaxLabel();
    WriteChild(u"price"_s, TrimLeadingZeros(mmoCustPrice->text().section(u'\n', 0, 0)));
}

// Works like the price handler, but without a tax to refresh.
void TQxDialogCustomSubProducts::mmoCustShippingWeightChange()
{
    if (!FItem || FUpdating)
        return;
    {
        const QScopedValueRollback<bool> updating(FUpdating, true);
        ValidateFloatEdit(mmoCustShippingWeight, QString());
    }
    WriteChild(u"shippingweight"_s,
               TrimLeadingZeros(mmoCustShippingWeight->text().section(u'\n', 0, 0)));
}

void TQxDialogCustomSubProducts::FilterReferenceText()
{
    const QString text = edtCustReference->text();
    QString kept;
    int caret = edtCustReference->cursorPosition();
    for (int i = 0; i < text.size(); ++i) {
        if (IsReferenceCharacter(text.at(i)))
            kept += text.at(i);
        else if (i < caret)
            --caret;
    }
    // Leaves the field alone when nothing was dropped, so normal typing doesn't go through
    // setText, which would also clear the undo history.
    if (kept == text)
        return;
    // Keeps setText from starting edtCustReferenceChange again; the caller stores the filtered
    // text itself.
    const QScopedValueRollback<bool> updating(FUpdating, true);
    edtCustReference->setText(kept);
    edtCustReference->setCursorPosition(std::max(caret, 0));
}

void TQxDialogCustomSubProducts::edtCustReferenceChange()
{
    if (!FItem || FUpdating)
        return;
    // Filtering comes before writing, and the text is read from the field again afterwards, so a
    // rejected character never reaches the XML. Typing "AB#" stores "AB".
    FilterReferenceText();
    WriteChild(u"reference"_s, edtCustReference->text());
}

void TQxDialogCustomSubProducts::edtCustLblChange()
{
    if (!FItem || FUpdating)
        return;
    WriteChild(u"customlabel"_s, edtCustLbl->text());
}

// The text is stored as it stands. An emptied field leaves an empty child behind, which
// cbxSubiValueChange treats as not filled in.
void TQxDialogCustomSubProducts::edtCustQuantityChange()
{
    if (!FItem || FUpdating)
        return;
    WriteChild(u"quantity"_s, edtCustQuantity->text());
}

void TQxDialogCustomSubProducts::edtCustImagesChange()
{
    if (!FItem || FUpdating)
        return;
    WriteChild(u"images"_s, PicturesToStore(edtCustImages->text()));
}

// Reads the price from the field, not from the XML, so it has to be called again whenever the
// price is changed under FUpdating or FTaxShown is set.
void TQxDialogCustomSubProducts::UpdateTaxLabel()
{
    const double x = StrToFloatDot(mmoCustPrice->text());
    const TQxSite *site = QxMainServices().FCurrentSite;
    // All three conditions must hold: the opener allows the tax, the price isn't 0, and there is a
    // current site. The last one also makes the use of site below valid.
    const bool shown = FTaxShown && x != 0 && site;
    lblCustVATmsg->setVisible(shown);
    lblCustVAT->setVisible(shown);
    if (shown)
        lblCustVAT->setText(
            site->FormatSiteCurrency(SubProductTax(x, FTRate, FTFixed, site->VATIncluded())));
}

// The weight makes sense only for a product that isn't a service, on a site that uses shipments.
// EditCategory later reads the outcome from the field itself instead of working it out again.
void TQxDialogCustomSubProducts::UpdateWeightVisibility()
{
    if (!FBrickVal)
        return;
    const TQxSite *site = QxMainServices().FCurrentSite;
    const bool shown = FItem && QxSettings::Get(FItem, kRowItem_ProductType) != u"service"_s &&
                       site && site->UseShipments();
    lblCustShippingWeight->setVisible(shown);
    mmoCustShippingWeight->setVisible(shown);
}

void TQxDialogCustomSubProducts::btnAddClick()
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    // Decided each time the menu opens, because the clipboard can change while the dialog is up.
    muiPaste->setVisible(clipboard && ClipboardHoldsCategory(clipboard->text()));
    popSubiAdd->popup(btnAdd->mapToGlobal(QPoint(0, btnAdd->height())));
}

// Everything that can stop the addition comes first: a free id, a usable paste and the user's
// consent. Until then the product is untouched, so each early return leaves nothing to undo.
void TQxDialogCustomSubProducts::OnSubiAdd(TAddKind kind)
{
    if (!FItem)
        return;
    const QString id = NextCategoryId(FItem);
    if (id.isEmpty()) {
        ShowMessageEx(mtInformation,
                      Escaped(_("This product has as many categories as it can have.")));
        return;
    }
    // A paste is checked before anything changes: only a copied category with values comes in.
    TXMLTag pasted;
    pasted.SetName(u"subitem_def"_s);
    if (kind == akPaste) {
        const QClipboard *clipboard = QGuiApplication::clipboard();
        if (!clipboard || !PasteCategory(&pasted, clipboard->text(), id)) {
            ShowMessageEx(mtInformation,
                          Escaped(_("The clipboard holds no product category to paste.")));
            return;
        }
    }
    // The warning appears only when there are combinations to lose. No and Cancel both stop here.
    if (FTopic && FTopic->ShopItem_HasSubItem(FItem) &&
        ShowMessageEx(mtWarning,
                      _("Creating a new category will reset ALL the subproduct information "
                        "previously entered for this item, meaning that you will need to enter "
                        "them again according to this change.<br><br>Do you want to create a new "
                        "category ?"),
                      smeYesNoCancel) != mrYes)
        return;
    TXMLTag *category = SubProductDefs(FItem, true)->AddChild(u"subitem_def"_s);
    switch (kind) {
    case akColor:
        FillCategoryPreset(category, TQxCategoryPreset::Color, id);
        break;
    case akSize:
        FillCategoryPreset(category, TQxCategoryPreset::Size, id);
        break;
    case akType:
        FillCategoryPreset(category, TQxCategoryPreset::Type, id);
        break;
    case akOther:
        FillCategoryPreset(category, TQxCategoryPreset::Other, id);
        break;
    case akPaste:
        PasteCategory(category, QGuiApplication::clipboard()->text(), id);
        break;
    }
    // A combination key names a value for each category, so keys made before this category existed
    // no longer match any selection.
    RemoveAllCombinations(FItem);
    if (FTopic)
        FTopic->SetModified(true);
    // The new category opens in its editor straight away, and EditCategory then rebuilds the rows
    // so that it appears.
    EditCategory(category);
}

// Opens the editor of one category, then marks the topic as modified and rebuilds the rows
// whatever the editor's result was.
void TQxDialogCustomSubProducts::EditCategory(TXMLTag *category)
{
    if (!category)
        return;
    TQxDialogCustItemStock editor(this, category);
    const bool pictures = PicturesAllowed();
    editor.edtCustImages->setEnabled(pictures);
    editor.lblCustImages->setEnabled(pictures);
    // Asks for the field's own hidden flag. isVisible would also be false while the surrounding
    // panel is hidden, as it is when the first category is being added.
    const bool weight = !mmoCustShippingWeight->isHidden();
    editor.lblValWOffset->setVisible(weight);
    editor.edtValWOffset->setVisible(weight);
    {
        // Mutes the handlers of this dialog while the editor is open. The block ends before the
        // rebuild, and the old value comes back even if an exception leaves it.
        const QScopedValueRollback<bool> updating(FUpdating, true);
        ExecModal(editor);
    }
    if (FTopic)
        FTopic->SetModified(true);
    BuildCategoryRows();
}

void TQxDialogCustomSubProducts::OnSubiEdit(TXMLTag *category)
{
    EditCategory(category);
}

// The name is read before the removal, as the category must not be used afterwards. Only the
// wording depends on whether combinations exist; either way anything but Yes cancels the deletion.
void TQxDialogCustomSubProducts::OnSubiDel(TXMLTag *category)
{
    if (!FItem || !category)
        return;
    const QString name = Escaped(category->GetAttr(kName));
    const bool combinations = FTopic && FTopic->ShopItem_HasSubItem(FItem);
    const int answer =
        combinations
            ? ShowMessageEx(mtWarning,
                            FormatText(_("Removing a category will reset all the subproduct "
                                         "information previously entered for this item, meaning "
                                         "that you will need to enter them again according to "
                                         "this change.<br><br>Delete the category \"%s\" ?"),
                                       name),
                            smeYesNoCancel)
            : ShowMessageEx(mtConfirmation, FormatText(_("Delete the category \"%s\" ?"), name),
                            smeYesNoCancel);
    if (answer != mrYes)
        return;
    TXMLTag::Remove(category);
    RemoveAllCombinations(FItem);
    if (FTopic)
        FTopic->SetModified(true);
    // The slot is looked up by this string at run time, so it must match the method's name, and
    // the method must stay Q_INVOKABLE. Being queued, the call runs after this click handler has
    // returned. Until then the row still points to the removed category.
    QMetaObject::invokeMethod(this, "WMRebuildCategoryRows", Qt::QueuedConnection);
}

// Puts the category's XML on the clipboard as plain text. btnAddClick looks for such text when
// deciding whether to offer the paste, and OnSubiAdd reads it back.
void TQxDialogCustomSubProducts::OnSubiCopy(TXMLTag *category)
{
    if (!category)
        return;
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(category->GenerateXML());
    ShowMessageEx(mtInformation,
                  FormatText(_("The category \"%s\" has been copied to the clipboard.<br><br>You "
                               "may now paste it to this or another product with the 'Add a "
                               "category...' button by selecting the 'Paste from clipboard' "
                               "option."),
                             Escaped(category->GetAttr(kName))),
                  smeNotAgain, u"CopyPCat"_s);
}

// Drops the information of all combinations but keeps the categories and their values.
void TQxDialogCustomSubProducts::btnResetSubiClick()
{
    if (!FItem || !FTopic)
        return;
    const int count = int(FTopic->ShopItem_GetSubItems(FItem).size());
    if (count == 0) {
        ShowMessageEx(mtInformation,
                      Escaped(_("This item hasn't any subproduct information defined yet to "
                                "reset.")));
        return;
    }
    if (ShowMessageEx(mtWarning,
                      FormatNumbers(_("Reset all the %d subproduct information previously "
                                      "entered for this item ?"),
                                    {count}),
                      smeYesNoCancel) != mrYes)
        return;
    RemoveAllCombinations(FItem);
    FTopic->SetModified(true);
    // The rows are still valid, so reloading the current combination is enough: its fields come up
    // empty and the tick goes off.
    cbxSubiValueChange();
}

// Reads both copies back into the live elements. Running it twice does no harm, since the copies
// don't change; a cancelled dialog does so, once from done and once from its opener. The rows are
// not rebuilt, so it suits only a dialog that is closing.
void TQxDialogCustomSubProducts::RestoreSavedCopies()
{
    if (!FItem)
        return;
    const TWaitCursor wait;
    // The copies are this dialog's own writing: they always read back.
    static_cast<void>(SubProductDefs(FItem, true)->ParseXML(FSave_subidefs));
    static_cast<void>(SubProductItems(FItem, true)->ParseXML(FSave_subitems));
}

void TQxDialogCustomSubProducts::done(int result)
{
    // The document gets back what it held at opening whatever happens while the dialog closes.
    const auto restore = qScopeGuard([this, result] {
        if (result != mrOK)
            RestoreSavedCopies();
    });
    // The guard acts after this call, whether it returns or throws.
    TQxCustomDialog::done(result);
}

// Registers the function through which the editor opens this dialog. The dialog lives on the stack
// of that call, so it and its saved copies last until the result has been returned.
void InstallCustomSubProductsDialog()
{
    EditorHooks().DialogCustomSubProducts = [](const TQxDialogCustomSubProductsArgs &args) {
        TQxDialogCustomSubProductsResult result;
        TQxDialogCustomSubProducts dialog(args.AOwner, args.ATopic, args.ABrickVal);
        // An empty caption in the arguments keeps the dialog's own "Price".
        if (!args.lblCustPrice.isEmpty())
            dialog.lblCustPrice->setText(args.lblCustPrice);
        dialog.FTaxShown = args.lblCustVATVisible;
        // The constructor worked out the tax label while FTaxShown was still true, so it is done
        // again with the opener's choice.
        dialog.UpdateTaxLabel();
        // Only a finished OK keeps the changes: a failure on the way restores them too.
        bool accepted = false;
        // Declared after the dialog, so it is destroyed before it and can still use it. If
        // ExecModal throws, accepted is still false and the copies go back.
        const auto restore = qScopeGuard([&] {
            if (!accepted)
                dialog.RestoreSavedCopies();
        });
        result.ModalResult = ExecModal(dialog);
        accepted = result.ModalResult == mrOK;
        return result;
    };
}
