#include "generator/pages/uqxContentRules.h"

#include "support/ZanvoTest.h"

namespace uqxRulesPage_test {

} // namespace uqxRulesPage_test
