/*
 * Sends syntax checks and expression runs as JSON requests to the node tools server and turns the
 * answers into an error text or values; a failure to get an answer and an error the script reports
 * come back through the same text.
 */
#include "support/NodeScript.h"

#include "support/NodeServer.h"
#include "support/TestPaths.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QStandardPaths>

bool HaveNode()
{
    return !QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty();
}

// The tests' node tools (support/node-tools.mjs), one process for the test program.
static QJsonObject AskNodeTools(const QJsonObject &request, QString &error)
{
    return NodeServer::Ask(TestSourceDir() + QStringLiteral("/support/node-tools.mjs"), {}, request,
                           error, 60000);
}

QString NodeSyntaxError(const QString &fileName)
{
    QString error;
    // The path is made absolute so that it does not depend on the node process's working
    // directory.
    const QJsonObject answer =
        AskNodeTools({{QStringLiteral("check"), QFileInfo(fileName).absoluteFilePath()}}, error);
    return error.isEmpty() ? answer.value(QStringLiteral("error")).toString().left(800)
                           : error.left(800);
}

QJsonArray NodeValues(const QString &script, const QStringList &expressions, QString *error)
{
    QString failure;
    const QJsonObject answer =
        AskNodeTools({{QStringLiteral("script"), script},
                      {QStringLiteral("expressions"), QJsonArray::fromStringList(expressions)}},
                     failure);
    // Looked at only when the request itself got through, so a server failure is not overwritten.
    if (failure.isEmpty())
        failure = answer.value(QStringLiteral("error")).toString();
    if (error)
        *error = failure;
    return failure.isEmpty() ? answer.value(QStringLiteral("values")).toArray() : QJsonArray();
}
