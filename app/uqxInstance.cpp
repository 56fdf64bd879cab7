/*
 * Lets one process at a time hold a lock file, and lets later starts signal it through a local
 * server. The owner calls TryLock first and then Listen, which refuses without the lock. A later
 * start calls BringRunningInstanceForward, where the connection itself is the whole message.
 */
#include "app/uqxInstance.h"

#include "SharedUni/sNKLog.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

TQxInstance::TQxInstance(const QString &name)
    : FName(name)
{}

TQxInstance::~TQxInstance()
{
    Unlock();
}

QString TQxInstance::DefaultName()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/Zanvo InstanceMutex");
}

bool TQxInstance::TryLock()
{
    if (FLock)
        return true;
    auto lock = std::make_unique<QLockFile>(FName + QStringLiteral(".lock"));
    // Only a dead owner frees the lock: the program may run for days.
    lock->setStaleLockTime(0);
    // A zero timeout means one attempt without waiting, so a second start learns at once that it
    // is not the first.
    if (!lock->tryLock(0))
        return false;
    FLock = std::move(lock);
    return true;
}

bool TQxInstance::IsLocked() const
{
    return FLock != nullptr;
}

void TQxInstance::Unlock()
{
    // The server goes before the lock: once the lock is free another process may listen under the
    // same name, and closing late could disturb its server.
    FServer.reset();
    FLock.reset();
}

bool TQxInstance::Listen(std::function<void()> onKnock)
{
    if (!FLock)
        return false;
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    // On Unix a crashed owner leaves its socket file behind, which would make listen fail. Holding
    // the lock means that no live owner's server is removed.
    QLocalServer::removeServer(FName);
    if (!server->listen(FName)) {
        LogEvent(QStringLiteral("Second starts cannot reach this window: ") +
                 server->errorString());
        return false;
    }
    QLocalServer *listening = server.get();
    QObject::connect(listening, &QLocalServer::newConnection, listening,
                     [listening, onKnock = std::move(onKnock)] {
                         // Nothing is read from the sockets. Connections already waiting are
                         // dropped together and answered by a single onKnock.
                         while (QLocalSocket *socket = listening->nextPendingConnection()) {
                             socket->abort();
                             socket->deleteLater();
                         }
                         if (onKnock)
                             onKnock();
                     });
    FServer = std::move(server);
    return true;
}

bool TQxInstance::BringRunningInstanceForward(const QString &name, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    return socket.waitForConnected(timeoutMs);
}
