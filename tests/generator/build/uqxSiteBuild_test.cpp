#include "generator/build/uqxSiteBuild.h"

#include "support/ZanvoTest.h"

namespace uqxSiteBuild_test {
} // namespace uqxSiteBuild_test
