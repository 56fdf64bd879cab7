/*
 * Runs a page through the page-run server and maps its JSON answer onto a PageRun. A failure to
 * get an answer and a "fatal" answer end early with error set; otherwise ran is set and the
 * prompts, alerts, errors and result are copied.
 */
#include "support/PageRun.h"

#include "support/NodeServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

static QStringList Texts(const QJsonValue &list)
{
    // A missing key gives an undefined value, whose toArray() is empty, so the list comes out
    // empty.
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
    // One page-run server for the test program: loading the DOM library costs more than a run.
    const QJsonObject out = NodeServer::Ask(QStringLiteral(ZANVO_PAGE_RUN_SCRIPT),
                                            {QStringLiteral("--serve")}, request, run.error, 60000);
    if (!run.error.isEmpty()) {
        run.error = QStringLiteral("node: ") + run.error;
        return run;
    }
    if (out.contains(QStringLiteral("fatal"))) {
        run.error = QStringLiteral("node: ") + out[QStringLiteral("fatal")].toString();
        return run;
    }
    // The errors list filled below belongs to a run that took place, unlike run.error.
    run.ran = true;
    run.prompts = Texts(out[QStringLiteral("prompts")]);
    run.alerts = Texts(out[QStringLiteral("alerts")]);
    run.errors = Texts(out[QStringLiteral("errors")]);
    run.result = out[QStringLiteral("result")];
    return run;
}
