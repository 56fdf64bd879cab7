#pragma once

// The data files the shop's server scripts keep on the host, as a test lays or reads them.

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// An order as the order receiver stores it in its data folder ("_iserv/qxsc/data/" of a
// publication, made when missing): the order in its file "order-<oid>.txt", and listed, its line
// of the list "orders.txt".
void WriteStoredOrder(const QString &dataFolder, const QJsonObject &order,
                      const QJsonObject &listed);
// The order of that number as it is stored there; empty when it is missing.
QJsonObject StoredOrder(const QString &dataFolder, const QString &oid);
// The name of the download script's record of a purchase: "p-<order>-<h>.ini", h the first 16 hex
// digits of the SHA-256 of the file's name.
QString PurchaseFileName(const QString &order, const QString &file);

// The text of a service's data file of the publication as the scripts read it: path names the
// file as the scripts do ("_iserv/qxsc/data/orders.txt"); the scripts keep it as "<path>.php"
// behind a guard line, or under path itself when an earlier version wrote it. Empty when missing.
QByteArray ReadHostDataFile(const QString &path);
// Writes a data file in the form the scripts write it ("<path>.php" behind the guard line).
void WriteHostDataFile(const QString &path, const QByteArray &text);
// True when the data file exists in either form.
bool HostDataFileExists(const QString &path);
