#include "editor/topics/uqxDesignRouting.h"

#include "SharedUni/sNKLog.h"
#include "app/uqxWebEngine.h"
#include "editor/topics/uqxDesignAddresses.h"
#include "editor/topics/uqxDesignContext.h"
#include "generator/paragraphs/uqxServiceHosts.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

using namespace Qt::StringLiterals;

static const QString kTopicToken = u"TOPIC_UID_"_s;
static const QString kMediaToken = u"MEDIA_UID_"_s;
// A refused address longer than this (a "data:" page, say) is cut in the trace.
static constexpr qsizetype kTracedAddressLength = 300;

namespace QxDesignRouting {
QStringList DefaultFrameSources()
{
    return {
        QString::fromLatin1(QxHosts::YouTubeEmbedHost) + u'/',
        u"youtube.com/"_s,
        u"youtu.be/"_s,
        u"www.youtube-nocookie.com/"_s,
        QString::fromLatin1(QxHosts::VimeoPlayer) + u'/',
        u".tiktok.com/"_s,
        u"platform.twitter.com/"_s,
        u"www.facebook.com/plugins/"_s,
    };
}

QStringList FrameSources = DefaultFrameSources();
} // namespace QxDesignRouting

namespace {

// A frame source taken apart: its scheme ("https" unless it names "http://"), its authority
// (host, and ":" + port when not the scheme's own) and the path addresses begin with.
struct TFrameSource
{
    QString Scheme;
    QString Authority;
    QString Path;
};

TFrameSource ReadFrameSource(QString source)
{
    TFrameSource read{u"https"_s, QString(), u"/"_s};
    for (const QString &scheme : {u"https"_s, u"http"_s})
        if (source.startsWith(scheme + u"://"_s, Qt::CaseInsensitive)) {
            read.Scheme = scheme;
            source.remove(0, scheme.size() + 3);
            break;
        }
    const qsizetype slash = source.indexOf(u'/');
    read.Authority = (slash < 0 ? source : source.left(slash)).toLower();
    if (slash >= 0)
        read.Path = source.mid(slash);
    return read;
}

// Scheme, and the authority as the sources write it, of a web address; false for others.
bool WebAuthority(const QUrl &url, QString &scheme, QString &authority, bool &defaultPort)
{
    scheme = url.scheme().toLower();
    if ((scheme != QLatin1String("https") && scheme != QLatin1String("http")) ||
        url.host().isEmpty())
        return false;
    const int schemePort = scheme == QLatin1String("https") ? 443 : 80;
    const int port = url.port(schemePort);
    defaultPort = port == schemePort;
    authority =
        defaultPort ? url.host().toLower() : url.host().toLower() + u':' + QString::number(port);
    return true;
}

bool AuthorityMatches(const TFrameSource &source, const QString &authority, bool defaultPort)
{
    if (source.Authority.isEmpty())
        return false;
    if (source.Authority.startsWith(u'.'))
        return defaultPort && (authority.endsWith(source.Authority) ||
                               authority == QStringView(source.Authority).mid(1));
    return authority == source.Authority;
}

} // namespace

// Judged on the parsed host, not on the text: "https://www.youtube.com@elsewhere/" is no
// player.
bool IsDesignFrameSource(const QUrl &url)
{
    QString scheme, authority;
    bool defaultPort = false;
    if (!WebAuthority(url, scheme, authority, defaultPort))
        return false;
    const QString path = url.path().isEmpty() ? u"/"_s : url.path();
    for (const QString &entry : std::as_const(QxDesignRouting::FrameSources)) {
        const TFrameSource source = ReadFrameSource(entry);
        if (source.Scheme == scheme && path.startsWith(source.Path) &&
            AuthorityMatches(source, authority, defaultPort))
            return true;
    }
    return false;
}

bool IsDesignFrameOrigin(const QUrl &origin)
{
    QString scheme, authority;
    bool defaultPort = false;
    if (!WebAuthority(origin, scheme, authority, defaultPort))
        return false;
    for (const QString &entry : std::as_const(QxDesignRouting::FrameSources)) {
        const TFrameSource source = ReadFrameSource(entry);
        if (source.Scheme == scheme && AuthorityMatches(source, authority, defaultPort))
            return true;
    }
    return false;
}

// The maker's templates link to its web site with these queries until the user makes a topic
// for the link.
static bool IsPlaceholderLink(const QUrl &url)
{
    const QString home = MakerHomeAddress();
    if (home.isEmpty())
        return false;
    const QString address = url.toString();
    // The browser writes the host in lower case, whatever the settings file says.
    const QString base = QUrl(home).toString(QUrl::StripTrailingSlash);
    for (const char *query : {"/?footerfat_s", "/?foot-sec", "/?topic-"})
        if (address.startsWith(base + QLatin1String(query)))
            return true;
    return false;
}

// The text that tells why a link is not followed: a local file by its name (a media token by
// its uid), anything else by its address.
static QString CannotOpenTrace(const QUrl &shortUrl)
{
    QString shown;
    if (shortUrl.isLocalFile() || shortUrl.scheme() == QLatin1String(kLocalScheme)) {
        shown = shortUrl.fileName(QUrl::PrettyDecoded);
        if (shown.startsWith(kMediaToken, Qt::CaseInsensitive))
            shown.remove(0, kMediaToken.size());
    } else {
        shown = LogAddress(shortUrl);
    }
    if (shown.size() > kTracedAddressLength)
        shown = shown.left(kTracedAddressLength) + u"..."_s;
    return _("Zanvo can't open files or external links in editing mode (%s). You may use the "
             "build button to preview your website in your browser or publish it to test it.")
        .replace(u"%s"_s, shown);
}

static TQxDesignRouting Refused(const QString &trace = QString(), bool goBackError = false)
{
    TQxDesignRouting routing;
    routing.Route = TQxDesignRoute::Refuse;
    routing.Trace = trace;
    routing.GoBackError = goBackError;
    return routing;
}

// A topic reference: followed when the scheme handler can turn it into a page, replaced by the
// item's page when it names an album's or catalogue's item (the handler never sees the
// fragment that names it).
static TQxDesignRouting RouteTopicReference(TQxSite &site, const QString &reference,
                                            const QString &fragment)
{
    TQxDesignRouting routing;
    if (reference.startsWith(QLatin1String("PFN_TOPIC_")))
        return routing;
    const TQxTopic *topic = site.GetTopicFromUID(reference);
    if (!topic)
        return Refused(_("This topic does not exist anymore or link has not been created yet. "
                         "You need to update or delete this link."));
    const QString type = topic->GetType();
    if (!fragment.isEmpty() &&
        (type == QLatin1String("album") || type == QLatin1String("catalogue"))) {
        const QString target = DesignTopicTarget(site, reference + u'#' + fragment);
        if (!target.isEmpty()) {
            routing.Route = TQxDesignRoute::LoadInstead;
            routing.Target = DesignTargetAddress(target);
        }
    }
    return routing;
}

static TQxDesignRouting RouteDesignLink(const TQxDesignContext &context, const QUrl &url,
                                        const QUrl &shortUrl)
{
    // Decoded: a browser may deliver the "=" of a design address escaped.
    const QString fileName = shortUrl.fileName(QUrl::FullyDecoded);
    TQxSite *site = context.Site();
    if (const qsizetype at = fileName.indexOf(kTopicToken); at >= 0) {
        if (!site)
            return Refused();
        return RouteTopicReference(*site, fileName.mid(at + kTopicToken.size()),
                                   url.fragment(QUrl::PrettyDecoded));
    }
    if (fileName.startsWith(QLatin1String("_design="))) {
        if (site) {
            const TQxSite::TDesignAddress page = site->ExplodeDesignUrl(fileName);
            if (page.Page.Topic() || page.Page.SpecialPage() != 0)
                return {};
        }
        // Not a page of this site (one copied from another site, or of a deleted topic): the
        // history must not lead back to it.
        if (LogLevel() > 0)
            LogEvent(u"Design link to no page of the site: "_s + LogAddress(shortUrl));
        return Refused(QString(), true);
    }
    if (fileName.endsWith(QLatin1String(".html"), Qt::CaseInsensitive))
        return {};
    return Refused(CannotOpenTrace(shortUrl));
}

TQxDesignRouting RouteDesignNavigation(const TQxDesignContext &context, const QUrl &url,
                                       QWebEnginePage::NavigationType type, bool isMainFrame)
{
    if (LogLevel() > 0)
        LogEvent(u"crmPreviewBeforeBrowse request.url="_s + LogAddress(url));
    if (url.isEmpty())
        return {};
    const QUrl shortUrl = url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
    const QString address = shortUrl.toString();
    const bool blank = address == QLatin1String("about:blank");

    if (!isMainFrame) {
        if (IsDesignAddress(shortUrl) || blank || address == QLatin1String("about:srcdoc") ||
            IsDesignFrameSource(shortUrl))
            return {};
        return Refused(CannotOpenTrace(shortUrl));
    }

    // The program's own loads: the design pages it asks for, its reloads and history steps, and
    // the scheme handler's redirects between design files.
    const bool local = url.scheme() == QLatin1String(kLocalScheme);
    switch (type) {
    case QWebEnginePage::NavigationTypeTyped:
    case QWebEnginePage::NavigationTypeReload:
    case QWebEnginePage::NavigationTypeBackForward:
        if (local || blank)
            return {};
        break;
    case QWebEnginePage::NavigationTypeRedirect:
        if (local)
            return {};
        break;
    case QWebEnginePage::NavigationTypeLinkClicked:
    case QWebEnginePage::NavigationTypeFormSubmitted:
    case QWebEnginePage::NavigationTypeOther:
        break;
    }

    if (IsPlaceholderLink(url)) {
        TQxDesignRouting routing;
        routing.Route = TQxDesignRoute::Placeholder;
        return routing;
    }
    if (shortUrl.isLocalFile())
        return Refused(CannotOpenTrace(shortUrl), true);
    if (IsDesignAddress(shortUrl))
        return RouteDesignLink(context, url, shortUrl);
    if (blank)
        return Refused();
    return Refused(CannotOpenTrace(shortUrl));
}
