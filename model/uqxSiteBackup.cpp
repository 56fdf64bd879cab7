// Site backups: the archive of a whole site folder, its restore, and the backup settings of the
// site document.
#include "model/uqxSite.h"

int RestorePasswordTries = 3;
bool RestorePasswordRefused = false;
QString RestoreArchiveComment;

QString TQxSite::BackupSite(const QString &, const QString &, const QString &, const QString &,
                            const TZFOverallProgressEvent &, const TZFFileProgressEvent &,
                            const QString &)
{
    return QStringLiteral("not built");
}

QString TQxSite::RestoreSite(const QString &, const QString &, const TZFOverallProgressEvent &,
                             const TZFFileProgressEvent &, const TZFPasswordEvent &)
{
    return QStringLiteral("not built");
}

TZFPasswordEvent MakeRestorePasswordHandler(const TAskPasswordEvent &)
{
    return {};
}

QString TQxSite::GetLastBackupFilenameUsed() const { return {}; }
void TQxSite::AddBackupFilenameToMRU(const QString &) {}
void TQxSite::FillWithBackupFilenameMRU(QStringList &) const {}
QString TQxSite::WgaBackupFolder() const { return {}; }
void TQxSite::SetWgaBackupFolder(const QString &) {}
QString TQxSite::ArchivePassword() const { return {}; }
void TQxSite::SetArchivePassword(const QString &) {}
bool TQxSite::HideArchivePassword() const { return true; }
void TQxSite::SetHideArchivePassword(bool) {}
QString TQxSite::ArchiveComment() const { return {}; }
void TQxSite::SetArchiveComment(const QString &) {}
