/*
 * Times a catalogue import from a semicolon-separated file held on disk. The product text is built
 * once per process and written to a temporary folder; each pass then writes a site with one
 * catalogue topic, opens it and feeds the parsed records one by one to an import object bound to
 * that topic. Only reading, parsing and importing are on the clock. The count of accepted lines
 * decides whether the result stands.
 */
#include "SharedUni/sNKUtilsTextFile.h"
#include "model/uqxCatalogImport.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <vector>

// A product file of 10,000 products (after a header line, then reference, quoted name, price,
// quoted description, weight and quantity), without pictures.
static QString benchProductFile()
{
    // Kept between calls, so the five repetitions share one generated text.
    static QString text;
    if (text.isEmpty()) {
        QStringList lines{QStringLiteral("ref;name;price;description;weight;qty")};
        for (int i = 1; i <= 10000; ++i) {
            lines.append(QStringLiteral("P%1;\"Product %1; size M\";%2,50;\"A description of "
                                        "product %1, long enough to be cut into a summary "
                                        "only when it passes the hundred and ninety characters "
                                        "of the summary, which this one does not quite\";0.%3;%4")
                             .arg(i)
                             .arg(i % 500)
                             .arg(i % 10)
                             .arg(i % 40));
        }
        text = lines.join(QStringLiteral("\r\n"));
    }
    return text;
}

// The import of the whole file into an empty catalogue: reading the records, then one product
// written per line (each looked up by its reference first). One run per repetition.
static void BM_CatalogImport_Csv10000(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString siteFile = folder.filePath(QStringLiteral("site/site13.xml"));
    const QString importFile = folder.filePath(QStringLiteral("products.csv"));
    WriteUTF8TextFile(importFile, benchProductFile(), false);
    int written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QDir().mkpath(folder.filePath(QStringLiteral("site")));
        // Rewritten before every pass so that no product from an earlier one is found by its
        // reference.
        WriteUTF8TextFile(
            siteFile,
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><site><general><lcid>1033"
                           "</lcid></general><topics><topic uid=\"cat\" type=\"catalogue\">"
                           "<general><name>Cat</name><useprice>1</useprice><usecart>1</usecart>"
                           "</general></topic></topics></site>"),
            false);
        auto site = std::make_unique<TQxSite>(siteFile, true);
        TQxTopic *topic = site->GetTopicFromUID(QStringLiteral("cat"));
        state.ResumeTiming();

        // Reading the file from disk is part of the measured time.
        const QList<TQxCsvRecord> records = ReadCsvRecords(ReadImportFile(importFile), u';', u'"');
        TQxCatalogImport run(*topic);
        // Column indexes count from zero and must follow the order of the header in
        // benchProductFile.
        run.iRef = 0;
        run.iName = 1;
        run.iPrice = 2;
        run.iDesc = 3;
        run.iWeight = 4;
        run.iQuantity = 5;
        run.UpdateOption = 2;
        run.Layout = QStringLiteral("4");
        run.ImportFileName = importFile;
        written = 0;
        // Starts at 1 because record 0 is the header.
        for (qsizetype i = 1; i < records.size(); ++i)
            written += run.ImportCsvLine(records.at(i).Fields) ? 1 : 0;

        // Keeps the destruction of the site out of the measured time.
        state.PauseTiming();
        site.reset();
        state.ResumeTiming();
    }
    if (written != 10000)
        state.SkipWithError("not every line was imported");
    state.SetLabel("10,000 lines, pictures off");
}
BENCHMARK(BM_CatalogImport_Csv10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("p50",
                        [](const std::vector<double> &v) {
                            std::vector<double> s = v;
                            std::sort(s.begin(), s.end());
                            // With five sorted runs, index 5 / 2 = 2 is the median.
                            return s[s.size() / 2];
                        })
    ->ComputeStatistics("p95", [](const std::vector<double> &v) {
        // The statistics receive a const vector, so sorting needs a copy.
        std::vector<double> s = v;
        std::sort(s.begin(), s.end());
        // Of five runs the 95th percentile is the slowest.
        return s[std::min(s.size() - 1, size_t(double(s.size()) * 0.95))];
    });
