#include "generator/pages/uqxContentRules.h"

#include "SharedUni/sNKProgramServices.h"
#include "generator/pages/uqxPageMerge.h"
#include "generator/pages/uqxPageRun.h"

#include "support/FileBytes.h"
#include "support/MarkupCheck.h"
#include "support/ParagraphFixture.h"
#include "support/ThemeFixture.h"
#include "support/ZanvoTest.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace uqxContentRules_test {

using namespace Qt::StringLiterals;

// The markers of every rule at once, in the page and in the collected code.
const QString EveryMarkerBody =
    u"<div id=\"top-content\"><lottie-player src=\"a.json\"></lottie-player>"
    u"<dotlottie-player src=\"a.lottie\"></dotlottie-player>"
    u"<div class=\"ribbon-wrapper\"></div><canvas id=\"chart_1\"></canvas>"
    u"<span class=\"kfcounter\" data-duration=\"9\">5</span><form name=\"tagf\"></form>"
    u"<div class=\"countdown\"></div><h2 class=\"qxtt\">t</h2><p>x</p>"
    u"<a class=\"tos cboxElement\" href=\"t.html\">terms</a><a class=\"dropdown-toggle\">m</a>"
    u"<i class=\"fa fa-star\"></i><div class=\"lfmap\"></div>"
    u"<script type=\"IN/Share\"></script><form action=\"_iserv/poll/poll.php\"></form>"
    u"<a onclick=\"MailinglistAction()\">join</a><div data-aos=\"fade\"></div>"
    u"<a href=\"#x?qxscroll\">down</a><a class=\"btn disabled\">no</a>"
    u"<div id=\"top-sb\"></div><div class=\"qx-para qx-bkgparag\"></div>"
    u"<a href=\"mailto:someone@example.com\">mail</a>"
    u"<a href=\"javascript:gotoPId('p1')\">jump</a></div>"_s;
const QString EveryMarkerCode = u"PhotoSwipe(1);isFieldVisible(1);$.cookie(\"a\");"_s;
const QString EveryMarkerReady =
    u"$(\"#a\").swipe();$(\"#a\").elevateZoom();scapchk();$(\"#a\").colorbox();"
    u"$(\"#a\").datepicker();$(\"#a\").daterangepicker();var m=google.maps.x;showCal();"
    u"getCommentLink();"_s;

class ContentRulesTest : public ParagraphTest
{
protected:
    // The written page of the topic in mode, with every rule's marker.
    QString everyMarkerPage(const char *mode)
    {
        open(Topic(u"page"_s, {}, {}), QLatin1String(mode));
        UseDefaultLayout(*site->FNewTheme);
        gen->BeginPage();
        gen->FGP_DocCodeJs = EveryMarkerCode;
        gen->FGP_DocReadyJs = EveryMarkerReady;
        TQxPageRun run(*gen);
        run.topic = topic;
        EXPECT_TRUE(MergeWithFrame(run, EveryMarkerBody, filePath(u"page.html"_s), {}, {}, {}));
        return QString::fromUtf8(ReadFileBytes(filePath(u"page.html"_s)));
    }
};

TEST_F(ContentRulesTest, Tables_EveryRowOnceInItsOrder)
{
    int expected = 1;
    for (const TQxContentRule &rule : ContentRules())
        EXPECT_EQ(rule.Row, expected++);
    for (const TQxContentRule &rule : LateContentRules())
        EXPECT_EQ(rule.Row, expected++);
    EXPECT_EQ(expected, 60);
}

// What the rules link from the program's script folder lies in the program's data as the build
// lays it; files that each site's build writes are listed apart.
TEST_F(ContentRulesTest, ProgramData_EveryFileARuleLinksIsLaid)
{
    const QString scripts = ProgramServices().TemplatesDir() + u"scripts/"_s;
    // Written into each site's output by its build.
    const QStringList perSite = {u"css/ribbon.css"_s};
    static const QRegularExpression address(u"(?:src|href)=\"_scripts/([^\"?]+)"_s);
    QStringList missing;
    int linked = 0;
    for (const char *mode : {"design", "preview", "publish"}) {
        const QString page = everyMarkerPage(mode);
        for (const QRegularExpressionMatch &m : address.globalMatch(page)) {
            const QString file = m.captured(1);
            if (perSite.contains(file))
                continue;
            ++linked;
            if (!QFileInfo(scripts + file).isFile() && !missing.contains(file))
                missing << file;
        }
    }
    EXPECT_EQ(missing, QStringList());
    EXPECT_GT(linked, 20);
}

// A page that every rule acts on is still sound markup, its scripts and code parse, in each mode.
TEST_F(ContentRulesTest, EveryRuleAtOnce_WholePagesPassTheMarkupChecker)
{
    QStringList pages, modes;
    for (const char *mode : {"design", "preview", "publish"}) {
        pages << everyMarkerPage(mode);
        modes << QLatin1String(mode);
    }
    // The paragraph jump is a script link that the page writes on purpose.
    ExpectCleanMarkups(
        pages, modes, {"onclick", "ondblclick", "oncontextmenu"},
        {"lottie-player", "dotlottie-player", "canvas", "svg", "path"},
        {"contenteditable", "xmlns", "viewbox", "d", "src", "async", "action"},
        [](const QString &problem) { return problem == u"script address in href of <a>"_s; });
}

} // namespace uqxContentRules_test
