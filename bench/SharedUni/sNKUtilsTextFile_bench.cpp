#include "SharedUni/sNKUtilsTextFile.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

// A site document of about 20 MB, UTF-8 with CR LF line breaks, must open within half a second;
// reading its text is the first step of that.
static QString makeDocument(qsizetype bytes)
{
    const QString line =
        QStringLiteral("\t\t\t<brickval uid=\"a1B2c3D4\" type=\"text\"><title>Éléphant &amp; "
                       "café</title></brickval>\r\n");
    QString text;
    text.reserve(bytes + line.size());
    while (text.size() < bytes)
        text += line;
    return text;
}

static void BM_ReadTextFile_20MB(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("site13.xml"));
    const QString text = makeDocument(20 * 1024 * 1024);
    WriteUTF8TextFile(path, text, true);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadTextFile(path));
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_ReadTextFile_20MB)->Unit(benchmark::kMillisecond);

static void BM_WriteUTF8TextFile_20MB(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("site13.xml"));
    const QString text = makeDocument(20 * 1024 * 1024);
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteUTF8TextFile(path, text, true));
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_WriteUTF8TextFile_20MB)->Unit(benchmark::kMillisecond);
