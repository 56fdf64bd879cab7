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

QString JQueryScriptTag(const TQxGenerator &gen)
{
    if (!UsesPublicLibraries(gen))
        return QStringLiteral("<script src=\"_scripts/jquery/jquery.min.js\"></script>");
    return QStringLiteral("<script src=\"") + QLatin1String(kLibraryService) +
           QStringLiteral("jquery/") + QLatin1String(kJQueryIntegrityVersion) +
           QStringLiteral("/jquery.min.js\" integrity=\"") + JQueryIntegrity() +
           QStringLiteral("\" crossorigin=\"anonymous\"></script>");
}

QString FontAwesomeLinkTag(const TQxGenerator &gen)
{
    if (!UsesPublicLibraries(gen))
        return QStringLiteral(
            "<link rel=\"stylesheet\" href=\"_scripts/bootstrap/css/font-awesome.min.css\">");
    return QStringLiteral("<link rel=\"stylesheet\" href=\"") + QLatin1String(kLibraryService) +
           QStringLiteral("font-awesome/") + QLatin1String(kFontAwesomeIntegrityVersion) +
           QStringLiteral("/css/font-awesome.min.css\" integrity=\"") + FontAwesomeIntegrity() +
           QStringLiteral("\" crossorigin=\"anonymous\">");
}

QString DesignWebFontLoaderAddress()
{
    return QStringLiteral("_scripts/_design/webfont.js");
}
