// The values of the site's tax entries, which the cart's scripts, the order service's catalog
// and the shop's settings read.
#include "model/uqxSite.h"

#include "settings/uqxSettings.h"

#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxShopTax.def"
#include "model/uqxRowsEnd.h"

#include "settings/uqxRowsInfo.h"
static const QxSettings::TRowInfo kShopTaxRows[] = {
#include "model/rows/uqxShopTax.def"
};
#include "model/uqxRowsEnd.h"

const QxSettings::TTable QxSettings::ShopTax{u"ShopTax", QxSettings::TBase::Element, kShopTaxRows};
