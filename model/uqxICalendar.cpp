#include "model/uqxICalendar.h"

#include "SharedUni/sNKCodePages.h"
#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKXML.h"

#include <libical/ical.h>

#include <QFile>
#include <QTimeZone>

#include <cstring>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct TComponentFree
{
    void operator()(icalcomponent *component) const { icalcomponent_free(component); }
};
using TComponentPtr = std::unique_ptr<icalcomponent, TComponentFree>;

struct TParserFree
{
    void operator()(icalparser *parser) const { icalparser_free(parser); }
};

// Hands libical the text one line at a time, as fgets would.
struct TLineSource
{
    const char *Next;
    const char *End;
};

char *NextLine(char *buffer, size_t size, void *data)
{
    auto *source = static_cast<TLineSource *>(data);
    if (source->Next >= source->End || size < 2)
        return nullptr;
    const size_t left = size_t(source->End - source->Next);
    const void *newline = std::memchr(source->Next, '\n', std::min(left, size - 1));
    const size_t length = newline ? size_t(static_cast<const char *>(newline) - source->Next) + 1
                                  : std::min(left, size - 1);
    std::memcpy(buffer, source->Next, length);
    buffer[length] = '\0';
    source->Next += length;
    return buffer;
}

// The components of the text. A file cut off before the END of a component (a download that
// stopped) still gives what it holds: the open components are closed at the end of the text.
TComponentPtr ParseCalendar(const QByteArray &utf8)
{
    std::unique_ptr<icalparser, TParserFree> parser(icalparser_new());
    if (!parser)
        return {};
    TLineSource source{utf8.constData(), utf8.constData() + utf8.size()};
    icalparser_set_gen_data(parser.get(), &source);
    TComponentPtr root;
    char *line = nullptr;
    do {
        line = icalparser_get_line(parser.get(), NextLine);
        icalcomponent *component = icalparser_add_line(parser.get(), line);
        if (!component)
            continue;
        if (!root) {
            root.reset(component);
        } else {
            // More than one calendar in the file: all of them under one root, as libical's own
            // reader of strings does.
            if (icalcomponent_isa(root.get()) != ICAL_XROOT_COMPONENT) {
                icalcomponent *top = icalcomponent_new(ICAL_XROOT_COMPONENT);
                icalcomponent_add_component(top, root.release());
                root.reset(top);
            }
            icalcomponent_add_component(root.get(), component);
        }
    } while (line);
    if (icalcomponent *rest = icalparser_clean(parser.get())) {
        // The parser frees what it closed itself: the events keep a copy.
        icalcomponent *copy = icalcomponent_new_clone(rest);
        if (!root) {
            root.reset(copy);
        } else {
            if (icalcomponent_isa(root.get()) != ICAL_XROOT_COMPONENT) {
                icalcomponent *top = icalcomponent_new(ICAL_XROOT_COMPONENT);
                icalcomponent_add_component(top, root.release());
                root.reset(top);
            }
            icalcomponent_add_component(root.get(), copy);
        }
    }
    return root;
}

// Every VEVENT of the text, in file order: those of each calendar, and one that stands alone.
void CollectEvents(icalcomponent *component, QList<icalcomponent *> &events)
{
    const icalcomponent_kind kind = icalcomponent_isa(component);
    if (kind == ICAL_VEVENT_COMPONENT) {
        events.append(component);
        return;
    }
    if (kind != ICAL_XROOT_COMPONENT && kind != ICAL_VCALENDAR_COMPONENT)
        return;
    for (icalcomponent *child = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT);
         child; child = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT))
        CollectEvents(child, events);
}

// A date or date-time of the file as the local wall clock; invalid when the value is missing or
// names no real day or time (libical keeps a month 13 as it stands).
QDateTime LocalDateTime(const icaltimetype &value)
{
    if (icaltime_is_null_time(value))
        return {};
    const QDate date(value.year, value.month, value.day);
    if (!date.isValid())
        return {};
    if (value.is_date)
        return QDateTime(date, QTime(0, 0));
    const QTime time(value.hour, value.minute, value.second);
    if (!time.isValid())
        return {};
    if (icaltime_is_utc(value) || value.zone)
        return QDateTime::fromSecsSinceEpoch(qint64(icaltime_as_timet_with_zone(value, value.zone)),
                                             Qt::LocalTime);
    // A floating time happens at that hour wherever the reader is.
    return QDateTime(date, time);
}

QString TextOf(const char *value)
{
    return value ? QString::fromUtf8(value) : QString();
}

TQxICalEvent ReadEvent(icalcomponent *component)
{
    TQxICalEvent event;
    event.Summary = TextOf(icalcomponent_get_summary(component));
    event.Description = TextOf(icalcomponent_get_description(component));
    if (!icalcomponent_get_first_property(component, ICAL_DTSTART_PROPERTY))
        return event;
    event.Start = LocalDateTime(icalcomponent_get_dtstart(component));
    if (!event.Start.isValid())
        return event;
    // libical gives the end from DTEND, else from DURATION, else the implicit one of the start
    // (the next day for a DATE).
    const icaltimetype endValue = icalcomponent_get_dtend(component);
    QDateTime end = LocalDateTime(endValue);
    // An all-day end names the first day after the event; a timed end is the moment it ends.
    if (end.isValid() && endValue.is_date)
        end = end.addDays(-1);
    event.End = end.isValid() && end >= event.Start ? end : event.Start;
    return event;
}

} // namespace

QList<TQxICalEvent> ReadICalendarEvents(const QByteArray &text)
{
    // An error of the file must never stop the program, whatever libical was built with.
    icalerror_set_errors_are_fatal(0);
    // Files are UTF-8 by the standard; one saved in the Windows code page loses nothing either.
    const QByteArray utf8 = DecodeText(text).toUtf8();
    QList<TQxICalEvent> events;
    const TComponentPtr root = ParseCalendar(utf8);
    if (!root)
        return events;
    QList<icalcomponent *> components;
    CollectEvents(root.get(), components);
    events.reserve(components.size());
    for (icalcomponent *component : std::as_const(components))
        events.append(ReadEvent(component));
    return events;
}

int ImportICSCal(const QString &fileName, TXMLTag *eventsNode, int *skipped)
{
    if (skipped)
        *skipped = 0;
    QFile file(fileName);
    if (!eventsNode || !file.open(QIODevice::ReadOnly))
        return -1;
    const QList<TQxICalEvent> events = ReadICalendarEvents(file.readAll());
    int added = 0;
    for (const TQxICalEvent &event : events) {
        const TDateTime start = QDateTimeToDateTime(event.Start);
        if (!event.Start.isValid() || start == 0) {
            // An undated event would show on no day, or on a day it does not happen.
            if (skipped)
                ++*skipped;
            continue;
        }
        TXMLTag *node = eventsNode->AddChild(u"event"_s);
        node->WriteDateTime(u"start"_s, start);
        node->WriteDateTime(u"end"_s, QDateTimeToDateTime(event.End));
        node->WriteString(u"summary"_s, event.Summary);
        node->WriteString(u"description"_s, event.Description);
        ++added;
    }
    return added;
}
