#pragma once

#include <QString>

class TXMLTag;
struct TQxPageRun;

// The body of a topic page or of a catalogue item's page: the content column with its banner,
// table of contents and paragraph rows on the 12-column grid, the side panel, the related
// products of a shop item, the comment and share bars, the design footer toolbar and the item
// pagination. Builds run.sBody.
void GeneratePageContent(TQxPageRun &run, TXMLTag *item);
// The paragraph's HTML with its grid classes, after a row break when it does not fit in what is
// left of the current row (run.nRowWidth).
QString PlaceBrickInRow(TQxPageRun &run, const TXMLTag *paragraph, const QString &html);
