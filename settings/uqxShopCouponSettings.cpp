// The values of the site's coupon entries, which the cart's scripts and the order
// service's catalog read.
#include "model/uqxSite.h"

#include "settings/uqxSettings.h"

#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxShopCoupon.def"
#include "model/uqxRowsEnd.h"

#include "settings/uqxRowsInfo.h"
static const QxSettings::TRowInfo kShopCouponRows[] = {
#include "model/rows/uqxShopCoupon.def"
};
#include "model/uqxRowsEnd.h"

const QxSettings::TTable QxSettings::ShopCoupon{u"ShopCoupon", QxSettings::TBase::Element,
                                                kShopCouponRows};
