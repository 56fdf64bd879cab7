#include "SharedUni/sNKHTMLUtils.h"

#include "support/ZanvoTest.h"

#include <climits>

static constexpr TColor rgb(int r, int g, int b)
{
    return TColor(r | (g << 8) | (b << 16));
}

TEST(WinCompat, MulDivRoundsHalvesAwayFromZeroAndReportsOverflow)
{
    struct Case
    {
        int a, b, c, result;
    } cases[] = {
        {1, 1, 2, 1},
        {-1, 1, 2, -1},
        {3, 1, 2, 2},
        {5, 1, -2, -3},
        {-5, -1, -2, -3},
        {1, 1, 3, 0},
        {2, 1, 3, 1},
        {255, 3, 2, 383},
        {127, 50, 100, 64},
        {10, 10, 0, -1},
        {INT_MAX, 2, 1, -1},
        {INT_MAX, -2, 1, -1},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, // the product needs 64 bits
        {-INT_MAX, 1, 1, -INT_MAX},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " * " + std::to_string(c.b) + " / " +
                     std::to_string(c.c));
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.result);
    }
}

TEST(HTMLColors, ColorToHTML)
{
    struct Case
    {
        TColor color;
        bool withHash, shorten;
        QString text;
    } cases[] = {
        {clNone, true, false, "transparent"},
        {clNone, false, true, "transparent"},
        {rgb(255, 128, 0), true, false, "#FF8000"},
        {rgb(255, 128, 0), false, false, "FF8000"},
        {rgb(255, 128, 0), true, true, "#FF8000"},
        {clWhite, true, true, "#FFF"},
        {clWhite, false, true, "FFFFFF"},
        {clBlack, true, false, "#000000"},
        {rgb(0xAB, 0xCD, 0xEF), true, false, "#ABCDEF"},
        {0x02FF0000, true, false, "#0000FF"}, // bits above blue do not show
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(ColorToHTML(c.color, c.withHash, c.shorten), c.text);
    }
}

TEST(HTMLColors, ColorToHTML_ResolvesSystemColours)
{
    const TColor windowBackground = TColor(0x80000005);
    const QString text = ColorToHTML(windowBackground, true, false);
    EXPECT_EQ(text, ColorToHTML(ColorToRGB(windowBackground), true, false));
    EXPECT_EQ(HTMLToColor(text), ColorToRGB(windowBackground));
}

TEST(HTMLColors, HTMLToColor)
{
    struct Case
    {
        QString text;
        TColor color;
    } cases[] = {
        {"#f80", rgb(255, 136, 0)},
        {"ff8000", rgb(255, 128, 0)},
        {"#FF8000", rgb(255, 128, 0)},
        {"#aBcDeF", rgb(0xAB, 0xCD, 0xEF)},
        {"000", clBlack},
        {"#FFFFFF", clWhite},
        {"", clNone},
        {"transparent", clNone},
        {"Transparent", clNone},
        {"#", clNone},
        {"#ff80", clNone},
        {"#ggg", clNone},
        {"##fff", clNone},
        {" #fff", clNone},
        {"#ff80001", clNone},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(HTMLToColor(c.text), c.color);
    }
}

TEST(HTMLColors, ColorTextsRoundTrip)
{
    for (const TColor color : {clBlack, clWhite, rgb(1, 2, 3), rgb(0xFE, 0x10, 0x9A), clNone}) {
        SCOPED_TRACE(color);
        EXPECT_EQ(HTMLToColor(ColorToHTML(color, true, false)), color);
        EXPECT_EQ(HTMLToColor(ColorToHTML(color, true, true)), color);
        EXPECT_EQ(HTMLToColor(ColorToHTML(color, false, false)), color);
    }
}

TEST(HTMLColors, ShortenHexColor)
{
    struct Case
    {
        QString text;
        bool hasHash;
        QString result;
    } cases[] = {
        {"#AABBCC", true, "#ABC"},     {"AABBCC", false, "ABC"},  {"#AABBCD", true, "#AABBCD"},
        {"#aAbbcc", true, "#aAbbcc"},  {"XAABBCC", true, "#ABC"}, {"AABBCC", true, "AABBCC"},
        {"#AABBCC", false, "#AABBCC"}, {"#ABC", true, "#ABC"},    {"", false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString() + (c.hasHash ? " hasHash" : ""));
        EXPECT_EQ(ShortenHexColor(c.text, c.hasHash), c.result);
    }
}

TEST(HTMLColors, ShadeHTMLColor)
{
    struct Case
    {
        QString text;
        int percent;
        QString result;
    } cases[] = {
        {"#FF8040", 50, "#7F4020"},
        {"#FF8040", -50, "#FFC0A0"},
        {"#FF8040", 0, "#FF8040"},
        {"#FF8040", 100, "#000000"},
        {"#FF8040", -100, "#FFFFFF"},
        {"#f80", 0, "#FF8800"},
        {"transparent", 50, "#7F7F7F"},
        {"#ggg", 0, "#FFFFFF"},
        // Beyond the range the shade stops at black or white instead of mixing the channels.
        {"#FF8040", 150, "#000000"},
        {"#FF8040", -150, "#FFFFFF"},
        {"#FF8040", INT_MIN, "#FFFFFF"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " " + std::to_string(c.percent));
        EXPECT_EQ(ShadeHTMLColor(c.text, c.percent), c.result);
    }
}

TEST(HTMLColors, LightnessAndContrast)
{
    struct Case
    {
        QString text;
        bool light;
    } cases[] = {
        {"#808080", true}, {"#7F7F80", false}, {"#7F8080", false}, // 383 is not above itself
        {"#FFFF00", true}, {"#000080", false}, {"transparent", true},
        {"#ggg", true},    {"#000", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(IsLightColor(c.text), c.light);
        EXPECT_EQ(ContrastColor(c.text), c.light ? "#000000" : "#ffffff");
        EXPECT_EQ(ContrastColorInverse(c.text), c.light ? "#ffffff" : "#000000");
    }
}

TEST(HTMLColors, ShadeByContrast_MovesAwayFromTheBackground)
{
    EXPECT_EQ(ShadeByContrast("#FF8040", 50), "#7F4020");
    EXPECT_EQ(ShadeByContrast("#000000", 50), "#808080");
    EXPECT_EQ(ShadeByContrast("#FFFFFF", 20), "#CCCCCC");
    EXPECT_EQ(ShadeByContrast("#000080", 0), "#000080");
}
