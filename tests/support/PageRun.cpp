#include "support/PageRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

static QStringList Texts(const QJsonValue &list)
{
    QStringList texts;
    for (const QJsonValue &text : list.toArray())
        texts << text.toString();
    return texts;
}

PageRun RunPage(const QString &html, const QStringList &files, const QString &prelude,
                const QString &steps)
{
    PageRun run;
    QJsonObject request{{QStringLiteral("html"), html},
                        {QStringLiteral("files"), QJsonArray::fromStringList(files)},
                        {QStringLiteral("prelude"), prelude},
                        {QStringLiteral("steps"), steps}};
    QProcess node;
    node.start(QStringLiteral("node"), {QStringLiteral(ZANVO_PAGE_RUN_SCRIPT)});
    if (!node.waitForStarted(30000)) {
        run.error = QStringLiteral("node did not start: ") + node.errorString();
        return run;
    }
    node.write(QJsonDocument(request).toJson(QJsonDocument::Compact));
    node.closeWriteChannel();
    if (!node.waitForFinished(60000) || node.exitStatus() != QProcess::NormalExit ||
        node.exitCode() != 0) {
        node.kill();
        run.error = QStringLiteral("node: ") + QString::fromUtf8(node.readAllStandardError()) +
                    node.errorString();
        return run;
    }
    const QJsonObject out = QJsonDocument::fromJson(node.readAllStandardOutput()).object();
    run.ran = true;
    run.prompts = Texts(out[QStringLiteral("prompts")]);
    run.alerts = Texts(out[QStringLiteral("alerts")]);
    run.errors = Texts(out[QStringLiteral("errors")]);
    run.result = out[QStringLiteral("result")];
    return run;
}
