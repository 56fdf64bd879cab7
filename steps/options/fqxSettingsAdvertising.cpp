// The advertising page of the options step: ads and their provider, and below them the top
// banner and the Facebook pixel.

#include "steps/options/fqxMainFrameSettings.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsOS.h"
#include "app/uqxDataModule.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "steps/options/uqxAdvertisingRules.h"
#include "steps/options/uqxCookieRules.h"
#include "steps/options/uqxSettingsControls.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

using QxSettingsControls::Box;
using QxSettingsControls::Heading;

// The help page of the pixel's provider on making a pixel id.
const QString kPixelIdHelpAddress = u"https://www.facebook.com/business/help/"_s;
// The maker's link about the pixel.
constexpr int kPixelHelpLink = 80;

// The prompt comes from one place because it is used twice: cbxAOTFormatChange shows it as the
// memo's placeholder, and mmoAOTScriptChange hands it to AdScriptToStore to compare with what was
// typed. Both must get the same translated text.
QString ScriptPlaceholder()
{
    return _("<enter ad HTML script here>");
}

// Maps a format key to the setting that holds its script, so each ad format keeps a script of its
// own. An unknown or empty key gives null. The rows are static members of TQxSite, so the pointer
// can be kept and captured by handlers. A new format needs a branch here as well as an entry in
// cbxAOTFormat.
const QxSettings::TRow<QxSettings::TKind::LocString> *ScriptRow(const QString &formatKey)
{
    if (formatKey == u"banner468")
        return &TQxSite::kRowOtherAdScriptBanner468;
    if (formatKey == u"square200")
        return &TQxSite::kRowOtherAdScriptSquare200;
    if (formatKey == u"skyscraper160")
        return &TQxSite::kRowOtherAdScriptSkyscraper160;
    return nullptr;
}

// "label [list]" on a row of the layout; the label is returned through labelOut when asked.
QComboBox *Combo(QWidget *parent, QBoxLayout *layout, const char *name, const QString &label,
                 const QStringList &items, QLabel **labelOut = nullptr)
{
    // The caption and the list belong to the parent widget, not to the row, so code that walks the
    // parent's direct children, such as EnableTopBannerControls, reaches both of them.
    auto *row = new QHBoxLayout;
    auto *caption = new QLabel(label, parent);
    row->addWidget(caption);
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1StringView(name));
    // Adding items to an empty combo box selects the first one. Callers connect their handlers
    // after this returns, so that first selection is not taken for an edit.
    box->addItems(items);
    caption->setBuddy(box);
    row->addWidget(box);
    row->addStretch();
    layout->addLayout(row);
    if (labelOut)
        *labelOut = caption;
    return box;
}

// Each banner style drawn on the background its banner gets, inside a rectangle one pixel
// smaller on each side so that the choice stays visible around it.
class TTopBannerStyleDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, QModelIndex());
        // The row number picks the colour, so the combo box has to keep the entries in the order
        // in which TopBannerStyles gives them.
        const QColor colour = TopBannerStyleColor(index.row());
        const QRect inner = option.rect.adjusted(1, 1, -1, -1);
        // The view uses the same painter for the other entries too, so the pen set here is put
        // back afterwards.
        painter->save();
        // A style without a valid colour gets no fill and keeps the ordinary background of the
        // entry.
        if (colour.isValid())
            painter->fillRect(inner, colour);
        painter->setPen(QColor(Qt::black));
        // The text starts four pixels inside the coloured rectangle, which itself starts one pixel
        // in: for an entry whose left edge is at 0, it begins at 5.
        painter->drawText(inner.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }
};

// Every control of the banner's page but its own box follows that box.
void EnableTopBannerControls(QWidget *page, QCheckBox *used)
{
    // Only direct children are switched, because Qt disables whatever lies inside a disabled
    // widget along with it. The captions are direct children too, so they grey out together with
    // their lists.
    for (QWidget *control : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (control != used)
            control->setEnabled(used->isChecked());
}

} // namespace

// Builds the controls from top to bottom and connects the signals last, so that filling the lists
// runs no handler. The stored values arrive later through LoadAdvertising. The three providers are
// known by position: 0 for rbtATW, 1 for rbtADS and 2 for rbtAOT, and the radios, the stacked
// pages and the provider index must keep that same order.
void TQxMainFrameSettings::BuildAdvertisingTab()
{
    // The entry's page must already exist as a scroll area, and its body must have a vertical box
    // layout: neither the cast nor the layout's type is tested before use.
    auto *page = qobject_cast<QScrollArea *>(PageOfEntry(u"lylAdvertising"_s));
    QWidget *body = page->widget();
    auto *layout = static_cast<QVBoxLayout *>(body->layout());

    lylInsertAds = Heading(body, layout, _("Insert ads in your website to earn money"));
    lylInsertAds->setObjectName(u"lylInsertAds"_s);
    chkAds = Box(body, layout, "chkAds", _("Enable ads in my website content"));

    // The settings that depend on chkAds sit in one frame, so chkAdsClick can switch them all by
    // enabling or disabling this single widget.
    pnlAdsSettings = new QFrame(body);
    pnlAdsSettings->setObjectName(u"pnlAdsSettings"_s);
    auto *ads = new QVBoxLayout(pnlAdsSettings);
    ads->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pnlAdsSettings);
    chkCanCloseAds = Box(pnlAdsSettings, ads, "chkCanCloseAds",
                         _("Place ads inside a panel that visitors can close"));

    auto *providers = new QGroupBox(_("Ads provider"), pnlAdsSettings);
    providers->setObjectName(u"gbxAdsProvider"_s);
    auto *radios = new QHBoxLayout(providers);
    // Radio buttons with the same parent exclude each other, so the group box alone makes sure
    // that at most one provider is checked.
    rbtATW = new QRadioButton(u"Zanvo"_s, providers);
    rbtADS = new QRadioButton(u"Google AdSense"_s, providers);
    rbtAOT = new QRadioButton(_("Other"), providers);
    rbtATW->setObjectName(u"rbtATW"_s);
    rbtADS->setObjectName(u"rbtADS"_s);
    rbtAOT->setObjectName(u"rbtAOT"_s);
    for (QRadioButton *radio : {rbtATW, rbtADS, rbtAOT})
        radios->addWidget(radio);
    radios->addStretch();
    ads->addWidget(providers);

    // One hidden-tab page per provider, shown by its radio.
    pgcAdConfiguration = new QStackedWidget(pnlAdsSettings);
    pgcAdConfiguration->setObjectName(u"pgcAdConfiguration"_s);
    ads->addWidget(pgcAdConfiguration);
    // The handlers read these lists by index and not by text, so the entries can be translated
    // freely, but changing their order would change what a stored choice means.
    const QStringList types = {_("Automatic"), _("Texts"), _("Images")};
    const QStringList places = {_("Automatic"), _("page headers only"), _("page sides only")};

    tabATW = new QWidget(pgcAdConfiguration);
    tabATW->setObjectName(u"tabATW"_s);
    auto *atw = new QVBoxLayout(tabATW);
    // The captions are kept only so that they can be hidden together with their lists further
    // down.
    QLabel *atwTypeLabel = nullptr, *atwPosLabel = nullptr;
    cbxATWType = Combo(tabATW, atw, "cbxATWType", _("Preferred ads type :"), types, &atwTypeLabel);
    cbxATWPos = Combo(tabATW, atw, "cbxATWPos", _("Ads position :"), places, &atwPosLabel);
    chkATWPreviewAds = Box(tabATW, atw, "chkATWPreviewAds", _("Show ads in preview mode"));
    // The maker's service chooses by itself: its settings are kept but not offered.
    for (QWidget *hidden : {static_cast<QWidget *>(atwTypeLabel), static_cast<QWidget *>(cbxATWType),
                            static_cast<QWidget *>(atwPosLabel), static_cast<QWidget *>(cbxATWPos),
                            static_cast<QWidget *>(chkATWPreviewAds)})
        hidden->hide();
    atw->addStretch();
    // Pages get their index from the order in which they are added. This one becomes 0, tabADS 1
    // and tabAOT 2, which is what rbtATWClick relies on when it passes the provider to
    // setCurrentIndex.
    pgcAdConfiguration->addWidget(tabATW);

    tabADS = new QWidget(pgcAdConfiguration);
    tabADS->setObjectName(u"tabADS"_s);
    auto *adsense = new QVBoxLayout(tabADS);
    auto *idRow = new QHBoxLayout;
    auto *idLabel = new QLabel(_("Google AdSense ID :"), tabADS);
    idRow->addWidget(idLabel);
    edtAdsID = new QLineEdit(tabADS);
    edtAdsID->setObjectName(u"edtAdsID"_s);
    // The limit holds for text set by code too: a longer id put in by LoadAdvertising would be cut
    // to its first 30 characters.
    edtAdsID->setMaxLength(30);
    idLabel->setBuddy(edtAdsID);
    idRow->addWidget(edtAdsID);
    idRow->addStretch();
    adsense->addLayout(idRow);
    cbxAdsType = Combo(tabADS, adsense, "cbxAdsType", _("Ads type :"), types);
    QLabel *adsPosLabel = nullptr;
    cbxAdsPos = Combo(tabADS, adsense, "cbxAdsPos", _("Ads position :"), places, &adsPosLabel);
    // The position is not offered for this provider, but the list still exists: LoadAdvertising
    // fills it and OnAdConfChange reads it like the visible ones.
    adsPosLabel->hide();
    cbxAdsPos->hide();
    adsense->addStretch();
    pgcAdConfiguration->addWidget(tabADS);

    tabAOT = new QWidget(pgcAdConfiguration);
    tabAOT->setObjectName(u"tabAOT"_s);
    auto *other = new QVBoxLayout(tabAOT);
    // The index of an entry is what gets stored as the last format and what AdFormatKey turns into
    // a key, so the order of these three entries is part of the saved data.
    cbxAOTFormat = Combo(tabAOT, other, "cbxAOTFormat", _("Select an ad format :"),
                         {_("Banner (468x60)"), _("Square (200x200)"), _("Skyscraper (160x600)")});
    other->addWidget(new QLabel(_("Enter the ad script :"), tabAOT));
    mmoAOTScript = new QPlainTextEdit(tabAOT);
    mmoAOTScript->setObjectName(u"mmoAOTScript"_s);
    mmoAOTScript->setMinimumHeight(90);
    other->addWidget(mmoAOTScript);
    cbxAOTPos = Combo(tabAOT, other, "cbxAOTPos", _("Ads position :"), places);
    pgcAdConfiguration->addWidget(tabAOT);

    // The tabs hang on the body and not on pnlAdsSettings, so the banner and the pixel stay usable
    // while ads are off. They must be created before the two calls below, which add their pages to
    // them.
    pgcAds = new QTabWidget(body);
    pgcAds->setObjectName(u"pgcAds"_s);
    layout->addWidget(pgcAds);
    BuildTopBannerPage();
    BuildPixelPage();

    // The clicked signal comes from the user's action and not from setChecked, so loading a site
    // does not run this handler through the box. LoadAdvertising calls chkAdsClick itself.
    connect(chkAds, &QCheckBox::clicked, this, [this] { chkAdsClick(); });
    connect(chkCanCloseAds, &QCheckBox::clicked, this, [this] {
        EditSite([this](TQxSite &s) {
            QxSettings::Set(s, TQxSite::kRowAdsCanClose, chkCanCloseAds->isChecked());
        });
    });
    QRadioButton *radiosInOrder[] = {rbtATW, rbtADS, rbtAOT};
    // Choosing another radio fires toggled twice, once for the one going off and once for the one
    // going on. Only the second counts: going from rbtATW to rbtADS calls rbtATWClick(1) and
    // nothing for 0. The index is captured by value because the loop variable is gone by the time
    // the signal arrives.
    for (int i = 0; i < 3; ++i)
        connect(radiosInOrder[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                rbtATWClick(i);
        });
    // These lists share one handler that reads all of them. cbxAOTFormat is left out because
    // changing it has to swap the script in the memo as well.
    for (QComboBox *box : {cbxATWType, cbxATWPos, cbxAdsType, cbxAdsPos, cbxAOTPos})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { OnAdConfChange(); });
    connect(chkATWPreviewAds, &QCheckBox::toggled, this, [this] { OnAdConfChange(); });
    connect(edtAdsID, &QLineEdit::textChanged, this, [this] { OnAdConfChange(); });
    connect(cbxAOTFormat, &QComboBox::currentIndexChanged, this, [this] { cbxAOTFormatChange(); });
    connect(mmoAOTScript, &QPlainTextEdit::textChanged, this, [this] { mmoAOTScriptChange(); });
}

// Adds the banner's page to pgcAds, which must exist by now. Apart from chkTopBannerHideDesign,
// which is a setting of the program, each control writes its own value to the site as soon as it
// changes.
void TQxMainFrameSettings::BuildTopBannerPage()
{
    tabTopBanner = new QWidget(pgcAds);
    tabTopBanner->setObjectName(u"tabTopBanner"_s);
    auto *layout = new QVBoxLayout(tabTopBanner);
    chkUseTopBanner = Box(tabTopBanner, layout, "chkUseTopBanner", _("Top banner"));
    layout->addWidget(new QLabel(_("Message"), tabTopBanner));
    mmoTopBannerText = new QPlainTextEdit(tabTopBanner);
    mmoTopBannerText->setObjectName(u"mmoTopBannerText"_s);
    mmoTopBannerText->setFixedHeight(60);
    layout->addWidget(mmoTopBannerText);
    auto *row = new QHBoxLayout;
    cbxTopBannerStyle = Combo(tabTopBanner, row, "cbxTopBannerStyle", _("Style"),
                              TopBannerStyles());
    // The delegate draws the entries of the opened list. The combo box is its parent and so
    // deletes it.
    cbxTopBannerStyle->setItemDelegate(new TTopBannerStyleDelegate(cbxTopBannerStyle));
    cbxTopBannerTextSize = Combo(tabTopBanner, row, "cbxTopBannerTextSize", _("Font"),
                                 TopBannerTextSizes());
    chkTopBannerShadow = Box(tabTopBanner, row, "chkTopBannerShadow", _("Shadow"));
    // The caption is put together from words that are translated separately; in English it reads
    // "Close (button)".
    chkTopBannerCanClose =
        Box(tabTopBanner, row, "chkTopBannerCanClose",
            _("Close") + u" ("_s + _("Button").toLower() + u')');
    row->addStretch();
    layout->addLayout(row);
    chkTopBannerHideDesign = Box(tabTopBanner, layout, "chkTopBannerHideDesign",
                                 _("Do not apply this feature in design mode"));
    // This value comes from the program's settings and is the same for all sites, so it is read
    // once while building and LoadAdvertising does not touch it.
    chkTopBannerHideDesign->setChecked(
        ProgramServices().Settings().ReadBool(u"General"_s, u"NoEffectsInDesign"_s, false));
    chkTopBannerHideDesign->hide();
    layout->addStretch();
    pgcAds->addTab(tabTopBanner, _("Top banner"));

    connect(chkUseTopBanner, &QCheckBox::clicked, this, [this] { chkUseTopBannerClick(); });
    connect(mmoTopBannerText, &QPlainTextEdit::textChanged, this, [this] {
        EditSite([this](TQxSite &s) { s.SetTopBannerText(mmoTopBannerText->toPlainText()); });
    });
    // LoadAdvertising selects -1 when the site's style is not in the list. The test on the index
    // keeps that empty selection from being stored over the site's own value. The style is saved
    // by its text, so the order of the list does not matter to the saved site. The text size below
    // works the same way.
    connect(cbxTopBannerStyle, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            EditSite([this](TQxSite &s) { s.SetTopBannerStyle(cbxTopBannerStyle->currentText()); });
    });
    connect(cbxTopBannerTextSize, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            EditSite([this](TQxSite &s) {
                s.SetTopBannerTextSize(cbxTopBannerTextSize->currentText());
            });
    });
    connect(chkTopBannerShadow, &QCheckBox::clicked, this, [this] {
        EditSite([this](TQxSite &s) { s.SetTopBannerShadow(chkTopBannerShadow->isChecked()); });
    });
    connect(chkTopBannerCanClose, &QCheckBox::clicked, this, [this] {
        EditSite(
            [this](TQxSite &s) { s.SetTopBannerCanClose(chkTopBannerCanClose->isChecked()); });
    });
    // Goes straight to the program's settings and not through EditSite, since no site data
    // changes.
    connect(chkTopBannerHideDesign, &QCheckBox::clicked, this, [this] {
        ProgramServices().Settings().WriteBool(u"General"_s, u"NoEffectsInDesign"_s,
                                               chkTopBannerHideDesign->isChecked());
    });
}

// Adds the pixel's page to pgcAds, with two ways to help: the link in the text opens a fixed
// address, while the button asks GetWebLinkURL for the address behind a link number.
void TQxMainFrameSettings::BuildPixelPage()
{
    tabFacebookPixel = new QWidget(pgcAds);
    tabFacebookPixel->setObjectName(u"tabFacebookPixel"_s);
    auto *layout = new QVBoxLayout(tabFacebookPixel);
    auto *about = new QLabel(tabFacebookPixel);
    about->setObjectName(u"lblFacebookPixelAbout"_s);
    about->setWordWrap(true);
    about->setTextFormat(Qt::RichText);
    // The address and the link's caption are escaped because they become part of rich text, where
    // a quote or an angle bracket would break the anchor.
    about->setText(
        _("The Facebook pixel is a traffic analysis tool: it tells you who visits your website "
          "and what they do there, and lets Facebook show your ads to the visitors most likely "
          "to buy.") +
        u" <a href=\""_s + kPixelIdHelpAddress.toHtmlEscaped() + u"\">"_s +
        _("How to create a pixel ID").toHtmlEscaped() + u"</a>"_s);
    // A label does not open web links by itself unless told to; it only reports the address of the
    // link, which is then opened here.
    connect(about, &QLabel::linkActivated, this, [](const QString &link) { ShellOpenURL(link); });
    layout->addWidget(about);
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(_("Pixel ID"), tabFacebookPixel);
    row->addWidget(label);
    edtFacebookPixelID = new QLineEdit(tabFacebookPixel);
    edtFacebookPixelID->setObjectName(u"edtFacebookPixelID"_s);
    edtFacebookPixelID->setMaxLength(80);
    label->setBuddy(edtFacebookPixelID);
    row->addWidget(edtFacebookPixelID, 1);
    imgFacebookPixelID = new QToolButton(tabFacebookPixel);
    imgFacebookPixelID->setObjectName(u"imgFacebookPixelID"_s);
    imgFacebookPixelID->setIcon(ProgramIcon(u"help-circle-outline"_s));
    imgFacebookPixelID->setToolTip(_("Help"));
    imgFacebookPixelID->setAutoRaise(true);
    row->addWidget(imgFacebookPixelID);
    layout->addLayout(row);
    layout->addStretch();
    pgcAds->addTab(tabFacebookPixel, u"Facebook Pixel"_s);

    connect(edtFacebookPixelID, &QLineEdit::textChanged, this,
            [this] { edtFacebookPixelIDChange(); });
    connect(imgFacebookPixelID, &QToolButton::clicked, this,
            [] { ShellOpenURL(GetWebLinkURL(kPixelHelpLink)); });
}

// Shows the site's stored values in the controls. Setting a list, a radio or a text fires the same
// change signals as the user's input, so the handlers can run during the load. The site given must
// be the current one, because cbxAOTFormatChange reads the script from FCurrentSite and not from
// this parameter.
void TQxMainFrameSettings::LoadAdvertising(TQxSite &site)
{
    chkAds->setChecked(QxSettings::Get(site, TQxSite::kRowAdsEnabled));
    chkCanCloseAds->setChecked(QxSettings::Get(site, TQxSite::kRowAdsCanClose));
    QRadioButton *radios[] = {rbtATW, rbtADS, rbtAOT};
    const int provider = AdProviderIndex(QxSettings::Get(site, TQxSite::kRowAdProvider));
    // The index goes straight into an array of three, so AdProviderIndex has to return 0, 1 or 2
    // for whatever word is stored.
    radios[provider]->setChecked(true);
    // Called directly because a radio that is already checked sends no signal when it is checked
    // again, and the visible page must match the provider in that case too.
    rbtATWClick(provider);
    cbxATWType->setCurrentIndex(AdTypeIndex(QxSettings::Get(site, TQxSite::kRowMakerAdType)));
    cbxATWPos->setCurrentIndex(
        AdPositionIndex(QxSettings::Get(site, TQxSite::kRowMakerAdPosition)));
    chkATWPreviewAds->setChecked(QxSettings::Get(site, TQxSite::kRowMakerAdPreview));
    edtAdsID->setText(QxSettings::Get(site, TQxSite::kRowAdSensePubId));
    cbxAdsType->setCurrentIndex(AdTypeIndex(QxSettings::Get(site, TQxSite::kRowAdSenseAdType)));
    cbxAdsPos->setCurrentIndex(
        AdPositionIndex(QxSettings::Get(site, TQxSite::kRowAdSensePosition)));
    cbxAOTPos->setCurrentIndex(
        AdPositionIndex(QxSettings::Get(site, TQxSite::kRowOtherAdPosition)));
    const int format = QxSettings::Get(site, TQxSite::kRowOtherAdLastFormat);
    {
        // Selecting the stored format runs no handler: its script is shown just below.
        const QSignalBlocker quiet(cbxAOTFormat);
        // A stored number that has no format key falls back to the first entry, so the list has a
        // selection and the memo a format to show.
        cbxAOTFormat->setCurrentIndex(AdFormatKey(format).isEmpty() ? 0 : format);
    }
    // The signal was blocked above, so the script has to be fetched by hand, and this happens even
    // when the index did not change: another site can have another script for the same format.
    cbxAOTFormatChange();

    chkUseTopBanner->setChecked(site.UseTopBanner());
    mmoTopBannerText->setPlainText(site.TopBannerText());
    // A text that is not in the list gives -1, which leaves the box without a selection.
    cbxTopBannerStyle->setCurrentIndex(cbxTopBannerStyle->findText(site.TopBannerStyle()));
    cbxTopBannerTextSize->setCurrentIndex(
        cbxTopBannerTextSize->findText(site.TopBannerTextSize()));
    chkTopBannerShadow->setChecked(site.TopBannerShadow());
    chkTopBannerCanClose->setChecked(site.TopBannerCanClose());

    edtFacebookPixelID->setText(site.FacebookPixelId());
    // The search page's pixel event needs an id to report to.
    if (chkSEEventFBPixel)
        chkSEEventFBPixel->setEnabled(!site.FacebookPixelId().isEmpty());
    // Comes last because it sets which controls are enabled from the state of chkAds and
    // chkUseTopBanner, and both must hold the site's values by then.
    chkAdsClick();
}

void TQxMainFrameSettings::chkAdsClick()
{
    EditSite([this](TQxSite &s) {
        QxSettings::Set(s, TQxSite::kRowAdsEnabled, chkAds->isChecked());
    });
    // Everything of the page follows the box but its heading and the features below the ads.
    const bool on = chkAds->isChecked();
    // The box's parent is the page body, whose direct children include pnlAdsSettings. Switching
    // that frame carries over to the provider radios and the pages inside it.
    for (QWidget *control : chkAds->parentWidget()->findChildren<QWidget *>(
             Qt::FindDirectChildrenOnly))
        if (control != chkAds && control != lylInsertAds && control != pgcAds)
            control->setEnabled(on);
    pgcAds->setEnabled(true);
    // The banner's controls depend on their own box and not on chkAds: with ads off and the banner
    // on, they stay enabled.
    EnableTopBannerControls(tabTopBanner, chkUseTopBanner);
}

// One number does both jobs: it selects the stacked page and, through AdProviderWord, gives the
// word that is stored. It runs when a radio is switched on and once from LoadAdvertising.
void TQxMainFrameSettings::rbtATWClick(int provider)
{
    pgcAdConfiguration->setCurrentIndex(provider);
    EditSite([provider](TQxSite &s) {
        QxSettings::Set(s, TQxSite::kRowAdProvider, AdProviderWord(provider));
    });
}

// Any change in the ad settings collects the state of all these controls and not just of the one
// that changed. AdConfWrites turns that into a list of values to store, and the loop only carries
// the list out, so the rules on what gets written belong there and not here.
void TQxMainFrameSettings::OnAdConfChange()
{
    EditSite([this](TQxSite &s) {
        TAdControls shown;
        shown.MakerType = cbxATWType->currentIndex();
        shown.MakerPosition = cbxATWPos->currentIndex();
        shown.MakerPreview = chkATWPreviewAds->isChecked();
        shown.PubId = edtAdsID->text();
        shown.AdSenseType = cbxAdsType->currentIndex();
        shown.AdSensePosition = cbxAdsPos->currentIndex();
        shown.OtherPosition = cbxAOTPos->currentIndex();
        for (const TAdWrite &write : AdConfWrites(shown, kMakersAdSensePubId)) {
            TXMLTag *base = QxSettings::SiteBase(s);
            // There is no default branch: a key added to TAdKey without a case here would be
            // passed over and its value not stored.
            switch (write.Key) {
            case TAdKey::MakerType:
                QxSettings::Write(s, base, TQxSite::kRowMakerAdType, write.Value);
                break;
            case TAdKey::MakerPosition:
                QxSettings::Write(s, base, TQxSite::kRowMakerAdPosition, write.Value);
                break;
            case TAdKey::MakerPreview:
                // The values in the list are texts, so the flag arrives as one too: "1" means on
                // and anything else off.
                QxSettings::Write(s, base, TQxSite::kRowMakerAdPreview, write.Value == u"1");
                break;
            case TAdKey::AdSensePubId:
                QxSettings::Write(s, base, TQxSite::kRowAdSensePubId, write.Value);
                break;
            case TAdKey::AdSenseType:
                QxSettings::Write(s, base, TQxSite::kRowAdSenseAdType, write.Value);
                break;
            case TAdKey::AdSensePosition:
                QxSettings::Write(s, base, TQxSite::kRowAdSensePosition, write.Value);
                break;
            case TAdKey::OtherPosition:
                QxSettings::Write(s, base, TQxSite::kRowOtherAdPosition, write.Value);
                break;
            }
        }
        // Marks the site once after the loop, even when the list of writes was empty.
        s.SetModified(true);
    });
}

// Shows the script of the chosen format and remembers the format as the last one used. It serves
// both the user's choice and LoadAdvertising. Without a key for the index, the memo and the site
// are left as they are.
void TQxMainFrameSettings::cbxAOTFormatChange()
{
    const QString key = AdFormatKey(cbxAOTFormat->currentIndex());
    if (key.isEmpty())
        return;
    // The memo carries the key of the format it shows, and mmoAOTScriptChange finds the row to
    // write through it. It is set before the text so that a change of the text is never matched to
    // the previous format.
    mmoAOTScript->setProperty("HelpKeyword", key);
    TQxSite *site = QxMainServices().FCurrentSite;
    // The row is used without a test, so ScriptRow must know each key that AdFormatKey can return.
    // Without a current site the script is empty and the memo shows the prompt.
    const QString script = site ? QxSettings::Get(*site, *ScriptRow(key)) : QString();
    {
        // Showing a format's script is no edit of it. A format without one shows the prompt as
        // the memo's placeholder, so that no prompt text can end up stored as ad markup.
        QScopedValueRollback updating(FUpdating, true);
        mmoAOTScript->setPlainText(script);
        mmoAOTScript->setPlaceholderText(ScriptPlaceholder());
    }
    // By now FUpdating has its earlier value back, which is not necessarily false, so a call made
    // in the middle of an update does not end that update early.
    const int format = cbxAOTFormat->currentIndex();
    EditSite([format](TQxSite &s) { QxSettings::Set(s, TQxSite::kRowOtherAdLastFormat, format); });
}

void TQxMainFrameSettings::mmoAOTScriptChange()
{
    // Until a format has been shown, the memo has no such property. The key is then empty, no row
    // is found and the text is not stored anywhere.
    const auto *row = ScriptRow(mmoAOTScript->property("HelpKeyword").toString());
    if (!row)
        return;
    // Runs on each change of the text, so the site follows the typing and needs no separate step
    // to save the script when the format is switched.
    EditSite([this, row](TQxSite &s) {
        QxSettings::Set(s, *row, AdScriptToStore(mmoAOTScript->toPlainText(), ScriptPlaceholder()));
    });
}

void TQxMainFrameSettings::chkUseTopBannerClick()
{
    // The controls are switched outside the edit, so they follow the box whatever happens to the
    // edit itself.
    EnableTopBannerControls(tabTopBanner, chkUseTopBanner);
    const bool on = chkUseTopBanner->isChecked();
    EditSite([on](TQxSite &s) { s.SetUseTopBanner(on); });
}

void TQxMainFrameSettings::edtFacebookPixelIDChange()
{
    // Quotes pasted with an id would end up inside the pages' script.
    EditSite([this](TQxSite &s) {
        // The cleaned id goes to the site only; the field keeps what was typed, so the cursor does
        // not jump during input.
        s.SetFacebookPixelId(CleanPixelId(edtFacebookPixelID->text()));
        // The id is read back from the site, so the stored value decides and not the typed one: if
        // cleaning leaves nothing of the input, the box is disabled.
        if (chkSEEventFBPixel)
            chkSEEventFBPixel->setEnabled(!s.FacebookPixelId().isEmpty());
    });
}
