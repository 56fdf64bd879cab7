#include "support/NodeScript.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

bool HaveNode()
{
    return !QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty();
}

QString NodeSyntaxError(const QString &fileName)
{
    QProcess node;
    node.start(QStringLiteral("node"), {QStringLiteral("--check"), fileName});
    if (!node.waitForFinished(60000))
        return QStringLiteral("node did not finish");
    if (node.exitStatus() == QProcess::NormalExit && node.exitCode() == 0)
        return QString();
    return QString::fromUtf8(node.readAllStandardError()).left(800);
}

QJsonArray NodeValues(const QString &script, const QStringList &expressions, QString *error)
{
    // The script and the expressions travel as JSON on standard input: no quoting to get wrong.
    const QJsonObject input{
        {QStringLiteral("script"), script},
        {QStringLiteral("expressions"), QJsonArray::fromStringList(expressions)}};
    static const QString runner = QStringLiteral(
        "const vm = require('vm');\n"
        "let input = '';\n"
        "process.stdin.on('data', d => input += d);\n"
        "process.stdin.on('end', () => {\n"
        "  const job = JSON.parse(input);\n"
        "  const sandbox = { document: {}, navigator: {}, location: { href: '' }, console };\n"
        "  sandbox.window = sandbox;\n"
        "  const ctx = vm.createContext(sandbox);\n"
        "  try {\n"
        "    vm.runInContext(job.script, ctx, { filename: 'script.js' });\n"
        "    const values = job.expressions.map(e => {\n"
        "      const v = vm.runInContext('(' + e + ')', ctx);\n"
        "      return v === undefined ? null : JSON.parse(JSON.stringify(v));\n"
        "    });\n"
        "    process.stdout.write(JSON.stringify({ values }));\n"
        "  } catch (e) { process.stdout.write(JSON.stringify({ error: String(e) })); }\n"
        "});\n");
    QProcess node;
    node.start(QStringLiteral("node"), {QStringLiteral("-e"), runner});
    node.write(QJsonDocument(input).toJson(QJsonDocument::Compact));
    node.closeWriteChannel();
    QString failure;
    QJsonArray values;
    if (!node.waitForFinished(60000)) {
        failure = QStringLiteral("node did not finish");
    } else {
        const QJsonObject out = QJsonDocument::fromJson(node.readAllStandardOutput()).object();
        values = out.value(QStringLiteral("values")).toArray();
        failure = out.value(QStringLiteral("error")).toString();
        if (out.isEmpty())
            failure = QString::fromUtf8(node.readAllStandardError()).left(800);
    }
    if (error)
        *error = failure;
    return failure.isEmpty() ? values : QJsonArray();
}
