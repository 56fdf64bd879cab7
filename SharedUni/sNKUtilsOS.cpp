#include "SharedUni/sNKUtilsOS.h"
