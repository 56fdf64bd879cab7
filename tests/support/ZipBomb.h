#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>

// One entry of a hand-built archive: its bytes, then that many mebibytes of zeros.
struct TBombEntry
{
    QByteArray name;
    QByteArray data;
    int zeroMiB = 0;
};

// Writes a deflated archive whose entries declare their true sizes and CRCs. A mebibyte of zeros
// deflates to about a kilobyte, and its compressed block is repeated rather than compressed
// again, so an archive of a few hundred kilobytes that unpacks to hundreds of megabytes is built
// in a few milliseconds.
void WriteBombArchive(const QString &fileName, const QList<TBombEntry> &entries);

// Three entries of 200 MiB of zeros: about 600 KB that unpack to 629 MB.
QList<TBombEntry> BombEntries();

// Makes every extraction see `bytes` free on its destination's file system while it lives, and
// records the folders it was asked about.
class ScopedFreeSpace
{
public:
    explicit ScopedFreeSpace(qint64 bytes);
    ~ScopedFreeSpace();
    ScopedFreeSpace(const ScopedFreeSpace &) = delete;
    ScopedFreeSpace &operator=(const ScopedFreeSpace &) = delete;

    QStringList askedFolders;

private:
    std::function<qint64(const QString &)> m_saved;
};
