#pragma once

#include <QString>

class TQxGenerator;

// The texts of the search-engine sitemap "sitemap.xml" and of the picture sitemap "images.xml"
// of a build, made in one pass over the topics before any page is generated. An empty Images
// means that the pictures are inside the sitemap (or that there is no picture sitemap).
struct TQxSitemapTexts
{
    QString Sitemap;
    QString Images;
};

// The sitemap texts of the generation's site in its mode; the build date comes from the
// generation's clock.
TQxSitemapTexts BuildSitemaps(TQxGenerator &gen);
// Writes "sitemap.xml" and "images.xml" into the output folder of the generation's site, or
// deletes them when the site has none.
void WriteSitemapFiles(TQxGenerator &gen, const TQxSitemapTexts &texts);
// The RSS feed of the generation's language (TQxSite::BuildRSSFeed forwards here).
QString BuildRSSFeed(TQxGenerator &gen);
