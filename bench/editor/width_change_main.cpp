// A paragraph's width changed on the editor's width bar as the user meets it in the design view:
// from the bar's handler (the width stored, the topic marked modified, the row script sent)
// until the page shows the paragraph with its new width in its row (the callback of a probe
// sent after the script). A site of 200 pages; the first paragraph of four pages spread over the
// site, 50 changes each, between half and full width. Prints p50 and p95 and the share of the
// handler against the round trip of the scripts.
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKXML.h"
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
#include <QSlider>
#include <QTemporaryDir>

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
    constexpr int kPages = 200, kChanges = 200, kTopics = 4;
    std::vector<double> total, handler, roundTrip;
    try {
        TBenchDesignView design(siteDir.path(), kPages);
        TQxSite &site = *design.site;
        TQxFrameBrick &brick = design.brick;

        const QList<TQxTopic *> pages = design.SpreadPages(kTopics);
        if (pages.isEmpty())
            return 1;
        std::printf("site: %d pages; %d width changes on %d pages\n", kPages, kChanges, kTopics);
        for (TQxTopic *topic : pages) {
            TXMLTag *para =
                topic->Item_GetBrickVals(topic->Item_GetEnabledItems().value(0)).value(0);
            if (!design.Load(topic, kWaitMs, nullptr, para))
                return 1;
            const QString element = u"document.getElementById("_s +
                                    EncodeJSONString(topic->BrickVal_GetUId(para)) + u")"_s;
            QElapsedTimer timer;
            for (int i = 0; i < kChanges / kTopics; ++i) {
                const int width = brick.tbWidth->value() == 12 ? 6 : 12;
                const QString probe = u"(function(e){return !!e&&e.classList.contains('span"_s +
                                      QString::number(width) +
                                      u"')&&e.parentNode.classList.contains('qxpara-row');})("_s +
                                      element + u")"_s;
                timer.start();
                brick.tbWidth->setValue(width);
                const qint64 sent = timer.nsecsElapsed();
                QVariant shown;
                if (!RunAndWait(design.page, probe, kWaitMs, &shown) || !shown.toBool()) {
                    std::fprintf(stderr, "the page does not show width %d\n", width);
                    return 1;
                }
                const qint64 end = timer.nsecsElapsed();
                total.push_back(double(end) / 1e6);
                handler.push_back(double(sent) / 1e6);
                roundTrip.push_back(double(end - sent) / 1e6);
            }
            if (!site.Modified()) {
                std::fprintf(stderr, "the width changes did not mark the site\n");
                return 1;
            }
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    PrintFigures("width change: n=%zu p50_ms: %.1f p95_ms: %.1f max_ms: %.1f handler p50_ms: "
                 "%.2f round trip p50_ms: %.1f\n",
                 total.size(), Percentile(total, 0.5), Percentile(total, 0.95),
                 *std::max_element(total.begin(), total.end()), Percentile(handler, 0.5),
                 Percentile(roundTrip, 0.5));
    return 0;
}
