#include "model/uqxSiteLock.h"

#include "SharedUni/sNKCypher.h"
#include "SharedUni/sNKUtilsNames.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSet>
#include <QStandardPaths>

// The lock folder: the user's runtime folder, or the temporary folder where the session has none.
static QString LockFolder()
{
    QString Folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (Folder.isEmpty())
        Folder = QDir::tempPath();
    return Folder;
}

// Only a dead owner makes a lock stale: a site may stay open for days, so the age of the lock
// file says nothing.
static void SetOwnerOnlyStale(QLockFile &ALock)
{
    ALock.setStaleLockTime(0);
}

// The sites whose lock this instance holds, by the name the lock was taken with.
static QSet<QString> &HeldSites()
{
    static QSet<QString> sites;
    return sites;
}

TQxSiteLock::TQxSiteLock() = default;

TQxSiteLock::~TQxSiteLock()
{
    UnlockSite();
}

bool TQxSiteLock::LockSite(const QString &SiteFN)
{
    UnlockSite();
    const QString FileName = LockFileName(SiteFN);
    QDir().mkpath(QFileInfo(FileName).path());
    auto Lock = std::make_unique<QLockFile>(FileName);
    SetOwnerOnlyStale(*Lock);
    // A lock whose owner died is taken over here; one held by a live owner, another object of
    // this process included, makes the attempt fail at once.
    if (!Lock->tryLock(0))
        return false;
    FLock = std::move(Lock);
    FSiteFN = SiteFN;
    HeldSites().insert(SiteFN);
    return true;
}

void TQxSiteLock::UnlockSite()
{
    if (FLock)
        HeldSites().remove(FSiteFN);
    FLock.reset();
    FSiteFN.clear();
}

bool TQxSiteLock::IsSiteLocked(const QString &SiteFN)
{
    const QString FileName = LockFileName(SiteFN);
    if (!QFileInfo::exists(FileName))
        return false;
    // A probe that gets the lock proves there is no live owner (a stale file is cleared on the
    // way) and gives it back at once; a live owner's file, this process's own included, makes
    // the probe fail without touching it.
    QLockFile Probe(FileName);
    SetOwnerOnlyStale(Probe);
    if (!Probe.tryLock(0))
        return true;
    Probe.unlock();
    return false;
}

bool TQxSiteLock::HoldsSiteLock(const QString &SiteFN)
{
    return HeldSites().contains(SiteFN);
}

QString TQxSiteLock::LockFileName(const QString &SiteFN)
{
    return LockFolder() + QStringLiteral("/Zanvo_Site_") + MD5HexUTF8(SiteFN) +
           QStringLiteral(".lock");
}

static QString SiteParamToken(const QString &SiteFN)
{
    return MD5Hex(SiteFN + MakePronounceableCode(8, SiteFN, true, false));
}

QString BuildParamStr(const QString &SiteFN)
{
    return u'"' + SiteFN + QStringLiteral("\" ") + SiteParamToken(SiteFN);
}

QStringList BuildParamList(const QString &SiteFN)
{
    return {SiteFN, SiteParamToken(SiteFN)};
}

bool CheckParamStr(const QStringList &arguments)
{
    if (arguments.size() != 2)
        return false;
    const QString &SiteFN = arguments.at(0);
    return SiteFN.endsWith(QLatin1String("site13.xml")) && QFileInfo(SiteFN).isFile() &&
           arguments.at(1) == SiteParamToken(SiteFN);
}
