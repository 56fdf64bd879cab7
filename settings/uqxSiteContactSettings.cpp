// The values of the site's contact entries.
#include "model/uqxSite.h"

#include "settings/uqxSettings.h"

#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxSiteContact.def"
#include "model/uqxRowsEnd.h"

#include "settings/uqxRowsInfo.h"
// The same row list is expanded twice, first into definitions and then into this array, so an edit
// to the .def reaches both the accessors and the SiteContact table.
static const QxSettings::TRowInfo kSiteContactRows[] = {
#include "model/rows/uqxSiteContact.def"
};
#include "model/uqxRowsEnd.h"

const QxSettings::TTable QxSettings::SiteContact{u"SiteContact", QxSettings::TBase::Element,
                                                 kSiteContactRows};
