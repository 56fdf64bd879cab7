// The values of the footers' sections, as a table of element rows.
#include "model/uqxTopic.h"

#include "settings/uqxSettings.h"

#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxFooterSections.def"
#include "model/uqxRowsEnd.h"

#include "settings/uqxRowsInfo.h"
static const QxSettings::TRowInfo kFooterSectionsRows[] = {
#include "model/rows/uqxFooterSections.def"
};
#include "model/uqxRowsEnd.h"

const QxSettings::TTable QxSettings::FooterSections{u"FooterSections", QxSettings::TBase::Element,
                                                    kFooterSectionsRows};
