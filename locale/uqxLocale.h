#pragma once

#include "SharedUni/sNKDateTime.h"

#include <QString>

// The user-interface language and the files of the locale folder ("locale/" of the program
// data folder): country and state lists, site message catalogues.

// The user-interface language, two letters ("en", "fr" ...).
QString GetUILanguage();
// "countries-" + language + ".txt" of the locale folder, else "countries-en.txt".
QString GetCountriesFileName(quint32 LanguageID);
// "states-" + country + "-" + language + ".txt", else the English one, else any states file of
// the country; empty when none exists.
QString GetStatesFileName(const QString &CountryCode, quint32 LanguageID);
// A site's own catalogue of a language ("_locales/" of the site's data folder siteDataDir), else
// the default catalogue, else (bFallbackEn) the English default, else the site catalogue's path
// (empty without a site data folder). The site model answers it for the open site.
QString GetLCSiteMessagesFile(const QString &siteDataDir, quint32 LCID, bool bFallbackEn);
// The default catalogue of a language; the English default when asked and it does not exist.
QString GetLCSiteMessagesDefaultFile(quint32 LCID, bool bFallbackEn);
// The value of key in the first of the four catalogue texts that holds it (a line key=value, the
// key matched whole and with case), even an empty one; empty when none does.
QString GetValueFromTexts(const QString &text1, const QString &text2, const QString &text3,
                          const QString &text4, const QString &key);
// A date-time formatted with a pattern (yyyy, mm, dd, hh, nn, ss, mmmm, dddd, am/pm ...: the
// letters are listed beside the definition) and the names and separators of a Windows locale.
QString FormatDateTimeLCID(quint32 LCID, const QString &Format, TDateTime dt);
