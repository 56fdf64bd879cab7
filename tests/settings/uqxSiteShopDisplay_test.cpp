/*
 * Checks how the shop settings of a site are read, stored and announced. A fixture opens a site
 * with a callback that looks for cart.js on disk at each notification, and a long table of setters
 * runs against that single site, so what one case sets is the starting point of the next. The
 * other tests open a site from an XML fragment, call setters, and compare the getters with the
 * elements in FXMLData, because a default has to be answered without being written to the
 * document.
 */
#include "model/uqxSite.h"

#include "SharedUni/sNKSysInfo.h"
#include "SharedUni/sNKXML.h"
#include "locale/uqxTranslate.h"

#include "support/FileBytes.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include <functional>

namespace uqxSiteShopDisplay_test {

namespace {

// Wraps the body in a complete site document that carries the running program's own file version.
// The body goes in as it is, after the closed general element, so it has to be well-formed XML or
// empty.
QString Doc(const QString &body)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><site><general><qxversion>") +
           ProgramFileVersion() + QStringLiteral("</qxversion></general>") + body +
           QStringLiteral("</site>");
}

// Builds one offline payment element. The name is not escaped, so it must not hold characters such
// as & or <. The same fragment serves as part of an opened document and as the argument of
// AddXmlPayment.
QString Payment(const char *name)
{
    return QStringLiteral("<payment><name>%1</name><type>offline</type></payment>")
        .arg(QLatin1String(name));
}

} // namespace

// A site whose notifications record whether the generated cart files were still there.
class ShopSettersTest : public SiteTest
{
protected:
    // Opens the site and sets cartFile from its output directory. The callback keeps a pointer to
    // the fixture, so the site must not outlive it; the test holds the site in a local variable,
    // which is destroyed first.
    std::unique_ptr<TQxSite> openWatched(const QString &body)
    {
        writeDocument(Doc(body));
        auto site = std::make_unique<TQxSite>(siteFile(), true, [this](TQxSite *) {
            // Takes the state of the disk inside the notification itself. Looking only after the
            // setter returned could not tell files removed before the notification from files
            // removed after it.
            cartAtNotification.append(QFileInfo::exists(cartFile));
        });
        site->SetModified(false);
        // The output directory is known only once the site exists, so a notification during
        // opening would test an empty path. Such entries do no harm, because arm() clears the list
        // before each case.
        cartFile = site->FDirOutput + QStringLiteral("_qxsc/cart.js");
        return site;
    }

    // Puts back the starting state for one case: an empty record and a cart file on disk. Call it
    // after openWatched, which sets the path, and before each setter, since the previous case may
    // have removed the file.
    void arm()
    {
        cartAtNotification.clear();
        // The folder has to exist before the file can be written; mkpath also succeeds when it is
        // already there.
        QDir().mkpath(QFileInfo(cartFile).path());
        WriteBytes(cartFile, "js");
    }

    QString cartFile;
    // One entry for each notification, true if the cart file existed at that moment. The length
    // therefore counts the notifications and the values give the order.
    QList<bool> cartAtNotification;
};

// Runs each setter once on the shared site and derives the mark from two observations: the list
// recorded during the call and whether the file is there afterwards. A new shop setter gets a row
// here, with the mark that tells whether the generated cart depends on it.
TEST_F(ShopSettersTest, ShopSetters_MarkTheCartFilesOutdatedBeforeOrAfterTheSiteOrNotAtAll)
{
    // Before: the cart file is gone when the site notifies. After: it is still there at the
    // notification and gone when the setter returns. SiteOnly: one notification, file kept.
    // Nothing: no notification, file kept.
    enum Mark { Before, After, SiteOnly, Nothing };
    struct Case
    {
        const char *setter;
        std::function<void(TQxSite &)> change;
        Mark mark;
    };
    const QString text = QStringLiteral("changed");
    // The order of the rows matters, as values carry over. "Email again" is a repeat only because
    // "Email" stored the same text earlier, and "#333333" counts as no change only because the row
    // with the empty colour removed "#FF0000" before it. Each other row has to pass a value that
    // differs from the one the site holds at that point.
    const Case cases[] = {
        // Order form.
        {"PersonTitleRequired", [](TQxSite &s) { s.SetOrderFormPersonTitleRequired(true); },
         Before},
        {"PersonTitleMandatory", [](TQxSite &s) { s.SetOrderFormPersonTitleMandatory(true); },
         Before},
        {"LastnameRequired", [](TQxSite &s) { s.SetOrderFormLastnameRequired(false); }, Before},
        {"LastnameMandatory", [](TQxSite &s) { s.SetOrderFormLastnameMandatory(false); }, Before},
        {"FirstnameRequired", [](TQxSite &s) { s.SetOrderFormFirstnameRequired(false); }, Before},
        {"FirstnameMandatory", [](TQxSite &s) { s.SetOrderFormFirstnameMandatory(false); }, Before},
        {"CompanyRequired", [](TQxSite &s) { s.SetOrderFormCompanyRequired(true); }, Before},
        {"CompanyMandatory", [](TQxSite &s) { s.SetOrderFormCompanyMandatory(true); }, Before},
        {"PhoneRequired", [](TQxSite &s) { s.SetOrderFormPhoneRequired(true); }, Before},
        {"PhoneMandatory", [](TQxSite &s) { s.SetOrderFormPhoneMandatory(true); }, Before},
        {"FaxRequired", [](TQxSite &s) { s.SetOrderFormFaxRequired(true); }, Before},
        {"FaxMandatory", [](TQxSite &s) { s.SetOrderFormFaxMandatory(true); }, Before},
        {"EmailRequired", [](TQxSite &s) { s.SetOrderFormEmailRequired(false); }, Before},
        {"EmailMandatory", [](TQxSite &s) { s.SetOrderFormEmailMandatory(false); }, Before},
        {"EmailConfirmed", [](TQxSite &s) { s.SetOrderFormEmailConfirmed(true); }, Before},
        {"AddressRequired", [](TQxSite &s) { s.SetOrderFormAddressRequired(false); }, Before},
        {"AddressMandatory", [](TQxSite &s) { s.SetOrderFormAddressMandatory(false); }, Before},
        {"CityRequired", [](TQxSite &s) { s.SetOrderFormCityRequired(false); }, Before},
        {"CityMandatory", [](TQxSite &s) { s.SetOrderFormCityMandatory(false); }, Before},
        {"PostalCodeRequired", [](TQxSite &s) { s.SetOrderFormPostalCodeRequired(false); }, Before},
        {"PostalCodeMandatory", [](TQxSite &s) { s.SetOrderFormPostalCodeMandatory(false); },
         Before},
        {"CountryRequired", [](TQxSite &s) { s.SetOrderFormCountryRequired(false); }, Before},
        {"CountryMandatory", [](TQxSite &s) { s.SetOrderFormCountryMandatory(true); }, Before},
        {"Notes", [](TQxSite &s) { s.SetOrderFormNotes(false); }, Before},
        {"NotesMandatory", [](TQxSite &s) { s.SetOrderFormNotesMandatory(true); }, Before},
        {"UseMandatoryMarker", [](TQxSite &s) { s.SetOrderFormUseMandatoryMarker(true); }, Before},
        {"BillingUsed", [](TQxSite &s) { s.SetOrderFormBillingUsed(true); }, Before},
        {"BillingOpened", [](TQxSite &s) { s.SetOrderFormBillingOpened(true); }, Before},
        {"SubmitAction", [](TQxSite &s) { s.SetOrderFormSubmitAction(QStringLiteral("script")); },
         Before},
        {"SubmitScript", [&](TQxSite &s) { s.SetOrderFormSubmitScript(text); }, Before},
        {"ScriptExtension",
         [](TQxSite &s) { s.SetOrderFormScriptExtension(QStringLiteral(".php")); }, Before},
        {"Email", [&](TQxSite &s) { s.SetOrderFormEmail(text); }, Before},
        {"MerchantEmailFrom", [&](TQxSite &s) { s.SetMerchantEmailFrom(text); }, Before},
        {"MerchantEmailBcc", [](TQxSite &s) { s.SetMerchantEmailBcc(false); }, Before},
        {"IPBlacklist", [&](TQxSite &s) { s.SetOrderFormIPBlacklist(text); }, Before},
        {"EmailBlacklist", [&](TQxSite &s) { s.SetOrderFormEmailBlacklist(text); }, Before},
        {"Intro", [&](TQxSite &s) { s.SetOrderFormIntro(text); }, Before},
        {"DisplayTitle", [](TQxSite &s) { s.SetOrderDisplayTitle(false); }, Before},
        {"DisplayHeader", [](TQxSite &s) { s.SetOrderDisplayHeader(false); }, Before},
        {"DisplayFooter", [](TQxSite &s) { s.SetOrderDisplayFooter(false); }, Before},
        {"IntroType", [](TQxSite &s) { s.SetOrderIntroType(4); }, Before},
        {"IntroCustom", [&](TQxSite &s) { s.SetOrderIntroCustom(text); }, Before},
        {"IntroAlign", [](TQxSite &s) { s.SetOrderDisplayIntroAlign(QStringLiteral("left")); },
         Before},
        {"OrderLogo", [](TQxSite &s) { s.SetOrderLogoFilename(QString()); }, SiteOnly},
        // Cart display, stock and rebates.
        {"CartNotification", [](TQxSite &s) { s.SetUseCartNotification(0); }, Before},
        {"CartAnimation", [](TQxSite &s) { s.SetUseCartAnimation(2); }, Before},
        {"CartAnimationDuration", [](TQxSite &s) { s.SetUseCartAnimationDuration(1000); }, Before},
        {"CartAnimationBkgColor",
         [](TQxSite &s) { s.SetUseCartAnimationBkgColor(QStringLiteral("#FF0000")); }, Before},
        {"CartAnimationBkgColor empty",
         [](TQxSite &s) { s.SetUseCartAnimationBkgColor(QString()); }, Before},
        {"CartAnimationDarkText", [](TQxSite &s) { s.SetUseCartAnimationDarkText(true); }, Before},
        {"CartNotificationAndCheckout",
         [](TQxSite &s) { s.SetUseCartNotificationAndCheckout(true); }, Before},
        {"ItemCartQuantity off", [](TQxSite &s) { s.SetUseItemCartQuantity(false); }, After},
        {"ItemCartQuantity on", [](TQxSite &s) { s.SetUseItemCartQuantity(true); }, SiteOnly},
        {"ItemCartLinks off", [](TQxSite &s) { s.SetUseItemCartLinks(false); }, After},
        {"ItemCartLinks on", [](TQxSite &s) { s.SetUseItemCartLinks(true); }, SiteOnly},
        {"CanOrderMoreThanInStock", [](TQxSite &s) { s.SetCanOrderMoreThanInStock(false); },
         Before},
        {"ShowStockQty", [](TQxSite &s) { s.SetShowStockQty(true); }, Before},
        {"LimitedStockStatusMaxValue",
         [](TQxSite &s) { s.SetLimitedStockStatusMaxValue(QStringLiteral("5")); }, Before},
        {"ISBOStock_SkipSubProducts", [](TQxSite &s) { s.SetISBOStock_SkipSubProducts(true); },
         Before},
        {"RebateGlobalEnabled", [](TQxSite &s) { s.SetRebateGlobalEnabled(true); }, Before},
        {"RebateCouponEnabled", [](TQxSite &s) { s.SetRebateCouponEnabled(true); }, Before},
        {"SC_RebatesEnabled", [](TQxSite &s) { s.SetSC_RebatesEnabled(true); }, Before},
        {"RebateSensitive", [](TQxSite &s) { s.SetRebateSensitive(true); }, Before},
        {"DisplayOrderRebate", [](TQxSite &s) { s.SetDisplayOrderRebate(false); }, Before},
        {"OrganizationName", [&](TQxSite &s) { s.SetOrganizationName(text); }, Before},
        {"OrganizationAddress", [&](TQxSite &s) { s.SetOrganizationAddress(text); }, Before},
        {"OrganizationContact", [&](TQxSite &s) { s.SetOrganizationContact(text); }, Before},
        {"MondialRelayLabelPR", [&](TQxSite &s) { s.SetMondialRelayLabelPR(text); }, Nothing},
        {"MondialRelayNoPR", [&](TQxSite &s) { s.SetMondialRelayNoPR(text); }, Nothing},
        // The same values again: compared first, nothing happens.
        {"LastnameRequired again", [](TQxSite &s) { s.SetOrderFormLastnameRequired(false); },
         Nothing},
        {"Email again", [&](TQxSite &s) { s.SetOrderFormEmail(text); }, Nothing},
        {"OrganizationName again", [&](TQxSite &s) { s.SetOrganizationName(text); }, Nothing},
        {"CartAnimationBkgColor default",
         [](TQxSite &s) { s.SetUseCartAnimationBkgColor(QStringLiteral("#333333")); }, Nothing},
        {"ItemCartLinks again", [](TQxSite &s) { s.SetUseItemCartLinks(true); }, Nothing},
    };
    // An empty body leaves all the shop settings at their defaults, which is what the first change
    // of each setting is measured against.
    auto site = openWatched(QString());
    // The modified flag is not cleared between cases, so a setter is expected to notify even when
    // earlier rows have already changed the site.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.setter);
        arm();
        c.change(*site);
        // Read straight after the setter, before the next arm() writes the file again.
        const bool cartKept = QFileInfo::exists(cartFile);
        switch (c.mark) {
        case Before:
            // A list with exactly one false: a second notification would fail the case just as a
            // wrong order would. The file was already missing during the call, so cartKept is not
            // looked at.
            EXPECT_EQ(cartAtNotification, QList<bool>{false});
            break;
        case After:
            // The record alone would match SiteOnly as well; the check of cartKept below is what
            // separates the two.
            EXPECT_EQ(cartAtNotification, QList<bool>{true});
            EXPECT_FALSE(cartKept);
            break;
        case SiteOnly:
            EXPECT_EQ(cartAtNotification, QList<bool>{true});
            EXPECT_TRUE(cartKept);
            break;
        case Nothing:
            // An empty record is not enough here: a setter could remove the cart file without
            // notifying, so the file is checked too.
            EXPECT_TRUE(cartAtNotification.isEmpty());
            EXPECT_TRUE(cartKept);
            break;
        }
    }
}

// Pins the values a document without shop settings reads as. Changing one of these defaults
// changes how existing documents that never stored the setting behave.
TEST_F(SiteTest, ShopDisplay_NewSiteDefaults)
{
    auto site = openSite(QString());
    EXPECT_EQ(site->UseCartNotification(), 2);
    EXPECT_EQ(site->UseCartAnimation(), 0);
    EXPECT_EQ(site->UseCartAnimationDuration(), 3000);
    EXPECT_EQ(site->UseCartAnimationBkgColor(), QStringLiteral("#333333"));
    EXPECT_TRUE(site->UseItemCartQuantity());
    EXPECT_TRUE(site->UseItemCartLinks());
    EXPECT_TRUE(site->CanOrderMoreThanInStock());
    EXPECT_FALSE(site->ShowStockQty());
    EXPECT_EQ(site->LimitedStockStatusMaxValue(), QStringLiteral("2"));
    EXPECT_FALSE(site->SC_RebatesEnabled());
    EXPECT_FALSE(site->RebateGlobalEnabled());
    EXPECT_FALSE(site->RebateCouponEnabled());
    EXPECT_TRUE(site->DisplayOrderRebate());
    EXPECT_EQ(site->GetPaymentCount(), 0);
    EXPECT_FALSE(site->IsPaymentUsed(QStringLiteral("paypal")));
    // Reading all these defaults must not mark the site as changed.
    EXPECT_FALSE(site->Modified());

    // Switching rebates on brings both kinds with it, without keys of their own.
    site->SetSC_RebatesEnabled(true);
    EXPECT_TRUE(site->RebateGlobalEnabled());
    EXPECT_TRUE(site->RebateCouponEnabled());
    // The two getters turned true through the common switch, not through stored values: the
    // element for the global rebate is still absent.
    EXPECT_EQ(site->FXMLData->FindTag(QStringLiteral("site.shopcart.rebates.globalenabled")),
              nullptr);
}

// The thumbnail setting masks the link setting in the getter. The stored 1 is not overwritten, so
// it counts again as soon as the thumbnails are switched off.
TEST_F(SiteTest, ItemCartLinks_NeverWhileCatalogsShowThumbnailsOnly)
{
    auto site = openSite(QStringLiteral("<general><itemcartlinks>1</itemcartlinks></general>"
                                        "<shopcart><thumbonlycatalogs>1</thumbonlycatalogs>"
                                        "</shopcart>"));
    EXPECT_FALSE(site->UseItemCartLinks());
    site->SetThumbOnlyCatalogs(false);
    EXPECT_TRUE(site->UseItemCartLinks());
}

TEST_F(SiteTest, CartAnimationBkgColor_EmptyRemovesTheValue)
{
    auto site = openSite(QStringLiteral("<shopcart><cartanimationbkcolor>#FF0000"
                                        "</cartanimationbkcolor></shopcart>"));
    EXPECT_EQ(site->UseCartAnimationBkgColor(), QStringLiteral("#FF0000"));
    site->SetUseCartAnimationBkgColor(QString());
    // The element itself has to go. With it absent the getter falls back to "#333333", so
    // "#FF0000" is followed by the default and not by an empty colour.
    EXPECT_EQ(site->FXMLData->FindTag(QStringLiteral("site.shopcart.cartanimationbkcolor")),
              nullptr);
    EXPECT_EQ(site->UseCartAnimationBkgColor(), QStringLiteral("#333333"));
    EXPECT_TRUE(site->Modified());
}

// These two labels differ from the other shop texts: a new value goes into the document, yet the
// site is not marked as modified. This agrees with their Nothing rows in the setter table.
TEST_F(SiteTest, MondialRelayLabels_ReadWithoutAddingAndWrittenWithoutMarking)
{
    auto site = openSite(QString());
    // The whole document is kept as text, so an element added anywhere by the getters, or by
    // setting the default, shows up in the comparison.
    const QString before = site->FXMLData->GenerateXML();
    EXPECT_EQ(site->MondialRelayLabelPR(), QStringLiteral("Point Relais sélectionné:"));
    EXPECT_EQ(site->MondialRelayNoPR(), QStringLiteral("Aucun"));
    site->SetMondialRelayLabelPR(QStringLiteral("Point Relais sélectionné:"));
    EXPECT_EQ(site->FXMLData->GenerateXML(), before);

    site->SetMondialRelayLabelPR(QStringLiteral("Selected parcel point:"));
    EXPECT_EQ(site->FXMLData->ReadString(QStringLiteral("site.mondialrelay.pr_label")),
              QStringLiteral("Selected parcel point:"));
    EXPECT_EQ(site->MondialRelayLabelPR(), QStringLiteral("Selected parcel point:"));
    EXPECT_FALSE(site->Modified());
}

// The default texts are looked up in the interface language at each call. The same open site
// answers in English first and in French after the switch, without being reopened.
TEST_F(SiteTest, Organization_DefaultsInTheInterfaceLanguage)
{
    auto site = openSite(QString());
    EXPECT_EQ(site->OrganizationName(), QStringLiteral("Your Company"));
    EXPECT_TRUE(site->OrganizationContact().contains(QLatin1String("@")));

    // The checks below mean nothing without the French texts, so the test stops here if the
    // language cannot be loaded.
    ASSERT_TRUE(UseUILanguage(QStringLiteral("fr")));
    // Runs on each way out of the test from here on, so that later tests in the same process do
    // not inherit the French interface.
    const auto english = qScopeGuard([] { UseUILanguage(QString()); });
    EXPECT_EQ(site->OrganizationName(), _("Your Company"));
    // Shows that a translation was really found; otherwise the check above would pass with the
    // English text on both sides.
    EXPECT_NE(site->OrganizationName(), QStringLiteral("Your Company"));
    EXPECT_TRUE(site->OrganizationAddress().contains(QLatin1String("999 Quorel Blvd")));
    // The translated default is what the setter compares with: nothing is stored.
    site->SetOrganizationName(site->OrganizationName());
    EXPECT_EQ(site->FXMLData->FindTag(QStringLiteral("site.shopcart.organization.name")), nullptr);
    EXPECT_FALSE(site->Modified());
}

// Payment names are matched without regard to case: "PayPal" in the document is found as "paypal"
// and "Cheque" as "CHEQUE". An empty name matches nothing.
TEST_F(SiteTest, PaymentModes_AddFindAndDelete)
{
    auto site = openSite(QStringLiteral("<shopcart><payments>") + Payment("PayPal") +
                         Payment("Cheque") + QStringLiteral("</payments></shopcart>"));
    EXPECT_TRUE(site->IsPaymentUsed(QStringLiteral("paypal")));
    EXPECT_TRUE(site->IsPaymentUsed(QStringLiteral("CHEQUE")));
    EXPECT_FALSE(site->IsPaymentUsed(QStringLiteral("Stripe")));
    EXPECT_FALSE(site->IsPaymentUsed(QString()));

    EXPECT_TRUE(site->AddXmlPayment(Payment("Stripe")));
    EXPECT_TRUE(site->IsPaymentUsed(QStringLiteral("stripe")));
    // A text that cannot be read answers false and leaves its element for the caller.
    EXPECT_FALSE(site->AddXmlPayment(QStringLiteral("<payment><name>Broken</name>")));
    // Two payments came from the document, Stripe is the third, and the fourth is the element left
    // behind by the text that could not be read. A caller that gets false has to deal with that
    // extra element.
    EXPECT_EQ(site->GetPaymentCount(), 4);

    site->DeleteXmlPayments();
    // Deleting removes the enclosing payments element too, not just its children.
    EXPECT_EQ(site->FXMLData->FindTag(QStringLiteral("site.shopcart.payments")), nullptr);
    EXPECT_EQ(site->GetPaymentCount(), 0);
    // Neither adding nor deleting marks the site, so a caller that wants the change noticed has to
    // mark it.
    EXPECT_FALSE(site->Modified());
}

} // namespace uqxSiteShopDisplay_test
