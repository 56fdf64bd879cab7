#include "SharedUni/sNKMAPI.h"
