#include "generator/pages/uqxContentRules.h"

#include "support/ZanvoTest.h"

namespace uqxRulesMedia_test {

} // namespace uqxRulesMedia_test
