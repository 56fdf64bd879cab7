#include "generator/pages/uqxPageWidgets.h"

#include "support/ZanvoTest.h"

namespace uqxPageFooters_test {
} // namespace uqxPageFooters_test
