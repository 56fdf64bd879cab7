/*
 * Checks three things: splitting raw child output into lines, running real children such as `sh`
 * and `sleep` with their output captured, and the texts for system error numbers. The splitter is
 * tried on whole buffers and then on the same bytes cut at every position, so one-shot and
 * piecewise use must agree. Several runner tests depend on the run handling events while it waits:
 * a timer armed before the call fires during it and looks up or stops the child, whose id has been
 * stored by then. Those tests need an application object to exist.
 */
#include "SharedUni/sNKUtilsProcess.h"

#include "support/ZanvoTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <cerrno>
#include <cstring>

namespace sNKUtilsProcess_test {

// Output splitting

TEST(ProcessOutputSplit, LineBreaksBackspacesAndNulBytes)
{
    struct Case
    {
        // The entry with a NUL gives its length, because conversion from a plain literal would
        // stop at that byte. The NUL itself vanishes from the line: "a\0b" gives "ab".
        QByteArray bytes;
        // CR LF counts as one break and a lone CR or LF as one each, so "a\r\rb" has an empty line
        // in the middle. A final break opens no further line, and empty input gives no lines at
        // all. A backspace on an empty line does nothing.
        QStringList lines;
    } cases[] = {
        {"a\r\nb", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"50%\r100%\r\n", {"50%", "100%"}},
        {"abc", {"abc"}},
        {"abc\bd\n", {"abd"}},
        {"\b\bx", {"x"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\r\rb", {"a", "", "b"}},
        {"a\n\r\nb", {"a", "", "b"}},
        {QByteArray("a\0b\n", 4), {"ab"}},
        {"\r\n", {""}},
        {"", {}},
        {"caf\xC3\xA9\n", {QStringLiteral("café")}},
        {"caf\xE9\n", {QStringLiteral("café")}}, // Windows-1252
        {"n\xC3\xA9\bx\n", {"nx"}},              // the whole UTF-8 character goes
        {"25\xB0\b\n", {"25"}},                  // one Windows-1252 character goes
        {"\xE2\x82\xAC\b\xE2\x82\xAC", {QStringLiteral("€")}},
    };
    for (const Case &c : cases) {
        // Percent encoding keeps control characters and bytes that are not valid UTF-8 readable in
        // a failure message.
        SCOPED_TRACE(c.bytes.toPercentEncoding().toStdString());
        EXPECT_EQ(SplitProcessOutput(c.bytes), c.lines);
    }
}

TEST(ProcessOutputSplit, SameLinesHoweverTheOutputIsDivided)
{
    // The sample places a CR LF pair, a two-byte character and backspaces where cuts can separate
    // them: CR from LF, the first byte of "é" from the second, or a character from the backspace
    // that removes it.
    const QByteArray output = "one\r\ntwo\rthr\bree\n\nn\xC3\xA9\b\xC3\xA9 \r\n50%\r100%";
    const QStringList expected = SplitProcessOutput(output);
    // The loops below only compare with this result, so it is first pinned to literal lines.
    ASSERT_EQ(expected,
              (QStringList{"one", "two", "three", "", QStringLiteral("né "), "50%", "100%"}));

    // Both ends are included, so one of the two pieces is empty at cut 0 and at the full size; an
    // empty piece must neither end a line nor lose a pending one.
    for (qsizetype cut = 0; cut <= output.size(); ++cut) {
        SCOPED_TRACE(cut);
        // A splitter carries an unfinished line from one Feed to the next, so each cut needs a
        // fresh one.
        TProcessOutputSplitter splitter;
        QStringList lines = splitter.Feed(output.first(cut));
        lines += splitter.Feed(output.sliced(cut));
        // "100%" has no break after it, so it only comes out here.
        lines += splitter.Finish();
        EXPECT_EQ(lines, expected);
    }

    TProcessOutputSplitter bytewise;
    QStringList lines;
    // The view points at the loop variable, which is gone by the next round, so the splitter has
    // to copy whatever it still needs.
    for (const char byte : output)
        lines += bytewise.Feed(QByteArrayView(&byte, 1));
    lines += bytewise.Finish();
    EXPECT_EQ(lines, expected);
}

// Running children

static int RunShell(const QString &script, QStringList *lines, qint64 *processValue = nullptr,
                    const TLineFilter &filter = {})
{
    // The whole script is one argument after `-c`, so the shell alone interprets its quotes and
    // redirections.
    return RunProcessCaptured(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, lines,
                              QString(), processValue, filter);
}

// Stops a run that would otherwise wait for ever, so that a fault fails the test instead of
// hanging it.
class TWatchdog
{
public:
    // Keeps a reference, not the number: the id is still 0 when the watchdog is made and is filled
    // in by the run. The variable must therefore outlive the watchdog.
    TWatchdog(const qint64 &processValue, int milliseconds)
    {
        FTimer.setSingleShot(true);
        QObject::connect(&FTimer, &QTimer::timeout, &FTimer, [this, &processValue] {
            // Set before the stop is tried, so the test learns of the timeout even if the stop is
            // refused.
            FFired = true;
            KillProcess(processValue);
        });
        FTimer.start(milliseconds);
    }
    bool Fired() const { return FFired; }

private:
    QTimer FTimer;
    bool FFired = false;
};

TEST(RunProcessCaptured, CollectsTheLinesAndTheExitCode)
{
    struct Case
    {
        // Backslashes are doubled so that `printf` receives the escape, and `%%` prints one
        // percent sign.
        const char *script;
        // Standard error joins standard output in one stream: "out" followed by " err\n" becomes
        // the single line "out err".
        QStringList lines;
        // A child ended by a signal reports 128 plus the signal number, as shells do; signal 9
        // gives 137.
        int exitCode;
    } cases[] = {
        {"printf 'a\\r\\nb'", {"a", "b"}, 0},
        {"printf 'a\\nb\\n'", {"a", "b"}, 0},
        {"printf '50%%\\r100%%\\r\\n'", {"50%", "100%"}, 0},
        {"printf 'abc\\bd\\n'", {"abd"}, 0},
        {"printf out; printf ' err\\n' >&2; printf next; exit 3", {"out err", "next"}, 3},
        {"printf 'early\\n'; sleep 0.2; printf late", {"early", "late"}, 0},
        {"printf 'caf\\303\\251\\n'", {QStringLiteral("café")}, 0},
        {"exit 0", {}, 0},
        {"printf 'gone\\n'; kill -9 $$", {"gone"}, 128 + 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        QStringList lines;
        // Neither a real id nor the 0 of a failed start, so the check below proves that the run
        // stored something.
        qint64 processValue = -5;
        EXPECT_EQ(RunShell(QString::fromUtf8(c.script), &lines, &processValue), c.exitCode);
        EXPECT_EQ(lines, c.lines);
        EXPECT_GT(processValue, 0);
    }
}

TEST(RunProcessCaptured, LargeOutputArrivesCompleteAndInOrder)
{
    QStringList lines;
    // Roughly 209,000 bytes, more than a pipe usually holds, so the run must read while the child
    // is still writing or the child would block.
    ASSERT_EQ(RunShell(QStringLiteral("i=0; while [ $i -lt 20000 ]; do echo \"line $i\"; "
                                      "i=$((i+1)); done; printf tail"),
                       &lines),
              0);
    // 20000 numbered lines plus "tail", which has no line break. The size is asserted first
    // because the loop indexes the list.
    ASSERT_EQ(lines.size(), 20001);
    for (int i = 0; i < 20000; ++i)
        ASSERT_EQ(lines.at(i), QStringLiteral("line %1").arg(i));
    EXPECT_EQ(lines.last(), "tail");
}

TEST(RunProcessCaptured, FilterReplacesEveryLineOnlyWhenLinesAreKept)
{
    int calls = 0;
    const TLineFilter filter = [&calls](const QString &line) {
        ++calls;
        return line.toUpper();
    };
    // New lines are appended; what the list already held stays and does not pass through the
    // filter.
    QStringList lines{"before"};
    EXPECT_EQ(RunShell(QStringLiteral("printf 'a\\n\\nb'"), &lines, nullptr, filter), 0);
    EXPECT_EQ(lines, (QStringList{"before", "A", "", "B"}));
    // The empty line between "a" and "b" goes through the filter too.
    EXPECT_EQ(calls, 3);

    calls = 0;
    EXPECT_EQ(RunShell(QStringLiteral("printf 'a\\nb\\n'; exit 4"), nullptr, nullptr, filter), 4);
    EXPECT_EQ(calls, 0);
}

TEST(RunProcessCaptured, ChildReadingItsInputSeesTheEndAtOnce)
{
    qint64 processValue = 0;
    TWatchdog watchdog(processValue, 10000);
    QStringList lines;
    // `read` fails at once at the end of input, which leads to "end". If the input stayed open, it
    // would wait until the watchdog stopped the child.
    RunShell(QStringLiteral("if read x; then echo \"read $x\"; else echo end; fi"), &lines,
             &processValue);
    EXPECT_FALSE(watchdog.Fired());
    EXPECT_EQ(lines, QStringList{"end"});
}

TEST(RunProcessCaptured, WorkingFolderIsNotApplied)
{
    QStringList lines;
    // The folder "/" is passed, yet the child reports the folder of the test program.
    RunProcessCaptured(QStringLiteral("pwd"), {}, &lines, QStringLiteral("/"));
    EXPECT_EQ(lines, QStringList{QDir::currentPath()});
}

// Googletest does not allow TEST and TEST_F under one suite name, so the cases that need files get
// their own.
class RunProcessCapturedFiles : public TempHomeTest
{};

TEST_F(RunProcessCapturedFiles, StartFailureIsReportedWithTheCommand)
{
    // A valid script, but created without execute permission, so starting it gives error 13 rather
    // than running it.
    QFile plain(filePath("plain.sh"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("#!/bin/sh\necho never\n");
    plain.close();

    struct Case
    {
        QString program;
        QStringList arguments;
        // The system's text comes first, then blank lines, then the command. Arguments that are
        // empty or hold a space are quoted, so `a b` and the empty one remain visible.
        QString error;
    } cases[] = {
        {"/nonexistent/zanvo-tool",
         {"-x", "a b", ""},
         "Error 2: No such file or directory\r\n\r\n\r\n/nonexistent/zanvo-tool -x \"a b\" \"\""},
        {"zanvo-no-such-tool",
         {},
         "Error 2: No such file or directory\r\n\r\n\r\nzanvo-no-such-tool"},
        {"", {}, "Error 2: No such file or directory\r\n\r\n\r\n\"\""},
        {plain.fileName(), {}, "Error 13: Permission denied\r\n\r\n\r\n" + plain.fileName()},
        {dir(), {}, "Error 13: Permission denied\r\n\r\n\r\n" + dir()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.program.toStdString());
        QStringList lines;
        qint64 processValue = -5;
        QString error;
        EXPECT_EQ(RunProcessCaptured(c.program, c.arguments, &lines, QString(), &processValue, {},
                                     &error),
                  -1);
        EXPECT_EQ(processValue, 0);
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(lines.isEmpty());
    }
}

TEST_F(RunProcessCapturedFiles, ExecFailureIsReportedWithTheCommand)
{
    QFile headless(filePath("headless"));
    ASSERT_TRUE(headless.open(QIODevice::WriteOnly));
    // The literal is split because "E" is a hexadecimal digit and would otherwise be read as part
    // of the `\x7F` escape.
    headless.write("\x7F"
                   "ELF garbage");
    headless.close();
    // Without this the start would fail for lack of permission, before the content of the file
    // mattered.
    ASSERT_TRUE(headless.setPermissions(headless.permissions() | QFile::ExeOwner));

    qint64 processValue = -5;
    QString error;
    EXPECT_EQ(RunProcessCaptured(headless.fileName(), {"x"}, nullptr, QString(), &processValue, {},
                                 &error),
              -1);
    EXPECT_EQ(processValue, 0);
    // The system's reason, in the language of the user's messages.
    EXPECT_THAT(error.toStdString(),
                ::testing::HasSubstr(QString::fromLocal8Bit(std::strerror(ENOEXEC)).toStdString()));
    EXPECT_THAT(error.toStdString(),
                ::testing::EndsWith(("\r\n\r\n\r\n" + headless.fileName() + " x").toStdString()));
}

TEST(RunProcessCaptured, ChildIsFoundByItsNameOrPathWhileItRuns)
{
    const QString sleepPath = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    ASSERT_FALSE(sleepPath.isEmpty());
    qint64 processValue = 0;
    // Starts at -1 because 0 means "not found"; a lookup that never ran can then be told from one
    // that found nothing.
    qint64 byName = -1;
    qint64 byUpperName = -1;
    qint64 byPath = -1;
    qint64 byOtherPath = -1;
    qint64 byOtherName = -1;
    // Fires inside the run below, about 100 ms into the child's 500 ms. The locals captured by
    // reference are still alive then.
    QTimer::singleShot(100, QCoreApplication::instance(), [&] {
        byName = FindProcessID(QStringLiteral("sleep"));
        byUpperName = FindProcessID(QStringLiteral("SLEEP"));
        byPath = FindProcessID(sleepPath);
        byOtherPath = FindProcessID(QStringLiteral("/nowhere/sleep"));
        byOtherName = FindProcessID(QStringLiteral("sh"));
    });
    EXPECT_EQ(RunProcessCaptured(QStringLiteral("sleep"), {QStringLiteral("0.5")}, nullptr,
                                 QString(), &processValue),
              0);
    ASSERT_GT(processValue, 0);
    EXPECT_EQ(byName, processValue);
    EXPECT_EQ(byUpperName, processValue);
    EXPECT_EQ(byPath, processValue);
    // A full path has to match as a whole; the same file name in another folder is not enough.
    EXPECT_EQ(byOtherPath, 0);
    EXPECT_EQ(byOtherName, 0);

    // Once the run is over, its id names nothing of ours (the system may give it to another).
    EXPECT_EQ(FindProcessID(QStringLiteral("sleep")), 0);
    EXPECT_FALSE(KillProcess(processValue));
}

TEST(RunProcessCaptured, StopEndsOurChildQuicklyAndNoOtherProcess)
{
    // Runs the same program as the captured child but is started outside the runner, so the name
    // alone cannot tell which of the two may be stopped.
    QProcess other;
    other.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(other.waitForStarted());

    qint64 processValue = 0;
    bool refusedOther = false;
    bool refusedOwn = false;
    bool refusedNone = false;
    bool stopped = false;
    QTimer::singleShot(200, QCoreApplication::instance(), [&] {
        refusedOther = !KillProcess(other.processId());
        refusedOwn = !KillProcess(QCoreApplication::applicationPid());
        refusedNone = !KillProcess(0);
        // Two `sleep` processes exist at this moment; the lookup has to give the one the runner
        // started.
        stopped = KillProcess(FindProcessID(QStringLiteral("sleep")));
    });
    TWatchdog watchdog(processValue, 20000);
    QElapsedTimer clock;
    clock.start();
    QStringList lines;
    EXPECT_EQ(RunProcessCaptured(QStringLiteral("sleep"), {QStringLiteral("30")}, &lines, QString(),
                                 &processValue),
              STOPPED_PROCESS_EXIT_CODE);
    // Far below the 30 seconds the child would sleep, so only the stop can have ended it.
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_FALSE(watchdog.Fired());
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(refusedOther);
    EXPECT_TRUE(refusedOwn);
    EXPECT_TRUE(refusedNone);
    EXPECT_EQ(other.state(), QProcess::Running);
    other.kill();
    other.waitForFinished();
}

TEST(RunProcessCaptured, StopEndsAChildThatIgnoresTheRequest)
{
    qint64 processValue = 0;
    bool stopped = false;
    // The script tells when its trap is set, so that the stop cannot come before it.
    const TLineFilter filter = [&](const QString &line) {
        // The zero-delay timer lets the filter return first; the stop then comes from the event
        // loop, not from within the handling of the line.
        if (line == "ready")
            QTimer::singleShot(0, QCoreApplication::instance(),
                               [&] { stopped = KillProcess(processValue); });
        return line;
    };
    QStringList lines;
    QElapsedTimer clock;
    clock.start();
    // The shell ignores the ordinary termination request, so the run only ends if a stop it cannot
    // ignore follows. The short sleeps keep a leftover `sleep` from holding the output open for
    // long.
    EXPECT_EQ(RunShell(QStringLiteral("trap '' TERM; echo ready; while true; do sleep 0.1; done"),
                       &lines, &processValue, filter),
              STOPPED_PROCESS_EXIT_CODE);
    EXPECT_TRUE(stopped);
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(lines, QStringList{"ready"});
}

// System error texts

TEST(RunProcessCaptured, TimeLimitStopsTheChildAndKeepsWhatItPrinted)
{
    QElapsedTimer clock;
    clock.start();
    QStringList lines;
    // `exec` puts `sleep` in place of the shell, so no grandchild is left holding the output when
    // the limit of 300 ms ends the child. The last argument adds a variable to the child's
    // environment, which the script prints.
    const int code = RunProcessCaptured(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("echo \"$ZANVO_PROBE\"; exec sleep 60")}, &lines,
        QString(), nullptr, {}, nullptr, 300, {QStringLiteral("ZANVO_PROBE=given")});
    EXPECT_EQ(code, TIMED_OUT_PROCESS_EXIT_CODE);
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(lines, QStringList{QStringLiteral("given")});
    // A child that ends in time is not touched by its limit.
    lines.clear();
    EXPECT_EQ(RunProcessCaptured(QStringLiteral("/bin/sh"), {QStringLiteral("-c"),
                                 QStringLiteral("echo done; exit 3")}, &lines, QString(), nullptr,
                                 {}, nullptr, 30000),
              3);
    EXPECT_EQ(lines, QStringList{QStringLiteral("done")});
}

TEST(GetLastErrorText, DescribesTheErrorNumber)
{
    // Only texts for known errors end in CR LF; the ones for 0 and for an unknown number have no
    // line break.
    EXPECT_EQ(GetLastErrorText(0), "No error.");
    EXPECT_EQ(GetLastErrorText(ENOENT), "Error 2: No such file or directory\r\n");
    EXPECT_EQ(GetLastErrorText(EACCES), "Error 13: Permission denied\r\n");
    EXPECT_EQ(GetLastErrorText(99999), "Unknown error code: 99999");
    // Without an argument the current `errno` is used. It is set right before each call, as other
    // library calls may change it.
    errno = 0;
    EXPECT_EQ(GetLastErrorText(), "No error.");
    errno = ENOENT;
    EXPECT_EQ(GetLastErrorText(), "Error 2: No such file or directory\r\n");
}

} // namespace sNKUtilsProcess_test
