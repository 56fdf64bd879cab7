/*
 * Checks the text of CSS backgrounds in both directions. One half builds gradient and picture
 * values from the chosen items; the other splits a preset list into entries, reads their colour
 * stops and shifts the colours in hue or lightness. Colours read from presets are numbers with red
 * in the lowest byte, the reverse of the order in "#rrggbb".
 */
#include "theme/uqxThemeCssCodec.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKWinCompat.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <QStringList>

namespace uqxThemeCssCodecBackground_test {

using namespace Qt::StringLiterals;

// Plain letters make it visible which colour belongs to which position, since the two lists are
// matched by index.
const QStringList kColors{u"A"_s, u"B"_s, u"C"_s, u"D"_s};

TEST(ThemeCssCodecBackground, TheGradientWritesItsStopsInTheChosenDirection)
{
    // A bare number becomes pixels, so "10" gives "10px", and "90 %" loses its blank. An
    // unreadable first position such as "abc" falls back to 0%, like an empty one. If the third
    // position is blank the list ends after B, even when the fourth holds "80%".
    const struct
    {
        QStringList positions;
        int direction;
        const char *value;
    } cases[] = {
        // Empty first and second positions take 0% and 100%.
        {{u""_s, u""_s, u""_s, u""_s}, 0, "linear-gradient(left,A 0%,B 100%)"},
        {{u"10"_s, u"90 %"_s, u""_s, u""_s}, 1, "linear-gradient(top,A 10px,B 90%)"},
        // The fourth stop needs the third.
        // A typed zero is written alone.
        {{u"0%"_s, u"50%"_s, u""_s, u"80%"_s}, 0, "linear-gradient(left,A 0,B 50%)"},
        {{u"5%"_s, u"50%"_s, u"  "_s, u"80%"_s}, 0, "linear-gradient(left,A 5%,B 50%)"},
        {{u"abc"_s, u"30%"_s, u"60%"_s, u""_s}, 2, "linear-gradient(-45deg,A 0%,B 30%,C 60%)"},
        {{u"0"_s, u"30%"_s, u"60%"_s, u"100%"_s}, 3,
         "linear-gradient(45deg,A 0,B 30%,C 60%,D 100%)"},
        {{u""_s, u"100%"_s, u""_s, u""_s}, 4, "radial-gradient(A 0%,B 100%)"},
        // No selection or an unknown index: "left".
        {{u""_s, u"100%"_s, u""_s, u""_s}, -1, "linear-gradient(left,A 0%,B 100%)"},
        {{u""_s, u"100%"_s, u""_s, u""_s}, 7, "linear-gradient(left,A 0%,B 100%)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BackgroundGradientValue(kColors, c.positions, c.direction),
                  QString::fromLatin1(c.value))
            << c.positions.join(u'|').toStdString() << " " << c.direction;
}

TEST(ThemeCssCodecBackground, ThePictureShorthandKeepsTheBlanksOfEmptyItems)
{
    // Items are joined by one blank each, empty or not. With repeat and attachment empty, three
    // blanks stand before "center", and the empty last item leaves one at the end. A file name
    // containing a blank is put in quotes.
    EXPECT_EQ(BackgroundPictureValue(u"transparent"_s, u"sky.png"_s, u"no-repeat"_s,
                                     u"fixed"_s, u"left"_s, u"top"_s),
              u"transparent url(sky.png) no-repeat fixed left top"_s);
    EXPECT_EQ(BackgroundPictureValue(u"hsl(0,0%,100%)"_s, u"my sky.png"_s, QString(), QString(),
                                     u"center"_s, QString()),
              u"hsl(0,0%,100%) url(\"my sky.png\")   center "_s);
}

TEST(ThemeCssCodecBackground, PresetsReadTheirFirstFourStops)
{
    // A lone carriage return ends a line just as a line feed does. Lines are trimmed, and those
    // left empty are dropped.
    EXPECT_EQ(GradientPresetEntries(u"A=#000000 0%\r\n\r\n  B=#ffffff 0%  \n \rC"_s),
              (QStringList{u"A=#000000 0%"_s, u"B=#ffffff 0%"_s, u"C"_s}));

    // Expected colours have their bytes swapped: "#ff0000" is 0x0000FF and "#010203" is 0x030201.
    const struct
    {
        const char *entry;
        QList<TColor> colors;
        QStringList positions;
    } cases[] = {
        {"Sky=#ff0000 0%,#0000ff 100%", {0x0000FF, 0xFF0000}, {u"0%"_s, u"100%"_s}},
        // The stops follow the last "="; empty pieces are dropped, four at most are read.
        {"a=b=#010203 5%,,#ffffff 10%,#000000 20%,#ffffff 30%,#000000 40%",
         {0x030201, 0xFFFFFF, 0x000000, 0xFFFFFF},
         {u"5%"_s, u"10%"_s, u"20%"_s, u"30%"_s}},
        // A line without "=" is all stops; a stop without a blank is the "none" colour.
        {"#00ff00 0%,#00ff00", {0x00FF00, clNone}, {u"0%"_s, u""_s}},
    };
    for (const auto &c : cases) {
        const QList<TQxGradientPresetStop> stops =
            GradientPresetStops(QString::fromLatin1(c.entry));
        // Must stop the test on a mismatch, because the loop below indexes the expected lists by
        // the number of stops found.
        ASSERT_EQ(stops.size(), c.colors.size()) << c.entry;
        for (int i = 0; i < stops.size(); ++i) {
            EXPECT_EQ(TColor(stops[i].Color), c.colors[i]) << c.entry << " " << i;
            EXPECT_EQ(stops[i].Position, c.positions[i]) << c.entry << " " << i;
        }
    }
    // The stop has no blank and so no position; its colour counts as none, even though "#00ff00"
    // is well formed, and is written as transparent.
    EXPECT_EQ(ColorToHSLText(TColor(GradientPresetStops(u"x=#00ff00"_s).constFirst().Color)),
              u"transparent"_s);
}

// The limit of four counts usable colours, not pieces. With "#zzzzzz" and "#12345" skipped, the
// fourth colour is "#ffffff" and the trailing "#000000" is left out.
TEST(ThemeCssCodecBackground, TheShiftMovesOnlyRealColoursInTheirOrder)
{
    // Unshifted, the colours come back as written; "#12345" and "#zzzzzz" are no colours.
    EXPECT_EQ(ShiftedGradientPresetColors(
                  u"a=#ff0000 0%,#zzzzzz 10%,#12345 20%,#00ff00 30%,#0000ff 40%,#ffffff 50%,#000000 60%"_s,
                  0, 0, 0),
              (QList<quint32>{0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF}));
    // Half the hue circle turns red to cyan; full lightness gives white, none black.
    const QList<quint32> hue = ShiftedGradientPresetColors(u"a=#ff0000 0%"_s, 128, 0, 0);
    ASSERT_EQ(hue.size(), 1);
    // The lowest byte is red, followed by green and blue. Cyan needs no red and nearly full green
    // and blue; the lower bound of 0xF0 leaves room for rounding in the hue conversion.
    EXPECT_EQ(hue[0] & 0xFF, 0u);
    EXPECT_GT((hue[0] >> 8) & 0xFF, 0xF0u);
    EXPECT_GT((hue[0] >> 16) & 0xFF, 0xF0u);
    EXPECT_EQ(ShiftedGradientPresetColors(u"a=#336699 0%"_s, 0, 0, 100),
              QList<quint32>{0xFFFFFF});
    EXPECT_EQ(ShiftedGradientPresetColors(u"a=#336699 0%"_s, 0, 0, -100),
              QList<quint32>{0x000000});
}

} // namespace uqxThemeCssCodecBackground_test
