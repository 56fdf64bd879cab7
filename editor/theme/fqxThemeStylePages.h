#pragma once

#include "theme/uqxThemePagePlan.h"

#include <QComboBox>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPainter;
class QPlainTextEdit;
class QRadioButton;
class QSlider;
class QTabWidget;
class QToolButton;
class TNKColorBox;
class TNKLabel;
class TQxSite;
class TQxTheme;

// A box whose face its owner paints (the background picture's preview).
class TQxThemePaintBox : public QWidget
{
public:
    using QWidget::QWidget;
    std::function<void(QPainter &)> FOnPaint;

protected:
    void paintEvent(QPaintEvent *) override;
};

// A list of "caption=value" entries that shows only the captions, in the list and in the closed
// box, 2 pixels from the left edge and grey when disabled.
class TQxCaptionValueList : public QComboBox
{
public:
    explicit TQxCaptionValueList(QWidget *parent = nullptr);
    // The text before the first "=" (the whole text when it has none or begins with it).
    static QString Caption(const QString &entry);
    // The text after the last "=" (the whole text when it has none).
    static QString Value(const QString &entry);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The property pages of the theme editor: the page control `pgcStyle` with its twenty pages and
// every editor on them, and the fill that shows the pages an element of the element tree gets
// (theme/uqxThemePagePlan) with the element's values. The fill writes nothing: it holds the topics
// step's `FUpdating` for its whole length, and every editor's change handler returns at once
// while that flag is set.
class TQxThemeStylePages : public QWidget
{
    Q_OBJECT

public:
    // `updating` is the topics step's FUpdating.
    TQxThemeStylePages(bool &updating, QWidget *parent = nullptr);
    ~TQxThemeStylePages() override;

    // What the fill reads: the open site's theme and document, the element (a row of the theme
    // element table, 0 for none), its node's text, and whether the current topic folds its
    // paragraphs.
    struct TFillArgs
    {
        TQxTheme *Theme = nullptr;
        TQxSite *Site = nullptr;
        int ElementIndex = 0;
        QString TreeText;
        bool TopicFolds = false;
    };
    // Shows the element's pages and fills their editors; without an element the page control
    // hides. A fill that is running already makes a second call return at once.
    void FillElement(const TFillArgs &args);
    // The editors that do not depend on the element (the date badge, folding symbols and on/off
    // switch colours), from the theme's options; the tree refresh runs it.
    void FillThemeOptions(TQxTheme *theme);

    // The page control and its pages, in the order of TQxThemePage.
    QTabWidget *pgcStyle = nullptr;
    QWidget *Page(TQxThemePage page) const;

    QWidget *tabPos = nullptr;
    QWidget *tabFont = nullptr;
    QWidget *tabBkgnd = nullptr;
    QWidget *tabAdvanced = nullptr;
    QWidget *tabPictureFrame = nullptr;
    QWidget *tabTimeStamp = nullptr;
    QWidget *tabFoldUnfold = nullptr;
    QWidget *tabSlider = nullptr;
    QWidget *tabLogo = nullptr;
    QWidget *tabSearchbox = nullptr;
    QWidget *tabSidebar = nullptr;
    QWidget *tabMenu = nullptr;
    QWidget *tabButtons = nullptr;
    QWidget *tabFooterSmall = nullptr;
    QWidget *tabFooterFAt = nullptr;
    QWidget *tabShopcart = nullptr;
    QWidget *tabLogin = nullptr;
    QWidget *tabSharebox = nullptr;
    QWidget *tabPhotoAlbums = nullptr;
    QWidget *TabBtnOnOff = nullptr;

    // The list value of the pages' lists: in a list of "caption=value" entries the first entry
    // that ends with "=" and the value, else (and in any other list) the entry equal to the value
    // without regard to case; -1 when none.
    static int ListValueIndex(const QStringList &entries, const QString &value, bool captionValue);
    // Selects the list value of the list (no entry when none).
    static void SelectListValue(QComboBox *list, const QString &value);
    // Selects the entry equal to the value (letters compared without regard to case).
    static void SelectListItem(QComboBox *list, const QString &value);

    // The offset and stacking fields are enabled for a positioned element only.
    void UpdatePositionEnablers();
    // The gradient and picture panels follow the background kind.
    void UpdateBackgroundPanels();

    // Run by the fill of the slider page: the slide buttons' states, and the selection of the
    // first slide when slides exist and none is selected. The topics step provides them.
    std::function<void()> FUpdateSlideEnablers;
    std::function<void()> FSlideSelected;
    // A seam for tests: runs at the start of the fill of an element, before any editor is
    // touched.
    std::function<void()> FBeforeFill;

    // Every editor of the pages follows, as a public member named as its control.

    // Box
    QLabel *lblMargin = nullptr, *lblPadding = nullptr, *lblBorder = nullptr, *lblRadius = nullptr,
           *lblBoxShadow = nullptr;
    QLineEdit *edtMarginT = nullptr, *edtMarginR = nullptr, *edtMarginB = nullptr,
              *edtMarginL = nullptr;
    QSlider *tbMarginW = nullptr;
    QLineEdit *edtPaddingT = nullptr, *edtPaddingR = nullptr, *edtPaddingB = nullptr,
              *edtPaddingL = nullptr;
    QSlider *tbPaddingW = nullptr;
    QLineEdit *edtBorderT = nullptr, *edtBorderR = nullptr, *edtBorderB = nullptr,
              *edtBorderL = nullptr;
    QSlider *tbBorderW = nullptr;
    QComboBox *cbxBorderS = nullptr;
    TNKColorBox *nkcBorderC = nullptr;
    TQxCaptionValueList *cbxBorderPreset = nullptr;
    QLineEdit *edtRadiusTL = nullptr, *edtRadiusTR = nullptr, *edtRadiusBR = nullptr,
              *edtRadiusBL = nullptr;
    QSlider *tbRadius = nullptr;
    TQxCaptionValueList *cbxRadiusPreset = nullptr;
    QLineEdit *edtBSdx = nullptr, *edtBSdy = nullptr, *edtBSblur = nullptr, *edtBSspread = nullptr;
    QComboBox *cbxBSStyle = nullptr;
    TNKColorBox *nkcBScol = nullptr;
    TQxCaptionValueList *cbxBSPreset = nullptr;

    // Font
    QLabel *lblFontF = nullptr;
    QComboBox *cbxFontF = nullptr;
    QToolButton *sbtAddFont = nullptr;
    QLineEdit *edtFontSZ = nullptr;
    QLineEdit *edtFontMobileSZ = nullptr;
    QToolButton *sbtFontMobileSZ = nullptr;
    QComboBox *cbxFontW = nullptr, *cbxFontS = nullptr, *cbxFontV = nullptr, *cbxFontD = nullptr,
              *cbxFontT = nullptr, *cbxFontA = nullptr, *cbxFontLH = nullptr,
              *cbxListStyleType = nullptr, *cbxVertAlign = nullptr;
    TNKColorBox *nkcFontC = nullptr;
    QLineEdit *edtLetterSpacing = nullptr;
    QLabel *lblContent = nullptr;
    QLineEdit *edtContent = nullptr;
    QLineEdit *edtFontSHdx = nullptr, *edtFontSHdy = nullptr, *edtFontSHblur = nullptr;
    TNKColorBox *nkcFontSHC = nullptr;
    TQxCaptionValueList *cbxFontSHPreset = nullptr;

    // Background
    QRadioButton *rbtBkDefault = nullptr, *rbtBkGradient = nullptr, *rbtBkImg = nullptr;
    QFrame *pnlBkGrad = nullptr;
    TNKColorBox *nkcBkGradC0 = nullptr, *nkcBkGradC1 = nullptr, *nkcBkGradC2 = nullptr,
                *nkcBkGradC3 = nullptr;
    QLineEdit *edtBkGradP0 = nullptr, *edtBkGradP1 = nullptr, *edtBkGradP2 = nullptr,
              *edtBkGradP3 = nullptr;
    QComboBox *cbxGradDir = nullptr;
    TQxCaptionValueList *cbxGradientPreset = nullptr;
    QSlider *tbBkH = nullptr, *tbBkS = nullptr, *tbBkL = nullptr;
    QFrame *pnlBkImg = nullptr;
    QLineEdit *edtBkFile = nullptr;
    QToolButton *btnBkBrowsePic = nullptr;
    TNKColorBox *nkcBkImgColor = nullptr;
    QComboBox *cbxBkRepeat = nullptr, *cbxBkAttach = nullptr, *cbxBkHPos = nullptr,
              *cbxBkVPos = nullptr, *cbxBkSize = nullptr;
    QToolButton *btnBkAutoSize = nullptr;
    TQxThemePaintBox *pbxElmBkg = nullptr;
    QCheckBox *chkBkImgHomepageOnly = nullptr;

    // Advanced
    QLabel *lblAdvancedWarning = nullptr;
    QLineEdit *edtSizeW = nullptr, *edtSizeMinH = nullptr, *edtMaxW = nullptr;
    QComboBox *cbxDisplay = nullptr, *cbxFloat = nullptr, *cbxPosition = nullptr;
    QLineEdit *edtPosZIndex = nullptr, *edtPosT = nullptr, *edtPosR = nullptr, *edtPosB = nullptr,
              *edtPosL = nullptr;
    QComboBox *edtTransform = nullptr;
    QLabel *lblTrans = nullptr, *lblTransProp = nullptr, *lblTransDur = nullptr,
           *lblTransFunc = nullptr, *lblTransDelay = nullptr;
    QComboBox *cbxTransProp = nullptr, *cbxTransFunc = nullptr;
    QLineEdit *edtTransDur = nullptr, *edtTransDelay = nullptr;
    TQxCaptionValueList *cbxGrayscale = nullptr;
    QCheckBox *chkNoOutline = nullptr;
    QComboBox *cbxOpacity = nullptr;
    QComboBox *cbxAnimEffect = nullptr, *cbxAnimFunc = nullptr, *cbxAnimFillMode = nullptr;
    QLineEdit *edtAnimDur = nullptr, *edtAnimDelay = nullptr;
    QToolButton *sbtExportStyle = nullptr, *sbtImportStyle = nullptr;

    // Picture
    QCheckBox *chkImgNoZoomBorder = nullptr;

    // Date
    QComboBox *cbxHDateType = nullptr, *cbxHDateSize = nullptr;
    QCheckBox *chkHDateFlat = nullptr;
    TNKColorBox *nkcHDateBd = nullptr, *nkcHDateBg = nullptr, *nkcHDateFg = nullptr;

    // Folding
    QComboBox *cbxFoldUnfoldSymbol = nullptr, *cbxFoldUnfoldSize = nullptr;
    TNKColorBox *nkcFoldUnfoldColor = nullptr;
    QCheckBox *chkFoldUnfoldInverted = nullptr;

    // Slider
    QListWidget *lbxSlides = nullptr;
    QToolButton *btnAddSlide = nullptr, *btnDelSlide = nullptr, *imgSlideUp = nullptr,
                *imgSlideDown = nullptr, *btnChangeSlidePic = nullptr, *btnLinkSlideImg = nullptr,
                *btnUnlinkSlideImg = nullptr;
    QLabel *Label20 = nullptr;
    QLineEdit *edtSlideTitle = nullptr;
    QPlainTextEdit *mmoSlideText = nullptr;
    QComboBox *cbxSliderTopics = nullptr;
    QRadioButton *rbtSliderHomePageOnly = nullptr, *rbtSliderTopic = nullptr,
                 *rbtSliderAllTopics = nullptr;
    QCheckBox *chkSliderShowCaptions = nullptr, *chkSliderCenterCaptions = nullptr,
              *chkSliderHideCaptionsOnPhones = nullptr, *chkSliderHideOnPhones = nullptr,
              *chkSliderShowNewButtons = nullptr, *chkSliderShowIndicators = nullptr;
    QToolButton *btnSliderAnimation = nullptr, *btnSliderHelp = nullptr;

    // Logo/Brand
    QLineEdit *edtLogoLT = nullptr, *edtLogoRT = nullptr, *edtLogoSlogan = nullptr;
    QCheckBox *chkHideLogoOnPhones = nullptr, *chkHideSloganOnPhones = nullptr;

    // Search box
    QComboBox *cbxSearchStyle = nullptr;
    QLineEdit *edtSearchPH = nullptr;
    QCheckBox *chkUseSearchBtn = nullptr;
    QGroupBox *pnlSearchBtn = nullptr;
    QComboBox *cbxSearchBtnSize = nullptr;
    QCheckBox *chkSearchBtnShadow = nullptr;
    TNKColorBox *nkcSearchBtnClr = nullptr;
    QCheckBox *chkUseSEBox = nullptr;

    // Sidebar
    TQxCaptionValueList *cbxSbWidth = nullptr;
    QCheckBox *chxSbFullH = nullptr;
    QComboBox *cbxSbPos = nullptr;

    // Menu
    TQxCaptionValueList *cbxMenuCollapseWidth = nullptr;
    QCheckBox *chkAutoOpenSubmenu = nullptr;
    QLabel *lblDropMenuStyle = nullptr;
    QRadioButton *rbtDropMenuAsIcon = nullptr, *rbtDropMenuAsText = nullptr;

    // Buttons
    QCheckBox *chkFlatButtons = nullptr;
    QListWidget *lbxBtnStyles = nullptr;
    QToolButton *btnApplyBtnStyles = nullptr;

    // Footer (small)
    QRadioButton *rbtSF0Sec = nullptr, *rbtSF1Sec = nullptr, *rbtSF2Sec = nullptr,
                 *rbtSF3Sec = nullptr;

    // Footer (fat): the width label and slider of sections 1 to 6.
    QComboBox *cbxFFNSec = nullptr;
    QLabel *lblFFSecW[6] = {};
    QSlider *tbFFSecW[6] = {};

    // Shopcart buttons
    QComboBox *cbxCartCOStyle = nullptr, *cbxCartCOIcon = nullptr;

    // Login
    QComboBox *cbxLoginIcon = nullptr;

    // Social Buttons
    QComboBox *cbxSLSet = nullptr, *cbxSLSetSize = nullptr, *cbxSLAnim = nullptr;
    QTabWidget *pgcSLCustom = nullptr;
    QCheckBox *chkSLFacebook = nullptr, *chkSLTwitter = nullptr, *chkSLLinkedIn = nullptr,
              *chkSLPinterest = nullptr, *chkSLYoutube = nullptr, *chkSLInstagram = nullptr,
              *chkSLEmail = nullptr, *chkSLRSS = nullptr;
    QLineEdit *edtSLFacebook = nullptr, *edtSLTwitter = nullptr, *edtSLLinkedIn = nullptr,
              *edtSLPinterest = nullptr, *edtSLYoutube = nullptr, *edtSLInstagram = nullptr,
              *edtSLEmail = nullptr;
    TNKLabel *nklRSSMore = nullptr;
    QListWidget *lbxSLCustList = nullptr;
    QToolButton *imgSLCustAdd = nullptr, *imgSLCustDel = nullptr, *imgSLCustMoveUp = nullptr,
                *imgSLCustMoveDown = nullptr, *imgSLCustomHelp = nullptr;
    QCheckBox *chkSLCustFirst = nullptr;
    QGroupBox *gbxSLCustProps = nullptr;
    QLineEdit *edtSLCustName = nullptr, *edtSLCustURL = nullptr;
    QToolButton *imgSLCustomPic = nullptr;

    // Thumbnails
    QComboBox *cbxGalleryIdxFrm = nullptr, *cbxGalleryIdxSize = nullptr, *cbxMaxPhotoH = nullptr;

    // On/Off button
    TNKColorBox *nkcBtnOnOffActivated = nullptr, *nkcBtnOnOffDeactivated = nullptr;

private:
    void BuildBoxPage();
    void BuildFontPage();
    void BuildBackgroundPage();
    void BuildAdvancedPage();
    void BuildOptionPages();
    void BuildWidgetPages();
    void BuildSharePage();
    // The lists the program's data folders fill: gradient presets and button styles.
    void FillProgramLists();

    // The fill, steps by steps; the caller holds FUpdating.
    TQxThemePageState CurrentState() const;
    void ApplyPlan(const TQxThemePagePlan &plan);
    void FillBoxValues(TQxTheme &theme, const QString &sel);
    void FillFontValues(TQxTheme &theme, const QString &sel, const TQxThemePagePlan &plan);
    void FillEffects(TQxTheme &theme, const QString &sel);
    void FillBorders(TQxTheme &theme, const QString &sel, const TQxThemePagePlan &plan);
    void FillBackground(TQxTheme &theme, TQxSite *site, const QString &sel);
    // The widget pages of the element's id; the pages matched are shown (and activated).
    void FillWidgetPages(TQxTheme &theme, TQxSite *site, const QString &id);
    void FillSlider(TQxTheme &theme);
    void FillLogo(TQxSite *site);
    void FillSearchbox(TQxTheme &theme, TQxSite *site);
    void FillSidebar(TQxTheme &theme);
    void FillMenu(TQxTheme &theme);
    void FillFooters(TQxSite *site, bool small);
    void FillSharebox(TQxTheme &theme, TQxSite *site);
    void FillThumbnails(TQxTheme &theme, TQxSite *site);
    // The names of the widget folders prefix + "*" of the theme's widgets folder, without the
    // prefix, sorted.
    static QStringList WidgetFolders(const TQxTheme &theme, const QString &prefix);
    void SetPageShown(TQxThemePage page, bool shown);
    bool PageShown(TQxThemePage page) const;

    bool &FUpdating;
    bool FFilling = false;
};
