/*
 * Runs the shop step: a side menu on the left and, on the right, a title, a notice strip and a tab
 * widget whose tab bar stays hidden, so that the menu does the switching. The constructor builds
 * the menu and the empty sheets, picks the first sheet from the settings and then docks a page
 * into each sheet. Menu clicks and activation tags both end in OnSubmenuClick, which changes sheet
 * and title, has the page load and moves the marker. Entry, sheet and page find each other by
 * object name alone ("lylTaxes", "tabTaxes", "tabTaxes_form"), so a name changed in one place must
 * change in the others.
 */
#include "steps/shop/fqxMainFrameBiz.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKShape.h"
#include "app/uqxDataModule.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "model/uqxMainServices.h"
#include "model/uqxSite.h"
#include "steps/shop/fqxDialogBackOffice.h"
#include "steps/shop/fqxDialogCustomerAccountsConfig.h"
#include "steps/shop/fqxDialogOrderFormFields.h"
#include "steps/shop/fqxDialogOrganizationInfo.h"
#include "steps/shop/fqxDialogPayments.h"
#include "steps/shop/fqxDialogProducts.h"
#include "steps/shop/fqxDialogRebates.h"
#include "steps/shop/fqxDialogRelatedProducts.h"
#include "steps/shop/fqxDialogShipments.h"
#include "steps/shop/fqxDialogShopcartConfig.h"
#include "steps/shop/fqxDialogStockSettings.h"
#include "steps/shop/fqxDialogTaxes.h"
#include "steps/shop/fqxShopPage.h"
#include "steps/uqxSideMenu.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The side menu, top to bottom: the entry, its caption and icon, its sheet and the activation
// tag that opens it.
struct TShopEntry
{
    const char *Entry;
    // Used twice: as the text of the menu entry and as the text of the hidden tab, from which the
    // title is read.
    const char *Caption;
    const char *Icon;
    const char *Sheet;
    // Independent of both the menu position and the sheet index: the tax page has tag 10 but sheet
    // index 8. Tags must stay unique, since the lookup stops at the first match.
    int Tag;
};

constexpr TShopEntry kEntries[] = {
    {"lylStore", N_("About your store"), "storefront-outline", "tabStore", 11},
    {"lylProducts", N_("Products"), "table", "tabProducts", 3},
    {"lylShopcart", N_("Shopping cart"), "cart-outline", "tabShopcart", 2},
    {"lylOrderform", N_("Order form"), "card-account-mail-outline", "tabOrderform", 4},
    {"lylRebates", N_("Rebates"), "sale-outline", "tabRebates", 12},
    {"lylShipments", N_("Shipments"), "truck-delivery-outline", "tabShipments", 8},
    {"lylPayments", N_("Payment modes"), "credit-card-multiple-outline", "tabPayments", 5},
    {"lylStock", N_("Product Stock Update"), "package-variant-closed-check", "tabStock", 6},
    {"lylTaxes", N_("Taxes"), "chart-pie", "tabTaxes", 10},
    {"lylRelproducts", N_("Related products"), "transit-connection-variant", "tabRelproducts", 13},
    {"lylAccounts", N_("Customer accounts"), "account-multiple", "tabAccounts", 7},
    {"lylBackoffice", N_("Back-Office"), "cloud-cog", "tabBackoffice", 9},
};

// The sheets in the order of the page control: the store page first, the related products last.
constexpr const char *kSheetOrder[] = {
    "tabStore",    "tabProducts", "tabShopcart", "tabOrderform", "tabRebates",    "tabShipments",
    "tabPayments", "tabStock",    "tabTaxes",    "tabAccounts",  "tabBackoffice", "tabRelproducts",
};
// Follows the array, so a sheet added there widens the range accepted by ShopStepFirstPage; twelve
// sheets give 11.
constexpr int kLastPage = int(std::size(kSheetOrder)) - 1;

// The result points into the static table and needs no freeing; it is null for a sheet without an
// entry.
const TShopEntry *EntryOfSheet(const QString &sheet)
{
    for (const TShopEntry &entry : kEntries)
        if (sheet == QLatin1StringView(entry.Sheet))
            return &entry;
    return nullptr;
}

using TPageFactory = std::function<TQxShopPage *(QWidget *owner)>;

} // namespace

// Replaces the first " & " of a caption by the Spanish, Italian or Portuguese "and": "A & B"
// becomes "A y B" for "es" and "A e B" for "it" or "pt". The language must match exactly; any
// other value returns the caption unchanged.
QString ShopStepTitle(const QString &caption, const QString &uiLanguage)
{
    // The blanks are part of the search text, so an ampersand inside a word, as in "A&B", is left
    // alone.
    static const QString ampersand = u" & "_s;
    const qsizetype at = caption.indexOf(ampersand);
    if (at < 0)
        return caption;
    QString replacement;
    if (uiLanguage == u"es"_s)
        replacement = u" y "_s;
    else if (uiLanguage == u"it"_s || uiLanguage == u"pt"_s)
        replacement = u" e "_s;
    else
        return caption;
    QString title = caption;
    title.replace(at, ampersand.size(), replacement);
    return title;
}

// Forces a stored number into the sheet range, so that the constructor can use it as a tab index
// unchecked: -3 gives 0 and 40 gives 11.
int ShopStepFirstPage(int lastBizTab)
{
    return std::clamp(lastBizTab, 0, kLastPage);
}

TQxMainFrameBiz::TQxMainFrameBiz(QWidget *owner)
    : TQxCustomMainForm(owner)
{
    setObjectName(u"TQxMainFrameBiz"_s);
    FFrameID = 30;

    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // These two calls create pnlSidebar and pnlContent, so they must come before the panels are
    // added to the layout.
    BuildSidebar();
    BuildPages();
    outer->addWidget(pnlSidebar);
    outer->addWidget(pnlContent, 1);

    AfterConstruction();

    tabECommerce->tabBar()->hide();
    // The setting is a position in kSheetOrder, not a tag: 3 opens the order form. Reordering that
    // array changes the page a stored number leads to.
    const int first = ShopStepFirstPage(
        ProgramServices().Settings().ReadInteger(u"General"_s, u"LastBizTab"_s, 0));
    tabECommerce->setCurrentIndex(first);
    lblMainTitle->setText(ShopStepTitle(tabECommerce->tabText(first), GetUILanguage()));
    // The entry is named like its sheet, "lyl" for "tab".
    QString entryName = tabECommerce->widget(first)->objectName();
    entryName.replace(entryName.indexOf(u"tab"_s), 3, u"lyl"_s);
    FSelectedMenuLabel = pnlSidebar->findChild<QToolButton *>(entryName);
    PlaceMarker();

    // Docks the pages without loading them; the first load comes with OnActivate or a menu click.
    CreatePages();
}

TQxMainFrameBiz::~TQxMainFrameBiz() = default;

// Null for a tag outside the table, which OnActivate takes as "stay on the current sheet".
QToolButton *TQxMainFrameBiz::MenuEntryOfTag(int Tag) const
{
    for (const TShopEntry &entry : kEntries)
        if (entry.Tag == Tag)
            return pnlSidebar->findChild<QToolButton *>(QLatin1StringView(entry.Entry));
    return nullptr;
}

void TQxMainFrameBiz::BuildSidebar()
{
    QVBoxLayout *menu = nullptr;
    pnlSidebar = MakeSideMenu(this, shpST, menu);
    // The marker is placed by hand, so it has to follow the panel whenever the layout moves the
    // entries; see eventFilter.
    pnlSidebar->installEventFilter(this);
    TDataModule1 *icons = DataModule1();
    for (const TShopEntry &item : kEntries) {
        QToolButton *entry = MakeSideMenuEntry(
            pnlSidebar, QLatin1StringView(item.Entry), QString::fromUtf8(item.Caption),
            icons ? icons->Icon(QLatin1StringView(item.Icon)) : QIcon());
        // The entry is captured and passed on as the sender, because OnSubmenuClick derives the
        // sheet from its object name.
        connect(entry, &QToolButton::clicked, this, [this, entry] { OnSubmenuClick(entry); });
        menu->addWidget(entry, 0, Qt::AlignLeft);
        // Lets OnSubmenuClick tell its own entries from other senders.
        FMenuEntries.append(entry);
    }
    menu->addStretch();
}

void TQxMainFrameBiz::BuildPages()
{
    pnlContent = new QFrame(this);
    pnlContent->setObjectName(u"pnlContent"_s);
    auto *layout = new QVBoxLayout(pnlContent);
    layout->setContentsMargins(16, 12, 16, 12);

    lblMainTitle = new QLabel(pnlContent);
    lblMainTitle->setObjectName(u"lblMainTitle"_s);
    lblMainTitle->setTextFormat(Qt::PlainText);
    QFont font = lblMainTitle->font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    lblMainTitle->setFont(font);
    layout->addWidget(lblMainTitle);

    pnlInfoCartDisabled = new QFrame(pnlContent);
    pnlInfoCartDisabled->setObjectName(u"pnlInfoCartDisabled"_s);
    pnlInfoCartDisabled->setFrameShape(QFrame::StyledPanel);
    auto *strip = new QHBoxLayout(pnlInfoCartDisabled);
    strip->setContentsMargins(8, 6, 8, 6);
    auto *icon = new QLabel(pnlInfoCartDisabled);
    icon->setObjectName(u"imgInfoCartDisabled"_s);
    icon->setPixmap(ProgramIcon(u"information-outline"_s).pixmap(20, 20));
    strip->addWidget(icon);
    lblInfoCartDisabled = new TDzHTMLText(pnlInfoCartDisabled);
    lblInfoCartDisabled->setObjectName(u"lblInfoCartDisabled"_s);
    lblInfoCartDisabled->SetText(QString::fromUtf8(
        N_("The shopping cart and e-commerce features are <b>not activated</b>.")));
    strip->addWidget(lblInfoCartDisabled, 1);
    // Hidden until tabECommerceChange has looked at the current site.
    pnlInfoCartDisabled->hide();
    layout->addWidget(pnlInfoCartDisabled);

    tabECommerce = new QTabWidget(pnlContent);
    tabECommerce->setObjectName(u"tabECommerce"_s);
    tabECommerce->setDocumentMode(true);
    for (const char *sheetName : kSheetOrder) {
        auto *sheet = new QWidget(tabECommerce);
        sheet->setObjectName(QLatin1StringView(sheetName));
        // Tabs are added in kSheetOrder while captions come from kEntries, so the two orders can
        // differ; a sheet without an entry gets an empty caption.
        const TShopEntry *entry = EntryOfSheet(sheet->objectName());
        tabECommerce->addTab(sheet, QString::fromUtf8(entry ? entry->Caption : ""));
    }
    layout->addWidget(tabECommerce, 1);
}

void TQxMainFrameBiz::CreatePages()
{
    // The docking order; each page is made docked and reads the site only when shown.
    const std::pair<const char *, TPageFactory> pages[] = {
        {"tabShopcart",
         [](QWidget *owner) -> TQxShopPage * { return new TQxDialogShopcartConfig(owner, true); }},
        {"tabProducts",
         [](QWidget *owner) -> TQxShopPage * { return new TQxDialogProducts(owner, true); }},
        {"tabOrderform",
         [](QWidget *owner) -> TQxShopPage * { return new TQxDialogOrderFormFields(owner, true); }},
        {"tabPayments",
         [](QWidget *owner) -> TQxShopPage * { return new TQxDialogPayments(owner, true); }},
        {"tabStock",
         [](QWidget *owner) -> TQxShopPage * { return new TQxDialogStockSettings(owner, true); }},
        {"tabAccounts",
         [](QWidget *owner) -> TQxShopPage * {
             return new TQxDialogCustomerAccountsConfig(owner, true);
         }},
        {"tabShipments",
         [](QWidget *owner) -> TQxShopPage * { return new TQxDialogShipments(owner, true); }},
        {"tabBackoffice",
         [](QWidget *owner) -> TQxShopPage * { return new TQxDialogBackOffice(owner, true); }},
        {"tabTaxes",
         [](QWidget *owner) -> TQxShopPage * { return new TQxDialogTaxes(owner, true); }},
        {"tabStore",
         [](QWidget *owner) -> TQxShopPage * {
             return new TQxDialogOrganizationInfo(owner, true);
         }},
        {"tabRebates",
         [](QWidget *owner) -> TQxShopPage * { return new TQxDialogRebates(owner, true); }},
        {"tabRelproducts",
         [](QWidget *owner) -> TQxShopPage * { return new TQxDialogRelatedProducts(owner, true); }},
    };
    for (const auto &[sheetName, factory] : pages) {
        // The search must be recursive, since addTab moves the sheets into the tab widget's inner
        // stack and they are no longer its direct children.
        QWidget *sheet = tabECommerce->findChild<QWidget *>(QLatin1StringView(sheetName));
        // Checked before the factory runs, so no page is created without a sheet to own it.
        if (!sheet)
            continue;
        insertChildForm(sheet, factory(sheet));
    }
}

void TQxMainFrameBiz::insertChildForm(QWidget *sheet, TQxShopPage *page)
{
    LogEvent(u"FRAMEID_BIZ:insertChildForm("_s + sheet->objectName() + u')');
    // A page, not a window: no frame of its own, the whole sheet, the sheet's font.
    page->setParent(sheet, Qt::Widget);
    // PageOfSheet looks for exactly this name.
    page->setObjectName(sheet->objectName() + u"_form"_s);
    // A widget can have only one layout, so an existing one is reused.
    auto *layout = sheet->layout() ? sheet->layout() : new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    page->setFont(sheet->font());
    // Needed because setParent hides the widget, even if it was visible before.
    page->show();
}

// Looks among the sheet's direct children only, so a widget deeper inside a page cannot be taken
// for the page. Null when the sheet is unknown or holds no page.
TQxShopPage *TQxMainFrameBiz::PageOfSheet(const QString &sheetName) const
{
    QWidget *sheet = tabECommerce->findChild<QWidget *>(sheetName);
    return sheet
               ? sheet->findChild<TQxShopPage *>(sheetName + u"_form"_s, Qt::FindDirectChildrenOnly)
               : nullptr;
}

void TQxMainFrameBiz::tabECommerceChange()
{
    TQxSite *site = QxMainServices().FCurrentSite;
    // Without a current site the strip stays hidden, yet the page below is still asked to load.
    pnlInfoCartDisabled->setVisible(site && !site->IsCartUsed());
    QWidget *sheet = tabECommerce->currentWidget();
    if (!sheet)
        return;
    DebugLog(u"Init Step "_s + sheet->objectName());
    // Runs on every call, so clicking the entry of the sheet already shown loads its page again.
    if (TQxShopPage *page = PageOfSheet(sheet->objectName()))
        page->LoadContent();
}

// Turns the sender's name into a sheet name: "lylTaxes" becomes "tabTaxes", which is index 8. A
// name without "lyl" is looked up as it stands. When no sheet matches, sheet and title stay as
// they are, but the selected entry is still updated.
void TQxMainFrameBiz::OnSubmenuClick(QObject *Sender)
{
    if (!Sender)
        return;
    QString sheetName = Sender->objectName();
    const qsizetype at = sheetName.indexOf(u"lyl"_s);
    if (at >= 0)
        sheetName.replace(at, 3, u"tab"_s);
    if (QWidget *sheet = tabECommerce->findChild<QWidget *>(sheetName)) {
        const int index = tabECommerce->indexOf(sheet);
        tabECommerce->setCurrentIndex(index);
        lblMainTitle->setText(u' ' + tabECommerce->tabText(index));
        tabECommerceChange();
    }
    auto *entry = qobject_cast<QToolButton *>(Sender);
    // A sender that is not one of the menu's entries leaves no entry selected.
    FSelectedMenuLabel = entry && FMenuEntries.contains(entry) ? entry : nullptr;
    PlaceMarker();
}

void TQxMainFrameBiz::OnActivate(bool bActivate, int Tag)
{
    TQxCustomMainForm::OnActivate(bActivate, Tag);
    // Leaving saves nothing: the pages have written every change already.
    if (!bActivate)
        return;
    if (QToolButton *entry = MenuEntryOfTag(Tag))
        OnSubmenuClick(entry);
    // The load below belongs to the first activation only; afterwards an activation loads a page
    // only through a tag found in the table.
    if (FSkipOnActivate)
        return;
    tabECommerceChange();
    FSkipOnActivate = true;
}

void TQxMainFrameBiz::ShowSidePanel(bool bShow)
{
    // isVisibleTo gives the panel's own state even while the whole form is hidden, where isVisible
    // would report false.
    if (pnlSidebar->isVisibleTo(this) != bShow)
        pnlSidebar->setVisible(bShow);
}

bool TQxMainFrameBiz::IsSidePanelVisible()
{
    return pnlSidebar->isVisibleTo(this);
}

void TQxMainFrameBiz::PlaceMarker()
{
    PlaceSideMenuMarker(shpST, pnlSidebar, FSelectedMenuLabel);
}

// Places the marker again when the menu panel is shown, resized or laid out anew, then passes the
// event on, so nothing is swallowed here.
bool TQxMainFrameBiz::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == pnlSidebar &&
        (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest ||
         event->type() == QEvent::Show))
        PlaceMarker();
    return TQxCustomMainForm::eventFilter(watched, event);
}
