#include "SharedUni/sNKSysInfo.h"
