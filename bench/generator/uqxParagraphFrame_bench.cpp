/*
 * Times how long the paragraphs of one page take to generate, in design and in publish mode, and
 * how long the look-ups of their background pictures take alone. One site is built on first use
 * and shared by the benchmarks; it holds a single topic, whose paragraph tags are read once so
 * that the timed loops contain only the generation or the look-ups.
 */
#include "SharedUni/sNKUtilsTextFile.h"
#include "generator/paragraphs/uqxParagraphFrame.h"
#include "generator/uqxGenerator.h"
#include "media/uqxMediaLib.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QTemporaryDir>

#include <memory>

// A page of 50 paragraphs cycling through the 24 object kinds; every fifth paragraph has a
// background picture of the media library, whose file the background rules look up.
class TBenchParagraphSite
{
public:
    TBenchParagraphSite()
    {
        const QStringList kinds = ParagraphObjectKinds();
        QString paras;
        for (int i = 0; i < 50; ++i) {
            // The remainder starts the kinds over: with 24 of them, paragraphs 0, 24 and 48 share
            // the first kind, so the first two kinds occur three times and the others twice.
            const QString kind = kinds[i % kinds.size()];
            QString design = QStringLiteral("<layout>%1</layout>").arg(i % 6);
            // Holds for paragraphs 0, 5, up to 45, ten in all; the look-up benchmark steps through
            // the paragraphs by the same five.
            if (i % 5 == 0)
                design += QStringLiteral("<cssparastyle>qx-parallax</cssparastyle><bkg><muid>"
                                         "sea.png</muid><opacity>6</opacity></bkg>");
            // The markup inside the text element is escaped so that the XML reader takes it as
            // text and not as child elements. The first arg fills each %1 with the number; the
            // second call then fills %2 and %3 together.
            paras += QStringLiteral("<brickval uid=\"p%1\"><title>Title %1</title><text>&lt;p&gt;"
                                    "Some text with &lt;a href=\"x%1.html\"&gt;a link&lt;/a&gt;."
                                    "&lt;/p&gt;</text><design>%2</design><%3 used=\"yes\"/>"
                                    "</brickval>")
                         .arg(i)
                         .arg(design, kind);
        }
        const QString file = FDir.path() + QStringLiteral("/site13.xml");
        WriteUTF8TextFile(file,
                          QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><site><general>"
                                         "<lcid>1033</lcid></general><topics><topic uid=\"t1\" "
                                         "type=\"page\"><general><name>t1</name></general><data>"
                                         "<items><item uid=\"i1\"><brickvals>") +
                              paras +
                              QStringLiteral("</brickvals></item></items></data></topic></topics>"
                                             "</site>"),
                          true);
        // The site reads the file just written, so the whole document must be on disk by now.
        FSite = std::make_unique<TQxSite>(file, true);
        QImage picture(1200, 800, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        // The file name is the one the paragraphs give as their background's muid. The picture has
        // to be saved before AddMedia is given its path.
        const QString source = FDir.path() + QStringLiteral("/sea.png");
        picture.save(source);
        FSite->FMediaLib->AddMedia(source, {}, {}, {}, {}, 0);
        FTopic = FSite->GetTopicFromUID(QStringLiteral("t1"));
        FParagraphs = TQxTopic::Item_ReadBrickVals(FTopic->Item_GetAllItems().first());
    }
    TQxSite &Site() { return *FSite; }
    TQxTopic &Topic() { return *FTopic; }
    const TXMLTags &Paragraphs() const { return FParagraphs; }

private:
    QTemporaryDir FDir;
    std::unique_ptr<TQxSite> FSite;
    // Points into the site, which owns the topic; it is valid only as long as FSite lives.
    TQxTopic *FTopic = nullptr;
    TXMLTags FParagraphs;
};

static TBenchParagraphSite &benchSite()
{
    // Made by the first benchmark that asks for it. The benchmarks ask before their timed loops,
    // so writing the site and importing the picture are not measured.
    static TBenchParagraphSite site;
    return site;
}

// One page: every paragraph generated into fresh page collections.
static void BM_GenerateBrickPage(benchmark::State &state, const char *mode)
{
    TBenchParagraphSite &bench = benchSite();
    TQxGenerator gen(bench.Site(), QLatin1String(mode));
    qsizetype size = 0;
    for (auto _ : state) {
        // One generator serves all iterations, so each page has to be begun anew; otherwise a
        // later page would start with what the earlier ones had collected.
        gen.BeginPage();
        for (TXMLTag *para : bench.Paragraphs())
            size += GenerateBrick(gen, bench.Topic(), para).size();
    }
    // The sum of the lengths is not reported; using it keeps the compiler from dropping the calls
    // as having no effect.
    benchmark::DoNotOptimize(size);
    state.SetLabel("per page of 50 paragraphs");
}
BENCHMARK_CAPTURE(BM_GenerateBrickPage, design, "design")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GenerateBrickPage, publish, "publish")->Unit(benchmark::kMicrosecond);

// The media look-ups of the same page alone (the background pictures' files): their time against
// the page's gives the share spent on media files.
static void BM_GenerateBrickPageMediaLookups(benchmark::State &state)
{
    TBenchParagraphSite &bench = benchSite();
    TQxGenerator gen(bench.Site(), QStringLiteral("publish"));
    qsizetype size = 0;
    for (auto _ : state)
        for (int i = 0; i < bench.Paragraphs().size(); i += 5)
            size += bench.Site()
                        .FMediaLib->GetMediaRelPath(QStringLiteral("sea.png"), 1600, false)
                        .size();
    benchmark::DoNotOptimize(size);
}
// Uses the same unit as the page benchmarks, so the two times divide directly: 20 µs here against
// 1,000 µs for the publish page would be a share of 2 %.
BENCHMARK(BM_GenerateBrickPageMediaLookups)->Unit(benchmark::kMicrosecond);
