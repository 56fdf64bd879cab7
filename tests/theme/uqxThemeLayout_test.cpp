#include "theme/uqxTheme.h"

#include "SharedUni/sNKIniFiles.h"
#include "support/ThemeFixture.h"
#include "support/ZanvoTest.h"

#include <QStandardItemModel>

namespace uqxThemeLayout_test {

namespace {

const char *const kNavOpen = "class=\"navbar\"><div class=\"navbar-inner\"><div "
                             "class=\"container-fluid\">";

// The skeleton of the default layout; `button` is the collapse button with its face.
QString DefaultSkeleton(const QString &button)
{
    const QString nav = QLatin1String(kNavOpen);
    return "<div id=\"site\"><div id=\"page\"><header>"
           "<nav id=\"toolbar1\" " +
           nav +
           "<ul id=\"toolbar1_l\" class=\"nav\"><li><!--logo--></li></ul>"
           "<ul id=\"toolbar1_r\" class=\"nav pull-right\"><li><!--sharebox--></li></ul>"
           "</div></div></nav><!--end_toolbar1-->"
           "<nav id=\"toolbar2\" " +
           nav +
           "<ul id=\"toolbar2_r\" class=\"nav pull-right\"><li><!--button-cart--></li>"
           "<li><!--button-login--></li><li><!--searchbox--></li></ul>" +
           button +
           "<div class=\"nav-collapse collapse\"><ul id=\"toolbar2_l\" class=\"nav\">"
           "<li><!--menu--></li><li><!--langselect--></li></ul></div>"
           "</div></div></nav><!--end_toolbar2-->"
           "</header>"
           "<main id=\"content\" class=\"container-fluid\">"
           "<div class=\"row-fluid\"><div class=\"span12\"><!--slider--></div></div>"
           "<!--H1_FULLWIDTH--><div id=\"topic\" class=\"row-fluid\"><div id=\"topic-inner\">"
           "<!--topic--></div></div></main>"
           "<footer><!--end_toolbar3-->"
           "<div id=\"footerfat\" class=\"row-fluid\"><!--footerfat--></div>"
           "<div id=\"footersmall\" class=\"row-fluid\"><!--footersmall--></div></footer>"
           "</div></div>";
}

QString IconButton(const char *floatSide)
{
    return QStringLiteral("<button type=\"button\" class=\"btn btn-navbar collapsed\" "
                          "aria-label=\"Menu\" style=\"float:%1\" data-toggle=\"collapse\" "
                          "data-target=\".nav-collapse\"><span class=\"icon-bar\"></span>"
                          "<span class=\"icon-bar\"></span><span class=\"icon-bar\"></span>"
                          "</button>")
        .arg(QLatin1String(floatSide));
}

class ThemeLayoutTest : public ThemeTest
{
protected:
    void SetUp() override
    {
        ThemeTest::SetUp();
        site.messages.insert("Collapsed menu button label", "Menu");
        OpenTheme({{QStringLiteral("html.ini"), kDefaultLayoutIni}});
    }
};

} // namespace

TEST_F(ThemeLayoutTest, DefaultSkeletonBothDirections)
{
    EXPECT_EQ(theme->GenerateHTML(false), DefaultSkeleton(IconButton("left")));
    EXPECT_EQ(theme->GenerateHTML(true), DefaultSkeleton(IconButton("right")));
}

TEST_F(ThemeLayoutTest, LayoutWithoutMenu)
{
    theme->FHtmlIni->WriteString("Layout", "toolbar2_l", "langselect");
    const QString html = theme->GenerateHTML(false);
    EXPECT_FALSE(html.contains("MENU")) << qPrintable(html);
    EXPECT_FALSE(html.contains("collapse")) << qPrintable(html);
    EXPECT_TRUE(html.contains("<div class=\"container-fluid\"><ul id=\"toolbar2_l\" class=\"nav\">"
                              "<li><!--langselect--></li></ul><ul id=\"toolbar2_r\""))
        << qPrintable(html);

    // A menu in a right bar, in a region and in the content: only a left bar's button floats.
    theme->FHtmlIni->WriteString("Layout", "toolbar1_r", "sharebox|menu");
    theme->FHtmlIni->WriteString("Layout", "pagecontent", "slider|topic|footersmall");
    const QString moved = theme->GenerateHTML(false);
    EXPECT_TRUE(moved.contains("<li><!--sharebox--></li><li><!--menu--></li></ul></div>"
                               "</div></div></nav><!--end_toolbar1-->"))
        << qPrintable(moved);
    EXPECT_FALSE(moved.contains("style=\"float:")) << qPrintable(moved);
    EXPECT_TRUE(moved.contains("<div id=\"footersmall\" class=\"row-fluid\"><div class=\"span12\">"
                               "<!--footersmall--></div></div></main>"))
        << qPrintable(moved);
}

TEST_F(ThemeLayoutTest, LayoutListingAnElementInsideItselfEnds)
{
    theme->FHtmlIni->WriteString("Layout", "pagefoot", "toolbar3|site");
    const QString html = theme->GenerateHTML(false);
    EXPECT_TRUE(html.startsWith("<div id=\"site\"><div id=\"page\"><header>"));
    QStandardItemModel tree;
    theme->FillElementList(&tree);
    EXPECT_EQ(tree.rowCount(), 1);
}

TEST_F(ThemeLayoutTest, CollapseLabelIsEscapedForItsPlace)
{
    site.messages.insert("Collapsed menu button label", "Say \"hi\" <b>&'");
    theme->SetDropMenuStyle("text");
    const QString html = theme->GenerateHTML(false);
    EXPECT_TRUE(html.contains("aria-label=\"Say &quot;hi&quot; &lt;b&gt;&amp;&apos;\" style="))
        << qPrintable(html);
    EXPECT_TRUE(html.contains("<span style=\"color:gray;text-shadow:none\">Say \"hi\" "
                              "&lt;b&gt;&amp;'</span></button>"))
        << qPrintable(html);
}

TEST(ThemeCss, Ini2Css)
{
    struct Case
    {
        const char *ini;
        bool rtl;
        const char *css;
    };
    const Case cases[] = {
        {"", false, ""},
        {"[#logo]", false, "}#logo{"},
        {"[button.btn((data-toggle='collapse'))]", false, "}button.btn[data-toggle='collapse']{"},
        {"[#top-content h1]", false, "}#top-content h1, #content h1{"},
        {"[#top-content h1]", true, "}#top-content h1, #content h1{"},
        {"background-color=#FFF", false, "background:none;background-color:#FFF;"},
        {"float=left", true, "float:right;"},
        {"float=left", false, "float:left;"},
        {"margin-left=10px", true, "margin-right:10px;"},
        {"margin=1px 2px 3px 4px", true, "margin:1px 4px 3px 2px;"},
        {"content=\"a=b\"", false, "content:\"a=b\";"},
        {"background-image=linear-gradient(left,#FFF,#000)", false,
         "background-image:linear-gradient(to right,#FFF,#000);"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TQxTheme::Ini2Css(QString::fromLatin1(c.ini), c.rtl), c.css)
            << c.ini << (c.rtl ? " rtl" : "");
}

TEST(ThemeCss, AddVendorPrefix)
{
    const std::pair<const char *, const char *> cases[] = {
        {"background-image:linear-gradient(top,#FFF,#000);",
         "background-image:linear-gradient(to bottom,#FFF,#000);"},
        {"background-image:linear-gradient(-45deg,#FFF,#000);",
         "background-image:linear-gradient(to bottom right,#FFF,#000);"},
        {"background-image:linear-gradient(45deg,#FFF,#000);",
         "background-image:linear-gradient(to top right,#FFF,#000);"},
        {"background-image:linear-gradient(to left,#FFF,#000);",
         "background-image:linear-gradient(to left,#FFF,#000);"},
        {"background:linear-gradient(top,#FFF,#000);",
         "background:linear-gradient(top,#FFF,#000);"},
    };
    for (const auto &[rule, rewritten] : cases) {
        QString text = QString::fromLatin1(rule);
        TQxTheme::AddVendorPrefix(text);
        EXPECT_EQ(text, rewritten) << rule;
    }
}

} // namespace uqxThemeLayout_test
