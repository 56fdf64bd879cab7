#pragma once

#include <QDateTime>

#include <memory>

class TQxGenerationSource;

// Makes every generation draw its random texts from a Mersenne twister started at seed, and read
// the time as clock, while it lives; the system's random source and clock come back when it
// goes. Two generations under equal seeds and clocks make the same pages, byte for byte.
class ScopedGenerationSource
{
public:
    ScopedGenerationSource(unsigned seed, const QDateTime &clock);
    ~ScopedGenerationSource();
    ScopedGenerationSource(const ScopedGenerationSource &) = delete;
    ScopedGenerationSource &operator=(const ScopedGenerationSource &) = delete;

    // The fixed clock of the generations.
    const QDateTime &Clock() const { return FClock; }

private:
    QDateTime FClock;
    std::shared_ptr<TQxGenerationSource> FSource;
};
