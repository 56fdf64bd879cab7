#pragma once

#include "SharedUni/sNKZipUnzip.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TQxMainForm;

// The "Multiple sites" tab of the backup page: the recently used sites with the archive name,
// password and comment of each, and the walk that backs up every ticked site into the backup
// folder, one ".wga" archive per site, writing the values used back into each site's document.
class TQxSiteMultiBackup : public QWidget
{
    Q_OBJECT
public:
    // The columns of the list.
    enum { colTitle = 0, colName = 1, colPassword = 2, colComment = 3 };
    // The data roles of a row: the clear password (column 2 shows it masked), the site folder
    // and the site document (column 0).
    static constexpr int PasswordRole = Qt::UserRole + 1;
    static constexpr int FolderRole = Qt::UserRole + 2;
    static constexpr int SiteFileRole = Qt::UserRole + 3;

    TQxSiteMultiBackup(TQxMainForm &mainForm, QWidget *parent = nullptr);

    // Handlers
    // Fills the list again from the recently used sites; run each time the tab is shown.
    void pgcBackupTypeChange();
    void btnBackupAllClick();
    void chkShowPasswordsClick();
    // The header check box of the first column: every row takes its state.
    void vstSitesColumnChecked();
    // The progress of the archive being written, in percent.
    void OnZFBackupProgress(double progress, bool &cancel);

    // The value of a cell as the walk uses it (the clear password for column 2).
    QString CellValue(int row, int column) const;
    // The text a cell shows.
    QString CellText(int row, int column) const;

    // The backup folder: the one the backup page shows; the open site's unless the page or a
    // test sets it.
    std::function<QString()> FBackupFolder;
    // Shows the outcome on the backup page's result card; by default on this tab's own labels.
    std::function<void(const QString &title, const QString &details, bool bSuccess)> FShowResult;
    // Writes one archive; the site's own backup unless a test sets it.
    std::function<QString(const QString &archive, const QString &comment, const QString &folder,
                          const TZFOverallProgressEvent &progress, const QString &password)>
        FBackupSite;
    // The sites shown in another window and left alone by the last walk, by title.
    QStringList FSkippedSites;

    // Components
    QLabel *htmMultiIntro = nullptr;
    QCheckBox *chkOverwriteBackups = nullptr;
    QCheckBox *chkShowPasswords = nullptr;
    QCheckBox *chkAllSites = nullptr;
    QTreeWidget *vstSites = nullptr;
    QProgressBar *pgbCurrentBackup = nullptr;
    QLabel *lblTotalProgressBkpAll = nullptr;
    QLabel *lblEditCellHint = nullptr;
    QPushButton *btnBackupAll = nullptr;
    QLabel *lblStatusTitleBk = nullptr;
    QLabel *lblBackupStatusDetails = nullptr;

protected:
    // Keeps the header check box on the first column's header as the list is laid out.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void PlaceHeaderCheckBox();
    void vstSitesNewText(QTreeWidgetItem *item, int column);
    void ShowPassword(QTreeWidgetItem *item);
    QString ProgressLabel(int rank, int count, const QString &title, const QString &name) const;
    // Backs up the current site's values into it and saves it.
    void StoreCurrentSiteValues(QTreeWidgetItem *item);

    TQxMainForm &FMainForm;
    bool FUpdating = false;
};
