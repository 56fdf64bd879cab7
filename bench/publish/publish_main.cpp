// The publication's transfer against bare lftp, and the inventory against cksum.
//
// 1. A site of 1,000 files (50 MB in 20 folders) published over FTPS to a loopback pure-ftpd, then
//    one file changed: SyncRemote (identity check, lftp's plan, the transfer, the inventory)
//    against a bare "lftp mirror -R --ignore-time" of the same tree into another folder of the
//    same host. Median of 5 runs each; the ratio should stay at or below 1.5.
// 2. ListPubFiles of 200 MB (200 files of 1 MB) against cksum of the same files. Median of 5.
//
// Needs root (pure-ftpd chroots its user). Run: build-bench/bin/zanvo_publish_bench
#include "SharedUni/sNKUtilsHttp.h"
#include "steps/publish/uqxWinSCP.h"
#include "support/TransferHosts.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// An odd count lets Median return a run that was really measured. The change step below rewrites
// page 3 + 20 * run, which exists among the 1,000 pages only while run stays below 50.
constexpr int kRuns = 5;

// Makes the parent folders, truncates an existing file and fills it with bytes that depend on the
// seed alone, so the same arguments give the same content in each run of the bench. False means
// the file could not be opened or took fewer bytes than asked.
bool WriteFile(const QString &path, qsizetype size, int seed)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray bytes(size, '\0');
    // Unsigned arithmetic wraps at 32 bits by design. The + 1 keeps seed 0 from starting at state
    // 0.
    quint32 state = quint32(seed) * 2654435761u + 1;
    for (qsizetype i = 0; i < size; ++i) {
        state = state * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a sequence repeat quickly: the
        // multiplier and the increment are both odd, so the lowest bit merely alternates.
        bytes[i] = char(state >> 24);
    }
    return file.write(bytes) == size;
}

// Takes a copy, so the caller's times keep their run order. The list must not be empty; of five
// values it returns index 2 after sorting, of an even count the upper of the middle two.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir work;
    if (!work.isValid())
        return 1;
    const QString root = work.path();

    FtpHost host(root + QStringLiteral("/host"), FtpHost::Tls::Required);
    if (!host.ok()) {
        // A host that cannot be set up counts as a skip with exit code 0, not as a failed bench.
        std::printf("skipped: %s\n", qPrintable(host.skipReason()));
        return 0;
    }
    SetHTTPCAFile(host.caFile());
    // Each side mirrors into a folder of its own. In a shared one the first to run would upload
    // the changed page and leave the other nothing to transfer.
    host.makeFolder(QStringLiteral("sync"));
    host.makeFolder(QStringLiteral("bare"));

    const QString site = root + QStringLiteral("/site/");
    // Page i lands in folder f(i % 20), 50 pages to a folder, so f3 holds pages 3, 23, 43 and so
    // on.
    for (int i = 0; i < 1000; ++i)
        if (!WriteFile(site + QStringLiteral("f%1/page%2.html").arg(i % 20).arg(i), 50 * 1024, i))
            return 1;
    const QString logs = root + QStringLiteral("/logs");
    const QString address = host.address(QStringLiteral("ftps"));

    QUrl url;
    url.setScheme(QStringLiteral("ftp"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(host.port());
    // The URL carries the login only. The password reaches lftp through LFTP_PASSWORD, which
    // --env-password makes it read, and so stays out of the command line.
    url.setUserName(host.login());
    // One arg call with three values replaces the markers in a single pass. Chained calls would
    // search the inserted values again, and a percent-encoded character in the URL could be taken
    // for a marker.
    const QString bare =
        QStringLiteral("set ftp:ssl-force yes; set ftp:ssl-protect-data yes; set ssl:ca-file %1; "
                       "open --env-password %2; mirror -R --ignore-time --no-perms %3 bare")
            .arg(host.caFile(), url.toString(), site);
    // A program run to its end, its output read and dropped.
    const auto runProgram = [](const QString &program, const QStringList &arguments,
                               const QString &password = {}) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (!password.isEmpty())
            environment.insert(QStringLiteral("LFTP_PASSWORD"), password);
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        // A program that does not start, or runs longer than ten minutes, gives -1, as does a
        // crash below; 0 therefore means a normal, successful end.
        if (!process.waitForFinished(600000))
            return -1;
        process.readAll();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    };
    const auto runBare = [&] {
        return runProgram(QStringLiteral("lftp"),
                          {QStringLiteral("--norc"), QStringLiteral("-c"), bare}, host.password());
    };
    const auto runSync = [&] {
        return SyncRemote(nullptr, address, site, QStringLiteral("sync"), logs,
                          QStringLiteral("size"), nullptr, 10000, {});
    };

    // The first publication of both.
    if (!runSync().success || runBare() != 0) {
        std::printf("the first publication failed\n");
        return 1;
    }
    std::vector<double> syncTimes, bareTimes;
    for (int run = 0; run < kRuns; ++run) {
        // Run 0 changes page 3, run 4 page 83. The size must change too, from 51,200 to 51,201 up
        // to 51,205 bytes, since a mirror that ignores times would not notice new content of equal
        // length.
        WriteFile(site + QStringLiteral("f3/page%1.html").arg(3 + 20 * run), 50 * 1024 + run + 1,
                  run + 5000);
        QElapsedTimer timer;
        timer.start();
        const TWinSCPSyncStatus status = runSync();
        syncTimes.push_back(timer.nsecsElapsed() / 1e6);
        // Exactly one line is expected for the one changed page; any other count ends the bench,
        // so that no different amount of work enters the median.
        if (!status.success || status.pubfiles.count(QStringLiteral("\r\n")) != 1) {
            std::printf("sync failed: %s\n", qPrintable(status.log));
            return 1;
        }
        timer.restart();
        // The bare folder still lacks this run's change, so lftp has the same single page to send.
        // Its time includes starting the process.
        if (runBare() != 0)
            return 1;
        bareTimes.push_back(timer.nsecsElapsed() / 1e6);
    }
    const double syncMs = Median(syncTimes), bareMs = Median(bareTimes);
    std::printf("1,000 files (50 MB), one changed, FTPS: SyncRemote %.0f ms, bare lftp mirror "
                "%.0f ms, ratio %.2f\n",
                syncMs, bareMs, syncMs / bareMs);

    const QString big = root + QStringLiteral("/big/");
    QStringList files;
    // Twenty files in each of ten folders. The absolute paths are kept so that a single cksum call
    // gets all of them.
    for (int i = 0; i < 200; ++i) {
        const QString file = big + QStringLiteral("d%1/file%2.bin").arg(i % 10).arg(i);
        if (!WriteFile(file, 1024 * 1024, i + 100))
            return 1;
        files.append(file);
    }
    std::vector<double> listTimes, cksumTimes;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        const QString inventory = ListPubFiles(big);
        listTimes.push_back(timer.nsecsElapsed() / 1e6);
        // One line per file: a shorter or longer inventory would make the comparison with cksum
        // meaningless.
        if (inventory.count(QStringLiteral("\r\n")) != 200)
            return 1;
        timer.restart();
        if (runProgram(QStringLiteral("cksum"), files) != 0)
            return 1;
        cksumTimes.push_back(timer.nsecsElapsed() / 1e6);
    }
    const double listMs = Median(listTimes), cksumMs = Median(cksumTimes);
    std::printf("inventory of 200 MB (200 files): ListPubFiles %.0f ms, cksum %.0f ms, ratio "
                "%.2f\n",
                listMs, cksumMs, listMs / cksumMs);
    // Exit code 2 tells a missed ratio, in either part, from a setup or transfer that failed,
    // which gives 1.
    return (syncMs / bareMs <= 1.5 && listMs / cksumMs <= 1.5) ? 0 : 2;
}
