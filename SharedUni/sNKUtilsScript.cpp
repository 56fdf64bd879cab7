#include "SharedUni/sNKUtilsScript.h"
