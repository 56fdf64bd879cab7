#include "support/ScriptRecorder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

// Runs the script from stdin with `$` recording each chain; any text reaching a method arrives
// exactly as the page would receive it.
static const char *const kHarness = R"JS(
const code = require('fs').readFileSync(0, 'utf8');
const chains = [];
function $(selector) {
  const chain = { selector: typeof selector === 'string' ? selector : JSON.stringify(selector),
                  calls: [] };
  chains.push(chain);
  const proxy = new Proxy({}, { get(_, name) {
    return (...args) => {
      chain.calls.push({ method: String(name), args: args.map((a) =>
        typeof a === 'function' ? '<fn>' : typeof a === 'string' ? a : JSON.stringify(a)) });
      return proxy;
    };
  } });
  return proxy;
}
new Function('$', 'setTimeout', code)($, () => {});
process.stdout.write(JSON.stringify(chains));
)JS";

ScriptRun RunPreviewScript(const QString &script)
{
    ScriptRun run;
    QProcess node;
    node.start(QStringLiteral("node"), {QStringLiteral("-e"), QString::fromUtf8(kHarness)});
    if (!node.waitForStarted(10000)) {
        run.error = QStringLiteral("node did not start: ") + node.errorString();
        return run;
    }
    node.write(script.toUtf8());
    // The harness reads its input up to the end before it runs anything; without this close it
    // would wait for more.
    node.closeWriteChannel();
    // A script that throws makes node exit with a nonzero code, and its error output becomes the
    // error text; chains recorded before the throw are lost.
    if (!node.waitForFinished(30000) || node.exitStatus() != QProcess::NormalExit ||
        node.exitCode() != 0) {
        node.kill();
        run.error = QString::fromUtf8(node.readAllStandardError());
        return run;
    }
    for (const QJsonValue &c : QJsonDocument::fromJson(node.readAllStandardOutput()).array()) {
        ScriptRun::Chain chain;
        chain.selector = c[QStringLiteral("selector")].toString();
        for (const QJsonValue &m : c[QStringLiteral("calls")].toArray()) {
            ScriptRun::Call call;
            call.method = m[QStringLiteral("method")].toString();
            for (const QJsonValue &a : m[QStringLiteral("args")].toArray())
                call.args << a.toString();
            chain.calls << call;
        }
        run.chains << chain;
    }
    // Set only here, so a script that makes no `$` call still counts as run, with an empty list of
    // chains.
    run.ran = true;
    return run;
}

// A null selector matches each chain, an empty but non-null one only chains whose selector is
// empty. After $('#a').html('x').show(), asking for "html" gives "x" and asking for "show" gives
// nothing, as calls without arguments are passed over.
QStringList ScriptRun::FirstArgs(const QString &method, const QString &selector) const
{
    QStringList args;
    for (const Chain &chain : chains)
        if (selector.isNull() || chain.selector == selector)
            for (const Call &call : chain.calls)
                if (call.method == method && !call.args.isEmpty())
                    args << call.args.first();
    return args;
}
