/*
 * Checks the conversion between calendar fields and a day number held in a double, where 0 is
 * 1899-12-30 and the fraction is the time of day. Before day 0 the fraction still runs forwards
 * from midnight, so -1.25 is 06:00 on 1899-12-29. A table of exact values is run through decoding
 * and encoding, followed by refusals, rounding, random round trips and the exchange with
 * QDateTime. Encoding reports failure by its result, while decoding always yields fields and falls
 * back to day 0.
 */
#include "SharedUni/sNKDateTime.h"

#include "support/TestValues.h"
#include "support/ZanvoTest.h"

#include <cmath>
#include <limits>
#include <random>

namespace sNKDateTime_test {

namespace {

// A double, so that divisions such as 86399999 / kMSecsPerDay give a fraction; with integers they
// would be 0.
constexpr double kMSecsPerDay = 86400000.0;

// One text for all seven fields lets a single comparison cover them and shows the whole moment on
// failure. Four digits are a minimum, so the year 10000 prints in full.
QString format(const TDateTimeParts &p)
{
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d.%03d", p.Year, p.Month, p.Day, p.Hour,
                             p.Minute, p.Second, p.Millisecond);
}

// The distance in milliseconds between two values. Before day 0 the fraction counts forwards
// from the (negative) day's midnight, so plain subtraction of the values is no distance; days and
// fractions are taken apart, which also keeps the sub-millisecond part exact.
double distanceMSecs(TDateTime a, TDateTime b)
{
    // trunc, not floor: -1.25 belongs to day -1, not -2. From -1.75 to -1.25 the result is (0.25 -
    // 0.75) days, or -43,200,000 ms, since 06:00 comes before 18:00, whereas plain subtraction
    // gives +0.5. It also treats -0.25 and 0.25 as the same moment, because both truncate to day
    // 0.
    const double daysA = std::trunc(a);
    const double daysB = std::trunc(b);
    return (daysA - daysB) * kMSecsPerDay +
           (std::fabs(a - daysA) - std::fabs(b - daysB)) * kMSecsPerDay;
}

// A row serves both directions: decoding must print the text, and encoding the numbers read from
// the text must give the value. New rows therefore have to be exact both ways and keep the layout
// of format().
struct KnownValue
{
    TDateTime value;
    const char *text;
};

// Values whose calendar form is exact in both directions.
const KnownValue kKnownValues[] = {
    {0, "1899-12-30 00:00:00.000"},
    {1, "1899-12-31 00:00:00.000"},
    {2, "1900-01-01 00:00:00.000"},
    {0.25, "1899-12-30 06:00:00.000"},
    {-1, "1899-12-29 00:00:00.000"},
    {-1.25, "1899-12-29 06:00:00.000"},
    {-1.75, "1899-12-29 18:00:00.000"},
    {-700, "1898-01-29 00:00:00.000"},
    {60, "1900-02-28 00:00:00.000"},
    {61, "1900-03-01 00:00:00.000"},
    {36526, "2000-01-01 00:00:00.000"},
    {36585, "2000-02-29 00:00:00.000"},
    {36586, "2000-03-01 00:00:00.000"},
    {45351.5, "2024-02-29 12:00:00.000"},
    {45352.75, "2024-03-01 18:00:00.000"},
    {-693593, "0001-01-01 00:00:00.000"},
    {2958465, "9999-12-31 00:00:00.000"},
    {2958465 + 86399999 / kMSecsPerDay, "9999-12-31 23:59:59.999"},
    {-693593 - 86399999 / kMSecsPerDay, "0001-01-01 23:59:59.999"},
};

} // namespace

TEST(DateTime, Decode_KnownValues)
{
    for (const KnownValue &known : kKnownValues) {
        SCOPED_TRACE(known.value);
        EXPECT_EQ(format(DecodeDateTime(known.value)), QString::fromLatin1(known.text));
    }
    // Not a whole millisecond: 0.99999 of a day is 86399.136 seconds.
    EXPECT_EQ(format(DecodeDateTime(2958465.99999)), QStringLiteral("9999-12-31 23:59:59.136"));
}

TEST(DateTime, Encode_KnownValues)
{
    for (const KnownValue &known : kKnownValues) {
        SCOPED_TRACE(known.text);
        // %d reads "08" as decimal, where %i would take the leading zero for octal. The
        // milliseconds come out right only because the texts always give three digits: ".001" is
        // read as 1.
        int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
        ASSERT_EQ(std::sscanf(known.text, "%d-%d-%d %d:%d:%d.%d", &y, &mo, &d, &h, &mi, &s, &ms),
                  7);
        EXPECT_DOUBLE_EQ(encode(y, mo, d, h, mi, s, ms), known.value);
    }
}

TEST(DateTime, EncodeParts_DateIsWholeDaysAndTimeIsFraction)
{
    // Starting from -1, a value no result here equals, shows that a successful call really writes
    // its output.
    TDateTime date = -1;
    ASSERT_TRUE(TryEncodeDate(2024, 2, 29, date));
    EXPECT_EQ(date, 45351);
    TDateTime time = -1;
    ASSERT_TRUE(TryEncodeTime(12, 0, 0, 0, time));
    EXPECT_EQ(time, 0.5);
    ASSERT_TRUE(TryEncodeTime(0, 0, 0, 1, time));
    EXPECT_DOUBLE_EQ(time, 1 / kMSecsPerDay);
    ASSERT_TRUE(TryEncodeTime(23, 59, 59, 999, time));
    // The last millisecond of a day must stay below 1, or adding it to a date would land on the
    // next day.
    EXPECT_LT(time, 1.0);
}

TEST(DateTime, LeapYears_FollowTheGregorianRule)
{
    // 2000 and 1600 divide by 400 and are leap years; 1900 and 2100 divide by 100 only and are
    // not.
    TDateTime value = 0;
    EXPECT_TRUE(TryEncodeDate(2000, 2, 29, value));
    EXPECT_TRUE(TryEncodeDate(2024, 2, 29, value));
    EXPECT_TRUE(TryEncodeDate(1600, 2, 29, value));
    EXPECT_FALSE(TryEncodeDate(1900, 2, 29, value));
    EXPECT_FALSE(TryEncodeDate(2100, 2, 29, value));
    EXPECT_FALSE(TryEncodeDate(2023, 2, 29, value));
    // February's length shows in the day count across it.
    EXPECT_EQ(encode(1900, 3, 1) - encode(1900, 2, 28), 1);
    EXPECT_EQ(encode(2000, 3, 1) - encode(2000, 2, 28), 2);
    EXPECT_EQ(encode(2001, 1, 1) - encode(2000, 1, 1), 366);
    EXPECT_EQ(encode(1901, 1, 1) - encode(1900, 1, 1), 365);
}

TEST(DateTime, InvalidDates_AreRejected)
{
    // Years run from 1 to 9999. The INT32 limits demand a range check before any arithmetic or
    // month look-up, which could otherwise overflow or index out of bounds.
    const int cases[][3] = {
        {2024, 13, 1}, {2024, 0, 1},  {2024, -1, 1}, {2024, 1, 0},      {2024, 1, 32},
        {2024, 2, 30}, {2023, 2, 29}, {2024, 4, 31}, {2024, 11, 31},    {0, 1, 1},
        {-1, 1, 1},    {10000, 1, 1}, {2024, 1, -5}, {INT32_MAX, 1, 1}, {2024, INT32_MIN, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c[0] << "-" << c[1] << "-" << c[2]);
        // 7 is a marker: a refused call must leave the caller's variable untouched. The same holds
        // for the time test below.
        TDateTime value = 7;
        EXPECT_FALSE(TryEncodeDate(c[0], c[1], c[2], value));
        EXPECT_FALSE(TryEncodeDateTime(c[0], c[1], c[2], 12, 0, 0, 0, value));
        EXPECT_EQ(value, 7);
    }
}

TEST(DateTime, InvalidTimes_AreRejected)
{
    // One field is wrong in each row, just past either end of its range. 24:00 and second 60 are
    // refused too, so there is no second way to write midnight and no leap second.
    const int cases[][4] = {
        {24, 0, 0, 0}, {-1, 0, 0, 0}, {0, 60, 0, 0},   {0, -1, 0, 0},
        {0, 0, 60, 0}, {0, 0, -1, 0}, {0, 0, 0, 1000}, {0, 0, 0, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c[0] << ":" << c[1] << ":" << c[2] << "." << c[3]);
        TDateTime value = 7;
        EXPECT_FALSE(TryEncodeTime(c[0], c[1], c[2], c[3], value));
        EXPECT_FALSE(TryEncodeDateTime(2024, 2, 29, c[0], c[1], c[2], c[3], value));
        EXPECT_EQ(value, 7);
    }
}

TEST(DateTime, Decode_RoundsToNearestMillisecondWithCarry)
{
    // For negative values a larger magnitude means a later time on the same day: -1.25 less 0.6 ms
    // is 06:00:00.0006 and rounds up to .001. The year 10000 can come out of this rounding
    // although TryEncodeDate refuses it, so such a result cannot be encoded again.
    const struct
    {
        TDateTime value;
        const char *text;
    } cases[] = {
        // Rounds up to midnight: the next day begins, across a month and a year.
        {1 + 86399999.6 / kMSecsPerDay, "1900-01-01 00:00:00.000"},
        {45351 + 86399999.6 / kMSecsPerDay, "2024-03-01 00:00:00.000"},
        {2958465 + 86399999.6 / kMSecsPerDay, "10000-01-01 00:00:00.000"},
        // Before day 0 the time still runs forwards, so midnight is the following day too.
        {-1 - 86399999.6 / kMSecsPerDay, "1899-12-30 00:00:00.000"},
        {-2 - 86399999.6 / kMSecsPerDay, "1899-12-29 00:00:00.000"},
        // Carries into the next second and minute, and rounds down below half.
        {0.5 + 999.6 / kMSecsPerDay, "1899-12-30 12:00:01.000"},
        {0.5 + 59999.5001 / kMSecsPerDay, "1899-12-30 12:01:00.000"},
        {0.5 + 3599999.7 / kMSecsPerDay, "1899-12-30 13:00:00.000"},
        {0.5 + 999.4 / kMSecsPerDay, "1899-12-30 12:00:00.999"},
        {-1.25 - 0.4 / kMSecsPerDay, "1899-12-29 06:00:00.000"},
        {-1.25 - 0.6 / kMSecsPerDay, "1899-12-29 06:00:00.001"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(format(DecodeDateTime(c.value)), QString::fromLatin1(c.text));
    }
}

TEST(DateTime, Decode_ValuesThatAreNoNumber_GiveDayZero)
{
    // 1e300 is finite but far beyond any integer day count, and converting it unchecked would be
    // undefined behaviour. NaN needs care as well, since ordinary comparisons with it are false.
    const TDateTime cases[] = {std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(), 1e300, -1e300};
    for (TDateTime value : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(format(DecodeDateTime(value)), QStringLiteral("1899-12-30 00:00:00.000"));
        // Decoded fields cannot tell a bad value from a genuine day 0; the invalid QDateTime can.
        EXPECT_FALSE(DateTimeToQDateTime(value).isValid());
    }
}

TEST(DateTime, RoundTrip_EncodeDecodeKeepsEveryComponent)
{
    // A fixed seed repeats the same draws on each run, so a failure can be reproduced.
    std::mt19937 random(20240229);
    std::uniform_int_distribution<int> year(1, 9999), month(1, 12), day(1, 31), hour(0, 23),
        minute(0, 59), ms(0, 999);
    int checked = 0;
    while (checked < 20000) {
        TDateTimeParts in;
        in.Year = year(random);
        in.Month = month(random);
        in.Day = day(random);
        in.Hour = hour(random);
        in.Minute = minute(random);
        in.Second = minute(random);
        in.Millisecond = ms(random);
        TDateTime value = 0;
        if (!TryEncodeDateTime(in.Year, in.Month, in.Day, in.Hour, in.Minute, in.Second,
                               in.Millisecond, value)) {
            // Days up to 28 exist in any month, so their refusal is an error. This also ends the
            // loop if encoding should ever refuse everything, as refused draws are not counted.
            ASSERT_GT(in.Day, 28); // only days past the month's end are refused
            continue;
        }
        ASSERT_EQ(format(DecodeDateTime(value)), format(in)) << value;
        ++checked;
    }
}

TEST(DateTime, RoundTrip_DecodeEncodeStaysWithinHalfAMillisecond)
{
    std::mt19937 random(1899);
    // The upper bound is the start of 9999-12-31, which keeps rounding from reaching the year
    // 10000, where encoding back would fail. Doubles of this size, between 2^21 and 2^22, are
    // 2^-31 of a day apart, about 0.04 ms.
    std::uniform_real_distribution<double> values(-693593.0, 2958465.0);
    for (int i = 0; i < 20000; ++i) {
        const TDateTime value = values(random);
        const TDateTimeParts p = DecodeDateTime(value);
        TDateTime back = 0;
        ASSERT_TRUE(TryEncodeDateTime(p.Year, p.Month, p.Day, p.Hour, p.Minute, p.Second,
                                      p.Millisecond, back))
            << value;
        // Half a millisecond of rounding plus half a unit of the double's last place, which is
        // some 0.02 ms for days in the year 9999.
        ASSERT_LE(std::fabs(distanceMSecs(back, value)), 0.525) << value;
    }
}

TEST(DateTime, QDateTime_ConvertsTheWallClockBothWays)
{
    // The rows include day 0, a negative value and both ends of the year range. Date and time are
    // compared as the clock shows them, with no shift to UTC.
    const struct
    {
        TDateTime value;
        QDate date;
        QTime time;
    } cases[] = {
        {0, {1899, 12, 30}, {0, 0}},
        {45351.5, {2024, 2, 29}, {12, 0}},
        {-1.25, {1899, 12, 29}, {6, 0}},
        {encode(2024, 7, 14, 21, 45, 3, 87), {2024, 7, 14}, {21, 45, 3, 87}},
        {encode(1, 1, 1, 10, 0, 0, 1), {1, 1, 1}, {10, 0, 0, 1}},
        {encode(9999, 12, 31, 23, 59, 59, 999), {9999, 12, 31}, {23, 59, 59, 999}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        const QDateTime converted = DateTimeToQDateTime(c.value);
        EXPECT_EQ(converted.timeSpec(), Qt::LocalTime);
        EXPECT_EQ(converted.date(), c.date);
        EXPECT_EQ(converted.time(), c.time);
        // Two inputs are converted back: a QDateTime built from the expected fields and the one
        // just produced. An error made alike in both directions would pass the second check but
        // not the first.
        EXPECT_DOUBLE_EQ(QDateTimeToDateTime(QDateTime(c.date, c.time)), c.value);
        EXPECT_DOUBLE_EQ(QDateTimeToDateTime(converted), c.value);
    }
}

TEST(DateTime, QDateTime_InvalidOrOutOfRange_GivesZero)
{
    // 0 is also the value of 1899-12-30 00:00, so callers who must tell the two apart have to
    // check the QDateTime first.
    EXPECT_EQ(QDateTimeToDateTime(QDateTime()), 0);
    EXPECT_EQ(QDateTimeToDateTime(QDateTime(QDate(10000, 1, 1), QTime(12, 0))), 0);
    EXPECT_EQ(QDateTimeToDateTime(QDateTime(QDate(-5, 1, 1), QTime(12, 0))), 0);
}

TEST(DateTime, Now_IsTheCurrentLocalTime)
{
    // The two clock readings must enclose the call to Now(), in this order, for its result to be
    // bounded on both sides without a guessed tolerance for slow machines.
    const QDateTime before = QDateTime::currentDateTime();
    const TDateTime now = Now();
    const QDateTime after = QDateTime::currentDateTime();
    // Millisecond rounding may put the value up to half a millisecond outside the interval.
    EXPECT_GE(now, QDateTimeToDateTime(before) - 1 / kMSecsPerDay);
    EXPECT_LE(now, QDateTimeToDateTime(after) + 1 / kMSecsPerDay);
}

} // namespace sNKDateTime_test
