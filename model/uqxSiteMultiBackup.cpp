// Backups of several sites: the rows of the list, archive names and the backup values written
// back into the other sites' documents.
#include "model/uqxSiteMultiBackup.h"

#include "SharedUni/sNKCypher.h"
#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsText.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxSiteList.h"
#include "model/uqxSiteLock.h"
#include "model/uqxStoredSecrets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <unistd.h>

// The seed the site's backup-password accessor protects the password with.
static quint16 MultiBackupPasswordSeed()
{
    return StoredSecretSeed(QStringLiteral("BackupPasswordSeed"), 58213);
}

QList<TQxMultiBackupEntry> MultiBackupEntries(const TQxSiteMetaList &sites)
{
    QList<TQxMultiBackupEntry> entries;
    for (int i = 0; i < sites.Count(); ++i) {
        const TQxSiteMeta &meta = sites.Objects(i);
        if (!QFileInfo(meta.sitefile).isFile())
            continue;
        TQxMultiBackupEntry entry;
        entry.sitefile = QFileInfo(meta.sitefile).absoluteFilePath();
        entry.folder = ExtractFilePath(entry.sitefile);
        entry.title = meta.title;
        entry.name = meta.backup_name.isEmpty()
                         ? CleanFileName(meta.title, QString(), QStringLiteral("-"))
                         : meta.backup_name;
        if (entry.name.endsWith(QStringLiteral(".wga"), Qt::CaseInsensitive))
            entry.name.chop(4);
        if (!meta.backup_password.isEmpty())
            entry.password = RevealStoredValue(meta.backup_password, MultiBackupPasswordSeed());
        entry.comment = meta.backup_comment;
        entries.append(entry);
    }
    return entries;
}

static QString CounterName(const QString &name, int counter)
{
    return counter == 0 ? name + QStringLiteral(".wga")
                        : name + u'-' + QStringLiteral("%1").arg(counter, 4, 10, QChar(u'0')) +
                              QStringLiteral(".wga");
}

QString UniqueBackupFileName(const QString &folder, const QString &name)
{
    for (int counter = 0;; ++counter) {
        const QString candidate = folder + CounterName(name, counter);
        if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink())
            return candidate;
    }
}

QString ReserveTemporaryArchive(const QString &folder)
{
    QTemporaryFile file(folder + QStringLiteral("_temp-XXXXXXXX.zip"));
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    file.close();
    return file.fileName();
}

// Renames without ever replacing a file: renameat2's no-replace flag where the file system has
// it, else a hard link (which fails on an existing name) and the removal of the old name.
static bool RenameNoReplace(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) ==
        0)
        return true;
    if (errno == EEXIST)
        return false;
#endif
    if (::link(source.constData(), target.constData()) == 0) {
        ::unlink(source.constData());
        return true;
    }
    return false;
}

QString MoveArchiveIntoPlace(const QString &tempArchive, const QString &folder, const QString &name,
                             bool bOverwrite)
{
    if (bOverwrite) {
        // rename() replaces the target in one step: there is never a moment without an archive.
        const QString target = folder + name + QStringLiteral(".wga");
        return std::rename(QFile::encodeName(tempArchive).constData(),
                           QFile::encodeName(target).constData()) == 0
                   ? target
                   : QString();
    }
    // Another window may take the free name between the look and the move: the move itself
    // refuses a taken name, and the next one is tried.
    for (int tries = 0; tries < 10000; ++tries) {
        const QString target = UniqueBackupFileName(folder, name);
        if (RenameNoReplace(tempArchive, target))
            return target;
        if (!QFileInfo::exists(target))
            return QString();
    }
    return QString();
}

TQxOtherSiteUpdate UpdateOtherSiteBackupValues(const TQxMultiBackupEntry &entry,
                                               TQxSiteLock *heldLock)
{
    TQxSiteLock lock;
    if (!heldLock && (TQxSiteLock::IsSiteLocked(entry.sitefile) || !lock.LockSite(entry.sitefile)))
        return TQxOtherSiteUpdate::Locked;
    TQxMainServices &main = QxMainServices();
    // The object made on the other site only serves this write; the window's own site stays the
    // current one.
    TQxSite *const current = main.FCurrentSite;
    const auto restore = qScopeGuard([&main, current] { main.FCurrentSite = current; });
    try {
        TQxSite site(entry.sitefile, false);
        const quint16 seed = MultiBackupPasswordSeed();
        bool changed = false;
        if (QxSettings::Get(site, TQxSite::kRowLastArchiveName) != entry.name) {
            QxSettings::Set(site, TQxSite::kRowLastArchiveName, entry.name);
            changed = true;
        }
        if (site.ArchivePassword() != entry.password) {
            QxSettings::Set(site, TQxSite::kRowBackupPassword,
                            entry.password.isEmpty() ? QString()
                                                     : EncryptStoredValue(entry.password, seed));
            QxSettings::Set(site, TQxSite::kRowBackupPasswordCheck, StoredSecretCheck(seed));
            changed = true;
        }
        if (QxSettings::Get(site, TQxSite::kRowBackupComment) != entry.comment) {
            QxSettings::Set(site, TQxSite::kRowBackupComment, entry.comment);
            changed = true;
        }
        if (!changed)
            return TQxOtherSiteUpdate::Unchanged;
        QxSettings::Set(site, TQxSite::kRowLastBackupDate, Now());
        return site.Save(true) ? TQxOtherSiteUpdate::Updated : TQxOtherSiteUpdate::Failed;
    } catch (const std::exception &) {
        return TQxOtherSiteUpdate::Failed;
    }
}
