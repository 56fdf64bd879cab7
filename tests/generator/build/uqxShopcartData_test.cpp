#include "generator/build/uqxShopcartData.h"

#include "generator/build/uqxCartFiles.h"
#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"

#include "support/CartFixture.h"
#include "support/NodeScript.h"
#include "support/ZanvoTest.h"

namespace uqxShopcartData_test {} // namespace uqxShopcartData_test
