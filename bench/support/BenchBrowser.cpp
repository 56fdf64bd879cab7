#include "support/BenchBrowser.h"

#include "SharedUni/sNKUtilsOS.h"
#include "app/uqxWebEngine.h"

#include <QTemporaryDir>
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
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("ZANVO_DATA_DIR"))
        qputenv("ZANVO_DATA_DIR", dataDir.path().toLocal8Bit());
    RegisterLocalScheme();
}

double Percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[at];
}

bool RunAndWait(QWebEnginePage *page, const QString &script, int ms, QVariant *result)
{
    bool done = false;
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    page->runJavaScript(script, [&](const QVariant &value) {
        if (result)
            *result = value;
        done = true;
        loop.quit();
    });
    if (!done)
        loop.exec();
    return done;
}
