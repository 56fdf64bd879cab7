#include "editor/dialogs/uqxEditorDialogs.h"

#include "editor/dialogs/fqxDialogBrowseIcon.h"
#include "editor/dialogs/fqxDialogDuplicateItem.h"

void InstallEditorDialogs()
{
    InstallDuplicateItemDialog();
    InstallBrowseIconDialog();
}
