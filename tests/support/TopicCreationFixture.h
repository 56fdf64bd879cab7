#pragma once

#include "SharedUni/widgets/sNKModal.h"
#include "editor/topics/uqxTopicCreation.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/SiteBuildFixture.h"

#include <QDateTime>
#include <QList>

#include <memory>

// The creation of topics run headless over the build site (tests/support/SiteBuildFixture.h):
// the request starts with the page's defaults, the clock is fixed, and the host records what
// the creation asks of the topics step.
class TopicCreationTest : public SiteBuildTest
{
protected:
    void SetUp() override
    {
        SiteBuildTest::SetUp();
        site = openBuildSite();
        main.FCurrentSite = site.get();
        request.edtNewTopicName = QStringLiteral("New page");
        host.Now = [this] { return now; };
        host.ShowTopic = [this](TQxTopic *topic) { shown.append(topic); };
        host.RestoreCurrentTopic = [this](TQxTopic *topic) { restored.append(topic); };
    }
    void TearDown() override
    {
        ClearModalAnswers();
        main.FCurrentSite = nullptr;
        site.reset();
        SiteBuildTest::TearDown();
    }
    // Runs one creation of the request; the new topic or null.
    TQxTopic *create()
    {
        TQxTopicCreation creation(*site, request, host, previous, parentTopicLink,
                                  parentTopicLinkRef);
        return creation.Run();
    }
    TQxTopic *topic(const QString &uid) { return site->GetTopicFromUID(uid); }

    std::unique_ptr<TQxSite> site;
    TQxNewTopicRequest request;
    TQxTopicCreationHost host;
    QDateTime now{QDate(2026, 5, 4), QTime(10, 30)};
    TQxTopic *previous = nullptr;
    TQxTopic *parentTopicLink = nullptr;
    QString parentTopicLinkRef;
    QList<TQxTopic *> shown;
    QList<TQxTopic *> restored;
};
