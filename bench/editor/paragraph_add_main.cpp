// Adding a text paragraph after the current one as the user meets it in the design view: from
// the handler's entry (the add dialog answered at once by a stand-in, the paragraph made and
// written, the topic marked modified) through the scripts sent to the page, until the page shows
// the new paragraph (the callback of a probe sent after them finds it). A site of 200 pages; the
// paragraphs are added on pages spread over the site. Prints p50 and p95 and the share of the
// work before the page has run the scripts.
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "editor/dialogs/uqxAddParagraph.h"
#include "editor/paragraph/fqxFrameBrick.h"
#include "editor/uqxEditorHooks.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "support/BenchBrowser.h"
#include "support/BenchBuildSite.h"
#include "support/BenchDesignView.h"
#include "support/BenchFigures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kWaitMs = 10000;

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir dataDir;
    PrepareBrowserBench(dataDir);
    QApplication app(argc, argv);

    QTemporaryDir siteDir;
    constexpr int kPages = 200, kPagesUsed = 4, kRuns = 25;
    std::vector<double> total, handler;
    try {
        TBenchDesignView design(siteDir.path(), kPages);
        TQxFrameBrick &brick = design.brick;
        // The dialog's answer: a text paragraph after the selected one.
        const TQxEditorHookScope hooks;
        EditorHooks().DialogAddParagraph = [](const TQxDialogAddParagraphArgs &) {
            TQxDialogAddParagraphResult result;
            result.ModalResult = mrOK;
            result.Values.FParagTitle = AddParagraphTitle(u"A new paragraph"_s);
            result.Values.FParagText = AddParagraphText(u"Its text."_s, QString());
            result.Values.rbtText = true;
            result.Values.rbtParagPos0 = false;
            result.Values.rbtParagPos2 = false;
            return result;
        };

        const QList<TQxTopic *> pages = design.SpreadPages(kPagesUsed);
        if (pages.isEmpty())
            return 1;
        std::printf("site: %d pages; %d paragraphs added over %d pages\n", kPages,
                    kRuns * kPagesUsed, kPagesUsed);
        for (TQxTopic *topic : pages) {
            TXMLTag *item = topic->Item_GetEnabledItems().value(0);
            TXMLTag *para = topic->Item_GetBrickVals(item).value(0);
            if (!design.Load(topic, kWaitMs, item, para))
                return 1;
            QElapsedTimer timer;
            for (int i = 0; i < kRuns; ++i) {
                TXMLTag *before = brick.FBrickVal;
                timer.start();
                brick.sbtAddBrickClick(brick.sbtAddBrick);
                const qint64 sent = timer.nsecsElapsed();
                TXMLTag *added = brick.FBrickVal;
                if (!added || added == before || topic->BrickVal_GetPrevious(added) != before) {
                    std::fprintf(stderr, "no paragraph was added after the current one\n");
                    return 1;
                }
                const QString probe = u"document.getElementById("_s +
                                      EncodeJSONString(topic->BrickVal_GetUId(added)) +
                                      u")!==null"_s;
                QVariant shown;
                if (!RunAndWait(design.page, probe, kWaitMs, &shown) || !shown.toBool()) {
                    std::fprintf(stderr, "the new paragraph is not in the page\n");
                    return 1;
                }
                const qint64 end = timer.nsecsElapsed();
                total.push_back(double(end) / 1e6);
                handler.push_back(double(sent) / 1e6);
            }
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    double h = 0, t = 0;
    for (size_t i = 0; i < total.size(); ++i) {
        h += handler[i];
        t += total[i];
    }
    PrintFigures("%-16s n=%zu p50_ms: %.1f p95_ms: %.1f max_ms: %.1f handler p50_ms: %.1f "
                 "handler share: %.0f%%\n",
                 "add paragraph", total.size(), Percentile(total, 0.5), Percentile(total, 0.95),
                 *std::max_element(total.begin(), total.end()), Percentile(handler, 0.5),
                 100.0 * h / t);
    return 0;
}
