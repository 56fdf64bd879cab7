/*
 * Checks how typed rebate fields become stored records, and how those records are sorted, searched
 * for a repeated code and kept in a site's XML. The first two tests pass a TRebateFields through
 * BuildRebate and look at the TRebateData that comes back. The next two give SortRebates and
 * DuplicateRebateCode lists made by Codes, which numbers its records so that equal codes can still
 * be told apart. The last one opens a site from XML and follows its coupons through a load, a save
 * and a second load.
 */
#include "model/uqxRebates.h"

#include "SharedUni/sNKXML.h"
#include "model/uqxSite.h"

#include "support/SiteFixture.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace uqxRebates_test {

using namespace Qt::StringLiterals;

// What is typed, then the two texts BuildRebate must store for it. Numbers are compared as text,
// so a row also fixes their spelling: "2", not "2.0".
struct TNormalizeCase
{
    const char *Name;
    int Kind;
    bool ShippingOnly;
    const char *Products;
    const char *Value;
    const char *Minimum;
    const char *StoredValue;
    const char *StoredMinimum;
};

// A percentage is held between 1 and 99 unless it applies to shipping, where 150 stays 150. Once
// products are named, the minimum is a whole count of at least 1, with halves going to the even
// neighbour: 2.5 gives 2, 3.5 gives 4, and 0.4 is raised to 1. Without products it stays an
// amount, so 12.25 is kept.
const TNormalizeCase kNormalizeCases[] = {
    {"percentage below one", rkPercent, false, "", "0.5", "0", "1", "0"},
    {"percentage above 99", rkPercent, false, "", "150", "0", "99", "0"},
    {"shipping percentage above 99", rkPercent, true, "", "150", "0", "150", "0"},
    {"fixed amount below one", rkAmount, false, "", "0.5", "0", "0.5", "0"},
    {"no number", rkAmount, false, "", "abc", "abc", "0", "0"},
    {"empty", rkAmount, false, "", "", "", "0", "0"},
    {"quantity of nothing", rkQuantity, false, "PEN", "0", "1", "1", "1"},
    {"product minimum half down to even", rkAmount, false, "PEN1", "5", "2.5", "5", "2"},
    {"product minimum half up to even", rkAmount, false, "PEN1", "5", "3.5", "5", "4"},
    {"product minimum below a half", rkAmount, false, "PEN1", "5", "0.4", "5", "1"},
    {"product minimum no number", rkAmount, false, "PEN1", "5", "abc", "5", "1"},
    {"products of blanks are none", rkAmount, false, "  ", "5", "2.5", "5", "2.5"},
    {"order minimum amount", rkAmount, false, "", "5", "12.25", "5", "12.25"},
};

TEST(Rebates, TypedValuesAndMinimumsAreNormalized)
{
    for (const TNormalizeCase &c : kNormalizeCases) {
        TRebateFields fields;
        fields.Kind = c.Kind;
        fields.ShippingOnly = c.ShippingOnly;
        fields.Products = QString::fromUtf8(c.Products);
        fields.Value = QString::fromUtf8(c.Value);
        fields.Minimum = QString::fromUtf8(c.Minimum);
        const TRebateData rebate = BuildRebate(fields);
        EXPECT_EQ(rebate.rdValue, QString::fromUtf8(c.StoredValue)) << c.Name;
        EXPECT_EQ(rebate.rdMinAmount, QString::fromUtf8(c.StoredMinimum)) << c.Name;
    }
}

// With ShippingOnly set, rdType becomes "shipping" and the chosen kind moves to rdShippingType.
// Without it the kind itself is the type, and rdShippingType goes back to "fixed".
TEST(Rebates, TheShippingBoxMakesTheKindTheShippingType)
{
    TRebateFields fields;
    fields.Code = u"  SHIP  "_s;
    fields.Kind = rkPercent;
    fields.ShippingOnly = true;
    TRebateData rebate = BuildRebate(fields);
    EXPECT_EQ(rebate.rdRebateCode, u"SHIP"_s);
    EXPECT_EQ(rebate.rdType, u"shipping"_s);
    EXPECT_EQ(rebate.rdShippingType, u"percent"_s);
    EXPECT_TRUE(rebate.rdModified);
    fields.ShippingOnly = false;
    fields.Kind = rkQuantity;
    rebate = BuildRebate(fields);
    EXPECT_EQ(rebate.rdType, u"qte"_s);
    EXPECT_EQ(rebate.rdShippingType, u"fixed"_s);
}

// The number in rdDesc is the list size before the append, so the first record gets #0. It marks
// the original position for the sort test.
TRebates Codes(const QStringList &codes)
{
    TRebates rebates;
    for (const QString &code : codes) {
        TRebateData rebate;
        rebate.rdRebateCode = code;
        rebate.rdDesc = u"#"_s + QString::number(rebates.size());
        rebates.append(rebate);
    }
    return rebates;
}

// By code unit the empty code comes first, then A (65), B (66) and b (98). The two B records start
// at positions 1 and 4 and must leave the sort in that order.
TEST(Rebates, SortByCodeUnitsKeepsEqualCodesInOrder)
{
    TRebates rebates = Codes({u"b"_s, u"B"_s, {}, u"A"_s, u"B"_s});
    SortRebates(rebates);
    QStringList order;
    for (const TRebateData &rebate : rebates)
        order << rebate.rdRebateCode + rebate.rdDesc;
    EXPECT_EQ(order, (QStringList{u"#2"_s, u"A#3"_s, u"B#1"_s, u"B#4"_s, u"b#0"_s}));
}

TEST(Rebates, DuplicateCodesFollowTheCaseOption)
{
    const TRebates mixed = Codes({u"ABC"_s, u"abc"_s});
    // The spelling returned is that of the later record, abc and not ABC.
    EXPECT_EQ(DuplicateRebateCode(mixed, false), u"abc"_s)
        << "codes the cart cannot tell apart are one code";
    EXPECT_EQ(DuplicateRebateCode(mixed, true), QString());
    EXPECT_EQ(DuplicateRebateCode(Codes({u"X"_s, u"Y"_s, u"X"_s}), true), u"X"_s);
    EXPECT_EQ(DuplicateRebateCode(Codes({{}, {}, u"X"_s}), false), QString())
        << "automatic rebates have no code to repeat";
    // Whole codes are compared: AB being the start of ABC does not count as a repeat.
    EXPECT_EQ(DuplicateRebateCode(Codes({u"AB"_s, u"ABC"_s, u"B"_s}), false), QString());
}

class RebatesSiteTest : public SiteTest
{};

TEST_F(RebatesSiteTest, MissingValuesLoadAsDefaultsAndEverySaveMarksUsed)
{
    std::unique_ptr<TQxSite> site = openSite(
        u"<shopcart><rebates><coupons>"
        "<coupon used=\"no\"><codename>ABC</codename><label>L</label></coupon>"
        "<coupon><codename>S</codename><type>shipping</type><shippingtype>qte</shippingtype>"
        "<value>3</value><minamount>2</minamount><scope>P*</scope></coupon>"
        "</coupons></rebates></shopcart>"_s);
    TRebates rebates = LoadRebates(*site);
    ASSERT_EQ(rebates.size(), 2);
    EXPECT_EQ(rebates[0].rdType, u"fixed"_s);
    EXPECT_EQ(rebates[0].rdValue, u"0"_s);
    EXPECT_EQ(rebates[0].rdMinAmount, u"0"_s);
    EXPECT_EQ(rebates[0].rdShippingType, u"fixed"_s);
    EXPECT_EQ(rebates[0].rdStartDate, 0);
    EXPECT_EQ(rebates[1].rdShippingType, u"qte"_s);
    EXPECT_EQ(rebates[1].rdScope, u"P*"_s);

    rebates[0].rdStartDate = 46000.5;
    // Cleared so that the flag checked after the save can only come from SaveRebates.
    site->SetModified(false);
    SaveRebates(*site, rebates);
    EXPECT_TRUE(site->Modified());
    const TXMLTag *coupons = site->FXMLData->FindTag(u"site.shopcart.rebates.coupons"_s);
    ASSERT_NE(coupons, nullptr);
    const auto saved = coupons->FindTags(u"coupon"_s);
    ASSERT_EQ(saved.size(), 2);
    // The first coupon was read with used="no", so "yes" here shows that saving does not carry the
    // old attribute over.
    for (const TXMLTag *coupon : saved) {
        EXPECT_EQ(coupon->GetAttr(u"used"_s), u"yes"_s);
        EXPECT_EQ(coupon->FindTag(u"enddate"_s), nullptr) << "no date, no element";
    }
    EXPECT_NE(saved[0]->FindTag(u"startdate"_s), nullptr);
    // The source had no type element; the default taken at load is now written out.
    EXPECT_EQ(saved[0]->ReadString(u"type"_s), u"fixed"_s);
    const TRebates again = LoadRebates(*site);
    EXPECT_DOUBLE_EQ(again[0].rdStartDate, 46000.5);
    EXPECT_EQ(again[1].rdType, u"shipping"_s);
}

} // namespace uqxRebates_test
