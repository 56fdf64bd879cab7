#include "SharedUni/sNKUtilsText.h"

#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <QStringView>

#include <memory>
#include <utility>

static bool isTrimmed(QChar ch)
{
    return ch.unicode() <= 0x20;
}

static QStringView trimLeftView(QStringView v)
{
    qsizetype i = 0;
    while (i < v.size() && isTrimmed(v[i]))
        ++i;
    return v.sliced(i);
}

static QStringView trimRightView(QStringView v)
{
    qsizetype n = v.size();
    while (n > 0 && isTrimmed(v[n - 1]))
        --n;
    return v.first(n);
}

static QStringView trimView(QStringView v)
{
    return trimLeftView(trimRightView(v));
}

// The part as a text of its own; the text itself (shared, not copied) when the part is all of it.
static QString partOf(const QString &text, QStringView part)
{
    return part.size() == text.size() ? text : part.toString();
}

QString Trim(const QString &text)
{
    return partOf(text, trimView(text));
}

QString TrimLeft(const QString &text)
{
    return partOf(text, trimLeftView(text));
}

QString TrimRight(const QString &text)
{
    return partOf(text, trimRightView(text));
}

int HexDigitValue(QChar ch)
{
    const char16_t c = ch.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

QString CopyBeforeChar(QChar ch, const QString &text, bool emptyIfAbsent)
{
    const qsizetype p = text.indexOf(ch);
    if (p <= 0)
        return emptyIfAbsent ? QString() : text;
    return text.first(p);
}

QString CopyAfterChar(QChar ch, const QString &text, bool fromEnd, bool emptyIfAbsent)
{
    const qsizetype p = fromEnd ? text.lastIndexOf(ch) : text.indexOf(ch);
    if (p < 0)
        return emptyIfAbsent ? QString() : text;
    return text.sliced(p + 1);
}

QString CopyBefore(const QString &sub, const QString &text)
{
    if (sub.isEmpty())
        return {};
    const qsizetype p = text.indexOf(sub);
    return p < 0 ? QString() : text.first(p);
}

QString CopyAfter(const QString &sub, const QString &text, bool last)
{
    if (sub.isEmpty())
        return {};
    const qsizetype p = last ? text.lastIndexOf(sub) : text.indexOf(sub);
    return p < 0 ? QString() : text.sliced(p + sub.size());
}

QString LeftStrEx(const QString &text, int count)
{
    const qsizetype keep = count >= 0 ? qsizetype(count) : text.size() + count;
    if (keep <= 0)
        return {};
    return keep >= text.size() ? text : text.first(keep);
}

QString RightStrEx(const QString &text, int count)
{
    const qsizetype keep = count >= 0 ? qsizetype(count) : text.size() + count;
    if (keep <= 0)
        return {};
    return keep >= text.size() ? text : text.last(keep);
}

QString CopyBetween(const QString &text, const QString &startMarker, const QString &endMarker,
                    bool keepMarkers, int n)
{
    if (startMarker.isEmpty() || endMarker.isEmpty())
        return {};
    qsizetype start = text.indexOf(startMarker);
    for (; start >= 0 && n > 1; --n)
        start = text.indexOf(startMarker, start + startMarker.size());
    if (start < 0)
        return {};
    const qsizetype inner = start + startMarker.size();
    const qsizetype end = text.indexOf(endMarker, inner);
    // An empty block gives the empty text even with its markers kept.
    if (end <= inner)
        return {};
    if (keepMarkers)
        return text.sliced(start, end + endMarker.size() - start);
    return text.sliced(inner, end - inner);
}

// On Linux the separator is "/"; paths stored by older versions may still end with "\".
QString IncludeTrailingBackslash(const QString &text)
{
    if (text.isEmpty() || text.endsWith(u'/') || text.endsWith(u'\\'))
        return text;
    return text + u'/';
}

QString FormatText(const QString &format, const QString &value)
{
    QString result = format;
    const qsizetype placeholder = result.indexOf(QLatin1String("%s"));
    if (placeholder >= 0)
        result.replace(placeholder, 2, value);
    return result;
}

QString FormatText(const QString &format, const QStringList &values)
{
    QString result = format;
    qsizetype from = 0;
    for (const QString &value : values) {
        const qsizetype at = result.indexOf(QLatin1String("%s"), from);
        if (at < 0)
            break;
        result.replace(at, 2, value);
        from = at + value.size();
    }
    return result;
}

QString FormatNumbers(const QString &format, std::initializer_list<qsizetype> numbers)
{
    QString result = format;
    qsizetype from = 0;
    for (const qsizetype number : numbers) {
        const qsizetype at = result.indexOf(QLatin1String("%d"), from);
        if (at < 0)
            break;
        const QString value = QString::number(number);
        result.replace(at, 2, value);
        from = at + value.size();
    }
    return result;
}

int ReversePos(const QString &sub, const QString &text)
{
    if (sub.isEmpty())
        return 0;
    // Of equally long occurrences the one that starts last also ends last.
    return int(text.lastIndexOf(sub) + 1);
}

int CountOccurrences(const QString &sub, const QString &text, int maximum)
{
    if (sub.isEmpty() || text.isEmpty())
        return 0;
    int count = 0;
    for (qsizetype p = text.indexOf(sub); p >= 0; p = text.indexOf(sub, p + sub.size())) {
        ++count;
        if (maximum > 0 && count >= maximum)
            break;
    }
    return count;
}

// The first occurrence of `needle` at or after `from` in the text that `head` followed by
// `tail` would make, without joining them; -1 when there is none. Every candidate must reach
// into tail (from > head.size() - needle.size()), so only a few positions of head are tried.
static qsizetype indexInJoined(QStringView head, QStringView tail, QStringView needle,
                               qsizetype from)
{
    const qsizetype h = head.size();
    Q_ASSERT(from >= 0 && from > h - needle.size());
    for (qsizetype k = from; k < h; ++k) {
        const qsizetype inHead = h - k;
        if (head.sliced(k) == needle.first(inHead) && tail.startsWith(needle.sliced(inHead)))
            return k;
    }
    const qsizetype found = tail.indexOf(needle, qMax<qsizetype>(from - h, 0));
    return found < 0 ? -1 : h + found;
}

// One pass over the text into one result buffer. A search from the start after a replacement
// finds no start marker that ends before the inserted text, and with an empty new text (removing
// blocks, the common use) none but those that run past the join: resuming one marker length
// before the end of the inserted text gives the same result in linear time. A start marker lying
// within the inserted text and what precedes it is not taken, so every step consumes unread text
// and the loop ends whatever the new text holds; a search from the start loops for ever when
// the new text, alone or with its neighbours, forms a new block.
QString ReplaceBetween(const QString &text, const QString &startMarker, const QString &endMarker,
                       const QString &newText, bool includeMarkers, bool all)
{
    if (startMarker.isEmpty() || endMarker.isEmpty())
        return text;
    const qsizetype startLength = startMarker.size();
    const qsizetype endLength = endMarker.size();
    const QStringView source(text);
    QString out;        // the result up to and including the last inserted text
    qsizetype rest = 0; // where the part of text not yet copied to out begins
    qsizetype from = 0; // where the next start marker may begin, in out followed by that part
    bool changed = false;
    do {
        const QStringView tail = source.sliced(rest);
        const qsizetype start = indexInJoined(out, tail, startMarker, from);
        if (start < 0)
            break;
        const qsizetype end = indexInJoined(out, tail, endMarker, start + startLength);
        if (end < 0)
            break;
        const qsizetype spanBegin = includeMarkers ? start : start + startLength;
        const qsizetype spanEnd = includeMarkers ? end + endLength : end;
        const qsizetype head = out.size();
        if (!changed) {
            out.reserve(text.size() - (spanEnd - spanBegin) + newText.size());
            changed = true;
        }
        if (spanBegin < head)
            out.truncate(spanBegin);
        else
            out.append(tail.first(spanBegin - head));
        out.append(newText);
        rest += spanEnd - head;
        from = includeMarkers ? qMax<qsizetype>(out.size() - startLength + 1, 0)
                              : out.size() + endLength;
    } while (all);
    if (!changed)
        return text;
    out.append(source.sliced(rest));
    return out;
}

// Written without a stand-in marker for the first occurrence: a substring found inside such a
// marker would be removed from it and take the kept occurrence with it.
QString ReplaceFirst(const QString &text, const QString &what, const QString &with,
                     Qt::CaseSensitivity cs)
{
    const qsizetype at = what.isEmpty() ? -1 : text.indexOf(what, 0, cs);
    if (at < 0)
        return text;
    QString result = text;
    return result.replace(at, what.size(), with);
}

QString FillPlaceholders(const QString &text,
                         const QList<std::pair<QString, QString>> &placeholders)
{
    QString result;
    result.reserve(text.size());
    qsizetype copied = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QStringView rest = QStringView(text).mid(at);
        for (const auto &[placeholder, value] : placeholders) {
            if (placeholder.isEmpty() || !rest.startsWith(placeholder))
                continue;
            result += QStringView(text).mid(copied, at - copied);
            result += value;
            copied = at + placeholder.size();
            at = copied - 1;
            break;
        }
    }
    result += QStringView(text).mid(copied);
    return result;
}

QString LowerAZ(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return result;
}

QString RemoveStringDuplicates(const QString &text, const QString &sub)
{
    if (sub.isEmpty())
        return text;
    const qsizetype first = text.indexOf(sub);
    if (first < 0)
        return text;
    qsizetype copied = first + sub.size();
    qsizetype next = text.indexOf(sub, copied);
    if (next < 0)
        return text;
    QString out;
    out.reserve(text.size() - sub.size());
    out.append(QStringView(text).first(copied));
    do {
        out.append(QStringView(text).sliced(copied, next - copied));
        copied = next + sub.size();
        next = text.indexOf(sub, copied);
    } while (next >= 0);
    out.append(QStringView(text).sliced(copied));
    return out;
}

QString CapitalizeWord(const QString &text)
{
    const QLocale locale;
    QString word = locale.toLower(trimView(text).toString());
    if (word.isEmpty())
        return word;
    const QString first = locale.toUpper(word.first(1));
    // A character whose upper case is longer (German sharp s) keeps one character.
    word[0] = first.size() == 1 ? first[0] : word[0].toUpper();
    return word;
}

static QStringView stripLeft(QStringView v, QChar ch)
{
    qsizetype i = 0;
    while (i < v.size() && v[i] == ch)
        ++i;
    return v.sliced(i);
}

static QStringView stripRight(QStringView v, QChar ch)
{
    qsizetype n = v.size();
    while (n > 0 && v[n - 1] == ch)
        --n;
    return v.first(n);
}

QString TrimLeftChar(const QString &text, QChar ch)
{
    return partOf(text, stripLeft(trimView(text), ch));
}

QString TrimRightChar(const QString &text, QChar ch)
{
    return partOf(text, stripRight(trimView(text), ch));
}

QString TrimChar(const QString &text, QChar ch)
{
    const QStringView right = stripRight(trimView(text), ch);
    return partOf(text, trimView(stripLeft(trimView(right), ch)));
}

QString TrimTrailingCRLF(const QString &text, bool alsoTrim)
{
    QStringView v(text);
    while (v.endsWith(u"\r\n"))
        v.chop(2);
    return partOf(text, alsoTrim ? trimView(v) : v);
}

QString RemoveZeroWidthSpaces(const QString &text)
{
    constexpr QChar zeroWidthSpace(0x200B);
    if (!text.contains(zeroWidthSpace))
        return text;
    return QString(text).remove(zeroWidthSpace);
}

static const QString kTextStart = QStringLiteral("¤¤START¤¤");
static const QString kTextEnd = QStringLiteral("¤¤END¤¤");
static const QString kTextCR = QStringLiteral("¤¤CR¤¤");
static const QString kCRLF = QStringLiteral("\r\n");

QString AddTextMarkers(const QString &text)
{
    // The markers hold no line break, so none can form where they meet the text.
    QString out;
    out.reserve(kTextStart.size() + text.size() + kTextEnd.size());
    out.append(kTextStart).append(text).append(kTextEnd);
    if (text.contains(kCRLF))
        out.replace(kCRLF, kTextCR);
    return out;
}

QString RemoveTextMarkers(const QString &text)
{
    if (!text.contains(u"¤¤"))
        return text;
    // Three passes in this order: removing one marker can join the pieces of a later one.
    QString out = text;
    out.remove(kTextStart, Qt::CaseInsensitive);
    out.remove(kTextEnd, Qt::CaseInsensitive);
    out.replace(kTextCR, kCRLF, Qt::CaseInsensitive);
    return out;
}

void DeleteEmptyLines(QStringList &lines)
{
    lines.removeIf([](const QString &line) { return trimView(line).isEmpty(); });
}

int IndexOfLineStartingWith(const QStringList &lines, const QString &prefix, int notFound)
{
    if (prefix.isEmpty())
        return lines.isEmpty() ? notFound : 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (QStringView(lines[i]).startsWith(prefix))
            return int(i);
    }
    return notFound;
}

TNotifyEventWrapper::TNotifyEventWrapper(QObject *Owner, std::function<void(QObject *)> Proc)
    : QObject(Owner)
    , FProc(std::move(Proc))
{}

void TNotifyEventWrapper::Event(QObject *Sender)
{
    if (FProc)
        FProc(Sender);
}

TNotifyEvent MakeNotifyEvent(QObject *owner, std::function<void(QObject *)> proc)
{
    auto *wrapper = new TNotifyEventWrapper(owner, std::move(proc));
    if (!owner) {
        std::shared_ptr<TNotifyEventWrapper> kept(wrapper);
        return [kept](QObject *sender) { kept->Event(sender); };
    }
    return [guard = QPointer<TNotifyEventWrapper>(wrapper)](QObject *sender) {
        if (guard)
            guard->Event(sender);
    };
}

QStringView TrimBlanksAndTabs(QStringView text)
{
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && blank(text[first]))
        ++first;
    while (last > first && blank(text[last - 1]))
        --last;
    return text.sliced(first, last - first);
}

QStringList SplitTextLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch != u'\r' && ch != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

bool IsPlaceholderText(const QString &text)
{
    // The openings of the sample texts that paragraph models are filled with.
    static const char *const openings[] = {"Nunc sapien mauris,",         "Lorem ipsum dolor",
                                           "Pellentesque lacinia mauris", "Sed nunc sapien,",
                                           "Mauris velit leo,",           "Cras malesuada mi a mi",
                                           "Donec sed orci ut ipsum"};
    for (const char *opening : openings) {
        if (text.startsWith(QLatin1StringView(opening), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool MatchesEmailPattern(const QString &address)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^([_a-z0-9-]+)(\\.[_a-z0-9-]+)*@([a-z0-9-]+)(\\.[a-z0-9-]+)*(\\.[a-z]{2,20})$"));
    return pattern.match(address).hasMatch();
}
