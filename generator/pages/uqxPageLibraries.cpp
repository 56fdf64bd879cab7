#include "generator/pages/uqxPageLibraries.h"

#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"

#include "generator/uqxLibraryIntegrity.inc"

// The public library service; the versions are those the build lays.
static const char kLibraryService[] = "https://cdnjs.cloudflare.com/ajax/libs/";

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

static QString publicJQuery()
{
    return QLatin1String(kLibraryService) + QStringLiteral("jquery/") +
           QLatin1String(kJQueryIntegrityVersion) + QStringLiteral("/jquery.min.js");
}

static QString publicFontAwesome()
{
    return QLatin1String(kLibraryService) + QStringLiteral("font-awesome/") +
           QLatin1String(kFontAwesomeIntegrityVersion) +
           QStringLiteral("/css/font-awesome.min.css");
}

QString JQueryAddress(const TQxGenerator &gen)
{
    return UsesPublicLibraries(gen) ? publicJQuery()
                                    : QStringLiteral("_scripts/jquery/jquery.min.js");
}

QString FontAwesomeAddress(const TQxGenerator &gen)
{
    return UsesPublicLibraries(gen) ? publicFontAwesome()
                                    : QStringLiteral("_scripts/bootstrap/css/font-awesome.min.css");
}

QString LottiePlayerAddress(const TQxGenerator &)
{
    return QStringLiteral("_scripts/lottie/lottie-player.js");
}

QString DotLottiePlayerAddress(const TQxGenerator &)
{
    return QStringLiteral("_scripts/lottie/dotlottie-player.js");
}

QString LeafletStyleAddress(const TQxGenerator &)
{
    return QStringLiteral("_scripts/leaflet/leaflet.css");
}

QString LeafletScriptAddress(const TQxGenerator &)
{
    return QStringLiteral("_scripts/leaflet/leaflet.js");
}

QString LibraryIntegrityOf(const QString &address)
{
    if (address == publicJQuery())
        return JQueryIntegrity();
    if (address == publicFontAwesome())
        return FontAwesomeIntegrity();
    return QString();
}

QString DesignWebFontLoaderAddress()
{
    return QStringLiteral("_scripts/_design/webfont.js");
}
