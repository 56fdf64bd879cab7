#include "SharedUni/sNKUtilsHTML.h"

#include "SharedUni/sNKUtilsText.h"

#include <QLatin1StringView>
#include <QStringList>
#include <QStringView>

// Plain text of HTML

static bool isHTMLWhitespace(char16_t c)
{
    return c == u'\t' || c == u'\n' || c == u'\r' || c == u' ' || (c >= 0x2000 && c <= 0x200B) ||
           c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

struct HTMLEntity
{
    const char *name;
    char16_t ch;
};

static constexpr HTMLEntity kEntities[] = {
    {"quot", 34},     {"apos", 39},     {"amp", 38},      {"lt", 60},       {"gt", 62},
    {"nbsp", 160},    {"iexcl", 161},   {"cent", 162},    {"pound", 163},   {"curren", 164},
    {"yen", 165},     {"brvbar", 166},  {"sect", 167},    {"uml", 168},     {"copy", 169},
    {"ordf", 170},    {"laquo", 171},   {"not", 172},     {"reg", 174},     {"macr", 175},
    {"deg", 176},     {"plusmn", 177},  {"sup2", 178},    {"sup3", 179},    {"acute", 180},
    {"micro", 181},   {"para", 182},    {"middot", 183},  {"cedil", 184},   {"sup1", 185},
    {"ordm", 186},    {"raquo", 187},   {"frac14", 188},  {"frac12", 189},  {"frac34", 190},
    {"iquest", 191},  {"times", 215},   {"divide", 247},  {"OElig", 338},   {"oelig", 339},
    {"Scaron", 352},  {"scaron", 353},  {"Yuml", 376},    {"fnof", 402},    {"circ", 710},
    {"tilde", 732},   {"ndash", 8211},  {"mdash", 8212},  {"lsquo", 8216},  {"rsquo", 8217},
    {"sbquo", 8218},  {"ldquo", 8220},  {"rdquo", 8221},  {"bdquo", 8222},  {"dagger", 8224},
    {"Dagger", 8225}, {"bull", 8226},   {"hellip", 8230}, {"permil", 8240}, {"prime", 8242},
    {"Prime", 8243},  {"lsaquo", 8249}, {"rsaquo", 8250}, {"oline", 8254},  {"euro", 8364},
    {"trade", 8482},  {"larr", 8592},   {"uarr", 8593},   {"rarr", 8594},   {"darr", 8595},
    {"harr", 8596},   {"loz", 9674},    {"spades", 9824}, {"clubs", 9827},  {"hearts", 9829},
    {"diams", 9830},
};

// No name of the table, nor "#" with the digits of a code, is longer than this.
static constexpr qsizetype kLongestEntityName = 6;

// The character of an entity name (the text between "&" and ";"), or 0 when no row matches.
// A numeric name matches only the exact decimal text of a code: "#039" is not "#39".
static char16_t entityChar(QStringView name)
{
    if (name.startsWith(u'#')) {
        const QStringView digits = name.sliced(1);
        if (digits.isEmpty() || digits.front() == u'0')
            return 0;
        int value = 0;
        for (const QChar d : digits) {
            if (d < u'0' || d > u'9')
                return 0;
            value = value * 10 + (d.unicode() - u'0');
        }
        for (const HTMLEntity &row : kEntities) {
            if (row.ch == value)
                return row.ch;
        }
        return 0;
    }
    for (const HTMLEntity &row : kEntities) {
        if (name == QLatin1StringView(row.name))
            return row.ch;
    }
    return 0;
}

QString HTMLToText(const QString &html)
{
    const QStringView in(html);
    const qsizetype n = in.size();
    // Every step writes at most one character for each one it reads.
    QString out(n, Qt::Uninitialized);
    QChar *const o = out.data();
    qsizetype length = 0;
    const auto appendBlank = [&] {
        if (length > 0 && o[length - 1] != u' ')
            o[length++] = u' ';
    };

    qsizetype i = 0;
    while (i < n) {
        const char16_t c = in[i].unicode();
        if (isHTMLWhitespace(c)) {
            appendBlank();
            ++i;
        } else if (c == u'<') {
            const QStringView rest = in.sliced(i + 1);
            qsizetype next;
            if (rest.startsWith(u"head>")) {
                const qsizetype end = in.indexOf(u"</head>", i + 6);
                next = end < 0 ? -1 : end + 7;
            } else if (rest.size() > 6 && rest.startsWith(u"script")) {
                const qsizetype end = in.indexOf(u"</script>", i + 7);
                next = end < 0 ? -1 : end + 9;
            } else {
                if (rest.startsWith(u'/'))
                    appendBlank();
                const qsizetype end = in.indexOf(u'>', i + 1);
                next = end < 0 ? -1 : end + 1;
            }
            if (next < 0)
                break;
            i = next;
        } else if (c == u'&') {
            const qsizetype semicolon =
                in.sliced(i + 1, qMin(kLongestEntityName + 1, n - i - 1)).indexOf(u';');
            const char16_t ch = semicolon < 0 ? 0 : entityChar(in.sliced(i + 1, semicolon));
            if (ch == 0) {
                o[length++] = in[i++];
            } else {
                if (ch == 160)
                    appendBlank();
                else
                    o[length++] = QChar(ch);
                i += semicolon + 2;
            }
        } else {
            o[length++] = in[i++];
        }
    }
    out.truncate(length);
    return out;
}

// Style text

QString CompressCSS(const QString &css)
{
    QString text =
        ReplaceBetween(css, QStringLiteral("/*"), QStringLiteral("*/"), QString(), true, true);
    text.remove(QStringLiteral("\r\n"));

    QString collapsed;
    collapsed.reserve(text.size());
    for (const QChar ch : text) {
        if (ch != u' ' || !collapsed.endsWith(u' '))
            collapsed += ch;
    }

    static constexpr const char *kReplacements[][2] = {
        {" :", ":"}, {": ", ":"}, {" {", "{"}, {"{ ", "{"}, {" }", "}"},
        {"} ", "}"}, {" ;", ";"}, {"; ", ";"}, {" ,", ","}, {", ", ","},
        {" >", ">"}, {"> ", ">"}, {" ~", "~"}, {"~ ", "~"}, {";}", "}"},
    };
    for (const auto &pair : kReplacements)
        collapsed.replace(QLatin1StringView(pair[0]), QLatin1StringView(pair[1]));
    return collapsed;
}

// Script strings

QString EscapeJSString(const QString &text, const QString &lineBreak)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (const QChar ch : text) {
        if (ch == u'\\' || ch == u'\'' || ch == u'"')
            out += u'\\';
        out += ch;
    }
    if (lineBreak != u"\r\n")
        out.replace(QStringLiteral("\r\n"), lineBreak);
    return out;
}

// Tags and elements

static int toPosition(qsizetype index)
{
    return index < 0 ? 0 : int(index + 1);
}

static qsizetype toIndex(int start)
{
    return start < 1 ? 0 : start - 1;
}

int PosOfOpenTag(const QString &html, const QString &name, bool after, int start)
{
    const QString open = u'<' + name;
    qsizetype from = toIndex(start);
    qsizetype nextClose = -1; // the first ">" at or after the last place looked from
    while (true) {
        const qsizetype p = html.indexOf(open, from);
        if (p < 0)
            return 0;
        const qsizetype q = p + open.size();
        if (q < html.size() && html[q] == u'>')
            return after ? toPosition(q + 1) : toPosition(p);
        if (q < html.size() && html[q] == u' ') {
            if (nextClose < q)
                nextClose = html.indexOf(u'>', q);
            // Without any ">" further on, no later tag can be complete either.
            if (nextClose < 0)
                return 0;
            if (html[nextClose - 1] != u'/')
                return after ? toPosition(nextClose + 1) : toPosition(p);
        }
        from = p + 1;
    }
}

int PosOfCloseTag(const QString &html, const QString &name, bool after, int start)
{
    const QString close = QStringLiteral("</") + name + u'>';
    const qsizetype p = html.indexOf(close, toIndex(start));
    if (p < 0)
        return 0;
    return toPosition(after ? p + close.size() : p);
}

int PosOfEmptyTag(const QString &html, const QString &name, bool after, int start)
{
    const QString empty = u'<' + name + QStringLiteral("/>");
    const qsizetype p = html.indexOf(empty, toIndex(start));
    if (p < 0)
        return 0;
    return toPosition(after ? p + empty.size() : p);
}

// The 0-based span of the inner text of the first element of the name; false when there is none.
static bool innerSpan(const QString &html, const QString &name, qsizetype &begin, qsizetype &end)
{
    const int inner = PosOfOpenTag(html, name, true, 1);
    if (inner == 0)
        return false;
    const int close = PosOfCloseTag(html, name, false, inner);
    if (close == 0)
        return false;
    begin = inner - 1;
    end = close - 1;
    return true;
}

QString GetTagBlock(const QString &html, const QString &name, bool stopAtEmptyTag)
{
    qsizetype begin, end;
    if (!innerSpan(html, name, begin, end))
        return QString();
    if (stopAtEmptyTag) {
        const int empty = PosOfEmptyTag(html, name, false, 1);
        if (empty != 0 && empty < PosOfOpenTag(html, name, false, 1))
            return QString();
    }
    return html.mid(begin, end - begin);
}

QString GetTagInner(const QString &html, const QString &name)
{
    const int open = PosOfOpenTag(html, name, false, 1);
    if (open == 0)
        return QString();
    const int end = PosOfCloseTag(html, name, true, open + 1);
    if (end == 0)
        return QString();
    return html.mid(open - 1, end - open);
}

QString SetTagInner(const QString &html, const QString &name, const QString &inner)
{
    qsizetype begin, end;
    if (!innerSpan(html, name, begin, end))
        return html;
    return QString(html).replace(begin, end - begin, inner);
}

QString ReplaceTag(const QString &html, const QString &name, const QString &replacement, bool all)
{
    QString text = html;
    const QString empty = u'<' + name + QStringLiteral("/>");
    const qsizetype firstEmpty = text.indexOf(empty);
    if (firstEmpty >= 0) {
        if (!all)
            return text.replace(firstEmpty, empty.size(), replacement);
        text.replace(empty, replacement);
    }
    int from = 1;
    do {
        const int open = PosOfOpenTag(text, name, false, from);
        if (open == 0)
            break;
        const int end = PosOfCloseTag(text, name, true, open + 1);
        if (end != 0) {
            text.replace(open - 1, end - open, replacement);
            // Go on after the inserted text: an element inside the replacement must not be
            // replaced again and again.
            from = open + int(replacement.size());
        } else {
            from = open + int(name.size()) + 1;
        }
    } while (all);
    return text;
}

// Script literals

QString MakePHPArrayPairs(const QString &keys, const QString &values)
{
    const QStringList keyLines = SplitTextLines(keys);
    const QStringList valueLines = SplitTextLines(values);
    if (keyLines.size() != valueLines.size())
        return QString();
    // The poll's codes and labels are the author's text: as PHP literals they can never run as
    // code ("$" and "{$...}" would be expanded inside double quotes).
    QString out;
    for (qsizetype i = 0; i < keyLines.size(); ++i) {
        if (i > 0)
            out += QLatin1StringView(", ");
        out += EncodePHPLiteral(keyLines[i]);
        out += QLatin1StringView(" => ");
        out += EncodePHPLiteral(valueLines[i]);
    }
    return out;
}

static void appendUnicodeEscape(QString &out, char16_t c)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out += QLatin1StringView("\\u");
    for (int shift = 12; shift >= 0; shift -= 4)
        out += QLatin1Char(kDigits[(c >> shift) & 0xF]);
}

QString EncodeJSONString(const QString &text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8 + 2);
    out += u'"';
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        const char16_t c = ch.unicode();
        switch (c) {
        case u'"':
            out += QLatin1StringView("\\\"");
            break;
        case u'\\':
            out += QLatin1StringView("\\\\");
            break;
        case u'\n':
            out += QLatin1StringView("\\n");
            break;
        case u'\r':
            out += QLatin1StringView("\\r");
            break;
        case u'\t':
            out += QLatin1StringView("\\t");
            break;
        case u'\b':
            out += QLatin1StringView("\\b");
            break;
        case u'\f':
            out += QLatin1StringView("\\f");
            break;
        case u'<':      // "</script>" and "<!--" would end or change the script element
        case u'\u2028': // line terminators of older JavaScript
        case u'\u2029':
            appendUnicodeEscape(out, c);
            break;
        default:
            if (c < 0x20) {
                appendUnicodeEscape(out, c);
            } else if (ch.isHighSurrogate() && i + 1 < text.size() &&
                       text[i + 1].isLowSurrogate()) {
                out += ch;
                out += text[++i];
            } else if (ch.isSurrogate()) {
                // A lone surrogate cannot be written as UTF-8; the escape keeps it exactly.
                appendUnicodeEscape(out, c);
            } else {
                out += ch;
            }
        }
    }
    out += u'"';
    return out;
}

QString EncodePHPLiteral(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += u'\'';
    for (const QChar ch : text) {
        if (ch == u'\\' || ch == u'\'')
            out += u'\\';
        out += ch;
    }
    out += u'\'';
    return out;
}
