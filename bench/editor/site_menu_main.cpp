// The site menu editor on a large site: reading both trees from the topic list when the dialog
// opens, and writing them back when the user presses OK. A site of 500 topics: 40 groups (half
// portal, half article) of seven pages each, pages in submenus two levels deep, external links
// and hidden topics; each page of four paragraphs, some with paragraph links in the menu. Prints
// p50 and p95 of each over 50 runs.
#include "editor/dialogs/uqxSiteMenu.h"
#include "model/uqxMainServices.h"
#include "model/uqxSite.h"
#include "model/uqxTopicList.h"
#include "support/BenchFigures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <vector>

namespace {

// Builds a synthetic site as one XML string, writes it to a temporary file and opens that as the
// site whose menu is loaded, edited and written back in a loop. Each run makes a new menu object
// on the same site, so it starts from what the run before wrote back. Only Load and ApplyOK are
// timed, not the edits between them. The site is registered as the current one before the first
// Load, and the figures are printed after the last run.
constexpr int kTopics = 500, kGroups = 40, kMembers = 7, kRuns = 50;

// The uid serves as the topic's name too. The first arg call fills %1 and %2, the numeric one the
// lowest marker left, %3, and the last fills %4 and %5 together, so a percent sign in general is
// not taken for a marker. Nothing is escaped here: general must be ready XML.
QString Topic(int index, const QString &uid, const QString &type, const QString &general,
              bool inMenu = false)
{
    QString bricks;
    // Paragraph 0 never gets the menu flag, so a topic made with inMenu has three flagged
    // paragraphs out of four.
    for (int i = 0; i < 4; ++i)
        bricks +=
            QStringLiteral("<brickval uid=\"%1p%2\"><title>Paragraph %2</title>%3"
                           "</brickval>")
                .arg(uid)
                .arg(i)
                .arg(inMenu && i > 0 ? QStringLiteral("<inmainmenu>1</inmainmenu>") : QString());
    return QStringLiteral("<topic uid=\"%1\" type=\"%2\"><general><index>%3</index><name>%1"
                          "</name>%4</general><data><items><item uid=\"i%1\"><brickvals>%5"
                          "</brickvals></item></items></data></topic>")
        .arg(uid, type)
        .arg(index)
        .arg(general, bricks);
}

QString SiteDocument()
{
    QString topics;
    int index = 0;
    for (int g = 0; g < kGroups; ++g) {
        const QString group = QStringLiteral("g%1").arg(g);
        topics += Topic(index++, group, QStringLiteral("group"),
                        g % 2 ? QStringLiteral("<grouptype>article</grouptype>") : QString());
        for (int m = 0; m < kMembers; ++m)
            topics += Topic(index++, QStringLiteral("g%1m%2").arg(g).arg(m), QStringLiteral("page"),
                            QStringLiteral("<parenttopicuid>%1</parenttopicuid>").arg(group));
    }
    // The groups and their pages take 40 * (1 + 7) = 320 topics, so this loop adds 180, with i
    // from 0 to 179: 30 for each of the six remainders. It stops on the running index, not on i.
    for (int i = 0; index < kTopics; ++i) {
        const QString uid = QStringLiteral("t%1").arg(i);
        QString general;
        QString type = QStringLiteral("page");
        switch (i % 6) {
        case 0:
            // The line break between the two menu levels is written as character references
            // because an XML parser turns a literal CR LF into a single LF. As i is a multiple of
            // six here, i % 10 gives only 0, 2, 4, 6 and 8: five names with six pages each.
            general =
                QStringLiteral("<groupname>Outer %1&#13;&#10;Inner %1</groupname>").arg(i % 10);
            break;
        case 1:
            general = QStringLiteral("<groupname>Menu %1</groupname>").arg(i % 10);
            break;
        case 2:
            general = QStringLiteral("<hidemenubutton>1</hidemenubutton>");
            break;
        case 3:
            type = QStringLiteral("external");
            general = QStringLiteral("<title>https://example.org/%1</title>").arg(i);
            break;
        default:
            break;
        }
        topics += Topic(index++, uid, type, general, i % 6 == 4);
    }
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><site><general>"
                          "<lcid>1033</lcid></general>"
                          "<topics>%1</topics></site>")
        .arg(topics);
}

struct Figures
{
    double p50 = 0, p95 = 0;
};

// Sorts its own copy. The rank is q * n cut to a whole number and held to the last element: of 50
// values, p50 is element 25 and p95 element 47 (from 47.5), counted from 0. Needs at least one
// value.
Figures Percentiles(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const auto at = [&](double q) {
        return values[std::min(values.size() - 1, size_t(q * double(values.size())))];
    };
    return {at(0.5), at(0.95)};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    const QString siteFile = folder.filePath(QStringLiteral("site13.xml"));
    try {
        QFile file(siteFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(SiteDocument().toUtf8()) < 0) {
            std::fprintf(stderr, "the site could not be written\n");
            return 1;
        }
        // Closing flushes the buffered text, so that the site reads the whole document.
        file.close();
        TQxSite site(siteFile, true);
        // Values of the language being edited are read through the main window's site.
        QxMainServices().FCurrentSite = &site;
        if (!site.FTopicList || site.FTopicList->Count() != kTopics) {
            std::fprintf(stderr, "the site does not hold %d topics\n", kTopics);
            return 1;
        }
        std::vector<double> loads, writes;
        QElapsedTimer timer;
        for (int run = 0; run < kRuns; ++run) {
            TQxSiteMenu menu(site);
            timer.start();
            menu.Load(nullptr);
            loads.push_back(double(timer.nsecsElapsed()) / 1e6);
            if (menu.Roots(TQxSiteMenu::mtMenu).isEmpty() ||
                menu.Roots(TQxSiteMenu::mtHidden).isEmpty()) {
                std::fprintf(stderr, "a tree of the menu is empty\n");
                return 1;
            }
            // Some edits, as a user makes them before OK; as many topics hidden as shown.
            menu.MoveDown(menu.Roots(TQxSiteMenu::mtMenu).first());
            // Read before Hide changes the hidden tree, so that Show gets a topic that was already
            // hidden.
            const int shown = menu.Roots(TQxSiteMenu::mtHidden).first();
            menu.Hide(menu.Roots(TQxSiteMenu::mtMenu).at(1));
            menu.Show(shown);
            timer.start();
            menu.ApplyOK(true, 0);
            writes.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        // An untimed load after the last write-back, just for the node counts printed below.
        TQxSiteMenu menu(site);
        menu.Load(nullptr);
        const Figures load = Percentiles(loads), write = Percentiles(writes);
        PrintFigures("site: %d topics (%d groups); menu tree %lld top-level nodes, hidden %lld\n",
                     kTopics, kGroups, qlonglong(menu.Roots(TQxSiteMenu::mtMenu).size()),
                     qlonglong(menu.Roots(TQxSiteMenu::mtHidden).size()));
        PrintFigures("load: p50 %.2f ms, p95 %.2f ms (target p95 < 150 ms)\n", load.p50, load.p95);
        PrintFigures("write-back: p50 %.2f ms, p95 %.2f ms (target p95 < 150 ms)\n", write.p50,
                     write.p95);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
