/*
 * Counts the posts on a blog page by searching its HTML, compares the count with the one stored in
 * the settings, and builds a font list text from a web service's answer. FetchBlogNewsCount is the
 * network half, UnreadBlogNewsOf and StoreBlogNewsViewed are the settings half, and what links
 * them is the stored BlogV11NewsViewed count. The functions without a fetched count as parameter
 * chain address, fetch and settings in one call and wait for the request. Apart from that,
 * FetchWebFontFamilies collects the names that WebFontListText formats.
 */
#include "model/uqxBlogNews.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsHttp.h"
#include "SharedUni/sNKUtilsIni.h"
#include "SharedUni/sNKUtilsText.h"
#include "locale/uqxLocale.h"
#include "model/uqxDirectories.h"

#include <QUrl>

#include <algorithm>

static const QString &ViewedSection()
{
    static const QString section = QStringLiteral("General");
    return section;
}

static const QString &ViewedKey()
{
    static const QString key = QStringLiteral("BlogV11NewsViewed");
    return key;
}

QString BlogNewsAddress()
{
    // A missing entry reads as an empty string, which leads on to the next choice. With the
    // interface language "fr" the first key is BlogFR.
    const QString makerFile = ProgramServices().MakerFileName(QStringLiteral("quorel13.ini"));
    const QString address =
        IniReadString(makerFile, QStringLiteral("General"),
                      QStringLiteral("Blog") + GetUILanguage().toUpper(), QString(), 200);
    if (!address.isEmpty())
        return address;
    const QString english = IniReadString(makerFile, QStringLiteral("General"),
                                          QStringLiteral("BlogEN"), QString(), 200);
    return english.isEmpty() ? MakerHomeAddress() + QStringLiteral("/en/zanvo-blog.html") : english;
}

int FetchBlogNewsCount(const QString &address, int timeoutMs)
{
    // A failed probe gives -1 to stay distinct from 0, a page without posts: StoreBlogNewsViewed
    // stores 0 but drops -1.
    if (!IsInternetAvailable(3000, false))
        return -1;
    return CountOccurrences(QStringLiteral("class=\"qx-para\""), HTTPGet(address, timeoutMs));
}

int UnreadBlogNewsOf(int fetched)
{
    if (fetched < 0)
        return 0;
    const int unread =
        fetched - ProgramServices().Settings().ReadInteger(ViewedSection(), ViewedKey(), 0);
    // With 12 fetched and 9 stored, 3 are unread. With 5 fetched and 9 stored the difference is
    // -4, which shows as 1; equal counts give 0.
    return unread < 0 ? 1 : unread;
}

void StoreBlogNewsViewed(int fetched)
{
    if (fetched >= 0)
        ProgramServices().Settings().WriteInteger(ViewedSection(), ViewedKey(), fetched);
}

int GetBlogNewsCount(int timeoutMs)
{
    return std::max(0, FetchBlogNewsCount(BlogNewsAddress(), timeoutMs));
}

int GetUnreadBlogNews(int timeoutMs)
{
    return UnreadBlogNewsOf(FetchBlogNewsCount(BlogNewsAddress(), timeoutMs));
}

void SetBlogNewsAsViewed(int timeoutMs)
{
    ProgramServices().Settings().WriteInteger(ViewedSection(), ViewedKey(),
                                              GetBlogNewsCount(timeoutMs));
}

QString WebFontServiceKey()
{
    return ProgramServices().Settings().ReadString(
        QStringLiteral("General"), QStringLiteral("WebFontsKey"),
        QStringLiteral("Kp7mWq2ZxR9tLb4VnC8dHf3JsG6yTe1UoN5iBcX"));
}

QStringList FetchWebFontFamilies(const QString &serviceAddress, int timeoutMs)
{
    QString base = serviceAddress;
    // The path added below brings its own slash, so those at the end of the address go first.
    while (base.endsWith(u'/'))
        base.chop(1);
    // The key is a setting: it must stay one query value whatever it holds.
    const QString answer =
        HTTPGet(base + QStringLiteral("/webfonts/v1/webfonts?key=") +
                    QString::fromLatin1(QUrl::toPercentEncoding(WebFontServiceKey())),
                timeoutMs);
    // The answer is scanned as text, not parsed as JSON. The marker holds both quotes, so a longer
    // key such as "familyName" does not match.
    static const QString marker = QStringLiteral("\"family\"");
    QStringList families;
    qsizetype at = 0;
    while ((at = answer.indexOf(marker, at)) >= 0) {
        at += marker.size();
        while (at < answer.size() && (answer.at(at).isSpace() || answer.at(at) == u':'))
            ++at;
        // A value that is not a string is passed over. The position already lies behind the
        // marker, so the next search moves on and the loop ends.
        if (at >= answer.size() || answer.at(at) != u'"')
            continue;
        // An answer cut off inside a name ends the scan, and the partial name is left out.
        const qsizetype close = answer.indexOf(u'"', at + 1);
        if (close < 0)
            break;
        families.append(answer.mid(at + 1, close - at - 1));
        at = close + 1;
    }
    return families;
}

QString WebFontListText(const QStringList &families)
{
    static const char *const webSafeStacks[] = {
        "'Arial','Helvetica',sans-serif",
        "'Arial Black','Gadget',sans-serif",
        "'Bookman Old Style','Bookman',serif",
        "'Comic Sans MS','Comic Sans',cursive",
        "'Courier New','Courier',monospace",
        "'Garamond','Times',serif",
        "'Georgia',serif",
        "'Impact','Charcoal',sans-serif",
        "'Lucida Console','Monaco',monospace",
        "'Lucida Sans Unicode','Lucida Grande',sans-serif",
        "'MS Sans Serif','Geneva',sans-serif",
        "'MS Serif','New York',serif",
        "'Palatino Linotype','Book Antiqua','Palatino',serif",
        "'Segoe UI','Helvetica Neue',sans-serif",
        "'Symbol',sans-serif",
        "'Tahoma','Geneva',sans-serif",
        "'Times New Roman','Times',serif",
        "'Trebuchet MS','Helvetica',sans-serif",
        "'Verdana','Geneva',sans-serif",
        "'Webdings',sans-serif",
        "'Wingdings','Zapf Dingbats',sans-serif",
    };
    // Adding or removing a stack means changing this number too, or the build stops.
    static_assert(std::size(webSafeStacks) == 21);
    // The blank line comes first, so an empty family list still gives 22 lines, the last one
    // closed by a line break as well.
    QStringList lines{QStringLiteral(" ")};
    for (const char *stack : webSafeStacks)
        lines.append(QString::fromLatin1(stack));
    for (const QString &family : families)
        lines.append(QStringLiteral("*'") + family + QStringLiteral("',cursive"));
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}
