#pragma once

#include <QString>

#include <memory>

class QLockFile;

// The per-site lock: held by the program instance that has the site open, so that a second
// instance does not open it too. It is a lock file named "Zanvo_Site_" + the MD5 of the site
// file path in the user's runtime folder; a lock left by an instance that ended abnormally is
// taken over.
class TQxSiteLock
{
public:
    TQxSiteLock();
    ~TQxSiteLock();
    TQxSiteLock(const TQxSiteLock &) = delete;
    TQxSiteLock &operator=(const TQxSiteLock &) = delete;

    // Takes the lock of the site (giving up one held before); false when another live
    // instance holds it.
    bool LockSite(const QString &SiteFN);
    // Gives up the lock held, if any.
    void UnlockSite();
    // True when some instance, this one included, holds the lock of the site.
    static bool IsSiteLocked(const QString &SiteFN);
    // True when this program instance holds the lock of the site (through any lock object).
    static bool HoldsSiteLock(const QString &SiteFN);

    // The lock file of a site.
    static QString LockFileName(const QString &SiteFN);

private:
    std::unique_ptr<QLockFile> FLock;
    QString FSiteFN;
};
