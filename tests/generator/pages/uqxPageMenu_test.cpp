/*
 * Builds small sites from XML text and compares the main menu and language selector made for their
 * pages with the expected markup. The static helpers write topics, names, groups and menu
 * paragraphs; the fixture's open turns them into a site and a generator, and menu or selector runs
 * the builder for one page. Exact strings pin order and active marks, while the markup checker
 * judges whole menus, also with hostile stored names. The generator works on the site and keeps a
 * menu between pages, so each open drops the old generator before it replaces the site.
 */
#include "generator/pages/uqxPageMenu.h"

#include "SharedUni/sNKXML.h"
#include "generator/pages/uqxPageRun.h"
#include "generator/pages/uqxPageWidgets.h"
#include "generator/uqxDesignKey.h"
#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include "support/FileBytes.h"
#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <stdexcept>

namespace uqxPageMenu_test {

// Puts general and items into the topic as they are, so callers must hand over finished XML. The
// four values go in through one arg call, which replaces all places in a single pass: a "%1"
// inside a stored value is not taken for a placeholder.
static QString T(const char *uid, const char *type, const QString &general,
                 const QString &items = QString())
{
    return QStringLiteral("<topic uid=\"%1\" type=\"%2\"><general>%3</general><data><items>%4"
                          "</items></data></topic>")
        .arg(QLatin1String(uid), QLatin1String(type), general, items);
}

// Escapes the name for XML, so a test may pass any text and the site still loads it as that text.
static QString Name(const QString &name)
{
    return QStringLiteral("<name>") + XmlText(name) + QStringLiteral("</name>");
}

// A line break in the value parts the group from its sub-group: "Products\r\nShoes" is the
// sub-group Shoes of Products.
static QString Group(const QString &group)
{
    return QStringLiteral("<groupname>") + XmlText(group) + QStringLiteral("</groupname>");
}

// One enabled item with paragraphs b1, b2, ...; those in `inMenu` (1-based) are in the main menu.
static QString Paragraphs(int count, QList<int> inMenu, const QString &menuName = QString())
{
    QString brickvals;
    for (int n = 1; n <= count; ++n) {
        // The uid doubles as the anchor that the menu links to, so paragraph 2 is expected under
        // "#b2".
        brickvals += QStringLiteral("<brickval uid=\"b%1\">").arg(n);
        // Without a menu name each listed paragraph is called after its number, as P2 for n = 2. A
        // given name is escaped and shared by all listed paragraphs.
        if (inMenu.contains(n))
            brickvals +=
                QStringLiteral("<inmainmenu>1</inmainmenu><sitemenu><name>%1</name>"
                               "</sitemenu>")
                    .arg(menuName.isEmpty() ? QStringLiteral("P%1").arg(n) : XmlText(menuName));
        brickvals += QStringLiteral("</brickval>");
    }
    return QStringLiteral("<item uid=\"i1\"><brickvals>") + brickvals +
           QStringLiteral("</brickvals></item>");
}

// Holds one site and one generator at a time. A test may call open repeatedly; topic pointers and
// menus taken before belong to the earlier site.
class MenuTest : public SiteTest
{
protected:
    // The generator was built on the site, so it goes before the base class takes its own things
    // down.
    void TearDown() override
    {
        gen.reset();
        SiteTest::TearDown();
    }
    // Loads a fresh site in the given mode; `more` is put beside the general element, for settings
    // that are not topics.
    void open(const QString &topics, const QString &mode = QStringLiteral("publish"),
              const QString &more = QString())
    {
        // The assignment below destroys the old site, which the old generator still refers to.
        gen.reset();
        site = openSite(QStringLiteral("<general><lcid>1033</lcid></general>") + more +
                        QStringLiteral("<topics>") + topics + QStringLiteral("</topics>"));
        gen = std::make_unique<TQxGenerator>(*site, mode);
    }
    // The site keeps the topic; the pointer is good until the next open, or until the topic is
    // taken out of the list.
    TQxTopic *topic(const char *uid) const { return site->GetTopicFromUID(QLatin1String(uid)); }
    // The page type comes from the caller and not from the topic, so a topic stored as "page" can
    // be tried as an album page too.
    QString menuOf(const TQxPageRef &page, const QString &type = QStringLiteral("page"))
    {
        TQxPageRun run(*gen);
        run.topic = page;
        run.sTopicType = type;
        return BuildMainMenu(run);
    }
    QString menu(const char *uid, const QString &type = QStringLiteral("page"))
    {
        return menuOf(TQxPageRef(topic(uid)), type);
    }
    // The link start of a topic's entry as the menu writes it outside design mode.
    QString a(const char *uid, const QString &anchor = QString())
    {
        // The index file name is removed from the address before the anchor is joined, so the
        // expected link follows the same rule as the menu. For "g" and "b2" the result ends in
        // `#b2">`, ready for the entry's text.
        return QStringLiteral("<a href=\"") +
               site->RemoveIndexFilename(gen->PageFN(TQxPageRef(topic(uid)))) +
               (anchor.isEmpty() ? QString() : u'#' + anchor) + QStringLiteral("\">");
    }

    // Declared before the generator: members are destroyed in reverse order, so the generator goes
    // first here as well.
    std::unique_ptr<TQxSite> site;
    std::unique_ptr<TQxGenerator> gen;
};

// Entries are counted, not topics: one topic with one listed paragraph makes two entries and gets
// a menu, while two topics of which one hides its button make a single entry and get none.
TEST_F(MenuTest, FewerThanTwoEntriesGiveNoMenu)
{
    struct Case
    {
        const char *what;
        QString topics;
        const char *pageType;
        bool menu;
    } cases[] = {
        {"one topic", T("a", "page", Name("A")), "page", false},
        {"two topics", T("a", "page", Name("A")) + T("b", "page", Name("B")), "page", true},
        {"one topic and a menu paragraph", T("a", "page", Name("A"), Paragraphs(2, {2})), "page",
         true},
        // Paragraph entries count only on the pages of page topics.
        {"menu paragraph on an album page", T("a", "page", Name("A"), Paragraphs(2, {2})), "album",
         false},
        // The first paragraph is the page itself: its flag lists nothing.
        {"first paragraph flagged", T("a", "page", Name("A"), Paragraphs(2, {1})), "page", false},
        {"hidden menu button",
         T("a", "page", Name("A")) +
             T("b", "page", Name("B") + "<hidemenubutton>1</hidemenubutton>"),
         "page", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        open(c.topics);
        // An empty string stands for no menu, so the test compares whether there is text at all.
        EXPECT_EQ(!menu("a", QLatin1String(c.pageType)).isEmpty(), c.menu);
    }

    // The frame loses the menu's list item with it.
    open(T("a", "page", Name("A")));
    TQxPageRun run(*gen);
    run.topic = TQxPageRef(topic("a"));
    run.sTopicType = "page";
    // The marker stands alone in its list item. With a single topic there is no menu to put there,
    // and leaving the item would show an empty entry before "x".
    QString frame = "<ul><li><!--menu--></li><li>x</li></ul>";
    PutMainMenu(run, frame);
    EXPECT_EQ(frame, "<ul><li>x</li></ul>");
}

// A group stands where its first topic stands and gathers later topics of the same name. Here "a"
// opens Products, "d" opens Shoes within it and "f" joins Shoes, so "f" comes before "e" although
// "e" is earlier in the list.
TEST_F(MenuTest, GroupsAndSubGroupsKeepListOrder)
{
    open(T("a", "page", Name("A") + Group("Products")) + T("b", "page", Name("B")) +
         T("c", "page", Name("C") + Group(" Products ")) +
         T("d", "page", Name("D") + Group("Products\r\nShoes")) +
         T("e", "page", Name("E") + Group("Products")) +
         T("f", "page", Name("F") + Group("Products\r\nShoes")) +
         T("g", "page", Name("G"), Paragraphs(3, {2, 3})));
    // The opener of a top-level group; the sub-group's opener is written out below, since it has
    // another form and no arrow.
    const QString dropDown = "<a href=\"#\" class=\"dropdown-toggle\" data-toggle=\"dropdown\">";
    const QString expected =
        "<ul id=\"mainmenu\" class=\"nav\">"
        "<li class=\"dropdown\">" +
        dropDown +
        "Products&nbsp;<small>&#9660;</small></a><ul class=\"dropdown-menu\">"
        "<li>" +
        a("a") +
        "A</a></li>"
        "<li class=\"dropdown-submenu\"><a href=\"#\" tabindex=\"-1\">Shoes</a>"
        "<ul class=\"dropdown-menu\"><li>" +
        a("d") + "D</a></li><li>" + a("f") +
        "F</a></li>"
        "</ul></li>"
        "<li>" +
        a("e") +
        "E</a></li>"
        "</ul></li>"
        "<li>" +
        a("b") +
        "B</a></li>"
        // " Products " is a group of its own, shown trimmed.
        "<li class=\"dropdown\">" +
        dropDown +
        "Products&nbsp;<small>&#9660;</small></a><ul class=\"dropdown-menu\">"
        "<li>" +
        a("c") +
        "C</a></li></ul></li>"
        "<li class=\"active\">" +
        a("g") +
        "G</a></li>"
        "<li>" +
        a("g", "b2") + "P2</a></li><li>" + a("g", "b3") +
        "P3</a></li>"
        "</ul>";
    // The page is that of "g", so only its topic entry is active. Its paragraphs 2 and 3 follow as
    // entries of the same level, without a mark.
    EXPECT_EQ(menu("g"), expected);
    EXPECT_FALSE(menu("g").contains("<!--"));
    // A group is an item of the menu's list, its entries a list of that item.
    const MarkupReport report = CheckMarkup(menu("g"));
    ASSERT_TRUE(report.ran) << report.error.toStdString();
    EXPECT_EQ(report.problems, QStringList());
}

// The mark of a drop-down depends on two names: that of the topic which opens it and that of the
// page's topic. Opener "A" with page "A\r\nB" is marked, opener "A\r\nB" with page "A" is not.
TEST_F(MenuTest, ActiveMarks)
{
    struct Case
    {
        const char *what;
        const char *opener; // group name of the topic that opens the drop-down
        const char *page;   // group name of the page's topic
        bool active;
    } cases[] = {
        {"same group", "A", "A", true},
        {"page in a sub-group", "A", "A\r\nB", true},
        // The page's group is compared with the opener's whole name.
        {"opener with a sub-group", "A\r\nB", "A", false},
        {"other group", "A", "C", false},
        {"page without group", "A", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Topic "o" comes first, so its group opens the menu and the check can look at the very
        // start of the text. Topic "q" is an ungrouped entry besides.
        open(T("o", "page", Name("O") + Group(c.opener)) +
             T("p", "page", Name("P") + Group(c.page)) + T("q", "page", Name("Q")));
        TQxPageRun run(*gen);
        run.topic = TQxPageRef(topic("p"));
        run.sTopicType = "page";
        const QString html = BuildMainMenu(run);
        EXPECT_EQ(html.startsWith("<ul id=\"mainmenu\" class=\"nav\">"
                                  "<li class=\"dropdown active\">"),
                  c.active);
        // A page without a group has a top-level entry of its own, which takes the mark in place
        // of the drop-down.
        if (QLatin1String(c.page).isEmpty()) {
            EXPECT_TRUE(html.contains("<li class=\"active\">" + a("p") + "P</a>"));
        }
    }

    // A special page marks nothing; a group's entry is active on its articles' pages.
    open(T("o", "page", Name("O") + Group("A")) +
         T("g", "group", Name("G") + "<grouptype>portal</grouptype>") +
         T("x", "page", Name("X") + "<parenttopicuid>g</parenttopicuid>"));
    EXPECT_FALSE(menuOf(TQxPageRef::Special(2)).contains("active"));
    EXPECT_TRUE(menu("x").contains("<li class=\"active\">" + a("g") + "G</a>"));
    // The page's own entry inside a drop-down gets no mark of this form, although the page is
    // shown.
    EXPECT_FALSE(menu("o").contains("<li class=\"active\">"));
}

// Topics with a parent are listed only when that parent is a group of type "article", and then
// only if they have a group name. "x" has one and "y" has none, so the two tell both conditions
// apart.
TEST_F(MenuTest, ArticlesOfArticleGroupsOnly)
{
    const QString articles = "<parenttopicuid>g</parenttopicuid>";
    struct Case
    {
        const char *groupType;
        bool listed;
    } cases[] = {{"article", true}, {"portal", false}, {"blog", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.groupType);
        open(T("g", "group", Name("G") + "<grouptype>" + c.groupType + "</grouptype>") +
             T("x", "page", Name("X") + Group("News") + articles) +
             T("y", "page", Name("Y") + articles) + T("z", "page", Name("Z")));
        // The menu is taken for "z", which keeps the entry of "x" free of an active mark and lets
        // the plain list item be compared.
        const QString html = menu("z");
        EXPECT_EQ(html.contains("<li>" + a("x") + "X</a></li>"), c.listed);
        EXPECT_EQ(html.contains(">News&nbsp;"), c.listed);
        // Without a group name an article has no entry of its own.
        EXPECT_FALSE(html.contains(a("y")));
    }

    // A parent uid that names no topic leaves the topic at the top level.
    open(T("x", "page", Name("X") + "<parenttopicuid>gone</parenttopicuid>") +
         T("z", "page", Name("Z")));
    EXPECT_TRUE(menu("z").contains("<li>" + a("x") + "X</a></li>"));
}

TEST_F(MenuTest, DesignModeHookAndUnderConstruction)
{
    // The four topics hold list positions 0 to 3, which the hooks below are expected to carry. "b"
    // is under construction, so it appears in design mode only.
    const QString topics = T("a", "page", Name("A")) +
                           T("b", "page", Name("B") + "<underconstruction>1</underconstruction>") +
                           T("c", "page", Name("C") + Group("Grp"), Paragraphs(2, {2})) +
                           T("d", "page", Name("D"), Paragraphs(2, {2}));
    open(topics);
    // Outside design mode the unfinished topic is left out and no entry has a click handler.
    EXPECT_FALSE(menu("a").contains(">B</a>"));
    EXPECT_FALSE(menu("a").contains("onclick"));

    open(topics, "design");
    const QString html = menu("a");
    // The list holds only its items: its toolbar stands beside it in the editable box.
    EXPECT_TRUE(
        html.startsWith("<div class=\"lve-editable lve-menu\"><div class=\"lve-toolbar\">"));
    EXPECT_TRUE(html.contains("</div><ul id=\"mainmenu\" class=\"nav\"><li"));
    EXPECT_TRUE(html.endsWith("</ul></div>"));
    const MarkupReport report = CheckMarkup(html, {}, {"svg", "path"}, {"xmlns", "viewbox", "d"});
    ASSERT_TRUE(report.ran) << report.error.toStdString();
    EXPECT_EQ(report.problems, QStringList());
    // The hook is the program's handler: it carries the page's key.
    const QString mark = PageKeyMark(gen->PageKey());
    // Starts with the quote that closes the href attribute, so href plus hook makes one complete
    // opening tag. The number is the topic's position in the list.
    const auto hook = [&mark](int i) {
        return "\" data-znv-onclick=\"" + mark +
               QStringLiteral("javascript:if(window.event.ctrlKey){appmsg('edit_menu:"
                              "%1');return false;}\">")
                   .arg(i);
    };
    // Leaves the href attribute open for the hook to close, unlike the fixture's a(); the anchor
    // is passed with its "#".
    const auto href = [&](const char *uid, const QString &anchor = QString()) {
        return "<a href=\"" + site->RemoveIndexFilename(gen->PageFN(TQxPageRef(topic(uid)))) +
               anchor;
    };
    EXPECT_TRUE(html.contains(href("a") + hook(0) + "A</a>"));
    EXPECT_TRUE(html.contains(href("b") + hook(1) + "B</a>"));
    EXPECT_TRUE(html.contains(href("c") + hook(2) + "C</a>"));
    EXPECT_TRUE(html.contains(href("d") + hook(3) + "D</a>"));
    EXPECT_TRUE(html.contains(href("d", "#b2") + hook(3) + "P2</a>"));
    // A grouped topic lists no paragraphs.
    EXPECT_FALSE(html.contains(href("c", "#b2")));
    // Four topics and the one listed paragraph of "d" make five hooks. The paragraph shares number
    // 3 with its topic, as the checks above show.
    EXPECT_EQ(html.count("window.event.ctrlKey"), 5) << html.toStdString();
}

TEST_F(MenuTest, StoredNamesAreEscaped)
{
    // The menus are gathered first and checked in one call. The second list keeps a description at
    // the same index, for the trace of a failure.
    QStringList menus;
    QList<const char *> whats;
    for (const HostileValue &h : HostileValues()) {
        // Each value is tried in every place where the menu shows stored text: topic name,
        // paragraph name, group, sub-group and the address of an external link.
        open(T("a", "page", Name(h.value), Paragraphs(2, {2}, h.value)) +
             T("b", "page", Name(h.value) + Group(h.value)) +
             T("c", "page", Name("C") + Group("G\r\n" + h.value)) +
             T("d", "external", Name("D") + "<title>" + XmlText(h.value) + "</title>"));
        // Each menu is wrapped in a whole document, so that the checker reads it as a page's
        // content.
        menus << "<!DOCTYPE html><html><body>" + menu("a") + "</body></html>";
        whats << h.what;
    }
    // An external link's address that keeps its scheme since it holds "://".
    open(T("a", "page", Name("A")) +
         T("d", "external", Name("D") + "<title>javascript://%0Aalert(1)</title>"));
    menus << "<!DOCTYPE html><html><body>" + menu("a") + "</body></html>";
    whats << "script address with a scheme separator";
    const QList<MarkupReport> reports = CheckMarkups(menus);
    // The loop below uses one index for reports and descriptions, so unequal lengths have to stop
    // the test here.
    ASSERT_EQ(reports.size(), menus.size());
    for (qsizetype i = 0; i < reports.size(); ++i) {
        SCOPED_TRACE(whats.at(i));
        ASSERT_TRUE(reports.at(i).ran) << reports.at(i).error.toStdString();
        EXPECT_TRUE(reports.at(i).problems.isEmpty())
            << reports.at(i).problems.join('\n').toStdString();
    }
}

// The first page builds the menu and later pages take it from the generator's FMenuCache, yet the
// active marks must still be those of the page asked for.
TEST_F(MenuTest, PagesReuseTheGenerationsMenu)
{
    open(T("a", "page", Name("A") + Group("Grp")) + T("b", "page", Name("B") + Group("Grp")) +
         T("c", "page", Name("C"), Paragraphs(2, {2})));
    const QString first = menu("a");
    const QString second = menu("c");
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.contains("dropdown active"));
    EXPECT_TRUE(second.contains("<li class=\"active\">" + a("c") + "C</a>"));

    // A change of the site made during the generation does not reach its later pages ...
    topic("c")->SetTopicName("Changed");
    EXPECT_EQ(menu("c"), second);
    // ... and the menu built anew matches the kept one but for that change.
    gen->FMenuCache.reset();
    // The cache was dropped just before, so this menu is built from the site as it is now and
    // shows the new name.
    QString fresh = menu("c");
    // replace changes `fresh` in place; with the name put back, any remaining difference would be
    // one between a kept and a new menu.
    EXPECT_EQ(fresh.replace(">Changed</a>", ">C</a>"), second);
    // Both steps are needed: the menu kept since the last call still holds "Changed", so restoring
    // the name alone would not bring back the first result.
    topic("c")->SetTopicName("C");
    gen->FMenuCache.reset();
    EXPECT_EQ(menu("a"), first);

    // A topic taken out of the site meanwhile is not linked by the kept menu.
    const QString gone = a("b");
    // Index 1 is "b", the second topic. The pointer holds the extracted topic until the test ends,
    // while the kept menu was built when it was still in the list.
    std::unique_ptr<TQxTopic> b(site->FTopicList->Extract(1));
    const QString later = menu("c");
    EXPECT_TRUE(later.contains(a("a")));
    EXPECT_FALSE(later.contains(gone));
}

// Adds a site with the languages ar and nb beside English, and a data folder whose flags the test
// chooses.
class LanguageMenuTest : public MenuTest
{
protected:
    void openLanguages(const QString &mode, bool icons, bool labels)
    {
        open(T("a", "page", Name("A")), mode,
             QStringLiteral("<multilingual><enabled>1</enabled><langicons><used>%1</used>"
                            "<label>%2</label></langicons><languages><ar/><nb/></languages>"
                            "</multilingual>")
                 .arg(icons ? 1 : 0)
                 .arg(labels ? 1 : 0));
    }
    // English is passed as the current language, so it heads the selector and the other two are
    // the ones to switch to.
    QString selector()
    {
        TQxPageRun run(*gen);
        run.topic = TQxPageRef(topic("a"));
        run.sTopicType = "page";
        return BuildLanguageMenu(run, "en");
    }
    // A data folder of the test's own whose flags are those named.
    void useFlags(const QStringList &codes)
    {
        // The folder names are joined by plain concatenation, hence the closing slash.
        main.dataDir = filePath("data") + '/';
        const QString flags = main.dataDir + "templates/images/flags/";
        QDir().mkpath(flags);
        for (const QString &code : codes)
            WriteBytes(flags + code + ".svg", "<svg/>");
    }
    QString outputFlag(const QString &code) const
    {
        return site->OutputDir() + "_frame/" + code + ".svg";
    }
};

// The flag files are en, ar and no: the language nb is expected to use no.svg, never a file of its
// own name.
TEST_F(LanguageMenuTest, IconsAndLabels)
{
    useFlags({"en", "ar", "no"});
    struct Case
    {
        bool icons, labels;
        QStringList present, absent;
    } cases[] = {
        {false,
         true,
         {"data-toggle=\"dropdown\">English&nbsp;<small>&#9660;</small></a>",
          "<ul class=\"dropdown-menu\">", " class=\"active\">English</a>"},
         {"<img", " title="}},
        {true,
         true,
         {" style=\"margin-right:8px\"><img src=\"_frame/en.svg\" class=\"langflg\" "
          "alt=\"English\">English&nbsp;</a>",
          "<img src=\"_frame/no.svg\""},
         {"&#9660;", "langmnu", " title="}},
        // Icons without labels: the flag alone with the name as its title, and no arrow.
        {true,
         false,
         {" style=\"margin-right:8px\" title=\"English\"><img src=\"_frame/en.svg\" "
          "class=\"langflg\" alt=\"English\"></a>",
          "<ul class=\"dropdown-menu langmnu\">",
          "return(false)\" title=\"العربية\"><img src=\"_frame/ar.svg\" "
          "class=\"langflg\" alt=\"العربية\"></a>"},
         {"&#9660;", "&nbsp;", "_frame/nb.svg"}},
    };
    for (const Case &c : cases) {
        // Numbers the cases by their switches: 1 is labels only, 2 icons only and 3 both.
        SCOPED_TRACE(c.icons * 2 + c.labels);
        openLanguages("publish", c.icons, c.labels);
        const QString html = selector();
        EXPECT_TRUE(html.startsWith("<div id=\"langselect\" class=\"dropdown\">"))
            << html.toStdString();
        EXPECT_TRUE(html.endsWith("</ul></div>"));
        EXPECT_TRUE(html.contains("<li class=\"divider\"><!----></li>"));
        // One handler each for ar and nb; the entry of the current language has none.
        EXPECT_EQ(html.count("onclick=\"onChangeSiteLang(this.href);return(false)\""), 2);
        for (const QString &text : c.present)
            EXPECT_TRUE(html.contains(text)) << text.toStdString() << "\n" << html.toStdString();
        for (const QString &text : c.absent)
            EXPECT_FALSE(html.contains(text)) << text.toStdString();
    }
}

TEST_F(LanguageMenuTest, FlagsAreCopiedOncePerLanguageOutsideDesignMode)
{
    useFlags({"en", "no"});
    openLanguages("design", true, true);
    // The markup is not looked at here; the call is made for its side effect, which in design mode
    // must not include a copied flag.
    selector();
    EXPECT_FALSE(QFileInfo::exists(outputFlag("no")));

    openLanguages("publish", true, true);
    QDir().mkpath(site->OutputDir() + "_frame");
    // Two rules in one result: nb takes the flag of no, and the name is cut at its bracket, so
    // "Norsk (bokmål)" becomes "Norsk " with the space kept.
    EXPECT_EQ(GetLangFlagHtml(*gen, "nb", "Norsk (bokmål)", true),
              "<img src=\"_frame/no.svg\" class=\"langflg\" alt=\"Norsk \">Norsk ");
    EXPECT_TRUE(QFileInfo::exists(outputFlag("no")));
    EXPECT_FALSE(QFileInfo::exists(outputFlag("nb")));
    // Looked for once: a flag removed afterwards is not copied again by the same generation.
    QFile::remove(outputFlag("no"));
    // The earlier call was for nb and this one is for no. Both lead to the same flag, so the
    // second must not look for it again.
    GetLangFlagHtml(*gen, "no", "Norsk", true);
    EXPECT_FALSE(QFileInfo::exists(outputFlag("no")));
    // A language without a flag still gets its picture tag.
    EXPECT_TRUE(GetLangFlagHtml(*gen, "ar", "x", false).startsWith("<img src=\"_frame/ar.svg\""));
    EXPECT_FALSE(QFileInfo::exists(outputFlag("ar")));
}

TEST_F(LanguageMenuTest, FailedFlagCopyReachesTheCaller)
{
    useFlags({"en"});
    openLanguages("publish", true, true);
    // "_frame" taken by a file: the flag cannot be written into it.
    QDir().mkpath(site->OutputDir());
    // remove takes away a file and removeRecursively a folder, so whichever an earlier run left,
    // the name is free for the file written next.
    QFile::remove(site->OutputDir() + "_frame");
    QDir(site->OutputDir() + "_frame").removeRecursively();
    WriteBytes(site->OutputDir() + "_frame", "x");
    // The failed copy must come out of the menu builder as an exception and not end in a selector
    // without its flag.
    EXPECT_THROW(selector(), std::runtime_error);
}

} // namespace uqxPageMenu_test
