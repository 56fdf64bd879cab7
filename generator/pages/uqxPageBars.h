#pragma once

#include <QString>

class TXMLTag;
struct TQxPageRun;

// The bars inside a page body.

// The comment bar of an item (with its getCommentLink call added to the ready code); empty when
// the item shows no comments.
QString GenerateCommentBar(TQxPageRun &run, TXMLTag *item);
// The share buttons of an item in their bar; empty when the item shows none. Throws
// std::runtime_error, as the share buttons do, when a button's picture cannot be copied.
QString GenerateShareBar(TQxPageRun &run, TXMLTag *item);
// The alerts of a protected page (design and preview) and of an unfinished one (design).
QString GenerateTopicAlerts(TQxPageRun &run);
// The numbered pagination of the catalogue index pages (bPages) or of the catalogue items, with
// current the 0-based index page or item; empty with fewer than two.
QString GeneratePagination(TQxPageRun &run, int current, bool bPages);
// The navigation bar of an album item page at 0-based position current with its picture
// mediaUID; prevUrl and nextUrl receive the addresses of the items before and after it (the
// navigation wraps around), as plain addresses for the caller to escape where it writes them.
// Publish pages also get swipe gestures to those items in the ready code. Empty, and both
// addresses empty, with fewer than two items.
QString GenerateAlbumNavBar(TQxPageRun &run, int current, const QString &mediaUID,
                            QString *prevUrl = nullptr, QString *nextUrl = nullptr);
