/*
 * Opens a freshly generated site in a real design page and steers it for the benches. The
 * constructor links site, context, profile, page, view and paragraph editor in that order, as each
 * needs an earlier one. Load() starts a navigation and blocks until the listener hears from the
 * page, so pages are shown one at a time.
 */
#include "support/BenchDesignView.h"

#include "editor/topics/uqxDesignAddresses.h"
#include "editor/topics/uqxDesignProfile.h"
#include "generator/uqxGenerator.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"
#include "support/BenchBuildSite.h"

#include <QUrl>
#include <QWebEngineProfile>

#include <cstdio>

using namespace Qt::StringLiterals;

TBenchDesignView::TBenchDesignView(const QString &folder, int pages)
    : site(std::make_unique<TQxSite>(WriteBenchBuildSite(folder, MakeBenchBuildContent(pages, 1)),
                                     true))
{
    context.SetSite(site.get());
    profile = MakeDesignProfile(&context);
    page = new TQxDesignWebPage(profile, &context);
    page->SetMessageReceiver(&listener);
    view = std::make_unique<TQxChromiumView>(page);
    brick.SetView(view.get());
}

TBenchDesignView::~TBenchDesignView()
{
    // The editor lets go of the view before it is destroyed, and the page goes before its profile,
    // as Qt WebEngine requires.
    brick.SetView(nullptr);
    view.reset();
    delete page;
    delete profile;
}

QList<TQxTopic *> TBenchDesignView::SpreadPages(int count) const
{
    QList<TQxTopic *> pages;
    for (TQxTopic *topic : site->FTopicList->Topics())
        if (topic->GetType() == u"page"_s && !topic->Item_GetEnabledItems().isEmpty())
            pages << topic;
    if (count <= 0 || pages.size() < count) {
        std::fprintf(stderr, "the site has too few pages\n");
        return {};
    }
    // Whole-number step: 10 pages and a count of 3 give step 3 and pages 0, 3 and 6.
    const int step = int(pages.size()) / count;
    QList<TQxTopic *> spread;
    for (int i = 0; i < count; ++i)
        spread << pages.at(i * step);
    return spread;
}

bool TBenchDesignView::Load(TQxTopic *topic, int ms, TXMLTag *item, TXMLTag *para)
{
    QUrl address;
    {
        // The generation scope ends with this block, before the page starts loading.
        TQxGenerationScope gen(*site);
        address = DesignAddress(site->GetPageFN(topic));
    }
    page->load(address);
    if (!listener.Wait(ms)) {
        std::fprintf(stderr, "no load_complete from %s\n", qPrintable(address.toString()));
        return false;
    }
    if (para)
        brick.MapToBrickVal(topic, item, para, site->ElementHandle(para));
    return true;
}
