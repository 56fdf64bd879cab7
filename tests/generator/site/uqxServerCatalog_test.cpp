#include "generator/site/uqxServerCatalog.h"

#include "generator/site/uqxCartFiles.h"
#include "generator/site/uqxISFiles.h"
#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include "support/CartFixture.h"
#include "support/FileBytes.h"
#include "support/HostileValues.h"
#include "support/NodeScript.h"
#include "support/PhpServer.h"
#include "support/TestPaths.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QScopeGuard>

namespace uqxServerCatalog_test {

using namespace Qt::StringLiterals;

namespace {

// A catalogue item with a first paragraph.
QString Item(const QString &uid, const QString &shopinfo, const QString &title = u"Item"_s)
{
    return u"<item uid=\""_s + uid + u"\" enabled=\"yes\"><shopinfo>"_s + shopinfo +
           u"</shopinfo><brickvals><brickval uid=\""_s + uid + u"-p\"><title>"_s + XmlText(title) +
           u"</title></brickval></brickvals></item>"_s;
}

QString Child(const QString &name, const QString &value)
{
    return u"<%1>%2</%1>"_s.arg(name, XmlText(value));
}

QString Rates(const QString &table, const QString &max, const QString &values,
              const QString &beyond = {}, const QString &min = {})
{
    QString xml = u'<' + table + u'>';
    for (const auto &[name, value] :
         {std::pair{u"max"_s, max}, std::pair{u"values"_s, values},
          std::pair{u"unitvalue_beyong_max"_s, beyond}, std::pair{u"min"_s, min}}) {
        if (!value.isEmpty())
            xml += Child(name, value);
    }
    return xml + u"</"_s + table + u'>';
}

QString Zone(const QString &codes, const QString &more, const QString &used = u"yes"_s)
{
    return u"<shipping_zone used=\"%1\"><zones>%2</zones>%3</shipping_zone>"_s.arg(
        used, XmlText(codes), more);
}

QString Shipment(const QString &uid, const QString &name, const QString &zones,
                 const QString &more = {})
{
    return u"<shipment used=\"yes\">"_s + (uid.isEmpty() ? QString() : Child(u"uid"_s, uid)) +
           Child(u"name"_s, name) + more + u"<shipping_zones>"_s + zones +
           u"</shipping_zones></shipment>"_s;
}

QString Coupon(const QString &children)
{
    return u"<coupon>"_s + children + u"</coupon>"_s;
}

// Variant kinds whose value ids differ in length ("0" and "00"), so that a key splits only
// one way: a variant with a price, weight and stock of its own ("001"), one with its offsets
// and label ("0001"), one with the offsets of two values ("01"), the key "001" given again (the
// first counts) and a key that splits into no values ("9").
const QString kVariants =
    u"<subitems_defs>"
    u"<subitem_def id=\"co\" name=\"Colour\"><values>"
    u"<value id=\"0\" name=\"Red\"><poffset>1,5</poffset><woffset>0.25</woffset></value>"
    u"<value id=\"00\" name=\"Blue\"><poffset>0.1</poffset></value>"
    u"</values></subitem_def>"
    u"<subitem_def id=\"sz\" name=\"Size\"><values>"
    u"<value id=\"1\" name=\"S\"><poffset>0.2</poffset></value>"
    u"<value id=\"01\" name=\"M\"/></values></subitem_def>"
    u"</subitems_defs><subitems>"
    u"<subitem co=\"0\" sz=\"01\"><reference>V-RM</reference><price>20</price>"
    u"<shippingweight>2</shippingweight><quantity>3</quantity></subitem>"
    u"<subitem co=\"00\" sz=\"01\"><customlabel>Blue medium</customlabel></subitem>"
    u"<subitem co=\"0\" sz=\"1\"><quantity>4.7</quantity></subitem>"
    u"<subitem co=\"00\" sz=\"1\"><price>99</price></subitem>"
    u"<subitem co=\"9\"/>"
    u"</subitems>"_s;

// The products of the tests' shop: one with quantity prices, stock and limits, one with
// variants, a download.
QString Items()
{
    return Item(u"p1"_s,
                u"<price>12,50</price><strikedprice>15</strikedprice><reference>M-1"
                u"</reference><taxes>eco=1</taxes><shippingweight>0,5</shippingweight>"
                u"<pshipcst>3</pshipcst><pexcnt>be;DE</pexcnt><pqtemax>5</pqtemax>"
                u"<quantity>7</quantity><stockstatus>instock</stockstatus>"
                u"<prices_qty>10:11;5:12,25;x:1</prices_qty>"_s,
                u"Mug"_s) +
           Item(u"p2"_s, u"<price>10</price><reference>T-1</reference>"_s + kVariants, u"Shirt"_s) +
           Item(u"p3"_s,
                u"<price>0.1</price><ptype>file</ptype><dlfile><dst>book.pdf</dst></dlfile>"
                u"<taxes>vat=0</taxes>"_s,
                u"Book"_s);
}

// The tests' shop: two taxes, two delivery modes (and one without uid), three coupons (two of
// one code but for its case) and an automatic rebate; more: settings of the rebates.
QString Shop(const QString &more = {})
{
    return u"<shopcart><countries><store_cnt>FR</store_cnt><list>FR;BE;US</list></countries>"
           u"<taxes><included>0</included>"
           u"<tax><uid>vat</uid><autoapply>1</autoapply><type>rate</type><label>VAT</label>"
           u"<zones>FR;BE=20{CRLF}USCA=7,25;US=0{CRLF}FR=5.5{CRLF}DE{CRLF}</zones></tax>"
           u"<tax><uid>eco</uid><type>fixed</type><label>Eco</label><zones>FR=0.3</zones></tax>"
           u"</taxes><shipments_used>1</shipments_used><shipments>"_s +
           Shipment(
               u"dm1"_s, u"Post"_s,
               Zone(u"FR;BE"_s, Rates(u"ratesA"_s, u"100"_s, u"0:10/50:5"_s, u"0,5"_s, u"5"_s) +
                                    Rates(u"ratesW"_s, {}, u"8"_s) + Child(u"taxes"_s, u"vat"_s)) +
                   Zone(u"DE"_s, {}, u"no"_s) +
                   Zone(u"us, ca:x"_s, Rates(u"ratesQ"_s, u"3"_s, u"1:4/2:6/a:1"_s))) +
           Shipment(u"dm2"_s, u"Courier"_s, Zone(u"FR"_s, Rates(u"ratesA"_s, {}, u"9"_s)),
                    Child(u"mode"_s, u"pickup"_s) + Child(u"noreb"_s, u"1"_s)) +
           Shipment(QString(), u"Lost"_s, Zone(u"FR"_s, Rates(u"ratesA"_s, {}, u"1"_s))) +
           u"</shipments><rebates><enabled>1</enabled><coupons>"_s +
           Coupon(u"<codename>Save10</codename><label>Ten</label><type>percent</type>"
                  u"<value>10</value><scope> M-* </scope><minamount>2</minamount>"
                  u"<enddate><year>2030</year><month>1</month><day>31</day><hour>0</hour>"
                  u"<minute>0</minute><second>0</second></enddate>"_s) +
           Coupon(u"<codename>SAVE10</codename><type>fixed</type><value>2,5</value>"_s) +
           Coupon(u"<codename>Straße</codename><type>shipping</type>"
                  u"<shippingtype>percent</shippingtype><value>50</value>"_s) +
           Coupon(u"<coderequired>0</coderequired><codename>Hidden</codename><label>Auto</label>"
                  u"<value>1</value>"_s) +
           u"</coupons>"_s + more + u"</rebates></shopcart>"_s;
}

// A JSON value as one line of text: numbers compare as JavaScript writes them (12 and 12.0
// alike), object keys in order.
QString Compact(const QJsonValue &value)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
}

QJsonValue JsonOf(const QByteArray &bytes, const char *what)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << what << ": " << bytes.toStdString();
    return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
}

QString ReadText(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The program's templates as the repository holds them (the build enciphers its copies).
QString SourceTemplates()
{
    return TestSourceDir() + u"/../data/templates/"_s;
}

// A path as a PHP literal of the test's code.
QString PhpPath(const QString &path)
{
    QString escaped = path;
    escaped.replace(u"\\"_s, u"\\\\"_s).replace(u"'"_s, u"\\'"_s);
    return u'\'' + escaped + u'\'';
}

// The data script read back through the browser's own lookups, in the catalogue's layout.
const QString kBrowserView = uR"JS((function () {
  var names = {1: 'STS_OK', 2: 'STS_LTD', 3: 'STS_OUT_1', 4: 'STS_OUT_2', 5: 'STS_OUT_3',
    6: 'STS_OUT_4', 7: 'STS_OUT_DEF'};
  var products = {}, variants = {};
  QXSC_DATA.SC_PRODUCTS.forEach(function (row) {
    var p = QXSC.product(row[0]);
    if (products[p.uid])
      return;
    products[p.uid] = {
      reference: p.ref, title: p.title, price: p.price, quantity_prices: p.qtyPrices,
      taxes: p.taxes, weight: p.weight, no_shipping: p.noShipping, shipping_cost: p.shipCost,
      excluded_countries: p.excluded, max_quantity: p.maxQty, stock: p.stock,
      stock_state: p.state === null ? '' : names[p.state], download_file: p.file
    };
    if (p.variants.length === 0)
      return;
    var own = {};
    p.variants.forEach(function (x) {
      if (own[x.key])
        return;
      var v = QXSC.variant(p.uid, x.key);
      own[x.key] = { reference: v.ref, label: v.label, price: v.price, own_price: v.own,
        weight: v.weight, stock: v.stock };
    });
    variants[p.uid] = own;
  });
  var coupons = QXSC_DATA.SC_REBATES.map(function (r) {
    return { coded: r[0] !== '', label: r[1], scope: r[2].trim(), type: r[3],
      value: QXSC.num(r[4]), minimum: QXSC.num(r[5]), start: r[6], end: r[7],
      shipping_type: r[8] };
  });
  var modes = (QXSC_DATA.SC_DELMODES || []).map(function (r) { return r[0]; });
  return { products: products, variants: variants, coupons: coupons, modes: modes };
})())JS"_s;

} // namespace

class ServerCatalogTest : public CartTest
{
protected:
    void SetUp() override
    {
        CartTest::SetUp();
        if (!HaveNode())
            GTEST_SKIP() << "node is missing";
        if (!PhpServer::available())
            GTEST_SKIP() << PhpServer::missingMessage();
        // The browser reads the data script with the program's own shop scripts.
        const QString program = SourceTemplates() + u"shopcart/"_s;
        for (const char *name : {"qxsc.common.js", "qxsc.data.js"}) {
            ASSERT_TRUE(
                QFile::copy(program + QLatin1String(name), templates() + QLatin1String(name)))
                << name;
        }
    }

    void open(const QString &items = Items(), const QString &shop = Shop())
    {
        site = openSite(u"<general><lcid>1033</lcid><uniqueid>"_s + kCartUniqueID +
                        u"</uniqueid><currencydecimals>2</currencydecimals></general>"
                        u"<host><remote_site>www.example.com</remote_site></host>"_s +
                        shop +
                        u"<topics><topic uid=\"shop\" type=\"catalogue\"><general><name>Shop"
                        u"</name><useprice>1</useprice><usecart>1</usecart></general><data>"
                        u"<items>"_s +
                        items + u"</items></data></topic></topics>"_s);
        site->FDirOutput = out();
    }

    QString catalogFile() const { return out() + u"_iserv/qxsc/catalog.php"_s; }

    // The data scripts and the catalogue of a generation in mode.
    void build(const QString &mode = u"publish"_s, const QString &lang = QString())
    {
        QFile::remove(catalogFile());
        const auto gen = generation(mode);
        if (!lang.isEmpty())
            gen->SetLanguage(lang, true);
        TQxCartRun run(*gen);
        QDir().mkpath(run.Folder);
        SaveShopcartData(run);
        SaveServerCatalog(run);
    }

    // The catalogue as PHP loads it (as JSON), with what loading it printed; more is PHP code
    // run after it whose value ($more) comes back as "more".
    QJsonObject loaded(const QString &more = u"$more = null;"_s)
    {
        const QString code = u"ob_start(); $catalog = require "_s + PhpPath(catalogFile()) +
                             u"; $printed = ob_get_clean(); "_s + more +
                             u" echo json_encode(array('printed' => $printed, 'catalog' => "
                             u"$catalog, 'more' => $more));"_s;
        return JsonOf(PhpOutput(code), "php").toObject();
    }

    // The data script through the browser's lookups (one node run).
    QJsonObject browser()
    {
        QString error;
        const QJsonArray values = NodeValues(ReadText(templates() + u"qxsc.common.js"_s) + u'\n' +
                                                 cartFile(u"qxsc.data.js"_s),
                                             {kBrowserView}, &error);
        EXPECT_EQ(error, QString());
        return values.at(0).toObject();
    }

    QString uidOf(int index) const
    {
        TQxTopic *topic = site->FTopicList->Topics().at(0);
        return topic->ShopItem_GetPUID(topic->Item_GetAllItems().at(index));
    }
};

// Products and variants read from the catalogue equal what the browser's lookups make of the
// data script, and so do the coupons; a direct request prints nothing.
TEST_F(ServerCatalogTest, Catalogue_EqualsTheBrowsersRecords)
{
    open();
    build();
    ASSERT_TRUE(QFileInfo::exists(catalogFile()));
    EXPECT_EQ(PhpLintError(catalogFile()), QString());
    const QJsonObject all = loaded();
    EXPECT_EQ(all.value(u"printed"_s), QJsonValue(u""_s));
    const QJsonObject catalog = all.value(u"catalog"_s).toObject();
    const QJsonObject seen = browser();

    QJsonObject products = catalog.value(u"products"_s).toObject();
    ASSERT_EQ(products.size(), 3);
    QJsonObject downloads;
    for (const QString &uid : products.keys()) {
        QJsonObject product = products.value(uid).toObject();
        downloads.insert(uid, product.take(u"download"_s));
        products.insert(uid, product);
    }
    EXPECT_EQ(Compact(products), Compact(seen.value(u"products"_s)));
    EXPECT_EQ(Compact(catalog.value(u"variants"_s)), Compact(seen.value(u"variants"_s)));
    EXPECT_EQ(Compact(downloads),
              Compact(QJsonObject{{uidOf(0), false}, {uidOf(1), false}, {uidOf(2), true}}));

    // The figures that show the reading: the quantity prices sorted without the broken entry,
    // the offsets of the values a key splits into, the first of a key given twice.
    const QJsonObject mug = products.value(uidOf(0)).toObject();
    EXPECT_EQ(Compact(mug.value(u"quantity_prices"_s)), u"[[[5,12.25],[10,11]]]"_s);
    EXPECT_EQ(Compact(mug.value(u"excluded_countries"_s)), u"[[\"BE\",\"DE\"]]"_s);
    const QJsonObject shirt = catalog.value(u"variants"_s).toObject().value(uidOf(1)).toObject();
    EXPECT_EQ(Compact(shirt.value(u"001"_s)),
              u"[{\"label\":\"Red, M\",\"own_price\":true,\"price\":20,\"reference\":\"V-RM\","
              u"\"stock\":3,\"weight\":2}]"_s);
    EXPECT_EQ(shirt.value(u"01"_s).toObject().value(u"price"_s).toDouble(), 10 + (1.5 + 0.2));
    EXPECT_EQ(shirt.value(u"0001"_s).toObject().value(u"label"_s), QJsonValue(u"Blue medium"_s));
    EXPECT_EQ(shirt.value(u"9"_s).toObject().value(u"price"_s).toDouble(), 10.0);

    // Coupons: the data script's rows, those with a code by their digest, the others apart.
    const QJsonObject rebates = catalog.value(u"rebates"_s).toObject();
    QJsonArray coded;
    QJsonArray automatic;
    for (const QJsonValue &row : seen.value(u"coupons"_s).toArray()) {
        QJsonObject coupon = row.toObject();
        const bool hasCode = coupon.take(u"coded"_s).toBool();
        (hasCode ? coded : automatic).append(coupon);
    }
    EXPECT_EQ(Compact(rebates.value(u"automatic"_s)), Compact(automatic));
    QJsonArray stored;
    const QJsonObject byDigest = rebates.value(u"coupons"_s).toObject();
    for (const QJsonValue &same : byDigest) {
        for (const QJsonValue &coupon : same.toArray())
            stored.append(coupon);
    }
    // "Save10" and "SAVE10" share their digest while codes ignore the case.
    EXPECT_EQ(byDigest.size(), 2);
    QStringList storedRows;
    for (const QJsonValue &coupon : std::as_const(stored))
        storedRows.append(Compact(coupon));
    QStringList codedRows;
    for (const QJsonValue &coupon : std::as_const(coded))
        codedRows.append(Compact(coupon));
    storedRows.sort();
    codedRows.sort();
    EXPECT_EQ(storedRows, codedRows);
    EXPECT_EQ(codedRows.size(), 3);
}

// Taxes, delivery modes and the shop's settings in their whole layout: zone values after "=",
// a line per group and the first value of a code; rate tables with their limits and rows
// (highest limit first, rows that are no numbers left out); zone codes as the cart splits them;
// a mode without uid under the uid the page gives it, the same at every build.
TEST_F(ServerCatalogTest, TaxesDeliveryAndSettings_Golden)
{
    open();
    build();
    const QJsonObject catalog = loaded().value(u"catalog"_s).toObject();
    const QJsonArray pageModes = browser().value(u"modes"_s).toArray();
    ASSERT_EQ(pageModes.size(), 3);
    const QString made = pageModes.at(2).toString();
    EXPECT_FALSE(made.isEmpty());
    build();
    EXPECT_EQ(browser().value(u"modes"_s).toArray(), pageModes);
    EXPECT_EQ(loaded().value(u"catalog"_s).toObject().value(u"delivery"_s),
              catalog.value(u"delivery"_s));
    const QString table = u"{\"max\":null,\"min\":null,\"rows\":[[0,%1]],\"unit\":null}"_s;
    const struct
    {
        const char *key;
        QString golden;
    } parts[] = {
        {"decimals", u"2"_s},
        {"store", u"{\"country\":\"FR\",\"state\":\"\"}"_s},
        {"taxes_included", u"false"_s},
        {"taxes", u"{\"eco\":{\"label\":\"Eco\",\"rate\":false,\"zones\":{\"FR\":0.3}},"
                  u"\"vat\":{\"label\":\"VAT\",\"rate\":true,\"zones\":{\"BE\":20,\"FR\":20,"
                  u"\"US\":0,\"USCA\":7.25}}}"_s},
        {"delivery",
         u"{\"countries\":[],\"modes\":["
         u"{\"mode\":\"order\",\"name\":\"Post\",\"no_rebate\":false,\"uid\":\"dm1\","
         u"\"zones\":["
         u"{\"amount\":{\"max\":100,\"min\":5,\"rows\":[[50,5],[0,10]],\"unit\":0.5},"
         u"\"codes\":[\"FR\",\"BE\"],\"quantity\":null,\"taxes\":[\"vat\"],"
         u"\"weight\":"_s +
             table.arg(8) +
             u"},"
             u"{\"amount\":null,\"codes\":[\"US\",\"CA\"],"
             u"\"quantity\":{\"max\":3,\"min\":null,\"rows\":[[2,6],[1,4]],\"unit\":null},"
             u"\"taxes\":[],\"weight\":null}]},"
             u"{\"mode\":\"pickup\",\"name\":\"Courier\",\"no_rebate\":true,\"uid\":\"dm2\","
             u"\"zones\":[{\"amount\":"_s +
             table.arg(9) +
             u",\"codes\":[\"FR\"],\"quantity\":null,\"taxes\":[],\"weight\":null}]},"
             u"{\"mode\":\"order\",\"name\":\"Lost\",\"no_rebate\":false,\"uid\":\""_s +
             made + u"\",\"zones\":[{\"amount\":"_s + table.arg(1) +
             u",\"codes\":[\"FR\"],\"quantity\":null,\"taxes\":[],\"weight\":null}]}],"
             u"\"modes_used\":true}"_s},
    };
    for (const auto &part : parts) {
        SCOPED_TRACE(part.key);
        EXPECT_EQ(Compact(catalog.value(QLatin1String(part.key))), u'[' + part.golden + u']');
    }
    const QJsonObject rebates = catalog.value(u"rebates"_s).toObject();
    EXPECT_EQ(rebates.value(u"enabled"_s), QJsonValue(true));
    EXPECT_EQ(rebates.value(u"automatic_used"_s), QJsonValue(true));
    EXPECT_EQ(rebates.value(u"coupons_used"_s), QJsonValue(true));
    EXPECT_EQ(rebates.value(u"case_sensitive"_s), QJsonValue(false));
    EXPECT_EQ(rebates.value(u"code_max_length"_s), QJsonValue(20));
    EXPECT_EQ(rebates.value(u"digest_prefix"_s), QJsonValue(u"cpn:"_s));

    // Without delivery modes the shop's countries take the free delivery.
    open(Items(), Shop().replace(u"<shipments_used>1</shipments_used>"_s,
                                 u"<shipments_used>0</shipments_used>"_s));
    build();
    EXPECT_EQ(Compact(loaded().value(u"catalog"_s).toObject().value(u"delivery"_s)),
              u"[{\"countries\":[\"FR\",\"BE\",\"US\"],\"modes\":[],\"modes_used\":false}]"_s);
}

// A coupon typed on the page is found by the counter code com.php's getCtr makes of it: in
// upper case while codes ignore the case, as typed when they do not.
TEST_F(ServerCatalogTest, CouponDigests_AreGetCtrOfTheTypedCode)
{
    const struct
    {
        const char *what;
        QString more;
        QString upper;
        QString found;
    } cases[] = {
        {"case ignored", QString(), u"true"_s, u"[true,true,true,true,false]"_s},
        {"case-sensitive", u"<casesensitive>1</casesensitive>"_s, u"false"_s,
         u"[false,true,true,false,false]"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        open(Items(), Shop(c.more));
        build();
        const QString common = out() + u"_iserv/common/"_s;
        QDir().mkpath(common);
        WriteBytes(common + u"config.php"_s, ISConfigText(*site, QString()).toUtf8());
        ASSERT_TRUE(
            QFile::copy(SourceTemplates() + u"iserv/common/com.php"_s, common + u"com.php"_s));
        const QString more =
            u"require "_s + PhpPath(common + u"com.php"_s) +
            u"; $more = array(); foreach (array('save10', 'Save10', 'SAVE10', 'straße', 'nope') "
            u"as $typed) { $code = "_s +
            c.upper +
            u" ? mb_strtoupper($typed, 'UTF-8') : $typed; $more[] = isset("
            u"$catalog['rebates']['coupons'][getCtr($catalog['rebates']['digest_prefix'], "
            u"$code)]); }"_s;
        const QJsonObject all = loaded(more);
        EXPECT_EQ(Compact(all.value(u"more"_s)), u'[' + c.found + u']');
        EXPECT_TRUE(all.value(u"catalog"_s)
                        .toObject()
                        .value(u"rebates"_s)
                        .toObject()
                        .value(u"coupons"_s)
                        .toObject()
                        .contains(ServerCatalogCouponDigest(*site, u"Save10"_s)));
        QDir(out()).removeRecursively();
    }
}

// Stored texts that try to leave their literal: the file still parses, and what PHP reads is
// what the browser reads.
TEST_F(ServerCatalogTest, HostileTexts_StayLiterals)
{
    QList<HostileValue> values = HostileValues();
    values.append({"fuzz", u"\" ' \\ $ {$x} </script>\r\n"_s});
    QString items;
    QString shipments;
    QString taxes;
    QString coupons;
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QString v = values.at(i).value;
        const QString n = QString::number(i);
        items += Item(u"h"_s + n,
                      u"<price>1</price><reference>"_s + XmlText(v) + u"</reference><pexcnt>"_s +
                          XmlText(v) + u"</pexcnt>"_s,
                      v);
        shipments += Shipment(u"m"_s + n, v,
                              Zone(v, Rates(u"ratesA"_s, v, u"1"_s, v, v) + Child(u"taxes"_s, v)));
        taxes += u"<tax><uid>t"_s + n + u"</uid><label>"_s + XmlText(v) + u"</label><zones>"_s +
                 XmlText(v) + u"=1</zones></tax>"_s;
        coupons += Coupon(Child(u"codename"_s, v) + Child(u"label"_s, v) + Child(u"scope"_s, v));
    }
    open(items, u"<shopcart><taxes>"_s + taxes +
                    u"</taxes><shipments_used>1</shipments_used>"
                    u"<shipments>"_s +
                    shipments +
                    u"</shipments><rebates><enabled>1</enabled>"
                    u"<coupons>"_s +
                    coupons + u"</coupons></rebates></shopcart>"_s);
    // The order form's block lists, one entry a line, reach the catalogue as PHP literals too.
    QStringList lines;
    for (const HostileValue &value : values)
        lines << value.value;
    site->SetOrderFormEmailBlacklist(lines.join(u'\n'));
    site->SetOrderFormIPBlacklist(lines.join(u'\n'));
    build();
    ASSERT_EQ(PhpLintError(catalogFile()), QString());
    const QJsonObject all = loaded();
    // Every entry the site holds comes back as it is: the literals carry every hostile text.
    const QJsonObject blocked = all.value(u"catalog"_s).toObject().value(u"blocked"_s).toObject();
    const QStringList held = site->OrderFormEmailBlacklist().split(
        QRegularExpression(u"[\\r\\n]+"_s), Qt::SkipEmptyParts);
    ASSERT_GE(held.size(), values.size());
    for (const QString &line : held) {
        if (line.trimmed().isEmpty())
            continue;
        EXPECT_TRUE(blocked.value(u"emails"_s).toArray().contains(line.trimmed().toLower()))
            << line.toStdString();
        EXPECT_TRUE(blocked.value(u"addresses"_s).toArray().contains(line.trimmed()))
            << line.toStdString();
    }
    EXPECT_EQ(all.value(u"printed"_s), QJsonValue(u""_s));
    const QJsonObject catalog = all.value(u"catalog"_s).toObject();
    QJsonObject products = catalog.value(u"products"_s).toObject();
    ASSERT_EQ(products.size(), values.size());
    for (const QString &uid : products.keys()) {
        QJsonObject product = products.value(uid).toObject();
        product.remove(u"download"_s);
        products.insert(uid, product);
    }
    const QJsonObject seen = browser();
    EXPECT_EQ(Compact(products), Compact(seen.value(u"products"_s)));
    const QJsonArray modes = catalog.value(u"delivery"_s).toObject().value(u"modes"_s).toArray();
    ASSERT_EQ(modes.size(), values.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(values.at(i).what);
        // As in the page's data, a line break shows as "<br>".
        const QString shown = QString(values.at(i).value).replace(u"\r\n"_s, u"<br>"_s);
        EXPECT_EQ(modes.at(i).toObject().value(u"name"_s).toString(), shown);
        const QJsonObject tax =
            catalog.value(u"taxes"_s).toObject().value(u"t"_s + QString::number(i)).toObject();
        EXPECT_EQ(tax.value(u"label"_s).toString(), shown);
    }
    EXPECT_EQ(catalog.value(u"rebates"_s).toObject().value(u"coupons"_s).toObject().size(),
              values.size());
}

// Numbers are written with "." under a locale whose decimal mark is the comma.
TEST_F(ServerCatalogTest, CommaLocale_StillWritesPoints)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
    open();
    build();
    const QString text = ReadText(catalogFile());
    EXPECT_TRUE(text.contains(u"'price' => 12.5,"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"'unit' => 0.5,"_s));
    EXPECT_FALSE(text.contains(u"12,5"_s));
    EXPECT_EQ(PhpLintError(catalogFile()), QString());
    EXPECT_EQ(loaded()
                  .value(u"catalog"_s)
                  .toObject()
                  .value(u"products"_s)
                  .toObject()
                  .value(uidOf(0))
                  .toObject()
                  .value(u"price"_s)
                  .toDouble(),
              12.5);
}

// Only the published shop with orders through the order service has a catalogue, written once
// with the main language.
TEST_F(ServerCatalogTest, WrittenOnlyWhenPublishingOrdersToTheService)
{
    const struct
    {
        const char *mode;
        bool exportTemplate;
        const char *lang;
        bool ordersToService;
        bool written;
    } cases[] = {
        {"publish", false, "", true, true},   {"design", false, "", true, false},
        {"preview", false, "", true, false},  {"publish", true, "", true, false},
        {"publish", false, "", false, false}, {"publish", false, "de", true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.exportTemplate ? " exporting" : "") + " " + c.lang +
                     (c.ordersToService ? "" : " orders elsewhere"));
        open(Items(), Shop() +
                          u"<multilingual><enabled>1</enabled><languages><de><disabled>0"
                          u"</disabled></de></languages></multilingual>"_s +
                          (c.ordersToService ? QString()
                                             : u"<iserv><form2mail><orders_used>0"
                                               u"</orders_used></form2mail></iserv>"_s));
        site->FGP_ExportTemplate = c.exportTemplate;
        build(QLatin1String(c.mode), QLatin1String(c.lang));
        EXPECT_EQ(QFileInfo::exists(catalogFile()), c.written);
        site.reset();
    }
}

// The cart files of a publication end with the catalogue; a preview writes none.
TEST_F(ServerCatalogTest, CartFilesOfAPublicationEndWithTheCatalogue)
{
    // The checkout page is a whole page: it takes the program's page templates.
    const QString program = main.TQxMainServices::DataDir() + u"templates/"_s;
    for (const QString &folder : {u"images"_s, u"scripts"_s, u"themes"_s, u"widgets"_s})
        QFile::link(program + folder, main.dataDir + u"templates/"_s + folder);
    open();
    GenerateCartFiles(*generation(u"preview"_s));
    EXPECT_FALSE(QFileInfo::exists(catalogFile()));
    GenerateCartFiles(*generation(u"publish"_s));
    ASSERT_TRUE(QFileInfo::exists(catalogFile()));
    EXPECT_TRUE(ReadText(catalogFile()).contains(u"'title' => 'Mug',"_s));
}

// The shop's currency is that of the first used payment mode with a currency of three letters,
// in upper case; the catalogue and the page's cart script carry the same code.
TEST_F(ServerCatalogTest, Currency_OfTheFirstUsedModeWithOne)
{
    putTemplate(u"qxsc.shopcart.js"_s,
                ReadText(SourceTemplates() + u"shopcart/qxsc.shopcart.js"_s));
    const auto mode = [](bool enabled, const QString &currency) {
        return u"<payment><enabled>"_s + (enabled ? u"1"_s : u"0"_s) +
               u"</enabled><fields><field name=\"payment_title\"><value>Pay</value></field>"_s +
               (currency.isNull() ? QString()
                                  : u"<field name=\"currency\"><var_name>PW_X_CURRENCY</var_name>"
                                    u"<value>"_s +
                                        currency + u"</value></field>"_s) +
               u"</fields></payment>"_s;
    };
    const struct
    {
        const char *what;
        QString payments;
        const char *code;
    } cases[] = {
        {"no mode", QString(), ""},
        {"a mode switched off, one without a currency, then one",
         mode(false, u"EUR"_s) + mode(true, QString()) + mode(true, u" gbp "_s), "GBP"},
        {"a currency that is no code, then one", mode(true, u"EURO"_s) + mode(true, u"chf"_s),
         "CHF"},
        {"only a mode switched off", mode(false, u"EUR"_s), ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        open(Items(), QString(Shop()).replace(u"</shopcart>"_s, u"<payments>"_s + c.payments +
                                                                    u"</payments></shopcart>"_s));
        build();
        EXPECT_EQ(loaded().value(u"catalog"_s).toObject().value(u"currency"_s),
                  QJsonValue(QLatin1String(c.code)));
        EXPECT_TRUE(cartFile(u"qxsc.shopcart.js"_s)
                        .contains(u"SC_CURRENCY_CODE: \""_s + QLatin1String(c.code) + u"\","_s))
            << cartFile(u"qxsc.shopcart.js"_s).left(600).toStdString();
        site.reset();
    }
}

} // namespace uqxServerCatalog_test
