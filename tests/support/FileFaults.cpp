/*
 * Makes file writes fail on Linux while an object lives, through the process's file size limit or
 * through permissions backed by the immutable flag; each destructor undoes the steps in reverse
 * order.
 */
#include "support/FileFaults.h"

#include <QFile>

#include <csignal>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

ScopedFileSizeLimit::ScopedFileSizeLimit(rlim_t bytes)
{
    // Past the limit the kernel sends SIGXFSZ, which would end the test; ignored, the write
    // fails with EFBIG instead.
    m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &m_saved);
    rlimit limit = m_saved;
    // Only the soft limit drops; with the hard one untouched, an unprivileged process may raise it
    // again.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit()
{
    // The limit goes first: with the handler back too early, a write could still raise the signal.
    setrlimit(RLIMIT_FSIZE, &m_saved);
    std::signal(SIGXFSZ, m_savedHandler);
}

ScopedUnwritableFile::ScopedUnwritableFile(const QString &file)
    : m_file(file)
{
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    if (writable())
        m_immutable = setImmutable(true);
}

ScopedUnwritableFile::~ScopedUnwritableFile()
{
    // An immutable file refuses a change of permissions, so the flag must be cleared first.
    if (m_immutable)
        setImmutable(false);
    QFile::setPermissions(m_file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool ScopedUnwritableFile::writable() const
{
    QFile file(m_file);
    // Append keeps the content; WriteOnly alone would truncate the file being probed.
    return file.open(QIODevice::WriteOnly | QIODevice::Append);
}

bool ScopedUnwritableFile::setImmutable(bool on)
{
    const int fd = ::open(QFile::encodeName(m_file).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}
