#pragma once

// The timeline object of a paragraph: events down a vertical line, as panels on either side
// with a bubble on the line, or as milestones across it. The list is styled by the timeline
// style sheets, which the page generator adds to the pages that show one.

#include <QDateTime>
#include <QString>

class TQxGenerator;
class TQxTopic;
class TXMLTag;

// The "timeline" element as a list; in design mode each event gets an edit button. No object
// width.
QString BrickVal_GenerateTimeline(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal,
                                  QString &objW);

// The value of a field of the sample event at index (from 0) with which the editors fill a new
// timeline: "text", "date" (as the children of a stored date, around now), "display_date",
// "type" and "title"; empty for any other field.
QString GetTimelineSample(const QString &field, int index,
                          const QDateTime &now = QDateTime::currentDateTime());
