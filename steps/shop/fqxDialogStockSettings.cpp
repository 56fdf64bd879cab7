/*
 * Builds the stock page and moves its settings between the site and the controls. The constructor
 * creates the widgets, lays them out and connects them, then sets the two link captions and
 * finishes the construction. Load fills the controls and runs the real-time handler itself,
 * because that handler decides which parts of the panel are enabled. A user's change goes through
 * a handler to SetStockConfigModified, and Save hands the writing to SaveStockConfig. The list
 * index and the stored threshold differ by kFirstThreshold, and Load and SaveStockConfig must
 * apply the same offset.
 */
#include "steps/shop/fqxDialogStockSettings.h"

#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "app/uqxMainServicesUI.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "locale/uqxTranslate.h"
#include "locale/widgets/uqxTranslateForms.h"
#include "model/uqxBackOffice.h"
#include "model/uqxDirectories.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The maker's help page of the stock update from an order e-mail ("EmailOrderHelp").
constexpr int kLinkEmailOrderHelp = 31;
// The threshold list offers 2 to 100; entry i stands for i + 2.
constexpr int kFirstThreshold = 2;
constexpr int kLastThreshold = 100;
// Room between the threshold list and the texts around it.
constexpr int kThresholdSpacing = 4;

} // namespace

// The order matters at the end: SetLinkCaption writes into two labels, so it runs after both
// exist, and FinishConstruction comes when the controls, layouts and connections are complete.
TQxDialogStockSettings::TQxDialogStockSettings(QWidget *AOwner, bool bCreateAsFrame)
    : TQxShopPage(AOwner, bCreateAsFrame, "SetStockConfigModified")
{
    setObjectName(u"qxDialogStockSettings"_s);
    setWindowTitle(En(N_("Product Stock Update")));
    QWidget *body = Body();

    chkRealTimeStock = Named(new QCheckBox(En(N_("Real-time Stock")), body), u"chkRealTimeStock"_s);
    QFont bold = chkRealTimeStock->font();
    bold.setBold(true);
    chkRealTimeStock->setFont(bold);

    // A control given this panel as its direct parent follows the real-time switch with no further
    // code, because chkRealTimeStockClick walks the panel's direct children.
    pnlOnlineStock = Named(new QWidget(body), u"pnlOnlineStock"_s);
    lylOpenBackoffice = Named(new TDzHTMLText(pnlOnlineStock), u"lylOpenBackoffice"_s);
    // The address is made at the click, from the site as it stands then.
    lylOpenBackoffice->AutoOpenLink = false;
    // The caption is put together in SetLinkCaption, which changeEvent runs again for a new
    // language.
    ExcludeFromTranslation(lylOpenBackoffice);
    lblStockRTInfo = Named(new TDzHTMLText(pnlOnlineStock), u"lblStockRTInfo"_s);
    lblStockRTInfo->SetText(En(N_(
        "By activating the <b>real-time stock</b> on your site this allows the followings:<br>1) "
        "the stock of your product will be automatically decreased upon customer orders<br>2) "
        "you will be able to update your stock online from your website's back-office")));
    lblStockRTInfo->setWordWrap(true);
    chkShowProductQty = Named(
        new QCheckBox(
            En(N_("Display the product quantities in stock on your catalogs and when ordering")),
            pnlOnlineStock),
        u"chkShowProductQty"_s);
    chkRTNoSubProduct =
        Named(new QCheckBox(En(N_("No real-time stock for sub-products")), pnlOnlineStock),
              u"chkRTNoSubProduct"_s);
    // The two status names come from the site's messages at the first loading; from then on the
    // texts are the page's own and a change of language leaves them as they are.
    lblLimitedStockStatusMaxValue = Named(
        new QLabel(En(N_("Displays the \"%s\" status as soon as the quantity in stock of a product "
                         "is less than")),
                   pnlOnlineStock),
        u"lblLimitedStockStatusMaxValue"_s);
    cbxLimitedStockStatusMaxValue =
        Named(new QComboBox(pnlOnlineStock), u"cbxLimitedStockStatusMaxValue"_s);
    // Values go in ascending without gaps, which is what lets an index stand for a value: index 0
    // is 2, index 8 is 10 and the last index, 98, is 100.
    for (int value = kFirstThreshold; value <= kLastThreshold; ++value)
        cbxLimitedStockStatusMaxValue->addItem(QString::number(value));
    ExcludeFromTranslation(cbxLimitedStockStatusMaxValue);
    lblLimitedStockStatusMaxValue2 =
        Named(new QLabel(En(N_("otherwise display the status \"%s\"")), pnlOnlineStock),
              u"lblLimitedStockStatusMaxValue2"_s);
    btnManualStockUpdate = Named(new QPushButton(En(N_("Manual stock update")), pnlOnlineStock),
                                 u"btnManualStockUpdate"_s);
    // In a dialog, Enter can press an auto-default button, so this is switched off to keep Enter
    // from starting a stock update.
    btnManualStockUpdate->setAutoDefault(false);
    lylEmailOrderHelp = Named(new TDzHTMLText(pnlOnlineStock), u"lylEmailOrderHelp"_s);
    lylEmailOrderHelp->AutoOpenLink = false;
    ExcludeFromTranslation(lylEmailOrderHelp);

    btnHelp = Named(new QPushButton(En(N_("Help")), this), u"btnHelp"_s);
    btnHelp->setAutoDefault(false);
    ButtonBar()->insertWidget(0, btnHelp);

    auto *panel = new QVBoxLayout(pnlOnlineStock);
    // The left margin indents the panel under the check box that governs it.
    panel->setContentsMargins(20, 0, 0, 0);
    panel->addWidget(lylOpenBackoffice);
    panel->addWidget(lblStockRTInfo);
    panel->addWidget(chkShowProductQty);
    panel->addWidget(chkRTNoSubProduct);
    auto *threshold = new QHBoxLayout;
    threshold->setSpacing(kThresholdSpacing);
    threshold->addWidget(lblLimitedStockStatusMaxValue);
    threshold->addWidget(cbxLimitedStockStatusMaxValue);
    threshold->addWidget(lblLimitedStockStatusMaxValue2);
    threshold->addStretch();
    panel->addLayout(threshold);
    auto *manual = new QHBoxLayout;
    manual->addWidget(btnManualStockUpdate);
    manual->addWidget(lylEmailOrderHelp);
    manual->addStretch();
    panel->addSpacing(12);
    panel->addLayout(manual);

    auto *layout = new QVBoxLayout(body);
    layout->addWidget(chkRealTimeStock);
    layout->addWidget(pnlOnlineStock);
    layout->addStretch();

    // Only the user's click is a change; loading runs the handler itself.
    connect(chkRealTimeStock, &QCheckBox::clicked, this, [this] { chkRealTimeStockClick(); });
    // Unlike clicked, toggled and currentIndexChanged also fire when Load sets a different value,
    // so scModified can run during loading as well.
    connect(chkShowProductQty, &QCheckBox::toggled, this, [this] { scModified(); });
    connect(chkRTNoSubProduct, &QCheckBox::toggled, this, [this] { scModified(); });
    connect(cbxLimitedStockStatusMaxValue, &QComboBox::currentIndexChanged, this,
            [this] { scModified(); });
    connect(lylOpenBackoffice, &TDzHTMLText::LinkClicked, this,
            [this] { lylOpenBackofficeClick(); });
    connect(btnManualStockUpdate, &QPushButton::clicked, this,
            [this] { btnManualStockUpdateClick(); });
    connect(lylEmailOrderHelp, &TDzHTMLText::LinkClicked, this,
            [this] { lylEmailOrderHelpClick(); });
    connect(btnHelp, &QPushButton::clicked, this, [this] { btnHelpClick(); });

    SetLinkCaption();
    FinishConstruction();
}

// Makes both link captions from the current translations. It runs at construction and on a
// language change, and replaces the whole text, so running it repeatedly does no harm.
void TQxDialogStockSettings::SetLinkCaption()
{
    // The form's caption is a link; a translation may have kept an older ":login" address in it.
    QString caption = _("<a>Update your online stock from your Back-office page</a>");
    // The seven characters of ":login>" become ">", so "<a:login>Update</a>" turns into
    // "<a>Update</a>" and the search for "<a>" below can find it.
    const qsizetype login = caption.indexOf(u":login>"_s);
    if (login >= 0)
        caption.replace(login, 7, u">"_s);
    // A translation without the link tags yields nothing here, and then the whole caption serves
    // as the link text.
    QString text = CopyBetween(caption, u"<a>"_s, u"</a>"_s);
    if (text.isEmpty())
        text = caption;
    // The translated text is escaped before the tag is put around it, so a "&" or "<" in a
    // translation shows as a character instead of being read as markup.
    lylOpenBackoffice->SetText(u"<a:backoffice>"_s + text.toHtmlEscaped() + u"</a>"_s);
    lylEmailOrderHelp->SetText(u"<a:help>"_s + _("Help").toHtmlEscaped() + u"</a>"_s);
}

void TQxDialogStockSettings::changeEvent(QEvent *event)
{
    // The captions are rebuilt first, and the event still goes on to the base class like other
    // change events.
    if (event->type() == QEvent::LanguageChange)
        SetLinkCaption();
    TQxShopPage::changeEvent(event);
}

// All three conditions must hold, tested from left to right: the site has its XML data, a last
// publication date is stored, and the last published status is exactly "activated". The check box
// on this page plays no part, since it may differ from what was published.
bool TQxDialogStockSettings::BackOfficeStockOnline(const TQxSite &site)
{
    return site.FXMLData &&
           QxSettings::IsStored(site, QxSettings::SiteBase(site),
                                TQxSite::kRowLastPublicationDate) &&
           site.LastPublishedRealtimeStockStatus() == u"activated"_s;
}

void TQxDialogStockSettings::Load(TQxSite &site)
{
    // setChecked does not emit clicked, so the handler is called directly to bring the panel in
    // line with the loaded value.
    chkRealTimeStock->setChecked(site.UseISForm2mailRealtimeStock());
    chkRealTimeStockClick();

    // The handler has just judged the link by Site(); this sets it again from the site that is
    // being loaded.
    lylOpenBackoffice->setEnabled(BackOfficeStockOnline(site));

    QString limited = lblLimitedStockStatusMaxValue->text();
    const qsizetype first = limited.indexOf(u"%s"_s);
    if (first >= 0) {
        limited.replace(first, 2, site._LC(u"Stock status: Limited quantity"_s));
        lblLimitedStockStatusMaxValue->setText(limited);
    }
    QString inStock = lblLimitedStockStatusMaxValue2->text();
    const qsizetype second = inStock.indexOf(u"%s"_s);
    if (second >= 0) {
        inStock.replace(second, 2, site._LC(u"Stock status: In stock"_s));
        lblLimitedStockStatusMaxValue2->setText(inStock);
    }

    // A stored number outside the list (or no number) selects nothing, and is written back as
    // the list's "nothing", 1, at the next save.
    bool isNumber = false;
    // A stored "10" gives index 8. "1" gives -1 and "101" gives 99, which equals the number of
    // entries, so both end up with no selection.
    const int threshold = site.LimitedStockStatusMaxValue().trimmed().toInt(&isNumber);
    const int index = threshold - kFirstThreshold;
    cbxLimitedStockStatusMaxValue->setCurrentIndex(
        isNumber && index >= 0 && index < cbxLimitedStockStatusMaxValue->count() ? index : -1);

    chkShowProductQty->setChecked(site.ShowStockQty());
    chkRTNoSubProduct->setChecked(site.ISBOStock_SkipSubProducts());
}

// Nothing on this page can refuse a save, so the result is true.
bool TQxDialogStockSettings::Save(TQxSite &site)
{
    SaveStockConfig(site);
    return true;
}

void TQxDialogStockSettings::SaveStockConfig(TQxSite &site)
{
    site.SetUseISForm2mailRealtimeStock(chkRealTimeStock->isChecked());
    // Index 8 is written as "10". With no selection the index is -1 and "1" is written, which Load
    // turns into no selection again, so saving and loading repeatedly keeps the same state.
    site.SetLimitedStockStatusMaxValue(
        QString::number(cbxLimitedStockStatusMaxValue->currentIndex() + kFirstThreshold));
    site.SetShowStockQty(chkShowProductQty->isChecked());
    site.SetISBOStock_SkipSubProducts(chkRTNoSubProduct->isChecked());
}

// Sets the enabled state in two passes: the loop gives the panel's children the state of the
// switch, then the exceptions are set. The exceptions must stay after the loop, which would
// otherwise overwrite them.
void TQxDialogStockSettings::chkRealTimeStockClick()
{
    const bool realTime = chkRealTimeStock->isChecked();
    const auto controls = pnlOnlineStock->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *control : controls)
        if (control != btnManualStockUpdate)
            control->setEnabled(realTime);
    // Updated by hand only while the order service does not keep the stock itself.
    btnManualStockUpdate->setEnabled(!realTime);
    // This link belongs to the manual update, so it takes the opposite state to the one the loop
    // gave it.
    lylEmailOrderHelp->setEnabled(!realTime);
    TQxSite *site = Site();
    // The back office depends on what was published, not on the switch, and without a site the
    // link is disabled.
    lylOpenBackoffice->setEnabled(site && BackOfficeStockOnline(*site));
    SetStockConfigModified();
}

void TQxDialogStockSettings::scModified()
{
    SetStockConfigModified();
}

void TQxDialogStockSettings::lylOpenBackofficeClick()
{
    // The site is fetched at the click and may be null, in which case the click does nothing.
    TQxSite *site = Site();
    if (!site)
        return;
    OpenBackOfficeView(*site, u"stock"_s);
}

void TQxDialogStockSettings::btnManualStockUpdateClick()
{
    // Without the dialogs object the click ends here; otherwise the update runs with this page
    // passed along.
    if (TQxShopDialogs *dialogs = ShopDialogsOrTell())
        dialogs->UpdateStockManually(this);
}

void TQxDialogStockSettings::btnHelpClick()
{
    ShellOpenURL(GetWebLinkURL(kLinkEmailOrderHelp));
}

void TQxDialogStockSettings::lylEmailOrderHelpClick()
{
    ShellOpenURL(GetWebLinkURL(kLinkEmailOrderHelp));
}
