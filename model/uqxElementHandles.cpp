/*
 * Maps elements to numbers and back through two hashes that are filled and erased together, with a
 * third holding the field paths recorded per number. Handle gives a number out, Element resolves
 * the text that comes back, and ElementFreed drops the entries of an element that goes away. These
 * methods and Clear take FLock themselves; Number and Find expect it held, since locking this
 * QMutex twice in one thread deadlocks.
 */
#include "model/uqxElementHandles.h"

#include "SharedUni/sNKLog.h"

TQxElementHandles::TQxElementHandles()
{
    TXMLTag::Listen(this);
}

TQxElementHandles::~TQxElementHandles()
{
    TXMLTag::Unlisten(this);
}

quint32 TQxElementHandles::Number(const TXMLTag *element)
{
    auto it = FNumbers.constFind(element);
    if (it != FNumbers.constEnd())
        return it.value();
    // Incremented before use, so the first handle is "1" and "0" finds no element.
    const quint32 number = ++FLast;
    TXMLTag::Watch(element);
    FNumbers.insert(element, number);
    FElements.insert(number, element);
    return number;
}

QString TQxElementHandles::Handle(const TXMLTag *element)
{
    if (!element)
        return QString();
    const QMutexLocker lock(&FLock);
    return QString::number(Number(element));
}

QString TQxElementHandles::Handle(const TXMLTag *element, const QString &fieldPath)
{
    if (!element)
        return QString();
    const QMutexLocker lock(&FLock);
    const quint32 number = Number(element);
    // Paths add up: a later call with another path keeps the earlier ones valid.
    FFieldPaths[number].insert(fieldPath);
    return QString::number(number);
}

const TXMLTag *TQxElementHandles::Find(const TXMLTag *root, const QString &handle,
                                       quint32 &number) const
{
    bool ok = false;
    number = handle.toUInt(&ok);
    // Only the exact decimal form passes: "007" parses to 7, but "7" differs from it.
    if (!ok || !root || handle != QString::number(number))
        return nullptr;
    const TXMLTag *element = FElements.value(number);
    // The element is alive (freed ones are forgotten); it may still have left the document.
    return element && root->TagExists(element) ? element : nullptr;
}

TXMLTag *TQxElementHandles::Element(const TXMLTag *root, const QString &handle) const
{
    const QMutexLocker lock(&FLock);
    quint32 number = 0;
    const TXMLTag *element = Find(root, handle, number);
    if (!element && !handle.isEmpty())
        LogEvent(QStringLiteral("The design page named an unknown element handle"));
    return const_cast<TXMLTag *>(element);
}

TXMLTag *TQxElementHandles::Element(const TXMLTag *root, const QString &handle,
                                    const QString &fieldPath) const
{
    const QMutexLocker lock(&FLock);
    quint32 number = 0;
    const TXMLTag *element = Find(root, handle, number);
    if (element && FFieldPaths.value(number).contains(fieldPath))
        return const_cast<TXMLTag *>(element);
    LogEvent(
        QStringLiteral("The design page named a field that was not handed out with its element"));
    return nullptr;
}

void TQxElementHandles::Clear()
{
    const QMutexLocker lock(&FLock);
    // FLast stays: after "12" the next element gets "13", and an old "12" finds nothing.
    FNumbers.clear();
    FElements.clear();
    FFieldPaths.clear();
}

void TQxElementHandles::ElementFreed(const TXMLTag *element)
{
    const QMutexLocker lock(&FLock);
    const auto it = FNumbers.constFind(element);
    if (it == FNumbers.constEnd())
        return;
    // Both removals read the number through the iterator, so they come before the erase that
    // invalidates it.
    FElements.remove(it.value());
    FFieldPaths.remove(it.value());
    FNumbers.erase(it);
}
