#include "media/uqxFileRun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>

#include <atomic>
#include <exception>
#include <thread>

struct TQxFileRun::TState
{
    QStringList Files;
    TQxFileJob Job;
    TProgressEvent OnProgress;
    TFinishedEvent OnFinished;
    QElapsedTimer Timer;

    std::atomic<bool> CancelRequested = false;
    std::atomic<int> Done = 0;
    // Set by the worker last, after Error, Skipped, Interrupted and Elapsed.
    std::atomic<bool> Ended = false;
    bool Interrupted = false;
    QString Error;
    QStringList Skipped;
    QStringList SkipReasons;
    qint64 Elapsed = 0;

    // UI thread only: the end was handed to OnFinished.
    bool FinishDelivered = false;
    std::thread Worker;
};

// The end of the run, handed over once.
void TQxFileRun::DeliverFinished(TState &state)
{
    if (state.FinishDelivered || !state.Ended.load())
        return;
    state.FinishDelivered = true;
    if (state.OnFinished)
        state.OnFinished();
}

// Hands work to the UI thread's event loop; the state may be gone by the time it runs, and then
// nothing happens. Without an application there is no loop: WaitFor delivers the end.
void TQxFileRun::Post(const std::weak_ptr<TState> &state, std::function<void(TState &)> work)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(
        app,
        [state, work = std::move(work)] {
            // Kept alive while the event runs, even when the handler destroys its owner.
            if (const std::shared_ptr<TState> alive = state.lock())
                work(*alive);
        },
        Qt::QueuedConnection);
}

void TQxFileRun::RunWorker(const std::shared_ptr<TState> &state)
{
    const std::weak_ptr<TState> weak = state;
    const int total = int(state->Files.size());
    int lastPercent = -1;
    for (const QString &file : std::as_const(state->Files)) {
        if (state->CancelRequested.load()) {
            state->Interrupted = true;
            break;
        }
        if (!state->Job) {
            state->Error = QStringLiteral("no job to run the files through");
            break;
        }
        try {
            state->Job(file);
        } catch (const std::exception &e) {
            state->Skipped << file;
            state->SkipReasons << QString::fromUtf8(e.what());
        } catch (...) {
            state->Skipped << file;
            state->SkipReasons << QStringLiteral("unknown error");
        }
        const int done = state->Done.fetch_add(1) + 1;
        // One event per percent is enough for a progress text.
        const int percent = done * 100 / total;
        if (percent != lastPercent) {
            lastPercent = percent;
            Post(weak, [done, total](TState &s) {
                if (s.OnProgress)
                    s.OnProgress(done, total);
            });
        }
    }
    state->Elapsed = state->Timer.elapsed();
    state->Ended.store(true);
    Post(weak, &DeliverFinished);
}

TQxFileRun::TQxFileRun(const QStringList &files, TQxFileJob job, TProgressEvent OnProgress,
                       TFinishedEvent OnFinished)
    : FState(std::make_shared<TState>())
{
    FState->Files = files;
    FState->Job = std::move(job);
    FState->OnProgress = std::move(OnProgress);
    FState->OnFinished = std::move(OnFinished);
    FState->Timer.start();
    FState->Worker = std::thread(RunWorker, FState);
}

TQxFileRun::~TQxFileRun()
{
    Cancel();
    if (FState->Worker.joinable())
        FState->Worker.join();
}

void TQxFileRun::Cancel()
{
    FState->CancelRequested.store(true);
}

void TQxFileRun::WaitFor()
{
    if (FState->Worker.joinable())
        FState->Worker.join();
    DeliverFinished(*FState);
}

bool TQxFileRun::Running() const
{
    return !FState->Ended.load();
}

bool TQxFileRun::Cancelled() const
{
    return FState->Ended.load() && FState->Interrupted;
}

bool TQxFileRun::Completed() const
{
    return FState->Ended.load() && !FState->Interrupted && FState->Error.isEmpty();
}

QString TQxFileRun::Error() const
{
    return FState->Ended.load() ? FState->Error : QString();
}

QStringList TQxFileRun::Skipped() const
{
    return FState->Ended.load() ? FState->Skipped : QStringList();
}

QStringList TQxFileRun::SkipReasons() const
{
    return FState->Ended.load() ? FState->SkipReasons : QStringList();
}

int TQxFileRun::Done() const
{
    return FState->Done.load();
}

int TQxFileRun::Total() const
{
    return int(FState->Files.size());
}

qint64 TQxFileRun::ElapsedMs() const
{
    return FState->Ended.load() ? FState->Elapsed : FState->Timer.elapsed();
}
