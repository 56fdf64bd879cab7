#pragma once

// The count of the maker's blog posts, which the site home step shows as unread news, and the
// list of web fonts made for the program's font list file on the hidden debug page.

#include <QString>
#include <QStringList>

// The blog page of the user's language: [General] "Blog" + the interface language in upper case
// of the maker settings file, else [General] "BlogEN", else the maker's English blog page.
QString BlogNewsAddress();

// The number of posts on the blog page (each post is one "class="qx-para""); 0 when offline,
// when the page could not be read or holds none. `timeoutMs` bounds the request.
int GetBlogNewsCount(int timeoutMs = 10000);
// The posts the user has not seen: the count minus [General] "BlogV11NewsViewed", at least 1
// once the blog has changed under a larger stored count; 0 offline, without reading the settings.
int GetUnreadBlogNews(int timeoutMs = 10000);
// Stores the current count as seen.
void SetBlogNewsAsViewed(int timeoutMs = 10000);

// The same in two halves, for callers that must not wait on the network: the fetch reads only
// the network and may run on any thread; the settings are read and written on the caller's.
// The number of posts on the blog page at the address; -1 when the Internet probe does not
// answer within 3 s.
int FetchBlogNewsCount(const QString &address, int timeoutMs = 10000);
// The unread news of a fetched count, as GetUnreadBlogNews gives them (0 for -1).
int UnreadBlogNewsOf(int fetched);
// Stores a fetched count as seen; an offline answer (-1) keeps what was stored, so that the
// news already read do not all come back as unread.
void StoreBlogNewsViewed(int fetched);

// The key of the web-font service: [General] "WebFontsKey" of the settings file, with the
// program's own key as default.
QString WebFontServiceKey();
// The family names of the service's font list ("/webfonts/v1/webfonts?key=" + key below the
// service's address), in the answer's order; empty on any failure.
QStringList FetchWebFontFamilies(const QString &serviceAddress, int timeoutMs = 10000);
// The text of the program's font list file: a line holding a single blank, the web-safe font
// stacks one per line, then "*'" + family + "',cursive" for every family.
QString WebFontListText(const QStringList &families);
