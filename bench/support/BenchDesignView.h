#pragma once

// A site of generated pages open in the design view as the benches of the paragraph commands
// meet it: the real design page in a browser view, with the paragraph editor on it.

#include "editor/paragraph/fqxFrameBrick.h"
#include "editor/topics/uqxChromiumView.h"
#include "editor/topics/uqxDesignContext.h"
#include "editor/topics/uqxDesignWebPage.h"
#include "model/uqxSite.h"
#include "support/BenchBrowser.h"

#include <QList>
#include <QString>

#include <memory>

class QWebEngineProfile;
class TQxTopic;
class TXMLTag;

class TBenchDesignView
{
public:
    // Writes a site of that many pages, one item each, into folder and opens it. Throws as the
    // site does when it cannot be read.
    TBenchDesignView(const QString &folder, int pages);
    ~TBenchDesignView();

    // count pages that have a paragraph, spread evenly over the site; empty (said on stderr)
    // when the site has fewer.
    QList<TQxTopic *> SpreadPages(int count) const;
    // Shows the topic's design page and waits for it, at most ms; false (said on stderr) when it
    // did not come. The paragraph editor is then put on para when given.
    bool Load(TQxTopic *topic, int ms, TXMLTag *item = nullptr, TXMLTag *para = nullptr);

    std::unique_ptr<TQxSite> site;
    TQxDesignContext context;
    QWebEngineProfile *profile = nullptr;
    TQxDesignWebPage *page = nullptr;
    TLoadListener listener;
    std::unique_ptr<TQxChromiumView> view;
    TQxFrameBrick brick;
};
