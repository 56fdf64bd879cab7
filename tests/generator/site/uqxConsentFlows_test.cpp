#include "SharedUni/sNKXML.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/BrowserFlow.h"
#include "support/FileBytes.h"
#include "support/ServedBuild.h"
#include "support/ThemeFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>

namespace uqxConsentFlows_test {

using namespace Qt::StringLiterals;

// The consent cookies of a flow's result: an object of name to value, every other cookie left
// out.
QJsonObject ConsentCookies(const QJsonValue &cookies)
{
    static const QStringList names = {u"cookieconsent"_s, u"ga"_s, u"fb"_s, u"twitter"_s};
    QJsonObject found;
    const QJsonObject all = cookies.toObject();
    for (const QString &name : names)
        if (all.contains(name))
            found[name] = all[name];
    return found;
}

// Each cookie of page.cookies() as [name, path, sameSite] in a flow's result "attributes".
void ExpectSiteWideLaxCookies(const QJsonValue &attributes)
{
    const QJsonArray all = attributes.toArray();
    EXPECT_FALSE(all.isEmpty());
    for (const QJsonValue &cookie : all) {
        const QJsonArray c = cookie.toArray();
        SCOPED_TRACE(c[0].toString().toStdString());
        EXPECT_EQ(c[1].toString(), u"/"_s);
        EXPECT_EQ(c[2].toString(), u"Lax"_s);
    }
}

// The flows' common steps: the cookies with their attributes, and whether the page was loaded
// anew since it was marked.
const QString kFlowHelpers = uR"JS(
const attributes = async () => (await page.cookies())
    .filter((c) => ["cookieconsent", "ga", "fb", "twitter"].includes(c.name))
    .map((c) => [c.name, c.path, c.sameSite]);
const mark = () => page.evaluate(() => { window.__marked = true; });
const marked = () => page.evaluate(() => window.__marked === true);
const clickAndReload = (selector) => Promise.all([
    page.waitForNavigation({ waitUntil: "load", timeout: 15000 }), page.click(selector)]);
)JS"_s;

// The build site with the site's own cookie consent: Google Analytics and Facebook wait for the
// visitor's yes (the defaults), Twitter is on until refused.
class ConsentFlowsTest : public ServedBuildTest
{
protected:
    void SetUp() override
    {
        ServedBuildTest::SetUp();
        if (IsSkipped())
            return;
        site->SetComplyToGDPR(true);
        site->SetShowCookieConsent(true);
        site->SetUseCustomCookieConsent(true);
        site->SetDisableTwitter(false);
    }
    // The flow over a build of the site in mode; fails the test when it does not pass.
    BrowserFlow flow(const QString &mode, const QString &script)
    {
        BrowserFlow f = flowOver(mode, kFlowHelpers + script);
        EXPECT_TRUE(f.ok()) << f.error.toStdString() << "\n" << f.console.join(u'\n').toStdString();
        return f;
    }
    QString serve(const QString &mode) { return buildAndServe(*site, mode); }
};

// Without a browser: the build serves the consent script filled in and compacted, its style
// sheet and the cookie library inside it.
TEST_F(ConsentFlowsTest, Build_ServesTheFilledConsentScriptAndItsStyles)
{
    for (const char *mode : {"preview", "publish"}) {
        SCOPED_TRACE(mode);
        const QString base = serve(QLatin1String(mode));
        ASSERT_FALSE(base.isEmpty());
        const LoopbackReply script = server->get(u"/_scripts/cookie/gdpr-ckie.js"_s);
        EXPECT_EQ(script.status, 200);
        EXPECT_TRUE(script.body.startsWith("/*! js-cookie v3.0.8"));
        for (const char *left : {"%ckie", "\r", "\n", "\t"})
            EXPECT_FALSE(script.body.contains(left)) << left;
        const QString file = filePath(u"served.js"_s);
        WriteBytes(file, script.body);
        QProcess node;
        node.start(u"node"_s, {u"--check"_s, file});
        ASSERT_TRUE(node.waitForFinished(30000));
        EXPECT_EQ(node.exitCode(), 0) << node.readAllStandardError().toStdString();
        EXPECT_EQ(server->get(u"/_scripts/cookie/gdpr-ckie.css"_s).status, 200);
        EXPECT_EQ(server->get(u"/_scripts/jquery/ui/jquery.ui.css"_s).status, 200);
        // The page has the place the bar goes to, the dialog and the script's link.
        const QByteArray page = server->get(u"/index.html"_s).body;
        for (const char *part : {"id=\"site\"", "<div id=\"dlgcookies\" title",
                                 "<script src=\"_scripts/cookie/gdpr-ckie.js\"></script>"})
            EXPECT_TRUE(page.contains(part)) << part;
        server.reset();
    }
}

TEST_F(ConsentFlowsTest, Accept_SetsTheConsentAndEveryServiceAndReloadsThePage)
{
    if (!BrowserFlowAvailable())
        GTEST_SKIP() << BrowserFlowMissingMessage();
    for (const char *mode : {"preview", "publish"}) {
        SCOPED_TRACE(mode);
        const BrowserFlow f = flow(QLatin1String(mode), uR"JS(
            await h.goto("index.html");
            await h.waitFor("#cookieconsent");
            const before = await h.cookies();
            await mark();
            await clickAndReload("#cookieconsent button");
            return { before, reloaded: !(await marked()), after: await h.cookies(),
                     attributes: await attributes(),
                     bar: await page.$$eval("#cookieconsent", (e) => e.length) };
        )JS"_s);
        const QJsonObject r = f.result.toObject();
        EXPECT_EQ(ConsentCookies(r[u"before"_s]), QJsonObject());
        EXPECT_TRUE(r[u"reloaded"_s].toBool());
        EXPECT_EQ(ConsentCookies(r[u"after"_s]), (QJsonObject{{u"cookieconsent"_s, u"1"_s},
                                                              {u"ga"_s, u"1"_s},
                                                              {u"fb"_s, u"1"_s},
                                                              {u"twitter"_s, u"1"_s}}));
        ExpectSiteWideLaxCookies(r[u"attributes"_s]);
        EXPECT_EQ(r[u"bar"_s].toInt(), 0);
    }
}

TEST_F(ConsentFlowsTest, Refuse_TheSkipLinkLeavesEveryServiceRefused)
{
    if (!BrowserFlowAvailable())
        GTEST_SKIP() << BrowserFlowMissingMessage();
    site->SetDisplaySkipCookies(1);
    const BrowserFlow f = flow(u"publish"_s, uR"JS(
        await h.goto("index.html");
        await h.waitFor("#cookieconsent");
        await mark();
        await page.evaluate(() => {
          const links = document.querySelectorAll("#cookieconsent a");
          links[links.length - 1].click();
        });
        await h.sleep(500);
        const stayed = await marked();
        const cookies = await h.cookies();
        const attrs = await attributes();
        await h.goto("index.html");
        return { stayed, cookies, attributes: attrs,
                 again: await page.evaluate(() => ({
                   bar: $("#cookieconsent").length, dialog: $(".ui-dialog:visible").length,
                   ga: getCookieConsent("ga"), twitter: getCookieConsent("twitter") })) };
    )JS"_s);
    const QJsonObject r = f.result.toObject();
    EXPECT_TRUE(r[u"stayed"_s].toBool());
    EXPECT_EQ(ConsentCookies(r[u"cookies"_s]),
              (QJsonObject{{u"cookieconsent"_s, u"1"_s}, {u"twitter"_s, u"-1"_s}}));
    ExpectSiteWideLaxCookies(r[u"attributes"_s]);
    EXPECT_EQ(
        r[u"again"_s].toObject(),
        (QJsonObject{{u"bar"_s, 0}, {u"dialog"_s, 0}, {u"ga"_s, false}, {u"twitter"_s, false}}));
}

TEST_F(ConsentFlowsTest, Dialog_TheSwitchesSetTheServiceCookies)
{
    if (!BrowserFlowAvailable())
        GTEST_SKIP() << BrowserFlowMissingMessage();
    const BrowserFlow f = flow(u"publish"_s, uR"JS(
        await h.goto("index.html");
        await h.waitFor("#cookieconsent");
        await page.evaluate(() => document.querySelector("[id^=cookiesidenav-btn-]").click());
        await h.waitFor(".ui-dialog");
        const shown = await page.evaluate(() => ["ga", "fb", "twitter"].map(
            (n) => document.getElementById("cksw-" + n).checked));
        await page.click("label[for=cksw-fb]");
        await page.click("label[for=cksw-twitter]");
        await clickAndReload(".ui-dialog-buttonpane button:last-child");
        return { shown, cookies: await h.cookies(), attributes: await attributes() };
    )JS"_s);
    const QJsonObject r = f.result.toObject();
    // The switches start from the services' defaults.
    EXPECT_EQ(r[u"shown"_s].toArray(), (QJsonArray{false, false, true}));
    EXPECT_EQ(
        ConsentCookies(r[u"cookies"_s]),
        (QJsonObject{{u"cookieconsent"_s, u"1"_s}, {u"fb"_s, u"1"_s}, {u"twitter"_s, u"-1"_s}}));
    ExpectSiteWideLaxCookies(r[u"attributes"_s]);
}

TEST_F(ConsentFlowsTest, Forced_NoBarAndTheDialogOpensUntilConsentIsGiven)
{
    if (!BrowserFlowAvailable())
        GTEST_SKIP() << BrowserFlowMissingMessage();
    site->SetForceCookieConsent(true);
    site->SetDisplaySkipCookies(2);
    const BrowserFlow f = flow(u"publish"_s, uR"JS(
        const state = () => page.evaluate(() => ({
            bar: $("#cookieconsent").length, dialog: $(".ui-dialog:visible").length,
            close: $(".ui-dialog-titlebar-close:visible").length, skip: $(".ckie-skip").length }));
        await h.goto("index.html");
        await h.waitFor(".ui-dialog");
        const first = await state();
        await h.goto("index.html");
        await h.waitFor(".ui-dialog");
        const second = await state();
        await page.click(".ui-dialog-buttonpane button:last-child");
        await h.waitFor(() => !$(".ui-dialog:visible").length);
        const cookies = await h.cookies();
        await h.goto("index.html");
        return { first, second, cookies, answered: await state() };
    )JS"_s);
    const QJsonObject r = f.result.toObject();
    const QJsonObject open{{u"bar"_s, 0}, {u"dialog"_s, 1}, {u"close"_s, 0}, {u"skip"_s, 1}};
    EXPECT_EQ(r[u"first"_s].toObject(), open);
    EXPECT_EQ(r[u"second"_s].toObject(), open);
    EXPECT_EQ(ConsentCookies(r[u"cookies"_s]).value(u"cookieconsent"_s).toString(), u"1"_s);
    EXPECT_EQ(r[u"answered"_s].toObject()[u"dialog"_s].toInt(), 0);
}

// Outside services on the home page: a YouTube and a Vimeo video, a map over the map service's
// tiles, and both analytics and the advertising pixel on every page.
void AddOutsideServices(TQxSite &site)
{
    TQxTopic *home = site.GetTopicFromUID(u"home"_s);
    ASSERT_TRUE(home);
    TXMLTag *paragraphs = home->Item_GetAllItems().constFirst()->FindTag(u"brickvals"_s);
    ASSERT_TRUE(paragraphs);
    const auto add = [paragraphs](const QString &uid, const QString &kind,
                                  const QList<std::pair<QString, QString>> &values) {
        TXMLTag *paragraph = paragraphs->AddChild(u"brickval"_s);
        paragraph->SetAttr(u"uid"_s, uid);
        TXMLTag *object = paragraph->AddChild(kind);
        object->SetAttr(u"used"_s, u"yes"_s);
        for (const auto &[name, value] : values)
            object->WriteString(name, value);
    };
    add(u"p-youtube"_s, u"youtube"_s, {{u"videos"_s, u"aqz-KE-bpKQ"_s}});
    add(u"p-vimeo"_s, u"vimeo"_s, {{u"videos"_s, u"https://player.vimeo.com/video/76979871"_s}});
    add(u"p-map"_s, u"gmap"_s,
        {{u"leaflet_used"_s, u"1"_s}, {u"latlong"_s, u"48.8584,2.2945"_s}, {u"title"_s, u"Us"_s}});
    site.SetGoogleAnalyticsCode(u"G-TEST1234"_s);
    site.SetGoogleUACode(u"UA-1234-1"_s);
    site.SetFacebookPixelId(u"1234567890"_s);
}

// The hosts of the outside services above.
const QStringList kOutsideHosts = {u"www.youtube.com"_s,          u"player.vimeo.com"_s,
                                   u"tile.openstreetmap.org"_s,   u"www.googletagmanager.com"_s,
                                   u"www.google-analytics.com"_s, u"connect.facebook.net"_s};

// Records every request of the flow's page that goes to another host than the served site's (the
// runner refuses them before they leave the machine); waitForHosts(hosts) waits until each host
// was asked, outsideHosts() gives the hosts asked so far.
const QString kOutsideRequests = uR"JS(
const outside = [];
page.on("request", (r) => {
    const url = new URL(r.url());
    if (/^https?:$/.test(url.protocol) && !["127.0.0.1", h.testHost].includes(url.hostname))
        outside.push(url.hostname.replace(/^[a-c]\.tile\./, "tile."));
});
const outsideHosts = () => [...new Set(outside)].sort();
const waitForHosts = async (hosts) => {
    for (let i = 0; i < 100 && !hosts.every((x) => outside.includes(x)); ++i)
        await h.sleep(100);
    return outsideHosts();
};
)JS"_s;

class OutsideServicesTest : public ConsentFlowsTest
{
protected:
    void SetUp() override
    {
        ConsentFlowsTest::SetUp();
        if (IsSkipped())
            return;
        AddOutsideServices(*site);
    }
    // The flow's steps over the home page; expected is the hosts every flow waits for at the end.
    QJsonObject outsideFlow(const QString &steps)
    {
        QStringList quoted;
        for (const QString &host : kOutsideHosts)
            quoted << QLatin1Char('"') + host + QLatin1Char('"');
        const BrowserFlow f = flow(u"publish"_s, kOutsideRequests + u"const expected = ["_s +
                                                     quoted.join(u',') + u"];\n"_s + steps);
        return f.result.toObject();
    }
    static QStringList hosts(const QJsonObject &r, const char *key)
    {
        return JsonStrings(r[QLatin1String(key)]);
    }
};

// Nothing reaches an outside service before the visitor accepts; the bar's accept button loads
// them all, and a later visit loads them at once.
TEST_F(OutsideServicesTest, BarAccept_NothingOutsideBeforeEverythingAfter)
{
    const QJsonObject r = outsideFlow(uR"JS(
        await h.goto("index.html");
        await h.waitFor("#cookieconsent");
        await h.sleep(1500);
        const before = outsideHosts();
        const notices = await page.$$eval(".ckie-map", (e) => e.length);
        await clickAndReload("#cookieconsent button");
        const after = await waitForHosts(expected);
        outside.length = 0;
        await h.goto("index.html");
        return { before, notices, after, again: await waitForHosts(expected),
                 frames: await page.$$eval("iframe[src]", (e) => e.length) };
    )JS"_s);
    EXPECT_EQ(hosts(r, "before"), QStringList());
    EXPECT_EQ(r[u"notices"_s].toInt(), 1);
    QStringList all = kOutsideHosts;
    all.sort();
    EXPECT_EQ(hosts(r, "after"), all);
    EXPECT_EQ(hosts(r, "again"), all);
    EXPECT_EQ(r[u"frames"_s].toInt(), 2);
}

// The same with the plain bar: its OK button loads everything at once, without a new page.
TEST_F(OutsideServicesTest, PlainBarOK_NothingOutsideBeforeEverythingAfter)
{
    site->SetUseCustomCookieConsent(false);
    const QJsonObject r = outsideFlow(uR"JS(
        await h.goto("index.html");
        await h.waitFor("#cookieconsent");
        await h.sleep(1500);
        const before = outsideHosts();
        await mark();
        await page.click("#cookieconsent button");
        return { before, after: await waitForHosts(expected), stayed: await marked(),
                 frames: await page.$$eval("iframe[src]", (e) => e.length) };
    )JS"_s);
    EXPECT_EQ(hosts(r, "before"), QStringList());
    QStringList all = kOutsideHosts;
    all.sort();
    EXPECT_EQ(hosts(r, "after"), all);
    EXPECT_TRUE(r[u"stayed"_s].toBool());
    EXPECT_EQ(r[u"frames"_s].toInt(), 2);
}

// A video whose service the dialog lists waits behind its notice; the notice's button plays it
// and allows nothing else.
TEST_F(OutsideServicesTest, VideoNotice_PlaysThatVideoOnly)
{
    site->SetUseCustomCookieYouTube(true);
    const QJsonObject r = outsideFlow(uR"JS(
        await h.goto("index.html");
        await h.waitFor(".ckie-video-youtube button");
        await h.sleep(1000);
        const before = outsideHosts();
        const notices = await page.$$eval(".ckie-video", (e) => e.map((n) => n.className));
        await page.click(".ckie-video-youtube button");
        const after = await waitForHosts(["www.youtube.com"]);
        await h.sleep(1000);
        return { before, notices, after: outsideHosts(),
                 frames: await page.$$eval("iframe[src]", (e) => e.map((f) => f.src)) };
    )JS"_s);
    EXPECT_EQ(hosts(r, "before"), QStringList());
    EXPECT_EQ(hosts(r, "notices"),
              (QStringList{u"ckie-video ckie-video-youtube"_s, u"ckie-video ckie-video-vimeo"_s}));
    EXPECT_EQ(hosts(r, "after"), QStringList{u"www.youtube.com"_s});
    const QStringList frames = hosts(r, "frames");
    ASSERT_EQ(frames.size(), 1);
    EXPECT_TRUE(frames[0].startsWith(u"http://www.youtube.com/embed/aqz-KE-bpKQ"_s))
        << frames[0].toStdString();
}

} // namespace uqxConsentFlows_test
