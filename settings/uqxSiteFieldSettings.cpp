// The site's field entries, whose values the site keeps in files of its own.
#include "model/uqxSite.h"

#include "settings/uqxSettings.h"

#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxSiteField.def"
#include "model/uqxRowsEnd.h"

#include "settings/uqxRowsInfo.h"
static const QxSettings::TRowInfo kSiteFieldRows[] = {
#include "model/rows/uqxSiteField.def"
};
#include "model/uqxRowsEnd.h"

const QxSettings::TTable QxSettings::SiteField{u"SiteField", QxSettings::TBase::Element,
                                               kSiteFieldRows};
