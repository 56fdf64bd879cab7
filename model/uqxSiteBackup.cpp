// Site backups: the archive of a whole site folder, its restore, and the backup settings of the
// site document.
#include "model/uqxSite.h"

#include "SharedUni/sNKCypher.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxStoredSecrets.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>
#include <vector>

int RestorePasswordTries = 3;
bool RestorePasswordRefused = false;
QString RestoreArchiveComment;

// What a backup always leaves out, relative to the site folder: the backups themselves, the
// theme's working copy, generated pages and sites, and temporary files.
static const char *const kBackupExclusions =
    "\\Backup;\\Data\\_frame\\_work;\\Design\\*.html;\\Data\\_temp;\\Preview;\\Publish;*.wga";

static constexpr int kBackupMRUSize = 11;
// What a site backup may unpack to beyond four times its own size: the site's text, its
// documents and whatever else compresses, hundreds of times what a large site holds.
static constexpr qint64 kSiteArchiveAllowance = qint64(2) << 30;
static constexpr quint16 kBackupPasswordDefaultSeed = 58213;

static quint16 BackupPasswordSeed()
{
    return StoredSecretSeed(QStringLiteral("BackupPasswordSeed"), kBackupPasswordDefaultSeed);
}

// The name after the last separator; stored names written on other systems may hold "\".
static QString FileNameOf(const QString &path)
{
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(slash + 1);
}

// The mount point of the file system that holds (or would hold) the file: what a user frees
// space on. The archive itself may not exist, nor its folder.
static QString DriveOf(const QString &fileName)
{
    QString folder = QFileInfo(QString(fileName).replace(u'\\', u'/')).absolutePath();
    while (!QFileInfo::exists(folder)) {
        const QString parent = QFileInfo(folder).absolutePath();
        if (parent == folder)
            break;
        folder = parent;
    }
    const QStorageInfo storage(folder);
    return storage.isValid() ? storage.rootPath() : folder;
}

// Exclusion masks that name exactly the leftovers of interrupted saves in the site folder: a
// backup restored later would bring them back. Characters that masks read otherwise stand as
// "?", which takes any one character.
static QString SaveLeftoverExclusions(const QString &siteDirRoot)
{
    if (siteDirRoot.isEmpty())
        return QString();
    const QDir root(QString(siteDirRoot).replace(u'\\', u'/'));
    QStringList masks;
    for (const QString &file : TQxSite::SaveLeftovers(root.path())) {
        QString mask = root.relativeFilePath(file);
        for (QChar &c : mask) {
            if (c != u'/' && c != u'.' && c != u'_' && c != u'-' && !(c >= u'0' && c <= u'9') &&
                !(c >= u'a' && c <= u'z') && !(c >= u'A' && c <= u'Z'))
                c = u'?';
        }
        masks.append(u'\\' + mask.replace(u'/', u'\\'));
    }
    return masks.join(u';');
}

QString TQxSite::BackupSite(const QString &ArchiveFileName, const QString &ArchiveComment,
                            const QString &SiteDirRoot, const QString &AdditionalExclFiles,
                            const TZFOverallProgressEvent &OnTotalProgressEvent,
                            const TZFFileProgressEvent &OnItemProgressEvent,
                            const QString &APassword)
{
    QString exclusions = QLatin1String(kBackupExclusions);
    if (!AdditionalExclFiles.isEmpty())
        exclusions += u';' + AdditionalExclFiles;
    const QString leftovers = SaveLeftoverExclusions(SiteDirRoot);
    if (!leftovers.isEmpty())
        exclusions += u';' + leftovers;
    const QString result =
        ZipFolder(ArchiveFileName, SiteDirRoot, QStringLiteral("*.*"), exclusions,
                  OnTotalProgressEvent, OnItemProgressEvent, APassword, ArchiveComment);
    if (result != QLatin1String("DISK_FULL"))
        return result;
    // The archive's name goes in before the drive: a mount point may hold a dot of its own.
    QString message = _("ERROR : insufficient disk space on drive %s to create the backup file.");
    const qsizetype dot = message.indexOf(u'.');
    if (dot >= 0)
        message.replace(dot, 1,
                        QStringLiteral(" (") + FileNameOf(ArchiveFileName) + QStringLiteral(")."));
    return FormatText(message, DriveOf(ArchiveFileName));
}

// Renames a file or folder onto a free name. Unlike QFile::rename it never falls back to a copy,
// which would neither be atomic nor be undone as simply.
static bool RenameEntry(const QString &from, const QString &to)
{
    const std::filesystem::path target(QFile::encodeName(to).toStdString());
    std::error_code error;
    if (std::filesystem::symlink_status(target, error).type() !=
        std::filesystem::file_type::not_found)
        return false;
    std::filesystem::rename(QFile::encodeName(from).toStdString(), target, error);
    return !error;
}

// Moves the extracted files into the site folder. Every step is noted so that a failure midway
// can put the folder back as it was: the files that get replaced are kept aside until the last
// move has succeeded.
class TSiteRestoreMover
{
public:
    TSiteRestoreMover(const QString &source, const QString &target, const QString &aside)
        : FSource(source)
        , FTarget(target)
        , FAside(aside)
    {}

    // The empty text when every entry is in place; otherwise the error, with the site folder
    // put back.
    QString Run()
    {
        if (!QFileInfo(FTarget).isDir()) {
            if (QFileInfo(FTarget).exists() || !QDir().mkdir(FTarget))
                return fail(FTarget);
            FSteps.push_back({TStep::CreatedFolder, QString()});
        }
        QStringList entries;
        QDirIterator it(FSource,
                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            entries.append(QDir(FSource).relativeFilePath(it.next()));
        // A folder sorts before everything inside it.
        entries.sort();
        for (const QString &rel : entries) {
            const QFileInfo source(FSource + u'/' + rel);
            const QString target = FTarget + u'/' + rel;
            const QFileInfo existing(target);
            const bool isThere = existing.exists() || existing.isSymLink();
            if (source.isDir() && !source.isSymLink()) {
                if (existing.isDir())
                    continue;
                if (isThere && !putAside(rel))
                    return fail(target);
                if (!QDir().mkdir(target))
                    return fail(target);
                FSteps.push_back({TStep::CreatedFolder, rel});
                continue;
            }
            if (isThere && !putAside(rel))
                return fail(target);
            if (!RenameEntry(source.filePath(), target))
                return fail(target);
            FSteps.push_back({TStep::Placed, rel});
        }
        return QString();
    }

    // Some file could not be put back after a failure: what was kept aside must stay.
    bool UndoIncomplete() const { return FUndoIncomplete; }

private:
    struct TStep
    {
        enum TKind { CreatedFolder, PutAside, Placed } kind;
        QString rel;
    };

    bool putAside(const QString &rel)
    {
        const QString aside = FAside + u'/' + rel;
        if (!QDir().mkpath(QFileInfo(aside).absolutePath()) ||
            !RenameEntry(FTarget + u'/' + rel, aside))
            return false;
        FSteps.push_back({TStep::PutAside, rel});
        return true;
    }

    QString fail(const QString &failedPath)
    {
        for (auto step = FSteps.rbegin(); step != FSteps.rend(); ++step) {
            const QString path = step->rel.isEmpty() ? FTarget : FTarget + u'/' + step->rel;
            bool undone = true;
            switch (step->kind) {
            case TStep::CreatedFolder:
                undone = QDir().rmdir(path);
                break;
            case TStep::Placed:
                undone = QFile::remove(path);
                break;
            case TStep::PutAside:
                undone = RenameEntry(FAside + u'/' + step->rel, path);
                break;
            }
            if (!undone)
                FUndoIncomplete = true;
        }
        return FormatText(_("The backup could not be restored: %s could not be replaced."),
                          QDir::toNativeSeparators(failedPath));
    }

    QString FSource;
    QString FTarget;
    QString FAside;
    std::vector<TStep> FSteps;
    bool FUndoIncomplete = false;
};

// True when the archive holds a site document at its top: the current one or one of an
// older version, which the site opens with conversion.
static bool HoldsSiteDocument(const QStringList &entryNames)
{
    static const QRegularExpression document(QStringLiteral("^site(|[4-9]|1[0-3])\\.xml$"),
                                             QRegularExpression::CaseInsensitiveOption);
    return std::any_of(entryNames.begin(), entryNames.end(),
                       [](const QString &name) { return document.match(name).hasMatch(); });
}

QString TQxSite::RestoreSite(const QString &ArchiveFileName, const QString &SiteDirRoot,
                             const TZFOverallProgressEvent &OnTotalProgressEvent,
                             const TZFFileProgressEvent &OnItemProgressEvent,
                             const TZFPasswordEvent &OnPasswordReq)
{
    RestorePasswordTries = 3;
    RestorePasswordRefused = false;
    try {
        RestoreArchiveComment = GetZipComment(ArchiveFileName);
    } catch (const std::exception &e) {
        RestoreArchiveComment.clear();
        return QString::fromUtf8(e.what());
    }

    // Only a backup of a site is restored: any other archive, a bomb made of one huge entry
    // among them, is refused before anything is written.
    try {
        if (!HoldsSiteDocument(GetZipEntryNames(ArchiveFileName)))
            return FormatText(_("The archive %s is not a site backup: it holds no site document."),
                              QDir::toNativeSeparators(ArchiveFileName));
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }

    // The archive is unpacked beside the site folder, on the same file system, so that its files
    // can be renamed into place once the whole archive has come out: a wrong password or a
    // damaged archive then leaves the site as it was.
    const QString siteDir =
        QDir::cleanPath(QFileInfo(QString(SiteDirRoot).replace(u'\\', u'/')).absoluteFilePath());
    const QString parentDir = QFileInfo(siteDir).absolutePath();
    if (!QDir().mkpath(parentDir))
        return FormatText(_("The folder %s could not be created."),
                          QDir::toNativeSeparators(parentDir));
    const QString tempPrefix = parentDir + QStringLiteral("/.") + QFileInfo(siteDir).fileName();
    QTemporaryDir unpacked(tempPrefix + QStringLiteral("-restore-XXXXXX"));
    QTemporaryDir aside(tempPrefix + QStringLiteral("-replaced-XXXXXX"));
    if (!unpacked.isValid() || !aside.isValid())
        return FormatText(_("The folder %s could not be created."),
                          QDir::toNativeSeparators(parentDir));

    // A site is mostly pictures, stored compressed already, beside its pages and documents, which
    // compress well: an archive that declares more than that was built to fill the disk. The
    // free space of the disk limits it too.
    const QString error =
        UnzipFiles(ArchiveFileName, unpacked.path(), OnTotalProgressEvent, OnItemProgressEvent,
                   QStringLiteral("*.*"), OnPasswordReq,
                   MediaArchiveMaxUnpackedSize(ArchiveFileName, kSiteArchiveAllowance));
    if (error == QLatin1String("DISK_FULL"))
        return FormatText(_("ERROR : insufficient disk space on drive %s to restore the backup."),
                          DriveOf(siteDir));
    if (!error.isEmpty())
        return error;
    if (RestorePasswordRefused)
        return _("Incorrect password");
    TSiteRestoreMover mover(unpacked.path(), siteDir, aside.path());
    const QString result = mover.Run();
    if (mover.UndoIncomplete()) {
        aside.setAutoRemove(false);
        return result + QStringLiteral("\r\n") +
               FormatText(_("The replaced files are kept in %s."),
                          QDir::toNativeSeparators(aside.path()));
    }
    return result;
}

TZFPasswordEvent MakeRestorePasswordHandler(const TAskPasswordEvent &askPassword)
{
    return [askPassword](const QString &, QString &newPassword, bool &skipFile) {
        if (RestorePasswordTries <= 0) {
            RestorePasswordRefused = true;
            skipFile = true;
            return;
        }
        RestorePasswordRefused = false;
        --RestorePasswordTries;
        QString prompt = _("Enter the password used to create this backup");
        if (!RestoreArchiveComment.isEmpty())
            prompt += QStringLiteral("\r\n\r\n") + _("Note") + QStringLiteral(" : ") +
                      RestoreArchiveComment;
        QString answer;
        if (!askPassword || !askPassword(prompt, _("Password protected backup"), answer)) {
            // A cancelled prompt gives up on the whole restore: asking again for the next
            // entry would only repeat the question the user just declined.
            RestorePasswordTries = 0;
            RestorePasswordRefused = true;
            skipFile = true;
            return;
        }
        newPassword = Trim(answer);
    };
}

QString TQxSite::GetLastBackupFilenameUsed() const
{
    QStringList names;
    FillWithBackupFilenameMRU(names);
    return names.isEmpty() ? QString() : FileNameOf(names.first());
}

void TQxSite::AddBackupFilenameToMRU(const QString &filename)
{
    QStringList names;
    FillWithBackupFilenameMRU(names);
    names.removeIf([&filename](const QString &name) {
        return name.compare(filename, Qt::CaseInsensitive) == 0;
    });
    names.prepend(filename);
    while (names.size() > kBackupMRUSize)
        names.removeLast();
    QxSettings::Write(*this, FXMLData.get(), kRowBackupFileNameMRU,
                      names.join(QStringLiteral("\r\n")));
    // Remembering a name is no change the user made: the site is saved with it, but nobody is
    // told.
    FModified = true;
}

void TQxSite::FillWithBackupFilenameMRU(QStringList &sl) const
{
    sl.clear();
    const QString text = QxSettings::Get(*this, kRowBackupFileNameMRU);
    for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const QString name = line.endsWith(u'\r') ? line.chopped(1) : line;
        if (!name.isEmpty())
            sl.append(name);
    }
}

QString TQxSite::WgaBackupFolder() const
{
    const QString folder = QxSettings::Get(*this, kRowLastBackupFolder);
    return folder.isEmpty() ? _("<not defined yet>") : IncludeTrailingBackslash(folder);
}

void TQxSite::SetWgaBackupFolder(const QString &Value)
{
    QxSettings::Write(*this, FXMLData.get(), kRowLastBackupFolder, IncludeTrailingBackslash(Value));
}

QString TQxSite::ArchivePassword() const
{
    // The check is of the seed the password was protected with; earlier versions wrote none.
    return RevealStoredValue(QxSettings::Get(*this, kRowBackupPassword), BackupPasswordSeed(),
                             QxSettings::Get(*this, kRowBackupPasswordCheck));
}

// A backup setting changed on a site without other unsaved changes is written at once: nothing
// else would save it before the program closes.
static void SaveBackupSetting(TQxSite &site)
{
    if (!site.Modified())
        site.Save(true);
}

void TQxSite::SetArchivePassword(const QString &Value)
{
    const quint16 seed = BackupPasswordSeed();
    QxSettings::Write(*this, FXMLData.get(), kRowBackupPassword, EncryptStoredValue(Value, seed));
    QxSettings::Write(*this, FXMLData.get(), kRowBackupPasswordCheck, StoredSecretCheck(seed));
    SaveBackupSetting(*this);
}

bool TQxSite::HideArchivePassword() const
{
    return QxSettings::Get(*this, kRowBackupPasswordHidden);
}

void TQxSite::SetHideArchivePassword(bool Value)
{
    QxSettings::Write(*this, FXMLData.get(), kRowBackupPasswordHidden, Value);
    SaveBackupSetting(*this);
}

QString TQxSite::ArchiveComment() const
{
    return QxSettings::Get(*this, kRowBackupComment);
}

void TQxSite::SetArchiveComment(const QString &Value)
{
    QxSettings::Write(*this, FXMLData.get(), kRowBackupComment, Value);
    SaveBackupSetting(*this);
}
