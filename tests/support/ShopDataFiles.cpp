#include "support/ShopDataFiles.h"

#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>

void WriteStoredOrder(const QString &dataFolder, const QJsonObject &order,
                      const QJsonObject &listed)
{
    const QString folder = QDir::cleanPath(dataFolder) + u'/';
    QDir().mkpath(folder);
    WriteBytes(folder + QStringLiteral("order-") + order.value(QStringLiteral("oid")).toString() +
                   QStringLiteral(".txt"),
               QJsonDocument(order).toJson(QJsonDocument::Compact));
    QFile list(folder + QStringLiteral("orders.txt"));
    ASSERT_TRUE(list.open(QIODevice::Append)) << list.fileName().toStdString();
    list.write(QJsonDocument(listed).toJson(QJsonDocument::Compact) + "\n");
}

QJsonObject StoredOrder(const QString &dataFolder, const QString &oid)
{
    return QJsonDocument::fromJson(ReadBytes(QDir::cleanPath(dataFolder) +
                                             QStringLiteral("/order-") + oid +
                                             QStringLiteral(".txt")))
        .object();
}

QString PurchaseFileName(const QString &order, const QString &file)
{
    const QByteArray hash = QCryptographicHash::hash(file.toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("p-") + order + u'-' + QString::fromLatin1(hash.toHex().left(16)) +
           QStringLiteral(".ini");
}
