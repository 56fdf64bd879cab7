/*
 * Times HtmlToPageHtml on long texts, each made of one fragment repeated until the wanted length
 * is reached. The benchmarks differ only in their fragment and hand it to RunConversion, which
 * builds the text before the timed loop and converts a new copy in each iteration. All of them
 * work on one shared site, whose topics and fields are chosen to match the references in the
 * fragments.
 */
#include "SharedUni/sNKUtilsTextFile.h"
#include "generator/paragraphs/uqxPageHtml.h"
#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"
#include "model/uqxSiteFieldList.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>

// A small site in preview mode with two site fields, whose texts the page generator converts.
class TBenchPageHtmlSite
{
public:
    TBenchPageHtmlSite()
    {
        QString topics;
        // Makes the topics t0 to t19, so the links to t7 and t3 in the fragments point to topics
        // that exist.
        for (int i = 0; i < 20; ++i)
            topics += QStringLiteral("<topic uid=\"t%1\" type=\"page\"><general><name>Topic %1"
                                     "</name></general><data><items><item uid=\"i%1\"/></items>"
                                     "</data></topic>")
                          .arg(i);
        const QString file = FDir.path() + QStringLiteral("/site13.xml");
        WriteUTF8TextFile(file,
                          QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><site><general>"
                                         "<lcid>1033</lcid></general><topics>") +
                              topics + QStringLiteral("</topics></site>"),
                          true);
        FSite = std::make_unique<TQxSite>(file, true);
        FSite->SetMode(QStringLiteral("preview"));
        // These two fields answer %name% and %city% in the fragments; %nobody has no field set
        // here.
        FSite->FSiteFieldScripts->AddSiteFieldValue(QStringLiteral("name"),
                                                    QStringLiteral("Zanvo"));
        FSite->FSiteFieldTexts->AddSiteFieldValue(QStringLiteral("city"), QStringLiteral("Paris"));
    }
    TQxSite &Site() { return *FSite; }

private:
    // Must stay above FSite: members are destroyed in reverse order, so the site goes while its
    // folder still exists.
    QTemporaryDir FDir;
    std::unique_ptr<TQxSite> FSite;
};

static TBenchPageHtmlSite &benchSite()
{
    // Built on the first call and kept until the program ends, so only the first benchmark to run
    // pays for it, ahead of its timed loop.
    static TBenchPageHtmlSite site;
    return site;
}

// A text of about `size` characters made of one repeated fragment.
static QString DenseText(const QString &fragment, qsizetype size)
{
    QString text;
    // The text may pass the size by less than one fragment, hence the extra room. The 28-character
    // keys fragment fills 262,144 characters with 9,363 copies, 20 too many. An empty fragment
    // would never end the loop.
    text.reserve(size + fragment.size());
    while (text.size() < size)
        text += fragment;
    return text;
}

static void RunConversion(benchmark::State &state, const QString &fragment)
{
    TQxGenerator gen(benchSite().Site(), QStringLiteral("preview"));
    const QString text = DenseText(fragment, state.range(0));
    for (auto _ : state) {
        // The conversion changes its argument in place, so each iteration needs the unconverted
        // text again.
        QString html = text;
        HtmlToPageHtml(gen, html);
        benchmark::DoNotOptimize(html.size());
    }
    // One byte per character, as the ASCII text would take in a file.
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
}

// Texts full of the markers each pass looks for; the time must grow with the length only.
static void BM_Html2PPHtml_TopicReferences(benchmark::State &state)
{
    RunConversion(state, QStringLiteral("<a href=\"TOPIC_UID_t7#para\">x</a> "));
}
// The second length is four times the first: linear work takes about four times as long, quadratic
// work about sixteen times.
BENCHMARK(BM_Html2PPHtml_TopicReferences)
    ->Arg(256 << 10)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond);

static void BM_Html2PPHtml_Percent(benchmark::State &state)
{
    // The name in %nobody is not closed, so the next percent sign after it is the one of "50%" in
    // the following copy.
    RunConversion(state, QStringLiteral("50% off %name% in %city% %nobody "));
}
BENCHMARK(BM_Html2PPHtml_Percent)->Arg(256 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

static void BM_Html2PPHtml_Keys(benchmark::State &state)
{
    RunConversion(state, QStringLiteral("Press [[Ctrl+C]] then [[V]] "));
}
BENCHMARK(BM_Html2PPHtml_Keys)->Arg(256 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

static void BM_Html2PPHtml_Mixed(benchmark::State &state)
{
    // Puts the different markers next to each other, with a field inside a link's text.
    RunConversion(state, QStringLiteral("<a href=\"TOPIC_UID_t3\">%name%</a> 5% [[Alt]] "
                                        "<a href=\"javascript:f()\">j</a> [-phone]p[/phone] "));
}
BENCHMARK(BM_Html2PPHtml_Mixed)->Arg(256 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
