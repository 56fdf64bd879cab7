/*
 * Turns wiki markup into HTML by a fixed sequence of passes that rewrite one string in place.
 * WikiToHtml drops the blocks that are not to be shown, escapes the rest, and then converts block
 * markup, inline styles, bare addresses and bracketed links, and at the end symbols and line
 * breaks. The order matters, because each stage sees the tags the earlier ones inserted. Bracketed
 * links are looked up among the site's topics first and are treated as mail or outside addresses
 * only when no topic matches.
 */
#include "model/uqxWiki.h"

#include "model/uqxSite.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

// Positions in these helpers are 0-based string indexes.

static const char *const WWWPRE = "\t\n (,:;>[{";
// Line breaks are expected as CR LF pairs, so the CR ends an address and the sets of end
// characters need no LF. The "<" is there because tags inserted by earlier passes may follow an
// address directly.
static const char *const WWWEND = "\t\r ),:;<]}";
static const char *const HTTPPRE = "\t\n (,:>[{";
static const char *const HTTPEND = "\t\r ),:<]}";

// Block passes insert the closing tag before a block and the opening tag after it. That only
// balances because WikiToHtml later wraps the whole text in one outer pair.
static const QString PO = QStringLiteral("<p>");
static const QString PC = QStringLiteral("</p>");
static const QLatin1StringView CRLF("\r\n");

static bool IsOneOf(QChar c, const char *set)
{
    for (const char *p = set; *p; ++p) {
        if (c == QLatin1Char(*p))
            return true;
    }
    return false;
}

// ASCII only. LinkMailAddresses walks outward from "@" while this holds, so any other character is
// a border that must then be in its sets.
static bool IsMailChar(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'-' || u == u'.' || u == u'_' || (u >= u'0' && u <= u'9') ||
           (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

static bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Removes every block from `start` to the next `end`, both markers included; a start marker
// without an end stays.
static void RemoveBlocks(QString &text, const QString &start, const QString &end)
{
    qsizetype p = text.indexOf(start);
    while (p >= 0) {
        const qsizetype e = text.indexOf(end, p + start.size());
        if (e < 0)
            return;
        text.remove(p, e + end.size() - p);
        // Goes on at the gap, so a block that directly follows the removed one is found too.
        // Blocks do not nest: the first end marker closes.
        p = text.indexOf(start, p);
    }
}

// The position is right after a "[[" (blanks between allowed) of a link that is closed later.
static bool InsideWikiLink(const QString &text, qsizetype pos)
{
    if (text.indexOf(QLatin1StringView("]]"), pos) < 0)
        return false;
    // Walks back over blanks to the brackets. In "[[ www" the position is 3, the blank at 2 is
    // skipped and j stops at 1, the second bracket. The j >= 1 test keeps the look at j - 1 inside
    // the text.
    qsizetype j = pos - 1;
    while (j >= 0 && IsBlank(text[j]))
        --j;
    return j >= 1 && text[j] == u'[' && text[j - 1] == u'[';
}

// Lines starting with `mark` become list items of one list per block of such lines.
static void ConvertLists(QString &R, QChar mark, const QString &open, const QString &close)
{
    const QString next = QStringLiteral("</li><li>");
    // A single mark opens a list item; a doubled one is inline markup ("--").
    const auto isItemStart = [&](qsizetype p) {
        // Needs a character after the mark, so a mark that ends the text is no item. The size test
        // also covers a position at the very end, which the caller passes when the text ends with
        // a line break.
        return p < R.size() - 1 && R[p] == mark && R[p + 1] != mark;
    };
    qsizetype p = R.indexOf(mark);
    while (p >= 0) {
        if (!((p == 0 || R[p - 1] == u'\n') && isItemStart(p))) {
            p = R.indexOf(mark, p + 1);
            continue;
        }
        const QString start = PC + open;
        R.replace(p, 1, start);
        qsizetype cursor = p + start.size();
        for (;;) {
            const qsizetype lb = R.indexOf(CRLF, cursor);
            if (lb < 0) {
                // The last line has no break, so the list is closed at the end of the text. The
                // empty paragraph this opens is removed at the end of WikiToHtml.
                R += close + PO;
                cursor = R.size();
                break;
            }
            if (isItemStart(lb + 2)) {
                // Replaces three characters, CR, LF and the mark, so neither a line break nor the
                // mark is left between two items.
                R.replace(lb, 3, next);
                cursor = lb + next.size();
            } else {
                // The break that ends the list is swallowed as well, otherwise it would show as an
                // empty line after the list. The following line now comes right after a tag
                // instead of a line feed.
                R.replace(lb, 2, close + PO);
                cursor = lb + close.size() + PO.size();
                break;
            }
        }
        p = R.indexOf(mark, cursor);
    }
}

// "+" runs at the start of a line become headings h3 to h6 that end after the line's break.
static void ConvertHeadings(QString &R)
{
    qsizetype p = R.indexOf(u'+');
    while (p >= 0) {
        qsizetype j = p - 1;
        while (j >= 0 && IsBlank(R[j]))
            --j;
        // A ">" counts as a line start because a list or heading just before has put its paragraph
        // tag in place of, or after, the line break. Without it, a heading right below another
        // would be missed.
        if (j >= 0 && R[j] != u'\n' && R[j] != u'>') {
            p = R.indexOf(u'+', p + 1);
            continue;
        }
        qsizetype k = 0;
        while (p + k < R.size() && R[p + k] == u'+')
            ++k;
        // One "+" gives h3, two give h4, three give h5, and four or more stay at h6.
        const QString level = QString::number(std::min<qsizetype>(k + 2, 6));
        const QString start = PC + QStringLiteral("<h") + level + u'>';
        const QString end = QStringLiteral("</h") + level + u'>' + PO;
        R.replace(p, k, start);
        const qsizetype lb = R.indexOf(CRLF, p + start.size());
        if (lb < 0) {
            R += end;
            return;
        }
        R.insert(lb + 2, end);
        // Continues from the break, so further "+" characters within the heading line stay text.
        p = R.indexOf(u'+', lb);
    }
}

// "::" text "::" becomes a centred paragraph.
static void ConvertCentredLines(QString &R)
{
    const QLatin1StringView marker("::");
    const QString open = PC + QStringLiteral("<p class=\"ta-center\">");
    const QString close = PC + PO;
    qsizetype p = R.indexOf(marker);
    while (p >= 0) {
        const qsizetype e = R.indexOf(marker, p + 2);
        if (e < 0)
            return;
        // Nothing lies between the markers, as in "::::". The second one is tried again as an
        // opening marker.
        if (e == p + 2) {
            p = R.indexOf(marker, p + 2);
            continue;
        }
        // The closing marker is replaced first, so that p still points at the opening one. The
        // next search starts behind both: the two replacements move the old e + 2 by the added
        // lengths less four.
        R.replace(e, 2, close);
        R.replace(p, 2, open);
        p = R.indexOf(marker, e - 2 + open.size() + close.size());
    }
}

// The next `marker` from `from`; a "//" that ends "http:" or "https:" belongs to an address.
static qsizetype FindInlineMarker(const QString &R, const QString &marker, qsizetype from)
{
    qsizetype p = R.indexOf(marker, from);
    if (marker != QLatin1StringView("//"))
        return p;
    // Five characters are needed in front to hold "http:" or the tail "ttps:" of "https:". A
    // marker nearer to the start cannot belong to an address, and -1 also ends the loop.
    while (p >= 5) {
        const QStringView before = QStringView(R).sliced(p - 5, 5);
        if (before.compare(QLatin1StringView("http:"), Qt::CaseInsensitive) != 0 &&
            before.compare(QLatin1StringView("ttps:"), Qt::CaseInsensitive) != 0)
            break;
        p = R.indexOf(marker, p + 1);
    }
    return p;
}

static void ConvertInlineStyle(QString &R, const QString &openMark, const QString &closeMark,
                               const QString &openTag, const QString &closeTag)
{
    // Markers made of the same two characters may touch ("***"), which is no pair; a closing
    // "^_" is only looked for after the whole opening "_^".
    const qsizetype closeOffset = openMark == QLatin1StringView("_^") ? 2 : 1;
    qsizetype p = FindInlineMarker(R, openMark, 0);
    while (p >= 0) {
        const qsizetype e = FindInlineMarker(R, closeMark, p + closeOffset);
        // At least one character must lie between the markers. In "**a**" p is 0 and e is 3, which
        // leaves 1. In "***" e is 1, the result is -1, and the search moves on.
        if (e < 0 || e - (p + 2) < 1) {
            p = FindInlineMarker(R, openMark, p + 2);
            continue;
        }
        R.replace(e, 2, closeTag);
        R.replace(p, 2, openTag);
        // Resumes right after the opening tag, not after the closing one, so markers inside the
        // styled text are still examined.
        p = FindInlineMarker(R, openMark, p + openTag.size());
    }
}

// Bare addresses that begin with `prefix` (any letter case) become links.
static void LinkAddresses(QString &R, const QString &prefix, const char *pre, const char *end,
                          const QString &scheme)
{
    qsizetype p = R.indexOf(prefix, 0, Qt::CaseInsensitive);
    while (p >= 0) {
        // The target of a bracketed link is left alone for the later link pass, which would
        // otherwise find a finished link between its brackets.
        if (InsideWikiLink(R, p) || (p > 0 && !IsOneOf(R[p - 1], pre))) {
            p = R.indexOf(prefix, p + 1, Qt::CaseInsensitive);
            continue;
        }
        // The end is looked for after the prefix, whose own ":" would end it.
        qsizetype e = p + prefix.size();
        while (e < R.size() && !IsOneOf(R[e], end))
            ++e;
        QString address = R.mid(p, e - p);
        // A full stop that ends the sentence stays outside the link: the replacement covers only
        // the shortened address.
        if (address.endsWith(u'.'))
            address.chop(1);
        const QString link = QStringLiteral("<a target=\"_blank\" href=\"") + scheme + address +
                             QStringLiteral("\">") + address + QStringLiteral("</a>");
        R.replace(p, address.size(), link);
        // Skips the whole link, since its href and its text both contain the prefix and would be
        // converted again.
        p = R.indexOf(prefix, p + link.size(), Qt::CaseInsensitive);
    }
}

static void LinkMailAddresses(QString &R)
{
    qsizetype at = R.indexOf(u'@');
    while (at >= 0) {
        qsizetype s = at;
        while (s > 0 && IsMailChar(R[s - 1]))
            --s;
        qsizetype e = at + 1;
        while (e < R.size() && IsMailChar(R[e]))
            ++e;
        // Both neighbours must be borders. In "a+b@host" the walk back stops at "b", and the "+"
        // before it is no border, so nothing is linked. A length of 2 or less is a lone "@" or one
        // with a single neighbour.
        if (InsideWikiLink(R, s) || (s > 0 && !IsOneOf(R[s - 1], WWWPRE)) ||
            (e < R.size() && !IsOneOf(R[e], WWWEND)) || e - s <= 2) {
            at = R.indexOf(u'@', at + 1);
            continue;
        }
        QString address = R.mid(s, e - s);
        if (address.endsWith(u'.'))
            address.chop(1);
        const QString link = MakeMailtoLink(address, address, QString(), QString());
        R.replace(s, address.size(), link);
        at = R.indexOf(u'@', s + link.size());
    }
}

// The text was escaped as a whole, so a link target is still in escaped form: its plain text.
static QString UnescapeAttr(QString text)
{
    if (!text.contains(u'&'))
        return text;
    text.replace(QLatin1StringView("&quot;"), QLatin1StringView("\""));
    text.replace(QLatin1StringView("&apos;"), QLatin1StringView("'"));
    text.replace(QLatin1StringView("&lt;"), QLatin1StringView("<"));
    text.replace(QLatin1StringView("&gt;"), QLatin1StringView(">"));
    // Must come last: done first, "&amp;lt;" would become "&lt;" and then "<", one level too many.
    text.replace(QLatin1StringView("&amp;"), QLatin1StringView("&"));
    return text;
}

// The markup that the earlier passes may have put into a link target (a style, an automatic
// link, an address script) removed. Every "<" and double quote of the user's text was escaped,
// so what is left cannot end the attribute it is written into.
static QString LinkTargetText(QString target)
{
    if (!target.contains(u'<'))
        return target;
    // Scripts go with their content, because the tag loop below removes only the tags and would
    // leave the code as part of the target.
    RemoveBlocks(target, QStringLiteral("<script"), QStringLiteral("</script>"));
    RemoveBlocks(target, QStringLiteral("<noscript>"), QStringLiteral("</noscript>"));
    qsizetype p = target.indexOf(u'<');
    while (p >= 0) {
        const qsizetype e = target.indexOf(u'>', p);
        if (e < 0) {
            // A tag without an end is cut off with everything after it, so no "<" survives in the
            // result.
            target.truncate(p);
            break;
        }
        target.remove(p, e + 1 - p);
        p = target.indexOf(u'<', p);
    }
    return target;
}

// Compares with fixed names, in exact letter case, and any other style gives the plain button. The
// text written by the user therefore gets into the attribute only when it equals a listed name.
// The result starts with a blank so that it can follow "a" directly.
static QString ButtonClass(const QString &style)
{
    static const char *const styles[] = {"primary", "info",   "success",
                                         "warning", "danger", "inverse"};
    for (const char *s : styles) {
        if (style == QLatin1StringView(s))
            return QStringLiteral(" class=\"btn btn-") + style + u'"';
    }
    if (style == QLatin1StringView("disabled"))
        return QStringLiteral(" class=\"btn disabled\"");
    return QStringLiteral(" class=\"btn\"");
}

// Inserts entities, so it has to run after the escaping, which would otherwise turn their "&" into
// visible text. Only lower-case forms are replaced.
void WikiSymbolsToHtml(QString &text)
{
    text.replace(QLatin1StringView("((c))"), QLatin1StringView("&copy;"));
    text.replace(QLatin1StringView("((r))"), QLatin1StringView("&reg;"));
    text.replace(QLatin1StringView("((tm))"), QLatin1StringView("&trade;"));
}

QString WikiToHtml(const TQxSite &site, const QString &AString, int wikiOptions)
{
    const bool paragraphs = (wikiOptions & woParagraph) != 0;
    QString R = AString;
    // These blocks are cut while their markers are still raw: after the escaping, the "<" of a
    // marker would no longer be found.
    RemoveBlocks(R, QStringLiteral("<nowiki>"), QStringLiteral("</nowiki>"));
    RemoveBlocks(R, QStringLiteral("<html>"), QStringLiteral("</html>"));

    R = RemoveObsoleteMacros(R);
    RemoveBlocks(R, QStringLiteral("((("), QStringLiteral(")))"));

    // Everything the text holds is shown as text: only the markup below makes HTML.
    R = HTMLEscapeAttr(R);
    if (R.isEmpty())
        return QString();
    R.replace(u'\t', QString(16, u' '));

    // The block passes insert closing and opening paragraph tags, which fit only when the outer
    // pair is added below, hence the same condition in both places.
    if (paragraphs) {
        ConvertLists(R, u'-', QStringLiteral("<ul><li>"), QStringLiteral("</li></ul>"));
        ConvertLists(R, u'#', QStringLiteral("<ol><li>"), QStringLiteral("</li></ol>"));
        ConvertHeadings(R);
        ConvertCentredLines(R);
    }

    static const char *const inlineStyles[][4] = {
        {"**", "**", "<strong>", "</strong>"}, {"*!", "!*", "<strong>", "</strong>"},
        {"//", "//", "<em>", "</em>"},         {"--", "--", "<del>", "</del>"},
        {"__", "__", "<u>", "</u>"},           {"^^", "^^", "<sup>", "</sup>"},
        {"_^", "^_", "<sub>", "</sub>"},
    };
    for (const auto &style : inlineStyles) {
        ConvertInlineStyle(R, QLatin1String(style[0]), QLatin1String(style[1]),
                           QLatin1String(style[2]), QLatin1String(style[3]));
    }

    if (wikiOptions & woParseUri) {
        LinkAddresses(R, QStringLiteral("www."), WWWPRE, WWWEND, QStringLiteral("http://"));
        LinkAddresses(R, QStringLiteral("http://"), HTTPPRE, HTTPEND, QString());
        LinkAddresses(R, QStringLiteral("https://"), HTTPPRE, HTTPEND, QString());
        LinkMailAddresses(R);
    }

    // Wiki links: [[target]], [[target|label]] and buttons [[target|label|style]].
    const QString scheme = site.FGP_HTTP_S.isEmpty() ? QStringLiteral("http://") : site.FGP_HTTP_S;
    qsizetype p = R.indexOf(QLatin1StringView("[["));
    while (p >= 0) {
        const qsizetype e = R.indexOf(QLatin1StringView("]]"), p + 2);
        if (e < 0)
            break;
        const QString C = R.mid(p + 2, e - p - 2);
        // A backslash before the brackets keeps them as text and is itself removed after the loop.
        // Empty brackets stay as they are.
        if ((p > 0 && R[p - 1] == u'\\') || C.isEmpty()) {
            p = R.indexOf(QLatin1StringView("[["), p + 2);
            continue;
        }
        QString T = C;
        QString L = C;
        QString K;
        const qsizetype bar1 = C.indexOf(u'|');
        if (bar1 >= 0) {
            T = C.first(bar1);
            L = C.mid(bar1 + 1);
            const qsizetype bar2 = L.indexOf(u'|');
            if (bar2 >= 0) {
                // The style is read before the label is cut. For "[[a|b|info]]" L is first
                // "b|info", which gives the info button and then the label "b".
                K = ButtonClass(L.mid(bar2 + 1));
                L.truncate(bar2);
            }
        }
        // Only the target is stripped. "[[**News**]]" has already been made bold, so the topic is
        // looked up as "News" while the label keeps its bold tags.
        T = LinkTargetText(T);

        TQxTopic *topic = nullptr;
        if (TQxTopicList *topics = site.FTopicList.get()) {
            if (T.startsWith(QLatin1StringView("./")) || T.startsWith(QLatin1StringView("../"))) {
                // For "../News/" the part after the first "/" is taken in lower case, giving
                // "news". The lookup by uid is exact, so it can match only uids in lower case.
                const QString uid = CopyBeforeChar(u'/', T.mid(T.indexOf(u'/') + 1).toLower());
                topic = topics->GetTopicByUID(uid);
            } else {
                // Topic names are compared as plain text, so the escapes and numeric entities of
                // the target must be undone first.
                topic = topics->GetTopicByName(DecodeNumericHTMLEntities(UnescapeAttr(T)));
            }
        }

        QString link;
        if (topic) {
            // The href gets the mark "TOPIC_UID_" and the uid, not a page address. Nothing here
            // resolves it, so it is still in the text handed to the caller.
            const QString uid = HTMLEscapeAttr(topic->GetTopicUID());
            if (topic->GetType() == QLatin1StringView("external")) {
                const bool openNew = topic->ExternalOpenNew();
                link = QStringLiteral("<a") + K + QStringLiteral(" href=\"TOPIC_UID_") + uid +
                       (openNew ? QStringLiteral("\" target=\"_new") : QString()) +
                       QStringLiteral("\">") + L + QStringLiteral("</a>");
            } else {
                link = QStringLiteral("<a") + K + QStringLiteral("  href=\"TOPIC_UID_") + uid +
                       QStringLiteral("\">") + L + QStringLiteral("</a>");
            }
        } else if (T.contains(u'@')) {
            // Comes before the tests for outside addresses, so a target with "@" that names no
            // topic is treated as mail.
            link = MakeMailtoLink(UnescapeAttr(T), L, QString(), K.trimmed());
        } else if (T == QLatin1StringView("#")) {
            link = QStringLiteral("<a") + K + QStringLiteral(" href=\"#\">") + L +
                   QStringLiteral("</a>");
        } else if (SafeLinkTarget(T).isEmpty()) {
            // An old text must not turn into a page that runs code when a visitor clicks.
            link = L;
        } else {
            // The target is still in escaped form, as an attribute needs it. One without "://"
            // gets the site's scheme in front.
            const QString href = T.contains(QLatin1StringView("://")) ? T : scheme + T;
            link = QStringLiteral("<a") + K + QStringLiteral(" target=\"_blank\" href=\"") + href +
                   QStringLiteral("\">") + L + QStringLiteral("</a>");
        }
        R.replace(p, e + 2 - p, link);
        p = R.indexOf(QLatin1StringView("[["), p + link.size());
    }
    // Must wait until the loop is done, since the backslash is what makes the loop pass over these
    // brackets.
    R.replace(QLatin1StringView("\\[["), QLatin1StringView("[["));

    WikiSymbolsToHtml(R);

    if (paragraphs) {
        R.replace(QLatin1StringView("\r\n\r\n"), QLatin1StringView("</p><p>"));
        R = PO + R + PC;
        // Breaks at the edges of a paragraph are dropped. Three breaks in a row become a paragraph
        // border and one break, which is removed here instead of showing as an empty line.
        R.replace(QLatin1StringView("<p>\r\n"), QLatin1StringView("<p>"));
        R.replace(QLatin1StringView("\r\n</p>"), QLatin1StringView("</p>"));
        // Clears the empty pairs left by the block passes: a text that is only a list has one
        // before it and one after it.
        R.remove(QLatin1StringView("<p></p>"));
    }
    // Comes last, because the steps above recognise paragraphs by the raw breaks.
    R.replace(CRLF, QLatin1StringView("<br>"));
    return R;
}

QString TQxSite::Wiki2Html(const QString &AString, int wikiOptions) const
{
    return WikiToHtml(*this, AString, wikiOptions);
}
