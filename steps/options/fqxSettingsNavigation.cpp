// The site navigation page and the smartphone page of the options step.
#include "steps/options/fqxMainFrameSettings.h"
#include "steps/options/uqxSettingsControls.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/widgets/sNKControls.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "app/sNKColorBox.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"
#include "model/uqxMainServices.h"
#include "steps/options/uqxSettingsRules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

using QxSettingsControls::Box;
using QxSettingsControls::Heading;

QPushButton *Button(QWidget *parent, QLayout *layout, const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1StringView(name));
    layout->addWidget(button);
    return button;
}

// The address is worked out at the click, not when the page is built. The button is also the
// context of the connection, which therefore ends with it.
QPushButton *HelpButton(QWidget *parent, QLayout *layout, const char *name, int link)
{
    auto *button = Button(parent, layout, name, u"?"_s);
    button->setFixedWidth(28);
    QObject::connect(button, &QPushButton::clicked, button,
                     [link] { ShellOpenURL(GetWebLinkURL(link)); });
    return button;
}

// A panel holding "text [list] px" under its box.
QFrame *WidthPanel(QWidget *parent, QLayout *layout, const char *name, const QString &text,
                   QComboBox *&list, const char *listName, const QStringList &entries)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(QLatin1StringView(name));
    auto *row = new QHBoxLayout(panel);
    // The indent of 24 pixels sets the panel under its check box as a dependent option; the other
    // panels of these pages use the same value.
    row->setContentsMargins(24, 0, 0, 0);
    row->addWidget(new QLabel(text, panel));
    // The new list is handed back through the reference, which sets the frame's member. This has
    // to happen before the member is copied into a table of connections further down in
    // BuildSmartphoneTab.
    list = new QComboBox(panel);
    list->setObjectName(QLatin1StringView(listName));
    // The entries are bare numbers and the unit stands in a label of its own. The chosen text is
    // stored in the site as it is and compared with the entries again on loading.
    list->addItems(entries);
    row->addWidget(list);
    row->addWidget(new QLabel(u"px"_s, panel));
    row->addStretch();
    layout->addWidget(panel);
    return panel;
}

// Shared by the full-screen and the floating-object lists. The site stores the text of an entry
// and not its index, so new widths can be added without shifting the stored choices.
const QStringList kSmallWidths = {u"200"_s, u"300"_s, u"400"_s, u"420"_s, u"460"_s, u"480"_s,
                                  u"520"_s, u"560"_s, u"640"_s, u"680"_s, u"720"_s, u"768"_s,
                                  u"800"_s, u"860"_s, u"980"_s, u"1024"_s, u"1180"_s, u"1280"_s};

} // namespace

// Builds the page and connects it at the end, once the widgets have their first contents. The page
// must already be a scroll area whose widget has a QVBoxLayout. The values of a site are filled in
// by the Load methods below.
void TQxMainFrameSettings::BuildNavigationTab()
{
    auto *page = qobject_cast<QScrollArea *>(PageOfEntry(u"lylSiteNavigation"_s));
    QWidget *body = page->widget();
    auto *layout = static_cast<QVBoxLayout *>(body->layout());
    TQxSite *openSite = QxMainServices().FCurrentSite;

    Heading(body, layout, _("Site menu"));
    QString menuAdvice = _("Your menu should be as compact as possible to facilitate its "
                           "readability and the navigation of your site. A maximum of %d main "
                           "buttons is recommended, with short texts no longer than %d characters "
                           "per button.");
    // Each replacement takes the first %d that is left, so the button count has to be filled in
    // before the text length. With limits of 7 and 20, say, the first call puts in 7 and the
    // second finds the remaining placeholder for 20. A translation must keep both, in this order.
    menuAdvice.replace(menuAdvice.indexOf(u"%d"_s), 2, QString::number(GetMenuBtnMaxCount()));
    menuAdvice.replace(menuAdvice.indexOf(u"%d"_s), 2, QString::number(GetMenuBtnTextMaxLen()));
    lblSiteMenu = new QLabel(menuAdvice, body);
    lblSiteMenu->setObjectName(u"lblSiteMenu"_s);
    lblSiteMenu->setWordWrap(true);
    layout->addWidget(lblSiteMenu);
    btnEditMenu = Button(body, layout, "btnEditMenu", _("Edit menu"));
    layout->setAlignment(btnEditMenu, Qt::AlignLeft);

    Heading(body, layout, _("Page end"));
    Label18 = new QLabel(_("The page footer of your site can contain several links to your topics "
                           "and therefore can be used as a secondary menu to reduce the size of "
                           "your main menu.") +
                             u' ' + _("Adjust number and width of each section :"),
                         body);
    Label18->setObjectName(u"Label18"_s);
    Label18->setWordWrap(true);
    layout->addWidget(Label18);
    auto *footers = new QHBoxLayout;
    btnGotoFatFooter = Button(body, footers, "btnGotoFatFooter", _("Fat Footer"));
    btnGotoSmallFooter = Button(body, footers, "btnGotoSmallFooter", _("Small Footer"));
    footers->addStretch();
    layout->addLayout(footers);

    // One caption for two places, the heading and the button beneath it, put together from two
    // texts that are translated separately.
    const QString scroll = ScrollButtonsCaption(_("Back to top"), _("Button \"scroll down\""));
    NKLabel24 = Heading(body, layout, scroll);
    NKLabel24->setObjectName(u"NKLabel24"_s);
    auto *label10 = new QLabel(
        _("A button \"back to top\" is a button automatically displayed in the right bottom "
          "corner of your website pages to facilitate a quick return to top of the pages, and "
          "particularly the site menu."),
        body);
    label10->setWordWrap(true);
    layout->addWidget(label10);
    btnBackToTopBtn = Button(body, layout, "btnBackToTopBtn", scroll);
    layout->setAlignment(btnBackToTopBtn, Qt::AlignLeft);

    QString intro = _("An introduction/agreement page");
    // Drops the first word, the article: "An introduction/agreement page" becomes
    // "introduction/agreement page" and then gets its capital. A translation of a single word
    // leaves nothing, and the test below keeps intro[0] from reading an empty string.
    intro = intro.section(u' ', 1);
    if (!intro.isEmpty())
        intro[0] = intro[0].toUpper();
    lylSitePageIntroTitle = Heading(body, layout, intro);
    lylSitePageIntroTitle->setObjectName(u"lylSitePageIntroTitle"_s);
    htmSitePageIntroLabel = new TDzHTMLText(body);
    htmSitePageIntroLabel->setObjectName(u"htmSitePageIntroLabel"_s);
    // The page can be built while no site is open, and the text then starts empty.
    // LoadIntroPageButton sets it again for the site that is loaded.
    htmSitePageIntroLabel->SetText(openSite ? openSite->GetAdviceMsg(10, true, true) : QString());
    layout->addWidget(htmSitePageIntroLabel);
    // The caption depends on whether the site has an introduction page, so it stays empty until
    // LoadIntroPageButton runs.
    btnSitePageIntro = Button(body, layout, "btnSitePageIntro", QString());
    layout->setAlignment(btnSitePageIntro, Qt::AlignLeft);

    auto *linkHead = new QHBoxLayout;
    Heading(body, linkHead, _("Paragraph link"));
    HelpButton(body, linkHead, "btnParagLinkBtnHelp", 96);
    linkHead->addStretch();
    layout->addLayout(linkHead);
    auto *label68 = new QLabel(
        _("A paragraph link button is a button that automatically appears when hovering a "
          "paragraph title. By clicking on it, visitors of your site will know the URL of the "
          "link directly pointing to this paragraph of your website."),
        body);
    label68->setWordWrap(true);
    layout->addWidget(label68);
    chkShowParagLinkBtn =
        Box(body, layout, "chkShowParagLinkBtn", _("Show the paragraphs' link button"));
    pnlParagLinkBtn = new QFrame(body);
    pnlParagLinkBtn->setObjectName(u"pnlParagLinkBtn"_s);
    auto *linkPanel = new QVBoxLayout(pnlParagLinkBtn);
    linkPanel->setContentsMargins(24, 0, 0, 0);
    // Both radio buttons have the panel as their parent, which makes them exclude each other
    // without a button group and keeps them apart from other radio buttons on the page.
    rbtOpenParagLink = new QRadioButton(
        _("Show the link in the address bar of the web browser"), pnlParagLinkBtn);
    rbtOpenParagLink->setObjectName(u"rbtOpenParagLink"_s);
    rbtCopyParagLink = new QRadioButton(_("Copy the link to the clipboard"), pnlParagLinkBtn);
    rbtCopyParagLink->setObjectName(u"rbtCopyParagLink"_s);
    linkPanel->addWidget(rbtOpenParagLink);
    linkPanel->addWidget(rbtCopyParagLink);
    layout->addWidget(pnlParagLinkBtn);

    auto *scrollHead = new QHBoxLayout;
    Heading(body, scrollHead, _("Site scrollbar"));
    lblNewScrollbars = new QLabel(_("New !"), body);
    lblNewScrollbars->setObjectName(u"lblNewScrollbars"_s);
    scrollHead->addSpacing(16);
    scrollHead->addWidget(lblNewScrollbars);
    scrollHead->addStretch();
    layout->addLayout(scrollHead);
    // The options go under the box so that the page stays as narrow as its texts.
    auto *scrollRow = new QHBoxLayout;
    // The box goes straight into the page's layout, while the row created above is added after it
    // is filled. That puts the options below the box, although their row was made first.
    chkUseCustomScrollbars =
        Box(body, layout, "chkUseCustomScrollbars", _("Custom configuration"));
    AutoSizeCheckBox(chkUseCustomScrollbars);
    scrollRow->addSpacing(24);
    pnlScrollbarsOptions = new QFrame(body);
    pnlScrollbarsOptions->setObjectName(u"pnlScrollbarsOptions"_s);
    auto *options = new QHBoxLayout(pnlScrollbarsOptions);
    options->addWidget(new QLabel(_("Size"), pnlScrollbarsOptions));
    cbxScrollbarWidth = new QComboBox(pnlScrollbarsOptions);
    cbxScrollbarWidth->setObjectName(u"cbxScrollbarWidth"_s);
    // The order counts: the handler stores "thin" for index 1 and an empty string otherwise, and
    // LoadScrollbars goes the opposite way.
    cbxScrollbarWidth->addItems({_("Default"), _("Small")});
    options->addWidget(cbxScrollbarWidth);
    options->addWidget(new QLabel(_("Buttons"), pnlScrollbarsOptions));
    lycScrollbarThumbColor = new TNKColorBox(pnlScrollbarsOptions);
    lycScrollbarThumbColor->setObjectName(u"lycScrollbarThumbColor"_s);
    options->addWidget(lycScrollbarThumbColor);
    options->addWidget(new QLabel(_("Background"), pnlScrollbarsOptions));
    lycScrollbarBkgColor = new TNKColorBox(pnlScrollbarsOptions);
    lycScrollbarBkgColor->setObjectName(u"lycScrollbarBkgColor"_s);
    options->addWidget(lycScrollbarBkgColor);
    scrollRow->addWidget(pnlScrollbarsOptions);
    scrollRow->addStretch();
    layout->addLayout(scrollRow);

    connect(btnEditMenu, &QPushButton::clicked, this, [this] { btnEditMenuClick(); });
    connect(btnGotoFatFooter, &QPushButton::clicked, this, [this] { GotoTopics(-17); });
    connect(btnGotoSmallFooter, &QPushButton::clicked, this, [this] { GotoTopics(-18); });
    connect(btnBackToTopBtn, &QPushButton::clicked, this, [this] {
        TQxDialogGoTopButtonArgs args;
        args.AOwner = this;
        OpenDialogGoTopButton(args);
    });
    connect(btnSitePageIntro, &QPushButton::clicked, this, [this] { btnSitePageIntroClick(); });
    connect(chkShowParagLinkBtn, &QCheckBox::toggled, this, [this](bool on) {
        // The panel follows the box outside the edit, so this part does not depend on a site being
        // open. LoadParagLinkAndSmartphone repeats it, because an unchanged box emits no signal.
        EnableControls(pnlParagLinkBtn, {}, on, true);
        EditSite([on](TQxSite &site) { site.SetShowParagLinkBtn(on); });
    });
    // No loading test here: the setter compares first, so the loading pass writes nothing.
    for (QRadioButton *button : {rbtOpenParagLink, rbtCopyParagLink})
        connect(button, &QRadioButton::toggled, this, [this](bool on) {
            // A switch makes both radio buttons emit, one going off and one going on. Acting on
            // the second alone writes the choice once, when the pair is already in its new state.
            if (!on)
                return;
            if (TQxSite *current = QxMainServices().FCurrentSite)
                current->SetParagLinkButtonAction(rbtCopyParagLink->isChecked() ? u"copy"_s
                                                                                : u"open"_s);
        });
    connect(chkUseCustomScrollbars, &QCheckBox::toggled, this, [this](bool on) {
        EnableControls(pnlScrollbarsOptions, {}, on, true);
        EditSite([on](TQxSite &current) { current.SetUseCustomScrollbars(on); });
    });
    // The activated signal comes from the user's choice and not from setCurrentIndex(), so
    // LoadScrollbars can set the list without writing to the site.
    connect(cbxScrollbarWidth, &QComboBox::activated, this, [this](int index) {
        EditSite([index](TQxSite &current) {
            current.SetScrollbarsWidth(index == 1 ? u"thin"_s : QString());
        });
    });
    connect(lycScrollbarThumbColor, &TNKColorBox::OnChange, this, [this] {
        // Stored as HTML colour text, which is why LoadScrollbars converts it with HTMLToColor.
        // The browser bar colour on the smartphone page is kept as a number instead.
        const QString color = lycScrollbarThumbColor->SelectedHTML();
        EditSite([color](TQxSite &current) { current.SetScrollbarsThumbColor(color); });
    });
    connect(lycScrollbarBkgColor, &TNKColorBox::OnChange, this, [this] {
        const QString color = lycScrollbarBkgColor->SelectedHTML();
        EditSite([color](TQxSite &current) { current.SetScrollbarsBkgColor(color); });
    });
}

// Builds the page in three steps: the bar colours, the phone number switch, then the rules with
// their panels. The connections come last, with tables for the controls that behave alike, after
// the members they copy have been set.
void TQxMainFrameSettings::BuildSmartphoneTab()
{
    auto *page = qobject_cast<QScrollArea *>(PageOfEntry(u"lylSmartPhone"_s));
    QWidget *body = page->widget();
    auto *layout = static_cast<QVBoxLayout *>(body->layout());

    const QString safari = _("Status' bar color on Safari");
    QString phones = _("Chrome, Firefox OS, Android and Windows phones");
    // The "and" of the phrase is swapped for its separate translation, with the spaces kept around
    // it, so the list of names still reads properly when the phrase itself has no translation.
    phones.replace(u" and "_s, u' ' + _("and") + u' ');
    QString browser = safari;
    // The label is made from the Safari one by exchanging the name: "Status' bar color on Safari"
    // becomes "Status' bar color on Chrome, Firefox OS, Android and Windows phones". The
    // translation has to keep the word "Safari" for this to work.
    browser.replace(u"Safari"_s, phones);
    auto *colors = new QHBoxLayout;
    lblBrowserNavbarColor = new QLabel(browser, body);
    lblBrowserNavbarColor->setObjectName(u"lblBrowserNavbarColor"_s);
    colors->addWidget(lblBrowserNavbarColor);
    lycBrowserNavbarColor = new TNKColorBox(body);
    lycBrowserNavbarColor->setObjectName(u"lycBrowserNavbarColor"_s);
    colors->addWidget(lycBrowserNavbarColor);
    HelpButton(body, colors, "btnBrowserColorHelp", 65);
    colors->addStretch();
    layout->addLayout(colors);
    auto *safariRow = new QHBoxLayout;
    lblSafariNavbarColor = new QLabel(safari, body);
    lblSafariNavbarColor->setObjectName(u"lblSafariNavbarColor"_s);
    safariRow->addWidget(lblSafariNavbarColor);
    cbxSafariNavbarColor = new QComboBox(body);
    cbxSafariNavbarColor->setObjectName(u"cbxSafariNavbarColor"_s);
    // The handler and LoadBrowserColors both rely on this order: 0 stores an empty string, 1
    // "black" and 2 "black-translucent". The captions are translated, so they cannot serve as the
    // stored values.
    cbxSafariNavbarColor->addItems({_("Default"), _("Black"), _("Black-translucent")});
    safariRow->addWidget(cbxSafariNavbarColor);
    safariRow->addStretch();
    layout->addLayout(safariRow);

    Heading(body, layout, _("Phone number"));
    auto *phoneRow = new QHBoxLayout;
    chkNoPhoneDetection =
        Box(body, phoneRow, "chkNoPhoneDetection", _("Disable automatic phone number linking"));
    HelpButton(body, phoneRow, "btnNoPhoneDetection", 68);
    phoneRow->addStretch();
    layout->addLayout(phoneRow);

    lylSiteMobileNav = Heading(body, layout, RulesHeading(_("Errors && Rules")));
    lylSiteMobileNav->setObjectName(u"lylSiteMobileNav"_s);
    // Adds one rule to the page, a box with its help button, and returns the box for the caller to
    // keep. It captures the local layout by reference, so it is of use only while this method
    // runs.
    auto boxRow = [&](const char *name, const QString &caption, const char *help, int link) {
        auto *row = new QHBoxLayout;
        QCheckBox *box = Box(body, row, name, caption);
        HelpButton(body, row, help, link);
        row->addStretch();
        layout->addLayout(row);
        return box;
    };
    chkNoMobileParallax = boxRow("chkNoMobileParallax",
                                 _("Deactivate parallax effects on some smartphones"),
                                 "btnNoMobileParallaxHlp", 67);
    // This panel has a shorter list of its own, from 400 to 1180, instead of kSmallWidths. The
    // call also sets cbxMinWidthParallax, which the table of lists below reads.
    pnlNoMobileParallax = WidthPanel(
        body, layout, "pnlNoMobileParallax", _("No parallax effects for width screen devices below"),
        cbxMinWidthParallax, "cbxMinWidthParallax",
        {u"400"_s, u"480"_s, u"560"_s, u"640"_s, u"768"_s, u"800"_s, u"980"_s, u"1024"_s,
         u"1180"_s});
    chkNoMobileFullVH = boxRow("chkNoMobileFullVH",
                               _("Deactivate full screen height effects on some smartphones"),
                               "btnNoMobileFullVHhlp", 67);
    pnlNoMobileFullVH = WidthPanel(body, layout, "pnlNoMobileFullVH",
                                   _("No full screen effects for screen devices below"),
                                   cbxMinWidthFullVH, "cbxMinWidthFullVH", kSmallWidths);
    chkNoMobileFloatObject = boxRow(
        "chkNoMobileFloatObject",
        _("Disable text effect wrapped around images (and other objects) on smartphones"),
        "btnNoMobileFloatObjectHlp", 84);
    pnlNoMobileFloatObject = WidthPanel(
        body, layout, "pnlNoMobileFloatObject",
        _("No floating objects inside the texts for the devices with width below"),
        cbxNoMobileFloatWidth, "cbxNoMobileFloatWidth", kSmallWidths);
    chkNoMobileParagEffect = boxRow("chkNoMobileParagEffect",
                                    _("Deactivate paragraph animations on smartphones"),
                                    "btnNoMobileParagEffectHlp", 67);
    chkNoBkgVideoOnSmarphones = boxRow("chkNoBkgVideoOnSmarphones",
                                       _("Deactivate background videos on smartphones"),
                                       "btnNoBkgVideoOnSmarphonesHlp", 78);
    chkLowResMobileAnim = boxRow("chkLowResMobileAnim",
                                 _("Force users to rotate their smartphones in landscape mode "
                                   "when screen width is too low"),
                                 "btnLowResMobileHlp", 67);
    // Built by hand, as it holds a free number instead of a list, but with the same indent and
    // unit label as WidthPanel.
    pnlLowResMobile = new QFrame(body);
    pnlLowResMobile->setObjectName(u"pnlLowResMobile"_s);
    auto *lowRes = new QHBoxLayout(pnlLowResMobile);
    lowRes->setContentsMargins(24, 0, 0, 0);
    lowRes->addWidget(new QLabel(
        _("Display a landscape animation if smartphone width used in portrait is below"),
        pnlLowResMobile));
    edtLowResMobile = new QLineEdit(pnlLowResMobile);
    edtLowResMobile->setObjectName(u"edtLowResMobile"_s);
    // Keeps the entry to digits from 0 to 99999. An empty field counts as unfinished input and is
    // not blocked, so the handler of textChanged can receive an empty text.
    edtLowResMobile->setValidator(new QIntValidator(0, 99999, edtLowResMobile));
    edtLowResMobile->setMaximumWidth(80);
    lowRes->addWidget(edtLowResMobile);
    lowRes->addWidget(new QLabel(u"px"_s, pnlLowResMobile));
    lowRes->addStretch();
    layout->addWidget(pnlLowResMobile);

    connect(lycBrowserNavbarColor, &TNKColorBox::OnChange, this, [this] {
        // The value is read before the edit and copied into it. LoadBrowserColors turns the same
        // number back into a TColor.
        const int color = int(lycBrowserNavbarColor->Selected());
        EditSite([color](TQxSite &site) { site.SetBrowserNavbarColor(color); });
    });
    connect(cbxSafariNavbarColor, &QComboBox::activated, this, [this](int index) {
        EditSite([index](TQxSite &site) {
            site.SetSafariNavbarColor(index == 1   ? u"black"_s
                                      : index == 2 ? u"black-translucent"_s
                                                   : QString());
        });
    });
    connect(chkNoPhoneDetection, &QCheckBox::toggled, this, [this](bool on) {
        EditSite([on](TQxSite &site) { site.SetNoPhoneDetection(on); });
    });
    // The boxes that switch a panel, each with the setter of its own setting. A new box of this
    // kind needs a row here and one in the table of LoadParagLinkAndSmartphone, or its panel will
    // not follow when a site is loaded.
    const std::tuple<QCheckBox *, QFrame *, void (TQxSite::*)(bool)> panels[] = {
        {chkNoMobileParallax, pnlNoMobileParallax, &TQxSite::SetNoMobileParallax},
        {chkNoMobileFullVH, pnlNoMobileFullVH, &TQxSite::SetNoMobileFullVH},
        {chkNoMobileFloatObject, pnlNoMobileFloatObject, &TQxSite::SetNoMobileFloatObject},
        {chkLowResMobileAnim, pnlLowResMobile, &TQxSite::SetUseLowResMobileAnim},
    };
    // The panel and the setter are captured by value, since the table is local and gone by the
    // time a box is clicked. The pointers in it stay good as long as the frame's widgets do.
    for (const auto &[box, panel, setter] : panels)
        connect(box, &QCheckBox::toggled, this, [this, panel, setter](bool on) {
            // While loading, the pass enables the panel itself.
            if (FUpdating)
                return;
            EnableControls(panel, {}, on, true);
            EditSite([setter, on](TQxSite &site) { (site.*setter)(on); });
        });
    // The lists that store a width, handled by one connection each. They use activated, so filling
    // or loading a list does not write to the site.
    const std::pair<QComboBox *, void (TQxSite::*)(const QString &)> widths[] = {
        {cbxMinWidthParallax, &TQxSite::SetMinWidthParallax},
        {cbxMinWidthFullVH, &TQxSite::SetMinWidthFullVH},
        {cbxNoMobileFloatWidth, &TQxSite::SetNoMobileFloatWidth},
    };
    for (const auto &[list, setter] : widths)
        connect(list, &QComboBox::activated, this, [this, list, setter](int index) {
            if (index < 0)
                return;
            // The text of the entry is stored, not its position, so the setting does not depend on
            // the order or length of the list.
            const QString text = list->itemText(index);
            EditSite([setter, text](TQxSite &site) { (site.*setter)(text); });
        });
    connect(chkNoMobileParagEffect, &QCheckBox::toggled, this, [this](bool on) {
        EditSite([on](TQxSite &site) { site.SetNoMobileParagEffect(on); });
    });
    // The box says "deactivate", the setting "display".
    connect(chkNoBkgVideoOnSmarphones, &QCheckBox::toggled, this, [this](bool on) {
        EditSite([on](TQxSite &site) { site.SetDisplayBkgVideoOnSmartphones(!on); });
    });
    // Reacts to each change of the text, by typing as well as by setText() on loading. Typing 480
    // passes 4, 48 and 480 to the edit in turn, so half-typed numbers reach it too.
    connect(edtLowResMobile, &QLineEdit::textChanged, this, [this](const QString &text) {
        EditSite([text](TQxSite &site) { site.SetLowResMobile(text); });
    });
}

// The menu dialog starts from the home page, so nothing opens without a site or when the site has
// no home page.
void TQxMainFrameSettings::btnEditMenuClick()
{
    TQxSite *site = QxMainServices().FCurrentSite;
    TQxTopic *home = site ? site->GetHomePage() : nullptr;
    if (!home)
        return;
    TQxDialogSiteMenuArgs args;
    args.AOwner = this;
    args.ATopic = home;
    OpenDialogSiteMenu(args);
}

void TQxMainFrameSettings::btnSitePageIntroClick()
{
    TQxSite *site = QxMainServices().FCurrentSite;
    if (!site)
        return;
    // Makes the same test as LoadIntroPageButton does for the caption, so the button's text and
    // its target agree. A change to one test belongs in the other as well.
    GotoTopics(site->SiteIntroPageUID().isEmpty() ? 8 : 53);
}

void TQxMainFrameSettings::LoadBrowserColors(TQxSite &site)
{
    lycBrowserNavbarColor->SetSelected(TColor(site.BrowserNavbarColor()));
    const QString safari = site.SafariNavbarColor();
    // Any value other than the two known ones shows as "Default". The box is only set to match:
    // the stored text stays as it is until the user picks an entry.
    cbxSafariNavbarColor->setCurrentIndex(safari == u"black"_s               ? 1
                                          : safari == u"black-translucent"_s ? 2
                                                                             : 0);
}

void TQxMainFrameSettings::LoadPhoneSwitch(TQxSite &site)
{
    chkNoPhoneDetection->setChecked(site.NoPhoneDetection());
}

void TQxMainFrameSettings::LoadScrollbars(TQxSite &site)
{
    chkUseCustomScrollbars->setChecked(site.UseCustomScrollbars());
    // Done by hand after setting the box, because toggled is not emitted when the new site has the
    // same setting as the one before.
    EnableControls(pnlScrollbarsOptions, {}, chkUseCustomScrollbars->isChecked(), true);
    // Any stored width shows as "Small", not just the "thin" that this page writes. An empty one
    // shows as "Default".
    cbxScrollbarWidth->setCurrentIndex(site.ScrollbarsWidth().isEmpty() ? 0 : 1);
    lycScrollbarThumbColor->SetSelected(HTMLToColor(site.ScrollbarsThumbColor()));
    lycScrollbarBkgColor->SetSelected(HTMLToColor(site.ScrollbarsBkgColor()));
}

// Fills the paragraph link options and the rules of the smartphone page. The boxes are set first
// and their panels follow in a loop, since the handlers of those boxes leave the panels alone
// while FUpdating is set.
void TQxMainFrameSettings::LoadParagLinkAndSmartphone(TQxSite &site)
{
    chkShowParagLinkBtn->setChecked(site.ShowParagLinkBtn());
    EnableControls(pnlParagLinkBtn, {}, chkShowParagLinkBtn->isChecked(), true);
    (site.ParagLinkButtonAction() == u"copy"_s ? rbtCopyParagLink : rbtOpenParagLink)
        ->setChecked(true);
    // Must list the same boxes and panels as the table in BuildSmartphoneTab, which has the
    // setters in addition.
    const std::pair<QCheckBox *, QFrame *> panels[] = {
        {chkNoMobileParallax, pnlNoMobileParallax},
        {chkNoMobileFullVH, pnlNoMobileFullVH},
        {chkNoMobileFloatObject, pnlNoMobileFloatObject},
        {chkLowResMobileAnim, pnlLowResMobile},
    };
    chkNoMobileParallax->setChecked(site.NoMobileParallax());
    chkNoMobileFullVH->setChecked(site.NoMobileFullVH());
    chkNoMobileFloatObject->setChecked(site.NoMobileFloatObject());
    chkLowResMobileAnim->setChecked(site.UseLowResMobileAnim());
    // Reads the state back from the box, so a panel matches what is on screen also when the box
    // did not change and emitted nothing.
    for (const auto &[box, panel] : panels)
        EnableControls(panel, {}, box->isChecked(), true);
    // Selects the entry for a stored width. The entries are read from the list itself, so the
    // index that comes back fits that list, whether it is the short one for parallax or
    // kSmallWidths. The last argument is passed on to the fallback and is true for the parallax
    // list alone.
    auto pick = [](QComboBox *list, const QString &stored, bool last) {
        QStringList entries;
        for (int i = 0; i < list->count(); ++i)
            entries.append(list->itemText(i));
        list->setCurrentIndex(WidthEntryOrFallback(entries, stored, last));
    };
    pick(cbxMinWidthParallax, site.MinWidthParallax(), true);
    pick(cbxMinWidthFullVH, site.MinWidthFullVH(), false);
    pick(cbxNoMobileFloatWidth, site.NoMobileFloatWidth(), false);
    chkNoMobileParagEffect->setChecked(site.NoMobileParagEffect());
    // Turned round as in the handler: a site that displays background videos on smartphones shows
    // the box unchecked. The two negations have to stay together, or loading and saving would undo
    // each other.
    chkNoBkgVideoOnSmarphones->setChecked(!site.DisplayBkgVideoOnSmartphones());
    edtLowResMobile->setText(site.LowResMobile());
}

void TQxMainFrameSettings::LoadIntroPageButton(TQxSite &site)
{
    // Replaces the text set when the page was built, which belonged to the site open at that
    // moment or was empty.
    htmSitePageIntroLabel->SetText(site.GetAdviceMsg(10, true, true));
    // The caption depends on two facts: whether the site has an introduction page, told by its UID
    // not being empty, and whether the program runs in English. It has to be set again when either
    // changes.
    btnSitePageIntro->setText(
        IntroPageButtonCaption(!site.SiteIntroPageUID().isEmpty(), GetUILanguage() == u"en"_s));
}
