/*
 * Cleans head code pasted from whole pages by plain text search, without parsing the HTML. The
 * one-argument CleanCustomHeadCode reads the setting and passes it to the two-argument form, which
 * drops the analytics blocks first and the page tags after them. Analytics removal repeats a test
 * of the whole text and then looks at single blocks. The functions work on copies and keep no
 * state between calls.
 */
#include "generator/pages/uqxHeadCode.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsText.h"

using namespace Qt::StringLiterals;

namespace {

const QString kScriptOpen = u"<script>"_s;
const QString kScriptClose = u"</script>"_s;

// The two kinds of old analytics code: the object name each one's loader sets and the address
// of its library.
struct TAnalyticsMarkers
{
    QString Code, Library;
};
const TAnalyticsMarkers kMarkers[] = {
    {u"GoogleAnalyticsObject"_s, u"www.google-analytics.com/analytics.js"_s},
    {u"_gaq.push("_s, u"google-analytics.com/ga.js"_s},
};

bool HasMarkerPair(const QString &text)
{
    // Both strings must come from the same pair; the object name of one kind with the address of
    // the other does not count.
    for (const TAnalyticsMarkers &pair : kMarkers) {
        if (text.contains(pair.Code) && text.contains(pair.Library))
            return true;
    }
    return false;
}

QString RemoveFirst(const QString &text, const QString &what)
{
    return ReplaceFirst(text, what, QString());
}

} // namespace

bool HasGoogleAnalyticsScript(const QString &text)
{
    const qsizetype open = text.indexOf(kScriptOpen);
    const qsizetype close = text.indexOf(kScriptClose);
    return open >= 0 && close > open && HasMarkerPair(text);
}

QString RemoveGoogleAnalyticsScripts(const QString &text)
{
    QString result = text;
    int n = 1;
    while (HasGoogleAnalyticsScript(result)) {
        const QString block = CopyBetween(result, kScriptOpen, kScriptClose, true, n);
        // No block left to look at: the markers lie elsewhere, and the text stays as it is now.
        if (block.isEmpty())
            break;
        // n moves on only past a block that stays, because after a removal the next block takes
        // the removed one's number.
        if (HasMarkerPair(block)) {
            result = RemoveFirst(result, block + u"\r\n"_s);
            result = RemoveFirst(result, block);
        } else {
            ++n;
        }
    }
    return result;
}

QString RemoveOpeningTag(const QString &opening, const QString &text)
{
    QString result = text;
    for (const QString &form : {opening.toLower(), opening.toUpper()}) {
        if (!form.isEmpty() && text.contains(form))
            result = ReplaceBetween(result, form, u">"_s, QString(), true);
    }
    return result;
}

QString CleanCustomHeadCode(const QString &code, bool bRemoveAnalytics)
{
    QString result = code;
    if (bRemoveAnalytics && HasGoogleAnalyticsScript(result))
        result = RemoveGoogleAnalyticsScripts(result);
    for (const QString &tag :
         {u"<html>"_s, u"</html>"_s, u"<body>"_s, u"</body>"_s, u"<head>"_s, u"</head>"_s})
        result.remove(tag, Qt::CaseInsensitive);
    // The space that ends each opening keeps "<body " from matching a longer tag name.
    for (const QString &opening : {u"<!doctype "_s, u"<html "_s, u"<body "_s})
        result = RemoveOpeningTag(opening, result);
    return result;
}

QString CleanCustomHeadCode(const QString &code)
{
    return CleanCustomHeadCode(
        code, ProgramServices().Settings().ReadBool(u"General"_s, u"RemoveScriptGA"_s, true));
}
