/*
 * Generates the `_iserv` folder of small sites built from XML strings and checks what lands in the
 * output. Most tests go through one fixture: templates() lays the template folder, open() loads a
 * site, setters adjust it, and run() generates into "out/", which stays between runs so that one
 * build can be laid over another. The results are then compared as text, linted and executed by
 * PHP, or requested from PHP's own server, from Apache and, for the message page, in a browser.
 * The site and its generator are the shared state, and the generator has to go before the site it
 * was made from. Tests that need a server skip themselves when it is not installed.
 */
#include "generator/site/uqxISFiles.h"

#include "SharedUni/sNKCypher.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/sNKZipUnzip.h"
#include "generator/site/uqxServerFiles.h"
#include "generator/uqxGenerator.h"
#include "model/uqxEmailAccount.h"
#include "model/uqxSite.h"

#include "support/ApacheServer.h"
#include "support/FileBytes.h"
#include "support/PhpServer.h"
#include "support/ServedBuild.h"
#include "support/ShopTemplates.h"
#include "support/SiteFixture.h"
#include "support/TestPaths.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace uqxISFiles_test {

const QString kCRLF = u"\r\n"_s;

// Every text that could end a PHP literal, open code or split a header line.
const QString kHostile = u"\" ' \\ $ {$x} </script>\r\nnext"_s;

// A form paragraph that posts to form to mail, on a page of its own.
QString FormTopic(const QString &uid, const QString &recipient)
{
    // The topic, item and file names take the uid as ISFormUid() gives it, while the brick keeps
    // the raw uid, escaped for XML. A uid such as form"2 therefore tests that the generator maps
    // the raw name to the one used on the page. The three values go in with one arg() call, which
    // does not search inserted text again, so a "%1" in a recipient would stay as it is.
    return u"<topic uid=\"t-%1\" type=\"page\"><general><title>Contact</title>"
           "<htmlfilename>contact-%1.html</htmlfilename></general><data><items><item uid=\"i-%1\">"
           "<brickvals><brickval uid=\"%3\"><form><submit><action>i-service</action>"
           "<emailaddress>%2</emailaddress></submit><formfields/></form></brickval></brickvals>"
           "</item></items></data></topic>"_s.arg(ISFormUid(uid), XmlText(recipient), XmlText(uid));
}

// The arguments are raw XML put into the general, iserv and topics sections, so callers escape
// their own values. The home page is always there and has no bricks: a form exists only if the
// topics argument brings one.
QString SiteBody(const QString &general = QString(), const QString &topics = QString(),
                 const QString &iserv = QString())
{
    return u"<general><lcid>1033</lcid>"_s + general + u"</general><iserv>"_s + iserv +
           u"</iserv><topics><topic uid=\"home\" type=\"page\"><general><title>Home</title>"
           "<htmlfilename>index.html</htmlfilename></general><data><items><item uid=\"i-home\">"
           "<brickvals/></item></items></data></topic>"_s +
           topics + u"</topics>"_s;
}

// Call templates() before a run and open() before setting anything on the site, since open()
// replaces the site and with it the settings made so far.
class ISFilesTest : public SiteTest
{
protected:
    void TearDown() override
    {
        // The generator was made from *site, so it is released first, and both are gone before the
        // base class tears down its own state.
        gen.reset();
        site.reset();
        SiteTest::TearDown();
    }
    // A data folder whose i-Services templates are the program's plus these.
    void templates(const QMap<QString, QString> &stubs)
    {
        // Removing the folder first keeps the stubs of an earlier call from staying among the new
        // ones.
        QDir(filePath(u"data"_s)).removeRecursively();
        main.dataDir = DataFolderWithTemplates(filePath(u"data"_s), u"iserv"_s, stubs);
    }
    // Replaces the site under test. The PHP version is pinned to 7.4, so a test that depends on
    // another version must set it after this call.
    void open(const QString &body = SiteBody())
    {
        // The old generator refers to the site that the next line destroys.
        gen.reset();
        site = openSite(body);
        site->SetPHPVersion(u"7.4"_s);
    }
    // Starts a generation in mode with the output folder "out/".
    void start(const QString &mode)
    {
        // Assigning the new generator alone would construct it while the old one still exists; the
        // reset ends the old one first.
        gen.reset();
        gen = std::make_unique<TQxGenerator>(*site, mode);
        // Replaces the output folder the site had until now, so that generation writes below the
        // test's own "out/".
        site->FDirOutput = out();
        QDir().mkpath(out());
    }
    // Without bCreateAll the services follow the site's switches and the mode; with it each
    // service is asked for whatever the pages use. The output folder is not emptied here: a test
    // that needs a clean start removes it itself.
    void run(const QString &mode, bool bCreateAll = false)
    {
        start(mode);
        GenerateISFiles(*gen, bCreateAll);
    }
    // With no argument the path keeps its trailing slash, which the output folder of the site and
    // the callers that append "_iserv/..." rely on.
    QString out(const QString &relative = QString()) const
    {
        return filePath(u"out/"_s) + relative;
    }
    // True for folders as well as files.
    bool has(const QString &relative) const { return QFileInfo::exists(out(relative)); }
    QString text(const QString &relative) const
    {
        return QString::fromUtf8(ReadBytes(out(relative)));
    }
    // Switches the four services that count as using the i-Services. The download files are left
    // out on purpose: they do not count on their own, as the first test shows.
    void allServices(bool on)
    {
        site->SetUseISBlog(on);
        site->SetUseISPoll(on);
        site->SetUseISForm2mail(on);
        site->SetUseISMailingList(on);
    }

    // Declared before gen, so that C++, which destroys members in reverse order, ends the
    // generator first even without TearDown().
    std::unique_ptr<TQxSite> site;
    std::unique_ptr<TQxGenerator> gen;
};

// ---------------------------------------------------------------- driver

TEST_F(ISFilesTest, TemplateExportOrNoCountedService_TouchesNothing)
{
    // The votes file stands for data of a service that a normal publication would clean away. If
    // it stays and no common folder appears, generation stopped before both its removing and its
    // creating steps, although bCreateAll is true.
    templates({});
    for (const bool exportTemplate : {true, false}) {
        SCOPED_TRACE(exportTemplate ? "template export" : "services off");
        open();
        // Without this the second case could pass or fail on files of the first.
        QDir(out()).removeRecursively();
        WriteBytes(out(u"_iserv/poll/votes.txt"_s), "1");
        if (exportTemplate)
            site->FGP_ExportTemplate = true;
        else
            allServices(false);
        // The download files alone do not make the site use the i-Services.
        site->SetUseISDownloadFiles(true);
        run(u"publish"_s, true);
        EXPECT_TRUE(has(u"_iserv/poll/votes.txt"_s));
        EXPECT_FALSE(has(u"_iserv/common"_s));
        EXPECT_FALSE(has(u"_iserv/form2mail"_s));
    }
}

TEST_F(ISFilesTest, DesignMakesEveryService_PreviewAndPublishRemoveTheOnesOff)
{
    // Design builds folders for services that are switched off, while preview and publish remove
    // those folders with whatever they hold.
    templates({});
    open();
    allServices(false);
    // One counted service has to stay on: with none, generation leaves the output alone and the
    // removals checked below would not take place.
    site->SetUseISMailingList(true);
    run(u"design"_s);
    EXPECT_TRUE(has(u"_iserv/common"_s));
    EXPECT_TRUE(has(u"_iserv/form2mail/index.html"_s) || has(u"_iserv/form2mail"_s));

    for (const char *mode : {"preview", "publish"}) {
        SCOPED_TRACE(mode);
        // Planted anew for each mode, because the run for preview has already removed both
        // folders. The file inside "data" shows that stored submissions do not keep a switched-off
        // service's folder alive.
        WriteBytes(out(u"_iserv/poll/index.txt"_s), "p1");
        WriteBytes(out(u"_iserv/form2mail/data/x.txt"_s), "x");
        run(QLatin1String(mode));
        EXPECT_FALSE(has(u"_iserv/poll"_s));
        EXPECT_FALSE(has(u"_iserv/form2mail"_s));
    }
}

// ---------------------------------------------------------------- common folder

TEST_F(ISFilesTest, Publish_RewritesTheCommonScriptsButNeverTheRedirect)
{
    // These stubs have no placeholders, so the settings script can be compared with its template
    // word for word further down.
    templates({{u"common/admin.php"_s, u"<?php // admin"_s},
               {u"common/settings.php"_s, u"<?php // settings"_s}});
    open();
    start(u"publish"_s);
    // Stands for a redirect page the site's owner has replaced; publishing writes this file only
    // where none exists.
    WriteBytes(out(u"_iserv/index.php"_s), "mine");
    const QStringList rewritten = {u"_iserv/phpcap.php"_s, u"_iserv/common/admin.php"_s,
                                   u"_iserv/common/com.php"_s, u"_iserv/common/decode.php"_s,
                                   u"_iserv/common/settings.php"_s};
    for (const QString &file : rewritten)
        WriteBytes(out(file), "old");
    // An ".htaccess" at the top of the scripts' folder is removed by publishing, while the data
    // folders have guards of their own.
    WriteBytes(out(u"_iserv/.htaccess"_s), "Deny from all");

    GenerateISFiles(*gen, false);
    EXPECT_EQ(ReadBytes(out(u"_iserv/index.php"_s)), "mine");
    for (const QString &file : rewritten) {
        SCOPED_TRACE(file.toStdString());
        // Differing from "old" proves the rewrite, and the empty lint result on the next line
        // proves that the new text parses as PHP.
        EXPECT_NE(ReadBytes(out(file)), "old");
        EXPECT_EQ(PhpLintError(out(file)), QString());
    }
    EXPECT_FALSE(has(u"_iserv/.htaccess"_s));
    EXPECT_EQ(text(u"_iserv/common/settings.php"_s), u"<?php // settings"_s);

    // A new output gets the redirect to the administration page, exactly.
    QFile::remove(out(u"_iserv/index.php"_s));
    // The same generator runs again over the same output. The one relevant change is the missing
    // redirect, which is now created.
    GenerateISFiles(*gen, false);
    EXPECT_EQ(ReadBytes(out(u"_iserv/index.php"_s)),
              "<?php header( \"Location: ./common/admin.php\"); ?>  ");
    EXPECT_TRUE(has(u"_iserv/common/getip.php"_s));
    EXPECT_TRUE(has(u"_iserv/common/chkdirs.php"_s));
}

TEST_F(ISFilesTest, AdminAndComPlaceholders_FirstAndEvery)
{
    // The administrator's hash replaces the first "%CTR%" and leaves the second, whereas "%SALT%"
    // in com.php is replaced wherever it occurs. The quotes around a placeholder belong to the
    // match: EncodePHPLiteral() brings its own, so leaving the template's in place would double
    // them.
    templates({{u"common/admin.php"_s,
                u"<?php $a = '%CTR%'; $b = '%CTR%'; $from = '%MERCHANT_FROM%';"
                " $orders = %HAS_ORDERS%; $stock = %HAS_STOCK%; $dl = %HAS_DLFILES%;"
                " $att = %HAS_ATTACHMENTS%; $acc = %HAS_ACCOUNTS%; $dec = %SC_LOCAL_CURRDEC%;"
                " $fmt = '%SC_LOCAL_CURRFORMAT%'; $sep = '%SC_LOCAL_DECIMALSEP%';"
                " $mail = '%MAIL_ACCOUNT%';"_s},
               {u"common/com.php"_s, u"<?php $s1 = '%SALT%'; $s2 = '%SALT%';"_s}});
    // Three decimals, a comma and the sign before the price should come out as 3, "," and "€{P}",
    // where {P} marks the place of the price.
    open(
        SiteBody(u"<currencystring>€</currencystring><currencyformat>before</currencyformat>"
                 "<currencydecimals>3</currencydecimals><decimalseparator>,</decimalseparator>"_s));
    site->SetMerchantEmailFrom(kHostile);
    run(u"publish"_s);

    const QString admin = text(u"_iserv/common/admin.php"_s);
    EXPECT_TRUE(admin.startsWith(u"<?php $a = "_s + EncodePHPLiteral(site->GetISAdminHash()) +
                                 u"; $b = '%CTR%';"_s))
        << admin.toStdString();
    EXPECT_EQ(PhpLintError(out(u"_iserv/common/admin.php"_s)), QString());
    // PHP includes the generated script and returns its variables as JSON. Comparing values
    // instead of source text shows that the hostile sender survives quoting, whatever escapes were
    // used to write it.
    const QJsonArray values =
        QJsonDocument::fromJson(
            PhpOutput(
                u"include "_s + EncodePHPLiteral(out(u"_iserv/common/admin.php"_s)) +
                u"; echo json_encode([$from, $orders, $stock, $dl, $att, $acc, $dec, $fmt, $sep]);"_s))
            .array();
    // In the order of the PHP list: sender, orders, stock, downloads, attachments, accounts,
    // decimals, format and separator. The flags and the 3 arrive as JSON booleans and a number, so
    // they were written as bare PHP values, not as quoted text.
    EXPECT_EQ(values, (QJsonArray{kHostile, true, false, true, true, false, 3, u"€{P}"_s, u","_s}));

    const QString salt = EncodePHPLiteral(site->CtrSalt());
    EXPECT_EQ(text(u"_iserv/common/com.php"_s),
              u"<?php $s1 = "_s + salt + u"; $s2 = "_s + salt + u';');
}

TEST_F(ISFilesTest, CurrencyFormat_FollowsTheCurrencyPlace)
{
    // The stub returns nothing but the format, so the whole file can be compared with one literal.
    templates({{u"common/admin.php"_s, u"<?php return '%SC_LOCAL_CURRFORMAT%';"_s}});
    // "€" before the price gives '€{P}' and after it '{P}€'. A currency of three blanks gives an
    // empty format, not blanks around {P}.
    const struct
    {
        const char *currency, *place, *expected;
    } cases[] = {{"€", "before", "'€{P}'"}, {"€", "after", "'{P}€'"}, {"   ", "before", "''"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.place);
        open(SiteBody(
            u"<currencystring>%1</currencystring><currencyformat>%2</currencyformat>"_s.arg(
                QString::fromUtf8(c.currency), QLatin1String(c.place))));
        run(u"publish"_s);
        EXPECT_EQ(text(u"_iserv/common/admin.php"_s),
                  u"<?php return "_s + QString::fromUtf8(c.expected) + u';');
    }
}

TEST_F(ISFilesTest, PreviewOverAPublication_KeepsTheSharedScriptsAndDropsTheSecrets)
{
    templates({});
    open();
    run(u"publish"_s);
    // Planted by hand so that the five files are there whether or not this publication wrote them;
    // two of them must outlive the preview and three must not.
    for (const char *name : {"ipenv.php", "mails.php", "iso2utf8.php", "json.php", "flatfile.php"})
        WriteBytes(out(u"_iserv/common/"_s + QLatin1String(name)), "<?php");
    // Makes sure there is something to remove: the checks for absence below would also pass if
    // these two had never been written.
    ASSERT_TRUE(has(u"_iserv/common/config.php"_s));
    ASSERT_TRUE(has(u"_iserv/phpcap.php"_s));

    run(u"preview"_s);
    for (const char *kept : {"admin.php", "settings.php", "decode.php", "json.php", "flatfile.php",
                             "getip.php", "chkdirs.php"})
        EXPECT_TRUE(has(u"_iserv/common/"_s + QLatin1String(kept))) << kept;
    // com.php carries the counter salt and config.php the site secret, so a preview laid over a
    // publication must not leave them behind.
    for (const char *gone :
         {"com.php", "ipenv.php", "mails.php", "iso2utf8.php", "config.php", ".htaccess"})
        EXPECT_FALSE(has(u"_iserv/common/"_s + QLatin1String(gone))) << gone;
    EXPECT_FALSE(has(u"_iserv/phpcap.php"_s));
}

// The mail library's archive, holding the entry script with its PHP 8 markers.
QString MailLibrary(const QString &folder)
{
    // The paths inside the archive start at the output root: unpacking it there puts the library
    // into "_iserv/sendmail".
    const QString stage = folder + u"/stage"_s;
    WriteBytes(stage + u"/_iserv/sendmail/sendmail.php"_s,
               "<?php\r\n/* PHP8{\r\n$oauth = true;\r\n// PHP8}*/\r\n$predef_accounts = [];\r\n");
    WriteBytes(stage + u"/_iserv/sendmail/lib/mailer.php"_s, "<?php\r\n");
    const QString archive = folder + u"/sendmail.lib"_s;
    // ZipFolder() returns the text of an error, so an empty string means the archive was written.
    const QString error = ZipFolder(archive, stage, u"*.*"_s, QString(), {}, {}, {}, {});
    EXPECT_EQ(error, QString());
    return archive;
}

TEST_F(ISFilesTest, MailLibrary_SwitchesOnItsPhp8CodeOnlyForAHostThatRunsIt)
{
    const QString archive = MailLibrary(filePath(u"lib"_s));
    // The stubs are text and the archive is binary, so a placeholder first makes the folder and
    // the entry, and the real archive then takes its place.
    templates({{u"sendmail/sendmail.lib"_s, u"placeholder"_s}});
    const QString target = main.dataDir + u"templates/iserv/sendmail/sendmail.lib"_s;
    // QFile::copy() does not overwrite an existing file and would return false with the
    // placeholder still there.
    QFile::remove(target);
    ASSERT_TRUE(QFile::copy(archive, target));

    // Both conditions must hold: a host that is named and a PHP version of 8 or later. Version 8.2
    // without a host name leaves the script as it was, and so does a named host with 7.4.
    const struct
    {
        const char *host, *php;
        bool edited;
    } cases[] = {{"", "8.2", false}, {"example-host", "7.4", false}, {"example-host", "8.1", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.host) + " " + c.php);
        open(SiteBody());
        site->FXMLData->WriteString(u"site.host.host_name"_s, QLatin1String(c.host));
        // Has to follow open(), which sets 7.4 each time.
        site->SetPHPVersion(QLatin1String(c.php));
        // Makes sure that the script read below was unpacked in this case and is not one edited or
        // left by an earlier case.
        QDir(out()).removeRecursively();
        run(u"publish"_s);
        ASSERT_TRUE(has(u"_iserv/sendmail/lib/mailer.php"_s));
        const QByteArray script = ReadBytes(out(u"_iserv/sendmail/sendmail.php"_s));
        if (c.edited)
            EXPECT_EQ(script, "<?php\r\n// PHP8{\r\n$oauth = true;\r\n// PHP8}\r\n"
                              "$predef_accounts = [];\r\n");
        else
            EXPECT_TRUE(script.contains("/* PHP8{")) << script.constData();
    }
    EXPECT_TRUE(main.messages.isEmpty());
}

// ---------------------------------------------------------------- config.php

TEST_F(ISFilesTest, Config_HoldsEverySecretIntactAndTheBcryptHashOfThePassword)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    templates({});
    // The first form has two recipients parted by a semicolon. The hostile text holds neither a
    // semicolon nor a comma, so it must come back as one entry. The second form's uid has a quote
    // in it, to be compared with the cleaned name.
    open(SiteBody(QString(), FormTopic(u"form1"_s, u"a@example.com; "_s + kHostile) +
                                 FormTopic(u"form\"2"_s, u"b@example.com"_s)));
    site->SetISAdminLogin(kHostile);
    site->SetISAdminPassword(u"pa$$ \"w0rd' {$x}"_s);
    site->SetUseReCaptcha(true);
    site->SetReCaptchaPrivKey(kHostile);
    site->SetUseTurnstile(true);
    site->SetTurnstilePrivKey(u"turnstile-secret"_s);
    site->SetOrderFormEmail(u"shop@example.com"_s);
    // The account's password is the hostile text too. It has to be saved before the run, as the
    // generator receives only the site and finds the account by itself.
    TQxEmailAccount account(u"mailer@example.com"_s, kHostile, u"smtp.example.com"_s, u"587"_s,
                            u"tls"_s);
    ASSERT_TRUE(account.Save(true));
    run(u"publish"_s);

    const QString config = out(u"_iserv/common/config.php"_s);
    ASSERT_EQ(PhpLintError(config), QString());
    // PHP loads the configuration and answers with ten values, read below by their position. The
    // tested password stands in single quotes, so PHP leaves $x alone and only the apostrophe
    // needs its backslash.
    const QByteArray answer = PhpOutput(
        u"require "_s + EncodePHPLiteral(config) +
        u"; echo json_encode([znv_config('site_secret'), znv_config('admin_login'),"
        " password_verify('pa$$ \"w0rd\\' {$x}', znv_config('admin_hash')),"
        " password_verify('other', znv_config('admin_hash')), znv_config('recaptcha_secret'),"
        " znv_config('turnstile_secret'), znv_config('form_recipients'),"
        " znv_config('order_recipients'), strlen(znv_config('phpcap_token')),"
        " znv_config('mail_account')]);"_s);
    const QJsonArray values = QJsonDocument::fromJson(answer).array();
    // If PHP failed, its output would not parse and the array would be empty; stopping here shows
    // that output instead of a row of misleading mismatches.
    ASSERT_EQ(values.size(), 10) << answer.constData();
    EXPECT_EQ(values[0].toString(), site->SiteSecretHex());
    EXPECT_EQ(values[1].toString(), kHostile);
    EXPECT_TRUE(values[2].toBool());
    // A hash that accepted everything would pass the line above, so a wrong password must be
    // turned down too.
    EXPECT_FALSE(values[3].toBool());
    EXPECT_EQ(values[4].toString(), site->ReCaptchaPrivKey());
    EXPECT_EQ(values[5].toString(), u"turnstile-secret"_s);
    const QJsonObject forms = values[6].toObject();
    EXPECT_EQ(forms.value(u"form1"_s).toArray(),
              (QJsonArray{u"a@example.com"_s, kHostile.trimmed()}));
    // The uid as the form names itself on its page.
    EXPECT_EQ(forms.value(u"form2"_s).toArray(), QJsonArray{u"b@example.com"_s});
    EXPECT_EQ(values[7].toArray(), QJsonArray{u"shop@example.com"_s});
    EXPECT_EQ(values[8].toInt(), 32);
    // The password as the mail library unscrambles it with the counter salt.
    const QJsonObject mailer = values[9].toObject();
    EXPECT_EQ(mailer.value(u"username"_s).toString(), u"mailer@example.com"_s);
    EXPECT_EQ(mailer.value(u"server"_s).toString(), u"smtp.example.com"_s);
    EXPECT_TRUE(mailer.value(u"pwdcrypted"_s).toBool());
    EXPECT_EQ(mailer.value(u"password"_s).toString(), XorToHex(kHostile, MD5Hex(site->CtrSalt())));
    // The prefix names the bcrypt variant 2b with a cost of 12.
    EXPECT_TRUE(text(u"_iserv/common/config.php"_s).contains(u"'admin_hash' => '$2b$12$"_s));
}

// The hash a publication writes is the one kept beside the password: publications with the same
// password write the same hash, one kept in the document (by an earlier run) is written as it is,
// and a new password, or a protected password written in behind the setter's back, gets a new
// hash that verifies it.
TEST_F(ISFilesTest, Config_WritesTheHashKeptBesideThePasswordUntilThePasswordChanges)
{
    // No templates are laid, because ISConfigText() returns the text of the configuration without
    // writing an output.
    open();
    // Builds the configuration with a fixed token and cuts the hash out of it. The call is not a
    // plain read: when no fitting hash is kept, it makes one, stores it in the document and marks
    // the site as modified.
    const auto adminHash = [this] {
        const QRegularExpressionMatch match =
            QRegularExpression(u"'admin_hash' => '([^']*)'"_s).match(ISConfigText(*site, u"t"_s));
        return match.captured(1);
    };
    // Reads the document directly, past the site's getters, to see what is really stored.
    const auto stored = [this](const char *key) {
        return site->FXMLData->ReadString(u"site.iserv.admin."_s + QLatin1String(key));
    };
    site->SetISAdminPassword(u"kept pass"_s);
    // Setting the password has changed the site already; clearing the mark lets the next call show
    // whether storing the hash sets it again.
    site->SetModified(false);

    const QString first = adminHash();
    EXPECT_TRUE(first.startsWith(u"$2b$12$"_s)) << first.toStdString();
    EXPECT_EQ(stored("passwd_hash"), first);
    // Keeping it changes the site once.
    EXPECT_TRUE(site->Modified());
    site->SetModified(false);
    EXPECT_EQ(adminHash(), first);
    EXPECT_FALSE(site->Modified());

    // bcrypt salts each hash anew: the one the document holds is written, not one of this run.
    const QString earlier = BcryptHash(u"kept pass"_s);
    ASSERT_NE(earlier, first);
    site->FXMLData->WriteString(u"site.iserv.admin.passwd_hash"_s, earlier);
    EXPECT_EQ(adminHash(), earlier);

    // The protected form of another password, to be put back later without its hash.
    site->SetISAdminPassword(u"other pass"_s);
    // Both parts are kept, the protected password and its check value, because the pair is what
    // the getter needs to read the password later.
    const QString otherStored = stored("passwd");
    const QString otherCheck = stored("passwd_chk");

    site->SetISAdminPassword(u"new pass"_s);
    const QString changed = adminHash();
    EXPECT_FALSE(changed.isEmpty());
    EXPECT_NE(changed, earlier);
    EXPECT_NE(changed, first);
    EXPECT_EQ(adminHash(), changed);

    // A password stored behind the setter's back (a document edited by hand, values copied in).
    site->FXMLData->WriteString(u"site.iserv.admin.passwd"_s, otherStored);
    site->FXMLData->WriteString(u"site.iserv.admin.passwd_chk"_s, otherCheck);
    // Confirms that the copied pair is readable. The hash in the document still belongs to "new
    // pass" at this point, so writing it out unchecked would lock out the real password.
    ASSERT_EQ(site->ISAdminPassword(), u"other pass"_s);
    const QString copied = adminHash();
    EXPECT_NE(copied, changed);

    site->SetISAdminPassword(QString());
    // No password means an empty hash, not the hash of an empty string.
    EXPECT_EQ(adminHash(), QString());

    // Stands near the end, so that without PHP the checks above have still run.
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    const QByteArray answer =
        PhpOutput(u"echo json_encode([password_verify('new pass', "_s + EncodePHPLiteral(changed) +
                  u"), password_verify('kept pass', "_s + EncodePHPLiteral(changed) +
                  u"), password_verify('other pass', "_s + EncodePHPLiteral(copied) +
                  u"), password_verify('new pass', "_s + EncodePHPLiteral(copied) + u")]);"_s);
    // The hash made after the change fits "new pass" and no longer "kept pass"; the one made after
    // the copy fits "other pass" and no longer "new pass".
    EXPECT_EQ(answer, "[true,false,true,false]");
}

TEST_F(ISFilesTest, Secrets_LieOnlyInTheConfiguration)
{
    templates({});
    open(SiteBody(QString(), FormTopic(u"f1"_s, u"form-owner@example.com"_s)));
    site->SetISAdminPassword(u"AdminPassword123"_s);
    site->SetUseReCaptcha(true);
    site->SetReCaptchaPrivKey(u"RecaptchaSecretKey"_s);
    run(u"publish"_s);
    // Searched for as plain text: the site secret, the administrator's password and the private
    // captcha key.
    const QStringList secrets = {site->SiteSecretHex(), u"AdminPassword123"_s,
                                 u"RecaptchaSecretKey"_s};
    // Hidden files are included, so that ".htaccess" files are searched as well.
    QDirIterator it(out(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    int configs = 0;
    while (it.hasNext()) {
        const QString file = it.next();
        const QByteArray bytes = ReadBytes(file);
        if (file.endsWith(u"/common/config.php"_s)) {
            ++configs;
            continue;
        }
        for (const QString &secret : secrets)
            EXPECT_FALSE(bytes.contains(secret.toUtf8())) << file.toStdString();
    }
    // Exactly one shows that the walk did reach the configuration and that no second copy lies in
    // another "common" folder.
    EXPECT_EQ(configs, 1);
}

// A site that never had a password gets one at its first publication: the configuration's hash
// verifies it, and no published file, the configuration included, holds it.
TEST_F(ISFilesTest, Publish_MadePasswordVerifiesAgainstTheHashAndIsPublishedNowhere)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    templates({});
    open(SiteBody(QString(), FormTopic(u"f1"_s, u"form-owner@example.com"_s)));
    // The case starts from a site with no stored password; with one already there the run would
    // have nothing to make.
    ASSERT_TRUE(site->FXMLData->ReadString(u"site.iserv.admin.passwd"_s).isEmpty());
    run(u"publish"_s);
    const QString password = site->ISAdminPassword();
    ASSERT_EQ(password.size(), 16);

    const QString config = out(u"_iserv/common/config.php"_s);
    ASSERT_EQ(PhpLintError(config), QString());
    // The second check leaves off the last of the 16 characters. It must fail, which shows that
    // the whole password went into the hash.
    const QByteArray answer =
        PhpOutput(u"require "_s + EncodePHPLiteral(config) + u"; echo json_encode([password_verify("_s +
                  EncodePHPLiteral(password) + u", znv_config('admin_hash')), password_verify("_s +
                  EncodePHPLiteral(password.left(15)) + u", znv_config('admin_hash'))]);"_s);
    EXPECT_EQ(answer, "[true,false]");

    // Unlike the test before it, this walk leaves out no file: the configuration may hold the hash
    // but not the password.
    QDirIterator it(out(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        EXPECT_FALSE(ReadBytes(file).contains(password.toUtf8())) << file.toStdString();
    }
}

// Reads the program's own templates, not stubs. The generator finds its places by exact text,
// quotes and line starts included, so an edit to a template that changes one of them would leave a
// placeholder unfilled. The absent ones would put a secret into a script.
TEST(ISTemplatesTest, PlaceholdersAndMarkersWhereTheGeneratorLooks_NoSecretPlaceholders)
{
    const QString folder = TestSourceDir() + u"/../data/templates/iserv/"_s;
    const struct
    {
        const char *file;
        QList<const char *> present;
        QList<const char *> absent;
    } cases[] = {
        {"common/com.php", {"'%SALT%'", "function getCtr("}, {}},
        {"common/admin.php",
         {"'%HAS_ORDERS%'", "'%HAS_STOCK%'", "'%HAS_DLFILES%'", "'%HAS_ATTACHMENTS%'",
          "'%HAS_ACCOUNTS%'", "'%SC_LOCAL_CURRDEC%'", "'%SC_LOCAL_CURRFORMAT%'",
          "'%SC_LOCAL_DECIMALSEP%'", "'%MERCHANT_FROM%'", "password_verify("},
         {"%CTR%", "%MAIL_ACCOUNT%"}},
        {"common/settings.php", {}, {"%"}},
        {"form2mail/form2mail.php",
         {"'%F2M_RECEIPT%'"},
         {"%MAIL_ACCOUNT%", "%RECAPTCHA_SK%", "%TURNSTILE_SK%", "%CTR%"}},
        {"sendmail/sendmail.php",
         {"\n/* PHP8{", "\n// PHP8}*/", "\n$predef_accounts = [];"},
         {"%MAIL_ACCOUNT%"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = folder + QLatin1String(c.file);
        const QByteArray text = ReadBytes(file);
        // An empty or missing template would pass each check for absence.
        ASSERT_FALSE(text.isEmpty());
        for (const char *wanted : c.present)
            EXPECT_TRUE(text.contains(wanted)) << wanted;
        for (const char *unwanted : c.absent) {
            // Placeholders that would carry a secret; "%" alone: a file without placeholders.
            const QByteArray needle = unwanted;
            // For the lone "%" the search is for a whole placeholder, capitals or underscores
            // between two percent signs. An ordinary percent sign, as in "width: 100%", is
            // therefore allowed.
            EXPECT_FALSE(
                needle == "%"
                    ? QRegularExpression(u"%[A-Z_]+%"_s).match(QString::fromUtf8(text)).hasMatch()
                    : text.contains(needle))
                << unwanted;
        }
        EXPECT_EQ(PhpLintError(file), QString());
    }
}

// ---------------------------------------------------------------- on a server

TEST_F(ISFilesTest, DecodeScript_AnswersOnlyTheMessageOfItsCheckCode)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    templates({});
    open();
    run(u"publish"_s);
    ASSERT_EQ(PhpLintError(out(u"_iserv/common/decode.php"_s)), QString());
    ASSERT_TRUE(text(u"_iserv/common/com.php"_s).contains(u"function getCtr("_s))
        << text(u"_iserv/common/com.php"_s).toStdString();

    // The message page's own address: "<page>?<message backwards>$<code>".
    const QString address = site->MakeMsgPageURL(u"Title"_s, u"Para"_s, u"Text +/= é"_s, true);
    // The query splits at its first "$": the message stands before it and the check code after it.
    const QString query = address.mid(address.indexOf(u'?') + 1);
    const QString message = query.section(u'$', 0, 0);
    const QString code = query.section(u'$', 1);
    // The message travels backwards. The script is expected to answer with the same encoded text
    // turned round, so the test reverses it without decoding it.
    QByteArray forwards = message.toLatin1();
    std::reverse(forwards.begin(), forwards.end());

    PhpServer php(out(), dir());
    ASSERT_TRUE(php.start()) << php.errorString().toStdString();
    // Form encoding turns "+" into a blank unless escaped: the script takes both.
    QString blanks = message;
    blanks.replace(u'+', u' ');
    // The wrong code differs from the right one in its first character alone: an "a" becomes "b",
    // anything else becomes "a". The code "0e1" is there because PHP's loose comparison takes such
    // strings for the number zero and would find two different ones equal.
    const struct
    {
        const char *what;
        QString msg, code;
        QByteArray expected;
    } cases[] = {
        {"good", message, code, forwards},
        {"blanks for plus", blanks, code, forwards},
        {"wrong code", message, QString(code).replace(0, 1, code[0] == u'a' ? u"b"_s : u"a"_s),
         QByteArray()},
        {"zero-like code", message, u"0e1"_s, QByteArray()},
        {"no code", message, QString(), QByteArray()},
        {"oversized", QString(70000, u'A'), site->CounterCode(u"x"_s, QString(70000, u'A')),
         QByteArray()},
        {"not base64", u"<b>x</b>"_s, site->CounterCode(u"x"_s, u"<b>x</b>"_s), QByteArray()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const LoopbackReply reply = php.post(u"/_iserv/common/decode.php"_s,
                                             {{"msg", c.msg.toUtf8()}, {"code", c.code.toUtf8()}});
        // A refused message also answers 200, with an empty body, so the body is what tells the
        // cases apart.
        EXPECT_EQ(reply.status, 200) << reply.error.toStdString() << php.log().constData();
        EXPECT_EQ(reply.body, c.expected);
    }
    EXPECT_FALSE(php.log().contains("PHP Warning")) << php.log().constData();
}

// A new token at every build would change the configuration and send it up again with every
// publication of the changes.
TEST_F(ISFilesTest, TheTokenOfTheLastBuildStays)
{
    templates({});
    open();
    run(u"publish"_s);
    const QString token = ISPhpCapToken(out());
    ASSERT_EQ(token.size(), 32);
    const QByteArray config = ReadBytes(out(u"_iserv/common/config.php"_s));
    run(u"publish"_s);
    EXPECT_EQ(ISPhpCapToken(out()), token);
    // Equal bytes need more than the same token. The administrator's hash has to stay as well,
    // since bcrypt would salt a new one differently; the hash kept beside the password makes this
    // hold.
    EXPECT_EQ(ReadBytes(out(u"_iserv/common/config.php"_s)), config);
}

TEST_F(ISFilesTest, FolderCheckPage_AnswersOnlyWithThePublicationsToken)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    templates({});
    open();
    run(u"publish"_s);
    ASSERT_EQ(PhpLintError(out(u"_iserv/phpcap.php"_s)), QString());
    const QString token = ISPhpCapToken(out());
    ASSERT_EQ(token.size(), 32);

    PhpServer php(out(), dir());
    ASSERT_TRUE(php.start()) << php.errorString().toStdString();
    // No token, an empty one, a zero, and "t[]=1", which PHP turns into an array where the script
    // expects a text.
    for (const QString &query : {QString(), u"?t="_s, u"?t=0"_s, u"?t[]=1"_s}) {
        SCOPED_TRACE(query.toStdString());
        const LoopbackReply refused = php.get(u"/_iserv/phpcap.php"_s + query);
        // Answers as if the page did not exist, instead of saying that a token is wanted.
        EXPECT_EQ(refused.status, 404);
        EXPECT_FALSE(refused.body.contains("<table>"));
    }
    const LoopbackReply page = php.get(u"/_iserv/phpcap.php?t="_s + token);
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.body.contains("<td>form2mail/data</td>")) << page.body.constData();
    // The configuration itself answers nothing even where the server would run it.
    const LoopbackReply config = php.get(u"/_iserv/common/config.php"_s);
    // Asked for directly, the script refuses with no body; required by another script, as in the
    // configuration test, it hands out its values.
    EXPECT_EQ(config.status, 403);
    EXPECT_TRUE(config.body.isEmpty());
}

TEST_F(ISFilesTest, Apache_RefusesTheConfigurationAndEveryDataFile)
{
    if (!ApacheServer::available())
        GTEST_SKIP() << ApacheServer::missingMessage();
    templates({});
    open();
    // Every service, so that each data folder is there.
    run(u"publish"_s, true);
    // A file of each kind the services keep, in every data folder.
    const char *const stored[] = {
        "/_iserv/blog/data/page.xml",
        "/_iserv/blog/data/page.txt",
        "/_iserv/poll/data/votes.xml",
        "/_iserv/poll/data/poll.txt",
        "/_iserv/form2mail/data/submission.xml",
        "/_iserv/dlfiles/data/stats.ini",
        "/_iserv/dlfiles/data/p-A1-0123456789abcdef.ini",
        "/_iserv/mailinglist/data/a@example.com.sub",
        "/_iserv/mailinglist/data/list.txt",
        "/_iserv/qxsc/data/orders.txt",
        "/_iserv/qxsc/data/realtime.stock.json",
    };
    // out() ends in a slash already, so the one that starts the address is cut off.
    for (const char *path : stored)
        WriteBytes(out(QLatin1String(path).mid(1)), "data");
    // Publishes over folders that already hold data, as an update of a running site does; the
    // guards must still stand afterwards.
    run(u"publish"_s, true);
    // The build's download folder, guarded as the build guards it.
    WriteBytes(out(u"_downloads/price.pdf"_s), "%PDF-1.4 price list");
    ASSERT_TRUE(WriteDeniedFolderGuard(out(u"_downloads/"_s)));

    ApacheServer apache(out(), dir());
    ASSERT_TRUE(apache.start()) << apache.errorString().toStdString();
    // Written on the host after the publication, as admin.php does.
    WriteBytes(out(u"_iserv/common/data/logins.json"_s), "{}");
    QStringList refused{u"/_iserv/common/config.php"_s, u"/_iserv/common/data/logins.json"_s,
                        u"/_downloads/price.pdf"_s, u"/_downloads/.htaccess"_s};
    for (const char *path : stored)
        refused << QLatin1String(path);
    // Even the harmless index pages are refused, which shows that the rule covers the whole folder
    // and does not go by file type.
    for (const char *service : {"blog", "poll", "form2mail", "dlfiles", "mailinglist", "common"})
        refused << u"/_iserv/"_s + QLatin1String(service) + u"/data/index.html"_s;
    for (const QString &path : refused) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(apache.get(path).status, 403) << apache.errorLog().constData();
    }
    // The service's own folder still answers, so the refusal is limited to the data folder below
    // it.
    EXPECT_EQ(apache.get(u"/_iserv/form2mail/index.html"_s).status, 200);
    // The shop's pages load the real-time stock from the orders' folder: that file alone passes.
    WriteBytes(out(u"_iserv/qxsc/data/realtime.stock.js"_s), "var SC_RT_STOCK = {};");
    EXPECT_EQ(apache.get(u"/_iserv/qxsc/data/realtime.stock.js"_s).status, 200)
        << apache.errorLog().constData();
    EXPECT_EQ(apache.get(u"/_iserv/qxsc/data/.htaccess"_s).status, 403);
}

// ---------------------------------------------------------------- form to mail

TEST_F(ISFilesTest, FormToMail_OutsidePublishLeavesNoScript)
{
    templates({{u"form2mail/form2mail.php"_s, u"<?php // f2m"_s}});
    open();
    for (const char *mode : {"design", "preview"}) {
        SCOPED_TRACE(mode);
        // Planted again for each mode, because the run before has removed them.
        for (const char *name : {"form2mail.php", "phpcap.php", "index.php"})
            WriteBytes(out(u"_iserv/form2mail/"_s + QLatin1String(name)), "old");
        run(QLatin1String(mode));
        for (const char *name : {"form2mail.php", "phpcap.php", "index.php"})
            EXPECT_FALSE(has(u"_iserv/form2mail/"_s + QLatin1String(name))) << name;
    }
}

TEST_F(ISFilesTest, FormToMail_CaptchaKeysAndGuards)
{
    // The stub returns the four values as one list, so a single comparison shows which places were
    // filled and which were emptied.
    templates({{u"form2mail/form2mail.php"_s,
                u"<?php return ['%F2M_RECEIPT%', '%RECAPTCHA_SK%', '%TURNSTILE_SK%', '%CTR%'];"_s},
               {u"form2mail/bo.php"_s, u"<?php // bo"_s}});
    // With no captcha the keys and the hash stay empty. Turnstile alone brings its key and the
    // hash. With both switched on reCAPTCHA wins and the Turnstile key is left empty.
    const struct
    {
        const char *what;
        bool reCaptcha, turnstile;
        const char *expected; // receipt, reCAPTCHA key, Turnstile key, administrator hash
    } cases[] = {
        {"none", false, false, "[false,'','','']"},
        {"Turnstile", false, true, "[false,'','ts-key','H']"},
        {"both", true, true, "[false,'rc-key','','H']"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        open();
        // Both keys are set in each case, so an empty place in the result comes from the switches
        // and not from a missing key.
        site->SetUseReCaptcha(c.reCaptcha);
        site->SetReCaptchaPrivKey(u"rc-key"_s);
        site->SetUseTurnstile(c.turnstile);
        site->SetTurnstilePrivKey(u"ts-key"_s);
        QDir(out()).removeRecursively();
        WriteBytes(out(u"_iserv/form2mail/index.html"_s), "mine");
        WriteBytes(out(u"_iserv/form2mail/data/index.html"_s), "old");
        run(u"publish"_s);
        // The table writes "H" for the hash, which is known only once the site is open, and leaves
        // out the blanks that the template has after its commas.
        QString expected = QLatin1String(c.expected);
        expected.replace(u"'H'"_s, EncodePHPLiteral(site->GetISAdminHash()));
        expected.replace(u","_s, u", "_s);
        EXPECT_EQ(text(u"_iserv/form2mail/form2mail.php"_s), u"<?php return "_s + expected + u';');
        EXPECT_EQ(text(u"_iserv/form2mail/bo.php"_s), u"<?php // bo"_s);
        // The service folder's own index page is kept if there is one, while the index of the data
        // folder is written anew.
        EXPECT_EQ(ReadBytes(out(u"_iserv/form2mail/index.html"_s)), "mine");
        EXPECT_EQ(ReadBytes(out(u"_iserv/form2mail/data/index.html"_s)), "<html></html>");
    }
}

// ---------------------------------------------------------------- hooks

TEST_F(ISFilesTest, OpeningASite_GeneratesEveryServiceIntoTheDesignOutput)
{
    templates({});
    // Registered after the templates are laid and before the site is opened, since opening is what
    // calls the hook.
    RegisterISFilesHook();
    // The hook is global. The guard clears it however the test ends, so that sites opened by later
    // tests do not generate files too.
    const auto unhook = qScopeGuard([] { SiteGenerateISFilesHook = nullptr; });
    open();
    // Neither start() nor run() was called, so the files lie in the site's own design folder and
    // not in "out/".
    EXPECT_TRUE(QFileInfo::exists(site->FDirOutput + u"_iserv/form2mail"_s))
        << site->FDirOutput.toStdString();
    EXPECT_TRUE(QFileInfo::exists(site->FDirOutput + u"_iserv/common"_s));
    // A design output never holds the secrets.
    EXPECT_FALSE(QFileInfo::exists(site->FDirOutput + u"_iserv/common/config.php"_s));
}

// ---------------------------------------------------------------- in a browser

class ISFilesFlowsTest : public ServedBuildTest
{};

TEST_F(ISFilesFlowsTest, MessagePage_ShowsOnlyTheMessageItsCodeVouchesFor)
{
    // The message as a script of the published site hands it over: the message page of the
    // publication with the query the site makes.
    const QString made =
        site->MakeMsgPageURL(u"Merci <b>"_s, u"Reçu"_s, u"Votre message + le nôtre"_s, true);
    // Keeps the query with its check code and puts the publication's message page in front of it.
    const QString address = u"_message.html"_s + made.mid(made.indexOf(u'?'));
    // Changes the last character of the check code: a "0" becomes "1", anything else becomes "0",
    // so the forged code always differs and keeps its length.
    QString forged = address;
    forged.replace(forged.size() - 1, 1, forged.endsWith(u'0') ? u"1"_s : u"0"_s);
    // Each address is opened in the browser and read once jQuery has no request under way, plus
    // 200 ms for the page to show the answer. The addresses go in as JSON strings, which are valid
    // JavaScript literals, quotes included.
    const QJsonObject r = flow(u"publish"_s, uR"JS(
const read = async (address) => {
  await h.goto(address);
  await page.waitForFunction(() => window.jQuery && jQuery.active === 0);
  await new Promise((resolve) => setTimeout(resolve, 200));
  return await page.evaluate(() => ({
    title: $("#top-content h1").text(),
    text: $("#top-content p").text(),
    markup: $("#top-content b").length
  }));
};
return { good: await read(%1), forged: await read(%2) };
)JS"_s.arg(EncodeJSONString(address), EncodeJSONString(forged)));
    const QJsonObject good = r[u"good"_s].toObject();
    EXPECT_EQ(good[u"title"_s].toString(), u"Merci <b>"_s);
    EXPECT_EQ(good[u"text"_s].toString(), u"Votre message + le nôtre"_s);
    // The "<b>" in the title is shown as characters; an element of that name would mean the
    // message had been taken for markup.
    EXPECT_EQ(good[u"markup"_s].toInt(), 0);
    const QJsonObject forgedShown = r[u"forged"_s].toObject();
    EXPECT_EQ(forgedShown[u"title"_s].toString(), QString());
    EXPECT_EQ(forgedShown[u"text"_s].toString(), QString());
}

} // namespace uqxISFiles_test
