#include "support/ZanvoTest.h"

namespace uqxConsentTemplates_test {

} // namespace uqxConsentTemplates_test
