#pragma once

#include <QString>

// Installs the editor's dialogs into their hooks (EditorHooks()); the program calls it once at
// start, before any frame is made.
void InstallEditorDialogs();

class QHBoxLayout;
class QPushButton;
class QToolButton;
class QWidget;

// The dialogs' closing row: OK (the default button, captioned `okCaption`) and Cancel, right
// aligned, made as children of `dialog` under their names "btnOK" and "btnCancel".
QHBoxLayout *MakeOKCancelRow(QWidget *dialog, QPushButton *&btnOK, QPushButton *&btnCancel,
                             const QString &okCaption);

// A help picture of a dialog: a flat button showing the program's icon of that name, hinted
// "Help", with the hand cursor; the dialog connects what it opens.
QToolButton *MakeHelpImage(QWidget *parent, const QString &name,
                           const QString &icon = QStringLiteral("help-circle-outline"));
