#pragma once

#include "SharedUni/sNKXML.h"
#include "model/uqxPageRef.h"

#include <QString>
#include <QStringList>

class TQxGenerator;
class TQxSite;

// The state of one page being made: what it is a page of, what its steps have worked out and
// the text they build. It lives for one page; the page collections (script and style text) stay
// on the generation, where the paragraph generators add to them.
struct TQxPageRun
{
    explicit TQxPageRun(TQxGenerator &gen);

    TQxGenerator &Gen;
    TQxSite &Site;

    // The page asked for: a topic or a special page; the item element of an item page.
    TQxPageRef topic;
    TXMLTag *item = nullptr;
    // The kind the page is made as: "page", "album", "catalogue", "group" or "calendar" (a page
    // topic of several items is made as a catalogue).
    QString sTopicType;
    TXMLTags EnabledItems;
    int nItemCount = 0;
    // The item's place among the enabled items; -1 without one.
    int nItemIndex = -1;
    // The index page of an album or catalogue, from 1; -1 on other pages.
    int nPageNum = -1;
    // Items per catalogue index page, and the number of index pages.
    int nCellPerPage = 0;
    int nPageCount = 0;
    bool bIsProtected = false;
    // Running card number of a group page; the merge reuses it as a scan position.
    int nCardNum = 0;
    // The element whose editable text is being written, and the id of an editable description.
    TXMLTag *ACurTag = nullptr;
    QString sDescID;
    // Ad blocks: the topic's footer ad above or below the content, and the item ad.
    QString sAdTop;
    QString sAdBottom;
    QString sAdItem;
    // Paragraph layout of a page or catalogue item.
    TXMLTags BrickVals;
    QStringList BrickHtml;
    int nBrickCount = 0;
    bool bTOC = false;
    QString sTOC;
    QString sRows;
    QString sSidebar;
    int nRowWidth = 0;
    // The page body; scratch text of the steps, at the end the extra head markup.
    QString sBody;
    QString sHtml;
    // The viewer's item list of an album index.
    QString sPSItems;
    // Written by the search box of the frame.
    QString sSearchPageFN;
    // Scratch flag of the main menu.
    bool bMenuActive = false;
    // The page's file name below the output folder and its title, as the merge writes them;
    // empty until the merge.
    QString sPageFN;
    QString sPageTitle;
    // Why the page file could not be written; empty when it was.
    QString WriteError;
};
