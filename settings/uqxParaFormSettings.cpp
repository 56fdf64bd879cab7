// The values of form paragraphs and of their fields, as a table of element rows.
#include "model/uqxTopic.h"

#include "settings/uqxSettings.h"

#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxParaForm.def"
#include "model/uqxRowsEnd.h"

#include "settings/uqxRowsInfo.h"
static const QxSettings::TRowInfo kParaFormRows[] = {
#include "model/rows/uqxParaForm.def"
};
#include "model/uqxRowsEnd.h"

const QxSettings::TTable QxSettings::ParaForm{u"ParaForm", QxSettings::TBase::Element,
                                              kParaFormRows};
