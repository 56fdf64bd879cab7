#pragma once

// A loopback HTTP(S) server for the tests of every network feature, so that no test reaches a
// machine other than this one.
//
//   TestHttpServer server([](const TestHttpRequest &request) {
//       TestHttpResponse response;
//       response.addHeader("Content-Type", "text/plain; charset=utf-8");
//       response.body = "hello " + request.path;
//       return response;
//   });
//   ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
//   EXPECT_EQ(HTTPGet(server.url("/a?b=c"), 2000), "hello /a?b=c");
//   EXPECT_EQ(server.requests().at(0).header("Referer"), "...");
//
// - The server listens on 127.0.0.1 on a free port and runs on its own thread, because the
//   clients under test block the thread that calls them. The handler runs on the server's thread:
//   give it values, or guard what it shares with the test.
// - Each connection carries one request: the server reads it (headers and a Content-Length body),
//   answers and closes the connection ("Connection: close"). A HEAD request is answered with the
//   handler's headers and the body's Content-Length but no body.
// - HTTPS: pass TestHttpOptions{.tls = TestTls::On}. The certificate is issued for "127.0.0.1"
//   and "localhost" by a test certificate authority made with the openssl program once per
//   process; TestHttpServer::caFile() writes its PEM file into the current temporary folder for a
//   client to trust (SetHTTPCAFile). TestTls::WrongHost serves a certificate of the same authority
//   for another host name, to prove that host names are checked.
// - Misbehaving servers: TestHttpMode::NeverAnswer reads requests but never replies (time-outs),
//   TestHttpMode::CloseImmediately closes every connection as soon as it is accepted. A response
//   with `raw` set is sent as those bytes exactly (a truncated or malformed answer), `delayMs`
//   holds an answer back, and `dripMs` sends it a byte at a time (a slow server).
// - Everything stops in the destructor; requests() lists what arrived, in order.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

class QObject;
class QThread;
class QTcpServer;

using TestHttpHeaders = QList<std::pair<QByteArray, QByteArray>>;

struct TestHttpRequest
{
    QByteArray method;  // "GET", "HEAD", "POST" ...
    QByteArray path;    // the request target as sent, query included: "/a?b=c"
    QByteArray version; // "HTTP/1.1"
    TestHttpHeaders headers;
    QByteArray body;

    // The value of the first header of that name (compared without case); empty when absent.
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
};

struct TestHttpResponse
{
    int status = 200;
    QByteArray reason; // empty: the usual phrase of the status ("Not Found")
    // Sent as given; Content-Length and "Connection: close" are added unless given.
    TestHttpHeaders headers;
    QByteArray body;
    QByteArray raw; // when not empty, sent in place of all of the above
    int delayMs = 0;
    int dripMs = 0; // above 0: the answer is sent one byte every that many milliseconds

    void addHeader(const QByteArray &name, const QByteArray &value)
    {
        headers.append(std::pair(name, value));
    }

    static TestHttpResponse text(const QByteArray &body,
                                 const QByteArray &contentType = "text/plain; charset=utf-8",
                                 int status = 200);
};

using TestHttpHandler = std::function<TestHttpResponse(const TestHttpRequest &request)>;

enum class TestHttpMode { Answer, NeverAnswer, CloseImmediately };
enum class TestTls { Off, On, WrongHost };

struct TestHttpOptions
{
    TestHttpMode mode = TestHttpMode::Answer;
    TestTls tls = TestTls::Off;
};

class TestHttpServer
{
public:
    // Without a handler every request gets an empty "200 OK".
    explicit TestHttpServer(TestHttpHandler handler = {}, TestHttpOptions options = {});
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer &) = delete;
    TestHttpServer &operator=(const TestHttpServer &) = delete;

    bool isListening() const { return m_port != 0; }
    QString errorString() const { return m_error; }
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>" (or "https://...") + path; `host` may be "localhost".
    QString url(const QString &path = QStringLiteral("/"),
                const QString &host = QStringLiteral("127.0.0.1")) const;
    QList<TestHttpRequest> requests() const;
    // The connections accepted so far, those that never carried a request (a client that
    // refused the certificate) included.
    int connections() const { return m_connections.load(); }

    // The test certificate authority's PEM file in the current temporary folder (written there
    // when missing); empty when the certificates could not be made (see certificateError()).
    static QString caFile();
    // Writes the certificate (for "127.0.0.1" and "localhost") and private key that TestTls::On
    // serves as PEM files, for a server of another protocol to present; false when they could not
    // be made or written.
    static bool writeServerCertificate(const QString &certFile, const QString &keyFile);
    static QString certificateError();
    // When the certificate that a server with that option presents expires (UTC); invalid for
    // TestTls::Off or when the certificates could not be made.
    static QDateTime certificateExpiry(TestTls tls);

private:
    friend class TestHttpConnection; // on the server's thread
    friend class TestTcpServer;      // on the server's thread
    void record(const TestHttpRequest &request);
    TestHttpResponse respond(const TestHttpRequest &request) const;

    TestHttpHandler m_handler;
    TestHttpOptions m_options;
    std::unique_ptr<QThread> m_thread;
    QObject *m_anchor = nullptr;    // lives on the server's thread
    QTcpServer *m_server = nullptr; // created and deleted on the server's thread
    quint16 m_port = 0;
    QString m_error;
    mutable std::mutex m_mutex;
    QList<TestHttpRequest> m_requests;
    std::atomic<int> m_connections{0};
};

// A loopback port where nothing listens while the object lives: the port is bound, so no other
// program takes it, but a connection to it is refused at once.
class TestClosedPort
{
public:
    TestClosedPort();
    ~TestClosedPort();
    TestClosedPort(const TestClosedPort &) = delete;
    TestClosedPort &operator=(const TestClosedPort &) = delete;

    quint16 port() const { return m_port; }

private:
    int m_socket = -1;
    quint16 m_port = 0;
};
