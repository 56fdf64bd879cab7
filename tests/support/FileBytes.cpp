/*
 * Writes, reads and fingerprints files byte for byte for the tests; the folder listing reads each
 * file through ReadBytes(), so an unreadable one still gets a line.
 */
#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

void WriteBytes(const QString &fileName, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(fileName).path());
    QFile file(fileName);
    // ASSERT_* leaves only this function; the caller goes on unless it checks for the failure
    // itself.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray ReadBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList FileTree(const QString &dir)
{
    const QString root = QDir(dir).absolutePath() + u'/';
    QStringList result;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        result
            << path.mid(root.size()) + u'=' +
                   QString::fromLatin1(
                       QCryptographicHash::hash(ReadBytes(path), QCryptographicHash::Md5).toHex());
    }
    // QDirIterator promises no order, so two listings can be compared only once sorted.
    result.sort();
    return result;
}
