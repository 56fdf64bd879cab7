#pragma once

#include <QString>

// Design-page markup that belongs to no site: the info badge of paragraphs with a background
// video and the file addresses of the program's own pictures.

// The badge over a paragraph with a background video; a click asks the design view to explain it.
QString GetBkgVideoInfoBox();
// The path part of a file address for a path with "\" or "/" separators (both become "/"):
// blanks and the characters that mean something in an address are written as "%" + hexadecimal
// code.
QString EncodeFileURLPath(const QString &path);
// The text as a script string literal that may stand in a double-quoted handler attribute.
QString ScriptLiteralInAttr(const QString &text);
