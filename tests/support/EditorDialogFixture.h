#pragma once

#include "SharedUni/widgets/sNKModal.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/uqxEditorHooks.h"
#include "model/uqxSite.h"
#include "support/SiteBuildFixture.h"

#include <memory>

// A test of the editor's dialogs on the build fixture's site: the dialogs installed in their
// hooks as at the program's start (the hooks given back afterwards), and the modal answers a
// test queued and did not use dropped after it.
class EditorDialogSiteTest : public SiteBuildTest
{
protected:
    void SetUp() override
    {
        SiteBuildTest::SetUp();
        site = openBuildSite();
        ASSERT_TRUE(site);
        InstallEditorDialogs();
    }
    void TearDown() override
    {
        ClearModalAnswers();
        site.reset();
        SiteBuildTest::TearDown();
    }

    std::unique_ptr<TQxSite> site;
    TQxEditorHookScope hooks;
};
