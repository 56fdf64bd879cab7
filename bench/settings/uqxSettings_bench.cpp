// The settings layer against the typed read it wraps, on the large generated site: getters run
// per paragraph and per item while pages are generated, so the layer must add next to nothing.
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"
#include "support/BenchSiteDocument.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>

namespace {

class TBenchSettingsSite
{
public:
    TBenchSettingsSite()
    {
        const QString file = FDir.path() + QStringLiteral("/site13.xml");
        TXMLParser doc;
        BuildBenchSiteDocument(doc);
        WriteUTF8TextFile(file, doc.Generate(), true);
        FSite = std::make_unique<TQxSite>(file, true);
    }

    TQxSite &Site() { return *FSite; }

private:
    QTemporaryDir FDir;
    std::unique_ptr<TQxSite> FSite;
};

TQxSite &benchSite()
{
    static TBenchSettingsSite site;
    return site.Site();
}

const char *const kLabel = "200 topics, 25,000 paragraphs";

} // namespace

// A whole-path bool of the site.
static void BM_Settings_SiteBool_Layer(benchmark::State &state)
{
    TQxSite &site = benchSite();
    for (auto _ : state)
        benchmark::DoNotOptimize(site.DisplayCatalogReference());
    state.SetLabel(kLabel);
}
BENCHMARK(BM_Settings_SiteBool_Layer);

static void BM_Settings_SiteBool_ByHand(benchmark::State &state)
{
    TQxSite &site = benchSite();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            site.FXMLData->ReadBool(QStringLiteral("site.shopcart.displaycatalogreference"), true));
    state.SetLabel(kLabel);
}
BENCHMARK(BM_Settings_SiteBool_ByHand);

// An int below an element found (and made) first.
static void BM_Settings_SiteElementInt_Layer(benchmark::State &state)
{
    TQxSite &site = benchSite();
    for (auto _ : state)
        benchmark::DoNotOptimize(site.WeightDecimals());
    state.SetLabel(kLabel);
}
BENCHMARK(BM_Settings_SiteElementInt_Layer);

static void BM_Settings_SiteElementInt_ByHand(benchmark::State &state)
{
    TQxSite &site = benchSite();
    for (auto _ : state)
        benchmark::DoNotOptimize(site.FXMLData->FindTag(QStringLiteral("site.general"), true)
                                     ->ReadInteger(QStringLiteral("weightdecimals"), 3));
    state.SetLabel(kLabel);
}
BENCHMARK(BM_Settings_SiteElementInt_ByHand);

// A per-language string of every topic, as a page generation reads its menu.
static void BM_Settings_TopicNames_Layer(benchmark::State &state)
{
    TQxSite &site = benchSite();
    const QList<TQxTopic *> &topics = site.FTopicList->Topics();
    for (auto _ : state) {
        for (const TQxTopic *topic : topics)
            benchmark::DoNotOptimize(topic->TopicName());
    }
    state.SetItemsProcessed(state.iterations() * topics.size());
    state.SetLabel(kLabel);
}
BENCHMARK(BM_Settings_TopicNames_Layer);

static void BM_Settings_TopicNames_ByHand(benchmark::State &state)
{
    TQxSite &site = benchSite();
    const QList<TQxTopic *> &topics = site.FTopicList->Topics();
    for (auto _ : state) {
        for (const TQxTopic *topic : topics)
            benchmark::DoNotOptimize(
                site.ReadLocString(topic->FXMLData->FindTag(QStringLiteral("general"), true),
                                   QStringLiteral("name"), QStringLiteral("topic")));
    }
    state.SetItemsProcessed(state.iterations() * topics.size());
    state.SetLabel(kLabel);
}
BENCHMARK(BM_Settings_TopicNames_ByHand);
