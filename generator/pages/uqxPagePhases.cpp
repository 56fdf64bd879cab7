// The content-driven steps of the merge, each written in place here as its content is made.
#include "generator/pages/uqxPagePhases.h"

void MergeCatalogueItemHeading(TQxPageMerge &) {}

void AddShopScripts(TQxPageMerge &) {}

void AddEditorScripts(TQxPageMerge &) {}

void AddContentScripts(TQxPageMerge &) {}

void AddLateContentCode(TQxPageMerge &) {}

QString DesignPageLoadedElement(TQxPageMerge &)
{
    return QString();
}

void AddStyleAdditions(TQxPageMerge &) {}

void MergeHeadStyleBlocks(TQxPageMerge &) {}

void MakeAccountsPage(TQxPageMerge &) {}

QString SearchPageAnalyticsHtml(TQxPageMerge &)
{
    return QString();
}

QString SearchPagePixelHtml(TQxPageMerge &)
{
    return QString();
}
