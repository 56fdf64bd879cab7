// Design pages as the design view asks for them: the page of a design address made again and
// again, as each edit makes it. The figures are the median and the 95th percentile of single
// regenerations, per kind of page, over the bench site of 200 topics.
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKXML.h"
#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"
#include "support/BenchSiteFolder.h"
#include "theme/uqxTheme.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

class TBenchDesignSite
{
public:
    TBenchDesignSite()
    {
        FSite = std::make_unique<TQxSite>(WriteBenchSiteFolder(FDir.path()), true);
        // The layout of a theme made from a template: the page's frame in full.
        for (const QString &line : TQxTheme::DefaultLayoutText().split(QStringLiteral("\r\n"))) {
            const qsizetype equals = line.indexOf(u'=');
            if (equals > 0)
                FSite->FNewTheme->FHtmlIni->WriteString(QStringLiteral("Layout"), line.left(equals),
                                                        line.mid(equals + 1));
        }
        FSite->FDirOutput = FDir.path() + QStringLiteral("/Design/");
        QDir().mkpath(FSite->FDirOutput);
    }
    TQxSite &Site() { return *FSite; }

    // The design address of the first page of a kind: a topic of that type, or (item) the page
    // of its second item.
    QString Address(const QString &type, bool item)
    {
        for (TQxTopic *topic : FSite->FTopicList->Topics()) {
            if (topic->GetType() != type)
                continue;
            const TXMLTags items = topic->Item_GetEnabledItems();
            if (item && items.size() < 2)
                continue;
            return FSite->GetPageFN(QStringLiteral("design"), QString(), topic,
                                    item ? items.at(1) : nullptr);
        }
        return QString();
    }

private:
    QTemporaryDir FDir;
    std::unique_ptr<TQxSite> FSite;
};

TBenchDesignSite &benchSite()
{
    static TBenchDesignSite site;
    return site;
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[size_t(p * double(values.size() - 1) + 0.5)];
}

void BM_DesignPageRegenerated(benchmark::State &state, const char *type, bool item)
{
    TBenchDesignSite &bench = benchSite();
    const QString address = bench.Address(QLatin1String(type), item);
    if (address.isEmpty()) {
        state.SkipWithError("the bench site has no such page");
        return;
    }
    TQxGenerator design(bench.Site(), QStringLiteral("design"));
    std::vector<double> ms;
    QString file;
    for (auto _ : state) {
        ms.clear();
        for (int i = 0; i < 100; ++i) {
            QElapsedTimer timer;
            timer.start();
            file = bench.Site().GeneratePage(address);
            ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    state.counters["page_kB"] = double(QFileInfo(file).size()) / 1024;
    state.counters["p50_ms"] = percentile(ms, 0.50);
    state.counters["p95_ms"] = percentile(ms, 0.95);
    state.SetLabel("100 regenerations of one page");
}

} // namespace

BENCHMARK_CAPTURE(BM_DesignPageRegenerated, page, "page", false)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DesignPageRegenerated, group, "group", false)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DesignPageRegenerated, album_index, "album", false)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DesignPageRegenerated, album_item, "album", true)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DesignPageRegenerated, catalogue_item, "catalogue", true)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
