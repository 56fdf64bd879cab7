#include "generator/pages/uqxPageAssembly.h"

#include "support/ZanvoTest.h"

namespace uqxPageBody_test {

} // namespace uqxPageBody_test
