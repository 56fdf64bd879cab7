#pragma once

#include <QString>
#include <QUrl>

class TQxSite;

// The design view's browser loads the design pages and every file they ask for under
// "local://design/" + the path relative to the site's design output folder.

// The host of the design pages' addresses under the "local" scheme.
inline constexpr char kDesignHost[] = "design";

// The address of a file of the design output folder, given relative to it.
QUrl DesignAddress(const QString &relativePath);
// The address of a page named as DesignTopicTarget names it: a file, then "#" and an anchor.
QUrl DesignTargetAddress(const QString &target);
// Whether url is an address of the design host.
bool IsDesignAddress(const QUrl &url);

// The tokens by which a design page names pictures and topics before their files exist:
// "MEDIA_UID_" + a media uid, and "TOPIC_UID_" + a topic uid or "PFN_TOPIC_TOS", optionally
// followed by "#" + an item uid (of an album or catalogue) or a page anchor.

// The stored file a media token of the design page is served from: for a picture, or a file
// whose uid ends with ".ico" in any case, the smallest stored variant that covers 1,600 pixels.
// Empty when the uid names no picture (a document cannot be downloaded in the design view) or
// nothing suits.
QString DesignMediaFile(const TQxSite &site, const QString &mediaUid);

// The page a topic reference leads to: the text after "TOPIC_UID_" (anything from the first
// "?" on is dropped) turned into the design page's file name with its anchor. The terms-of-sale
// page for "PFN_TOPIC_TOS"; an album's or catalogue's item page for "#" + an item uid (which
// is then dropped); the topic's page with the anchor kept otherwise. Empty when no topic has
// the uid. Never changes the site document.
QString DesignTopicTarget(TQxSite &site, const QString &reference);
