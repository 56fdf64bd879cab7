#include "SharedUni/sNKUtilsProcess.h"

#include "support/ZanvoTest.h"
