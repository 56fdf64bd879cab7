#pragma once

// The events of an iCalendar file (.ics): what a calendar takes over from another calendar
// program.

#include <QDateTime>
#include <QList>
#include <QString>

class TXMLTag;

// One VEVENT of a calendar file: its start and end as the local wall clock (invalid when the
// file gives none or gives one that cannot be read), its summary and its description as plain
// text.
struct TQxICalEvent
{
    QDateTime Start;
    QDateTime End;
    QString Summary;
    QString Description;
};

// The events of a calendar file's text, in file order. Folded lines are joined, escaped texts
// decoded; a value in UTC ("Z") or of a known time zone (TZID) is turned into the local wall
// clock, any other date-time is taken as it stands, a DATE value starts at midnight. Properties
// of components inside an event (its alarms) are not the event's.
QList<TQxICalEvent> ReadICalendarEvents(const QByteArray &text);

// Appends one "event" element per event of the file to eventsNode: "start" and "end" (each with
// the children year, month, day, hour, minute and second; left out when the event has none, an
// end missing takes the start), "summary" and "description". The number of events appended;
// -1 when the file cannot be read.
int ImportICSCal(const QString &fileName, TXMLTag *eventsNode);
