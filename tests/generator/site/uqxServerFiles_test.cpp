/*
 * Checks what the program writes for the machines around a published site: ".htaccess" with its
 * error script, the guard of a denied folder, "robots.txt" and the search engine's verification
 * page. The site tests open a small site through one fixture, change its settings or drop files
 * into its data folder, run one writer and compare the output byte for byte or as text. Expected
 * texts come from the helpers at the top and from the fixture, which needs an open site to work
 * out message addresses. A few tests go further and request the files from a real PHP or Apache
 * server, and are skipped where that server is not available.
 */
#include "generator/site/uqxServerFiles.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKXML.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/ApacheServer.h"
#include "support/FileBytes.h"
#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/PhpServer.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <functional>

namespace uqxServerFiles_test {

// Joined between the lines of the expected script, so the last line carries no break of its own.
const QString kCRLF = QStringLiteral("\r\n");

// The uid also names the topic's single item: "home" gives the item "i-home". General is inserted
// as raw XML, so callers must pass well-formed elements.
QString Topic(const QString &uid, const QString &general)
{
    return QStringLiteral("<topic uid=\"%1\" type=\"page\"><general>%2</general><data><items>"
                          "<item uid=\"i-%1\"><brickvals/></item></items></data></topic>")
        .arg(uid, general);
}

// A site in English with a home page, a page hidden from robots and the site address
// "https://example.com"; further site values in general, and the multilingual element.
QString SiteBody(const QString &general = QString(), const QString &multilingual = QString())
{
    return QStringLiteral("<general><lcid>1033</lcid>") + general +
           QStringLiteral("</general><host><remote_site>https://example.com</remote_site>"
                          "</host>") +
           multilingual + QStringLiteral("<topics>") +
           Topic(QStringLiteral("home"),
                 QStringLiteral("<title>Home</title><htmlfilename>index.html</htmlfilename>")) +
           Topic(QStringLiteral("hidden"),
                 QStringLiteral("<title>Hidden</title><htmlfilename>hidden.html</htmlfilename>"
                                "<meta><disablerobots>1</disablerobots></meta>")) +
           QStringLiteral("</topics>");
}

// Holds the site under test and the generator built on it. A test calls open() before anything
// else, since the helpers below use the site without checking that there is one.
class ServerFilesTest : public SiteTest
{
protected:
    // The generator was built on the site, so it goes first, and both go before the base class
    // takes down its part.
    void TearDown() override
    {
        gen.reset();
        site.reset();
        SiteTest::TearDown();
    }
    // Opens the site and starts a generation in mode with the output folder "out/".
    void open(const QString &body = SiteBody(), const QString &mode = QStringLiteral("publish"))
    {
        // A generator from an earlier round still refers to the old site, so it must be gone
        // before that site is replaced. This matters in the tests that call open() once per case.
        gen.reset();
        site = openSite(body);
        start(mode);
    }
    // Expects a site that is already open and replaces any generator running on it.
    void start(const QString &mode)
    {
        gen.reset();
        gen = std::make_unique<TQxGenerator>(*site, mode);
        site->FDirOutput = out();
        // Creating a folder that exists already does no harm and keeps its files. Tests that loop
        // over cases therefore remove what an earlier case left wherever it could change the
        // result.
        QDir().mkpath(out());
        QDir().mkpath(site->FDirData);
    }
    // Ends with a slash, because callers append file names directly.
    QString out() const { return filePath(QStringLiteral("out/")); }
    // Switches error pages on and stores the list of codes as given. An empty list turns on every
    // code, while "404=on;500=off" turns on 404 alone and leaves the unlisted ones off. It changes
    // the open site, so a later open() needs it again.
    void errorPages(const QString &list)
    {
        site->SetUseErrorPages(true);
        site->FXMLData->WriteString(QStringLiteral("site.general.error_pages"), list);
    }
    // Line breaks are not converted, so a CRLF and a bare LF compare as different.
    static QString text(const QString &fileName) { return QString::fromUtf8(ReadBytes(fileName)); }
    // The error script as it must be for these codes, home page and address prefix.
    QString expectedScript(const QStringList &codes, const QString &home, const QString &base)
    {
        // The server's REDIRECT_STATUS wins and the "err" parameter is used only when that is
        // empty. The pattern then lets through exactly three digits and turns everything else,
        // arrays included, into 0, which matches no code. In PHP "\z" means the very end, where
        // "$" would still accept a final line break. The redirection starts as the home page and
        // stays so unless a code below replaces it.
        QStringList lines = {
            QStringLiteral("<?php"),
            QStringLiteral("$HttpStatus = \"\";"),
            QStringLiteral("if( isset($_SERVER[\"REDIRECT_STATUS\"]) ) $HttpStatus = "
                           "$_SERVER[\"REDIRECT_STATUS\"];"),
            QStringLiteral("if( $HttpStatus == \"\" && isset($_REQUEST[\"err\"]) ) { @$HttpStatus "
                           "= $_REQUEST[\"err\"]; }"),
            QStringLiteral("$HttpStatus = ( is_string($HttpStatus) && preg_match('/^[0-9]{3}\\z/', "
                           "$HttpStatus) ) ? (int)$HttpStatus : 0;"),
            QStringLiteral("$lang = 'en';"),
            QStringLiteral("if( isset($_SERVER[\"HTTP_ACCEPT_LANGUAGE\"]) ) $lang = "
                           "substr($_SERVER[\"HTTP_ACCEPT_LANGUAGE\"], 0, 2);"),
            QStringLiteral("$redirecturl = '") + home + QStringLiteral("';"),
        };
        // Each code adds two lines, the condition and the assignment that also closes the block.
        // Codes must come in the order of the program's table, not in that of the site's list.
        for (const QString &code : codes) {
            lines << QStringLiteral("if( $HttpStatus == ") + code + QStringLiteral(") {")
                  << QStringLiteral("$redirecturl = '") + message(code) + QStringLiteral("';}");
        }
        // Once output has gone out, PHP can no longer send a Location header, so the script falls
        // back to a page that refreshes itself to the same address. Base and home are put in as
        // they are, without any escaping, so this helper suits plain addresses only. The test with
        // hostile values checks the script's behaviour instead of its text.
        lines << QStringLiteral("if( headers_sent() ) {") << QStringLiteral("?>")
              << QStringLiteral("<html>") << QStringLiteral("<head>")
              << QStringLiteral("<?php echo('<meta http-equiv=\"Refresh\" content=\"0; url=' . "
                                "htmlspecialchars('") +
                     base + QStringLiteral("' . $redirecturl, ENT_QUOTES) . '\">'); ?>")
              << QStringLiteral("</head>")
              << QStringLiteral("<body><p style=\"text-align:center\"><br><br><b><a href=\"") +
                     base + home + QStringLiteral("\">") + _("Error") +
                     QStringLiteral("</a></body></html>")
              << QStringLiteral("<?php")
              << QStringLiteral("} else exit( header( 'Location: ") + base +
                     QStringLiteral("' . $redirecturl ) );")
              << QStringLiteral("?>");
        return lines.join(kCRLF);
    }
    // The message page address an error page sends the visitor to.
    QString message(const QString &code)
    {
        // Uses the site's own address builder and its translated texts, so the expectation follows
        // the language and any user texts of the open site. For "404" the message text is the
        // translation of "Error 404".
        return site->MakeMsgPageURL(site->_LC(QStringLiteral("Error")), QStringLiteral(" "),
                                    site->_LC(QStringLiteral("Error ") + code), true);
    }

    // Declared before the generator so that it is destroyed after it, even without TearDown().
    std::unique_ptr<TQxSite> site;
    std::unique_ptr<TQxGenerator> gen;
};

// The codes in the order both files list them.
QStringList AllCodes()
{
    // Read from the program's own table, so a comparison with this list says nothing about the
    // table itself. The test with the codes spelled out covers that.
    QStringList codes;
    for (const TQxHttpErrorPage &page : HttpErrorPages())
        codes << QLatin1String(page.Code);
    return codes;
}

// The site's ".htaccess" as the program writes it: the text before, then the section that
// refuses the server's own files, always.
QString WithHiddenFilesRule(const QString &text)
{
    // With no text before it the section stands alone. Otherwise it must start on a new line:
    // "Options -Indexes" gets a CRLF added, while ErrorDocument lines already end with one and get
    // no second.
    if (text.isEmpty())
        return HiddenServerFilesDirectives();
    return text + (text.endsWith(QStringLiteral("\r\n")) ? QString() : QStringLiteral("\r\n")) +
           HiddenServerFilesDirectives();
}

// The folder must end with a slash: "404" with "/site/" gives "ErrorDocument 404
// /site/_error-msg.php" and a CRLF.
QString ErrorDocuments(const QStringList &codes, const QString &folder = QStringLiteral("/"))
{
    QString lines;
    for (const QString &code : codes)
        lines += QStringLiteral("ErrorDocument ") + code + u' ' + folder +
                 QStringLiteral("_error-msg.php\r\n");
    return lines;
}

TEST(HttpErrorPagesTest, ListsTheClientAndServerErrorsInOrder)
{
    // Written out by hand on purpose, as the other tests take their codes from the table under
    // test.
    EXPECT_EQ(AllCodes().join(u' '), "400 401 402 403 404 405 406 407 408 409 410 411 412 413 "
                                     "414 415 416 417 500 501 502 503 504 505");
    // The eighteen 4xx codes take the indexes 0 to 17 and the six 5xx codes 18 to 23, so index 10
    // is 410 and index 23, the last one, is 505.
    EXPECT_STREQ(HttpErrorPages()[10].Description, "Resquested resource no longer available");
    EXPECT_STREQ(HttpErrorPages()[23].Description, "HTTP Version Not Supported");
}

TEST_F(ServerFilesTest, IsHttpErrorHandled_OnlyWholeEntriesSwitchedOn)
{
    open();
    // The empty list would otherwise mean every code, so only the switch itself can make this
    // false.
    EXPECT_FALSE(site->IsHttpErrorHandled(QStringLiteral("404"), QString()))
        << "error pages are off";
    site->SetUseErrorPages(true);
    // An empty list handles every code, a filled one only the codes it marks "on", so 403 is off
    // when it is not listed. The entries "4040=on", "1404=on" and "404=onx" all contain "404" or
    // "404=on" and would pass a plain substring search. They keep the comparison to whole entries.
    const struct
    {
        const char *code, *list;
        bool handled;
    } cases[] = {
        {"404", "", true},
        {"505", "", true},
        {"404", "404=on;500=off", true},
        {"500", "404=on;500=off", false},
        {"403", "404=on;500=off", false},
        {"404", "4040=on", false},
        {"404", "1404=on", false},
        {"404", "404=onx;500=on", false},
        {"500", "404=off;500=on", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.code) + " in " + c.list);
        EXPECT_EQ(site->IsHttpErrorHandled(QLatin1String(c.code), QLatin1String(c.list)),
                  c.handled);
    }
}

TEST_F(ServerFilesTest, HtAccess_OwnDirectivesAndErrorDocuments)
{
    // The site's own lines come first, with their line breaks turned into CRLF. A break is put
    // between them and the ErrorDocument lines when the file lacks one, but a file of blanks alone
    // is kept without a break after it. In the last case the list names 404 before 403 and the
    // output still follows the order of the table.
    const struct
    {
        const char *what;
        const char *own;  // null: no "htaccess.txt"
        const char *list; // null: error pages off
        QString expected; // before the section of the server's own files
    } cases[] = {
        {"nothing to write", nullptr, nullptr, QString()},
        {"own file only", "Options -Indexes\nRewriteEngine On\n", nullptr,
         QStringLiteral("Options -Indexes\r\nRewriteEngine On")},
        {"every code on an empty list", nullptr, "", ErrorDocuments(AllCodes())},
        {"404 on, 500 off", nullptr, "404=on;500=off", ErrorDocuments({QStringLiteral("404")})},
        {"nothing handled", nullptr, "404=off", QString()},
        {"own file without final line break", "Options -Indexes", "404=on",
         QStringLiteral("Options -Indexes\r\n") + ErrorDocuments({QStringLiteral("404")})},
        {"own file with final line break", "Options -Indexes\r\n", "404=on",
         QStringLiteral("Options -Indexes\r\n") + ErrorDocuments({QStringLiteral("404")})},
        {"blank own file", "  \t", "404=on;403=on",
         QStringLiteral("  \t") + ErrorDocuments({QStringLiteral("403"), QStringLiteral("404")})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        open();
        // Every case writes to the same folder, so the old file goes first and the comparison sees
        // only what this case wrote. The error script is not removed here, which is why the cases
        // without error pages come before those that create it.
        QFile::remove(out() + QStringLiteral(".htaccess"));
        if (c.own)
            WriteBytes(site->FDirData + QStringLiteral("htaccess.txt"), c.own);
        if (c.list)
            errorPages(QLatin1String(c.list));
        site->GenerateHtAccess();
        // The script depends on the switch alone: with "404=off" no code is handled and no
        // ErrorDocument line appears, yet the script is written.
        EXPECT_EQ(QFileInfo::exists(out() + QStringLiteral("_error-msg.php")), c.list != nullptr);
        EXPECT_EQ(text(out() + QStringLiteral(".htaccess")), WithHiddenFilesRule(c.expected));
        // Otherwise the next case without a file of its own could pick this one up.
        QFile::remove(site->FDirData + QStringLiteral("htaccess.txt"));
    }
}

TEST_F(ServerFilesTest, HtAccess_IsWrittenInTheSystemCodePage)
{
    open();
    // The file holds "é" as the two UTF-8 bytes C3 A9 and the output must hold the single byte E9.
    // Bytes are compared because reading the result as UTF-8 would lose that one. The expectation
    // holds for code pages with "é" at E9, such as Latin-1 and Windows-1252.
    WriteBytes(site->FDirData + QStringLiteral("htaccess.txt"), "# Caf\xc3\xa9");
    site->GenerateHtAccess();
    EXPECT_EQ(ReadBytes(out() + QStringLiteral(".htaccess")),
              QByteArray("# Caf\xe9\r\n") + HiddenServerFilesDirectives().toLatin1());
}

TEST_F(ServerFilesTest, HtAccess_ServerFolderOfTheErrorScript)
{
    // An empty setting means the root, and a missing final slash is added. Characters outside the
    // plain set are percent-encoded from their UTF-8 bytes, so "é" becomes %C3%A9, the quote %22
    // and "#" %23, while the slashes stay.
    const struct
    {
        const char *setting, *folder;
    } cases[] = {
        {"", "/"},
        {"/site", "/site/"},
        {"/site/", "/site/"},
        // The server splits the line at blanks: a blank in the folder would break the site.
        {"/my site/", "/my%20site/"},
        {"/caf\xc3\xa9\"#/", "/caf%C3%A9%22%23/"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.setting);
        main.Settings().WriteString(QStringLiteral("General"), QStringLiteral("RelPathHtAccess"),
                                    QString::fromUtf8(c.setting));
        open();
        errorPages(QStringLiteral("404=on"));
        site->GenerateHtAccess();
        EXPECT_EQ(
            text(out() + QStringLiteral(".htaccess")),
            WithHiddenFilesRule(ErrorDocuments({QStringLiteral("404")}, QLatin1String(c.folder))));
    }
}

TEST_F(ServerFilesTest, ErrorScript_RedirectsEachHandledCodeToItsMessage)
{
    const struct
    {
        const char *what;
        bool noFullPath;
        const char *address;
        const char *home;
        const char *base;
    } cases[] = {
        {"site address", false, "https://example.com", "index.html", "https://example.com/"},
        {"address with a final slash", false, "example.com/shop/", "index.html",
         "http://example.com/shop/"},
        {"no address", false, "", "index.html", "/"},
        {"relative redirections", true, "https://example.com", "index.html", ""},
        {"home page in PHP", false, "https://example.com", "index.php", "https://example.com/"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        main.Settings().WriteBool(QStringLiteral("General"), QStringLiteral("NoFullPathHtAccess"),
                                  c.noFullPath);
        QString body = SiteBody();
        body.replace(QStringLiteral("https://example.com"), QLatin1String(c.address));
        // The topic is stored as "home.php" and the script must still point to "index.php": the
        // home page keeps the extension of its file name but not the name.
        if (QLatin1String(c.home) == QLatin1String("index.php"))
            body.replace(QStringLiteral("<htmlfilename>index.html"),
                         QStringLiteral("<htmlfilename>home.php"));
        open(body);
        errorPages(QStringLiteral("403=on;404=on;500=off"));
        site->GenerateHtAccess();
        const QString script = out() + QStringLiteral("_error-msg.php");
        EXPECT_EQ(text(script), expectedScript({QStringLiteral("403"), QStringLiteral("404")},
                                               QLatin1String(c.home), QLatin1String(c.base)));
        // The expected script uses the same address builder as the program, so this checks apart
        // from it that the address leads to the message page.
        EXPECT_TRUE(message(QStringLiteral("404")).startsWith(QLatin1String("_message.html?")));
        EXPECT_EQ(PhpLintError(script), QString());
    }
}

TEST_F(ServerFilesTest, ErrorScript_EveryCodeOnAnEmptyList)
{
    open();
    errorPages(QString());
    site->GenerateHtAccess();
    const QString script = text(out() + QStringLiteral("_error-msg.php"));
    EXPECT_EQ(script, expectedScript(AllCodes(), QStringLiteral("index.html"),
                                     QStringLiteral("https://example.com/")));
    // The pattern spans the break between a condition and its assignment, so the default
    // redirection to the home page is not counted. That leaves one match for each of the 24 codes.
    EXPECT_EQ(script.count(QStringLiteral(") {\r\n$redirecturl = '_message.html?")), 24);
}

// Runs the script after some output, so that it takes its page branch, and gives the page.
QString PageBranch(const QString &script, const QString &err)
{
    // Buffering is off so that the echo leaves at once and headers_sent() is true when the script
    // is included. The command line has no request, so "err" is set by hand. Code and path travel
    // as arguments, which spares quoting them inside the PHP code. If PHP does not start or finish
    // in time, the result is whatever was printed, possibly nothing, so callers must check the
    // page's content.
    QProcess php;
    php.start(QStandardPaths::findExecutable(QStringLiteral("php")),
              {QStringLiteral("-d"), QStringLiteral("output_buffering=0"), QStringLiteral("-r"),
               QStringLiteral("echo '<!doctype html>'; $_REQUEST['err'] = $argv[1]; include "
                              "$argv[2];"),
               err, script});
    php.waitForFinished(20000);
    return QString::fromUtf8(php.readAllStandardOutput());
}

TEST_F(ServerFilesTest, ErrorScript_HostileAddressesAndMessagesStayText)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    QDir().mkpath(out());
    // Started once for all values: each round rewrites the script in the folder being served, and
    // the next request gets the new one.
    PhpServer php(out(), dir());
    ASSERT_TRUE(php.start()) << php.errorString().toStdString();
    // One page per value, in the order of HostileValues(), as the reports below are matched to the
    // values by index.
    QStringList pages;
    for (const HostileValue &hostile : HostileValues()) {
        SCOPED_TRACE(hostile.what);
        open();
        site->FXMLData->WriteString(QStringLiteral("site.host.remote_site"), hostile.value);
        // User texts are "key=value" lines. Replacing both "Error" and "Error 404" brings the
        // value into the message address as well as into the site's address.
        site->FML_LC_SiteUsr = QStringLiteral("Error=") + hostile.value +
                               QStringLiteral("\r\nError 404=") + hostile.value;
        errorPages(QStringLiteral("404=on"));
        site->GenerateHtAccess();
        const QString script = out() + QStringLiteral("_error-msg.php");
        EXPECT_EQ(PhpLintError(script), QString());

        // The address comes back from the literal exactly as it went in; one that holds a line
        // break is refused by PHP as a header.
        QString base = site->GetAbsoluteURL();
        if (!base.endsWith(u'/'))
            base += u'/';
        const LoopbackReply reply = php.get(QStringLiteral("/_error-msg.php?err=404"));
        if (base.contains(u'\n') || base.contains(u'\r')) {
            EXPECT_TRUE(reply.header("Location").isEmpty());
        } else {
            // The whole Location must equal base and message, so a quote or backslash that ended
            // the PHP literal early would show up as a different address or a failed request.
            EXPECT_EQ(reply.status, 302) << reply.error.toStdString() << reply.body.toStdString();
            EXPECT_EQ(QString::fromUtf8(reply.header("Location")),
                      base + message(QStringLiteral("404")));
        }
        const QString page = PageBranch(script, QStringLiteral("404"));
        EXPECT_TRUE(page.contains(QLatin1String("<meta http-equiv=\"Refresh\"")))
            << page.toStdString();
        pages << page;
    }
    const QList<MarkupReport> reports = CheckMarkups(pages, {}, {}, {QStringLiteral("http-equiv")});
    for (qsizetype i = 0; i < reports.size(); ++i) {
        SCOPED_TRACE(HostileValues().at(i).what);
        if (!reports.at(i).ran)
            GTEST_SKIP() << reports.at(i).error.toStdString();
        // The page leaves its paragraph and bold text open, as it always did.
        QStringList problems = reports.at(i).problems;
        // Only problems ending in exactly this text are dropped. A value that closes or opens any
        // other element is still reported.
        problems.removeIf([](const QString &problem) {
            return problem.endsWith(QLatin1String("end tag </body> closes <b> early"));
        });
        EXPECT_THAT(problems, testing::IsEmpty()) << pages.at(i).toStdString();
    }
}

TEST_F(ServerFilesTest, ErrorScript_UnderPhpSendsHandledCodesOnlyToTheirMessage)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    open();
    errorPages(QStringLiteral("404=on;500=on"));
    site->GenerateHtAccess();
    PhpServer php(out(), dir());
    ASSERT_TRUE(php.start()) << php.errorString().toStdString();
    // Where the script must send everything that is not a handled code.
    const QString home = QStringLiteral("https://example.com/index.html");
    // A rejected value becomes 0 and a valid but unhandled one such as 403 finds no branch, so
    // both end at the home page. "4.04e2" equals 404 as a number and "err[]=404" arrives as an
    // array, yet neither passes the check for a string of three digits.
    const struct
    {
        const char *query;
        QString location;
    } cases[] = {
        {"err=404", QStringLiteral("https://example.com/") + message(QStringLiteral("404"))},
        {"err=500", QStringLiteral("https://example.com/") + message(QStringLiteral("500"))},
        {"err=999", home},
        {"err=403", home},
        {"", home},
        // Only the three digits name a status: what else a loose comparison takes for 404 does
        // not.
        {"err=404abc", home},
        {"err=404%20or%201", home},
        {"err=%20404", home},
        {"err=404%20", home},
        {"err=0404", home},
        {"err=404.0", home},
        {"err=4.04e2", home},
        {"err[]=404", home},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.query);
        const LoopbackReply reply =
            php.get(QStringLiteral("/_error-msg.php?") + QLatin1String(c.query));
        EXPECT_EQ(reply.status, 302) << reply.error.toStdString() << reply.body.toStdString();
        EXPECT_EQ(QString::fromUtf8(reply.header("Location")), c.location);
    }
    // The array case would raise a warning if it reached the pattern match without the check for a
    // string before it.
    EXPECT_FALSE(php.log().contains("PHP Warning")) << php.log().toStdString();
}

TEST_F(ServerFilesTest, DeniedFolderGuard_ApacheRefusesTheFolderAndTakesTheSiteFile)
{
    if (!ApacheServer::available())
        GTEST_SKIP() << ApacheServer::missingMessage();
    open();
    // Every code is switched on, so Apache has to accept a ".htaccess" with the full set of
    // ErrorDocument lines.
    errorPages(QString());
    WriteBytes(out() + QStringLiteral("index.html"), "<html><body>home</body></html>");
    WriteBytes(out() + QStringLiteral("_downloads/price.pdf"), "%PDF-1.4 price list");
    // The guard goes into a folder that must exist already, which the file written just before
    // ensures.
    ASSERT_TRUE(WriteDeniedFolderGuard(out() + QStringLiteral("_downloads")));
    site->GenerateHtAccess();
    ASSERT_TRUE(QFileInfo::exists(out() + QStringLiteral(".htaccess")));

    ApacheServer apache(out(), dir());
    ASSERT_TRUE(apache.start()) << apache.errorString().toStdString();
    const LoopbackReply home = apache.get(QStringLiteral("/"));
    // Apache answers 500 for a ".htaccess" it cannot parse, so a 200 here shows that the site's
    // file was accepted. Without it the refusal below could come from a broken configuration.
    EXPECT_EQ(home.status, 200) << home.error.toStdString() << apache.errorLog().toStdString();
    EXPECT_EQ(home.body, "<html><body>home</body></html>");
    const LoopbackReply download = apache.get(QStringLiteral("/_downloads/price.pdf"));
    EXPECT_EQ(download.status, 403) << apache.errorLog().toStdString();
    EXPECT_FALSE(download.body.contains("price list"));
}

// The site's own ".htaccess" refuses the server's files in every folder, even where the
// server's main configuration does not (the test server's has no such rule).
TEST_F(ServerFilesTest, HtAccess_ApacheRefusesTheServersOwnFiles)
{
    if (!ApacheServer::available())
        GTEST_SKIP() << ApacheServer::missingMessage();
    open();
    WriteBytes(out() + QStringLiteral("index.html"), "<html><body>home</body></html>");
    WriteBytes(out() + QStringLiteral("_iserv/accounts/.htpasswd"), "admin:$apr1$secret");
    site->GenerateHtAccess();

    ApacheServer apache(out(), dir());
    ASSERT_TRUE(apache.start()) << apache.errorString().toStdString();
    // Shows that the server works with this ".htaccess". The checks below only ask for a status
    // other than 200, which an error on every request would also satisfy.
    EXPECT_EQ(apache.get(QStringLiteral("/")).status, 200) << apache.errorLog().toStdString();
    for (const char *path : {"/.htaccess", "/_iserv/accounts/.htpasswd"}) {
        const LoopbackReply reply = apache.get(QLatin1String(path));
        EXPECT_NE(reply.status, 200) << path;
        EXPECT_FALSE(reply.body.contains("secret")) << path;
        EXPECT_FALSE(reply.body.contains("FilesMatch")) << path;
    }
}

TEST_F(ServerFilesTest, DeniedFolderGuard_NeedsTheFolder)
{
    // A missing folder makes the guard fail, and the call must not create the folder on the way.
    EXPECT_FALSE(WriteDeniedFolderGuard(filePath(QStringLiteral("missing"))));
    EXPECT_FALSE(QFileInfo::exists(filePath(QStringLiteral("missing"))));
}

// Robots file

const QString kLanguages = QStringLiteral("<multilingual><enabled>1</enabled><languages><fr/>"
                                          "<de><disabled>1</disabled></de></languages>"
                                          "</multilingual>");

// The same lines whatever language the generation is in, which it is in again after.
TEST_F(ServerFilesTest, Robots_EveryLanguagesSpecialAndHiddenPages)
{
    // The French title makes the site's name depend on the language, so a generation left in the
    // wrong language can be noticed by name.
    open(SiteBody(QStringLiteral("<title>Site</title><title-fr>Site FR</title-fr>"
                                 "<searchengine><type>basic</type></searchengine>"),
                  kLanguages));
    for (const char *lang : {"en", "fr"}) {
        SCOPED_TRACE(lang);
        // The values are noted after the switch and before the writer runs, so they describe the
        // state the writer has to restore.
        gen->SetLanguage(QLatin1String(lang));
        const QString ext = gen->LangExt();
        const QString name = site->Name();
        ASSERT_TRUE(CopyWebsiteRobotsFilename(*gen));
        // The main language comes first without a suffix, then one group per further language.
        // German is disabled and its pages are listed all the same. The user agent and the sitemap
        // appear once for the whole file, and the "_search" lines come from the basic search
        // engine set above.
        EXPECT_EQ(text(out() + QStringLiteral("robots.txt")),
                  QStringLiteral("User-Agent: *\r\n"
                                 "Disallow: /znvygb\r\n"
                                 "Disallow: /_search.html\r\n"
                                 "Disallow: /_checkout.html\r\n"
                                 "Disallow: /_message.html\r\n"
                                 "Disallow: /hidden.html\r\n"
                                 "Disallow: /_search-fr.html\r\n"
                                 "Disallow: /_checkout-fr.html\r\n"
                                 "Disallow: /_message-fr.html\r\n"
                                 "Disallow: /hidden-fr.html\r\n"
                                 "Disallow: /_search-de.html\r\n"
                                 "Disallow: /_checkout-de.html\r\n"
                                 "Disallow: /_message-de.html\r\n"
                                 "Disallow: /hidden-de.html\r\n"
                                 "Sitemap: https://example.com/sitemap.xml\r\n"));
        // Writing the lines goes through all languages, so the generator's language and extension
        // as well as the site's own extension and name must be back as they were. Otherwise the
        // pages generated next would carry the wrong suffix or title.
        EXPECT_EQ(gen->Lang(), QLatin1String(lang));
        EXPECT_EQ(gen->LangExt(), ext);
        EXPECT_EQ(site->FML_LangISO639Ext, ext);
        EXPECT_EQ(site->Name(), name);
    }
    // Confirms that the name really changed with the language. Had it stayed the same, the
    // comparison in the loop would prove nothing.
    EXPECT_EQ(site->Name(), QStringLiteral("Site FR"));
}

TEST_F(ServerFilesTest, Robots_LinesFollowTheSettings)
{
    // Each case changes a freshly opened site, so its lines differ from the defaults only through
    // its own setting. The sitemap line needs a usable address with a host, and it also goes when
    // robots are disabled or the sitemap is off. With robots disabled the home page joins the
    // hidden one, in topic order.
    const struct
    {
        const char *what;
        std::function<void(TQxSite &)> set;
        const char *own; // the site's own "robots.txt"; null: none
        QString expected;
    } cases[] = {
        {"defaults", [](TQxSite &) {}, nullptr,
         QStringLiteral("User-Agent: *\r\nDisallow: /znvygb\r\nDisallow: /_checkout.html\r\n"
                        "Disallow: /_message.html\r\nDisallow: /hidden.html\r\n"
                        "Sitemap: https://example.com/sitemap.xml\r\n")},
        {"own lines first, error pages, catalogue search, no protected mail",
         [](TQxSite &s) {
             s.SetUseErrorPages(true);
             // The catalogue search needs a topic with prices.
             s.GetTopicFromUID(QStringLiteral("home"))
                 ->FXMLData->WriteBool(QStringLiteral("general.useprice"), true);
             // This type lists "_search2.html" where the basic one lists "_search.html".
             s.SetSE_Type(QStringLiteral("catalog"));
             s.SetEncryptEmails(false);
         },
         "Disallow: /private/\n",
         QStringLiteral("Disallow: /private/\r\nUser-Agent: *\r\nDisallow: /_error-msg.php\r\n"
                        "Disallow: /_search2.html\r\nDisallow: /_checkout.html\r\n"
                        "Disallow: /_message.html\r\nDisallow: /hidden.html\r\n"
                        "Sitemap: https://example.com/sitemap.xml\r\n")},
        // Robots take the sitemap's address only whole: without the site's, none is given.
        {"no address",
         [](TQxSite &s) { s.FXMLData->WriteString(QStringLiteral("site.host.remote_site"), {}); },
         nullptr,
         QStringLiteral("User-Agent: *\r\nDisallow: /znvygb\r\nDisallow: /_checkout.html\r\n"
                        "Disallow: /_message.html\r\nDisallow: /hidden.html\r\n")},
        {"address of a folder without scheme",
         [](TQxSite &s) {
             s.FXMLData->WriteString(QStringLiteral("site.host.remote_site"),
                                     QStringLiteral("www.example.com/shop/"));
         },
         nullptr,
         QStringLiteral("User-Agent: *\r\nDisallow: /znvygb\r\nDisallow: /_checkout.html\r\n"
                        "Disallow: /_message.html\r\nDisallow: /hidden.html\r\n"
                        "Sitemap: http://www.example.com/shop/sitemap.xml\r\n")},
        {"address without host",
         [](TQxSite &s) {
             s.FXMLData->WriteString(QStringLiteral("site.host.remote_site"),
                                     QStringLiteral("/shop"));
         },
         nullptr,
         QStringLiteral("User-Agent: *\r\nDisallow: /znvygb\r\nDisallow: /_checkout.html\r\n"
                        "Disallow: /_message.html\r\nDisallow: /hidden.html\r\n")},
        {"address with a line of its own",
         [](TQxSite &s) {
             // Copied as it stands, the second line would become a rule that shuts robots out of
             // the whole site. The sitemap line is left out altogether instead of being cut short.
             s.FXMLData->WriteString(QStringLiteral("site.host.remote_site"),
                                     QStringLiteral("example.com/\r\nDisallow: /"));
         },
         nullptr,
         QStringLiteral("User-Agent: *\r\nDisallow: /znvygb\r\nDisallow: /_checkout.html\r\n"
                        "Disallow: /_message.html\r\nDisallow: /hidden.html\r\n")},
        // Every page is then hidden from robots.
        {"robots disabled", [](TQxSite &s) { s.SetDisableRobots(true); }, nullptr,
         QStringLiteral("User-Agent: *\r\nDisallow: /znvygb\r\nDisallow: /_checkout.html\r\n"
                        "Disallow: /_message.html\r\nDisallow: /index.html\r\n"
                        "Disallow: /hidden.html\r\n")},
        {"no sitemap", [](TQxSite &s) { s.SetUseSitemap(false); }, nullptr,
         QStringLiteral("User-Agent: *\r\nDisallow: /znvygb\r\nDisallow: /_checkout.html\r\n"
                        "Disallow: /_message.html\r\nDisallow: /hidden.html\r\n")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        open();
        c.set(*site);
        if (c.own)
            WriteBytes(site->FDirData + QStringLiteral("robots.txt"), c.own);
        EXPECT_TRUE(site->CopyWebsiteRobotsFilename());
        EXPECT_EQ(text(out() + QStringLiteral("robots.txt")), c.expected);
        // Keeps the site's own lines out of the next case.
        QFile::remove(site->FDirData + QStringLiteral("robots.txt"));
    }
}

TEST_F(ServerFilesTest, Robots_OffCopiesTheSitesOwnFileOrRemovesTheOldOne)
{
    open();
    site->SetRobotsAuto(false);
    // The lone byte E9 is not valid UTF-8, the breaks are bare LF and the last line has none. Any
    // decoding or line conversion, such as the automatic mode does with its line breaks, would
    // change these bytes, so equality proves a plain copy.
    const QByteArray own("User-agent: *\nDisallow: /caf\xe9\n\n# no final break");
    WriteBytes(site->FDirData + QStringLiteral("robots.txt"), own);
    EXPECT_TRUE(site->CopyWebsiteRobotsFilename());
    EXPECT_EQ(ReadBytes(out() + QStringLiteral("robots.txt")), own);

    QFile::remove(site->FDirData + QStringLiteral("robots.txt"));
    // With no file of its own the site must not keep the one published before: the call returns
    // false and removes the copy made above.
    EXPECT_FALSE(site->CopyWebsiteRobotsFilename());
    EXPECT_FALSE(QFileInfo::exists(out() + QStringLiteral("robots.txt")));
}

// Verification file

TEST(VerificationFileNameTest, OnlyGoogleLettersAndDigitsHtml)
{
    // Blanks and line breaks around the name are trimmed and the rest is lowered in case. What
    // remains must be "google", any number of plain letters or digits, even none, and ".html".
    // Everything else gives an empty name, which means no file. Slashes, backslashes and further
    // dots are refused because the name is appended to the output folder.
    const struct
    {
        const char *stored, *name;
    } cases[] = {
        {"Google123abc.HTML", "google123abc.html"},
        {"  google0f1e2d.html \t", "google0f1e2d.html"},
        {"google.html", "google.html"},
        {"", ""},
        {"google123.htm", ""},
        {"mygoogle123.html", ""},
        {"google123.html.php", ""},
        {"google 123.html", ""},
        {"google/../index.html", ""},
        {"google..html", ""},
        {"google123/x.html", ""},
        {"google\\..\\x.html", ""},
        {"google\xc3\xa9.html", ""},
        {"google123.html\n", "google123.html"},
        {"google1\n2.html", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(VerificationFileName(QString::fromUtf8(c.stored)), QLatin1String(c.name));
    }
}

TEST_F(ServerFilesTest, Verification_WrittenByHtmlFileMethodElseRemoved)
{
    open();
    site->SetGoogleDiagFilename(QStringLiteral("Google123abc.HTML"));
    // Method 2 is the one that publishes a file. Both the file's name and its content use the
    // lowered form of the stored name.
    site->SetGoogleDiagMethod(2);
    WriteVerificationFile(*gen);
    EXPECT_EQ(ReadBytes(out() + QStringLiteral("google123abc.html")),
              "google-site-verification: google123abc.html");

    // The file written above is still in the folder, so its absence afterwards shows that it was
    // deleted and not merely left unwritten.
    site->SetGoogleDiagMethod(1);
    WriteVerificationFile(*gen);
    EXPECT_FALSE(QFileInfo::exists(out() + QStringLiteral("google123abc.html")));
}

TEST_F(ServerFilesTest, Verification_PreviewRemovesRobotsAndVerificationFiles)
{
    open(SiteBody(), QStringLiteral("preview"));
    site->SetGoogleDiagFilename(QStringLiteral("google123abc.html"));
    // In a publication this method would write the file. In a preview it is removed, and the call
    // takes away "robots.txt" too.
    site->SetGoogleDiagMethod(2);
    WriteBytes(out() + QStringLiteral("robots.txt"), "old");
    WriteBytes(out() + QStringLiteral("google123abc.html"), "old");
    WriteVerificationFile(*gen);
    EXPECT_FALSE(QFileInfo::exists(out() + QStringLiteral("robots.txt")));
    EXPECT_FALSE(QFileInfo::exists(out() + QStringLiteral("google123abc.html")));
}

TEST_F(ServerFilesTest, Verification_BadNameWritesAndDeletesNothing)
{
    // A name that climbs out of the output folder through a folder beginning with "google".
    const QString outside = filePath(QStringLiteral("outside.html"));
    for (const char *mode : {"publish", "preview"}) {
        // Publishing with method 2 would write the file, and the other three combinations would
        // delete it, so together they cover both ways of touching a file outside.
        for (const int method : {2, 0}) {
            SCOPED_TRACE(std::string(mode) + " method " + std::to_string(method));
            open(SiteBody(), QLatin1String(mode));
            // The folder has to exist for the path to resolve: from "out/google1" one step up is
            // "out" and the next is the folder holding "outside.html".
            QDir().mkpath(out() + QStringLiteral("google1"));
            WriteBytes(outside, "keep");
            site->SetGoogleDiagFilename(QStringLiteral("google1/../../outside.html"));
            site->SetGoogleDiagMethod(method);
            WriteVerificationFile(*gen);
            EXPECT_EQ(ReadBytes(outside), "keep");
        }
    }
}

} // namespace uqxServerFiles_test
