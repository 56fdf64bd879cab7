#include "support/GenerationSource.h"

#include "generator/uqxGenerator.h"

#include <random>

namespace {

class TSeededSource : public TQxGenerationSource
{
public:
    TSeededSource(unsigned seed, const QDateTime &clock)
        : FEngine(seed)
        , FClock(clock)
    {}

    // The high bits of the product keep every number equally likely enough for tests, and
    // unlike a standard distribution give the same numbers with every standard library.
    quint32 Bounded(quint32 bound) override { return quint32((quint64(FEngine()) * bound) >> 32); }
    QDateTime Now() override { return FClock; }

private:
    std::mt19937 FEngine;
    QDateTime FClock;
};

} // namespace

ScopedGenerationSource::ScopedGenerationSource(unsigned seed, const QDateTime &clock)
    : FClock(clock)
    , FSource(std::make_shared<TSeededSource>(seed, clock))
{
    SetGenerationSource(FSource);
}

ScopedGenerationSource::~ScopedGenerationSource()
{
    SetGenerationSource(nullptr);
}
