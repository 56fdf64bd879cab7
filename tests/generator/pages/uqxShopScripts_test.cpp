/*
 * Checks which cart and checkout scripts and style sheets a shop page lists, depending on page,
 * mode, language, payment modes and order form. open() builds a small site with a cart topic and a
 * plain topic, and lists() makes a generator for it, runs AddShopScripts on a merge object and
 * returns links and scripts together. The tests join that list into one text and search it for
 * pieces of markup. open() has to run before lists() and topic(), since both use the site it
 * creates.
 */
#include "generator/pages/uqxShopScripts.h"

#include "generator/pages/uqxPageLibraries.h"
#include "generator/pages/uqxPagePhases.h"
#include "generator/pages/uqxPageRun.h"
#include "generator/uqxGenerator.h"
#include "model/uqxPageRef.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/FileBytes.h"
#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QRegularExpression>

#include <memory>

namespace uqxShopScripts_test {

using namespace Qt::StringLiterals;

// A payment mode of the site's shop.
QString Payment(const QString &script, bool enabled = true)
{
    // The script name goes in as it stands, so a caller with special characters escapes it first,
    // as the hostile test does.
    return u"<payment><name>P</name><enabled>"_s + (enabled ? u"1"_s : u"0"_s) +
           u"</enabled><scriptfiles><scriptfile><filename>"_s + script +
           u"</filename></scriptfile></scriptfiles></payment>"_s;
}

class ShopScriptsTest : public SiteTest
{
protected:
    void open(const QString &payments, const QString &formFields = QString())
    {
        // Only the cart topic has prices and a cart; the plain one has neither. German is the
        // second language, and formFields becomes the content of the order form.
        site = openSite(
            u"<general><lcid>1033</lcid></general><multilingual><enabled>1</enabled>"
            u"<languages><de/></languages></multilingual><shopcart><payments>"_s +
            payments + u"</payments><order><form><formfields>"_s + formFields +
            u"</formfields></form></order></shopcart><topics>"
            u"<topic uid=\"cart\" type=\"page\"><general><useprice>1</useprice><usecart>1</usecart>"
            u"</general></topic><topic uid=\"plain\" type=\"page\"><general/></topic>"
            u"</topics>"_s);
        site->SetFMLVars(u"en"_s, true);
    }
    // The scripts and style sheets the shop step lists for the page in mode and language.
    QStringList lists(const TQxPageRef &page, const char *mode, const QString &lang = QString(),
                      const QString &text = u"<p>x</p>"_s)
    {
        TQxGenerator gen(*site, QLatin1String(mode));
        // Without a language the generator stays as it was built and the script names have no
        // suffix: qxsc.shopcart.js, as against qxsc.shopcart-de.js for German.
        if (!lang.isEmpty())
            gen.SetLanguage(lang);
        TQxPageRun run(gen);
        run.topic = page;
        TQxPageMerge merge(run, QString(), QString(), QString(), QString(), QString());
        // The step also reads the page text: the class suggProd in it is enough to bring the cart
        // scripts to a plain topic.
        merge.Page = text;
        AddShopScripts(merge);
        return merge.Links + merge.Scripts;
    }
    TQxPageRef topic(const char *uid)
    {
        return TQxPageRef(site->GetTopicFromUID(QLatin1String(uid)));
    }

    // Replaced by each open(), so page references are to be taken through topic() afterwards.
    std::unique_ptr<TQxSite> site;
};

TEST_F(ShopScriptsTest, Checkout_ParcelShopPickerTakesThePinnedMapLibraryWithItsIntegrity)
{
    open(Payment(u"pm.offline.js"_s));
    TXMLTag *shop = site->FXMLData->FindTag(u"site.shopcart"_s, true);
    // The shipment is written straight into the stored data, since open() has no parameter for it.
    // This has to happen before lists() evaluates the shop.
    shop->WriteBool(u"shipments_used"_s, true);
    TXMLTag *shipment = shop->FindTag(u"shipments"_s, true)->AddChild(u"shipment"_s);
    shipment->SetAttr(u"used"_s, u"yes"_s);
    shipment->WriteString(u"widget"_s, u"WID_MONDIALRELAY"_s);
    const QString all = lists(TQxPageRef::Special(1), "publish").join(u'\n');
    for (const QString &address : {PublicLeafletScriptAddress(), PublicLeafletStyleAddress()}) {
        // The integrity value belongs to one exact file, so the address must name a fixed release.
        // If this fails, comparing the tag below would tell little.
        ASSERT_TRUE(address.contains(u"leaflet@1.9.4/"_s)) << address.toStdString();
        // Expects the attributes side by side. Browsers check the integrity of a file from another
        // host only if it is requested with crossorigin, so both belong to the tag.
        EXPECT_TRUE(all.contains(u"\""_s + address + u"\" integrity=\""_s +
                                 LibraryIntegrityOf(address) + u"\" crossorigin=\"anonymous\""_s))
            << all.toStdString();
    }
    EXPECT_FALSE(lists(TQxPageRef::Special(1), "design").join(u'\n').contains(u"leaflet"_s));
}

TEST_F(ShopScriptsTest, Checkout_ScriptsOfTheLanguageAndThePaymentModes)
{
    // Five modes: two that count, one disabled, one without a script, and one whose name climbs
    // out of the folder.
    open(Payment(u"pm.offline.js"_s) + Payment(u"pm.paypal.js"_s) +
         Payment(u"pm.cash.js"_s, false) + Payment(QString()) + Payment(u"../x.js"_s));
    const QStringList de = lists(TQxPageRef::Special(1), "publish", u"de"_s);
    const QString all = de.join(u'\n');
    for (const char *name :
         {"qxsc.common", "qxsc.checkout", "qxsc.custform", "qxsc.data", "qxsc.delmode",
          "qxsc.paymode", "qxsc.paywith", "qxsc.shopcart", "qxsc.validate", "shop"})
        EXPECT_TRUE(all.contains(u"src=\"_qxsc/"_s + QLatin1String(name) + u"-de.js\""_s)) << name;
    EXPECT_TRUE(all.contains(u"src=\"_qxsc/pm.offline-de.js\""_s));
    EXPECT_TRUE(all.contains(u"src=\"_qxsc/pm.paypal-de.js\""_s));
    // A disabled mode, a mode without script and a name that leaves its folder add nothing.
    EXPECT_FALSE(all.contains(u"pm.cash"_s));
    // Looks for the bare file name, so the script would be noticed under whatever path it was
    // listed.
    EXPECT_FALSE(all.contains(u"x.js"_s));
    // The cart script is needed by the checkout and by other shop pages, but must not be listed
    // twice.
    EXPECT_EQ(all.count(u"qxsc.shopcart-de.js"_s), 1);
    EXPECT_TRUE(all.contains(u"src=\"_scripts/cookie/jquery.ckie.min.js\""_s));

    // The preview takes the preview variant where the shop templates have one.
    const QString preview = lists(TQxPageRef::Special(1), "preview").join(u'\n');
    // PayPal has a preview variant and the offline mode has none, so the latter keeps its normal
    // file name.
    EXPECT_TRUE(preview.contains(u"src=\"_qxsc/pm.paypal_preview.js\""_s)) << preview.toStdString();
    EXPECT_TRUE(preview.contains(u"src=\"_qxsc/pm.offline.js\""_s));

    // Design pages take the program's cookie plugin and never reuse a cached shop script.
    const QString design = lists(TQxPageRef::Special(1), "design").join(u'\n');
    EXPECT_TRUE(design.contains(u"src=\"_scripts/_design/jquery.ckie.min.js\""_s));
    // The four characters after the question mark are matched by their form, as their value is not
    // fixed.
    static const QRegularExpression versioned(
        u"src=\"_qxsc/qxsc\\.common\\.js\\?[A-Za-z0-9]{4}\""_s);
    EXPECT_TRUE(versioned.match(design).hasMatch()) << design.toStdString();
}

TEST_F(ShopScriptsTest, OtherPages_CartScriptsWhereTheCartOrRelatedProductsShow)
{
    // Comes before the table, whose rows already look up topics in the site.
    open(QString());
    const struct
    {
        const char *what;
        TQxPageRef page;
        QString text;
        // Whether the cart scripts and the catalogue search script are expected. The terms page
        // holds the same suggProd markup as the related products row and still gets neither.
        bool cart, search;
    } cases[] = {
        {"cart topic", topic("cart"), u"<p>x</p>"_s, true, false},
        {"related products", topic("plain"), u"<div class=\"suggProd x\"></div>"_s, true, false},
        {"plain page", topic("plain"), u"<p>x</p>"_s, false, false},
        {"catalogue search", TQxPageRef::Special(3), u"<p>x</p>"_s, true, true},
        {"terms page", TQxPageRef::Special(5), u"<div class=\"suggProd x\"></div>"_s, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString all = lists(c.page, "publish", QString(), c.text).join(u'\n');
        EXPECT_EQ(all.contains(u"_qxsc/qxsc.shopcart.js"_s), c.cart);
        EXPECT_EQ(all.contains(u"_qxsc/qxsc.search2.js"_s), c.search);
        // None of the rows is the checkout, so its form script must be missing from all of them.
        EXPECT_FALSE(all.contains(u"qxsc.custform"_s));
    }
}

TEST_F(ShopScriptsTest, DatePicker_OnlyForAnInputWithADateValidator)
{
    // The first row gives no field type and counts as an input. The select has the same validator
    // and gets no picker, so the type matters as well as the validator.
    const struct
    {
        const char *what;
        QString fields;
        bool picker;
    } cases[] = {
        {"input with date", u"<formfield><validator><type>date</type></validator></formfield>"_s,
         true},
        {"select with date",
         u"<formfield><type>select</type><validator><type>date</type></validator></formfield>"_s,
         false},
        {"input without validator", u"<formfield><type>input</type></formfield>"_s, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A new site for each row, so the fields of one row cannot bring the picker to the next.
        open(QString(), c.fields);
        const QString all = lists(TQxPageRef::Special(1), "publish", u"de"_s).join(u'\n');
        EXPECT_EQ(all.contains(u"jquery.ui.datepicker.min.js"_s), c.picker);
        EXPECT_EQ(all.contains(u"daterangepicker.min.js"_s), c.picker);
        if (c.picker) {
            // The picker also needs its German texts and the page language. Both are matched by
            // their beginning only.
            EXPECT_TRUE(all.contains(u"jquery.ui.datepicker-de"_s)) << all.toStdString();
            EXPECT_TRUE(all.contains(u"<script>var page_lang=\"de"_s)) << all.toStdString();
        }
    }
}

TEST_F(ShopScriptsTest, HostileScriptNames_NeverReachThePage)
{
    // All hostile values become payment modes of one shop, so three runs, one for each mode, cover
    // them together.
    QString payments;
    for (const HostileValue &hostile : HostileValues())
        payments += Payment(XmlText(hostile.value));
    // The date field brings in the picker and its inline script, so that this markup is checked
    // too.
    open(payments, u"<formfield><validator><type>date</type></validator></formfield>"_s);
    QStringList markups, labels;
    for (const char *mode : {"design", "preview", "publish"}) {
        markups << lists(TQxPageRef::Special(1), mode, u"de"_s).join(QString());
        labels << QLatin1String(mode);
    }
    for (const QString &markup : markups)
        EXPECT_FALSE(markup.contains(u"alert(1)"_s)) << markup.toStdString();
    // The empty lists allow nothing extra: shop scripts have no reason to bring handlers or
    // unusual elements.
    ExpectCleanMarkups(markups, labels, {}, {}, {});
}

} // namespace uqxShopScripts_test
