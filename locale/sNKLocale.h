#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

class QLocale;

// Languages and Windows locale ids (LCIDs). A locale id is the language id in its low 16 bits;
// a language id is the sub-language id times 1024 plus the primary language id.

// One row of the table of the languages a site can use.
struct RISO639Language
{
    const char *ISO639Code;   // two-letter ISO 639 code
    const char *LanguageName; // the name shown for the language
    std::uint8_t PrimLangID;  // Windows primary language id
};

// The 96 rows of the language table, in table order.
const RISO639Language *ISO639Languages(int *count);

// PrimLangID of the first row whose code equals `code` ignoring case; 0 when none.
int LanguageCodeToLangID(const QString &code);
// LanguageName of that row; empty when none.
QString LanguageCodeToName(const QString &code);
// The user's default locale id when its language is `code` (ignoring case), otherwise the
// locale id of the primary language with the default sub-language (0x0400 for an unknown code).
quint32 LanguageCodeToLCID(const QString &code);
// The two-letter language code of a locale id; `defaultCode` when none is known.
QString LCIDToLanguageCode(quint32 lcid, const QString &defaultCode = QString());
// The ISO 3166 country code of a locale id ("SA" for 0x0401); empty when it has none.
QString LCIDToCountryCode(quint32 lcid);
// True when the language of the locale id is written right to left (Arabic, Hebrew, Persian ...).
bool IsRightToLeftLCID(quint32 lcid);
// The user's locale: the system locale (LANG, LC_ALL ...) unless SetUserLocale chose another.
QLocale GetUserLocale();
// Makes the program take this locale as the user's (a user who runs the program under a locale
// other than their own, the tests); a null pointer goes back to the system locale.
void SetUserLocale(const QLocale *locale);
// The user's default locale id, derived from the user's locale; the locale id of English
// (United States), 0x0409, when that locale has no counterpart.
quint32 GetUserLCID();
// The two-letter country code of the user's locale; empty when it names none (the C locale).
QString GetUserCountryCode();
// The locale id of a Qt locale; 0 when it has no counterpart.
quint32 QLocaleToLCID(const QLocale &locale);
