/*
 * Checks how a page's body is put into its frame, how links, scripts and collected code are filled
 * in, and how the result is written to a file. The fixture's merge runs the steps of MergePhases
 * in order on a small frame, lets a test replace named steps by probes, and returns the lists, the
 * page text and the file. Other tests call the list methods or MergeWithFrame directly. OPEN comes
 * first in most tests, since it makes a new site, generator and topic; settings and the
 * generator's collected code are set after it and before the merge.
 */
#include "generator/pages/uqxPageMerge.h"

#include "generator/pages/uqxPageLibraries.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "generator/pages/uqxPagePhases.h"
#include "generator/pages/uqxPageRun.h"
#include "generator/uqxDesignKey.h"

#include "support/FileFaults.h"
#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/ParagraphFixture.h"
#include "support/ThemeFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <functional>

#include <unistd.h>

namespace uqxPageMerge_test {

// A frame with every marker the merge fills, and dividers that part the page's tail into the
// script list, the code element and the ready element.
static const QString Frame =
    "<!DOCTYPE html><html><head><title>t</title><!--PRELOAD--><!--CSS-INCLUDES--></head>"
    "<body><div id=\"page\"><!--topic--></div><hr "
    "id=\"tail\"><!--JS-INCLUDES--><hr><!--JS-DOCCODE--><hr>"
    "<!--JS-DOCREADY--></body></html>";

// The tags of the libraries as preview and published pages load them from the output folder.
// Design pages add a nonce, and a page using outside libraries gets another jQuery address.
static const QString JQuery = "<script src=\"_scripts/jquery/jquery.min.js\"></script>";
static const QString JQueryUI = "<script src=\"_scripts/jquery/ui/jquery.ui.min.js\"></script>";
static const QString Bootstrap = "<script src=\"_scripts/bootstrap/js/bootstrap.min.js\"></script>";

// A step of the merge replaced by the test's own.
struct Probe
{
    // Compared by text with the names of the merge's steps. A name that matches no step leaves the
    // probe unrun without any failure, so a test should also check that its probe was reached.
    const char *phase;
    std::function<void(TQxPageMerge &)> run;
};

// What one merge gave: the lists, the page text and the file written.
struct Merged
{
    // Copies of the merge's lists after its last step, one complete tag or line of the head for
    // each entry.
    QStringList links, scripts;
    QString page, file;
    bool written = false;
};

// Runs merges on the current site. The members below the methods are the switches of a test: the
// page to merge, whether it is protected, and whether the content rules take part.
class PageMergeTest : public ParagraphTest
{
protected:
    // Runs every step of the merge on the body, with `frame` in place of the frame builder's
    // and the probes in place of the steps they name.
    Merged merge(const QString &body, const QString &headExtra = QString(),
                 const QString &frame = Frame, const QList<Probe> &probes = {})
    {
        TQxPageRun run(*gen);
        run.topic = page;
        run.bIsProtected = isProtected;
        // Each merge writes to the same file of the test's folder, so a later merge of one test
        // replaces the earlier result.
        TQxPageMerge m(run, body, filePath("page.html"), QString(), QString(), headExtra);
        for (const TQxMergePhase &phase : MergePhases()) {
            // The names are compared as string views, by their text and not by pointer. The frame
            // step is left out before the probes are looked at, so it cannot be probed.
            if (phase.Name == std::string_view("frame")) {
                m.Frame = frame;
                continue;
            }
            // The same holds for these two steps when the content rules are off: a probe for them
            // would not run.
            if (!contentRules && (phase.Name == std::string_view("content scripts") ||
                                  phase.Name == std::string_view("late content code")))
                continue;
            auto probe = std::find_if(probes.begin(), probes.end(), [&](const Probe &p) {
                return phase.Name == std::string_view(p.phase);
            });
            if (probe != probes.end())
                probe->run(m);
            else
                phase.Run(m);
        }
        // The file is read back from disk, so a test can tell the text in memory from what was
        // written, as with the guard of a protected page.
        return {m.Links, m.Scripts, m.Page, QString::fromUtf8(ReadFileBytes(m.FileName)),
                m.bWritten};
    }
    // The page's tail parted by the frame's dividers: script list, code element, ready element.
    static QStringList Tail(const QString &page)
    {
        // For `<hr id="tail">S<hr>C<hr>R</body>` the parts are S, C and R. split keeps empty
        // parts, so a missing code element gives an empty string and the ready element stays at
        // index 2. The frame has to hold the tail divider.
        static const QString start = "<hr id=\"tail\">";
        const qsizetype from = page.indexOf(start) + start.size();
        return page.mid(from, page.indexOf("</body>") - from).split("<hr>");
    }

    TQxPageRef page;
    bool isProtected = false;
    // The content rules add files and code of their own; tests of the merge's own steps leave
    // them out.
    bool contentRules = true;
};

// A one-topic site in mode, the page being the topic's.
#define OPEN(mode)                                                                                 \
    do {                                                                                           \
        open(Topic("page", {}, {}), mode);                                                         \
        UseDefaultLayout(*site->FNewTheme);                                                        \
        page = topic;                                                                              \
    } while (false)

TEST_F(PageMergeTest, FileLists_HoldEachFileOnceInTheFormOfItsKind)
{
    OPEN("preview");
    TQxPageRun run(*gen);
    // Only the two lists are used here, so the merge gets no body, file name or head and no step
    // is run.
    TQxPageMerge m(run, {}, {}, {}, {}, {});
    struct
    {
        QString url;
        bool added;
    } scripts[] = {
        {"_scripts/a.js", true},
        {"_scripts/a.js", false},
        {"https://cdn.example/player/Player.MJS", true},
        {"https://cdnjs.cloudflare.com/ajax/libs/jquery/1.12.4/jquery.min.js", true},
        // An address from the author's head may hold any character; it stays in its attribute.
        {"b.js?x=1&y=\"2\"", true},
        {"b.js?x=1&y=\"2\"", false},
    };
    // The address decides the form: an .mjs ending in either case makes a module, a known library
    // address gets its integrity value, and other addresses are plain. Six calls leave four tags,
    // as two repeat an address.
    for (const auto &c : scripts)
        EXPECT_EQ(m.AddScript(c.url, false), c.added) << c.url.toStdString();
    EXPECT_EQ(m.Scripts,
              QStringList({"<script src=\"_scripts/a.js\"></script>",
                           "<script src=\"https://cdn.example/player/Player.MJS\" "
                           "type=\"module\"></script>",
                           "<script src=\"https://cdnjs.cloudflare.com/ajax/libs/jquery/1.12.4/"
                           "jquery.min.js\" integrity=\"" +
                               JQueryIntegrity() + "\" crossorigin=\"anonymous\"></script>",
                           "<script src=\"b.js?x=1&amp;y=&quot;2&quot;\"></script>"}));

    // The second call names the same file without a medium. It counts as a repetition, so the
    // first tag stays with its "screen".
    EXPECT_TRUE(m.AddStyleSheet("_scripts/c.css", "screen"));
    EXPECT_FALSE(m.AddStyleSheet("_scripts/c.css"));
    EXPECT_TRUE(m.AddStyleSheet(
        "https://cdnjs.cloudflare.com/ajax/libs/font-awesome/4.7.0/css/font-awesome.min.css"));
    EXPECT_EQ(m.Links,
              QStringList({"<link rel=\"stylesheet\" media=\"screen\" href=\"_scripts/c.css\">",
                           "<link rel=\"stylesheet\" href=\"https://cdnjs.cloudflare.com/ajax/libs/"
                           "font-awesome/4.7.0/css/font-awesome.min.css\" integrity=\"" +
                               FontAwesomeIntegrity() + "\" crossorigin=\"anonymous\">"}));
}

TEST_F(PageMergeTest, VersionedScripts_CarryAFreshRandomQueryInDesignPagesOnly)
{
    for (const char *mode : {"design", "preview", "publish"}) {
        SCOPED_TRACE(mode);
        OPEN(mode);
        QStringList lists;
        // Two merges on one generator, as for two pages of a generation: the query has to differ
        // between them in design mode and be missing in the other modes.
        for (int i = 0; i < 2; ++i) {
            TQxPageRun run(*gen);
            TQxPageMerge m(run, {}, {}, {}, {}, {});
            // The second argument asks for the version query; the plain script next to it shows
            // that the others stay without one.
            m.AddScript("_qxsc/qxsc.data.js", true);
            m.AddScript("_scripts/plain.js", false);
            lists << m.Scripts.join('\n');
        }
        if (QString(mode) == "design") {
            // Each carries the page's key as its nonce.
            const QString nonce = QRegularExpression::escape(ScriptNonce(*gen));
            // An empty nonce would let the pattern below match tags that have none, so the test
            // stops here. It is escaped because the pattern has to take it literally.
            ASSERT_FALSE(nonce.isEmpty());
            const QRegularExpression form("^<script" + nonce +
                                          " src=\"_qxsc/qxsc\\.data\\.js\\?[A-Za-z0-9]{4}\">"
                                          "</script>\n<script" +
                                          nonce + " src=\"_scripts/plain\\.js\"></script>$");
            EXPECT_TRUE(form.match(lists[0]).hasMatch()) << lists[0].toStdString();
            EXPECT_TRUE(form.match(lists[1]).hasMatch()) << lists[1].toStdString();
            // The pattern pins everything except the four characters of the query, so these are
            // what differs.
            EXPECT_NE(lists[0], lists[1]);
        } else {
            EXPECT_EQ(lists[0], "<script src=\"_qxsc/qxsc.data.js\"></script>\n"
                                "<script src=\"_scripts/plain.js\"></script>");
            EXPECT_EQ(lists[1], lists[0]);
        }
    }
}

TEST_F(PageMergeTest, CartScript_BringsTheSnackbarOfTheBriefCartNotice)
{
    struct
    {
        // Of the values tried only 1 brings the snackbar element; 0 and 2 load the cart script
        // alone.
        int animation;
        bool dark;
        QString color;
        QString snackbar;
    } cases[] = {
        {1, true, "#123456",
         "<div id=\"snackbar\" style=\"color:#000;background-color:#123456;\">"
         "</div>"},
        {1, false, "#333333", "<div id=\"snackbar\"></div>"},
        {1, false, "", "<div id=\"snackbar\"></div>"},
        // A colour that is none keeps the default rather than end the declaration.
        {1, false, "red;}body{display:none", "<div id=\"snackbar\"></div>"},
        {0, true, "#123456", ""},
        {2, true, "#123456", ""},
    };
    // One site serves all cases; the settings are changed in place and each case gets a new run
    // and merge, so no list carries over.
    OPEN("publish");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.animation);
        SCOPED_TRACE(c.color.toStdString());
        site->SetUseCartAnimation(c.animation);
        site->SetUseCartAnimationDarkText(c.dark);
        site->SetUseCartAnimationBkgColor(c.color);
        TQxPageRun run(*gen);
        TQxPageMerge m(run, {}, {}, {}, {}, {});
        // An unrelated script comes first to show that the snackbar stands directly before the
        // cart script and not at the head of the list. The cart script is added twice and must
        // bring neither tag a second time.
        m.AddScript("_scripts/other.js", false);
        m.AddScript("_qxsc/qxsc.shopcart.js", false);
        m.AddScript("_qxsc/qxsc.shopcart.js", false);
        QStringList expected = {"<script src=\"_scripts/other.js\"></script>"};
        // The snackbar element is an entry of the script list itself. It has a style only in the
        // first case, with dark text and a colour of its own.
        if (!c.snackbar.isEmpty())
            expected << c.snackbar;
        expected << "<script src=\"_qxsc/qxsc.shopcart.js\"></script>";
        EXPECT_EQ(m.Scripts, expected);
    }
}

TEST_F(PageMergeTest, BaseScripts_FollowTheModeTheConsentAndThePage)
{
    // Without the content rules the lists hold just the base scripts, so they can be compared
    // whole.
    contentRules = false;
    // Design pages load no script from outside the program; the inline editor's files follow.
    const QStringList design = {
        JQuery,
        Bootstrap,
        "<script src=\"_scripts/_design/themeedit.js\"></script>",
        "<script src=\"_scripts/_design/webfont.js\"></script>",
        "<script src=\"_scripts/_design/ckeditor/ckeditor.js\"></script>",
        "<script src=\"_scripts/_design/marked/marked.min.js\"></script>",
        "<script src=\"_scripts/_design/dompurify/purify.min.js\"></script>"};
    struct
    {
        // Each case differs in what chooses the base scripts: jQuery UI comes with the custom
        // consent or with dialog markup in the body, the search script with the search page
        // outside design, and the outside address replaces jQuery but not Bootstrap.
        const char *what;
        const char *mode;
        int special;
        bool externalLib, customConsent;
        QString body;
        QStringList scripts;
    } cases[] = {
        {"design page", "design", 0, true, false, {}, design},
        {"preview", "preview", 0, false, false, {}, {JQuery, Bootstrap}},
        {"libraries from outside",
         "publish",
         0,
         true,
         false,
         {},
         {"<script src=\"https://cdnjs.cloudflare.com/ajax/libs/jquery/1.12.4/jquery.min.js\" "
          "integrity=\"" +
              JQueryIntegrity() + "\" crossorigin=\"anonymous\"></script>",
          Bootstrap}},
        {"custom consent", "preview", 0, false, true, {}, {JQuery, JQueryUI, Bootstrap}},
        {"a dialog in the page",
         "preview",
         0,
         false,
         false,
         "<div class=\"x\"><style>.ui-dialog-titlebar{}</style></div>",
         {JQuery, JQueryUI, Bootstrap}},
        {"search page",
         "publish",
         2,
         false,
         false,
         {},
         {JQuery, Bootstrap, "<script src=\"_scripts/search/search.js\"></script>"}},
        {"search page in design", "design", 2, false, false, {}, design},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        OPEN(c.mode);
        // Set after OPEN, which has just made the topic's own page the current one.
        if (c.special)
            page = TQxPageRef::Special(c.special);
        site->SetUseExternalFontLibrairies(c.externalLib);
        site->SetShowCookieConsent(c.customConsent);
        site->SetUseCustomCookieConsent(c.customConsent);
        QStringList expected = c.scripts;
        // Works on a copy of the case's list, so the adjustments for mode and key leave the table
        // as it is.
        expected.replaceInStrings("%S", gen->HTTP_S());
        // Design pages give each of the program's scripts the page's key as its nonce.
        ASSERT_EQ(ScriptNonce(*gen).isEmpty(), QString(c.mode) != "design");
        // Outside design mode the nonce is empty and the tags stay as they are. In design mode it
        // goes right after the tag name, before src.
        expected.replaceInStrings("<script ", "<script" + ScriptNonce(*gen) + " ");
        const Merged merged = merge(c.body);
        EXPECT_EQ(merged.scripts, expected);
        // The same list once more, now as it stands in the page: in its place in the tail and
        // joined by line breaks.
        EXPECT_EQ(Tail(merged.page).value(0), expected.join("\r\n"));
    }
}

TEST_F(PageMergeTest, CustomHead_JoinsTheListsAtItsPlaceOnPublishedPages)
{
    contentRules = false;
    // One line for each kind the custom head may hold: tags in capitals and single quotes, a style
    // sheet without address, another kind of link, scripts with and without address, a library the
    // page has already, and an empty line.
    const QString head =
        "<link rel=\"stylesheet\" href=\"css/mine.css\">\r\n"
        "  <LINK rel=\"stylesheet\" HREF='css/other.css?a=1&amp;b=2' media=print>\r\n"
        "<link rel=\"stylesheet\">\r\n"
        "<link rel=\"icon\" href=\"fav.ico\">\r\n"
        "<script SRC='js/mine.js'></script>\r\n"
        "<script>var inline=1;</script>\r\n"
        "<script src=\"_scripts/bootstrap/js/bootstrap.min.js\"></script>\r\n"
        "\r\n"
        "<meta name=\"x\" content=\"y\">";
    // Style sheets are written anew, so the single quotes and the print medium are gone. The one
    // without address and the empty line drop out, the icon link and the meta line stay as
    // written, and script files move to the script list.
    const QStringList links = {"<link rel=\"stylesheet\" href=\"css/mine.css\">",
                               "<link rel=\"stylesheet\" href=\"css/other.css?a=1&amp;b=2\">",
                               "<link rel=\"icon\" href=\"fav.ico\">",
                               // The custom head is read line by line, its script blocks
                               // ending in a line break.
                               "<script>var inline=1;", "</script>",
                               "<meta name=\"x\" content=\"y\">"};
    struct
    {
        const char *what;
        const char *mode;
        int special;
        QString headExtra;
        bool used;
    } cases[] = {
        {"preview", "preview", 0, {}, true},
        {"publish", "publish", 0, "<meta name=\"og\">", true},
        {"design", "design", 0, {}, false},
        {"item without the topic's head", "publish", 0, "<meta><noparentcustomhead>", false},
        {"special page", "publish", 4, {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        OPEN(c.mode);
        // OPEN makes a new topic in each round, so the custom head has to be set again after it.
        topic->SetCustomHEAD(head);
        if (c.special)
            page = TQxPageRef::Special(c.special);
        const Merged merged = merge("<p>body</p>", c.headExtra);
        if (c.used) {
            EXPECT_EQ(merged.links, links);
            // The base scripts come first. Bootstrap, which the custom head names again, is listed
            // once and keeps its earlier place.
            EXPECT_EQ(merged.scripts,
                      QStringList({JQuery, Bootstrap, "<script src=\"js/mine.js\"></script>"}));
            EXPECT_TRUE(merged.page.contains("<!--PRELOAD-->" + links.join("\r\n") + "</head>"));
        } else {
            EXPECT_EQ(merged.links, QStringList());
            // Both the style sheet and the script of the custom head hold "mine", so one search
            // covers the head and the tail.
            EXPECT_FALSE(merged.page.contains("mine"));
        }
    }
}

TEST_F(PageMergeTest, CustomHeadLightbox_GivesOneLinkWhereTheCustomHeadAskedForIt)
{
    OPEN("publish");
    // The style sheet stands between two meta lines, which makes its place visible in the result.
    topic->SetCustomHEAD("<meta name=\"a\" content=\"1\">\r\n"
                         "<link rel=\"stylesheet\" href=\"_scripts/colorbox/colorbox.css\">\r\n"
                         "<meta name=\"b\" content=\"2\">");
    // The page's content asks for the lightbox after the custom head was read.
    const Merged merged =
        merge("<p>body</p>", {}, Frame,
              {{"content scripts", [](TQxPageMerge &m) {
                    // Refused because the custom head has listed this address already; its medium
                    // is not added to the earlier tag. The next sheet is new and goes to the end
                    // of the list.
                    EXPECT_FALSE(m.AddStyleSheet("_scripts/colorbox/colorbox.css", "screen"));
                    EXPECT_TRUE(m.AddStyleSheet("_scripts/more.css"));
                }}});
    // Counts over the whole page, so a second link anywhere else would be found too.
    EXPECT_EQ(merged.page.count("colorbox.css"), 1);
    EXPECT_TRUE(merged.page.contains(
        "<meta name=\"a\" content=\"1\">\r\n"
        "<link rel=\"stylesheet\" href=\"_scripts/colorbox/colorbox.css\">\r\n"
        "<meta name=\"b\" content=\"2\">\r\n<link rel=\"stylesheet\" href=\"_scripts/more.css\">"))
        << merged.page.toStdString();
}

// The probes take the place of some steps and look at the merge as the steps before them left it.
// Each notes a label, and the notes together prove the order and that every probe ran.
TEST_F(PageMergeTest, Phases_RunInTheirOrder)
{
    OPEN("preview");
    // Sets up something for the steps that are not replaced: the right-click answer, a script from
    // the custom head, and ready code that the body has collected.
    site->SetDisableRightClick(true);
    topic->SetCustomHEAD("<script src=\"js/head.js\"></script>");
    gen->FGP_DocReadyJs = "body1();";
    QStringList seen;
    const QList<Probe> probes = {
        {"catalogue item heading",
         [&](TQxPageMerge &m) {
             // The body is in the frame; the lists are not in the page yet.
             seen << "10";
             EXPECT_TRUE(m.Page.contains("<p>body</p>"));
             EXPECT_FALSE(m.Page.contains("head.js"));
             EXPECT_TRUE(m.Page.contains(" oncontextmenu=\"return false;\""));
         }},
        {"shop scripts", [&](TQxPageMerge &m) { seen << "11" << m.Scripts.last(); }},
        {"editor scripts", [&](TQxPageMerge &) { seen << "12"; }},
        {"content scripts",
         [&](TQxPageMerge &m) {
             // Adds both a script and ready code, which the later probes look for in the page. At
             // this point the lists are still open.
             seen << "13";
             EXPECT_TRUE(m.AddScript("_scripts/content.js", false));
             m.Gen.FGP_DocReadyJs += "content13();";
         }},
        {"late content code",
         [&](TQxPageMerge &m) {
             seen << "15";
             EXPECT_TRUE(m.Page.contains("content.js"));
             // The script list is in the page by now, so a further script is refused instead of
             // being lost without notice.
             EXPECT_FALSE(m.AddScript("_scripts/late.js", false));
             // Code can still be collected here, as the code elements are made only after this
             // step.
             m.Gen.FGP_DocCodeJs += "late15();";
         }},
        {"style additions",
         [&](TQxPageMerge &m) {
             seen << "18";
             EXPECT_TRUE(m.Page.contains("<script>late15();</script>"));
             EXPECT_TRUE(m.Page.contains("content13();if(typeof onZanvoPageLoaded"));
             // Puts a link to the parent window into the page after the lists and the code, to be
             // found with another target by the next probe.
             m.Page.replace("</head>", "<a target=\"_parent\" href=\"#\">x</a></head>");
         }},
        {"accounts page",
         [&](TQxPageMerge &m) {
             seen << "20";
             EXPECT_TRUE(m.Page.contains("<a target=\"_blank\" href=\"#\">"));
             // The file is written after this step, so changes made to the page here would still
             // reach it.
             EXPECT_FALSE(m.bWritten);
         }},
    };
    const Merged merged = merge("<p>body</p>", {}, Frame, probes);
    // The entry after "11" is the last script at that moment. It shows that the custom head was
    // read before the shop scripts step.
    EXPECT_EQ(seen, QStringList({"10", "11", "<script src=\"js/head.js\"></script>", "12", "13",
                                 "15", "18", "20"}));
    EXPECT_TRUE(merged.written);
    // The page is not protected, so nothing is put in front of it in the file.
    EXPECT_EQ(merged.file, merged.page);
    const QStringList tail = Tail(merged.page);
    ASSERT_EQ(tail.size(), 3);
    // The four scripts in the order they were added: base scripts, custom head, content. The
    // refused late script is absent.
    EXPECT_EQ(tail[0], QStringList({JQuery, Bootstrap, "<script src=\"js/head.js\"></script>",
                                    "<script src=\"_scripts/content.js\"></script>"})
                           .join("\r\n"));
    // The page's own code, then the right-click answer, then what the content asked for.
    EXPECT_TRUE(tail[2].startsWith("<script>$(document).ready(function(){body1();"
                                   "var clickmessage=\"The content of this site is protected.\";"));
    EXPECT_TRUE(tail[2].endsWith("content13();if(typeof onZanvoPageLoaded==\"function\")"
                                 "onZanvoPageLoaded();});</script>"));
}

// Each collection gets an element only if it holds code. Load code has none of its own: it is
// wrapped in a load handler and put before the page's code, so "l();" and "c();" share one script
// element.
TEST_F(PageMergeTest, CodeAndReadyElements_AreLeftOutWhenThereIsNoCode)
{
    contentRules = false;
    struct
    {
        QString code, load, ready, codeElement, readyElement;
    } cases[] = {
        {{}, {}, {}, {}, {}},
        {"c();", {}, {}, "<script>c();</script>", {}},
        {{}, "l();", {}, "<script>jQuery(window).load(function(){l();});</script>", {}},
        {"c();", "l();", {}, "<script>jQuery(window).load(function(){l();});c();</script>", {}},
        {{},
         {},
         "r();",
         {},
         "<script>$(document).ready(function(){r();if(typeof onZanvoPageLoaded==\"function\")"
         "onZanvoPageLoaded();});</script>"},
        // Markup in the strings of collected code neither ends its element nor keeps it open.
        {"var s=\"</SCRIPT><!--\";",
         {},
         "w('</script>');",
         "<script>var s=\"<\\/SCRIPT><\\x21--\";</script>",
         "<script>$(document).ready(function(){w('<\\/script>');if(typeof onZanvoPageLoaded=="
         "\"function\")onZanvoPageLoaded();});</script>"},
    };
    OPEN("publish");
    // The go-to-top button would give every page ready code of its own.
    site->SetUseGoTopButton(false);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code.toStdString() + c.load.toStdString() + c.ready.toStdString());
        // All three are set in every round, since a merge leaves the finished elements in the
        // collections and the next one would take them for code.
        gen->FGP_DocCodeJs = c.code;
        gen->FGP_DocLoadJs = c.load;
        gen->FGP_DocReadyJs = c.ready;
        // The parts of the tail are still three when both elements are missing, because the
        // dividers belong to the frame and not to the elements.
        const QStringList tail = Tail(merge("<p>body</p>").page);
        ASSERT_EQ(tail.size(), 3);
        // In the last case "</SCRIPT>" becomes "<\/SCRIPT>" and "<!--" becomes "<\x21--". A script
        // string reads both as the same text, while the HTML parser no longer sees an end tag or
        // the start of a comment.
        EXPECT_EQ(tail[1], c.codeElement);
        EXPECT_EQ(tail[2], c.readyElement);
        // The collections hold the finished elements.
        EXPECT_EQ(gen->FGP_DocCodeJs, c.codeElement);
        EXPECT_EQ(gen->FGP_DocReadyJs, c.readyElement);
    }
}

// The body holds the texts of the frame's own markers. They must stay there as plain comments,
// with lists and code going to the frame's markers in the tail.
TEST_F(PageMergeTest, Markers_ThePageBodyCannotMoveTheListsOrTheCode)
{
    contentRules = false;
    OPEN("preview");
    gen->FGP_DocCodeJs = "c();";
    const QString body = "<p>a<!--JS-INCLUDES-->b<!--JS-DOCCODE-->c<!--JS-DOCREADY-->d"
                         "<!--CSS-INCLUDES--></p>";
    const Merged merged = merge(body);
    // The body is compared whole: a list filled in at one of its markers would break the match, as
    // would a marker taken out of it.
    EXPECT_TRUE(
        merged.page.contains("<div id=\"page\">" + body + "</div><hr id=\"tail\">" + JQuery));
    EXPECT_EQ(Tail(merged.page).value(1), "<script>c();</script>");
    // U+FFFF is a code point that stands for no character, so none may be left in a finished page.
    EXPECT_FALSE(merged.page.contains(QChar(0xFFFF)));
}

// The missing marker is no error: the body is dropped, and the rest of the frame is filled as
// usual, here seen by the script list after the tail divider.
TEST_F(PageMergeTest, FrameWithoutBodyMarker_GivesAPageWithoutBody)
{
    OPEN("preview");
    QString frame = Frame;
    frame.remove("<!--topic-->");
    const Merged merged = merge("<p>body</p>", {}, frame);
    EXPECT_FALSE(merged.page.contains("body</p>"));
    EXPECT_TRUE(merged.page.contains("<div id=\"page\"></div><hr id=\"tail\">" + JQuery));
}

TEST_F(PageMergeTest, PreloadMarker_StaysAsACommentUnlessAPortalGroupDropsIt)
{
    contentRules = false;
    // The marker is dropped only if the type is "group", the group type is "portal" and the mode
    // is not design. Each other row breaks one of these conditions.
    struct
    {
        const char *type, *groupType, *mode;
        bool dropped;
    } cases[] = {
        {"page", "portal", "publish", false}, {"group", "portal", "publish", true},
        {"group", "portal", "preview", true}, {"group", "portal", "design", false},
        {"group", "blog", "publish", false},  {"calendar", "portal", "publish", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.groupType + " " + c.mode);
        // Opened without the OPEN macro, which is fixed to topics of type "page".
        open(Topic(c.type, {}, {}), c.mode);
        page = topic;
        topic->SetTopicGroupType(c.groupType);
        // The body leaves its element open on purpose. On a portal group's page the merge adds one
        // closing tag, so two stand in a row with that of the frame's page element; on the other
        // pages there is just the frame's.
        const QString pageText = merge("<div class=\"cards\">").page;
        EXPECT_EQ(pageText.contains("<!--PRELOAD-->"), !c.dropped);
        // The cards of a portal close the element they open.
        EXPECT_EQ(pageText.contains("<div class=\"cards\"></div></div>"), c.dropped);
    }
}

TEST_F(PageMergeTest, PageBackground_OnTheHomePageOnlyWhenAsked)
{
    // Two topics are needed here, so the site and its generator are made by hand instead of by
    // OPEN.
    site = openTopics("<topic uid=\"home\" type=\"page\"><general/></topic>"
                      "<topic uid=\"other\" type=\"page\"><general/></topic>");
    gen = std::make_unique<TQxGenerator>(*site, "publish", switches);
    for (bool homeOnly : {false, true}) {
        // Changed on the same site and generator, so the setting has to be read anew for each
        // merge.
        site->SetBkgImgHomepageOnly_Page(homeOnly);
        for (const char *uid : {"home", "other"}) {
            SCOPED_TRACE(std::string(uid) + (homeOnly ? " home only" : ""));
            page = site->GetTopicFromUID(uid);
            // The background is taken away in one of the four combinations: the setting is on and
            // the page is not the home page.
            const bool hidden = homeOnly && QString(uid) == "other";
            EXPECT_EQ(merge("x").page.contains("<div id=\"page\" style=\"background:none\">"),
                      hidden);
        }
    }
}

// The refusal has two parts, the attribute of the body tag and the script function with the
// answer. Both must be there or both be missing, and in design mode the right click keeps working.
TEST_F(PageMergeTest, RightClick_IsRefusedOnPublishedAndPreviewPagesOnly)
{
    for (const char *mode : {"design", "preview", "publish"}) {
        SCOPED_TRACE(mode);
        OPEN(mode);
        site->SetDisableRightClick(true);
        const QString pageText = merge("x").page;
        const bool refused = QString(mode) != "design";
        EXPECT_EQ(pageText.contains("<body oncontextmenu=\"return false;\">"), refused);
        EXPECT_EQ(pageText.contains("function disableclick(e)"), refused);
    }
}

// The guard needs a published page and a protected one; any other pairing writes the page as it
// is.
TEST_F(PageMergeTest, ProtectedPage_BeginsWithItsLoginGuardWhenPublished)
{
    struct
    {
        const char *mode;
        bool isProtected, guard;
    } cases[] = {
        {"publish", true, true},
        {"preview", true, false},
        {"design", true, false},
        {"publish", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.isProtected ? " protected" : ""));
        OPEN(c.mode);
        isProtected = c.isProtected;
        const Merged merged = merge("x");
        if (c.guard) {
            EXPECT_TRUE(merged.file.startsWith("<?php"));
            // The guard is put in front of the file only. The page text in memory stays without
            // it, so the file must end in exactly that text.
            EXPECT_TRUE(merged.file.endsWith(merged.page));
            EXPECT_GT(merged.file.size(), merged.page.size());
        } else {
            EXPECT_EQ(merged.file, merged.page);
        }
    }
}

TEST_F(PageMergeTest, WriteFailure_ReturnsFalseWithAReadableReasonAndKeepsTheOldFile)
{
    OPEN("publish");
    TQxPageRun run(*gen);
    run.topic = topic;
    const QString folder = filePath("out");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + "/page.html";
    // The old content is what a failed merge must leave behind, so it is written before the folder
    // is closed.
    ASSERT_TRUE(WriteFileAtomically(file, "old"));

    // Read-only folder; root writes into it all the same, so there the disk is full as well.
    {
        // Reading and entering stay allowed, so the old file can still be read, but no new file
        // can be made in the folder.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        std::optional<ScopedFileSizeLimit> full;
        if (geteuid() == 0)
            full.emplace(1);
        EXPECT_FALSE(MergeWithFrame(run, "<p>body</p>", file, {}, {}, {}));
        // The limit is lifted before anything else is written, and the folder is opened again for
        // the successful merge further down.
        full.reset();
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The text names the file in the platform's own notation; the cause in the brackets
        // depends on the system and is not compared.
        EXPECT_TRUE(run.WriteError.startsWith(
            "The page file could not be written: " + QDir::toNativeSeparators(file) + " ("))
            << run.WriteError.toStdString();
        EXPECT_EQ(ReadFileBytes(file), "old");
    }
    // A missing folder.
    EXPECT_FALSE(MergeWithFrame(run, "x", filePath("none/page.html"), {}, {}, {}));
    EXPECT_TRUE(run.WriteError.contains(QDir::toNativeSeparators(filePath("none/page.html"))));

    // Written: UTF-8 without a byte-order mark, and the reason is gone.
    EXPECT_TRUE(MergeWithFrame(run, "<p>\u00e9t\u00e9</p>", file, {}, {}, {}));
    // The same run failed twice above, so an empty text here shows that a success clears the
    // reason.
    EXPECT_EQ(run.WriteError, QString());
    const QByteArray bytes = ReadFileBytes(file);
    // Compared as bytes, since decoding could hide a byte-order mark. The letter U+00E9 is the two
    // bytes C3 A9 in UTF-8.
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.contains("<p>\xC3\xA9t\xC3\xA9</p>"));
}

TEST_F(PageMergeTest, DebugLevel_LogsTheMerge)
{
    OPEN("publish");
    const QString log = filePath("zanvo.log");
    // Level 0 goes first: both rounds use one file, and an entry written at level 1 could still be
    // there when its absence is checked.
    for (int level : {0, 1}) {
        SetLogFile(log, level);
        merge("x");
        EXPECT_EQ(ReadTextFile(log).contains("GeneratePage.MergeWithFrame"), level == 1);
    }
    // The log setting is not part of the fixture, so it is turned off here; otherwise later tests
    // would go on logging to this test's file.
    SetLogFile(QString(), 0);
}

// The author's custom head is the author's own markup: an address they wrote stays theirs, even
// one that is a script address.
static QStringList WithoutAuthorsScriptAddress(QStringList problems)
{
    for (const char *tag : {"script", "link"})
        for (const char *attr : {"src", "href"}) {
            // Takes out only these exact messages, two for each of the four pairs of tag and
            // attribute. Any other problem in the same tags is still reported.
            problems.removeAll(QString("script address in %1 of <%2>").arg(attr, tag));
            problems.removeAll(
                QString("%1 of <%2>: a stored value became a script address").arg(attr, tag));
        }
    return problems;
}

// Unlike the fixture's merge, this one goes through MergeWithFrame with the program's own frame,
// so that the whole written page is checked.
TEST_F(PageMergeTest, HostileValues_StayInTheirPlacesOfTheMergedPage)
{
    QStringList pages;
    QStringList whats;
    for (const HostileValue &hostile : HostileValues()) {
        for (const char *mode : {"design", "preview"}) {
            OPEN(mode);
            site->SetDisableRightClick(true);
            // Addresses that the merge writes again, as a custom head holds them in its
            // attributes of either quote.
            QString address = HTMLEscapeAttr(hostile.value);
            // The custom head is read line by line, so a raw line break in the value would cut the
            // tag in two. As character references the breaks stay part of the address.
            address.replace("\r", "&#13;").replace("\n", "&#10;");
            // The address is written in double and in single quotes, and in a link as well as a
            // script, as the merge has to read each form and write it again.
            topic->SetCustomHEAD("<link rel=\"stylesheet\" href=\"" + address +
                                 "\">\r\n<script src='" + address +
                                 "'></script>\r\n<link rel=\"stylesheet\" HREF='" + address + "'>");
            // Stored values in the collected code, as the generators write them.
            const QString literal = EncodeJSONString(hostile.value);
            gen->BeginPage();
            // The value goes into all three collections as an encoded string, since each of them
            // ends up inside a script element in its own way.
            gen->FGP_DocCodeJs = "var c=" + literal + ";";
            gen->FGP_DocLoadJs = "var l=" + literal + ";";
            gen->FGP_DocReadyJs = "var r=" + literal + ";";
            TQxPageRun run(*gen);
            run.topic = topic;
            ASSERT_TRUE(MergeWithFrame(run, "<div id=\"top-content\"><p>text</p></div>",
                                       filePath("page.html"), {}, {}, {}));
            // Read from the file, so the check sees the page after the last step. The pages are
            // gathered and checked together, with the value and the mode noted at the same index.
            pages << QString::fromUtf8(ReadFileBytes(filePath("page.html")));
            whats << QString(hostile.what) + " " + mode;
        }
    }
    // Design pages hold the footers' editable sections with their toolbars, and the share box's
    // inert links that stop their own click.
    const QList<MarkupReport> reports =
        CheckMarkups(pages, {"oncontextmenu", "onclick"}, {"svg", "path"},
                     {"contenteditable", "xmlns", "viewbox", "d"});
    // Reports, pages and descriptions share one index in the loop, so their number has to agree
    // first.
    ASSERT_EQ(reports.size(), pages.size());
    for (qsizetype i = 0; i < reports.size(); ++i) {
        SCOPED_TRACE(whats[i].toStdString());
        ASSERT_TRUE(reports[i].ran) << reports[i].error.toStdString();
        EXPECT_EQ(WithoutAuthorsScriptAddress(reports[i].problems), QStringList())
            << pages[i].toStdString();
    }
}

} // namespace uqxPageMerge_test
