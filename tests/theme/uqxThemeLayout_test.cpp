/*
 * Checks how the "Layout" section of html.ini becomes the page skeleton and the element tree, and
 * how theme entries become CSS. The fixture opens a theme with the default layout, and each test
 * rewrites keys of that section, calls GenerateHTML or FillElementList again and looks at the
 * result. Ids and labels from outside must not change the structure of the page, and layouts that
 * refer to themselves or grow without bound must still end. The last tests call static functions
 * of the theme and need no fixture.
 */
#include "theme/uqxTheme.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKLog.h"
#include "support/FileBytes.h"
#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/ThemeFixture.h"
#include "support/ZanvoTest.h"

#include <QElapsedTimer>
#include <QStandardItem>
#include <QStandardItemModel>

namespace uqxThemeLayout_test {

namespace {

// Starts in the middle of a tag: it completes the nav element whose id has just been written and
// opens the two wrappers inside it.
const char *const kNavOpen = "class=\"navbar\"><div class=\"navbar-inner\"><div "
                             "class=\"container-fluid\">";

// The skeleton of the default layout; `button` is the collapse button with its face.
QString DefaultSkeleton(const QString &button)
{
    // In the second bar the right list comes first, then the button, then the collapsing block
    // with the left list, since the menu's list is moved to the end of its bar. The language
    // selector goes along because it shares that list. The third bar has no elements and leaves
    // only its end marker.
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
    // The side is the only part that depends on the direction: left for left to right, right for
    // right to left.
    return QStringLiteral("<button type=\"button\" class=\"btn btn-navbar collapsed\" "
                          "aria-label=\"Menu\" style=\"float:%1\" data-toggle=\"collapse\" "
                          "data-target=\".nav-collapse\"><span class=\"icon-bar\"></span>"
                          "<span class=\"icon-bar\"></span><span class=\"icon-bar\"></span>"
                          "</button>")
        .arg(QLatin1String(floatSide));
}

// The elements of a markup text in document order, as a browser builds them.
QStringList Tags(const QString &html)
{
    // Reads the markup with a real parser, so a value that breaks out of its comment or attribute
    // shows up as an additional element or a reported problem. The checks are non-fatal because
    // the fatal ones can't be used in a function that returns a value.
    const MarkupReport report = CheckMarkup(html);
    EXPECT_TRUE(report.ran) << report.error.toStdString();
    EXPECT_EQ(report.problems, QStringList()) << html.toStdString();
    QStringList tags;
    for (const MarkupReport::Element &e : report.elements)
        tags << e.tag;
    return tags;
}

// The element tree as one line per node: its depth in blanks and its label.
QString TreeText(const QStandardItemModel &tree)
{
    QString text;
    // The lambda calls itself through its own name, which needs a declared type; with auto it
    // could not be captured by reference here.
    const std::function<void(const QStandardItem *, int)> add = [&](const QStandardItem *node,
                                                                    int depth) {
        // One blank per level makes the depth searchable: Site has 0, Page 1, the page head 2, a
        // tool bar 3, its side 4 and the logo 5.
        text += QString(depth, QLatin1Char(' ')) + node->text() + QLatin1Char('\n');
        for (int i = 0; i < node->rowCount(); ++i)
            add(node->child(i), depth + 1);
    };
    for (int i = 0; i < tree.rowCount(); ++i)
        add(tree.item(i), 0);
    return text;
}

// Opens the default layout with a known button label and logging on. The log starts after the
// theme is open, so the tests read what their own calls report.
class ThemeLayoutTest : public ThemeLogTest
{
protected:
    void SetUp() override
    {
        ThemeTest::SetUp();
        // This text ends up in the aria-label of the collapse button, where the expected skeletons
        // look for it.
        site.messages.insert("Collapsed menu button label", "Menu");
        OpenTheme({{QStringLiteral("html.ini"), kDefaultLayoutIni}});
        startLog();
    }
    // Fills a new model each time, so the text shows the layout as the section holds it at that
    // moment.
    QString TreeOfLayout()
    {
        QStandardItemModel tree;
        theme->FillElementList(&tree);
        return TreeText(tree);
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
    // Without the menu there is nothing to collapse: the button and the wrapping block disappear,
    // and the left list returns to its place before the right one.
    theme->FHtmlIni->WriteString("Layout", "toolbar2_l", "langselect");
    const QString html = theme->GenerateHTML(false);
    // Also catches leftover markers such as MENU_START, which are for building the skeleton and
    // must not reach the page.
    EXPECT_FALSE(html.contains("MENU")) << qPrintable(html);
    EXPECT_FALSE(html.contains("collapse")) << qPrintable(html);
    EXPECT_TRUE(html.contains("<div class=\"container-fluid\"><ul id=\"toolbar2_l\" class=\"nav\">"
                              "<li><!--langselect--></li></ul><ul id=\"toolbar2_r\""))
        << qPrintable(html);

    // A menu in a right bar, in a region and in the content: only a left bar's button floats.
    theme->FHtmlIni->WriteString("Layout", "toolbar1_r", "sharebox|menu");
    // In the content area a region gets an inner span12 column, which the same region lacks in the
    // footer.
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
    // The footer lies inside the site, so this closes a circle. Both the markup and the tree must
    // come to an end instead of descending forever.
    theme->FHtmlIni->WriteString("Layout", "pagefoot", "toolbar3|site");
    const QString html = theme->GenerateHTML(false);
    EXPECT_TRUE(html.startsWith("<div id=\"site\"><div id=\"page\"><header>"));
    QStandardItemModel tree;
    theme->FillElementList(&tree);
    EXPECT_EQ(tree.rowCount(), 1);
}

TEST_F(ThemeLayoutTest, HostileLayoutIdsStayInsideTheirCommentOrAttribute)
{
    // An id is written into a comment as a placeholder, or into an id attribute as a region, and
    // each place has its own way of being broken. A comment ends not only at "-->" but also at
    // "--!>", and at once if its text starts with ">" or "->". The two marker names are words the
    // generator uses itself and must not be mistaken for its own.
    QList<HostileValue> ids = HostileValues();
    ids.append(HostileValue{"comment end", "--><script>alert(1)</script>"});
    ids.append(HostileValue{"comment end with bang", "--!><img src=x onerror=alert(1)>"});
    ids.append(HostileValue{"abrupt comment end", "><img src=x onerror=alert(1)>"});
    ids.append(HostileValue{"abrupt comment end after a hyphen", "-><img src=x onerror=alert(1)>"});
    ids.append(HostileValue{"trailing hyphens", "x--"});
    ids.append(HostileValue{"skeleton markers", "MENU_START"});
    ids.append(HostileValue{"skeleton markers", "MENU_END"});
    // Each id as a placeholder in a bar and in a region, and as a region of its own: the page
    // must hold the same elements as with an ordinary id.
    const auto skeleton = [&](const QString &id, bool region) {
        // The id goes into a bar, the footer and the page, so each skeleton holds it three times.
        // With `region` it also gets a key of its own, which makes it a container of the slider.
        theme->FHtmlIni->WriteString("Layout", "toolbar1_l", "logo|" + id);
        theme->FHtmlIni->WriteString("Layout", "pagefoot", "toolbar3|footerfat|footersmall|" + id);
        theme->FHtmlIni->WriteString("Layout", "page", "pagehead|pagecontent|pagefoot|" + id);
        if (region)
            theme->FHtmlIni->WriteString("Layout", id, "slider");
        const QString html = theme->GenerateHTML(false);
        // The other three keys are overwritten by the next call, but this one has a new name each
        // time and would otherwise stay behind.
        theme->FHtmlIni->DeleteKey("Layout", id);
        return html;
    };
    const QString plain = skeleton("plain", true);
    // References made with a harmless id. Element names are compared rather than text, because an
    // escaped id is rightly spelled differently.
    const QStringList region = Tags(plain);
    const QStringList placeholder = Tags(skeleton("plain", false));
    // Layout keys ignore letter case: "MENU" is the menu's own key, so it stays a placeholder.
    EXPECT_EQ(Tags(skeleton("MENU", false)), placeholder);
    for (const HostileValue &h : ids) {
        SCOPED_TRACE(h.what);
        // No key of an INI file holds "=": such an id can only be a placeholder.
        const bool asRegion = !h.value.contains('=');
        // The flag picks the matching reference below: a region adds its own elements, a
        // placeholder only a comment.
        const QString html = skeleton(h.value, asRegion);
        EXPECT_EQ(Tags(html), asRegion ? region : placeholder) << html.toStdString();
        // The menu still moves with its button to the end of its navigation bar.
        EXPECT_TRUE(html.contains("<li><!--langselect--></li></ul></div></div></div></nav>"
                                  "<!--end_toolbar2-->"))
            << html.toStdString();
    }
    // Ordinary ids are written as they are.
    EXPECT_EQ(plain.count("<div id=\"plain\"><!--slider--></div>"), 3) << plain.toStdString();
    const QString leaf = skeleton("plain", false);
    EXPECT_TRUE(leaf.contains("<li><!--logo--></li><li><!--plain--></li></ul>"))
        << leaf.toStdString();
}

TEST_F(ThemeLayoutTest, SelfReferencesAreRefusedOnTheirPathOnly)
{
    // Taken from the untouched layout. Each entry below, once its self-references are dropped, is
    // the default again, so the results must be identical.
    const QString skeleton = theme->GenerateHTML(false);
    const QString tree = TreeOfLayout();
    const struct
    {
        const char *key, *children;
    } cycles[] = {
        {"site", "site|page|site"},
        {"pagehead", "pagehead|toolbar1|toolbar2|pagehead"},
        {"toolbar2_l", "menu|toolbar2|langselect|toolbar2"},
    };
    for (const auto &c : cycles) {
        SCOPED_TRACE(c.children);
        const QString before = theme->FHtmlIni->ReadString("Layout", c.key, QString());
        theme->FHtmlIni->WriteString("Layout", c.key, c.children);
        // The limit covers both calls; it is wide, and meant for a descent that would not end in
        // any useful time.
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(theme->GenerateHTML(false), skeleton);
        EXPECT_EQ(TreeOfLayout(), tree);
        EXPECT_LT(timer.elapsed(), 5000);
        // Puts the key back so that each circle is tested alone.
        theme->FHtmlIni->WriteString("Layout", c.key, before);
    }
    // The log names the element that was refused, so a user can find the entry in the layout.
    EXPECT_TRUE(log().contains("\"site\"")) << log().toStdString();
    EXPECT_TRUE(log().contains("\"toolbar2\"")) << log().toStdString();

    // The same block twice side by side, and one block under two parents, is written twice.
    theme->FHtmlIni->WriteString("Layout", "pagehead", "toolbar1|toolbar1|toolbar2");
    theme->FHtmlIni->WriteString("Layout", "toolbar1_l", "logo|logo");
    const QString twice = theme->GenerateHTML(false);
    EXPECT_EQ(twice.count("<nav id=\"toolbar1\""), 2) << twice.toStdString();
    // Each of the two bars holds the pair once, which makes two pairs here and four logo nodes in
    // the tree below.
    EXPECT_EQ(twice.count("<li><!--logo--></li><li><!--logo--></li>"), 2) << twice.toStdString();
    QStandardItemModel model;
    theme->FillElementList(&model);
    // The blanks are the depth from TreeText, so this also proves that the bars sit at their usual
    // level.
    EXPECT_EQ(TreeText(model).count("\n   Tool bar 1\n"), 2) << TreeText(model).toStdString();
    EXPECT_EQ(TreeText(model).count("\n     Logo/Brand\n"), 4) << TreeText(model).toStdString();
}

TEST_F(ThemeLayoutTest, LayoutThatDoublesPerLevelEnds)
{
    // No element lies on its own path, yet each level doubles the one below.
    const QStringList known = {
        "page",       "pagehead",   "toolbar1",   "toolbar1_l", "toolbar1_r",  "toolbar2",
        "toolbar2_l", "toolbar2_r", "toolbar3",   "toolbar3_l", "toolbar3_r",  "pagecontent",
        "pagefoot",   "slider",     "topic",      "footerfat",  "footersmall", "logo",
        "sharebox",   "menu",       "langselect", "searchbox",  "button-cart", "button-login"};
    theme->FHtmlIni->WriteString("Layout", "site", "page|page");
    for (qsizetype i = 0; i + 1 < known.size(); ++i)
        theme->FHtmlIni->WriteString("Layout", known[i], known[i + 1] + "|" + known[i + 1]);
    // Adds 39 levels of unknown ids, which the markup follows although the tree doesn't. Together
    // that is 63 doublings, far beyond what could be written, so a limit on depth alone would not
    // help.
    for (int i = 1; i < 40; ++i)
        theme->FHtmlIni->WriteString("Layout", QString("x%1").arg(i),
                                     QString("x%1|x%1").arg(i + 1));
    theme->FHtmlIni->WriteString("Layout", "button-login", "x1");
    QElapsedTimer timer;
    timer.start();
    const QString html = theme->GenerateHTML(false);
    EXPECT_TRUE(html.startsWith("<div id=\"site\"><div id=\"page\">"))
        << html.left(200).toStdString();
    // However much is left out, the elements already opened must be closed.
    EXPECT_TRUE(html.endsWith("</div></div>")) << html.right(200).toStdString();
    TreeOfLayout();
    EXPECT_LT(timer.elapsed(), 10000);
    // Content that was cut must not vanish silently; the log has to mention it.
    EXPECT_TRUE(log().contains("layout")) << log().toStdString();
}

TEST_F(ThemeLayoutTest, CollapseLabelIsEscapedForItsPlace)
{
    // The label is written twice, and each place has its own rules: inside the attribute the
    // quotes must be escaped, in the text of the button they may stay.
    site.messages.insert("Collapsed menu button label", "Say \"hi\" <b>&'");
    // This style puts the label itself on the button in place of the three bars.
    theme->SetDropMenuStyle("text");
    const QString html = theme->GenerateHTML(false);
    EXPECT_TRUE(html.contains("aria-label=\"Say &quot;hi&quot; &lt;b&gt;&amp;&apos;\" style="))
        << qPrintable(html);
    EXPECT_TRUE(html.contains("<span style=\"color:gray;text-shadow:none\">Say \"hi\" "
                              "&lt;b&gt;&amp;'</span></button>"))
        << qPrintable(html);
}

TEST_F(ThemeLayoutTest, HostileCollapseLabelsStayText)
{
    theme->SetDropMenuStyle("text");
    // The reference is made with the plain label from SetUp, before the loop replaces it.
    const QStringList expected = Tags(theme->GenerateHTML(false));
    for (const HostileValue &h : HostileValues()) {
        SCOPED_TRACE(h.what);
        site.messages.insert("Collapsed menu button label", h.value);
        // A line break of the label is shown as one.
        QStringList tags = Tags(theme->GenerateHTML(false));
        // Line breaks are allowed to differ; every other element must match the reference.
        tags.removeAll("br");
        EXPECT_EQ(tags, expected);
    }
}

TEST(ThemeCss, Ini2Css)
{
    struct Case
    {
        const char *ini;
        bool rtl;
        const char *css;
    };
    // A section line closes the block before it and opens its own, so even the first one starts
    // with "}". Double parentheses stand for the square brackets of a selector, which would end
    // the section name. A line is split at its first "=", so the second in "a=b" survives. From
    // right to left the side names swap, and so do the second and fourth margin values: 1 2 3 4
    // becomes 1 4 3 2.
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
    // The old notation names the side a gradient starts from, the standard one the side it runs
    // to, so "top" becomes "to bottom". Old angles count counter-clockwise from the right, which
    // turns 45deg into "to top right". A gradient that already uses "to" stays as it is, and so
    // does one in the background shorthand.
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
        // The function changes its argument in place, so every case works on its own copy.
        QString text = QString::fromLatin1(rule);
        TQxTheme::AddVendorPrefix(text);
        EXPECT_EQ(text, rewritten) << rule;
    }
}

} // namespace uqxThemeLayout_test
