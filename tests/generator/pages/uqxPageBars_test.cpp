#include "generator/pages/uqxPageBars.h"

#include "support/ZanvoTest.h"

namespace uqxPageBars_test {} // namespace uqxPageBars_test
