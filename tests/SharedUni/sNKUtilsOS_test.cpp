#include "SharedUni/sNKUtilsOS.h"

#include "support/ZanvoTest.h"
