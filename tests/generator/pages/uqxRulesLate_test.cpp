#include "generator/pages/uqxContentRules.h"

#include "support/ZanvoTest.h"

namespace uqxRulesLate_test {

} // namespace uqxRulesLate_test
