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

// The getter of a row whose stored value must pass its check.
#define QX_CHECKED_BODY(Name, Check)                                                               \
    QString TQxSite::Name() const                                                                  \
    {                                                                                              \
        return Checked(QxSettings::Get(*this, kRow##Name), Check, kRow##Name.Default);             \
    }

// The getter of a text whose default is the key of the default-text file, or Fallback when the
// file lacks it.
#define QX_FILE_TEXT_BODY(Name, Section, FileKey, Fallback)                                        \
    QString TQxSite::Name() const                                                                  \
    {                                                                                              \
        const QString def = DefaultText(*this, Section, FileKey, Fallback);                        \
        return QxSettings::GetOr(*this, kRow##Name, def);                                          \
    }

#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxSiteConsent.def"
#include "model/uqxRowsEnd.h"

// The getters that check their value or compute their default.

// clang-format off
//              Property                   Check
QX_CHECKED_BODY(CookieExpires,             IsDays)
QX_CHECKED_BODY(CookieBannerIcon,          IsBannerIcon)
QX_CHECKED_BODY(CookieBannerBkgColor,      IsCSSColor)
QX_CHECKED_BODY(CookieBannerTxtColor,      IsCSSColor)
QX_CHECKED_BODY(CookieBannerLinkColor,     IsCSSColor)
QX_CHECKED_BODY(CookieConsentFontSize,     IsFontSize)
QX_CHECKED_BODY(CookieSidebarPos,          IsSidebarPosition)
QX_CHECKED_BODY(CookieSidebarWidth,        IsPixels)
QX_CHECKED_BODY(CookieSidebarPadding,      IsPixels)
QX_CHECKED_BODY(CookieSidebarBkgColor,     IsCSSColor)
QX_CHECKED_BODY(CookieSidebarTxtColor,     IsCSSColor)
QX_CHECKED_BODY(CookieBoxTitleBkgColor,    IsCSSColor)
QX_CHECKED_BODY(CookieBoxTitleColor,       IsCSSColor)
QX_CHECKED_BODY(CookieBoxSwitchOnColor,    IsCSSColor)
QX_CHECKED_BODY(CookieBoxSwitchOffColor,   IsCSSColor)
QX_CHECKED_BODY(CookieBoxSelectAllStyle,   IsClassList)
QX_CHECKED_BODY(CookieBoxUnselectAllStyle, IsClassList)
QX_CHECKED_BODY(CookieBoxAcceptStyle,      IsClassList)
QX_CHECKED_BODY(CookieBoxMaxWidth,         IsPixels)
QX_CHECKED_BODY(CookieBoxMaxHeight,        IsPixels)

//                Property                    Section       File key            Fallback
QX_FILE_TEXT_BODY(AcceptCookieBtnLbl,         u"General",   u"ACCEPTBTN",       u"OK")
QX_FILE_TEXT_BODY(CustomCookieBtnLbl,         u"General",   u"CUSTOMIZEBTN",    u"")
QX_FILE_TEXT_BODY(CookieBoxTitle,             u"CookieBox", u"TITLE",           u"")
QX_FILE_TEXT_BODY(CookieBoxIntro,             u"CookieBox", u"INTRO",           u"")
QX_FILE_TEXT_BODY(CookieBoxEndText,           u"CookieBox", u"END-TEXT",        u"")
QX_FILE_TEXT_BODY(CookieBoxSelectAllBtn,      u"CookieBox", u"SELECTALL",       u"")
QX_FILE_TEXT_BODY(CookieBoxUnselectAllBtn,    u"CookieBox", u"UNSELECTALL",     u"")
QX_FILE_TEXT_BODY(CookieBoxAcceptBtn,         u"CookieBox", u"VALIDATE",        u"")
QX_FILE_TEXT_BODY(CookieCoogleAnalyticsTitle, u"CookieBox", u"GA-TITLE",        u"Google Analytics")
QX_FILE_TEXT_BODY(CookieCoogleAnalyticsText,  u"CookieBox", u"GA-TEXT",         u"")
QX_FILE_TEXT_BODY(CookieFacebookPixelTitle,   u"CookieBox", u"FBP-TITLE",       u"Facebook Pixel")
QX_FILE_TEXT_BODY(CookieFacebookPixelText,    u"CookieBox", u"FBP-TEXT",        u"")
QX_FILE_TEXT_BODY(CookieFacebookTitle,        u"CookieBox", u"FB-TITLE",        u"Facebook")
QX_FILE_TEXT_BODY(CookieFacebookText,         u"CookieBox", u"FB-TEXT",         u"")
QX_FILE_TEXT_BODY(CookieTwitterTitle,         u"CookieBox", u"TWITTER-TITLE",   u"Twitter")
QX_FILE_TEXT_BODY(CookieTwitterText,          u"CookieBox", u"TWITTER-TEXT",    u"")
QX_FILE_TEXT_BODY(CookieGoogleAdTitle,        u"CookieBox", u"ADS-TITLE",       u"Google Ad")
QX_FILE_TEXT_BODY(CookieGoogleAdText,         u"CookieBox", u"ADS-TEXT",        u"")
QX_FILE_TEXT_BODY(CookieYouTubeTitle,         u"CookieBox", u"YOUTUBE-TITLE",   u"YouTube")
QX_FILE_TEXT_BODY(CookieYouTubeText,          u"CookieBox", u"YOUTUBE-TEXT",    u"")
QX_FILE_TEXT_BODY(CookieVimeoTitle,           u"CookieBox", u"VIMEO-TITLE",     u"Vimeo")
QX_FILE_TEXT_BODY(CookieVimeoText,            u"CookieBox", u"VIMEO-TEXT",      u"")
QX_FILE_TEXT_BODY(CookiePInterestTitle,       u"CookieBox", u"PINIT-TITLE",     u"PInterest")
QX_FILE_TEXT_BODY(CookiePInterestText,        u"CookieBox", u"PINIT-TEXT",      u"")
QX_FILE_TEXT_BODY(CookieReCaptchaTitle,       u"CookieBox", u"RECAPTCHA-TITLE", u"ReCaptcha")
QX_FILE_TEXT_BODY(CookieReCaptchaText,        u"CookieBox", u"RECAPTCHA-TEXT",  u"")
// clang-format on

#undef QX_CHECKED_BODY
#undef QX_FILE_TEXT_BODY

// The banner and the side button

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

// The pages add the unit themselves: a typed "px" is kept out of the stored number. A value that
// the getter already gives writes and marks nothing, as with the other consent values; the rows
// leave that to this setter, since the table writes them without it.
static void SetPixels(TQxSite &site, const QxSettings::TRow<QxSettings::TKind::String> &row,
                      const QString &current, const QString &value)
{
    if (current == value)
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

// A site verified by reCAPTCHA needs it to send its forms: the switch starts off only there.
bool TQxSite::DisableReCaptcha() const
{
    return QxSettings::GetOr(*this, kRowDisableReCaptcha, UseReCaptcha());
}

bool TQxSite::HasAdSensePubId() const
{
    return !QxSettings::Get(*this, kRowHasAdSensePubId).isEmpty();
}

#include "settings/uqxRowsInfo.h"
static const QxSettings::TRowInfo kSiteConsentRows[] = {
#include "model/rows/uqxSiteConsent.def"
};
#include "model/uqxRowsEnd.h"

const QxSettings::TTable QxSettings::SiteConsent{u"SiteConsent", QxSettings::TBase::Site,
                                                 kSiteConsentRows};
