#pragma once

#include "SharedUni/sNKXML.h"

#include <QList>
#include <QString>

class TQxSite;

// The shop's rebates as the rebates page edits them: one record per "coupon" entry of the site,
// the rules that turn what the user typed into stored values, the list order and the duplicate
// check of the coupon codes.

struct TRebateData
{
    // Empty for a rebate that applies by itself.
    QString rdRebateCode;
    QString rdDesc;
    // "fixed", "percent", "qte" or "shipping".
    QString rdType = QStringLiteral("fixed");
    // A decimal number written with ".".
    QString rdValue = QStringLiteral("0");
    // The least order amount, or for a rebate on products the quantity required.
    QString rdMinAmount = QStringLiteral("0");
    // Product references separated by commas, "*" as a wildcard; empty for the whole order.
    QString rdScope;
    // 0 for none.
    TDateTime rdStartDate = 0;
    TDateTime rdEndDate = 0;
    // Rebuilt from the detail fields since the page was loaded; never stored.
    bool rdModified = false;
    // What a "shipping" rebate takes off the shipping costs: "fixed", "percent" or "qte".
    QString rdShippingType = QStringLiteral("fixed");
};
using TRebates = QList<TRebateData>;

// The kinds in the order of the page's kind list.
enum TRebateKind { rkAmount = 0, rkPercent = 1, rkQuantity = 2 };

// The number a field holds, its first "." read as the user's decimal separator; false when it
// is none.
bool ReadRebateNumber(const QString &text, double &value);

// The stored value of what the value field holds: "0" for no number, at least 1 for a
// percentage or a quantity, at most 99 for a percentage off the order (a percentage of the
// shipping costs may exceed it), written with ".".
QString NormalizeRebateValue(const QString &text, int kind, bool shippingOnly);
// The stored minimum: without products, the amount written with "." ("0" for no number); with
// products, the whole quantity nearest to the number (a half to the even neighbour), "1" when
// that is not above 0.
QString NormalizeRebateMinimum(const QString &text, bool hasProducts);

// What the detail fields of the page hold, as typed.
struct TRebateFields
{
    QString Code;
    QString Label;
    QString Products;
    QString Value;
    QString Minimum;
    int Kind = rkAmount;
    bool ShippingOnly = false;
    TDateTime StartDate = 0;
    TDateTime EndDate = 0;
};
// The rebate the fields make, normalised and marked modified.
TRebateData BuildRebate(const TRebateFields &fields);

// Sorted by code, code unit by code unit; rebates with equal codes keep their order.
void SortRebates(TRebates &rebates);

// The first code that a rebate earlier in the list already bears; empty when none does. Empty
// codes never count. Unless codes are case sensitive, codes differing only in case are the same
// code: the cart would find either.
QString DuplicateRebateCode(const TRebates &rebates, bool caseSensitive);

// The site's "coupon" entries in document order, missing values read with their defaults
// (the "coupons" element is made when missing).
TRebates LoadRebates(TQxSite &site);
// Replaces the site's "coupon" entries by the list in its order, each marked used, then marks
// the cart files outdated and the site modified.
void SaveRebates(TQxSite &site, const TRebates &rebates);
