#pragma once

#include "support/BrowserFlow.h"
#include "support/PhpServer.h"
#include "support/SiteBuildFixture.h"

#include <QJsonObject>
#include <QString>

#include <memory>

class TQxSite;

// The build site (tests/support/SiteBuildFixture.h) built and served by PHP's built-in web server
// on a loopback port, for the tests of its server scripts. Skipped where PHP is missing.
class PublishedBuildTest : public SiteBuildTest
{
protected:
    // Opens the build site with the default layout (the one the program gives a new site, with
    // the "#site" that page widgets go into) and the address a published shop sends its orders
    // to.
    void SetUp() override;
    void TearDown() override;

    // Builds site in mode ("preview" or "publish") into its usual output folder, serves that
    // folder and gives its address ("http://127.0.0.1:<port>/"). A preview build takes the
    // server for the program's own preview server, so its pages show as they do in the program.
    // Fails the test (and gives empty text) when the build or the server fails.
    QString buildAndServe(TQxSite &site, const QString &mode);

    std::unique_ptr<TQxSite> site;
    std::unique_ptr<PhpServer> server;
};

// The same for flows that a browser runs through the built pages. Skipped where the browser is
// missing too.
class ServedBuildTest : public PublishedBuildTest
{
protected:
    void SetUp() override;

    // Builds and serves the site in mode and runs the flow over it. The fixture's theme lays no
    // pictures of its own, as one from the gallery would: the requests for them may fail.
    BrowserFlow flowOver(const QString &mode, const QString &script, int timeoutMs = 60000);
    // The same, as most flows want it: the flow's result (an empty object when it failed, which
    // fails the test); the whole run, dialogs and console included, stays in result.
    QJsonObject flow(const QString &mode, const QString &script, int timeoutMs = 90000);
    BrowserFlow result;
};
