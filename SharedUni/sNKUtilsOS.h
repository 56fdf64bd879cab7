#pragma once

#include <functional>

// Small services of the operating system and the desktop (shutting down, waiting while the
// interface stays alive, the colour scheme, volume serials, log lines, UTC time stamps, the
// clipboard's HTML), the markup of the HTML label control, the scrambler for secrets written into
// server scripts, and text routines used across the program. No routine keeps state but the
// desktop's palette recorded for IsWindowsDarkMode.

#include "SharedUni/sNKDateTime.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>

class QPalette;

// Operating system

// Sets the C library's heap up for documents of tens of megabytes; called first thing in main.
void SetUpProgramHeap();

// The program runs natively, never under a Windows emulation layer: always false.
bool IsRunningOnWine();

// The exit flags that callers pass to ShutdownWindows.
inline constexpr unsigned EWX_LOGOFF = 0;
inline constexpr unsigned EWX_SHUTDOWN = 1;
inline constexpr unsigned EWX_REBOOT = 2;
inline constexpr unsigned EWX_FORCE = 4;
inline constexpr unsigned EWX_POWEROFF = 8;
inline constexpr unsigned EWX_FORCEIFHUNG = 0x10;

// A call of the session manager (logind's Manager interface) that carries out exit flags.
struct TLogindRequest
{
    QString Method;            // "PowerOff", "Reboot" or "TerminateSession"
    QVariantList Arguments;    // true (the user may be asked to authorise) or the session id
    bool ForceDropped = false; // a forced exit was asked for and is not passed on
};

// The session manager's call for the exit flags: a reboot when EWX_REBOOT is set, otherwise a
// power-off when EWX_SHUTDOWN or EWX_POWEROFF is set, otherwise the end of the session.
TLogindRequest LogindRequestForExitFlags(unsigned exitFlags, const QString &sessionId);

// Asks the session manager to power off, reboot or end the user's session as the flags say.
// A forced exit is never carried out: the session manager decides, so inhibitors (unsaved work,
// a running update) and other users' sessions are respected. True when the request was accepted.
bool ShutdownWindows(unsigned exitFlags);

// Waits for the time while every queued event (user input included) runs, in an event loop that
// sleeps between events; returns the milliseconds that passed (at least the time asked for, unless
// the application quits meanwhile). Without an application object it only sleeps.
qint64 DelayWithMessages(qint64 milliseconds);

// Runs the job on a thread of its own while the calling thread keeps handling its events (user
// input included), and returns when the job has ended; an exception of the job is thrown again
// here. For a blocking request the interface must survive: the job must not touch objects of the
// calling thread, nor the settings file. Without an application object the job runs in place.
void RunWithMessages(const std::function<void()> &job);

// Whether the desktop uses a dark colour scheme: the desktop portal's setting when it states a
// preference, otherwise the window colour of the desktop's palette (see SetDesktopPalette, else
// the application's palette); false without either.
bool IsWindowsDarkMode();
// Records the desktop's own palette before the program gives the application a palette of its
// own, which would otherwise answer for the desktop. UI thread only.
void SetDesktopPalette(const QPalette &palette);
// The preference in the portal's reply to reading "org.freedesktop.appearance" "color-scheme"
// (the value, possibly wrapped in D-Bus variants): true for dark (1), false for light (2), none
// for no preference or an unreadable reply.
std::optional<bool> ColorSchemeIsDark(const QVariant &portalValue);

// Opens a web or mail address ("http:", "https:", "mailto:") with the desktop's program for it.
// Any other address (a local file, a script, a program's own scheme) is refused: the texts that
// carry links come from documents and downloads as well as from the program. False when refused
// or when the desktop could not open it.
bool ShellOpenURL(const QString &address);

// The file system's id of the volume that holds the path, as two groups of four upper-case hex
// digits joined by " - ", high 16 bits first ("1A2B - 3C4D"). The empty text when the volume
// cannot be read.
QString GetVolumeSerial(const QString &path);

// The local date-time (0 means now) in UTC, as "2024-03-01T09:05:00Z", using the offset of the
// local time zone valid at that moment. The empty text for a value that is no number.
QString DateTimeToISO8601UTC(TDateTime localDateTime);

// Writes the UTC time stamp of now, a blank and the message as one line to the program's log
// (stderr, through Qt's message handler). Safe on any thread.
void DebugLog(const QString &message);

// Clipboard and HTML labels

// The HTML on the clipboard (unless textOnly) kept to text and harmless markup (SanitizeHTML);
// when there is none, or nothing of it is left, the clipboard's plain text. isHtml, when given,
// tells which of the two came back. With a dump file name, the raw and the processed HTML are
// written to that file. The empty text without a clipboard (no GUI application).
QString GetClipboardHTML(bool textOnly, const QString &dumpFileName, bool *isHtml = nullptr);

// The HTML part of a Windows "HTML Format" clipboard block (an ASCII header with StartHTML and
// EndHTML byte offsets, then UTF-8 HTML); the empty text when the header does not point to it.
QString ExtractHTMLClipboardFragment(const QByteArray &data);

// Simple HTML (links, a centred paragraph, font colours, bold, italics, lists) in the markup of
// the HTML label control. Throws std::runtime_error for a link address or a paragraph tag that
// is not closed.
QString HTMLToLabelMarkup(const QString &html);

// Scrambling

// The text combined by exclusive or with the key (repeated), two upper-case hex digits per unit,
// for secrets written into generated PHP files. The units are the characters when the text and
// the key characters in use are all Latin-1, otherwise the UTF-8 bytes of both. The empty text
// for an empty text or an empty key.
QString XorToHex(const QString &text, const QString &key);

// Text routines

// Removes the first token from the list and returns it, trimmed. The list keeps the trimmed text
// after the delimiter, or becomes empty. With a quote character (or an empty quote), delimiters
// inside quotes do not count; a quoted token loses its outer quotes and doubled quotes become
// one. A "\" before the quote (or before the delimiter, without a quote) makes it plain.
QString FetchToken(QString &list, QChar delimiter, const QString &quote);

// The first character "a"-"z" in upper case ("é" becomes "E", as French capitals drop the
// accent); other characters are left as they are.
QString UpperFirstChar(const QString &text);
// The first character "A"-"Z" in lower case.
QString LowerFirstChar(const QString &text);

// The capitals "A"-"Z" of the text (its last character excepted) + " (" + text + ")"
// ("SEO (Search Engine Optimization)"); the text itself with fewer than two capitals.
QString AbbreviateWithInitials(const QString &text);

// The 1-based position of the last occurrence of the character; 0 when absent.
int LastCharPos(const QString &text, QChar ch);

// 0 for a picture (".jpg", ".jpeg", ".gif", ".png"), 1 for audio (".mp3", ".ogg"), 2 for video
// (".mp4", ".ogv", ".webm"), -1 otherwise; takes an extension with its "." or a file name.
int GetMediaKind(const QString &fileNameOrExtension);

// The name with its number suffix incremented ("site-3" gives "site-4", "site3" gives "site4"),
// or + "-2" when it does not end with a digit; a suffix too large for a 32-bit number becomes
// "2".
QString IncrementNameSuffix(const QString &name);

// Compares dotted versions part by part as numbers, a missing part counting as 0 ("1.10" is
// higher than "1.9"; "1.2" equals "1.2.0"): 1 when a is higher, -1 when lower, 0 when equal.
int CompareVersions(const QString &a, const QString &b);

// True for a relative address ("./", "../") or an http(s) address with a dotted host name; the
// flag has no effect.
bool IsValidLinkURL(const QString &address, bool flag);
