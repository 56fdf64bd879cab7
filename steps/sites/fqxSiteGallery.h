#pragma once

#include "model/uqxTemplateGallery.h"

#include <QComboBox>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;
class QWebEngineView;
class TDzHTMLText;
class TNKLabel;
class TQxGalleryLoadWatch;
class TQxGalleryOfflineCard;
class TQxGalleryPage;
class TQxMainForm;
class TQxMainFrameSiteProps;
class TQxPreviewPage;

// The key under which a control keeps the text its handlers read back: the address a sister
// product's entry opens, the chosen template info, the gallery's sort key.
inline constexpr char kHelpKeyword[] = "HelpKeyword";

// A combo box of "caption=value" items that shows the captions only.
class TQxCaptionValueCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit TQxCaptionValueCombo(QWidget *parent = nullptr);
    // The text before the first "=", or the whole item without one.
    static QString CaptionOf(const QString &item);
    // The text after the last "=", or the whole item without one.
    static QString ValueOf(const QString &item);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The options a new site is made with. The page is never shown: the options keep the values set
// when the site home is made, and the wizard reads a few of them.
class TQxNewSiteOptions : public QWidget
{
    Q_OBJECT
public:
    explicit TQxNewSiteOptions(QWidget *parent = nullptr);

    void chkNewTopicIntroClick();
    void cbxNewSiteRatingChange();
    // Fills the locale list once, on the locale of the user's country, else of the interface
    // language, else English.
    void FillLocales();

    QRadioButton *rbtNewSiteBIZ = nullptr;
    QRadioButton *rbtNewSiteShowcase = nullptr;
    QCheckBox *chkNewTopicCatalog = nullptr;
    QCheckBox *chkNewTopicContact = nullptr;
    QCheckBox *chkNewTopicAbout = nullptr;
    QCheckBox *chkNewTopicAlbum = nullptr;
    QCheckBox *chkNewTopicIntro = nullptr;
    QCheckBox *chkIntroPageExitLink = nullptr;
    QCheckBox *chkIntroPageAgreement = nullptr;
    TDzHTMLText *htmIntroPageLabel = nullptr;
    QComboBox *cbxNewSiteRating = nullptr;
    QCheckBox *chkNewSiteComplyToGDPR = nullptr;
    QPlainTextEdit *mmoOrganizationContact = nullptr;
    TQxCaptionValueCombo *cbxNewSiteCountry = nullptr;
    QComboBox *cbxNewSiteLocales = nullptr;
    QLineEdit *edtNewSiteEmail = nullptr;
    QLineEdit *edtNewSiteCurrency = nullptr;
    QCheckBox *chkSeeAllThemes = nullptr;
    QPushButton *btnBackToStartNewSite = nullptr;
    QPushButton *btnCancelNewSite = nullptr;
    QPushButton *btnCreateNewSite = nullptr;
};

// The site home's template gallery and the new-site wizard under it: the maker's gallery page
// and the preview of one template share one panel, the offline card takes their place when the
// gallery cannot be reached, and the name and folder fields with the start buttons make the site
// (from the chosen template, downloaded, or from the blank theme of the program's data).
class TQxSiteGallery : public QWidget
{
    Q_OBJECT
public:
    TQxSiteGallery(TQxMainFrameSiteProps &frame, TQxMainForm &mainForm, TQxNewSiteOptions &options,
                   QWidget *parent = nullptr);
    ~TQxSiteGallery() override;

    // The wizard
    void nklNewSiteClick();
    void nklStartMyWebsiteClick(QObject *Sender);
    void btnCreateNewSiteClick();
    void edtNewSiteDirnameChange();
    void btnBrowseSiteFolderClick();
    void nklCancelClick();
    void OnLoadTplWorkBegin(qint64 AWorkCountMax);
    void OnLoadTplWork(qint64 AWorkCount);
    void OnLoadTplWorkEnd();
    void btnBackToStartNewSiteClick();

    // The gallery
    void cbxTplFilterChange();
    void LoadTemplateGallery(const QString &ACategory, const QString &ALanguage,
                             const QString &ASortKey);
    void backToSitesTplList();
    void WMCrmJsDialog(const QString &info);
    void sbtSmartphoneViewClick(QToolButton *Sender);
    void pnlCrmResize();
    void sbtSortSLClick();
    void sbVideoH5BrowseClick();
    // The browser's back (1) and forward (2) keys while the preview shows.
    void BrowserCommand(int command);

    // Makes the two browsers the first time the wizard starts: they are costly, and most runs
    // of the program never show the gallery.
    void CreateBrowsers();
    // Lets the pages go before the profile they run on (owned by the application).
    void DestroyBrowsers();
    // The chosen template info; empty while nothing is chosen.
    QString ChosenTemplate() const;

    // How long the gallery may take to load before the offline card shows.
    int FGalleryTimeoutMs = kGalleryLoadTimeoutMs;
    // The user's online account e-mail, offered when the stored one is unusable.
    std::function<QString()> FAccountEmail;

    // Components
    QLabel *lblStartWebsiteTitle = nullptr;
    QStackedWidget *CardPanelHint = nullptr;
    QWidget *cpnlTplIntro = nullptr;
    QWidget *cpnlTplInfo = nullptr;
    QWidget *cpnlVideoTplInfo = nullptr;
    TNKLabel *NKLabel18 = nullptr;
    TNKLabel *NKLabel1 = nullptr;
    QWidget *pnlViewport = nullptr;
    QToolButton *sbtComputerView = nullptr;
    QToolButton *sbtSmartphoneView = nullptr;
    QToolButton *sbtiPadView = nullptr;
    QWidget *pnlCrm = nullptr;
    QWebEngineView *crwSitesTpl = nullptr;
    QWebEngineView *crwTplPreview = nullptr;
    TQxGalleryOfflineCard *FOfflineCard = nullptr;
    // Shown while the gallery loads.
    QLabel *FWaitCard = nullptr;
    QLineEdit *edtNewSiteDirname = nullptr;
    QLineEdit *edtNewSiteRootPath = nullptr;
    QPushButton *btnBrowseSiteFolder = nullptr;
    QLabel *lblDownloadTemplate = nullptr;
    QProgressBar *pgbDownloadTemplate = nullptr;
    QPushButton *nklStartMyWebSite = nullptr;
    QPushButton *nklCancel = nullptr;
    QPushButton *nklStartBlankTheme = nullptr;
    QPushButton *nklBackToSitesTplList = nullptr;
    QToolButton *sbtSortSL = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ResetPage();
    void ShowChosen(const QString &info);
    void ShowGallery();
    void ShowOfflineCard();
    void LoadWaitPage();
    void RefuseNavigation();
    // A refusal of the name and folder checks: the question's sound and a warning.
    void Refuse(const QString &message);
    bool ReplacesDefaultSite() const;
    // Makes the site from the archive; false when it stopped (the user was told).
    bool RestoreTemplate(const QString &archive, bool replace);
    // Gives the new site the options of the form and saves it.
    void AdaptNewSite(const QString &language);

    TQxMainFrameSiteProps &FFrame;
    TQxMainForm &FMainForm;
    TQxNewSiteOptions &FOptions;
    TQxGalleryPage *FGalleryPage = nullptr;
    TQxPreviewPage *FPreviewPage = nullptr;
    TQxGalleryLoadWatch *FLoadWatch = nullptr;
    QString FBase;
};
