#include "model/uqxElementHandles.h"

#include "SharedUni/sNKXML.h"

QString TQxElementHandles::Handle(const TXMLTag *element)
{
    if (!element)
        return QString();
    auto it = FNumbers.constFind(element);
    if (it != FNumbers.constEnd())
        return QString::number(it.value());
    const quint32 number = ++FLast;
    FNumbers.insert(element, number);
    FElements.insert(number, element);
    return QString::number(number);
}

TXMLTag *TQxElementHandles::Element(const TXMLTag *root, const QString &handle) const
{
    bool ok = false;
    const quint32 number = handle.toUInt(&ok);
    if (!ok || !root || handle != QString::number(number))
        return nullptr;
    const TXMLTag *element = FElements.value(number);
    // The address is only compared, never followed, until the document is seen to hold it.
    if (!element || !root->TagExists(element))
        return nullptr;
    return const_cast<TXMLTag *>(element);
}

void TQxElementHandles::Clear()
{
    FNumbers.clear();
    FElements.clear();
}
