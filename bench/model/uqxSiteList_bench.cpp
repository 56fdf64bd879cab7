#include "SharedUni/sNKUtilsTextFile.h"
#include "model/uqxSiteList.h"
#include "support/BenchSiteDocument.h"
#include "support/BenchSiteList.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

// The entry of one large site: the list reads it without parsing the document.
static void BM_ReadSiteMeta_LargeSite(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString siteFile = dir.path() + QStringLiteral("/site13.xml");
    TXMLParser doc;
    BuildBenchSiteDocument(doc);
    WriteUTF8TextFile(siteFile, doc.Generate(), true);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadSiteMeta(siteFile));
}
BENCHMARK(BM_ReadSiteMeta_LargeSite)->Unit(benchmark::kMillisecond);

// A sites folder of 100 ordinary sites, as the sites step lists them.
static void BM_SiteList_HundredSites(benchmark::State &state)
{
    QTemporaryDir dir;
    WriteBenchSiteList(dir.path());
    for (auto _ : state) {
        TQxSiteList list(dir.path(), true);
        benchmark::DoNotOptimize(list.Count());
    }
}
BENCHMARK(BM_SiteList_HundredSites)->Unit(benchmark::kMillisecond);
