// Snapshots give files that editors change in place (a message catalogue, a watermarked
// picture) the save-or-discard behaviour of the site document: the state of such a file at the
// last save is kept until the next save, and put back when the site is opened again after an
// opening that ended without saving.
#include "model/uqxSite.h"

#include "SharedUni/sNKCodePages.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsTextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

static const QString SnapshotSeparator = QStringLiteral("(--)");
static const QString DeletionPrefix = QStringLiteral("[todel]");

static QString SnapshotFolder(const TQxSite &site)
{
    return site.FDirData + QStringLiteral("_temp/gc_snapfiles/");
}

[[noreturn]] static void ThrowCopyError(const QFile &source, const QString &target)
{
    throw std::runtime_error(QStringLiteral("Cannot copy \"%1\" to \"%2\": %3")
                                 .arg(source.fileName(), target, source.errorString())
                                 .toStdString());
}

bool TQxSite::GCSnapshotFile(const QString &filename)
{
    // Only files of this site folder; paths are compared with their case, as the file system
    // does, so that a same-named folder elsewhere is never taken for the site's.
    if (!filename.startsWith(FDirRoot))
        return false;
    QString name = filename.mid(FDirRoot.size());
    name.replace(u'/', SnapshotSeparator);
    const QString folder = SnapshotFolder(*this);
    if (!QDir().mkpath(folder))
        return false;
    if (QFileInfo::exists(folder + name) || QFileInfo::exists(folder + DeletionPrefix + name))
        return true;
    if (!QFileInfo::exists(filename))
        return WriteTextFileEnc(folder + DeletionPrefix + name, QStringLiteral("file to delete"),
                                TEncoding::ANSI);
    // A copy cut short (a full disk) must not stand for the file: the next opening would put it
    // back in place of the real one.
    QFile source(filename);
    if (source.copy(folder + name))
        return true;
    QFile::remove(folder + name);
    return false;
}

// The path below the site folder that a snapshot name stands for; empty when it would leave
// the site folder (a snapshot folder taken from elsewhere must not write outside the site).
static QString SnapshotTarget(const QString &name)
{
    QString relative = name;
    const int prefix = relative.indexOf(DeletionPrefix);
    if (prefix >= 0)
        relative.remove(prefix, DeletionPrefix.size());
    relative.replace(SnapshotSeparator, QStringLiteral("/"));
    const QStringList parts = relative.split(u'/');
    for (const QString &part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return QString();
    }
    return relative;
}

void TQxSite::GCRestoreSnapshots()
{
    const QString folder = SnapshotFolder(*this);
    if (!QFileInfo(folder).isDir())
        return;
    const QStringList names =
        QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &name : names) {
        const QString snapshot = folder + name;
        const QString relative = SnapshotTarget(name);
        if (!relative.isEmpty()) {
            const QString target = FDirRoot + relative;
            if (!name.startsWith(DeletionPrefix)) {
                QDir().mkpath(QFileInfo(target).absolutePath());
                if (QFileInfo(target).isFile() || QFileInfo(target).isSymLink())
                    QFile::remove(target);
                QFile source(snapshot);
                if (!source.copy(target))
                    ThrowCopyError(source, target);
            } else if (!QFileInfo(target).isDir()) {
                QFile::remove(target);
            }
        }
        QFile::remove(snapshot);
    }
    GCClearSnapshots();
}

void TQxSite::GCClearSnapshots()
{
    DeleteFolder(FDirData + QStringLiteral("_temp/gc_snapfiles"));
}
