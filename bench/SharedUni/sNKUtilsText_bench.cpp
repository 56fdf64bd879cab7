#include "SharedUni/sNKUtilsText.h"

#include <benchmark/benchmark.h>

// A generated page: `blocks` paragraphs, each with an inline style block among ordinary markup.
static QString makePage(int blocks)
{
    QString page =
        QStringLiteral("<!DOCTYPE html>\r\n<html><head><title>Page</title></head><body>");
    for (int i = 0; i < blocks; ++i) {
        page += QStringLiteral("<div class=\"para\" id=\"p%1\"><h2>Heading %1</h2>").arg(i);
        page += QStringLiteral("<style>#p%1 .text{color:#333;background:url(img/b%1.png)}</style>")
                    .arg(i);
        page += QStringLiteral("<p>Some paragraph text with <b>markup</b>, a "
                               "<a href=\"page%1.html\">link</a> and more words to read.</p></div>")
                    .arg(i);
    }
    page += QStringLiteral("</body></html>");
    return page;
}

// A style sheet of about `bytes` characters in which every rule carries a comment.
static QString makeStyleSheet(qsizetype bytes)
{
    QString sheet;
    sheet.reserve(bytes + 200);
    for (int i = 0; sheet.size() < bytes; ++i) {
        sheet += QStringLiteral("/* rule %1: colours of the paragraph */\r\n"
                                ".para%1 .text { color: #333; margin: 0 0 1em 0; }\r\n")
                     .arg(i);
    }
    return sheet;
}

// Visits every block as the generators do: n = 1, 2, 3 ... until the result is empty, which
// scans the page again from its start for every block.
static void BM_CopyBetween_VisitEveryBlock(benchmark::State &state)
{
    const QString page = makePage(int(state.range(0)));
    for (auto _ : state) {
        qsizetype total = 0;
        for (int n = 1;; ++n) {
            const QString block =
                CopyBetween(page, QStringLiteral("<style>"), QStringLiteral("</style>"), false, n);
            if (block.isEmpty())
                break;
            total += block.size();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CopyBetween_VisitEveryBlock)->Arg(50)->Arg(200);

static void BM_ReplaceBetween_RemoveComments(benchmark::State &state)
{
    const QString sheet = makeStyleSheet(state.range(0));
    for (auto _ : state) {
        const QString stripped = ReplaceBetween(sheet, QStringLiteral("/*"), QStringLiteral("*/"),
                                                QString(), true, true);
        benchmark::DoNotOptimize(stripped.constData());
    }
    state.SetBytesProcessed(state.iterations() * sheet.size() * qsizetype(sizeof(QChar)));
}
BENCHMARK(BM_ReplaceBetween_RemoveComments)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
