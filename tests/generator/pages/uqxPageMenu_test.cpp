#include "generator/pages/uqxPageWidgets.h"

#include "support/ZanvoTest.h"

namespace uqxPageMenu_test {
} // namespace uqxPageMenu_test
