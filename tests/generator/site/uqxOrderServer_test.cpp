#include "generator/site/uqxCartFiles.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include "SharedUni/sNKUtilsHTML.h"

#include "support/ApacheServer.h"
#include "support/BrowserFlow.h"
#include "support/CartFixture.h"
#include "support/CheckoutScript.h"
#include "support/FileBytes.h"
#include "support/HostileValues.h"
#include "support/LoopbackBurst.h"
#include "support/MarkupCheck.h"
#include "support/PhpServer.h"
#include "support/ServedBuild.h"
#include "support/ServedScripts.h"
#include "support/ShopDataFiles.h"
#include "support/TestPaths.h"
#include "support/ZanvoTest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <functional>

namespace uqxOrderServer_test {

using namespace Qt::StringLiterals;

namespace {

// The program's templates as the repository holds them (the build enciphers its copies).
QString SourceTemplate(const QString &relative)
{
    return TestSourceDir() + u"/../data/templates/iserv/"_s + relative;
}

QString Item(const QString &uid, const QString &title, const QString &shopinfo)
{
    return u"<item uid=\""_s + uid + u"\" enabled=\"yes\"><shopinfo>"_s + shopinfo +
           u"</shopinfo><brickvals><brickval uid=\""_s + uid + u"-p\"><title>"_s + title +
           u"</title></brickval></brickvals></item>"_s;
}

// One kind of variant with two values; the second value has a price of its own.
QString Variants(const QString &kind, const QString &first, const QString &second,
                 const QString &reference, const QString &secondPrice)
{
    return u"<subitems_defs><subitem_def id=\"%1\" name=\"Kind\"><values><value id=\"%2\" "
           "name=\"One\"/><value id=\"%3\" name=\"Two\"/></values></subitem_def></subitems_defs>"
           "<subitems><subitem %1=\"%2\"><reference>%4-1</reference></subitem><subitem %1=\"%3\">"
           "<reference>%4-2</reference><price>%5</price></subitem></subitems>"_s.arg(
               kind, first, second, reference, secondPrice);
}

// The shop's products: a mug whose title would end its table cell and run as script (4 in
// stock, at most 5 an order), a shirt of two colours (keys
// "00" and "01", the second at 25) and a cap of two sizes (keys "1" and "2").
QString Items()
{
    return Item(u"p1"_s, u"Mug &lt;/td&gt;&lt;script&gt;alert(1)&lt;/script&gt;"_s,
                u"<price>10</price><reference>MUG</reference><pqtemax>5</pqtemax>"
                u"<quantity>4</quantity>"_s) +
           Item(u"p2"_s, u"Shirt"_s,
                u"<price>20</price><reference>SHIRT</reference>"_s +
                    Variants(u"co"_s, u"00"_s, u"01"_s, u"SHIRT"_s, u"25"_s)) +
           Item(u"p3"_s, u"Cap"_s,
                u"<price>8</price><reference>CAP</reference>"_s +
                    Variants(u"sz"_s, u"1"_s, u"2"_s, u"CAP"_s, u"9"_s));
}

// Sells no more than it has in stock, in the United States with a tax of 10 percent, delivers by
// post at 5 whatever the order, and knows a coupon of 10 percent and one that ended in 2020.
const QString kShop =
    u"<shopcart><order_stock_ignored>0</order_stock_ignored>"
    u"<countries><store_cnt>US</store_cnt><list>US;CA</list></countries>"
    u"<taxes><included>0</included><tax><uid>vat</uid><autoapply>1</autoapply><type>rate</type>"
    u"<label>Tax {RATE} %</label><zones>US=10</zones></tax></taxes>"
    u"<shipments_used>1</shipments_used><shipments><shipment used=\"yes\"><uid>dm1</uid>"
    u"<name>Post</name><shipping_zones><shipping_zone used=\"yes\"><zones>US</zones>"
    u"<ratesA><values>0:5</values></ratesA></shipping_zone></shipping_zones></shipment>"
    u"</shipments><rebates><enabled>1</enabled><coupons>"
    u"<coupon used=\"yes\"><codename>Save10</codename><label>Ten off</label><type>percent</type>"
    u"<value>10</value></coupon>"
    u"<coupon used=\"yes\"><codename>Old</codename><label>Old</label><type>percent</type>"
    u"<value>50</value><enddate><year>2020</year><month>1</month><day>31</day><hour>0</hour>"
    u"<minute>0</minute><second>0</second></enddate></coupon>"
    u"</coupons></rebates></shopcart>"_s;

QJsonObject JsonObjectOf(const QByteArray &bytes)
{
    return QJsonDocument::fromJson(bytes).object();
}

QString Compact(const QJsonValue &value)
{
    const QJsonDocument doc =
        value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    return QString::fromUtf8(doc.toJson(QJsonDocument::Compact));
}

// A text as PHP's htmlspecialchars() writes it with ENT_QUOTES.
QString PhpEscaped(QString text)
{
    return text.replace(u'&', u"&amp;"_s)
        .replace(u'<', u"&lt;"_s)
        .replace(u'>', u"&gt;"_s)
        .replace(u'"', u"&quot;"_s)
        .replace(u'\'', u"&#039;"_s);
}

} // namespace

class OrderServerTest : public CartTest
{
protected:
    void SetUp() override
    {
        CartTest::SetUp();
        if (!PhpServer::available())
            GTEST_SKIP() << PhpServer::missingMessage();
    }
    void TearDown() override
    {
        php.reset();
        site.reset();
        CartTest::TearDown();
    }

    // Publishes the shop's catalogue and server scripts into out() and serves them.
    void publish(bool realtimeStock = true, bool saved = true, bool accounts = false,
                 const QString &shop = kShop, const QString &items = Items())
    {
        // A case may publish more than once: the server and site of before go first.
        php.reset();
        site.reset();
        site = openSite(u"<general><lcid>1033</lcid><uniqueid>"_s + kCartUniqueID +
                        u"</uniqueid><currencydecimals>2</currencydecimals><userdateformat>"
                        u"dd/mm/yyyy</userdateformat></general><host><remote_site>"
                        u"www.example.com</remote_site></host>"_s +
                        shop +
                        u"<topics><topic uid=\"shop\" type=\"catalogue\"><general><name>Shop"
                        u"</name><useprice>1</useprice><usecart>1</usecart></general><data>"
                        u"<items>"_s +
                        items + u"</items></data></topic></topics>"_s);
        // The mails' labels are the site's messages, markup and a label's ":" as a site may
        // store them.
        WriteBytes(site->FDirData + u"_locales/LCSiteMessages-en.txt"_s,
                   "[General]\r\nOrder number long label=Order number\r\nTotal=<b>Total</b>:\r\n"
                   "Customer order text link=View your order\r\n"
                   "Merchant email subject=New order {OrderID}\r\n"
                   "Customer order email subject=Your order {OrderID} from {OrganizationName}\r\n");
        site->FML_LoadLCFiles();
        site->SetOrderFormEmail(u"orders@example.com"_s);
        site->SetUseISForm2mail(true);
        site->SetUseISForm2mailForOrders(true);
        site->SetUseISForm2mailSaveOrders(saved);
        site->SetUseAccounts(accounts);
        site->SetUseISForm2mailRealtimeStock(realtimeStock);
        site->SetOrderEmailAddURL(true);
        site->SetISDownloadFiles_MaxDays(17);
        site->SetMerchantEmailBcc(false);
        if (configure)
            configure(*site);
        const auto gen = generation(u"publish"_s);
        TQxCartRun run(*gen);
        QDir().mkpath(run.Folder);
        SaveShopcartData(run);
        SaveServerCatalog(run);
        SaveIServFiles(run);
        // The page's real-time stock script, which the receiver puts behind its table.
        WriteBytes(out() + u"_qxsc/qxsc.realtime.js"_s, "/* applies SC_RT_STOCK */\n");
        ASSERT_TRUE(StartPhpServer(php, out(), dir()));
    }

    QString puid(int index) const
    {
        TQxTopic *topic = site->FTopicList->Topics().at(0);
        return topic->ShopItem_GetPUID(topic->Item_GetAllItems().at(index));
    }

    // A good order: two mugs to the United States by post, paid in cash.
    LoopbackForm order(const QJsonArray &lines = {}, const QJsonObject &customer = {}) const
    {
        const QJsonArray posted =
            lines.isEmpty() ? QJsonArray{QJsonObject{
                                  {u"p"_s, puid(0)}, {u"v"_s, u""_s}, {u"q"_s, 2}, {u"m"_s, u""_s}}}
                            : lines;
        QJsonObject cust{{u"email"_s, u"ada@example.com"_s},
                         {u"firstname"_s, u"Ada"_s},
                         {u"lastname"_s, u"Lovelace"_s}};
        for (auto it = customer.begin(); it != customer.end(); ++it)
            cust[it.key()] = it.value();
        return {{"ctr", MakeOrderCheckCode(*site).toUtf8()},
                {"oid", "20260101-120000-ABCD"},
                {"lang", "en"},
                {"lines", Compact(posted).toUtf8()},
                {"cust", Compact(cust).toUtf8()},
                {"country", "US"},
                {"state", ""},
                {"dm", "dm1"},
                {"dz", "0"},
                {"pm", "p0000"},
                {"cpn", ""}};
    }

    static LoopbackForm with(LoopbackForm form, const QByteArray &name, const QByteArray &value)
    {
        bool found = false;
        for (auto &[key, old] : form) {
            if (key == name) {
                old = value;
                found = true;
            }
        }
        if (!found)
            form.append({name, value});
        return form;
    }

    LoopbackReply post(const LoopbackForm &form) const
    {
        return php->post(u"/_iserv/qxsc/o2m.php"_s, form);
    }

    QString data(const QString &name) const
    {
        return QString::fromUtf8(ReadHostDataFile(out() + u"_iserv/qxsc/data/"_s + name));
    }
    QStringList orderFiles() const
    {
        return QDir(out() + u"_iserv/qxsc/data/"_s)
            .entryList({u"order-*"_s}, QDir::Files, QDir::Name);
    }

    // The text of a data file of the order receiver as the flat-file helpers read it.
    QByteArray stored(const QString &name) const
    {
        return PhpOutput(u"require '"_s + out() +
                         u"_iserv/common/flatfile.php'; $t = znv_ff_read('qxsc', '"_s + name +
                         u"'); echo is_string($t) ? $t : '';"_s);
    }
    // The orders the receiver listed.
    qsizetype listedOrders() const { return stored(u"orders.txt"_s).count("\"oid\""); }
    QJsonObject storedOrder(const QString &oid) const
    {
        return JsonObjectOf(stored(u"order-"_s + oid + u".txt"_s));
    }
    // The real-time units left of a stock key.
    QJsonValue unitsLeft(const QString &key) const
    {
        return JsonObjectOf(stored(u"realtime.stock.json"_s))[u"stock"_s].toObject().value(key);
    }
    // Moves an order's time back by that many hours, in its file and in "orders.txt", as if it
    // had come in then.
    void setOrderBack(const QString &oid, int hours) const
    {
        const QString code = u"require '"_s + out() + u"_iserv/common/flatfile.php'; $oid = '"_s +
                             oid + u"'; $back = "_s + QString::number(hours) + uR"PHP( * 3600;
znv_ff_update('qxsc', 'order-' . $oid . '.txt', function ($t) use ($back) {
    $o = json_decode($t, true); $o['time'] -= $back; return json_encode($o); });
znv_ff_update('qxsc', 'orders.txt', function ($t) use ($oid, $back) {
    $lines = explode("
", $t);
    foreach ($lines as $i => $l) { $e = json_decode($l, true);
        if (is_array($e) && $e['oid'] === $oid) { $e['time'] -= $back; $lines[$i] = json_encode($e); } }
    return implode("
", $lines); });
echo 'moved';)PHP"_s;
        ASSERT_EQ(PhpOutput(code), "moved");
    }

    std::unique_ptr<PhpServer> php;
    // The case's own settings, made before the shop is published.
    std::function<void(TQxSite &)> configure;
};

// Each placeholder of the receiver and the status page stands once in its template and becomes
// the site's value at its own place; no placeholder is left, and none of those that would carry a
// secret is used.
TEST_F(OrderServerTest, Placeholders_BecomeTheSitesValuesAtTheirPlaces)
{
    publish();
    const QString o2mTemplate = QString::fromUtf8(ReadBytes(SourceTemplate(u"qxsc/o2m.php"_s)));
    const QString soTemplate = QString::fromUtf8(ReadBytes(SourceTemplate(u"qxsc/so.php"_s)));
    struct Case
    {
        const char *placeholder;
        QString line;
    };
    const QList<Case> cases = {
        {"%REALTIME_STOCK%", u"$realtime_stock = true;"_s},
        {"%BACKUP_ORDER%", u"$backup_order = true;"_s},
        {"%MERCHANT_TO%", u"$merchant_to = 'orders@example.com';"_s},
        {"%USE_HTTPS%", u"$use_https = false;"_s},
        {"%ORDER_EMAIL_ADD_URL%", u"$add_order_url = true;"_s},
        {"%MAX_PERIOD%", u"$max_period = 17;"_s},
        {"%ACCOUNTS_URL%", u"$accounts_url = '';"_s},
        {"%ACCOUNTS_USED%", u"$accounts_used = false;"_s},
        {"%COOKIE_ACCOUNT_INF%",
         u"$account_cookie = '"_s + site->GetSC_UID() + u"-account_inf';"_s},
        {"%MERCHANT_BCC%", u"$merchant_bcc = false;"_s},
        {"%MERCHANT_DATE_FORMAT%", u"$merchant_date_format = 'dd/mm/yyyy';"_s},
        {"%VO_CTR%", u"$order_ctr = '"_s + MakeOrderCheckCode(*site) + u"';"_s},
    };
    const QString script = QString::fromUtf8(ReadBytes(out() + u"_iserv/qxsc/o2m.php"_s));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.placeholder);
        EXPECT_EQ(o2mTemplate.count(QLatin1String(c.placeholder)), 1);
        EXPECT_EQ(script.count(c.line), 1);
    }
    EXPECT_EQ(soTemplate.count(u"%ERROR_MSG%"_s), 1);
    const QString status = QString::fromUtf8(ReadBytes(out() + u"_iserv/qxsc/so.php"_s));
    EXPECT_TRUE(
        status.contains(u"$msg = "_s +
                        EncodePHPLiteral(_("Sorry, the order $oid was not found. Please contact "
                                           "the administrator of the website for further "
                                           "information.")) +
                        u';'))
        << status.left(800).toStdString();
    static const QRegularExpression placeholder(u"%[A-Z_]+%"_s);
    for (const QString &text : {script, status}) {
        EXPECT_FALSE(placeholder.match(text).hasMatch())
            << placeholder.match(text).captured().toStdString();
    }
    for (const char *secret : {"%MAIL_ACCOUNT%", "%RECAPTCHA_SK%", "%TURNSTILE_SK%", "%CTR%"}) {
        EXPECT_FALSE(o2mTemplate.contains(QLatin1String(secret))) << secret;
        EXPECT_FALSE(soTemplate.contains(QLatin1String(secret))) << secret;
    }
}

TEST_F(OrderServerTest, TemplatesAndPublishedScripts_Lint)
{
    publish();
    for (const QString &file :
         {SourceTemplate(u"qxsc/o2m.php"_s), SourceTemplate(u"qxsc/so.php"_s),
          out() + u"_iserv/qxsc/o2m.php"_s, out() + u"_iserv/qxsc/so.php"_s}) {
        EXPECT_EQ(PhpLintError(file), QString()) << file.toStdString();
    }
}

// A line of an order mail: the site's label of that message as plain text without its ":", ": "
// and the value.
QString MailLine(const TQxSite &site, const char *message, const QString &value)
{
    QString label = HTMLToText(site._LC(QLatin1String(message))).trimmed();
    if (label.endsWith(u':'))
        label = label.chopped(1).trimmed();
    return label + u": "_s + value;
}

// Every order is worked out again from the catalogue: what the customer may choose is taken,
// anything the catalogue does not hold, or that it holds otherwise, is refused and neither
// stored nor mailed.
TEST_F(OrderServerTest, Orders_AreWorkedOutAgainAndRefusedWhenTheCatalogueDisagrees)
{
    publish(false);
    auto line = [](const QString &p, const QString &v, const QJsonValue &q) {
        return QJsonArray{QJsonObject{{u"p"_s, p}, {u"v"_s, v}, {u"q"_s, q}}};
    };
    struct Case
    {
        const char *what;
        LoopbackForm form;
        int status;
        QString error; // the refusal's code, or the total when taken
    };
    const QList<Case> cases = {
        // 2 x 10, delivery 5, tax 10 percent of the goods.
        {"a good order", order(), 200, u"27.00"_s},
        {"a good coupon, typed in any case", with(order(), "cpn", " save10 "), 200, u"24.80"_s},
        {"a variant of its own price", order(line(puid(1), u"01"_s, 1)), 200, u"32.50"_s},
        {"a client total that agrees", with(order(), "total", "27.00"), 200, u"27.00"_s},
        {"a tampered total", with(order(), "total", "1.00"), 400, u"total"_s},
        {"a forged check code", with(order(), "ctr", QByteArray(64, '0')), 403, u"ctr"_s},
        {"no check code", with(order(), "ctr", ""), 403, u"ctr"_s},
        {"an unknown product", order(line(u"zzzzzz"_s, {}, 1)), 400, u"product"_s},
        {"a variant of another product", order(line(puid(2), u"01"_s, 1)), 400, u"variant"_s},
        {"a variant of a product without any", order(line(puid(0), u"00"_s, 1)), 400, u"variant"_s},
        {"no variant of a product with variants", order(line(puid(1), {}, 1)), 400, u"variant"_s},
        {"a quantity over the limit", order(line(puid(0), {}, 6)), 400, u"quantity"_s},
        {"a quantity over the stock", order(line(puid(0), {}, 5)), 409, u"stock"_s},
        {"no quantity", order(line(puid(0), {}, 0)), 400, u"lines"_s},
        {"an expired coupon", with(order(), "cpn", "old"), 400, u"coupon"_s},
        {"an unknown coupon", with(order(), "cpn", "nothing"), 400, u"coupon"_s},
        {"an unknown delivery mode", with(order(), "dm", "dm9"), 400, u"delivery"_s},
        {"a mail address with a line break",
         order({}, {{u"email"_s, u"ada@example.com\r\nBcc: eve@example.com"_s}}), 400, u"email"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const qsizetype mailBefore = php->mail().size();
        const qsizetype filesBefore = orderFiles().size();
        const LoopbackReply reply = post(c.form);
        EXPECT_EQ(reply.status, c.status) << reply.body.toStdString();
        EXPECT_EQ(reply.header("Content-Type"), "application/json; charset=utf-8");
        const QJsonObject answer = JsonObjectOf(reply.body);
        if (c.status != 200) {
            EXPECT_EQ(answer[u"ok"_s].toBool(true), false);
            EXPECT_EQ(answer[u"error"_s].toString(), c.error);
            EXPECT_EQ(php->mail().size(), mailBefore);
            EXPECT_EQ(orderFiles().size(), filesBefore);
            continue;
        }
        ASSERT_TRUE(answer[u"ok"_s].toBool()) << reply.body.toStdString();
        const QString oid = answer[u"oid"_s].toString();
        // The number is the receiver's own, never the one posted.
        EXPECT_TRUE(QRegularExpression(u"^\\d{8}-\\d{6}-[A-Z]{4}$"_s).match(oid).hasMatch())
            << oid.toStdString();
        EXPECT_NE(oid, u"20260101-120000-ABCD"_s);
        EXPECT_EQ(QString::number(answer[u"total"_s].toDouble(), 'f', 2), c.error);
        const QJsonObject stored =
            JsonObjectOf(ReadHostDataFile(out() + u"_iserv/qxsc/data/order-"_s + oid + u".txt"_s));
        EXPECT_EQ(stored[u"email"_s].toString(), u"ada@example.com"_s);
        EXPECT_EQ(QString::number(stored[u"order"_s].toObject()[u"total"_s].toDouble(), 'f', 2),
                  c.error);
        EXPECT_TRUE(data(u"orders.txt"_s).contains(u"\"oid\":\""_s + oid + u'"'));
        // The merchant and the customer each get the order.
        const QString sent = QString::fromUtf8(php->mail().mid(mailBefore));
        EXPECT_EQ(sent.count(MailLine(*site, "Order number long label", oid)), 2)
            << sent.toStdString();
        EXPECT_TRUE(sent.contains(u"orders@example.com"_s));
        EXPECT_TRUE(sent.contains(MailLine(*site, "Total", c.error)));
    }
    EXPECT_EQ(orderFiles().size(), 4);
    EXPECT_TRUE(QuietPhpLog(*php));
}

// What a customer typed reaches the mail's body only: a line break cannot add a header.
TEST_F(OrderServerTest, CustomersTexts_StayInTheMailsBody)
{
    publish(false);
    const QString hostile = u"Lovelace\r\nBcc: eve@example.com"_s;
    const LoopbackReply reply = post(order({}, {{u"lastname"_s, hostile}, {u"notes"_s, hostile}}));
    ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
    const QByteArray sent = php->mail();
    ASSERT_FALSE(sent.isEmpty());
    // The body indents a value's further lines: no line of the capture starts a header of it.
    static const QRegularExpression header(u"(^|\\n)(bcc|cc|to):[^\\n]*eve@"_s,
                                           QRegularExpression::CaseInsensitiveOption);
    EXPECT_FALSE(header.match(QString::fromUtf8(sent)).hasMatch()) << sent.toStdString();
    EXPECT_TRUE(sent.contains("eve@example.com"));
}

// The real-time stock counts down under one lock with the check, and the page's stock script is
// written from it: an order for more than is left is refused.
TEST_F(OrderServerTest, RealtimeStock_CountsDownAndRefusesWhatIsNoLongerThere)
{
    publish(true);
    const auto mugs = [this](int q) {
        return order(QJsonArray{QJsonObject{{u"p"_s, puid(0)}, {u"v"_s, u""_s}, {u"q"_s, q}}});
    };
    ASSERT_EQ(post(mugs(2)).status, 200);
    const QString script = data(u"realtime.stock.js"_s);
    EXPECT_EQ(script,
              u"var SC_RT_STOCK = {\""_s + puid(0) + u"\":2};\n/* applies SC_RT_STOCK */\n"_s);
    const LoopbackReply refused = post(mugs(3));
    EXPECT_EQ(refused.status, 409);
    EXPECT_EQ(JsonObjectOf(refused.body)[u"error"_s].toString(), u"stock"_s);
    ASSERT_EQ(post(mugs(2)).status, 200);
    EXPECT_TRUE(data(u"realtime.stock.js"_s)
                    .startsWith(u"var SC_RT_STOCK = {\""_s + puid(0) + u"\":0};"_s));
    EXPECT_EQ(post(mugs(1)).status, 409);
    // A variant is counted under its product and key.
    const LoopbackReply shirt =
        post(order(QJsonArray{QJsonObject{{u"p"_s, puid(1)}, {u"v"_s, u"01"_s}, {u"q"_s, 1}}}));
    EXPECT_EQ(shirt.status, 200);
    EXPECT_EQ(orderFiles().size(), 3);
}

// One address posts only so many orders in the window.
TEST_F(OrderServerTest, OneAddress_IsLimitedInOrders)
{
    publish(false);
    int taken = 0;
    int status = 0;
    for (int i = 0; i < 25 && status != 429; ++i) {
        status = post(with(order(), "cpn", "nothing")).status;
        if (status != 429)
            ++taken;
    }
    EXPECT_EQ(status, 429);
    EXPECT_EQ(taken, 20);
    EXPECT_EQ(JsonObjectOf(post(order()).body)[u"error"_s].toString(), u"busy"_s);
}

// The status page opens only with the order's own code; it shows the order as the receiver
// worked it out, escaped, and a page the markup checker finds sound.
TEST_F(OrderServerTest, StatusPage_OpensOnlyWithTheOrdersCode)
{
    publish(false);
    const LoopbackReply first = post(order());
    const LoopbackReply second = post(order());
    ASSERT_EQ(first.status, 200);
    ASSERT_EQ(second.status, 200);
    const QJsonObject answer = JsonObjectOf(first.body);
    const QString oid = answer[u"oid"_s].toString();
    const QString other = JsonObjectOf(second.body)[u"oid"_s].toString();
    const QString link = answer[u"status"_s].toString();
    ASSERT_TRUE(link.startsWith(u"_iserv/qxsc/so.php?oid="_s)) << link.toStdString();

    const LoopbackReply page = php->get(u'/' + link);
    EXPECT_EQ(page.status, 200);
    const QString html = QString::fromUtf8(page.body);
    EXPECT_TRUE(html.contains(oid));
    EXPECT_TRUE(html.contains(u"27.00"_s));
    EXPECT_TRUE(html.contains(u"MUG"_s));
    EXPECT_EQ(page.header("Referrer-Policy"), "no-referrer");
    const MarkupReport report = CheckMarkup(html);
    EXPECT_TRUE(report.ran) << report.error.toStdString();
    EXPECT_EQ(report.problems, QStringList());

    const QString token = link.mid(link.indexOf(u"&t="_s) + 3);
    const QString message = _("Sorry, the order $oid was not found. Please contact the "
                              "administrator of the website for further information.");
    struct Case
    {
        const char *what;
        QString query;
        QString shownOid;
    };
    const QList<Case> cases = {
        {"no code", u"oid="_s + oid, oid},
        {"a wrong code", u"oid="_s + oid + u"&t="_s + QString(64, u'0'), oid},
        {"another order's code", u"oid="_s + other + u"&t="_s + token, other},
        {"a path for a number", u"oid=..%2F..%2Fcommon%2Fconfig&t="_s + token,
         u"../../common/config"_s},
        {"markup for a number", u"oid=%3Cb%3Ex%3C%2Fb%3E"_s, u"&lt;b&gt;x&lt;/b&gt;"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const LoopbackReply refused = php->get(u"/_iserv/qxsc/so.php?"_s + c.query);
        EXPECT_EQ(refused.status, 404);
        const QString body = QString::fromUtf8(refused.body);
        EXPECT_TRUE(body.contains(PhpEscaped(message).replace(u"$oid"_s, c.shownOid)))
            << body.toStdString();
        EXPECT_FALSE(body.contains(u"27.00"_s));
        EXPECT_FALSE(body.contains(u"<b>"_s));
    }
}

// Prices that hold the shop's taxes become the customer's zone's; quantity prices, a weight
// table beyond its highest weight and a coupon off the delivery are worked out as the cart does.
TEST_F(OrderServerTest, PricesWithTaxes_QuantityPricesAndDeliveryRates)
{
    const QString shop =
        u"<shopcart><countries><store_cnt>FR</store_cnt><list>FR;DE</list></countries>"
        u"<taxes><included>1</included><tax><uid>vat</uid><autoapply>1</autoapply>"
        u"<type>rate</type><label>VAT {RATE} %</label><zones>FR=20{CRLF}DE=10</zones></tax>"
        u"</taxes><shipments_used>1</shipments_used><shipments><shipment used=\"yes\">"
        u"<uid>dm1</uid><name>Post</name><shipping_zones><shipping_zone used=\"yes\">"
        u"<zones>FR;DE</zones><ratesW><max>2</max><values>0:4</values>"
        u"<unitvalue_beyong_max>3</unitvalue_beyong_max></ratesW></shipping_zone>"
        u"</shipping_zones></shipment></shipments><rebates><enabled>1</enabled><coupons>"
        u"<coupon used=\"yes\"><codename>Ship</codename><label>Half delivery</label>"
        u"<type>shipping</type><shippingtype>percent</shippingtype><value>50</value></coupon>"
        u"</coupons></rebates></shopcart>"_s;
    publish(false, true, false, shop,
            Item(u"m1"_s, u"Mug"_s,
                 u"<price>12</price><reference>MUG</reference><shippingweight>1"
                 u"</shippingweight><prices_qty>3:9</prices_qty>"_s));
    const auto mugs = [this](int q, const QByteArray &country, const QByteArray &coupon) {
        return with(
            with(order(QJsonArray{QJsonObject{{u"p"_s, puid(0)}, {u"v"_s, u""_s}, {u"q"_s, q}}}),
                 "country", country),
            "cpn", coupon);
    };
    struct Case
    {
        const char *what;
        LoopbackForm form;
        const char *total;
    };
    const QList<Case> cases = {
        // 12 holds 20 percent: 10 net, 11 with the German 10 percent; 2 kg cost 4.
        {"two to Germany", mugs(2, "DE", ""), "26.00"},
        // From 3 units 9 a unit: 8.25 in Germany; 3 kg: 4 + 3 for the kilo beyond 2.
        {"three to Germany", mugs(3, "DE", ""), "31.75"},
        {"three to Germany, half the delivery off", mugs(3, "DE", "ship"), "28.25"},
        {"two in the shop's own country", mugs(2, "FR", ""), "28.00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const LoopbackReply reply = post(c.form);
        EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
        EXPECT_EQ(QString::number(JsonObjectOf(reply.body)[u"total"_s].toDouble(), 'f', 2),
                  QLatin1String(c.total))
            << reply.body.toStdString();
    }
}

// Without orders kept on the host an order is mailed alone, and no status page is offered. With
// customer accounts the mails carry the status page's whole address on the site's own host.
TEST_F(OrderServerTest, Mails_LinkOnlyTheSitesOwnPages)
{
    publish(false, false);
    const LoopbackReply mailed = post(order());
    ASSERT_EQ(mailed.status, 200) << mailed.body.toStdString();
    const QJsonObject answer = JsonObjectOf(mailed.body);
    EXPECT_FALSE(answer.contains(u"status"_s));
    EXPECT_EQ(orderFiles(), QStringList());
    EXPECT_FALSE(QFileInfo::exists(out() + u"_iserv/qxsc/so.php"_s));
    const QString alone = QString::fromUtf8(php->mail());
    EXPECT_EQ(alone.count(MailLine(*site, "Order number long label", answer[u"oid"_s].toString())),
              2);
    EXPECT_FALSE(alone.contains(u"so.php"_s));
    php.reset();

    publish(false, true, true);
    const LoopbackReply linked = post(order());
    ASSERT_EQ(linked.status, 200) << linked.body.toStdString();
    const QString oid = JsonObjectOf(linked.body)[u"oid"_s].toString();
    const QString sent = QString::fromUtf8(php->mail().mid(alone.toUtf8().size()));
    // Both the merchant's mail and the customer's.
    EXPECT_EQ(sent.count(u"http://www.example.com/_iserv/qxsc/so.php?oid="_s + oid + u"&t="_s), 2)
        << sent.toStdString();
    EXPECT_TRUE(sent.contains(u"http://www.example.com/_accounts.php"_s));
    // The request's own host (the test server's) never names a link.
    const QRegularExpression status(
        QRegularExpression::escape(MailLine(*site, "Customer order text link", QString())) +
        u"(\\S+)"_s);
    for (auto it = status.globalMatch(sent); it.hasNext();) {
        const QString link = it.next().captured(1);
        EXPECT_TRUE(link.startsWith(u"http://www.example.com/"_s)) << link.toStdString();
    }
}

// The orders and the stock table lie where the web server hands out nothing.
TEST_F(OrderServerTest, Apache_DeniesTheOrdersData)
{
    if (!ApacheServer::available())
        GTEST_SKIP() << ApacheServer::missingMessage();
    publish(true);
    const LoopbackReply taken = post(order());
    ASSERT_EQ(taken.status, 200);
    const QString oid = JsonObjectOf(taken.body)[u"oid"_s].toString();
    php.reset();
    QStringList paths;
    // The receiver's files as it stores them, behind their guard line.
    for (const QString &name : {u"order-"_s + oid + u".txt.php"_s, u"orders.txt.php"_s,
                                u"realtime.stock.json.php"_s, u"o2m-rate.json.php"_s, u""_s}) {
        ASSERT_TRUE(QFileInfo(out() + u"_iserv/qxsc/data/"_s + name).exists())
            << name.toStdString();
        paths << u"/_iserv/qxsc/data/"_s + name;
    }
    EXPECT_TRUE(ApacheRefuses(out(), dir(), paths));
    ApacheServer apache(out(), dir());
    ASSERT_TRUE(apache.start()) << apache.errorString().toStdString();
    // The folder the receiver made on the host lets the pages load the stock it counts down.
    const LoopbackReply stock = apache.get(u"/_iserv/qxsc/data/realtime.stock.js"_s);
    EXPECT_EQ(stock.status, 200) << apache.errorLog().toStdString();
    EXPECT_TRUE(stock.body.contains("SC_RT_STOCK"));
}

// The customer's mail is written in the order's language with the publication's texts of it, the
// shop's in the main language. The texts are the site's messages as plain lines, a label without
// its ":"; a language without texts, or a code that is not one, gets the main language's.
TEST_F(OrderServerTest, Mails_InTheOrdersLanguage)
{
    publish(false);
    const QJsonObject main = JsonObjectOf(
        PhpOutput(u"echo json_encode(include '"_s + out() + u"_iserv/qxsc/texts.php');"_s));
    EXPECT_EQ(main[u"order"_s].toString(), u"Order number"_s);
    EXPECT_EQ(main[u"total"_s].toString(), u"Total"_s);
    EXPECT_EQ(main[u"customer_subject"_s].toString(),
              u"Your order {OrderID} from {OrganizationName}"_s);
    WriteBytes(out() + u"_iserv/qxsc/texts-de.php"_s,
               "<?php return array( 'customer_subject' => 'Ihre Bestellung {OrderID} bei "
               "{OrganizationName}', 'thanks' => \"Danke,\r\n{ClientEmail}.\", 'order' => "
               "'Bestellnummer', 'total' => 'Summe', 'organization' => 'Laden' );");
    const auto marks = [this](QString text, const QString &oid) {
        return text.replace(u"{OrderID}"_s, oid)
            .replace(u"{OrganizationName}"_s, site->OrganizationName());
    };
    for (const char *lang : {"de", "it", "../de"}) {
        SCOPED_TRACE(lang);
        const qsizetype before = php->mail().size();
        const LoopbackReply reply = post(with(order(), "lang", lang));
        ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
        const QString oid = JsonObjectOf(reply.body)[u"oid"_s].toString();
        const QString sent = QString::fromUtf8(php->mail().mid(before));
        // The shop's mail, in the main language whatever the order's.
        EXPECT_TRUE(sent.contains(u"Subject: "_s +
                                  marks(site->_LC(u"Merchant email subject"_s), oid).trimmed()))
            << sent.toStdString();
        EXPECT_EQ(sent.count(MailLine(*site, "Order number long label", oid)),
                  QLatin1String(lang) == u"de"_s ? 1 : 2);
        if (QLatin1String(lang) == u"de"_s) {
            EXPECT_TRUE(sent.contains(u"Subject: Ihre Bestellung "_s + oid + u" bei Laden"_s));
            EXPECT_TRUE(sent.contains(u"Danke, ada@example.com."_s));
            EXPECT_TRUE(sent.contains(u"Bestellnummer: "_s + oid));
            EXPECT_TRUE(sent.contains(u"Summe: "_s));
            // A text the language's file leaves out is the English one.
            EXPECT_TRUE(sent.contains(u"Date: "_s));
        } else {
            EXPECT_FALSE(sent.contains(u"Bestellnummer"_s));
        }
    }
}

// The checkout of the build site's shop, run in a browser over its publication: the order goes to
// the real receiver, which takes, stores and mails it, and the page shows the receiver's number.
class OrderFlowTest : public ServedBuildTest
{};

TEST_F(OrderFlowTest, Checkout_PostsToTheRealReceiverAndShowsItsConfirmation)
{
    const QString base = buildAndServe(*site, u"publish"_s);
    ASSERT_FALSE(base.isEmpty());
    result = RunBrowserFlow(u"h.allowFailedRequest(\"/_frame/\");\n"_s + CheckoutScript::kFillCart +
                                CheckoutScript::kFillForm + uR"JS(
const answers = [];
page.on("response", async (r) => {
  if (r.url().includes("o2m.php"))
    answers.push(r.status());
});
await h.goto("_checkout.html");
await fill();
await next(2);
await fillForm("ada@example.com");
await page.click("input[name='saleterms']");
await next(3);
await next(4);
await next(5);
await page.click(".qxsc-co-validate");
await h.waitFor(".qxsc-co-thanks");
return { answers, oid: await page.evaluate(() => $(".qxsc-co-oid strong").text()),
  count: await page.evaluate(() => QXSC.cart.count()) };
)JS"_s,
                            base, 90000);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.dialogs, QStringList());
    const QJsonObject r = result.result.toObject();
    EXPECT_EQ(r[u"answers"_s].toArray(), QJsonArray({200}));
    EXPECT_EQ(r[u"count"_s].toInt(), 0);
    const QString oid = r[u"oid"_s].toString();
    ASSERT_TRUE(QRegularExpression(u"^\\d{8}-\\d{6}-[A-Z]{4}$"_s).match(oid).hasMatch())
        << oid.toStdString();
    const QJsonObject stored = JsonObjectOf(
        ReadHostDataFile(site->FDirOutputPublish + u"_iserv/qxsc/data/order-"_s + oid + u".txt"_s));
    EXPECT_EQ(stored[u"email"_s].toString(), u"ada@example.com"_s);
    EXPECT_EQ(stored[u"order"_s].toObject()[u"units"_s].toInt(), 2);
    const QString sent = QString::fromUtf8(server->mail());
    // The shop's mail, the customer's and the shop's copy of it.
    EXPECT_EQ(sent.count(MailLine(*site, "Order number long label", oid)), 3) << sent.toStdString();
    EXPECT_TRUE(sent.contains(u"orders@example.org"_s));
}

// The mails' texts are the site's stored messages and organisation name: whatever they hold, the
// texts file stays valid PHP that gives them back, and the receiver still takes and mails orders.
TEST_F(OrderServerTest, MailTexts_HostileMessagesStayInsideTheirLiterals)
{
    publish(false);
    const auto oneLine = [](QString text) {
        return text.replace(u'\r', u' ').replace(u'\n', u' ').toUtf8();
    };
    for (const HostileValue &v : HostileValues()) {
        SCOPED_TRACE(v.what);
        WriteBytes(site->FDirData + u"_locales/LCSiteMessages-en.txt"_s,
                   "[General]\r\nOrder number long label=" + oneLine(v.value) +
                       "\r\nCustomer order email subject=" + oneLine(v.value) +
                       "\r\nOrder thanks message=" + oneLine(v.value) + "\r\n");
        site->FML_LoadLCFiles();
        site->SetOrganizationName(v.value);
        const auto gen = generation(u"publish"_s);
        TQxCartRun run(*gen);
        SaveIServFiles(run);
        const QString texts = out() + u"_iserv/qxsc/texts.php"_s;
        EXPECT_EQ(PhpLintError(texts), QString());
        const QJsonObject read =
            JsonObjectOf(PhpOutput(u"echo json_encode(include '"_s + texts + u"');"_s));
        EXPECT_EQ(read[u"thanks"_s].toString(),
                  HTMLToText(site->_LC(u"Order thanks message"_s)).trimmed());
        const LoopbackReply reply = post(order());
        EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
    }
}

// A cancelled order gives its units back to the real-time stock, once, whoever cancels it: the
// accounts page and the orders view both set the status through the shared function.
TEST_F(OrderServerTest, CancelledOrder_GivesItsUnitsBackOnce)
{
    publish(true);
    const auto mugs = [this](int q) {
        return order(QJsonArray{QJsonObject{{u"p"_s, puid(0)}, {u"v"_s, u""_s}, {u"q"_s, q}}});
    };
    const LoopbackReply taken = post(mugs(3));
    ASSERT_EQ(taken.status, 200) << taken.body.toStdString();
    const QString oid = JsonObjectOf(taken.body)[u"oid"_s].toString();
    const QString left = u"var SC_RT_STOCK = {\""_s + puid(0) + u"\":"_s;
    EXPECT_TRUE(data(u"realtime.stock.js"_s).startsWith(left + u"1};"_s));
    const QString cancel = u"require '"_s + out() +
                           u"_iserv/common/com.php'; echo json_encode("
                           u"znv_order_set_status('"_s +
                           oid + u"', 'cancelled') !== null);"_s;
    EXPECT_EQ(PhpOutput(cancel), "true");
    EXPECT_TRUE(data(u"realtime.stock.js"_s).startsWith(left + u"4};"_s))
        << data(u"realtime.stock.js"_s).toStdString();
    // Cancelled again, it gives nothing more.
    EXPECT_EQ(PhpOutput(cancel), "true");
    EXPECT_TRUE(data(u"realtime.stock.js"_s).startsWith(left + u"4};"_s));
    EXPECT_TRUE(data(u"orders.txt"_s).contains(u"\"status\":\"cancelled\""_s));
    EXPECT_EQ(post(mugs(4)).status, 200);
}

// The order keeps the shop's currency, the one the payment notification checks the payment
// against: the currency of the shop's payment mode, in upper case; none without such a mode.
TEST_F(OrderServerTest, Orders_KeepTheShopsCurrency)
{
    const QString mode = u"<payments><payment><enabled>1</enabled><fields><field "
                         u"name=\"currency\"><var_name>PW_TEST_CURRENCY</var_name><value> eur "
                         u"</value></field></fields></payment></payments></shopcart>"_s;
    const struct
    {
        const char *what;
        QString shop;
        const char *currency;
    } cases[] = {
        {"a payment mode in euros", QString(kShop).replace(u"</shopcart>"_s, mode), "EUR"},
        {"no payment mode", kShop, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        publish(false, true, false, c.shop);
        const LoopbackReply reply = post(order());
        ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
        const QJsonObject stored = JsonObjectOf(
            ReadHostDataFile(out() + u"_iserv/qxsc/data/order-"_s +
                             JsonObjectOf(reply.body)[u"oid"_s].toString() + u".txt"_s));
        EXPECT_EQ(stored[u"currency"_s], QJsonValue(QLatin1String(c.currency)));
        php.reset();
    }
}

// A coupon the shop gave to a customer's account counts once, and not after its last day; a
// code the account does not hold, or an address without an account, is the shop's coupon alone.
TEST_F(OrderServerTest, AccountCoupons_CountOnceAndUntilTheyExpire)
{
    const QString more = u"<coupon used=\"yes\"><codename>Five</codename><label>Five off</label>"
                         u"<type>percent</type><value>5</value></coupon>"
                         u"<coupon used=\"yes\"><codename>Extra</codename><label>Extra</label>"
                         u"<type>percent</type><value>5</value></coupon></coupons>"_s;
    publish(false, true, true, QString(kShop).replace(u"</coupons>"_s, more));
    // The accounts application as a publication with accounts lays it out.
    const QString accounts = out() + u"_iserv/accounts/"_s;
    WriteBytes(accounts + u"lib.php"_s, ReadBytes(SourceTemplate(u"accounts/lib.php"_s)));
    const auto coupon = [](const char *id, const char *code, const char *expires) {
        return QJsonObject{{u"id"_s, QLatin1String(id)},
                           {u"code"_s, QLatin1String(code)},
                           {u"description"_s, u""_s},
                           {u"expires"_s, QLatin1String(expires)},
                           {u"used"_s, false}};
    };
    const QString accountFile =
        accounts + u"data/u-"_s +
        QString::fromLatin1(
            QCryptographicHash::hash("acc:ada@example.com", QCryptographicHash::Sha256).toHex()) +
        u".json"_s;
    WriteBytes(
        accountFile,
        QJsonDocument(QJsonObject{{u"email"_s, u"ada@example.com"_s},
                                  {u"hash"_s, u"$2y$10$notarealhash"_s},
                                  {u"created"_s, 1767225600},
                                  {u"confirmed"_s, true},
                                  {u"active"_s, true},
                                  {u"coupons"_s, QJsonArray{coupon("c1", "save10", ""),
                                                            coupon("c2", "five", "20200131")}}})
            .toJson(QJsonDocument::Compact));

    const auto typed = [this](const QByteArray &code, const QString &email = u"ada@example.com"_s) {
        return with(order({}, {{u"email"_s, email}}), "cpn", code);
    };
    struct Case
    {
        const char *what;
        LoopbackForm form;
        int status;
        QString answer; // the refusal's code, or the total when taken
    };
    const QList<Case> cases = {
        {"the account's coupon, in another case", typed(" Save10 "), 200, u"24.80"_s},
        {"the same coupon again", typed("SAVE10"), 400, u"coupon"_s},
        {"the account's coupon past its last day", typed("five"), 400, u"coupon"_s},
        {"a shop's code the account does not hold", typed("extra"), 200, u"25.90"_s},
        {"the used code from an address without an account", typed("save10", u"bob@example.com"_s),
         200, u"24.80"_s},
    };
    QString firstOid;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const qsizetype filesBefore = orderFiles().size();
        const LoopbackReply reply = post(c.form);
        EXPECT_EQ(reply.status, c.status) << reply.body.toStdString();
        const QJsonObject answer = JsonObjectOf(reply.body);
        if (c.status != 200) {
            EXPECT_EQ(answer[u"error"_s].toString(), c.answer);
            EXPECT_EQ(orderFiles().size(), filesBefore);
            continue;
        }
        EXPECT_EQ(QString::number(answer[u"total"_s].toDouble(), 'f', 2), c.answer);
        if (firstOid.isEmpty())
            firstOid = answer[u"oid"_s].toString();
    }
    // The coupon names the order that used it; the others are as they were.
    const QJsonArray coupons = JsonObjectOf(ReadHostDataFile(accountFile))[u"coupons"_s].toArray();
    ASSERT_EQ(coupons.size(), 2);
    const QJsonObject used = coupons.at(0).toObject();
    EXPECT_EQ(used[u"used"_s], QJsonValue(true));
    EXPECT_EQ(used[u"used_oid"_s].toString(), firstOid);
    EXPECT_GT(used[u"used_time"_s].toInteger(), 0);
    EXPECT_EQ(coupons.at(1).toObject(), coupon("c2", "five", "20200131"));
    EXPECT_TRUE(php->log().indexOf("PHP Warning") < 0) << php->log().toStdString();
    EXPECT_TRUE(php->log().indexOf("PHP Fatal") < 0) << php->log().toStdString();
}

// A product's per-order maximum and its stock count the units of all the order's lines: split
// over several lines (or over variants of one stock key) the product buys no more than whole.
TEST_F(OrderServerTest, SplitLines_CountWholeAgainstTheMaximumAndTheStock)
{
    for (const bool realtime : {false, true}) {
        SCOPED_TRACE(realtime ? "real-time stock" : "the catalogue's stock");
        publish(realtime);
        // The mug: at most 5 an order, 4 in stock.
        const auto mugs = [this](std::initializer_list<int> quantities) {
            QJsonArray lines;
            for (int q : quantities)
                lines.append(QJsonObject{{u"p"_s, puid(0)}, {u"v"_s, u""_s}, {u"q"_s, q}});
            return order(lines);
        };
        struct Case
        {
            const char *what;
            LoopbackForm form;
            int status;
            const char *error;
        };
        const QList<Case> cases = {
            {"two lines over the maximum", mugs({3, 3}), 400, "quantity"},
            {"three lines over the maximum", mugs({2, 2, 2}), 400, "quantity"},
            {"two lines within the maximum, over the stock", mugs({2, 3}), 409, "stock"},
            {"two lines that the stock holds", mugs({2, 2}), 200, ""},
            {"one more unit after them", mugs({1}), realtime ? 409 : 200, realtime ? "stock" : ""},
        };
        const qsizetype listedBefore = listedOrders();
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            const qsizetype mailBefore = php->mail().size();
            const LoopbackReply reply = post(c.form);
            EXPECT_EQ(reply.status, c.status) << reply.body.toStdString();
            if (c.status == 200)
                continue;
            EXPECT_EQ(JsonObjectOf(reply.body)[u"error"_s].toString(), QLatin1String(c.error));
            EXPECT_EQ(php->mail().size(), mailBefore);
        }
        EXPECT_EQ(listedOrders() - listedBefore, realtime ? 1 : 2);
        if (realtime) {
            EXPECT_EQ(unitsLeft(puid(0)), QJsonValue(0));
        }
    }
}

// A fixed shipping coupon takes its amount off the delivery whatever its size, a percentage its
// share: the catalogue names the kind ("1.00 off" a delivery of 5 leaves 4).
TEST_F(OrderServerTest, ShippingCoupons_TakeTheirOwnKindOffTheDelivery)
{
    const QString coupons =
        u"<coupon used=\"yes\"><codename>Ship1</codename><label>One off</label><type>shipping"
        u"</type><shippingtype>fixed</shippingtype><value>1</value></coupon>"
        u"<coupon used=\"yes\"><codename>Cent</codename><label>Cent off</label><type>shipping"
        u"</type><shippingtype>fixed</shippingtype><value>0.5</value></coupon>"
        u"<coupon used=\"yes\"><codename>Half</codename><label>Half</label><type>shipping</type>"
        u"<shippingtype>percent</shippingtype><value>50</value></coupon>"
        u"<coupon used=\"yes\"><codename>Free</codename><label>Free</label><type>shipping</type>"
        u"<shippingtype>percent</shippingtype><value>100</value></coupon>"
        u"<coupon used=\"yes\"><codename>Big</codename><label>Big</label><type>shipping</type>"
        u"<shippingtype>fixed</shippingtype><value>9</value></coupon>"_s;
    publish(false, true, false, QString(kShop).replace(u"</coupons>"_s, coupons + u"</coupons>"_s));
    // 2 mugs at 10 with 10 percent tax, then the delivery of 5.
    const struct
    {
        const char *code;
        const char *charged;
        const char *total;
    } cases[] = {
        {"ship1", "4.00", "26.00"}, {"cent", "4.50", "26.50"}, {"half", "2.50", "24.50"},
        {"free", "0.00", "22.00"},  {"big", "0.00", "22.00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        const LoopbackReply reply = post(with(order(), "cpn", c.code));
        ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
        const QString oid = JsonObjectOf(reply.body)[u"oid"_s].toString();
        const QJsonObject worked = storedOrder(oid)[u"order"_s].toObject();
        EXPECT_EQ(
            QString::number(worked[u"delivery"_s].toObject()[u"charged"_s].toDouble(), 'f', 2),
            QLatin1String(c.charged));
        EXPECT_EQ(QString::number(worked[u"total"_s].toDouble(), 'f', 2), QLatin1String(c.total));
    }
}

// The order form's block lists hold on the server too: an order of a blocked e-mail address or
// from a blocked visitor's address is refused, neither stored nor mailed.
TEST_F(OrderServerTest, BlockLists_RefuseTheOrderOnTheServer)
{
    struct Case
    {
        const char *what;
        QString emails;
        QString addresses;
        QString email;
        int status;
    };
    const QList<Case> cases = {
        {"a listed e-mail, in another case", u"spam@example.org\r\nEve@Example.COM"_s,
         u"10.0.0.1"_s, u"eve@example.com"_s, 403},
        {"an e-mail that is not listed", u"spam@example.org\r\nEve@Example.COM"_s, u"10.0.0.1"_s,
         u"ada@example.com"_s, 200},
        {"the visitor's address", QString(), u"10.0.0.1\r\n 127.0.0.1 "_s, u"ada@example.com"_s,
         403},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        configure = [&c](TQxSite &s) {
            s.SetOrderFormEmailBlacklist(c.emails);
            s.SetOrderFormIPBlacklist(c.addresses);
        };
        publish(false);
        const QByteArray mailBefore = php->mail();
        const QByteArray listBefore = stored(u"orders.txt"_s);
        const LoopbackReply reply = post(order({}, {{u"email"_s, c.email}}));
        EXPECT_EQ(reply.status, c.status) << reply.body.toStdString();
        if (c.status == 200)
            continue;
        EXPECT_EQ(JsonObjectOf(reply.body)[u"error"_s].toString(), u"blocked"_s);
        EXPECT_EQ(php->mail(), mailBefore);
        EXPECT_EQ(stored(u"orders.txt"_s), listBefore);
    }
}

// A delivery mode stored without a uid is ordered under the uid the page gives it: the catalogue
// of the order service knows it by the same one.
TEST_F(OrderServerTest, DeliveryModeWithoutUid_IsOrderedUnderThePagesUid)
{
    // The page's data script, from the program's own template.
    ASSERT_TRUE(QFile::copy(TestSourceDir() + u"/../data/templates/shopcart/qxsc.data.js"_s,
                            templates() + u"qxsc.data.js"_s));
    publish(false, true, false, QString(kShop).replace(u"<uid>dm1</uid>"_s, QString()));
    const QString data = QString::fromUtf8(ReadBytes(out() + u"_qxsc/qxsc.data.js"_s));
    const QRegularExpressionMatch mode =
        QRegularExpression(u"SC_DELMODES: \\[\\[ \"([^\"]+)\""_s).match(data);
    ASSERT_TRUE(mode.hasMatch()) << data.toStdString();
    const LoopbackReply reply = post(with(order(), "dm", mode.captured(1).toUtf8()));
    EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
    EXPECT_EQ(QString::number(JsonObjectOf(reply.body)[u"total"_s].toDouble(), 'f', 2), u"27.00"_s);
}

// An unpaid order gives the real-time stock it took back once it has waited longer than the
// hold time: once, even with many orders arriving at that moment; a paid order keeps it.
TEST_F(OrderServerTest, UnpaidOrders_GiveTheirStockBackAfterTheHoldTime)
{
    // Orders that arrive at once are served at once.
    qputenv("PHP_CLI_SERVER_WORKERS", "8");
    publish(true);
    qunsetenv("PHP_CLI_SERVER_WORKERS");
    const auto mugs = [this](int q) {
        return order(QJsonArray{QJsonObject{{u"p"_s, puid(0)}, {u"v"_s, u""_s}, {u"q"_s, q}}});
    };
    const auto oidOf = [](const LoopbackReply &reply) {
        return JsonObjectOf(reply.body)[u"oid"_s].toString();
    };
    // Two mugs paid, then one unpaid: 1 left of 4.
    const LoopbackReply paid = post(mugs(2));
    ASSERT_EQ(paid.status, 200) << paid.body.toStdString();
    const LoopbackReply unpaid = post(mugs(1));
    ASSERT_EQ(unpaid.status, 200) << unpaid.body.toStdString();
    EXPECT_EQ(PhpOutput(u"require '"_s + out() +
                        u"_iserv/common/com.php'; echo json_encode("
                        u"znv_order_set_status('"_s +
                        oidOf(paid) + u"', 'paid') !== null);"_s),
              "true");
    EXPECT_EQ(unitsLeft(puid(0)), QJsonValue(1));
    // Within the hold time (168 hours) nothing comes back, and a paid order never gives back.
    setOrderBack(oidOf(unpaid), 167);
    setOrderBack(oidOf(paid), 300);
    EXPECT_EQ(post(mugs(2)).status, 409);
    EXPECT_EQ(storedOrder(oidOf(unpaid))[u"status"_s].toString(), u"received"_s);

    // Past it, the unpaid order is cancelled and its unit is for sale again, once, however many
    // orders come in at that moment: 2 units for eight orders of one.
    setOrderBack(oidOf(unpaid), 2);
    const LoopbackForm one = mugs(1);
    std::vector<int> statuses;
    for (const LoopbackReply &reply : LoopbackBurst(8, [&](int) {
             return LoopbackPost(php->port(), "/_iserv/qxsc/o2m.php", one, {}, 20000);
         }))
        statuses.push_back(reply.status);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 200), 2);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 409), 6);
    EXPECT_EQ(unitsLeft(puid(0)), QJsonValue(0));
    EXPECT_EQ(post(mugs(1)).status, 409);
    const QJsonObject released = storedOrder(oidOf(unpaid));
    EXPECT_EQ(released[u"status"_s].toString(), u"cancelled"_s);
    EXPECT_GT(released[u"released"_s].toInteger(), 0);
    EXPECT_EQ(storedOrder(oidOf(paid))[u"status"_s].toString(), u"paid"_s);
    EXPECT_TRUE(stored(u"orders.txt"_s).contains("\"status\":\"cancelled\""));
    // Opened again by hand and cancelled once more, it gives nothing a second time.
    for (const char *status : {"paid", "cancelled"}) {
        EXPECT_EQ(PhpOutput(u"require '"_s + out() +
                            u"_iserv/common/com.php'; echo json_encode(znv_order_set_status('"_s +
                            oidOf(unpaid) + u"', '"_s + QLatin1String(status) + u"') !== null);"_s),
                  "true");
    }
    EXPECT_EQ(unitsLeft(puid(0)), QJsonValue(0));
    EXPECT_TRUE(QuietPhpLog(*php));
}

} // namespace uqxOrderServer_test
