#include "SharedUni/sNKUtilsHttp.h"

#include "support/ZanvoTest.h"
