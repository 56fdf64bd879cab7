#include "model/uqxICalendar.h"

#include "SharedUni/sNKXML.h"

#include "support/TempHome.h"
#include "support/ZanvoTest.h"

#include <QFile>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace uqxICalendar_test {

// A calendar of the given VEVENT bodies, with CR LF line ends as files have them.
QByteArray Calendar(const QStringList &events)
{
    QString text = u"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\n"_s;
    for (const QString &body : events)
        text += u"BEGIN:VEVENT\r\n"_s + body + u"END:VEVENT\r\n"_s;
    text += u"END:VCALENDAR\r\n"_s;
    return text.toUtf8();
}

TEST(ICalendarTest, FoldedLinesAndEscapesAreDecoded)
{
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
    const QDateTime utc =
        QDateTime(QDate(2026, 5, 4), QTime(10, 30), QTimeZone::utc()).toLocalTime();
    struct Case
    {
        QString line;
        QDateTime start;
    };
    QList<Case> cases = {
        {u"DTSTART;VALUE=DATE:20260504"_s, QDateTime(QDate(2026, 5, 4), QTime(0, 0))},
        {u"DTSTART:20260504T103000"_s, QDateTime(QDate(2026, 5, 4), QTime(10, 30))},
        {u"dtstart:20260504T103000Z"_s, utc},
        // A zone of the file's own: the time as written; the colon inside the quotes is kept.
        {u"DTSTART;TZID=\"My:Zone\":20260504T103000"_s,
         QDateTime(QDate(2026, 5, 4), QTime(10, 30))},
        {u"DTSTART:2026-05-04"_s, QDateTime()},
        {u"DTSTART:20261304T103000"_s, QDateTime()},
        {u"DTSTART:20260504T1030"_s, QDateTime()},
    };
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
    // An alarm's description and a to-do outside any event are not events' texts.
    const QByteArray text = "BEGIN:VCALENDAR\nBEGIN:VTODO\nSUMMARY:Todo\nEND:VTODO\n"
                            "BEGIN:VEVENT\nSUMMARY:One\nBEGIN:VALARM\nDESCRIPTION:Alarm\n"
                            "END:VALARM\nEND:VEVENT\nBEGIN:VEVENT\nSUMMARY:Two\nEND:VEVENT\n"
                            "BEGIN:VEVENT\nSUMMARY:Never closed\nEND:VCALENDAR\n";
    const QList<TQxICalEvent> events = ReadICalendarEvents(text);
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].Summary, u"One"_s);
    EXPECT_EQ(events[0].Description, QString());
    EXPECT_EQ(events[1].Summary, u"Two"_s);
}

class ICalendarFileTest : public TempHomeTest
{};

TEST_F(ICalendarFileTest, ImportAppendsOneEventElementPerEvent)
{
    const QString file = filePath(u"events.ics"_s);
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray("\xEF\xBB\xBF") +
              Calendar({u"DTSTART:20260504T103000\r\nDTEND:20260504T120005\r\nSUMMARY:A\r\n"
                        "DESCRIPTION:Text\r\n"_s,
                        u"DTSTART;VALUE=DATE:20261231\r\n"_s, u"SUMMARY:No date\r\n"_s}));
    out.close();

    TXMLParser doc;
    TXMLTag *events = doc.AddChild(u"events"_s);
    events->AddChild(u"event"_s); // one already there stays first
    EXPECT_EQ(ImportICSCal(file, events), 3);
    const TXMLTags nodes = events->FindTags(u"event"_s);
    ASSERT_EQ(nodes.size(), 4);

    const TXMLTag *first = nodes[1];
    EXPECT_EQ(first->ReadString(u"start.year"_s), u"2026"_s);
    EXPECT_EQ(first->ReadString(u"start.month"_s), u"5"_s);
    EXPECT_EQ(first->ReadString(u"start.hour"_s), u"10"_s);
    EXPECT_EQ(first->ReadString(u"end.hour"_s), u"12"_s);
    EXPECT_EQ(first->ReadString(u"end.second"_s), u"5"_s);
    EXPECT_EQ(first->ReadString(u"summary"_s), u"A"_s);
    EXPECT_EQ(first->ReadString(u"description"_s), u"Text"_s);
    // Without an end the event ends when it starts; without a start it has neither.
    EXPECT_EQ(nodes[2]->ReadString(u"end.day"_s), u"31"_s);
    EXPECT_EQ(nodes[2]->ReadString(u"end.hour"_s), u"0"_s);
    EXPECT_EQ(nodes[3]->FindTag(u"start"_s), nullptr);
    EXPECT_EQ(nodes[3]->FindTag(u"end"_s), nullptr);

    EXPECT_EQ(ImportICSCal(filePath(u"missing.ics"_s), events), -1);
    EXPECT_EQ(events->FindTags(u"event"_s).size(), 4);
}

} // namespace uqxICalendar_test
