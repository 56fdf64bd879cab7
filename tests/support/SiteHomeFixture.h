#pragma once

#include "app/fqxMainForm.h"
#include "steps/sites/fqxMainFrameSiteProps.h"

#include "support/FileBytes.h"

#include <QString>

#include <memory>

// The main window with the site home as its step 20 (its only step), made as the program makes
// it; the home is given back in home.
inline std::unique_ptr<TQxMainForm> MakeSiteHomeWindow(TQxMainFrameSiteProps *&home)
{
    RegisterStepFrame(20, [](QWidget *owner) -> TQxCustomMainForm * {
        return new TQxMainFrameSiteProps(*dynamic_cast<TQxMainForm *>(&QxMainServices()), owner);
    });
    auto form = std::make_unique<TQxMainForm>();
    WriteBytes(form->WritableDataDir() + QStringLiteral("quorel13.ini"), "[General]\r\n");
    form->CreateSteps();
    home = qobject_cast<TQxMainFrameSiteProps *>(form->FramePtrFromFrameID(20));
    return form;
}
