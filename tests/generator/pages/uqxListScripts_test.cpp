#include "support/ZanvoTest.h"

namespace uqxListScripts_test {

} // namespace uqxListScripts_test
