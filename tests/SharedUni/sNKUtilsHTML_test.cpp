#include "SharedUni/sNKUtilsHTML.h"

#include "support/ZanvoTest.h"
