#pragma once

#include "app/fqxCustomForm.h"
#include "editor/topics/uqxTopicCreation.h"
#include "model/uqxPageRef.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSlider;
class QSpinBox;
class QStyleOptionViewItem;
class QStackedWidget;
class QToolButton;
class TDzHTMLText;
class TNKLabel;
class QWebEngineProfile;
class QWebEngineView;
class TQxChromiumView;
class TQxDesignContext;
class TQxDesignWebPage;
class TQxFrameBrick;
class TQxMainForm;
class TQxPasteGesture;
class TQxSite;
class TQxTopic;
class TQxThemeBackgroundEditors;
class TQxThemeBoxEditors;
class TQxThemeFontEditors;
class TQxThemeFiles;
class TQxThemeAdvancedEditors;
class TQxThemeOptionEditors;
class TQxThemeOptionPages;
class TQxThemeStylePages;
struct TQxThemeFontHost;
class TQxThemeSliderPanel;
class TQxThemeQuickPanels;
class TQxThemeSharePanel;
struct TQxThemeSliderHost;
class TQxThemeTree;
class QDragMoveEvent;
class QDropEvent;
class QModelIndex;
class TQxTopicComboBox;
struct TQxDialogMetaPropsArgs;
class TXMLTag;

// The topics step of the main window (frame 40): the new-topic page, and the editing page with
// its side panel (the topic's settings and the paragraph editor, or the theme editor) beside the
// live design preview of the selected topic. One frame lives for the whole run; its browsers are
// made on its first activation with a site open and stay until the window closes.
class TQxMainFrameTopics : public TQxCustomMainForm
{
    Q_OBJECT

public:
    explicit TQxMainFrameTopics(QWidget *parent = nullptr);
    ~TQxMainFrameTopics() override;

    // Shown with Tag: 0 the current topic; 1 the theme editor (-1 to -25 with a theme element
    // preselected); 53 the introduction page; 2 to 59 otherwise the new-topic page; 60 + i the
    // topic at index i of the site's topic list.
    void OnActivate(bool bActivate, int Tag) override;
    void OnEditedLanguageChanged() override;
    int OnContextHelp() override;
    // Toggles the side panel against a full-width preview.
    void ShowSidePanel(bool bShow) override;
    bool IsSidePanelVisible() override;
    bool IsEditorActive() const;
    bool UseLeftSidebar() const;

    // The preview and its toolbar beside or over the side panel.
    void ArrangePreviewArea();
    void chkCEClick();
    void tabFrameBrickShow();
    void tabTopicGeneralShow();
    void nklCreateTopicCancelClick();
    void sbtBizSettingsClick();
    // One frame of a video of the site's "_capturetmp" folder; empty on any failure.
    QString GrabVideoFrame(const QString &VideoFile, int Second) const;
    void cbxSliderTopicsChange();
    // The states of the theme editor's slide controls (the slider panel's).
    void UpdateSlideEnablers();
    // Adds a web font of the user's own and lists it.
    void sbtAddFontClick();
    void ClearWebFontEntries(QComboBox *list) const;
    void AddWebFontArchives(QComboBox *list) const;
    // Asks for the topic toolbar's update on the next turn of the loop.
    void PostTopicToolbarUpdate();

    // The topic list
    void ResetTopicList();
    void AddTermsEntry();
    // Loads the chosen entry's design page (unless the design view went there itself) and
    // selects it; fromPreview: the design view's own navigation chose it.
    void lbxTopicListClick(bool fromPreview = false);
    void FillArticleCandidates();

    // The settings view
    // Fills the settings view from the topic and shows the sections of its type; a special page
    // disables the view, and nothing (a null reference) leaves it as it is. FCurrentTopic is the
    // topic afterwards, null for anything else. bSyncTopicList changes nothing: the list's
    // selection belongs to the caller.
    void SelectTopic(const TQxPageRef &ATopic, bool bSyncTopicList);
    // Makes the paragraph the edited one: the paragraph editor's tab shows, but a group's
    // paragraphs keep the topic's settings in view.
    void DoSelectBrick(TXMLTag *ABrickVal);
    void SelectBrick(TXMLTag *BrickVal);
    // Opens or closes the section of the clicked header.
    void nklTopSettingsClick(TNKLabel *Sender);
    // A section of the kind the topic settings are laid in, added to parent's column: its header
    // (named headerName) opens and closes it through nklTopSettingsClick. Gives the content, to
    // be laid out by the caller; FinishSettingsSection then makes it start open at its height.
    QWidget *AddSettingsSection(QWidget *parent, const QString &name, TNKLabel *&header,
                                const QString &headerName);
    void FinishSettingsSection(TNKLabel *header);
    // A header of the quick panel: opens or closes its section as the topic settings' do (the
    // headers made by FinishSettingsSection go there already).
    void NKLabel9Click(TNKLabel *Sender);
    // Puts the open (bClosed false) or closed mark in front of the header's caption; Left 0 or
    // more also moves the header.
    void SetSectionMark(TNKLabel *Label, bool bClosed, int Left);
    // "Topic settings", "Album settings" ... by the type of the current topic, keeping the mark.
    void UpdateSettingsCaption();
    // The items-per-page entries of the current topic; inconsistent stored values are corrected
    // and mark the topic modified.
    void FillCellsPerPage();
    // The share buttons dialog of the current topic; true when confirmed.
    bool EditShareButtons();
    // The caption of btnCustomTags for a user-interface language code, "&" doubled for display.
    static QString CustomTagsCaption(const QString &uiLanguage);
    // "Keywords, author and date" in a user-interface language: its own conjunction for the
    // languages that have one, otherConjunction for the others.
    static QString KeywordsAuthorDate(const QString &uiLanguage, const QString &otherConjunction);
    // Whether the header shows the closed mark.
    static bool IsSectionClosed(const TNKLabel *Label);
    // The security controls after the protection state.
    void UpdateProtectionControls();
    // Colours the captions of the title, description and file name fields.
    void UpdateSEOWarnings();
    // Fills the RSS panel for the current topic, or hides it.
    void FillRSSPanel();

    // The preview toolbar
    // Gives the design browser the width of a row of the devices table: 0 fills the panel, 1 to
    // 3 a phone's or tablet's width; any other row acts as 0.
    void SetPreviewDevice(int n);
    // Applies the row in the "Tag" property of a menu item or device button; null: row 0.
    void popDevicesClick(QObject *Sender);
    void sbtSmartphoneViewClick(QObject *Sender);
    // Keeps a browser of a device's width centred in the preview panel.
    void pnlPreviewResize();
    void sbtReloadClick();
    void btnBrowseBackClick();
    // Searches the page for the text of edtFindText, as the user typed it.
    void sbtFindTextClick();
    // Enter searches; true when the key was taken.
    bool edtFindTextKeyPress(QKeyEvent *event);
    // Empties the design page, or shows the waiting picture in it, and clears the topic list's
    // selection.
    void ClearChromiumPage(bool bDisplayWaitAnimation);
    // The browser commands of the mouse's and keyboard's back and forward keys: 1 back, 2
    // forward; only while the design page is edited.
    Q_INVOKABLE void WMAppCommand(int command);
    void sbtLanguagesClick();
    // The site's languages, "name=code", the main one first; the edited one stays selected.
    void FillLangList();
    void cbxLangsChange();
    // Draws an entry of a "name=code" list: its name, greyed when the list is disabled.
    static void cbxLangsDrawItem(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QString &entry);
    // The name an entry of a "name=code" list shows.
    static QString LangEntryCaption(const QString &entry);
    void chkCKEditModeClick();
    void tbZoomChange();
    // The rows of the devices table.
    static constexpr int kDeviceCount = 4;

    // The design view
    // Closes the browsers and waits, bounded, until they are gone.
    void OnBeforeClose() override;
    // How long closing waits for each browser.
    static constexpr int kCloseWait = 5000;
    void DoSelectThmNode(const QString &Node);
    // Stops the page's countdowns, then starts the add flow on the next turn (sidebar panel
    // when flag).
    void StopPreviewAnimations(bool flag);
    // The design view, made on the first activation with a site open; null before.
    QWebEngineView *PreviewView() const { return crmPreview; }
    TQxDesignWebPage *PreviewPage() const { return FPreviewPage; }
    TQxDesignContext *DesignContext() const { return FDesignContext; }

    // The theme editor's spine: the element tree, the one road by which every property editor
    // writes a style, and the switch between the full editor and the quick panels.
    // The CSS selector of the element selected in the tree; empty without a selection.
    QString GetSelectedElementSelector() const;
    // Writes one CSS property of the selected element into the theme and the design page (a
    // blank value deletes it). A value that could leave its declaration is refused with a
    // message, and nothing is written.
    void SetSelectedElementStyle(const QString &prop, const QString &value);
    // Rebuilds the tree (its first node selected) and the option editors that do not depend on
    // the selection.
    void RefreshThemeTree();
    // Selects the first node of the element with that id ("menu", ">QXPS" ...); an id the tree
    // does not hold keeps the selection.
    void SetThmCurrSelector(const QString &elementId);
    // Shows the quick panels (bSmart) or the full editor, refilled with bLoadData.
    void SetThemeEditMode(bool bSmart, bool bLoadData);
    // A click (Sender a control) toggles the mode; a call without a sender applies it again.
    void btnThemeEditModeClick(QObject *Sender = nullptr);
    void btnThemeSmartModeClick(QObject *Sender);
    // Throws every theme change since the site was saved away, after asking.
    void btnThemeUndoClick(QObject *Sender);
    void tvElementsDragOver(QDragMoveEvent *event);
    void tvElementsDragDrop(QDropEvent *event);
    void tvElementsAdvancedCustomDrawItem(QStyleOptionViewItem &option, const QModelIndex &index);
    // Fills the property pages for the selected node.
    void tvElementsChange();
    // The tree with its toolbars, on tabEditTheme beside the property pages.
    TQxThemeTree *FThemeTree = nullptr;

    // Handlers reached by queued calls (the window messages of the step).
    Q_INVOKABLE void WMSelectTopic(const QString &designUrl);
    Q_INVOKABLE void WMPreviewLoadingStateChange(int enable);
    Q_INVOKABLE void WMUpdateMainTopicButtons();
    Q_INVOKABLE void WMDelPara();
    Q_INVOKABLE void WMAddPara(int sidebarPanel);
    Q_INVOKABLE void WMStopAnim();
    // The design page's messages, one handler per prefix, the first matching row only.
    Q_INVOKABLE void WMPreviewJsDialog(const QString &message);
    // Paragraph deletion calls this with the deleted paragraph's handle: the page's own click
    // on it, which follows the deletion, must not select anything.
    void IgnoreNextSelect(const QString &handle);
    // The design page's values above this size are refused: no field of a page holds that much.
    static constexpr qsizetype kMaxFieldValue = 2'000'000;
    // Answers an inline-editor command of the design page while the page waits: true when text
    // is one of the editor's commands; answer is then what the page's editor applies (JSON).
    bool AnswerEditorCommand(const QString &text, QString &answer);

    // Deleting topics and groups; the item and group menu commands.
    // Deletes or empties the current topic; a null Sender skips the question of a plain topic.
    void btnRubDeleteClick(QObject *Sender);
    // Deletes or ungroups through the site's group deletion: bAsk shows the dialog, else
    // bDeleteAll deletes the whole group instead of the topic only.
    void DeleteGroupOrTopic(TQxTopic *ATopic, bool bAsk, bool bDeleteAll);
    void mnuAddItemClick(QObject *Sender);
    void mnuArrangeItemsClick(QObject *Sender);
    void mnuGridviewClick(QObject *Sender);
    void mnuImportProductsClick(QObject *Sender);
    void mnuExportProductsClick(QObject *Sender);
    void mnuPicsWatermarkClick(QObject *Sender);
    void mnuDeleteItemClick(QObject *Sender);
    void mnuDuplicateItemClick(QObject *Sender);
    void mnuTopicItemChangePictureClick(QObject *Sender);
    void mnuDuplicateProdInfoClick(QObject *Sender);
    void mnuTopicItemsMoveupClick(QObject *Sender);
    void mnuTopicItemsMovedownClick(QObject *Sender);
    void mnuEditGroupItemTextClick(QObject *Sender);
    void mnuGroupItemMoveUpClick(QObject *Sender);
    void mnuGroupItemMoveDownClick(QObject *Sender);
    void mnuGroupItemDuplicateClick(QObject *Sender);
    void mnuGroupItemEditMetaClick(QObject *Sender);
    void mnuGroupItemUngroupClick(QObject *Sender);
    void mnuGroupItemDeleteClick(QObject *Sender);
    // Today as "YYYY-MM-DD", the date of a topic's copy; the system clock unless replaced.
    std::function<QString()> FToday;
    // Opens the inline editor on the text of the group entry whose page element id the script
    // runner gives as its value; bFade first takes the fading off the entry's text.
    static QString EditGroupItemTextScript(bool bFade);

    // Adding pictures as items; duplicating and exporting topics and items.
    // The pictures to add are picked; the Sender's "Tag" is their place (0 first, 1 after the
    // current picture, -1 the end).
    void sbtAddSeveralImagesClick(QObject *Sender);
    // One item per picture file (or media uid) at Position (-1: the end). Files are imported
    // together, with the library's progress and Cancel. False when nothing was added (Cancel
    // among them: then the library and the topic are as they were).
    bool AddPicturesToTopic(const QStringList &Files, int Position, bool bFromMediaLib);
    void sbtDuplicateTopicClick(QObject *Sender);
    void imgDuplicateItemClick(QObject *Sender);
    QMenu *popExportTopic = nullptr;
    QAction *mnuDuplicateTopic = nullptr, *mnuExportTopic = nullptr;
    // What the commands above ask the system, replaceable: the keyboard's modifiers, the picture
    // files to add and the archive file to export to (empty: cancelled). Empty: the system's own
    // state and dialogs.
    std::function<Qt::KeyboardModifiers()> FKeyboardModifiers;
    std::function<QStringList()> FChoosePictureFiles;
    std::function<QString(const QString &proposedName)> FChooseExportFile;

    // The topic toolbar and the topic menus.
    void UpdateTopicToolbar();
    void sbtTopicItemsPropsClick(QObject *Sender);
    void sbtTopicPropsClick();
    void sbtEditMenuClick();
    // The site menu dialog at a topic (none: the current one).
    void EditSiteMenu(TQxTopic *ATopic);
    // The topic toolbar's own controls; the shop button sbtBizSettings is declared with the
    // frame.
    QToolButton *sbtTopicItemsProps = nullptr;
    QLabel *lblTopicName = nullptr;
    // The item menus of the "Topic actions" button: an album's, a catalogue's with prices, and a
    // catalogue's without prices.
    QMenu *popAlbumItems = nullptr;
    QMenu *mnuAddPicturesChoices = nullptr;
    QAction *mnuAddPictures = nullptr, *mnuAddPicStart = nullptr, *mnuAddPicAfter = nullptr,
            *mnuAddPicEnd = nullptr, *mnuArrangePictures = nullptr, *mnuPicsWatermark = nullptr,
            *mnuChangeAlbumPicture = nullptr, *mnuDuplicatePicture = nullptr,
            *mnuDeletePicture = nullptr;
    QMenu *popCatalogItems = nullptr;
    QAction *mnuAddProduct = nullptr, *mnuGridview = nullptr, *mnuArrangeProducts = nullptr,
            *mnuProductsWatermark = nullptr, *mnuDuplicateProduct = nullptr,
            *mnuDuplicateProdInfo = nullptr, *mnuDeleteProduct = nullptr,
            *mnuImportProducts = nullptr, *mnuExportProducts = nullptr;
    QMenu *popCollectionItems = nullptr;
    QAction *mnuAddItem = nullptr, *mnuArrangeItems = nullptr, *mnuItemsWatermark = nullptr,
            *mnuDuplicateItem = nullptr, *mnuDeleteItem = nullptr;
    // The catalogue without a cart leaves this much room left of the preview toolbar, whatever
    // the width of the "Topic actions" button.
    static constexpr int kTopicActionsRoom = 33;

    // The design page's commands.
    // The beep of a command aimed at a paragraph that is not the edited one.
    std::function<void()> FBeep;
    // Opens a web address in the user's browser; true when it was handed over.
    std::function<bool(const QString &)> FOpenUrl;
    // The address of the legal-texts service: [General] "Clausiva" of the settings file.
    static QString ClausivaAddress();
    // Whether the design page may hand the address to the user's browser: http and https
    // addresses with a host only.
    static bool IsOpenableWebAddress(const QString &address);
    // The item arrangement page of the topic, ready to be written; empty without its template.
    QString OrganizeItemsPage(TQxTopic &topic);
    // The file the item arrangement page is written to, in the design output folder.
    static constexpr char kOrganizeItemsFile[] = "_htmlui_organize_items.html";

    // The context menus of the design page.
    // Makes the paragraph, item and group menus, once, with the frame.
    void BuildContextMenus();
    // Takes the right clicks of the design view instead of the browser's own menu.
    void InstallPreviewContextMenu();
    // A right click in the design view at viewPos (the view's pixels); the menu will open at
    // globalPos. Asks the page what lies under the pointer.
    void crmPreviewBeforeContextMenu(const QPoint &viewPos, const QPoint &globalPos);
    // Opens a prepared menu at a screen point and returns once it has closed; exec by default.
    std::function<void(QMenu *, const QPoint &)> FPopupMenu;
    // The paragraph menu's commands, all on the paragraph editor's paragraph.
    void mnuEditParagTitleClick();
    void mnuEditParagTextClick();
    // Kind 1 to 23: sets that object, or acts on the one the paragraph already has.
    void mnuAddParagObjectKindClick(int kind);
    void mnuNoParagObjClick();
    void mnuTopicAddBrickClick();
    void mnuTopicParagAddClick();
    void mnuTopicPanelAddClick();
    void mnuTopicDuplicateParagClick();
    void mnuTopicMoveBeforeClick();
    void mnuTopicMoveAfterClick();
    void mnuTopicDeleteParagClick();
    void mnuTopicParagBookmarkClick();
    void mnuTopicParagDateClick();
    void mnuTopicParagDisplayClick();
    void PDFfile1Click();
    // Width in twelfths of the page.
    void mnuTopicParagWidthClick(int twelfths);
    void mnuTopicChangePictureClick();
    // The paragraph menu.
    QMenu *popTopicParag = nullptr;
    QAction *mnuEditParagTitle = nullptr, *mnuEditParagText = nullptr, *mnuEditSeparator = nullptr,
            *mnuTopicAddBrick = nullptr, *mnuTopicDuplicateParag = nullptr,
            *mnuTopicAddParag = nullptr, *mnuTopicAddPanel = nullptr, *MenuItem3 = nullptr;
    QMenu *mnuAddParagObject = nullptr;
    QAction *mnuNoParagObj = nullptr, *mnuAddParagPicture = nullptr, *mnuAddParagTable = nullptr,
            *mnuAddParagForm = nullptr, *mnuAddParagGMap = nullptr, *mnuAddParagYoutube = nullptr,
            *mnuAddParagH5Video = nullptr, *mnuAddParagH5Audio = nullptr,
            *mnuAddParagPoll = nullptr, *mnuAddParagMailing = nullptr, *mnuAddParagTweets = nullptr,
            *mnuAddParagChart = nullptr, *mmuAddParagTimeCounter = nullptr,
            *mmuAddParagVimeo = nullptr, *mmuAddParagPercentage = nullptr,
            *mmuAddParagKeyFigure = nullptr, *mmuAddParagNote = nullptr, *mmuAddParagPlan = nullptr,
            *mnuAddParagCard = nullptr, *mnuAddParagTimeline = nullptr,
            *mmuAddParagRating = nullptr, *mmuAddParagLottie = nullptr,
            *mnuAddParagLinkList = nullptr, *mnuAddParagTikTok = nullptr;
    QMenu *mnuTopicParagProps = nullptr;
    QAction *mnuTopicParagBookmark = nullptr, *mnuTopicParagDate = nullptr, *PDFfile1 = nullptr,
            *mnuTopicParagDisplay = nullptr;
    QMenu *mnuTopicParagWidth = nullptr;
    QAction *mnuTopicParagFullWidth = nullptr, *mnuTopicParag3QuarterWidth = nullptr,
            *mnuTopicParag2ThirdWidth = nullptr, *mnuTopicParagHalfWidth = nullptr,
            *mnuTopicParagThirdWidth = nullptr, *mnuTopicParagQuarterWidth = nullptr;
    QAction *mnuTopicChangePicture = nullptr, *mnuTopicParagSep1 = nullptr,
            *mnuTopicMoveBefore = nullptr, *mnuTopicMoveAfter = nullptr, *N1 = nullptr,
            *mnuTopicDeleteParag = nullptr;
    // The item menu of albums and catalogues.
    QMenu *popTopicItems = nullptr;
    QAction *mnuTopicItemChangePicture = nullptr, *mnuTopicItemsDuplicate = nullptr,
            *mnuTopicItemDuplicateInfo = nullptr, *mnuSaveItemAsPDF = nullptr,
            *mnuTopicItemsDelete = nullptr, *mnuTopicItemsMoveup = nullptr,
            *mnuTopicItemsMovedown = nullptr;
    QMenu *mnuTopicItemsAddPic = nullptr;
    QAction *mnuTopicItemsAddPicStart = nullptr, *mnuTopicItemsAddPicAfter = nullptr,
            *mnuTopicItemsAddPicEnd = nullptr;
    QAction *mnuTopicItemsAdd = nullptr, *mnuTopicItemsGridview = nullptr,
            *mnuTopicItemsArrange = nullptr, *mnuTopicItemsImport = nullptr,
            *mnuTopicItemsExport = nullptr, *mnuSaveAsPDF = nullptr;
    // The group page's menu; mnuGroupDelete and mnuGroupTopicEdit are declared with the frame.
    QMenu *popGroupItems = nullptr;
    QAction *mnuEditGroupItemText = nullptr, *mnuGroupItemMoveUp = nullptr,
            *mnuGroupItemMoveDown = nullptr, *mnuGroupItemDuplicate = nullptr,
            *mnuGroupItemEditMeta = nullptr, *mnuGroupItemUngroup = nullptr,
            *mnuGroupItemDelete = nullptr, *mnuGroupItemAddTopic = nullptr;

    // Saving a topic as PDF.
    // The item menus' "Save as PDF" entries: the item's own page for the item entry, else the
    // whole topic; the request goes through the design page's message channel.
    void mnuSaveasPDFClick(QObject *Sender);
    // Saves the shown topic (or the group page that shows it), or one item of it, as a PDF file
    // chosen in the dialog; the file itself is written later by the main window's print.
    void WMSavePdf(TXMLTag *item = nullptr);
    // The page's links lead nowhere: the address of every anchor becomes "#".
    static QString NeutralizePdfLinks(const QString &html);
    // The head of a page (its tags kept) followed by the content of its body (tags dropped).
    static QString PdfHeadAndBody(const QString &page);
    // The progress hint shown while a PDF file is made.
    static QString PdfProgressHint();

    // Fields. The design view's history flag and the paragraph to select once an item's page has
    // loaded (FGoBackError, FBrickSelected, FItemSelected, FSelBrickOnComplete) are written
    // while the design view answers its requests: they live in DesignContext().
    bool FUpdating = false;
    bool FNewTopicNameChanged = false;
    TQxFrameBrick *FFrameBrick = nullptr;
    TQxTopic *FCurrentTopic = nullptr;
    TQxTopic *FParentTopicLink = nullptr;
    QString FParentTopicLinkRef;
    TXMLTag *FContextBrick = nullptr;
    bool FNewTopicFromGroup = false;
    QString FSelectedWireFrame;
    bool FCrmCreated = false;
    QString FMessageText;
    TQxChromiumView *FChromiumView = nullptr;
    // How many times the theme entry set the theme editor up, and the toolbar updates run.
    int FThemeSetups = 0;
    int FToolbarUpdates = 0;
    // The fills of the theme editor's property pages for the selected element.
    int FElementFills = 0;
    // The paragraph add flows started: 1 sidebar panel, 0 paragraph.
    QList<int> FAddParaRequests;
    int FDelParaRequests = 0;

    // Components
    QStackedWidget *FramePageControl = nullptr;
    QWidget *tabCreateTopic = nullptr;
    QWidget *tabTopicProps = nullptr;
    QStackedWidget *pgcEditor = nullptr;
    QWidget *tabEditTopic = nullptr;
    QWidget *tabEditTheme = nullptr;
    QWidget *tabEditThemeQuick = nullptr;
    // The full theme editor's property pages, on tabEditTheme.
    TQxThemeStylePages *FThemePages = nullptr;
    // The handlers of the pages' box editors.
    TQxThemeBoxEditors *FBoxEditors = nullptr;
    // The handlers of the "Font" page and of the quick logo panel's font fields.
    TQxThemeFontEditors *FFontEditors = nullptr;
    // The handlers of the "Advanced" page: sizes, position, transform, transition, filter.
    TQxThemeAdvancedEditors *FAdvancedEditors = nullptr;
    // The handlers of the theme's options and of the quick header, page and colour sections.
    TQxThemeOptionEditors *FOptionEditors = nullptr;
    // The handlers of the "Background" page.
    TQxThemeBackgroundEditors *FBackgroundEditors = nullptr;
    // The slides and options of the "Slider" page and of the quick "Slides" panel.
    TQxThemeSliderPanel *FSliderPanel = nullptr;
    // The quick page's logo texts and picture, colour shift buttons and "More..." links.
    TQxThemeQuickPanels *FQuickPanels = nullptr;
    // The share box's full page and quick section.
    TQxThemeSharePanel *FSharePanel = nullptr;
    // The handlers of the element option pages (menu, search box, buttons, small footer ...).
    TQxThemeOptionPages *FOptionPages = nullptr;
    // The menus of btnLoadWebTheme and btnSaveThemeAs: loading a theme, saving a copy of it.
    TQxThemeFiles *FThemeFiles = nullptr;
    QStackedWidget *pgcTopic = nullptr;
    QWidget *tabTopicGeneral = nullptr;
    QWidget *tabFrameBrick = nullptr;
    QFrame *pnlTopicTB = nullptr;
    QScrollArea *sbxTopic = nullptr;
    QWidget *pnlFrameBrick = nullptr;
    QFrame *pnlPreview = nullptr;
    QWidget *crwPreview = nullptr;
    QWidget *crwWireFrames = nullptr;
    QFrame *shpLeft = nullptr;
    QFrame *shpRight = nullptr;
    QFrame *pnlPreviewToolbar = nullptr;
    QToolButton *btnBrowseBack = nullptr;
    TQxTopicComboBox *cbxTopicList = nullptr;
    QToolButton *sbtReload = nullptr;
    QLineEdit *edtFindText = nullptr;
    QToolButton *sbtFindText = nullptr;
    QComboBox *cbxLangs = nullptr;
    QToolButton *sbtLanguages = nullptr;
    QToolButton *sbtEditMenu = nullptr;
    QToolButton *sbtNewTopic = nullptr;
    QToolButton *sbtTopicProps = nullptr;
    QToolButton *sbtDuplicateTopic = nullptr;
    QToolButton *sbtDelTopic = nullptr;
    QToolButton *sbtFullScreen = nullptr;
    QToolButton *sbtDevices = nullptr;
    QToolButton *btnLoadWebTheme = nullptr;
    QToolButton *btnSaveThemeAs = nullptr;
    QToolButton *btnThemeUndo = nullptr;
    QToolButton *btnCustomHead = nullptr;
    QToolButton *btn100Percent = nullptr;
    QToolButton *chkCKEditMode = nullptr;
    QToolButton *sbtExportStyle = nullptr;
    QToolButton *sbtImportStyle = nullptr;
    QToolButton *sbtBizSettings = nullptr;
    QAction *mnuGroupDelete = nullptr;
    // The group page's menu entry whose hint (its status tip) names the grouped topic that the
    // group commands act on; made with the context menus.
    QAction *mnuGroupTopicEdit = nullptr;
    // Where the pictures chosen from the album's add button go.
    QMenu *popAddPics = nullptr;
    QAction *mnuAddPicsStart = nullptr, *mnuAddPicsEnd = nullptr;
    QFrame *pnlDisplay = nullptr;
    QFrame *pnlTopicSec = nullptr;
    QFrame *pnlTopicSEO = nullptr;
    QFrame *pnlTopicRSS = nullptr;
    QFrame *pnlShare = nullptr;
    QFrame *pnlISBlog = nullptr;
    QFrame *pnlCatalogLayout = nullptr;
    QFrame *pnlGroupLayout = nullptr;
    QFrame *pnlForceRefresh = nullptr;
    QFrame *pnlAlbumOptions = nullptr;
    QComboBox *cbxCatalogLayout = nullptr;
    QSpinBox *spinCatalogLayout = nullptr;
    QComboBox *cbxGroupLayout = nullptr;
    QSpinBox *spinGroupLayout = nullptr;
    // The settings view's controls, by section.
    TNKLabel *nklTopSettings = nullptr;
    QCheckBox *chkNoNavStruct = nullptr;
    QCheckBox *chkUnderConstruction = nullptr;
    QCheckBox *chkToc = nullptr;
    QCheckBox *chkNoFooter = nullptr;
    QCheckBox *chkNoFrame = nullptr;
    QCheckBox *chkTopicLocalMenu = nullptr;
    TDzHTMLText *htmLocalMenuConfig = nullptr;
    QToolButton *imgLocalMenuHlp = nullptr;
    QCheckBox *chkParaEffectOnce = nullptr;
    QToolButton *imgParagEffectOnce = nullptr;
    QCheckBox *chkToogleParags = nullptr;
    TDzHTMLText *htmToggleParagConfig = nullptr;
    QCheckBox *chkShowParagLinkBtn = nullptr;
    QToolButton *btnParagLinkBtnHelp = nullptr;
    QCheckBox *chkHideImgTitleText = nullptr;
    QCheckBox *chkOpenFullSizeImages = nullptr;
    QCheckBox *chkPortfolioGrid = nullptr;
    QWidget *pnlPortfolioGrid = nullptr;
    QComboBox *cbxPortfolioSpacing = nullptr;
    QComboBox *cbxPortfolioMaxWidth = nullptr;
    QComboBox *cbxPortfolioMaxCols = nullptr;
    QCheckBox *chkForceRefresh = nullptr;
    // The interval's box is its own up-down control: both names are the one spin box.
    QSpinBox *edtRefreshInterval = nullptr;
    QSpinBox *updRefreshInterval = nullptr;
    QLabel *lblRefreshSeconds = nullptr;
    QComboBox *cbxGroupColumns = nullptr;
    QCheckBox *chkShowGroupDates = nullptr;
    QCheckBox *chkShowGroupAuthors = nullptr;
    QCheckBox *chkShowGroupKeywords = nullptr;
    QComboBox *cbxGroupKeywordColor = nullptr;
    QCheckBox *chkGroupFadeText = nullptr;
    QCheckBox *chkGroupTextBlack = nullptr;
    QCheckBox *chkGroupCentered = nullptr;
    QCheckBox *chkGroupBtnMore = nullptr;
    QGroupBox *gbxGroupLink = nullptr;
    QComboBox *cbxGroupLinkStyle = nullptr;
    QCheckBox *chkGroupLinkRight = nullptr;
    QLineEdit *edtGroupLinkText = nullptr;
    QComboBox *cbxGroupImgMaxHeight = nullptr;
    QComboBox *cbxGroupPicSize = nullptr;
    QCheckBox *chkShowGroupReadingTime = nullptr;
    TDzHTMLText *HTMLabel3 = nullptr;
    QCheckBox *chkISBlog = nullptr;
    QRadioButton *rbtISBlogAllPara = nullptr;
    QRadioButton *rbtISBlogTopic = nullptr;
    QCheckBox *chkShare = nullptr;
    TDzHTMLText *htmShareLinks = nullptr;
    QComboBox *cbxCatalogColumns = nullptr;
    QComboBox *cbxCatalogCellPerPage = nullptr;
    QCheckBox *chkPrice = nullptr;
    QCheckBox *chkCart = nullptr;
    QCheckBox *chkCatalogNoNavbar = nullptr;
    QCheckBox *chkThumbOnlyCatalogs = nullptr;
    QCheckBox *chkIndexImgLarge = nullptr;
    TNKLabel *NKLabel3 = nullptr;
    QPushButton *sbtWatermarkPics = nullptr;
    QPushButton *btnSelectUsers = nullptr;
    QCheckBox *chkProtected = nullptr;
    QRadioButton *rbtPassword = nullptr;
    QLineEdit *edtPassword = nullptr;
    QCheckBox *chkShowPassword = nullptr;
    QRadioButton *rbtLogin = nullptr;
    TNKLabel *NKLabel14 = nullptr;
    QLineEdit *edtMETATitle = nullptr;
    QLineEdit *edtTF = nullptr;
    QPushButton *btnTFValidate = nullptr;
    QPlainTextEdit *mmoMETADescription = nullptr;
    QComboBox *cbxSitemapPriority = nullptr;
    QComboBox *cbxSitemapChangeFreq = nullptr;
    QCheckBox *chkMETADisableRobots = nullptr;
    QCheckBox *chkDisableLocalSE = nullptr;
    QPushButton *btnCustomTags = nullptr;
    QCheckBox *chkNoCache = nullptr;
    TNKLabel *NKLabel15 = nullptr;
    QRadioButton *rbtRSSModeNone = nullptr;
    QRadioButton *rbtRSSModeAll = nullptr;
    QRadioButton *rbtRSSModeManual = nullptr;
    QListWidget *lbxRSSItems = nullptr;
    QCheckBox *chkRSSAutoAddNewItems = nullptr;
    QComboBox *cbxSliderTopics = nullptr;
    QListWidget *lbxSlides = nullptr;
    QComboBox *cbxFontF = nullptr;
    QListWidget *lbxBtnStyles = nullptr;
    QListWidget *lbxTopicsArticle = nullptr;
    QWebEngineView *crmPreview = nullptr;
    // The preview toolbar's own components.
    QMenu *popDevices = nullptr;
    QFrame *pnlViewport = nullptr;
    QToolButton *sbtSmartphoneView = nullptr;
    QToolButton *sbtiPadView = nullptr;
    QToolButton *sbtComputerView = nullptr;
    QSlider *tbZoom = nullptr;

    // ---- Topic settings handlers: page options, security, search engines, RSS, sharing and
    // comments ----
    // Connects the handlers of those panels' controls; called once the settings view is built.
    void ConnectTopicSettings();
    // The local-menu dialog of the current topic; true when confirmed (the topic is then marked
    // modified and its page reloaded).
    bool EditLocalMenu(bool bUseCheckbox);
    // The meta data dialog; a null Sender opens it on its date and keywords tabs.
    void btnCustomHeadClick(QObject *Sender);
    // The meta data dialog of the topic on its date and keywords tabs, with its caption.
    TQxDialogMetaPropsArgs KeywordsMetaPropsArgs(TQxTopic *ATopic);
    // Page options.
    void chkNoNavStructClick();
    void chkUnderConstructionClick();
    void chkTocClick();
    void chkNoFooterClick();
    void chkNoFrameClick();
    // The local-menu box and its "configure..." text share this handler; Sender tells them apart.
    void chkTopicLocalMenuClick(QObject *Sender);
    void imgLocalMenuHlpClick();
    // The advice of the local-menu help image.
    static QString LocalMenuAdvice();
    void chkParaEffectOnceClick();
    void imgParagEffectOnceClick();
    void chkToogleParagsClick();
    void htmToggleParagConfigLinkClick();
    void chkShowParagLinkBtnClick();
    void btnParagLinkBtnHelpClick();
    void chkForceRefreshClick();
    void edtRefreshIntervalChange();
    // Security.
    void chkProtectedClick();
    void rbtPasswordClick();
    void rbtLoginClick();
    void chkShowPasswordClick();
    void btnSelectUsersClick();
    void sbtWatermarkPicsClick();
    void edtPasswordChange();
    // A fresh topic password: 12 lower-case hexadecimal digits of the system's random source.
    static QString NewTopicPassword();
    // Search engines.
    void edtMETATitleChange();
    void mmoMETADescriptionChange();
    void edtTFChange();
    void btnTFValidateClick();
    void chkMETADisableRobotsClick();
    void chkDisableLocalSEClick();
    void cbxSitemapChangeFreqChange();
    void cbxSitemapPriorityChange();
    void chkNoCacheClick();
    // RSS.
    void rbtRSSModeClick();
    // The entry at row of lbxRSSItems had its tick clicked.
    void lbxRSSItemsClickCheck(int row);
    void chkRSSAutoAddNewItemsClick();
    // Share buttons (fromLink: the "configure..." link) and comments.
    void chkShareClick(bool fromLink);
    void chkISBlogClick();
    // Opens the address of a maker link number through the frame's address opener.
    void OpenHelpLink(int linkNumber);
    // The search engines' help: an image beside the priority list and a text under the section.
    void AddSEOHelp();
    QToolButton *imgSitemapPriorityInfo = nullptr;
    TDzHTMLText *HTMLabel1 = nullptr;
    // The file-name field is being rewritten by its own change handler.
    bool FTFChanging = false;
    // A click on the share text waits for its turn: a click on its link cancels it.
    bool FShareTextClickPending = false;
    // ---- end of topic settings handlers ----

    // ---- Group, album and catalogue settings ----
    // Connects the handlers of the group, catalogue and album panels; called once the settings
    // view is built.
    void ConnectLayoutSettings();
    void sbtAddItemClick();
    // A null Sender: the new-topic wizard's automatic import.
    void btnImportCatalogClick(QObject *Sender);
    void btnExportCatalogClick();
    void imgSwitchToCatalogGridViewClick();
    // Group panel.
    void cbxGroupLayoutChange();
    // The up-down control beside the layout list: one entry back or on, none past the ends.
    void spinGroupLayoutClick(bool ANext);
    void cbxGroupColumnsChange();
    void chkShowGroupDatesClick();
    void chkShowGroupAuthorsClick();
    void chkShowGroupKeywordsClick();
    void cbxGroupKeywordColorChange();
    void chkShowGroupReadingTimeClick();
    void chkGroupFadeTextClick();
    void chkGroupTextBlackClick();
    void chkGroupCenteredClick();
    void chkGroupBtnMoreClick();
    void cbxGroupLinkStyleChange();
    void chkGroupLinkRightClick();
    // Takes the text of edtGroupLinkText as the link's caption.
    void PngSpeedButton2Click();
    void cbxGroupImgMaxHeightChange();
    void cbxGroupPicSizeChange();
    void imgHelpGroupClick();
    // Catalogue panel.
    void cbxCatalogLayoutChange();
    void spinCatalogLayoutClick(bool ANext);
    void cbxCatalogColumnsChange();
    void cbxCatalogCellPerPageChange();
    void chkCatalogNoNavbarClick();
    void chkPriceClick();
    void chkCartClick();
    void chkThumbOnlyCatalogsClick();
    void chkIndexImgLargeClick();
    // Album panel.
    void chkHideImgTitleTextClick();
    void chkOpenFullSizeImagesClick();
    void chkPortfolioGridClick();
    void cbxPortfolioMaxColsChange();
    void cbxPortfolioMaxWidthChange();
    void cbxPortfolioSpacingChange();
    // The picture of the "ui/layout/" data folder that a layout list shows for its entry; empty
    // when the list has no such entry. The catalogue's entries 0 to 2 show the layouts without
    // prices while the prices are off.
    QString LayoutPictureFile(const QComboBox *AList, int AIndex) const;
    // The button picture of an entry of the link style list (1 and up), flat or not.
    static QString LinkStylePictureFile(int AIndex, bool AFlat);
    QToolButton *PngSpeedButton2 = nullptr;

private:
    // Writes through the setter, then reloads the design page; nothing while controls are
    // filled or without a topic.
    void WriteLayoutSetting(const std::function<void(TQxTopic &)> &write);
    // Moves the layout list one entry (none selected: to the first), then runs its change
    // handler, also when the end kept it in place.
    void StepLayoutList(QComboBox *AList, bool ANext, const std::function<void()> &AChange);

public:
    // ---- end of group, album and catalogue settings ----

    // ---- Theme quick settings of the topics step ----
    // Makes their controls on the quick-settings page and connects them; called once the theme
    // pages are built.
    void BuildThemeQuickSettings();
    // The handlers of the quick settings: each writes a site-wide display setting or a theme
    // option and makes the design page follow.
    void cbxGalleryIdxFrmChange();
    void cbxGalleryIdxSizeChange();
    void cbxMaxPhotoHChange();
    void cbxHDateSizeChange();
    void cbxHDateTypeChange();
    void chkHDateFlatClick();
    void cbxLoginIconChange();
    void chkUseSearchBtnClick();
    void chkUseSEBoxClick();
    void onFFSecChange();
    void cbxSbPosChange();
    void cbxSbWidthChange();
    void chxSbFullHClick();
    void chkBkImgHomepageOnlyClick();
    void chkImgNoZoomBorderClick();
    void nklRSSMoreClick();
    void chkTopicTitleFullPageClick();
    void chkNoHeaderEffectInDesignClick();
    // The one handler of the five animation controls.
    void cbxAnimEffectChange();
    void cbxOpacityChange();
    // The key filter of the opacity box: true when the key was dropped or replaced by ".".
    bool cbxOpacityKeyPress(QKeyEvent *event);
    // The CSS "animation" value of the animation controls; empty when incomplete.
    QString AnimationValue() const;
    // The picture drawn for an entry "caption=file" of the button-style list: the file with
    // ".png" for ".ini", or its flat twin when flat buttons are ticked and the twin exists.
    QString ButtonStylePicture(const QString &entry) const;
    // "folder/name-flat.ext" for "folder/name.ext".
    static QString ButtonStyleFlatTwin(const QString &file);
    // The icon name of a login icon file name: between its first "_" and the following ".png";
    // empty when the name has no such part.
    static QString LoginIconName(const QString &entry);
    void DrawButtonStyle(QPainter *painter, const QStyleOptionViewItem &option,
                         const QString &entry);
    void DrawLoginIcon(QPainter *painter, const QStyleOptionViewItem &option, const QString &entry);
    // Sets (an empty value removes) a CSS property of the element selected in the theme tree;
    // the theme editor provides it, unset nothing happens.
    std::function<void(const QString &property, const QString &value)> FSetSelectedElementStyle;
    QScrollArea *sbxThemeQuick = nullptr;
    QWidget *tabPhotoAlbums = nullptr;
    QComboBox *cbxGalleryIdxFrm = nullptr;
    QComboBox *cbxGalleryIdxSize = nullptr;
    QComboBox *cbxMaxPhotoH = nullptr;
    QWidget *tabTimeStamp = nullptr;
    QComboBox *cbxHDateSize = nullptr;
    QComboBox *cbxHDateType = nullptr;
    QCheckBox *chkHDateFlat = nullptr;
    QComboBox *cbxLoginIcon = nullptr;
    QCheckBox *chkUseSearchBtn = nullptr;
    QGroupBox *pnlSearchBtn = nullptr;
    QCheckBox *chkUseSEBox = nullptr;
    QComboBox *cbxFFNSec = nullptr;
    QLabel *lblFFSecW[6] = {};
    QSlider *tbFFSecW[6] = {};
    QComboBox *cbxSbPos = nullptr;
    QComboBox *cbxSbWidth = nullptr;
    QCheckBox *chxSbFullH = nullptr;
    QCheckBox *chkBkImgHomepageOnly = nullptr;
    QRadioButton *rbtBkImg = nullptr;
    QLineEdit *edtBkFile = nullptr;
    QWidget *pbxElmBkg = nullptr;
    QCheckBox *chkImgNoZoomBorder = nullptr;
    TNKLabel *nklRSSMore = nullptr;
    QCheckBox *chkTopicTitleFullPage = nullptr;
    QCheckBox *chkNoHeaderEffectInDesign = nullptr;
    QComboBox *cbxAnimEffect = nullptr;
    QLineEdit *edtAnimDur = nullptr;
    QComboBox *cbxAnimFunc = nullptr;
    QLineEdit *edtAnimDelay = nullptr;
    QComboBox *cbxAnimFillMode = nullptr;
    QComboBox *cbxOpacity = nullptr;
    QCheckBox *chkFlatButtons = nullptr;
    // The sections of the quick page, each with its header.
    TNKLabel *nklQuickLogo = nullptr, *nklQuickPage = nullptr, *nklQuickSlides = nullptr,
             *nklQuickSocial = nullptr, *nklQuickColors = nullptr, *nklQuickHeader = nullptr;
    QWidget *pnlQuickLogo = nullptr, *pnlQuickPage = nullptr, *pnlQuickSlides = nullptr,
            *pnlQuickSocial = nullptr, *pnlQuickColors = nullptr, *pnlQuickHeader = nullptr;
    QComboBox *cbxFixedHeaderEffect = nullptr;
    // ---- end of theme quick settings ----

    // ---- New-topic page ----
    // The controls several parts of the page read; made before the page is laid out.
    void MakeNewTopicSharedControls();
    // Lays out the page, making its own controls; runs before the form is translated.
    void BuildNewTopicPage();
    // Captions that join translated words; runs after the form was translated.
    void SetUpNewTopicCaptions();
    // Sender: the button or menu entry that asks (null: code).
    void nklStartNewTopicClick(QObject *Sender = nullptr);
    void nklSiteIntroPageClick();
    QStackedWidget *pgcPageOptions = nullptr;
    QComboBox *cbxNewTopicParags = nullptr;
    QComboBox *cbxNewTopicPanels = nullptr;
    QRadioButton *rbtPageNormal = nullptr;
    QRadioButton *rbtPageParallax = nullptr;
    QFrame *pnlAddToGroup = nullptr;
    QCheckBox *chkAddToGroup = nullptr;
    QComboBox *cbxAddToGroup = nullptr;
    QCheckBox *chkAddToGroupBeggining = nullptr;
    // The files chosen in an open dialog (empty: cancelled). filter is in the form
    // "Label|*.a;*.b|Label 2|*.c"; folder is where the dialog starts (empty: its own choice);
    // several: more than one file may be chosen. Each chosen file exists.
    QStringList ChooseFilesToOpen(const QString &title, const QString &folder,
                                  const QString &filter, bool several);
    // Replaces the dialog of ChooseFilesToOpen, with the same arguments; empty: the dialog.
    std::function<QStringList(const QString &title, const QString &folder, const QString &filter,
                              bool several)>
        FChooseFilesToOpen;
    // The picture dialog of the page: the chosen picture files, in dialog order.
    QStringList opd2Execute();
    // Loads the page models of a topic kind into the model browser; set by the model picker.
    std::function<void(const QString &kind)> FLoadPageModels;
    // The toolbar's new-topic menu.
    QMenu *popImportTopic = nullptr;
    QAction *mnuAddNexTopic = nullptr, *mnuImportTopic = nullptr;
    void mnuImportTopicClick();
    // The map sample of a new page: the site's title, the shop's address and a sample place.
    void SetNewTopicMapSample();
    void tabCreateTopicShow();
    // Sender: the clicked type button, or null when code reshapes the page.
    void rbtAddTopicTypeClick(QObject *Sender);
    void SetNewTopicDefaultName();
    void edtNewTopicNameChange();
    void rbtArticleWithNewPagesClick(QObject *Sender);
    void rbtStartCatalogueWithPicsClick(QObject *Sender);
    void rbtICSCalClick(QObject *Sender);
    void btnNewAlbumAddPicsClick();
    void btnNewCatalogueAddPicsClick(QObject *Sender);
    void btnAddNewPagePicsClick();
    // Up (-1), down (+1) or delete (0) of the selected entry of a picture list.
    void MovePictureEntry(QListWidget *list, int step);
    void btnNewArticleMoveUpClick();
    void btnNewArticleMoveDownClick();
    void cbxNewTopicPanelsChange();
    void cbxNewTopicParagsChange();
    void rbtDropMenuAsIconClick();
    void lblMETATitleDblClick();
    void nklCreateTopicClick(QObject *Sender);
    // The dropdown-menu choice at the end of the theme quick page.
    void BuildDropMenuChoice();
    void LoadDropMenuChoice();
    QLabel *lblStartTopicTitle = nullptr;
    QLineEdit *edtNewTopicName = nullptr;
    QRadioButton *rbtAddPage = nullptr, *rbtAddAlbum = nullptr, *rbtAddArticle = nullptr,
                 *rbtAddCatalogue = nullptr, *rbtAddCollection = nullptr, *rbtAddGroup = nullptr,
                 *rbtAddCalendar = nullptr, *rbtAddIntro = nullptr;
    QLabel *imgAddIntroPage = nullptr;
    QFrame *pnlLinkIntroPage = nullptr;
    TNKLabel *nklSiteIntroPage = nullptr;
    QFrame *pnlTabsNewContent = nullptr;
    QLabel *lblStartingTemplate = nullptr;
    QStackedWidget *pgcControlNewTopic = nullptr;
    QWidget *tabNewPage = nullptr, *tabNewAlbum = nullptr, *tabNewCatalogue = nullptr,
            *tabNewCalendar = nullptr, *tabNewArticle = nullptr, *tabSiteIntro = nullptr,
            *tabNewBlog = nullptr;
    QFrame *pnlWireFrames = nullptr;
    QCheckBox *chkUpdateMenu = nullptr, *chkHideNewTopicInMenu = nullptr;
    QPushButton *nklCreateTopic = nullptr, *nklCreateTopicCancel = nullptr;
    // The page type.
    QListWidget *lbxNewPagePics = nullptr;
    QToolButton *btnAddNewPagePics = nullptr, *btnNewPagePicsMoveUp = nullptr,
                *btnNewPagePicsMoveDown = nullptr, *btnNewPagePicsDelete = nullptr;
    QCheckBox *chkNewTopicParagLinks = nullptr, *chkNewTopicPanelLinks = nullptr,
              *chkNewTopicParagCentered = nullptr, *chkUseBkgVideo = nullptr;
    QLabel *lblNewTopicParags = nullptr, *lblNewTopicPanels = nullptr;
    // The album type.
    QListWidget *lbxNewAlbumPics = nullptr;
    QPushButton *btnNewAlbumAddPics = nullptr;
    QToolButton *btnNewAlbumMovePicUp = nullptr, *btnNewAlbumMovePicDown = nullptr,
                *btnNewAlbumDeletePic = nullptr;
    QCheckBox *chkNewAlbumHideTitleText = nullptr, *chkNewAlbumOpenFullSizeImages = nullptr;
    // The catalogue and collection types.
    QRadioButton *rbtStartEmptyCatalogue = nullptr, *rbtStartImportCatalogue = nullptr,
                 *rbtStartCatalogueWithPics = nullptr;
    QFrame *pnlStartCatalogueWithPics = nullptr;
    // Tag: 0 pictures, 1 audio files, 2 video files.
    QPushButton *btnNewCatalogueAddPics = nullptr;
    QToolButton *btnNewCataloguePicsMoveUp = nullptr, *btnNewCataloguePicsMoveDown = nullptr,
                *btnNewCataloguePicsDelete = nullptr;
    QListWidget *lbxNewCataloguePics = nullptr;
    QCheckBox *chkNewCatalogNoText = nullptr;
    // The calendar type.
    QRadioButton *rbtEmptyCal = nullptr, *rbtICSCal = nullptr;
    QLabel *lblICSFilename = nullptr;
    // The article and group types.
    TDzHTMLText *htmIntroArticle = nullptr;
    QFrame *pnlNewArticleOptions = nullptr;
    QRadioButton *rbtArticleWithNewPages = nullptr, *rbtArticleWithExistingPages = nullptr;
    QComboBox *cbxArticlesNewPageCount = nullptr, *cbxArticlesParagCount = nullptr;
    TNKLabel *lblArticlesNewPage = nullptr, *lblArticlesParag = nullptr;
    QComboBox *cbxArticleNavTypeTop = nullptr, *cbxArticleNavTypeBottom = nullptr;
    QFrame *pnlTopicsArticle = nullptr;
    QLabel *lblTopicsArticle = nullptr;
    QToolButton *btnNewArticleMoveUp = nullptr, *btnNewArticleMoveDown = nullptr;
    // The introduction type.
    QFrame *pnlIntroPageOptions = nullptr;
    TDzHTMLText *htmIntroPageLabel = nullptr;
    QCheckBox *chkIntroPageAgreement = nullptr, *chkIntroPageExitLink = nullptr;
    // The blog models of the group type.
    TDzHTMLText *htmBlogTemplateInfo = nullptr;
    QLabel *Label136 = nullptr;
    QFrame *pnlNewBlogMaxPages = nullptr;
    QLabel *lblBlogNewMaxPages1 = nullptr, *lblBlogNewMaxPages2 = nullptr;
    QComboBox *cbxNewBlogMaxPages = nullptr;
    // The dropdown-menu choice of the theme's menu page.
    QRadioButton *rbtDropMenuAsText = nullptr, *rbtDropMenuAsIcon = nullptr;
    // ---- end of new-topic page ----

    // ---- Option controls of the new-topic page ----
    // Adds the model option pages to pgcPageOptions; runs before the form is translated.
    void BuildPageOptionPages();
    // The sample values of the option controls; runs after the form was translated.
    void SetPageOptionSamples();
    // The parallax options that depend on the theme choice and the background choice.
    void UpdateParallaxEnabers();
    // The background colours, pictures or video of a parallax page; Sender null: code.
    void rbtPageBkgColorClick(QObject *Sender = nullptr);
    // Normal or parallax page: the option page and the bold caption of the choice.
    void rbtPageNormalClick();
    void btnAddBkgImgClick();
    // Up, down and delete of the background picture list.
    void PngSpeedButton3Click();
    void PngSpeedButton4Click();
    void PngSpeedButton5Click();
    void chkPercentClick();
    void chkKeyFigureClick();
    // Sender: the plan's check box; any other sender does nothing.
    void chkPlanPriceClick(QObject *Sender);
    void sbVideoH5BrowseClick();
    void sbAudioH5BrowseClick();
    // The media file chooser: the field by the file's extension, else a message.
    void ChooseMediaFile(bool video);
    // "Browse..." of the background video list: the chosen file is shown in lblBkgVideoFile.
    void cbxPageBkgVideoChange();
    void htmVideoH5InfoLinkClick();
    void htmAudioH5InfoLinkClick();
    void imgMapLatLongHelpClick();
    void chkAddToGroupClick();
    // The text of an entry of the group list as drawn: its line breaks as " > ".
    static QString AddToGroupEntryText(const QString &entry);
    // The icon name of an entry of the group list by its topic (null: the entry without group);
    // empty for no icon.
    static QString AddToGroupIconName(const TQxTopic *topic);
    QWidget *tabPageNormalOptions = nullptr;
    QWidget *tabPageParallaxOptions = nullptr;
    QRadioButton *rbtPageBkgColor = nullptr;
    QRadioButton *rbtPageBkgImg = nullptr;
    QRadioButton *rbtPageBkgVideo = nullptr;
    QFrame *pnlBkgColors = nullptr;
    class TNKColorBox *clrBkg1 = nullptr;
    TNKColorBox *clrBkg2 = nullptr;
    TNKColorBox *clrBkg3 = nullptr;
    TNKColorBox *clrBkg4 = nullptr;
    TNKColorBox *clrBkg5 = nullptr;
    QCheckBox *chkPageBkColorGradient = nullptr;
    QCheckBox *chkNoParagSlideEffect = nullptr;
    QListWidget *lbxPageBkgImg = nullptr;
    QPushButton *btnAddBkgImg = nullptr;
    QToolButton *PngSpeedButton3 = nullptr;
    QToolButton *PngSpeedButton4 = nullptr;
    QToolButton *PngSpeedButton5 = nullptr;
    QCheckBox *chkParagSlideEffect = nullptr;
    QComboBox *cbxPageBkgVideo = nullptr;
    QLabel *lblBkgVideoFile = nullptr;
    QLabel *lblGMap = nullptr;
    QCheckBox *chkNoNavStruc = nullptr;
    QCheckBox *chkNewTopicLocalMenu = nullptr;
    QWidget *tabPagePostIt = nullptr;
    QLineEdit *edtNoteTitle = nullptr;
    QPlainTextEdit *mmoNoteMsg = nullptr;
    QLineEdit *edtNoteAuthor = nullptr;
    // A percentage value is typed in the line edit of its up-down (edtPercentValN is the editor
    // inside updPercentValN).
    QWidget *tabPagePercentage = nullptr;
    QCheckBox *chkPercent1 = nullptr;
    QCheckBox *chkPercent2 = nullptr;
    QCheckBox *chkPercent3 = nullptr;
    QLineEdit *edtPercentName1 = nullptr;
    QLineEdit *edtPercentName2 = nullptr;
    QLineEdit *edtPercentName3 = nullptr;
    QLabel *lblPercent1 = nullptr;
    QLabel *lblPercent2 = nullptr;
    QLabel *lblPercent3 = nullptr;
    QLineEdit *edtPercentVal1 = nullptr;
    QLineEdit *edtPercentVal2 = nullptr;
    QLineEdit *edtPercentVal3 = nullptr;
    QSpinBox *updPercentVal1 = nullptr;
    QSpinBox *updPercentVal2 = nullptr;
    QSpinBox *updPercentVal3 = nullptr;
    QWidget *tabPageCountdown = nullptr;
    QLineEdit *edtObjEventLabel = nullptr;
    // Both hold the whole moment of the event; the date picker sets the date of the time picker.
    class QDateTimeEdit *dtpObjEventTime = nullptr;
    QDateTimeEdit *dtpObjEventDate = nullptr;
    QWidget *tabPagePlanPrice = nullptr;
    QCheckBox *chkPlanPrice1 = nullptr;
    QCheckBox *chkPlanPrice2 = nullptr;
    QCheckBox *chkPlanPrice3 = nullptr;
    QGroupBox *gbxPlanPrice1 = nullptr;
    QGroupBox *gbxPlanPrice2 = nullptr;
    QGroupBox *gbxPlanPrice3 = nullptr;
    QLineEdit *edtPlanPriceName1 = nullptr;
    QLineEdit *edtPlanPriceName2 = nullptr;
    QLineEdit *edtPlanPriceName3 = nullptr;
    QLineEdit *edtPlanPriceVal1 = nullptr;
    QLineEdit *edtPlanPriceVal2 = nullptr;
    QLineEdit *edtPlanPriceVal3 = nullptr;
    QWidget *tabPageKeyFigure = nullptr;
    QCheckBox *chkKeyFigure1 = nullptr;
    QCheckBox *chkKeyFigure2 = nullptr;
    QCheckBox *chkKeyFigure3 = nullptr;
    QLineEdit *edtKeyFigureName1 = nullptr;
    QLineEdit *edtKeyFigureName2 = nullptr;
    QLineEdit *edtKeyFigureName3 = nullptr;
    QLabel *lblKeyFigure1 = nullptr;
    QLabel *lblKeyFigure2 = nullptr;
    QLabel *lblKeyFigure3 = nullptr;
    QLineEdit *edtKeyFigureVal1 = nullptr;
    QLineEdit *edtKeyFigureVal2 = nullptr;
    QLineEdit *edtKeyFigureVal3 = nullptr;
    QComboBox *cbxKeyfigureDesign = nullptr;
    QWidget *tabPageTimeline = nullptr;
    QCheckBox *chkObjTimeLineMilestone = nullptr;
    QCheckBox *chkObjTimeLineBubble = nullptr;
    QCheckBox *chkObjTimelineDateFirst = nullptr;
    QComboBox *cbxObjTimelinePanels = nullptr;
    QComboBox *cbxObjTimelineSort = nullptr;
    QWidget *tabPageRating = nullptr;
    QLineEdit *edtRatingName = nullptr;
    QPlainTextEdit *mmoRatingText = nullptr;
    // Entries "caption=value".
    QComboBox *cbxRating = nullptr;
    QWidget *tabPageTable = nullptr;
    QLineEdit *edtTableCaption = nullptr;
    QSpinBox *updObjTableCols = nullptr;
    QSpinBox *updObjTableRows = nullptr;
    QCheckBox *chkObjTableResponsive = nullptr;
    QWidget *tabPageSiteMap = nullptr;
    QCheckBox *chkTopicsMenu = nullptr;
    QCheckBox *chkTopicsHidden = nullptr;
    QWidget *tabPagePoll = nullptr;
    QLineEdit *edtObjPollTitle = nullptr;
    QLabel *lblPagePollChoices = nullptr;
    QPlainTextEdit *mmoObjPollChoices = nullptr;
    QWidget *tabPageChart = nullptr;
    QLabel *lblChartName1 = nullptr;
    QLabel *lblChartName2 = nullptr;
    QLineEdit *edtChartName1 = nullptr;
    QLineEdit *edtChartName2 = nullptr;
    TNKColorBox *clrChart1 = nullptr;
    TNKColorBox *clrChart2 = nullptr;
    QWidget *tabPageMediaURL = nullptr;
    QLineEdit *edtObjMedia1 = nullptr;
    QLineEdit *edtObjMedia2 = nullptr;
    QLineEdit *edtObjMedia3 = nullptr;
    QLabel *lblObjMedia1 = nullptr;
    QLabel *lblObjMedia2 = nullptr;
    QLabel *lblObjMedia3 = nullptr;
    QToolButton *sbVideoH5Browse = nullptr;
    QToolButton *sbAudioH5Browse = nullptr;
    TDzHTMLText *htmVideoH5Info = nullptr;
    TDzHTMLText *htmAudioH5Info = nullptr;
    TDzHTMLText *htmObjMedia = nullptr;
    QWidget *tabPageMap = nullptr;
    QLineEdit *edtMapTitle = nullptr;
    QPlainTextEdit *mmoAddress = nullptr;
    QLineEdit *edtMapLatitude = nullptr;
    QLineEdit *edtMapLongitude = nullptr;
    QToolButton *imgMapLatLongHelp = nullptr;
    QFrame *pnlGMap = nullptr;
    QFrame *pnlFormFields = nullptr;
    QCheckBox *chkFormFirstname = nullptr;
    QCheckBox *chkFormLastname = nullptr;
    QCheckBox *chkFormEmail = nullptr;
    QCheckBox *chkFormDate = nullptr;
    QCheckBox *chkFormURL = nullptr;
    QCheckBox *chkFormMsg = nullptr;
    // ---- end of option controls of the new-topic page ----

    // ---- Page-model picker ----
    // Makes the model browser crmWireFrames inside crwWireFrames (with the design browser).
    void CreateModelBrowser();
    Q_INVOKABLE void WMWireFrameJsDialog();
    QWebEngineView *crmWireFrames = nullptr;
    // The thumbnails of the models of a topic kind ("page", "album" ...); with load, shown in
    // crmWireFrames, whose first model is then chosen.
    void BuildModelPage(const QString &kind, bool load);
    // The caption under the thumbnail of a model picture F.
    QString ModelCaption(const QString &F);
    // The dialog of the model page: a picture name it listed is the model chosen.
    void crmWireFramesJsdialog(const QString &message);
    // The picture names the model page shown lists; its alerts may name only these.
    QStringList FWireFrameFiles;
    // Parts of WMWireFrameJsDialog: a blog model of the group type; the wizard's name for a
    // topic of the model; the picture button of the collection and catalogue types.
    void ShowBlogModel(const QString &model);
    void SetModelDefaultName(const QString &name);
    void ApplyCollectionModel(const QString &model);
    // The parallax models' options.
    void ApplyParallaxModel(const QString &model);
    // The address fields of the media models.
    void ApplyMediaModel(const QString &model);
    // The option page of an object model of the page type; false for other models.
    bool ApplyObjectModel(const QString &model);
    // Ticks the normal or parallax page and shows its option page (null: the plain options of
    // that kind of page).
    void ChoosePageOptions(bool parallax, QWidget *optionPage);
    // ---- end of page-model picker ----

    // ---- Topic creation ----
    // The state of the new-topic page's controls that the creation reads.
    TQxNewTopicRequest NewTopicRequestFromPage() const;
    // What the creation asks of the step: the topic list, the pictures, the catalogue import,
    // the poll configuration, the menu editor and the main window.
    TQxTopicCreationHost NewTopicCreationHost(QObject *Sender);
    // The list shows the topic again (none: only refilled) and it becomes the current one.
    void ShowCreatedTopic(TQxTopic *ATopic);
    // ---- end of topic creation ----

signals:
    // The design page reported the end of its load ("load_complete").
    void DesignPageCompleted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ApplyIcons();
    static QString TemplatesFontsDir();
    void LayoutPreviewArea();
    void LayoutToolbar();
    void FollowFullScreenButton();
    void BuildEditingPage();
    void BuildPreviewToolbar();
    // The preview toolbar's devices, language list, debug and zoom controls.
    void BuildToolbarControls();
    // Handles the toolbar's and the preview's events of the toolbar; true when taken.
    bool ToolbarEvent(QObject *watched, QEvent *event);
    // The open site is closing: the page is emptied and nothing of the step points into it.
    void SiteClosing();
    void BuildSettingsPanel();
    void BuildTopicToolbar();
    // The settings view
    void SetUpSettingsCaptions();
    void ShowPanelsOfType(const QString &type);
    void RelayoutSections();
    int DisplayHeight(const QString &type) const;
    QString CurrentType() const;
    void BuildThemePages();
    // The element tree with its toolbars, around the property pages; the seam of the property
    // editors and the refresh after a site was opened.
    void BuildThemeTree();
    // What the font editors reach of the frame.
    TQxThemeFontHost ThemeFontHost();
    // What the slider panel reaches of the frame.
    TQxThemeSliderHost ThemeSliderHost();
    // Fills the quick panels from the site, its theme and the settings file.
    void LoadQuickData();
    void ReloadQuickPanels() { LoadQuickData(); }
    void CreateBrowsers();
    // Deletes the browsers at once, the pages before their profile.
    void ReleaseBrowsers();
    // Deletes the design browser alone (view, page, profile), as ReleaseBrowsers does.
    void ReleaseDesignBrowser();
    void ApplyToolbarState();
    void ApplySpellChecking();
    void PlaceholderLinkFollowed(const QUrl &url);
    void InstallKeyForwarding();
    bool PreviewKey(QKeyEvent *event);
    void ShowEditingPage(bool bEditing);
    TQxSite *Site() const;
    TQxMainForm *MainWindow() const;
    QString EditedLangCode() const;
    // The inline editor's commands, each given the text after its prefix; the answer for the
    // page, or nothing for the commands the page waits for no answer of.
    void EditorFollowLink(const QString &target);
    QString EditorEditLink(const QString &link);
    void EditorAlignTitle(const QString &fields);
    QString EditorEditAbbr(const QString &abbr);
    QString EditorInsertIcon(const QString &icon);
    QString EditorPasteText();
    QString EditorReplaceField(const QString &field);

    // The design page's messages (rows of the dispatch table, in its order).
    void MsgSelectBrick(const QString &message);
    void MsgSelectThmNode(const QString &message);
    void MsgNone(const QString &message);
    void MsgEditableDestroy(const QString &message);
    void MsgEditableChange(const QString &message);
    void MsgNewTopic(const QString &message);
    void MsgOpenUrl(const QString &message);
    void MsgEditMetaAuthor(const QString &message);
    void MsgItemsAdd(const QString &message);
    void MsgChangedPicture(const QString &message);
    void MsgPrintPdf(const QString &message);
    void MsgNewPara(const QString &message);
    void MsgNewPanel(const QString &message);
    void MsgEditTable(const QString &message);
    void MsgEditRelProd(const QString &message);
    void MsgEditPct(const QString &message);
    void MsgEditKeyFigure(const QString &message);
    void MsgEditVCard(const QString &message);
    void MsgEditRating(const QString &message);
    void MsgEditTimeline(const QString &message);
    void MsgEditPriceBox(const QString &message);
    void MsgBrickToolbar(const QString &message);
    void MsgItemsSortStart(const QString &message);
    void MsgItemsSortSave(const QString &message);
    void MsgItemsSortCancel(const QString &message);
    void MsgEditCalEvents(const QString &message);
    void MsgItemsGridView(const QString &message);
    void MsgItemsImport(const QString &message);
    void MsgItemsExport(const QString &message);
    void MsgBkVideoInfo(const QString &message);
    void MsgEditMenu(const QString &message);
    void MsgClausiva(const QString &message);
    void MsgMultipageDialog(const QString &message);
    void MsgMultipageDelete(const QString &message);
    void MsgMetaGroupItem(const QString &message);
    void MsgDupGroupItem(const QString &message);
    void MsgRemGroupItem(const QString &message);
    void MsgDelGroupItem(const QString &message);
    void MsgToTopButton(const QString &message);
    void MsgLocalMenu(const QString &message);
    void MsgPopupShopButton(const QString &message);
    void MsgSelThemeElement(const QString &message);
    void MsgPopupTopic(const QString &message);
    void MsgLoadComplete(const QString &message);
    void MsgMessageDlg(const QString &message);
    // The field behind a handle and path the page sent; null (and logged) when the pair was not
    // handed out. A handle that is no number throws.
    TXMLTag *EditedField(const QString &handle, const QString &path, const QString &message);
    // Asks for a catalogue product's name until one is given; Cancel gives the former name when
    // there is one. The name, never empty.
    QString AskProductName(const QString &former);
    void RunScrollLinkScript(bool designState);

    // Deleting and item commands: helpers and state.
    // The item of the current topic that holds the context menu's paragraph; null when none.
    TXMLTag *ContextItem() const;
    // The item of the current topic that the paragraph editor shows; null when none.
    TXMLTag *SelectedItem() const;
    // The topic that the group commands act on (the uid in mnuGroupTopicEdit's hint).
    TQxTopic *GroupCommandTopic() const;
    // Nothing of the frame may keep pointing into a topic or an item that goes away.
    void ForgetTopic(const TQxTopic *ATopic);
    void ForgetItem(const TXMLTag *AItem);
    // After topics were removed: the entry at index is shown (kept on a topic entry), or, with
    // no topic left, the new-topic page.
    void ShowEntryAfterRemoval(int index);
    // A command that the design page carries out: it returns it through its message channel.
    void SendItemsCommand(const QString &command);
    void MoveContextItem(bool bUp);
    void MoveGroupEntry(bool bUp);

    // Adding pictures, duplicating and exporting: helpers and state.
    // Makes popExportTopic and connects the toolbar button.
    void BuildDuplicateMenu();
    // The item position of a place code in the Sender's "Tag": 0 first, -1 the end, 1 after the
    // item under the last context menu (album only, else the end).
    int AddPicturesPosition(QObject *Sender) const;
    void ExportCurrentTopic();
    void DuplicateCurrentTopic();
    // The group action the user chose for the group or page; nothing when they cancelled.
    // Fills the topic list again after topics were added, removed or moved, and shows the topic.
    void ShowTopicAfterListChange(TQxTopic *ATopic);
    std::optional<int> AskGroupAction(TQxTopic *ATopic, bool bDeleteContent, bool bGroupAdd,
                                      const QString &caption = {}, const QString &question = {});
    // "Zanvo Topic files (*.qxt)|*.qxt" in the user's language.
    static QString ExportTopicFilter();
    // The name without its trailing blanks and digits, unless fewer than two characters remain.
    static QString DuplicateNameBase(const QString &name);
    // Asks the name of a copy of the topic, offering a free one, and makes the copy under that
    // name (made unique) dated today; nothing when the user cancelled.
    TQxTopic *DuplicateTopicAskingName(TQxTopic *ASource);

    // Topic toolbar: helpers and state.
    // Makes the item menus of the "Topic actions" button, once, with the frame.
    void BuildTopicMenus();
    // Holds the controls that open a dialog disabled while the dialog is not there.
    void BindDialogControls();
    // The paragraph editor holds a paragraph of the selected item.
    bool IsItemCurrent() const;
    // The preview toolbar from Left to the right edge of the editing page.
    void PlacePreviewToolbar(int Left);
    // The entries that act on the current picture aim the commands of the page's item menu at
    // it: the context paragraph becomes the current item's paragraph (none without one).
    void AimAtCurrentItem();

    // Design-page commands: helpers and state.
    // The paragraph of the current topic behind a handle the page sent, selected first; null
    // when the handle names none.
    TXMLTag *SelectPageBrick(qint64 handle);
    // Selects the paragraph; true when it is the paragraph editor's own afterwards.
    bool SelectEditedBrick(qint64 handle);
    // The object-value commands: the paragraph handle, a comma, the value index.
    void EditObjectValue(const QString &message, void (TQxFrameBrick::*select)(int));
    // "brick_width" and "brick_offset": a whole number from low to high, else refused.
    void WriteBrickGrid(TXMLTag *brick, const QString &path, const QString &value, int low,
                        int high);
    // The group page's commands act on the grouped topic named after "=".
    QString GroupItemUid(const QString &message);
    void OpenWebAddress(const QString &address);
    void Beep();

    // Context menus: helpers and state.
    // The paragraph whose first-level uid is the element id, in any item; null when none.
    TXMLTag *FindContextBrick(const QString &uid) const;
    // Where a menu asked for by the page opens: at the right click that asked for it, else at
    // the page's point (CSS pixels of the view).
    QPoint PopupPoint(int x, int y);
    // A point of the page (CSS pixels of the view) on the screen.
    QPoint PagePointToGlobal(int x, int y) const;
    void PopupGroupMenu(const QString &element, const QString &groupedTopic, const QPoint &at);
    void PopupParagMenu(const QString &element, const QPoint &at);
    void PopupItemsMenu(const QString &element, const QPoint &at);
    // The right click waiting for the page's answer: where the menu opens, and the point sent
    // to the page (CSS pixels, whole part), by which the answer is recognised.
    struct TQxPendingContextMenu
    {
        bool Valid = false;
        QPoint Global;
        int X = 0;
        int Y = 0;
    } FPendingContextMenu;
    QObject *FContextMenuFilter = nullptr;

    // Saving as PDF: helpers and state.
    // The item of the current topic whose page element id (a paragraph's uid, or "prod-" or
    // "pict-" + uid) the item menu holds; null when there is none.
    TXMLTag *PdfItemFromElementId(const QString &elementId) const;

    TQxDesignContext *FDesignContext = nullptr;
    // Handles of deleted paragraphs whose one following "select_brick:" is swallowed.
    QStringList FIgnoredSelects;
    // The value of each field (handle + "," + path) before its current inline editing changed
    // it: what a cancelled product-name question goes back to.
    QHash<QString, QString> FValuesBeforeEditing;
    // The editor-data cleaning level ([General] "logcdata"), read with the step.
    int FLogCData = 0;
    QWebEngineProfile *FDesignProfile = nullptr;
    TQxDesignWebPage *FPreviewPage = nullptr;
    // The site whose pages the design profile holds the storage of; null after that site closed.
    const TQxSite *FDesignBrowserSite = nullptr;
    QPointer<QWidget> FKeyProxy;
    // The paste keys of the design view, without which the editor gets no clipboard.
    TQxPasteGesture *FPasteGesture = nullptr;
    int FPreviewLeft = -1;
    int FEditorWidth = 360;
};
