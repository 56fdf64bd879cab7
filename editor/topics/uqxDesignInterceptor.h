#pragma once

#include <QString>
#include <QUrl>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>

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

// Whether a request of the design page may go out: the program's own addresses always; pictures,
// style sheets, fonts and media over https; a frame of the design routing's frame sources and
// whatever such a frame asks for itself (initiator: the origin that asks). Nothing else:
// scripts, data requests, plain http, other schemes.
bool DesignRequestAllowed(const QUrl &url, QWebEngineUrlRequestInfo::ResourceType type,
                          const QUrl &initiator);

class TQxDesignInterceptor : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT

public:
    explicit TQxDesignInterceptor(QObject *parent = nullptr);

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;
};
