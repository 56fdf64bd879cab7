// The values of the chart of a paragraph's object and of its data sets, which the chart
// generator and the chart's editor functions read and write.
#include "model/uqxSite.h"

#include "settings/uqxSettings.h"

#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxParaChart.def"
#include "model/uqxRowsEnd.h"

#include "settings/uqxRowsInfo.h"
static const QxSettings::TRowInfo kParaChartRows[] = {
#include "model/rows/uqxParaChart.def"
};
#include "model/uqxRowsEnd.h"

const QxSettings::TTable QxSettings::ParaChart{u"ParaChart", QxSettings::TBase::Element,
                                               kParaChartRows};
