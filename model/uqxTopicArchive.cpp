// Topic and group archives (".qxt").
#include "model/uqxSite.h"
