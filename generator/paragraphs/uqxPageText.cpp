/*
 * Edits HTML and CSS by exact string search, without a parser, and adds small helpers for flags,
 * positions and split dates. Style and script blocks are handled one kind of opening tag after
 * another, each block being rewritten line by line in a copy of the page. Nothing is kept between
 * calls, and tags written differently from the searched text are left alone.
 */
#include "generator/paragraphs/uqxPageText.h"

#include "SharedUni/sNKUtilsText.h"
#include "model/uqxDirectories.h"

#include <QStringList>

// Marks a line break that must survive while CompactBlock removes the others; it is turned back
// into CR LF afterwards.
static const QLatin1StringView KeepCRLF("{KEEP_CRLF}");
static const QLatin1StringView CRLF("\r\n");

static QString CompactBlock(const QString &block, bool bCompact)
{
    QStringList lines = SplitTextLines(block);
    // Runs from the last line to the first, so removeAt never shifts a line still to be visited.
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        QString line = lines[i];
        QString bare = line;
        bare.remove(u'\t');
        bare = bare.trimmed();
        if (bCompact)
            line = bare;
        if (bare.startsWith(QLatin1StringView("//"))) {
            lines.removeAt(i);
            continue;
        }
        // Any "//" counts, even one inside an address in a string; the cost is only an extra line
        // break.
        if (bCompact && line.contains(QLatin1StringView("//")))
            line += KeepCRLF;
        lines[i] = line;
    }
    QString text;
    for (const QString &line : lines)
        text += line + CRLF;
    if (!bCompact)
        return text;
    // The lines "a();", "b(); // x" and "c();" become "a();b(); // x" and "c();", as only the
    // marked line keeps its break.
    text.remove(CRLF);
    text.replace(KeepCRLF, CRLF);
    QString result;
    for (const QString &line : SplitTextLines(text))
        result += line + CRLF;
    return result;
}

static void CompactBlocks(QString &html, const QString &open, const QString &close, bool bCompact)
{
    qsizetype p = html.indexOf(open);
    while (p >= 0) {
        const qsizetype start = p + open.size();
        const qsizetype e = html.indexOf(close, start);
        // An empty block, like a missing one, ends the pass.
        if (e <= start)
            return;
        const QString block = CompactBlock(html.mid(start, e - start), bCompact);
        html.replace(start, e - start, block);
        p = html.indexOf(open, start + block.size() + close.size());
    }
}

QString CompactStylesAndScripts(const QString &html, bool bCompact)
{
    QString result = html;
    CompactBlocks(result, QStringLiteral("<style>"), QStringLiteral("</style>"), bCompact);
    CompactBlocks(result, QStringLiteral("<script>"), QStringLiteral("</script>"), bCompact);
    CompactBlocks(result, QStringLiteral("<script type=\"text/javascript\">"),
                  QStringLiteral("</script>"), bCompact);
    return result;
}

QString MinifyCss(const QString &css, bool bKeepComments)
{
    QString result = css;
    if (!bKeepComments) {
        qsizetype p = result.indexOf(QLatin1StringView("/*"));
        while (p >= 0) {
            // Starts two characters on, so the star that opens the comment cannot also close it. A
            // comment without an end stays in the text.
            const qsizetype e = result.indexOf(QLatin1StringView("*/"), p + 2);
            if (e < 0)
                break;
            result.remove(p, e + 2 - p);
            p = result.indexOf(QLatin1StringView("/*"), p);
        }
    }
    result.remove(u'\t');
    result.remove(CRLF);
    result.replace(QLatin1StringView(" > "), QLatin1StringView(">"));
    result.replace(QLatin1StringView(", ."), QLatin1StringView(",."));
    return result;
}

// Removes the first block from `open` to the next `close`, both included.
static void RemoveFirstBlock(QString &html, const QString &open, const QString &close)
{
    const qsizetype p = html.indexOf(open);
    if (p < 0)
        return;
    const qsizetype e = html.indexOf(close, p + open.size());
    if (e >= 0)
        html.remove(p, e + close.size() - p);
}

QString MakePrintableHtml(const QString &html, bool bPageBreak)
{
    QString result = html;
    RemoveFirstBlock(result, QStringLiteral("<header>"), QStringLiteral("</header>"));
    RemoveFirstBlock(result, QStringLiteral("<footer>"), QStringLiteral("</footer>"));
    RemoveFirstBlock(result,
                     QStringLiteral("<script src=\"") + MakerHomeAddress() +
                         QStringLiteral("/goodies/snow/snow.js"),
                     QStringLiteral("</script>"));
    if (bPageBreak)
        result =
            ReplaceFirst(result, QStringLiteral("<div id=\"page\">"),
                         QStringLiteral("<div id=\"page\" style=\"page-break-after: always;\">"));
    return result;
}

bool HasAllFlags(int flags, int mask)
{
    return flags != 0 && (flags & mask) == mask;
}

int LastPos(const QString &sub, const QString &text)
{
    // An empty sub would match without moving p forward, and the loop below would never end.
    if (sub.isEmpty() || text.isEmpty())
        return 0;
    qsizetype last = -1;
    // For "aa" in "aaa" the search goes on at 2 and finds nothing, so the result is 1, not 2.
    for (qsizetype p = text.indexOf(sub); p >= 0; p = text.indexOf(sub, p + sub.size()))
        last = p;
    return int(last + 1);
}

QString GetDatePart(const QString &date, QChar separator, int n)
{
    // Even an empty text gives one field, so first() and last() are valid. For "a-b-c" split at
    // "-", n = 2 gives "b", 5 gives "c" and 0 gives "a".
    const QStringList fields = date.split(separator);
    if (n < 1)
        return fields.first();
    return n <= fields.size() ? fields[n - 1] : fields.last();
}
