// What the site optimizer looks at and tolerates, and the site's RSS feeds and sitemaps.
#include "model/uqxSite.h"

#include "settings/uqxSettings.h"

// clang-format off
//              Property                  Kind    Element and key                                    Default    Notes
QX_SITE_SETTING(OptimTopicsNotPublished,  Bool,   u"site.general / optimizer.topicsnotpublished",    true,      None)
QX_SITE_SETTING(OptimTopicsNotSEO,        Bool,   u"site.general / optimizer.topicsnotseo",          true,      None)
QX_SITE_SETTING(OptimIgnoreWarnings,      Bool,   u"site.general / optimizer.ignorewarnings",        {},        None)
QX_SITE_SETTING(OptimDeadLinkFrequency,   String, u"site.general / optimizer.deadlink.frequency",    u"daily",  None)
QX_SITE_SETTING(OptimMaxAccepted,         Int,    u"site.general / optimizer.maxaccepted",           3,         ComparesFirst)
QX_SITE_SETTING(OptimStopPublishOnErrors, Bool,   u"site.general / optimizer.publishstopmax",        {},        None)
QX_SITE_SETTING(UseRSS,                   Bool,   u"site.general / rss.enabled",                     {},        None)
QX_SITE_SETTING(UseSitemap,               Bool,   u"site.general / sitemap.enabled",                 true,      None)
QX_SITE_SETTING(AddProductsToSitemap,     Bool,   u"site.general / sitemap.add_products",            {},        None)
QX_SITE_SETTING(UseSitemapImg,            Bool,   u"site.general / sitemap.img.enabled",             {},        None)
QX_SITE_SETTING(SitemapImgExternal,       Bool,   u"site.general / sitemap.img.external",            true,      None)
QX_SITE_SETTING(SitemapImgMinSize,        Int,    u"site.general / sitemap.img.minsize",             240,       None)
QX_SITE_SETTING(SitemapImgAlbum,          Bool,   u"site.general / sitemap.img.filter.album",        true,      None)
QX_SITE_SETTING(SitemapImgCatalog,        Bool,   u"site.general / sitemap.img.filter.catalog",      true,      None)
QX_SITE_SETTING(SitemapImgPage,           Bool,   u"site.general / sitemap.img.filter.page",         {},        None)
// clang-format on
