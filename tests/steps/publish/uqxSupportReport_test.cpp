// The support request's pieces without the wizard: the system report from a fake computer, the
// body with the log's end and the host's PHP information, the subject, "cert", the request (a GET,
// or a POST of the same fields when the address grows too long) and its answer from a loopback
// HTTPS server, and the search text and history.

#include "steps/contacts/uqxSupportReport.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsHttp.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"

#include "support/HttpServer.h"
#include "support/SiteFixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace uqxSupportReport_test {

using namespace Qt::StringLiterals;

namespace {

// Stands in for the real computer with fixed values, so the report can be compared word for word.
// Only the Wine flag and the language can be varied by a test.
class FakeSupportInfo : public TQxSupportInfoProvider
{
public:
    bool wine = false;
    QString language = u"fr"_s;
    bool UnderWine() const override { return wine; }
    QString OSDescription() const override { return u"Debian GNU/Linux 12"_s; }
    QString LanguageCode() const override { return language; }
    QString CountryCode() const override { return u"BE"_s; }
    int ScreenWidth() const override { return 1920; }
    int ScreenHeight() const override { return 1080; }
    int ColorBits() const override { return 24; }
    QString ProcessorName() const override { return u"Fast CPU 9000"_s; }
    qint64 TotalMemory() const override { return 8LL * 1024 * 1024 * 1024; }
    qint64 FreeHomeBytes() const override { return 500; }
    QString BrowserName() const override { return u"/usr/bin/firefox"_s; }
    QString BrowserVersion() const override { return u"128.0"_s; }
    QString MailClient() const override { return u"Thunderbird"_s; }
    QString Antivirus() const override { return u"ClamAV 1.0"_s; }
    QString ComputerName() const override { return u"desk"_s; }
    QString UserName() const override { return u"ann"_s; }
    // A size of its own for every folder.
    qint64 FolderSize(const QString &folder) const override { return folder.size() * 1000; }
};

// Expected sizes go through the same formatter as the program's, so these tests do not depend on
// how a size is rounded or written.
QString Size(qint64 bytes)
{
    return FormatByteSize(bytes, u"bytes"_s, u"KB"_s, u"MB"_s, u"GB"_s);
}

// Returns nothing because ASSERT_TRUE leaves by a plain return. A failure therefore ends only this
// helper, and the calling test goes on with the error recorded.
void WriteFile(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class SupportReportTest : public SiteTest
{};

} // namespace

TEST_F(SupportReportTest, WithoutASiteOnlyTheComputerLines)
{
    FakeSupportInfo info;
    // The code "no" has to come out as "nb" in the report, giving nb_BE with the country.
    info.language = u"no"_s;
    info.wine = true;
    // A null site is allowed and leaves out the site lines, so the report ends right after the
    // "--" line.
    const QString report = GetSupportSystemReport(info, nullptr, QString());
    EXPECT_EQ(report, u"Wine/Debian GNU/Linux 12 (nb_BE, 1920x1080:24)\r\n"_s
                      u"Fast CPU 9000 (RAM="_s +
                          Size(8LL * 1024 * 1024 * 1024) + u" / C="_s + Size(500) +
                          u")\r\n/usr/bin/firefox (128.0) / Thunderbird / ClamAV 1.0\r\n--\r\n"_s);
}

TEST_F(SupportReportTest, TheSiteLinesInOrderWithTheirDefaults)
{
    auto site = openSite(QString());
    ASSERT_TRUE(site);
    FakeSupportInfo info;
    // The fake derives a folder's size from the length of its path. With equal lengths, swapped
    // data and output sizes would go unnoticed.
    ASSERT_NE(site->FDirData.size(), site->FDirOutput.size());
    // The parent of the site's folder, with a closing slash; cutting it from the path leaves
    // "site" in the SITEDIR line.
    const QString sitesDir = QFileInfo(siteDir()).absolutePath() + u'/';

    struct
    {
        const char *name;
        // Changes the one site that both rows share, so the row with the defaults has to run
        // before the one that sets values.
        std::function<void()> prepare;
        QStringList expected; // the lines after "--"
    } cases[] = {
        {"program defaults",
         [&] {},
         {u"SITESIZE="_s + Size(site->FDirData.size() * 1000) + u'/' +
              Size(site->FDirOutput.size() * 1000),
          u"SITEDIR=desk/ann/site"_s, u"HOST="_s, u"PHP=?"_s, u"FTP="_s, u"URL="_s, u"EMPTY=0"_s,
          u"LOGIN=[ID]"_s}},
        {"site values",
         [&] {
             QxSettings::Set(*site, TQxSite::kRowHostName, u"Host Co"_s);
             site->SetPHPVersion(u"8.2.7"_s);
             QxSettings::Set(*site, TQxSite::kRowHostFTPServer, u"ftp.example.org"_s);
             QxSettings::Set(*site, TQxSite::kRowRemoteSite, u"https://example.org"_s);
             // A true setting is written as -1 in the report, and a false one as 0.
             QxSettings::Set(*site, TQxSite::kRowHostEmptyRemote, true);
             QxSettings::Set(*site, TQxSite::kRowHostLogin, u"ann.login"_s);
         },
         {u"SITESIZE="_s + Size(site->FDirData.size() * 1000) + u'/' +
              Size(site->FDirOutput.size() * 1000),
          u"SITEDIR=desk/ann/site"_s, u"HOST=Host Co"_s, u"PHP=8.2.7"_s, u"FTP=ftp.example.org"_s,
          u"URL=https://example.org"_s, u"EMPTY=-1"_s, u"LOGIN=ann.login"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        const QStringList lines =
            GetSupportSystemReport(info, site.get(), sitesDir).split(u"\r\n"_s);
        // Three computer lines and the "--", then eight site lines, then the empty piece that
        // split() leaves after the final line break. The ASSERT protects the indexing below.
        ASSERT_EQ(lines.size(), 4 + 8 + 1);
        EXPECT_EQ(lines[3], u"--"_s);
        EXPECT_EQ(lines.mid(4, 8), c.expected);
        EXPECT_EQ(lines.last(), QString());
    }
    // A site outside the sites folder keeps its whole path.
    const QString report = GetSupportSystemReport(info, site.get(), u"/elsewhere/"_s);
    // The sites folder passed here is not a prefix of the site's path, so nothing can be cut from
    // it.
    EXPECT_TRUE(
        report.contains(u"SITEDIR=desk/ann/"_s + QDir(siteDir()).absolutePath() + u"\r\n"_s))
        << report.toStdString();
}

TEST_F(SupportReportTest, TheLogTailAndThePhpInformation)
{
    // One file is rewritten for every row, since opening for writing only discards the previous
    // content.
    const QString log = filePath(u"Zanvo.log"_s);
    struct
    {
        const char *name;
        QByteArray content;
        // Line ends are stripped in both forms, CRLF and LF, and the final one adds no empty line:
        // of twelve numbered lines, exactly 3 to 12 remain. A line with a control character, even
        // a TAB, is replaced as a whole and keeps its place.
        QStringList expected;
    } cases[] = {
        {"four lines",
         "one\r\ntwo\r\nthree\r\nfour\r\n",
         {u"one"_s, u"two"_s, u"three"_s, u"four"_s}},
        {"a TAB and a DEL",
         "a\tb\nplain\nc\x7f\n",
         {u"[STRING WITH INVALID CHARS]"_s, u"plain"_s, u"[STRING WITH INVALID CHARS]"_s}},
        {"the last ten",
         "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n",
         {u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s, u"10"_s, u"11"_s, u"12"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(log, c.content);
        EXPECT_EQ(SupportLogTail(log), c.expected);
    }
    // A log that does not exist gives no lines and is no error.
    EXPECT_TRUE(SupportLogTail(filePath(u"missing.log"_s)).isEmpty());

    const QString php = filePath(u"phpinfo.log"_s);
    // Names that hold pw, password, secret, token or key must not reach the support request, in
    // capitals or small letters. Only the version and the session handler are left of the seven
    // lines, in their order.
    WriteFile(php, "PHP Version => 8.2.7\n"
                   "mysqli.default_pw => Pa55-PhpDb\n"
                   "smtp_password => Pa55-Smtp\n"
                   "session.save_handler => files\n"
                   "API_SECRET => s3cr3t\n"
                   "HTTP_X_TOKEN => t0k3n\n"
                   "openssl private_KEY => k3y\n");
    EXPECT_EQ(SupportPhpInfoLines(php),
              (QStringList{u"PHP Version => 8.2.7"_s, u"session.save_handler => files"_s}));
}

TEST_F(SupportReportTest, TheBodyBlocksEndWithLFAlone)
{
    TQxSupportBodyParts parts;
    parts.Details = u"First line\r\nsecond line"_s;
    parts.Report = u"OS\r\nCPU\r\n--\r\n"_s;
    parts.ForumId = u"ann42"_s;
    // Two fields are needed because the line appears only when the first is true; the second
    // supplies its value, shown as 1 here.
    parts.HasAffiliate = true;
    parts.Affiliate = true;
    parts.LogLines = {u"log 1"_s, u"log 2"_s};
    parts.PhpInfoLines = {u"PHP Version => 8.2"_s};
    // Every block begins with "--". The report's own last line break is kept and a blank line
    // follows it, so FORUMID stands apart from the computer lines.
    const QString body = SupportBody(parts);
    EXPECT_EQ(body, u"--\nFirst line\nsecond line\n\n--\nOS\nCPU\n--\n\nFORUMID=ann42\n"_s
                    u"Affiliate=1\n--\nlog 1\nlog 2\n--\nPHP Version => 8.2\n\n"_s);
    EXPECT_FALSE(body.contains(u'\r'));

    // Affiliate is still true, yet its line goes. Clearing the PHP lines removes their "--" and
    // the closing blank line too, so the body ends with the log.
    parts.HasAffiliate = false;
    parts.PhpInfoLines.clear();
    EXPECT_TRUE(SupportBody(parts).endsWith(u"FORUMID=ann42\n--\nlog 1\nlog 2\n"_s));
}

TEST_F(SupportReportTest, SubjectAndCert)
{
    // The language is put in capitals, spaces around the typed subject are trimmed, and the two
    // markers appear only when their flags are set.
    EXPECT_EQ(SupportSubject(u"en"_s, u"13.1.2"_s, true, true, u"  Help me  "_s),
              u"ZANVO EN.13.1.2 (Wine) (portable) - Help me"_s);
    EXPECT_EQ(SupportSubject(u"de"_s, u"13.1.2"_s, false, false, u"Hilfe"_s),
              u"ZANVO DE.13.1.2 - Hilfe"_s);

    const QString from = u"ann@example.org"_s;
    // The expected value is computed here independently: the MD5 of the address between two fixed
    // texts, as lower-case hex. Changing either text or their order alters every "cert" that is
    // sent.
    const QString expected = QString::fromLatin1(
        QCryptographicHash::hash("PmwuXhJcVbnLqoYtRkE" + from.toLatin1() + "KtWbNyhoQcGvXjmLpsUd",
                                 QCryptographicHash::Md5)
            .toHex());
    EXPECT_EQ(SupportCert(from), expected);
    // With no salts in the settings, the built-in ones apply. Writing only the first one below
    // changes the result while the second keeps its built-in value.
    EXPECT_EQ(SupportCertFromSettings(from), expected);
    main.Settings().WriteString(u"Support"_s, u"CertSalt1"_s, u"other"_s);
    EXPECT_NE(SupportCertFromSettings(from), expected);
    EXPECT_EQ(SupportCertFromSettings(from), SupportCert(from, u"other"_s, kSupportCertSalt2));
}

TEST_F(SupportReportTest, ALongRequestGoesAsAPostOfTheSameFields)
{
    TestHttpServer server([](const TestHttpRequest &) { return TestHttpResponse::text("OK"); },
                          {.tls = TestTls::On});
    ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
    // Makes the client accept the test server's certificate. It is cleared at the end so that
    // later tests do not inherit it.
    SetHTTPCAFile(TestHttpServer::caFile());
    // The maker's home as written in the settings: http, with a path; the request is HTTPS.
    const QString home = u"http://127.0.0.1:%1/en"_s.arg(server.port());
    const QString from = u"ann@example.org"_s;
    // The accented letter and the "&" must survive the trip; an unencoded "&" would split the
    // subject into two fields.
    const QString subject = u"ZANVO EN.1 - Sp\u00e9cial & co"_s;

    // A body of 100 characters stays a GET. In the second round the body alone fills the permitted
    // length, so the script address and the other fields push it over and a POST is expected.
    for (const int size : {100, kSupportMaxGetLength}) {
        SCOPED_TRACE(size);
        const QString body = u"--\n"_s + QString(size, u'x') + u"\n"_s;
        const TQxSupportRequest request =
            BuildSupportRequest(home, from, subject, body, SupportCert(from));
        // Only the host and port of the home address are used: the scheme becomes https and its
        // path "/en" gives way to the script's.
        EXPECT_EQ(request.Script,
                  u"https://127.0.0.1:%1/scripts/zanvo/qxsupport.php"_s.arg(server.port()));
        EXPECT_EQ(request.Post, size == kSupportMaxGetLength);
        EXPECT_TRUE(SendSupportRequest(request));
        // Read after sending, so the last request recorded is the one of this round.
        const TestHttpRequest got = server.requests().last();
        QUrlQuery fields;
        if (request.Post) {
            EXPECT_EQ(got.method, "POST");
            EXPECT_EQ(got.path, "/scripts/zanvo/qxsupport.php");
            // QUrlQuery does not turn "+" into a space, so this is done first. A real plus arrives
            // as %2B and is not touched by the replacement.
            fields.setQuery(QString::fromUtf8(got.body).replace(u'+', u' '));
        } else {
            EXPECT_EQ(got.method, "GET");
            EXPECT_LE(request.Address.size(), kSupportMaxGetLength);
            // Fixes the order of the fields and their encoding as well as their values, which the
            // comparisons after the branch check for both methods.
            EXPECT_EQ(QString::fromLatin1(got.path),
                      u"/scripts/zanvo/qxsupport.php?u=1&from="_s + URLEncodeUTF8(from) +
                          u"&subject="_s + URLEncodeUTF8(subject) + u"&body="_s +
                          URLEncodeUTF8(body) + u"&cert="_s + SupportCert(from));
            fields.setQuery(QString::fromLatin1(got.path).section(u'?', 1).replace(u'+', u' '));
        }
        EXPECT_EQ(fields.queryItemValue(u"u"_s, QUrl::FullyDecoded), u"1"_s);
        EXPECT_EQ(fields.queryItemValue(u"from"_s, QUrl::FullyDecoded), from);
        EXPECT_EQ(fields.queryItemValue(u"subject"_s, QUrl::FullyDecoded), subject);
        EXPECT_EQ(fields.queryItemValue(u"body"_s, QUrl::FullyDecoded), body);
        EXPECT_EQ(fields.queryItemValue(u"cert"_s, QUrl::FullyDecoded), SupportCert(from));
    }
    SetHTTPCAFile(QString());
}

TEST_F(SupportReportTest, OnlyTheAnswerOKIsSuccess)
{
    // An empty answer counts as failure just like "KO", even though the request itself went
    // through. Each answer gets its own server.
    for (const QByteArray &answer : {QByteArray("OK"), QByteArray("KO"), QByteArray("")}) {
        SCOPED_TRACE(answer.constData());
        TestHttpServer server(
            [answer](const TestHttpRequest &) { return TestHttpResponse::text(answer); },
            {.tls = TestTls::On});
        ASSERT_TRUE(server.isListening());
        SetHTTPCAFile(TestHttpServer::caFile());
        const TQxSupportRequest request = BuildSupportRequest(
            server.url(u"/"_s), u"a@b.org"_s, u"s"_s, u"b"_s, SupportCert(u"a@b.org"_s));
        EXPECT_EQ(SendSupportRequest(request), answer == "OK");
    }
    // A server whose certificate is for another host is never sent the request.
    TestHttpServer wrong([](const TestHttpRequest &) { return TestHttpResponse::text("OK"); },
                         {.tls = TestTls::WrongHost});
    // This server would answer OK, so the false result below can only come from the certificate
    // check and not from the answer.
    ASSERT_TRUE(wrong.isListening());
    EXPECT_FALSE(SendSupportRequest(
        BuildSupportRequest(wrong.url(u"/"_s), u"a@b.org"_s, u"s"_s, u"b"_s, u"c"_s)));
    SetHTTPCAFile(QString());
    // Only the scheme changes here and the path stays, unlike the script address of a request.
    EXPECT_EQ(SecureSiteAddress(u"http://www.quorel.com/en"_s), u"https://www.quorel.com/en"_s);
}

TEST(SupportSearch, EscapingAndHistory)
{
    // Spaces, quotes, "%", "&" and "?" each become a "+", with no merging: "% " gives two and " &
    // " gives three. The apostrophe and "#" are percent-encoded, and accented letters as their
    // UTF-8 bytes.
    EXPECT_EQ(EscapeSearchQuery(u"it's 100% free & fast?"_s), u"it%27s+100++free+++fast+"_s);
    EXPECT_EQ(EscapeSearchQuery(u"\"menu\" #2 \u00e9t\u00e9"_s), u"+menu++%232+%C3%A9t%C3%A9"_s);

    QStringList history;
    bool isNew = false;
    // One search more than the history holds, so the limit of 20 has to drop the oldest, q1.
    for (int i = 1; i <= 21; ++i)
        history = AddSearchToHistory(history, u"q%1"_s.arg(i), &isNew);
    EXPECT_TRUE(isNew);
    ASSERT_EQ(history.size(), 20);
    EXPECT_EQ(history.first(), u"q21"_s);
    EXPECT_EQ(history.last(), u"q2"_s) << "the oldest search, q1, is dropped";
    // Repeating a stored search moves it to the front instead of adding it again, so the size
    // stays at 20 and isNew turns false.
    history = AddSearchToHistory(history, u"q10"_s, &isNew);
    EXPECT_FALSE(isNew);
    EXPECT_EQ(history.size(), 20);
    EXPECT_EQ(history.first(), u"q10"_s);
    EXPECT_EQ(history.count(u"q10"_s), 1);
}

} // namespace uqxSupportReport_test
