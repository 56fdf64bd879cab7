/*
 * Runs the topic and theme step of the main window: a web view shows the site's design pages
 * beside a stack of editors for the topic, its paragraphs and the theme. The constructor builds
 * and wires the widgets, while the browser is made in OnActivate, once there is a site. The topic
 * list is the hub: a choice there goes through lbxTopicListClick, which loads the page and selects
 * the topic, and a page followed in the view comes back through WMSelectTopic to the same method
 * without a load. FUpdating marks lists being filled by code, so that their handlers store
 * nothing.
 */
#include "editor/topics/fqxMainFrameTopics.h"
#include "editor/theme/fqxThemeFiles.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "app/fqxDialogSME.h"
#include "app/fqxMainForm.h"
#include "app/uqxDataModule.h"
#include "app/uqxDirectoriesDialogs.h"
#include "app/uqxSitePreview.h"
#include "editor/paragraph/fqxFrameBrick.h"
#include "editor/theme/fqxDialogAddFont.h"
#include "editor/theme/fqxThemeAdvancedEditors.h"
#include "editor/theme/fqxThemeBackgroundEditors.h"
#include "editor/theme/fqxThemeBoxEditors.h"
#include "editor/theme/fqxThemeFontEditors.h"
#include "editor/theme/fqxThemeOptionEditors.h"
#include "editor/theme/fqxThemeOptionPages.h"
#include "editor/theme/fqxThemeQuickPanels.h"
#include "editor/theme/fqxThemeSharePanel.h"
#include "editor/theme/fqxThemeSliderPanel.h"
#include "editor/theme/fqxThemeStylePages.h"
#include "editor/theme/fqxThemeTree.h"
#include "editor/topics/uqxChromiumView.h"
#include "editor/topics/uqxDesignAddresses.h"
#include "editor/topics/uqxDesignContext.h"
#include "editor/topics/uqxDesignProfile.h"
#include "editor/topics/uqxDesignWebPage.h"
#include "editor/topics/uqxPasteGesture.h"
#include "editor/topics/uqxTopicListView.h"
#include "editor/topics/uqxTopicsStepParts.h"
#include "editor/topics/uqxVideoFrame.h"
#include "editor/uqxEditorHooks.h"
#include "locale/sNKLocale.h"
#include "locale/uqxTranslate.h"
#include "locale/widgets/uqxTranslateForms.h"
#include "model/uqxDirectories.h"
#include "model/uqxMainServices.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"
#include "model/widgets/uqxTopicListControls.h"
#include "settings/uqxSettings.h"
#include "theme/uqxTheme.h"
#include "theme/uqxThemeCssCodec.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEngineProfile>
#include <QWebEngineView>

using namespace Qt::StringLiterals;
using namespace QxTopicsStep;

namespace {

// Shared by the preview toolbar and the topic toolbar, which lie in the same top row;
// LayoutPreviewArea starts the preview right below it. A control 24 high is centred in it at (36 -
// 24) / 2 = 6.
constexpr int kToolbarHeight = 36;

// Theme elements that a negative tag of the step preselects in the theme editor.
const char *const kThemeElements[] = {
    "site",       "page",       "pagehead",    "toolbar1",    "toolbar1_l",
    "toolbar1_r", "toolbar2",   "toolbar2_l",  "toolbar2_r",  "toolbar3",
    "toolbar3_l", "toolbar3_r", "pagecontent", "slider",      "topic",
    "pagefoot",   "footerfat",  "footersmall", "logo",        "sharebox",
    "searchbox",  "langselect", "menu",        "button-cart", "button-login"};

} // namespace

// Builds the whole step without a browser or a site, either of which may still be absent here.
// Callbacks handed to the editors therefore look up the site and the theme at each call instead of
// keeping a pointer.
TQxMainFrameTopics::TQxMainFrameTopics(QWidget *parent)
    : TQxCustomMainForm(parent)
{
    setObjectName(u"TQxMainFrameTopics"_s);
    FFrameID = 40;
    FLogCData = ProgramServices().Settings().ReadInteger(u"General"_s, u"logcdata"_s, 0);
    FDesignContext = new TQxDesignContext(this);
    // Asked at the moment the context needs it, so the answer follows the current tab and the
    // full-screen button: true only while the topic editor is the current page and the side panel
    // is not switched off.
    FDesignContext->ContentEditorShown = [this] {
        return pgcEditor->currentWidget() == tabEditTopic && !sbtFullScreen->isChecked();
    };
    connect(FDesignContext, &TQxDesignContext::DesignPageRequested, this,
            [this](const QString &designUrl) {
                // Queued, so the selection runs from the event loop after the signal's sender has
                // returned, not in the middle of its work. The slot is found by its name and
                // argument type at run time; renaming WMSelectTopic or changing its parameter
                // breaks this without a compile error.
                QMetaObject::invokeMethod(this, "WMSelectTopic", Qt::QueuedConnection,
                                          Q_ARG(QString, designUrl));
            });
    connect(FDesignContext, &TQxDesignContext::PlaceholderLinkFollowed, this,
            [this](const QUrl &url) {
                // The question waits for the page's navigation test to have ended.
                QMetaObject::invokeMethod(
                    this, [this, url] { PlaceholderLinkFollowed(url); }, Qt::QueuedConnection);
            });

    FramePageControl = new QStackedWidget(this);
    FramePageControl->setObjectName(u"FramePageControl"_s);
    FillWith(this, FramePageControl);
    tabCreateTopic = MakePage(FramePageControl, u"tabCreateTopic"_s);
    tabTopicProps = MakePage(FramePageControl, u"tabTopicProps"_s);
    // The panels of this page have no layout of their own. Its resize events reach eventFilter,
    // which calls LayoutPreviewArea to set their geometry by hand.
    tabTopicProps->installEventFilter(this);
    lbxTopicsArticle = new QListWidget(tabCreateTopic);
    lbxTopicsArticle->setObjectName(u"lbxTopicsArticle"_s);
    lbxTopicsArticle->hide();

    // The order matters: the later builders use widgets of the earlier ones as parents or
    // neighbours. BuildTopicToolbar, for one, takes pnlTopicTB from BuildEditingPage and stacks it
    // under pnlPreviewToolbar from BuildPreviewToolbar.
    BuildEditingPage();
    MakeNewTopicSharedControls();
    BuildNewTopicPage();
    BuildPageOptionPages();
    BuildPreviewToolbar();
    BuildSettingsPanel();
    BuildTopicToolbar();
    BuildThemePages();
    BuildContextMenus();
    BuildDuplicateMenu();
    BuildTopicMenus();
    // Nothing to go back to yet.
    FDesignContext->FGoBackError = true;
    FCurrentTopic = nullptr;
    FDesignContext->FSelBrickOnComplete = nullptr;
    FDesignContext->FItemSelected = nullptr;
    FDesignContext->FBrickSelected = false;
    FNewTopicFromGroup = false;

    btnCustomHead->setVisible(true);
    // The two style buttons are aliases that BuildThemePages takes from FThemePages, so this loop
    // can only run after it.
    for (QToolButton *debug : {btn100Percent, chkCKEditMode, sbtExportStyle, sbtImportStyle})
        debug->setVisible(false);
    for (QFrame *panel : {pnlShare, pnlISBlog, pnlCatalogLayout, pnlGroupLayout, pnlForceRefresh,
                          pnlDisplay, pnlAlbumOptions})
        panel->setAutoFillBackground(false);

    // The paragraph editor scrolls its own panels below its bar.
    FFrameBrick = new TQxFrameBrick(pnlFrameBrick);
    // The editor hands these commands over to the step.
    FFrameBrick->FTopicItemsProps = [this](QObject *Sender) { sbtTopicItemsPropsClick(Sender); };
    FFrameBrick->FDeleteItem = [this](QObject *Sender) { mnuDeleteItemClick(Sender); };
    FFrameBrick->FDeleteTopic = [this](QObject *Sender) { btnRubDeleteClick(Sender); };
    // Plain widget flags make the editor a child embedded in pnlFrameBrick, whatever window flags
    // its own class gave it.
    FFrameBrick->setWindowFlags(Qt::Widget);
    FillWith(pnlFrameBrick, FFrameBrick);
    FFrameBrick->FDesignLanguage = [this] { return EditedLangCode(); };
    FFrameBrick->MapToBrickVal(nullptr, nullptr, nullptr, QString());

    btn100Percent->setToolTip(QString::fromUtf8(N_("100% Width (DEBUG ONLY, for toolbars)")));
    if (FBoxEditors)
        connect(btn100Percent, &QToolButton::clicked, FBoxEditors,
                [this] { FBoxEditors->btn100PercentClick(); });
    TQxThemeBoxEditors::ConnectColorDialogs(this);

    pgcTopic->setCurrentWidget(tabTopicGeneral);
    // Posted by hand, because pgcTopic reports a change of page only when the page really changes,
    // and tabTopicGeneral may already be the current one.
    PostTopicToolbarUpdate();
    SetPreviewDevice(0);

    FramePageControl->setCurrentWidget(tabTopicProps);
    pgcEditor->setCurrentWidget(tabEditTopic);
    AfterConstruction();
    // Captions that join translated words are made after the frame was translated.
    btnSaveThemeAs->setToolTip(_("Save as") + u" / "_s + _("Export"));
    sbtDuplicateTopic->setToolTip(_("Export") + u" / "_s + _("Duplicate this topic"));
    sbtNewTopic->setToolTip(_("Import") + u" / "_s + _("Add a new topic"));
    mnuGroupDelete->setText(_("Delete this group") + u"..."_s);
    SetUpSettingsCaptions();
    SetUpNewTopicCaptions();
    SetPageOptionSamples();
    {
        // The theme files: loading a whole theme and keeping a copy of it.
        TQxThemeFilesHost host;
        host.Theme = [] { return GetCurrentTheme(); };
        host.Site = [this] { return Site(); };
        host.Popup = [this](QMenu *menu, const QPoint &at) { FPopupMenu(menu, at); };
        // A newly loaded theme makes everything read from the old one stale: the tree, the quick
        // panels and the page in the view. The last call loads the page of the current topic
        // again.
        host.Reload = [this] {
            RefreshThemeTree();
            ReloadQuickPanels();
            lbxTopicListClick();
        };
        FThemeFiles = new TQxThemeFiles(btnLoadWebTheme, btnSaveThemeAs, std::move(host), this);
    }
    ApplyToolbarState();
    BindDialogControls();
    // A preview of the site opens on the topic being edited.
    SetPreviewPageHook([this]() -> QString {
        // An empty answer means that no topic is being edited here: there is no site, no topic is
        // selected, or the step shows the page for a new topic instead of the editors.
        TQxSite *site = Site();
        if (!site || !FCurrentTopic || FramePageControl->currentWidget() != tabTopicProps)
            return QString();
        return site->GetPageFN(u"preview"_s, site->FML_LangISO639, FCurrentTopic);
    });
    SetCloseSitePageHook([this] { SiteClosing(); });
}

// Connects the controls that open a dialog with the matching member of the editor hooks. It reads
// the control pointers at once, so it must run after all the builders of the constructor.
void TQxMainFrameTopics::BindDialogControls()
{
    using H = TQxEditorHooks;
    // Actions and widgets need different overloads of BindDialogControl, and the casts choose
    // between them for each control of a mixed list. A null pointer fails both casts and is passed
    // over.
    const auto bind = [](std::initializer_list<QObject *> controls, auto hook) {
        for (QObject *control : controls) {
            if (auto *action = qobject_cast<QAction *>(control))
                BindDialogControl(action, hook);
            else if (auto *widget = qobject_cast<QWidget *>(control))
                BindDialogControl(widget, hook);
        }
    };
    bind({sbtEditMenu, mnuGroupTopicEdit}, &H::DialogSiteMenu);
    bind({btnCustomTags, btnCustomHead, mnuGroupItemEditMeta}, &H::DialogMetaProps);
    bind({mnuGroupItemUngroup}, &H::DialogDeleteTopicGroup);
    bind({btnSelectUsers}, &H::DialogSelectUserAccounts);
    bind({htmToggleParagConfig}, &H::DialogToggleParagConfig);
    bind({htmLocalMenuConfig}, &H::DialogTopicMenu);
    bind({sbtWatermarkPics, mnuPicsWatermark, mnuProductsWatermark, mnuItemsWatermark},
         &H::DialogWatermark);
    bind({mnuSaveItemAsPDF, mnuSaveAsPDF}, &H::DialogPrintSaveAsPdf);
    bind({mnuAddProduct}, &H::DialogAddProduct);
    bind({mnuImportProducts, mnuTopicItemsImport}, &H::DialogImportCatalogs);
    bind({mnuExportProducts, mnuTopicItemsExport}, &H::DialogExportCatalogs);
    bind({mnuDuplicatePicture, mnuDuplicateProduct, mnuDuplicateItem, mnuTopicItemsDuplicate},
         &H::DialogDuplicateItem);
    bind({mnuTopicParagBookmark, mnuTopicParagDate}, &H::DialogParagProps);
    bind({PDFfile1}, &H::DialogParagPDFOptions);
}

TQxMainFrameTopics::~TQxMainFrameTopics()
{
    // Both hooks hold this frame in their lambdas and would call into a destroyed object if they
    // stayed set. The browsers are then released here, while the child widgets still exist,
    // because the destruction of children by Qt would not keep the order that page and profile
    // need.
    SetPreviewPageHook(nullptr);
    SetCloseSitePageHook(nullptr);
    FDesignContext->SetSite(nullptr);
    ReleaseBrowsers();
}

// Construction

void TQxMainFrameTopics::BuildEditingPage()
{
    // Two stacks are nested: pgcEditor switches between topic, theme and quick theme editing, and
    // pgcTopic, inside the topic page, between the topic's settings and the paragraph editor. The
    // outer stack is in no layout; LayoutPreviewArea gives it its place.
    pgcEditor = new QStackedWidget(tabTopicProps);
    pgcEditor->setObjectName(u"pgcEditor"_s);
    tabEditTopic = MakePage(pgcEditor, u"tabEditTopic"_s);
    tabEditTheme = MakePage(pgcEditor, u"tabEditTheme"_s);
    tabEditThemeQuick = MakePage(pgcEditor, u"tabEditThemeQuick"_s);

    pgcTopic = new QStackedWidget(tabEditTopic);
    pgcTopic->setObjectName(u"pgcTopic"_s);
    FillWith(tabEditTopic, pgcTopic);
    tabTopicGeneral = MakePage(pgcTopic, u"tabTopicGeneral"_s);
    tabFrameBrick = MakePage(pgcTopic, u"tabFrameBrick"_s);
    // The topic toolbar depends on which of the two pages shows, so both branches end in a posted
    // update of it.
    connect(pgcTopic, &QStackedWidget::currentChanged, this, [this](int) {
        if (pgcTopic->currentWidget() == tabFrameBrick)
            tabFrameBrickShow();
        else
            tabTopicGeneralShow();
    });
    pnlTopicTB = MakePanel(tabTopicGeneral, u"pnlTopicTB"_s);
    pnlTopicTB->setFixedHeight(kToolbarHeight);
    sbxTopic = new QScrollArea(tabTopicGeneral);
    sbxTopic->setObjectName(u"sbxTopic"_s);
    sbxTopic->setWidgetResizable(true);
    sbxTopic->setFrameShape(QFrame::NoFrame);
    auto *generalLayout = new QVBoxLayout(tabTopicGeneral);
    generalLayout->setContentsMargins(0, 0, 0, 0);
    generalLayout->setSpacing(0);
    generalLayout->addWidget(pnlTopicTB);
    generalLayout->addWidget(sbxTopic, 1);
    pnlFrameBrick = new QWidget(tabFrameBrick);
    pnlFrameBrick->setObjectName(u"pnlFrameBrick"_s);
    FillWith(tabFrameBrick, pnlFrameBrick);

    pnlPreview = MakePanel(tabTopicProps, u"pnlPreview"_s);
    crwPreview = new QWidget(pnlPreview);
    crwPreview->setObjectName(u"crwPreview"_s);
    // The browser keeps a device's width, centred, or fills the panel: placed on each resize.
    pnlPreview->setProperty("Tag", -1);
    pnlPreview->installEventFilter(this);
    shpLeft = MakePanel(pnlPreview, u"shpLeft"_s);
    shpRight = MakePanel(pnlPreview, u"shpRight"_s);
    for (QFrame *edge : {shpLeft, shpRight}) {
        edge->setFixedWidth(1);
        edge->setFrameShape(QFrame::VLine);
        edge->setVisible(false);
    }
    // The layout stays empty until CreateBrowsers adds the web view to it, so it has to exist
    // before the first activation.
    auto *browserLayout = new QVBoxLayout(crwPreview);
    browserLayout->setContentsMargins(0, 0, 0, 0);

    crwWireFrames = new QWidget(tabCreateTopic);
    crwWireFrames->setObjectName(u"crwWireFrames"_s);
    auto *wireLayout = new QVBoxLayout(crwWireFrames);
    wireLayout->setContentsMargins(0, 0, 0, 0);
}

// Makes the controls of the bar but places none of them; LayoutToolbar does that, since the
// visible set and the order differ between topic and theme editing.
void TQxMainFrameTopics::BuildPreviewToolbar()
{
    pnlPreviewToolbar = MakePanel(tabTopicProps, u"pnlPreviewToolbar"_s);
    pnlPreviewToolbar->setFixedHeight(kToolbarHeight);
    pnlPreviewToolbar->installEventFilter(this);
    QWidget *bar = pnlPreviewToolbar;
    btnBrowseBack = MakeButton(bar, u"btnBrowseBack"_s, N_("Back to previous page"));
    btnBrowseBack->setEnabled(false);
    connect(btnBrowseBack, &QToolButton::clicked, this, [this] { btnBrowseBackClick(); });
    cbxTopicList = new TQxTopicComboBox(bar);
    cbxTopicList->setObjectName(u"cbxTopicList"_s);
    cbxTopicList->setToolTip(u"List of topics"_s);
    cbxTopicList->setMaxVisibleItems(30);
    // The entries are names from the user's site, not texts of the program, so a translation of
    // the form has to leave them alone.
    ExcludeFromTranslation(cbxTopicList);
    auto *entries = new TQxTopicListDelegate(cbxTopicList);
    entries->FSite = [this]() -> const TQxSite * { return Site(); };
    // The file names of the language being edited, when it is not the site's first.
    entries->FLanguageCode = [this] {
        // The main window's language list counts when there is a main window, else the list of
        // this step. Entry 0 is the site's first language and gives an empty code, as does a
        // disabled list; EditedLangCode, by contrast, returns the code of entry 0 too.
        QComboBox *langs = MainWindow() ? MainWindow()->cbxLangs : cbxLangs;
        return langs->isEnabled() && langs->currentIndex() > 0 ? CodeOfEntry(langs->currentText())
                                                               : QString();
    };
    cbxTopicList->setItemDelegate(entries);
    // The activated signal comes only from a choice of the user, also when the same entry is
    // chosen again. Code that calls setCurrentIndex therefore loads nothing by itself and has to
    // call lbxTopicListClick, as OnActivate and WMSelectTopic do.
    connect(cbxTopicList, &QComboBox::activated, this, [this](int) { lbxTopicListClick(); });
    sbtReload = MakeButton(bar, u"sbtReload"_s, N_("Reload page"));
    connect(sbtReload, &QToolButton::clicked, this, [this] { sbtReloadClick(); });
    edtFindText = new QLineEdit(bar);
    edtFindText->setObjectName(u"edtFindText"_s);
    edtFindText->setPlaceholderText(_("Search"));
    edtFindText->setFixedSize(120, 24);
    sbtFindText = MakeButton(bar, u"sbtFindText"_s, N_("Search for text in this page"));
    sbtNewTopic = MakeButton(bar, u"sbtNewTopic"_s, N_("Add a new topic"));
    connect(sbtNewTopic, &QToolButton::clicked, this,
            [this] { nklStartNewTopicClick(sbtNewTopic); });
    sbtEditMenu = MakeButton(bar, u"sbtEditMenu"_s, N_("Edit menu"));
    sbtTopicProps = MakeButton(bar, u"sbtTopicProps"_s, N_("Topic settings"));
    connect(sbtTopicProps, &QToolButton::clicked, this,
            [this] { pgcTopic->setCurrentWidget(tabTopicGeneral); });
    sbtDuplicateTopic = MakeButton(bar, u"sbtDuplicateTopic"_s, N_("Duplicate this topic"));
    sbtDelTopic = MakeButton(bar, u"sbtDelTopic"_s, N_("Delete this topic"));
    connect(sbtDelTopic, &QToolButton::clicked, this, [this] { btnRubDeleteClick(sbtDelTopic); });
    sbtLanguages = MakeButton(bar, u"sbtLanguages"_s, N_("Languages"));
    sbtDevices = MakeButton(bar, u"sbtDevices"_s, N_("Devices"));
    sbtFullScreen = MakeButton(bar, u"sbtFullScreen"_s, N_("Preview/Design"));
    sbtFullScreen->setCheckable(true);
    // Only a click reaches chkCEClick. Code that calls setChecked on this button must update the
    // settings and the layout itself, which is what ShowSidePanel does.
    connect(sbtFullScreen, &QToolButton::clicked, this, [this] { chkCEClick(); });
    btnLoadWebTheme = MakeButton(bar, u"btnLoadWebTheme"_s, N_("Open"));
    btnSaveThemeAs = MakeButton(bar, u"btnSaveThemeAs"_s, N_("Save as"));
    btnThemeUndo = MakeButton(bar, u"btnThemeUndo"_s, N_("Undo"));
    btn100Percent = MakeButton(bar, u"btn100Percent"_s, "100%");
    chkCKEditMode = MakeButton(bar, u"chkCKEditMode"_s, N_("Inline Edit (DEBUG)"));
    chkCKEditMode->setCheckable(true);
    BuildToolbarControls();

    const struct
    {
        QToolButton *button;
        const char *icon;
    } icons[] = {{btnBrowseBack, "arrow-left-bold"},
                 {sbtReload, "refresh"},
                 {sbtFindText, "magnify"},
                 {sbtNewTopic, "file-document-plus-outline"},
                 {sbtEditMenu, "menu"},
                 {sbtTopicProps, "cog-outline"},
                 {sbtDuplicateTopic, "content-copy"},
                 {sbtDelTopic, "trash-can-outline"},
                 {sbtLanguages, "translate"},
                 {sbtDevices, "monitor-cellphone"},
                 {sbtFullScreen, "eye-outline"},
                 {btnLoadWebTheme, "folder-open-outline"},
                 {btnSaveThemeAs, "content-save"},
                 {btnThemeUndo, "undo"}};
    // The icon name is kept on the button as a property, so ApplyIcons can be run again without
    // this table. Buttons without an entry, such as btn100Percent, keep their text.
    for (const auto &entry : icons)
        entry.button->setProperty("qxIcon", QString::fromLatin1(entry.icon));
    ApplyIcons();
}

void TQxMainFrameTopics::ApplyIcons()
{
    // Without the data module the buttons simply stay without icons; their stored names remain for
    // a later call.
    TDataModule1 *icons = DataModule1();
    if (!icons)
        return;
    for (QToolButton *button : pnlPreviewToolbar->findChildren<QToolButton *>()) {
        const QString name = button->property("qxIcon").toString();
        if (!name.isEmpty())
            button->setIcon(icons->Icon(name));
    }
}

void TQxMainFrameTopics::BuildTopicToolbar()
{
    // The topic toolbar shares the top row with the preview toolbar, which lies over it and
    // leaves the room of the toolbar's buttons free; UpdateTopicToolbar places both.
    if (QLayout *layout = tabTopicGeneral->layout())
        layout->removeWidget(pnlTopicTB);
    // The toolbar must become a sibling of pnlPreviewToolbar first, because stackUnder only orders
    // widgets of the same parent. Leaving it in the old layout would let that layout go on moving
    // it.
    pnlTopicTB->setParent(tabTopicProps);
    pnlTopicTB->stackUnder(pnlPreviewToolbar);
    // Whatever of the topic toolbar lies under the preview toolbar stays hidden.
    pnlPreviewToolbar->setAutoFillBackground(true);
    const int top = (kToolbarHeight - kButtonSize) / 2;
    sbtTopicItemsProps = MakeButton(pnlTopicTB, u"sbtTopicItemsProps"_s, N_("Topic actions"));
    sbtTopicItemsProps->move(0, top);
    sbtTopicItemsProps->hide();
    sbtBizSettings = MakeButton(pnlTopicTB, u"sbtBizSettings"_s, N_("e-Commerce settings"));
    sbtBizSettings->move(sbtTopicItemsProps->width(), top);
    sbtBizSettings->hide();
    connect(sbtBizSettings, &QToolButton::clicked, this, [this] { sbtBizSettingsClick(); });
    lblTopicName = new QLabel(pnlTopicTB);
    lblTopicName->setObjectName(u"lblTopicName"_s);
    ExcludeFromTranslation(lblTopicName);
    lblTopicName->move(8, top);
    lblTopicName->hide();
}

// Creates the theme pages once and then a set of editors that work on the controls of those pages.
// Each editor reaches the frame only through the callbacks of its host, so a new need of an editor
// means a new callback here. The font and option editors come before the quick panels, which
// receive both by reference.
void TQxMainFrameTopics::BuildThemePages()
{
    auto *layout = new QVBoxLayout(tabEditTheme);
    layout->setContentsMargins(0, 0, 0, 0);
    FThemePages = new TQxThemeStylePages(FUpdating, tabEditTheme);
    layout->addWidget(FThemePages, 1);
    // This is a second pointer to a control of FThemePages, not a control of its own; the same
    // holds for lbxBtnStyles, lbxSlides and the other names assigned from FThemePages below.
    cbxFontF = FThemePages->cbxFontF;
    FFontEditors = new TQxThemeFontEditors(*FThemePages, FUpdating, ThemeFontHost(), this);
    TQxThemeAdvancedHost advancedHost;
    advancedHost.SetStyle = [this](const QString &prop, const QString &value) {
        SetSelectedElementStyle(prop, value);
    };
    advancedHost.ReloadPage = [this] { sbtReloadClick(); };
    FAdvancedEditors = new TQxThemeAdvancedEditors(*FThemePages, FUpdating, advancedHost, this);
    // The host in braces is filled by position: theme, site, reload. Two of its members could be
    // swapped only together with the order of the fields in the host type.
    FOptionEditors = new TQxThemeOptionEditors(
        *FThemePages, FUpdating,
        {[] { return GetCurrentTheme(); }, [this] { return Site(); }, [this] { sbtReloadClick(); }},
        this);
    // A shift the option editors hold back is shown only once a design page is complete, so it
    // waits for this signal.
    connect(this, &TQxMainFrameTopics::DesignPageCompleted, FOptionEditors,
            [this] { FOptionEditors->ShowPendingShift(); });
    FBackgroundEditors =
        new TQxThemeBackgroundEditors(*FThemePages, FUpdating,
                                      {[this](const QString &prop, const QString &value) {
                                           SetSelectedElementStyle(prop, value);
                                       },
                                       [] { return GetCurrentTheme(); },
                                       {}},
                                      this);
    FSliderPanel = new TQxThemeSliderPanel(*FThemePages, FUpdating, ThemeSliderHost(), this);
    {
        TQxThemeQuickHost host;
        host.Theme = [] { return GetCurrentTheme(); };
        host.Site = [this] { return Site(); };
        host.ReloadPage = [this] { sbtReloadClick(); };
        host.ChoosePicture = [this](const QString &folder) { return AskWebPicture(this, folder); };
        host.GotoFrame = [this](int frame, int tag) {
            if (TQxMainForm *main = MainWindow())
                main->GotoFrame(frame, tag);
        };
        host.ShowStylePage = [this](QWidget *page) {
            FThemePages->pgcStyle->setCurrentWidget(page);
        };
        host.SetThemeMode = [] { QxSettings::SetThemeEditing(true); };
        FQuickPanels = new TQxThemeQuickPanels(*FThemePages, *FFontEditors, *FOptionEditors,
                                               FUpdating, std::move(host), this);
    }
    {
        TQxThemeShareHost host;
        host.Theme = [] { return GetCurrentTheme(); };
        host.Site = [this] { return Site(); };
        // Tag -20 makes OnActivate compute element 20 - 1 = 19, which is "sharebox" in
        // kThemeElements. When the step is already active only the selector is set, and without a
        // main window the step is not switched either.
        host.SelectSharebox = [this] {
            // Activating the step again would reload it while the user works in it.
            if (TQxMainForm *main = MainWindow(); main && main->GetActiveFrame() != this)
                main->GotoFrame(40, -20);
            SetThmCurrSelector(u"sharebox"_s);
        };
        host.ReloadPage = [this] { sbtReloadClick(); };
        host.ChoosePicture = [this] { return AskWebPicture(this, QString()); };
        host.OpenHelp = [this](int linkNumber) { OpenHelpLink(linkNumber); };
        FSharePanel = new TQxThemeSharePanel(*FThemePages, FUpdating, std::move(host), this);
    }
    {
        TQxThemeOptionPagesHost host;
        host.SetStyle = [this](const QString &prop, const QString &value) {
            SetSelectedElementStyle(prop, value);
        };
        host.Theme = [] { return GetCurrentTheme(); };
        host.Site = [this] { return Site(); };
        host.Language = [this] { return EditedLangCode(); };
        host.ReloadPage = [this] { sbtReloadClick(); };
        FOptionPages = new TQxThemeOptionPages(*FThemePages, FUpdating, std::move(host), this);
    }
    connect(FThemePages->sbtAddFont, &QToolButton::clicked, this, [this] { sbtAddFontClick(); });
    lbxBtnStyles = FThemePages->lbxBtnStyles;
    sbtExportStyle = FThemePages->sbtExportStyle;
    sbtImportStyle = FThemePages->sbtImportStyle;
    lbxSlides = FThemePages->lbxSlides;
    cbxSliderTopics = FThemePages->cbxSliderTopics;
    // This signal also fires when code fills the list. The handler relies on FUpdating to tell
    // that from a choice of the user, so a refill must set the flag, as OnActivate does.
    connect(cbxSliderTopics, &QComboBox::currentIndexChanged, this,
            [this](int) { cbxSliderTopicsChange(); });

    auto *quick = new QVBoxLayout(tabEditThemeQuick);
    quick->setContentsMargins(0, 0, 0, 0);
    quick->addStretch(1);
    BuildThemeQuickSettings();
    BuildThemeTree();

    // The font families: the program's list, whose first line is the blank "no family", then its
    // font archives.
    QFile fonts(TemplatesFontsDir() + u"fonts.txt"_s);
    // Only the first line may be blank; later blank lines, such as the one after a final line
    // break, are dropped. The blank entry 0 matters to the archives, which AddWebFontArchives
    // inserts right behind it. If the file cannot be opened, the list holds the archives alone.
    if (fonts.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const QStringList families = QString::fromUtf8(fonts.readAll()).split(u'\n');
        for (qsizetype i = 0; i < families.size(); ++i)
            if (i == 0 || !families.at(i).trimmed().isEmpty())
                cbxFontF->addItem(families.at(i).trimmed());
    }
    AddWebFontArchives(cbxFontF);
}

QString TQxMainFrameTopics::TemplatesFontsDir()
{
    return ProgramServices().TemplatesDir() + u"fonts/"_s;
}

// Services

TQxSite *TQxMainFrameTopics::Site() const
{
    // Null while no site is open, so callers test the result before they use it.
    return QxMainServices().FCurrentSite;
}

TQxMainForm *TQxMainFrameTopics::MainWindow() const
{
    // Null when the services object is not the main window itself; callers have to allow for that
    // and then skip what needs the window.
    return dynamic_cast<TQxMainForm *>(&QxMainServices());
}

int TQxMainFrameTopics::OnContextHelp()
{
    QWidget *page = FramePageControl->currentWidget();
    return page == tabCreateTopic || page == tabTopicProps ? 37
                                                           : TQxCustomMainForm::OnContextHelp();
}

bool TQxMainFrameTopics::IsSidePanelVisible()
{
    // Read from the geometry, not from the button: LayoutPreviewArea puts the preview at
    // FPreviewLeft beside the editors and at 0 without them. After a change of the button the
    // answer is therefore the old one until the layout has run.
    return pnlPreview->x() != 0;
}

bool TQxMainFrameTopics::IsEditorActive() const
{
    return pgcEditor->currentWidget() == tabEditTopic;
}

bool TQxMainFrameTopics::UseLeftSidebar() const
{
    TQxSite *site = Site();
    return site && site->FNewTheme && !site->FNewTheme->GetSidebarRight();
}

void TQxMainFrameTopics::PostTopicToolbarUpdate()
{
    // Queued by name, so the update runs after the current event, when tab, topic and geometry
    // have settled. Posts are not merged: three calls in one event give three updates.
    QMetaObject::invokeMethod(this, "WMUpdateMainTopicButtons", Qt::QueuedConnection);
}

void TQxMainFrameTopics::WMUpdateMainTopicButtons()
{
    // The topic toolbar follows the shown topic, paragraph and tab.
    ++FToolbarUpdates;
    UpdateTopicToolbar();
}

void TQxMainFrameTopics::tabFrameBrickShow()
{
    PostTopicToolbarUpdate();
}

void TQxMainFrameTopics::tabTopicGeneralShow()
{
    PostTopicToolbarUpdate();
}

void TQxMainFrameTopics::nklCreateTopicCancelClick()
{
    // Forgets the placeholder link that PlaceholderLinkFollowed noted; otherwise a topic created
    // later for another reason could still be tied to that link.
    FParentTopicLink = nullptr;
    FParentTopicLinkRef.clear();
    ShowEditingPage(true);
}

void TQxMainFrameTopics::ShowEditingPage(bool bEditing)
{
    FramePageControl->setCurrentWidget(bEditing ? tabTopicProps : tabCreateTopic);
}

void TQxMainFrameTopics::sbtBizSettingsClick()
{
    // The paragraph editor's shop menu belongs to its product panels.
    if (QMenu *menu = FFrameBrick->findChild<QMenu *>(u"popBIZsettings"_s))
        menu->popup(sbtBizSettings->mapToGlobal(QPoint(0, sbtBizSettings->height())));
}

QString TQxMainFrameTopics::GrabVideoFrame(const QString &VideoFile, int Second) const
{
    TQxSite *site = Site();
    if (!site || VideoFile.isEmpty())
        return QString();
    // The leading colons are needed: inside the class the plain name finds this method, which
    // hides the free function.
    return ::GrabVideoFrame(site->FDirData + u"_capturetmp/"_s, VideoFile, Second);
}

void TQxMainFrameTopics::cbxSliderTopicsChange()
{
    TQxSite *site = Site();
    if (FUpdating || !site || !site->FNewTheme || cbxSliderTopics->currentIndex() < 0 ||
        !lbxSlides->currentItem())
        return;
    // Slides are numbered from 1 in the theme, while list rows start at 0, so the first row is
    // slide 1.
    const int slide = lbxSlides->currentRow() + 1;
    const TQxPageRef page = TopicListEntryPage(cbxSliderTopics, cbxSliderTopics->currentIndex());
    // Entry 0 is the blank line for "no topic" and stores an empty id, as does an entry whose page
    // has no topic. Any other entry stores the id of its topic, not its position, which would
    // shift when the topic list changes.
    site->FNewTheme->SetSlideTopic(slide, cbxSliderTopics->currentIndex() == 0 || !page.Topic()
                                              ? QString()
                                              : page.Topic()->GetTopicUID());
}

void TQxMainFrameTopics::sbtAddFontClick()
{
    // The callback rebuilds only the archive part of the font list: the old archive entries go
    // first, so that none is listed twice after the new font is added.
    AddWebFontByDialog(MainWindow(), [this] {
        ClearWebFontEntries(cbxFontF);
        AddWebFontArchives(cbxFontF);
    });
}

void TQxMainFrameTopics::ClearWebFontEntries(QComboBox *list) const
{
    // Refilling the list is no choice of a font: its handler stays out of it.
    const QSignalBlocker quiet(list);
    // The archives stand from entry 1 up to the first entry that starts with a quote or an
    // asterisk. With a blank line, "A", "B" and then a quoted family, two rounds remove "A" and
    // "B" and the third stops. Entry 0 stays in every case; if no later entry starts with one of
    // the two signs, all but entry 0 go.
    while (list->count() >= 2 && !list->itemText(1).startsWith(u'\'') &&
           !list->itemText(1).startsWith(u'*'))
        list->removeItem(1);
}

void TQxMainFrameTopics::AddWebFontArchives(QComboBox *list) const
{
    // The user's fonts and the program's, an archive of both listed once.
    const QStringList archives = WebFontArchiveNames();
    const QSignalBlocker quiet(list);
    // Inserts behind the blank first entry, or at 0 in an empty list. Two archives thus become
    // entries 1 and 2 in their given order, and the families move on to 3. ClearWebFontEntries
    // counts on this block starting at 1.
    const int at = list->count() > 0 ? 1 : 0;
    for (int i = 0; i < archives.size(); ++i)
        list->insertItem(at + i, archives.at(i));
}

// Activation

void TQxMainFrameTopics::OnActivate(bool bActivate, int Tag)
{
    // Starts each activation with handlers enabled. The context receives the site even when it is
    // null, so that it does not keep the one shown before.
    FUpdating = false;
    TQxSite *site = Site();
    FDesignContext->SetSite(site);
    if (!site)
        return;
    // Leaving the step only drops the selected topic. The browser stays alive, so a return to the
    // same site finds it again.
    if (!bActivate) {
        SelectTopic(TQxPageRef(), false);
        ApplyToolbarState();
        return;
    }
    // What a site's design pages store stays with that site: the design browser of another site,
    // or of one closed since, goes with its profile, and this site's is made anew.
    if (crmPreview && FDesignBrowserSite != site)
        ReleaseDesignBrowser();
    CreateBrowsers();
    FDesignBrowserSite = site;
    // Must follow CreateBrowsers, which makes the profile that this sets. It runs on each
    // activation and so picks up a changed setting or changed languages of the site.
    ApplySpellChecking();
    sbtFullScreen->setChecked(false);
    FillLangList();
    // Bound after CreateBrowsers for the same reason: the view wrapper handed to the theme may
    // have been made anew just above.
    if (site->FNewTheme)
        site->FNewTheme->BindView(FChromiumView);
    QxSettings::SetThemeEditing(false);

    // The tag chooses the mode: 1 or a negative value edits the theme, 53 opens the introduction
    // page, any other value from 2 to 59 starts a new topic, and the rest, 0 or 60 and above,
    // edits topics.
    if (Tag == 1 || Tag < 0) {
        if (FThemeTree->FModel->rowCount() == 0)
            RefreshThemeTree();
        if (Tag < 0) {
            // Negative tags count from -1: -1 gives element 0, "site", and -25 gives element 24,
            // "button-login", the last one. A lower tag selects no element but still opens theme
            // editing.
            const int element = -Tag - 1;
            if (element < int(std::size(kThemeElements))) {
                SetThmCurrSelector(QString::fromLatin1(kThemeElements[element]));
                SetThemeEditMode(false, true);
            }
        }
        // After a complete activation has set FSkipOnActivate, a return to a theme editor that is
        // still the current page ends here, so neither the topic list is rebuilt nor the page
        // loaded again.
        if (FSkipOnActivate && pgcEditor->currentWidget() != tabEditTopic)
            return;
        ++FThemeSetups;
        if (pgcEditor->currentWidget() != tabEditTheme)
            btnThemeEditModeClick();
        // The casts give all pointers one type; a braced list of buttons and a stack would not
        // deduce a common one for the loop.
        for (QWidget *shown :
             {static_cast<QWidget *>(btnLoadWebTheme), static_cast<QWidget *>(btnSaveThemeAs),
              static_cast<QWidget *>(btnThemeUndo), static_cast<QWidget *>(pgcEditor)})
            shown->setVisible(true);
        QxSettings::SetDesignEditing(false);
        QxSettings::SetThemeEditing(true);
        {
            // Filling the list changes its current index. Without the flag cbxSliderTopicsChange
            // would take that for a choice and write a topic into the selected slide.
            const QScopedValueRollback<bool> updating(FUpdating, true);
            FillListCtrl(*site->FTopicList, cbxSliderTopics);
            if (cbxSliderTopics->count() > 0)
                cbxSliderTopics->setItemText(0, QString());
        }
    } else if (Tag == 53) {
        // This has to be tested before the range below, which contains 53 as well.
        nklSiteIntroPageClick();
        return;
    } else if (Tag >= 2 && Tag <= 59) {
        nklStartNewTopicClick();
        return;
    } else {
        pgcEditor->setCurrentWidget(tabEditTopic);
        for (QWidget *hidden :
             {static_cast<QWidget *>(btnLoadWebTheme), static_cast<QWidget *>(btnSaveThemeAs),
              static_cast<QWidget *>(btnThemeUndo)})
            hidden->setVisible(false);
        sbtFullScreen->setChecked(false);
        QxSettings::SetDesignEditing(true);
    }

    // Runs after the branches above have set the editing mode, because LayoutPreviewArea places
    // the bar and the editors differently for topics and theme.
    ArrangePreviewArea();
    // The entry is remembered as a page, not as an index, because ResetTopicList may rebuild the
    // list in another order or without that page.
    const TQxPageRef remembered =
        cbxTopicList->currentIndex() >= 1
            ? TopicListEntryPage(cbxTopicList, cbxTopicList->currentIndex())
            : TQxPageRef();
    const bool hadEntry = cbxTopicList->currentIndex() >= 1;
    if (!FSkipOnActivate)
        ResetTopicList();
    {
        const QScopedValueRollback<bool> updating(FUpdating, true);
        // The remembered page is looked up in the rebuilt list. If there was none or it is gone,
        // entry 1, the first real one, is taken when it exists; entry 0 stands for no topic.
        cbxTopicList->setCurrentIndex(hadEntry ? TopicListIndexOf(cbxTopicList, remembered) : -1);
        if (cbxTopicList->currentIndex() < 0 && cbxTopicList->count() > 1)
            cbxTopicList->setCurrentIndex(1);
    }
    if (cbxTopicList->currentIndex() < 1) {
        ShowEditingPage(false);
    } else {
        ShowEditingPage(true);
        // The spin boxes mirror the indexes of the layout lists: five layouts give the range 0 to
        // 4. An empty list gives 0 to 0 instead of a negative maximum.
        spinCatalogLayout->setRange(0, std::max(0, cbxCatalogLayout->count() - 1));
        spinGroupLayout->setRange(0, std::max(0, cbxGroupLayout->count() - 1));
    }
    // Tags from 2 to 59 have returned above, so here 60 means entry 1, 61 entry 2 and so on. A tag
    // beyond the end of the list leaves the remembered entry selected.
    if (Tag > 1 && Tag - 59 < cbxTopicList->count())
        cbxTopicList->setCurrentIndex(Tag - 59);
    // Called directly, since the changes of the index above do not emit the signal of a user's
    // choice. It loads the page and selects the topic.
    lbxTopicListClick();
    FSkipOnActivate = true;
    ApplyToolbarState();
}

void TQxMainFrameTopics::CreateBrowsers()
{
    // An existing design browser is kept. OnActivate has already released it when it belonged to
    // another site, so one that is left here fits the site.
    if (crmPreview)
        return;
    // Stays false until the last line of this method; the handler of loadFinished ignores loads
    // that end while the browser is only half set up.
    FCrmCreated = false;
    if (!crmWireFrames)
        CreateModelBrowser();

    // Each object is built on the one before: profile, page, view, then the wrapper that the
    // paragraph editor works through. ReleaseDesignBrowser takes them down in the opposite order.
    FDesignProfile = MakeDesignProfile(FDesignContext);
    FPreviewPage = new TQxDesignWebPage(FDesignProfile, FDesignContext);
    FPreviewPage->SetMessageReceiver(this);
    FPreviewPage->AnswerEditorCommand = [this](TQxDesignWebPage &, const QString &text,
                                               QString &answer) {
        return AnswerEditorCommand(text, answer);
    };
    crmPreview = new QWebEngineView(crwPreview);
    crmPreview->setObjectName(u"crmPreview"_s);
    crmPreview->setPage(FPreviewPage);
    crwPreview->layout()->addWidget(crmPreview);
    InstallPreviewContextMenu();
    FChromiumView = new TQxChromiumView(FPreviewPage, crmPreview);
    FFrameBrick->SetView(FChromiumView);

    connect(FPreviewPage, &QWebEnginePage::loadFinished, this, [this](bool) {
        if (!FCrmCreated || !crmPreview)
            return;
        // A refused navigation leaves no entry in the history: the back button simply follows
        // it, and a page that loaded ends what the refusal marked.
        FDesignContext->FGoBackError = false;
        // The button is changed by a queued call and only when its state differs, so a load that
        // leaves the history as it was posts nothing. The value travels as an int because the slot
        // takes one: 1 enables the button.
        const int canGoBack = FPreviewPage->history()->canGoBack() ? 1 : 0;
        if (btnBrowseBack->isEnabled() != bool(canGoBack))
            QMetaObject::invokeMethod(this, "WMPreviewLoadingStateChange", Qt::QueuedConnection,
                                      Q_ARG(int, canGoBack));
    });
    connect(FPreviewPage, &QWebEnginePage::renderProcessTerminated, this,
            [](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                if (!DebugMode())
                    return;
                // The names follow the order of Qt's status values from 0 to 3, so the value
                // serves as the index; anything outside that range is logged as "Unknown".
                static const char *const names[] = {"Normal", "Abnormal", "Crashed", "Killed"};
                const int at = int(status);
                LogEvent(u"OnRenderProcessTerminated("_s +
                         QString::fromLatin1(at >= 0 && at < 4 ? names[at] : "Unknown") + u')');
            });
    InstallKeyForwarding();
    // A browser made anew for another site shows it at the zoom chosen.
    tbZoomChange();
    // The gesture watcher outlives a change of site. It is made once and then pointed at each new
    // view.
    if (!FPasteGesture)
        FPasteGesture = new TQxPasteGesture(this);
    FPasteGesture->Watch(crmPreview);
    FCrmCreated = true;
}

void TQxMainFrameTopics::ApplySpellChecking()
{
    if (!FDesignProfile)
        return;
    TQxSite *site = Site();
    const bool on =
        ProgramServices().Settings().ReadBool(u"General"_s, u"SpellChecking"_s, true) && site;
    // The site is read only when it exists, because that test is part of the flag. A text such as
    // "en-US,,de-DE" gives two languages, since empty parts are skipped; with none left, spell
    // checking is switched off as a whole.
    const QStringList languages =
        on ? site->GetSpellCheckingLanguages().split(u',', Qt::SkipEmptyParts) : QStringList();
    FDesignProfile->setSpellCheckEnabled(!languages.isEmpty());
    FDesignProfile->setSpellCheckLanguages(languages);
}

QString TQxMainFrameTopics::EditedLangCode() const
{
    // Empty when there is no main window, its list is disabled or nothing is selected. Callers
    // pass the empty code on as it is.
    QComboBox *langs = MainWindow() ? MainWindow()->cbxLangs : nullptr;
    if (!langs || !langs->isEnabled() || langs->currentIndex() < 0)
        return QString();
    return CodeOfEntry(langs->currentText());
}

// The side panel and the preview

void TQxMainFrameTopics::ArrangePreviewArea()
{
    // The geometry is set at once, while the topic toolbar follows by a queued call and so sees
    // the final positions.
    LayoutPreviewArea();
    PostTopicToolbarUpdate();
}

void TQxMainFrameTopics::LayoutPreviewArea()
{
    // A negative value means that the divider has no position yet. The default width is taken once
    // and then kept across layouts.
    if (FPreviewLeft < 0)
        FPreviewLeft = FEditorWidth;
    const bool side = !sbtFullScreen->isChecked();
    pgcEditor->setVisible(side);
    const int width = tabTopicProps->width();
    const int height = tabTopicProps->height();
    const int previewTop = kToolbarHeight;
    if (side) {
        // With a page 1200 wide and FPreviewLeft at 400, the preview gets x 400, y 36 and a width
        // of 800. In a window narrower than the editors the width stops at 0 instead of turning
        // negative.
        pnlPreview->setGeometry(FPreviewLeft, previewTop, std::max(0, width - FPreviewLeft),
                                std::max(0, height - previewTop));
        // While topics are edited the bar spans the full width and the editors begin below it at
        // 36. While the theme is edited the bar covers only the preview and the editors use the
        // full height from 0.
        const bool content = QxSettings::DesignEditing();
        if (content)
            pnlPreviewToolbar->setGeometry(-1, 0, width + 1, kToolbarHeight);
        else
            pnlPreviewToolbar->setGeometry(FPreviewLeft, 0, pnlPreview->width(), kToolbarHeight);
        const int editorTop = content ? kToolbarHeight : 0;
        pgcEditor->setGeometry(0, editorTop, FPreviewLeft, std::max(0, height - editorTop));
    } else {
        pnlPreview->setGeometry(0, previewTop, width, std::max(0, height - previewTop));
        pnlPreviewToolbar->setGeometry(-1, 0, width + 1, kToolbarHeight);
    }
    // Called directly because the bar sends a resize event only if its size changed, while its
    // buttons may have changed without that.
    LayoutToolbar();
}

void TQxMainFrameTopics::ShowSidePanel(bool bShow)
{
    // Nothing to do when the panel is already in the wanted state. Otherwise the button, the
    // stored setting and the layout are changed in turn, since setChecked triggers none of the
    // rest; unlike chkCEClick, this does not reload the page.
    if (bShow == IsSidePanelVisible())
        return;
    sbtFullScreen->setChecked(!bShow);
    FollowFullScreenButton();
    LayoutPreviewArea();
}

void TQxMainFrameTopics::FollowFullScreenButton()
{
    // Writes the state of the button into the setting of the mode being edited. It must precede a
    // layout, which reads the topic setting.
    const bool side = !sbtFullScreen->isChecked();
    if (pgcEditor->currentWidget() == tabEditTopic)
        QxSettings::SetDesignEditing(side);
    else
        QxSettings::SetThemeEditing(side);
}

void TQxMainFrameTopics::chkCEClick()
{
    FollowFullScreenButton();
    ArrangePreviewArea();
    // The design page carries its editing markup only while the side panel shows.
    if (FChromiumView)
        FChromiumView->Reload();
}

void TQxMainFrameTopics::ApplyToolbarState()
{
    // Shows or hides the topic buttons for the mode and then lays out the bar. The layout comes
    // last because it skips controls that are hidden.
    const bool theme = QxSettings::ThemeEditing();
    for (QToolButton *button :
         {sbtEditMenu, sbtNewTopic, sbtTopicProps, sbtDuplicateTopic, sbtDelTopic}) {
        button->setEnabled(!theme);
        button->setVisible(!theme);
    }
    edtFindText->setVisible(!theme);
    sbtFindText->setVisible(!theme);
    // Every visit of the step starts with the security section closed.
    if (!theme && !IsSectionClosed(NKLabel3))
        nklTopSettingsClick(NKLabel3);
    LayoutToolbar();
}

void TQxMainFrameTopics::LayoutToolbar()
{
    const bool theme = QxSettings::ThemeEditing();
    const int top = (kToolbarHeight - kButtonSize) / 2;
    const int comboTop = (kToolbarHeight - 24) / 2;
    // From the right edge leftwards: the full-screen and devices buttons, then the buttons of
    // the state.
    int right = pnlPreviewToolbar->width() - 6;
    // The variable "right" is the free edge, moving left. In a bar 800 wide it starts at 794; a
    // button 28 wide lands at 766 and the next one must end at 764. A hidden control takes no
    // room. Visibility is asked relative to the bar, so the result is right even before the window
    // is shown.
    const auto placeRight = [&](QWidget *control, int y) {
        if (!control->isVisibleTo(pnlPreviewToolbar))
            return;
        right -= control->width();
        control->move(right, y);
        right -= 2;
    };
    placeRight(sbtFullScreen, top);
    placeRight(sbtDevices, top);
    placeRight(pnlViewport, top);
    int left = 6;
    if (theme) {
        // In theme editing the languages stand at the left end, so the back button starts behind
        // them; in topic editing they are placed from the right and the back button starts at 6.
        cbxLangs->move(6, comboTop);
        sbtLanguages->move(cbxLangs->x() + cbxLangs->width() + 2, top);
        left = sbtLanguages->x() + sbtLanguages->width() + 4;
        placeRight(btnThemeUndo, top);
        placeRight(btnSaveThemeAs, top);
        placeRight(btnLoadWebTheme, top);
        // The reload button takes the place of the hidden search button.
        placeRight(sbtReload, top);
    } else {
        placeRight(sbtLanguages, top);
        placeRight(cbxLangs, comboTop);
        for (QToolButton *button :
             {sbtDelTopic, sbtDuplicateTopic, sbtTopicProps, sbtEditMenu, sbtNewTopic})
            placeRight(button, top);
        placeRight(sbtFindText, top);
        placeRight(edtFindText, comboTop);
        // Placed next to the search field, not through placeRight. The topic list ends at this
        // button, so its position must be set before the list's.
        sbtReload->move(edtFindText->x() - 2 - sbtReload->width(), top);
    }
    btnBrowseBack->move(left, top);
    const int listLeft = btnBrowseBack->x() + btnBrowseBack->width() + 1;
    const int listRight = sbtReload->x() - 2;
    // The list fills what is left between the back and reload buttons. In a narrow bar it keeps 60
    // pixels and may then reach under its neighbour.
    cbxTopicList->setGeometry(listLeft, comboTop, std::max(60, listRight - listLeft), 24);
}

bool TQxMainFrameTopics::eventFilter(QObject *watched, QEvent *event)
{
    if (ToolbarEvent(watched, event))
        return true;
    if (event->type() == QEvent::Resize && (watched == tabTopicProps))
        LayoutPreviewArea();
    else if (event->type() == QEvent::Resize && watched == pnlPreviewToolbar)
        LayoutToolbar();
    else if (watched == FKeyProxy && event->type() == QEvent::KeyPress)
        PreviewKey(static_cast<QKeyEvent *>(event));
    // The resize and key cases above do not consume the event: a key noticed by PreviewKey still
    // reaches the web page. Only ToolbarEvent can stop an event here.
    return TQxCustomMainForm::eventFilter(watched, event);
}

// The topic list

void TQxMainFrameTopics::ResetTopicList()
{
    TQxSite *site = Site();
    {
        const QScopedValueRollback<bool> updating(FUpdating, true);
        // The blocker silences the list's own signals, while FUpdating covers handlers that other
        // controls may run during the refill.
        const QSignalBlocker blocker(cbxTopicList);
        if (site)
            ResetTopicListEntries(cbxTopicList, *site);
        else
            cbxTopicList->clear();
    }
    FParentTopicLink = nullptr;
    FParentTopicLinkRef.clear();
}

void TQxMainFrameTopics::AddTermsEntry()
{
    if (TQxSite *site = Site())
        ::AddTermsEntry(cbxTopicList, *site);
}

void TQxMainFrameTopics::FillArticleCandidates()
{
    TQxSite *site = Site();
    const bool article = rbtAddArticle->isChecked();
    if (site)
        ::FillArticleCandidates(lbxTopicsArticle, *site, article, rbtAddGroup->isChecked());
    else
        lbxTopicsArticle->clear();
    // Sets a starting value only when nothing is chosen yet, entry 1 for the top and entry 0 for
    // the bottom, so an earlier choice of the user survives a refill.
    if (article && cbxArticleNavTypeTop->currentIndex() < 0)
        cbxArticleNavTypeTop->setCurrentIndex(1);
    if (article && cbxArticleNavTypeBottom->currentIndex() < 0)
        cbxArticleNavTypeBottom->setCurrentIndex(0);
}

void TQxMainFrameTopics::lbxTopicListClick(bool fromPreview)
{
    FDesignContext->FBrickSelected = false;
    TQxSite *site = Site();
    const int index = cbxTopicList->currentIndex();
    // A call that comes from the view skips the load, because the page is already on its way
    // there. An empty file name loads nothing either, and the selection below still goes on.
    if (!fromPreview && site && index >= 0 && FPreviewPage) {
        const TQxPageRef page = TopicListEntryPage(cbxTopicList, index);
        const QString name = site->GetPageFN(u"design"_s, EditedLangCode(), page);
        if (!name.isEmpty())
            FPreviewPage->load(DesignAddress(name));
    }
    // Entry 0 or no entry means that no topic is chosen. The active step is entered again with tag
    // 2, which OnActivate answers by starting a new topic; when the step is not the active one,
    // that is started directly.
    if (index <= 0) {
        SelectTopic(TQxPageRef(), false);
        if (TQxMainForm *main = MainWindow(); main && main->GetActiveFrame() == this)
            main->GotoFrame(40, 2);
        else
            nklStartNewTopicClick();
        return;
    }
    SelectTopic(TopicListEntryPage(cbxTopicList, index), false);
}

// The design view's events

void TQxMainFrameTopics::WMSelectTopic(const QString &designUrl)
{
    TQxSite *site = Site();
    if (!site)
        return;
    if (DebugMode())
        LogEvent(u"WMSelectTopic("_s + designUrl + u')');
    const TQxSite::TDesignAddress address = site->ExplodeDesignUrl(designUrl);
    if (TQxMainForm *main = MainWindow(); main && main->cbxLangs->isEnabled()) {
        // Signals are blocked while both language lists are set to the language of the page, so
        // that following a link does not look like a change of language by the user.
        const QSignalBlocker blocker(main->cbxLangs);
        SelectLanguage(main->cbxLangs, address.Lang);
        main->ResetSkipActivates();
    }
    {
        const QSignalBlocker blocker(cbxLangs);
        SelectLanguage(cbxLangs, address.Lang);
    }
    // An address without a topic still sets the language above, but leaves the selected topic
    // alone.
    if (!address.Page.Topic())
        return;
    const int index = TopicListIndexOf(cbxTopicList, address.Page);
    if (index < 1)
        return;
    cbxTopicList->setCurrentIndex(index);
    // Setting the index does not select the topic, so the method is called here. The argument
    // tells it that the view already shows this page; without it the page would be loaded a second
    // time.
    lbxTopicListClick(true);
}

void TQxMainFrameTopics::WMPreviewLoadingStateChange(int enable)
{
    btnBrowseBack->setEnabled(enable == 1);
}

void TQxMainFrameTopics::WMDelPara()
{
    // As the editor's delete button would.
    ++FDelParaRequests;
    if (FFrameBrick)
        FFrameBrick->sbtDelBrickClick(FFrameBrick->sbtDelBrick);
}

void TQxMainFrameTopics::WMAddPara(int sidebarPanel)
{
    FAddParaRequests << (sidebarPanel != 0 ? 1 : 0);
    // The editor tells the two kinds apart by the button passed as sender: any value other than 0
    // stands for the sidebar panel button, 0 for the ordinary one.
    if (FFrameBrick)
        FFrameBrick->sbtAddBrickClick(sidebarPanel != 0 ? FFrameBrick->sbtAddPanel
                                                        : FFrameBrick->sbtAddBrick);
}

void TQxMainFrameTopics::WMStopAnim()
{
    if (TQxMainForm *main = MainWindow())
        main->ShowPdfProgressAnimation(false, QString());
}

void TQxMainFrameTopics::StopPreviewAnimations(bool flag)
{
    // Stops the countdowns of the page, if it has any, and only while a topic is selected. The
    // method does more than its name says: it always posts a request for a new paragraph, with the
    // flag choosing the sidebar panel.
    if (FFrameBrick && FCurrentTopic)
        FFrameBrick->RunJS(u"var cd=$(\".countdown\");if(cd.length)cd.TimeCircles().stop();"_s);
    QMetaObject::invokeMethod(this, "WMAddPara", Qt::QueuedConnection, Q_ARG(int, flag ? 1 : 0));
}

void TQxMainFrameTopics::PlaceholderLinkFollowed(const QUrl &url)
{
    const QString question =
        _("This link is not defined yet (it uses a ") + QUrl(MakerHomeAddress()).host() +
        _(" address). Do you want to create a new topic from here and assign it to this link ?");
    if (qxMessageDlg(question, mtWarning, TQxMsgDlgButtons::YesNo) != mrYes)
        return;
    // Both values are set before the new topic is started, so they are there for it to use. A
    // cancel and a rebuild of the topic list clear them again.
    FParentTopicLink = FCurrentTopic;
    FParentTopicLinkRef = url.toString();
    nklStartNewTopicClick();
}

// Keys of the design view: F2 opens the inline editor on the paragraph, and every key reaches
// the main window's shortcuts.

void TQxMainFrameTopics::InstallKeyForwarding()
{
    // The view hands its keys to a proxy widget that it makes once it shows a page.
    const auto attach = [this] {
        // Runs now and at each start and end of a load, since the proxy may not exist yet or may
        // have been replaced. The same proxy is left alone, and an old one loses the filter before
        // the new one gets it.
        QWidget *proxy = crmPreview ? crmPreview->focusProxy() : nullptr;
        if (!proxy || proxy == FKeyProxy)
            return;
        if (FKeyProxy)
            FKeyProxy->removeEventFilter(this);
        FKeyProxy = proxy;
        // The main window leaves the keys of this widget to the forwarding below.
        proxy->setProperty("qxForwardsKeys", true);
        proxy->installEventFilter(this);
    };
    attach();
    connect(FPreviewPage, &QWebEnginePage::loadStarted, this, attach);
    connect(FPreviewPage, &QWebEnginePage::loadFinished, this, attach);
}

bool TQxMainFrameTopics::PreviewKey(QKeyEvent *event)
{
    // F2 needs a topic, a paragraph in the editor and a visible side panel; otherwise the key is
    // only passed on.
    if (event->key() == Qt::Key_F2 && FCurrentTopic && FFrameBrick && FFrameBrick->FBrickVal &&
        !sbtFullScreen->isChecked()) {
        const QString id = FCurrentTopic->BrickVal_GetUId(FFrameBrick->FBrickVal);
        // Ctrl+F2 opens the heading and plain F2 the text. With Ctrl the script looks for the
        // element with the paragraph's id and calls doCKEdit with the first "h2" inside it, unless
        // an editor is already active.
        const QString target =
            event->modifiers().testFlag(Qt::ControlModifier) ? u"\"h2\""_s : u"\".ptext\""_s;
        // The id reaches the page as a string literal, never as selector syntax.
        const QString script = u"if(!activeEditor) doCKEdit($(document.getElementById(\"{VALUE}\"))"
                               u".find("_s +
                               target + u")[0])"_s;
        FFrameBrick->RunJS(script, id);
    }
    // Queued, so the main window acts on the key after the view has finished with the event, and a
    // shortcut that closes the browser does not run inside its event handler.
    if (TQxMainForm *main = MainWindow())
        QMetaObject::invokeMethod(main, "WMBrowserKey", Qt::QueuedConnection,
                                  Q_ARG(int, event->key()));
    return false;
}

// Closing

void TQxMainFrameTopics::OnBeforeClose()
{
    FDesignContext->SetSite(nullptr);
    // CreateBrowsers sees to the model browser before it makes this one, so the loop below counts
    // on both once this test has passed.
    if (!crmPreview)
        return;
    // Each page is asked to close (its unload handlers run) and given a bounded time for it;
    // then the browsers go, the pages before their profile, so that nothing of them runs after
    // the window.
    for (QWebEngineView *view : {crmPreview, crmWireFrames}) {
        view->stop();
        bool closed = false;
        const QMetaObject::Connection done =
            connect(view->page(), &QWebEnginePage::windowCloseRequested, this,
                    [&closed] { closed = true; });
        view->page()->triggerAction(QWebEnginePage::RequestClose);
        QElapsedTimer waited;
        waited.start();
        // Events are processed in slices of up to 20 ms until the page agrees to close or
        // kCloseWait has passed. The limit counts for each view, so two silent pages can take
        // about twice as long.
        while (!closed && waited.elapsed() < kCloseWait)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The lambda holds a reference to the local flag, which ends with this round of the loop.
        // A late close signal would write to it if the connection stayed.
        disconnect(done);
    }
    ReleaseBrowsers();
}

void TQxMainFrameTopics::ReleaseBrowsers()
{
    // The model browser belongs to no site and goes only here, while the design browser is also
    // released alone on a change of site. Cleared pointers let this run twice, at closing and
    // again in the destructor.
    ReleaseDesignBrowser();
    delete crmWireFrames;
    crmWireFrames = nullptr;
}

void TQxMainFrameTopics::ReleaseDesignBrowser()
{
    // The paragraph editor lets go of the wrapper before it is deleted and would otherwise keep a
    // dangling pointer. CreateBrowsers gives it the new one.
    if (FFrameBrick)
        FFrameBrick->SetView(nullptr);
    delete FChromiumView;
    FChromiumView = nullptr;
    // The context-menu filter is the view's child and goes with it.
    delete crmPreview;
    // CreateBrowsers tests this pointer to decide whether a browser has to be made, so it must be
    // null after the release.
    crmPreview = nullptr;
    FContextMenuFilter = nullptr;
    // The page goes after the view that shows it and before the profile it was built on; Qt
    // requires a profile to outlive its pages.
    delete FPreviewPage;
    FPreviewPage = nullptr;
    delete FDesignProfile;
    FDesignProfile = nullptr;
    FDesignBrowserSite = nullptr;
    FCrmCreated = false;
}
