/*
 * Checks how typed sizes, stacking orders and transition parts become CSS values. Rows pair typed
 * text with the expected output, and an empty output means that there is nothing to write. The
 * size test also holds the converter, its yes-or-no companion and the general declaration check to
 * the same verdict, so a change to one of them shows up here.
 */
#include "theme/uqxThemeCssCodec.h"

#include "SharedUni/sNKCSSValues.h"

#include "support/ZanvoTest.h"

#include <QString>

namespace uqxThemeCssCodecAdvanced_test {

using namespace Qt::StringLiterals;

// Both pointers refer to string literals, so a row owns nothing and can be copied freely.
struct OneField
{
    const char *typed;
    const char *written;
};

TEST(ThemeCssCodecAdvanced, SizesKeepPercentAndViewportUnitsAndTakePixelsOtherwise)
{
    // Percent, vw and vh survive, and another unit or none becomes px, so "20em" gives "20px".
    // Zero stays bare. Reading stops where the number ends: "1.5.3" gives 1.5, while "." holds no
    // number and gives nothing.
    const OneField cases[] = {
        {"100 %", "100%"}, {"50vw", "50vw"},   {"80 vh", "80vh"}, {"20em", "20px"},
        {"640", "640px"},  {"-12", "-12px"},   {"0", "0"},        {"", ""},
        {"auto", ""},      {"calc(100%)", ""}, {".", ""},         {"1.5.3", "1.5px"},
    };
    for (const OneField &c : cases) {
        SCOPED_TRACE(c.typed);
        const QString value = AdvancedLengthValue(QString::fromUtf8(c.typed));
        EXPECT_EQ(value, QString::fromUtf8(c.written));
        // "0" must count as a length although it has no unit; "auto" must not.
        EXPECT_EQ(HoldsAdvancedLength(QString::fromUtf8(c.typed)), !value.isEmpty());
        // Whatever was typed, the frame's check never has to refuse a size.
        if (!value.isEmpty()) {
            EXPECT_TRUE(IsSoundCSSDeclaration(u"width"_s, value));
        }
    }
}

TEST(ThemeCssCodecAdvanced, StackingOrderIsASignedWholeNumberWithoutUnit)
{
    // The fraction is cut, not rounded: "2.5" gives "2". ".5" has no digit before the point and "-
    // 3" has a blank after the sign, so both give nothing.
    const OneField cases[] = {
        {"10", "10"}, {" -1", "-1"}, {"5px", "5"}, {"2.5", "2"}, {"-0", "0"}, {"007", "7"},
        {"0", "0"},   {"abc", ""},   {"", ""},     {".5", ""},   {"-", ""},   {"- 3", ""},
    };
    for (const OneField &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(ZIndexValue(QString::fromUtf8(c.typed)), QString::fromUtf8(c.written));
    }
}

TEST(ThemeCssCodecAdvanced, TransitionJoinsItsPartsOrIsDeleted)
{
    // A time without a unit is taken as seconds, and "200 ms" keeps its own. An unreadable
    // duration such as "fast" becomes 0s, but an empty or blank one deletes the transition. An
    // empty delay is merely 0s.
    const struct
    {
        const char *property, *duration, *timing, *delay, *written;
    } cases[] = {
        {"all", "0.3", "ease", "", "all 0.3s ease 0s"},
        {"all", "200 ms", "linear", "1", "all 200ms linear 1s"},
        {"opacity", "0", "ease-in", "50ms", "opacity 0s ease-in 50ms"},
        {"width", "fast", "ease", "0", "width 0s ease 0s"},
        // Something missing deletes the transition.
        {"all", "0.3", "", "", ""},
        {"", "0.3", "ease", "", ""},
        {"all", "", "ease", "1s", ""},
        {"all", "  ", "ease", "1s", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(TransitionValue(QString::fromUtf8(c.property), QString::fromUtf8(c.duration),
                                  QString::fromUtf8(c.timing), QString::fromUtf8(c.delay)),
                  QString::fromUtf8(c.written));
    }
}

} // namespace uqxThemeCssCodecAdvanced_test
