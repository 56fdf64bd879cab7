#include "generator/pages/uqxSiteMap.h"

#include "support/ZanvoTest.h"

namespace uqxSiteMap_test {} // namespace uqxSiteMap_test
