// Content of outside services that waits for the visitor's consent.
#include "generator/paragraphs/uqxConsentWait.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "generator/paragraphs/uqxServiceHosts.h"
#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"

#include <QRegularExpression>
#include <QUrl>

// The host of an address as the services write them ("https://host/...", or "//host/...").
static QString HostOf(const char *address)
{
    // QUrl finds a host only after "//". Without the prefix, an entry written as "host/path" would
    // be parsed as a bare path and give an empty host.
    QString text = QString::fromLatin1(address);
    if (!text.contains(QLatin1String("//")))
        text.prepend(QLatin1String("//"));
    return QUrl(text).host();
}

// The result is both the value written to "data-ckie" and the switch callers test: an empty string
// means the content loads as usual. The exits for pages where nothing waits come first, so a
// consent name is returned only where something waits.
QString ConsentToWaitFor(const TQxGenerator &gen, TQxConsentService service)
{
    const TQxSite &site = gen.Site();
    if (gen.Design() || !site.ComplyToGDPR() || !site.ShowCookieConsent())
        return QString();
    const bool custom = site.UseCustomCookieConsent();
    // Without the consent script nothing could ever load what waits.
    if (!custom && site.DisplaySkipCookies() < 0)
        return QString();
    if (custom) {
        // The services the custom consent dialog lets the visitor choose one by one.
        static const struct
        {
            TQxConsentService service;
            // A pointer to the site's getter, not its value: the table is static and shared by
            // later calls, so the switch has to be read from the site at hand.
            QxSettings::TValue<QxSettings::TKind::Bool> (TQxSite::*chosen)() const;
            const char *name;
        } own[] = {
            {TQxConsentService::YouTube, &TQxSite::UseCustomCookieYouTube, "youtube"},
            {TQxConsentService::Vimeo, &TQxSite::UseCustomCookieVimeo, "vimeo"},
            {TQxConsentService::Analytics, &TQxSite::UseCustomCookieGoogleAnalytics, "ga"},
            {TQxConsentService::Pixel, &TQxSite::UseCustomCookieFacebookPixel, "fbp"},
            {TQxConsentService::Facebook, &TQxSite::UseCustomCookieFacebook, "fb"},
            {TQxConsentService::Twitter, &TQxSite::UseCustomCookieTwitter, "twitter"},
            {TQxConsentService::Pinterest, &TQxSite::UseCustomCookiePInterest, "pinit"},
            {TQxConsentService::Ads, &TQxSite::UseCustomCookieGoogleAd, "ads"},
        };
        // A listed service whose switch is off falls through to "ckieall", as does Other, which
        // has no row. Vimeo gives "vimeo" with its switch on and "ckieall" with it off.
        for (const auto &entry : own)
            if (entry.service == service && (site.*entry.chosen)())
                return QString::fromLatin1(entry.name);
    }
    return QStringLiteral("ckieall");
}

QString WaitingScriptFile(const QString &consent, const QString &address)
{
    return QStringLiteral("<script type=\"text/plain\" data-ckie=\"") + HTMLEscapeAttr(consent) +
           QStringLiteral("\" data-ckie-src=\"") + HTMLEscapeAttr(address) +
           QStringLiteral("\"></script>");
}

// The code is inserted as it stands, because browsers decode no entities inside a script element.
// It must not contain a closing script tag, which would end the block early.
QString WaitingScriptCode(const QString &consent, const QString &code)
{
    return QStringLiteral("<script type=\"text/plain\" data-ckie=\"") + HTMLEscapeAttr(consent) +
           QStringLiteral("\">") + code + QStringLiteral("</script>");
}

// Sets service only when it returns true; otherwise the caller's value stays. Only hosts are
// compared, so the path plays no part, and if two entries share a host the earlier one decides.
bool OutsideScriptService(const QString &address, TQxConsentService &service)
{
    static const struct
    {
        const char *address;
        TQxConsentService service;
    } scripts[] = {
        {QxHosts::FacebookSdkBase, TQxConsentService::Facebook},
        {QxHosts::LinkedInScript, TQxConsentService::Other},
        {QxHosts::PinterestScript, TQxConsentService::Pinterest},
        {QxHosts::TwitterWidgets, TQxConsentService::Twitter},
        {QxHosts::TikTokEmbedScript, TQxConsentService::Other},
        {QxHosts::AdSenseLoader, TQxConsentService::Ads},
        {QxHosts::UniversalAnalyticsScript, TQxConsentService::Analytics},
        {QxHosts::GtagScript, TQxConsentService::Analytics},
        {QxHosts::GoogleMapsHost, TQxConsentService::Other},
        {QxHosts::GoogleMapsKeylessHost, TQxConsentService::Other},
    };
    // The address may come straight from an HTML attribute, so entities are decoded and outer
    // blanks dropped before parsing.
    const QUrl url(HTMLToText(address).trimmed());
    const QString host = url.host().toLower();
    // A relative address such as "js/site.js" has no host and is rejected. An empty scheme passes,
    // because "//host/path" takes the page's own.
    if (host.isEmpty() || (!url.scheme().isEmpty() && !url.scheme().startsWith(u"http")))
        return false;
    for (const auto &script : scripts)
        if (host == HostOf(script.address)) {
            service = script.service;
            return true;
        }
    return false;
}

QString HoldOutsideScripts(const TQxGenerator &gen, const QString &html)
{
    // Other is never empty while something waits, so this one test answers for all services.
    if (ConsentToWaitFor(gen, TQxConsentService::Other).isEmpty())
        return html;
    // The blank required before "src" keeps "data-src" and "data-ckie-src" from matching.
    static const QRegularExpression source(QStringLiteral("\\ssrc\\s*=\\s*\"([^\"]*)\""),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression type(QStringLiteral("\\stype\\s*=\\s*\"[^\"]*\""),
                                         QRegularExpression::CaseInsensitiveOption);
    QString out = html;
    qsizetype from = 0;
    for (;;) {
        const qsizetype start = out.indexOf(QLatin1String("<script"), from, Qt::CaseInsensitive);
        if (start < 0)
            break;
        const qsizetype end = out.indexOf(QLatin1Char('>'), start);
        if (end < 0)
            break;
        // Moved past this tag before the checks, so that skipping it cannot find the same tag
        // again.
        from = end + 1;
        QString tag = out.mid(start, end - start);
        const QRegularExpressionMatch src = source.match(tag);
        TQxConsentService service = TQxConsentService::Other;
        // A tag that already carries "data-ckie" is left alone, so a second pass over the same
        // HTML does not wrap it twice.
        if (!src.hasMatch() || tag.contains(QLatin1String("data-ckie")) ||
            !OutsideScriptService(src.captured(1), service))
            continue;
        const QString address = src.captured(1);
        // The offsets belong to the tag as it was matched, so "src" must go before "type" is
        // removed; the other order could shift them.
        tag.remove(src.capturedStart(0), src.capturedLength(0));
        // Of two equal attributes browsers keep the first, so an old "type" left in place would
        // beat "text/plain" and the script would run at once.
        tag.remove(type);
        // The address was captured in its escaped form and goes back unchanged; escaping it again
        // would alter it.
        tag += QStringLiteral(" type=\"text/plain\" data-ckie=\"") +
               HTMLEscapeAttr(ConsentToWaitFor(gen, service)) +
               QStringLiteral("\" data-ckie-src=\"") + address + QLatin1Char('"');
        out.replace(start, end - start, tag);
        // The tag's length has changed, so the position is worked out anew; the 1 steps over the
        // closing bracket, which was not part of tag.
        from = start + tag.size() + 1;
    }
    return out;
}
