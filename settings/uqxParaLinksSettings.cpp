// The values of a paragraph's list of links, which the list's generator and the paragraph
// frame read.
#include "model/uqxSite.h"

#include "settings/uqxSettings.h"

#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxParaLinks.def"
#include "model/uqxRowsEnd.h"

#include "settings/uqxRowsInfo.h"
static const QxSettings::TRowInfo kParaLinksRows[] = {
#include "model/rows/uqxParaLinks.def"
};
#include "model/uqxRowsEnd.h"

const QxSettings::TTable QxSettings::ParaLinks{u"ParaLinks", QxSettings::TBase::Element,
                                               kParaLinksRows};
