#include "SharedUni/sNKZipUnzip.h"

#include "support/ZanvoTest.h"
