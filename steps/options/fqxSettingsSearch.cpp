// The search page of the options step.
#include "steps/options/fqxMainFrameSettings.h"
#include "steps/options/uqxSettingsControls.h"

#include "SharedUni/widgets/sNKControls.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "app/fqxDialogSME.h"
#include "app/uqxDataModule.h"
#include "locale/uqxTranslate.h"
#include "model/uqxMainServices.h"
#include "steps/options/uqxSettingsRules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

using QxSettingsControls::Box;
using QxSettingsControls::Heading;

// Fills a list but connects nothing. The callers translate by index, so the order of the entries
// must match both the handlers in BuildSearchTab and the indexes set in LoadSearch.
QComboBox *List(QWidget *parent, const char *name, const QStringList &entries)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(QLatin1StringView(name));
    list->addItems(entries);
    return list;
}

void SetBold(QRadioButton *button, bool bold)
{
    // font() gives a read-only reference, so the weight is changed on a copy and set back.
    QFont font = button->font();
    font.setBold(bold);
    button->setFont(font);
}

// The link text beside an event-tracking box: the part in parentheses of the captcha hint with
// its step name made a link to another page.
QString EventTrackingLink(const QString &pageCaption)
{
    const QString hint = _("Disable the captcha security code (see \"Options > Security\" step)");
    const qsizetype open = hint.indexOf(u'(');
    const qsizetype close = hint.lastIndexOf(u')');
    // Both parentheses stay in the cut text. If a translation has none, or has them in the wrong
    // order, the whole hint is used.
    QString part = open >= 0 && close > open ? hint.mid(open, close - open + 1) : hint;
    // The result is shown as HTML, so the first greater-than sign is escaped. This has to come
    // before the link is inserted, since its tags contain the same character and could be hit
    // instead.
    const qsizetype gt = part.indexOf(u'>');
    if (gt >= 0)
        part.replace(gt, 1, u"&gt;"_s);
    const QString security = _("Security");
    // In English, (see "Options > Security" step) becomes the same text with the linked page
    // caption, such as Advertising, in place of Security. If the translated word does not occur in
    // the text exactly, case included, the text stays without a link.
    const qsizetype at = part.indexOf(security);
    if (at >= 0)
        part.replace(at, security.size(), u"<a href=\"#\">"_s + pageCaption + u"</a>"_s);
    return part;
}

} // namespace

// Builds the search page in three parts: the choice of search type, a stack with one options page
// per kind of search, and the event tracking rows. The signals of the option widgets are connected
// at the end, after their starting values are set. Many use toggled or textChanged, which also
// fire when LoadSearch changes a value, so those handlers run during loading too.
void TQxMainFrameSettings::BuildSearchTab()
{
    auto *page = qobject_cast<QScrollArea *>(PageOfEntry(u"lylSearchEngine"_s));
    QWidget *body = page->widget();
    auto *layout = static_cast<QVBoxLayout *>(body->layout());

    layout->addWidget(new QLabel(_("Which content of your website should be searched ?"), body));
    rbtSE1 = new QRadioButton(_("Search results in all texts of my websites"), body);
    rbtSE1->setObjectName(u"rbtSE1"_s);
    rbtSE2 = new QRadioButton(
        _("Search results in my catalog items (recommended for an online store)"), body);
    rbtSE2->setObjectName(u"rbtSE2"_s);
    rbtSENone = new QRadioButton(_("Do not show a search field on my website"), body);
    rbtSENone->setObjectName(u"rbtSENone"_s);
    for (QRadioButton *button : {rbtSE1, rbtSE2, rbtSENone}) {
        layout->addWidget(button);
        // Changing the choice toggles two buttons, one off and one on. Reacting only to the one
        // going on runs rbtSETypeChange once, when the new state is in place.
        connect(button, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                rbtSETypeChange();
        });
    }

    // The stack has two pages for three choices: the catalog search has its own, while the basic
    // search and "no search field" share tabSEResults.
    pgcSEResultOptions = new QStackedWidget(body);
    pgcSEResultOptions->setObjectName(u"pgcSEResultOptions"_s);
    layout->addWidget(pgcSEResultOptions);

    tabSEResults = new QWidget(pgcSEResultOptions);
    tabSEResults->setObjectName(u"tabSEResults"_s);
    auto *basic = new QVBoxLayout(tabSEResults);
    Heading(tabSEResults, basic, _("Results presentation"));
    chkSEDisplayInfoLine = Box(tabSEResults, basic, "chkSEDisplayInfoLine",
                               _("Display an information line with score and URL"));
    chkSEBoldLinks = Box(tabSEResults, basic, "chkSEBoldLinks", _("Display the result links in bold"));
    chkSEAllWordsOnly = Box(tabSEResults, basic, "chkSEAllWordsOnly",
                            _("Display only results containing all the searched words"));
    chkSEFastSearch = Box(tabSEResults, basic, "chkSEFastSearch",
                          _("Use a quick search without displaying sub-results"));
    basic->addStretch();
    pgcSEResultOptions->addWidget(tabSEResults);

    tabSE2Results = new QWidget(pgcSEResultOptions);
    tabSE2Results->setObjectName(u"tabSE2Results"_s);
    auto *catalog = new QVBoxLayout(tabSE2Results);
    Heading(tabSE2Results, catalog, _("Results presentation"));
    chkSEAllWordsOnly2 = Box(tabSE2Results, catalog, "chkSEAllWordsOnly2",
                             _("Display only results containing all the searched words"));
    chkSECatalogDisplay = Box(tabSE2Results, catalog, "chkSECatalogDisplay",
                              _("Display products as in the catalogs index pages"));
    chkSEUseCart = Box(tabSE2Results, catalog, "chkSEUseCart",
                       _("Display the \"add to cart\" button and sub-product choices"));
    chkSE2ShowReferences = Box(tabSE2Results, catalog, "chkSE2ShowReferences",
                               _("Display the catalog item references"));
    // The box, the number field and the caption after it share one row, which is why the box is
    // added to this row layout and not to the page's.
    auto *limit = new QHBoxLayout;
    chkSEMaxResults = Box(tabSE2Results, limit, "chkSEMaxResults", _("Limit of results to display"));
    // The starting text is set before textChanged is connected, so it does not reach
    // chkSEMaxResultsClick. LoadSearch shows the same 12 when the site has no limit.
    edtSEMaxResults = new QLineEdit(u"12"_s, tabSE2Results);
    edtSEMaxResults->setObjectName(u"edtSEMaxResults"_s);
    // The validator limits typing to numbers from 0 to 999999, yet an emptied field is still
    // possible and still emits textChanged, so chkSEMaxResultsClick has to cope with empty text.
    edtSEMaxResults->setValidator(new QIntValidator(0, 999999, edtSEMaxResults));
    edtSEMaxResults->setMaximumWidth(80);
    limit->addWidget(edtSEMaxResults);
    lblSEMaxResults = new QLabel(_("products max."), tabSE2Results);
    lblSEMaxResults->setObjectName(u"lblSEMaxResults"_s);
    limit->addWidget(lblSEMaxResults);
    limit->addStretch();
    catalog->addLayout(limit);
    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    cbxSE2FormPos = List(tabSE2Results, "cbxSE2FormPos",
                         {_("aside the results"), _("after the results")});
    form->addRow(_("Form"), cbxSE2FormPos);
    cbxSE2ImgSize = List(tabSE2Results, "cbxSE2ImgSize", {_("Small"), _("Large")});
    QString imgSize = _("Image size :");
    // The form shows this caption without its colon, and trimmed() drops the blank left before it:
    // "Image size :" becomes "Image size".
    imgSize.remove(u':');
    lblSE2ImgSize = new QLabel(imgSize.trimmed(), tabSE2Results);
    lblSE2ImgSize->setObjectName(u"lblSE2ImgSize"_s);
    auto *imgRow = new QHBoxLayout;
    imgRow->addWidget(cbxSE2ImgSize);
    lblNewSE2ImgSize = new QLabel(_("New !"), tabSE2Results);
    lblNewSE2ImgSize->setObjectName(u"lblNewSE2ImgSize"_s);
    imgRow->addWidget(lblNewSE2ImgSize);
    imgRow->addStretch();
    form->addRow(lblSE2ImgSize, imgRow);
    catalog->addLayout(form);
    Heading(tabSE2Results, catalog, _("Sort and filter fields"));
    chkSE2UseCatalogFilter = Box(tabSE2Results, catalog, "chkSE2UseCatalogFilter", _("Catalog list"));
    chkSE2OrderByPrice = Box(tabSE2Results, catalog, "chkSE2OrderByPrice", _("Sort field"));
    chkSE2MinPriceFilter = Box(tabSE2Results, catalog, "chkSE2MinPriceFilter", _("Minimum price"));
    chkSE2MaxPriceFilter = Box(tabSE2Results, catalog, "chkSE2MaxPriceFilter", _("Maximum price"));
    auto *sortForm = new QFormLayout;
    sortForm->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    // The index stands for price_inc, price_dec and catalog_order, in this order. The handler
    // below and LoadSearch both depend on it.
    cbxSE2DefaultSort =
        List(tabSE2Results, "cbxSE2DefaultSort",
             {_("Sort by prices from the lowest to the highest"),
              _("Sort by prices from highest down to lowest"),
              _("No sort (displayed using the order of the catalogs)")});
    sortForm->addRow(_("Sort used by default"), cbxSE2DefaultSort);
    catalog->addLayout(sortForm);
    catalog->addStretch();
    pgcSEResultOptions->addWidget(tabSE2Results);

    Heading(body, layout, _("Event tracking"));
    const QString search = _("Search");
    const QString eventCaption = _("Event tracking of \"%s\" with %s");
    // Box and link are references to pointers, so each call fills the members of the frame. The
    // captures by reference are fine because the function is only called within this method.
    auto eventRow = [&](const char *name, const char *linkName, const QString &product,
                        const QString &pageCaption, const QString &entry, QCheckBox *&box,
                        TDzHTMLText *&link) {
        auto *row = new QHBoxLayout;
        QString caption = eventCaption;
        // Each replacement takes the first placeholder left, giving: Event tracking of "Search"
        // with Google Analytics. A translation must keep both placeholders, with the search word
        // first.
        caption.replace(caption.indexOf(u"%s"_s), 2, search);
        caption.replace(caption.indexOf(u"%s"_s), 2, product);
        box = Box(body, row, name, caption);
        AutoSizeCheckBox(box);
        link = new TDzHTMLText(body);
        link->setObjectName(QLatin1StringView(linkName));
        // The link target is only a "#", so the control must not open it itself; LinkClicked takes
        // the user to the settings page instead.
        link->AutoOpenLink = false;
        link->SetText(EventTrackingLink(pageCaption));
        // The entry name is captured by value, since the click comes long after this call. The
        // menu entry with that object name is passed to OnSubMenuClick; if none matches, nothing
        // happens.
        connect(link, &TDzHTMLText::LinkClicked, this, [this, entry] {
            for (QToolButton *menuEntry : std::as_const(FMenuEntries))
                if (menuEntry->objectName() == entry)
                    OnSubMenuClick(menuEntry);
        });
        row->addWidget(link, 1);
        layout->addLayout(row);
    };
    // Both rows must be made before the table below, which copies the box pointers that these
    // calls fill in.
    eventRow("chkSEEventGA", "htmSEEventGA", u"Google Analytics"_s, _("Google Services"),
             u"lylGoogle"_s, chkSEEventGA, htmSEEventGA);
    eventRow("chkSEEventFBPixel", "htmSEEventFBPixel", u"Facebook Pixel"_s, _("Advertising"),
             u"lylAdvertising"_s, chkSEEventFBPixel, htmSEEventFBPixel);

    // The simple boxes: each writes its one setting.
    const std::pair<QCheckBox *, void (TQxSite::*)(bool)> simple[] = {
        {chkSEEventGA, &TQxSite::SetUseGoogleAnalytics_SE_Events},
        {chkSEEventFBPixel, &TQxSite::SetUseFacebookPixel_SE_Events},
        {chkSEDisplayInfoLine, &TQxSite::SetSE_DisplayInfoLine},
        {chkSEBoldLinks, &TQxSite::SetSE_BoldLinks},
        {chkSEFastSearch, &TQxSite::SetSE_UseFastSearch},
        {chkSE2ShowReferences, &TQxSite::SetSE2_ShowReferences},
        {chkSE2UseCatalogFilter, &TQxSite::SetSE2_UseCatalogFilter},
        {chkSE2OrderByPrice, &TQxSite::SetSE2_OrderByPrice},
        {chkSE2MinPriceFilter, &TQxSite::SetSE2_UseMinPriceFilter},
        {chkSE2MaxPriceFilter, &TQxSite::SetSE2_UseMaxPriceFilter},
    };
    // Box and setter are copied into each handler, so the local table may go away. Adding a plain
    // yes/no setting takes one row here and one line in LoadSearch.
    for (const auto &[box, setter] : simple)
        connect(box, &QCheckBox::toggled, this, [this, box, setter](bool on) {
            EditSite([setter, on](TQxSite &site) { (site.*setter)(on); });
        });
    // clicked is used because the handler ticks the twin box with setChecked. That emits toggled
    // but not clicked, so the two boxes do not call each other.
    for (QCheckBox *box : {chkSEAllWordsOnly, chkSEAllWordsOnly2})
        connect(box, &QCheckBox::clicked, this, [this, box] { chkSEAllWordsOnlyClick(box); });
    // The cart button affects the cart files as well, so they are marked dirty together with the
    // setting.
    connect(chkSEUseCart, &QCheckBox::toggled, this, [this](bool on) {
        EditSite([on](TQxSite &site) {
            site.SetSE_UseCart(on);
            site.CartFilesDirty();
        });
    });
    connect(chkSECatalogDisplay, &QCheckBox::toggled, this, [this] { chkSECatalogDisplayClick(); });
    connect(chkSEMaxResults, &QCheckBox::toggled, this, [this] { chkSEMaxResultsClick(); });
    // Each edit of the number runs the same handler as the box, so the limit is stored while
    // typing.
    connect(edtSEMaxResults, &QLineEdit::textChanged, this, [this] { chkSEMaxResultsClick(); });
    connect(cbxSE2FormPos, &QComboBox::activated, this, [this](int index) {
        EditSite([index](TQxSite &site) { site.SetSE2_IsAside(index <= 0); });
    });
    connect(cbxSE2ImgSize, &QComboBox::activated, this, [this](int index) {
        EditSite([index](TQxSite &site) { site.SetSE2_UseSmallImages(index <= 0); });
    });
    connect(cbxSE2DefaultSort, &QComboBox::activated, this, [this](int index) {
        EditSite([index](TQxSite &site) {
            site.SetSE2_DefaultOrder(index == 0   ? u"price_inc"_s
                                     : index == 1 ? u"price_dec"_s
                                                  : u"catalog_order"_s);
        });
    });
}

// Brings the page in line with the checked radio button and stores the type. It reads the buttons
// instead of taking a parameter, so LoadSearch can also call it directly to refresh the page.
void TQxMainFrameSettings::rbtSETypeChange()
{
    QString type;
    if (rbtSENone->isChecked()) {
        type = u"none"_s;
        // With no search field the basic page is shown, but the controls of both pages are
        // disabled.
        pgcSEResultOptions->setCurrentWidget(tabSEResults);
        SetBold(rbtSENone, true);
        SetBold(rbtSE1, false);
        SetBold(rbtSE2, false);
        EnableControls(tabSEResults, {}, false, true);
        EnableControls(tabSE2Results, {}, false, true);
    } else {
        const bool catalog = rbtSE2->isChecked();
        type = catalog ? u"catalog"_s : u"basic"_s;
        pgcSEResultOptions->setCurrentWidget(catalog ? tabSE2Results : tabSEResults);
        SetBold(rbtSE2, catalog);
        SetBold(rbtSE1, !catalog);
        SetBold(rbtSENone, false);
        TQxSite *site = QxMainServices().FCurrentSite;
        // The message is only a notice: the catalog type is kept and stored below even if the site
        // has no catalog. Without a current site the check is skipped.
        if (catalog && site && site->GetCatalogsCount(false, true) == 0)
            qxMessageDlg(_("Your website does not contain any catalog yet! If you want to use the "
                           "catalog search engine you need at least one catalog in your website."),
                         0, TQxMsgDlgButtons::OK);
        // Both pages are enabled as a whole first; the lines after this switch off again what
        // depends on other boxes. In the reverse order the limit field and the cart box would end
        // up enabled regardless of their conditions.
        EnableControls(tabSEResults, {}, true, true);
        EnableControls(tabSE2Results, {}, true, true);
        if (catalog) {
            edtSEMaxResults->setEnabled(chkSEMaxResults->isChecked());
            lblSEMaxResults->setEnabled(chkSEMaxResults->isChecked());
        }
        ApplyCartRule();
    }
    EditSite([type](TQxSite &site) { site.SetSE_Type(type); });
}

void TQxMainFrameSettings::ApplyCartRule()
{
    TQxSite *site = QxMainServices().FCurrentSite;
    // The box needs a current site that uses the cart, the catalog display ticked and a search
    // field on the site. Only its enabled state changes; its tick and the stored setting stay, so
    // they are there again when the conditions are met.
    chkSEUseCart->setEnabled(site && site->IsCartUsed() && chkSECatalogDisplay->isChecked() &&
                             !rbtSENone->isChecked());
}

void TQxMainFrameSettings::chkSEAllWordsOnlyClick(QCheckBox *sender)
{
    // The basic and the catalog page each have a box for the same site setting. The one not
    // clicked is brought level, so both show the same state whichever page is open.
    QCheckBox *other = sender == chkSEAllWordsOnly ? chkSEAllWordsOnly2 : chkSEAllWordsOnly;
    other->setChecked(sender->isChecked());
    const bool on = sender->isChecked();
    EditSite([on](TQxSite &site) { site.SetSE_AllWordsOnly(on); });
}

void TQxMainFrameSettings::chkSEMaxResultsClick()
{
    const bool limited = chkSEMaxResults->isChecked();
    // Being ticked is not enough: with no search field the box itself is disabled, and the number
    // must then stay disabled too.
    edtSEMaxResults->setEnabled(limited && chkSEMaxResults->isEnabled());
    lblSEMaxResults->setEnabled(limited && chkSEMaxResults->isEnabled());
    ApplyCartRule();
    // -1 stands for no limit. With 12 in the field, a ticked box stores 12 and an unticked one
    // stores -1, while the text stays for the next time the box is ticked.
    const int value = limited ? LeadingNumber(edtSEMaxResults->text()) : -1;
    EditSite([value](TQxSite &site) { site.SetSE_MaxResults(value); });
}

void TQxMainFrameSettings::chkSECatalogDisplayClick()
{
    // The cart box depends on this one, so its enabled state is refreshed before the setting is
    // stored and the cart files are marked dirty.
    ApplyCartRule();
    const bool on = chkSECatalogDisplay->isChecked();
    EditSite([on](TQxSite &site) {
        site.SetSE_UseCatalogDisplay(on);
        site.CartFilesDirty();
    });
}

void TQxMainFrameSettings::LoadSearch(TQxSite &site)
{
    // The type is read before any widget changes, since the setters below can run handlers that
    // call EditSite. The button itself is chosen only further down, once the boxes that
    // rbtSETypeChange reads are filled.
    const QString type = site.SE_Type();
    // The catalog search can be picked only on a site that uses prices. Disabling the button does
    // not prevent selecting it from code, so a stored catalog type is still shown.
    rbtSE2->setEnabled(site.IsPriceUsed());
    chkSEDisplayInfoLine->setChecked(site.SE_DisplayInfoLine());
    chkSEBoldLinks->setChecked(site.SE_BoldLinks());
    chkSEAllWordsOnly->setChecked(site.SE_AllWordsOnly());
    chkSEAllWordsOnly2->setChecked(site.SE_AllWordsOnly());
    chkSEFastSearch->setChecked(site.SE_UseFastSearch());
    chkSECatalogDisplay->setChecked(site.SE_UseCatalogDisplay());
    chkSEUseCart->setChecked(site.SE_UseCart());
    chkSE2ShowReferences->setChecked(site.SE2_ShowReferences());
    // The limit is kept in a local copy because setText can run chkSEMaxResultsClick while the box
    // still shows its former state. The lines below use this copy: 30 shows "30" with a tick, -1
    // shows "12" without one.
    const int limit = site.SE_MaxResults();
    edtSEMaxResults->setText(limit == -1 ? u"12"_s : QString::number(limit));
    chkSEMaxResults->setChecked(limit != -1);
    cbxSE2FormPos->setCurrentIndex(site.SE2_IsAside() ? 0 : 1);
    cbxSE2ImgSize->setCurrentIndex(site.SE2_UseSmallImages() ? 0 : 1);
    chkSE2UseCatalogFilter->setChecked(site.SE2_UseCatalogFilter());
    chkSE2OrderByPrice->setChecked(site.SE2_OrderByPrice());
    chkSE2MinPriceFilter->setChecked(site.SE2_UseMinPriceFilter());
    chkSE2MaxPriceFilter->setChecked(site.SE2_UseMaxPriceFilter());
    const QString order = site.SE2_DefaultOrder();
    cbxSE2DefaultSort->setCurrentIndex(order == u"price_inc"_s ? 0 : order == u"price_dec"_s ? 1 : 2);
    // An unknown or empty type falls back to "no search field".
    QRadioButton *chosen = type == u"basic"_s ? rbtSE1 : type == u"catalog"_s ? rbtSE2 : rbtSENone;
    // A button that is already checked emits no toggled, so the refresh of bold text, visible page
    // and enabled controls has to be called directly. Otherwise setChecked triggers it.
    if (chosen->isChecked())
        rbtSETypeChange();
    else
        chosen->setChecked(true);
    // Has to follow the type change, which enables whole pages. For a basic search without a
    // limit, rbtSETypeChange leaves the number field enabled, and this line disables it.
    edtSEMaxResults->setEnabled(limit != -1 && !rbtSENone->isChecked());
    lblSEMaxResults->setEnabled(limit != -1 && !rbtSENone->isChecked());
    ApplyCartRule();
    chkSEEventGA->setChecked(site.UseGoogleAnalytics_SE_Events());
    // Tracking can be ticked only when its service is set up: either of the two Google codes is
    // enough here, and the Facebook box needs a pixel id. The stored tick is shown in both cases,
    // even on a disabled box.
    chkSEEventGA->setEnabled(!site.GoogleAnalyticsCode().isEmpty() ||
                             !site.GoogleUACode().isEmpty());
    chkSEEventFBPixel->setChecked(site.UseFacebookPixel_SE_Events());
    chkSEEventFBPixel->setEnabled(!site.FacebookPixelId().isEmpty());
}
