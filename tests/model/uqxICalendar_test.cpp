/*
 * Feeds calendar texts to ReadICalendarEvents() and calendar files to ImportICSCal(), and checks
 * which events come out and how their dates read on the local clock. The reader turns bytes into a
 * list of events; the importer appends "event" elements to a tag of an XML document and reports
 * how many events it added and skipped. Calendar() wraps event bodies into a whole calendar, and
 * Stored() turns an imported date back into text for comparison. Local times depend on the time
 * zone, so a test either converts its expected value with the machine's own zone or sets a fixed
 * one.
 */
#include "model/uqxICalendar.h"

#include "SharedUni/sNKXML.h"

#include "support/ScopedTimeZone.h"
#include "support/TempHome.h"
#include "support/ZanvoTest.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QTimeZone>

#include <ctime>

using namespace Qt::StringLiterals;

namespace uqxICalendar_test {

// A calendar of the given VEVENT bodies, with CR LF line ends as files have them.
QByteArray Calendar(const QStringList &events)
{
    QString text = u"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\n"_s;
    // A body has to end with its own CR LF, as END:VEVENT follows it directly.
    for (const QString &body : events)
        text += u"BEGIN:VEVENT\r\n"_s + body + u"END:VEVENT\r\n"_s;
    text += u"END:VCALENDAR\r\n"_s;
    return text.toUtf8();
}

TEST(ICalendarTest, FoldedLinesAndEscapesAreDecoded)
{
    // Unfolding removes the line break and exactly one blank or tab after it: "meet", CR LF, "
    // ing" gives "meeting", and the tab before "and more" goes as well, which gives "endand more".
    // The C++ literal doubles the backslashes, so the file holds "\n" and "\N", which both become
    // a line feed, and "\\", which becomes one backslash.
    const QByteArray text = Calendar({
        u"SUMMARY:Team meet\r\n ing\\, room 4\\; bring notes\r\nDESCRIPTION:First line\\nSecond "
        "line\\Nthird\\\\end\r\n\tand more\r\nDTSTART:20260504T103000\r\n"_s,
    });
    const QList<TQxICalEvent> events = ReadICalendarEvents(text);
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].Summary, u"Team meeting, room 4; bring notes"_s);
    EXPECT_EQ(events[0].Description, u"First line\nSecond line\nthird\\endand more"_s);
}

TEST(ICalendarTest, DateValuesBecomeTheLocalClock)
{
    // 10:30 UTC is converted with the machine's own zone, so the expected value is right wherever
    // the test runs.
    const QDateTime utc =
        QDateTime(QDate(2026, 5, 4), QTime(10, 30), QTimeZone::utc()).toLocalTime();
    struct Case
    {
        QString line;
        QDateTime start;
    };
    // Property names are matched without regard to case, as "dtstart" shows. Month 13 and a time
    // without seconds give an event whose start is invalid, not an event that drops out of the
    // list.
    QList<Case> cases = {
        {u"DTSTART;VALUE=DATE:20260504"_s, QDateTime(QDate(2026, 5, 4), QTime(0, 0))},
        {u"DTSTART:20260504T103000"_s, QDateTime(QDate(2026, 5, 4), QTime(10, 30))},
        {u"dtstart:20260504T103000Z"_s, utc},
        // A zone of the file's own: the time as written; the colon inside the quotes is kept.
        {u"DTSTART;TZID=\"My:Zone\":20260504T103000"_s,
         QDateTime(QDate(2026, 5, 4), QTime(10, 30))},
        // The parser reads the extended form of a date as that date.
        {u"DTSTART:2026-05-04"_s, QDateTime(QDate(2026, 5, 4), QTime(0, 0))},
        {u"DTSTART:20261304T103000"_s, QDateTime()},
        {u"DTSTART:20260504T1030"_s, QDateTime()},
    };
    // The case is added only where the system's zone data has this zone, as QTimeZone could not
    // build the expected time otherwise.
    if (QTimeZone::isTimeZoneIdAvailable("Asia/Tokyo"))
        cases.append(
            {u"DTSTART;TZID=Asia/Tokyo:20260504T103000"_s,
             QDateTime(QDate(2026, 5, 4), QTime(10, 30), QTimeZone("Asia/Tokyo")).toLocalTime()});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const QList<TQxICalEvent> events = ReadICalendarEvents(Calendar({c.line + u"\r\n"_s}));
        ASSERT_EQ(events.size(), 1);
        EXPECT_EQ(events[0].Start.isValid(), c.start.isValid());
        if (c.start.isValid()) {
            EXPECT_EQ(events[0].Start.date(), c.start.date());
            EXPECT_EQ(events[0].Start.time(), c.start.time());
        }
    }
}

TEST(ICalendarTest, OnlyTheEventsOwnPropertiesCount)
{
    // An alarm's description and a to-do outside any event are not events' texts. The last
    // event is cut off: what the file holds of it is read to the file's end.
    const QByteArray text = "BEGIN:VCALENDAR\nBEGIN:VTODO\nSUMMARY:Todo\nEND:VTODO\n"
                            "BEGIN:VEVENT\nSUMMARY:One\nBEGIN:VALARM\nDESCRIPTION:Alarm\n"
                            "END:VALARM\nEND:VEVENT\nBEGIN:VEVENT\nSUMMARY:Two\nEND:VEVENT\n"
                            "BEGIN:VEVENT\nSUMMARY:Never closed\nEND:VCALENDAR\n";
    // The text uses bare line feeds, which the reader takes as well as CR LF. An event without
    // DTSTART stays in this list with an invalid Start; leaving it out is up to the importer.
    const QList<TQxICalEvent> events = ReadICalendarEvents(text);
    ASSERT_EQ(events.size(), 3);
    EXPECT_EQ(events[0].Summary, u"One"_s);
    EXPECT_EQ(events[0].Description, QString());
    EXPECT_EQ(events[1].Summary, u"Two"_s);
    EXPECT_EQ(events[2].Summary, u"Never closed"_s);
    EXPECT_FALSE(events[2].Start.isValid());
}

class ICalendarFileTest : public TempHomeTest
{};

TEST_F(ICalendarFileTest, ImportAppendsOneEventElementPerEvent)
{
    const QString file = filePath(u"events.ics"_s);
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The file starts with the UTF-8 byte order mark, which must not disturb the reading. Of the
    // three events the last has no start, hence two added and one skipped.
    out.write(QByteArray("\xEF\xBB\xBF") +
              Calendar({u"DTSTART:20260504T103000\r\nDTEND:20260504T120005\r\nSUMMARY:A\r\n"
                        "DESCRIPTION:Text\r\n"_s,
                        u"DTSTART;VALUE=DATE:20261231\r\n"_s, u"SUMMARY:No date\r\n"_s}));
    out.close();

    TXMLParser doc;
    TXMLTag *events = doc.AddChild(u"events"_s);
    events->AddChild(u"event"_s); // one already there stays first
    // Starts at a value that no count can have, so the check below proves that the import wrote to
    // it.
    int skipped = -1;
    EXPECT_EQ(ImportICSCal(file, events, &skipped), 2);
    EXPECT_EQ(skipped, 1);
    const TXMLTags nodes = events->FindTags(u"event"_s);
    ASSERT_EQ(nodes.size(), 3);

    const TXMLTag *first = nodes[1];
    // A dotted name leads down from "start" to "year". Numbers are stored without leading zeros:
    // month "05" of the file reads back as "5".
    EXPECT_EQ(first->ReadString(u"start.year"_s), u"2026"_s);
    EXPECT_EQ(first->ReadString(u"start.month"_s), u"5"_s);
    EXPECT_EQ(first->ReadString(u"start.hour"_s), u"10"_s);
    EXPECT_EQ(first->ReadString(u"end.hour"_s), u"12"_s);
    EXPECT_EQ(first->ReadString(u"end.second"_s), u"5"_s);
    EXPECT_EQ(first->ReadString(u"summary"_s), u"A"_s);
    EXPECT_EQ(first->ReadString(u"description"_s), u"Text"_s);
    // Without an end the event ends when it starts; one without a start is left out.
    EXPECT_EQ(nodes[2]->ReadString(u"end.day"_s), u"31"_s);
    EXPECT_EQ(nodes[2]->ReadString(u"end.hour"_s), u"0"_s);

    // A file that cannot be read returns -1, which tells it apart from a calendar without events,
    // which returns 0. The skipped count is reset and the elements already there stay.
    EXPECT_EQ(ImportICSCal(filePath(u"missing.ics"_s), events, &skipped), -1);
    EXPECT_EQ(skipped, 0);
    EXPECT_EQ(events->FindTags(u"event"_s).size(), 3);
}

// A zone of the file's own, five hours ahead of UTC all year: no system knows it.
const QString kFiveZone =
    u"BEGIN:VTIMEZONE\r\nTZID:Custom/Five\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
    "TZOFFSETFROM:+0500\r\nTZOFFSETTO:+0500\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"_s;

// "yyyy-MM-dd HH:mm" of a stored date-time below the event; empty when it is missing.
QString Stored(const TXMLTag *event, const QString &name)
{
    const TXMLTag *value = event->FindTag(name);
    if (!value)
        return {};
    // Seconds are left out, so this compares to the minute. Parts that form no valid date or time
    // give an empty text, just as an absent element does.
    return QDateTime(QDate(value->ReadInteger(u"year"_s), value->ReadInteger(u"month"_s),
                           value->ReadInteger(u"day"_s)),
                     QTime(value->ReadInteger(u"hour"_s), value->ReadInteger(u"minute"_s)))
        .toString(u"yyyy-MM-dd HH:mm"_s);
}

// In this zone notation the sign counts westwards, so "-9" lies ahead of UTC. With the zone fixed,
// the expected times can be written as plain text: 09:00 UTC must be stored as 18:00.
TEST_F(ICalendarFileTest, ImportedEventsAsTheCalendarShowsThem)
{
    // Nine hours ahead of UTC, without summer time.
    ScopedTimeZone zone("JST-9");
    struct Case
    {
        const char *name;
        QString calendar; // the text between BEGIN:VCALENDAR and END:VCALENDAR
        int added;
        // Counts events that have no usable start. A to-do is no event, so it raises neither this
        // count nor the one of added events.
        int skipped;
        QString start, end, summary, description;
        Case(const char *n, const QString &text, int a, int s, const QString &from = {},
             const QString &to = {}, const QString &title = {}, const QString &body = {})
            : name(n)
            , calendar(text)
            , added(a)
            , skipped(s)
            , start(from)
            , end(to)
            , summary(title)
            , description(body)
        {}
    };
    const auto event = [](const QString &body) {
        return u"BEGIN:VEVENT\r\n"_s + body + u"END:VEVENT\r\n"_s;
    };
    // An all-day DTEND names the first day after the event, so an end on the 18th is stored as the
    // 17th, and one on the 16th as the 15th, the start day itself. In the file's own zone 09:00 is
    // 04:00 UTC and thus 13:00 here. PT2H after 09:00 gives 11:00. A DTEND on the day before the
    // start falls back to the start, so a stored end does not lie before its start.
    const QList<Case> cases = {
        {"an all-day end is exclusive",
         event(u"DTSTART;VALUE=DATE:20240315\r\nDTEND;VALUE=DATE:20240316\r\n"_s), 1, 0,
         u"2024-03-15 00:00"_s, u"2024-03-15 00:00"_s},
        {"several whole days",
         event(u"DTSTART;VALUE=DATE:20240315\r\nDTEND;VALUE=DATE:20240318\r\n"_s), 1, 0,
         u"2024-03-15 00:00"_s, u"2024-03-17 00:00"_s},
        {"the file's own zone",
         kFiveZone + event(u"DTSTART;TZID=Custom/Five:20240315T090000\r\n"
                           "DTEND;TZID=Custom/Five:20240315T103000\r\n"_s),
         1, 0, u"2024-03-15 13:00"_s, u"2024-03-15 14:30"_s},
        {"UTC", event(u"DTSTART:20240315T090000Z\r\n"_s), 1, 0, u"2024-03-15 18:00"_s,
         u"2024-03-15 18:00"_s},
        {"no end ends at the start", event(u"DTSTART:20240315T090000\r\n"_s), 1, 0,
         u"2024-03-15 09:00"_s, u"2024-03-15 09:00"_s},
        {"a timed end keeps its hour",
         event(u"DTSTART:20240315T090000\r\nDTEND:20240315T170000\r\n"_s), 1, 0,
         u"2024-03-15 09:00"_s, u"2024-03-15 17:00"_s},
        {"a duration gives the end", event(u"DTSTART:20240315T090000\r\nDURATION:PT2H\r\n"_s), 1, 0,
         u"2024-03-15 09:00"_s, u"2024-03-15 11:00"_s},
        {"an end before the start is the start",
         event(u"DTSTART:20240315T090000\r\nDTEND:20240314T170000\r\n"_s), 1, 0,
         u"2024-03-15 09:00"_s, u"2024-03-15 09:00"_s},
        {"a folded summary is joined",
         event(u"DTSTART:20240315T090000\r\nSUMMARY:Spring fa\r\n ir\r\n"_s), 1, 0,
         u"2024-03-15 09:00"_s, u"2024-03-15 09:00"_s, u"Spring fair"_s},
        {"escapes are decoded",
         event(u"DTSTART:20240315T090000\r\nSUMMARY:Tea\\, cake\r\n"
               "DESCRIPTION:Line one\\nline two\r\n"_s),
         1, 0, u"2024-03-15 09:00"_s, u"2024-03-15 09:00"_s, u"Tea, cake"_s,
         u"Line one\r\nline two"_s}, // the document keeps line breaks as CR LF
        {"UTF-8 and a language parameter",
         event(u"DTSTART:20240315T090000\r\nSUMMARY;LANGUAGE=fr:Été\r\n"_s), 1, 0,
         u"2024-03-15 09:00"_s, u"2024-03-15 09:00"_s, u"Été"_s},
        {"alarms and repeats are not read",
         event(u"DTSTART:20240315T090000\r\nRRULE:FREQ=DAILY;COUNT=5\r\nBEGIN:VALARM\r\n"
               "ACTION:DISPLAY\r\nTRIGGER:-PT15M\r\nDESCRIPTION:Reminder\r\nEND:VALARM\r\n"_s),
         1, 0, u"2024-03-15 09:00"_s, u"2024-03-15 09:00"_s},
        {"no start", event(u"SUMMARY:Whenever\r\n"_s), 0, 1},
        {"a start that names no day", event(u"DTSTART:20241315T090000\r\n"_s), 0, 1},
        {"no event", u"BEGIN:VTODO\r\nSUMMARY:Todo\r\nDTSTART:20240315T090000\r\nEND:VTODO\r\n"_s,
         0, 0},
    };
    const QString file = filePath(u"case.ics"_s);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write((u"BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"_s + c.calendar + u"END:VCALENDAR\r\n"_s)
                      .toUtf8());
        out.close();
        TXMLParser doc;
        TXMLTag *events = doc.AddChild(u"events"_s);
        int skipped = -1;
        EXPECT_EQ(ImportICSCal(file, events, &skipped), c.added);
        EXPECT_EQ(skipped, c.skipped);
        const TXMLTags nodes = events->FindTags(u"event"_s);
        // Stops the test when the count is wrong, as nodes[0] is read below. Cases that add
        // nothing have no element to compare and end with the next check.
        ASSERT_EQ(nodes.size(), c.added);
        if (nodes.isEmpty())
            continue;
        EXPECT_EQ(Stored(nodes[0], u"start"_s), c.start);
        EXPECT_EQ(Stored(nodes[0], u"end"_s), c.end);
        EXPECT_EQ(nodes[0]->ReadString(u"summary"_s), c.summary);
        // For the alarm case the expected text is empty, so the alarm's "Reminder" must not turn
        // up here.
        EXPECT_EQ(nodes[0]->ReadString(u"description"_s), c.description);
    }
}

TEST_F(ICalendarFileTest, EachImportAddsEveryEventAgain)
{
    const QString file = filePath(u"two.ics"_s);
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(Calendar({u"DTSTART:20240315T090000\r\nSUMMARY:A\r\n"_s,
                        u"DTSTART:20240316T090000\r\nSUMMARY:B\r\n"_s}));
    out.close();
    TXMLParser doc;
    TXMLTag *events = doc.AddChild(u"events"_s);
    // The skipped count is optional and left out here. Import does not compare new events with
    // those already there, so running it twice on one file gives A, B, A, B: new elements go to
    // the end, in the order of the file.
    EXPECT_EQ(ImportICSCal(file, events), 2);
    EXPECT_EQ(ImportICSCal(file, events), 2);
    QStringList summaries;
    for (const TXMLTag *event : events->FindTags(u"event"_s))
        summaries << event->ReadString(u"summary"_s);
    EXPECT_EQ(summaries, QStringList({u"A"_s, u"B"_s, u"A"_s, u"B"_s}));
}

} // namespace uqxICalendar_test
