#pragma once

#include <QString>

// The code a user adds to the head of pages is a fragment of a page: these operations clean what
// users paste from whole pages (document type, html, head and body tags) and, unless switched
// off, the old analytics scripts that the program now adds on its own.

// True when the text holds a "<script>" block followed by its "</script>" and the markers of one
// of the two old analytics libraries (the analytics.js object name with the library's address,
// or the ga.js queue call with its address), compared with case.
bool HasGoogleAnalyticsScript(const QString &text);
// The text without each "<script>" ... "</script>" block that holds both markers of one pair,
// with the line break (CR LF) that follows it. A block opened by a script tag with attributes is
// no such block; markers outside any block leave the text as far as it was cleaned.
QString RemoveGoogleAnalyticsScripts(const QString &text);
// The text without the opening tag that begins with `opening` ("<!doctype ", "<html ") up to and
// including its ">": once in its lower-case form and once in its upper-case form, each only when
// it occurs; a mixed-case tag and a tag without its ">" stay.
QString RemoveOpeningTag(const QString &opening, const QString &text);

// A page's or the site's own head code as it is stored: with bRemoveAnalytics the analytics
// blocks removed, then "<html>", "</html>", "<body>", "</body>", "<head>" and "</head>" in any
// case, then the opening tags "<!doctype ", "<html " and "<body " with their attributes.
QString CleanCustomHeadCode(const QString &code, bool bRemoveAnalytics);
// The same, the analytics blocks removed as [General] "RemoveScriptGA" of the program's settings
// says (true unless set).
QString CleanCustomHeadCode(const QString &code);
