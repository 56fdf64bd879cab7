#include "SharedUni/sNKUtilsProcess.h"

#include "SharedUni/sNKCodePages.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QScopeGuard>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTimer>

#include <cerrno>
#include <cstring>

// Output splitting

// A backspace takes back one character: a whole UTF-8 sequence when the line ends with one,
// otherwise one byte (a Windows-1252 character).
static void RemoveLastCharacter(QByteArray &line)
{
    if (line.isEmpty())
        return;
    qsizetype start = line.size() - 1;
    while (start > 0 && line.size() - start < 4 && (uchar(line.at(start)) & 0xC0) == 0x80)
        --start;
    if (start < line.size() - 1 && IsValidUTF8(QByteArrayView(line).sliced(start)))
        line.truncate(start);
    else
        line.chop(1);
}

QStringList TProcessOutputSplitter::Feed(QByteArrayView bytes)
{
    QStringList lines;
    for (const char byte : bytes) {
        const bool afterCR = FAfterCR;
        FAfterCR = false;
        switch (byte) {
        case '\0':
            break;
        case '\b':
            RemoveLastCharacter(FLine);
            break;
        case '\n':
            // The LF of a CR LF pair: the CR has ended the line already.
            if (!afterCR) {
                lines.append(DecodeText(FLine, TEncoding::UTF8));
                FLine.clear();
            }
            break;
        case '\r':
            lines.append(DecodeText(FLine, TEncoding::UTF8));
            FLine.clear();
            FAfterCR = true;
            break;
        default:
            FLine.append(byte);
        }
    }
    return lines;
}

QString TProcessOutputSplitter::Finish()
{
    const QString line = DecodeText(FLine, TEncoding::UTF8);
    FLine.clear();
    FAfterCR = false;
    return line;
}

QStringList SplitProcessOutput(QByteArrayView bytes)
{
    TProcessOutputSplitter splitter;
    QStringList lines = splitter.Feed(bytes);
    const QString last = splitter.Finish();
    if (!last.isEmpty())
        lines.append(last);
    return lines;
}

// Running children

// A child while RunProcessCaptured runs it; the only processes that FindProcessID and
// KillProcess may act on.
struct TRunningChild
{
    QProcess *Process = nullptr;
    qint64 ProcessId = 0;
    QString Program; // the full path it was started from
    bool Stopped = false;
};

static QList<TRunningChild *> &RunningChildren()
{
    static QList<TRunningChild *> children;
    return children;
}

// Keeps a child listed exactly as long as its run lasts, whichever way the run ends.
class TRunningChildEntry
{
public:
    explicit TRunningChildEntry(TRunningChild &child)
        : FChild(child)
    {
        RunningChildren().append(&FChild);
    }
    ~TRunningChildEntry() { RunningChildren().removeOne(&FChild); }
    TRunningChildEntry(const TRunningChildEntry &) = delete;
    TRunningChildEntry &operator=(const TRunningChildEntry &) = delete;

private:
    TRunningChild &FChild;
};

// A well-behaved child gets time to clean up after SIGTERM; SIGKILL cannot be refused, so its
// wait only covers the system's own delay.
static constexpr int terminateWaitMs = 3000;
static constexpr int killWaitMs = 2000;
// Starting is a fork and an exec; only a system in trouble takes longer than this.
static constexpr int startWaitMs = 30000;

static bool StopChild(TRunningChild &child)
{
    QProcess &process = *child.Process;
    if (process.state() == QProcess::NotRunning)
        return false;
    child.Stopped = true;
    process.terminate();
    if (process.waitForFinished(terminateWaitMs) || process.state() == QProcess::NotRunning)
        return true;
    process.kill();
    return process.waitForFinished(killWaitMs) || process.state() == QProcess::NotRunning;
}

// The program's full path, or the system error that keeps it from being started.
static QString ResolveProgram(const QString &program, int &errorCode)
{
    errorCode = 0;
    QString path;
    if (program.contains(QLatin1Char('/')))
        path = QFileInfo(program).absoluteFilePath();
    else if (!program.isEmpty())
        path = QStandardPaths::findExecutable(program);
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        errorCode = ENOENT;
    else if (info.isDir() || !info.isExecutable())
        errorCode = EACCES;
    return path;
}

// The command as a reader would type it, for error messages only: nothing is ever run from it.
static QString CommandText(const QString &program, const QStringList &arguments)
{
    QStringList parts;
    for (const QString &part : QStringList{program} + arguments) {
        if (part.isEmpty() || part.contains(QLatin1Char(' ')) || part.contains(QLatin1Char('"')))
            parts.append(QLatin1Char('"') +
                         QString(part).replace(QStringLiteral("\""), QStringLiteral("\\\"")) +
                         QLatin1Char('"'));
        else
            parts.append(part);
    }
    return parts.join(QLatin1Char(' '));
}

int RunProcessCaptured(const QString &program, const QStringList &arguments, QStringList *output,
                       const QString &workingFolder, qint64 *processValue,
                       const TLineFilter &lineFilter, QString *errorText, int timeoutMs,
                       const QStringList &environment)
{
    // The child starts in the program's current folder; see the declaration.
    Q_UNUSED(workingFolder);
    if (processValue)
        *processValue = 0;
    if (errorText)
        errorText->clear();
    const auto fail = [&](const QString &reason) {
        if (errorText)
            *errorText = reason + QStringLiteral("\r\n\r\n") + CommandText(program, arguments);
        return -1;
    };

    int errorCode = 0;
    const QString path = ResolveProgram(program, errorCode);
    if (errorCode != 0)
        return fail(GetLastErrorText(errorCode));

    QProcess process;
    process.setProgram(path);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    if (!environment.isEmpty()) {
        QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
        for (const QString &entry : environment) {
            const qsizetype equals = entry.indexOf(QLatin1Char('='));
            if (equals > 0)
                variables.insert(entry.left(equals), entry.mid(equals + 1));
        }
        process.setProcessEnvironment(variables);
    }

    TProcessOutputSplitter splitter;
    const auto addLine = [&](const QString &line) {
        if (output)
            output->append(lineFilter ? lineFilter(line) : line);
    };
    const auto collect = [&] {
        const QStringList lines = splitter.Feed(process.readAllStandardOutput());
        for (const QString &line : lines)
            addLine(line);
    };
    const QMetaObject::Connection reading =
        QObject::connect(&process, &QProcess::readyReadStandardOutput, &process, collect);
    // The lines go to locals of this call: nothing may reach them once it has returned.
    const auto stopReading = qScopeGuard([&] { QObject::disconnect(reading); });

    process.start();
    if (!process.waitForStarted(startWaitMs)) {
        const QString reason = process.errorString() + QStringLiteral("\r\n");
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(killWaitMs);
        }
        return fail(reason);
    }

    TRunningChild child;
    child.Process = &process;
    child.ProcessId = process.processId();
    child.Program = path;
    const TRunningChildEntry entry(child);
    if (processValue)
        *processValue = child.ProcessId;

    bool timedOut = false;
    if (QCoreApplication::instance()) {
        QEventLoop loop;
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
            timedOut = true;
            loop.quit();
        });
        if (timeoutMs > 0)
            limit.start(timeoutMs);
        if (process.state() != QProcess::NotRunning)
            loop.exec();
        limit.stop();
        // The loop also ends when the application quits: the child must not outlive it.
        if (process.state() != QProcess::NotRunning && !StopChild(child)) {
            process.kill();
            process.waitForFinished(killWaitMs);
        }
    } else if (!process.waitForFinished(timeoutMs > 0 ? timeoutMs : -1) &&
               process.state() != QProcess::NotRunning) {
        timedOut = true;
        if (!StopChild(child)) {
            process.kill();
            process.waitForFinished(killWaitMs);
        }
    }

    collect();
    const QString last = splitter.Finish();
    if (!last.isEmpty())
        addLine(last);

    if (timedOut)
        return TIMED_OUT_PROCESS_EXIT_CODE;
    if (child.Stopped)
        return STOPPED_PROCESS_EXIT_CODE;
    if (process.exitStatus() == QProcess::CrashExit)
        return 128 + process.exitCode();
    return process.exitCode();
}

qint64 FindProcessID(const QString &name)
{
    QString wanted = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool fullPath = wanted.contains(QLatin1Char('/'));
    if (fullPath)
        wanted = QFileInfo(wanted).absoluteFilePath();
    for (const TRunningChild *child : RunningChildren()) {
        if (child->Process->state() == QProcess::NotRunning)
            continue;
        const QString candidate = fullPath ? child->Program : QFileInfo(child->Program).fileName();
        if (candidate.compare(wanted, Qt::CaseInsensitive) == 0)
            return child->ProcessId;
    }
    return 0;
}

bool KillProcess(qint64 processId)
{
    if (processId == 0)
        return false;
    for (TRunningChild *child : RunningChildren()) {
        if (child->ProcessId == processId)
            return StopChild(*child);
    }
    return false;
}

QString GetLastErrorText(int errorCode)
{
    if (errorCode == 0)
        return QStringLiteral("No error.");
    // The description of the C library, never translated, so that logs read the same everywhere.
    const char *description = strerrordesc_np(errorCode);
    if (!description)
        return QStringLiteral("Unknown error code: %1").arg(errorCode);
    return QStringLiteral("Error %1: %2\r\n").arg(errorCode).arg(QString::fromUtf8(description));
}

QString GetLastErrorText()
{
    return GetLastErrorText(errno);
}
