#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>

// What the design view's browser may load from outside the program. Its pages are the program's
// own, but the user's content embeds players and widgets and names pictures, style sheets and
// fonts on the web; it never runs a script of the web in the page, nor sends anything out.

// The origins ("https://" + host) of the players and widgets that a design page may show in a
// frame: the video services (with the short-link host and the privacy host of the first), the
// short-video service, the tweet widgets and the social plug-ins.
QStringList DesignFrameOrigins();

// The web-font proxy of the maker's settings ([General] "WebFontProxy"), empty when it names
// none.
QString DesignFontProxy();

// The web-font style sheet request (the font service's host + "/css?family") sent to proxy
// instead: the proxy's address in place of host and "/css", the query kept. url itself for
// other requests and for an empty proxy.
QUrl DesignFontRequest(const QUrl &url, const QString &proxy);

// Whether a request of the design page may go out: the program's own addresses always; pictures,
// style sheets, fonts and media over https; a frame of one of frameOrigins and whatever such a
// frame asks for itself (initiator: the origin that asks). Nothing else: scripts, data requests,
// plain http, other schemes.
bool DesignRequestAllowed(const QUrl &url, QWebEngineUrlRequestInfo::ResourceType type,
                          const QUrl &initiator, const QStringList &frameOrigins);

class TQxDesignInterceptor : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT

public:
    explicit TQxDesignInterceptor(QObject *parent = nullptr);

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

    // The frame origins allowed; DesignFrameOrigins() unless set otherwise.
    QStringList FrameOrigins() const { return FFrameOrigins; }
    void SetFrameOrigins(const QStringList &origins) { FFrameOrigins = origins; }

private:
    QStringList FFrameOrigins;
};
