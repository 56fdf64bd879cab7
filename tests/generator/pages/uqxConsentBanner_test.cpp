/*
 * Checks the site agreement and the cookie consent that are merged into generated pages. Most
 * tests set options on a small site, start a generator and run one rule on a short page through
 * the fixture's rule(), then look at the page text and at the ready code collected in the
 * generator. Where the markup is written by script, that script is run against a recording jQuery
 * and the recorded text is compared. The last test generates whole pages with hostile values in
 * the settings and messages.
 */
#include "generator/pages/uqxConsentBanner.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "generator/pages/uqxPageMerge.h"
#include "generator/pages/uqxPagePhases.h"
#include "generator/pages/uqxPageRun.h"
#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/ScriptRecorder.h"
#include "support/SiteFixture.h"
#include "support/ThemeFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <memory>

namespace uqxConsentBanner_test {

// A page topic of one text paragraph.
QString Topic(const QString &uid, const QString &title, const QString &text = QString())
{
    // Title and uid go in as ready markup, and only the text is escaped, since it carries HTML
    // that must survive the XML reader. All arguments are replaced in a single pass, so percent
    // signs in the text, as in %QX-SITE-AGREEMENT%, are not taken for place markers.
    return QStringLiteral("<topic uid=\"%1\" type=\"page\"><general><title>%2</title>"
                          "<htmlfilename>%1.html</htmlfilename></general><data><items>"
                          "<item uid=\"i-%1\"><brickvals><brickval uid=\"b-%1\"><text>%3</text>"
                          "</brickval></brickvals></item></items></data></topic>")
        .arg(uid, title, XmlText(text));
}

// The client functions of the consent script and the cookie plugin, for a ready code run in
// node against the recording jQuery: no consent is given yet, the document is ready at once, and
// what document.write writes is recorded as a chain of its own.
const QString Prelude = QStringLiteral(
    "var document={cookie:'',location:{},write:function(s){$('document.write').html(s);}};"
    "var recorded=$;$=function(s){"
    "if(s===document)return {ready:function(f){f();},on:function(){}};"
    "if(s==='#page')return {css:function(){return '1200px';}};"
    "return new Proxy(recorded(s),{get:function(t,n){"
    "return n==='outerHeight'?function(){return 80;}:t[n];}});};"
    "var window={self:1,top:1,pageYOffset:0};var location={href:''};"
    "var sessionStorage={getItem:function(){return null;},setItem:function(){}};"
    "$.cookie=function(){return undefined;};"
    "function customCookies(){}function getCookieConsent(){return false;}");

// Opens a fresh site for each test and leaves the generator to start(). A typical test sets site
// options, calls start(), fills messages(), runs rule() and then reads the returned page or the
// code left in gen.
class ConsentBannerTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        // The introduction page has both the agreement placeholder and a button, which the
        // whole-page test needs. The tests that use rule() pass their own body and take only the
        // topic's identity and settings from here.
        site = openTopics(Topic("home", "Home") +
                          Topic("intro", "Welcome",
                                "<div>%QX-SITE-AGREEMENT%</div><p><a class=\"btn btn-primary\" "
                                "href=\"home.html\">Enter</a></p>") +
                          Topic("cookies", "Cookies"));
        UseDefaultLayout(*site->FNewTheme);
        // The output directory is stored with a trailing slash and created before the first page
        // is generated.
        site->FDirOutput = filePath(QStringLiteral("out")) + u'/';
        QDir().mkpath(site->FDirOutput);
        // Only the consent's own code in the ready code of these tests.
        site->SetUseGoTopButton(false);
    }
    void TearDown() override
    {
        // The generator goes first because it was built on the site, and the site goes before the
        // base class cleans up.
        gen.reset();
        site.reset();
        SiteTest::TearDown();
    }
    // Replaces the generator but keeps the site, so a loop can change options between cases and
    // begin each one with no code collected from the case before.
    void start(const char *mode)
    {
        gen.reset();
        gen = std::make_unique<TQxGenerator>(*site, QLatin1String(mode));
    }
    // The site's messages: the lines "name=text" of the catalogue.
    void messages(const QString &lines)
    {
        // Both catalogues get the same lines, so the outcome doesn't hang on the order in which
        // they are searched. Each call replaces all the earlier messages.
        site->FML_LC_SiteUsr = lines;
        site->FML_LC_SiteDef = lines;
    }
    TQxTopic *topic(const char *uid) const { return site->GetTopicFromUID(QLatin1String(uid)); }
    // Both switches are needed for any consent on a page. custom chooses between the dialog with
    // separate services and the plain bar with one button.
    void consent(bool custom)
    {
        site->SetComplyToGDPR(true);
        site->SetShowCookieConsent(true);
        site->SetUseCustomCookieConsent(custom);
    }

    // One rule on a page text: the page afterwards; the collections and lists stay in gen and
    // in the merge.
    struct Ruled
    {
        // Copies taken from the merge, which is local to rule() and gone when it returns.
        QString page;
        QStringList scripts, links;
    };
    // Runs a single rule without the rest of page generation. The page reference goes into the
    // run, since the rules behave differently on the introduction page and on special pages.
    Ruled rule(void (*what)(TQxPageMerge &), const QString &body, const TQxPageRef &page)
    {
        TQxPageRun run(*gen);
        run.topic = page;
        // Opens the generator's page before the merge exists. What the rule adds to FGP_DocReadyJs
        // or FGP_DocCodeJs is read from gen by the tests afterwards.
        gen->BeginPage();
        TQxPageMerge m(run, body, QString(), {}, {}, {});
        // The page text is set by hand as a minimal document, because the rules insert before the
        // closing head or body tag and need both to be there.
        m.Page = QStringLiteral("<html><head><title>t</title></head><body>") + body +
                 QStringLiteral("</body></html>");
        // The flag is derived here from three settings since no full merge runs. With either
        // general switch off it is false even when custom consent is chosen.
        m.bCustomConsent =
            site->ComplyToGDPR() && site->ShowCookieConsent() && site->UseCustomCookieConsent();
        what(m);
        return {m.Page, m.Scripts, m.Links};
    }
    // The markup that the bar's script puts into the page, as the browser gets it.
    QString barMarkup()
    {
        const ScriptRun run = RunPreviewScript(Prelude + gen->FGP_DocReadyJs);
        EXPECT_TRUE(run.ran) << run.error.toStdString();
        QStringList bars = run.FirstArgs("prepend") + run.FirstArgs("append");
        // EXPECT is used because ASSERT cannot appear in a function that returns a value. value(0)
        // then yields an empty string when no bar was recorded, instead of an index out of range.
        EXPECT_EQ(bars.size(), 1) << gen->FGP_DocReadyJs.toStdString();
        return bars.value(0);
    }
    // A whole page of the site.
    QString generate(const TQxPageRef &page)
    {
        // Generation returns the path of the file written. A file that cannot be opened gives an
        // empty string, which the caller has to check.
        QFile file(site->GeneratePage(page));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Declared before the generator, so that on destruction the generator is released first.
    std::unique_ptr<TQxSite> site;
    std::unique_ptr<TQxGenerator> gen;
};

// The site agreement

TEST_F(ConsentBannerTest, Agreement_PublishedPagesSendTheVisitorToTheIntroductionPage)
{
    // The closing head tag belongs to the expected text, so the check also pins that the script
    // comes last in the head and runs before the body is read.
    const QString gate = "<script>if(document.cookie.indexOf(\"siteagreement=1\")<0)"
                         "document.location.href=\"intro.html\";</script></head>";
    // The gate appears only in published pages, on ordinary and special pages alike. The
    // introduction page must not have it, as it would send the visitor back to itself, and an
    // empty intro uid turns the gate off.
    struct
    {
        const char *mode;
        TQxPageRef page;
        QString intro;
        bool gated;
    } cases[] = {
        {"publish", topic("home"), "intro", true},
        {"publish", TQxPageRef::Special(4), "intro", true},
        {"publish", TQxPageRef::Special(2), "intro", true},
        // The introduction page itself, and pages of a site without one.
        {"publish", topic("intro"), "intro", false},
        {"publish", topic("home"), "", false},
        {"preview", topic("home"), "intro", false},
        {"preview", TQxPageRef::Special(4), "intro", false},
        {"design", topic("home"), "intro", false},
    };
    for (const auto &c : cases) {
        // A special page has no topic, so the trace names it by its number instead of
        // dereferencing a null pointer.
        SCOPED_TRACE(std::string(c.mode) + " " +
                     (c.page.Topic() ? c.page.Topic()->GetTopicUID().toStdString()
                                     : std::to_string(c.page.SpecialPage())) +
                     " intro " + c.intro.toStdString());
        site->SetSiteIntroPageUID(c.intro);
        start(c.mode);
        const QString page = rule(AddSiteAgreement, "<p>x</p>", c.page).page;
        EXPECT_EQ(page.contains(gate), c.gated) << page.toStdString();
        // Guards the insertion itself: the head's end is put back exactly once, whether or not a
        // gate was added.
        EXPECT_EQ(page.count("</head>"), 1);
    }

    // A protected introduction page is published as a server page: the gate sends there.
    site->SetSiteIntroPageUID("intro");
    // The flag and the password are both set, which changes the page's extension from html to php.
    // The gate has to follow, or it would lead to a page that was not published.
    topic("intro")->SetIsProtected(true);
    topic("intro")->SetPassword("secret");
    start("publish");
    const QString page = rule(AddSiteAgreement, "<p>x</p>", topic("home")).page;
    EXPECT_TRUE(page.contains("document.location.href=\"intro.php\";</script></head>"))
        << page.toStdString();
}

// On the introduction page the rule adds a click handler in place of the gate. The handler is
// bound to one button class, picked from the page's links in a fixed order of kinds: with
// btn-danger first and btn-success second, btn-success is taken. A button element with btn-info
// yields only ".btn".
TEST_F(ConsentBannerTest, Agreement_IntroductionPageRecordsItOnAClickOfItsButton)
{
    // Without an expiry the cookie lasts for the browser session.
    const QString session = "$.cookie(\"siteagreement\",\"1\");";
    // A protected introduction page gets a limited lifetime instead: 2*3600*1000 is 7,200,000
    // milliseconds, or two hours from the click.
    const QString twoHours = "var expdate=new Date();expdate.setTime(expdate.getTime()+"
                             "(2*3600*1000));$.cookie(\"siteagreement\",\"1\",{expires:expdate});";
    struct
    {
        QString body;
        bool isProtected;
        QString selector, cookie;
    } cases[] = {
        {"<a class=\"btn btn-info\" href=\"home.html\">Enter</a>", false, ".btn-info", session},
        // The first kind in the order of the list, not in the page.
        {"<a class=\"btn btn-danger\">No</a><a class=\"btn btn-success\">Yes</a>", false,
         ".btn-success", session},
        {"<a class=\"btn btn-primary btn-lg\">Enter</a>", false, ".btn-primary", session},
        {"<a class=\"btn btn-warning\">!</a>", false, ".btn-warning", session},
        {"<a class=\"btn btn-inverse\">Go</a>", true, ".btn-inverse", twoHours},
        {"<a class=\"btn\">Enter</a>", false, ".btn", session},
        {"<button class=\"btn btn-info\">Enter</button>", true, ".btn", twoHours},
    };
    site->SetSiteIntroPageUID("intro");
    // The preview records the agreement as published pages do, although it has no gate on the
    // other pages.
    for (const char *mode : {"preview", "publish"})
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(mode) + " " + c.body.toStdString());
            // Set in both directions, since all cases share one topic and a protected case would
            // otherwise affect the next one. The password alone makes no difference: unprotected
            // cases still expect the session cookie.
            topic("intro")->SetIsProtected(c.isProtected);
            topic("intro")->SetPassword("secret");
            start(mode);
            const Ruled ruled = rule(AddSiteAgreement, c.body, topic("intro"));
            // The complete ready code is compared. This works because SetUp switched off the
            // go-to-top button, which would add code of its own.
            EXPECT_EQ(gen->FGP_DocReadyJs, "$(document).on(\"click\",\"" + c.selector +
                                               "\",function(evt){" + c.cookie + "});");
            EXPECT_FALSE(ruled.page.contains("document.location.href"));
        }
}

TEST_F(ConsentBannerTest, Agreement_PlaceholderAddsTheSwitchThatTheClickAsksFor)
{
    site->SetSiteIntroPageUID("intro");
    // The label ends up in HTML text and the confirmation in a script string, so each has
    // characters that matter in its own place: angle brackets and an ampersand for one, double
    // quotes for the other.
    messages("Site agreement label=I accept the <terms> & \"rules\"\r\n"
             "Site agreement confirmation=Tick \"I accept\" first\r\n");
    start("publish");
    const Ruled ruled = rule(AddSiteAgreement,
                             "<p>%QX-SITE-AGREEMENT%</p><a class=\"btn btn-primary\">Enter</a>"
                             "<p>%QX-SITE-AGREEMENT%</p>",
                             topic("intro"));
    // Angle brackets and the ampersand are escaped, while the quotes may stay because the label
    // stands between tags and not in an attribute.
    EXPECT_TRUE(ruled.page.contains(
        "<p><div style=\"display:flex;align-items:center;justify-content:center\">"
        "<form name=\"agreementform\"><label style=\"display:flex\"><div class=\"btn-onoff\">"
        "<input type=\"checkbox\" name=\"siteagreement\" class=\"btn-onoff-checkbox\" "
        "id=\"siteagreement\"><label class=\"btn-onoff-label\" for=\"siteagreement\"></label>"
        "</div><span>I accept the &lt;terms&gt; &amp; \"rules\"</span></label></form></div></p>"))
        << ruled.page.toStdString();
    // Only the first placeholder becomes the switch.
    EXPECT_EQ(ruled.page.count("%QX-SITE-AGREEMENT%"), 1);
    // The placeholder changes the handler: it now asks for the switch first. The quotes of the
    // message are escaped with backslashes so that they do not end the string passed to alert.
    EXPECT_EQ(gen->FGP_DocReadyJs,
              "$(document).on(\"click\",\".btn-primary\",function(evt){"
              "if($(\"#siteagreement\").is(\":checked\")){$.cookie(\"siteagreement\",\"1\");}"
              "else{evt.preventDefault();alert(\"Tick \\\"I accept\\\" first\");}});");
    // A click with the switch off shows the message and stays; with it on, the cookie is set.
    for (bool checked : {false, true}) {
        SCOPED_TRACE(checked);
        const ScriptRun run = RunPreviewScript(
            QString("var document={};var checked=%1;var recorded=$;$=function(s){"
                    "if(s===document)return {on:function(e,sel,f){"
                    "f({preventDefault:function(){recorded('evt').preventDefault('');}});}};"
                    "if(s==='#siteagreement')return {is:function(){return checked;}};"
                    "return recorded(s);};"
                    "$.cookie=function(n,v){recorded('cookie').set(n+'='+v);};"
                    "function alert(m){recorded('alert').show(m);}")
                .arg(checked ? "true" : "false") +
            gen->FGP_DocReadyJs);
        ASSERT_TRUE(run.ran) << run.error.toStdString();
        EXPECT_EQ(run.FirstArgs("show"),
                  checked ? QStringList() : QStringList{"Tick \"I accept\" first"});
        EXPECT_EQ(run.FirstArgs("preventDefault"), checked ? QStringList() : QStringList{""});
        EXPECT_EQ(run.FirstArgs("set"), checked ? QStringList{"siteagreement=1"} : QStringList());
    }
}

// The cookie consent banner

TEST_F(ConsentBannerTest, Banner_PromptAndButtonsAsTheBarShowsThem)
{
    // The attribute is enclosed in single quotes because the script inside uses double quotes. The
    // 30 comes from the expiry set in the loop below.
    const QString cookieOK =
        "onclick='$.cookie(\"cookieconsent\",\"1\",{expires:30});"
        "$(\"#cookieconsent\").fadeOut();if(window.ckieAcceptAll)ckieAcceptAll();'>";
    const QString acceptCustom = "onclick='setCookieConsent(\"cookieconsent\",1)'>";
    // The class is left open because it follows the options: "btn" for the wide form and
    // "ckie-btn-rtl" for the compact one in right-to-left text.
    const QString customise = "<button class='%1' style='margin-left:8px;margin-right:8px' "
                              "onclick='openDlgCookies()'>Let me choose</button>";
    // Braces in the prompt mark where the button goes and what it says: "We use {Fine by me}
    // cookies." puts the button in mid-sentence. Without a complete pair the button follows the
    // text. With custom consent, braces also bring the second button, and the word OK in them is
    // replaced by the stored accept label.
    struct
    {
        const char *what;
        QString prompt;
        bool custom, compact, rtl;
        QString bar;
    } cases[] = {
        {"plain", "We use cookies.", false, true, false,
         "We use cookies.&nbsp;<button class='ckie-btn' " + cookieOK + "OK</button>"},
        {"plain, wide button", "We use cookies.", false, false, false,
         "We use cookies.&nbsp;<button class='btn btn-primary' " + cookieOK + "OK</button>"},
        {"braces", "We use {Fine by me} cookies.", false, true, false,
         "We use <button class='ckie-btn' " + cookieOK + "Fine by me</button> cookies."},
        {"braces, right to left", "{Fine} cookies", false, true, true,
         "<button class='ckie-btn-rtl' " + cookieOK + "Fine</button> cookies"},
        {"custom", "We use cookies.", true, true, false,
         "We use cookies.<button class='ckie-btn' onclick='setCookieConsent(\"cookieconsent\",1);'>"
         "Accept &amp; go</button>"},
        {"custom braces with a word", "Cookies: {Agree}!", true, false, false,
         "Cookies: " + customise.arg("btn") + "<button class='btn btn-primary' " + acceptCustom +
             "Agree</button>!"},
        {"custom braces with OK", "Cookies {OK}", true, true, true,
         "Cookies " + customise.arg("ckie-btn-rtl") + "<button class='ckie-btn-rtl' " +
             acceptCustom + "Accept &amp; go</button>"},
        // The prompt's markup characters stay text, its quotes cannot end an attribute.
        {"markup in the prompt", "<b>\"Cookies\"</b> {it's OK}", false, true, false,
         "&lt;b&gt;&quot;Cookies&quot;&lt;/b&gt; <button class='ckie-btn' " + cookieOK +
             "it&apos;s OK</button>"},
        {"a brace alone", "Cookies { here", false, true, false,
         "Cookies { here&nbsp;<button class='ckie-btn' " + cookieOK + "OK</button>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        consent(c.custom);
        site->SetCompactCookieBtn(c.compact);
        // The number of days is stored as text and comes out as a bare number in the script.
        site->SetCookieExpires("30");
        site->SetCookieBannerIcon(QString());
        site->SetUseCookieSideBar(false);
        site->SetAcceptCookieBtnLbl("Accept & go");
        site->SetCustomCookieBtnLbl("Let me choose");
        // Set directly on the site before the generator is made, so that the cases can switch
        // direction without another language or another site.
        site->FML_IsRTL = c.rtl;
        start("publish");
        messages("Cookie consent prompt=" + c.prompt + "\r\n");
        rule(AddCookieConsentBanner, "<p>x</p>", topic("home"));
        // After the initial states of the dialog's switches.
        EXPECT_TRUE(gen->FGP_DocReadyJs.contains(
            c.custom ? "customCookies(true);if(!getCookieConsent(\"cookieconsent\")){"
                     : "if($.cookie(\"cookieconsent\")!=\"1\"){"))
            << gen->FGP_DocReadyJs.toStdString();
        // The outer element is the same in all cases, so the table holds only its content. Running
        // the script first means that the text is compared after the string escapes are undone, as
        // the browser would see it.
        EXPECT_EQ(barMarkup(),
                  "<div id='cookieconsent' class='cookie-consent qx-para'>" + c.bar + "</div>");
    }
}

TEST_F(ConsentBannerTest, Banner_MoreLinkIconAndSkipLink)
{
    // No expiry is set in this test, so the 365 days are the site's own default. The constant
    // stops before the button's text, which each case adds.
    const QString ok = "<button class='ckie-btn' onclick='$.cookie(\"cookieconsent\",\"1\","
                       "{expires:365});$(\"#cookieconsent\").fadeOut();if(window.ckieAcceptAll)"
                       "ckieAcceptAll();'>";
    // replace() changes the string in place, so it works on a copy of the constant.
    const QString okRtl = QString(ok).replace("ckie-btn", "ckie-btn-rtl");
    const QString more = "&nbsp;<a href='%1'>Read more</a>&nbsp;";
    const QString skip = "<div style='font-size:80%'><a href='#' "
                         "onclick='return(ignoreCookies())'>Go on without</a></div>";
    // The margin lies between the icon and the text, so it is on the right for left-to-right text
    // and on the left otherwise.
    const QString faIcon = "<i class='fa fa-info-circle fa-2x' "
                           "style='vertical-align:middle;margin-%1:6px'></i>";
    // An icon is either a font class or a symbol. A final digit sizes the symbol: 1 gives 1.33em
    // and 3 gives 3em, with the digit removed from the text. A symbol made of markup characters is
    // refused and the default icon appears instead. The skip link is shown for 1 but not for 0 or
    // 2.
    struct
    {
        const char *what;
        QString prompt, icon;
        bool rtl, useMore;
        const char *moreTopic;
        int skip;
        QString bar;
    } cases[] = {
        {"default icon", "Cookies.", "fa fa-info-circle fa-2x", false, false, "", 0,
         faIcon.arg("right") + "Cookies.&nbsp;" + ok + "OK</button>"},
        {"default icon, right to left", "Cookies.", "fa fa-info-circle fa-2x", true, false, "", 0,
         faIcon.arg("left") + "Cookies.&nbsp;" + okRtl + "OK</button>"},
        {"symbol", "Cookies.", "\u2605", false, false, "", 0,
         "\u2605 Cookies.&nbsp;" + ok + "OK</button>"},
        {"symbol, right to left", "Cookies.", "\u2605", true, false, "", 0,
         " \u2605Cookies.&nbsp;" + okRtl + "OK</button>"},
        {"symbol at the text's size", "Cookies.", "\u26050", false, false, "", 0,
         "\u26050 Cookies.&nbsp;" + ok + "OK</button>"},
        {"symbol sized 1", "Cookies.", "\u26051", false, false, "", 0,
         "<span style='font-size:1.33em'>\u2605&nbsp;</span>Cookies.&nbsp;" + ok + "OK</button>"},
        {"symbol sized 3, right to left", "Cookies.", "\U0001F36A3", true, false, "", 0,
         "<span style='font-size:3em'>&nbsp;\U0001F36A</span>Cookies.&nbsp;" + okRtl +
             "OK</button>"},
        {"markup symbol refused", "Cookies.", "<", false, false, "", 0,
         faIcon.arg("right") + "Cookies.&nbsp;" + ok + "OK</button>"},
        {"more link to the terms", "Cookies.", "", false, true, "", 0,
         "Cookies." + more.arg("_tos.html") + "&nbsp;" + ok + "OK</button>"},
        {"more link before the braces", "Cookies {Yes}.", "", false, true, "cookies", 0,
         "Cookies " + more.arg("cookies.html") + ok + "Yes</button>."},
        {"more link and icon", "Cookies.", "fa fa-info-circle fa-2x", false, true, "cookies", 0,
         "<span class='no-deco-hover'><a href='cookies.html' rel='nofollow'>" +
             faIcon.arg("right") + "</a></span>Cookies." + more.arg("cookies.html") + "&nbsp;" +
             ok + "OK</button>"},
        {"skip link", "Cookies.", "", false, false, "", 1,
         "Cookies.&nbsp;" + ok + "OK</button>" + skip},
        {"skip link off", "Cookies.", "", false, false, "", 2,
         "Cookies.&nbsp;" + ok + "OK</button>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        consent(false);
        site->SetCookieBannerIcon(c.icon);
        site->SetUseCookieConsentMoreBtn(c.useMore);
        // An empty uid stands for no chosen topic and gives an empty page reference. The link then
        // leads to the terms page, as the "_tos.html" case expects.
        site->SetCookieConsentMoreTopic(*c.moreTopic ? TQxPageRef(topic(c.moreTopic))
                                                     : TQxPageRef());
        site->SetDisplaySkipCookies(c.skip);
        site->FML_IsRTL = c.rtl;
        start("publish");
        messages("Cookie consent prompt=" + c.prompt +
                 "\r\nDisplay text continuation prompt=Read more\r\n"
                 "Continue without accepting cookies=Go on without\r\n");
        rule(AddCookieConsentBanner, "<p>x</p>", topic("home"));
        EXPECT_EQ(barMarkup(),
                  "<div id='cookieconsent' class='cookie-consent qx-para'>" + c.bar + "</div>");
    }
}

// The bar sits at the top only when that position is set and the fixed header has no effect. With
// "zoomout" or "hide" it moves to the bottom even though "top" is stored.
TEST_F(ConsentBannerTest, Banner_AtTheBottomWithAFixedHeaderOrWhenAsked)
{
    struct
    {
        QString position, effect;
        bool top;
    } cases[] = {
        {"top", "", true},
        {"bottom", "", false},
        {"top", "zoomout", false},
        {"top", "hide", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.position + " " + c.effect).toStdString());
        consent(false);
        site->SetCookieConsentPosition(c.position);
        site->SetFixedHeaderEffect(c.effect);
        start("publish");
        rule(AddCookieConsentBanner, "<p>x</p>", topic("home"));
        // barMarkup() would hide which call inserted the bar, and that is the point here, so the
        // script is run directly and only the expected call is examined.
        const ScriptRun run = RunPreviewScript(Prelude + gen->FGP_DocReadyJs);
        ASSERT_TRUE(run.ran) << run.error.toStdString();
        const QStringList bars = run.FirstArgs(c.top ? "prepend" : "append");
        // Stops the test before the first element is read from a list that may be empty.
        ASSERT_EQ(bars.size(), 1);
        EXPECT_TRUE(bars[0].startsWith(
            c.top ? "<div id='cookieconsent' class='cookie-consent qx-para'>"
                  : "<div id='cookieconsent' class='cookie-consent ckc-bottom qx-para'>"));
    }
}

// Forced consent uses the dialog for the plain setting too, so both values of custom expect the
// same code. It opens only while getCookieConsent reports no earlier choice.
TEST_F(ConsentBannerTest, Banner_ForcedConsentOpensTheDialogWithoutABar)
{
    for (bool custom : {false, true}) {
        SCOPED_TRACE(custom);
        consent(custom);
        site->SetForceCookieConsent(true);
        start("publish");
        rule(AddCookieConsentBanner, "<p>x</p>", topic("home"));
        EXPECT_TRUE(gen->FGP_DocReadyJs.endsWith("customCookies(false);"
                                                 "if(!getCookieConsent(\"cookieconsent\"))"
                                                 "$(\"#dlgcookies\").show();"))
            << gen->FGP_DocReadyJs.toStdString();
        // The ready code must not touch the "#site" element, which is how the test tells that no
        // bar is inserted alongside the dialog.
        EXPECT_FALSE(gen->FGP_DocReadyJs.contains("#site"));
    }
}

// Consent needs both switches and a mode other than design. Custom consent is on throughout, so
// that the side button is there to look for and the page text is tested as well as the ready code.
TEST_F(ConsentBannerTest, Banner_OnlyOutsideDesignOnASiteThatAsksForConsent)
{
    struct
    {
        const char *mode;
        bool gdpr, show, shown;
    } cases[] = {
        {"publish", true, true, true},   {"preview", true, true, true},
        {"design", true, true, false},   {"publish", false, true, false},
        {"publish", true, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.gdpr ? " gdpr" : "") + (c.show ? " show" : ""));
        site->SetComplyToGDPR(c.gdpr);
        site->SetShowCookieConsent(c.show);
        site->SetUseCustomCookieConsent(true);
        start(c.mode);
        const Ruled ruled = rule(AddCookieConsentBanner, "<p>x</p>", topic("home"));
        EXPECT_EQ(gen->FGP_DocReadyJs.contains("cookieconsent"), c.shown);
        EXPECT_EQ(ruled.page.contains("cookiesidenav"), c.shown);
    }
}

TEST_F(ConsentBannerTest, SideButton_OnceOnTheChosenSideInATopLevelWindowOnly)
{
    consent(true);
    site->SetCookieSidebarPos("btm");
    site->SetCookieBoxTitle("Your \"cookies\" & you");
    site->SetCustomCookieBtnLbl("Cookies <settings>");
    // The side shows in the id's ending, "r" or "l", and only the right-hand button hides
    // horizontal overflow on the body.
    for (bool right : {false, true}) {
        SCOPED_TRACE(right);
        site->SetCookieSidebarRight(right);
        start("publish");
        const Ruled ruled = rule(AddCookieConsentBanner, "<p>x</p>", topic("home"));
        // Kept as a separate string because it is used further down to find where the button's
        // script begins.
        const QString open = QString("<div id=\"cookiesidenav-") + (right ? "r" : "l") + "\">";
        EXPECT_EQ(ruled.page.count("<div id=\"cookiesidenav-"), 1);
        EXPECT_TRUE(ruled.page.contains("</script></div></body></html>"))
            << ruled.page.toStdString();
        EXPECT_EQ(gen->FGP_DocCodeJs.contains("$(\"body\").css(\"overflow-x\",\"hidden\");"),
                  right);
        // The script writes the link, in a top-level window only.
        const qsizetype from = ruled.page.indexOf(open + "<script>") + open.size() + 8;
        const QString script = ruled.page.mid(from, ruled.page.indexOf("</script>", from) - from);
        EXPECT_TRUE(script.startsWith("if(window.self==window.top)document.write("));
        // Prelude gives window.self and window.top the same value, which stands for a top-level
        // window, and records what document.write receives as an "html" call.
        const ScriptRun run = RunPreviewScript(Prelude + script);
        ASSERT_TRUE(run.ran) << run.error.toStdString();
        // The title is an attribute, so its quotes are escaped as well. The position "btm" becomes
        // the end of the link's id.
        EXPECT_EQ(run.FirstArgs("html"),
                  QStringList({"<a href=\"#\" onclick=\"openDlgCookies()\" "
                               "id=\"cookiesidenav-btn-btm\" title=\"Your &quot;cookies&quot; "
                               "&amp; you\">Cookies &lt;settings&gt;</a>"}));
        // Changing window.top after the prelude makes the two values differ, as in a frame. The
        // same script must then write nothing.
        const ScriptRun framed = RunPreviewScript(Prelude + "window.top=2;" + script);
        EXPECT_EQ(framed.FirstArgs("html"), QStringList());
    }
    // A page that holds the button already, or a site without it, gets none.
    start("publish");
    // The body already has an element whose id begins with "cookiesidenav-", so a count of 1 means
    // that the rule added no second one.
    EXPECT_EQ(rule(AddCookieConsentBanner, "<div id=\"cookiesidenav-x\"></div>", topic("home"))
                  .page.count("cookiesidenav-"),
              1);
    site->SetUseCookieSideBar(false);
    EXPECT_FALSE(
        rule(AddCookieConsentBanner, "<p>x</p>", topic("home")).page.contains("cookiesidenav-"));
}

// The players that wait for the visitor's consent bring the notices shown in their place, once
// per page, with the site's own consent or the plain bar.
TEST_F(ConsentBannerTest, VideoPlayers_BringTheNoticeScriptOncePerPage)
{
    // The two players wait under different consent keys, "youtube" and "ckieall", and either is
    // enough to bring the notice. The address sits in data-ckie-src, so the frame loads nothing by
    // itself.
    const QString youtube = "<iframe data-ckie=\"youtube\" "
                            "data-ckie-src=\"https://www.youtube.com/embed/abc\"></iframe>";
    const QString vimeo = "<iframe data-ckie=\"ckieall\" "
                          "data-ckie-src=\"https://player.vimeo.com/video/123\"></iframe>";
    // The same player with a plain src starts without consent. It needs no notice, which shows
    // that the rule looks at the waiting marks and not at the host.
    const QString playing = "<iframe src=\"https://www.youtube.com/embed/abc\"></iframe>";
    const QString css = "<link rel=\"stylesheet\" href=\"_scripts/cookie/gdpr-video.css\">";
    const QString script = "<script src=\"_scripts/cookie/gdpr-video-en.js\"></script>";
    struct
    {
        const char *what;
        QString body;
        bool custom, notices;
    } cases[] = {
        {"both players", youtube + vimeo, true, true},
        {"YouTube", youtube, true, true},
        {"Vimeo", vimeo, true, true},
        {"a player that does not wait", playing, true, false},
        {"no player", "<p>x</p>", true, false},
        {"with the plain bar", youtube + vimeo, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        consent(c.custom);
        start("publish");
        const Ruled ruled = rule(AddCookieConsentBanner, c.body, topic("home"));
        // Whole lists are compared, so a page with both players must still have a single
        // stylesheet and a single script.
        EXPECT_EQ(ruled.links, c.notices ? QStringList{css} : QStringList());
        EXPECT_EQ(ruled.scripts, c.notices ? QStringList{script} : QStringList());
    }
}

// The outside services' script elements on the page and in its list wait for the visitor's
// consent: the service's own where the dialog lists it. Other scripts stay as they are.
TEST_F(ConsentBannerTest, OutsideScripts_WaitForConsent)
{
    // A waiting script has its type set to text/plain, so the browser doesn't run it, and its src
    // moved to data-ckie-src. An earlier type is dropped, while other attributes such as async and
    // the element's text stay. The key is the service's own, such as "fb", only with custom
    // consent. Otherwise it is "ckieall".
    const struct
    {
        const char *what;
        QString tag;
        bool custom;
        QString expected; // empty: unchanged
    } cases[] = {
        {"share button script",
         "<script src=\"https://platform.linkedin.com/in.js\" "
         "type=\"text/javascript\">lang: en_US</script>",
         true,
         "<script type=\"text/plain\" data-ckie=\"ckieall\" "
         "data-ckie-src=\"https://platform.linkedin.com/in.js\">lang: en_US</script>"},
        {"social script of a listed service",
         "<script async defer crossorigin=\"anonymous\" "
         "src=\"https://connect.facebook.net/en_US/sdk.js#xfbml=1&amp;version=v3.2\"></script>",
         true,
         "<script async defer crossorigin=\"anonymous\" type=\"text/plain\" data-ckie=\"fb\" "
         "data-ckie-src=\"https://connect.facebook.net/en_US/sdk.js#xfbml=1&amp;version=v3.2\">"
         "</script>"},
        {"with the plain bar", "<script async src=\"https://www.tiktok.com/embed.js\"></script>",
         false,
         "<script async type=\"text/plain\" data-ckie=\"ckieall\" "
         "data-ckie-src=\"https://www.tiktok.com/embed.js\"></script>"},
        {"the site's own script", "<script src=\"_scripts/x.js\"></script>", true, ""},
        {"another host", "<script src=\"https://example.org/x.js\"></script>", true, ""},
        {"a host that only begins like a service's",
         "<script src=\"https://www.tiktok.com.example.org/embed.js\"></script>", true, ""},
        {"waiting already",
         "<script type=\"text/plain\" data-ckie=\"ga\" "
         "data-ckie-src=\"https://www.googletagmanager.com/gtag/js?id=G-1\"></script>",
         true, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        consent(c.custom);
        start("publish");
        // An empty expectation means that the tag has to come through unchanged.
        const QString expected = c.expected.isEmpty() ? c.tag : c.expected;
        // The paragraph before and the "<" after pin the element on both sides, so extra text next
        // to it would fail the check.
        EXPECT_TRUE(rule(AddCookieConsentBanner, "<p>x</p>" + c.tag, topic("home"))
                        .page.contains("<p>x</p>" + expected + "<"));
    }
    // In design pages nothing waits.
    consent(true);
    // The rule leaves the outside script alone here although consent is switched on, because the
    // mode alone decides.
    start("design");
    const QString tag = "<script src=\"https://platform.linkedin.com/in.js\"></script>";
    EXPECT_TRUE(rule(AddCookieConsentBanner, tag, topic("home")).page.contains(tag));
}

TEST_F(ConsentBannerTest, Dialog_OnceAtTheEndOfTheBody)
{
    consent(true);
    // The side button would also stand at the end of the body. With it off, the page can be
    // compared up to the closing tags.
    site->SetUseCookieSideBar(false);
    start("publish");
    const QString page = rule(AddCookieConsentBanner, "<p>x</p>", topic("home")).page;
    EXPECT_EQ(page.count("<div id=\"dlgcookies\" title"), 1);
    // Together with the check on the page's end this places the dialog: directly after the content
    // and as the last element in the body.
    EXPECT_TRUE(page.startsWith("<html><head><title>t</title></head><body><p>x</p>"
                                "<div id=\"dlgcookies\" title"))
        << page.toStdString();
    EXPECT_TRUE(page.endsWith("</div></body></html>")) << page.toStdString();
    // The test page has no doctype, so one is put in front for the check. The dialog's buttons use
    // onclick, which is therefore named as expected.
    const MarkupReport report = CheckMarkup("<!doctype html>" + page, {"onclick"});
    ASSERT_TRUE(report.ran) << report.error.toStdString();
    EXPECT_EQ(report.problems, QStringList());
    // A page that holds it already keeps its own.
    const QString dialog = "<div id=\"dlgcookies\" title=\"x\"></div>";
    // The whole page is compared, so nothing else may be added either when the dialog's id is
    // found already.
    EXPECT_EQ(rule(AddCookieConsentBanner, dialog, topic("home")).page,
              "<html><head><title>t</title></head><body>" + dialog + "</body></html>");
}

// Whole pages

// The markups that a page's scripts write: the bar, the side button's link, the go-to-top button
// and the top banner, each as the browser gets it.
QStringList ScriptMarkups(const QString &page)
{
    // Each element on its own, as the browser runs them: one that needs more of the browser than
    // the stand-in has stops alone.
    QString code;
    // A design page's scripts carry its key as their nonce.
    static const QRegularExpression element("<script(?: nonce=\"[A-Za-z0-9]+\")?>(.*?)</script>",
                                            QRegularExpression::DotMatchesEverythingOption);
    // Only script elements without attributes, or with just a nonce, match the pattern, so scripts
    // loaded from files are left out. The line break before the closing brace keeps a line comment
    // at the end of a script from swallowing it.
    for (auto m = element.globalMatch(page); m.hasNext();)
        code += "try{" + m.next().captured(1) + "\n}catch(e){}";
    // The two names are declared first so that page code which refers to them finds a variable,
    // even though the scripts that would define them are not run.
    const ScriptRun run = RunPreviewScript(Prelude + "var closeTopBanner,moveContent;" + code);
    EXPECT_TRUE(run.ran) << run.error.toStdString();
    // The order is by kind of call and not by position in the page, so callers can count the
    // markups but not tell them apart by index.
    QStringList markups = run.FirstArgs("prepend") + run.FirstArgs("append");
    return markups + run.FirstArgs("html");
}

TEST_F(ConsentBannerTest, HostileValues_StayTextInWholePages)
{
    // Both lists grow together, so what[i] describes pages[i]. Whole pages and the pieces written
    // by script go into the same list.
    QStringList pages, what;
    for (const HostileValue &hostile : HostileValues()) {
        QString message = hostile.value;
        // The catalogue holds one message per line, so a line break in the value would cut the
        // message short. The pair is replaced first, which turns CRLF into one space and not two.
        message.replace("\r\n", " ").replace('\r', ' ').replace('\n', ' ');
        consent(true);
        site->SetSiteIntroPageUID("intro");
        site->SetUseCookieSideBar(true);
        site->SetCookieSidebarRight(true);
        site->SetUseCookieConsentMoreBtn(true);
        site->SetDisplaySkipCookies(1);
        site->SetCookieBannerIcon(hostile.value);
        site->SetAcceptCookieBtnLbl(hostile.value);
        site->SetCustomCookieBtnLbl(hostile.value);
        site->SetCookieBoxTitle(hostile.value);
        site->SetCookieSidebarPos(hostile.value);
        // SetUp switched this button off. It is turned on again here because its markup is one of
        // the pieces to be checked.
        site->SetUseGoTopButton(true);
        site->SetUseTopBanner(true);
        site->SetTopBannerText(hostile.value);
        site->SetTopBannerCookieName(hostile.value);
        site->SetTopBannerStyle(hostile.value);
        site->SetTopBannerTextSize(hostile.value);
        // A real effect name and not the hostile text, so that the header's colour and zoom values
        // set next belong to an effect that is switched on.
        site->SetFixedHeaderEffect("zoomout");
        site->SetFixedHeaderBkgColor(hostile.value);
        site->SetFixedHeaderZoomOut(hostile.value);
        // The introduction page's file name also reaches other pages, through the gate's script.
        topic("intro")->SetTopicHTMLFilename(hostile.value);
        // The prompt is tried as plain text, inside braces where it becomes a button's label, and
        // after a button on the introduction page, which also has the agreement switch.
        const struct
        {
            const char *uid;
            QString prompt;
        } pagesOf[] = {
            {"home", message}, {"home", "{" + message + "}"}, {"intro", "a {OK} " + message}};
        for (const char *mode : {"design", "publish"})
            for (const auto &p : pagesOf) {
                start(mode);
                messages("Cookie consent prompt=" + p.prompt +
                         "\r\nDisplay text continuation prompt=" + message +
                         "\r\nContinue without accepting cookies=" + message +
                         "\r\nSite agreement label=" + message +
                         "\r\nSite agreement confirmation=" + message +
                         "\r\nTop of page label=" + message + "\r\n");
                const QString text = generate(topic(p.uid));
                // An empty page would have no problems to report and would pass unnoticed.
                ASSERT_FALSE(text.isEmpty());
                const QString label = QString(hostile.what) + " " + mode + " " + p.uid;
                pages << text;
                what << label;
                // Design pages have neither the consent bar nor the side button, so two markups
                // are expected there and four in published pages. The count shows that each script
                // ran far enough to write its part.
                const QStringList markups = ScriptMarkups(text);
                // The bar, the side button's link, the go-to-top button and the top banner.
                EXPECT_EQ(markups.size(), QLatin1String(mode) == "design" ? 2 : 4)
                    << label.toStdString();
                // Markup inside a script is only a string to a checker that reads the page. Each
                // piece is therefore added as a document of its own.
                for (const QString &markup : markups) {
                    pages << markup;
                    what << label + " (written by script)";
                }
            }
    }
    const QList<MarkupReport> reports =
        CheckMarkups(pages, {"onclick", "ondblclick", "onload"}, {"svg", "path", "g"},
                     {"viewbox", "d", "xmlns", "fill", "contenteditable", "+"});
    // The loop below uses one index for reports, pages and descriptions, so it must not start
    // unless the counts agree.
    ASSERT_EQ(reports.size(), pages.size());
    for (qsizetype i = 0; i < reports.size(); ++i) {
        SCOPED_TRACE(what[i].toStdString());
        ASSERT_TRUE(reports[i].ran) << reports[i].error.toStdString();
        // A copy, since the known entry is taken out before the comparison.
        QStringList problems = reports[i].problems;
        // The go-to-top link's own "javascript:void(0)" is no stored value.
        problems.removeAll("script address in href of <a>");
        EXPECT_EQ(problems, QStringList()) << pages[i].toStdString();
    }
}

} // namespace uqxConsentBanner_test
