// The poll a paragraph names and the values of the site's poll entries, which the poll
// generator and the archives read and write.
#include "model/uqxSite.h"

#include "settings/uqxSettings.h"

#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxParaPoll.def"
#include "model/uqxRowsEnd.h"

#include "settings/uqxRowsInfo.h"
static const QxSettings::TRowInfo kParaPollRows[] = {
#include "model/rows/uqxParaPoll.def"
};
#include "model/uqxRowsEnd.h"

const QxSettings::TTable QxSettings::ParaPoll{u"ParaPoll", QxSettings::TBase::Element,
                                              kParaPollRows};
