/*
 * Runs the main window: a toolbar of step buttons beside a stack of step frames, and at most one
 * open site that the frames work on. The constructor builds the empty window; CreateSteps then
 * fills the stack from the StepFrames table and the registered factories, so factories have to be
 * registered before it. GotoFrame is the one way from step to step. OpenSite and CloseSite replace
 * the site together with its lock, title, buttons and language list, and opening goes through
 * closing, where unsaved changes are asked about. The window also serves other modules with
 * messages, progress and saving through the main services.
 */
#include "app/fqxMainForm.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsNames.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/sNKZipUnzip.h"
#include "SharedUni/widgets/sNKControls.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKShape.h"
#include "app/fqxDialogBuildProgress.h"
#include "app/fqxDialogSME.h"
#include "app/fqxDialogSplash.h"
#include "app/uqxColorScheme.h"
#include "app/uqxDataModule.h"
#include "app/uqxHeldKeys.h"
#include "app/uqxInputQuery.h"
#include "app/uqxSitePreview.h"
#include "app/uqxThemeChooser.h"
#include "locale/sNKLocale.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "locale/widgets/uqxTranslateForms.h"
#include "model/uqxDirectories.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxSiteList.h"
#include "model/uqxSiteLock.h"
#include "model/uqxSiteOpen.h"
#include "model/uqxTemplateGallery.h"
#include "model/uqxTopicList.h"
#include "theme/uqxTheme.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdlib>
#include <exception>
#include <optional>

// Step frames

const QList<TQxStepFrameInfo> &StepFrames()
{
    // The order here is the order of the pages in the stack, and so the way NextStep and PrevStep
    // walk; the FrameID only names a step. There is no row 35: the theme is a page inside step 40.
    // Titles and comments are marked with N_ and translated when CreateFrames or RetranslateFrames
    // copies them into a frame.
    static const QList<TQxStepFrameInfo> frames = {
        {10, "TQxMainFrameStart", "Sites", N_("Sites"),
         N_("Create, delete and manage your sites in this step"), false, false, false},
        {20, "TQxMainFrameSiteProps", "Start", N_("Start"),
         N_("Enter site title, description and author information in this step"), false, true,
         true},
        {30, "TQxMainFrameBiz", "Shop", N_("Shop"), N_("Shop configuration"), true, true, true},
        {40, "TQxMainFrameTopics", "Topics", N_("Topics"),
         N_("Create and manage the topics of your site in this step"), true, true, true},
        {45, "TQxMainFrameSettings", "Settings", N_("Settings"),
         N_("Customize advanced settings of your website in this step"), true, true, true},
        {50, "TQxMainFrameEnd", "Publish", N_("Publish"),
         N_("Publish and backup your site in this step"), true, false, true},
    };
    return frames;
}

namespace {
struct TStepRegistry
{
    // Factories by FrameID; an ID without an entry gets the placeholder page.
    QMap<int, TQxStepFrameFactory> Factories;
    std::function<bool(TQxCustomMainForm &)> ShowsThemePage;
};

// A static inside the function is made at the first call, so a registration works however early it
// comes, even from the initialization of another module's statics.
TStepRegistry &Registry()
{
    static TStepRegistry registry;
    return registry;
}

// The page of a step whose subsystem has not registered its frame: its title and comment.
class TQxStepPlaceholder : public TQxCustomMainForm
{
public:
    explicit TQxStepPlaceholder(QWidget *owner)
        : TQxCustomMainForm(owner)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(32, 32, 32, 32);
        FTitle = new QLabel(this);
        QFont font = FTitle->font();
        font.setPointSizeF(font.pointSizeF() * 2);
        font.setBold(true);
        FTitle->setFont(font);
        FComment = new QLabel(this);
        FComment->setWordWrap(true);
        // Both labels receive texts that are already translated, so the translation of the form
        // must leave them alone.
        ExcludeFromTranslation(FTitle);
        ExcludeFromTranslation(FComment);
        layout->addWidget(FTitle);
        layout->addWidget(FComment);
        layout->addStretch();
        AfterConstruction();
    }

    // The texts are taken here and not in the constructor because CreateFrames fills FUITitle and
    // FUIComment only after the frame is made. After a change of language the labels follow at the
    // next activation.
    void OnActivate(bool bActivate, int Tag) override
    {
        TQxCustomMainForm::OnActivate(bActivate, Tag);
        FTitle->setText(FUITitle);
        FComment->setText(FUIComment);
    }

private:
    QLabel *FTitle;
    QLabel *FComment;
};
} // namespace

// CreateFrames reads the factory once, so a registration after CreateSteps has no effect on the
// stack. A second factory for the same ID replaces the first.
void RegisterStepFrame(int FrameID, TQxStepFrameFactory factory)
{
    Registry().Factories.insert(FrameID, std::move(factory));
}

// The test is asked for frame 40 only and may stay unset; the marker then stands at the Topics
// button whenever that frame is active.
void RegisterThemePageTest(std::function<bool(TQxCustomMainForm &frame)> test)
{
    Registry().ShowsThemePage = std::move(test);
}

static TQxAskNewSiteFolder &NewSiteFolderQuestion()
{
    static TQxAskNewSiteFolder ask;
    return ask;
}

void SetAskNewSiteFolder(TQxAskNewSiteFolder ask)
{
    NewSiteFolderQuestion() = std::move(ask);
}

// Empty until SetAskNewSiteFolder is called; ConvertOldSite tests for that and falls back to a
// plain input box for the folder name.
const TQxAskNewSiteFolder &AskNewSiteFolder()
{
    return NewSiteFolderQuestion();
}

// The window

TQxMainForm::TQxMainForm(QWidget *parent)
    : TQxForm<QMainWindow>(parent)
{
    setObjectName(QStringLiteral("QxMainForm"));
    resize(1280, 800);

    auto *central = new QWidget(this);
    auto *columns = new QHBoxLayout(central);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    BuildToolbar();
    columns->addWidget(pnlToolbar);

    auto *right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    MainProgressBar = new QProgressBar(central);
    MainProgressBar->setObjectName(QStringLiteral("MainProgressBar"));
    MainProgressBar->setRange(0, 10);
    MainProgressBar->setTextVisible(false);
    MainProgressBar->setFixedHeight(4);
    right->addWidget(MainProgressBar);
    PageControlMain = new QStackedWidget(central);
    PageControlMain->setObjectName(QStringLiteral("PageControlMain"));
    right->addWidget(PageControlMain, 1);
    columns->addLayout(right, 1);

    cbxLangs = new QComboBox(central);
    // The box is in no layout and starts hidden and disabled. Its enabled state also serves
    // FillLangList as the sign that the list holds the languages of a multilingual site.
    cbxLangs->setObjectName(QStringLiteral("cbxLangs"));
    cbxLangs->setVisible(false);
    cbxLangs->setEnabled(false);
    ExcludeFromTranslation(cbxLangs);
    // activated comes only from the user's choice, so the clear and setCurrentIndex of
    // FillLangList do not switch the site's language.
    connect(cbxLangs, &QComboBox::activated, this, [this] { cbxLangsChange(); });
    setCentralWidget(central);

    BuildWelcomePanel();
    UpdateCaption();
    btnPublishTimer = new QTimer(this);
    // One minute between two ticks; the timer is only prepared here and not started.
    btnPublishTimer->setInterval(60000);
    connect(btnPublishTimer, &QTimer::timeout, this, [this] { btnPublishTimerTimer(); });
    for (QLabel *image : {imgPubstatusRunning, imgPubstatusSuccess, imgPubstatusError}) {
        image->installEventFilter(this);
        image->setCursor(Qt::PointingHandCursor);
    }
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, this, &TQxMainForm::ClipboardChanged);
    // Shortcuts act wherever the focus is in the window.
    qApp->installEventFilter(this);
    FHeldKeys = new TQxHeldKeys({Qt::Key_Down}, this);
    // From here on other modules reach this window through QxMainServices; the destructor takes
    // the registration back.
    SetQxMainServices(this);
    AfterConstruction();
}

TQxMainForm::~TQxMainForm()
{
    // The site goes before its lock: were the lock given up first, another instance could open the
    // folder while this document still exists. FCurrentSite is a bare pointer into FSite and is
    // cleared with it.
    FSiteList.reset();
    FSiteMRU.reset();
    // Closing the window asked about the changes already.
    FSite.reset();
    FCurrentSite = nullptr;
    UnlockSite();
    // Another window may have registered itself since; only this window's own registration is
    // withdrawn.
    if (&QxMainServices() == this)
        SetQxMainServices(nullptr);
}

// The publication status pictures: small enough for the compact toolbar.
static constexpr QSize kPubStatusSize(48, 28);

// Shared by the step buttons and the tools. The object name matters beyond style sheets:
// UpdateStepMarker finds a step's button by "pnlStep" and its number.
static QToolButton *NewToolButton(QWidget *parent, const char *name, const char *caption)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(QString::fromUtf8(caption));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setIconSize(QSize(32, 32));
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    button->setMinimumHeight(64);
    return button;
}

// Fills the column from top to bottom: step buttons, a stretch, the signs of running jobs, the
// publication status and the tools. Whatever depends on an open site or a running job starts
// hidden.
void TQxMainForm::BuildToolbar()
{
    pnlToolbar = new QFrame(this);
    pnlToolbar->setObjectName(QStringLiteral("pnlToolbar"));
    pnlToolbar->setFixedWidth(104);
    pnlToolbar->setAutoFillBackground(true);
    ApplyToolbarColors();

    auto *layout = new QVBoxLayout(pnlToolbar);
    layout->setContentsMargins(4, 8, 8, 8);
    layout->setSpacing(2);
    // The rows stand in the order of display, which is not that of the stack: the shop, 30, comes
    // after the topics here. Each pointer to member says which field receives the button. The tags
    // are IDs of StepFrames, except 35, which StepButtonClick turns into step 40 with its theme
    // page.
    const struct
    {
        QToolButton *TQxMainForm::*field;
        const char *name;
        const char *caption;
        int tag;
    } steps[] = {
        {&TQxMainForm::pnlStep20, "pnlStep20", N_("File"), 20},
        {&TQxMainForm::pnlStep35, "pnlStep35", N_("Theme"), 35},
        {&TQxMainForm::pnlStep40, "pnlStep40", N_("Topics"), 40},
        {&TQxMainForm::pnlStep30, "pnlStep30", N_("e-Commerce"), 30},
        {&TQxMainForm::pnlStep45, "pnlStep45", N_("Options"), 45},
        {&TQxMainForm::pnlStep50, "pnlStep50", N_("Publish"), 50},
    };
    for (const auto &step : steps) {
        QToolButton *button = NewToolButton(pnlToolbar, step.name, step.caption);
        button->setProperty("Tag", step.tag);
        connect(button, &QToolButton::clicked, this, [this, button] { btnStepClick(button); });
        layout->addWidget(button);
        this->*step.field = button;
    }
    layout->addStretch(1);

    imgWebPConvert = new QLabel(pnlToolbar);
    imgWebPConvert->setObjectName(QStringLiteral("imgWebPConvert"));
    imgWebPConvert->setAlignment(Qt::AlignCenter);
    imgWebPConvert->setVisible(false);
    ExcludeFromTranslation(imgWebPConvert);
    layout->addWidget(imgWebPConvert);
    imgPdfExport = new QLabel(pnlToolbar);
    imgPdfExport->setObjectName(QStringLiteral("imgPdfExport"));
    imgPdfExport->setVisible(false);
    layout->addWidget(imgPdfExport);

    // The publication status sits right above the versioning button.
    pnlPubstatus = new QFrame(pnlToolbar);
    pnlPubstatus->setObjectName(QStringLiteral("pnlPubstatus"));
    pnlPubstatus->setVisible(false);
    auto *status = new QVBoxLayout(pnlPubstatus);
    status->setContentsMargins(0, 0, 0, 0);
    // The labels share one place above the tools, and ShowPubStatus never shows more than one of
    // them. The loop goes over the addresses of the fields because it is what creates the labels.
    for (QLabel **image : {&imgPubstatusRunning, &imgPubstatusSuccess, &imgPubstatusError}) {
        *image = new QLabel(pnlPubstatus);
        (*image)->setAlignment(Qt::AlignCenter);
        (*image)->setFixedSize(kPubStatusSize);
        (*image)->setVisible(false);
        status->addWidget(*image, 0, Qt::AlignHCenter);
    }
    imgPubstatusRunning->setObjectName(QStringLiteral("imgPubstatusRunning"));
    imgPubstatusSuccess->setObjectName(QStringLiteral("imgPubstatusSuccess"));
    imgPubstatusError->setObjectName(QStringLiteral("imgPubstatusError"));
    layout->addWidget(pnlPubstatus);
    FPubStatusTimer = new QTimer(this);
    // The time one picture of the animation stands: 80 ms, about twelve pictures a second.
    // ShowPubStatus starts the timer.
    FPubStatusTimer->setInterval(80);
    connect(FPubStatusTimer, &QTimer::timeout, this, [this] { PubStatusTimerTimer(); });

    const struct
    {
        QToolButton *TQxMainForm::*field;
        const char *name;
        const char *caption;
        const char *hint;
    } tools[] = {
        {&TQxMainForm::btnGit, "btnGit", N_("Versions"), N_("Versions of the site")},
        {&TQxMainForm::btnSave, "btnSave", N_("Save"), N_("Save the site")},
        {&TQxMainForm::btnUndo, "btnUndo", N_("Undo"), N_("Undo the changes since the last save")},
        {&TQxMainForm::btnBuild, "btnBuild", N_("Preview"), N_("Preview the site in your browser")},
        {&TQxMainForm::btnSupport, "btnSupport", N_("Help"), N_("Help and support")},
        {&TQxMainForm::btnAbout, "btnAbout", N_("About"), N_("About Zanvo")},
    };
    for (const auto &tool : tools) {
        QToolButton *button = NewToolButton(pnlToolbar, tool.name, tool.caption);
        button->setToolTip(QString::fromUtf8(tool.hint));
        layout->addWidget(button);
        this->*tool.field = button;
    }
    // Shown by the site's modified state, and while a site is open.
    btnSave->setVisible(false);
    btnUndo->setVisible(false);
    btnGit->setVisible(false);
    connect(btnSave, &QToolButton::clicked, this, [this] { SaveSite(false); });
    connect(btnBuild, &QToolButton::clicked, this, [this] { PreviewSite(true); });
    connect(btnUndo, &QToolButton::clicked, this, [this] { btnUndoClick(); });
    connect(btnGit, &QToolButton::clicked, this, [this] { btnGitClick(); });
    connect(btnSupport, &QToolButton::clicked, this, [this] { btnSupportClick(); });
    connect(btnAbout, &QToolButton::clicked, this, [this] { pbxStep0Click(); });

    // The marker is in no layout; UpdateStepMarker places it beside the active step's button.
    shpSelStep = new TShape(pnlToolbar);
    shpSelStep->setObjectName(QStringLiteral("shpSelStep"));
    shpSelStep->SetBrushColor(QColor(0x1e, 0x88, 0xe5));
    shpSelStep->setVisible(false);
}

// The buttons are made without pictures and get them here, from CreateSteps. Without the data
// module they keep their captions alone.
void TQxMainForm::LoadToolbarIcons()
{
    const TDataModule1 *icons = DataModule1();
    if (!icons)
        return;
    const struct
    {
        QToolButton *button;
        const char *icon;
    } buttons[] = {
        {pnlStep20, "folder-outline"},
        {pnlStep35, "palette-outline"},
        {pnlStep40, "pencil-outline"},
        {pnlStep30, "cart-outline"},
        {pnlStep45, "cog-outline"},
        {pnlStep50, "cloud-upload-outline"},
        {btnBuild, "play-circle-outline"},
        {btnSave, "content-save"},
        {btnUndo, "history"},
        {btnGit, "source-branch"},
        {btnSupport, "help-circle-outline"},
        {btnAbout, "information-outline"},
    };
    for (const auto &entry : buttons)
        entry.button->setIcon(icons->Icon(QString::fromLatin1(entry.icon)));
}

void TQxMainForm::ApplyToolbarColors()
{
    // The toolbar's own palette, set explicitly, would otherwise keep the scheme it was made in.
    pnlToolbar->setPalette(ToolbarPalette(DarkColorScheme()));
}

void TQxMainForm::UpdateDarkColorMode()
{
    ApplyColorScheme(DarkColorScheme());
    if (TDataModule1 *icons = DataModule1())
        icons->DataModuleCreate();
    ApplyToolbarColors();
    ApplySkin(this, false);
    update();
}

// The panel lies over the central widget without belonging to a layout, so its geometry has to be
// set again after each resize.
void TQxMainForm::PlaceWelcomePanel()
{
    if (pnlWelcome)
        pnlWelcome->setGeometry(centralWidget() ? centralWidget()->geometry() : rect());
}

void TQxMainForm::resizeEvent(QResizeEvent *event)
{
    TQxForm<QMainWindow>::resizeEvent(event);
    // Before the first GotoFrame there is no active step, and FormResize is left out.
    if (GetActiveFrame())
        FormResize();
    PlaceWelcomePanel();
    UpdateStepMarker();
}

void TQxMainForm::CreateSteps()
{
    if (FStepsCreated)
        return;
    // Set before the work and not after it: events are processed further down, and a call that
    // arrives from there must find the flag and return.
    FStepsCreated = true;
    TCustomIniFile &settings = Settings();
    const QString general = QStringLiteral("General");
    FPublishing = false;
    // A missing key reads as 0, so the first run writes 1.
    settings.WriteInteger(general, QStringLiteral("RunCount"),
                          settings.ReadInteger(general, QStringLiteral("RunCount"), 0) + 1);
    LoadFormPlacement(this, &settings, general);
    StepProgressBar(MainProgressBar);
    // The sites step lists the sites of former versions still to import.
    FSiteList = std::make_unique<TQxSiteList>(QString(), false);
    // Both lists are made before CreateFrames, so that a step frame finds them when it is
    // constructed.
    FSiteMRU = std::make_unique<TQxSiteMRU>();
    FNoSound = settings.ReadBool(general, QStringLiteral("NoSound"), false);
    LoadToolbarIcons();
    StepProgressBar(MainProgressBar);
    CreateFrames();
    StepProgressBar(MainProgressBar);
    QCoreApplication::processEvents();
    // Needs the frames in the stack: GotoFrame does nothing for an ID that has no page.
    GotoStartStep();
    UpdateStepMarker();
    // The start is over: the bar only comes back for long jobs.
    MainProgressBar->setValue(MainProgressBar->maximum());
    MainProgressBar->setVisible(false);
}

// Makes one page for each row of StepFrames. Only frames of type TQxCustomMainForm may be put into
// this stack, since the other methods cast its pages to that type without a test.
void TQxMainForm::CreateFrames()
{
    for (const TQxStepFrameInfo &info : StepFrames()) {
        StepProgressBar(MainProgressBar);
        StepSplashProgress();
        LogEvent(QStringLiteral("Create %1 Step").arg(QString::fromLatin1(info.LogName)));
        // A step that cannot be made is left out; the others still work.
        try {
            // QMap::value gives an empty function for an ID nobody registered; that makes the
            // placeholder below.
            const TQxStepFrameFactory factory = Registry().Factories.value(info.FrameID);
            TQxCustomMainForm *frame =
                factory ? factory(PageControlMain) : new TQxStepPlaceholder(PageControlMain);
            // A factory may answer null to leave its step out. The step then has no page, and
            // GotoFrame ignores its ID.
            if (!frame)
                continue;
            frame->setObjectName(QString::fromLatin1(info.ClassName));
            // The frame gets its ID and texts only after its constructor has run, so a factory or
            // constructor cannot rely on them yet.
            frame->FFrameID = info.FrameID;
            frame->FUITitle = _(info.Title);
            frame->FUIComment = _(info.Comment);
            frame->FUIAllowPrev = info.AllowPrev;
            frame->FUIAllowNext = info.AllowNext;
            frame->FUIShowToolbar = info.ShowToolbar;
            frame->FSkipOnActivate = false;
            // Makes sure the frame is a plain child in the stack and not a window of its own,
            // whatever flags its constructor set.
            frame->setWindowFlags(Qt::Widget);
            PageControlMain->addWidget(frame);
        } catch (const std::exception &error) {
            LogEvent(QStringLiteral("[EX] %1 (%2)")
                         .arg(QString::fromUtf8(error.what()), QString::fromLatin1(info.LogName)));
        }
    }
}

// Looks each frame up by its ID and not by its position, because a step that could not be made
// leaves the stack shorter than the table.
void TQxMainForm::RetranslateFrames()
{
    for (const TQxStepFrameInfo &info : StepFrames())
        if (TQxCustomMainForm *frame = FramePtrFromFrameID(info.FrameID)) {
            frame->FUITitle = _(info.Title);
            frame->FUIComment = _(info.Comment);
        }
}

void TQxMainForm::changeEvent(QEvent *event)
{
    // The frames' texts are renewed before the base class handles the event. A change of language
    // before CreateSteps is harmless here: no frame is found and only the title is made again.
    if (event->type() == QEvent::LanguageChange) {
        RetranslateFrames();
        UpdateCaption();
    }
    TQxForm<QMainWindow>::changeEvent(event);
}

TQxCustomMainForm *TQxMainForm::GetActiveFrame() const
{
    // The stack shows its first page from the start; no step is active before the first switch.
    return !FHasActivePage || PageControlMain->currentIndex() < 0
               ? nullptr
               : static_cast<TQxCustomMainForm *>(PageControlMain->currentWidget());
}

// The position of a step in the stack, or -1. With all six steps made, 40 is at index 3, while 35
// gives -1 because no page has that ID.
int TQxMainForm::TabIndexFromFrameID(int FrameID) const
{
    for (int i = 0; i < PageControlMain->count(); ++i)
        if (static_cast<TQxCustomMainForm *>(PageControlMain->widget(i))->FFrameID == FrameID)
            return i;
    return -1;
}

TQxCustomMainForm *TQxMainForm::FramePtrFromFrameID(int FrameID) const
{
    const int index = TabIndexFromFrameID(FrameID);
    return index < 0 ? nullptr : static_cast<TQxCustomMainForm *>(PageControlMain->widget(index));
}

// Changes the active step. The Tag is handed to the new frame as it is; 0 is the ordinary opening
// and 1 opens the theme editor of step 40. An ID without a page leaves the present step active.
void TQxMainForm::GotoFrame(int FrameID, int Tag)
{
    if (Settings().ReadInteger(QStringLiteral("General"), QStringLiteral("debugmode"), 0) > 0)
        LogEvent(QStringLiteral("GotoFrame(%1)").arg(FrameID));
    const int index = TabIndexFromFrameID(FrameID);
    if (index < 0)
        return;
    {
        TNKWaitCursor wait;
        // The old frame is told before the stack turns, while it is still the current page. Going
        // to the step already active is no special case: the frame is deactivated and activated
        // again, which is how the Theme button reaches a topics step that is already open.
        if (TQxCustomMainForm *active = GetActiveFrame())
            active->OnActivate(false, 0);
        PageControlMain->setCurrentIndex(index);
        // Must come before the next line: without the flag GetActiveFrame still answers null at
        // the first switch.
        FHasActivePage = true;
        GetActiveFrame()->OnActivate(true, Tag);
    }
    UpdateStepMarker();
}

// Moves by position in the stack, not by ID: from step 40 at index 3, step 1 leads to index 4,
// which is 45. At either end, and before the first activation, nothing happens.
static void GotoNeighbour(TQxMainForm &form, int step)
{
    const int index = form.PageControlMain->currentIndex() + step;
    if (!form.GetActiveFrame() || index < 0 || index >= form.PageControlMain->count())
        return;
    auto *frame = static_cast<TQxCustomMainForm *>(form.PageControlMain->widget(index));
    // The side panel is opened before the switch, so that the frame is activated with its panel
    // already there.
    if (!frame->IsSidePanelVisible())
        frame->ShowSidePanel(true);
    form.GotoFrame(frame->FFrameID, 0);
}

void TQxMainForm::NextStep()
{
    GotoNeighbour(*this, 1);
}

void TQxMainForm::PrevStep()
{
    GotoNeighbour(*this, -1);
}

// Step 40 serves two toolbar buttons, Topics and Theme; this tells which of them the frame now
// stands for. The registered test is called only after the check that it is set.
bool TQxMainForm::ActiveShowsThemePage() const
{
    TQxCustomMainForm *frame = GetActiveFrame();
    return frame && frame->FFrameID == 40 && Registry().ShowsThemePage &&
           Registry().ShowsThemePage(*frame);
}

// Puts the marker beside the button of the active step. The place is computed from the button's
// present geometry, so it has to be called after a switch and after a resize.
void TQxMainForm::UpdateStepMarker()
{
    TQxCustomMainForm *frame = GetActiveFrame();
    if (!frame)
        return;
    const int id = ActiveShowsThemePage() ? 35 : frame->FFrameID;
    // Relies on the names given in BuildToolbar: ID 45 looks for "pnlStep45", and the theme page
    // of step 40 for "pnlStep35".
    auto *button = pnlToolbar->findChild<QToolButton *>(QStringLiteral("pnlStep%1").arg(id));
    if (!button)
        return;
    // Carries out a pending layout now; otherwise the button's y and height could still be those
    // from before the change.
    pnlToolbar->layout()->activate();
    const int width = 4;
    // The toolbar is 104 pixels wide, so the marker covers x from 100 to 103, inside the margin of
    // 8 that the layout leaves free on the right.
    shpSelStep->setGeometry(pnlToolbar->width() - width, button->y(), width, button->height());
    shpSelStep->setVisible(true);
    shpSelStep->raise();
}

void TQxMainForm::StepButtonClick(int Tag)
{
    // The Theme button opens the topics step on its theme editor.
    if (Tag == 35)
        GotoFrame(40, 1);
    else
        GotoFrame(Tag, 0);
}

void TQxMainForm::EnabledStepButtons(bool bStart, bool bTheme, bool bTopics, bool bSettings,
                                     bool bEnd)
{
    pnlStep20->setEnabled(bStart);
    pnlStep35->setEnabled(bTheme);
    pnlStep40->setEnabled(bTopics);
    // The shop has no switch of its own: it is available whenever the topics are.
    pnlStep30->setEnabled(bTopics);
    pnlStep45->setEnabled(bSettings);
    pnlStep50->setEnabled(bEnd);
}

void TQxMainForm::EnableBuildButtons(bool bBuild, bool, bool bHelp)
{
    btnBuild->setEnabled(bBuild);
    btnSupport->setEnabled(bHelp);
}

// Puts the flag of every page back to the value CreateFrames gives it. OpenSite and cbxLangsChange
// call this once the site or its edited language has changed beneath the frames.
void TQxMainForm::ResetSkipActivates()
{
    for (int i = 0; i < PageControlMain->count(); ++i)
        static_cast<TQxCustomMainForm *>(PageControlMain->widget(i))->FSkipOnActivate = false;
}

// The choice is always stored. With bRealTime false the running interface keeps its language and
// only the setting changes.
void TQxMainForm::SetLanguage(const QString &langCode, bool bRealTime)
{
    Settings().WriteString(QStringLiteral("General"), QStringLiteral("Language"), langCode);
    // Every form retranslates itself on the change event the translator posts.
    if (bRealTime)
        UseUILanguage(langCode);
}

// The open site's languages

static QString CodeOfLangItem(const QString &item)
{
    // Items read "name=code", so "French=fr" gives "fr". Without an equals sign lastIndexOf gives
    // -1 and the whole text comes back.
    return item.mid(item.lastIndexOf(u'=') + 1);
}

// Fills the box with the open site's languages and tries to keep the one that was chosen. Without
// a site, or with a site of one language, the box ends up empty and disabled, so the next call has
// nothing to remember.
void TQxMainForm::FillLangList()
{
    // The code has to be read before clear() and before the enabled state changes, since both
    // describe the former list.
    QString remembered;
    if (cbxLangs->isEnabled() && cbxLangs->currentIndex() >= 0)
        remembered = CodeOfLangItem(cbxLangs->currentText());
    cbxLangs->clear();
    const TQxSite *site = FCurrentSite;
    const bool multilingual = site && site->SiteIsMultilingual();
    cbxLangs->setEnabled(multilingual);
    if (!multilingual)
        return;
    QStringList codes;
    site->FillLanguageList(codes);
    // The main language stands first, so index 0, taken when the remembered language is not in the
    // list, is the main language.
    codes.prepend(site->SiteISO639Code());
    for (const QString &code : std::as_const(codes))
        cbxLangs->addItem(LanguageCodeToName(code) + u'=' + code);
    int selected = -1;
    if (!remembered.isEmpty()) {
        // The equals sign belongs to the comparison: "=fr" fits only an item whose code is exactly
        // fr, not one whose code merely ends in those letters.
        for (int i = 0; i < cbxLangs->count() && selected < 0; ++i)
            if (cbxLangs->itemText(i).endsWith(u'=' + remembered))
                selected = i;
        if (selected < 0)
            selected = cbxLangs->findText(remembered, Qt::MatchExactly);
    }
    cbxLangs->setCurrentIndex(selected < 0 ? 0 : selected);
}

// The site changes its language first and the frames' flags are cleared next; only then is the
// active frame told, so that it already reads the new language. The other frames are not told
// here.
void TQxMainForm::cbxLangsChange()
{
    if (!FCurrentSite || cbxLangs->currentIndex() < 0)
        return;
    FCurrentSite->SetFMLVars(CodeOfLangItem(cbxLangs->currentText()), false);
    ResetSkipActivates();
    // The active step shows the site in the language now being edited.
    if (TQxCustomMainForm *frame = GetActiveFrame())
        frame->OnEditedLanguageChanged();
}

// Closing

void TQxMainForm::closeEvent(QCloseEvent *event)
{
    if (FPublishing) {
        QApplication::beep();
        qxMessageDlg(_("Zanvo is publishing your website, please wait for the end of the "
                       "publication or abort it before closing"),
                     mtInformation, TQxMsgDlgButtons::OK);
        event->ignore();
        return;
    }
    // False means that the user cancelled, or that the save he asked for did not succeed; in both
    // cases the window stays.
    if (!CloseSite(false)) {
        event->ignore();
        return;
    }
    SaveFormPlacement(this, &Settings(), QStringLiteral("General"));
    // By now the site is closed and FCurrentSite is null: OnActivate(false) and OnBeforeClose of
    // the frames must not count on an open site.
    if (TQxCustomMainForm *frame = GetActiveFrame())
        frame->OnActivate(false, 0);
    for (int i = 0; i < PageControlMain->count(); ++i)
        static_cast<TQxCustomMainForm *>(PageControlMain->widget(i))->OnBeforeClose();
    CloseOffscreenBrowser();
    TQxForm<QMainWindow>::closeEvent(event);
}

// Program services

void TQxMainForm::ShowCriticalSecurityError(const QString &folder)
{
    LogEvent(QStringLiteral("Folder unusable : ") + folder);
    ShowInfoOrQuestion(CriticalSecurityMessage(), 0);
    // The method does not return. std::exit ends the run without unwinding the stack, so the
    // closing questions of the window are not asked either.
    std::exit(EXIT_FAILURE);
}

int TQxMainForm::ShowInfoOrQuestion(const QString &text, int flags)
{
    // The two colons are needed: the method hides the free function of the same name.
    return ::ShowInfoOrQuestion(text, flags, QString(), QString());
}

void TQxMainForm::ShowMessage(const QString &text)
{
    qxMessageDlg(text, mtCustom, TQxMsgDlgButtons::OK);
}

int TQxMainForm::ShowMessageEx(int kind, const QString &text, int flags, const QString &id)
{
    return ::ShowMessageEx(kind, text, flags, id, QString());
}

bool TQxMainForm::InputQuery(const QString &prompt, QString &value)
{
    return qxInputQuery(windowTitle(), prompt, value);
}

void TQxMainForm::ShowGitOutput(const QStringList &lines)
{
    // The site home's log card shows them; the program log keeps them too.
    for (const QString &line : lines)
        LogEvent(QStringLiteral("git: ") + line);
    emit GitOutputShown(lines);
}

void TQxMainForm::ShowConversionNotice(const QString &html)
{
    ::ShowMessageEx(mtWarning, html, 0, QString(), QString());
}

void TQxMainForm::ConversionProgress(const QString &text)
{
    MainProgressBar->setToolTip(text);
    MainProgressBar->setVisible(true);
    // The number of steps of an import is not known beforehand, so the bar starts again: after 10
    // of 10 the next call sets 0 and then moves one step.
    if (MainProgressBar->value() >= MainProgressBar->maximum())
        MainProgressBar->setValue(0);
    StepProgressBar(MainProgressBar);
    // The import of old sites is long: the window keeps painting meanwhile.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TQxMainForm::SetMainWindowEnabled(bool enabled)
{
    setEnabled(enabled);
}

// The progress dialog of a job, shown above the main window.
static std::unique_ptr<TNKProgress> ShowJobDialog(std::unique_ptr<TQxDialogBuildProgress> dialog,
                                                  const QString &caption,
                                                  const QString &description)
{
    dialog->setWindowTitle(caption);
    dialog->lblDescription->setText(description);
    dialog->show();
    // Lets the dialog be painted before the caller begins work that may keep the event loop busy.
    QCoreApplication::processEvents();
    return dialog;
}

// The caller owns the dialog, and destroying the result takes it off the screen. The window is
// also its parent and would delete it as a child, so the result has to be released before the
// window goes.
std::unique_ptr<TNKProgress> TQxMainForm::OpenHostJobProgress(const QString &caption,
                                                              const QString &description)
{
    auto dialog = std::make_unique<TQxDialogBuildProgress>(this);
    dialog->ShowImgStepIS();
    return ShowJobDialog(std::move(dialog), caption, description);
}

std::unique_ptr<TNKProgress> TQxMainForm::OpenJobProgress(const QString &caption,
                                                          const QString &description)
{
    auto dialog = std::make_unique<TQxDialogBuildProgress>(this);
    // The job runs behind a local event loop: no other command may change the site meanwhile.
    dialog->setWindowModality(Qt::ApplicationModal);
    return ShowJobDialog(std::move(dialog), caption, description);
}

// The visible state is more than decoration: CloseSite reads it as the sign that a conversion is
// still running.
void TQxMainForm::ShowWebPProgressAnimation(bool bOn)
{
    imgWebPConvert->setVisible(bOn);
    if (!bOn)
        imgWebPConvert->clear();
}

// The tooltip is read again by CloseSite, which takes the part in the first parentheses as the
// progress made, so the hint should keep that form.
void TQxMainForm::WebPProgress(const QString &hint)
{
    imgWebPConvert->setText(hint);
    imgWebPConvert->setToolTip(hint);
}

// The open site

// A save lets the window repaint; a second save started meanwhile must not run.
static bool GSaving = false;

// The lock object is made at the first use and kept for later sites; UnlockSite releases the lock
// but not the object.
bool TQxMainForm::LockSite(const QString &SiteFN)
{
    if (!FCurrentSiteMutex)
        FCurrentSiteMutex = std::make_unique<TQxSiteLock>();
    return FCurrentSiteMutex->LockSite(SiteFN);
}

void TQxMainForm::UnlockSite()
{
    if (FCurrentSiteMutex)
        FCurrentSiteMutex->UnlockSite();
}

bool TQxMainForm::IsSiteLocked(const QString &SiteFN)
{
    return TQxSiteLock::IsSiteLocked(SiteFN);
}

QString TQxMainForm::BuildParamStr(const QString &SiteFN)
{
    return ::BuildParamStr(SiteFN);
}

bool TQxMainForm::CheckParamStr()
{
    return ::CheckParamStr(QCoreApplication::arguments().mid(1));
}

// Shows the modified state in the title, the two buttons and the signal. The star is added or
// removed only when it is not right already, so repeated reports do not pile up stars. A null
// Sender counts as unmodified.
void TQxMainForm::OnSiteModified(TQxSite *Sender)
{
    const bool modified = Sender && Sender->Modified();
    QString caption = windowTitle();
    if (modified && !caption.startsWith(u'*'))
        setWindowTitle(u'*' + caption);
    else if (!modified && caption.startsWith(u'*'))
        setWindowTitle(caption.mid(1));
    btnSave->setVisible(modified);
    // isVisibleTo asks whether the button would show once the toolbar does. isVisible would be
    // false as long as the window itself is hidden, and Undo would stay hidden with it.
    btnUndo->setVisible(btnSave->isVisibleTo(pnlToolbar));
    emit SiteModifiedChanged(modified);
}

// Composes the whole title anew, for example "*Shop [ /Sites/shop ] [ 1.2 ] - " followed by the
// program's name. The star is set here as well, because a new title would otherwise lose the one
// OnSiteModified put there.
void TQxMainForm::UpdateCaption()
{
    // The product name is the same in every language.
    const QString program =
        Portable() ? ApplicationTitle() + QStringLiteral(" Portable") : ApplicationTitle();
    btnGit->setVisible(FSite != nullptr);
    if (!FSite) {
        setWindowTitle(program);
        return;
    }
    QString folder = FSite->FDirRoot;
    if (folder.endsWith(u'/'))
        folder.chop(1);
    // The end of a long path says which site it is.
    const qsizetype cut = folder.indexOf(u'/', 9);
    // The search for a slash begins at index 9. In "/home/user/Sites/shop" it finds the one at 10
    // and leaves "/Sites/shop"; "/srv/web" is too short to have one there and is shown whole.
    if (cut >= 0)
        folder = folder.mid(cut);
    QString version;
    // FGitActiveVersion is a callback that may be unset; the title and the tooltip then do without
    // a version.
    if (FSite->IsGitEnabled() && FGitActiveVersion)
        version = FGitActiveVersion();
    btnGit->setToolTip(version.isEmpty() ? _("Versions of the site") : version);
    const QString versionPart =
        version.isEmpty() ? QString() : QStringLiteral(" [ ") + version + QStringLiteral(" ]");
    setWindowTitle((FSite->Modified() ? QStringLiteral("*") : QString()) + FSite->Name() +
                   QStringLiteral(" [ ") + folder + QStringLiteral(" ]") + versionPart +
                   QStringLiteral(" - ") + program);
}

// The site file of an older version, converted into a site of this version: in place, or
// copied into a folder of its own. Empty when the user cancelled or the conversion failed (the
// failure then shown). `pendingName` receives the title a new folder gives the site.
QString TQxMainForm::ConvertOldSite(const QString &path, bool bOpenAfterRestore,
                                    QString &pendingName)
{
    const QFileInfo file(path);
    const QString source = file.absolutePath();
    const bool middle = IsMiddleVersionSiteFile(path);
    QString target;
    // In this mode the old site is converted where it lies: target and source are equal, which
    // further down means renaming its file instead of copying the folder.
    if (bOpenAfterRestore) {
        if (!CloseSite(false))
            return QString();
        target = source;
    } else {
        QString proposed;
        // The title serves only as a proposal for the name. A file that cannot be parsed is
        // logged, and the import goes on with an empty proposal.
        try {
            TXMLParser old(path, false);
            proposed = QxSettings::ReadMainLanguage(&old, TQxSite::kRowName, QString());
        } catch (const std::exception &error) {
            LogEvent(QStringLiteral("Old site not read: ") + QString::fromUtf8(error.what()));
        }
        // Only the untouched default site made at start may give its folder to the old site.
        if (FSite && IsSiteEmpty(QString()) &&
            IsDisposableNewDefaultSite(FSite->FDirRoot, SitesDir())) {
            // The path has to be copied first, since CloseSite destroys FSite. Closing also comes
            // before deleting, so that the folder is not removed beneath an open site.
            target = QDir::cleanPath(FSite->FDirRoot);
            if (!CloseSite(false))
                return QString();
            DeleteFolder(target);
        } else {
            // The folder name is derived from the title; a title that yields nothing usable, or a
            // missing one, gives "site".
            QString name = MakeWebSafeName(proposed, QString(), false, false, true);
            if (name.isEmpty())
                name = QStringLiteral("site");
            const QString title = _("Import") + QStringLiteral(" ...");
            if (const TQxAskNewSiteFolder &ask = AskNewSiteFolder()) {
                // The dialog names the site as the user reads it and makes the folder name
                // itself; an old site without a title goes by its folder's name.
                QString readable = proposed.trimmed();
                if (readable.isEmpty())
                    readable = QFileInfo(source).fileName();
                TQxNewSiteFolder answer;
                // A cancelled question returns before CloseSite is called, so the site that is
                // open remains open.
                if (!ask(this, title, readable, FNewSiteRootPath, answer))
                    return QString();
                // The two parts are joined without a separator, so RootPath has to end with its
                // own slash.
                target = QDir::cleanPath(answer.RootPath + answer.Dirname);
                name = answer.Name;
            } else {
                const QString parent = FNewSiteRootPath.isEmpty() ? SitesDir() : FNewSiteRootPath;
                // The input box accepts a name only if it is valid as a file name, is a single
                // path component and does not yet exist in the parent folder. It tests the trimmed
                // text because the trimmed text is what gets used below.
                const auto freeName = [&parent](const QString &text) {
                    return IsValidFileName(text.trimmed(), true) &&
                           IsSinglePathComponent(text.trimmed()) &&
                           !QFileInfo::exists(QDir(parent).filePath(text.trimmed()));
                };
                if (!qxInputQuery(title, _("Name of the folder that receives the imported site:"),
                                  name, freeName))
                    return QString();
                name = name.trimmed();
                target = QDir(parent).filePath(name);
            }
            // The name travels two ways to OpenSite: pendingName serves sites with an old row of 1
            // to 4, FNewSiteName those of the middle version. Neither is set here for a conversion
            // in place or into the default site's folder.
            pendingName = name;
            FNewSiteName = name;
            if (!CloseSite(false))
                return QString();
        }
    }

    const QString converting =
        _("An error occurred while converting your website. Your drive may run out of space or "
          "some files may be locked up by other applications, please check these points and "
          "restart your computer before retrying.");
    // In place there is no copy that could fail, only a new name for the site file. A failed
    // renaming therefore shows as cfNone with an empty SiteFile and ends in the default branch
    // below.
    const TOldSiteCopyResult copy =
        target == source
            ? TOldSiteCopyResult{TOldSiteCopyResult::cfNone, QString(), RenameSiteFileInPlace(path)}
            : CopyOldSiteFolder(source, target, file.fileName(), middle);
    if (copy && !copy.SiteFile.isEmpty())
        return copy.SiteFile;
    switch (copy.Failure) {
    case TOldSiteCopyResult::cfFolder:
        qxMessageDlg(converting + u'(' + copy.FailedFolder + u')', mtError, TQxMsgDlgButtons::OK);
        break;
    case TOldSiteCopyResult::cfFiles:
    case TOldSiteCopyResult::cfTargetNotEmpty:
        qxMessageDlg(converting, mtError, TQxMsgDlgButtons::OK);
        break;
    default:
        // The site file could not take its new name: the program cannot go on with it.
        QApplication::beep();
        qxMessageDlg(_("An error occurred while converting your website. Some files may be "
                       "locked by other applications, please restart your computer and "
                       "retry.\r\n\r\nZanvo will close."),
                     mtError, TQxMsgDlgButtons::OK);
        // quit only asks the event loop to end, so the method still returns. The empty result
        // makes OpenSite give up in the meantime.
        QCoreApplication::quit();
        break;
    }
    return QString();
}

// Checks the file, converts or locks it, closes the present site, loads the new one and then
// brings the window up to date. False means that no new site was opened; the former one may still
// be open, for instance when the user cancelled.
bool TQxMainForm::OpenSite(const QString &SiteFileName, bool CreateIfNotExists,
                           bool bOpenAfterRestore, bool bIsUndo)
{
    WithdrawPaymentModes(TemplatesDir() + QStringLiteral("shopcart/"));
    FShowPublishResults = false;
    ShowPubStatus(0, QString());
    QString path = SiteFileName;
    if (CreateIfNotExists && !QFileInfo::exists(path))
        TQxSite::CreateNewSite(_("My Web Site"), QFileInfo(path).absolutePath());
    // Also catches a creation that left no file and a path that names a folder.
    if (!QFileInfo(path).isFile())
        return false;

    // These three describe the file as it was found. They must be taken before ConvertOldSite,
    // which replaces path with the converted file.
    const bool old = IsOldSiteFile(path);
    const int oldRow = old ? OldSiteFileRow(path) : 0;
    const bool middle = old && IsMiddleVersionSiteFile(path);
    QString pendingName;
    if (old) {
        path = ConvertOldSite(path, bOpenAfterRestore, pendingName);
        if (path.isEmpty())
            return false;
    } else {
        // Another instance working on the same site would overwrite this one's changes.
        const bool reopening = FSite && FSite->FSiteFileName == path;
        // Undo reopens the file this window already holds, so its own lock must not count as
        // another instance's.
        if (!reopening && IsSiteLocked(path) && !TQxSiteLock::HoldsSiteLock(path)) {
            ::ShowMessageEx(
                mtWarning,
                FormatText(_("The project %s is already opened in another Zanvo window."),
                           QFileInfo(path).absolutePath().toHtmlEscaped()),
                0, QString(), QString());
            return false;
        }
        // Closing releases the lock of the present site, which is why LockSite follows it below.
        // For an undo it skips the question about saving, since giving up the changes is the
        // purpose. An old site has no such step here because ConvertOldSite closes the present one
        // itself.
        if (!CloseSite(bIsUndo))
            return false;
    }
    {
        TNKWaitCursor wait;
        LockSite(path);
        btnUndo->setProperty("HelpKeyword", path);
        // A report that was queued by a former site finds another pointer in FSite and is dropped.
        // One made while the constructor still runs is dropped too, because FSite is not assigned
        // yet; the direct call of OnSiteModified below makes up for it.
        FSite = std::make_unique<TQxSite>(path, true, [this](TQxSite *site) {
            // The site may report from a worker: the window hears it on its own thread.
            QMetaObject::invokeMethod(
                this,
                [this, site] {
                    if (site == FSite.get())
                        OnSiteModified(site);
                },
                Qt::AutoConnection);
        });
        FCurrentSite = FSite.get();
        if (old) {
            // Rows 1 to 4 receive a theme of this version and the name chosen at the import. A
            // site of the middle version outside that range only takes its new name, and
            // FNewSiteName is emptied so that it does not pass to the next site.
            if (oldRow >= 1 && oldRow <= 4) {
                GetDefaultSiteTheme(true);
                if (!pendingName.isEmpty())
                    FSite->SetName(pendingName);
            } else if (middle && !FNewSiteName.isEmpty()) {
                FSite->SetName(FNewSiteName);
                FNewSiteName.clear();
            }
            // The next publication of a converted site sends every page.
            QxSettings::Clear(*FSite, FSite->FXMLData.get(), TQxSite::kRowLastPublicationDate);
        }
        // A converted site is written at once, and so is one that loading has changed. A failure
        // is only logged: the site stays open and can be saved again.
        if ((old || FSite->Modified()) && !FSite->Save())
            LogEvent(QStringLiteral("Saving the opened site failed: ") + FSite->SaveError());
    }
    AddToMRU(path);
    Settings().WriteString(QStringLiteral("General"), QStringLiteral("LastSiteOpened"), path);
    UpdateCaption();
    OnSiteModified(FSite.get());
    FillLangList();
    ResetSkipActivates();
    // The step opens last, with the site, its languages and the cleared flags already in place,
    // because activating the frame lets it read them.
    GotoFrame(20, 0);
    // Queued, so it runs once control is back in the event loop and the caller has finished. The
    // method is found by its name in text: renaming it is not noticed by the compiler, only at run
    // time.
    QMetaObject::invokeMethod(this, "WMAfterSiteOpened", Qt::QueuedConnection,
                              Q_ARG(int, bIsUndo ? 1 : 0));
    return true;
}

void TQxMainForm::OpenStartSite()
{
    // Without an argument on the command line value(1) gives an empty string, and the choice falls
    // to the remembered sites.
    const QString commandLineSite =
        CheckParamStr() ? QCoreApplication::arguments().value(1) : QString();
    const TStartSite start =
        ChooseStartSite(commandLineSite, GetLastOpenSite(),
                        Settings().ReadString(QStringLiteral("General"),
                                              QStringLiteral("LastSiteOpened"), QString()),
                        SitesDir());
    FNewDefaultSite = start.NewDefaultSite;
    // Both members are set before OpenSite, because a start with an old site reads them while
    // converting.
    FNewSiteRootPath = SitesDir();
    FNewSiteName.clear();
    FNoStartSite = !OpenSite(start.SiteFile, true, false, false);
    // Before CreateSteps there is no stack to turn; CreateSteps goes to the start step itself
    // later on.
    if (FNoStartSite && FStepsCreated)
        GotoStartStep();
}

// Answers true when no site is left open, also when there was none to begin with. False means that
// the user kept the site or that the save failed, and the caller must give up whatever it was
// about to do.
bool TQxMainForm::CloseSite(bool bIsUndo)
{
    if (!FSite)
        return true;
    if (imgWebPConvert->isVisible()) {
        const QString hint = imgWebPConvert->toolTip();
        // A hint such as "WebP (12/40)" gives "12/40". Without a complete pair of parentheses the
        // text stays empty, and the question names no progress.
        const qsizetype open = hint.indexOf(u'(');
        const qsizetype close = hint.indexOf(u')', open + 1);
        const QString done =
            open >= 0 && close > open ? hint.mid(open + 1, close - open - 1) : QString();
        const QString question =
            FormatText(_("All the WebP files of your site are not created yet (only %s done)."),
                       done) +
            u'\n' + _("Do you want to cancel the creation of the WebP files ?");
        if (qxMessageDlg(question, mtCustom, TQxMsgDlgButtons::YesNo) != mrYes)
            return false;
        // This is settled before the test for changes below, so a change that SetUseWebP makes to
        // the site is still covered by the question about saving.
        ShowWebPProgressAnimation(false);
        FSite->CancelWebPConversion();
        if (FSite->UseWebP())
            FSite->SetUseWebP(false);
    }
    if (FSite->Modified() && !bIsUndo) {
        QApplication::beep();
        const int answer =
            qxMessageDlg(FormatText(_("Do you want to save changes made to %s ?"), FSite->Name()),
                         mtCustom, TQxMsgDlgButtons::YesNoCancel);
        // Escape and the window's close button answer mrCancel, so every answer but a clear Yes or
        // No keeps the site open.
        if (answer != mrYes && answer != mrNo)
            return false;
        // The changes are not given up for a save that failed: the site stays open.
        if (answer == mrYes && !SaveSite(false))
            return false;
    }
    // The topics step lets go of the site's document before it goes.
    RunCloseSitePageHook();
    // The shared pointer is cleared before the object goes, and the lock is released last, when
    // the document no longer exists.
    FCurrentSite = nullptr;
    FSite.reset();
    UnlockSite();
    btnSave->setVisible(false);
    btnUndo->setVisible(false);
    UpdateCaption();
    return true;
}

// Saves the open site with the window disabled. A call during a running save answers false and
// does nothing, which CloseSite takes for a failed save and so keeps the site.
bool TQxMainForm::SaveSite(bool bSkipSnapshot)
{
    Q_UNUSED(bSkipSnapshot);
    if (GSaving || !FSite)
        return false;
    GSaving = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    pnlToolbar->setEnabled(false);
    PageControlMain->setEnabled(false);
    // Runs at every way out, also when the save throws; otherwise GSaving would stay true and
    // refuse all later saves, and the window would stay disabled.
    const auto restore = qScopeGuard([this] {
        GSaving = false;
        pnlToolbar->setEnabled(true);
        PageControlMain->setEnabled(true);
        QApplication::restoreOverrideCursor();
    });
    const bool ok = FSite->Save();
    btnSave->setVisible(FSite->Modified());
    btnUndo->setVisible(FSite->Modified());
    if (!ok) {
        // The message needs an ordinary cursor. One override is taken off and one put on, so the
        // guard still finds exactly one to restore.
        QApplication::restoreOverrideCursor();
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        ::ShowMessageEx(mtError,
                        _("Your site could not be saved.") + QStringLiteral("<br><br>") +
                            FSite->SaveError().toHtmlEscaped(),
                        0, QString(), QString());
    }
    // The signal goes out before the guard runs: its direct receivers still find the toolbar
    // disabled, and a SaveSite called from there is refused.
    emit SiteSaved(ok);
    return ok;
}

// Gives the site a theme: the user's choice if he is asked and it loads, otherwise the default
// archive. A refused dialog, a blank choice, a failed version check or a failed load all lead on
// to the default theme, so a converted site is not left without one because of them.
bool TQxMainForm::GetDefaultSiteTheme(bool AskUserToSelectNewTheme)
{
    if (!FSite)
        return false;
    if (AskUserToSelectNewTheme && FSite->FNewTheme) {
        if (const TQxThemeChooser &choose = ThemeChooser()) {
            const TQxThemeChoice choice = choose(this, true);
            if (choice.Chosen && !choice.Blank &&
                TQxSite::CheckTemplateVer(choice.TemplateInfo)) {
                // The info comes from a web page: only a checked name becomes the theme's source.
                const std::optional<TQxTemplateInfo> info = ReadTemplateInfo(choice.TemplateInfo);
                if (info && FSite->FNewTheme->Load(QStringLiteral("http:") + info->Name))
                    return true;
                LogEvent(QStringLiteral("The chosen theme could not be loaded; the default theme "
                                        "is given instead."));
            }
        }
    }
    const QString archive = TemplatesDir() + QStringLiteral("themes/defaultV13.wga");
    // An empty string means success; anything else is the message of the failure.
    const QString error =
        UnzipFiles(archive, FSite->FDirRoot, {}, {}, QStringLiteral("Data/_frame/*.*"), {},
                   MediaArchiveMaxUnpackedSize(archive, THEME_ARCHIVE_ALLOWANCE));
    if (!error.isEmpty()) {
        LogEvent(QStringLiteral("Default theme not unzipped: ") + error);
        return false;
    }
    // Without a theme object there is nothing to load into, and the answer is false although the
    // archive has been unpacked.
    if (!FSite->FNewTheme)
        return false;
    // The theme opened with the site before the archive came: its working copy takes the
    // unzipped theme now.
    return FSite->FNewTheme->Load(QString());
}

bool TQxMainForm::PreviewSite(bool bOpenInBrowser)
{
    if (!FSite) {
        qxMessageDlg(_("No site is open: there is nothing to preview."), mtInformation,
                     TQxMsgDlgButtons::OK);
        return false;
    }
    return ::PreviewSite(*FSite, this, bOpenInBrowser);
}

// Switches the status sign: 1 running, 2 success, 3 error, any other number hides it. An empty
// message gets the standard text of the status. Everything is stopped and hidden first, so a new
// status never shares the place with the former one.
void TQxMainForm::ShowPubStatus(int AAlert, const QString &AMsg)
{
    FPubStatusTimer->stop();
    for (QLabel *image : {imgPubstatusRunning, imgPubstatusSuccess, imgPubstatusError})
        image->setVisible(false);
    QLabel *shown = nullptr;
    QString text = AMsg;
    switch (AAlert) {
    case 1:
        shown = imgPubstatusRunning;
        if (text.isEmpty()) {
            QString running = _("Publication in progress.\r\n\r\nWait please...");
            // Makes one sentence out of two translated texts. The first is cut at the line break,
            // giving "Publication in progress.", and loses its first full stop and first comma;
            // the second is joined to it, giving "Publication in progress but you can continue"
            // and so on. A count of 0 makes remove do nothing when a translation lacks the sign.
            running =
                running.left(running.indexOf(u'\r') < 0 ? running.size() : running.indexOf(u'\r'));
            running.remove(running.indexOf(u'.'), running.contains(u'.') ? 1 : 0);
            running.remove(running.indexOf(u','), running.contains(u',') ? 1 : 0);
            text = running + u' ' + _(" but you can continue to use Zanvo").trimmed();
        }
        break;
    case 2:
        shown = imgPubstatusSuccess;
        // The line break becomes "! ", so the tooltip reads "Congratulations! Your site has been
        // successfully published".
        if (text.isEmpty())
            text = ReplaceFirst(_("Congratulations\r\nYour site has been successfully published"),
                                QStringLiteral("\r\n"), QStringLiteral("! "));
        break;
    case 3:
        shown = imgPubstatusError;
        if (text.isEmpty())
            text = _("Publishing aborted on errors");
        break;
    default:
        break;
    }
    pnlPubstatus->setVisible(shown != nullptr);
    // An unknown number is stored as 0, so PubStatusImage and the timer only ever meet 0 to 3.
    FPubStatus = shown ? AAlert : 0;
    FPubStatusFrame = 0;
    if (shown) {
        shown->setToolTip(text);
        shown->setVisible(true);
        // The first picture is drawn by hand; the timer would bring one only after its first 80
        // ms, and that would already be the second picture.
        DrawPubStatus();
        FPubStatusTimer->start();
    }
}

QLabel *TQxMainForm::PubStatusImage() const
{
    switch (FPubStatus) {
    case 1:
        return imgPubstatusRunning;
    case 2:
        return imgPubstatusSuccess;
    case 3:
        return imgPubstatusError;
    default:
        return nullptr;
    }
}

void TQxMainForm::DrawPubStatus()
{
    // Status 0 has no label, and nothing is drawn. The label has a fixed size, so the picture can
    // be made to fit it exactly, at the screen's pixel ratio.
    if (QLabel *image = PubStatusImage())
        image->setPixmap(PubStatusPicture(FPubStatus, FPubStatusFrame, image->size(),
                                          image->devicePixelRatioF()));
}

void TQxMainForm::PubStatusTimerTimer()
{
    const int frames = PubStatusFrameCount(FPubStatus);
    if (frames == 0) {
        FPubStatusTimer->stop();
        return;
    }
    // Frames count from 0: with 12 pictures the index climbs to 11. At the next tick a looping
    // status starts again at 0, and any other stops the timer.
    if (FPubStatusFrame + 1 < frames) {
        ++FPubStatusFrame;
    } else if (PubStatusLoops(FPubStatus)) {
        FPubStatusFrame = 0;
    } else {
        // The outcome rests on its last picture; nothing moves until the next status.
        FPubStatusTimer->stop();
        return;
    }
    DrawPubStatus();
}

// Country lists

void FillCountryCombo(QComboBox *combo)
{
    // Fills a box with the countries in the interface language and selects the user's own. Without
    // a known country it takes US for an English interface and FR for any other.
    QString country = GetUserCountryCode();
    if (country.isEmpty())
        country =
            GetUILanguage() == QLatin1String("en") ? QStringLiteral("US") : QStringLiteral("FR");
    QFile file(GetCountriesFileName(GetUILanguageID()));
    // The box is cleared only after the file has opened, so a missing list leaves it as it was.
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QStringList lines =
        QString::fromUtf8(file.readAll()).split(QRegularExpression(QStringLiteral("\r?\n")));
    combo->clear();
    int selected = 0;
    for (const QString &line : lines) {
        if (line.isEmpty())
            continue;
        const qsizetype semicolon = line.indexOf(u';');
        // The count before addItem is the index this line is about to get. The semicolon in the
        // comparison makes the whole code match and not just its beginning.
        if (line.startsWith(country + u';'))
            selected = combo->count();
        // The line "FR;France" becomes "France=FR", the same name=code form as the language list.
        // A line without a semicolon is taken over unchanged and is never the one selected.
        combo->addItem(semicolon < 0 ? line
                                     : line.mid(semicolon + 1) + u'=' + line.left(semicolon));
    }
    // If no line matches the country, selected is still 0 and the first entry is chosen.
    if (combo->count() > 0)
        combo->setCurrentIndex(selected);
}
