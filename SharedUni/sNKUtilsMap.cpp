#include "SharedUni/sNKUtilsMap.h"
