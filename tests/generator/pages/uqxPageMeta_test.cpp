#include "generator/pages/uqxPageWidgets.h"

#include "support/ZanvoTest.h"

namespace uqxPageMeta_test {
} // namespace uqxPageMeta_test
