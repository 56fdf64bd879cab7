/*
 * Runs a small HTTP/1.1 server on the loopback address for tests, with or without TLS, in a thread
 * of its own. A TestTcpServer accepts and gives each socket to a TestHttpConnection, which
 * collects one request, has the TestHttpServer record and answer it, and closes. Recorded requests
 * are shared with the test's thread under a mutex, while starting and stopping block until the
 * server's thread has done its part. TLS certificates are made once per process with the openssl
 * tool and then only read. A bound but silent port covers refused connections.
 */
#include "support/HttpServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <exception>

// Test certificates

struct TestCertificates
{
    // The authority's certificate, the one a client has to trust; its private key is not kept, so
    // nothing more can be signed later.
    QByteArray caPem;
    QSslCertificate server;
    QSslKey serverKey;
    QSslCertificate wrongHost;
    QSslKey wrongHostKey;
    // Empty when everything was made; otherwise the other fields may be only partly filled.
    QString error;
};

// Both server certificates come from the same authority, and their extensions differ in
// subjectAltName only, so a client that trusts the authority refuses the wrong_ext one for its
// host name alone.
static const char kOpenSslConfig[] = R"([req]
distinguished_name = dn
prompt = no
[dn]
CN = Zanvo Test
[ca_ext]
basicConstraints = critical, CA:TRUE
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
[server_ext]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature, keyEncipherment
extendedKeyUsage = serverAuth
subjectAltName = IP:127.0.0.1, DNS:localhost
authorityKeyIdentifier = keyid
[wrong_ext]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature, keyEncipherment
extendedKeyUsage = serverAuth
subjectAltName = DNS:wrong-host.test
authorityKeyIdentifier = keyid
)";

static bool runOpenSsl(const QString &folder, const QStringList &arguments, QString &error)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    // Covers a missing program as well: it never starts, so the wait fails and errorString() tells
    // why.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        error = QStringLiteral("openssl %1 failed: %2 %3")
                    .arg(arguments.join(QLatin1Char(' ')), process.errorString(),
                         QString::fromLocal8Bit(process.readAll()));
        return false;
    }
    return true;
}

static QByteArray readAll(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A certificate authority and two server certificates it signed, made in a scratch folder and
// kept in memory, so that they outlive the temporary folders of the tests.
static TestCertificates makeCertificates()
{
    TestCertificates made;
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        made.error = QStringLiteral("No scratch folder for the test certificates");
        return made;
    }
    const QString folder = scratch.path();
    {
        // The block closes the file, so its content is written out before openssl reads it.
        QFile config(folder + QStringLiteral("/openssl.cnf"));
        if (!config.open(QIODevice::WriteOnly) || config.write(kOpenSslConfig) < 0) {
            made.error = QStringLiteral("Cannot write the openssl configuration");
            return made;
        }
    }
    // -nodes leaves the keys without a passphrase, as QSslKey is given none below.
    const QStringList newKey = {
        QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
        QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    QString &error = made.error;
    if (!runOpenSsl(folder,
                    QStringList{QStringLiteral("req"), QStringLiteral("-x509"),
                                QStringLiteral("-config"), QStringLiteral("openssl.cnf"),
                                QStringLiteral("-extensions"), QStringLiteral("ca_ext")} +
                        newKey +
                        QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"),
                                    QStringLiteral("-out"), QStringLiteral("ca.pem"),
                                    QStringLiteral("-days"), QStringLiteral("30"),
                                    QStringLiteral("-subj"), QStringLiteral("/CN=Zanvo Test CA")},
                    error))
        return made;
    // Raised before each use: the server certificates get 2 and 3, as an authority must not give
    // one number twice.
    int serial = 1;
    // Makes a key and a signing request, then has the authority sign it. The extensions are named
    // at signing, since x509 -req does not take them from the request by itself.
    auto issue = [&](const QString &name, const QString &commonName, const QString &extensions,
                     QSslCertificate &certificate, QSslKey &key) {
        if (!runOpenSsl(folder,
                        QStringList{QStringLiteral("req"), QStringLiteral("-new"),
                                    QStringLiteral("-config"), QStringLiteral("openssl.cnf")} +
                            newKey +
                            QStringList{QStringLiteral("-keyout"), name + QStringLiteral(".key"),
                                        QStringLiteral("-out"), name + QStringLiteral(".csr"),
                                        QStringLiteral("-subj"),
                                        QStringLiteral("/CN=") + commonName},
                        error) ||
            !runOpenSsl(folder,
                        {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                         name + QStringLiteral(".csr"), QStringLiteral("-CA"),
                         QStringLiteral("ca.pem"), QStringLiteral("-CAkey"),
                         QStringLiteral("ca.key"), QStringLiteral("-set_serial"),
                         QString::number(++serial), QStringLiteral("-days"), QStringLiteral("30"),
                         QStringLiteral("-extfile"), QStringLiteral("openssl.cnf"),
                         QStringLiteral("-extensions"), extensions, QStringLiteral("-out"),
                         name + QStringLiteral(".pem")},
                        error))
            return false;
        certificate =
            QSslCertificate(readAll(folder + QLatin1Char('/') + name + ".pem"), QSsl::Pem);
        // The algorithm has to match the ec keys asked for above; with another the key would load
        // as null.
        key = QSslKey(readAll(folder + QLatin1Char('/') + name + ".key"), QSsl::Ec, QSsl::Pem);
        if (certificate.isNull() || key.isNull()) {
            error = QStringLiteral("Cannot load the test certificate ") + name;
            return false;
        }
        return true;
    };
    if (!issue(QStringLiteral("server"), QStringLiteral("localhost"), QStringLiteral("server_ext"),
               made.server, made.serverKey) ||
        !issue(QStringLiteral("wrong"), QStringLiteral("wrong-host.test"),
               QStringLiteral("wrong_ext"), made.wrongHost, made.wrongHostKey))
        return made;
    made.caPem = readAll(folder + QStringLiteral("/ca.pem"));
    if (made.caPem.isEmpty())
        error = QStringLiteral("Cannot read the test certificate authority");
    return made;
}

static const TestCertificates &testCertificates()
{
    // Made at the first call and kept until the process ends, a failure included; the language
    // lets just one thread build it while others wait.
    static const TestCertificates certificates = makeCertificates();
    return certificates;
}

QString TestHttpServer::certificateError()
{
    return testCertificates().error;
}

QDateTime TestHttpServer::certificateExpiry(TestTls tls)
{
    const TestCertificates &certificates = testCertificates();
    if (tls == TestTls::Off || !certificates.error.isEmpty())
        return {};
    const QSslCertificate &served =
        tls == TestTls::WrongHost ? certificates.wrongHost : certificates.server;
    return served.expiryDate().toUTC();
}

QString TestHttpServer::caFile()
{
    const TestCertificates &certificates = testCertificates();
    if (!certificates.error.isEmpty())
        return {};
    const QString fileName = QDir::tempPath() + QStringLiteral("/zanvo-test-ca.pem");
    // Each process makes a new authority, so a file left by an earlier run differs and is
    // rewritten; an equal one is left alone.
    if (readAll(fileName) != certificates.caPem) {
        QFile file(fileName);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(certificates.caPem) != certificates.caPem.size())
            return {};
    }
    return fileName;
}

bool TestHttpServer::writeServerCertificate(const QString &certFile, const QString &keyFile)
{
    const TestCertificates &certificates = testCertificates();
    if (!certificates.error.isEmpty())
        return false;
    const auto write = [](const QString &fileName, const QByteArray &bytes) {
        QFile file(fileName);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               file.write(bytes) == bytes.size();
    };
    return write(certFile, certificates.server.toPem()) &&
           write(keyFile, certificates.serverKey.toPem());
}

// Requests and responses

QByteArray TestHttpRequest::header(const QByteArray &name) const
{
    // Names compare without regard to case and the first match wins. An absent header and an empty
    // one look alike here; hasHeader() tells them apart.
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool TestHttpRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &entry : headers) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

TestHttpResponse TestHttpResponse::text(const QByteArray &body, const QByteArray &contentType,
                                        int status)
{
    TestHttpResponse response;
    response.status = status;
    response.addHeader("Content-Type", contentType);
    response.body = body;
    return response;
}

static QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 304:
        return "Not Modified";
    case 307:
        return "Temporary Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

static bool hasHeader(const TestHttpHeaders &headers, const QByteArray &name)
{
    for (const auto &entry : headers) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

static QByteArray serialise(const TestHttpResponse &response, bool head)
{
    // Raw bytes go out untouched, also for HEAD, which lets a test send a malformed answer.
    if (!response.raw.isEmpty())
        return response.raw;
    QByteArray bytes =
        "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
        (response.reason.isEmpty() ? reasonPhrase(response.status) : response.reason) + "\r\n";
    for (const auto &[name, value] : response.headers)
        bytes += name + ": " + value + "\r\n";
    // A length the response brings itself is kept, so a test can announce 100 bytes and send 5.
    // Without one, the body's size is announced, also for HEAD, where the body is left out.
    if (!hasHeader(response.headers, "Content-Length"))
        bytes += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    if (!hasHeader(response.headers, "Connection"))
        bytes += "Connection: close\r\n";
    bytes += "\r\n";
    if (!head)
        bytes += response.body;
    return bytes;
}

// One accepted connection: reads one request, has it answered and closes.
class TestHttpConnection : public QObject
{
public:
    TestHttpConnection(TestHttpServer *owner, TestHttpMode mode, QTcpSocket *socket,
                       QObject *parent)
        : QObject(parent)
        , m_owner(owner)
        , m_mode(mode)
        , m_socket(socket)
    {
        // The connection owns the socket, so deleting one ends both.
        socket->setParent(this);
        connect(socket, &QIODevice::readyRead, this, [this] { readRequest(); });
        connect(socket, &QAbstractSocket::disconnected, this, [this] { deleteLater(); });
        // An error may leave the socket unconnected without a disconnected() signal; calling
        // deleteLater() twice does no harm.
        connect(socket, &QAbstractSocket::errorOccurred, this, [this] {
            if (m_socket->state() == QAbstractSocket::UnconnectedState)
                deleteLater();
        });
    }

private:
    // Runs for each piece that arrives and parses the collected bytes from the start, until header
    // and body are complete. Only then is the request recorded and answered.
    void readRequest()
    {
        m_buffer += m_socket->readAll();
        if (m_done)
            return;
        const qsizetype headerEnd = m_buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        TestHttpRequest request;
        const QList<QByteArray> lines = m_buffer.left(headerEnd).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        request.method = requestLine.value(0);
        request.path = requestLine.value(1);
        request.version = requestLine.value(2);
        qint64 contentLength = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
        // A missing or unreadable length counts as 0, so the request is complete with its header
        // and gets an empty body.
        contentLength = request.header("Content-Length").toLongLong();
        const qsizetype bodyStart = headerEnd + 4;
        // With Content-Length: 10 and 4 bytes behind the header, the method leaves and waits for
        // the next readyRead.
        if (m_buffer.size() - bodyStart < contentLength) {
            // A client that sent Expect may hold its body back until told to go on; the flag keeps
            // this from being written again for every later piece.
            if (!m_continued &&
                request.header("Expect").compare("100-continue", Qt::CaseInsensitive) == 0) {
                m_continued = true;
                m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
            }
            return;
        }
        request.body = m_buffer.mid(bodyStart, contentLength);
        m_done = true;
        // Recorded before the answer goes out, so a test that has its answer also finds the
        // request in requests().
        m_owner->record(request);
        // The socket stays open and silent until the client leaves or the server is deleted.
        if (m_mode == TestHttpMode::NeverAnswer)
            return;
        const TestHttpResponse response = m_owner->respond(request);
        const QByteArray bytes = serialise(response, request.method == "HEAD");
        auto send = [this, bytes, dripMs = response.dripMs] {
            if (dripMs <= 0) {
                m_socket->write(bytes);
                m_socket->disconnectFromHost();
                return;
            }
            // One byte at a time: never silent for long, never done.
            auto *timer = new QTimer(this);
            // An answer of 100 bytes at 50 ms a byte takes about 5 s; the tick after the last byte
            // closes the connection, and so does a tick that finds the client gone.
            connect(timer, &QTimer::timeout, this, [this, timer, bytes, sent = qsizetype(0)]() mutable {
                if (sent >= bytes.size() || m_socket->state() != QAbstractSocket::ConnectedState) {
                    timer->stop();
                    m_socket->disconnectFromHost();
                    return;
                }
                m_socket->write(bytes.mid(sent++, 1));
            });
            timer->start(dripMs);
        };
        // Tied to this object, so a connection deleted during the delay is never answered.
        if (response.delayMs > 0)
            QTimer::singleShot(response.delayMs, this, send);
        else
            send();
    }

    TestHttpServer *m_owner;
    TestHttpMode m_mode;
    QTcpSocket *m_socket;
    QByteArray m_buffer;
    bool m_done = false;
    bool m_continued = false;
};

class TestTcpServer : public QTcpServer
{
public:
    TestTcpServer(TestHttpServer *owner, TestHttpOptions options, QObject *parent)
        : QTcpServer(parent)
        , m_owner(owner)
        , m_options(options)
    {}

protected:
    void incomingConnection(qintptr descriptor) override
    {
        m_owner->m_connections.fetch_add(1);
        if (m_options.mode == TestHttpMode::CloseImmediately) {
            ::close(int(descriptor));
            return;
        }
        QTcpSocket *socket = nullptr;
        if (m_options.tls == TestTls::Off) {
            socket = new QTcpSocket;
            socket->setSocketDescriptor(descriptor);
        } else {
            // The constructor of TestHttpServer has already made these, so the lookup does not run
            // openssl on this thread.
            const TestCertificates &certificates = testCertificates();
            const bool wrongHost = m_options.tls == TestTls::WrongHost;
            auto *secure = new QSslSocket;
            secure->setSocketDescriptor(descriptor);
            secure->setLocalCertificate(wrongHost ? certificates.wrongHost : certificates.server);
            secure->setPrivateKey(wrongHost ? certificates.wrongHostKey : certificates.serverKey);
            secure->setPeerVerifyMode(QSslSocket::VerifyNone);
            secure->startServerEncryption();
            socket = secure;
        }
        // Owned by the TCP server, so deleting that also ends connections still open.
        new TestHttpConnection(m_owner, m_options.mode, socket, this);
    }

private:
    TestHttpServer *m_owner;
    TestHttpOptions m_options;
};

// The server

TestHttpServer::TestHttpServer(TestHttpHandler handler, TestHttpOptions options)
    : m_handler(std::move(handler))
    , m_options(options)
    , m_thread(std::make_unique<QThread>())
{
    // Also triggers the making of the certificates, on the caller's thread. On failure no thread
    // is started, and the destructor finds no anchor to stop.
    if (options.tls != TestTls::Off && !certificateError().isEmpty()) {
        m_error = certificateError();
        return;
    }
    if (options.tls != TestTls::Off && !QSslSocket::supportsSsl()) {
        m_error = QStringLiteral("Qt has no TLS backend");
        return;
    }
    // An object that lives in the server's thread, so that calls invoked on it run there; the
    // server and its sockets must be created and used in that thread.
    m_anchor = new QObject;
    m_anchor->moveToThread(m_thread.get());
    m_thread->start();
    QMetaObject::invokeMethod(
        m_anchor,
        [this] {
            m_server = new TestTcpServer(this, m_options, m_anchor);
            // Port 0 lets the system pick a free one. The blocking call has the constructor return
            // only after the port or the error is set.
            if (m_server->listen(QHostAddress::LocalHost, 0))
                m_port = m_server->serverPort();
            else
                m_error = m_server->errorString();
        },
        Qt::BlockingQueuedConnection);
}

// Waits for a handler that is still running, and must not be called from one: a blocking call made
// on the server's own thread would wait for itself.
TestHttpServer::~TestHttpServer()
{
    if (!m_anchor)
        return;
    // The sockets belong to the server's thread and are closed there.
    QMetaObject::invokeMethod(
        m_anchor,
        [this] {
            delete m_server;
            m_server = nullptr;
        },
        Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_anchor;
}

QString TestHttpServer::url(const QString &path, const QString &host) const
{
    const QString scheme =
        m_options.tls == TestTls::Off ? QStringLiteral("http") : QStringLiteral("https");
    // One arg() call with four values replaces them in one pass, so an escape such as %20 in the
    // path is not taken for a placeholder.
    return QStringLiteral("%1://%2:%3%4").arg(scheme, host, QString::number(m_port), path);
}

QList<TestHttpRequest> TestHttpServer::requests() const
{
    const std::lock_guard lock(m_mutex);
    return m_requests;
}

void TestHttpServer::record(const TestHttpRequest &request)
{
    const std::lock_guard lock(m_mutex);
    m_requests.append(request);
}

TestHttpResponse TestHttpServer::respond(const TestHttpRequest &request) const
{
    if (!m_handler)
        return {};
    // Runs on the server's thread without the mutex held, so a handler may call requests() but
    // must guard its own state. An exception must not reach Qt's event loop, so it becomes a 500
    // answer, with its text where it has one.
    try {
        return m_handler(request);
    } catch (const std::exception &e) {
        return TestHttpResponse::text(e.what(), "text/plain", 500);
    } catch (...) {
        return TestHttpResponse::text("handler failed", "text/plain", 500);
    }
}

// A closed port

TestClosedPort::TestClosedPort()
{
    // Bound but never listened on, the port stays taken by this socket while connections to it are
    // refused. SOCK_CLOEXEC keeps programs started meanwhile from inheriting it.
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_socket < 0)
        return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The zeroed port asks for any free one; getsockname() then tells which it was, in network
    // byte order.
    socklen_t length = sizeof(address);
    if (::bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0 &&
        ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        m_port = ntohs(address.sin_port);
}

TestClosedPort::~TestClosedPort()
{
    if (m_socket >= 0)
        ::close(m_socket);
}
