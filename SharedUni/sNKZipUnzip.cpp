#include "SharedUni/sNKZipUnzip.h"

#include "SharedUni/sNKCodePages.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsTextFile.h"

#include <zip.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStorageInfo>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

// A user who cannot find the password is asked again and again by the callback; a callback that
// never gives up must still not keep an extraction running for ever.
static constexpr int MAX_PASSWORD_REQUESTS = 100;

// Event handler

void TZFEventHandler::OnDiskFull(int volumeNumber, const QString &volumeFileName, bool &cancel)
{
    Q_UNUSED(volumeNumber);
    Q_UNUSED(volumeFileName);
    bDiskFull = true;
    cancel = true;
}

void TZFEventHandler::OnZFProcessFileFailureEvent(const QString &fileName, int nativeError,
                                                  const QString &errorMessage, TZFAction &action)
{
    Q_UNUSED(fileName);
    Q_UNUSED(nativeError);
    Q_UNUSED(errorMessage);
    action = fxaAbort;
}

// Texts and paths

static QString Slashed(const QString &path)
{
    QString result = path;
    result.replace(u'\\', u'/');
    return result;
}

static QString SystemErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

static QString ZipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

static QString OpenArchiveError(const QString &archiveFileName, int code)
{
    return QStringLiteral("Cannot open the archive \"%1\". %2")
        .arg(archiveFileName, ZipErrorText(code));
}

static bool IsAscii(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// The original program took passwords in the ANSI code page; a character outside it makes the
// whole password UTF-8 rather than a "?" that any other such character would also match.
static QByteArray PasswordBytes(const QString &password)
{
    return EncodeText(password, WritableEncoding(password, TEncoding::ANSI));
}

static bool IsDiskFull(int systemError)
{
    return systemError == ENOSPC || systemError == EFBIG || systemError == EDQUOT;
}

// Masks

static QStringList SplitMaskList(const QString &masks)
{
    QStringList result;
    const QStringList parts = masks.split(u';');
    for (const QString &part : parts) {
        const QString mask = part.trimmed();
        if (!mask.isEmpty())
            result.append(mask);
    }
    return result;
}

static bool HasFolderPart(const QString &mask)
{
    return mask.contains(u'/') || mask.contains(u'\\');
}

static QStringList PathParts(const QString &path)
{
    return Slashed(path).split(u'/', Qt::SkipEmptyParts);
}

// A file mask with a folder part takes the files of that folder and of the folders below it;
// one without takes matching names in every folder. A wildcard never spans a separator.
static bool MatchesFileMask(const QStringList &parts, const QString &mask)
{
    if (!HasFolderPart(mask))
        return MatchesMask(parts.last(), mask);
    const QStringList maskParts = PathParts(mask);
    if (maskParts.isEmpty() || maskParts.size() > parts.size())
        return false;
    for (qsizetype i = 0; i + 1 < maskParts.size(); ++i) {
        if (!MatchesMask(parts[i], maskParts[i]))
            return false;
    }
    return MatchesMask(parts.last(), maskParts.last());
}

static bool MatchesFileMasks(const QStringList &parts, const QStringList &masks)
{
    bool taken = false;
    for (const QString &mask : masks) {
        if (mask.size() > 1 && mask.startsWith(u'!')) {
            if (MatchesFileMask(parts, mask.mid(1)))
                return false;
        } else if (!taken) {
            taken = MatchesFileMask(parts, mask);
        }
    }
    return taken;
}

// An exclusion mask with a folder part names one path from the base folder ("\Design\*.html");
// one without names files or folders at any depth ("*.wga").
static bool IsExcluded(const QStringList &parts, const QStringList &exclusions)
{
    for (const QString &mask : exclusions) {
        if (!HasFolderPart(mask)) {
            if (MatchesMask(parts.last(), mask))
                return true;
            continue;
        }
        const QStringList maskParts = PathParts(mask);
        if (maskParts.size() != parts.size())
            continue;
        bool matched = true;
        for (qsizetype i = 0; matched && i < parts.size(); ++i)
            matched = MatchesMask(parts[i], maskParts[i]);
        if (matched)
            return true;
    }
    return false;
}

// Writing

struct TZipWriteJob
{
    zip_t *archive = nullptr;
    QByteArray password;
    QString archivePath; // the archive itself, never stored when it lies in the base folder
    const TZFOverallProgressEvent *onOverallProgress = nullptr;
    const TZFFileProgressEvent *onFileProgress = nullptr;
    bool cancelled = false;
    QString failure; // why a file could not be read, or what a callback raised
};

// One file to store, read only while the archive is written.
struct TZipFileSource
{
    TZipWriteJob *job = nullptr;
    QString path;
    QString entryName;
    zip_uint64_t size = 0;
    time_t modified = 0;
    int handle = -1;
    zip_uint64_t done = 0;
    zip_error_t error{};
};

// Runs a caller's progress event: a cancel it asks for, or an exception it throws (which must
// not travel through libzip's C code), cancels the job.
template <typename Event>
static void RunProgressEvent(TZipWriteJob &job, Event &&event)
{
    try {
        bool cancel = false;
        event(cancel);
        job.cancelled = job.cancelled || cancel;
    } catch (const std::exception &e) {
        job.failure = QString::fromUtf8(e.what());
        job.cancelled = true;
    } catch (...) {
        job.cancelled = true;
    }
}

static void ReportFileProgress(TZipWriteJob &job, const QString &entryName, double percent)
{
    if (job.onFileProgress == nullptr || !*job.onFileProgress)
        return;
    RunProgressEvent(job, [&](bool &cancel) { (*job.onFileProgress)(entryName, percent, cancel); });
}

static void OverallProgressCallback(zip_t *, double progress, void *userData)
{
    TZipWriteJob &job = *static_cast<TZipWriteJob *>(userData);
    RunProgressEvent(job,
                     [&](bool &cancel) { (*job.onOverallProgress)(progress * 100.0, cancel); });
}

static int CancelCallback(zip_t *, void *userData)
{
    return static_cast<TZipWriteJob *>(userData)->cancelled ? 1 : 0;
}

static zip_int64_t SourceFailure(TZipFileSource &source, int zipError, int systemError)
{
    zip_error_set(&source.error, zipError, systemError);
    if (source.job->failure.isEmpty() && zipError != ZIP_ER_CANCELLED) {
        source.job->failure = QStringLiteral("Cannot read file \"%1\". %2")
                                  .arg(source.path, SystemErrorText(systemError));
    }
    return -1;
}

static zip_int64_t FileSourceCallback(void *userData, void *data, zip_uint64_t length,
                                      zip_source_cmd_t command)
{
    TZipFileSource &source = *static_cast<TZipFileSource *>(userData);
    switch (command) {
    case ZIP_SOURCE_OPEN: {
        // A file replaced by a link (or a pipe) after the folder was listed is not followed.
        source.handle = ::open(QFile::encodeName(source.path).constData(),
                               O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (source.handle < 0)
            return SourceFailure(source, ZIP_ER_OPEN, errno);
        struct stat status
        {};
        if (::fstat(source.handle, &status) != 0 || !S_ISREG(status.st_mode)) {
            ::close(source.handle);
            source.handle = -1;
            return SourceFailure(source, ZIP_ER_OPEN, EINVAL);
        }
        source.done = 0;
        ReportFileProgress(*source.job, source.entryName, 0);
        return 0;
    }
    case ZIP_SOURCE_READ: {
        if (source.job->cancelled) {
            zip_error_set(&source.error, ZIP_ER_CANCELLED, 0);
            return -1;
        }
        // A file that grew since it was listed is stored with the size it had then.
        const zip_uint64_t wanted = qMin(length, source.size - source.done);
        if (wanted == 0)
            return 0;
        ssize_t count;
        do {
            count = ::read(source.handle, data, wanted);
        } while (count < 0 && errno == EINTR);
        if (count < 0)
            return SourceFailure(source, ZIP_ER_READ, errno);
        source.done += zip_uint64_t(count);
        ReportFileProgress(*source.job, source.entryName,
                           source.size == 0 ? 100.0
                                            : 100.0 * double(source.done) / double(source.size));
        return count;
    }
    case ZIP_SOURCE_CLOSE:
        if (source.handle >= 0)
            ::close(source.handle);
        source.handle = -1;
        return 0;
    case ZIP_SOURCE_STAT: {
        zip_stat_t *status = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &source.error);
        if (status == nullptr)
            return -1;
        zip_stat_init(status);
        // The size must be known beforehand, or every entry would get Zip64 records.
        status->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        status->size = source.size;
        status->mtime = source.modified;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&source.error, data, length);
    case ZIP_SOURCE_FREE:
        if (source.handle >= 0)
            ::close(source.handle);
        zip_error_fini(&source.error);
        delete &source;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_READABLE | ZIP_SOURCE_MAKE_COMMAND_BITMASK(ZIP_SOURCE_SUPPORTS);
    default:
        zip_error_set(&source.error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

static QString ArchiveError(zip_t *archive)
{
    return QString::fromUtf8(zip_strerror(archive));
}

// Names that are not ASCII are stored in UTF-8 with the flag that says so, so that no reader has
// to guess and no character is lost to a code page.
static zip_flags_t NameFlags(const QString &entryName)
{
    return IsAscii(entryName) ? ZIP_FL_ENC_GUESS : ZIP_FL_ENC_UTF_8;
}

static bool AddFile(TZipWriteJob &job, const QString &path, const QString &entryName,
                    QString *error)
{
    const QByteArray nativePath = QFile::encodeName(path);
    struct stat status
    {};
    if (::lstat(nativePath.constData(), &status) != 0) {
        *error = QStringLiteral("Cannot open file \"%1\". %2").arg(path, SystemErrorText(errno));
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        *error = QStringLiteral("Cannot open file \"%1\". It is not a regular file.").arg(path);
        return false;
    }
    auto *state = new TZipFileSource;
    state->job = &job;
    state->path = path;
    state->entryName = entryName;
    state->size = zip_uint64_t(status.st_size);
    state->modified = status.st_mtime;
    zip_error_init(&state->error);
    zip_source_t *source = zip_source_function(job.archive, FileSourceCallback, state);
    if (source == nullptr) {
        zip_error_fini(&state->error);
        delete state;
        *error = ArchiveError(job.archive);
        return false;
    }
    const QByteArray name = entryName.toUtf8();
    const zip_int64_t index =
        zip_file_add(job.archive, name.constData(), source, NameFlags(entryName));
    if (index < 0) {
        zip_source_free(source);
        *error = ArchiveError(job.archive);
        return false;
    }
    const auto entry = zip_uint64_t(index);
    const zip_uint32_t attributes = zip_uint32_t(S_IFREG | (status.st_mode & 0777)) << 16;
    if (zip_set_file_compression(job.archive, entry, ZIP_CM_DEFLATE, 1) != 0 ||
        zip_file_set_external_attributes(job.archive, entry, 0, ZIP_OPSYS_UNIX, attributes) != 0 ||
        (!job.password.isEmpty() && zip_file_set_encryption(job.archive, entry, ZIP_EM_TRAD_PKWARE,
                                                            job.password.constData()) != 0)) {
        *error = ArchiveError(job.archive);
        return false;
    }
    return true;
}

static bool AddFolderEntry(TZipWriteJob &job, const QString &entryName, QString *error)
{
    const QByteArray name = entryName.toUtf8();
    const zip_int64_t index = zip_dir_add(job.archive, name.constData(), NameFlags(entryName));
    // 0x10 is the folder attribute that readers on Windows look at.
    const zip_uint32_t attributes = (zip_uint32_t(S_IFDIR | 0755) << 16) | 0x10;
    if (index < 0 || zip_file_set_external_attributes(job.archive, zip_uint64_t(index), 0,
                                                      ZIP_OPSYS_UNIX, attributes) != 0) {
        *error = ArchiveError(job.archive);
        return false;
    }
    return true;
}

static bool IsArchiveItself(const TZipWriteJob &job, const QFileInfo &info)
{
    return !job.archivePath.isEmpty() && info.fileName() == QFileInfo(job.archivePath).fileName() &&
           info.canonicalFilePath() == job.archivePath;
}

static bool AddFolderTree(TZipWriteJob &job, const QString &folder, const QStringList &parts,
                          const QStringList &fileMasks, const QStringList &exclusions,
                          QString *error)
{
    const QFileInfo folderInfo(folder);
    // An unreadable folder would otherwise list as empty and silently go missing from a backup.
    if (!folderInfo.isReadable() || !folderInfo.isExecutable()) {
        *error =
            QStringLiteral("Cannot read folder \"%1\". %2").arg(folder, SystemErrorText(EACCES));
        return false;
    }
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    if (entries.isEmpty() && !parts.isEmpty() && MatchesFileMasks(parts, fileMasks))
        return AddFolderEntry(job, parts.join(u'/'), error);
    for (const QFileInfo &info : entries) {
        // Links are never followed: a link could bring in anything outside the base folder.
        if (info.isSymLink())
            continue;
        QStringList childParts = parts;
        childParts.append(info.fileName());
        if (IsExcluded(childParts, exclusions))
            continue;
        if (info.isDir()) {
            if (!AddFolderTree(job, info.filePath(), childParts, fileMasks, exclusions, error))
                return false;
        } else if (info.isFile() && MatchesFileMasks(childParts, fileMasks) &&
                   !IsArchiveItself(job, info)) {
            if (!AddFile(job, info.filePath(), childParts.join(u'/'), error))
                return false;
        }
    }
    return true;
}

// "DISK_FULL" when the operation routes a full disk to a handler that takes note of it.
static QString ReportDiskFull(TZFEventHandler *handler, const QString &archiveFileName)
{
    if (handler == nullptr)
        return {};
    bool cancel = false;
    handler->OnDiskFull(0, archiveFileName, cancel);
    return handler->bDiskFull ? QStringLiteral("DISK_FULL") : QString();
}

// libzip removes an archive that ends up without entries; an empty backup must still be an
// archive that can be opened and carries its comment.
static QString WriteEmptyArchive(const QString &archiveFileName, const QByteArray &comment,
                                 TZFEventHandler *handler)
{
    QByteArray bytes("PK\x05\x06", 4);
    bytes.append(16, '\0');
    bytes.append(char(comment.size() & 0xFF));
    bytes.append(char((comment.size() >> 8) & 0xFF));
    bytes.append(comment);
    TAtomicFileWriter writer(archiveFileName);
    errno = 0;
    if (writer.Open() && writer.Write(bytes) && writer.Commit())
        return {};
    if (IsDiskFull(errno)) {
        const QString diskFull = ReportDiskFull(handler, archiveFileName);
        if (!diskFull.isEmpty())
            return diskFull;
    }
    return QStringLiteral("Cannot write the archive \"%1\". %2")
        .arg(archiveFileName, writer.ErrorString());
}

// Writes a new archive with the entries that `addEntries` adds. Until the archive is complete it
// is a temporary file beside the target, so any failure leaves a previous archive as it was.
static QString WriteArchive(const QString &archiveFileName, TZipWriteJob &job,
                            const std::function<bool(QString *)> &addEntries,
                            const QString &comment, TZFEventHandler *handler)
{
    const QByteArray commentBytes = comment.toUtf8();
    if (commentBytes.size() > 0xFFFF)
        return QStringLiteral("The archive comment is too long.");
    int errorCode = 0;
    zip_t *archive = zip_open(QFile::encodeName(archiveFileName).constData(),
                              ZIP_CREATE | ZIP_TRUNCATE, &errorCode);
    if (archive == nullptr)
        return OpenArchiveError(archiveFileName, errorCode);
    job.archive = archive;
    QString error;
    if (!addEntries(&error)) {
        zip_discard(archive);
        return error;
    }
    if (zip_get_num_entries(archive, 0) == 0) {
        zip_discard(archive);
        return WriteEmptyArchive(archiveFileName, commentBytes, handler);
    }
    if (!commentBytes.isEmpty() &&
        zip_set_archive_comment(archive, commentBytes.constData(),
                                zip_uint16_t(commentBytes.size())) != 0) {
        error = ArchiveError(archive);
        zip_discard(archive);
        return error;
    }
    if (job.onOverallProgress != nullptr && *job.onOverallProgress)
        zip_register_progress_callback_with_state(archive, 0.01, OverallProgressCallback, nullptr,
                                                  &job);
    zip_register_cancel_callback_with_state(archive, CancelCallback, nullptr, &job);
    if (zip_close(archive) == 0)
        return {};
    const zip_error_t *closeError = zip_get_error(archive);
    const bool diskFull = job.failure.isEmpty() &&
                          zip_error_system_type(closeError) == ZIP_ET_SYS &&
                          IsDiskFull(zip_error_code_system(closeError));
    if (!job.failure.isEmpty())
        error = job.failure;
    else if (zip_error_code_zip(closeError) == ZIP_ER_CANCELLED)
        error = ArchiveError(archive);
    else
        error = QStringLiteral("Cannot write the archive \"%1\". %2")
                    .arg(archiveFileName, ArchiveError(archive));
    zip_discard(archive);
    if (diskFull) {
        const QString diskFullText = ReportDiskFull(handler, archiveFileName);
        if (!diskFullText.isEmpty())
            return diskFullText;
    }
    return error;
}

QString ZipFolder(const QString &archiveFileName, const QString &baseFolder,
                  const QString &fileMasks, const QString &exclusionMasks,
                  const TZFOverallProgressEvent &onOverallProgress,
                  const TZFFileProgressEvent &onFileProgress, const QString &password,
                  const QString &comment)
{
    try {
        const QString archivePath = Slashed(archiveFileName);
        const QString archiveName = QFileInfo(archivePath).fileName();
        const qsizetype dot = archiveName.lastIndexOf(u'.');
        const QString extension = dot >= 0 ? archiveName.mid(dot) : QString();
        // Paragraph and topic archives carry their comment in the place of the exclusions.
        const bool special =
            extension == QLatin1String(".qxp") || extension == QLatin1String(".qxt");
        const QStringList masks = SplitMaskList(fileMasks);
        const QStringList exclusions = special ? QStringList() : SplitMaskList(exclusionMasks);
        const QString archiveComment = special ? exclusionMasks : comment;

        const QFileInfo base(Slashed(baseFolder));
        if (!base.isDir())
            return QStringLiteral("The folder \"%1\" does not exist.").arg(baseFolder);
        TZFEventHandler handler;
        TZipWriteJob job;
        job.password = PasswordBytes(password);
        job.archivePath = QFileInfo(archivePath).canonicalFilePath();
        job.onOverallProgress = &onOverallProgress;
        job.onFileProgress = &onFileProgress;
        const QString basePath = base.absoluteFilePath();
        return WriteArchive(
            archivePath, job,
            [&](QString *error) {
                return AddFolderTree(job, basePath, {}, masks, exclusions, error);
            },
            archiveComment, &handler);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

QString ZipAddFile(const QString &archiveFileName, const QString &fileName)
{
    try {
        const QString path = Slashed(fileName);
        TZipWriteJob job;
        // No disk-full handler here: a full disk is reported as the error it is.
        return WriteArchive(
            Slashed(archiveFileName), job,
            [&](QString *error) { return AddFile(job, path, QFileInfo(path).fileName(), error); },
            QString(), nullptr);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

// Reading

struct TUnzipEntry
{
    zip_uint64_t index = 0;
    QString name;      // as stored, decoded
    QStringList parts; // the folders and the file name below the destination
    bool isFolder = false;
    bool encrypted = false;
    zip_uint64_t size = 0;
    bool hasTime = false;
    time_t modified = 0;
};

struct TUnzipJob
{
    zip_t *archive = nullptr;
    QString root; // the destination folder, links resolved
    QByteArray password;
    const TZFOverallProgressEvent *onOverallProgress = nullptr;
    const TZFFileProgressEvent *onFileProgress = nullptr;
    const TZFPasswordEvent *onPassword = nullptr;
    zip_uint64_t totalBytes = 0;
    zip_uint64_t doneBytes = 0;
    qsizetype entryCount = 0;
    qsizetype entriesDone = 0;
};

enum class TUnzipStatus { Done, Skipped, WrongPassword, Failed, Stopped };

struct TUnzipOutcome
{
    TUnzipStatus status = TUnzipStatus::Done;
    QString message;
    int nativeError = 0;
};

// Archives from older versions hold names in the OEM code page without the UTF-8 flag. In strict
// mode libzip converts every unflagged name from CP437 and leaves a flagged one as it is, so the
// strict and the raw name agree exactly when the name is flagged UTF-8 or plain ASCII.
static QString EntryName(zip_t *archive, zip_uint64_t index)
{
    const char *raw = zip_get_name(archive, index, ZIP_FL_ENC_RAW);
    if (raw == nullptr)
        return {};
    const QByteArray rawName(raw);
    const char *strict = zip_get_name(archive, index, ZIP_FL_ENC_STRICT);
    if (strict != nullptr && rawName == strict)
        return QString::fromUtf8(rawName);
    return DecodeText(rawName, TEncoding::OEM);
}

// The folder and file names of an entry; false when the name would place it outside the
// destination: an absolute name, a drive letter or a ".." step.
static bool SplitEntryName(const QString &name, QStringList *parts, bool *isFolder)
{
    const QString path = Slashed(name);
    *isFolder = path.endsWith(u'/');
    bool safe = !path.startsWith(u'/') && !(path.size() >= 2 && path[1] == u':' &&
                                            path[0].unicode() < 0x80 && path[0].isLetter());
    parts->clear();
    const QStringList steps = path.split(u'/', Qt::SkipEmptyParts);
    for (const QString &step : steps) {
        if (step == QLatin1String("."))
            continue;
        if (step == QLatin1String(".."))
            safe = false;
        parts->append(step);
    }
    return safe;
}

static bool IsLinkEntry(zip_t *archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return false;
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

static bool IsInside(const QString &path, const QString &root)
{
    return path == root || path.startsWith(root.endsWith(u'/') ? root : root + u'/');
}

static TUnzipOutcome Failure(const QString &message, int nativeError = 0)
{
    return {TUnzipStatus::Failed, message, nativeError};
}

// Creates the entry's folders below the destination one by one, so that a link already in the
// destination can never lead a folder, let alone a file, outside it.
static bool EnsureFolder(const TUnzipJob &job, const QStringList &parts, qsizetype count,
                         QString *folder, TUnzipOutcome *outcome)
{
    QString current = job.root;
    for (qsizetype i = 0; i < count; ++i) {
        const QString next = current + u'/' + parts[i];
        const QFileInfo info(next);
        if (info.isSymLink()) {
            const QString target = info.canonicalFilePath();
            if (target.isEmpty() || !IsInside(target, job.root) || !QFileInfo(target).isDir()) {
                *outcome = Failure(
                    QStringLiteral("The folder \"%1\" leads outside the destination folder.")
                        .arg(next));
                return false;
            }
            current = target;
        } else if (info.isDir()) {
            current = next;
        } else if (info.exists()) {
            *outcome =
                Failure(QStringLiteral("Cannot create folder \"%1\". A file of that name exists.")
                            .arg(next));
            return false;
        } else if (::mkdir(QFile::encodeName(next).constData(), 0777) != 0 && errno != EEXIST) {
            const int error = errno;
            *outcome = Failure(
                QStringLiteral("Cannot create folder \"%1\". %2").arg(next, SystemErrorText(error)),
                error);
            return false;
        } else {
            current = next;
        }
    }
    *folder = current;
    return true;
}

// Overall progress counts the declared bytes, or the entries of an archive of empty files.
static bool ReportOverallProgress(const TUnzipJob &job, zip_uint64_t entryDone)
{
    if (job.onOverallProgress == nullptr || !*job.onOverallProgress)
        return true;
    double percent = 100.0;
    if (job.totalBytes > 0)
        percent = 100.0 * double(job.doneBytes + entryDone) / double(job.totalBytes);
    else if (job.entryCount > 0)
        percent = 100.0 * double(job.entriesDone) / double(job.entryCount);
    bool cancel = false;
    (*job.onOverallProgress)(qMin(percent, 100.0), cancel);
    return !cancel;
}

static bool ReportUnzipProgress(const TUnzipJob &job, const QString &entryName,
                                zip_uint64_t entryDone, zip_uint64_t entrySize)
{
    bool cancel = false;
    if (job.onFileProgress != nullptr && *job.onFileProgress) {
        const double percent =
            entrySize == 0 ? 100.0 : 100.0 * double(entryDone) / double(entrySize);
        (*job.onFileProgress)(entryName, percent, cancel);
    }
    return !cancel && ReportOverallProgress(job, entryDone);
}

static TUnzipOutcome Cancelled()
{
    return {TUnzipStatus::Stopped, ZipErrorText(ZIP_ER_CANCELLED), 0};
}

// With the classic encryption a wrong password passes the header check once in 256 tries; the
// data then fails to inflate or to match its CRC.
static bool IsDataError(int zipError)
{
    return zipError == ZIP_ER_CRC || zipError == ZIP_ER_COMPRESSED_DATA ||
           zipError == ZIP_ER_ZLIB || zipError == ZIP_ER_INCONS;
}

static QString ExtractError(const TUnzipEntry &entry, const QString &reason)
{
    return QStringLiteral("Cannot extract \"%1\". %2").arg(entry.name, reason);
}

static QString WriteError(const QString &target, const QString &reason)
{
    return QStringLiteral("Cannot write file \"%1\". %2").arg(target, reason);
}

// Makes way for the new file: a link is replaced rather than written through, a read-only file
// is made writable so that the new one keeps its owner's right to change it.
static bool PrepareTarget(const QString &target, TUnzipOutcome *outcome)
{
    const QFileInfo info(target);
    if (info.isSymLink()) {
        if (::unlink(QFile::encodeName(target).constData()) != 0) {
            const int error = errno;
            *outcome = Failure(WriteError(target, SystemErrorText(error)), error);
            return false;
        }
    } else if (info.isDir()) {
        *outcome = Failure(WriteError(target, QStringLiteral("A folder of that name exists.")));
        return false;
    } else if (info.exists() && !(info.permissions() & QFileDevice::WriteOwner)) {
        QFile::setPermissions(target, info.permissions() | QFileDevice::WriteOwner |
                                          QFileDevice::WriteUser);
    }
    return true;
}

static TUnzipOutcome ExtractFile(TUnzipJob &job, const TUnzipEntry &entry, const QString &target)
{
    zip_error_clear(job.archive);
    zip_file_t *file = entry.encrypted ? zip_fopen_index_encrypted(job.archive, entry.index, 0,
                                                                   job.password.constData())
                                       : zip_fopen_index(job.archive, entry.index, 0);
    if (file == nullptr) {
        zip_error_t *error = zip_get_error(job.archive);
        const int code = zip_error_code_zip(error);
        if (entry.encrypted && (code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_NOPASSWD))
            return {TUnzipStatus::WrongPassword, {}, 0};
        return Failure(ExtractError(entry, QString::fromUtf8(zip_error_strerror(error))),
                       zip_error_code_system(error));
    }
    const std::unique_ptr<zip_file_t, decltype(&zip_fclose)> closer(file, zip_fclose);
    TUnzipOutcome outcome;
    if (!PrepareTarget(target, &outcome))
        return outcome;
    TAtomicFileWriter writer(target);
    if (!writer.Open())
        return Failure(WriteError(target, writer.ErrorString()), errno);
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    zip_uint64_t written = 0;
    for (;;) {
        const zip_int64_t count = zip_fread(file, buffer.data(), zip_uint64_t(buffer.size()));
        if (count < 0) {
            zip_error_t *error = zip_file_get_error(file);
            if (entry.encrypted && IsDataError(zip_error_code_zip(error)))
                return {TUnzipStatus::WrongPassword, {}, 0};
            return Failure(ExtractError(entry, QString::fromUtf8(zip_error_strerror(error))));
        }
        if (count == 0)
            break;
        written += zip_uint64_t(count);
        // The declared sizes were held against the cap; a header that understates its entry must
        // not get past it.
        if (written > entry.size) {
            if (entry.encrypted)
                return {TUnzipStatus::WrongPassword, {}, 0};
            return Failure(ExtractError(
                entry, QStringLiteral("The entry holds more data than the archive declares.")));
        }
        if (!writer.Write(QByteArrayView(buffer.constData(), qsizetype(count))))
            return Failure(WriteError(target, writer.ErrorString()), errno);
        if (!ReportUnzipProgress(job, entry.name, written, entry.size))
            return Cancelled();
    }
    if (entry.hasTime)
        writer.SetModificationTime(QDateTime::fromSecsSinceEpoch(entry.modified));
    if (!writer.Commit())
        return Failure(WriteError(target, writer.ErrorString()), errno);
    return {};
}

// No password makes an entry readable whose compression or encryption libzip lacks, and opening
// an entry of an unknown encryption leaks what libzip prepared for it: such an entry is refused
// before it is opened or a password is asked for.
static bool EntryMethodsSupported(const TUnzipJob &job, const TUnzipEntry &entry,
                                  TUnzipOutcome *outcome)
{
    zip_stat_t status;
    zip_stat_init(&status);
    if (zip_stat_index(job.archive, entry.index, 0, &status) != 0) {
        *outcome = Failure(ExtractError(entry, ArchiveError(job.archive)));
        return false;
    }
    int reason = ZIP_ER_OK;
    if ((status.valid & ZIP_STAT_COMP_METHOD) &&
        !zip_compression_method_supported(status.comp_method, 0))
        reason = ZIP_ER_COMPNOTSUPP;
    else if (entry.encrypted && !zip_encryption_method_supported(status.encryption_method, 0))
        reason = ZIP_ER_ENCRNOTSUPP;
    if (reason == ZIP_ER_OK)
        return true;
    *outcome = Failure(ExtractError(entry, ZipErrorText(reason)));
    return false;
}

static TUnzipOutcome ExtractEntry(TUnzipJob &job, const TUnzipEntry &entry)
{
    TUnzipOutcome outcome;
    if (!entry.isFolder && !EntryMethodsSupported(job, entry, &outcome))
        return outcome;
    QString folder;
    const qsizetype folderCount = entry.isFolder ? entry.parts.size() : entry.parts.size() - 1;
    if (!EnsureFolder(job, entry.parts, folderCount, &folder, &outcome))
        return outcome;
    if (entry.isFolder)
        return outcome;
    const QString target = folder + u'/' + entry.parts.last();
    int requests = 0;
    for (;;) {
        if (!entry.encrypted || !job.password.isEmpty()) {
            outcome = ExtractFile(job, entry, target);
            if (outcome.status != TUnzipStatus::WrongPassword)
                return outcome;
        }
        if (job.onPassword == nullptr || !*job.onPassword || ++requests > MAX_PASSWORD_REQUESTS) {
            const int reason = job.password.isEmpty() ? ZIP_ER_NOPASSWD : ZIP_ER_WRONGPASSWD;
            return Failure(ExtractError(entry, ZipErrorText(reason)));
        }
        QString newPassword;
        bool skipFile = false;
        (*job.onPassword)(entry.name, newPassword, skipFile);
        if (skipFile)
            return {TUnzipStatus::Skipped, {}, 0};
        job.password = PasswordBytes(newPassword);
    }
}

// What an extraction must leave free beyond the bytes it declares: each entry may take a block
// more than its size, and the program must still be able to save its documents afterwards.
static constexpr zip_uint64_t FREE_SPACE_RESERVE = zip_uint64_t(16) << 20;
static constexpr zip_uint64_t FREE_SPACE_PER_ENTRY = 4096;

std::function<qint64(const QString &folder)> UnzipFreeSpaceHook;

qint64 MediaArchiveMaxUnpackedSize(const QString &archiveFileName, qint64 allowance)
{
    return allowance + 4 * QFileInfo(Slashed(archiveFileName)).size();
}

// The bytes free to the user on the file system that holds the folder, asked of its nearest
// existing parent while the folder is still to be created; -1 when unknown.
static qint64 FreeSpaceFor(const QString &folder)
{
    QString existing = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    while (!QFileInfo::exists(existing)) {
        const QString parent = QFileInfo(existing).absolutePath();
        if (parent == existing)
            return -1;
        existing = parent;
    }
    if (UnzipFreeSpaceHook)
        return UnzipFreeSpaceHook(existing);
    const QStorageInfo storage(existing);
    return storage.isValid() && storage.isReady() ? storage.bytesAvailable() : -1;
}

QString UnzipFiles(const QString &archiveFileName, const QString &destFolder,
                   const TZFOverallProgressEvent &onOverallProgress,
                   const TZFFileProgressEvent &onFileProgress, const QString &fileMask,
                   const TZFPasswordEvent &onPassword, qint64 maxUnpackedSize)
{
    try {
        int errorCode = 0;
        zip_t *archive = zip_open(QFile::encodeName(Slashed(archiveFileName)).constData(),
                                  ZIP_RDONLY, &errorCode);
        if (archive == nullptr)
            return OpenArchiveError(archiveFileName, errorCode);
        const std::unique_ptr<zip_t, decltype(&zip_discard)> closer(archive, zip_discard);

        // Every selected entry is checked before anything is written, so that a hostile archive
        // leaves no trace.
        const QStringList masks = SplitMaskList(fileMask);
        const zip_uint64_t limit = zip_uint64_t(qMax<qint64>(maxUnpackedSize, 0));
        QList<TUnzipEntry> entries;
        zip_uint64_t declared = 0;
        const zip_int64_t count = zip_get_num_entries(archive, 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            TUnzipEntry entry;
            entry.index = zip_uint64_t(i);
            entry.name = EntryName(archive, entry.index);
            const bool safe = SplitEntryName(entry.name, &entry.parts, &entry.isFolder);
            if (entry.parts.isEmpty() || !MatchesFileMasks(entry.parts, masks))
                continue;
            if (!safe) {
                return QStringLiteral("The archive entry \"%1\" would be written outside the "
                                      "destination folder.")
                    .arg(entry.name);
            }
            if (IsLinkEntry(archive, entry.index)) {
                return QStringLiteral("The archive entry \"%1\" is a symbolic link.")
                    .arg(entry.name);
            }
            zip_stat_t status;
            zip_stat_init(&status);
            if (zip_stat_index(archive, entry.index, 0, &status) != 0)
                return ExtractError(entry, ArchiveError(archive));
            entry.size = (status.valid & ZIP_STAT_SIZE) ? status.size : 0;
            entry.encrypted = (status.valid & ZIP_STAT_ENCRYPTION_METHOD) &&
                              status.encryption_method != ZIP_EM_NONE;
            entry.hasTime = (status.valid & ZIP_STAT_MTIME) != 0;
            entry.modified = status.mtime;
            if (!entry.isFolder) {
                if (entry.size > limit - declared) {
                    return QStringLiteral("The archive \"%1\" unpacks to more than %2 bytes.")
                        .arg(archiveFileName, QString::number(limit));
                }
                declared += entry.size;
            }
            entries.append(entry);
        }

        // Entries that the disk cannot hold would fill it, and the ones finished by then would
        // stay behind.
        const QString destination = Slashed(destFolder);
        const qint64 available = FreeSpaceFor(destination);
        const zip_uint64_t needed =
            declared + FREE_SPACE_RESERVE + FREE_SPACE_PER_ENTRY * zip_uint64_t(entries.size());
        if (available >= 0 && needed > zip_uint64_t(available))
            return QStringLiteral("DISK_FULL");
        if (!QDir().mkpath(destination))
            return QStringLiteral("Cannot create folder \"%1\".").arg(destFolder);
        TUnzipJob job;
        job.archive = archive;
        job.root = QFileInfo(destination).canonicalFilePath();
        job.onOverallProgress = &onOverallProgress;
        job.onFileProgress = &onFileProgress;
        job.onPassword = &onPassword;
        job.totalBytes = declared;
        job.entryCount = entries.size();
        TZFEventHandler handler;
        for (const TUnzipEntry &entry : std::as_const(entries)) {
            TUnzipOutcome outcome;
            for (;;) {
                outcome = ExtractEntry(job, entry);
                if (outcome.status != TUnzipStatus::Failed)
                    break;
                TZFAction action = fxaAbort;
                handler.OnZFProcessFileFailureEvent(entry.name, outcome.nativeError,
                                                    outcome.message, action);
                if (action == fxaIgnore)
                    outcome.status = TUnzipStatus::Skipped;
                if (action != fxaRetry)
                    break;
            }
            if (outcome.status == TUnzipStatus::Failed || outcome.status == TUnzipStatus::Stopped)
                return outcome.message;
            job.doneBytes += entry.isFolder ? 0 : entry.size;
            ++job.entriesDone;
            if (!ReportOverallProgress(job, 0))
                return Cancelled().message;
        }
        return {};
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

QStringList GetZipEntryNames(const QString &archiveFileName)
{
    int errorCode = 0;
    zip_t *archive =
        zip_open(QFile::encodeName(Slashed(archiveFileName)).constData(), ZIP_RDONLY, &errorCode);
    if (archive == nullptr)
        throw std::runtime_error(OpenArchiveError(archiveFileName, errorCode).toStdString());
    const std::unique_ptr<zip_t, decltype(&zip_discard)> closer(archive, zip_discard);
    QStringList names;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        QStringList parts;
        bool isFolder = false;
        SplitEntryName(EntryName(archive, zip_uint64_t(i)), &parts, &isFolder);
        if (!parts.isEmpty())
            names.append(parts.join(u'/') + (isFolder ? QStringLiteral("/") : QString()));
    }
    return names;
}

QString GetZipComment(const QString &archiveFileName)
{
    int errorCode = 0;
    zip_t *archive =
        zip_open(QFile::encodeName(Slashed(archiveFileName)).constData(), ZIP_RDONLY, &errorCode);
    if (archive == nullptr)
        throw std::runtime_error(OpenArchiveError(archiveFileName, errorCode).toStdString());
    int length = 0;
    const char *comment = zip_get_archive_comment(archive, &length, ZIP_FL_ENC_RAW);
    // Comments are written in UTF-8; older archives hold them in the ANSI code page.
    const QString result =
        comment != nullptr && length > 0
            ? DecodeText(QByteArrayView(comment, qsizetype(length)), TEncoding::UTF8)
            : QString();
    zip_discard(archive);
    return result;
}
