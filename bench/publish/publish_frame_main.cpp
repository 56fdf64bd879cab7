// The window's liveliness during a publication: the 200-topic bench site published over FTPS to a
// loopback pure-ftpd by a click on "Publish full website" of the publish step, in the main
// window. A 5 ms timer measures the longest time the event loop did not run, separately while
// the site is generated (the window disabled behind the build progress) and while the console
// transfers it (the window live, Stop and the elapsed time working). Target: the longest stall
// of the transfer under 100 ms.
//
// Needs root (pure-ftpd chroots its user). Run: build-bench/bin/zanvo_publish_frame_bench
#include "app/fqxDialogSME.h"
#include "app/fqxMainForm.h"
#include "app/uqxDataModule.h"
#include "model/uqxDirectories.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "steps/publish/fqxMainFrameEnd.h"
#include "steps/publish/uqxWinSCP.h"
#include "support/BenchBuildSite.h"
#include "support/BenchFigures.h"
#include "support/TransferHosts.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <exception>

namespace {

int FilesBelow(const QString &folder)
{
    int count = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++count;
    }
    return count;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The settings and the site go to a folder of the bench's own, never to the user's.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/.cache")).toUtf8());
    QApplication app(argc, argv);

    FtpHost host(home.path() + QStringLiteral("/host"), FtpHost::Tls::Required);
    if (!host.ok()) {
        std::printf("skipped: %s\n", qPrintable(host.skipReason()));
        return 0;
    }
    const QString www = host.makeFolder(QStringLiteral("www"));

    double generationStall = 0, transferStall = 0, total = 0;
    QString generationWhere, transferWhere;
    qint64 ticks = 0;
    bool success = false;
    try {
        const QString siteFile = WriteBenchBuildSite(home.path() + QStringLiteral("/site"),
                                                     MakeBenchBuildContent(200, 1));
        CreateDataModule1();
        RegisterStepFrame(50, [](QWidget *owner) -> TQxCustomMainForm * {
            return new TQxMainFrameEnd(owner);
        });
        TQxMainForm form;
        TQxProgramFolders folders;
        folders.ProgramDir = form.ProgramDir();
        folders.DataDir = form.DataDir();
        folders.WritableDir = home.path() + QStringLiteral("/data/");
        folders.SettingsFile = home.path() + QStringLiteral("/Zanvo.ini");
        folders.SitesDir = home.path() + QStringLiteral("/");
        QDir().mkpath(folders.WritableDir);
        form.SetProgramFolders(folders);
        form.CreateSteps();
        form.resize(1280, 800);
        form.show();
        auto *frame = qobject_cast<TQxMainFrameEnd *>(form.FramePtrFromFrameID(50));
        if (!frame || !form.OpenSite(siteFile, false, false, false)) {
            std::fprintf(stderr, "no publish step or no site\n");
            return 1;
        }
        TQxSite &site = *QxMainServices().FCurrentSite;
        QxSettings::Set(site, TQxSite::kRowHostName, QStringLiteral("<Customize>"));
        QxSettings::Set(site, TQxSite::kRowHostFTPServer,
                        QStringLiteral("127.0.0.1:%1/www").arg(host.port()));
        QxSettings::Set(site, TQxSite::kRowHostLogin, host.login());
        QxSettings::Set(site, TQxSite::kRowHostFTPServerMode, 1);
        site.SetHostPassword(host.password());
        // The user confirmed the certificate the host shows.
        site.SetHostTrustedIdentities(
            ProbeHostIdentity(host.address(QStringLiteral("ftps"))).fingerprints.join(u' '));
        site.SetISAdminPassword(QStringLiteral("bench back office"));
        site.SetIServCap(QStringLiteral("php"), icvYes);
        site.SetIServCap(QStringLiteral("phpmail"), icvYes);
        if (!site.Save()) {
            std::fprintf(stderr, "the site could not be saved\n");
            return 1;
        }
        frame->FAsk = [](const QString &, TQxPublication::TCheckId) { return int(mrYes); };
        form.GotoFrame(50, 2);
        QCoreApplication::processEvents();

        QElapsedTimer clock;
        qint64 last = 0;
        QTimer probe;
        probe.setInterval(5);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            const double gap = double(now - last) / 1e6;
            last = now;
            ++ticks;
            const bool transfer =
                frame->CardPanelPublish->currentWidget() == frame->cpnlPublishDetails;
            double &stall = transfer ? transferStall : generationStall;
            if (gap > stall) {
                stall = gap;
                // The log's last line tells which part of the run held the loop.
                (transfer ? transferWhere : generationWhere) =
                    frame->mmoFTPLog->document()->lastBlock().text();
            }
        });
        clock.start();
        probe.start();
        frame->sbtPublishAll->click();
        probe.stop();
        total = double(clock.nsecsElapsed()) / 1e9;
        success = QxSettings::Get(site, TQxSite::kRowHostPublishSucceeded);
        std::printf("published: %s; files on the host: %d\n", success ? "yes" : "no",
                    FilesBelow(www));
        form.CloseSite(true);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    PrintFigures("total_s: %.1f\ntimer_ticks: %lld\n", total, static_cast<long long>(ticks));
    PrintFigures("generation_longest_stall_ms: %.1f\ntransfer_longest_stall_ms: %.1f\n",
                 generationStall, transferStall);
    std::printf("transfer target under 100 ms: %s\n", transferStall < 100 ? "met" : "missed");
    std::printf("longest transfer stall after the log line: %s\n", qPrintable(transferWhere));
    return success ? 0 : 1;
}
