#include "SharedUni/sNKUtilsHTML.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsText.h"

#include <gumbo.h>

#include <algorithm>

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

// Link targets

// One round of the decoding a browser may apply to an address before it reads the scheme:
// character references (numeric, and the named ones that stand for characters of a scheme or
// its separator) and percent escapes of ASCII characters.
static QString decodeAddressOnce(const QString &text)
{
    static const struct
    {
        const char *name;
        char16_t ch;
    } named[] = {{"colon", u':'},  {"tab", u'\t'},   {"newline", u'\n'}, {"sol", u'/'},
                 {"amp", u'&'},    {"num", u'#'},    {"quest", u'?'},    {"percnt", u'%'},
                 {"period", u'.'}, {"lpar", u'('},   {"rpar", u')'},     {"nbsp", u' '},
                 {"lt", u'<'},     {"gt", u'>'},     {"quot", u'"'},     {"apos", u'\''},
                 {"excl", u'!'},   {"commat", u'@'}, {"plus", u'+'},     {"equals", u'='}};
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'%' && i + 2 < n) {
            const int high = HexDigitValue(text[i + 1]);
            const int low = HexDigitValue(text[i + 2]);
            if (high >= 0 && low >= 0 && high < 8) {
                out += QChar(char16_t(high * 16 + low));
                i += 2;
                continue;
            }
        }
        if (c == u'&' && i + 1 < n) {
            if (text[i + 1] == u'#') {
                // "&#106;", "&#x6A;", with or without the final ";", with any number of zeros.
                qsizetype j = i + 2;
                const bool hex = j < n && (text[j] == u'x' || text[j] == u'X');
                if (hex)
                    ++j;
                const qsizetype digits = j;
                char32_t v = 0;
                while (j < n) {
                    const int d =
                        hex ? HexDigitValue(text[j])
                            : (text[j] >= u'0' && text[j] <= u'9' ? text[j].unicode() - u'0' : -1);
                    if (d < 0)
                        break;
                    v = std::min<char32_t>(v * (hex ? 16 : 10) + char32_t(d), 0x110000);
                    ++j;
                }
                if (j > digits) {
                    if (j < n && text[j] == u';')
                        ++j;
                    if (v == 0 || v >= 0x110000 || (v >= 0xD800 && v <= 0xDFFF))
                        v = 0xFFFD;
                    out += QString::fromUcs4(&v, 1);
                    i = j - 1;
                    continue;
                }
            } else {
                bool matched = false;
                for (const auto &e : named) {
                    const QLatin1StringView name(e.name);
                    if (QStringView(text).sliced(i + 1).startsWith(name, Qt::CaseInsensitive)) {
                        out += QChar(e.ch);
                        i += name.size();
                        if (i + 1 < n && text[i + 1] == u';')
                            ++i;
                        matched = true;
                        break;
                    }
                }
                if (matched)
                    continue;
            }
        }
        out += c;
    }
    return out;
}

// Characters that browsers drop from an address (tabs and line breaks anywhere) or that the
// page conversion removes from stored text (zero-width characters): the scheme is read without
// them.
static bool isIgnoredInAddress(char16_t c)
{
    return c == u'\t' || c == u'\r' || c == u'\n' || (c >= 0x200B && c <= 0x200F) || c == 0x2060 ||
           c == 0xFEFF || c == 0x00AD;
}

// The scheme a browser reads at the start of the address, in lower case; empty when the address
// is relative: nothing but a path, a query or an anchor before the first ":", or a text before it
// that no scheme can be (a scheme is a letter followed by letters, digits, "+", "-" and ".").
static QString addressScheme(const QString &address)
{
    QString seen;
    bool colon = false;
    for (const QChar c : address) {
        const char16_t u = c.unicode();
        if (isIgnoredInAddress(u))
            continue;
        // Blanks and control characters before the address do not count either.
        if (seen.isEmpty() && u <= 0x20)
            continue;
        if (u == u':') {
            colon = true;
            break;
        }
        if (u == u'/' || u == u'?' || u == u'#')
            return QString();
        seen += c;
    }
    if (!colon)
        return QString();
    for (qsizetype i = 0; i < seen.size(); ++i) {
        const char16_t u = seen[i].unicode();
        const bool letter = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
        const bool other = (u >= u'0' && u <= u'9') || u == u'+' || u == u'-' || u == u'.';
        if (!(letter || (i > 0 && other)))
            return QString();
    }
    return seen.toLower();
}

static QString safeTarget(const QString &address, bool mailAndPhone)
{
    // The address may be decoded again on its way into the page (a conversion of the page text,
    // an attribute written without escaping): each decoded form must be harmless too.
    QString form = address;
    for (int round = 0; round < 16; ++round) {
        const QString scheme = addressScheme(form);
        const bool allowed = scheme.isEmpty() || scheme == QLatin1StringView("http") ||
                             scheme == QLatin1StringView("https") ||
                             (mailAndPhone && (scheme == QLatin1StringView("mailto") ||
                                               scheme == QLatin1StringView("tel")));
        if (!allowed)
            return QString();
        QString next = decodeAddressOnce(form);
        if (next == form)
            return address;
        form = std::move(next);
    }
    // Still changing after so many rounds: nobody writes an honest address like that.
    return QString();
}

QString SafeLinkTarget(const QString &address)
{
    return safeTarget(address, true);
}

QString SafeFrameTarget(const QString &address)
{
    return safeTarget(address, false);
}

// Sanitiser

namespace {

enum class TElementUse { Keep, Unwrap, Drop };

// Elements whose content is not text to show (scripts, styles, embedded documents, form fields,
// templates) go with everything inside them.
const GumboTag kDroppedTags[] = {
    GUMBO_TAG_SCRIPT,    GUMBO_TAG_STYLE,    GUMBO_TAG_IFRAME,   GUMBO_TAG_FRAME,
    GUMBO_TAG_FRAMESET,  GUMBO_TAG_NOFRAMES, GUMBO_TAG_OBJECT,   GUMBO_TAG_EMBED,
    GUMBO_TAG_APPLET,    GUMBO_TAG_PARAM,    GUMBO_TAG_NOSCRIPT, GUMBO_TAG_NOEMBED,
    GUMBO_TAG_TEMPLATE,  GUMBO_TAG_TEXTAREA, GUMBO_TAG_TITLE,    GUMBO_TAG_XMP,
    GUMBO_TAG_PLAINTEXT, GUMBO_TAG_SELECT,   GUMBO_TAG_OPTION,   GUMBO_TAG_OPTGROUP,
    GUMBO_TAG_DATALIST,  GUMBO_TAG_FORM,     GUMBO_TAG_INPUT,    GUMBO_TAG_BUTTON,
    GUMBO_TAG_KEYGEN,    GUMBO_TAG_OUTPUT,   GUMBO_TAG_HEAD,     GUMBO_TAG_BASE,
    GUMBO_TAG_LINK,      GUMBO_TAG_META,     GUMBO_TAG_AUDIO,    GUMBO_TAG_VIDEO,
    GUMBO_TAG_SOURCE,    GUMBO_TAG_TRACK,    GUMBO_TAG_CANVAS,   GUMBO_TAG_MAP,
    GUMBO_TAG_AREA,      GUMBO_TAG_SVG,      GUMBO_TAG_MATH,     GUMBO_TAG_ISINDEX,
};

// Formatting and structure of text.
const GumboTag kKeptTags[] = {
    GUMBO_TAG_A,     GUMBO_TAG_ABBR,       GUMBO_TAG_B,     GUMBO_TAG_BDI,      GUMBO_TAG_BDO,
    GUMBO_TAG_BIG,   GUMBO_TAG_BLOCKQUOTE, GUMBO_TAG_BR,    GUMBO_TAG_CAPTION,  GUMBO_TAG_CENTER,
    GUMBO_TAG_CITE,  GUMBO_TAG_CODE,       GUMBO_TAG_COL,   GUMBO_TAG_COLGROUP, GUMBO_TAG_DD,
    GUMBO_TAG_DEL,   GUMBO_TAG_DFN,        GUMBO_TAG_DIV,   GUMBO_TAG_DL,       GUMBO_TAG_DT,
    GUMBO_TAG_EM,    GUMBO_TAG_FONT,       GUMBO_TAG_H1,    GUMBO_TAG_H2,       GUMBO_TAG_H3,
    GUMBO_TAG_H4,    GUMBO_TAG_H5,         GUMBO_TAG_H6,    GUMBO_TAG_HR,       GUMBO_TAG_I,
    GUMBO_TAG_IMG,   GUMBO_TAG_INS,        GUMBO_TAG_KBD,   GUMBO_TAG_LI,       GUMBO_TAG_MARK,
    GUMBO_TAG_OL,    GUMBO_TAG_P,          GUMBO_TAG_PRE,   GUMBO_TAG_Q,        GUMBO_TAG_S,
    GUMBO_TAG_SAMP,  GUMBO_TAG_SMALL,      GUMBO_TAG_SPAN,  GUMBO_TAG_STRIKE,   GUMBO_TAG_STRONG,
    GUMBO_TAG_SUB,   GUMBO_TAG_SUP,        GUMBO_TAG_TABLE, GUMBO_TAG_TBODY,    GUMBO_TAG_TD,
    GUMBO_TAG_TFOOT, GUMBO_TAG_TH,         GUMBO_TAG_THEAD, GUMBO_TAG_TR,       GUMBO_TAG_TT,
    GUMBO_TAG_U,     GUMBO_TAG_UL,         GUMBO_TAG_VAR,   GUMBO_TAG_WBR,
};

TElementUse ElementUse(const GumboElement &e)
{
    // SVG and MathML have elements and attributes of their own that load and run things.
    if (e.tag_namespace != GUMBO_NAMESPACE_HTML)
        return TElementUse::Drop;
    if (std::find(std::begin(kDroppedTags), std::end(kDroppedTags), e.tag) !=
        std::end(kDroppedTags))
        return TElementUse::Drop;
    if (std::find(std::begin(kKeptTags), std::end(kKeptTags), e.tag) != std::end(kKeptTags))
        return TElementUse::Keep;
    return TElementUse::Unwrap;
}

QString Utf8(const GumboStringPiece &piece)
{
    return QString::fromUtf8(piece.data, qsizetype(piece.length));
}

// A style that only sets properties: no address (url(), image functions), no escapes or
// comments that could hide one, no at-rules, no script of older browsers.
bool IsHarmlessStyle(const QString &style)
{
    const QString s = style.toLower();
    static const char *const refused[] = {
        "\\",         "/*",         "@",        "<",        "url",     "image", "element(",
        "expression", "javascript", "vbscript", "behavior", "binding", "src",   "import"};
    for (const char *r : refused) {
        if (s.contains(QLatin1StringView(r)))
            return false;
    }
    return true;
}

bool IsPlainName(const QString &value)
{
    if (value.isEmpty())
        return false;
    for (const QChar c : value) {
        if (!(c.unicode() < 0x80 && (c.isLetterOrNumber() || c == u'_' || c == u'-')))
            return false;
    }
    return true;
}

// Whether the attribute stays on a kept element, its value as the parser read it.
bool KeepAttribute(GumboTag tag, const QString &name, const QString &value)
{
    static const char *const anywhere[] = {
        "title",  "class",   "lang",    "dir",    "align",       "valign",      "width",
        "height", "colspan", "rowspan", "border", "cellpadding", "cellspacing", "color",
        "face",   "size",    "start",   "type",   "reversed"};
    for (const char *a : anywhere) {
        if (name == QLatin1StringView(a))
            return true;
    }
    if (name == QLatin1StringView("style"))
        return IsHarmlessStyle(value);
    // Page scripts read data- attributes, some as selectors or markup: no markup in them.
    if (name.startsWith(QLatin1StringView("data-")))
        return !value.contains(u'<') && !value.contains(u'>') &&
               (value.isEmpty() || !SafeLinkTarget(value).isEmpty());
    if (tag == GUMBO_TAG_A) {
        if (name == QLatin1StringView("href"))
            return !value.isEmpty() && !SafeLinkTarget(value).isEmpty();
        if (name == QLatin1StringView("target"))
            return IsPlainName(value);
        if (name == QLatin1StringView("rel") || name == QLatin1StringView("name") ||
            name == QLatin1StringView("hreflang"))
            return true;
    }
    if (tag == GUMBO_TAG_IMG) {
        if (name == QLatin1StringView("src"))
            return !value.isEmpty() && !SafeFrameTarget(value).isEmpty();
        if (name == QLatin1StringView("alt"))
            return true;
    }
    if ((tag == GUMBO_TAG_Q || tag == GUMBO_TAG_BLOCKQUOTE || tag == GUMBO_TAG_DEL ||
         tag == GUMBO_TAG_INS) &&
        name == QLatin1StringView("cite"))
        return !value.isEmpty() && !SafeLinkTarget(value).isEmpty();
    return false;
}

// A character that the parser reads as U+FFFD where a browser keeps it as written (control
// characters, noncharacters): a text that holds one is not the text the checks looked at.
bool ParserReplaces(char32_t c)
{
    return (c >= 0x1 && c <= 0x8) || c == 0xB || (c >= 0xE && c <= 0x1F) ||
           (c >= 0x7F && c <= 0x9F) || (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

// Whether a browser reads from the written text the characters the parser read from it.
bool ReadsAsParsed(const QString &written)
{
    if (written.contains(QChar(0)))
        return false;
    const QList<uint> codes = written.toUcs4();
    return std::none_of(codes.cbegin(), codes.cend(), [](uint c) { return ParserReplaces(c); });
}

// The value of the attribute as the text wrote it, between its quotes, its references not
// decoded.
QString WrittenValue(const GumboAttribute &a)
{
    const QString original = Utf8(a.original_value);
    if (original.size() >= 2 && (original.front() == u'"' || original.front() == u'\'') &&
        original.back() == original.front())
        return original.sliced(1, original.size() - 2);
    return original;
}

// Whether the attribute stays: the value the parser read and the value as written are judged
// both. A browser reads the written text, where the parser may have seen another character (a
// control character before "javascript:" read as U+FFFD makes a relative address of it); the
// address checks decode the written references themselves, as a browser does.
bool KeepWrittenAttribute(GumboTag tag, const GumboAttribute &a)
{
    const QString name = QString::fromUtf8(a.name);
    const QString value = QString::fromUtf8(a.value);
    if (!KeepAttribute(tag, name, value))
        return false;
    const QString written = WrittenValue(a);
    return written == value || KeepAttribute(tag, name, written);
}

// An unquoted attribute value that reads the same wherever it is written.
bool IsPlainUnquotedValue(const QString &value)
{
    if (value.isEmpty() || value.endsWith(u'/'))
        return false;
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        if (u <= 0x20 || u == u'"' || u == u'\'' || u == u'<' || u == u'>' || u == u'`' ||
            u == u'=' || u == 0x7F)
            return false;
    }
    return true;
}

// The attribute as written in the text when that reads the same value, else the value quoted.
QString WriteAttribute(const GumboAttribute &a)
{
    const QString name = QString::fromUtf8(a.name);
    const QString originalName = Utf8(a.original_name);
    QString out = QLatin1Char(' ') +
                  (originalName.compare(name, Qt::CaseInsensitive) == 0 ? originalName : name);
    const QString original = Utf8(a.original_value);
    if (original.isEmpty())
        return out;
    const QChar q = original.front();
    // What the checks judged is what is written: the text as it stands only when a browser
    // reads from it what the parser read.
    if (ReadsAsParsed(original)) {
        if (original.size() >= 2 && (q == u'"' || q == u'\'') && original.back() == q &&
            !QStringView(original).sliced(1, original.size() - 2).contains(q))
            return out + QLatin1Char('=') + original;
        if (IsPlainUnquotedValue(original))
            return out + QLatin1Char('=') + original;
    }
    return out + QStringLiteral("=\"") + HTMLEscapeAttr(QString::fromUtf8(a.value)) +
           QLatin1Char('"');
}

// The name of the element as its tag wrote it ("B" for "<B>"), when that is the element's name.
QString WrittenTagName(const GumboElement &e, const GumboStringPiece &tag, qsizetype from)
{
    const QString normalized = QString::fromUtf8(gumbo_normalized_tagname(e.tag));
    const QString written = Utf8(tag);
    qsizetype end = from;
    while (end < written.size() && written[end].unicode() < 0x80 && written[end].isLetterOrNumber())
        ++end;
    const QString name = written.mid(from, end - from);
    return name.compare(normalized, Qt::CaseInsensitive) == 0 ? name : normalized;
}

// A piece of text as the text had it, when it holds nothing a parser would read as markup
// (the piece may stand for text the parser read around tags it ignored); else the text escaped.
QString WriteText(const GumboText &t, const char *buffer)
{
    QString original = Utf8(t.original_text);
    // The parser starts a text right after a tag at the line feed of a CR LF pair: the CR,
    // which belongs to no tag, goes with it.
    if (original.startsWith(u'\n') && t.original_text.data > buffer &&
        t.original_text.data[-1] == '\r')
        original.prepend(u'\r');
    bool plain = !original.contains(QChar(0));
    for (qsizetype i = 0; plain && i + 1 < original.size(); ++i) {
        if (original[i] == u'<') {
            const QChar next = original[i + 1];
            if ((next.unicode() < 0x80 && next.isLetter()) || next == u'/' || next == u'!' ||
                next == u'?')
                plain = false;
        }
    }
    if (plain && original.endsWith(u'<'))
        plain = false;
    if (plain)
        return original;
    QString text = QString::fromUtf8(t.text);
    text.remove(QChar(0));
    // The parser reads CR LF as a line feed: a text written with CR LF keeps them.
    if (original.count(u'\n') == original.count(QLatin1StringView("\r\n")))
        text.replace(u'\n', QLatin1StringView("\r\n"));
    return text.replace(u'&', QLatin1StringView("&amp;"))
        .replace(u'<', QLatin1StringView("&lt;"))
        .replace(u'>', QLatin1StringView("&gt;"));
}

class TSanitizer
{
public:
    explicit TSanitizer(const char *buffer)
        : FBuffer(buffer)
    {}
    QString out;

    void Children(const GumboVector &children)
    {
        for (unsigned i = 0; i < children.length; ++i)
            Node(*static_cast<const GumboNode *>(children.data[i]));
    }

private:
    const char *FBuffer;

    // Pieces join in the result where dropped markup stood between them: a "<" that ends one
    // piece must not start a tag with the next.
    void Append(const QString &piece)
    {
        if (piece.isEmpty())
            return;
        const QChar first = piece.front();
        if (out.endsWith(u'<') && ((first.unicode() < 0x80 && first.isLetter()) || first == u'/' ||
                                   first == u'!' || first == u'?')) {
            out.chop(1);
            out += QLatin1StringView("&lt;");
        }
        out += piece;
    }

    void Node(const GumboNode &node)
    {
        switch (node.type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
            Append(WriteText(node.v.text, FBuffer));
            break;
        case GUMBO_NODE_ELEMENT:
            Element(node);
            break;
        default: // comments, CDATA of SVG and MathML, templates
            break;
        }
    }

    void Element(const GumboNode &node)
    {
        const GumboElement &e = node.v.element;
        const TElementUse use = ElementUse(e);
        if (use == TElementUse::Drop)
            return;
        // Elements the parser made up or copied have no tag of their own in the text.
        const unsigned madeUp = GUMBO_INSERTION_BY_PARSER |
                                GUMBO_INSERTION_RECONSTRUCTED_FORMATTING_ELEMENT |
                                GUMBO_INSERTION_ADOPTION_AGENCY_CLONED;
        const bool tags = use == TElementUse::Keep && e.original_tag.length > 1 &&
                          (node.parse_flags & madeUp) == 0 && e.original_tag.data[0] == '<';
        QString name;
        if (tags) {
            name = WrittenTagName(e, e.original_tag, 1);
            QString start = QLatin1Char('<') + name;
            for (unsigned i = 0; i < e.attributes.length; ++i) {
                const auto &a = *static_cast<const GumboAttribute *>(e.attributes.data[i]);
                if (a.attr_namespace == GUMBO_ATTR_NAMESPACE_NONE && KeepWrittenAttribute(e.tag, a))
                    start += WriteAttribute(a);
            }
            const QString written = Utf8(e.original_tag);
            const QStringView rest = QStringView(written).sliced(name.size() + 1);
            if (start.size() == name.size() + 1 && rest.trimmed().size() <= 2 &&
                (rest.trimmed() == u">" || rest.trimmed() == u"/>")) {
                // No attribute: the tag as written ("<br />").
                start = written;
            } else {
                if (written.endsWith(QLatin1StringView("/>")))
                    start += start.back() == u'"' || start.back() == u'\'' ? QStringLiteral("/")
                                                                           : QStringLiteral(" /");
                start += QLatin1Char('>');
            }
            Append(start);
        }
        Children(e.children);
        // An element the text left open stays open, as the text had it.
        if (tags && e.original_end_tag.length > 2 &&
            (node.parse_flags & GUMBO_INSERTION_IMPLICIT_END_TAG) == 0) {
            const QString end = Utf8(e.original_end_tag);
            Append(end == QStringLiteral("</") + name + QLatin1Char('>')
                       ? end
                       : QStringLiteral("</") + QString::fromUtf8(gumbo_normalized_tagname(e.tag)) +
                             QLatin1Char('>'));
        }
    }
};

// The text parsed as the content of a division, as pages and labels take it.
struct TParsedFragment
{
    QByteArray utf8;
    GumboOptions options = kGumboDefaultOptions;
    GumboOutput *output = nullptr;

    explicit TParsedFragment(const QString &html)
        : utf8(html.toUtf8())
    {
        options.fragment_context = GUMBO_TAG_DIV;
        options.fragment_namespace = GUMBO_NAMESPACE_HTML;
        options.max_errors = 0;
        output = gumbo_parse_with_options(&options, utf8.constData(), size_t(utf8.size()));
    }
    ~TParsedFragment()
    {
        if (output)
            gumbo_destroy_output(&options, output);
    }
    TParsedFragment(const TParsedFragment &) = delete;
    TParsedFragment &operator=(const TParsedFragment &) = delete;

    const GumboVector *Nodes() const
    {
        return output && output->root && output->root->type == GUMBO_NODE_ELEMENT
                   ? &output->root->v.element.children
                   : nullptr;
    }
};

} // namespace

QString SanitizeHTML(const QString &html)
{
    if (html.isEmpty())
        return html;
    const TParsedFragment parsed(html);
    const GumboVector *nodes = parsed.Nodes();
    if (!nodes)
        return QString();
    TSanitizer sanitizer(parsed.utf8.constData());
    sanitizer.Children(*nodes);
    return sanitizer.out;
}

QString SafeAnchorStartTag(const QString &tag)
{
    if (!tag.trimmed().startsWith(u'<'))
        return QString();
    const TParsedFragment parsed(tag);
    const GumboVector *nodes = parsed.Nodes();
    if (!nodes || nodes->length == 0)
        return QString();
    const auto &node = *static_cast<const GumboNode *>(nodes->data[0]);
    if (node.type != GUMBO_NODE_ELEMENT || node.v.element.tag != GUMBO_TAG_A ||
        node.v.element.tag_namespace != GUMBO_NAMESPACE_HTML)
        return QString();
    static const char *const kept[] = {"href", "title", "target", "rel", "class", "lang", "dir"};
    QString out = QStringLiteral("<a");
    const GumboVector &attributes = node.v.element.attributes;
    for (unsigned i = 0; i < attributes.length; ++i) {
        const auto &a = *static_cast<const GumboAttribute *>(attributes.data[i]);
        const QString name = QString::fromUtf8(a.name);
        QString value = QString::fromUtf8(a.value);
        if (std::none_of(std::begin(kept), std::end(kept),
                         [&](const char *k) { return name == QLatin1StringView(k); }))
            continue;
        // The value is written escaped, as the parser read it; the address as written is judged
        // too, since a browser may read it otherwise ("\x01javascript:").
        if (name == QLatin1StringView("href"))
            value = SafeLinkTarget(WrittenValue(a)).isEmpty() ? QString() : SafeLinkTarget(value);
        if (name == QLatin1StringView("target") && !IsPlainName(value))
            continue;
        if (name == QLatin1StringView("href") && value.isEmpty())
            continue;
        out += QLatin1Char(' ') + name + QStringLiteral("=\"") + HTMLEscapeAttr(value) +
               QLatin1Char('"');
    }
    return out + QLatin1Char('>');
}
