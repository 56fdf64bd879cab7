// The content-driven steps of the merge, each written in place here as its content is made.
#include "generator/pages/uqxPagePhases.h"

#include "generator/pages/uqxConsentBanner.h"
#include "generator/pages/uqxDesignScripts.h"
#include "generator/pages/uqxTopWidgets.h"
#include "generator/pages/uqxTrackers.h"

void MergeCatalogueItemHeading(TQxPageMerge &) {}

// The consent rules, the top widgets and the design page's rules run at their places among the
// content rules.
void AddContentScripts(TQxPageMerge &merge)
{
    AddSiteAgreement(merge);
    AddDesignStyleSheet(merge);
    AddCookieConsentBanner(merge);
    AddTopWidgets(merge.Gen);
    AddPreviewNotice(merge);
    AddDesignEditingScripts(merge);
}

void AddLateContentCode(TQxPageMerge &merge)
{
    AddDesignLinkScripts(merge);
    AddDesignMessageFunction(merge);
}

void MakeAccountsPage(TQxPageMerge &) {}

QString SearchPageAnalyticsHtml(TQxPageMerge &merge)
{
    return GetAnalyticsHtml(merge.Gen);
}

QString SearchPagePixelHtml(TQxPageMerge &merge)
{
    return GetFacebookPixelHtml(merge.Gen);
}
