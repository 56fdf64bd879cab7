#pragma once

// External console programs (the image optimisers, the video frame grabber, the file-transfer
// console, git) run as child processes whose printed output is collected line by line.
//
// A child is always started as a program with a list of arguments, never through a shell, so no
// argument is ever split, expanded or interpreted on the way. Its standard input is the null
// device (a child that reads it sees the end at once instead of waiting for ever), and its
// standard output and standard error arrive together, in the order the child wrote them.
//
// Only children that RunProcessCaptured is running can be found and stopped: FindProcessID and
// KillProcess never reach another program's processes, not even one that happens to carry the
// same name or a process id that the system has meanwhile given to someone else.
//
// Everything here runs on the user-interface thread.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

// What a line of a child's output becomes in the output list.
using TLineFilter = std::function<QString(const QString &line)>;

// The result of RunProcessCaptured for a child that KillProcess stopped.
inline constexpr int STOPPED_PROCESS_EXIT_CODE = 259;
// The result of RunProcessCaptured for a child stopped because it ran past its time limit.
inline constexpr int TIMED_OUT_PROCESS_EXIT_CODE = 260;

// Splits a child's output into lines as it arrives, so that a line break divided between two
// reads counts once. LF, CR and CR LF each end a line (so "50%" CR "100%" CR LF gives two
// lines); a backspace (byte 8) removes the last character of the line being built; NUL bytes are
// dropped. A line is decoded as UTF-8 when its bytes are valid UTF-8, otherwise as Windows-1252.
class TProcessOutputSplitter
{
public:
    // The lines that these bytes end, in order (empty lines included).
    QStringList Feed(QByteArrayView bytes);
    // The line begun but not ended (empty when the output ended with a line break); the splitter
    // starts afresh.
    QString Finish();

private:
    QByteArray FLine;
    bool FAfterCR = false;
};

// The lines of a child's whole output, split as TProcessOutputSplitter does; an unfinished last
// line is included when it is not empty.
QStringList SplitProcessOutput(QByteArrayView bytes);

// Runs the program with the arguments, collects what it prints and returns its exit code.
//
// - `output` (may be null) receives each output line as it is finished, or the filter's result
//   for it when `lineFilter` is given, and at the end the unfinished last line when it is not
//   empty. Without an output list the filter is not called.
// - Output the child writes just before it ends is collected too: the pipe is read to its end.
// - `processValue` (may be null) is set to 0 at once and, as soon as the child runs, to its
//   process id: the value that KillProcess takes to stop it.
// - `workingFolder` is not applied: the child starts in the program's current folder, which the
//   callers' arguments (full paths) are written for.
// - While the child runs, the application's events are processed (user input included), so the
//   interface stays alive and a "Stop" button can end the child with KillProcess. By default
//   there is no time limit: optimising a media library or publishing a site may rightly take
//   long; stopping is the user's choice. With `timeoutMs` above 0 the child is stopped once it
//   has run that long, and the result is TIMED_OUT_PROCESS_EXIT_CODE. Should the application quit
//   meanwhile, the child is stopped.
// - `environment` ("NAME=value" entries) is added to the program's own environment for the child.
// - The result is the child's exit code; 128 + the signal's number for a child ended by a signal
//   (as a shell reports it), STOPPED_PROCESS_EXIT_CODE for one that KillProcess stopped, and -1
//   when it could not be started: `processValue` then stays 0 and `errorText` (may be null)
//   receives GetLastErrorText's text for the failure, an empty line and the command.
int RunProcessCaptured(const QString &program, const QStringList &arguments, QStringList *output,
                       const QString &workingFolder, qint64 *processValue = nullptr,
                       const TLineFilter &lineFilter = {}, QString *errorText = nullptr,
                       int timeoutMs = 0, const QStringList &environment = {});

// The process id of the first child still being run by RunProcessCaptured whose program matches
// the name: its file name when the name holds no "/" or "\", otherwise its full path; letters are
// compared without regard to case. 0 when none matches.
qint64 FindProcessID(const QString &name);

// Stops a child that RunProcessCaptured is running: asks it to end (SIGTERM), and ends it
// (SIGKILL) when it has not done so within a few seconds. True when the child has ended; false
// for any other process id (0, a finished child, another program's process) and for a child
// that could not be ended.
bool KillProcess(qint64 processId);

// The text of a system error number (errno): "No error." for 0, otherwise "Error %d: %s" with
// the number and the system's description of it followed by CR LF, or "Unknown error code: %d"
// when the system has no description for the number.
QString GetLastErrorText(int errorCode);
// The same for the calling thread's last error (errno).
QString GetLastErrorText();
