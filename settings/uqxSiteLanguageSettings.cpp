// The values of the site's language entries.
#include "model/uqxSite.h"

#include "settings/uqxSettings.h"

#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxSiteLanguage.def"
#include "model/uqxRowsEnd.h"

#include "settings/uqxRowsInfo.h"
// Turns one row list into both the row constants and this descriptor array, so an entry added to
// the list reaches both in the same order.
static const QxSettings::TRowInfo kSiteLanguageRows[] = {
#include "model/rows/uqxSiteLanguage.def"
};
#include "model/uqxRowsEnd.h"

// The base is Element rather than Site because these values are kept per language entry, not once
// for the site.
const QxSettings::TTable QxSettings::SiteLanguage{u"SiteLanguage", QxSettings::TBase::Element,
                                                  kSiteLanguageRows};
