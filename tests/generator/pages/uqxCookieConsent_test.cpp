#include "generator/pages/uqxCookieConsent.h"

#include "support/ZanvoTest.h"

namespace uqxCookieConsent_test {} // namespace uqxCookieConsent_test
