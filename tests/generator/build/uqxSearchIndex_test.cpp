#include "generator/build/uqxSearchIndex.h"

#include "support/ZanvoTest.h"

namespace uqxSearchIndex_test {} // namespace uqxSearchIndex_test
