// A keystroke in an inline-edited text as the topics step meets it: the design page sends the
// text's whole HTML with each change; from the message's arrival on the user-interface thread
// until the handler has stored it in the edited language and marked the site modified. A site
// of 200 pages; the text of the home page's first paragraph, of 1 KB and of 100 KB, 100
// keystrokes each. Prints p50 and p95 per size.
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKXML.h"
#include "editor/topics/fqxMainFrameTopics.h"
#include "editor/topics/uqxDesignWebPage.h"
#include "model/uqxMainServices.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "support/BenchBrowser.h"
#include "support/BenchBuildSite.h"
#include "support/BenchFigures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kWaitMs = 10000;

// Stands between the page and the step: times the step's handling of each message.
class TTimedReceiver : public QObject
{
    Q_OBJECT

public:
    explicit TTimedReceiver(TQxMainFrameTopics &frame)
        : FFrame(frame)
    {}
    std::vector<double> Times;
    bool Loaded = false;

public slots:
    void WMPreviewJsDialog(const QString &message)
    {
        QElapsedTimer timer;
        timer.start();
        FFrame.WMPreviewJsDialog(message);
        if (message.startsWith(u"contenteditable_change("_s))
            Times.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (message == u"load_complete"_s)
            Loaded = true;
    }

private:
    TQxMainFrameTopics &FFrame;
};

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir dataDir;
    PrepareBrowserBench(dataDir);
    QApplication app(argc, argv);

    QTemporaryDir siteDir;
    constexpr int kPages = 200, kKeys = 100;
    const struct
    {
        const char *name;
        int bytes;
    } sizes[] = {{"1 KB", 1024}, {"100 KB", 100 * 1024}};
    std::vector<std::vector<double>> results;
    try {
        const QString siteFile =
            WriteBenchBuildSite(siteDir.path(), MakeBenchBuildContent(kPages, 1));
        TQxSite site(siteFile, true);
        QxMainServices().FCurrentSite = &site;
        {
            TQxMainFrameTopics frame;
            frame.resize(1280, 800);
            frame.show();
            TTimedReceiver receiver(frame);
            frame.OnActivate(true, 0);
            frame.PreviewPage()->SetMessageReceiver(&receiver);
            WaitUntil([&receiver] { return receiver.Loaded; }, kWaitMs);
            TQxTopic *topic = frame.FCurrentTopic;
            if (!receiver.Loaded || !topic || topic->Item_GetEnabledItems().isEmpty()) {
                std::fprintf(stderr, "no design page of a topic with paragraphs\n");
                return 1;
            }
            TXMLTag *para =
                topic->Item_GetBrickVals(topic->Item_GetEnabledItems().value(0)).value(0);
            const QString prefix =
                u"contenteditable_change("_s + site.ElementHandle(para, u"text"_s) + u",text):"_s;
            std::printf("site: %d pages; %d keystrokes per text size\n", kPages, kKeys);
            for (const auto &size : sizes) {
                receiver.Times.clear();
                site.SetModified(false);
                // A paragraph of words, as the page's editor hands it back.
                QString text = u"<p>"_s;
                while (text.size() < size.bytes)
                    text += u"Lorem ipsum dolor sit amet, consectetur elit. "_s;
                for (int i = 0; i < kKeys; ++i) {
                    const QString script =
                        u"appmsg("_s +
                        EncodeJSONString(prefix + text + QString(i % 26 + 1, u'k') + u"</p>"_s) +
                        u");"_s;
                    if (!RunAndWait(frame.PreviewPage(), script, kWaitMs)) {
                        std::fprintf(stderr, "the page did not answer\n");
                        return 1;
                    }
                    QCoreApplication::processEvents();
                }
                const QString last = QString((kKeys - 1) % 26 + 1, u'k') + u"</p>"_s;
                if (int(receiver.Times.size()) != kKeys || !site.Modified() ||
                    site.ReadLocString(para, u"text"_s, QString()) != text + last) {
                    std::fprintf(stderr, "%s: %zu of %d keystrokes stored\n", size.name,
                                 receiver.Times.size(), kKeys);
                    return 1;
                }
                results.push_back(receiver.Times);
            }
            frame.OnBeforeClose();
        }
        QxMainServices().FCurrentSite = nullptr;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    for (size_t s = 0; s < results.size(); ++s)
        PrintFigures("%-7s n=%zu p50_ms: %.2f p95_ms: %.2f max_ms: %.2f\n", sizes[s].name,
                     results[s].size(), Percentile(results[s], 0.5), Percentile(results[s], 0.95),
                     *std::max_element(results[s].begin(), results[s].end()));
    return 0;
}

#include "keystroke_store_main.moc"
