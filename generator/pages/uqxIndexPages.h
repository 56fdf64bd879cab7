#pragma once

#include <QString>

class TXMLTag;
struct TQxPageRun;

// The pages that list other content: a catalogue index page, a group page and a calendar page.

// The kinds of page that show the topic's editable description above their content.
enum class TQxDescriptionKind { AlbumIndex, CatalogueIndex, Group, Calendar };
// The topic's description as an editable block on design pages; empty when there is none.
QString PageDescriptionBlock(TQxPageRun &run, TQxDescriptionKind kind);

// Index page run.nPageNum of a catalogue. Returns the page's title for the merge: empty when the
// catalogue has one index page.
QString GenerateCatalogueIndexPage(TQxPageRun &run);
// The page of a group: the cards of its topics (portal, blog or articles).
void GenerateGroupPage(TQxPageRun &run);
// The page of a calendar, with its events for the calendar script.
void GenerateCalendarPage(TQxPageRun &run);
// The link members of one calendar event's script object; empty when it has no link.
QString GenerateEventLink(TQxPageRun &run, TXMLTag *event);
