// The values of the zones of a delivery mode, which the cart's scripts and the order
// service's catalog read.
#include "model/uqxSite.h"

#include "settings/uqxSettings.h"

#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxShopZone.def"
#include "model/uqxRowsEnd.h"

#include "settings/uqxRowsInfo.h"
static const QxSettings::TRowInfo kShopZoneRows[] = {
#include "model/rows/uqxShopZone.def"
};
#include "model/uqxRowsEnd.h"

const QxSettings::TTable QxSettings::ShopZone{u"ShopZone", QxSettings::TBase::Element,
                                              kShopZoneRows};
