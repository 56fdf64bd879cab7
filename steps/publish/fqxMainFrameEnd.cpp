/*
 * Builds the publish step of the main window and runs a publication from the click to the result.
 * A side menu picks a page of a stack, and the publish page has its own stack of cards: host
 * summary, running transfer, result and no host. A publish button goes through
 * btnDirectPublishClick and btnPublishClick, which collects the state of the site, has it checked
 * and asks its questions, and then enters DoPublish to generate, transfer and report. The global
 * FPublishing flag blocks a second run and page changes meanwhile. Hooks such as FAsk, FKeys and
 * the static openers stand between this logic and dialogs, keyboard and other windows.
 */
#include "steps/publish/fqxMainFrameEnd.h"

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsHttp.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsProcess.h"
#include "SharedUni/widgets/sNKShape.h"
#include "app/fqxDialogBuildProgress.h"
#include "app/fqxDialogSME.h"
#include "app/fqxMainForm.h"
#include "app/uqxDataModule.h"
#include "locale/uqxTranslate.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "steps/contacts/fqxContactsPage.h"
#include "steps/contacts/fqxLetrixSheet.h"
#include "steps/forms/fqxDialogISAdminLogin.h"
#include "steps/publish/fqxDeadLinksPage.h"
#include "steps/publish/fqxOptimizerPage.h"
#include "steps/publish/fqxPerformancePage.h"
#include "steps/publish/fqxQRCodePanel.h"
#include "steps/publish/uqxOptimReport.h"
#include "steps/publish/uqxOptimizerRows.h"
#include "steps/publish/uqxWinSCP.h"
#include "steps/uqxSideMenu.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Used both to build text and to find the breaks in a transfer log, which become <br> on the end
// card and spaces in the log line.
const QString CRLF = u"\r\n"_s;

TQxMainForm *MainWindow()
{
    // The cast gives null when the services object is not the main window, so each caller tests
    // the result before using it.
    return dynamic_cast<TQxMainForm *>(&QxMainServices());
}

// In this frame 0 stands for no run and 1 for a run in progress; the code after a finished run
// comes from TQxPublication::FinalStatus.
void ShowPubStatus(int status)
{
    if (TQxMainForm *main = MainWindow())
        main->ShowPubStatus(status, QString());
}

void TellNotAvailable()
{
    ShowMessageEx(mtInformation, _("This window is not available in this version."));
}

// logind powers the machine off only when the user's session may; true lets it ask the user.
void LogindPowerOff()
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        u"org.freedesktop.login1"_s, u"/org/freedesktop/login1"_s,
        u"org.freedesktop.login1.Manager"_s, u"PowerOff"_s);
    call << true;
    // NoBlock sends the request without waiting for a reply, so a refusal is not seen here and the
    // window does not hang on it.
    QDBusConnection::systemBus().call(call, QDBus::NoBlock);
}

// Makes the labels whose text is filled in later. TextBrowserInteraction lets the user select the
// text and makes its links emit linkActivated, which the card builders connect to.
QLabel *Value(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1StringView(name));
    label->setTextInteractionFlags(Qt::TextBrowserInteraction);
    return label;
}

} // namespace

// The static hooks are shared by all instances of the frame. The two openers start empty, and
// their callers test them and tell the user that the window is not available rather than call an
// empty function, which would throw.
std::function<bool(QObject *)> TQxMainFrameEnd::HostWizardOpener;
std::function<void(const QString &)> TQxMainFrameEnd::SupportDialogOpener;
// Starts with the real power-off and can be replaced or emptied; AfterSuccess skips the shutdown
// when it is empty.
std::function<void()> TQxMainFrameEnd::PowerOffRequest = LogindPowerOff;

TQxMainFrameEnd::TQxMainFrameEnd(QWidget *owner)
    : TQxCustomMainForm(owner)
{
    setObjectName(u"TQxMainFrameEnd"_s);
    FFrameID = 50;
    // Picks the dialog that suits each check and returns its answer as a modal result.
    // btnPublishClick knows only mrYes and mrNo and takes any other value as Cancel, so a check
    // that may let the run go on must return one of these two. Ids without a case of their own,
    // such as TrustIdentity, get the Yes/No/Cancel dialog.
    FAsk = [](const QString &text, TQxPublication::TCheckId id) {
        using Id = TQxPublication::TCheckId;
        switch (id) {
        case Id::SaveChanges:
            return ShowInfoOrQuestion(text, 4);
        case Id::LastPublishFailed:
            return ShowMessageEx(mtWarning, text, 4);
        case Id::OptimLimit:
            return ShowMessageEx(mtWarning, text, 0);
        case Id::NoInternet:
            // This dialog has OK and Cancel, so OK is turned into mrYes; left as mrOK it would
            // count as Cancel and the user could not go on without a connection.
            return qxMessageDlg(text, mtWarning, TQxMsgDlgButtons::OKCancel) == mrOK ? int(mrYes)
                                                                                    : int(mrCancel);
        case Id::BackupName:
        case Id::BackupFolderUndefined:
        case Id::BackupFolderMissing:
            // With OK as the one button the answer is neither mrYes nor mrNo, so the walk gets
            // Cancel: these messages tell of a backup setting that has to be put right first.
            return qxMessageDlg(text, mtWarning, TQxMsgDlgButtons::OK);
        case Id::WebpUnfinished:
            return qxMessageDlg(text, mtCustom, TQxMsgDlgButtons::YesNo);
        case Id::DeactivatedServices:
        case Id::PhpTest:
        case Id::PhpMailTest:
            return qxMessageDlg(text, mtWarning, TQxMsgDlgButtons::YesNo);
        default:
            // An empty message opens no dialog and answers mrOK.
            return text.isEmpty() ? int(mrOK)
                                  : qxMessageDlg(text, mtWarning, TQxMsgDlgButtons::YesNoCancel);
        }
    };
    // Asks the window system for the keys held at this very moment, not those of the last event
    // handled. DoPublish relies on this when it looks at the keys again after the site has been
    // generated.
    FKeys = [] { return QApplication::queryKeyboardModifiers(); };
    FBeep = [] { QApplication::beep(); };
    // The window stays live between the beeps; only the user's input waits.
    FPause = [](int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    };
    FOpenFile = [](const QString &file) { QDesktopServices::openUrl(QUrl::fromLocalFile(file)); };

    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The sidebar comes before the pages because the performance and optimizer pages are handed
    // their menu buttons when they are built.
    BuildSidebar();
    auto *content = new QWidget(this);
    auto *column = new QVBoxLayout(content);
    lblMainTitle = new QLabel(content);
    lblMainTitle->setObjectName(u"lblMainTitle"_s);
    QFont big = lblMainTitle->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    lblMainTitle->setFont(big);
    column->addWidget(lblMainTitle);
    tabPublishMain = new QStackedWidget(content);
    tabPublishMain->setObjectName(u"tabPublishMain"_s);
    column->addWidget(tabPublishMain, 1);
    BuildPages();
    outer->addWidget(pnlSidebar);
    outer->addWidget(content, 1);

    timElapsed = new QTimer(this);
    timElapsed->setInterval(1000);
    connect(timElapsed, &QTimer::timeout, this, [this] {
        // The time is worked out from the start time at each tick and not by counting ticks, so a
        // late or lost tick does no harm. After 3725 seconds the label shows 01:02:05.
        const qint64 secs = FStartTime.secsTo(QDateTime::currentDateTime());
        lblPublishTotal->setText(_("Publishing your site...") + u" ("_s +
                                 QTime(0, 0).addSecs(int(secs)).toString(u"HH:mm:ss"_s) + u')');
    });

    // Alt+F8 publishes the changes, Shift+F8 the whole site, Ctrl+F8 opens the host settings.
    for (QWidget *w = owner; w; w = w->parentWidget())
        if (auto *main = qobject_cast<TQxMainForm *>(w)) {
            // The search goes up the chain of parents and stops at the first main window, so the
            // shortcut is connected once.
            connect(main, &TQxMainForm::StepShortcut, this,
                    [this](int key, Qt::KeyboardModifiers modifiers) {
                        // The main window sends the shortcut whichever step is on screen, so a
                        // hidden frame must ignore it.
                        if (key != Qt::Key_F8 || !isVisible())
                            return;
                        // The order settles combinations: Alt wins over Shift and Shift over Ctrl,
                        // so Alt+Shift+F8 publishes the changes.
                        if (modifiers & Qt::AltModifier)
                            btnDirectPublishClick(btnDirectPublish);
                        else if (modifiers & Qt::ShiftModifier)
                            btnDirectPublishClick(sbtPublishAll);
                        else if (modifiers & Qt::ControlModifier)
                            lylHostConfigurationClick(lylHostConfiguration);
                    });
            break;
        }

    // The main window's timer found the hour chosen for the scheduled publication.
    if (TQxMainForm *main = MainWindow())
        connect(main, &TQxMainForm::ScheduledPublicationDue, this,
                [this] { ScheduledPublication(); });

    AfterConstruction();
    // Page, title and marked menu entry must agree; they are set by hand here and by
    // OnSubMenuClick later. FSelectedMenuLabel has to be set before PlaceMarker, which reads it.
    tabPublishMain->setCurrentWidget(tabPublish);
    lblMainTitle->setText(tabPublish->property("caption").toString());
    FSelectedMenuLabel = lylPublish;
    PlaceMarker();
    CardPanelPublish->setCurrentWidget(cpnlPublishHost);
}

TQxMainFrameEnd::~TQxMainFrameEnd() = default;

void TQxMainFrameEnd::BuildSidebar()
{
    // MakeSideMenu fills this pointer with the layout the entries are added to, and hands back the
    // marker shape in shpST, which PlaceMarker moves later.
    QVBoxLayout *menu = nullptr;
    pnlSidebar = MakeSideMenu(this, shpST, menu);
    struct Entry
    {
        // A pointer to member lets one loop store each button in its own field of the frame.
        QToolButton *TQxMainFrameEnd::*field;
        // The object name is more than a label: OnSubMenuClick derives the page from it.
        // "lylLocalCopy" leads to "tabLocalCopy", so renaming an entry here without its page in
        // BuildPages makes the click do nothing.
        const char *name, *caption, *icon;
        bool separatorAfter;
    };
    // N_ only marks the captions for translation; the translation itself is looked up in the loop,
    // when the buttons are made.
    const Entry entries[] = {
        {&TQxMainFrameEnd::lylPublish, "lylPublish", N_("Publish"), "cloud-upload", false},
        {&TQxMainFrameEnd::lylHost, "lylHost", N_("Hosting Configuration"), "cloud-cog-outline",
         false},
        {&TQxMainFrameEnd::lylLocalCopy, "lylLocalCopy", N_("Export"), "export", true},
        {&TQxMainFrameEnd::lylPerformances, "lylPerformances", N_("Performances"), "gauge", false},
        {&TQxMainFrameEnd::lylOptimizationTools, "lylOptimizationTools", N_("Website Optimizer"),
         "chart-line", true},
        {&TQxMainFrameEnd::lylNotify, "lylNotify", N_("Notify your Contacts"), "at", false},
    };
    for (const Entry &e : entries) {
        QToolButton *entry = MakeSideMenuEntry(pnlSidebar, QLatin1StringView(e.name), _(e.caption),
                                               ProgramIcon(QLatin1StringView(e.icon)));
        this->*e.field = entry;
        // The host entry has no page of its own and opens the host settings instead of going
        // through OnSubMenuClick.
        if (entry == lylHost)
            connect(entry, &QToolButton::clicked, this,
                    [this, entry] { lylHostConfigurationClick(entry); });
        else
            connect(entry, &QToolButton::clicked, this, [this, entry] { OnSubMenuClick(entry); });
        menu->addWidget(entry, 0, Qt::AlignLeft);
        // OnSubMenuClick checks this list to tell a menu entry, which gets the marker, from other
        // senders.
        FMenuEntries.append(entry);
        if (e.separatorAfter) {
            auto *line = new QFrame(pnlSidebar);
            line->setFrameShape(QFrame::HLine);
            menu->addWidget(line);
        }
    }
    menu->addStretch();
}

void TQxMainFrameEnd::BuildPages()
{
    // Makes one page of the stack. The name must be "tab" plus the rest of the menu entry's name,
    // and the caption is kept as a property because OnSubMenuClick reads the window title from
    // there.
    const auto page = [this](QWidget *&field, const char *name, const QString &caption) {
        field = new QWidget(tabPublishMain);
        field->setObjectName(QLatin1StringView(name));
        field->setProperty("caption", caption);
        tabPublishMain->addWidget(field);
    };
    page(tabPublish, "tabPublish", _("Publish your website on Internet"));
    page(tabLocalCopy, "tabLocalCopy", _("Export your website to a local drive"));
    page(tabPerformances, "tabPerformances", _("Website performance"));
    page(tabOptimizationTools, "tabOptimizationTools", _("Site optimization tool"));
    page(tabNotify, "tabNotify", _("Notify your contacts"));
    // These pages need a layout now: the notify tabs and the dead-link page are added below
    // through layout(), which would otherwise be null.
    for (QWidget *later : {tabPerformances, tabOptimizationTools, tabNotify})
        new QVBoxLayout(later);
    BuildExportPage();
    pgcNotify = new QTabWidget(tabNotify);
    pgcNotify->setObjectName(u"pgcNewsletters"_s);
    pgcNotify->setDocumentMode(true);
    tabNotify->layout()->addWidget(pgcNotify);
    FContactsPage = new TQxContactsPage(pgcNotify);
    AddNotifySheet(FContactsPage, _(" Zanvo  "));
    // The mailing service's sheet comes first.
    tabLetrix = new TQxLetrixSheet(pgcNotify, FUpdating);
    AddNotifySheet(tabLetrix, _(" Letrix  "), 0);
    connect(tabLetrix->btnExportContactsToLetrix, &QPushButton::clicked, this,
            &TQxMainFrameEnd::btnExportContactsToLetrixClick);
    // The contacts sheet was added first and so became the current one, and it stays current when
    // another sheet is put in front of it. The first sheet has to be selected explicitly.
    pgcNotify->setCurrentIndex(0);
    // Must run before the optimizer page is set up below, which takes FDeadLinksPage into one of
    // its sheets.
    BuildOptimizerPages();

    auto *layout = new QVBoxLayout(tabPublish);
    // The host card's columns (options, host summary, QR code) are wider than a small screen:
    // the page scrolls rather than widening the main window past it.
    auto *scroll = new QScrollArea(tabPublish);
    scroll->setObjectName(u"sbxPublish"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    CardPanelPublish = new QStackedWidget(scroll);
    CardPanelPublish->setObjectName(u"CardPanelPublish"_s);
    scroll->setWidget(CardPanelPublish);
    layout->addWidget(scroll);
    // The host card comes before the end card, because it creates pnlQRCode, whose second image
    // the end card takes over.
    BuildHostCard();
    BuildDetailsCard();
    BuildEndCard();
    FOptimizer = new TQxOptimizerPage(tabOptimizationTools, lylOptimizationTools, FUpdating);
    // The dead-link page is the optimizer's second sheet; its "Back" returns to the checks.
    auto *deadLinks = new QVBoxLayout(FOptimizer->tabOTDeadLinks);
    deadLinks->setContentsMargins(0, 0, 0, 0);
    // Adding the page to this layout moves it out of tabOptimizationTools, where
    // BuildOptimizerPages first put it.
    deadLinks->addWidget(FDeadLinksPage);
    FOptimizer->FOpenDeadLinks = [this](const QString &links) { OpenDeadLinksPage(links); };
    // The hook of the dead-link page's Back button looks this function up when it is clicked, so
    // it may be set after that hook.
    FOnDeadLinksBack = [this] { RefreshOptimizerChecks(true); };
    FOptimizer->FOptimizePictures = [this] { btnOptimizePicSizeClick(); };
    FTopicWarningsIntro = [](int id) { return TopicWarningsIntro(id); };
    FMarkerSentence = [](const QString &marker) {
        // The message the warnings page shows for the marker, after its bold heading.
        const QString intro = OptimizerDetail(16, marker).Intro;
        // The 8 is the length of "<br><br>". In "<b>Title</b><br><br>Text" the gap is found at 12,
        // and the sentence is taken from 20 on. An intro without the gap is returned whole.
        const qsizetype gap = intro.indexOf(u"<br><br>"_s);
        return gap < 0 ? intro : intro.mid(gap + 8);
    };
    // Turns the optimizer's rows into report rows. Each carries its id, name, whether it is
    // satisfied, the hint text and, for checks that give a list, the lines of that list.
    FOptimizer->FSaveReport = [this](const QList<TQxOptimRow> &rows) {
        QList<TQxOptimReportRow> report;
        for (const TQxOptimRow &row : rows) {
            // Rows with a negative id are left out of the report.
            if (row.Id < 0)
                continue;
            const TQxOptimDetail d = OptimizerDetail(row.Id, row.Hint);
            // The lines count only when the detail is in list form; otherwise the report row gets
            // none.
            QStringList lines = d.ListForm ? d.Lines : QStringList();
            // Row 16 tells a missing consent option by a marker in place of its topic list.
            for (const QString &marker : {u"NoCookieConsentBanner"_s, u"NoCustomCookieConsent"_s})
                if (row.Id == 16 && row.Advice.contains(marker))
                    lines = {marker};
            report.append({row.Id, row.Name, row.State == osSatisfied,
                           OptimRowHint(row.Name, u"<br>"_s + row.Advice), lines});
        }
        btnSaveOptReportClick(report);
    };

    // The card for a site that has neither an address nor an earlier publication; RefreshHostInfo
    // decides when it is shown.
    cpnlPublishNoHost = new QWidget(CardPanelPublish);
    cpnlPublishNoHost->setObjectName(u"cpnlPublishNoHost"_s);
    auto *noHost = new QVBoxLayout(cpnlPublishNoHost);
    lblHost2Configure = Value(cpnlPublishNoHost, "lblHost2Configure");
    lblHost2Configure->setWordWrap(true);
    lblHost2Configure->setText(
        _("To publish your website on Internet you need a web hosting service that runs PHP "
          "scripts, which the forms, the shop and the other i-Services of your site use."));
    btnFirstHostConfig = new QPushButton(_("Configure your web hosting service..."),
                                         cpnlPublishNoHost);
    btnFirstHostConfig->setObjectName(u"btnFirstHostConfig"_s);
    connect(btnFirstHostConfig, &QPushButton::clicked, this,
            [this] { lylHostConfigurationClick(btnFirstHostConfig); });
    noHost->addWidget(lblHost2Configure);
    noHost->addWidget(btnFirstHostConfig, 0, Qt::AlignLeft);
    noHost->addStretch();
    CardPanelPublish->addWidget(cpnlPublishNoHost);
}

void TQxMainFrameEnd::BuildHostCard()
{
    cpnlPublishHost = new QWidget(CardPanelPublish);
    cpnlPublishHost->setObjectName(u"cpnlPublishHost"_s);
    auto *row = new QHBoxLayout(cpnlPublishHost);
    auto *left = new QVBoxLayout;
    BuildPublishOptions(left);
    lylActions = new QLabel(_("Publish actions"), cpnlPublishHost);
    lylActions->setObjectName(u"lylActions"_s);
    left->addWidget(lylActions);
    // Makes an action button and connects it. The handler gets the button itself, as SenderKind
    // tells the three actions apart by comparing pointers. The connection must follow the
    // assignment, because the lambda copies the pointer the field holds at that moment.
    const auto button = [this, left](QPushButton *&field, const char *name,
                                     const QString &caption) {
        field = new QPushButton(caption, cpnlPublishHost);
        field->setObjectName(QLatin1StringView(name));
        left->addWidget(field, 0, Qt::AlignLeft);
        connect(field, &QPushButton::clicked, this, [this, field] { btnDirectPublishClick(field); });
    };
    button(btnDirectPublish, "btnDirectPublish", _("Publish changes"));
    button(sbtPublishAll, "sbtPublishAll", _("Publish full website"));
    button(sbtEraseWebsite, "sbtEraseWebsite", _("Erase website"));
    left->addStretch();
    row->addLayout(left);

    auto *summary = new QGroupBox(_("Web hosting configuration"), cpnlPublishHost);
    auto *grid = new QVBoxLayout(summary);
    // Adds one row of caption and value to the summary. Only the value label is kept in a field,
    // for RefreshHostInfo to fill.
    const auto line = [summary, grid](QLabel *&field, const char *name, const QString &caption) {
        auto *pair = new QHBoxLayout;
        pair->addWidget(new QLabel(caption, summary));
        field = Value(summary, name);
        pair->addWidget(field, 1);
        grid->addLayout(pair);
    };
    line(lylHostConfiguration, "lylHostConfiguration", _("Your host:"));
    connect(lylHostConfiguration, &QLabel::linkActivated, this,
            [this] { lylHostConfigurationClick(lylHostConfiguration); });
    line(lblFTPHost, "lblFTPHost", _("FTP server:"));
    line(lblFTPRemoteDir, "lblFTPRemoteDir", _("FTP directory:"));
    line(lblFTPUsername, "lblFTPUsername", _("FTP username:"));
    line(lylSiteURL, "lylSiteURL", _("Website URL:"));
    lylSiteURL->setToolTip(_("Click here to see the internet version of your website"));
    connect(lylSiteURL, &QLabel::linkActivated, this, [this] { lylSiteURLClick(); });
    line(lblSiteLastPublication, "lblSiteLastPublication", _("Last publication:"));
    line(lblSiteSize, "lblSiteSize", _("Website size:"));
    line(lylIServStatus, "lylIServStatus", _("i-Services:"));
    grid->addStretch();
    row->addWidget(summary, 1);
    pnlQRCode = new TQxQRCodePanel(cpnlPublishHost, FUpdating);
    // The code image is taken out of the panel and put beside it. From then on it no longer hides
    // with the panel, which is why RefreshHostInfo sets the visibility of both.
    pnlQRCode->lblQRCode->setParent(cpnlPublishHost);
    row->addWidget(pnlQRCode->lblQRCode, 0, Qt::AlignTop);
    row->addWidget(pnlQRCode, 0, Qt::AlignTop);
    CardPanelPublish->addWidget(cpnlPublishHost);
}

void TQxMainFrameEnd::BuildDetailsCard()
{
    cpnlPublishDetails = new QWidget(CardPanelPublish);
    cpnlPublishDetails->setObjectName(u"cpnlPublishDetails"_s);
    auto *col = new QVBoxLayout(cpnlPublishDetails);
    auto *head = new QHBoxLayout;
    lblPublishTotal = Value(cpnlPublishDetails, "lblPublishTotal");
    btnStopPublish = new QPushButton(_("Stop"), cpnlPublishDetails);
    btnStopPublish->setObjectName(u"btnStopPublish"_s);
    connect(btnStopPublish, &QPushButton::clicked, this, [this] { btnStopPublishClick(); });
    head->addWidget(lblPublishTotal);
    head->addWidget(btnStopPublish);
    head->addStretch();
    col->addLayout(head);
    lblInformations = Value(cpnlPublishDetails, "lblInformations");
    col->addWidget(lblInformations);
    // A second box for the same option, within reach while a publication runs. DoPublish copies
    // the state of the first box into it at the start, and AfterSuccess reads the first one.
    chkShutdownAfterPublish2 =
        new QCheckBox(_("Shutdown computer after publication"), cpnlPublishDetails);
    chkShutdownAfterPublish2->setObjectName(u"chkShutdownAfterPublish2"_s);
    connect(chkShutdownAfterPublish2, &QCheckBox::toggled, this,
            [this] { chkShutdownAfterPublishClick(chkShutdownAfterPublish2); });
    pgbPublishTotal = new QProgressBar(cpnlPublishDetails);
    pgbPublishTotal->setObjectName(u"pgbPublishTotal"_s);
    pgbPublishTotal->setVisible(false);
    col->addWidget(pgbPublishTotal);
    col->addWidget(chkShutdownAfterPublish2);
    col->addWidget(new QLabel(_("FTP server event log"), cpnlPublishDetails));
    mmoFTPLog = new QPlainTextEdit(cpnlPublishDetails);
    mmoFTPLog->setObjectName(u"mmoFTPLog"_s);
    mmoFTPLog->setReadOnly(true);
    QFont mono(u"Monospace"_s);
    // The hint makes Qt look for another fixed-width font when no family called Monospace is
    // installed, so the columns of the log stay aligned.
    mono.setStyleHint(QFont::TypeWriter);
    mmoFTPLog->setFont(mono);
    col->addWidget(mmoFTPLog, 1);
    CardPanelPublish->addWidget(cpnlPublishDetails);
}

void TQxMainFrameEnd::BuildEndCard()
{
    cpnlPublishEnd = new QWidget(CardPanelPublish);
    cpnlPublishEnd->setObjectName(u"cpnlPublishEnd"_s);
    auto *col = new QVBoxLayout(cpnlPublishEnd);
    lblPublishEndTitle = Value(cpnlPublishEnd, "lblPublishEndTitle");
    QFont bold = lblPublishEndTitle->font();
    bold.setBold(true);
    lblPublishEndTitle->setFont(bold);
    lblPublishEndDetails = Value(cpnlPublishEnd, "lblPublishEndDetails");
    lblPublishEndDetails->setWordWrap(true);
    btnPublishEnd = new QPushButton(_("OK"), cpnlPublishEnd);
    btnPublishEnd->setObjectName(u"btnPublishEnd"_s);
    connect(btnPublishEnd, &QPushButton::clicked, this, [this] { btnPublishEndClick(); });
    col->addWidget(lblPublishEndTitle);
    col->addWidget(lblPublishEndDetails);
    col->addWidget(btnPublishEnd, 0, Qt::AlignLeft);

    gbxErrorAdvices = new QGroupBox(_("Advice"), cpnlPublishEnd);
    gbxErrorAdvices->setObjectName(u"gbxErrorAdvices"_s);
    auto *advice = new QVBoxLayout(gbxErrorAdvices);
    lblAdvice1 = Value(gbxErrorAdvices, "lblAdvice1");
    lylUrl1 = Value(gbxErrorAdvices, "lylUrl1");
    lblAdvice2 = Value(gbxErrorAdvices, "lblAdvice2");
    lylUrl2 = Value(gbxErrorAdvices, "lylUrl2");
    for (QLabel *l : {lblAdvice1, lylUrl1, lblAdvice2, lylUrl2}) {
        l->setWordWrap(true);
        advice->addWidget(l);
    }
    for (QLabel *link : {lylUrl1, lylUrl2})
        connect(link, &QLabel::linkActivated, this, [this](const QString &address) {
            // "#host" is not a web address but the mark ShowAdvice puts in the link when the
            // host's identity has changed; it opens the host settings instead of a browser. The
            // two strings must stay the same.
            if (address == u"#host"_s)
                lylHostConfigurationClick(lylHostConfiguration);
            else
                ShellOpenURL(address);
        });
    col->addWidget(gbxErrorAdvices);

    lylBrowse = Value(cpnlPublishEnd, "lylBrowse");
    connect(lylBrowse, &QLabel::linkActivated, this,
            [](const QString &address) { ShellOpenURL(address); });
    lylBrowseHint = Value(cpnlPublishEnd, "lylBrowseHint");
    lylBrowseHint->setText(_("If your site does not show, empty the cache of your browser."));
    auto *browse = new QHBoxLayout;
    browse->addWidget(lylBrowse);
    // Takes the second code image from the panel made by BuildHostCard. DoPublish shows or hides
    // it on its own, together with the link to the published site.
    pnlQRCode->imgQRCode2->setParent(cpnlPublishEnd);
    browse->addWidget(pnlQRCode->imgQRCode2);
    browse->addStretch();
    col->addLayout(browse);
    col->addWidget(lylBrowseHint);
    // Makes a label that is one link. The "#" leads nowhere; it is there so that a click emits
    // linkActivated, which the connections below turn into an action.
    const auto link = [this, col](QLabel *&field, const char *name, const QString &caption) {
        field = Value(cpnlPublishEnd, name);
        field->setText(u"<a href=\"#\">"_s + caption.toHtmlEscaped() + u"</a>"_s);
        col->addWidget(field);
    };
    link(lylPublishOnlineGuide, "lylPublishOnlineGuide",
         _("ONLINE HELP : problems & solutions with the publication..."));
    link(lylSupport, "lylSupport", _("Contact the support about this publication..."));
    link(lylViewFTPLog, "lylViewFTPLog", _("View the full FTP server log..."));
    connect(lylSupport, &QLabel::linkActivated, this, [this] { lylSupportClick(); });
    connect(lylViewFTPLog, &QLabel::linkActivated, this, [this] {
        // Without a current site FTPLogFile returns an empty path, which does not exist, so the
        // click then does nothing, as it does before a log has been written.
        if (const QString file = FTPLogFile(); QFileInfo::exists(file))
            FOpenFile(file);
    });
    BuildSitemapPanel(col);
    col->addStretch();
    CardPanelPublish->addWidget(cpnlPublishEnd);
}

// The path of the log in the site's temporary folder, the same folder DoPublish hands to the
// transfer. FDirData is joined without a separator, so it must end with one.
QString TQxMainFrameEnd::FTPLogFile() const
{
    const TQxSite *site = QxMainServices().FCurrentSite;
    return site ? site->FDirData + u"_temp/SyncRemote.ftplog.txt"_s : QString();
}

void TQxMainFrameEnd::BuildOptimizerPages()
{
    FPerformancePage = new TQxPerformancePage(tabPerformances, lylPerformances);
    FDeadLinksPage = new TQxDeadLinksPage(tabOptimizationTools);
    tabOptimizationTools->layout()->addWidget(FDeadLinksPage);
    FDeadLinksPage->hide();
    // The dead-link page calls this with false to lock the steps, the build buttons and the menu
    // entries listed here, and with true to free them. Each lock needs its matching release, or
    // the buttons stay disabled.
    FDeadLinksPage->FEnableOthers = [this](bool on) {
        if (TQxMainForm *main = MainWindow()) {
            main->EnabledStepButtons(on, on, on, on, on);
            main->EnableBuildButtons(on, on, on);
        }
        for (QWidget *w : std::initializer_list<QWidget *>{lylPublish, lylHost, lylNotify,
                                                           lylLocalCopy, lylOptimizationTools})
            w->setEnabled(on);
        // Looked up by name at each call, so the hook also works when no such button exists.
        if (auto *report = findChild<QWidget *>(u"btnSaveOptReport"_s))
            report->setEnabled(on);
    };
    FDeadLinksPage->FOnBack = [this] {
        FDeadLinksPage->hide();
        if (FOnDeadLinksBack)
            FOnDeadLinksBack();
    };
    // The folder dialog sits behind a hook; an empty string means that the user cancelled.
    FChooseFolder = [this](const QString &caption) {
        return QFileDialog::getExistingDirectory(this, caption);
    };
}

// Goes through OnSubMenuClick so that title and marker follow the page, then brings up the
// dead-link sheet and shows the page before its content is opened. BuildOptimizerPages left the
// page hidden, so show() is needed.
void TQxMainFrameEnd::OpenDeadLinksPage(const QString &linkList)
{
    OnSubMenuClick(lylOptimizationTools);
    FOptimizer->pgcOTtests->setCurrentWidget(FOptimizer->tabOTDeadLinks);
    FDeadLinksPage->show();
    FDeadLinksPage->Open(linkList);
}

void TQxMainFrameEnd::FillExternalLinks(const QString &text)
{
    FDeadLinksPage->FillExternalLinks(text);
}

QString TQxMainFrameEnd::DeadLinksReport() const
{
    return FDeadLinksPage->DeadLinksReport();
}

void TQxMainFrameEnd::ShowHidePerformanceAlert()
{
    FPerformancePage->ShowHidePerformanceAlert();
}

void TQxMainFrameEnd::btnOptimizePicSizeClick()
{
    FPerformancePage->btnOptimizePicSizeClick();
}

// Writes the optimizer's findings to a file in a folder the user picks and opens it. The text is
// composed from the rows and from a set of sources that look up what the rows do not hold, such as
// topic names and the dead-link report.
void TQxMainFrameEnd::btnSaveOptReportClick(const QList<TQxOptimReportRow> &rows)
{
    const QString folder =
        FChooseFolder(_("Please select the directory where to save your optimizations report's "
                        "file"));
    if (folder.isEmpty())
        return;
    const TQxSite *site = QxMainServices().FCurrentSite;
    TQxOptimReportSources sources;
    // A report line names a topic by its UID. A topic that is not found, or a missing site, gives
    // an empty name instead of a null pointer.
    sources.TopicName = [site](const QString &uid) {
        const TQxTopic *topic = site ? site->GetTopicFromUID(uid) : nullptr;
        return topic ? topic->TopicName() : QString();
    };
    sources.TopicWarningsIntro = FTopicWarningsIntro;
    sources.MarkerSentence = FMarkerSentence;
    if (site) {
        sources.LastVerification = site->GetOptLastVerification();
        sources.DeadLinksAdvice = site->GetAdviceMsg(13, false, false);
    }
    sources.DeadLinksReport = DeadLinksReport();
    QString text;
    {
        // The inner block ends before the first message box, so the wait cursor is gone by the
        // time the user has to answer. The guard also restores it if composing the report throws.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        text = ComposeOptimReport(rows, sources);
    }
    QString file, error;
    if (!WriteOptimReport(folder, text, &file, &error)) {
        // File name and error text are escaped because the message contains markup: a "<" in a
        // path would otherwise be read as a tag.
        ShowMessageEx(mtError, QString(_("The report could not be written into \"%s\"."))
                                       .replace(u"%s"_s, file.toHtmlEscaped()) +
                                   u"<br>"_s + error.toHtmlEscaped());
        return;
    }
    qxMessageDlg(_("Export successfully completed.") + u"\r\n"_s + _("File") + u" : "_s + file,
                 mtInformation, TQxMsgDlgButtons::OK);
    FOpenFile(file);
}

// FSelectedMenuLabel can be null here, when the current page was opened by something other than a
// menu entry.
void TQxMainFrameEnd::PlaceMarker()
{
    PlaceSideMenuMarker(shpST, pnlSidebar, FSelectedMenuLabel);
}

// Runs when the frame is entered or left. Entering reloads the site's data if needed, then goes to
// the page named by Tag, and last shows a result that came in while the user was elsewhere. Tag 2
// leads to publishing, 3 to the contacts and 4 to the optimizer; other values keep the current
// page.
void TQxMainFrameEnd::OnActivate(bool bActivate, int Tag)
{
    TQxCustomMainForm::OnActivate(bActivate, Tag);
    if (!bActivate)
        return;
    TQxMainForm *main = MainWindow();
    // Stays up while values are loaded into the controls and goes down before the page is switched
    // below.
    FUpdating = true;
    // FSkipOnActivate is set at the end of this method, so the costly reload is not repeated on
    // the next entry unless the flag has been cleared in between.
    if (!FSkipOnActivate && QxMainServices().FCurrentSite) {
        ++FLoads;
        RefreshHostInfo();
        // Runs after RefreshHostInfo, which may just have picked the card for a site without a
        // host; that choice and a running transfer's card are left alone. An old result gives way
        // to the host card.
        if (!QxMainServices().FPublishing && CardPanelPublish->currentWidget() != cpnlPublishNoHost)
            CardPanelPublish->setCurrentWidget(cpnlPublishHost);
        LoadPublishOptions(*QxMainServices().FCurrentSite);
        FOptimizer->LoadFilters();
        RefreshOptimizerChecks(true);
        FPerformancePage->Load();
        tabLetrix->Load(*QxMainServices().FCurrentSite);
    }
    FUpdating = false;
    // The page asked for and a result kept for this visit hold on every entry, also on one that
    // reloads nothing: the status icon leads here when nothing changed since the run.
    if (Tag == 2)
        OnSubMenuClick(lylPublish);
    else if (Tag == 3)
        OnSubMenuClick(lylNotify);
    else if (Tag == 4)
        OnSubMenuClick(lylOptimizationTools);
    const bool publishing = QxMainServices().FPublishing;
    // The flag is used up here, so a result shows on one entry only. Example: a run ends while
    // another step is active, finish() in DoPublish leaves the flag set, and the next entry brings
    // up the end card and sets the status to 0.
    if (main && main->FShowPublishResults && !publishing) {
        main->FShowPublishResults = false;
        CardPanelPublish->setCurrentWidget(cpnlPublishEnd);
        ShowPubStatus(0);
    } else {
        ShowPubStatus(publishing ? 1 : 0);
    }
    FSkipOnActivate = true;
}

// Three pages have a help topic of their own; on the others the base class decides.
int TQxMainFrameEnd::OnContextHelp()
{
    QWidget *page = tabPublishMain->currentWidget();
    if (page == tabPublish)
        return 20;
    if (page == tabLocalCopy)
        return 24;
    if (page == tabNotify)
        return 39;
    return TQxCustomMainForm::OnContextHelp();
}

void TQxMainFrameEnd::ShowSidePanel(bool bShow)
{
    // isVisibleTo asks for the panel's own setting, which holds even while the whole frame is off
    // screen. isVisible would say false then, and the comparison would go wrong.
    if (pnlSidebar->isVisibleTo(this) != bShow)
        pnlSidebar->setVisible(bShow);
}

bool TQxMainFrameEnd::IsSidePanelVisible()
{
    return pnlSidebar->isVisibleTo(this);
}

// Guards page changes: during a publication it beeps and answers false, so the user stays on the
// card that shows the transfer and its Stop button.
bool TQxMainFrameEnd::tabPublishMainChanging()
{
    if (!QxMainServices().FPublishing)
        return true;
    QApplication::beep();
    return false;
}

void TQxMainFrameEnd::sbtPasteLetrixURLClick()
{
    tabLetrix->sbtPasteLetrixURLClick();
}
void TQxMainFrameEnd::sbtDeleteLetrixUrlClick()
{
    tabLetrix->sbtDeleteLetrixUrlClick();
}
void TQxMainFrameEnd::btnSubscribeFormClick()
{
    tabLetrix->btnSubscribeFormClick();
}
void TQxMainFrameEnd::btnMailPromoteProductsClick()
{
    tabLetrix->btnMailPromoteProductsClick();
}

// Switches to the page that belongs to the sender's object name, then brings title, marker and
// page content up to date. It also serves senders outside the menu and calls from OnActivate and
// OpenDeadLinksPage; a null sender is ignored.
void TQxMainFrameEnd::OnSubMenuClick(QObject *Sender)
{
    if (!Sender)
        return;
    QString name = Sender->objectName();
    // The mailing service has no page but is a sheet of the notify page, so its name is mapped
    // there.
    if (name == u"lylLetrix"_s)
        name = u"lylNotify"_s;
    // Swaps the three-letter prefix: "lylNotify" becomes "tabNotify".
    name.replace(0, 3, u"tab"_s);
    QWidget *page = tabPublishMain->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
    // The page is tested first, so an unknown name returns silently and the beep is kept for a
    // real page that may not be opened now.
    if (!page || !tabPublishMainChanging())
        return;
    tabPublishMain->setCurrentWidget(page);
    auto *entry = qobject_cast<QToolButton *>(Sender);
    // A sender that is no tool button casts to null, which the list does not hold, so the marker
    // loses its entry instead of pointing at a wrong one.
    FSelectedMenuLabel = FMenuEntries.contains(entry) ? entry : nullptr;
    PlaceMarker();
    lblMainTitle->setText(u' ' + page->property("caption").toString());
    // The summary is left alone during a run and while the end card shows a result.
    if (page == tabPublish && !QxMainServices().FPublishing &&
        CardPanelPublish->currentWidget() != cpnlPublishEnd)
        RefreshHostInfo();
    if (page == tabOptimizationTools)
        RefreshOptimizerChecks(false);
    if (page == tabNotify && QxMainServices().FCurrentSite) {
        // The former value is put back rather than false, so a load that is already going on
        // further out keeps its flag.
        const bool updating = std::exchange(FUpdating, true);
        FContactsPage->LoadPage();
        FUpdating = updating;
    }
}

void TQxMainFrameEnd::RefreshOptimizerChecks(bool bRebuild)
{
    FOptimizer->RefreshOptimizerChecks(bRebuild);
}
void TQxMainFrameEnd::SetOptimRowState(int id, int state)
{
    FOptimizer->SetOptimRowState(id, state);
}
QString TQxMainFrameEnd::GetTopicWarningsIntro(int id) const
{
    return FOptimizer->GetTopicWarningsIntro(id);
}
int TQxMainFrameEnd::GetDeadLinkCheckState(bool &bPassed) const
{
    return FOptimizer->GetDeadLinkCheckState(bPassed);
}
int TQxMainFrameEnd::GetSSLCheckState() const
{
    return FOptimizer->GetSSLCheckState();
}
QString TQxMainFrameEnd::GetDeadLinkCheckAge() const
{
    return FOptimizer->GetDeadLinkCheckAge();
}

// The count is kept in the badge's "Tag" property; a property that was never set reads as 0.
// CheckState passes it on to be compared with the limit the user accepts.
int TQxMainFrameEnd::OptimIssueCount() const
{
    return FOptimizer->lylOptimToolAlert->property("Tag").toInt();
}

int TQxMainFrameEnd::AddNotifySheet(QWidget *sheet, const QString &caption, int index)
{
    // insertTab appends the sheet when the index is out of range, for instance negative, and
    // returns the place it got.
    return pgcNotify->insertTab(index, sheet, caption);
}

void TQxMainFrameEnd::RefreshContactList()
{
    FContactsPage->RefreshContactList();
}

void TQxMainFrameEnd::btnNotifyClick()
{
    FContactsPage->btnNotifyClick();
}

QString TQxMainFrameEnd::GetContactsText(bool addressesOnly, bool toClipboard)
{
    return FContactsPage->GetContactsText(addressesOnly, toClipboard);
}

bool TQxMainFrameEnd::ExportContactsToFile(const QString &fileName, bool addressesOnly)
{
    return FContactsPage->ExportContactsToFile(fileName, addressesOnly);
}

void TQxMainFrameEnd::btnExportContactsToLetrixClick()
{
    FContactsPage->btnExportContactsToLetrixClick();
}

// Looks for a name in three places: the site's own setting, then the program's default, then the
// server address when the name is just a placeholder. With "<Customize>" stored and "myhost/www"
// as server, the result is "myhost/www". It is empty when nothing usable is set, and
// IsPublishHostDefined builds on that.
QString TQxMainFrameEnd::HostDisplayName(const TQxSite &site)
{
    QString name = QxSettings::Get(site, TQxSite::kRowHostName);
    if (name.isEmpty())
        name = ProgramServices().Settings().ReadString(u"WebHost"_s, u"HostName"_s,
                                                       _("<Customize>"));
    // The placeholder is compared both translated and untranslated, because the stored text may
    // have been written under another interface language.
    if (name == _("<Customize>") || name == u"<Customize>"_s || name.startsWith(u"<Person"_s))
        name = site.HostFTPServer();
    return name.trimmed();
}

bool TQxMainFrameEnd::IsPublishHostDefined(const TQxSite &site)
{
    return !HostDisplayName(site).isEmpty();
}

void TQxMainFrameEnd::RefreshPublishButtons()
{
    const TQxSite *site = QxMainServices().FCurrentSite;
    // Publishing just the changes needs an earlier publication, whose stored date is the sign of
    // it. The button is also off while automatic publication is ticked.
    btnDirectPublish->setEnabled(
        site && QxSettings::IsStored(*site, QxSettings::SiteBase(*site),
                                     TQxSite::kRowLastPublicationDate) &&
        !chkAutoPublish->isChecked());
}

void TQxMainFrameEnd::RefreshSiteSizeLabel()
{
    if (TQxSite *site = QxMainServices().FCurrentSite)
        lblSiteSize->setText(site->GetStrSiteSize());
}

// Fills the host summary from the current site and decides which parts of the card show. Two facts
// steer it: whether the site has an address and whether a publication date is stored. It is called
// on entry, after the host settings change and at the end of each run, so it must not disturb a
// card that shows a run or its result.
void TQxMainFrameEnd::RefreshHostInfo()
{
    TQxSite *site = QxMainServices().FCurrentSite;
    if (!site)
        return;
    RefreshPublishButtons();
    const QString display = HostDisplayName(*site);
    const QString notDefined = u"<a href=\"#\">"_s + _("not defined yet, click here") + u"</a>"_s;
    if (!display.isEmpty()) {
        const QString login = site->HostLogin().trimmed();
        lblFTPUsername->setText(login.isEmpty() ? _("<not defined yet>") : login);
        lylHostConfiguration->setText(display.toHtmlEscaped() + u" <a href=\"#\">("_s +
                                      _("Modify").toLower() + u"...)</a>"_s);
        QString address = site->HostFTPServer().trimmed();
        if (address.isEmpty())
            address = _("<not defined yet>");
        // The first backslash becomes a slash so that one search finds the border between server
        // and folder. Both "myhost\\www" and "myhost/www" give server "myhost" and folder "www";
        // "myhost" alone gives the folder "/".
        const qsizetype backslash = address.indexOf(u'\\');
        if (backslash >= 0)
            address[backslash] = u'/';
        const qsizetype slash = address.indexOf(u'/');
        lblFTPHost->setText(slash < 0 ? address : address.left(slash));
        lblFTPRemoteDir->setText(slash < 0 ? u"/"_s : address.mid(slash + 1));
        // The order matters: a working phpmail is enough for "Activated", a missing php means
        // nothing works, and what is left is php without mail.
        if (!site->UseIServices())
            lylIServStatus->setText(_("Not used"));
        else if (site->GetIServCap(u"phpmail"_s) == icvYes)
            lylIServStatus->setText(_("Activated"));
        else if (site->GetIServCap(u"php"_s) != icvYes)
            lylIServStatus->setText(u"<font color=\"#FF0000\"><b>"_s + _("Not activated") +
                                    u"</b></font>"_s);
        else
            lylIServStatus->setText(_("Activated") + u' ' + _("but no email"));
    } else {
        lylHostConfiguration->setText(notDefined);
        for (QLabel *l : {lblFTPHost, lblFTPUsername, lblFTPRemoteDir, lylIServStatus})
            l->clear();
    }
    const QString url = site->GetAbsoluteURL();
    lylSiteURL->setVisible(!url.isEmpty());
    lylSiteURL->setText(url.isEmpty() ? QString()
                                      : u"<a href=\""_s + AddURLScheme(url, false).toHtmlEscaped() +
                                            u"\">"_s + url.toHtmlEscaped() + u"</a>"_s);
    const bool published = QxSettings::IsStored(*site, QxSettings::SiteBase(*site),
                                                TQxSite::kRowLastPublicationDate);
    // The address shows as soon as it is known but can be clicked only once something has been
    // published there.
    lylSiteURL->setEnabled(!url.isEmpty() && published);
    pnlQRCode->SetAddress(url);
    pnlQRCode->setVisible(!url.isEmpty() && published);
    pnlQRCode->lblQRCode->setVisible(!url.isEmpty() && published);
    if (!url.isEmpty()) {
        // OnActivate calls this method with FUpdating already true; putting back the former value
        // keeps that outer load protected, where a plain false would end it too early.
        const bool updating = std::exchange(FUpdating, true);
        pnlQRCode->Load(*site);
        FUpdating = updating;
        // An unpublished site's address shows no code yet: nothing to draw.
        if (published)
            RefreshQRCode();
    }
    RefreshSiteSizeLabel();
    // These options appear once there is an address or a past publication; a site without a host
    // has no use for them.
    for (QWidget *option : std::initializer_list<QWidget *>{
             chkPlaySoundAfterPublish, chkStopPublishOnWarnings, cbxMaxOptimAccepted})
        option->setVisible(published || !url.isEmpty());
    if (published) {
        lblSiteLastPublication->setText(
            QLocale().toString(DateTimeToQDateTime(QxSettings::Get(*site, TQxSite::kRowLastPublicationDate)), QLocale::ShortFormat));
        sbtEraseWebsite->setVisible(true);
        lylActions->setVisible(true);
    } else {
        lblSiteLastPublication->setText(_("not published yet"));
        sbtEraseWebsite->setVisible(false);
        if (!QxMainServices().FPublishing) {
            lylActions->setVisible(!url.isEmpty());
            // Runs also as the last act of btnPublishClick, when the end card has just been shown,
            // so that card must not be replaced here. Otherwise a site without an address gets the
            // card that offers the host settings.
            if (CardPanelPublish->currentWidget() != cpnlPublishEnd)
                CardPanelPublish->setCurrentWidget(url.isEmpty() ? cpnlPublishNoHost
                                                                 : cpnlPublishHost);
        }
    }
}

// Opens the host settings through the hook, which answers true when the settings may have changed.
// Sender tells the opener where the call came from and may be null, as it is for the PHP test.
void TQxMainFrameEnd::lylHostConfigurationClick(QObject *Sender)
{
    if (!HostWizardOpener) {
        TellNotAvailable();
        return;
    }
    if (HostWizardOpener(Sender)) {
        if (TQxSite *site = QxMainServices().FCurrentSite)
            QxSettings::Set(*site, TQxSite::kRowHostAllowFastUpdate, false);
        RefreshHostInfo();
    }
}

// Joins the end card's message with the tail of the log: of the last 20 lines the blank ones are
// dropped, not replaced by earlier ones. With 50 lines the loop runs from 30 to 49; with fewer
// than 20 the max keeps it from starting below 0.
QString TQxMainFrameEnd::SupportText() const
{
    QString text = lblPublishEndDetails->text() + CRLF + u"--"_s + CRLF;
    const QStringList lines = mmoFTPLog->toPlainText().split(u'\n');
    for (qsizetype i = std::max<qsizetype>(0, lines.size() - 20); i < lines.size(); ++i)
        if (!lines[i].trimmed().isEmpty())
            text += lines[i] + CRLF;
    return text;
}

void TQxMainFrameEnd::lylSupportClick()
{
    if (!SupportDialogOpener) {
        TellNotAvailable();
        return;
    }
    SupportDialogOpener(SupportText());
}

// Returns true when it has handled the shortcut, so that the caller can use the key otherwise when
// not. The support link is shown after a failure and hidden after a success or a stop, so the
// shortcut works on a failed result only.
bool TQxMainFrameEnd::TakeSupportShortcut()
{
    if (tabPublishMain->currentWidget() != tabPublish ||
        CardPanelPublish->currentWidget() != cpnlPublishEnd || !lylSupport->isVisibleTo(this))
        return false;
    lylSupportClick();
    return true;
}

// Senders other than the three buttons, null included, give None; DoPublish then generates and
// transfers the site, as it does for everything but Erase.
TQxPublication::TSender TQxMainFrameEnd::SenderKind(QObject *Sender) const
{
    if (Sender == btnDirectPublish)
        return TQxPublication::TSender::PublishChanges;
    if (Sender == sbtPublishAll)
        return TQxPublication::TSender::PublishAll;
    if (Sender == sbtEraseWebsite)
        return TQxPublication::TSender::Erase;
    return TQxPublication::TSender::None;
}

// Gathers in one plain structure all that TQxPublication::Walk decides on, so the checks
// themselves need neither widgets nor site. It is a snapshot: btnPublishClick takes a new one for
// each round, because saving the site changes the answers.
TQxPublication::TCheckState TQxMainFrameEnd::CheckState(const TQxSite &site,
                                                        TQxPublication::TSender) const
{
    TQxPublication::TCheckState s;
    s.hostDefined = IsPublishHostDefined(site);
    s.siteModified = site.Modified();
    // Whether a result is stored is kept apart from its value, so a site never published is not
    // mistaken for one whose last run failed.
    s.publishSucceededKnown = QxSettings::IsStored(site, QxSettings::SiteBase(site),
                                                   TQxSite::kRowHostPublishSucceeded);
    s.publishSucceeded = QxSettings::Get(site, TQxSite::kRowHostPublishSucceeded);
    s.homePageValid = site.IsHomePageValid(true);
    // The optimizer's badge keeps the number of unmet checks the user's limit is compared with.
    s.optimStopOn = site.OptimStopPublishOnErrors();
    s.optimMax = site.OptimMaxAccepted();
    s.optimCount = OptimIssueCount();
    s.serverAddress = site.HostFTPServer();
    s.usesIServices = site.UseIServices();
    s.adminPasswordEmpty =
        QxSettings::Get(site, TQxSite::kRowISAdminPassword).trimmed().isEmpty();
    for (const TQxPublication::TService service :
         TQxPublication::Deactivated(TQxPublication::ServiceUse(site)))
        s.deactivatedServices.append(TQxPublication::ServiceLabel(service));
    // A ticked box that is disabled does not count; btnPublishClick stores the option by the same
    // rule.
    s.backupTicked = chkBackupAfterPublish->isChecked() && chkBackupAfterPublish->isEnabled();
    s.backupName = cbxBackupFilename->currentText().trimmed();
    s.backupFolder = lblBackupPath->text();
    // The label is also where the folder is read from, so its placeholder text has to be
    // recognised; it must be the very same translated string.
    s.backupFolderNotDefined = s.backupFolder == _("<not defined yet>");
    s.backupFolderExists = QFileInfo(s.backupFolder).isDir();
    s.internetAvailable = IsInternetAvailable(3000, false);
    s.phpCapYes = site.GetIServCap(u"php"_s) == icvYes;
    s.form2mail = site.UseISForm2mail();
    s.phpMailCapYes = site.GetIServCap(u"phpmail"_s) == icvYes;
    // The WebP copies made in the background are not all there while the indicator shows.
    if (const TQxMainForm *main = MainWindow(); main && !main->imgWebPConvert->isHidden()) {
        s.webpRunning = true;
        s.webpDone = TQxPublication::WebPDone(main->imgWebPConvert->toolTip());
    }
    return s;
}

// Common entry of the three action buttons and the shortcuts. It stores whether Ctrl was held as
// the site's fast-publish choice, and does so first, since the run may start before
// btnPublishClick returns.
void TQxMainFrameEnd::btnDirectPublishClick(QObject *Sender)
{
    TQxSite *site = QxMainServices().FCurrentSite;
    if (!site)
        return;
    QxSettings::Set(*site, TQxSite::kRowHostFastPublish,
                    TQxPublication::FastPublish(FKeys() & Qt::ControlModifier));
    btnPublishClick(Sender);
}

// Runs the checks, acts on their verdict and starts the publication when nothing stands in its
// way. A call during a running publication is ignored, because two transfers would share the same
// handle, log and cards.
void TQxMainFrameEnd::btnPublishClick(QObject *Sender)
{
    TQxSite *site = QxMainServices().FCurrentSite;
    if (!site || QxMainServices().FPublishing)
        return;
    const TQxPublication::TSender kind = SenderKind(Sender);
    QxSettings::Set(*site, TQxSite::kRowHostBackupAfterPublish,
                    chkBackupAfterPublish->isChecked() && chkBackupAfterPublish->isEnabled());
    QxSettings::Set(*site, TQxSite::kRowHostEmptyRemote, Sender == sbtPublishAll);
    // The second round is for the Save verdict: once the site is saved, the checks are made again
    // on the new state. The other verdicts leave the loop or the method in the round they come up.
    for (int round = 0; round < 2; ++round) {
        const TQxPublication::TWalk walk =
            TQxPublication::Walk(kind, CheckState(*site, kind), [this](const auto &check) {
                const int answer = FAsk(check.message, check.id);
                // Just the two clear answers are told apart; a closed dialog, OK or Cancel all
                // count as Cancel.
                return answer == mrYes   ? TQxPublication::TAnswer::Yes
                       : answer == mrNo ? TQxPublication::TAnswer::No
                                        : TQxPublication::TAnswer::Cancel;
            });
        if (walk.switchServicesOn)
            for (const TQxPublication::TService service :
                 TQxPublication::Deactivated(TQxPublication::ServiceUse(*site)))
                TQxPublication::SwitchOn(*site, service);
        switch (walk.verdict) {
        case TQxPublication::TVerdict::Save:
            // A save that fails or is cancelled ends the attempt, so an unsaved site does not go
            // out.
            if (!site->Save())
                return;
            // Applies to the loop, not to the switch, and so starts the next round. The break of
            // the Go case leaves the switch only and needs the second break after it to leave the
            // loop.
            continue;
        case TQxPublication::TVerdict::OpenHostWizard:
            lylHostConfigurationClick(Sender ? Sender : lylHostConfiguration);
            return;
        case TQxPublication::TVerdict::OpenPhpTest:
            // The null sender sets this call apart from a click on a host button.
            lylHostConfigurationClick(nullptr);
            return;
        case TQxPublication::TVerdict::OpenISLogin:
            // The i-Services login is where the back-office password is chosen; the user
            // publishes again once it is set.
            EditISAdminLogin(this);
            return;
        case TQxPublication::TVerdict::End:
            // When the last question was about the backup, the cursor goes to the backup name,
            // where the user can put it right.
            if (!walk.asked.isEmpty() &&
                (walk.asked.last() == TQxPublication::TCheckId::BackupName ||
                 walk.asked.last() == TQxPublication::TCheckId::BackupFolderUndefined ||
                 walk.asked.last() == TQxPublication::TCheckId::BackupFolderMissing))
                cbxBackupFilename->setFocus();
            return;
        case TQxPublication::TVerdict::Go:
            break;
        }
        break;
    }
    // The host settings are locked for the length of the run, as the transfer works with the
    // values read at its start.
    lylHost->setEnabled(false);
    btnStopPublish->setVisible(true);
    lblInformations->setVisible(false);
    // The summary and the host button come back however the run ends, an exception included.
    const auto restore = qScopeGuard([this] {
        RefreshHostInfo();
        lylHost->setEnabled(true);
    });
    DoPublish(Sender);
}

void TQxMainFrameEnd::Log(const QString &line)
{
    mmoFTPLog->appendPlainText(line);
}

// Carries out one run: generate the site, check the host's identity, transfer, then fill the end
// card according to the outcome. It blocks until the transfer ends but keeps events going, so Stop
// and the timers work. Once the details card is shown, every way out goes through finish(), which
// clears the running state.
bool TQxMainFrameEnd::DoPublish(QObject *Sender)
{
    TQxSite *site = QxMainServices().FCurrentSite;
    TQxMainForm *main = MainWindow();
    const TQxPublication::TSender kind = SenderKind(Sender);
    const bool erase = kind == TQxPublication::TSender::Erase;

    // Erasing sends nothing new, so the site is generated for the other actions only.
    if (!erase) {
        TQxDialogBuildProgress progress(window());
        window()->setEnabled(false);
        // Gives the window back to the user whether the build succeeds, fails or throws; without
        // it a failed build would leave the program locked.
        const auto enable = qScopeGuard([this] { window()->setEnabled(true); });
        progress.show();
        QApplication::processEvents();
        const bool built = site->GenerateSite(u"publish"_s, progress, QString());
        // Nothing has been marked as running yet, so this path returns without finish().
        if (!built) {
            CardPanelPublish->setCurrentWidget(cpnlPublishHost);
            ShowPubStatus(0);
            return false;
        }
    }

    // Splits the stored address into the server to connect to and the folder there.
    const TQxPublication::TTarget target =
        TQxPublication::Target(site->HostFTPServer(), QxSettings::Get(*site, TQxSite::kRowHostRemotePwd));
    const QString address = TQxPublication::ConnectionAddress(
        site->HostFTPServerMode(), site->HostLogin().trimmed(), site->HostPassword().trimmed(),
        target.server, site->HostEncodePassword());

    lblPublishTotal->setText(_("Publishing your site..."));
    pgbPublishTotal->setVisible(false);
    pnlSubmitSitemap->setVisible(false);
    pnlLetrixPromoteProductsAfterPublish->setVisible(false);
    {
        QString bing = btnSubmitToGoogle->text();
        // The caption is derived from the neighbouring button, so one translation serves both:
        // "Submit to Google" becomes "Submit to Yahoo / Bing". The 6 is the length of the word
        // replaced.
        if (const qsizetype at = bing.indexOf(u"Google"_s); at >= 0)
            bing.replace(at, 6, u"Yahoo / Bing"_s);
        btnSubmitToBing->setText(bing);
    }
    CardPanelPublish->setCurrentWidget(cpnlPublishDetails);
    mmoFTPLog->clear();
    // What the last run left must be cleared first: btnStopPublishClick takes a handle of 0 as
    // nothing to stop, and a leftover FAborted would make this run look stopped.
    FAborted = false;
    FWinSCPProcHandle = 0;
    lblInformations->setText(_("Publication in progress.\r\n\r\nWait please..."));
    chkShutdownAfterPublish2->setChecked(chkShutdownAfterPublish->isChecked());

    bool result = true;
    bool failed = false;
    bool finished = false;
    // Ends the run in one place and reads result and failed by reference, so they must be set
    // before the call. If another step is active, FShowPublishResults stays set and OnActivate
    // shows the result on the next visit; if this frame is active, the user sees it now and the
    // flag goes.
    const auto finish = [&] {
        finished = true;
        if (erase)
            DeleteFolder(site->FDirOutputPublish);
        QxMainServices().FPublishing = false;
        const bool active = main && main->GetActiveFrame() == this;
        if (main)
            main->FShowPublishResults = !active;
        ShowPubStatus(TQxPublication::FinalStatus(active || !main, failed));
        return result;
    };
    // A run that raises still ends: the flag that keeps the window from closing goes.
    const auto closing = qScopeGuard([&] {
        // The finished flag keeps the guard from ending a run twice when it has returned in the
        // normal way.
        if (!finished) {
            timElapsed->stop();
            finish();
        }
    });

    if (TQxPublication::IsMakerHost(target.server))
        return finish();

    QString criterion;
    if (erase) {
        QApplication::beep();
        // Erasing has its own question, asked after a beep; any answer but Yes brings back the
        // host card and makes the run return false.
        if (FAsk(_("Remove your website from your web hosting ?"), TQxPublication::TCheckId::SaveChanges) !=
            mrYes) {
            CardPanelPublish->setCurrentWidget(cpnlPublishHost);
            result = false;
            return finish();
        }
        criterion = TQxPublication::Criterion(kind, false);
    } else {
        // The keys are read afresh here, after the build: Ctrl and Shift must both be held now to
        // change the criterion.
        const Qt::KeyboardModifiers keys = FKeys();
        criterion = TQxPublication::Criterion(
            kind, (keys & Qt::ControlModifier) && (keys & Qt::ShiftModifier));
    }

    // Taken back before the first contact with the host and set again in AfterSuccess, so a run
    // that breaks off midway is known as failed at the next publication.
    QxSettings::Set(*site, TQxSite::kRowHostPublishSucceeded, false);
    ShowPubStatus(1);
    QApplication::processEvents();
    Log(u"Publish starts on "_s + target.server);
    lblPublishEndDetails->clear();
    // From here on page changes and a second run are refused, until finish() clears the flag.
    QxMainServices().FPublishing = true;
    if (main)
        main->FShowPublishResults = true;
    FStartTime = QDateTime::currentDateTime();
    timElapsed->start();

    TTransferHostOptions options;
    options.passive = site->HostFTPPassive();
    // The confirmed fingerprints are stored as one string parted by spaces, which is the reverse
    // of the join below; a fingerprint must therefore hold no space itself.
    options.trusted = site->HostTrustedIdentities().split(u' ', Qt::SkipEmptyParts);
    THostTrust trust = FTransfer.CheckIdentity(address, options);
    // An identity never confirmed is shown with its fingerprints: Yes keeps it and the host is
    // checked once more with it. One that differs from the confirmed one is never taken.
    if (!trust.error.isEmpty() && options.trusted.isEmpty()) {
        const THostIdentity identity = FTransfer.ProbeIdentity(address);
        // The question is asked only if the host was reached and showed something to confirm. A
        // host that does not answer goes straight on to the failure below.
        if (identity.reached && !identity.fingerprints.isEmpty() &&
            FAsk(_("The host %1 shows an identity this program does not know yet:\r\n%2\r\n\r\n"
                   "Do you trust it?")
                     .arg(target.server, identity.fingerprints.join(CRLF)),
                 TQxPublication::TCheckId::TrustIdentity) == mrYes) {
            options.trusted = identity.fingerprints;
            site->SetHostTrustedIdentities(options.trusted.join(u' '));
            trust = FTransfer.CheckIdentity(address, options);
        }
    }
    bool identityChanged = false;
    QStringList output;
    // The console's lines reach the memo while it runs, so that the user sees the transfer go
    // on; the runner fills the list from inside its wait.
    qsizetype shown = 0;
    // Logs the lines not shown yet and remembers how far it got: with 5 lines at the first call
    // and 8 at the next, the second adds the three new ones. It is called once more after the
    // transfer, for lines that came after the last tick.
    const auto showOutput = [&] {
        while (shown < output.size())
            Log(output.at(shown++));
    };
    TWinSCPSyncStatus status;
    if (!trust.error.isEmpty()) {
        // Nothing goes to a host that is not the one the user confirmed.
        identityChanged = !options.trusted.isEmpty();
        status.log = trust.error + CRLF;
    } else {
        QTimer feed;
        feed.setInterval(100);
        connect(&feed, &QTimer::timeout, this, showOutput);
        feed.start();
        // The handle is passed by address so that Stop can reach the process while this call is
        // still waiting. The output list is filled meanwhile and read by the feed timer.
        status = FTransfer.Sync(
            &FWinSCPProcHandle, address, site->FDirOutputPublish, target.remoteDir,
            site->FDirData + u"_temp/"_s, criterion, &output,
            ProgramServices().Settings().ReadInteger(u"General"_s, u"RSThreshold"_s, 10000),
            options);
        feed.stop();
    }
    timElapsed->stop();
    showOutput();

    // FAborted goes in as well, because a transfer killed by the user also comes back without
    // success and should be told as a stop, not as an error.
    switch (TQxPublication::Outcome(FAborted, status.success)) {
    case TQxPublication::TOutcome::Stopped:
        Log(u"Publish aborted by user"_s);
        lblPublishEndDetails->setVisible(true);
        lblPublishEndTitle->setText(_("Publishing operation canceled by user"));
        lblPublishEndDetails->setText(u"<font color=\"red\">"_s +
                                      _("Your site has been partially updated and may not be "
                                        "visible") +
                                      u"</font>"_s);
        for (QWidget *w : std::initializer_list<QWidget *>{lylBrowse, lylBrowseHint, lylSupport,
                           lylPublishOnlineGuide, lylViewFTPLog, gbxErrorAdvices})
            w->setVisible(false);
        break;
    case TQxPublication::TOutcome::Success:
        AfterSuccess(*site, erase, target.remoteDir, Sender);
        break;
    case TQxPublication::TOutcome::Failure: {
        failed = true;
        // The log is escaped before its line breaks become tags; the other way round the <br>
        // would be escaped too and show as text.
        lblPublishEndDetails->setText(u"<font color=\"red\">"_s +
                                      status.log.toHtmlEscaped().replace(CRLF, u"<br>"_s) +
                                      u"</font>"_s);
        // Works on a copy, because replace changes the string it is called on.
        Log(u"Publish aborted on errrors : "_s + QString(status.log).replace(CRLF, u" "_s));
        lblPublishEndDetails->setVisible(true);
        lblPublishEndTitle->setText(_("Publishing aborted on errors"));
        lylBrowse->setVisible(false);
        lylBrowseHint->setVisible(false);
        for (QWidget *w : std::initializer_list<QWidget *>{lylSupport, lylPublishOnlineGuide,
                                                           lylViewFTPLog})
            w->setVisible(true);
        ShowAdvice(*site, identityChanged);
        gbxErrorAdvices->setVisible(true);
        break;
    }
    }
    // The code of the address beside the link that opens the published site.
    const bool browse = lylBrowse->isVisibleTo(cpnlPublishEnd);
    pnlQRCode->imgQRCode2->setVisible(browse);
    if (browse) {
        pnlQRCode->SetAddress(site->GetAbsoluteURL());
        RefreshQRCode();
    }
    Log(lblPublishEndTitle->text());
    CardPanelPublish->setCurrentWidget(cpnlPublishEnd);
    // The advice box shows after a failure only, so the sitemap panel comes up after a success and
    // also after a stop. It is greyed out when the site has no sitemap.
    if (!gbxErrorAdvices->isVisibleTo(cpnlPublishEnd)) {
        pnlSubmitSitemap->setVisible(true);
        pnlSubmitSitemap->setEnabled(site->UseSitemap());
        pnlLetrixPromoteProductsAfterPublish->setVisible(site->GetCatalogsCount(false, true) > 0);
    }
    return finish();
}

// Records the success, then does what follows a publication: restore kept data, call the server's
// scripts, back up, fill the end card, beep and perhaps power off. The order counts: the restore
// result goes into the backup, the backup's error into the title, and the shutdown must come last.
void TQxMainFrameEnd::AfterSuccess(TQxSite &site, bool erase, const QString &remoteDir,
                                   QObject *Sender)
{
    Log(u"Publish ends successfully (site : "_s + remoteDir + u')');
    QxSettings::Set(site, TQxSite::kRowHostPublishSucceeded, true);
    QxSettings::Set(site, TQxSite::kRowHostAllowFastUpdate, true);
    QxSettings::Set(site, TQxSite::kRowLastPublicationDate, Now());
    QxSettings::Set(site, TQxSite::kRowLastPublicationUseIServ, site.UseIServices());
    // Saved at once, before the steps below that wait for the user, the network or the disk, so
    // the record of the publication does not depend on them.
    site.Save();

    // The data kept from the former host may go to the new one now that the site stands there.
    FISDataRestored = false;
    if (site.UseIServices() && site.ISAskForDataRestore()) {
        FBeep();
        if (FAsk(_("You have recently made a backup of your remote i-Services data before "
                   "changing your host configuration.\r\n\r\nDo you want to restore these data "
                   "now to your new host space ?"),
                 TQxPublication::TCheckId::RestoreISData) == mrYes)
            FISDataRestored = site.IS_RestoreData(true, true, false);
    }

    // Stock status and server scripts belong to a site that stands on the host, so an erase skips
    // them.
    if (!erase) {
        site.SetLastPublishedRealtimeStockStatus(site.UseISForm2mailRealtimeStock() ? u"activated"_s
                                                                                    : QString());
        site.Save(true);
        // The script paths are appended as they are, so the base has to end with a slash.
        const QString base = PathToURL(site.GetAbsoluteURL());
        if (site.UseIServices() &&
            ProgramServices().Settings().ReadBool(u"General"_s, u"CheckIServData"_s, true))
            Log(u"Check iserv dirs ("_s + CallServerScript(base + u"_iserv/common/chkdirs.php"_s) +
                u')');
        // Off unless the setting is above 0, as the default is 0, and of use only to a site that
        // takes Stripe payments. The answer goes to the log and a failed call does not change the
        // outcome of the run.
        if (ProgramServices().Settings().ReadInteger(u"Updates"_s, u"UpdateCerts"_s, 0) > 0 &&
            site.IsPaymentUsed(u"STRIPE"_s))
            Log(u"Update Stripe Certificate ("_s +
                CallServerScript(base + u"_iserv/stripe-php/update_certs.php"_s) + u')');
    }
    // A backup that raised has failed all the same: the title must not call it archived.
    QString backupError;
    try {
        backupError = DoBackupAfterPublish(Sender, FISDataRestored);
    } catch (const std::exception &e) {
        backupError = QString::fromUtf8(e.what());
        if (backupError.isEmpty())
            backupError = u"?"_s;
    } catch (...) {
        backupError = u"?"_s;
    }
    if (!backupError.isEmpty())
        Log(u"Backup after publication failed: "_s + backupError);
    // FormatTimeSpan is given days, and 86400000 is the number of milliseconds in one: a run of 90
    // seconds gives 90000 / 86400000, about 0.00104.
    const QString elapsed =
        FormatTimeSpan(double(FStartTime.msecsTo(QDateTime::currentDateTime())) / 86400000.0);
    lblPublishEndTitle->setText(TQxPublication::SuccessTitle(
        erase, chkBackupAfterPublish->isChecked(), !backupError.isEmpty(), elapsed));
    lblPublishEndDetails->setVisible(false);
    lylBrowse->setVisible(true);
    lylBrowseHint->setVisible(true);
    const QString url = site.GetAbsoluteURL();
    lylBrowse->setText(u"<a href=\""_s + AddURLScheme(url, false).toHtmlEscaped() + u"\">"_s +
                       _("Click here to browse") + u"<br><b>"_s + url.toHtmlEscaped() +
                       u"</b></a>"_s);
    for (QWidget *w : std::initializer_list<QWidget *>{lylSupport, lylPublishOnlineGuide,
                                                       lylViewFTPLog, gbxErrorAdvices})
        w->setVisible(false);
    if (site.PlaySoundAfterPublish())
        for (int beep = 0; beep < 3; ++beep) {
            // The pause comes between beeps, not before the first: three beeps and two pauses,
            // about one second in all.
            if (beep > 0)
                FPause(500);
            FBeep();
        }
    // Only a success powers the machine off, and logind lets the user refuse it.
    if (chkShutdownAfterPublish->isChecked() && PowerOffRequest) {
        Log(u"Shutting down the computer after a successful publication"_s);
        PowerOffRequest();
    }
}

QString TQxMainFrameEnd::CallServerScript(const QString &url) const
{
    // Bounded as a whole: a host that answers slowly must not hold the end card.
    const THTTPAnswer answer = HTTPGetAnswer(url, FServerScriptTimeoutMs, {}, 1024 * 1024);
    // A failed call gives an empty string, which the log shows as empty brackets.
    return answer.succeeded() ? answer.body : QString();
}

// Fills the advice box after a failure. A changed identity gets a fixed text and a link to the
// host settings; otherwise the advice is made from what the presets file knows about the host.
void TQxMainFrameEnd::ShowAdvice(const TQxSite &site, bool identityChanged)
{
    const auto link = [](QLabel *label, const QString &address) {
        // An empty address hides the label and clears it, so a link from an earlier failure cannot
        // stay behind.
        label->setVisible(!address.isEmpty());
        const QString full = address.isEmpty() ? QString() : AddURLScheme(address, false);
        label->setText(full.isEmpty() ? QString()
                                      : u"<a href=\""_s + full.toHtmlEscaped() + u"\">"_s +
                                            full.toHtmlEscaped() + u"</a>"_s);
    };
    if (identityChanged) {
        // The host's own pages cannot help here: the user checks the address and the identity.
        lblAdvice1->setText(_("The identity of your web host is not the one you confirmed. "
                              "Check the address and the identity of your host in the hosting "
                              "configuration before publishing again."));
        lylUrl1->setVisible(true);
        lylUrl1->setText(u"<a href=\"#host\">"_s + _("Hosting Configuration").toHtmlEscaped() +
                         u"...</a>"_s);
        lblAdvice2->setVisible(false);
        link(lylUrl2, QString());
        return;
    }
    QString host = QxSettings::Get(site, TQxSite::kRowHostName);
    // A site without a host name of its own uses the program's default, in the same order as
    // HostDisplayName.
    if (host.isEmpty())
        host = ProgramServices().Settings().ReadString(u"WebHost"_s, u"HostName"_s, QString());
    TMemIniFile presets(ProgramServices().MakerFileName(u"hosts13.ini"_s));
    // The host name is also the section name in the presets file. A host without a section there
    // gives empty strings, which Advice has to cope with.
    const TQxPublication::TAdvice advice =
        TQxPublication::Advice(host, presets.ReadString(host, u"ACTIVATE"_s, QString()).trimmed(),
                               presets.ReadString(host, u"SUPPORT"_s, QString()).trimmed(),
                               presets.ReadString(host, u"WEB"_s, QString()).trimmed());
    lblAdvice1->setText(advice.text1);
    lblAdvice2->setText(advice.text2);
    lblAdvice2->setVisible(!advice.text2.isEmpty());
    link(lylUrl1, advice.url1);
    link(lylUrl2, advice.url2);
}

// Asks for confirmation while the transfer goes on behind the question, so the run may be over by
// the time the user answers; the handle is therefore looked at after the answer, not before.
void TQxMainFrameEnd::btnStopPublishClick()
{
    const int answer =
        FAsk(_("Your site is not fully uploaded.\r\nIf you choose to abort the transfer now, your "
               "site may not be viewable\r\n\r\nDo you want to abort publishing ?"),
             TQxPublication::TCheckId::SaveChanges);
    // Once the console has ended there is nothing to stop: the handle is that of a process
    // gone, which KillProcess refuses, and only our own lftp is ever ended.
    if (answer != mrYes || FWinSCPProcHandle == 0 || !KillProcess(FWinSCPProcHandle))
        return;
    Log(u"Process killed"_s);
    // Set while DoPublish is still waiting in the transfer, so that it reads a stop once the wait
    // ends. It is set only after the process was really ended; otherwise the run keeps its own
    // result.
    FAborted = true;
    btnStopPublish->setVisible(false);
    lblInformations->setVisible(false);
}

void TQxMainFrameEnd::btnPublishEndClick()
{
    CardPanelPublish->setCurrentWidget(cpnlPublishHost);
}

// The panel draws the code for the address it was last given, so SetAddress has to come first, as
// it does in RefreshHostInfo and DoPublish.
void TQxMainFrameEnd::RefreshQRCode()
{
    pnlQRCode->RefreshQRCode();
}

void TQxMainFrameEnd::OnQRCodePropsChange(QObject *Sender)
{
    pnlQRCode->OnQRCodePropsChange(Sender);
}

void TQxMainFrameEnd::sbtQRCodeCopyClick()
{
    pnlQRCode->sbtQRCodeCopyClick();
}

void TQxMainFrameEnd::sbtQRCodeSaveClick()
{
    pnlQRCode->sbtQRCodeSaveClick();
}

void TQxMainFrameEnd::sbtQRCodePrintClick()
{
    pnlQRCode->sbtQRCodePrintClick();
}

void TQxMainFrameEnd::lylSiteURLClick()
{
    // The keys held at the click are passed on, so that the panel decides what they change.
    pnlQRCode->SiteURLClick(FKeys());
}
