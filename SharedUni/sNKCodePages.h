#pragma once

// The encodings of the text files that the program reads and writes, and the two 8-bit code
// pages of the original platform: Windows-1252 ("ANSI") and CP850 ("OEM", zip entry names).

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

enum class TEncoding {
    Auto, // reading: the byte-order mark decides, else UTF-8 when valid, else ANSI
    ANSI, // Windows-1252; written as UTF-8 when a character does not fit (never lost)
    UTF8,
    UTF16LE,
    UTF16BE,
    OEM, // CP850
};

// The encoding that a byte-order mark at the start of `bytes` names, and its length in bytes
// (TEncoding::Auto and 0 when there is none).
TEncoding DetectByteOrderMark(QByteArrayView bytes, qsizetype *markLength = nullptr);

// The byte-order mark of an encoding (empty for the 8-bit code pages).
QByteArray ByteOrderMark(TEncoding encoding);

bool IsValidUTF8(QByteArrayView bytes);

// True when bytes in the ANSI code page are read back as that code page by a reader that goes by
// byte-order mark and content: they neither start with a mark nor form UTF-8 beyond ASCII.
bool ReadsBackAsAnsi(QByteArrayView bytes);

// Decodes bytes in an encoding. A byte-order mark of that encoding at the start is skipped.
// Auto: the byte-order mark decides, else UTF-8 when the bytes are valid UTF-8, else ANSI.
// UTF8 on bytes without mark that are not valid UTF-8 falls back to ANSI, so nothing is lost;
// bytes that carry a UTF-8 mark are UTF-8 whatever they hold (see DecodeUTF8Replacing).
QString DecodeText(QByteArrayView bytes, TEncoding encoding = TEncoding::Auto);

// Where a text read as UTF-8 held bytes that are no UTF-8.
struct TUTF8Damage
{
    // The damaged sequences, each read as one U+FFFD (a stray byte, a cut or overlong sequence,
    // a surrogate or a code beyond U+10FFFF, each as long as it looked like one character).
    qsizetype Count = 0;
    // The first of them: its offset in the bytes read, and its line and column counted from 1
    // (a line ends at LF, CR LF or a lone CR; the column counts characters).
    qsizetype Offset = -1;
    int Line = 0;
    int Column = 0;

    explicit operator bool() const { return Count > 0; }
};

// Decodes UTF-8 (without byte-order mark: a U+FEFF at the start is part of the text) for a text
// known to be UTF-8: bytes that are no UTF-8 become U+FFFD rather than turning the whole text
// into another code page. `damage`, when given, tells how many there were and where.
QString DecodeUTF8Replacing(QByteArrayView bytes, TUTF8Damage *damage = nullptr);

// Decodes bytes written in a Windows ANSI code page given by its number (1251, 1253, 932 ...),
// as older versions stored text in the code page of the site's locale. False, and `text` left
// alone, when the code page is unknown or the bytes are not valid in it: nothing is guessed.
bool DecodeWindowsCodePage(QByteArrayView bytes, int codePage, QString *text);

// Encodes a text without byte-order mark. For the 8-bit code pages a character that does not
// fit is written as "?"; `allFit` tells whether every character fitted.
QByteArray EncodeText(QStringView text, TEncoding encoding, bool *allFit = nullptr);

// True when every character of the text has a byte in the code page (ANSI or OEM).
bool FitsCodePage(QStringView text, TEncoding codePage);

// The encoding a text is written in when the caller asks for `encoding`: ANSI (and Auto) stay
// ANSI when every character fits and become UTF-8 otherwise; the others are kept.
TEncoding WritableEncoding(QStringView text, TEncoding encoding);
