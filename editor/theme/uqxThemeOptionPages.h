#pragma once

#include <QString>

// The value rules of the theme editor's option pages, apart from their controls.

// Whether a section of a button style pack styles buttons and nothing else: every selector of its
// list begins with ".btn" and reaches no element beside a button (no "+" or "~" combinator), and
// the list is one sound selector list. The section name is as the pack writes it ("((" for "[").
bool IsButtonStyleSelector(const QString &section);
// Whether one declaration of a button style pack may enter the theme: a button selector and a
// sound declaration. A refusal is logged, so that a broken pack can be told apart from a short
// one.
bool AcceptButtonStyleDeclaration(const QString &section, const QString &prop,
                                  const QString &value);
// Whether a name of the cart icon list names a picture of the program's cart icons folder: a
// plain file name ending ".png".
bool IsCartIconName(const QString &name);
