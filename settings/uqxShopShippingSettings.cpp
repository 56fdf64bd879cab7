// The values of the site's delivery mode entries, which the cart's scripts and the order
// service's catalog read.
#include "model/uqxSite.h"

#include "settings/uqxSettings.h"

#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxShopShipping.def"
#include "model/uqxRowsEnd.h"

#include "settings/uqxRowsInfo.h"
static const QxSettings::TRowInfo kShopShippingRows[] = {
#include "model/rows/uqxShopShipping.def"
};
#include "model/uqxRowsEnd.h"

const QxSettings::TTable QxSettings::ShopShipping{u"ShopShipping", QxSettings::TBase::Element,
                                                  kShopShippingRows};
