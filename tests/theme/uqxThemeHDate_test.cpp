/*
 * Checks the style rules generated for the date badge. One test runs a table of badge settings
 * through GenerateHDateStyles and compares the bytes with stored style sheets, one for each case.
 * The other pins the default settings and spells out how the badge size turns into offsets and
 * widths. Every stored case starts from a fresh theme, so no setting leaks from one into the next.
 */
#include "theme/uqxTheme.h"

#include "support/FileBytes.h"
#include "support/TestPaths.h"
#include "support/ThemeFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

namespace uqxThemeHDate_test {

namespace {

QString GoldenFile(const QString &name)
{
    return TestSourceDir() + QStringLiteral("/data/themes/hdate/") + name + QStringLiteral(".css");
}

} // namespace

// The badge rules of each design, compared with reviewed style sheets; set
// ZANVO_UPDATE_GOLDEN=1 to write them again after a deliberate change.
TEST_F(ThemeTest, GenerateHDateStyles_GoldenRules)
{
    struct Case
    {
        const char *name;
        // Changes a freshly opened theme before the rules are generated; what it doesn't touch
        // stays at the default.
        std::function<void(TQxTheme &)> options;
        bool rtl;
    };
    // The name is also the file name of the stored sheet, so renaming a case means renaming its
    // file. The "type2" cases set no type because 2 is the default.
    const Case cases[] = {
        {"type0", [](TQxTheme &t) { t.SetHDateType(0); }, false},
        {"type1", [](TQxTheme &t) { t.SetHDateType(1); }, false},
        {"type2", [](TQxTheme &) {}, false},
        {"type3", [](TQxTheme &t) { t.SetHDateType(3); }, false},
        {"type4", [](TQxTheme &t) { t.SetHDateType(4); }, false},
        {"type0-flat-transparent",
         [](TQxTheme &t) {
             t.SetHDateType(0);
             t.SetHDateFlat(true);
             t.SetHDateColorBorder("transparent");
         },
         false},
        {"type1-flat-transparent",
         [](TQxTheme &t) {
             t.SetHDateType(1);
             t.SetHDateFlat(true);
             t.SetHDateColorBorder("transparent");
         },
         false},
        {"type2-flat", [](TQxTheme &t) { t.SetHDateFlat(true); }, false},
        {"type2-rtl", [](TQxTheme &) {}, true},
        {"type4-flat-size60",
         [](TQxTheme &t) {
             t.SetHDateType(4);
             t.SetHDateFlat(true);
             t.SetHDateSize(60);
             t.SetHDateColorForeground("#123");
         },
         true},
        {"type7", [](TQxTheme &t) { t.SetHDateType(7); }, false},
    };
    // An unset variable or one that is no number reads as 0, so only an exact 1 rewrites the
    // sheets.
    const bool update = qEnvironmentVariableIntValue("ZANVO_UPDATE_GOLDEN") == 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left on disk. Opening must follow, and the options come
        // after it, since they act on the newly opened theme.
        QDir(site.root).removeRecursively();
        OpenTheme({});
        c.options(*theme);
        const QByteArray css = theme->GenerateHDateStyles(c.rtl).toUtf8();
        // Writing comes before the comparison, so an update run compares each sheet with itself.
        // Look at the changed files before keeping them.
        if (update)
            WriteBytes(GoldenFile(c.name), css);
        EXPECT_EQ(css, ReadBytes(GoldenFile(c.name)));
    }
}

TEST_F(ThemeTest, GenerateHDateStyles_DefaultBadge)
{
    OpenTheme({});
    EXPECT_EQ(theme->GetHDateType(), 2);
    EXPECT_EQ(theme->GetHDateSize(), 48);
    EXPECT_FALSE(theme->GetHDateFlat());
    EXPECT_EQ(theme->GetHDateColorBorder(), "#B2B2B2");
    EXPECT_EQ(theme->GetHDateColorBackground(), "#EAEAEA");
    EXPECT_EQ(theme->GetHDateColorForeground(), "#4D4D4D");
    // Line ends are removed so that the expected texts can run across rules.
    const QString css = theme->GenerateHDateStyles(false).remove("\r\n");
    // The size of 48 appears twice: the text is shifted by 48px, and its width gives up the same
    // 48px. The badge itself is 40px wide, leaving a gap of 8px.
    EXPECT_TRUE(css.startsWith(".hdate {position:relative;left:48px;text-rendering:auto;"
                               "width:calc(100% - 48px);min-height:44px;}"));
    EXPECT_THAT(css.toStdString(),
                ::testing::HasSubstr(
                    "left:-48px;background:rgb(234,234,234);color:rgb(77,77,77);text-align:center;"
                    "font-size:20px;width:40px;height:24px;line-height:24px;"
                    "vertical-align:bottom;padding:0;border-top-left-radius:6px;"
                    "border-top-right-radius:6px;box-shadow:2px 2px 2px rgb(178,178,178);}"));
    EXPECT_THAT(css.toStdString(),
                ::testing::HasSubstr("top:20px;background:rgb(234,234,234);background:linear-"
                                     "gradient(to bottom,rgb(234,234,234),rgb(176,176,176));"
                                     "color:rgb(77,77,77);text-align:center;font-size:11px;"
                                     "width:40px;height:16px;"));
    // Right to left may differ in the side offsets alone. The colon in the search text matters: it
    // leaves names like border-top-left-radius untouched. The copy is needed because replace()
    // changes its string.
    EXPECT_EQ(theme->GenerateHDateStyles(true).remove("\r\n"),
              QString(css).replace("left:", "right:"));

    // The size stays 48, yet each type reserves its own room: type 0 takes 120px for a badge of
    // 108px, type 1 takes 88px for one of 80px.
    theme->SetHDateType(0);
    const QString type0 = theme->GenerateHDateStyles(false);
    EXPECT_TRUE(type0.contains("width:calc(100% - 120px);") && type0.contains("width:108px;") &&
                type0.contains("top:21px;"));
    theme->SetHDateType(1);
    const QString type1 = theme->GenerateHDateStyles(false);
    EXPECT_TRUE(type1.contains("left:88px;") && type1.contains("width:80px;"));
}

} // namespace uqxThemeHDate_test
