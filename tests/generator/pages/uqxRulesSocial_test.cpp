#include "generator/pages/uqxContentRules.h"

#include "support/ZanvoTest.h"

namespace uqxRulesSocial_test {

} // namespace uqxRulesSocial_test
