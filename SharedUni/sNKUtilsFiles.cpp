#include "SharedUni/sNKUtilsFiles.h"

#include "SharedUni/sNKUtilsListing.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKUtilsTextFile.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

// Paths

// Stored paths from older versions use "\"; inside the program every separator is "/". A "\"
// in a real Linux file name cannot be told apart and is read as a separator as well.
static QString Slashed(const QString &path)
{
    QString result = path;
    result.replace(u'\\', u'/');
    return result;
}

// A folder argument ready to have names appended.
static QString SlashedFolder(const QString &folder)
{
    return IncludeTrailingBackslash(Slashed(folder));
}

// The path without final separators ("/" stays "/"), so that link tests see the entry itself.
static QString StripSlash(const QString &path)
{
    QString result = path;
    while (result.size() > 1 && result.endsWith(u'/'))
        result.chop(1);
    return result;
}

// Splits "folder/mask" after the last separator; the folder part keeps its final "/".
static void SplitMask(const QString &pathMask, QString &folder, QString &mask)
{
    const QString path = Slashed(pathMask);
    const qsizetype slash = path.lastIndexOf(u'/');
    folder = path.left(slash + 1);
    mask = path.mid(slash + 1);
}

static QString Canonical(const QString &path)
{
    return path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
}

static std::filesystem::path FsPath(const QString &path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// Removes a file, a link or another non-folder entry; never follows a link.
static bool Unlink(const QString &path)
{
    return ::unlink(QFile::encodeName(path).constData()) == 0;
}

static bool RemoveEmptyFolder(const QString &path)
{
    return ::rmdir(QFile::encodeName(path).constData()) == 0;
}

// The permission bits stored with an entry. Qt adds "user" bits for what the running user may
// do and folds them back into the owner's bits when setting; as root they would make every copy
// and every cleared entry writable and readable by its owner whatever the source said.
static QFileDevice::Permissions StoredPermissions(const QFileInfo &info)
{
    return info.permissions() &
           ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

// What stands in the way of deleting an entry on Linux is the write permission of the folder
// that holds it, not a flag of the entry itself.
static void MakeOwnerWritable(const QString &path, bool folder)
{
    QFileDevice::Permissions permissions =
        StoredPermissions(QFileInfo(path)) | QFileDevice::WriteOwner;
    if (folder)
        permissions |= QFileDevice::ReadOwner | QFileDevice::ExeOwner;
    QFile::setPermissions(path, permissions);
}

static void ProcessPendingEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

// Folder entries

enum class TEntryKind { File, Folder, Link, Other };

struct TEntry
{
    QString name;
    QString path;
    TEntryKind kind = TEntryKind::Other;
    bool linkToFolder = false; // for a link: it points at a folder (only to classify it)
};

// A link counts as a folder or a file by what it points at when a mask selects entries, but it
// is never entered.
static bool IsFolderLike(const TEntry &entry)
{
    return entry.kind == TEntryKind::Folder ||
           (entry.kind == TEntryKind::Link && entry.linkToFolder);
}

static bool IsFileLike(const TEntry &entry)
{
    return entry.kind == TEntryKind::File ||
           (entry.kind == TEntryKind::Link && !entry.linkToFolder);
}

// The entries of a folder ("." and ".." left out, dot names and broken links included) in name
// order without regard to case, so that "the first match" is the same on every file system.
// A caller that visits every entry alike (a deletion) takes them unsorted: sorting a large
// folder costs more than the deletion itself.
static QList<TEntry> ListEntries(const QString &folder, bool sorted = true)
{
    NotifyFolderListing(folder);
    QList<TEntry> entries;
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QFileInfoList infos = dir.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo &info : infos) {
        TEntry entry;
        entry.name = info.fileName();
        entry.path = folder + entry.name;
        if (info.isSymbolicLink()) {
            entry.kind = TEntryKind::Link;
            entry.linkToFolder = info.isDir();
        } else if (info.isDir()) {
            entry.kind = TEntryKind::Folder;
        } else if (info.isFile()) {
            entry.kind = TEntryKind::File;
        }
        entries.append(entry);
    }
    if (!sorted)
        return entries;
    std::sort(entries.begin(), entries.end(), [](const TEntry &a, const TEntry &b) {
        const int order = QString::compare(a.name, b.name, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a.name < b.name;
    });
    return entries;
}

// Masks

// "*" and "?" against a name, both already case-folded; backtracks only to the last "*".
static bool WildcardMatch(QStringView name, QStringView mask)
{
    qsizetype n = 0;
    qsizetype m = 0;
    qsizetype starMask = -1;
    qsizetype starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == u'?' || mask[m] == name[n])) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask[m] == u'*') {
            starMask = m++;
            starName = n;
        } else if (starMask >= 0) {
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == u'*')
        ++m;
    return m == mask.size();
}

static bool MatchesOneMask(const QString &foldedName, const QString &foldedMask)
{
    if (foldedMask.isEmpty())
        return false;
    if (WildcardMatch(foldedName, foldedMask))
        return true;
    // A name without extension has an empty one: "*.*" and "readme.*" match "readme"; "*."
    // matches only names without a dot.
    if (foldedMask.endsWith(QLatin1String(".*")))
        return WildcardMatch(foldedName, QStringView(foldedMask).chopped(2));
    if (foldedMask.endsWith(u'.') && !foldedName.contains(u'.'))
        return WildcardMatch(foldedName, QStringView(foldedMask).chopped(1));
    return false;
}

// A ";"-separated mask, case-folded and split once: a listing tests every entry against the same
// mask, and folding it again per entry cost more than the match.
namespace {
struct TFoldedMask
{
    QStringList Included;
    QStringList Excluded;

    explicit TFoldedMask(const QString &mask)
    {
        const QStringList parts = mask.toCaseFolded().split(u';');
        for (const QString &part : parts) {
            const QString one = Trim(part);
            if (one.size() > 1 && one.startsWith(u'!'))
                Excluded.append(one.mid(1));
            else if (!one.isEmpty())
                Included.append(one);
        }
    }

    bool Matches(const QString &name) const
    {
        const QString foldedName = name.toCaseFolded();
        for (const QString &one : Excluded)
            if (MatchesOneMask(foldedName, one))
                return false;
        // Exclusions alone take nothing: a path naming a file "!x" must never come to mean
        // "everything but x" to a deletion.
        for (const QString &one : Included)
            if (MatchesOneMask(foldedName, one))
                return true;
        return false;
    }
};
} // namespace

bool MatchesMask(const QString &name, const QString &mask)
{
    return TFoldedMask(mask).Matches(name);
}

// Protected folders

static QStringList &RegisteredProtectedFolders()
{
    static QStringList folders;
    return folders;
}

void SetProtectedFolders(const QStringList &folders)
{
    RegisteredProtectedFolders() = folders;
}

bool IsProtectedFolder(const QString &folder)
{
    const QString path = Canonical(StripSlash(Slashed(folder)));
    if (path.isEmpty())
        return false;
    if (path == QLatin1String("/"))
        return true;
    QStringList candidates = RegisteredProtectedFolders();
    candidates.prepend(QDir::homePath());
    for (const QString &candidate : std::as_const(candidates)) {
        const QString protectedPath = Canonical(StripSlash(Slashed(candidate)));
        if (protectedPath.isEmpty())
            continue;
        if (protectedPath == path || protectedPath.startsWith(path + u'/'))
            return true;
    }
    return false;
}

// Wait cursor

TNKWaitCursor::TNKWaitCursor()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    if (const QCursor *current = QGuiApplication::overrideCursor())
        FOldCursor = current->shape();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    FActive = true;
}

TNKWaitCursor::~TNKWaitCursor()
{
    // Each guard pushed one override cursor; popping it brings back what this guard found.
    if (FActive && qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::restoreOverrideCursor();
}

// Special folders and temporary names

QString GetSpecialFolder(int csidl)
{
    QString path;
    switch (csidl) {
    case 5:
        path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        break;
    case 35:
        // The XDG data home is where the program's shared data lives when it is installed.
        path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        break;
    case 38:
    case 42:
        // Programs are installed as a folder inside this one ("/usr/bin", "/opt/zanvo"), so
        // the parent of our own program folder plays that part.
        path = QStringLiteral("/usr");
        if (QCoreApplication::instance()) {
            QDir programFolder(QCoreApplication::applicationDirPath());
            if (programFolder.cdUp())
                path = programFolder.path();
        }
        break;
    default:
        break;
    }
    return path.isEmpty() ? QString() : IncludeTrailingBackslash(path);
}

QString GetSystemFolder()
{
    return QStringLiteral("/usr/bin/");
}

QString GetCommonAppDataFolder()
{
    return GetSpecialFolder(35);
}

QString GetProgramFilesFolder(bool is32Bit)
{
    // There is one program folder for every kind of program here.
    const QString folder = GetSpecialFolder(is32Bit ? 42 : 38);
    if (folder.size() <= 2)
        throw std::runtime_error("Assertion failed: no folder for installed programs");
    return folder;
}

QString MakeTempFileName(const QString &folder, const QString &prefix, uint unique)
{
    const QString dir = SlashedFolder(folder);
    if (unique != 0)
        return dir + prefix + QString::number(unique, 16).toUpper() + QStringLiteral(".tmp");
    QTemporaryFile file(dir + prefix + QStringLiteral("XXXXXX.tmp"));
    file.setAutoRemove(false);
    if (!file.open())
        return {};
    return file.fileName();
}

// File names

static const QString ForbiddenFileNameChars = QStringLiteral("\\/:*?\"<>|");

bool IsSinglePathComponent(const QString &name)
{
    return !name.isEmpty() && name != u'.' && name != QLatin1String("..") && !name.contains(u'/') &&
           !name.contains(u'\\');
}

bool IsValidFileName(const QString &name, bool requireNonBlank)
{
    for (const QChar ch : ForbiddenFileNameChars) {
        if (name.contains(ch))
            return false;
    }
    return !requireNonBlank || !Trim(name).isEmpty();
}

static std::function<void(const QString &)> &FileNameMessageHandler()
{
    static std::function<void(const QString &)> handler;
    return handler;
}

void SetFileNameMessageHandler(std::function<void(const QString &)> handler)
{
    FileNameMessageHandler() = std::move(handler);
}

QString CleanFileName(const QString &name, const QString &message, const QString &blankReplacement)
{
    QString result = name;
    if (!IsValidFileName(name)) {
        if (!message.isEmpty()) {
            if (FileNameMessageHandler())
                FileNameMessageHandler()(message);
            else
                qWarning().noquote() << message;
        }
        for (const QChar ch : ForbiddenFileNameChars)
            result.remove(ch);
    }
    result.replace(u' ', blankReplacement);
    return result;
}

QString MakeUniqueFolderName(const QString &path)
{
    // A final separator would put the number after it ("site/-2").
    QString base = path;
    while (base.size() > 1 && (base.endsWith(u'/') || base.endsWith(u'\\')))
        base.chop(1);
    if (!QFileInfo(Slashed(base)).isDir())
        return base;
    for (int n = 2;; ++n) {
        const QString candidate = base + u'-' + QString::number(n);
        if (!QFileInfo(Slashed(candidate)).isDir())
            return candidate;
    }
}

QString ExtractParentFolderName(const QString &fileName)
{
    const QString path = Slashed(fileName);
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash <= 0)
        return {};
    const QString folder = path.left(slash);
    return folder.mid(folder.lastIndexOf(u'/') + 1);
}

QString ExtractFilePath(const QString &fileName)
{
    const qsizetype slash = fileName.lastIndexOf(u'/');
    return slash < 0 ? QString() : fileName.left(slash + 1);
}

QString BareFileName(const QString &path, bool trimBlanks)
{
    QString name = Slashed(path);
    name = name.mid(name.lastIndexOf(u'/') + 1);
    if (trimBlanks)
        name = name.trimmed();
    if (name.isEmpty() || name == u'.' || name == QLatin1String("..") || name.contains(u':'))
        return QString();
    return name;
}

QString CanonicalFolder(const QString &folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty() || !QFileInfo(canonical).isDir())
        return QString();
    return canonical.endsWith(u'/') ? canonical : canonical + u'/';
}

bool IsFileLocked(const QString &fileName)
{
    // Only regular files: opening a FIFO for writing would wait for a reader.
    const QFileInfo info(Slashed(fileName));
    if (!info.isFile())
        return true;
    QFile file(info.filePath());
    // Append and ExistingOnly: the test must neither truncate nor create the file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::ExistingOnly))
        return true;
    file.close();
    return false;
}

// Sizes and dates

qint64 FileSizeOf(const QString &fileName)
{
    QString folder;
    QString mask;
    SplitMask(fileName, folder, mask);
    if (!mask.contains(u'*') && !mask.contains(u'?')) {
        const QFileInfo info(folder + mask);
        return info.isFile() ? info.size() : 0;
    }
    const QList<TEntry> entries = ListEntries(folder);
    for (const TEntry &entry : entries) {
        if (MatchesMask(entry.name, mask))
            return IsFileLike(entry) ? QFileInfo(entry.path).size() : 0;
    }
    return 0;
}

static qint64 TreeSize(const QString &folder)
{
    qint64 size = 0;
    const QList<TEntry> entries = ListEntries(folder);
    for (const TEntry &entry : entries) {
        if (entry.kind == TEntryKind::File)
            size += QFileInfo(entry.path).size();
        else if (entry.kind == TEntryKind::Folder)
            size += TreeSize(entry.path + u'/');
    }
    return size;
}

qint64 GetFolderSize(const QString &folder)
{
    const QString path = StripSlash(Slashed(folder));
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return 0;
    return TreeSize(SlashedFolder(path));
}

bool IsFolderEmpty(const QString &folder)
{
    return GetFolderSize(folder) == 0;
}

// bytes / divisor with the given number of decimals, halves rounded up as number patterns do;
// integer arithmetic keeps large sizes exact.
static QString FormatScaled(qint64 bytes, qint64 divisor, int decimals, const QString &unit)
{
    const qint64 scale = decimals == 1 ? 10 : 100;
    const qint64 whole = bytes / divisor;
    const qint64 rest = bytes % divisor;
    const qint64 scaled = whole * scale + (rest * scale * 2 + divisor) / (2 * divisor);
    return QString::number(scaled / scale) + QLocale().decimalPoint() +
           QString::number(scaled % scale).rightJustified(decimals, u'0') + u' ' + unit;
}

QString FormatByteSize(qint64 bytes, const QString &unit1, const QString &unit2,
                       const QString &unit3, const QString &unit4)
{
    if (bytes < 1000)
        return QString::number(bytes) + u' ' + unit1;
    if (bytes < 1000000)
        return FormatScaled(bytes, 1024, 1, unit2);
    if (bytes < 1000000000)
        return FormatScaled(bytes, 1048576, 2, unit3);
    return FormatScaled(bytes, 1073741824, 2, unit4);
}

TDateTime GetFileDate(const QString &fileName)
{
    const QFileInfo info(Slashed(fileName));
    if (!info.exists())
        return 0;
    return QDateTimeToDateTime(info.lastModified());
}

void SetFileDate(const QString &fileName, TDateTime dateTime)
{
    const QFileInfo info(Slashed(fileName));
    if (!info.exists() || info.isDir())
        return;
    QFile file(info.filePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::ExistingOnly)) {
        throw std::runtime_error(QStringLiteral("Cannot open file \"%1\" for writing: %2")
                                     .arg(info.filePath(), file.errorString())
                                     .toStdString());
    }
    // The times that archives and older site copies store have the 2-second precision of DOS
    // dates, which cover the years 1980 to 2107 only.
    const TDateTimeParts parts = DecodeDateTime(dateTime);
    if (parts.Year < 1980 || parts.Year > 2107)
        return;
    const QDateTime local(QDate(parts.Year, parts.Month, parts.Day),
                          QTime(parts.Hour, parts.Minute, parts.Second - parts.Second % 2));
    file.setFileTime(local, QFileDevice::FileModificationTime);
    file.setFileTime(local, QFileDevice::FileAccessTime);
}

// Deleting

// A file whose folder refuses the deletion is retried once with that folder made writable.
static bool UnlinkWithRetry(const QString &path, const QString &folder)
{
    if (Unlink(path))
        return true;
    MakeOwnerWritable(folder.isEmpty() ? QStringLiteral(".") : folder, true);
    return Unlink(path);
}

static void DeleteMatching(const QString &folder, const QString &mask, bool recursive,
                           const QString &framedExceptions);

// Deletes a real folder with its content; links inside are removed, never entered. A folder
// that could not be read is made accessible and tried once more.
static bool RemoveTree(const QString &path)
{
    if (IsProtectedFolder(path))
        return false;
    DeleteMatching(path + u'/', QStringLiteral("*.*"), true, QString());
    if (RemoveEmptyFolder(path))
        return true;
    MakeOwnerWritable(path, true);
    DeleteMatching(path + u'/', QStringLiteral("*.*"), true, QString());
    return RemoveEmptyFolder(path);
}

static void DeleteMatching(const QString &folder, const QString &mask, bool recursive,
                           const QString &framedExceptions)
{
    const TFoldedMask folded(mask);
    const QList<TEntry> entries = ListEntries(folder, false);
    for (const TEntry &entry : entries) {
        if (!folded.Matches(entry.name))
            continue;
        if (entry.kind == TEntryKind::Folder) {
            if (recursive && !RemoveTree(entry.path) && !IsProtectedFolder(entry.path) &&
                QFileInfo(entry.path).isDir()) {
                MakeOwnerWritable(folder.isEmpty() ? QStringLiteral(".") : folder, true);
                RemoveEmptyFolder(entry.path);
            }
            continue;
        }
        // A link to a folder goes with the folders of the mask, but as a link.
        if (entry.kind == TEntryKind::Link && entry.linkToFolder && !recursive)
            continue;
        if (!framedExceptions.isEmpty() &&
            framedExceptions.contains(u';' + entry.name + u';', Qt::CaseSensitive))
            continue;
        UnlinkWithRetry(entry.path, folder);
    }
}

bool DeleteFileSafe(const QString &fileName)
{
    const QString path = Slashed(fileName);
    const QFileInfo info(path);
    if (info.isSymbolicLink() || (info.exists() && !info.isDir()))
        return Unlink(path);
    return false;
}

bool DeleteFolder(const QString &folder)
{
    const QString path = StripSlash(Slashed(folder));
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (!info.isDir())
        return false;
    if (IsProtectedFolder(path))
        return false;
    if (info.isSymbolicLink())
        return Unlink(path);
    return RemoveTree(path);
}

bool DeleteFiles(const QString &pathMask, bool recursive, const QString &exceptions)
{
    QString folder;
    QString mask;
    SplitMask(pathMask, folder, mask);
    if (mask.isEmpty())
        return true;
    const QString top = folder.isEmpty() ? QStringLiteral(".") : StripSlash(folder);
    if (QFileInfo(top).isSymbolicLink())
        return true;
    if (recursive && IsProtectedFolder(top))
        return true;
    const QString framed = exceptions.isEmpty() ? QString() : u';' + exceptions + u';';
    DeleteMatching(folder, mask, recursive, framed);
    return true;
}

bool EmptyFolder(const QString &folder)
{
    const QString path = StripSlash(Slashed(folder));
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isDir() || info.isSymbolicLink() || IsProtectedFolder(path))
        return false;
    DeleteMatching(path + u'/', QStringLiteral("*.*"), true, QString());
    return true;
}

static void ClearTreeAttributes(const QString &folder)
{
    const QList<TEntry> entries = ListEntries(folder);
    for (const TEntry &entry : entries) {
        if (entry.kind == TEntryKind::File) {
            MakeOwnerWritable(entry.path, false);
        } else if (entry.kind == TEntryKind::Folder) {
            MakeOwnerWritable(entry.path, true);
            ClearTreeAttributes(entry.path + u'/');
        }
    }
}

void ClearFolderAttributes(const QString &folder)
{
    const QString path = StripSlash(Slashed(folder));
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isDir() || info.isSymbolicLink())
        return;
    MakeOwnerWritable(path, true);
    ClearTreeAttributes(path + u'/');
}

// Finding

int FindFiles(const QString &mask, QStringList *list, int attributes, bool clearList,
              bool foldersOnly, bool fullPaths)
{
    if (clearList && list)
        list->clear();
    QString folder;
    QString fileMask;
    SplitMask(mask, folder, fileMask);
    const QString prefix = fullPaths ? folder : QString();
    int count = 0;
    const QList<TEntry> entries = ListEntries(folder);
    for (const TEntry &entry : entries) {
        if (entry.name.startsWith(u'.') || !MatchesMask(entry.name, fileMask))
            continue;
        const bool isFolder = IsFolderLike(entry);
        if (isFolder ? !(attributes & faDirectory) : !IsFileLike(entry))
            continue;
        if (foldersOnly && !isFolder)
            continue;
        ++count;
        if (list)
            list->append(prefix + entry.name);
    }
    return count;
}

int FindFilesRecursive(const QString &mask, QStringList *list, bool clearList, bool foldersOnly)
{
    if (clearList && list)
        list->clear();
    QString folder;
    QString fileMask;
    SplitMask(mask, folder, fileMask);
    int count = 0;
    const QList<TEntry> entries = ListEntries(folder);
    for (const TEntry &entry : entries) {
        if (entry.name.startsWith(u'.') || !MatchesMask(entry.name, fileMask))
            continue;
        const bool isFolder = IsFolderLike(entry);
        if (!isFolder && !IsFileLike(entry))
            continue;
        if (foldersOnly && !isFolder)
            continue;
        ++count;
        if (!isFolder) {
            if (list)
                list->append(folder + entry.name);
        } else if (entry.kind == TEntryKind::Folder) {
            FindFilesRecursive(folder + entry.name + u'/' + fileMask, list, false, foldersOnly);
        }
    }
    return count;
}

// Copying

// Copies a file's content (a link given as the source is read through) onto the target name by
// way of a temporary file, so a failed copy leaves the previous target whole. Like the copies
// users make in file managers it keeps the modification time, which later mirror runs compare,
// and the permissions. A link at the target name is replaced, never written through.
static bool CopyOneFile(const QString &source, const QString &target, QString *error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = in.errorString();
        return false;
    }
    if (QFileInfo(target).isSymbolicLink() && !Unlink(target)) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    TAtomicFileWriter out(target);
    const auto failed = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (!out.Open())
        return failed(out.ErrorString());
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const qint64 got = in.read(buffer.data(), qint64(buffer.size()));
        if (got < 0)
            return failed(in.errorString());
        if (got == 0)
            break;
        if (!out.Write(QByteArrayView(buffer.data(), got)))
            return failed(out.ErrorString());
    }
    const QFileInfo sourceInfo(source);
    out.SetModificationTime(sourceInfo.lastModified());
    struct stat sourceStat
    {};
    if (::stat(QFile::encodeName(source).constData(), &sourceStat) == 0)
        out.SetPermissions(sourceStat.st_mode & 07777);
    if (!out.Commit())
        return failed(out.ErrorString());
    return true;
}

// Recreates a link with the same target text (relative links stay relative); the link's target
// is never read. An entry of the same name that is not a folder is replaced.
static bool CopyLink(const QString &source, const QString &target, QString *error)
{
    std::error_code code;
    const std::filesystem::path linkText = std::filesystem::read_symlink(FsPath(source), code);
    if (!code) {
        const QFileInfo existing(target);
        if (existing.isSymbolicLink()) {
            std::error_code readCode;
            if (std::filesystem::read_symlink(FsPath(target), readCode) == linkText && !readCode)
                return true;
        }
        if ((existing.isSymbolicLink() || existing.exists()) && !Unlink(target))
            code = std::error_code(errno, std::generic_category());
        else
            std::filesystem::create_symlink(linkText, FsPath(target), code);
    }
    if (code && error)
        *error = QString::fromStdString(code.message());
    return !code;
}

// The folders a copy must not descend into: the target itself when it lies inside the source,
// or the copy would copy itself without end.
struct TCopyGuard
{
    QString targetPath;
    QString targetCanonical;

    bool IsTarget(const QString &path)
    {
        if (targetCanonical.isEmpty())
            targetCanonical = Canonical(StripSlash(targetPath));
        return !targetCanonical.isEmpty() && Canonical(path) == targetCanonical;
    }
};

static void CopyFailed(const QString &source, const QString &error)
{
    throw std::runtime_error(QStringLiteral("%1 (%2)").arg(error, source).toStdString());
}

static void CopyFindFilesImpl(const QString &sourceFolder, const QString &mask,
                              const QString &targetFolder, bool filesOnly, TCopyGuard &guard)
{
    if (!QDir().mkpath(targetFolder)) {
        throw std::runtime_error(
            (QStringLiteral("CopyFindFiles critical ERROR! Failed to create directory ") +
             targetFolder +
             QStringLiteral("\r\n\r\nZanvo is probably not allowed to write to this folder."))
                .toStdString());
    }
    const QList<TEntry> entries = ListEntries(sourceFolder);
    QString error;
    for (const TEntry &entry : entries) {
        if (!IsFileLike(entry) || !MatchesMask(entry.name, mask))
            continue;
        const QString target = targetFolder + entry.name;
        const bool copied = entry.kind == TEntryKind::Link
                                ? CopyLink(entry.path, target, &error)
                                : CopyOneFile(entry.path, target, &error);
        if (!copied)
            CopyFailed(entry.path, error);
    }
    if (filesOnly)
        return;
    for (const TEntry &entry : entries) {
        if (!IsFolderLike(entry) || !MatchesMask(entry.name, mask))
            continue;
        const QString target = targetFolder + entry.name;
        if (entry.kind == TEntryKind::Link) {
            if (!CopyLink(entry.path, target, &error))
                CopyFailed(entry.path, error);
            continue;
        }
        if (guard.IsTarget(entry.path))
            continue;
        // A link in the target tree is replaced by a real folder rather than written through.
        if (QFileInfo(target).isSymbolicLink())
            Unlink(target);
        CopyFindFilesImpl(entry.path + u'/', QStringLiteral("*.*"), target + u'/', false, guard);
    }
}

void CopyFindFiles(const QString &sourceFolder, const QString &mask, const QString &targetFolder,
                   bool filesOnly)
{
    const QString source = SlashedFolder(sourceFolder);
    if (!QFileInfo(StripSlash(source)).isDir()) {
        qWarning().noquote() << QStringLiteral("CopyFindFiles WARNING! SrcPath do not exists (") +
                                    source + u')';
        return;
    }
    const QString target = SlashedFolder(targetFolder);
    TCopyGuard guard{target, QString()};
    CopyFindFilesImpl(source, mask, target, filesOnly, guard);
}

bool CopyFileIfNewer(const QString &source, const QString &target, bool updateOnly,
                     bool createFolder)
{
    const QFileInfo sourceInfo(Slashed(source));
    if (!sourceInfo.isFile())
        return false;
    const QFileInfo targetInfo(Slashed(target));
    if (targetInfo.exists()) {
        if (sourceInfo.lastModified() <= targetInfo.lastModified())
            return false;
        return CopyOneFile(sourceInfo.filePath(), targetInfo.filePath(), nullptr);
    }
    if (updateOnly)
        return false;
    if (createFolder)
        QDir().mkpath(targetInfo.path());
    return CopyOneFile(sourceInfo.filePath(), targetInfo.filePath(), nullptr);
}

bool CopyFiles(const QString &source, const QString &target, int flags)
{
    // The flags only silenced confirmations; nothing here asks.
    Q_UNUSED(flags)
    const QFileInfo sourceInfo(StripSlash(Slashed(source)));
    if (!sourceInfo.exists())
        return false;
    const QString targetPath = Slashed(target);
    const bool into = targetPath.endsWith(u'/') || QFileInfo(targetPath).isDir();
    const QString destination =
        into ? SlashedFolder(targetPath) + sourceInfo.fileName() : StripSlash(targetPath);
    if (sourceInfo.isDir()) {
        try {
            TCopyGuard guard{destination, QString()};
            CopyFindFilesImpl(SlashedFolder(sourceInfo.filePath()), QStringLiteral("*.*"),
                              SlashedFolder(destination), false, guard);
        } catch (const std::runtime_error &) {
            return false;
        }
        return true;
    }
    QDir().mkpath(QFileInfo(destination).path());
    return CopyOneFile(sourceInfo.filePath(), destination, nullptr);
}

bool CopyFolderFiles(const QString &sourceFolder, const QString &targetFolder)
{
    const QString source = SlashedFolder(sourceFolder);
    if (sourceFolder.isEmpty() || !QFileInfo(StripSlash(source)).isDir())
        return false;
    const QString target = SlashedFolder(targetFolder);
    const QList<TEntry> entries = ListEntries(source);
    for (const TEntry &entry : entries) {
        if (!IsFileLike(entry))
            continue;
        QDir().mkpath(target);
        const bool copied = entry.kind == TEntryKind::Link
                                ? CopyLink(entry.path, target + entry.name, nullptr)
                                : CopyOneFile(entry.path, target + entry.name, nullptr);
        if (!copied)
            return false;
    }
    return true;
}

// Whether the target is a plain file copied from the source that neither changed since: the same
// modification time (copies keep it) and size. Such a copy is left as it is.
static bool IsCurrentCopy(const QFileInfo &targetInfo, const QString &source)
{
    if (targetInfo.isSymbolicLink() || !targetInfo.isFile())
        return false;
    const QFileInfo sourceInfo(source);
    return targetInfo.lastModified() == sourceInfo.lastModified() &&
           targetInfo.size() == sourceInfo.size();
}

// Removes a listed entry, a folder with its whole tree; a link is removed, never followed.
static void RemoveEntry(const TEntry &entry)
{
    if (entry.kind == TEntryKind::Folder)
        RemoveTree(entry.path);
    else
        Unlink(entry.path);
}

bool MirrorFolderFiles(const QString &sourceFolder, const QString &targetFolder)
{
    const QString source = SlashedFolder(sourceFolder);
    if (sourceFolder.isEmpty() || targetFolder.isEmpty() || !QFileInfo(StripSlash(source)).isDir())
        return false;
    const QString target = SlashedFolder(targetFolder);
    if (!QDir().mkpath(target))
        return false;
    QSet<QString> names;
    for (const TEntry &entry : ListEntries(source)) {
        if (!IsFileLike(entry))
            continue;
        names.insert(entry.name);
        const QString targetPath = target + entry.name;
        const QFileInfo targetInfo(targetPath);
        if (entry.kind == TEntryKind::File && IsCurrentCopy(targetInfo, entry.path))
            continue;
        if (targetInfo.isDir() && !targetInfo.isSymbolicLink() && !RemoveTree(targetPath))
            return false;
        const bool copied = entry.kind == TEntryKind::Link
                                ? CopyLink(entry.path, targetPath, nullptr)
                                : CopyOneFile(entry.path, targetPath, nullptr);
        if (!copied)
            return false;
    }
    for (const TEntry &entry : ListEntries(target))
        if (!names.contains(entry.name))
            RemoveEntry(entry);
    return true;
}

struct TMirrorContext
{
    bool mirror = false;
    QString sourceCanonical;
    TCopyGuard guard;
    // The source paths taken for missing, each ending with a slash.
    QStringList leaveOut;

    bool LeftOut(const QString &sourcePath) const
    {
        return !leaveOut.isEmpty() &&
               leaveOut.contains(sourcePath.endsWith(u'/') ? sourcePath : sourcePath + u'/');
    }

    // True when the path is the source folder or holds it: the clean-up must keep it even when
    // the source lies inside the target.
    bool HoldsSource(const QString &path) const
    {
        const QString canonical = Canonical(path);
        return !canonical.isEmpty() && !sourceCanonical.isEmpty() &&
               (sourceCanonical == canonical || sourceCanonical.startsWith(canonical + u'/'));
    }
};

static void MirrorCopyPass(TMirrorContext &context, const QString &source, const QString &target)
{
    const QList<TEntry> entries = ListEntries(source);
    for (const TEntry &entry : entries) {
        ProcessPendingEvents();
        if (context.LeftOut(entry.path))
            continue;
        const QString targetPath = target + entry.name;
        const QFileInfo targetInfo(targetPath);
        switch (entry.kind) {
        case TEntryKind::Folder:
            if (context.guard.IsTarget(entry.path))
                break;
            // Never write through a link; a file in the way goes only when mirroring.
            if (targetInfo.isSymbolicLink())
                Unlink(targetPath);
            else if (context.mirror && targetInfo.exists() && !targetInfo.isDir())
                Unlink(targetPath);
            MirrorCopyPass(context, entry.path + u'/', targetPath + u'/');
            break;
        case TEntryKind::Link:
            if (targetInfo.isDir() && !targetInfo.isSymbolicLink() &&
                !(context.mirror && RemoveTree(targetPath)))
                break;
            QDir().mkpath(target);
            CopyLink(entry.path, targetPath, nullptr);
            break;
        case TEntryKind::File: {
            QDir().mkpath(target);
            if (IsCurrentCopy(targetInfo, entry.path))
                break;
            CopyOneFile(entry.path, targetPath, nullptr);
            break;
        }
        case TEntryKind::Other:
            break;
        }
    }
}

static void MirrorCleanPass(TMirrorContext &context, const QString &source, const QString &target)
{
    const QList<TEntry> entries = ListEntries(target);
    for (const TEntry &entry : entries) {
        ProcessPendingEvents();
        const QString sourcePath = source + entry.name;
        const QFileInfo sourceInfo(sourcePath);
        if (context.LeftOut(sourcePath)) {
            RemoveEntry(entry);
        } else if (entry.kind == TEntryKind::Folder) {
            if (sourceInfo.isDir() && !sourceInfo.isSymbolicLink())
                MirrorCleanPass(context, sourcePath + u'/', entry.path + u'/');
            else if (!context.HoldsSource(entry.path))
                RemoveTree(entry.path);
        } else if (!sourceInfo.exists() && !sourceInfo.isSymbolicLink()) {
            Unlink(entry.path);
        }
    }
}

void CopyFolder(const QString &sourceFolder, const QString &targetFolder, bool mirror,
                const QStringList &leaveOut)
{
    const QString source = SlashedFolder(sourceFolder);
    const QString target = SlashedFolder(targetFolder);
    // A missing source (a typo, an unplugged disk) must not mirror an empty tree over the target.
    if (sourceFolder.isEmpty() || targetFolder.isEmpty() || !QFileInfo(StripSlash(source)).isDir())
        return;
    TMirrorContext context;
    context.mirror = mirror;
    context.sourceCanonical = Canonical(StripSlash(source));
    context.guard.targetPath = target;
    for (const QString &name : leaveOut)
        context.leaveOut.append(SlashedFolder(source + name));
    MirrorCopyPass(context, source, target);
    if (!mirror)
        return;
    const QFileInfo targetInfo(StripSlash(target));
    if (targetInfo.isSymbolicLink() || !targetInfo.isDir() || IsProtectedFolder(target))
        return;
    MirrorCleanPass(context, source, target);
}
