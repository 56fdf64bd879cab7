#pragma once

// What the benches of the design view share: a browser that runs headless, and the figures they
// print.

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class QTemporaryDir;
class QVariant;
class QWebEnginePage;

// Sets up the process for a browser bench before the application exists: the program heap,
// the offscreen platform unless one is chosen, the engine's sandbox off for root, the local
// scheme, and the writable data folder in dataDir unless ZANVO_DATA_DIR names one.
void PrepareBrowserBench(const QTemporaryDir &dataDir);

// Lets events run until done() holds, at most ms; whether it held.
bool WaitUntil(const std::function<bool()> &done, int ms);

// Runs a script in the page and waits for its callback, at most ms; false when it did not come in
// time. The script's value goes to result when given.
bool RunAndWait(QWebEnginePage *page, const QString &script, int ms, QVariant *result = nullptr);

// The value below which the share p (0 to 1) of the values lies; values must not be empty.
double Percentile(std::vector<double> values, double p);

// Receives the design page's messages and ends a wait on "load_complete".
class TLoadListener : public QObject
{
    Q_OBJECT

public:
    bool Wait(int ms)
    {
        FLoaded = false;
        return WaitUntil([this] { return FLoaded; }, ms);
    }

public slots:
    void WMPreviewJsDialog(const QString &message)
    {
        if (message == QLatin1String("load_complete"))
            FLoaded = true;
    }

private:
    bool FLoaded = false;
};
