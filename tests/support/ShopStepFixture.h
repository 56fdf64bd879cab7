#pragma once

#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxMainForm.h"
#include "steps/shop/fqxMainFrameBiz.h"

#include "support/FileBytes.h"
#include "support/SiteFixture.h"

#include <QString>

#include <memory>

// The main window with the shop step docked, over the site the test opened: for the tests of a
// page that the step shows.
class ShopStepTest : public SiteTest
{
protected:
    void TearDown() override
    {
        ClearModalAnswers();
        if (form) {
            form->CloseSite(true);
            form.reset();
        }
        RegisterStepFrame(30, {});
        SiteTest::TearDown();
    }
    // Makes the window with the shop step and opens the site file in it; call it after writing
    // the site (openSite, openTopics).
    void startShopStep()
    {
        RegisterStepFrame(30, [](QWidget *owner) -> TQxCustomMainForm * {
            return new TQxMainFrameBiz(owner);
        });
        form = std::make_unique<TQxMainForm>();
        WriteBytes(form->WritableDataDir() + QStringLiteral("quorel13.ini"), "[General]\r\n");
        form->CreateSteps();
        frame = qobject_cast<TQxMainFrameBiz *>(form->FramePtrFromFrameID(30));
        ASSERT_NE(frame, nullptr);
        form->resize(1280, 800);
        form->show();
        ASSERT_TRUE(form->OpenSite(siteFile(), false, false, false));
    }

    std::unique_ptr<TQxMainForm> form;
    TQxMainFrameBiz *frame = nullptr;
};
