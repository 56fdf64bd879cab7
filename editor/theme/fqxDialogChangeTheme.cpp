/*
 * Lets the user pick a theme from an online gallery shown in a web view, preview it at several
 * device widths, or take a blank theme. BrowserCreatedMsg reads two list files off the
 * user-interface thread, ListsRead fills the filters, and LoadThemeGallery then loads the gallery
 * page under a watch that ends in either the gallery or the offline card. Two web views share one
 * panel, the gallery and a preview that also shows the wait page. A template chosen in the gallery
 * arrives as text in WMCrmJsDialog, is kept on the OK button and is handed out by ChooseTheme.
 * FUpdating and FListRequest hold back early or outdated loads.
 */
#include "editor/theme/fqxDialogChangeTheme.h"

#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKSysInfo.h"
#include "SharedUni/sNKUtilsHttp.h"
#include "SharedUni/sNKUtilsNames.h"
#include "SharedUni/widgets/sNKModal.h"
#include "SharedUni/widgets/sNKShape.h"
#include "app/fqxDialogSME.h"
#include "app/uqxDataModule.h"
#include "app/uqxGalleryPages.h"
#include "app/uqxTemplateDemo.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/theme/uqxChangeTheme.h"
#include "locale/sNKLocale.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"
#include "model/uqxTemplateGallery.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QThreadPool>
#include <QToolButton>
#include <QWebEngineHistory>
#include <QWebEngineView>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The maker's link to the folder of the online galleries.
constexpr int kLinkSitesTemplates = 48;
// The largest list file taken; the lists are a few lines.
constexpr qint64 kMaxListBytes = 256 * 1024;

// Runs work on the shared thread pool and hands its answer to done on the user-interface thread,
// unless the dialog is gone by then: a list file that does not come must not hold the window up.
template <class T>
void RunOffUiThread(QObject *owner, std::function<T()> work, std::function<void(const T &)> done)
{
    // The relay lives on the user-interface thread and outlives the dialog, so the worker always
    // has a safe address to post its answer to; the dialog is looked at only there.
    auto *relay = new QObject;
    // Turns null when the dialog is destroyed. The worker only carries it along; it is tested on
    // the thread that destroys the dialog, so the dialog cannot vanish between the test and the
    // call of done.
    QPointer<QObject> guard(owner);
    QThreadPool::globalInstance()->start(
        [relay, guard, work = std::move(work), done = std::move(done)] {
            // Runs on a pool thread, so work must not touch widgets or the dialog; it has to carry
            // copies of what it needs.
            T answer = work();
            QMetaObject::invokeMethod(
                relay,
                [relay, guard, done, answer = std::move(answer)] {
                    if (guard)
                        done(answer);
                    // The relay has no parent, so it is released here whether or not the dialog is
                    // still there.
                    relay->deleteLater();
                },
                Qt::QueuedConnection);
        });
}

// The language list shows each code's language name.
class TLanguageNameDelegate : public QStyledItemDelegate
{
public:
    TLanguageNameDelegate(TQxDialogChangeTheme *dialog, QObject *parent)
        : QStyledItemDelegate(parent)
        , FDialog(dialog)
    {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // Hands over the row instead of the text, as the dialog looks up the code and its name
        // itself. The base class is not called, so the whole entry is drawn there.
        FDialog->cbxTplLangDrawItem(painter, option.rect, index.row(),
                                    option.state.testFlag(QStyle::State_Selected));
    }

private:
    // Not owned. The delegate belongs to the language list, which is a child of this dialog, so
    // the pointer holds as long as entries are painted.
    TQxDialogChangeTheme *FDialog;
};

// The sort key is stored on the button itself as a dynamic property; an unset one reads as an
// empty text.
QString SortKeyOf(const QToolButton *button)
{
    return button->property("HelpKeyword").toString();
}

// Both lists of one read, as they arrive.
struct TListAnswers
{
    // Empty means "not arrived yet". A failed request still fills it, with an answer that reports
    // the failure, so waiting for both always comes to an end.
    std::optional<THTTPAnswer> Languages;
    std::optional<THTTPAnswer> Categories;
};

} // namespace

// Builds the window, connects it and shows the wait page; the network is first used once the event
// loop runs. FBase is set before the two pages are made because both take it as their base
// address.
TQxDialogChangeTheme::TQxDialogChangeTheme(QWidget *AOwner, bool AChoiceRequired)
    : TQxCustomDialog(AOwner)
    , FListTimeoutMs(kThemeListTimeoutMs)
    , FGalleryTimeoutMs(kGalleryLoadTimeoutMs)
    , FChoiceRequired(AChoiceRequired)
{
    setObjectName(u"qxDialogChangeTheme"_s);
    setWindowTitle(_("Change Theme"));
    // Only the maximize box: the dialog ends through its buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowMaximizeButtonHint);

    FBase = TemplateGalleryBase();
    if (FBase.isEmpty())
        LogEvent(u"The theme gallery has no address it may use: "_s +
                 LogText(GetWebLinkURL(kLinkSitesTemplates, true)));

    lblStartWebsiteTitle = Named(new QLabel(this), u"lblStartWebsiteTitle"_s);
    QFont title = lblStartWebsiteTitle->font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() * 1.3);
    lblStartWebsiteTitle->setFont(title);
    // The title later carries a theme name that came from a web page; as plain text, any markup in
    // it shows as characters and is not interpreted.
    lblStartWebsiteTitle->setTextFormat(Qt::PlainText);
    cbxTplCat = Named(new QComboBox(this), u"cbxTplCat"_s);
    // Though hidden, this list still supplies the category of the gallery query, through its
    // current text.
    cbxTplCat->setVisible(false);
    cbxTplLang = Named(new QComboBox(this), u"cbxTplLang"_s);
    cbxTplLang->setItemDelegate(new TLanguageNameDelegate(this, cbxTplLang));
    cbxTplLang->setVisible(false);
    chkSeeAllThemes = Named(new QCheckBox(_("See all templates"), this), u"chkSeeAllThemes"_s);
    chkSeeAllThemes->setVisible(false);

    pnlViewport = Named(new QWidget(this), u"pnlViewport"_s);
    sbtSmartphoneView =
        MakeSpeedButton(pnlViewport, u"sbtSmartphoneView"_s, u"cellphone"_s, _("SmartPhone View"));
    // The tags are the device numbers given to DeviceViewFor: 0 computer, 1 phone, 2 tablet. A
    // negative number means no device, with the preview filling the panel.
    sbtSmartphoneView->setProperty("Tag", 1);
    sbtiPadView = MakeSpeedButton(pnlViewport, u"sbtiPadView"_s, u"tablet"_s, _("Tablet View"));
    sbtiPadView->setProperty("Tag", 2);
    sbtComputerView =
        MakeSpeedButton(pnlViewport, u"sbtComputerView"_s, u"monitor"_s, _("Computer Window View"));
    sbtComputerView->setProperty("Tag", 0);
    sbtExternalPreview = MakeSpeedButton(pnlViewport, u"sbtExternalPreview"_s, u"open-in-new"_s,
                                         _("Click here for a full preview of this template"));
    auto *devices = new QHBoxLayout(pnlViewport);
    devices->setContentsMargins(0, 0, 0, 0);
    for (QToolButton *button :
         {sbtSmartphoneView, sbtiPadView, sbtComputerView, sbtExternalPreview})
        devices->addWidget(button);
    pnlViewport->setVisible(false);

    sbtSortSL = MakeSpeedButton(this, u"sbtSortSL"_s, u"sort-ascending"_s, _("Sort"));
    // The sort order the gallery starts with; sbtSortSLClick replaces it with the next key.
    sbtSortSL->setProperty("HelpKeyword", u"-date"_s);

    pnlCrm = Named(new QWidget(this), u"pnlCrm"_s);
    pnlCrm->setMinimumSize(480, 320);
    pnlCrm->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    crwSitesTpl = Named(new QWebEngineView(pnlCrm), u"crwSitesTpl"_s);
    crwTplPreview = Named(new QWebEngineView(pnlCrm), u"crwTplPreview"_s);
    FGalleryPage = new TQxGalleryPage(FBase, u"Change Theme"_s, this);
    FPreviewPage = new TQxPreviewPage(FBase, false, false, this);
    crwSitesTpl->setPage(FGalleryPage);
    crwTplPreview->setPage(FPreviewPage);
    // The dialog hears no key of the pages: the main window's shortcuts stay out of a modal box.
    SetUpGalleryView(crwSitesTpl, nullptr);
    SetUpGalleryView(crwTplPreview, nullptr);
    // The gallery stays hidden until its load has ended; until then the preview view shows the
    // wait page.
    crwSitesTpl->setVisible(false);
    shpLeft = Named(new TShape(pnlCrm), u"shpLeft"_s);
    shpRight = Named(new TShape(pnlCrm), u"shpRight"_s);
    for (TShape *line : {shpLeft, shpRight}) {
        line->SetBrushColor(palette().color(QPalette::Mid));
        line->setVisible(false);
    }
    pnlGalleryOffline = Named(new TQxGalleryOfflineCard(pnlCrm), u"pnlGalleryOffline"_s);
    pnlGalleryOffline->setVisible(false);
    // The panel's children are in no layout, so its resize events are caught here and pnlCrmResize
    // places them.
    pnlCrm->installEventFilter(this);

    btnUseBlankTheme = Named(new QPushButton(_("Use a blank theme"), this), u"btnUseBlankTheme"_s);
    btnUseBlankTheme->setAutoDefault(false);
    btnBack = Named(new QPushButton(_("< Back to the list"), this), u"btnBack"_s);
    btnBack->setAutoDefault(false);
    btnBack->setVisible(false);
    QHBoxLayout *closing = MakeOKCancelRow(this, btnOK, btnCancel, _("Use this theme"));
    closing->insertWidget(0, btnBack);
    closing->insertWidget(1, btnUseBlankTheme);
    // Enabled by WMCrmJsDialog once a template has been chosen, and disabled again by
    // ShowListState.
    btnOK->setEnabled(false);

    auto *header = new QHBoxLayout;
    header->addWidget(lblStartWebsiteTitle, 1);
    header->addWidget(cbxTplCat);
    header->addWidget(cbxTplLang);
    header->addWidget(chkSeeAllThemes);
    header->addWidget(pnlViewport);
    header->addWidget(sbtSortSL);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(pnlCrm, 1);
    layout->addLayout(closing);

    // This signal also comes while ListsRead empties and fills the lists; FUpdating makes
    // cbxTplFilterChange ignore it then.
    connect(cbxTplCat, &QComboBox::currentIndexChanged, this, [this] { cbxTplFilterChange(); });
    connect(cbxTplLang, &QComboBox::currentIndexChanged, this, [this] { cbxTplFilterChange(); });
    connect(chkSeeAllThemes, &QCheckBox::clicked, this, [this] { cbxTplFilterChange(); });
    for (QToolButton *device : {sbtSmartphoneView, sbtiPadView, sbtComputerView})
        connect(device, &QToolButton::clicked, this,
                [this, device] { sbtSmartphoneViewClick(device); });
    connect(sbtExternalPreview, &QToolButton::clicked, this, [this] { sbtExternalPreviewClick(); });
    connect(sbtSortSL, &QToolButton::clicked, this, [this] { sbtSortSLClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(btnUseBlankTheme, &QPushButton::clicked, this, [this] { btnUseBlankThemeClick(); });
    connect(btnBack, &QPushButton::clicked, this, [this] { btnBackClick(); });
    connect(pnlGalleryOffline, &TQxGalleryOfflineCard::Retry, this, [this] {
        // The wait page shows while the lists and the gallery are asked for again.
        pnlGalleryOffline->setVisible(false);
        ShowWaitPage();
        BrowserCreatedMsg();
    });

    // The pages decide inside the engine's callbacks; the dialog answers once they are over.
    connect(
        FGalleryPage, &TQxGalleryPage::TemplateChosen, this,
        [this](const QString &info) { WMCrmJsDialog(info); }, Qt::QueuedConnection);
    connect(
        FGalleryPage, &TQxGalleryPage::DemoPageRequested, this,
        [this](const QString &info) { OpenDemoPage(info); }, Qt::QueuedConnection);
    // The view is switched before the load starts, so the user sees the preview coming in and not
    // an unchanged gallery.
    connect(
        FGalleryPage, &TQxGalleryPage::PreviewRequested, this,
        [this](const QUrl &url) {
            ShowPreviewWindow(true);
            FPreviewPage->load(url);
        },
        Qt::QueuedConnection);
    connect(
        FGalleryPage, &TQxGalleryPage::NavigationRefused, this, [this] { ActionNotAvailable(); },
        Qt::QueuedConnection);
    connect(
        FPreviewPage, &TQxPreviewPage::NavigationRefused, this, [this] { ActionNotAvailable(); },
        Qt::QueuedConnection);

    if (FChoiceRequired) {
        setWindowTitle(_("New theme"));
        // Hidden, Cancel leaves "Use this theme" at the right edge under the gallery.
        btnCancel->setVisible(false);
    }
    AfterConstruction();
    lblStartWebsiteTitle->setText(_("Browse themes"));
    resize(1100, 720);
    // Centres the dialog on its owner's window, after resize so that the final size counts. With
    // the owner's centre at (960, 540), the 1100 by 720 dialog has its own centre at (549, 359)
    // and moves to (411, 181).
    if (AOwner && AOwner->window())
        move(AOwner->window()->geometry().center() - rect().center());

    // The wait page shows until the gallery has come.
    ShowWaitPage();
    // Installed on the application because key and mouse events go to the child widget concerned,
    // such as the inside of a web view, and not to the dialog. eventFilter sorts out those of
    // other windows.
    qApp->installEventFilter(this);
    // Queued, so the lists are asked for after the constructor has returned and the window's event
    // loop is running.
    QMetaObject::invokeMethod(
        this, [this] { BrowserCreatedMsg(); }, Qt::QueuedConnection);
}

// Takes the filters off before anything is deleted, so that events raised by the deletions do not
// come to eventFilter. The load watch goes before the gallery page it watches.
TQxDialogChangeTheme::~TQxDialogChangeTheme()
{
    qApp->removeEventFilter(this);
    pnlCrm->removeEventFilter(this);
    // The pages go before the dialog, the views that show them first; the profile stays with the
    // application for the next gallery.
    delete FLoadWatch;
    FLoadWatch = nullptr;
    delete crwSitesTpl;
    delete crwTplPreview;
    crwSitesTpl = crwTplPreview = nullptr;
    delete FGalleryPage;
    delete FPreviewPage;
    FGalleryPage = nullptr;
    FPreviewPage = nullptr;
}

// Reads what WMCrmJsDialog stored on the OK button; empty until a template has been chosen. A
// return to the list does not clear it, but OK is disabled there.
QString TQxDialogChangeTheme::ChosenTemplateInfo() const
{
    return btnOK->property("HelpKeyword").toString();
}

// Escape ends a dialog through reject, so ignoring it here, with Cancel hidden as well, leaves a
// required choice to the theme buttons.
void TQxDialogChangeTheme::reject()
{
    if (FChoiceRequired)
        return;
    TQxCustomDialog::reject();
}

// Lists

void TQxDialogChangeTheme::BrowserCreatedMsg()
{
    // Stays set until ListsRead has filled the filters, so that no filter or sort click loads the
    // gallery before then.
    FUpdating = true;
    // Numbers the reads. If Retry starts read 2 while read 1 is still out, the answers of read 1
    // find FListRequest at 2 and are dropped.
    const int request = ++FListRequest;
    const auto answers = std::make_shared<TListAnswers>();
    const auto arrived = [this, request, answers] {
        // Called after each of the two answers; the first call finds the other one missing and
        // returns. No lock is needed, as both calls come on the user-interface thread.
        if (request != FListRequest || !answers->Languages || !answers->Categories)
            return;
        ListsRead(ThemeGalleryLanguages(*answers->Languages),
                  ThemeGalleryCategories(*answers->Categories));
    };
    // Copied here so that the worker's function holds plain values and does not reach into a
    // dialog that may be gone.
    const int timeoutMs = FListTimeoutMs;
    // Both files are asked for at once, so that an unanswering network costs one wait.
    const auto read = [this, timeoutMs](const QString &file) -> std::function<THTTPAnswer()> {
        // Without an address a failed answer is made up and takes the normal way, so ListsRead
        // still runs and LoadThemeGallery comes to show the offline card.
        if (FBase.isEmpty())
            return [] { return THTTPAnswer{0, {}, u"no gallery address"_s}; };
        const QString url = FBase + file;
        return [url, timeoutMs] { return HTTPGetAnswer(url, timeoutMs, {}, kMaxListBytes); };
    };
    RunOffUiThread<THTTPAnswer>(this, read(u"db_langs.txt"_s),
                                [answers, arrived](const THTTPAnswer &answer) {
                                    answers->Languages = answer;
                                    arrived();
                                });
    RunOffUiThread<THTTPAnswer>(this, read(u"db_cats.txt"_s),
                                [answers, arrived](const THTTPAnswer &answer) {
                                    answers->Categories = answer;
                                    arrived();
                                });
}

// Fills both filters with FUpdating set, then starts a single load; otherwise the steps of
// clearing, adding and selecting could start one each.
void TQxDialogChangeTheme::ListsRead(const QStringList &languages, const QStringList &categories)
{
    FUpdating = true;
    cbxTplLang->clear();
    cbxTplLang->addItems(languages);
    // findText gives -1 for a language that is not in the list, which leaves nothing selected. The
    // query is not affected, since it takes the language from GetUILanguage.
    cbxTplLang->setCurrentIndex(cbxTplLang->findText(GetUILanguage()));
    cbxTplCat->clear();
    cbxTplCat->addItems(categories);
    cbxTplCat->setCurrentIndex(0);
    FUpdating = false;
    cbxTplFilterChange();
}

// Common end of the filters, the sort button and ListsRead: reloads the gallery from the current
// category, the interface language and the sort key.
void TQxDialogChangeTheme::cbxTplFilterChange()
{
    if (FUpdating)
        return;
    LoadThemeGallery(cbxTplCat->currentText(), GetUILanguage(), SortKeyOf(sbtSortSL));
}

void TQxDialogChangeTheme::cbxTplLangDrawItem(QPainter *painter, const QRect &rect, int index,
                                              bool selected)
{
    const QPalette &colours = cbxTplLang->palette();
    painter->fillRect(rect, colours.brush(selected ? QPalette::Highlight : QPalette::Base));
    painter->setPen(colours.color(selected ? QPalette::HighlightedText : QPalette::Text));
    const QString code = cbxTplLang->itemText(index);
    // A code without a known name is drawn as it stands, so that no entry appears blank.
    const QString name = LanguageCodeToName(code);
    painter->drawText(rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      name.isEmpty() ? code : name);
}

// The gallery

void TQxDialogChangeTheme::LoadThemeGallery(const QString &ACategory, const QString &ALanguage,
                                            const QString &ASortKey)
{
    pnlGalleryOffline->setVisible(false);
    // Drops a narrowed device view first, so the wait page gets the full width of the panel.
    sbtSmartphoneViewClick(nullptr);
    ShowWaitPage();
    ShowListState();
    // With no address there is nothing to wait for, so the offline card comes up at once.
    if (FBase.isEmpty()) {
        crmSitesTplLoadFailed();
        return;
    }
    TQxThemeGalleryQuery query;
    query.Base = FBase;
    // Set when a reload happens before the gallery has finished loading since a theme was chosen;
    // otherwise empty.
    query.CurrentTemplate = FCurrentTemplate;
    query.Category = ACategory;
    query.Language = ALanguage;
    query.Version = ProgramFileVersion();
    query.Random = RandomString(8);
    query.SortKey = ASortKey;
    // Made at the first load and used again for later ones. Connecting inside this block keeps the
    // two signals from being connected twice, and the timeout is the one in force at that first
    // load.
    if (!FLoadWatch) {
        FLoadWatch = new TQxGalleryLoadWatch(FGalleryPage, FGalleryTimeoutMs, this);
        connect(FLoadWatch, &TQxGalleryLoadWatch::Loaded, this, [this] { crmSitesTplLoadEnd(); });
        connect(FLoadWatch, &TQxGalleryLoadWatch::Failed, this,
                [this] { crmSitesTplLoadFailed(); });
    }
    FLoadWatch->Start(QUrl(ThemeGalleryAddress(query)));
}

// Sets the header and the buttons for browsing; which view is visible is left to the caller.
// WMCrmJsDialog sets the same widgets the other way round.
void TQxDialogChangeTheme::ShowListState()
{
    btnBack->setVisible(false);
    btnUseBlankTheme->setVisible(true);
    sbtSortSL->setVisible(true);
    pnlViewport->setVisible(false);
    btnOK->setEnabled(false);
    lblStartWebsiteTitle->setText(_("Browse themes"));
}

// The gallery has come: it takes the place of the wait page and gets the focus. The remembered
// theme has served its purpose in the query and is forgotten.
void TQxDialogChangeTheme::crmSitesTplLoadEnd()
{
    FCurrentTemplate.clear();
    pnlGalleryOffline->setVisible(false);
    ShowPreviewWindow(false);
    crwSitesTpl->setFocus();
}

void TQxDialogChangeTheme::crmSitesTplLoadFailed()
{
    // The card takes the place of both pages; the blank theme needs no network and stays.
    crwSitesTpl->setVisible(false);
    crwTplPreview->setVisible(false);
    shpLeft->setVisible(false);
    shpRight->setVisible(false);
    // Sized here because the card lies free in the panel, and raised below so that it is on top of
    // the web views.
    pnlGalleryOffline->setGeometry(pnlCrm->rect());
    pnlGalleryOffline->setVisible(true);
    pnlGalleryOffline->raise();
}

void TQxDialogChangeTheme::LoadWaitPage()
{
    FPreviewPage->load(
        QUrl(GalleryWaitPageAddress(ProgramServices().TemplatesDir(), GetUILanguage())));
}

// Shows the preview view first and then loads the wait page into it, as the gallery is still
// hidden or about to be reloaded.
void TQxDialogChangeTheme::ShowWaitPage()
{
    ShowPreviewWindow(true);
    LoadWaitPage();
}

// Shows one of the two views and hides the other, so they do not cover each other in the shared
// panel.
void TQxDialogChangeTheme::ShowPreviewWindow(bool bPreview)
{
    crwSitesTpl->setVisible(!bPreview);
    crwTplPreview->setVisible(bPreview);
    // The frame lines belong to a narrowed preview and go with it.
    shpLeft->setVisible(bPreview && FPreviewView >= 0);
    shpRight->setVisible(bPreview && FPreviewView >= 0);
}

void TQxDialogChangeTheme::WMCrmJsDialog(const QString &AText)
{
    // Text that cannot be read as template info changes nothing: the list stays as it is and OK
    // keeps its state.
    const std::optional<TQxTemplateInfo> info = ReadTemplateInfo(AText);
    if (!info)
        return;
    // The raw text is kept, not the parsed info, because ChooseTheme passes it on and OpenDemoPage
    // searches in it.
    btnOK->setProperty("HelpKeyword", AText);
    cbxTplCat->setVisible(false);
    cbxTplLang->setVisible(false);
    btnOK->setEnabled(true);
    FCurrentTemplate = AText;
    // The name is put in capitals: a theme called "Alba" gives "Preview of the ALBA theme".
    lblStartWebsiteTitle->setText(
        QString(_("Preview of the %s theme")).replace(u"%s"_s, info->Name.toUpper()));
    btnBack->setVisible(true);
    btnUseBlankTheme->setVisible(false);
    sbtSortSL->setVisible(false);
    pnlViewport->setVisible(true);
    // A newly chosen theme starts at the full width of the panel, whatever device was set for the
    // one before.
    sbtSmartphoneViewClick(nullptr);
}

void TQxDialogChangeTheme::ActionNotAvailable()
{
    qxMessageDlg(_("Action not available in theme template preview"), mtCustom,
                 TQxMsgDlgButtons::OK);
}

void TQxDialogChangeTheme::OpenDemoPage(const QString &templateInfo)
{
    // An alert that asks for a demo page carries the template info after its "bkvideo:" marker.
    const qsizetype start = templateInfo.indexOf(u"tpl("_s);
    // In "bkvideo:tpl(...)" the info starts at position 8 and is passed on from there. Text
    // without "tpl(", an empty one included, opens nothing.
    if (start >= 0)
        OpenTemplateDemoPage(templateInfo.mid(start));
}

// Buttons

void TQxDialogChangeTheme::btnOKClick()
{
    // Nothing shown, nothing to take: OK stays disabled until a theme is previewed.
    if (ChosenTemplateInfo().isEmpty())
        return;
    FUseBlankTheme = false;
    done(mrOK);
}

// Needs no template and no network. The flag goes to ThemeChoiceOf along with the result, as a
// template text may still be held from an earlier preview.
void TQxDialogChangeTheme::btnUseBlankThemeClick()
{
    FUseBlankTheme = true;
    done(mrOK);
}

void TQxDialogChangeTheme::btnBackClick()
{
    ShowPreviewWindow(false);
    // Replaces the theme in the preview, now hidden, so that the next preview does not open on the
    // former one while its own page is loading.
    LoadWaitPage();
    crwSitesTpl->setFocus();
    // FCurrentTemplate stays: a reload before the gallery's next load end returns to that theme.
    ShowListState();
}

// While the lists are still awaited the reload is ignored, but the new key stays on the button and
// is used when ListsRead loads the gallery.
void TQxDialogChangeTheme::sbtSortSLClick()
{
    sbtSortSL->setProperty("HelpKeyword", NextGallerySortKey(SortKeyOf(sbtSortSL)));
    cbxTplFilterChange();
}

void TQxDialogChangeTheme::sbtExternalPreviewClick()
{
    OpenDemoPage(FCurrentTemplate);
}

// Device views

void TQxDialogChangeTheme::sbtSmartphoneViewClick(QToolButton *Sender)
{
    // Callers pass null to drop the device view; -1 is the tag that belongs to no button.
    const int tag = Sender ? Sender->property("Tag").toInt() : -1;
    shpLeft->setVisible(false);
    shpRight->setVisible(false);
    FPreviewView = DeviceViewFor(tag, pnlCrm->width());
    if (FPreviewView >= 0) {
        // The scroll bar's width is added so that the page keeps the full device width beside it:
        // a 400 pixel device with a 16 pixel bar makes the view 416 wide.
        const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        crwTplPreview->resize(DeviceViewWidth(FPreviewView) + scrollBar, pnlCrm->height());
        for (TShape *line : {shpLeft, shpRight}) {
            line->resize(1, line->height());
            // The lines frame the preview, so they stay hidden while the gallery is the visible
            // view.
            line->setVisible(crwTplPreview->isVisible());
        }
    }
    pnlCrmResize();
}

// Places the views and the card in the panel. A device view keeps the width that
// sbtSmartphoneViewClick gave it and has only its position and height changed, so that method has
// to set the width first.
void TQxDialogChangeTheme::pnlCrmResize()
{
    const QRect panel = pnlCrm->rect();
    crwSitesTpl->setGeometry(panel);
    pnlGalleryOffline->setGeometry(panel);
    if (FPreviewView < 0) {
        crwTplPreview->setGeometry(panel);
        return;
    }
    const int width = crwTplPreview->width();
    crwTplPreview->setGeometry(DeviceViewLeft(panel.width(), width), 0, width, panel.height());
    // The lines stand outside the view and cover none of the page: for a view at 300 that is 416
    // wide, they are at 299 and 717.
    const QRect preview = crwTplPreview->geometry();
    shpLeft->setGeometry(preview.left() - 1, preview.top(), 1, preview.height());
    shpRight->setGeometry(preview.left() + preview.width() + 1, preview.top(), 1, preview.height());
}

// Browser keys

void TQxDialogChangeTheme::WMAppCommand(int command)
{
    // Command 1 is back and 2 is forward, as eventFilter gives them. In the gallery neither does
    // anything.
    if (!crwTplPreview->isVisible())
        return;
    if (command == 1) {
        // On a page with "/index-" in its address, back leaves the preview for the list; on other
        // pages it goes one step back in the preview's own history.
        if (FPreviewPage->url().toString().contains(u"/index-"_s))
            btnBackClick();
        else
            FPreviewPage->triggerAction(QWebEnginePage::Back);
    } else if (command == 2) {
        FPreviewPage->triggerAction(QWebEnginePage::Forward);
    }
}

bool TQxDialogChangeTheme::eventFilter(QObject *watched, QEvent *event)
{
    // The panel's resize arrives through both filters, the application's and the panel's own. The
    // second run does no more than place everything at the same size again.
    if (watched == pnlCrm && event->type() == QEvent::Resize) {
        // A panel made narrower than the device's width gives the preview the whole panel.
        if (FPreviewView >= 0 && DeviceViewFor(FPreviewView, pnlCrm->width()) < 0)
            FPreviewView = -1;
        pnlCrmResize();
        // The event is passed on, as the panel still has to handle its own resize.
        return false;
    }
    int command = 0;
    if (event->type() == QEvent::MouseButtonPress) {
        const auto button = static_cast<QMouseEvent *>(event)->button();
        command = button == Qt::BackButton ? 1 : button == Qt::ForwardButton ? 2 : 0;
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        command = key == Qt::Key_Back ? 1 : key == Qt::Key_Forward ? 2 : 0;
    }
    // The pointer is tested too, because the destructor sets it to null while the dialog still
    // exists.
    if (command == 0 || !crwTplPreview || !crwTplPreview->isVisible())
        return false;
    // The same press can also pass by a window object that is no widget, and it may belong to
    // another window such as a message box; both are left alone.
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != this)
        return false;
    WMAppCommand(command);
    // Takes the event away from the web view, which might otherwise move through its history a
    // second time.
    return true;
}

// The chooser

TQxThemeChoice ChooseTheme(QWidget *owner, bool choiceRequired)
{
    // Everything the choice needs is read before the dialog goes at the end of this function: the
    // result, the blank flag and the template text.
    TQxDialogChangeTheme dialog(owner, choiceRequired);
    const int result = ExecModal(dialog);
    return ThemeChoiceOf(result, dialog.FUseBlankTheme, dialog.ChosenTemplateInfo());
}

// Registers ChooseTheme as the program's theme chooser; each use of it builds a dialog of its own.
void InstallChangeThemeDialog()
{
    SetThemeChooser(ChooseTheme);
}
