#include "support/ServedScripts.h"

#include <QDir>

::testing::AssertionResult StartPhpServer(std::unique_ptr<PhpServer> &server, const QString &root,
                                          const QString &work)
{
    QDir().mkpath(work);
    server = std::make_unique<PhpServer>(root, work);
    if (!server->start())
        return ::testing::AssertionFailure() << server->errorString().toStdString();
    return ::testing::AssertionSuccess();
}
