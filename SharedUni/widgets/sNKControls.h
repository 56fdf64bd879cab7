#pragma once

// Shared routines that act on controls: moving list items, sizing check boxes to their
// captions, enabling a container with all its controls except a few, and remembering where a
// dialog was.

#include <QList>
#include <QString>

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QTreeWidget;
class QWidget;
class TCustomIniFile;
class TXMLTag;

// Swaps the content of two top-level items (0-based indices). With keepSelection a selected
// item stays selected at its new place; without, the selection stays at its index. Nothing
// happens when an index is out of range.
void ListViewExchangeItems(QTreeWidget *listView, int first, int second, bool keepSelection);

// Makes the control as wide as its caption plus room for the box.
void AutoSizeCheckBox(QCheckBox *checkBox);
void AutoSizeRadioButton(QRadioButton *radioButton);

// Enables or disables the control and every control inside it, except the excluded ones, which
// keep their own state. Without visitAll an excluded direct child keeps its whole sub-tree as it
// is. Controls that are made of internal widgets (a spin box, a combo box, a list) count as one.
void EnableControls(QWidget *control, const QList<QWidget *> &exclusions, bool enable,
                    bool visitAll);

// The placement of a top-level widget in the section of the INI object; see sNKUtilsIni.h.
void SaveFormPlacement(QWidget *form, TCustomIniFile *ini, const QString &section);
void LoadFormPlacement(QWidget *form, TCustomIniFile *ini, const QString &section);

// Fills the tree view with one expanded node per element of the document, depth first in
// document order: the element's name, a blank and its "ID" attribute, with the element as the
// node's data (Qt::UserRole, as quintptr).
void BuildTreeView(const TXMLTag *document, QTreeWidget *treeView);

// Moves the bar to the position, kept within its range (a position at or above the maximum
// leaves it full). The bar shows a new value at once, without animating towards it.
void SetProgressPosition(QProgressBar *progressBar, int position);
// Moves the bar one step further.
void StepProgressBar(QProgressBar *progressBar);

// Puts the default text into the field when it is empty or holds no number in the user's
// locale; a "." typed for the decimal separator counts as that separator. A valid number stays as
// the user typed it.
void ValidateFloatEdit(QLineEdit *edit, const QString &defaultText);
