// Writes a site for the site build benchmark:
//   zanvo_make_bench_site FOLDER PAGES LANGS [CONTENT.json]
// FOLDER must not hold a site yet; PAGES pages of plain text in ten sections, in LANGS languages
// (1 to 3). CONTENT.json, when given, receives the same content for the scripts that write the
// site for another generator (bench/hugo/).

#include "SharedUni/sNKUtilsOS.h"
#include "support/BenchBuildSite.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    SetUpProgramHeap();
    // The program's own writable folder (log, temporary files) stays out of the user's home
    // unless the caller chose one.
    QTemporaryDir dataDir;
    if (qEnvironmentVariableIsEmpty("ZANVO_DATA_DIR"))
        qputenv("ZANVO_DATA_DIR", dataDir.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    if (argc < 4 || argc > 5) {
        std::fprintf(stderr, "usage: zanvo_make_bench_site FOLDER PAGES LANGS [CONTENT.json]\n");
        return 2;
    }
    bool pagesOk = false;
    bool langsOk = false;
    const int pages = QString::fromLocal8Bit(argv[2]).toInt(&pagesOk);
    const int langs = QString::fromLocal8Bit(argv[3]).toInt(&langsOk);
    if (!pagesOk || !langsOk) {
        std::fprintf(stderr, "zanvo_make_bench_site: PAGES and LANGS are numbers\n");
        return 2;
    }
    try {
        const TBenchBuildContent content = MakeBenchBuildContent(pages, langs);
        const QString siteFile = WriteBenchBuildSite(QString::fromLocal8Bit(argv[1]), content);
        std::printf("site: %s\n", qPrintable(siteFile));
        if (argc == 5) {
            QFile json(QString::fromLocal8Bit(argv[4]));
            if (!json.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                json.write(BenchBuildContentJson(content)) < 0 || !json.flush()) {
                std::fprintf(stderr, "zanvo_make_bench_site: cannot write %s\n", argv[4]);
                return 1;
            }
            std::printf("content: %s\n", argv[4]);
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "zanvo_make_bench_site: %s\n", e.what());
        return 1;
    }
    return 0;
}
