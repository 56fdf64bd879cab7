#include "SharedUni/sNKUtilsTextFile.h"
#include "model/uqxSite.h"
#include "model/uqxTopicList.h"
#include "support/BenchSiteFolder.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>

// The large generated site in a temporary folder.
class TBenchSiteFolder
{
public:
    TBenchSiteFolder()
        : FSiteFile(WriteBenchSiteFolder(FDir.path()))
    {}

    const QString &SiteFile() const { return FSiteFile; }

private:
    QTemporaryDir FDir;
    QString FSiteFile;
};

static TBenchSiteFolder &benchFolder()
{
    static TBenchSiteFolder folder;
    return folder;
}

// Opening with the data: read, parse, topic list, theme, media library, site fields, contacts,
// users and the collection of unreferenced files.
static void BM_Site_OpenWithData(benchmark::State &state)
{
    const QString file = benchFolder().SiteFile();
    for (auto _ : state) {
        TQxSite site(file, true);
        benchmark::DoNotOptimize(site.FTopicList->Count());
    }
    state.SetLabel("200 topics, 25,000 paragraphs, 2,000 media");
}
BENCHMARK(BM_Site_OpenWithData)->Unit(benchmark::kMillisecond);

// A full save: the document written atomically with its backup, then everything that changed,
// the snapshots dropped and the unreferenced files collected.
static void BM_Site_Save(benchmark::State &state)
{
    TQxSite site(benchFolder().SiteFile(), true);
    for (auto _ : state) {
        site.SetModified(true);
        if (!site.Save(false)) {
            state.SkipWithError("the site could not be written");
            break;
        }
    }
    state.SetLabel("200 topics, 25,000 paragraphs, 2,000 media");
}
BENCHMARK(BM_Site_Save)->Unit(benchmark::kMillisecond);

// The collection alone: the walk of the whole document and the sweep of the media folders.
static void BM_Site_GarbageCollect(benchmark::State &state)
{
    TQxSite site(benchFolder().SiteFile(), true);
    for (auto _ : state)
        site.GarbageCollect();
    state.SetLabel("200 topics, 25,000 paragraphs, 2,000 media");
}
BENCHMARK(BM_Site_GarbageCollect)->Unit(benchmark::kMillisecond);
