#pragma once

// The topics step on a design page, with what tests of adding and moving paragraphs compare: an
// item's paragraphs or panels in the document's order and in the page's, and the reloads that
// began since counting started.

#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKXML.h"
#include "model/uqxTopic.h"

#include "support/TopicsStepFixture.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QStringList>
#include <QWebEnginePage>

#include <memory>

class ParagraphGroupsTest : public TopicsStepTest
{
protected:
    // The item's paragraphs (or panels), in the document's order.
    TXMLTags group(bool panels)
    {
        TXMLTags result;
        for (TXMLTag *brick : TQxTopic::Item_ReadBrickVals(item))
            if ((TQxTopic::BrickVal_GetPos(brick) == 2) == panels)
                result << brick;
        return result;
    }
    // The uids of a group as the document orders them, and as the page shows them.
    QStringList documentOrder(bool panels = false)
    {
        QStringList uids;
        for (TXMLTag *brick : group(panels))
            uids << shownTopic->BrickVal_GetUId(brick);
        return uids;
    }
    QStringList pageOrder(bool panels = false)
    {
        return run(QStringLiteral("Array.prototype.map.call(document.querySelectorAll(") +
                   EncodeJSONString(panels ? QStringLiteral("#top-sb .qx-para[id]")
                                           : QStringLiteral("#top-content .qx-para[data-pbv]")) +
                   QStringLiteral("),function(e){return e.id;}).join(',')"))
            .toString()
            .split(u',', Qt::SkipEmptyParts);
    }
    void startCounting()
    {
        loads = std::make_unique<QSignalSpy>(frame->PreviewPage(), &QWebEnginePage::loadStarted);
    }
    // Every script sent so far has run: a reload would have begun.
    int reloads()
    {
        run(QStringLiteral("1"));
        QCoreApplication::processEvents();
        return int(loads->count());
    }

    TQxTopic *shownTopic = nullptr;
    TXMLTag *item = nullptr;
    std::unique_ptr<QSignalSpy> loads;
};
