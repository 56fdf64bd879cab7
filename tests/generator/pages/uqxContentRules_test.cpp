#include "generator/pages/uqxContentRules.h"

#include "support/ZanvoTest.h"

namespace uqxContentRules_test {

} // namespace uqxContentRules_test
