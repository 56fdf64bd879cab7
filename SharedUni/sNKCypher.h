#pragma once

// The small coding routines the program shares: file checksums, the DES text cipher keyed by
// a pass phrase (enciphered templates, secrets kept in site documents), the stored-value
// protection of passwords, MD5 texts, unique identifiers, ROT13 and base64.

#include <QString>
#include <QtGlobal>

class QIODevice;

// The CRC-32 (as in ZIP) of the bytes from the device's position to its end; throws
// std::runtime_error when the device cannot be read.
quint32 StreamCRC32(QIODevice &AStream);
// "$" and the 8 upper-case hexadecimal digits of the file's CRC-32; throws std::runtime_error
// when the file cannot be opened or read.
QString FileCRC32(const QString &AFileName);

// The text enciphered with DES under the pass phrase, as base64.
QString EncryptString(const QString &AText, const QString &APassPhrase);
// The deciphered text. A text that is no cipher text of this pass phrase comes back unchanged,
// or empty with AEmptyOnFailure; a wrong pass phrase is detected by the shape of the last block
// (rarely missed: about once in 65,536 wrong keys). With ADecodeUTF8 the deciphered characters
// are taken as ANSI bytes of a UTF-8 text, and a text that is not one counts as a failure.
QString DecryptString(const QString &AText, const QString &APassPhrase, bool ADecodeUTF8,
                      bool AEmptyOnFailure);
QString DecryptStringDefault(const QString &AText, const QString &APassPhrase, bool ADecodeUTF8);
// True when every character lies from "+" to "z" (true for the empty text).
bool LooksCiphered(const QString &AText);

// Passwords and secrets kept in project files: "x" + the cipher text under the decimal text of
// the caller's 16-bit seed. The older hexadecimal form is still read; a non-hexadecimal pair in
// it throws std::runtime_error.
QString EncryptStoredValue(const QString &AValue, quint16 ASeed);
QString DecryptStoredValue(const QString &AStored, quint16 ASeed);

// 32 lower-case hexadecimal digits of the MD5 of the text's bytes in the ANSI code page
// (characters the code page lacks hash as "?").
QString MD5Hex(const QString &AText);
// The same over the text's UTF-8 bytes, for callers that must tell every text apart.
QString MD5HexUTF8(const QString &AText);
// A new unique identifier (an MD5 text) from a cryptographic random source.
QString NewUniqueID();
// A bcrypt hash of the password's UTF-8 bytes ("$2b$", cost 12, a salt from the system's random
// source), as PHP's password_verify checks it; empty when the system cannot make one.
QString BcryptHash(const QString &APassword);

QString Rot13(const QString &AText);
// Standard base64 of the text's bytes in the ANSI code page, without line breaks.
QString EncodeBase64Text(const QString &AText);
