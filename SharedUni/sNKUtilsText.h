#pragma once

// The small text routines that every subsystem uses to cut, search, replace, trim and mark
// texts. A character is one UTF-16 code unit; positions are 1-based with 0 for "not found";
// searches are exact. No routine fails: empty texts, empty markers and out-of-range counts all
// have a defined result. The routines keep no state and may run on any thread.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <initializer_list>

#include <functional>
#include <utility>

// Trimming as the stored texts expect it: removes leading and/or trailing code units up to
// U+0020 (blanks, tabs, line breaks, other controls). Unlike QString::trimmed it keeps U+00A0
// and the other Unicode blanks, which belong to the text.
QString Trim(const QString &text);
QString TrimLeft(const QString &text);
QString TrimRight(const QString &text);
// Without the blanks and TABs at both ends (only those), as INI values and stored numbers are
// read.
QStringView TrimBlanksAndTabs(QStringView text);

// The value of a hexadecimal digit ("0"-"9", "a"-"f", "A"-"F"), -1 for any other character.
int HexDigitValue(QChar ch);

// Cutting texts

// The text before the first `ch`; the whole text (or the empty text with `emptyIfAbsent`) when
// `ch` does not occur or is the first character.
QString CopyBeforeChar(QChar ch, const QString &text, bool emptyIfAbsent = false);
// The text after the first `ch` (after the last with `fromEnd`); the whole text (or the empty
// text with `emptyIfAbsent`) when `ch` does not occur.
QString CopyAfterChar(QChar ch, const QString &text, bool fromEnd = false,
                      bool emptyIfAbsent = false);
// The text before the first occurrence of `sub`; empty when it does not occur or is empty.
QString CopyBefore(const QString &sub, const QString &text);
// The text after the first occurrence of `sub` (the last with `last`); empty when it does not
// occur or is empty.
QString CopyAfter(const QString &sub, const QString &text, bool last = false);
// The first `count` characters; a negative count drops the last -count characters instead.
QString LeftStrEx(const QString &text, int count);
// The last `count` characters; a negative count drops the first -count characters instead.
QString RightStrEx(const QString &text, int count);
// The text between the n-th start marker and the next end marker after it, with both markers
// when `keepMarkers` is set; empty when either is missing or nothing lies between them.
// Callers visit every block with n = 1, 2, 3 ... until the result is empty.
QString CopyBetween(const QString &text, const QString &startMarker, const QString &endMarker,
                    bool keepMarkers = false, int n = 1);
// The text with a path separator appended unless it is empty or already ends with one.
QString IncludeTrailingBackslash(const QString &text);
// The text with its first "%s" replaced by value: the placeholder of translated messages.
QString FormatText(const QString &format, const QString &value);
// The text with each "%s" in turn replaced by the next value; inserted values are never searched.
QString FormatText(const QString &format, const QStringList &values);
// The text with each "%d" in turn replaced by the next number; inserted numbers are never
// searched.
QString FormatNumbers(const QString &format, std::initializer_list<qsizetype> numbers);

// True when the text is an e-mail address as the program accepts one: lower-case letters,
// digits, "_" and "-" in dotted parts, one "@", and a final domain part of 2 to 20 letters.
// Case-sensitive: callers that accept upper case lower the address first.
bool MatchesEmailPattern(const QString &address);

// Searching and counting

// Position of the occurrence of `sub` that ends last ("aa" in "aaa" gives 2); 0 when absent.
int ReversePos(const QString &sub, const QString &text);
// Non-overlapping occurrences, left to right; with `maximum` above 0 counting stops there.
int CountOccurrences(const QString &sub, const QString &text, int maximum = 0);

// Changing texts

// Replaces what lies between the first start marker and the next end marker after it (the
// markers too with `includeMarkers`) by `newText`; an unterminated start marker and all that
// follows it stay. With `all`, every block is replaced: the search goes on where the inserted
// text ends (after the end marker when the markers stay), also taking a start marker that runs
// from there into the unread text, so the routine ends whatever the new text holds.
QString ReplaceBetween(const QString &text, const QString &startMarker, const QString &endMarker,
                       const QString &newText, bool includeMarkers = false, bool all = false);
// The first occurrence of `what` replaced by `with` (with Qt::CaseInsensitive found without
// regard to case); the text as it is when `what` is empty or absent.
QString ReplaceFirst(const QString &text, const QString &what, const QString &with,
                     Qt::CaseSensitivity cs = Qt::CaseSensitive);
// The text with every occurrence of each placeholder of the table ("{TITLE}" ...) replaced by
// its value, in one pass: what a value brings in is never searched again, so a value that holds
// a placeholder (a title "{ITEMS}") stays as it is. Where two placeholders begin at the same
// place, the first of the table is taken.
QString FillPlaceholders(const QString &text,
                         const QList<std::pair<QString, QString>> &placeholders);
// The letters A to Z in lower case and every other character as it is, as older versions
// compared names and word lists.
QString LowerAZ(const QString &text);
// The first occurrence of `sub` stays, every later non-overlapping occurrence is removed.
QString RemoveStringDuplicates(const QString &text, const QString &sub);
// The trimmed text in lower case with its first character in upper case (locale-aware).
QString CapitalizeWord(const QString &text);
// Trim, then every leading `ch` removed (no trim afterwards).
QString TrimLeftChar(const QString &text, QChar ch);
// Trim, then every trailing `ch` removed (no trim afterwards).
QString TrimRightChar(const QString &text, QChar ch);
// TrimRightChar, then TrimLeftChar, then Trim.
QString TrimChar(const QString &text, QChar ch);
// Trailing CR LF pairs removed (a lone CR or LF stops the removal); then Trim with `alsoTrim`.
QString TrimTrailingCRLF(const QString &text, bool alsoTrim = false);
QString RemoveZeroWidthSpaces(const QString &text);
// The text begins (in any letter case) with one of the sample texts of new paragraphs.
bool IsPlaceholderText(const QString &text);
// Wraps a multi-line text, blanks at its edges included, so that it travels through a one-line
// setting: "¤¤START¤¤" + text + "¤¤END¤¤" with every CR LF written as "¤¤CR¤¤".
QString AddTextMarkers(const QString &text);
// Undoes AddTextMarkers; the markers are recognised in any letter case.
QString RemoveTextMarkers(const QString &text);

// String lists

// The lines of a text ended by CR LF, LF or CR, as a string list takes a text: a final line
// break adds no empty line.
QStringList SplitTextLines(const QString &text);
// Deletes every line that is empty after Trim.
void DeleteEmptyLines(QStringList &lines);
// The 0-based index of the first line starting with `prefix`, or `notFound`.
int IndexOfLineStartingWith(const QStringList &lines, const QString &prefix, int notFound = -1);

// Notify events from anonymous procedures

using TNotifyEvent = std::function<void(QObject *)>;

// Keeps a procedure alive as long as its owner: the owner deletes it with itself.
class TNotifyEventWrapper : public QObject
{
    Q_OBJECT

public:
    TNotifyEventWrapper(QObject *Owner, std::function<void(QObject *)> Proc);

    void Event(QObject *Sender);

private:
    std::function<void(QObject *)> FProc;
};

// A notify event that calls `proc` with the sender each time it fires, through a wrapper owned
// by `owner`; once the owner is deleted the event does nothing. Without an owner the wrapper
// lives as long as the returned event.
TNotifyEvent MakeNotifyEvent(QObject *owner, std::function<void(QObject *)> proc);
