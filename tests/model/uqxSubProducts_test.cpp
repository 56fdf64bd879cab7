// The sub-products of a product without a window: ids, combination keys, the name and colour of
// a value, the presets and the paste, the stored forms of what is typed, and the prices by
// quantity.

#include "model/uqxSubProducts.h"

#include "SharedUni/sNKUtilsNames.h"
#include "SharedUni/sNKXML.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace uqxSubProducts_test {

using namespace Qt::StringLiterals;

// Gives each value as "id name" in document order, so one list comparison covers ids, names and
// order.
QStringList ValuesOf(const TXMLTag *category)
{
    QStringList values;
    for (const TXMLTag *value : CategoryValues(category))
        values << value->GetAttr(u"id"_s) + u' ' + value->GetAttr(u"name"_s);
    return values;
}

// Adds a category as the tests need it: makes the container of definitions if the item has none,
// then lets the preset fill in the name and the values.
TXMLTag *AddCategory(TXMLTag *item, TQxCategoryPreset preset)
{
    // The id is picked before the new element is added, so only the categories already there count
    // as taken.
    const QString id = NextCategoryId(item);
    TXMLTag *category = SubProductDefs(item, true)->AddChild(u"subitem_def"_s);
    FillCategoryPreset(category, preset, id);
    return category;
}

TEST(SubProductsTest, CategoriesTakeTheFirstFreeIdAndThePresetValues)
{
    TXMLTag item;
    item.SetName(u"item"_s);
    TXMLTag *color = AddCategory(&item, TQxCategoryPreset::Color);
    EXPECT_EQ(color->GetAttr(u"id"_s), u"aa"_s);
    EXPECT_EQ(color->GetAttr(u"name"_s), u"Color"_s);
    EXPECT_EQ(ValuesOf(color), (QStringList{u"00 Blue"_s, u"01 White"_s, u"02 Red"_s}));
    TXMLTag *size = AddCategory(&item, TQxCategoryPreset::Size);
    EXPECT_EQ(size->GetAttr(u"id"_s), u"ab"_s);
    // Only "ab" is left now, so a search from the start finds "aa", where counting on from the
    // last id would give "ac".
    TXMLTag::Remove(color);
    EXPECT_EQ(NextCategoryId(&item), u"aa"_s) << "a freed id is taken again";

    TXMLTag *other = AddCategory(&item, TQxCategoryPreset::Other);
    EXPECT_EQ(other->GetAttr(u"name"_s), u"New category"_s);
    EXPECT_EQ(ValuesOf(other), (QStringList{u"01 Value 1"_s, u"02 Value 2"_s, u"03 Value 3"_s}));
    // This preset numbers its values from 01, which leaves 00 as the lowest free id.
    EXPECT_EQ(NextValueId(other), u"00"_s);
}

// An id is two base-52 digits, from "aa" to "ZZ", which makes 52 * 52 = 2704 ids. When all are in
// use the result is an empty string, which a caller must not store as an id.
TEST(SubProductsTest, WithEveryCategoryIdTakenNoIdIsGiven)
{
    TXMLTag item;
    TXMLTag *defs = SubProductDefs(&item, true);
    for (int n = 0; n < 52 * 52; ++n)
        defs->AddChild(u"subitem_def"_s)->SetAttr(u"id"_s, IntToBase52(n, 2));
    EXPECT_EQ(NextCategoryId(&item), QString());
    // The last child was made from n = 2703, so this frees "ZZ" and shows that the search reaches
    // the very end of the range.
    TXMLTag::Remove(defs->Children.back());
    EXPECT_EQ(NextCategoryId(&item), u"ZZ"_s);
}

// The ids stand out of order on purpose: going on from the last one, 00, would give 01 a second
// time.
TEST(SubProductsTest, ValueIdsSkipThoseInUse)
{
    TXMLTag category;
    ASSERT_TRUE(category.ParseXML(u"<subitem_def id=\"aa\"><values><value id=\"01\"/>"
                                  "<value id=\"00\"/></values></subitem_def>"_s));
    EXPECT_EQ(NextValueId(&category), u"02"_s);
}

TEST(SubProductsTest, TheKeyJoinsEachCategoryWithItsValue)
{
    EXPECT_EQ(CombinationKey({{u"aa"_s, u"00"_s}, {u"ab"_s, u"00"_s}}), u"aa00ab00"_s);
    EXPECT_EQ(CombinationKey({{u"aa"_s, u"01"_s}, {u"ab"_s, u"00"_s}}), u"aa01ab00"_s);
    // A row without a value, or an id of another length, would shift every group after it.
    EXPECT_EQ(CombinationKey({{u"aa"_s, QString()}, {u"ab"_s, u"00"_s}}), QString());
    EXPECT_EQ(CombinationKey({{u"aa"_s, u"001"_s}}), QString());
    // No categories give an empty key, the same result as a refused row, so the key alone does not
    // tell the two apart.
    EXPECT_EQ(CombinationKey({}), QString());
}

TEST(SubProductsTest, AColourIsTheLastSevenCharactersAfterAName)
{
    // The split needs "#" and six hex digits at the very end, with a name before them.
    // "Red#ff0000" splits after three characters; "#ff0000" has nothing in front and stays a name;
    // the last seven of "Red#ff00001" are "ff00001", without the "#", so nothing is cut off.
    const struct
    {
        const char *Stored, *Name, *Color;
    } cases[] = {
        {"Red#ff0000", "Red", "#ff0000"},
        {"#ff0000", "#ff0000", ""},
        {"R#00AAbb", "R", "#00AAbb"},
        {"Size 42", "Size 42", ""},
        {"Red#ff00zz", "Red#ff00zz", ""},
        {"Red#ff00001", "Red#ff00001", ""},
        {"", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Stored);
        const TQxValueName split = SplitValueName(QString::fromUtf8(c.Stored));
        EXPECT_EQ(split.Name, QString::fromUtf8(c.Name));
        EXPECT_EQ(split.Color, QString::fromUtf8(c.Color));
    }
    // The name is trimmed before the colour is added. The marker for no colour, on the next line,
    // adds nothing to the name.
    EXPECT_EQ(JoinValueName(u" Red "_s, u"#ff0000"_s), u"Red#ff0000"_s);
    EXPECT_EQ(JoinValueName(u"Red"_s, QString::fromUtf16(kNoColorMarker)), u"Red"_s);
}

// A pasted category gets the id passed in, here "ac" for the copied "aa", while its value ids are
// kept, gaps included. Escaped characters in a name come back as plain text.
TEST(SubProductsTest, APasteIsTakenOnlyAsACategoryWithValues)
{
    const QString copied = u"<subitem_def id=\"aa\" name=\"Colour\"><values><value id=\"00\" "
                           "name=\"Blue\"/><value id=\"05\" name=\"&lt;b&gt;x\"/></values>"
                           "</subitem_def>"_s;
    EXPECT_TRUE(ClipboardHoldsCategory(copied));
    TXMLTag category;
    ASSERT_TRUE(PasteCategory(&category, copied, u"ac"_s));
    EXPECT_EQ(category.GetAttr(u"id"_s), u"ac"_s);
    EXPECT_EQ(ValuesOf(&category), (QStringList{u"00 Blue"_s, u"05 <b>x"_s}));

    // Refused in turn: no values, a value id of one character, the same value id twice, a category
    // that is not the root element, XML that is cut off, and text that is no XML.
    const char *refused[] = {
        "<subitem_def id=\"aa\" name=\"Empty\"><values></values></subitem_def>",
        "<subitem_def id=\"aa\"><values><value id=\"0\"/></values></subitem_def>",
        "<subitem_def id=\"aa\"><values><value id=\"00\"/><value id=\"00\"/></values>"
        "</subitem_def>",
        "<item><subitem_def><values><value id=\"00\"/></values></subitem_def></item>",
        "<subitem_def id=\"aa\"><values><value id=\"00\"/>",
        "not xml at all",
    };
    for (const char *text : refused) {
        SCOPED_TRACE(text);
        TXMLTag kept;
        kept.SetName(u"subitem_def"_s);
        kept.SetAttr(u"id"_s, u"ab"_s);
        // Comparing the whole generated XML shows that a refused paste leaves neither a changed
        // attribute nor a stray child behind.
        const QString before = kept.GenerateXML();
        EXPECT_FALSE(PasteCategory(&kept, QString::fromUtf8(text), u"ab"_s));
        EXPECT_EQ(kept.GenerateXML(), before);
    }
}

// The last argument tells whether the price already includes the tax. If so, the percentage part
// is 120 * 20 / 120 = 20. The fixed amount is not taken off the price first, as 119 would give
// 19.83.
TEST(SubProductsTest, TheTaxOfAPrice)
{
    // 20 % and 1 fixed: included in 120, the tax is 20 + 1; added to 100, 20 + 1.
    EXPECT_DOUBLE_EQ(SubProductTax(120, 20, 1, true), 21);
    EXPECT_DOUBLE_EQ(SubProductTax(100, 20, 1, false), 21);
    EXPECT_DOUBLE_EQ(SubProductTax(50, 0, 0, true), 0);
}

// An offset is trimmed and otherwise kept as typed, and a text that is no number becomes empty. A
// picture list keeps only the parts made of digits, so empty parts, signs and decimals drop out,
// and a list with nothing left is stored as an empty string.
TEST(SubProductsTest, TypedOffsetsAndPicturesAreStoredInTheirForms)
{
    EXPECT_EQ(OffsetToStore(u"1.5"_s), u"1.5"_s);
    EXPECT_EQ(OffsetToStore(u" -2 "_s), u"-2"_s);
    EXPECT_EQ(OffsetToStore(u"abc"_s), QString());
    EXPECT_EQ(OffsetToStore(QString()), QString());
    EXPECT_EQ(PicturesToStore(u",2,,5,"_s), u"2,5"_s);
    EXPECT_EQ(PicturesToStore(u"3,x,5,,7"_s), u"3,5,7"_s);
    EXPECT_EQ(PicturesToStore(u"-1,+2,3.5"_s), QString());
}

// The colour is cut from the name, and the offsets follow in brackets only when there are some.
// The one from "poffset" comes first, the one from "woffset" after a "w", and a positive number
// gets a plus sign.
TEST(SubProductsTest, AValueIsListedWithItsOffsets)
{
    TXMLTag values;
    TXMLTag *value = values.AddChild(u"value"_s);
    EXPECT_EQ(ValueDisplayText(value, u"Red#ff0000"_s, nullptr), u"Red"_s);
    value->WriteString(u"woffset"_s, u"2"_s);
    EXPECT_EQ(ValueDisplayText(value, u"Red"_s, nullptr), u"Red (w+2)"_s);
    value->WriteString(u"poffset"_s, u"-2"_s);
    EXPECT_EQ(ValueDisplayText(value, u"Red"_s, nullptr), u"Red (-2 / w+2)"_s);
}

TEST(SubProductsTest, TheCombinationsOfAValue)
{
    TXMLTag item;
    ASSERT_TRUE(item.ParseXML(u"<item><shopinfo><subitems><subitem aa=\"00\" ab=\"01\"/>"
                              "<subitem aa=\"01\"/><subitem aa=\"00\"/><subitem ab=\"00\"/>"
                              "</subitems></shopinfo></item>"_s));
    // Both the category and the value must match: the first and third combinations have aa="00".
    // For ab="00" only the fourth counts, since the first has ab="01".
    EXPECT_EQ(CombinationsUsingValue(&item, u"aa"_s, u"00"_s).size(), 2);
    EXPECT_EQ(CombinationsUsingValue(&item, u"ab"_s, u"00"_s).size(), 1);
    RemoveAllCombinations(&item);
    // The container goes along with its combinations. Passing false asks for it without making a
    // new one, so a null pointer shows that it is gone.
    EXPECT_EQ(SubProductItems(&item, false), nullptr);
}

// Lines are "quantity:price", with the base price at index 0 and the rules after it by rising
// quantity. An insert position is therefore at least 1, even for a quantity below that of the base
// price.
TEST(SubProductsTest, RulesByQuantityKeepTheirOrder)
{
    QStringList lines = {u"1:10"_s};
    EXPECT_EQ(FindRuleByQuantity(lines, 1), 0) << "the base price holds quantity 1";
    EXPECT_EQ(FindRuleInsertPosition(lines, 10), 1);
    // The price is formatted with up to two decimals and loses its trailing zeros: 9 gives "9" and
    // 9.5 gives "9.5".
    lines.insert(1, RuleLine(u"10"_s, RulePriceText(9, 2)));
    EXPECT_EQ(FindRuleInsertPosition(lines, 5), 1);
    lines.insert(1, RuleLine(u"5"_s, RulePriceText(9.5, 2)));
    EXPECT_EQ(lines, (QStringList{u"1:10"_s, u"5:9.5"_s, u"10:9"_s}));
    // The base price is left out of the stored form, so a list with nothing else is stored as an
    // empty string, as the last check shows.
    EXPECT_EQ(StoredRules(lines), u"5:9.5;10:9"_s);
    EXPECT_EQ(FindRuleInsertPosition(lines, 0), 1) << "0 goes right after the base price";
    EXPECT_EQ(FindRuleInsertPosition(lines, 20), 3);
    // 7 falls between 5 at index 1 and 10 at index 2, so it goes in at 2.
    EXPECT_EQ(FindRuleInsertPosition(lines, 7), 2);
    EXPECT_EQ(FindRuleByQuantity(lines, 10), 2);
    // Finding needs the exact quantity: 7 is not answered with the rule for 5 but with -1.
    EXPECT_EQ(FindRuleByQuantity(lines, 7), -1);
    EXPECT_EQ(FindRuleByQuantity({u"1:10"_s, u"x:5"_s}, 0), 1) << "no number counts as 0";
    // Both parts are normalised as numbers, so leading zeros of the quantity and trailing zeros of
    // the price are dropped.
    EXPECT_EQ(RuleLine(u"007"_s, u"12.00"_s), u"7:12"_s);
    EXPECT_EQ(StoredRules({u"1:10"_s}), QString());
}

} // namespace uqxSubProducts_test
