/*
 * Chooses, for each shared library a page loads, between the path of the copy laid in the site and
 * an address at a public service. The address functions hand their laid path to one helper, which
 * asks the generator and its site which side applies. Public addresses and integrity values sit
 * together in one table, built on first use. The integrity lookup searches that same table by
 * address, so a caller can pass on whatever address it was given and gets attributes only for a
 * public one.
 */
#include "generator/pages/uqxPageLibraries.h"

#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"

#include "generator/uqxLibraryIntegrity.inc"

#include "generator/paragraphs/uqxServiceHosts.h"

#include <array>

using namespace Qt::StringLiterals;

// Design mode wins over the site's setting: a design page gets the laid copies even when the site
// has external libraries switched on.
static bool UsesPublicLibraries(const TQxGenerator &gen)
{
    return !gen.Design() && gen.Site().UseExternalFontLibrairies();
}

QString JQueryIntegrity()
{
    return QLatin1String(kJQueryIntegrity);
}

QString FontAwesomeIntegrity()
{
    return QLatin1String(kFontAwesomeIntegrity);
}

namespace {

// A library file that pages may take from a public service: its address there, and the integrity
// of that file as the pinned package ships it.
struct TPublicLibrary
{
    QString address;
    // Only the pointer is kept, so it must refer to text that lives as long as the table, such as
    // a string constant.
    const char *integrity;
};

// The library service names a library by its own name and version.
TPublicLibrary LibraryServiceFile(const char *library, const char *version, const char *file,
                                  const char *integrity)
{
    // Nothing is put between the service's base address and the library name, so the base has to
    // end with its own separator.
    return {QLatin1String(QxHosts::PublicLibraryService) + QLatin1String(library) + u'/' +
                QLatin1String(version) + u'/' + QLatin1String(file),
            integrity};
}

// The package service serves a file of an npm package exactly as the package holds it.
TPublicLibrary PackageServiceFile(const char *package, const char *version, const char *file,
                                  const char *integrity)
{
    return {QLatin1String(QxHosts::PublicPackageService) + QLatin1String(package) + u'@' +
                QLatin1String(version) + u'/' + QLatin1String(file),
            integrity};
}

// The values index the table in PublicLibraries(), so both must keep the same order: LeafletStyle
// is 4 and picks the fifth entry.
enum TLibrary { JQuery, FontAwesome, LottiePlayer, DotLottiePlayer, LeafletStyle, LeafletScript };

const std::array<TPublicLibrary, 6> &PublicLibraries()
{
    static const std::array<TPublicLibrary, 6> libraries = {
        LibraryServiceFile("jquery", kJQueryIntegrityVersion, "jquery.min.js", kJQueryIntegrity),
        LibraryServiceFile("font-awesome", kFontAwesomeIntegrityVersion, "css/font-awesome.min.css",
                           kFontAwesomeIntegrity),
        PackageServiceFile("@lottiefiles/lottie-player", kLottiePlayerIntegrityVersion,
                           "dist/lottie-player.js", kLottiePlayerIntegrity),
        PackageServiceFile("@dotlottie/player-component", kDotLottiePlayerIntegrityVersion,
                           "dist/dotlottie-player.js", kDotLottiePlayerIntegrity),
        PackageServiceFile("leaflet", kLeafletStyleIntegrityVersion, "dist/leaflet.css",
                           kLeafletStyleIntegrity),
        PackageServiceFile("leaflet", kLeafletScriptIntegrityVersion, "dist/leaflet.js",
                           kLeafletScriptIntegrity),
    };
    return libraries;
}

QString AddressOf(const TQxGenerator &gen, TLibrary library, const QString &laidCopy)
{
    return UsesPublicLibraries(gen) ? PublicLibraries()[library].address : laidCopy;
}

} // namespace

// The result starts with a blank so that it can directly follow a quoted attribute. A browser can
// check the integrity of a file from another origin only when it is fetched with CORS, hence
// crossorigin.
QString LibraryIntegrityAttrs(const QString &address)
{
    const QString integrity = LibraryIntegrityOf(address);
    return integrity.isEmpty() ? QString()
                               : u" integrity=\""_s + integrity + u"\" crossorigin=\"anonymous\""_s;
}

QString JQueryAddress(const TQxGenerator &gen)
{
    return AddressOf(gen, JQuery, u"_scripts/jquery/jquery.min.js"_s);
}

QString FontAwesomeAddress(const TQxGenerator &gen)
{
    return AddressOf(gen, FontAwesome, u"_scripts/bootstrap/css/font-awesome.min.css"_s);
}

QString LottiePlayerAddress(const TQxGenerator &gen)
{
    return AddressOf(gen, LottiePlayer, u"_scripts/lottie/lottie-player.js"_s);
}

QString DotLottiePlayerAddress(const TQxGenerator &gen)
{
    return AddressOf(gen, DotLottiePlayer, u"_scripts/lottie/dotlottie-player.js"_s);
}

QString LeafletStyleAddress(const TQxGenerator &gen)
{
    return AddressOf(gen, LeafletStyle, u"_scripts/leaflet/leaflet.css"_s);
}

QString LeafletScriptAddress(const TQxGenerator &gen)
{
    return AddressOf(gen, LeafletScript, u"_scripts/leaflet/leaflet.js"_s);
}

// Bypasses AddressOf, so neither design mode nor the site's setting matters here.
QString PublicLeafletStyleAddress()
{
    return PublicLibraries()[LeafletStyle].address;
}

QString PublicLeafletScriptAddress()
{
    return PublicLibraries()[LeafletScript].address;
}

QString LibraryIntegrityOf(const QString &address)
{
    // The match is exact: a public address with a query added finds no entry and loses its
    // integrity.
    for (const TPublicLibrary &library : PublicLibraries())
        if (address == library.address)
            return QLatin1String(library.integrity);
    return QString();
}

QString DesignWebFontLoaderAddress()
{
    return u"_scripts/_design/webfont.js"_s;
}
