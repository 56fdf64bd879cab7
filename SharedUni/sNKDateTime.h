#pragma once

// Date-time values as the documents store and compute them: a day count since 1899-12-30 with
// the time of day as the fraction (0 is 1899-12-30 00:00:00). For days before that date the
// fraction still counts forwards from midnight: -1.25 is 1899-12-29 06:00.

#include <QDateTime>

using TDateTime = double;

// A valid calendar date (years 1 to 9999) as a whole day count; false for an invalid date.
bool TryEncodeDate(int year, int month, int day, TDateTime &result);
// A valid time of day (0-23, 0-59, 0-59, 0-999) as a fraction of a day; false otherwise.
bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime &result);
// Date and time composed; false when either part is invalid.
bool TryEncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                       int millisecond, TDateTime &result);

// The calendar components of a value, rounded to the nearest millisecond (a time that rounds up
// to midnight is the start of the next day). A value that is no number, or lies millions of
// years away, decodes as day 0.
struct TDateTimeParts
{
    int Year = 1899;
    int Month = 12;
    int Day = 30;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Millisecond = 0;
};
TDateTimeParts DecodeDateTime(TDateTime value);

// Conversions to and from Qt's local date-time (no time zone arithmetic: the wall clock; a
// QDateTime in UTC or another zone gives its own date and time as they read).
// An invalid QDateTime for a value that does not decode (no number).
QDateTime DateTimeToQDateTime(TDateTime value);
// 0 for an invalid QDateTime or one outside the years 1 to 9999.
TDateTime QDateTimeToDateTime(const QDateTime &value);

// The current local date and time.
TDateTime Now();
