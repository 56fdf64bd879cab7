/*
 * Runs a Python mail server as a child process and reads back what it received from files in a
 * temporary folder. The constructor prepares a certificate, starts the script and waits for one
 * line with the ports; a failure on the way leaves an error text and port 0. The reading methods
 * never talk to the process, so they return what the files hold at the moment of the call.
 */
#include "support/SmtpSink.h"

#include "support/HttpServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

SmtpSink::SmtpSink(Mode mode)
{
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/python3"))) {
        m_error = QStringLiteral("/usr/bin/python3 is not installed");
        return;
    }
    const QString cert = m_folder.filePath(QStringLiteral("server.pem"));
    const QString key = m_folder.filePath(QStringLiteral("server.key"));
    if (!TestHttpServer::writeServerCertificate(cert, key)) {
        m_error = QStringLiteral("No test certificate: ") + TestHttpServer::certificateError();
        return;
    }
    const QString modeName = mode == Mode::NoTls    ? QStringLiteral("notls")
                             : mode == Mode::Refuse ? QStringLiteral("refuse")
                                                    : QStringLiteral("starttls");
    // Errors of the script show up in the test's own output, while standard output stays readable
    // for the ports line.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral(ZANVO_SMTP_SINK_SCRIPT), m_folder.path(), cert, key, user(),
                     password(), modeName});
    if (!m_process.waitForStarted(5000) || !m_process.waitForReadyRead(10000)) {
        m_error = QStringLiteral("The SMTP sink did not start");
        return;
    }
    const QList<QByteArray> words = m_process.readLine().trimmed().split(' ');
    // A line such as "PORTS 2525 4650" gives port 2525 and implicit TLS port 4650.
    if (words.size() != 3 || words.at(0) != "PORTS") {
        m_error = QStringLiteral("The SMTP sink did not tell its ports");
        return;
    }
    m_tlsPort = quint16(words.at(2).toUInt());
    m_port = quint16(words.at(1).toUInt());
}

SmtpSink::~SmtpSink()
{
    if (m_process.state() != QProcess::NotRunning) {
        // Closing the child's input asks it to end; it is killed only after three seconds. The
        // second wait lets it finish before the folder is removed.
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
}

static QByteArray readAll(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<QByteArray> SmtpSink::messages() const
{
    QList<QByteArray> result;
    // Numbering starts at 1 and stops at the first gap: with files 1, 2 and 4, two messages are
    // returned.
    for (int n = 1; QFileInfo::exists(m_folder.filePath(QStringLiteral("msg-%1.eml").arg(n))); ++n)
        result << readAll(m_folder.filePath(QStringLiteral("msg-%1.eml").arg(n)));
    return result;
}

QList<QStringList> SmtpSink::envelopes() const
{
    QList<QStringList> result;
    for (int n = 1; QFileInfo::exists(m_folder.filePath(QStringLiteral("msg-%1.env").arg(n))); ++n)
        result << QString::fromUtf8(readAll(m_folder.filePath(QStringLiteral("msg-%1.env").arg(n))))
                      .split(u'\n', Qt::SkipEmptyParts);
    return result;
}

QStringList SmtpSink::transcript() const
{
    // A missing transcript reads as empty bytes and so gives an empty list.
    return QString::fromUtf8(readAll(m_folder.filePath(QStringLiteral("transcript.txt"))))
        .split(u'\n', Qt::SkipEmptyParts);
}
