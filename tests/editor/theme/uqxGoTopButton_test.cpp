// Tests of the rules between the scroll buttons' stored values and the dialog's lists.

#include "editor/theme/uqxGoTopButton.h"

#include "support/ZanvoTest.h"

#include <QString>
#include <QStringList>

namespace uqxGoTopButton_test {

using namespace Qt::StringLiterals;

// Text other than plain digits with a value from 1 to 9999 gives 220. Leading zeros do no harm, so
// 0042 is stored as 42, but a sign, a blank or a unit spoils the whole text instead of being cut
// off.
TEST(GoTopButtonTest, TheStartPositionTakesOnlyDigitsFromOneTo9999)
{
    const struct
    {
        QString typed;
        int stored;
    } cases[] = {
        {u"350"_s, 350},
        {u"1"_s, 1},
        {u"9999"_s, 9999},
        {u"0042"_s, 42},
        {u""_s, 220},
        {u"0"_s, 220},
        {u"10000"_s, 220},
        {u"-5"_s, 220},
        {u"+5"_s, 220},
        {u" 5"_s, 220},
        {u"5px"_s, 220},
        {u"1e3"_s, 220},
        // Digits of another script are no number here.
        {u"\u0663\u0660"_s, 220},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GoTopStartPosOf(c.typed), c.stored) << c.typed.toStdString();
}

TEST(GoTopButtonTest, StoredValuesOutsideTheTablesFindNoEntry)
{
    // Rows count from 0 and names are compared with their case, so ARROW-UP is not found.
    EXPECT_EQ(GoTopIconRow(u"arrow-circle-up"_s), 2);
    EXPECT_EQ(GoTopIconRow(u"hand-o-up"_s), 9);
    for (const QString &icon : {u""_s, u"arrow-down"_s, u"rocket"_s, u"ARROW-UP"_s})
        EXPECT_EQ(GoTopIconRow(icon), -1) << icon.toStdString();

    // Here the empty value is a real entry, the first row, unlike the empty icon name above.
    EXPECT_EQ(GoTopSizeRow(u""_s), 0);
    EXPECT_EQ(GoTopSizeRow(u"fa-5x"_s), 4);
    EXPECT_EQ(GoTopSizeRow(u"fa-6x"_s), -1);
    EXPECT_EQ(GoTopSizeRow(u"Medium=fa-2x"_s), -1) << "an entry is no size";

    // The loop: a negative count is the endless entry; 0, 1 and 9 have none.
    EXPECT_EQ(GoDownAnimCountRow(-1), 0);
    EXPECT_EQ(GoDownAnimCountRow(-7), 0);
    // The row is the count less one: 2 gives row 1 and 8 gives row 7.
    EXPECT_EQ(GoDownAnimCountRow(2), 1);
    EXPECT_EQ(GoDownAnimCountRow(8), 7);
    for (int count : {0, 1, 9, 12})
        EXPECT_EQ(GoDownAnimCountRow(count), -1) << count;
    // The way back: row 3 is a count of 4, while row 8, one past the last, reads as endless like
    // row 0.
    EXPECT_EQ(GoDownAnimCountOf(0), -1);
    EXPECT_EQ(GoDownAnimCountOf(-1), -1) << "no entry chosen is endless";
    EXPECT_EQ(GoDownAnimCountOf(3), 4);
    EXPECT_EQ(GoDownAnimCountOf(8), -1);
}

TEST(GoTopButtonTest, TheShapeOfARadiusAndBack)
{
    EXPECT_EQ(GoTopShapeOf(u""_s), TQxGoTopShape::Square);
    EXPECT_EQ(GoTopShapeOf(u"50%"_s), TQxGoTopShape::Disc);
    // None of these is empty or exactly 50%, so they count as Rounded, even 50 without its percent
    // sign.
    for (const QString &radius : {u"14%"_s, u"7px"_s, u"50"_s})
        EXPECT_EQ(GoTopShapeOf(radius), TQxGoTopShape::Rounded) << radius.toStdString();
    // Only the shape survives the round trip, not the number: 7px reads as Rounded, and Rounded is
    // written as 14%.
    for (TQxGoTopShape shape : {TQxGoTopShape::Square, TQxGoTopShape::Rounded, TQxGoTopShape::Disc})
        EXPECT_EQ(GoTopShapeOf(GoTopRadiusOf(shape)), shape);
    EXPECT_EQ(GoTopRadiusOf(TQxGoTopShape::Rounded), u"14%"_s);
}

TEST(GoTopButtonTest, EachIconRowShowsItsTwoGlyphsAfterTheirBlanks)
{
    // The blanks belong to the entry: eight before the first glyph and six between the two.
    EXPECT_EQ(GoTopIconEntry(0), u"        \uF062      \uF063"_s);
    EXPECT_EQ(GoTopIconEntry(8), u"        \uF151      \uF150"_s);
    // One row below and one past the table give an empty text instead of an access outside it.
    EXPECT_EQ(GoTopIconEntry(-1), u""_s);
    EXPECT_EQ(GoTopIconEntry(kGoTopIconCount), u""_s);
}

} // namespace uqxGoTopButton_test
