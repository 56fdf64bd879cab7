/*
 * Checks how theme options are turned into the values kept for a site: the fixed header's effect,
 * four option colours and the maximum page width. The effect is also read back, and there unknown
 * text has to fall back to no effect. The page width differs from the others in reporting
 * separately whether its result may be written.
 */
#include "theme/uqxThemeCssCodec.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

namespace uqxThemeCssCodecOptions_test {

using namespace Qt::StringLiterals;

TEST(ThemeCssCodecOptions, TheHeaderEffectEntriesAndTheirSiteValuesGoBothWays)
{
    // Each effect is converted to its text and back, so a value added on one side alone would fail
    // here.
    const struct
    {
        TQxFixedHeaderEffect effect;
        const char *value;
    } cases[] = {
        {TQxFixedHeaderEffect::None, ""},
        {TQxFixedHeaderEffect::ShowHide, "hide"},
        {TQxFixedHeaderEffect::ZoomOut, "zoomout"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FixedHeaderEffectValue(c.effect), QString::fromLatin1(c.value));
        EXPECT_EQ(FixedHeaderEffectOf(QString::fromLatin1(c.value)), c.effect) << c.value;
    }
    // A site document edited by hand may hold anything: the list then shows "None".
    for (const char *stored : {"Hide", "zoom", "slide", " hide "}) {
        // Blanks around the text are ignored but case is not: " hide " still means ShowHide, while
        // "Hide" falls back to None.
        const TQxFixedHeaderEffect expected = QString::fromLatin1(stored).trimmed() == "hide"_L1
                                                  ? TQxFixedHeaderEffect::ShowHide
                                                  : TQxFixedHeaderEffect::None;
        EXPECT_EQ(FixedHeaderEffectOf(QString::fromLatin1(stored)), expected) << stored;
    }
    // The checked points fit steps of five percent: index 5 lies 25 below 100%, and index 10 is
    // 50%.
    const QStringList zoom = FixedHeaderZoomOutEntries();
    ASSERT_EQ(zoom.size(), 11);
    EXPECT_EQ(zoom.first(), u"100%"_s);
    EXPECT_EQ(zoom.at(5), u"75%"_s);
    EXPECT_EQ(zoom.last(), u"50%"_s);
}

TEST(ThemeCssCodecOptions, AnAutomaticColourBoxWritesTheOptionsOwnDefault)
{
    // With the first flag true the box's own colour is ignored and the option's default is
    // returned; with false the colour passes through untouched.
    const struct
    {
        TQxThemeOptionColor option;
        const char *automatic;
    } cases[] = {
        {TQxThemeOptionColor::FoldUnfold, "#000001"},
        {TQxThemeOptionColor::HDate, "transparent"},
        {TQxThemeOptionColor::BtnOnOffActivated, "#99CCFF"},
        {TQxThemeOptionColor::BtnOnOffDeactivated, "#E3E3E3"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ThemeOptionColorValue(c.option, true, u"#123456"_s),
                  QString::fromLatin1(c.automatic));
        EXPECT_EQ(ThemeOptionColorValue(c.option, false, u"#123456"_s), u"#123456"_s);
    }
}

TEST(ThemeCssCodecOptions, ThePageWidthIsALengthAndNoWidthFoldsThePageAway)
{
    // An empty value has two meanings, told apart by the return value. With true the stored width
    // is deleted, as for "wide"; with false the input is refused, as for "0" or "-800", and
    // nothing should be written.
    const struct
    {
        const char *text, *value;
        bool written;
    } cases[] = {
        {"1200", "1200px", true},
        {" 1200 ", "1200px", true},
        {"1200px", "1200px", true},
        {"80%", "80%", true},
        {"60 vw", "60vw", true},
        {"1.5em", "1.5px", true},
        // Emptied, or without a number: the width is deleted.
        {"", "", true},
        {"wide", "", true},
        // Nothing the page could be laid out in.
        {"0", "", false},
        {"0.0", "", false},
        {"-800", "", false},
    };
    for (const auto &c : cases) {
        // Starting from a marker text proves that the value is overwritten in the refused cases as
        // well, so no earlier content can survive there.
        QString value = u"unchanged"_s;
        EXPECT_EQ(PageMaxWidthValue(QString::fromLatin1(c.text), value), c.written) << c.text;
        EXPECT_EQ(value, QString::fromLatin1(c.value)) << c.text;
    }
    // The entries are bare numbers; passed through PageMaxWidthValue, "1200" becomes "1200px".
    const QStringList widths = PageMaxWidthEntries();
    ASSERT_EQ(widths.size(), 20);
    EXPECT_EQ(widths.first(), u"768"_s);
    EXPECT_TRUE(widths.contains(u"1200"_s));
    EXPECT_EQ(widths.last(), u"2880"_s);
}

} // namespace uqxThemeCssCodecOptions_test
