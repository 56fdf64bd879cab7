/*
 * Checks keys typed into latitude and longitude boxes and tidies the text they hold. The event
 * filter passes each printable key to LatLongBoxKeyPress, which may refuse or replace it;
 * CleanLatLongBox works on the whole text instead.
 */
#include "editor/dialogs/fqxLatLongBoxes.h"

#include "editor/dialogs/uqxObjectOptions.h"

#include <QChar>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QScopedValueRollback>
#include <QString>

// Judges the key against the text as it will be once the selection is gone: with "2.5" selected in
// "12.5", the key is checked against "1" at caret 1.
bool LatLongBoxKeyPress(QLineEdit *box, QChar &key)
{
    const QString separator = QLocale().decimalPoint();
    // A typed key replaces the selection: the caret that counts is where the selection starts.
    const int caret = box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
    QString text = box->text();
    if (box->hasSelectedText())
        text.remove(box->selectionStart(), box->selectedText().size());
    return LatLongKeyAllowed(text, caret, key, separator.isEmpty() ? u'.' : separator.at(0));
}

bool CleanLatLongBox(QLineEdit *box, bool latitude, bool &updating)
{
    const QString cleaned = LatLongBoxText(box->text(), latitude);
    if (cleaned == box->text())
        return false;
    // Raised before setText, so that a change handler testing the flag can ignore this change;
    // afterwards the former value returns.
    const QScopedValueRollback<bool> guard(updating, true);
    box->setText(cleaned);
    return true;
}

TQxLatLongKeyFilter::TQxLatLongKeyFilter(QObject *parent)
    : QObject(parent)
{}

void TQxLatLongKeyFilter::Attach(QLineEdit *latitude, QLineEdit *longitude)
{
    for (QLineEdit *box : {latitude, longitude})
        if (box)
            box->installEventFilter(this);
}

bool TQxLatLongKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (!box || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Shortcuts pass through, so text pasted with one is not checked here.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString typed = key->text();
    // Backspace edits as it always does; only printable characters are filtered.
    if (typed.size() != 1 || !typed.at(0).isPrint())
        return false;
    QChar character = typed.at(0);
    if (!LatLongBoxKeyPress(box, character))
        return true;
    if (character != typed.at(0)) {
        // The event still carries the typed character, so the replacement is inserted by hand and
        // the event is swallowed.
        box->insert(QString(character));
        return true;
    }
    return false;
}
