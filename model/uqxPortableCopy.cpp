#include "model/uqxPortableCopy.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKProgress.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "locale/uqxTranslate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

static const QString ProgramMajor = QString::number(ZANVO_VERSION_MAJOR);

QString PortableFolderName()
{
    return u"PortableZanvo"_s + ProgramMajor;
}

// A folder path with "/" separators, no "." or ".." parts and no final "/" (the root stays "/").
static QString CleanFolder(const QString &folder)
{
    return QDir::cleanPath(QString(folder).replace(u'\\', u'/'));
}

static QString Slashed(const QString &folder)
{
    const QString clean = CleanFolder(folder);
    return clean.endsWith(u'/') ? clean : clean + u'/';
}

// True when path lies strictly inside folder (both clean, as CleanFolder gives them).
static bool IsInside(const QString &path, const QString &folder)
{
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    return path.size() > prefix.size() && path.startsWith(prefix);
}

static bool IsSameOrInside(const QString &path, const QString &folder)
{
    return path == folder || IsInside(path, folder);
}

// The path with every link of its existing part resolved: the deepest existing folder made
// canonical, followed by the parts that do not exist yet.
static QString ResolvedPath(const QString &path)
{
    QString existing = CleanFolder(path);
    QString rest;
    while (!QFileInfo(existing).exists()) {
        const qsizetype slash = existing.lastIndexOf(u'/');
        if (slash <= 0) {
            rest = existing.mid(slash + 1) + (rest.isEmpty() ? QString() : u'/' + rest);
            existing = u"/"_s;
            break;
        }
        rest = existing.mid(slash + 1) + (rest.isEmpty() ? QString() : u'/' + rest);
        existing = existing.left(slash);
    }
    QString canonical = QFileInfo(existing).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = existing;
    if (rest.isEmpty())
        return canonical;
    return CleanFolder(canonical + u'/' + rest);
}

QString PortableFolderOfPick(const QString &picked)
{
    QString folder = IncludeTrailingBackslash(QString(picked).replace(u'\\', u'/'));
    const QString ending = u'/' + PortableFolderName() + u'/';
    if (!folder.endsWith(ending, Qt::CaseInsensitive) &&
        folder.compare(ending.mid(1), Qt::CaseInsensitive) != 0)
        folder += PortableFolderName() + u'/';
    return folder;
}

QString PortableParentFolder(const QString &portableDir)
{
    const QString clean = CleanFolder(portableDir);
    const qsizetype slash = clean.lastIndexOf(u'/');
    if (slash < 0)
        return QString();
    return slash == 0 ? u"/"_s : clean.left(slash) + u'/';
}

bool IsOnSameStorageDevice(const QString &first, const QString &second)
{
    const QStorageInfo a(first);
    const QStorageInfo b(second);
    if (!a.isValid() || !b.isValid())
        return false;
    if (a.device() != b.device())
        return false;
    // Memory and network file systems share one device name for every mount ("tmpfs"): only
    // a device file names one device.
    return a.device().startsWith("/dev/") || a.rootPath() == b.rootPath();
}

QString StorageDeviceName(const QString &folder)
{
    const QStorageInfo info(folder);
    if (!info.isValid())
        return folder;
    const QString device = QString::fromLocal8Bit(info.device());
    return device.startsWith(u"/dev/"_s) ? device : info.rootPath();
}

TQxPortableRefusal CheckPortableFolder(const QString &portableDir, const QString &programDir,
                                       const TQxSameDeviceTest &sameDevice)
{
    if (portableDir.trimmed().isEmpty())
        return TQxPortableRefusal::NoFolder;
    const QString parent = PortableParentFolder(portableDir);
    if (parent.isEmpty() || !QFileInfo(parent).isDir())
        return TQxPortableRefusal::Unavailable;
    const TQxSameDeviceTest &test = sameDevice ? sameDevice : IsOnSameStorageDevice;
    if (test(parent, programDir))
        return TQxPortableRefusal::SameDevice;
    return TQxPortableRefusal::None;
}

// Every file of the folder's tree (names beginning with "." left out, links not followed).
static QStringList FilesOfTree(const QString &folder)
{
    QStringList files;
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        FindFilesRecursive(Slashed(folder) + u"*.*"_s, &files, true);
    return files;
}

// The installer's own files and the launcher folder stay out of the program's copy.
static bool IsLeftOutOfApp(const QString &path)
{
    return path.contains(u"/Portable/"_s, Qt::CaseInsensitive) ||
           path.contains(u"unins000.dat"_s, Qt::CaseInsensitive) ||
           path.contains(u"unins000.exe"_s, Qt::CaseInsensitive);
}

TQxPortableSendPlan PlanPortableSend(const QString &portableDir, const TQxPortableFolders &folders,
                                     const QStringList &siteFolders)
{
    TQxPortableSendPlan plan;
    plan.PortableDir = Slashed(portableDir);
    plan.AppDir = plan.PortableDir + u"App/Zanvo"_s + ProgramMajor + u'/';
    const QString dataTarget = plan.PortableDir + u"Data/"_s;
    const QString portable = CleanFolder(plan.PortableDir);

    // The launcher lies at the root of the portable folder.
    const QString launcher = Slashed(folders.DataDir) + u"Portable/"_s;
    for (const QString &file : FilesOfTree(launcher))
        plan.Files.append({file, plan.PortableDir + file.mid(launcher.size())});

    // Longest first would change which folder wins; the order is program, data, sites, the
    // folder of the open site.
    const QList<QPair<QString, QString>> mapping = {
        {Slashed(folders.ProgramDir), plan.AppDir},
        {Slashed(folders.DataDir), plan.AppDir},
        {Slashed(folders.SitesDir), dataTarget},
        {folders.OpenSiteParentDir.isEmpty() ? QString() : Slashed(folders.OpenSiteParentDir),
         dataTarget},
    };

    QStringList sources = FilesOfTree(folders.ProgramDir);
    if (Slashed(folders.DataDir) != Slashed(folders.ProgramDir))
        sources += FilesOfTree(folders.DataDir);
    for (qsizetype i = sources.size() - 1; i >= 0; --i)
        if (IsLeftOutOfApp(sources.at(i)))
            sources.removeAt(i);
    for (const QString &site : siteFolders)
        sources += FilesOfTree(site);

    QSet<QString> seen;
    for (const QString &source : std::as_const(sources)) {
        // A portable folder inside a copied tree would otherwise be copied into itself.
        if (IsInside(CleanFolder(source), portable) || seen.contains(source))
            continue;
        seen.insert(source);
        QString target;
        for (const auto &[from, to] : mapping) {
            if (!from.isEmpty() && source.startsWith(from)) {
                target = to + source.mid(from.size());
                break;
            }
        }
        plan.Files.append({source, target});
    }
    return plan;
}

static QString TransferText(int number, int count)
{
    QString text = _("Transferring file %d on %d");
    for (int value : {number, count}) {
        const qsizetype at = text.indexOf(u"%d"_s);
        if (at >= 0)
            text.replace(at, 2, QString::number(value));
    }
    return text;
}

TQxPortableRunResult RunPortableCopy(const QList<TQxPortableFile> &files, TNKProgress &progress)
{
    TQxPortableRunResult result;
    const int count = int(files.size());
    progress.SetRange(0, count);
    progress.SetPosition(0);
    for (int i = 0; i < count; ++i) {
        const TQxPortableFile &file = files.at(i);
        progress.SetText(TransferText(i + 1, count));
        QCoreApplication::processEvents();
        if (file.Target.isEmpty()) {
            result.End = TQxPortableRunResult::Unmapped;
            result.UnmappedFile = file.Source;
            return result;
        }
        progress.Step();
        const bool newer =
            !QFileInfo::exists(file.Target) ||
            QFileInfo(file.Target).lastModified() < QFileInfo(file.Source).lastModified();
        if (newer) {
            if (CopyFileIfNewer(file.Source, file.Target))
                ++result.Copied;
            else
                ++result.Failed;
        }
        if (progress.HasCancelled()) {
            result.End = TQxPortableRunResult::Cancelled;
            return result;
        }
    }
    return result;
}

bool WritePortableAppFiles(const QString &appDir, const QStringList &settingsLines)
{
    const QString folder = Slashed(appDir);
    if (!QDir().mkpath(folder))
        return false;
    bool ok = WriteFileAtomically(folder + u"Zanvo.portable"_s, QByteArray());
    TMemIniFile settings(folder + u"Zanvo.ini"_s);
    settings.SetStrings(settingsLines);
    settings.WriteString(u"General"_s, u"MRU"_s, QString());
    settings.WriteString(u"General"_s, u"LastSiteOpened"_s, QString());
    return settings.UpdateFile() && ok;
}

TQxPortableMapping MapPortableSite(const QString &siteFolder, const QString &portableDir,
                                   const QString &sitesDir, QString *localFolder)
{
    if (localFolder)
        localFolder->clear();
    const QString data = CleanFolder(Slashed(portableDir) + u"Data"_s);
    const QString source = CleanFolder(siteFolder);
    if (!IsInside(source, data))
        return TQxPortableMapping::OutsidePortable;
    const QString sites = CleanFolder(sitesDir);
    const QString local = CleanFolder(sites + u'/' + source.mid(data.size() + 1));
    // As text, then with the links of what exists resolved: a link inside the sites folder may
    // lead anywhere.
    const QString resolvedSites = ResolvedPath(sites);
    const QString resolvedLocal = ResolvedPath(local);
    if (!IsInside(local, sites) || !IsInside(resolvedLocal, resolvedSites))
        return TQxPortableMapping::OutsideSites;
    const QString resolvedSource = ResolvedPath(source);
    if (IsSameOrInside(resolvedLocal, resolvedSource) ||
        IsSameOrInside(resolvedSource, resolvedLocal))
        return TQxPortableMapping::SameAsSource;
    if (localFolder)
        *localFolder = local + u'/';
    return TQxPortableMapping::Ok;
}

namespace {
// A folder of the sites folder that a fetch fills or empties; removed with what it holds unless
// its content was moved into place.
struct TStaging
{
    QString Folder;
    bool Failed = false;
};
} // namespace

// A new empty folder of the sites folder, so that a rename into the site's place stays on its
// file system.
static QString MakeStagingFolder(const QString &sitesDir, const QString &kind)
{
    QTemporaryDir staging(Slashed(sitesDir) + u".zanvo-"_s + kind + u"-XXXXXX"_s);
    if (!staging.isValid())
        return QString();
    staging.setAutoRemove(false);
    return Slashed(staging.path());
}

// Puts the complete staging copy in the place of the local site: the old site is first moved
// aside and comes back when the second rename fails.
static bool ReplaceByRenames(const QString &staging, const QString &local, const QString &sitesDir)
{
    const QString target = CleanFolder(local);
    QString aside;
    QString asideHolder;
    if (QFileInfo::exists(target)) {
        asideHolder = MakeStagingFolder(sitesDir, u"old"_s);
        if (asideHolder.isEmpty())
            return false;
        aside = asideHolder + u"site"_s;
        if (!QDir().rename(target, aside)) {
            DeleteFolder(asideHolder);
            return false;
        }
    } else if (!QDir().mkpath(QFileInfo(target).path())) {
        return false;
    }
    // The portable copy carries no repository: the local site's versions stay with it, and the
    // next save commits what came from the key.
    const QString stagingDir = Slashed(CleanFolder(staging));
    QStringList carried;
    if (!aside.isEmpty())
        for (const QString &name : {u".git"_s, u".gitignore"_s}) {
            const QString from = Slashed(aside) + name;
            if (QFileInfo::exists(from) && !QFileInfo::exists(stagingDir + name) &&
                QDir().rename(from, stagingDir + name))
                carried.append(name);
        }
    if (!QDir().rename(CleanFolder(staging), target)) {
        for (const QString &name : std::as_const(carried))
            QDir().rename(stagingDir + name, Slashed(aside) + name);
        if (!aside.isEmpty() && !QDir().rename(aside, target))
            LogEvent(u"The site could not be put back; it lies in "_s + aside);
        else if (!asideHolder.isEmpty())
            DeleteFolder(asideHolder);
        return false;
    }
    if (!asideHolder.isEmpty())
        DeleteFolder(asideHolder);
    return true;
}

TQxPortableFetchResult RunPortableFetch(const QList<TQxPortableFetchSite> &sites,
                                        const QString &sitesDir, TNKProgress &progress)
{
    TQxPortableFetchResult result;
    QList<TStaging> stagings;
    QList<TQxPortableFile> files;
    QList<int> siteOfFile;
    for (int s = 0; s < sites.size(); ++s) {
        TStaging staging;
        staging.Folder = MakeStagingFolder(sitesDir, u"fetch"_s);
        staging.Failed = staging.Folder.isEmpty();
        stagings.append(staging);
        if (staging.Failed)
            continue;
        const QString source = Slashed(sites.at(s).Source);
        for (const QString &file : FilesOfTree(source)) {
            files.append({file, staging.Folder + file.mid(source.size())});
            siteOfFile.append(s);
        }
    }
    const auto removeStagings = [&stagings] {
        for (const TStaging &staging : std::as_const(stagings))
            if (!staging.Folder.isEmpty() && QFileInfo::exists(staging.Folder))
                DeleteFolder(staging.Folder);
    };

    const int count = int(files.size());
    progress.SetRange(0, count);
    progress.SetPosition(0);
    for (int i = 0; i < count; ++i) {
        progress.SetText(TransferText(i + 1, count));
        QCoreApplication::processEvents();
        progress.Step();
        // The staging folder starts empty: every file must arrive.
        if (!CopyFileIfNewer(files.at(i).Source, files.at(i).Target))
            stagings[siteOfFile.at(i)].Failed = true;
        if (progress.HasCancelled()) {
            result.Cancelled = true;
            removeStagings();
            return result;
        }
    }

    for (int s = 0; s < sites.size(); ++s) {
        const QString local = Slashed(sites.at(s).Local);
        if (!stagings.at(s).Failed &&
            ReplaceByRenames(stagings.at(s).Folder, local, sitesDir))
            result.Replaced.append(local);
        else
            result.Failed.append(local);
    }
    removeStagings();
    return result;
}
