#include "support/ZanvoTest.h"

namespace uqxWidgetFlows_test {

} // namespace uqxWidgetFlows_test
