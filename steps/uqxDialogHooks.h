#pragma once

// Installs the dialogs that the editor and the main window open through their hooks; the program
// calls it once at start, with the step frames, before any frame is made.
void InstallDialogHooks();
