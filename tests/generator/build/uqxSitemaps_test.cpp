#include "generator/build/uqxSitemaps.h"

#include "support/ZanvoTest.h"

namespace uqxSitemaps_test {
} // namespace uqxSitemaps_test
