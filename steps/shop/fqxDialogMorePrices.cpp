/*
 * Edits a struck-through price and a list of quantity rules held entirely in the list widget: each
 * item shows a sentence and carries its raw "quantity:price" text, which Lines() collects.
 * Choosing a line fills the two fields, Add and Modify check them and put a rule back in, and OK
 * turns the lines into FPricesOnQty. Row 0 is treated as no choice, so it can be neither changed
 * nor deleted here. A hook installed at the end copies the opener's values in and, after OK, the
 * results out.
 */
#include "steps/shop/fqxDialogMorePrices.h"

#include "SharedUni/sNKUtilsNames.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"
#include "model/uqxMainServices.h"
#include "model/uqxSite.h"
#include "model/uqxSubProducts.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The raw rule of a list line; its text is the sentence it is shown with.
constexpr int kRuleRole = Qt::UserRole;

// The focus moves only after the message has closed, so the user lands on the control to correct;
// null leaves the focus where it was.
void Refuse(QWidget *focus, const QString &text)
{
    qxMessageDlg(text, mtInformation, TQxMsgDlgButtons::OK);
    if (focus)
        focus->setFocus();
}

} // namespace

// ---- Number keys ----------------------------------------------------------------------------

TQxNumberKeys::TQxNumberKeys(QLineEdit *edit, TMode mode)
    : QObject(edit)
    , FMode(mode)
{
    // The edit is both parent and watched object, so the filter lives exactly as long as the field
    // and needs no pointer kept elsewhere.
    edit->installEventFilter(this);
}

// Returning true swallows the key before the line edit sees it; every other event takes the normal
// path.
bool TQxNumberKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *edit = qobject_cast<QLineEdit *>(watched);
        if (edit && Filter(edit, static_cast<QKeyEvent *>(event)))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

bool TQxNumberKeys::Filter(QLineEdit *edit, const QKeyEvent *key) const
{
    const QString text = key->text();
    // Arrows, Backspace, Enter and the like yield no single printable character, and shortcuts
    // carry a modifier: they pass unfiltered.
    if (text.size() != 1 || !text.at(0).isPrint() ||
        (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    const QChar c = text.at(0);
    // isDigit() also accepts the digits of other scripts; the limit of 128 keeps those out, and
    // they are dropped further down.
    if (c.isDigit() && c.unicode() < 128)
        return false;
    // The text as it will be once the selection is replaced.
    QString rest = edit->text();
    int caret = edit->cursorPosition();
    // With "1.5" fully selected, a typed "." is measured against an empty text, so it is not
    // refused as a second point.
    if (edit->hasSelectedText()) {
        caret = edit->selectionStart();
        rest.remove(caret, edit->selectedText().size());
    }
    if (FMode == PictureList)
        return c != u',';
    const QString separator = QLocale().decimalPoint();
    if (c == u'.' || (separator.size() == 1 && c == separator.at(0))) {
        if (rest.contains(u'.'))
            return true;
        // With a decimal comma in the user's locale, "1" followed by the comma key becomes "1.":
        // the point is inserted here and the key itself reported as dropped, so no comma reaches
        // the field.
        if (c != u'.') {
            edit->insert(u"."_s);
            return true;
        }
        return false;
    }
    if (c == u'-' && FMode != Decimal) {
        if (rest.contains(u'-'))
            return true;
        // SignedAtStart takes "-" before the "5" of "5" but drops it after; Signed takes it at
        // either place. In Decimal mode the key never gets here and is dropped below.
        return FMode == SignedAtStart && caret != 0;
    }
    return true;
}

// ---- The dialog -----------------------------------------------------------------------------

TQxDialogMorePrices::TQxDialogMorePrices(QWidget *AOwner)
    : TQxCustomDialog(AOwner)
{
    setObjectName(u"QxDialogMorePrices"_s);
    // CustomizeWindowHint switches off the default title bar buttons, so only the title and the
    // close button named here appear.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(_("More prices"));

    lblStrikedPrice = Named(new QLabel(_("Strike out price"), this), u"lblStrikedPrice"_s);
    edtStrikedPrice = Named(new QLineEdit(this), u"edtStrikedPrice"_s);
    edtStrikedPrice->setAlignment(Qt::AlignRight);
    new TQxNumberKeys(edtStrikedPrice, TQxNumberKeys::SignedAtStart);
    lblStrikedPrice->setBuddy(edtStrikedPrice);

    lblPricesOnQty =
        Named(new QLabel(_("Prices according to quantity"), this), u"lblPricesOnQty"_s);
    lbxPricesOnQty = Named(new QListWidget(this), u"lbxPricesOnQty"_s);
    lbxPricesOnQty->setUniformItemSizes(true);
    lbxPricesOnQty->setMinimumWidth(380);
    lblPricesOnQty->setBuddy(lbxPricesOnQty);

    auto *group = Named(new QGroupBox(this), u"grpQtyRule"_s);
    lblQty = Named(new QLabel(_("Quantity"), group), u"lblQty"_s);
    edtQty = Named(new QLineEdit(group), u"edtQty"_s);
    edtQty->setAlignment(Qt::AlignRight);
    // Digits only: neither a sign nor a decimal point can be entered as a quantity.
    edtQty->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]*"_s), edtQty));
    lblQty->setBuddy(edtQty);
    lblQtyPrice = Named(new QLabel(_("Price"), group), u"lblQtyPrice"_s);
    edtQtyPrice = Named(new QLineEdit(group), u"edtQtyPrice"_s);
    edtQtyPrice->setAlignment(Qt::AlignRight);
    lblQtyPrice->setBuddy(edtQtyPrice);
    btnAddQtyRule = Named(new QPushButton(_("Add"), group), u"btnAddQtyRule"_s);
    imgModifyQtyRule =
        MakeSpeedButton(group, u"imgModifyQtyRule"_s, u"pencil-outline"_s, _("Modify"));
    imgDeleteQtyRule =
        MakeSpeedButton(group, u"imgDeleteQtyRule"_s, u"trash-can-outline"_s, _("Delete"));

    QHBoxLayout *buttons = MakeOKCancelRow(this, btnOK, btnCancel, _("OK"));

    auto *rule = new QGridLayout(group);
    rule->addWidget(lblQty, 0, 0);
    rule->addWidget(lblQtyPrice, 0, 1);
    rule->addWidget(edtQty, 1, 0);
    rule->addWidget(edtQtyPrice, 1, 1);
    rule->addWidget(btnAddQtyRule, 1, 2);
    rule->addWidget(imgModifyQtyRule, 1, 3);
    rule->addWidget(imgDeleteQtyRule, 1, 4);
    auto *striked = new QHBoxLayout;
    striked->addWidget(lblStrikedPrice);
    striked->addWidget(edtStrikedPrice);
    striked->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(striked);
    layout->addSpacing(6);
    layout->addWidget(lblPricesOnQty);
    layout->addWidget(lbxPricesOnQty, 1);
    layout->addWidget(group);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    connect(lbxPricesOnQty, &QListWidget::currentRowChanged, this,
            [this] { lbxPricesOnQtyClick(); });
    connect(btnAddQtyRule, &QPushButton::clicked, this, [this] { btnAddQtyRuleClick(false); });
    connect(imgModifyQtyRule, &QToolButton::clicked, this, [this] { btnAddQtyRuleClick(true); });
    connect(imgDeleteQtyRule, &QToolButton::clicked, this, [this] { lylDeleteQtyRuleClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });

    AfterConstruction();
    // Nothing is chosen yet, so this starts the dialog with empty fields and with Modify and
    // Delete hidden.
    lbxPricesOnQtyClick();
}

void TQxDialogMorePrices::AddLine(int index, const QString &line)
{
    auto *item = new QListWidgetItem(RuleDisplayText(line, QxMainServices().FCurrentSite));
    // The raw rule travels with the item because the sentence shown is for reading only; Lines()
    // never has to parse it back.
    item->setData(kRuleRole, line);
    item->setSizeHint(QSize(0, 24));
    lbxPricesOnQty->insertItem(index, item);
}

void TQxDialogMorePrices::SetLines(const QStringList &lines)
{
    // Without the blocker, clearing and filling could run lbxPricesOnQtyClick for rows in passing;
    // it is called once at the end instead.
    const QSignalBlocker block(lbxPricesOnQty);
    lbxPricesOnQty->clear();
    for (const QString &line : lines) {
        // An empty entry gets no row, so row numbers are positions in Lines(), not in the list
        // passed in.
        if (!line.isEmpty())
            AddLine(lbxPricesOnQty->count(), line);
    }
    lbxPricesOnQty->setCurrentRow(-1);
    lbxPricesOnQtyClick();
}

QStringList TQxDialogMorePrices::Lines() const
{
    QStringList lines;
    for (int i = 0; i < lbxPricesOnQty->count(); ++i)
        lines << lbxPricesOnQty->item(i)->data(kRuleRole).toString();
    return lines;
}

// The list can have a current item that is not selected, so both are tested before a row counts as
// chosen; otherwise the result is -1.
int TQxDialogMorePrices::ChosenLine() const
{
    const QListWidgetItem *item = lbxPricesOnQty->currentItem();
    return item && item->isSelected() ? lbxPricesOnQty->row(item) : -1;
}

void TQxDialogMorePrices::lbxPricesOnQtyClick()
{
    const int chosen = ChosenLine();
    // Covers -1 for no choice as well as row 0, the product's own price.
    if (chosen <= 0) {
        edtQty->clear();
        edtQtyPrice->clear();
        imgModifyQtyRule->hide();
        imgDeleteQtyRule->hide();
        return;
    }
    const QString line = Lines().at(chosen);
    const qsizetype colon = line.indexOf(u':');
    // "10:4.5" is cut at the colon into quantity "10" and price "4.5"; a line without a colon is
    // all quantity and leaves the price empty.
    edtQty->setText(TrimLeadingZeros(colon < 0 ? line : line.left(colon)));
    edtQtyPrice->setText(TrimLeadingZeros(colon < 0 ? QString() : line.mid(colon + 1)));
    imgModifyQtyRule->show();
    imgDeleteQtyRule->show();
}

// Checks the choice, the quantity, the price and then duplicates, and touches the list only when
// all of them pass, so a refusal leaves the rules and the typed text as they were.
void TQxDialogMorePrices::btnAddQtyRuleClick(bool modify)
{
    const int chosen = ChosenLine();
    if (modify && chosen <= 0) {
        Refuse(nullptr,
               _("Modification can't be applied no values are selected in the list. If you want "
                 "to add these values to the list use the \"Add\" button instead. And if you "
                 "want to update existing value select them first in the list before to apply "
                 "your changes."));
        return;
    }
    const QString invalid = _("Please enter a valid value for:") + u' ';
    double quantity = 0, price = 0;
    if (!ReadTypedNumber(edtQty->text(), quantity)) {
        Refuse(edtQty, invalid + _("Quantity"));
        return;
    }
    if (!ReadTypedNumber(edtQtyPrice->text(), price)) {
        Refuse(edtQtyPrice, invalid + _("Price"));
        return;
    }
    QStringList lines = Lines();
    const int existing = FindRuleByQuantity(lines, quantity);
    // With rules for 1, 5 and 10 and the 5 chosen, Modify may keep quantity 5, since the rule
    // found is the chosen one, but may not turn it into 10. Add is refused for any quantity
    // already present.
    if (existing >= 0 && !(modify && RuleQuantity(lines.at(chosen)) == quantity)) {
        Refuse(lbxPricesOnQty,
               FormatText(_("This %s already exists. To update its value select it in the list "
                            "and click on the \"Modify\" button."),
                          u'"' + _("Quantity") + u" >= "_s + edtQty->text() + u'"'));
        return;
    }
    const TQxSite *site = QxMainServices().FCurrentSite;
    // The price is written with the decimals of the site's currency, or two when no site is open.
    const QString priceText = RulePriceText(price, site ? site->SiteCurrencyDecimals() : 2);
    const QString quantityText = edtQty->text().trimmed();
    {
        // The fields hold the new rule until it is in: choosing lines on the way fills nothing.
        const QSignalBlocker block(lbxPricesOnQty);
        // Modify is a removal followed by an insertion, because a new quantity may belong at
        // another place. The rule leaves both the widget and the local copy, as the position below
        // is looked up in the copy and used in the widget.
        if (modify) {
            delete lbxPricesOnQty->takeItem(chosen);
            lines.removeAt(chosen);
        }
        const int index = FindRuleInsertPosition(lines, quantity);
        AddLine(index, RuleLine(quantityText, priceText));
        lbxPricesOnQty->setCurrentRow(index);
    }
    // The signals were blocked during the change, so the fields and the two buttons are refreshed
    // from the new current line here.
    lbxPricesOnQtyClick();
}

void TQxDialogMorePrices::lylDeleteQtyRuleClick()
{
    const int chosen = ChosenLine();
    if (chosen > 0) {
        {
            const QSignalBlocker block(lbxPricesOnQty);
            delete lbxPricesOnQty->takeItem(chosen);
            // The rule that moves up into the freed row becomes the choice. Of rows 0 to 2,
            // deleting row 1 chooses the former row 2; deleting row 2 leaves two rows and no
            // choice.
            lbxPricesOnQty->setCurrentRow(chosen < lbxPricesOnQty->count() ? chosen : -1);
        }
        if (lbxPricesOnQty->currentRow() < 0)
            lbxPricesOnQty->clearSelection();
    }
    lbxPricesOnQtyClick();
}

void TQxDialogMorePrices::btnOKClick()
{
    // Set on OK only, so the field stays empty when the dialog is cancelled.
    FPricesOnQty = StoredRules(Lines());
    done(mrOK);
}

void InstallMorePricesDialog()
{
    EditorHooks().DialogMorePrices = [](const TQxDialogMorePricesArgs &args) {
        TQxDialogMorePricesResult result;
        TQxDialogMorePrices dialog(args.AOwner);
        dialog.edtStrikedPrice->setText(args.edtStrikedPrice);
        dialog.SetLines(args.lbxPricesOnQty);
        result.ModalResult = ExecModal(dialog);
        // The dialog lives on the stack of this call, so its values are copied out before it goes;
        // after a cancel the result carries nothing but ModalResult.
        if (result.ModalResult == mrOK) {
            result.edtStrikedPrice = dialog.edtStrikedPrice->text();
            result.FPricesOnQty = dialog.FPricesOnQty;
        }
        return result;
    };
}
