#pragma once

#include <QString>
#include <QStringList>

#include <span>

class TQxGenerator;
class TQxSite;
struct TQxPageRun;

// The work of one merge of a page body into its frame: the page being made, its two lists of
// files and the text the phases pass on. Every phase of the merge works on it.
struct TQxPageMerge
{
    TQxPageMerge(TQxPageRun &run, const QString &pageBody, const QString &fileName,
                 const QString &title, const QString &description, const QString &headExtra);

    // The script element of url for Scripts, unless url is listed there already: false then.
    // A versioned script carries a random query in design pages, so that the embedded browser
    // never reuses a cached copy.
    bool AddScript(const QString &url, bool bVersioned);
    // The style sheet link of url (media may be empty) for Links, unless url is listed there
    // already: false then.
    bool AddStyleSheet(const QString &url, const QString &media = QString());

    // The page is a topic's (or an item's), not a special page.
    bool RealTopic() const;

    TQxPageRun &Run;
    TQxGenerator &Gen;
    TQxSite &Site;

    // The body handed over; a portal group's closes one more element.
    QString Body;
    const QString FileName;
    const QString Title;
    const QString Description;
    const QString HeadExtra;

    // The frame until the body goes in, then the page text.
    QString Frame;
    QString Page;

    // What goes into the head at the style sheet marker, and before the page's own scripts at the
    // script marker; one element (or line of the custom head) each. A file already in a list is
    // never added again, so the first request fixes its place.
    QStringList Links;
    QStringList Scripts;

    // The visitor chooses cookie by cookie (consent on, with the site's own banner).
    bool bCustomConsent = false;
    // The lists are in the page: nothing added after that would reach it.
    bool bListsPlaced = false;
    // The page file was written.
    bool bWritten = false;
};

// One named step of the merge.
struct TQxMergePhase
{
    const char *Name;
    void (*Run)(TQxPageMerge &merge);
};

// Every step of the merge, in the order they run.
std::span<const TQxMergePhase> MergePhases();

// The steps that add the page's content-driven files and code. Each is one phase of the merge
// (or a piece of one) and does nothing until its content is written.

// The heading of a catalogue item page, rebuilt from the item's first paragraph.
void MergeCatalogueItemHeading(TQxPageMerge &merge);
// Scripts, style sheets and code that the page's content and collected code ask for: the site
// agreement, the privacy link, the theme style sheet, the cookie consent banner, the go-to-top
// button, top banner and fixed header, the preview notice and the design page's selection
// scripts among them.
void AddContentScripts(TQxPageMerge &merge);
// Code that the page asks for once its lists are placed; it goes into the collected code only.
void AddLateContentCode(TQxPageMerge &merge);
// The customer accounts page: its scripts, or a demonstration form.
void MakeAccountsPage(TQxPageMerge &merge);
// The analytics and pixel snippets that the search pages write into their head when the frame
// lacks them.
QString SearchPageAnalyticsHtml(TQxPageMerge &merge);
QString SearchPagePixelHtml(TQxPageMerge &merge);
