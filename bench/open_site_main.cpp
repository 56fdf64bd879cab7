// Opens the bench site in a fresh process, as a user's first opening does, and tells how long
// it took and the process's peak memory against the size of the site document:
//   zanvo_open_site FOLDER   (an empty or missing folder is filled with the site first)
// Run it twice: the first run only writes the site.

#include "SharedUni/sNKUtilsOS.h"
#include "model/uqxSite.h"
#include "model/uqxTopicList.h"
#include "support/BenchFigures.h"
#include "support/BenchSiteFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <malloc.h>
#include <sys/resource.h>

static long peakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A line of /proc/self/status in KiB ("VmRSS", "VmHWM"); 0 when it cannot be read.
static long statusKiB(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Starts the peak memory of /proc/self/status anew from the memory in use now.
static void resetPeak()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

int main(int argc, char **argv)
{
    // The benchmarks measure memory handling as the program does it.
    SetUpProgramHeap();
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: zanvo_open_site FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString siteFile = folder + QStringLiteral("/site13.xml");
    if (!QFileInfo::exists(siteFile)) {
        QDir().mkpath(folder);
        WriteBenchSiteFolder(folder);
        std::printf("written: %s\n", qPrintable(siteFile));
        return 0;
    }
    const double documentMiB = double(QFileInfo(siteFile).size()) / (1024 * 1024);
    const long baseKiB = peakKiB();
    QElapsedTimer timer;
    timer.start();
    qint64 openMs = 0;
    {
        TQxSite site(siteFile, true);
        openMs = timer.elapsed();
        std::printf("topics: %d\n", int(site.FTopicList->Count()));
    }
    const qint64 closeMs = timer.elapsed() - openMs;
    const double peakMiB = double(peakKiB()) / 1024;
    const double grownMiB = double(peakKiB() - baseKiB) / 1024;
    // A second opening pays what the first one's freeing left to the heap.
    timer.restart();
    {
        TQxSite site(siteFile, true);
    }
    const qint64 reopenMs = timer.elapsed();
    PrintFigures(
        "document: %.1f MiB\nopen: %lld ms\nclose: %lld ms\nopen and close again: %lld ms\n",
        documentMiB, (long long)openMs, (long long)closeMs, (long long)reopenMs);
    PrintFigures("peak memory: %.1f MiB (%.1fx the document), %.1f MiB (%.1fx) above start\n",
                 peakMiB, peakMiB / documentMiB, grownMiB, grownMiB / documentMiB);
    // A save holds the opened site and what it writes at once.
    {
        TQxSite site(siteFile, true);
        // Heap left free by the opening would hide what the save takes.
        malloc_trim(0);
        resetPeak();
        const long openKiB = statusKiB("VmRSS");
        timer.restart();
        site.SetModified(true);
        const bool saved = site.Save(false);
        const qint64 saveMs = timer.elapsed();
        const double saveMiB = double(statusKiB("VmHWM") - openKiB) / 1024;
        PrintFigures("save: %lld ms%s, peak memory above the opened site: %.1f MiB (%.1fx the "
                     "document)\n",
                     (long long)saveMs, saved ? "" : " (failed)", saveMiB, saveMiB / documentMiB);
    }
    return 0;
}
