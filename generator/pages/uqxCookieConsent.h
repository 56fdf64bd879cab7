#pragma once

#include <QString>

class TMemIniFile;
class TQxGenerator;

// The site's own cookie consent, service by service: the dialog with one switch per service,
// the consent script of a language that every consent-aware script of the page asks, and the
// script of the notices shown in place of a blocked video player. The services are named
// "recaptcha", "ga", "fbp", "fb", "youtube", "vimeo", "twitter", "pinit" and "ads"; the name is
// the visitor's cookie, the switch's id suffix and the scripts' argument.

// The dialog's hidden block, empty when it has nothing to show. Adds the switches' initial
// states to the page's ready code, so a page asks for it once.
QString GetCookieConsentDialog(TQxGenerator &gen);

// Writes "_scripts/cookie/gdpr-ckie" + the language's key suffix + ".js" into the output
// folder: the script template "templates/scripts/cookie/gdpr-ckie.js" of the data folder
// followed by getCookieConsent, setCookieConsent and customCookies. The script depends on the
// settings alone: a generation writes it once per language.
// The template's placeholders: "%ckieNoSkip%" becomes 0 when the dialog shows the link that goes
// on without accepting cookies, else -1; "%ckieSkipMsg%" becomes that link's text as a whole
// script string literal, quotes included, so the template writes `var x=%ckieSkipMsg%;` without
// quotes of its own. Each is replaced at its first place in the template, in any case.
// Without console tracing the whole script loses its tabs and line breaks and every ";}" becomes
// "}": the template holds no line comments.
void WriteCookieConsentScript(TQxGenerator &gen);

// Writes "_scripts/cookie/gdpr-video-" + lang + ".js" into the output folder when it is not
// there yet; a "gdpr-video.js" without language left there is removed. The template
// "templates/scripts/cookie/gdpr-video.js" holds the entries `youtube:""` and `vimeo:""`, which
// get the notices as script string literals, and "var dbg=false", which tracing turns on.
// Without tracing its line comments (lines that start with "//") go, then its tabs and line
// breaks, and every ";}" becomes "}".
void WriteVideoConsentScript(TQxGenerator &gen, const QString &lang);

// The steps of the three, for the page steps that need one alone.
namespace QxCookieConsent {
// A configured text (plain text) as dialog markup: escaped, each "[https://" address "]" as a
// link that opens in a new tab, then page markup.
QString PrepareText(TQxGenerator &gen, const QString &text);
// The links of an escaped text; "[https://]" ends the conversion.
QString LinkAddresses(const QString &text);
// The two table cells of the service's row; adds the switch's initial state to the ready code.
QString ServiceRow(TQxGenerator &gen, const QString &name);
// The whole consent script of the generation language, as WriteCookieConsentScript writes it.
QString ConsentScript(TQxGenerator &gen);
// The getCookieConsent branch of a service in use; empty for one the site does not use.
QString ServiceCase(TQxGenerator &gen, const QString &name);
// The notice markup of "YouTube" or "Vimeo" from the language's cookie texts.
QString VideoNotice(TMemIniFile &texts, const QString &service);
} // namespace QxCookieConsent
