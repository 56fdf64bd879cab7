#include "SharedUni/sNKUtilsScript.h"

#include "support/ZanvoTest.h"
