// The values of a paragraph's social timeline, which the timeline's generator reads.
#include "model/uqxSite.h"

#include "settings/uqxSettings.h"

#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxParaTweets.def"
#include "model/uqxRowsEnd.h"

#include "settings/uqxRowsInfo.h"
static const QxSettings::TRowInfo kParaTweetsRows[] = {
#include "model/rows/uqxParaTweets.def"
};
#include "model/uqxRowsEnd.h"

const QxSettings::TTable QxSettings::ParaTweets{u"ParaTweets", QxSettings::TBase::Element,
                                                kParaTweetsRows};
