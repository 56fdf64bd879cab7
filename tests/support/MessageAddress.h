#pragma once

#include <QByteArray>
#include <QString>

#include <algorithm>

// The HTML a message-page address ("<page>?<message backwards>$<code>") carries: the message
// turned forwards, base64-decoded, read as UTF-8; empty when the address holds no message.
inline QString MessageOfAddress(const QString &address)
{
    QByteArray message = address.section(u'?', 1).section(u'$', 0, 0).toLatin1();
    std::reverse(message.begin(), message.end());
    return QString::fromUtf8(QByteArray::fromBase64(message));
}
