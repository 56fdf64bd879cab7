#pragma once

// The events of an iCalendar file (.ics): what a calendar takes over from another calendar
// program.

#include <QDateTime>
#include <QList>
#include <QString>

class TXMLTag;

// One VEVENT of a calendar file, as the calendar keeps it: its start and its last moment as the
// local wall clock, its summary and its description as plain text. Start is invalid when the
// file gives no start that can be read; End is then invalid too.
struct TQxICalEvent
{
    QDateTime Start;
    QDateTime End;
    QString Summary;
    QString Description;
};

// The events of a calendar file's text, in file order, read by libical: folded lines are
// joined, parameters kept apart from the values, escaped texts decoded. The text is UTF-8 (a
// byte-order mark is skipped; bytes that are no UTF-8 are read as Windows-1252). A time in UTC
// ("Z"), or of a zone that the file defines (VTIMEZONE) or the system knows (TZID), becomes the
// local wall clock; a floating time is taken as it stands; a DATE starts at midnight. An end
// given as a DATE is exclusive, so the event's last day is the day before; an end that is
// missing (nor given by a DURATION) is the start, and an end before the start is the start.
// Components inside an event (its alarms) and recurrence rules are not read. A file cut off
// inside a component keeps what was read up to its end.
QList<TQxICalEvent> ReadICalendarEvents(const QByteArray &text);

// Appends one "event" element per dated event of the file to eventsNode: "start" and "end"
// (each with the children year, month, day, hour, minute and second), "summary" and
// "description". An event without a start that can be read is left out and counted in
// *skipped when given. The number of events appended; -1 when the file cannot be read.
int ImportICSCal(const QString &fileName, TXMLTag *eventsNode, int *skipped = nullptr);
