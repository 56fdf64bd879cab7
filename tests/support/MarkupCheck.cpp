#include "support/MarkupCheck.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

MarkupReport CheckMarkup(const QString &markup, const QStringList &allowedHandlers,
                         const QStringList &allowedElements, const QStringList &allowedAttributes)
{
    MarkupReport report;
    // The build may name this file relative to its own folder, which is not where tests run.
    const QString script = QStringLiteral(ZANVO_TEST_SUPPORT_DIR "/markup-check.mjs");
    QStringList args{script};
    const auto add = [&args](const char *option, const QStringList &names) {
        if (!names.isEmpty())
            args << QLatin1String(option) << names.join(u',');
    };
    add("--allow-handlers", allowedHandlers);
    add("--allow-elements", allowedElements);
    add("--allow-attributes", allowedAttributes);

    QProcess node;
    node.start(QStringLiteral("node"), args);
    if (!node.waitForStarted(10000)) {
        report.error = QStringLiteral("node did not start: ") + node.errorString();
        return report;
    }
    node.write(markup.toUtf8());
    node.closeWriteChannel();
    if (!node.waitForFinished(30000) || node.exitStatus() != QProcess::NormalExit ||
        node.exitCode() != 0) {
        node.kill();
        report.error = QString::fromUtf8(node.readAllStandardError());
        return report;
    }
    const QJsonObject result = QJsonDocument::fromJson(node.readAllStandardOutput()).object();
    for (const QJsonValue &problem : result.value(QStringLiteral("problems")).toArray())
        report.problems << problem.toString();
    for (const QJsonValue &value : result.value(QStringLiteral("elements")).toArray()) {
        const QJsonObject element = value.toObject();
        MarkupReport::Element e;
        e.tag = element.value(QStringLiteral("tag")).toString();
        for (const QJsonValue &attr : element.value(QStringLiteral("attrs")).toArray())
            e.attrs << attr.toString();
        report.elements << e;
    }
    report.ran = true;
    return report;
}
