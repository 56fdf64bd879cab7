#include "generator/build/uqxModeLists.h"

#include "generator/build/uqxCartFiles.h"
#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"

#include "support/CartFixture.h"
#include "support/NodeScript.h"
#include "support/ZanvoTest.h"

namespace uqxModeLists_test {} // namespace uqxModeLists_test
