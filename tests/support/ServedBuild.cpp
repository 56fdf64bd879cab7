#include "support/ServedBuild.h"

#include "SharedUni/sNKProgress.h"
#include "generator/build/uqxSiteBuild.h"
#include "model/uqxSite.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

class SilentProgress : public TNKProgress
{
public:
    void SetText(const QString &) override {}
    void SetRange(int, int) override {}
    void SetPosition(int) override {}
    void Step() override {}
    bool HasCancelled() const override { return false; }
    void ResetCancelled() override {}
};

} // namespace

void ServedBuildTest::TearDown()
{
    SetPreviewServerOriginSource({});
    server.reset();
    SiteBuildTest::TearDown();
}

QString ServedBuildTest::buildAndServe(TQxSite &site, const QString &mode)
{
    const bool publish = mode == QLatin1String("publish");
    const QString folder = publish ? site.FDirOutputPublish : site.FDirOutputPreview;
    QDir().mkpath(folder);
    // The server keeps its own files (the mail capture) in a folder of the test's.
    const QString work = filePath(QStringLiteral("php-") + mode);
    QDir().mkpath(work);
    // The server starts first: a preview build writes the address it is served from.
    server = std::make_unique<PhpServer>(folder, work);
    if (!server->start()) {
        ADD_FAILURE() << server->errorString().toStdString();
        return {};
    }
    const QString origin = server->url(QString());
    SetPreviewServerOriginSource([origin] { return origin; });
    SilentProgress progress;
    TQxSiteBuildReport report;
    if (!site.GenerateSite(mode, progress, QString(), &report)) {
        ADD_FAILURE() << "the " << mode.toStdString() << " build failed";
        return {};
    }
    return server->url(QStringLiteral("/"));
}
