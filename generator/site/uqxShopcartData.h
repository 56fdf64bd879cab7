#pragma once

// The shop's data scripts of the cart files: the checkout script, the cart script (with the
// coupon salt and the coupon list), the shop data script and the catalogue search script.

#include "generator/site/uqxProductRecords.h"

#include <QList>
#include <QString>

class TQxCartRun;

// The checkout script ("_qxsc/qxsc.checkout" + language + ".js").
void SaveCheckoutScript(TQxCartRun &run);
// The cart script ("_qxsc/qxsc.shopcart" + language + ".js"); sets the run's coupon salt and
// coupon list.
void SaveCartScript(TQxCartRun &run);
// The cart's coupon rows ([ "digest","label","scope","type",value,minamount,"start","end"]),
// joined by "," + CR LF; empty without coupons.
QString BuildCouponList(TQxCartRun &run);
// The shop data script ("_qxsc/qxsc.data" + language + ".js"): the merchant, coupons, stock
// states, countries, taxes, delivery and payment modes (whose scripts it writes on the way), and
// the catalogue; gives the catalogue's records back for the search script.
QList<TQxProductRecord> SaveShopData(TQxCartRun &run);
// The catalogue search script ("_qxsc/qxsc.search2" + language + ".js", with a byte-order mark)
// over the records of the shop data script.
void SaveSearchScript(TQxCartRun &run, const QList<TQxProductRecord> &records);
