#include "editor/dialogs/uqxEditorDialogs.h"

#include "editor/dialogs/fqxDialogDuplicateItem.h"

void InstallEditorDialogs()
{
    InstallDuplicateItemDialog();
}
