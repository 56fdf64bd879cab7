#include "support/ZanvoTest.h"
