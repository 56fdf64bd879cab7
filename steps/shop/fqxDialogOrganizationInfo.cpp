/*
 * Shows the shop's on/off switch, the owner's details, the selling countries and the e-shop's main
 * page, and carries changes back to the site. Load fills the widgets from the site; edits to the
 * name, address, contact and main page only mark the page as modified and reach the site through
 * Save. The switch and the country choice are different: once confirmed, they change the site at
 * once. Handlers fetch the site again through Site() and do nothing without one. Whether the shop
 * is on is asked of the site each time, so the box must be set again after each action that
 * changes it or is declined.
 */
#include "steps/shop/fqxDialogOrganizationInfo.h"

#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/fqxMainForm.h"
#include "app/uqxMainServicesUI.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "model/uqxMainServices.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"
#include "model/uqxZoneList.h"
#include "steps/shop/fqxDialogActivateCatalogCart.h"
#include "steps/shop/fqxMainFrameBiz.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The entry's topic, by uid: a topic removed since the list was filled is then not stored.
constexpr int kTopicUidRole = Qt::UserRole;

// The main window, when the page runs inside the program.
TQxMainForm *MainForm()
{
    // The pointer form of the cast gives null when the services object is of another class, so
    // callers must test the result before they navigate or reach for a frame.
    return dynamic_cast<TQxMainForm *>(&QxMainServices());
}

// A text of the site (an e-mail address, a state code) inside the label's markup.
QString Markup(const QString &text)
{
    // An ampersand, an angle bracket or a double quote becomes an entity here; left as it is, it
    // could open a tag or end the bold text around it.
    return text.toHtmlEscaped();
}

// Works on a copy of the label's own font and changes nothing but the weight, so the inherited
// family and size stay.
QLabel *Heading(const QString &name, const QString &caption, QWidget *parent)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(name);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

// Creates the widgets, then lays them out, then connects them. The order matters for the
// connections and the event filter, which need the widgets to exist.
TQxDialogOrganizationInfo::TQxDialogOrganizationInfo(QWidget *AOwner, bool bCreateAsFrame)
    : TQxShopPage(AOwner, bCreateAsFrame, "SetOrganizationInfoModified")
{
    setObjectName(u"QxDialogOrganizationInfo"_s);
    setWindowTitle(_("About your Organization"));
    QWidget *body = Body();

    chkEnableShopcart =
        new QCheckBox(_("Activate the e-Commerce features and the shopcart of your site"), body);
    chkEnableShopcart->setObjectName(u"chkEnableShopcart"_s);
    QFont font = chkEnableShopcart->font();
    font.setBold(true);
    chkEnableShopcart->setFont(font);
    lblShopcartActivationInfo = new TDzHTMLText(body);
    lblShopcartActivationInfo->setObjectName(u"lblShopcartActivationInfo"_s);
    // Its only link leads to a page of the program, not to the address it shows.
    lblShopcartActivationInfo->AutoOpenLink = false;

    lblOrganizationName = Heading(u"lblOrganizationName"_s, _("Name"), body);
    edtOrganizationName = new QLineEdit(body);
    edtOrganizationName->setObjectName(u"edtOrganizationName"_s);
    edtOrganizationName->setToolTip(_("To reuse this name in a text just enter the following "
                                      "field name : {OrganizationName}"));
    lblOrganizationAddress = Heading(u"lblOrganizationAddress"_s, _("Address"), body);
    mmoOrganizationAddress = new QPlainTextEdit(body);
    mmoOrganizationAddress->setObjectName(u"mmoOrganizationAddress"_s);
    mmoOrganizationAddress->setToolTip(_("To reuse this address in a text just enter the "
                                         "following field name : {OrganizationAddress}"));
    // Tab moves on to the next field instead of putting a tab character into the address.
    mmoOrganizationAddress->setTabChangesFocus(true);
    lblOrganizationContact = Heading(u"lblOrganizationContact"_s, _("Contact"), body);
    mmoOrganizationContact = new QPlainTextEdit(body);
    mmoOrganizationContact->setObjectName(u"mmoOrganizationContact"_s);
    mmoOrganizationContact->setToolTip(_("To reuse this contact info in a text just enter the "
                                         "following field name : {OrganizationContact}"));
    mmoOrganizationContact->setTabChangesFocus(true);
    lblCountry = Heading(u"lblCountry"_s, _("Selling countries"), body);
    lylCountry = new TDzHTMLText(body);
    lylCountry->setObjectName(u"lylCountry"_s);
    lylCountry->AutoOpenLink = false;
    lylCountry->setCursor(Qt::PointingHandCursor);
    // Without this registration eventFilter would not see the label's mouse events and just the
    // link itself would react.
    lylCountry->installEventFilter(this);
    lblEShopMainPage = Heading(u"lblEShopMainPage"_s, _("Main page of your e-Shop"), body);
    cbxEShopMainPage = new QComboBox(body);
    cbxEShopMainPage->setObjectName(u"cbxEShopMainPage"_s);
    cbxEShopMainPage->setEditable(false);
    // The width hint comes from the minimum contents length and not from the longest entry, so a
    // long topic caption cannot widen the page.
    cbxEShopMainPage->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);

    // Room for a few lines of address or contact; the page needs no more.
    for (QPlainTextEdit *memo : {mmoOrganizationAddress, mmoOrganizationContact})
        memo->setFixedHeight(memo->fontMetrics().lineSpacing() * 5 + 12);

    auto *layout = new QVBoxLayout(body);
    layout->addWidget(chkEnableShopcart);
    layout->addWidget(lblShopcartActivationInfo);
    auto *line = new QFrame(body);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    auto *grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    // The heading is aligned to the top so that it stands beside the first line of the tall
    // address and contact fields, not at their middle.
    const auto row = [grid](QLabel *heading, QWidget *field, int at) {
        grid->addWidget(heading, at, 0, Qt::AlignTop);
        grid->addWidget(field, at, 1);
    };
    row(lblOrganizationName, edtOrganizationName, 0);
    row(lblOrganizationAddress, mmoOrganizationAddress, 1);
    row(lblOrganizationContact, mmoOrganizationContact, 2);
    row(lblCountry, lylCountry, 3);
    row(lblEShopMainPage, cbxEShopMainPage, 4);
    layout->addLayout(grid);
    layout->addStretch();

    // Only the user's click is a choice; loading sets the box without it.
    connect(chkEnableShopcart, &QCheckBox::clicked, this, [this] { chkEnableShopcartClick(); });
    connect(lblShopcartActivationInfo, &TDzHTMLText::LinkClicked, this,
            [this] { lblShopcartActivationInfoLinkClick(); });
    // The mouse is caught over the whole summary (eventFilter); this is the keyboard's way.
    connect(lylCountry, &TDzHTMLText::LinkClicked, this, [this] { lylCountryClick(); });
    // Unlike clicked above, these signals are also emitted when code changes the value, so filling
    // the fields can reach oiModified too.
    connect(edtOrganizationName, &QLineEdit::textChanged, this, [this] { oiModified(); });
    connect(mmoOrganizationAddress, &QPlainTextEdit::textChanged, this, [this] { oiModified(); });
    connect(mmoOrganizationContact, &QPlainTextEdit::textChanged, this, [this] { oiModified(); });
    connect(cbxEShopMainPage, &QComboBox::currentIndexChanged, this, [this] { oiModified(); });
    FinishConstruction();
}

bool TQxDialogOrganizationInfo::eventFilter(QObject *watched, QEvent *event)
{
    // The type is tested before the cast, since just a mouse event may be read as a QMouseEvent.
    // Other buttons and other events go on to the base class.
    if (watched == lylCountry && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // Taken here, so that a release over the link does not open the choice a second time.
        lylCountryClick();
        return true;
    }
    return TQxShopPage::eventFilter(watched, event);
}

// The strip belongs to another page, which is looked up by its number in the main window; if that
// frame is absent or of another class, the strip is left alone.
void TQxDialogOrganizationInfo::ShowCartDisabledStrip(bool bShow)
{
    TQxMainForm *main = MainForm();
    if (!main)
        return;
    if (auto *frame = qobject_cast<TQxMainFrameBiz *>(main->FramePtrFromFrameID(30)))
        frame->pnlInfoCartDisabled->setVisible(bShow);
}

// Takes the switch, its text and the strip from one answer of IsCartUsed, so the three agree. It
// leaves the other fields alone, which is why ReloadAfterSwitch can use it on a dialog with
// unconfirmed input.
void TQxDialogOrganizationInfo::LoadShopSwitch(TQxSite &site)
{
    const bool cartUsed = site.IsCartUsed();
    if (cartUsed) {
        QString email = site.OrderFormEmail();
        if (email.isEmpty()) {
            // The placeholder is a translated text written in angle brackets. They are cut out
            // here, so the English one shows as the plain words: not defined yet.
            email = _("<not defined yet>");
            email.remove(email.indexOf(u'<'), 1);
            const qsizetype close = email.indexOf(u'>');
            if (close >= 0)
                email.remove(close, 1);
        }
        lblShopcartActivationInfo->SetText(
            _("The shopping cart and e-commerce features are activated as <b>you have at least "
              "one catalog on your website that uses the shopping cart</b>.") +
            u"<br>"_s + _("Email address where orders will be sent to you") +
            u": <b><a:orderform>"_s + Markup(email) + u"</a></b>"_s);
    } else {
        lblShopcartActivationInfo->SetText(
            _("To enable the e-commerce and have a shopping cart button displayed on your website "
              "you need to have <b>at least one catalog with the shopping cart option "
              "enabled</b>."));
    }

    // setChecked emits no clicked signal, so the handler with its questions does not run. The
    // strip is set last because it reads the box.
    chkEnableShopcart->setChecked(cartUsed);
    ShowCartDisabledStrip(!chkEnableShopcart->isChecked());
}

void TQxDialogOrganizationInfo::Load(TQxSite &site)
{
    LoadShopSwitch(site);

    UpdateCountryInfo(site);

    edtOrganizationName->setText(site.OrganizationName());
    mmoOrganizationAddress->setPlainText(site.OrganizationAddress());
    mmoOrganizationContact->setPlainText(site.OrganizationContact());

    FillMainPageList(site);
}

// Has no check that could refuse the input, so the answer is true in each case.
bool TQxDialogOrganizationInfo::Save(TQxSite &site)
{
    SaveOrganizationInfo(site);
    return true;
}

void TQxDialogOrganizationInfo::SaveOrganizationInfo(TQxSite &site)
{
    site.SetOrganizationName(edtOrganizationName->text());
    site.SetOrganizationAddress(mmoOrganizationAddress->toPlainText());
    site.SetOrganizationContact(mmoOrganizationContact->toPlainText());
    // With no topic in the list the index is -1 and the stored main page is kept. Otherwise the
    // shown entry is stored, even if FillMainPageList fell back to the first topic because the
    // stored one was not found.
    if (cbxEShopMainPage->currentIndex() >= 0)
        site.SetMerchantEShopUID(cbxEShopMainPage->currentData(kTopicUidRole).toString());
}

void TQxDialogOrganizationInfo::oiModified()
{
    SetOrganizationInfoModified();
}

// Runs on load and again after a new country choice, and reads everything from the site, so the
// site must hold the new values before the call.
void TQxDialogOrganizationInfo::UpdateCountryInfo(TQxSite &site)
{
    // Countries, not zone items: a country sold to in some of its states counts once. An empty
    // list stands for the store's own country.
    QSet<QString> countries;
    // Two items for two states of one country give the same country code, and the set keeps it
    // once.
    for (const QString &item : SplitZoneList(site.SC_CountryList()))
        countries.insert(ZoneItemCountry(item));
    // An empty list gives a set of size 0, which is raised to 1 so that the sentence reads "1
    // country".
    const int count = std::max(1, int(countries.size()));
    // The country and state codes are joined into one zone item, the form in which the name is
    // looked up.
    const QString store =
        GetCountryStateName(site.SC_StoreCnt() + site.SC_StoreSta(), GetUILanguageID(), false);
    // The count goes in first: a country's name can then hold nothing taken for a placeholder.
    QString format = _("Your store is located in <b>%s</b> and configured for selling in "
                       "<b>%d</b> %s.") +
                     u"</a>"_s;
    // Once the number is in, two text placeholders remain, filled in order by the store's name and
    // by the singular or plural word: a count of 1 takes "country", 2 takes "countries".
    format.replace(u"%d"_s, QString::number(count));
    const QString word = count < 2 ? _("country") : _("countries");
    // The link opens here and is closed at the end of the format, so the whole sentence is one
    // link.
    lylCountry->SetText(u"<a:countries>"_s + FormatText(format, {Markup(store), Markup(word)}));
}

// Rebuilds the list from nothing. Without a topic list it stays empty with index -1, which
// SaveOrganizationInfo takes as nothing to store.
void TQxDialogOrganizationInfo::FillMainPageList(TQxSite &site)
{
    cbxEShopMainPage->clear();
    if (!site.FTopicList)
        return;
    const QString mainUid = site.MerchantEShopUID();
    int selected = -1;
    for (const TQxTopic *topic : site.FTopicList->Topics()) {
        QString caption = topic->TopicName();
        const QString title = topic->TopicTextTitle();
        // A topic "Shop" titled "Our shop" is listed as "Shop (Our shop)"; titled "shop" it stays
        // "Shop", because the comparison ignores case.
        if (!title.isEmpty() && title.compare(caption, Qt::CaseInsensitive) != 0)
            caption += u" ("_s + title + u')';
        const QString uid = topic->GetTopicUID();
        cbxEShopMainPage->addItem(caption, uid);
        // The first match wins, and an empty stored uid matches nothing, so a topic without a uid
        // cannot be selected by accident.
        if (selected < 0 && !mainUid.isEmpty() && uid == mainUid)
            selected = cbxEShopMainPage->count() - 1;
    }
    if (cbxEShopMainPage->count() > 0)
        cbxEShopMainPage->setCurrentIndex(selected >= 0 ? selected : 0);
}

// Must run after the site was changed, because both ways read the switch back from it.
void TQxDialogOrganizationInfo::ReloadAfterSwitch(TQxSite &site)
{
    if (FCreateAsFrame) {
        LoadContent();
        return;
    }
    // As a dialog the other fields hold what the user typed and has not confirmed yet: only the
    // switch and its text follow the site.
    FUpdating = true;
    // The guard lowers the flag on leaving the function by whatever way, an exception included; a
    // flag left up would make the switch ignore later clicks.
    const auto done = qScopeGuard([this] { FUpdating = false; });
    LoadShopSwitch(site);
}

void TQxDialogOrganizationInfo::ResetSwitch(TQxSite &site)
{
    FUpdating = true;
    chkEnableShopcart->setChecked(site.IsCartUsed());
    FUpdating = false;
}

// The box already shows the new state when this runs, while the site still has the old one.
// Declining a question therefore has to put the box back.
void TQxDialogOrganizationInfo::chkEnableShopcartClick()
{
    if (FUpdating)
        return;
    TQxSite *site = Site();
    if (!site)
        return;
    if (chkEnableShopcart->isChecked()) {
        // With prices in use, a dialog can turn the cart on for a catalog. Without them there is
        // no catalog to turn it on for, and the user is offered to create one.
        if (site->IsPriceUsed()) {
            TQxDialogActivateCatalogCart dialog(this, *site);
            if (ExecModal(dialog) == mrOK) {
                ReloadAfterSwitch(*site);
                return;
            }
        } else {
            const QString question =
                _("You do not have any catalog of products using prices on your website.") +
                u"<br>"_s +
                FormatText(_("Do you want to create %s ?"),
                           LowerFirstChar(_("A catalog of products to sell online")));
            if (QxMainServices().ShowMessageEx(mtConfirmation, question, smeOKCancel, QString()) ==
                mrOK) {
                // Agreeing only leads to another page and switches nothing on, so the box first
                // goes back to what the site says.
                ResetSwitch(*site);
                if (TQxMainForm *main = MainForm())
                    main->GotoFrame(40, 5);
                return;
            }
        }
        // Nothing was switched on: the box tells the site as it is.
        ResetSwitch(*site);
        return;
    }
    if (qxMessageDlg(_("Remove the shopping cart and switch off every e-commerce feature of your "
                       "site?"),
                     mtConfirmation, TQxMsgDlgButtons::OKCancel) == mrOK) {
        // Changes the site at once, without waiting for the page to be saved, and the reload then
        // shows the result.
        site->DisableShopcart();
        ReloadAfterSwitch(*site);
        return;
    }
    // This point is reached just from a box that was ticked before the click, so ticking it again
    // restores it.
    FUpdating = true;
    chkEnableShopcart->setChecked(true);
    FUpdating = false;
}

void TQxDialogOrganizationInfo::lblShopcartActivationInfoLinkClick()
{
    if (TQxMainForm *main = MainForm())
        main->GotoFrame(30, 4);
}

void TQxDialogOrganizationInfo::lylCountryClick()
{
    TQxSite *site = Site();
    if (!site)
        return;
    TQxShopDialogs *dialogs = ShopDialogsOrTell();
    if (!dialogs)
        return;
    // The selector works on these copies, so a cancelled choice leaves the site as it was.
    QString storeCountry = site->SC_StoreCnt();
    QString storeState = site->SC_StoreSta();
    QString countryList = site->SC_CountryList();
    if (!dialogs->SelectCountries(
            this, u"*"_s, _("Select the countries where you want to sell & deliver your products"),
            storeCountry, storeState, countryList, false))
        return;
    // The choice belongs to the site it was made for.
    if (Site() != site)
        return;
    // The site has to get all three values before the summary is rebuilt from it.
    site->SetSC_StoreCnt(storeCountry);
    site->SetSC_StoreSta(storeState);
    site->SetSC_CountryList(countryList);
    UpdateCountryInfo(*site);
    // Name, address, contact and main page are stored along with the countries, as they stand in
    // the fields at this moment.
    SaveOrganizationInfo(*site);
}
