/*
 * Edits a calendar topic's events on a detached copy. The constructor parses the stored events
 * into an element of the object's own document, and the getters and setters then address an event
 * by its row, looked up afresh on each call. Changes raise one shared flag, and WriteBack, when
 * the flag is set, replaces the topic's events by the copy and lowers it. Deleting, moving and
 * sorting change which event a row means, so a row held from before must not be reused blindly.
 */
#include "editor/dialogs/uqxCalEvents.h"

#include "editor/dialogs/uqxLinkListCheck.h"
#include "locale/uqxTranslate.h"
#include "model/uqxElementRows.h"
#include "model/uqxICalendar.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace QxElementRows;

namespace {

const QString kEvent = u"event"_s;
const QString kEventsPath = u"data.events"_s;
const QString kAllDays = u"1111111"_s;
const QString kDefaultColor = u"default"_s;
const QString kMorePrompt = u"Display text continuation prompt"_s;

} // namespace

QString CalEventColor(const QString &value)
{
    // The comparison is exact, so "Success" with a capital falls through to the grey at the end.
    if (value == "success"_L1)
        return u"#468847"_s;
    if (value == "warning"_L1)
        return u"#f89406"_s;
    if (value == "important"_L1)
        return u"#b94a48"_s;
    if (value == "info"_L1)
        return u"#3a87ad"_s;
    if (value == "inverse"_L1)
        return u"#333333"_s;
    return u"#999999"_s;
}

QList<TQxTopic *> CalEventTargets(const TQxTopic &topic)
{
    QList<TQxTopic *> targets;
    // A topic without a site has no list; the loop condition tests for that and the result stays
    // empty.
    const TQxTopicList *list = topic.FParentSite ? topic.FParentSite->FTopicList.get() : nullptr;
    for (int i = 0; list && i < list->Count(); ++i) {
        TQxTopic *other = list->Topic(i);
        if (other && other != &topic && other->GetType() != "external"_L1)
            targets.append(other);
    }
    return targets;
}

TQxCalEvents::TQxCalEvents(TQxTopic &topic)
    : FTopic(topic)
{
    FEventsTag = FDocument.AddChild(u"events"_s);
    // Read without making: a dialog that is cancelled must leave the topic as it was.
    const TXMLTag *stored =
        topic.FXMLData ? std::as_const(*topic.FXMLData).FindTag(kEventsPath) : nullptr;
    // Without stored events the copy remains an empty "events" element and Count gives 0.
    if (stored)
        // The writer's own text: it always reads back.
        static_cast<void>(FEventsTag->ParseXML(stored->GenerateXML()));
}

TQxSite &TQxCalEvents::Site() const
{
    return *FTopic.FParentSite;
}

int TQxCalEvents::Count() const
{
    return int(FEventsTag->FindTags(kEvent).size());
}

TXMLTag *TQxCalEvents::Event(int index) const
{
    // Rows count only the children named "event", so an element of another name does not shift
    // them. Searching again each time keeps a row right after a change, at the cost of a scan per
    // call.
    const TXMLTags events = FEventsTag->FindTags(kEvent);
    return index >= 0 && index < events.size() ? events.at(index) : nullptr;
}

TDateTime TQxCalEvents::Start(int index) const
{
    return QxSettings::Get(Event(index), kRowCalEvent_Start);
}

TDateTime TQxCalEvents::End(int index) const
{
    return QxSettings::Get(Event(index), kRowCalEvent_End);
}

QString TQxCalEvents::Days(int index) const
{
    return QxSettings::Get(Event(index), kRowCalEvent_Days);
}

QString TQxCalEvents::Color(int index) const
{
    return QxSettings::GetOr(Event(index), kRowCalEvent_Color, kDefaultColor);
}

QString TQxCalEvents::Summary(int index) const
{
    return QxSettings::Get(Site(), Event(index), kRowCalEvent_Summary);
}

QString TQxCalEvents::Description(int index) const
{
    return QxSettings::Get(Site(), Event(index), kRowCalEvent_Description);
}

bool TQxCalEvents::LinkUsed(int index) const
{
    return QxSettings::Get(Event(index), kRowCalEvent_LinkUsed);
}

QString TQxCalEvents::LinkText(int index) const
{
    return QxSettings::GetOr(Site(), Event(index), kRowCalEvent_LinkText, Site()._LC(kMorePrompt));
}

QString TQxCalEvents::LinkTopicUID(int index) const
{
    return QxSettings::Get(Event(index), kRowCalEvent_LinkTopicUID);
}

QString TQxCalEvents::RowDates(int index) const
{
    const QString format = u"yyyy-mm-dd"_s;
    const QString start = FTopic.FormatTopicDateTime(format, Start(index));
    const QString end = FTopic.FormatTopicDateTime(format, End(index));
    // The formatted texts are compared, not the moments: an event from 9:00 to 17:00 on one day
    // shows a single date.
    return start == end ? start : start + u" > "_s + end;
}

bool TQxCalEvents::SetStart(int index, TDateTime value)
{
    TXMLTag *event = Event(index);
    if (!event)
        return false;
    QxSettings::Write(event, kRowCalEvent_Start, value);
    FModified = true;
    // Start moved to 15:00 with an end at 12:00: the end becomes 15:00 as well, and true tells the
    // caller that the end it shows is out of date. With an end at 16:00 nothing more is written.
    if (value <= End(index))
        return false;
    QxSettings::Write(event, kRowCalEvent_End, value);
    return true;
}

void TQxCalEvents::SetEnd(int index, TDateTime value)
{
    if (TXMLTag *event = Event(index)) {
        QxSettings::Write(event, kRowCalEvent_End, value);
        FModified = true;
    }
}

void TQxCalEvents::SetDays(int index, const QString &days)
{
    if (TXMLTag *event = Event(index)) {
        QxSettings::Write(event, kRowCalEvent_Days, days);
        FModified = true;
    }
}

void TQxCalEvents::SetSummary(int index, const QString &text)
{
    if (TXMLTag *event = Event(index)) {
        QxSettings::Write(Site(), event, kRowCalEvent_Summary, text);
        FModified = true;
    }
}

void TQxCalEvents::SetDescription(int index, const QString &text)
{
    if (TXMLTag *event = Event(index)) {
        QxSettings::Write(Site(), event, kRowCalEvent_Description, text);
        FModified = true;
    }
}

void TQxCalEvents::SetColor(int index, const QString &color)
{
    if (TXMLTag *event = Event(index)) {
        QxSettings::Write(event, kRowCalEvent_Color, color);
        FModified = true;
    }
}

void TQxCalEvents::SetLink(int index, bool used, const QString &text, const QString &topicUid)
{
    TXMLTag *event = Event(index);
    if (!event)
        return;
    FModified = true;
    if (!used) {
        // Text and target go together with the flag, so a link switched on again starts from the
        // default prompt.
        event->DeleteTag(u"link"_s);
        return;
    }
    QxSettings::Write(event, kRowCalEvent_LinkUsed, true);
    QxSettings::Write(Site(), event, kRowCalEvent_LinkText, text);
    // An empty identifier writes nothing, so a target stored earlier stays.
    if (!topicUid.isEmpty())
        QxSettings::Write(event, kRowCalEvent_LinkTopicUID, topicUid);
}

int TQxCalEvents::AddNew(TDateTime now)
{
    TXMLTag *event = FEventsTag->AddChild(kEvent);
    QxSettings::Write(event, kRowCalEvent_Start, now);
    // Start and end are equal, which meets the rule SetStart keeps, that the end is not before the
    // start.
    QxSettings::Write(event, kRowCalEvent_End, now);
    QxSettings::Write(event, kRowCalEvent_Days, kAllDays);
    QxSettings::Write(event, kRowCalEvent_Color, kDefaultColor);
    // The main language's keys: every language shows the new event until it is translated.
    event->WriteString(QxSettings::StoredPath(kRowCalEvent_Summary), _("New event"));
    event->WriteString(QxSettings::StoredPath(kRowCalEvent_Description), _("Event description"));
    FModified = true;
    // AddChild appends, so the new event is the last row.
    return Count() - 1;
}

int TQxCalEvents::Duplicate(int index)
{
    // Serves only as the range test; the values come through the getters, so a default the source
    // merely implied, such as the "default" colour, is written out in the copy.
    const TXMLTag *source = Event(index);
    if (!source)
        return -1;
    // The copy goes behind the existing events, so index still means the source while its values
    // are read below.
    TXMLTag *copy = FEventsTag->AddChild(kEvent);
    QxSettings::Write(copy, kRowCalEvent_Start, Start(index));
    QxSettings::Write(copy, kRowCalEvent_End, End(index));
    QxSettings::Write(copy, kRowCalEvent_Days, Days(index));
    QxSettings::Write(copy, kRowCalEvent_Color, Color(index));
    // Written straight to the stored path, not through the site as SetSummary does, because that
    // call writes for the language being edited.
    copy->WriteString(QxSettings::StoredPath(kRowCalEvent_Summary), Summary(index));
    copy->WriteString(QxSettings::StoredPath(kRowCalEvent_Description), Description(index));
    if (LinkUsed(index)) {
        QxSettings::Write(copy, kRowCalEvent_LinkUsed, true);
        copy->WriteString(QxSettings::StoredPath(kRowCalEvent_LinkText), LinkText(index));
        QxSettings::Write(copy, kRowCalEvent_LinkTopicUID, LinkTopicUID(index));
    }
    FModified = true;
    return Count() - 1;
}

int TQxCalEvents::Delete(int index)
{
    TXMLTag *event = Event(index);
    if (!event)
        return -1;
    TXMLTag::Remove(event);
    FModified = true;
    if (Count() == 0)
        return -1;
    // Deleting row 3 selects row 2; deleting row 0 selects row 0 again, now the former second
    // event.
    return qMax(0, index - 1);
}

int TQxCalEvents::Move(int index, int delta)
{
    TXMLTag *event = Event(index);
    // The range check of Event also finds the ends of the list: row 0 with delta -1 asks for row
    // -1 and gets none.
    TXMLTag *other = Event(index + delta);
    if (!event || !other || delta == 0)
        return -1;
    FEventsTag->ExchangeTags(event, other);
    FModified = true;
    return index + delta;
}

void TQxCalEvents::Sort(bool latestFirst)
{
    // A stable sort: equal starts keep the order the user gave them. The events take the
    // places that events held among the element's children.
    TXMLTags events = FEventsTag->FindTags(kEvent);
    // Each start is read once into the key, not again at every comparison.
    QList<std::pair<TDateTime, TXMLTag *>> keyed;
    keyed.reserve(events.size());
    for (TXMLTag *event : std::as_const(events))
        keyed.append({QxSettings::Get(event, kRowCalEvent_Start), event});
    std::stable_sort(keyed.begin(), keyed.end(), [latestFirst](const auto &a, const auto &b) {
        // Both directions use a strict comparison. Negating "<" for the latest first would put
        // equal starts before each other, which breaks the ordering std::stable_sort requires.
        return latestFirst ? a.first > b.first : a.first < b.first;
    });
    qsizetype next = 0;
    // Taken by reference, so the pointers in the list are replaced. With children A, another
    // element, B and B sorting first, the result is B, the other element, A. This relies on
    // FindTags having returned exactly the direct children named "event"; otherwise next would run
    // out of step.
    for (TXMLTag *&child : FEventsTag->Children)
        if (child->Name() == kEvent)
            child = keyed.at(next++).second;
    FModified = true;
}

int TQxCalEvents::Import(const QString &fileName, int *skipped)
{
    const int added = ImportICSCal(fileName, FEventsTag, skipped);
    // A readable file that adds nothing returns 0 and still counts as a change; only a negative
    // result leaves the flag alone.
    if (added >= 0)
        FModified = true;
    return added;
}

bool TQxCalEvents::WriteBack()
{
    if (!FModified || !FTopic.FXMLData)
        return false;
    // The second argument makes the path when the topic has no events yet, which the constructor
    // avoids.
    TXMLTag *stored = FTopic.FXMLData->FindTag(kEventsPath, true);
    // Emptied first, so that events deleted in the copy do not survive in the topic. The content
    // then passes as XML text, leaving the private element with its own document.
    stored->Clear();
    static_cast<void>(stored->ParseXML(FEventsTag->GenerateXML()));
    FTopic.SetModified(true);
    // The copy and the topic now agree, so a second call without further changes writes nothing.
    FModified = false;
    return true;
}
