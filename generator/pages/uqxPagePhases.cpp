// The content-driven steps of the merge, each written in place here as its content is made.
#include "generator/pages/uqxPagePhases.h"

#include "generator/pages/uqxTrackers.h"

void MakeAccountsPage(TQxPageMerge &) {}

QString SearchPageAnalyticsHtml(TQxPageMerge &merge)
{
    return GetAnalyticsHtml(merge.Gen);
}

QString SearchPagePixelHtml(TQxPageMerge &merge)
{
    return GetFacebookPixelHtml(merge.Gen);
}
