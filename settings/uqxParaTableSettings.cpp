// The values of the table of a paragraph's object, which the table generator and the
// paragraph archives read and write.
#include "model/uqxSite.h"

#include "settings/uqxSettings.h"

#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxParaTable.def"
#include "model/uqxRowsEnd.h"

#include "settings/uqxRowsInfo.h"
static const QxSettings::TRowInfo kParaTableRows[] = {
#include "model/rows/uqxParaTable.def"
};
#include "model/uqxRowsEnd.h"

const QxSettings::TTable QxSettings::ParaTable{u"ParaTable", QxSettings::TBase::Element,
                                               kParaTableRows};
