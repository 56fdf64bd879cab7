#pragma once

#include "support/PhpServer.h"
#include "support/SiteBuildFixture.h"

#include <QString>

#include <memory>

class TQxSite;

// A build of a site served by PHP's built-in web server on a loopback port, for flows that a
// browser runs through the built pages.
class ServedBuildTest : public SiteBuildTest
{
protected:
    void TearDown() override;

    // Builds site in mode ("preview" or "publish") into its usual output folder, serves that
    // folder and gives its address ("http://127.0.0.1:<port>/"). A preview build takes the
    // server for the program's own preview server, so its pages show as they do in the program.
    // Fails the test (and gives empty text) when the build or the server fails.
    QString buildAndServe(TQxSite &site, const QString &mode);

    std::unique_ptr<PhpServer> server;
};
