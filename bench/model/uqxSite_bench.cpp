#include "SharedUni/sNKUtilsTextFile.h"
#include "media/uqxMediaLib.h"
#include "model/uqxSite.h"
#include "model/uqxTopicList.h"
#include "support/BenchSiteDocument.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <memory>

static constexpr int kMediaCount = 2000;

// The large generated site in a folder, with a media library of 2,000 pictures (each in two
// size variants) that paragraphs reference, as the collection of unreferenced files meets them.
class TBenchSiteFolder
{
public:
    TBenchSiteFolder()
    {
        const QString root = FDir.path() + u'/';
        FSiteFile = root + QStringLiteral("site13.xml");
        TXMLParser doc;
        BuildBenchSiteDocument(doc);
        // Every twelfth paragraph shows one of the pictures.
        int n = 0;
        TXMLTag *topics = doc.FindTag(QStringLiteral("site.topics"), true);
        for (TXMLTag *topic : topics->Children) {
            TXMLTag *items = topic->FindTag(QStringLiteral("data.items"), true);
            for (TXMLTag *item : items->Children) {
                for (TXMLTag *brick : item->FindTag(QStringLiteral("brickvals"), true)->Children) {
                    if (n++ % 12 != 0)
                        continue;
                    TXMLTag *picture = brick->FindTag(QStringLiteral("picture"), true);
                    picture->SetAttr(QStringLiteral("used"), QStringLiteral("yes"));
                    picture->AddChild(QStringLiteral("piclist"))
                        ->AddChild(QStringLiteral("pic"))
                        ->WriteString(QStringLiteral("muid"),
                                      QStringLiteral("photo-%1.jpg").arg(n / 12 % kMediaCount));
                }
            }
        }
        WriteUTF8TextFile(FSiteFile, doc.Generate(), true);

        const QString media = root + QStringLiteral("Design/_media/");
        TXMLParser catalogue;
        TXMLTag *lib = catalogue.FindTag(QStringLiteral("medialib"), true);
        for (const char *variant : {"img/thumb/", "img/large/"})
            QDir().mkpath(media + QLatin1String(variant));
        for (int i = 0; i < kMediaCount; ++i) {
            const QString name = QStringLiteral("photo-%1.jpg").arg(i);
            TXMLTag *entry = lib->AddChild(QStringLiteral("media"));
            entry->SetAttr(QStringLiteral("uid"), name);
            entry->WriteString(QStringLiteral("dstfn"), name);
            for (const char *variant : {"img/thumb/", "img/large/"})
                WriteFileAtomically(media + QLatin1String(variant) + name, QByteArray(2048, 'j'));
        }
        WriteUTF8TextFile(root + QStringLiteral("medialib.xml"), catalogue.Generate(), true);
    }

    const QString &SiteFile() const { return FSiteFile; }

private:
    QTemporaryDir FDir;
    QString FSiteFile;
};

static TBenchSiteFolder &benchFolder()
{
    static TBenchSiteFolder folder;
    return folder;
}

// Opening with the data: read, parse, topic list, theme, media library, site fields, contacts,
// users and the collection of unreferenced files.
static void BM_Site_OpenWithData(benchmark::State &state)
{
    const QString file = benchFolder().SiteFile();
    for (auto _ : state) {
        TQxSite site(file, true);
        benchmark::DoNotOptimize(site.FTopicList->Count());
    }
    state.SetLabel("200 topics, 25,000 paragraphs, 2,000 media");
}
BENCHMARK(BM_Site_OpenWithData)->Unit(benchmark::kMillisecond);

// A full save: the document written atomically with its backup, then everything that changed,
// the snapshots dropped and the unreferenced files collected.
static void BM_Site_Save(benchmark::State &state)
{
    TQxSite site(benchFolder().SiteFile(), true);
    for (auto _ : state) {
        site.SetModified(true);
        if (!site.Save(false)) {
            state.SkipWithError("the site could not be written");
            break;
        }
    }
    state.SetLabel("200 topics, 25,000 paragraphs, 2,000 media");
}
BENCHMARK(BM_Site_Save)->Unit(benchmark::kMillisecond);

// The collection alone: the walk of the whole document and the sweep of the media folders.
static void BM_Site_GarbageCollect(benchmark::State &state)
{
    TQxSite site(benchFolder().SiteFile(), true);
    for (auto _ : state)
        site.GarbageCollect();
    state.SetLabel("200 topics, 25,000 paragraphs, 2,000 media");
}
BENCHMARK(BM_Site_GarbageCollect)->Unit(benchmark::kMillisecond);
