// The analytics, pixel and captcha snippets of the pages.
#include "generator/pages/uqxTrackers.h"

#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"

QString GetAnalyticsHtml(TQxGenerator &)
{
    return QString();
}

QString GetFacebookPixelHtml(TQxGenerator &)
{
    return QString();
}

QString GetReCaptchaHtml(TQxGenerator &, const QString &)
{
    return QString();
}

QString GetTurnstileHtml(TQxGenerator &)
{
    return QString();
}

QString TQxSite::GetAnalyticsHtml()
{
    TQxGenerationScope gen(*this);
    return ::GetAnalyticsHtml(*gen);
}

QString TQxSite::GetFacebookPixelHtml()
{
    TQxGenerationScope gen(*this);
    return ::GetFacebookPixelHtml(*gen);
}

QString TQxSite::GetReCaptchaHtml(const QString &submitId)
{
    TQxGenerationScope gen(*this);
    return ::GetReCaptchaHtml(*gen, submitId);
}

QString TQxSite::GetTurnstileHtml()
{
    TQxGenerationScope gen(*this);
    return ::GetTurnstileHtml(*gen);
}
