#include "model/uqxICalendar.h"

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKXML.h"

#include <QFile>
#include <QStringList>
#include <QTimeZone>

using namespace Qt::StringLiterals;

// The content lines of the text: a line that begins with a blank or a tab continues the one
// before it (the break and that one character are dropped). Lines may end with CR LF or LF.
static QStringList UnfoldedLines(const QString &text)
{
    QStringList lines;
    const QStringList raw = text.split(u'\n');
    for (QString line : raw) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (!line.isEmpty() && (line.at(0) == u' ' || line.at(0) == u'\t') && !lines.isEmpty())
            lines.last() += QStringView(line).sliced(1);
        else if (!line.isEmpty())
            lines.append(line);
    }
    return lines;
}

// A TEXT value with its escapes decoded: "\n" or "\N" a line break, "\,", "\;" and "\\" the
// character itself. An unknown escape keeps its character.
static QString UnescapeText(QStringView value)
{
    QString text;
    text.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != u'\\' || i + 1 == value.size()) {
            text += c;
            continue;
        }
        const QChar next = value.at(++i);
        text += (next == u'n' || next == u'N') ? QChar(u'\n') : next;
    }
    return text;
}

// One content line split into its upper-cased name, its parameters (upper-cased names, values
// without quotes) and its value. The value starts at the first colon outside a quoted parameter
// value, so that a colon in a quoted time-zone name does not cut it.
struct TContentLine
{
    QString Name;
    QList<std::pair<QString, QString>> Params;
    QString Value;

    QString Param(const QString &name) const
    {
        for (const auto &[key, value] : Params)
            if (key == name)
                return value;
        return {};
    }
};

static bool SplitContentLine(const QString &line, TContentLine &result)
{
    bool quoted = false;
    qsizetype colon = -1;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == u'"')
            quoted = !quoted;
        else if (c == u':' && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon < 0)
        return false;
    result.Value = line.mid(colon + 1);
    const QString head = line.left(colon);
    // Parameters are separated by ";" outside quotes.
    QStringList parts;
    QString current;
    quoted = false;
    for (const QChar c : head) {
        if (c == u'"')
            quoted = !quoted;
        if (c == u';' && !quoted) {
            parts.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    parts.append(current);
    result.Name = parts.takeFirst().trimmed().toUpper();
    result.Params.clear();
    for (const QString &part : std::as_const(parts)) {
        const qsizetype eq = part.indexOf(u'=');
        QString value = eq < 0 ? QString() : part.mid(eq + 1);
        value.remove(u'"');
        result.Params.append({part.left(eq < 0 ? part.size() : eq).trimmed().toUpper(), value});
    }
    return !result.Name.isEmpty();
}

// A DATE ("20260504") or DATE-TIME ("20260504T103000", with "Z" for UTC) value as the local
// wall clock; invalid when it cannot be read.
static QDateTime ParseDateValue(const TContentLine &line)
{
    const QString value = line.Value.trimmed();
    const QDate date = QDate::fromString(value.left(8), u"yyyyMMdd"_s);
    if (!date.isValid() || (value.size() > 8 && value.at(8) != u'T'))
        return {};
    if (value.size() == 8)
        return QDateTime(date, QTime(0, 0));
    QString clock = value.mid(9);
    const bool utc = clock.endsWith(u'Z') || clock.endsWith(u'z');
    if (utc)
        clock.chop(1);
    const QTime time = QTime::fromString(clock, u"HHmmss"_s);
    if (clock.size() != 6 || !time.isValid())
        return {};
    if (utc)
        return QDateTime(date, time, QTimeZone::utc()).toLocalTime();
    const QByteArray zoneId = line.Param(u"TZID"_s).toUtf8();
    if (!zoneId.isEmpty() && QTimeZone::isTimeZoneIdAvailable(zoneId))
        return QDateTime(date, time, QTimeZone(zoneId)).toLocalTime();
    // A floating time, or a zone of the file's own definitions that we do not read: the time as
    // the file shows it.
    return QDateTime(date, time);
}

QList<TQxICalEvent> ReadICalendarEvents(const QByteArray &text)
{
    QList<TQxICalEvent> events;
    TQxICalEvent event;
    bool inEvent = false;
    // Components opened inside the event (alarms): their properties are not the event's.
    int nested = 0;
    TContentLine line;
    QString decoded = QString::fromUtf8(text);
    if (decoded.startsWith(QChar(0xFEFF)))
        decoded.remove(0, 1);
    for (const QString &raw : UnfoldedLines(decoded)) {
        if (!SplitContentLine(raw, line))
            continue;
        const QString value = line.Value.trimmed().toUpper();
        if (line.Name == "BEGIN"_L1) {
            if (inEvent)
                ++nested;
            else if (value == "VEVENT"_L1) {
                inEvent = true;
                nested = 0;
                event = TQxICalEvent();
            }
            continue;
        }
        if (line.Name == "END"_L1) {
            if (inEvent && nested > 0)
                --nested;
            else if (inEvent && value == "VEVENT"_L1) {
                events.append(event);
                inEvent = false;
            }
            continue;
        }
        if (!inEvent || nested > 0)
            continue;
        if (line.Name == "DTSTART"_L1)
            event.Start = ParseDateValue(line);
        else if (line.Name == "DTEND"_L1)
            event.End = ParseDateValue(line);
        else if (line.Name == "SUMMARY"_L1)
            event.Summary = UnescapeText(line.Value);
        else if (line.Name == "DESCRIPTION"_L1)
            event.Description = UnescapeText(line.Value);
    }
    return events;
}

int ImportICSCal(const QString &fileName, TXMLTag *eventsNode)
{
    QFile file(fileName);
    if (!eventsNode || !file.open(QIODevice::ReadOnly))
        return -1;
    const QList<TQxICalEvent> events = ReadICalendarEvents(file.readAll());
    for (const TQxICalEvent &event : events) {
        TXMLTag *node = eventsNode->AddChild(u"event"_s);
        const QDateTime end = event.End.isValid() ? event.End : event.Start;
        if (const TDateTime start = QDateTimeToDateTime(event.Start); start != 0)
            node->WriteDateTime(u"start"_s, start);
        if (const TDateTime stop = QDateTimeToDateTime(end); stop != 0)
            node->WriteDateTime(u"end"_s, stop);
        node->WriteString(u"summary"_s, event.Summary);
        node->WriteString(u"description"_s, event.Description);
    }
    return int(events.size());
}
