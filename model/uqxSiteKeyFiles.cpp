// The files of the site's keys in its data folder: the writer every key file goes through, and
// the site secret that server scripts share with the program.
#include "model/uqxSiteKeyFiles.h"

#include "SharedUni/sNKLog.h"
#include "model/uqxSite.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

static const char *const SiteSecretFileName = "site_secret.key";
// The secret's size in bytes; the file holds it as twice as many hex digits.
static constexpr int SiteSecretSize = 32;

QString WriteSiteKeyFile(const QString &fileName, const QByteArray &bytes, mode_t mode)
{
    const QByteArray finalPath = QFile::encodeName(fileName);
    QByteArray tempPath;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        tempPath = finalPath + '.' +
                   QByteArray::number(QRandomGenerator::global()->generate64(), 36) + ".tmp";
        fd = ::open(tempPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    const auto fail = [&]() {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        ::unlink(tempPath.constData());
        return reason;
    };
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return fail();
        done += written;
    }
    if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0)
        return fail();
    const int handle = fd;
    fd = -1;
    if (::close(handle) != 0 || ::rename(tempPath.constData(), finalPath.constData()) != 0)
        return fail();
    return QString();
}

static QString systemReason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The secret stored in fileName; empty when the file is missing (missing set), cannot be read or
// holds anything but the secret's hex digits (reason set). A file that others may read is made
// its owner's alone again: a restore or a copy by hand may have widened its mode.
static QByteArray readSecretFile(const QString &fileName, bool &missing, QString &reason)
{
    missing = false;
    const QByteArray path = QFile::encodeName(fileName);
    // A link in the secret's place is no secret of this site: it is replaced, not followed.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        missing = errno == ENOENT;
        reason = systemReason();
        return QByteArray();
    }
    struct stat info
    {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 077) != 0)
        ::fchmod(fd, 0600);
    // One byte more than a secret holds tells a longer file from a whole one.
    std::array<char, SiteSecretSize * 2 + 1> text{};
    qsizetype size = 0;
    while (size < qsizetype(text.size())) {
        const ssize_t got = ::read(fd, text.data() + size, text.size() - size_t(size));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            reason = systemReason();
            ::close(fd);
            return QByteArray();
        }
        if (got == 0)
            break;
        size += got;
    }
    ::close(fd);
    const QByteArray hex(text.data(), size);
    const bool allHex = std::all_of(hex.begin(), hex.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
    if (hex.size() != SiteSecretSize * 2 || !allHex) {
        reason = QStringLiteral("it does not hold %1 hex digits").arg(SiteSecretSize * 2);
        return QByteArray();
    }
    return QByteArray::fromHex(hex);
}

QByteArray TQxSite::SiteSecret() const
{
    if (!FSiteSecret.isEmpty())
        return FSiteSecret;

    const QString fileName = FDirData + QLatin1String(SiteSecretFileName);
    bool missing = false;
    QString reason;
    QByteArray secret = readSecretFile(fileName, missing, reason);
    if (secret.isEmpty()) {
        if (!missing)
            LogEvent(QStringLiteral("The site secret %1 is replaced by a new one: %2")
                         .arg(fileName, reason));
        // Only the system's source: the secret keys the check codes that server scripts trust.
        std::array<quint32, SiteSecretSize / sizeof(quint32)> words{};
        QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
        secret = QByteArray(reinterpret_cast<const char *>(words.data()), SiteSecretSize);
        QDir().mkpath(FDirData);
        const QString error = WriteSiteKeyFile(fileName, secret.toHex(), 0600);
        // Kept for this session all the same: its addresses at least agree with each other.
        if (!error.isEmpty())
            LogEvent(
                QStringLiteral("The site secret cannot be written to %1: %2").arg(fileName, error));
    }
    FSiteSecret = secret;
    return FSiteSecret;
}

QString TQxSite::SiteSecretHex() const
{
    return QString::fromLatin1(SiteSecret().toHex());
}

QString TQxSite::CounterCode(const QString &prefix, const QString &text) const
{
    return QString::fromLatin1(QMessageAuthenticationCode::hash((prefix + text).toUtf8(),
                                                                SiteSecret(),
                                                                QCryptographicHash::Sha256)
                                   .toHex());
}
