#pragma once

// Translation of whole forms. A form is designed with English captions (marked N_() for the
// catalogues); TranslateComponent puts every designed text of the form and its controls into
// the user-interface language and remembers the English; RetranslateComponent, after a change of
// language, puts the remembered texts into the new one. A text that the program has changed since
// (a file name, a count) is the program's own and is left alone.
//
// Translated: window titles, tool tips, status tips and "what's this" texts; the texts of
// buttons, labels and HTML labels; group box titles; tab, tool box and combo box item texts;
// the headers of tree and table views; the texts of actions. Left untranslated, with all their
// texts: edit fields, text editors and list boxes (they hold the user's data), and every control
// marked with ExcludeFromTranslation.

#include <QByteArray>
#include <QString>

#include <functional>

class QObject;
class QWidget;

void TranslateComponent(QWidget *root);
void RetranslateComponent(QWidget *root);

// Keeps the control, and the controls inside it, out of the translation.
void ExcludeFromTranslation(QObject *control);

// Translates one text of a control, remembered under the key, as the walks above do: on the
// first walk (`again` false) the current text is the English one; on a later walk only a text
// still showing its last translation is translated anew.
void TranslateControlText(QObject *control, const QByteArray &key, const QString &current,
                          const std::function<void(const QString &)> &set, bool again);
