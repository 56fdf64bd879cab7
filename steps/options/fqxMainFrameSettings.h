#pragma once

#include "app/fqxCustomForm.h"
#include "model/uqxSite.h"

#include <QList>
#include <QString>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QFrame;
class QGroupBox;
class QListWidget;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class TDzHTMLText;
class TNKColorBox;
class TShape;

// The options step: a side menu of thirteen pages of the site's advanced settings and the
// program's own. Every control writes its setting at once; the frame keeps no copy. It reads the
// whole site again at its first activation after any change of the site.
class TQxMainFrameSettings : public TQxCustomMainForm
{
    Q_OBJECT

public:
    explicit TQxMainFrameSettings(QWidget *owner = nullptr);
    ~TQxMainFrameSettings() override;

    void OnActivate(bool bActivate, int Tag) override;
    int OnContextHelp() override;
    void ShowSidePanel(bool bShow) override;
    bool IsSidePanelVisible() override;

    // Opens the page of an activation's tag; other tags keep the page shown.
    void SelectTabByTag(int Tag);
    // The click of a menu entry, also called with an entry by links and tags.
    void OnSubMenuClick(QObject *Sender);

    // One loader of the loading pass: the pages fill their controls in the order of the table.
    using TTabLoader = void (TQxMainFrameSettings::*)(TQxSite &site);
    static const std::vector<std::pair<const char *, TTabLoader>> &LoadingPass();

    // The i-Services rows (service order 0 to 4: blog, form to mail, mailing list, poll,
    // downloads).
    struct TIServiceRow
    {
        QCheckBox *Check = nullptr;
        QLabel *Configure = nullptr;
        QLabel *Help = nullptr;
        QLabel *Status = nullptr;
    };
    void AddIServiceRow(const QString &caption, bool state, int index, QLabel *picture);
    void SetIServiceRowState(int index, bool state);
    void UpdateIServiceMarkers();
    void UpdateIServiceCapLabel();
    // Filled by the i-Services page; a row's click is its own.
    std::function<void(int index)> FOnISCheck, FOnISConfigure, FOnISHelp;

    void UpdateVerificationAndRuleFiles();
    void UpdateSitemapControls();

    // The page named like the entry, "lyl" for "tab", in any case; null when there is none.
    QWidget *PageOfEntry(const QString &entryName) const;

    bool FUpdating = false;
    QToolButton *FSelectedMenuLabel = nullptr;
    QList<TIServiceRow> FchkIServices;

    QFrame *pnlSidebar = nullptr;
    TShape *shpST = nullptr;
    QFrame *pnlContent = nullptr;
    QLabel *lblMainTitle = nullptr;
    QStackedWidget *tabWebsiteSettings = nullptr;
    QList<QToolButton *> FMenuEntries;

    // Search.
    QRadioButton *rbtSE1 = nullptr, *rbtSE2 = nullptr, *rbtSENone = nullptr;
    QStackedWidget *pgcSEResultOptions = nullptr;
    QWidget *tabSEResults = nullptr, *tabSE2Results = nullptr;
    QCheckBox *chkSEEventGA = nullptr, *chkSEEventFBPixel = nullptr;
    TDzHTMLText *htmSEEventGA = nullptr, *htmSEEventFBPixel = nullptr;
    QCheckBox *chkSEDisplayInfoLine = nullptr, *chkSEBoldLinks = nullptr,
              *chkSEAllWordsOnly = nullptr, *chkSEFastSearch = nullptr;
    QCheckBox *chkSEAllWordsOnly2 = nullptr, *chkSEUseCart = nullptr,
              *chkSE2ShowReferences = nullptr, *chkSECatalogDisplay = nullptr,
              *chkSEMaxResults = nullptr;
    QLineEdit *edtSEMaxResults = nullptr;
    QLabel *lblSEMaxResults = nullptr, *lblSE2ImgSize = nullptr, *lblNewSE2ImgSize = nullptr;
    QComboBox *cbxSE2FormPos = nullptr, *cbxSE2ImgSize = nullptr, *cbxSE2DefaultSort = nullptr;
    QCheckBox *chkSE2UseCatalogFilter = nullptr, *chkSE2OrderByPrice = nullptr,
              *chkSE2MinPriceFilter = nullptr, *chkSE2MaxPriceFilter = nullptr;

    // Google services.
    QLineEdit *edtGoogleAnalyticsCode = nullptr, *edtGoogleUACode = nullptr,
              *edtGoogleDiag = nullptr, *edtGoogleAPIKey = nullptr;
    QCheckBox *chkGoogleIPAnonym = nullptr, *chkGooglebotNoImageIndex = nullptr,
              *chkGooglebotNoTranslate = nullptr;
    QComboBox *cbxGoogleDiagMethod = nullptr;
    QLabel *lblGoogleDiag = nullptr;
    QPushButton *btnGoogleChangeMethod = nullptr, *btnGoogleChangeMethod2 = nullptr;
    TDzHTMLText *HTMLabel4 = nullptr, *HTMLabel5 = nullptr, *HTMLabel6 = nullptr,
                *HTMLabel10 = nullptr;

    // Sitemap and RSS.
    QCheckBox *chkUseSitemap = nullptr, *chkAddProductToSitemap = nullptr,
              *chkUseSitemapImg = nullptr;
    QFrame *pnlSitemapImg = nullptr;
    QRadioButton *rbtSitemapImgIntegrated = nullptr, *rbtSitemapImgSeparated = nullptr;
    QComboBox *cbxSitemapImgMinSize = nullptr;
    QCheckBox *chkSitemapImgPage = nullptr, *chkSitemapImgCatalog = nullptr,
              *chkSitemapImgAlbum = nullptr, *chkRSSGenerate = nullptr;
    TDzHTMLText *HTMLabel7 = nullptr, *HTMLabel8 = nullptr, *HTMLabel12 = nullptr,
                *HTMLabel13 = nullptr, *HTMLabel14 = nullptr;

    // Site navigation.
    QLabel *lblSiteMenu = nullptr, *Label18 = nullptr, *NKLabel24 = nullptr,
           *lylSitePageIntroTitle = nullptr, *lblNewScrollbars = nullptr;
    QPushButton *btnEditMenu = nullptr, *btnGotoFatFooter = nullptr,
                *btnGotoSmallFooter = nullptr, *btnBackToTopBtn = nullptr,
                *btnSitePageIntro = nullptr;
    TDzHTMLText *htmSitePageIntroLabel = nullptr;
    QCheckBox *chkShowParagLinkBtn = nullptr, *chkUseCustomScrollbars = nullptr;
    QFrame *pnlParagLinkBtn = nullptr, *pnlScrollbarsOptions = nullptr;
    QRadioButton *rbtOpenParagLink = nullptr, *rbtCopyParagLink = nullptr;
    QComboBox *cbxScrollbarWidth = nullptr;
    TNKColorBox *lycScrollbarThumbColor = nullptr, *lycScrollbarBkgColor = nullptr;

    // Smartphone.
    QLabel *lblBrowserNavbarColor = nullptr, *lblSafariNavbarColor = nullptr,
           *lylSiteMobileNav = nullptr;
    TNKColorBox *lycBrowserNavbarColor = nullptr;
    QComboBox *cbxSafariNavbarColor = nullptr, *cbxMinWidthParallax = nullptr,
              *cbxMinWidthFullVH = nullptr, *cbxNoMobileFloatWidth = nullptr;
    QCheckBox *chkNoPhoneDetection = nullptr, *chkNoMobileParallax = nullptr,
              *chkNoMobileFullVH = nullptr, *chkNoMobileFloatObject = nullptr,
              *chkNoMobileParagEffect = nullptr, *chkNoBkgVideoOnSmarphones = nullptr,
              *chkLowResMobileAnim = nullptr;
    QFrame *pnlNoMobileParallax = nullptr, *pnlNoMobileFullVH = nullptr,
           *pnlNoMobileFloatObject = nullptr, *pnlLowResMobile = nullptr;
    QLineEdit *edtLowResMobile = nullptr;

    // i-Services (the rows only; the page's own controls are added with it).
    QScrollArea *sbxIServices = nullptr;
    QWidget *sbxIServicesBody = nullptr;
    TDzHTMLText *lblISerCapPHP = nullptr;
    QLabel *imgISNoCap = nullptr;
    QList<QLabel *> FISPictures;
    QWidget *chkISAutoBackup = nullptr, *btnIServBackupData = nullptr,
            *btnIServRestoreData = nullptr;

    // Program settings.
    QComboBox *cbxUILang = nullptr, *cbxDesignToolbarAlign = nullptr,
              *cbxDesignToolbarSize = nullptr, *cbxUserDateFormat = nullptr;
    QLabel *lblUILangHint = nullptr, *lblNewDesigntoolbar = nullptr;
    QRadioButton *rbtColorModeAuto = nullptr, *rbtColorModeLight = nullptr,
                 *rbtColorModeDark = nullptr;
    QCheckBox *chkSpellChecking = nullptr, *chkHideSidebar = nullptr,
              *chkOldBackupWarning = nullptr, *chkHtaccessWarning = nullptr;

    // Security and HTML.
    QCheckBox *chkDisableRobots = nullptr, *chkDisableRightClick = nullptr,
              *chkEncryptEmailInForms = nullptr, *chkEnableCaptcha = nullptr,
              *chkUseSSL = nullptr, *chkUsePhpSessionStart = nullptr;
    QPushButton *lylCaptchaConfig = nullptr, *btnHtmlHead = nullptr, *PngSpeedButton1 = nullptr,
                *sbtWatermarkPics = nullptr;
    QDateTimeEdit *dtpSSLExpDate = nullptr;
    QToolButton *sbtCheckSSLExpDate = nullptr, *imgSSLHelp = nullptr;
    TDzHTMLText *HTMLabel11 = nullptr, *lylWatermarks = nullptr;
    void chkEncryptEmailInFormsClick();
    void chkEnableCaptchaClick();
    void chkUseSSLClick();
    void sbtCheckSSLExpDateClick();
    void btnHtmlHeadClick();
    // Asks the host for the certificate's expiry date (0 when it cannot tell); tests replace it.
    static std::function<TDateTime(const TQxSite &site)> FSSLDateProbe;

    // Robots, .htaccess and error pages.
    QCheckBox *chkRobotsAuto = nullptr, *chkUseErrorPages = nullptr;
    QStackedWidget *CardPanelRobots = nullptr, *CardPanelHtaccess = nullptr;
    QFrame *pnlErrorPages = nullptr;
    QTreeWidget *lvwHttpErrors = nullptr;
    // The user's rule file of the data folder: "robots.txt", or "htaccess.txt" for .htaccess.
    QString RuleFileName(bool robots) const;
    void UpdateRuleFileCards();
    void btnRobotsAddFileClick(bool robots);
    void btnRobotsCreateNewClick(bool robots);
    void btnRobotsEditClick(bool robots);
    void btnRobotsDeleteClick(bool robots);
    void lvwHttpErrorsItemChecked(QTreeWidgetItem *row);
    void lvwHttpErrorsDblClick();

    // The i-Services rows' own handlers, installed in the frame's seams.
    void InstallIServiceHandlers();
    void OnISCheck(int index);
    void OnISConfigure(int index);
    void OnISHelp(int index);

    // Handlers of the pages.
    void rbtSETypeChange();
    void chkSEAllWordsOnlyClick(QCheckBox *sender);
    void chkSEMaxResultsClick();
    void chkSECatalogDisplayClick();
    void ApplyCartRule();
    void edtGoogleAnalyticsCodeChange(QLineEdit *sender);
    void cbxGoogleDiagMethodChange();
    void btnGoogleChangeMethodClick();
    void chkUseSitemapClick();
    void chkAddProductToSitemapClick();
    void cbxSitemapImgMinSizeChange();
    void btnEditMenuClick();
    void btnSitePageIntroClick();
    void cbxUILangChange();
    void rbtColorModeAutoClick(QRadioButton *sender);

    // Cookie consent: the switches, the banner's and side button's places, the skip link, the
    // expiry and the nine outside services of the cookie window.
    QCheckBox *chkUseCookieConsent = nullptr, *chkEnableCustomCookies = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QRadioButton *rbtCookieBanner = nullptr, *rbtCookieOverlay = nullptr;
    QFrame *pnlCustomCookieBtn = nullptr, *pnlCookieBanner = nullptr;
    QCheckBox *chkUseCookieSideBar = nullptr, *chkCookieBannerTopPosition = nullptr,
              *chkCookieBannerMoreLink = nullptr, *chkDisplaySkipCookies = nullptr;
    QWidget *gbxCookieSideBar = nullptr;
    QComboBox *cbxCookieSideBarPosY = nullptr, *cbxDisplaySkipCookies = nullptr;
    QLineEdit *edtCookieExpires = nullptr;
    // The expiry's up and down arrows, inside the right edge of its box.
    QWidget *updCookieExpires = nullptr;
    struct TCookieServiceRow
    {
        QCheckBox *Check = nullptr;
        QComboBox *Default = nullptr;
        QPushButton *Texts = nullptr;
    };
    QList<TCookieServiceRow> FCookieServices;
    void UpdateCookieControls();
    void chkEnableCustomCookiesClick();
    void chkDisplaySkipCookiesClick();
    void btnReCaptchaClick(int service);
    // The banner's and side button's look, the cookie window's texts and colours, the fonts'
    // origin and the privacy-policy page.
    QLineEdit *edtCustomCookieBtnLbl = nullptr, *edtCookieSideBarPadding = nullptr,
              *edtCookieSideBarWidth = nullptr, *edtCookieConsentBtnLbl = nullptr,
              *edtCookieBoxTitle = nullptr, *edtCookieBoxMaxHeight = nullptr,
              *edtCookieBoxMaxWidth = nullptr, *edtCookieBoxSelectAll = nullptr,
              *edtCookieBoxUnselectAll = nullptr, *edtCookieBoxAccept = nullptr;
    QComboBox *cbxCookieSideBarPosX = nullptr, *cbxCookieBannerFontSize = nullptr,
              *cbxCookieBtnStyle = nullptr, *cbxSelectAllStyle = nullptr,
              *cbxUnselectAllStyle = nullptr, *cbxAcceptStyle = nullptr,
              *cbxCookiePrivacyTopic = nullptr;
    TNKColorBox *clrCookieSidebarTxtColor = nullptr, *clrCookieSidebarBkgColor = nullptr,
                *clrCookieBannerLinkColor = nullptr, *clrCookieBannerBkgColor = nullptr,
                *clrCookieBannerTxtColor = nullptr, *clrCookieBoxTitleColor = nullptr,
                *clrCookieBoxTitleBkgColor = nullptr, *clrCookieBoxSwitchOffColor = nullptr,
                *clrCookieBoxSwitchOnColor = nullptr;
    QPushButton *btnCookieBannerIcon = nullptr;
    QPlainTextEdit *mmoCookieBoxIntro = nullptr, *mmoCookieBoxEndText = nullptr;
    QRadioButton *rbLocalFontAndLibraries = nullptr, *rbExternalFontAndLibraries = nullptr;
    QFrame *pnlGGFont = nullptr;
    QLabel *lylClausiva = nullptr, *NKLabel37 = nullptr;
    QToolButton *imgClausivaHelp = nullptr, *imgGDPRHlp = nullptr;
    void btnCookieBannerIconClick();
    void cbxCookieConsentTopicChange();
    void lylClausivaClick();
    void imgClausivaHelpClick();

    // Site languages: the main language, the sub-languages with their order and flags, the
    // predefined texts' editors and the machine translation of the site's texts.
    QComboBox *cbxLocales = nullptr;
    QPushButton *btnLocaleSettings = nullptr;
    QCheckBox *chkSiteIsMultilingual = nullptr;
    QStackedWidget *CardPanelLang = nullptr;
    QWidget *cpnlSingleLang = nullptr, *cpnlMultiLang = nullptr;
    QListWidget *lbxML = nullptr;
    QPushButton *lylAddLanguage = nullptr, *lylRemoveLanguage = nullptr,
                *btnLanguageEditSysLC = nullptr, *btnLanguageEditUserLC = nullptr,
                *btnToMonoLang = nullptr;
    QToolButton *sbtMoveLangUp = nullptr, *sbtMoveLangDown = nullptr;
    QWidget *pnlMLFlagsIcons = nullptr;
    QCheckBox *chkMLFlagsIcons = nullptr, *chkMLFlagsIconsBorder = nullptr,
              *chkMLFlagsIconsText = nullptr;
    QGroupBox *gbxMLFlagsIcons = nullptr;
    QComboBox *cbxMLFlagsIconsSizes = nullptr, *cbxMLFlagsIconsShapes = nullptr;
    void cbxLocalesChange();
    void btnLocaleSettingsClick();
    void chkSiteIsMultilingualClick();
    void lbxMLClick();
    void lylAddLanguageClick();
    void lylRemoveLanguageClick();
    void sbtMoveLangClick(bool up);
    void btnLanguageEditSysLCClick();
    void btnLanguageEditUserLCClick();
    void btnToMonoLangClick();
    void chkMLFlagsIconsClick();
    void cbxMLFlagsIconsShapesChange();
    // The locale ids whose language has a message catalogue of the site; the combo draws the
    // others in grey.
    bool LocaleHasCatalogue(quint32 lcid) const;
    // The flag picture of a language code; empty when the program has none.
    static QString LanguageFlagFile(const QString &code);

    // i-Services: the data backup and the administrator's login.
    TDzHTMLText *btnEditIServLoginPwd = nullptr;
    void chkISAutoBackupClick();
    void btnEditIServLoginPwdAnchorClick();
    void btnIServBackupDataClick();
    void btnIServRestoreDataClick();
    void lblISerCapPHPLinkClick();
    // Fetches (false) or sends back (true) the services' data on the host with the site's own
    // progress and messages; tests replace it.
    static std::function<bool(TQxSite &site, bool restore)> FIServDataJob;

    // Advertising: ads on or off, their provider with its settings and scripts, and below them
    // the top banner and the Facebook pixel, which do not depend on ads.
    QLabel *lylInsertAds = nullptr;
    QCheckBox *chkAds = nullptr, *chkCanCloseAds = nullptr, *chkATWPreviewAds = nullptr;
    QFrame *pnlAdsSettings = nullptr;
    QRadioButton *rbtATW = nullptr, *rbtADS = nullptr, *rbtAOT = nullptr;
    QStackedWidget *pgcAdConfiguration = nullptr;
    QWidget *tabATW = nullptr, *tabADS = nullptr, *tabAOT = nullptr;
    QComboBox *cbxATWType = nullptr, *cbxATWPos = nullptr, *cbxAdsType = nullptr,
              *cbxAdsPos = nullptr, *cbxAOTPos = nullptr, *cbxAOTFormat = nullptr;
    QLineEdit *edtAdsID = nullptr;
    QPlainTextEdit *mmoAOTScript = nullptr;
    QTabWidget *pgcAds = nullptr;
    QWidget *tabTopBanner = nullptr, *tabFacebookPixel = nullptr;
    QCheckBox *chkUseTopBanner = nullptr, *chkTopBannerShadow = nullptr,
              *chkTopBannerCanClose = nullptr, *chkTopBannerHideDesign = nullptr;
    QPlainTextEdit *mmoTopBannerText = nullptr;
    QComboBox *cbxTopBannerStyle = nullptr, *cbxTopBannerTextSize = nullptr;
    QLineEdit *edtFacebookPixelID = nullptr;
    QToolButton *imgFacebookPixelID = nullptr;
    void OnAdConfChange();
    void rbtATWClick(int provider);
    void chkAdsClick();
    void cbxAOTFormatChange();
    void mmoAOTScriptChange();
    void chkUseTopBannerClick();
    void edtFacebookPixelIDChange();

    // The subscription pop-up.
    TDzHTMLText *htmIntroSubscribe = nullptr;
    QCheckBox *chkSubscribePopup = nullptr, *chkSubscribeDarkmode = nullptr,
              *chkSubscribeEndDate = nullptr;
    QPushButton *btnSubscribeConfig = nullptr, *btnAddSubscribeImg = nullptr,
                *btnReuseSubscribeImg = nullptr, *btnDeleteSubscribeImg = nullptr;
    QFrame *pnlSubscribeContent = nullptr, *gbxSubscribeOptions = nullptr;
    QWidget *gbxSubscribeImage = nullptr;
    QLineEdit *edtSubscribeTitle = nullptr, *edtSubscribeTriggerDelay = nullptr,
              *edtSubscribeFreqDays = nullptr;
    QPlainTextEdit *mmoSubscribeMsg = nullptr;
    QLabel *imgSubscribeImage = nullptr, *lblSubscribeTriggerDelay = nullptr,
           *lblSubscribeFreqDays = nullptr;
    QComboBox *cbxSubscribeImgPos = nullptr, *cbxSubscribeImgWidth = nullptr,
              *cbxSubscribeMaxWidth = nullptr;
    QRadioButton *rbtSubscribeTriggerScroll = nullptr, *rbtSubscribeTriggerDelay = nullptr,
                 *rbtSubscribeFreqVisit = nullptr, *rbtSubscribeFreqDays = nullptr;
    QWidget *udSubscribeTriggerDelay = nullptr, *udSubscribeFreqDays = nullptr;
    QDateTimeEdit *dtpSubscribeEndDate = nullptr;
    void chkSubscribePopupClick();
    // The add, reuse and delete buttons; with no sender it only shows the stored picture.
    void btnAddSubscribeImgClick(QObject *Sender);
    void UpdateSubscribeEnabling();
    // Whether Ctrl is held at a click ("Add" then reuses a picture); tests replace it.
    std::function<bool()> FControlHeld;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The editing protocol: a site value is written through its accessor at once, never while
    // the controls are being filled, and only with a site open.
    void EditSite(const std::function<void(TQxSite &site)> &write);

private:
    QWidget *AddPage(const char *name, const QString &caption, QVBoxLayout *&layout);
    void BuildSidebar();
    void BuildPages();
    void BuildSearchTab();
    void BuildGoogleTab();
    void BuildRssTab();
    void BuildNavigationTab();
    void BuildSmartphoneTab();
    void BuildIServicesRows();
    void BuildProgramTab();
    void BuildSecurityTab();
    void BuildRulesTab();
    void BuildRuleCards(bool robots);
    void LoadErrorPages(TQxSite &site);
    bool WriteRuleFile(bool robots, const QString &text);
    QString EditRuleText(bool robots, const QString &text, bool &accepted);
    void LoadSecuritySwitches(TQxSite &site);
    void LoadRobotsAndSession(TQxSite &site);
    void LoadSecureSite(TQxSite &site);
    void ShowSSLControls(bool on);
    void OpenCaptchaDialog(bool fromCheckBox);
    void PlaceMarker();
    void GotoTopics(int Tag);

    void LoadBrowserColors(TQxSite &site);
    void LoadSearch(TQxSite &site);
    void LoadPhoneSwitch(TQxSite &site);
    void LoadVerification(TQxSite &site);
    void LoadSitemapRss(TQxSite &site);
    void LoadIServices(TQxSite &site);
    void LoadGoogle(TQxSite &site);
    void LoadScrollbars(TQxSite &site);
    void LoadParagLinkAndSmartphone(TQxSite &site);
    void LoadIntroPageButton(TQxSite &site);
    void LoadProgramSettings(TQxSite &site);
    void BuildCookiesTab();
    void BuildCookieLookControls(QWidget *auth);
    void BuildCookieWindowPage();
    void BuildCookieFontsPage();
    void BuildCookiePrivacyLine(QWidget *body, QVBoxLayout *layout);
    void LoadCookies(TQxSite &site);
    void LoadCookieLook(TQxSite &site);
    void LoadCookiePrivacyTopics(TQxSite &site);
    void BuildAdvertisingTab();
    void BuildTopBannerPage();
    void BuildPixelPage();
    void LoadAdvertising(TQxSite &site);
    void BuildSubscribeTab();
    void LoadSubscribe(TQxSite &site);
    void BuildLanguagesTab();
    void LoadLanguages(TQxSite &site);
    void RefreshLocaleSettingsCaption();
    void BuildIServicesControls();
    void LoadIServicesData(TQxSite &site);

    int FIServiceRowTop = 10;
};
