/*
 * Runs the page on which a new site starts: the user picks a template in a web gallery, or a blank
 * theme, and names the site; the code then gets the archive, restores it and adapts the result to
 * the options form. The pages send a template's info text by signal; the start button keeps it in
 * a property, from which it is read back when the site is made. The gallery, the preview, the wait
 * card and the offline card share one panel and take turns in it. The browsers are made on first
 * need, so handlers that may run earlier test the view pointers.
 */
#include "steps/sites/fqxSiteGallery.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKSysInfo.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsHttp.h"
#include "SharedUni/sNKUtilsNames.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/fqxMainForm.h"
#include "app/sNKLabel.h"
#include "app/uqxDataModule.h"
#include "app/uqxGalleryPages.h"
#include "app/uqxTemplateDemo.h"
#include "generator/paragraphs/uqxParaFormPreset.h"
#include "locale/sNKLocale.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"
#include "model/uqxSite.h"
#include "model/uqxSiteRestore.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"
#include "steps/sites/fqxMainFrameSiteProps.h"
#include "steps/sites/fqxSiteRestore.h"
#include "steps/sites/uqxNewSiteWizard.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEngineView>

#include <climits>

using namespace Qt::StringLiterals;

// The connect time-out of a template download; a stalled transfer ends after the network
// layer's own read limit of a minute.
static constexpr int kTemplateConnectTimeoutMs = 15000;

// Small integer states are kept in a dynamic "Tag" property: the device index on the view buttons
// and the preview, the "nothing chosen yet" mark on the start button. A null control gives -1,
// while a control that never had the property gives 0, since an invalid variant converts to 0.
static int TagOf(const QObject *control)
{
    return control ? control->property("Tag").toInt() : -1;
}

// ---- Caption-value combo ----------------------------------------------------------------------

TQxCaptionValueCombo::TQxCaptionValueCombo(QWidget *parent)
    : QComboBox(parent)
{
    // The list shows the captions too.
    class Delegate : public QStyledItemDelegate
    {
    public:
        using QStyledItemDelegate::QStyledItemDelegate;
        // Only the drawn text changes; the item keeps its full "caption=value" text, so
        // ValueOf(currentText()) still finds the value.
        QString displayText(const QVariant &value, const QLocale &) const override
        {
            return TQxCaptionValueCombo::CaptionOf(value.toString());
        }
    };
    setItemDelegate(new Delegate(this));
}

// Cuts at the first equals sign: "France=FR" gives "France". An item without one is its own
// caption.
QString TQxCaptionValueCombo::CaptionOf(const QString &item)
{
    const qsizetype equals = item.indexOf(u'=');
    return equals < 0 ? item : item.left(equals);
}

// Cuts at the last equals sign, unlike CaptionOf, so that the value is right even when the caption
// holds one: "A=B=FR" gives "FR" here and "A" there. "France=" gives an empty value, and an item
// without the sign is its own value.
QString TQxCaptionValueCombo::ValueOf(const QString &item)
{
    const qsizetype equals = item.lastIndexOf(u'=');
    return equals < 0 ? item : item.mid(equals + 1);
}

// The delegate serves the drop-down list only; the closed box is drawn by the style from this
// option. The caption is therefore put into the option just before drawing, and currentText()
// keeps the whole item.
void TQxCaptionValueCombo::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText = CaptionOf(option.currentText);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

// ---- New-site options -------------------------------------------------------------------------

TQxNewSiteOptions::TQxNewSiteOptions(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"NewSiteOptions"_s);
    const auto check = [this](const QString &name, const QString &caption, bool checked) {
        auto *box = new QCheckBox(caption, this);
        box->setObjectName(name);
        box->setChecked(checked);
        return box;
    };
    rbtNewSiteBIZ = new QRadioButton(_("I want to sell products"), this);
    rbtNewSiteBIZ->setObjectName(u"rbtNewSiteBIZ"_s);
    rbtNewSiteShowcase = new QRadioButton(_("I do not want to sell products"), this);
    rbtNewSiteShowcase->setObjectName(u"rbtNewSiteShowcase"_s);
    // Both radio buttons have this widget as parent, so Qt treats them as one exclusive group and
    // checking one unchecks the other.
    rbtNewSiteBIZ->setChecked(true);
    chkNewTopicCatalog = check(u"chkNewTopicCatalog"_s, _("A catalog"), true);
    chkNewTopicContact = check(u"chkNewTopicContact"_s,
                               _("A page") + u" \""_s + _("Contact") + u'"', true);
    chkNewTopicAbout =
        check(u"chkNewTopicAbout"_s, _("A page") + u" \""_s + _("About") + u'"', true);
    chkNewTopicAlbum = check(u"chkNewTopicAlbum"_s, _("A photo album"), true);
    chkNewTopicIntro = check(u"chkNewTopicIntro"_s, _("An introduction page"), false);
    chkIntroPageExitLink = check(u"chkIntroPageExitLink"_s, _("With an exit button"), true);
    chkIntroPageAgreement =
        check(u"chkIntroPageAgreement"_s, _("With an agreement check box"), true);
    htmIntroPageLabel = new TDzHTMLText(this);
    htmIntroPageLabel->setObjectName(u"htmIntroPageLabel"_s);
    cbxNewSiteRating = new QComboBox(this);
    cbxNewSiteRating->setObjectName(u"cbxNewSiteRating"_s);
    cbxNewSiteRating->addItems({_("For all publics"),
                                _("Unsuitable for children under 14 years of age"),
                                _("For adults only")});
    chkNewSiteComplyToGDPR =
        check(u"chkNewSiteComplyToGDPR"_s,
              _("Site compliant to the European GDPR (General Data Protection Regulation)"), true);
    mmoOrganizationContact = new QPlainTextEdit(this);
    mmoOrganizationContact->setObjectName(u"mmoOrganizationContact"_s);
    cbxNewSiteCountry = new TQxCaptionValueCombo(this);
    cbxNewSiteCountry->setObjectName(u"cbxNewSiteCountry"_s);
    cbxNewSiteLocales = new QComboBox(this);
    cbxNewSiteLocales->setObjectName(u"cbxNewSiteLocales"_s);
    edtNewSiteEmail = new QLineEdit(this);
    edtNewSiteEmail->setObjectName(u"edtNewSiteEmail"_s);
    edtNewSiteCurrency = new QLineEdit(this);
    edtNewSiteCurrency->setObjectName(u"edtNewSiteCurrency"_s);
    chkSeeAllThemes = check(u"chkSeeAllThemes"_s, _("See all themes"), false);
    chkSeeAllThemes->hide();
    btnBackToStartNewSite = new QPushButton(_("< Back"), this);
    btnBackToStartNewSite->setObjectName(u"btnBackToStartNewSite"_s);
    btnCancelNewSite = new QPushButton(_("Cancel"), this);
    btnCancelNewSite->setObjectName(u"btnCancelNewSite"_s);
    btnCreateNewSite = new QPushButton(_("Continue"), this);
    btnCreateNewSite->setObjectName(u"btnCreateNewSite"_s);

    auto *form = new QFormLayout(this);
    form->addRow(rbtNewSiteBIZ);
    form->addRow(rbtNewSiteShowcase);
    for (QCheckBox *box : {chkNewTopicCatalog, chkNewTopicContact, chkNewTopicAbout,
                           chkNewTopicAlbum, chkNewTopicIntro, chkIntroPageExitLink,
                           chkIntroPageAgreement})
        form->addRow(box);
    form->addRow(htmIntroPageLabel);
    form->addRow(_("Audience"), cbxNewSiteRating);
    form->addRow(chkNewSiteComplyToGDPR);
    form->addRow(_("Organization address"), mmoOrganizationContact);
    form->addRow(_("Country"), cbxNewSiteCountry);
    form->addRow(_("Language"), cbxNewSiteLocales);
    form->addRow(_("E-mail"), edtNewSiteEmail);
    form->addRow(_("Currency"), edtNewSiteCurrency);
    form->addRow(chkSeeAllThemes);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnBackToStartNewSite);
    buttons->addStretch();
    buttons->addWidget(btnCancelNewSite);
    buttons->addWidget(btnCreateNewSite);
    form->addRow(buttons);

    // The clicked signal is sent for the user's clicks, not for setChecked(). Code that ticks the
    // box itself has to call chkNewTopicIntroClick() afterwards, as cbxNewSiteRatingChange() does.
    connect(chkNewTopicIntro, &QCheckBox::clicked, this, [this] { chkNewTopicIntroClick(); });
    connect(cbxNewSiteRating, &QComboBox::currentIndexChanged, this,
            [this] { cbxNewSiteRatingChange(); });

    // The currency is derived from the country selected once the combo is filled, so the filling
    // must come first. "FR" gives the euro sign, "GB" the pound sign, and "US" or no country at
    // all the dollar.
    FillCountryCombo(cbxNewSiteCountry);
    const QString country = TQxCaptionValueCombo::ValueOf(cbxNewSiteCountry->currentText());
    // Each code ends in a semicolon, the last one too, because the search is for the code with its
    // semicolon: "SI" is looked up as "SI;". Keep that ending when adding a country.
    static const QString euro = u"DE;AT;BE;CY;ES;FI;FR;GR;IE;IT;LU;MT;NL;PT;SK;SI;"_s;
    if (!country.isEmpty() && euro.contains(country + u';'))
        edtNewSiteCurrency->setText(u"\u20AC"_s);
    else if (country == u"GB"_s)
        edtNewSiteCurrency->setText(u"\u00A3"_s);
    else
        edtNewSiteCurrency->setText(u"$"_s);
    // The introduction box starts unticked, so this first call disables the two boxes that depend
    // on it; their own ticks stay set.
    chkNewTopicIntroClick();
}

// Disabling a box does not untick it, so the choices made for the exit button and the agreement
// are still there when the introduction page is wanted again.
void TQxNewSiteOptions::chkNewTopicIntroClick()
{
    chkIntroPageExitLink->setEnabled(chkNewTopicIntro->isChecked());
    chkIntroPageAgreement->setEnabled(chkNewTopicIntro->isChecked());
}

void TQxNewSiteOptions::cbxNewSiteRatingChange()
{
    // Index 0 is the general audience; 1 and 2 are the restricted ones and tick the introduction
    // page. Going back to 0 does not untick it, and the user may still untick it by hand.
    if (cbxNewSiteRating->currentIndex() > 0)
        chkNewTopicIntro->setChecked(true);
    chkNewTopicIntroClick();
}

// Called each time the wizard opens, but it fills the list only while that is empty, so a language
// picked earlier is kept.
void TQxNewSiteOptions::FillLocales()
{
    if (cbxNewSiteLocales->count() > 0)
        return;
    const QList<RLocaleListEntry> locales = NewSiteLocaleList();
    // The locale number travels as the item's data; btnCreateNewSiteClick() reads it back through
    // currentData().
    for (const RLocaleListEntry &entry : locales)
        cbxNewSiteLocales->addItem(entry.Name, entry.LCID);
    const int index = DefaultNewSiteLocale(locales, GetUserCountryCode(), GetUILanguage());
    cbxNewSiteLocales->setCurrentIndex(index);
    // A negative index leaves the combo without a selection. currentData() is then invalid, and
    // btnCreateNewSiteClick() passes 0 as the locale.
    if (index < 0)
        LogEvent(u"sNKLocale.EnumSystemLocales(cbxNewSiteLocales.Items) failure! ItemIndex="_s +
                 QString::number(index));
}

// ---- Gallery ----------------------------------------------------------------------------------

static QPushButton *MakeButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

// A widget has a single parent, so each of the two info cards needs a link of its own; both are
// connected to sbVideoH5BrowseClick().
static TNKLabel *MakeLink(const QString &name, QWidget *parent)
{
    auto *link = new TNKLabel(_("Click here for a full preview of this template"), parent);
    link->setObjectName(name);
    link->SetHyperLink(true);
    return link;
}

// The link may be null, for a card with text alone. Otherwise it is moved from the parent it was
// made with to the card, which owns it from then on.
static QWidget *MakeCard(const QString &name, const QString &text, TNKLabel *link, QWidget *parent)
{
    auto *card = new QWidget(parent);
    card->setObjectName(name);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(text, card);
    label->setObjectName(name + u"Text"_s);
    label->setWordWrap(true);
    layout->addWidget(label);
    if (link) {
        link->setParent(card);
        layout->addWidget(link);
    }
    layout->addStretch();
    return card;
}

// The frame, the main form and the options are kept as references and must outlive this widget. No
// browser is made here: CreateBrowsers() does that when the wizard first opens, so every view
// pointer is still null when construction ends.
TQxSiteGallery::TQxSiteGallery(TQxMainFrameSiteProps &frame, TQxMainForm &mainForm,
                               TQxNewSiteOptions &options, QWidget *parent)
    : QWidget(parent)
    , FFrame(frame)
    , FMainForm(mainForm)
    , FOptions(options)
{
    setObjectName(u"SiteGallery"_s);
    // The account address is fetched through a function member, which can be replaced.
    // AdaptNewSite() takes an empty function as no address.
    FAccountEmail = [] { return UserAccountEmail(); };

    lblStartWebsiteTitle = new QLabel(this);
    lblStartWebsiteTitle->setObjectName(u"lblStartWebsiteTitle"_s);
    QFont font = lblStartWebsiteTitle->font();
    font.setPointSizeF(font.pointSizeF() * 1.4);
    lblStartWebsiteTitle->setFont(font);

    pnlViewport = new QWidget(this);
    pnlViewport->setObjectName(u"pnlViewport"_s);
    auto *viewport = new QHBoxLayout(pnlViewport);
    viewport->setContentsMargins(0, 0, 0, 0);
    // The tag is the device index: sbtSmartphoneViewClick() reads it from the button, and the view
    // it settles on ends up in the preview's own tag, where pnlCrmResize() finds it.
    const auto device = [this, viewport](const QString &name, const QString &hint,
                                         const QString &icon, int tag) {
        auto *button = new QToolButton(pnlViewport);
        button->setObjectName(name);
        button->setToolTip(hint);
        button->setIcon(ProgramIcon(icon));
        button->setIconSize(QSize(22, 22));
        button->setAutoRaise(true);
        button->setProperty("Tag", tag);
        viewport->addWidget(button);
        connect(button, &QToolButton::clicked, this,
                [this, button] { sbtSmartphoneViewClick(button); });
        return button;
    };
    sbtComputerView = device(u"sbtComputerView"_s, _("Computer Window View"), u"monitor"_s, 0);
    sbtSmartphoneView =
        device(u"sbtSmartphoneView"_s, _("SmartPhone View"), u"cellphone"_s, 1);
    sbtiPadView = device(u"sbtiPadView"_s, _("Tablet View"), u"tablet"_s, 2);

    sbtSortSL = new QToolButton(this);
    sbtSortSL->setObjectName(u"sbtSortSL"_s);
    sbtSortSL->setIcon(ProgramIcon(u"sort-ascending"_s));
    sbtSortSL->setText(_("Sort"));
    sbtSortSL->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    sbtSortSL->setToolTip(_("Sort"));
    sbtSortSL->setAutoRaise(true);
    // The button carries the current sort key in this property. sbtSortSLClick() replaces it with
    // the next key, and cbxTplFilterChange() hands it to the gallery query.
    sbtSortSL->setProperty(kHelpKeyword, u"-date"_s);

    CardPanelHint = new QStackedWidget(this);
    CardPanelHint->setObjectName(u"CardPanelHint"_s);
    NKLabel18 = MakeLink(u"NKLabel18"_s, this);
    NKLabel1 = MakeLink(u"NKLabel1"_s, this);
    cpnlTplIntro = MakeCard(
        u"cpnlTplIntro"_s,
        _("Select a template to start your website. All the templates are fully customizable, "
          "focus your choice on the general layout and the style rather than on the content, "
          "you will be able to customize the template thereafter. For instance a template with "
          "sport pictures can be used to create the website of a school after some minor "
          "changes in the \"Theme\" step."),
        nullptr, CardPanelHint);
    cpnlTplInfo = MakeCard(
        u"cpnlTplInfo"_s,
        _("Click on the buttons above for a preview simulated on different devices"), NKLabel18,
        CardPanelHint);
    cpnlVideoTplInfo = MakeCard(u"cpnlVideoTplInfo"_s,
                                _("This template uses a background video not displayed here by "
                                  "Zanvo in preview/design mode"),
                                NKLabel1, CardPanelHint);
    for (QWidget *card : {cpnlTplIntro, cpnlTplInfo, cpnlVideoTplInfo})
        CardPanelHint->addWidget(card);
    CardPanelHint->setFixedHeight(64);

    pnlCrm = new QWidget(this);
    pnlCrm->setObjectName(u"pnlCrm"_s);
    pnlCrm->setMinimumHeight(200);
    // The cards and browsers lie on top of one another in this panel without a layout, so nothing
    // resizes them by itself. The filter catches the panel's resize events and has pnlCrmResize()
    // set their geometry.
    pnlCrm->installEventFilter(this);
    FWaitCard = new QLabel(_("Loading..."), pnlCrm);
    FWaitCard->setObjectName(u"GalleryWaitCard"_s);
    FWaitCard->setAlignment(Qt::AlignCenter);
    FWaitCard->setAutoFillBackground(true);
    FWaitCard->hide();
    FOfflineCard = new TQxGalleryOfflineCard(pnlCrm);
    FOfflineCard->setObjectName(u"GalleryOfflineCard"_s);
    FOfflineCard->hide();

    edtNewSiteDirname = new QLineEdit(this);
    edtNewSiteDirname->setObjectName(u"edtNewSiteDirname"_s);
    edtNewSiteDirname->setMaxLength(64);
    edtNewSiteRootPath = new QLineEdit(this);
    edtNewSiteRootPath->setObjectName(u"edtNewSiteRootPath"_s);
    // The path is for display only: it is worked out from the name and the root folder in
    // edtNewSiteDirnameChange(), and changed through the name field or the browse button.
    edtNewSiteRootPath->setReadOnly(true);
    edtNewSiteRootPath->setEnabled(false);
    btnBrowseSiteFolder = MakeButton(u"btnBrowseSiteFolder"_s, _("Browse..."), this);

    lblDownloadTemplate = new QLabel(_("Downloading the template..."), this);
    lblDownloadTemplate->setObjectName(u"lblDownloadTemplate"_s);
    lblDownloadTemplate->hide();
    pgbDownloadTemplate = new QProgressBar(this);
    pgbDownloadTemplate->setObjectName(u"pgbDownloadTemplate"_s);
    pgbDownloadTemplate->hide();

    nklBackToSitesTplList = MakeButton(u"nklBackToSitesTplList"_s, _("< Back to the list"), this);
    nklStartBlankTheme = MakeButton(u"nklStartBlankTheme"_s, _("Start with a blank theme"), this);
    nklCancel = MakeButton(u"nklCancel"_s, _("Cancel"), this);
    nklStartMyWebSite = MakeButton(u"nklStartMyWebSite"_s, _("Start with this template"), this);
    nklStartMyWebSite->setDefault(true);
    // A tag of 1 means that no template is chosen yet, 0 that one is. ShowChosen() sets 0,
    // ResetPage() goes back to 1, and nklStartMyWebsiteClick() refuses to start on 1.
    nklStartMyWebSite->setProperty("Tag", 1);
    nklStartMyWebSite->setEnabled(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    auto *top = new QHBoxLayout;
    top->addWidget(lblStartWebsiteTitle, 1);
    top->addWidget(pnlViewport);
    top->addWidget(sbtSortSL);
    layout->addLayout(top);
    layout->addWidget(CardPanelHint);
    layout->addWidget(pnlCrm, 1);
    auto *fields = new QGridLayout;
    auto *nameLabel = new QLabel(_("Website name"), this);
    nameLabel->setBuddy(edtNewSiteDirname);
    auto *folderLabel = new QLabel(_("Website folder"), this);
    fields->addWidget(nameLabel, 0, 0);
    fields->addWidget(edtNewSiteDirname, 0, 1);
    fields->addWidget(folderLabel, 1, 0);
    fields->addWidget(edtNewSiteRootPath, 1, 1);
    fields->addWidget(btnBrowseSiteFolder, 1, 2);
    fields->setColumnStretch(1, 1);
    layout->addLayout(fields);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(lblDownloadTemplate);
    bottom->addWidget(pgbDownloadTemplate, 1);
    bottom->addStretch();
    bottom->addWidget(nklBackToSitesTplList);
    bottom->addWidget(nklStartBlankTheme);
    bottom->addWidget(nklCancel);
    bottom->addWidget(nklStartMyWebSite);
    layout->addLayout(bottom);

    connect(sbtSortSL, &QToolButton::clicked, this, [this] { sbtSortSLClick(); });
    connect(NKLabel18, &TNKLabel::Clicked, this, [this] { sbVideoH5BrowseClick(); });
    connect(NKLabel1, &TNKLabel::Clicked, this, [this] { sbVideoH5BrowseClick(); });
    connect(edtNewSiteDirname, &QLineEdit::textChanged, this, [this] { edtNewSiteDirnameChange(); });
    connect(btnBrowseSiteFolder, &QPushButton::clicked, this, [this] { btnBrowseSiteFolderClick(); });
    connect(nklBackToSitesTplList, &QPushButton::clicked, this, [this] { backToSitesTplList(); });
    connect(nklCancel, &QPushButton::clicked, this, [this] { nklCancelClick(); });
    connect(nklStartBlankTheme, &QPushButton::clicked, this,
            [this] { nklStartMyWebsiteClick(nklStartBlankTheme); });
    connect(nklStartMyWebSite, &QPushButton::clicked, this,
            [this] { nklStartMyWebsiteClick(nklStartMyWebSite); });
    // Retry takes the same way as a change of sorting, so it reloads only while the template tab
    // is the current page.
    connect(FOfflineCard, &TQxGalleryOfflineCard::Retry, this, [this] { cbxTplFilterChange(); });
    // The options form is a separate widget, but its three buttons drive this wizard. With this
    // object as context, the connections end when it is destroyed.
    connect(FOptions.btnBackToStartNewSite, &QPushButton::clicked, this,
            [this] { btnBackToStartNewSiteClick(); });
    connect(FOptions.btnCancelNewSite, &QPushButton::clicked, this, [this] { nklCancelClick(); });
    connect(FOptions.btnCreateNewSite, &QPushButton::clicked, this,
            [this] { btnCreateNewSiteClick(); });

    ResetPage();
}

// Done by hand because the views would otherwise go with the other child widgets in the base class
// destructor, when the members of this class no longer exist.
TQxSiteGallery::~TQxSiteGallery()
{
    DestroyBrowsers();
}

// Makes the gallery and preview views with their pages, load watch and connections. A call while
// the views exist does nothing; after DestroyBrowsers() the next call makes them anew. The frame's
// FCrmCreated flag is false during the work and true only once everything is connected.
void TQxSiteGallery::CreateBrowsers()
{
    if (crwSitesTpl)
        return;
    FFrame.FCrmCreated = false;
    // The base address serves both pages, the gallery query and the template download. When it is
    // empty, LoadTemplateGallery() shows the offline card and btnCreateNewSiteClick() counts the
    // download as failed.
    FBase = TemplateGalleryBase();

    crwSitesTpl = new QWebEngineView(pnlCrm);
    crwSitesTpl->setObjectName(u"crwSitesTpl"_s);
    FGalleryPage = new TQxGalleryPage(FBase, u"Create Site"_s, crwSitesTpl);
    crwSitesTpl->setPage(FGalleryPage);
    SetUpGalleryView(crwSitesTpl, &FMainForm);
    crwSitesTpl->hide();

    crwTplPreview = new QWebEngineView(pnlCrm);
    crwTplPreview->setObjectName(u"crwTplPreview"_s);
    // A negative tag lets the preview fill the panel; 0 and above is the device whose width it
    // takes.
    crwTplPreview->setProperty("Tag", -1);
    FPreviewPage = new TQxPreviewPage(FBase, true, true, crwTplPreview);
    crwTplPreview->setPage(FPreviewPage);
    SetUpGalleryView(crwTplPreview, &FMainForm);
    crwTplPreview->installEventFilter(this);
    crwTplPreview->hide();

    // The watch decides how a load ends: Loaded shows the gallery, Failed the offline card. It
    // works on the gallery page but is a child of this widget, not of the view, so it has to be
    // deleted separately.
    FLoadWatch = new TQxGalleryLoadWatch(FGalleryPage, FGalleryTimeoutMs, this);
    connect(FLoadWatch, &TQxGalleryLoadWatch::Loaded, this, [this] { ShowGallery(); });
    connect(FLoadWatch, &TQxGalleryLoadWatch::Failed, this, [this] { ShowOfflineCard(); });

    // The pages' signals come from inside the engine's callbacks: the controls change, and any
    // message box shows, only once those have returned.
    connect(FGalleryPage, &TQxGalleryPage::TemplateChosen, this,
            [this](const QString &info) { WMCrmJsDialog(info); }, Qt::QueuedConnection);
    connect(FGalleryPage, &TQxGalleryPage::DemoPageRequested, this,
            [](const QString &info) { OpenTemplateDemoPage(info); }, Qt::QueuedConnection);
    // The preview is shown and raised before its address is loaded. This step touches neither the
    // start button nor the stored choice; those change with the TemplateChosen signals.
    connect(FGalleryPage, &TQxGalleryPage::PreviewRequested, this,
            [this](const QUrl &url) {
                crwSitesTpl->hide();
                FWaitCard->hide();
                crwTplPreview->show();
                crwTplPreview->raise();
                crwTplPreview->load(url);
            },
            Qt::QueuedConnection);
    connect(FGalleryPage, &TQxGalleryPage::NavigationRefused, this,
            [this] { RefuseNavigation(); }, Qt::QueuedConnection);
    // A choice reported by the preview goes straight to ShowChosen(), not through WMCrmJsDialog(),
    // so the site name in the field and the hint card stay as they are.
    connect(FPreviewPage, &TQxPreviewPage::TemplateChosen, this,
            [this](const QString &info) { ShowChosen(info); }, Qt::QueuedConnection);
    connect(FPreviewPage, &TQxPreviewPage::HelpRequested, this,
            [] { ShellOpenURL(GetWebLinkURL(23)); }, Qt::QueuedConnection);
    connect(FPreviewPage, &TQxPreviewPage::NavigationRefused, this,
            [this] { RefuseNavigation(); }, Qt::QueuedConnection);
    // The key and mouse events of a page reach the view's render widget, made with the page.
    connect(crwTplPreview, &QWebEngineView::loadStarted, this, [this] {
        // The render widget may not exist yet, hence the test. Installing the same filter again at
        // a later load does not double it, as Qt keeps one entry per filter object.
        if (QWidget *proxy = crwTplPreview->focusProxy())
            proxy->installEventFilter(this);
    });

    FFrame.FCrmCreated = true;
    // The new views have no geometry until the panel's next resize event, so they are laid out
    // once here.
    pnlCrmResize();
}

// Other methods take a null view pointer to mean that there is no browser, so each pointer is
// cleared as its object goes, the page pointers included. The watch goes first because it was
// given the gallery page. When no browser was made, the deletes do nothing.
void TQxSiteGallery::DestroyBrowsers()
{
    // Each page is a child of its view: deleting the views lets both pages go while the profile
    // they run on still exists.
    delete FLoadWatch;
    FLoadWatch = nullptr;
    delete crwSitesTpl;
    crwSitesTpl = nullptr;
    FGalleryPage = nullptr;
    delete crwTplPreview;
    crwTplPreview = nullptr;
    FPreviewPage = nullptr;
}

// The info text of the chosen template, as the page sent it: stored on the start button by
// ShowChosen() and emptied by backToSitesTplList().
QString TQxSiteGallery::ChosenTemplate() const
{
    return nklStartMyWebSite->property(kHelpKeyword).toString();
}

// The Cancel button's state is the answer: ResetPage() hides it while the default site is to be
// replaced. isHidden() looks at the button's own flag, so the result does not depend on this page
// being on screen. A running download hides the button as well, so ask only outside one.
bool TQxSiteGallery::ReplacesDefaultSite() const
{
    return nklCancel->isHidden();
}

// Page states

void TQxSiteGallery::ResetPage()
{
    nklStartMyWebSite->setEnabled(false);
    nklStartMyWebSite->setProperty("Tag", 1);
    nklBackToSitesTplList->hide();
    nklStartBlankTheme->show();
    sbtSortSL->show();
    // This comes before the next line, which reads the button's hidden state. While the default
    // site is being replaced, the user can neither cancel nor pick another folder.
    nklCancel->setVisible(!QxMainServices().FNewDefaultSite);
    btnBrowseSiteFolder->setEnabled(!nklCancel->isHidden());
    lblStartWebsiteTitle->setText(_("Choose a template to start your website"));
    CardPanelHint->setCurrentWidget(cpnlTplIntro);
    pnlViewport->hide();
}

void TQxSiteGallery::LoadWaitPage()
{
    // The wait shows in a card of the panel, not as a local page of the preview browser: a
    // browser that showed a local page does not take the remote preview on afterwards, and the
    // preview would never come.
    if (crwTplPreview)
        crwTplPreview->hide();
    // The card is fitted to the panel here and again at every resize. Raising it is needed because
    // the views were created after it and would otherwise lie above it.
    FWaitCard->setGeometry(pnlCrm->rect());
    FWaitCard->show();
    FWaitCard->raise();
}

void TQxSiteGallery::ShowGallery()
{
    if (!crwSitesTpl)
        return;
    FOfflineCard->hide();
    FWaitCard->hide();
    // isVisibleTo() tells whether the preview is shown within the panel, even if the panel itself
    // is not on screen at the moment.
    if (crwTplPreview->isVisibleTo(pnlCrm))
        crwTplPreview->hide();
    crwSitesTpl->show();
}

// Reached when the load watch fails, and directly from LoadTemplateGallery() when there is no
// gallery address. The views may not exist yet, so both are tested.
void TQxSiteGallery::ShowOfflineCard()
{
    FWaitCard->hide();
    if (crwSitesTpl)
        crwSitesTpl->hide();
    if (crwTplPreview)
        crwTplPreview->hide();
    FOfflineCard->setGeometry(pnlCrm->rect());
    FOfflineCard->show();
    FOfflineCard->raise();
}

// Turns the page to the "template chosen" state. Info that cannot be read leaves everything as it
// was. The raw text is stored rather than its parsed fields, because btnCreateNewSiteClick()
// parses it again and also needs it whole for the version check.
void TQxSiteGallery::ShowChosen(const QString &info)
{
    const std::optional<TQxTemplateInfo> chosen = ReadTemplateInfo(info);
    if (!chosen)
        return;
    nklStartMyWebSite->setProperty(kHelpKeyword, info);
    nklStartMyWebSite->setEnabled(true);
    nklStartMyWebSite->setProperty("Tag", 0);
    lblStartWebsiteTitle->setText(FormatText(_("Preview of the %s template"), chosen->Name.toUpper()));
    pnlViewport->show();
    nklBackToSitesTplList->show();
    nklStartBlankTheme->hide();
    sbtSortSL->hide();
}

void TQxSiteGallery::RefuseNavigation()
{
    ProgramServices().ShowMessage(_("Action not available in theme template preview"));
}

// The gallery

void TQxSiteGallery::cbxTplFilterChange()
{
    // Nothing is loaded while the frame is updating its controls or while another tab is current.
    if (FFrame.FUpdating || FFrame.FramePageControl->currentWidget() != FFrame.tabChooseTemplate)
        return;
    LoadTemplateGallery(QString(), GetUILanguage(), sbtSortSL->property(kHelpKeyword).toString());
}

// Starts a load and returns with the wait card up; the load watch later switches to the gallery or
// the offline card. CreateBrowsers() has to come first, since it sets FBase and makes the watch
// used below. ResetPage() at the end puts the buttons back to "nothing chosen".
void TQxSiteGallery::LoadTemplateGallery(const QString &ACategory, const QString &ALanguage,
                                         const QString &ASortKey)
{
    CreateBrowsers();
    FOfflineCard->hide();
    crwSitesTpl->hide();
    LoadWaitPage();
    if (FBase.isEmpty()) {
        // No gallery that may be shown: the offline card says so at once.
        ShowOfflineCard();
    } else {
        TQxTemplateGalleryQuery query;
        query.Base = FBase;
        query.Category = ACategory;
        query.Language = ALanguage;
        // Lightness runs from 0 to 255: a white window (255) counts as light, a dark grey of
        // #202020 (32) as dark.
        query.Dark = palette().color(QPalette::Window).lightness() < 128;
        // The colour goes without its leading number sign and in lower case: "#F0F0F0" becomes
        // "f0f0f0".
        query.BackgroundColor = palette().color(QPalette::Window).name().mid(1).toLower();
        query.Random = RandomString(8);
        query.Version = ProgramFileVersion();
        query.SortKey = ASortKey;
        FLoadWatch->Start(QUrl(TemplateGalleryAddress(query)));
    }
    ResetPage();
}

// Handles a choice made in the gallery: it picks the hint card, proposes the template's name as
// the site's name, and leaves the rest to ShowChosen(). Unreadable info changes nothing.
void TQxSiteGallery::WMCrmJsDialog(const QString &info)
{
    const std::optional<TQxTemplateInfo> chosen = ReadTemplateInfo(info);
    if (!chosen)
        return;
    CardPanelHint->setCurrentWidget(chosen->BackgroundVideo ? cpnlVideoTplInfo : cpnlTplInfo);
    edtNewSiteDirname->setText(chosen->Name);
    // setText() sends textChanged only when the text really differs. The direct call refreshes the
    // folder shown even when the name was already there.
    edtNewSiteDirnameChange();
    ShowChosen(info);
}

// Drops the choice and goes back to the list. The gallery view was only hidden, so it returns
// without a new load. The name, the folder shown and the stored info text are cleared here,
// because ResetPage() does not touch them.
void TQxSiteGallery::backToSitesTplList()
{
    if (crwTplPreview)
        crwTplPreview->hide();
    FWaitCard->hide();
    if (crwSitesTpl) {
        crwSitesTpl->show();
        crwSitesTpl->setFocus();
    }
    edtNewSiteDirname->clear();
    edtNewSiteDirnameChange();
    nklStartMyWebSite->setProperty(kHelpKeyword, QString());
    ResetPage();
}

void TQxSiteGallery::sbtSmartphoneViewClick(QToolButton *Sender)
{
    if (!crwTplPreview)
        return;
    // A null sender counts as tag -1, no particular device; nklNewSiteClick() passes it when the
    // wizard opens. A negative result makes the preview fill the panel.
    const int view = DeviceViewFor(Sender ? TagOf(Sender) : -1, pnlCrm->width());
    crwTplPreview->setProperty("Tag", view);
    pnlCrmResize();
}

// Lays out everything in the panel; CreateBrowsers(), the device buttons and the event filter all
// call it. The gallery and the two cards take the whole area, and the preview does too when its
// tag is negative.
void TQxSiteGallery::pnlCrmResize()
{
    const QRect area = pnlCrm->rect();
    if (crwSitesTpl)
        crwSitesTpl->setGeometry(area);
    FOfflineCard->setGeometry(area);
    FWaitCard->setGeometry(area);
    if (!crwTplPreview)
        return;
    const int view = TagOf(crwTplPreview);
    if (view < 0) {
        crwTplPreview->setGeometry(area);
        return;
    }
    // The device's width and the room of a scroll bar, as the page lays itself out for it.
    const int width = std::min(DeviceViewWidth(view) + style()->pixelMetric(QStyle::PM_ScrollBarExtent),
                               area.width());
    // The width was capped at the panel's. For a device 375 wide with a 15 pixel scroll bar it is
    // 390 in a panel of 800, but 300 in a panel of 300. The height is always the full panel.
    crwTplPreview->setGeometry(DeviceViewLeft(area.width(), width), 0, width, area.height());
}

void TQxSiteGallery::sbtSortSLClick()
{
    // The new key must be stored before the reload, because cbxTplFilterChange() reads it from the
    // button.
    sbtSortSL->setProperty(kHelpKeyword,
                           NextGallerySortKey(sbtSortSL->property(kHelpKeyword).toString()));
    cbxTplFilterChange();
}

void TQxSiteGallery::sbVideoH5BrowseClick()
{
    OpenTemplateDemoPage(ChosenTemplate());
}

// Command 1 goes back and 2 goes forward; other values are ignored, and so is everything while the
// preview is not the view shown.
void TQxSiteGallery::BrowserCommand(int command)
{
    if (!crwTplPreview || !crwTplPreview->isVisibleTo(pnlCrm))
        return;
    if (command == 1) {
        // An address with "/index-" in it, such as one ending in "/index-en.html", is where the
        // preview starts. Going back from there means returning to the gallery list, not stepping
        // through the browser's history.
        if (crwTplPreview->url().toString().contains(u"/index-"_s))
            backToSitesTplList();
        else
            crwTplPreview->back();
    } else if (command == 2) {
        crwTplPreview->forward();
    }
}

// Serves the panel, the preview view and the view's current render widget. Back and forward, by
// mouse button or key, return true so that the web engine does not act on them as well; everything
// else, resizes included, goes on to the base class.
bool TQxSiteGallery::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == pnlCrm && event->type() == QEvent::Resize) {
        // A narrowed preview keeps its device's width while that fits, else fills the panel.
        if (crwTplPreview && TagOf(crwTplPreview) >= 0 &&
            DeviceViewFor(TagOf(crwTplPreview), pnlCrm->width()) < 0)
            crwTplPreview->setProperty("Tag", -1);
        // The tag is settled before this call because the layout reads it. Once it has fallen to
        // -1, widening the panel does not bring the device width back; the user has to press a
        // device button again.
        pnlCrmResize();
    } else if (crwTplPreview &&
               (watched == crwTplPreview || watched == crwTplPreview->focusProxy())) {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto button = static_cast<QMouseEvent *>(event)->button();
            if (button == Qt::BackButton || button == Qt::ForwardButton) {
                BrowserCommand(button == Qt::BackButton ? 1 : 2);
                return true;
            }
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Back || key == Qt::Key_Forward) {
                BrowserCommand(key == Qt::Key_Back ? 1 : 2);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The wizard

void TQxSiteGallery::nklNewSiteClick()
{
    TQxMainServices &services = QxMainServices();
    // No new site is begun while a publication is running; a beep is the only answer.
    if (services.FPublishing) {
        FFrame.FBeep();
        return;
    }
    CreateBrowsers();
    // Puts the preview's view back to the choice for no particular device, so the browsers must
    // have been made by the line above.
    sbtSmartphoneViewClick(nullptr);
    FFrame.FramePageControl->setCurrentWidget(FFrame.tabChooseTemplate);
    CardPanelHint->setCurrentWidget(cpnlTplIntro);
    edtNewSiteDirname->clear();
    FOptions.FillLocales();
    // Called last, once the tab is current, the name is empty and the languages are listed.
    FFrame.FramePageControlChange();
}

// Refreshes the path shown from the root folder, the name typed and whether the default site is
// replaced. It only displays: the root folder itself stays unchanged and is checked when the site
// is made.
void TQxSiteGallery::edtNewSiteDirnameChange()
{
    edtNewSiteRootPath->setText(NewSiteFolderDisplay(
        FMainForm.FNewSiteRootPath, edtNewSiteDirname->text(), ReplacesDefaultSite()));
}

void TQxSiteGallery::btnBrowseSiteFolderClick()
{
    QFileDialog dialog(this, _("Select a folder"));
    dialog.setObjectName(u"dlgBrowseSiteFolder"_s);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    if (!FMainForm.FNewSiteRootPath.isEmpty())
        dialog.setDirectory(FMainForm.FNewSiteRootPath);
    if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // Cancelling has already returned, so the root is replaced only by a folder really picked. It
    // is stored with its trailing separator, and the path shown is refreshed at once.
    FMainForm.FNewSiteRootPath = IncludeTrailingBackslash(dialog.selectedFiles().constFirst());
    edtNewSiteDirnameChange();
}

void TQxSiteGallery::nklCancelClick()
{
    if (!FFrame.IsSidePanelVisible())
        FFrame.ShowSidePanel(true);
    FMainForm.GotoFrame(20, 0);
}

void TQxSiteGallery::btnBackToStartNewSiteClick()
{
    FFrame.FramePageControl->setCurrentWidget(FFrame.tabChooseTemplate);
    CardPanelHint->setCurrentWidget(cpnlTplIntro);
}

// Called back by the download once the size is known. It hides the controls with which the user
// could leave the page or start a second time while btnCreateNewSiteClick() is still running.
void TQxSiteGallery::OnLoadTplWorkBegin(qint64 AWorkCountMax)
{
    for (QWidget *control :
         {static_cast<QWidget *>(FOptions.btnBackToStartNewSite),
          static_cast<QWidget *>(nklBackToSitesTplList), static_cast<QWidget *>(sbtSortSL),
          static_cast<QWidget *>(nklStartMyWebSite), static_cast<QWidget *>(nklCancel),
          static_cast<QWidget *>(FOptions.btnCancelNewSite),
          static_cast<QWidget *>(FOptions.btnCreateNewSite)})
        control->hide();
    nklStartBlankTheme->show();
    lblDownloadTemplate->show();
    // Painted at once rather than on the next pass of the event loop, since the click handler that
    // runs the download has not returned yet.
    lblDownloadTemplate->repaint();
    // A progress bar's range is an int: a size beyond it shows as a busy bar.
    pgbDownloadTemplate->setRange(0, AWorkCountMax > 0 && AWorkCountMax <= INT_MAX
                                         ? int(AWorkCountMax)
                                         : 0);
    pgbDownloadTemplate->setValue(0);
    pgbDownloadTemplate->show();
}

void TQxSiteGallery::OnLoadTplWork(qint64 AWorkCount)
{
    // A maximum of 0 is the busy bar, which takes no value. Otherwise the count is capped at the
    // maximum, which also keeps it within an int: with a maximum of 1000, a count of 1200 shows as
    // 1000.
    if (pgbDownloadTemplate->maximum() > 0)
        pgbDownloadTemplate->setValue(int(std::min<qint64>(AWorkCount, pgbDownloadTemplate->maximum())));
}

// Brings back what OnLoadTplWorkBegin() hid, except the sort button, which stays hidden as it does
// whenever a template is chosen.
void TQxSiteGallery::OnLoadTplWorkEnd()
{
    lblDownloadTemplate->hide();
    pgbDownloadTemplate->hide();
    nklStartBlankTheme->hide();
    sbtSortSL->hide();
    for (QWidget *control :
         {static_cast<QWidget *>(FOptions.btnBackToStartNewSite),
          static_cast<QWidget *>(nklBackToSitesTplList), static_cast<QWidget *>(nklStartMyWebSite),
          static_cast<QWidget *>(FOptions.btnCancelNewSite),
          static_cast<QWidget *>(FOptions.btnCreateNewSite)})
        control->show();
    // The first site replaces the default one: leaving stays impossible.
    nklCancel->setVisible(!QxMainServices().FNewDefaultSite);
}

// The blank button needs no choice, so it skips the tag test. The flag is kept in the frame
// because btnCreateNewSiteClick() reads it there, also when the options form's Continue button
// calls that method directly and the last value set applies.
void TQxSiteGallery::nklStartMyWebsiteClick(QObject *Sender)
{
    if (Sender == nklStartBlankTheme) {
        FFrame.FStartBlankTheme = true;
    } else {
        if (TagOf(nklStartMyWebSite) == 1) {
            ShowInfoOrQuestion(_("Please select a template in the list before to start your "
                                 "website."));
            return;
        }
        FFrame.FStartBlankTheme = false;
    }
    btnCreateNewSiteClick();
}

void TQxSiteGallery::Refuse(const QString &message)
{
    FFrame.FBeep();
    qxMessageDlg(message, mtWarning, TQxMsgDlgButtons::OK);
}

// Makes the site in a fixed order: check the target, choose between replacing and adding, get the
// archive, restore it, then adapt the open site. If a step up to the restore fails, the method
// returns without leaving the page, so the user can try again.
void TQxSiteGallery::btnCreateNewSiteClick()
{
    TQxMainServices &services = QxMainServices();
    const TQxNewSiteTarget target = CheckNewSiteTarget(edtNewSiteDirname->text(),
                                                       FMainForm.FNewSiteRootPath);
    if (target.Refusal != TQxNewSiteRefusal::None) {
        Refuse(NewSiteRefusalMessage(target.Refusal, target.RootPath));
        // Each refusal leads to where it can be put right: the folder dialog, the default sites
        // folder, or the name field. Nothing is retried from here; the user has to press the
        // button again.
        switch (target.Refusal) {
        case TQxNewSiteRefusal::NoLocation:
            btnBrowseSiteFolderClick();
            break;
        case TQxNewSiteRefusal::LocationMissing:
            FMainForm.FNewSiteRootPath = services.SitesDir();
            edtNewSiteDirnameChange();
            break;
        default:
            edtNewSiteDirname->setFocus();
            break;
        }
        return;
    }
    FMainForm.FNewSiteRootPath = target.RootPath;

    // With the default site pending or the open site empty, the new one goes into the open site's
    // folder; otherwise it gets a folder of its own.
    const bool replace = services.FNewDefaultSite || services.IsSiteEmpty();
    const bool blank = FFrame.FStartBlankTheme;
    const QString info = ChosenTemplate();
    const std::optional<TQxTemplateInfo> chosen = ReadTemplateInfo(info);
    // Past this test a template that is not blank is known to have readable info, which the use of
    // chosen->Name below relies on.
    if (!blank && (!chosen || !TQxSite::CheckTemplateVer(info)))
        return;

    const QVariant locale = FOptions.cbxNewSiteLocales->currentData();
    const QString language = NewSiteLanguage(locale.isValid() ? locale.toUInt() : 0, GetUILanguage());
    // Stored before the restore because RestoreTemplate() builds the folder from it and
    // AdaptNewSite() gives it to the site.
    FMainForm.FNewSiteName = edtNewSiteDirname->text();

    // Disabled before processEvents(), which may deliver a waiting click and would otherwise enter
    // this method a second time.
    nklStartMyWebSite->setEnabled(false);
    nklBackToSitesTplList->hide();
    nklStartBlankTheme->show();
    sbtSortSL->hide();
    QCoreApplication::processEvents();

    const QString name = blank ? u"defaultV13"_s : chosen->Name;
    QString archive;
    bool made = false;
    {
        TNKWaitCursor wait;
        bool present = false;
        if (blank) {
            // The blank theme is a local archive in the program's templates folder, so nothing is
            // downloaded.
            archive = ProgramServices().TemplatesDir() + u"themes/defaultV13.wga"_s;
            present = QFileInfo(archive).isFile();
        } else {
            // The program's temporary folder may have gone since the start.
            QDir().mkpath(ProgramServices().TempDir());
            archive = GetAppTempFileName(u"_nk"_s);
            // The tests run from left to right, so without a temporary name or a gallery address
            // no transfer is tried. A template called "Sport" is fetched from the base address
            // followed by "Sport/Sport.wga".
            present = !archive.isEmpty() && !FBase.isEmpty() &&
                      HTTPDownloadToFile(
                          FBase + name + u'/' + name + u".wga"_s, archive,
                          kTemplateConnectTimeoutMs,
                          [this](qint64 max) { OnLoadTplWorkBegin(max); },
                          [this] { OnLoadTplWorkEnd(); },
                          [this](qint64 count) { OnLoadTplWork(count); });
        }
        if (!present)
            ProgramServices().ShowMessage(
                FormatText(_("Unable to download the template %s."), name.toUpper()));
        else
            made = RestoreTemplate(archive, replace);
    }
    // Only the downloaded copy is deleted, whether or not the restore worked. The blank archive
    // belongs to the program and is needed for the next site.
    if (!blank && !archive.isEmpty())
        QFile::remove(archive);
    // The buttons return to the "template chosen" state after success and failure alike, so a
    // failed attempt can be repeated.
    nklStartMyWebSite->setEnabled(true);
    nklBackToSitesTplList->show();
    nklStartBlankTheme->hide();
    sbtSortSL->hide();
    if (!made)
        return;

    AdaptNewSite(language);
    // Cleared only after a success: after a failure the next attempt still replaces the default
    // site. From here on ResetPage() shows the Cancel button and allows another folder.
    services.FNewDefaultSite = false;
    FMainForm.GotoFrame(40, 0);
    FMainForm.EnableBuildButtons(true, true, true);
    FMainForm.EnabledStepButtons(true, true, true, true, true);
}

// Restores the archive into the open site's folder or a new one, and returns true only when a site
// is open afterwards without an error. AdaptNewSite() relies on that site being the current one.
bool TQxSiteGallery::RestoreTemplate(const QString &archive, bool replace)
{
    TQxMainServices &services = QxMainServices();
    // The template's own repository stays out of the user's site. The copy made without it
    // lives in a folder of its own that goes with it.
    QTemporaryDir scratch;
    // Starts with the temporary folder's own error, the one to show if that folder could not be
    // made. If it was made, the copying step receives the same variable for its own error.
    QString error = scratch.errorString();
    const QString source =
        scratch.isValid() ? TemplateArchiveWithoutRepository(archive, scratch.path(), &error)
                          : QString();
    if (source.isEmpty()) {
        ProgramServices().ShowMessage(_("Error") + u" ("_s + error + u')');
        return false;
    }

    TQxRestoreRequest request;
    request.ArchiveFileName = source;
    request.IntoCurrentSite = replace;
    if (replace) {
        if (!services.FCurrentSite)
            return false;
        request.SiteFolder = services.FCurrentSite->FDirRoot;
    } else {
        // The folder name is made by NewSiteWebSafeName(), while the name as typed goes separately
        // in the request, so the two may differ.
        request.SiteFolder = IncludeTrailingBackslash(FMainForm.FNewSiteRootPath) +
                             IncludeTrailingBackslash(NewSiteWebSafeName(FMainForm.FNewSiteName));
        request.NewSiteName = FMainForm.FNewSiteName;
    }
    const TQxRestoreHost host = MainWindowRestoreHost(FMainForm);

    // The main window is disabled for the length of the restore. The enabling call must stay
    // directly behind it, ahead of the returns and the message box below.
    ProgramServices().SetMainWindowEnabled(false);
    const TQxRestoreOutcome outcome = ::RestoreArchive(request, host);
    ProgramServices().SetMainWindowEnabled(true);
    // An error text counts as a failure even when the outcome says restored, and so does having no
    // current site, which the next lines use.
    if (!outcome.Restored || !outcome.Error.isEmpty() || !services.FCurrentSite) {
        ProgramServices().ShowMessage(_("An Error occurred. Restore operation aborted.") +
                                      u"\r\n\r\n"_s + outcome.Error);
        return false;
    }

    // The current site is read again here, as the restore may have put another object in its
    // place. Its template.ini is then deleted; a failure to do so is ignored.
    TQxSite *site = services.FCurrentSite;
    QFile::remove(IncludeTrailingBackslash(site->FDirRoot) + u"template.ini"_s);
    return true;
}

// Fits the restored template to the user's choices and saves it. The reduction to one language
// comes first because it can change the title, which is then set back to the name typed.
void TQxSiteGallery::AdaptNewSite(const QString &language)
{
    TQxMainServices &services = QxMainServices();
    TQxSite *site = services.FCurrentSite;
    if (!site)
        return;
    TNKWaitCursor wait;
    site->ConvertToMonoLang(language);
    // The reduction makes the template's title in that language the site's: the name the user
    // typed has to win.
    if (!FMainForm.FNewSiteName.isEmpty() && site->Name() != FMainForm.FNewSiteName)
        site->SetName(FMainForm.FNewSiteName);
    FMainForm.FillLangList();
    site->UpdateTemplateData();

    site->FML_LCID = quint32(site->SiteLCID());
    site->FML_LoadLCFiles();
    const bool gdpr = FOptions.chkNewSiteComplyToGDPR->isChecked();
    // Only the last topic is looked at, and only if it is a page and the user asked for both
    // compliance and a contact page. The count test keeps the index from becoming -1 on an empty
    // list.
    if (gdpr && FOptions.chkNewTopicContact->isChecked() && site->FTopicList &&
        site->FTopicList->Count() > 0) {
        TQxTopic *last = site->FTopicList->Topic(site->FTopicList->Count() - 1);
        if (last && last->GetType() == u"page"_s)
            MakeFormCompliantToGDPR(*last);
    }
    site->SetComplyToGDPR(gdpr);
    site->SetOrganizationName(edtNewSiteDirname->text());
    site->SetOrganizationAddress(FOptions.mmoOrganizationContact->toPlainText());
    // Index -1 means that no country is selected, and the site then keeps the one it has.
    // Otherwise the value part is stored: "France=FR" gives "FR".
    if (FOptions.cbxNewSiteCountry->currentIndex() >= 0)
        site->SetSC_StoreCnt(
            TQxCaptionValueCombo::ValueOf(FOptions.cbxNewSiteCountry->currentText()));

    TCustomIniFile &settings = ProgramServices().Settings();
    FOptions.edtNewSiteEmail->setText(
        settings.ReadString(u"DlgIServCap"_s, u"EMail"_s, QString()));
    const QString email = NewSiteOrderEmail(FOptions.edtNewSiteEmail->text(),
                                            FAccountEmail ? FAccountEmail() : QString());
    FOptions.edtNewSiteEmail->setText(email);
    // With no address found, neither the settings nor the site's order form is written, so an
    // empty text does not replace what is there.
    if (!email.isEmpty()) {
        settings.WriteString(u"DlgIServCap"_s, u"EMail"_s, email);
        site->SetOrderFormEmail(email);
    }
    site->SetUseSEButton(true);
    site->SetModified(true);
    // A failed save is only reported: the site stays open, and btnCreateNewSiteClick() still moves
    // on to the next step.
    if (!site->Save())
        ProgramServices().ShowMessage(_("Error") + u" ("_s + site->SaveError() + u')');
}
