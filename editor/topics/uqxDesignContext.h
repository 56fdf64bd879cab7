#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class TQxSite;
class TXMLTag;

// What the design view's browser shares with the topics step that shows it: the site whose
// design pages it shows, what the step's editor shows, and what a page load leaves for the step.
// All of it is used on the user-interface thread: the engine calls the scheme handler, the
// request interceptor, the navigation test and the page's dialogs there.
class TQxDesignContext : public QObject
{
    Q_OBJECT

public:
    // Starts with a key of its own, which the program's design generations take from now on.
    explicit TQxDesignContext(QObject *parent = nullptr);

    // The open site, or null; not owned. Its design output folder holds the design pages.
    TQxSite *Site() const { return FSite; }
    // Another site gets another page key.
    void SetSite(TQxSite *site);

    // The key of the design pages made now (uqxDesignKey.h), which the program's design
    // generations carry: made anew for every site the view shows.
    const QString &PageKey() const { return FPageKey; }
    // The channel key of the design page loaded last: only a message or question that carries it
    // comes from the program's own scripts of the page.
    const QString &ChannelKey() const { return FChannelKey; }
    // Gives the page about to load a channel key of its own. Returns it.
    const QString &NewChannelKey();

    // Whether the step's editor shows the content editor of the topic (not the theme editor);
    // unset counts as not shown.
    std::function<bool()> ContentEditorShown;

    // The paragraph to select once the design page of an album's or catalogue's item has
    // loaded: set when such a page is asked for while the content editor shows.
    bool FBrickSelected = false;
    TXMLTag *FItemSelected = nullptr;
    TXMLTag *FSelBrickOnComplete = nullptr;
    // The preview's history holds a page that must not be gone back to (a refused file link).
    bool FGoBackError = false;
    // The theme's style sheets are made again for the page asked for last: the page links them
    // more than once, and the first request of that page makes them.
    bool FThemeSheetsDue = true;

signals:
    // A design page was asked for and generated: the step selects its language, topic and item.
    void DesignPageRequested(const QString &designUrl);
    // A placeholder link of a template was followed: the step offers a new topic for it.
    void PlaceholderLinkFollowed(const QUrl &url);

private:
    TQxSite *FSite = nullptr;
    QString FPageKey;
    QString FChannelKey;
};
