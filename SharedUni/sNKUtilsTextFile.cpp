#include "SharedUni/sNKUtilsTextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

// Creates a new temporary file beside `finalPath`; the mode 0666 lets the umask decide a new
// file's permissions, as for any file the program creates.
static int createTempBeside(const QByteArray &finalPath, QByteArray *tempPath)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        *tempPath = finalPath + '.' +
                    QByteArray::number(QRandomGenerator::global()->generate64(), 36) + ".tmp";
        const int fd = ::open(tempPath->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

QByteArray ReadFileBytes(const QString &fileName)
{
    QFile file(fileName);
    if (!QFileInfo::exists(fileName))
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot open file \"%1\". %2")
                                     .arg(fileName, file.errorString())
                                     .toStdString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw std::runtime_error(QStringLiteral("Cannot read file \"%1\". %2")
                                     .arg(fileName, file.errorString())
                                     .toStdString());
    return bytes;
}

QString NormalizeLineBreaks(QString text)
{
    // Most files already use CR LF throughout: then only the final break is to go.
    const qsizetype size = text.size();
    const QChar *data = text.constData();
    qsizetype firstOdd = -1;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i].unicode();
        if (c > u'\r')
            continue;
        if (c == u'\r' && i + 1 < size && data[i + 1] == u'\n') {
            ++i;
        } else if (c == u'\r' || c == u'\n') {
            firstOdd = i;
            break;
        }
    }
    if (firstOdd >= 0) {
        QString result;
        result.reserve(size + size / 16);
        result.append(data, firstOdd);
        for (qsizetype i = firstOdd; i < size; ++i) {
            const QChar c = data[i];
            if (c == u'\r') {
                if (i + 1 < size && data[i + 1] == u'\n')
                    ++i;
                result += QLatin1StringView("\r\n");
            } else if (c == u'\n') {
                result += QLatin1StringView("\r\n");
            } else {
                result += c;
            }
        }
        text = std::move(result);
    }
    if (text.endsWith(QLatin1StringView("\r\n")))
        text.chop(2);
    return text;
}

QString ReadTextFileEnc(const QString &fileName, TEncoding encoding)
{
    return NormalizeLineBreaks(DecodeText(ReadFileBytes(fileName), encoding));
}

QString ReadTextFile(const QString &fileName)
{
    return ReadTextFileEnc(fileName, TEncoding::Auto);
}

// Writes everything or reports failure: a short write (a full disk, a size limit) is a failure.
static bool writeAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

bool WriteFileAtomically(const QString &fileName, QByteArrayView bytes)
{
    // The new content goes to a temporary file beside the target, reaches the disk, and only
    // then replaces the target by a rename: a failed write must not leave a half-written file.
    // (QSaveFile is not used: it reports success after a short write on a full disk.)
    const QFileInfo target(fileName);
    if (target.isDir() || !target.dir().exists())
        return false;
    // Writing through a link replaces the file it points to, not the link.
    const QString finalPath =
        target.isSymLink() ? target.canonicalFilePath() : target.absoluteFilePath();
    if (finalPath.isEmpty())
        return false;
    const QByteArray nativePath = QFile::encodeName(finalPath);
    QByteArray tempPath;
    const int fd = createTempBeside(nativePath, &tempPath);
    if (fd < 0)
        return false;

    bool ok = writeAll(fd, bytes.data(), bytes.size());
    // A replaced file keeps its permissions.
    struct stat existing
    {};
    if (ok && ::stat(nativePath.constData(), &existing) == 0)
        ok = ::fchmod(fd, existing.st_mode & 07777) == 0;
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok)
        ok = ::rename(tempPath.constData(), nativePath.constData()) == 0;
    if (!ok) {
        ::unlink(tempPath.constData());
        return false;
    }
    // Make the rename itself durable.
    const int dirFd =
        ::open(QFile::encodeName(target.absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

bool WriteTextFileEnc(const QString &fileName, const QString &text, TEncoding encoding,
                      bool byteOrderMark)
{
    const TEncoding written = WritableEncoding(text, encoding);
    QByteArray bytes;
    // A text that had to leave the ANSI code page is written without a mark: generated server
    // scripts and .htaccess files must not start with one, and every reader of ours recognises
    // UTF-8 without it.
    if (byteOrderMark && written == encoding)
        bytes = ByteOrderMark(written);
    bytes += EncodeText(text, written);
    return WriteFileAtomically(fileName, bytes);
}

bool WriteTextFile(const QString &fileName, const QString &text)
{
    return WriteTextFileEnc(fileName, text, TEncoding::ANSI, false);
}

bool WriteUTF8TextFile(const QString &fileName, const QString &text, bool byteOrderMark)
{
    return WriteTextFileEnc(fileName, text, TEncoding::UTF8, byteOrderMark);
}
