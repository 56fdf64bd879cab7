#include "SharedUni/sNKUtilsHttp.h"
