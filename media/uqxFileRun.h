#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// The work done on one file of a run; it returns what it made of the file (a name) and throws
// std::runtime_error, with the reason, when the file cannot be handled. It runs on a worker
// thread, so it touches nothing but its own files and what it alone owns.
using TQxFileJob = std::function<QString(const QString &file)>;

// One run of a job over a list of files, on a worker thread that the object owns: the job is
// called once per file, in the order of the list, and a file it throws on is skipped with the
// reason while the run goes on. The events are called on the program's main (UI) thread through
// its event loop, and never once the object is gone: destroying it cancels the run and waits for
// the worker, so whatever the events and the job use may go right after it. The object is made
// and used on the UI thread.
class TQxFileRun
{
public:
    // Files handled so far (done or skipped), of the total.
    using TProgressEvent = std::function<void(int done, int total)>;
    // The run has ended: completed, cancelled or failed.
    using TFinishedEvent = std::function<void()>;

    TQxFileRun(const QStringList &files, TQxFileJob job, TProgressEvent OnProgress,
               TFinishedEvent OnFinished);
    virtual ~TQxFileRun();
    TQxFileRun(const TQxFileRun &) = delete;
    TQxFileRun &operator=(const TQxFileRun &) = delete;

    // The worker stops before its next file. Harmless once it has ended.
    void Cancel();
    // Blocks until the worker has ended, then delivers the end at once on the calling thread
    // when the event loop has not delivered it yet (without an event loop, nothing else does).
    void WaitFor();

    // The worker has not ended yet.
    bool Running() const;
    // Cancel was called before the last file was done.
    bool Cancelled() const;
    // Every file was handled: not cancelled, no failure of the run itself. Files it had to skip
    // do not keep it from completing.
    bool Completed() const;
    // Why the run stopped early (no job); empty otherwise. Valid once the run has ended.
    QString Error() const;
    // The files the job threw on, in the order met, and why: one bad file must not cost the
    // user the work on all the others. Valid once the run has ended.
    QStringList Skipped() const;
    QStringList SkipReasons() const;
    int Done() const;
    int Total() const;
    // Milliseconds from the start to the end of the run (so far, while it runs).
    qint64 ElapsedMs() const;

private:
    struct TState;
    static void RunWorker(const std::shared_ptr<TState> &state);
    static void Post(const std::weak_ptr<TState> &state, std::function<void(TState &)> work);
    static void DeliverFinished(TState &state);

    std::shared_ptr<TState> FState;
};
