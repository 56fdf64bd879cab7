#pragma once

#include "app/fqxCustomForm.h"
#include "model/uqxMainServices.h"

#include <QDateTime>
#include <QList>
#include <QMainWindow>

#include <functional>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QPagedPaintDevice;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTimer;
class QPlainTextEdit;
class QToolButton;
class TDzHTMLText;
class TQxSiteList;
class TQxSiteMRU;
class TShape;
class TQxOffscreenBrowser;
class TQxSite;
class TQxSiteLock;
class TQxHeldKeys;

// The step frames the main window hosts, by id, in the order they are created.
struct TQxStepFrameInfo
{
    int FrameID;
    const char *ClassName;
    const char *LogName; // "Create " + LogName + " Step"
    const char *Title;   // English; shown translated
    const char *Comment;
    bool AllowPrev;
    bool AllowNext;
    bool ShowToolbar;
};
const QList<TQxStepFrameInfo> &StepFrames();

// Makes the frame of a step; the steps' subsystems register theirs at start. A step without one
// shows a page with its title and comment.
using TQxStepFrameFactory = std::function<TQxCustomMainForm *(QWidget *owner)>;
void RegisterStepFrame(int FrameID, TQxStepFrameFactory factory);
// Whether the topics step shows one of its theme pages (the step marker then sits beside the
// Theme button); registered by the topics step.
void RegisterThemePageTest(std::function<bool(TQxCustomMainForm &frame)> test);
// Registers the frames of every step that has one; the program calls it once at start, before
// the main window makes its steps.
void RegisterStepFrames();

// The name and folder the user gave a new site.
struct TQxNewSiteFolder
{
    QString RootPath; // the folder that holds the site's folder, ending with "/"
    QString Dirname;  // the site's folder name, ending with "/"
    QString Name;     // the name as typed, which the new site takes
};
// Asks the name and folder of a new site: the question's title (empty for its own), the proposed
// name and the folder proposed to hold the site's folder (empty when none is known yet). False
// when the user cancelled; otherwise the folder is free and its parent exists.
using TQxAskNewSiteFolder =
    std::function<bool(QWidget *owner, const QString &title, const QString &defaultName,
                       const QString &rootPath, TQxNewSiteFolder &answer)>;
// The steps install the question at start; null takes it away. Without one the import of a
// former site asks for a folder name alone, in the proposed folder.
void SetAskNewSiteFolder(TQxAskNewSiteFolder ask);
const TQxAskNewSiteFolder &AskNewSiteFolder();

// The support request wizard (the owner, its request type and an issue text to send); the steps
// install it at start, null takes it away. Without one the support button writes to the maker's
// support address.
using TQxSupportWizard =
    std::function<void(QWidget *owner, int category, const QString &issueText)>;
void SetSupportWizard(TQxSupportWizard wizard);
const TQxSupportWizard &SupportWizard();

// The one main window of the program: the toolbar of step buttons on the left, the step frames
// in a stack on the right, the start-up progress bar along the top and the About panel over it
// all. It owns the open site and answers what the site model asks of the program.
class TQxMainForm : public TQxForm<QMainWindow>, public TQxMainServices
{
    Q_OBJECT

public:
    explicit TQxMainForm(QWidget *parent = nullptr);
    ~TQxMainForm() override;

    // Everything of the window's creation that needs the program folders: the settings file's
    // values, the window placement, the step frames and the first step. Called once, after
    // SetProgramFolders.
    void CreateSteps();

    // Steps
    void GotoFrame(int FrameID, int Tag);
    void NextStep();
    void PrevStep();
    TQxCustomMainForm *GetActiveFrame() const;
    TQxCustomMainForm *FramePtrFromFrameID(int FrameID) const;
    int TabIndexFromFrameID(int FrameID) const;
    void EnabledStepButtons(bool bStart, bool bTheme, bool bTopics, bool bSettings, bool bEnd);
    void EnableBuildButtons(bool bBuild, bool bSettings, bool bHelp);
    // Stores the user-interface language; with bRealTime every window speaks it at once,
    // otherwise from the next start.
    void SetLanguage(const QString &langCode, bool bRealTime);

    // The open site
    // Opens a site document, closing the open site first (false when the user keeps it, or
    // when the document is missing or held by another instance).
    bool OpenSite(const QString &SiteFileName, bool CreateIfNotExists, bool bOpenAfterRestore,
                  bool bIsUndo);
    // Opens the site of the command line, else the last one used, else the default site (made
    // when it does not exist yet: FNewDefaultSite). When it cannot be opened (another window
    // holds it) the window offers the site list instead, until a site opens.
    void OpenStartSite();
    // Closes the open site, asking to save its changes unless bIsUndo; false when the user
    // cancelled or the save failed (the site then stays open).
    bool CloseSite(bool bIsUndo);
    // Saves the open site; does nothing while a save runs. False when nothing was saved.
    bool SaveSite(bool bSkipSnapshot);
    void OnSiteModified(TQxSite *Sender);
    bool LockSite(const QString &SiteFN);
    void UnlockSite();
    static bool IsSiteLocked(const QString &SiteFN);
    static QString BuildParamStr(const QString &SiteFN);
    static bool CheckParamStr();
    // Gives the open site the default theme when it has none; true when a theme was loaded.
    bool GetDefaultSiteTheme(bool AskUserToSelectNewTheme);
    // Builds the preview of the open site, and opens it in the user's browser when asked; true
    // when the site was built.
    bool PreviewSite(bool bOpenInBrowser);
    // Shortcuts into the shop step's settings pages.
    void SettingsBizCartConfig() { GotoFrame(30, 2); }
    void SettingsBizOrderForm() { GotoFrame(30, 4); }
    void SettingsBizPayments() { GotoFrame(30, 5); }
    void SettingsBizOrderConfig() { GotoFrame(30, 7); }
    void SettingsBizShipments() { GotoFrame(30, 8); }
    void SettingsBizTaxes() { GotoFrame(30, 10); }
    void SettingsBizRebates() { GotoFrame(30, 12); }
    // The shop's countries: the store's country and state and the countries sold to, chosen in
    // the shop's country selector; true when the user confirmed them (and the site took them).
    bool SettingsBizCountries();
    // The shop's "Product Stock Update" dialog; true when the user confirmed it.
    bool SettingsBizUpdateStockManually();
    // The versioning button: the site home's versioning page.
    void btnGitClick() { GotoFrame(20, 7); }

    // The offscreen browser: snapshots of pages and PDF prints.
    // Prints the page to the PDF file in the background; the end comes to WMPdfPrintFinished.
    // False, with the user told, while the offscreen browser is busy with another job, whose
    // file and end stay its own.
    bool PrintToPDF(const QString &PDFFilename, const QString &URLFilename, bool landscape = false);
    Q_INVOKABLE void WMPdfPrintFinished(bool ok);
    // Takes the picture of the page (the open site's home page when empty) into the files.
    bool GetUrlSnapshot(const QString &AUrl, const QString &ALargeThumbFN,
                        const QString &ASmallThumbFN, bool bRetinaSupport, int vpW);
    void ShowPdfProgressAnimation(bool bOn, const QString &AHint);
    TQxOffscreenBrowser *chrmosr();
    // At closing: lets a print under way finish its file (for a bounded time) and stops the
    // offscreen browser, so that nothing of it runs after the window.
    void CloseOffscreenBrowser();

    // The publication status in the toolbar: 0 none, 1 running, 2 succeeded, 3 failed; an
    // empty message takes the status's own text.
    void ShowPubStatus(int AAlert, const QString &AMsg);

    QString FNewSiteRootPath;
    QString FNewSiteName;
    bool FShowPublishResults = false;

    // Shows the program in the current colour scheme: palette, icons and the colours of the
    // controls.
    void UpdateDarkColorMode();

    // The open site's languages
    void FillLangList();
    void cbxLangsChange();

    bool NoSound() const { return FNoSound; }
    TQxSiteList *SiteList() const { return FSiteList.get(); }
    TQxSiteMRU *SiteMRU() const { return FSiteMRU.get(); }

    // Program services
    void ResetSkipActivates() override;
    [[noreturn]] void ShowCriticalSecurityError(const QString &folder) override;
    int ShowInfoOrQuestion(const QString &text, int flags) override;
    void ShowMessage(const QString &text) override;
    int ShowMessageEx(int kind, const QString &text, int flags, const QString &id) override;
    bool InputQuery(const QString &prompt, QString &value) override;
    void ShowGitOutput(const QStringList &lines) override;
    void ShowConversionNotice(const QString &html) override;
    void ConversionProgress(const QString &text) override;
    void SetMainWindowEnabled(bool enabled) override;
    void ShowWebPProgressAnimation(bool bOn) override;
    std::unique_ptr<TNKProgress> OpenHostJobProgress(const QString &caption,
                                                     const QString &description) override;
    std::unique_ptr<TNKProgress> OpenJobProgress(const QString &caption,
                                                 const QString &description) override;
    void WebPProgress(const QString &hint) override;

    // Components
    QFrame *pnlToolbar = nullptr;
    QToolButton *pnlStep20 = nullptr;
    QToolButton *pnlStep35 = nullptr;
    QToolButton *pnlStep40 = nullptr;
    QToolButton *pnlStep30 = nullptr;
    QToolButton *pnlStep45 = nullptr;
    QToolButton *pnlStep50 = nullptr;
    TShape *shpSelStep = nullptr;
    QToolButton *btnBuild = nullptr;
    QToolButton *btnSupport = nullptr;
    QToolButton *btnSave = nullptr;
    QToolButton *btnUndo = nullptr;
    QToolButton *btnGit = nullptr;
    QToolButton *btnAbout = nullptr;
    QFrame *pnlPubstatus = nullptr;
    QLabel *imgPubstatusRunning = nullptr;
    QLabel *imgPubstatusSuccess = nullptr;
    QLabel *imgPubstatusError = nullptr;
    QLabel *imgWebPConvert = nullptr;
    QLabel *imgPdfExport = nullptr;
    QComboBox *cbxLangs = nullptr;
    QStackedWidget *PageControlMain = nullptr;
    QProgressBar *MainProgressBar = nullptr;
    QFrame *pnlWelcome = nullptr;
    TDzHTMLText *htmVer = nullptr;
    QPushButton *btnHlp = nullptr;
    QTabWidget *tabWelcome = nullptr;
    QPlainTextEdit *mmoEULA = nullptr;
    QPushButton *btnPrint = nullptr;
    QWidget *tabUpdate = nullptr;
    QLabel *lylLastestUpdatesZanvo = nullptr;
    QPushButton *btnDownloadUpdate = nullptr;
    QWidget *pnlZanvoVersionInfo = nullptr;
    QWidget *pnlAffiliate = nullptr;
    QLabel *lylAffiliateHelp = nullptr;

    // The About panel's texts for the interface language and the version the maker publishes
    // (empty when unknown).
    void PrepareWelcomePanel(const QString &publishedVersion);
    // Prints the licence agreement, one printed line per line.
    void btnPrintClick(QPagedPaintDevice &printer);

    // Keyboard shortcuts and the window's events
    // Runs the shortcut table for a key; true when the key is used up (only Ctrl+S is).
    bool ApplicationEventsShortCut(int key, Qt::KeyboardModifiers modifiers);
    // A key pressed inside one of the steps' browsers.
    Q_INVOKABLE void WMBrowserKey(int key);
    // After a site was opened (undo 1 after an undo, else 0).
    Q_INVOKABLE void WMAfterSiteOpened(int undo);
    void btnHelpClick();
    void btnSupportClick();
    void pbxStep0Click();
    void btnStepClick(QToolButton *button);
    void btnUndoClick();
    void btnPublishTimerTimer();
    // The scheduled publication: the timer runs while the publish step's box is ticked.
    QTimer *btnPublishTimer = nullptr;
    // Whether the toolbar shows its compact form (small windows).
    bool CompactToolbar() const { return FCompact; }
    // The clock of the scheduled publication; tests set their own.
    std::function<QDateTime()> FClock;
    // The active version of the open site as the site home lists it (set by the site home);
    // the caption shows it while the site is versioned.
    std::function<QString()> FGitActiveVersion;
    // Whether the user holds the Down arrow in one of the program's windows (the page
    // generation asks while a page is made); false for any other key.
    bool IsKeyHeld(int qtKey) override;

signals:
    // After each save of the open site, with its outcome.
    void SiteSaved(bool ok);
    // Whenever the open site reports its modified state.
    void SiteModifiedChanged(bool modified);
    // After a site was opened; the steps refresh what depends on it.
    void AfterSiteOpened(bool undo);
    // What git printed while a save committed the open site (the site home's log shows it).
    void GitOutputShown(const QStringList &lines);
    // The clipboard's content changed (the paragraph editor enables its paste buttons).
    void ClipboardChanged();
    // The scheduled publication is due while the publish step shows.
    void ScheduledPublicationDue();
    // Shortcut actions that belong to the steps (support request, publish variants, ...).
    void StepShortcut(int key, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void BuildToolbar();
    // The toolbar's colours for the current colour scheme, those its icons are drawn for.
    void ApplyToolbarColors();
    // The publication status's animation: the image of the status shown, its frame, its clock.
    QLabel *PubStatusImage() const;
    void DrawPubStatus();
    void PubStatusTimerTimer();
    QTimer *FPubStatusTimer = nullptr;
    int FPubStatus = 0;
    int FPubStatusFrame = 0;
    void BuildWelcomePanel();
    void LoadToolbarIcons();
    QString ConvertOldSite(const QString &path, bool bOpenAfterRestore, QString &pendingName);
    void CreateFrames();
    void UpdateStepMarker();
    void StepButtonClick(int Tag);
    // The first step: the site home, or the site list when the start opened no site.
    void GotoStartStep();
    void PlaceWelcomePanel();
    void RetranslateFrames();

public:
    // The window's caption, from the open site and its modified state.
    void UpdateCaption();

private:
    bool FNoSound = false;
    bool FStepsCreated = false;
    TQxHeldKeys *FHeldKeys = nullptr;
    // The site chosen at start was not opened (held by another window, say): the window offers
    // the site list until a site opens.
    bool FNoStartSite = false;
    bool FHasActivePage = false;
    bool FCompact = false;
    int FLastHeight = -1;
    int FLastWidth = -1;
    void FormResize();
    void ApplyToolbarLayout(bool compact);
    void CloseWelcomePanel();
    // The topics step is active and shows one of its theme pages.
    bool ActiveShowsThemePage() const;
    std::unique_ptr<TQxSiteList> FSiteList;
    std::unique_ptr<TQxSiteMRU> FSiteMRU;
    std::unique_ptr<TQxSite> FSite;
    std::unique_ptr<TQxSiteLock> FCurrentSiteMutex;
    TQxOffscreenBrowser *FOffscreenBrowser = nullptr;
    QString FPDFFilename;
    QString FPrintURLSrc;
};

// Fills a country combo of the user-interface language with "name=code" items and selects the
// user's country ("US" for an English interface and "FR" for any other when the system has
// none).
void FillCountryCombo(QComboBox *combo);
