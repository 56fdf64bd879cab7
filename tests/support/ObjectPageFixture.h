#pragma once

#include "SharedUni/sNKUtilsHTML.h"
#include "editor/paragraph/fqxFrameBrick.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/TopicsStepFixture.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QString>
#include <QWebEnginePage>

#include <memory>

// The topics step with the home page's first paragraph chosen in the paragraph editor, and the
// probe that tells an object replaced in place from a page loaded again.
class ObjectPageTest : public TopicsStepTest
{
protected:
    // Opens the design page and chooses the home page's first paragraph in the editor.
    void selectFirstParagraph()
    {
        QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
        go(0);
        ASSERT_TRUE(completed(done));
        home = topic(QStringLiteral("home"));
        ASSERT_TRUE(home);
        para = home->Item_GetBrickVals(home->Item_GetEnabledItems().value(0)).value(0);
        ASSERT_TRUE(para);
        frame->DoSelectBrick(para);
        QCoreApplication::processEvents();
        brick = frame->FFrameBrick;
        ASSERT_EQ(brick->FBrickVal, para);
    }
    // Counts the page's loads from now on.
    void watchLoads()
    {
        loads = std::make_unique<QSignalSpy>(frame->PreviewPage(), &QWebEnginePage::loadStarted);
    }
    // The paragraph's object in the page, as a jQuery expression.
    QString objectJs() const
    {
        return QStringLiteral("$(") +
               EncodeJSONString(QStringLiteral(".qx-para[data-pbv='") + site().ElementHandle(para) +
                                QStringLiteral("'] .pobj")) +
               QStringLiteral(")");
    }
    // Marks the object in the page: a replaced object comes without the mark.
    void mark()
    {
        ASSERT_EQ(run(objectJs() + QStringLiteral(".attr('data-probe','1').length")).toInt(), 1);
    }
    bool replaced()
    {
        return run(objectJs() + QStringLiteral(".length==1&&") + objectJs() +
                   QStringLiteral(".filter('[data-probe]').length==0"))
            .toBool();
    }
    int reloads()
    {
        run(QStringLiteral("1"));
        QCoreApplication::processEvents();
        return int(loads->count());
    }
    TQxSite &site() const { return *form->FCurrentSite; }

    TQxTopic *home = nullptr;
    TXMLTag *para = nullptr;
    TQxFrameBrick *brick = nullptr;
    std::unique_ptr<QSignalSpy> loads;
};
