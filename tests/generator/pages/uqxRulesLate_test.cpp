/*
 * Checks what the last merge steps add to a generated page: script code chosen by page markers and
 * site settings, a catalogue item's heading, disguised mail links, lazy pictures, and paragraph
 * sizing and jumps. A test either plants a page in a merge by hand and reads back the script code
 * collected in gen, or gets finished markup and runs it in a DOM with jQuery. Both ways work on
 * the site, topic and gen left by the last open(), so a topic has to be opened before a page is
 * written. Hostile values go through the same paths as ordinary ones.
 */
#include "generator/pages/uqxContentRules.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "generator/pages/uqxPageMerge.h"
#include "generator/pages/uqxPagePhases.h"
#include "generator/pages/uqxPageRun.h"
#include "generator/paragraphs/uqxDesignMarkup.h"
#include "theme/uqxTheme.h"

#include "support/FileBytes.h"
#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/PageRun.h"
#include "support/ParagraphFixture.h"
#include "support/TextChecks.h"
#include "support/ThemeFixture.h"
#include "support/ZanvoTest.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

namespace uqxRulesLate_test {

using namespace Qt::StringLiterals;

// Keeps the run and the merge as members because late() hands out a reference into them, which has
// to outlive the helper call.
class RulesLateTest : public ParagraphTest
{
protected:
    // The late rules over a page of the topic in mode that holds `page` and collected `ready`.
    TQxPageMerge &late(const char *mode, const QString &page, const QString &ready = QString(),
                       const QString &siteGeneral = QString())
    {
        // The merge was made from the run, and the run from gen, so they are dropped in that order
        // before open() sets up the next site.
        merge.reset();
        run.reset();
        open(Topic(u"page"_s, {}, Item(Para("p1", {}))), QLatin1String(mode), siteGeneral);
        UseDefaultLayout(*site->FNewTheme);
        // Planted after open(), so that it lands in the gen of the new site, and before the rules
        // run, as if paragraphs had collected it.
        gen->FGP_DocReadyJs = ready;
        run = std::make_unique<TQxPageRun>(*gen);
        run->topic = topic;
        merge = std::make_unique<TQxPageMerge>(*run, page, filePath(u"page.html"_s), QString(),
                                               QString(), QString());
        // No frame is merged here. The page is set by hand, so the rules see exactly the test's
        // markup and nothing a theme would add.
        merge->Page = page;
        AddLateContentCode(*merge);
        return *merge;
    }
    // The written page of an item of the catalogue topic, or of the plain topic, merged in mode.
    QString written(const char *mode, const QString &body, bool item = false)
    {
        // Takes site, topic and gen as the last open() or late() left them. Settings given there
        // still hold, and only the mode is changed here.
        UseDefaultLayout(*site->FNewTheme);
        setMode(QLatin1String(mode));
        TQxPageRun r(*gen);
        r.topic = topic;
        // On an empty list value(0) gives a default value instead of failing, so a topic without
        // items would show up as a run without an item.
        if (item) {
            r.sTopicType = u"catalogue"_s;
            r.item = topic->Item_GetAllItems().value(0);
        }
        // EXPECT and not ASSERT, because a function that returns a value cannot use ASSERT. After
        // a failed merge the test goes on with whatever bytes the file holds.
        EXPECT_TRUE(MergeWithFrame(r, body, filePath(u"page.html"_s), {}, {}, {}));
        return QString::fromUtf8(ReadFileBytes(filePath(u"page.html"_s)));
    }
    // The program's own jQuery lies below this folder, so the tests run pages with the library
    // that the program lays beside them.
    static QString Scripts() { return ProgramServices().TemplatesDir() + u"scripts/"_s; }

    // The run is declared before the merge because members are destroyed in reverse order: the
    // merge has to go before the run it was made from.
    std::unique_ptr<TQxPageRun> run;
    std::unique_ptr<TQxPageMerge> merge;
};

// The late rules put their code into the collected code only; the lists are in the page already.
TEST_F(RulesLateTest, Rows_AddTheirCodeWhereTheirMarkersAndSettingsAsk)
{
    // Rows that differ in one condition stand together. A picture with data-src gets the lazy
    // loader in publish with lazyload set to 2; without the setting, or with it in design,
    // "lzload" must be absent.
    const struct
    {
        const char *what;
        const char *mode;
        // The first is the page's markup, the second the site's general settings as XML. An empty
        // general leaves the settings at their defaults.
        QString page, general;
        // Texts of the code and ready code; "!" in front: absent.
        QStringList inCode, inReady;
    } cases[] = {
        {"disabled buttons",
         "publish",
         u"<a class=\"btn disabled\">x</a>"_s,
         {},
         {},
         {uR"JS($("a.disabled").each(function(){$(this).click(function(e){e.preventDefault();return(false);});});)JS"_s}},
        {"disabled buttons work in design",
         "design",
         u"<a class=\"btn disabled\">x</a>"_s,
         {},
         {},
         {u"!a.disabled"_s}},
        {"backgrounds",
         "preview",
         u"<div class=\"qx-para qx-bkgparag\">"_s,
         {},
         {},
         {u"function adjustParagAside()"_s, u"adjustParagAside();$(window).resize("_s}},
        {"background pictures of the design view",
         "design",
         u"<div class=\"qx-bkgimg-1\">"_s,
         {},
         {},
         {u"function adjustParagAside()"_s}},
        {"background pictures elsewhere",
         "publish",
         u"<div class=\"qx-bkgimg-1\">"_s,
         {},
         {},
         {u"!adjustParagAside"_s}},
        {"language switch",
         "design",
         {},
         {},
         {uR"JS(function onChangeSiteLang(href){var i=location.href.indexOf("?");if(i>0)href+=location.href.substr(i);document.location.href=href;})JS"_s},
         {}},
        {"paragraph jump",
         "preview",
         u"<a href=\"javascript:gotoPId('p1')\">"_s,
         {},
         {u"function gotoPId(p)"_s},
         {}},
        {"no paragraph jump", "preview", u"<a href=\"#p1\">"_s, {}, {u"!gotoPId"_s}, {}},
        {"lazy loader",
         "publish",
         u"<img data-src=\"a.png\">"_s,
         u"<lazyload>2</lazyload>"_s,
         {uR"JS(var lzload="loading" in HTMLImageElement.prototype;)JS"_s},
         {}},
        {"native lazy loading", "publish", u"<img data-src=\"a.png\">"_s, {}, {u"!lzload"_s}, {}},
        {"lazy loader not in design",
         "design",
         u"<img data-src=\"a.png\">"_s,
         u"<lazyload>2</lazyload>"_s,
         {u"!lzload"_s},
         {}},
        {"WebP test",
         "preview",
         u"<div class=\"pswp__ui pswp__ui--hidden\">"_s,
         u"<usewebp>1</usewebp>"_s,
         {u"function canUseWebP()"_s},
         {}},
        {"WebP test without WebP",
         "preview",
         u"<div class=\"pswp__ui pswp__ui--hidden\">"_s,
         {},
         {u"!canUseWebP"_s},
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // late() opens a fresh site for each row, so code collected by one row cannot satisfy the
        // next.
        const TQxPageMerge &m = late(c.mode, c.page, {}, c.general);
        ExpectOnceOrAbsent(gen->FGP_DocCodeJs, c.inCode);
        ExpectOnceOrAbsent(gen->FGP_DocReadyJs, c.inReady);
        EXPECT_EQ(m.Links, QStringList());
        EXPECT_EQ(m.Scripts, QStringList());
    }
    // The WebP test stands in front of the code the page collected before.
    const QString body = u"<div class=\"pswp__ui pswp__ui--hidden\"><img data-src=\"a\">"_s;
    // The body carries the markers of both rules and the settings switch both on, so their code
    // meets in one collection and its order can be seen.
    late("publish", body, {}, u"<usewebp>1</usewebp><lazyload>2</lazyload>"_s);
    EXPECT_TRUE(gen->FGP_DocCodeJs.startsWith(u"function canUseWebP()"_s));
    // The language switch comes before the lazy loader, which gives the order WebP test, language
    // switch, loader.
    EXPECT_LT(gen->FGP_DocCodeJs.indexOf(u"onChangeSiteLang"_s),
              gen->FGP_DocCodeJs.indexOf(u"lzload"_s));
}

// Runs one rule alone in four combinations. A panel of full height needs its size worked out again
// on resize; when the ready code already holds a delayed layout call, the first sizing has to
// happen inside that delay and before the layout's own function.
TEST_F(RulesLateTest, SidePanelHeight_JoinsTheLayoutWaitOrRunsAtOnce)
{
    // Binds the resize handler and sizes the panel once straight away. The same text is expected
    // in both places where the rule may put it.
    const QString install =
        uR"JS($(window).resize(function(){updateSidebarH()});updateSidebarH();)JS"_s;
    // Stands for ready code in which the layout waits 100 ms before calling go(). The rule has to
    // recognise the start of the timer's callback to get in front of go().
    const QString waiting = u"var debounce;debounce=setTimeout(function(){go();},100);"_s;
    for (const bool fullHeight : {false, true}) {
        for (const QString &ready : {QString(), waiting}) {
            SCOPED_TRACE(ready.toStdString() + (fullHeight ? " full height" : ""));
            open(Topic(u"page"_s, {}, {}), u"preview"_s);
            site->FNewTheme->SetSidebarFullH(fullHeight);
            gen->FGP_DocReadyJs = ready;
            TQxPageRun r(*gen);
            // This rule is called directly, so the merge needs neither body nor file name; the
            // page set below holds just the panel's id.
            TQxPageMerge m(r, {}, {}, {}, {}, {});
            m.Page = u"<div id=\"top-sb\"></div>"_s;
            QxRules::SidePanelHeight(m);
            const QString &out = gen->FGP_DocReadyJs;
            // Without full height the ready code stays as it was. With nothing waiting, the
            // function comes first and the install call last. With a waiting layout the install
            // call goes in front of go(), and the function follows the timer; that works because
            // function declarations are hoisted and the callback runs later.
            if (!fullHeight)
                EXPECT_EQ(out, ready);
            else if (ready.isEmpty())
                EXPECT_TRUE(out.startsWith(u"function updateSidebarH(){"_s) &&
                            out.endsWith(install));
            else
                EXPECT_TRUE(out.startsWith(u"var debounce;debounce=setTimeout(function(){"_s +
                                           install + u"go();},100);function updateSidebarH(){"_s))
                    << out.toStdString();
        }
    }
}

// The heading of a catalogue item is made from its first paragraph; a topic with the cart shows
// the title with the cart button instead.
TEST_F(RulesLateTest, ItemHeading_FromTheFirstParagraphOrASpacerWithTheCart)
{
    // The rule reads the id "i1-desc" from this heading: the checks below expect it in the run's
    // sDescID, and the design heading keeps it.
    const QString oldHeading = u"<h1 id=\"i1-desc\" class=\"old\">Old</h1>"_s;
    // The second heading shows that just the first one is replaced.
    const QString page = u"<div>"_s + oldHeading + u"<h1>Second</h1></div>"_s;
    // Titles are stored as XML text that itself holds markup. "Shoe &amp;amp; &lt;b&gt;sock" is
    // read as "Shoe &amp; <b>sock" and goes into the heading as markup, without being escaped a
    // second time.
    const struct
    {
        const char *what;
        const char *mode;
        QString general, paragraph;
        // With -1 the heading may be replaced. With 1 the page counts as an index page and keeps
        // its old heading, even though the paragraph has a title.
        int pageNum;
        // The page's first heading afterwards, "%CE%" for the editing attributes.
        QString heading;
    } cases[] = {
        {"cart", "publish", u"<useprice>1</useprice><usecart>1</usecart>"_s,
         u"<title>Shoe</title>"_s, -1, u"<div class=\"h1-spacer\"></div>"_s},
        {"title",
         "publish",
         {},
         u"<title>Shoe &amp;amp; &lt;b&gt;sock&lt;/b&gt;</title>"_s,
         -1,
         u"<h1 style=\"text-align:center\">Shoe &amp; <b>sock</b></h1>"_s},
        {"alignment", "preview", u"<titlealign>right</titlealign>"_s, u"<title>Shoe</title>"_s, -1,
         u"<h1 style=\"text-align:right\">Shoe</h1>"_s},
        {"no alignment", "preview", u"<titlealign></titlealign>"_s, u"<title>Shoe</title>"_s, -1,
         u"<h1>Shoe</h1>"_s},
        {"design",
         "design",
         {},
         u"<title>Shoe</title>"_s,
         -1,
         u"<h1 id=\"i1-desc\"%CE% style=\"text-align:center\">Shoe</h1>"_s},
        {"empty title", "publish", {}, u"<title></title>"_s, -1, oldHeading},
        {"empty title in design",
         "design",
         {},
         u"<title></title>"_s,
         -1,
         u"<h1 id=\"i1-desc\"%CE% style=\"text-align:center\"><!----></h1>"_s},
        {"topic's title",
         "publish",
         u"<title>Tom &amp;amp; Jerry</title>"_s,
         {},
         -1,
         u"<h1 style=\"text-align:center\">Tom &amp; Jerry</h1>"_s},
        {"index page", "publish", {}, u"<title>Shoe</title>"_s, 1, oldHeading},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        open(Topic(u"catalogue"_s, c.general, Item(Para("p1", c.paragraph))),
             QLatin1String(c.mode));
        TQxPageRun r(*gen);
        r.topic = topic;
        r.sTopicType = u"catalogue"_s;
        r.nPageNum = c.pageNum;
        r.item = topic->Item_GetAllItems().value(0);
        TQxPageMerge m(r, {}, {}, {}, {}, {});
        m.Page = page;
        MergeCatalogueItemHeading(m);
        QString heading = c.heading;
        // The editing attributes depend on the gen and the paragraph of the site just opened, so
        // the table holds a placeholder that is filled in here. Rows without "%CE%" are left as
        // they are.
        heading.replace(u"%CE%"_s, MakeCEAttr(*gen, para("p1"), u"title"_s));
        EXPECT_EQ(m.Page, u"<div>"_s + heading + u"<h1>Second</h1></div>"_s);
        // The cart row writes a spacer and the index page is not touched, so neither is checked
        // here. The other rows note the heading's id and the paragraph in the run, including the
        // published row whose empty title leaves the old heading standing.
        if (c.pageNum < 1 && !c.general.contains(u"usecart"_s)) {
            EXPECT_EQ(r.sDescID, u"i1-desc"_s);
            EXPECT_EQ(r.ACurTag, para("p1"));
        }
    }
    // Only the page of one item of a catalogue.
    open(Topic(u"page"_s, {}, Item(Para("p1", u"<title>Shoe</title>"_s))), u"publish"_s);
    TQxPageRun r(*gen);
    r.topic = topic;
    r.sTopicType = u"page"_s;
    r.item = topic->Item_GetAllItems().value(0);
    TQxPageMerge m(r, {}, {}, {}, {}, {});
    m.Page = page;
    MergeCatalogueItemHeading(m);
    EXPECT_EQ(m.Page, page);
}

// Every mail link is disguised; the click undoes the disguise of the link clicked.
TEST_F(RulesLateTest, MailDisguise_EveryLinkAndBackOnClick)
{
    // An ordinary address, one without "@", and one with a query whose "?", "%20" and "&" have to
    // survive the way there and back.
    QStringList addresses = {u"anna@example.com"_s, u"postmaster"_s,
                             u"Bob.Z@example.org?subject=Hi%20there&body=x"_s};
    for (const HostileValue &hostile : HostileValues())
        addresses << hostile.value + u"@example.com"_s;
    QString body;
    // The ids run from m0 upwards without a gap, because the script below walks them until an id
    // is not found. Escaping keeps a hostile address inside its href.
    for (qsizetype i = 0; i < addresses.size(); ++i)
        body += u"<a id=\"m%1\" href=\"mailto:"_s.arg(i) + HTMLEscapeAttr(addresses[i]) +
                u"\">mail</a>"_s;

    // The reference is good until the next call of late(), which destroys this merge.
    const TQxPageMerge &m = late("publish", body);
    // Neither the scheme nor the domain may be readable in the page.
    EXPECT_FALSE(m.Page.contains(u"mailto"_s));
    EXPECT_FALSE(m.Page.contains(u"example"_s));
    EXPECT_EQ(m.Page.count(u" onclick=\"javascript:return(decMail2(this));\" href=\"znvygb?"_s),
              addresses.size());
    // Letters move 13 places round the alphabet, ":" becomes "?" and "@" becomes "#", so "anna@"
    // turns into "naan#". The handler is put in front of the href, and the id before it stays.
    EXPECT_TRUE(m.Page.startsWith(u"<a id=\"m0\" onclick=\"javascript:return(decMail2(this));\" "
                                  u"href=\"znvygb?naan#rknzcyr.pbz\">"_s));
    // Without "@" there is nothing to hide with "#".
    EXPECT_TRUE(m.Page.contains(u"href=\"znvygb?cbfgznfgre\""_s));
    // One copy of the function serves the whole page, however many links call it.
    EXPECT_EQ(gen->FGP_DocCodeJs.count(u"function decMail2(e)"_s), 1);

    // Off, or in design: the links stay.
    for (const auto &[mode, general] :
         {std::pair{"publish", u"<encryptemail>false</encryptemail>"_s},
          std::pair{"design", QString()}}) {
        // Replaces the merge that m refers to, so m must not be used from here on.
        const TQxPageMerge &plain = late(mode, body, {}, general);
        EXPECT_EQ(plain.Page, body);
        EXPECT_FALSE(gen->FGP_DocCodeJs.contains(u"decMail2"_s));
    }

    // Writes with the site that the last round of the loop opened. That round has no encryptemail
    // setting, so links are disguised; with the two pairs swapped, this page would carry plain
    // links.
    const QString page = written("publish", body);
    const PageRun r = RunPage(page, {Scripts() + u"jquery/jquery.min.js"_s}, {}, uR"JS(
var out = [];
for (var i = 0; $id('m' + i); i++) {
  var a = $id('m' + i);
  var first = a.onclick();
  var once = a.getAttribute('href');
  a.onclick();
  out.push([first, once, a.getAttribute('href')]);
}
return out;
)JS"_s);
    ASSERT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.errors, QStringList());
    const QJsonArray out = r.result.toArray();
    // An ASSERT, because the loop below reads the results by the index of the address.
    ASSERT_EQ(out.size(), addresses.size());
    for (qsizetype i = 0; i < addresses.size(); ++i) {
        SCOPED_TRACE(addresses[i].toStdString());
        // The browser reads every line break of markup as a line feed.
        QString back = u"mailto:"_s + addresses[i];
        // The pair has to go first: replacing "\r" on its own would turn "\r\n" into two line
        // feeds.
        back.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
        // A second click finds the address undone and leaves it.
        EXPECT_EQ(out[i].toArray(), QJsonArray({true, back, back}));
    }
    ExpectCleanMarkups({page}, {u"mail links"_s}, {"onclick", "oncontextmenu"}, {}, {});
}

// Runs one published page in two browsers: one without the "loading" property, where the page's
// script has to look at positions, and one that has it.
TEST_F(RulesLateTest, LazyLoader_GivesPicturesTheirAddressesInTheWindow)
{
    // Covers an address with a srcset, one below the window, and a picture whose source has a
    // srcset of its own.
    const QString body =
        u"<img id=\"near\" data-src=\"a.png\" data-srcset=\"a2.png 2x\">"
        u"<img id=\"far\" data-src=\"b.png\">"
        u"<picture id=\"pic\"><source id=\"src\" data-srcset=\"c.webp\"><img id=\"inner\" "
        u"data-src=\"c.png\"></picture>"_s;
    open(Topic(u"page"_s, {}, {}), u"publish"_s, u"<lazyload>2</lazyload>"_s);
    // jsdom lays nothing out: "far" is told to stand below the window.
    const QString layout = uR"JS(
Element.prototype.getBoundingClientRect = function () {
  return {top: this.id === 'far' ? 5000 : 10, height: 100};
};
)JS"_s;
    // state() lists the src of near, far and inner, then the srcset of near and of the source. An
    // attribute that is not there comes back as null.
    const QString steps = uR"JS(
function state() {
  return ['near', 'far', 'inner'].map(function (id) { return $id(id).getAttribute('src'); })
    .concat([$id('near').getAttribute('srcset'), $id('src').getAttribute('srcset')]);
}
var before = state();
window.dispatchEvent(new Event('scroll'));
var scrolled = state();
return {before: before, scrolled: scrolled};
)JS"_s;
    const QString page = written("publish", body);
    PageRun r = RunPage(page, {Scripts() + u"jquery/jquery.min.js"_s}, layout, steps);
    ASSERT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.errors, QStringList());
    QJsonObject out = r.result.toObject();
    // The page's load event has come and gone: pictures in the window have their addresses.
    const QJsonArray loaded{u"a.png"_s, QJsonValue(), u"c.png"_s, u"a2.png 2x"_s, u"c.webp"_s};
    // "far" stands at 5000 and keeps no src, which is the null in second place. The others stand
    // at 10 and are loaded before a scroll event arrives.
    EXPECT_EQ(out[u"before"_s].toArray(), loaded);
    // The scroll event alone brings nothing in, since the layout above gives "far" the same place
    // as before.
    EXPECT_EQ(out[u"scrolled"_s].toArray(), loaded);

    // A browser that loads lazily by itself gets every address at once.
    r = RunPage(page, {Scripts() + u"jquery/jquery.min.js"_s},
                layout + u"HTMLImageElement.prototype.loading = 'auto';"_s, steps);
    ASSERT_TRUE(r.ran) << r.error.toStdString();
    out = r.result.toObject();
    // Here "far" has its address too, although it still stands at 5000: position no longer counts.
    EXPECT_EQ(out[u"before"_s].toArray(),
              QJsonArray({u"a.png"_s, u"b.png"_s, u"c.png"_s, u"a2.png 2x"_s, u"c.webp"_s}));
}

// The script the design view runs for one paragraph it put in the page again: the id, however
// hostile, names that paragraph only, which is sized as the page's load sizes such paragraphs,
// narrow windows included, and follows the window's resizes through one handler however often
// the script runs.
TEST_F(RulesLateTest, ParagAsideWidth_SizesOneParagraphAndFollowsTheWindow)
{
    // Contains what would end a script string, an attribute and a script element, plus a trailing
    // backslash that would swallow a closing quote.
    const QString id = u"x\"');alert(1);//</script>\\"_s;
    // "other" has the class but is not named by a script. "over" is named by a script but lacks
    // the class. Neither may be given a width.
    const QString page =
        u"<html><head></head><body><div id=\""_s + HTMLEscapeAttr(id) +
        u"\" class=\"qx-bkgparag\" data-margin=\"6em\" data-width=\"50%\"></div>"
        u"<div id=\"other\" class=\"qx-bkgparag\" data-margin=\"2em\" data-width=\"70%\"></div>"
        u"<div id=\"over\" data-margin=\"2em\" data-width=\"70%\"></div></body></html>"_s;
    // jsdom lays nothing out: the window is as wide as the test says.
    const QString prelude = uR"JS(window.__w = 1024;
Object.defineProperty(window.HTMLElement.prototype, 'clientWidth',
  {get: function () { return window.__w; }});
)JS"_s;
    // The script for the hostile id runs twice, as when the design view puts the paragraph in
    // again, and once for "over". Widths are read at 1024, then at 600 after a resize. $._data is
    // jQuery's own store, from which the bound handlers can be counted.
    const PageRun r = RunPage(
        page, {Scripts() + u"jquery/jquery.min.js"_s}, prelude,
        u"var w = function (id) { return $id(id).style.width; };"_s
        u"var lay = function () {"_s +
            ParagAsideWidthScript(id) + u"};lay();lay();"_s + ParagAsideWidthScript(u"over"_s) +
            u"var wide = [w("_s + EncodeJSONString(id) + uR"JS(), w('other'), w('over')];
window.__w = 600;
$(window).trigger('resize');
return {wide: wide, narrow: w()JS"_s +
            EncodeJSONString(id) +
            uR"JS(), handlers: $._data(window, 'events').resize.length};)JS"_s);
    ASSERT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.errors, QStringList());
    // The id holds a call of alert(1), so an alert would mean that it broke out of its string.
    EXPECT_EQ(r.alerts, QStringList());
    const QJsonObject out = r.result.toObject();
    // At 1024 the paragraph takes its data-width less its data-margin, 50% and 6em. The two empty
    // strings are "other" and "over", which keep no width of their own.
    EXPECT_EQ(out[u"wide"_s].toArray(), QJsonArray({u"calc(50% - 6em)"_s, QString(), QString()}));
    // At 600 the data-width gives way to the full width, but the margin of 6em is still taken off.
    EXPECT_EQ(out[u"narrow"_s].toString(), u"calc(100% - 6em)"_s);
    EXPECT_EQ(out[u"handlers"_s].toInt(), 1);
}

TEST_F(RulesLateTest, ParagraphJump_ClosesTheMenuAndScrollsToTheParagraph)
{
    // p2 has a container beside it and p1 has none, so both ways of choosing the target are met.
    // The menu starts out open.
    const QString body =
        u"<input type=\"checkbox\" id=\"menu-toggle\" checked>"
        u"<a href=\"javascript:gotoPId('p1')\">one</a>"
        u"<div id=\"p1\"></div><div id=\"p2\"></div><div id=\"p2_container\"></div>"_s;
    open(Topic(u"page"_s, {}, {}), u"publish"_s);
    // offset() and animate() are replaced because the DOM has no layout and no need to wait:
    // places gives the positions, and done() runs at once, so the hash can be read right after the
    // call.
    const PageRun r =
        RunPage(written("publish", body), {Scripts() + u"jquery/jquery.min.js"_s}, {}, uR"JS(
var places = {p1: 100, p2: 200, p2_container: 300};
var asked = [];
$.fn.offset = function () { return {top: places[this[0].id]}; };
$.fn.animate = function (props, ms, done) { asked.push([props.scrollTop, ms]); done(); return this; };
gotoPId('p1');
var menu = $id('menu-toggle').checked;
var first = location.hash;
gotoPId('p2?x=1');
var second = location.hash;
gotoPId('nowhere');
return {asked: asked, menu: menu, first: first, second: second, last: location.hash};
)JS"_s);
    ASSERT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.errors, QStringList());
    const QJsonObject out = r.result.toObject();
    // p1 scrolls to 100. "p2?x=1" loses what follows the "?" and goes to p2_container at 300, not
    // to p2 at 200. "nowhere" asks for no scrolling, so there are two entries; 700 is the duration
    // in milliseconds.
    EXPECT_EQ(out[u"asked"_s].toArray(),
              QJsonArray({QJsonArray({100, 700}), QJsonArray({300, 700})}));
    EXPECT_FALSE(out[u"menu"_s].toBool());
    EXPECT_EQ(out[u"first"_s].toString(), u"#p1"_s);
    EXPECT_EQ(out[u"second"_s].toString(), u"#p2_container"_s);
    // The jump to an id that is not in the page leaves the hash of the jump before.
    EXPECT_EQ(out[u"last"_s].toString(), u"#p2_container"_s);
}

// The item's title and the topic's, stored hostile, on the item page in every mode.
TEST_F(RulesLateTest, WholePages_HostileItemTitlesStayText)
{
    QStringList markups, labels;
    for (const HostileValue &hostile : HostileValues()) {
        // The paragraph's title is the editor's rich text, which holds what was typed escaped.
        const QString rich = XmlText(HTMLEscapeText(hostile.value, u"<br>"_s));
        // Without a title of its own the paragraph leaves the heading to the topic's title, so the
        // hostile text reaches the page by either way.
        for (const bool ownTitle : {true, false}) {
            open(
                Topic(u"catalogue"_s,
                      u"<title>"_s + rich + u"</title><titlealign>"_s + XmlText(hostile.value) +
                          u"</titlealign>"_s,
                      Item(Para("p1", ownTitle ? u"<title>"_s + rich + u"</title>"_s : QString()))),
                u"design"_s);
            // The topic is opened once for the three modes; written() switches the mode before it
            // makes its run.
            for (const char *mode : {"design", "preview", "publish"}) {
                const QString page =
                    written(mode,
                            u"<h1 id=\"i1-desc\">Old</h1><a href=\"mailto:"_s +
                                HTMLEscapeAttr(hostile.value) + u"@example.com\">m</a>"_s,
                            true);
                // Shows that the heading really was made anew. Otherwise the page would be clean
                // merely because the hostile title never got into it.
                EXPECT_FALSE(page.contains(u"<h1 id=\"i1-desc\">Old</h1>"_s));
                markups << page;
                labels << QLatin1String(hostile.what) + (ownTitle ? u" item "_s : u" topic "_s) +
                              QLatin1String(mode);
            }
        }
    }
    ExpectCleanMarkups(markups, labels, {"onclick", "ondblclick", "oncontextmenu"}, {"svg", "path"},
                       {"contenteditable", "xmlns", "viewbox", "d"});
}

} // namespace uqxRulesLate_test
