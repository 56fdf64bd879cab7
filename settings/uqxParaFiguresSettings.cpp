// The values of post-it note, key figure and percentage bar paragraphs, as a table of element
// rows.
#include "model/uqxTopic.h"

#include "settings/uqxSettings.h"

#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxParaFigures.def"
#include "model/uqxRowsEnd.h"

#include "settings/uqxRowsInfo.h"
static const QxSettings::TRowInfo kParaFiguresRows[] = {
#include "model/rows/uqxParaFigures.def"
};
#include "model/uqxRowsEnd.h"

const QxSettings::TTable QxSettings::ParaFigures{u"ParaFigures", QxSettings::TBase::Element,
                                                 kParaFiguresRows};
