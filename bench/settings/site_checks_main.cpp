// One rebuild of the optimizer's list runs the seven checks over the whole site: the five topic
// lists, the menu advice and the link scan. Measured on a site of 500 topics in three languages,
// each topic with rich texts holding links and pictures:
//   zanvo_site_checks FOLDER [RUNS]   (the folder is filled with the site first when empty)
// Prints the median and the 95th percentile of the runs; the rebuild must stay below 200 ms.

#include "SharedUni/sNKUtilsOS.h"
#include "model/uqxSite.h"
#include "model/uqxTopicList.h"
#include "support/BenchFigures.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

// The markup is written as entities, so the XML parser returns it as the text of one element
// instead of child elements. The paragraph is repeated three times with the same link; paragraph 2
// of topic 7 links to the path 7/2 in every language.
static QString Text(int topic, int para, const QString &lang)
{
    return u"&lt;p&gt;Paragraph %1 of topic %2 (%3) with a "
           "&lt;a href=&quot;https://example.org/%2/%1&quot;&gt;link&lt;/a&gt; and some words "
           "to read through, as written texts are.&lt;/p&gt;"_s.arg(para)
               .arg(topic)
               .arg(lang)
               .repeated(3);
}

// Builds the whole document as one string and writes it at the end. Six paragraphs in each of 500
// topics and three languages give 9,000 texts, with 3,000 different link addresses among them.
static void WriteSite(const QString &siteFile)
{
    // These are suffixes of element names: name, name-fr and name-de. The empty one stands for the
    // main language, and the other two must match the entries of the languages element below.
    const QStringList langs{u""_s, u"-fr"_s, u"-de"_s};
    QString xml = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><site><general><lcid>1033</lcid>"
                  "</general><multilingual><enabled>1</enabled><languages><fr/><de/></languages>"
                  "</multilingual><topics>"_s;
    for (int t = 0; t < 500; ++t) {
        xml += u"<topic uid=\"t%1\" type=\"page\"><general><index>%1</index>"_s.arg(t);
        for (const QString &l : langs) {
            // The suffix goes in first, then the number: for topic 4 in French the element name-fr
            // holds "Topic 4". The file name is t4.html in all three languages.
            xml +=
                u"<name%1>Topic %2</name%1><htmlfilename%1>t%2.html</htmlfilename%1>"_s.arg(l).arg(
                    t);
        }
        xml += u"<meta>"_s;
        for (const QString &l : langs)
            xml += u"<title%1>The page title of topic %2</title%1><description%1>About topic "
                   "%2.</description%1>"_s.arg(l)
                       .arg(t);
        xml +=
            u"</meta></general><data><items><item uid=\"i%1\" enabled=\"1\"><brickvals>"_s.arg(t);
        for (int p = 0; p < 6; ++p) {
            xml += u"<brickval uid=\"b%1-%2\">"_s.arg(t).arg(p);
            // The long text is inserted last, so no later arg call has to search through it for
            // markers.
            for (const QString &l : langs)
                xml += u"<title%1>Title %2</title%1><text%1>%3</text%1>"_s.arg(l).arg(p).arg(
                    Text(t, p, l));
            // Only the first paragraph of a topic has a picture, written without any alternative
            // text, and only the second has a form, so each kind occurs 500 times.
            if (p == 0)
                xml += u"<picture used=\"yes\"><piclist><pic><muid>m%1</muid></pic></piclist>"
                       "</picture>"_s.arg(t);
            if (p == 1)
                xml += u"<form used=\"yes\"><formfields><formfield><type>input</type>"
                       "</formfield><formfield><type>confirm</type></formfield></formfields>"
                       "</form>"_s;
            xml += u"</brickval>"_s;
        }
        xml += u"</brickvals></item></items></data></topic>"_s;
    }
    xml += u"</topics></site>"_s;
    QFile f(siteFile);
    if (f.open(QIODevice::WriteOnly))
        f.write(xml.toUtf8());
}

int main(int argc, char **argv)
{
    SetUpProgramHeap();
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: zanvo_site_checks FOLDER [RUNS]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // At least one run is forced, because the percentiles below need a non-empty list; an argument
    // that is not a number reads as 0 and becomes 1.
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 40;
    const QString siteFile = folder + u"/site13.xml"_s;
    // An existing site file is used as it is, so a change to WriteSite shows only after the old
    // file is deleted.
    if (!QFileInfo::exists(siteFile)) {
        QDir().mkpath(folder);
        WriteSite(siteFile);
    }
    TQxSite site(siteFile, true);
    std::printf("topics: %d\n", int(site.FTopicList->Count()));
    std::vector<double> ms;
    // Summing and printing the result sizes keeps the checks' results in use; the figure covers
    // all runs together.
    qsizetype total = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        // All seven calls form one sample, since the target applies to the whole rebuild. Opening
        // the site stays outside the timing, while the first run counts like the others.
        total += site.GetTopicsWithoutFilename().size() + site.GetTopicsWithoutMetaTitle().size() +
                 site.GetTopicsWithoutMetaDescr().size() +
                 site.GetTopicsWithoutAltOnImages().size() +
                 site.GetTopicsNotComplyingToGDPR().size() + site.GetMenuOptimizations().size() +
                 site.GetExternalURLs(true, true).size();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    // Needs the sorted list. With 40 runs, 0.5 picks index 20 and 0.95 index 38; the min keeps a q
    // of 1 inside the list.
    const auto at = [&](double q) { return ms[std::min(ms.size() - 1, size_t(q * ms.size()))]; };
    PrintFigures("rebuild of the seven checks: p50 %.1f ms, p95 %.1f ms over %d runs (%lld "
                 "characters of results)\n",
                 at(0.5), at(0.95), runs, (long long)total);
    // The exit code carries the verdict, judged on the 95th percentile and not on the median.
    return at(0.95) < 200 ? 0 : 1;
}
