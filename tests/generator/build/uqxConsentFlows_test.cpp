#include "support/ZanvoTest.h"

namespace uqxConsentFlows_test {

} // namespace uqxConsentFlows_test
