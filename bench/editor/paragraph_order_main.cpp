// The paragraph commands that change the page's order as the user meets them in the design view:
// the page's quick duplicate and a move one place down or up, from the handler's entry (the
// document changed, the topic marked modified) through the scripts sent to the page, until the
// page has run them (the callback of a script sent after them finds the change done). A site of
// 200 pages; the commands run on the first paragraphs of pages spread over the site. Prints p50
// and p95 per command and the share of the work before the scripts are sent.
#include "SharedUni/sNKUtilsHTML.h"
#include "editor/paragraph/fqxFrameBrick.h"
#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"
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

struct TCommand
{
    const char *name;
    std::vector<double> total, handler;
};

void Print(const TCommand &c)
{
    double h = 0, t = 0;
    for (size_t i = 0; i < c.total.size(); ++i) {
        h += c.handler[i];
        t += c.total[i];
    }
    PrintFigures("%-16s n=%zu p50_ms: %.1f p95_ms: %.1f max_ms: %.1f handler p50_ms: %.1f "
                 "handler share: %.0f%%\n",
                 c.name, c.total.size(), Percentile(c.total, 0.5), Percentile(c.total, 0.95),
                 *std::max_element(c.total.begin(), c.total.end()), Percentile(c.handler, 0.5),
                 100.0 * h / t);
}

// Whether the element of id a comes before the element of id b in the page.
QString Before(const QString &a, const QString &b)
{
    return u"(function(){var a=document.getElementById("_s + EncodeJSONString(a) +
           u"),b=document.getElementById("_s + EncodeJSONString(b) +
           u");return !!(a&&b&&(a.compareDocumentPosition(b)&4));})()"_s;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir dataDir;
    PrepareBrowserBench(dataDir);
    QApplication app(argc, argv);

    QTemporaryDir siteDir;
    constexpr int kPages = 200, kPagesUsed = 4, kRuns = 25;
    TCommand duplicate{"quick duplicate", {}, {}};
    TCommand move{"move", {}, {}};
    try {
        TBenchDesignView design(siteDir.path(), kPages);
        TQxFrameBrick &brick = design.brick;

        const QList<TQxTopic *> pages = design.SpreadPages(kPagesUsed);
        if (pages.isEmpty())
            return 1;
        std::printf("site: %d pages; %d quick duplicates and %d moves over %d pages\n", kPages,
                    kRuns * kPagesUsed, kRuns * kPagesUsed, kPagesUsed);
        for (TQxTopic *topic : pages) {
            TXMLTag *item = topic->Item_GetEnabledItems().value(0);
            TXMLTag *para = topic->Item_GetBrickVals(item).value(0);
            // A second paragraph to move over.
            if (topic->Item_GetBrickVals(item).size() < 2)
                topic->BrickVal_Duplicate(para, u"insert"_s);
            if (!design.Load(topic, kWaitMs, item, para))
                return 1;
            QElapsedTimer timer;
            for (int i = 0; i < kRuns; ++i) {
                timer.start();
                brick.sbtDupBrickClick();
                const qint64 sent = timer.nsecsElapsed();
                TXMLTag *copy = topic->BrickVal_GetNext(para);
                const QString probe =
                    u"document.getElementById("_s +
                    EncodeJSONString(copy ? topic->BrickVal_GetUId(copy) : QString()) +
                    u")!==null"_s;
                QVariant shown;
                if (!copy || !RunAndWait(design.page, probe, kWaitMs, &shown) || !shown.toBool()) {
                    std::fprintf(stderr, "the copy is not in the page\n");
                    return 1;
                }
                const qint64 end = timer.nsecsElapsed();
                duplicate.total.push_back(double(end) / 1e6);
                duplicate.handler.push_back(double(sent) / 1e6);
            }
            for (int i = 0; i < kRuns; ++i) {
                const bool down = i % 2 == 0;
                TXMLTag *neighbour =
                    down ? topic->BrickVal_GetNext(para) : topic->BrickVal_GetPrevious(para);
                if (!neighbour) {
                    std::fprintf(stderr, "no neighbour to move over\n");
                    return 1;
                }
                const QString a = topic->BrickVal_GetUId(para);
                const QString b = topic->BrickVal_GetUId(neighbour);
                timer.start();
                if (down)
                    brick.sbtMoveBrickDownClick(brick.sbtMoveBrickDown);
                else
                    brick.sbtMoveBrickUpClick(brick.sbtMoveBrickUp);
                const qint64 sent = timer.nsecsElapsed();
                QVariant moved;
                if (!RunAndWait(design.page, down ? Before(b, a) : Before(a, b), kWaitMs, &moved) ||
                    !moved.toBool()) {
                    std::fprintf(stderr, "the paragraph did not move\n");
                    return 1;
                }
                const qint64 end = timer.nsecsElapsed();
                move.total.push_back(double(end) / 1e6);
                move.handler.push_back(double(sent) / 1e6);
            }
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    Print(duplicate);
    Print(move);
    return 0;
}
