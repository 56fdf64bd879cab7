/*
 * Returns empty sitemap texts and an empty RSS feed, and writes no files.
 */
#include "generator/build/uqxSitemaps.h"

#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"

TQxSitemapTexts BuildSitemaps(TQxGenerator &)
{
    return {};
}

void WriteSitemapFiles(TQxGenerator &, const TQxSitemapTexts &) {}

QString BuildRSSFeed(TQxGenerator &)
{
    return {};
}

QString TQxSite::BuildRSSFeed()
{
    TQxGenerationScope gen(*this);
    // Without the leading ::, the name would find this member, which takes no generator.
    return ::BuildRSSFeed(*gen);
}
