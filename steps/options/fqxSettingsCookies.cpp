// The cookie consent page of the options step.

#include "steps/options/fqxMainFrameSettings.h"

#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "locale/uqxTranslate.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "steps/options/fqxDialogTitleAndText.h"
#include "steps/options/uqxCookieRules.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTabWidget>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// One outside service of the cookie window: its row's names, the caption its texts' dialog keys
// on, and its four settings.
struct TCookieService
{
    const char *Check, *Default, *Button, *Caption;
    std::function<bool(const TQxSite &)> Used, Disabled;
    std::function<void(TQxSite &, bool)> SetUsed, SetDisabled;
    std::function<QString(const TQxSite &)> Title, Text;
    std::function<void(TQxSite &, const QString &)> SetTitle, SetText;
};

#define QX_COOKIE_SERVICE(check, def, button, caption, Used, Disable, Title, Text)                \
    TCookieService                                                                                 \
    {                                                                                              \
        check, def, button, caption, [](const TQxSite &s) -> bool { return s.Used(); },           \
            [](const TQxSite &s) -> bool { return s.Disable(); },                                  \
            [](TQxSite &s, bool v) { s.Set##Used(v); },                                            \
            [](TQxSite &s, bool v) { s.Set##Disable(v); },                                         \
            [](const TQxSite &s) -> QString { return s.Title(); },                                 \
            [](const TQxSite &s) -> QString { return s.Text(); },                                  \
            [](TQxSite &s, const QString &v) { s.Set##Title(v); },                                 \
            [](TQxSite &s, const QString &v) { s.Set##Text(v); },                                  \
    }

const std::vector<TCookieService> &CookieServices()
{
    static const std::vector<TCookieService> services = {
        QX_COOKIE_SERVICE("chkReCaptcha", "cbxReCaptchaDef", "btnReCaptcha", "ReCaptcha",
                          UseCustomCookieReCaptcha, DisableReCaptcha, CookieReCaptchaTitle,
                          CookieReCaptchaText),
        QX_COOKIE_SERVICE("chkGoogleAnalytics", "cbxGoogleAnalyticsDef", "btnGoogleAnalytics",
                          "Google Analytics", UseCustomCookieGoogleAnalytics,
                          DisableGoogleAnalytics, CookieCoogleAnalyticsTitle,
                          CookieCoogleAnalyticsText),
        QX_COOKIE_SERVICE("chkGoogleAdsense", "cbxGoogleAdsenseDef", "btnGoogleAdsense",
                          "Google Adsense", UseCustomCookieGoogleAd, DisableGoogleAd,
                          CookieGoogleAdTitle, CookieGoogleAdText),
        QX_COOKIE_SERVICE("chkFacebookPixel", "cbxFacebookPixelDef", "btnFacebookPixel",
                          "Facebook Pixel", UseCustomCookieFacebookPixel, DisableFacebookPixel,
                          CookieFacebookPixelTitle, CookieFacebookPixelText),
        QX_COOKIE_SERVICE("chkYoutube", "cbxYouTubeDef", "btnYoutube", "YouTube",
                          UseCustomCookieYouTube, DisableYouTube, CookieYouTubeTitle,
                          CookieYouTubeText),
        QX_COOKIE_SERVICE("chkVimeo", "cbxVimeoDef", "btnVimeo", "Vimeo", UseCustomCookieVimeo,
                          DisableVimeo, CookieVimeoTitle, CookieVimeoText),
        QX_COOKIE_SERVICE("chkFacebook", "cbxFacebookDef", "btnFacebook", "Facebook",
                          UseCustomCookieFacebook, DisableFacebook, CookieFacebookTitle,
                          CookieFacebookText),
        QX_COOKIE_SERVICE("chkTwitter", "cbxTwitterDef", "btnTwitter", "Twitter",
                          UseCustomCookieTwitter, DisableTwitter, CookieTwitterTitle,
                          CookieTwitterText),
        QX_COOKIE_SERVICE("chkPinterest", "cbxPinterestDef", "btnPinterest", "PInterest",
                          UseCustomCookiePInterest, DisablePInterest, CookiePInterestTitle,
                          CookiePInterestText),
    };
    return services;
}

#undef QX_COOKIE_SERVICE

template <class T> T *Named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1StringView(name));
    return widget;
}

} // namespace

void TQxMainFrameSettings::BuildCookiesTab()
{
    auto *page = qobject_cast<QScrollArea *>(PageOfEntry(u"lylCookiesPrivacy"_s));
    QWidget *body = page->widget();
    auto *layout = static_cast<QVBoxLayout *>(body->layout());

    chkUseCookieConsent = Named(new QCheckBox(_("Prompt visitor for cookie consent"), body),
                                "chkUseCookieConsent");
    layout->addWidget(chkUseCookieConsent);
    chkEnableCustomCookies =
        Named(new QCheckBox(_("Activate customized cookies"), body), "chkEnableCustomCookies");
    layout->addWidget(chkEnableCustomCookies);

    PageControl1 = Named(new QTabWidget(body), "PageControl1");
    layout->addWidget(PageControl1, 1);

    // Authorization.
    auto *auth = new QWidget(PageControl1);
    auto *authLayout = new QVBoxLayout(auth);
    pnlCookieBanner = Named(new QFrame(auth), "pnlCookieBanner");
    auto *bannerLayout = new QVBoxLayout(pnlCookieBanner);
    bannerLayout->setContentsMargins(0, 0, 0, 0);
    rbtCookieBanner = Named(
        new QRadioButton(_("Display the cookie banner consent but let the user visit your site"),
                         auth),
        "rbtCookieBanner");
    rbtCookieOverlay = Named(
        new QRadioButton(
            _("Force the user to accept or refuse cookies before to visit your site"), auth),
        "rbtCookieOverlay");
    authLayout->addWidget(rbtCookieBanner);
    authLayout->addWidget(rbtCookieOverlay);
    chkCookieBannerTopPosition = Named(new QCheckBox(_("Top of page"), pnlCookieBanner),
                                       "chkCookieBannerTopPosition");
    chkCookieBannerMoreLink =
        Named(new QCheckBox(_("Add a link to the privacy policy of your site"), pnlCookieBanner),
              "chkCookieBannerMoreLink");
    bannerLayout->addWidget(chkCookieBannerTopPosition);
    bannerLayout->addWidget(chkCookieBannerMoreLink);
    authLayout->addWidget(pnlCookieBanner);

    pnlCustomCookieBtn = Named(new QFrame(auth), "pnlCustomCookieBtn");
    auto *customLayout = new QVBoxLayout(pnlCustomCookieBtn);
    customLayout->setContentsMargins(0, 0, 0, 0);
    chkUseCookieSideBar = Named(
        new QCheckBox(_("Allow visitors to change their choices at any time using a fold-out "
                        "side button"),
                      pnlCustomCookieBtn),
        "chkUseCookieSideBar");
    customLayout->addWidget(chkUseCookieSideBar);
    auto *sideBar = Named(new QGroupBox(_("Button"), pnlCustomCookieBtn), "gbxCookieSideBar");
    gbxCookieSideBar = sideBar;
    auto *sideLayout = new QHBoxLayout(sideBar);
    sideLayout->addWidget(new QLabel(_("Position"), sideBar));
    cbxCookieSideBarPosY = Named(new QComboBox(sideBar), "cbxCookieSideBarPosY");
    cbxCookieSideBarPosY->addItems({_("Top"), _("Centered"), _("Bottom")});
    sideLayout->addWidget(cbxCookieSideBarPosY);
    sideLayout->addStretch();
    customLayout->addWidget(sideBar);
    authLayout->addWidget(pnlCustomCookieBtn);

    auto *skipRow = new QHBoxLayout;
    chkDisplaySkipCookies = Named(
        new QCheckBox(_("Allow visitors to have a \"Continue without accepting\" link"), auth),
        "chkDisplaySkipCookies");
    cbxDisplaySkipCookies = Named(new QComboBox(auth), "cbxDisplaySkipCookies");
    cbxDisplaySkipCookies->addItems({_("in the cookie consent banner"),
                                     _("in the cookie configuration window"), _("everywhere")});
    skipRow->addWidget(chkDisplaySkipCookies);
    skipRow->addWidget(cbxDisplaySkipCookies);
    skipRow->addStretch();
    authLayout->addLayout(skipRow);
    authLayout->addStretch();
    PageControl1->addTab(auth, _("Authorization"));

    // Cookies: the outside services.
    auto *cookies = new QWidget(PageControl1);
    auto *grid = new QVBoxLayout(cookies);
    for (const TCookieService &service : CookieServices()) {
        auto *row = new QHBoxLayout;
        TCookieServiceRow r;
        r.Check = Named(new QCheckBox(QString::fromLatin1(service.Caption), cookies),
                        service.Check);
        r.Default = Named(new QComboBox(cookies), service.Default);
        r.Default->addItems({_("Disabled by default"), _("Allowed by default")});
        r.Texts = Named(new QPushButton(u"..."_s, cookies), service.Button);
        row->addWidget(r.Check, 1);
        row->addWidget(r.Default);
        row->addWidget(r.Texts);
        grid->addLayout(row);
        FCookieServices.append(r);
    }
    grid->addStretch();
    PageControl1->addTab(cookies, _("Cookies"));

    // Necessary cookies.
    auto *necessary = new QWidget(PageControl1);
    auto *necessaryLayout = new QHBoxLayout(necessary);
    necessaryLayout->addWidget(
        new QLabel(_("Duration before expiration of the cookies"), necessary));
    edtCookieExpires = Named(new QLineEdit(necessary), "edtCookieExpires");
    edtCookieExpires->setMaxLength(3);
    necessaryLayout->addWidget(edtCookieExpires);
    necessaryLayout->addWidget(new QLabel(_("Days").toLower(), necessary));
    necessaryLayout->addStretch();
    PageControl1->addTab(necessary, _("Necessary cookies"));

    connect(chkUseCookieConsent, &QCheckBox::clicked, this, [this] {
        UpdateCookieControls();
        EditSite([this](TQxSite &s) { s.SetShowCookieConsent(chkUseCookieConsent->isChecked()); });
    });
    connect(chkEnableCustomCookies, &QCheckBox::clicked, this,
            [this] { chkEnableCustomCookiesClick(); });
    for (QRadioButton *radio : {rbtCookieBanner, rbtCookieOverlay})
        connect(radio, &QRadioButton::clicked, this, [this] {
            UpdateCookieControls();
            EditSite([this](TQxSite &s) { s.SetForceCookieConsent(rbtCookieOverlay->isChecked()); });
        });
    connect(chkUseCookieSideBar, &QCheckBox::clicked, this, [this] {
        UpdateCookieControls();
        EditSite([this](TQxSite &s) { s.SetUseCookieSideBar(chkUseCookieSideBar->isChecked()); });
    });
    connect(chkCookieBannerMoreLink, &QCheckBox::clicked, this, [this] {
        UpdateCookieControls();
        EditSite([this](TQxSite &s) {
            s.SetUseCookieConsentMoreBtn(chkCookieBannerMoreLink->isChecked());
        });
    });
    connect(chkCookieBannerTopPosition, &QCheckBox::clicked, this, [this] {
        EditSite([this](TQxSite &s) {
            s.SetCookieConsentPosition(chkCookieBannerTopPosition->isChecked() ? u"top"_s
                                                                               : u"bottom"_s);
        });
    });
    connect(cbxCookieSideBarPosY, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            EditSite([index](TQxSite &s) { s.SetCookieSidebarPos(SidebarPosText(index)); });
    });
    connect(chkDisplaySkipCookies, &QCheckBox::clicked, this,
            [this] { chkDisplaySkipCookiesClick(); });
    connect(cbxDisplaySkipCookies, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            EditSite([index](TQxSite &s) { s.SetDisplaySkipCookies(index + 1); });
    });
    // Written even while loading: a value the loading pass puts back is the stored one.
    connect(edtCookieExpires, &QLineEdit::textChanged, this, [](const QString &text) {
        if (TQxSite *site = QxMainServices().FCurrentSite)
            if (const std::optional<int> days = CookieExpiresDays(text))
                site->SetCookieExpires(QString::number(*days));
    });
    for (int i = 0; i < FCookieServices.size(); ++i) {
        const TCookieServiceRow &r = FCookieServices[i];
        connect(r.Check, &QCheckBox::clicked, this, [this, i] {
            UpdateCookieControls();
            EditSite([this, i](TQxSite &s) {
                CookieServices()[size_t(i)].SetUsed(s, FCookieServices[i].Check->isChecked());
            });
        });
        connect(r.Default, &QComboBox::currentIndexChanged, this, [this, i](int index) {
            UpdateCookieControls();
            EditSite([i, index](TQxSite &s) { CookieServices()[size_t(i)].SetDisabled(s, index == 0); });
        });
        connect(r.Texts, &QPushButton::clicked, this, [this, i] { btnReCaptchaClick(i); });
    }
}

void TQxMainFrameSettings::LoadCookies(TQxSite &site)
{
    chkUseCookieConsent->setChecked(site.ShowCookieConsent());
    chkEnableCustomCookies->setChecked(site.UseCustomCookieConsent());
    (site.ForceCookieConsent() ? rbtCookieOverlay : rbtCookieBanner)->setChecked(true);
    chkUseCookieSideBar->setChecked(site.UseCookieSideBar());
    // The stored text as it is: the row reads unknown places as the middle, the page shows them
    // at the bottom.
    cbxCookieSideBarPosY->setCurrentIndex(
        SidebarPosIndex(QxSettings::Get(site, TQxSite::kRowCookieSidebarPos)));
    chkCookieBannerMoreLink->setChecked(site.UseCookieConsentMoreBtn());
    const bool noHeaderEffect = site.FixedHeaderEffect().isEmpty();
    chkCookieBannerTopPosition->setChecked(noHeaderEffect &&
                                           site.CookieConsentPosition() == u"top");
    const int skip = site.DisplaySkipCookies();
    chkDisplaySkipCookies->setChecked(skip > 0);
    cbxDisplaySkipCookies->setCurrentIndex(skip > 0 ? skip - 1 : -1);
    edtCookieExpires->setText(site.CookieExpires());
    for (int i = 0; i < FCookieServices.size(); ++i) {
        const TCookieService &service = CookieServices()[size_t(i)];
        FCookieServices[i].Check->setChecked(service.Used(site));
        FCookieServices[i].Default->setCurrentIndex(service.Disabled(site) ? 0 : 1);
        FCookieServices[i].Texts->setToolTip(service.Text(site));
    }
    UpdateCookieControls();
}

void TQxMainFrameSettings::UpdateCookieControls()
{
    TCookieControlStates s;
    if (const TQxSite *site = QxMainServices().FCurrentSite) {
        s.ComplyToGDPR = site->ComplyToGDPR();
        s.HeaderEffectEmpty = site->FixedHeaderEffect().isEmpty();
    }
    s.Consent = chkUseCookieConsent->isChecked();
    s.Custom = chkEnableCustomCookies->isChecked();
    s.Banner = rbtCookieBanner->isChecked();
    s.MoreLink = chkCookieBannerMoreLink->isChecked();
    s.SideBar = chkUseCookieSideBar->isChecked();
    s.SkipCookies = chkDisplaySkipCookies->isChecked();
    for (int i = 0; i < FCookieServices.size() && i < kCookieServiceCount; ++i)
        s.Services[size_t(i)] = FCookieServices[i].Check->isChecked();
    const TCookieControlEnabling e = CookieControlsEnabling(s);

    auto apply = [](QWidget *w, const std::optional<bool> &state) {
        if (w && state)
            w->setEnabled(*state);
    };
    chkUseCookieConsent->setEnabled(e.Consent);
    apply(pnlCustomCookieBtn, e.CustomBtnPanel);
    apply(pnlCookieBanner, e.BannerPanel);
    PageControl1->setEnabled(e.Pages);
    apply(chkEnableCustomCookies, e.Custom);
    if (e.FirstPage)
        PageControl1->setTabEnabled(0, *e.FirstPage);
    if (e.OtherPages)
        for (int i = 1; i < PageControl1->count(); ++i)
            PageControl1->setTabEnabled(i, *e.OtherPages);
    apply(rbtCookieOverlay, e.Overlay);
    if (e.TopPosition) {
        chkCookieBannerTopPosition->setEnabled(*e.TopPosition);
        // A header effect keeps the banner at the bottom: the box shows grey, the stored place
        // stays.
        chkCookieBannerTopPosition->setTristate(!*e.TopPosition);
        if (!*e.TopPosition) {
            QSignalBlocker blocker(chkCookieBannerTopPosition);
            chkCookieBannerTopPosition->setCheckState(Qt::PartiallyChecked);
        }
    }
    apply(gbxCookieSideBar, e.SideBarGroup);
    apply(cbxDisplaySkipCookies, e.SkipPlaces);
    for (int i = 0; i < FCookieServices.size() && i < kCookieServiceCount; ++i) {
        apply(FCookieServices[i].Default, e.ServiceRows[size_t(i)]);
        apply(FCookieServices[i].Texts, e.ServiceRows[size_t(i)]);
    }
}

void TQxMainFrameSettings::chkEnableCustomCookiesClick()
{
    UpdateCookieControls();
    if (!chkEnableCustomCookies->isChecked() && rbtCookieOverlay->isChecked()) {
        {
            QScopedValueRollback updating(FUpdating, true);
            rbtCookieBanner->setChecked(true);
        }
        EditSite([](TQxSite &s) { s.SetForceCookieConsent(false); });
        UpdateCookieControls();
    }
    EditSite([this](TQxSite &s) { s.SetUseCustomCookieConsent(chkEnableCustomCookies->isChecked()); });
}

void TQxMainFrameSettings::chkDisplaySkipCookiesClick()
{
    if (FUpdating)
        return;
    const bool checked = chkDisplaySkipCookies->isChecked();
    EditSite([checked](TQxSite &s) { s.SetDisplaySkipCookies(checked ? 1 : 0); });
    {
        QScopedValueRollback updating(FUpdating, true);
        cbxDisplaySkipCookies->setCurrentIndex(checked ? 0 : -1);
    }
    UpdateCookieControls();
}

void TQxMainFrameSettings::btnReCaptchaClick(int service)
{
    TQxSite *site = QxMainServices().FCurrentSite;
    if (!site || service < 0 || size_t(service) >= CookieServices().size())
        return;
    const TCookieService &s = CookieServices()[size_t(service)];
    // The row keeps line breaks as "{CRLF}" markers and reads them back as CR LF.
    QString text = s.Text(*site);
    TQxDialogTitleAndText dialog(this, site, QString::fromLatin1(s.Caption), s.Title(*site),
                                 text.replace(u"\r\n"_s, u"\n"_s));
    if (ExecModal(dialog) != mrOK)
        return;
    s.SetTitle(*site, dialog.edtTitle->text());
    text = dialog.mmoText->toPlainText().replace(u'\n', u"\r\n"_s);
    s.SetText(*site, text);
    FCookieServices[service].Texts->setToolTip(text);
}
