#include "generator/site/uqxCartFiles.h"
#include "generator/site/uqxISFiles.h"
#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsNames.h"

#include "support/AdminBrowser.h"
#include "support/ApacheServer.h"
#include "support/FileBytes.h"
#include "support/IServSite.h"
#include "support/PhpServer.h"
#include "support/ShopDataFiles.h"
#include "support/TestPaths.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace uqxISDataFilesServer_test {

const QString kPassword = u"pa$$ word"_s;
const QByteArray kSold = "sold file bytes: the buyer's alone";
const QByteArray kFree = "%PDF-1.4 the free price list";

// A site with every service that keeps data on the host: page comments, a form to mail with an
// upload, the mailing list, a sold and a free download, orders kept on the host with real-time
// stock, customer accounts and the administration.
QString SiteBody()
{
    const auto item = [](const QString &uid, const QString &title, const QString &shopinfo) {
        return u"<item uid=\""_s + uid + u"\" enabled=\"yes\"><shopinfo>"_s + shopinfo +
               u"</shopinfo><brickvals><brickval uid=\""_s + uid + u"-p\"><title>"_s + title +
               u"</title></brickval></brickvals></item>"_s;
    };
    return u"<general><lcid>1033</lcid><uniqueid>0123456789abcdef0123456789abcdef</uniqueid>"
           "<currencydecimals>2</currencydecimals></general><host><remote_site>www.example.com"
           "</remote_site></host><iserv/>"
           "<shopcart><order_stock_ignored>0</order_stock_ignored>"
           "<countries><store_cnt>US</store_cnt><list>US</list></countries>"
           "<shipments_used>1</shipments_used><shipments><shipment used=\"yes\"><uid>dm1</uid>"
           "<name>Post</name><shipping_zones><shipping_zone used=\"yes\"><zones>US</zones>"
           "<ratesA><values>0:5</values></ratesA></shipping_zone></shipping_zones></shipment>"
           "</shipments></shopcart>"
           "<topics><topic uid=\"home\" type=\"page\"><general><title>Home</title>"
           "<htmlfilename>index.html</htmlfilename></general><data><items><item uid=\"i-home\">"
           "<brickvals><brickval uid=\"form1\"><form><submit><action>i-service</action>"
           "<emailaddress>owner@example.com</emailaddress></submit><formfields/></form>"
           "</brickval></brickvals></item></items></data></topic>"
           "<topic uid=\"shop\" type=\"catalogue\"><general><name>Shop</name><useprice>1"
           "</useprice><usecart>1</usecart></general><data><items>"_s +
           item(u"p1"_s, u"Mug"_s,
                u"<price>10</price><reference>MUG</reference><quantity>4</quantity>"_s) +
           item(u"p2"_s, u"Manual"_s,
                u"<ptype>file</ptype><price>5</price><reference>MAN</reference><dlfile><dst>"
                u"paid.bin</dst><filename>manual.pdf</filename></dlfile>"_s) +
           u"</items></data></topic></topics>"_s;
}

// A multipart body of the fields and of one file in "attachment[]".
QByteArray Multipart(const LoopbackForm &fields, const QByteArray &fileName,
                     const QByteArray &bytes, const QByteArray &boundary)
{
    QByteArray body;
    for (const auto &[name, value] : fields)
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name +
                "\"\r\n\r\n" + value + "\r\n";
    body += "--" + boundary +
            "\r\nContent-Disposition: form-data; name=\"attachment[]\"; filename=\"" + fileName +
            "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + bytes + "\r\n";
    return body + "--" + boundary + "--\r\n";
}

// The confirmation link of the last captured mailing-list message, as a path with its query.
QString ConfirmationLink(const QByteArray &mail)
{
    QByteArray text = mail;
    if (text.contains("quoted-printable"))
        text = text.replace("=\r\n", "").replace("=\n", "").replace("=3D", "=");
    static const QRegularExpression href(u"href=\"([^\"]*mlconfirm[^\"]*)\""_s);
    QString last;
    for (auto it = href.globalMatch(QString::fromUtf8(text)); it.hasNext();)
        last = it.next().captured(1);
    const QUrl url(last.replace(u"&amp;"_s, u"&"_s));
    return url.path() + u'?' + url.query(QUrl::FullyEncoded);
}

class ISDataFilesServerTest : public IServSiteTest
{
protected:
    void SetUp() override
    {
        IServSiteTest::SetUp();
        if (!PhpServer::available())
            GTEST_SKIP() << PhpServer::missingMessage();
    }
    QString out(const QString &relative = QString()) const
    {
        return siteDir() + u"/Publish/"_s + relative;
    }

    // The publication's server scripts, its shop's and its downloads, served by PHP's server.
    void publish()
    {
        WriteBytes(siteDownloads() + u"paid.bin"_s, kSold);
        openIServSite(SiteBody(), kPassword);
        // A free download, which no product names (the site's opening tidies such files away).
        WriteBytes(siteDownloads() + u"free.pdf"_s, kFree);
        site->SetOrderFormEmail(u"orders@example.com"_s);
        site->SetUseISForm2mail(true);
        site->SetUseISForm2mailForOrders(true);
        site->SetUseISForm2mailSaveOrders(true);
        site->SetUseISForm2mailRealtimeStock(true);
        site->SetUseAccounts(true);
        site->SetUseISDownloadFiles(true);
        site->SetUseISDownloadFilesOrders(true);
        generateIServ(u"publish"_s, out());
        // Every service, whatever the pages use.
        GenerateISFiles(*gen, true);
        TQxCartRun run(*gen);
        QDir().mkpath(run.Folder);
        SaveShopcartData(run);
        SaveServerCatalog(run);
        SaveIServFiles(run);
        WriteBytes(out(u"_qxsc/qxsc.realtime.js"_s), "/* applies SC_RT_STOCK */\n");
        // The accounts page's library, as the publication of the page lays it.
        WriteBytes(out(u"_iserv/accounts/lib.php"_s),
                   ReadISTemplate(u"accounts/lib.php"_s).toUtf8());
        ASSERT_NO_FATAL_FAILURE(layDownloads(out()));
        // What the build does last: no folder below the scripts without its index.
        ISGuardFolderListings(out(u"_iserv/"_s));
        serve();
    }

    QString puid(int index) const
    {
        TQxTopic *topic = site->FTopicList->Topics().at(1);
        return topic->ShopItem_GetPUID(topic->Item_GetAllItems().at(index));
    }

    // A visitor and a buyer use every service through its scripts.
    void useEveryService()
    {
        // An order of two mugs and the manual.
        const QJsonArray lines{
            QJsonObject{{u"p"_s, puid(0)}, {u"v"_s, u""_s}, {u"q"_s, 2}, {u"m"_s, u""_s}},
            QJsonObject{{u"p"_s, puid(1)}, {u"v"_s, u""_s}, {u"q"_s, 1}, {u"m"_s, u""_s}}};
        const QJsonObject customer{{u"email"_s, u"ada@example.com"_s},
                                   {u"firstname"_s, u"Ada"_s},
                                   {u"lastname"_s, u"Lovelace"_s},
                                   {u"address"_s, u"12 Hidden Street"_s}};
        const LoopbackReply order =
            php->post(u"/_iserv/qxsc/o2m.php"_s,
                      {{"ctr", MakeOrderCheckCode(*site).toUtf8()},
                       {"oid", "20260101-120000-ABCD"},
                       {"lang", "en"},
                       {"lines", QJsonDocument(lines).toJson(QJsonDocument::Compact)},
                       {"cust", QJsonDocument(customer).toJson(QJsonDocument::Compact)},
                       {"country", "US"},
                       {"state", ""},
                       {"dm", "dm1"},
                       {"dz", "0"},
                       {"pm", "p0000"},
                       {"cpn", ""}});
        EXPECT_LT(order.status, 400) << order.body.constData() << php->log().constData();
        EXPECT_TRUE(HostDataFileExists(out(u"_iserv/qxsc/data/orders.txt"_s)));

        // A comment.
        const LoopbackReply comment = php->post(u"/_iserv/blog/blog_addcom.php?paraid=i-home"_s,
                                                {{"name", "Ada"},
                                                 {"email", "ada@example.net"},
                                                 {"text", "<?php echo 'ran'; ?> Nice page."},
                                                 {"rating", "4"},
                                                 {MakeAlphaCode(8, site->UniqueID()).toUtf8(),
                                                  MakeAlphaCode(32, site->UniqueID()).toUtf8()}});
        EXPECT_TRUE(comment.body.contains("\"ok\":true")) << comment.body.constData();

        // A form with an upload.
        const QByteArray boundary = "----znvboundary";
        const LoopbackForm fields = {{"f2mlang", "en"},
                                     {"f2msitelang", "en"},
                                     {"f2mfid", "form1"},
                                     {"f2memail", "owner@example.com"},
                                     {"f2memail_exp", "visitor@example.net"},
                                     {"f2msubj", "Contact"},
                                     {"f2murl", "index.html"},
                                     {"isrv-nrc", ISNoCaptchaCode(*site, u"form1"_s).toUtf8()},
                                     {"f2mauthext", ".pdf"},
                                     {"message", "Please call me back on 555 0100."}};
        const LoopbackReply form = LoopbackRequest(
            php->port(), "POST", "/_iserv/form2mail/form2mail.php",
            "Content-Type: multipart/form-data; boundary=" + boundary + "\r\n",
            Multipart(fields, "contract.pdf", "%PDF-1.4 the visitor's signed contract", boundary));
        EXPECT_EQ(form.status, 303) << form.body.constData() << php->log().constData();

        // A confirmed subscription.
        const LoopbackReply asked =
            php->post(u"/_iserv/mailinglist/mailinglist.php"_s,
                      {{"mlemail", "reader@example.org"}, {"mlconfaction", "sub"}});
        EXPECT_LT(asked.status, 400);
        const LoopbackReply confirmed = php->get(ConfirmationLink(php->mail()));
        EXPECT_EQ(confirmed.status, 303) << confirmed.body.constData();
        EXPECT_TRUE(HostDataFileExists(out(u"_iserv/mailinglist/data/reader@example.org.sub"_s)));

        // The sold file, downloaded with the buyer's link, and the free one.
        const QString sold = u"/_iserv/dlfiles/dl.php?ddl=paid.bin&order=20260101-120000-ABCD"
                             u"&key="_s +
                             site->CounterCode(u"dl:"_s, u"20260101-120000-ABCD/paid.bin"_s);
        const LoopbackReply bought = php->get(sold);
        EXPECT_EQ(bought.body, kSold) << bought.header("Location").constData();
        const LoopbackReply free = php->get(u"/_iserv/dlfiles/dl.php?ddl=free.pdf"_s);
        EXPECT_EQ(free.body, kFree) << free.status << free.header("Location").constData();

        // A failed login of the administration.
        AdminBrowser admin(*php);
        admin.login(u"admin"_s, u"wrong"_s);

        // A customer's account with its password's hash and address, made by the accounts
        // library of the publication.
        EXPECT_EQ(PhpOutput(u"require "_s + EncodePHPLiteral(out(u"_iserv/accounts/lib.php"_s)) +
                            u"; echo znv_acc_create( array( 'email' => 'ada@example.com', "
                            u"'hash' => password_hash( 'secret', PASSWORD_BCRYPT ), "
                            u"'address' => '12 Hidden Street' ) ) ? 'made' : 'not';"_s),
                  "made");
    }

    // Every file below every data folder of the scripts and the downloads, as paths relative
    // to the publication; the guards of the folders (".htaccess", "index.html") and the stock
    // the pages load ("qxsc/data/realtime.stock.js") are public.
    QStringList dataFiles() const
    {
        QStringList files;
        QDirIterator it(out(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = path.mid(out().size());
            const bool data =
                relative.contains(u"/data/"_s) || relative.startsWith(u"_downloads/"_s);
            if (!data || it.fileName() == u".htaccess"_s || it.fileName() == u"index.html"_s ||
                relative == u"_iserv/qxsc/data/realtime.stock.js"_s)
                continue;
            files << relative;
        }
        files.sort();
        return files;
    }

    // Asks the server for each data file by its path on disk: no answer may carry the file's
    // bytes, nor the text the scripts read from it.
    template <class Server>
    void expectNoDataServed(const Server &server, const QStringList &files) const
    {
        for (const QString &relative : files) {
            SCOPED_TRACE(relative.toStdString());
            const QByteArray stored = ReadBytes(out(relative));
            const QByteArray text = ISUnguardedData(stored);
            const LoopbackReply reply =
                server.get(u'/' + QString::fromLatin1(QUrl::toPercentEncoding(relative, "/")));
            EXPECT_NE(reply.status, 0) << reply.error.toStdString();
            if (!text.isEmpty()) {
                EXPECT_FALSE(reply.body.contains(text)) << reply.body.left(300).constData();
            }
            EXPECT_FALSE(reply.body.contains("Hidden Street"));
            EXPECT_FALSE(reply.body.contains("signed contract"));
            EXPECT_FALSE(reply.body.contains("<?php"));
        }
    }
};

// Wherever the web server ignores ".htaccess" (PHP's own server, Apache with "AllowOverride
// None" as Debian serves its web root), a request for any data file the scripts wrote, or for a
// download, gives none of its bytes; the scripts still read what they wrote.
TEST_F(ISDataFilesServerTest, DataFiles_NoServerHandsThemOutWithoutHtaccess)
{
    publish();
    useEveryService();
    const QStringList files = dataFiles();
    // Each service wrote its files.
    for (const char *part :
         {"_iserv/qxsc/data/order-", "_iserv/qxsc/data/orders.txt", "_iserv/blog/data/i-home",
          "_iserv/form2mail/data/f2m-", "_iserv/mailinglist/data/reader@example.org.sub",
          "_iserv/dlfiles/data/p-", "_iserv/dlfiles/data/stats.ini",
          "_iserv/common/data/logins.json", "_iserv/accounts/data/u-", "_downloads/"}) {
        EXPECT_TRUE(files.join(u'\n').contains(QLatin1String(part))) << part;
    }
    expectNoDataServed(*php, files);

    // The shop's page data knows the sold product as a file, never its stored name.
    const QByteArray pageData = php->get(u"/_qxsc/qxsc.data.js"_s).body;
    EXPECT_TRUE(pageData.contains(puid(1).toUtf8())) << pageData.left(300).constData();
    EXPECT_FALSE(pageData.contains("paid.bin"));

    // The visitor's text is kept as data, never run.
    EXPECT_TRUE(ReadHostDataFile(out(u"_iserv/blog/data/i-home.xml"_s)).contains("&lt;?php"));
    EXPECT_FALSE(ReadHostDataFile(out(u"_iserv/qxsc/data/realtime.stock.js"_s)).isEmpty());

    if (!ApacheServer::phpAvailable())
        GTEST_SKIP() << ApacheServer::phpMissingMessage();
    php.reset();
    ApacheServer apache(out(), dir(), ApacheOptions{.overrides = false, .php = true});
    ASSERT_TRUE(apache.start()) << apache.errorString().toStdString();
    expectNoDataServed(apache, files);
    // PHP runs there: the scripts answer.
    EXPECT_EQ(apache.get(u"/_iserv/dlfiles/dl.php?ddl=free.pdf"_s).body, kFree)
        << apache.errorLog().constData();
}

// Apache with "AllowOverride None" and listings on lists no folder of the scripts or the
// downloads: each holds its index.
TEST_F(ISDataFilesServerTest, Folders_NoListingWhereHtaccessIsIgnored)
{
    if (!ApacheServer::available())
        GTEST_SKIP() << ApacheServer::missingMessage();
    publish();
    useEveryService();
    php.reset();
    ApacheServer apache(out(), dir(), ApacheOptions{.overrides = false});
    ASSERT_TRUE(apache.start()) << apache.errorString().toStdString();
    QStringList folders = {u"_iserv"_s, u"_downloads"_s};
    for (const QString &top : QStringList{u"_iserv"_s, u"_downloads"_s}) {
        QDirIterator it(out(top), QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            folders << it.next().mid(out().size());
    }
    EXPECT_GT(folders.size(), 10);
    for (const QString &folder : folders) {
        SCOPED_TRACE(folder.toStdString());
        const LoopbackReply reply = apache.get(u'/' + folder + u'/');
        EXPECT_FALSE(reply.body.contains("Index of")) << reply.body.left(300).constData();
        for (const QString &name : QDir(out(folder)).entryList(QDir::Files | QDir::Hidden)) {
            if (name != u"index.html"_s) {
                EXPECT_FALSE(reply.body.contains(name.toUtf8())) << name.toStdString();
            }
        }
    }
}

// The program writes and reads the data files in the form the scripts do: what the publication
// and the restore put on the host, the scripts read, and what the scripts wrote, the backup
// reads; a file of the scripts that goes through both ends as it began.
TEST(ISDataFiles, TheProgramAndTheScriptsShareOneForm)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString iserv = root.filePath(u"_iserv/"_s);
    QDir().mkpath(iserv + u"common"_s);
    QDir().mkpath(iserv + u"qxsc/data"_s);
    QFile::copy(TestSourceDir() + u"/../data/templates/iserv/common/flatfile.php"_s,
                iserv + u"common/flatfile.php"_s);
    const QString flatfile = EncodePHPLiteral(iserv + u"common/flatfile.php"_s);
    EXPECT_EQ(PhpOutput(u"require "_s + flatfile + u"; echo ZNV_FF_GUARD;"_s), ISDataGuard());

    const QString data = iserv + u"qxsc/data/"_s;
    const QByteArray hostile = "<?php echo 'ran'; ?>\n{\"oid\":1}\n";
    WriteBytes(data + u"orders.txt"_s, hostile);
    WriteBytes(data + u"realtime.stock.js"_s, "var SC_RT_STOCK = {};");
    WriteBytes(data + u"index.html"_s, "<html></html>");
    ASSERT_TRUE(ISGuardDataFolder(data));
    EXPECT_FALSE(QFileInfo::exists(data + u"orders.txt"_s));
    EXPECT_EQ(ReadBytes(data + u"realtime.stock.js"_s), "var SC_RT_STOCK = {};");
    EXPECT_EQ(ReadBytes(data + u"index.html"_s), "<html></html>");
    EXPECT_EQ(
        PhpOutput(u"require "_s + flatfile + u"; echo znv_ff_read( 'qxsc', 'orders.txt' );"_s),
        hostile);
    EXPECT_EQ(
        PhpOutput(u"require "_s + flatfile + u"; znv_ff_append( 'qxsc', 'orders.txt', 'more' );"_s),
        QByteArray());
    ASSERT_TRUE(ISUnguardDataFolder(data));
    EXPECT_EQ(ReadBytes(data + u"orders.txt"_s), hostile + "more");
    EXPECT_FALSE(QFileInfo::exists(data + u"orders.txt.php"_s));
}

} // namespace uqxISDataFilesServer_test
