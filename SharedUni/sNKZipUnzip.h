#pragma once

// Zip archives: site backups, topic, group and paragraph archives, theme files, web fonts and
// payment scripts all go through these routines. Each one opens its own archive, runs one
// operation and closes it; all but GetZipComment report failure by an error text.
//
// Archives are written with deflate at the fastest level, with Zip64 records only where sizes or
// entry counts need them, and enciphered with the classic PKWARE encryption when a password is
// given. Entry names are relative to the base folder with "/" separators; names that are not
// plain ASCII are stored in UTF-8 and flagged so. Names read without that flag are taken in the
// OEM code page (CP850) of the archives written by older versions, and "\" separators are
// accepted. The password is taken in the ANSI code page (Windows-1252, or UTF-8 when a character
// does not fit); the comment is written in UTF-8 and read as UTF-8, else ANSI.
//
// A failed or cancelled write leaves an existing archive of the same name untouched: the new
// archive replaces it only once complete. Extraction never writes outside its destination folder:
// an archive that asks for absolute names, drive letters, ".." or symbolic links is refused before
// anything is written, and its total unpacked size is capped against archives that expand without
// end. Folder walks never follow symbolic links: links are not stored.
//
// Masks: a mask list is one text holding masks separated by ";" (blanks around a mask ignored),
// with "*" and "?" as wildcards and "*.*" taking every name (see MatchesMask). A mask without a
// folder part matches names in every folder; a file mask with a folder part ("Data\_frame\*.*")
// takes the files of that folder and of the folders below it. In a file-mask list a mask starting
// with "!" leaves out what it matches.

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

// Overall progress of an archive operation in percent (0 to 100); setting `cancel` stops it.
using TZFOverallProgressEvent = std::function<void(double progress, bool &cancel)>;
// Progress of one file, named as in the archive, in percent; setting `cancel` stops the operation.
using TZFFileProgressEvent =
    std::function<void(const QString &fileName, double progress, bool &cancel)>;
// Asked when an enciphered entry needs a password: when none was given yet, or the last one given
// was wrong. Set `newPassword` to try, or `skipFile` to leave the entry out; the password that
// works is kept for the following entries.
using TZFPasswordEvent =
    std::function<void(const QString &fileName, QString &newPassword, bool &skipFile)>;

// The answers to a file that cannot be extracted.
enum TZFAction { fxaRetry, fxaIgnore, fxaAbort };

// The event sink of one archive operation.
class TZFEventHandler
{
public:
    bool bDiskFull = false; // the archive could not be written for lack of space

    // Notes the full disk and asks the operation to stop.
    void OnDiskFull(int volumeNumber, const QString &volumeFileName, bool &cancel);
    // Extraction stops at the first file that fails.
    void OnZFProcessFileFailureEvent(const QString &fileName, int nativeError,
                                     const QString &errorMessage, TZFAction &action);
};

// The default cap of UnzipFiles on the bytes one extraction may write.
inline constexpr qint64 ZIP_DEFAULT_MAX_UNPACKED_SIZE = qint64(8) << 30;

// A cap for UnzipFiles on an archive that carries mostly media (pictures, video, sound): stored
// compressed already, media unpacks to little more than the archive's own size, so the archive
// may unpack to `allowance` bytes (for its text and whatever else compresses) plus four times its
// own size. A small archive that declares far more was built to fill the disk.
qint64 MediaArchiveMaxUnpackedSize(const QString &archiveFileName, qint64 allowance);

// Allowances of MediaArchiveMaxUnpackedSize for archives small by nature. A theme holds two INI
// files, a style sheet or two and its pictures; a web-font archive holds a style sheet and the
// font files of one family, which compress to no less than a third of their size. Both are
// covered by four times the archive's own size for their pictures and fonts, and by the
// allowance, hundreds of times what a theme's or a font's text takes, for the rest.
inline constexpr qint64 THEME_ARCHIVE_ALLOWANCE = qint64(64) << 20;
inline constexpr qint64 WEB_FONT_ARCHIVE_ALLOWANCE = qint64(32) << 20;

// When set, UnzipFiles asks it how many bytes are free to the user in a folder (the destination,
// or its nearest existing parent) in place of the file system; a negative answer means unknown.
// Lets tests stand for a small disk.
extern std::function<qint64(const QString &folder)> UnzipFreeSpaceHook;

// Zips the files of the base folder and its sub-folders that match the file masks into a new
// archive, which replaces an existing one of that name. For a ".qxp" or ".qxt" archive (the
// extension compared with case) `exclusionMasks` is the archive's comment and `comment` is not
// used; otherwise it lists masks of files and folders to leave out, matched against paths
// relative to the base folder ("\Backup", "\Design\*.html", "*.wga"); an excluded folder is not
// entered. Every regular file is taken, names starting with "." too; empty folders are stored as
// folder entries. The callbacks may be empty. Returns the empty text on success, "DISK_FULL" when
// the archive could not be written for lack of space, or the error message.
QString ZipFolder(const QString &archiveFileName, const QString &baseFolder,
                  const QString &fileMasks, const QString &exclusionMasks,
                  const TZFOverallProgressEvent &onOverallProgress,
                  const TZFFileProgressEvent &onFileProgress, const QString &password,
                  const QString &comment);

// Writes a new archive holding the one file under its own name. Returns the empty text on success
// or the error message.
QString ZipAddFile(const QString &archiveFileName, const QString &fileName);

// Extracts the entries that match the file mask into the destination folder (created when
// missing), re-creating their folders and replacing existing files, read-only ones too; each file
// replaces its previous version only once it is complete. Stops at the first entry that fails.
// Extraction is refused before anything is written when a selected entry would leave the
// destination, when the selected entries declare more than `maxUnpackedSize` bytes, or when they
// declare more than the destination's file system has free (less a margin, so that the disk is
// never filled), and stops when they actually unpack to more than they declare. An entry that the
// password callback skips is left out without error. Returns the empty text on success,
// "DISK_FULL" when the free space does not suffice, or the error message.
QString UnzipFiles(const QString &archiveFileName, const QString &destFolder,
                   const TZFOverallProgressEvent &onOverallProgress,
                   const TZFFileProgressEvent &onFileProgress, const QString &fileMask,
                   const TZFPasswordEvent &onPassword,
                   qint64 maxUnpackedSize = ZIP_DEFAULT_MAX_UNPACKED_SIZE);

// The names of the archive's entries as extraction would place them below its destination:
// "/" separators, "." steps and empty steps left out, folders ending with "/". Throws
// std::runtime_error when the file is missing or not an archive.
QStringList GetZipEntryNames(const QString &archiveFileName);

// The archive's comment (empty when it has none). Throws std::runtime_error when the file is
// missing or not an archive.
QString GetZipComment(const QString &archiveFileName);
