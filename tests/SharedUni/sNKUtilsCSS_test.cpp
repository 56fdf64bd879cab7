#include "SharedUni/sNKUtilsCSS.h"

#include "support/ZanvoTest.h"
