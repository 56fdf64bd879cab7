#pragma once

#include "SharedUni/sNKXML.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>

// The handles by which the design page names elements of the site document ("data-pbv",
// "data-xmltagref", the argument of toolbar commands): small numbers handed out on first demand,
// never memory addresses, which a page must not learn and must not be able to forge. A number
// that comes back from the page leads to its element only while that element is still in the
// document; a freed element is forgotten at once, so that a new element given its memory never
// answers the old element's handle.
class TQxElementHandles : private TXMLFreeListener
{
public:
    TQxElementHandles();
    ~TQxElementHandles() override;
    TQxElementHandles(const TQxElementHandles &) = delete;
    TQxElementHandles &operator=(const TQxElementHandles &) = delete;

    // The handle of an element as decimal text; the same element keeps its number, and no two
    // elements share one. The empty text for no element. With a field path (the value an
    // editable field of the page edits), the path is recorded with the handle.
    QString Handle(const TXMLTag *element);
    QString Handle(const TXMLTag *element, const QString &fieldPath);
    // The element behind a handle text, or null when the text is no handle given out, or when its
    // element has left the document (root). With a field path: null also when that path was not
    // handed out with this handle, so that a page cannot aim a field at another element's values.
    TXMLTag *Element(const TXMLTag *root, const QString &handle) const;
    TXMLTag *Element(const TXMLTag *root, const QString &handle, const QString &fieldPath) const;
    // Forgets every handle (the document was replaced); numbers are not given out again.
    void Clear();

private:
    void ElementFreed(const TXMLTag *element) override;
    quint32 Number(const TXMLTag *element);
    const TXMLTag *Find(const TXMLTag *root, const QString &handle, quint32 &number) const;

    // Elements are freed on whatever thread frees them.
    mutable QMutex FLock;
    QHash<const TXMLTag *, quint32> FNumbers;
    QHash<quint32, const TXMLTag *> FElements;
    QHash<quint32, QSet<QString>> FFieldPaths;
    quint32 FLast = 0;
};
