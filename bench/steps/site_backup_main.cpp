// The backup of the bench site (200 topics, 2,000 pictures in two sizes) into a ".wga" archive,
// side by side with "zip -1 -r" of the same folder, in one run: p50 of each over the runs and
// their ratio (target: at most 1.5).
//   zanvo_site_backup_bench [RUNS]   (default 7)
#include "model/uqxSite.h"
#include "support/BenchFigures.h"
#include "support/BenchSiteFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

static double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Backs the folder up and zips it with "zip -1 -r", runs times each, and prints the figures.
static bool Measure(const char *what, const QString &site, const QString &out, int runs)
{
    std::vector<double> ours, reference;
    qint64 oursSize = 0, referenceSize = 0;
    for (int run = 0; run < runs; ++run) {
        const QString archive = out + QStringLiteral("bench.wga");
        const QString zipped = out + QStringLiteral("bench.zip");
        QFile::remove(archive);
        QFile::remove(zipped);

        QElapsedTimer timer;
        timer.start();
        const QString error =
            TQxSite::BackupSite(archive, QString(), site, QString(), {}, {}, QString());
        ours.push_back(timer.nsecsElapsed() / 1e6);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "backup failed: %s\n", qPrintable(error));
            return false;
        }

        QProcess zip;
        zip.setWorkingDirectory(site);
        timer.restart();
        zip.start(QStringLiteral("zip"), {QStringLiteral("-1"), QStringLiteral("-r"),
                                          QStringLiteral("-q"), zipped, QStringLiteral(".")});
        if (!zip.waitForFinished(-1) || zip.exitCode() != 0) {
            std::fprintf(stderr, "zip failed\n");
            return false;
        }
        reference.push_back(timer.nsecsElapsed() / 1e6);
        oursSize = QFileInfo(archive).size();
        referenceSize = QFileInfo(zipped).size();
    }
    const double a = Median(ours), b = Median(reference);
    PrintFigures("%s: site backup p50 %.1f ms (%lld bytes), zip -1 -r p50 %.1f ms (%lld bytes), "
                 "ratio %.2f over %d runs\n",
                 what, a, static_cast<long long>(oursSize), b,
                 static_cast<long long>(referenceSize), b > 0 ? a / b : 0, runs);
    return true;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 7;
    QTemporaryDir work;
    const QString site = work.path() + QStringLiteral("/site/");
    const QString out = work.path() + QStringLiteral("/out/");
    QDir().mkpath(site);
    QDir().mkpath(out);
    WriteBenchSiteFolder(site);

    if (!Measure("bench pictures", site, out, runs))
        return 1;
    // The bench pictures are repeated bytes; real photographs do not compress, so the same site
    // is measured again with pictures of random bytes.
    QRandomGenerator noise(13);
    for (const char *variant : {"Design/_media/img/thumb/", "Design/_media/img/large/"}) {
        const QString folder = site + QLatin1String(variant);
        for (const QString &name : QDir(folder).entryList(QDir::Files)) {
            QByteArray bytes(8192, 0);
            noise.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
            QFile file(folder + name);
            if (file.open(QIODevice::WriteOnly))
                file.write(bytes);
        }
    }
    if (!Measure("photo-like pictures", site, out, runs))
        return 1;
    return 0;
}
