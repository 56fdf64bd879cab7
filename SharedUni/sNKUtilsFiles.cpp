#include "SharedUni/sNKUtilsFiles.h"
