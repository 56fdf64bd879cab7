#pragma once

#include "SharedUni/sNKDateTime.h"
#include "model/uqxSite.h"

// Every site setting as the advice counter of the site summary advises it: what is left to
// count are the checks of the site's pages.
inline void SetAllAdvised(TQxSite &site)
{
    site.SetUseSitemap(true);
    site.SetLastImgOptimDate(Now());
    site.SetGoogleDiagMethod(1);
    site.SetGoogleAnalyticsCode(QStringLiteral("G-ABC123"));
    site.SetRobotsAuto(true);
    site.SetUseRSS(true);
    site.SetUseErrorPages(true);
    site.SetEncryptEmails(true);
}
