#include "generator/pages/uqxSiteMap.h"

#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

QString GenerateSiteMapObject(TQxGenerator &, bool, bool)
{
    return QString();
}

QString TQxSite::GenerateSiteMapObject(bool bDisplayMenu, bool bDisplayHidden)
{
    TQxGenerationScope gen(*this);
    return ::GenerateSiteMapObject(*gen, bDisplayMenu, bDisplayHidden);
}
