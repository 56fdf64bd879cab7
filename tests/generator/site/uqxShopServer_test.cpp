/*
 * Tests the server scripts that a shop's generation writes below "_iserv/": which files a mode and
 * the shop's switches give, and which values arrive in them. The fixture opens a site document,
 * sets the switches and runs SaveIServFiles into an output folder of the test. The templates are
 * small stubs that echo their placeholders as JSON, so most values are compared after PHP has
 * parsed them and not as source text. A test calls open before run, as run works on the site that
 * open made. Tests that execute scripts skip themselves where PHP is not available; the others
 * read the written files only.
 */
#include "generator/site/uqxCartFiles.h"

#include "SharedUni/sNKUtilsHTML.h"
#include "generator/site/uqxISFiles.h"
#include "generator/site/uqxServerFiles.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSite.h"

#include "support/FileBytes.h"
#include "support/HostileValues.h"
#include "support/PhpServer.h"
#include "support/ShopTemplates.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace uqxShopServer_test {

// Every text that could end a PHP literal, open code or split a line.
const QString kFuzz = u"\" ' \\ $ {$x} </script>\r\nnext"_s;

// The order script's test expects the cookie name "cdef-account_inf", whose first four characters
// come from this id, so the two have to change together.
const QString kUniqueID = u"0123456789abcdef0123456789abcdef"_s;

// Stubs of the shop's server scripts: each gives back as JSON what the generator put in, every
// placeholder where a whole literal stands. A placeholder written twice shows whether it is put
// in once or everywhere.
const QString kIpnStub =
    u"<?php\necho json_encode( array( 'from' => '%MERCHANT_FROM%', 'mail' => '%MAIL_ACCOUNT%', "
    "'lang' => '%LANG%', 'lang2' => '%LANG%', 'bcc' => %MERCHANT_BCC%, 'default' => "
    "'%IPN_DEFAULT_LANG%', 'titles' => %IPN_EMAIL_FDL_TITLE%, 'msgs' => %IPN_EMAIL_FDL_MSG%, "
    "'langs' => %IPN_SUPPORTED_LANGS% ) );\n"_s;
// The format goes through PHP's own sprintf, which shows whether a "%" in the currency was
// doubled. %DECIMAL_NB% stands without quotes, so it has to arrive as a PHP number.
const QString kAccountsStub =
    u"<?php\n$fmt = '%CURRENCY_FMT%';\necho json_encode( array( 'fmt' => $fmt, 'shown' => "
    "sprintf( $fmt, '12.50' ), 'sep' => '%DECIMAL_SYMB%', 'dec' => %DECIMAL_NB%, 'admin' => "
    "'%ADMIN_LOGIN%' ) );\n"_s;
// Both elements must come out the same: a second placeholder left as it stands would show in the
// array.
const QString kOrdersStub = u"<?php\necho json_encode( array( '%DATEFMT%', '%DATEFMT%' ) );\n"_s;
// The message stands in a PHP literal that must keep "$oid" as text. The str_replace does what a
// status script does with it: it puts an order number in at run time.
const QString kStatusStub =
    u"<?php\n$msg = '%ERROR_MSG%';\necho json_encode( array( 'msg' => $msg, 'shown' => "
    "str_replace( '$oid', 'A-12', $msg ) ) );\n"_s;
// Written as the contract asks, every placeholder between quotes, which go with it.
const QString kOrderStub =
    u"<?php\necho json_encode( array( 'stock' => '%REALTIME_STOCK%', 'backup' => "
    "'%BACKUP_ORDER%', 'to' => '%MERCHANT_TO%', 'https' => '%USE_HTTPS%', 'addUrl' => "
    "'%ORDER_EMAIL_ADD_URL%', 'period' => '%MAX_PERIOD%', 'accounts' => '%ACCOUNTS_URL%', "
    "'cookie' => '%COOKIE_ACCOUNT_INF%', 'mail' => '%MAIL_ACCOUNT%', 'bcc' => '%MERCHANT_BCC%', "
    "'datefmt' => '%MERCHANT_DATE_FORMAT%', 'ctr' => '%VO_CTR%', 'again' => '%MERCHANT_TO%' ) );\n"_s;
// The stock page: PHP and markup, with the template's own comments.
const QString kStockStub = u"<!-- Notes for the template's authors, // never published -->\r\n"
                           "<?php\r\n"
                           "$salt = '%SALT%'; // the counter salt\r\n"
                           "$skip = %SKIP_SUB_PRODUCTS%;\r\n"
                           "?>\r\n"
                           "<div class=\"stock\">\r\n"
                           "<script>var a = 1; // joined to the next line\r\n"
                           "var b = 2;</script>\r\n"
                           "<p><?php echo json_encode( array( $salt, $skip ) ); ?></p>\r\n"
                           "</div>\r\n"_s;

// The outputs below "_iserv/" that the file table tests: the shop's and what a build of the
// customer-accounts page leaves in their folder.
const QStringList kOutputs = {
    u"common/getip.php"_s,  u"common/chkdirs.php"_s, u"common/com.php"_s,
    u"qxsc/index.html"_s,   u"accounts/login.php"_s, u"accounts/data/c.json"_s,
    u"accounts/bo.php"_s,   u"common/ipn.php"_s,     u"qxsc/bo.php"_s,
    u"qxsc/bo-stock.php"_s, u"qxsc/bo-stock.html"_s, u"qxsc/so.php"_s,
    u"qxsc/o2m.php"_s,
};

// The shop's switches of the server scripts.
struct TSwitches
{
    // When off, a publication has no accounts folder at all. In design and preview the files
    // already in that folder stay.
    bool accounts = true;
    // Decides on common/ipn.php in every mode.
    bool soldFiles = true;
    // Decides on qxsc/bo.php and qxsc/so.php, and is needed for a stock page of either kind.
    bool saved = true;
    // With saved orders on, a publication has the PHP stock page when this is on and an empty HTML
    // page when it is off. A preview has its HTML page only when it is on, and design has no stock
    // page.
    bool stock = true;
};

// Holds one site and the generator of its latest run. A test may change the site between runs, and
// the changes take effect with the next run.
class ShopServerTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        // The data folder is the test's own, so a test can overwrite or delete a template there
        // through iservTemplate. The stock template is spelled bo_stock.php, with an underscore,
        // while its outputs are bo-stock.php and bo-stock.html.
        main.dataDir = DataFolderWithTemplates(filePath(u"data"_s), u"iserv"_s,
                                               {{u"common/ipn.php"_s, kIpnStub},
                                                {u"accounts/bo.php"_s, kAccountsStub},
                                                {u"qxsc/bo.php"_s, kOrdersStub},
                                                {u"qxsc/bo_stock.php"_s, kStockStub},
                                                {u"qxsc/so.php"_s, kStatusStub},
                                                {u"qxsc/o2m.php"_s, kOrderStub}});
    }
    void TearDown() override
    {
        // The generator was made on *site, so it goes before the site, and both go before the base
        // class takes its own things down.
        gen.reset();
        site.reset();
        SiteTest::TearDown();
    }
    // A shop in English (United States) with more of the site document, its orders sent
    // through the i-Services with the switches. The host is at www.example.com by default.
    void open(const QString &more = QString(), const TSwitches &on = TSwitches(),
              const QString &host = u"<remote_site>www.example.com</remote_site>"_s)
    {
        // The assignment below destroys the old site, so the generator made on it has to go first.
        gen.reset();
        // The host text is put in as markup, so a caller can add elements beside remote_site, such
        // as ssl_enabled. The other additions land between the host and the topics.
        site = openSite(u"<general><lcid>1033</lcid><uniqueid>"_s + kUniqueID +
                        u"</uniqueid></general><host>"_s + host + u"</host>"_s + more +
                        u"<topics><topic uid=\"home\" type=\"page\"><general><title>Home</title>"
                        "<htmlfilename>index.html</htmlfilename></general></topic></topics>"_s);
        // The order script must give this address as its recipient, and the payment script takes
        // it as the sender when the shop has none of its own.
        site->SetOrderFormEmail(u"orders@example.com"_s);
        // One password for every test: its bcrypt hash in the configuration is made once.
        site->SetISAdminPassword(u"test-password"_s);
        switches(on);
    }
    // Works on the open site without loading it again, so the cases of the file table can follow
    // each other on one site. The first two settings stay on in every case, as they send the
    // orders through the i-Services.
    void switches(const TSwitches &on)
    {
        site->SetUseISForm2mail(true);
        site->SetUseISForm2mailForOrders(true);
        site->SetUseAccounts(on.accounts);
        site->SetUseISDownloadFilesOrders(on.soldFiles);
        site->SetUseISForm2mailSaveOrders(on.saved);
        site->SetUseISForm2mailRealtimeStock(on.stock);
    }
    // The shop's server scripts of a generation in mode, written into out(folder) (by default
    // the mode's own).
    void run(const QString &mode, const QString &folder = QString())
    {
        gen.reset();
        // A folder name keeps runs of the same mode apart: run("publish", "2") writes into out-2/.
        // Without one, runs of a mode share a folder, which the file table needs to see old files
        // go.
        site->FDirOutput = out(folder.isEmpty() ? mode : folder);
        // An existing folder keeps its content, so the files of an earlier run are still there
        // when the next one starts.
        QDir().mkpath(site->FDirOutput);
        gen = std::make_unique<TQxGenerator>(*site, mode);
        TQxCartRun cartRun(*gen);
        SaveIServFiles(cartRun);
    }
    // The folder part ends with a slash, so the result for a folder alone, such as "out-publish/",
    // can serve as FDirOutput and a relative path can be appended directly.
    QString out(const QString &folder, const QString &relative = QString()) const
    {
        return filePath(u"out-"_s + folder + u'/') + relative;
    }
    // For example, iserv("0", "qxsc/bo.php") gives the path out-0/_iserv/qxsc/bo.php in the test's
    // folder.
    QString iserv(const QString &folder, const QString &relative) const
    {
        return out(folder, u"_iserv/"_s + relative);
    }
    QString text(const QString &folder, const QString &relative) const
    {
        return QString::fromUtf8(ReadBytes(iserv(folder, relative)));
    }
    QString iservTemplate(const QString &relative) const
    {
        // Nothing is put between the two parts, so dataDir has to end with a slash.
        return main.dataDir + u"templates/iserv/"_s + relative;
    }
    // What the scripts echo when one PHP run includes them in turn; a script that does not
    // parse gives the text "parse error" in its place.
    static QJsonArray echoedAll(const QStringList &files)
    {
        // The scripts share one PHP process and its global variables, so a $fmt or $msg of one is
        // still set in the next. The stubs assign such a variable before they read it, and a new
        // stub has to do the same.
        QStringList includes;
        // A ParseError that nobody catches would end the PHP run and lose the output of all later
        // scripts. Caught here, it costs one element and the others keep their index.
        for (const QString &file : files)
            includes << u"try { include "_s + EncodePHPLiteral(file) +
                            u"; } catch( ParseError $e ) { echo json_encode('parse error'); }"_s;
        // The commas stand between the includes only. Two scripts print {...},{...}, and the
        // brackets added below make that an array in which element i belongs to files[i].
        const QByteArray output = PhpOutput(includes.join(u"echo ',';"_s));
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson("[" + output + "]", &error);
        // ASSERT_ macros cannot be used in a function that returns a value. After a failure here
        // the array is empty, at(i) gives an undefined value, and the caller's comparisons fail as
        // well.
        EXPECT_EQ(error.error, QJsonParseError::NoError) << output.toStdString();
        return doc.array();
    }
    QJsonObject echoed(const QString &folder, const QString &relative) const
    {
        // A script that does not parse gives a string, which toObject turns into an empty object,
        // so the expected values are then not found.
        return echoedAll({iserv(folder, relative)}).at(0).toObject();
    }

    // Set by open and used by run without a check for null.
    std::unique_ptr<TQxSite> site;
    // Stays alive after run until the next run, open or TearDown. It must not outlive the site it
    // was made on.
    std::unique_ptr<TQxGenerator> gen;
};

// ---------------------------------------------------------------- the files

TEST_F(ShopServerTest, FileTable_FollowsTheModeAndTheSwitches)
{
    // The document is loaded once; the cases change the switches only.
    open();
    // The cases of a mode run one after the other in the mode's output folder: what a case does
    // not write must be gone, whatever the case before it wrote.
    const struct
    {
        const char *mode;
        // Empty braces leave all four switches on. A full list gives accounts, sold files, saved
        // orders and stock, in this order.
        TSwitches on;
        // The complete list for the case: a file of kOutputs that is not named here must not exist
        // after the run.
        QStringList present;
    } cases[] = {
        {"design",
         {},
         {u"common/getip.php"_s, u"common/chkdirs.php"_s, u"qxsc/index.html"_s,
          u"accounts/login.php"_s, u"accounts/data/c.json"_s, u"common/ipn.php"_s, u"qxsc/bo.php"_s,
          u"qxsc/so.php"_s, u"qxsc/o2m.php"_s}},
        {"design",
         {false, false, false, false},
         {u"common/getip.php"_s, u"common/chkdirs.php"_s, u"qxsc/index.html"_s,
          u"accounts/login.php"_s, u"accounts/data/c.json"_s, u"qxsc/o2m.php"_s}},
        {"preview",
         {},
         {u"common/getip.php"_s, u"common/chkdirs.php"_s, u"qxsc/index.html"_s,
          u"accounts/login.php"_s, u"accounts/data/c.json"_s, u"common/ipn.php"_s, u"qxsc/bo.php"_s,
          u"qxsc/bo-stock.html"_s, u"qxsc/so.php"_s, u"qxsc/o2m.php"_s}},
        {"preview",
         {false, true, true, false},
         {u"common/getip.php"_s, u"common/chkdirs.php"_s, u"qxsc/index.html"_s,
          u"accounts/login.php"_s, u"accounts/data/c.json"_s, u"common/ipn.php"_s, u"qxsc/bo.php"_s,
          u"qxsc/so.php"_s, u"qxsc/o2m.php"_s}},
        {"publish",
         {},
         {u"common/getip.php"_s, u"common/chkdirs.php"_s, u"common/com.php"_s, u"qxsc/index.html"_s,
          u"accounts/login.php"_s, u"accounts/data/c.json"_s, u"accounts/bo.php"_s,
          u"common/ipn.php"_s, u"qxsc/bo.php"_s, u"qxsc/bo-stock.php"_s, u"qxsc/so.php"_s,
          u"qxsc/o2m.php"_s}},
        // Accounts off: the publication loses every file of their folder.
        {"publish",
         {false, false, true, false},
         {u"common/getip.php"_s, u"common/chkdirs.php"_s, u"common/com.php"_s, u"qxsc/index.html"_s,
          u"qxsc/bo.php"_s, u"qxsc/bo-stock.html"_s, u"qxsc/so.php"_s, u"qxsc/o2m.php"_s}},
        {"publish",
         {true, true, false, true},
         {u"common/getip.php"_s, u"common/chkdirs.php"_s, u"common/com.php"_s, u"qxsc/index.html"_s,
          u"accounts/login.php"_s, u"accounts/data/c.json"_s, u"accounts/bo.php"_s,
          u"common/ipn.php"_s, u"qxsc/o2m.php"_s}},
    };
    // The order of the cases matters. The second design case has accounts off and still expects
    // accounts/login.php, which the case before it put there. The publication with accounts off
    // has to remove the same files of the first publication.
    for (const auto &c : cases) {
        const QString mode = QLatin1String(c.mode);
        SCOPED_TRACE(mode.toStdString() + " accounts " + std::to_string(c.on.accounts) + " files " +
                     std::to_string(c.on.soldFiles) + " saved " + std::to_string(c.on.saved) +
                     " stock " + std::to_string(c.on.stock));
        switches(c.on);
        // The customer-accounts page's build prepares its folder, and the host's customers come
        // back with a data backup.
        if (c.on.accounts) {
            WriteBytes(iserv(mode, u"accounts/login.php"_s), "<?php");
            WriteBytes(iserv(mode, u"accounts/data/c.json"_s), "{}");
        }
        run(mode);
        for (const QString &file : kOutputs) {
            SCOPED_TRACE(file.toStdString());
            // Compares both ways, so a file too many fails as much as a missing one.
            EXPECT_EQ(QFileInfo(iserv(mode, file)).isFile(), c.present.contains(file));
        }
        // Without stock in real time the published page is only an empty document. The preview's
        // file of the same name holds the template's markup, hence the test of the mode.
        if (c.present.contains(u"qxsc/bo-stock.html"_s) && mode == u"publish") {
            EXPECT_EQ(text(mode, u"qxsc/bo-stock.html"_s), u"<html></html>"_s);
        }
        if (!c.on.accounts && mode == u"publish") {
            // The folder itself must be gone, and with it accounts/data/, not only the files that
            // the table names.
            EXPECT_FALSE(QFileInfo::exists(iserv(mode, u"accounts"_s)));
        }
    }
    // The copies are the program's own files, byte for byte, in every mode.
    for (const char *mode : {"design", "preview", "publish"}) {
        for (const QString &name : {u"getip.php"_s, u"chkdirs.php"_s}) {
            EXPECT_EQ(ReadBytes(iserv(QLatin1String(mode), u"common/"_s + name)),
                      ReadBytes(iservTemplate(u"common/"_s + name)));
        }
        EXPECT_EQ(text(QLatin1String(mode), u"qxsc/index.html"_s), u"<html></html>"_s);
    }
    // The salt is looked for in the form of a whole PHP literal, as the generator writes it,
    // quotes and escapes included.
    EXPECT_TRUE(
        text(u"publish"_s, u"common/com.php"_s).contains(EncodePHPLiteral(site->CtrSalt())));
}

// A missing template that is filled in leaves an empty script, while a missing file that is copied
// as it is throws out of SaveIServFiles.
TEST_F(ShopServerTest, MissingTemplates_GiveEmptyScripts_AMissingCopyReachesTheCaller)
{
    open();
    ASSERT_TRUE(QFile::remove(iservTemplate(u"qxsc/o2m.php"_s)));
    ASSERT_TRUE(QFile::remove(iservTemplate(u"common/ipn.php"_s)));
    run(u"publish"_s);
    for (const QString &file : {u"qxsc/o2m.php"_s, u"common/ipn.php"_s}) {
        SCOPED_TRACE(file.toStdString());
        // QFileInfo::size also gives 0 for a file that does not exist, so the file's presence is
        // tested on its own first.
        EXPECT_TRUE(QFileInfo(iserv(u"publish"_s, file)).isFile());
        EXPECT_EQ(QFileInfo(iserv(u"publish"_s, file)).size(), 0);
    }
    // The scripts that include the copy would fail on the host: the build hears of it.
    ASSERT_TRUE(QFile::remove(iservTemplate(u"common/getip.php"_s)));
    // The preview has its own output folder, in which no getip.php from the publication above
    // could stand in for the missing copy.
    EXPECT_THROW(run(u"preview"_s), std::runtime_error);
}

// Calls GenerateISFiles in place of run, so the test sets the output folder and makes the
// generator itself.
TEST_F(ShopServerTest, DataFoldersOfOrdersAndAccounts_AreDenied)
{
    open();
    // This also creates the output folder, which run would otherwise do. The deny files are
    // expected inside data folders that already exist.
    for (const char *service : {"qxsc", "accounts"})
        QDir().mkpath(out(u"publish"_s, u"_iserv/"_s + QLatin1String(service) + u"/data"_s));
    site->FDirOutput = out(u"publish"_s);
    gen = std::make_unique<TQxGenerator>(*site, u"publish"_s);
    GenerateISFiles(*gen, false);
    for (const char *service : {"qxsc", "accounts"}) {
        SCOPED_TRACE(service);
        EXPECT_TRUE(text(u"publish"_s, QLatin1String(service) + u"/data/.htaccess"_s)
                        .contains(DeniedAccessDirectives()));
    }
}

// ---------------------------------------------------------------- the stock page

TEST_F(ShopServerTest, StockPage_LosesItsCommentsAndJoinsTheCommentedLineToTheNext)
{
    // GTEST_SKIP leaves the test body at once, so nothing is generated on a machine without PHP.
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    open();
    site->SetISBOStock_SkipSubProducts(true);
    run(u"publish"_s);
    const QString page = text(u"publish"_s, u"qxsc/bo-stock.php"_s);
    // The markup comment goes and its line end stays, which gives the leading CR LF. A "//"
    // comment goes together with its line end, so "var a = 1; // ..." and "var b = 2;" become "var
    // a = 1; var b = 2;". The quotes around %SALT% go with the placeholder, and the template's
    // last line end is not kept.
    EXPECT_EQ(page, u"\r\n<?php\r\n$salt = "_s + EncodePHPLiteral(site->CtrSalt()) +
                        u"; $skip = true;\r\n?>\r\n<div class=\"stock\">\r\n"
                        "<script>var a = 1; var b = 2;</script>\r\n"
                        "<p><?php echo json_encode( array( $salt, $skip ) ); ?></p>\r\n"
                        "</div>"_s);
    // Joining lines is where PHP could break: a "//" left in place would swallow the statement
    // pulled up behind it.
    EXPECT_EQ(PhpLintError(iserv(u"publish"_s, u"qxsc/bo-stock.php"_s)), QString());
    const QByteArray shown = PhpOutput(
        u"include "_s + EncodePHPLiteral(iserv(u"publish"_s, u"qxsc/bo-stock.php"_s)) + u';');
    // The salt is compared in its JSON form, which equals the salt as long as it has no character
    // that json_encode escapes.
    EXPECT_TRUE(shown.contains(u"<p>[\"%1\",true]</p>"_s.arg(site->CtrSalt()).toUtf8()))
        << shown.constData();
}

// Needs no PHP, as the result is plain markup compared as text.
TEST_F(ShopServerTest, PreviewStockPage_IsItsMarkupWithoutPhp)
{
    open();
    const struct
    {
        const char *what;
        QString stub;
        // A block on lines of its own takes one line end with it, so "<p>x</p>", the block and
        // "<p>y</p>" end up on two lines. A block inside a line leaves that line's end alone. A
        // markup comment that is never closed stays, with everything after it.
        QString page;
    } cases[] = {
        {"the shop's stub", kStockStub,
         u"\r\n<div class=\"stock\">\r\n<script>var a = 1; var b = 2;</script>\r\n<p></p>\r\n"
         "</div>"_s},
        {"a short block in a line", u"<p>a</p><?= 'x' ?>\r\n<p>b</p><? echo 1; ?>"_s,
         u"<p>a</p>\r\n<p>b</p>"_s},
        // Templates are read with CR LF line ends, without the last one.
        {"line ends LF", u"<p>x</p>\n<?php\n$a = 1; // note\n?>\n<p>y</p>\n"_s,
         u"<p>x</p>\r\n<p>y</p>"_s},
        // PHP runs an open block to the end of the file: none of it is markup.
        {"a block left open", u"<p>a</p>\r\n<?php\r\n$salt = '%SALT%';\r\n"_s, u"<p>a</p>\r\n"_s},
        {"a comment left open", u"<p>a</p><!-- open\r\n<p>b</p>"_s,
         u"<p>a</p><!-- open\r\n<p>b</p>"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case replaces the template before its run and overwrites the same output page, so
        // the page has to be read before the next case.
        WriteBytes(iservTemplate(u"qxsc/bo_stock.php"_s), c.stub.toUtf8());
        run(u"preview"_s);
        EXPECT_EQ(text(u"preview"_s, u"qxsc/bo-stock.html"_s), c.page);
    }
}

// ---------------------------------------------------------------- the values

TEST_F(ShopServerTest, OrderScript_TakesTheShopsValues)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    open();
    // A site that leaves this alone gives true, as the payment test expects, so false shows that
    // the setting reached the script.
    site->SetMerchantEmailBcc(false);
    site->SetOrderEmailAddURL(true);
    site->SetISDownloadFiles_MaxDays(30);
    site->SetUserDateFormat(u"dd/mm/yyyy"_s);
    run(u"publish"_s);
    EXPECT_EQ(PhpLintError(iserv(u"publish"_s, u"qxsc/o2m.php"_s)), QString());
    const QJsonObject v = echoed(u"publish"_s, u"qxsc/o2m.php"_s);
    // The comparison is with a JSON boolean on purpose. The template has quotes around the
    // placeholder, and if they stayed, the value would be the string "true" and this would fail.
    EXPECT_EQ(v[u"stock"_s], QJsonValue(true));
    EXPECT_EQ(v[u"backup"_s], QJsonValue(true));
    EXPECT_EQ(v[u"to"_s].toString(), u"orders@example.com"_s);
    EXPECT_EQ(v[u"https"_s], QJsonValue(false));
    EXPECT_EQ(v[u"addUrl"_s], QJsonValue(true));
    // toInt gives 0 for a string, so this also shows that the period arrives as a number.
    EXPECT_EQ(v[u"period"_s].toInt(), 30);
    EXPECT_EQ(v[u"accounts"_s].toString(), u"http://www.example.com/_accounts.php"_s);
    EXPECT_EQ(v[u"cookie"_s].toString(), u"cdef-account_inf"_s);
    // The mail account stays in the configuration.
    EXPECT_EQ(v[u"mail"_s].toString(), QString());
    EXPECT_EQ(v[u"bcc"_s], QJsonValue(false));
    EXPECT_EQ(v[u"datefmt"_s].toString(), u"dd/mm/yyyy"_s);
    // The code is worked out from the site as it stands now, so the site must not change between
    // the run and this line.
    EXPECT_EQ(v[u"ctr"_s].toString(), MakeOrderCheckCode(*site));
    // The order script fills a placeholder once only: the second %MERCHANT_TO% of the stub stays
    // as text. The payment and orders scripts fill theirs everywhere.
    EXPECT_EQ(v[u"again"_s].toString(), u"%MERCHANT_TO%"_s);
}

// SSL in the host settings counts in a publication only: the preview case has it on and still
// expects false. The accounts address needs a publication, accounts switched on and a known site
// address, and is empty when one of them is lacking.
TEST_F(ShopServerTest, OrderScript_HttpsAndTheAccountsAddressOnlyInAPublication)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    const struct
    {
        const char *mode;
        bool ssl;
        bool accounts;
        const char16_t *address;
        bool https;
        const char16_t *accountsUrl;
    } cases[] = {
        {"preview", true, true, u"www.example.com", false, u""},
        {"design", false, true, u"www.example.com", false, u""},
        {"publish", true, true, u"www.example.com", true, u"https://www.example.com/_accounts.php"},
        {"publish", false, false, u"www.example.com", false, u""},
        // A mail needs the whole address: none while the site's is unknown.
        {"publish", false, true, u"", false, u""},
    };
    QStringList files;
    for (qsizetype i = 0; i < std::ssize(cases); ++i) {
        const auto &c = cases[i];
        // The address and SSL are part of the document, so each case loads a new site.
        open(QString(), TSwitches(),
             u"<remote_site>"_s + QString::fromUtf16(c.address) + u"</remote_site><ssl_enabled>"_s +
                 (c.ssl ? u"1"_s : u"0"_s) + u"</ssl_enabled>"_s);
        // Has to follow open, which turns the accounts on with its default switches.
        site->SetUseAccounts(c.accounts);
        run(QLatin1String(c.mode), QString::number(i));
        files << iserv(QString::number(i), u"qxsc/o2m.php"_s);
    }
    // PHP starts once for all cases, after the last script is written. Element i belongs to case
    // i, as the files were added in that order.
    const QJsonArray echoed = echoedAll(files);
    for (qsizetype i = 0; i < std::ssize(cases); ++i) {
        SCOPED_TRACE(i);
        const QJsonObject v = echoed.at(i).toObject();
        EXPECT_EQ(v[u"https"_s], QJsonValue(cases[i].https));
        EXPECT_EQ(v[u"accounts"_s].toString(), QString::fromUtf16(cases[i].accountsUrl));
    }
}

TEST_F(ShopServerTest, PaymentNotifications_TakeTheDeliveryMailOfEachLanguage)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    // The texts without a language suffix belong to the site's own language, which is English here
    // because of the lcid 1033 that open writes.
    const QString mail = u"<shopcart><deliveryemail><title>Your files</title>"
                         "<title-de>Ihre Dateien</title-de><title-fr>Vos fichiers</title-fr>"
                         "<msg>Here they are</msg><msg-de>Hier sind sie</msg-de>"
                         "<msg-fr>Les voici</msg-fr></deliveryemail></shopcart>"_s;
    // Both runs list de and fr, and only the enabled flag differs. The run with "0" must therefore
    // ignore languages that are present in the document.
    const QString languages =
        u"<multilingual><enabled>%1</enabled><languages><de/><fr/></languages></multilingual>"_s;
    // One language, then the site's and its two sub-languages in the document's order.
    open(mail + languages.arg(u"0"_s));
    // Holds for the first site only. The next open makes a new site without a sender, which is how
    // the second run comes to use the order address.
    site->SetMerchantEmailFrom(u"shop@example.com"_s);
    run(u"publish"_s, u"one"_s);
    open(mail + languages.arg(u"1"_s));
    run(u"publish"_s, u"three"_s);

    // These compare the PHP source, so spacing and order count: the list of languages has no space
    // after its commas, the array of titles has one.
    EXPECT_TRUE(text(u"one"_s, u"common/ipn.php"_s).contains(u"'langs' => array( 'en' )"_s));
    EXPECT_TRUE(
        text(u"three"_s, u"common/ipn.php"_s).contains(u"'langs' => array( 'en','de','fr' )"_s));
    EXPECT_TRUE(
        text(u"three"_s, u"common/ipn.php"_s)
            .contains(
                u"array( 'en' => 'Your files', 'de' => 'Ihre Dateien', 'fr' => 'Vos fichiers' )"_s));
    for (const char *folder : {"one", "three"}) {
        EXPECT_EQ(PhpLintError(iserv(QLatin1String(folder), u"common/ipn.php"_s)), QString());
    }

    const QJsonArray echoed =
        echoedAll({iserv(u"one"_s, u"common/ipn.php"_s), iserv(u"three"_s, u"common/ipn.php"_s)});
    const QJsonObject one = echoed.at(0).toObject();
    EXPECT_EQ(one[u"from"_s].toString(), u"shop@example.com"_s);
    EXPECT_EQ(one[u"mail"_s].toString(), QString());
    // The program's own language, everywhere it stands.
    EXPECT_EQ(one[u"lang"_s].toString(), GetUILanguage().left(2).toLower());
    EXPECT_EQ(one[u"lang2"_s].toString(), GetUILanguage().left(2).toLower());
    EXPECT_EQ(one[u"bcc"_s], QJsonValue(true));
    EXPECT_EQ(one[u"default"_s].toString(), u"en"_s);
    EXPECT_EQ(one[u"titles"_s].toObject(), (QJsonObject{{u"en"_s, u"Your files"_s}}));
    EXPECT_EQ(one[u"langs"_s].toArray(), (QJsonArray{u"en"_s}));

    const QJsonObject three = echoed.at(1).toObject();
    // Without a sender of its own the shop sends from the order address.
    EXPECT_EQ(three[u"from"_s].toString(), u"orders@example.com"_s);
    // A QJsonObject does not keep the order of its keys. The order of the languages is tested by
    // the source text above and by the langs array below.
    EXPECT_EQ(three[u"titles"_s].toObject(), (QJsonObject{{u"en"_s, u"Your files"_s},
                                                          {u"de"_s, u"Ihre Dateien"_s},
                                                          {u"fr"_s, u"Vos fichiers"_s}}));
    EXPECT_EQ(three[u"msgs"_s].toObject(), (QJsonObject{{u"en"_s, u"Here they are"_s},
                                                        {u"de"_s, u"Hier sind sie"_s},
                                                        {u"fr"_s, u"Les voici"_s}}));
    EXPECT_EQ(three[u"langs"_s].toArray(), (QJsonArray{u"en"_s, u"de"_s, u"fr"_s}));
}

// The currency format is a PHP sprintf format with one %s for the amount. An empty place puts the
// currency after the amount, as "after" does.
TEST_F(ShopServerTest, AccountsView_CurrencyFormatAndNumbers)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    const struct
    {
        const char16_t *place;
        const char16_t *currency;
        // In the last case "%d%" has each "%" doubled to "%%d%%" and is followed by "%s". PHP's
        // sprintf turns that back into "%d%" and adds the amount, which gives "%d%12.50".
        const char16_t *format;
        const char16_t *shown;
    } cases[] = {
        {u"before", u"€", u"€%s", u"€12.50"},
        {u"after", u"€", u"%s€", u"12.50€"},
        {u"", u" EUR", u"%s EUR", u"12.50 EUR"},
        // The currency's own "%" stays text: the format takes the one amount.
        {u"before", u"%d%", u"%%d%%%s", u"%d%12.50"},
    };
    QStringList files;
    for (qsizetype i = 0; i < std::ssize(cases); ++i) {
        open();
        site->SetSiteCurrencyFormat(QString::fromUtf16(cases[i].place));
        site->SetSiteCurrencyString(QString::fromUtf16(cases[i].currency));
        site->SetSiteDecimalSeparator(u","_s);
        // Three decimals do not change the shown amount: the stub passes the text '12.50' through
        // %s. The number is tested through "dec" alone.
        site->SetSiteCurrencyDecimals(3);
        site->SetISAdminLogin(u"boss"_s);
        run(u"publish"_s, QString::number(i));
        files << iserv(QString::number(i), u"accounts/bo.php"_s);
    }
    const QJsonArray echoed = echoedAll(files);
    for (qsizetype i = 0; i < std::ssize(cases); ++i) {
        SCOPED_TRACE(i);
        const QJsonObject v = echoed.at(i).toObject();
        EXPECT_EQ(v[u"fmt"_s].toString(), QString::fromUtf16(cases[i].format));
        EXPECT_EQ(v[u"shown"_s].toString(), QString::fromUtf16(cases[i].shown));
        EXPECT_EQ(v[u"sep"_s].toString(), u","_s);
        EXPECT_EQ(v[u"dec"_s].toInt(), 3);
        EXPECT_EQ(v[u"admin"_s].toString(), u"boss"_s);
    }
}

// The view's PHP date format is one of two: a stored dd/mm/yyyy gives d/m/y, and the other two
// stored formats here give m/d/y.
TEST_F(ShopServerTest, OrdersViewDateFormatEverywhere_StatusMessageKeepsTheOrderMarker)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    const struct
    {
        const char16_t *stored;
        const char16_t *php;
    } cases[] = {
        {u"dd/mm/yyyy", u"d/m/y"},
        {u"mm/dd/yyyy", u"m/d/y"},
        {u"yyyy-mm-dd", u"m/d/y"},
    };
    QStringList files;
    for (qsizetype i = 0; i < std::ssize(cases); ++i) {
        open();
        site->SetUserDateFormat(QString::fromUtf16(cases[i].stored));
        run(u"preview"_s, QString::number(i));
        files << iserv(QString::number(i), u"qxsc/bo.php"_s);
    }
    // The status script does not depend on the date format, so the one of the first run will do.
    // It comes last, at the index std::ssize(cases).
    files << iserv(u"0"_s, u"qxsc/so.php"_s);
    const QJsonArray echoed = echoedAll(files);
    for (qsizetype i = 0; i < std::ssize(cases); ++i) {
        SCOPED_TRACE(i);
        const QString php = QString::fromUtf16(cases[i].php);
        EXPECT_EQ(echoed.at(i).toArray(), (QJsonArray{php, php}));
    }
    // Goes through the translation as the generator's message does, so its wording has to match
    // the generator's to the letter.
    const QString message = _("Sorry, the order $oid was not found. Please contact the "
                              "administrator of the website for further information.");
    const QJsonObject status = echoed.at(std::ssize(cases)).toObject();
    EXPECT_EQ(status[u"msg"_s].toString(), message);
    // replace changes the string it is called on, so it works on a copy of the message.
    EXPECT_EQ(status[u"shown"_s].toString(), QString(message).replace(u"$oid"_s, u"A-12"_s));
}

// ---------------------------------------------------------------- stored values

// The stored texts of every script, each set to one hostile value, and what the site gives back
// for each (the site document keeps its own form of line breaks).
QJsonObject SetHostileTexts(TQxSite &site, const QString &value)
{
    site.SetMerchantEmailFrom(value);
    site.SetOrderFormEmail(value);
    // The place of the currency is fixed and not hostile, so the expected format is simply the
    // escaped currency followed by %s.
    site.SetSiteCurrencyFormat(u"before"_s);
    site.SetSiteCurrencyString(value);
    site.SetSiteDecimalSeparator(value);
    site.SetISAdminLogin(value);
    site.SetUserDateFormat(value);
    site.SetDeliveryEmailTitle(value);
    site.SetDeliveryEmailMsg(value);
    // Read back after all the setters, so each text and the check code describe the state that the
    // next run generates from.
    return {{u"from"_s, site.MerchantEmailFrom()},
            {u"to"_s, site.OrderFormEmail()},
            {u"currency"_s, site.SiteCurrencyString()},
            {u"sep"_s, site.SiteDecimalSeparator()},
            {u"admin"_s, site.ISAdminLogin()},
            {u"datefmt"_s, site.UserDateFormat()},
            {u"title"_s, site.GetDeliveryEmailTitle(u"en"_s, false)},
            {u"msg"_s, site.GetDeliveryEmailMsg(u"en"_s, false)},
            {u"ctr"_s, MakeOrderCheckCode(site)}};
}

// Every value goes through the same five scripts, each value in an output folder named by its
// index, and one PHP run then reads them all.
TEST_F(ShopServerTest, HostileStoredTexts_ParseAndArriveUnchanged)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    QList<HostileValue> values = HostileValues();
    // Has to stay the last value: the lint below finds its scripts at the index values.size() - 1.
    values.append({"fuzz", kFuzz});
    // The order fixes the offsets used below: the result of script k for value i is at i * 5 + k,
    // so the order script of value 2 is element 12.
    const QStringList scripts = {u"common/ipn.php"_s, u"accounts/bo.php"_s, u"qxsc/o2m.php"_s,
                                 u"qxsc/bo.php"_s, u"qxsc/so.php"_s};
    open();
    QStringList files;
    QList<QJsonObject> stored;
    for (qsizetype i = 0; i < values.size(); ++i) {
        // One site serves all values. Each round overwrites the same texts, and what the site
        // gives back is kept before the run.
        stored << SetHostileTexts(*site, values[i].value);
        run(u"publish"_s, QString::number(i));
        for (const QString &script : scripts)
            files << iserv(QString::number(i), script);
    }
    // php -l on every script of the fuzz text; the other values' scripts are compiled by the
    // PHP run below, which reports a script that does not parse.
    for (const QString &script : scripts) {
        SCOPED_TRACE(script.toStdString());
        EXPECT_EQ(PhpLintError(iserv(QString::number(values.size() - 1), script)), QString());
    }
    const QJsonArray echoed = echoedAll(files);
    // Stops here if the count is off, as every index below would then point to the wrong script.
    ASSERT_EQ(echoed.size(), files.size());
    const QString message = _("Sorry, the order $oid was not found. Please contact the "
                              "administrator of the website for further information.");
    for (qsizetype i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(values[i].what);
        // The value as typed, every time: the site keeps it so, save for its line breaks.
        EXPECT_EQ(stored[i][u"admin"_s].toString().remove(u'\r').remove(u'\n'),
                  QString(values[i].value).remove(u'\r').remove(u'\n'));
        const QJsonObject ipn = echoed.at(i * scripts.size()).toObject();
        EXPECT_EQ(ipn[u"from"_s].toString(), stored[i][u"from"_s].toString());
        EXPECT_EQ(ipn[u"titles"_s].toObject()[u"en"_s].toString(),
                  stored[i][u"title"_s].toString());
        EXPECT_EQ(ipn[u"msgs"_s].toObject()[u"en"_s].toString(), stored[i][u"msg"_s].toString());
        const QJsonObject accounts = echoed.at(i * scripts.size() + 1).toObject();
        const QString currency = stored[i][u"currency"_s].toString();
        // A currency of "%d" has to arrive as "%%d%s". An undoubled "%" would be read by sprintf
        // as a conversion of its own.
        EXPECT_EQ(accounts[u"fmt"_s].toString(),
                  QString(currency).replace(u"%"_s, u"%%"_s) + u"%s"_s);
        EXPECT_EQ(accounts[u"shown"_s].toString(), currency + u"12.50"_s);
        EXPECT_EQ(accounts[u"sep"_s].toString(), stored[i][u"sep"_s].toString());
        EXPECT_EQ(accounts[u"admin"_s].toString(), stored[i][u"admin"_s].toString());
        const QJsonObject order = echoed.at(i * scripts.size() + 2).toObject();
        EXPECT_EQ(order[u"to"_s].toString(), stored[i][u"to"_s].toString());
        EXPECT_EQ(order[u"datefmt"_s].toString(), stored[i][u"datefmt"_s].toString());
        EXPECT_EQ(order[u"ctr"_s].toString(), stored[i][u"ctr"_s].toString());
        // None of the hostile texts is a date format the view knows, so the view has m/d/y each
        // time, while the order script above gets the stored text itself.
        EXPECT_EQ(echoed.at(i * scripts.size() + 3).toArray(),
                  (QJsonArray{u"m/d/y"_s, u"m/d/y"_s}));
        EXPECT_EQ(echoed.at(i * scripts.size() + 4).toObject()[u"msg"_s].toString(), message);
    }
}

// Looks for the site secret, the password and its hash in every file of qxsc and in the payment
// and accounts scripts.
TEST_F(ShopServerTest, Secrets_StayInTheConfiguration)
{
    open();
    site->SetISAdminPassword(u"secret-Pa55"_s);
    run(u"publish"_s);
    const QByteArray secret = site->SiteSecretHex().toUtf8();
    // Shows that this run did write the configuration. It is not among the files searched below,
    // as it is where the secrets belong.
    ASSERT_TRUE(QFileInfo(iserv(u"publish"_s, u"common/config.php"_s)).isFile());
    QDirIterator it(iserv(u"publish"_s, u"qxsc"_s), QDir::Files, QDirIterator::Subdirectories);
    // These two lie outside qxsc, so the iterator does not reach them and they are added by name.
    QStringList files{iserv(u"publish"_s, u"common/ipn.php"_s),
                      iserv(u"publish"_s, u"accounts/bo.php"_s)};
    while (it.hasNext())
        files << it.next();
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        const QByteArray bytes = ReadBytes(file);
        // An empty file would pass the three tests below without showing anything.
        EXPECT_FALSE(bytes.isEmpty());
        EXPECT_FALSE(bytes.contains(secret));
        EXPECT_FALSE(bytes.contains("secret-Pa55"));
        // A bcrypt hash has its own salt and cannot be predicted here, so the test looks for the
        // prefix that such a hash starts with.
        EXPECT_FALSE(bytes.contains("$2b$"));
    }
}

} // namespace uqxShopServer_test
