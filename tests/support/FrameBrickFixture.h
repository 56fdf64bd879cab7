#pragma once

#include "app/uqxDataModule.h"
#include "editor/paragraph/fqxFrameBrick.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/DialogStubs.h"
#include "support/SiteBuildFixture.h"

#include <QDateTime>

#include <memory>

// The paragraph editor alone, made as the topics step makes it (bound to nothing), over the build
// site's home page and its first item. The clock is fixed so that dates the editor fills in are
// known.
template <class Frame = TQxFrameBrick>
class FrameBrickFixture : public SiteBuildTest
{
protected:
    void SetUp() override
    {
        SiteBuildTest::SetUp();
        // The program's module is left as it was found: other suites see it made or not.
        madeModule = DataModule1() == nullptr;
        CreateDataModule1();
        ownSite = openBuildSite();
        ASSERT_TRUE(ownSite);
        home = ownSite->GetTopicFromUID(QStringLiteral("home"));
        ASSERT_TRUE(home);
        item = home->Item_GetEnabledItems().value(0);
        ASSERT_TRUE(item);
        InstallCancellingDialogs();
        makeFrame();
    }
    void TearDown() override
    {
        frame.reset();
        ownSite.reset();
        if (madeModule)
            delete DataModule1();
        SiteBuildTest::TearDown();
    }
    void makeFrame()
    {
        frame = std::make_unique<Frame>();
        frame->FNow = [] { return QDateTime(QDate(2030, 5, 6), QTime(10, 15)); };
        frame->MapToBrickVal(nullptr, nullptr, nullptr, QString());
    }

    bool madeModule = false;
    // The dialogs installed for the test go with it.
    TQxEditorHookScope dialogHooks;
    std::unique_ptr<TQxSite> ownSite;
    TQxTopic *home = nullptr;
    TXMLTag *item = nullptr;
    std::unique_ptr<Frame> frame;
};
