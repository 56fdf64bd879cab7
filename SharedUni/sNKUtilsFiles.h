#pragma once

// Files and folders: special folders, file-name checks, sizes and dates, and deleting, finding
// and copying files by masks. Every routine takes "/" and "\" alike as path separators, because
// stored paths written by older versions hold "\", unless it says that it takes a path of this
// system as it is; a folder argument may end with a separator or not. Failures are reported by
// the result unless a routine says that it throws.
//
// Masks follow the rules users know from file dialogs: "*" stands for any run of characters,
// "?" for exactly one, letters compare without regard to case, and a mask ending in ".*"
// also matches names without that extension ("*.*" matches every name, "readme.*" matches
// "readme"). A mask text may list several masks separated by ";" ("*.jpg;*.png"); a mask
// starting with "!" excludes the names it matches ("*.*;!*.bak"), and a list of exclusions
// alone matches nothing.
//
// Symbolic links are never followed inside a folder tree: deleting removes a link, never what
// it points to; copying a tree recreates a link as a link; sizes and recursive searches skip
// them. A folder argument that is itself a link is never entered by a routine that deletes.
// Routines that delete a whole tree refuse the root folder, the home folder, the folders
// registered with SetProtectedFolders and every folder that contains one of them.

#include "SharedUni/sNKDateTime.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

// Attribute set of FindFiles. Regular files are always included; faDirectory adds folders.
// Hidden files are those whose names begin with ".", which FindFiles skips in any case.
enum TFileAttributes : int {
    faHidden = 0x02,
    faDirectory = 0x10,
    faAnyFile = 0x1FF,
};

// Shell operation flags of CopyFiles; kept for callers, the copy never asks anything.
inline constexpr int FOF_SILENT = 0x0004;
inline constexpr int FOF_NOCONFIRMATION = 0x0010;
inline constexpr int FOF_NOCONFIRMMKDIR = 0x0200;

// Shows the wait cursor while it lives (when there is a GUI application). Guards may nest;
// each restores the cursor it found, so nested guards restore in reverse order.
class TNKWaitCursor
{
public:
    TNKWaitCursor();
    ~TNKWaitCursor();
    TNKWaitCursor(const TNKWaitCursor &) = delete;
    TNKWaitCursor &operator=(const TNKWaitCursor &) = delete;

private:
    Qt::CursorShape FOldCursor = Qt::ArrowCursor; // the shape in force when the guard was made
    bool FActive = false;
};

// Masks

// True when the name (no folder part) matches the mask or mask list described above.
bool MatchesMask(const QString &name, const QString &mask);

// Protected folders

// Registers folders (the sites folder, the data folder ...) that no tree deletion may remove,
// empty or contain; replaces the previous registration. The root and home folders are always
// protected.
void SetProtectedFolders(const QStringList &folders);
// True when deleting the folder as a tree is refused: it is, or contains, a protected folder.
bool IsProtectedFolder(const QString &folder);

// Special folders and temporary names

// The path of a shell folder, with a final "/": 5 the user's documents, 35 the application
// data folder shared by the user's programs (the XDG data home), 38 and 42 the folder that
// holds installed programs (the parent of the program folder, "/usr/" without an application
// object). The empty text for any other number.
QString GetSpecialFolder(int csidl);
// The folder of the system's programs: "/usr/bin/".
QString GetSystemFolder();
// GetSpecialFolder(35).
QString GetCommonAppDataFolder();
// The folder that holds installed programs, with a final "/"; the flag asks for the 32-bit
// folder, which is the same folder here. Throws when no such folder can be determined.
QString GetProgramFilesFolder(bool is32Bit = false);
// With `unique` 0: creates an empty file with a new unique name (prefix + random characters +
// ".tmp") in the folder and returns its full name, empty when it cannot be created. Otherwise
// only forms the name folder + prefix + `unique` in upper-case hex + ".tmp".
QString MakeTempFileName(const QString &folder, const QString &prefix, uint unique = 0);

// File names

// True when a name taken from stored data names one entry of the folder it is joined to: not
// empty, not "." or "..", and without "/" or "\".
bool IsSinglePathComponent(const QString &name);
// True when the name holds none of \ / : * ? " < > | and, with `requireNonBlank`, is not
// blank once trimmed.
bool IsValidFileName(const QString &name, bool requireNonBlank = false);
// The handler that shows CleanFileName's message to the user; the application sets it at
// start-up. Without a handler the message goes to the log.
void SetFileNameMessageHandler(std::function<void(const QString &)> handler);
// Removes the characters that IsValidFileName forbids (first showing `message`, when not
// empty, if there were any), then replaces every blank by `blankReplacement`.
QString CleanFileName(const QString &name, const QString &message = QString(),
                      const QString &blankReplacement = QString());
// The path when no folder of that name exists, else the first of path + "-2", "-3" ... that
// is not an existing folder.
QString MakeUniqueFolderName(const QString &path);
// The name of the folder that holds the file ("/a/b/c.txt" gives "b").
QString ExtractParentFolderName(const QString &fileName);
// The folder part of a path of this system, as it is, up to and with its last "/" ("/a/b.txt"
// gives "/a/"); empty without one.
QString ExtractFilePath(const QString &fileName);
// The last part of a path written on any system; empty when that is no usable file name (empty,
// "." or "..", or holding ":"). With `trimBlanks` the blanks around it are dropped first.
QString BareFileName(const QString &path, bool trimBlanks = false);
// The canonical path (links resolved) of an existing folder, taken as a path of this system as
// it is, with a final "/"; empty when there is no such folder. Comparing canonical folders
// tells whether a path really lies inside another.
QString CanonicalFolder(const QString &folder);
// True when the file does not exist or cannot be opened for writing. Linux has no mandatory
// locks, so a file that another program has open is not locked in this sense.
bool IsFileLocked(const QString &fileName);

// Sizes and dates

// The size of the file, or of the first entry in name order that matches a name with
// wildcards (0 for a folder); 0 when nothing matches.
qint64 FileSizeOf(const QString &fileName);
// The bytes of all files in the folder tree; links inside the tree are skipped; 0 for a
// missing folder.
qint64 GetFolderSize(const QString &folder);
// True when the folder tree holds no byte: missing, without files or with empty files only.
bool IsFolderEmpty(const QString &folder);
// "999 bytes", "1.0 KB", "953.67 MB", "0.98 GB": thresholds are powers of 1000, divisors
// powers of 1024, with the decimal separator of the user's locale.
QString FormatByteSize(qint64 bytes, const QString &unit1, const QString &unit2,
                       const QString &unit3, const QString &unit4);
// The file's last modification time in local time (links followed); 0 when it does not exist.
TDateTime GetFileDate(const QString &fileName);
// Sets the access and modification times of an existing file to the local date-time, rounded
// down to even seconds as older archives store them (the birth time cannot be set on Linux).
// Dates outside 1980 to 2107 leave the times alone. Nothing happens for a missing file; throws
// std::runtime_error when the file cannot be opened for writing.
void SetFileDate(const QString &fileName, TDateTime dateTime);

// Deleting

// True when the file (or link) existed and was deleted.
bool DeleteFileSafe(const QString &fileName);
// Deletes the folder with everything in it; true on success, false when it does not exist,
// is protected or anything stays. A link given as the folder is removed as a link.
bool DeleteFolder(const QString &folder);
// Deletes the entries of the folder part that match the mask: files whose names are not in
// the ";"-separated exception list (exact names), and with `recursive` matching sub-folders
// with their content. Without a mask (a path naming a folder) and with `recursive` the folder
// itself goes. Entries that resist stay; the result is always true.
bool DeleteFiles(const QString &pathMask, bool recursive = false,
                 const QString &exceptions = QString());
// Deletes everything inside the folder and keeps the folder; false when it does not exist or
// is protected.
bool EmptyFolder(const QString &folder);
// Makes every file and folder of the tree writable by its owner, so that it can be deleted.
void ClearFolderAttributes(const QString &folder);

// Finding (entries in name order, names beginning with "." skipped)

// Lists the entries of one folder that match the mask (folder part + mask); returns their
// number. `list` may be null to count only.
int FindFiles(const QString &mask, QStringList *list, int attributes = faAnyFile,
              bool clearList = true, bool foldersOnly = false, bool fullPaths = false);
// Adds the full paths of the matching files of the folder and, through matching sub-folders,
// of the tree below it; returns the number of entries taken in the top folder only.
// Sub-folders are entered only when their own names match the mask.
int FindFilesRecursive(const QString &mask, QStringList *list, bool clearList = true,
                       bool foldersOnly = false);

// Copying. Copies keep the source's modification time and permissions.

// Copies when the target is missing (unless `updateOnly`) or older than the source; creates
// the target's folder with `createFolder`. True when a copy was made.
bool CopyFileIfNewer(const QString &source, const QString &target, bool updateOnly = false,
                     bool createFolder = true);
// Copies a file or a folder tree onto the target name, or into the target when it is an
// existing folder or ends with a separator; missing folders are created. True on success.
bool CopyFiles(const QString &source, const QString &target,
               int flags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR);
// Copies the files directly in the source folder into the target folder; false when the source
// folder is missing or at the first failing copy.
bool CopyFolderFiles(const QString &sourceFolder, const QString &targetFolder);
// Copies the files of the source folder that match the mask into the target folder, which it
// creates, and unless `filesOnly` the matching sub-folders with their whole content. A missing
// source folder copies nothing. Throws std::runtime_error when the target cannot be created or
// a copy fails.
void CopyFindFiles(const QString &sourceFolder, const QString &mask, const QString &targetFolder,
                   bool filesOnly = false);
// Makes the target folder hold the files directly in the source folder: copies each whose
// modification time or size differs from its copy and deletes every other entry of the target.
// False when the source folder is missing or at the first failing copy.
bool MirrorFolderFiles(const QString &sourceFolder, const QString &targetFolder);
// Copies every file of the source tree whose modification time or size differs from its copy;
// with `mirror` then deletes what the target has and the source has not. The entries of the
// source named in leaveOut (paths below the source folder, such as "css" or "a/b") are taken for
// missing. Processes pending events before each entry. Failing copies and deletions are left for
// the next run.
void CopyFolder(const QString &sourceFolder, const QString &targetFolder, bool mirror = false,
                const QStringList &leaveOut = {});
