// The theme editor's element tree as the user meets it in the topics step: an element chosen in
// the tree until its property pages are filled, and a style edit of the chosen element until the
// design page shows it (read back by a script in the page, which runs after the edit's own
// script). A site of 200 pages on the default layout; 40 choices over eight elements and 40
// colour edits of the menu. Prints p50 and p95 of both.
#include "SharedUni/sNKIniFiles.h"
#include "editor/theme/fqxThemeTree.h"
#include "editor/topics/fqxMainFrameTopics.h"
#include "editor/topics/uqxDesignWebPage.h"
#include "model/uqxMainServices.h"
#include "model/uqxSite.h"
#include "support/BenchBrowser.h"
#include "support/BenchBuildSite.h"
#include "support/BenchFigures.h"
#include "theme/uqxTheme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QVariant>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Opens a generated site in a visible topics step, waits for its first design page, then measures
// two loops one after the other. A choice is timed until the call returns, and a fill counter
// shows that pages were filled within it. An edit is timed until a script in the page reports the
// new colour, so it includes the round trip to the page. A miss in either loop ends the program
// before the figures are printed.
constexpr int kWaitMs = 10000;

// Sees only a signal emitted after the call, so it must start before control returns to the event
// loop. The lambda writes to a local variable, hence the disconnect before returning. False means
// the page did not report in time.
bool WaitForPage(TQxMainFrameTopics &frame, int ms)
{
    bool loaded = false;
    const QMetaObject::Connection done = QObject::connect(
        &frame, &TQxMainFrameTopics::DesignPageCompleted, [&loaded] { loaded = true; });
    WaitUntil([&loaded] { return loaded; }, ms);
    QObject::disconnect(done);
    return loaded;
}

// A theme made from a template has the default layout; the bench site's theme has none.
void UseDefaultLayout(TQxTheme &theme)
{
    if (!theme.FHtmlIni || !theme.FHtmlIni->ReadSection(u"Layout"_s).isEmpty())
        return;
    for (const QString &line : TQxTheme::DefaultLayoutText().split(u"\r\n"_s)) {
        // Splits at the first equals sign, so a value may hold more of them: "a=b=c" gives key "a"
        // and value "b=c". Lines without one, or with nothing before it, are skipped.
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0)
            theme.FHtmlIni->WriteString(u"Layout"_s, line.left(equals), line.mid(equals + 1));
    }
}

// The values must not be empty, as the largest one is dereferenced. The name becomes the prefix of
// each line, as in choice_p50_ms.
void Print(const char *what, const std::vector<double> &ms)
{
    PrintFigures("%s_p50_ms: %.2f\n%s_p95_ms: %.2f\n%s_max_ms: %.2f\n", what, Percentile(ms, 0.5),
                 what, Percentile(ms, 0.95), what, *std::max_element(ms.begin(), ms.end()));
}

} // namespace

int main(int argc, char **argv)
{
    // Declared before the application, so the directory is removed only after the application
    // object is gone.
    QTemporaryDir dataDir;
    PrepareBrowserBench(dataDir);
    QApplication app(argc, argv);

    QTemporaryDir siteDir;
    constexpr int kPages = 200, kRuns = 40;
    const QString elements[] = {u"menu"_s,  u"slider"_s,   u"logo"_s,      u"searchbox"_s,
                                u"topic"_s, u"sharebox"_s, u"footerfat"_s, u"page"_s};
    std::vector<double> choices, edits;
    try {
        const QString siteFile =
            WriteBenchBuildSite(siteDir.path(), MakeBenchBuildContent(kPages, 1));
        TQxSite site(siteFile, true);
        QxMainServices().FCurrentSite = &site;
        if (!site.FNewTheme) {
            std::fprintf(stderr, "the site has no theme\n");
            return 1;
        }
        UseDefaultLayout(*site.FNewTheme);
        {
            TQxMainFrameTopics frame;
            frame.resize(1280, 800);
            frame.show();
            frame.OnActivate(true, 1);
            if (!WaitForPage(frame, kWaitMs)) {
                std::fprintf(stderr, "no load_complete from the first page\n");
                return 1;
            }
            frame.SetThemeEditMode(false, false);
            std::printf("site: %d pages; tree: %d top nodes; %d choices, %d style edits\n", kPages,
                        frame.FThemeTree->FModel->rowCount(), kRuns, kRuns);

            QElapsedTimer timer;
            for (int i = 0; i < kRuns; ++i) {
                // Forty runs over eight elements choose each one five times, and no element twice
                // in a row.
                const QString &id = elements[i % std::size(elements)];
                const int fills = frame.FElementFills;
                timer.start();
                frame.SetThmCurrSelector(id);
                choices.push_back(double(timer.nsecsElapsed()) / 1e6);
                // An unchanged counter means the choice did no filling, and its time would say
                // nothing about the property pages.
                if (frame.FElementFills == fills) {
                    std::fprintf(stderr, "choosing %s filled no pages\n", qPrintable(id));
                    return 1;
                }
            }

            frame.SetThmCurrSelector(u"menu"_s);
            const QString selector = frame.GetSelectedElementSelector();
            // Built once, outside the timing, since the menu stays selected through all edits.
            const QString probe =
                u"getComputedStyle(document.querySelector('"_s + selector + u"')).color"_s;
            for (int i = 0; i < kRuns; ++i) {
                // Each run has its own colour, so the one left by the previous edit cannot pass
                // the check. Run 0 sets #10ef80 and expects rgb(16, 239, 128), the form in which a
                // computed style gives an opaque colour; run 39 sets #d32c80. Beyond 48 runs the
                // shade would pass 255.
                const int shade = 16 + i * 5;
                const QString colour = u"#%1%2%3"_s.arg(shade, 2, 16, QLatin1Char('0'))
                                           .arg(255 - shade, 2, 16, QLatin1Char('0'))
                                           .arg(128, 2, 16, QLatin1Char('0'));
                const QString shown = u"rgb(%1, %2, 128)"_s.arg(shade).arg(255 - shade);
                timer.start();
                frame.SetSelectedElementStyle(u"color"_s, colour);
                QVariant value;
                if (!RunAndWait(frame.PreviewPage(), probe, kWaitMs, &value) ||
                    value.toString() != shown) {
                    std::fprintf(stderr, "the page shows %s instead of %s\n",
                                 qPrintable(value.toString()), qPrintable(shown));
                    return 1;
                }
                edits.push_back(double(timer.nsecsElapsed()) / 1e6);
            }
            frame.OnBeforeClose();
        }
        // The inner block has destroyed the frame by now, and the site still exists, so the global
        // pointer is cleared before the site it points to goes away.
        QxMainServices().FCurrentSite = nullptr;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    Print("choice", choices);
    Print("style_edit", edits);
    return 0;
}
