/*
 * Builds a test's site, serves the output over HTTP and hands its address to server or browser
 * tests. SetUp opens the site, buildAndServe starts PHP on the output folder and then generates
 * the pages into it, and flowOver runs a browser script at the returned address. The open site and
 * the running server stay in the fixture between these steps, and TearDown releases them.
 */
#include "support/ServedBuild.h"

#include "SharedUni/sNKProgress.h"
#include "generator/site/uqxSiteBuild.h"
#include "model/uqxSite.h"
#include "support/ServedScripts.h"
#include "support/ThemeFixture.h"
#include "theme/uqxTheme.h"

#include <gtest/gtest.h>

#include <QDir>

void PublishedBuildTest::SetUp()
{
    SiteBuildTest::SetUp();
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    site = openBuildSite();
    UseDefaultLayout(*site->FNewTheme);
    site->SetOrderFormEmail(QStringLiteral("orders@example.org"));
}

void PublishedBuildTest::TearDown()
{
    // Cleared first: the source gives this server's address, which means nothing once the server
    // is gone.
    SetPreviewServerOriginSource({});
    server.reset();
    site.reset();
    SiteBuildTest::TearDown();
}

QString PublishedBuildTest::buildAndServe(TQxSite &site, const QString &mode)
{
    const bool publish = mode == QLatin1String("publish");
    const QString folder = publish ? site.FDirOutputPublish : site.FDirOutputPreview;
    QDir().mkpath(folder);
    // The server keeps its own files (the mail capture) in a folder of the test's. It starts
    // first: a preview build writes the address it is served from.
    const ::testing::AssertionResult started =
        StartPhpServer(server, folder, filePath(QStringLiteral("php-") + mode));
    if (!started) {
        ADD_FAILURE() << started.message();
        return {};
    }
    const QString origin = server->url(QString());
    // The address is captured by value, so the source does not depend on the server object.
    SetPreviewServerOriginSource([origin] { return origin; });
    TNKSilentProgress progress;
    TQxSiteBuildReport report;
    if (!site.GenerateSite(mode, progress, QString(), &report)) {
        ADD_FAILURE() << "the " << mode.toStdString() << " build failed";
        return {};
    }
    return server->url(QStringLiteral("/"));
}

void ServedBuildTest::SetUp()
{
    PublishedBuildTest::SetUp();
    // GTEST_SKIP in the base SetUp returns from that function alone, so its skip has to be asked
    // for here.
    if (!IsSkipped() && !BrowserFlowAvailable())
        GTEST_SKIP() << BrowserFlowMissingMessage();
}

BrowserFlow ServedBuildTest::flowOver(const QString &mode, const QString &script, int timeoutMs)
{
    const QString base = buildAndServe(*site, mode);
    if (base.isEmpty())
        return {};
    return RunBrowserFlow(QStringLiteral("h.allowFailedRequest(\"/_frame/\");\n") + script, base,
                          timeoutMs);
}

QJsonObject ServedBuildTest::flow(const QString &mode, const QString &script, int timeoutMs)
{
    result = flowOver(mode, script, timeoutMs);
    // A failed run does not stop here: a result that is not an object becomes an empty one.
    EXPECT_TRUE(result.ok()) << result.error.toStdString();
    return result.result.toObject();
}
