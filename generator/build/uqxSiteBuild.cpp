/*
 * Holds the site build operations and the replaceable callback that supplies the preview server's
 * origin.
 */
#include "generator/build/uqxSiteBuild.h"

#include "SharedUni/sNKProgress.h"
#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"

#include <utility>

static std::function<QString()> &PreviewServerOriginSource()
{
    // Created on first use, so it can be set at any point of start-up; until then it is empty, and
    // calling it would throw.
    static std::function<QString()> source;
    return source;
}

void SetPreviewServerOriginSource(std::function<QString()> source)
{
    PreviewServerOriginSource() = std::move(source);
}

bool TQxSite::GenerateSite(const QString &, TNKProgress &, const QString &, TQxSiteBuildReport *)
{
    return false;
}

void TQxSite::UpdateExternalFields() {}

QString TQxSite::GetPreviewScript(const QString &) const
{
    return {};
}
