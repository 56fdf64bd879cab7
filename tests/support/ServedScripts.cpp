/*
 * Starts web servers over a published folder and turns what they answer or log into gtest results.
 * A test starts PHP with StartPhpServer, sends its requests, then passes the server to
 * QuietPhpLog; the Apache checks run a server of their own that lives for one call. ApacheRefuses
 * is ApacheAnswers with 403 expected for each path.
 */
#include "support/ServedScripts.h"

#include "support/ApacheServer.h"

#include <QDir>

::testing::AssertionResult StartPhpServer(std::unique_ptr<PhpServer> &server, const QString &root,
                                          const QString &work)
{
    QDir().mkpath(work);
    // The assignment destroys the server held before, so that one is gone before the new one
    // starts.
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
        // The search ends at the first word found, which heads the message.
        if (log.contains(word))
            return ::testing::AssertionFailure() << word << " in the log:\n" << log.constData();
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ApacheAnswers(const QString &root, const QString &work,
                                         const QList<std::pair<QString, int>> &expected)
{
    QDir().mkpath(work);
    ApacheServer apache(root, work);
    if (!apache.start())
        return ::testing::AssertionFailure()
               << "Apache did not start: " << apache.errorString().toStdString();
    // Mismatches are gathered instead of returning at the first: a file served where 403 was due
    // adds "/a.txt: 200, not 403".
    QStringList wrong;
    for (const auto &[path, status] : expected) {
        const int answer = apache.get(path).status;
        if (answer != status)
            wrong << QStringLiteral("%1: %2, not %3").arg(path).arg(answer).arg(status);
    }
    if (wrong.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << wrong.join(u'\n').toStdString() << "\nerror log:\n"
                                         << apache.errorLog().constData();
}

::testing::AssertionResult ApacheRefuses(const QString &root, const QString &work,
                                         const QStringList &paths)
{
    QList<std::pair<QString, int>> expected;
    for (const QString &path : paths)
        expected.append({path, 403});
    return ApacheAnswers(root, work, expected);
}
