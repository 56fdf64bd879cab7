// The design view's reload of a design page as the user meets it after an edit: the page is
// made again from the site and loaded with everything it asks for, until the page says it has
// loaded ("load_complete" through its message channel). A site of 200 pages in ten groups; each
// of 20 pages is shown, then reloaded five times. Prints the times of the reloads.
#include "editor/topics/uqxDesignAddresses.h"
#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"
#include "support/BenchBrowser.h"
#include "support/BenchBuildSite.h"
#include "support/BenchDesignView.h"
#include "support/BenchFigures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <vector>

namespace {} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir dataDir;
    PrepareBrowserBench(dataDir);
    QApplication app(argc, argv);

    QTemporaryDir siteDir;
    constexpr int kPages = 200, kShown = 20, kReloads = 5, kWaitMs = 10000;
    std::vector<double> reloads;
    try {
        TBenchDesignView design(siteDir.path(), kPages);
        TQxSite &site = *design.site;

        // Pages spread over the groups, the way a user goes from one to another.
        QList<QUrl> addresses;
        {
            TQxGenerationScope gen(site);
            const QList<TQxTopic *> &topics = site.FTopicList->Topics();
            const int step = std::max(1, int(topics.size()) / kShown);
            for (int i = 0; i < topics.size() && addresses.size() < kShown; i += step)
                addresses << DesignAddress(site.GetPageFN(topics[i]));
        }
        std::printf("site: %d pages; shown: %lld, %d reloads each\n", kPages,
                    (long long)addresses.size(), kReloads);
        QElapsedTimer timer;
        for (const QUrl &address : std::as_const(addresses)) {
            design.page->load(address);
            if (!design.listener.Wait(kWaitMs)) {
                std::fprintf(stderr, "no load_complete from %s\n", qPrintable(address.toString()));
                return 1;
            }
            for (int i = 0; i < kReloads; ++i) {
                timer.start();
                design.view->Reload();
                if (!design.listener.Wait(kWaitMs)) {
                    std::fprintf(stderr, "no load_complete on reload of %s\n",
                                 qPrintable(address.toString()));
                    return 1;
                }
                reloads.push_back(double(timer.nsecsElapsed()) / 1e6);
            }
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    std::printf("reloads: %zu\n", reloads.size());
    PrintFigures("p50_ms: %.1f\np95_ms: %.1f\nmax_ms: %.1f\n", Percentile(reloads, 0.5),
                 Percentile(reloads, 0.95), *std::max_element(reloads.begin(), reloads.end()));
    return 0;
}
