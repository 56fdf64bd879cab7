// The product values of a shop item, of its variants and of its variant kinds' values, which
// the product records, the compact paragraphs and the stock upgrade read; and the media
// entries' values an archive carries.
#include "model/uqxSite.h"

#include "settings/uqxSettings.h"

#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxItemShop.def"
#include "model/rows/uqxItemMedia.def"
#include "model/uqxRowsEnd.h"

#include "settings/uqxRowsInfo.h"
static const QxSettings::TRowInfo kItemShopRows[] = {
#include "model/rows/uqxItemShop.def"
};
#include "model/uqxRowsEnd.h"

const QxSettings::TTable QxSettings::ItemShop{u"ItemShop", QxSettings::TBase::Element,
                                              kItemShopRows};

#include "settings/uqxRowsInfo.h"
static const QxSettings::TRowInfo kItemMediaRows[] = {
#include "model/rows/uqxItemMedia.def"
};
#include "model/uqxRowsEnd.h"

const QxSettings::TTable QxSettings::ItemMedia{u"ItemMedia", QxSettings::TBase::Element,
                                               kItemMediaRows};
