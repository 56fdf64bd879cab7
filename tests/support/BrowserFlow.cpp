#include "support/BrowserFlow.h"

#include <QByteArray>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString kChromium = u"/usr/bin/chromium"_s;

// The runner bounds the flow itself; this margin covers starting node and the browser and
// closing them, so that only a runner that hangs is killed. A full test run keeps dozens of
// browsers busy at once, and there starting and closing one has taken more than 20 s.
constexpr int kStartAndCloseMs = 60000;

// A full test run starts more tests at once than there are cores; a flow that takes 5 s alone
// has overrun a time-out of 60 s there, sharing the cores with a dozen other browsers. The flows
// of all test programs therefore take turns on a few slots, each a lock on a file of a private
// temporary folder that the system lets go of when its holder ends, however it ends. The wait
// for a slot is not part of a flow's time-out.
// Read as the test program loads, before a test points TMPDIR at a temporary home of its own: the
// slots are shared by every test program of the run.
const QByteArray kSharedTemp = [] {
    const QByteArray set = qgetenv("TMPDIR");
    return set.isEmpty() ? QByteArrayLiteral("/tmp") : set;
}();

class BrowserSlot
{
public:
    BrowserSlot()
    {
        const QByteArray dir =
            kSharedTemp + "/zanvo-browser-slots-" + QByteArray::number(::getuid());
        ::mkdir(dir.constData(), 0700);
        struct stat info
        {};
        // Someone else's folder of that name is not ours to trust: the flow then runs unthrottled.
        if (::lstat(dir.constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            info.st_uid != ::getuid())
            return;
        const int count = SlotCount();
        for (;;) {
            for (int n = 0; n < count; ++n) {
                const QByteArray path = dir + '/' + QByteArray::number(n);
                const int fd =
                    ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
                if (fd < 0)
                    return;
                if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                    m_fd = fd;
                    return;
                }
                ::close(fd);
            }
            QThread::msleep(100);
        }
    }
    ~BrowserSlot()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    BrowserSlot(const BrowserSlot &) = delete;
    BrowserSlot &operator=(const BrowserSlot &) = delete;

private:
    static int SlotCount()
    {
        bool set = false;
        const int asked = qEnvironmentVariableIntValue("ZANVO_BROWSER_SLOTS", &set);
        if (set && asked > 0)
            return asked;
        return qMax(2, QThread::idealThreadCount() / 2);
    }

    int m_fd = -1;
};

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
    const BrowserSlot slot;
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
