#pragma once

// PHP's built-in web server on a loopback port, for tests that run generated server scripts as
// a visitor's browser would reach them.
//
//   if (!PhpServer::available())
//       GTEST_SKIP() << PhpServer::missingMessage();
//   PhpServer php(siteFolder, dir());
//   ASSERT_TRUE(php.start()) << php.errorString().toStdString();
//   const LoopbackReply reply = php.get(QStringLiteral("/_error-msg.php?err=404"));
//   EXPECT_EQ(reply.status, 302);
//   EXPECT_EQ(reply.header("Location"), "...");
//
// - The server is "php -S 127.0.0.1:<port> -t <root>", started without a shell on a free port.
// - Mail a script sends with mail() goes to a small capture script written into the work folder,
//   which appends each message to mailFile(); mail() gives the text of all of them.
// - start() waits until the server accepts connections and fails with a message after the
//   time-out; the destructor stops the server.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

class QProcess;

// One answer of a loopback HTTP server, read as it came: redirects are not followed.
struct LoopbackReply
{
    int status = 0; // 0 when no answer came (see error)
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QString error;

    // The value of the first header of that name (compared without case); empty when absent.
    QByteArray header(const QByteArray &name) const;
};

// Form fields of a POST request, in order (a name may come twice), as UTF-8.
using LoopbackForm = QList<std::pair<QByteArray, QByteArray>>;

// A GET request for path ("/a?b=c", sent as given) to 127.0.0.1:port; gives up after timeoutMs.
LoopbackReply LoopbackGet(quint16 port, const QByteArray &path, int timeoutMs = 5000);
// A POST of the form, URL-encoded; headers are more header lines, each ending with CR LF
// ("Cookie: a=b\r\n").
LoopbackReply LoopbackPost(quint16 port, const QByteArray &path, const LoopbackForm &form,
                           const QByteArray &headers = {}, int timeoutMs = 5000);
// Any request: headers as above, body sent with its Content-Length (unless the method is GET).
LoopbackReply LoopbackRequest(quint16 port, const QByteArray &method, const QByteArray &path,
                              const QByteArray &headers, const QByteArray &body,
                              int timeoutMs = 5000);
// A loopback port that was free when asked.
quint16 FreeLoopbackPort();
// Waits until something accepts connections on 127.0.0.1:port, or the process ends, or the
// time-out passes; true when it accepts.
bool WaitUntilAccepting(quint16 port, const QProcess &process, int timeoutMs);
// Stops a test server's process: asked to end first, then killed when it does not.
void StopServerProcess(QProcess *process);

// "php -l" on a file: empty when it parses (or when php is missing), else php's message.
QString PhpLintError(const QString &file);
// The output of PHP code run by "php -r" (empty when php is missing).
QByteArray PhpOutput(const QString &code);

class PhpServer
{
public:
    // True when the php program is on the path.
    static bool available();
    static const char *missingMessage() { return "php is not installed (package php-cli)"; }

    // Serves root; the capture script and the mail land in workFolder.
    PhpServer(const QString &root, const QString &workFolder);
    ~PhpServer();
    PhpServer(const PhpServer &) = delete;
    PhpServer &operator=(const PhpServer &) = delete;

    // PHP's server answers one request at a time; with workers > 1 (before start()) it runs that
    // many processes (PHP_CLI_SERVER_WORKERS), so that requests sent at once run side by side as
    // on a host.
    void setWorkers(int workers) { m_workers = workers; }
    // A php.ini setting for the server ("error_reporting=-1"), before start().
    void addIni(const QString &setting) { m_ini << setting; }
    // A loaded machine (the whole suite in parallel, a build beside it) can take seconds to start
    // php: the wait costs nothing when it is quick.
    bool start(int timeoutMs = 20000);
    QString errorString() const { return m_error; }
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>" + path.
    QString url(const QString &path = QStringLiteral("/")) const;
    LoopbackReply get(const QString &path, int timeoutMs = 5000) const;
    LoopbackReply post(const QString &path, const LoopbackForm &form,
                       const QByteArray &headers = {}, int timeoutMs = 5000) const;

    QString mailFile() const;
    // Every message sent so far, as the script handed them to the mail program.
    QByteArray mail() const;
    // What the server wrote to its error output (its request log and the scripts' warnings).
    QByteArray log() const;

private:
    void stop();

    QString m_root;
    QString m_work;
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
    int m_workers = 1;
    QStringList m_ini;
    QString m_error;
};
