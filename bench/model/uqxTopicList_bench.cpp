#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"
#include "support/BenchSiteDocument.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>

// The site's text, made once.
static const QString &benchSiteText()
{
    static QString text;
    if (text.isEmpty()) {
        TXMLParser doc;
        BuildBenchSiteDocument(doc);
        text = doc.Generate();
    }
    return text;
}

// Building the topic list of a large site: one topic object per topic element, each checked
// (types, default items, item and paragraph uids), then sorted into menu order.
static void BM_TopicList_Build(benchmark::State &state)
{
    QTemporaryDir folder;
    TQxSite site(folder.filePath(QStringLiteral("site13.xml")), false);
    int topics = 0;
    for (auto _ : state) {
        state.PauseTiming();
        site.FXMLData->Parse(benchSiteText());
        state.ResumeTiming();

        auto list = std::make_unique<TQxTopicList>(&site);

        state.PauseTiming();
        topics = list->Count();
        // The document is parsed afresh next time: drop the wrappers without their elements.
        for (TQxTopic *topic : list->Topics())
            topic->FXMLData = nullptr;
        list.reset();
        state.ResumeTiming();
    }
    if (topics != kBenchTopicCount)
        state.SkipWithError("the list does not hold every topic");
    state.SetLabel(QStringLiteral("%1 topics, %2 paragraphs")
                       .arg(kBenchTopicCount)
                       .arg(kBenchParagraphCount)
                       .toStdString());
}
BENCHMARK(BM_TopicList_Build)->Unit(benchmark::kMillisecond);

// Opening the same site from its folder with its data: read, parse, topic list, theme and media
// library.
static void BM_Site_OpenWithData(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("site13.xml"));
    {
        TQxSite site(fileName, false);
        site.FXMLData->Parse(benchSiteText());
        if (!site.Save(true)) {
            state.SkipWithError("the site could not be written");
            return;
        }
    }
    for (auto _ : state) {
        TQxSite site(fileName, true);
        benchmark::DoNotOptimize(site.FTopicList->Count());
    }
}
BENCHMARK(BM_Site_OpenWithData)->Unit(benchmark::kMillisecond);

// Saving it: the document written atomically with its backup.
static void BM_Site_Save(benchmark::State &state)
{
    QTemporaryDir folder;
    TQxSite site(folder.filePath(QStringLiteral("site13.xml")), true);
    site.FXMLData->Parse(benchSiteText());
    for (auto _ : state) {
        if (!site.Save(true)) {
            state.SkipWithError("the site could not be written");
            break;
        }
    }
}
BENCHMARK(BM_Site_Save)->Unit(benchmark::kMillisecond);
