/*
 * Checks the script and markup that AddTopWidgets adds to a page for the go-to-top button, the top
 * banner and the fixed header. A test changes settings on the shared site, has the fixture
 * generate one page in a given mode, and then looks at the two collected texts, FGP_DocCodeJs and
 * FGP_DocReadyJs. Some checks compare that text directly; others run it against a recording jQuery
 * and read back the arguments of calls such as prepend and css, which shows what the escaped
 * strings turn into. Settings have to be in place before the page is generated, and a page has to
 * be generated before its script can be run.
 */
#include "generator/pages/uqxTopWidgets.h"

#include "SharedUni/sNKIniFiles.h"
#include "generator/paragraphs/uqxDesignMarkup.h"
#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"
#include "theme/uqxTheme.h"

#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/ScriptRecorder.h"
#include "support/SiteFixture.h"
#include "support/ThemeFixture.h"
#include "support/ZanvoTest.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace uqxTopWidgets_test {

// The browser's storage, the window and the page's width for the recording jQuery; the storage
// answers `stored`.
QString Prelude(const QString &stored = "null")
{
    // The parameter is pasted in as JavaScript source, so "null" answers null and "'1'" answers
    // the string 1. The old $ is kept in recorded first, because the replacement calls it and
    // would otherwise call itself. $('#page') gets a plain object whose css() answers 1200px;
    // other selectors go to the recorder behind a Proxy that answers 80 for outerHeight() and
    // passes other properties through. setItem stores nothing, so one run cannot influence the
    // next.
    return "var sessionStorage={getItem:function(){return " + stored +
           ";},setItem:function(){}};var window={pageYOffset:0};var recorded=$;"
           "$=function(s){if(s==='#page')return {css:function(){return '1200px';}};"
           "return new Proxy(recorded(s),{get:function(t,n){"
           "return n==='outerHeight'?function(){return 80;}:t[n];}});};";
}

// The site lives for one test and keeps its settings between calls of widgets(), so a test that
// loops must set again whatever an earlier round changed. run() dereferences gen and therefore
// needs a preceding widgets().
class TopWidgetsTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        site = openTopics("<topic uid=\"t1\" type=\"page\"><general><title>T</title></general>"
                          "</topic>");
        UseDefaultLayout(*site->FNewTheme);
        // The quotes in the label are deliberate: they must come out as &quot; in the button's
        // title attribute.
        site->FML_LC_SiteUsr = "Top of page label=Back \"up\"\r\n";
        // Both texts hold the same label, so the expected title does not depend on which of them
        // is consulted.
        site->FML_LC_SiteDef = site->FML_LC_SiteUsr;
    }
    void TearDown() override
    {
        // The generator was built on *site, so it goes before the site, and both go before the
        // base fixture is torn down.
        gen.reset();
        site.reset();
        SiteTest::TearDown();
    }
    // The widgets of one page in mode; the collections hold their code.
    void widgets(const char *mode)
    {
        // Without this reset the old generator would still exist while make_unique builds the new
        // one, since the assignment destroys it afterwards.
        gen.reset();
        gen = std::make_unique<TQxGenerator>(*site, QLatin1String(mode));
        gen->BeginPage();
        AddTopWidgets(*gen);
    }
    ScriptRun run(const QString &stored = "null") const
    {
        // The function definitions come first and the ready code follows directly, with no wait
        // for a ready event. A script that fails is reported with EXPECT, as gtest's ASSERT macros
        // cannot be used in a function that returns a value.
        const ScriptRun r =
            RunPreviewScript(Prelude(stored) + gen->FGP_DocCodeJs + gen->FGP_DocReadyJs);
        EXPECT_TRUE(r.ran) << r.error.toStdString();
        return r;
    }
    // With the button off, the banner's code can be checked without the button's code around it.
    // The fixed header's effect is left as it was.
    void onlyBanner()
    {
        site->SetUseGoTopButton(false);
        site->SetUseTopBanner(true);
    }

    std::unique_ptr<TQxSite> site;
    std::unique_ptr<TQxGenerator> gen;
};

// The go-to-top button

TEST_F(TopWidgetsTest, GoTop_DefaultsShowAfter220PixelsAndScrollIn500Milliseconds)
{
    widgets("publish");
    // The button works entirely from the ready code and needs no function of its own.
    EXPECT_EQ(gen->FGP_DocCodeJs, QString());
    EXPECT_EQ(gen->FGP_DocReadyJs,
              "$(\"#site\").prepend(\"\\u003Cbutton type='button' class='toTop' "
              "title='Back &quot;up&quot;'>\\u003Ci class='fa fa-arrow-circle-up fa-2x "
              "toTopLink' aria-hidden='true'>\\u003C/i>\\u003C/button>\");var offset=220;var "
              "duration=500;"
              "$(window).scroll(function(){if($(this).scrollTop()>offset){"
              "$(\".toTop\").fadeIn(duration);}else{$(\".toTop\").fadeOut(duration);}});"
              "$(\".toTop\").click(function(event){event.preventDefault();"
              "$(\"html, body\").animate({scrollTop:0},duration);return(false);});");
    EXPECT_EQ(run().FirstArgs("prepend", "#site"),
              QStringList({"<button type='button' class='toTop' title='Back &quot;up&quot;'>"
                           "<i class='fa fa-arrow-circle-up fa-2x toTopLink' "
                           "aria-hidden='true'></i></button>"}));
}

TEST_F(TopWidgetsTest, GoTop_SettingsAndTheDesignToolbar)
{
    // Each row gives the settings and the element expected from them; a row without an element
    // expects no button. An empty size must leave no double space in the class list, an apostrophe
    // in the icon must become &apos; because the attribute is delimited by apostrophes, and a
    // start of 0 must still be written. Design mode gets a div with a toolbar in place of the
    // button.
    struct
    {
        const char *mode;
        bool show;
        QString icon, size;
        int start;
        QString element;
    } cases[] = {
        {"preview", true, "chevron-up", "", 40,
         "<button type='button' class='toTop' title='Back &quot;up&quot;'>"
         "<i class='fa fa-chevron-up toTopLink' aria-hidden='true'></i></button>"},
        {"publish", true, "x' onclick='alert(1)", "fa-3x", 0,
         "<button type='button' class='toTop' title='Back &quot;up&quot;'>"
         "<i class='fa fa-x&apos; onclick=&apos;alert(1) fa-3x toTopLink' "
         "aria-hidden='true'></i></button>"},
        {"design", true, "arrow-up", "fa-lg", 220,
         "<div id='totop-btn' class='toTop'>%TOOLBAR%"
         "<i class='fa fa-arrow-up fa-lg toTopLink'></i></div>"},
        {"publish", false, "arrow-up", "fa-lg", 220, {}},
        {"design", false, "arrow-up", "fa-lg", 220, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.icon.toStdString());
        site->SetUseGoTopButton(c.show);
        site->SetGoTopButtonIcon(c.icon);
        site->SetGoTopButtonSize(c.size);
        site->SetGoTopButtonStartPos(c.start);
        widgets(c.mode);
        QString element = c.element;
        // The toolbar's markup is asked of the current generator, so it can be filled in once
        // widgets() has run. Rows without the placeholder are unchanged.
        element.replace("%TOOLBAR%", GetDesignToolbar(*gen, "totopbtn"));
        // A hidden button means no prepend call at all, hence an empty list and not a list holding
        // an empty string.
        EXPECT_EQ(run().FirstArgs("prepend", "#site"),
                  element.isEmpty() ? QStringList() : QStringList{element});
        EXPECT_EQ(gen->FGP_DocReadyJs.contains(QString("var offset=%1;").arg(c.start)), c.show);
    }
}

// The top banner

TEST_F(TopWidgetsTest, TopBanner_AClosableOneStaysClosedInTheTab)
{
    onlyBanner();
    // Tags in the text are escaped and the line break becomes <br>, while the ampersand and the
    // quotes stay as typed.
    site->SetTopBannerText("Sale <b>now</b> & \"soon\"\r\nline two");
    // The quote must arrive as \" in the script's string, both where the entry is written and
    // where it is read.
    site->SetTopBannerCookieName("tb\"1");
    // A width without a unit is taken as pixels: 1200 gives max-width:1200px in the banner.
    site->FNewTheme->SetStyle("#page", "max-width", "1200");
    widgets("publish");
    EXPECT_EQ(gen->FGP_DocCodeJs, "\r\nfunction closeTopBanner(){sessionStorage.setItem("
                                  "\"tb\\\"1\",\"1\");$(\"#topBanner\").remove();}");
    // Session storage belongs to one browser tab. The unset entry is null, which differs from "1",
    // so the banner is built; once closing has stored "1", the whole block is skipped.
    EXPECT_TRUE(gen->FGP_DocReadyJs.startsWith(
        "if(sessionStorage.getItem(\"tb\\\"1\")!=\"1\"){var html=\""));
    EXPECT_TRUE(gen->FGP_DocReadyJs.endsWith("\";$(\"header\").prepend(html);}"));
    EXPECT_EQ(
        run().FirstArgs("prepend", "header"),
        QStringList({"<div id=\"topBanner\" class=\"alert alert-info shadow fill-available\" "
                     "style=\"margin:0;border-radius:0;position:relative;z-index:9998;"
                     "padding-left:180% !important;padding-right:180% !important;"
                     "margin-left:-180% !important;margin-right:-180% !important;"
                     "font-size:100%;border-style:solid;border-width:0 0 1px;\">"
                     "<div class=\"alert-info\" style=\"display:flex;justify-content:center;"
                     "align-items:center;max-width:1200px;\"><div style=\"text-align:center;\">"
                     "Sale &lt;b&gt;now&lt;/b&gt; & \"soon\"<br>line two</div>"
                     "<div class=\"closetb\" onclick=\"closeTopBanner()\" style=\"font-size:16px\">"
                     "<i class=\"fa fa-close\"></i></div></div></div>"}));
    // Closed in this tab.
    EXPECT_EQ(run("'1'").FirstArgs("prepend", "header"), QStringList());
}

TEST_F(TopWidgetsTest, TopBanner_SettingsOfItsLook)
{
    struct
    {
        const char *what;
        bool canClose, shadow;
        QString style, size, width, expectStart, expectSize, expectWidth;
    } cases[] = {
        {"fixed, flat", false, false, "alert-danger", "120%", "980px",
         "<div id=\"topBanner\" class=\"alert alert-danger fill-available\"", "120%",
         "max-width:980px;"},
        {"no theme width", true, true, "alert-info", "1.2em", "",
         "<div id=\"topBanner\" class=\"alert alert-info shadow fill-available\"", "1.2em", ""},
        // A value that is no length leaves the width to the theme and keeps the text's size.
        {"no lengths", true, true, "a\"b", "1em;color:red", "50%",
         "<div id=\"topBanner\" class=\"alert a&quot;b shadow fill-available\"", "100%", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        onlyBanner();
        site->SetTopBannerCanClose(c.canClose);
        site->SetTopBannerShadow(c.shadow);
        site->SetTopBannerStyle(c.style);
        site->SetTopBannerTextSize(c.size);
        site->FNewTheme->SetStyle("#page", "max-width", c.width);
        widgets("publish");
        // A banner that cannot be closed shows on every view.
        EXPECT_EQ(gen->FGP_DocCodeJs.isEmpty(), !c.canClose);
        // The first run pretends the banner was closed earlier. A closable one must then be
        // missing, while one that cannot be closed has no such test and still appears.
        const QStringList banners = run("'1'").FirstArgs("prepend", "header");
        // An ASSERT, because banners[0] below would be out of range on an empty list.
        ASSERT_EQ(banners.size(), c.canClose ? 0 : 1);
        if (!c.canClose) {
            EXPECT_TRUE(banners[0].startsWith(c.expectStart)) << banners[0].toStdString();
            EXPECT_TRUE(banners[0].contains("font-size:" + c.expectSize + ";"));
            // The text on both sides of the width is part of the match, so an empty expected width
            // proves that no max-width was written between them.
            EXPECT_TRUE(banners[0].contains("align-items:center;" + c.expectWidth + "\">"));
            EXPECT_FALSE(banners[0].contains("closetb"));
            continue;
        }
        // With nothing stored the closable banner shows. value(0) yields an empty string if it
        // does not, so the checks fail without reading past the list.
        const QString banner = run().FirstArgs("prepend", "header").value(0);
        EXPECT_TRUE(banner.startsWith(c.expectStart)) << banner.toStdString();
        EXPECT_TRUE(banner.contains("font-size:" + c.expectSize + ";")) << banner.toStdString();
        EXPECT_TRUE(banner.contains("align-items:center;" + c.expectWidth + "\">"));
        EXPECT_TRUE(banner.contains("closetb"));
    }
}

// The fixed header

TEST_F(TopWidgetsTest, FixedHeader_ActiveUnlessADesignPageKeepsItStill)
{
    // The header is active when an effect is set, except in design mode with NoEffectsInDesign on.
    // That setting has no influence on publish and preview, and an empty effect is inactive in any
    // case.
    struct
    {
        const char *mode;
        QString effect;
        bool noEffectsInDesign, active;
    } cases[] = {
        {"publish", "hide", true, true}, {"preview", "zoomout", true, true},
        {"design", "hide", false, true}, {"design", "zoomout", true, false},
        {"publish", "", false, false},   {"design", "", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.effect.toStdString() +
                     (c.noEffectsInDesign ? " still in design" : ""));
        main.Settings().WriteBool("General", "NoEffectsInDesign", c.noEffectsInDesign);
        // The banner is on in every row so that its close function exists and can be checked for
        // the moveContent() call.
        onlyBanner();
        site->SetFixedHeaderEffect(c.effect);
        widgets(c.mode);
        EXPECT_EQ(gen->FGP_DocCodeJs.contains("function moveContent(){"), c.active);
        // The banner's close moves the content only under a header that moves.
        EXPECT_EQ(gen->FGP_DocCodeJs.contains("$(\"#topBanner\").remove();moveContent();}"),
                  c.active);
        EXPECT_EQ(gen->FGP_DocReadyJs.contains("$(\"header\").css({\"position\":\"fixed\""),
                  c.active);
    }
}

TEST_F(TopWidgetsTest, FixedHeader_ZoomOutVersusHiding)
{
    site->SetUseGoTopButton(false);
    // This value would end the string and the css() call if it were pasted in unescaped.
    site->SetFixedHeaderBkgColor("#fff\"});alert(1);//");
    site->SetFixedHeaderZoomOut("80%");
    site->SetFixedHeaderEffect("zoomout");
    widgets("publish");
    // A fixed header no longer takes up room in the page flow, so content and footer are moved
    // down by its height. No banner is on here, so moveContent is the whole text.
    EXPECT_EQ(gen->FGP_DocCodeJs,
              "function moveContent(){var hh=$(\"header\").outerHeight()+\"px\";"
              "$(\"#content\").css({\"position\":\"relative\",\"top\":hh});"
              "$(\"footer\").css({\"position\":\"relative\",\"top\":hh,\"margin-bottom\":hh});}");
    const QString ready = gen->FGP_DocReadyJs;
    // Keeps the fixed header in line with a centred page. At a site width of 1200px, a 1600px
    // window gives 800 - 600 = 200px on each side; a 1000px window gives -100, which max() raises
    // to 0.
    EXPECT_TRUE(ready.contains("$(\"header\").css({\"left\":\"max(0px,50% - \"+siteMaxWidth+\" "
                               "/ 2)\",\"right\":\"max(0px,50% - \"+siteMaxWidth+\" / 2)\"});"));
    // Position 0 restores full zoom and drops the shadow, any position below it is ignored, and
    // any position above it shrinks the header and adds the shadow.
    EXPECT_TRUE(ready.endsWith(
        "$(window).on(\"scroll\",function(){currentScrollPos=window.pageYOffset;"
        "if(currentScrollPos<0)return;if(currentScrollPos==0){$(\"header\").css({\"zoom\":"
        "\"100%\"});}else{$(\"header\").css({\"zoom\":\"80%\"});}"
        "if(currentScrollPos==0){$(\"header\").css({\"box-shadow\":\"none\"});"
        "$(\"header\").css({\"zoom\":\"100%\"})}else{$(\"header\").css({\"box-shadow\":"
        "\"rgba(0, 0, 0, 0.1) 0px 4px 4px 0px\"});$(\"header\").css({\"zoom\":\"80%\"});}});"))
        << ready.toStdString();
    // The colour reaches the header's style as one value.
    QJsonObject fixed;
    // The header receives several css() calls; the one that carries the background colour is
    // picked out and parsed as JSON.
    for (const QString &css : run().FirstArgs("css", "header"))
        if (css.contains("background-color"))
            fixed = QJsonDocument::fromJson(css.toUtf8()).object();
    EXPECT_EQ(fixed.value("background-color").toString(), "#fff\"});alert(1);//");
    EXPECT_EQ(fixed.value("position").toString(), "fixed");

    // The zoom of 80% is still set on the site, so the checks below also show that hiding does not
    // use it.
    site->SetFixedHeaderEffect("hide");
    widgets("publish");
    EXPECT_FALSE(gen->FGP_DocReadyJs.contains("zoom"));
    EXPECT_FALSE(gen->FGP_DocReadyJs.contains("\"left\":\"max("));
    // Scrolling down moves the header out by its height plus 10, so a height of 80 gives top
    // -90px. Going from 300 to 250 brings it back, since the previous position is larger. Negative
    // positions count as 0, and so does any position while the first .btn-navbar lacks the class
    // collapsed, which keeps the header in view.
    EXPECT_TRUE(gen->FGP_DocReadyJs.endsWith(
        "currentScrollPos=window.pageYOffset;if(currentScrollPos<0)currentScrollPos=0;"
        "if(!($(\".btn-navbar\").first().hasClass(\"collapsed\"))){currentScrollPos=0;}"
        "if((currentScrollPos<=0)||(prevScrollpos>currentScrollPos)){"
        "$(\"header\").css({\"top\":\"0\"});}else{$(\"header\").css({\"top\":\"-\"+"
        "($(\"header\").outerHeight()+10)+\"px\"});}prevScrollpos=currentScrollPos;"
        "if(currentScrollPos==0){$(\"header\").css({\"box-shadow\":\"none\"});}else{"
        "$(\"header\").css({\"box-shadow\":\"rgba(0, 0, 0, 0.1) 0px 4px 4px 0px\"});}});"));
}

TEST_F(TopWidgetsTest, HostileValues_StayInTheirStringsAndMarkup)
{
    // The two lists run in parallel: every markup appended needs its label appended too, or
    // problems would be reported under the wrong name.
    QStringList markups, what;
    for (const HostileValue &hostile : HostileValues()) {
        QString message = hostile.value;
        // The label is one line of a text of name=value lines, so a break inside it would cut it
        // short. The pair \r\n is replaced first and thus becomes one space, not two.
        message.replace("\r\n", " ").replace('\r', ' ').replace('\n', ' ');
        site->FML_LC_SiteUsr = "Top of page label=" + message + "\r\n";
        site->FML_LC_SiteDef = site->FML_LC_SiteUsr;
        site->SetUseTopBanner(true);
        site->SetGoTopButtonIcon(hostile.value);
        site->SetGoTopButtonSize(hostile.value);
        site->SetTopBannerText(hostile.value);
        site->SetTopBannerCookieName(hostile.value);
        site->SetTopBannerStyle(hostile.value);
        site->SetTopBannerTextSize(hostile.value);
        // The zoom-out effect is chosen because hiding would leave the zoom value out of the
        // script.
        site->SetFixedHeaderEffect("zoomout");
        site->SetFixedHeaderBkgColor(hostile.value);
        site->SetFixedHeaderZoomOut(hostile.value);
        site->FNewTheme->SetStyle("#page", "max-width", hostile.value);
        // These two modes cover both forms of the go-to-top element, the div with its toolbar and
        // the button.
        for (const char *mode : {"design", "publish"}) {
            widgets(mode);
            const QString label = QString(hostile.what) + " " + mode;
            // The code as the page holds it, and what it writes.
            markups << "<script>" + gen->FGP_DocCodeJs + "</script><script>" + gen->FGP_DocReadyJs +
                           "</script>";
            what << label;
            // Running the script matters as well: a value that broke out of its string could leave
            // code that no longer parses, which run() reports.
            const ScriptRun r = run();
            // The button is prepended to #site and the banner to header, so these two selectors
            // yield the markup of both widgets.
            for (const char *selector : {"#site", "header"})
                for (const QString &markup : r.FirstArgs("prepend", selector)) {
                    markups << markup;
                    what << label + " " + selector;
                }
        }
    }
    ExpectCleanMarkups(markups, what, {"onclick", "ondblclick"}, {"svg", "path", "g"},
                       {"viewbox", "d", "xmlns", "fill", "contenteditable", "+"},
                       [](const QString &problem) {
                           // The go-to-top link's own address.
                           return problem == "script address in href of <a>";
                       });
}

} // namespace uqxTopWidgets_test
