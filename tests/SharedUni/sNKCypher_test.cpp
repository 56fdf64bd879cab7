#include "SharedUni/sNKCypher.h"

#include "support/ZanvoTest.h"
