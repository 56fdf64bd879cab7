/*
 * Runs the support wizard: a first page that searches the online help in an embedded browser, and
 * a second with a request form that is sent together with a system report. FormCreate takes the
 * links from the maker's settings file and the search history and address from the user's
 * settings, then opens the page that the category asks for. From the first page the form is
 * reached once a search or a help link has set FHasSearch. BodyParts collects the material for
 * both the preview and the message, so the two are built alike. Sending checks the fields one by
 * one and closes the wizard after the attempt; done stores the address however the wizard ends.
 */
#include "steps/contacts/fqxDialogSupport.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKSysInfo.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsHttp.h"
#include "SharedUni/sNKUtilsIni.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/sNKLabel.h"
#include "app/uqxDataModule.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"
#include "model/uqxMainServices.h"
#include "model/uqxSite.h"

#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QUrl>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace {

// The category that opens the wizard directly on the form; any other starts with the search page.
constexpr int kFormCategory = 4;
// Applied by the textChanged handler, because a QPlainTextEdit has no length limit of its own.
constexpr int kMaxDetails = 2000;

// Reads one value of the maker's file. Passing another MakerSetting call as def gives a chain of
// fallbacks, as ReadMakerSettings does.
QString MakerSetting(const QString &section, const QString &key, const QString &def = QString())
{
    return IniReadString(ProgramServices().MakerFileName(u"quorel13.ini"_s), section, key, def,
                         1000);
}

// The maker's settings file is read from disk and may have been replaced by a download: only
// web addresses are handed to the browser.
void OpenWebAddress(const QString &address)
{
    // Anything else is dropped without a message.
    if (IsOpenableWebAddress(address))
        ShellOpenURL(address);
}

// The word that comes before the step number in the wizards' titles ("Step ").
QString StepWord()
{
    // The word is cut from a title that is already translated: "Step 1/5 - Host selection" gives
    // "Step ", and the wizard's title becomes "Step 1/2 - ...". A translation without a 1 gives an
    // empty word.
    const QString step = _("Step 1/5 - Host selection");
    const qsizetype one = step.indexOf(u'1');
    return one < 0 ? QString() : step.left(one);
}

// FormCreate puts this text above a prepared issue and btnSendClick refuses a message that still
// holds it, so both have to take it from here.
QString IssueMarker()
{
    return _("[Describe your issue here]");
}

} // namespace

// The embedded browser's page

TQxSupportWebPage::TQxSupportWebPage(QObject *parent)
    : TQxWebPage(parent)
{}

// Both pieces must occur in the address. The one built in btnQuerySearchClick has them, and so
// would "/_search-2.html?twtheme=no".
bool TQxSupportWebPage::IsSearchPage(const QUrl &url)
{
    const QString address = url.toString();
    return address.contains(u"/_search"_s) && address.contains(u".html?twtheme=no"_s);
}

// Gives the address in encoded form, cut at the first double quote: "page.html%22%20class" becomes
// "page.html".
QString TQxSupportWebPage::OutsideAddress(const QUrl &url)
{
    QString address = url.toString(QUrl::FullyEncoded);
    // An encoded double quote is still one for the pages that write addresses badly.
    for (const QString &quote : {u"\""_s, u"%22"_s})
        if (const qsizetype at = address.indexOf(quote); at >= 0)
            address.truncate(at);
    return address;
}

// Decides where a page opens: true loads it in the wizard, false keeps the wizard's page as it is
// after the address has gone to the user's browser.
bool TQxSupportWebPage::acceptNavigationRequest(const QUrl &url, NavigationType type,
                                                bool isMainFrame)
{
    Q_UNUSED(type);
    // The search pages' own frames and the blank page of a new browser stay.
    if (!isMainFrame || IsSearchPage(url) || url.toString() == u"about:blank"_s)
        return true;
    OpenWebAddress(OutsideAddress(url));
    return false;
}

// No window is made for the request; its address goes to the user's browser like any other outside
// link.
void TQxSupportWebPage::OnNewWindowRequested(QWebEngineNewWindowRequest &request)
{
    OpenWebAddress(OutsideAddress(request.requestedUrl()));
}

// The wizard

TQxDialogSupport::TQxDialogSupport(QWidget *owner, int category, const QString &issueText)
    : TQxCustomDialog(owner)
{
    // All widgets and connections are made before FormCreate fills them, so the handlers already
    // run on the values it sets.
    setObjectName(u"QxDialogSupport"_s);
    setWindowTitle(_("Support"));
    // Held as a function so that it can be replaced; Beep accepts an empty one.
    FBeep = [] { QApplication::beep(); };
    // One object shared by all wizards for the life of the program; FInfo points to it without
    // owning it.
    static const TQxSystemSupportInfo systemInfo;
    FInfo = &systemInfo;

    pgcMain = Named(new QStackedWidget(this), u"pgcMain"_s);

    // Page 1: the search of the online help.
    tabSearchEngine = Named(new QWidget(pgcMain), u"tabSearchEngine"_s);
    Label3 = Named(new QLabel(tabSearchEngine), u"Label3"_s);
    QFont title = Label3->font();
    title.setBold(true);
    // The enlarged bold font is used again for the title of the second page.
    title.setPointSizeF(title.pointSizeF() * 1.3);
    Label3->setFont(title);
    cbxSearchQuery = Named(new QComboBox(tabSearchEngine), u"cbxSearchQuery"_s);
    cbxSearchQuery->setEditable(true);
    // Enter would otherwise add the typed text to the list, which btnQuerySearchClick manages
    // itself.
    cbxSearchQuery->setInsertPolicy(QComboBox::NoInsert);
    cbxSearchQuery->lineEdit()->setPlaceholderText(_("Search..."));
    btnQuerySearch = Named(new QPushButton(_("Search"), tabSearchEngine), u"btnQuerySearch"_s);
    btnOpenForumResults =
        Named(new QPushButton(_("Search forum"), tabSearchEngine), u"btnOpenForumResults"_s);
    crwPreview = Named(new QWebEngineView(tabSearchEngine), u"crwPreview"_s);
    // The view gets this page class in place of its own because the class is what sends outside
    // links to the user's browser.
    crmPreview = new TQxSupportWebPage(crwPreview);
    crmPreview->setObjectName(u"crmPreview"_s);
    crwPreview->setPage(crmPreview);
    crwPreview->setContextMenuPolicy(Qt::NoContextMenu);
    crwPreview->setMinimumSize(560, 300);
    // Browser and waiting panel share one place and both start hidden: a search shows the panel,
    // and the end of the load swaps them.
    crwPreview->setVisible(false);
    pnlHideBrowser = Named(new QLabel(_("Search in progress, please wait..."), tabSearchEngine),
                           u"pnlHideBrowser"_s);
    pnlHideBrowser->setAlignment(Qt::AlignCenter);
    pnlHideBrowser->setMinimumSize(560, 300);
    pnlHideBrowser->setVisible(false);
    htmInstallHlp = Named(new QLabel(tabSearchEngine), u"htmInstallHlp"_s);
    htmInstallHlp->setTextFormat(Qt::RichText);
    // The link targets are keys that htmInstallHlpAnchorClick translates, not addresses; the label
    // hands them over through linkActivated. The captions are escaped because one of them holds an
    // ampersand.
    htmInstallHlp->setText(u"<b>"_s + _("Frequently asked questions").toHtmlEscaped() +
                           u"</b><ul>"_s + u"<li><a href=\"install\">"_s +
                           _("How to reinstall Zanvo when changing computer ?").toHtmlEscaped() +
                           u"</a></li>"_s + u"<li><a href=\"host_advice\">"_s +
                           _("What is web hosting and how to choose one ?").toHtmlEscaped() +
                           u"</a></li>"_s + u"<li><a href=\"publish_issue\">"_s +
                           _("Web hosting configuration & publishing issues").toHtmlEscaped() +
                           u"</a></li></ul>"_s);
    btnWA = Named(
        new QPushButton(ProgramIcon(u"whatsapp"_s), _("Follow Zanvo on WhatsApp"), tabSearchEngine),
        u"btnWA"_s);
    imgWAQRCode = Named(new TNKLabel(tabSearchEngine), u"imgWAQRCode"_s);
    QString scanMe = _("Scan me with your phone!");
    // A Spanish text opens with an inverted mark, which is dropped. The first closing mark then
    // becomes an arrow towards the code on its right: "Scan me with your phone!" reads "Scan me
    // with your phone →".
    scanMe.remove(u'¡');
    if (const qsizetype bang = scanMe.indexOf(u'!'); bang >= 0)
        scanMe.replace(bang, 1, u" →"_s);
    lblWAScanMe = Named(new QLabel(scanMe, tabSearchEngine), u"lblWAScanMe"_s);
    PngSpeedButton1 =
        Named(new QPushButton(ProgramIcon(u"youtube"_s),
                              _("Video tutorials on Zanvo's YouTube Channel"), tabSearchEngine),
              u"PngSpeedButton1"_s);
    lylOnlineHelp = Named(new TNKLabel(_("Open online help in your browser"), tabSearchEngine),
                          u"lylOnlineHelp"_s);
    lylOnlineHelp->SetHyperLink(true);
    {
        auto *searchRow = new QHBoxLayout;
        searchRow->addWidget(cbxSearchQuery, 1);
        searchRow->addWidget(btnQuerySearch);
        searchRow->addWidget(btnOpenForumResults);
        auto *side = new QVBoxLayout;
        side->addWidget(htmInstallHlp);
        side->addSpacing(12);
        side->addWidget(btnWA);
        auto *qr = new QHBoxLayout;
        qr->addWidget(lblWAScanMe);
        qr->addWidget(imgWAQRCode);
        side->addLayout(qr);
        side->addWidget(PngSpeedButton1);
        side->addStretch(1);
        side->addWidget(lylOnlineHelp);
        auto *results = new QVBoxLayout;
        results->addWidget(crwPreview, 1);
        results->addWidget(pnlHideBrowser, 1);
        auto *body = new QHBoxLayout;
        body->addLayout(results, 3);
        body->addLayout(side, 1);
        auto *page = new QVBoxLayout(tabSearchEngine);
        page->addWidget(Label3);
        page->addLayout(searchRow);
        page->addLayout(body, 1);
    }

    // Page 2: the request form.
    tabSupportForm = Named(new QWidget(pgcMain), u"tabSupportForm"_s);
    Label1 = Named(new QLabel(tabSupportForm), u"Label1"_s);
    Label1->setFont(title);
    edtUserEmail = Named(new QLineEdit(tabSupportForm), u"edtUserEmail"_s);
    edtUserEmailConfirm = Named(new QLineEdit(tabSupportForm), u"edtUserEmailConfirm"_s);
    edtUserEmailConfirm->setPlaceholderText(_("Confirm your email"));
    pnlAffiliate = Named(new QWidget(tabSupportForm), u"pnlAffiliate"_s);
    rbtAlreadyAffiliate = Named(new QRadioButton(_("Yes"), pnlAffiliate), u"rbtAlreadyAffiliate"_s);
    rbtNotAffiliate = Named(new QRadioButton(_("No"), pnlAffiliate), u"rbtNotAffiliate"_s);
    // Neither button starts checked, so the user has to give an answer; btnSendClick tests for
    // that.
    auto *affiliateChoice = new QButtonGroup(this);
    affiliateChoice->addButton(rbtAlreadyAffiliate);
    affiliateChoice->addButton(rbtNotAffiliate);
    lylAffiliateLink =
        Named(new TNKLabel(_("Promote Zanvo and earn money").remove(u'"'), pnlAffiliate),
              u"lylAffiliateLink"_s);
    lylAffiliateLink->SetHyperLink(true);
    lylAffiliateLink->setToolTip(_("Promote Zanvo and earn money"));
    {
        auto *row = new QHBoxLayout(pnlAffiliate);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(new QLabel(_("Are you a Zanvo affiliate?"), pnlAffiliate));
        row->addWidget(rbtAlreadyAffiliate);
        row->addWidget(rbtNotAffiliate);
        row->addStretch(1);
        row->addWidget(lylAffiliateLink);
    }
    pnlUserForumInfo = Named(new QWidget(tabSupportForm), u"pnlUserForumInfo"_s);
    edtUserForumId = Named(new QLineEdit(pnlUserForumInfo), u"edtUserForumId"_s);
    edtUserForumId->setMaxLength(30);
    lylForumSubscribeInfo =
        Named(new TNKLabel(_("S'inscrire"), pnlUserForumInfo), u"lylForumSubscribeInfo"_s);
    lylForumSubscribeInfo->SetHyperLink(true);
    {
        auto *row = new QHBoxLayout(pnlUserForumInfo);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(new QLabel(_("Identifiant forum Zanvo"), pnlUserForumInfo));
        row->addWidget(edtUserForumId, 1);
        row->addWidget(lylForumSubscribeInfo, 0, Qt::AlignRight);
    }
    edtSubject = Named(new QLineEdit(tabSupportForm), u"edtSubject"_s);
    edtSubject->setMaxLength(80);
    mmoIssueDetails = Named(new QPlainTextEdit(tabSupportForm), u"mmoIssueDetails"_s);
    lblEnglishSupportOnly =
        Named(new QLabel(_("All answers from our technical support will be in ENGLISH only. In "
                           "order to assist you thank to write your message in ENGLISH."),
                         tabSupportForm),
              u"lblEnglishSupportOnly"_s);
    lblEnglishSupportOnly->setWordWrap(true);
    lblEnglishSupportOnly->setStyleSheet(u"color: #d32f2f;"_s);
    lblWhatIsSent = Named(new QLabel(_("What will be sent with your message:"), tabSupportForm),
                          u"lblWhatIsSent"_s);
    mmoWhatIsSent = Named(new QPlainTextEdit(tabSupportForm), u"mmoWhatIsSent"_s);
    mmoWhatIsSent->setReadOnly(true);
    mmoWhatIsSent->setLineWrapMode(QPlainTextEdit::NoWrap);
    NKLabel1 =
        Named(new TNKLabel(_("Open online help in your browser"), tabSupportForm), u"NKLabel1"_s);
    NKLabel1->SetHyperLink(true);
    {
        auto *grid = new QGridLayout;
        // The number moves on with the last widget of each line, so a line can be inserted without
        // renumbering the rest.
        int row = 0;
        grid->addWidget(new QLabel(_("Your email"), tabSupportForm), row, 0);
        grid->addWidget(edtUserEmail, row++, 1);
        grid->addWidget(new QLabel(_("Confirm your email"), tabSupportForm), row, 0);
        grid->addWidget(edtUserEmailConfirm, row++, 1);
        grid->addWidget(pnlAffiliate, row++, 0, 1, 2);
        grid->addWidget(pnlUserForumInfo, row++, 0, 1, 2);
        grid->addWidget(new QLabel(_("Subject of your request"), tabSupportForm), row, 0);
        grid->addWidget(edtSubject, row++, 1);
        grid->addWidget(
            new QLabel(_("Details (when, where, how does the problem occurs)"), tabSupportForm),
            row++, 0, 1, 2);
        grid->addWidget(mmoIssueDetails, row++, 0, 1, 2);
        // The row was already advanced above, hence the minus one to give the stretch to the
        // details memo.
        grid->setRowStretch(row - 1, 2);
        grid->addWidget(lblEnglishSupportOnly, row++, 0, 1, 2);
        grid->addWidget(lblWhatIsSent, row++, 0, 1, 2);
        grid->addWidget(mmoWhatIsSent, row, 0, 1, 2);
        grid->setRowStretch(row++, 1);
        grid->addWidget(NKLabel1, row, 0, 1, 2);
        grid->setColumnStretch(1, 1);
        auto *page = new QVBoxLayout(tabSupportForm);
        page->addWidget(Label1);
        page->addLayout(grid, 1);
    }
    // The order fixes the numbers ShowPage works with: 0 for the search, 1 for the form.
    pgcMain->addWidget(tabSearchEngine);
    pgcMain->addWidget(tabSupportForm);

    btnPrevious = Named(new QPushButton(_("< Back"), this), u"btnPrevious"_s);
    btnNext = Named(new QPushButton(_("Next >"), this), u"btnNext"_s);
    btnSend = Named(new QPushButton(_("Send"), this), u"btnSend"_s);
    btnCancel = Named(new QPushButton(_("Cancel"), this), u"btnCancel"_s);
    // An automatic default button would be pressed by Enter in the search box, on top of the
    // search itself. ShowPage makes Send the default on the form page.
    for (QPushButton *button : {btnPrevious, btnNext, btnSend, btnCancel, btnQuerySearch,
                                btnOpenForumResults, btnWA, PngSpeedButton1})
        button->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnPrevious);
    buttons->addWidget(btnNext);
    buttons->addWidget(btnSend);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pgcMain, 1);
    layout->addLayout(buttons);

    connect(btnQuerySearch, &QPushButton::clicked, this, [this] { btnQuerySearchClick(); });
    connect(cbxSearchQuery->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { btnQuerySearchClick(); });
    connect(btnOpenForumResults, &QPushButton::clicked, this,
            [this] { btnOpenForumResultsClick(); });
    connect(htmInstallHlp, &QLabel::linkActivated, this,
            [this](const QString &target) { htmInstallHlpAnchorClick(target); });
    connect(lylOnlineHelp, &TNKLabel::Clicked, this, [this] { lylOnlineHelpClick(); });
    connect(NKLabel1, &TNKLabel::Clicked, this, [this] { lylOnlineHelpClick(); });
    connect(btnWA, &QPushButton::clicked, this, [this] { btnWAClick(); });
    connect(imgWAQRCode, &TNKLabel::Clicked, this, [this] { btnWAClick(); });
    connect(PngSpeedButton1, &QPushButton::clicked, this, [this] { PngSpeedButton1Click(); });
    connect(lylAffiliateLink, &TNKLabel::Clicked, this, [this] { lylAffiliateLinkClick(); });
    // FormCreate sets the target property when the forum is in use; otherwise the panel holding
    // this link is hidden.
    connect(lylForumSubscribeInfo, &TNKLabel::Clicked, this,
            [this] { OpenWebAddress(lylForumSubscribeInfo->property("target").toString()); });
    connect(btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
    connect(btnPrevious, &QPushButton::clicked, this, [this] { btnPreviousClick(); });
    connect(btnSend, &QPushButton::clicked, this, [this] { btnSendClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(mmoIssueDetails, &QPlainTextEdit::textChanged, this, [this] {
        // The memo's length limit: what is pasted beyond it is cut.
        if (mmoIssueDetails->toPlainText().size() > kMaxDetails) {
            QTextCursor cursor = mmoIssueDetails->textCursor();
            // Setting the text raises textChanged once more. By then at most 2000 characters
            // remain, so the nested call does nothing and the recursion ends.
            mmoIssueDetails->setPlainText(mmoIssueDetails->toPlainText().left(kMaxDetails));
            cursor.setPosition(std::min<int>(cursor.position(), kMaxDetails));
            mmoIssueDetails->setTextCursor(cursor);
        }
    });
    // The answer and the forum name are part of what is sent, so a change of either rebuilds the
    // preview.
    for (QWidget *field : std::initializer_list<QWidget *>{rbtAlreadyAffiliate, rbtNotAffiliate})
        connect(qobject_cast<QRadioButton *>(field), &QRadioButton::toggled, this,
                [this] { RefreshWhatIsSent(); });
    connect(edtUserForumId, &QLineEdit::textChanged, this, [this] { RefreshWhatIsSent(); });
    // The search page's end of load: the results replace the waiting panel, unless the page
    // could not be had at all.
    connect(crmPreview, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        // Hidden in both cases, so after a failed load neither the panel nor the browser shows.
        pnlHideBrowser->setVisible(false);
        crwPreview->setVisible(ok);
    });

    FormCreate(category, issueText);
    resize(900, 620);
    AfterConstruction();
}

TQxDialogSupport::~TQxDialogSupport()
{
    // Done here, while the dialog's members still exist, and not left to Qt's deletion of the
    // child widgets.
    CloseBrowser();
}

// Fills the optional links. An empty affiliate address or an unused forum makes FormCreate hide
// the widgets that depend on it.
void TQxDialogSupport::ReadMakerSettings()
{
    const QString ui = GetUILanguage();
    const QString lang = ui.toUpper();
    QString affiliate = MakerSetting(u"General"_s, u"AffiliateHelp"_s,
                                     u"https://www.quorel.com/XX/affiliate.html"_s);
    // The first upper-case XX becomes fr or en, and any lower-case xx the interface language
    // itself: with a German interface "XX/affiliate.html" turns into "en/affiliate.html".
    if (const qsizetype xx = affiliate.indexOf(u"XX"_s); xx >= 0)
        affiliate.replace(xx, 2, ui == u"fr"_s ? u"fr"_s : u"en"_s);
    affiliate.replace(u"xx"_s, ui);
    // An address that is not https counts as none, which also drops the affiliate question from
    // the form.
    FAffiliateUrl =
        affiliate.startsWith(u"https://"_s, Qt::CaseInsensitive) ? affiliate : QString();
    FForumUrl = MakerSetting(u"Forum"_s, lang + u"-url"_s);
    // The forum needs both its switch and its address. toInt gives 0 for a missing or non-numeric
    // value, so the forum is then off.
    FUseForum =
        MakerSetting(u"Forum"_s, lang + u"-activated"_s).toInt() > 0 && !FForumUrl.isEmpty();
    // Three steps: the key of the interface language, the English key, then the built-in address.
    // A German interface asks for ZanvoWhatsAppHelpDE first.
    FWhatsAppUrl = MakerSetting(
        u"General"_s, u"ZanvoWhatsAppHelp"_s + lang,
        MakerSetting(u"General"_s, u"ZanvoWhatsAppHelpEN"_s, u"https://wa.me/quorel"_s));
    FYouTubeUrl = MakerSetting(
        u"General"_s, u"YouTubeChannel"_s + lang,
        MakerSetting(u"General"_s, u"YouTubeChannelEN"_s, u"https://www.youtube.com/@quorel"_s));
}

// Fills the widgets from both settings files and opens the starting page. ReadMakerSettings has to
// run before the panels are shown or hidden, since they depend on what it finds.
void TQxDialogSupport::FormCreate(int category, const QString &issueText)
{
    TCustomIniFile &settings = ProgramServices().Settings();
    Label3->setText(StepWord() + _("1/2 - Search the online help"));
    Label1->setText(StepWord() + _("2/2 - Support form"));
    ReadMakerSettings();
    pnlAffiliate->setVisible(!FAffiliateUrl.isEmpty());
    if (FUseForum) {
        QString forum = FForumUrl;
        // Trailing slashes of either kind are cut, so that the path added below does not begin
        // with a second one.
        while (forum.endsWith(u'\\') || forum.endsWith(u'/'))
            forum.chop(1);
        lylForumSubscribeInfo->setProperty("target", forum + u"/index.php?action=register"_s);
        edtUserForumId->setText(settings.ReadString(u"Support"_s, u"UserForumId"_s, QString()));
    }
    btnOpenForumResults->setVisible(FUseForum);
    pnlUserForumInfo->setVisible(FUseForum);

    // Reads the keys written by btnQuerySearchClick, in the same order; empty ones are skipped.
    for (int i = 0; i < kSupportHistorySize; ++i) {
        const QString query = settings.ReadString(u"Support"_s, u"MRS_%1"_s.arg(i), QString());
        if (!query.isEmpty())
            cbxSearchQuery->addItem(query);
    }
    // The first entry added becomes current and appears in the edit field, so both are reset and
    // the user starts with an empty search.
    cbxSearchQuery->setCurrentIndex(-1);
    cbxSearchQuery->setEditText(QString());
    edtUserEmail->setText(settings.ReadString(u"Support"_s, u"UserEMail"_s, QString()));

    const QString ui = GetUILanguage();
    // The notice that answers come in English is for users whose interface is neither English nor
    // French.
    lblEnglishSupportOnly->setVisible(ui != u"en"_s && ui != u"fr"_s);
    const QString qr = ProgramServices().DataDir() + u"ui/images/wa-qrcode-"_s +
                       (ui == u"fr"_s ? u"fr"_s : u"en"_s) + u".png"_s;
    // Without the image file the label stays empty.
    if (QFileInfo::exists(qr))
        imgWAQRCode->setPixmap(
            QPixmap(qr).scaled(96, 96, Qt::KeepAspectRatio, Qt::SmoothTransformation));

    if (!issueText.isEmpty()) {
        // The memo keeps its lines by LF; the callers' texts come with CR LF.
        QString issue = issueText;
        issue.replace(u"\r\n"_s, u"\n"_s);
        // The marker goes on top, followed by an empty line and the caller's text; the user has to
        // replace it before the request can be sent.
        mmoIssueDetails->setPlainText(IssueMarker() + u"\n\n"_s + issue);
    }
    if (category == kFormCategory) {
        ShowPage(1);
        // Must follow ShowPage, which shows the Back button on this page. Hidden, it keeps a user
        // who came straight to the form from leaving it for the search.
        btnPrevious->setVisible(false);
    } else {
        ShowPage(0);
    }
}

// Shows a page together with the buttons that belong to it. It does not test FHasSearch; that is
// the task of btnNextClick.
void TQxDialogSupport::ShowPage(int page)
{
    pgcMain->setCurrentIndex(page);
    btnNext->setVisible(page == 0);
    btnPrevious->setVisible(page == 1);
    btnSend->setVisible(page == 1);
    // Send is the default on the form alone, so Enter in the search box cannot send anything.
    btnSend->setDefault(page == 1);
    if (page == 1) {
        // Rebuilt each time the form appears, since the report and the log may have changed
        // meanwhile.
        RefreshWhatIsSent();
        edtUserEmail->setFocus();
    } else {
        cbxSearchQuery->setFocus();
    }
}

void TQxDialogSupport::Beep()
{
    if (FBeep)
        FBeep();
}

// The combo box holds the working copy of the history; this returns it in display order.
QStringList TQxDialogSupport::History() const
{
    QStringList list;
    for (int i = 0; i < cbxSearchQuery->count(); ++i)
        list << cbxSearchQuery->itemText(i);
    return list;
}

// Records the query in the history and loads the help's search page in the embedded browser. An
// empty query is refused with a beep.
void TQxDialogSupport::btnQuerySearchClick()
{
    const QString query = cbxSearchQuery->currentText().trimmed();
    if (query.isEmpty()) {
        Beep();
        cbxSearchQuery->setFocus();
        return;
    }
    TNKWaitCursor wait;
    bool isNew = false;
    const QStringList history = AddSearchToHistory(History(), query, &isNew);
    // Clearing an editable combo box also empties its edit field, which is why the query was
    // copied first.
    cbxSearchQuery->clear();
    cbxSearchQuery->addItems(history);
    cbxSearchQuery->setCurrentIndex(0);
    // The settings are rewritten only for a query reported as new, while the list on screen is
    // rebuilt each time.
    if (isNew) {
        TCustomIniFile &settings = ProgramServices().Settings();
        // Visits every slot and not just the filled ones: with three entries MRS_0 to MRS_2 are
        // written and the keys after them deleted, so nothing of a longer list is left behind.
        for (int i = 0; i < kSupportHistorySize; ++i) {
            const QString key = u"MRS_%1"_s.arg(i);
            if (i < history.size())
                settings.WriteString(u"Support"_s, key, history[i]);
            else
                settings.DeleteKey(u"Support"_s, key);
        }
    }
    // Must keep the two pieces IsSearchPage looks for. Without them acceptNavigationRequest would
    // send the results to the user's browser and the wizard would load nothing.
    const QString address =
        GetWebLinkURL(2) + u"/_search.html?twtheme=no&req="_s + EscapeSearchQuery(query);
    // Earlier results give way to the waiting panel until loadFinished arrives.
    crwPreview->setVisible(false);
    pnlHideBrowser->setVisible(true);
    // Strict parsing corrects nothing, so the query has to be escaped before this point.
    crmPreview->load(QUrl(address, QUrl::StrictMode));
    // Set when the search starts and not when it succeeds, so a user whose results do not load can
    // still reach the form.
    FHasSearch = true;
}

void TQxDialogSupport::btnOpenForumResultsClick()
{
    // The forum is asked for the first word alone: "menu colour" searches for "menu". An empty
    // query opens the forum all the same.
    const QString query = cbxSearchQuery->currentText().trimmed();
    OpenWebAddress(FForumUrl + u"?q="_s +
                   QString::fromLatin1(QUrl::toPercentEncoding(query.section(u' ', 0, 0))));
    FHasSearch = true;
}

// Maps the keys of the FAQ links to link numbers; an unknown key gets 6, the number
// lylOnlineHelpClick opens.
void TQxDialogSupport::htmInstallHlpAnchorClick(const QString &target)
{
    int link = 6;
    if (target == u"install"_s)
        link = 8;
    else if (target == u"host_advice"_s)
        link = 7;
    else if (target == u"publish_issue"_s)
        link = 21;
    ShellOpenURL(GetWebLinkURL(link));
    FHasSearch = true;
}

// Serves the help link on both pages.
void TQxDialogSupport::lylOnlineHelpClick()
{
    ShellOpenURL(GetWebLinkURL(6));
    FHasSearch = true;
}

void TQxDialogSupport::btnWAClick()
{
    OpenWebAddress(FWhatsAppUrl);
}

void TQxDialogSupport::PngSpeedButton1Click()
{
    OpenWebAddress(FYouTubeUrl);
}

void TQxDialogSupport::lylAffiliateLinkClick()
{
    if (!FAffiliateUrl.isEmpty())
        OpenWebAddress(FAffiliateUrl);
}

void TQxDialogSupport::btnNextClick()
{
    // A help search, a forum search, an FAQ link or the online help satisfies this; the WhatsApp
    // and video buttons do not set the flag.
    if (!FHasSearch) {
        Beep();
        qxMessageDlg(_("Please proceed to at least one search before to go to the next step."),
                     mtInformation, TQxMsgDlgButtons::OK);
        return;
    }
    ShowPage(1);
}

void TQxDialogSupport::btnPreviousClick()
{
    ShowPage(0);
}

// Collects everything that goes with the message, reading the report and the logs afresh on each
// call. Whatever is added here reaches both the preview and the mail, which keeps the user
// informed of what is sent.
TQxSupportBodyParts TQxDialogSupport::BodyParts() const
{
    TQxSupportBodyParts parts;
    parts.Details = mmoIssueDetails->toPlainText();
    parts.Report =
        GetSupportSystemReport(*FInfo, QxMainServices().FCurrentSite, QxMainServices().SitesDir());
    parts.ForumId = edtUserForumId->text();
    // Keeps a question that was not asked apart from the answer No, as Affiliate is false in both
    // cases.
    parts.HasAffiliate = !FAffiliateUrl.isEmpty();
    parts.Affiliate = rbtAlreadyAffiliate->isChecked();
    // When no log file name is set, the default file in the writable data folder is used.
    QString log = LogFileName();
    if (log.isEmpty())
        log = ProgramServices().WritableDataDir() + u"Zanvo.log"_s;
    parts.LogLines = SupportLogTail(log);
    // Without a current site the PHP lines keep their initial value.
    if (const TQxSite *site = QxMainServices().FCurrentSite)
        parts.PhpInfoLines = SupportPhpInfoLines(site->FDirData + u"phpinfo.log"_s);
    return parts;
}

void TQxDialogSupport::RefreshWhatIsSent()
{
    mmoWhatIsSent->setPlainText(SupportWhatIsSent(BodyParts()));
}

// Checks the fields from top to bottom, stops at the first that fails, and sends when all pass.
void TQxDialogSupport::btnSendClick()
{
    // Tells the user and puts the focus on the field at fault. It cannot leave the method by
    // itself, so each use needs a return after it.
    const auto refuse = [this](const QString &text, QWidget *focus) {
        Beep();
        qxMessageDlg(text, mtInformation, TQxMsgDlgButtons::OK);
        focus->setFocus();
    };
    // The trimmed lower-case form is what gets checked and sent; the field keeps what was typed.
    const QString from = edtUserEmail->text().trimmed().toLower();
    if (!MatchesEmailPattern(from)) {
        refuse(_("Please enter a valid email address"), edtUserEmail);
        return;
    }
    // Compares the raw texts, so a difference in case or a trailing space is enough to refuse.
    if (edtUserEmail->text() != edtUserEmailConfirm->text()) {
        refuse(_("The confirmation field of your email is incorrect, please VERIFY your email "
                 "address"),
               edtUserEmailConfirm);
        return;
    }
    // Without an affiliate address the question is hidden, and demanding an answer would block the
    // form for good.
    if (!FAffiliateUrl.isEmpty() && !rbtAlreadyAffiliate->isChecked() &&
        !rbtNotAffiliate->isChecked()) {
        // The colon goes because the question follows on a line of its own, in quotes.
        QString prompt = _("Please enter a valid value for:");
        if (const qsizetype colon = prompt.indexOf(u':'); colon >= 0)
            prompt.remove(colon, 1);
        refuse(prompt + u"\r\n\""_s + _("Are you a Zanvo affiliate?") + u'"', rbtAlreadyAffiliate);
        return;
    }
    if (edtSubject->text().trimmed().isEmpty()) {
        refuse(_("Please enter the subject of your request"), edtSubject);
        return;
    }
    // Trimmed for the two checks below, so blanks alone count as empty; the body takes the memo's
    // text through BodyParts.
    const QString details = mmoIssueDetails->toPlainText().trimmed();
    if (details.isEmpty()) {
        refuse(_("Please, enter a detailed description of your issue or suggestion before "
                 "sending your request."),
               mmoIssueDetails);
        return;
    }
    // The marker is refused anywhere in the text, not just at its start.
    if (details.contains(IssueMarker())) {
        refuse(_("Please, in order for us to better help you, replace the text ") + u'"' +
                   IssueMarker() + u'"' +
                   _(" with a detailed description of your issue (where and how it occurs...)."),
               mmoIssueDetails);
        return;
    }

    const QString subject =
        SupportSubject(GetUILanguage(), ProgramFileVersion(), FInfo->UnderWine(),
                       QxMainServices().Portable(), edtSubject->text());
    const QString body = SupportBody(BodyParts());
    // The request holds the finished message; its Post flag tells the log line below which method
    // was used.
    const TQxSupportRequest request =
        BuildSupportRequest(MakerHomeAddress(), from, subject, body, SupportCertFromSettings(from));
    bool sent = false;
    {
        // The inner block ends the wait cursor before a message box appears.
        TNKWaitCursor wait;
        sent = SendSupportRequest(request);
    }
    // The log gets the method and the outcome, but neither the address nor the message.
    LogEvent(u"Support request sent by "_s + (request.Post ? u"POST"_s : u"GET"_s) +
             (sent ? u": accepted"_s : u": refused or failed"_s));
    if (sent) {
        qxMessageDlg(_("Your message has been sent successfully."), mtInformation,
                     TQxMsgDlgButtons::OK);
    } else {
        qxMessageDlg(_("For unexplained reasons, Zanvo hasn't been able to send your message to "
                       "our customer service. Please check if your computer is connected to the "
                       "Internet and check if your firewall allows Zanvo to access to the "
                       "Internet. If the problem persists, use the online contact form available "
                       "at ") +
                         SecureSiteAddress(GetWebLinkURL(2)),
                     mtError, TQxMsgDlgButtons::OK);
    }
    // Reached after a failure too, so the wizard closes either way and done stores the address.
    accept();
}

void TQxDialogSupport::CloseBrowser()
{
    // The engine's page ends with its object: no wait on the browser's own threads is needed,
    // so the wizard never hangs on a page that does not close.
    if (!crwPreview)
        return;
    // Ends a load that is still running before the page is taken down.
    crmPreview->triggerAction(QWebEnginePage::Stop);
    crwPreview->setPage(nullptr);
    delete crmPreview;
    crmPreview = nullptr;
}

// Accept, Cancel and the close box all end here, so the address is remembered for a request that
// was not sent as well.
void TQxDialogSupport::done(int result)
{
    // The flag lets the settings be written once, should done be called again.
    if (!FClosed) {
        FClosed = true;
        TCustomIniFile &settings = ProgramServices().Settings();
        settings.WriteString(u"Support"_s, u"UserEMail"_s, edtUserEmail->text());
        // With the forum off the field was not filled from the settings, and writing it would wipe
        // the stored name.
        if (FUseForum)
            settings.WriteString(u"Support"_s, u"UserForumId"_s, edtUserForumId->text().trimmed());
    }
    TQxCustomDialog::done(result);
}

// Opens the wizard modally; it lives on the stack and is destroyed on return. An issueText that is
// not empty is placed in the details memo.
void ShowSupportDialog(QWidget *owner, int category, const QString &issueText)
{
    TQxDialogSupport dialog(owner, category, issueText);
    ExecModal(dialog);
}
