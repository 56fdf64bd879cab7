/*
 * Makes HTTP requests to loopback ports and runs the php program, either for a single check or as
 * a web server that lives as long as its PhpServer object. GET and POST both end in
 * LoopbackRequest, which makes a new connection for each request and reports failure in the
 * reply's error text. start() writes the mail capture script, picks a port, launches php and polls
 * until a connection succeeds; requests and url() depend on the port it stored. Server output and
 * captured mail reach the tests through files in the work folder, which log() and mail() read anew
 * on each call.
 */
#include "support/PhpServer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileDevice>
#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUrl>

#include <algorithm>

#include <signal.h>
#include <unistd.h>

QByteArray LoopbackReply::header(const QByteArray &name) const
{
    // Headers keep the order in which they came, so a repeated name such as Set-Cookie gives its
    // first value here; the others must be read from the list.
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

LoopbackReply LoopbackGet(quint16 port, const QByteArray &path, int timeoutMs)
{
    return LoopbackRequest(port, "GET", path, {}, {}, timeoutMs);
}

LoopbackReply LoopbackPost(quint16 port, const QByteArray &path, const LoopbackForm &form,
                           const QByteArray &headers, int timeoutMs)
{
    QByteArray body;
    // Names and values are encoded separately, so that a '&' or '=' inside them cannot split a
    // field: {a, "b c"} and {a, "&"} become "a=b%20c&a=%26".
    for (const auto &[name, value] : form) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(QString::fromUtf8(name)) + '=' +
                QUrl::toPercentEncoding(QString::fromUtf8(value));
    }
    // The caller's header lines are joined on as they are, and LoopbackRequest puts its own next
    // line straight after them, hence the CR LF each must end with.
    return LoopbackRequest(port, "POST", path,
                           "Content-Type: application/x-www-form-urlencoded\r\n" + headers, body,
                           timeoutMs);
}

LoopbackReply LoopbackRequest(quint16 port, const QByteArray &method, const QByteArray &path,
                              const QByteArray &headers, const QByteArray &body, int timeoutMs)
{
    LoopbackReply reply;
    // One deadline covers both connecting and reading, so the time spent on the first is missing
    // from the second.
    const QDeadlineTimer deadline(timeoutMs);
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(int(deadline.remainingTime()))) {
        reply.error = QStringLiteral("no connection: ") + socket.errorString();
        return reply;
    }
    // HTTP/1.0 with "Connection: close": the answer is the whole stream, never chunked.
    QByteArray request = method + ' ' + path +
                         " HTTP/1.0\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
                         "\r\nConnection: close\r\n" + headers;
    // The server needs the length to know where the body ends, as the connection stays open for
    // the answer; an empty body sends 0.
    if (method != "GET")
        request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    socket.write(request + "\r\n" + body);
    QByteArray raw;
    while (socket.state() == QAbstractSocket::ConnectedState || socket.bytesAvailable() > 0) {
        // Waits only when nothing is buffered. The minimum of 1 ms covers a deadline that runs out
        // between the check and the call.
        if (socket.bytesAvailable() == 0 && !deadline.hasExpired())
            socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
        raw += socket.readAll();
        // Whatever came before the time-out is dropped: the reply keeps status 0 and has no
        // headers or body.
        if (deadline.hasExpired()) {
            reply.error = QStringLiteral("no complete answer within %1 ms").arg(timeoutMs);
            return reply;
        }
    }
    raw += socket.readAll();

    const qsizetype end = raw.indexOf("\r\n\r\n");
    if (end < 0) {
        reply.error = QStringLiteral("no header end in: ") + QString::fromLatin1(raw.left(200));
        return reply;
    }
    // Splitting at LF leaves a CR at the line ends, which trimmed() removes. "HTTP/1.0 302 Found"
    // then splits at the blanks, and its second part gives 302.
    QList<QByteArray> lines = raw.left(end).split('\n');
    const QList<QByteArray> statusLine = lines.takeFirst().trimmed().split(' ');
    reply.status = statusLine.size() >= 2 ? statusLine.at(1).toInt() : 0;
    for (const QByteArray &line : lines) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            reply.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    // The 4 bytes skipped are the CR LF CR LF found above; the rest is the body, byte for byte.
    reply.body = raw.mid(end + 4);
    if (reply.status == 0)
        reply.error = QStringLiteral("no status in: ") + QString::fromLatin1(raw.left(200));
    return reply;
}

QString PhpLintError(const QString &file)
{
    const QString php = QStandardPaths::findExecutable(QStringLiteral("php"));
    if (php.isEmpty())
        return QString();
    QProcess process;
    // With both streams merged, php's message is returned whichever of them it was written to.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(php, {QStringLiteral("-l"), file});
    process.waitForFinished(30000);
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0
               ? QString()
               : QString::fromUtf8(process.readAll());
}

QByteArray PhpOutput(const QString &code)
{
    const QString php = QStandardPaths::findExecutable(QStringLiteral("php"));
    if (php.isEmpty())
        return QByteArray();
    QProcess process;
    process.start(php, {QStringLiteral("-r"), code});
    // Only a hang should end the wait: password hashing scripts take long on a loaded machine.
    process.waitForFinished(180000);
    // Standard output alone is returned; warnings that php writes to its error stream are not in
    // it.
    return process.readAllStandardOutput();
}

// Port 0 lets the system choose. The probe stops listening on return, so the number is free but
// not reserved; 0 means that listening failed.
quint16 FreeLoopbackPort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

bool WaitUntilAccepting(quint16 port, const QProcess &process, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (process.state() == QProcess::NotRunning)
            return false;
        // Each try takes a new socket. A refused connection returns at once, so the pause below
        // keeps the loop from spinning.
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (socket.waitForConnected(200))
            return true;
        QThread::msleep(50);
    }
    return false;
}

bool PhpServer::available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("php")).isEmpty();
}

PhpServer::PhpServer(const QString &root, const QString &workFolder)
    : m_root(root)
    , m_work(workFolder)
{}

// Does nothing for a null or ended process. Otherwise it can block for up to 8 seconds: 5 after
// the request to end and 3 after the kill.
void StopServerProcess(QProcess *process)
{
    if (!process || process->state() == QProcess::NotRunning)
        return;
    process->terminate();
    if (!process->waitForFinished(5000)) {
        process->kill();
        process->waitForFinished(3000);
    }
}

PhpServer::~PhpServer()
{
    stop();
}

void PhpServer::stop()
{
    // The workers outlive a server that alone is stopped, still answering on its port: the
    // whole process group goes (start() made the server its leader).
    if (m_workers > 1 && m_process && m_process->state() != QProcess::NotRunning &&
        m_process->processId() > 0)
        ::kill(-pid_t(m_process->processId()), SIGTERM);
    // The group signal above does not wait; this call waits for the server process itself. With
    // one worker it is the only stop.
    StopServerProcess(m_process.get());
}

QString PhpServer::mailFile() const
{
    return m_work + QStringLiteral("/mail.txt");
}

// A file that cannot be opened reads as empty, so mail() is empty as long as no message has
// created the mail file.
static QByteArray ReadAll(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray PhpServer::mail() const
{
    return ReadAll(mailFile());
}

QByteArray PhpServer::log() const
{
    return ReadAll(m_work + QStringLiteral("/php-server.log"));
}

// The path follows the port directly and so must begin with a slash. The port is 0 until start()
// has chosen one.
QString PhpServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port) + path;
}

// The path goes out as UTF-8 without percent-encoding: blanks and other special characters must
// already be encoded by the caller.
LoopbackReply PhpServer::get(const QString &path, int timeoutMs) const
{
    return LoopbackGet(m_port, path.toUtf8(), timeoutMs);
}

LoopbackReply PhpServer::post(const QString &path, const LoopbackForm &form,
                              const QByteArray &headers, int timeoutMs) const
{
    return LoopbackPost(m_port, path.toUtf8(), form, headers, timeoutMs);
}

bool PhpServer::start(int timeoutMs)
{
    const QString php = QStandardPaths::findExecutable(QStringLiteral("php"));
    if (php.isEmpty()) {
        m_error = QLatin1String(missingMessage());
        return false;
    }
    // PHP hands sendmail_path to the shell: the capture script's path must need no quoting.
    const QString capture = m_work + QStringLiteral("/sendmail-capture.sh");
    // The check also covers the mail file, which lies in the same folder: no quote in its path can
    // end the quoted name in the script below.
    static const QRegularExpression plainPath(QStringLiteral("^[A-Za-z0-9/._+-]+$"));
    if (!plainPath.match(capture).hasMatch()) {
        m_error = QStringLiteral("the work folder's path needs shell quoting: ") + m_work;
        return false;
    }
    QFile script(capture);
    if (!script.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("cannot write ") + capture;
        return false;
    }
    // The script is written anew at each start, but it appends to the mail file, so messages from
    // an earlier run in the same work folder remain.
    script.write("#!/bin/sh\ncat >> '" + mailFile().toUtf8() + "'\n");
    script.close();
    // A newly written file is not executable, and the shell runs this one as a command.
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // Another program may take the free port before the server binds it: try again then.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Each attempt has its own port and its own QProcess, so arguments, environment and output
        // files are all set again inside the loop.
        m_port = FreeLoopbackPort();
        m_process = std::make_unique<QProcess>();
        m_process->setProgram(php);
        // Tests write a script anew between requests, often within a second: a compiled-code
        // cache that looks at file times only every few seconds would answer with the old one.
        m_process->setArguments({QStringLiteral("-d"), QStringLiteral("sendmail_path=") + capture,
                                 QStringLiteral("-d"), QStringLiteral("opcache.enable=0"),
                                 // Sessions stay in the work folder, not the system's.
                                 QStringLiteral("-d"),
                                 QStringLiteral("session.save_path=") + m_work,
                                 QStringLiteral("-S"), QStringLiteral("127.0.0.1:%1").arg(m_port),
                                 QStringLiteral("-t"), m_root});
        for (const QString &setting : m_ini)
            m_process->setArguments(m_process->arguments() << QStringLiteral("-d") << setting);
        m_process->setWorkingDirectory(m_root);
        if (m_workers > 1) {
            // The process environment replaces the inherited one as a whole; starting from the
            // system's keeps PATH and the rest.
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("PHP_CLI_SERVER_WORKERS"),
                               QString::number(m_workers));
            m_process->setProcessEnvironment(environment);
            // Runs in the child before php does, and makes the group's id equal to the server's
            // process id. stop() needs that, since it signals the group by the negated id.
            m_process->setChildProcessModifier([] { ::setpgid(0, 0); });
        }
        // Both streams share one file. Append mode keeps them from overwriting each other and
        // keeps the output of earlier attempts for the final message.
        m_process->setStandardOutputFile(m_work + QStringLiteral("/php-server.log"),
                                         QIODevice::Append);
        m_process->setStandardErrorFile(m_work + QStringLiteral("/php-server.log"),
                                        QIODevice::Append);
        m_process->start();
        if (!m_process->waitForStarted(timeoutMs)) {
            m_error = QStringLiteral("php did not start: ") + m_process->errorString();
            return false;
        }
        if (WaitUntilAccepting(m_port, *m_process, timeoutMs))
            return true;
        // A server still running but not accepting ends the attempts at once; the next port is
        // tried only after a process that has ended.
        if (m_process->state() != QProcess::NotRunning) {
            stop();
            m_error = QStringLiteral("php accepted no connection within %1 ms").arg(timeoutMs);
            return false;
        }
    }
    m_error = QStringLiteral("php ended at start: ") + QString::fromUtf8(log());
    return false;
}
