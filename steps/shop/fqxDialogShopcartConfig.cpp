/*
 * Builds the shopping cart settings page and moves its values between a TQxSite and the controls
 * on four tabs. The constructor lays the tabs out first and connects signals last. Load then fills
 * every control from the site, and SaveShopcartConfig writes them back. User changes pass through
 * small handlers that refresh dependent controls where needed and end in
 * SetShopcartConfigModified. Amount fields are guarded twice: eventFilter screens each typed
 * character through ShopcartAmountKey, and AmountChange checks the whole text after an edit.
 * Captions composed at run time are rebuilt by Retranslate when the language changes.
 */
#include "steps/shop/fqxDialogShopcartConfig.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsNames.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/widgets/sNKControls.h"
#include "app/sNKColorBox.h"
#include "app/sNKColorDialog.h"
#include "app/uqxDataModule.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "locale/uqxTranslate.h"
#include "locale/widgets/uqxTranslateForms.h"
#include "model/uqxDirectories.h"
#include "model/uqxSite.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include <initializer_list>

using namespace Qt::StringLiterals;

namespace {

// The maker's help page of the cart settings ("ShopcartSettings").
constexpr int kLinkShopcartSettings = 15;
// The duration shown for a stored one the list does not offer: three seconds.
constexpr int kDefaultDurationIndex = 2;
// Selected by Load when the stored limit is not in the list. It must itself be a value Load adds
// (1 to 20, then 25 to 200 in fives), or the second lookup would fail as well and leave nothing
// selected.
constexpr int kDefaultMaxItemPerOrder = 50;
// Room between a control and the label or check box it belongs to.
constexpr int kBesideSpacing = 8;

// The caption of an event-tracking box: the cart's events with a service, and where the user
// sets the service up. The step's name replaces "Security" in the pointer the captcha option
// already has translated, so that every language shows its own way to the options step.
QString EventTrackingCaption(const QString &service, const QString &optionsStep)
{
    const QString caption =
        FormatText(_("Event tracking of \"%s\" with %s"), {_("Shopping cart"), service});
    // Only the parenthesised part of this sentence is used. With "Google Services" as the step,
    // the English caption ends in (see "Options > Google Services" step). A translation without a
    // matching pair of parentheses gives the caption alone, with no pointer.
    const QString hint = _("Disable the captcha security code (see \"Options > Security\" step)");
    const qsizetype open = hint.indexOf(u'(');
    const qsizetype close = open < 0 ? -1 : hint.indexOf(u')', open);
    if (close < 0)
        return caption;
    // The added 1 keeps the closing parenthesis, so the pointer is cut out with both of its
    // brackets.
    QString pointer = hint.mid(open, close - open + 1);
    const QString security = _("Security");
    // Searching for an empty string succeeds at position 0, which would put the step name in front
    // of the opening parenthesis; an empty translation is therefore treated as not found.
    const qsizetype at = security.isEmpty() ? -1 : pointer.indexOf(security);
    if (at >= 0)
        pointer.replace(at, security.size(), optionsStep);
    return caption + u' ' + pointer;
}

// Makes the wrapped text under a radio button, indented by 20 pixels so that it reads as belonging
// to the button above it.
QLabel *Explanation(const QString &text, QWidget *parent, const QString &name)
{
    auto *label = Named(new QLabel(text, parent), name);
    label->setWordWrap(true);
    label->setIndent(20);
    return label;
}

// A row of a form layout: the control and, beside it, what follows it.
QHBoxLayout *Beside(std::initializer_list<QWidget *> widgets)
{
    // Created without a parent: the form or box layout that receives the row through addRow or
    // addLayout takes ownership of it.
    auto *row = new QHBoxLayout;
    row->setSpacing(kBesideSpacing);
    for (QWidget *widget : widgets)
        row->addWidget(widget);
    // The stretch takes the spare width, so the controls keep their natural size instead of being
    // drawn out across the row.
    row->addStretch();
    return row;
}

// Selects the item whose text is the stored one; none when the list has no such item.
void SelectText(QComboBox *list, const QString &text)
{
    // A failed search returns -1, which clears the selection. That matters at saving: the lists
    // filled this way are skipped while nothing is selected, so a stored value the list does not
    // offer is kept rather than replaced.
    list->setCurrentIndex(list->findText(text, Qt::MatchExactly));
}

} // namespace

// Decides what a typed character becomes in an amount field: the character itself, a "." in place
// of the locale's separator, or a null QChar when it must be dropped. With "," as the separator,
// typing "," after "12" gives ".", while typing it in "12.5" gives null. The text and caret are
// those from before the key takes effect.
QChar ShopcartAmountKey(const QString &text, int caret, QChar key, const QString &systemSeparator)
{
    if ((key >= u'0' && key <= u'9') || key == u'\b')
        return key;
    const bool hasDot = text.contains(u'.');
    if (key == u'.')
        return hasDot ? QChar() : key;
    // A minus sign is accepted just once and only in front of everything else, so "-5" can be
    // typed but "5-" cannot.
    if (key == u'-')
        return !text.contains(u'-') && caret == 0 ? key : QChar();
    // The separator of the user's own locale types the stored "."; a second one is dropped like
    // a second ".", since it would only make the field hold no number and be emptied.
    if (!systemSeparator.isEmpty() && key == systemSeparator.at(0))
        return hasDot ? QChar() : QChar(u'.');
    return QChar();
}

// The order of the steps matters: tabs and controls must exist before ConnectControls and
// Retranslate use their pointers. The decimal separator is read from the default QLocale once,
// here, so a later change of that locale does not reach an existing page.
TQxDialogShopcartConfig::TQxDialogShopcartConfig(QWidget *AOwner, bool bCreateAsFrame)
    : TQxShopPage(AOwner, bCreateAsFrame, "SetShopcartConfigModified")
    , FSystemDecimalPoint(QLocale().decimalPoint())
{
    setObjectName(u"qxDialogShopcartConfig"_s);
    setWindowTitle(En(N_("Shopping Cart")));

    PageControlSC = Named(new QTabWidget(Body()), u"PageControlSC"_s);
    tabPresentation = ScrolledTab(PageControlSC, u"tabPresentation"_s, En(N_("Presentation")));
    // Tab captions read "&" as an accelerator mark: doubled, it shows as one ampersand. One text,
    // not "Price" and "Weight" apart: the catalogues' "Weight" alone is a font's weight.
    tabPriceWeight = ScrolledTab(PageControlSC, u"tabPriceWeight"_s, En(N_("Price && Weight")));
    tabOptions = ScrolledTab(PageControlSC, u"tabOptions"_s, En(N_("Options")));
    tabEventTracking = ScrolledTab(PageControlSC, u"tabEventTracking"_s, En(N_("Event tracking")));
    auto *body = new QVBoxLayout(Body());
    body->setContentsMargins(0, 0, 0, 0);
    body->addWidget(PageControlSC);

    BuildPresentation();
    BuildPriceWeight();
    BuildOptions();
    BuildEventTracking();

    btnHelp = Named(new QPushButton(En(N_("Help")), this), u"btnHelp"_s);
    // In a QDialog an auto-default button can be triggered by Enter; Help is kept out of that so
    // that Enter in a field does not open the help page.
    btnHelp->setAutoDefault(false);
    ButtonBar()->insertWidget(0, btnHelp);

    // The lists of numbers and separators hold the stored values themselves.
    for (QComboBox *values : {cbxCurrencyDecimals, cbxDecimalSeparator, cbxWeightDecimals,
                              cbxAddItemDuration, cbMaxItemPerOrder})
        ExcludeFromTranslation(values);

    PageControlSC->setCurrentIndex(0);
    // Connected only after the lists are filled: adding the first items to an empty combo box
    // selects one and emits currentIndexChanged, which would otherwise run the change handlers
    // during construction.
    ConnectControls();
    // Sets the item limit label, which was created without text. The event tracking captions are
    // still empty at this point, so Retranslate leaves them for Load to make.
    Retranslate();
    FinishConstruction();
}

TQxDialogShopcartConfig::~TQxDialogShopcartConfig() = default;

void TQxDialogShopcartConfig::BuildPresentation()
{
    QWidget *tab = tabPresentation;
    grpCartMode =
        Named(new QGroupBox(En(N_("Operating mode of the shopping cart")), tab), u"grpCartMode"_s);
    // The two mode buttons need no QButtonGroup: radio buttons with the same parent exclude each
    // other by default, so both must stay children of grpCartMode.
    rbtMultiProductCart =
        Named(new QRadioButton(En(N_("Multi-product shopping cart")), grpCartMode),
              u"rbtMultiProductCart"_s);
    lblMultiProductCart =
        Explanation(En(N_("A visitor can put several products in the shopping cart, modify its "
                          "content and quantities before proceeding with the purchase")),
                    grpCartMode, u"lblMultiProductCart"_s);
    rbtMonoProductCart =
        Named(new QRadioButton(En(N_("Single-product shopping cart")), grpCartMode),
              u"rbtMonoProductCart"_s);
    lblMonoProductCart =
        Explanation(En(N_("A visitor can only purchase one product at a time from your store by "
                          "directly proceeding to payment")),
                    grpCartMode, u"lblMonoProductCart"_s);
    auto *mode = new QVBoxLayout(grpCartMode);
    // The casts give the braced list a single element type; with mixed pointer types the loop
    // could not deduce one and would not compile.
    for (QWidget *widget :
         {static_cast<QWidget *>(rbtMultiProductCart), static_cast<QWidget *>(lblMultiProductCart),
          static_cast<QWidget *>(rbtMonoProductCart), static_cast<QWidget *>(lblMonoProductCart)})
        mode->addWidget(widget);

    grpSCSteps = Named(new QGroupBox(En(N_("Shopcart steps")), tab), u"grpSCSteps"_s);
    lblCompletedSCStepColor = Named(new QLabel(En(N_("Color of completed steps")), grpSCSteps),
                                    u"lblCompletedSCStepColor"_s);
    lycCompletedSCStepColor = Named(new TNKColorBox(grpSCSteps), u"lycCompletedSCStepColor"_s);
    lblInactiveSCStepColor = Named(new QLabel(En(N_("Color of upcoming steps")), grpSCSteps),
                                   u"lblInactiveSCStepColor"_s);
    lycInactiveSCStepColor = Named(new TNKColorBox(grpSCSteps), u"lycInactiveSCStepColor"_s);
    auto *steps = new QFormLayout(grpSCSteps);
    steps->addRow(lblCompletedSCStepColor, Beside({lycCompletedSCStepColor}));
    steps->addRow(lblInactiveSCStepColor, Beside({lycInactiveSCStepColor}));

    grpPaymentIntro =
        Named(new QGroupBox(En(N_("Checkout introduction message")), tab), u"grpPaymentIntro"_s);
    lblPaymentIntro =
        Named(new QLabel(
                  En(N_("You may enter here a message that will be displayed to your customers "
                        "during all the checkout steps. This can be for instance any important "
                        "information regarding order delay, spam filter, reminders, advice, ....")),
                  grpPaymentIntro),
              u"lblPaymentIntro"_s);
    lblPaymentIntro->setWordWrap(true);
    mmoPaymentIntro = Named(new QPlainTextEdit(grpPaymentIntro), u"mmoPaymentIntro"_s);
    mmoPaymentIntro->setMinimumHeight(80);
    auto *intro = new QVBoxLayout(grpPaymentIntro);
    intro->addWidget(lblPaymentIntro);
    // The stretch factor gives the extra height to the editor rather than to the label; the group
    // gets the same factor in the tab's layout, so the message box grows with the window.
    intro->addWidget(mmoPaymentIntro, 1);

    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(grpCartMode);
    layout->addWidget(grpSCSteps);
    layout->addWidget(grpPaymentIntro, 1);
}

void TQxDialogShopcartConfig::BuildPriceWeight()
{
    QWidget *tab = tabPriceWeight;
    grpPriceFormat = Named(new QGroupBox(En(N_("Price format")), tab), u"grpPriceFormat"_s);
    lblCurrencyFormat = Named(new QLabel(En(N_("Currency symbol position")), grpPriceFormat),
                              u"lblCurrencyFormat"_s);
    cbxCurrencyFormat = Named(new QComboBox(grpPriceFormat), u"cbxCurrencyFormat"_s);
    // Load and Save work with positions here: 0 stands for the stored "before" and 1 for "after".
    // Reordering the items would swap the meaning.
    cbxCurrencyFormat->addItems({En(N_("Before the amount")), En(N_("After the amount"))});
    lblCurrencyString =
        Named(new QLabel(En(N_("Currency symbol")), grpPriceFormat), u"lblCurrencyString"_s);
    edtCurrencyString = Named(new QLineEdit(grpPriceFormat), u"edtCurrencyString"_s);
    edtCurrencyString->setMaximumWidth(120);
    lblCurrencyDecimals =
        Named(new QLabel(En(N_("Decimals")), grpPriceFormat), u"lblCurrencyDecimals"_s);
    cbxCurrencyDecimals = Named(new QComboBox(grpPriceFormat), u"cbxCurrencyDecimals"_s);
    // The texts are the values: Load looks the stored number up by text and Save converts the
    // chosen text back with toInt. There is no "1", so a site holding 1 shows an empty selection
    // and keeps its 1 until the user picks something.
    cbxCurrencyDecimals->addItems({u"0"_s, u"2"_s, u"3"_s});
    lblDecimalSeparator =
        Named(new QLabel(En(N_("Decimal separator")), grpPriceFormat), u"lblDecimalSeparator"_s);
    cbxDecimalSeparator = Named(new QComboBox(grpPriceFormat), u"cbxDecimalSeparator"_s);
    cbxDecimalSeparator->addItems({u"."_s, u","_s});
    auto *price = new QFormLayout(grpPriceFormat);
    price->addRow(lblCurrencyFormat, Beside({cbxCurrencyFormat}));
    price->addRow(lblCurrencyString, Beside({edtCurrencyString}));
    price->addRow(lblCurrencyDecimals, Beside({cbxCurrencyDecimals}));
    price->addRow(lblDecimalSeparator, Beside({cbxDecimalSeparator}));

    grpPriceLimits = Named(new QGroupBox(En(N_("Price limits")), tab), u"grpPriceLimits"_s);
    lblMinOrder =
        Named(new QLabel(En(N_("Minimum amount per order")), grpPriceLimits), u"lblMinOrder"_s);
    edtMinOrder = Named(new QLineEdit(grpPriceLimits), u"edtMinOrder"_s);
    lblMaxOrder =
        Named(new QLabel(En(N_("Maximum amount per order")), grpPriceLimits), u"lblMaxOrder"_s);
    edtMaxOrder = Named(new QLineEdit(grpPriceLimits), u"edtMaxOrder"_s);
    auto *priceLimits = new QFormLayout(grpPriceLimits);
    priceLimits->addRow(lblMinOrder, Beside({edtMinOrder}));
    priceLimits->addRow(lblMaxOrder, Beside({edtMaxOrder}));

    grpWeightFormat = Named(new QGroupBox(En(N_("Weight format")), tab), u"grpWeightFormat"_s);
    lblWeightDecimals =
        Named(new QLabel(En(N_("Decimals")), grpWeightFormat), u"lblWeightDecimals"_s);
    cbxWeightDecimals = Named(new QComboBox(grpWeightFormat), u"cbxWeightDecimals"_s);
    cbxWeightDecimals->addItems({u"0"_s, u"1"_s, u"2"_s, u"3"_s});
    lblWeightUnitString =
        Named(new QLabel(En(N_("Weight unit symbol")), grpWeightFormat), u"lblWeightUnitString"_s);
    edtWeightUnitString = Named(new QLineEdit(grpWeightFormat), u"edtWeightUnitString"_s);
    edtWeightUnitString->setMaximumWidth(120);
    chkDisplayShippingWeight =
        Named(new QCheckBox(En(N_("Display shipping weight of the order")), grpWeightFormat),
              u"chkDisplayShippingWeight"_s);
    auto *weight = new QFormLayout(grpWeightFormat);
    weight->addRow(lblWeightDecimals, Beside({cbxWeightDecimals}));
    weight->addRow(lblWeightUnitString, Beside({edtWeightUnitString}));
    weight->addRow(chkDisplayShippingWeight);

    grpWeightLimits = Named(new QGroupBox(En(N_("Weight limits")), tab), u"grpWeightLimits"_s);
    lblMinWeight =
        Named(new QLabel(En(N_("Minimum weight per order")), grpWeightLimits), u"lblMinWeight"_s);
    edtMinWeight = Named(new QLineEdit(grpWeightLimits), u"edtMinWeight"_s);
    lblMaxWeight =
        Named(new QLabel(En(N_("Maximum weight per order")), grpWeightLimits), u"lblMaxWeight"_s);
    edtMaxWeight = Named(new QLineEdit(grpWeightLimits), u"edtMaxWeight"_s);
    auto *weightLimits = new QFormLayout(grpWeightLimits);
    weightLimits->addRow(lblMinWeight, Beside({edtMinWeight}));
    weightLimits->addRow(lblMaxWeight, Beside({edtMaxWeight}));

    // These four fields take numbers, so their key presses go through eventFilter. A further
    // amount field would also have to be added to the comparison there, since the filter ignores
    // edits it does not know.
    for (QLineEdit *amount : {edtMinOrder, edtMaxOrder, edtMinWeight, edtMaxWeight}) {
        amount->setMaximumWidth(120);
        amount->installEventFilter(this);
    }

    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(grpPriceFormat);
    layout->addWidget(grpPriceLimits);
    layout->addWidget(grpWeightFormat);
    layout->addWidget(grpWeightLimits);
    layout->addStretch();
}

void TQxDialogShopcartConfig::BuildOptions()
{
    QWidget *tab = tabOptions;
    grpOrderDisplay =
        Named(new QGroupBox(En(N_("Order display options")), tab), u"grpOrderDisplay"_s);
    // Callers wrap the caption in N_ themselves because only a variable reaches En here, and a
    // tool collecting translatable texts needs to see the literal.
    auto box = [](QWidget *parent, const char *caption, const QString &name) {
        return Named(new QCheckBox(En(caption), parent), name);
    };
    chkItemCartLinks =
        box(grpOrderDisplay, N_("Display links to catalog items in the checkout page"),
            u"chkItemCartLinks"_s);
    chkDisplayStockItem =
        box(grpOrderDisplay, N_("Display catalog item availability icons and labels"),
            u"chkDisplayStockItem"_s);
    chkDisplayCatalogReference =
        box(grpOrderDisplay, N_("Display catalog reference"), u"chkDisplayCatalogReference"_s);
    chkDisplayErrors =
        box(grpOrderDisplay, N_("Display errors and warnings if any problem is encountered"),
            u"chkDisplayErrors"_s);
    chkDisplayRadioSubProducts = box(
        grpOrderDisplay, N_("Display sub-products choices as buttons instead of a drop-down list"),
        u"chkDisplayRadioSubProducts"_s);
    chkCenterCatalogIndexProdInfo =
        box(grpOrderDisplay, N_("Center the price and sub-product choices in catalog index pages"),
            u"chkCenterCatalogIndexProdInfo"_s);
    chkDisplayPriceVolume =
        box(grpOrderDisplay, N_("Display prices based on the quantity of products purchased"),
            u"chkDisplayPriceVolume"_s);
    lblNewPriceVolume = Named(new QLabel(En(N_("New !")), grpOrderDisplay), u"lblNewPriceVolume"_s);
    auto *display = new QVBoxLayout(grpOrderDisplay);
    for (QWidget *widget :
         {chkItemCartLinks, chkDisplayStockItem, chkDisplayCatalogReference, chkDisplayErrors,
          chkDisplayRadioSubProducts, chkCenterCatalogIndexProdInfo})
        display->addWidget(widget);
    // The "New !" label sits in the same row as its check box, which is why this box is left out
    // of the loop above.
    display->addLayout(Beside({chkDisplayPriceVolume, lblNewPriceVolume}));

    grpPurchasing =
        Named(new QGroupBox(En(N_("Purchasing authorizations")), tab), u"grpPurchasing"_s);
    chkAddQtyField = box(grpPurchasing, N_("Allow customers to enter their own items quantities"),
                         u"chkAddQtyField"_s);
    chkCanOrderMoreThanInStock = box(
        grpPurchasing,
        N_("Allow the purchase of products in quantities greater than those available in stock"),
        u"chkCanOrderMoreThanInStock"_s);
    // The label gets its text from Retranslate and the list its numbers from Load; both are empty
    // when this method returns.
    lblMaxItemPerOrder = Named(new QLabel(grpPurchasing), u"lblMaxItemPerOrder"_s);
    cbMaxItemPerOrder = Named(new QComboBox(grpPurchasing), u"cbMaxItemPerOrder"_s);
    // Load adds 56 entries (20 single steps and 36 steps of five), so the popup is limited to 20
    // rows at a time and scrolls through the rest.
    cbMaxItemPerOrder->setMaxVisibleItems(20);
    auto *purchasing = new QVBoxLayout(grpPurchasing);
    purchasing->addWidget(chkAddQtyField);
    purchasing->addWidget(chkCanOrderMoreThanInStock);
    purchasing->addLayout(Beside({lblMaxItemPerOrder, cbMaxItemPerOrder}));

    grpCartNotification = Named(new QGroupBox(En(N_("Shopcart notification message")), tab),
                                u"grpCartNotification"_s);
    rbtAddItemNotifyNever = Named(
        new QRadioButton(
            En(N_("No notification message to the customer when an item is added to the cart")),
            grpCartNotification),
        u"rbtAddItemNotifyNever"_s);
    rbtAddItemNotifyFirstOnly = Named(
        new QRadioButton(
            En(N_("Notify customer only when adding a new item not already existing in the cart")),
            grpCartNotification),
        u"rbtAddItemNotifyFirstOnly"_s);
    rbtAddItemNotifyAlways = Named(
        new QRadioButton(En(N_("Notify the customer every time an item is added to the cart")),
                         grpCartNotification),
        u"rbtAddItemNotifyAlways"_s);
    // The shared parent would already make the buttons exclusive. The explicit group is what lets
    // Load lift that exclusivity for a moment and clear all three buttons.
    auto *notify = new QButtonGroup(grpCartNotification);
    notify->setObjectName(u"grpAddItemNotify"_s);
    for (QRadioButton *button :
         {rbtAddItemNotifyNever, rbtAddItemNotifyFirstOnly, rbtAddItemNotifyAlways})
        notify->addButton(button);
    lblAddItemDisplay =
        Named(new QLabel(En(N_("Display")), grpCartNotification), u"lblAddItemDisplay"_s);
    cbxAddItemDisplay = Named(new QComboBox(grpCartNotification), u"cbxAddItemDisplay"_s);
    // The position is the stored value: 0 for confirmation, 1 for the brief notification, 2 for
    // the animation. UpdateNotificationControls also relies on 1 being the brief one, so the order
    // must not change.
    cbxAddItemDisplay->addItems(
        {En(N_("Notification with confirmation and possibility to checkout")),
         En(N_("Brief notification with automatic disappearance")),
         En(N_("Animation of the product image flying up to shopping cart "
               "icon"))});

    pnlAddItemDisplay = Named(new QWidget(grpCartNotification), u"pnlAddItemDisplay"_s);
    lblAddItemDuration =
        Named(new QLabel(En(N_("Duration")), pnlAddItemDisplay), u"lblAddItemDuration"_s);
    cbxAddItemDuration = Named(new QComboBox(pnlAddItemDisplay), u"cbxAddItemDuration"_s);
    // Load and Save count by position, not by text: index 0 is one second, or 1000 in the site's
    // value. The list has to stay a gapless run starting at 1.
    cbxAddItemDuration->addItems({u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s});
    lblAddItemSeconds =
        Named(new QLabel(En(N_("seconds")), pnlAddItemDisplay), u"lblAddItemSeconds"_s);
    lblAddItemBkgColor =
        Named(new QLabel(En(N_("Color")), pnlAddItemDisplay), u"lblAddItemBkgColor"_s);
    clrAddItemBkgColor = Named(new TNKColorBox(pnlAddItemDisplay), u"clrAddItemBkgColor"_s);
    // The automatic choice has its own stored form: Save writes it as an empty string instead of a
    // colour.
    clrAddItemBkgColor->SetShowAutomatic(true);
    clrAddItemBkgColor->SetShowAlpha(true);
    chkAddItemDarkText =
        Named(new QCheckBox(En(N_("Text in black")), pnlAddItemDisplay), u"chkAddItemDarkText"_s);
    auto *brief = new QHBoxLayout(pnlAddItemDisplay);
    brief->setContentsMargins(20, 0, 0, 0);
    for (QWidget *widget :
         {static_cast<QWidget *>(lblAddItemDuration), static_cast<QWidget *>(cbxAddItemDuration),
          static_cast<QWidget *>(lblAddItemSeconds), static_cast<QWidget *>(lblAddItemBkgColor),
          static_cast<QWidget *>(clrAddItemBkgColor), static_cast<QWidget *>(chkAddItemDarkText)})
        brief->addWidget(widget);
    brief->addStretch();

    auto *notification = new QVBoxLayout(grpCartNotification);
    notification->addWidget(rbtAddItemNotifyNever);
    notification->addWidget(rbtAddItemNotifyFirstOnly);
    notification->addWidget(rbtAddItemNotifyAlways);
    notification->addLayout(Beside({lblAddItemDisplay, cbxAddItemDisplay}));
    notification->addWidget(pnlAddItemDisplay);

    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(grpOrderDisplay);
    layout->addWidget(grpPurchasing);
    layout->addWidget(grpCartNotification);
    layout->addStretch();
}

void TQxDialogShopcartConfig::BuildEventTracking()
{
    QWidget *tab = tabEventTracking;
    // The captions name the options step in the language shown: they are made at loading.
    chkSEEventGA = Named(new QCheckBox(tab), u"chkSEEventGA"_s);
    chkSEEventFBPixel = Named(new QCheckBox(tab), u"chkSEEventFBPixel"_s);
    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(chkSEEventGA);
    layout->addWidget(chkSEEventFBPixel);
    layout->addStretch();
}

void TQxDialogShopcartConfig::ConnectControls()
{
    // The signals toggled and currentIndexChanged also fire when code changes a control, so Load
    // reaches scModified through these connections whenever it alters a state, not just the user.
    for (QCheckBox *box :
         {chkDisplayShippingWeight, chkItemCartLinks, chkDisplayStockItem,
          chkDisplayCatalogReference, chkDisplayErrors, chkDisplayRadioSubProducts,
          chkCenterCatalogIndexProdInfo, chkDisplayPriceVolume, chkAddQtyField,
          chkCanOrderMoreThanInStock, chkAddItemDarkText, chkSEEventGA, chkSEEventFBPixel})
        connect(box, &QCheckBox::toggled, this, [this] { scModified(); });
    // The lists for currency decimals and notification display are missing here on purpose: they
    // are connected further down to handlers that also show or hide other controls before marking
    // the change.
    for (QComboBox *list : {cbxCurrencyFormat, cbxDecimalSeparator, cbxWeightDecimals,
                            cbMaxItemPerOrder, cbxAddItemDuration})
        connect(list, &QComboBox::currentIndexChanged, this, [this] { scModified(); });
    // Unlike the signals above, textEdited stays silent on setText, so filling these fields in
    // Load marks nothing.
    for (QLineEdit *edit : {edtCurrencyString, edtWeightUnitString})
        connect(edit, &QLineEdit::textEdited, this, [this] { scModified(); });
    for (TNKColorBox *colour :
         {lycCompletedSCStepColor, lycInactiveSCStepColor, clrAddItemBkgColor})
        connect(colour, &TNKColorBox::OnChange, this, [this] { scModified(); });
    // QPlainTextEdit has no signal limited to user edits; textChanged also reports the
    // setPlainText call in Load.
    connect(mmoPaymentIntro, &QPlainTextEdit::textChanged, this, [this] { scModified(); });

    // The amount fields have handlers of their own because their text must be validated before the
    // change is marked.
    connect(edtMinOrder, &QLineEdit::textEdited, this, [this] { edtMinOrderChange(); });
    connect(edtMaxOrder, &QLineEdit::textEdited, this, [this] { edtMaxOrderChange(); });
    connect(edtMinWeight, &QLineEdit::textEdited, this, [this] { edtMinWeightChange(); });
    connect(edtMaxWeight, &QLineEdit::textEdited, this, [this] { edtMaxWeightChange(); });

    // A choice among buttons is one change: the button that leaves its state says nothing.
    for (QRadioButton *button :
         {rbtAddItemNotifyNever, rbtAddItemNotifyFirstOnly, rbtAddItemNotifyAlways})
        connect(button, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                rbtAddItemNotifyNeverClick();
        });
    for (QRadioButton *button : {rbtMultiProductCart, rbtMonoProductCart})
        connect(button, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                rbtMultiProductCartClick();
        });
    connect(cbxAddItemDisplay, &QComboBox::currentIndexChanged, this,
            [this] { cbxAddItemDisplayChange(); });
    connect(cbxCurrencyDecimals, &QComboBox::currentIndexChanged, this,
            [this] { cbxCurrencyDecimalsChange(); });
    connect(btnHelp, &QPushButton::clicked, this, [this] { btnHelpClick(); });
}

void TQxDialogShopcartConfig::scModified()
{
    SetShopcartConfigModified();
}

// A callback set in FOpenUrl takes the address in place of the system's browser; without one, the
// address goes to ShellOpenURL.
void TQxDialogShopcartConfig::btnHelpClick()
{
    const QString address = GetWebLinkURL(kLinkShopcartSettings);
    if (FOpenUrl)
        FOpenUrl(address);
    else
        ShellOpenURL(address);
}

// Checks the complete text after each edit. The key filter sees single typed characters only, so
// this is where pasted text is examined, and validation comes before the page is marked as
// modified.
void TQxDialogShopcartConfig::AmountChange(QLineEdit *edit)
{
    ValidateFloatEdit(edit, QString());
    SetShopcartConfigModified();
}

void TQxDialogShopcartConfig::edtMinOrderChange()
{
    AmountChange(edtMinOrder);
}

void TQxDialogShopcartConfig::edtMaxOrderChange()
{
    AmountChange(edtMaxOrder);
}

void TQxDialogShopcartConfig::edtMinWeightChange()
{
    AmountChange(edtMinWeight);
}

void TQxDialogShopcartConfig::edtMaxWeightChange()
{
    AmountChange(edtMaxWeight);
}

// Screens typing in the four amount fields. Returning false hands the key to the field as usual,
// returning true swallows it. Other events and other watched objects go to the base class, so
// filters installed there keep working.
bool TQxDialogShopcartConfig::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return TQxShopPage::eventFilter(watched, event);
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (!edit || (edit != edtMinOrder && edit != edtMaxOrder && edit != edtMinWeight &&
                  edit != edtMaxWeight))
        return TQxShopPage::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const QString typed = key->text();
    // Keys that type no character (moving, deleting, shortcuts such as paste) keep their work:
    // only typed characters are filtered, and a pasted text is checked by the change.
    if (typed.size() != 1 || typed.at(0).category() == QChar::Other_Control ||
        (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
        return false;
    // The filter runs before the field handles the key, so text and cursor position do not yet
    // include the character; this is why a minus sign is tested against caret position 0.
    const QChar passed =
        ShopcartAmountKey(edit->text(), edit->cursorPosition(), typed.at(0), FSystemDecimalPoint);
    // A null answer means the character is refused: the event ends here and the field never sees
    // it.
    if (passed.isNull())
        return true;
    // The key event cannot be altered on its way, so the replacement is inserted directly and the
    // original key swallowed. With a "," separator, "12" becomes "12." and the comma itself never
    // arrives. Any selected text is replaced, as with normal typing.
    if (passed != typed.at(0)) {
        edit->insert(QString(passed));
        return true;
    }
    return false;
}

// Composes both captions in the current language, naming the options step where each service is
// set up. The boxes are resized afterwards because their new texts differ in length from one
// language to another.
void TQxDialogShopcartConfig::SetEventTrackingCaptions()
{
    chkSEEventGA->setText(EventTrackingCaption(u"Google Analytics"_s, _("Google Services")));
    chkSEEventFBPixel->setText(EventTrackingCaption(u"Facebook Pixel"_s, _("Advertising")));
    AutoSizeCheckBox(chkSEEventGA);
    AutoSizeCheckBox(chkSEEventFBPixel);
}

// Renews the texts that are put together in code rather than taken from one translatable caption.
// It runs once in the constructor and again at each language change.
void TQxDialogShopcartConfig::Retranslate()
{
    lblMaxItemPerOrder->setText(_("Maximum items per order") + u" :"_s);
    // An empty caption means Load has not run yet; it will make the captions itself, in whatever
    // language is then current.
    if (!chkSEEventGA->text().isEmpty())
        SetEventTrackingCaptions();
}

void TQxDialogShopcartConfig::changeEvent(QEvent *event)
{
    // The designed captions are translated again before this; the texts made here follow.
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    TQxShopPage::changeEvent(event);
}

// Two separate conditions apply: the radio buttons decide whether the controls are enabled, the
// display list decides whether the panel is there at all. With "never" and the brief notification
// chosen, the panel stays visible but greyed.
void TQxDialogShopcartConfig::UpdateNotificationControls()
{
    // With none of the three buttons checked, as after loading an unknown value, this counts as
    // notified. That agrees with saving, which writes such a state as 2.
    const bool notified = !rbtAddItemNotifyNever->isChecked();
    lblAddItemDisplay->setEnabled(notified);
    cbxAddItemDisplay->setEnabled(notified);
    EnableControls(pnlAddItemDisplay, {}, notified, true);
    // This has an effect beyond appearance: SaveShopcartConfig tests whether the panel is hidden
    // to decide if duration, colour and text colour are written. A panel that is merely disabled
    // is still saved.
    pnlAddItemDisplay->setVisible(cbxAddItemDisplay->currentIndex() == 1);
}

// Shows the separator only when prices have decimals: "2" and "3" show it, "0" or no selection
// hides it. Hiding does not clear the list, and its value is still saved.
void TQxDialogShopcartConfig::UpdateDecimalSeparator()
{
    const QString decimals = cbxCurrencyDecimals->currentText();
    const bool shown =
        cbxCurrencyDecimals->currentIndex() >= 0 && (decimals == u"2"_s || decimals == u"3"_s);
    lblDecimalSeparator->setVisible(shown);
    cbxDecimalSeparator->setVisible(shown);
}

// Serves all three notification buttons, not just the first: ConnectControls calls it for
// whichever one becomes checked.
void TQxDialogShopcartConfig::rbtAddItemNotifyNeverClick()
{
    UpdateNotificationControls();
    SetShopcartConfigModified();
}

void TQxDialogShopcartConfig::cbxAddItemDisplayChange()
{
    UpdateNotificationControls();
    SetShopcartConfigModified();
}

// Sets the chosen mode in bold. Both buttons are visited so that the one just left returns to
// normal weight, and each font is copied from its button so that family and size stay as they are.
// Load calls this directly as well.
void TQxDialogShopcartConfig::rbtMultiProductCartClick()
{
    for (QRadioButton *button : {rbtMultiProductCart, rbtMonoProductCart}) {
        QFont font = button->font();
        font.setBold(button->isChecked());
        button->setFont(font);
    }
    SetShopcartConfigModified();
}

void TQxDialogShopcartConfig::cbxCurrencyDecimalsChange()
{
    // Shown at once, not only at the next loading: choosing decimals is what makes the
    // separator worth choosing.
    UpdateDecimalSeparator();
    SetShopcartConfigModified();
}

// Fills every control from the site and may run more than once on the same page. Setting a control
// to the value it already has emits no signal, so the dependent states are refreshed by explicit
// calls instead of being left to the handlers.
void TQxDialogShopcartConfig::Load(TQxSite &site)
{
    // A window title knows no accelerator marks, so a doubled ampersand, needed in tab captions,
    // would show as two here.
    setWindowTitle(windowTitle().replace(u"&&"_s, u"&"_s));

    // Another stored value selects no button: the first save writes it as "always".
    QRadioButton *notify = nullptr;
    switch (site.UseCartNotification()) {
    case 0:
        notify = rbtAddItemNotifyNever;
        break;
    case 1:
        notify = rbtAddItemNotifyFirstOnly;
        break;
    case 2:
        notify = rbtAddItemNotifyAlways;
        break;
    default:
        break;
    }
    if (notify) {
        notify->setChecked(true);
    } else {
        // An exclusive group refuses to uncheck its checked button, so exclusivity is switched off
        // while all three are cleared and then restored. Without this, the choice from an earlier
        // load would stay visible.
        QButtonGroup *group = rbtAddItemNotifyNever->group();
        group->setExclusive(false);
        for (QAbstractButton *button : group->buttons())
            button->setChecked(false);
        group->setExclusive(true);
    }

    // Anything other than 1 or 2 is shown as the confirmation, index 0, and the next save stores
    // it as 0.
    const int display = site.UseCartAnimation();
    cbxAddItemDisplay->setCurrentIndex(display == 1 || display == 2 ? display : 0);

    // Turns milliseconds into a list position: 3000 gives 3 - 1 = 2, the entry "3". The division
    // drops fractions, so 2500 shows as two seconds and is saved as 2000. Both 0 (position -1) and
    // 7000 (position 6) fall outside the list and select the default of three seconds.
    const int duration = site.UseCartAnimationDuration() / 1000 - 1;
    cbxAddItemDuration->setCurrentIndex(
        duration >= 0 && duration < cbxAddItemDuration->count() ? duration : kDefaultDurationIndex);

    clrAddItemBkgColor->SetSelected(HTMLToColor(site.UseCartAnimationBkgColor()));
    lycCompletedSCStepColor->SetSelected(HTMLToColor(site.SC_CompletedStepColor()));
    lycInactiveSCStepColor->SetSelected(HTMLToColor(site.SC_InactiveStepColor()));

    chkAddItemDarkText->setChecked(site.UseCartAnimationDarkText());
    // Called explicitly because the handlers may not have run: clearing the buttons emits only
    // unchecked states, which ConnectControls ignores, and an unchanged display index emits
    // nothing. It has to follow both the buttons and the display list.
    UpdateNotificationControls();

    chkItemCartLinks->setChecked(site.UseItemCartLinks());
    chkAddQtyField->setChecked(site.UseItemCartQuantity());
    (site.SingleProductCartMode() ? rbtMonoProductCart : rbtMultiProductCart)->setChecked(true);
    // On a first load neither button may be bold yet, and on a later one the mode may be unchanged
    // and emit no signal; the direct call sets the fonts in either case.
    rbtMultiProductCartClick();

    chkDisplayRadioSubProducts->setChecked(site.DisplayRadioSubProducts());
    chkCanOrderMoreThanInStock->setChecked(site.CanOrderMoreThanInStock());

    SetEventTrackingCaptions();

    // Each box can be used only when its service has an identifier in the site; for Google either
    // of the two codes is enough. The checked state is loaded and saved even for a disabled box,
    // so the stored choice survives while the identifier is absent.
    chkSEEventFBPixel->setEnabled(!site.FacebookPixelId().isEmpty());
    chkSEEventGA->setEnabled(!site.GoogleAnalyticsCode().isEmpty() ||
                             !site.GoogleUACode().isEmpty());
    chkSEEventFBPixel->setChecked(site.UseFacebookPixel_BIZ_Events());
    chkSEEventGA->setChecked(site.UseGoogleAnalytics_BIZ_Events());

    chkDisplayCatalogReference->setChecked(site.DisplayCatalogReference());
    chkDisplayErrors->setChecked(site.SC_DisplayErrors());
    MarkNewFeatureLabel(lblNewPriceVolume, 0, 0);
    chkDisplayPriceVolume->setChecked(site.SC_DisplayPriceVolume());

    // The stored texts are shown as they are: setText does not emit textEdited, so AmountChange
    // does not run on them.
    edtMinOrder->setText(site.SC_MinOrder());
    edtMaxOrder->setText(site.SC_MaxOrder());
    edtMinWeight->setText(site.SC_MinWeight());
    edtMaxWeight->setText(site.SC_MaxWeight());
    chkDisplayShippingWeight->setChecked(site.DisplayShippingWeight());
    edtWeightUnitString->setText(site.WeightUnitString());
    SelectText(cbxWeightDecimals, QString::number(site.WeightDecimals()));

    edtCurrencyString->setText(site.SiteCurrencyString());
    // Only the exact text "before" selects the first item. Any other stored text appears as
    // "after" and is saved as such.
    cbxCurrencyFormat->setCurrentIndex(site.SiteCurrencyFormat() == u"before"_s ? 0 : 1);
    SelectText(cbxDecimalSeparator, site.SiteDecimalSeparator());
    SelectText(cbxCurrencyDecimals, QString::number(site.SiteCurrencyDecimals()));
    // Must come after the decimals are selected, since it reads that list. When the index does not
    // change, for example with 0 stored and the first item already current, no signal would have
    // updated the separator's visibility.
    UpdateDecimalSeparator();

    mmoPaymentIntro->setPlainText(site.OrderFormIntro());

    // The list is rebuilt at each loading; without clearing it first, a second load would add all
    // the numbers again.
    cbMaxItemPerOrder->clear();
    for (int count = 1; count <= 20; ++count)
        cbMaxItemPerOrder->addItem(QString::number(count));
    // Single steps stop at 20 and steps of five begin at 25, so values such as 21 or 22 are not
    // offered.
    for (int count = 25; count <= 200; count += 5)
        cbMaxItemPerOrder->addItem(QString::number(count));
    // A stored 22 is not found and falls back to 50, which the next save then writes to the site.
    // This differs from the lists set through SelectText, where an unknown value is left
    // unselected and kept.
    int maxItems = cbMaxItemPerOrder->findText(QString::number(site.SC_MaxItemPerOrder()));
    if (maxItems < 0)
        maxItems = cbMaxItemPerOrder->findText(QString::number(kDefaultMaxItemPerOrder));
    cbMaxItemPerOrder->setCurrentIndex(maxItems);

    chkDisplayStockItem->setChecked(site.DisplayStockAvailability());
    chkCenterCatalogIndexProdInfo->setChecked(site.CenterCatalogIndexProdInfo());
}

// Reports success unconditionally: the values are written without a check that could refuse them.
bool TQxDialogShopcartConfig::Save(TQxSite &site)
{
    SaveShopcartConfig(site);
    return true;
}

// Copies every control back to the site. A list with nothing selected is generally passed over,
// which keeps a stored value that Load could not show.
void TQxDialogShopcartConfig::SaveShopcartConfig(TQxSite &site)
{
    site.SetSC_CompletedStepColor(ColorToHTML(lycCompletedSCStepColor->Selected()));
    site.SetSC_InactiveStepColor(ColorToHTML(lycInactiveSCStepColor->Selected()));

    // The last branch covers both the "always" button and the case where no button is checked.
    site.SetUseCartNotification(rbtAddItemNotifyNever->isChecked()       ? 0
                                : rbtAddItemNotifyFirstOnly->isChecked() ? 1
                                                                         : 2);
    if (cbxAddItemDisplay->currentIndex() >= 0)
        site.SetUseCartAnimation(cbxAddItemDisplay->currentIndex());

    // The brief notification's own values are kept as they are while another display is chosen.
    // isHidden, not isVisible: a page of a tab not shown, or a page not yet shown, is no
    // reason to skip them.
    if (!pnlAddItemDisplay->isHidden()) {
        // The reverse of the step in Load: index 0 gives 1000 and index 4 gives 5000. Load always
        // selects an entry, so the index is not -1 after loading.
        site.SetUseCartAnimationDuration((cbxAddItemDuration->currentIndex() + 1) * 1000);
        const TColor colour = clrAddItemBkgColor->Selected();
        site.SetUseCartAnimationBkgColor(colour == clAutomatic ? QString()
                                                               : ColorToHTML(colour, true, false));
        site.SetUseCartAnimationDarkText(chkAddItemDarkText->isChecked());
    }

    site.SetDisplayCatalogReference(chkDisplayCatalogReference->isChecked());
    site.SetSC_DisplayErrors(chkDisplayErrors->isChecked());
    site.SetSC_DisplayPriceVolume(chkDisplayPriceVolume->isChecked());
    site.SetUseItemCartLinks(chkItemCartLinks->isChecked());
    site.SetUseItemCartQuantity(chkAddQtyField->isChecked());
    // Only the single-product button is read; if it is not checked, the cart counts as
    // multi-product.
    site.SetSingleProductCartMode(rbtMonoProductCart->isChecked());
    site.SetDisplayRadioSubProducts(chkDisplayRadioSubProducts->isChecked());
    site.SetCanOrderMoreThanInStock(chkCanOrderMoreThanInStock->isChecked());

    site.SetSC_MinOrder(FormatFloatDot(edtMinOrder->text(), 2));
    site.SetSC_MaxOrder(FormatFloatDot(edtMaxOrder->text(), 2));
    site.SetSC_MinWeight(FormatFloatDot(edtMinWeight->text(), 2));
    site.SetSC_MaxWeight(FormatFloatDot(edtMaxWeight->text(), 2));

    site.SetDisplayShippingWeight(chkDisplayShippingWeight->isChecked());
    site.SetWeightUnitString(edtWeightUnitString->text());
    // Without the test, an empty selection would give an empty text, toInt would turn it into 0,
    // and the stored number of decimals would be lost. The currency decimals below are guarded for
    // the same reason.
    if (cbxWeightDecimals->currentIndex() >= 0)
        site.SetWeightDecimals(cbxWeightDecimals->currentText().toInt());
    site.SetSiteCurrencyFormat(cbxCurrencyFormat->currentIndex() == 1 ? u"after"_s : u"before"_s);
    // Written even when the list is hidden because prices have no decimals, so the choice is there
    // again once decimals are turned back on.
    if (cbxDecimalSeparator->currentIndex() >= 0)
        site.SetSiteDecimalSeparator(cbxDecimalSeparator->currentText());
    if (cbxCurrencyDecimals->currentIndex() >= 0)
        site.SetSiteCurrencyDecimals(cbxCurrencyDecimals->currentText().toInt());
    site.SetSiteCurrencyString(edtCurrencyString->text());

    site.SetOrderFormIntro(mmoPaymentIntro->toPlainText());
    site.SetUseFacebookPixel_BIZ_Events(chkSEEventFBPixel->isChecked());
    site.SetUseGoogleAnalytics_BIZ_Events(chkSEEventGA->isChecked());
    if (cbMaxItemPerOrder->currentIndex() >= 0)
        site.SetSC_MaxItemPerOrder(cbMaxItemPerOrder->currentText().toInt());
    site.SetDisplayStockAvailability(chkDisplayStockItem->isChecked());
    site.SetCenterCatalogIndexProdInfo(chkCenterCatalogIndexProdInfo->isChecked());

    // Comes after all the setters, so that the site already holds the complete new settings. It is
    // called on each save, whether or not a value differs from before.
    site.CartFilesDirty();
}
