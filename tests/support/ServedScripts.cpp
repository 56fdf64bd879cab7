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

::testing::AssertionResult QuietPhpLog(const PhpServer &server)
{
    const QByteArray log = server.log();
    // "Deprecated" alone also finds a deprecation written without the "PHP " prefix.
    for (const char *word : {"PHP Warning", "PHP Notice", "PHP Fatal", "Deprecated"}) {
        if (log.contains(word))
            return ::testing::AssertionFailure() << word << " in the log:\n" << log.constData();
    }
    return ::testing::AssertionSuccess();
}
