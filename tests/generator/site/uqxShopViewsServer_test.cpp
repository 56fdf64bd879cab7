#include "generator/site/uqxCartFiles.h"

#include "SharedUni/sNKUtilsHTML.h"
#include "generator/site/uqxISFiles.h"
#include "generator/site/uqxPaymentScripts.h"
#include "generator/site/uqxServerFiles.h"
#include "generator/uqxGenerator.h"
#include "model/uqxPayment.h"
#include "model/uqxSite.h"

#include "support/AdminBrowser.h"
#include "support/FileBytes.h"
#include "support/HostileValues.h"
#include "support/HttpServer.h"
#include "support/IServSite.h"
#include "support/MarkupCheck.h"
#include "support/PhpServer.h"
#include "support/ShopDataFiles.h"
#include "support/TestPaths.h"
#include "support/ZanvoTest.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QUrl>

#include <functional>

using namespace Qt::StringLiterals;

namespace uqxShopViewsServer_test {

const QString kTemplates = TestSourceDir() + u"/../data/templates/iserv/"_s;
const QString kPassword = u"views-password"_s;
const QString kShop = u"orders@example.com"_s;
const QByteArray kSold = QByteArray("sold\0bytes\xff", 11);
// The attributes of the administration's forms, which its pages may hold.
const QStringList kFormAttributes = {u"method"_s, u"action"_s, u"selected"_s, u"min"_s, u"step"_s};

// A shop that sells one file, "paid.bin", delivered as Manual.pdf.
QString SiteBody(const QString &more = QString())
{
    return more +
           u"<general><lcid>1033</lcid></general><host><remote_site>www.example.com</remote_site>"
           "</host><iserv/><topics><topic uid=\"home\" type=\"page\"><general><title>Home</title>"
           "<htmlfilename>index.html</htmlfilename></general><data><items><item uid=\"i-home\">"
           "<brickvals/></item></items></data></topic><topic uid=\"shop\" type=\"catalogue\">"
           "<general><title>Shop</title><htmlfilename>shop.html</htmlfilename></general><data>"
           "<items><item uid=\"p1\"><shopinfo><ptype>file</ptype><dlfile><dst>paid.bin</dst>"
           "<filename>Manual.pdf</filename></dlfile></shopinfo></item></items></data></topic>"
           "</topics>"_s;
}

// An order as the order receiver stores it in "qxsc/data/order-<oid>.txt": the fields the views
// and the notification receiver read.
QJsonObject Order(const QString &oid, double total, const QString &email = u"buyer@example.net"_s)
{
    const QJsonObject line{{u"q"_s, 1},
                           {u"reference"_s, u"MAN-1"_s},
                           {u"variant_reference"_s, u"MAN-1"_s},
                           {u"title"_s, u"Manual"_s},
                           {u"label"_s, u""_s},
                           {u"m"_s, u""_s},
                           {u"unit"_s, total},
                           {u"total"_s, total},
                           {u"download"_s, u"paid.bin"_s}};
    const QJsonObject details{{u"lines"_s, QJsonArray{line}},
                              {u"subtotal"_s, total},
                              {u"rebate"_s, 0},
                              {u"coupon"_s, u""_s},
                              {u"taxes"_s, QJsonArray()},
                              {u"total"_s, total},
                              {u"decimals"_s, 2}};
    return {{u"oid"_s, oid},
            {u"time"_s, 1767225600},
            {u"status"_s, u"received"_s},
            {u"lang"_s, u"en"_s},
            {u"email"_s, email},
            {u"currency"_s, u"USD"_s},
            {u"customer"_s, QJsonObject{{u"firstname"_s, u"Ann"_s}, {u"lastname"_s, u"Lee"_s}}},
            {u"pm"_s, u"paypal"_s},
            {u"downloads"_s, QJsonArray{QJsonObject{{u"file"_s, u"paid.bin"_s}, {u"days"_s, -1}}}},
            {u"order"_s, details}};
}

class ShopViewsServerTest : public IServSiteTest
{
protected:
    // The site's server scripts as a publication writes them, with the program's templates: the
    // common folder and the download files first, then the shop's scripts.
    void publish(const QString &mode = u"publish"_s, const QString &more = QString())
    {
        WriteBytes(siteDownloads() + u"paid.bin"_s, kSold);
        openIServSite(SiteBody(more), kPassword);
        site->SetOrderFormEmail(kShop);
        site->SetUseISForm2mail(true);
        site->SetUseISForm2mailForOrders(true);
        site->SetUseISDownloadFilesOrders(true);
        site->SetUseISForm2mailSaveOrders(true);
        site->SetUseISForm2mailRealtimeStock(true);
        generateIServ(mode, out());
        TQxCartRun cartRun(*gen);
        SaveIServFiles(cartRun);
        layDownloads(out());
    }
    QString out(const QString &relative = QString()) const
    {
        return siteDir() + u"/Publish/"_s + relative;
    }
    QString qxsc(const QString &name) const { return out(u"_iserv/qxsc/data/"_s + name); }
    void writeOrder(const QJsonObject &order)
    {
        WriteStoredOrder(qxsc(QString()), order,
                         {{u"oid"_s, order[u"oid"_s]}, {u"status"_s, order[u"status"_s]}});
    }
    QJsonObject storedOrder(const QString &oid) const { return StoredOrder(qxsc(QString()), oid); }
    QString purchase(const QString &order, const QString &file) const
    {
        return out(u"_iserv/dlfiles/data/"_s + PurchaseFileName(order, file));
    }
};

// ---------------------------------------------------------------- the templates

TEST_F(ShopViewsServerTest, Placeholders_EachOnceQuotedAndFilled)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    const struct
    {
        const char *file;
        const char *output;
        QList<const char *> placeholders;
    } templates[] = {
        {"qxsc/bo.php", "qxsc/bo.php", {"'%DATEFMT%'"}},
        {"qxsc/bo_stock.php", "qxsc/bo-stock.php", {"'%SALT%'", "'%SKIP_SUB_PRODUCTS%'"}},
        {"common/ipn.php",
         "common/ipn.php",
         {"'%MERCHANT_FROM%'", "'%LANG%'", "'%MERCHANT_BCC%'", "'%IPN_DEFAULT_LANG%'",
          "'%IPN_EMAIL_FDL_TITLE%'", "'%IPN_EMAIL_FDL_MSG%'", "'%IPN_SUPPORTED_LANGS%'"}},
    };
    publish();
    static const QRegularExpression anyPlaceholder(u"%[A-Z0-9_]{3,}%"_s);
    for (const auto &t : templates) {
        SCOPED_TRACE(t.file);
        const QString source = QString::fromUtf8(ReadBytes(kTemplates + QLatin1String(t.file)));
        for (const char *placeholder : t.placeholders)
            EXPECT_EQ(source.count(QLatin1String(placeholder)), 1) << placeholder;
        // Secrets come from the configuration alone.
        for (const char *secret : {"%MAIL_ACCOUNT%", "%CTR%", "%RECAPTCHA_SK%", "%TURNSTILE_SK%"})
            EXPECT_FALSE(source.contains(QLatin1String(secret))) << secret;
        EXPECT_EQ(PhpLintError(kTemplates + QLatin1String(t.file)), QString());

        const QString output = out(u"_iserv/"_s + QLatin1String(t.output));
        const QString text = QString::fromUtf8(ReadBytes(output));
        ASSERT_FALSE(text.isEmpty());
        EXPECT_FALSE(anyPlaceholder.match(text).hasMatch())
            << anyPlaceholder.match(text).captured().toStdString();
        EXPECT_EQ(PhpLintError(output), QString());
    }
    // What the publication put in, where the scripts read it.
    const QString orders = QString::fromUtf8(ReadBytes(out(u"_iserv/qxsc/bo.php"_s)));
    const QString dateFormat = site->UserDateFormat() == u"dd/mm/yyyy" ? u"d/m/y"_s : u"m/d/y"_s;
    EXPECT_TRUE(orders.contains(u"$znv_bo_date_format = '"_s + dateFormat + u"';"_s));
    const QString stock = QString::fromUtf8(ReadBytes(out(u"_iserv/qxsc/bo-stock.php"_s)));
    EXPECT_TRUE(stock.contains(u"$znv_bs_salt = "_s + EncodePHPLiteral(site->CtrSalt()) + u';'))
        << stock.toStdString();
    EXPECT_TRUE(stock.contains(u"$znv_bs_skip_variants = false;"_s));
    const QString ipn = QString::fromUtf8(ReadBytes(out(u"_iserv/common/ipn.php"_s)));
    EXPECT_TRUE(ipn.contains(u"$znv_ipn_from = 'orders@example.com';"_s));
    EXPECT_TRUE(ipn.contains(u"$znv_ipn_langs = array( 'en' );"_s));
}

// The stock page loses every "//" comment with its line end: a template line that holds code
// before such a comment would run on into the next line.
TEST_F(ShopViewsServerTest, StockTemplate_CommentsStandOnLinesOfTheirOwn)
{
    const QString source = QString::fromUtf8(ReadBytes(kTemplates + u"qxsc/bo_stock.php"_s));
    ASSERT_FALSE(source.isEmpty());
    const QStringList lines = source.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (line.contains(u"//"_s)) {
            EXPECT_TRUE(line.trimmed().startsWith(u"//"_s))
                << "line " << i + 1 << ": " << line.toStdString();
        }
        EXPECT_FALSE(line.contains(u"<!--"_s)) << "line " << i + 1;
    }
}

// A preview writes the stock page's markup alone: a page of its own that no browser or checker
// finds fault with, without any of the server's code.
TEST_F(ShopViewsServerTest, StockPreview_IsAWholePageWithoutCode)
{
    publish(u"preview"_s);
    const QString page = QString::fromUtf8(ReadBytes(out(u"_iserv/qxsc/bo-stock.html"_s)));
    ASSERT_FALSE(page.isEmpty());
    EXPECT_FALSE(page.contains(u"<?"_s));
    EXPECT_FALSE(page.contains(u"znv_"_s));
    EXPECT_TRUE(page.startsWith(u"<!DOCTYPE html>"_s)) << page.left(80).toStdString();
    const MarkupReport report = CheckMarkup(page);
    ASSERT_TRUE(report.ran) << report.error.toStdString();
    EXPECT_TRUE(report.problems.isEmpty()) << report.problems.join(u'\n').toStdString();
}

// ---------------------------------------------------------------- the views

TEST_F(ShopViewsServerTest, Views_AnswerOnlyInsideTheAdministration)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    publish();
    serve();
    for (const QString &path : {u"/_iserv/qxsc/bo.php"_s, u"/_iserv/qxsc/bo-stock.php"_s}) {
        SCOPED_TRACE(path.toStdString());
        const LoopbackReply reply = php->get(path);
        EXPECT_EQ(reply.status, 403);
        EXPECT_TRUE(reply.body.isEmpty());
    }
    // Before the login the administration shows no order.
    writeOrder(Order(u"20260101-120000-ABCD"_s, 19.5));
    AdminBrowser browser(*php);
    const LoopbackReply anonymous = browser.get(u"/_iserv/common/admin.php?view=orders"_s);
    EXPECT_FALSE(anonymous.body.contains("20260101-120000-ABCD"));
    expectQuietLog();
}

TEST_F(ShopViewsServerTest, Orders_ListedEscapedAndTheirStatusChangedOnlyWithTheToken)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    publish();
    serve();
    // Every hostile text the order form may carry, in the customer's fields and a line's texts.
    QJsonObject hostile = Order(u"20260102-090000-HOST"_s, 7.25);
    QJsonObject customer;
    int n = 0;
    for (const HostileValue &value : HostileValues())
        customer.insert(u"f"_s + QString::number(n++), value.value);
    customer.insert(u"firstname"_s, HostileValues().first().value);
    hostile.insert(u"customer"_s, customer);
    QJsonObject details = hostile[u"order"_s].toObject();
    QJsonArray lines = details[u"lines"_s].toArray();
    QJsonObject line = lines.at(0).toObject();
    line.insert(u"title"_s, u"<img src=x onerror=alert(1)>"_s);
    line.insert(u"m"_s, u"</td><script>alert(1)</script>"_s);
    lines.replace(0, line);
    details.insert(u"lines"_s, lines);
    hostile.insert(u"order"_s, details);
    writeOrder(Order(u"20260101-120000-ABCD"_s, 19.5));
    writeOrder(hostile);

    AdminBrowser browser(*php);
    browser.login(u"admin"_s, kPassword);
    ASSERT_TRUE(browser.loggedIn());
    const LoopbackReply list = browser.get(u"/_iserv/common/admin.php?view=orders"_s);
    ASSERT_EQ(list.status, 200);
    // Newest first.
    const qsizetype newer = list.body.indexOf("20260102-090000-HOST");
    const qsizetype older = list.body.indexOf("20260101-120000-ABCD");
    ASSERT_GE(newer, 0);
    ASSERT_GE(older, 0);
    EXPECT_LT(newer, older);
    EXPECT_TRUE(list.body.contains("19.50")) << list.body.constData();

    const LoopbackReply detail =
        browser.get(u"/_iserv/common/admin.php?view=orders&oid=20260102-090000-HOST"_s);
    ASSERT_EQ(detail.status, 200);
    const QStringList pages{QString::fromUtf8(list.body), QString::fromUtf8(detail.body)};
    ExpectCleanMarkups(pages, {u"list"_s, u"detail"_s}, {}, {}, kFormAttributes);
    EXPECT_FALSE(detail.body.contains("<script>alert(1)"));
    EXPECT_TRUE(detail.body.contains("&lt;img src=x onerror=alert(1)&gt;"));

    // An unknown or forged order number shows nothing and reaches no file.
    for (const char *oid : {"20990101-000000-NONE", "..%2F..%2Fcommon%2Fconfig", "a%00b"}) {
        const LoopbackReply none =
            browser.get(u"/_iserv/common/admin.php?view=orders&oid="_s + QString::fromLatin1(oid));
        EXPECT_EQ(none.status, 200);
        EXPECT_TRUE(none.body.contains("not on the host")) << oid;
    }

    // The status change: refused without the session's token, done with it.
    const LoopbackForm change{
        {"bo_action", "status"}, {"bo_oid", "20260101-120000-ABCD"}, {"bo_status", "shipped"}};
    const LoopbackReply forged = browser.post(u"/_iserv/common/admin.php?view=orders"_s, change);
    EXPECT_EQ(forged.status, 403);
    EXPECT_EQ(storedOrder(u"20260101-120000-ABCD"_s)[u"status"_s].toString(), u"received"_s);
    LoopbackForm withToken = change;
    withToken.append({"znv_csrf", browser.token()});
    const LoopbackReply done = browser.post(u"/_iserv/common/admin.php?view=orders"_s, withToken);
    EXPECT_EQ(done.status, 303) << done.body.constData();
    EXPECT_EQ(done.header("Location"), "admin.php?view=orders&oid=20260101-120000-ABCD");
    EXPECT_EQ(storedOrder(u"20260101-120000-ABCD"_s)[u"status"_s].toString(), u"shipped"_s);
    EXPECT_TRUE(ReadHostDataFile(qxsc(u"orders.txt"_s))
                    .contains("{\"oid\":\"20260101-120000-ABCD\",\"status\":\"shipped\"}"));
    // A status the view does not offer, and an order that is not there, change nothing.
    for (const auto &[oid, status] :
         {std::pair{"20260101-120000-ABCD", "<b>"}, std::pair{"20990101-000000-NONE", "paid"}}) {
        const LoopbackReply other =
            browser.post(u"/_iserv/common/admin.php?view=orders"_s, {{"znv_csrf", browser.token()},
                                                                     {"bo_action", "status"},
                                                                     {"bo_oid", oid},
                                                                     {"bo_status", status}});
        EXPECT_EQ(other.status, 303);
    }
    EXPECT_EQ(storedOrder(u"20260101-120000-ABCD"_s)[u"status"_s].toString(), u"shipped"_s);
    EXPECT_FALSE(QFile::exists(qxsc(u"order-20990101-000000-NONE.txt"_s)));
    expectQuietLog();
}

TEST_F(ShopViewsServerTest, Stock_ShowsWhatIsLeftAndTakesTheMerchantsCountWithTheToken)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    publish();
    // The server catalogue as the publication writes it: a counted product with a hostile
    // title, a product with two variants, and one whose stock is not counted.
    WriteBytes(out(u"_iserv/qxsc/catalog.php"_s),
               "<?php\nreturn array( 'products' => array(\n"
               "'p1' => array( 'reference' => 'R-1', 'title' => '<b>Bold</b> & \"co\"', 'stock' "
               "=> 5 ),\n"
               "'p2' => array( 'reference' => 'R-2', 'title' => 'Shirt', 'stock' => -1 ),\n"
               "'p3' => array( 'reference' => 'R-3', 'title' => 'Free', 'stock' => -1 ) ),\n"
               "'variants' => array( 'p2' => array( 'S' => array( 'reference' => 'R-2S', "
               "'label' => 'Small', 'stock' => 3 ), 'L' => array( 'reference' => 'R-2L', "
               "'label' => 'Large', 'stock' => 4 ) ) ) );\n");
    WriteBytes(out(u"_qxsc/qxsc.realtime.js"_s), "/* the pages' stock script */\n");
    const QByteArray stamp = QCryptographicHash::hash(ReadBytes(out(u"_iserv/qxsc/catalog.php"_s)),
                                                      QCryptographicHash::Md5)
                                 .toHex();
    // The order receiver sold two of p1 since this catalogue; a table of an older one counts
    // nothing.
    WriteHostDataFile(qxsc(u"realtime.stock.json"_s),
                      "{\"catalog\":\"" + stamp + "\",\"stock\":{\"p1\":3}}");
    serve();
    AdminBrowser browser(*php);
    browser.login(u"admin"_s, kPassword);
    const LoopbackReply view = browser.get(u"/_iserv/common/admin.php?view=stock"_s);
    ASSERT_EQ(view.status, 200);
    const QString page = QString::fromUtf8(view.body);
    ExpectCleanMarkups({page}, {u"stock"_s}, {}, {}, kFormAttributes);
    EXPECT_TRUE(page.contains(u"&lt;b&gt;Bold&lt;/b&gt; &amp; &quot;co&quot;"_s));
    EXPECT_TRUE(page.contains(u"<td class=\"left\">3</td>"_s)) << page.toStdString();
    EXPECT_TRUE(page.contains(u"Shirt (Small)"_s));
    EXPECT_TRUE(page.contains(u"Shirt (Large)"_s));
    EXPECT_FALSE(page.contains(u"R-3"_s));
    EXPECT_FALSE(page.contains(u"another publication"_s));

    const LoopbackForm set{{"bs_action", "set"}, {"bs_key", "p2:S"}, {"bs_units", "12"}};
    EXPECT_EQ(browser.post(u"/_iserv/common/admin.php?view=stock"_s, set).status, 403);
    LoopbackForm withToken = set;
    withToken.append({"znv_csrf", browser.token()});
    EXPECT_EQ(browser.post(u"/_iserv/common/admin.php?view=stock"_s, withToken).status, 303);
    const QJsonObject state =
        QJsonDocument::fromJson(ReadHostDataFile(qxsc(u"realtime.stock.json"_s))).object();
    EXPECT_EQ(state[u"catalog"_s].toString().toLatin1(), stamp);
    EXPECT_EQ(state[u"stock"_s].toObject()[u"p1"_s].toInt(), 3);
    EXPECT_EQ(state[u"stock"_s].toObject()[u"p2:S"_s].toInt(), 12);
    // The pages' stock script learns the count at once.
    const QByteArray script = ReadBytes(qxsc(u"realtime.stock.js"_s));
    EXPECT_TRUE(script.startsWith("var SC_RT_STOCK = {\"p1\":3,\"p2:S\":12};\n"))
        << script.constData();
    EXPECT_TRUE(script.endsWith("/* the pages' stock script */\n"));
    // Keys the catalogue does not count, and counts that are no whole number, change nothing.
    for (const auto &[key, units] : {std::pair{"p3", "4"}, std::pair{"p9", "4"},
                                     std::pair{"p1", "-2"}, std::pair{"p1", "1e3"}}) {
        browser.post(u"/_iserv/common/admin.php?view=stock"_s, {{"znv_csrf", browser.token()},
                                                                {"bs_action", "set"},
                                                                {"bs_key", key},
                                                                {"bs_units", units}});
    }
    const QJsonObject after =
        QJsonDocument::fromJson(ReadHostDataFile(qxsc(u"realtime.stock.json"_s))).object();
    EXPECT_EQ(after[u"stock"_s].toObject().size(), 2);
    EXPECT_EQ(after[u"stock"_s].toObject()[u"p1"_s].toInt(), 3);
    expectQuietLog();
}

// The view "stock" gives back, before it shows the units, what orders unpaid for longer than the
// hold time (168 hours) took: such an order is cancelled, a recent one keeps its units.
TEST_F(ShopViewsServerTest, Stock_GivesBackTheUnitsOfOrdersUnpaidTooLong)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    publish();
    WriteBytes(out(u"_iserv/qxsc/catalog.php"_s),
               "<?php\nreturn array( 'products' => array( 'p1' => array( 'reference' => 'R-1', "
               "'title' => 'Mug', 'stock' => 5 ) ), 'variants' => array() );\n");
    WriteBytes(out(u"_qxsc/qxsc.realtime.js"_s), "/* the pages' stock script */\n");
    // The order receiver sold 3 of the 5 to two orders still awaiting their payment.
    ASSERT_EQ(PhpOutput(u"require '"_s + out(u"_iserv/common/com.php"_s) +
                        u"'; echo json_encode(znv_rt_stock_update(function ($s) { $s['p1'] = 2; "
                        u"return $s; }));"_s),
              "{\"p1\":2}");
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const auto held = [&](const QString &oid, int q, qint64 hoursAgo) {
        QJsonObject order = Order(oid, 10);
        QJsonObject details = order[u"order"_s].toObject();
        details[u"lines"_s] = QJsonArray{QJsonObject{{u"p"_s, u"p1"_s},
                                                     {u"q"_s, q},
                                                     {u"stock_key"_s, u"p1"_s},
                                                     {u"stock"_s, 5},
                                                     {u"title"_s, u"Mug"_s}}};
        order[u"order"_s] = details;
        order[u"downloads"_s] = QJsonArray();
        order[u"time"_s] = now - hoursAgo * 3600;
        WriteStoredOrder(
            qxsc(QString()), order,
            {{u"oid"_s, oid}, {u"time"_s, order[u"time"_s]}, {u"status"_s, u"received"_s}});
    };
    held(u"20260101-120000-OLDO"_s, 2, 169);
    held(u"20260101-120000-NEWO"_s, 1, 167);
    serve();
    AdminBrowser browser(*php);
    browser.login(u"admin"_s, kPassword);
    const LoopbackReply view = browser.get(u"/_iserv/common/admin.php?view=stock"_s);
    ASSERT_EQ(view.status, 200);
    EXPECT_TRUE(view.body.contains("<td class=\"left\">4</td>")) << view.body.constData();
    EXPECT_EQ(storedOrder(u"20260101-120000-OLDO"_s)[u"status"_s].toString(), u"cancelled"_s);
    EXPECT_EQ(storedOrder(u"20260101-120000-NEWO"_s)[u"status"_s].toString(), u"received"_s);
    // Shown again, the view gives nothing more.
    EXPECT_TRUE(browser.get(u"/_iserv/common/admin.php?view=stock"_s)
                    .body.contains("<td class=\"left\">4</td>"));
    expectQuietLog();
}

// ---------------------------------------------------------------- the payment notification

// The payment provider's stand-in, named to the notification scripts (PHP's own server reads the
// variable) while it lives.
class ProviderStandIn : public TestHttpServer
{
public:
    explicit ProviderStandIn(TestHttpHandler answer)
        : TestHttpServer(std::move(answer))
    {
        if (isListening())
            qputenv("ZANVO_IPN_VERIFY_URL", url(u"/verify"_s).toUtf8());
    }
    ~ProviderStandIn() { qunsetenv("ZANVO_IPN_VERIFY_URL"); }
};

// The provider's notification of a paid order, URL-encoded as the provider sends it.
QByteArray Notification(const QString &oid, const QString &gross, const QString &currency,
                        const QString &receiver = kShop, const QString &txn = u"TX1"_s)
{
    QList<std::pair<QString, QString>> fields{{u"payment_status"_s, u"Completed"_s},
                                              {u"receiver_email"_s, receiver},
                                              {u"invoice"_s, oid},
                                              {u"mc_gross"_s, gross},
                                              {u"mc_currency"_s, currency},
                                              {u"txn_id"_s, txn},
                                              {u"payer_email"_s, u"payer@example.org"_s}};
    QByteArray body;
    for (const auto &[name, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        body += name.toUtf8() + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

// The mail as sent, quoted-printable soft breaks undone, so that a link reads whole.
QByteArray Unfolded(QByteArray mail)
{
    mail.replace("=\r\n", "").replace("=\n", "").replace("=3D", "=");
    return mail;
}

TEST_F(ShopViewsServerTest, PaymentNotification_OnlyAConfirmedMatchingPaymentDelivers)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    // The provider's stand-in confirms every notification but the ones it never sent.
    ProviderStandIn provider([](const TestHttpRequest &request) {
        TestHttpResponse response;
        response.addHeader("Content-Type", "text/plain");
        response.body = request.body.startsWith("cmd=_notify-validate&") &&
                                !request.body.contains("txn_id=FORGED")
                            ? "VERIFIED"
                            : "INVALID";
        return response;
    });
    ASSERT_TRUE(provider.isListening()) << provider.errorString().toStdString();
    publish();
    serve();
    const QString oid = u"20260103-101500-PAID"_s;
    writeOrder(Order(oid, 24.9));
    const QString ipn = u"/_iserv/common/ipn.php"_s;

    const struct
    {
        const char *what;
        QByteArray body;
        const char *reason;
    } refused[] = {
        {"forged", Notification(oid, u"24.90"_s, u"USD"_s, kShop, u"FORGED"_s), "not confirmed"},
        {"wrong amount", Notification(oid, u"2.49"_s, u"USD"_s), "wrong amount"},
        {"amount a cent short", Notification(oid, u"24.89"_s, u"USD"_s), "wrong amount"},
        {"wrong currency", Notification(oid, u"24.90"_s, u"EUR"_s), "wrong currency"},
        {"unknown order", Notification(u"20990101-000000-NONE"_s, u"24.90"_s, u"USD"_s),
         "unknown order"},
        {"order as a path", Notification(u"../common/config"_s, u"24.90"_s, u"USD"_s),
         "unknown order"},
        {"paid to another account", Notification(oid, u"24.90"_s, u"USD"_s, u"thief@example.org"_s),
         "another receiver"},
        {"paid to another account with the shop as the button's business",
         Notification(oid, u"24.90"_s, u"USD"_s, u"thief@example.org"_s) +
             "&business=" + QUrl::toPercentEncoding(kShop),
         "another receiver"},
        {"not completed", Notification(oid, u"24.90"_s, u"USD"_s).replace("Completed", "Pending"),
         "not completed"},
        {"sandbox", Notification(oid, u"24.90"_s, u"USD"_s) + "&test_ipn=1", "test payment"},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.what);
        const LoopbackReply reply =
            LoopbackRequest(php->port(), "POST", ipn.toUtf8(),
                            "Content-Type: application/x-www-form-urlencoded\r\n", r.body);
        EXPECT_EQ(reply.status, 200);
        EXPECT_TRUE(reply.body.startsWith("refused: ")) << reply.body.constData();
        EXPECT_TRUE(reply.body.contains(r.reason)) << reply.body.constData();
        EXPECT_FALSE(HostDataFileExists(purchase(oid, u"paid.bin"_s)));
        EXPECT_EQ(storedOrder(oid)[u"status"_s].toString(), u"received"_s);
    }
    EXPECT_TRUE(php->mail().isEmpty());
    EXPECT_EQ(php->get(ipn).status, 405);

    // The one that counts: the purchase is recorded and the buyer mailed the link.
    const QByteArray good = Notification(oid, u"24.90"_s, u"USD"_s);
    const LoopbackReply paid =
        LoopbackRequest(php->port(), "POST", ipn.toUtf8(),
                        "Content-Type: application/x-www-form-urlencoded\r\n", good);
    EXPECT_EQ(paid.status, 200);
    EXPECT_EQ(paid.body, "OK") << php->log().constData();
    EXPECT_TRUE(provider.requests().last().body.endsWith(good));
    const QJsonObject order = storedOrder(oid);
    EXPECT_EQ(order[u"status"_s].toString(), u"paid"_s);
    EXPECT_EQ(order[u"paid_txn"_s].toString(), u"TX1"_s);
    const QByteArray record = ReadHostDataFile(purchase(oid, u"paid.bin"_s));
    EXPECT_TRUE(record.contains("order=" + oid.toUtf8() + "\n")) << record.constData();
    EXPECT_TRUE(record.contains("file=paid.bin\n"));
    EXPECT_TRUE(record.contains("count=0\n"));

    const QString link = u"/_iserv/dlfiles/dl.php?ddl=paid.bin&order="_s + oid + u"&key="_s +
                         site->CounterCode(u"dl:"_s, oid + u"/paid.bin"_s);
    const QByteArray mail = Unfolded(php->mail());
    EXPECT_TRUE(mail.contains("buyer@example.net"));
    EXPECT_TRUE(mail.contains(php->url(link).toUtf8())) << mail.constData();
    EXPECT_TRUE(mail.contains("Manual.pdf"));

    // The link opens the file.
    const LoopbackReply file = php->get(link);
    EXPECT_EQ(file.status, 200) << file.header("Location").constData();
    EXPECT_EQ(file.body, kSold);
    EXPECT_TRUE(ReadHostDataFile(purchase(oid, u"paid.bin"_s)).contains("count=1\n"));

    // The same notification again, as the provider sends it until it hears 200 or an attacker
    // replays it: no second mail, and the count stays.
    const qsizetype mailed = php->mail().size();
    const LoopbackReply again =
        LoopbackRequest(php->port(), "POST", ipn.toUtf8(),
                        "Content-Type: application/x-www-form-urlencoded\r\n", good);
    EXPECT_EQ(again.body, "OK");
    EXPECT_EQ(php->mail().size(), mailed);
    EXPECT_TRUE(ReadHostDataFile(purchase(oid, u"paid.bin"_s)).contains("count=1\n"));
    expectQuietLog();
}

// A payment that comes after the customer cancelled the order is kept for the shop to refund: the
// order stays cancelled and delivers nothing, now or when the notification comes again.
TEST_F(ShopViewsServerTest, PaymentNotification_ForACancelledOrderDeliversNothing)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    ProviderStandIn provider([](const TestHttpRequest &) {
        TestHttpResponse response;
        response.addHeader("Content-Type", "text/plain");
        response.body = "VERIFIED";
        return response;
    });
    ASSERT_TRUE(provider.isListening()) << provider.errorString().toStdString();
    publish();
    serve();
    const QString oid = u"20260103-101500-GONE"_s;
    QJsonObject cancelled = Order(oid, 24.9);
    cancelled[u"status"_s] = u"cancelled"_s;
    writeOrder(cancelled);
    for (const char *time : {"first", "again"}) {
        SCOPED_TRACE(time);
        const LoopbackReply reply =
            LoopbackRequest(php->port(), "POST", "/_iserv/common/ipn.php",
                            "Content-Type: application/x-www-form-urlencoded\r\n",
                            Notification(oid, u"24.90"_s, u"USD"_s));
        EXPECT_EQ(reply.status, 200);
        const QJsonObject order = storedOrder(oid);
        EXPECT_EQ(order[u"status"_s].toString(), u"cancelled"_s);
        EXPECT_EQ(order[u"paid_txn"_s].toString(), u"TX1"_s);
        EXPECT_FALSE(HostDataFileExists(purchase(oid, u"paid.bin"_s)));
    }
    EXPECT_TRUE(php->mail().isEmpty());
}

// The merchant account of the shop's payment mode is the one a payment must go to; the order
// address no longer counts then.
TEST_F(ShopViewsServerTest, PaymentNotification_CountsForThePaymentModesAccount)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    ProviderStandIn provider([](const TestHttpRequest &) {
        TestHttpResponse response;
        response.body = "VERIFIED";
        return response;
    });
    ASSERT_TRUE(provider.isListening()) << provider.errorString().toStdString();
    const QString mode = u"<payment><enabled>%1</enabled><fields><field><var_name>"
                         "PW_PAYPAL_MERCHANT_ID</var_name><value>%2</value></field></fields>"
                         "</payment>"_s;
    publish(u"publish"_s, u"<shopcart><payments>"_s + mode.arg(u"1"_s, u" Pay@Example.com "_s) +
                              mode.arg(u"0"_s, u"off@example.com"_s) +
                              mode.arg(u"1"_s, u"MERCHANT7"_s) + u"</payments></shopcart>"_s);
    serve();
    const QString oid = u"20260103-101500-MODE"_s;
    writeOrder(Order(oid, 5));
    const auto notify = [&](const QString &receiver, const QString &txn,
                            const QByteArray &more = {}) {
        return LoopbackRequest(php->port(), "POST", "/_iserv/common/ipn.php",
                               "Content-Type: application/x-www-form-urlencoded\r\n",
                               Notification(oid, u"5"_s, u"usd"_s, receiver, txn) + more)
            .body;
    };
    EXPECT_EQ(notify(kShop, u"T1"_s), "refused: another receiver");
    EXPECT_EQ(notify(u"off@example.com"_s, u"T2"_s), "refused: another receiver");
    // The account the money went to decides, never the button's "business": each receiver field
    // the notification carries must be the shop's.
    EXPECT_EQ(notify(u"eve@example.org"_s, u"T4"_s, "&business=pay%40example.com"),
              "refused: another receiver");
    EXPECT_EQ(notify(u"pay@example.com"_s, u"T5"_s, "&receiver_id=EVE1"),
              "refused: another receiver");
    EXPECT_EQ(notify(u"pay@example.com"_s, u"T3"_s, "&receiver_id=merchant7"), "OK");
    EXPECT_EQ(storedOrder(oid)[u"paid_txn"_s].toString(), u"T3"_s);
    EXPECT_TRUE(HostDataFileExists(purchase(oid, u"paid.bin"_s)));
}

// A provider that cannot be reached is asked again later: the notification is not refused.
TEST_F(ShopViewsServerTest, PaymentNotification_ProviderUnreachable_AskedAgainLater)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    ProviderStandIn provider([](const TestHttpRequest &) {
        TestHttpResponse response;
        response.status = 500;
        response.body = "down";
        return response;
    });
    ASSERT_TRUE(provider.isListening()) << provider.errorString().toStdString();
    publish();
    serve();
    const QString oid = u"20260103-101500-WAIT"_s;
    writeOrder(Order(oid, 5));
    const LoopbackReply reply =
        LoopbackRequest(php->port(), "POST", "/_iserv/common/ipn.php",
                        "Content-Type: application/x-www-form-urlencoded\r\n",
                        Notification(oid, u"5.00"_s, u"USD"_s));
    EXPECT_EQ(reply.status, 503);
    EXPECT_EQ(storedOrder(oid)[u"status"_s].toString(), u"received"_s);
    EXPECT_FALSE(HostDataFileExists(purchase(oid, u"paid.bin"_s)));
}

// The shop's PayPal mode as the program ships it, paid to this merchant account, as an element
// of the site's shop settings.
QString PayPalMode(const QString &merchant, bool enabled = true)
{
    QString mode = QString::fromUtf8(
        ReadBytes(TestSourceDir() + u"/../data/templates/shopcart/pm.paypal-en.xml"_s));
    mode = mode.mid(mode.indexOf(u"<payment>"_s));
    const qsizetype field = mode.indexOf(u"<var_name>PW_PAYPAL_MERCHANT_ID</var_name>"_s);
    const qsizetype value = mode.indexOf(u"<value></value>"_s, field);
    if (field < 0 || value < 0)
        return QString();
    mode.replace(value, 15, u"<value>"_s + merchant + u"</value>"_s);
    return mode.replace(u"<enabled>1</enabled>"_s,
                        enabled ? u"<enabled>1</enabled>"_s : u"<enabled>0</enabled>"_s);
}

// The payment notification receiver is there for every used payment mode with a notification
// script of its own, as well as for the files sold; a mode switched off needs none.
TEST_F(ShopViewsServerTest, PaymentNotificationReceiver_WrittenForFilesSoldAndForModesThatNotify)
{
    const struct
    {
        const char *what;
        bool filesSold;
        QString payments;
        bool written;
    } cases[] = {
        {"files sold, no mode", true, QString(), true},
        {"no files, no mode", false, QString(), false},
        {"no files, PayPal", false, PayPalMode(u"pay@example.com"_s), true},
        {"no files, PayPal switched off", false, PayPalMode(u"pay@example.com"_s, false), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        publish(u"publish"_s, c.payments.isEmpty() ? QString()
                                                   : u"<shopcart><payments>"_s + c.payments +
                                                         u"</payments></shopcart>"_s);
        site->SetUseISDownloadFilesOrders(c.filesSold);
        TQxCartRun run(*gen);
        SaveIServFiles(run);
        EXPECT_EQ(QFile::exists(out(u"_iserv/common/ipn.php"_s)), c.written);
    }
}

// PayPal's own notification script hands a payment PayPal confirmed, to the shop's PayPal
// account, to the order service: the order is paid once and its file delivered. A payment to
// another account, or of another amount, changes nothing.
TEST_F(ShopViewsServerTest, PayPalNotification_PaysTheOrderOnceAndDeliversItsFile)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    ProviderStandIn provider([](const TestHttpRequest &request) {
        TestHttpResponse response;
        response.body = request.body.startsWith("cmd=_notify-validate&") ? "VERIFIED" : "INVALID";
        return response;
    });
    ASSERT_TRUE(provider.isListening()) << provider.errorString().toStdString();
    const QString merchant = u"pay@example.com"_s;
    publish(u"publish"_s,
            u"<shopcart><payments>"_s + PayPalMode(merchant) + u"</payments></shopcart>"_s);
    // The mode's scripts as the publication writes them, with a key pair in place.
    WriteBytes(site->FDirData + u"private_key.pem"_s, "-----BEGIN PRIVATE KEY-----\r\nx\r\n");
    WriteBytes(site->FDirData + u"public_key.pem"_s, "-----BEGIN PUBLIC KEY-----\r\nx\r\n");
    QDir().mkpath(out(u"_qxsc"_s));
    const auto payments = site->GetXmlPayments();
    ASSERT_EQ(payments.size(), 1);
    TQxPayment mode(payments.at(0));
    GeneratePaymentScripts(*gen, mode);
    const QString script = u"/_iserv/qxsc/pm.paypal.ipn.php"_s;
    ASSERT_TRUE(QFile::exists(out(script.mid(1))));
    EXPECT_EQ(PhpLintError(out(script.mid(1))), QString());
    serve();
    const QString oid = u"20260103-101500-PPAL"_s;
    writeOrder(Order(oid, 24.9));
    const auto notify = [&](const QByteArray &body) {
        LoopbackReply reply =
            LoopbackRequest(php->port(), "POST", script.toUtf8(),
                            "Content-Type: application/x-www-form-urlencoded\r\n", body);
        // The mode's script file starts with a byte-order mark, which PHP sends as it is.
        if (reply.body.startsWith("\xEF\xBB\xBF"))
            reply.body.remove(0, 3);
        return reply;
    };

    const struct
    {
        const char *what;
        QByteArray body;
    } nothing[] = {
        {"paid to the shop's order address", Notification(oid, u"24.90"_s, u"USD"_s, kShop)},
        {"paid to another account with the mode's as the button's business",
         Notification(oid, u"24.90"_s, u"USD"_s, u"eve@example.org"_s) +
             "&business=" + QUrl::toPercentEncoding(merchant)},
        {"paid to another account", Notification(oid, u"24.90"_s, u"USD"_s, u"eve@example.org"_s)},
        {"a wrong amount", Notification(oid, u"2.49"_s, u"USD"_s, merchant)},
    };
    for (const auto &n : nothing) {
        SCOPED_TRACE(n.what);
        const LoopbackReply reply = notify(n.body);
        EXPECT_EQ(reply.status, 200) << php->log().constData();
        EXPECT_FALSE(reply.body.startsWith("OK")) << reply.body.constData();
        EXPECT_EQ(storedOrder(oid)[u"status"_s].toString(), u"received"_s);
        EXPECT_FALSE(HostDataFileExists(purchase(oid, u"paid.bin"_s)));
    }
    EXPECT_TRUE(php->mail().isEmpty());
    // PayPal was asked about each: the script verifies before anything else.
    EXPECT_EQ(provider.requests().size(), qsizetype(std::size(nothing)));

    const LoopbackReply paid = notify(Notification(oid, u"24.90"_s, u"USD"_s, merchant));
    EXPECT_EQ(paid.status, 200);
    EXPECT_EQ(paid.body, "OK") << php->log().constData();
    const QJsonObject order = storedOrder(oid);
    EXPECT_EQ(order[u"status"_s].toString(), u"paid"_s);
    EXPECT_EQ(order[u"paid_txn"_s].toString(), u"TX1"_s);
    EXPECT_TRUE(ReadHostDataFile(purchase(oid, u"paid.bin"_s)).contains("count=0\n"));
    const QByteArray mail = Unfolded(php->mail());
    EXPECT_TRUE(mail.contains("buyer@example.net"));
    EXPECT_TRUE(mail.contains("/_iserv/dlfiles/dl.php?ddl=paid.bin&order=" + oid.toUtf8()))
        << mail.constData();

    // Sent again, or with another transaction of the same order: no second delivery.
    const qsizetype mailed = php->mail().size();
    EXPECT_EQ(notify(Notification(oid, u"24.90"_s, u"USD"_s, merchant)).body, "OK");
    EXPECT_EQ(notify(Notification(oid, u"24.90"_s, u"USD"_s, merchant, u"TX2"_s)).body, "OK");
    EXPECT_EQ(php->mail().size(), mailed);
    EXPECT_EQ(storedOrder(oid)[u"paid_txn"_s].toString(), u"TX1"_s);
    expectQuietLog();
}

} // namespace uqxShopViewsServer_test
