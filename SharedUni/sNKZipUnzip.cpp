#include "SharedUni/sNKZipUnzip.h"
