#pragma once

// Reading and writing whole text files.

#include "SharedUni/sNKCodePages.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

// The text of a file, its line breaks (CR LF, lone LF, lone CR) made CR LF and the line break
// after the last line dropped. The empty text when the file does not exist; throws
// std::runtime_error when it exists but cannot be read. Auto: the byte-order mark decides,
// else UTF-8 when the bytes are valid UTF-8, else ANSI.
QString ReadTextFileEnc(const QString &fileName, TEncoding encoding = TEncoding::Auto);
QString ReadTextFile(const QString &fileName);

// Writes the text, unchanged, to the file in the encoding, with the encoding's byte-order mark
// when asked. Auto and ANSI write Windows-1252 (which has no mark); a text whose Windows-1252
// bytes would read back as other text (they start like a mark or form valid UTF-8) is written as
// UTF-8 with a mark, and one with a character outside the code page as UTF-8 without a mark
// (unless the text starts with U+FEFF): either way ReadTextFile gives back the same text.
// The write goes to a temporary file that replaces the file only when complete, so a failed
// write leaves the previous file untouched. Returns false on any failure; never throws.
bool WriteTextFileEnc(const QString &fileName, const QString &text,
                      TEncoding encoding = TEncoding::Auto, bool byteOrderMark = false);
bool WriteTextFile(const QString &fileName, const QString &text);
bool WriteUTF8TextFile(const QString &fileName, const QString &text, bool byteOrderMark);

// Replaces a file's content with the bytes, atomically as above. The folder must exist. A file
// that can be made again (a generated page) need not wait for the disk: without durable, readers
// still see the old file or the new one whole, but a power cut may lose the new one. A file in a
// remade folder (below) never waits.
bool WriteFileAtomically(const QString &fileName, QByteArrayView bytes, bool durable = true);

// Folders whose every file the program makes again from the user's data when it is missing or
// stale: a site's build output, the working copy of its theme. Atomic writes beneath one do not
// wait for the disk: a reader still sees the old file or the new one whole, and a power cut may
// cost a file that the next build makes again, never the user's work. A folder is remade while
// an object that names it lives; objects may name the same folder, from any thread.
class TRemadeFolders
{
public:
    TRemadeFolders() = default;
    explicit TRemadeFolders(const QStringList &folders);
    ~TRemadeFolders();
    TRemadeFolders(const TRemadeFolders &) = delete;
    TRemadeFolders &operator=(const TRemadeFolders &) = delete;

    // An empty name is no folder and is passed over.
    void Add(const QString &folder);
    void Clear();

private:
    QStringList FFolders;
};

// True when the file lies in a folder that is remade now.
bool IsInRemadeFolder(const QString &fileName);

// Writes a file's new content in pieces into a temporary file beside it, which replaces the file
// only on Commit, after the content reached the disk; anything else (a failed write, Cancel,
// destruction) leaves the previous file untouched. Every short write counts as a failure.
// (QSaveFile is not used: it reports success after a short write on a full disk.)
class TAtomicFileWriter
{
public:
    explicit TAtomicFileWriter(const QString &fileName);
    ~TAtomicFileWriter();
    TAtomicFileWriter(const TAtomicFileWriter &) = delete;
    TAtomicFileWriter &operator=(const TAtomicFileWriter &) = delete;

    bool Open();
    bool Write(QByteArrayView bytes);
    // The permissions of the new file (by default a replaced file keeps its own, a new one gets
    // what the umask allows) and its modification time (by default the time of the write).
    void SetPermissions(unsigned mode);
    void SetModificationTime(const QDateTime &time);
    // Commit without waiting for the disk (see WriteFileAtomically); a file in a remade folder
    // never waits.
    void SetDurable(bool durable) { FDurable = durable; }
    bool Commit();
    void Cancel();
    QString ErrorString() const { return FError; }

private:
    bool Fail();

    QString FFileName;
    QByteArray FFinalPath;
    QByteArray FTempPath;
    int FHandle = -1;
    qint64 FWritten = 0;
    int FMode = -1;
    QDateTime FModified;
    bool FDurable = true;
    // Whether this write waits for the disk, as Open found it.
    bool FSync = true;
    QString FError;
};

// True when the file name is one TAtomicFileWriter gives its temporary files: the target's name,
// a dot, a random 64-bit number in lower-case base 36 and ".tmp". Such a file outlives only a
// write that was killed before its rename. Numbers of fewer than ten digits, which the writer
// draws about once in 180,000 files, are not taken: short parts are what people call copies of
// their own ("site13.xml.old.tmp").
bool IsAtomicWriteLeftover(const QString &fileName);

// The raw bytes of a file; empty when it does not exist; throws std::runtime_error when it
// exists but cannot be read.
QByteArray ReadFileBytes(const QString &fileName);

// The bytes of a file that is read once from front to back, as a parser reads a document: mapped
// where the file is a regular one on a local file system, so that the pages already read need not
// stay in memory while the rest is read; any other file (empty, no regular file, or on a network
// or user-space file system, which may change under the mapping at any time) is read whole. Empty
// when the file does not exist; throws std::runtime_error when it exists but cannot be read, and
// when it changes while it is read. The bytes stay readable, from any place, for as long
// as the object lives. A mapped file that another program shrinks does not end the process: the
// part cut off reads as zero bytes, and the next Release or the end of ReadReleasing throws.
class TFileBytes
{
public:
    explicit TFileBytes(const QString &fileName);
    ~TFileBytes();
    TFileBytes(const TFileBytes &) = delete;
    TFileBytes &operator=(const TFileBytes &) = delete;

    QByteArrayView Bytes() const;
    bool Mapped() const { return FMap != nullptr; }
    // Gives the memory of the mapped pages back to the system; a page read again comes back from
    // the file. Then throws std::runtime_error when the file is no longer the one mapped (it
    // shrank, grew or was written), so that a caller never takes what it read for the file. Nothing
    // for a file read whole.
    void Release() const;
    // Runs Read, which reads the bytes; meanwhile each reader that calls GiveBackPagesRead gives
    // back the pages it has passed. At the end all the mapped pages go back and the file is
    // checked as by Release (unless Read threw, whose exception is passed on).
    void ReadReleasing(const std::function<void()> &Read) const;

private:
    void CheckUnchanged() const;

    QString FFileName;
    qint64 FModified = 0;
    void *FMap = nullptr;
    qsizetype FSize = 0;
    int FHandle = -1;
    int FSlot = -1;
    QByteArray FRead;
};

// Gives back the memory of the pages that lie wholly in [from, to) when they are pages of a file
// being read by TFileBytes::ReadReleasing; nothing for any other memory. A reader calls it for
// the bytes it has passed, every few MB: a page read again comes back from the file.
void GiveBackPagesRead(const void *from, const void *to);

// Makes every line break of a text CR LF (lone LF and lone CR included) and drops the line
// break after the last line, as a text read from a file is given to the program.
QString NormalizeLineBreaks(QString text);

// The same as NormalizeLineBreaks(DecodeText(bytes, encoding)), in one pass for UTF-8.
QString DecodeTextLines(QByteArrayView bytes, TEncoding encoding);

// True when DecodeTextLines decodes these bytes (after a UTF-8 byte-order mark) as UTF-8 in its
// own pass: no truncated or stray sequence, overlong form, surrogate or code beyond U+10FFFF.
bool IsStrictUTF8(QByteArrayView bytes);

// The text of UTF-8 bytes with every line break made CR LF (the last one kept), as a piece of a
// text that DecodeTextLines gives; false, and `text` undefined, for bytes that are no UTF-8. The
// memory of `text` is reused when it is not shared.
bool DecodeUTF8Lines(QByteArrayView bytes, QString &text);
