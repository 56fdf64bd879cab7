#pragma once

// The optimizer page of the publish step: the list of the site's checks with their state icons
// and advice, the three filters, the badge of the side-menu entry, the reminder boxes of the
// dead-link and certificate rows and the page that shows one check's advice or topics. The
// rules stand in uqxOptimizerRows; the publish step frame owns the page.

#include "SharedUni/sNKDateTime.h"
#include "steps/publish/uqxOptimizerRows.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class QWidget;
class TQxSite;

class TQxOptimizerPage : public QObject
{
    Q_OBJECT

public:
    // Builds the page into tab and the badge onto the side-menu entry; updating is the frame's
    // flag that is set while it fills its controls.
    TQxOptimizerPage(QWidget *tab, QToolButton *menuEntry, const bool &updating);

    // Shows the summary; with bRebuild the rows are built again from the site.
    void RefreshOptimizerChecks(bool bRebuild);
    // Sets one row's state in place (a negative state is worked out again) and moves the badge.
    void SetOptimRowState(int id, int state);
    // Opens the detail of the row of a name label.
    void OnMoreOptimization(QObject *Sender);
    QString GetTopicWarningsIntro(int id) const;
    int GetDeadLinkCheckState(bool &bPassed) const;
    int GetSSLCheckState() const;
    QString GetDeadLinkCheckAge() const;
    // Sets the filters from the site, as the frame's activation does before the build.
    void LoadFilters();

    void chkOptimIgnoreNotPublishedTopicsClick();
    void chkOptimIgnoreNotSEOtopicsClick();
    void chkOptimIgnoreWarningsClick();
    void cbxOptRemindFreqChange(QComboBox *Sender);
    void tabOptTopicsWarningsShow();
    void lbxOptTopicsWarningsDblClick();
    void btnGotoStepClick();
    void btnOptTopicsWarningsBackClick();

    // The time the reminders count to; the system clock unless a test sets it.
    std::function<TDateTime()> FClock;
    // The language picker of a topic with several languages: the codes one per line and the
    // topic's name; true with the chosen code on OK.
    std::function<bool(const QString &codes, const QString &topicName, QString &code)>
        FPickLanguage;
    // The main window's step change.
    std::function<void(int FrameID, int Tag)> FGotoFrame;
    // Selects a language in the main window's site-language box; false when it has none.
    std::function<bool(const QString &code)> FSelectLanguage;
    // The dead-link page with the row's links, the image optimisation and the report, which
    // the publish step provides; each is left out of the page while unset.
    std::function<void(const QString &links)> FOpenDeadLinks;
    std::function<void()> FOptimizePictures;
    std::function<void(const QList<TQxOptimRow> &rows)> FSaveReport;
    QPushButton *btnSaveOptReport = nullptr;
    void btnSaveOptReportClick();

    // The name labels of the rows in creation order.
    QList<QLabel *> FchkIServices;

    QLabel *lblOptimIntro = nullptr, *lblOptSiteOptimized = nullptr;
    QStackedWidget *pgcOTtests = nullptr, *pgcOptimTools = nullptr;
    QWidget *tabOTMainTests = nullptr, *tabOTDeadLinks = nullptr, *tabOTSummary = nullptr,
            *tabOptTopicsWarnings = nullptr;
    QLabel *NKLabel1 = nullptr, *lylSiteOptim = nullptr;
    QCheckBox *chkOptimIgnoreNotPublishedTopics = nullptr, *chkOptimIgnoreNotSEOtopics = nullptr,
              *chkOptimIgnoreWarnings = nullptr;
    QScrollArea *sbxOptimList = nullptr;
    QLabel *imgOptimToolAlert = nullptr, *lylOptimToolAlert = nullptr;
    // The warnings sheet.
    QLabel *lblOptTopicsWarningsIntro = nullptr;
    QListWidget *lbxOptTopicsWarnings = nullptr;
    QPushButton *btnOptTopicsWarningsBack = nullptr, *btnGotoStep = nullptr;
    QPlainTextEdit *mmoOptimLog = nullptr;

private:
    TQxSite *Site() const;
    void AddRow(int id, const QString &name, int state, const QString &hint, bool clickable);
    void SetBadge(int issues);
    void PlaceBadge();
    void SetStateIcon(QLabel *image, int state);

    const bool &FUpdating;
    QToolButton *FMenuEntry;
    QWidget *FRowsHost = nullptr;
    QVBoxLayout *FRows = nullptr;
    int FRowCount = 0;
};
