// Visitors' flows through served builds in a real browser, and the browser harness they run on.
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/BrowserFlow.h"
#include "support/PhpServer.h"
#include "support/ServedBuild.h"
#include "support/ThemeFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <memory>

namespace uqxWidgetFlows_test {

using namespace Qt::StringLiterals;

// A few hand-written pages served from a temporary folder, for the harness itself.
class BrowserHarnessTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        if (!BrowserFlowAvailable())
            GTEST_SKIP() << BrowserFlowMissingMessage();
        if (!PhpServer::available())
            GTEST_SKIP() << PhpServer::missingMessage();
        QDir().mkpath(filePath(u"www"_s));
        QDir().mkpath(filePath(u"php"_s));
    }
    void page(const QString &name, const QString &body)
    {
        QFile file(filePath(u"www/"_s + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write((u"<!DOCTYPE html><html><head><title>T</title></head><body>"_s + body +
                    u"</body></html>"_s)
                       .toUtf8());
    }
    QString serve()
    {
        server = std::make_unique<PhpServer>(filePath(u"www"_s), filePath(u"php"_s));
        if (!server->start()) {
            ADD_FAILURE() << server->errorString().toStdString();
            return {};
        }
        return server->url(u"/"_s);
    }

    std::unique_ptr<PhpServer> server;
};

TEST_F(BrowserHarnessTest, Flow_RunsInThePageAndGivesItsResultDialogsAndConsole)
{
    page(u"index.html"_s, uR"(<button id="go" onclick="alert('one');document.title='Done'">Go
        </button><script>console.log("loaded");document.cookie="k=v; path=/";</script>)"_s);
    const QString base = serve();
    const BrowserFlow f = RunBrowserFlow(uR"JS(
        await h.goto("index.html");
        await page.click("#go");
        await h.waitFor(() => document.title == "Done");
        const cookies = await h.cookies();
        await h.goto("index.html", h.testHost);
        return { cookie: cookies.k, host: await page.evaluate(() => location.hostname) };
    )JS"_s,
                                         base);
    ASSERT_TRUE(f.ok()) << f.error.toStdString();
    EXPECT_EQ(f.result[u"cookie"_s].toString(), u"v"_s);
    EXPECT_EQ(f.result[u"host"_s].toString(), u"zanvo.test"_s);
    EXPECT_EQ(f.dialogs, QStringList{u"one"_s});
    EXPECT_TRUE(f.console.contains(u"log: loaded"_s)) << f.console.join(u'\n').toStdString();
}

// What goes wrong in the page fails the flow with a text that names it; what the flow allowed
// does not.
TEST_F(BrowserHarnessTest, PageFaults_FailTheFlowUnlessAllowed)
{
    page(u"throws.html"_s, u"<script>setTimeout(function(){undefinedCall();},50);</script>"_s);
    page(u"logs.html"_s, u"<script>console.error(\"broken widget\");</script>"_s);
    page(u"missing.html"_s, u"<img src=\"nowhere.png\" alt=\"\">"_s);
    const QString base = serve();
    const struct
    {
        const char *name;
        const char *flow;
        const char *error; // empty when the flow passes
    } cases[] = {
        {"page error", "await h.goto('throws.html'); await h.sleep(2000);", "undefinedCall"},
        {"console error", "await h.goto('logs.html'); await h.sleep(300);", "broken widget"},
        {"allowed console error",
         "h.allowConsoleError('broken'); await h.goto('logs.html'); await h.sleep(300);", ""},
        {"missing file", "await h.goto('missing.html');", "nowhere.png"},
        {"expected missing file", "h.allowFailedRequest('nowhere'); await h.goto('missing.html');",
         ""},
        {"exception in the flow", "throw new Error('flow broke');", "flow broke"},
        {"flow that does not compile", "await h.goto(", "compile"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const BrowserFlow f = RunBrowserFlow(QString::fromUtf8(c.flow), base);
        EXPECT_EQ(f.ok(), !*c.error) << f.error.toStdString();
        EXPECT_TRUE(f.error.contains(QString::fromUtf8(c.error))) << f.error.toStdString();
    }
}

// Another host is never reached: the name does not resolve and the request is refused first,
// so the page sees a failed load and the flow goes on.
TEST_F(BrowserHarnessTest, RequestToAnotherHost_FailsInThePageAndNeverLeaves)
{
    page(u"ext.html"_s, uR"(<script>window.extFailed=false;</script>
        <script src="http://example.org/x.js" onerror="window.extFailed=true"></script>)"_s);
    const QString base = serve();
    const BrowserFlow f = RunBrowserFlow(uR"JS(
        await h.goto("ext.html");
        const direct = await page.evaluate(() =>
            fetch("https://example.org/").then(() => "reached", () => "failed"));
        return { script: await page.evaluate(() => window.extFailed), direct };
    )JS"_s,
                                         base);
    ASSERT_TRUE(f.ok()) << f.error.toStdString();
    EXPECT_TRUE(f.result[u"script"_s].toBool());
    EXPECT_EQ(f.result[u"direct"_s].toString(), u"failed"_s);
}

// A wait that never ends fails after its own bound; a flow that never ends fails after the
// flow's. Which bound ended it shows in the error, whatever the machine's speed: a wait's
// names what it waited for, the flow's names its time-out, and neither needs the runner killed.
TEST_F(BrowserHarnessTest, EndlessWaits_FailWithinTheirBounds)
{
    page(u"index.html"_s, u"<p>still</p>"_s);
    const QString base = serve();
    const struct
    {
        const char *flow;
        int timeoutMs;
        const char *error;
    } cases[] = {
        {"await h.goto('index.html'); await h.waitFor(() => false);", 60000, "in vain"},
        {"await h.goto('index.html'); await h.waitFor('#never');", 60000, "in vain for #never"},
        {"await h.goto('index.html'); await new Promise(() => {});", 4000,
         "the flow ran past its time-out of 4000 ms"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.flow);
        const BrowserFlow f = RunBrowserFlow(QString::fromUtf8(c.flow), base, c.timeoutMs);
        EXPECT_FALSE(f.ok());
        EXPECT_TRUE(f.error.contains(QString::fromUtf8(c.error))) << f.error.toStdString();
        EXPECT_FALSE(f.error.contains(u"killed"_s)) << f.error.toStdString();
        if (c.timeoutMs > 10000) {
            EXPECT_FALSE(f.error.contains(u"ran past"_s)) << f.error.toStdString();
        }
    }
}

// The build site served as a visitor's browser reaches it.
class WidgetFlowTest : public ServedBuildTest
{
protected:
    // The page file of a topic in the main language.
    QString pageOf(const char *uid, const QString &mode = u"publish"_s) const
    {
        return site->GetPageFN(mode, QString(), site->GetTopicFromUID(QLatin1String(uid)));
    }
    // Gives the first paragraph of a page topic this text.
    void setText(const char *uid, const QString &html)
    {
        TQxTopic *topic = site->GetTopicFromUID(QLatin1String(uid));
        ASSERT_NE(topic, nullptr);
        TXMLTag *item = topic->FXMLData->FindTag(u"data.items.item"_s);
        ASSERT_NE(item, nullptr);
        site->WriteLocString(topic->Item_GetFirstBrickVal(item), u"text"_s, html);
    }
    // Builds, serves and runs the flow with `vars` declared in front of it.
    BrowserFlow run(const QString &mode, const QJsonObject &vars, const QString &flow)
    {
        return flowOver(mode,
                        u"const vars = "_s +
                            QString::fromUtf8(QJsonDocument(vars).toJson(QJsonDocument::Compact)) +
                            u";\n"_s + kLanding + flow);
    }

    // landOn waits until the visitor stands on that page with its ready code run: a page may
    // send the visitor on before it has loaded.
    static inline const QString kLanding = uR"JS(
        const landOn = (name) => h.waitFor((n) => location.pathname == "/" + n &&
            document.readyState == "complete" && window.jQuery && jQuery.isReady, name);
        const clickAndLoad = (selector) => Promise.all([
            page.waitForNavigation({ waitUntil: "load" }), page.click(selector)]);
    )JS"_s;
};

// A value as JSON text, for readable failures.
QString Json(const QJsonValue &value)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
}

// Enough text that the page scrolls well past the first screen.
QString LongText()
{
    QString text;
    for (int i = 0; i < 60; ++i)
        text += u"<p>Line %1 of a long story about the garden.</p>"_s.arg(i);
    return text;
}

const QString kEnterButton = u"<p><a class=\"btn btn-primary\" href=\"index.html\">Enter</a></p>"_s;

TEST_F(WidgetFlowTest, SiteAgreement_PublishedPagesSendToTheIntroductionUntilItsButton)
{
    setText("news1", u"<p>Please read our terms.</p>"_s + kEnterButton);
    site->SetSiteIntroPageUID(u"news1"_s);
    const QJsonObject vars{{u"intro"_s, pageOf("news1")},
                           {u"others"_s, QJsonArray{pageOf("home"), pageOf("photos"),
                                                    pageOf("news2"), u"_tos.html"_s}}};
    const BrowserFlow f = run(u"publish"_s, vars, uR"JS(
        const before = [];
        for (const name of vars.others) {
            await h.goto(name);
            await landOn(vars.intro);
            before.push(name);
        }
        await clickAndLoad(".btn-primary");
        const cookie = (await h.cookies()).siteagreement;
        const after = [];
        for (const name of vars.others) {
            await h.goto(name);
            await h.sleep(300);
            after.push(await page.evaluate(() => location.pathname.slice(1)));
        }
        return { before, cookie, after };
    )JS"_s);
    ASSERT_TRUE(f.ok()) << f.error.toStdString();
    EXPECT_EQ(Json(f.result[u"before"_s]), Json(vars[u"others"_s]));
    EXPECT_EQ(f.result[u"cookie"_s].toString(), u"1"_s);
    EXPECT_EQ(Json(f.result[u"after"_s]), Json(vars[u"others"_s]));

    // The preview of the same site lets the author see every page.
    const BrowserFlow preview = run(u"preview"_s, vars, uR"JS(
        const seen = [];
        for (const name of vars.others) {
            await h.goto(name);
            await h.sleep(300);
            seen.push(await page.evaluate(() => location.pathname.slice(1)));
        }
        return seen;
    )JS"_s);
    ASSERT_TRUE(preview.ok()) << preview.error.toStdString();
    EXPECT_EQ(Json(preview.result), Json(vars[u"others"_s]));
}

// With the agreement switch on the introduction page, its button agrees only once the visitor
// has ticked it; before, the visitor is told so and stays.
TEST_F(WidgetFlowTest, SiteAgreement_SwitchMustBeOnBeforeTheButtonAgrees)
{
    setText("news1", u"<p>Please read our terms.</p><p>%QX-SITE-AGREEMENT%</p>"_s + kEnterButton);
    site->SetSiteIntroPageUID(u"news1"_s);
    const BrowserFlow f = run(u"publish"_s, {{u"intro"_s, pageOf("news1")}}, uR"JS(
        await h.goto(vars.intro);
        await page.click(".btn-primary");
        await h.sleep(500);
        const off = { at: await page.evaluate(() => location.pathname.slice(1)),
                      cookie: (await h.cookies()).siteagreement ?? null };
        await page.$eval("#siteagreement", (box) => box.click());
        await clickAndLoad(".btn-primary");
        const on = { at: await page.evaluate(() => location.pathname.slice(1)),
                     cookie: (await h.cookies()).siteagreement ?? null };
        return { off, on };
    )JS"_s);
    ASSERT_TRUE(f.ok()) << f.error.toStdString();
    EXPECT_EQ(f.dialogs, QStringList{site->_LC(u"Site agreement confirmation"_s)});
    EXPECT_EQ(f.result[u"off"_s][u"at"_s].toString(), pageOf("news1"));
    EXPECT_TRUE(f.result[u"off"_s][u"cookie"_s].isNull());
    EXPECT_EQ(f.result[u"on"_s][u"at"_s].toString(), pageOf("home"));
    EXPECT_EQ(f.result[u"on"_s][u"cookie"_s].toString(), u"1"_s);
}

// The button to the top is a button, named by its title, that looks as the link it replaced:
// the same box and paint as a link of its class on the same page. A click, and Enter on it
// when it has the focus, scroll the page back to the top.
TEST_F(WidgetFlowTest, GoTopButton_AppearsPastTheStartAndScrollsToTheTop)
{
    setText("home", LongText());
    const BrowserFlow f = run(u"publish"_s, {{u"home"_s, pageOf("home")}}, uR"JS(
        await h.goto(vars.home);
        await h.sleep(700);
        const shownAtStart = await page.evaluate(() => $(".toTop").is(":visible"));
        await page.evaluate(() => window.scrollTo(0, 200));
        await h.sleep(700);
        const shownBeforeStart = await page.evaluate(() => $(".toTop").is(":visible"));
        await page.evaluate(() => window.scrollTo(0, document.body.scrollHeight));
        await h.waitFor(".toTop");
        const look = await page.evaluate(() => {
            const button = document.querySelector(".toTop");
            const link = document.createElement("a");
            link.className = "toTop";
            link.href = "#";
            link.innerHTML = button.innerHTML;
            link.style.display = "inline";
            document.getElementById("site").prepend(link);
            const keys = ["paddingTop", "paddingRight", "paddingBottom", "paddingLeft",
                "borderTopWidth", "borderRightWidth", "borderBottomWidth", "borderLeftWidth",
                "marginTop", "marginLeft", "fontFamily", "fontSize", "fontWeight", "lineHeight",
                "color", "backgroundColor", "borderTopLeftRadius", "textShadow", "cursor",
                "right", "bottom", "position", "zIndex"];
            const of = (e) => {
                const s = getComputedStyle(e);
                const r = e.getBoundingClientRect();
                return [r.width, r.height].concat(keys.map((k) => k + ":" + s[k]));
            };
            const seen = { button: of(button), link: of(link) };
            link.remove();
            return seen;
        });
        const node = await page.accessibility.snapshot({ root: await page.$(".toTop") });
        const element = await page.$eval(".toTop", (b) => b.tagName + " " + b.type);
        await page.click(".toTop");
        await h.waitFor(() => window.scrollY == 0);
        await h.waitFor(() => !$(".toTop").is(":visible"));
        await page.evaluate(() => window.scrollTo(0, document.body.scrollHeight));
        await h.waitFor(".toTop");
        await page.focus(".toTop");
        await page.keyboard.press("Enter");
        await h.waitFor(() => window.scrollY == 0);
        return { shownAtStart, shownBeforeStart, look, element,
                 role: node.role, name: node.name,
                 icon: await page.$eval(".toTop i", (i) => i.className) };
    )JS"_s);
    ASSERT_TRUE(f.ok()) << f.error.toStdString();
    EXPECT_FALSE(f.result[u"shownAtStart"_s].toBool());
    EXPECT_FALSE(f.result[u"shownBeforeStart"_s].toBool());
    EXPECT_EQ(f.result[u"element"_s].toString(), u"BUTTON button"_s);
    EXPECT_EQ(f.result[u"role"_s].toString(), u"button"_s);
    EXPECT_EQ(f.result[u"name"_s].toString(), site->_LC(u"Top of page label"_s));
    EXPECT_EQ(Json(f.result[u"look"_s][u"button"_s]), Json(f.result[u"look"_s][u"link"_s]));
    EXPECT_EQ(f.result[u"icon"_s].toString(), u"fa fa-arrow-circle-up fa-2x toTopLink"_s);
}

// The logo link is named by the text it shows.
TEST_F(WidgetFlowTest, Logo_NamedByItsVisibleText)
{
    const BrowserFlow f = run(u"publish"_s, {{u"home"_s, pageOf("home")}}, uR"JS(
        await h.goto(vars.home);
        const node = await page.accessibility.snapshot({ root: await page.$("#logo") });
        return { role: node.role, name: node.name,
                 shown: await page.$eval("#logo", (a) => a.innerText) };
    )JS"_s);
    ASSERT_TRUE(f.ok()) << f.error.toStdString();
    EXPECT_EQ(f.result[u"role"_s].toString(), u"link"_s);
    const QString shown = f.result[u"shown"_s].toString().simplified();
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_EQ(f.result[u"name"_s].toString().simplified(), shown);
}

// Without an address of the owner's, the e-mail button of the share box shares the page: once
// the page's script has undone the disguise that a new site puts on mail addresses, the link is
// a new mail with the page's title as subject and its public address as text.
TEST_F(WidgetFlowTest, ShareEmail_SharesThePageItIsOn)
{
    site->FXMLData->WriteString(u"site.host.remote_site"_s, u"https://garden.example/"_s);
    ASSERT_TRUE(site->EncryptEmails());
    QFile icon(site->FNewTheme->FThemeWkDir + u"qx-share-mail.png"_s);
    ASSERT_TRUE(icon.open(QIODevice::WriteOnly));
    icon.close();
    const BrowserFlow f = run(u"publish"_s, {{u"photos"_s, pageOf("photos")}}, uR"JS(
        await h.goto(vars.photos);
        return await page.evaluate(() => {
            const link = document.querySelector("#sharebox img[alt=email]").parentNode;
            const written = link.getAttribute("href");
            decMail2(link);
            return { written, href: link.getAttribute("href"), target: link.target,
                     title: document.title };
        });
    )JS"_s);
    ASSERT_TRUE(f.ok()) << f.error.toStdString();
    EXPECT_TRUE(f.result[u"written"_s].toString().startsWith(u"znvygb?"_s));
    const QString title = f.result[u"title"_s].toString();
    EXPECT_FALSE(title.isEmpty());
    EXPECT_EQ(f.result[u"href"_s].toString(),
              u"mailto:?subject="_s + QString::fromLatin1(QUrl::toPercentEncoding(title)) +
                  u"&body="_s +
                  QString::fromLatin1(
                      QUrl::toPercentEncoding(u"https://garden.example/"_s + pageOf("photos"))));
    EXPECT_EQ(f.result[u"target"_s].toString(), QString());
}

// A banner the visitor may close stays closed for the rest of the visit in that tab; one that
// cannot be closed shows on every page view. Its markup shows as text.
TEST_F(WidgetFlowTest, TopBanner_ClosedStaysClosedInTheTab)
{
    site->SetUseTopBanner(true);
    site->SetTopBannerText(u"Summer sale <b>now</b>"_s);
    const QJsonObject vars{
        {u"pages"_s, QJsonArray{pageOf("home"), pageOf("photos"), pageOf("home")}}};
    for (const bool canClose : {true, false}) {
        SCOPED_TRACE(canClose ? "can close" : "cannot close");
        site->SetTopBannerCanClose(canClose);
        const BrowserFlow f = run(u"publish"_s, vars, uR"JS(
            const banner = () => page.evaluate(() => {
                const b = document.getElementById("topBanner");
                return b ? b.textContent : null;
            });
            await h.goto(vars.pages[0]);
            await h.waitFor("#topBanner");
            const first = await banner();
            const closer = await page.$(".closetb");
            if (closer) {
                await closer.click();
                await h.waitFor(() => !document.getElementById("topBanner"));
            }
            const later = [];
            for (const name of vars.pages.slice(1)) {
                await h.goto(name);
                later.push(await banner());
            }
            return { first, closer: !!closer, later };
        )JS"_s);
        ASSERT_TRUE(f.ok()) << f.error.toStdString();
        EXPECT_EQ(f.result[u"first"_s].toString(), u"Summer sale <b>now</b>"_s);
        EXPECT_EQ(f.result[u"closer"_s].toBool(), canClose);
        const QJsonValue later = canClose ? QJsonValue() : QJsonValue(u"Summer sale <b>now</b>"_s);
        EXPECT_EQ(Json(f.result[u"later"_s]), Json(QJsonArray({later, later})));
    }
}

// A browser without lazy loading of its own gets a picture's file only once the picture comes
// into the window; one with it gets every address at once and loads lazily by itself.
TEST_F(WidgetFlowTest, LazyLoader_FillsTheSourceWhenScrolledIntoView)
{
    setText("home", LongText());
    site->SetLazyLoad(2);
    const BrowserFlow f = run(u"publish"_s, {{u"home"_s, pageOf("home")}}, uR"JS(
        const picture = () => page.evaluate(() => {
            const img = document.querySelector("#content img[loading]");
            return img && { src: img.getAttribute("src"), dataSrc: img.getAttribute("data-src"),
                            below: img.getBoundingClientRect().top > window.innerHeight };
        });
        await h.goto(vars.home);
        const native = await picture();
        await page.evaluateOnNewDocument(() => { delete HTMLImageElement.prototype.loading; });
        await h.goto(vars.home);
        const before = await picture();
        await page.evaluate(() => document.querySelector("#content img[loading]")
                                       .scrollIntoView());
        await h.waitFor(() => !document.querySelector("#content img[loading]")
                                  .getAttribute("src").startsWith("data:"));
        await h.waitFor(() => document.querySelector("#content img[loading]").naturalWidth > 0);
        return { native, before, after: await picture() };
    )JS"_s);
    ASSERT_TRUE(f.ok()) << f.error.toStdString();
    const QJsonValue before = f.result[u"before"_s];
    ASSERT_TRUE(before.isObject()) << "no lazily loaded picture on the page";
    EXPECT_TRUE(before[u"below"_s].toBool());
    EXPECT_TRUE(before[u"src"_s].toString().startsWith(u"data:"_s));
    const QString file = before[u"dataSrc"_s].toString();
    EXPECT_TRUE(file.startsWith(u"_media/"_s)) << file.toStdString();
    EXPECT_EQ(f.result[u"after"_s][u"src"_s].toString(), file);
    EXPECT_TRUE(f.result[u"after"_s][u"dataSrc"_s].isNull());
    EXPECT_EQ(f.result[u"native"_s][u"src"_s].toString(), file);
}

TEST_F(WidgetFlowTest, DisguisedMailLink_BecomesTheAddressWhenClicked)
{
    setText("home", u"<p>Write to <a href=\"mailto:info@garden.example\">us</a>.</p>"_s);
    const BrowserFlow f = run(u"publish"_s, {{u"home"_s, pageOf("home")}}, uR"JS(
        await h.goto(vars.home);
        const shown = await page.$eval("a[onclick*=\"decMail2\"]", (a) => a.getAttribute("href"));
        const markup = await page.content();
        // Runs after the link's own handler; the mail program is not started.
        await page.evaluate(() => document.addEventListener("click", (e) => {
            window.clickedHref = e.target.closest("a").href;
            e.preventDefault();
        }));
        await page.click("a[onclick*=\"decMail2\"]");
        return { shown, plainInPage: markup.includes("info@garden.example"),
                 clicked: await page.evaluate(() => window.clickedHref) };
    )JS"_s);
    ASSERT_TRUE(f.ok()) << f.error.toStdString();
    EXPECT_FALSE(f.result[u"shown"_s].toString().contains(u"mailto"_s));
    EXPECT_FALSE(f.result[u"plainInPage"_s].toBool());
    EXPECT_EQ(f.result[u"clicked"_s].toString(), u"mailto:info@garden.example"_s);
}

// The program's preview server shows the preview; the same files reached under any other
// address show the notice in their place.
TEST_F(WidgetFlowTest, Preview_ShowsFromTheProgramsServerOnly)
{
    const BrowserFlow f = run(u"preview"_s, {{u"home"_s, pageOf("home", u"preview"_s)}}, uR"JS(
        const text = () => page.evaluate(() => document.body.innerText);
        await h.goto(vars.home);
        const served = await text();
        await h.goto(vars.home, h.testHost);
        return { served, elsewhere: await text() };
    )JS"_s);
    ASSERT_TRUE(f.ok()) << f.error.toStdString();
    const QString notice = u"This local website preview is not available online"_s;
    EXPECT_FALSE(f.result[u"served"_s].toString().contains(notice));
    EXPECT_TRUE(f.result[u"served"_s].toString().contains(u"Our garden"_s));
    EXPECT_TRUE(f.result[u"elsewhere"_s].toString().contains(notice));
    EXPECT_FALSE(f.result[u"elsewhere"_s].toString().contains(u"Our garden"_s));
}

} // namespace uqxWidgetFlows_test
