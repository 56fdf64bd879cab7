#include "SharedUni/sNKDateTime.h"

#include <cmath>

// Julian day number of 1899-12-30, day 0 of the stored values.
static constexpr qint64 kJulianDayZero = 2415019;
static constexpr qint64 kMSecsPerDay = 24 * 60 * 60 * 1000;
// Beyond this many days from day 0 (some five million years) a value is no date any document
// could hold; decoding gives day 0 rather than asking QDate about nonsense or overflowing.
static constexpr double kMaxDecodableDays = 2147483647.0;

bool TryEncodeDate(int year, int month, int day, TDateTime &result)
{
    if (year < 1 || year > 9999)
        return false;
    const QDate date(year, month, day);
    if (!date.isValid())
        return false;
    result = double(date.toJulianDay() - kJulianDayZero);
    return true;
}

bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime &result)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
        millisecond < 0 || millisecond > 999)
        return false;
    const qint64 msecs = ((qint64(hour) * 60 + minute) * 60 + second) * 1000 + millisecond;
    result = double(msecs) / double(kMSecsPerDay);
    return true;
}

bool TryEncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                       int millisecond, TDateTime &result)
{
    TDateTime date = 0;
    TDateTime time = 0;
    if (!TryEncodeDate(year, month, day, date) ||
        !TryEncodeTime(hour, minute, second, millisecond, time))
        return false;
    // Before day 0 the fraction still counts forwards from midnight, so it lies on the other
    // side of the day number.
    result = date < 0 ? date - time : date + time;
    return true;
}

static bool isDecodable(TDateTime value)
{
    return std::isfinite(value) && std::fabs(value) <= kMaxDecodableDays;
}

TDateTimeParts DecodeDateTime(TDateTime value)
{
    TDateTimeParts parts;
    if (!isDecodable(value))
        return parts;

    // Splitting off the whole days first keeps the milliseconds exact for large day numbers;
    // value - trunc(value) is computed without rounding.
    const double wholeDays = std::trunc(value);
    qint64 days = qint64(wholeDays);
    qint64 msecs = std::llround(std::fabs(value - wholeDays) * double(kMSecsPerDay));
    if (msecs >= kMSecsPerDay) {
        // Rounded up to midnight: that is the start of the following calendar day, for days
        // before day 0 as well.
        msecs -= kMSecsPerDay;
        ++days;
    }

    const QDate date = QDate::fromJulianDay(days + kJulianDayZero);
    parts.Year = date.year();
    parts.Month = date.month();
    parts.Day = date.day();
    parts.Hour = int(msecs / 3600000);
    parts.Minute = int(msecs / 60000 % 60);
    parts.Second = int(msecs / 1000 % 60);
    parts.Millisecond = int(msecs % 1000);
    return parts;
}

QDateTime DateTimeToQDateTime(TDateTime value)
{
    if (!isDecodable(value))
        return QDateTime();
    const TDateTimeParts parts = DecodeDateTime(value);
    return QDateTime(QDate(parts.Year, parts.Month, parts.Day),
                     QTime(parts.Hour, parts.Minute, parts.Second, parts.Millisecond));
}

TDateTime QDateTimeToDateTime(const QDateTime &value)
{
    if (!value.isValid())
        return 0;
    const QDate date = value.date();
    const QTime time = value.time();
    TDateTime result = 0;
    if (!TryEncodeDateTime(date.year(), date.month(), date.day(), time.hour(), time.minute(),
                           time.second(), time.msec(), result))
        return 0;
    return result;
}

TDateTime Now()
{
    return QDateTimeToDateTime(QDateTime::currentDateTime());
}
