#pragma once

#include "editor/topics/uqxDesignHosts.h"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>

#include <functional>

class TQxDesignContext;

// What the design view's browser may load from outside the program. Its pages are the program's
// own, but the user's content embeds players and widgets and names pictures, style sheets and
// fonts on the web; it never runs a script of the web in the page, nor sends anything out.

// The web-font proxy of the maker's settings ([General] "WebFontProxy"), empty when it names
// none.
QString DesignFontProxy();

// The web-font style sheet request (the font service's host + "/css?family") sent to proxy
// instead: the proxy's address in place of host and "/css", the query kept. url itself for
// other requests and for an empty proxy.
QUrl DesignFontRequest(const QUrl &url, const QString &proxy);

// Whether the shown site names a host (as DesignHostOf gives it).
using TQxDesignHostTest = std::function<bool(const QString &host)>;

// Whether a request of the design page may go out: the program's own addresses always; pictures,
// style sheets, fonts and media over https from a host that siteNames accepts; a frame of the
// design routing's frame sources and whatever such a frame asks for itself (initiator: the
// origin that asks). Nothing else: scripts, data requests, plain http, other hosts, other
// schemes.
bool DesignRequestAllowed(const QUrl &url, QWebEngineUrlRequestInfo::ResourceType type,
                          const QUrl &initiator, const TQxDesignHostTest &siteNames);

// The request filter of the design profile, for the site that context shows (none: only the
// program's own hosts). With a debug log it logs what it refuses, by scheme, host and path.
class TQxDesignInterceptor : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT

public:
    explicit TQxDesignInterceptor(TQxDesignContext *context, QObject *parent = nullptr);

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

private:
    QPointer<TQxDesignContext> FContext;
    TQxDesignHostCache FHosts;
};
