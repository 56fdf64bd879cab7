/*
 * Turns what the user typed for a rebate into its stored form and moves the whole list between the
 * site document and memory. BuildRebate sends the value and the minimum through the two
 * normalisers, which parse with the user's locale and write through DotText, so stored numbers do
 * not depend on that locale. LoadRebates takes the entries as stored and normalises nothing.
 * SaveRebates replaces the complete set, so the list it gets must hold each rebate that is to be
 * kept. It neither sorts nor checks for duplicate codes: a caller that wants this runs SortRebates
 * and DuplicateRebateCode first.
 */
#include "model/uqxRebates.h"

#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

using namespace QxElementRows;
using namespace Qt::StringLiterals;

namespace {

const QString kCouponsPath = u"site.shopcart.rebates.coupons"_s;
const QString kCouponElement = u"coupon"_s;

// Writes the fewest digits that read back as the same double, never with an exponent: 0.1 gives
// "0.1" and 1500 gives "1500".
QString DotText(double value)
{
    return QLocale::c().toString(value, 'f', QLocale::FloatingPointShortest);
}

} // namespace

bool ReadRebateNumber(const QString &text, double &value)
{
    // Where the decimal separator is a comma, "2.5" becomes "2,5" before parsing. Left alone, the
    // "." could be taken for a thousands separator there, and "1.500" would read as 1500 instead
    // of 1.5.
    const QLocale locale;
    QString local = text;
    const qsizetype dot = local.indexOf(u'.');
    if (dot >= 0)
        local.replace(dot, 1, locale.decimalPoint());
    bool ok = false;
    value = locale.toDouble(local, &ok);
    // The parser accepts "inf" and "nan" as numbers. They are refused here because a NaN would
    // pass the range checks of the callers and be stored.
    return ok && std::isfinite(value);
}

QString NormalizeRebateValue(const QString &text, int kind, bool shippingOnly)
{
    double value = 0;
    // Set again because a refused infinity or NaN is still in value at this point.
    if (!ReadRebateNumber(text, value))
        value = 0;
    if ((kind == rkPercent || kind == rkQuantity) && value < 1)
        value = 1;
    // A typed 150 becomes 99 off the order but stays 150 for shipping costs.
    if (kind == rkPercent && !shippingOnly && value > 99)
        value = 99;
    return DotText(value);
}

QString NormalizeRebateMinimum(const QString &text, bool hasProducts)
{
    double value = 0;
    const bool number = ReadRebateNumber(text, value);
    if (!hasProducts)
        return number ? DotText(value) : u"0"_s;
    if (!number)
        return u"1"_s;
    // Round half to even, whatever the rounding mode in force.
    double whole = std::floor(value);
    // 2.5 has an even floor and stays 2, while 3.5 has an odd one and goes up to 4.
    const double rest = value - whole;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0))
        whole += 1;
    // Catches what rounds to 0, such as 0.5, and negative numbers.
    return whole > 0 ? DotText(whole) : u"1"_s;
}

TRebateData BuildRebate(const TRebateFields &fields)
{
    static const QString kinds[] = {u"fixed"_s, u"percent"_s, u"qte"_s};
    // A kind out of range counts as an amount, which also keeps the index inside kinds. The order
    // of that array must follow TRebateKind.
    const int kind = fields.Kind >= rkAmount && fields.Kind <= rkQuantity ? fields.Kind : rkAmount;
    TRebateData rebate;
    rebate.rdRebateCode = fields.Code.trimmed();
    rebate.rdShippingType = u"fixed"_s;
    // "shipping" takes the place of the kind in rdType, so the kind moves to rdShippingType: a
    // shipping rebate of kind rkPercent with value 150 is stored as "shipping", "percent", "150".
    if (fields.ShippingOnly) {
        rebate.rdType = u"shipping"_s;
        rebate.rdShippingType = kinds[kind];
    } else {
        rebate.rdType = kinds[kind];
    }
    rebate.rdValue = NormalizeRebateValue(fields.Value, kind, fields.ShippingOnly);
    rebate.rdMinAmount =
        NormalizeRebateMinimum(fields.Minimum, !fields.Products.trimmed().isEmpty());
    rebate.rdScope = fields.Products;
    rebate.rdDesc = fields.Label;
    rebate.rdModified = true;
    rebate.rdStartDate = fields.StartDate;
    rebate.rdEndDate = fields.EndDate;
    return rebate;
}

void SortRebates(TRebates &rebates)
{
    // Rebates without a code come first, since an empty string is less than any other.
    std::stable_sort(
        rebates.begin(), rebates.end(), [](const TRebateData &a, const TRebateData &b) {
            return QStringView(a.rdRebateCode).compare(b.rdRebateCode, Qt::CaseSensitive) < 0;
        });
}

QString DuplicateRebateCode(const TRebates &rebates, bool caseSensitive)
{
    QStringList seen;
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (const TRebateData &rebate : rebates) {
        const QString &code = rebate.rdRebateCode;
        if (code.isEmpty())
            continue;
        // The later spelling is returned: with "PROMO" before "promo" and case ignored, the result
        // is "promo".
        if (seen.contains(code, cs))
            return code;
        seen.append(code);
    }
    return QString();
}

TRebates LoadRebates(TQxSite &site)
{
    TRebates rebates;
    TXMLTag *coupons = site.FXMLData->FindTag(kCouponsPath, true);
    for (const TXMLTag *coupon : coupons->FindTags(kCouponElement)) {
        TRebateData rebate;
        rebate.rdRebateCode = QxSettings::Get(coupon, kRowShopCoupon_CodeName);
        rebate.rdDesc = QxSettings::Get(coupon, kRowShopCoupon_Label);
        rebate.rdType = QxSettings::Get(coupon, kRowShopCoupon_Type);
        rebate.rdValue = QxSettings::Get(coupon, kRowShopCoupon_Value);
        rebate.rdMinAmount = QxSettings::Get(coupon, kRowShopCoupon_MinAmount);
        rebate.rdScope = QxSettings::Get(coupon, kRowShopCoupon_Scope);
        rebate.rdStartDate = QxSettings::Get(coupon, kRowShopCoupon_StartDate);
        rebate.rdEndDate = QxSettings::Get(coupon, kRowShopCoupon_EndDate);
        rebate.rdShippingType = QxSettings::Get(coupon, kRowShopCoupon_ShippingType);
        // rdModified stays false, which tells a loaded rebate from one made by BuildRebate.
        rebates.append(rebate);
    }
    return rebates;
}

void SaveRebates(TQxSite &site, const TRebates &rebates)
{
    // The old element goes first, because AddChild would otherwise append the list behind the
    // entries already there.
    site.FXMLData->DeleteTag(kCouponsPath);
    TXMLTag *coupons = site.FXMLData->FindTag(kCouponsPath, true);
    for (const TRebateData &rebate : rebates) {
        TXMLTag *coupon = coupons->AddChild(kCouponElement);
        coupon->SetAttr(u"used"_s, u"yes"_s);
        QxSettings::Write(coupon, kRowShopCoupon_CodeName, rebate.rdRebateCode);
        QxSettings::Write(coupon, kRowShopCoupon_Label, rebate.rdDesc);
        QxSettings::Write(coupon, kRowShopCoupon_Type, rebate.rdType);
        QxSettings::Write(coupon, kRowShopCoupon_Value, rebate.rdValue);
        QxSettings::Write(coupon, kRowShopCoupon_MinAmount, rebate.rdMinAmount);
        QxSettings::Write(coupon, kRowShopCoupon_Scope, rebate.rdScope);
        // A missing date is no date: the element is left out.
        if (rebate.rdStartDate != 0)
            QxSettings::Write(coupon, kRowShopCoupon_StartDate, rebate.rdStartDate);
        if (rebate.rdEndDate != 0)
            QxSettings::Write(coupon, kRowShopCoupon_EndDate, rebate.rdEndDate);
        QxSettings::Write(coupon, kRowShopCoupon_ShippingType, rebate.rdShippingType);
    }
    site.CartFilesDirty();
    site.SetModified(true);
}
