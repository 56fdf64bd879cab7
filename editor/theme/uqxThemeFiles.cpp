/*
 * Moves themes between folders and single archive files, and checks the names and folders used for
 * local themes. Import unpacks into a folder that is emptied first and kept only if it holds a
 * theme. Export saves the theme to a temporary folder, zips that beside the target and then
 * renames the archive into place. Errors come back as translated text, empty on success, except
 * for unpacking, which answers with a status.
 */
#include "editor/theme/uqxThemeFiles.h"

#include "SharedUni/sNKZipUnzip.h"
#include "locale/uqxTranslate.h"
#include "theme/uqxTheme.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {

const QString kReservedCharacters = QStringLiteral("\\/:*?\"<>|");

QString CanonicalFolder(const QString &folder)
{
    // The canonical path resolves links and ".." and is empty for a path that does not exist, so
    // two spellings of one folder compare equal.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QString() : QDir::cleanPath(canonical);
}

} // namespace

QString ThemeExportFileName(const QString &chosen)
{
    if (chosen.endsWith(kThemeFileExtension, Qt::CaseInsensitive))
        return chosen;
    return chosen + kThemeFileExtension;
}

QString LocalThemeNameError(const QString &name)
{
    // A leading dot is refused as well, which also rules out "." and "..".
    bool refused = name.startsWith(u'.');
    for (const QChar c : kReservedCharacters)
        refused = refused || name.contains(c);
    if (!refused)
        return {};
    QStringList shown;
    for (const QChar c : kReservedCharacters)
        shown << QString(c);
    return _("Theme name") + u' ' + _("cannot contain any of the following characters:") +
           QStringLiteral("\n\n     ") + shown.join(u' ');
}

bool IsLocalThemeFolder(const QString &localThemesDir, const QString &picked)
{
    const QString root = CanonicalFolder(localThemesDir);
    const QString folder = CanonicalFolder(picked);
    if (root.isEmpty() || folder.isEmpty() || folder == root || !QFileInfo(folder).isDir())
        return false;
    // Only a direct child counts: with root "/t", "/t/a" passes and "/t/a/b" does not.
    return QDir::cleanPath(QFileInfo(folder).path()) == root;
}

TQxThemeUnpack UnpackThemeFile(const QString &archive, const QString &folder)
{
    // Leftovers must go first, or an old css.ini and html.ini could make an archive without them
    // pass as a theme.
    QDir(folder).removeRecursively();
    const QString error =
        UnzipFiles(archive, folder, {}, {}, QStringLiteral("*.*"), {},
                   MediaArchiveMaxUnpackedSize(archive, THEME_ARCHIVE_ALLOWANCE));
    // A failed unpacking may leave some files behind, so the folder is dropped; it survives only
    // the Unpacked result.
    if (!error.isEmpty()) {
        QDir(folder).removeRecursively();
        return TQxThemeUnpack::Failed;
    }
    const QDir dir(folder);
    if (!QFileInfo(dir.filePath(QStringLiteral("css.ini"))).isFile() ||
        !QFileInfo(dir.filePath(QStringLiteral("html.ini"))).isFile()) {
        QDir(folder).removeRecursively();
        return TQxThemeUnpack::NotATheme;
    }
    return TQxThemeUnpack::Unpacked;
}

QString ExportThemeFile(TQxTheme &theme, const QString &fileName, const QString &comment)
{
    const QString localThemes = theme.GetLocalThemesDir();
    if (localThemes.isEmpty())
        return _("The theme could not be saved.");
    const QString folder = QDir(localThemes).filePath(kThemeZipTempFolder);
    QDir(folder).removeRecursively();
    QString error;
    // The temporary folder was just cleared, so the archive holds nothing from an earlier export.
    if (!QDir().mkpath(folder) || !theme.Save(folder + u'/')) {
        error = _("The theme could not be saved.");
    } else {
        // The archive is made beside its final name, so that the rename below stays on one disk
        // and an older file of that name is only replaced by a complete archive.
        const QString partial = fileName + QStringLiteral(".part");
        QFile::remove(partial);
        error = ZipFolder(partial, folder, QStringLiteral("*.*"), {}, {}, {}, {}, comment);
        if (error.isEmpty()) {
            // The older file steps aside until the new one has its name, and comes back when
            // the rename fails.
            const QString older = fileName + QStringLiteral(".old");
            // QFile::rename does not overwrite an existing file, so a leftover of this name would
            // block moving the current file aside.
            QFile::remove(older);
            const bool hadOlder = QFile::exists(fileName);
            if (hadOlder && !QFile::rename(fileName, older)) {
                error = _("Cannot write the file") + u' ' + fileName;
            } else if (!QFile::rename(partial, fileName)) {
                error = _("Cannot write the file") + u' ' + fileName;
                if (hadOlder)
                    QFile::rename(older, fileName);
            }
            QFile::remove(older);
        }
        // After a successful rename nothing is left under this name; otherwise this drops the
        // unfinished or unplaced archive.
        QFile::remove(partial);
    }
    QDir(folder).removeRecursively();
    return error;
}
