// The sites step with 100 sites in its lists, each with its preview picture: the activation of
// the step (both lists filled from the main window's lists, the selection and its preview), and
// the drawing of the entries the recent list shows (the list rendered into a picture), the
// first time with every picture read and then from the pictures kept. Prints p50 and p95.
#include "app/fqxMainForm.h"
#include "app/uqxDataModule.h"
#include "model/uqxDirectories.h"
#include "steps/sites/fqxMainFrameStart.h"
#include "steps/sites/uqxSiteListDelegate.h"
#include "support/BenchBrowser.h"
#include "support/BenchFigures.h"
#include "support/BenchSiteList.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPixmap>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <vector>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The settings and the sites go to a folder of the bench's own, never to the user's.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/.cache")).toUtf8());
    QApplication app(argc, argv);

    constexpr int kSites = 100, kRuns = 50;
    std::vector<double> activations, draws;
    double firstDraw = 0;
    int visible = 0;
    try {
        const QString sites = home.path() + QStringLiteral("/sites");
        QDir().mkpath(sites);
        WriteBenchSiteList(sites, kSites, true);
        CreateDataModule1();
        RegisterStepFrame(
            10, [](QWidget *owner) -> TQxCustomMainForm * { return new TQxMainFrameStart(owner); });
        TQxMainForm form;
        TQxProgramFolders folders;
        folders.ProgramDir = form.ProgramDir();
        // The icons come from the program's data tree; what the program writes goes to the
        // bench's folder.
        folders.DataDir = form.DataDir();
        folders.WritableDir = home.path() + QStringLiteral("/data/");
        folders.SettingsFile = home.path() + QStringLiteral("/Zanvo.ini");
        folders.SitesDir = sites + u'/';
        QDir().mkpath(folders.WritableDir);
        form.SetProgramFolders(folders);
        form.CreateSteps();
        form.resize(1280, 800);
        form.show();
        auto *frame = qobject_cast<TQxMainFrameStart *>(form.FramePtrFromFrameID(10));
        if (!frame) {
            std::fprintf(stderr, "no sites step\n");
            return 1;
        }
        form.GotoFrame(10, 99);
        QCoreApplication::processEvents();
        QListWidget *list = frame->lbxMRU;
        std::printf("sites: %d recent, %d former; item height %d px\n", list->count(),
                    frame->lbxSiteList->count(), TQxSiteListDelegate::ItemHeight());
        visible = list->viewport()->height() / TQxSiteListDelegate::ItemHeight() + 1;
        if (list->count() < kSites) {
            std::fprintf(stderr, "the recent list holds %d sites\n", list->count());
            return 1;
        }
        QElapsedTimer timer;
        for (int run = 0; run < kRuns; ++run) {
            timer.start();
            frame->OnActivate(true, 99);
            activations.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        QPixmap pixmap(list->viewport()->size());
        // The first drawing reads the pictures of the entries shown.
        auto *reader = new TQxSiteListDelegate(frame);
        reader->FState = frame->FDelegate->FState;
        list->setItemDelegate(reader);
        timer.start();
        list->viewport()->render(&pixmap);
        firstDraw = double(timer.nsecsElapsed()) / 1e6;
        for (int run = 0; run < kRuns; ++run) {
            timer.start();
            list->viewport()->render(&pixmap);
            draws.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        list->setItemDelegate(frame->FDelegate);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    std::printf("runs: %d; entries drawn per run: about %d\n", kRuns, visible);
    PrintFigures("activation_p50_ms: %.1f\nactivation_p95_ms: %.1f\n", Percentile(activations, 0.5),
                 Percentile(activations, 0.95));
    PrintFigures("draw_first_ms: %.1f\ndraw_p50_ms: %.1f\ndraw_p95_ms: %.1f\n", firstDraw,
                 Percentile(draws, 0.5), Percentile(draws, 0.95));
    return 0;
}
