/*
 * Lays and reads the shop's data files in the guarded form its scripts use. Orders go through
 * WriteStoredOrder and StoredOrder, which build the file names and leave the guard line and the
 * choice between the two forms to ReadHostDataFile and WriteHostDataFile.
 */
#include "support/ShopDataFiles.h"

#include "generator/site/uqxISFiles.h"

#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

void WriteStoredOrder(const QString &dataFolder, const QJsonObject &order,
                      const QJsonObject &listed)
{
    const QString folder = QDir::cleanPath(dataFolder) + u'/';
    QDir().mkpath(folder);
    WriteHostDataFile(folder + QStringLiteral("order-") +
                          order.value(QStringLiteral("oid")).toString() + QStringLiteral(".txt"),
                      QJsonDocument(order).toJson(QJsonDocument::Compact));
    // The list is read whole and rewritten with one more line, as the guard line belongs at its
    // head; a missing list reads as empty, so the first order starts it. Compact JSON holds no
    // line break, which keeps each order to one line.
    WriteHostDataFile(folder + QStringLiteral("orders.txt"),
                      ReadHostDataFile(folder + QStringLiteral("orders.txt")) +
                          QJsonDocument(listed).toJson(QJsonDocument::Compact) + "\n");
}

QJsonObject StoredOrder(const QString &dataFolder, const QString &oid)
{
    return QJsonDocument::fromJson(ReadHostDataFile(QDir::cleanPath(dataFolder) +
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

QByteArray ReadHostDataFile(const QString &path)
{
    if (QFileInfo(path + QStringLiteral(".php")).isFile()) {
        const QByteArray stored = ReadBytes(path + QStringLiteral(".php"));
        // The guarded file wins, except when it is empty and a plain one exists: then the plain
        // one is read.
        if (!stored.isEmpty() || !QFileInfo(path).isFile())
            return ISUnguardedData(stored);
    }
    return QFileInfo(path).isFile() ? ReadBytes(path) : QByteArray();
}

void WriteHostDataFile(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    WriteBytes(path + QStringLiteral(".php"), ISGuardedData(text));
    // Removing the plain form leaves one copy, so an old text cannot be read in place of the new.
    QFile::remove(path);
}

bool HostDataFileExists(const QString &path)
{
    return QFileInfo(path + QStringLiteral(".php")).isFile() || QFileInfo(path).isFile();
}
