#pragma once

#include <QString>

#include <functional>
#include <memory>

class QLocalServer;
class QLockFile;

// The one running instance of the program in the user's session. Its name is a path without
// extension: the instance holds the lock file name + ".lock", and listens on the local server of
// that name, through which a later start asks it to come to the front.
class TQxInstance
{
public:
    explicit TQxInstance(const QString &name = DefaultName());
    ~TQxInstance();
    TQxInstance(const TQxInstance &) = delete;
    TQxInstance &operator=(const TQxInstance &) = delete;

    // "Zanvo InstanceMutex" in the user's runtime folder (the temporary folder without one).
    static QString DefaultName();
    QString Name() const { return FName; }

    // True when this process is now the first instance. A lock left by an instance that died is
    // taken over; a live owner's lock is never taken, however long it has been running.
    bool TryLock();
    bool IsLocked() const;
    // Stops listening and gives the lock up.
    void Unlock();

    // Calls onKnock on the UI thread each time a later start knocks. Only the lock's owner
    // listens: it replaces the server a crashed instance left. False without the lock or when
    // the server cannot listen.
    bool Listen(std::function<void()> onKnock);

    // Knocks at the running instance of that name; false when none answers within the time.
    static bool BringRunningInstanceForward(const QString &name, int timeoutMs = 2000);

private:
    QString FName;
    std::unique_ptr<QLockFile> FLock;
    std::unique_ptr<QLocalServer> FServer;
};
