#include "generator/pages/uqxSpecialPages.h"

#include "support/ZanvoTest.h"

namespace uqxSpecialPages_test {} // namespace uqxSpecialPages_test
