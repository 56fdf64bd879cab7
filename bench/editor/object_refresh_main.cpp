// An option change of a paragraph object as the user meets it in the design view: from the
// handler's entry (the value stored, the topic marked modified) through the object generated
// again and the replacing script, until the page has run that script (the callback of a script
// sent after it finds the object replaced). A site of 200 pages; four object families, each on
// the first paragraph of its own page, 50 changes each. Prints p50 and p95 per family and the
// share of the generation (handler entry until the scripts are sent) against the round trip of
// the scripts.
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKXML.h"
#include "editor/paragraph/fqxFrameBrick.h"
#include "generator/paragraphs/uqxParaMap.h"
#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"
#include "support/BenchBrowser.h"
#include "support/BenchBuildSite.h"
#include "support/BenchDesignView.h"
#include "support/BenchFigures.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The limit for a single wait, a page load or one script's answer, and not for the whole run.
constexpr int kWaitMs = 10000;

// One kind of paragraph object with the two functions that drive it and the times measured for it.
// The loop in main calls make once, before the page is loaded, and change once per measured turn.
struct TFamily
{
    TFamily(const char *n, std::function<void(TQxTopic &, TXMLTag *)> m,
            std::function<void(TXMLTag *, int)> c)
        : name(n)
        , make(std::move(m))
        , change(std::move(c))
    {}
    const char *name;
    // Gives the paragraph its object.
    std::function<void(TQxTopic &, TXMLTag *)> make;
    // The option change number i, written into the paragraph.
    std::function<void(TXMLTag *, int)> change;
    TQxTopic *topic = nullptr;
    // Milliseconds, one entry per change. The three stay in step: at the same index, total is
    // generation plus roundTrip.
    std::vector<double> total, generation, roundTrip;
};

// Fills the list with one numbered entry per value: "100", "60", "40" become "Entry 1" to "Entry
// 3". The change functions below write to child 0 of such a list, so values must not be empty.
void AddEntries(TXMLTag *list, const QString &entry, const QStringList &values)
{
    list->Clear();
    for (int i = 0; i < values.size(); ++i) {
        TXMLTag *e = list->AddChild(entry);
        e->WriteString(u"label"_s, u"Entry %1"_s.arg(i + 1));
        e->WriteString(u"value"_s, values.at(i));
    }
}

} // namespace

// Returns 1 at the first failure, without printing any figures; the figures appear only when every
// family has finished all its changes.
int main(int argc, char **argv)
{
    // Declared before the application, so the folder is removed only after the application is
    // gone.
    QTemporaryDir dataDir;
    PrepareBrowserBench(dataDir);
    QApplication app(argc, argv);

    // Outlives the design view, which is local to the try block below, so the site's folder is
    // still there while the view closes.
    QTemporaryDir siteDir;
    constexpr int kPages = 200, kChanges = 200;
    std::vector<TFamily> families = {
        {"text-like (percentage bars)",
         [](TQxTopic &topic, TXMLTag *para) {
             AddEntries(para->FindTag(u"percentbars.percentages"_s, true), u"percentage"_s,
                        {u"100"_s, u"60"_s, u"40"_s});
             topic.BrickVal_SetFieldUsed(para, u"percentbars"_s, true, false);
         },
         [](TXMLTag *para, int i) {
             // Turn i stores i, from 0 to 49 here, so each turn writes a value that differs from
             // the one before, the first included (100 becomes 0).
             para->FindTag(u"percentbars.percentages"_s, true)
                 ->Children.at(0)
                 ->WriteString(u"value"_s, QString::number(i % 100));
         }},
        {"map (Leaflet)",
         [](TQxTopic &topic, TXMLTag *para) {
             Brickval_SetGoogleMap(topic, para, u"48.8584,2.2945"_s, u"Tower"_s, QString());
             Leaflet_SetUsed(para, true);
         },
         [](TXMLTag *para, int i) { para->WriteInteger(u"gmap.zoom"_s, 10 + i % 8); }},
        {"key figures (counting)",
         [](TQxTopic &topic, TXMLTag *para) {
             TXMLTag *bars = para->FindTag(u"keyfigurebars"_s, true);
             bars->WriteString(u"duration"_s, u"2000"_s);
             AddEntries(bars->FindTag(u"keyfigures"_s, true), u"keyfigure"_s,
                        {u"15"_s, u"124"_s, u"49"_s});
             topic.BrickVal_SetFieldUsed(para, u"keyfigurebars"_s, true, false);
         },
         [](TXMLTag *para, int i) {
             para->FindTag(u"keyfigurebars.keyfigures"_s, true)
                 ->Children.at(0)
                 ->WriteString(u"value"_s, QString::number(i));
         }},
        {"animation",
         [](TQxTopic &topic, TXMLTag *para) {
             para->WriteString(u"lottie.url"_s, u"_media/sample.lottie"_s);
             topic.BrickVal_SetFieldUsed(para, u"lottie"_s, true, false);
         },
         [](TXMLTag *para, int i) {
             // Cycles through "1x", "2x" and "3x", so two turns in a row never store the same
             // speed.
             para->WriteString(u"lottie.speed"_s, QString::number(1 + i % 3) + u'x');
         }},
    };
    try {
        TBenchDesignView design(siteDir.path(), kPages);
        TQxSite &site = *design.site;
        TQxFrameBrick &brick = design.brick;

        // One page per family, spread over the site.
        const QList<TQxTopic *> pages = design.SpreadPages(int(families.size()));
        if (pages.isEmpty())
            return 1;
        std::printf("site: %d pages; %d option changes over %zu object families\n", kPages,
                    kChanges, families.size());
        for (size_t f = 0; f < families.size(); ++f) {
            TFamily &family = families[f];
            TQxTopic *topic = pages.at(int(f));
            family.topic = topic;
            TXMLTag *para =
                topic->Item_GetBrickVals(topic->Item_GetEnabledItems().value(0)).value(0);
            // The object has to be in the paragraph before the page is loaded, or the first mark
            // would find nothing to mark.
            family.make(*topic, para);
            if (!design.Load(topic, kWaitMs, nullptr, para))
                return 1;
            // A jQuery expression, as text, for the object inside the paragraph with this handle.
            // It is looked up afresh in each script, so it finds the new element after a
            // replacement.
            const QString object = u"$("_s +
                                   EncodeJSONString(u".qx-para[data-pbv='"_s +
                                                    site.ElementHandle(para) + u"'] .pobj"_s) +
                                   u")"_s;
            // Puts an attribute on the object that exists only in the loaded page. The result is
            // true only if exactly one object matched.
            const QString mark = object + u".attr('data-probe','1').length==1"_s;
            // True when there is exactly one object and it lacks the mark. An object left in place
            // still carries data-probe and gives false.
            const QString probe =
                object + u".length==1&&"_s + object + u".filter('[data-probe]').length==0"_s;
            // 200 changes over 4 families give 50 each. The division drops a remainder: 3 families
            // would get 66 each, 198 in all.
            const int changes = kChanges / int(families.size());
            QElapsedTimer timer;
            for (int i = 0; i < changes; ++i) {
                QVariant marked;
                // Marked again on every turn, as the replacement took the last mark away. The
                // answer is awaited before the timer starts, so marking is not part of the
                // measured time.
                if (!RunAndWait(design.page, mark, kWaitMs, &marked) || !marked.toBool()) {
                    std::fprintf(stderr, "%s: the object is not in the page\n", family.name);
                    return 1;
                }
                timer.start();
                brick.EditValue([&] { family.change(para, i); },
                                [&] { brick.RefreshParagObject(); });
                // Read before the page has answered, so it covers only the work done in EditValue.
                const qint64 sent = timer.nsecsElapsed();
                QVariant replaced;
                // Asked once, with no second try: a false answer ends the run just as a timeout
                // does.
                if (!RunAndWait(design.page, probe, kWaitMs, &replaced) || !replaced.toBool()) {
                    std::fprintf(stderr, "%s: the object was not replaced\n", family.name);
                    return 1;
                }
                // Read once and used for both figures, so that the parts add up exactly to the
                // total.
                const qint64 end = timer.nsecsElapsed();
                family.total.push_back(double(end) / 1e6);
                family.generation.push_back(double(sent) / 1e6);
                family.roundTrip.push_back(double(end - sent) / 1e6);
            }
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    std::vector<double> all;
    double generation = 0, roundTrip = 0;
    for (const TFamily &family : families) {
        // Shares are taken from sums, since medians of the parts need not add up to the median of
        // the total. With g = 30 and r = 10 the generation share is 75%.
        double g = 0, r = 0;
        for (size_t i = 0; i < family.total.size(); ++i) {
            g += family.generation[i];
            r += family.roundTrip[i];
        }
        generation += g;
        roundTrip += r;
        all.insert(all.end(), family.total.begin(), family.total.end());
        PrintFigures("%-28s n=%zu p50_ms: %.1f p95_ms: %.1f max_ms: %.1f generation p50_ms: %.1f "
                     "round trip p50_ms: %.1f generation share: %.0f%%\n",
                     family.name, family.total.size(), Percentile(family.total, 0.5),
                     Percentile(family.total, 0.95),
                     *std::max_element(family.total.begin(), family.total.end()),
                     Percentile(family.generation, 0.5), Percentile(family.roundTrip, 0.5),
                     100.0 * g / (g + r));
    }
    // The percentiles here are taken over the changes of all families together, not averaged from
    // the lines above.
    PrintFigures("all: n=%zu p50_ms: %.1f p95_ms: %.1f; generation share: %.0f%%, script round "
                 "trip share: %.0f%%\n",
                 all.size(), Percentile(all, 0.5), Percentile(all, 0.95),
                 100.0 * generation / (generation + roundTrip),
                 100.0 * roundTrip / (generation + roundTrip));
    return 0;
}
