#include "generator/pages/uqxTrackers.h"

#include "support/ZanvoTest.h"

namespace uqxTrackers_test {} // namespace uqxTrackers_test
