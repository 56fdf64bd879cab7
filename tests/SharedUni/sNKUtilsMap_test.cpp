#include "SharedUni/sNKUtilsMap.h"

#include "support/ZanvoTest.h"
