#include "generator/build/uqxServerFiles.h"

#include "support/ZanvoTest.h"

namespace uqxServerFiles_test {
} // namespace uqxServerFiles_test
