#include "steps/publish/uqxWinSCP.h"

#include "SharedUni/sNKCypher.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsHttp.h"
#include "SharedUni/sNKUtilsProcess.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "model/uqxSite.h"

#include "support/FileBytes.h"
#include "support/SiteFixture.h"
#include "support/TempHome.h"
#include "support/TransferHosts.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <QUrl>

namespace uqxWinSCP_test {

using testing::HasSubstr;
using testing::Not;

const QString CRLF = QStringLiteral("\r\n");

QByteArray HostBytes(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The files below a folder, relative, sorted.
QStringList FilesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    return files;
}

// ------------------------------------------------------------------------------------------
// Texts and logs

TEST(TransferLineFilter, MovesTheSeparatorToColumn60AndTakesTheFolderOut)
{
    const QString at11 = QStringLiteral("index.html | 12 B"); // " |" starts at position 11
    const QString at70 = QString(69, u'x') + QStringLiteral(" | 5 B");
    const struct
    {
        QString line;
        QString remove;
        QString expected;
    } cases[] = {
        {at11, {}, QStringLiteral("index.html") + QString(49, u' ') + QStringLiteral(" | 12 B")},
        {at70, {}, QString(59, u'x') + QStringLiteral(" | 5 B")},
        {QString(59, u'y') + QStringLiteral(" | 1"),
         {},
         QString(59, u'y') + QStringLiteral(" | 1")},
        {QStringLiteral("no separator here"), {}, QStringLiteral("no separator here")},
        // Only the first occurrence of the local folder goes, case-sensitively.
        {QStringLiteral("put: /pub/a /pub/b"), QStringLiteral("/pub/"),
         QStringLiteral("put: a /pub/b")},
        {QStringLiteral("put: /PUB/a"), QStringLiteral("/pub/"), QStringLiteral("put: /PUB/a")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FilterTransferLine(c.line, c.remove), c.expected) << c.line.toStdString();
}

TEST(TransferAddress, HostAfterTheLastAtAndThePasswordDecoded)
{
    const struct
    {
        const char *address;
        const char *scheme, *login, *password, *host;
        int port;
    } cases[] = {
        {"ftp://user:pw@example.org", "ftp", "user", "pw", "example.org", 21},
        {"sftp://me:p%40ss%3Aw@host.test:2222", "sftp", "me", "p@ss:w", "host.test", 2222},
        // An unencoded "@" in the password: the host is after the last one.
        {"ftps://me:a@b@host.test/www", "ftps", "me", "a@b", "host.test", 21},
        {"http://me:pw@host.test", "", "me", "pw", "host.test", 21},
        {"ftp://me:pw@host.test:99999", "", "me", "pw", "", 0},
    };
    for (const auto &c : cases) {
        const THostAddress address = ParseHostAddress(QLatin1String(c.address));
        EXPECT_EQ(address.scheme, QLatin1String(c.scheme)) << c.address;
        if (address.IsValid()) {
            EXPECT_EQ(address.login, QLatin1String(c.login)) << c.address;
            EXPECT_EQ(address.password, QLatin1String(c.password)) << c.address;
            EXPECT_EQ(address.host, QLatin1String(c.host)) << c.address;
            EXPECT_EQ(address.port, c.port) << c.address;
        }
    }
}

TEST(TransferQuoting, ArgumentsKeepQuotesAndWildcardsLiteral)
{
    EXPECT_EQ(LftpQuoted(QStringLiteral("a \"b\" *.c\\d")),
              QStringLiteral("\"a \\\"b\\\" *.c\\\\d\""));
    EXPECT_FALSE(LftpQuoted(QStringLiteral("a\nrm -r /")));
    EXPECT_FALSE(LftpQuoted(QStringLiteral("a\rb")));
    EXPECT_FALSE(LftpQuoted(QString(QChar(0x2028))));
}

QString Session(const QString &inner)
{
    return QStringLiteral("<?xml version=\"1.0\"?><session>") + inner +
           QStringLiteral("</session>");
}

QString Upload(const char *destination, bool success)
{
    return QStringLiteral("<upload><filename value=\"/l/%1\"/><destination value=\"%1\"/>"
                          "<result success=\"%2\"/></upload>")
        .arg(QLatin1String(destination),
             success ? QStringLiteral("TRUE") : QStringLiteral("false"));
}

TEST(SyncXmlLog, FailuresUploadsAndErrorLines)
{
    const QString attributes =
        QStringLiteral("<failure><message>Can't get attributes of file 'x'</message></failure>");
    const QString refused =
        QStringLiteral("<failure><message>put: a.html</message><message>553 Can't open</message>"
                       "</failure>");
    const struct
    {
        const char *name;
        QString xml;
        QStringList output;
        bool success;
        QString pubfiles;
        QString log;
    } cases[] = {
        {"uploads",
         Session(Upload("a.html", true) + Upload("b.html", false) + Upload("c/d", true)),
         {},
         true,
         QStringLiteral("a.html\r\nc/d\r\n"),
         {}},
        {"attributes failure passed over",
         Session(attributes + Upload("a", true)),
         {},
         true,
         QStringLiteral("a\r\n"),
         {}},
        {"failure without message passed over",
         Session(QStringLiteral("<failure/>")),
         {},
         true,
         {},
         {}},
        {"first real failure",
         Session(attributes + refused + Upload("a", true)),
         {},
         false,
         {},
         QStringLiteral("put: a.html\r\n553 Can't open\r\n")},
        {"nested failure not read",
         Session(QStringLiteral("<op><failure><message>m</message></failure></op>")),
         {},
         true,
         {},
         {}},
        {"error line fails",
         Session(Upload("a", true)),
         {QStringLiteral("x"), QStringLiteral("Error transferring file 'a'")},
         false,
         QStringLiteral("a\r\n"),
         QStringLiteral("Error transferring file 'a'\r\n")},
    };
    for (const auto &c : cases) {
        const TWinSCPSyncStatus status = ReadSyncXMLLog(c.xml, c.output);
        EXPECT_EQ(status.success, c.success) << c.name;
        EXPECT_EQ(status.pubfiles, c.pubfiles) << c.name;
        EXPECT_EQ(status.log, c.log) << c.name;
    }
    // No log at all is no success.
    EXPECT_FALSE(ReadSyncXMLLog({}, {}).success);
}

QString Listing(const QStringList &entries)
{
    QString files;
    for (const QString &entry : entries) {
        const QStringList parts = entry.split(u'|');
        files += QStringLiteral("<file><filename value=\"%1\"/><type value=\"%2\"/></file>")
                     .arg(parts.at(0), parts.at(1));
    }
    return Session(QStringLiteral("<ls><destination value=\"/home/u\"/><files>") + files +
                   QStringLiteral("</files></ls>"));
}

TEST(TestXmlLog, FoldersDocumentRootAndFailure)
{
    TWinSCPStatus status =
        ReadTestXMLLog(Listing({"..|d", ".|d", "www|D", "a.txt|-", "public_html|d", "logs|d"}));
    EXPECT_TRUE(status.success);
    EXPECT_EQ(status.pwd, QStringLiteral("/home/u"));
    EXPECT_FALSE(status.empty);
    EXPECT_EQ(status.rootdirs, QStringLiteral("www\r\npublic_html\r\nlogs\r\n"));
    EXPECT_EQ(status.docroot, QStringLiteral("public_html"));

    status = ReadTestXMLLog(Listing({"..|d", "index.html|-"}));
    EXPECT_TRUE(status.success);
    EXPECT_TRUE(status.empty);
    EXPECT_EQ(status.rootdirs, QString());
    EXPECT_EQ(status.docroot, QString());

    // "web" is on the list, "myweb" is not, but a plain search finds "web" inside it.
    EXPECT_EQ(ReadTestXMLLog(Listing({"myweb|d"})).docroot, QStringLiteral("web"));

    status = ReadTestXMLLog(Session(QStringLiteral(
        "<failure><message>Login failed</message><message>530 No</message></failure>")));
    EXPECT_FALSE(status.success);
    EXPECT_EQ(status.log, QStringLiteral("Login failed\r\n530 No\r\n"));
}

// ------------------------------------------------------------------------------------------
// Inventory

class PubFilesTest : public TempHomeTest
{};

TEST_F(PubFilesTest, ListsFolderByFolderWithSizeAndChecksum)
{
    const QString root = filePath(QStringLiteral("pub"));
    WriteBytes(root + QStringLiteral("/index.html"), "hello");
    WriteBytes(root + QStringLiteral("/b/deep/x.css"), "x");
    WriteBytes(root + QStringLiteral("/a/é q*.txt"), "");
    WriteBytes(root + QStringLiteral("/_iserv/BLOG/data/c.xml"), "comment");
    WriteBytes(root + QStringLiteral("/_iserv/poll/data/p.txt"), "vote");
    WriteBytes(root + QStringLiteral("/.zanvo-build/state"), "s");

    EXPECT_EQ(ListPubFiles(root),
              QStringLiteral("index.html*<size>5</size><crc32>$3610A686</crc32>\r\n"
                             "a\\é q*.txt*<size>0</size><crc32>$00000000</crc32>\r\n"
                             "b\\deep\\x.css*<size>1</size><crc32>$8CDC1683</crc32>\r\n"
                             "_iserv\\poll\\data\\p.txt*<size>4</size><crc32>") +
                  FileCRC32(root + QStringLiteral("/_iserv/poll/data/p.txt")) +
                  QStringLiteral("</crc32>\r\n"));
}

TEST_F(PubFilesTest, WindowsCodePageWhenEveryNameFitsElseUtf8WithMark)
{
    const QString file = filePath(QStringLiteral("inv.txt"));
    const QString latin = QStringLiteral("café.html*<size>1</size><crc32>$00000000</crc32>\r\n");
    ASSERT_TRUE(WritePubFiles(file, latin));
    EXPECT_EQ(HostBytes(file),
              QByteArray("caf\xE9.html*<size>1</size><crc32>$00000000</crc32>\r\n"));
    EXPECT_EQ(ReadTextFile(file), latin.trimmed());

    const QString greek = QStringLiteral("αβ.html*<size>1</size><crc32>$00000000</crc32>\r\n");
    ASSERT_TRUE(WritePubFiles(file, greek));
    EXPECT_TRUE(HostBytes(file).startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(ReadTextFile(file), greek.trimmed());
}

TEST(CleanCommands, RemovalsInsideTheFolderAndSameSizeResends)
{
    const auto line = [](const char *name, int size, const char *crc) {
        return QStringLiteral("%1*<size>%2</size><crc32>$%3</crc32>\r\n")
            .arg(QString::fromUtf8(name))
            .arg(size)
            .arg(QLatin1String(crc));
    };
    const QString old = line("index.html", 10, "AAAAAAAA") + line("sub\\Gone Page.html", 3, "1") +
                        line("same.html", 7, "BBBBBBBB") + line("grown.html", 7, "CCCCCCCC") +
                        line("st*ar.txt", 1, "2") + line("..\\outside.txt", 1, "3") +
                        line("_iserv\\blog\\data\\c.xml", 1, "4") + line("KEPT.css", 1, "5");
    const QString current = line("index.html", 10, "AAAAAAAA") + line("same.html", 7, "DDDDDDDD") +
                            line("grown.html", 8, "EEEEEEEE") + line("kept.css", 1, "5") +
                            line("new.html", 1, "6");

    const TCleanPlan size = MakeCleanCommands(old, current, QStringLiteral("size"));
    EXPECT_EQ(size.removals, (QStringList{"sub/Gone Page.html", "st*ar.txt"}));
    EXPECT_EQ(size.resends, QStringList{"same.html"});

    const TCleanPlan time = MakeCleanCommands(old, current, QStringLiteral("time"));
    EXPECT_EQ(time.removals, size.removals);
    EXPECT_TRUE(time.resends.isEmpty());

    // A first synchronisation removes nothing; "empty" removes everything listed.
    EXPECT_TRUE(MakeCleanCommands({}, current, QStringLiteral("size")).removals.isEmpty());
    EXPECT_EQ(MakeCleanCommands(current, {}, QStringLiteral("empty")).removals,
              (QStringList{"index.html", "same.html", "grown.html", "kept.css", "new.html"}));
}

// ------------------------------------------------------------------------------------------
// On servers of this computer

// A host of the protocol, with what a run needs to trust it.
struct TestHost
{
    std::unique_ptr<TransferHostBase> server;
    TTransferHostOptions options;
    QString scheme;
};

TestHost StartHost(const QString &scheme, const QString &folder)
{
    TestHost host;
    host.scheme = scheme;
    if (scheme == QLatin1String("sftp"))
        host.server = std::make_unique<SftpHost>(folder);
    else
        host.server = std::make_unique<FtpHost>(folder, scheme == QLatin1String("ftps")
                                                            ? FtpHost::Tls::Required
                                                            : FtpHost::Tls::Allowed);
    if (host.server->ok() && scheme != QLatin1String("ftp")) {
        // The user confirmed what the host shows.
        const THostIdentity identity = ProbeHostIdentity(host.server->address(scheme));
        host.options.trusted = identity.fingerprints;
    }
    return host;
}

class TransferHostTest : public TempHomeTest
{
protected:
    void TearDown() override
    {
        SetHTTPCAFile({});
        // No console is left behind by any run.
        EXPECT_EQ(FindProcessID(QStringLiteral("lftp")), 0);
        TempHomeTest::TearDown();
    }
    QString local() const { return filePath(QStringLiteral("publish")); }
    QString logs() const { return filePath(QStringLiteral("logs")); }
    QString inventory() const { return logs() + QStringLiteral("/SyncRemote.pubfiles.txt"); }
    TWinSCPSyncStatus Sync(const TestHost &host, const QString &criterion, int threshold = 10000,
                           qint64 *process = nullptr)
    {
        output.clear();
        return SyncRemote(process, host.server->address(host.scheme), local(),
                          QStringLiteral("www"), logs(), criterion, &output, threshold,
                          host.options);
    }
    QStringList output;
};

class SyncProtocolTest : public TransferHostTest, public testing::WithParamInterface<const char *>
{};

TEST_P(SyncProtocolTest, PublishesChangesRemovalsAndLeavesTheRestAlone)
{
    TestHost host = StartHost(QLatin1String(GetParam()), filePath(QStringLiteral("host")));
    if (!host.server->ok())
        GTEST_SKIP() << host.server->skipReason().toStdString();
    const QString www = host.server->makeFolder(QStringLiteral("www"));
    const QString quoted = QStringLiteral("say \"hi\" *.txt");
    WriteBytes(local() + QStringLiteral("/index.html"), "<p>home</p>");
    WriteBytes(local() + QStringLiteral("/pages/été page.html"), "summer");
    WriteBytes(local() + QStringLiteral("/pages/") + quoted, "quoted");
    WriteBytes(local() + QStringLiteral("/_iserv/blog/data/comments.xml"), "local copy");
    WriteBytes(local() + QStringLiteral("/.zanvo-build/state"), "build");
    // The comments on the host are the visitors': never replaced, never removed.
    host.server->makeFolder(QStringLiteral("www/_iserv/blog/data"));
    WriteBytes(www + QStringLiteral("/_iserv/blog/data/comments.xml"), "visitors");

    TWinSCPSyncStatus status = Sync(host, QStringLiteral("size"));
    ASSERT_TRUE(status.success) << status.log.toStdString() << output.join(u'\n').toStdString();
    EXPECT_EQ(FilesBelow(www), (QStringList{"_iserv/blog/data/comments.xml", "index.html",
                                            "pages/" + quoted, "pages/été page.html"}));
    EXPECT_EQ(HostBytes(www + QStringLiteral("/pages/") + quoted), "quoted");
    EXPECT_EQ(HostBytes(www + QStringLiteral("/_iserv/blog/data/comments.xml")), "visitors");
    EXPECT_THAT(
        status.pubfiles.split(CRLF, Qt::SkipEmptyParts),
        testing::UnorderedElementsAre("index.html", "pages/été page.html", "pages/" + quoted));
    EXPECT_EQ(ReadTextFile(inventory()), ListPubFiles(local()).chopped(2));
    // The log shows each file with its size in the column of sizes.
    EXPECT_THAT(output.join(u'\n').toStdString(),
                HasSubstr("index.html" + std::string(49, ' ') + " | 11 B"));

    // Nothing changed: nothing sent.
    status = Sync(host, QStringLiteral("size"));
    ASSERT_TRUE(status.success) << status.log.toStdString();
    EXPECT_EQ(status.pubfiles, QString());

    // Another size, and the same size with other content: both sent, the local files untouched.
    WriteBytes(local() + QStringLiteral("/index.html"), "<p>home, longer</p>");
    WriteBytes(local() + QStringLiteral("/pages/été page.html"), "winter");
    status = Sync(host, QStringLiteral("size"));
    ASSERT_TRUE(status.success) << status.log.toStdString();
    EXPECT_THAT(status.pubfiles.split(CRLF, Qt::SkipEmptyParts),
                testing::UnorderedElementsAre("index.html", "pages/été page.html"));
    EXPECT_EQ(HostBytes(www + QStringLiteral("/pages/été page.html")), "winter");
    EXPECT_EQ(HostBytes(local() + QStringLiteral("/pages/été page.html")), "winter");
    EXPECT_EQ(HostBytes(www + QStringLiteral("/index.html")), "<p>home, longer</p>");

    // A page removed from the site goes from the host.
    QFile::remove(local() + QStringLiteral("/pages/") + quoted);
    status = Sync(host, QStringLiteral("size"));
    ASSERT_TRUE(status.success) << status.log.toStdString();
    EXPECT_FALSE(QFileInfo::exists(www + QStringLiteral("/pages/") + quoted));
    EXPECT_TRUE(QFileInfo::exists(www + QStringLiteral("/index.html")));

    // "empty" removes every published file, and the next synchronisation sends them all again.
    status = Sync(host, QStringLiteral("empty"));
    ASSERT_TRUE(status.success) << status.log.toStdString();
    EXPECT_EQ(FilesBelow(www), QStringList{"_iserv/blog/data/comments.xml"});
    EXPECT_EQ(ReadTextFile(inventory()), QString());
    status = Sync(host, QStringLiteral("time"));
    ASSERT_TRUE(status.success) << status.log.toStdString();
    EXPECT_EQ(FilesBelow(www),
              (QStringList{"_iserv/blog/data/comments.xml", "index.html", "pages/été page.html"}));
    // The password stands in no file of the runs: neither the log copies nor the temporary files.
    for (const QString &folder : {logs(), ProgramServices().TempDir()})
        for (const QString &file : FilesBelow(folder)) {
            const QByteArray bytes = HostBytes(folder + u'/' + file);
            EXPECT_FALSE(bytes.contains(host.server->password().toUtf8())) << file.toStdString();
            EXPECT_FALSE(bytes.contains(QUrl::toPercentEncoding(host.server->password())))
                << file.toStdString();
        }
}

INSTANTIATE_TEST_SUITE_P(Protocols, SyncProtocolTest, testing::Values("ftp", "ftps", "sftp"),
                         [](const testing::TestParamInfo<const char *> &param) {
                             return std::string(param.param);
                         });

TEST_F(TransferHostTest, FailuresKeepTheInventory)
{
    TestHost host = StartHost(QStringLiteral("ftp"), filePath(QStringLiteral("host")));
    if (!host.server->ok())
        GTEST_SKIP() << host.server->skipReason().toStdString();
    const QString www = host.server->makeFolder(QStringLiteral("www"));
    WriteBytes(local() + QStringLiteral("/index.html"), "home");
    WriteBytes(local() + QStringLiteral("/old.html"), "old");
    ASSERT_TRUE(Sync(host, QStringLiteral("size")).success);
    const QByteArray listed = HostBytes(inventory());
    QFile::remove(local() + QStringLiteral("/old.html"));
    WriteBytes(local() + QStringLiteral("/index.html"), "home, again");

    // A wrong password: the host's reply is in the log, nothing removed.
    const QString address =
        host.server->address(QStringLiteral("ftp"))
            .replace(QUrl::toPercentEncoding(host.server->password()), QByteArray("not-it"));
    TWinSCPSyncStatus status = SyncRemote(nullptr, address, local(), QStringLiteral("www"), logs(),
                                          QStringLiteral("size"), &output, 10000, host.options);
    EXPECT_FALSE(status.success);
    EXPECT_THAT(status.log.toStdString(), HasSubstr("530"));

    // A folder the host lacks.
    status = SyncRemote(nullptr, host.server->address(QStringLiteral("ftp")), local(),
                        QStringLiteral("nowhere"), logs(), QStringLiteral("size"), &output, 10000,
                        host.options);
    EXPECT_FALSE(status.success);
    EXPECT_THAT(status.log.toStdString(), HasSubstr("nowhere"));

    // A file the host refuses: its temporary name is taken by a folder.
    host.server->makeFolder(QStringLiteral("www/index.html.filepart"));
    status = Sync(host, QStringLiteral("size"));
    EXPECT_FALSE(status.success);
    EXPECT_THAT(status.log.toStdString(), HasSubstr("index.html"));

    EXPECT_EQ(HostBytes(inventory()), listed);
    EXPECT_EQ(HostBytes(www + QStringLiteral("/index.html")), "home");
    // Removals wait for a synchronisation that went through.
    EXPECT_TRUE(QFileInfo::exists(www + QStringLiteral("/old.html")));

    // Once the host takes the file again, the removal follows; a file someone already removed
    // is what was asked.
    QDir(www + QStringLiteral("/index.html.filepart")).removeRecursively();
    QFile::remove(www + QStringLiteral("/old.html"));
    status = Sync(host, QStringLiteral("size"));
    EXPECT_TRUE(status.success) << status.log.toStdString();
    EXPECT_EQ(HostBytes(www + QStringLiteral("/index.html")), "home, again");
    EXPECT_EQ(ReadTextFile(inventory()), ListPubFiles(local()).chopped(2));
}

TEST_F(TransferHostTest, AConsoleThatDoesNotStartIsNoSuccess)
{
    WriteBytes(local() + QStringLiteral("/index.html"), "home");
    QDir().mkpath(logs());
    WritePubFiles(inventory(),
                  QStringLiteral("old.html*<size>1</size><crc32>$00000000</crc32>\r\n"));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(filePath(QStringLiteral("no-programs-here"))));
    const TWinSCPSyncStatus status =
        SyncRemote(nullptr, QStringLiteral("ftp://user:pw@127.0.0.1:1"), local(),
                   QStringLiteral("www"), logs(), QStringLiteral("size"), &output, 10000, {});
    qputenv("PATH", path);
    EXPECT_FALSE(status.success);
    EXPECT_THAT(status.log.toStdString(), HasSubstr("could not be started"));
    EXPECT_EQ(ReadTextFile(inventory()),
              QStringLiteral("old.html*<size>1</size><crc32>$00000000</crc32>"));
    EXPECT_TRUE(QFileInfo::exists(logs() + QStringLiteral("/SyncRemote.ftplog.xml")));
}

TEST_F(TransferHostTest, UnknownOrChangedIdentityStopsBeforeAnyTransfer)
{
    for (const char *scheme : {"ftps", "sftp"}) {
        TestHost host =
            StartHost(QLatin1String(scheme), filePath(QStringLiteral("host-") + scheme));
        if (!host.server->ok())
            GTEST_SKIP() << host.server->skipReason().toStdString();
        const QString www = host.server->makeFolder(QStringLiteral("www"));
        WriteBytes(local() + QStringLiteral("/index.html"), "home");
        const QStringList shown = host.options.trusted;
        ASSERT_FALSE(shown.isEmpty()) << scheme;

        host.options.trusted.clear();
        TWinSCPSyncStatus status = Sync(host, QStringLiteral("size"));
        EXPECT_FALSE(status.success) << scheme;
        EXPECT_THAT(status.log.toStdString(), HasSubstr(shown.first().toStdString())) << scheme;

        host.options.trusted = {QStringLiteral("SHA256:stalestalestale")};
        status = Sync(host, QStringLiteral("size"));
        EXPECT_FALSE(status.success) << scheme;
        EXPECT_THAT(status.log.toStdString(), HasSubstr("SHA256:stalestalestale")) << scheme;
        EXPECT_THAT(status.log.toStdString(), HasSubstr(shown.first().toStdString())) << scheme;

        EXPECT_EQ(FilesBelow(www), QStringList()) << scheme;
        EXPECT_FALSE(QFileInfo::exists(inventory())) << scheme;
    }
}

TEST_F(TransferHostTest, CertificateOfATrustedAuthorityNeedsNoConfirmation)
{
    auto server =
        std::make_unique<FtpHost>(filePath(QStringLiteral("host")), FtpHost::Tls::Required);
    if (!server->ok())
        GTEST_SKIP() << server->skipReason().toStdString();
    SetHTTPCAFile(server->caFile());
    const QString www = server->makeFolder(QStringLiteral("www"));
    WriteBytes(local() + QStringLiteral("/index.html"), "home");
    const TWinSCPSyncStatus status =
        SyncRemote(nullptr, server->address(QStringLiteral("ftps")), local(), QStringLiteral("www"),
                   logs(), QStringLiteral("size"), &output, 10000, {});
    EXPECT_TRUE(status.success) << status.log.toStdString();
    EXPECT_EQ(HostBytes(www + QStringLiteral("/index.html")), "home");
}

TEST_F(TransferHostTest, StopLeavesOnlyThePartAndTheNextRunResumes)
{
    // The host takes uploads slowly, so that the stop comes in the middle of one.
    TestHost host = StartHost(QStringLiteral("sftp"), filePath(QStringLiteral("host")));
    if (!host.server->ok())
        GTEST_SKIP() << host.server->skipReason().toStdString();
    const QString www = host.server->makeFolder(QStringLiteral("www"));
    WriteBytes(local() + QStringLiteral("/gone.html"), "gone");
    ASSERT_TRUE(Sync(host, QStringLiteral("size")).success);
    const QByteArray listed = HostBytes(inventory());
    QFile::remove(local() + QStringLiteral("/gone.html"));
    QByteArray big(20 * 1024 * 1024, '\0');
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = char((i * 7919) >> 8);
    WriteBytes(local() + QStringLiteral("/big.bin"), big);

    qint64 process = 0;
    bool stopped = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const QFileInfo part(www + QStringLiteral("/big.bin.filepart"));
        if (!stopped && process != 0 && part.exists() && part.size() > 0) {
            stopped = KillProcess(process);
        }
    });
    poll.start(1);
    TWinSCPSyncStatus status = Sync(host, QStringLiteral("size"), 1, &process);
    poll.stop();
    if (!stopped)
        GTEST_SKIP() << "the upload ended before it could be stopped";
    EXPECT_FALSE(status.success);
    EXPECT_FALSE(QFileInfo::exists(www + QStringLiteral("/big.bin")));
    const qint64 sent = QFileInfo(www + QStringLiteral("/big.bin.filepart")).size();
    EXPECT_GT(sent, 0);
    EXPECT_LT(sent, big.size());
    EXPECT_TRUE(QFileInfo::exists(www + QStringLiteral("/gone.html")));
    EXPECT_EQ(HostBytes(inventory()), listed);
    // Neither the console nor its ssh is left running.
    EXPECT_EQ(FindProcessID(QStringLiteral("lftp")), 0);
    QProcess pgrep;
    pgrep.start(QStringLiteral("pgrep"),
                {QStringLiteral("-f"), QStringLiteral("UserKnownHostsFile=") +
                                           QDir::cleanPath(ProgramServices().TempDir())});
    ASSERT_TRUE(pgrep.waitForFinished(5000));
    EXPECT_EQ(pgrep.readAllStandardOutput(), QByteArray());

    // The next run carries on from what arrived: bytes already there are not sent again, as a
    // mark put into them shows.
    {
        QFile part(www + QStringLiteral("/big.bin.filepart"));
        ASSERT_TRUE(part.open(QIODevice::ReadWrite));
        part.write("MARK");
    }
    status = Sync(host, QStringLiteral("size"), 1);
    ASSERT_TRUE(status.success) << status.log.toStdString();
    const QByteArray arrived = HostBytes(www + QStringLiteral("/big.bin"));
    EXPECT_EQ(arrived.left(4), "MARK");
    EXPECT_TRUE(arrived.mid(4) == big.mid(4));
    EXPECT_FALSE(QFileInfo::exists(www + QStringLiteral("/big.bin.filepart")));
    EXPECT_FALSE(QFileInfo::exists(www + QStringLiteral("/gone.html")));
}

TEST_F(TransferHostTest, ConnectionTestListsTheFolders)
{
    TestHost host = StartHost(QStringLiteral("ftp"), filePath(QStringLiteral("host")));
    if (!host.server->ok())
        GTEST_SKIP() << host.server->skipReason().toStdString();
    host.server->makeFolder(QStringLiteral("www"));
    host.server->makeFolder(QStringLiteral("public_html"));
    const QString files = host.server->makeFolder(QStringLiteral("files"));
    WriteBytes(files + QStringLiteral("/a.txt"), "a");
    const QString address = host.server->address(QStringLiteral("ftp"));

    TWinSCPStatus status = TestConnection(address, logs(), {}, nullptr, host.options);
    ASSERT_TRUE(status.success) << status.log.toStdString();
    EXPECT_EQ(status.pwd, QStringLiteral("/"));
    EXPECT_FALSE(status.empty);
    EXPECT_THAT(status.rootdirs.split(CRLF, Qt::SkipEmptyParts),
                testing::UnorderedElementsAre("www", "public_html", "files"));
    EXPECT_EQ(status.docroot, QStringLiteral("public_html"));

    status = TestConnection(address, logs(), QStringLiteral("files"), nullptr, host.options);
    ASSERT_TRUE(status.success) << status.log.toStdString();
    EXPECT_EQ(status.pwd, QStringLiteral("/files"));
    EXPECT_TRUE(status.empty);

    status = TestConnection(address, logs(), QStringLiteral("missing"), nullptr, host.options);
    EXPECT_FALSE(status.success);
    EXPECT_THAT(status.log.toStdString(), HasSubstr("550"));
    for (const char *copy :
         {"TestSession.ftplog.live.txt", "TestSession.ftplog.txt", "TestSession.ftplog.xml"})
        EXPECT_TRUE(QFileInfo::exists(logs() + u'/' + QLatin1String(copy))) << copy;
}

// The server services' backup and restore through the registered runner.
class HostDataTest : public SiteTest
{
protected:
    void TearDown() override
    {
        SetHostTransferRunner(nullptr);
        EXPECT_EQ(FindProcessID(QStringLiteral("lftp")), 0);
        SiteTest::TearDown();
    }
};

TEST_F(HostDataTest, BackupAndRestoreThroughTheConsole)
{
    FtpHost server(filePath(QStringLiteral("host")), FtpHost::Tls::Allowed);
    if (!server.ok())
        GTEST_SKIP() << server.skipReason().toStdString();
    InstallHostTransferRunner();
    const QString data = server.makeFolder(QStringLiteral("www/site/_iserv/poll/data"));
    server.makeFolder(QStringLiteral("www/site/_iserv/blog/data"));
    WriteBytes(data + QStringLiteral("/poll1.txt"), "votes");
    auto site = openSite(QStringLiteral("<host><host_name>Test Host</host_name>"
                                        "<ftp_server>127.0.0.1:%1/www/site</ftp_server>"
                                        "<login>%2</login><ftp_server_mode>0</ftp_server_mode>"
                                        "</host>")
                             .arg(server.port())
                             .arg(server.login()));
    site->SetHostPassword(server.password());
    site->SetModified(false);
    main.FCurrentSite = site.get();

    const auto runLog = [&] {
        return HostBytes(site->FDirData + QStringLiteral("_temp/ExecFTPScriptOnHost.ftplog.xml"))
            .toStdString();
    };
    ASSERT_TRUE(site->IS_BackupData(false, false)) << runLog();
    EXPECT_EQ(HostBytes(site->FDirOutputDesign + QStringLiteral("_iserv/poll/data/poll1.txt")),
              "votes")
        << FilesBelow(site->FDirOutputDesign + QStringLiteral("_iserv")).join(u' ').toStdString()
        << runLog()
        << HostBytes(site->FDirData + QStringLiteral("_temp/ExecFTPScriptOnHost.ftplog.live.txt"))
               .toStdString();

    QFile::remove(data + QStringLiteral("/poll1.txt"));
    EXPECT_TRUE(site->IS_RestoreData(false, false, false)) << runLog();
    EXPECT_TRUE(QFileInfo::exists(data + QStringLiteral("/poll1.txt.php")) ||
                QFileInfo::exists(data + QStringLiteral("/poll1.txt")));
    main.FCurrentSite = nullptr;

    // The password stands in no file the runs left.
    for (const QString &folder : {ProgramServices().TempDir(), site->FDirData + "_temp/"})
        for (const QString &file : FilesBelow(folder)) {
            const QByteArray bytes = HostBytes(folder + u'/' + file);
            EXPECT_FALSE(bytes.contains(server.password().toUtf8())) << file.toStdString();
            EXPECT_FALSE(bytes.contains(QUrl::toPercentEncoding(server.password())))
                << file.toStdString();
        }
}

} // namespace uqxWinSCP_test
