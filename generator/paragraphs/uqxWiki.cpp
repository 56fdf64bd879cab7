// The light wiki markup of older versions turned into HTML.
#include "model/uqxSite.h"

QString TQxSite::Wiki2Html(const QString &AString, int wikiOptions) const
{
    Q_UNUSED(wikiOptions);
    return AString;
}
QString RemoveObsoleteMacros(const QString &text)
{
    return text;
}
