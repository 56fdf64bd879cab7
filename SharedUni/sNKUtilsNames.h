#pragma once

// Names, codes and numbers: turns free texts into names that serve as file names, anchors and
// identifiers of the generated site, makes random and derived codes, reads and writes the number
// texts that site documents store (always with "." as decimal separator), and handles the code
// prefixes of choice lines ("##code##label"). A character is one UTF-16 code unit; no routine
// fails on any input.

#include <QString>
#include <QtGlobal>

// Names and identifiers

// A name of lower-case letters, digits, "-" and "." for page and media file names, anchors and
// folder names: blanks, "-" and "_" become one "-" (never leading), accented small letters are
// folded ("ä", "ö", "ü" to "ae", "oe", "ue" only for the language code "de"), "." is kept but
// never follows "-" or "." (or becomes "-" with `dotAsSeparator`), every other character is
// dropped. `removeExtension` leaves out the extension after the last "/", "\" or ":";
// `trimTrailingSeparator` removes trailing "-".
QString MakeWebSafeName(const QString &text, const QString &languageCode,
                        bool removeExtension = false, bool dotAsSeparator = false,
                        bool trimTrailingSeparator = false);
// An identifier of "0"-"9", "_" and "a"-"z": ASCII letters lowered, a few accented small letters
// folded, "-" written as "_", everything else dropped.
QString TextToIdentifier(const QString &text);
// True when every character is an ASCII letter, a digit or "_" (true for the empty text).
bool IsIdentifierText(const QString &text);

// Random and derived codes

// `length` characters (at most 255) drawn uniformly from "0"-"9", "A"-"Z", "a"-"z". The draws
// come from the system's cryptographic source, because some of these texts act as secrets.
QString RandomString(int length);
// A random name of consonants and vowels in turn, starting with a consonant, in lower case,
// upper case or both (a mixed alphabet); the empty text when neither case is chosen. Used for
// captcha words and default passwords, so the draws come from the cryptographic source.
QString RandomPronounceableName(int length, bool lowerCase, bool upperCase);
// The same shape as RandomPronounceableName with every choice derived from the MD5 of the text
// and a built-in salt: the same text always gives the same code.
QString MakePronounceableCode(int length, const QString &text, bool lowerCase, bool upperCase);
// A code of letters and digits derived from the MD5 of the text and a built-in salt. Product
// codes and file names of published sites are made with it, so its output must never change.
QString MakeAlphaCode(int length, const QString &text);
// The value in base 52 ("a"-"z", "A"-"Z"), exactly `digitCount` digits, most significant first;
// empty when the value is negative or does not fit in that many digits.
QString IntToBase52(qint64 value, int digitCount);
// The same in base 62 ("0"-"9", "a"-"z", "A"-"Z").
QString IntToBase62(qint64 value, int digitCount);

// Numbers

// The number in the text, written with "." or with the user's locale decimal separator (at most
// one separator, no thousands separators, blanks at the edges allowed); 0 when the text is no
// finite number.
double StrToFloatDot(const QString &text);
// The number that StrToFloatDot reads, rounded to at most 8 significant digits and to
// `decimals` (0 to 18) decimals, in fixed-point form with exactly that many decimals and "."
// whatever the locale. Values of more than 8 integer digits stay in fixed-point form too (the
// digits past the eighth written as "0"), so readers of the stored text always get a plain
// decimal number. A value exactly halfway is rounded away from zero; zero has no sign.
QString FormatFloatDot(const QString &text, int decimals);
QString BoolToLowerStr(bool flag);
// Leading zeros removed, keeping one before "." or at the end ("007" gives "7", "00.5" gives
// "0.5", "000" gives "0"); a text beginning with "." gets "0" in front. Signs stop the trimming.
QString TrimLeadingZeros(const QString &numberText);
// For a text with ".": trailing zeros removed, then a trailing "." ("1.500" gives "1.5", "2.00"
// gives "2"); a text without "." is unchanged.
QString TrimTrailingZeros(const QString &numberText);
// TrimLeadingZeros, then TrimTrailingZeros.
QString TrimNumberZeros(const QString &numberText);

// Choice lines

// The code of a choice line "##code##label" (a code of at least one character); empty when the
// line has no code prefix.
QString GetHashPrefix(const QString &text);
// The label of a choice line with a code prefix; any other text unchanged.
QString RemoveHashPrefix(const QString &text);
// GetHashPrefix / RemoveHashPrefix of every line (split at CR LF, LF or CR; a final line break
// adds no line), joined with CR LF.
QString GetHashPrefixes(const QString &text);
QString RemoveHashPrefixes(const QString &text);
