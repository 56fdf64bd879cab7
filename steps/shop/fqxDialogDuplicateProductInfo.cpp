/*
 * Asks which kinds of information to copy from one product and which products of its catalogue
 * receive them, and hands the answer back through an editor hook. The constructor makes a tickable
 * row for each other product and puts its tag into FRowItems at the same index, so the two lists
 * must stay in step. Changes to a box, the option or a row lead to chkCopyCTTClick, which decides
 * whether OK can be pressed. The hook runs the dialog modally and, after OK, reads the answer from
 * the widgets while the dialog still exists.
 */
#include "steps/shop/fqxDialogDuplicateProductInfo.h"

#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"
#include "model/uqxTopic.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

QLabel *BoldLabel(const QString &text, QWidget *parent, const QString &name)
{
    auto *label = Named(new QLabel(text, parent), name);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

// ATopic may be null; the list then stays empty and the rest of the dialog is built as usual.
TQxDialogDuplicateProductInfo::TQxDialogDuplicateProductInfo(QWidget *AOwner, TQxTopic *ATopic,
                                                             TXMLTag *AItem)
    : TQxCustomDialog(AOwner)
    , FTopic(ATopic)
{
    setObjectName(u"QxDialogDuplicateProductInfo"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(_("Duplicate Product Information"));
    resize(483, 379);

    lblWhat = BoldLabel(_("Product information to copy"), this, u"lblWhat"_s);
    chkCopyCTT =
        Named(new QCheckBox(_("Sub-product categories (color, size...)"), this), u"chkCopyCTT"_s);
    chkCopyPrices = Named(new QCheckBox(_("Product prices"), this), u"chkCopyPrices"_s);
    chkCopyShippingValues = Named(new QCheckBox(_("Product shipping prices and weights"), this),
                                  u"chkCopyShippingValues"_s);
    lblTo = BoldLabel(_("Copy to"), this, u"lblTo"_s);
    rbtAllProducts =
        Named(new QRadioButton(_("All products of this catalog"), this), u"rbtAllProducts"_s);
    rbtSelectedProducts =
        Named(new QRadioButton(_("A selection of products"), this), u"rbtSelectedProducts"_s);
    lvwProducts = Named(new QTreeWidget(this), u"lvwProducts"_s);
    lvwProducts->setHeaderHidden(true);
    lvwProducts->setColumnCount(1);
    lvwProducts->setRootIsDecorated(false);
    lvwProducts->setSelectionBehavior(QAbstractItemView::SelectRows);
    sbtSelectAll =
        MakeSpeedButton(this, u"sbtSelectAll"_s, u"checkbox-multiple-outline"_s, _("Select all"));
    sbtUnselectAll = MakeSpeedButton(this, u"sbtUnselectAll"_s,
                                     u"checkbox-multiple-blank-outline"_s, _("Unselect all"));
    // This call supplies btnOK and btnCancel, so it has to come before their connections and
    // before the first chkCopyCTTClick, which uses btnOK.
    QHBoxLayout *buttons = MakeOKCancelRow(this, btnOK, btnCancel, _("OK"));

    auto *selection = new QHBoxLayout;
    selection->addWidget(sbtSelectAll);
    selection->addWidget(sbtUnselectAll);
    selection->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblWhat);
    layout->addWidget(chkCopyCTT);
    layout->addWidget(chkCopyPrices);
    layout->addWidget(chkCopyShippingValues);
    layout->addSpacing(8);
    layout->addWidget(lblTo);
    layout->addWidget(rbtAllProducts);
    layout->addWidget(rbtSelectedProducts);
    layout->addWidget(lvwProducts, 1);
    layout->addLayout(selection);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    // Listening to clicked is enough here, since nothing in this class ticks these boxes from
    // code.
    for (QCheckBox *box : {chkCopyCTT, chkCopyPrices, chkCopyShippingValues})
        connect(box, &QCheckBox::clicked, this, [this] { chkCopyCTTClick(); });
    // One connection serves both options: they share a parent and exclude each other, so choosing
    // rbtSelectedProducts unticks rbtAllProducts and fires its toggled signal.
    connect(rbtAllProducts, &QRadioButton::toggled, this, [this] {
        EnableProductList();
        chkCopyCTTClick();
    });
    connect(lvwProducts, &QTreeWidget::itemChanged, this, [this] { chkCopyCTTClick(); });
    connect(sbtSelectAll, &QToolButton::clicked, this, [this] { lylSelectAllClick(); });
    connect(sbtUnselectAll, &QToolButton::clicked, this, [this] { lylUnselectAllClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOK); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });

    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The dialog opens with every product chosen, hence with the list disabled, and with OK
    // disabled because no box is ticked yet.
    rbtAllProducts->setChecked(true);
    EnableProductList();
    chkCopyCTTClick();
    if (FTopic) {
        // Setting the flags and the tick of a row fires itemChanged, and each firing would scan
        // the whole list again through chkCopyCTTClick.
        const QSignalBlocker block(lvwProducts);
        for (TXMLTag *item : FTopic->Item_GetAllItems()) {
            // The edited product is the source of the copy, so it cannot also be a target.
            if (item == AItem)
                continue;
            // value(0) gives null when the item has no bricks. The row is then added with an empty
            // title, so the product can still be chosen.
            const TXMLTag *first = FTopic->Item_GetBrickVals(item, -1).value(0);
            // Titles are markup; the list shows them as the visitor reads them.
            auto *row = new QTreeWidgetItem(
                lvwProducts, {HTMLToText(first ? first->ReadString(u"title"_s) : QString())});
            row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
            row->setCheckState(0, Qt::Unchecked);
            // Skipping AItem skips it in both lists. With products A, B and C and B being edited,
            // row 0 is A, row 1 is C, and FRowItems holds A and C.
            FRowItems << item;
        }
    }
    QApplication::restoreOverrideCursor();
    AfterConstruction();
}

// A row number outside the list gives no item and counts as not ticked.
bool TQxDialogDuplicateProductInfo::RowChecked(int row) const
{
    const QTreeWidgetItem *item = lvwProducts->topLevelItem(row);
    return item && item->checkState(0) == Qt::Checked;
}

bool TQxDialogDuplicateProductInfo::AnyBoxTicked() const
{
    return chkCopyCTT->isChecked() || chkCopyPrices->isChecked() ||
           chkCopyShippingValues->isChecked();
}

// The scan stops at the first ticked row. With prices ticked, the selection option chosen and no
// row ticked, OK stays disabled; ticking one row enables it.
void TQxDialogDuplicateProductInfo::chkCopyCTTClick()
{
    bool anyRow = false;
    for (int i = 0; i < lvwProducts->topLevelItemCount() && !anyRow; ++i)
        anyRow = RowChecked(i);
    btnOK->setEnabled(AnyBoxTicked() && (rbtAllProducts->isChecked() || anyRow));
}

// Disabling the list leaves its ticks alone, so a selection is still there when the user comes
// back to that option.
void TQxDialogDuplicateProductInfo::EnableProductList()
{
    const bool selection = !rbtAllProducts->isChecked();
    lvwProducts->setEnabled(selection);
    sbtSelectAll->setEnabled(selection);
    sbtUnselectAll->setEnabled(selection);
}

void TQxDialogDuplicateProductInfo::lylSelectAllClick()
{
    {
        // The block silences only the widget's own signals; the view still repaints. It ends with
        // the inner braces, and OK is then worked out once instead of once per row.
        const QSignalBlocker block(lvwProducts);
        for (int i = 0; i < lvwProducts->topLevelItemCount(); ++i)
            lvwProducts->topLevelItem(i)->setCheckState(0, Qt::Checked);
    }
    chkCopyCTTClick();
}

void TQxDialogDuplicateProductInfo::lylUnselectAllClick()
{
    {
        const QSignalBlocker block(lvwProducts);
        for (int i = 0; i < lvwProducts->topLevelItemCount(); ++i)
            lvwProducts->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
    }
    // With the selection option chosen, no row is left ticked and OK becomes disabled.
    chkCopyCTTClick();
}

// The stored function captures nothing, so it does not depend on any object staying alive.
void InstallDuplicateProductInfoDialog()
{
    EditorHooks().DialogDuplicateProductInfo = [](const TQxDialogDuplicateProductInfoArgs &args) {
        TQxDialogDuplicateProductInfoResult result;
        TQxDialogDuplicateProductInfo dialog(args.AOwner, args.ATopic, args.AItem);
        result.ModalResult = ExecModal(dialog);
        // After anything but OK only ModalResult is filled in, and the other members keep their
        // defaults.
        if (result.ModalResult != mrOK)
            return result;
        result.chkCopyCTT = dialog.chkCopyCTT->isChecked();
        result.chkCopyPrices = dialog.chkCopyPrices->isChecked();
        result.chkCopyShippingValues = dialog.chkCopyShippingValues->isChecked();
        result.rbtAllProducts = dialog.rbtAllProducts->isChecked();
        result.rbtSelectedProducts = dialog.rbtSelectedProducts->isChecked();
        // Only the products that receive the copy: every row, or the ticked ones.
        for (int i = 0; i < dialog.FRowItems.size(); ++i) {
            const bool checked = dialog.RowChecked(i);
            // With three rows and the second ticked, the option for all products returns three
            // entries flagged false, true, false; the selection returns just the second.
            if (result.rbtAllProducts || checked)
                result.lvwProducts << TQxDuplicateProductRow{dialog.FRowItems.at(i), checked};
        }
        return result;
    };
}
