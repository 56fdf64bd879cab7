#pragma once

// What the benches of the design view share: a browser that runs headless, and the figures they
// print.

#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QTimer>

#include <vector>

class QTemporaryDir;
class QVariant;
class QWebEnginePage;

// Sets up the process for a browser bench before the application exists: the program heap,
// the offscreen platform unless one is chosen, the engine's sandbox off for root, the local
// scheme, and the writable data folder in dataDir unless ZANVO_DATA_DIR names one.
void PrepareBrowserBench(const QTemporaryDir &dataDir);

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
        QEventLoop loop;
        FLoop = &loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        if (!FLoaded)
            loop.exec();
        FLoop = nullptr;
        return FLoaded;
    }

public slots:
    void WMPreviewJsDialog(const QString &message)
    {
        if (message != QLatin1String("load_complete"))
            return;
        FLoaded = true;
        if (FLoop)
            FLoop->quit();
    }

private:
    bool FLoaded = false;
    QEventLoop *FLoop = nullptr;
};
