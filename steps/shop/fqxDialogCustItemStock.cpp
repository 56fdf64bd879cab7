/*
 * Edits one product category held as an XML element: its name, its list of values and the
 * properties of the selected value. Each list row carries a pointer to its value element, so
 * adding, deleting and moving change element and row together. A change of the current row goes
 * through lbxItemsClick to ShowRow, which fills the property fields; an edit there goes through
 * btnUpdateClick, which writes the fields to the element and then has RefreshRow renew the row.
 * FUpdating keeps the first path from setting off the second.
 */
#include "steps/shop/fqxDialogCustItemStock.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsText.h"
#include "app/fqxDialogSME.h"
#include "app/sNKColorBox.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"
#include "model/uqxMainServices.h"
#include "model/uqxSubProducts.h"
#include "steps/shop/fqxDialogMorePrices.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The category element and its value elements both keep their name under this key.
const QString kName = u"name"_s;

// Texts put into the message label's markup.
QString Escaped(const QString &text)
{
    // Message texts and the intro label are shown as markup, so a "<" or "&" in a name or a
    // translation has to be turned into an entity first.
    return text.toHtmlEscaped();
}

} // namespace

// An entry without a colour is drawn by the base class at its normal place. Otherwise the text is
// drawn 22 pixels further right and the swatch fills the gap: a black box 14 wide, then the colour
// one pixel inside it. In a row 24 high the box is 21 high and the coloured part 12 by 19.
void TQxValueDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    const QString color = index.data(kValueColorRole).toString();
    if (color.isEmpty()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem moved = option;
    moved.rect.adjust(22, 0, 0, 0);
    QStyledItemDelegate::paint(painter, moved, index);
    const QRect frame(option.rect.left() + 2, option.rect.top() + 1, 14, option.rect.height() - 3);
    painter->fillRect(frame, Qt::black);
    // TColor holds red in its lowest byte, the reverse of "#rrggbb": 0x0080FF gives red 255, green
    // 128, blue 0.
    const TColor value = HTMLToColor(color);
    painter->fillRect(
        frame.adjusted(1, 1, -1, -1),
        QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF)));
}

// Builds the controls, fills the list from the category, connects the signals and only then
// selects the first row. The dialog keeps the pointer to the element without owning it, so the
// element must outlive the dialog.
TQxDialogCustItemStock::TQxDialogCustItemStock(QWidget *AOwner, TXMLTag *subitem_def)
    : TQxCustomDialog(AOwner)
    , FSubitem_def(subitem_def)
{
    setObjectName(u"QxDialogCustItemStock"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(_("Product Category"));

    lblCatName = Named(new QLabel(_("Category name"), this), u"lblCatName"_s);
    cbxCatName = Named(new QComboBox(this), u"cbxCatName"_s);
    cbxCatName->setEditable(true);
    cbxCatName->addItems(
        {_("Size"), _("Color"), _("Type"), _("Length"), _("Height"), _("Width"), _("Format")});
    lblCatName->setBuddy(cbxCatName);

    lblItems = Named(new QLabel(_("Category values"), this), u"lblItems"_s);
    lbxItems = Named(new QListWidget(this), u"lbxItems"_s);
    // The view does not take ownership of a delegate; the list as parent is what frees it.
    lbxItems->setItemDelegate(new TQxValueDelegate(lbxItems));
    lbxItems->setUniformItemSizes(true);
    imgValAdd = MakeSpeedButton(this, u"imgValAdd"_s, u"plus"_s, _("Add a value"));
    imgValDelete = MakeSpeedButton(this, u"imgValDelete"_s, u"trash-can-outline"_s,
                                   _("Delete selected value from the list"));
    imgMoveUp = MakeSpeedButton(this, u"imgMoveUp"_s, u"arrow-up-bold"_s, _("Move up"));
    imgMoveDown = MakeSpeedButton(this, u"imgMoveDown"_s, u"arrow-down-bold"_s, _("Move down"));

    auto *properties = Named(new QGroupBox(_("Value properties"), this), u"grpValue"_s);
    lblValName = Named(new QLabel(_("Value name:"), properties), u"lblValName"_s);
    edtValName = Named(new QLineEdit(properties), u"edtValName"_s);
    cbxValColor = Named(new TNKColorBox(properties), u"cbxValColor"_s);
    lblValName->setBuddy(edtValName);
    lblValPOffset = Named(new QLabel(_("Price offset:"), properties), u"lblValPOffset"_s);
    edtValPOffset = Named(new QLineEdit(properties), u"edtValPOffset"_s);
    new TQxNumberKeys(edtValPOffset, TQxNumberKeys::Signed);
    lblValPOffset->setBuddy(edtValPOffset);
    lblValWOffset = Named(new QLabel(_("Weight offset:"), properties), u"lblValWOffset"_s);
    edtValWOffset = Named(new QLineEdit(properties), u"edtValWOffset"_s);
    new TQxNumberKeys(edtValWOffset, TQxNumberKeys::Signed);
    lblValWOffset->setBuddy(edtValWOffset);
    QString number = _("Number");
    // Writing to index 0 needs a character to be there, so an empty translation is left alone.
    // "Number" becomes "number" and the label reads "Images (number):".
    if (!number.isEmpty())
        number[0] = number.at(0).toLower();
    lblCustImages =
        Named(new QLabel(u"Images ("_s + number + u"):"_s, properties), u"lblCustImages"_s);
    edtCustImages = Named(new QLineEdit(properties), u"edtCustImages"_s);
    new TQxNumberKeys(edtCustImages, TQxNumberKeys::PictureList);
    lblCustImages->setBuddy(edtCustImages);
    btnImgHelp = MakeHelpImage(properties, u"btnImgHelp"_s);
    lblGoogleIntro = Named(new QLabel(properties), u"lblGoogleIntro"_s);
    lblGoogleIntro->setWordWrap(true);
    lblGoogleIntro->setTextFormat(Qt::RichText);
    // Only the link tag is meant as markup, so both translated parts are escaped and the tag is
    // added around the second one.
    lblGoogleIntro->setText(
        Escaped(_("Price and weight offsets will be added to the main product price (you may "
                  "use negative offsets). These offsets avoid you to edit the prices of each "
                  "subproduct combination.")) +
        u" <a href=\"more\">"_s + Escaped(_("More...")) + u"</a>."_s);

    btnOK = Named(new QPushButton(_("OK"), this), u"btnOK"_s);
    btnOK->setDefault(true);

    auto *valueButtons = new QVBoxLayout;
    for (QToolButton *button : {imgValAdd, imgValDelete, imgMoveUp, imgMoveDown})
        valueButtons->addWidget(button);
    valueButtons->addStretch();
    auto *values = new QHBoxLayout;
    values->addWidget(lbxItems, 1);
    values->addLayout(valueButtons);
    auto *grid = new QGridLayout(properties);
    grid->addWidget(lblValName, 0, 0);
    grid->addWidget(edtValName, 0, 1);
    grid->addWidget(cbxValColor, 0, 2);
    grid->addWidget(lblValPOffset, 1, 0);
    grid->addWidget(edtValPOffset, 1, 1);
    grid->addWidget(lblValWOffset, 2, 0);
    grid->addWidget(edtValWOffset, 2, 1);
    grid->addWidget(lblCustImages, 3, 0);
    grid->addWidget(edtCustImages, 3, 1);
    grid->addWidget(btnImgHelp, 3, 2, Qt::AlignLeft);
    grid->addWidget(lblGoogleIntro, 4, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    auto *closing = new QHBoxLayout;
    closing->addStretch();
    closing->addWidget(btnOK);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblCatName);
    layout->addWidget(cbxCatName);
    layout->addSpacing(6);
    layout->addWidget(lblItems);
    layout->addLayout(values, 1);
    layout->addWidget(properties);
    layout->addSpacing(8);
    layout->addLayout(closing);

    FUpdating = true;
    // Adding the suggestions to the empty combo box made the first one, "Size", its text. Setting
    // the stored name replaces it, even when that name is empty.
    cbxCatName->setEditText(ReadSiteLocString(FSubitem_def, kName, QString(), true));
    for (TXMLTag *value : CategoryValues(FSubitem_def)) {
        auto *row = new QListWidgetItem(lbxItems);
        // The pointer is stored as void * and has to be read back as the same type, as RowValue
        // does; asking the variant for another type would give null.
        row->setData(kValueElementRole, QVariant::fromValue(static_cast<void *>(value)));
        row->setSizeHint(QSize(0, 24));
    }
    for (int i = 0; i < lbxItems->count(); ++i)
        RefreshRow(i);
    FUpdating = false;

    // The connections come after the filling above, so that loading the name does not write it
    // straight back.
    connect(cbxCatName, &QComboBox::editTextChanged, this, [this] { cbxCatNameChange(); });
    connect(lbxItems, &QListWidget::currentRowChanged, this, [this] { lbxItemsClick(); });
    connect(edtValName, &QLineEdit::textChanged, this, [this] { btnUpdateClick(); });
    connect(cbxValColor, &TNKColorBox::OnChange, this, [this] { btnUpdateClick(); });
    connect(edtValPOffset, &QLineEdit::textChanged, this, [this] { btnUpdateClick(); });
    connect(edtValWOffset, &QLineEdit::textChanged, this, [this] { btnUpdateClick(); });
    connect(edtCustImages, &QLineEdit::textChanged, this, [this] { btnUpdateClick(); });
    connect(imgValAdd, &QToolButton::clicked, this, [this] { imgValAddClick(); });
    connect(imgValDelete, &QToolButton::clicked, this, [this] { imgValDeleteClick(); });
    connect(imgMoveUp, &QToolButton::clicked, this, [this] { MoveValue(-1); });
    connect(imgMoveDown, &QToolButton::clicked, this, [this] { MoveValue(1); });
    connect(lblGoogleIntro, &QLabel::linkActivated, this, [] { ShellOpenURL(GetWebLinkURL(45)); });
    connect(btnImgHelp, &QToolButton::clicked, this, [] { ShellOpenURL(GetWebLinkURL(94)); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });

    AfterConstruction();
    // This must follow the connections: the row change runs lbxItemsClick, which fills the
    // property fields for the first time.
    if (lbxItems->count() > 0)
        lbxItems->setCurrentRow(0);
}

// The list returns no item for a row outside it, such as -1 when nothing is selected, and callers
// rely on the null that results instead of checking the range themselves.
TXMLTag *TQxDialogCustItemStock::RowValue(int row) const
{
    const QListWidgetItem *item = lbxItems->item(row);
    return item ? static_cast<TXMLTag *>(item->data(kValueElementRole).value<void *>()) : nullptr;
}

QString TQxDialogCustItemStock::RowColor(int row) const
{
    const QListWidgetItem *item = lbxItems->item(row);
    return item ? item->data(kValueColorRole).toString() : QString();
}

// Climbs three parents from the category and gives null as soon as one is missing.
TXMLTag *TQxDialogCustItemStock::Item() const
{
    // The category lies in the item's "shopinfo" "subitems_defs".
    TXMLTag *defs = FSubitem_def ? FSubitem_def->Parent() : nullptr;
    TXMLTag *shop = defs ? defs->Parent() : nullptr;
    return shop ? shop->Parent() : nullptr;
}

// Takes text and colour from the element, not from the edit fields, so it must be called after the
// element has been written.
void TQxDialogCustItemStock::RefreshRow(int row)
{
    QListWidgetItem *item = lbxItems->item(row);
    const TXMLTag *value = RowValue(row);
    if (!item || !value)
        return;
    const QString stored = ReadSiteLocString(value, kName, QString(), true);
    // Shown as plain text: a site's value names are never markup here.
    item->setText(ValueDisplayText(value, stored, QxMainServices().FCurrentSite));
    item->setData(kValueColorRole, SplitValueName(stored).Color);
}

// Runs both on typing and on picking a suggestion. The name is trimmed as in btnOKClick, so both
// treat a name of spaces as empty.
void TQxDialogCustItemStock::cbxCatNameChange()
{
    if (FUpdating || !FSubitem_def)
        return;
    WriteSiteLocString(FSubitem_def, kName, cbxCatName->currentText().trimmed(), true);
}

void TQxDialogCustItemStock::ShowRow(int row)
{
    const TXMLTag *value = RowValue(row);
    if (!value)
        return;
    // Each setter below can fire btnUpdateClick, which stores all the fields at once. Without the
    // flag, setting the name while the price field still shows the previous row's 5 would store 5
    // as this value's offset.
    FUpdating = true;
    const TQxValueName split = SplitValueName(ReadSiteLocString(value, kName, QString(), true));
    edtValName->setText(split.Name);
    // A value without a colour selects the marker's entry; skipping the call would leave the
    // previous row's colour in the box.
    cbxValColor->SetSelected(
        HTMLToColor(split.Color.isEmpty() ? QString::fromUtf16(kNoColorMarker) : split.Color));
    edtValPOffset->setText(value->ReadString(u"poffset"_s));
    // The test is isHidden and not isVisible because the constructor gets here before the dialog
    // is shown, when no control is visible yet. A hidden weight field is neither filled here nor
    // stored in btnUpdateClick.
    if (!edtValWOffset->isHidden())
        edtValWOffset->setText(value->ReadString(u"woffset"_s));
    edtCustImages->setText(value->ReadString(u"images"_s));
    FUpdating = false;
}

void TQxDialogCustItemStock::lbxItemsClick()
{
    ShowRow(lbxItems->currentRow());
}

// Stores the whole set of fields on each edit, whichever field changed. It does nothing while
// ShowRow is filling them or when no row is selected.
void TQxDialogCustItemStock::btnUpdateClick()
{
    const int row = lbxItems->currentRow();
    TXMLTag *value = RowValue(row);
    if (FUpdating || !value)
        return;
    // Name and colour share one stored text, so a change of either writes both; SplitValueName
    // takes them apart again.
    WriteSiteLocString(value, kName, JoinValueName(edtValName->text(), cbxValColor->SelectedHTML()),
                       true);
    WriteOptionalChild(value, u"poffset"_s, OffsetToStore(edtValPOffset->text()));
    if (!edtValWOffset->isHidden())
        WriteOptionalChild(value, u"woffset"_s, OffsetToStore(edtValWOffset->text()));
    WriteOptionalChild(value, u"images"_s, PicturesToStore(edtCustImages->text()));
    RefreshRow(row);
}

void TQxDialogCustItemStock::imgValAddClick()
{
    if (!FSubitem_def)
        return;
    // Combinations refer to a value by its id, so no value is added when no id can be had.
    const QString id = NextValueId(FSubitem_def);
    if (id.isEmpty())
        return;
    TXMLTag *value = FSubitem_def->FindTag(u"values"_s, true)->AddChild(u"value"_s);
    value->SetAttr(kName, _("New value"));
    value->SetAttr(u"id"_s, id);
    auto *row = new QListWidgetItem(lbxItems);
    row->setData(kValueElementRole, QVariant::fromValue(static_cast<void *>(value)));
    row->setSizeHint(QSize(0, 24));
    RefreshRow(lbxItems->count() - 1);
    // Selecting the new row runs lbxItemsClick, which fills the fields from the element; its name
    // and id must therefore be set before this.
    lbxItems->setCurrentRow(lbxItems->count() - 1);
    edtValName->setFocus();
}

// Deletes the selected value together with the sub-products that use it, after asking. The last
// value is refused, so at least one row remains afterwards.
void TQxDialogCustItemStock::imgValDeleteClick()
{
    const int row = lbxItems->currentRow();
    TXMLTag *value = RowValue(row);
    if (!value)
        return;
    if (lbxItems->count() == 1) {
        ShowMessageEx(mtInformation,
                      Escaped(_("You can't delete this value : a category should have at "
                                "least one value.")));
        return;
    }
    const QString name =
        Escaped(SplitValueName(ReadSiteLocString(value, kName, QString(), true)).Name);
    // Found before the question is asked, because their number decides which question appears and
    // is quoted in the warning.
    const TXMLTags users =
        CombinationsUsingValue(Item(), FSubitem_def->GetAttr(u"id"_s), value->GetAttr(u"id"_s));
    int answer = mrCancel;
    if (!users.isEmpty())
        answer = ShowMessageEx(
            mtWarning,
            FormatNumbers(FormatText(_("Removing the value \"%s\" will clear the %d subproduct "
                                       "information which are using it.<br><br>Do you want to "
                                       "continue ?"),
                                     name),
                          {users.size()}),
            smeYesNoCancel);
    else
        answer = ShowMessageEx(mtConfirmation, FormatText(_("Delete the value \"%s\" ?"), name),
                               smeYesNoCancel);
    // Both No and Cancel end here, before anything has been changed.
    if (answer != mrYes)
        return;
    // The combinations go with the value, so that none found above stays behind naming an id the
    // category no longer has.
    for (TXMLTag *subitem : users)
        TXMLTag::Remove(subitem);
    TXMLTag::Remove(value);
    {
        // Taking out the current row makes the list pick another and signal it halfway through the
        // change. The signals stay blocked until the new row is set, and ShowRow is called by hand
        // afterwards.
        const QSignalBlocker block(lbxItems);
        // takeItem hands the row over to the caller, so it has to be deleted here.
        delete lbxItems->takeItem(row);
        // The row that moves up into the gap is selected, or the new last one: deleting row 2 of
        // three leaves two rows and selects min(2, 1) = 1.
        lbxItems->setCurrentRow(std::min(row, lbxItems->count() - 1));
    }
    ShowRow(lbxItems->currentRow());
}

// Swaps the selected value with its neighbour; step must be -1 or 1. The elements are exchanged
// while the row is taken out and put back, which agree only for neighbours: moving B in A, B, C by
// 1 gives A, C, B both ways, but a step of 2 from A in A, B, C, D would give C, B, A, D against B,
// C, A, D.
void TQxDialogCustItemStock::MoveValue(int step)
{
    const int row = lbxItems->currentRow();
    const int other = row + step;
    TXMLTag *value = RowValue(row);
    TXMLTag *neighbour = RowValue(other);
    // At either end of the list the neighbour is null, so moving the first value up or the last
    // one down does nothing.
    if (!value || !neighbour || !value->Parent())
        return;
    value->Parent()->ExchangeTags(value, neighbour);
    const QSignalBlocker block(lbxItems);
    QListWidgetItem *moved = lbxItems->takeItem(row);
    lbxItems->insertItem(other, moved);
    lbxItems->setCurrentRow(other);
    ShowRow(other);
}

// Only checks that the category has a name; the edits are already in the element by now, so
// nothing is saved here. On a refusal the dialog stays open with the cursor in the name field.
void TQxDialogCustItemStock::btnOKClick()
{
    if (cbxCatName->currentText().trimmed().isEmpty()) {
        QApplication::beep();
        ShowMessageEx(mtInformation, Escaped(_("Please enter a category name")));
        cbxCatName->setFocus();
        return;
    }
    done(mrOK);
}
