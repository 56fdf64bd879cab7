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
        // A generated text, which the document benchmark checks to read back.
        (void)site.FXMLData->Parse(benchSiteText());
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
