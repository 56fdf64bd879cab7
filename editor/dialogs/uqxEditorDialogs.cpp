#include "editor/dialogs/uqxEditorDialogs.h"

#include "editor/dialogs/fqxDialogBrowseIcon.h"
#include "editor/dialogs/fqxDialogDuplicateItem.h"
#include "editor/dialogs/fqxDialogEditAbbr.h"
#include "editor/dialogs/fqxDialogInput.h"
#include "editor/dialogs/fqxFormImagePreview.h"

void InstallEditorDialogs()
{
    InstallDuplicateItemDialog();
    InstallBrowseIconDialog();
    InstallEditAbbrDialog();
    InstallInputDialog();
    InstallImagePreviewForm();
}
