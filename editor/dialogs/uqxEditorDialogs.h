#pragma once

#include <QObject>
#include <QString>

#include <concepts>

// Installs the editor's dialogs into their hooks (EditorHooks()); the program calls it once at
// start, before any frame is made.
void InstallEditorDialogs();

class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;
class QWidget;
struct TQxMediaFileChoiceArgs;

// The dialogs' closing row: OK (the default button, captioned `okCaption`) and Cancel, right
// aligned, made as children of `dialog` under their names "btnOK" and "btnCancel".
QHBoxLayout *MakeOKCancelRow(QWidget *dialog, QPushButton *&btnOK, QPushButton *&btnCancel,
                             const QString &okCaption);

// A flat tool button showing the program's icon of that name (at iconSize pixels when given),
// hinted.
QToolButton *MakeSpeedButton(QWidget *parent, const QString &name, const QString &icon,
                             const QString &hint, int iconSize = 0);

// A help picture of a dialog: a flat button showing the program's icon of that name, hinted
// "Help", with the hand cursor; the dialog connects what it opens.
QToolButton *MakeHelpImage(QWidget *parent, const QString &name,
                           const QString &icon = QStringLiteral("help-circle-outline"));

// The widget, named (its objectName): the dialogs make their controls in one expression each.
template <class T>
requires std::derived_from<T, QObject> T *Named(T *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

// A label in red: the dialogs' warnings and refusals.
void MakeRed(QLabel *label);

// The file the user chose to open, through the editor's ChooseMediaFile hook when one is
// installed, else the system's dialog; empty when none was chosen.
QString ChooseFileToOpen(const TQxMediaFileChoiceArgs &args);
