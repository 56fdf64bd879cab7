/*
 * Runs the site home: a side menu beside tabbed pages, both inside one page of FramePageControl,
 * whose other pages serve the choice of a template and the new site. Activation is the main path:
 * OnActivate() sets the main window's buttons, loads the pages for the open site, and ApplyTag()
 * turns the tag into a menu click. OnSubmenuClick() then switches the page,
 * tabWebsiteSummaryChange() loads what it lists, and the marker follows. FSkipOnActivate keeps
 * later activations from loading all again. The count of unread news is fetched on a worker thread
 * and comes back through BlogNewsCounted().
 */
#include "steps/sites/fqxMainFrameSiteProps.h"

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKUtilsHttp.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/widgets/sNKShape.h"
#include "app/fqxMainForm.h"
#include "app/sNKLabel.h"
#include "app/uqxDataModule.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "locale/widgets/uqxTranslateForms.h"
#include "model/uqxBlogNews.h"
#include "model/uqxSiteHomeLinks.h"
#include "steps/sites/fqxSiteBackup.h"
#include "steps/sites/fqxSiteGallery.h"
#include "steps/sites/fqxSitePortable.h"
#include "steps/sites/fqxSiteSummary.h"
#include "steps/uqxSideMenu.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QThreadPool>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;


// Runs work on the shared thread pool and hands its answer to done on the UI thread, unless the
// frame is gone by then: the network must never hold up the window.
static void RunOffUiThread(QObject *frame, std::function<int()> work, std::function<void(int)> done)
{
    // The relay lives on the UI thread and outlives the frame, so the worker always has a safe
    // address to post its answer to; the frame is looked at only there.
    auto *relay = new QObject;
    // The pointer turns null when the frame is deleted. Test and call both happen on the UI
    // thread, where the frame is deleted too, so it cannot vanish between them.
    QPointer<QObject> guard(frame);
    QThreadPool::globalInstance()->start(
        [relay, guard, work = std::move(work), done = std::move(done)] {
            const int answer = work();
            QMetaObject::invokeMethod(
                relay,
                [relay, guard, done, answer] {
                    if (guard)
                        done(answer);
                    // The relay has no parent and removes itself after its one delivery, whether
                    // or not the frame was still there.
                    relay->deleteLater();
                },
                Qt::QueuedConnection);
        });
}

// The round red disc of the unread-news badge.
static QPixmap BadgeDisc(int size, qreal ratio)
{
    // The pixmap is made in device pixels and drawn in logical ones: size 20 at a ratio of 1.5
    // gives 30 by 30 pixels, and the ellipse is still drawn as 20 by 20. The ratio must be set
    // before the painter opens, or the disc would fill only part of the pixmap.
    QPixmap disc(QSize(size, size) * ratio);
    disc.setDevicePixelRatio(ratio);
    disc.fill(Qt::transparent);
    QPainter painter(&disc);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xE5, 0x39, 0x35));
    painter.drawEllipse(QRectF(0, 0, size, size));
    return disc;
}

// Makes a named page with a vertical layout. With a caption it gets a title and a placeholder
// line, named after the page ("tabBackupTitle", "tabBackupNotYet"); with a null caption the layout
// holds nothing but its closing stretch, so a widget added later lands at index 1.
static QWidget *MakePage(const QString &name, const char *caption, QWidget *parent)
{
    auto *page = new QWidget(parent);
    page->setObjectName(name);
    auto *layout = new QVBoxLayout(page);
    if (caption) {
        auto *title = new QLabel(QString::fromUtf8(caption), page);
        title->setObjectName(name + u"Title"_s);
        QFont font = title->font();
        font.setPointSizeF(font.pointSizeF() * 1.4);
        title->setFont(font);
        layout->addWidget(title);
        // The page's own controls come with the work that fills it.
        auto *notYet = new QLabel(QString::fromUtf8(N_("This page is not available yet.")), page);
        notYet->setObjectName(name + u"NotYet"_s);
        layout->addWidget(notYet);
    }
    layout->addStretch();
    return page;
}

TQxMainFrameSiteProps::TQxMainFrameSiteProps(TQxMainForm &mainForm, QWidget *parent)
    : TQxCustomMainForm(parent)
    , FMainForm(mainForm)
{
    setObjectName(u"TQxMainFrameSiteProps"_s);
    FFrameID = 20;
    // Stays set until the last line of the constructor, as the controls are filled and switched on
    // the way.
    FUpdating = true;
    // Asks the main form at each beep, so a later change of its sound setting counts at once.
    FBeep = [this] {
        if (!FMainForm.NoSound())
            QApplication::beep();
    };

    FramePageControl = new QStackedWidget(this);
    FramePageControl->setObjectName(u"FramePageControl"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(FramePageControl);

    tabSiteInfos = new QWidget(FramePageControl);
    tabSiteInfos->setObjectName(u"tabSiteInfos"_s);
    FramePageControl->addWidget(tabSiteInfos);
    tabChooseTemplate = MakePage(u"tabChooseTemplate"_s, N_("Choose a template"), FramePageControl);
    FramePageControl->addWidget(tabChooseTemplate);
    tabStartNewSite = MakePage(u"tabStartNewSite"_s, N_("New Website"), FramePageControl);
    FramePageControl->addWidget(tabStartNewSite);

    // The builders come before the layout below, which takes pnlSidebar, lblMainTitle and
    // tabWebsiteSummary from them; BuildPages() in turn needs the side menu's frame for the
    // entries it selects.
    BuildSidebar();
    BuildPages();
    BuildPortablePage();
    BuildRestorePage();
    BuildMultiBackupPage();
    BuildGalleryPages();
    auto *home = new QHBoxLayout(tabSiteInfos);
    home->setContentsMargins(0, 0, 0, 0);
    home->setSpacing(0);
    home->addWidget(pnlSidebar);
    auto *right = new QVBoxLayout;
    right->setContentsMargins(16, 12, 16, 12);
    right->addWidget(lblMainTitle);
    right->addWidget(tabWebsiteSummary, 1);
    home->addLayout(right, 1);

    AfterConstruction();

    // Captions made of other translated texts.
    nklWhatsAppChannel->setText(WhatsAppChannelCaption(_("YouTube channel")));
    nklAffiliateProgram->setText(QuotedWords(_("Join the \"Affiliate program\"")));

    nklClausivaAI->setVisible(true);
    // No maker link: its click opens the page about the product, with the language rule below.
    MarkNewFeatureLabel(lblNewClausiva, 0, 0);

    const QString language = GetUILanguage();
    // The product's key is the object name less its first three letters: "nklLetrix" asks for
    // "Letrix". Renaming such an entry therefore changes which product it finds.
    for (QToolButton *entry : {nklLetrix, nklFolimo, nklSnapvora}) {
        const TQxSiteHomeProduct product = SiteHomeProduct(entry->objectName().mid(3), language);
        entry->setVisible(product.Visible);
        // The address travels with the button, and OpenProduct() reads it back at the click; a
        // hidden product carries an empty one.
        entry->setProperty(kHelpKeyword, product.Visible ? product.Address : QString());
    }
    RefreshAffiliateEntry();

    // The side menu does the switching, so the tabs' own bar is hidden; their captions still serve
    // as the text of the main title.
    tabWebsiteSummary->tabBar()->hide();
    tabWebsiteSummary->setCurrentWidget(tabGeneral);
    lblMainTitle->setText(u' ' + tabWebsiteSummary->tabText(tabWebsiteSummary->currentIndex()));
    FSelectedMenuLabel = MenuEntryOfPage(tabWebsiteSummary->currentIndex());
    PlaceMarker();
    ShowBlogBadge(0);
    FUpdating = false;
}

TQxMainFrameSiteProps::~TQxMainFrameSiteProps()
{
    // The browsers go while the frame is still whole; its child widgets are deleted only
    // afterwards, by the base class's destructor.
    SiteGallery->DestroyBrowsers();
    FMainForm.FGitActiveVersion = {};
}

QToolButton *TQxMainFrameSiteProps::MakeEntry(const QString &name, const char *caption,
                                              const QString &icon)
{
    QIcon picture;
    // Without a data module the entry is made all the same, just with an empty icon.
    if (TDataModule1 *icons = DataModule1()) {
        // The sister products show their own logos, the other entries icons of the collection.
        picture = icon.startsWith(u"Logo-"_s) || icon == u"clausivaai"_s
                      ? QIcon(icons->Picture(icon, QSize(40, 40)))
                      : icons->Icon(icon);
    }
    return MakeSideMenuEntry(pnlSidebar, name, QString::fromUtf8(caption), picture);
}

void TQxMainFrameSiteProps::BuildSidebar()
{
    QVBoxLayout *menu = nullptr;
    // MakeSideMenu() also hands back the marker shape and the menu's layout through its arguments.
    pnlSidebar = MakeSideMenu(tabSiteInfos, shpST, menu);
    pnlSidebar->installEventFilter(this);
    // The lambda copies the layout pointer, so it has to be defined after MakeSideMenu() has set
    // it.
    const auto separator = [this, menu](const QString &name) {
        auto *line = new QFrame(pnlSidebar);
        line->setObjectName(name);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        menu->addSpacing(6);
        menu->addWidget(line);
        menu->addSpacing(6);
    };

    nklGeneral = MakeEntry(u"nklGeneral"_s, N_("General"), u"home-outline"_s);
    nklNewSite = MakeEntry(u"nklNewSite"_s, N_("New Website"), u"file-document-plus-outline"_s);
    nklOpenSite = MakeEntry(u"nklOpenSite"_s, N_("Open a Website"), u"folder-open-outline"_s);
    nklBackup = MakeEntry(u"nklBackup"_s, N_("Backup"), u"umbrella-outline"_s);
    nklRestore = MakeEntry(u"nklRestore"_s, N_("Restore"), u"history"_s);
    nklGit = MakeEntry(u"nklGit"_s, N_("Versioning"), u"source-branch"_s);
    nklUSB = MakeEntry(u"nklUSB"_s, N_("Zanvo Portable"), u"usb-flash-drive-outline"_s);
    for (QToolButton *entry :
         {nklGeneral, nklNewSite, nklOpenSite, nklBackup, nklRestore, nklGit, nklUSB})
        menu->addWidget(entry, 0, Qt::AlignLeft);
    separator(u"bvlSidebar1"_s);

    nklZanvoBlog = MakeEntry(u"nklZanvoBlog"_s, N_("Blog"), u"chat-outline"_s);
    nklAffiliateProgram = MakeEntry(u"nklAffiliateProgram"_s, N_("Affiliate"), u"cash-multiple"_s);
    nklAffiliateProgram->setToolTip(QString::fromUtf8(N_("Promote Zanvo and earn money")));
    nklWhatsAppChannel = MakeEntry(u"nklWhatsAppChannel"_s, N_("YouTube channel"), u"whatsapp"_s);
    nklYoutubeChannel = MakeEntry(u"nklYoutubeChannel"_s, N_("YouTube channel"), u"youtube"_s);
    for (QToolButton *entry :
         {nklZanvoBlog, nklAffiliateProgram, nklWhatsAppChannel, nklYoutubeChannel})
        menu->addWidget(entry, 0, Qt::AlignLeft);
    separator(u"bvlSidebar2"_s);

    nklClausivaAI = MakeEntry(u"nklClausivaAI"_s, N_("Clausiva AI"), u"clausivaai"_s);
    nklClausivaAI->setToolTip(
        QString::fromUtf8(N_("ClausivaAI to get all your website's legal documents")));
    lblNewClausiva = new TNKLabel(QString::fromUtf8(N_("New !")), pnlSidebar);
    lblNewClausiva->setObjectName(u"lblNewClausiva"_s);
    lblNewClausiva->setToolTip(QString::fromUtf8(N_("More information")));
    auto *clausiva = new QHBoxLayout;
    clausiva->setSpacing(4);
    clausiva->addWidget(nklClausivaAI);
    clausiva->addWidget(lblNewClausiva);
    clausiva->addStretch();
    menu->addLayout(clausiva);
    nklLetrix = MakeEntry(u"nklLetrix"_s, N_("Letrix"), u"Logo-Letrix"_s);
    nklLetrix->setToolTip(QString::fromUtf8(N_("Find out how to use Letrix now !")));
    nklFolimo = MakeEntry(u"nklFolimo"_s, N_("Folimo"), u"Logo-Folimo"_s);
    nklSnapvora = MakeEntry(u"nklSnapvora"_s, N_("Snapvora"), u"Logo-Snapvora"_s);
    for (QToolButton *entry : {nklLetrix, nklFolimo, nklSnapvora})
        menu->addWidget(entry, 0, Qt::AlignLeft);
    menu->addStretch();

    // The badge over the blog entry: a disc and its number, both links to the blog.
    imgZanvoBlogAlert = new TNKLabel(pnlSidebar);
    imgZanvoBlogAlert->setObjectName(u"imgZanvoBlogAlert"_s);
    // Neither badge label joins the menu's layout: they have a fixed size, and PlaceBlogBadge()
    // moves them over the blog entry.
    imgZanvoBlogAlert->setFixedSize(20, 20);
    imgZanvoBlogAlert->setPixmap(BadgeDisc(20, devicePixelRatioF()));
    nklZanvoBlogAlert = new TNKLabel(pnlSidebar);
    nklZanvoBlogAlert->setObjectName(u"nklZanvoBlogAlert"_s);
    nklZanvoBlogAlert->setFixedSize(20, 20);
    nklZanvoBlogAlert->setAlignment(Qt::AlignCenter);
    nklZanvoBlogAlert->setStyleSheet(u"color: white; font-weight: bold; font-size: 8pt;"_s);
    // Its text is a number set by ShowBlogBadge(), which a translation pass must leave alone.
    ExcludeFromTranslation(nklZanvoBlogAlert);

    // These five entries have a page in tabWebsiteSummary and share one handler, which also moves
    // the marker. The entries for a new site and for opening one are connected apart, and their
    // handlers here leave FSelectedMenuLabel alone.
    for (QToolButton *entry : {nklGeneral, nklBackup, nklRestore, nklGit, nklUSB})
        connect(entry, &QToolButton::clicked, this, [this, entry] { OnSubmenuClick(entry); });
    connect(nklNewSite, &QToolButton::clicked, this, [this] { nklNewSiteClick(); });
    connect(nklOpenSite, &QToolButton::clicked, this, [this] { nklToOpenSite(); });
    connect(nklZanvoBlog, &QToolButton::clicked, this, [this] { nklZanvoBlogClick(); });
    connect(imgZanvoBlogAlert, &TNKLabel::Clicked, this, [this] { nklZanvoBlogClick(); });
    connect(nklZanvoBlogAlert, &TNKLabel::Clicked, this, [this] { nklZanvoBlogClick(); });
    // The address is read from the main form's label at the click, not copied now, because the
    // label may get it after this frame is built.
    connect(nklAffiliateProgram, &QToolButton::clicked, this, [this] {
        if (FMainForm.lylAffiliateHelp)
            OpenAddress(FMainForm.lylAffiliateHelp->toolTip());
    });
    connect(nklWhatsAppChannel, &QToolButton::clicked, this, [this] {
        OpenAddress(SiteHomeChannelAddress(u"ZanvoWhatsAppHelp"_s, GetUILanguage()));
    });
    connect(nklYoutubeChannel, &QToolButton::clicked, this,
            [this] { OpenAddress(SiteHomeChannelAddress(u"YouTubeChannel"_s, GetUILanguage())); });
    connect(nklClausivaAI, &QToolButton::clicked, this,
            [this] { OpenAddress(ClausivaProductAddress()); });
    connect(lblNewClausiva, &TNKLabel::Clicked, this, [this] { lblNewClausivaClick(); });
    for (QToolButton *entry : {nklLetrix, nklFolimo, nklSnapvora})
        connect(entry, &QToolButton::clicked, this, [this, entry] { OpenProduct(entry); });
}

void TQxMainFrameSiteProps::BuildPages()
{
    lblMainTitle = new QLabel(tabSiteInfos);
    lblMainTitle->setObjectName(u"lblMainTitle"_s);
    QFont font = lblMainTitle->font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    lblMainTitle->setFont(font);

    tabWebsiteSummary = new QTabWidget(tabSiteInfos);
    tabWebsiteSummary->setObjectName(u"tabWebsiteSummary"_s);
    tabWebsiteSummary->setDocumentMode(true);
    tabGeneral = MakePage(u"tabGeneral"_s, nullptr, tabWebsiteSummary);
    SiteSummary = new TQxSiteSummary(FMainForm, tabGeneral);
    tabGeneral->layout()->addWidget(SiteSummary);
    // Index 0 is the stretch MakePage() added and index 1 the summary. With factor 1 against 0 the
    // summary takes the whole height.
    static_cast<QVBoxLayout *>(tabGeneral->layout())->setStretch(1, 1);
    SiteSummary->OnShowBackupPage = [this] {
        // Straight to the page, as the summary's line is no side-menu entry.
        tabWebsiteSummary->setCurrentWidget(tabBackup);
        // Index 1 is tabBackup, by the order of the addTab() calls below; a page inserted before
        // it would give the wrong title here.
        lblMainTitle->setText(u' ' + tabWebsiteSummary->tabText(1));
        tabWebsiteSummaryChange();
        FSelectedMenuLabel = nklBackup;
        PlaceMarker();
    };
    tabBackup = MakePage(u"tabBackup"_s, N_("Backup your work"), tabWebsiteSummary);
    tabRestore = MakePage(u"tabRestore"_s, N_("Restore a backup"), tabWebsiteSummary);
    tabUSB = MakePage(u"tabUSB"_s, N_("Portable Zanvo"), tabWebsiteSummary);
    // Runs before the tabs are added, since tabGIT is not made in this method and must exist when
    // it becomes the last tab.
    BuildGitPage();
    BuildBackupPage();
    // The page order is the one of the side menu's table of pages.
    tabWebsiteSummary->addTab(tabGeneral, QString::fromUtf8(N_("Your website")));
    tabWebsiteSummary->addTab(tabBackup, QString::fromUtf8(N_("Backup your work")));
    tabWebsiteSummary->addTab(tabRestore, QString::fromUtf8(N_("Restore a backup")));
    tabWebsiteSummary->addTab(tabUSB, QString::fromUtf8(N_("Portable Zanvo")));
    tabWebsiteSummary->addTab(tabGIT, QString::fromUtf8(N_("Versioning")));
}

// Looks the entry up by its object name, so the names given in BuildSidebar() must match those of
// the page table. A page without an entry gives null.
QToolButton *TQxMainFrameSiteProps::MenuEntryOfPage(int pageIndex) const
{
    const QString name = SiteHomeMenuEntryOfPage(pageIndex);
    return name.isEmpty() ? nullptr : pnlSidebar->findChild<QToolButton *>(name);
}

QToolButton *TQxMainFrameSiteProps::MenuEntry(TQxSiteHomeAction action) const
{
    const QString name = SiteHomeMenuEntry(action);
    return name.isEmpty() ? nullptr : pnlSidebar->findChild<QToolButton *>(name);
}

void TQxMainFrameSiteProps::RefreshAffiliateEntry()
{
    // The label's tool tip holds the address, so without a label or with an empty tip there is
    // nothing to open and the entry is hidden.
    nklAffiliateProgram->setVisible(FMainForm.lylAffiliateHelp &&
                                    !FMainForm.lylAffiliateHelp->toolTip().isEmpty());
}

void TQxMainFrameSiteProps::OnActivate(bool bActivate, int Tag)
{
    TQxCustomMainForm::OnActivate(bActivate, Tag);
    // The About panel learns the affiliate address after the steps are made.
    if (bActivate)
        RefreshAffiliateEntry();
    TQxMainServices &services = QxMainServices();
    // Leaving the step, or entering it without an open site, changes nothing beyond the base
    // class's part and the affiliate entry.
    if (!bActivate || !services.FCurrentSite)
        return;
    // Puts the earlier value back on every way out. The lines that clear the flag before
    // ApplyTag() do so only for the rest of this call.
    QScopedValueRollback updating(FUpdating, true);

    // An empty site has nothing to show yet: only the way to a new site stays open.
    const bool bEmpty = services.IsSiteEmpty();
    const TQxSiteHomeAction action = SiteHomeTagAction(Tag, bEmpty);
    // In this case only the first step button is enabled, and FramePageControl is left on its
    // present page, as ActivateSiteInfos() belongs to the other branch.
    if (bEmpty && FHasNewSiteWizard) {
        FMainForm.EnabledStepButtons(true, false, false, false, false);
        FMainForm.EnableBuildButtons(false, false, true);
    } else {
        FMainForm.EnabledStepButtons(true, true, true, true, true);
        FMainForm.EnableBuildButtons(true, true, true);
        ActivateSiteInfos();
        if (FMainForm.btnBuild)
            FMainForm.btnBuild->show();
    }

    if (FSkipOnActivate) {
        // The wizard's gallery loads only once the frame is no longer updating.
        FUpdating = false;
        ApplyTag(action);
        return;
    }

    // The wizard's way out and its folder, for the site just opened.
    SiteGallery->nklCancel->setVisible(!services.FNewDefaultSite);
    // isHidden() tells what setVisible() asked for. isVisible() would also be false while a parent
    // is not on screen, and the Browse button would then be disabled by mistake.
    SiteGallery->btnBrowseSiteFolder->setEnabled(!SiteGallery->nklCancel->isHidden());
    SiteGallery->edtNewSiteDirnameChange();

    CountBlogNews();
    SiteSummary->RefreshAdvice();
    SiteSummary->LoadSummary();
    // Counts the full loads; the short way out above does not pass here.
    ++FSummaryLoads;
    // The entry is closed when the program itself runs as the portable one, and its page is then
    // not loaded either.
    nklUSB->setEnabled(!services.Portable());
    if (nklUSB->isEnabled())
        SitePortable->LoadFromSite();
    SiteBackup->LoadFromSite();
    RefreshRestoreLocation();

    FUpdating = false;
    // Comes after all the loading, so the page the tag opens finds the site's values in place, and
    // with FUpdating cleared, as on the short way above.
    ApplyTag(action);
    // From now on an activation stops at the test above and only applies its tag.
    FSkipOnActivate = true;
}

// Turns an activation's tag into the click it stands for. The new site is handled apart, through
// the gallery; an action without a menu entry leaves the page and the marker as they are.
void TQxMainFrameSiteProps::ApplyTag(TQxSiteHomeAction action)
{
    if (action == TQxSiteHomeAction::NewSite)
        nklNewSiteClick();
    else if (QToolButton *entry = MenuEntry(action))
        OnSubmenuClick(entry);
}

void TQxMainFrameSiteProps::OnSubmenuClick(QToolButton *Sender)
{
    // A null sender or an entry without a page gives an index below 0: no page is switched and
    // only the marker is placed anew.
    const int index = Sender ? SiteHomePageIndex(Sender->objectName()) : -1;
    if (index >= 0) {
        // Refused before anything changes, so page, title and marker still agree after the beep.
        if (QxMainServices().FPublishing && SiteHomePageRefusedWhilePublishing(index)) {
            FBeep();
            return;
        }
        // Ctrl on the Versioning entry opens the way to the git log.
        if (Sender == nklGit &&
            QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier))
            btnGitShowLog->show();
        tabWebsiteSummary->setCurrentIndex(index);
        lblMainTitle->setText(u' ' + tabWebsiteSummary->tabText(index));
        // Called directly, so a click on the entry of the page already shown loads its list again;
        // a change signal of the tabs would not come then.
        tabWebsiteSummaryChange();
    }
    FSelectedMenuLabel = Sender;
    PlaceMarker();
}

// Loads what the page now shown lists: the versions, the backups to restore, or the backup page
// with its part for several sites. The General and USB pages need nothing here, as OnActivate()
// fills them.
void TQxMainFrameSiteProps::tabWebsiteSummaryChange()
{
    // The backup and restore pages load their lists here once they are filled.
    if (tabWebsiteSummary->currentWidget() == tabGIT)
        btnListGitVersionsClick();
    if (tabWebsiteSummary->currentWidget() == tabRestore)
        ShowRestorePage();
    else if (tabWebsiteSummary->currentWidget() == tabBackup)
        SiteBackup->tabBackupShow();
    if (tabWebsiteSummary->currentWidget() == tabBackup)
        RefreshMultiBackupPage();
}

void TQxMainFrameSiteProps::nklNewSiteClick()
{
    SiteGallery->nklNewSiteClick();
}

void TQxMainFrameSiteProps::nklToOpenSite()
{
    FMainForm.GotoFrame(10, 99);
}

void TQxMainFrameSiteProps::PlaceMarker()
{
    // FSelectedMenuLabel is the one record of the chosen entry, so set it first and call this
    // after; the marker has no memory of its own.
    PlaceSideMenuMarker(shpST, pnlSidebar, FSelectedMenuLabel);
}

void TQxMainFrameSiteProps::PlaceBlogBadge()
{
    // Brings the layout up to date first; otherwise the entry's geometry could be the one from
    // before a change of caption or size.
    pnlSidebar->layout()->activate();
    const QRect entry = nklZanvoBlog->geometry();
    // Just after the entry's caption, inside the side menu.
    const int x = std::min(entry.right() + 4, pnlSidebar->width() - imgZanvoBlogAlert->width() - 4);
    // With a menu 200 wide and a badge of 20, x is at most 200 - 20 - 4 = 176: an entry ending at
    // 150 puts the badge at 154, one ending at 190 at 176 instead of 194. An entry centred at y 50
    // gives 50 - 10 = 40.
    const QPoint at(x, entry.center().y() - imgZanvoBlogAlert->height() / 2);
    imgZanvoBlogAlert->move(at);
    nklZanvoBlogAlert->move(at);
    // The disc is raised first and the number after it, so the number lies on top.
    imgZanvoBlogAlert->raise();
    nklZanvoBlogAlert->raise();
}

bool TQxMainFrameSiteProps::eventFilter(QObject *watched, QEvent *event)
{
    // The badge is outside the menu's layout and does not move with the entries, so both it and
    // the marker are placed again whenever the menu is shown, resized or laid out. The event
    // itself goes on to the base class.
    if (watched == pnlSidebar &&
        (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest ||
         event->type() == QEvent::Show)) {
        PlaceMarker();
        PlaceBlogBadge();
    }
    return TQxCustomMainForm::eventFilter(watched, event);
}

void TQxMainFrameSiteProps::changeEvent(QEvent *event)
{
    TQxCustomMainForm::changeEvent(event);
    // The base class has had the event first, so the composed captions are set last. The pointer
    // test is for a language change that comes before the side menu is built.
    if (event->type() == QEvent::LanguageChange && nklWhatsAppChannel) {
        nklWhatsAppChannel->setText(WhatsAppChannelCaption(_("YouTube channel")));
        nklAffiliateProgram->setText(QuotedWords(_("Join the \"Affiliate program\"")));
        lblMainTitle->setText(u' ' + tabWebsiteSummary->tabText(tabWebsiteSummary->currentIndex()));
        // Same number, but its hint is made anew in the new language.
        ShowBlogBadge(FBlogUnread);
    }
}

// Unread news

void TQxMainFrameSiteProps::CountBlogNews()
{
    // A new site's activation makes the answer of an earlier count stale.
    const int request = ++FBlogRequest;
    const TQxBlogPostCount stored = StoredBlogPostCount();
    // A fresh stored count answers without the network. The request number has gone up already, so
    // an older fetch still under way is dropped in this case too.
    if (!BlogPostCountIsStale(stored, Now())) {
        ShowBlogBadge(stored.Count);
        return;
    }
    // The last count stands until the new one arrives; offline it then goes.
    ShowBlogBadge(stored.Count);
    const QString address = BlogNewsAddress();
    RunOffUiThread(
        this, [address] { return FetchBlogNewsCount(address); },
        [this, request](int fetched) { BlogNewsCounted(request, UnreadBlogNewsOf(fetched)); });
}

void TQxMainFrameSiteProps::BlogNewsCounted(int request, int unread)
{
    // If count 1 is still running when another activation starts count 2, the answer to 1 is
    // neither stored nor shown.
    if (request != FBlogRequest)
        return;
    StoreBlogPostCount(unread, Now());
    ShowBlogBadge(unread);
}

void TQxMainFrameSiteProps::ShowBlogBadge(int unread)
{
    // A negative count becomes 0, which hides the badge. FBlogUnread keeps the number for
    // changeEvent() to show again.
    FBlogUnread = unread > 0 ? unread : 0;
    const bool bShown = FBlogUnread > 0;
    const QString hint = bShown ? BlogBadgeHint(FBlogUnread) : QString();
    nklZanvoBlogAlert->setText(BlogBadgeText(FBlogUnread));
    // The blog entry shares the badge's hint and loses it when there is no news.
    for (QWidget *control :
         {static_cast<QWidget *>(imgZanvoBlogAlert), static_cast<QWidget *>(nklZanvoBlogAlert),
          static_cast<QWidget *>(nklZanvoBlog)})
        control->setToolTip(hint);
    imgZanvoBlogAlert->setVisible(bShown);
    nklZanvoBlogAlert->setVisible(bShown);
    PlaceBlogBadge();
}

void TQxMainFrameSiteProps::nklZanvoBlogClick()
{
    const QString address = BlogNewsAddress();
    OpenAddress(address);
    ShowBlogBadge(0);
    // The cached count follows, so the next site does not bring the badge back.
    const TQxBlogPostCount stored = StoredBlogPostCount();
    // Keeps the time of the last check: a count of 3 checked at 10:00 becomes 0 checked at 10:00,
    // so reading the blog does not put off the next count.
    if (stored.Count > 0)
        StoreBlogPostCount(0, stored.Checked);
    // Fetches the present number of posts and records it as viewed. The answer touches no control,
    // yet it is stored only if the frame still exists when it arrives.
    RunOffUiThread(
        this, [address] { return FetchBlogNewsCount(address); },
        [](int fetched) { StoreBlogNewsViewed(fetched); });
}

// Outside links

void TQxMainFrameSiteProps::OpenAddress(const QString &address)
{
    // The menu's outside links, the blog and the products all pass this test, whether their
    // address comes from a tool tip, a property or a helper. A refused one is logged, cut to 200
    // characters, and nothing opens.
    if (!IsOpenableWebAddress(address)) {
        LogEvent(u"The site home refused to open the address: "_s + address.left(200));
        return;
    }
    ShellOpenURL(address.trimmed());
}

void TQxMainFrameSiteProps::OpenProduct(QToolButton *entry)
{
    OpenAddress(entry->property(kHelpKeyword).toString());
}

void TQxMainFrameSiteProps::lblNewClausivaClick()
{
    OpenAddress(ClausivaBlogAddress(GetUILanguage()));
}

// The frame in the main window

int TQxMainFrameSiteProps::OnContextHelp()
{
    if (FramePageControl->currentWidget() == tabChooseTemplate)
        return 6;
    // The tabs keep their current page while FramePageControl shows another one, so tabSiteInfos
    // has to be in front as well; otherwise a backup page left open behind the new-site page would
    // still decide the answer. The remaining pages give -1.
    if (FramePageControl->currentWidget() == tabSiteInfos &&
        (tabWebsiteSummary->currentWidget() == tabBackup ||
         tabWebsiteSummary->currentWidget() == tabRestore))
        return 34;
    return -1;
}

void TQxMainFrameSiteProps::ShowSidePanel(bool bShow)
{
    // isVisibleTo() gives the panel's own state even while the frame is off screen, where
    // isVisible() would be false for a panel that is switched on.
    if (pnlSidebar->isVisibleTo(this) != bShow)
        pnlSidebar->setVisible(bShow);
}

bool TQxMainFrameSiteProps::IsSidePanelVisible()
{
    return pnlSidebar->isVisibleTo(this);
}

void TQxMainFrameSiteProps::OnBeforeClose()
{
    // The destructor calls DestroyBrowsers() too, so it has to bear a second call for the same
    // frame.
    SiteGallery->DestroyBrowsers();
}

bool TQxMainFrameSiteProps::IsSiteInfosActivated() const
{
    return FramePageControl->currentWidget() == tabSiteInfos;
}

void TQxMainFrameSiteProps::ActivateSiteInfos()
{
    FramePageControl->setCurrentWidget(tabSiteInfos);
}

void TQxMainFrameSiteProps::RefreshSiteSizeLabel()
{
    // May be called at any time: without an open site there is no size to show and the label stays
    // as it is.
    if (QxMainServices().FCurrentSite)
        SiteSummary->RefreshSiteSizeLabel();
}
