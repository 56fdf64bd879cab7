#pragma once

// The publish step: a side menu of five pages, the publish page with its four cards (host,
// details of a run, end of a run, no host), the host summary and the publication run itself,
// whose rules stand in uqxPublication.

#include "app/fqxCustomForm.h"
#include "steps/publish/uqxPublication.h"
#include "steps/publish/uqxWinSCP.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QProgressBar;
class QRadioButton;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTimer;
class QVBoxLayout;
class QToolButton;
class TShape;
class TQxLetrixSheet;
class TQxQRCodePanel;
class QTabWidget;
class TQxContactsPage;
class TQxDeadLinksPage;
class TQxPerformancePage;
struct TQxOptimReportRow;
class TQxSite;
class TQxOptimizerPage;

class TQxMainFrameEnd : public TQxCustomMainForm
{
    Q_OBJECT

public:
    explicit TQxMainFrameEnd(QWidget *owner = nullptr);
    ~TQxMainFrameEnd() override;

    void OnActivate(bool bActivate, int Tag) override;
    int OnContextHelp() override;
    void ShowSidePanel(bool bShow) override;
    bool IsSidePanelVisible() override;

    void OnSubMenuClick(QObject *Sender);
    // False while a publication runs: the page stays.
    bool tabPublishMainChanging();
    void RefreshHostInfo();
    void RefreshPublishButtons();
    void RefreshSiteSizeLabel() override;
    // Opens the host wizard; without a sender at its PHP test page.
    void lylHostConfigurationClick(QObject *Sender);
    void lylSupportClick();
    // The main window's Ctrl+F11: true when the end card took it for its support link.
    bool TakeSupportShortcut() override;
    // The support text: the end details, "--", then the non-blank lines among the log's last 20.
    QString SupportText() const;

    void btnDirectPublishClick(QObject *Sender);
    void btnPublishClick(QObject *Sender);
    bool DoPublish(QObject *Sender);
    void btnStopPublishClick();
    void btnPublishEndClick();
    // The log of the last transfer as the console runner writes it.
    QString FTPLogFile() const;

    // The QR code of the site's address: the panel's own handlers.
    void RefreshQRCode();
    void OnQRCodePropsChange(QObject *Sender);
    void sbtQRCodeCopyClick();
    void sbtQRCodeSaveClick();
    void sbtQRCodePrintClick();
    // The address link: with Ctrl the QR picture is drawn again, otherwise the site opens.
    void lylSiteURLClick();

    // The optimizer's dead-link page, opened from its dead-link row with the row's link list
    // (the advice after its first "<br>"); its back button returns to the check list.
    void OpenDeadLinksPage(const QString &linkList);
    void FillExternalLinks(const QString &text);
    QString DeadLinksReport() const;
    // Run when the dead-link page goes back; the optimizer rebuilds its rows there.
    std::function<void()> FOnDeadLinksBack;
    // The performance page's badge and the optimisation of the site's pictures.
    void ShowHidePerformanceAlert();
    void btnOptimizePicSizeClick();
    // Writes the optimizer's report for these rows into a folder the user picks.
    void btnSaveOptReportClick(const QList<TQxOptimReportRow> &rows);
    // The report's sources that belong to the optimizer page: the intro of a topic-list row
    // and the sentence of a consent marker.
    std::function<QString(int id)> FTopicWarningsIntro;
    std::function<QString(const QString &marker)> FMarkerSentence;
    // The folder picker of the report; empty: cancelled.
    std::function<QString(const QString &caption)> FChooseFolder;
    TQxDeadLinksPage *FDeadLinksPage = nullptr;
    TQxPerformancePage *FPerformancePage = nullptr;
    // The Letrix sheet of the notify page.
    void sbtPasteLetrixURLClick();
    void sbtDeleteLetrixUrlClick();
    void btnSubscribeFormClick();
    void btnMailPromoteProductsClick();

    // The publication target is set: a host name, or the FTP address for a host typed by hand.
    static bool IsPublishHostDefined(const TQxSite &site);

    // The notification page holds a page control of sheets: each mailing service adds its own
    // sheet there (at the index given, or last), and the program's own contacts sheet is one.
    int AddNotifySheet(QWidget *sheet, const QString &caption, int index = -1);
    QTabWidget *pgcNotify = nullptr;
    TQxContactsPage *FContactsPage = nullptr;
    // The contacts sheet's operations, for the other sheets and the menus.
    void RefreshContactList();
    void btnNotifyClick();
    QString GetContactsText(bool addressesOnly, bool toClipboard);
    bool ExportContactsToFile(const QString &fileName, bool addressesOnly);
    void btnExportContactsToLetrixClick();
    // The host's display name: the FTP address for "<Customize>" and "<Person...".
    static QString HostDisplayName(const TQxSite &site);

    // Seams set at registration by the host wizard and the support wizard. Unset, each tells
    // the user that the window is not available.
    static std::function<bool(QObject *sender)> HostWizardOpener;
    static std::function<void(const QString &issue)> SupportDialogOpener;
    // The power-off after a successful publication; by default a request to logind that the
    // user may refuse.
    static std::function<void()> PowerOffRequest;
    // The question boxes of the run and the keys held; tests answer them.
    std::function<int(const QString &text, TQxPublication::TCheckId id)> FAsk;
    std::function<Qt::KeyboardModifiers()> FKeys;
    // How a run reaches the host: the identity check, the probe that shows an identity not
    // confirmed yet, and the synchronisation. Tests put a host of their own in their place.
    struct TTransfer
    {
        std::function<THostTrust(const QString &address, const TTransferHostOptions &options)>
            CheckIdentity = ::CheckHostIdentity;
        std::function<THostIdentity(const QString &address)> ProbeIdentity =
            [](const QString &address) { return ProbeHostIdentity(address); };
        std::function<TWinSCPSyncStatus(
            qint64 *process, const QString &address, const QString &localDir,
            const QString &remoteDir, const QString &logDir, const QString &criterion,
            QStringList *output, int resumeThreshold, const TTransferHostOptions &options)>
            Sync = ::SyncRemote;
    };
    TTransfer FTransfer;
    // The beeps after a publication and the pause between two of them; tests record them.
    std::function<void()> FBeep;
    std::function<void(int ms)> FPause;
    // Opens a local file with the desktop's program for it.
    std::function<void(const QString &file)> FOpenFile;
    // The bound of each server-script request after a success.
    int FServerScriptTimeoutMs = TQxPublication::kServerScriptTimeoutMs;
    // The i-Services data of the former host were sent to the new one after the last success;
    // the backup after publication then leaves them out.
    bool FISDataRestored = false;

    // Publish options: where each value is kept and how the controls enable one another.
    void RefreshPublishOptions();
    void chkShutdownAfterPublishClick(QCheckBox *Sender);
    void chkBackupAfterPublishClick();
    void lylChangeBackupPathClick();
    void chkPlaySoundAfterPublishClick();
    void chkAutoPublishClick();
    void cbxPublishHourChange();
    void chkStopPublishOnWarningsClick();
    void cbxMaxOptimAcceptedChange();
    // The main window's timer found the chosen hour: the publication starts without a sender.
    void ScheduledPublication();
    static QString FormatDuration(qint64 seconds, bool bHideShort);
    static QString FormatTimeSpan(double span);
    // The backup after a successful transfer; its error text, empty when it succeeded or when no
    // backup was asked.
    QString DoBackupAfterPublish(QObject *Sender, bool bSkipISBackup);
    void OnZFAfterPublishBackupProgress(double Progress);
    // Local export.
    void btnBrowseExportPathClick();
    void rbtExportPreviewVersionClick();
    void btnDoExportClick();
    // Sitemap announcement; the sender chooses the engine.
    void btnSubmitToBingClick(QObject *Sender);

    bool FUpdating = false;
    QDateTime FStartTime;
    bool FAborted = false;
    qint64 FWinSCPProcHandle = 0;
    QToolButton *FSelectedMenuLabel = nullptr;
    int FLoads = 0; // activations that filled the controls

    QWidget *pnlSidebar = nullptr;
    TShape *shpST = nullptr;
    QToolButton *lylPublish = nullptr, *lylHost = nullptr, *lylLocalCopy = nullptr,
                *lylPerformances = nullptr, *lylOptimizationTools = nullptr,
                *lylNotify = nullptr;
    QLabel *lblMainTitle = nullptr;
    QStackedWidget *tabPublishMain = nullptr;
    QWidget *tabPublish = nullptr, *tabLocalCopy = nullptr, *tabPerformances = nullptr,
            *tabOptimizationTools = nullptr, *tabNotify = nullptr;
    TQxLetrixSheet *tabLetrix = nullptr;
    QStackedWidget *CardPanelPublish = nullptr;
    QWidget *cpnlPublishHost = nullptr, *cpnlPublishDetails = nullptr, *cpnlPublishEnd = nullptr,
            *cpnlPublishNoHost = nullptr;
    // Host card.
    QLabel *lylActions = nullptr;
    QPushButton *btnDirectPublish = nullptr, *sbtPublishAll = nullptr, *sbtEraseWebsite = nullptr;
    QCheckBox *chkAutoPublish = nullptr, *chkBackupAfterPublish = nullptr,
              *chkShutdownAfterPublish = nullptr, *chkPlaySoundAfterPublish = nullptr;
    QLabel *lylHostConfiguration = nullptr, *lblFTPHost = nullptr, *lblFTPRemoteDir = nullptr,
           *lblFTPUsername = nullptr, *lylSiteURL = nullptr, *lblSiteLastPublication = nullptr,
           *lblSiteSize = nullptr, *lylIServStatus = nullptr, *lblHost2Configure = nullptr;
    QPushButton *btnFirstHostConfig = nullptr;
    TQxQRCodePanel *pnlQRCode = nullptr;
    // Publish options of the host card.
    QLabel *lblPublishOptions = nullptr;
    QWidget *pnlAutoBackupOptions = nullptr;
    QComboBox *cbxBackupFilename = nullptr, *cbxPublishHour = nullptr,
              *cbxMaxOptimAccepted = nullptr;
    QRadioButton *rbtBackupOverwrited = nullptr, *rbtBackupAdded = nullptr;
    QLabel *lylChangeBackupPath = nullptr, *lblBackupPath = nullptr, *lblPublishHour = nullptr;
    QCheckBox *chkStopPublishOnWarnings = nullptr;
    QProgressBar *pgbPublishTotal = nullptr;
    // Export page.
    QPushButton *btnBrowseExportPath = nullptr, *btnDoExport = nullptr;
    QRadioButton *rbtExportPublishVersion = nullptr, *rbtExportPreviewVersion = nullptr;
    QLabel *Label4 = nullptr, *Label5 = nullptr;
    // Sitemap panel of the end card.
    QWidget *pnlSubmitSitemap = nullptr;
    QWidget *pnlLetrixPromoteProductsAfterPublish = nullptr;
    QLabel *Label6 = nullptr;
    QPushButton *btnSubmitToGoogle = nullptr, *btnSubmitToBing = nullptr;
    // Details card.
    QLabel *lblPublishTotal = nullptr, *lblInformations = nullptr;
    QPushButton *btnStopPublish = nullptr;
    QCheckBox *chkShutdownAfterPublish2 = nullptr;
    QPlainTextEdit *mmoFTPLog = nullptr;
    QTimer *timElapsed = nullptr;
    // End card.
    QLabel *lblPublishEndTitle = nullptr, *lblPublishEndDetails = nullptr, *lylBrowse = nullptr,
           *lylBrowseHint = nullptr, *lylSupport = nullptr, *lylViewFTPLog = nullptr,
           *lylPublishOnlineGuide = nullptr;
    QPushButton *btnPublishEnd = nullptr;
    QGroupBox *gbxErrorAdvices = nullptr;
    QLabel *lblAdvice1 = nullptr, *lblAdvice2 = nullptr, *lylUrl1 = nullptr, *lylUrl2 = nullptr;
    // The optimizer page (its check list, badge and warnings), and its entries for other Parts.
    TQxOptimizerPage *FOptimizer = nullptr;
    void RefreshOptimizerChecks(bool bRebuild);
    void SetOptimRowState(int id, int state);
    QString GetTopicWarningsIntro(int id) const;
    int GetDeadLinkCheckState(bool &bPassed) const;
    int GetSSLCheckState() const;
    QString GetDeadLinkCheckAge() const;
    // The unmet checks of the last build, as the badge's Tag holds them.
    int OptimIssueCount() const;

private:
    void BuildSidebar();
    void BuildPages();
    void BuildHostCard();
    void BuildDetailsCard();
    void BuildEndCard();
    void BuildPublishOptions(QVBoxLayout *into);
    void BuildExportPage();
    void BuildSitemapPanel(QVBoxLayout *into);
    void LoadPublishOptions(TQxSite &site);
    void BuildOptimizerPages();
    void PlaceMarker();
    TQxPublication::TSender SenderKind(QObject *Sender) const;
    TQxPublication::TCheckState CheckState(const TQxSite &site, TQxPublication::TSender s) const;
    void ShowAdvice(const TQxSite &site, bool identityChanged);
    void AfterSuccess(TQxSite &site, bool erase, const QString &remoteDir, QObject *Sender);
    // The answer of a server script after a success, only logged; empty when unreachable.
    QString CallServerScript(const QString &url) const;
    void Log(const QString &line);

    QList<QToolButton *> FMenuEntries;
};
