/*
 * Checks how opening a site written by an older release brings its shop data to the present form:
 * shipping, rebates, taxes, order texts, payment modes and related products. Each test writes a
 * small site document with a chosen version, often with old files in the Data folder, opens it and
 * inspects the resulting XML tree and the files left on disk. The conversion runs inside the
 * TQxSite constructor, so old files must be in place before the site is opened. The version in the
 * document decides which steps run, which is why many tests repeat the same data under a
 * neighbouring version.
 */
#include "support/ZanvoTest.h"

#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "model/uqxPayment.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"
#include "support/FileBytes.h"
#include "support/SiteFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace uqxConvertShop_test {

namespace {

// Compared as one string with the zones of a converted tax, so the order of the codes matters as
// much as the set.
const QString kEuZones = QStringLiteral(
    "CZ;EL;MT;GB;FR;SE;LV;LT;FI;IV;HU;BE;IE;RO;ES;BG;DE;DK;NL;SK;IT;PT;CY;PL;EE;LU;SI;AT");

// Places the version that selects the conversion steps into the general block, with further
// settings beside it and other blocks after it.
QString Doc(const QString &version, const QString &general, const QString &rest = QString())
{
    // Passing all three texts to one arg() call fills the places in a single pass, so a percent
    // sign with a digit inside an inserted text is not taken for another place.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><site><general><lcid>1033</"
                          "lcid><qxversion>%1</qxversion>%2</general>%3</site>")
        .arg(version, general, rest);
}

// A version-3 payment file.
QString OldPayment(const QString &scriptType, const QString &title, const QString &text,
                   const QString &more = QString())
{
    // The texts are inserted without escaping, so a caller that wants markup inside a value must
    // pass it as entities.
    return QStringLiteral("<?xml version=\"1.0\"?>\r\n<payment><script_type>%1</script_type>"
                          "<title>%2</title><text>%3</text>%4</payment>")
        .arg(scriptType, title, text, more);
}

// Finds a payment field by its name attribute and returns the first match when a name occurs
// twice. A null payment or a missing fields block gives null, so callers that use the result
// directly rely on the field being there.
const TXMLTag *Field(const TXMLTag *payment, const QString &name)
{
    const TXMLTag *fields = payment ? payment->FindTag(QStringLiteral("fields")) : nullptr;
    if (!fields)
        return nullptr;
    for (const TXMLTag *field : fields->Children) {
        if (field->GetAttr(QStringLiteral("name")) == name)
            return field;
    }
    return nullptr;
}

// Keeps document order, which lets a test check where new fields were inserted. Unlike Field, it
// needs a payment that is not null.
QStringList FieldNames(const TXMLTag *payment)
{
    QStringList names;
    if (const TXMLTag *fields = payment->FindTag(QStringLiteral("fields"))) {
        for (const TXMLTag *field : fields->Children)
            names << field->GetAttr(QStringLiteral("name"));
    }
    return names;
}

// Adds helpers for preparing old files, opening a converted site and reaching its payment modes.
// The locale guard is a member, so it is in force for the whole of each test, including every
// opening of a site.
class ConvertShopTest : public SiteTest
{
protected:
    // The payment templates come in the interface language, which follows the user's locale:
    // the expected texts are the English ones.
    ScopedUserLocale english{QStringLiteral("en_US")};

    QString data(const QString &name) const { return siteDir() + QStringLiteral("/Data/") + name; }
    // Creates missing parent folders, so tests can name deep paths directly, and writes the text
    // as UTF-8 without changing its line ends.
    void put(const QString &path, const QString &text)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        WriteBytes(path, text.toUtf8());
    }
    // Writes the document and opens it at once. Everything the conversion should find on disk has
    // to be prepared with put() before this call.
    std::unique_ptr<TQxSite> open(const QString &xml)
    {
        writeDocument(xml);
        return std::make_unique<TQxSite>(siteFile(), true);
    }
    // Refers into the tree owned by the site, so the site has to stay alive while the result is
    // used.
    static const TXMLTag &docOf(const TQxSite &site) { return *site.FXMLData; }
    // A document without a payments block gives an empty list, so tests can check for no modes
    // without a null test. The list is a copy, but the tags in it still belong to the site.
    static QList<TXMLTag *> payments(const TQxSite &site)
    {
        const TXMLTag *list = site.FXMLData->FindTag(QStringLiteral("site.shopcart.payments"));
        return list ? list->Children : QList<TXMLTag *>();
    }
};

// Legacy shipping keys

TEST_F(ConvertShopTest, LegacyShippingKeys_BecomeOneShipmentWithRatesLastFirst)
{
    // The price limits have no stored count and must be counted from their pairs, while the weight
    // limits carry a count of 2. The zone list comes from the countries of the shop.
    auto site = open(Doc(QStringLiteral("3.0.0.100"),
                         QStringLiteral("<fixedshippinglimit1>10</fixedshippinglimit1>"
                                        "<fixedshippingamount1>5</fixedshippingamount1>"
                                        "<fixedshippinglimit2>0</fixedshippinglimit2>"
                                        "<fixedshippingamount2>0.00</fixedshippingamount2>"
                                        "<fixedshippinglimit3>40</fixedshippinglimit3>"
                                        "<weightshippinglimitcount>2</weightshippinglimitcount>"
                                        "<weightshippinglimit1>1</weightshippinglimit1>"
                                        "<weightshippingamount1>3</weightshippingamount1>"
                                        "<weightshippinglimit2>5</weightshippinglimit2>"
                                        "<weightshippingamount2>7</weightshippingamount2>"
                                        "<shippingmethod>x</shippingmethod>"),
                         QStringLiteral("<shopcart><countries><list>FR;BE</list></countries>"
                                        "</shopcart>")));
    const TXMLTag &doc = docOf(*site);
    const TXMLTag *shipments = doc.FindTag(QStringLiteral("site.shopcart.shipments"));
    ASSERT_NE(shipments, nullptr);
    ASSERT_EQ(shipments->Count(), 1);
    const TXMLTag *shipment = shipments->Children.first();
    EXPECT_EQ(shipment->GetAttr(QStringLiteral("used")), QStringLiteral("yes"));
    EXPECT_EQ(shipment->ReadString(QStringLiteral("name")), QStringLiteral("Shipment"));
    // The identifier is generated, so only its length of five characters can be checked.
    EXPECT_EQ(shipment->ReadString(QStringLiteral("uid")).size(), 5);
    EXPECT_EQ(shipment->ReadString(QStringLiteral("mode")), QStringLiteral("order"));
    EXPECT_EQ(shipment->ReadString(QStringLiteral("iconfilename")),
              QStringLiteral("icon.dm.box.png"));
    const TXMLTag *zones = shipment->FindTag(QStringLiteral("shipping_zones"));
    ASSERT_NE(zones, nullptr);
    ASSERT_EQ(zones->Count(), 1);
    const TXMLTag *zone = zones->Children.first();
    EXPECT_EQ(zone->GetAttr(QStringLiteral("used")), QStringLiteral("yes"));
    EXPECT_EQ(zone->ReadString(QStringLiteral("zonename")), QStringLiteral("Default shipment"));
    EXPECT_EQ(zone->ReadString(QStringLiteral("zones")), QStringLiteral("FR;BE"));
    // The second pair is zero: only one price limit counts, the third is never read.
    EXPECT_EQ(zone->ReadString(QStringLiteral("ratesA.values")), QStringLiteral("10:5"));
    // Rates are written as limit:amount and joined from the last pair to the first, so 1:3 and 5:7
    // become 5:7/1:3.
    EXPECT_EQ(zone->ReadString(QStringLiteral("ratesW.values")), QStringLiteral("5:7/1:3"));
    // The zone carries a taxes element even though no tax was given.
    EXPECT_NE(zone->FindTag(QStringLiteral("taxes")), nullptr);

    // The old keys must go whether or not they were used: the third price limit gave no rate and
    // is removed all the same.
    for (const char *key :
         {"shippingmethod", "fixedshippinglimit1", "fixedshippingamount1", "fixedshippinglimit3",
          "weightshippinglimitcount", "weightshippingamount2"})
        EXPECT_EQ(doc.FindTag(QStringLiteral("site.general.") + QLatin1String(key)), nullptr)
            << key;
    // The converted shipments now live in the document, so no folder for them may remain on disk.
    EXPECT_FALSE(QFileInfo::exists(data(QStringLiteral("_shipments"))));
}

TEST_F(ConvertShopTest, LegacyShippingKeys_LimitCountsFromPairsOrStoredCount)
{
    struct Case
    {
        const char *name;
        QString general;
        int priceLimits;
    };
    // Six complete pairs of limit and amount, with no stored count beside them.
    QString allSix;
    for (int i = 1; i <= 6; ++i)
        allSix += QStringLiteral("<fixedshippinglimit%1>%1</fixedshippinglimit%1>"
                                 "<fixedshippingamount%1>2</fixedshippingamount%1>")
                      .arg(i);
    // Without a stored count the pairs themselves are counted, and an amount alone is enough to
    // make a pair. A stored count is taken as it is: 8 gives eight rates even though no pair
    // exists.
    const Case cases[] = {
        {"all six pairs", allSix, 6},
        {"stored count above six",
         QStringLiteral("<fixedshippinglimitcount>8</fixedshippinglimitcount>"), 8},
        {"amount only", QStringLiteral("<fixedshippingamount1>4</fixedshippingamount1>"), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous round left on disk, so each round converts from a fresh site
        // folder.
        QDir(siteDir()).removeRecursively();
        auto site = open(Doc(QStringLiteral("3.0.0.100"), c.general));
        const QString rates = docOf(*site).ReadString(
            QStringLiteral("site.shopcart.shipments.shipment.shipping_zones.shipping_zone."
                           "ratesA.values"));
        // The rates are joined with slashes, so the number of parts equals the number of limits
        // read.
        EXPECT_EQ(rates.split(u'/').size(), c.priceLimits) << rates.toStdString();
    }
}

TEST_F(ConvertShopTest, LegacyShippingKeys_StayInVersion4Sites)
{
    // The same key that version 3 would convert stays where it is, because the step depends on the
    // version and not on the key being present.
    auto site = open(Doc(QStringLiteral("4.1.0.200"),
                         QStringLiteral("<fixedshippinglimit1>10</fixedshippinglimit1>")));
    EXPECT_EQ(docOf(*site).ReadString(QStringLiteral("site.general.fixedshippinglimit1")),
              QStringLiteral("10"));
    EXPECT_EQ(docOf(*site).FindTag(QStringLiteral("site.shopcart.shipments")), nullptr);
}

TEST_F(ConvertShopTest, OwnShipmentsFile_GivesOneZonePerShipmentAndCountryLists)
{
    // The two shipments differ in what they lack. The first has three price limits, the last with
    // amount 0, and an empty weight block; the second has only a weight limit without an amount,
    // and ALL in place of country codes.
    put(data(QStringLiteral("_shipments/shipments.xml")),
        QStringLiteral("<?xml version=\"1.0\"?><shipments>"
                       "<shipment used=\"no\"><name>Post $qx-orderid</name><description>For "
                       "$QX-OrganizationName</description><countries>FR BE DE</countries>"
                       "<price_limits><limit><value>10</value><amount>5</amount></limit>"
                       "<limit><value>20</value><amount>8</amount></limit>"
                       "<limit><value>50</value><amount>0</amount></limit></price_limits>"
                       "<weight_limits/></shipment>"
                       "<shipment used=\"yes\"><name>World</name><countries>ALL</countries>"
                       "<weight_limits><limit><value>2</value></limit></weight_limits></shipment>"
                       "</shipments>"));
    // The option values of this list, not the visible names, become the country list of the shop.
    put(data(QStringLiteral("_shipments/countries-en.txt")),
        QStringLiteral("<option value=\"FR\">France</option>\r\n<option "
                       "value=\"CH\">Switzerland</option>\r\n"));
    auto site = open(Doc(QStringLiteral("3.0.0.100"), QString()));
    const TXMLTag &doc = docOf(*site);
    // This list is also what ALL stands for in the second shipment further down.
    EXPECT_EQ(doc.ReadString(QStringLiteral("site.shopcart.countries.list")),
              QStringLiteral("FR;CH"));
    // Both shipments of the old file end up as zones of one single shipment, so the path leads
    // straight to their common list.
    const TXMLTag *zones =
        doc.FindTag(QStringLiteral("site.shopcart.shipments.shipment.shipping_zones"));
    ASSERT_NE(zones, nullptr);
    ASSERT_EQ(zones->Count(), 2);
    const TXMLTag *post = zones->Children.at(0);
    EXPECT_EQ(post->GetAttr(QStringLiteral("used")), QStringLiteral("no"));
    // The old token is recognised whatever its letter case, here written in small letters.
    EXPECT_EQ(post->ReadString(QStringLiteral("zonename")), QStringLiteral("Post {OrderID}"));
    EXPECT_EQ(post->ReadString(QStringLiteral("description")),
              QStringLiteral("For {OrganizationName}"));
    // Country codes separated by blanks in the old file are joined with semicolons.
    EXPECT_EQ(post->ReadString(QStringLiteral("zones")), QStringLiteral("FR;BE;DE"));
    // A limit with amount 0 is kept here, unlike the zero pair of the legacy keys, which ends the
    // count there. The order is again last to first.
    EXPECT_EQ(post->ReadString(QStringLiteral("ratesA.values")), QStringLiteral("50:0/20:8/10:5"));
    // An empty block of limits gives no rates element at all, rather than an empty one.
    EXPECT_EQ(post->FindTag(QStringLiteral("ratesW")), nullptr);
    const TXMLTag *world = zones->Children.at(1);
    EXPECT_EQ(world->ReadString(QStringLiteral("zones")), QStringLiteral("FR;CH"));
    // The missing amount is read as 0, so the limit 2 becomes 2:0.
    EXPECT_EQ(world->ReadString(QStringLiteral("ratesW.values")), QStringLiteral("2:0"));
    EXPECT_EQ(world->FindTag(QStringLiteral("ratesA")), nullptr);
    // The old folder is removed once its shipments and country list are in the document.
    EXPECT_FALSE(QFileInfo::exists(data(QStringLiteral("_shipments"))));
}

// Rebates, taxes and order texts

TEST_F(ConvertShopTest, V3Rebates_BecomeCouponsOfPercentOrFixedType)
{
    // The document already holds a coupon, which shows whether the conversion adds to the list or
    // replaces it. The payment entry in the general block is an old leftover that should
    // disappear.
    auto site = open(Doc(
        QStringLiteral("3.0.0.100"),
        QStringLiteral("<rebate><enabled>1</enabled><casesensitive>0</casesensitive>"
                       "<orderdisplay>1</orderdisplay><count>2</count><codename1>TEN</codename1>"
                       "<value1>10%</value1><codename2>FIVE</codename2><value2>5</value2>"
                       "</rebate><payment>x</payment>"),
        QStringLiteral("<shopcart><rebates><coupons><coupon>old</coupon></coupons></rebates>"
                       "</shopcart>")));
    const TXMLTag &doc = docOf(*site);
    EXPECT_EQ(doc.FindTag(QStringLiteral("site.general.rebate")), nullptr);
    EXPECT_EQ(doc.FindTag(QStringLiteral("site.general.payment")), nullptr);
    EXPECT_EQ(doc.ReadString(QStringLiteral("site.shopcart.rebates.enabled")), QStringLiteral("1"));
    EXPECT_EQ(doc.ReadString(QStringLiteral("site.shopcart.rebates.casesensitive")),
              QStringLiteral("0"));
    EXPECT_EQ(doc.ReadString(QStringLiteral("site.shopcart.rebates.orderdisplay")),
              QStringLiteral("1"));
    const TXMLTag *coupons = doc.FindTag(QStringLiteral("site.shopcart.rebates.coupons"));
    ASSERT_NE(coupons, nullptr);
    // Two and not three: the coupon that was there before is replaced by the converted ones.
    ASSERT_EQ(coupons->Count(), 2);
    // A percent sign at the end of the old value decides the type and is cut off: 10% becomes 10
    // of type percent, and a bare 5 stays 5 of type fixed.
    const struct
    {
        const char *code, *value, *type;
    } expected[] = {{"TEN", "10", "percent"}, {"FIVE", "5", "fixed"}};
    for (int i = 0; i < 2; ++i) {
        const TXMLTag *coupon = coupons->Children.at(i);
        EXPECT_EQ(coupon->GetAttr(QStringLiteral("used")), QStringLiteral("yes"));
        EXPECT_EQ(coupon->ReadString(QStringLiteral("codename")), QLatin1String(expected[i].code));
        EXPECT_EQ(coupon->ReadString(QStringLiteral("label")), QStringLiteral("Rebate"));
        EXPECT_EQ(coupon->ReadString(QStringLiteral("value")), QLatin1String(expected[i].value));
        EXPECT_EQ(coupon->ReadString(QStringLiteral("type")), QLatin1String(expected[i].type));
    }
}

TEST_F(ConvertShopTest, V3Vat_BecomesTaxWithEuOrOwnZone)
{
    // FR is in the list of EU zones, so the rate is given to that whole list; CH is not, so the
    // tax covers only the country of the shop.
    const struct
    {
        const char *store;
        QString zones;
    } cases[] = {{"FR", kEuZones + QStringLiteral("=19.6")}, {"CH", QStringLiteral("CH=19.6")}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.store);
        // The second round must not see files or settings left by the opening with the other store
        // country.
        QDir(siteDir()).removeRecursively();
        auto site =
            open(Doc(QStringLiteral("3.0.0.100"),
                     QStringLiteral("<vat used=\"yes\"><defaultrate>19.6</defaultrate></vat>"),
                     QStringLiteral("<shopcart><countries><store_cnt>%1</store_cnt></countries>"
                                    "</shopcart>")
                         .arg(QLatin1String(c.store))));
        const TXMLTag &doc = docOf(*site);
        const TXMLTag *tax = doc.FindTag(QStringLiteral("site.shopcart.taxes.tax"));
        ASSERT_NE(tax, nullptr);
        // Generated like the identifier of a shipment, but six characters long.
        EXPECT_EQ(tax->ReadString(QStringLiteral("uid")).size(), 6);
        EXPECT_EQ(tax->ReadString(QStringLiteral("name")), QStringLiteral("VAT"));
        // The rate stays a token in the label, so the label holds no number of its own.
        EXPECT_EQ(tax->ReadString(QStringLiteral("label")), QStringLiteral("VAT @ {RATE} %"));
        EXPECT_EQ(tax->ReadString(QStringLiteral("type")), QStringLiteral("rate"));
        EXPECT_TRUE(tax->ReadBool(QStringLiteral("autoapply")));
        EXPECT_FALSE(tax->ReadBool(QStringLiteral("showbyline"), true));
        EXPECT_EQ(tax->ReadString(QStringLiteral("zones")), c.zones);
        EXPECT_EQ(doc.FindTag(QStringLiteral("site.general.vat")), nullptr);
    }
}

TEST_F(ConvertShopTest, V3VatNotUsed_AddsNoTax)
{
    // A tax that is switched off is not converted, and its old block stays in the document with
    // the rate intact, so the figure is not lost.
    auto site = open(Doc(QStringLiteral("3.0.0.100"),
                         QStringLiteral("<vat used=\"no\"><defaultrate>7</defaultrate></vat>")));
    EXPECT_EQ(docOf(*site).FindTag(QStringLiteral("site.shopcart.taxes.tax")), nullptr);
    EXPECT_EQ(docOf(*site).ReadString(QStringLiteral("site.general.vat.defaultrate")),
              QStringLiteral("7"));
}

TEST_F(ConvertShopTest, V3OrderTexts_GetNewTokensAndLoseOldMarkup)
{
    // The intro mixes both letter cases of the old tokens with ** marks around one of them. The
    // name carries an embedded html block, written as entities so that it is text and not part of
    // the tree.
    auto site = open(
        Doc(QStringLiteral("3.0.0.100"), QString(),
            QStringLiteral("<shopcart><order><intro>Order **$QX-OrderID** of "
                           "$qx-orderamount</intro></order><organization><name>"
                           "&lt;html&gt;&lt;b&gt;x&lt;/b&gt;&lt;/html&gt;ACME</name></organization>"
                           "</shopcart>")));
    const TXMLTag &doc = docOf(*site);
    // The amount token does not just change its form but also its name, from orderamount to
    // OrderTotal. The ** marks are dropped.
    EXPECT_EQ(doc.ReadString(QStringLiteral("site.shopcart.order.intro")),
              QStringLiteral("Order {OrderID} of {OrderTotal}"));
    // The html block goes together with its content, so the x inside does not remain before ACME.
    EXPECT_EQ(doc.ReadString(QStringLiteral("site.shopcart.organization.name")),
              QStringLiteral("ACME"));
}

// Payment modes of version 3

TEST_F(ConvertShopTest, V3Payments_ChooseModeByWordsAndStopAtFirstGap)
{
    // For script type none the mode is chosen from the words of the file: CHEQUE in this title
    // gives check, whatever its letter case.
    put(data(QStringLiteral("_payments/payment-0.xml")),
        OldPayment(QStringLiteral("none"), QStringLiteral("Pay by CHEQUE"),
                   QStringLiteral("Send it")));
    // The deciding word can also be in the text, as with transfer here; the title Bank is not what
    // the mode is named after.
    put(data(QStringLiteral("_payments/payment-1.xml")),
        OldPayment(QStringLiteral("none"), QStringLiteral("Bank"),
                   QStringLiteral("Use a transfer to $QX-OrganizationAddress")));
    // Neither title nor text holds a word for another mode, so this becomes cash.
    put(data(QStringLiteral("_payments/payment-2.xml")),
        OldPayment(QStringLiteral("none"), QStringLiteral("At the shop"),
                   QStringLiteral("Pay when you come")));
    // The script type names the mode here, and the settings of the old file are spread over the
    // fields of the new one.
    put(data(QStringLiteral("_payments/payment-3.xml")),
        OldPayment(QStringLiteral("paypal"), QStringLiteral("PayPal $QX-OrderID"), QString(),
                   QStringLiteral("<currency>CAD</currency><paypal><cart_preview>1</"
                                  "cart_preview><button_tooltip>Go</button_tooltip></paypal>"
                                  "<return_url_ok>../pages/ok.html</return_url_ok>")));
    // Number 4 is missing, so the walk through the files ends there and this one is not converted.
    put(data(QStringLiteral("_payments/payment-5.xml")),
        OldPayment(QStringLiteral("none"), QStringLiteral("Late"), QString()));
    // The order address of the shop is given because the PayPal file names no merchant; it is
    // expected as merchant_1 below.
    auto site = open(Doc(QStringLiteral("3.0.0.100"), QString(),
                         QStringLiteral("<shopcart><order><email>shop@example.org</email></order>"
                                        "</shopcart>")));

    // The modes written by the version-3 step are taken into the document by the import of
    // version-4 payment files of the same opening.
    const QList<TXMLTag *> modes = payments(*site);
    ASSERT_EQ(modes.size(), 4);
    const char *names[] = {"check", "wiretransfer", "cash", "PayPal"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(modes.at(i)->ReadString(QStringLiteral("name")), QLatin1String(names[i])) << i;
    // The old title becomes the description of the mode and the old text its instructions.
    EXPECT_EQ(
        Field(modes.at(0), QStringLiteral("payment_desc"))->ReadString(QStringLiteral("value")),
        QStringLiteral("Pay by CHEQUE"));
    EXPECT_EQ(
        Field(modes.at(1), QStringLiteral("payment_instr"))->ReadString(QStringLiteral("value")),
        QStringLiteral("Use a transfer to {OrganizationAddress}"));
    const TXMLTag *paypal = modes.at(3);
    // Gives a marker for a field that does not exist, so it cannot be confused with an empty value
    // and the test does not follow a null pointer.
    auto value = [&](const char *field) {
        const TXMLTag *tag = Field(paypal, QLatin1String(field));
        return tag ? tag->ReadString(QStringLiteral("value")) : QStringLiteral("<none>");
    };
    EXPECT_EQ(value("payment_desc"), QStringLiteral("PayPal {OrderID}"));
    EXPECT_EQ(value("currency"), QStringLiteral("CAD"));
    EXPECT_EQ(value("merchant_1"), QStringLiteral("shop@example.org"));
    EXPECT_EQ(value("upload_sc"), QStringLiteral("1"));
    EXPECT_EQ(value("button_text"), QStringLiteral("Go"));
    // The leading ../ is removed and the slash turned round: ../pages/ok.html becomes
    // pages\ok.html.
    EXPECT_EQ(value("url_1"), QStringLiteral("pages\\ok.html"));

    // The notice is meant for custom scripts, and none of these files has one.
    EXPECT_TRUE(main.notices.isEmpty());
    // The whole old folder goes, including the file after the gap that was not converted.
    EXPECT_FALSE(QFileInfo::exists(data(QStringLiteral("_payments"))));
    // The files written in between for the version-4 import are removed again after they were
    // read.
    EXPECT_FALSE(QFileInfo::exists(data(QStringLiteral("_shopcart/payments/payment-0.xml"))));
}

TEST_F(ConvertShopTest, V3CustomScript_KeepsOldFolderAndTellsTheUser)
{
    // The script names a field for the order number but none for the amount, so the two hidden
    // inputs show one given name and one default.
    put(data(QStringLiteral("_payments/payment-0.xml")),
        OldPayment(QStringLiteral("custom"), QStringLiteral("Bank card"), QStringLiteral("Card"),
                   QStringLiteral("<script>&lt;FORM action=\"https://pay.example\"&gt;&lt;/FORM&gt;"
                                  "</script><orderid_field_name>ref</orderid_field_name>")));
    // A file that does not belong to the conversion and must survive it.
    put(data(QStringLiteral("_payments/readme.txt")), QStringLiteral("mine"));
    auto site = open(Doc(QStringLiteral("3.0.0.100"), QString()));
    ASSERT_EQ(main.notices.size(), 1);
    EXPECT_TRUE(main.notices.first().startsWith(
        QStringLiteral("Your website contains some payment modes using specific scripts")));
    // The old folder stays because of the custom script, and with it the foreign file; only the
    // converted payment file is removed.
    EXPECT_TRUE(QFileInfo::exists(data(QStringLiteral("_payments/readme.txt"))));
    EXPECT_FALSE(QFileInfo::exists(data(QStringLiteral("_payments/payment-0.xml"))));
    const QList<TXMLTag *> modes = payments(*site);
    ASSERT_EQ(modes.size(), 1);
    EXPECT_EQ(modes.first()->ReadString(QStringLiteral("name")), QStringLiteral("custpayscript"));
    // The form tag is written in small letters and the hidden inputs are placed before its end.
    // The order number uses the name ref from the old file, while the amount falls back to the
    // name amount.
    EXPECT_EQ(modes.first()->ReadString(QStringLiteral("user_script.script_code")),
              QStringLiteral("<form action=\"https://pay.example\"><input type=\"hidden\" "
                             "name=\"ref\" value=\"{OrderID}\">\r\n<input type=\"hidden\" "
                             "name=\"amount\" value=\"{ORDERTOTAL}\">\r\n</form>"));
}

TEST_F(ConvertShopTest, V3Payments_NotConvertedWhenPaymentsFolderHasModes)
{
    put(data(QStringLiteral("_payments/payment-0.xml")),
        OldPayment(QStringLiteral("none"), QStringLiteral("Cash"), QString()));
    // One payment file of the newer kind is enough to stop the version-3 step, so that modes
    // already present are not mixed with or overwritten by old ones.
    put(data(QStringLiteral("_shopcart/payments/payment-0.xml")),
        QStringLiteral("<payment><name>mine</name></payment>"));
    auto site = open(Doc(QStringLiteral("3.0.0.100"), QString()));
    const QList<TXMLTag *> modes = payments(*site);
    ASSERT_EQ(modes.size(), 1);
    EXPECT_EQ(modes.first()->ReadString(QStringLiteral("name")), QStringLiteral("mine"));
    // Since nothing was converted, the old file must not be deleted: it is still the only copy of
    // that mode.
    EXPECT_TRUE(QFileInfo::exists(data(QStringLiteral("_payments/payment-0.xml"))));
}

TEST_F(ConvertShopTest, V3PaymentOfOtherRoot_EndsTheConversion)
{
    put(data(QStringLiteral("_payments/payment-0.xml")),
        QStringLiteral("<?xml version=\"1.0\"?><shipments/>"));
    // Written by hand instead of through open(), so that the only statement inside the expectation
    // is the constructor that should throw.
    writeDocument(Doc(QStringLiteral("3.0.0.100"), QString()));
    // A payment file with a foreign root element is not skipped; the error leaves the constructor
    // and no site object comes into being.
    EXPECT_THROW(TQxSite(siteFile(), true), std::runtime_error);
}

// Payment modes of version 4

TEST_F(ConvertShopTest, V4PaymentFiles_ImportedUpToTheirCountThenAllDeleted)
{
    // Three fields with marked text show how narrow the cleaning is: a description, a first
    // instruction and a second instruction of the same name.
    put(data(QStringLiteral("_shopcart/payments/payment-0.xml")),
        QStringLiteral("<?xml version=\"1.0\"?><payment><name>first</name><fields>"
                       "<field name=\"payment_desc\"><value>**kept**</value></field>"
                       "<field name=\"payment_instr\"><value>Pay **now** &lt;html&gt;x&lt;/html&gt;"
                       "</value></field><field name=\"payment_instr\"><value>**two**</value>"
                       "</field></fields></payment>"));
    put(data(QStringLiteral("_shopcart/payments/payment-1.xml")),
        QStringLiteral("<payment><name>second</name></payment>"));
    // Three files: numbers 0 to 2 are looked at; 7 is beyond the count and only deleted.
    put(data(QStringLiteral("_shopcart/payments/payment-7.xml")),
        QStringLiteral("<payment><name>late</name></payment>"));
    put(data(QStringLiteral("_shopcart/payments/other.xml")), QStringLiteral("<x/>"));
    auto site = open(Doc(QStringLiteral("4.1.0.200"), QString()));
    const QList<TXMLTag *> modes = payments(*site);
    // Number 2 is within the count but has no file. It is passed over without an empty mode being
    // added.
    ASSERT_EQ(modes.size(), 2);
    EXPECT_EQ(modes.at(0)->Name(), QStringLiteral("payment"));
    EXPECT_EQ(modes.at(0)->ReadString(QStringLiteral("name")), QStringLiteral("first"));
    const TXMLTag *fields = modes.at(0)->FindTag(QStringLiteral("fields"));
    ASSERT_EQ(fields->Count(), 3);
    // Only the first payment_instr field is cleaned. The description and the repeated instruction
    // keep their ** marks.
    EXPECT_EQ(fields->Children.at(0)->ReadString(QStringLiteral("value")),
              QStringLiteral("**kept**"));
    // The marks go and the html block is cut out with its content; the blank before the block
    // stays at the end.
    EXPECT_EQ(fields->Children.at(1)->ReadString(QStringLiteral("value")),
              QStringLiteral("Pay now "));
    EXPECT_EQ(fields->Children.at(2)->ReadString(QStringLiteral("value")),
              QStringLiteral("**two**"));
    EXPECT_EQ(modes.at(1)->ReadString(QStringLiteral("name")), QStringLiteral("second"));
    // Every payment file is deleted, whether imported or not, while a file with another kind of
    // name stays.
    QStringList left = QDir(data(QStringLiteral("_shopcart/payments"))).entryList(QDir::Files);
    EXPECT_EQ(left, QStringList{QStringLiteral("other.xml")});
}

// Script files of payment modes

TEST_F(ConvertShopTest, ScriptFiles_RefreshedFromTemplateBeforeVersion6)
{
    // The first callback is written in small letters and must still be matched to its template.
    // The second belongs to no template, so its script files have nothing to be refreshed from.
    const QString mode = QStringLiteral(
        "<payment><name>PayPal</name><callback>pw_paypal</callback><scriptfiles><file>old.js"
        "</file></scriptfiles></payment><payment><name>mine</name><callback>PW_OTHER</callback>"
        "<scriptfiles><file>keep.js</file></scriptfiles></payment>");
    const QString shop =
        QStringLiteral("<shopcart><payments>") + mode + QStringLiteral("</payments></shopcart>");
    // The expected block is read from the template itself, so the test follows when the list of
    // script files there changes.
    TXMLParser expected;
    ASSERT_TRUE(expected.Parse(ReadTextFileEnc(
        ShopTemplatesFolder() + QStringLiteral("pm.paypal-en.xml"), TEncoding::UTF8)));
    const QString templateFiles =
        expected.FindTag(QStringLiteral("payment.scriptfiles"))->GenerateXML();
    {
        // The inner scope closes this site before the same file is written again for the version 6
        // check.
        auto site = open(Doc(QStringLiteral("5.0.0.1"), QString(), shop));
        const QList<TXMLTag *> modes = payments(*site);
        ASSERT_EQ(modes.size(), 2);
        EXPECT_EQ(modes.at(0)->FindTag(QStringLiteral("scriptfiles"))->GenerateXML(),
                  templateFiles);
        EXPECT_EQ(modes.at(1)->ReadString(QStringLiteral("scriptfiles.file")),
                  QStringLiteral("keep.js"));
    }
    // From version 6 on the stored list is left alone, even if it differs from the template.
    auto site = open(Doc(QStringLiteral("6.0.0.1"), QString(), shop));
    EXPECT_EQ(payments(*site).at(0)->ReadString(QStringLiteral("scriptfiles.file")),
              QStringLiteral("old.js"));
}

// Related products

TEST_F(ConvertShopTest, RelatedProductRules_UseProductUidsInVersion6)
{
    // Topic t1 has prices and a cart, t2 has prices only. Products are renamed only in catalogues
    // with a cart, so C3 serves as the reference that has to stay.
    const QString topics = QStringLiteral(
        "<topics><topic uid=\"t1\" type=\"catalogue\"><general><useprice>1</useprice><usecart>1"
        "</usecart></general><data><items><item uid=\"ia\"><shopinfo><reference>A1</reference>"
        "</shopinfo></item><item uid=\"ib\"><shopinfo><reference>B2</reference></shopinfo>"
        "</item></items></data></topic>"
        "<topic uid=\"t2\" type=\"catalogue\"><general><useprice>1</useprice></general><data>"
        "<items><item uid=\"ic\"><shopinfo><reference>C3</reference></shopinfo></item></items>"
        "</data></topic></topics>");
    // One line per product, as reference=/related/related/. A1 appears twice to show what happens
    // to a repeated product.
    const QString rules = QStringLiteral("A1=/B2/C3/\r\nB2=/A1/\r\nA1=/B2/");
    {
        auto site = open(Doc(QStringLiteral("6.0.0.1"), QString(),
                             QStringLiteral("<shopcart><relproducts><rules>") + rules +
                                 QStringLiteral("</rules></relproducts></shopcart>") + topics));
        TQxTopic *topic = site->GetTopicFromUID(QStringLiteral("t1"));
        ASSERT_NE(topic, nullptr);
        const TXMLTags items = topic->Item_GetAllItems();
        // The identifiers are asked from the opened site rather than written into the test, since
        // the result depends on how the model forms them.
        const QString a = topic->ShopItem_GetPUID(items.at(0));
        const QString b = topic->ShopItem_GetPUID(items.at(1));
        const TXMLTag &doc = docOf(*site);
        // Only the first line of a product is renamed; the topic without cart keeps C3.
        EXPECT_EQ(doc.ReadString(QStringLiteral("site.shopcart.relproducts.relations")),
                  a + QStringLiteral("=/") + b + QStringLiteral("/C3/\r\n") + b +
                      QStringLiteral("=/") + a + QStringLiteral("/\r\nA1=/") + b +
                      QStringLiteral("/"));
        // The old element is removed once the relations are written, so the next opening has
        // nothing left to convert.
        EXPECT_EQ(doc.FindTag(QStringLiteral("site.shopcart.relproducts.rules")), nullptr);
    }
    {
        // Relations that already exist win over the old rules: they are not overwritten, and the
        // rules are dropped without being converted.
        auto site = open(Doc(QStringLiteral("6.0.0.1"), QString(),
                             QStringLiteral("<shopcart><relproducts><rules>") + rules +
                                 QStringLiteral("</rules><relations>kept</relations>"
                                                "</relproducts></shopcart>") +
                                 topics));
        const TXMLTag &doc = docOf(*site);
        EXPECT_EQ(doc.ReadString(QStringLiteral("site.shopcart.relproducts.relations")),
                  QStringLiteral("kept"));
        EXPECT_EQ(doc.FindTag(QStringLiteral("site.shopcart.relproducts.rules")), nullptr);
    }
    auto site = open(Doc(QStringLiteral("7.0.0.1"), QString(),
                         QStringLiteral("<shopcart><relproducts><rules>") + rules +
                             QStringLiteral("</rules></relproducts></shopcart>") + topics));
    // In version 7 the step does not run at all, so even the old element is still there with its
    // text unchanged.
    EXPECT_EQ(docOf(*site).ReadString(QStringLiteral("site.shopcart.relproducts.rules")), rules);
}

// PayPal payment mode

const QString kPayPal1 = QStringLiteral(
    "<payment><name>PayPal</name><version>1.00</version><callback>PW_PAYPAL</callback>"
    "<provider_info><presentation>Old</presentation></provider_info><fields>"
    "<field name=\"merchant_1\"><var_label>Mail</var_label><value>me@example.org</value></field>"
    "<field name=\"merchant_2\" required=\"no\" used=\"no\"><value>old</value></field>"
    "<field name=\"url_1\"><value>ok.html</value></field></fields></payment>");

TEST_F(ConvertShopTest, PayPal1_GetsVersion2FieldsBeforeUrl1)
{
    // PayPal stands second behind another mode, so the update has to search the list and not just
    // look at the first entry.
    auto site = open(Doc(QStringLiteral("12.1.4.964"), QString(),
                         QStringLiteral("<shopcart><payments><payment><name>cash</name>"
                                        "</payment>") +
                             kPayPal1 + QStringLiteral("</payments></shopcart>")));
    const QList<TXMLTag *> modes = payments(*site);
    ASSERT_EQ(modes.size(), 2);
    const TXMLTag *paypal = modes.at(1);
    EXPECT_EQ(paypal->ReadString(QStringLiteral("version")), QStringLiteral("2.00"));
    // The new fields are placed before url_1, and merchant_2 appears once: the old field is
    // replaced, not doubled.
    EXPECT_EQ(FieldNames(paypal),
              (QStringList{"merchant_1", "merchant_2", "merchant_3", "upload_version",
                           "use_shipping", "btn_pp_pill", "btn_pp_color", "url_1"}));
    // The labels depend on the template, so they are read from it through the payment model and
    // not repeated here.
    const TQxPayment model(ShopTemplatesFolder() + QStringLiteral("pm.paypal-en.xml"));
    // An empty text under required stands for an attribute that is absent or empty. The values are
    // defaults for a new field, so merchant_2 is expected to lose its old value.
    const struct
    {
        const char *field, *required, *varName, *varType, *value;
    } rows[] = {
        {"merchant_2", "yes", "PW_PAYPAL_CLIENT_ID", "edit", ""},
        {"merchant_3", "no", "PW_PAYPAL_SANDBOX_CLIENT_ID", "edit", ""},
        {"upload_version", "", "PW_PAYPAL_CHECKOUT", "checkbox[0|1]", "0"},
        {"use_shipping", "", "PW_PAYPAL_USE_SHIPPING", "checkbox[0|1]", "1"},
        {"btn_pp_pill", "", "PW_PAYPAL_BTN_PILL", "checkbox[0|1]", "0"},
        {"btn_pp_color", "", "PW_PAYPAL_BTN_COLOR", "combobox", "gold"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.field);
        const TXMLTag *field = Field(paypal, QLatin1String(row.field));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->GetAttr(QStringLiteral("required")), QLatin1String(row.required));
        // The old merchant_2 was marked as not used. That mark must not survive, or the new client
        // field would carry it on.
        EXPECT_EQ(field->GetAttr(QStringLiteral("used")), QString());
        // The tab follows from the field name: the merchant fields belong to the account, the rest
        // to the payment details.
        const QString tab = QLatin1String(row.field).startsWith(QLatin1String("merchant"))
                                ? QStringLiteral("Merchant account")
                                : QStringLiteral("Payment details");
        EXPECT_EQ(field->ReadString(QStringLiteral("tab")), tab);
        EXPECT_EQ(field->ReadString(QStringLiteral("var_name")), QLatin1String(row.varName));
        EXPECT_EQ(field->ReadString(QStringLiteral("var_type")), QLatin1String(row.varType));
        EXPECT_EQ(
            field->ReadString(QStringLiteral("var_label")),
            model.GetFieldInfo(QLatin1String(row.field), TQxPaymentFieldInfo::PAYMENT_FIELD_LABEL));
        EXPECT_EQ(field->ReadString(QStringLiteral("value")), QLatin1String(row.value));
    }
    EXPECT_EQ(Field(paypal, QStringLiteral("btn_pp_color"))->ReadString(QStringLiteral("var_list")),
              QStringLiteral("gold|blue|silver|black|white"));
    // What the user entered in fields that both versions share has to come through the update
    // unchanged.
    EXPECT_EQ(Field(paypal, QStringLiteral("merchant_1"))->ReadString(QStringLiteral("value")),
              QStringLiteral("me@example.org"));
    EXPECT_EQ(Field(paypal, QStringLiteral("url_1"))->ReadString(QStringLiteral("value")),
              QStringLiteral("ok.html"));
}

TEST_F(ConvertShopTest, PayPalNotVersion1_LeftUnchanged)
{
    // Changes the name to PayPal with one blank after it, while the version stays 1.00. The name
    // must match exactly, so this mode is not updated.
    QString twoBlanks = kPayPal1;
    twoBlanks.replace(QStringLiteral("<name>PayPal</name>"),
                      QStringLiteral("<name>PayPal </name>"));
    // The first mode is a copy whose version already reads 2.00, which shows that an updated mode
    // is not updated again.
    for (const QString &mode :
         {QString(kPayPal1).replace(QStringLiteral("1.00"), QStringLiteral("2.00")), twoBlanks}) {
        auto site = open(Doc(QStringLiteral("13.0.7.1"), QString(),
                             QStringLiteral("<shopcart><payments>") + mode +
                                 QStringLiteral("</payments></shopcart>")));
        // The source text is parsed and written out again, so both sides have the same layout and
        // only a real change makes them differ.
        TXMLTag before;
        ASSERT_TRUE(before.ParseXML(mode));
        ASSERT_EQ(payments(*site).size(), 1);
        EXPECT_EQ(payments(*site).first()->GenerateXML(), before.GenerateXML());
    }
}

TEST_F(ConvertShopTest, PillButton_OnlyFirstModeOfEarlyRelease12)
{
    // Builds a mode with nothing but the pill setting. Values such as 7 and x are not ones a
    // checkbox would store, so a reset to 0 or an untouched value can be told apart.
    const auto pill = [](const char *name, const char *value) {
        return QStringLiteral("<payment><name>%1</name><fields><field name=\"btn_pp_pill\">"
                              "<value>%2</value></field></fields></payment>")
            .arg(QLatin1String(name), QLatin1String(value));
    };
    const struct
    {
        const char *version;
        QString modes;
        const char *first, *second;
    } cases[] = {
        {"12.1.4.963", pill("PayPal", "7") + pill("PayPal", "7"), "0", "7"},
        {"12.1.4.964", pill("PayPal", "7"), "7", nullptr},
        {"12.0.0.900", pill("cash", "1") + pill("PayPal", "x"), "1", "x"},
        {"11.0.5.1", pill("PayPal", "7"), "7", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.version);
        auto site = open(Doc(QLatin1String(c.version), QString(),
                             QStringLiteral("<shopcart><payments>") + c.modes +
                                 QStringLiteral("</payments></shopcart>")));
        const QList<TXMLTag *> modes = payments(*site);
        EXPECT_EQ(
            Field(modes.at(0), QStringLiteral("btn_pp_pill"))->ReadString(QStringLiteral("value")),
            QLatin1String(c.first));
        // A null second value marks the rows with a single mode, where reading a second one would
        // go past the end of the list.
        if (c.second) {
            EXPECT_EQ(Field(modes.at(1), QStringLiteral("btn_pp_pill"))
                          ->ReadString(QStringLiteral("value")),
                      QLatin1String(c.second));
        }
    }
}

// Old folders that lead out of the site

TEST_F(ConvertShopTest, OldFoldersLinkedOutside_NothingOutsideIsReadOrDeleted)
{
    // Stands beside the site and holds one folder for each kind of old data. Each has content that
    // the conversion would take over if it followed the links.
    const QString outside = filePath(QStringLiteral("outside"));
    put(outside + QStringLiteral("/payments/payment-0.xml"),
        OldPayment(QStringLiteral("none"), QStringLiteral("Cash"), QString()));
    put(outside + QStringLiteral("/shipments/other.txt"), QStringLiteral("mine"));
    // If this list were read through the link, the document would get a country list; the last
    // check of the test looks for that.
    put(outside + QStringLiteral("/shipments/countries-en.txt"),
        QStringLiteral("<option value=\"FR\">France</option>"));
    put(outside + QStringLiteral("/v4/payment-0.xml"),
        QStringLiteral("<payment><name>far</name></payment>"));
    put(outside + QStringLiteral("/v4/payment-1.xml"),
        QStringLiteral("<payment><name>far</name></payment>"));
    // The parent has to exist as a real folder before the link for the payments can be created in
    // it.
    QDir().mkpath(data(QStringLiteral("_shopcart")));
    ASSERT_TRUE(
        QFile::link(outside + QStringLiteral("/payments"), data(QStringLiteral("_payments"))));
    ASSERT_TRUE(
        QFile::link(outside + QStringLiteral("/shipments"), data(QStringLiteral("_shipments"))));
    ASSERT_TRUE(
        QFile::link(outside + QStringLiteral("/v4"), data(QStringLiteral("_shopcart/payments"))));

    // The shipping keys would normally lead to a shipments file in the linked folder, so writing
    // is put to the test here as well as reading and deleting.
    auto site = open(Doc(QStringLiteral("3.0.0.100"),
                         QStringLiteral("<fixedshippinglimit1>1</fixedshippinglimit1>"
                                        "<fixedshippingamount1>2</fixedshippingamount1>")));
    // All five files must remain, those that could be imported as well as the one of no interest
    // to the conversion.
    for (const char *file : {"payments/payment-0.xml", "shipments/other.txt",
                             "shipments/countries-en.txt", "v4/payment-0.xml", "v4/payment-1.xml"})
        EXPECT_TRUE(QFileInfo::exists(outside + u'/' + QLatin1String(file))) << file;
    // The legacy shipments file is not written through the link either.
    EXPECT_EQ(QDir(outside + QStringLiteral("/shipments")).entryList(QDir::Files).size(), 2);
    EXPECT_TRUE(payments(*site).isEmpty());
    // Not even the shipping keys of the document itself give a shipment here, because their way
    // leads through the linked folder.
    EXPECT_EQ(docOf(*site).FindTag(QStringLiteral("site.shopcart.shipments")), nullptr);
    EXPECT_EQ(docOf(*site).FindTag(QStringLiteral("site.shopcart.countries.list")), nullptr);
}

TEST_F(ConvertShopTest, V3PaymentFileLinkedOutside_NotReadNorDeleted)
{
    // Here the folder is real and only the single file in it is a link, so checking the folder
    // alone would not notice that the content lies elsewhere.
    const QString outside = filePath(QStringLiteral("far.xml"));
    put(outside, OldPayment(QStringLiteral("none"), QStringLiteral("Cash"), QString()));
    QDir().mkpath(data(QStringLiteral("_payments")));
    ASSERT_TRUE(QFile::link(outside, data(QStringLiteral("_payments/payment-0.xml"))));
    auto site = open(Doc(QStringLiteral("3.0.0.100"), QString()));
    // The target must still be there, and the missing mode in the next check shows that it was not
    // read either.
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_TRUE(payments(*site).isEmpty());
}

} // namespace

} // namespace uqxConvertShop_test
