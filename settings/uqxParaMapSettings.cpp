// The values of the map of a paragraph's object, which the map generator and the map's editor
// functions read and write.
#include "model/uqxSite.h"

#include "settings/uqxSettings.h"

#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxParaMap.def"
#include "model/uqxRowsEnd.h"

#include "settings/uqxRowsInfo.h"
static const QxSettings::TRowInfo kParaMapRows[] = {
#include "model/rows/uqxParaMap.def"
};
#include "model/uqxRowsEnd.h"

const QxSettings::TTable QxSettings::ParaMap{u"ParaMap", QxSettings::TBase::Element,
                                             kParaMapRows};
