/*
 * Checks TQxTheme's option getters and setters on a theme opened with no files of its own. One
 * test reads the fallback values, the next drives a table of setters and looks at the stored text,
 * the modified mark and the number of preview reloads. The sidebar width has its own test because
 * it changes the shown page by script instead of by a reload.
 */
#include "theme/uqxTheme.h"

#include "SharedUni/sNKIniFiles.h"
#include "support/ThemeFixture.h"
#include "support/ZanvoTest.h"

namespace uqxThemeOptions_test {

TEST_F(ThemeTest, Options_DefaultsOfAThemeWithoutOptionSections)
{
    OpenTheme({});
    EXPECT_EQ(theme->GetMenuCollapseBreakpoint(), 0);
    EXPECT_EQ(theme->GetDropMenuStyle(), "icon");
    EXPECT_TRUE(theme->GetOpenSubmenuOnHover());
    EXPECT_FALSE(theme->GetUseFlatBootstrap());
    EXPECT_FALSE(theme->GetTopicTitleFullPage());
    EXPECT_FALSE(theme->GetSidebarFullH());
    EXPECT_TRUE(theme->GetSidebarRight());
    EXPECT_EQ(theme->GetSidebarWidth(), 3);
    EXPECT_EQ(theme->GetBtnOnOffColorActivated(), "#99CCFF");
    EXPECT_EQ(theme->GetBtnOnOffColorDeactivated(), "#E3E3E3");
    EXPECT_EQ(theme->GetAccordeonIconColor(), "#000001");
    // Both fold icons sit in one string with a space between them, the same form in which the next
    // test stores "+ -".
    EXPECT_EQ(theme->GetAccordeonIcon(), QString::fromUtf8("\u25BE \u25B8"));
    EXPECT_EQ(theme->GetAccordeonIconSize(), "100%");
    EXPECT_FALSE(theme->GetAccordeonIconInverted());
}

TEST_F(ThemeTest, Options_SettersStoreMarkAndUpdateThePreview)
{
    OpenTheme({});
    theme->BindView(&preview);
    struct Case
    {
        const char *name;
        std::function<void(TQxTheme &)> set;
        const char *section;
        const char *key;
        // Text expected in the ini: booleans are written as 1 or 0, numbers in decimal.
        const char *stored;
        int reloads;
    };
    const Case cases[] = {
        {"breakpoint", [](TQxTheme &t) { t.SetMenuCollapseBreakpoint(768); }, "Menu",
         "CollapseBreakpoint", "768", 1},
        {"drop button", [](TQxTheme &t) { t.SetDropMenuStyle("text"); }, "Menu", "DropButtonStyle",
         "text", 1},
        {"hover", [](TQxTheme &t) { t.SetOpenSubmenuOnHover(false); }, "Menu", "OpenSubmenuOnHover",
         "0", 1},
        {"flat", [](TQxTheme &t) { t.SetUseFlatBootstrap(true); }, "General", "FlatBS", "1", 1},
        {"title", [](TQxTheme &t) { t.SetTopicTitleFullPage(true); }, "TopicTitle", "FullPageWidth",
         "1", 1},
        {"full height", [](TQxTheme &t) { t.SetSidebarFullH(true); }, "Sidebar", "FullHeight", "1",
         1},
        {"left", [](TQxTheme &t) { t.SetSidebarRight(false); }, "Sidebar", "Right", "0", 1},
        {"on", [](TQxTheme &t) { t.SetBtnOnOffColorActivated("#123456"); }, "BtnOnOff", "coloron",
         "#123456", 0},
        {"off", [](TQxTheme &t) { t.SetBtnOnOffColorDeactivated("#654321"); }, "BtnOnOff",
         "coloroff", "#654321", 0},
        {"fold colour", [](TQxTheme &t) { t.SetAccordeonIconColor("#FF0000"); }, "Accordeon",
         "color", "#FF0000", 0},
        {"fold icon", [](TQxTheme &t) { t.SetAccordeonIcon("+ -"); }, "Accordeon", "icon", "+ -",
         0},
        {"fold size", [](TQxTheme &t) { t.SetAccordeonIconSize("120%"); }, "Accordeon", "size",
         "120%", 0},
        {"inverted", [](TQxTheme &t) { t.SetAccordeonIconInverted(true); }, "Accordeon",
         "switchicons", "1", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases run on one theme, so the mark and the counter are cleared each time; otherwise
        // an earlier setter could satisfy the checks of a later one.
        theme->SetModified(false);
        preview.reloads = 0;
        c.set(*theme);
        EXPECT_EQ(theme->FHtmlIni->ReadString(c.section, c.key, "<none>"), c.stored);
        EXPECT_EQ(preview.reloads, c.reloads);
        EXPECT_TRUE(theme->FModified);
    }
    // The stored choice is the editor's; sub-menus still open on hover.
    EXPECT_TRUE(theme->GetOpenSubmenuOnHover());
    EXPECT_FALSE(theme->GetSidebarRight());
    EXPECT_EQ(theme->GetAccordeonIcon(), "+ -");
    // The setters that expect 0 reloads send no script either.
    EXPECT_TRUE(preview.scripts.isEmpty());
}

TEST_F(ThemeTest, SetSidebarWidth_ResizesTheColumnsLive)
{
    OpenTheme({});
    theme->BindView(&preview);
    theme->SetSidebarWidth(4);
    EXPECT_EQ(theme->GetSidebarWidth(), 4);
    // The two columns share twelve units, so a sidebar of 4 leaves span8 for the content. Each
    // column first drops the three widths listed for it, so an old span class can't remain beside
    // the new one.
    EXPECT_EQ(preview.scripts,
              QStringList({"$(\"#top-content\").removeClass(\"span8 span9 span10\").addClass( "
                           "\"span8\");$(\"#top-sb\").removeClass(\"span2 span3 span4\")"
                           ".addClass( \"span4\");"}));
    EXPECT_EQ(preview.reloads, 0);
    EXPECT_TRUE(theme->FModified);
}

} // namespace uqxThemeOptions_test
