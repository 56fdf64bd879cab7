#include "support/ZanvoTest.h"

namespace uqxStyleTemplates_test {

} // namespace uqxStyleTemplates_test
