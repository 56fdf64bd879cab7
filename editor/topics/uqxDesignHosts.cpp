#include "editor/topics/uqxDesignHosts.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKXML.h"
#include "editor/topics/uqxDesignInterceptor.h"
#include "generator/paragraphs/uqxCompactBrick.h"
#include "model/uqxSite.h"
#include "theme/uqxTheme.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

// Hosts computed less than this long ago are not computed again for an unknown host, unless a
// design page has loaded since.
static constexpr qint64 kRecomputeAfterMs = 1000;

// The web-font service's style sheets and the font files they name.
static const char *const kWebFontHosts[] = {"fonts.googleapis.com", "fonts.gstatic.com"};

// The map paragraphs' tile servers when the settings file names none ([Leaflet] "ApiUrlStreet"
// and "ApiUrlSatellite"), as the map generator has them.
static const char *const kDefaultTileAddresses[] = {
    "https://{s}.tile.openstreetmap.org/{z}/{x}/{y}.png",
    "https://server.arcgisonline.com/ArcGIS/rest/services/World_Street_Map/MapServer/tile/"
    "{z}/{y}/{x}",
    "https://server.arcgisonline.com/ArcGIS/rest/services/World_Imagery/MapServer/tile/{z}/{y}/{x}",
};
// The map library's own tile servers for a "{s}" of a tile address.
static const char16_t *const kTileServers[] = {u"a", u"b", u"c"};

QString DesignHostOf(const QUrl &url)
{
    return url.host(QUrl::EncodeUnicode).toLower();
}

// What may not stand in the authority of an address written in a text: the path, query or
// fragment begins, or the text around the address goes on.
static bool EndsAuthority(QChar c)
{
    return c.isSpace() || c.category() == QChar::Other_Control ||
           QStringView(u"/?#\\\"'<>`{}|^").contains(c);
}

static bool PrecededBy(QStringView text, qsizetype at, QStringView scheme)
{
    return at >= scheme.size() &&
           text.mid(at - scheme.size(), scheme.size()).compare(scheme, Qt::CaseInsensitive) == 0;
}

void AddAddressHosts(QStringView text, QSet<QString> &hosts)
{
    qsizetype at = 0;
    while ((at = text.indexOf(u"://", at)) >= 0) {
        const qsizetype start = at + 3;
        if (!PrecededBy(text, at, u"https") && !PrecededBy(text, at, u"http")) {
            at = start;
            continue;
        }
        qsizetype end = start;
        while (end < text.size() && !EndsAuthority(text[end]))
            ++end;
        at = end;
        QStringView authority = text.mid(start, end - start);
        if (const qsizetype user = authority.lastIndexOf(u'@'); user >= 0)
            authority = authority.mid(user + 1);
        // The punctuation of the sentence an address ends.
        while (!authority.isEmpty() && QStringView(u".,;:!()*").contains(authority.back()))
            authority.chop(1);
        if (authority.isEmpty())
            continue;
        QUrl url;
        url.setScheme(u"https"_s);
        url.setAuthority(authority.toString(), QUrl::StrictMode);
        const QString host = url.isValid() ? DesignHostOf(url) : QString();
        if (!host.isEmpty())
            hosts.insert(host);
    }
}

// A tile address's host, for each tile server when it has a "{s}".
static void AddTileHosts(const QString &address, QSet<QString> &hosts)
{
    if (!address.contains(u"{s}"_s)) {
        AddAddressHosts(address, hosts);
        return;
    }
    for (const char16_t *server : kTileServers)
        AddAddressHosts(QString(address).replace(u"{s}"_s, QString::fromUtf16(server)), hosts);
}

QSet<QString> DesignProgramHosts()
{
    QSet<QString> hosts;
    for (const char *host : kWebFontHosts)
        hosts.insert(QString::fromLatin1(host));
    AddAddressHosts(DesignFontProxy(), hosts);
    for (const char *address : kDefaultTileAddresses)
        AddTileHosts(QString::fromLatin1(address), hosts);
    TCustomIniFile &settings = ProgramServices().Settings();
    for (const QString &key : {u"ApiUrlStreet"_s, u"ApiUrlSatellite"_s})
        AddTileHosts(settings.ReadString(u"Leaflet"_s, key, QString()), hosts);
    AddAddressHosts(PlaceholdServiceAddress(), hosts);
    return hosts;
}

// Every text and attribute value of the element and the elements below it.
static void AddDocumentHosts(const TXMLTag &root, QSet<QString> &hosts)
{
    QList<const TXMLTag *> waiting{&root};
    while (!waiting.isEmpty()) {
        const TXMLTag *tag = waiting.takeLast();
        AddAddressHosts(tag->AsString(), hosts);
        for (const THash::THashElement &attribute : tag->Attributes().Arr)
            AddAddressHosts(attribute.Value, hosts);
        for (const TXMLTag *child : tag->Children)
            waiting.append(child);
    }
}

QSet<QString> DesignSiteHosts(const TQxSite *site)
{
    QSet<QString> hosts = DesignProgramHosts();
    if (!site)
        return hosts;
    if (site->FXMLData)
        AddDocumentHosts(*site->FXMLData, hosts);
    // The theme's styles may name pictures on the web, its layout options code of the user's.
    if (TQxTheme *theme = site->FNewTheme.get())
        for (TMemIniFile *file : {theme->FCssIni.get(), theme->FHtmlIni.get()})
            if (file)
                for (const QString &line : file->GetStrings())
                    AddAddressHosts(line, hosts);
    return hosts;
}

bool TQxDesignHostCache::Names(const TQxSite *site, const QString &host)
{
    const QString siteFile = site ? site->FSiteFileName : QString();
    if (!FComputed || site != FSite || siteFile != FSiteFile) {
        Compute(site);
        return FHosts.contains(host);
    }
    if (FHosts.contains(host))
        return true;
    const qint64 now = FClock ? FClock() : QDateTime::currentMSecsSinceEpoch();
    if (!FPageLoaded && now - FComputedAt < kRecomputeAfterMs && now >= FComputedAt)
        return false;
    Compute(site);
    return FHosts.contains(host);
}

void TQxDesignHostCache::Compute(const TQxSite *site)
{
    FHosts = DesignSiteHosts(site);
    FSite = site;
    FSiteFile = site ? site->FSiteFileName : QString();
    FComputedAt = FClock ? FClock() : QDateTime::currentMSecsSinceEpoch();
    FPageLoaded = false;
    FComputed = true;
    ++FComputations;
}
