#pragma once

#include <QString>

class TQxTopic;
class TXMLTag;

// The item whose paragraphs fill the rows of the topic's design page: a page's first item, a
// catalogue's current item; null for any other topic and for a catalogue without a current item.
// A page that has no item is given its first one.
const TXMLTag *LayoutItem(TQxTopic &topic, const TXMLTag *current);

// The script that lays out the rows of the live design page from the item's paragraphs, as the
// page generator fills them: 12 columns a row, panels in the sidebar and out of the rows. The
// paragraphs reach the script as a JSON literal (uids, widths, offsets). With reloadIfMissing,
// a paragraph that the page lacks reloads it instead.
QString LayoutScript(TQxTopic &topic, const TXMLTag *item, bool reloadIfMissing);
