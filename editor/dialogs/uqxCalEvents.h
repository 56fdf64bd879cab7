#pragma once

// The events of a calendar topic as its events dialog edits them: a private copy of the topic's
// "events" element that goes back into the topic only when the user keeps the changes.

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKXML.h"

#include <QList>
#include <QString>

class TQxSite;
class TQxTopic;

// The colour an event's "color" value is drawn in ("#999999" for "default" and any value it
// does not know).
QString CalEventColor(const QString &value);

// The topics an event may link to, in list order: every topic of the topic's site but the topic
// itself and the external links.
QList<TQxTopic *> CalEventTargets(const TQxTopic &topic);

class TQxCalEvents
{
public:
    // Copies the topic's events; a topic without them adds nothing to its document.
    explicit TQxCalEvents(TQxTopic &topic);

    TQxTopic &Topic() const { return FTopic; }
    TQxSite &Site() const;
    // The private "events" element.
    TXMLTag *Events() const { return FEventsTag; }
    int Count() const;
    // The event at that row; none out of range.
    TXMLTag *Event(int index) const;

    // Set by every change; WriteBack writes only then.
    bool Modified() const { return FModified; }
    void SetModified() { FModified = true; }

    // The values of an event, with the defaults its readers use.
    TDateTime Start(int index) const;
    TDateTime End(int index) const;
    QString Days(int index) const;
    QString Color(int index) const;
    QString Summary(int index) const;
    QString Description(int index) const;
    bool LinkUsed(int index) const;
    // The text of the language being edited; the site's "Display text continuation prompt"
    // without one.
    QString LinkText(int index) const;
    QString LinkTopicUID(int index) const;
    // The row's dates as the list shows them: the start, or start + " > " + end when they read
    // differently (the topic's date format "yyyy-mm-dd").
    QString RowDates(int index) const;

    // Writes the start; an end before it becomes the start too (true then).
    bool SetStart(int index, TDateTime value);
    // The end is taken as given: the user sets it after the start.
    void SetEnd(int index, TDateTime value);
    void SetDays(int index, const QString &days);
    void SetSummary(int index, const QString &text);
    void SetDescription(int index, const QString &text);
    void SetColor(int index, const QString &color);
    // On: "link.used", the text of the language being edited and, when given, the target. Off:
    // the whole "link" element goes.
    void SetLink(int index, bool used, const QString &text, const QString &topicUid);

    // Appends an event of today's moment (now), every day, grey, with the translated summary
    // and description; its row.
    int AddNew(TDateTime now);
    // Appends a copy of the event (the texts of the language being edited, under the main
    // language's keys); its row, or -1 for none.
    int Duplicate(int index);
    // Removes the event; the row to select afterwards (the one before, the first when the first
    // went), -1 when no event is left or none was removed.
    int Delete(int index);
    // Swaps the event with its neighbour (delta -1 up, +1 down); its new row, or -1 when it is
    // at that end already.
    int Move(int index, int delta);
    // Orders the events by start, the latest first or the earliest first; equal starts keep their
    // order.
    void Sort(bool latestFirst);
    // Appends the dated events of an iCalendar file; the number added (-1 when the file cannot
    // be read) and in *skipped those left out for want of a start.
    int Import(const QString &fileName, int *skipped);

    // When modified: replaces the topic's events by the copy and marks the topic and its site
    // modified; true then. Else nothing.
    bool WriteBack();

private:
    TQxTopic &FTopic;
    TXMLParser FDocument;
    TXMLTag *FEventsTag = nullptr;
    bool FModified = false;
};
