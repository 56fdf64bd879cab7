/*
 * Decides whether a stored text may go into a style sheet, and builds quoted CSS strings out of
 * arbitrary text. `CheckedCSSValue` runs the check for one kind, then the common rules in
 * `IsSafeCSSText`, and falls back to a default with a log entry. `IsSoundCSSDeclaration` applies
 * the common rules first and then picks a stricter check from the property's name. List values are
 * cut by `TopLevelParts`, whose empty result callers treat as a refusal. The functions share no
 * changing state: the patterns and sets are constants built on first use.
 */
#include "SharedUni/sNKCSSValues.h"

#include "SharedUni/sNKLog.h"

#include <QColor>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

static bool IsLineBreakOrControl(char16_t c)
{
    // The tab is exempt because CSS treats it as an ordinary blank. The line breaks of CSS (line
    // feed, carriage return, form feed) all lie below 0x20, so U+2028 needs no test here.
    return (c < 0x20 && c != u'\t') || c == 0x7F;
}

// Keywords that every property takes.
static bool IsWideKeyword(const QString &lower)
{
    return lower == QLatin1String("inherit") || lower == QLatin1String("initial") ||
           lower == QLatin1String("unset") || lower == QLatin1String("revert");
}

// The value without a final "!important".
static QString WithoutImportant(const QString &value)
{
    // Anchored at the end, so just one final mark goes: "red !important !important" becomes "red
    // !important", and the "!" that is left makes `IsSafeCSSValue` refuse it.
    static const QRegularExpression important(QStringLiteral("\\s*!\\s*important\\s*$"),
                                              QRegularExpression::CaseInsensitiveOption);
    QString text = value;
    return text.remove(important);
}

// Splits at blanks (or at `separator`) outside brackets and strings; empty when a bracket or a
// string is not closed.
static QStringList TopLevelParts(const QString &value, QChar separator = QChar())
{
    // An empty list does not tell malformed text from blank text: splitting "" at blanks also
    // gives no parts.
    QStringList parts;
    QString current;
    int depth = 0;
    QChar quote;
    bool escaped = false;
    for (const QChar c : value) {
        // Inside a string only the escape and the closing quote matter, so in `"a, b", serif` the
        // first comma does not split. `escaped` covers exactly one character, which keeps `\"`
        // from closing the string.
        if (!quote.isNull()) {
            current += c;
            if (escaped)
                escaped = false;
            else if (c == QLatin1Char('\\'))
                escaped = true;
            else if (c == quote)
                quote = QChar();
            continue;
        }
        const bool split = separator.isNull() ? c.isSpace() : c == separator;
        if (split && depth == 0) {
            parts.append(current.trimmed());
            current.clear();
            continue;
        }
        // A closing bracket with none open gives up at once. Comparing only the final depth would
        // accept ")(", which also ends at 0.
        if (c == QLatin1Char('"') || c == QLatin1Char('\''))
            quote = c;
        else if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')') && --depth < 0)
            return {};
        current += c;
    }
    if (depth != 0 || !quote.isNull())
        return {};
    parts.append(current.trimmed());
    // Runs of blanks leave empty parts that mean nothing, so they are dropped. With an explicit
    // separator they stay, and "a,,b" gives "a", "" and "b", so that the caller can refuse the
    // gap.
    if (separator.isNull())
        parts.removeAll(QString());
    return parts;
}

bool IsCSSColor(const QString &value)
{
    const QString text = value.trimmed();
    // The alternatives fix the digit count at 3, 4, 6 or 8; "#12345" matches none of them and
    // fails the later patterns too.
    static const QRegularExpression hex(
        QStringLiteral("^#([0-9a-f]{3}|[0-9a-f]{4}|[0-9a-f]{6}|[0-9a-f]{8})$"),
        QRegularExpression::CaseInsensitiveOption);
    if (hex.match(text).hasMatch())
        return true;
    // Only words made of letters reach `QColor`. Its own "#" notations differ from CSS: it reads
    // eight digits with alpha first, where CSS puts alpha last.
    static const QRegularExpression word(QStringLiteral("^[a-z]+$"),
                                         QRegularExpression::CaseInsensitiveOption);
    if (word.match(text).hasMatch()) {
        const QString lower = text.toLower();
        return IsWideKeyword(lower) || lower == QLatin1String("transparent") ||
               lower == QLatin1String("currentcolor") || QColor::isValidColorName(lower);
    }
    // The arguments may hold no brackets, so a nested calc() or var() is refused.
    static const QRegularExpression function(QStringLiteral("^(rgba?|hsla?)\\(([^()]*)\\)$"),
                                             QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = function.match(text);
    if (!match.hasMatch())
        return false;
    // Commas, blanks and the slash before alpha all count as one separator: "rgb(1, 2, 3)" gives
    // three parts, "rgb(1 2 3 / 50%)" gives four. Only the shape of each component is checked, not
    // its range, so "rgb(999, 0, 0)" passes.
    static const QRegularExpression separators(QStringLiteral("[\\s,/]+"));
    const QStringList parts = match.captured(2).split(separators, Qt::SkipEmptyParts);
    if (parts.size() != 3 && parts.size() != 4)
        return false;
    static const QRegularExpression component(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)(%|deg|rad|grad|turn)?$"),
        QRegularExpression::CaseInsensitiveOption);
    for (const QString &part : parts) {
        if (!component.match(part).hasMatch())
            return false;
    }
    return true;
}

// calc(), min(), max() or clamp() of numbers, units and arithmetic.
static bool IsLengthFunction(const QString &text)
{
    static const QRegularExpression function(
        QStringLiteral("^(calc|min|max|clamp)\\([0-9a-z%.+\\-*/(), ]*\\)$"),
        QRegularExpression::CaseInsensitiveOption);
    // The pattern cannot count brackets: "calc((1px)" matches it. `TopLevelParts` ends that text
    // at depth 1 and returns nothing, which refuses it.
    return function.match(text).hasMatch() && !TopLevelParts(text).isEmpty();
}

bool IsCSSLength(const QString &value, bool allowAuto)
{
    const QString text = value.trimmed();
    const QString lower = text.toLower();
    if (IsWideKeyword(lower) || (allowAuto && lower == QLatin1String("auto")))
        return true;
    static const QRegularExpression length(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)(px|em|rem|%|vh|vw|vmin|vmax|svh|lvh|dvh|pt|"
                       "pc|cm|mm|in|q|ex|ch)$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression zero(QStringLiteral("^[+-]?0*\\.?0*$"));
    // Each piece of the zero pattern is optional, so it would match an empty text as well; the
    // emptiness test keeps that out. A unitless "12" fits neither pattern.
    if (length.match(text).hasMatch() || (!text.isEmpty() && zero.match(text).hasMatch()))
        return true;
    return IsLengthFunction(text);
}

bool IsCSSNumber(const QString &value)
{
    // The value is matched as it stands, without the trimming that colours and lengths get, so "
    // 5" is refused.
    static const QRegularExpression number(QStringLiteral("^(\\d+\\.?\\d*|\\.\\d+)$"));
    return number.match(value).hasMatch();
}

bool IsCSSInteger(const QString &value)
{
    // The number of digits has no limit, so a caller that converts the text must still expect an
    // overflow.
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    return digits.match(value).hasMatch();
}

// A quoted string token that can end nothing: its own quote only at the end or escaped, an
// escape never of a line break, no line break and no "<".
static bool IsPlainQuotedString(const QString &text)
{
    if (text.size() < 2)
        return false;
    const QChar quote = text.front();
    if ((quote != QLatin1Char('"') && quote != QLatin1Char('\'')) || text.back() != quote)
        return false;
    // Walks only what lies between the two outer quotes. The other kind of quote may appear
    // freely: `"it's"` is one string.
    for (qsizetype i = 1; i + 1 < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'\\') {
            ++i;
            // If the escaped character is the last one, it is the closing quote itself and the
            // string never ends: `"a\"` is refused here.
            if (i + 1 >= text.size() || IsLineBreakOrControl(text.at(i).unicode()))
                return false;
            continue;
        }
        if (c == quote.unicode() || c == u'<' || IsLineBreakOrControl(c))
            return false;
    }
    return true;
}

bool IsCSSFontFamily(const QString &value)
{
    const QString text = value.trimmed();
    if (IsWideKeyword(text.toLower()))
        return true;
    // An empty value gives one empty part rather than none; it is neither a quoted string nor a
    // name, so the loop refuses it.
    const QStringList families = TopLevelParts(text, QLatin1Char(','));
    if (families.isEmpty())
        return false;
    static const QRegularExpression name(
        QStringLiteral("^-?[A-Za-z_\\x{80}-\\x{FFFF}][A-Za-z0-9_\\-\\x{80}-\\x{FFFF}]*"
                       "(\\s+-?[A-Za-z_\\x{80}-\\x{FFFF}][A-Za-z0-9_\\-\\x{80}-\\x{FFFF}]*)*$"));
    for (const QString &family : families) {
        if (!IsPlainQuotedString(family) && !name.match(family).hasMatch())
            return false;
    }
    return true;
}

// The common rules of values and selectors; `bang` allows "!" (in "!important").
static bool IsSafeCSSText(const QString &text, bool bang)
{
    if (text.trimmed().isEmpty())
        return false;
    // A stack rather than a counter, since two kinds of bracket must nest properly: in "([)]" the
    // ")" meets "[" on top and the text is refused.
    QList<QChar> brackets;
    QChar quote;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        const char16_t c = ch.unicode();
        if (IsLineBreakOrControl(c))
            return false;
        // Null at the end of the text, so the tests on the following character need no bounds
        // check of their own.
        const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
        if (!quote.isNull()) {
            if (c == u'\\') {
                // An escape inside a string: never of a line break or of the end.
                if (next.isNull() || IsLineBreakOrControl(next.unicode()))
                    return false;
                ++i;
            } else if (c == u'<' && (next == QLatin1Char('/') || next == QLatin1Char('!'))) {
                return false;
            } else if (ch == quote) {
                quote = QChar();
            }
            continue;
        }
        switch (c) {
        case u'"':
        case u'\'':
            quote = ch;
            break;
        case u'(':
        case u'[':
            brackets.append(ch);
            break;
        case u')':
        case u']':
            if (brackets.isEmpty() || brackets.takeLast() != QLatin1Char(c == u')' ? '(' : '['))
                return false;
            break;
        // A backslash outside a string makes the next character literal for CSS, while this scan
        // would still take a following quote as the start of a string. The two would then disagree
        // on where strings end.
        case u';':
        case u'{':
        case u'}':
        case u'<':
        case u'>':
        case u'@':
        case u'\\':
            // ">" combines selectors but has no place in a value.
            if (c == u'>' && !bang)
                break;
            return false;
        case u'!':
            if (!bang)
                return false;
            break;
        // Only the comment marks are refused; a lone slash passes, as in "16px/1.5".
        case u'/':
            if (next == QLatin1Char('*'))
                return false;
            break;
        case u'*':
            if (next == QLatin1Char('/'))
                return false;
            break;
        default:
            break;
        }
    }
    // A string or bracket left open would swallow the text that follows it in the sheet.
    if (!quote.isNull() || !brackets.isEmpty())
        return false;
    // Script: addresses and the old expressions, however they are spaced or escaped.
    // Compiled once: every style value of every page passes here.
    static const QRegularExpression ignored(QStringLiteral("[\\s\\\\'\"]"));
    // Folding works on a copy used for this test alone. `url("Java\Script:x")` folds to
    // "url(javascript:x)" and is refused.
    QString folded = text.toLower();
    folded.remove(ignored);
    return !folded.contains(QLatin1String("javascript:")) &&
           !folded.contains(QLatin1String("vbscript:")) &&
           !folded.contains(QLatin1String("expression("));
}

bool IsSafeCSSValue(const QString &value)
{
    const QString text = WithoutImportant(value);
    // `IsSafeCSSText` would let "!" pass anywhere, so this test is what limits it to the one final
    // mark. It looks inside strings too: `"Hi!"` is refused.
    return !text.contains(QLatin1Char('!')) && IsSafeCSSText(text, true);
}

bool IsSafeCSSSelector(const QString &selector)
{
    // With `bang` false, "ul > li" passes, though the same text is refused as a value.
    return IsSafeCSSText(selector, false);
}

bool IsCSSPropertyName(const QString &name)
{
    // A letter must follow the leading dashes: "--accent2" passes, "--2x" does not. The two barred
    // names are compared in lower case because CSS ignores case in property names.
    static const QRegularExpression property(QStringLiteral("^(--|-)?[A-Za-z][A-Za-z0-9-]*$"));
    const QString lower = name.toLower();
    return property.match(name).hasMatch() && lower != QLatin1String("behavior") &&
           lower != QLatin1String("-moz-binding");
}

bool IsCSSKeyword(const QString &value)
{
    // Explicit ASCII ranges, because `QChar::isLetter` would also accept letters of other scripts.
    const auto letter = [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    };
    if (value.isEmpty() || !letter(value.front()))
        return false;
    for (const QChar c : value)
        if (!letter(c) && !(c >= u'0' && c <= u'9') && c != u'-')
            return false;
    return true;
}

bool IsCSSValueOfKind(const QString &value, TCSSValueKind kind)
{
    switch (kind) {
    case TCSSValueKind::Color:
        return IsCSSColor(value);
    case TCSSValueKind::Length:
        return IsCSSLength(value, false);
    case TCSSValueKind::LengthOrAuto:
        return IsCSSLength(value, true);
    case TCSSValueKind::Number:
        return IsCSSNumber(value);
    case TCSSValueKind::Integer:
        return IsCSSInteger(value);
    case TCSSValueKind::FontFamily:
        return IsCSSFontFamily(value);
    case TCSSValueKind::Declaration:
        return IsSafeCSSValue(value);
    case TCSSValueKind::Keyword:
        return IsCSSKeyword(value);
    }
    // Reached only by a kind that has no case above; such a kind refuses every value until it gets
    // one.
    return false;
}

// One to `most` lengths separated by blanks (with one "/" between two groups where `slash`),
// each a length or one of `keywords`.
static bool IsLengthList(const QString &value, int most, const QSet<QString> &keywords,
                         bool slash = false)
{
    QStringList parts = TopLevelParts(value);
    if (slash) {
        // "10px / 5px" and "10px/5px" alike.
        QStringList split;
        for (const QString &part : std::as_const(parts)) {
            if (part.contains(QLatin1Char('/')) && !part.contains(QLatin1Char('('))) {
                // "10px/5px" becomes "10px", "/", "5px" once the surplus last slash is removed. A
                // lone "/" splits into two empty pieces around a slash, and the empty ones are
                // dropped below. Parts with a bracket stay whole, so the division in
                // "calc(100%/2)" is not taken for the separator.
                for (const QString &piece : part.split(QLatin1Char('/')))
                    split << piece << QStringLiteral("/");
                split.removeLast();
            } else {
                split << part;
            }
        }
        parts = split;
        parts.removeAll(QString());
        if (parts.count(QStringLiteral("/")) > 1)
            return false;
    }
    qsizetype group = 0;
    if (parts.isEmpty())
        return false;
    // `most` applies to each side of the slash. With a limit of 4, "1px 2px 3px 4px / 5px" passes
    // because the count restarts at the slash, while five lengths in a row are refused.
    for (const QString &part : std::as_const(parts)) {
        if (part == QLatin1String("/")) {
            group = 0;
            continue;
        }
        if (++group > most)
            return false;
        // "auto" is never accepted as a length here; it has to come from `keywords`. That is why
        // "0 auto" is fine for a margin and refused for a padding.
        if (!IsCSSLength(part, false) && !keywords.contains(part.toLower()))
            return false;
    }
    return true;
}

bool IsSoundCSSDeclaration(const QString &prop, const QString &value)
{
    if (!IsCSSPropertyName(prop) || !IsSafeCSSValue(value))
        return false;
    QString property = prop.toLower();
    // The prefix is 10 characters long, so "-qxmobile-font-size" is checked by the rules of
    // "font-size".
    if (property.startsWith(QLatin1String("-qxmobile-")))
        property = property.mid(10);
    // The checks by kind know nothing of "!important": without this step "red !important" would
    // fail as a colour.
    const QString text = WithoutImportant(value).trimmed();

    static const QSet<QString> colorProperties = {QStringLiteral("color"),
                                                  QStringLiteral("background-color"),
                                                  QStringLiteral("border-top-color"),
                                                  QStringLiteral("border-right-color"),
                                                  QStringLiteral("border-bottom-color"),
                                                  QStringLiteral("border-left-color"),
                                                  QStringLiteral("outline-color"),
                                                  QStringLiteral("caret-color"),
                                                  QStringLiteral("text-decoration-color"),
                                                  QStringLiteral("column-rule-color")};
    if (colorProperties.contains(property))
        return IsCSSColor(text);
    if (property == QLatin1String("border-color")) {
        // Blanks inside brackets do not split, so "red rgb(1, 2, 3)" counts as two colours.
        const QStringList parts = TopLevelParts(text);
        return !parts.isEmpty() && parts.size() <= 4 &&
               std::all_of(parts.cbegin(), parts.cend(), IsCSSColor);
    }
    if (property == QLatin1String("font-family"))
        return IsCSSFontFamily(text);

    // These sets leave out "inherit" and its like because `IsCSSLength` already accepts them.
    static const QSet<QString> none;
    static const QSet<QString> autoOnly = {QStringLiteral("auto")};
    static const QSet<QString> sizes = {QStringLiteral("auto"), QStringLiteral("fit-content"),
                                        QStringLiteral("min-content"),
                                        QStringLiteral("max-content"), QStringLiteral("none")};
    static const QSet<QString> normal = {QStringLiteral("normal")};
    static const QSet<QString> fontSizes = {
        QStringLiteral("xx-small"), QStringLiteral("x-small"),   QStringLiteral("small"),
        QStringLiteral("medium"),   QStringLiteral("large"),     QStringLiteral("x-large"),
        QStringLiteral("xx-large"), QStringLiteral("xxx-large"), QStringLiteral("smaller"),
        QStringLiteral("larger"),   QStringLiteral("math")};
    static const QStringList sides = {QStringLiteral("top"), QStringLiteral("right"),
                                      QStringLiteral("bottom"), QStringLiteral("left")};
    if (property == QLatin1String("font-size"))
        return IsLengthList(text, 1, fontSizes);
    if (property == QLatin1String("width") || property == QLatin1String("height") ||
        property.startsWith(QLatin1String("min-")) || property.startsWith(QLatin1String("max-")))
        return IsLengthList(text, 1, sizes);
    if (sides.contains(property))
        return IsLengthList(text, 1, autoOnly);
    if (property == QLatin1String("margin"))
        return IsLengthList(text, 4, autoOnly);
    if (property == QLatin1String("padding"))
        return IsLengthList(text, 4, none);
    for (const QString &side : sides) {
        if (property == QLatin1String("margin-") + side)
            return IsLengthList(text, 1, autoOnly);
        if (property == QLatin1String("padding-") + side)
            return IsLengthList(text, 1, none);
    }
    if (property == QLatin1String("border-radius"))
        return IsLengthList(text, 4, none, true);
    // A bare factor such as "1.5" is valid here but is no length, since it lacks a unit; hence the
    // separate number check.
    if (property == QLatin1String("line-height"))
        return IsCSSNumber(text) || IsLengthList(text, 1, normal);
    if (property == QLatin1String("letter-spacing") || property == QLatin1String("word-spacing"))
        return IsLengthList(text, 1, normal);
    if (property == QLatin1String("text-indent"))
        return IsLengthList(text, 1, none);
    // Other properties, custom ones included, have passed only the name check and the common rules
    // at the top.
    return true;
}

void LogRefusedCSSValue(const QString &what, const QString &value)
{
    QString shown = value.left(120);
    for (QChar &c : shown) {
        if (IsLineBreakOrControl(c.unicode()) || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    }
    // Both texts go into one `arg` call, which fills the places in a single pass; with chained
    // calls a "%2" inside the value would itself be replaced.
    LogEvent(QStringLiteral("Style sheet: the value \"%1\" of %2 is refused").arg(shown, what));
}

QString CheckedCSSValue(const QString &value, TCSSValueKind kind, const QString &defaultValue,
                        const QString &what)
{
    // Both checks are needed: the family `"Wow!"` is sound for its kind but breaks the common
    // rules. A final "!important" passes only for the Declaration kind. The default is returned
    // unchecked, so the caller must pass a sound one.
    if (IsCSSValueOfKind(value, kind) && IsSafeCSSValue(value))
        return value;
    LogRefusedCSSValue(what, value);
    return defaultValue;
}

QString CSSString(const QString &text, QChar quote)
{
    QString out(quote);
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        // The backslash needs escaping as much as the quote: a text ending in one would otherwise
        // escape the closing quote.
        if (ch == quote || c == u'\\') {
            out += u'\\';
            out += ch;
        } else if (IsLineBreakOrControl(c) || c == u'<') {
            // A hex escape ends at the blank that follows it.
            out += u'\\';
            // "<b" becomes "\3c b"; without the blank, "\3cb" would be read as the single
            // character U+03CB.
            out += QString::number(c, 16);
            out += u' ';
        } else {
            out += ch;
        }
    }
    return out + quote;
}
