#pragma once

#include "SharedUni/sNKCSSValues.h"

#include <QString>

class TQxGenerator;
class TQxTopic;
class TXMLTag;

// The heading of the paragraph (h1 for a product title, else h2), or empty.
QString BrickTitle2Html(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal);
// The rich text in its "ptext" element, or empty.
QString BrickText2Html(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal);

// The page script behind the copy-link button of paragraph headings: copies the address it is
// given to the clipboard and shows the page's "snackbar" for a moment.
QString GetCopyLinkScript();

// Stored plain text as element content: "<" and ">" escaped (entities the text holds stay, as
// the editor stores them) and its CR LF line breaks as "<br>".
QString StoredTextAsContent(const QString &text);

// A stored value for a style declaration (a style attribute or the page's collected style text):
// the value when it is one sound value of its kind, else the default, the refusal logged, so that
// no stored text can end its declaration, its rule or the page's style element. An empty value
// gives the default without a word.
QString CssValueOrDefault(const QString &value, const QString &defValue,
                          TCSSValueKind kind = TCSSValueKind::Declaration);

// A paragraph uid as part of a script variable name: every character other than an ASCII letter,
// digit or "_" becomes "_".
QString ScriptNamePart(const QString &uid);
