// The values of the countdown of a paragraph's object, which the countdown generator and
// its label functions read and write.
#include "model/uqxSite.h"

#include "settings/uqxSettings.h"

#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxParaCountdown.def"
#include "model/uqxRowsEnd.h"

#include "settings/uqxRowsInfo.h"
static const QxSettings::TRowInfo kParaCountdownRows[] = {
#include "model/rows/uqxParaCountdown.def"
};
#include "model/uqxRowsEnd.h"

const QxSettings::TTable QxSettings::ParaCountdown{u"ParaCountdown", QxSettings::TBase::Element,
                                                   kParaCountdownRows};
