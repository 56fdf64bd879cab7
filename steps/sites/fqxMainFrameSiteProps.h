#pragma once

#include "app/fqxCustomForm.h"
#include "settings/uqxSiteHome.h"

#include <QStringList>

#include <functional>

class QFrame;
class QLabel;
class QListWidget;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QStyleOptionViewItem;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class TDzHTMLText;
struct TGitResult;
class TNKLabel;
class TQxMainForm;
class TQxNewSiteOptions;
class TQxSiteBackup;
class TQxSiteGallery;
class TQxSiteMultiBackup;
class TQxSitePortable;
class TQxSiteRestore;
class TQxSiteSummary;
class TShape;

// The site home, the step the main window shows once a site is open: a side menu with the
// site's pages (summary, backup, restore, portable copy, versioning), the way to a new or another
// site, the maker's news, channels and sister products; beside it the page of the entry chosen.
class TQxMainFrameSiteProps : public TQxCustomMainForm
{
    Q_OBJECT

public:
    TQxMainFrameSiteProps(TQxMainForm &mainForm, QWidget *parent = nullptr);
    ~TQxMainFrameSiteProps() override;

    void OnActivate(bool bActivate, int Tag) override;
    int OnContextHelp() override;
    void ShowSidePanel(bool bShow) override;
    bool IsSidePanelVisible() override;
    void OnBeforeClose() override;

    // Whether the home page (not the gallery nor the new-site form) is shown; the main window's
    // step button goes back to it.
    bool IsSiteInfosActivated() const;
    void ActivateSiteInfos();
    void RefreshSiteSizeLabel() override;

    // The side menu's entries that show a page; Sender is the entry clicked or the one an
    // activation Tag stands for.
    void OnSubmenuClick(QToolButton *Sender);
    void tabWebsiteSummaryChange();
    void nklNewSiteClick();
    void nklToOpenSite();

    // The template gallery and the new-site wizard (TQxSiteGallery); the frame's handlers of
    // its pages.
    void FramePageControlChange();
    void cbxTplFilterChange();
    void backToSitesTplList();
    void nklStartMyWebsiteClick(QObject *Sender);
    void btnCreateNewSiteClick();
    void edtNewSiteDirnameChange();
    void nklCancelClick();

    // The unread news counted off the UI thread arrive here, for the request they answer.
    void BlogNewsCounted(int request, int unread);
    // Shows the badge of the blog entry for that many unread news (hidden for none).
    void ShowBlogBadge(int unread);
    // Opens the blog and takes its news as read.
    void nklZanvoBlogClick();
    void lblNewClausivaClick();

    // The restore of a backup chosen outside the restore page's list (the sites step calls it by
    // name); see TQxSiteRestore::StartRestore.
    Q_INVOKABLE bool StartRestore(const QString &fileName, bool createSite, bool intoCurrentSite,
                                  bool intoActiveVersion);

    // The versioning page: the active version of the listed ones (empty when none is), the
    // name the next version is proposed under, the list refresh and the page's state.
    QString GetGitActiveVersion() const;
    QString ProposeVersionName() const;
    void btnListGitVersionsClick();
    void RefreshVersioningPanel();
    // The common refusals: check "siteModified", "branchName" or "deleteBranch"; true when the
    // operation may go on.
    bool CheckBeforeGitOperation(const QString &check, const QString &name);
    void btnGitInitVersioningClick();
    void btnGitRemoveVersioningClick();
    void btnGitAddVersionClick();
    void btnGitChangeVersionClick();
    void btnGitRenameVersionClick();
    void btnGitDeleteVersionClick();
    void btnGitShowLogClick();
    void btnGitQuitLogClick();
    void htmGitHelpClick();
    void lbxGitVersionsClick();
    void lbxGitVersionsDrawItem(QPainter &painter, const QStyleOptionViewItem &option,
                                int index) const;
    // Appends lines to the log card.
    void ShowGitOutput(const QStringList &lines);

    // Shows the backup folder on the backup and restore pages.
    void RefreshRestoreLocation();

    bool FUpdating = false;
    QToolButton *FSelectedMenuLabel = nullptr;
    bool FStartBlankTheme = false;
    bool FCrmCreated = false;
    // How many times the summary was loaded from a site.
    int FSummaryLoads = 0;
    // Whether the new-site wizard takes an empty site on: an empty site then shows the wizard
    // with the other steps closed. Tests of the other pages clear it to keep the site home.
    bool FHasNewSiteWizard = true;
    // The information sound of a refused page; tests count it.
    std::function<void()> FBeep;

    // Components
    QStackedWidget *FramePageControl = nullptr;
    QWidget *tabSiteInfos = nullptr;
    QWidget *tabChooseTemplate = nullptr;
    QWidget *tabStartNewSite = nullptr;
    QFrame *pnlSidebar = nullptr;
    TShape *shpST = nullptr;
    QToolButton *nklGeneral = nullptr;
    QToolButton *nklNewSite = nullptr;
    QToolButton *nklOpenSite = nullptr;
    QToolButton *nklBackup = nullptr;
    QToolButton *nklRestore = nullptr;
    QToolButton *nklGit = nullptr;
    QToolButton *nklUSB = nullptr;
    QToolButton *nklZanvoBlog = nullptr;
    QToolButton *nklAffiliateProgram = nullptr;
    QToolButton *nklWhatsAppChannel = nullptr;
    QToolButton *nklYoutubeChannel = nullptr;
    QToolButton *nklClausivaAI = nullptr;
    QToolButton *nklLetrix = nullptr;
    QToolButton *nklFolimo = nullptr;
    QToolButton *nklSnapvora = nullptr;
    TNKLabel *lblNewClausiva = nullptr;
    TNKLabel *imgZanvoBlogAlert = nullptr;
    TNKLabel *nklZanvoBlogAlert = nullptr;
    QLabel *lblMainTitle = nullptr;
    QLabel *lblSiteSize = nullptr;
    QTabWidget *tabWebsiteSummary = nullptr;
    QWidget *tabGeneral = nullptr;
    QWidget *tabBackup = nullptr;
    QWidget *tabRestore = nullptr;
    QWidget *tabUSB = nullptr;
    QWidget *tabGIT = nullptr;
    TQxSiteSummary *SiteSummary = nullptr;
    TQxSitePortable *SitePortable = nullptr;
    TQxSiteRestore *SiteRestore = nullptr;
    TQxSiteBackup *SiteBackup = nullptr;
    TQxSiteMultiBackup *SiteMultiBackup = nullptr;
    TQxSiteGallery *SiteGallery = nullptr;
    TQxNewSiteOptions *NewSiteOptions = nullptr;

    // The versioning page
    TDzHTMLText *htmGitIntro = nullptr;
    TNKLabel *nklGitHelp = nullptr;
    QPushButton *btnGitInitVersioning = nullptr;
    QPushButton *btnGitRemoveVersioning = nullptr;
    QStackedWidget *CardPanelGit = nullptr;
    QWidget *crdGitActions = nullptr;
    QLabel *lblGitVersions = nullptr;
    QListWidget *lbxGitVersions = nullptr;
    TDzHTMLText *htmGitHelp = nullptr;
    QPushButton *btnGitAddVersion = nullptr;
    QPushButton *btnGitChangeVersion = nullptr;
    QPushButton *btnGitRenameVersion = nullptr;
    QPushButton *btnGitDeleteVersion = nullptr;
    QPushButton *btnListGitVersions = nullptr;
    QPushButton *btnGitShowLog = nullptr;
    QWidget *crdGitInfo = nullptr;
    QWidget *crdGitLog = nullptr;
    QPlainTextEdit *mmoGitOutput = nullptr;
    QPushButton *btnGitQuitLog = nullptr;

protected:
    // Keeps the marker and the badge on their entries as the side menu is laid out.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void BuildSidebar();
    void BuildPages();
    void BuildGitPage();
    // The site folder of the open site; empty without one.
    QString GitSiteFolder() const;
    // Shows a failed git operation with git's last lines.
    void ShowGitFailure(const QStringList &error);
    // Runs a git operation of the page with its log shown and the version list refreshed.
    TGitResult RunGitOperation(const std::function<TGitResult(QStringList *log)> &operation);
    // The portable page's controls in tabUSB (fqxMainFrameSitePropsPortable.cpp).
    void BuildPortablePage();
    // The restore page's controls in tabRestore (fqxMainFrameSitePropsRestore.cpp).
    void BuildRestorePage();
    void ShowRestorePage();
    // The backup page's controls in tabBackup (fqxMainFrameSitePropsBackup.cpp).
    void BuildBackupPage();
    // The tab for several sites on the backup page (fqxMainFrameSitePropsMultiBackup.cpp), and
    // its list filled again as the page is shown.
    void BuildMultiBackupPage();
    // The gallery page in tabChooseTemplate and the options in tabStartNewSite
    // (fqxMainFrameSitePropsGallery.cpp).
    void BuildGalleryPages();
    void RefreshMultiBackupPage();
    QToolButton *MakeEntry(const QString &name, const char *caption, const QString &icon);
    QToolButton *MenuEntryOfPage(int pageIndex) const;
    QToolButton *MenuEntry(TQxSiteHomeAction action) const;
    void ApplyTag(TQxSiteHomeAction action);
    void PlaceMarker();
    // The affiliate entry shows while the main window knows the affiliate address.
    void RefreshAffiliateEntry();
    void PlaceBlogBadge();
    void CountBlogNews();
    void OpenAddress(const QString &address);
    void OpenProduct(QToolButton *entry);

    TQxMainForm &FMainForm;
    // The unread news being shown, and the count request whose answer is awaited (a later
    // request makes an earlier answer stale).
    int FBlogUnread = 0;
    int FBlogRequest = 0;
    // A git operation is running: the window stays alive meanwhile, and a second click must not
    // start another one in the same repository.
    bool FGitBusy = false;
};
