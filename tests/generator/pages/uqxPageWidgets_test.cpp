#include "generator/pages/uqxPageWidgets.h"

#include "support/ZanvoTest.h"

namespace uqxPageWidgets_test {
} // namespace uqxPageWidgets_test
