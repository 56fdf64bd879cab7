// Visitors' flows through served builds in a real browser, and the browser harness they run on.
#include "support/BrowserFlow.h"
#include "support/PhpServer.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>

#include <algorithm>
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
// flow's.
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
        {"await h.goto('index.html'); await h.waitFor('#never');", 60000, "#never"},
        {"await h.goto('index.html'); await new Promise(() => {});", 4000, "4000 ms"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.flow);
        QElapsedTimer elapsed;
        elapsed.start();
        const BrowserFlow f = RunBrowserFlow(QString::fromUtf8(c.flow), base, c.timeoutMs);
        EXPECT_FALSE(f.ok());
        EXPECT_TRUE(f.error.contains(QString::fromUtf8(c.error))) << f.error.toStdString();
        // Starting and closing the browser on a busy machine takes a few seconds of its own.
        EXPECT_LT(elapsed.elapsed(), std::min(c.timeoutMs, 10000) + 20000);
    }
}

} // namespace uqxWidgetFlows_test
