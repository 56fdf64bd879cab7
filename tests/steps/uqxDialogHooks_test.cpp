#include "steps/uqxDialogHooks.h"

#include "app/fqxMainForm.h"
#include "app/uqxMainServicesUI.h"
#include "app/uqxThemeChooser.h"
#include "editor/uqxEditorHooks.h"
#include "steps/publish/fqxMainFrameEnd.h"

#include "support/ZanvoTest.h"

#include <QScopeGuard>
#include <QSet>
#include <QString>
#include <QStringList>

namespace uqxDialogHooks_test {

using namespace Qt::StringLiterals;

// The dialogs the program does not have yet. A dialog that comes installs its hook at start and
// leaves this list in the same change; once every dialog is there the list is empty.
const QStringList kStillToCome = {};

TEST(DialogHooksTest, AfterStartEveryHookIsInstalledOrListedAsStillToCome)
{
    TQxEditorHookScope scope;
    ResetEditorHooks();
    // The main window's questions stay installed by the start for this test only.
    const auto restore = qScopeGuard([] {
        SetAskNewSiteFolder(nullptr);
        SetThemeChooser(nullptr);
        RegisterShopDialogs(nullptr);
    });
    SetAskNewSiteFolder(nullptr);
    SetThemeChooser(nullptr);
    RegisterShopDialogs(nullptr);
    RegisterStepFrames();
    EXPECT_TRUE(ShopDialogs()) << "the shop's country selector is there from the start";
    EXPECT_TRUE(AskNewSiteFolder()) << "the new site's name and folder are asked with the dialog";
    EXPECT_TRUE(ThemeChooser()) << "a new site's first theme is chosen in the theme gallery";
    EXPECT_TRUE(TQxMainFrameEnd::HostWizardOpener) << "the publish step opens the host wizard";

    QSet<QString> known;
    for (const TQxEditorHookState &hook : ListEditorHooks()) {
        const QString name = QString::fromLatin1(hook.Name);
        SCOPED_TRACE(hook.Name);
        known.insert(name);
        if (hook.HasFallback) {
            EXPECT_FALSE(kStillToCome.contains(name)) << "works unset: it is never missing";
            continue;
        }
        if (hook.IsSet)
            EXPECT_FALSE(kStillToCome.contains(name)) << "installed: take it off the list";
        else
            EXPECT_TRUE(kStillToCome.contains(name)) << "unset at start and not listed";
    }
    for (const QString &name : kStillToCome)
        EXPECT_TRUE(known.contains(name)) << name.toStdString() << " is no hook of the registry";
}

} // namespace uqxDialogHooks_test
