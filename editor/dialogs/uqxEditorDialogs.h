#pragma once

// Installs the editor's dialogs into their hooks (EditorHooks()); the program calls it once at
// start, before any frame is made.
void InstallEditorDialogs();
