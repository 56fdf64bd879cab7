/*
 * Checks the functions that turn what a user types into the box fields of a theme editor into CSS
 * values, and those that cut preset entries back into field texts. The tests are tables: each
 * row's texts pass through one codec function and the result is compared with the exact text
 * expected. One further test feeds half-typed numbers through the margin, padding, border, corner
 * and shadow writers and has a separate CSS check judge what comes out. No state is shared, so the
 * tests can run alone and in any order.
 */
#include "theme/uqxThemeCssCodec.h"

#include "SharedUni/sNKCSSValues.h"

#include "support/ZanvoTest.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace uqxThemeCssCodec_test {

using namespace Qt::StringLiterals;

// One field's text and the value it must become; an empty `written` means that no value results.
struct OneField
{
    const char *typed;
    const char *written;
};

TEST(ThemeCssCodecBox, PaddingsTakeTheirUnitAndLettersDeleteTheProperty)
{
    // Only %, vw and vh survive as units. Any other unit falls back to pixels, so "1.5em" becomes
    // "1.5px", and a zero drops its unit, so "0px" becomes "0". In "1.5.3 %" the number ends
    // before the second point, but the percent sign after it still counts.
    const OneField cases[] = {
        {"12", "12px"},
        {" 12 ", "12px"},
        {"12 %", "12%"},
        {"2vw", "2vw"},
        {"5vh", "5vh"},
        {"1.5em", "1.5px"},
        {"0", "0"},
        {"0px", "0"},
        {"-3", "-3px"},
        {"abc", ""},
        {"", ""},
        {"px", ""},
        // A number a style sheet takes: while ".5" or "1.5" is typed, and after a slip.
        {".", ""},
        {"-.", ""},
        {".5", ".5px"},
        {"1.", "1px"},
        {"1.5.3 %", "1.5%"},
        {"2..", "2px"},
    };
    for (const OneField &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(BoxPaddingValue(QString::fromUtf8(c.typed)), QString::fromUtf8(c.written));
    }
}

TEST(ThemeCssCodecBox, MarginsKeepOnlyTheLowerCaseAuto)
{
    // Blanks around the word are trimmed before it is compared, while a capital letter makes it
    // plain text without a number, which gives an empty value.
    const OneField cases[] = {
        {"auto", "auto"}, {"  auto ", "auto"}, {"Auto", ""}, {"AUTO", ""},
        {" 12 ", "12px"}, {"-5", "-5px"},      {"", ""},     {"50%", "50%"},
    };
    for (const OneField &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(BoxMarginValue(QString::fromUtf8(c.typed)), QString::fromUtf8(c.written));
    }
}

// Four field texts in the order they are passed, and the single value they join into.
struct FourFields
{
    const char *fields[4];
    const char *written;
};

TEST(ThemeCssCodecBox, BorderWidthsTakeTheShortestShorthand)
{
    // Sides are compared as converted values, not as typed: "2 %" and "2%" both become 2%, so top
    // equals bottom and the result is "2% 0". The fourth value is left out when left equals right,
    // as in 1 2 3 2. In 1 2 "" "" they differ, so all four are written and the unset ones become
    // 0.
    const FourFields cases[] = {
        {{"1", "1", "1", "1"}, "1px"},
        {{"1", "2", "1", "2"}, "1px 2px"},
        {{"1", "2", "3", "2"}, "1px 2px 3px"},
        // Right and left are both unset, hence equal: three values.
        {{"1", "", "", ""}, "1px 0 0"},
        {{"1", "2", "", ""}, "1px 2px 0 0"},
        {{"", "", "", ""}, ""},
        // Text without a number is unset like an empty field.
        {{"x", "thin", "", " "}, ""},
        {{"0", "0", "0", "0"}, "0"},
        {{"2 %", "", "2%", ""}, "2% 0"},
    };
    for (const FourFields &c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(
            BoxBorderWidthValue(QString::fromUtf8(c.fields[0]), QString::fromUtf8(c.fields[1]),
                                QString::fromUtf8(c.fields[2]), QString::fromUtf8(c.fields[3])),
            QString::fromUtf8(c.written));
    }
}

TEST(ThemeCssCodecBox, CornersAreAlwaysWrittenInFull)
{
    // Unlike the border widths there is no shortening: 10 "" 10 "" stays four values where a width
    // would shrink to "10px 0". If no field holds a number the result is empty, not four zeros.
    const FourFields cases[] = {
        {{"10", "10", "10", "10"}, "10px 10px 10px 10px"},
        {{"50%", "50%", "50%", "50%"}, "50% 50% 50% 50%"},
        {{"10", "", "10", ""}, "10px 0 10px 0"},
        {{"", "", "", ""}, ""},
        {{"round", "", "", ""}, ""},
    };
    for (const FourFields &c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(BoxRadiusValue(QString::fromUtf8(c.fields[0]), QString::fromUtf8(c.fields[1]),
                                 QString::fromUtf8(c.fields[2]), QString::fromUtf8(c.fields[3])),
                  QString::fromUtf8(c.written));
    }
}

TEST(ThemeCssCodecBox, BoxShadowsJoinTheirPartsOrSayNone)
{
    // The fields stand in the order of the call. In the result the colour comes before the style
    // word, and "default" writes no word at all.
    struct Case
    {
        const char *dx, *dy, *blur, *spread, *style, *color;
        const char *written;
    };
    const Case cases[] = {
        {"2", "2", "10", "0", "inset", "hsl(0,0%,100%)", "2px 2px 10px 0 hsl(0,0%,100%) inset"},
        {"0", "8", "10", "-6", "default", "hsl(0,0%,0%)", "0 8px 10px -6px hsl(0,0%,0%)"},
        // The automatic colour is black; empty offsets and blur are 0.
        {"", " ", "x", "3", "default", "", "0 0 0 3px hsl(0,0%,0%)"},
        // Without a spread, or with the style "none", there is no shadow whatever the rest.
        {"2", "2", "10", "", "inset", "hsl(0,0%,0%)", "none"},
        {"2", "2", "10", "  ", "default", "hsl(0,0%,0%)", "none"},
        {"2", "2", "10", "4", "none", "hsl(0,0%,0%)", "none"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(BoxShadowValue(QString::fromUtf8(c.dx), QString::fromUtf8(c.dy),
                                 QString::fromUtf8(c.blur), QString::fromUtf8(c.spread),
                                 QString::fromUtf8(c.style), QString::fromUtf8(c.color)),
                  QString::fromUtf8(c.written));
    }
}

// The style road refuses, with a message, a value that would not hold in a style sheet: no key the
// user types into a box field may make one.
TEST(ThemeCssCodecBox, EveryTypedTextGivesASoundDeclaration)
{
    // States a field passes through while a number is typed, and slips such as a broken unit or a
    // second point.
    const QStringList typed{u"."_s,     u"-"_s,    u"-."_s,   u".5"_s,   u"1."_s,
                            u"1.5.3"_s, u"..%"_s,  u"5v"_s,   u"5vwx"_s, u"1e3"_s,
                            u"0.0.0"_s, u"12 %"_s, u"auto"_s, u"-0"_s};
    for (const QString &text : typed) {
        SCOPED_TRACE(text.toStdString());
        // The fixed "1" among the widths and corners keeps those two values from being empty, so
        // texts without a number are also checked as zeros next to a real length.
        const struct
        {
            const char *prop;
            QString value;
        } written[] = {
            {"margin-top", BoxMarginValue(text)},
            {"padding-left", BoxPaddingValue(text)},
            {"border-width", BoxBorderWidthValue(text, text, u"1"_s, text)},
            {"border-radius", BoxRadiusValue(text, u"1"_s, text, text)},
            {"box-shadow", BoxShadowValue(text, text, text, text, u"inset"_s, QString())},
        };
        for (const auto &w : written) {
            // An empty value means there is no declaration to judge.
            if (!w.value.isEmpty()) {
                EXPECT_TRUE(IsSoundCSSDeclaration(QString::fromLatin1(w.prop), w.value))
                    << w.prop << ": " << w.value.toStdString();
                // The whole value must consist of these characters, so a capital letter, a quote
                // or a semicolon carried over from the field would fail.
                EXPECT_TRUE(w.value.contains(QRegularExpression(u"^[-0-9. %a-z(),]+$"_s)))
                    << w.value.toStdString();
                // The lookahead rejects a point that no digit follows: ".5px" passes, "1.px"
                // fails.
                EXPECT_FALSE(w.value.contains(QRegularExpression(u"\\.(?![0-9])"_s)))
                    << w.value.toStdString();
            }
        }
    }
}

TEST(ThemeCssCodecBox, PresetValuesSplitIntoTheirPieces)
{
    // Every entry after the first reads into the pieces its group needs.
    const struct
    {
        QStringList entries;
        qsizetype pieces;
    } groups[] = {{BoxBorderPresets(), 6}, {BoxRadiusPresets(), 4}, {BoxShadowPresets(), 6}};
    for (const auto &group : groups) {
        // This has to stop the test: first() needs an entry, and with one entry alone the loop
        // below would check nothing.
        ASSERT_GT(group.entries.size(), 1);
        // The first entry has no "=" and so no value to split, which is why the loop starts at 1.
        EXPECT_FALSE(group.entries.first().contains(u'='));
        for (qsizetype i = 1; i < group.entries.size(); ++i) {
            SCOPED_TRACE(group.entries[i].toStdString());
            EXPECT_EQ(SplitPresetValue(group.entries[i]).size(), group.pieces);
        }
    }
    // A value that starts with a blank and the caption are no pieces.
    EXPECT_EQ(SplitPresetValue(u"asym 2= 0 10 0 10"_s),
              (QStringList{u"0"_s, u"10"_s, u"0"_s, u"10"_s}));
    EXPECT_EQ(SplitPresetValue(u"bottom=0 8 10 -6 default rgba(0,0,0,1)"_s),
              (QStringList{u"0"_s, u"8"_s, u"10"_s, u"-6"_s, u"default"_s, u"rgba(0,0,0,1)"_s}));
    // The caption ends at the last "=", and neither the double blank nor the trailing one produces
    // an empty piece.
    EXPECT_EQ(SplitPresetValue(u"a=b=1  2 "_s), (QStringList{u"1"_s, u"2"_s}));
}

TEST(ThemeCssCodecBox, OnlyRgbPiecesGiveAPresetColour)
{
    // Starts at a value that no case expects, so a call that reports success without writing the
    // colour fails.
    quint32 color = 1;
    EXPECT_TRUE(PresetPieceColor(u"rgba(0,0,0,0.25)"_s, color));
    // Alpha sits in the top byte: 0.25 of 255 is 63.75, rounded to 64, which is 0x40. The rgb()
    // form below has no alpha and comes out opaque, 0xFF.
    EXPECT_EQ(color, 0x40000000u);
    EXPECT_TRUE(PresetPieceColor(u"rgb(255,0,0)"_s, color));
    EXPECT_EQ(color, 0xFFFF0000u);
    // A refused piece must leave the caller's colour as it was, so each refusal is followed by a
    // look at this value.
    color = 7;
    for (const QString &piece : {u"hsl(0,0%,0%)"_s, u"#000000"_s, u"black"_s, u"xrgb(0,0,0)"_s,
                                 u"rgba(0,0,0"_s, u"rgb(a,b,c)"_s}) {
        SCOPED_TRACE(piece.toStdString());
        EXPECT_FALSE(PresetPieceColor(piece, color));
        EXPECT_EQ(color, 7u);
    }
}

} // namespace uqxThemeCssCodec_test
