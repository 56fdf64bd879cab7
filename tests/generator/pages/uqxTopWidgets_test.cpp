#include "generator/pages/uqxTopWidgets.h"

#include "support/ZanvoTest.h"

namespace uqxTopWidgets_test {} // namespace uqxTopWidgets_test
