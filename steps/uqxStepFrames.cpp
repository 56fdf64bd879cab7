#include "app/fqxMainForm.h"
#include "editor/topics/fqxMainFrameTopics.h"
#include "steps/contacts/fqxDialogSupport.h"
#include "steps/options/fqxMainFrameSettings.h"
#include "steps/shop/fqxMainFrameBiz.h"
#include "steps/shop/uqxShopDialogs.h"
#include "steps/sites/fqxMainFrameSiteProps.h"
#include "steps/sites/fqxMainFrameStart.h"
#include "steps/publish/fqxDialogHost.h"
#include "steps/publish/fqxMainFrameEnd.h"
#include "steps/publish/uqxWinSCP.h"
#include "steps/uqxDialogHooks.h"

#include <QApplication>

void RegisterStepFrames()
{
    // The frames read which dialogs are there when they are made.
    InstallDialogHooks();
    InstallShopDialogs();
    // The server services' scripts reach the host through the publication's transfer program.
    InstallHostTransferRunner();
    // The publish step opens the web-host wizard through its seam.
    InstallHostWizard();
    // The support wizard: the main window's support button and keys, and the publish step's
    // support link on a failed publication (the request form, with its report).
    SetSupportWizard([](QWidget *owner, int category, const QString &issue) {
        ShowSupportDialog(owner, category, issue);
    });
    TQxMainFrameEnd::SupportDialogOpener = [](const QString &issue) {
        ShowSupportDialog(QApplication::activeWindow(), 4, issue);
    };
    RegisterStepFrame(
        10, [](QWidget *owner) -> TQxCustomMainForm * { return new TQxMainFrameStart(owner); });
    RegisterStepFrame(20, [](QWidget *owner) -> TQxCustomMainForm * {
        auto *main = dynamic_cast<TQxMainForm *>(&QxMainServices());
        return main ? new TQxMainFrameSiteProps(*main, owner) : nullptr;
    });
    RegisterStepFrame(
        30, [](QWidget *owner) -> TQxCustomMainForm * { return new TQxMainFrameBiz(owner); });
    RegisterStepFrame(
        40, [](QWidget *owner) -> TQxCustomMainForm * { return new TQxMainFrameTopics(owner); });
    RegisterStepFrame(45, [](QWidget *owner) -> TQxCustomMainForm * {
        return new TQxMainFrameSettings(owner);
    });
    RegisterStepFrame(
        50, [](QWidget *owner) -> TQxCustomMainForm * { return new TQxMainFrameEnd(owner); });
    RegisterThemePageTest([](TQxCustomMainForm &frame) {
        auto *topics = qobject_cast<TQxMainFrameTopics *>(&frame);
        return topics && !topics->IsEditorActive();
    });
}
