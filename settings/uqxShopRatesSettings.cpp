// The values of a delivery zone's rate tables, which the cart's scripts and the order
// service's catalog read.
#include "model/uqxSite.h"

#include "settings/uqxSettings.h"

#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxShopRates.def"
#include "model/uqxRowsEnd.h"

#include "settings/uqxRowsInfo.h"
static const QxSettings::TRowInfo kShopRatesRows[] = {
#include "model/rows/uqxShopRates.def"
};
#include "model/uqxRowsEnd.h"

const QxSettings::TTable QxSettings::ShopRates{u"ShopRates", QxSettings::TBase::Element,
                                               kShopRatesRows};
