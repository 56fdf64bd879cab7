#include "SharedUni/sNKUtilsProcess.h"
