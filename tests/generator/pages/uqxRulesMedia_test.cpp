/*
 * Checks the rules that add files, code and markup for media and widgets: viewers, animations,
 * countdowns, embedded posts, ads, counters, foldable titles and the like. A rule is tried alone
 * on a merge whose page and collected code the test supplies, then the whole merge is run, in a
 * bare frame or the theme's own. The merged pages are also run in a DOM with jQuery to see what a
 * visitor gets. Settings are read from the site as it stands, so a test opens the site first,
 * changes its settings next and applies or merges last.
 */
#include "generator/pages/uqxContentRules.h"

#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "generator/pages/uqxPageMerge.h"
#include "generator/pages/uqxPagePhases.h"
#include "generator/pages/uqxPageRun.h"
#include "generator/paragraphs/uqxParaForm.h"
#include "generator/paragraphs/uqxParaPicture.h"
#include "generator/paragraphs/uqxParagraphText.h"
#include "generator/uqxDesignKey.h"
#include "model/uqxDirectories.h"
#include "theme/uqxTheme.h"

#include "support/FileFaults.h"
#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/PageRun.h"
#include "support/ParagraphFixture.h"
#include "support/ThemeFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

namespace uqxRulesMedia_test {

using namespace Qt::StringLiterals;

using TRule = void (*)(TQxPageMerge &);

// A frame of the markers alone, so that a page holds only what the test's body and the merge
// put into it.
const QString Frame =
    u"<!DOCTYPE html><html><head><title>t</title><!--PRELOAD--><!--CSS-INCLUDES--></head>"
    u"<body><div id=\"page\"><!--topic--></div><!--JS-INCLUDES--><!--JS-DOCCODE-->"
    u"<!--JS-DOCREADY--></body></html>"_s;

// A layout for jQuery's visibility and position tests, which the DOM lacks: an element shows
// unless it or a parent is not displayed, is 20 pixels high and stands at its "data-top"; the
// window scrolls to whatever pageYOffset is set to.
const QString Layout = uR"JS(
(function () {
  function shown(e) {
    for (; e && e.nodeType === 1; e = e.parentNode)
      if (getComputedStyle(e).display === 'none') return false;
    return true;
  }
  Object.defineProperty(HTMLElement.prototype, 'offsetHeight', { get: function () { return shown(this) ? 20 : 0; } });
  Object.defineProperty(HTMLElement.prototype, 'offsetWidth', { get: function () { return shown(this) ? 100 : 0; } });
  Element.prototype.getBoundingClientRect = function () {
    var t = (Number(this.getAttribute('data-top')) || 0) - window.pageYOffset;
    return { top: t, bottom: t + 20, left: 0, right: 100, width: 100, height: 20 };
  };
  var y = 0;
  Object.defineProperty(window, 'pageYOffset', { get: function () { return y; }, set: function (v) { y = v; } });
})();
)JS"_s;

// The consent script's functions that the consent banner calls, for pages of sites whose visitors
// choose their cookies.
const QString ConsentStandIn =
    u"window.customCookies=function(){};window.setCookieConsent=function(){};"_s;

// Each expected element equal to the actual one; "%R" stands for the four random letters or
// digits of a versioned design script.
void ExpectElements(const QStringList &actual, const QStringList &expected)
{
    // ASSERT leaves this helper but not the test that called it, so a row with the wrong number of
    // elements is reported and the next row still runs.
    ASSERT_EQ(actual.size(), expected.size()) << actual.join(u'\n').toStdString();
    for (qsizetype i = 0; i < actual.size(); ++i) {
        // The expected text is escaped first, so that dots and question marks in addresses match
        // themselves. Escaping turns "%R" into "\%R", which is why the placeholder is looked for
        // with a backslash.
        QString pattern = QRegularExpression::escape(expected[i]);
        pattern.replace(u"\\%R"_s, u"[A-Za-z0-9]{4}"_s);
        // Anchored at both ends, so an element with anything extra around the expected text fails.
        EXPECT_TRUE(QRegularExpression(u"^"_s + pattern + u"$"_s).match(actual[i]).hasMatch())
            << actual[i].toStdString() << "\n  is not\n"
            << expected[i].toStdString();
    }
}

// The positions of the texts in the page, each found once, in this order.
void ExpectInOrder(const QString &page, const QStringList &texts)
{
    // Starts at -1, so that a text at the very start of the page counts as being in order.
    qsizetype at = -1;
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(page.count(text), 1);
        // A text that is not found gives -1 and fails the comparison. The next text is then
        // compared with -1, so it is not blamed for the one before.
        const qsizetype next = page.indexOf(text);
        EXPECT_GT(next, at);
        at = next;
    }
}

// Gives a script element without further attributes. The table test relies on the space after
// "<script" to put a design page's nonce there.
QString Script(const QString &src)
{
    return u"<script src=\""_s + src + u"\"></script>"_s;
}

QString Sheet(const QString &href)
{
    return u"<link rel=\"stylesheet\" href=\""_s + href + u"\">"_s;
}

// Offers three depths of the same work: apply() runs one rule, merged() runs the phases of the
// merge in the bare frame, and wholePage() merges with the theme's frame. run() then executes a
// page that one of them returned.
class RulesMediaTest : public ParagraphTest
{
protected:
    // A site of one page topic, generated in mode.
    void openIn(const char *mode, const QString &general = QString())
    {
        // The general settings go to the site; the topic's own part stays empty. The default
        // layout is set afterwards because it changes the theme of the site just opened.
        open(Topic(u"page"_s, {}, {}), QLatin1String(mode), general);
        UseDefaultLayout(*site->FNewTheme);
    }

    // What one rule did to a merge whose page is `page` and whose collected code is `code` and
    // `ready`.
    struct Applied
    {
        // Copies, because the merge they are taken from ends with apply().
        QStringList links, scripts;
        QString page, code, ready;
    };
    Applied apply(TRule rule, const QString &page, const QString &code = QString(),
                  const QString &ready = QString(), const QString &topicType = u"page"_s)
    {
        TQxPageRun run(*gen);
        run.topic = topic;
        run.sTopicType = topicType;
        TQxPageMerge m(run, page, filePath(u"page.html"_s), {}, {}, {});
        m.Page = page;
        // No phase runs before the rule, so the flag that the cookie loaders depend on is worked
        // out here from the three settings that must hold together.
        m.bCustomConsent =
            site->ComplyToGDPR() && site->ShowCookieConsent() && site->UseCustomCookieConsent();
        // Assigned and not appended, so several calls in one test do not see each other's code.
        // This comes after the merge is made and right before the rule.
        gen->FGP_DocCodeJs = code;
        gen->FGP_DocReadyJs = ready;
        rule(m);
        return {m.Links, m.Scripts, m.Page, gen->FGP_DocCodeJs, gen->FGP_DocReadyJs};
    }

    // Every step of the merge on the body and the collected code, in the frame of markers; the
    // lists and the page written.
    struct Merged
    {
        QStringList links, scripts;
        QString page;
    };
    Merged merged(const QString &body, const QString &code = QString(),
                  const QString &ready = QString())
    {
        TQxPageRun run(*gen);
        run.topic = topic;
        run.sTopicType = u"page"_s;
        // Begins the page before the code is planted, so that nothing this call resets can take
        // the planted code away.
        gen->BeginPage();
        gen->FGP_DocCodeJs = code;
        gen->FGP_DocReadyJs = ready;
        TQxPageMerge m(run, body, filePath(u"page.html"_s), {}, {}, {});
        // Walks the program's own list of phases, so a phase added to that list or moved in it is
        // followed here. Just the phase named "frame" is replaced, by the markers alone; the name
        // is compared as text and not as a pointer.
        for (const TQxMergePhase &phase : MergePhases()) {
            if (phase.Name == std::string_view("frame"))
                m.Frame = Frame;
            else
                phase.Run(m);
        }
        // EXPECT, since a function with a return value cannot use ASSERT. If nothing was written,
        // the result holds what the file name happens to lead to.
        EXPECT_TRUE(m.bWritten);
        return {m.Links, m.Scripts, QString::fromUtf8(ReadFileBytes(m.FileName))};
    }

    // The whole page of the topic in the theme's frame.
    QString wholePage(const QString &body, const QString &code = QString(),
                      const QString &ready = QString())
    {
        // Unlike merged(), this keeps the theme's frame, so the page also holds whatever the theme
        // writes. It returns the markup without the lists.
        TQxPageRun run(*gen);
        run.topic = topic;
        run.sTopicType = u"page"_s;
        gen->BeginPage();
        gen->FGP_DocCodeJs = code;
        gen->FGP_DocReadyJs = ready;
        EXPECT_TRUE(MergeWithFrame(run, body, filePath(u"page.html"_s), {}, {}, {}));
        return QString::fromUtf8(ReadFileBytes(filePath(u"page.html"_s)));
    }

    // The page run in a DOM with the laid jQuery, the layout stand-in and the prelude, then the
    // steps.
    static PageRun run(const QString &page, const QString &steps,
                       const QString &prelude = QString())
    {
        // The layout goes first, so that a prelude can build on it or replace parts of it.
        return RunPage(page, {ProgramServices().TemplatesDir() + u"scripts/jquery/jquery.min.js"_s},
                       Layout + prelude, steps);
    }

    // The site's text of msgId.
    void setSiteText(const QString &msgId, const QString &text)
    {
        // The user's and the default texts get the same line, so the message is found whichever of
        // them is asked. The format is one "id=text" line per message, so a text must not contain
        // line breaks.
        site->FML_LC_SiteUsr = msgId + u"="_s + text + u"\r\n"_s;
        site->FML_LC_SiteDef = site->FML_LC_SiteUsr;
    }
};

// The rules' files, once each and in their order, and their code, for the content that asks
// for them in the modes they serve.
TEST_F(RulesMediaTest, Rules_AddTheirFilesOnceAndTheirCode)
{
    // The elements are spelled out in full, so a changed path, attribute or order shows up in the
    // comparison.
    const QString pswpCss = Sheet(u"_scripts/photoswipe/photoswipe.css"_s);
    const QString pswpSkin = Sheet(u"_scripts/photoswipe/default-skin/default-skin.css"_s);
    const QString pswpJs = Script(u"_scripts/photoswipe/photoswipe.min.js"_s);
    const QString pswpUi = Script(u"_scripts/photoswipe/photoswipe-ui-default.min.js"_s);
    const QString swipe = Script(u"_scripts/jquery/jquery.mobile.custom.min.js"_s);
    const QString zoom = Script(u"_scripts/evzoom/jquery.elevateZoom-3.0.8.min.js"_s);
    const QString crypto = Script(u"_scripts/security/crypto.js"_s);
    const QString startCircles = u"$(\".countdown\").TimeCircles();"_s;
    // Design pages start the circles and stop them after two seconds; published pages leave them
    // running.
    const QString stopCircles =
        u"setTimeout(function(){$(\".countdown\").TimeCircles().stop();},2000);"_s;
    // Two uses of the function, for which it may be added once.
    const QString fieldUse = u"if(isFieldVisible(\"#f1\"))a();if(isFieldVisible(\"#f2\"))b();"_s;
    const QString swiped = u"$(\".pobj\").swipeleft(function(){});"_s;
    // Most markers count in one place only: PhotoSwipe and the captcha are looked for in collected
    // code, so the same words in the page add nothing. Design pages get the zoom script and the
    // multi-picture code even without a marker.
    const struct
    {
        const char *what;
        TRule rule;
        const char *mode;
        // What the rule finds: the page's markup, the code and the ready code collected so far.
        QString page, code, ready;
        // Defaults let a row stop after the last value it cares about.
        QStringList links = {}, scripts = {};
        // What the rule has to append. Left empty, the collected code must come back unchanged, as
        // in the row where isFieldVisible is already defined.
        QString codeAdded = {}, readyAdded = {};
        // Set by the calendar rows. A published calendar gets the swipe script without any
        // swipeleft in its code, and in design it gets none.
        QString topicType = u"page"_s;
    } cases[] = {
        {"viewer",
         QxRules::PhotoSwipe,
         "publish",
         {},
         u"var a=new PhotoSwipe(x),b=new PhotoSwipe(y);"_s,
         {},
         {pswpCss, pswpSkin},
         {pswpJs, pswpUi}},
        {"viewer named in the page only",
         QxRules::PhotoSwipe,
         "publish",
         u"<p>new PhotoSwipe(</p>"_s,
         {},
         {}},
        {"animation",
         QxRules::LottiePlayer,
         "preview",
         u"<lottie-player src=\"a.json\"></lottie-player><lottie-player src=\"b.json\"></lottie-player>"_s,
         {},
         {},
         {},
         {Script(u"_scripts/lottie/lottie-player.js"_s)}},
        {".lottie animation",
         QxRules::DotLottiePlayer,
         "design",
         u"<dotlottie-player src=\"a.lottie\"></dotlottie-player><dotlottie-player src=\"b.lottie\">"_s,
         {},
         {},
         {},
         {u"<script src=\"_scripts/lottie/dotlottie-player.js\" type=\"module\"></script>"_s}},
        {"TikTok",
         QxRules::TikTok,
         "publish",
         u"<blockquote class=\"tiktok-embed\" cite=\"x\"></blockquote><blockquote class=\"tiktok-embed\">"_s,
         {},
         {},
         {},
         {u"<script async src=\"https://www.tiktok.com/embed.js\"></script>"_s}},
        // The design view shows the embed in a frame of its own.
        {"TikTok in a design frame",
         QxRules::TikTok,
         "design",
         u"<iframe srcdoc=\"&lt;blockquote class=&quot;tiktok-embed&quot;&gt;\"></iframe>"_s,
         {},
         {}},
        {"conditional fields",
         QxRules::FieldVisibility,
         "preview",
         {},
         fieldUse,
         {},
         {},
         {},
         GetFieldVisibleScript()},
        {"conditional fields with switches",
         QxRules::FieldVisibility,
         "design",
         u"<input type=\"checkbox\" onclick=\"switch_f1(this)\">"_s,
         fieldUse,
         {},
         {},
         {},
         GetFieldVisibleScript() + GetShowHideFormFieldsScript()},
        {"field function there already",
         QxRules::FieldVisibility,
         "publish",
         u"<input onclick=\"switch_f1(this)\">"_s,
         GetFieldVisibleScript() + fieldUse,
         {}},
        {"swiped pictures", QxRules::Swipe, "publish", {}, {}, swiped, {}, {swipe}},
        {"calendar", QxRules::Swipe, "publish", {}, {}, {}, {}, {swipe}, {}, {}, u"calendar"_s},
        {"swiped pictures previewed", QxRules::Swipe, "preview", {}, {}, swiped, {}, {}},
        {"calendar in design", QxRules::Swipe, "design", {}, {}, {}, {}, {}, {}, {}, u"calendar"_s},
        {"multi-picture viewer",
         QxRules::MultiPictureViewer,
         "publish",
         u"<div class=\"mpv\"><ul class=\"mpv_pics\"><li></li></ul></div>"_s,
         {},
         {},
         {},
         {},
         GetMultiPicViewerScript()},
        {"multi-picture viewer of design pages",
         QxRules::MultiPictureViewer,
         "design",
         {},
         {},
         {},
         {},
         {},
         GetMultiPicViewerScript()},
        {"no multi-picture viewer",
         QxRules::MultiPictureViewer,
         "preview",
         u"<ul class=\"pics\">"_s,
         {},
         {}},
        {"zoom", QxRules::Zoom, "preview", {}, {}, u"$(\".z\").elevateZoom({});"_s, {}, {zoom}},
        {"zoom of design pages", QxRules::Zoom, "design", {}, {}, {}, {}, {zoom}},
        {"no zoom", QxRules::Zoom, "publish", u"<img class=\"evzh\">"_s, {}, {}},
        {"charts",
         QxRules::Chart,
         "publish",
         u"<canvas id=\"chart_p1\"></canvas><canvas id=\"chart_p2\"></canvas>"_s,
         {},
         {},
         {},
         {Script(u"_scripts/chart/chart-min.js"_s)}},
        // Two countdowns: one sheet, one script, one start.
        {"countdowns",
         QxRules::Countdown,
         "preview",
         u"<div class=\"countdown\" data-date=\"x\"></div><div class=\"countdown\"></div>"_s,
         {},
         {},
         {Sheet(u"_scripts/countdown/countdown.css"_s)},
         {Script(u"_scripts/countdown/countdown.js"_s)},
         {},
         startCircles},
        {"countdowns kept still",
         QxRules::Countdown,
         "design",
         u"<div class=\"countdown\"></div><div class=\"countdown\"></div>"_s,
         {},
         {},
         {Sheet(u"_scripts/countdown/countdown.css"_s)},
         {Script(u"_scripts/countdown/countdown.js"_s)},
         {},
         startCircles + stopCircles},
        {"captcha",
         QxRules::Captcha,
         "design",
         {},
         {},
         u"$(\"#c\").replaceWith(scapchk(1));"_s,
         {},
         {crypto, Script(u"_scripts/captcha/capchk.js?%R"_s)}},
        {"captcha published",
         QxRules::Captcha,
         "publish",
         {},
         {},
         u"scapchk(1);scapchk(2);"_s,
         {},
         {crypto, Script(u"_scripts/captcha/capchk.js"_s)}},
        {"captcha named in the page only",
         QxRules::Captcha,
         "publish",
         u"<p>scapchk(</p>"_s,
         {},
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + c.mode);
        // Opens the site anew for each row, in that row's mode, so no file or code is carried
        // over.
        openIn(c.mode);
        const Applied a = apply(c.rule, c.page, c.code, c.ready, c.topicType);
        ExpectElements(a.links, c.links);
        // A design page's scripts carry its key as their nonce.
        QStringList scripts = c.scripts;
        // The nonce belongs right after the tag name: "<script src=..." is expected as "<script",
        // the nonce, a space and "src=...". An element that starts with async gets it in the same
        // place.
        scripts.replaceInStrings(u"<script "_s, u"<script"_s + ScriptNonce(*gen) + u' ');
        ExpectElements(a.scripts, scripts);
        // Additions come behind what was collected, so code already there keeps its place.
        EXPECT_EQ(a.code, c.code + c.codeAdded);
        EXPECT_EQ(a.ready, c.ready + c.readyAdded);
        // These rules read the page for markers but must not change it.
        EXPECT_EQ(a.page, c.page);
    }
}

// The ".lottie" player runs as a module under either name of its package's files.
TEST_F(RulesMediaTest, ModuleScripts_ByExtensionOrTheLottiePlayersFile)
{
    openIn("publish");
    TQxPageRun run(*gen);
    TQxPageMerge m(run, {}, {}, {}, {}, {});
    // The file name decides, whatever its case and whatever follows it after "?". A longer name
    // such as "not-dotlottie-player.js" does not count, nor does a folder that has the player's
    // name.
    const struct
    {
        QString url;
        bool module;
    } cases[] = {
        {u"_scripts/lottie/dotlottie-player.js"_s, true},
        {u"https://cdn.example/@dotlottie/player-component@2.7.12/dist/dotlottie-player.js"_s,
         true},
        {u"https://cdn.example/dist/DotLottie-Player.JS?v=2#x"_s, true},
        {u"https://cdn.example/dist/dotlottie-player.mjs"_s, true},
        {u"_scripts/lottie/lottie-player.js"_s, false},
        {u"_scripts/x/not-dotlottie-player.js"_s, false},
        {u"_scripts/dotlottie-player.js/other.js"_s, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        // The address has to be taken as new. Otherwise last() below would still be the element of
        // the row before.
        ASSERT_TRUE(m.AddScript(c.url, false));
        EXPECT_EQ(m.Scripts.last().contains(u" type=\"module\""_s), c.module);
    }
}

TEST_F(RulesMediaTest, CopyLink_ScriptAndTheSitesMessageBeforeTheBodysEnd)
{
    openIn("publish");
    // The message holds an accent, markup, an ampersand and quotes, to show how each is written
    // into the page.
    setSiteText(u"Link copied to clipboard"_s, u"Copié <b>&</b> \"lien\""_s);
    const QString page = u"<body><a onclick=\"return copyLnk2Clpbrd('a#b');\">x</a>"
                         u"<a onclick=\"return copyLnk2Clpbrd('a#c');\">y</a></body></html>"_s;
    // Two links copy something, yet the script and the message element are expected once.
    const Applied a = apply(QxRules::CopyLink, page, u"var x;"_s);
    EXPECT_EQ(a.code, u"var x;"_s + GetCopyLinkScript());
    // In text "<", ">" and "&" are escaped while quotes can stay. The element goes directly in
    // front of the body's end tag, behind the content.
    EXPECT_EQ(a.page, u"<body><a onclick=\"return copyLnk2Clpbrd('a#b');\">x</a>"
                      u"<a onclick=\"return copyLnk2Clpbrd('a#c');\">y</a>"
                      u"<div id=\"snackbar\">Copié &lt;b&gt;&amp;&lt;/b&gt; \"lien\"</div>"
                      u"</body></html>"_s);
    // The function goes into the collected code, so no file is asked for.
    EXPECT_TRUE(a.scripts.isEmpty());

    // A link that copies nothing.
    const QString plain = u"<body><a class=\"anchor\" href=\"#b\">x</a></body>"_s;
    EXPECT_EQ(apply(QxRules::CopyLink, plain).page, plain);
}

// The snow effect's script element gets the id and settings it looks for; the address shown as
// text stays as it is, and design pages have no effects.
TEST_F(RulesMediaTest, Snow_TheMakersScriptGetsItsIdAndSettings)
{
    const QString snow = MakerHomeAddress() + u"/goodies/snow/snow.js"_s;
    // An element is recognised by its whole address. Another host with the same path is left
    // alone, and so is the address with one more letter. With two such elements on a page, both
    // are changed.
    const struct
    {
        const char *mode;
        QString page, expected;
    } cases[] = {
        {"publish", u"<script src=\""_s + snow + u"\"></script>"_s,
         u"<script src=\""_s + snow + u"?8\" id=\"_x2\"></script>"_s},
        {"preview",
         u"<p>&lt;script src=\""_s + snow + u"\"&gt;</p><script src=\""_s + snow +
             u"\"></script><script src=\""_s + snow + u"\"></script>"_s,
         u"<p>&lt;script src=\""_s + snow + u"\"&gt;</p><script src=\""_s + snow +
             u"?8\" id=\"_x2\"></script><script src=\""_s + snow + u"?8\" id=\"_x2\"></script>"_s},
        {"publish", u"<script src=\"https://example.com/goodies/snow/snow.js\"></script>"_s,
         u"<script src=\"https://example.com/goodies/snow/snow.js\"></script>"_s},
        {"publish", u"<script src=\""_s + snow + u"x\"></script>"_s,
         u"<script src=\""_s + snow + u"x\"></script>"_s},
        {"design", u"<script src=\""_s + snow + u"\"></script>"_s,
         u"<script src=\""_s + snow + u"\"></script>"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.page.toStdString());
        openIn(c.mode);
        EXPECT_EQ(apply(QxRules::Snow, c.page).page, c.expected);
    }
}

// Design pages take the ribbons from a sheet made for the page; the built site has them in the
// theme's sheet.
TEST_F(RulesMediaTest, Ribbon_DesignPagesWriteAndLinkTheirSheet)
{
    const QString ribbon = u"<div class=\"img-wrapper\"><div class=\"ribbon-wrapper\">"
                           u"<div class=\"ribbon ribbon-AFEE5B\">New</div></div></div>"_s;
    // The modes are compared on the same ribbon: each must note that ribbons are used, but only
    // design writes and links a sheet.
    for (const char *mode : {"design", "preview", "publish"}) {
        SCOPED_TRACE(mode);
        openIn(mode);
        const QString sheet = site->FDirOutput + u"_scripts/css/ribbon.css"_s;
        // Removed first, so that a sheet found later in this round was written by the rule and not
        // left by an earlier one.
        QFile::remove(sheet);
        const bool design = mode == std::string_view("design");
        // Reset by hand, so that the flag found set below was set by the rule in this round.
        gen->FGP_RibbonUsed = false;
        // The class "ribbon" on some other element does not make a ribbon: no link, no flag and no
        // file.
        EXPECT_TRUE(apply(QxRules::Ribbon, u"<p class=\"ribbon\"></p>"_s).links.isEmpty());
        EXPECT_FALSE(gen->FGP_RibbonUsed);
        EXPECT_FALSE(QFile::exists(sheet));

        // Two ribbons on the page, so a link added per ribbon would show up as a second element.
        const Applied a = apply(QxRules::Ribbon, ribbon + ribbon);
        EXPECT_TRUE(gen->FGP_RibbonUsed);
        EXPECT_EQ(a.links,
                  design ? QStringList{Sheet(u"_scripts/css/ribbon.css"_s)} : QStringList());
        EXPECT_EQ(QFile::exists(sheet), design);
        if (design) {
            // The sheet begins with the three bytes of the UTF-8 byte order mark, followed by the
            // rules that the site generates.
            EXPECT_EQ(ReadFileBytes(sheet), "\xEF\xBB\xBF" + site->GenerateRibbonCss().toUtf8());
        }
    }

    // A sheet of older colours is replaced whole; one that cannot be written stays as it was,
    // and the page links it all the same.
    openIn("design");
    const QString sheet = site->FDirOutput + u"_scripts/css/ribbon.css"_s;
    // Longer than the limit of 16 bytes set below, and easily told from a sheet the site would
    // generate.
    const QByteArray old = QByteArray(4096, 'x');
    QDir().mkpath(QFileInfo(sheet).path());
    ASSERT_TRUE(WriteFileAtomically(sheet, old));
    {
        // While this object lives, writing the sheet fails. The block ends before the old sheet is
        // compared and the next write is tried.
        const ScopedFileSizeLimit full(16);
        EXPECT_EQ(apply(QxRules::Ribbon, ribbon).links,
                  QStringList{Sheet(u"_scripts/css/ribbon.css"_s)});
    }
    // Unchanged to the last byte: a failed write must not leave a shortened sheet behind.
    EXPECT_EQ(ReadFileBytes(sheet), old);
    // A new colour changes the generated sheet. The write that follows, now without the limit, has
    // to replace all 4096 old bytes.
    site->AddRibbonColor(u"#123456"_s);
    apply(QxRules::Ribbon, ribbon);
    EXPECT_EQ(ReadFileBytes(sheet), "\xEF\xBB\xBF" + site->GenerateRibbonCss().toUtf8());
    // The class takes its name from the colour without the "#", so "#123456" gives
    // "ribbon-123456".
    EXPECT_TRUE(site->GenerateRibbonCss().contains(u".ribbon-123456{"_s));
}

// The widgets script of embedded tweets is loaded once; on a site whose visitors choose their
// cookies, only once the visitor has accepted Twitter.
TEST_F(RulesMediaTest, Twitter_OneWidgetsScriptOrALoaderThatWaitsForConsent)
{
    // What stands in front of the collected code: nothing, a loader that runs at once, one that
    // runs if the visitor accepted Twitter, or one handed to ckieWhen to run later.
    enum Loader { None, Plain, Consent, Waiting };
    const QString tweet = u"<blockquote class=\"twitter-tweet\"><a href=\"x\">t</a></blockquote>"_s;
    // Script tags in the page are reduced to one, and with one there no loader is needed. When the
    // visitor is asked about Twitter, the last tag goes too and a loader takes its place. Without
    // a tag, a tweet, timeline or share button asks for a loader, but the class twitter-follow
    // does not.
    const struct
    {
        const char *what;
        const char *mode;
        bool consent, twitterUsed;
        // How many copies of the widgets tag are put behind the content; tagsLeft is how many of
        // them may remain.
        int tags;
        QString page;
        int tagsLeft;
        Loader loader;
    } cases[] = {
        {"three tags", "publish", false, true, 3, tweet, 1, None},
        {"three tags previewed", "preview", false, true, 3, tweet, 1, None},
        {"three tags, visitor's choice", "publish", true, true, 3, tweet, 0, Consent},
        {"three tags, Twitter not asked", "publish", true, false, 3, tweet, 1, None},
        {"no tag", "publish", false, true, 0, tweet, 0, Plain},
        {"timeline", "preview", false, true, 0,
         u"<a class=\"twitter-timeline\" href=\"x\">Tweets</a>"_s, 0, Plain},
        // Not asked in the dialog: the loader waits for a yes to everything.
        {"share button", "publish", true, false, 0,
         u"<a class=\"twitter-share-button\" href=\"x\">Tweet</a>"_s, 0, Waiting},
        {"no tag, visitor's choice", "publish", true, true, 0, tweet, 0, Consent},
        {"another Twitter class", "publish", false, true, 0, u"<a class=\"twitter-follow\">f</a>"_s,
         0, None},
        {"design", "design", false, true, 3, tweet, 3, None},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        openIn(c.mode);
        // Both switches move together, since apply() counts the visitor's choice as present only
        // with both of them on.
        site->SetShowCookieConsent(c.consent);
        site->SetUseCustomCookieConsent(c.consent);
        site->SetUseCustomCookieTwitter(c.twitterUsed);
        // The tag must match the address the rule looks for in this mode: plain http in a preview,
        // and otherwise the prefix that gen gives.
        const QString tag = u"<script async src=\""_s +
                            (gen->Preview() ? u"http://"_s : gen->HTTP_S()) +
                            u"platform.twitter.com/widgets.js\"></script>"_s;
        QString page = c.page;
        for (int i = 0; i < c.tags; ++i)
            page += u"<p>"_s + tag + u"</p>"_s;
        const Applied a = apply(QxRules::Twitter, page, u"var rest;"_s);
        EXPECT_EQ(a.page.count(tag), c.tagsLeft);
        // Tags are taken out without touching the content in front of them.
        EXPECT_TRUE(a.page.startsWith(c.page));
        // Loaders are put in front, so the code collected before stays at the end.
        EXPECT_TRUE(a.code.endsWith(u"var rest;"_s));
        EXPECT_EQ(a.code.startsWith(u"!function(d,s,id){"_s), c.loader == Plain)
            << a.code.toStdString();
        EXPECT_EQ(a.code.startsWith(u"if(getCookieConsent(\"twitter\")==\"1\"){"_s),
                  c.loader == Consent);
        EXPECT_EQ(a.code.startsWith(u"ckieWhen(\"ckieall\",function(){!function(d,s,id){"_s),
                  c.loader == Waiting);
        // Traces belong to the debug setting, which is off in these rows.
        EXPECT_FALSE(a.code.contains(u"console.log"_s));
        EXPECT_TRUE(a.scripts.isEmpty());
    }

    // Console traces of the consent.
    openIn("publish");
    site->SetShowCookieConsent(true);
    site->SetUseCustomCookieConsent(true);
    main.Settings().WriteBool(u"DEBUG"_s, u"ConsoleLog"_s, true);
    // Sets the mode again after the debug setting was changed, so that a generation which knows
    // the new setting does the work.
    setMode(u"publish"_s);
    const QString code = apply(QxRules::Twitter, tweet, u"var rest;"_s).code;
    EXPECT_TRUE(
        code.contains(u"t.ready=function(f){t._e.push(f);console.log(\"twitter on\");};"_s));
    // With traces on, the refusal gets a branch of its own that logs it. The collected code still
    // follows the loader.
    EXPECT_TRUE(code.endsWith(u"}else{console.log(\"twitter off\")}var rest;"_s))
        << code.toStdString();
}

// The loaders as the visitor's browser runs them.
TEST_F(RulesMediaTest, Twitter_LoadersAddTheWidgetsScriptOnce)
{
    const QString body = u"<blockquote class=\"twitter-tweet\"><a href=\"x\">t</a></blockquote>"_s;
    // Gives the id and address of each widgets script in the document, so a second copy or a wrong
    // address would show up in the list.
    const QString steps = u"return Array.prototype.map.call(document.querySelectorAll("
                          u"'script[src*=\"widgets.js\"]'),function(s){return s.id+' '+s.src;});"_s;
    const QJsonArray loaded{u"twitter-wjs https://platform.twitter.com/widgets.js"_s};
    for (const bool consent : {false, true}) {
        SCOPED_TRACE(consent ? "visitor's choice" : "no choice");
        openIn("publish");
        site->SetShowCookieConsent(consent);
        site->SetUseCustomCookieConsent(consent);
        // One page serves both answers: the decision is made in the visitor's browser and not when
        // the page is generated.
        const QString page = merged(body).page;
        for (const char *answer : {"1", "0"}) {
            SCOPED_TRACE(answer);
            // The prelude answers for the consent script. It gives the answer for "twitter" and
            // "0" for other names, so a loader that asked for the wrong name would not run.
            const PageRun r = run(
                page, steps,
                ConsentStandIn + u"window.getCookieConsent=function(n){return n==='twitter'?'"_s +
                    QLatin1String(answer) + u"':'0';};"_s);
            ASSERT_TRUE(r.ran) << r.error.toStdString();
            EXPECT_EQ(r.errors, QStringList());
            // Without the visitor's choice the script is loaded whatever the answer is; with it,
            // just for "1".
            EXPECT_EQ(r.result.toArray(),
                      !consent || answer == std::string_view("1") ? loaded : QJsonArray());
        }
    }
}

// The ad network's script waits for the visitor's consent on a site with the visitor's choice
// of cookies and ads asked for.
TEST_F(RulesMediaTest, Ads_LoaderOnlyWithTheVisitorsChoiceOfAds)
{
    const QString pubId = u"<ads><adsense><pubid>pub-123</pubid></adsense></ads>"_s;
    // The loader needs a publisher id, the visitor's choice of cookies, ads among the things
    // asked, and a mode other than design. The last four rows each take one of these away.
    const struct
    {
        const char *what;
        const char *mode;
        bool pubId, consent, adsUsed, loader;
    } cases[] = {
        {"asked", "publish", true, true, true, true},
        {"asked, previewed", "preview", true, true, true, true},
        {"design", "design", true, true, true, false},
        {"no publisher", "publish", false, true, true, false},
        {"no choice of cookies", "publish", true, false, true, false},
        {"ads not asked", "publish", true, true, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        openIn(c.mode, c.pubId ? pubId : QString());
        site->SetShowCookieConsent(c.consent);
        site->SetUseCustomCookieConsent(c.consent);
        site->SetUseCustomCookieGoogleAd(c.adsUsed);
        const Applied a = apply(QxRules::Ads, u"<p>x</p>"_s, u"var rest;"_s);
        // The whole code is compared, so the loader must stand directly in front of the collected
        // code, and without it nothing else may have been added.
        EXPECT_EQ(a.code, c.loader ? u"if(getCookieConsent(\"ads\")==\"1\"){var script = "
                                     u"document.createElement(\"script\");script.src = \""_s +
                                         gen->HTTP_S() +
                                         u"pagead2.googlesyndication.com/pagead/show_ads.js\";"
                                         u"document.body.appendChild(script);}var rest;"_s
                                   : u"var rest;"_s);
    }

    openIn("publish", pubId);
    site->SetShowCookieConsent(true);
    site->SetUseCustomCookieConsent(true);
    site->SetUseCustomCookieGoogleAd(true);
    main.Settings().WriteBool(u"DEBUG"_s, u"ConsoleLog"_s, true);
    setMode(u"publish"_s);
    const QString code = apply(QxRules::Ads, u"<p>x</p>"_s, u"var rest;"_s).code;
    // With traces on, the script's arrival and its refusal are both logged, still in front of the
    // collected code.
    EXPECT_TRUE(code.endsWith(u"document.body.appendChild(script);console.log(\"ads on\");}"
                              u"else{console.log(\"ads off\")}var rest;"_s))
        << code.toStdString();

    // As the browser runs it.
    main.Settings().WriteBool(u"DEBUG"_s, u"ConsoleLog"_s, false);
    setMode(u"publish"_s);
    // The site is still the one opened with a publisher and the visitor's choice; just the log was
    // switched off, so the page carries the plain loader.
    const QString page = merged(u"<p>x</p>"_s).page;
    for (const char *answer : {"1", "0"}) {
        SCOPED_TRACE(answer);
        const PageRun r =
            run(page,
                u"return Array.prototype.map.call(document.body.querySelectorAll("
                u"'script[src*=\"show_ads\"]'),function(s){return s.src;});"_s,
                ConsentStandIn + u"window.getCookieConsent=function(n){return n==='ads'?'"_s +
                    QLatin1String(answer) + u"':'0';};"_s);
        ASSERT_TRUE(r.ran) << r.error.toStdString();
        EXPECT_EQ(r.errors, QStringList());
        EXPECT_EQ(
            r.result.toArray(),
            answer == std::string_view("1")
                ? QJsonArray{gen->HTTP_S() + u"pagead2.googlesyndication.com/pagead/show_ads.js"_s}
                : QJsonArray());
    }
}

// The tag filter's script comes from the program's templates, as one line; without it the page
// calls nothing.
TEST_F(RulesMediaTest, TagCloud_TheTemplatesScriptOrNothing)
{
    const QString select = u"<select class=\"input-xlarge\" name=\"tagf\" id=\"tagf\"></select>"_s;
    // Points the program at a folder of the test's own before the site is opened. Its templates
    // are looked up below it, and no k.js is there yet.
    main.dataDir = filePath(u"data/"_s);
    openIn("publish");
    EXPECT_FALSE(QFile::exists(ProgramServices().TemplatesDir() + u"scripts/k.js"_s));
    Applied a = apply(QxRules::TagCloud, select, u"var a;"_s, u"b();"_s);
    // Without the file, the call is left out as well as the function; calling addTF() without its
    // definition would stop the page's ready code.
    EXPECT_EQ(a.code, u"var a;"_s);
    EXPECT_EQ(a.ready, u"b();"_s);

    QDir().mkpath(filePath(u"data/templates/scripts"_s));
    // Holds a comment, both kinds of line break and tabs, which are the things that have to go to
    // make one line of it.
    ASSERT_TRUE(WriteTextFile(filePath(u"data/templates/scripts/k.js"_s),
                              u"/* Tags */\r\nfunction addTF(){\r\n\tvar s = $(\"#tagf\");\n"
                              u"\ts.show();\r\n}\r\n"_s));
    // A generation reads the program's templates once: the next one finds the file.
    setMode(u"publish"_s);
    a = apply(QxRules::TagCloud, select, u"var a;"_s, u"b();"_s);
    // The comment, the line breaks and the leading tabs are gone, while the spaces within "var s =
    // $" stay. The script follows the code that was there.
    EXPECT_EQ(a.code, u"var a;function addTF(){var s = $(\"#tagf\");s.show();}"_s);
    EXPECT_EQ(a.ready, u"b();addTF();"_s);

    // An index page without the filter.
    a = apply(QxRules::TagCloud, u"<select name=\"tags\"></select>"_s, u"var a;"_s);
    // The marker is the filter's own select. Another select does not bring the script in, although
    // the file is there now.
    EXPECT_EQ(a.code, u"var a;"_s);
    EXPECT_EQ(a.ready, QString());
}

// Key figures count up once they are in the window: at once, or on the first scroll or resize
// that brings them in, each over its own duration. A figure of a paragraph that does not count
// keeps its number.
TEST_F(RulesMediaTest, Counter_CountsEachFigureOnceItIsInTheWindow)
{
    openIn("publish");
    // c1 stands in the window and c2 far below it; both have a duration and may count. c3 stands
    // in the window too, but it has only a unit and so must keep its number.
    const QString body =
        u"<p id=\"c1\" data-top=\"100\" class=\"kfcounter\" data-duration=\"2000\" "
        u"data-unit=\"%\">42</p>"
        u"<p><span id=\"c2\" data-top=\"2000\" class=\"kfcounter\" data-duration=\"1000\">"
        u"7</span></p>"
        u"<p id=\"c3\" data-top=\"100\" class=\"kfcounter\" data-unit=\"k\">5</p>"_s;
    const QString page = merged(body).page;
    // One loop over the class serves the figures of the page, so it stands in the page once.
    EXPECT_EQ(page.count(u"$(\".kfcounter\").each("_s), 1);
    // The clock is replaced by T, so the test decides how far an animation has come. Calls of
    // animate() are noted from here on; c1 started during the load and is therefore not in the
    // list. Setting pageYOffset to 1500 moves c2 from 2000 to 500.
    const PageRun r = run(page, uR"JS(
var out = {}, T = 0, started = [];
var $c2 = $('#c2');
var animate = $.fn.animate;
$.fn.animate = function () {
  if (this.hasClass('kfcounter')) started.push(this.attr('id'));
  return animate.apply(this, arguments);
};
jQuery.now = function () { return T; };
tick(0);
out.atLoad = [$('#c1').data('animated') || 0, $c2.data('animated') || 0, $('#c3').data('animated') || 0];
$(window).trigger('scroll');
out.notYet = started.slice();
window.pageYOffset = 1500;
$(window).trigger('scroll');
$(window).trigger('resize');
$(window).trigger('scroll');
out.started = started;
T = 500; jQuery.fx.tick();
out.halfway = $c2.text();
T = 1000; jQuery.fx.tick();
out.done = $c2.text();
$('#c1').finish();
out.texts = [$('#c1').text(), $c2.text(), $('#c3').text()];
return out;
)JS"_s);
    ASSERT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.errors, QStringList());
    const QJsonObject out = r.result.toObject();
    // The figure in the window is marked at load, the one below it is not, and the one without a
    // duration is passed over.
    EXPECT_EQ(out[u"atLoad"_s].toArray(), QJsonArray({1, 0, 0}));
    // A scroll event that moves nothing starts nothing: c2 still stands at 2000.
    EXPECT_EQ(out[u"notYet"_s].toArray(), QJsonArray());
    // Three events arrive after c2 came into view, but it is started by the first alone.
    EXPECT_EQ(out[u"started"_s].toArray(), QJsonArray({u"c2"_s}));
    // Half the time of a swing is half the way: 3.5, shown as 4.
    EXPECT_EQ(out[u"halfway"_s].toString(), u"4"_s);
    // At T = 1000 the duration of c2 has passed, and it shows its own number again.
    EXPECT_EQ(out[u"done"_s].toString(), u"7"_s);
    EXPECT_EQ(out[u"texts"_s].toArray(), QJsonArray({u"42"_s, u"7"_s, u"5"_s}));

    // Figures that only carry their unit ask for no counting.
    EXPECT_EQ(apply(QxRules::Counter, u"<p class=\"kfcounter\" data-unit=\"%\">5</p>"_s).ready,
              QString());
}

// Foldable titles start folded and unfold their paragraph's text and object on a click; the
// theme's symbols show which way each stands, and a topic that unfolds one at a time folds the
// others.
TEST_F(RulesMediaTest, FoldingTitles_FoldAndUnfoldTheParagraphBelow)
{
    // The first paragraph has a text and an object to fold. The second has an object and a note,
    // whose class is neither of the two, so the note stays visible throughout.
    const QString body =
        u"<div class=\"qx-para\"><h2 class=\"qxtt\" id=\"ta\">A</h2><div class=\"ptext\" "
        u"id=\"xa\">a</div><div class=\"pobj\" id=\"oa\">a</div></div>"
        u"<div class=\"qx-para\"><h2 class=\"qxtt\" id=\"tb\">B</h2><div class=\"pobj\" "
        u"id=\"ob\">b</div><div class=\"note\" id=\"nb\">b</div></div>"_s;
    // Switching effects off makes folding immediate, so the state can be read right after a click.
    // A state holds the visibility of xa, oa, ob and nb, the symbols of both titles and the
    // cursor. It is taken at load, after a click on A, and after each of two clicks on B.
    const QString steps = uR"JS(
jQuery.fx.off = true;
var state = function () {
  return [['xa', 'oa', 'ob', 'nb'].map(function (id) { return $('#' + id).is(':visible') ? 1 : 0; }),
          [$id('ta').getAttribute('data-before'), $id('tb').getAttribute('data-before')],
          $id('ta').style.cursor];
};
var out = [state()];
click($id('ta')); out.push(state());
click($id('tb')); out.push(state());
click($id('tb')); out.push(state());
return out;
)JS"_s;
    // Stands for an attribute that is not set, which getAttribute gives as null. An empty symbol
    // is a different case and comes back as an empty string.
    const QJsonValue none;
    // The cursor is the same in every state, since a foldable title is to look clickable whether
    // folded or not.
    const auto state = [](QJsonArray shown, QJsonValue a, QJsonValue b) {
        return QJsonArray{shown, QJsonArray{a, b}, u"pointer"_s};
    };
    // The first symbol of the setting marks an unfolded title, the second a folded one.
    const QString down = u"▾"_s, right = u"▸"_s;
    // The first would end the string and the script element, the second holds a quote, a backslash
    // and a space.
    const QString hostileX = u"a\"b</script>"_s, hostileO = u"c'd\\ e"_s;
    const struct
    {
        const char *what;
        QString symbols;
        // Decides what a click on B does to A. When true, A folds and the state goes from 1,1,0,1
        // to 0,0,1,1; when false, A stays open and the state is 1,1,1,1.
        bool onlyOne;
        QString call;
        QJsonArray states;
    } cases[] = {
        {"theme's symbols",
         u"▾ ▸"_s,
         false,
         u"qxtt(\"▾\",\"▸\",1);"_s,
         {state({0, 0, 0, 1}, right, right), state({1, 1, 0, 1}, down, right),
          state({1, 1, 1, 1}, down, down), state({1, 1, 0, 1}, down, right)}},
        {"one at a time",
         u"▾ ▸"_s,
         true,
         u"qxtt(\"▾\",\"▸\",1);"_s,
         {state({0, 0, 0, 1}, right, right), state({1, 1, 0, 1}, down, right),
          state({0, 0, 1, 1}, right, down), state({0, 0, 0, 1}, right, right)}},
        {"no symbols",
         QString(),
         true,
         u"qxtt();"_s,
         {state({0, 0, 0, 1}, none, none), state({1, 1, 0, 1}, none, none),
          state({0, 0, 1, 1}, none, none), state({0, 0, 0, 1}, none, none)}},
        {"one symbol",
         u"▸"_s,
         false,
         u"qxtt(\"▸\",\"\",1);"_s,
         {state({0, 0, 0, 1}, u""_s, u""_s), state({1, 1, 0, 1}, right, u""_s),
          state({1, 1, 1, 1}, right, right), state({1, 1, 0, 1}, right, u""_s)}},
        // Symbols that would leave their strings are shown as they are.
        {"symbols of any text",
         hostileX + u" "_s + hostileO,
         false,
         u"qxtt(\"a\\\"b\\u003C/script>\",\"c'd\\\\ e\",1);"_s,
         {state({0, 0, 0, 1}, hostileO, hostileO), state({1, 1, 0, 1}, hostileX, hostileO),
          state({1, 1, 1, 1}, hostileX, hostileX), state({1, 1, 0, 1}, hostileX, hostileO)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        openIn("publish");
        site->FNewTheme->SetAccordeonIcon(c.symbols);
        topic->SetAccordeonUnfoldOnlyOne(c.onlyOne);
        // Tests the call by the rule alone; the merged page below then shows that the browser
        // reads the encoded symbols back unchanged.
        EXPECT_TRUE(apply(QxRules::FoldingTitles, body).ready.endsWith(c.call));
        const QString page = merged(body).page;
        EXPECT_EQ(page.count(u"function qxtt("_s), 1);
        const PageRun r = run(page, steps);
        ASSERT_TRUE(r.ran) << r.error.toStdString();
        EXPECT_EQ(r.errors, QStringList());
        // Compares the four states at once, so a wrong step is seen along with what it did to the
        // later ones.
        EXPECT_EQ(r.result.toArray(), c.states);
    }

    // Titles that do not fold.
    openIn("publish");
    const Applied plain = apply(QxRules::FoldingTitles, u"<h2 class=\"hdate\">A</h2>"_s);
    EXPECT_EQ(plain.code + plain.ready, QString());
}

// Content of every kind of these rules on one page: each file once, in the order of the rules,
// and the code of each rule after that of the rules before it.
const QString AllContent =
    u"<div class=\"qx-para\"><h2 class=\"qxtt\">Fold</h2><div class=\"ptext\">"
    u"<a aria-hidden=\"true\" class=\"anchor\" href=\"#p1\" "
    u"onclick=\"return copyLnk2Clpbrd(&quot;https://example.com/#p1&quot;);\">#</a>"
    u"<lottie-player src=\"a.json\" background=\"transparent\" speed=\"1\" loop "
    u"autoplay></lottie-player>"
    u"<dotlottie-player src=\"a.lottie\" background=\"transparent\" speed=\"1\" loop "
    u"autoplay></dotlottie-player>"
    u"<blockquote class=\"tiktok-embed\" cite=\"https://www.tiktok.com/@a/video/1\">"
    u"<section>t</section></blockquote>"
    u"<div class=\"mpv\"><ul class=\"mpv_pics\"><li>p</li></ul></div>"
    u"<div class=\"img-wrapper\"><div class=\"ribbon-wrapper\"><div class=\"ribbon "
    u"ribbon-AFEE5B\">New</div></div></div>"
    u"<blockquote class=\"twitter-tweet\" data-dnt=\"true\"><a href=\"https://twitter.com/a/"
    u"status/1\">Tweet</a></blockquote>"
    u"<canvas id=\"chart_p1\"></canvas>"
    u"<p class=\"kfcounter\" data-duration=\"2000\" data-unit=\"%\">42</p>"
    u"<select class=\"input-xlarge\" name=\"tagf\" id=\"tagf\"><option>-</option></select>"
    u"<div id=\"p2-countdown\" class=\"countdown\" data-date=\"2030-01-01 00:00:00\"></div>"
    u"</div></div>"_s;
// Code for the rules that look for their marker in what was collected and not in the page: here
// the viewer and the conditional fields.
const QString AllCode = u"var ps=new PhotoSwipe(a,b);if(isFieldVisible(\"#f\"))f();"_s;
// The same for ready code: zoom, swiped pictures and the captcha. With AllContent and AllCode this
// brings the scripts of these rules onto one page.
const QString AllReady =
    u"$(\".z\").elevateZoom({});$(\".pobj\").swipeleft(function(){});scapchk(1);"_s;

TEST_F(RulesMediaTest, OnePage_FilesOnceInTheRulesOrderAndTheirCodeInTurn)
{
    openIn("publish");
    const Merged m = merged(AllContent, AllCode, AllReady);
    // Each text has to be found exactly once, so this proves both the order and that no rule adds
    // its file twice. jQuery comes first because the scripts named after it build on it. The
    // message element follows the ready code, as it is put right in front of the body's end.
    ExpectInOrder(m.page, {
                              Script(u"_scripts/jquery/jquery.min.js"_s),
                              Script(u"_scripts/photoswipe/photoswipe.min.js"_s),
                              Script(u"_scripts/photoswipe/photoswipe-ui-default.min.js"_s),
                              Script(u"_scripts/lottie/lottie-player.js"_s),
                              u"<script src=\"_scripts/lottie/dotlottie-player.js\" "
                              u"type=\"module\"></script>"_s,
                              u"<script async src=\"https://www.tiktok.com/embed.js\"></script>"_s,
                              Script(u"_scripts/jquery/jquery.mobile.custom.min.js"_s),
                              Script(u"_scripts/evzoom/jquery.elevateZoom-3.0.8.min.js"_s),
                              Script(u"_scripts/chart/chart-min.js"_s),
                              Script(u"_scripts/countdown/countdown.js"_s),
                              Script(u"_scripts/security/crypto.js"_s),
                              Script(u"_scripts/captcha/capchk.js"_s),
                              // The code element: the widgets loader goes first.
                              u"\"twitter-wjs\""_s,
                              u"function copyLnk2Clpbrd("_s,
                              u"function isFieldVisible("_s,
                              u"function mpv_showpic("_s,
                              u"function qxtt("_s,
                              // The ready element.
                              u"$(\".kfcounter\").each("_s,
                              u"$(\".countdown\").TimeCircles();"_s,
                              u"qxtt(\"▾\",\"▸\",1);"_s,
                              u"<div id=\"snackbar\">"_s,
                              u"</body>"_s,
                          });
    // Sheets belong to the head. The countdown's sheet follows the viewer's, as their rules do.
    ExpectInOrder(m.page, {Sheet(u"_scripts/photoswipe/photoswipe.css"_s),
                           Sheet(u"_scripts/photoswipe/default-skin/default-skin.css"_s),
                           Sheet(u"_scripts/countdown/countdown.css"_s), u"</head>"_s});
    // In the published site the ribbon rule links no sheet and just sets this flag, which is why
    // no ribbon sheet is in the list above.
    EXPECT_TRUE(gen->FGP_RibbonUsed);
    // The program's tag filter script, and its call.
    EXPECT_TRUE(m.page.contains(u"function addTF("_s));
    EXPECT_TRUE(m.page.contains(u"addTF();"_s));
}

// Whole pages of every mode, with stored values that try to leave the text they are written
// into: the site's message of a copied link and the theme's fold symbols.
TEST_F(RulesMediaTest, WholePages_ParseWithStoredValuesInTheirPlaces)
{
    QStringList pages, labels;
    for (const HostileValue &hostile : HostileValues()) {
        QString message = hostile.value;
        // The site's texts are kept one to a line, so a break would cut the message short. The
        // pair is replaced first, so that it becomes one space and not two.
        message.replace(u"\r\n"_s, u" "_s).replace(u'\r', u' ').replace(u'\n', u' ');
        for (const char *mode : {"design", "preview", "publish"}) {
            // Opened anew for each mode and value. Both stored values are then set on the site
            // that this call made.
            openIn(mode);
            setSiteText(u"Link copied to clipboard"_s, message);
            site->FNewTheme->SetAccordeonIcon(hostile.value);
            // Uses the theme's frame, so the hostile values are checked among the markup that a
            // real page has around them.
            pages << wholePage(AllContent, AllCode, AllReady);
            labels << QString::fromLatin1(hostile.what) + u" "_s + QLatin1String(mode);
        }
    }
    // The visitor's choice of cookies, with its loaders.
    openIn("publish", u"<ads><adsense><pubid>pub-1</pubid></adsense></ads>"_s);
    site->SetShowCookieConsent(true);
    site->SetUseCustomCookieConsent(true);
    site->SetUseCustomCookieGoogleAd(true);
    pages << wholePage(AllContent, AllCode, AllReady);
    labels << u"visitor's choice"_s;
    // Makes sure that both loaders really are in this page before it is parsed with the others.
    EXPECT_TRUE(pages.last().contains(u"if(getCookieConsent(\"ads\")==\"1\")"_s));
    EXPECT_TRUE(pages.last().contains(u"if(getCookieConsent(\"twitter\")==\"1\")"_s));

    // The lists name what the content and the design view bring by themselves, such as the player
    // elements with their background, speed, loop and autoplay. Labels and pages run in parallel,
    // so both must be filled together.
    ExpectCleanMarkups(
        pages, labels, {u"onclick"_s, u"ondblclick"_s, u"oncontextmenu"_s},
        {u"svg"_s, u"path"_s, u"lottie-player"_s, u"dotlottie-player"_s, u"canvas"_s},
        {u"contenteditable"_s, u"xmlns"_s, u"viewbox"_s, u"d"_s, u"background"_s, u"speed"_s,
         u"loop"_s, u"autoplay"_s, u"cite"_s, u"async"_s});
}

} // namespace uqxRulesMedia_test
