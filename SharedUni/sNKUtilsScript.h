#pragma once

// Scripts on their way into a generated site (debug blocks removed, minified, identifiers
// renamed) and the program's enciphered script, PHP and style-sheet templates.

#include "SharedUni/sNKCodePages.h"

#include <QChar>
#include <QString>

// The script with its "// <DEBUG>" ... "// </DEBUG>" blocks removed (with removeDebugBlocks)
// and minified: comments and needless white space go, string, template and regular-expression
// literals stay as written. Without keepLineBreaks every surviving line break becomes a blank
// or vanishes after ")", "+" or "}". An unclosed block comment ends the result with U+0001; an
// unclosed literal is copied with the rest of the script as it is. U+0000 ends the script.
QString PreprocessScript(const QString &text, bool keepLineBreaks, bool removeDebugBlocks);

// The script with the names of the map ("old=new" lines; "//" lines are comments) replaced
// as whole words in code, "${name}" placeholders and "[name]" forms. Names of constant form
// ("AB_...") are replaced everywhere, inside strings too; "%name%" and "$.name" stay.
QString RenameScriptIdentifiers(const QString &text, const QString &map);

// True for the characters the minifier keeps a blank between: letters, digits, "_", "$", "\"
// and everything above U+007E.
bool IsScriptIdentChar(QChar c);

// The writer of text files that can minify the script first (and then rename its identifiers
// when the map is not empty). Returns false when the file could not be written; never throws.
bool WriteTextFileEnc(const QString &fileName, const QString &text, TEncoding encoding,
                      bool byteOrderMark, bool preprocess, const QString &renameMap);

// An enciphered template (or a plain one, used as it is): the file read as UTF-8 and deciphered
// with the pass phrase. With decodeUTF8 the deciphered characters are taken as the ANSI bytes
// of a UTF-8 text, the form of every template that holds non-ASCII text. A text that is not
// enciphered or does not decipher comes back as read, or empty with emptyOnFailure. A missing
// file gives the empty text; one that cannot be read throws std::runtime_error.
QString ReadCipheredFile(const QString &fileName, const QString &passPhrase, bool decodeUTF8,
                         bool emptyOnFailure);
// The same with the file read by its byte-order mark or content, never empty on failure.
QString ReadCipheredFileAnsi(const QString &fileName, const QString &passPhrase, bool decodeUTF8);
// Writes the text enciphered with the pass phrase as one line. False when it could not.
bool WriteCipheredFile(const QString &fileName, const QString &text, const QString &passPhrase);

// The pass phrase of the program's enciphered templates: the build's value until start-up sets
// the one of the settings file. Safe to use from any thread.
QString TemplatePassPhrase();
void SetTemplatePassPhrase(const QString &passPhrase);
