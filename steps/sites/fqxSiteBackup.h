#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class TDzHTMLText;
class TQxMainForm;

// The backup page of the site home: the form that makes a ".wga" archive of the open site in the
// chosen folder, with its password and comment, and the card that tells how it went.
class TQxSiteBackup : public QWidget
{
    Q_OBJECT
public:
    TQxSiteBackup(TQxMainForm &mainForm, QWidget *parent = nullptr);

    // Fills the form from the open site, with the change handlers kept from writing back.
    void LoadFromSite();
    // The page shown: the name list, the folder, the form card.
    void tabBackupShow();
    // Shows the backup folder on the folder button; the site home adds the restore page's label.
    void RefreshRestoreLocation();

    // Handlers
    void sbtBrowseBackupFolderClick();
    void cbxArchiveNameChange();
    void edtArchivePasswordChange();
    void mmoArchiveCommentChange();
    void chkHideArchivePasswordClick();
    void sbtDoBackupClick();
    void btnBackupEndClick();
    // The progress of the archive being written, in percent.
    void OnZFBackupProgress(double Progress);

    bool FUpdating = false;
    // The active version while versioning is on, empty otherwise.
    std::function<QString()> FActiveVersion;
    // Run after the folder changed, so that the restore page lists its archives.
    std::function<void()> FAfterFolderChange;

    // Components
    QStackedWidget *CardPanelBackup = nullptr;
    QWidget *cpnlBackupStatus = nullptr;
    TDzHTMLText *htmBackupIntro = nullptr;
    QLabel *lblBackupFolder = nullptr;
    QPushButton *sbtBrowseBackupFolder = nullptr;
    QTabWidget *pgcBackupType = nullptr;
    QWidget *tabCurrentSite = nullptr;
    QWidget *tabMultipleSites = nullptr;
    QLabel *lblArchiveName = nullptr;
    QComboBox *cbxArchiveName = nullptr;
    QCheckBox *chkExcludeGitFromBackup = nullptr;
    QLabel *lblArchivePassword = nullptr;
    TDzHTMLText *htmArchivePassword = nullptr;
    QLineEdit *edtArchivePassword = nullptr;
    QCheckBox *chkHideArchivePassword = nullptr;
    QLabel *lblBackupComment = nullptr;
    QPlainTextEdit *mmoArchiveComment = nullptr;
    QProgressBar *pgbTotalBk = nullptr;
    QLabel *lblTotalProgressBk = nullptr;
    QPushButton *sbtDoBackup = nullptr;
    // The bar of the site being backed up among several; its "Tag" property above 0 while such a
    // backup runs.
    QProgressBar *pgbCurrentBackup = nullptr;
    QWidget *cpnlBackupEnd = nullptr;
    QLabel *lblStatusTitleBk = nullptr;
    QLabel *lblBackupStatusDetails = nullptr;
    QPushButton *btnBackupEnd = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The comment label's caption and colour for the password and comment typed.
    void RefreshCommentLabel(bool bCaption);
    void SetDetailsColour(const QColor &colour);
    // Writes the archive; the error text, empty on success.
    QString RunBackup(const QString &archive);

    TQxMainForm &FMainForm;
    bool FBackingUp = false;
};

// The nine characters a file name cannot hold, as the refusal lists them.
QString BackupNameReservedCharacters();
