#include "support/BrowserFlow.h"

#include <QByteArray>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

const QString kChromium = u"/usr/bin/chromium"_s;

// The runner bounds the flow itself; this margin covers starting node and the browser and
// closing them, so that only a runner that hangs is killed. A full test run keeps dozens of
// browsers busy at once, and there starting and closing one has taken more than 20 s.
constexpr int kStartAndCloseMs = 60000;

QStringList Texts(const QJsonValue &list)
{
    QStringList texts;
    for (const QJsonValue &text : list.toArray())
        texts << text.toString();
    return texts;
}

QString Tail(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes.right(2000)).trimmed();
}

} // namespace

bool BrowserFlowAvailable()
{
    return QFileInfo(kChromium).isExecutable() &&
           QFileInfo::exists(QStringLiteral(ZANVO_BROWSER_PACKAGE_DIR "/package.json")) &&
           !QStandardPaths::findExecutable(u"node"_s).isEmpty();
}

const char *BrowserFlowMissingMessage()
{
    return "the browser flows need chromium (scripts/install-deps) and npm puppeteer-core in "
           "data/node_modules (npm ci in data)";
}

BrowserFlow RunBrowserFlow(const QString &flowScript, const QString &baseUrl, int timeoutMs)
{
    BrowserFlow flow;
    const QJsonObject request{
        {u"flow"_s, flowScript}, {u"base"_s, baseUrl}, {u"timeoutMs"_s, timeoutMs}};
    QProcess node;
    node.start(u"node"_s, {QStringLiteral(ZANVO_BROWSER_FLOW_SCRIPT)});
    if (!node.waitForStarted(30000)) {
        flow.error = u"node did not start: "_s + node.errorString();
        return flow;
    }
    node.write(QJsonDocument(request).toJson(QJsonDocument::Compact));
    node.closeWriteChannel();
    if (!node.waitForFinished(timeoutMs + kStartAndCloseMs)) {
        // Asked first: the runner then takes its browser down with it.
        node.terminate();
        if (!node.waitForFinished(5000)) {
            node.kill();
            node.waitForFinished(5000);
        }
        flow.error =
            u"the browser flow overran its time-out of %1 ms and was killed; "_s.arg(timeoutMs) +
            Tail(node.readAllStandardError());
        return flow;
    }
    const QByteArray output = node.readAllStandardOutput();
    QJsonParseError parseError;
    const QJsonDocument answer = QJsonDocument::fromJson(output, &parseError);
    if (node.exitStatus() != QProcess::NormalExit || !answer.isObject()) {
        flow.error = u"the browser flow gave no answer (exit code %1): "_s.arg(node.exitCode()) +
                     Tail(output) + u"\n"_s + Tail(node.readAllStandardError());
        return flow;
    }
    const QJsonObject out = answer.object();
    flow.passed = out[u"passed"_s].toBool();
    flow.error = out[u"error"_s].toString();
    flow.result = out[u"result"_s];
    flow.dialogs = Texts(out[u"dialogs"_s]);
    flow.console = Texts(out[u"console"_s]);
    return flow;
}

QStringList JsonStrings(const QJsonValue &value)
{
    QStringList list;
    for (const QJsonValue &v : value.toArray())
        list << v.toString();
    return list;
}
