// Builds a site in a fresh process, as a user's preview or publication does, and tells what it
// cost:
//   zanvo_build_site SITE MODE [DST]
// SITE is the site folder or its "site13.xml"; MODE "preview" or "publish"; DST the output
// folder (the mode's own folder of the site when left out). Every line of the output is
// "key: value" and the keys stay as they are: bench/site-build/run and the tests read them.
// The exit code is 0 after a complete build, 1 when the build failed or left topics out, 2 on a
// wrong call.

#include "SharedUni/sNKProgress.h"
#include "SharedUni/sNKUtilsOS.h"
#include "generator/site/uqxSiteBuild.h"
#include "model/uqxSite.h"
#include "support/BenchFigures.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <sched.h>
#include <sys/resource.h>

namespace {

double Seconds(const timeval &t)
{
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

struct TOutputTree
{
    qint64 Files = 0;
    qint64 Bytes = 0;
    // The pages: HTML and PHP files outside the asset folders ("_frame", "_scripts" ...), whose
    // names begin with "_" and whose "index.html" files only guard them.
    qint64 Pages = 0;
};

TOutputTree Measure(const QString &folder)
{
    TOutputTree tree;
    const QString root = QDir(folder).absolutePath() + u'/';
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        ++tree.Files;
        tree.Bytes += info.size();
        const QString relative = info.absoluteFilePath().mid(root.size());
        const QString suffix = info.suffix().toLower();
        if (!relative.startsWith(u'_') &&
            (suffix == QLatin1String("html") || suffix == QLatin1String("php")))
            ++tree.Pages;
    }
    return tree;
}

// The processors this process may run on, as nproc counts them.
int ProcessorCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof(set), &set) == 0 ? CPU_COUNT(&set) : 0;
}

bool IsJpegPhase(const QString &name)
{
    return name.contains(QLatin1String("jpeg"), Qt::CaseInsensitive) ||
           name.contains(QLatin1String("jpg"), Qt::CaseInsensitive);
}

} // namespace

int main(int argc, char **argv)
{
    // The benchmarks measure memory handling as the program does it.
    SetUpProgramHeap();
    // The build draws theme pictures and measures text: it needs a GUI application, and no
    // screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program's own writable folder (log, temporary files) stays out of the user's home
    // unless the caller chose one.
    QTemporaryDir dataDir;
    if (qEnvironmentVariableIsEmpty("ZANVO_DATA_DIR"))
        qputenv("ZANVO_DATA_DIR", dataDir.path().toLocal8Bit());
    QGuiApplication app(argc, argv);
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: zanvo_build_site SITE preview|publish [DST]\n");
        return 2;
    }
    QString siteFile = QString::fromLocal8Bit(argv[1]);
    if (QFileInfo(siteFile).isDir())
        siteFile = QDir(siteFile).filePath(QStringLiteral("site13.xml"));
    const QString mode = QString::fromLocal8Bit(argv[2]);
    if (mode != QLatin1String("preview") && mode != QLatin1String("publish")) {
        std::fprintf(stderr, "zanvo_build_site: MODE is preview or publish\n");
        return 2;
    }
    if (!QFileInfo(siteFile).isFile()) {
        std::fprintf(stderr, "zanvo_build_site: no site at %s\n", qPrintable(siteFile));
        return 2;
    }
    const QString dst =
        argc == 4 ? QDir(QString::fromLocal8Bit(argv[3])).absolutePath() : QString();

    std::printf("site: %s\nmode: %s\n", qPrintable(siteFile), qPrintable(mode));
    TNKSilentProgress progress;
    TQxSiteBuildReport report;
    bool built = false;
    QString output;
    QElapsedTimer timer;
    qint64 openNs = 0;
    qint64 buildNs = 0;
    std::unique_ptr<TQxSite> opened;
    try {
        timer.start();
        opened = std::make_unique<TQxSite>(siteFile, true);
        TQxSite &site = *opened;
        openNs = timer.nsecsElapsed();
        output = !dst.isEmpty()                     ? dst
                 : mode == QLatin1String("publish") ? site.FDirOutputPublish
                                                    : site.FDirOutputPreview;
        timer.restart();
        built = site.GenerateSite(mode, progress, dst, &report);
        buildNs = timer.nsecsElapsed();
    } catch (const std::exception &e) {
        std::printf("error: %s\n", e.what());
    }
    rusage self{};
    rusage children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    const double user = Seconds(self.ru_utime) + Seconds(children.ru_utime);
    const double sys = Seconds(self.ru_stime) + Seconds(children.ru_stime);
    const TOutputTree tree = output.isEmpty() ? TOutputTree() : Measure(output);
    const double wall = double(buildNs) / 1e9;

    std::printf("output: %s\n", qPrintable(output));
    std::printf("result: %s\n", built ? "built" : "failed");
    PrintFigures("open_s: %.3f\n", double(openNs) / 1e9);
    PrintFigures("wall_s: %.3f\n", wall);
    // The whole process's CPU time, the opening included.
    PrintFigures("user_s: %.3f\nsys_s: %.3f\ncpu_s: %.3f\n", user, sys, user + sys);
    std::printf("pages: %lld\n", (long long)tree.Pages);
    PrintFigures("pages/s: %.1f\n", wall > 0 ? double(tree.Pages) / wall : 0.0);
    std::printf("peak_rss_kib: %ld\n", self.ru_maxrss);
    std::printf("files: %lld\nbytes: %lld\n", (long long)tree.Files, (long long)tree.Bytes);
    std::printf("nproc: %d\n", ProcessorCount());
    // Phases as the build names them (one per language where the build runs them per language;
    // a name met twice is summed); the picture recompression phases come apart, after the
    // others, as they depend on the pictures only.
    std::vector<QString> order;
    std::map<QString, qint64> phases;
    for (const TQxSiteBuildReport::TPhase &phase : report.Phases) {
        if (!phases.count(phase.Name))
            order.push_back(phase.Name);
        phases[phase.Name] += phase.Nanoseconds;
    }
    for (const bool jpeg : {false, true})
        for (const QString &name : order)
            if (IsJpegPhase(name) == jpeg)
                PrintFigures("%sphase %s ms: %.1f\n", jpeg ? "jpeg " : "", qPrintable(name),
                             double(phases[name]) / 1e6);
    for (const QString &topic : std::as_const(report.FailedTopics))
        std::printf("failed topic: %s\n", qPrintable(topic));
    for (const QString &page : std::as_const(report.UnwrittenPages))
        std::printf("unwritten page: %s\n", qPrintable(page));
    // The site is saved after the figures, as the program saves it when the user goes on: the
    // next build finds what this one kept (the back-office password's hash that a new site's
    // first publication makes).
    if (opened && built && opened->Modified() && !opened->Save(false))
        std::printf("error: the site could not be saved\n");
    std::fflush(stdout);
    return built && report.FailedTopics.isEmpty() && report.UnwrittenPages.isEmpty() ? 0 : 1;
}
