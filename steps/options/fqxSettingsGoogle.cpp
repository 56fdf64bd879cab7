// The Google services page and the sitemap and RSS page of the options step.
#include "steps/options/fqxMainFrameSettings.h"
#include "steps/options/uqxSettingsControls.h"

#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/widgets/sNKControls.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"
#include "model/uqxMainServices.h"
#include "steps/forms/fqxDialogGoogleParam.h"
#include "steps/options/uqxSettingsRules.h"

#include "SharedUni/widgets/sNKModal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

using QxSettingsControls::Box;
using QxSettingsControls::Heading;

// Creates a rich text label under parent, appends it to layout and returns it, so that the frame
// can keep the pointer and replace the text once a site is loaded. The text is markup, so a
// literal ">" or "<" in it has to be passed as an entity.
TDzHTMLText *Html(QWidget *parent, QLayout *layout, const char *name, const QString &text)
{
    auto *label = new TDzHTMLText(parent);
    label->setObjectName(QLatin1StringView(name));
    label->SetText(text);
    layout->addWidget(label);
    return label;
}

// The position in this list is the method number kept in the site: 0 for none, 1 for the meta tag,
// 2 for the HTML file, 3 for the TXT record. btnGoogleChangeMethodClick tests for 1 and 2 and
// LoadVerification accepts 0 to 3, so reordering the entries would change the meaning of saved
// sites.
QStringList DiagMethods()
{
    return {_("No Google verification"), _("Add a meta tag"), _("Add an HTML file"),
            _("Add a TXT record")};
}

} // namespace

// Creates the widgets from top to bottom and connects their signals only at the end, so nothing
// set during construction is taken for an edit. The page must already exist as a scroll area whose
// body has a vertical box layout. The values come later, from LoadGoogle and LoadVerification.
void TQxMainFrameSettings::BuildGoogleTab()
{
    auto *page = qobject_cast<QScrollArea *>(PageOfEntry(u"lylGoogle"_s));
    QWidget *body = page->widget();
    auto *layout = static_cast<QVBoxLayout *>(body->layout());
    TQxSite *openSite = QxMainServices().FCurrentSite;
    // Gives an empty text while no site is open; LoadGoogle then fills the same labels, so the
    // topic numbers 3, 4 and 12 must agree in both places.
    auto advice = [openSite](int topic) {
        return openSite ? openSite->GetAdviceMsg(topic, true, true) : QString();
    };

    HTMLabel4 = Html(body, layout, "HTMLabel4",
                     _("In order to use the Google Services, you need to have a ") +
                         u"<a href=\"https://www.google.com/accounts/\">"_s + _("Google account") +
                         u"</a>."_s);
    Heading(body, layout, _("Google Analytics"));
    HTMLabel6 = Html(body, layout, "HTMLabel6", advice(4));
    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    edtGoogleAnalyticsCode = new QLineEdit(body);
    edtGoogleAnalyticsCode->setObjectName(u"edtGoogleAnalyticsCode"_s);
    edtGoogleAnalyticsCode->setPlaceholderText(u"G-XXXXXXXXXX"_s);
    form->addRow(_("Google Analytics 4 tracking ID:"), edtGoogleAnalyticsCode);
    edtGoogleUACode = new QLineEdit(body);
    edtGoogleUACode->setObjectName(u"edtGoogleUACode"_s);
    edtGoogleUACode->setPlaceholderText(u"UA-YYYYYYYY"_s);
    form->addRow(_("Google Universal Analytics tracking code:"), edtGoogleUACode);
    layout->addLayout(form);
    auto *anonym = new QHBoxLayout;
    chkGoogleIPAnonym = Box(body, anonym, "chkGoogleIPAnonym", _("Use IP Masking / Anonymization"));
    auto *anonymHelp = new QPushButton(u"?"_s, body);
    anonymHelp->setObjectName(u"btnGoogleAnymizationHelp"_s);
    anonymHelp->setFixedWidth(28);
    anonym->addWidget(anonymHelp);
    anonym->addStretch();
    layout->addLayout(anonym);

    Heading(body, layout, _("Google Site Verification"));
    HTMLabel5 = Html(body, layout, "HTMLabel5", advice(3));
    auto *method = new QFormLayout;
    method->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    cbxGoogleDiagMethod = new QComboBox(body);
    cbxGoogleDiagMethod->setObjectName(u"cbxGoogleDiagMethod"_s);
    // Filling an empty combo box moves its index from -1 to 0 and emits currentIndexChanged. The
    // handler would then use lblGoogleDiag and the buttons, which do not exist yet, so its
    // connection has to stay below.
    cbxGoogleDiagMethod->addItems(DiagMethods());
    method->addRow(_("Verification method"), cbxGoogleDiagMethod);
    layout->addLayout(method);
    lblGoogleDiag = new QLabel(body);
    lblGoogleDiag->setObjectName(u"lblGoogleDiag"_s);
    lblGoogleDiag->setWordWrap(true);
    layout->addWidget(lblGoogleDiag);
    auto *diag = new QHBoxLayout;
    edtGoogleDiag = new QLineEdit(body);
    edtGoogleDiag->setObjectName(u"edtGoogleDiag"_s);
    // The value is changed only through the dialog that btnGoogleChangeMethodClick opens; this
    // field just shows it.
    edtGoogleDiag->setReadOnly(true);
    diag->addWidget(edtGoogleDiag, 1);
    // There are two "Modify" buttons, one beside the value and one on a row of its own. Both run
    // the same handler, and UpdateVerificationAndRuleFiles decides for each whether it shows.
    btnGoogleChangeMethod2 = new QPushButton(_("Modify"), body);
    btnGoogleChangeMethod2->setObjectName(u"btnGoogleChangeMethod2"_s);
    diag->addWidget(btnGoogleChangeMethod2);
    layout->addLayout(diag);
    btnGoogleChangeMethod = new QPushButton(_("Modify"), body);
    btnGoogleChangeMethod->setObjectName(u"btnGoogleChangeMethod"_s);
    layout->addWidget(btnGoogleChangeMethod, 0, Qt::AlignLeft);

    Heading(body, layout, _("Googlebot"));
    chkGooglebotNoImageIndex = Box(body, layout, "chkGooglebotNoImageIndex",
                                   _("Prevent Google from indexing the pictures of your site"));
    chkGooglebotNoTranslate =
        Box(body, layout, "chkGooglebotNoTranslate",
            _("Do not offer translation of your pages in Google search results"));

    Heading(body, layout, _("Google Maps"));
    HTMLabel10 = Html(body, layout, "HTMLabel10", advice(12));
    auto *maps = new QHBoxLayout;
    maps->addWidget(new QLabel(_("Your API key:"), body));
    edtGoogleAPIKey = new QLineEdit(body);
    edtGoogleAPIKey->setObjectName(u"edtGoogleAPIKey"_s);
    maps->addWidget(edtGoogleAPIKey, 1);
    auto *keyHelp = new QPushButton(u"?"_s, body);
    keyHelp->setObjectName(u"btnGoogleAPIKeyHelp"_s);
    keyHelp->setFixedWidth(28);
    maps->addWidget(keyHelp);
    layout->addLayout(maps);

    // One handler serves both fields and receives the edit to tell them apart. textChanged is also
    // emitted by setText, so LoadGoogle passes through the handler too.
    for (QLineEdit *edit : {edtGoogleAnalyticsCode, edtGoogleUACode})
        connect(edit, &QLineEdit::textChanged, this,
                [this, edit] { edtGoogleAnalyticsCodeChange(edit); });
    connect(chkGoogleIPAnonym, &QCheckBox::toggled, this, [this](bool on) {
        EditSite([on](TQxSite &site) { site.SetGoogleAnalyticsIPAnomization(on); });
    });
    connect(cbxGoogleDiagMethod, &QComboBox::currentIndexChanged, this,
            [this] { cbxGoogleDiagMethodChange(); });
    for (QPushButton *button : {btnGoogleChangeMethod, btnGoogleChangeMethod2})
        connect(button, &QPushButton::clicked, this, [this] { btnGoogleChangeMethodClick(); });
    // The setter comes first because UpdateSitemapControls reads this option from the site, not
    // from the box. That call changes controls on the sitemap page, so BuildRssTab must have run
    // before this box can change.
    connect(chkGooglebotNoImageIndex, &QCheckBox::toggled, this, [this](bool on) {
        EditSite([on](TQxSite &site) { site.SetUseGoogleNoImageIndex(on); });
        UpdateSitemapControls();
    });
    connect(chkGooglebotNoTranslate, &QCheckBox::toggled, this, [this](bool on) {
        EditSite([on](TQxSite &site) { site.SetUseGoogleNoTranslate(on); });
    });
    connect(edtGoogleAPIKey, &QLineEdit::textChanged, this, [this](const QString &text) {
        EditSite([text](TQxSite &site) { site.SetGoogleApiKey(text); });
    });
    connect(anonymHelp, &QPushButton::clicked, this, [] {
        // French and English use web link 63; any other interface language gets Google's own help
        // page with its code appended, so "de" ends in "hl=de".
        const QString lang = GetUILanguage();
        if (lang == u"fr"_s || lang == u"en"_s)
            ShellOpenURL(GetWebLinkURL(63));
        else
            ShellOpenURL(u"https://support.google.com/analytics/answer/2905384?hl="_s + lang);
    });
    connect(keyHelp, &QPushButton::clicked, this, [] {
        ShellOpenURL(u"https://developers.google.com/maps/documentation/javascript/get-api-key"_s);
    });
}

// Follows the same order as BuildGoogleTab: widgets first, connections last, values later through
// LoadSitemapRss. The handlers divide into those that also change what other controls allow, which
// end in UpdateSitemapControls, and those that only store a value.
void TQxMainFrameSettings::BuildRssTab()
{
    auto *page = qobject_cast<QScrollArea *>(PageOfEntry(u"lylRSS"_s));
    QWidget *body = page->widget();
    auto *layout = static_cast<QVBoxLayout *>(body->layout());
    TQxSite *openSite = QxMainServices().FCurrentSite;
    auto advice = [openSite](int topic) {
        return openSite ? openSite->GetAdviceMsg(topic, true, true) : QString();
    };

    Heading(body, layout, _("Sitemap file"));
    HTMLabel12 = Html(body, layout, "HTMLabel12", advice(15));
    chkUseSitemap = Box(body, layout, "chkUseSitemap", _("Generate the \"sitemap.xml\" of your site"));
    QString seo = _("Enable this option to have Zanvo automatically generate this file based on "
                    "the information specified in \"%s\" properties of each topic of your site.");
    // The path goes in as markup, hence the "&gt;" entity between its two parts. The translation
    // has to keep the "%s", otherwise the path is missing from the sentence.
    seo.replace(u"%s"_s, u"<i>"_s + _("Topics") + u" &gt; "_s + _("Search engine optimization") +
                             u"</i>"_s);
    HTMLabel13 = Html(body, layout, "HTMLabel13", seo);
    chkAddProductToSitemap =
        Box(body, layout, "chkAddProductToSitemap",
            _("Add all the products from the catalogs to your \"sitemap.xml\" file "));
    chkUseSitemapImg = Box(body, layout, "chkUseSitemapImg", _("Generate a sitemap of your photos"));
    HTMLabel14 = Html(body, layout, "HTMLabel14",
                      _("Enable this option if you want the images of your site to be indexed by "
                        "Google Images."));
    // Both radio buttons have this frame as parent. That makes them exclude each other, and lets
    // UpdateSitemapControls switch them as a group.
    pnlSitemapImg = new QFrame(body);
    pnlSitemapImg->setObjectName(u"pnlSitemapImg"_s);
    auto *panel = new QVBoxLayout(pnlSitemapImg);
    rbtSitemapImgIntegrated =
        new QRadioButton(_("Add images information to your \"sitemap.xml\" file"), pnlSitemapImg);
    rbtSitemapImgIntegrated->setObjectName(u"rbtSitemapImgIntegrated"_s);
    rbtSitemapImgSeparated = new QRadioButton(
        _("Create a separate sitemap file named \"images.xml\" and automatically index it to "
          "your \"robots.txt\" file"),
        pnlSitemapImg);
    rbtSitemapImgSeparated->setObjectName(u"rbtSitemapImgSeparated"_s);
    panel->addWidget(rbtSitemapImgIntegrated);
    panel->addWidget(rbtSitemapImgSeparated);
    layout->addWidget(pnlSitemapImg);

    // In Spanish only the first word of the translation is kept and a colon is added, so "Uno dos"
    // would become "Uno:". Other languages use the translation whole.
    QString filtering = _("Filtering");
    if (GetUILanguage() == u"es"_s)
        filtering = filtering.section(u' ', 0, 0) + u':';
    Heading(body, layout, filtering);
    auto *size = new QHBoxLayout;
    size->addWidget(new QLabel(_("Only pictures with sizes greater than"), body));
    cbxSitemapImgMinSize = new QComboBox(body);
    cbxSitemapImgMinSize->setObjectName(u"cbxSitemapImgMinSize"_s);
    // Being editable, the box takes sizes outside the list; LoadSitemapRss depends on this to show
    // such a size. Typed text is checked in cbxSitemapImgMinSizeChange.
    cbxSitemapImgMinSize->setEditable(true);
    cbxSitemapImgMinSize->addItems(
        {u"48"_s, u"120"_s, u"240"_s, u"320"_s, u"480"_s, u"640"_s, u"800"_s, u"1024"_s});
    size->addWidget(cbxSitemapImgMinSize);
    size->addWidget(new QLabel(u"px"_s, body));
    size->addStretch();
    layout->addLayout(size);
    auto *where = new QHBoxLayout;
    where->addWidget(new QLabel(_("Only images located in:"), body));
    chkSitemapImgPage = Box(body, where, "chkSitemapImgPage", _("Pages"));
    chkSitemapImgCatalog = Box(body, where, "chkSitemapImgCatalog", _("Catalogs"));
    chkSitemapImgAlbum = Box(body, where, "chkSitemapImgAlbum", _("Albums"));
    where->addStretch();
    layout->addLayout(where);

    Heading(body, layout, _("RSS feed content"));
    HTMLabel7 = Html(body, layout, "HTMLabel7", advice(5));
    chkRSSGenerate = Box(body, layout, "chkRSSGenerate", _("Enable RSS feed"));
    QString rss = _("You can select which content of your site to publish to your feed from the "
                    "<i>Topics > RSS</i> step.");
    // Keeps the first sentence with its full stop: for "One. Two." the search gives 3 and the text
    // is cut to 4 characters, "One.". If no full stop is followed by a space, the search gives -1
    // and the text stays whole.
    const qsizetype stop = rss.indexOf(u". "_s);
    if (stop >= 0)
        rss.truncate(stop + 1);
    // The italic tags become quotation marks before the text is escaped. The other way round they
    // would be escaped as well and appear as plain text, while the bare ">" in "Topics > RSS" does
    // need escaping.
    rss.replace(u"<i>"_s, u"\""_s).replace(u"</i>"_s, u"\""_s);
    HTMLabel8 = Html(body, layout, "HTMLabel8", rss.toHtmlEscaped());

    // toggled is emitted for changes made by code as well as by the user, which is why these two
    // handlers test FUpdating themselves.
    connect(chkUseSitemap, &QCheckBox::toggled, this, [this] { chkUseSitemapClick(); });
    connect(chkAddProductToSitemap, &QCheckBox::toggled, this,
            [this] { chkAddProductToSitemapClick(); });
    connect(chkUseSitemapImg, &QCheckBox::toggled, this, [this](bool on) {
        EditSite([on](TQxSite &site) { site.SetUseSitemapImg(on); });
        UpdateSitemapControls();
    });
    // Uses clicked rather than toggled, so the setChecked calls in LoadSitemapRss and
    // UpdateSitemapControls do not come back here. Whichever button was clicked, the state of the
    // "separate file" button alone gives the value: integrated stores false, separated stores
    // true.
    for (QRadioButton *button : {rbtSitemapImgIntegrated, rbtSitemapImgSeparated})
        connect(button, &QRadioButton::clicked, this, [this] {
            const bool external = rbtSitemapImgSeparated->isChecked();
            EditSite([external](TQxSite &site) { site.SetSitemapImgExternal(external); });
            UpdateSitemapControls();
        });
    connect(cbxSitemapImgMinSize, &QComboBox::currentTextChanged, this,
            [this] { cbxSitemapImgMinSizeChange(); });
    // These boxes only store their value and affect no other control, so a table of box and setter
    // is enough. A box that has to enable or disable something needs its own handler instead.
    const std::pair<QCheckBox *, void (TQxSite::*)(bool)> simple[] = {
        {chkSitemapImgPage, &TQxSite::SetSitemapImgPage},
        {chkSitemapImgCatalog, &TQxSite::SetSitemapImgCatalog},
        {chkSitemapImgAlbum, &TQxSite::SetSitemapImgAlbum},
        {chkRSSGenerate, &TQxSite::SetUseRSS},
    };
    for (const auto &[box, setter] : simple)
        connect(box, &QCheckBox::toggled, this, [this, setter](bool on) {
            EditSite([setter, on](TQxSite &site) { (site.*setter)(on); });
        });
}

// Stores the text in the field that belongs to the sender: the Analytics 4 code for
// edtGoogleAnalyticsCode, the Universal Analytics code for any other edit.
void TQxMainFrameSettings::edtGoogleAnalyticsCodeChange(QLineEdit *sender)
{
    const QString text = sender->text();
    const bool ga4 = sender == edtGoogleAnalyticsCode;
    EditSite([text, ga4](TQxSite &site) {
        if (ga4)
            site.SetGoogleAnalyticsCode(text);
        else
            site.SetGoogleUACode(text);
    });
    // Read from the site after the edit, because either code is enough: clearing one while the
    // other is still filled leaves chkSEEventGA enabled. That box is not created on this page and
    // must exist before either code changes.
    if (TQxSite *site = QxMainServices().FCurrentSite)
        chkSEEventGA->setEnabled(!site->GoogleAnalyticsCode().isEmpty() ||
                                 !site->GoogleUACode().isEmpty());
}

void TQxMainFrameSettings::cbxGoogleDiagMethodChange()
{
    UpdateVerificationAndRuleFiles();
    const int method = cbxGoogleDiagMethod->currentIndex();
    EditSite([method](TQxSite &site) { site.SetGoogleDiagMethod(method); });
}

// Applies what VerificationDisplay works out from the chosen method and the site's two values. The
// method is taken from the combo box, so the display follows a selection before it is stored.
// Without a site both values are empty. Runs after a change of method, after the dialog and on
// load.
void TQxMainFrameSettings::UpdateVerificationAndRuleFiles()
{
    TQxSite *site = QxMainServices().FCurrentSite;
    const TVerificationDisplay shown =
        VerificationDisplay(cbxGoogleDiagMethod->currentIndex(),
                            site ? site->GoogleDiagMetaTag() : QString(),
                            site ? site->GoogleDiagFilename() : QString(), DiagMethods());
    // An empty caption means that the button keeps the text it had.
    if (!shown.ChangeCaption.isEmpty())
        btnGoogleChangeMethod->setText(shown.ChangeCaption);
    lblGoogleDiag->setText(shown.LabelText);
    edtGoogleDiag->setText(shown.EditText);
    lblGoogleDiag->setVisible(shown.LabelShown);
    edtGoogleDiag->setVisible(shown.EditShown);
    btnGoogleChangeMethod->setVisible(shown.ChangeShown);
    btnGoogleChangeMethod2->setVisible(shown.ModifyShown);
    UpdateRuleFileCards();
}

void TQxMainFrameSettings::btnGoogleChangeMethodClick()
{
    TQxSite *site = QxMainServices().FCurrentSite;
    const int method = cbxGoogleDiagMethod->currentIndex();
    // Only the meta tag (1) and the file name (2) have a value to enter; for 0 and 3 the click
    // does nothing, as it does during loading or without a site.
    if (FUpdating || !site || (method != 1 && method != 2))
        return;
    const QString current = method == 1 ? site->GoogleDiagMetaTag() : site->GoogleDiagFilename();
    TQxDialogGoogleParam dialog(this, current, method);
    // Cancelling leaves the site and the display as they were.
    if (ExecModal(dialog) != QDialog::Accepted)
        return;
    if (method == 1)
        site->SetGoogleDiagMetaTag(dialog.strParam);
    else
        site->SetGoogleDiagFilename(dialog.strParam);
    // The field is read-only and does not follow the site by itself, so the new value has to be
    // shown from here.
    UpdateVerificationAndRuleFiles();
}

// Brings the sitemap controls into line with each other and with the site's robots and image index
// options. It reads the site for those options and the widgets for the rest, so callers have to
// update both before the call. Without a site nothing changes.
void TQxMainFrameSettings::UpdateSitemapControls()
{
    TQxSite *site = QxMainServices().FCurrentSite;
    if (!site)
        return;
    chkUseSitemap->setEnabled(!site->DisableRobots());
    chkAddProductToSitemap->setEnabled(chkUseSitemap->isChecked());
    if (chkUseSitemap->isChecked() || !rbtSitemapImgIntegrated->isChecked()) {
        rbtSitemapImgIntegrated->setEnabled(true);
    } else {
        // Without "sitemap.xml" the pictures can only go to their own file.
        rbtSitemapImgSeparated->setChecked(true);
        rbtSitemapImgIntegrated->setEnabled(false);
        // The radio buttons store their choice on clicked, which setChecked does not emit, so the
        // forced choice has to be written to the site here.
        site->SetSitemapImgExternal(true);
    }
    // When Google may not index the pictures, or robots are disabled, a picture sitemap has no
    // use: its box, the explanation and the panel are all disabled. The box keeps its tick, so the
    // choice is still there when the option is lifted.
    if (site->UseGoogleNoImageIndex() || site->DisableRobots()) {
        chkUseSitemapImg->setEnabled(false);
        HTMLabel14->setEnabled(false);
        EnableControls(pnlSitemapImg, {}, false, true);
    } else {
        chkUseSitemapImg->setEnabled(true);
        HTMLabel14->setEnabled(true);
        // The panel follows the box: its choices can be used only while the picture sitemap is
        // ticked.
        EnableControls(pnlSitemapImg, {}, chkUseSitemapImg->isChecked(), true);
    }
}

void TQxMainFrameSettings::chkUseSitemapClick()
{
    // Stands before the FUpdating test so that the product box also follows the sitemap box while
    // a site is being loaded.
    chkAddProductToSitemap->setEnabled(chkUseSitemap->isChecked());
    if (FUpdating)
        return;
    const bool on = chkUseSitemap->isChecked();
    // Keeps FUpdating set while the controls are adjusted, so that handlers testing it ignore
    // changes made by code. The old value returns when the function ends, even through an
    // exception.
    QScopedValueRollback updating(FUpdating, true);
    if (TQxSite *site = QxMainServices().FCurrentSite)
        site->SetUseSitemap(on);
    UpdateSitemapControls();
}

// Stores the choice under the same FUpdating guard as chkUseSitemapClick. The box can be used only
// while the sitemap itself is ticked.
void TQxMainFrameSettings::chkAddProductToSitemapClick()
{
    if (FUpdating)
        return;
    const bool on = chkAddProductToSitemap->isChecked();
    QScopedValueRollback updating(FUpdating, true);
    if (TQxSite *site = QxMainServices().FCurrentSite)
        site->SetAddProductsToSitemap(on);
    UpdateSitemapControls();
}

// Runs at each change of the text, so typing 240 calls it with 2, 24 and 240 in turn. Text that
// ParseMinPictureSize turns down leaves the stored size as it was.
void TQxMainFrameSettings::cbxSitemapImgMinSizeChange()
{
    int size = 0;
    if (ParseMinPictureSize(cbxSitemapImgMinSize->currentText(), size))
        EditSite([size](TQxSite &site) { site.SetSitemapImgMinSize(size); });
}

void TQxMainFrameSettings::LoadVerification(TQxSite &site)
{
    const int method = site.GoogleDiagMethod();
    // A stored number outside 0 to 3 is shown as "No Google verification"; 7, for example, selects
    // entry 0.
    cbxGoogleDiagMethod->setCurrentIndex(method >= 0 && method <= 3 ? method : 0);
    // Called directly because setCurrentIndex emits nothing when the index stays the same, and the
    // fields would then still show the values of the site before.
    UpdateVerificationAndRuleFiles();
}

// setChecked emits toggled when it changes a box, so the handlers connected in BuildRssTab run
// during this as well. FUpdating is what lets the two sitemap handlers tell a load from a click.
void TQxMainFrameSettings::LoadSitemapRss(TQxSite &site)
{
    chkUseSitemap->setChecked(site.UseSitemap());
    chkAddProductToSitemap->setChecked(site.AddProductsToSitemap());
    chkUseSitemapImg->setChecked(site.UseSitemapImg());
    (site.SitemapImgExternal() ? rbtSitemapImgSeparated : rbtSitemapImgIntegrated)
        ->setChecked(true);
    // A size from the list is selected, 240 at index 2 for example. For 300 the search gives -1,
    // which clears the selection, and the number is then written into the edit field; done in the
    // reverse order, clearing would wipe it out.
    const int index = cbxSitemapImgMinSize->findText(QString::number(site.SitemapImgMinSize()));
    cbxSitemapImgMinSize->setCurrentIndex(index);
    if (index < 0)
        cbxSitemapImgMinSize->setEditText(QString::number(site.SitemapImgMinSize()));
    chkSitemapImgPage->setChecked(site.SitemapImgPage());
    chkSitemapImgCatalog->setChecked(site.SitemapImgCatalog());
    chkSitemapImgAlbum->setChecked(site.SitemapImgAlbum());
    chkRSSGenerate->setChecked(site.UseRSS());
    HTMLabel12->SetText(site.GetAdviceMsg(15, true, true));
    HTMLabel7->SetText(site.GetAdviceMsg(5, true, true));
    // Comes last because it reads the boxes and radio buttons set above.
    UpdateSitemapControls();
}

// Fills the Google page except for the verification method, which LoadVerification handles.
// Changing the image index box runs UpdateSitemapControls, so the sitemap page must have been
// built by then.
void TQxMainFrameSettings::LoadGoogle(TQxSite &site)
{
    edtGoogleAnalyticsCode->setText(site.GoogleAnalyticsCode());
    edtGoogleUACode->setText(site.GoogleUACode());
    chkGoogleIPAnonym->setChecked(site.GoogleAnalyticsIPAnomization());
    chkGooglebotNoImageIndex->setChecked(site.UseGoogleNoImageIndex());
    chkGooglebotNoTranslate->setChecked(site.UseGoogleNoTranslate());
    edtGoogleAPIKey->setText(site.GoogleApiKey());
    // The advice needs a site, which the frame is made without.
    HTMLabel5->SetText(site.GetAdviceMsg(3, true, true));
    HTMLabel6->SetText(site.GetAdviceMsg(4, true, true));
    HTMLabel10->SetText(site.GetAdviceMsg(12, true, true));
}
