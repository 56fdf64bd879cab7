#pragma once

#include "SharedUni/sNKDateTime.h"

#include <QString>
#include <QStringList>

// The user-interface language and the files of the locale folder ("locale/" of the program
// data folder): country and state lists, site message catalogues.

// The user-interface language, the first two letters of the translation layer's current one
// ("en", "fr" ...); until the start-up chose one, the language it would choose by default.
QString GetUILanguage();
// The locale id of the user-interface language.
quint32 GetUILanguageID();
// True for exactly the six interface languages "en", "es", "fr", "pt", "it", "de".
bool IsSupportedUILanguage(const QString &code);
// Adds "English=en", "Español=es", "Français=fr", "Português=pt", "Italiano=it", "Deutsch=de".
void AddUILanguages(QStringList &list);
// The interface language at start: [General] "Language" of the settings file, by default the
// system's language when it is an interface language, else English.
void InitUILanguage();
// In an English interface, the first "Backuping" reads "Backing up" and the first "backuping"
// "backing up"; other texts and languages stay as they are.
QString FixBackupWording(const QString &text);
// "countries-" + language + ".txt" of the locale folder, else "countries-en.txt".
QString GetCountriesFileName(quint32 LanguageID);
// "states-" + country + "-" + language + ".txt", else the English one, else any states file of
// the country; empty when none exists.
QString GetStatesFileName(const QString &CountryCode, quint32 LanguageID);
// A site's own catalogue of a language ("_locales/" of the site's data folder siteDataDir), else
// the default catalogue, else (bFallbackEn) the English default, else the site catalogue's path
// (empty without a site data folder). The site model answers it for the open site.
QString GetLCSiteMessagesFile(const QString &siteDataDir, quint32 LCID, bool bFallbackEn);
// The site's own catalogue of a language ("_locales/LCSiteMessages-" + code + ".txt" of the
// site's data folder siteDataDir), whether it exists or not; empty without a site data folder.
QString GetLCSiteMessagesSiteFile(const QString &siteDataDir, quint32 LCID);
// The default catalogue of a language; the English default when asked and it does not exist.
QString GetLCSiteMessagesDefaultFile(quint32 LCID, bool bFallbackEn);
// The value of a message in section "General" of a catalogue; the key itself when absent.
QString ReadLCMessage(const QString &fileName, const QString &key);
// A site message as the localized-messages dialog shows it for a language: the site's own or
// else the default catalogue of the language (the English default for the site's main language
// SiteLCID), then the same for the main language, then the key itself.
QString GetLCSiteMessage(const QString &siteDataDir, quint32 LCID, quint32 SiteLCID,
                         const QString &key);
// The same for every key at once, each catalogue read once.
QStringList GetLCSiteMessages(const QString &siteDataDir, quint32 LCID, quint32 SiteLCID,
                              const QStringList &keys);
// The values of the keys in section "General" of a catalogue, each key itself when absent.
QStringList ReadLCMessages(const QString &fileName, const QStringList &keys);
// Writes a catalogue: "[General]", then one line key=message per key in the keys' order, UTF-8
// with a byte-order mark and CR LF line ends, through a temporary file that replaces the
// catalogue only when complete; the folder is made when missing. Line breaks inside a message
// become blanks. False when the catalogue could not be written.
bool WriteLCSiteMessagesFile(const QString &fileName, const QStringList &keys,
                             const QStringList &messages);
// The value of key in the first of the four catalogue texts that holds it (a line key=value, the
// key matched whole and with case), even an empty one; empty when none does.
QString GetValueFromTexts(const QString &text1, const QString &text2, const QString &text3,
                          const QString &text4, const QString &key);
// The display name of a country ("FR"), or of a state with its country ("USCA": "California,
// United States" with bStateFirst, else "United States (California)"), in a language; empty for
// an unknown country, the country alone for an unknown state.
QString GetCountryStateName(const QString &code, quint32 LCID, bool bStateFirst);
// A date-time formatted with a pattern (yyyy, mm, dd, hh, nn, ss, mmmm, dddd, am/pm ...: the
// letters are listed beside the definition) and the names and separators of a Windows locale.
QString FormatDateTimeLCID(quint32 LCID, const QString &Format, TDateTime dt);
// The day, month and year texts in the order of the locale's short date format, with its
// separators ("15.1.2024" for German, "1/15/2024" for English of the United States).
QString FormatDatePlaceholders(quint32 LCID, const QString &day, const QString &month,
                               const QString &year);
