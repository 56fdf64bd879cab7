/*
 * Keeps node processes running and exchanges one line of JSON with them per request. Ask looks up
 * the server for a script and its arguments in a map of the calling thread, creates it on first
 * use, and lets it start node when it is not running. A request blocks until a full answer line or
 * a timeout, and a timeout stops the process.
 */
#include "support/NodeServer.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QProcess>
#include <QThread>

#include <map>
#include <memory>
#include <utility>

namespace {

class TServer
{
public:
    TServer(QString script, QStringList arguments)
        : FScript(std::move(script))
        , FArguments(std::move(arguments))
    {}
    ~TServer() { Stop(); }

    QJsonObject Ask(const QJsonObject &request, QString &error, int timeoutMs)
    {
        if (!Start(error))
            return {};
        // Compact JSON holds no raw line break, so the added one marks the end of the request.
        FNode.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
        QByteArray line;
        while (!line.endsWith('\n')) {
            // An answer may come in pieces, and timeoutMs applies to each wait, not to the whole
            // answer. Data already buffered is read first, as waiting would look for new data.
            if (FNode.bytesAvailable() == 0 && !FNode.waitForReadyRead(timeoutMs)) {
                error = QString::fromUtf8(FNode.readAllStandardError()).left(2000);
                if (error.isEmpty())
                    error = FScript + QStringLiteral(" did not answer");
                // Stopped so that a late answer cannot be taken for the next request's.
                Stop();
                return {};
            }
            line += FNode.readLine();
        }
        return QJsonDocument::fromJson(line).object();
    }

    void Stop()
    {
        if (FNode.state() == QProcess::NotRunning)
            return;
        // Closing its input lets node finish by itself; it is killed if it still runs after five
        // seconds.
        FNode.closeWriteChannel();
        if (!FNode.waitForFinished(5000))
            FNode.kill();
        FNode.waitForFinished(1000);
    }

private:
    bool Start(QString &error)
    {
        if (FNode.state() == QProcess::Running)
            return true;
        FNode.start(QStringLiteral("node"), QStringList{FScript} + FArguments);
        if (FNode.waitForStarted(30000))
            return true;
        error = QStringLiteral("node did not start: ") + FNode.errorString();
        return false;
    }

    QString FScript;
    QStringList FArguments;
    QProcess FNode;
};

using TServers = std::map<std::pair<QString, QStringList>, std::unique_ptr<TServer>>;

// A process belongs to the thread that started it.
TServers &Servers()
{
    thread_local TServers *servers = [] {
        auto *made = new TServers;
        // Stopped with the application, while its event dispatcher still exists; without one,
        // node ends by itself when the test program's end closes its input.
        if (QCoreApplication::instance() &&
            QCoreApplication::instance()->thread() == QThread::currentThread())
            qAddPostRoutine([] { Servers().clear(); });
        return made;
    }();
    return *servers;
}

} // namespace

QJsonObject NodeServer::Ask(const QString &script, const QStringList &arguments,
                            const QJsonObject &request, QString &error, int timeoutMs)
{
    error.clear();
    std::unique_ptr<TServer> &server = Servers()[{script, arguments}];
    if (!server)
        server = std::make_unique<TServer>(script, arguments);
    return server->Ask(request, error, timeoutMs);
}
