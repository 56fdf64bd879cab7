/*
 * Edits a shop's payment modes: FPayments owns one object for each row of lbxPayments, in the same
 * order, and the tabs show the mode of the selected row. lbxPaymentsClick fills the tabs while
 * FUpdating is raised; the widgets' handlers ask Edited(), which is null during that time, and
 * otherwise write a change straight into the mode. The site's own list of modes is replaced as a
 * whole by SavePayments. Code that adds, removes or moves a mode must keep rows and FPayments in
 * step and then call lbxPaymentsClick, because SelectRow emits no signal.
 */
#include "steps/shop/fqxDialogPayments.h"

#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKControls.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/uqxMainServicesUI.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"
#include "model/uqxElementRows.h"
#include "model/uqxMainServices.h"
#include "model/uqxPayment.h"
#include "model/uqxPaymentFields.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "steps/shop/fqxDialogAddPayment.h"
#include "steps/shop/uqxPaymentFieldControls.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace QxElementRows;

namespace {

constexpr int kLinkECommerceHelp = 29;
constexpr int kLinkPayPalUploadHelp = 74;
constexpr int kZoneColumn = 0;
constexpr int kChargeColumn = 1;
// Each name is at once an entry of the colour list, the value stored in the mode and a part of the
// button picture's file name. They are therefore not translated, and a renamed one would no longer
// match stored modes or pictures.
const QStringList kPayPalColors = {u"gold"_s, u"blue"_s, u"silver"_s, u"black"_s, u"white"_s};

// Takes the first character of the locale's decimal text and falls back to a full stop if that
// text is empty. SaveZones passes it on when the charges are written.
QChar DecimalPoint()
{
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? u'.' : point.at(0);
}

// The file of an icon name: the user's own icons first, then the program's.
QString IconFile(const QString &name)
{
    if (name.isEmpty())
        return {};
    // Folder and name are joined without a separator, so both folder paths must end with one. A
    // user's file hides a program file of the same name, and a name found in neither folder gives
    // an empty result, which is shown as no icon.
    for (const QString &folder : {UserTemplatesFolder(u"shopcart"_s), ShopTemplatesFolder()}) {
        if (QFileInfo(folder + name).isFile())
            return folder + name;
    }
    return {};
}

// For gold and a rounded button this gives ui/btn/btn-pp-gold-pill.png below the data folder. The
// file is not checked here; TColorDelegate does that before it draws.
QString PayPalButtonFile(const QString &color, bool pill)
{
    return QxMainServices().DataDir() + u"ui/btn/btn-pp-"_s + color + u'-' +
           (pill ? u"pill"_s : u"rect"_s) + u".png"_s;
}

// A picture shrunk into the rectangle (never enlarged), centred over the background.
void DrawPicture(QPainter *painter, const QStyleOptionViewItem &option, const QString &file)
{
    // A file that does not decode leaves just the background that the caller has painted.
    const QImage image(file);
    if (image.isNull())
        return;
    const QRect box = option.rect.adjusted(2, 2, -2, -2);
    QSize size = image.size();
    // A rectangle of 160 by 36 leaves a box of 156 by 32. A picture of 312 by 32 is halved to 156
    // by 16 to keep its proportions, while one of 48 by 24 fits and keeps its size.
    if (size.width() > box.width() || size.height() > box.height())
        size.scale(box.size(), Qt::KeepAspectRatio);
    const QImage shown = image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QRect target(QPoint(0, 0), shown.size());
    target.moveCenter(box.center());
    painter->drawImage(target, shown);
}

// The delegates below that replace paint do not call the base class, so they have to draw the
// background and the selection colour themselves.
void FillBackground(QPainter *painter, const QStyleOptionViewItem &option)
{
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(option.rect,
                      option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
}

// The mode list draws each mode's title: italic and grey for a mode the cart does not offer.
class TPaymentRowDelegate : public QStyledItemDelegate
{
public:
    // The page is both the parent and the source of the data: the rows themselves carry no title,
    // so painting asks the page for its modes.
    TPaymentRowDelegate(TQxDialogPayments *page)
        : QStyledItemDelegate(page)
        , FPage(page)
    {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // While the page rebuilds its list, rows and modes can be out of step, so nothing is drawn
        // until the flag is lowered.
        if (FPage->FUpdating)
            return;
        FillBackground(painter, option);
        const QList<TQxPayment *> payments = FPage->Payments();
        // value() gives null for a row beyond the list instead of failing, and the next test
        // catches it.
        const TQxPayment *payment = payments.value(index.row());
        // A mode with no fields or no scripts gets the row's background but no title.
        if (!payment || payment->Ffields.isEmpty() || payment->Fscripts.isEmpty())
            return;
        painter->save();
        QFont font = option.font;
        const bool selected = option.state & QStyle::State_Selected;
        QColor color = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        // The grey replaces the highlighted text colour too, so a disabled mode can be told apart
        // even while its row is selected.
        if (!payment->Enabled()) {
            font.setItalic(true);
            color = option.palette.color(QPalette::Disabled, QPalette::Text);
        }
        painter->setFont(font);
        painter->setPen(color);
        painter->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          payment->Title());
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The default width is kept and the height fixed; the item's own text is just a number and
        // says nothing about the room the row needs.
        return {QStyledItemDelegate::sizeHint(option, index).width(), 32};
    }

private:
    TQxDialogPayments *FPage;
};

// The icon list shows the pictures; the empty entry says there is none.
class TIconDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        FillBackground(painter, option);
        // The entry's data holds the file name without a folder. A name whose file is gone is
        // drawn like the empty entry.
        const QString file = IconFile(index.data(Qt::UserRole).toString());
        if (!file.isEmpty()) {
            DrawPicture(painter, option, file);
            return;
        }
        painter->drawText(option.rect, Qt::AlignCenter, _("< no icon >"));
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), 36};
    }
};

// The colour list shows the PayPal buttons of each colour, rounded or not.
class TColorDelegate : public QStyledItemDelegate
{
public:
    // The box is read at each paint instead of being copied, so the pictures follow it, but a
    // change of the box needs RepaintColors to become visible.
    TColorDelegate(QObject *parent, const QCheckBox *pill)
        : QStyledItemDelegate(parent)
        , FPill(pill)
    {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        FillBackground(painter, option);
        const QString file = PayPalButtonFile(index.data().toString(), FPill->isChecked());
        // A colour without a picture file shows an empty row; the entry can still be chosen.
        if (QFileInfo(file).isFile())
            DrawPicture(painter, option, file);
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), 30};
    }

private:
    const QCheckBox *FPill;
};

// The payment-type list shows each entry's label.
class TLabelDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Just the drawn text is replaced. The item keeps the raw entry, which the handler in
    // BuildModeTab reads when it stores the selection.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text = PaymentEntryLabel(index.data().toString());
    }
};

// The zone grid shows the names of its countries.
class TZoneDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The cell keeps the country codes and only their drawing is changed. SaveZones and the zone
    // buttons read the cell's text, so names must not be written into it.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const TQxSite *site = QxMainServices().FCurrentSite;
        if (index.column() != kZoneColumn || !site || option->text.isEmpty())
            return;
        // If no name is found for the codes, the codes themselves stay visible.
        const QString names = site->GetSC_CountriesAsList(GetUILanguageID(), option->text, false);
        if (!names.isEmpty())
            option->text = names;
    }
};

// Keys a charge accepts: digits, one "." and one "%".
bool ChargeKeyAccepted(const QString &cell, QChar typed)
{
    // Judges one key against the text already there: "2.5" takes no second point but accepts a
    // percent sign and becomes "2.5%", after which another percent sign is refused. Backspace has
    // to be let through by name, since it arrives as a character too.
    if (typed.isDigit() || typed == u'\b')
        return true;
    if (typed == u'.' || typed == u'%')
        return !cell.contains(typed);
    return false;
}

// The wrapping matters for headings whose text comes from the payment mode and can be long.
QLabel *Heading(const QString &text, QWidget *parent, const QString &name)
{
    auto *label = Named(new QLabel(text, parent), name);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

} // namespace

// Builds the tab control before its tabs, because each tab builder adds its page to it. The order
// of those calls is the order of the tabs. FinishConstruction comes last, when the widgets it may
// need exist.
TQxDialogPayments::TQxDialogPayments(QWidget *owner, bool bCreateAsFrame)
    : TQxShopPage(owner, bCreateAsFrame, "SetPaymentsModified")
{
    setObjectName(u"DialogPayments"_s);
    setWindowTitle(_("Payment Modes Configuration"));
    // The choice of a preset is a replaceable function: it gets the callbacks already in use and
    // answers a file path, or an empty text when the dialog was not confirmed.
    FChoosePreset = [](QWidget *parent, const QString &callbacksAlreadyUsed) {
        TQxDialogAddPayment dialog(parent, callbacksAlreadyUsed);
        return ExecModal(dialog) == mrOK ? dialog.FPaymentTemplate : QString();
    };
    auto *row = new QHBoxLayout(Body());
    row->setContentsMargins(0, 0, 0, 0);
    auto *left = new QWidget(Body());
    left->setMinimumWidth(200);
    row->addWidget(left, 1);
    BuildListColumn(left);
    PageControlPaymentInfo = Named(new QTabWidget(Body()), u"PageControlPaymentInfo"_s);
    // Long captions of a provider's fields must not push the mode list out of the page.
    PageControlPaymentInfo->setMinimumWidth(420);
    PageControlPaymentInfo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(PageControlPaymentInfo, 3);
    BuildPresentationTab();
    BuildChargesTab();
    BuildMerchantTab();
    BuildButtonTab();
    BuildModeTab();
    BuildDetailsTab();
    BuildReturnTab();
    BuildScriptTab();
    // Stays hidden until lbxPaymentsClick finds a selected mode to show.
    PageControlPaymentInfo->setVisible(false);

    btnHelp = Named(new QPushButton(_("Help"), this), u"btnHelp"_s);
    ButtonBar()->insertWidget(0, btnHelp);
    connect(btnHelp, &QPushButton::clicked, this, &TQxDialogPayments::btnHelpClick);
    FinishConstruction();
}

// The modes are created without a parent, so Qt does not delete them with the page.
TQxDialogPayments::~TQxDialogPayments()
{
    ClearPaymentList();
}

// Creates the page's main switch, the four list buttons and the list. The switch listens to
// clicked, so code that sets it must call its handler itself, as Load does.
void TQxDialogPayments::BuildListColumn(QWidget *parent)
{
    auto *column = new QVBoxLayout(parent);
    column->setContentsMargins(0, 0, 0, 0);
    chkShopcartPayModeEnabled =
        Named(new QCheckBox(_("Payment modes"), parent), u"chkShopcartPayModeEnabled"_s);
    column->addWidget(chkShopcartPayModeEnabled);
    auto *buttons = new QHBoxLayout;
    sbtAddPayment =
        MakeSpeedButton(parent, u"sbtAddPayment"_s, u"plus-circle"_s, _("Add a new payment mode"));
    sbtDeletePayment = MakeSpeedButton(parent, u"sbtDeletePayment"_s, u"trash-can-outline"_s,
                                       _("Delete selected payment mode"));
    sbtMovePaymentUp = MakeSpeedButton(parent, u"sbtMovePaymentUp"_s, u"arrow-up-bold"_s,
                                       _("Move payment mode up"));
    sbtMovePaymentDown = MakeSpeedButton(parent, u"sbtMovePaymentDown"_s, u"arrow-down-bold"_s,
                                         _("Move payment mode down"));
    for (QToolButton *button :
         {sbtAddPayment, sbtDeletePayment, sbtMovePaymentUp, sbtMovePaymentDown})
        buttons->addWidget(button);
    buttons->addStretch();
    column->addLayout(buttons);
    lbxPayments = Named(new QListWidget(parent), u"lbxPayments"_s);
    lbxPayments->setSelectionMode(QAbstractItemView::SingleSelection);
    // A view does not take ownership of its delegate; the page, given as parent, does.
    lbxPayments->setItemDelegate(new TPaymentRowDelegate(this));
    column->addWidget(lbxPayments, 1);

    connect(chkShopcartPayModeEnabled, &QCheckBox::clicked, this,
            &TQxDialogPayments::chkShopcartPayModeEnabledClick);
    connect(sbtAddPayment, &QToolButton::clicked, this, &TQxDialogPayments::sbtAddPaymentClick);
    connect(sbtDeletePayment, &QToolButton::clicked, this,
            &TQxDialogPayments::sbtDeletePaymentClick);
    connect(sbtMovePaymentUp, &QToolButton::clicked, this,
            &TQxDialogPayments::sbtMovePaymentUpClick);
    connect(sbtMovePaymentDown, &QToolButton::clicked, this,
            &TQxDialogPayments::sbtMovePaymentDownClick);
    // After the selection: on a click the current row changes before the row is selected.
    connect(lbxPayments, &QListWidget::itemSelectionChanged, this, [this] {
        // Code that changes the list under this flag calls lbxPaymentsClick itself when it is
        // done, so a signal in between must not fill the tabs from a half-changed list.
        if (!FUpdating)
            lbxPaymentsClick();
    });
}

// The handlers here share one pattern: with a mode from Edited() they write the value into it and
// mark the page as modified; without one, as while the tabs are filled, they do nothing.
void TQxDialogPayments::BuildPresentationTab()
{
    tabPresentation = Named(new QWidget, u"tabPresentation"_s);
    PageControlPaymentInfo->addTab(tabPresentation, _("Presentation"));
    auto *grid = new QGridLayout(tabPresentation);
    lblIServicesWarning = Named(
        new QLabel(_("The i-services are required for this payment to work. Please activate them "
                     "from the Zanvo \"Options > i-Services\" step."),
                   tabPresentation),
        u"lblIServicesWarning"_s);
    lblIServicesWarning->setWordWrap(true);
    MakeRed(lblIServicesWarning);
    grid->addWidget(lblIServicesWarning, 0, 0, 1, 3);
    edtPaymentTitle = Named(new QLineEdit(tabPresentation), u"edtPaymentTitle"_s);
    memPaymentDesc = Named(new QPlainTextEdit(tabPresentation), u"memPaymentDesc"_s);
    memPaymentInstr = Named(new QPlainTextEdit(tabPresentation), u"memPaymentInstr"_s);
    grid->addWidget(new QLabel(_("Name"), tabPresentation), 1, 0);
    grid->addWidget(edtPaymentTitle, 1, 1, 1, 2);
    grid->addWidget(new QLabel(_("Description"), tabPresentation), 2, 0);
    grid->addWidget(memPaymentDesc, 2, 1, 1, 2);
    grid->addWidget(new QLabel(_("Instructions"), tabPresentation), 3, 0);
    grid->addWidget(memPaymentInstr, 3, 1, 1, 2);
    chkPaymentEnabled =
        Named(new QCheckBox(_("Payment available on your website"), tabPresentation),
              u"chkPaymentEnabled"_s);
    grid->addWidget(chkPaymentEnabled, 4, 1, 1, 2);
    cbxPaymentIcon = Named(new QComboBox(tabPresentation), u"cbxPaymentIcon"_s);
    cbxPaymentIcon->setItemDelegate(new TIconDelegate(cbxPaymentIcon));
    cbxPaymentIcon->setMinimumWidth(160);
    btnBrowsePaymentIcon =
        Named(new QPushButton(_("Add"), tabPresentation), u"btnBrowsePaymentIcon"_s);
    grid->addWidget(new QLabel(_("Icon"), tabPresentation), 5, 0);
    grid->addWidget(cbxPaymentIcon, 5, 1);
    grid->addWidget(btnBrowsePaymentIcon, 5, 2);
    lblPresentation = Named(new TDzHTMLText(tabPresentation), u"lblPresentation"_s);
    lblPresentation->setWordWrap(true);
    // Only web addresses open; PaymentTextToHtml keeps no other link.
    lblPresentation->AutoOpenLink = false;
    connect(lblPresentation, &TDzHTMLText::LinkClicked, this, [](const QString &address) {
        if (address.startsWith(u"http://"_s, Qt::CaseInsensitive) ||
            address.startsWith(u"https://"_s, Qt::CaseInsensitive))
            ShellOpenURL(address);
    });
    grid->addWidget(lblPresentation, 6, 0, 1, 3);
    grid->setRowStretch(7, 1);
    grid->setColumnStretch(1, 1);

    connect(edtPaymentTitle, &QLineEdit::textChanged, this, [this] {
        if (TQxPayment *payment = Edited()) {
            payment->SetTitle(edtPaymentTitle->text());
            // The row's title is drawn from the mode and not from the item, so the list does not
            // notice the change and has to be repainted by hand.
            lbxPayments->viewport()->update();
            SetPaymentsModified();
        }
    });
    connect(memPaymentDesc, &QPlainTextEdit::textChanged, this, [this] {
        if (TQxPayment *payment = Edited()) {
            payment->SetDescription(memPaymentDesc->toPlainText());
            SetPaymentsModified();
        }
    });
    connect(memPaymentInstr, &QPlainTextEdit::textChanged, this, [this] {
        if (TQxPayment *payment = Edited()) {
            payment->SetInstructions(memPaymentInstr->toPlainText());
            SetPaymentsModified();
        }
    });
    connect(chkPaymentEnabled, &QCheckBox::clicked, this, [this] {
        if (TQxPayment *payment = Edited()) {
            payment->SetEnabled(chkPaymentEnabled->isChecked());
            // The repaint shows the title in italic grey or in the normal style, as the mode now
            // stands.
            lbxPayments->viewport()->update();
            SetPaymentsModified();
        }
    });
    connect(cbxPaymentIcon, &QComboBox::currentIndexChanged, this, [this] {
        if (TQxPayment *payment = Edited()) {
            // The entry's data is the file name; the first entry holds an empty one, so choosing
            // it removes the icon.
            payment->SetIconFilename(cbxPaymentIcon->currentData().toString());
            SetPaymentsModified();
        }
    });
    connect(btnBrowsePaymentIcon, &QPushButton::clicked, this,
            &TQxDialogPayments::btnBrowsePaymentIconClick);
}

// Zones, their charges and the charge for all other zones are kept in the mode as one text. A
// change in the grid or in the field below it therefore rewrites the whole text through SaveZones.
void TQxDialogPayments::BuildChargesTab()
{
    tabCharges = Named(new QWidget, u"tabCharges"_s);
    PageControlPaymentInfo->addTab(tabCharges, _("Charges"));
    auto *column = new QVBoxLayout(tabCharges);
    auto *explain = new QLabel(
        // xgettext:no-c-format
        _("You may configure additional charges depending on the delivery zone (for instance if "
          "your bank charges any fee when cashing foreign checks). You may enter variable charges "
          "with the % sign, for instance 10% will add a payment charge of 10% of the total order "
          "amount."),
        tabCharges);
    explain->setWordWrap(true);
    column->addWidget(explain);
    column->addWidget(Heading(_("Additional charges for countries"), tabCharges, u"lblZones"_s));
    auto *buttons = new QHBoxLayout;
    sbtAddZone =
        MakeSpeedButton(tabCharges, u"sbtAddZone"_s, u"plus-circle-outline"_s, _("Add a new zone"));
    sbtEditZone =
        MakeSpeedButton(tabCharges, u"sbtEditZone"_s, u"pencil-outline"_s, _("Edit selected zone"));
    sbtDeleteZone = MakeSpeedButton(tabCharges, u"sbtDeleteZone"_s, u"trash-can-outline"_s,
                                    _("Delete selected zone"));
    for (QToolButton *button : {sbtAddZone, sbtEditZone, sbtDeleteZone})
        buttons->addWidget(button);
    buttons->addStretch();
    column->addLayout(buttons);
    vleZones = Named(new QTableWidget(0, 2, tabCharges), u"vleZones"_s);
    vleZones->setHorizontalHeaderLabels({_("Delivery zone"), _("Additional charge")});
    vleZones->verticalHeader()->hide();
    vleZones->horizontalHeader()->setSectionResizeMode(kZoneColumn, QHeaderView::Stretch);
    vleZones->setSelectionBehavior(QAbstractItemView::SelectRows);
    vleZones->setSelectionMode(QAbstractItemView::SingleSelection);
    vleZones->setTextElideMode(Qt::ElideRight);
    vleZones->setWordWrap(false);
    vleZones->setItemDelegate(new TZoneDelegate(vleZones));
    // The filter sees a key before the grid does, so a refused character never opens the cell's
    // editor.
    vleZones->installEventFilter(this);
    column->addWidget(vleZones, 1);
    auto *others = new QHBoxLayout;
    others->addWidget(
        new QLabel(_("Additional charge for all other delivery zones :"), tabCharges));
    edtOtherZones = Named(new QLineEdit(tabCharges), u"edtOtherZones"_s);
    edtOtherZones->installEventFilter(this);
    others->addWidget(edtOtherZones);
    column->addLayout(others);

    connect(sbtAddZone, &QToolButton::clicked, this, &TQxDialogPayments::sbtAddZoneClick);
    connect(sbtEditZone, &QToolButton::clicked, this, &TQxDialogPayments::sbtEditZoneClick);
    connect(sbtDeleteZone, &QToolButton::clicked, this, &TQxDialogPayments::sbtDeleteZoneClick);
    // itemChanged is emitted for changes made by code too, so the methods that fill or correct the
    // grid block its signals.
    connect(vleZones, &QTableWidget::itemChanged, this, [this] {
        if (Edited())
            SaveZones();
    });
    connect(edtOtherZones, &QLineEdit::textChanged, this, [this] {
        if (Edited())
            SaveZones();
    });
}

// The provider's account fields are five fixed rows. Which of them show, and under which captions,
// depends on the mode and is set by lbxPaymentsClick.
void TQxDialogPayments::BuildMerchantTab()
{
    tabMerchant = Named(new QWidget, u"tabMerchant"_s);
    PageControlPaymentInfo->addTab(tabMerchant, _("Merchant account"));
    auto *column = new QVBoxLayout(tabMerchant);
    auto *rows = new QGridLayout;
    rows->setColumnStretch(1, 1);
    column->addLayout(rows);
    for (int i = 0; i < 5; ++i) {
        // Widget names and field names count from 1 and the arrays from 0: index 0 is the row of
        // the field merchant_1, index 4 that of merchant_5.
        const QString n = QString::number(i + 1);
        lblMerchantId[i] = Named(new QLabel(tabMerchant), u"lblMerchantId"_s + n);
        edtMerchantId[i] = Named(new QLineEdit(tabMerchant), u"edtMerchantId"_s + n);
        // Both icons open the same description; at most one is shown, the first for a required
        // field and the second for an optional one.
        imgMerchantIdTip1[i] =
            MakeHelpImage(tabMerchant, u"imgMerchantId"_s + n + u"Tip1"_s, u"alert-outline"_s);
        imgMerchantIdTip1[i]->setToolTip(_("Mandatory"));
        imgMerchantIdTip2[i] = MakeHelpImage(tabMerchant, u"imgMerchantId"_s + n + u"Tip2"_s,
                                             u"information-outline"_s);
        imgMerchantIdTip2[i]->setToolTip(_("Optional"));
        rows->addWidget(lblMerchantId[i], i, 0);
        rows->addWidget(edtMerchantId[i], i, 1);
        rows->addWidget(imgMerchantIdTip1[i], i, 2);
        rows->addWidget(imgMerchantIdTip2[i], i, 3);
        const QString field = u"merchant_"_s + n;
        // The index and the field name are captured by value, because the loop's variables are
        // gone when the signal arrives.
        connect(edtMerchantId[i], &QLineEdit::textChanged, this, [this, i, field] {
            if (Edited()) {
                WriteFieldValue(field, edtMerchantId[i]->text());
                SetPaymentsModified();
            }
        });
        for (QToolButton *tip : {imgMerchantIdTip1[i], imgMerchantIdTip2[i]})
            connect(tip, &QToolButton::clicked, this, [this, field] { ShowFieldDesc(field); });
    }
    pnlCGI2 = Named(new QWidget(tabMerchant), u"pnlCGI2"_s);
    auto *panel = new QGridLayout(pnlCGI2);
    panel->setContentsMargins(0, 8, 0, 0);
    lblCGI2Heading = Heading(QString(), pnlCGI2, u"lblCGI2Heading"_s);
    imgCGI2Tip = MakeHelpImage(pnlCGI2, u"imgCGI2Tip"_s, u"information-outline"_s);
    lblCGI2Text = Named(new QLabel(pnlCGI2), u"lblCGI2Text"_s);
    lblCGI2Text->setWordWrap(true);
    edtCGI2Filename = Named(new QLineEdit(pnlCGI2), u"edtCGI2Filename"_s);
    edtCGI2Url = Named(new QLineEdit(pnlCGI2), u"edtCGI2Url"_s);
    edtCGI2Url->setReadOnly(true);
    panel->addWidget(lblCGI2Heading, 0, 0);
    panel->addWidget(imgCGI2Tip, 0, 1);
    panel->addWidget(edtCGI2Filename, 1, 0, 1, 2);
    panel->addWidget(lblCGI2Text, 2, 0, 1, 2);
    panel->addWidget(edtCGI2Url, 3, 0, 1, 2);
    column->addWidget(pnlCGI2);
    column->addStretch();
    connect(imgCGI2Tip, &QToolButton::clicked, this, [this] { ShowScriptDesc(u"cgi2"_s); });
    connect(edtCGI2Filename, &QLineEdit::textChanged, this, [this] {
        // Runs before the test for a mode, so the address follows the text while the tabs are
        // being filled as well.
        UpdateCGI2Url();
        TQxPayment *payment = Edited();
        TXMLTag *entry = payment ? payment->GetScript(u"cgi2"_s) : nullptr;
        if (!entry)
            return;
        // Stores the name as PaymentScriptFileName returns it, the same function UpdateCGI2Url
        // uses for a typed name, so the stored name and the shown address agree.
        QxSettings::Write(entry, kRowPayScript_Value,
                          PaymentScriptFileName(edtCGI2Filename->text()));
        SetPaymentsModified();
    });
}

// Holds the button's text, its picture and the PayPal style. Which of these parts show is decided
// elsewhere: the picture in lbxPaymentsClick, the PayPal part in UpdatePayPalPanels.
void TQxDialogPayments::BuildButtonTab()
{
    tabButton = Named(new QWidget, u"tabButton"_s);
    PageControlPaymentInfo->addTab(tabButton, _("Button"));
    auto *column = new QVBoxLayout(tabButton);
    lblButtonText = Named(new QLabel(_("Payment button text"), tabButton), u"lblButtonText"_s);
    edtButtonText = Named(new QLineEdit(tabButton), u"edtButtonText"_s);
    column->addWidget(lblButtonText);
    column->addWidget(edtButtonText);

    pnlButtonImage = Named(new QWidget(tabButton), u"pnlButtonImage"_s);
    auto *image = new QVBoxLayout(pnlButtonImage);
    image->setContentsMargins(0, 0, 0, 0);
    rbtStandardButton =
        Named(new QRadioButton(_("Use a standard web button (recommended)"), pnlButtonImage),
              u"rbtStandardButton"_s);
    rbtOwnButton = Named(new QRadioButton(_("Use your own payment button image"), pnlButtonImage),
                         u"rbtOwnButton"_s);
    btnBrowseButtonImage =
        Named(new QPushButton(_("Browse..."), pnlButtonImage), u"btnBrowseButtonImage"_s);
    imgButtonImage = Named(new QLabel(pnlButtonImage), u"imgButtonImage"_s);
    imgButtonImage->setCursor(Qt::PointingHandCursor);
    imgButtonImage->setMinimumSize(120, 40);
    // A label has no clicked signal, so the filter turns a mouse release on the preview into the
    // file choice.
    imgButtonImage->installEventFilter(this);
    rbtStandardButton->setChecked(true);
    // The cart chooses the button itself: the choice is kept for modes that bring their own.
    rbtStandardButton->setVisible(false);
    rbtOwnButton->setVisible(false);
    btnBrowseButtonImage->setVisible(false);
    image->addWidget(rbtStandardButton);
    image->addWidget(rbtOwnButton);
    image->addWidget(btnBrowseButtonImage);
    image->addWidget(imgButtonImage);
    column->addWidget(pnlButtonImage);
    connect(btnBrowseButtonImage, &QPushButton::clicked, this,
            &TQxDialogPayments::btnBrowseButtonImageClick);
    // toggled also follows a change made by code, but is silent when the state stays the same; the
    // methods that set the button therefore update the controls explicitly as well.
    connect(rbtOwnButton, &QRadioButton::toggled, this,
            &TQxDialogPayments::UpdateButtonImageControls);

    pnlPayPalButton = Named(new QWidget(tabButton), u"pnlPayPalButton"_s);
    auto *paypal = new QHBoxLayout(pnlPayPalButton);
    paypal->setContentsMargins(0, 0, 0, 0);
    chkPayPalPill = Named(new QCheckBox(_("Rounded"), pnlPayPalButton), u"chkPayPalPill"_s);
    cbxPayPalBtnColor = Named(new QComboBox(pnlPayPalButton), u"cbxPayPalBtnColor"_s);
    cbxPayPalBtnColor->addItems(kPayPalColors);
    // The box must already exist here, since the delegate reads its state when it draws.
    cbxPayPalBtnColor->setItemDelegate(new TColorDelegate(cbxPayPalBtnColor, chkPayPalPill));
    paypal->addWidget(chkPayPalPill);
    paypal->addWidget(new QLabel(_("Color"), pnlPayPalButton));
    paypal->addWidget(cbxPayPalBtnColor);
    paypal->addStretch();
    column->addWidget(pnlPayPalButton);
    column->addStretch();

    connect(edtButtonText, &QLineEdit::textChanged, this, [this] {
        if (TQxPayment *payment = Edited()) {
            payment->SetButtonText(edtButtonText->text());
            SetPaymentsModified();
        }
    });
    connect(chkPayPalPill, &QCheckBox::clicked, this, [this] {
        // The pictures depend on the box and not on the mode, so they are repainted even when
        // nothing is written.
        RepaintColors();
        if (TQxPayment *payment = Edited()) {
            payment->SetPayPalBtnPill(chkPayPalPill->isChecked());
            SetPaymentsModified();
        }
    });
    connect(cbxPayPalBtnColor, &QComboBox::currentIndexChanged, this, [this] {
        if (TQxPayment *payment = Edited()) {
            payment->SetPayPalBtnColor(cbxPayPalBtnColor->currentText());
            SetPaymentsModified();
        }
    });
}

// Stacks five panels, each of which stands for one feature a mode may have; lbxPaymentsClick hides
// those the selected mode lacks.
void TQxDialogPayments::BuildModeTab()
{
    tabMode = Named(new QWidget, u"tabMode"_s);
    PageControlPaymentInfo->addTab(tabMode, _("Mode"));
    auto *column = new QVBoxLayout(tabMode);
    const auto panel = [this, column](const QString &name) {
        auto *widget = Named(new QWidget(tabMode), name);
        auto *layout = new QVBoxLayout(widget);
        layout->setContentsMargins(0, 0, 0, 8);
        column->addWidget(widget);
        return widget;
    };
    pnlCurrency = panel(u"pnlCurrency"_s);
    lblCurrency = Named(new QLabel(pnlCurrency), u"lblCurrency"_s);
    cbxCurrency = Named(new QComboBox(pnlCurrency), u"cbxCurrency"_s);
    pnlCurrency->layout()->addWidget(lblCurrency);
    pnlCurrency->layout()->addWidget(cbxCurrency);

    pnlPaymentMode = panel(u"pnlPaymentMode"_s);
    lblPaymentMode = Named(new QLabel(pnlPaymentMode), u"lblPaymentMode"_s);
    lbxPaymentMode = Named(new QListWidget(pnlPaymentMode), u"lbxPaymentMode"_s);
    lbxPaymentMode->setItemDelegate(new TLabelDelegate(lbxPaymentMode));
    pnlPaymentMode->layout()->addWidget(lblPaymentMode);
    pnlPaymentMode->layout()->addWidget(lbxPaymentMode);

    pnlTestMode = panel(u"pnlTestMode"_s);
    lblTestMode = Named(new QLabel(pnlTestMode), u"lblTestMode"_s);
    rbtTestMode1 = Named(new QRadioButton(pnlTestMode), u"rbtTestMode1"_s);
    rbtTestMode2 = Named(new QRadioButton(pnlTestMode), u"rbtTestMode2"_s);
    for (QWidget *w : {static_cast<QWidget *>(lblTestMode), static_cast<QWidget *>(rbtTestMode1),
                       static_cast<QWidget *>(rbtTestMode2)})
        pnlTestMode->layout()->addWidget(w);

    pnlSignature = panel(u"pnlSignature"_s);
    QString security = _("Security && HTML");
    // Uses just the first word of a translated caption: "Security && HTML" gives "Security". A
    // translation without a space is kept whole.
    security = security.left(security.indexOf(u' ') < 0 ? security.size() : security.indexOf(u' '));
    lblSignatureHeading = Heading(security, pnlSignature, u"lblSignatureHeading"_s);
    lblSignature = Named(new QLabel(pnlSignature), u"lblSignature"_s);
    cbxSignature = Named(new QComboBox(pnlSignature), u"cbxSignature"_s);
    for (QWidget *w : {static_cast<QWidget *>(lblSignatureHeading),
                       static_cast<QWidget *>(lblSignature), static_cast<QWidget *>(cbxSignature)})
        pnlSignature->layout()->addWidget(w);

    pnlDateTime = panel(u"pnlDateTime"_s);
    pnlDateTime->layout()->addWidget(Heading(_("Date & Time"), pnlDateTime, u"lblDateTime"_s));
    rbtServerTime = Named(new QRadioButton(_("Server time"), pnlDateTime), u"rbtServerTime"_s);
    rbtUTC = Named(new QRadioButton(_("UTC"), pnlDateTime), u"rbtUTC"_s);
    cbxHour = Named(new QComboBox(pnlDateTime), u"cbxHour"_s);
    // Fills 25 entries from -12 to +12. A plus sign is put before the positive ones, and zero
    // stays "0"; lbxPaymentsClick looks up the mode's offset by this text.
    for (int hour = -12; hour <= 12; ++hour)
        cbxHour->addItem(hour > 0 ? u'+' + QString::number(hour) : QString::number(hour));
    auto *hourRow = new QHBoxLayout;
    hourRow->addWidget(rbtServerTime);
    hourRow->addWidget(rbtUTC);
    hourRow->addWidget(new QLabel(_("Hour"), pnlDateTime));
    hourRow->addWidget(cbxHour);
    hourRow->addStretch();
    // The cast is needed because a plain QLayout has no addLayout, and it holds because the panel
    // helper gives each panel a QVBoxLayout.
    static_cast<QVBoxLayout *>(pnlDateTime->layout())->addLayout(hourRow);
    column->addStretch();

    connect(cbxCurrency, &QComboBox::currentIndexChanged, this, [this] {
        if (Edited()) {
            WriteFieldValue(u"currency"_s, cbxCurrency->currentText());
            SetPaymentsModified();
        }
    });
    connect(cbxSignature, &QComboBox::currentIndexChanged, this, [this] {
        if (Edited()) {
            WriteFieldValue(u"signature"_s, cbxSignature->currentText());
            SetPaymentsModified();
        }
    });
    // Rebuilds the whole value from the list instead of adding or removing one entry, so the
    // stored selection cannot drift from what is shown. The item texts are the raw entries, not
    // the labels the delegate draws.
    connect(lbxPaymentMode, &QListWidget::itemSelectionChanged, this, [this] {
        TQxPayment *payment = Edited();
        if (!payment)
            return;
        QStringList entries;
        QList<int> selected;
        for (int i = 0; i < lbxPaymentMode->count(); ++i) {
            entries << lbxPaymentMode->item(i)->text();
            if (lbxPaymentMode->item(i)->isSelected())
                selected << i;
        }
        WriteFieldValue(u"paymode"_s,
                        PaymentSelectionValue(
                            entries, selected,
                            payment->GetFieldInfo(u"paymode"_s,
                                                  TQxPaymentFieldInfo::PAYMENT_FIELD_MULTISELSEP)));
        SetPaymentsModified();
    });
    // The two buttons stand for fixed values, "1" for the first and "0" for the second. They use
    // clicked, so selecting one from code writes nothing.
    connect(rbtTestMode1, &QRadioButton::clicked, this, [this] {
        if (Edited()) {
            WriteFieldValue(u"testmode"_s, u"1"_s);
            SetPaymentsModified();
        }
    });
    connect(rbtTestMode2, &QRadioButton::clicked, this, [this] {
        if (Edited()) {
            WriteFieldValue(u"testmode"_s, u"0"_s);
            SetPaymentsModified();
        }
    });
    // Shared by the two buttons and the hour list. It stores the time base and the offset
    // together, whichever of them was changed.
    const auto writeTime = [this] {
        TQxPayment *payment = Edited();
        if (!payment)
            return;
        payment->SetUseServerTime(rbtServerTime->isChecked());
        // If the mode's offset matches no entry, nothing is selected and the index is -1; the
        // stored offset is then left as it is.
        if (cbxHour->currentIndex() >= 0)
            payment->SetTimeOffset(PaymentOffsetStored(cbxHour->currentText()));
        SetPaymentsModified();
    };
    connect(rbtServerTime, &QRadioButton::clicked, this, writeTime);
    connect(rbtUTC, &QRadioButton::clicked, this, writeTime);
    // activated is emitted for the user's choice alone, so the index set on loading does not get
    // here.
    connect(cbxHour, &QComboBox::activated, this, writeTime);
}

// Sets up which data may be passed on to the provider. The upload boxes can be disabled by
// conditions of the site, which lbxPaymentsClick works out for each mode.
void TQxDialogPayments::BuildDetailsTab()
{
    tabDetails = Named(new QWidget, u"tabDetails"_s);
    PageControlPaymentInfo->addTab(tabDetails, _("Details"));
    auto *column = new QVBoxLayout(tabDetails);
    lblDetailsHeading = Heading(QString(), tabDetails, u"lblDetailsHeading"_s);
    column->addWidget(lblDetailsHeading);
    chkUploadSC = Named(new QCheckBox(tabDetails), u"chkUploadSC"_s);
    lblUploadSCNotice = Named(
        new QLabel(_("This upload option is not available because rebate coupons are activated "
                     "on your website and are not supported by PayPal "),
                   tabDetails),
        u"lblUploadSCNotice"_s);
    lblUploadSCNotice->setWordWrap(true);
    MakeRed(lblUploadSCNotice);
    chkUploadCI = Named(new QCheckBox(tabDetails), u"chkUploadCI"_s);
    btnUploadCIHelp = MakeHelpImage(tabDetails, u"btnUploadCIHelp"_s);
    chkUploadVersion = Named(new QCheckBox(tabDetails), u"chkUploadVersion"_s);
    column->addWidget(chkUploadSC);
    column->addWidget(lblUploadSCNotice);
    auto *ci = new QHBoxLayout;
    ci->setSpacing(8);
    ci->addWidget(chkUploadCI);
    ci->addWidget(btnUploadCIHelp);
    ci->addStretch();
    column->addLayout(ci);
    column->addWidget(chkUploadVersion);
    pnlPayPalCheckout = Named(new QWidget(tabDetails), u"pnlPayPalCheckout"_s);
    auto *checkout = new QVBoxLayout(pnlPayPalCheckout);
    checkout->setContentsMargins(0, 0, 0, 0);
    chkUseShipping = Named(
        new QCheckBox(_("Allow PayPal to request customer shipping addresses"), pnlPayPalCheckout),
        u"chkUseShipping"_s);
    checkout->addWidget(chkUseShipping);
    column->addWidget(pnlPayPalCheckout);
    column->addStretch();

    connect(chkUploadSC, &QCheckBox::clicked, this, [this] {
        TQxPayment *payment = Edited();
        // A disabled box can show a state other than the mode's own setting, so it must not be
        // written back.
        if (!payment || !chkUploadSC->isEnabled())
            return;
        payment->SetUploadSC(chkUploadSC->isChecked());
        SetPaymentsModified();
    });
    connect(chkUploadCI, &QCheckBox::clicked, this, [this] {
        TQxPayment *payment = Edited();
        if (!payment || !chkUploadCI->isEnabled())
            return;
        payment->SetUploadCI(chkUploadCI->isChecked());
        SetPaymentsModified();
    });
    connect(chkUploadVersion, &QCheckBox::clicked, this, [this] {
        TQxPayment *payment = Edited();
        if (!payment)
            return;
        payment->SetUploadVersion(chkUploadVersion->isChecked());
        // This box decides, among other things, which PayPal panels show, so they are updated at
        // once. The value is read from the box, not from the mode.
        UpdatePayPalPanels();
        SetPaymentsModified();
    });
    connect(chkUseShipping, &QCheckBox::clicked, this, [this] {
        if (TQxPayment *payment = Edited()) {
            payment->SetPayPalShipping(chkUseShipping->isChecked());
            SetPaymentsModified();
        }
    });
    connect(btnUploadCIHelp, &QToolButton::clicked, this, &TQxDialogPayments::btnUploadCIHelpClick);
}

// Builds five pairs of a topic to return to and the text of its link, for the fields url_1 to
// url_5 and url_1_text to url_5_text.
void TQxDialogPayments::BuildReturnTab()
{
    tabReturn = Named(new QWidget, u"tabReturn"_s);
    PageControlPaymentInfo->addTab(tabReturn, _("Payment return"));
    auto *grid = new QGridLayout(tabReturn);
    lblReturnHeading = Named(new QLabel(tabReturn), u"lblReturnHeading"_s);
    lblReturnHeading->setWordWrap(true);
    grid->addWidget(lblReturnHeading, 0, 0, 1, 2);
    for (int i = 0; i < 5; ++i) {
        const QString n = QString::number(i + 1);
        lblUrl[i] = Named(new QLabel(tabReturn), u"lblUrl"_s + n);
        cbxUrl[i] = Named(new QComboBox(tabReturn), u"cbxUrl"_s + n);
        lblUrlText[i] = Named(new QLabel(tabReturn), u"lblUrl"_s + n + u"Text"_s);
        edtUrlText[i] = Named(new QLineEdit(tabReturn), u"edtUrl"_s + n + u"Text"_s);
        // Each pair takes two rows below the heading: index 0 uses row 1 for the captions and row
        // 2 for the inputs, index 4 uses rows 9 and 10. Row 11 then takes the spare height, so a
        // sixth pair would need that number changed.
        grid->addWidget(lblUrl[i], 1 + 2 * i, 0);
        grid->addWidget(lblUrlText[i], 1 + 2 * i, 1);
        grid->addWidget(cbxUrl[i], 2 + 2 * i, 0);
        grid->addWidget(edtUrlText[i], 2 + 2 * i, 1);
        const QString field = u"url_"_s + n;
        connect(cbxUrl[i], &QComboBox::currentIndexChanged, this, [this, i, field] {
            if (Edited()) {
                // The topic's uid is stored and not its caption, so renaming the topic does not
                // break the return.
                WriteFieldValue(field, GetComboTopicUID(cbxUrl[i]));
                SetPaymentsModified();
            }
        });
        connect(edtUrlText[i], &QLineEdit::textChanged, this, [this, i, field] {
            if (Edited()) {
                WriteFieldValue(field + u"_text"_s, edtUrlText[i]->text());
                SetPaymentsModified();
            }
        });
    }
    grid->setRowStretch(11, 1);
    grid->setColumnStretch(0, 1);
}

void TQxDialogPayments::BuildScriptTab()
{
    tabScript = Named(new QWidget, u"tabScript"_s);
    PageControlPaymentInfo->addTab(tabScript, _("Payment Script"));
    auto *column = new QVBoxLayout(tabScript);
    column->addWidget(
        new QLabel(_("Copy/paste your own payment redirection form and script here :"), tabScript));
    memUserScript = Named(new QPlainTextEdit(tabScript), u"memUserScript"_s);
    column->addWidget(memUserScript, 1);
    // FSynEdit is set just in this branch; code that uses the editor has to test it first, as
    // lbxPaymentsClick does.
    if (!IsRunningOnWine())
        FSynEdit = replaceMemoBySynEdit(this, memUserScript);
    else
        CreatePopSynEdit(memUserScript);
    // The code editor copies its text into the memo, whose change is the one to follow.
    connect(memUserScript, &QPlainTextEdit::textChanged, this, [this] {
        if (TQxPayment *payment = Edited()) {
            payment->SetUserScriptCode(memUserScript->toPlainText());
            SetPaymentsModified();
        }
    });
}

// The list

QList<TQxPayment *> TQxDialogPayments::Payments() const
{
    // The list is a copy but the modes are not: the page still owns them, and the pointers end
    // with the next ClearPaymentList or deletion.
    return FPayments;
}

void TQxDialogPayments::ClearPaymentList()
{
    // Both pointers lead into the modes about to be deleted, so they are cleared first and no
    // handler can meet a dangling one.
    FCurrentPayment = nullptr;
    FCurrentField = nullptr;
    qDeleteAll(FPayments);
    FPayments.clear();
}

void TQxDialogPayments::Load(TQxSite &site)
{
    // The row is read before the list is rebuilt, so that a reload comes back to the mode the user
    // was on.
    const int remembered = lbxPayments->currentRow();
    ClearPaymentList();
    chkShopcartPayModeEnabled->setChecked(site.ShopcartPayModeEnabled());
    // setChecked emits no clicked signal, so the handler that enables or disables the controls is
    // called by hand.
    chkShopcartPayModeEnabledClick();
    PageControlPaymentInfo->setCurrentWidget(tabPresentation);
    // The icons come before the modes, because showing a mode looks up its icon in this list.
    FillIconList();
    FillPaymentList(false);
    // With three modes a remembered row 4 becomes 2, and the -1 of an empty selection becomes 0.
    // The test comes first because clamp needs an upper bound that is not below the lower one.
    if (lbxPayments->count() > 0)
        SelectRow(std::clamp(remembered, 0, lbxPayments->count() - 1));
    // SelectRow was silent, so the tabs are filled here; with no mode at all this call hides them.
    lbxPaymentsClick();
}

void TQxDialogPayments::FillIconList()
{
    // Clearing and refilling move the current index. With the signals blocked, that cannot change
    // the icon of the mode being edited.
    const QSignalBlocker blocker(cbxPaymentIcon);
    cbxPaymentIcon->clear();
    cbxPaymentIcon->addItem(QString(), QString());
    QStringList names;
    // The pattern is the one AddPaymentIcon builds its names for. A name found in both folders is
    // listed once, and IconFile then picks the user's picture for it.
    for (const QString &folder : {ShopTemplatesFolder(), UserTemplatesFolder(u"shopcart"_s)}) {
        QStringList files;
        FindFiles(folder + u"icon.pm.*.png"_s, &files);
        for (const QString &file : files) {
            const QString name = QFileInfo(file).fileName();
            if (!names.contains(name))
                names << name;
        }
    }
    cbxPaymentIcon->setItemText(0, _("< no icon >"));
    cbxPaymentIcon->setIconSize(QSize(64, 28));
    // The closed list shows the picture too; the name stays in the entry's data.
    for (const QString &name : names) {
        const QString file = IconFile(name);
        // An entry with a picture gets no text beside it; one without a file shows its name
        // instead. The name is in the data either way, which is what is stored and searched.
        cbxPaymentIcon->addItem(file.isEmpty() ? QIcon() : QIcon(file),
                                file.isEmpty() ? name : QString(), name);
    }
}

// The first name is empty, for the entry that means no icon.
QStringList TQxDialogPayments::IconNames() const
{
    QStringList names;
    for (int i = 0; i < cbxPaymentIcon->count(); ++i)
        names << cbxPaymentIcon->itemData(i).toString();
    return names;
}

// Throws away the modes and the rows and builds both again from the site, so edits not yet saved
// are lost. Without a site both stay empty. The tabs are not filled here; the caller does that
// afterwards.
void TQxDialogPayments::FillPaymentList(bool bSelectLast)
{
    TQxSite *site = Site();
    // Keeps the rows unpainted while they and the modes are rebuilt, and goes back to its earlier
    // value on each way out, the early return included.
    const QScopedValueRollback updating(FUpdating, true);
    {
        const QSignalBlocker blocker(lbxPayments);
        lbxPayments->clear();
        ClearPaymentList();
        if (!site)
            return;
        const QString email = site->OrderFormEmail();
        int i = 0;
        for (TXMLTag *element : site->GetXmlPayments()) {
            auto *payment = new TQxPayment(element);
            FPayments << payment;
            // The text is merely a running number: the delegate finds the mode by the row's
            // position and draws its title.
            lbxPayments->addItem(QString::number(i++));
            // A new PayPal mode starts with the shop's address as its account.
            if (payment->GetInternalName() == u"PayPal" && !email.isEmpty()) {
                TXMLTag *account = payment->GetField(u"merchant_1"_s);
                // Only an account that reads as empty is filled, so an address the merchant
                // entered himself is not overwritten.
                if (account &&
                    ReadSiteLocString(account, kRowPayment_FieldValue.StoredKey(), QString())
                        .isEmpty())
                    QxSettings::Write(account, kRowPayment_FieldValue, email);
            }
        }
    }
    if (lbxPayments->count() > 0)
        SelectRow(bSelectLast ? lbxPayments->count() - 1 : 0);
}

// Moves the selection without a signal, so the tabs keep showing the earlier mode until the caller
// runs lbxPaymentsClick. Use -1 for no row.
void TQxDialogPayments::SelectRow(int row)
{
    const QSignalBlocker blocker(lbxPayments);
    if (row < 0) {
        lbxPayments->clearSelection();
        lbxPayments->setCurrentRow(-1);
    } else {
        // Current and selected are two things in Qt. The row is explicitly selected as well,
        // because lbxPaymentsClick demands both.
        lbxPayments->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    }
}

bool TQxDialogPayments::Save(TQxSite &site)
{
    return SavePayments(site);
}

bool TQxDialogPayments::SavePayments(TQxSite &site)
{
    // The old list goes first and the modes are then appended one by one, so the order of
    // FPayments becomes the order in the site.
    site.DeleteXmlPayments();
    bool anyEnabled = false;
    for (TQxPayment *payment : std::as_const(FPayments)) {
        const QString text = payment->Generate();
        // Cuts one payment element out of the generated text and drops whatever stands around it.
        // The closing tag is 10 characters long: with a start of 5 and an end of 40, 45 characters
        // are taken and the tag is included. A text without both tags adds nothing.
        const qsizetype start = text.indexOf(u"<payment>"_s);
        const qsizetype end = text.indexOf(u"</payment>"_s);
        if (start >= 0 && end > start)
            site.AddXmlPayment(text.mid(start, end + 10 - start));
        anyEnabled = anyEnabled || payment->Enabled();
    }
    // The switch is stored as on just when it is ticked and at least one mode is enabled. A ticked
    // box over nothing but disabled modes is thus stored as off.
    site.SetShopcartPayModeEnabled(chkShopcartPayModeEnabled->isChecked() && anyEnabled);
    site.CartFilesDirty();
    return true;
}

void TQxDialogPayments::sbtAddPaymentClick()
{
    if (FUpdating || !Site())
        return;
    // Two callbacks cbA and cbB give " cbA cbB ", with a space on both sides of each name, so a
    // name can be searched as a whole word. Without online modes the text stays empty.
    QString callbacks;
    for (const TQxPayment *payment : std::as_const(FPayments)) {
        if (payment->GetType() == u"online")
            callbacks += u' ' + payment->GetJSCallbackFunction();
    }
    if (!callbacks.isEmpty())
        callbacks += u' ';
    if (!FChoosePreset)
        return;
    const QString preset = FChoosePreset(this, callbacks);
    // The site is asked for again because the dialog ran its own event loop, in which the current
    // site may have gone. An empty answer means the user cancelled.
    if (preset.isEmpty() || !QFileInfo(preset).isFile() || !Site())
        return;
    {
        // For a moment there is one mode more than there are rows; the flag keeps painting and
        // handlers out until the row has been added.
        const QScopedValueRollback updating(FUpdating, true);
        FPayments << new TQxPayment(preset);
        {
            const QSignalBlocker blocker(lbxPayments);
            lbxPayments->addItem(QString::number(lbxPayments->count()));
        }
        SelectRow(lbxPayments->count() - 1);
    }
    // Runs after the flag is lowered and shows the new mode, which is now the last and selected
    // row.
    lbxPaymentsClick();
    SetPaymentsModified();
}

void TQxDialogPayments::sbtDeletePaymentClick()
{
    const int row = lbxPayments->currentRow();
    // Also covers the case of no current row, which is -1, before the user is asked anything.
    if (FUpdating || row < 0 || row >= FPayments.size())
        return;
    // Just Yes deletes; both No and Cancel keep the mode.
    if (qxMessageDlg(_("The selected payment is about to be deleted. Do you want to continue ?"),
                     mtWarning, TQxMsgDlgButtons::YesNoCancel) != mrYes)
        return;
    {
        const QScopedValueRollback updating(FUpdating, true);
        // The deleted mode is normally the one being edited, so the pointers to it and to its
        // field are dropped before it goes.
        FCurrentPayment = nullptr;
        FCurrentField = nullptr;
        delete FPayments.takeAt(row);
        {
            const QSignalBlocker blocker(lbxPayments);
            delete lbxPayments->takeItem(row);
        }
        // The row that moves up into the gap is selected, or the new last one: after row 2 of
        // three is deleted, row 1 is selected. With nothing left the selection is cleared.
        SelectRow(FPayments.isEmpty() ? -1 : std::min(row, int(FPayments.size()) - 1));
    }
    lbxPaymentsClick();
    SetPaymentsModified();
}

void TQxDialogPayments::sbtMovePaymentUpClick()
{
    const int row = lbxPayments->currentRow();
    if (FUpdating || row <= 0 || row >= FPayments.size())
        return;
    // Only the modes change places. The rows carry no data of their own, so a repaint is enough to
    // show the new order, and the selection moves along with the mode.
    FPayments.swapItemsAt(row, row - 1);
    SelectRow(row - 1);
    lbxPayments->viewport()->update();
    lbxPaymentsClick();
    SetPaymentsModified();
}

void TQxDialogPayments::sbtMovePaymentDownClick()
{
    const int row = lbxPayments->currentRow();
    // The last row has no neighbour below; the test for a negative row also catches an empty
    // selection. The rest mirrors the move up.
    if (FUpdating || row < 0 || row + 1 >= FPayments.size())
        return;
    FPayments.swapItemsAt(row, row + 1);
    SelectRow(row + 1);
    lbxPayments->viewport()->update();
    lbxPaymentsClick();
    SetPaymentsModified();
}

void TQxDialogPayments::chkShopcartPayModeEnabledClick()
{
    // Every control but the box itself. The containers of the box stay enabled, and the
    // editor is switched as a whole so that its own disabled boxes stay disabled when it is
    // switched on again.
    const bool on = chkShopcartPayModeEnabled->isChecked();
    // The casts give the list one element type, since the controls are of different classes. A
    // pointer that is null is skipped.
    for (QWidget *control :
         {static_cast<QWidget *>(lbxPayments), static_cast<QWidget *>(sbtAddPayment),
          static_cast<QWidget *>(sbtDeletePayment), static_cast<QWidget *>(sbtMovePaymentUp),
          static_cast<QWidget *>(sbtMovePaymentDown),
          static_cast<QWidget *>(PageControlPaymentInfo), static_cast<QWidget *>(btnHelp),
          static_cast<QWidget *>(btnOK), static_cast<QWidget *>(btnCancel)})
        if (control)
            control->setEnabled(on);
    SetPaymentsModified();
}

void TQxDialogPayments::btnHelpClick()
{
    const QString address = GetWebLinkURL(kLinkECommerceHelp);
    // Without an address for this link the button does nothing.
    if (!address.isEmpty())
        ShellOpenURL(address);
}

void TQxDialogPayments::btnUploadCIHelpClick()
{
    const QString address = GetWebLinkURL(kLinkPayPalUploadHelp);
    if (!address.isEmpty())
        ShellOpenURL(address);
}

// The editor

TQxPayment *TQxDialogPayments::Edited() const
{
    // The gate for the handlers that write. It is null while the tabs are being filled and when no
    // mode is selected, so a handler that uses it cannot write one mode's values into another.
    return FUpdating ? nullptr : FCurrentPayment;
}

// Reads from the current mode even while the tabs are being filled, which Edited() would refuse.
// Without a mode the result is empty.
QString TQxDialogPayments::FieldValue(const QString &name) const
{
    return FCurrentPayment
               ? FCurrentPayment->GetFieldInfo(name, TQxPaymentFieldInfo::PAYMENT_FIELD_VALUE)
               : QString();
}

void TQxDialogPayments::WriteFieldValue(const QString &name, const QString &value)
{
    // A field the mode does not have is passed over without a message, so the widgets of hidden
    // fields need no test of their own. Whether writing is allowed at all must be checked by the
    // caller through Edited().
    if (TXMLTag *field = FCurrentPayment ? FCurrentPayment->GetField(name) : nullptr)
        QxSettings::Write(field, kRowPayment_FieldValue, value);
}

// Brings the editor in line with the list. It must be called after each change of the selection
// made by code, and may be called again for the same row. Visibility, captions and values are set
// from the selected mode alone, so nothing of the previous mode stays behind in a shown control.
void TQxDialogPayments::lbxPaymentsClick()
{
    const int row = lbxPayments->currentRow();
    // The row has to be selected and not just current, and it must have a mode; otherwise the tabs
    // are hidden and no mode is being edited.
    const bool shown = row >= 0 && row < FPayments.size() && lbxPayments->item(row)->isSelected();
    PageControlPaymentInfo->setVisible(shown);
    if (!shown) {
        FCurrentPayment = nullptr;
        return;
    }
    // Remembered before tabs are hidden, because hiding the current tab makes Qt move on to
    // another one.
    QWidget *remembered = PageControlPaymentInfo->currentWidget();
    // From here to the end, Edited() is null, so the signals the values below set off do not write
    // into the mode or mark the page as modified.
    const QScopedValueRollback updating(FUpdating, true);
    const TNKWaitCursor wait;
    FCurrentPayment = FPayments.at(row);
    TQxPayment &payment = *FCurrentPayment;
    const TQxSite *site = Site();
    const QString type = payment.GetType();
    const QString name = payment.GetInternalName();
    const QString title = payment.Title();
    const bool online = type == u"online";
    const auto tab = [this](QWidget *page, bool visible) {
        PageControlPaymentInfo->setTabVisible(PageControlPaymentInfo->indexOf(page), visible);
    };
    tab(tabPresentation, true);
    tab(tabCharges, true);
    for (QWidget *page : {tabMerchant, tabButton, tabMode, tabDetails})
        tab(page, online);
    // The return tab depends on the first address field alone; a mode with no url_1 does not get
    // it.
    tab(tabReturn, online && payment.GetField(u"url_1"_s));
    tab(tabScript, type == u"script");

    // Presentation
    lblIServicesWarning->setVisible(payment.UsePHP() && site && !site->UseIServices());
    chkPaymentEnabled->setChecked(payment.Enabled());
    lblPresentation->SetText(PaymentTextToHtml(payment.Presentation()));
    const int icon = cbxPaymentIcon->findData(payment.IconFilename());
    // An icon that is no longer in the list shows as no icon, but the mode keeps its name, since
    // this change writes nothing.
    cbxPaymentIcon->setCurrentIndex(icon < 0 ? 0 : icon);
    edtPaymentTitle->setText(title);
    memPaymentDesc->setPlainText(payment.Description());
    memPaymentInstr->setPlainText(payment.Instructions());

    // Charges
    FillZones(payment.Zones());

    // Button
    edtButtonText->setText(payment.ButtonText());
    pnlButtonImage->setVisible(payment.GetField(u"button_image"_s) != nullptr);
    const QString buttonImage = payment.ButtonImage();
    rbtOwnButton->setChecked(!buttonImage.isEmpty());
    // The checked button of an exclusive pair cannot be unchecked directly; checking its partner
    // does that. With both calls the right one ends up checked, whatever the state before.
    rbtStandardButton->setChecked(buttonImage.isEmpty());
    // Emptied first, so that the previous mode's picture does not stay when this one has none or
    // its file is gone.
    imgButtonImage->clear();
    if (!buttonImage.isEmpty() && site && QFileInfo(site->FDirPayments + buttonImage).isFile())
        LoadButtonPreview(site->FDirPayments + buttonImage);
    UpdateButtonImageControls();
    imgButtonImage->setVisible(!buttonImage.isEmpty());

    // Mode
    const auto list = [&payment](const QString &field) {
        return payment.GetFieldInfo(
            field, TQxPaymentFieldInfo::PAYMENT_FIELD_LIST,
            payment.GetFieldInfo(field, TQxPaymentFieldInfo::PAYMENT_FIELD_VALUE));
    };
    const auto label = [&payment](const QString &field) {
        return payment.GetFieldInfo(field, TQxPaymentFieldInfo::PAYMENT_FIELD_LABEL);
    };
    pnlCurrency->setVisible(payment.GetField(u"currency"_s) != nullptr);
    lblCurrency->setText(label(u"currency"_s));
    FillComboWithFieldList(cbxCurrency, list(u"currency"_s), FieldValue(u"currency"_s));
    pnlPaymentMode->setVisible(payment.GetField(u"paymode"_s) != nullptr);
    lblPaymentMode->setText(label(u"paymode"_s));
    // A mode that names no separator for several selections gets its entries split at "|".
    const QString separator =
        payment.GetFieldInfo(u"paymode"_s, TQxPaymentFieldInfo::PAYMENT_FIELD_MULTISELSEP);
    FillListBoxWithLines(lbxPaymentMode, list(u"paymode"_s),
                         separator.isEmpty() ? u"|"_s : separator);
    FillListBoxWithFieldList(lbxPaymentMode, payment, u"paymode"_s);
    pnlTestMode->setVisible(payment.GetField(u"testmode"_s) != nullptr);
    lblTestMode->setText(label(u"testmode"_s));
    FillRadioPairWithFieldList(
        rbtTestMode1, rbtTestMode2,
        payment.GetFieldInfo(u"testmode"_s, TQxPaymentFieldInfo::PAYMENT_FIELD_LIST),
        FieldValue(u"testmode"_s));
    pnlSignature->setVisible(payment.GetField(u"signature"_s) != nullptr);
    lblSignature->setText(label(u"signature"_s));
    FillComboWithFieldList(cbxSignature, list(u"signature"_s), FieldValue(u"signature"_s));
    pnlDateTime->setVisible(payment.UsePHP());
    rbtServerTime->setChecked(payment.UseServerTime());
    rbtUTC->setChecked(!payment.UseServerTime());
    // An offset that is not among the entries gives -1 and leaves the list without a choice; the
    // handler for the time then does not overwrite the offset.
    cbxHour->setCurrentIndex(cbxHour->findText(PaymentOffsetShown(payment.TimeOffset())));

    // Merchant account
    for (int i = 0; i < 5; ++i) {
        const QString field = u"merchant_"_s + QString::number(i + 1);
        // The tag decides whether the row is shown. The texts are still set for a missing field,
        // so no value of the previous mode stays in the hidden input.
        const TXMLTag *tag = payment.GetField(field);
        lblMerchantId[i]->setVisible(tag);
        edtMerchantId[i]->setVisible(tag);
        lblMerchantId[i]->setText(label(field));
        // A secret of the merchant is not shown to whoever looks at the screen.
        edtMerchantId[i]->setEchoMode(
            payment.GetFieldInfo(field, TQxPaymentFieldInfo::PAYMENT_FIELD_TYPE) == u"password"
                ? QLineEdit::Password
                : QLineEdit::Normal);
        edtMerchantId[i]->setText(FieldValue(field));
        // An icon shows just if there is a description to open. With one, the required attribute
        // chooses between the mandatory and the optional icon; without one, both stay hidden.
        const bool described =
            tag && !payment.GetFieldInfo(field, TQxPaymentFieldInfo::PAYMENT_FIELD_DESC).isEmpty();
        const bool required = tag && tag->GetAttr(u"required"_s) == u"yes";
        imgMerchantIdTip1[i]->setVisible(described && required);
        imgMerchantIdTip2[i]->setVisible(described && !required);
    }
    const TXMLTag *cgi2 = payment.GetScript(u"cgi2"_s);
    // Without a cgi2 script the panel's contents are not touched; UpdatePayPalPanels is told of
    // the missing script and sets the panel's visibility.
    if (cgi2) {
        const QString heading = cgi2->ReadString(u"label"_s);
        lblCGI2Heading->setText(heading);
        lblCGI2Text->setText(
            PaymentScriptText(_("The URL below is the CGI2 address you need to provide to %s:"),
                              title, heading, GetUILanguage()));
        edtCGI2Filename->setText(QxSettings::Get(cgi2, kRowPayScript_Value));
        // For some titles the address is not to be shown; the sentence that announces it then goes
        // too.
        const bool hide = PaymentHidesScriptAddress(title);
        if (hide)
            lblCGI2Text->clear();
        edtCGI2Url->setVisible(!hide);
        // Called explicitly because the input emits no change when two modes have the same file
        // name, and the address could then be that of the previous mode.
        UpdateCGI2Url();
    }

    // Details
    const auto caption = [&label](QCheckBox *box, const QString &field) {
        box->setText(label(field));
        AutoSizeCheckBox(box);
    };
    chkUploadSC->setVisible(payment.GetField(u"upload_sc"_s) != nullptr);
    caption(chkUploadSC, u"upload_sc"_s);
    // Combines the mode, the site's rebates and the stored setting into what the box shows: its
    // state, whether it can be used and whether the notice applies.
    const TQxPaymentUploadBox cart =
        PaymentUploadCartBox(name, site && site->SC_RebatesEnabled(), payment.UploadSC());
    // The third state is allowed only while the box is disabled; an enabled box stays a plain yes
    // or no for the user.
    chkUploadSC->setTristate(!cart.Enabled);
    chkUploadSC->setCheckState(Qt::CheckState(cart.CheckState));
    chkUploadSC->setEnabled(cart.Enabled);
    // isVisibleTo asks whether the box would show if its tab did. isVisible would be false
    // whenever another tab is in front, and the notice would then be hidden by mistake.
    lblUploadSCNotice->setVisible(cart.Notice && chkUploadSC->isVisibleTo(tabDetails));
    chkUploadCI->setVisible(payment.GetField(u"upload_ci"_s) != nullptr);
    caption(chkUploadCI, u"upload_ci"_s);
    const TQxPaymentUploadBox customer =
        PaymentUploadCustomerBox(site && site->ValidPayPalCIFields(), payment.UploadCI());
    // Same rule as for the cart box above; here the site's customer fields decide whether the box
    // can be used, and the help icon takes the place of the notice.
    chkUploadCI->setTristate(!customer.Enabled);
    chkUploadCI->setCheckState(Qt::CheckState(customer.CheckState));
    chkUploadCI->setEnabled(customer.Enabled);
    btnUploadCIHelp->setVisible(!customer.Enabled && chkUploadCI->isVisibleTo(tabDetails));
    chkUploadVersion->setVisible(payment.GetField(u"upload_version"_s) != nullptr);
    caption(chkUploadVersion, u"upload_version"_s);
    chkUploadVersion->setChecked(payment.UploadVersion());
    chkUseShipping->setChecked(payment.PayPalShipping());
    if (payment.GetField(u"use_shipping"_s))
        chkUseShipping->setText(label(u"use_shipping"_s));
    chkPayPalPill->setChecked(payment.PayPalBtnPill());
    const int color = cbxPayPalBtnColor->findText(payment.PayPalBtnColor());
    cbxPayPalBtnColor->setCurrentIndex(color < 0 ? 0 : color);
    // Has to come after chkUploadVersion was shown or hidden and ticked, because the panels are
    // worked out from that box.
    UpdatePayPalPanels();
    // Decided last, since it depends on which of the upload boxes were just shown. For other types
    // the tab was already hidden above.
    if (online)
        tab(tabDetails, PaymentShowsDetails(type, chkUploadSC->isVisibleTo(tabDetails),
                                            chkUploadCI->isVisibleTo(tabDetails)));
    lblDetailsHeading->setText(FormatText(_("Information to transmit to %s"), title));

    // Payment return
    for (int i = 0; i < 5; ++i) {
        const QString field = u"url_"_s + QString::number(i + 1);
        const bool hasUrl = payment.GetField(field) != nullptr;
        // The text is shown just together with its address; a mode with a text field alone gets
        // neither.
        const bool hasText = payment.GetField(field + u"_text"_s) != nullptr;
        lblUrl[i]->setVisible(hasUrl);
        cbxUrl[i]->setVisible(hasUrl);
        lblUrl[i]->setText(label(field));
        FillComboWithTopics(cbxUrl[i], FieldValue(field));
        lblUrlText[i]->setVisible(hasUrl && hasText);
        edtUrlText[i]->setVisible(hasUrl && hasText);
        lblUrlText[i]->setText(label(field + u"_text"_s));
        edtUrlText[i]->setText(FieldValue(field + u"_text"_s));
    }
    lblReturnHeading->setText(
        FormatText(_("Your customers, when they are about to pay or after they just paid from the "
                     "%s server, can go back thereafter to your website. For that, you need to "
                     "enter below the information used for their return."),
                   title));

    // Payment Script
    memUserScript->setPlainText(payment.UserScriptCode());
    // The code editor holds a text of its own beside the memo, so both are set; otherwise it would
    // still show the previous mode's script.
    if (FSynEdit)
        FSynEdit->setPlainText(payment.UserScriptCode());

    // Keeps the user on the same tab from mode to mode. If the new mode does not have it, for
    // instance when leaving the merchant account for a mode that is not online, the presentation
    // is shown.
    const int index = PageControlPaymentInfo->indexOf(remembered);
    PageControlPaymentInfo->setCurrentWidget(
        index >= 0 && PageControlPaymentInfo->isTabVisible(index) ? remembered : tabPresentation);
}

void TQxDialogPayments::UpdatePayPalPanels()
{
    // Uses the current mode and not Edited(), because this also runs while the tabs are being
    // filled.
    const TQxPayment *payment = FCurrentPayment;
    if (!payment)
        return;
    // The version box counts only if the mode has that field: a hidden box may still be ticked
    // from another mode.
    const TQxPaymentPanels panels =
        PaymentPanels(payment->GetInternalName(),
                      chkUploadVersion->isVisibleTo(tabDetails) && chkUploadVersion->isChecked(),
                      payment->GetScript(u"cgi2"_s) != nullptr);
    pnlPayPalCheckout->setVisible(panels.Checkout);
    pnlPayPalButton->setVisible(panels.Button);
    pnlCGI2->setVisible(panels.Script);
    lblButtonText->setText(panels.Checkout ? _("Predefined button styles")
                                           : _("Payment button text"));
}

void TQxDialogPayments::RepaintColors()
{
    // The closed box and its open list are separate widgets, and each draws the pictures on its
    // own.
    cbxPayPalBtnColor->update();
    if (QAbstractItemView *view = cbxPayPalBtnColor->view())
        view->viewport()->update();
}

// Charges

void TQxDialogPayments::FillZones(const QString &zones)
{
    // Lets FillZones be used outside lbxPaymentsClick too: the handlers stay still, and the
    // earlier value of the flag comes back afterwards.
    const QScopedValueRollback updating(FUpdating, true);
    const TQxPaymentCharges charges = ReadPaymentCharges(zones);
    const QSignalBlocker blockGrid(vleZones);
    const QSignalBlocker blockEdit(edtOtherZones);
    // Going to zero rows first removes the old items, so no cell of the previous mode can remain.
    vleZones->setRowCount(0);
    vleZones->setRowCount(int(charges.Zones.size()));
    for (int row = 0; row < charges.Zones.size(); ++row) {
        auto *zone = new QTableWidgetItem(charges.Zones.at(row).Countries);
        // The cell holds country codes, which are changed through the country selector and not by
        // typing.
        zone->setFlags(zone->flags() & ~Qt::ItemIsEditable);
        vleZones->setItem(row, kZoneColumn, zone);
        vleZones->setItem(row, kChargeColumn, new QTableWidgetItem(charges.Zones.at(row).Charge));
    }
    edtOtherZones->setText(charges.Others);
}

// Collects the grid and the field below it into one text and stores that in the mode. While the
// tabs are being filled it does nothing, so a half-filled grid is never stored.
void TQxDialogPayments::SaveZones()
{
    TQxPayment *payment = Edited();
    if (!payment)
        return;
    QList<TQxPaymentZone> zones;
    for (int row = 0; row < vleZones->rowCount(); ++row) {
        const QTableWidgetItem *zone = vleZones->item(row, kZoneColumn);
        const QTableWidgetItem *charge = vleZones->item(row, kChargeColumn);
        // A missing cell counts as an empty text, and an entry is added for each row regardless,
        // so that index and row stay the same for the loop below.
        zones.append({zone ? zone->text() : QString(), charge ? charge->text() : QString()});
    }
    const QString text = WritePaymentCharges(zones, edtOtherZones->text(), DecimalPoint());
    {
        // The grid shows the charges as they are stored.
        const QSignalBlocker blocker(vleZones);
        // With the signals blocked, correcting a cell does not start SaveZones again. A charge is
        // set only if it differs, and rows without countries are left as typed.
        for (int row = 0; row < zones.size(); ++row) {
            QTableWidgetItem *charge = vleZones->item(row, kChargeColumn);
            if (charge && !zones.at(row).Countries.isEmpty() &&
                charge->text() != zones.at(row).Charge)
                charge->setText(zones.at(row).Charge);
        }
    }
    // Comes after the grid was corrected, so the grid and the mode agree when the page is marked
    // as modified.
    payment->SetZones(text);
    SetPaymentsModified();
}

// Takes the zone to start from and replaces it only on success; on false the caller's text is
// untouched. A cancelled selector and an empty choice both count as no choice.
bool TQxDialogPayments::ChooseZone(QString &zone)
{
    TQxSite *site = Site();
    TQxShopDialogs *dialogs = site ? ShopDialogsOrTell() : nullptr;
    if (!dialogs)
        return false;
    const TQxPayment *payment = FCurrentPayment;
    // The selector wants the store's country and state as variables. These are copies that are
    // dropped at the end, so the store itself cannot change from here.
    QString storeCountry = site->SC_StoreCnt();
    QString storeState = site->SC_StoreSta();
    QString chosen = zone;
    if (!dialogs->SelectCountries(this, u';' + site->SC_CountryList() + u';',
                                  _("Select the countries of your delivery zone"), storeCountry,
                                  storeState, chosen, false) ||
        chosen.isEmpty())
        return false;
    // The answer belongs to the site and the mode the selector was opened for.
    if (Site() != site || FCurrentPayment != payment)
        return false;
    zone = chosen;
    return true;
}

void TQxDialogPayments::sbtAddZoneClick()
{
    if (!Edited())
        return;
    // Starts empty, so the selector opens without a country chosen.
    QString zone;
    if (!ChooseZone(zone))
        return;
    {
        // Building the row sets off several changes; they are kept quiet, and one SaveZones at the
        // end stores the finished row.
        const QSignalBlocker blocker(vleZones);
        const int row = vleZones->rowCount();
        vleZones->setRowCount(row + 1);
        auto *item = new QTableWidgetItem(zone);
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        vleZones->setItem(row, kZoneColumn, item);
        vleZones->setItem(row, kChargeColumn, new QTableWidgetItem(u"0"_s));
        // Puts the user on the charge, so that a typed number replaces the 0 of the new zone.
        vleZones->setCurrentCell(row, kChargeColumn);
    }
    SaveZones();
}

void TQxDialogPayments::sbtEditZoneClick()
{
    const int row = vleZones->currentRow();
    QTableWidgetItem *item = row >= 0 ? vleZones->item(row, kZoneColumn) : nullptr;
    if (!Edited() || !item || item->text().isEmpty())
        return;
    QString zone = item->text();
    // The grid may have been refilled while the selector was open. The item is used again only if
    // it is still the one in that row; the comparison does not touch the item itself.
    if (!ChooseZone(zone) || vleZones->item(row, kZoneColumn) != item)
        return;
    {
        const QSignalBlocker blocker(vleZones);
        item->setText(zone);
    }
    SaveZones();
}

void TQxDialogPayments::sbtDeleteZoneClick()
{
    const int row = vleZones->currentRow();
    const QTableWidgetItem *item = row >= 0 ? vleZones->item(row, kZoneColumn) : nullptr;
    // An empty zone cell counts as no zone, so neither a question nor a deletion follows.
    if (!Edited() || !item || item->text().isEmpty())
        return;
    if (qxMessageDlg(FormatText(_("Delete zone \"%s\" ?"), item->text()), mtWarning,
                     TQxMsgDlgButtons::YesNoCancel) != mrYes)
        return;
    {
        const QScopedValueRollback updating(FUpdating, true);
        const QSignalBlocker blocker(vleZones);
        vleZones->removeRow(row);
        if (vleZones->rowCount() == 0)
            vleZones->setRowCount(0);
    }
    // The charges are collected from the rows that are left, so the deleted zone drops out of the
    // stored text.
    SaveZones();
}

// A result of true swallows the event, false lets the widget have it. Three widgets are watched:
// the picture preview for clicks, and the grid and the field for other zones for keys.
bool TQxDialogPayments::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == imgButtonImage && event->type() == QEvent::MouseButtonRelease) {
        btnBrowseButtonImageClick();
        return true;
    }
    if (event->type() != QEvent::KeyPress || (watched != vleZones && watched != edtOtherZones))
        return TQxShopPage::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Arrow and function keys carry no text and go through, and so do combinations with Ctrl or
    // Alt, such as copy and paste.
    if (key->text().isEmpty() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return TQxShopPage::eventFilter(watched, event);
    const QChar typed = key->text().at(0);
    // The answer is negated: an accepted key must give false so that the field receives it.
    if (watched == edtOtherZones)
        return !ChargeKeyAccepted(edtOtherZones->text(), typed);
    const int row = vleZones->currentRow();
    const QTableWidgetItem *zone = row >= 0 ? vleZones->item(row, kZoneColumn) : nullptr;
    if (!zone || zone->text().isEmpty()) {
        // Typing where no zone is asks for the zone first.
        if (typed.isPrint())
            sbtAddZoneClick();
        return true;
    }
    const QTableWidgetItem *charge = vleZones->item(row, kChargeColumn);
    // The key is checked against the charge even when the zone cell is the current one, because
    // that is where it will go.
    if (!ChargeKeyAccepted(charge ? charge->text() : QString(), typed))
        return true;
    // Typing on the zone moves to the charge of the same row, and the key then goes on to the
    // grid: a 5 typed on a zone starts its charge.
    if (vleZones->currentColumn() != kChargeColumn)
        vleZones->setCurrentCell(row, kChargeColumn);
    return false;
}

// Notification script

void TQxDialogPayments::UpdateCGI2Url()
{
    const TQxSite *site = Site();
    // The address of a PayPal mode is treated as secure whatever the site's own setting; for other
    // modes the site decides.
    const bool secure = (FCurrentPayment && FCurrentPayment->GetInternalName() == u"PayPal") ||
                        (site && site->UseSSL());
    // Loading shows the name the mode has; a typed name is the one it is about to get.
    const TXMLTag *entry = FCurrentPayment ? FCurrentPayment->GetScript(u"cgi2"_s) : nullptr;
    // While the tabs are filled the name comes from the mode itself, as the input may not have the
    // new text yet.
    const QString name = FUpdating && entry
                             ? PaymentStoredScriptName(QxSettings::Get(entry, kRowPayScript_Value))
                             : PaymentScriptFileName(edtCGI2Filename->text());
    const TQxPaymentScriptAddress address =
        PaymentScriptAddress(site ? site->RemoteSite() : QString(), name, secure);
    // There are three outcomes: no remote site yet, so the user is told to publish first; no
    // script name; or a full address.
    switch (address.Kind) {
    case TQxPaymentScriptAddress::NoRemoteSite:
        edtCGI2Url->setText(_("Not defined yet (you need to publish your website first)"));
        break;
    case TQxPaymentScriptAddress::NoName:
        edtCGI2Url->setText(_("None"));
        break;
    case TQxPaymentScriptAddress::Address:
        edtCGI2Url->setText(address.Url);
        break;
    }
}

// Help texts

void TQxDialogPayments::ShowFieldDesc(const QString &fieldName)
{
    // Null when no mode is selected or the mode lacks the field, and then no message appears.
    FCurrentField = FCurrentPayment ? FCurrentPayment->GetField(fieldName) : nullptr;
    if (FCurrentField)
        QMessageBox::information(
            this, windowTitle(),
            FCurrentPayment->GetFieldInfo(fieldName, TQxPaymentFieldInfo::PAYMENT_FIELD_DESC));
}

void TQxDialogPayments::ShowScriptDesc(const QString &entryName)
{
    // The same member serves fields and scripts, so it points to whichever was asked about last.
    FCurrentField = FCurrentPayment ? FCurrentPayment->GetScript(entryName) : nullptr;
    if (FCurrentField)
        QMessageBox::information(this, windowTitle(), FCurrentField->ReadString(u"desc"_s));
}

// Pictures

void TQxDialogPayments::btnBrowsePaymentIconClick()
{
    if (!Edited())
        return;
    // The translated text lists its patterns with semicolons; the second pair of brackets repeats
    // them with spaces, the form Qt reads.
    const QString file = QFileDialog::getOpenFileName(
        this, _("Browse for a file"), QString(),
        _("Image files (*.jpg;*.jpeg;*.webp;*.gif;*.png;*.ico;*.svg)") +
            u" (*.jpg *.jpeg *.webp *.gif *.png *.ico *.svg)"_s);
    if (!file.isEmpty())
        AddPaymentIcon(file);
}

// Copies a picture into the user's icon folder and into the site's data folder, then gives it to
// the mode. The files are written at once, while the mode's new icon reaches the site on saving.
// False without a message means there was nothing to work on; a picture that could not be stored
// is reported.
bool TQxDialogPayments::AddPaymentIcon(const QString &fileName)
{
    TQxSite *site = Site();
    TQxPayment *payment = Edited();
    if (!site || !payment || !QFileInfo(fileName).isFile())
        return false;
    // Logo.jpg becomes icon.pm._Logo.png, which fits the pattern FillIconList searches for. The
    // ending is png whatever the source was, because other formats are converted below.
    const QString name = u"icon.pm._"_s + QFileInfo(fileName).completeBaseName() + u".png"_s;
    const QString folder = UserTemplatesFolder(u"shopcart"_s);
    const QString target = folder + name;
    // Only a picture that decodes becomes an icon, whatever its name says.
    const QImage image(fileName);
    bool stored = !image.isNull() && QDir().mkpath(folder);
    if (stored) {
        // QFile::copy does not overwrite, so an earlier icon of the same name has to go first.
        QFile::remove(target);
        // A png file is copied byte for byte; other formats are decoded and saved as png.
        stored = QFileInfo(fileName).suffix().compare(u"png"_s, Qt::CaseInsensitive) == 0
                     ? QFile::copy(fileName, target)
                     : image.save(target, "PNG");
    }
    if (stored) {
        // The site gets a copy of its own, taken from the converted file and not from the one the
        // user picked.
        const QString cart = site->FDirData + u"_imgcart/"_s;
        QDir().mkpath(cart);
        QFile::remove(cart + name);
        stored = QFile::copy(target, cart + name);
    }
    if (!stored) {
        QApplication::beep();
        qxMessageDlg(_("Your picture file is not recognized"), mtWarning, TQxMsgDlgButtons::OK);
        return false;
    }
    {
        // Refilling the list and selecting the new entry would otherwise count as edits by the
        // user.
        const QScopedValueRollback updating(FUpdating, true);
        FillIconList();
        cbxPaymentIcon->setCurrentIndex(std::max(0, cbxPaymentIcon->findData(name)));
    }
    // Written directly, because the selection above was made while the handlers were off.
    payment->SetIconFilename(name);
    SetPaymentsModified();
    return true;
}

void TQxDialogPayments::btnBrowseButtonImageClick()
{
    if (!Edited())
        return;
    const QString file = QFileDialog::getOpenFileName(
        this, _("Select your button image"),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        _("Image files (*.jpg;*.jpeg;*.gif;*.png;*.webp)") +
            u" (*.jpg *.jpeg *.gif *.png *.webp)"_s);
    if (!file.isEmpty())
        SetButtonImage(file);
}

void TQxDialogPayments::SetButtonImage(const QString &fileName)
{
    TQxSite *site = Site();
    TQxPayment *payment = Edited();
    if (!site || !payment || !QFileInfo(fileName).isFile() || site->FDirPayments.isEmpty())
        return;
    // The mode's id names its picture file, so the same mode finds and replaces its own picture
    // later.
    QString uid = QxSettings::Get(payment, kRowPayment_Uid);
    static const QRegularExpression plain(u"^[A-Za-z0-9]+$"_s);
    // An id read from the document must stay a plain name of the payments folder.
    if (!plain.match(uid).hasMatch()) {
        // Id128 is the form without braces and hyphens, 32 hexadecimal digits, so the new id
        // itself passes the test above. It is stored at once to keep the name stable.
        uid = QUuid::createUuid().toString(QUuid::Id128);
        QxSettings::Write(payment, kRowPayment_Uid, uid);
    }
    const QString base = u"payment-"_s + uid + u"-btn"_s;
    QDir().mkpath(site->FDirPayments);
    QStringList old;
    // The earlier picture may have had another ending and would then not be replaced by the copy,
    // so whatever carries this mode's base name is removed.
    FindFiles(site->FDirPayments + base + u".*"_s, &old, faAnyFile, true, false, true);
    for (const QString &file : std::as_const(old))
        QFile::remove(file);
    // Button.PNG becomes payment-, the id, then -btn.png: the ending is taken from the source in
    // lower case.
    const QString target = base + u'.' + QFileInfo(fileName).suffix().toLower();
    if (!QFile::copy(fileName, site->FDirPayments + target))
        throw std::runtime_error("The button picture could not be copied");
    LoadButtonPreview(site->FDirPayments + target);
    rbtOwnButton->setChecked(true);
    // toggled stays silent if the button was already checked, so the controls are updated here in
    // any case.
    UpdateButtonImageControls();
    // Only the file name is stored, without the folder; lbxPaymentsClick puts the site's payments
    // folder in front of it again.
    payment->SetButtonImage(target);
    SetPaymentsModified();
}

void TQxDialogPayments::LoadButtonPreview(const QString &path)
{
    const QImage image(path);
    // A file that does not decode gives an empty pixmap, which clears an earlier preview instead
    // of leaving it.
    imgButtonImage->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
}

void TQxDialogPayments::UpdateButtonImageControls()
{
    imgButtonImage->setVisible(rbtOwnButton->isChecked());
    btnBrowseButtonImage->setEnabled(rbtOwnButton->isChecked());
}
