#pragma once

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
