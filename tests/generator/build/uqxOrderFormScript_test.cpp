#include "generator/build/uqxOrderFormScript.h"

#include "generator/build/uqxCartFiles.h"
#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"

#include "support/CartFixture.h"
#include "support/NodeScript.h"
#include "support/ZanvoTest.h"

namespace uqxOrderFormScript_test {} // namespace uqxOrderFormScript_test
