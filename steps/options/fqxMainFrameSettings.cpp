/*
 * Builds the settings frame: a side menu, a stack of pages and the rows of the i-Services page.
 * Menu entries and pages are tied by name only, so a click, an activation tag or the remembered
 * index all lead to a page through the same lyl and tab names. Activation runs the loaders over
 * the current site while FUpdating is set, and EditSite drops writes during that time. Pages must
 * be created before their controls are built, and the i-Services rows appear only with the first
 * load.
 */
#include "steps/options/fqxMainFrameSettings.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKShape.h"
#include "app/fqxMainForm.h"
#include "app/uqxDataModule.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "steps/options/uqxSettingsRules.h"
#include "steps/uqxSideMenu.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The side menu, top to bottom; a null entry draws a separator line.
struct TSettingsEntry
{
    // A null Entry makes the item a separator, and its other two fields are then not read.
    const char *Entry;
    // Captions are stored untranslated and go through _() when the menu is built. A double
    // ampersand shows as one on a button, where a single one would mark a shortcut key.
    const char *Caption;
    const char *Icon;
};

// This order is free to differ from that of kPages, because the two tables are matched by name.
// Each entry needs a page with the same name after the prefix, ignoring case.
constexpr TSettingsEntry kEntries[] = {
    {"lylCookiesPrivacy", N_("Cookies && Privacy"), "cookie-outline"},
    {"lyliServ", N_("i-Services"), "language-php"},
    {"lylML", N_("Languages"), "web"},
    {nullptr, nullptr, nullptr},
    {"lylSearchEngine", N_("Search field"), "magnify"},
    {"lylSiteNavigation", N_("Website Navigation"), "compass-outline"},
    {"lylSmartPhone", N_("Smartphone"), "cellphone"},
    {nullptr, nullptr, nullptr},
    {"lylSubscribe", N_("Email popup"), "card-account-mail"},
    {"lylAdvertising", N_("Advertising"), "google-ads"},
    {"lylGoogle", N_("Google Services"), "google"},
    {"lylRSS", N_("Sitemap && RSS"), "rss-box"},
    {nullptr, nullptr, nullptr},
    {"lylRobotsHtaccess", N_("Errors && Rules"), "alert-outline"},
    {"lylHTML", N_("Security && HTML"), "security"},
    {"lylZanvoSettings", N_("Zanvo interface"), "cog-outline"},
};

// The pages in the order of the page control (the index the settings file remembers).
struct TSettingsPage
{
    const char *Page;
    const char *Caption;
};

// The position in this table is what gets stored as the last page, so inserting or moving an item
// changes which page a remembered number opens. Single ampersands are right here: the title is a
// label without a buddy and shows them as they are.
constexpr TSettingsPage kPages[] = {
    {"tabSearchEngine", N_("Configure the search engine of your website")},
    {"tabAdvertising", N_("Advertising")},
    {"tabGoogle", N_("Use the Google Services on your website")},
    {"tabRSS", N_("Sitemap & RSS")},
    {"tabiServ", N_("Add dynamic content to your website")},
    {"tabCookiesPrivacy", N_("Users personal data consent")},
    {"tabHTML", N_("Security & HTML settings")},
    {"tabZanvoSettings", N_("Zanvo's settings")},
    {"tabML", N_("Languages of your website")},
    {"tabRobotsHtaccess", N_("Specific rules & Custom error pages of your website")},
    {"tabSiteNavigation", N_("Site Navigation")},
    {"tabSmartphone", N_("Smartphone")},
    {"tabSubscribe", N_("Email subscription popup")},
};

const QString kLastSettingsTab = u"LastSettingsTab"_s;

// Swaps the first "lyl" for "tab", so lylRSS becomes tabRSS. A name without that prefix comes back
// unchanged and then simply matches no page.
QString PageNameOfEntry(const QString &entryName)
{
    QString name = entryName;
    const qsizetype at = name.indexOf(u"lyl"_s);
    if (at >= 0)
        name.replace(at, 3, u"tab"_s);
    return name;
}

// The reverse of PageNameOfEntry, used at start to find the menu entry of the remembered page.
QString EntryNameOfPage(const QString &pageName)
{
    QString name = pageName;
    const qsizetype at = name.indexOf(u"tab"_s);
    if (at >= 0)
        name.replace(at, 3, u"lyl"_s);
    return name;
}

} // namespace

TQxMainFrameSettings::TQxMainFrameSettings(QWidget *owner)
    : TQxCustomMainForm(owner)
{
    setObjectName(u"TQxMainFrameSettings"_s);
    FFrameID = 45;

    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    BuildSidebar();
    BuildPages();
    outer->addWidget(pnlSidebar);
    outer->addWidget(pnlContent, 1);

    AfterConstruction();

    // The remembered number, 0 when there is none, is passed with the page count to get the
    // starting page. The result is used directly as an index below, so it must lie between 0 and
    // the count minus one.
    const int first = SettingsFirstPage(
        ProgramServices().Settings().ReadInteger(u"General"_s, kLastSettingsTab, 0),
        tabWebsiteSettings->count());
    tabWebsiteSettings->setCurrentIndex(first);
    QWidget *page = tabWebsiteSettings->widget(first);
    lblMainTitle->setText(SettingsTitle(page->property("caption").toString(), GetUILanguage()));
    const QString entryName = EntryNameOfPage(page->objectName());
    FSelectedMenuLabel = nullptr;
    // Case must be ignored: tabSmartphone turns into lylSmartphone, while the menu entry is called
    // lylSmartPhone.
    for (QToolButton *entry : std::as_const(FMenuEntries))
        if (entry->objectName().compare(entryName, Qt::CaseInsensitive) == 0)
            FSelectedMenuLabel = entry;
    PlaceMarker();

    for (QLabel *label : {lblNewSE2ImgSize, lblNewScrollbars, lblNewDesigntoolbar})
        if (label)
            MarkNewFeatureLabel(label, 0, 0);
}

TQxMainFrameSettings::~TQxMainFrameSettings() = default;

void TQxMainFrameSettings::BuildSidebar()
{
    QVBoxLayout *menu = nullptr;
    pnlSidebar = MakeSideMenu(this, shpST, menu);
    // The frame watches the sidebar so that eventFilter can put the marker back beside the
    // selected entry whenever the panel is laid out again, resized or shown.
    pnlSidebar->installEventFilter(this);
    const QString uiLanguage = GetUILanguage();
    for (const TSettingsEntry &item : kEntries) {
        if (!item.Entry) {
            auto *line = new QFrame(pnlSidebar);
            line->setFrameShape(QFrame::HLine);
            line->setStyleSheet(u"color: #C8C8C8;"_s);
            menu->addWidget(line);
            continue;
        }
        const QString name = QLatin1StringView(item.Entry);
        const QString caption =
            name == u"lylRSS"_s ? SettingsRssEntryCaption(uiLanguage) : _(item.Caption);
        QToolButton *entry =
            MakeSideMenuEntry(pnlSidebar, name, caption, ProgramIcon(QLatin1StringView(item.Icon)));
        // The lambda captures the button itself, and OnSubMenuClick works from its object name. An
        // entry therefore needs no handler of its own.
        connect(entry, &QToolButton::clicked, this, [this, entry] { OnSubMenuClick(entry); });
        menu->addWidget(entry, 0, Qt::AlignLeft);
        FMenuEntries.append(entry);
    }
    menu->addStretch();
}

// Creates an empty scrolling page and hands back the layout of its body through the reference. The
// caption travels as a property of the page, from where the title line is filled later. Other code
// casts the body's layout to QVBoxLayout, so the layout type must stay as it is.
QWidget *TQxMainFrameSettings::AddPage(const char *name, const QString &caption,
                                       QVBoxLayout *&layout)
{
    auto *page = new QScrollArea(tabWebsiteSettings);
    page->setObjectName(QLatin1StringView(name));
    page->setProperty("caption", caption);
    page->setWidgetResizable(true);
    page->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget(page);
    layout = new QVBoxLayout(body);
    layout->setContentsMargins(8, 8, 8, 8);
    page->setWidget(body);
    return page;
}

void TQxMainFrameSettings::BuildPages()
{
    pnlContent = new QFrame(this);
    pnlContent->setObjectName(u"pnlContent"_s);
    auto *layout = new QVBoxLayout(pnlContent);
    layout->setContentsMargins(16, 12, 16, 12);

    lblMainTitle = new QLabel(_("Settings"), pnlContent);
    lblMainTitle->setObjectName(u"lblMainTitle"_s);
    // Plain text keeps a caption from being read as markup.
    lblMainTitle->setTextFormat(Qt::PlainText);
    QFont font = lblMainTitle->font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    lblMainTitle->setFont(font);
    layout->addWidget(lblMainTitle);

    // A stack of pages: the side menu is the only way between them.
    tabWebsiteSettings = new QStackedWidget(pnlContent);
    tabWebsiteSettings->setObjectName(u"tabWebsiteSettings"_s);
    layout->addWidget(tabWebsiteSettings, 1);

    const QString uiLanguage = GetUILanguage();
    // All pages are created empty first, because the builders below look theirs up by name through
    // PageOfEntry. The layout returned by AddPage is not needed here.
    for (const TSettingsPage &item : kPages) {
        QString caption = _(item.Caption);
        if (QLatin1StringView(item.Page) == u"tabRSS"_s) {
            // The menu's wording is reused for the title, where a doubled ampersand would show as
            // two. Removing the first one turns "A && B" into "A & B".
            caption = SettingsRssEntryCaption(uiLanguage);
            const qsizetype amp = caption.indexOf(u'&');
            if (amp >= 0)
                caption.remove(amp, 1);
        }
        QVBoxLayout *pageLayout = nullptr;
        tabWebsiteSettings->addWidget(AddPage(item.Page, caption, pageLayout));
    }
    BuildSearchTab();
    BuildGoogleTab();
    BuildRssTab();
    BuildIServicesRows();
    BuildNavigationTab();
    BuildSmartphoneTab();
    BuildProgramTab();
    BuildSecurityTab();
    BuildRulesTab();
    InstallIServiceHandlers();
    BuildIServicesControls();
    BuildLanguagesTab();
    BuildCookiesTab();
    BuildAdvertisingTab();
    BuildSubscribeTab();
    // The stretch has to come after all the builders: it takes the spare height below the last
    // control and keeps the controls at the top. Added earlier, it would end up above them.
    for (int i = 0; i < tabWebsiteSettings->count(); ++i)
        if (auto *area = qobject_cast<QScrollArea *>(tabWebsiteSettings->widget(i)))
            if (auto *body = area->widget(); body && body->layout())
                static_cast<QVBoxLayout *>(body->layout())->addStretch();
}

QWidget *TQxMainFrameSettings::PageOfEntry(const QString &entryName) const
{
    const QString pageName = PageNameOfEntry(entryName);
    for (int i = 0; i < tabWebsiteSettings->count(); ++i)
        if (tabWebsiteSettings->widget(i)->objectName().compare(pageName, Qt::CaseInsensitive) ==
            0)
            return tabWebsiteSettings->widget(i);
    return nullptr;
}

// The table is built once, on the first call. The texts only name the steps; OnActivate runs the
// member pointers from first to last.
const std::vector<std::pair<const char *, TQxMainFrameSettings::TTabLoader>> &
TQxMainFrameSettings::LoadingPass()
{
    // The order matters: later loaders read what earlier ones set (the tracking ids of the
    // Google page enable the search page's event boxes, the robots switch the sitemap rules).
    static const std::vector<std::pair<const char *, TTabLoader>> pass = {
        {"security switches", &TQxMainFrameSettings::LoadSecuritySwitches},
        {"browser colours", &TQxMainFrameSettings::LoadBrowserColors},
        {"search", &TQxMainFrameSettings::LoadSearch},
        {"robots and PHP session", &TQxMainFrameSettings::LoadRobotsAndSession},
        {"phone numbers", &TQxMainFrameSettings::LoadPhoneSwitch},
        {"secure site", &TQxMainFrameSettings::LoadSecureSite},
        {"site verification", &TQxMainFrameSettings::LoadVerification},
        {"subscription pop-up", &TQxMainFrameSettings::LoadSubscribe},
        {"advertising", &TQxMainFrameSettings::LoadAdvertising},
        {"languages", &TQxMainFrameSettings::LoadLanguages},
        {"sitemap and RSS", &TQxMainFrameSettings::LoadSitemapRss},
        {"i-Services", &TQxMainFrameSettings::LoadIServices},
        {"i-Services data", &TQxMainFrameSettings::LoadIServicesData},
        {"Google services", &TQxMainFrameSettings::LoadGoogle},
        {"scrollbars", &TQxMainFrameSettings::LoadScrollbars},
        {"error pages", &TQxMainFrameSettings::LoadErrorPages},
        {"paragraph link and smartphone", &TQxMainFrameSettings::LoadParagLinkAndSmartphone},
        {"introduction page", &TQxMainFrameSettings::LoadIntroPageButton},
        {"program settings", &TQxMainFrameSettings::LoadProgramSettings},
        {"cookie consent", &TQxMainFrameSettings::LoadCookies},
    };
    return pass;
}

void TQxMainFrameSettings::OnActivate(bool bActivate, int Tag)
{
    TQxCustomMainForm::OnActivate(bActivate, Tag);
    // The site has already been read, so only the page asked for by the tag is selected.
    if (FSkipOnActivate) {
        SelectTabByTag(Tag);
        return;
    }
    TQxSite *site = QxMainServices().FCurrentSite;
    if (!site || !bActivate)
        return;
    {
        // While this is set, EditSite ignores the change signals that filling the controls sets
        // off, so loading does not write values back to the site. The previous value returns when
        // the block is left, even by an exception.
        QScopedValueRollback updating(FUpdating, true);
        for (const auto &[name, loader] : LoadingPass())
            (this->*loader)(*site);
        SelectTabByTag(Tag);
    }
    // Set only after the whole pass. Without a site, or if a loader throws, the flag stays false
    // and the next activation reads everything again.
    FSkipOnActivate = true;
}

void TQxMainFrameSettings::SelectTabByTag(int Tag)
{
    // The comparison is exact here, unlike in PageOfEntry, so the names that belong to tags must
    // be spelled as in kEntries, with lylSmartPhone as the case to watch.
    if (const char *entryName = SettingsEntryOfTag(Tag))
        for (QToolButton *entry : std::as_const(FMenuEntries))
            if (entry->objectName() == QLatin1StringView(entryName))
                OnSubMenuClick(entry);
}

// Works from the sender's object name alone, so any object named like an entry can open a page.
// The marker, however, is given only to buttons that are in the menu.
void TQxMainFrameSettings::OnSubMenuClick(QObject *Sender)
{
    if (!Sender)
        return;
    // With no matching page the title and the remembered index stay as they were, but the steps
    // below still run.
    if (QWidget *page = PageOfEntry(Sender->objectName())) {
        const int index = tabWebsiteSettings->indexOf(page);
        tabWebsiteSettings->setCurrentIndex(index);
        lblMainTitle->setText(u' ' + page->property("caption").toString());
        // This is the index in kPages order that the constructor reads back at the next start.
        ProgramServices().Settings().WriteInteger(u"General"_s, kLastSettingsTab, index);
    }
    TQxSite *site = QxMainServices().FCurrentSite;
    const QString name = Sender->objectName();
    // Row 1 is form to mail. Later activations skip the loaders, so its box can fall behind the
    // site's value, and it is compared again each time the page is opened. The size test covers
    // the time before the first load, when there are no rows.
    if (name == u"lyliServ"_s && site && FchkIServices.size() > 1 &&
        FchkIServices[1].Check->isChecked() != site->UseISForm2mail()) {
        QScopedValueRollback updating(FUpdating, true);
        SetIServiceRowState(1, site->UseISForm2mail());
    }
    // The search page's cart rule is applied again at each opening, since it is not refreshed by
    // activations that skip the loaders.
    if (name == u"lylSearchEngine"_s)
        ApplyCartRule();
    auto *entry = qobject_cast<QToolButton *>(Sender);
    // A sender from outside the menu leaves no entry selected, and PlaceMarker then passes on a
    // null entry.
    FSelectedMenuLabel = entry && FMenuEntries.contains(entry) ? entry : nullptr;
    PlaceMarker();
}

int TQxMainFrameSettings::OnContextHelp()
{
    // A page without a positive help link falls back to the help of the base form.
    const int link = SettingsHelpLinkOfPage(tabWebsiteSettings->currentWidget()->objectName());
    return link > 0 ? link : TQxCustomMainForm::OnContextHelp();
}

void TQxMainFrameSettings::ShowSidePanel(bool bShow)
{
    // isVisibleTo tells whether the panel would show if the frame did. Plain isVisible would be
    // false for every panel of a hidden frame, and the comparison would go wrong.
    if (pnlSidebar->isVisibleTo(this) != bShow)
        pnlSidebar->setVisible(bShow);
}

bool TQxMainFrameSettings::IsSidePanelVisible()
{
    return pnlSidebar->isVisibleTo(this);
}

void TQxMainFrameSettings::PlaceMarker()
{
    PlaceSideMenuMarker(shpST, pnlSidebar, FSelectedMenuLabel);
}

void TQxMainFrameSettings::EditSite(const std::function<void(TQxSite &site)> &write)
{
    if (FUpdating)
        return;
    if (TQxSite *site = QxMainServices().FCurrentSite)
        write(*site);
}

void TQxMainFrameSettings::GotoTopics(int Tag)
{
    // Does nothing when the main services are not the main form itself.
    if (auto *main = dynamic_cast<TQxMainForm *>(&QxMainServices()))
        main->GotoFrame(40, Tag);
}

// ---- i-Services rows ------------------------------------------------------------------------

void TQxMainFrameSettings::BuildIServicesRows()
{
    // This needs the page to be in the stack already, so it can run only after the loop over
    // kPages.
    auto *page = qobject_cast<QScrollArea *>(PageOfEntry(u"lyliServ"_s));
    auto *layout = static_cast<QVBoxLayout *>(page->widget()->layout());
    lblISerCapPHP = new TDzHTMLText(page->widget());
    lblISerCapPHP->setObjectName(u"lblISerCapPHP"_s);
    layout->addWidget(lblISerCapPHP);
    sbxIServices = new QScrollArea(page->widget());
    sbxIServices->setObjectName(u"sbxIServices"_s);
    sbxIServices->setMinimumHeight(180);
    // The body has no layout: rows are placed by coordinates, and this minimum size gives them
    // their room.
    sbxIServicesBody = new QWidget(sbxIServices);
    sbxIServicesBody->setMinimumSize(400, 170);
    sbxIServices->setWidget(sbxIServicesBody);
    layout->addWidget(sbxIServices);
    // Never shown; it only holds the warning picture that UpdateIServiceMarkers copies to the
    // rows.
    imgISNoCap = new QLabel(page->widget());
    imgISNoCap->setObjectName(u"imgISNoCap"_s);
    imgISNoCap->setPixmap(ProgramIcon(u"alert-circle-orange"_s).pixmap(10, 10));
    imgISNoCap->hide();
    const char *pictures[] = {"imgISBlog", "imgISForm", "imgISML", "imgISPoll", "imgISDFiles"};
    const char *icons[] = {"text-box-outline", "form-textbox", "email-outline",
                           "poll", "download-outline"};
    // The pictures are made in service order and stay hidden until AddIServiceRow places them. The
    // names, the icons and the rows must keep the same order.
    for (int i = 0; i < 5; ++i) {
        auto *picture = new QLabel(sbxIServicesBody);
        picture->setObjectName(QLatin1StringView(pictures[i]));
        picture->setPixmap(ProgramIcon(QLatin1StringView(icons[i])).pixmap(24, 24));
        picture->resize(24, 24);
        picture->hide();
        FISPictures.append(picture);
    }
}

// Adds a row at FIServiceRowTop and moves that position down for the next one. Rows must be added
// in index order, because the other methods use the index as the position in FchkIServices.
void TQxMainFrameSettings::AddIServiceRow(const QString &caption, bool state, int index,
                                          QLabel *picture)
{
    TIServiceRow row;
    picture->move(4, FIServiceRowTop);
    picture->show();
    row.Status = new QLabel(sbxIServicesBody);
    row.Status->setObjectName(u"imgISStatus%1"_s.arg(index));
    // Lays the 10 pixel status mark over the lower part of the service picture. For the first row,
    // with the picture at 4, 10, the mark sits at 15, 24.
    row.Status->setGeometry(picture->x() + 11, picture->y() + 14, 10, 10);
    row.Check = new QCheckBox(caption, sbxIServicesBody);
    row.Check->setObjectName(u"chkIService%1"_s.arg(index));
    row.Check->adjustSize();
    row.Check->move(picture->width() + 8, FIServiceRowTop + 2);
    row.Configure = new QLabel(_("Configure"), sbxIServicesBody);
    row.Help = new QLabel(_("Help"), sbxIServicesBody);
    for (QWidget *control : {static_cast<QWidget *>(row.Status), static_cast<QWidget *>(row.Check),
                             static_cast<QWidget *>(row.Configure),
                             static_cast<QWidget *>(row.Help)}) {
        control->setProperty("Tag", index);
        control->setFont(sbxIServices->font());
        // Children created after their parent is on screen stay hidden until shown explicitly.
        control->show();
    }
    row.Configure->adjustSize();
    row.Help->adjustSize();
    // Only the height is final here. LoadIServices sets the horizontal places once the widths of
    // all rows are known.
    row.Configure->move(0, FIServiceRowTop + 2);
    row.Help->move(0, FIServiceRowTop + 2);
    // The clicked signal comes from the user only, not from setChecked, so loading a state does
    // not call the handler. The handler is looked up at the click and may be installed after the
    // rows are made.
    connect(row.Check, &QCheckBox::clicked, this, [this, index] {
        if (FOnISCheck)
            FOnISCheck(index);
    });
    // Plain labels have no click signal, so their mouse releases are caught in eventFilter.
    row.Configure->installEventFilter(this);
    row.Help->installEventFilter(this);
    FchkIServices.append(row);
    SetIServiceRowState(index, state);
    // With a 24 pixel picture and a lower help label, each row takes 26 pixels, which puts the
    // tops at 10, 36, 62, 88 and 114.
    FIServiceRowTop += std::max(row.Help->height(), picture->height()) + 2;
}

// Shows a state without storing it: the box, and the two links that work only while the service is
// on. An index outside the existing rows is ignored.
void TQxMainFrameSettings::SetIServiceRowState(int index, bool state)
{
    if (index < 0 || index >= FchkIServices.size())
        return;
    TIServiceRow &row = FchkIServices[index];
    {
        QSignalBlocker quiet(row.Check);
        row.Check->setChecked(state);
    }
    QFont font = row.Check->font();
    font.setBold(false);
    row.Check->setFont(font);
    // The links look like links only when the service is on; otherwise they take the pale
    // placeholder colour, lose the underline and keep the plain arrow.
    const QPalette::ColorRole role = state ? QPalette::Highlight : QPalette::PlaceholderText;
    for (QLabel *link : {row.Configure, row.Help}) {
        link->setEnabled(state);
        link->setCursor(state ? Qt::PointingHandCursor : Qt::ArrowCursor);
        QPalette palette = link->palette();
        palette.setColor(QPalette::WindowText, palette.color(role));
        link->setPalette(palette);
        QFont linkFont = link->font();
        linkFont.setUnderline(state);
        link->setFont(linkFont);
        link->setProperty("HyperLink", state);
    }
}

// Without PHP every row is marked. With PHP but no PHP mail only rows 1 and 2, form to mail and
// mailing list, are marked, while 0, 3 and 4 are cleared. Anything other than icvYes counts as not
// available.
void TQxMainFrameSettings::UpdateIServiceMarkers()
{
    TQxSite *site = QxMainServices().FCurrentSite;
    if (!site)
        return;
    for (int i = 1; i <= 3 && i < FchkIServices.size(); ++i) {
        QFont font = FchkIServices[i].Check->font();
        font.setBold(false);
        FchkIServices[i].Check->setFont(font);
    }
    const bool php = site->GetIServCap(u"php"_s) == icvYes;
    const bool phpMail = site->GetIServCap(u"phpmail"_s) == icvYes;
    for (int i = 0; i < FchkIServices.size(); ++i) {
        const bool marked = !php || ((i == 1 || i == 2) && !phpMail);
        QLabel *status = FchkIServices[i].Status;
        if (marked)
            status->setPixmap(imgISNoCap->pixmap());
        else
            status->clear();
        status->setProperty("marked", marked);
    }
}

void TQxMainFrameSettings::UpdateIServiceCapLabel()
{
    TQxSite *site = QxMainServices().FCurrentSite;
    if (!site)
        return;
    const TIServCapValue php = site->GetIServCap(u"php"_s);
    const TIServCapValue phpMail = site->GetIServCap(u"phpmail"_s);
    TCustomIniFile &ini = ProgramServices().Settings();
    // The site's own host name is asked for first, with the program's last setting as the
    // alternative and the translated "<Customize>" behind that.
    const QString hostName = QxSettings::GetOr(
        *site, TQxSite::kRowHostName,
        ini.ReadString(u"WebHost"_s, u"HostName"_s, _("<Customize>")));
    const QString ftpServer = site->HostFTPServer();
    QString text = IServiceCapText(php, phpMail, hostName, ftpServer,
                                   TQxSite::GetHostIServCap(hostName, u"phpmail"_s));
    // The advice's bare anchor becomes a link the label reports (to the host wizard).
    text.replace(u"<a>"_s, u"<a:phptest>"_s);
    // The label takes markup, so line ends have to become line break tags.
    lblISerCapPHP->SetText(text.replace(u"\r\n"_s, u"<br>"_s));
    // The backup controls follow the use of service data only when PHP is known to be there;
    // otherwise their state is left alone.
    if (php == icvYes) {
        const bool data = site->UseIServiceData();
        for (QWidget *control : {chkISAutoBackup, btnIServBackupData, btnIServRestoreData})
            if (control)
                control->setEnabled(data);
    }
    sbxIServices->update();
}

// The first call creates the five rows and later calls only refresh their states, so the widgets
// live as long as the frame. The states, the captions and FISPictures must share one order.
void TQxMainFrameSettings::LoadIServices(TQxSite &site)
{
    const bool states[] = {site.UseISBlog(), site.UseISForm2mail(), site.UseISMailingList(),
                           site.UseISPoll(), site.UseISDownloadFiles()};
    if (FchkIServices.isEmpty()) {
        const char *captions[] = {N_("Blog"), N_("Form to mail"), N_("Mailing list"),
                                  N_("Poll"), N_("Download files")};
        for (int i = 0; i < 5; ++i)
            AddIServiceRow(_(captions[i]), states[i], i, FISPictures[i]);
    } else {
        for (int i = 0; i < 5; ++i)
            SetIServiceRowState(i, states[i]);
    }
    UpdateIServiceMarkers();
    UpdateIServiceCapLabel();
    // Lines up the links in two columns behind the longest caption. If the widest box ends at 150,
    // every Configure starts at 182; with a width of 60, Help follows at 258.
    int widest = 0;
    for (const TIServiceRow &row : std::as_const(FchkIServices))
        widest = std::max(widest, row.Check->x() + row.Check->width());
    for (const TIServiceRow &row : std::as_const(FchkIServices)) {
        row.Configure->move(widest + 32, row.Configure->y());
        row.Help->move(row.Configure->x() + row.Configure->width() + 16, row.Help->y());
    }
}

// Serves two kinds of watched widgets: the sidebar, for the marker, and the row links, for clicks.
// Events are not swallowed here, as the base class gets each one afterwards and decides the
// result.
bool TQxMainFrameSettings::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == pnlSidebar &&
        (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest ||
         event->type() == QEvent::Show))
        PlaceMarker();
    if (event->type() == QEvent::MouseButtonRelease)
        for (const TIServiceRow &row : std::as_const(FchkIServices)) {
            // The index comes from the Tag property set in AddIServiceRow. A link acts only while
            // its service is on and a handler has been installed.
            const int index = row.Check->property("Tag").toInt();
            if (watched == row.Configure && row.Configure->isEnabled() && FOnISConfigure)
                FOnISConfigure(index);
            if (watched == row.Help && row.Help->isEnabled() && FOnISHelp)
                FOnISHelp(index);
        }
    return TQxCustomMainForm::eventFilter(watched, event);
}
