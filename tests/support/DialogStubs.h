#pragma once

#include "editor/uqxEditorHooks.h"

// Gives every dialog hook that is still empty a dialog that answers Cancel at once, so that a
// frame made afterwards has the controls of its dialogs enabled by its own logic alone, and an
// opened dialog changes nothing, as an unset one did.
inline void InstallCancellingDialogs()
{
#define QX_STUB_DIALOG(Name)                                                                       \
    if (!EditorHooks().Name)                                                                       \
        EditorHooks().Name = [](const TQx##Name##Args &) { return TQx##Name##Result{}; };
#define QX_SKIP_HOOK(Name, Type, HasFallback)
    QX_EDITOR_HOOKS(QX_STUB_DIALOG, QX_SKIP_HOOK)
#undef QX_SKIP_HOOK
#undef QX_STUB_DIALOG
}
