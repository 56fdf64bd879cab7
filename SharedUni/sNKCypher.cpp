#include "SharedUni/sNKCypher.h"
