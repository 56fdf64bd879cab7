#include "support/MarkupCheck.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

static MarkupReport ReportFrom(const QJsonObject &result)
{
    MarkupReport report;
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

// Runs the checker with the options over input; the answer's JSON, or error.
static QJsonDocument RunChecker(const QStringList &options, const QByteArray &input, QString &error)
{
    QStringList args{QStringLiteral(ZANVO_MARKUP_CHECK_SCRIPT)};
    args << options;
    QProcess node;
    node.start(QStringLiteral("node"), args);
    if (!node.waitForStarted(10000)) {
        error = QStringLiteral("node did not start: ") + node.errorString();
        return {};
    }
    node.write(input);
    node.closeWriteChannel();
    if (!node.waitForFinished(120000) || node.exitStatus() != QProcess::NormalExit ||
        node.exitCode() != 0) {
        node.kill();
        error = QString::fromUtf8(node.readAllStandardError());
        if (error.isEmpty())
            error = QStringLiteral("the markup checker did not finish");
        return {};
    }
    return QJsonDocument::fromJson(node.readAllStandardOutput());
}

static QStringList AllowOptions(const QStringList &allowedHandlers,
                                const QStringList &allowedElements,
                                const QStringList &allowedAttributes)
{
    QStringList args;
    const auto add = [&args](const char *option, const QStringList &names) {
        if (!names.isEmpty())
            args << QLatin1String(option) << names.join(u',');
    };
    add("--allow-handlers", allowedHandlers);
    add("--allow-elements", allowedElements);
    add("--allow-attributes", allowedAttributes);
    return args;
}

MarkupReport CheckMarkup(const QString &markup, const QStringList &allowedHandlers,
                         const QStringList &allowedElements, const QStringList &allowedAttributes)
{
    MarkupReport report;
    const QJsonDocument answer =
        RunChecker(AllowOptions(allowedHandlers, allowedElements, allowedAttributes),
                   markup.toUtf8(), report.error);
    return report.error.isEmpty() ? ReportFrom(answer.object()) : report;
}

QList<MarkupReport> CheckMarkups(const QStringList &markups, const QStringList &allowedHandlers,
                                 const QStringList &allowedElements,
                                 const QStringList &allowedAttributes)
{
    QStringList options = AllowOptions(allowedHandlers, allowedElements, allowedAttributes);
    options << QStringLiteral("--many");
    QString error;
    const QJsonDocument answer = RunChecker(
        options, QJsonDocument(QJsonArray::fromStringList(markups)).toJson(QJsonDocument::Compact),
        error);
    QList<MarkupReport> reports;
    const QJsonArray results = answer.array();
    for (qsizetype i = 0; i < markups.size(); ++i) {
        if (!error.isEmpty() || i >= results.size()) {
            MarkupReport failed;
            failed.error = error.isEmpty() ? QStringLiteral("no answer for this text") : error;
            reports << failed;
        } else {
            reports << ReportFrom(results.at(i).toObject());
        }
    }
    return reports;
}

MarkupReport CheckStyleSheet(const QString &css)
{
    MarkupReport report;
    const QJsonDocument answer = RunChecker({QStringLiteral("--css")}, css.toUtf8(), report.error);
    return report.error.isEmpty() ? ReportFrom(answer.object()) : report;
}
