/*
 * Holds the server-file functions of a build. The TQxSite operations open a generation scope and
 * forward to the free functions of the same name.
 */
#include "generator/build/uqxServerFiles.h"

#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"

std::span<const TQxHttpErrorPage> HttpErrorPages()
{
    return {};
}

void GenerateHtAccess(TQxGenerator &) {}

bool CopyWebsiteRobotsFilename(TQxGenerator &)
{
    return false;
}

QString VerificationFileName(const QString &)
{
    return {};
}

void WriteVerificationFile(TQxGenerator &) {}

bool WriteDeniedFolderGuard(const QString &)
{
    return false;
}

bool TQxSite::IsHttpErrorHandled(const QString &, const QString &) const
{
    return false;
}

void TQxSite::GenerateHtAccess()
{
    // The scope has to outlive the call below, which needs the leading :: because the member hides
    // the free function.
    TQxGenerationScope gen(*this);
    ::GenerateHtAccess(*gen);
}

bool TQxSite::CopyWebsiteRobotsFilename()
{
    TQxGenerationScope gen(*this);
    return ::CopyWebsiteRobotsFilename(*gen);
}
