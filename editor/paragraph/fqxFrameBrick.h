#pragma once

#include "app/fqxCustomForm.h"
#include "model/uqxSettingKinds.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <array>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPainter;
class QPlainTextEdit;
class QPoint;
class QPushButton;
class QRadioButton;
class QRect;
class QScrollArea;
class QSlider;
class QSpinBox;
class QTextEdit;
class QTimeEdit;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class TDzHTMLText;
class TNKColorBox;
class TNKColorDialog;
enum class TQxBkgCaller;
class TNKLabel;
class TQxChromiumView;
class TQxSite;
class TQxTopic;
class TXMLTag;
struct TQxBkgImgPosControls;
enum class TQxValueListKind;

// The script of the paragraph editor for the design page: "{PARA}" becomes the selector of the
// paragraph whose handle is paraHandle, and "{VALUE}" the value. A "{VALUE}" written between
// double quotes becomes the value as a JavaScript string literal, quotes and all, so that model
// text never ends the string; a bare "{VALUE}" (a number, a script's own literal) is the value
// with its double quotes and backslashes escaped.
QString FrameBrickScript(const QString &script, const QString &paraHandle, const QString &value);

// The mark in front of a collapsible header's caption: a small right triangle while its panel
// is closed, a small down triangle while it is open.
QString GetCollapseMarkChar(bool bClosed);

// Selects the entry of the value. In a list of text=value entries (drawn by the frame), the
// first entry ending with "=" + the value, else the entry that is the value; in a plain list,
// the entry that is the value. No entry is selected when none matches; false then.
bool SelectComboByValue(QComboBox *combo, const QString &value);

// A video player's stored height as the height lists show it: the ratios by name ("56.25%" is
// "16:9"), any other value as stored.
QString VideoHeightName(const QString &height);

// The object element of each kind of the object-kind list; kind 0 (no object) has none.
const QStringList &FrameBrickObjectElements();

// The script that puts a style sheet into the design page: one style element per name (its id
// "qx-style-" + the name), made once and then given the new text, so that adding a sheet again
// replaces it. The text reaches the page as a string literal, whatever it holds.
QString FrameBrickStyleScript(const QString &name, const QString &css);
// The page scripts of the paragraph commands. They find their elements by id (a paragraph's uid,
// or its uid + "_container" beside its picture) with every value as a JSON literal.
// The HTML put before or after the paragraph (its container when it has one) of the uid.
QString InsertParagScript(const QString &html, const QString &uid, bool before);
// The element put after (down) or before its neighbour, and the page scrolled to it.
QString MoveParagScript(const QString &id, const QString &neighbourId, bool down);
// The element removed; with dropSidebar the sidebar column too, the content then 12 wide.
QString RemoveParagScript(const QString &uid, bool dropSidebar);
// Shows the design toolbars of the page's editable parts while the mouse is over them.
QString ToolbarHoverScript();
// The fold script of the paragraph "{PARA}": the theme's marks of an open and of a folded
// section, separated by a blank, and whether one section only may be open.
QString FoldTitleScript(const QString &symbols, bool onlyOne);

// The player address of a video address typed or pasted by the user: a short link or a shorts
// address becomes the embed address, a watch or embed address stays (without the
// "player_embedded" parameters). Anything else, an address with blanks, quotes or angle
// brackets included, gives an empty result.
QString NormalizeYouTubeUrl(const QString &Text);
// The player address of a Vimeo page address or embed code; empty for anything else.
QString NormalizeVimeoUrl(const QString &Text);

// The paragraph editor beside the design page: the layout, style and background of the paragraph
// selected in the page, its object (one option panel per object kind) and, on the first paragraph
// of a catalogue item, the item's product data. The topics step makes one for its run and binds
// it to a paragraph with MapToBrickVal; every option handler follows EditValue.
class TQxFrameBrick : public TQxForm<QWidget>
{
    Q_OBJECT

public:
    explicit TQxFrameBrick(QWidget *parent = nullptr);
    ~TQxFrameBrick() override;

    // Binds the editor to a paragraph of the topic (none: unbound) and loads it; the page names
    // the paragraph by its handle, paraHandle. The item is the paragraph's own, whatever item
    // says.
    void MapToBrickVal(TQxTopic *topic, TXMLTag *item, TXMLTag *brickVal,
                       const QString &paraHandle);
    // Binds a paragraph of the topic already assigned to FTopic (none: unbound) and loads it.
    void MapToBrickVal(TXMLTag *ABrickVal);
    // Fills the panels from the bound paragraph; with none, every control is disabled.
    void Load();
    // The product panel of the first paragraph of a priced catalogue item: shown or not, and the
    // layout controls it locks.
    void ShowPrice();
    // The product controls by cart, shipments, product type and sub-product stock.
    void ShowCart();
    // Picture picNum of the paragraph (clamped to its pictures) into the picture panel.
    void LoadPicture(int picNum, bool bRefreshPreview);
    // The entry lists of the list-based objects; ASelect is the entry element to select (none:
    // the selection stays on the same row, else the first).
    void LoadFormFields(TXMLTag *ASelect = nullptr);
    void LoadPercentVals(TXMLTag *ASelect = nullptr);
    void LoadKeyFigureVals(TXMLTag *ASelect = nullptr);
    void LoadVCardVals(TXMLTag *ASelect = nullptr);
    void LoadRatingsVals(TXMLTag *ASelect = nullptr);
    void LoadLinkListVals(TXMLTag *ASelect = nullptr);
    void LoadPlanPriceVals(TXMLTag *ASelect = nullptr);
    void LoadTimelineVals(TXMLTag *ASelect = nullptr);
    // The custom shipment list: "<none>", then uid=name of each shipment of the site.
    void LoadCstShipments();
    // Colours the search-engine labels whose value is too short, too long or missing.
    void UpdateSEOHints();
    // The download name typed by the user: made web-safe, stored, put back.
    void edtDownloadFilenameChange();
    // The enablers of the background, chart, countdown and rating panels.
    void UpdateParallaxEnablers();
    void UpdateChartEnablers();
    void UpdateCountdownEnablers();
    void cbxRatingDisplayChange();
    // Runs FrameBrickScript of the bound paragraph in the design page.
    void RunJS(const QString &script, const QString &value = QString());
    // The view the scripts go to; not owned.
    void SetView(TQxChromiumView *view);

    // The way every option handler changes the paragraph: nothing while the frame fills its
    // controls, nor (with bNeedParagraph) while no paragraph is bound; otherwise the write, the
    // topic (and so the site) marked modified, then the page brought up to date. False when
    // nothing was written.
    bool EditValue(const std::function<void()> &write,
                   const std::function<void()> &updatePage = nullptr, bool bNeedParagraph = true);

    // Puts the collapsed or expanded mark before a panel title, never a second one.
    void CollapseLabel(TNKLabel *ALabel, bool bCollapse);
    // Resets the caption of the layout panel's title, keeping its mark.
    void UpdateParagTitleLabel();
    // A click on a panel title: toggles its mark and folds the panel to its title, or unfolds it.
    void NKLabel1Click(TNKLabel *ALabel);
    // Whether the panel is folded to its title.
    bool IsPanelCollapsed(const QFrame *panel) const;

    // The object-kind list: the user chose a kind.
    void cbxParaObjChange();
    // Draws one entry of the object-kind list: nothing while unbound or for no entry; the kind's
    // icon (none for "None") and the entry's text after the icon's room.
    void cbxParaObjDrawItem(QPainter *painter, int Index, const QRect &Rect, bool bSelected);
    // An add-object button: selects the kind of its Tag and goes on as the list does.
    void sbtAddParaObject(QToolButton *Sender);
    // Gives the paragraph the kind chosen in the object-kind list.
    virtual void ApplyParagObject(TXMLTag *ABrickVal);
    // Puts the object-kind list back on the kind the last load showed.
    void RestoreParagObjectCombo();
    void ShowBrickLayout(bool bShow);
    // Regenerates the edited object and replaces it in the design page, with the page scripts
    // the object needs (map library, counters, players, marquee styles).
    void RefreshParagObject();
    // One refresh 500 ms after the last of a run of calls: for fields that change at every
    // keystroke.
    void RestartObjectTimer();
    void timerObjectUpdateTimer();
    // The language of the design page the scripts go to ("" for the site's main one); the
    // topics step gives its edited language.
    std::function<QString()> FDesignLanguage;

    // Marks every object of the paragraph (the bound one for none) not used, their content kept,
    // and drops its links to a poll and to the topic's mailing list.
    void ClearParagObjects(TXMLTag *ABrickVal = nullptr);
    // Selects the kind in the object-kind list and gives the paragraph (the bound one for none)
    // that object.
    void SetParagObject(int AObjectIndex, TXMLTag *ABrickVal = nullptr);
    // The picture chooser of the picture object; the factory runs it for a picture object that
    // has no picture file yet.
    virtual void OnPictureBrowse(QWidget *Sender);

    // Paragraph commands of the editor's buttons, the design page's toolbars and context menus.
    // Without a sender (the page's own button) duplicates the current paragraph right after
    // itself; with one, asks where the copies go, or exports the paragraph to a file.
    void sbtDupBrickClick(QObject *Sender = nullptr);
    // Writes the current paragraph to a paragraph file the user chooses.
    void ExportParag();
    // The file types and the proposed name of an exported paragraph.
    static QString ExportFilter();
    QString ExportFileName() const;
    // The file chosen for an export (tests answer for the dialog): caption, proposed name and
    // filter; empty when cancelled.
    std::function<QString(const QString &, const QString &, const QString &)> FChooseExportFile;
    // Moves the current paragraph before or after its neighbour of the same column.
    void sbtMoveBrickUpClick(QObject *Sender = nullptr);
    void sbtMoveBrickDownClick(QObject *Sender = nullptr);
    void MoveBrick(bool down);
    // Deletes the current paragraph; onQueryDelBrick asks first. A paragraph that holds its
    // item or its topic hands over to deleting them, after a question.
    void sbtDelBrickClick(QObject *Sender = nullptr);
    // The topics step's deletion of the current item and of the topic, and its items' action
    // menu, each given the sender; unset, nothing happens.
    std::function<void(QObject *)> FDeleteItem, FDeleteTopic, FTopicItemsProps;
    // The editor's "Catalog" button: the topics step's items' action menu.
    void sbtTopicItemsPropsClick(QObject *Sender = nullptr);
    void onQueryDelBrick();
    // Adds a paragraph or a sidebar panel from the add dialog's answer: the editor's paragraph
    // button and no sender add a paragraph, its panel button and any other sender a panel. The
    // new element is placed as the dialog says (after the current one of its own column, first
    // or last), shown in the page by script or by a reload, and becomes the edited one.
    void sbtAddBrickClick(QObject *Sender = nullptr);
    // The add dialog's answer written into the first paragraph of the topic's first enabled
    // item, for a page that was just emptied down to one fresh paragraph: no element is made,
    // the page is reloaded. False when nothing was written (Cancel, no paragraph).
    bool sbtAddBrickFillFirst();
    // The templates folder whose sample picture and video new paragraphs take as background;
    // unset, the program's (tests give their own).
    std::function<QString()> FTemplatesDir;
    // Switches the folding of the current paragraph's title on or off, in the page too.
    void sbtToggleParagClick(QObject *Sender = nullptr);
    // The current paragraph's width in twelfths (1 to 12) through the width bar, the page
    // updated; other values are ignored.
    void SetParagWidth(int width);
    // The width and offset bars moved: the new value stored and the page's rows laid out again.
    void tbWidthChange();
    void tbOffsetChange();
    // Re-wraps the live page's paragraph blocks into rows of 12 columns, without a reload.
    void UpdateParaLayout();
    // The table editor of the current table paragraph.
    void EditTable();
    // Selects a value of the current paragraph's object and opens its editor.
    void SelectPercentVal(int index);
    void SelectKeyFigureVal(int index);
    void SelectVCardVal(int index);
    void SelectRatingsVal(int index);
    void SelectTimelineVal(int index);
    void SelectPlanPriceVal(int index);
    // File choosers of the audio and video objects: the file goes into the source edit of its
    // format, whose check stores it.
    void sbAudioH5BrowseClick();
    void sbVideoH5BrowseClick();
    // The paragraph-properties dialog on a page (1 bookmark, 0 date, -1000 display), and the
    // paragraph's PDF visibility.
    virtual void sbtParagPropsClick(int page);
    virtual void sbtParagPrintClick();
    // A new link of a list of links; the configuration of the mailing list and of the poll.
    virtual void sbtParaLinkListAddClick();
    virtual void btnConfigureISMLClick(QObject *Sender = nullptr);
    virtual void btnConfigureISPollClick(QObject *Sender = nullptr);
    // The shop menu of the paragraph at a point of the screen.
    virtual void PopupBizMenu(const QPoint &screenPoint);
    // Copies the current item's product data to other products.
    virtual void nklBIZDuplicateProductInfoClick();

    void chkTitleClick();
    void pnlParallaxClick();
    // The program's settings changed; the editor has nothing to follow.
    Q_INVOKABLE void WMAppSettingsChange();
    // Replaces the selection of the text field by txt in the selection's character format.
    static void PasteRePreservingFont(QTextEdit *rch, const QString &txt);

    // ---- Paragraph properties, print visibility, item meta, background placement ----
    // page: 0 the date tab, 1 the bookmark tab (from the page's menus); -1 and -2 the same tabs
    // from the editor's buttons; -1000 toggles the paragraph's display.
    // (sbtParagPropsClick and sbtParagPrintClick are declared with the commands above.)
    // The print dialog placed under the editor's button; none centres it on the main window.
    void ParagPrintOptions(QWidget *Sender);
    void btnCustomHeadClick();
    void edtMETATitleChange();
    void HTMLabel3Click();
    void btnGeneralizeTitleClick();
    void btnParagBkgImgPosClick();
    // The placement values of a paragraph as the dialog shows them, and back.
    static TQxBkgImgPosControls BkgImgPosControlsOf(const TXMLTag *brick);
    static void WriteBkgImgPos(TXMLTag *brick, const TQxBkgImgPosControls &controls);
    QToolButton *btnCustomHead = nullptr;
    TDzHTMLText *HTMLabel3 = nullptr;
    // Whether Ctrl is held (tests set their own), and how a web address is opened.
    std::function<bool()> FControlHeld;
    bool IsControlHeld() const;
    std::function<void(const QString &)> FOpenUrl;
    // ---- end of paragraph properties ----

    // ---- Picture object options ----
    void cbxPicFrameChange();
    void cbxPicHoverChange();
    void cbxPicNumChange();
    void cbxPicBadgeChange();
    void cbxPicClickActionChange();
    void cbxPicWChange();
    void edtImgAltChange();
    void edtImgTitleChange();
    void edtImgHoverTxtChange();
    void chkImgHoverTxtBlackClick();
    void edtImgRibbonTextChange();
    void OnPastePicture();
    void OnImageEdit();
    void OnImagePreview();
    void sbtParaRestorePicClick();
    void OnImageClear();
    void sbtPicLinkClick();
    void sbtBrowseBadgeClick();
    void sbtParagWatermarkClick();
    void UpdateImgEnablers();
    void UpdateRetinaIndicator();
    // Files (or media uids) put into the paragraph: appended, or the first in place of the
    // current picture and the others appended.
    void SetParagPicture(const QString &fileName, bool bAdd);
    void SetParagPictures(const QStringList &entries, bool bAdd, bool bIsMediaUID);
    // The thumbnail of the current picture painted again.
    void pbxPicturePaint();
    // A picture file shrunk into rect over white (the highlight colour when focused), centred;
    // without the file the placeholder ("<auto>" says "No picture") and a 96-pixel frame.
    static void DrawPictureCell(const QString &fileName, QPainter &painter, const QRect &rect,
                                bool focused, const QString *placeholder);
    // The number of the picture shown in the panel.
    int CurrentPicNum() const;
    QToolButton *sbtParaBrowsePic = nullptr, *sbtParaAddSubPic = nullptr,
                *sbtParaPastePic = nullptr, *sbtParaEditPic = nullptr, *sbtParaRestorePic = nullptr,
                *sbtParaClearPic = nullptr, *sbtPicLink = nullptr, *sbtBrowseBadge = nullptr;
    QComboBox *cbxPicClickAction = nullptr;
    QLineEdit *edtImgHoverTxt = nullptr, *edtImgRibbonText = nullptr;
    QCheckBox *chkImgHoverTxtBlack = nullptr;
    TNKColorBox *nklImgRibbonColor = nullptr;
    QFrame *pnlHoverText = nullptr;
    QLabel *Label9 = nullptr, *Label39 = nullptr, *imgRetina = nullptr;
    // The picture files chosen (tests answer for the dialog): start file, several allowed.
    std::function<QStringList(const QString &startFile, bool multiple)> FChoosePictureFiles;
    // The pictures the user chose, through FChoosePictureFiles when set, else the picture
    // browser; empty when none.
    QStringList ChoosePictureFiles(const QString &startFile, bool multiple);
    // The clipboard's picture (tests give their own).
    std::function<QImage()> FClipboardImage;
    // ---- end of picture object options ----

    // ---- picture presentation, clipboard, paragraph background ----
    // The presentation of several pictures chosen: stored, the object rendered and its
    // thumbnails shown anew.
    void cbxMPModeChange();
    // The previous or next picture; with Ctrl held the current picture first moves that way.
    void cbxPrevPicClick();
    void cbxNextPicClick();
    void nklImgHoverTxtBkColorChange();
    void nklImgRibbonColorChange();
    // The clipboard changed: the paste buttons of the picture and animation panels follow it.
    void ClipboardHasChanged();
    // The background picture (with Ctrl held, from the media library) and the background video
    // of the paragraph chosen and shown; true when one was set.
    bool SelectAndChangeBkgImage();
    bool SelectAndChangeBkgVideo();
    void nklBkgParagImgClick();
    void cbxBkgParagChange();
    void cbxBkgParagDrawItem(QPainter *painter, int Index, const QRect &Rect, bool bSelected);
    // A colour of the gradient changed (Sender: its box); without a sender both colours are
    // reset to none.
    void clrParagBkgChange(QObject *Sender = nullptr);
    void chkParagBlurEffectClick();
    void chkParagDarkTextClick();
    void chkParagSlideEffectClick();
    void chkParagTopTextClick();
    void chkParagFullHeightClick();
    // "No margin" for the paragraph and, unless Ctrl is held, its narrow neighbours of the row.
    void chkNoParagBSMarginClick();
    void chkParagAlertShadowClick();
    void chkParagAlertCloseClick();
    // The theme editor on the element of the paragraph's style.
    void btnEditCSSStyleClick();
    // A colour dialog of the editor about to show: it speaks the interface language.
    void nklImgRibbonColorTranslateColorDialog(TNKColorDialog *dialog);
    // Shows a change of the background: the paragraph rendered and replaced (prefix runs just
    // before), then what the caller's variant asks for.
    void BkgRefresh(TQxBkgCaller caller, const QString &prefix = QString());
    void ConnectBackgroundHandlers();
    // Whether the clipboard holds a picture (tests give their own).
    std::function<bool()> FClipboardHasImage;
    QFrame *pnlSubPicNav = nullptr, *pnlPicStyle = nullptr;
    QToolButton *cbxPrevPic = nullptr, *cbxNextPic = nullptr;
    TNKColorBox *nklImgHoverTxtBkColor = nullptr;
    // ---- end of picture presentation, clipboard, paragraph background ----

    // ---- paragraph display options ----
    // The display, style, alert colour, background opacity, minimum height and object placement
    // of the paragraph; each writes under the bound paragraph and brings the design page up to
    // date (in place, or by a reload when the page's structure changes).
    void cbxParaDisplayChange(QObject *Sender = nullptr);
    void cbxParaStyleChange(QObject *Sender = nullptr);
    void cbxParagAlertColorChange(QObject *Sender = nullptr);
    void cbxParagImgOpacityChange(QObject *Sender = nullptr);
    void cbxParagMinHeightChange(QObject *Sender = nullptr);
    void cbxBrickLayoutChange(QObject *Sender = nullptr);
    // The placement's up-down control: the entry after (bNext) or before the current one.
    void spinBrickLayoutClick(QObject *Sender, bool bNext);
    // A display entry as the list shows it: an animation "fade-left" as "Fade Left".
    static QString DisplayEntryCaption(const QString &entry);
    // The entries of the display, style, alert colour and placement lists.
    void cbxParaDisplayDrawItem(QPainter *painter, int Index, const QRect &Rect, bool bSelected);
    void cbxParaStyleDrawItem(QPainter *painter, int Index, const QRect &Rect, bool bSelected);
    void cbxParagAlertColorDrawItem(QPainter *painter, int Index, const QRect &Rect,
                                    bool bSelected);
    void cbxBrickLayoutDrawItem(QPainter *painter, int Index, const QRect &Rect, bool bSelected);
    // Renders the bound paragraph again, its entry effects left out, and replaces it in the
    // page; with bGridClass its width's "span" class goes in front of its first class list,
    // with bToggleStep a topic that folds its paragraphs wires the new title again. Without
    // bSkipBkgEffect the entry effects stay.
    void ReplaceParagInPage(bool bGridClass, bool bToggleStep = true, bool bSkipBkgEffect = true);
    // Puts html, the bound paragraph rendered again, in the page in place of what showed it (the
    // paragraph, or its container when it stood beside its picture), its background rules css in
    // the paragraph's own sheet, and sizes it as the page's load does; prefix runs just before.
    void PutParagInPage(const QString &html, const QString &css, const QString &prefix = {});
    // A paragraph whose title folds it: its title in the page wired to fold and unfold its text
    // and object, which start folded. Nothing for any other paragraph.
    void ApplyToggleOnParag(TXMLTag *ABrickVal);
    // Wires the lists above to their handlers and drawings; the constructor calls it.
    void ConnectDisplayOptions();
    // UpdateParallaxEnablers (above) belongs here too: the background and alert controls that
    // fit the chosen style, and the folding buttons.
    // ---- end of paragraph display options ----

    TQxTopic *FTopic = nullptr;
    TXMLTag *FItem = nullptr;
    TXMLTag *FBrickVal = nullptr;
    int FBrickValIndex = 0;
    int FCurrentAdditionalObject = 0;
    QString FPreviousProductType;
    QVector<bool> FSelectedTaxes;
    QString FReferenceBeforeChanges;
    double FTRate = 0;
    double FTFixed = 0;
    bool FUpdating = false;
    bool FPollCreate = false;
    bool FMailingCreate = false;
    // The clock of the countdown's fresh date; tests set their own.
    std::function<QDateTime()> FNow = [] { return QDateTime::currentDateTime(); };

    // Top bar.
    QFrame *Panel1;
    QToolButton *btnGeneralizeTitle, *sbtDupBrick, *sbtAddPanel, *sbtAddBrick, *sbtDelBrick,
        *sbtBizSettings, *sbtTopicItemsProps;
    QScrollArea *sbxFrameBrick;

    // The collapsible panels in the order of the form, and their titles.
    QFrame *cpParaSettings, *cpParaPic, *cpParaForm, *cpParaMap, *cpParaTable, *cpParaH5Video,
        *cpParaPoll, *cpParaML, *cpParaAddObject, *cpParaYTVideo, *cpParaBlog, *cpParaPrice,
        *cpParaH5Audio, *cpParaTweets, *cpParaChart, *cpParaCountdown, *cpParaVimeoVideo,
        *cpParaPercentBar, *cpParaKeyFigure, *cpParaPostIt, *cpParaPlanPrice, *cpParaVCard,
        *cpParaTimeline, *cpParaPdfViewer, *cpParaRatings, *cpParaItemSEO, *cpParaLottie,
        *cpParaMultiLinks, *cpParaTiktok;
    TNKLabel *NKLabel1, *NKLabel2, *NKLabel8, *NKLabel10, *NKLabel3, *NKLabel4, *NKLAbel5,
        *NKLabel6, *NKLabel11, *NKLabel12, *NKLAbel9, *NKLabel7, *NKLabel13, *NKLabel14, *NKLabel15,
        *NKLabel16, *nklVimeoTitle, *NKLabel17, *NKLabel18, *NKLabel19, *NKLabel20, *NKLabel21,
        *NKLabel22, *NKLabel23, *NKLabel24, *NKLabel25, *NKLabel27, *NKLabel28, *NKLabel26;
    QList<QFrame *> FPanels;

    // Layout panel.
    QSlider *tbWidth, *tbOffset;
    QComboBox *cbxParaObj, *cbxBrickLayout, *cbxParaStyle, *cbxParaDisplay, *cbxParagMinHeight;
    QSpinBox *spinBrickLayout;
    QToolButton *btnEditCSSStyle, *sbtMoveBrickUp, *sbtMoveBrickDown, *sbtParagProps,
        *sbtParagBookmark, *sbtToggleParag, *sbtToggleParagOff, *sbtParagPrint;
    QCheckBox *chkNoParagBSMargin;
    QLabel *lblParagHeight, *lblParagMinHeight;
    QFrame *pnlAlert;
    QComboBox *cbxParagAlertColor;
    QCheckBox *chkParagAlertShadow, *chkParagAlertClose;
    QFrame *pnlPriceAlign;
    QComboBox *cbxPriceAlign;
    QFrame *pnlParallax;
    QLabel *Label48;
    QComboBox *cbxBkgParag, *cbxParagImgOpacity;
    TNKColorBox *clrParagBkg1, *clrParagBkg2;
    QCheckBox *chkParagDarkText, *chkParagFullHeight, *chkParagSlideEffect, *chkParagTopText,
        *chkParagBlurEffect;
    QToolButton *btnParagBkgImgPos;
    TNKLabel *nklBkgParagImg;

    // Picture panel.
    QLabel *pbxPicture;
    QComboBox *cbxPicNum, *cbxPicW, *cbxCartObjWidth, *cbxPicHover, *cbxPicFrame, *cbxPicBadge,
        *cbxMPMode;
    QLineEdit *edtImgAlt, *edtImgTitle;
    QToolButton *sbtParagWatermark, *spbPropagMPMode;
    QLabel *lblNewMPMode;

    // Form panel.
    TNKLabel *NKLabel35;
    QTreeWidget *lvwFormFields;

    // Map panel.
    QComboBox *cbxMapType, *cbxGMapW, *cbxGMapH, *cbxGMapType;
    QFrame *pnlGMapOptions;
    QSpinBox *updGMapZ;
    QPlainTextEdit *mmoGMapMarkers, *mmoMapText;
    QLineEdit *edtGMapCenter, *edtMapLatitude, *edtMapLongitude, *edtMapTitle;

    // Table panel.
    QCheckBox *chkTableTopH, *chkTableLeftH, *chkTableShowBorder, *chkTableShowZebra,
        *chkTableResponsive;
    QSpinBox *updTableCols, *updTableRows;
    // Opens the table editor (EditTable).
    QPushButton *btnEditTable = nullptr;
    void btnEditTableClick();

    // HTML5 video and audio panels.
    QLineEdit *edtMP4, *edtWebM, *edtOgv, *edtMP3, *edtOgg;
    QComboBox *cbxVideoH5playerW, *cbxVideoH5playerH;
    QCheckBox *chkVideoH5Controls, *chkVideoH5Autoplay, *chkVideoH5Loop, *chkVideoH5Preload,
        *chkAudioH5Autoplay, *chkAudioH5Loop, *chkAudioH5Preload;

    // Poll and subscribe form panels.
    QComboBox *cbxPolls;
    QToolButton *btnLetrix, *btnIServMLBackupData;
    QLabel *Label5, *Label6;
    QListWidget *lbxMLAddContacts, *lbxMLDelContacts;

    // Add-object panel: PngSpeedButton1 to 19 and 21 to 24, each with its kind in its Tag.
    QList<QToolButton *> FAddObjectButtons;
    // The caption of the placement row, shown with its list.
    QLabel *FBrickLayoutLabel = nullptr;

    // YouTube and Vimeo panels.
    TDzHTMLText *htmlYTHelp, *htmlVimeoHelp;
    QLineEdit *edtYTadd, *edtVimeoAdd;
    QCheckBox *chkYTallowFullScreen, *chkYTshowRelated, *chkVimeoLoop, *chkVimeoAutoStart,
        *chkVimeoAllowFullScreen;
    QComboBox *cbxYTplayerW, *cbxYTplayerH, *cbxVimeoW, *cbxVimeoH;

    // Comments panel.
    QCheckBox *chkISNoBlog, *chkISBlogClosed, *chkISBlogExpanded;

    // Product panel.
    QLabel *lblPrice, *lblTaxes, *lblQuantity, *lblItemStockStatus, *lblQteMax, *lblShippingWeight,
        *lblShipCst, *lblExCnt, *lblProdTextLabel, *lblProdTextDefaultValue;
    QLineEdit *edtPrice, *edtReference, *edtQuantity, *mmoShippingWeight, *edtProdTextLabel,
        *edtProdTextDefaultValue, *edtDownloadFileSrc, *edtDownloadFilename;
    QComboBox *cbxPType, *cbxTaxes, *cbxDefaultStockNoRTS, *cbxItemStockStatus, *cbxQteMax,
        *cbxShipCst;
    QSpinBox *updQuantity;
    QCheckBox *chkDisableOrder, *chkUseProdMsg;
    QPushButton *btnExCnt, *btnAddSubProducts;
    QFrame *pnlSubProducts, *pnlFileProduct;

    // Tweets, chart and countdown panels.
    QComboBox *cbxTweetsWidth, *cbxTweetsHeight, *cbxTweetsMax;
    QCheckBox *chkTweetsNoHeader, *chkTweetsNoFooter, *chkTweetsTransparent, *chkTweetsDarkTheme;
    QLineEdit *edtTweetsURL;
    QComboBox *cbxChartType, *cbxChartWidth, *cbxChartHeight;
    // "Data...": the chart's labels and datasets in the chart data dialog.
    QToolButton *btnChartData = nullptr;
    QCheckBox *chkChartShowTooltip, *chkChartShowLegend, *chkChartShowGrid, *chkChartAnimation,
        *chkChartCurveLine, *chkChartFillColor, *chkChartScaleZero, *chkChartDot,
        *chkChartTransparent;
    QDateEdit *dtpCountdownDate;
    QTimeEdit *dtpCountdownTime;
    QComboBox *cbxCountdownStyle, *cbxCountdownWidth, *cbxCountdownHeight;
    TNKColorBox *clrCountdownCircleBkColor, *clrCountdownDays, *clrCountdownHours,
        *clrCountdownMinutes, *clrCountdownSeconds;
    QLineEdit *edtCountdownStartLabel, *edtCountdownEndLabel, *edtCountdownRedirectURL;
    QCheckBox *chkCountdownDays, *chkCountdownHours, *chkCountdownMinutes, *chkCountdownSeconds;
    QRadioButton *rbtCountdownHideAtZero, *rbtCountdownCountPastZero, *rbtCountdownRedirect;

    // List-based object panels.
    TNKColorBox *nklKeyFigureBkColor;
    QComboBox *cbxPostItPinColor, *cbxPlanPriceTemplate, *cbxVCardStyle, *cbxTimeLineLines,
        *cbxTimeLinePanels, *cbxTimeLineInverted;
    QCheckBox *chkVCardHoverTxt;
    QLabel *lblNewRatingSlide;

    // Entry lists of the list-based objects; each row carries its entry element.
    QTreeWidget *lvwPercentVals, *lvwKeyFigureVals, *lvwVCardVals, *lvwRatingsVals,
        *lvwLinkListVals, *lvwPlanPriceVals, *lvwTimelineVals;
    QCheckBox *chkParaLinkListCentered;
    QComboBox *cbxParaLinkListDesign;

    // Search-engine panel.
    QLabel *lblMETATitle, *lblMETADescription, *lblTF;
    QLineEdit *edtMETATitle, *edtTF;
    QPlainTextEdit *mmoMETADescription;

    // Animation and TikTok panels.
    TDzHTMLText *htmlLottieInfo;
    QLineEdit *edtLottieJsonURL, *edtTikTokCode;
    QComboBox *cbxLottieWidth, *cbxLottieSpeed;

    QTimer *timerObjectUpdate;
    QMenu *popBIZsettings, *popParaFormWidth;
    // The icons of the image lists, by name of the program's icon collection. ilCpg holds one
    // icon per object kind from 1 on.
    QStringList VirtualImageList1, ILBiz, ilCpg, ILFieldTypes;

    // ---- product data ----
    // The taxes amount beside the price, with FTRate and FTFixed, from the applied taxes.
    void UpdateTaxesLabel();
    // Sends the product's price, struck price, reference, stock and replenishment code to the
    // design page's cart script.
    void UpdateCartData();
    // The product type chosen; a change to "file" without a file asks for one first.
    void cbxPTypeChange();
    // Asks for the file of a download product; without a file set, the type is put back.
    void btnBrowseDownloadFileClick();
    // Copies the chosen file into the site's "_downloads/" and stores it as the item's download;
    // false when nothing was set. A copy that fails throws std::runtime_error with the reason.
    bool CopyDownloadFile(const QString &AFileName, TXMLTag *AItem);
    // The name of the copy of fileName in "_downloads/" for the product uid, and the name the
    // customers receive; false when the file cannot be sold (no extension, no plain name).
    static bool DownloadFileNames(const QString &fileName, const QString &puid, QString &copyName,
                                  QString &offeredName);
    void cbxQteMaxChange();
    // A line of the taxes list chosen: its tax applies or no longer applies to the product.
    void cbxTaxesSelect(int index);
    void mmoPriceChange(QObject *Sender);
    void cbxShipCstChange();
    void cbxDefaultStockNoRTSChange();
    void chkUseProdMsgClick();
    void cbxPriceAlignChange();
    void cbxCartObjWidthChange();
    // Gives every product of the catalogue the presentation chosen for multiple pictures.
    void spbPropagMPModeClick();
    void sbtBizSettingsClick();
    void btnCartOptionsClick();
    // The shop menu's entries, by page: 0 cart settings to 9 stock update.
    void mnuBizClick(int page);
    // The text the owner-drawn product lists show for a line.
    QString ProductLineText(const QComboBox *combo, int index) const;
    // Wires the product controls, the shop menu and its link to their handlers.
    void ConnectProductControls();
    TNKLabel *btnCartOptions = nullptr;
    // ---- end of product data ----

    // ---- media object options ----
    // The Vimeo, tweets, map, animation, chart and TikTok panels and the help links of the
    // video, sound, map, animation and TikTok panels.
    void cbxVimeoWChange();
    void chkVimeoAutoStartClick();
    void chkVimeoLoopClick();
    void chkVimeoAllowFullScreenClick();
    // Any of the seven tweets controls; the sender says which value it writes.
    void cbxTweetsWidthChange(QObject *Sender);
    void edtTweetsURLChange();
    // The status address of a pasted tweet embedding code; the trimmed text when it holds none.
    static QString ExtractTweetAddress(const QString &text);
    // A coordinate box changed (Sender: the latitude or the longitude box).
    void edtMapLatitudeChange(QObject *Sender);
    // A character typed into a coordinate box: false drops it; the locale's decimal separator
    // comes back as ".".
    bool edtMapLatitudeKeyPress(QLineEdit *Sender, QChar &Key);
    void edtMapTitleChange();
    void btnGMapHelpClick();
    void edtLottieJsonURLChange();
    void cbxLottieWidthChange();
    void cbxLottieSpeedChange();
    void sbtPasteLottieURLClick();
    void sbtBrowseLottieAnimationsClick();
    void htmlLottieInfoAnchorClick(const QString &target);
    // The animation addresses used so far, newest first, one a line: in the program's writable
    // folder, where the catalogue dialog reads them.
    static QString LottieListFileName();
    // Any chart control; the sender says which value it writes.
    void cbxChartTypeChange(QObject *Sender);
    // Opens the chart data dialog on the paragraph; after OK the topic is modified and the chart
    // drawn again, Cancel changes nothing.
    void btnChartDataClick();
    // Pastes the short-video service's embedding code from the clipboard.
    void PngSpeedButton25Click();
    // The embedding code as it is stored: only the markup the service's embed needs (blockquote,
    // section, a, p, span, strong; class, cite, title, data-video-id, data-embed-from, and on
    // links an https href and a target). Any other markup is dropped, its text kept escaped.
    static QString FilterTikTokEmbedCode(const QString &code);
    void Image1Click();
    void htmVideoH5InfoAnchorClick();
    void htmAudioH5InfoAnchorClick();
    // Pops up the form width menu at the mouse.
    void sbtParaFormWidthClick();
    // Opens a help address of the panels: web addresses only.
    void OpenHelpAddress(const QString &address);
    void ConnectMediaOptions();
    // The clipboard's text, and how a menu pops up (tests give their own).
    std::function<QString()> FClipboardText;
    std::function<void(QMenu *, const QPoint &)> FPopupMenu;
    QLabel *lblTweetURL = nullptr;
    QToolButton *imgGMapHelp = nullptr, *sbtPasteLottieURL = nullptr,
                *sbtBrowseLottieAnimations = nullptr, *PngSpeedButton25 = nullptr,
                *Image1 = nullptr, *sbtParaFormWidth = nullptr;
    TDzHTMLText *htmVideoH5Info = nullptr, *htmAudioH5Info = nullptr;
    // ---- end of media object options ----

    // ---- list-based object panels and their options ----
    // The option controls of the note, percentage, key figure, rating, timeline, price plan,
    // card and link list panels, made into their panels and wired by BuildListPanelControls.
    QLineEdit *edtPostItTitle = nullptr, *edtPostItAuthor = nullptr;
    QPlainTextEdit *mmoPostItMsg = nullptr;
    QComboBox *cbxPostItFontSize = nullptr, *cbxPostItRotate = nullptr, *cbxPostItWidth = nullptr;
    QCheckBox *chkPostItDarkText = nullptr, *chkPostItPin = nullptr;
    TNKColorBox *nkcPostItColor = nullptr;
    QComboBox *cbxPercentFontSize = nullptr, *cbxPercentWidth = nullptr, *cbxPercentAlign = nullptr;
    QCheckBox *chkPercentRounded = nullptr, *chkPercentDarkText = nullptr;
    TNKColorBox *nkcPercentColor = nullptr;
    QComboBox *cbxKeyFigureFontSize = nullptr, *cbxKeyfigureDesign = nullptr,
              *cbxKeyFigureWidth = nullptr, *cbkKeyFigureDuration = nullptr;
    TNKColorBox *nkcKeyFigureColor = nullptr;
    QCheckBox *chkKeyFigureUppercase = nullptr;
    QCheckBox *chkRatingCentered = nullptr;
    TNKColorBox *nkcRatingsColor1 = nullptr, *nkcRatingsColor2 = nullptr;
    QComboBox *cbxTimelineSort = nullptr;
    QToolButton *btnTimelineMoveUp = nullptr, *btnTimelineMoveDown = nullptr;
    QCheckBox *chkTimelineCenter = nullptr, *chkTimelineDateFirst = nullptr;
    QComboBox *cbxPlanPriceFontSize = nullptr, *cbxPlanPriceWidth = nullptr,
              *cbxPlanPriceAlign = nullptr;
    QCheckBox *chkPlanPriceDarkText = nullptr;
    TNKColorBox *nkcPlanPriceColor = nullptr;
    TNKColorBox *nkcVCardBkgColor = nullptr;
    QComboBox *cbxParaLinkListButtonType = nullptr;
    QToolButton *sbtParaLinkListAdd = nullptr, *sbtParaLinkListEdit = nullptr,
                *sbtParaLinkListDelete = nullptr, *sbtParaLinkListMoveUp = nullptr,
                *sbtParaLinkListMoveDown = nullptr;
    void BuildListPanelControls();
    // The option controls of the list-based object shown, from its object element; Load calls
    // it after the entry lists are filled.
    void LoadListPanelOptions();
    // The order of the milestones: by hand (entry 0), or by date ascending or descending, the
    // milestone elements then reordered in the document to follow the list.
    void cbxTimelineSortChange();
    // 1 when the first milestone's date is later, 0 when equal, -1 otherwise; negated for a
    // descending order.
    int lvwTimelineValsCompare(QTreeWidgetItem *Item1, QTreeWidgetItem *Item2) const;
    // The list of links and its button type.
    void sbtParaLinkListEditClick();
    void sbtParaLinkListDeleteClick();
    void sbtParaLinkListMoveUpClick();
    void sbtParaLinkListMoveDownClick();
    void cbxParaLinkListButtonTypeChange();
    void cbxParaLinkListButtonTypeDrawItem(QPainter *painter, int Index, const QRect &Rect,
                                           bool bSelected);
    // Price plans.
    void cbxPlanPriceAlignChange();
    void cbxPlanPriceFontSizeChange();
    void cbxPlanPriceWidthChange();
    void cbxPlanPriceTemplateChange();
    void chkPlanPriceDarkTextClick();
    void nkcPlanPriceColorChange();
    void cbxPlanPriceTemplateDrawItem(QPainter *painter, int Index, const QRect &Rect,
                                      bool bSelected);
    // The note.
    void cbxPostItFontSizeChange();
    void cbxPostItPinColorChange();
    void cbxPostItRotateChange();
    void cbxPostItWidthChange();
    void mmoPostItMsgChange();
    void cbxPostItPinColorDrawItem(QPainter *painter, int Index, const QRect &Rect, bool bSelected);
    // Percentage bars.
    void cbxPercentAlignChange();
    void cbxPercentFontSizeChange();
    void cbxPercentWidthSelect();
    // Writes a value of an object's element (made when missing), marks the topic modified and
    // refreshes the object in the page; with bRemove the value is taken away instead.
    void WriteObjectOption(const QString &object, const QString &path, const QString &value,
                           bool bRemove = false);
    // How a link list beeps before its messages (tests count them).
    std::function<void()> FBeep;
    // ---- end of list-based object panels and their options ----

    // ---- countdown, key figure, percentage, note, plan, card, rating, timeline, table and
    // link list options ----
    // Any control of the countdown panel: the whole countdown is written again from the panel.
    // The text boxes refresh the object once typing pauses, the other controls at once.
    void dtpCountdownDateChange(QObject *Sender = nullptr);
    // Key figures.
    void cbxKeyfigureDesignChange();
    void cbxKeyFigureFontSizeChange();
    void cbxKeyFigureWidthChange();
    void nkcKeyFigureColorChange();
    void nklKeyFigureBkColorChange();
    void chkKeyFigureUppercaseClick();
    void cbkKeyFigureDurationChange();
    // Percentage bars.
    void nkcPercentColorChange();
    void chkPercentDarkTextClick();
    void chkPercentRoundedClick();
    // The note.
    void nkcPostItColorChange();
    void chkPostItDarkTextClick();
    void chkPostItPinClick();
    void edtPostItAuthorChange();
    void edtPostItTitleChange();
    // Cards and their horizontal scroll.
    void nkcVCardBkgColorChange();
    void nkcVCardMarqueeBkgColorChange();
    void cbxVCardMarqueeDurationChange();
    void VCardMarqueeHeightChange();
    void VCardMarqueeWidthChange();
    // Ratings: Sender is either colour box.
    void nkcRatingsColor1Change(QObject *Sender);
    void chkRatingCenteredClick();
    // Timeline and table.
    void chkTimelineCenterClick();
    void chkTimelineDateFirstClick();
    void chkTableResponsiveClick();
    // The link list's design (the button group shows for the drop-down button only), its
    // centring and its button's text.
    void cbxParaLinkListDesignChange();
    void chkParaLinkListCenteredClick();
    void edtParaLinkListButtonTextChange();
    // Shows the button group for the design chosen.
    void UpdateLinkListButtonGroup();
    QGroupBox *gbxParaLinkListButton = nullptr;
    QLineEdit *edtParaLinkListButtonText = nullptr;
    // Wires the controls above to their handlers; the constructor calls it once the panels are
    // made.
    void ConnectWidgetOptions();
    // ---- end of countdown, figure, card and list options ----

    // ---- value lists of the objects ----
    // The buttons of the value lists (percentage bars, key figures, price plans, cards, ratings,
    // timeline events) and their handlers; each goes through TQxObjectValueList, then reloads
    // the list and refreshes the object. The timeline's move buttons are made with its sort.
    QToolButton *bntPercentAddVal = nullptr, *btnPercentEditVal = nullptr,
                *btnPercentDelVal = nullptr, *btnPercentMoveUp = nullptr,
                *btnPercentMoveDown = nullptr;
    QToolButton *btnKeyFigureAddVal = nullptr, *btnKeyFigureEditVal = nullptr,
                *btnKeyFigureDelVal = nullptr, *btnKeyFigureMoveUp = nullptr,
                *btnKeyFigureMoveDown = nullptr;
    QToolButton *btnPlanPriceAdd = nullptr, *btnPlanPriceEdit = nullptr, *btnPlanPriceDel = nullptr,
                *btnPlanPriceDup = nullptr, *btnPlanPriceMoveUp = nullptr,
                *btnPlanPriceMoveDown = nullptr;
    QToolButton *btnVCardAdd = nullptr, *btnVCardEdit = nullptr, *btnVCardDelete = nullptr,
                *btnVCardDup = nullptr, *btnVCardMoveUp = nullptr, *btnVCardMoveDown = nullptr;
    QToolButton *btnRatingsAddVal = nullptr, *btnRatingsEditVal = nullptr,
                *btnRatingsDelVal = nullptr, *btnRatingsMoveUp = nullptr,
                *btnRatingsMoveDown = nullptr;
    QToolButton *btnTimelineAdd = nullptr, *btnTimelineEdit = nullptr, *btnTimelineDel = nullptr,
                *btnTimelineDup = nullptr;
    void bntPercentAddValClick();
    void lvwPercentValsDblClick();
    void btnPercentDelValClick();
    void btnPercentMoveUpClick();
    void btnPercentMoveDownClick();
    void btnKeyFigureAddValClick();
    void btnKeyFigureEditValClick();
    void btnKeyFigureDelValClick();
    void btnKeyFigureMoveUpClick();
    void btnKeyFigureMoveDownClick();
    void btnPlanPriceAddClick();
    void btnPlanPriceEditClick();
    void btnPlanPriceDelClick();
    void btnPlanPriceDupClick();
    void btnPlanPriceMoveUpClick();
    void btnPlanPriceMoveDownClick();
    void btnVCardAddClick();
    void btnVCardEditClick();
    void btnVCardDeleteClick();
    void btnVCardDupClick();
    void btnVCardMoveUpClick();
    void btnVCardMoveDownClick();
    void btnRatingsAddValClick();
    void btnRatingsEditValClick();
    void btnRatingsDelValClick();
    void btnRatingsMoveUpClick();
    void btnRatingsMoveDownClick();
    void btnTimelineAddClick();
    void btnTimelineEditClick();
    void btnTimelineDelClick();
    void btnTimelineDupClick();
    void btnTimelineMoveUpClick();
    void btnTimelineMoveDownClick();
    // The link list's Edit and Delete follow its selection; a double click on a row edits it.
    void lvsLinklistChange();
    void lvsLinklistDblClick();
    // The list view of a kind.
    QTreeWidget *ValueListView(TQxValueListKind kind) const;
    // Fills the list of a kind from the document (ASelect: the value to select; none: the same
    // row as before, at most the last), redrawn once.
    void LoadValueList(TQxValueListKind kind, TXMLTag *ASelect);
    // The operations of a kind's buttons; ValueListEditAt opens value index of the document as
    // the design page asks, its row selected first.
    void ValueListAdd(TQxValueListKind kind);
    void ValueListEdit(TQxValueListKind kind);
    void ValueListEditAt(TQxValueListKind kind, int index);
    void ValueListRemove(TQxValueListKind kind);
    void ValueListDuplicate(TQxValueListKind kind);
    void ValueListMove(TQxValueListKind kind, bool down);
    void BuildValueListControls();
    // ---- end of value lists of the objects ----

    // ---- options of ratings, timelines and cards; poll, mailing list, comments and tables ----
    // Ratings: each writes its value under "ratings" and refreshes the object.
    void cbxRatingsMaxChange();
    void cbxRatingsSizeChange();
    void cbxRatingsQuoteChange();
    void cbxRatingsStyleChange();
    void cbxRatingsFontSizeChange();
    void cbxRatingsImgFrameChange();
    void cbxRatingsWidthChange();
    void cbxRatingSliderSpeedChange();
    void chkRatingSliderIndicatorsClick();
    void cbxRatingImgWidthChange();
    void cbxRatingsAlignChange();
    // (cbxRatingDisplayChange is declared with the enablers above.)
    void cbxRatingsMaxDrawItem(QPainter *painter, int Index, const QRect &Rect, bool bSelected);
    void cbxRatingsSizeDrawItem(QPainter *painter, int Index, const QRect &Rect, bool bSelected);
    // Timeline style sheets: the line, the panels and the panels on the other side.
    void cbxTimeLineLinesChange();
    void cbxTimeLinePanelsChange();
    void cbxTimeLineInvertedChange();
    void cbxTimeLineLinesDrawItem(QComboBox *combo, QPainter *painter, int Index, const QRect &Rect,
                                  bool bSelected);
    // A timeline style sheet's file name as the lists show it: "tl-line_dotted.css" is "Dotted".
    static QString TimelineStyleCaption(const QString &fileName);
    // Cards.
    void cbxVCardAlignChange();
    void cbxVCardFontSizeChange();
    void cbxVCardWidthChange();
    void cbxVCardStyleChange();
    void cbxVCardStyleDrawItem(QPainter *painter, int Index, const QRect &Rect, bool bSelected);
    void cbxVCardHoverTxtFxDrawItem(QPainter *painter, int Index, const QRect &Rect,
                                    bool bSelected);
    void chkVCardDarkTextClick();
    void chkVCardShadowClick();
    void chkVCardHoverTxtClick();
    void chkVCardScrollUsedClick();
    void cbxVCardMarqueeDisplayedChange();
    // Poll: the poll shown, its drawing, and the webmaster's links ("fake", "clear").
    void cbxPollsChange();
    void cbxPollsDrawItem(QPainter *painter, int Index, const QRect &Rect, bool bSelected);
    void htmlPollFakeVoteAnchorClick(const QString &link);
    // (btnConfigureISPollClick and btnConfigureISMLClick are declared with the commands above.)
    void btnConfigureISBlogClick();
    // Table.
    void mnuShowTopHeaderClick();
    void mnuShowLeftHeaderClick();
    void mnuShowBorderClick();
    void mnuShowZebraClick();
    void edtTableColsChange();
    // The form fields' width, from an entry of popParaFormWidth.
    void mnuWidthXXLargeClick(QObject *Sender);
    // The page file name typed: made web-safe and shown red until validated.
    void edtTFChange();
    // Stores the page file name of the item once the name check accepts it; a blank name clears
    // it.
    void btnTFValidateClick();
    // The price panel's buttons: the more-prices dialog, and the shop's related-products page.
    void btnMorePricesClick();
    void btnRelProdsClick();
    // The help buttons of the paragraph date and of the background; any other sender does
    // nothing.
    void btnParagDisplayHelpClick(QObject *Sender);
    // Opens the Letrix service in the user's browser.
    void btnLetrixClick();
    // The comment options, written on the item, or on the paragraph of a page commented per
    // paragraph; the page is reloaded since comment forms are part of its structure.
    void chkISNoBlogClick();
    void chkISBlogClosedClick();
    void chkISBlogExpandedClick();
    // Downloads the i-Services data; from the mailing-list panel, its contact lists are refilled.
    void btnIServBlogBackupDataClick(QObject *Sender);
    // The contact lists of the mailing-list panel from the last downloaded files.
    void tabMLShow();
    // The item's meta description typed.
    void mmoMETADescriptionChange();
    // The Vimeo address typed or confirmed: its player address is stored for the current
    // language, or nothing when the text is no Vimeo address.
    void imgVimeoAddClick();
    // Opens the typed tweets page in the user's browser, or says what an address looks like.
    void sbtGetTweetsIDClick();
    void ConnectPanelButtons();
    QToolButton *btnMorePrices = nullptr, *btnRelProds = nullptr, *btnParagDisplayHelp = nullptr,
                *btnParallaxHelp = nullptr, *btnIServBlogBackupData = nullptr,
                *imgVimeoAdd = nullptr, *sbtGetTweetsID = nullptr;
    // Downloads the site's i-Services data with its progress and final message; unset, the
    // site's own download.
    std::function<bool(TQxSite &)> FBackupISData;
    // Moves the main window to a step frame and page; unset, the main window's own.
    std::function<void(int, int)> FGotoFrame;
    // Wire the controls above to their handlers and drawings (the ratings, timeline and card
    // options, then the other panels); the constructor calls the second, which calls the first.
    void ConnectRatingsOptions();
    void ConnectObjectOptions();
    QComboBox *cbxRatingsMax = nullptr, *cbxRatingsSize = nullptr, *cbxRatingsQuote = nullptr,
              *cbxRatingsStyle = nullptr, *cbxRatingsFontSize = nullptr, *cbxRatingsWidth = nullptr,
              *cbxRatingDisplay = nullptr, *cbxRatingSliderSpeed = nullptr,
              *cbxRatingsImgFrame = nullptr, *cbxRatingImgWidth = nullptr,
              *cbxRatingsAlign = nullptr;
    QLabel *lblRatingSliderSpeed = nullptr;
    QCheckBox *chkRatingSliderIndicators = nullptr;
    QComboBox *cbxVCardAlign = nullptr, *cbxVCardFontSize = nullptr, *cbxVCardWidth = nullptr,
              *cbxVCardHoverTxtFx = nullptr, *cbxVCardMarqueeDisplayed = nullptr,
              *VCardMarqueeWidth = nullptr, *VCardMarqueeHeight = nullptr,
              *cbxVCardMarqueeDuration = nullptr;
    QLabel *lblVCardHoverTxtFx = nullptr;
    QCheckBox *chkVCardDarkText = nullptr, *chkVCardShadow = nullptr, *chkVCardScrollUsed = nullptr;
    QGroupBox *gbxVCardScroll = nullptr;
    TNKColorBox *nkcVCardMarqueeBkgColor = nullptr;
    QToolButton *btnConfigureISPoll = nullptr, *btnConfigureISML = nullptr,
                *btnConfigureISBlog = nullptr, *btnTFValidate = nullptr;
    TDzHTMLText *htmlPollFakeVote = nullptr;
    // The countdown's circle background caption, and the caption of its end text or address.
    QLabel *lblCountDownCircleBkColor = nullptr, *lblCountdownEndLabel = nullptr;
    // Set while the page file name puts its web-safe form back.
    bool FTFChanging = false;
    // ---- end of ratings, timelines, cards, poll, mailing list, comments and tables ----

    // ---- form panel ----
    // The form panel's controls under the consent label and its list; wired to the handlers.
    void BuildFormPanel(QVBoxLayout *body);
    // The edit and remove buttons follow the selection; a double click on a row edits it.
    void lvsFormFieldsChange();
    void lvsFormFieldsDblClick();
    // The fields: each writes under the paragraph's "form", marks the topic modified, fills the
    // list again and refreshes the object, or reloads the page when its scripts changed.
    void btnFormAddFieldClick();
    void btnFormEditFieldClick();
    void btnFormRemoveFieldClick();
    void imgFieldMoveUpClick();
    void imgFieldMoveDownClick();
    // The form's submission settings.
    void btnFormSettingsClick();
    // The consent controls: the help page while the site does not follow the consent rule,
    // the consent dialog otherwise.
    void imgGDPRHelpClick();
    // The layout boxes.
    void chkParaFormCenterClick();
    void chkParaFormLabelHintClick();
    void chkParaFormLabelPosClick();
    QToolButton *sbtParaFormAddField = nullptr, *sbtParaFormFieldEdit = nullptr,
                *sbtParaFormFieldDel = nullptr, *sbtParaFormFieldMoveUp = nullptr,
                *sbtParaFormFieldMoveDown = nullptr, *sbtParaFormSettings = nullptr;
    QFrame *pnlGDPR = nullptr;
    QToolButton *imgGDPRHelp = nullptr, *imgGDPRok = nullptr, *imgGDPRko = nullptr,
                *imgGDPRWarning = nullptr;
    QLabel *lblFormHint = nullptr, *imgFormAction = nullptr, *imgFormWarning = nullptr;
    QCheckBox *chkParaFormCenter = nullptr, *chkParaFormLabelHint = nullptr,
              *chkParaFormLabelPos = nullptr;
    // ---- end of form panel ----

    // ---- product panel: reference, stock, weight, sale, customer text, countries, copies ----
    // The keys the price, quantity and shipping weight boxes take: digits, Backspace, one "."
    // (the locale's decimal separator comes back as ".") and a "-" in front; false drops the key.
    bool edtPriceKeyPress(QLineEdit *Sender, QChar &Key);
    // The keys a reference takes: A-Z, a-z, 0-9, "-", "_" and Backspace.
    bool edtReferenceKeyPress(QChar Key);
    // The reference typed or pasted: cleaned of other characters, stored and shown in the page.
    void edtReferenceChange();
    // The reference as it was when its box got the focus; a reference shorter than 3 characters
    // is given back when the box loses it.
    void edtReferenceEnter();
    void edtReferenceExit();
    void edtQuantityChange();
    // A click of the quantity's up-down button; with the stock counted per sub-product it opens
    // the sub-products instead.
    void updQuantityClick(bool bUp);
    void cbxItemStockStatusChange();
    // Draws a replenishment time, its picture and (in a row wide enough) its label; with bFill
    // the rectangle is filled with the painter's brush first.
    void DrawStockStatus(QPainter *painter, const QString &status, const QRect &Rect, bool bFill);
    void cbxItemStockStatusDrawItem(QPainter *painter, int Index, const QRect &Rect,
                                    bool bSelected);
    void mmoShippingWeightChange();
    // The product not for sale yet: stored, the page shown again.
    void chkDisableOrderClick();
    // The customer text's label and default value, in the language being edited.
    void edtProdTextLabelChange();
    void edtProdTextDefaultValueChange();
    // The countries the product is not delivered to, chosen among the shop's.
    void btnExCntClick();
    // The sub-products dialog; after OK the product part of the panel and the page follow.
    void btnAddSubProductsClick();
    // Wires the controls above; ConnectProductControls calls it.
    void ConnectProductInfoControls();
    // "Copy to other products", with its picture.
    TNKLabel *nklBIZDuplicateProductInfo = nullptr;
    QLabel *imgBIZDuplicateProductInfo = nullptr;
    // The value the quantity's up-down button showed before its last step.
    int FQuantityUpDownValue = 0;
    // ---- end of product panel ----

    // ---- video, audio, YouTube, map and PDF viewer options ----
    // The video's size lists and play options: stored, the object rendered again.
    void OnVideoH5Change();
    // A source edit of the video (MP4, WebM, Ogg) or of the sound (MP3, Ogg) changed: an
    // existing file of the edit's format goes into the media library, a web address or an
    // empty text is stored as the format's address; any other text turns the edit red and
    // keeps the former sources.
    void edtSrcChange(QLineEdit *Sender);
    void edtAudioSrcChange(QLineEdit *Sender);
    void chkAudioH5Change();
    // The poster picture of the video, from the picture chooser into the media library.
    void sbVideoH5PosterClick();
    // The link typed or pasted: its player address stored in the current language, a vertical
    // short video given the 9:16 height; nothing for text that is no video address.
    void imgYTaddClick();
    void cbxYTplayerWChange();
    void chkYTshowRelatedClick();
    void chkYTallowFullScreenClick();
    // The map: its size at once; its view, zoom, centre and markers after the typing stops.
    void edtGMapWChange();
    void cbxGMapTypeChange();
    void updGMapZChangingEx(int value);
    void edtGMapCenterChange();
    void mmoGMapMarkersChange();
    // The map service chosen: the address options belong to the first only.
    void cbxMapTypeChange();
    void nklGMapHelpClick();
    // An entry picked in the drop-down of an editable size list: the list's own change handler
    // runs, as typing would run it.
    void cbxYTplayerWSelect(QObject *Sender);
    // The PDF viewer's size and document address.
    void cbxPdfViewerWChange();
    void edtPdfViewerURLChange();
    void LoadPdfViewerPanel();
    // Makes the buttons and controls below into their panels, then wires the panels' controls.
    void BuildPlayerControls();
    void ConnectPlayerOptions();
    QToolButton *sbVideoH5Browse = nullptr, *sbVideoH5Poster = nullptr, *sbAudioH5Browse = nullptr,
                *sbtYTadd = nullptr;
    TNKLabel *nklGMapHelp = nullptr;
    QComboBox *cbxPdfViewerW = nullptr, *cbxPdfViewerH = nullptr;
    QLineEdit *edtPdfViewerURL = nullptr;
    // ---- end of video, audio, YouTube, map and PDF viewer options ----

protected:
    // A click on the thumbnail previews the picture; a new size paints it again.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The chart's check boxes with the rows they show and store.
    using TChartCheck = std::pair<QCheckBox *, const QxSettings::TRow<QxSettings::TKind::Bool> *>;
    std::array<TChartCheck, 9> ChartChecks() const;
    void BuildControls();
    void ConnectPropertyHandlers();
    void ConnectCommandButtons();
    void ConnectLayoutBars();
    void ConnectPictureHandlers();
    // Holds the buttons that open a dialog disabled while the dialog is not there.
    void BindDialogControls();
    QFrame *AddPanel(QFrame *&panel, const QString &name, TNKLabel *&title,
                     const QString &titleName, const char *caption);
    // The same with the names as the form writes them; body takes the layout of the panel's
    // body, which is returned.
    QWidget *AddPanel(QVBoxLayout *&body, QFrame *&panel, const char *name, TNKLabel *&title,
                      const char *titleName, const char *caption);
    void BuildLayoutPanel(QVBoxLayout *body);
    void BuildPicturePanel(QVBoxLayout *body);
    void BuildMediaPanels();
    void BuildShopPanels();
    void BuildWidgetPanels();
    void CompleteOptionLists();
    void SetUpCaptions();
    // Every control of the frame below it, on or off; the frame stays enabled.
    void EnableAllControls(bool bEnable);
    void LoadLayoutPanel(const QString &topicType);
    // Tests the object kinds in their order; the panels of the kinds that pass are shown and
    // filled.
    void LoadObjectPanels(bool bAlbum);
    void LoadMediaPanels();
    void LoadMapPanel();
    void LoadWidgetPanels();
    void LoadPollList();
    void LinkMailingList();
    void LoadItemPanels(bool bSidePanel, const QString &topicType);
    void LoadProductValues();
    void LoadComments(const QString &topicType);
    // Fills an entry list from the entries below the object element's list; label is the key
    // of the shown text.
    void LoadEntryList(QTreeWidget *list, const QString &object, const QString &entries,
                       const QString &entry, const QString &label, TXMLTag *ASelect);
    // The element of an object of the bound paragraph, never made; null when missing.
    TXMLTag *ObjectElement(const QString &object) const;
    QString ReadLoc(const TXMLTag *element, const QString &path, const QString &def) const;

    QString FParaHandle;
    QPointer<TQxChromiumView> FView;

    // A generated script sent as it is: no "{PARA}" or "{VALUE}" of its text is replaced.
    void RunPageScript(const QString &script);
    // The add flow of sbtAddBrickClick and sbtAddBrickFillFirst; false when nothing was added.
    bool AddBrick(QObject *Sender, bool fillFirst);
};
