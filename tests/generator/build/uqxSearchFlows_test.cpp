#include "support/ZanvoTest.h"

namespace uqxSearchFlows_test {

} // namespace uqxSearchFlows_test
