/*
 * Checks which script tags, style sheets and start-up code a page receives for the embedded
 * content found in it: share buttons, pins, polls, comments, animations and scroll links. Most
 * tests go through rules(), which opens a one-page site, seeds the generator's collected code,
 * runs the two content steps on a merge object and hands back the outcome as plain strings. The
 * collected code in the generator is shared state, both a source of triggers and the place where
 * new code lands, so it is seeded before the steps and read after them. Other tests call a single
 * rule, or write a whole page to disk and then run it or check its markup.
 */
#include "generator/pages/uqxContentRules.h"

#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "generator/pages/uqxPageMerge.h"
#include "generator/pages/uqxPagePhases.h"
#include "generator/pages/uqxPageRun.h"
#include "generator/paragraphs/uqxServiceHosts.h"

#include "support/FileBytes.h"
#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/PageRun.h"
#include "support/ParagraphFixture.h"
#include "support/TextChecks.h"
#include "support/ThemeFixture.h"
#include "support/ZanvoTest.h"

#include <QJsonArray>
#include <QJsonObject>

#include <functional>

namespace uqxRulesSocial_test {

using namespace Qt::StringLiterals;

// What the content rules made of a page: its lists and the collected code.
struct Ruled
{
    // The entries are pieces of markup, not bare paths, which is why the tests search them for
    // quoted paths or whole tags. rules() fills this struct by position, so fields of the same
    // type must keep their order here; a swap would still compile.
    QStringList links, scripts;
    // The page comes back as well because the rules may cut doubled loaders out of it. The three
    // code strings are kept apart so that a test can tell where a snippet landed.
    QString page, code, ready, load;
};

class RulesSocialTest : public ParagraphTest
{
protected:
    // The content rules, both tables, over a page of the topic in mode whose paragraphs wrote
    // `page` and collected `code` and `ready`.
    Ruled rules(const char *mode, const QString &page, const QString &code = QString(),
                const QString &ready = QString(), const QString &siteGeneral = QString(),
                bool customConsent = false)
    {
        // Comes first, as the lines below work on the site, generator and topic of the page opened
        // here.
        open(Topic(u"page"_s, {}, Item(Para("p1", {}))), QLatin1String(mode), siteGeneral);
        UseDefaultLayout(*site->FNewTheme);
        // Assigned, not appended, so that the seeded text is all the rules find here. A trigger
        // such as showCal( may come from this code alone, with an empty page.
        gen->FGP_DocCodeJs = code;
        gen->FGP_DocReadyJs = ready;
        TQxPageRun run(*gen);
        run.topic = topic;
        TQxPageMerge m(run, page, filePath(u"page.html"_s), {}, {}, {});
        // Set by hand, since the two steps are called directly here. The rules search this text
        // for their triggers and edit it in place.
        m.Page = page;
        m.bCustomConsent = customConsent;
        // The result is read after both steps, so code added by either one shows up in the
        // returned strings.
        AddContentScripts(m);
        AddLateContentCode(m);
        return {m.Links,           m.Scripts, m.Page, gen->FGP_DocCodeJs, gen->FGP_DocReadyJs,
                gen->FGP_DocLoadJs};
    }
    // The written page of the topic merged in mode from the body.
    QString page(const char *mode, const QString &body, const QString &general = QString())
    {
        open(Topic(u"page"_s, general, Item(Para("p1", {}))), QLatin1String(mode));
        UseDefaultLayout(*site->FNewTheme);
        TQxPageRun run(*gen);
        run.topic = topic;
        // Goes through the complete merge, unlike rules(), and writes the same file that is read
        // back below. A failed merge is reported without ending the test, so later checks may then
        // fail too.
        EXPECT_TRUE(MergeWithFrame(run, body, filePath(u"page.html"_s), {}, {}, {}));
        return QString::fromUtf8(ReadFileBytes(filePath(u"page.html"_s)));
    }
    // Ends with a slash, so a caller appends a path such as jquery/jquery.min.js directly.
    static QString Scripts() { return ProgramServices().TemplatesDir() + u"scripts/"_s; }
};

// Each element of `files` is in the list once, and they stand in that order.
static void ExpectOnceInOrder(const QStringList &list, const QStringList &files)
{
    // Starts below the first index, so a file at position 0 still counts as being in order.
    qsizetype last = -1;
    for (const QString &file : files) {
        // Matches by substring, so an expected text may be a whole tag or just the quoted path
        // inside one. An empty `files` asks nothing of the list; a test that needs absence has to
        // check it separately, as the next test does with filter().
        const QStringList holding = list.filter(file);
        EXPECT_EQ(holding.size(), 1) << file.toStdString();
        // value(0) gives an empty string when nothing matched, so a missing file is reported as a
        // failure and does not read past the end of the list.
        const qsizetype at = list.indexOf(holding.value(0));
        EXPECT_GT(at, last) << file.toStdString();
        last = at;
    }
}

// Each row sets off a rule through the page text, the collected code or the ready code and names
// the pieces it must yield. The pin button row holds two pins and still expects one loader tag.
TEST_F(RulesSocialTest, Rows_AddTheirFilesOnceInOrderAndTheirCode)
{
    const QString pin = u"<a data-pin-do=\"buttonPin\" href=\"https://p.example/\">Pin</a>"_s;
    const QString pinTag = u"<script async defer src=\""_s +
                           QLatin1String(QxHosts::PinterestScript) + u"\"></script>"_s;
    // Rows are filled by position, with {} for a field that plays no part. In the LinkedIn row,
    // for example, the four empty braces after the consent flag are scripts, links, code and ready
    // code, so its snippet is expected in the load code.
    const struct
    {
        const char *what;
        const char *mode;
        // The inputs of rules(), in the order of its parameters. `general` goes into the settings
        // of the site, not into those of the topic.
        QString page, code, ready, general;
        // Becomes bCustomConsent. Together with the pinit setting it turns the plain pin loader
        // into a script that asks getCookieConsent before it adds the element.
        bool consent;
        QStringList scripts, links;
        // Texts of the code, ready code and load code; a text starting with "!" must be absent.
        QStringList inCode, inReady, inLoad;
    } cases[] = {
        {"LinkedIn",
         "design",
         u"<script type=\"IN/Share\" data-url=\"u\"></script>"_s,
         {},
         {},
         {},
         false,
         {},
         {},
         {},
         {},
         {uR"JS($(".IN-widget").css("vertical-align","top");)JS"_s}},
        {"calendar",
         "preview",
         {},
         {},
         u"showCal(2027,3);showCal(2027,4);"_s,
         {},
         false,
         {u"\"_scripts/calendar/calendar.js\""_s},
         {},
         {},
         {},
         {}},
        {"pin button", "publish", pin + pin, {}, {}, {}, false, {pinTag}, {}, {}, {}, {}},
        {"pin button with consent",
         "preview",
         pin,
         {},
         {},
         u"<cookieconsent><pinit><used>1</used></pinit></cookieconsent>"_s,
         true,
         {uR"JS(<script>if(getCookieConsent("pinit")){var script=document.createElement("script");script.src="https://assets.pinterest.com/js/pinit.js";script.defer=true;document.body.appendChild(script);}</script>)JS"_s},
         {},
         {},
         {},
         {}},
        {"poll",
         "publish",
         u"<form action=\"_iserv/poll/poll.php\">"_s,
         {},
         {},
         {},
         false,
         {u"\"_iserv/poll/poll.js\""_s},
         {},
         {uR"JS(var OPT_ID=0;var OPT_TITLE=1;var OPT_VOTES=2;var votedID=0;pollUID="";)JS"_s},
         {},
         {}},
        {"poll not in a preview",
         "preview",
         u"<form action=\"_iserv/poll/poll.php\">"_s,
         {},
         {},
         {},
         false,
         {},
         {},
         {u"!OPT_ID"_s},
         {},
         {}},
        {"mailing list",
         "publish",
         u"<a onclick=\"MailinglistAction(1)\">"_s,
         {},
         {},
         {},
         false,
         {u"\"_iserv/mailinglist/mailinglist.js\""_s},
         {},
         {},
         {},
         {}},
        {"comments",
         "preview",
         {},
         {},
         u"getCommentLink(1);"_s,
         {},
         false,
         {u"\"_scripts/security/crypto.js\""_s, u"\"_scripts/raty/jquery.raty.js\""_s,
          u"\"_iserv/blog/blog.js\""_s},
         {u"\"_scripts/raty/jquery.raty.css\""_s},
         {},
         {},
         {}},
        {"animations",
         "publish",
         u"<div class=\"qx-para\" data-aos=\"fade-up\">"_s,
         {},
         {},
         {},
         false,
         {u"\"_scripts/aos/aos.js\""_s},
         {u"\"_scripts/aos/aos.css\""_s},
         {uR"JS(AOS.init({easing:"ease-out-back",disable:"phone",once:"true",duration:1000});)JS"_s},
         {},
         {}},
        {"animations in every design page",
         "design",
         {},
         {},
         {},
         {},
         false,
         {u"\"_scripts/aos/aos.js\""_s},
         {u"\"_scripts/aos/aos.css\""_s},
         {u"AOS.init("_s},
         {},
         {}},
        {"scroll links",
         "preview",
         u"<a href=\"#p2?qxscroll\">down</a>"_s,
         {},
         {},
         {},
         false,
         {},
         {},
         {uR"JS($("a[href$='?qxscroll']").click()JS"_s, uR"JS($(this).attr("href",bk);)JS"_s},
         {},
         {}},
        {"scroll links of the design view",
         "design",
         u"<a href=\"#p2?qxscroll\">down</a>"_s,
         {},
         {},
         {},
         false,
         {},
         {},
         {u"?qxscroll"_s, uR"JS(!$(this).attr("href",bk);)JS"_s},
         {},
         {}},
        {"cookie plugin",
         "preview",
         {},
         {},
         uR"JS($.cookie("a","1");)JS"_s,
         {},
         false,
         {u"\"_scripts/cookie/jquery.ckie.min.js\""_s},
         {},
         {},
         {},
         {}},
        {"cookie plugin of the design view",
         "design",
         {},
         uR"JS(if($.cookie("a"))x();)JS"_s,
         {},
         {},
         false,
         {u"\"_scripts/_design/jquery.ckie.min.js\""_s},
         {},
         {},
         {},
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Opens a fresh page for the row, with the code strings assigned anew, so nothing
        // collected for one row can satisfy the next.
        const Ruled r = rules(c.mode, c.page, c.code, c.ready, c.general, c.consent);
        ExpectOnceInOrder(r.scripts, c.scripts);
        ExpectOnceInOrder(r.links, c.links);
        ExpectOnceOrAbsent(r.code, c.inCode);
        ExpectOnceOrAbsent(r.ready, c.inReady);
        ExpectOnceOrAbsent(r.load, c.inLoad);
    }
}

// The counterpart of the table above: cases where a trigger is present but the mode, a setting or
// the kind of page holds the rule back.
TEST_F(RulesSocialTest, Rows_OnlyWhereTheirModeAndSettingsAllow)
{
    // Both triggers stand in a design page. The same markup yields a loader in publish mode, as
    // the rows of the table show.
    const Ruled design = rules("design", u"<a data-pin-do=\"buttonPin\" href=\"x\">P</a>"
                                         u"<a onclick=\"MailinglistAction(1)\">"_s);
    // Looks for a fragment of the name, so the plain tag and the consent script would both be
    // noticed.
    EXPECT_EQ(design.scripts.filter(u"pinit"_s), QStringList());
    EXPECT_EQ(design.scripts.filter(u"mailinglist"_s), QStringList());

    // A page without animated paragraphs loads no animation library outside design.
    EXPECT_EQ(rules("publish", u"<p>plain</p>"_s).scripts.filter(u"aos"_s), QStringList());

    // The animation settings of the site and the topic.
    const Ruled always = rules("publish", u"<div data-aos=\"zoom-in\">"_s, {}, {},
                               u"<no_mobile_parafx>false</no_mobile_parafx>"_s);
    // With no_mobile_parafx false the disable:"phone" part drops out of the options; the table row
    // without that setting has it.
    EXPECT_TRUE(always.code.contains(
        uR"JS(AOS.init({easing:"ease-out-back",once:"true",duration:1000});)JS"_s));
    // The topic setting is tested on the rule alone, without the rest of the content steps. With
    // parafxonce false the once part goes, while disable:"phone" stays as the site setting is not
    // given.
    open(Topic(u"page"_s, u"<parafxonce>false</parafxonce>"_s, Item(Para("p1", {}))), u"publish"_s);
    TQxPageRun run(*gen);
    run.topic = topic;
    TQxPageMerge m(run, {}, {}, {}, {}, {});
    m.Page = u"<div data-aos=\"zoom-in\">"_s;
    QxRules::Animations(m);
    EXPECT_TRUE(gen->FGP_DocCodeJs.contains(
        uR"JS(AOS.init({easing:"ease-out-back",disable:"phone",duration:1000});)JS"_s));
    // A special page has no paragraphs to animate.
    run.topic = TQxPageRef::Special(5);
    // Emptied so that the last check sees just what the second call adds. The page text still
    // holds data-aos, so the special page must be the reason that nothing comes.
    m.Scripts.clear();
    QxRules::Animations(m);
    EXPECT_EQ(m.Scripts, QStringList());
}

// The captcha check of comments comes between the cypher and the rating scripts, unless an
// outside captcha service checks the form.
TEST_F(RulesSocialTest, Comments_CaptchaCheckWhenTheTopicUsesTheProgramsCaptcha)
{
    // A form in use, which together with the enablecaptcha setting below makes the topic one with
    // the program's captcha.
    const QString form = Para("p1", u"<form used=\"yes\"><formfields/></form>"_s);
    for (const bool outside : {false, true}) {
        SCOPED_TRACE(outside);
        open(Topic(u"page"_s, {}, Item(form)), u"publish"_s,
             u"<enablecaptcha>1</enablecaptcha>"_s +
                 (outside ? u"<turnstile><used>1</used></turnstile>"_s : QString()));
        // The trigger is in the ready code; the merge object itself gets an empty page.
        gen->FGP_DocReadyJs = u"getCommentLink(3);"_s;
        TQxPageRun run(*gen);
        run.topic = topic;
        TQxPageMerge m(run, {}, {}, {}, {}, {});
        QxRules::Comments(m);
        // The complete order for the program's own captcha. For the outside service the entry at
        // index 1, capchk.js, is taken out and the other three must keep their order.
        QStringList files = {u"crypto.js"_s, u"capchk.js"_s, u"jquery.raty.js"_s, u"blog.js"_s};
        if (outside) {
            files.removeAt(1);
            EXPECT_EQ(m.Scripts.filter(u"capchk"_s), QStringList());
        }
        ExpectOnceInOrder(m.Scripts, files);
    }
}

// Every share bar brings its networks' loaders along; the page loads each one once.
TEST_F(RulesSocialTest, ShareBars_KeepOneLoaderOfEachNetwork)
{
    // The root element and the loader count as one piece here, so a second copy has to disappear
    // as a whole.
    const QString fb =
        u"<div id=\"fb-root\"></div><script async defer crossorigin=\"anonymous\" src=\""_s +
        QLatin1String(QxHosts::FacebookSdkBase) +
        u"en_US/sdk.js#xfbml=1&amp;version=v12.0\">"
        u"</script>"_s;
    const QString linkedIn = u"<script src=\""_s + QLatin1String(QxHosts::LinkedInScript) +
                             u"\" type=\"text/javascript\"> lang: en_US</script>"_s;
    // Loaders and buttons are mixed as in a real bar, so the test shows that cutting a loader
    // leaves the buttons around it alone.
    const QString bar = u"<div class=\"qxsharebtnbar-left\">"_s + fb +
                        u"<div class=\"fb-like\"></div>"_s + linkedIn +
                        u"<a class=\"twitter-share-button\">Tweet</a></div>"_s;
    // Three bars with a paragraph between the first two: copies must be found across other content
    // and also where they follow directly.
    const Ruled r = rules("preview", bar + u"<p>between</p>"_s + bar + bar);
    EXPECT_EQ(r.page.count(fb), 1);
    EXPECT_EQ(r.page.count(linkedIn), 1);
    // The buttons are not duplicates. Three bars keep three Facebook and three Twitter buttons,
    // although one loader of each network is left.
    EXPECT_EQ(r.page.count(u"class=\"fb-like\""_s), 3);
    EXPECT_EQ(r.page.count(u"twitter-share-button"_s), 3);
    // The first bar comes through unchanged, so the copy that stays is the first one and the later
    // ones are cut.
    EXPECT_TRUE(r.page.startsWith(bar));
    // Three Twitter buttons still add their alignment code a single time.
    EXPECT_EQ(r.load.count(uR"JS($(".twitter-tweet-button").css("vertical-align","top");)JS"_s), 1);

    // The consent form of the Facebook kit, without its root element.
    const QString kit =
        uR"JS(<script>if(getCookieConsent("fb")){window.fbsdk=(function(d,s,id){var js;})JS"
        uR"JS((document,"script","facebook-jssdk"));}</script>)JS"_s;
    const QString quote = u"<div class=\"fb-quote\"></div>"_s + kit;
    const Ruled consent = rules("design", quote + quote, {}, {}, {}, true);
    // The second block keeps its element and loses its script entirely, without leaving an empty
    // tag behind.
    EXPECT_EQ(consent.page, quote + u"<div class=\"fb-quote\"></div>"_s);
    // No Twitter button is on this page, so its alignment code must not come along.
    EXPECT_FALSE(consent.load.contains(u"twitter"_s));
}

// Authors may paste the pin loader together with the button. These copies are in the page text,
// apart from the loader that the rule itself puts into the script list.
TEST_F(RulesSocialTest, Pinterest_PastedPinScriptsKeptOnce)
{
    const QString tag = u"<script async defer src=\""_s + QLatin1String(QxHosts::PinterestScript) +
                        u"\"></script>"_s;
    const QString button = u"<a data-pin-do=\"buttonPin\" href=\"x\">P</a>"_s;
    // In every mode; the design page loads no pin script of its own.
    const Ruled design = rules("design", button + tag + button + tag + tag);
    // Of the three pasted tags the first stays; the second and third go, and both buttons remain.
    EXPECT_EQ(design.page, button + tag + button);
    EXPECT_EQ(design.scripts.filter(u"pinit"_s), QStringList());

    const QString consent =
        uR"JS(<script>if(getCookieConsent("pinit")){var script=document.createElement("script");script.src="x";}</script>)JS"_s;
    const Ruled withConsent = rules("preview", button + consent + consent, {}, {},
                                    u"<cookieconsent><pinit><used>1</used></pinit>"
                                    u"</cookieconsent>"_s,
                                    true);
    // Here a repeated consent script loses its content but its empty element stays, unlike the
    // plain tag above, which goes completely.
    EXPECT_EQ(withConsent.page, button + consent + u"<script></script>"_s);
    // The pasted script does not replace the rule's own: one consent loader is still listed.
    EXPECT_EQ(withConsent.scripts.filter(u"getCookieConsent(\"pinit\")"_s).size(), 1);
}

// A click on a scroll link scrolls to the paragraph, or to its container, or to the top; the link
// loses its mark outside the design view.
TEST_F(RulesSocialTest, ScrollLinks_ScrollToTheParagraphOrItsContainer)
{
    // p1 has no container and p2 has one, and the third link names no paragraph, so the three
    // links cover the three possible targets.
    const QString body =
        u"<a id=\"a1\" href=\"#p1?qxscroll\">one</a><a id=\"a2\" href=\"#p2?qxscroll\">two</a>"
        u"<a id=\"top\" href=\"#?qxscroll\">top</a>"
        u"<div id=\"p1\"></div><div id=\"p2\"></div><div id=\"p2_container\"></div>"_s;
    // jsdom lays nothing out: every element gets a place of its own to tell them apart.
    const QString steps = uR"JS(
var places = {p1: 100, p2: 200, p2_container: 300};
var asked = [];
$.fn.offset = function () { return {top: places[this[0].id]}; };
$.fn.animate = function (props) { asked.push(props.scrollTop); return this; };
var out = [];
['a1', 'a2', 'top'].forEach(function (id) {
  click($id(id));
  out.push($id(id).getAttribute('href'));
});
return {asked: asked, hrefs: out};
)JS"_s;
    for (const char *mode : {"publish", "design"}) {
        SCOPED_TRACE(mode);
        // Only jQuery is loaded for real. CKEDITOR and AOS are replaced by stubs, so page code
        // that calls them does not fail for want of the libraries and spoil the check for errors
        // below.
        const PageRun r = RunPage(
            page(mode, body), {Scripts() + u"jquery/jquery.min.js"_s},
            u"window.CKEDITOR={inline:function(){return {on:function(){}};}};window.AOS={init:function(){}};"_s,
            steps);
        // Ends the test here on failure, since the values read below exist only after a run.
        ASSERT_TRUE(r.ran) << r.error.toStdString();
        const QJsonObject out = r.result.toObject();
        // p1 gives its own place, 100. p2 gives 300, the place of p2_container, and not its own
        // 200. The link without a target gives 0.
        EXPECT_EQ(out[u"asked"_s].toArray(), QJsonArray({100, 300, 0}));
        EXPECT_EQ(r.errors, QStringList());
        // Compared through a string_view, because == on two const char pointers would compare
        // addresses and not texts.
        if (mode == std::string_view("publish"))
            EXPECT_EQ(out[u"hrefs"_s].toArray(), QJsonArray({u"#p1"_s, u"#p2"_s, u"#"_s}));
        else
            EXPECT_EQ(out[u"hrefs"_s].toArray(),
                      QJsonArray({u"#p1?qxscroll"_s, u"#p2?qxscroll"_s, u"#?qxscroll"_s}));
    }
}

// Every rule of these rows on one page, in the three modes, the topic's stored settings hostile.
TEST_F(RulesSocialTest, WholePages_ParseAndKeepHostileSettingsOut)
{
    // Carries a trigger for each of several rules at once, so their output also has to fit
    // together on a single page.
    const QString body =
        u"<div class=\"qx-para\" data-aos=\"fade-up\"><a href=\"#p1?qxscroll\">down</a>"
        u"<a data-pin-do=\"buttonPin\" href=\"https://p.example/\">Pin</a>"
        u"<script type=\"IN/Share\" data-url=\"u\"></script>"
        u"<form action=\"_iserv/poll/poll.php\"><button onclick=\"MailinglistAction(1)\">b"
        u"</button></form></div><div id=\"p1\"></div>"_s;
    // Filled in step, so the label at an index names the value and mode of the markup at that
    // index. They are gathered first and checked in one call at the end.
    QStringList markups, labels;
    for (const HostileValue &hostile : HostileValues()) {
        // Escaped for the stored document, so that it stays well formed and the raw value arrives
        // as the setting.
        const QString general = u"<parafxonce>"_s + XmlText(hostile.value) + u"</parafxonce>"_s;
        for (const char *mode : {"design", "preview", "publish"}) {
            markups << page(mode, body, general);
            labels << QLatin1String(hostile.what) + u' ' + QLatin1String(mode);
        }
    }
    for (const QString &markup : markups)
        EXPECT_FALSE(markup.contains(u"alert(1)"_s));
    // The lists name what the pages may contain on their own account: onclick, data-aos,
    // data-pin-do, data-url and action already stand in the body above, so the check must let them
    // pass.
    ExpectCleanMarkups(markups, labels, {"onclick", "ondblclick", "oncontextmenu"}, {"svg", "path"},
                       {"contenteditable", "xmlns", "viewbox", "d", "data-aos", "data-pin-do",
                        "data-url", "action", "async", "defer"});
}

} // namespace uqxRulesSocial_test
