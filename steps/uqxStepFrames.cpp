#include "app/fqxMainForm.h"
#include "editor/topics/fqxMainFrameTopics.h"

void RegisterStepFrames()
{
    RegisterStepFrame(
        40, [](QWidget *owner) -> TQxCustomMainForm * { return new TQxMainFrameTopics(owner); });
    RegisterThemePageTest([](TQxCustomMainForm &frame) {
        auto *topics = qobject_cast<TQxMainFrameTopics *>(&frame);
        return topics && !topics->IsEditorActive();
    });
}
