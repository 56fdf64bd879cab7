#pragma once

// The program log: one text file ("Zanvo.log" of the program's writable data folder) to which
// every part of the program appends one line per event, from any thread, before the main window
// exists and after it is gone. Every line also goes to stderr with its UTC time, whatever the
// level. Logging never throws and never waits on a failed write: a line that cannot be written
// is lost, and the next line tries again from scratch.

#include <QString>

class QDateTime;
class QLocale;

// Where the lines go and which: the log file (empty: stderr only) and the level ([General]
// "debugmode": below 0 no line reaches the file; above 0 callers add their debug lines). Set
// once at start, after the folders are decided.
void SetLogFile(const QString &fileName, int level);
QString LogFileName();
// Callers test LogLevel() > 0 before they build a debug line.
int LogLevel();

// Appends the local time stamp and the text as one line (UTF-8, ended by CR LF). A text with
// line breaks makes several physical lines.
void LogEvent(const QString &text);
// Deletes the leftover "Zanvo.debug.txt" beside the log and empties the log file (creating it).
// Only the first running instance does this: the log belongs to it.
void ResetLog();
// The line of an exception that reached the event loop: "[EX] " + message + " (" + offset + ")".
void HandleApplicationException(const QString &message, int offset);

// The time stamp that starts a line: "yyyy/mm/dd hh:nn:ss " with the locale's own date and
// time separators in place of "/" and ":".
QString LogTimeStamp(const QDateTime &time, const QLocale &locale);
