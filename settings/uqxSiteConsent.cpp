// The cookie consent of the site: the default texts of each language, the banner with its side
// button, and the cookie box with one entry per tracking or embedding service.
#include "model/uqxSite.h"

#include "SharedUni/sNKIniFiles.h"
#include "locale/sNKLocale.h"
#include "model/uqxMainServices.h"
#include "model/uqxTopic.h"
#include "settings/uqxSettings.h"

#include <QFileInfo>
#include <QRegularExpression>

// Default texts

// A code that is no language code never reaches a file name: it reads the English texts.
static QString GDPRLanguage(const TQxSite &site, const QString &lang)
{
    QString code = lang;
    if (code.isEmpty())
        code = site.FML_LangISO639.isEmpty() ? site.SiteISO639Code() : site.FML_LangISO639;
    return IsValidLanguageCode(code) ? code : QStringLiteral("en");
}

static QString GDPRFile(const QString &stem)
{
    return QxMainServices().DataDir() + QStringLiteral("locale/gdpr-") + stem;
}

std::unique_ptr<TMemIniFile> TQxSite::OpenGDPRTextFile(const QString &lang) const
{
    const QString code = GDPRLanguage(*this, lang);
    QString fileName = GDPRFile(code + QStringLiteral(".custom.txt"));
    if (!QFileInfo::exists(fileName))
        fileName = GDPRFile(code + QStringLiteral(".txt"));
    if (!QFileInfo::exists(fileName))
        fileName = GDPRFile(QStringLiteral("en.txt"));
    return std::make_unique<TMemIniFile>(fileName);
}

QString TQxSite::GetGDPRDefautText(const QString &cookie_entry, const QString &lang) const
{
    QString fileName = GDPRFile(GDPRLanguage(*this, lang) + QStringLiteral(".txt"));
    if (!QFileInfo::exists(fileName))
        fileName = GDPRFile(QStringLiteral("en.txt"));
    if (!QFileInfo::exists(fileName))
        return {};
    TMemIniFile ini(fileName);
    return ini.ReadString(QStringLiteral("CookieBox"), cookie_entry, QString());
}

// Values of the language being edited. The consent texts of a language are written for its
// visitors: a value of another language, the main one included, is never shown in its place.

static QString OwnLanguageValue(const TQxSite &site,
                                const QxSettings::TRow<QxSettings::TKind::String> &row,
                                const QString &def)
{
    TXMLTag *base = QxSettings::SiteBase(site);
    if (!base)
        return def;
    return base->FindTag(row.Element, true)->ReadString(row.Key + site.FML_LangISO639Ext, def);
}

static void SetOwnLanguageValue(TQxSite &site,
                                const QxSettings::TRow<QxSettings::TKind::String> &row,
                                const QString &value)
{
    TXMLTag *base = QxSettings::SiteBase(site);
    if (!base)
        return;
    site.WriteLocString(base->FindTag(row.Element, true), row.Key, value);
    site.SetModified(true);
}

static QString DefaultText(const TQxSite &site, std::u16string_view section,
                           std::u16string_view key, std::u16string_view fallback)
{
    const std::unique_ptr<TMemIniFile> texts = site.OpenGDPRTextFile(QString());
    return texts->ReadString(QxSettings::Text(section), QxSettings::Text(key),
                             QxSettings::Text(fallback));
}

// Checks of the values that the pages write into style rules, class attributes and scripts: a
// stored value that does not pass reads as the default, so no hand-edited or imported document
// can end a rule or an attribute early.

static bool Matches(const QString &value, const char *pattern)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(QLatin1String(pattern)))
        .match(value)
        .hasMatch();
}

static bool IsCSSColor(const QString &value)
{
    return Matches(value, "#(?:[0-9A-Fa-f]{3,4}|[0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})|[A-Za-z]{3,30}|"
                          "(?:rgba?|hsla?)\\([0-9.,% ]+\\)");
}

static bool IsPixels(const QString &value)
{
    return Matches(value, "[0-9]{1,6}(?:\\.[0-9]{1,4})?");
}

static bool IsDays(const QString &value)
{
    return Matches(value, "[0-9]{1,6}");
}

static bool IsFontSize(const QString &value)
{
    return Matches(value, "[0-9]{1,4}(?:\\.[0-9]{1,4})?(?:%|px|em|rem|pt)");
}

static bool IsClassList(const QString &value)
{
    return Matches(value, "[A-Za-z0-9_ -]*");
}

// The banner's icon: a class list of an icon font, or one symbol that is no markup, optionally
// followed by a size digit.
static bool IsBannerIcon(const QString &value)
{
    return IsClassList(value) || Matches(value, "[^<>&\"'\\s\\p{Cc}\\p{Cf}\\p{Cs}][0-9]?");
}

static bool IsBannerPosition(const QString &value)
{
    return value == QLatin1String("top") || value == QLatin1String("bottom");
}

static bool IsSidebarPosition(const QString &value)
{
    return value == QLatin1String("top") || value == QLatin1String("mid") ||
           value == QLatin1String("btm");
}

static QString Checked(const QString &value, bool (*check)(const QString &), const QString &def)
{
    return check(value) ? value : def;
}

// A value of the whole site that passes its check.
#define QX_CHECKED_GETTER(Name, Check)                                                             \
    QString TQxSite::Name() const                                                                  \
    {                                                                                              \
        return Checked(QxSettings::Get(*this, kRow##Name), Check, kRow##Name.Default);             \
    }

// A text of the language being edited whose default is the key of the default-text file, or
// Fallback when the file lacks it.
#define QX_CONSENT_TEXT(Name, Path, Section, FileKey, Fallback)                                    \
    QX_ROW(Name, String, Path, {}, ComparesFirst)                                                  \
    QString TQxSite::Name() const                                                                  \
    {                                                                                              \
        return OwnLanguageValue(*this, kRow##Name,                                                 \
                                DefaultText(*this, Section, FileKey, Fallback));                   \
    }                                                                                              \
    void TQxSite::Set##Name(const QString &Value)                                                  \
    {                                                                                              \
        QX_COMPARE_FIRST(Name, Name(), Value)                                                      \
        SetOwnLanguageValue(*this, kRow##Name, Value);                                             \
    }

// A value of the language being edited with a literal default, which passes its check.
#define QX_CONSENT_VALUE(Name, Path, Def, Check)                                                   \
    QX_ROW(Name, String, Path, Def, ComparesFirst)                                                 \
    QString TQxSite::Name() const                                                                  \
    {                                                                                              \
        return Checked(OwnLanguageValue(*this, kRow##Name, kRow##Name.Default), Check,             \
                       kRow##Name.Default);                                                        \
    }                                                                                              \
    void TQxSite::Set##Name(const QString &Value)                                                  \
    {                                                                                              \
        QX_COMPARE_FIRST(Name, Name(), Value)                                                      \
        SetOwnLanguageValue(*this, kRow##Name, Value);                                             \
    }

// The banner and the side button

// clang-format off
//              Property                   Kind    Element and key                                       Default                    Notes
QX_SITE_SETTER (ShowCookieConsent,         Bool,   u"site.general / cookieconsent.show",                 {},                        None)
QX_SITE_SETTING(UseCustomCookieConsent,    Bool,   u"site.general / cookieconsent.custom",               {},                        ComparesFirst)
QX_SITE_SETTING(ForceCookieConsent,        Bool,   u"site.general / cookieconsent.forced",               {},                        ComparesFirst)
QX_SITE_SETTING(UseExternalFontLibrairies, Bool,   u"site.general / cookieconsent.external_lib",         {},                        ComparesFirst)
QX_SITE_SETTER (CookieExpires,             String, u"site.general / cookieconsent.expires",              u"365",                    ComparesFirst)
QX_SITE_SETTER (CookieBannerIcon,          String, u"site.general / cookieconsent.icon",                 u"fa fa-info-circle fa-2x", ComparesFirst)
QX_SITE_SETTER (CookieBannerBkgColor,      String, u"site.general / cookieconsent.bkgcolor",             u"hsla(0,0%,0%,0.8)",      ComparesFirst)
QX_SITE_SETTER (CookieBannerTxtColor,      String, u"site.general / cookieconsent.txtcolor",             u"#FFFFFF",                ComparesFirst)
QX_SITE_SETTER (CookieBannerLinkColor,     String, u"site.general / cookieconsent.linkcolor",            u"#FFFFFF",                ComparesFirst)
QX_SITE_SETTER (CookieConsentFontSize,     String, u"site.general / cookieconsent.fontsize",             u"100%",                   None)
QX_SITE_SETTER (CookieConsentPosition,     String, u"site.general / cookieconsent.position",             u"top",                    None)
QX_SITE_SETTING(CompactCookieBtn,          Bool,   u"site.general.cookieconsent / btn_compact",          true,                      ComparesFirst)
QX_SITE_SETTING(DisplaySkipCookies,        Int,    u"site.general / cookieconsent.skipcookies",          {},                        ComparesFirst)
QX_SITE_SETTING(UseCookieConsentMoreBtn,   Bool,   u"site.general / cookieconsent.usemorebtn",           {},                        None)
QX_ROW         (CookieConsentMoreTopic,    String, u"site.general / cookieconsent.uidtopicmore",         {},                        None)
QX_SITE_SETTER (UseCookieSideBar,          Bool,   u"site.general / cookieconsent.sidebar.used",         true,                      ComparesFirst)
QX_SITE_SETTING(CookieSidebarRight,        Bool,   u"site.general / cookieconsent.sidebar.right",        {},                        ComparesFirst)
QX_SITE_SETTER (CookieSidebarPos,          String, u"site.general / cookieconsent.sidebar.pos",          u"mid",                    ComparesFirst)
QX_ROW         (CookieSidebarWidth,        String, u"site.general / cookieconsent.sidebar.width",        u"160",                    ComparesFirst)
QX_ROW         (CookieSidebarPadding,      String, u"site.general / cookieconsent.sidebar.padding",      u"20",                     ComparesFirst)
QX_SITE_SETTER (CookieSidebarBkgColor,     String, u"site.general / cookieconsent.sidebar.bkgcolor",     u"hsla(0,0%,0%,0.8)",      ComparesFirst)
QX_SITE_SETTER (CookieSidebarTxtColor,     String, u"site.general / cookieconsent.sidebar.txtcolor",     u"#FFFFFF",                ComparesFirst)

//              Property            Element and key                                 Section      File key         Fallback
QX_CONSENT_TEXT(AcceptCookieBtnLbl, u"site.general / cookieconsent.accept_btn_lbl", u"General",  u"ACCEPTBTN",    u"OK")
QX_CONSENT_TEXT(CustomCookieBtnLbl, u"site.general / cookieconsent.custom_btn_lbl", u"General",  u"CUSTOMIZEBTN", u"")
// clang-format on

QX_CHECKED_GETTER(CookieExpires, IsDays)
QX_CHECKED_GETTER(CookieBannerIcon, IsBannerIcon)
QX_CHECKED_GETTER(CookieBannerBkgColor, IsCSSColor)
QX_CHECKED_GETTER(CookieBannerTxtColor, IsCSSColor)
QX_CHECKED_GETTER(CookieBannerLinkColor, IsCSSColor)
QX_CHECKED_GETTER(CookieConsentFontSize, IsFontSize)
QX_CHECKED_GETTER(CookieSidebarPos, IsSidebarPosition)
QX_CHECKED_GETTER(CookieSidebarWidth, IsPixels)
QX_CHECKED_GETTER(CookieSidebarPadding, IsPixels)
QX_CHECKED_GETTER(CookieSidebarBkgColor, IsCSSColor)
QX_CHECKED_GETTER(CookieSidebarTxtColor, IsCSSColor)

// A page printed to PDF has no visitor to ask.
bool TQxSite::ShowCookieConsent() const
{
    return !Printing() && QxSettings::Get(*this, kRowShowCookieConsent);
}

QString TQxSite::CookieConsentPosition() const
{
    // A header that stays at the top leaves only the bottom free.
    if (!FixedHeaderEffect().isEmpty())
        return QStringLiteral("bottom");
    return Checked(QxSettings::Get(*this, kRowCookieConsentPosition), IsBannerPosition,
                   kRowCookieConsentPosition.Default);
}

TQxTopic *TQxSite::CookieConsentMoreTopic() const
{
    const QString uid = QxSettings::Get(*this, kRowCookieConsentMoreTopic);
    return uid.isEmpty() ? nullptr : GetTopicFromUID(uid);
}

bool TQxTopic::IsCookieConsentPage() const
{
    return FParentSite && FParentSite->CookieConsentMoreTopic() == this;
}

void TQxSite::SetCookieConsentMoreTopic(const TQxPageRef &Value)
{
    // A special page has no uid of a topic to store.
    const TQxTopic *topic = Value.Topic();
    QxSettings::Set(*this, kRowCookieConsentMoreTopic, topic ? topic->GetTopicUID() : QString());
}

// The side button reopens the cookie box, which only a customised consent of a site that follows
// the personal-data rules shows.
bool TQxSite::UseCookieSideBar() const
{
    return ComplyToGDPR() && ShowCookieConsent() && UseCustomCookieConsent() &&
           QxSettings::Get(*this, kRowUseCookieSideBar);
}

// The pages add the unit themselves: a typed "px" is kept out of the stored number.
static void SetPixels(TQxSite &site, const QxSettings::TRow<QxSettings::TKind::String> &row,
                      const QString &current, const QString &value)
{
    if ((row.Notes & QxSettings::ComparesFirst) && current == value)
        return;
    QString number = value;
    const qsizetype px = number.indexOf(QLatin1String("px"), 0, Qt::CaseInsensitive);
    if (px >= 0)
        number.remove(px, 2);
    QxSettings::Set(site, row, number.trimmed());
}

void TQxSite::SetCookieSidebarWidth(const QString &Value)
{
    SetPixels(*this, kRowCookieSidebarWidth, CookieSidebarWidth(), Value);
}

void TQxSite::SetCookieSidebarPadding(const QString &Value)
{
    SetPixels(*this, kRowCookieSidebarPadding, CookieSidebarPadding(), Value);
}

// The cookie box

// clang-format off
//              Property                 Element and key                                         Section        File key        Fallback
QX_CONSENT_TEXT(CookieBoxTitle,          u"site.general / cookieconsent.box.title",              u"CookieBox",  u"TITLE",       u"")
QX_CONSENT_TEXT(CookieBoxIntro,          u"site.general / cookieconsent.box.intro",              u"CookieBox",  u"INTRO",       u"")
QX_CONSENT_TEXT(CookieBoxEndText,        u"site.general / cookieconsent.box.end_text",           u"CookieBox",  u"END-TEXT",    u"")
QX_CONSENT_TEXT(CookieBoxSelectAllBtn,   u"site.general / cookieconsent.box.selectall.text",     u"CookieBox",  u"SELECTALL",   u"")
QX_CONSENT_TEXT(CookieBoxUnselectAllBtn, u"site.general / cookieconsent.box.unselectall.text",   u"CookieBox",  u"UNSELECTALL", u"")
QX_CONSENT_TEXT(CookieBoxAcceptBtn,      u"site.general / cookieconsent.box.accept.text",        u"CookieBox",  u"VALIDATE",    u"")

// "#000001" is the colour that is not set: the theme's colour shows.
//               Property                   Element and key                                          Default         Check
QX_CONSENT_VALUE(CookieBoxTitleBkgColor,    u"site.general / cookieconsent.box.title_bkgcolor",     u"#000001",     IsCSSColor)
QX_CONSENT_VALUE(CookieBoxTitleColor,       u"site.general / cookieconsent.box.title_color",        u"#000001",     IsCSSColor)
QX_CONSENT_VALUE(CookieBoxSwitchOnColor,    u"site.general / cookieconsent.box.switch.color_on",    u"#000001",     IsCSSColor)
QX_CONSENT_VALUE(CookieBoxSwitchOffColor,   u"site.general / cookieconsent.box.switch.color_off",   u"#000001",     IsCSSColor)
QX_CONSENT_VALUE(CookieBoxSelectAllStyle,   u"site.general / cookieconsent.box.selectall.style",    {},             IsClassList)
QX_CONSENT_VALUE(CookieBoxUnselectAllStyle, u"site.general / cookieconsent.box.unselectall.style",  {},             IsClassList)
QX_CONSENT_VALUE(CookieBoxAcceptStyle,      u"site.general / cookieconsent.box.accept.style",       u"btn-primary", IsClassList)
QX_CONSENT_VALUE(CookieBoxMaxWidth,         u"site.general / cookieconsent.box.max_width",          u"620",         IsPixels)
QX_CONSENT_VALUE(CookieBoxMaxHeight,        u"site.general / cookieconsent.box.max_height",         u"200",         IsPixels)

// The services: title and explanation per language; whether the site uses the service (listed)
// and whether its switch starts off (starts refused) for the whole site.
//              Property                    Element and key                                Section        File key             Fallback
QX_CONSENT_TEXT(CookieCoogleAnalyticsTitle, u"site.general / cookieconsent.ga.title",        u"CookieBox",  u"GA-TITLE",        u"Google Analytics")
QX_CONSENT_TEXT(CookieCoogleAnalyticsText,  u"site.general / cookieconsent.ga.text",         u"CookieBox",  u"GA-TEXT",         u"")
QX_CONSENT_TEXT(CookieFacebookPixelTitle,   u"site.general / cookieconsent.fbp.title",       u"CookieBox",  u"FBP-TITLE",       u"Facebook Pixel")
QX_CONSENT_TEXT(CookieFacebookPixelText,    u"site.general / cookieconsent.fbp.text",        u"CookieBox",  u"FBP-TEXT",        u"")
QX_CONSENT_TEXT(CookieFacebookTitle,        u"site.general / cookieconsent.fb.title",        u"CookieBox",  u"FB-TITLE",        u"Facebook")
QX_CONSENT_TEXT(CookieFacebookText,         u"site.general / cookieconsent.fb.text",         u"CookieBox",  u"FB-TEXT",         u"")
QX_CONSENT_TEXT(CookieTwitterTitle,         u"site.general / cookieconsent.twitter.title",   u"CookieBox",  u"TWITTER-TITLE",   u"Twitter")
QX_CONSENT_TEXT(CookieTwitterText,          u"site.general / cookieconsent.twitter.text",    u"CookieBox",  u"TWITTER-TEXT",    u"")
QX_CONSENT_TEXT(CookieGoogleAdTitle,        u"site.general / cookieconsent.ads.title",       u"CookieBox",  u"ADS-TITLE",       u"Google Ad")
QX_CONSENT_TEXT(CookieGoogleAdText,         u"site.general / cookieconsent.ads.text",        u"CookieBox",  u"ADS-TEXT",        u"")
QX_CONSENT_TEXT(CookieYouTubeTitle,         u"site.general / cookieconsent.youtube.title",   u"CookieBox",  u"YOUTUBE-TITLE",   u"YouTube")
QX_CONSENT_TEXT(CookieYouTubeText,          u"site.general / cookieconsent.youtube.text",    u"CookieBox",  u"YOUTUBE-TEXT",    u"")
QX_CONSENT_TEXT(CookieVimeoTitle,           u"site.general / cookieconsent.vimeo.title",     u"CookieBox",  u"VIMEO-TITLE",     u"Vimeo")
QX_CONSENT_TEXT(CookieVimeoText,            u"site.general / cookieconsent.vimeo.text",      u"CookieBox",  u"VIMEO-TEXT",      u"")
QX_CONSENT_TEXT(CookiePInterestTitle,       u"site.general / cookieconsent.pinit.title",     u"CookieBox",  u"PINIT-TITLE",     u"PInterest")
QX_CONSENT_TEXT(CookiePInterestText,        u"site.general / cookieconsent.pinit.text",      u"CookieBox",  u"PINIT-TEXT",      u"")
QX_CONSENT_TEXT(CookieReCaptchaTitle,       u"site.general / cookieconsent.recaptcha.title", u"CookieBox",  u"RECAPTCHA-TITLE", u"ReCaptcha")
QX_CONSENT_TEXT(CookieReCaptchaText,        u"site.general / cookieconsent.recaptcha.text",  u"CookieBox",  u"RECAPTCHA-TEXT",  u"")

//              Property                        Kind  Element and key                                  Default  Notes
QX_SITE_SETTING(DisableGoogleAnalytics,         Bool, u"site.general / cookieconsent.ga.def",          true,    ComparesFirst)
QX_SITE_SETTING(UseCustomCookieGoogleAnalytics, Bool, u"site.general / cookieconsent.ga.used",         true,    ComparesFirst)
QX_SITE_SETTING(DisableFacebookPixel,           Bool, u"site.general / cookieconsent.fbpixel.def",     true,    ComparesFirst)
QX_SITE_SETTING(UseCustomCookieFacebookPixel,   Bool, u"site.general / cookieconsent.fbpixel.used",    {},      ComparesFirst)
QX_SITE_SETTING(DisableFacebook,                Bool, u"site.general / cookieconsent.fb.def",          true,    ComparesFirst)
QX_SITE_SETTING(UseCustomCookieFacebook,        Bool, u"site.general / cookieconsent.fb.used",         true,    ComparesFirst)
QX_SITE_SETTING(DisableTwitter,                 Bool, u"site.general / cookieconsent.twitter.def",     true,    ComparesFirst)
QX_SITE_SETTING(UseCustomCookieTwitter,         Bool, u"site.general / cookieconsent.twitter.used",    true,    ComparesFirst)
QX_SITE_SETTING(DisableGoogleAd,                Bool, u"site.general / cookieconsent.ads.def",         true,    ComparesFirst)
QX_SITE_SETTING(UseCustomCookieGoogleAd,        Bool, u"site.general / cookieconsent.ads.used",        {},      ComparesFirst)
QX_SITE_SETTING(DisableYouTube,                 Bool, u"site.general / cookieconsent.youtube.def",     true,    ComparesFirst)
QX_SITE_SETTING(UseCustomCookieYouTube,         Bool, u"site.general / cookieconsent.youtube.used",    {},      ComparesFirst)
QX_SITE_SETTING(DisableVimeo,                   Bool, u"site.general / cookieconsent.vimeo.def",       true,    ComparesFirst)
QX_SITE_SETTING(UseCustomCookieVimeo,           Bool, u"site.general / cookieconsent.vimeo.used",      {},      ComparesFirst)
QX_SITE_SETTING(DisablePInterest,               Bool, u"site.general / cookieconsent.pinit.def",       true,    ComparesFirst)
QX_SITE_SETTING(UseCustomCookiePInterest,       Bool, u"site.general / cookieconsent.pinit.used",      {},      ComparesFirst)
QX_SITE_SETTER (DisableReCaptcha,               Bool, u"site.general / cookieconsent.recaptcha.def",   {},      ComparesFirst)
QX_SITE_SETTING(UseCustomCookieReCaptcha,       Bool, u"site.general / cookieconsent.recaptcha.used",  {},      ComparesFirst)
QX_ROW         (HasAdSensePubId,                String, u"site.general / ads.adsense.pubid",           {},      None)
// clang-format on

// A site verified by reCAPTCHA needs it to send its forms: the switch starts off only there.
bool TQxSite::DisableReCaptcha() const
{
    return QxSettings::GetOr(*this, kRowDisableReCaptcha, UseReCaptcha());
}

bool TQxSite::HasAdSensePubId() const
{
    return !QxSettings::Get(*this, kRowHasAdSensePubId).isEmpty();
}
