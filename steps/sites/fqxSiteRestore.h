#pragma once

#include "model/uqxSiteRestore.h"

#include <QString>
#include <QWidget>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;
class QTreeWidget;
class TQxMainForm;

// The main window's part in a restore: it closes, opens and saves the sites.
TQxRestoreHost MainWindowRestoreHost(TQxMainForm &mainForm);

// The restore page of the site home: the backups of the site's backup folder with their
// comments, where to restore one, and the result of the last restore.
class TQxSiteRestore : public QWidget
{
    Q_OBJECT
public:
    TQxSiteRestore(TQxMainForm &mainForm, QWidget *parent = nullptr);

    // Restores the archive (the selected one when empty). True when a restore over the current
    // site was carried out, whatever its outcome; FLastOutcome tells whether it succeeded.
    bool RestoreArchive(const QString &fileName, bool createSite, bool intoCurrentSite,
                        bool intoActiveVersion);
    // The same for a file chosen outside the list; its folder becomes the site's backup folder.
    bool StartRestore(const QString &fileName, bool createSite, bool intoCurrentSite,
                      bool intoActiveVersion);

    // Offers the restore into the active version while versioning is on (an empty name hides it).
    void SetActiveGitVersion(const QString &name);

    // Handlers
    void tabRestoreShow();
    void lvwArchivesClick();
    void RefreshRestoreLocation();
    void nklDeleteArchiveClick();
    // The Restore button and the browse button.
    void btnDoRestoreClick(QObject *Sender);
    void btnRestoreEndClick();
    void OnZFRestoreProgress(double percent);

    // What the last restore attempt came to.
    TQxRestoreOutcome FLastOutcome;
    // Run after a restore that opened a site, so that every page shows it.
    std::function<void()> FAfterRestore;

    // Components
    QLabel *nklChangeBackupPath = nullptr;
    QLabel *lblArchivesLocation = nullptr;
    QRadioButton *rbtRestoreInActiveGitVersion = nullptr;
    QRadioButton *rbtRestoreInNewSite = nullptr;
    QRadioButton *rbtRestoreInSameSite = nullptr;
    QTreeWidget *lvwArchives = nullptr;
    QGroupBox *grpComment = nullptr;
    QLabel *lblComment = nullptr;
    QWidget *Panel5 = nullptr;
    QLabel *lblTotalProgress = nullptr;
    QProgressBar *pgbTotal = nullptr;
    QToolButton *sbtDeleteArchive = nullptr;
    QToolButton *sbtBrowseBackupFile = nullptr;
    QPushButton *sbtDoRestore = nullptr;
    QWidget *pnlRestoreEnd = nullptr;
    QLabel *lblStatusTitle = nullptr;
    QLabel *lblStatusDetails = nullptr;
    QPushButton *btnRestoreEnd = nullptr;

private:
    TQxRestoreHost Host();
    void ShowResult(const QString &shownName);

    TQxMainForm &FMainForm;
};
