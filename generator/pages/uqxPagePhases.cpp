// The content-driven steps of the merge, each written in place here as its content is made.
#include "generator/pages/uqxPagePhases.h"

#include "generator/pages/uqxConsentBanner.h"
#include "generator/pages/uqxTopWidgets.h"
#include "generator/pages/uqxTrackers.h"

void MergeCatalogueItemHeading(TQxPageMerge &) {}

void AddEditorScripts(TQxPageMerge &) {}

// The consent rules and the top widgets run at their places among the content rules.
void AddContentScripts(TQxPageMerge &merge)
{
    AddSiteAgreement(merge);
    AddCookieConsentBanner(merge);
    AddTopWidgets(merge.Gen);
}

void AddLateContentCode(TQxPageMerge &) {}

QString DesignPageLoadedElement(TQxPageMerge &)
{
    return QString();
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
