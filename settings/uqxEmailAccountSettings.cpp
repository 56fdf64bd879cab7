// The values of the site's SMTP account entries, which the account unit reads and writes.
#include "model/uqxSite.h"

#include "settings/uqxSettings.h"

#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxEmailAccount.def"
#include "model/uqxRowsEnd.h"

#include "settings/uqxRowsInfo.h"
static const QxSettings::TRowInfo kEmailAccountRows[] = {
#include "model/rows/uqxEmailAccount.def"
};
#include "model/uqxRowsEnd.h"

const QxSettings::TTable QxSettings::EmailAccount{u"EmailAccount", QxSettings::TBase::Element,
                                                  kEmailAccountRows};
