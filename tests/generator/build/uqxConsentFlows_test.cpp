/*
 * Tests a built site's cookie consent from the outside, by the files it serves and by what a
 * visitor's clicks do to its cookies. The fixture turns the consent settings on, a test may change
 * more of them, and only then is the site built in a mode and served. One test reads the served
 * files with plain requests; the others run a JavaScript flow in a browser. Such a flow returns a
 * JSON object, which the C++ side compares with the expected cookies and page state, so the keys
 * in the script and in the checks must match.
 */
#include "model/uqxSite.h"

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
    // The same four names stand in the filter of attributes() in kFlowHelpers; a new service has
    // to be added in both places.
    static const QStringList names = {u"cookieconsent"_s, u"ga"_s, u"fb"_s, u"twitter"_s};
    QJsonObject found;
    const QJsonObject all = cookies.toObject();
    // A cookie that is not set stays out of the result instead of becoming an empty value, so
    // comparing with a whole object also proves which cookies are absent.
    for (const QString &name : names)
        if (all.contains(name))
            found[name] = all[name];
    return found;
}

// Each cookie of page.cookies() as [name, path, sameSite] in a flow's result "attributes".
void ExpectSiteWideLaxCookies(const QJsonValue &attributes)
{
    // A missing or non-array value turns into an empty array, over which the loop below would
    // check nothing; the check for emptiness makes that case fail.
    const QJsonArray all = attributes.toArray();
    EXPECT_FALSE(all.isEmpty());
    for (const QJsonValue &cookie : all) {
        const QJsonArray c = cookie.toArray();
        SCOPED_TRACE(c[0].toString().toStdString());
        // With the path "/" an answer given on one page also holds for pages in other folders.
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
        // A skip inside the base SetUp() only returns from that function, so without this check
        // the lines below would still run.
        if (IsSkipped())
            return;
        site->SetComplyToGDPR(true);
        site->SetShowCookieConsent(true);
        site->SetUseCustomCookieConsent(true);
        // Twitter being on is what makes its switch start checked and a refusal of it leave a
        // cookie of its own.
        site->SetDisableTwitter(false);
    }
    // The flow over a build of the site in mode; fails the test when it does not pass.
    BrowserFlow flow(const QString &mode, const QString &script)
    {
        // The helpers are put before the script, so each flow can call attributes(), mark(),
        // marked() and clickAndReload() without defining them.
        BrowserFlow f = flowOver(mode, kFlowHelpers + script);
        // An ASSERT cannot be used in a function that returns a value, so after a failure the
        // caller goes on with whatever result the flow has.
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
        // A failed assertion leaves the whole test, so when the preview build fails the publish
        // build is not tried.
        ASSERT_FALSE(base.isEmpty());
        const LoopbackReply script = server->get(u"/_scripts/cookie/gdpr-ckie.js"_s);
        EXPECT_EQ(script.status, 200);
        EXPECT_TRUE(script.body.startsWith("/*! js-cookie v3.0.8"));
        // A remaining "%ckie" means a placeholder was not filled in; a line break or tab means the
        // script was not compacted.
        for (const char *left : {"%ckie", "\r", "\n", "\t"})
            EXPECT_FALSE(script.body.contains(left)) << left;
        const QString file = filePath(u"served.js"_s);
        WriteBytes(file, script.body);
        QProcess node;
        // Node's --check only parses the file and does not run it, so this finds syntax broken by
        // the filling or compacting. If node cannot be started, the wait returns false and the
        // test fails rather than skips.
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
        // The server of this mode is given up before the next round builds and serves again.
        server.reset();
    }
}

TEST_F(ConsentFlowsTest, Accept_SetsTheConsentAndEveryServiceAndReloadsThePage)
{
    if (!BrowserFlowAvailable())
        GTEST_SKIP() << BrowserFlowMissingMessage();
    for (const char *mode : {"preview", "publish"}) {
        SCOPED_TRACE(mode);
        // The mark lives on the window object, so a reload loses it and marked() turns false.
        // clickAndReload() starts waiting before it clicks, as a quick navigation could otherwise
        // be over before the wait begins.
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
        // Before an answer no consent cookie exists, not even for Twitter, which is on by default.
        EXPECT_EQ(ConsentCookies(r[u"before"_s]), QJsonObject());
        EXPECT_TRUE(r[u"reloaded"_s].toBool());
        // The extra parentheses keep the macro from splitting the braced list at its commas.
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
    // The setting must precede flow(), which builds the site. The script clicks the last link of
    // the bar, so a link placed after the skip link would be clicked instead.
    site->SetDisplaySkipCookies(1);
    // Refusing is expected not to reload, so there is no navigation to wait for; the pause gives
    // an unwanted reload time to show in the mark. The second visit then checks that the answer is
    // remembered.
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
    // Google Analytics and Facebook are off without a cookie, so only Twitter needs an explicit
    // "-1".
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
    // The switches are read before they are touched. Each label click flips one: fb goes from
    // false to true, twitter from true to false, and ga is left alone.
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
    // The untouched ga gets no cookie, while the two flipped switches are stored as "1" and "-1".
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
    // The page is loaded twice without an answer to show that the dialog comes back. After the
    // button the flow waits for the dialog to vanish, not for a reload, and a third load gives the
    // answered state.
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
    // No visible close button means the title bar offers no way out of the dialog without an
    // answer.
    const QJsonObject open{{u"bar"_s, 0}, {u"dialog"_s, 1}, {u"close"_s, 0}, {u"skip"_s, 1}};
    EXPECT_EQ(r[u"first"_s].toObject(), open);
    EXPECT_EQ(r[u"second"_s].toObject(), open);
    // Only the consent cookie is compared here; the service cookies are not part of this check.
    EXPECT_EQ(ConsentCookies(r[u"cookies"_s]).value(u"cookieconsent"_s).toString(), u"1"_s);
    EXPECT_EQ(r[u"answered"_s].toObject()[u"dialog"_s].toInt(), 0);
}

} // namespace uqxConsentFlows_test
