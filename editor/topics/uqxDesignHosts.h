#pragma once

#include <QSet>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <functional>

class TQxSite;

// The web hosts that a design page may load pictures, style sheets, fonts and media from: the
// hosts the site itself names and those the program's own design scripts need. A host that only
// a script could have composed is none of them, so a page cannot hand data to a host of its
// choosing in the address of a picture.
//
// Hosts are compared whole, in lower case and without port: "example.com.evil.net" is not
// "example.com", and neither is "cdn.example.com". Subdomains of a named host do not count,
// because the names below a domain often belong to others than the domain's owner (shared
// hosting, storage buckets, content networks): naming one of them would open them all.

// The host of url as the sets hold it: lower case, international names in their ASCII form;
// empty for an address without host.
QString DesignHostOf(const QUrl &url);

// Adds to hosts the host of every web address ("http://" or "https://", any case) that text
// holds, without user name, password or port. A host that is no valid host name is left out.
void AddAddressHosts(QStringView text, QSet<QString> &hosts);

// The hosts that the program's own design pages and scripts load from whatever the site holds:
// the web-font service (the theme editor shows any of its fonts) and the maker's web-font proxy,
// the map tile servers of the settings file (a "{s}" in a tile address stands for the tile
// servers "a", "b" and "c"), and the placeholder pictures of catalogue thumbnails.
QSet<QString> DesignProgramHosts();

// Every host the site names: those of the web addresses in its document (texts, paragraphs and
// their objects, settings, head code) and in its theme's style and layout files, with the
// program's own. Only the program's own without a site.
QSet<QString> DesignSiteHosts(const TQxSite *site);

// The hosts of the shown site, kept between the requests of its pages, which ask for them many
// times a second. They are computed again when another site is shown; and for a host they lack,
// when a design page has started loading since they were computed or they are older than a
// second: an address the user has just added to the site then counts, while a page asking for
// unknown host after unknown host makes the program read the site at most once a second. Used on
// the user-interface thread only, as the site.
class TQxDesignHostCache
{
public:
    // Whether the site names host (as DesignHostOf gives it).
    bool Names(const TQxSite *site, const QString &host);
    // A design page starts loading: the site may have changed since the hosts were computed.
    void PageLoading() { FPageLoaded = true; }
    // How many times the hosts were computed.
    int Computations() const { return FComputations; }

    // The clock in milliseconds; tests set their own.
    std::function<qint64()> FClock;

private:
    void Compute(const TQxSite *site);

    bool FComputed = false;
    const TQxSite *FSite = nullptr;
    QString FSiteFile;
    QSet<QString> FHosts;
    qint64 FComputedAt = 0;
    bool FPageLoaded = false;
    int FComputations = 0;
};
