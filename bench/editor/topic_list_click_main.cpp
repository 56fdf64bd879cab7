// The topics step's answer to a choice in its topic list, as the user meets it: from the click
// until the chosen topic's design page says it has loaded ("load_complete"), the page made from
// the site on demand. A site of 200 pages in ten groups; 20 topics spread over the list, each
// chosen twice (the second time its page is made again, as after an edit). Prints p50 and
// p95 of the choices.
#include "editor/topics/fqxMainFrameTopics.h"
#include "editor/topics/uqxTopicListView.h"
#include "model/uqxMainServices.h"
#include "model/uqxSite.h"
#include "support/BenchBrowser.h"
#include "support/BenchBuildSite.h"
#include "support/BenchFigures.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <vector>

namespace {

// Waits, bounded, for the step's report that its design page has loaded.
bool WaitForPage(TQxMainFrameTopics &frame, int ms)
{
    bool loaded = false;
    const QMetaObject::Connection done = QObject::connect(
        &frame, &TQxMainFrameTopics::DesignPageCompleted, [&loaded] { loaded = true; });
    WaitUntil([&loaded] { return loaded; }, ms);
    QObject::disconnect(done);
    return loaded;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir dataDir;
    PrepareBrowserBench(dataDir);
    QApplication app(argc, argv);

    QTemporaryDir siteDir;
    constexpr int kPages = 200, kChoices = 20, kWaitMs = 10000;
    std::vector<double> clicks;
    try {
        const QString siteFile =
            WriteBenchBuildSite(siteDir.path(), MakeBenchBuildContent(kPages, 1));
        TQxSite site(siteFile, true);
        QxMainServices().FCurrentSite = &site;
        {
            TQxMainFrameTopics frame;
            frame.resize(1280, 800);
            frame.show();
            frame.OnActivate(true, 0);
            if (!WaitForPage(frame, kWaitMs)) {
                std::fprintf(stderr, "no load_complete from the first page\n");
                return 1;
            }
            const int entries = frame.cbxTopicList->count() - 2; // without the first and terms
            const int step = std::max(1, entries / kChoices);
            std::printf("site: %d pages; list: %d entries; %d topics, each chosen twice\n", kPages,
                        frame.cbxTopicList->count(), kChoices);
            QElapsedTimer timer;
            for (int round = 0; round < 2; ++round) {
                for (int i = 0; i < kChoices; ++i) {
                    frame.cbxTopicList->setCurrentIndex(1 + (i * step) % entries);
                    timer.start();
                    frame.lbxTopicListClick();
                    if (!WaitForPage(frame, kWaitMs)) {
                        std::fprintf(stderr, "no load_complete for entry %d\n",
                                     frame.cbxTopicList->currentIndex());
                        return 1;
                    }
                    clicks.push_back(double(timer.nsecsElapsed()) / 1e6);
                }
            }
            frame.OnBeforeClose();
        }
        QxMainServices().FCurrentSite = nullptr;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    std::printf("choices: %zu\n", clicks.size());
    PrintFigures("p50_ms: %.1f\np95_ms: %.1f\nmax_ms: %.1f\n", Percentile(clicks, 0.5),
                 Percentile(clicks, 0.95), *std::max_element(clicks.begin(), clicks.end()));
    return 0;
}
