/*
 * Takes message texts apart and converts their numbers, without any shared state. The text helpers
 * report a missing part as a value, while numbers fail in two ways: MsgHandle, MsgIndex and
 * MsgCoordinate throw TQxDesignMessageError, and the optional readers return none. A handler picks
 * its function by whether a bad number should end its work.
 */
#include "editor/topics/uqxDesignMessage.h"

using namespace Qt::StringLiterals;

// The text is kept as UTF-8, so whoever reads what() must decode it as such.
TQxDesignMessageError::TQxDesignMessageError(const QString &text)
    : std::runtime_error(text.toStdString())
{}

bool MsgHasPrefix(const QString &message, QStringView prefix)
{
    return message.startsWith(prefix, Qt::CaseSensitive);
}

QString MsgAfter(const QString &text, QChar c)
{
    const qsizetype at = text.indexOf(c);
    return at < 0 ? QString() : text.mid(at + 1);
}

QString MsgBefore(const QString &text, QChar c)
{
    const qsizetype at = text.indexOf(c);
    // Position 0 counts as not found: ":x" comes back whole here but empty from MsgStrictlyBefore.
    return at <= 0 ? text : text.left(at);
}

QString MsgStrictlyBefore(const QString &text, QChar c)
{
    const qsizetype at = text.indexOf(c);
    return at <= 0 ? QString() : text.left(at);
}

QString MsgBetween(const QString &text, QStringView start, QStringView end)
{
    const qsizetype from = text.indexOf(start);
    if (from < 0)
        return QString();
    const qsizetype inside = from + start.size();
    // Searching from behind the start marker lets one marker serve as both: "a|b|c" with "|" twice
    // gives "b".
    const qsizetype to = text.indexOf(end, inside);
    return to < 0 ? QString() : text.mid(inside, to - inside);
}

// A positive count gives exactly that many entries. For count 3, "a\, b, c , d,e" gives "a, b",
// "c" and "d,e"; the last field keeps its commas and any backslashes.
QStringList MsgFields(const QString &text, int count)
{
    QStringList fields;
    QString rest = text.trimmed();
    for (int i = 0; i < count; ++i) {
        if (i == count - 1) {
            fields << rest;
            break;
        }
        qsizetype comma = -1;
        for (qsizetype at = rest.indexOf(u','); at >= 0; at = rest.indexOf(u',', at + 1)) {
            // The test for 0 comes first because a leading comma has no character before it to
            // look at.
            if (at == 0 || rest[at - 1] != u'\\') {
                comma = at;
                break;
            }
        }
        QString field = comma < 0 ? rest : rest.left(comma);
        fields << field.replace(u"\\,"_s, u","_s).trimmed();
        rest = comma < 0 ? QString() : rest.mid(comma + 1).trimmed();
    }
    return fields;
}

// Empty text, stray characters and values beyond 64 bits all give none.
static std::optional<qint64> ReadMsgInteger(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

[[noreturn]] static void MsgConversionFailed(const QString &text)
{
    throw TQxDesignMessageError(u"'"_s + text + u"' is not a valid integer value"_s);
}

qint64 MsgHandle(const QString &text)
{
    const std::optional<qint64> value = ReadMsgInteger(text);
    if (!value)
        MsgConversionFailed(text);
    return *value;
}

// Converts straight to int, so 2147483648 fails instead of wrapping as a narrowed 64-bit value
// could.
int MsgIndex(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok)
        MsgConversionFailed(text);
    return value;
}

int MsgCoordinate(const QString &text)
{
    // Cutting the text drops the fraction toward zero, "-3.7" to -3; ".5" leaves nothing to
    // convert and throws.
    const qsizetype dot = text.indexOf(u'.');
    return MsgIndex(dot < 0 ? text : text.left(dot));
}

std::optional<qint64> MsgSelectBrickHandle(const QString &message)
{
    if (!MsgHasPrefix(message, u"select_brick:"))
        return std::nullopt;
    // The prefix includes the colon, so the first colon is the one before the handle:
    // "select_brick:42" gives 42.
    return ReadMsgInteger(MsgAfter(message, u':'));
}

std::optional<qint64> MsgSelectThmNodeHandle(const QString &message)
{
    if (!MsgHasPrefix(message, u"select_thmnode:"))
        return std::nullopt;
    return ReadMsgInteger(MsgAfter(message, u':'));
}

std::optional<qint64> MsgPrintPdfItem(const QString &message)
{
    if (!MsgHasPrefix(message, u"print_pdf:"))
        return std::nullopt;
    const std::optional<qint64> item = ReadMsgInteger(MsgAfter(message, u':'));
    // Only -1 joins the none case; 0 and other negative numbers are returned as items.
    if (item && *item == -1)
        return std::nullopt;
    return item;
}
