#pragma once

// The shop's data scripts of the cart files: the checkout script, the cart script (with the
// coupon salt and the coupon list), the shop data script and the catalogue search script.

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
// The shop data script and the catalogue search script; they arrive with the product records.
void SaveShopData(TQxCartRun &run);
void SaveSearchScript(TQxCartRun &run);
