#include "SharedUni/sNKSysInfo.h"

#include "support/ZanvoTest.h"
