#include "SharedUni/sNKUtilsCSS.h"
