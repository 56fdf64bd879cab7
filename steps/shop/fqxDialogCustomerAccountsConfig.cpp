/*
 * Shows the customer account settings of a site and stores them again. Load copies the site's
 * values into the controls and finishes by running the accounts switch, Save copies the controls
 * back, and changes to the controls in between end in SetCustomerAccountsConfigModified. The
 * accounts switch and FRebatesEnabled, which Load reads, decide together whether the coupons box
 * can be used, and that state then decides whether Save writes the coupons value. Two texts are
 * put together in code, so they are made again on a language change.
 */
#include "steps/shop/fqxDialogCustomerAccountsConfig.h"

#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/widgets/sNKControls.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "locale/uqxTranslate.h"
#include "locale/widgets/uqxTranslateForms.h"
#include "model/uqxBackOffice.h"
#include "model/uqxDirectories.h"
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

// The maker's help page of the customer accounts ("BizAccountsHelp").
constexpr int kLinkBizAccountsHelp = 95;
// What a stored length the list does not offer becomes.
const QString kDefaultMinPwdLength = u"6"_s;

} // namespace

TQxDialogCustomerAccountsConfig::TQxDialogCustomerAccountsConfig(QWidget *AOwner,
                                                                 bool bCreateAsFrame)
    : TQxShopPage(AOwner, bCreateAsFrame, "SetCustomerAccountsConfigModified")
{
    setObjectName(u"qxDialogCustomerAccountsConfig"_s);
    setWindowTitle(En(N_("Customer accounts")));
    QWidget *body = Body();

    chkUseAccounts = Named(new QCheckBox(En(N_("Customer accounts")), body), u"chkUseAccounts"_s);
    QFont bold = chkUseAccounts->font();
    bold.setBold(true);
    chkUseAccounts->setFont(bold);

    pnlAccounts = Named(new QWidget(body), u"pnlAccounts"_s);
    lblUseAccountCoupons = Named(new TDzHTMLText(pnlAccounts), u"lblUseAccountCoupons"_s);
    lblUseAccountCoupons->setWordWrap(true);
    // The text is put together in UpdateCouponsText from pieces that are translated there, and
    // changeEvent has it made again when the language changes.
    ExcludeFromTranslation(lblUseAccountCoupons);
    chkUseAccountCoupons =
        Named(new QCheckBox(En(N_("Allow individual coupons per customer")), pnlAccounts),
              u"chkUseAccountCoupons"_s);
    chkNewAccountDisabled =
        Named(new QCheckBox(En(N_("Disable the creation of new customer accounts")), pnlAccounts),
              u"chkNewAccountDisabled"_s);
    chkUseAccountOrdersNotification =
        Named(new QCheckBox(En(N_("Notifications of orders received by customers")), pnlAccounts),
              u"chkUseAccountOrdersNotification"_s);
    lblUseAccountOrdersNotification =
        Named(new QLabel(En(N_("Activate this option if you wish to be notified by email when "
                               "customers confirm that they have received their orders")),
                         pnlAccounts),
              u"lblUseAccountOrdersNotification"_s);
    lblUseAccountOrdersNotification->setWordWrap(true);
    // The indent sets the explanation in beneath its box, so that it reads as belonging to it.
    lblUseAccountOrdersNotification->setIndent(20);
    lblAccountMinPwdLength =
        Named(new QLabel(En(N_("Minimum number of characters required for customer account "
                               "passwords")),
                         pnlAccounts),
              u"lblAccountMinPwdLength"_s);
    cbxAccountMinPwdLength = Named(new QComboBox(pnlAccounts), u"cbxAccountMinPwdLength"_s);
    // Filling an empty list moves its current index from -1 to 0. The change signal is connected
    // further down, so this does not count as a modification.
    cbxAccountMinPwdLength->addItems({u"4"_s, u"6"_s, u"8"_s, u"10"_s});
    // Load compares these entries with the stored length and Save writes the current one back as
    // text, so they have to stay exactly as they are in every language.
    ExcludeFromTranslation(cbxAccountMinPwdLength);
    HTMLabel6 = Named(new TDzHTMLText(pnlAccounts), u"HTMLabel6"_s);
    // The address is made at the click, from the site as it stands then.
    HTMLabel6->AutoOpenLink = false;
    ExcludeFromTranslation(HTMLabel6);

    btnHelp = Named(new QPushButton(En(N_("Help")), this), u"btnHelp"_s);
    // In a dialog a push button is auto-default unless told otherwise, and Enter could then press
    // Help.
    btnHelp->setAutoDefault(false);
    // Index 0 puts Help in front of whatever the bar already holds.
    ButtonBar()->insertWidget(0, btnHelp);

    auto *panel = new QVBoxLayout(pnlAccounts);
    panel->setContentsMargins(20, 0, 0, 0);
    panel->addWidget(lblUseAccountCoupons);
    panel->addWidget(chkUseAccountCoupons);
    panel->addSpacing(8);
    panel->addWidget(chkNewAccountDisabled);
    panel->addSpacing(8);
    panel->addWidget(chkUseAccountOrdersNotification);
    panel->addWidget(lblUseAccountOrdersNotification);
    panel->addSpacing(8);
    // The row has no parent when it is made; addLayout below gives it to the panel's layout.
    auto *length = new QHBoxLayout;
    length->addWidget(lblAccountMinPwdLength);
    length->addWidget(cbxAccountMinPwdLength);
    length->addStretch();
    panel->addLayout(length);
    panel->addSpacing(12);
    panel->addWidget(HTMLabel6);

    auto *layout = new QVBoxLayout(body);
    layout->addWidget(chkUseAccounts);
    layout->addWidget(pnlAccounts);
    layout->addStretch();

    // Only the user's click is a change; loading runs the switch itself.
    connect(chkUseAccounts, &QCheckBox::clicked, this, [this] { chkUseAccountsClick(); });
    // Unlike clicked, toggled also fires when code changes the state, so Load reaches caModified
    // through these connections for each box whose state it really changes.
    for (QCheckBox *box :
         {chkUseAccountCoupons, chkNewAccountDisabled, chkUseAccountOrdersNotification})
        connect(box, &QCheckBox::toggled, this, [this] { caModified(); });
    // The explanation tells what the box's state asks for.
    connect(chkUseAccountCoupons, &QCheckBox::toggled, this, [this] { UpdateCouponsText(); });
    connect(cbxAccountMinPwdLength, &QComboBox::currentIndexChanged, this,
            [this] { caModified(); });
    connect(HTMLabel6, &TDzHTMLText::LinkClicked, this, [this] { HTMLabel6Click(); });
    connect(btnHelp, &QPushButton::clicked, this, [this] { btnHelpClick(); });

    // Both texts are still empty here. The coupons box starts unticked, so the first explanation
    // carries the requirement until Load sets the real state.
    SetLinkCaption();
    UpdateCouponsText();
    FinishConstruction();
}

// The translated caption is escaped because it is placed inside markup: an ampersand or an angle
// bracket in a translation would otherwise be read as part of a tag.
void TQxDialogCustomerAccountsConfig::SetLinkCaption()
{
    HTMLabel6->SetText(
        u"<a:accounts>"_s +
        _("Manage your customer accounts from your Back-office page").toHtmlEscaped() + u"</a>"_s);
}

void TQxDialogCustomerAccountsConfig::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        SetLinkCaption();
        UpdateCouponsText();
    }
    TQxShopPage::changeEvent(event);
}

void TQxDialogCustomerAccountsConfig::UpdateCouponsText()
{
    // Made whole each time, so that the requirement leads the text once at most.
    const QString text =
        _("Using individual coupons is one way to build customer loyalty by adding coupons to "
          "their account that only they can use to earn discounts. Individual coupons that you "
          "add to a customer account from your backoffice can only be used once.");
    // The tick alone chooses the text. Neither FRebatesEnabled nor the enabled state of the box is
    // looked at.
    if (chkUseAccountCoupons->isChecked())
        lblUseAccountCoupons->SetText(text);
    else
        lblUseAccountCoupons->SetText(
            u"<b>"_s + _("This function requires you to activate coupons on your site beforehand") +
            u"</b><br>"_s + text);
}

// The order matters at the end: chkUseAccountsClick reads both the accounts box and
// FRebatesEnabled, so both must hold this site's values before it runs.
void TQxDialogCustomerAccountsConfig::Load(TQxSite &site)
{
    chkUseAccounts->setChecked(site.UseAccounts());
    FRebatesEnabled = site.SC_RebatesEnabled();
    chkUseAccountCoupons->setChecked(site.UseAccountCoupons());
    // setChecked fires toggled only when the state changes, so a box that already had the right
    // state would leave the text untouched without this call.
    UpdateCouponsText();
    chkNewAccountDisabled->setChecked(site.NewAccountDisabled());
    // A stored "8" is found at index 2. A stored "5", or an empty value, gives -1 and falls back
    // to "6" at index 1, and the next Save then writes "6" to the site.
    int length = cbxAccountMinPwdLength->findText(site.AccountMinPwdLength(), Qt::MatchExactly);
    if (length < 0)
        length = cbxAccountMinPwdLength->findText(kDefaultMinPwdLength, Qt::MatchExactly);
    cbxAccountMinPwdLength->setCurrentIndex(length);
    chkUseAccountOrdersNotification->setChecked(site.UseAccountOrdersNotification());
    // setChecked does not emit clicked, so the panel has not followed the switch yet. The call
    // also reports a modification, just as a click does.
    chkUseAccountsClick();
}

// Returns true in every case; no value on the page can hold the save up.
bool TQxDialogCustomerAccountsConfig::Save(TQxSite &site)
{
    SaveCustomerAccountsConfig(site);
    return true;
}

void TQxDialogCustomerAccountsConfig::SaveCustomerAccountsConfig(TQxSite &site)
{
    site.SetUseAccounts(chkUseAccounts->isChecked());
    // With the accounts switched off, or the rebates off, the box is disabled and the site keeps
    // its coupons value. The other settings are written even while their controls are disabled.
    if (chkUseAccountCoupons->isEnabled())
        site.SetUseAccountCoupons(chkUseAccountCoupons->isChecked());
    site.SetNewAccountDisabled(chkNewAccountDisabled->isChecked());
    site.SetAccountMinPwdLength(cbxAccountMinPwdLength->currentText());
    site.SetUseAccountOrdersNotification(chkUseAccountOrdersNotification->isChecked());
}

void TQxDialogCustomerAccountsConfig::chkUseAccountsClick()
{
    const bool used = chkUseAccounts->isChecked();
    // The panel goes first and the coupons box after it, so that the narrower rule has the last
    // word. With accounts on and rebates off, the panel can be used but the coupons box cannot.
    EnableControls(pnlAccounts, {}, used, true);
    // Without the shop's rebates a customer's coupon would have nothing to give: the box stays
    // out of reach, and its stored value as it is.
    chkUseAccountCoupons->setEnabled(used && FRebatesEnabled);
    SetCustomerAccountsConfigModified();
}

void TQxDialogCustomerAccountsConfig::caModified()
{
    SetCustomerAccountsConfigModified();
}

void TQxDialogCustomerAccountsConfig::HTMLabel6Click()
{
    // Without a site the click does nothing.
    if (TQxSite *site = Site())
        OpenBackOfficeView(*site, u"accounts"_s);
}

void TQxDialogCustomerAccountsConfig::btnHelpClick()
{
    ShellOpenURL(GetWebLinkURL(kLinkBizAccountsHelp));
}
