// The values of business card paragraphs and of their cards, as a table of element rows.
#include "model/uqxTopic.h"

#include "settings/uqxSettings.h"

#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxParaVCard.def"
#include "model/uqxRowsEnd.h"

#include "settings/uqxRowsInfo.h"
static const QxSettings::TRowInfo kParaVCardRows[] = {
#include "model/rows/uqxParaVCard.def"
};
#include "model/uqxRowsEnd.h"

const QxSettings::TTable QxSettings::ParaVCard{u"ParaVCard", QxSettings::TBase::Element,
                                               kParaVCardRows};
