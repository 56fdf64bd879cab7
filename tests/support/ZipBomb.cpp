/*
 * Builds deflated zip files byte by byte, and swaps the hook that tells an extraction how much
 * disk space is free. An entry's stream is its own data, then one compressed mebibyte of zeros
 * appended as often as asked, then a final block; its CRC is combined from the pieces in the same
 * order. Local headers with their data grow in one buffer and directory records in another, and
 * the two are joined at the end.
 */
#include "support/ZipBomb.h"

#include "SharedUni/sNKZipUnzip.h"

#include "support/FileBytes.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <QStringList>

#include <utility>

// Raw deflate of the bytes, ended by a full flush: byte-aligned, and referring to nothing before
// it, so that it may be followed by any other such piece.
static QByteArray DeflatePiece(const QByteArray &bytes)
{
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY), Z_OK);
    // The 64 spare bytes leave room for the empty stored block that a full flush appends; if the
    // output filled up, the flush would be incomplete and the piece could not be joined to
    // another.
    QByteArray out(int(deflateBound(&stream, uLong(bytes.size()))) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&stream, Z_FULL_FLUSH), Z_OK);
    EXPECT_EQ(stream.avail_in, 0u);
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

static void AppendLe(QByteArray &bytes, quint32 value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.append(char((value >> (8 * i)) & 0xFF));
}

void WriteBombArchive(const QString &fileName, const QList<TBombEntry> &entries)
{
    const QByteArray mebibyte(1 << 20, '\0');
    const QByteArray zeroPiece = DeflatePiece(mebibyte);
    const uLong zeroCrc =
        crc32(0L, reinterpret_cast<const Bytef *>(mebibyte.constData()), uInt(mebibyte.size()));
    // The last block of a stream: final, fixed codes, nothing but its end code.
    const QByteArray lastBlock("\x03\x00", 2);

    QByteArray archive;
    QByteArray directory;
    for (const TBombEntry &entry : entries) {
        QByteArray data = DeflatePiece(entry.data);
        uLong crc = crc32(0L, reinterpret_cast<const Bytef *>(entry.data.constData()),
                          uInt(entry.data.size()));
        for (int i = 0; i < entry.zeroMiB; ++i) {
            data += zeroPiece;
            // Derives the CRC of the joined bytes from the two CRCs and the second length, so the
            // zeros are not hashed again.
            crc = crc32_combine(crc, zeroCrc, z_off_t(mebibyte.size()));
        }
        data += lastBlock;
        // An entry of 200 MiB without data of its own gives 200 * 1048576 = 209715200. The size
        // field has four bytes, hence the limit checked next.
        const qint64 size = entry.data.size() + qint64(entry.zeroMiB) * mebibyte.size();
        EXPECT_LT(size, qint64(1) << 32) << "no Zip64 records";

        // Version 2.0, no flags, deflate, 1 January 1980, CRC, sizes, name length, no extra.
        QByteArray common;
        AppendLe(common, 20, 2);
        AppendLe(common, 0, 2);
        AppendLe(common, 8, 2);
        AppendLe(common, 0, 2);
        AppendLe(common, 0x21, 2);
        AppendLe(common, quint32(crc), 4);
        AppendLe(common, quint32(data.size()), 4);
        AppendLe(common, quint32(size), 4);
        AppendLe(common, quint32(entry.name.size()), 2);
        AppendLe(common, 0, 2);

        directory += QByteArray("PK\x01\x02", 4);
        AppendLe(directory, 20, 2);
        directory += common;
        AppendLe(directory, 0, 2); // comment length
        AppendLe(directory, 0, 2); // disk
        AppendLe(directory, 0, 2); // internal attributes
        AppendLe(directory, 0, 4); // external attributes
        // The offset of this entry's local header, so it has to be taken before the archive grows
        // below; the first entry gets 0.
        AppendLe(directory, quint32(archive.size()), 4);
        directory += entry.name;

        archive += QByteArray("PK\x03\x04", 4);
        archive += common;
        archive += entry.name;
        archive += data;
    }
    const auto directoryOffset = quint32(archive.size());
    archive += directory;
    archive += QByteArray("PK\x05\x06", 4);
    AppendLe(archive, 0, 2);
    AppendLe(archive, 0, 2);
    AppendLe(archive, quint32(entries.size()), 2);
    AppendLe(archive, quint32(entries.size()), 2);
    AppendLe(archive, quint32(directory.size()), 4);
    AppendLe(archive, directoryOffset, 4);
    AppendLe(archive, 0, 2);
    WriteBytes(fileName, archive);
}

QList<TBombEntry> BombEntries()
{
    return {{"zeros-1.bin", {}, 200}, {"zeros-2.bin", {}, 200}, {"zeros-3.bin", {}, 200}};
}

// Installs the hook and keeps the earlier one in one step. The hook holds this object's address,
// so nested objects must end in reverse order, or a hook pointing to a dead object would be put
// back.
ScopedFreeSpace::ScopedFreeSpace(qint64 bytes)
    : m_saved(std::exchange(UnzipFreeSpaceHook, [this, bytes](const QString &folder) {
        askedFolders.append(folder);
        return bytes;
    }))
{}

ScopedFreeSpace::~ScopedFreeSpace()
{
    UnzipFreeSpaceHook = std::move(m_saved);
}
