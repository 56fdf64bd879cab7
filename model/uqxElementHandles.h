#pragma once

#include <QHash>
#include <QString>

class TXMLTag;

// The handles by which the design page names elements of the site document ("data-pbv",
// "data-xmltagref", the argument of toolbar commands): small numbers handed out on first demand,
// never memory addresses, which a page must not learn and must not be able to forge. A number
// that comes back from the page leads to its element only while that element is still in the
// document.
class TQxElementHandles
{
public:
    // The handle of an element as decimal text; the same element keeps its number, and no two
    // elements share one. The empty text for no element.
    QString Handle(const TXMLTag *element);
    // The element behind a handle text, or null when the text is no handle given out, or when its
    // element has left the document (root).
    TXMLTag *Element(const TXMLTag *root, const QString &handle) const;
    // Forgets every handle (the document was replaced); numbers are not given out again.
    void Clear();

private:
    QHash<const TXMLTag *, quint32> FNumbers;
    QHash<quint32, const TXMLTag *> FElements;
    quint32 FLast = 0;
};
