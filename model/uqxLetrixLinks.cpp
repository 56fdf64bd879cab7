/*
 * Builds service links from settings keys with defaults, and checks links against them. The
 * subscribe check compares a text with an address that has itself passed the https test or is the
 * built-in fallback.
 */
#include "model/uqxLetrixLinks.h"

#include "model/uqxSiteHomeLinks.h"

#include <QUrl>

using namespace Qt::StringLiterals;

QString GetLetrixBaseURL(const QString &key, const QString &defaultAddress, const QString &language)
{
    const QString address = GetLetrixBaseURL(key, defaultAddress);
    if (language.isEmpty())
        return address;
    const QUrl url(address);
    const QString path = url.path();
    if (!url.isValid() || url.host().isEmpty() || path.isEmpty() || path == u"/"_s)
        return address;
    const qsizetype host = address.indexOf(url.host(), 0, Qt::CaseInsensitive);
    const qsizetype slash = host < 0 ? -1 : address.indexOf(u'/', host);
    if (slash < 0)
        return address;
    return address.left(slash + 1) + language + address.mid(slash);
}

QString LetrixSubscribeAddress()
{
    // A final slash is dropped so that the path does not begin with "//".
    QString home = LetrixHomeAddress();
    if (home.endsWith(u'/'))
        home.chop(1);
    const QString fallback = home + u"/campaign/subscribe?"_s;
    const QString address = GetLetrixBaseURL(u"subscribe"_s, fallback);
    return IsOpenableLetrixAddress(address) ? address : fallback;
}

bool IsLetrixSubscribeURL(const QString &text)
{
    return !text.isEmpty() && text.startsWith(LetrixSubscribeAddress(), Qt::CaseSensitive);
}

bool GetLetrixSubscribeURL(const QString &text)
{
    return IsLetrixSubscribeURL(text);
}

QString CleanLetrixLink(const QString &pasted)
{
    // Breaks inside the link go too, which trimming alone would leave.
    QString link = pasted;
    link.remove(u'\t').remove(u'\r').remove(u'\n');
    return link.trimmed();
}

QString LetrixTutorialAddress(const QString &uiLanguage)
{
    return GetLetrixBaseURL(u"tuto"_s + uiLanguage.toUpper(), LetrixHomeAddress());
}

bool IsOpenableLetrixAddress(const QString &address)
{
    // StrictMode rejects malformed input instead of repairing it.
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && url.scheme() == u"https"_s && !url.host().isEmpty();
}
