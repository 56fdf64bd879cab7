/*
 * Checks the addresses and typed lines of a list of links and builds the texts shown for them.
 * ParseLinkListLines cuts each line at its first "=", passes the address to IsLinkListAddress and
 * stops with a message when either step refuses it. The messages are markup, so typed values are
 * escaped before they go in.
 */
#include "editor/dialogs/uqxLinkListCheck.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsText.h"
#include "generator/paragraphs/uqxParaMultiLinks.h"
#include "locale/uqxTranslate.h"
#include "model/uqxTopic.h"

#include <QRegularExpression>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// A host name or address with at least two non-empty dotted parts.
bool HasDottedHost(const QString &host)
{
    // Needed because splitting a host without a dot, such as "localhost", gives one non-empty
    // part, which the loop below would accept.
    if (!host.contains(u'.'))
        return false;
    const QStringList parts = host.split(u'.');
    for (const QString &part : parts)
        if (part.isEmpty())
            return false;
    return true;
}

// A message naming a typed value: the translated format, its "%s" shown in bold and filled with
// the value, which may hold anything the user typed.
QString NamingMessage(const QString &format, const QString &value)
{
    // The bold tags go in before the value does, so a "%s" inside the typed value is not wrapped
    // as well.
    QString bold = format;
    bold.replace(u"%s"_s, u"<b>%s</b>"_s);
    return FormatText(bold, HTMLEscapeText(value, {}));
}

QString ErrorHead()
{
    return u"<b>"_s + _("Error") + u"</b>: "_s;
}

} // namespace

bool IsLinkListAddress(const QString &address, bool allowBookmark)
{
    const QString text = address.trimmed();
    if (text.isEmpty())
        return false;
    if (allowBookmark && text.startsWith(u'#'))
        return true;
    if (text.startsWith(u"./"_s) || text.startsWith(u"../"_s))
        return true;
    // The scheme and its slashes as typed: "http:t.co" or "//t.co" is no web address.
    if (!text.startsWith(u"http://"_s, Qt::CaseInsensitive) &&
        !text.startsWith(u"https://"_s, Qt::CaseInsensitive))
        return false;
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && HasDottedHost(url.host());
}

QString LinkListTopicCaption(const TQxTopic &topic)
{
    const QString name = topic.TopicName();
    // Blanks alone, or markup without text, say nothing.
    const QString title = topic.TopicTextTitle().trimmed();
    // With the name "Home", the title "home" gives just "Home", while "Welcome" gives "Home
    // (Welcome)".
    if (title.isEmpty() || title.compare(name, Qt::CaseInsensitive) == 0)
        return name;
    return name + u" ("_s + title + u')';
}

QString LinkListTopicTarget(const TQxTopic &topic)
{
    return u"TOPIC_UID_"_s + topic.GetTopicUID();
}

TQxLinkListLines ParseLinkListLines(const QString &text)
{
    TQxLinkListLines result;
    static const QRegularExpression kLineBreak(u"\r\n|\n|\r"_s);
    for (const QString &raw : text.split(kLineBreak)) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype equal = line.indexOf(u'=');
        // The line is already trimmed, so these tests refuse a missing "=", an empty text ("=URL")
        // and an empty address ("Text="). Only the first "=" divides: "a=./b?c=d" gives the text
        // "a" and the address "./b?c=d".
        if (equal <= 0 || equal == line.size() - 1) {
            result.Error =
                ErrorHead() +
                NamingMessage(_("the content of line \"%s\" is not using the right format"), line) +
                u"<br><br>"_s + LinkListLineFormat();
            // Lines accepted before this one stay in the result, so a caller has to test the
            // result before using them.
            return result;
        }
        const QString address = line.mid(equal + 1).trimmed();
        if (!IsLinkListAddress(address)) {
            result.Error = ErrorHead() + u"URL "_s + NamingMessage(_("%s is not valid"), address);
            return result;
        }
        result.Links << line.left(equal).trimmed() + u'=' + address;
        result.Entries.append({line.left(equal).trimmed(), address});
    }
    return result;
}

QString LinkListLineFormat()
{
    return _("Text of the link") + u"=URL"_s;
}

QString LinkListFormatExample()
{
    QStringList samples;
    for (int n = 1; n <= 3; ++n)
        samples << HTMLEscapeText(GetMultiLinksSample(u"name"_s, n), {}) + u"<b> = </b>"_s +
                       HTMLEscapeText(GetMultiLinksSample(u"url"_s, n), {});
    return u"<b>"_s + _("Format example : ") + u"</b><br><br>"_s + samples.join(u"<br>"_s);
}
