#pragma once

// The program's one-line input dialog, and the question that offers to customize one of a site
// language's predefined texts.

#include <QString>
#include <QtGlobal>

#include <functional>

class QWidget;

// Answers whether the typed text is acceptable; OK is enabled only while it does.
using TQxInputCheck = std::function<bool(const QString &)>;

// Asks for one line of text: the prompt (HTML label markup, shown as given) above an edit holding
// the value, all of it selected. On OK the value receives the typed text and the answer is true;
// Cancel, Escape and the window's close button leave the value alone and answer false. With a
// check, OK (and Enter) only confirm while the check accepts the text.
bool qxInputQuery(const QString &caption, const QString &prompt, QString &value,
                  const TQxInputCheck &check = {});
// The same for a password: the typed characters are masked.
bool qxInputPassword(const QString &caption, const QString &prompt, QString &value);
// The typed text after OK, the default otherwise.
QString qxInputBox(const QString &caption, const QString &prompt, const QString &defaultValue);

// Opens the editor of a language's localized messages owned by the owner, for the locale id, with
// the entry preselected (-1 for none) on the page tabIndex; true when it was closed with OK.
using TQxLocaleSettingsDialogOpener =
    std::function<bool(QWidget *owner, quint32 lcid, int preselected, int tabIndex)>;
void SetLocaleSettingsDialogOpener(TQxLocaleSettingsDialogOpener opener);

// Tells the user that the text named textname is one of the predefined texts of the site's
// language and offers to open the message editor on the page tabIndex. True when the user said
// Yes and closed the editor with OK. Nothing is asked without an open site or an editor to open.
bool AskForCustomizedText(QWidget *AOwner, const QString &textname, int tabIndex);
