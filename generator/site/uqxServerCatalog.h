#pragma once

// The order service's catalogue, "_iserv/qxsc/catalog.php" of a published shop: the products,
// variants, taxes, delivery modes and rebates the order service works every order out from
// (SaveServerCatalog in uqxCartFiles.h writes it). Its layout is the contract of
// data/templates/iserv/qxsc/README.md.

#include "generator/site/uqxProductRecords.h"

#include <QList>
#include <QString>

class TQxCartRun;
class TQxSite;
class TXMLTag;

// The prefix of the coupon codes' counter codes.
extern const QString ServerCatalogCouponPrefix;

// The counter code a coupon code is stored under: of the code as typed when codes are
// case-sensitive, else of the code in upper case.
QString ServerCatalogCouponDigest(const TQxSite &site, const QString &code);
// A coupon's kind of rate ("fixed", "percent" ...; a shipping coupon's own shipping type) and
// its amount as the cart computes with it: a percent rate as a share of at most 1 ("15" gives
// "0.15"), any other as its number.
QString ServerCatalogCouponRateType(const TXMLTag *coupon);
QString ServerCatalogCouponAmount(const TXMLTag *coupon);
// How a shipping coupon takes its amount off the delivery: "percent" (a share of the price) or
// "fixed" (an amount, even one of 1.00 or less); empty for any other coupon.
QString ServerCatalogCouponShippingType(const TXMLTag *coupon);
// The shop's currency code (ISO 4217) as the modes that charge online charge it: the "currency"
// field of the first used payment mode that has one of three letters, in upper case; empty when
// no mode has one.
QString ShopCurrencyCode(TQxSite &site);
// The text of "catalog.php" for these records and the run's site.
QString ServerCatalogText(TQxCartRun &run, const QList<TQxProductRecord> &records);
