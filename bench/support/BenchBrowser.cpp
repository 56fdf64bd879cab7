/*
 * Sets up the process for a headless browser and turns the engine's asynchronous answers into
 * blocking waits with a deadline. RunAndWait is built on WaitUntil, which runs the event loop of
 * the calling thread, so an application object must exist by then, while PrepareBrowserBench
 * belongs before it.
 */
#include "support/BenchBrowser.h"

#include "SharedUni/sNKUtilsOS.h"
#include "app/uqxWebEngine.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QVariant>
#include <QWebEnginePage>
#include <QtGlobal>

#include <algorithm>
#include <unistd.h>

void PrepareBrowserBench(const QTemporaryDir &dataDir)
{
    SetUpProgramHeap();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Chromium refuses to start as root while its sandbox is on.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("ZANVO_DATA_DIR"))
        qputenv("ZANVO_DATA_DIR", dataDir.path().toLocal8Bit());
    RegisterLocalScheme();
}

double Percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    // Rounds to the nearest rank: 50 values and p 0.95 give 0.95 * 49 + 0.5 = 47.05, so index 47.
    const size_t at = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[at];
}

bool WaitUntil(const std::function<bool()> &done, int ms)
{
    // Each round blocks until an event came, so the wait neither spins nor adds a polling delay
    // to the figures; the timer's event ends it at the latest.
    bool timedOut = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&timedOut] { timedOut = true; });
    timer.start(ms);
    while (!done() && !timedOut)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Asked once more, so a condition met by the very event round that ended the wait still
    // counts.
    return done();
}

bool RunAndWait(QWebEnginePage *page, const QString &script, int ms, QVariant *result)
{
    bool done = false;
    page->runJavaScript(script, [&](const QVariant &value) {
        if (result)
            *result = value;
        done = true;
    });
    return WaitUntil([&done] { return done; }, ms);
}
