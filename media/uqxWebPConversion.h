#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Writes the WebP twin of one picture file (same folder, same name, ".webp") and returns the
// twin's name, or the file's own name when it gets no twin. Throws std::runtime_error when the
// picture cannot be read or the twin cannot be written; the run then skips that file. It runs on a
// worker thread, so it touches nothing but that file and its twin.
using TQxWebPConverter = std::function<QString(const QString &picFN)>;

// The converter of the picture code, installed at start; none until then, and a conversion
// without one fails at its first file.
void SetWebPConverter(TQxWebPConverter converter);
TQxWebPConverter WebPConverter();

// One run of the converter over a list of files, on a worker thread that the object owns. The
// events are called on the program's main (UI) thread through its event loop, and never once the
// object is gone: destroying it cancels the run and waits for the worker, so whatever the events
// use may go right after it. The object is made and used on the UI thread.
class TQxWebPConversion
{
public:
    // Files handled so far (converted or skipped), of the total.
    using TProgressEvent = std::function<void(int done, int total)>;
    // The run has ended: completed, cancelled or failed.
    using TFinishedEvent = std::function<void()>;

    TQxWebPConversion(const QStringList &files, TQxWebPConverter converter,
                      TProgressEvent OnProgress, TFinishedEvent OnFinished);
    ~TQxWebPConversion();
    TQxWebPConversion(const TQxWebPConversion &) = delete;
    TQxWebPConversion &operator=(const TQxWebPConversion &) = delete;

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
    // Why the run stopped early (no converter); empty otherwise. Valid once the run has ended.
    QString Error() const;
    // The files whose picture could not be converted, in the order met, and why. One broken
    // picture must not cost the user the twins of all the others. Valid once the run has ended.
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
