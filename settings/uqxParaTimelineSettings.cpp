// The values of timeline paragraphs and of their events, as a table of element rows.
#include "model/uqxTopic.h"

#include "settings/uqxSettings.h"

#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxParaTimeline.def"
#include "model/uqxRowsEnd.h"

#include "settings/uqxRowsInfo.h"
static const QxSettings::TRowInfo kParaTimelineRows[] = {
#include "model/rows/uqxParaTimeline.def"
};
#include "model/uqxRowsEnd.h"

const QxSettings::TTable QxSettings::ParaTimeline{u"ParaTimeline", QxSettings::TBase::Element,
                                                  kParaTimelineRows};
