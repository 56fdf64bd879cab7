#pragma once

#include <QString>

// Installs the editor's dialogs into their hooks (EditorHooks()); the program calls it once at
// start, before any frame is made.
void InstallEditorDialogs();

class QHBoxLayout;
class QPushButton;
class QWidget;

// The dialogs' closing row: OK (the default button, captioned `okCaption`) and Cancel, right
// aligned, made as children of `dialog` under their names "btnOK" and "btnCancel".
QHBoxLayout *MakeOKCancelRow(QWidget *dialog, QPushButton *&btnOK, QPushButton *&btnCancel,
                             const QString &okCaption);
