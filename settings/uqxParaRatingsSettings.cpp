// The values of ratings paragraphs and of their reviews, as a table of element rows.
#include "model/uqxTopic.h"

#include "settings/uqxSettings.h"

#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxParaRatings.def"
#include "model/uqxRowsEnd.h"

#include "settings/uqxRowsInfo.h"
static const QxSettings::TRowInfo kParaRatingsRows[] = {
#include "model/rows/uqxParaRatings.def"
};
#include "model/uqxRowsEnd.h"

const QxSettings::TTable QxSettings::ParaRatings{u"ParaRatings", QxSettings::TBase::Element,
                                                 kParaRatingsRows};
