#include "SharedUni/sNKUtilsHttp.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "support/FileBytes.h"
#include "support/FileFaults.h"
#include "support/HttpServer.h"
#include "support/ZanvoTest.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QUrl>

#include <stdexcept>

namespace sNKUtilsHttp_test {

// Trusts the test certificate authority (or, with an empty name, the system's) while it lives.
class ScopedHttpCAFile
{
public:
    explicit ScopedHttpCAFile(const QString &fileName)
        : m_saved(HTTPCAFile())
    {
        SetHTTPCAFile(fileName);
    }
    ~ScopedHttpCAFile() { SetHTTPCAFile(m_saved); }
    ScopedHttpCAFile(const ScopedHttpCAFile &) = delete;
    ScopedHttpCAFile &operator=(const ScopedHttpCAFile &) = delete;

private:
    QString m_saved;
};

class HttpTest : public TempHomeTest
{
protected:
    // A proxy named in the environment must not take the requests off this machine.
    static void SetUpTestSuite()
    {
        for (const char *name : {"no_proxy", "NO_PROXY"}) {
            s_savedNoProxy.append(qgetenv(name));
            qputenv(name, "*");
        }
    }
    static void TearDownTestSuite()
    {
        qputenv("no_proxy", s_savedNoProxy.value(0));
        qputenv("NO_PROXY", s_savedNoProxy.value(1));
        s_savedNoProxy.clear();
    }

    // The names of the files in the scratch folder, to see that nothing was left behind.
    QStringList scratchFiles() const
    {
        return QDir(dir()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    inline static QList<QByteArray> s_savedNoProxy;
};

static const QString kBrowserAgent = QStringLiteral("Mozilla/5.0 (compatible; Quorel Software)");

// GET

TEST_F(HttpTest, Get_DecodesBodyByTheDeclaredCharset)
{
    struct Case
    {
        const char *contentType;
        QByteArray body;
        QString expected;
    };
    const QList<Case> cases = {
        {"text/plain; charset=utf-8",
         "Gr\xC3\xBC\xC3\x9F"
         "e",
         QStringLiteral("Grüße")},
        {"text/html; charset=ISO-8859-1", "\xFC", QStringLiteral("ü")},
        {"text/plain; charset=\"Windows-1252\"", "\x80", QStringLiteral("€")},
        {"text/plain", "Gr\xC3\xBC", QStringLiteral("Grü")},
        {"text/plain", "caf\xE9", QStringLiteral("café")},
        {"text/plain; charset=UTF-16LE", QByteArray("h\0i\0", 4), QStringLiteral("hi")},
        {"text/plain; charset=x-no-such-set", "\xC3\xBC", QStringLiteral("ü")},
        // Only the answer's headers decide, never a meta element in the body.
        {"text/html; charset=utf-8", "<meta charset=\"windows-1252\">\xC3\xBC",
         QStringLiteral("<meta charset=\"windows-1252\">ü")},
    };
    TestHttpServer server([cases](const TestHttpRequest &request) {
        const Case &c = cases.at(request.path.mid(1).toInt());
        return TestHttpResponse::text(c.body, c.contentType);
    });
    ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
    for (qsizetype i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases.at(i).contentType);
        EXPECT_EQ(HTTPGet(server.url(QStringLiteral("/%1").arg(i)), 2000, {}, false, true),
                  cases.at(i).expected);
    }
}

TEST_F(HttpTest, Get_SendsRefererAndAcceptLanguageOnlyWhenGiven)
{
    TestHttpServer server;
    ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();

    HTTPGet(server.url(), 2000, QStringLiteral("https://example.org/page"), false, false, false,
            QStringLiteral("de-CH"));
    HTTPGet(server.url(), 2000);
    // A value with a line break must not start a header of its own.
    HTTPGet(server.url(), 2000, QStringLiteral("a\r\nX-Injected: 1"));

    const QList<TestHttpRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests.at(0).method, "GET");
    EXPECT_EQ(requests.at(0).header("Referer"), "https://example.org/page");
    EXPECT_EQ(requests.at(0).header("Accept-Language"), "de-CH");
    EXPECT_EQ(QString::fromLatin1(requests.at(0).header("User-Agent")), kBrowserAgent);
    EXPECT_FALSE(requests.at(1).hasHeader("Referer"));
    EXPECT_FALSE(requests.at(1).hasHeader("Accept-Language"));
    EXPECT_FALSE(requests.at(2).hasHeader("X-Injected"));
}

TEST_F(HttpTest, StatusCodes_GiveEachRoutineItsResult)
{
    struct Case
    {
        int status;
        QByteArray reason;
        QString get;          // HTTPGet without the error-text flag
        QString getError;     // with it
        QString responseText; // HTTPGetResponseText
    };
    const QList<Case> cases = {
        {200, "OK", QStringLiteral("body"), QStringLiteral("body"),
         QStringLiteral("HTTP/1.1 200 OK")},
        {404,
         "Not Found",
         {},
         QStringLiteral("HTTP/1.1 404 Not Found"),
         QStringLiteral("HTTP/1.1 404 Not Found")},
        {500,
         "Internal Server Error",
         {},
         QStringLiteral("HTTP/1.1 500 Internal Server Error"),
         QStringLiteral("HTTP/1.1 500 Internal Server Error")},
        // An error's message is cut before its first "." when one stands at or after the ninth
        // character.
        {500,
         "Error. Retry",
         {},
         QStringLiteral("HTTP/1.1 500 Error. Retry"),
         QStringLiteral("HTTP/1")},
    };
    TestHttpServer server([cases](const TestHttpRequest &request) {
        const Case &c = cases.at(request.path.mid(1).toInt());
        TestHttpResponse response = TestHttpResponse::text("body", "text/plain", c.status);
        response.reason = c.reason;
        return response;
    });
    ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const Case &c = cases.at(i);
        SCOPED_TRACE(c.status);
        const QString url = server.url(QStringLiteral("/%1").arg(i));
        EXPECT_EQ(HTTPGet(url, 2000), c.get);
        EXPECT_EQ(HTTPGet(url, 2000, {}, false, false, true), c.getError);
        EXPECT_EQ(GetHTTPStatusCode(url, 2000), c.status);
        EXPECT_EQ(HTTPGetResponseText(url, 2000), c.responseText);
    }
}

TEST_F(HttpTest, Redirect_IsNotFollowedAndGivesNoBody)
{
    TestHttpServer server([](const TestHttpRequest &request) {
        if (request.path != "/start")
            return TestHttpResponse::text("the target");
        TestHttpResponse response = TestHttpResponse::text("moved", "text/plain", 302);
        response.addHeader("Location", "/target");
        return response;
    });
    ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
    const QString url = server.url(QStringLiteral("/start"));
    WriteBytes(filePath(QStringLiteral("file.txt")), "previous");

    EXPECT_EQ(HTTPGet(url, 2000), QString());
    EXPECT_EQ(HTTPGet(url, 2000, {}, false, false, true), QStringLiteral("HTTP/1.1 302 Found"));
    EXPECT_EQ(GetHTTPStatusCode(url, 2000), 302);
    EXPECT_EQ(HTTPGetResponseText(url, 2000), QStringLiteral("HTTP/1.1 302 Found"));
    EXPECT_FALSE(HTTPDownloadToFile(url, filePath(QStringLiteral("file.txt")), 2000));
    EXPECT_EQ(ReadBytes(filePath(QStringLiteral("file.txt"))), "previous");
    EXPECT_EQ(HTTPPostJSON(url, QStringLiteral("{}")),
              QStringLiteral("Error on request: \r\nHTTP/1.1 302 Found"));

    for (const TestHttpRequest &request : server.requests())
        EXPECT_EQ(request.path, "/start");
}

// HEAD

TEST_F(HttpTest, Head_ReturnsStatusWithoutWaitingForTheAnnouncedBody)
{
    // The answer announces 100000 bytes and sends none, as a HEAD answer does: a client that
    // waited for them would hang until its read time-out.
    TestHttpServer server(
        [](const TestHttpRequest &) { return TestHttpResponse::text(QByteArray(100000, 'x')); });
    ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(GetHTTPStatusCode(server.url(), 0), 200);
    EXPECT_LT(timer.elapsed(), 2000);
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().at(0).method, "HEAD");
}

TEST_F(HttpTest, ContentLength_IsWhatASuccessfulHeadAnswerAnnounces_ElseZero)
{
    TestHttpServer server([](const TestHttpRequest &request) {
        if (request.path == "/missing")
            return TestHttpResponse::text("no such file", "text/plain", 404);
        if (request.path == "/moved")
            return TestHttpResponse::text("elsewhere", "text/plain", 302);
        return TestHttpResponse::text(QByteArray(100000, 'x'));
    });
    ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
    EXPECT_EQ(GetHTTPContentLength(server.url(QStringLiteral("/file")), 2000), 100000);
    EXPECT_EQ(GetHTTPContentLength(server.url(QStringLiteral("/missing")), 2000), 0);
    EXPECT_EQ(GetHTTPContentLength(server.url(QStringLiteral("/moved")), 2000), 0);
    for (const TestHttpRequest &request : server.requests())
        EXPECT_EQ(request.method, "HEAD");

    TestHttpServer silent({}, {.mode = TestHttpMode::NeverAnswer});
    ASSERT_TRUE(silent.isListening()) << silent.errorString().toStdString();
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(GetHTTPContentLength(silent.url(), 300), 0);
    EXPECT_LT(timer.elapsed(), 1500);
}

// Failures of the connection

TEST_F(HttpTest, NeverAnsweringServer_EveryRequestEndsAtItsReadTimeout)
{
    TestHttpServer server({}, {.mode = TestHttpMode::NeverAnswer});
    ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
    const QString url = server.url();
    QElapsedTimer timer;

    timer.start();
    EXPECT_THAT(HTTPGet(url, 300, {}, false, false, true).toStdString(),
                testing::StartsWith("Read timed out"));
    EXPECT_LT(timer.elapsed(), 1500);

    timer.start();
    EXPECT_EQ(GetHTTPStatusCode(url, 300), 0);
    EXPECT_LT(timer.elapsed(), 1500);

    timer.start();
    EXPECT_EQ(HTTPGetResponseText(url, 300), QStringLiteral("Read timed out"));
    EXPECT_LT(timer.elapsed(), 1500);

    EXPECT_EQ(server.requests().size(), 3);
}

// A page read from outside with a size cap: neither a large answer nor a server that sends a
// byte now and then holds the caller beyond its time-out.
TEST_F(HttpTest, AnswerWithASizeCap_RefusesALargeBodyAndEndsASlowOneAtTheTimeout)
{
    TestHttpServer server([](const TestHttpRequest &request) {
        TestHttpResponse response = TestHttpResponse::text(QByteArray(5000, 'x'));
        if (request.path == "/slow")
            response.dripMs = 50;
        return response;
    });
    ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();

    EXPECT_EQ(HTTPGetAnswer(server.url(), 2000, {}, 8192).body.size(), 5000);
    const THTTPAnswer large = HTTPGetAnswer(server.url(), 2000, {}, 4096);
    EXPECT_FALSE(large.succeeded());
    EXPECT_TRUE(large.body.isEmpty());

    QElapsedTimer timer;
    timer.start();
    const THTTPAnswer slow = HTTPGetAnswer(server.url(QStringLiteral("/slow")), 800, {}, 8192);
    EXPECT_FALSE(slow.succeeded());
    EXPECT_LT(timer.elapsed(), 2000);
}

TEST_F(HttpTest, RefusedOrDroppedConnection_GivesEachRoutinesFailure)
{
    TestClosedPort closedPort;
    ASSERT_NE(closedPort.port(), 0);
    TestHttpServer dropping({}, {.mode = TestHttpMode::CloseImmediately});
    ASSERT_TRUE(dropping.isListening()) << dropping.errorString().toStdString();
    const QStringList urls = {QStringLiteral("http://127.0.0.1:%1/").arg(closedPort.port()),
                              dropping.url()};
    WriteBytes(filePath(QStringLiteral("file.txt")), "previous");

    for (const QString &url : urls) {
        SCOPED_TRACE(url.toStdString());
        EXPECT_EQ(HTTPGet(url, 2000), QString());
        EXPECT_FALSE(HTTPGet(url, 2000, {}, false, false, true).isEmpty());
        EXPECT_EQ(GetHTTPStatusCode(url, 2000), 0);
        EXPECT_FALSE(HTTPGetResponseText(url, 2000).isEmpty());
        EXPECT_FALSE(HTTPGetResponseText(url, 2000).startsWith(QStringLiteral("HTTP/")));
        const QString posted = HTTPPostJSON(url, QStringLiteral("{}"));
        EXPECT_TRUE(posted.startsWith(QStringLiteral("Error on request: \r\n")))
            << posted.toStdString();
        EXPECT_GT(posted.size(), 20);
        EXPECT_FALSE(HTTPDownloadToFile(url, filePath(QStringLiteral("file.txt")), 2000));
        EXPECT_EQ(ReadBytes(filePath(QStringLiteral("file.txt"))), "previous");
    }
    EXPECT_THAT(HTTPGetResponseText(urls.at(0), 2000).toStdString(), testing::HasSubstr("connect"));
}

TEST_F(HttpTest, OtherSchemes_AreNotRequested)
{
    WriteBytes(filePath(QStringLiteral("local.txt")), "local content");
    const QString url = QUrl::fromLocalFile(filePath(QStringLiteral("local.txt"))).toString();
    EXPECT_EQ(HTTPGet(url, 1000), QString());
    // Refused before anything is read, not read and then found to have no HTTP status.
    EXPECT_THAT(HTTPGet(url, 1000, {}, false, false, true).toStdString(),
                testing::HasSubstr("\"file\""));
    EXPECT_FALSE(HTTPDownloadToFile(url, filePath(QStringLiteral("copy.txt")), 1000));
    EXPECT_FALSE(QFile::exists(filePath(QStringLiteral("copy.txt"))));
}

// HTTPS

TEST_F(HttpTest, Https_WithTheTrustedAuthority_Works)
{
    TestHttpServer server(
        [](const TestHttpRequest &request) {
            return TestHttpResponse::text(request.method + ' ' + request.body);
        },
        {.tls = TestTls::On});
    ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
    const ScopedHttpCAFile trust(TestHttpServer::caFile());
    ASSERT_FALSE(HTTPCAFile().isEmpty());

    EXPECT_EQ(HTTPGet(server.url(), 5000, {}, false, false, true), QStringLiteral("GET "));
    // The scheme is recognised in any case, and the certificate names "localhost" as well.
    const QString upper =
        server.url().replace(QStringLiteral("https://"), QStringLiteral("HTTPS://"));
    EXPECT_EQ(HTTPGet(upper, 5000, {}, false, false, true), QStringLiteral("GET "));
    EXPECT_EQ(HTTPGet(server.url(QStringLiteral("/"), QStringLiteral("localhost")), 5000, {}, false,
                      false, true),
              QStringLiteral("GET "));
    EXPECT_EQ(GetHTTPStatusCode(server.url(), 5000), 200);
    EXPECT_EQ(HTTPGetResponseText(server.url(), 5000), QStringLiteral("HTTP/1.1 200 OK"));
    EXPECT_EQ(HTTPPostJSON(server.url(), QStringLiteral("{}")), QStringLiteral("POST {}"));
    ASSERT_TRUE(HTTPDownloadToFile(server.url(), filePath(QStringLiteral("file.txt")), 5000));
    EXPECT_EQ(ReadBytes(filePath(QStringLiteral("file.txt"))), "GET ");
}

TEST_F(HttpTest, Https_CertificateAndHostName_AreChecked)
{
    TestHttpServer untrusted({}, {.tls = TestTls::On});
    ASSERT_TRUE(untrusted.isListening()) << untrusted.errorString().toStdString();
    TestHttpServer wrongHost({}, {.tls = TestTls::WrongHost});
    ASSERT_TRUE(wrongHost.isListening()) << wrongHost.errorString().toStdString();

    {
        // The system's authorities do not know the test authority.
        const ScopedHttpCAFile systemAuthorities({});
        EXPECT_THAT(HTTPGet(untrusted.url(), 5000, {}, false, false, true).toStdString(),
                    testing::HasSubstr("certificate"));
        EXPECT_EQ(GetHTTPStatusCode(untrusted.url(), 5000), 0);
        EXPECT_TRUE(HTTPPostJSON(untrusted.url(), QStringLiteral("{}"))
                        .startsWith(QStringLiteral("Error on request: \r\n")));
        EXPECT_FALSE(HTTPDownloadToFile(untrusted.url(), filePath(QStringLiteral("f")), 5000));
    }
    {
        // A certificate of the trusted authority for another host name.
        const ScopedHttpCAFile trust(TestHttpServer::caFile());
        const QString error = HTTPGet(wrongHost.url(), 5000, {}, false, false, true);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_NE(error, QStringLiteral("OK"));
        EXPECT_EQ(GetHTTPStatusCode(wrongHost.url(), 5000), 0);
    }
    EXPECT_TRUE(untrusted.requests().isEmpty());
    EXPECT_TRUE(wrongHost.requests().isEmpty());
    EXPECT_TRUE(scratchFiles().isEmpty());
}

// Downloads

TEST_F(HttpTest, Download_SavesTheBodyAndReportsProgress)
{
    QByteArray content;
    for (int i = 0; content.size() < 300000; ++i)
        content += QByteArray::number(i) + ' ';
    TestHttpServer server([content](const TestHttpRequest &) {
        return TestHttpResponse::text(content, "application/zip");
    });
    ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
    WriteBytes(filePath(QStringLiteral("file.zip")), "previous");

    QStringList events;
    qint64 expected = -1;
    qint64 last = 0;
    bool increasing = true;
    const bool ok = HTTPDownloadToFile(
        server.url(QStringLiteral("/file.zip")), filePath(QStringLiteral("file.zip")), 2000,
        [&](qint64 max) {
            events << QStringLiteral("begin");
            expected = max;
        },
        [&] { events << QStringLiteral("end"); },
        [&](qint64 count) {
            if (events.isEmpty() || events.last() != QStringLiteral("work"))
                events << QStringLiteral("work");
            increasing = increasing && count > last;
            last = count;
        });

    ASSERT_TRUE(ok);
    EXPECT_EQ(ReadBytes(filePath(QStringLiteral("file.zip"))), content);
    EXPECT_EQ(events, QStringList({"begin", "work", "end"}));
    EXPECT_EQ(expected, content.size());
    EXPECT_EQ(last, content.size());
    EXPECT_TRUE(increasing);
    EXPECT_EQ(scratchFiles(), QStringList{QStringLiteral("file.zip")});
    // The download asks without the browser's name.
    EXPECT_NE(QString::fromLatin1(server.requests().at(0).header("User-Agent")), kBrowserAgent);
}

TEST_F(HttpTest, Download_FailureKeepsThePreviousFile)
{
    struct Case
    {
        const char *name;
        TestHttpResponse response;
    };
    TestHttpResponse notFound = TestHttpResponse::text("no such file", "text/plain", 404);
    TestHttpResponse truncated;
    truncated.raw = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n"
                    "only ten b";
    const QList<Case> cases = {{"404", notFound}, {"truncated", truncated}};
    TestHttpServer server([cases](const TestHttpRequest &request) {
        return cases.at(request.path.mid(1).toInt()).response;
    });
    ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
    const QString target = filePath(QStringLiteral("file.txt"));

    for (qsizetype i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases.at(i).name);
        WriteBytes(target, "previous");
        int begun = 0;
        int ended = 0;
        EXPECT_FALSE(HTTPDownloadToFile(
            server.url(QStringLiteral("/%1").arg(i)), target, 2000, [&](qint64) { ++begun; },
            [&] { ++ended; }, {}));
        EXPECT_EQ(ReadBytes(target), "previous");
        EXPECT_EQ(scratchFiles(), QStringList{QStringLiteral("file.txt")});
        // A started transfer is always ended; an error page is no progress of the file.
        EXPECT_EQ(begun, ended);
        if (i == 0) {
            EXPECT_EQ(begun, 0);
        }
    }
}

TEST_F(HttpTest, Download_IntoAMissingFolder_FailsWithoutAFile)
{
    TestHttpServer server([](const TestHttpRequest &) { return TestHttpResponse::text("x"); });
    ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
    EXPECT_FALSE(
        HTTPDownloadToFile(server.url(), filePath(QStringLiteral("missing/file.txt")), 2000));
    EXPECT_FALSE(QFile::exists(filePath(QStringLiteral("missing"))));
}

TEST_F(HttpTest, Download_CancelledByAnEventOrAFullDisk_KeepsThePreviousFile)
{
    TestHttpServer server(
        [](const TestHttpRequest &) { return TestHttpResponse::text(QByteArray(200000, 'x')); });
    ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
    const QString target = filePath(QStringLiteral("file.txt"));
    WriteBytes(target, "previous");

    EXPECT_FALSE(HTTPDownloadToFile(server.url(), target, 2000, {}, {},
                                    [](qint64) { throw std::runtime_error("stop"); }));
    EXPECT_EQ(ReadBytes(target), "previous");
    EXPECT_FALSE(HTTPDownloadToFile(server.url(), target, 2000, {},
                                    [] { throw std::runtime_error("stop"); }, {}));
    EXPECT_EQ(ReadBytes(target), "previous");
    {
        const ScopedFileSizeLimit fullDisk(1000);
        EXPECT_FALSE(HTTPDownloadToFile(server.url(), target, 2000));
    }
    EXPECT_EQ(ReadBytes(target), "previous");
    EXPECT_EQ(scratchFiles(), QStringList{QStringLiteral("file.txt")});
}

// POST

TEST_F(HttpTest, PostJSON_SendsCompactUTF8JsonAndReturnsTheAnswer)
{
    TestHttpServer server([](const TestHttpRequest &) {
        return TestHttpResponse::text("{\"r\":\"\xC3\xA9t\xC3\xA9\"}", "application/json");
    });
    ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();

    const QString answer =
        HTTPPostJSON(server.url(QStringLiteral("/api")),
                     QStringLiteral("{\r\n\t\"name\": \"Grüße\",\n\"tab\": \"a\tb\"\r\n}"));

    EXPECT_EQ(answer, QStringLiteral("{\"r\":\"été\"}"));
    ASSERT_EQ(server.requests().size(), 1);
    const TestHttpRequest request = server.requests().at(0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/api");
    // CR LF pairs and TABs go, a lone LF stays.
    EXPECT_EQ(request.body, "{\"name\": \"Gr\xC3\xBC\xC3\x9F"
                            "e\",\n\"tab\": \"ab\"}");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("Content-Encoding"), "utf-8");
}

TEST_F(HttpTest, PostJSON_ErrorStatus_GivesTheErrorText)
{
    TestHttpServer server([](const TestHttpRequest &) {
        return TestHttpResponse::text("failed", "text/plain", 500);
    });
    ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
    EXPECT_EQ(HTTPPostJSON(server.url(), QStringLiteral("{}")),
              QStringLiteral("Error on request: \r\nHTTP/1.1 500 Internal Server Error"));
}

// Probes

TEST_F(HttpTest, HostToIP_GivesTheFirstIPv4AddressOrZero)
{
    quint32 address = 1;
    EXPECT_TRUE(HostToIP(QStringLiteral("localhost"), address));
    EXPECT_EQ(address, 0x7F000001u);
    address = 1;
    EXPECT_TRUE(HostToIP(QStringLiteral("127.0.0.1"), address));
    EXPECT_EQ(address, 0x7F000001u);

    // Names that cannot resolve and are refused before any name server is asked, so that the
    // test stays on this machine.
    const QStringList invalid = {QString(), QStringLiteral("bad..name"),
                                 QString(64, QLatin1Char('a')) + QStringLiteral(".test")};
    for (const QString &name : invalid) {
        SCOPED_TRACE(name.toStdString());
        address = 1;
        EXPECT_FALSE(HostToIP(name, address));
        EXPECT_EQ(address, 0u);
        EXPECT_FALSE(PingHost(name, 500));
    }
}

TEST_F(HttpTest, PingHost_AnswersWhenAConnectionOpens)
{
    TestHttpServer listening;
    ASSERT_TRUE(listening.isListening()) << listening.errorString().toStdString();
    TestClosedPort closedPort;
    ASSERT_NE(closedPort.port(), 0);

    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(PingHost(QStringLiteral("127.0.0.1"), 1000, listening.port()));
    EXPECT_TRUE(PingHost(QStringLiteral("localhost"), 1000, listening.port()));
    EXPECT_FALSE(PingHost(QStringLiteral("127.0.0.1"), 1000, closedPort.port()));
    EXPECT_LT(timer.elapsed(), 1000);
}

TEST_F(HttpTest, IsInternetAvailable_ProbesTheConfiguredHost)
{
    TestHttpServer listening;
    ASSERT_TRUE(listening.isListening()) << listening.errorString().toStdString();
    TestClosedPort closedPort;
    const QString savedHost = InternetProbeHost();
    const quint16 savedPort = InternetProbePort();

    SetInternetProbeHost(QStringLiteral("127.0.0.1"), listening.port());
    EXPECT_TRUE(IsInternetAvailable(1000, false));
    EXPECT_TRUE(IsInternetAvailable(1000, true));
    SetInternetProbeHost(QStringLiteral("127.0.0.1"), closedPort.port());
    EXPECT_FALSE(IsInternetAvailable(1000, false));

    SetInternetProbeHost(savedHost, savedPort);
}

// Public IP lookup

class UserIPTest : public HttpTest
{
protected:
    void SetUp() override
    {
        HttpTest::SetUp();
        settings().EraseSection(QStringLiteral("Thirdparty"));
    }
    void TearDown() override
    {
        settings().EraseSection(QStringLiteral("Thirdparty"));
        HttpTest::TearDown();
    }
    static TCustomIniFile &settings() { return ProgramServices().Settings(); }
    static void set(const char *key, const QString &value)
    {
        settings().WriteString(QStringLiteral("Thirdparty"), QLatin1String(key), value);
    }
    static QString get(const char *key)
    {
        return settings().ReadString(QStringLiteral("Thirdparty"), QLatin1String(key), {});
    }
    static QString stampMinutesAgo(int minutes)
    {
        return QDateTime::currentDateTime().addSecs(-60 * minutes).toString(Qt::ISODateWithMs);
    }
};

TEST_F(UserIPTest, NothingIsAskedUnlessTheUserAllowedIt)
{
    TestHttpServer server(
        [](const TestHttpRequest &) { return TestHttpResponse::text("203.0.113.9"); });
    set("GetIPurl", server.url("/ip"));
    EXPECT_EQ(GetUserIP(2000), QString());
    set("SendUserIP", QStringLiteral("0"));
    EXPECT_EQ(GetUserIP(2000), QString());
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(UserIPTest, AnAddressIsKeptFiveMinutes)
{
    TestHttpServer server(
        [](const TestHttpRequest &) { return TestHttpResponse::text("203.0.113.9"); });
    set("SendUserIP", QStringLiteral("1"));
    set("GetIPurl", server.url("/ip"));
    EXPECT_EQ(GetUserIP(2000), "203.0.113.9");
    EXPECT_EQ(GetUserIP(2000), "203.0.113.9");
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(get("GetIPLastIP"), "203.0.113.9");
    EXPECT_FALSE(server.requests().at(0).hasHeader("Referer"));

    set("GetIPDTStamp", stampMinutesAgo(6));
    EXPECT_EQ(GetUserIP(2000), "203.0.113.9");
    EXPECT_EQ(server.requests().size(), 2);

    set("GetIPDTStamp", QStringLiteral("not a date"));
    EXPECT_EQ(GetUserIP(2000), "203.0.113.9");
    EXPECT_EQ(server.requests().size(), 3);
}

TEST_F(UserIPTest, ServiceTurnedOff_OnlyAFreshCacheAnswers)
{
    set("SendUserIP", QStringLiteral("1"));
    set("GetIPurl", QStringLiteral("KO"));
    EXPECT_EQ(GetUserIP(2000), QString());
    set("GetIPLastIP", QStringLiteral("198.51.100.7"));
    set("GetIPDTStamp", stampMinutesAgo(2));
    EXPECT_EQ(GetUserIP(2000), "198.51.100.7");
    set("GetIPDTStamp", stampMinutesAgo(6));
    EXPECT_EQ(GetUserIP(2000), QString());
    EXPECT_EQ(get("GetIPLastIP"), "198.51.100.7");
}

TEST_F(UserIPTest, OnlyAnswersOfSevenToThirtyNineCharactersAreTaken)
{
    struct Case
    {
        TestHttpResponse response;
        QString expected;
    };
    const QList<Case> cases = {
        {TestHttpResponse::text("1.2.3.4"), "1.2.3.4"},
        {TestHttpResponse::text("1.2.3.4\n"), "1.2.3.4\n"}, // not trimmed
        {TestHttpResponse::text("1.2.3."), ""},
        {TestHttpResponse::text(QByteArray(40, '1')), ""},
        {TestHttpResponse::text("Forbidden", "text/plain", 403), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.response.body.toStdString());
        TestHttpServer server([&c](const TestHttpRequest &) { return c.response; });
        set("SendUserIP", QStringLiteral("1"));
        set("GetIPurl", server.url("/ip"));
        set("GetIPLastIP", QStringLiteral("198.51.100.7"));
        set("GetIPDTStamp", stampMinutesAgo(10));
        EXPECT_EQ(GetUserIP(2000), c.expected);
        // A settings file holds no line break in a value.
        EXPECT_EQ(get("GetIPLastIP").trimmed(),
                  c.expected.isEmpty() ? "198.51.100.7" : c.expected.trimmed());
    }
}

TEST_F(UserIPTest, ASilentServiceEndsQuietlyAtTheTimeOut)
{
    TestHttpServer server({}, {.mode = TestHttpMode::NeverAnswer});
    set("SendUserIP", QStringLiteral("1"));
    set("GetIPurl", server.url("/ip"));
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(GetUserIP(300), QString());
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(get("GetIPLastIP"), QString());
}

// Certificate expiry

TEST_F(HttpTest, CertificateExpiry_IsReadFromTheHandshakeWithoutTrustOrRequest)
{
    TestHttpServer server({}, {.tls = TestTls::On});
    ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
    TestHttpServer wrongHost({}, {.tls = TestTls::WrongHost});
    ASSERT_TRUE(wrongHost.isListening()) << wrongHost.errorString().toStdString();
    const QDateTime serverExpiry = TestHttpServer::certificateExpiry(TestTls::On);
    const QDateTime wrongHostExpiry = TestHttpServer::certificateExpiry(TestTls::WrongHost);
    ASSERT_TRUE(serverExpiry.isValid());
    ASSERT_TRUE(wrongHostExpiry.isValid());
    // The system's authorities, which do not know the test authority.
    const ScopedHttpCAFile systemAuthorities({});

    struct Case
    {
        QString url;
        QDateTime expected;
    };
    const QString port = QString::number(server.port());
    const Case cases[] = {
        {server.url(), serverExpiry},
        {server.url(QStringLiteral("/"), QStringLiteral("localhost")), serverExpiry},
        // Only the server counts, whatever the address adds or however its scheme is written.
        {QStringLiteral("HTTPS://127.0.0.1:%1/shop/index.php?a=1#b").arg(port), serverExpiry},
        {QStringLiteral(" https://user:secret@127.0.0.1:%1 ").arg(port), serverExpiry},
        // Issued for another host name.
        {wrongHost.url(), wrongHostExpiry},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        QString error = QStringLiteral("stale");
        const QDateTime expiry = TLSCertificateExpiry(c.url, 5000, &error);
        EXPECT_EQ(error, QString());
        EXPECT_EQ(expiry, c.expected);
        EXPECT_EQ(expiry.timeSpec(), Qt::UTC);
    }
    EXPECT_EQ(TLSCertificateExpiry(server.url(), 5000), serverExpiry);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(wrongHost.requests().isEmpty());
}

TEST_F(HttpTest, CertificateExpiry_FailureGivesAReasonAndNoDate)
{
    TestClosedPort closedPort;
    ASSERT_NE(closedPort.port(), 0);
    TestHttpServer plain;
    ASSERT_TRUE(plain.isListening()) << plain.errorString().toStdString();
    TestHttpServer dropping({}, {.mode = TestHttpMode::CloseImmediately});
    ASSERT_TRUE(dropping.isListening()) << dropping.errorString().toStdString();
    const QString droppingHttps =
        dropping.url().replace(QStringLiteral("http://"), QStringLiteral("https://"));

    const QString urls[] = {
        QStringLiteral("https://127.0.0.1:%1/").arg(closedPort.port()),
        droppingHttps, // the connection ends before the handshake
        plain.url(),   // not an https address: nothing is tried
        QStringLiteral("ftp://user:secret@127.0.0.1/?key=secret"),
        QStringLiteral("127.0.0.1"),
        QStringLiteral("https://"),
        QString(),
    };
    for (const QString &url : urls) {
        SCOPED_TRACE(url.toStdString());
        QString error;
        EXPECT_FALSE(TLSCertificateExpiry(url, 2000, &error).isValid());
        EXPECT_FALSE(error.isEmpty());
        // The reason may be logged: what the address holds of a secret stays out of it.
        EXPECT_FALSE(error.contains(QStringLiteral("secret"))) << error.toStdString();
    }
    EXPECT_TRUE(plain.requests().isEmpty());
    QString error;
    TLSCertificateExpiry(QStringLiteral("https://127.0.0.1:%1/").arg(closedPort.port()), 2000,
                         &error);
    EXPECT_THAT(error.toStdString(), testing::HasSubstr("onnect"));
}

TEST_F(HttpTest, CertificateExpiry_ServerThatNeverShakesHands_EndsAtTheTimeout)
{
    // Accepts the connection and waits for a request that a handshake never completes.
    TestHttpServer silent({}, {.mode = TestHttpMode::NeverAnswer});
    ASSERT_TRUE(silent.isListening()) << silent.errorString().toStdString();
    const QString url = silent.url().replace(QStringLiteral("http://"), QStringLiteral("https://"));

    QElapsedTimer timer;
    timer.start();
    QString error;
    EXPECT_FALSE(TLSCertificateExpiry(url, 1000, &error).isValid());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_LT(timer.elapsed(), 15000);
}

TEST_F(HttpTest, ParseCertificateTime_ReadsThePrintedFormsInUTC)
{
    struct Case
    {
        const char *text;
        QDateTime expected; // invalid: no time
    };
    const auto utc = [](int y, int mo, int d, int h, int mi, int s) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
    };
    const Case cases[] = {
        {"Dec 31 23:59:59 2025 GMT", utc(2025, 12, 31, 23, 59, 59)},
        {"Jan  5 08:00:00 2026 GMT", utc(2026, 1, 5, 8, 0, 0)},
        {" sep 5 8:07:06.25 2030 GMT\r\n", utc(2030, 9, 5, 8, 7, 6)},
        {"Feb 29 00:00:00 2028", utc(2028, 2, 29, 0, 0, 0)},
        {"Jun 30 23:59:60 2027 GMT", utc(2027, 6, 30, 23, 59, 59)},
        {"2025-12-31 23:59:59 GMT", utc(2025, 12, 31, 23, 59, 59)},
        {"2049-01-02 03:04:05", utc(2049, 1, 2, 3, 4, 5)},
        {"Feb 29 00:00:00 2027 GMT", {}},
        {"Feb 30 00:00:00 2028 GMT", {}},
        {"Dec 31 24:00:00 2025 GMT", {}},
        {"Foo 12 00:00:00 2025 GMT", {}},
        {"2025-13-01 00:00:00 GMT", {}},
        {"2025-04-31 00:00:00 GMT", {}},
        {"Dec 31 23:59:59 2025 CET", {}},
        {"31/12/2025", {}},
        {"", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QDateTime parsed = ParseCertificateTime(QString::fromLatin1(c.text));
        EXPECT_EQ(parsed, c.expected);
        if (c.expected.isValid()) {
            EXPECT_EQ(parsed.timeSpec(), Qt::UTC);
        }
    }
}

// Addresses from settings and from sites' content reach the desktop's browser only as web
// addresses: nothing that names a local file, a script or another program's scheme.
TEST(IsOpenableWebAddress, OnlyHttpAndHttpsWithAHost)
{
    const struct
    {
        const char *address;
        bool opened;
    } cases[] = {
        {"https://example.com/", true},
        {"HTTP://example.com/shop/", true},
        {"  https://example.com  ", true},
        {"", false},
        {"example.com", false},
        {"http://", false},
        {"https://", false},
        {"/usr/bin/xterm", false},
        {"mailto:owner@example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com/", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsOpenableWebAddress(QString::fromLatin1(c.address)), c.opened) << c.address;
}

TEST_F(HttpTest, Download_WithinLimits_RefusesLargeOrSlowAnswersAndKeepsThePreviousFile)
{
    TestHttpServer server([](const TestHttpRequest &request) {
        if (request.path == "/big")
            return TestHttpResponse::text(QByteArray(3 * 1024 * 1024, 'x'));
        return TestHttpResponse::text("small");
    });
    TestHttpServer silent({}, {.mode = TestHttpMode::NeverAnswer});
    ASSERT_TRUE(server.isListening() && silent.isListening());
    const QString target = filePath(QStringLiteral("pic.jpg"));
    THTTPDownloadLimits limits;
    limits.MaxBytes = 1024 * 1024;
    limits.WholeMs = 1500;
    QString reason;
    ASSERT_TRUE(HTTPDownloadToFile(server.url(QStringLiteral("/small")), target, limits, &reason));
    EXPECT_EQ(ReadBytes(target), "small");
    for (const QString &url : {server.url(QStringLiteral("/big")), silent.url()}) {
        SCOPED_TRACE(url.toStdString());
        reason.clear();
        EXPECT_FALSE(HTTPDownloadToFile(url, target, limits, &reason));
        EXPECT_FALSE(reason.isEmpty());
        EXPECT_EQ(ReadBytes(target), "small") << "a refused answer leaves the file as it was";
    }
}

TEST_F(HttpTest, FormPost_EncodesTheFieldsInOrder_ErrorAnswersKeepTheirBody_SilentHostEndsInTime)
{
    TestHttpServer server([](const TestHttpRequest &request) {
        TestHttpResponse response = TestHttpResponse::text("KO");
        if (request.body.startsWith("a="))
            response.body = "OK";
        else
            response.status = 403;
        return response;
    });
    ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
    const THTTPAnswer answer = HTTPPostForm(
        server.url(QStringLiteral("/p.php")), {{QStringLiteral("a"), QStringLiteral("1 & 2=3")}, {QStringLiteral("b"), QStringLiteral("é")}}, 2000);
    EXPECT_TRUE(answer.succeeded()) << answer.error.toStdString();
    EXPECT_EQ(answer.body, QStringLiteral("OK"));
    ASSERT_EQ(server.requests().size(), 1);
    const TestHttpRequest request = server.requests().at(0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.body, "a=1%20%26%202%3D3&b=%C3%A9");
    EXPECT_TRUE(request.header("Content-Type").startsWith("application/x-www-form-urlencoded"));

    const THTTPAnswer refused = HTTPPostForm(server.url(QStringLiteral("/p.php")), {{QStringLiteral("x"), QStringLiteral("1")}}, 2000);
    EXPECT_FALSE(refused.succeeded());
    EXPECT_EQ(refused.status, 403);
    EXPECT_EQ(refused.body, QStringLiteral("KO"));

    TestHttpServer silent({}, {.mode = TestHttpMode::NeverAnswer});
    ASSERT_TRUE(silent.isListening()) << silent.errorString().toStdString();
    QElapsedTimer timer;
    timer.start();
    const THTTPAnswer none = HTTPPostForm(silent.url(), {{QStringLiteral("a"), QStringLiteral("1")}}, 300);
    EXPECT_LT(timer.elapsed(), 1500);
    EXPECT_EQ(none.status, 0);
    EXPECT_FALSE(none.succeeded());
}

} // namespace sNKUtilsHttp_test
