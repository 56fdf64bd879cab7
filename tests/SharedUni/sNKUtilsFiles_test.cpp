#include "SharedUni/sNKUtilsFiles.h"

#include "support/ZanvoTest.h"
