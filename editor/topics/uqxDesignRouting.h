#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWebEnginePage>

class TQxDesignContext;

// Where a navigation of the design view may lead: between the design pages of the open site,
// to its topics, and into the frames of the players and widgets a page embeds. A link never
// leaves for the desktop's browser from here.
enum class TQxDesignRoute {
    Follow,      // the browser goes on
    Refuse,      // the page stays; Trace (when not empty) goes to the debugger output
    Placeholder, // a template's placeholder link: the step may offer a topic for it
    LoadInstead, // the page loads Target in its place (a topic reference resolved)
};

struct TQxDesignRouting
{
    TQxDesignRoute Route = TQxDesignRoute::Follow;
    QUrl Target;              // LoadInstead: the address loaded in place
    bool GoBackError = false; // the history now holds a page not to go back to
    QString Trace;            // Refuse: the text for the debugger output
};

TQxDesignRouting RouteDesignNavigation(const TQxDesignContext &context, const QUrl &url,
                                       QWebEnginePage::NavigationType type, bool isMainFrame);

namespace QxDesignRouting {
// The players and widgets whose frames a design page may embed, each as the start of a frame's
// web address: "http://" when it is served so (else it is "https"), a host (with ":" + a port
// when not the scheme's own), or "." + a domain for every host under it, then the path the
// address begins with. Anything else in a frame is refused, by the routing and by the request
// filter. Replaceable, for a test's local server to stand for a player.
extern QStringList FrameSources;
// The list as the program ships it.
QStringList DefaultFrameSources();
} // namespace QxDesignRouting

// Whether url is the address of one of the frame sources.
bool IsDesignFrameSource(const QUrl &url);
// Whether origin (scheme, host and port) serves one of the frame sources: what such a frame
// asks for itself is its service's business.
bool IsDesignFrameOrigin(const QUrl &origin);
