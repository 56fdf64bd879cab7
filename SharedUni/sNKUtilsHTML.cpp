#include "SharedUni/sNKUtilsHTML.h"
