// The values of a payment mode's document and of its field entries, which the payment dialog,
// the cart files and the payment scripts read and write.
#include "model/uqxSite.h"

#include "settings/uqxSettings.h"

#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxPayment.def"
#include "model/uqxRowsEnd.h"

#include "settings/uqxRowsInfo.h"
static const QxSettings::TRowInfo kPaymentRows[] = {
#include "model/rows/uqxPayment.def"
};
#include "model/uqxRowsEnd.h"

const QxSettings::TTable QxSettings::Payment{u"Payment", QxSettings::TBase::Element, kPaymentRows};
