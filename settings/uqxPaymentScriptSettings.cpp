// The script file entries of a payment mode, which the payment scripts' writer reads.
#include "model/uqxSite.h"

#include "settings/uqxSettings.h"

#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxPaymentScript.def"
#include "model/uqxRowsEnd.h"

#include "settings/uqxRowsInfo.h"
static const QxSettings::TRowInfo kPaymentScriptRows[] = {
#include "model/rows/uqxPaymentScript.def"
};
#include "model/uqxRowsEnd.h"

const QxSettings::TTable QxSettings::PaymentScript{u"PaymentScript", QxSettings::TBase::Element,
                                                   kPaymentScriptRows};
