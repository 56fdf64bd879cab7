/*
 * Runs the published download service on a local PHP server and checks what a visitor, a buyer and
 * the administrator get from it. The fixture's publish() puts the downloads in place, opens the
 * site, applies a test's settings, generates the scripts and lays out the stored files; serve()
 * comes after it, before the first request. Free files are asked for by name alone, sold ones with
 * an order and a key made from order and file. The service keeps its state in files under
 * dlfiles/data, which the tests read, plant or delete between requests. Each test skips itself
 * when PHP is not available.
 */
#include "generator/site/uqxISFiles.h"

#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKXML.h"
#include "locale/uqxLocale.h"
#include "model/uqxSite.h"

#include "support/AdminBrowser.h"
#include "support/FileBytes.h"
#include "support/IServSite.h"
#include "support/PhpServer.h"
#include "support/ShopDataFiles.h"
#include "support/TestPaths.h"
#include "support/ZanvoTest.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <functional>

using namespace Qt::StringLiterals;

namespace uqxISDFilesServer_test {

// The raw templates come from the source tree, so the placeholder test can look at them before any
// site has filled them in.
const QString kTemplates = TestSourceDir() + u"/../data/templates/iserv/"_s;
const QString kDl = u"/_iserv/dlfiles/dl.php"_s;
const QString kAdmin = kAdminPage;
// The same text is given to the site and typed at the login. Dollar signs, quotes and a space are
// what PHP strings and forms could change on the way, so a successful login shows that they
// arrived whole.
const QString kPassword = u"pa$$ 'word'"_s;
const QByteArray kFree = "%PDF-1.4 free price list";
// The length is given because the text holds a NUL: 4 + 1 + 5 + 1 = 11 bytes. Without it the array
// would end after "sold", and a delivery cut short at the NUL would go unnoticed.
const QByteArray kSold = QByteArray("sold\0bytes\xff", 11);

// A catalogue that sells two files: "paid.bin" as Manual.pdf and "gone.bin", whose stored file
// the host loses after the publication.
QString SiteBody(const QString &publicName = u"Manual.pdf"_s)
{
    // The stored name and the public name are escaped for XML, the uid is not, so a uid must be
    // plain text. The three values go into one arg() call, which fills them in a single pass: a
    // "%2" inside a name stays as it is.
    const auto product = [](const QString &uid, const QString &dst, const QString &name) {
        return u"<item uid=\"%1\"><shopinfo><ptype>file</ptype><dlfile><dst>%2</dst>"
               "<filename>%3</filename></dlfile></shopinfo></item>"_s.arg(uid, XmlText(dst),
                                                                          XmlText(name));
    };
    // A page and a catalogue make the smallest site with something to sell. The public name passed
    // in belongs to "paid.bin" alone; "Gone.pdf" is fixed.
    return u"<general><lcid>1033</lcid></general><iserv/><topics><topic uid=\"home\" "
           "type=\"page\"><general><title>Home</title><htmlfilename>index.html</htmlfilename>"
           "</general><data><items><item uid=\"i-home\"><brickvals/></item></items></data>"
           "</topic><topic uid=\"shop\" type=\"catalogue\"><general><title>Shop</title>"
           "<htmlfilename>shop.html</htmlfilename></general><data><items>"_s +
           product(u"p1"_s, u"paid.bin"_s, publicName) +
           product(u"p2"_s, u"gone.bin"_s, u"Gone.pdf"_s) + u"</items></data></topic></topics>"_s;
}

class ISDFilesServerTest : public IServSiteTest
{
protected:
    // Publishes the site's server scripts with the program's templates and lays its downloads
    // as the build does: the site's "_downloads" copied and guarded.
    void publish(const QString &body = SiteBody(),
                 const std::function<void(TQxSite &)> &configure = {})
    {
        // Opening a site forgets the products whose files are missing: the files come first.
        WriteBytes(siteDownloads() + u"paid.bin"_s, kSold);
        // This file has to exist while the site is opened, or its product would be forgotten and
        // never reach the file table. It is taken away again at the end of publish().
        WriteBytes(siteDownloads() + u"gone.bin"_s, "gone");
        openIServSite(body, kPassword);
        // Set before the test's own settings, so that configure can still replace the address.
        site->SetOrderFormEmail(u"orders@example.com"_s);
        // The settings have to be made between opening and generating: the site does not exist
        // earlier, and later the scripts are already written with the old values.
        if (configure)
            configure(*site);
        generateIServ(u"publish"_s, out());
        // A fatal failure in layDownloads() ends publish() here, before files are written into a
        // folder that was not laid out.
        ASSERT_NO_FATAL_FAILURE(layDownloads(out()));
        // The free file goes straight into the publication, under its stored name and in guarded
        // form. The tests compare the reply with the plain kFree, so they pass only if the script
        // undoes the guard while sending.
        WriteBytes(out(u"_downloads/"_s) + ISDownloadStoredName(*site, u"free.pdf"_s),
                   ISGuardedData(kFree));
        // Removed after the scripts were generated, so the file table still lists "gone.bin". That
        // is what makes a request for it end in error 2, a missing stored file, and not in error
        // 1, an unknown name.
        QFile::remove(out(u"_downloads/"_s) + ISDownloadStoredName(*site, u"gone.bin"_s));
    }
    // The publication lies beside the site's document, as in a site folder.
    QString out(const QString &relative = QString()) const
    {
        // With no argument this gives the folder itself with its closing slash, so callers may
        // append a relative path directly.
        return siteDir() + u"/Publish/"_s + relative;
    }
    // The service's working files: one record for each purchase, "stats.ini" with the counts, and
    // "service.ini" with the administrator's switch.
    QString data(const QString &name) const { return out(u"_iserv/dlfiles/data/"_s + name); }
    QString dlfile(const QString &name) const { return out(u"_iserv/dlfiles/"_s + name); }
    QString text(const QString &relative) const
    {
        return QString::fromUtf8(ReadBytes(out(relative)));
    }
    // The address the download script sends the visitor to for an error code.
    QByteArray errorPage(int code) const
    {
        // The script runs in "_iserv/dlfiles/", two folders below the message page, hence the
        // "../../" before the address. The generated script holds the addresses without this
        // prefix.
        return "../../" + site->MakeMsgPageURL(site->_LC(u"Download in progress title"_s), {},
                                               u"Error code "_s + QString::number(code), true)
                              .toUtf8();
    }
    static QString query(const QString &file)
    {
        // The whole name is percent-encoded, slashes too: "../../site13.xml" becomes
        // "..%2F..%2Fsite13.xml". A test that wants raw slashes in the address has to build the
        // query by hand.
        return kDl + u"?ddl="_s + QString::fromLatin1(QUrl::toPercentEncoding(file));
    }
    // The link the shop gives a buyer for a sold file.
    QString link(const QString &file, const QString &order) const
    {
        // The key is computed over the order and the stored name together, for example
        // "A17/paid.bin", so it fits neither another order nor another file. The order goes into
        // the address unencoded and should therefore be plain letters and digits.
        return query(file) + u"&order="_s + order + u"&key="_s +
               site->CounterCode(u"dl:"_s, order + u'/' + file);
    }
    // The purchase's data file as the download script names it.
    static QString purchase(const QString &order, const QString &file)
    {
        return PurchaseFileName(order, file);
    }
    void writePurchase(const QString &order, const QString &file, qint64 ageDays, int count)
    {
        // The date is stored in seconds, so an age in days is multiplied by 86400: 29 days put the
        // purchase 2505600 seconds back from now.
        const qint64 date = QDateTime::currentSecsSinceEpoch() - ageDays * 86400;
        // One "name=value" pair stands on each line. The file name is percent-encoded, so a line
        // break in it could not start a line of its own.
        WriteBytes(data(purchase(order, file)), "order=" + order.toUtf8() +
                                                    "\nfile=" + QUrl::toPercentEncoding(file) +
                                                    "\ndate=" + QByteArray::number(date) +
                                                    "\ncount=" + QByteArray::number(count) + "\n");
    }
    void expectDelivered(const LoopbackReply &reply, const QByteArray &bytes) const
    {
        // If the status is wrong, the message shows the redirect target, which carries the error
        // code, and the server's log, which may name the PHP error behind it.
        EXPECT_EQ(reply.status, 200)
            << reply.header("Location").constData() << php->log().constData();
        EXPECT_EQ(reply.body, bytes);
        EXPECT_EQ(reply.header("Content-Type"), "application/octet-stream");
        EXPECT_EQ(reply.header("X-Content-Type-Options"), "nosniff");
        EXPECT_TRUE(reply.header("Cache-Control").contains("no-store"));
        // The length must be that of the plain bytes sent, not of the guarded file on the disk.
        EXPECT_EQ(reply.header("Content-Length"), QByteArray::number(bytes.size()));
    }
    void expectError(const LoopbackReply &reply, int code) const
    {
        // An error is a redirect to a message page, not an error status. The start of the body is
        // printed because PHP writes its own error messages there when the redirect fails.
        EXPECT_EQ(reply.status, 302) << reply.body.left(200).constData();
        EXPECT_EQ(reply.header("Location"), errorPage(code));
        // Without this header the browser has no download to save, and follows the redirect to the
        // message page.
        EXPECT_TRUE(reply.header("Content-Disposition").isEmpty());
    }
};

// ---------------------------------------------------------------- the templates

TEST_F(ISDFilesServerTest, Placeholders_EachOnceAndFilledWhereTheScriptsReadThem)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    // The quotes belong to the placeholder: '%USE_HTTPS%' is replaced together with them and
    // leaves a bare false. They also keep the unfilled template valid PHP, which the lint of the
    // raw file below relies on.
    const struct
    {
        const char *file;
        QList<const char *> placeholders;
    } templates[] = {
        {"dl.php",
         {"'%USE_HTTPS%'", "'%MAX_DOWNLOADS%'", "'%MAX_PERIOD%'", "'%ADMIN_EMAIL%'",
          "array( '%ERROR_PAGES%' )", "'%LANG%'", "'%DLSTATS%'"}},
        {"files.php", {"'%AUTH_FILENAMES%'", "'%PUBLIC_FILENAMES%'"}},
        {"bo.php", {"'%MAX_DOWNLOADS%'", "'%MAX_PERIOD%'"}},
        {"bo-stats.php", {"'%MAX_DOWNLOADS%'", "'%MAX_PERIOD%'"}},
    };
    for (const auto &t : templates) {
        SCOPED_TRACE(t.file);
        const QString file = kTemplates + u"dlfiles/"_s + QLatin1String(t.file);
        const QString source = QString::fromUtf8(ReadBytes(file));
        ASSERT_FALSE(source.isEmpty());
        // The lint helper returns its complaint, so an empty string means that the file parses.
        EXPECT_EQ(PhpLintError(file), QString());
        // Only the first of each is replaced: a second one, even in a comment, would stay.
        for (const char *placeholder : t.placeholders) {
            // Takes the text between the first two quotes: "array( '%ERROR_PAGES%' )" gives
            // "%ERROR_PAGES%". Counting the bare name without regard to case also finds a second
            // copy that is unquoted or in small letters.
            const QString bare = QString::fromLatin1(placeholder).section(u'\'', 1, 1);
            EXPECT_EQ(source.count(bare, Qt::CaseInsensitive), 1) << placeholder;
            EXPECT_TRUE(source.contains(QLatin1String(placeholder))) << placeholder;
        }
        // None of these four placeholders may stand in a download template, whether or not the
        // generator would fill them.
        for (const char *secret : {"%MAIL_ACCOUNT%", "%CTR%", "%RECAPTCHA_SK%", "%TURNSTILE_SK%"})
            EXPECT_FALSE(source.contains(QLatin1String(secret))) << secret;
    }

    // A value of its own for each, seen where the script reads it.
    publish(SiteBody(u"it's \"$x\".pdf"_s), [](TQxSite &s) {
        // The two limits differ, so a script that received them in the wrong order would fail the
        // checks below.
        s.SetISDownloadFiles_MaxDownloads(7);
        s.SetISDownloadFiles_MaxDays(45);
        s.SetUseISDownloadFiles(true);
    });
    // Builds the list the script should hold: the addresses for codes 1 to 8 as PHP literals
    // joined by commas. mid(6) cuts off the six characters of "../../", which errorPage() adds for
    // the redirect.
    const QString pages = [&] {
        QStringList list;
        for (int code = 1; code <= 8; ++code)
            list << EncodePHPLiteral(QString::fromUtf8(errorPage(code).mid(6)));
        return list.join(u',');
    }();
    // Whole assignments are compared, so a value in the wrong variable fails as well. In the
    // public name only the single quote is escaped; "$x" stays text because the literal is
    // single-quoted. "gone.bin" is listed although its file is gone, since the table was written
    // before the file was removed.
    const struct
    {
        const char *file;
        QStringList lines;
    } filled[] = {
        {"dl.php",
         {u"$znv_dl_https = false;"_s, u"$znv_dl_max_downloads = 7;"_s, u"$znv_dl_max_days = 45;"_s,
          u"$znv_dl_admin = 'orders@example.com';"_s,
          u"$znv_dl_pages = array( "_s + pages + u" );"_s,
          u"$znv_dl_lang = "_s + EncodePHPLiteral(GetUILanguage().toLower()) + u';',
          u"$znv_dl_stats = true;"_s}},
        {"files.php",
         {u"$znv_dl_auth = array('paid.bin','gone.bin');"_s,
          u"$znv_dl_public = array('paid.bin' => 'it\\'s \"$x\".pdf',"
          "'gone.bin' => 'Gone.pdf');"_s}},
        {"bo.php", {u"$znv_dlbo_max_downloads = 7;"_s, u"$znv_dlbo_max_days = 45;"_s}},
        {"bo-stats.php", {u"$znv_dlst_max_downloads = 7;"_s, u"$znv_dlst_max_days = 45;"_s}},
    };
    // Finds a placeholder of any name that was left unfilled, also one missing from the lists
    // above. The public name used here must not contain such a pattern itself.
    static const QRegularExpression left(u"%[A-Za-z_]+%"_s);
    for (const auto &f : filled) {
        SCOPED_TRACE(f.file);
        const QString file = dlfile(QLatin1String(f.file));
        const QString script = QString::fromUtf8(ReadBytes(file));
        for (const QString &line : f.lines)
            EXPECT_TRUE(script.contains(line)) << line.toStdString();
        EXPECT_FALSE(left.match(script).hasMatch()) << left.match(script).captured().toStdString();
        EXPECT_EQ(PhpLintError(file), QString());
    }
    for (const char *name : {"common/admin.php", "common/com.php", "common/flatfile.php"}) {
        EXPECT_EQ(PhpLintError(out(u"_iserv/"_s + QLatin1String(name))), QString()) << name;
    }
}

// ---------------------------------------------------------------- delivery

TEST_F(ISDFilesServerTest, Requests_OnlyListedOrPlainNamesInsideTheDownloads)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    publish();
    // Quotes, a letter of two bytes, a semicolon and a percent sign are the characters that could
    // break a header or be encoded twice.
    const QString odd = u"Prix \"é\" ;%.pdf"_s;
    // Written under its own name and without the guard, unlike "free.pdf". It is still delivered,
    // so the script also serves plain files it finds in the folder.
    WriteBytes(out(u"_downloads/"_s) + odd, "odd");
    WriteBytes(filePath(u"secret.txt"_s), "secret");
    // The link lies inside the downloads but its target does not. A check of the name alone would
    // let it through; the script has to look at where the path really leads.
    ASSERT_TRUE(QFile::link(filePath(u"secret.txt"_s), out(u"_downloads/link.txt"_s)));
    // The site's document must exist, or the requests for it would be refused merely because
    // nothing is there.
    ASSERT_TRUE(QFileInfo(siteFile()).isFile());
    serve();

    // Free files: the bytes, with safe headers and the name given whole.
    const LoopbackReply free = php->get(query(u"free.pdf"_s));
    expectDelivered(free, kFree);
    EXPECT_EQ(free.header("Content-Disposition"),
              "attachment; filename=\"free.pdf\"; filename*=UTF-8''free.pdf");
    const LoopbackReply oddReply = php->get(query(odd));
    expectDelivered(oddReply, "odd");
    // The plain name keeps safe ASCII and puts an underscore for each other byte: the quote, the
    // two bytes of "é" and the second quote give four, the semicolon and the percent sign two
    // more. The second form carries the exact name as percent-encoded UTF-8.
    EXPECT_EQ(oddReply.header("Content-Disposition"),
              "attachment; filename=\"Prix ____ __.pdf\"; "
              "filename*=UTF-8''Prix%20%22%C3%A9%22%20%3B%25.pdf");

    const QString paid = u"paid.bin"_s;
    // Code 1 stands for a name that is not accepted, 5 for a sold file asked for without an order,
    // 6 for an order and key that do not fit, and 2 for a valid purchase whose stored file is
    // missing. "../../" leads from "_downloads" through "Publish" to the site's document.
    const struct
    {
        const char *what;
        QString path;
        int code;
    } refused[] = {
        {"up to the site's document", query(u"../../site13.xml"_s), 1},
        {"up, unencoded", kDl + u"?ddl=../../site13.xml"_s, 1},
        {"absolute path into the folder", query(out(u"_downloads/free.pdf"_s)), 1},
        {"absolute path", query(siteFile()), 1},
        {"backslashes", query(u"..\\..\\site13.xml"_s), 1},
        {"NUL", kDl + u"?ddl=free.pdf%00.txt"_s, 1},
        {"not in the tables nor the folder", query(u"other.pdf"_s), 1},
        {"the folder's guard", query(u".htaccess"_s), 1},
        {"a link out of the folder", query(u"link.txt"_s), 1},
        {"no name", kDl, 1},
        {"a list", kDl + u"?ddl[]=free.pdf"_s, 1},
        {"sold, without order", query(paid), 5},
        {"sold, wrong key", query(paid) + u"&order=A17&key="_s + QString(64, u'0'), 6},
        {"sold, zero-like key", query(paid) + u"&order=A17&key=0e1"_s, 6},
        {"sold, the key of another file",
         link(u"gone.bin"_s, u"A17"_s).replace(u"gone.bin"_s, paid), 6},
        {"sold, the key of another order", link(paid, u"A18"_s).replace(u"A18"_s, u"A17"_s), 6},
        {"sold, an order id that is a path",
         query(paid) + u"&order=..%2Fx&key="_s + site->CounterCode(u"dl:"_s, u"../x/"_s + paid), 6},
        {"sold, stored file missing", link(u"gone.bin"_s, u"A17"_s), 2},
    };
    // The key "0e1" reads as the number zero in PHP, so a loose comparison could match it to
    // another such string. The exchanged links carry genuine keys made for a different file or
    // order. The order "../x" comes with a key that fits it, so it has to be refused for its form.
    for (const auto &r : refused) {
        SCOPED_TRACE(r.what);
        expectError(php->get(r.path), r.code);
    }

    // With its key a sold file comes under its public name, and the purchase is counted.
    const LoopbackReply sold = php->get(link(paid, u"A17"_s));
    expectDelivered(sold, kSold);
    EXPECT_EQ(sold.header("Content-Disposition"),
              "attachment; filename=\"Manual.pdf\"; filename*=UTF-8''Manual.pdf");
    // Several refused requests above named the same order and file. A count of 1 shows that they
    // were not counted.
    const QString record = QString::fromUtf8(ReadHostDataFile(data(purchase(u"A17"_s, paid))));
    EXPECT_TRUE(record.contains(u"order=A17\n"_s)) << record.toStdString();
    EXPECT_TRUE(record.contains(u"file=paid.bin\n"_s));
    EXPECT_TRUE(record.contains(u"count=1\n"_s));
    // Statistics go by the stored name, not by the public one. The comma in the search ends the
    // number, so a count of 10 would not pass for 1.
    const QString stats = QString::fromUtf8(ReadHostDataFile(data(u"stats.ini"_s)));
    EXPECT_TRUE(stats.contains(u"free.pdf=1,"_s)) << stats.toStdString();
    EXPECT_TRUE(stats.contains(u"paid.bin=1,"_s));

    // Only the missing sold file, which needs the merchant, was mailed about.
    const QByteArray mail = php->mail();
    // The mail read here covers all requests made so far, so the refusals above are included in
    // the check.
    EXPECT_EQ(mail.count("error code 2"), 1) << mail.constData();
    EXPECT_FALSE(mail.contains("error code 1")) << mail.constData();
    EXPECT_FALSE(mail.contains("error code 6"));
    EXPECT_TRUE(mail.contains("orders@example.com"));
    // Asked for again within the hour, it mails nothing more.
    expectError(php->get(link(u"gone.bin"_s, u"A17"_s)), 2);
    // The total is still 1 after a second failure, so the repeated request sent nothing.
    EXPECT_EQ(php->mail().count("error code 2"), 1);

    // Switched off by the administrator, then a publication without its file table.
    WriteBytes(data(u"service.ini"_s), "enabled=0\n");
    expectError(php->get(query(u"free.pdf"_s)), 8);
    // With no "service.ini" the service counts as switched on, so deleting the file is enough to
    // undo the switch.
    QFile::remove(data(u"service.ini"_s));
    // The table is looked up at each request: without it the script answers with error 7, and once
    // it is back the delivery works again without a restart of the server.
    ASSERT_TRUE(QFile::rename(dlfile(u"files.php"_s), dlfile(u"files.off"_s)));
    expectError(php->get(query(u"free.pdf"_s)), 7);
    ASSERT_TRUE(QFile::rename(dlfile(u"files.off"_s), dlfile(u"files.php"_s)));
    expectDelivered(php->get(query(u"free.pdf"_s)), kFree);
    // The file table and the views answer nothing by themselves.
    for (const QString &name : {u"files.php"_s, u"bo.php"_s, u"bo-stats.php"_s}) {
        const LoopbackReply direct = php->get(u"/_iserv/dlfiles/"_s + name);
        EXPECT_EQ(direct.status, 403) << name.toStdString();
        EXPECT_TRUE(direct.body.isEmpty());
    }
    expectQuietLog();
}

// A sold file is withheld whatever the shop's order option and whatever name the buyer would
// receive: asked for by its stored name without a purchase, it gives none of its bytes.
TEST_F(ISDFilesServerTest, SoldFiles_WithheldWhateverTheOrderOptionAndPublicName)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    // These are the settings under which a product could drop out of the table of sold files. The
    // script would then take "paid.bin" for a free file and give it to anyone.
    const struct
    {
        const char *what;
        QString publicName;
        bool orders;
    } cases[] = {
        {"order option off", u"Manual.pdf"_s, false},
        {"empty public name", QString(), true},
        {"public name with a folder", u"docs/Manual.pdf"_s, true},
        {"public name with a line break", u"Man\nual.pdf"_s, true},
        {"empty public name, order option off", QString(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case publishes and serves anew, because the option and the public name are fixed in
        // the scripts when they are generated.
        publish(SiteBody(c.publicName),
                [&c](TQxSite &s) { s.SetUseISDownloadFilesOrders(c.orders); });
        serve();
        // The first request has no order, the second an order but no key. Only the outcome matters
        // here, so the test does not ask for a particular error code.
        for (const QString &path : {query(u"paid.bin"_s), kDl + u"?ddl=paid.bin&order=A1"_s}) {
            const LoopbackReply reply = php->get(path);
            EXPECT_FALSE(reply.body.contains(kSold)) << path.toStdString();
            EXPECT_NE(reply.status, 200) << path.toStdString();
        }
        // The buyer's link still delivers it.
        expectDelivered(php->get(link(u"paid.bin"_s, u"A1"_s)), kSold);
        // Nor does the web server hand it out by a name anyone can derive.
        for (const char *path : {"/_downloads/paid.bin", "/_downloads/"}) {
            EXPECT_FALSE(php->get(QLatin1String(path)).body.contains(kSold)) << path;
        }
    }
}

// A delivery adds one to the purchase's count, and a request is refused once the count has reached
// the limit or the purchase is older than the period. The first part lets the script make the
// record itself, the second plants records of a chosen age and count.
TEST_F(ISDFilesServerTest, Purchases_KeepToTheDownloadLimitAndThePeriod)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    publish(SiteBody(), [](TQxSite &s) {
        s.SetISDownloadFiles_MaxDownloads(2);
        s.SetISDownloadFiles_MaxDays(30);
    });
    serve();
    const QString paid = u"paid.bin"_s;
    // Two downloads, then the limit.
    expectDelivered(php->get(link(paid, u"N1"_s)), kSold);
    expectDelivered(php->get(link(paid, u"N1"_s)), kSold);
    expectError(php->get(link(paid, u"N1"_s)), 3);
    // The refused third request must leave the count at 2.
    EXPECT_TRUE(ReadHostDataFile(data(purchase(u"N1"_s, paid))).contains("count=2\n"));

    // Purchases the shop recorded earlier.
    const struct
    {
        // With a limit of 2 and a period of 30 days, 29 days and one download still pass and 31
        // days do not. A count of 2 has already used up the limit. R4 breaks both rules and has to
        // report the period, code 4.
        const char *what;
        QString order;
        qint64 ageDays;
        int count;
        int code; // 0: delivered
    } cases[] = {
        {"within the period", u"R1"_s, 29, 1, 0},
        {"period over", u"R2"_s, 31, 0, 4},
        {"limit reached", u"R3"_s, 1, 2, 3},
        {"both over: the period first", u"R4"_s, 40, 5, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        writePurchase(c.order, paid, c.ageDays, c.count);
        const LoopbackReply reply = php->get(link(paid, c.order));
        if (c.code == 0) {
            expectDelivered(reply, kSold);
            // The script goes on from the planted record: a count of 1 becomes 2. Starting a new
            // record would give 1 and lose the earlier download.
            EXPECT_TRUE(ReadHostDataFile(data(purchase(c.order, paid)))
                            .contains("count=" + QByteArray::number(c.count + 1) + "\n"));
        } else {
            expectError(reply, c.code);
        }
    }
    // The buyer's limits are the merchant's to hear about.
    EXPECT_EQ(php->mail().count("error code 3"), 1);
    // Each of the two codes occurred twice, 3 for N1 and R3 and 4 for R2 and R4, but each was
    // mailed once. The limit on mails therefore goes by the code, not by the order.
    EXPECT_EQ(php->mail().count("error code 4"), 1);

    // -1: no limit, whatever the record says.
    php.reset();
    publish(SiteBody(), [](TQxSite &s) {
        s.SetISDownloadFiles_MaxDownloads(-1);
        s.SetISDownloadFiles_MaxDays(-1);
    });
    // Far beyond any limit used above, so a script that took -1 for a real number would refuse it.
    // The record replaces the one R4 had before.
    writePurchase(u"R4"_s, paid, 4000, 1000);
    serve();
    expectDelivered(php->get(link(paid, u"R4"_s)), kSold);
    expectQuietLog();
}

// The redirect to HTTPS has to come before the purchase is touched, and a HEAD request must not
// use up a download. With a limit of 1, either mistake would make the one real download fail.
TEST_F(ISDFilesServerTest, HttpsSite_SendsPlainRequestsToHttpsFirst_HeadCountsNothing)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    publish(SiteBody(), [](TQxSite &s) {
        s.FXMLData->WriteBool(u"site.host.ssl_enabled"_s, true);
        s.SetISDownloadFiles_MaxDownloads(1);
    });
    serve();
    const QString path = link(u"paid.bin"_s, u"H1"_s);
    const LoopbackReply plain = php->get(path);
    EXPECT_EQ(plain.status, 301);
    // The redirect keeps the port, the path and the whole query, so the order and the key reach
    // the second request.
    EXPECT_EQ(plain.header("Location"),
              "https://127.0.0.1:" + QByteArray::number(php->port()) + path.toUtf8());
    EXPECT_TRUE(plain.body.isEmpty());
    // No record was made, so the plain request cost the buyer nothing.
    EXPECT_FALSE(HostDataFileExists(data(purchase(u"H1"_s, u"paid.bin"_s))));

    // Behind a proxy that ends TLS, the headers and no bytes, and the one download stays.
    const QByteArray proxied = "X-Forwarded-Proto: https\r\n";
    // The local server speaks plain HTTP, so this header is how the script learns that the visitor
    // came by HTTPS. Without it the request would be redirected again.
    const LoopbackReply head = LoopbackRequest(php->port(), "HEAD", path.toUtf8(), proxied, {});
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.header("Content-Length"), QByteArray::number(kSold.size()));
    const LoopbackReply get = LoopbackRequest(php->port(), "GET", path.toUtf8(), proxied, {});
    EXPECT_EQ(get.status, 200);
    EXPECT_EQ(get.body, kSold);
    // The GET before it used the single download, so the same link now leads to the page for code
    // 3.
    EXPECT_EQ(LoopbackRequest(php->port(), "GET", path.toUtf8(), proxied, {}).header("Location"),
              errorPage(3));
    expectQuietLog();
}

// ---------------------------------------------------------------- administration views

TEST_F(ISDFilesServerTest, Views_ListPurchasesAndStatistics_ActionsOnlyWithTheToken)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    // The public name is HTML. It ends up in the administrator's list, where it must appear as
    // text and not become an element.
    const QString hostile = u"<img src=x onerror=alert(1)> & \"q\".pdf"_s;
    publish(SiteBody(hostile), [](TQxSite &s) { s.SetISDownloadFiles_MaxDownloads(5); });
    serve();
    const QString paid = u"paid.bin"_s;
    expectDelivered(php->get(link(paid, u"V1"_s)), kSold);
    expectDelivered(php->get(link(paid, u"V1"_s)), kSold);
    expectDelivered(php->get(query(u"free.pdf"_s)), kFree);

    AdminBrowser browser(*php);
    browser.login(u"admin"_s, kPassword);
    const QByteArray orders = browser.get(kAdmin + u"?view=dlfiles"_s).body;
    EXPECT_TRUE(orders.contains("<td>V1</td>")) << orders.constData();
    EXPECT_TRUE(orders.contains("&lt;img src=x onerror=alert(1)&gt; &amp; &quot;q&quot;.pdf"));
    EXPECT_FALSE(orders.contains("<img"));
    // Two deliveries for V1 out of the 5 allowed; the page puts the count beside the limit.
    EXPECT_TRUE(orders.contains(">2 / 5</td>"));
    const QByteArray statsPage = browser.get(kAdmin + u"?view=dlstats"_s).body;
    EXPECT_TRUE(statsPage.contains("<td>free.pdf</td><td style=\"text-align:center\">1</td>"))
        << statsPage.constData();
    EXPECT_FALSE(statsPage.contains("<img"));

    const QString record = data(purchase(u"V1"_s, paid));
    // The form names a purchase by the file name of its record, without a folder.
    const QByteArray name = QFileInfo(record).fileName().toUtf8();
    // Without the session's token nothing changes.
    const LoopbackReply forged =
        browser.post(kAdmin + u"?view=dlfiles"_s, {{"dl_action", "delete"}, {"dl_purchase", name}});
    // The administrator is logged in at this point, so the refusal comes from the missing token
    // alone.
    EXPECT_EQ(forged.status, 403);
    EXPECT_TRUE(HostDataFileExists(record));
    // A name that is not a purchase's is left alone.
    WriteBytes(data(u"keep.ini"_s), "x=1\n");
    browser.post(
        kAdmin + u"?view=dlfiles"_s,
        {{"znv_csrf", browser.token()}, {"dl_action", "delete"}, {"dl_purchase", "keep.ini"}});
    // The token was valid this time, so it is the check of the name that keeps the file.
    EXPECT_TRUE(HostDataFileExists(data(u"keep.ini"_s)));

    const LoopbackReply reset = browser.post(
        kAdmin + u"?view=dlfiles"_s,
        {{"znv_csrf", browser.token()}, {"dl_action", "reset"}, {"dl_purchase", name}});
    // The answer to a successful action is a redirect, so reloading the page afterwards does not
    // send the form again.
    EXPECT_EQ(reset.status, 303) << reset.body.constData();
    // A reset keeps the record and sets its count back to 0, which gives the buyer all downloads
    // again. The deletion that follows removes the record itself.
    EXPECT_TRUE(ReadHostDataFile(record).contains("count=0\n"));
    browser.post(kAdmin + u"?view=dlfiles"_s,
                 {{"znv_csrf", browser.token()}, {"dl_action", "delete"}, {"dl_purchase", name}});
    EXPECT_FALSE(HostDataFileExists(record));

    // The switch stops every download, and starts them again.
    browser.post(kAdmin + u"?view=dlfiles"_s,
                 {{"znv_csrf", browser.token()}, {"dl_action", "off"}, {"dl_purchase", ""}});
    // The button has the same effect as the "enabled=0" file in the request test: free files are
    // stopped too, with code 8.
    expectError(php->get(query(u"free.pdf"_s)), 8);
    browser.post(kAdmin + u"?view=dlfiles"_s,
                 {{"znv_csrf", browser.token()}, {"dl_action", "on"}, {"dl_purchase", ""}});
    expectDelivered(php->get(query(u"free.pdf"_s)), kFree);

    browser.post(kAdmin + u"?view=dlstats"_s,
                 {{"znv_csrf", browser.token()}, {"dl_action", "clear"}});
    EXPECT_TRUE(
        browser.get(kAdmin + u"?view=dlstats"_s).body.contains("No file has been downloaded yet."));
    expectQuietLog();
}

} // namespace uqxISDFilesServer_test
