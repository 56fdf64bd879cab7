#pragma once

#include <QString>

#include <sys/resource.h>

// Makes every write past `bytes` bytes into any file fail (as on a full disk) while it lives.
// Unlike a read-only folder this also works for root, who ignores file permissions.
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit(rlim_t bytes);
    ~ScopedFileSizeLimit();
    ScopedFileSizeLimit(const ScopedFileSizeLimit &) = delete;
    ScopedFileSizeLimit &operator=(const ScopedFileSizeLimit &) = delete;

private:
    rlimit m_saved{};
    void (*m_savedHandler)(int) = nullptr;
};

// Makes a file impossible to open for writing, also for root (who ignores permissions): an
// immutable flag where the file system has one. Undone on destruction so the folder can go.
class ScopedUnwritableFile
{
public:
    explicit ScopedUnwritableFile(const QString &file);
    ~ScopedUnwritableFile();
    ScopedUnwritableFile(const ScopedUnwritableFile &) = delete;
    ScopedUnwritableFile &operator=(const ScopedUnwritableFile &) = delete;
    bool active() const { return !writable(); }

private:
    bool writable() const;
    bool setImmutable(bool on);

    QString m_file;
    bool m_immutable = false;
};
