/*
 * Filters each request the design view's browser makes and decides whether it proceeds, is
 * redirected or is blocked. interceptRequest first swaps a web-font sheet's address for the
 * proxy's, then has DesignRequestAllowed judge the result. That function works from scheme,
 * initiator and resource type, and reaches the site's host names last, through a callback that
 * interceptRequest binds to the host cache and the current site.
 */
#include "editor/topics/uqxDesignInterceptor.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKProgramServices.h"
#include "app/uqxWebEngine.h"
#include "editor/topics/uqxDesignAddresses.h"
#include "editor/topics/uqxDesignContext.h"
#include "editor/topics/uqxDesignRouting.h"

using namespace Qt::StringLiterals;

static const QLatin1StringView kFontService("fonts.googleapis.com/css");
static const QLatin1StringView kFontSheet("fonts.googleapis.com/css?family");

// A setting of blanks alone trims to empty and so counts as no proxy.
QString DesignFontProxy()
{
    return ProgramServices()
        .Settings()
        .ReadString(QStringLiteral("General"), QStringLiteral("WebFontProxy"), QString())
        .trimmed();
}

// With proxy P, an address ending in "/css?family=Lato" becomes P + "?family=Lato". Everything
// before the match goes, the scheme too, so a proxy written without a web scheme gives an address
// that DesignRequestAllowed refuses.
QUrl DesignFontRequest(const QUrl &url, const QString &proxy)
{
    if (proxy.isEmpty())
        return url;
    const QString address = url.toString(QUrl::FullyEncoded);
    const qsizetype at = address.indexOf(kFontSheet);
    if (at < 0)
        return url;
    // Host and "/css" give way to the proxy; "?family..." stays.
    return QUrl(proxy + address.mid(at + kFontService.size()), QUrl::StrictMode);
}

bool DesignRequestAllowed(const QUrl &url, QWebEngineUrlRequestInfo::ResourceType type,
                          const QUrl &initiator, const TQxDesignHostTest &siteNames)
{
    using Info = QWebEngineUrlRequestInfo;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String(kLocalScheme) || scheme == QLatin1String("data") ||
        scheme == QLatin1String("blob") || scheme == QLatin1String("about"))
        return true;
    const bool web = scheme == QLatin1String("https") || scheme == QLatin1String("http") ||
                     scheme == QLatin1String("wss") || scheme == QLatin1String("ws");
    // wss and ws get past this point only for embedded frames; for the page itself they fail the
    // https test below.
    if (!web || url.host().isEmpty())
        return false;
    // An embedded player runs on its own: its requests are its service's business.
    if (initiator.isValid() && IsDesignFrameOrigin(initiator))
        return true;
    if (type == Info::ResourceTypeSubFrame)
        return IsDesignFrameSource(url);
    if (scheme != QLatin1String("https"))
        return false;
    // An empty siteNames refuses, since calling an empty std::function would throw.
    switch (type) {
    case Info::ResourceTypeImage:
    case Info::ResourceTypeFavicon:
    case Info::ResourceTypeStylesheet:
    case Info::ResourceTypeFontResource:
    case Info::ResourceTypeMedia:
        // Only from where the site's own content points: a page could otherwise hand anything
        // it read to a host of its choosing in the address of a picture.
        return siteNames && siteNames(DesignHostOf(url));
    default:
        return false;
    }
}

TQxDesignInterceptor::TQxDesignInterceptor(TQxDesignContext *context, QObject *parent)
    : QWebEngineUrlRequestInterceptor(parent)
    , FContext(context)
{}

void TQxDesignInterceptor::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    const QUrl url = info.requestUrl();
    if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame &&
        IsDesignAddress(url))
        FHosts.PageLoading();
    QUrl target = url;
    // The address is tested first, so the setting is read only for font sheets.
    if (url.toString(QUrl::FullyEncoded).contains(kFontSheet))
        target = DesignFontRequest(url, DesignFontProxy());
    // FContext is a QPointer: a destroyed context reads as null, and the lookup goes on without a
    // site.
    const TQxSite *site = FContext ? FContext->Site() : nullptr;
    const auto siteNames = [this, site](const QString &host) { return FHosts.Names(site, host); };
    // The proxy passes the same test as the request it stands for.
    if (!target.isValid() ||
        !DesignRequestAllowed(target, info.resourceType(), info.initiator(), siteNames)) {
        info.block(true);
        if (LogLevel() > 0 && !IsDesignAddress(target))
            LogEvent(u"Design view: request refused: "_s + LogAddress(target));
    } else if (target != url) {
        // An allowed request whose address did not change is left untouched, which lets it
        // proceed.
        info.redirect(target);
    }
}
