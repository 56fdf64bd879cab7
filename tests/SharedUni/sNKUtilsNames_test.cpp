#include "SharedUni/sNKUtilsNames.h"

#include "support/ZanvoTest.h"
