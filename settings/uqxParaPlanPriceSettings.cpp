// The values of plan and price paragraphs and of their plans, as a table of element rows.
#include "model/uqxTopic.h"

#include "settings/uqxSettings.h"

#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxParaPlanPrice.def"
#include "model/uqxRowsEnd.h"

#include "settings/uqxRowsInfo.h"
static const QxSettings::TRowInfo kParaPlanPriceRows[] = {
#include "model/rows/uqxParaPlanPrice.def"
};
#include "model/uqxRowsEnd.h"

const QxSettings::TTable QxSettings::ParaPlanPrice{u"ParaPlanPrice", QxSettings::TBase::Element,
                                                   kParaPlanPriceRows};
