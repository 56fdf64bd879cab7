// Outside measuring and search services of the site: analytics, the advertising pixel, the map
// key, the site verification, and the site build's own robots rules and error pages.
#include "model/uqxSite.h"

#include "SharedUni/sNKUtilsText.h"
#include "settings/uqxSettings.h"

#include <QRegularExpression>

#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxSiteTrackers.def"
#include "model/uqxRowsEnd.h"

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

#include "settings/uqxRowsInfo.h"
static const QxSettings::TRowInfo kSiteTrackersRows[] = {
#include "model/rows/uqxSiteTrackers.def"
};
#include "model/uqxRowsEnd.h"

const QxSettings::TTable QxSettings::SiteTrackers{u"SiteTrackers", QxSettings::TBase::Site,
                                        kSiteTrackersRows};
