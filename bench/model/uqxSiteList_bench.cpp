#include "SharedUni/sNKUtilsTextFile.h"
#include "model/uqxSiteList.h"
#include "support/BenchSiteDocument.h"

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
    const QString body = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n\r\n<site>\r\n\t<general>\r\n"
        "\t\t<qxversion>13.0.0.1</qxversion>\r\n\t\t<title>Site %1</title>\r\n"
        "\t\t<lastmodificationdate>\r\n\t\t\t<year>2026</year>\r\n\t\t\t<month>3</month>\r\n"
        "\t\t\t<day>5</day>\r\n\t\t\t<hour>14</hour>\r\n\t\t\t<minute>7</minute>\r\n"
        "\t\t\t<second>9</second>\r\n\t\t</lastmodificationdate>\r\n\t</general>\r\n%2</site>");
    const QString filler =
        QStringLiteral("\t<topics>") + QString(200000, u'x') + QStringLiteral("</topics>\r\n");
    for (int i = 0; i < 100; ++i) {
        const QString folder = dir.path() + QStringLiteral("/site%1").arg(i);
        QDir().mkpath(folder);
        WriteUTF8TextFile(folder + QStringLiteral("/site13.xml"), body.arg(i).arg(filler), true);
    }
    for (auto _ : state) {
        TQxSiteList list(dir.path(), true);
        benchmark::DoNotOptimize(list.Count());
    }
}
BENCHMARK(BM_SiteList_HundredSites)->Unit(benchmark::kMillisecond);
