// A value of a long list edited as the user does it: the Edit button of a percentage list of
// 1,000 values, the dialog answering at once, the value written, the list read again from the
// document and redrawn, the object sent to the design page. Times the handler and the whole run
// until the list has painted, and counts the list's paints per edit (one expected). Prints p50
// and p95 of both.
#include "SharedUni/sNKXML.h"
#include "editor/paragraph/fqxFrameBrick.h"
#include "editor/uqxEditorHooks.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "support/BenchBrowser.h"
#include "support/BenchDesignView.h"
#include "support/BenchFigures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Limits the page load and each wait for a repaint, so a list that never paints ends the run with
// an error instead of hanging it.
constexpr int kWaitMs = 10000;

// Counts the paints of a widget.
class TPaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // The base class returns false, so the event still reaches the widget and the counted
        // paint really takes place.
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

int main(int argc, char **argv)
{
    // Declared before the application object and so destroyed after it, as locals go in reverse
    // order.
    QTemporaryDir dataDir;
    PrepareBrowserBench(dataDir);
    QApplication app(argc, argv);

    QTemporaryDir siteDir;
    constexpr int kPages = 20, kValues = 1000, kRuns = 100;
    std::vector<double> handler, total;
    // The minimum starts at 2^30 so that the first run's count replaces it.
    int paints = 0, minPaints = 1 << 30, maxPaints = 0;
    try {
        TBenchDesignView design(siteDir.path(), kPages);
        TQxFrameBrick &brick = design.brick;
        const QList<TQxTopic *> pages = design.SpreadPages(1);
        if (pages.isEmpty())
            return 1;
        TQxTopic *topic = pages.first();
        TXMLTag *item = topic->Item_GetEnabledItems().value(0);
        TXMLTag *para = topic->Item_GetBrickVals(item).value(0);
        TXMLTag *bars = para->FindTag(u"percentbars.percentages"_s, true);
        // The values run from 0 to 100 and then start over: entry 100 gets 100, entry 101 gets 0,
        // and the last one, 999, gets 90.
        for (int i = 0; i < kValues; ++i) {
            TXMLTag *bar = bars->AddChild(u"percentage"_s);
            bar->WriteString(u"label"_s, u"Skill %1"_s.arg(i));
            bar->WriteString(u"value"_s, QString::number(i % 101));
        }
        topic->BrickVal_SetFieldUsed(para, u"percentbars"_s, true, true);
        if (!design.Load(topic, kWaitMs, item, para))
            return 1;
        QTreeWidget *list = brick.lvwPercentVals;
        // With any other number of rows the figures would describe a list of another length, so
        // the run stops here.
        if (list->topLevelItemCount() != kValues) {
            std::fprintf(stderr, "the list shows %d values\n", list->topLevelItemCount());
            return 1;
        }
        // A hidden widget receives no paint events. The list is shown and its first events are
        // handled before the counter is installed, which keeps the opening paints out of the
        // counts.
        brick.resize(420, 900);
        brick.show();
        QCoreApplication::processEvents();
        TPaintCounter counter;
        // A scrolling view paints its rows on its viewport, so the filter sits there and not on
        // the list itself.
        list->viewport()->installEventFilter(&counter);

        int edit = 0;
        // Stands in for the user at the dialog: it confirms at once, keeps the value and adds the
        // running edit number to the name, so no two answers end in the same number. The number is
        // captured by reference, because the check after the loop compares it with the selected
        // row.
        EditorHooks().DialogInput = [&edit](const TQxDialogInputArgs &args) {
            TQxDialogInputResult result;
            result.ModalResult = mrOK;
            result.edtPercentName = args.edtPercentName + u" "_s + QString::number(++edit);
            result.edtPercentVal = args.edtPercentVal;
            return result;
        };
        std::printf("site: %d pages; %d edits of a list of %d values\n", kPages, kRuns, kValues);
        QElapsedTimer timer;
        for (int i = 0; i < kRuns; ++i) {
            // 37 and 1,000 have no common factor, so the 100 runs pick 100 different rows: 0, 37,
            // 74 and so on, with run 28 wrapping round to row 36.
            list->setCurrentItem(list->topLevelItem((i * 37) % kValues));
            // The repaint caused by the new selection is handled here, before the count is cleared
            // and the clock started; otherwise it would end the wait below too early.
            QCoreApplication::processEvents();
            counter.paints = 0;
            timer.start();
            brick.btnPercentEditVal->click();
            const qint64 handled = timer.nsecsElapsed();
            // The redraw comes with the next round of events.
            while (counter.paints == 0 && timer.elapsed() < kWaitMs)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            // The clock is read at the first paint seen. The extra round of events after it only
            // gives further paints a chance to be counted, without adding to the time.
            const qint64 end = timer.nsecsElapsed();
            QCoreApplication::processEvents();
            if (counter.paints == 0) {
                std::fprintf(stderr, "the list was not redrawn\n");
                return 1;
            }
            handler.push_back(double(handled) / 1e6);
            total.push_back(double(end) / 1e6);
            paints += counter.paints;
            minPaints = std::min(minPaints, counter.paints);
            maxPaints = std::max(maxPaints, counter.paints);
        }
        // After the last edit the current row must carry that edit's number, 100 if each click
        // asked the dialog once. This shows that the reload kept the selection on the edited
        // value.
        if (!list->currentItem() || !list->currentItem()->text(0).endsWith(QString::number(edit))) {
            std::fprintf(stderr, "the edited value is not selected\n");
            return 1;
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    // The vectors hold one entry per run here, since a failed run has already returned; the
    // maximum and the mean need them not to be empty.
    PrintFigures("edit to redraw   n=%zu p50_ms: %.1f p95_ms: %.1f max_ms: %.1f\n", total.size(),
                 Percentile(total, 0.5), Percentile(total, 0.95),
                 *std::max_element(total.begin(), total.end()));
    PrintFigures("handler          n=%zu p50_ms: %.1f p95_ms: %.1f\n", handler.size(),
                 Percentile(handler, 0.5), Percentile(handler, 0.95));
    PrintFigures("paints per edit  min: %d max: %d mean: %.2f\n", minPaints, maxPaints,
                 double(paints) / double(total.size()));
    return 0;
}
