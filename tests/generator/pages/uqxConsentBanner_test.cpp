#include "generator/pages/uqxConsentBanner.h"

#include "support/ZanvoTest.h"

namespace uqxConsentBanner_test {} // namespace uqxConsentBanner_test
