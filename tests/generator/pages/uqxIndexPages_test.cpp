#include "generator/pages/uqxIndexPages.h"

#include "support/ZanvoTest.h"

namespace uqxIndexPages_test {} // namespace uqxIndexPages_test
