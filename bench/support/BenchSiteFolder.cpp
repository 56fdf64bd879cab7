/*
 * Puts a complete large site on disk for the benchmarks. It builds the site document in memory,
 * hangs picture references on some of its paragraphs and writes it out, then writes the media
 * files and the medialib.xml that lists them. The photo-N.jpg names tie the two halves together,
 * so both loops must form them the same way.
 */
#include "support/BenchSiteFolder.h"

#include "SharedUni/sNKUtilsTextFile.h"
#include "support/BenchSiteDocument.h"

#include <QDir>

static constexpr int kMediaCount = 2000;

QString WriteBenchSiteFolder(const QString &rootFolder)
{
    const QString root = rootFolder + u'/';
    const QString siteFile = root + QStringLiteral("site13.xml");
    TXMLParser doc;
    BuildBenchSiteDocument(doc);
    // Every twelfth paragraph shows one of the pictures.
    int n = 0;
    TXMLTag *topics = doc.FindTag(QStringLiteral("site.topics"), true);
    for (TXMLTag *topic : topics->Children) {
        TXMLTag *items = topic->FindTag(QStringLiteral("data.items"), true);
        for (TXMLTag *item : items->Children) {
            for (TXMLTag *brick : item->FindTag(QStringLiteral("brickvals"), true)->Children) {
                // n is raised for skipped paragraphs too and is one ahead below: paragraph 0 gives
                // 1 / 12 = 0, so photo-0.jpg, and paragraph 12 gives 13 / 12 = 1. The 25,000
                // paragraphs make 2,084 references, so each of the 2,000 pictures is used and the
                // first 84 twice.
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
    WriteUTF8TextFile(siteFile, doc.Generate(), true);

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
        // The files are filler of 2,048 equal bytes, not pictures that can be decoded.
        for (const char *variant : {"img/thumb/", "img/large/"})
            WriteFileAtomically(media + QLatin1String(variant) + name, QByteArray(2048, 'j'));
    }
    WriteUTF8TextFile(root + QStringLiteral("medialib.xml"), catalogue.Generate(), true);
    return siteFile;
}
