#include "SharedUni/sNKMAPI.h"

#include "support/ZanvoTest.h"
