#pragma once

// The addresses of the Letrix e-mailing service that the mailing-list settings use: the links of
// the [Letrix] section of the maker settings file, the check of a list's subscribe link pasted by
// the user, and the tutorial of the interface language. The service is reached only over https.

#include <QString>

// The link of the key in the [Letrix] section of the maker settings file, else the default; with
// a language ("fr") and a link that is not the service's bare address, the language becomes the
// first path element after the host ("https://host/list" gives "https://host/fr/list").
QString GetLetrixBaseURL(const QString &key, const QString &defaultAddress,
                         const QString &language);

// The address every list's subscribe link begins with: the key "subscribe" of the maker
// settings, by default the service's address with the path "/campaign/subscribe?". A maker value
// that is not an https address is not taken: a link checked against it would lead elsewhere.
QString LetrixSubscribeAddress();
// True when the text is not empty and begins, in this letter case, with the subscribe address.
bool IsLetrixSubscribeURL(const QString &text);
// The same check under the name the mailing-list dialog knows it by.
bool GetLetrixSubscribeURL(const QString &text);
// A link as pasted: without its TABs and line breaks, trimmed.
QString CleanLetrixLink(const QString &pasted);

// The service's tutorial in the interface language: the key "tuto" + the language in capitals
// ("tutoEN"), by default the service's home page.
QString LetrixTutorialAddress(const QString &uiLanguage);
// Only https addresses of the service are opened in the browser.
bool IsOpenableLetrixAddress(const QString &address);
