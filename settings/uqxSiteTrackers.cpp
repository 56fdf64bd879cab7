// Outside measuring and search services of the site: analytics, the advertising pixel, the map
// key, the site verification, and the site build's own robots rules and error pages.
#include "model/uqxSite.h"

#include "SharedUni/sNKUtilsText.h"
#include "settings/uqxSettings.h"

#include <QRegularExpression>

// clang-format off
//              Property                       Kind    Element and key                                     Default  Notes
QX_SITE_SETTING(GoogleAnalyticsCode,           String, u"site.general / google.analytics4_code",           {},      None)
QX_SITE_SETTING(GoogleUACode,                  String, u"site.general / google.analytics_code",            {},      None)
QX_SITE_SETTING(UseGoogleUniversalAnalytics,   Bool,   u"site.general / google.universal_analytics",       true,    None)
QX_SITE_SETTING(GoogleAnalyticsIPAnomization,  Bool,   u"site.general / google.analytics_anonym_IP",       {},      None)
QX_SITE_SETTER (UseGoogleAnalytics_SE_Events,  Bool,   u"site.general / google.use_analytics_se_events",   true,    ComparesFirst)
QX_SITE_SETTER (UseGoogleAnalytics_BIZ_Events, Bool,   u"site.general / google.use_analytics_biz_events",  true,    ComparesFirst)
QX_SITE_GETTER (FacebookPixelId,               String, u"site.general / facebook.pixel_id",                {},      ComparesFirst)
QX_SITE_SETTER (UseFacebookPixel_SE_Events,    Bool,   u"site.general / facebook.use_pixel_se_events",     true,    ComparesFirst)
QX_SITE_SETTER (UseFacebookPixel_BIZ_Events,   Bool,   u"site.general / facebook.use_pixel_biz_events",    true,    ComparesFirst)
QX_SITE_SETTING(GoogleApiKey,                  String, u"site.general / google.apikey",                    {},      None)
QX_SITE_SETTING(GoogleDiagMethod,              Int,    u"site.general / google.diag_method",               0,       None)
QX_SITE_SETTING(GoogleDiagMetaTag,             String, u"site.general / google.diag_metatag",              {},      None)
QX_SITE_SETTER (GoogleDiagFilename,            String, u"site.general / google.diag_filename",             {},      None)
QX_SITE_SETTING(RobotsAuto,                    Bool,   u"site.general / robots_auto",                      true,    None)
QX_SITE_SETTING(UseErrorPages,                 Bool,   u"site.general / use_error_pages",                  {},      None)
// clang-format on

// The events go nowhere without an analytics code (the older one counts only while the newer
// one is empty), so they read off; a stored switch takes effect once a code is entered.
static bool hasAnalyticsCode(const TQxSite &site)
{
    return !site.GoogleAnalyticsCode().isEmpty() || !site.GoogleUACode().isEmpty();
}

bool TQxSite::UseGoogleAnalytics_SE_Events() const
{
    return hasAnalyticsCode(*this) && QxSettings::Get(*this, kRowUseGoogleAnalytics_SE_Events);
}

bool TQxSite::UseGoogleAnalytics_BIZ_Events() const
{
    return hasAnalyticsCode(*this) && QxSettings::Get(*this, kRowUseGoogleAnalytics_BIZ_Events);
}

// The comparison uses the text as typed, so that a pasted id with blanks is stored trimmed.
void TQxSite::SetFacebookPixelId(const QString &Value)
{
    QX_COMPARE_FIRST(FacebookPixelId, FacebookPixelId(), Value)
    QxSettings::Set(*this, kRowFacebookPixelId, Trim(Value));
}

bool TQxSite::UseFacebookPixel_SE_Events() const
{
    return !FacebookPixelId().isEmpty() && QxSettings::Get(*this, kRowUseFacebookPixel_SE_Events);
}

bool TQxSite::UseFacebookPixel_BIZ_Events() const
{
    return !FacebookPixelId().isEmpty() && QxSettings::Get(*this, kRowUseFacebookPixel_BIZ_Events);
}

// The name becomes a file at the root of the published site: only the form the search console
// hands out is accepted, so a stored name can never reach another folder or replace a page.
QString TQxSite::GoogleDiagFilename() const
{
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(QStringLiteral("google[0-9a-f]+\\.html")));
    const QString name = QxSettings::Get(*this, kRowGoogleDiagFilename);
    return form.match(name).hasMatch() ? name : QString();
}
