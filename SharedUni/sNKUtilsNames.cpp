#include "SharedUni/sNKUtilsNames.h"
