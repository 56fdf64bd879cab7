#pragma once

#include <QString>

class TQxPageRef;
class TQxSite;
class TXMLTag;

// Page file names (relative addresses) of the site's pages. The site's GetPageFN answers with
// them for its current generation mode and language.

// The name of a topic's page, an item's page (item, or the itemNumber-th page of an album or
// catalogue, 1 to 100000) or a special page, in a generation mode ("design", "preview" or
// "publish") and a language (an ISO 639 code; empty for the main language). No page at all
// names the main topic's page. Design names carry the language, the topic's uid and the item;
// external links give their address. Published names are the topic's file name, numbered when
// another page already holds it, and "index" for the home page; a page keeps its name until
// the site's page name cache is emptied. Empty when there is no such page.
QString PageFileName(TQxSite &site, const QString &mode, const QString &lang,
                     const TQxPageRef &topic, TXMLTag *item = nullptr, int itemNumber = 0);

// Whether a page named so would replace a file or folder the build writes for itself at the
// site's root: the home page in any language, the special pages, the build's "_" folders, hidden
// server files such as ".htaccess", "robots.txt", the sitemaps and the feeds. Letter case does
// not count, as on hosts whose file system ignores it.
bool IsReservedPageName(const QString &name);
