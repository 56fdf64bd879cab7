#pragma once

// The rules of the theme files, without any widget: the name an export is written under, the
// names a local theme may take, which folder of the local themes may be loaded, and the checked
// unpacking and the safe writing of a theme file (".qxd", a zip archive of a theme folder).

#include <QString>

class TQxTheme;

// The theme file's extension, with its dot.
inline const QString kThemeFileExtension = QStringLiteral(".qxd");
// The folder of the local themes folder that receives a theme on its way into or out of an
// archive; it lives only during one operation.
inline const QString kThemeZipTempFolder = QStringLiteral("_tmp-theme-to-zip");

// The file an export writes for the name the user chose: the name itself when it ends with
// ".qxd" in any case, else the name with ".qxd" appended ("mytheme.zip" gives
// "mytheme.zip.qxd").
QString ThemeExportFileName(const QString &chosen);

// Why a trimmed name cannot name a local theme: the message to show, or empty when it may.
// A local theme is a sub-folder of the local themes folder, so the name must stay one plain
// folder name there: no reserved character of file names, and neither "." nor ".." nor any
// other name starting with "." (hidden, or a step out of the folder).
QString LocalThemeNameError(const QString &name);

// Whether the folder the user picked in the folder chooser is a local theme: a folder directly
// under the local themes folder. The local themes folder itself, a folder deeper down or one
// elsewhere (a link or ".." leading out) is none.
bool IsLocalThemeFolder(const QString &localThemesDir, const QString &picked);

// How an unpacking of a theme file ended.
enum class TQxThemeUnpack {
    Unpacked,  // the folder holds the theme
    Failed,    // the archive could not be unpacked (damaged, leaving its folder, too large)
    NotATheme, // unpacked, but "css.ini" or "html.ini" is missing at its top
};

// Unpacks the theme file into the folder (emptied first), with the cap of a theme's archive.
// The folder is removed again unless the answer is Unpacked.
TQxThemeUnpack UnpackThemeFile(const QString &archive, const QString &folder);

// Writes the theme's working copy as a theme file under fileName: saved into the temporary
// folder of the local themes folder, zipped into a temporary archive beside fileName, which then
// replaces fileName. The temporary folder and archive are removed in every case, and an existing
// fileName stays as it was unless the new archive is complete. The empty text on success, else
// the error ("DISK_FULL" for a full disk).
QString ExportThemeFile(TQxTheme &theme, const QString &fileName, const QString &comment);
