#pragma once

#include <QString>
#include <QStringList>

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

// The command line by which the sites step hands a site to a second program instance: the site
// file in double quotes, a blank and its check token (the MD5 of the path followed by the path's
// 8-letter code word). A second instance runs beside the first only with such a command line.
QString BuildParamStr(const QString &SiteFN);
// The same two values as separate program arguments (the site file and its check token), for
// starting the second instance without a shell.
QStringList BuildParamList(const QString &SiteFN);
// True when the program's arguments (the program itself left out) are exactly a site file that
// ends with "site13.xml" and exists, and its check token.
bool CheckParamStr(const QStringList &arguments);
