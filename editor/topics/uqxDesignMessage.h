#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <stdexcept>

// How the handlers of the design page's messages read them. A message is a prefix and its
// arguments; positions and texts are compared exactly (case matters). Numbers are decimal with an
// optional sign.

// A number of a message that does not convert. It ends the handling of that message and reaches
// the application's failure handler, which logs it.
class TQxDesignMessageError : public std::runtime_error
{
public:
    explicit TQxDesignMessageError(const QString &text);
};

// Whether the message begins with the prefix, character for character.
bool MsgHasPrefix(const QString &message, QStringView prefix);

// The text after the first c; empty when c does not occur.
QString MsgAfter(const QString &text, QChar c);
// The text before the first c; the whole text when c does not occur or is the first character.
QString MsgBefore(const QString &text, QChar c);
// The text before the first c; empty when c does not occur or is the first character.
QString MsgStrictlyBefore(const QString &text, QChar c);
// The text between the first start marker and the next end marker after it; empty when either
// is missing.
QString MsgBetween(const QString &text, QStringView start, QStringView end);

// The first `count` comma fields. A field ends at the first comma not preceded by a backslash, is
// trimmed, and reads "\," as a comma; the last field is whatever remains, trimmed; a missing
// field is empty.
QStringList MsgFields(const QString &text, int count);

// A handle: a 64-bit integer.
qint64 MsgHandle(const QString &text);
// An index: a 32-bit integer.
int MsgIndex(const QString &text);
// A coordinate: a 32-bit integer read from the part before the first "." (the page sends
// fractional pixels: "412.5" is 412).
int MsgCoordinate(const QString &text);

// Messages that do nothing (or less) when their number does not convert, instead of failing.
// "select_brick:" + a paragraph handle; none for another message or a handle that is no number.
std::optional<qint64> MsgSelectBrickHandle(const QString &message);
// "select_thmnode:" + a theme node handle, likewise.
std::optional<qint64> MsgSelectThmNodeHandle(const QString &message);
// "print_pdf" or "print_pdf:" + an item handle: the item; none (the whole topic) when there is no
// handle, it is no number or it is -1.
std::optional<qint64> MsgPrintPdfItem(const QString &message);
