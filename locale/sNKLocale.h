#pragma once

#include "SharedUni/sNKDateTime.h"

#include <QList>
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
// True for a language code that may become part of a key or a file name: two or three lower-case
// letters a to z, optionally followed by "-" and two to four letters A to Z in either case ("de",
// "haw", "pt-BR", "zh-Hant"). Codes read from a site document pass it before any use.
bool IsValidLanguageCode(const QString &code);
// The user's default locale id when its language is `code` (ignoring case), otherwise the
// locale id of the primary language with the default sub-language (0x0400 for an unknown code).
quint32 LanguageCodeToLCID(const QString &code);
// The two-letter language code of a locale id; `defaultCode` when none is known.
QString LCIDToLanguageCode(quint32 lcid, const QString &defaultCode = QString());
// The native name of the locale's language, capitalised ("Français", "Русский"); empty when the
// locale data does not know the locale id.
QString LCIDToLanguageName(quint32 lcid);
// The ISO 3166 country code of a locale id ("SA" for 0x0401); empty when it has none.
QString LCIDToCountryCode(quint32 lcid);
// The Windows ANSI code page of a locale id (1252, 1250, 932 ...); 0 when it has none (a locale
// of a script without one, or an unknown id).
int LCIDToAnsiCodePage(quint32 lcid);
// True when the language of the locale id is written right to left (Arabic, Hebrew, Persian ...).
bool IsRightToLeftLCID(quint32 lcid);
// The Qt locale of a locale id, with its language, script and country: the source of its
// number, currency and date formats. The C locale for an id the locale data does not know.
QLocale LCIDToLocale(quint32 lcid);

// One entry of the list of the system's locales: its full name and locale id.
struct RLocaleListEntry
{
    QString Name;
    quint32 LCID = 0;
};

// The locales the system knows among every primary language id, neutral (0x01 to 0x83) then
// with the default sub-language (0x0401 to 0x0483), then 0x04FF; each with its full name in the
// user's language ("French (France)"). Empties the list first.
void FillLocaleList(QList<RLocaleListEntry> &list);
// The codes of the language table in the order of their names. Empties the list first.
void FillLanguageCodeList(QStringList &list);

// The local time-zone offset as a fraction of a day: UTC = local time + the offset.
double GetTimeZoneBiasDays();
TDateTime LocalToUTC(TDateTime dt);
TDateTime NowUTC();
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

// Machine translation by three public web services. Each client sends one GET per line of the
// text, on the calling thread, to the service's base address of the settings file ([Translator]
// "GoogleURL", "BingURL", "MyMemoryURL"), each request bounded by [Translator] "TimeOut"
// (milliseconds). The results go into pages: the text is sent with its HTML and addresses as
// they are, and what comes back is freed of the services' escapes, of script elements and of
// event attributes.

// What became of a text sent to a translation service. A failure is never dressed up as a
// translation: the caller keeps the text it had and can tell the user why.
struct TTranslateResult
{
    enum TStatus {
        tsTranslated,
        // The service turned the request down (HTTP 403, or 403 in its answer): the key, the
        // site or the quota. Every further request is turned down the same way.
        tsRefused,
        // No usable answer: none in time, an error status, or an answer that holds no
        // translation.
        tsFailed,
    };

    TStatus Status = tsTranslated;
    // The translation, lines joined by CR LF; empty unless translated.
    QString Text;
    // Why the text was not translated, for the user: the transfer's error, the HTTP status line
    // or what the answer lacked.
    QString Error;

    explicit operator bool() const { return Status == tsTranslated; }
};

// Removes the site's text-formatting marks: "**", "*!", "!*", "//", "[[", "]]", "{{", "}}", "^^",
// "::", "//", "__", the double quote and "--", in this order.
QString StripTextMarkup(const QString &text);

// The request address of one line; `base` is the service's address without a final "/".
QString GoogleTranslateURL(const QString &base, const QString &line, const QString &from,
                           const QString &to, const QString &userip);
QString BingTranslateURL(const QString &base, const QString &line, const QString &from,
                         const QString &to, const QString &appId, bool bHTML);
QString MyMemoryTranslateURL(const QString &base, const QString &line, const QString &from,
                             const QString &to, const QString &email, bool bHTML);

// One line's JSON answer of the first or third service, with the answer's HTTP status (0: no
// answer arrived): refused when the status or the answer says 403; translated only when the
// answer says 200 and holds a translated text (not yet finished: see FinishTranslation).
TTranslateResult ParseTranslateJSONAnswer(const QString &answer, int httpStatus);
// One line's XML answer of the second service: the text of its first "string" element; failed
// when it has none.
TTranslateResult ParseBingAnswer(const QString &answer);

// Token protection: on when the tokens' first entry is not empty and the text holds "{", or
// when the text holds "%QX-"; token i is then sent as "[i]".
bool TranslateProtectionOn(const QString &text, const QStringList &tokens);
QString ProtectTranslateTokens(const QString &text, const QStringList &tokens);
// The services' escapes undone, the tokens put back (with protection on), typographic double
// quotes made plain, and script elements and event attributes removed.
QString FinishTranslation(const QString &result, const QStringList &tokens, bool protectionOn);
// The HTML of a translation kept to text and harmless formatting (SanitizeHTML): no script,
// style, frame, object or form, no event attribute ("onclick"), no script address. A text with
// nothing to remove comes back unchanged.
QString RemoveScriptsFromHTML(const QString &html);

TTranslateResult TranslateWithGoogle(const QString &text, const QString &from, const QString &to,
                                     const QStringList &tokens, const QString &referer,
                                     const QString &userip);
TTranslateResult TranslateWithBing(const QString &text, const QString &from, const QString &to,
                                   const QStringList &tokens, const QString &appId, bool bHTML);
TTranslateResult TranslateWithMyMemory(const QString &text, const QString &from, const QString &to,
                                       const QStringList &tokens, const QString &email, bool bHTML);

// The translation service that the maker's settings file "quorel13.ini" names ([Translator]
// "Service": "google", "bing", "mymemory"); "no" when none.
QString TranslationService();
// The application id for the second service: [Translator] "BingAppID" of the settings file.
QString BingAppID();
// Translates with the named service as the callers do (the second service with BingAppID, the
// third without an e-mail address); any other service, "no" included, sends nothing and fails.
TTranslateResult TranslateWithService(const QString &service, const QString &text,
                                      const QString &from, const QString &to,
                                      const QStringList &tokens, const QString &referer,
                                      const QString &userip, bool bHTML);

// What the translation clients read of the settings file: the services' addresses ([Translator]
// "GoogleURL", "BingURL", "MyMemoryURL"), the time-out of one request ("TimeOut", 20 seconds by
// default) and BingAppID. Read on the thread that owns the settings, it lets a translation run on
// another thread, which must not touch the settings file.
struct TTranslateSettings
{
    QString GoogleURL;
    QString BingURL;
    QString MyMemoryURL;
    int TimeOut = 20000;
    QString BingAppID;
};
TTranslateSettings ReadTranslateSettings();
// TranslateWithService with the settings given, reading nothing of the settings file.
TTranslateResult TranslateWithService(const TTranslateSettings &settings, const QString &service,
                                      const QString &text, const QString &from, const QString &to,
                                      const QStringList &tokens, const QString &referer,
                                      const QString &userip, bool bHTML);
