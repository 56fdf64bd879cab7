#pragma once

#include <QString>
#include <QUrl>

class TQxDesignContext;

// A design page may ask for files that do not exist yet: the answer to each request of the
// design view's browser generates what is missing.

struct TQxDesignAnswer
{
    enum Kind { File, Redirect, NotFound };
    Kind Type = NotFound;
    // File: the full path of the file to serve.
    QString FilePath;
    // Redirect: where the whole page goes instead.
    QUrl Target;
};

// What the design view's browser gets for url, an address of the design host; files are
// generated before the answer when the address asks for them:
// - "_scripts/_design/": the design view's scripts of the program data, also without a site;
// - "_frame/style.css" and "_frame/style-rtl.css": the theme's style sheets made again;
// - "/_iserv" (outside "/data") and "/_qxsc": the i-Services or cart files when the asked file
//   is missing;
// - "MEDIA_UID_": the picture's large variant (no download of other media: not found);
// - "TOPIC_UID_": a redirect to the topic's, item's or special page (an unknown topic: not
//   found);
// - "_design=": the page generated, the step told (DesignPageRequested), and with the content
//   editor shown the first paragraph of an album's or catalogue's item marked for selection;
// - anything else: the file of the design output folder.
// A path that would leave its folder is refused (and logged); a missing file is not found.
// Must not run inside another answer: generations are not re-entrant.
TQxDesignAnswer AnswerDesignRequest(TQxDesignContext &context, const QUrl &url);

// A design page as it loads: the channel key it was generated with (named right after its
// policy, which opens its head) replaced everywhere by a new one of the context, so that every
// load of a page speaks with a key of its own. Unchanged, and the context's channel key kept,
// for a page that opens without them.
QByteArray RekeyDesignPage(TQxDesignContext &context, const QByteArray &page);
