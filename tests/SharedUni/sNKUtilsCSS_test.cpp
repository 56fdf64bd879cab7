/*
 * Checks the helpers that write CSS values from plain text and read them back: quoting, shorthand,
 * lengths, times, colours, gradients and identifier escapes. Most tests are tables of input and
 * expected output run in a loop, with SCOPED_TRACE naming the row that failed. The colour parsers
 * have one signature, so their tables go through expectColors, which also checks that a refused
 * text leaves the caller's value alone. Gradient texts go through parseGradient, which fills the
 * outputs with stale values beforehand so that anything not reset shows up. One sweep feeds every
 * prefix of some well-formed texts to the parsers and only looks for exceptions.
 */
#include "SharedUni/sNKUtilsCSS.h"

#include "support/ZanvoTest.h"

#include <QStringList>

namespace sNKUtilsCSS_test {

// Packs alpha into the top byte, then red, green and blue: argb(128, 255, 0, 0) is 0x80FF0000.
// Nothing is masked, so each argument must be 0 to 255; a larger one would spill into its
// neighbour.
static constexpr TAlphaColor argb(quint32 a, quint32 r, quint32 g, quint32 b)
{
    return a << 24 | r << 16 | g << 8 | b;
}

TEST(CSSValues, CSSUrl_QuotesOnlyWhenNeededAndNothingEndsTheString)
{
    // A blank, a bracket, a quote, a backslash or a line break makes the path quoted. The line
    // break becomes "\a " with a blank that ends the hex escape; without it the "b" that follows
    // would be read as one more hex digit.
    struct Case
    {
        QString path, css;
    } cases[] = {
        {"img/a.png", "url(img/a.png)"},
        {"", "url()"},
        {"my pic.png", "url(\"my pic.png\")"},
        {"a(1).png", "url(\"a(1).png\")"},
        {"it's.png", "url(\"it's.png\")"},
        {"say \"hi\".png", "url(\"say \\\"hi\\\".png\")"},
        // A backslash before the quote must not turn the added escape into a literal backslash.
        {"x\\\";}body{display:none}", "url(\"x\\\\\\\";}body{display:none}\")"},
        {"a\\b.png", "url(\"a\\\\b.png\")"},
        {"a\nb.png", "url(\"a\\a b.png\")"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(CSSUrl(c.path), c.css);
    }
}

// Compact output drops sides CSS can infer: left when it equals right, then bottom when it equals
// top, then right when it equals top. So 1px 2px 3px 2px shrinks to three values, while without
// compact all four stay.
TEST(CSSValues, MakeCSSShorthand_GivesTheShortestForm)
{
    struct Case
    {
        QString top, right, bottom, left;
        bool compact;
        // The text that stands for a side without a value. If all four sides are unset the result
        // is empty; if only some are, "*" becomes 0. With an empty marker the side stays empty,
        // which is why the last row ends in a blank.
        QString unset, result;
    } cases[] = {
        {"5px", "5px", "5px", "5px", true, "*", "5px"},
        {"1px", "2px", "1px", "2px", true, "*", "1px 2px"},
        {"1px", "2px", "3px", "2px", true, "*", "1px 2px 3px"},
        {"1px", "2px", "3px", "4px", true, "*", "1px 2px 3px 4px"},
        {"1px", "2px", "3px", "2px", false, "*", "1px 2px 3px 2px"},
        {"5px", "5px", "5px", "5px", false, "*", "5px 5px 5px 5px"},
        {"*", "*", "*", "*", true, "*", ""},
        {"*", "*", "*", "*", false, "*", ""},
        {"5px", "*", "5px", "*", true, "*", "5px 0"},
        {"*", "2px", "*", "2px", false, "*", "0 2px 0 2px"},
        {"", "", "", "", true, "", ""},
        {"1px", "", "1px", "", true, "", "1px "},
    };
    for (const Case &c : cases) {
        // The trace leaves out compact, so two rows that differ only in that flag print the same
        // line.
        SCOPED_TRACE((c.top + '|' + c.right + '|' + c.bottom + '|' + c.left).toStdString());
        EXPECT_EQ(MakeCSSShorthand(c.top, c.right, c.bottom, c.left, c.compact, c.unset), c.result);
    }
}

// Only "%", "vh" and "vw" in lower case survive as units; anything else becomes px without
// converting the number, so 5rem gives 5px and 10VH gives 10px. Blanks before the number and
// before the unit are skipped, but a sign must touch its digits. A plain zero loses its unit,
// whereas "0.0" is kept as written and gets px.
TEST(CSSValues, NormalizeCSSLength_ReadsNumberAndUnit)
{
    struct Case
    {
        QString text;
        bool numberOnly;
        QString result;
    } cases[] = {
        {" 12 px", false, "12px"}, {"-3.5em", false, "-3.5px"}, {"5rem", false, "5px"},
        {"7", false, "7px"},       {"50 %", false, "50%"},      {"100vh", false, "100vh"},
        {"12 vw", false, "12vw"},  {"10VH", false, "10px"},     {"-0", false, "0"},
        {"0", true, "0"},          {"0.0", false, "0.0px"},     {"abc", false, "DEF"},
        {"", false, "DEF"},        {"   ", false, "DEF"},       {"-", false, "DEF"},
        {"- 5px", false, "DEF"},   {"-12px", true, "-12"},       {"50%", true, "50"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // "DEF" cannot come out of any number, so a row that expects it shows that the fallback
        // was returned.
        EXPECT_EQ(NormalizeCSSLength(c.text, "DEF", c.numberOnly), c.result);
    }
}

// A unit that begins with "m" is read as milliseconds and the rest as seconds, so "300 m" gives
// 300ms and "2 sec" gives 2s. Zero comes back as 0s even when only the number is asked for. The
// sign is kept in the full form (-1.5s) but not in the number alone, where -300ms gives 300.
TEST(CSSValues, NormalizeCSSTime_ReadsNumberAndUnit)
{
    struct Case
    {
        QString text;
        bool numberOnly;
        QString result;
    } cases[] = {
        {"300ms", false, "300ms"}, {"300 m", false, "300ms"}, {"2", false, "2s"},
        {"2 sec", false, "2s"},    {"-1.5s", false, "-1.5s"}, {"0", false, "0s"},
        {"-0ms", false, "0s"},     {"0", true, "0s"},         {"-300ms", true, "300"},
        {"fast", false, "0s"},     {"", false, "0s"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(NormalizeCSSTime(c.text, "0s", c.numberOnly), c.result);
    }
}

struct ColorCase
{
    QString text;
    bool ok;
    // Compared only when ok is true; the 0 in refused rows is never looked at.
    TAlphaColor color;
};

// Runs any parser with this signature over a table. The output is reset for each case, so a row
// cannot pass on a colour left by the row before.
static void expectColors(bool (*parse)(const QString &, TAlphaColor &),
                         std::initializer_list<ColorCase> cases)
{
    // No table expects this value, so a parser that clears or half fills its output before
    // refusing the text is caught.
    static constexpr TAlphaColor kUntouched = 0x12345678;
    for (const ColorCase &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        TAlphaColor color = kUntouched;
        EXPECT_EQ(parse(c.text, color), c.ok);
        EXPECT_EQ(color, c.ok ? c.color : kUntouched);
    }
}

// Alpha is scaled by 255 and both halves here land on the even neighbour: 0.5 gives 127.5 and
// becomes 128, 0.3 gives 76.5 and becomes 76. An empty alpha means opaque. Channels are taken
// modulo 256, so 256 is 0 and 511 is 255. The function may stand inside a longer text, but its
// name must be lower case.
TEST(CSSValues, ParseCSSRGB_ReadsChannelsAndAlpha)
{
    expectColors(ParseCSSRGB, {
                                  {"rgba(255, 0, 0, 0.5)", true, argb(128, 255, 0, 0)},
                                  {"rgb(0,128,255)", true, argb(255, 0, 128, 255)},
                                  {"rgba(1,2,3,1)", true, argb(255, 1, 2, 3)},
                                  {"rgba(1,2,3,0)", true, argb(0, 1, 2, 3)},
                                  {"rgba(1,2,3,.5)", true, argb(128, 1, 2, 3)},
                                  {"rgba(1,2,3,0.3)", true, argb(76, 1, 2, 3)},
                                  {"rgba(1,2,3,)", true, argb(255, 1, 2, 3)},
                                  {"rgb(256,511,0)", true, argb(255, 0, 255, 0)}, // channels wrap
                                  {"color: rgb(1,2,3);", true, argb(255, 1, 2, 3)},
                                  {"#ff0000", false, 0},
                                  {"RGB(1,2,3)", false, 0},
                                  {"", false, 0},
                              });
}

// Each channel must be plain digits that fit an integer, and the closing bracket must be there.
// Unlike an empty alpha, an empty channel is refused; an alpha that is present needs a digit and
// at most one point.
TEST(CSSValues, ParseCSSRGB_MalformedTextsAreRefused)
{
    expectColors(ParseCSSRGB, {
                                  {"rgb(10%,20%,30%)", false, 0},
                                  {"rgb(-1,0,0)", false, 0},
                                  {"rgb(,,)", false, 0},
                                  {"rgb()", false, 0},
                                  {"rgb(", false, 0},
                                  {"rgb(1,2", false, 0},
                                  {"rgb(1,2,3", false, 0},
                                  {"rgb(1)", false, 0},
                                  {"rgb(99999999999,0,0)", false, 0},
                                  {"rgba(1,2,3,abc)", false, 0},
                                  {"rgba(1,2,3,0.5.5)", false, 0},
                                  {"rgba(1,2,3,.)", false, 0},
                                  {"rgba(1,2,3,99999999999999999999999)", false, 0},
                              });
}

// For 120 degrees the hue is 120 / 359 = 0.33426, past a third by 0.00093; times 6 and 255 this
// gives 1.42, hence a blue of 1. With 300% saturation and 80% lightness the formula yields 1.4 for
// red, cut to 255, and 0.2 for the others, which is 51. A hue with a unit or a sign is refused.
TEST(CSSValues, ParseCSSHSL_ConvertsToRGB)
{
    expectColors(ParseCSSHSL,
                 {
                     {"hsl(0,100%,50%)", true, argb(255, 255, 0, 0)},
                     // The divisor 359 makes 120 degrees slightly more than a third.
                     {"hsla(120,100%,50%,0.5)", true, argb(128, 0, 255, 1)},
                     {"hsl(0,0%,50%)", true, argb(255, 128, 128, 128)},
                     {"hsl(0,0%,100%)", true, argb(255, 255, 255, 255)},
                     {"hsl(0,0%,0%)", true, argb(255, 0, 0, 0)},
                     {"hsl(0, 100%, 25%)", true, argb(255, 128, 0, 0)},
                     {"hsla(0,100%,50%,2)", true, argb(255, 255, 0, 0)}, // alpha kept to 255
                     {"hsl(0,300%,80%)", true, argb(255, 255, 51, 51)},  // channels kept in range
                     {"hsl(120deg,100%,50%)", false, 0},
                     {"hsl(-10,100%,50%)", false, 0},
                     {"hsl(0,100%)", false, 0},
                     {"hsl(0,100%,50%", false, 0},
                     {"hsla(0,100%,50%,x)", false, 0},
                     {"rgb(0,0,0)", false, 0},
                 });
}

// Here the function name must be the very first thing in the text: a leading blank is refused,
// although ParseCSSRGB alone finds its function further in.
TEST(CSSValues, ParseCSSColor_DispatchesOnTheLeadingName)
{
    expectColors(ParseCSSColor, {
                                    {"rgb(0,128,255)", true, argb(255, 0, 128, 255)},
                                    {"rgba(0,128,255,0)", true, argb(0, 0, 128, 255)},
                                    {"hsl(0,100%,50%)", true, argb(255, 255, 0, 0)},
                                    {" rgb(0,128,255)", false, 0},
                                    {"Rgb(0,128,255)", false, 0},
                                    {"#0080ff", false, 0},
                                    {"red", false, 0},
                                    {"rgb(a,b,c)", false, 0},
                                });
}

// The outputs of one ParseCSSGradient call. There is room for four stops; a slot without a
// readable colour holds nullopt.
struct Gradient
{
    bool ok = false;
    QString direction;
    std::array<std::optional<TAlphaColor>, 4> colors;
    std::array<QString, 4> stops;
};

static Gradient parseGradient(const QString &text)
{
    Gradient g;
    // Values that no test expects, so an empty slot in a result proves that ParseCSSGradient
    // cleared it and did not just leave it alone.
    g.direction = "stale";
    g.colors.fill(0x01020304);
    g.stops.fill("stale");
    g.ok = ParseCSSGradient(text, g.direction, g.colors, g.stops);
    return g;
}

TEST(CSSValues, ParseCSSGradient_ReadsDirectionColoursAndStops)
{
    // The commas inside rgba() must not end a stop; only the comma between two stops does.
    const Gradient g =
        parseGradient("linear-gradient(to bottom,rgba(0,0,0,1) 0%,rgba(255,255,255,0) 100%)");
    EXPECT_TRUE(g.ok);
    EXPECT_EQ(g.direction, "to bottom");
    EXPECT_EQ(g.colors[0], argb(255, 0, 0, 0));
    EXPECT_EQ(g.colors[1], argb(0, 255, 255, 255));
    EXPECT_EQ(g.colors[2], std::nullopt);
    EXPECT_EQ(g.colors[3], std::nullopt);
    EXPECT_EQ(g.stops, (std::array<QString, 4>{"0%", "100%", "", ""}));
}

TEST(CSSValues, ParseCSSGradient_OpaqueWhiteIsAColour)
{
    // Opaque white has all 32 bits set, a value easily taken for "no colour". The optional keeps
    // the two apart.
    const Gradient g = parseGradient("linear-gradient(45deg,rgb(255,255,255) 0%,rgb(0,0,0) 100%)");
    EXPECT_EQ(g.direction, "45deg");
    EXPECT_EQ(g.colors[0], argb(255, 255, 255, 255));
}

TEST(CSSValues, ParseCSSGradient_MixedColourFunctionsSplitAtEachStop)
{
    // The first two stops are the same red written as rgb and as hsl, so a split at only one kind
    // of function would lose a stop.
    const Gradient g = parseGradient("radial-gradient(circle,rgb(255,0,0) 0%,hsl(0,100%,50%) "
                                     "25%,rgba(0,0,255,0.5) 50%,hsla(0,0%,0%,0) 100%)");
    EXPECT_TRUE(g.ok);
    EXPECT_EQ(g.direction, "circle");
    EXPECT_EQ(g.colors[0], argb(255, 255, 0, 0));
    EXPECT_EQ(g.colors[1], argb(255, 255, 0, 0));
    EXPECT_EQ(g.colors[2], argb(128, 0, 0, 255));
    EXPECT_EQ(g.colors[3], argb(0, 0, 0, 0));
    EXPECT_EQ(g.stops, (std::array<QString, 4>{"0%", "25%", "50%", "100%"}));
}

TEST(CSSValues, ParseCSSGradient_EdgeForms)
{
    // A fifth stop is not read; the fourth ends where it begins.
    Gradient g = parseGradient("linear-gradient(to right,rgb(1,1,1) 0%,rgb(2,2,2) 25%,"
                               "rgb(3,3,3) 50%,rgb(4,4,4) 75%,rgb(5,5,5) 100%)");
    EXPECT_TRUE(g.ok);
    EXPECT_EQ(g.colors[3], argb(255, 4, 4, 4));
    EXPECT_EQ(g.stops[3], "75%");

    // A single stop is no gradient the editor can show: the direction alone is read.
    g = parseGradient("linear-gradient(to right,rgb(1,1,1) 0%)");
    EXPECT_TRUE(g.ok);
    EXPECT_EQ(g.direction, "to right");
    EXPECT_EQ(g.colors, (std::array<std::optional<TAlphaColor>, 4>{}));
    EXPECT_EQ(g.stops, (std::array<QString, 4>{}));

    // Named colours have no stops the theme could have written.
    g = parseGradient("linear-gradient(red, blue)");
    EXPECT_TRUE(g.ok);
    EXPECT_EQ(g.direction, "");
    EXPECT_EQ(g.colors, (std::array<std::optional<TAlphaColor>, 4>{}));

    // A colour without a stop is not read; a colour that does not read keeps no colour.
    g = parseGradient("linear-gradient(to top,rgb(1,1,1),rgb(1, 2, 3) 100%)");
    EXPECT_TRUE(g.ok);
    EXPECT_EQ(g.colors[0], std::nullopt);
    EXPECT_EQ(g.stops[0], "");
    // The stop text starts after the first blank, and here that blank is inside the brackets. The
    // colour part is then "rgb(1,", which does not parse, and the remainder becomes the stop.
    EXPECT_EQ(g.colors[1], std::nullopt);
    EXPECT_EQ(g.stops[1], "2, 3) 100%");

    // A text that is no gradient is refused, yet the outputs are still cleared, unlike those of
    // the colour parsers.
    g = parseGradient("url(a.png)");
    EXPECT_FALSE(g.ok);
    EXPECT_EQ(g.direction, "");
    EXPECT_EQ(g.colors, (std::array<std::optional<TAlphaColor>, 4>{}));
    EXPECT_EQ(g.stops, (std::array<QString, 4>{}));
    EXPECT_FALSE(parseGradient("Linear-Gradient(to top,rgb(1,1,1) 0%,rgb(2,2,2) 100%)").ok);
}

// Every cut of well-formed values (as an editor sees them while the user types) must read
// without fault: lengths and times give a value, colours and gradients a flag.
TEST(CSSValues, TruncatedTextsNeverFault)
{
    const QStringList texts = {
        "linear-gradient(to bottom,rgba(0,0,0,1) 0%,hsla(120,100%,50%,0.5) 50%,"
        "rgb(255,255,255) 100%)",
        "radial-gradient(circle,hsl(0,100%,50%) 0%,rgba(1,2,3,0.25) 100%)",
        "rgba(255, 128, 0, 0.75)",
        "hsla(359,100%,100%,1)",
        " -12.5 vw",
        "-300 ms",
    };
    for (const QString &text : texts) {
        // The range includes 0 and the full size, so the empty and the complete text are tried as
        // well.
        for (qsizetype n = 0; n <= text.size(); ++n) {
            const QString cut = text.left(n);
            SCOPED_TRACE(cut.toStdString());
            TAlphaColor color = 0;
            QString direction;
            std::array<std::optional<TAlphaColor>, 4> colors;
            std::array<QString, 4> stops;
            // Return values are ignored: some cuts are valid and others are not, and only an
            // exception counts as a failure.
            EXPECT_NO_THROW({
                ParseCSSRGB(cut, color);
                ParseCSSHSL(cut, color);
                ParseCSSColor(cut, color);
                ParseCSSGradient(cut, direction, colors, stops);
                NormalizeCSSLength(cut, "d", false);
                NormalizeCSSTime(cut, "d", false);
            });
        }
    }
}

// Letters, digits, "-", "_" and characters beyond ASCII stay; the rest becomes a lower-case hex
// code and a blank. The blank ends the code: in "a b" the escape is "\20 " and without it the "b"
// would count as a hex digit. A NUL is built from QChar because a string literal would end there.
TEST(CSSValues, CSSIdentifierPart_EscapesAllButNameCharacters)
{
    const struct
    {
        QString text;
        QString part;
    } cases[] = {
        {"p1", "p1"},
        {"a-b_C9", "a-b_C9"},
        {"", ""},
        {QString::fromUtf8("\u00e9t\u00e9"), QString::fromUtf8("\u00e9t\u00e9")},
        {"x}</style><script>", "x\\7d \\3c \\2f style\\3e \\3c script\\3e "},
        {"a b.c", "a\\20 b\\2e c"},
        {"\"';{\\", "\\22 \\27 \\3b \\7b \\5c "},
        {QString(QChar(0)), "\\0 "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(CSSIdentifierPart(c.text), c.part);
    }
}

} // namespace sNKUtilsCSS_test
