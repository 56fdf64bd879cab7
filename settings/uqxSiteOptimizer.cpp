// What the site optimizer looks at and tolerates, and the site's RSS feeds and sitemaps.
#include "model/uqxSite.h"

#include "settings/uqxSettings.h"

#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxSiteOptimizer.def"
#include "model/uqxRowsEnd.h"

#include "settings/uqxRowsInfo.h"
static const QxSettings::TRowInfo kSiteOptimizerRows[] = {
#include "model/rows/uqxSiteOptimizer.def"
};
#include "model/uqxRowsEnd.h"

const QxSettings::TTable QxSettings::SiteOptimizer{u"SiteOptimizer", QxSettings::TBase::Site,
                                        kSiteOptimizerRows};
